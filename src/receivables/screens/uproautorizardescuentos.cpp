/*
 * Lets discounts be granted on a customer's open instalments, by typing grid rows or by spreading
 * one amount. The customer filter of qryDescuentos is the shared state: it holds either a checked
 * customer or kNingunCliente, and inserting and distributing both depend on it. Leaving the
 * customer field checks the code and moves the filter; leaving an invoice or instalment cell then
 * validates the row being typed. Distribution writes through the connection and afterwards runs
 * the customer check again to reload the grid.
 */
#include "receivables/screens/uproautorizardescuentos.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/campos.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "receivables/descuentos_reglas.h"

namespace {

// No customer chosen: no row matches (customer codes are never negative).
const QString kNingunCliente = QStringLiteral("-1");

// Must match the order of the columns given to addGrid, because dbgDescuentosColExit receives grid
// positions: 1 is the invoice and 2 the instalment.
enum Columna { cTipo, cFactura, cPagare, cVence, cBalance, cDescuento, cDescuentoMora, cHora };

}  // namespace

TFProAutorizarDescuentos::TFProAutorizarDescuentos(QWidget* parent)
    : TFormaMaestra("fproautorizardescuentos", "Autorización de Descuentos", parent)
{
    setFormaActiva("fproautorizardescuentos");
    qryDescuentos = tablaCompania("transacciones_cxc_descuento",
                                  {"cia_codigo", "loc_codigo", "clt_codigo", "tcd_item"});
    qryDescuentos->setFilter("loc_codigo", gs_loc_codigo);
    // The form starts on no customer, so the grid is empty until a code has passed
    // editclt_codigoExit.
    qryDescuentos->setFilter("clt_codigo", kNingunCliente);
    AplicarReglasDescuentos(*qryDescuentos);
    // Rows belong to a customer: none in hand, nobody to grant them to.
    db::chain(qryDescuentos->beforeInsert, [](db::TableDataset& d) {
        if (d.filterValue("clt_codigo").toString() == kNingunCliente)
            throw db::Error(kFaltaClienteDescuento);
    });

    auto* arriba = new QWidget(this);
    ui::Fields f(arriba);
    editclt_codigo =
        f.edit("Cliente", "editclt_codigo", {.lookup = true, .upper = true, .width = 110});
    editclt_nombre = f.beside("editclt_nombre", {.readOnly = true, .width = 300});
    editmonto_descuento =
        f.edit("Descto Pagaré", "editmonto_descuento", {.width = 110, .right = true});
    btnDistribuir = f.button("Distribuir Descto", "btnDistribuir");
    dbgDescuentos =
        addGrid(qryDescuentos, "dbgDescuentos",
                {{"tdo_codigo", "Tipo", 50},
                 {"cxc_codigo", "Factura", 80},
                 {"pag_codigo", "Pagaré", 60},
                 // Enter and Tab go from "Pagaré" on to "Descto Pagaré".
                 {.field = "cxc_fecha",
                  .caption = "F. Vence",
                  .width = 90,
                  .readOnly = true,
                  .skip = true},
                 {.field = "cxc_balance",
                  .caption = "Balance",
                  .width = 100,
                  .readOnly = true,
                  .skip = true},
                 {"tcd_monto_descuento", "Descto Pagaré", 100},
                 {"tcd_descuento_cargo", "Descto Mora", 100},
                 {.field = "tcd_hora", .caption = "Hora", .width = 70, .readOnly = true}});
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(arriba);
    todo->addWidget(dbgDescuentos, 1);
    resize(760, 460);

    ui::onExit(editclt_codigo, [this] { editclt_codigoExit(); });
    connect(dbgDescuentos->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& actual, const QModelIndex& anterior) {
                // Only a sideways move within one row counts as leaving a column. The first cell
                // entered has no previous one, and a change of row is not checked here.
                if (!anterior.isValid() || actual.row() != anterior.row() ||
                    actual.column() == anterior.column())
                    return;
                if (dbgDescuentosColExit(anterior.column())) return;
                // Back to the column refused, once the move in progress is over.
                const QPersistentModelIndex volver(anterior);
                // The persistent index follows its row if others are inserted or deleted
                // meanwhile, and turns invalid if the row itself goes, hence the test before
                // returning to it.
                QTimer::singleShot(0, this, [this, volver] {
                    if (volver.isValid()) dbgDescuentos->setCurrentIndex(volver);
                });
            });
    connect(btnDistribuir, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnDistribuirClick(); }); });
    editclt_codigo->setFocus();
}

