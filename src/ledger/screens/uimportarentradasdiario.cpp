/*
 * Imports journal entries from the first sheet of a workbook, adding a file picker and two grids
 * to the inherited entry editor. btn1Click picks the path, btn2Click copies the sheet into sg1,
 * and btnImportarClick sends the rows of sg1 with the editor's journal code, date and concept. The
 * import works from the grid, so the file is not read again at that point. Row 0 of sg1 holds the
 * sheet's headings and is never sent. Locations whose debits and credits differ come back as a
 * result and are listed in dbgrd1.
 */
#include "ledger/screens/uimportarentradasdiario.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/office/error.h"
#include "platform/office/xlsx.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

namespace {

const QString kCanceladoImportacion =
    QStringLiteral("Proceso cancelado debido al siguiente mensaje: ");

}  // namespace

// The base constructor has already built the header, the lines and the layout, so this one only
// hides, adds and inserts.
Tfimportarentradasdiario::Tfimportarentradasdiario(QWidget* parent)
    : TFProEntradasDiario("fimportarentradasdiario", "Importar Entradas de Diario", parent)
{
    // The editor's entry number is kept out of sight: it is the one the last save gave.
    editDig_codigo->setVisible(false);
    // The label is found by its exact text, so changing the caption in the base editor would leave
    // it visible here without its field.
    for (QLabel* rotulo : findChildren<QLabel*>())
        if (rotulo->text() == QStringLiteral("Número"))
            rotulo->setVisible(false);
    editdig_concepto->setMaxLength(255);
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    editartchivo = f.edit("Archivo", "editartchivo", {.readOnly = true, .width = 360});
    btn1 = new QPushButton("Browse", panel);
    btn1->setObjectName("btn1");
    f.add(btn1);

    sg1 = new ui::StringGrid(this);
    sg1->setObjectName("sg1");
    sg1->setColumnCount(6);
    const int anchos[] = {70, 200, 70, 200, 40, 90};
    for (int c = 0; c < 6; ++c) {
        sg1->setColWidth(c, anchos[c]);
        sg1->setReadOnlyColumn(c);
    }
    sg1->setRightAligned(5);
    sg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg1->reset(0);

    dbgrd1 = new ui::StringGrid(this);
    dbgrd1->setObjectName("dbgrd1");
    dbgrd1->setColumnCount(4);
    dbgrd1->setCaptions({"LOCALIDAD", "DESCRIPCION DE LA LOCALIDAD", "TOTAL DEBITO", "TOTAL CREDITO"});
    const int anchos2[] = {70, 220, 110, 110};
    for (int c = 0; c < 4; ++c) {
        dbgrd1->setColWidth(c, anchos2[c]);
        dbgrd1->setReadOnlyColumn(c);
    }
    dbgrd1->setRightAligned(2);
    dbgrd1->setRightAligned(3);
    dbgrd1->setStyleSheet("QTableWidget { background-color: #c0dcc0; }");
    dbgrd1->setVisible(false);

    auto* botones = new QHBoxLayout;
    btn2 = new QPushButton("Subir Archivo", this);
    btn2->setObjectName("btn2");
    btnImportar = new QPushButton("IMPORTAR", this);
    btnImportar->setObjectName("btnImportar");
    btn3 = new QPushButton("Limpiar", this);
    btn3->setObjectName("btn3");
    botones->addWidget(btn2);
    botones->addStretch();
    botones->addWidget(btnImportar);
    botones->addWidget(btn3);

    // The import part goes between the shared header and the editor's lines.
    auto* l = static_cast<QVBoxLayout*>(layout());
    // The positions count the widgets inserted just before, so the four calls must stay in this
    // order. The cast above is unchecked and needs the base editor's top layout to be a
    // QVBoxLayout.
    l->insertWidget(1, panel);
    l->insertWidget(2, sg1, 1);
    l->insertWidget(3, dbgrd1);
    l->insertLayout(4, botones);

    // Held in a member so that another chooser can take its place; an empty string means the user
    // cancelled.
    elegirArchivo = [this] {
        return QFileDialog::getOpenFileName(this, "Archivo", QString(),
                                            "Excel (*.xlsx *.xls)");
    };
    connect(btn1, &QPushButton::clicked, this, [this] { btn1Click(); });
    connect(btn2, &QPushButton::clicked, this, [this] { ui::guarded([this] { btn2Click(); }); });
    connect(btnImportar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnImportarClick(); }); });
    connect(btn3, &QPushButton::clicked, this, [this] { btn3Click(); });
    resize(760, 760);
}

void Tfimportarentradasdiario::btn1Click()
{
    const QString archivo = elegirArchivo ? elegirArchivo() : QString();
    // Cancelling the dialog keeps the path chosen earlier.
    if (!archivo.isEmpty()) editartchivo->setText(archivo);
}

