/*
 * Corrects how a saved invoice was paid. Leaving the number edit reads the invoice into factura_
 * and spreads its payments over the grid; leaving a cell fills in the description, rate or charges
 * that depend on it. The grid text is the working copy: pagoDeFila turns a row back into a
 * payment, and the row check, the balance check and the save all read through it. Until factura_
 * holds an invoice, nothing is compared or saved. A refusal is thrown as a Rechazo.
 */
#include "sales/screens/upromodificacionformaspagoft.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

// Fifteen significant digits and no fixed decimals, so the working cells keep fractions that an
// amount mask could round: 33.335 stays 33.335, and 50 is written as 50.
QString textoMonto(double v)
{
    return QString::number(v, 'g', 15);
}

}  // namespace

TFProModificacionFormasPagoFT::TFProModificacionFormasPagoFT(QWidget* parent)
    : TFormaDocumento("FProModificacionFormasPagoFT", "Formas de Pago por Factura", parent)
{
    ui::Fields f(cabecera());
    agregarTipoNumero(f, "Tipo", "Número", "editfac_codigo");
    editfac_codigo = editNumero;
    editfac_fecha = f.date("Fecha", "editfac_fecha", {.readOnly = true});
    editmon_codigo = f.edit("Moneda", "editmon_codigo", {.readOnly = true, .width = 60});
    editmon_tasa = f.beside("editmon_tasa", {.readOnly = true, .width = 90, .right = true});
    EditMontoFactura =
        f.edit("Monto Factura", "EditMontoFactura", {.readOnly = true, .width = 120, .right = true});
    EditMontoFactura->setText("0.00");
    f.stretch();

    using C = ColumnaDocumento;
    // Five columns are entered; the loop below appends untitled ones of width -1 up to kColumnas,
    // nine, so that the cells from cPorcientoCargo to cItbis exist. The list must keep the order
    // of Columna, because cells are addressed by it.
    QList<ColumnaDocumento> cols = {
        {"Codigo", C::Codigo, 70, {}, false, "FPA_CODIGO"},
        {"Descripcion", C::Texto, 220, {}, true},
        {"Monto", C::Monto, 110, report::kMascaraMonto},
        {"Moneda", C::Codigo, 60, {}, false, "MON_CODIGO"},
        {"Tasa", C::Monto, 80, report::kMascaraMonto},
    };
    while (cols.size() < kColumnas) cols.append({QString(), C::Texto, -1, {}, true});
    definirColumnas(cols);
    sgDetalle->setObjectName("sgDesglose");
    sgDetalle->setEnterColumns({cFormaPago, cDescripcion, cMonto, cMoneda, cTasa});
    sgDetalle->onRowDone = [this](int row) { return filaTerminada(row); };
    // Lets eventFilter see the grid lose the focus, which is what starts the balance check.
    sgDetalle->installEventFilter(this);
    btnImprimir->hide();

    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { FormActivate(); }); });
    resize(720, 460);
}

TFProModificacionFormasPagoFT::~TFProModificacionFormasPagoFT() = default;

void TFProModificacionFormasPagoFT::FormActivate()
{
    // Read again at each activation, so the next escribirCargo uses the current rate; with no
    // parameter row it is 0.
    const db::Row par = AbrirParametrosModulo("FAC");
    lr_itbis_tarjeta = par.isEmpty() ? 0 : par.dbl("par_itbis_tarjeta");
}

void TFProModificacionFormasPagoFT::editTdo_codigoExit()
{
    const QString tdo = editTdo_codigo->text().trimmed();
    editdocumento->clear();
    if (tdo.isEmpty()) return;
    try {
        editdocumento->setText(formaspago::VerificarTipoDesglose(Conexion(), tdo));
    } catch (const Rechazo&) {
        editTdo_codigo->setFocus();
        throw;
    }
}

void TFProModificacionFormasPagoFT::editfac_codigoExit()
{
    const QString numero = editfac_codigo->text().trimmed();
    if (numero.isEmpty()) return;
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editTdo_codigo->setFocus();
        throw Rechazo(formaspago::kFaltaTipo);
    }
    // The rows and factura_ are emptied before the read, so a number that is not found cannot
    // leave the previous invoice in hand.
    sgDetalle->reset(0);
    factura_.reset();
    const auto f =
        formaspago::LeerFactura(Conexion(), editTdo_codigo->text(), numero.toLongLong());
    if (!f) throw Rechazo(formaspago::kFacturaNoEncontrada);
    factura_ = f;
    editfac_fecha->setDate(f->fac_fecha);
    editmon_codigo->setText(f->mon_codigo);
    editmon_tasa->setText(num::formatearTasa(f->mon_tasa));
    EditMontoFactura->setText(num::formatear(f->fac_neto, report::kMascaraMonto));
    // One row more than there are payments, for adding another: two payments give three rows.
    // pagosEnPantalla returns that last row too.
    sgDetalle->setRowCount(static_cast<int>(f->pagos.size()) + 1);
    for (int i = 0; i < f->pagos.size(); ++i) {
        const PagoDesglose& p = f->pagos.at(i);
        sgDetalle->setCells(cFormaPago, i, p.fpa_codigo);
        sgDetalle->setCells(cDescripcion, i, p.descripcion);
        sgDetalle->setCells(cMonto, i, num::formatear(p.monto, report::kMascaraMonto));
        sgDetalle->setCells(cMoneda, i, p.mon_codigo);
        sgDetalle->setCells(cTasa, i, num::formatearTasa(p.tasa));
        escribirCargo(i);
    }
}

