// The receipt form's payment breakdown: how the money was handed over, and the change.
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "receivables/screens/paneldesglose.h"
#include "receivables/screens/uprotransacciones.h"

// Builds the floating payment panel once and connects it to the checks that stand between the
// entered rows and the save. abrirDesglose shows the panel and fills it from stored lines, from
// rows already there, or with one default row. Leaving the grid or the received field compares it
// with editMontoFactura, which abrirDesglose must therefore have set first; a mismatch returns the
// focus and throws Rechazo. Accepting repeats the grid check and then runs the form's ordinary
// save, while cancelling just hides the panel and leaves its rows in place.
void TFProTransacciones::crearDesglose()
{
    pnlformas_pago = new QGroupBox("Formas de Pago", this);
    pnlformas_pago->setObjectName("pnlformas_pago");
    // The panel lies over the form's other widgets instead of in a layout, so without its own
    // background they would show through.
    pnlformas_pago->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(pnlformas_pago);
    auto* cab = new QWidget(pnlformas_pago);
    ui::Fields f(cab);
    editMontoFactura = f.edit("Monto Total", "editMontoFactura", {.readOnly = true, .width = 120, .right = true});
    editValorPagado = f.edit("Recibido", "editValorPagado", {.width = 120, .right = true});
    editDevuelta = f.edit("Cambio", "editDevuelta", {.readOnly = true, .width = 120, .right = true});
    v->addWidget(cab);
    using P = TPanelDesglose;
    // The column order must match the dCodigo..dCuentaPrima enum, because this form addresses the
    // cells by those indexes. A column added or moved here has to change there too.
    desglose = new TPanelDesglose({P::Codigo, P::Descripcion, P::Monto, P::Moneda, P::Tasa,
                                   P::Numero, P::Aprobacion, P::PItbis, P::Itbis, P::PCargo,
                                   P::Cargo, P::Cuenta, P::CuentaPrima},
                                  pnlformas_pago);
    sgDesglose = desglose->sgDesglose;
    desglose->fecha = [this] { return fecha(); };
    desglose->calcularCargos = [](FormaPagoRecibo& fila) {
        CalcularCargoFormaPago(fila, gs_base_itbis_tarjeta.trimmed().compare("subtotal", Qt::CaseInsensitive) == 0,
                               gr_cia_itbis);
    };
    // A new row proposes what is still to be covered, in the receipt's currency.
    desglose->formaElegida = [this](int row) {
        if (sgDesglose->cells(dMonto, row).trimmed().isEmpty())
            sgDesglose->setCells(dMonto, row, num::formatearMonto(leer(editNetoAplicar)));
        // Currency and rate are filled together and only when the currency is blank, so a currency
        // already chosen keeps its own rate.
        if (sgDesglose->cells(dMoneda, row).trimmed().isEmpty()) {
            sgDesglose->setCells(dMoneda, row, editmon_codigo->text().trimmed());
            sgDesglose->setCells(dTasa, row, editmon_tasa->text().trimmed());
        }
    };
    // The first failing check gives the message, and an empty string accepts the row. An amount of
    // zero is refused just like a negative one.
    desglose->validarFila = [](const FormaPagoRecibo& fila) -> QString {
        if (fila.fpa.trimmed().isEmpty()) return "Debe especificar un Forma de Pago";
        if (fila.monto <= 0) return "Debe especificar un Monto.";
        if (fila.mon.trimmed().isEmpty()) return "Debe especificar una moneda.";
        return {};
    };
    v->addWidget(desglose, 1);
    auto* botones = new QHBoxLayout;
    btnAceptar = new QPushButton("Aceptar", pnlformas_pago);
    btnAceptar->setObjectName("btnAceptar");
    btn1 = new QPushButton("Cancelar", pnlformas_pago);
    btn1->setObjectName("btn1");
    botones->addStretch(1);
    botones->addWidget(btnAceptar);
    botones->addWidget(btn1);
    v->addLayout(botones);
    pnlformas_pago->resize(640, 260);
    pnlformas_pago->hide();
    ui::onExit(editValorPagado, [this] { editValorPagadoExit(); });
    ui::onExit(sgDesglose, [this] { sgDesgloseExit(); });
    // Accepting can throw Rechazo from the grid check or the save, hence the guard; cancelling
    // only hides the panel and needs none.
    connect(btnAceptar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnAceptarClick(); }); });
    connect(btn1, &QPushButton::clicked, this, [this] { btn1Click(); });
}