void Tfimportarentradasdiario::btn2Click()
{
    const QString archivo = editartchivo->text().trimmed();
    if (archivo.isEmpty()) throw db::Error("Antes de continuar, debe especificar un archivo.");
    office::SheetData hoja;
    try {
        hoja = office::readWorkbookFirstSheet(archivo);
    } catch (const office::Error& e) {
        // Converted to db::Error so that an unreadable workbook and a missing path leave this
        // method as the same exception type.
        throw db::Error(e.text());
    }
    sg1->reset(0);
    // At least one row is kept for an empty sheet; being row 0, it adds nothing to the import.
    sg1->setRowCount(std::max(1, hoja.rowCount()));
    for (int r = 0; r < hoja.rowCount(); ++r) {
        for (int c = 0; c < 6; ++c) {
            QString t = hoja.text(r, c);
            // Only the amount column below the headings is reformatted. A numeric cell uses its
            // stored value and a text cell is parsed first, so 1234.5 becomes 1,234.50 either way;
            // text that is not a number stays as it was typed.
            if (c == 5 && r > 0) {
                const QVariant v = hoja.cell(r, c);
                bool ok = false;
                const double n = v.typeId() == QMetaType::Double ? v.toDouble()
                                                                 : num::leerCampo(t, &ok);
                if (v.typeId() == QMetaType::Double || ok) t = num::formatear(n, "#,0.00");
            }
            sg1->setCells(c, r, t);
        }
    }
}

// Columns 1 and 3 are on screen for the user but are not sent. Each line keeps its grid row
// number, so with row 2 blank the lines from rows 1 and 3 still carry 1 and 3.
QList<LineaHojaEntradas> Tfimportarentradasdiario::lineasGrid() const
{
    QList<LineaHojaEntradas> l;
    for (int r = 1; r < sg1->rowCount(); ++r) {
        if (sg1->isRowEmpty(r)) continue;
        l << LineaHojaEntradas{r, sg1->cells(0, r), sg1->cells(2, r), sg1->cells(4, r),
                               sg1->cells(5, r)};
    }
    return l;
}

void Tfimportarentradasdiario::mostrarDescuadres(const QList<DescuadreImportacion>& d)
{
    dbgrd1->reset(0);
    dbgrd1->setRowCount(std::max<int>(1, static_cast<int>(d.size())));
    for (int r = 0; r < d.size(); ++r) {
        dbgrd1->setCells(0, r, d[r].loc_codigo);
        dbgrd1->setCells(1, r, d[r].loc_descripcion);
        dbgrd1->setCells(2, r, num::formatear(d[r].debito, "#,0.00"));
        dbgrd1->setCells(3, r, num::formatear(d[r].credito, "#,0.00"));
    }
    dbgrd1->setVisible(true);
}

// Checks file, journal code and date in that order, stopping at the first one missing, and asks
// for confirmation only once all three are there.
void Tfimportarentradasdiario::btnImportarClick()
{
    if (editartchivo->text().trimmed().isEmpty()) {
        ui::informar("Antes de continuar, debe especificar un archivo.");
        return;
    }
    if (editCdi_codigo->text().trimmed().isEmpty()) {
        ui::informar("Antes de continuar, debe indicar un código de diario.");
        editCdi_codigo->setFocus();
        return;
    }
    if (editDig_fecha->isBlank()) {
        ui::informar("Antes de continuar, debe indicar una fecha.");
        editDig_fecha->setFocus();
        return;
    }
    const QDate fecha = editDig_fecha->date();
    // A date that is filled in but is not a real day gets the same message as a blank one.
    if (!fecha.isValid()) {
        ui::informar("Antes de continuar, debe indicar una fecha.");
        editDig_fecha->setFocus();
        return;
    }
    if (!ui::confirmarDosVeces("Desea importar el archivo seleccionado?",
                               "Está seguro(a) de importar el archivo seleccionado?", false))
        return;
    ResultadoImportacionEntradas r;
    try {
        r = ImportarEntradasDiario(fdatamodulo->principal(), editCdi_codigo->text().trimmed(),
                                   fecha, editdig_concepto->text(), lineasGrid());
    } catch (const db::Error& e) {
        ui::mostrarError(kCanceladoImportacion + e.text());
        return;
    }
    // Imbalances arrive in the result, not as an exception. The return leaves btnImportar enabled,
    // so a corrected sheet can be loaded and tried again.
    if (!r.descuadres.isEmpty()) {
        ui::advertir(kImportacionDescuadre);
        mostrarDescuadres(r.descuadres);
        ui::mostrarError(kCanceladoImportacion + kImportacionDescuadre);
        return;
    }
    // Off after a success so that the same rows are not imported twice; btn3Click turns it on
    // again.
    btnImportar->setEnabled(false);
    ui::informar("Entradas importadas satisfactoriamente.");
}

// Empties the path and the sheet before IMPORTAR is enabled again, so the next import starts from
// a newly chosen file.
void Tfimportarentradasdiario::btn3Click()
{
    dbgrd1->setVisible(false);
    editartchivo->clear();
    sg1->reset(0);
    btnImportar->setEnabled(true);
}
