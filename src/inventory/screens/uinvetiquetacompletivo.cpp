/*
 * Prints labels for the pieces listed in a grid, sending them straight to a printer port. Each row
 * pairs a piece with an article and a quantity; leaving a code cell looks up its description, and
 * finishing a row normalises the quantity, opens the next row and renews the total. The warehouse
 * must be filled in before any code is accepted, and printing checks it again. Printing then walks
 * the same cells, so what the grid shows is what the labels are built from.
 */
#include "inventory/screens/uinvetiquetacompletivo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "inventory/screens/articulogrid.h"
#include "inventory/etiquetas_reglas.h"
#include "platform/db/error.h"
#include "platform/devices/port.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"

namespace {

// One message serves both kinds of failure in btnimprimirClick, port and database; the precise
// cause goes to the log.
const QString kErrorImpresion = QStringLiteral(
    "Ha ocurrido un error al tratar de imprimir las etiquetas de productos. Verifíque que la "
    "impresora este preparada.!");

int enteroCompletivo(const QString& texto)
{
    return texto.trimmed().isEmpty() ? 0 : static_cast<int>(ConvertirTextoANumero(texto));
}

}  // namespace

TFInvEtiquetaCompletivo::TFInvEtiquetaCompletivo(QWidget* parent)
    : ui::ChildWindow("FInvEtiquetaCompletivo", parent)
{
    setWindowTitle("Impresión de Etiquetas Completivos");
    auto* datos = new QWidget(this);
    ui::Fields f(datos);
    editalm_codigo =
        f.edit("Almacen", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editalmacen = f.beside("editalmacen", {.readOnly = true});

    sgDetalle = new ui::StringGrid(this);
    sgDetalle->setObjectName("sgDetalle");
    sgDetalle->setColumnCount(6);
    // The grid starts with a single row; sgDetalleRowDone adds another each time the last one is
    // finished.
    sgDetalle->setRowCount(1);
    sgDetalle->setCaptions({"Codigo Completivo", "Descripcion Completivo", "Cantidad", "Código",
                            "Descripción", "Comentario"});
    // The widths, like the captions above, follow the order of the Col enum. A column added or
    // moved there must be moved in both lists, and the column count must match.
    const int anchos[] = {117, 149, 64, 70, 149, 79};
    for (int i = 0; i < 6; ++i) sgDetalle->setColWidth(i, anchos[i]);
    sgDetalle->setRightAligned(cCantidad);
    sgDetalle->setReadOnlyColumn(cDescCompletivo);
    sgDetalle->setReadOnlyColumn(cDescripcion);
    sgDetalle->setLookupField(cCompletivo, "art_codigo");
    sgDetalle->setLookupField(cCodigo, "art_codigo");
    // Enter visits the four columns the user fills in and passes over the two descriptions, which
    // are read-only and written by sgDetalleSelectCell.
    sgDetalle->setEnterColumns({cCompletivo, cCantidad, cCodigo, cComentario});
    sgDetalle->onCellLeave = [this](int col, int row) { return sgDetalleSelectCell(col, row); };
    sgDetalle->onRowDone = [this](int row) { return sgDetalleRowDone(row); };

    editTotal = new QLineEdit("0", this);
    editTotal->setObjectName("editTotal");
    editTotal->setReadOnly(true);
    editTotal->setAlignment(Qt::AlignRight);
    btnimprimir = new QPushButton("Imprimir", this);
    btnimprimir->setObjectName("btnimprimir");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(new QLabel("Total de Etiquetas:", this));
    abajo->addWidget(editTotal);
    abajo->addStretch(1);
    abajo->addWidget(btnimprimir);
    abajo->addWidget(btnLimpiar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(datos);
    todo->addWidget(sgDetalle, 1);
    todo->addLayout(abajo);
    resize(700, 420);

    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    connect(sgDetalle, &QTableWidget::cellClicked, this, [this] { sgDetalleClick(); });
    connect(btnimprimir, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnimprimirClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    connect(this, &ui::ChildWindow::closing, this, [this] { FormClose(); });
}

TFInvEtiquetaCompletivo::~TFInvEtiquetaCompletivo()
{
    // The handlers connected in the constructor capture this, so they are detached here, while the
    // members they use still exist.
    disconnectHandlers();
}

void TFInvEtiquetaCompletivo::FormActivate()
{
    // The name published here is not the one given to the base class, FInvEtiquetaCompletivo. Code
    // that tests gs_forma_activa for this window has to compare with this text.
    gs_forma_activa = "RepImpresionEtiquetas";
}

void TFInvEtiquetaCompletivo::FormClose()
{
    gs_forma_activa.clear();
}

void TFInvEtiquetaCompletivo::editalm_codigoExit()
{
    if (editalm_codigo->text().trimmed().isEmpty()) {
        editalmacen->clear();
        return;
    }
    editalmacen->setText(BuscarAlmacenEdit(editalm_codigo, true));
}

// Called when a cell is being left; false refuses the move. Columns other than the two codes pass
// unchecked, as does an empty code. A code without a warehouse is refused and the focus goes to
// the warehouse box.
bool TFInvEtiquetaCompletivo::sgDetalleSelectCell(int col, int row)
{
    if (col != cCompletivo && col != cCodigo) return true;
    const QString codigo = sgDetalle->cells(col, row).trimmed().toUpper();
    if (codigo.isEmpty()) return true;
    if (editalm_codigo->text().trimmed().isEmpty()) {
        ui::advertir("Debe especificar un almacen.");
        editalm_codigo->setFocus();
        return false;
    }
    // The cleaned code is written back before the lookup, because ArticuloDeCeldaGrid is given the
    // cell's position and not the text: "ab12 " is stored as "AB12" first. The description then
    // goes to the column paired with the code column that was left.
    sgDetalle->setCells(col, row, codigo);
    const db::Row art = ArticuloDeCeldaGrid(sgDetalle, col, row);
    sgDetalle->setCells(col == cCompletivo ? cDescCompletivo : cDescripcion, row,
                        art.str("art_descripcion").trimmed());
    return true;
}

// A blank quantity becomes 1, and the number is then rewritten through the mask, so 1200 reads
// 1,200. Finishing the last row opens a new one: with one row, row 0 is the last and the count
// becomes 2. Finishing an earlier row adds nothing. The total comes after the rewriting so that it
// includes the default of 1.
bool TFInvEtiquetaCompletivo::sgDetalleRowDone(int row)
{
    if (sgDetalle->cells(cCantidad, row).trimmed().isEmpty())
        sgDetalle->setCells(cCantidad, row, "1");
    sgDetalle->setCells(cCantidad, row,
                        FormatearNumero(enteroCompletivo(sgDetalle->cells(cCantidad, row)), "###,###,###"));
    if (row == sgDetalle->rowCount() - 1) sgDetalle->setRowCount(row + 2);
    sumarTotal();
    return true;
}

// Adds the whole column from zero on each call, so correcting a quantity from 5 to 3 lowers the
// total by 2. The empty row at the end counts as 0.
void TFInvEtiquetaCompletivo::sumarTotal()
{
    int total = 0;
    for (int row = 0; row < sgDetalle->rowCount(); ++row)
        total += enteroCompletivo(sgDetalle->cells(cCantidad, row));
    editTotal->setText(FormatearNumero(total, "###,###,###"));
}

void TFInvEtiquetaCompletivo::sgDetalleClick()
{
    const int row = sgDetalle->row();
    // The default comment goes in only when the cell is blank, so a click never replaces text the
    // user typed.
    if (row >= 0 && sgDetalle->cells(cComentario, row).trimmed().isEmpty())
        sgDetalle->setCells(cComentario, row, "NO inventario");
}

void TFInvEtiquetaCompletivo::btnLimpiarClick()
{
    LimpiarControles(this);
    InicializarGrid(sgDetalle, 0);
    // Written after the general clearing so that the box ends with "0", the value it has when the
    // window opens, and not blank.
    editTotal->setText("0");
    sgDetalle->setFocus();
}

void TFInvEtiquetaCompletivo::btnimprimirClick()
{
    const QString almacen = editalm_codigo->text();
    if (almacen.trimmed().isEmpty()) {
        ui::advertir("Debe especificar un almacen.");
        editalm_codigo->setFocus();
        return;
    }
    // The first row stands for the whole grid in this check; rows further down without a code are
    // skipped one by one in the loop below.
    if (sgDetalle->cells(cCodigo, 0).trimmed().isEmpty()) {
        ui::advertir("No hay artículos seleccionados. Por favor Verifíque.!");
        return;
    }
    if (!ui::preguntar("Desea imprimir estas etiquetas ?", true, ui::kConfirmacionEnfatica)) {
        ui::informar("Proceso Cancelado.!");
        return;
    }
    // One writer is opened for the whole run and closed inside the try, so an error from opening,
    // writing or closing the port ends in the same handler.
    try {
        // The parallel port of the dot-matrix printer (an installation may map it elsewhere).
        devices::PortWriter salida(QStringLiteral("LPT1"));
        for (int row = 0; row < sgDetalle->rowCount(); ++row) {
            // The empty row that sgDetalleRowDone leaves at the end is passed over here, and so is
            // a quantity below 1. Rows with quantities 3, 0 and 2 therefore give five labels.
            if (sgDetalle->cells(cCodigo, row).trimmed().isEmpty()) continue;
            const int n = enteroCompletivo(sgDetalle->cells(cCantidad, row));
            if (n < 1) continue;
            EtiquetaCompletiva(almacen, sgDetalle->cells(cComentario, row),
                               sgDetalle->cells(cDescCompletivo, row),
                               sgDetalle->cells(cCodigo, row), sgDetalle->cells(cDescripcion, row))
                .writeTo(salida, n);
        }
        salida.close();
    } catch (const devices::Error& e) {
        qWarning("etiquetas completivas: %s", qPrintable(e.text()));
        ui::mostrarError(kErrorImpresion);
    } catch (const db::Error& e) {
        qWarning("etiquetas completivas: %s", qPrintable(e.text()));
        ui::mostrarError(kErrorImpresion);
    }
}