PagoDesglose TFProModificacionFormasPagoFT::pagoDeFila(int row) const
{
    PagoDesglose p;
    p.fpa_codigo = sgDetalle->cells(cFormaPago, row).trimmed().toUpper();
    p.descripcion = sgDetalle->cells(cDescripcion, row);
    p.monto = num::leer(sgDetalle->cells(cMonto, row));
    p.mon_codigo = sgDetalle->cells(cMoneda, row).trimmed().toUpper();
    p.tasa = num::leer(sgDetalle->cells(cTasa, row));
    p.porcientoCargo = num::leer(sgDetalle->cells(cPorcientoCargo, row));
    p.porcientoItbis = num::leer(sgDetalle->cells(cPorcientoItbis, row));
    return p;
}

QList<PagoDesglose> TFProModificacionFormasPagoFT::pagosEnPantalla() const
{
    QList<PagoDesglose> out;
    for (int r = 0; r < sgDetalle->rowCount(); ++r) out << pagoDeFila(r);
    return out;
}

// Reads the row back, so its cells must be written first. AplicarCargo works on the payment with
// lr_itbis_tarjeta, then the percentages and their amounts are stored: 1,000.00 at 5 percent gives
// a charge of 50. When both percentages are zero the four cells are blanked, so a charge from an
// earlier payment form does not linger.
void TFProModificacionFormasPagoFT::escribirCargo(int row)
{
    PagoDesglose p = pagoDeFila(row);
    formaspago::AplicarCargo(Conexion(), p, lr_itbis_tarjeta);
    const bool cargo = p.porcientoCargo != 0 || p.porcientoItbis != 0;
    sgDetalle->setCells(cPorcientoCargo, row, cargo ? textoMonto(p.porcientoCargo) : QString());
    sgDetalle->setCells(cCargo, row, cargo ? textoMonto(p.monto * p.porcientoCargo / 100) : QString());
    sgDetalle->setCells(cPorcientoItbis, row, cargo ? textoMonto(p.porcientoItbis) : QString());
    sgDetalle->setCells(cItbis, row, cargo ? textoMonto(p.monto * p.porcientoItbis / 100) : QString());
}

bool TFProModificacionFormasPagoFT::celdaExit(int col, int row)
{
    const QString fpa = sgDetalle->cells(cFormaPago, row).trimmed();
    if (col == cFormaPago && !fpa.isEmpty())
        sgDetalle->setCells(cDescripcion, row, BuscarFormaPago(fpa.toUpper(), true));
    if (col == cMoneda) {
        const QString mon = sgDetalle->cells(cMoneda, row).trimmed().toUpper();
        if (!mon.isEmpty()) {
            db::Row r;
            BuscarMoneda(mon, &r);
            if (r.isEmpty()) throw Rechazo(kMonedaNoEncontrada);
            // The rate runs from the row's currency to gs_mon_codigo at the invoice's date, not
            // today's, and replaces the one in the cell.
            sgDetalle->setCells(
                cTasa, row,
                num::formatearTasa(
                    ObtenerTasaConversion(mon, gs_mon_codigo, editfac_fecha->text())));
        }
    }
    // Charges depend on the payment form and the amount, so leaving either one works them out
    // again.
    if ((col == cFormaPago || col == cMonto) && !fpa.isEmpty()) escribirCargo(row);
    return true;
}

bool TFProModificacionFormasPagoFT::filaTerminada(int row)
{
    const QString falta = ValidarPagoDesglose(pagoDeFila(row));
    if (!falta.isEmpty()) throw Rechazo(falta);
    return true;
}

void TFProModificacionFormasPagoFT::sgDesgloseExit()
{
    if (!factura_) return;
    if (!DesgloseCuadra(formaspago::TotalDesglosado(*factura_, pagosEnPantalla()),
                        factura_->fac_neto)) {
        // qMax keeps the row valid if the grid reports a negative one.
        sgDetalle->setCurrent(cMonto, qMax(0, sgDetalle->row()));
        sgDetalle->setFocus();
        throw Rechazo(kDesgloseNoCuadra);
    }
}

bool TFProModificacionFormasPagoFT::eventFilter(QObject* o, QEvent* e)
{
    // A message window taking the focus is not the user leaving the grid.
    if (o == sgDetalle && e->type() == QEvent::FocusOut) {
        const auto razon = static_cast<QFocusEvent*>(e)->reason();
        // Focus moving to a child of the grid, such as a cell's editor, does not count as leaving.
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason &&
            !sgDetalle->isAncestorOf(QApplication::focusWidget()))
            ui::guarded([this] { sgDesgloseExit(); });
    }
    return TFormaDocumento::eventFilter(o, e);
}

// factura_ stays set, so leaving the emptied grid still compares it with the invoice's amount.
void TFProModificacionFormasPagoFT::btnLimpiarClick()
{
    // Only the breakdown is emptied; the invoice stays on the screen.
    sgDetalle->reset(0);
}

void TFProModificacionFormasPagoFT::btnGrabarClick()
{
    if (!factura_ || editTdo_codigo->text().trimmed().isEmpty() ||
        editfac_codigo->text().trimmed().isEmpty())
        return;
    if (formaspago::GrabarFormasPago(Conexion(), *factura_, pagosEnPantalla()))
        ui::informar(formaspago::kGrabado);
}