TFProAutorizarDescuentos::~TFProAutorizarDescuentos()
{
    disconnectHandlers();
}

// Checks the code in steps and moves the filter only after the last one, so every refusal of a
// changed code leaves the grid on no customer. It serves both as the exit handler and as the
// reload after a distribution.
bool TFProAutorizarDescuentos::editclt_codigoExit()
{
    // Going to another screen is not leaving the field: refusing there would pull the focus
    // back and forth with that screen's own checks.
    if (QWidget* ahora = QApplication::focusWidget(); ahora && !isAncestorOf(ahora)) return false;
    const QString codigo = editclt_codigo->text().trimmed();
    editclt_nombre->clear();
    // The grid must never show, nor take rows for, a customer other than the one in the field.
    if (qryDescuentos->filterValue("clt_codigo").toString() != codigo && qryDescuentos->isOpen()) {
        qryDescuentos->setFilter("clt_codigo", kNingunCliente);
        qryDescuentos->refresh();
    }
    if (codigo.isEmpty()) {
        ui::advertir(kFaltaClienteDescuento);
        editclt_codigo->setFocus();
        return false;
    }
    if (CuotasAbiertasDescuento(fdatamodulo->principal(), gs_cia_codigo, gs_loc_codigo, codigo)
            .isEmpty()) {
        ui::advertir(kClienteSinBalance);
        editclt_codigo->setFocus();
        return false;
    }
    const QString nombre = BuscarCliente(codigo);
    editclt_nombre->setText(nombre);
    // A code the lookup gives no name for is refused without a further message from this method.
    if (nombre.isEmpty()) return false;
    // Opening comes before the filter is set: the first time, the dataset opens on no customer and
    // the refresh then brings the customer's rows.
    openDatasets();
    qryDescuentos->setFilter("clt_codigo", codigo);
    qryDescuentos->refresh();
    setActiveDataset(qryDescuentos);
    return true;
}

// Answers true whenever there is nothing to check: no row being edited, an invoice number not
// above 0, a blank instalment, or another column. The real check throws when it refuses, and
// ui::guarded turns that into the false returned.
bool TFProAutorizarDescuentos::dbgDescuentosColExit(int columna)
{
    db::TableDataset& t = *qryDescuentos;
    if (!t.isEditing()) return true;
    if (columna == cFactura && t.integer("cxc_codigo") <= 0) return true;
    if (columna == cPagare && t.str("pag_codigo").trimmed().isEmpty()) return true;
    if (columna != cFactura && columna != cPagare) return true;
    return ui::guarded([&t, columna] { LlenarCuotaDescuento(t, columna == cPagare); });
}

void TFProAutorizarDescuentos::btnDistribuirClick()
{
    if (!ui::preguntar(kPreguntaDistribuir, false)) return;
    bool ok = false;
    const double monto = num::leer(editmonto_descuento->text(), &ok);
    // Text that is not a number, zero and negative amounts end the method without a message.
    if (!ok || num::compararMontos(monto, 0) <= 0) return;
    // The customer is taken from the filter, not from the field, so the amount goes to the
    // customer whose rows the grid holds.
    const QString codigo = qryDescuentos->filterValue("clt_codigo").toString();
    if (codigo == kNingunCliente) return;
    try {
        // Settles a row still being edited before the distribution works on the table directly; if
        // that fails, the catch below reports it and nothing is distributed.
        qryDescuentos->checkBrowseMode();
        DistribuirDescuento(fdatamodulo->principal(), gs_cia_codigo, gs_loc_codigo, codigo, monto);
    } catch (const db::Error& e) {
        // A discount already applied is a rule of the process and gets a plain warning; other
        // database errors are shown as a cancelled process.
        if (e.text() == kDescuentoYaAplicado)
            ui::advertir(e.text());
        else
            ui::mostrarError(kProcesoCanceladoPor + e.text());
        return;
    }
    // The customer is unchanged, so the filter stays and the refresh shows the rows just written.
    editclt_codigoExit();
}