// Three sources are tried in order: lines stored for the document, rows left in the grid from
// before, then a single row with the default cash form. The first one found wins.
void TFProTransacciones::abrirDesglose()
{
    pnlformas_pago->move(60, 160);
    pnlformas_pago->show();
    pnlformas_pago->raise();
    // Set before any early return, since both exit checks measure against this field.
    ponerMonto(editMontoFactura, leer(editNetoAplicar));
    sgDesglose->setFocus();
    // Blank or non-numeric text converts to 0, which skips the query for a receipt that has no
    // number yet.
    const qint64 numeroDoc = editcxc_codigo->text().trimmed().toLongLong();
    if (numeroDoc > 0) {
        db::Query q(fdatamodulo->principal());
        q.sql("select f.*, fpa.fpa_descripcion, fpa.cat_codigo")
            .sql("  from transacciones_cxc_formas_pago f")
            .sql("  join formas_pago fpa on fpa.cia_codigo = f.cia_codigo and fpa.fpa_codigo = f.fpa_codigo")
            .sql(" where f.cia_codigo = :cia and f.loc_codigo = :loc and f.tdo_codigo = :tdo")
            .sql("   and f.cxc_codigo = :cxc order by f.fpa_item")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", edittdo_codigo->text().trimmed())
            .bind("cxc", numeroDoc)
            .open();
        if (!q.isEmpty()) {
            sgDesglose->reset(0);
            // One row more than the stored lines leaves a blank one for entry: two lines give
            // three rows, with row 2 empty.
            sgDesglose->setRowCount(q.recordCount() + 1);
            int row = 0;
            for (const db::Row& f : q.rows()) {
                sgDesglose->setCells(dCodigo, row, f.str("fpa_codigo").trimmed());
                sgDesglose->setCells(dDescripcion, row, f.str("fpa_descripcion").trimmed());
                sgDesglose->setCells(dMonto, row, num::formatearMonto(f.dbl("fpa_monto"), "###,###,##0.00"));
                sgDesglose->setCells(dMoneda, row, f.str("mon_codigo").trimmed());
                sgDesglose->setCells(dTasa, row, num::formatearTasa(f.dbl("mon_tasa")));
                sgDesglose->setCells(dCuenta, row, f.str("cat_codigo").trimmed());
                const QString chk = f.str("chk_numero").trimmed();
                // The single number column serves two stored fields: the cheque number if there is
                // one, otherwise the card number.
                sgDesglose->setCells(dNumero, row,
                                     chk.isEmpty() ? f.str("fpa_numero_tarjeta").trimmed() : chk);
                ++row;
            }
            return;
        }
    }
    if (!sgDesglose->isRowEmpty(0)) return;  // kept from an earlier opening
    const QString fpa = p_.fpaEfectivo.toUpper();
    sgDesglose->setCells(dCodigo, 0, fpa);
    // With no cash form configured the row stays blank, and the cashier has to choose the form of
    // payment.
    if (!fpa.isEmpty()) {
        db::Row fila;
        sgDesglose->setCells(dDescripcion, 0, BuscarFormaPago(fpa, true, &fila));
        sgDesglose->setCells(dCuenta, 0, fila.str("cat_codigo").trimmed());
        sgDesglose->setCells(dMonto, 0, num::formatearMonto(leer(editNetoAplicar)));
        sgDesglose->setCells(dMoneda, 0, gs_mon_codigo);
        sgDesglose->setCells(dTasa, 0, "1");
    }
    sgDesglose->ensureEntryRow();
    // Proposes the exact amount as received, so a cashier who is handed the exact sum has nothing
    // to type.
    ponerMonto(editValorPagado, leer(editNetoAplicar));
    editValorPagado->setFocus();
}

QList<FormaPagoRecibo> TFProTransacciones::formasPago() const
{
    return desglose->filas();
}

// Repeated forms are refused before the total is compared. The total is worked out with the local
// currency and the receipt's rate, so rows in different currencies can be set against one amount.
// A breakdown that passes overwrites the received field with its total.
void TFProTransacciones::sgDesgloseExit()
{
    if (const auto repetida = FormaPagoRepetida(formasPago())) {
        sgDesglose->setFocus();
        throw Rechazo(*repetida);
    }
    const double total = TotalDesglose(formasPago(), gs_mon_codigo, tasa());
    if (!DesgloseReciboCuadra(total, leer(editMontoFactura))) {
        sgDesglose->setFocus();
        // Puts the cursor on the first row's amount, where the correction usually starts.
        sgDesglose->setCurrentCell(0, dMonto);
        throw Rechazo(kDesgloseDistinto);
    }
    ponerMonto(editValorPagado, total, "###,###,##0.00");
}

void TFProTransacciones::editValorPagadoExit()
{
    // The old change is cleared first, so a rejected amount does not leave a stale figure beside
    // it.
    editDevuelta->clear();
    if (leer(editMontoFactura) > leer(editValorPagado)) {
        editValorPagado->setFocus();
        throw Rechazo("El monto recibido no puede ser menor que el monto de la factura.");
    }
    ponerMonto(editValorPagado, leer(editValorPagado), "###,###,##0.00");
    // For a total of 450.00, receiving 500.00 gives 50.00 in change and receiving 450.00 gives
    // 0.00. When both are zero the change stays blank.
    if (leer(editValorPagado) > 0)
        ponerMonto(editDevuelta, leer(editValorPagado) - leer(editMontoFactura), "###,###,##0.00");
}

void TFProTransacciones::btnAceptarClick()
{
    // The breakdown must add up before anything is written.
    sgDesgloseExit();
    // Reached only if the check above did not throw.
    btnGrabarClick();
}

void TFProTransacciones::btn1Click()
{
    pnlformas_pago->hide();
}
