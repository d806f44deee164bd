/*
 * Lets the user name a purchase by document type and number, shows its header and lines for
 * checking, and deletes its series after two confirmations. Leaving the type field checks that the
 * type belongs to purchases, and leaving the number field reads the purchase and fills the grid.
 * The flag cargada_ links loading and deleting: it is set once a purchase has been found and shown
 * in full, and btnAnularClick refuses to start without it. The deletion itself is done by
 * AnularSeriesCompra, whose database errors are logged and reported here.
 */
#include "inventory/screens/uproanulacionseriales.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "inventory/anulacionseries_reglas.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"

TFProAnulacionSeriales::TFProAnulacionSeriales(QWidget* parent)
    : ui::ChildWindow("FProAnulacionSeriales", parent)
{
    setWindowTitle("Anulación de Series");
    auto* datos = new QWidget(this);
    ui::Fields f(datos);
    edittdo_codigo =
        f.edit("Tipo Documento", "edittdo_codigo", {.lookup = true, .upper = true, .width = 60});
    edittdo_descripcion = f.beside("edittdo_descripcion", {.readOnly = true});
    editnumero = f.edit("Número", "editnumero", {.width = 100});
    editFecha = f.date("Fecha", "editFecha", {.readOnly = true, .width = 100});
    editFactura = f.edit("Factura", "editFactura", {.readOnly = true, .width = 160});
    editsup_codigo = f.edit("Suplidor", "editsup_codigo", {.readOnly = true, .width = 100});
    editsup_nombre = f.beside("editsup_nombre", {.readOnly = true});

    sgDetalle = new ui::StringGrid(this);
    sgDetalle->setObjectName("sgDetalle");
    sgDetalle->setColumnCount(5);
    sgDetalle->setRowCount(1);
    sgDetalle->setCaptions({"Articulo", "Descripcion", "Cantidad", "Costo U", "Importe"});
    // Widths pair with the captions by position, so a new column needs an entry in both lists, the
    // column count of 5 and this loop's limit.
    const int anchos[] = {110, 280, 80, 90, 100};
    for (int i = 0; i < 5; ++i) {
        sgDetalle->setColWidth(i, anchos[i]);
        sgDetalle->setReadOnlyColumn(i);
    }
    for (int i : {2, 3, 4}) sgDetalle->setRightAligned(i);

    btnAnular = new QPushButton("Anular", this);
    btnAnular->setObjectName("btnAnular");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnAnular);
    botones->addWidget(btnLimpiar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(datos);
    todo->addWidget(sgDetalle, 1);
    todo->addLayout(botones);
    resize(720, 420);

    ui::onExit(edittdo_codigo, [this] { edittdo_codigoExit(); });
    ui::onExit(editnumero, [this] { editnumeroExit(); });
    connect(btnAnular, &QPushButton::clicked, this, [this] { btnAnularClick(); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
}

// The exit handlers are lambdas that hold this object, while Qt deletes the child widgets later,
// in the QWidget destructor. Disconnecting here keeps a handler from running on a screen that is
// already partly destroyed.
TFProAnulacionSeriales::~TFProAnulacionSeriales()
{
    disconnectHandlers();
}

// Fills the description before testing for a blank code, so an emptied field also refreshes the
// text beside it. A code that is not a purchase type gives a warning and the focus returns to the
// field.
void TFProAnulacionSeriales::edittdo_codigoExit()
{
    edittdo_descripcion->setText(BuscarTipoDocumentoEdit(edittdo_codigo));
    if (edittdo_codigo->text().trimmed().isEmpty()) return;
    if (!EsTipoCompras(fdatamodulo->principal(), edittdo_codigo->text())) {
        ui::advertir(kTipoNoEsCompras);
        edittdo_codigo->setFocus();
    }
}

// Loads the purchase named by type and number. A blank number is ignored, and a number without a
// type sends the user back to the type, since the lookup needs both.
void TFProAnulacionSeriales::editnumeroExit()
{
    if (editnumero->text().trimmed().isEmpty()) return;
    if (edittdo_codigo->text().trimmed().isEmpty()) {
        edittdo_codigo->setFocus();
        return;
    }
    // The flag and the grid are reset before the lookup, so when the purchase is not found the
    // lines of the previous one are gone and btnAnularClick has nothing to act on.
    cargada_ = false;
    sgDetalle->reset(0);
    const qint64 numero = static_cast<qint64>(ConvertirTextoANumero(editnumero->text()));
    const auto compra =
        LeerCompraPendiente(fdatamodulo->principal(), edittdo_codigo->text(), numero);
    if (!compra) {
        ui::advertir(kCompraNoEncontrada);
        editnumero->setFocus();
        return;
    }
    editFecha->setDate(compra->encabezado.date("tri_fecha"));
    editFactura->setText(compra->encabezado.str("tri_referencia"));
    editsup_codigo->setText(compra->encabezado.str("sup_codigo"));
    // The supplier search runs only when the purchase carries a supplier code; otherwise the name
    // is left empty.
    editsup_nombre->setText(editsup_codigo->text().trimmed().isEmpty()
                                ? QString()
                                : BuscarSuplidorEdit(editsup_codigo));
    // The grid keeps at least one row: a purchase with 4 lines gives 4 rows, and one with no lines
    // gives a single empty row.
    sgDetalle->setRowCount(std::max<int>(1, static_cast<int>(compra->lineas.size())));
    int row = 0;
    for (const db::Row& l : compra->lineas) {
        sgDetalle->setCells(0, row, l.str("art_codigo"));
        sgDetalle->setCells(1, row, l.str("art_descripcion"));
        sgDetalle->setCells(2, row, num::formatearCantidad(l.dbl("dti_cantidad")));
        sgDetalle->setCells(3, row, FormatearNumero(l.dbl("dti_costo_unitario"), "#,0.00"));
        sgDetalle->setCells(4, row, FormatearNumero(l.dbl("dti_costo_neto"), "#,0.00"));
        ++row;
    }
    // Set last, after the header and every line are on screen, so an exception on the way leaves
    // the purchase marked as not loaded.
    cargada_ = true;
}

// Checks run from the loaded flag to the type and then the number, and the first failure ends the
// click with a warning. Nothing is sent to the database before both questions are answered yes.
void TFProAnulacionSeriales::btnAnularClick()
{
    if (!cargada_) {
        ui::advertir("No existen transacciones para anular.");
        return;
    }
    if (edittdo_codigo->text().trimmed().isEmpty()) {
        ui::advertir("Debe especificar un tipo de documento.");
        edittdo_codigo->setFocus();
        return;
    }
    if (editnumero->text().trimmed().isEmpty()) {
        ui::advertir("Debe especificar un numero de transaccion.");
        editnumero->setFocus();
        return;
    }
    // The second question appears only if the first is accepted, because || stops at the first
    // refusal.
    if (!ui::preguntar("Desea anular (BORRAR) las series generadas en la compra seleccionada?") ||
        !ui::preguntar("Esta seguro(a) de anular (BORRAR) las series generadas en la compra "
                       "seleccionada?"))
        return;
    try {
        const qint64 numero = static_cast<qint64>(ConvertirTextoANumero(editnumero->text()));
        AnularSeriesCompra(fdatamodulo->principal(), edittdo_codigo->text(), numero);
    } catch (const db::Error& e) {
        qWarning("anulacion de series: %s", qPrintable(e.text()));
        // An error of kind Message with some text is shown to the user as it came. Other errors
        // get the generic sentence, and their detail is found only in the log line written above.
        ui::mostrarError(e.kind() == db::Error::Kind::Message && !e.text().isEmpty()
                             ? e.text()
                             : QStringLiteral("Ha ocurrido un error desconocido durante la "
                                              "ejecucion del proceso."));
        return;
    }
    ui::informar("Proceso Terminado.");
}

// Clearing cargada_ along with the controls keeps an empty screen from passing the first check of
// btnAnularClick.
void TFProAnulacionSeriales::btnLimpiarClick()
{
    LimpiarControles(this);
    sgDetalle->reset(0);
    cargada_ = false;
    edittdo_codigo->setFocus();
}
