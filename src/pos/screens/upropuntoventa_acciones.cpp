// The point of sale's save, payment panel, held sales and clearing.
#include <QApplication>
#include <QCheckBox>
#include <algorithm>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "core/context/datamodulo.h"
#include "core/screens/formadocumento.h"
#include "fiscal/ncf.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "invoicing/anticipos.h"
#include "invoicing/desglosepagos.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "pos/screens/upropuntoventa.h"
#include "platform/report/format.h"

using pvta::LineaPvta;

namespace {

// A cell that was never written has no item in a QTableWidget. It reads as empty here, so callers
// need no null test.
QString celdaTabla(const QTableWidget* t, int fila, int col)
{
    const QTableWidgetItem* i = t->item(fila, col);
    return i ? i->text() : QString();
}

// Reuses the cell's item or creates one, which the table then owns. Either way the table signals a
// change, so code that fills a grid raises llenandoGrid_ first to keep the cell handlers out.
void ponerCeldaTabla(QTableWidget* t, int fila, int col, const QString& texto)
{
    if (QTableWidgetItem* i = t->item(fila, col))
        i->setText(texto);
    else
        t->setItem(fila, col, new QTableWidgetItem(texto));
}

// Ignores case and outer spaces, so " s " is a yes; a blank or a longer word is a no.
bool esSiPvta(const QString& s)
{
    return s.trimmed().toUpper() == "S";
}

// Whether the user, or a supervisor in their place, may delete lines (the right behind holding,
// clearing and unticking the card box).
bool puedeBorrar(const QString& usrBorraItem)
{
    // The user's own right is looked at first, so a supervisor is asked for just when it is
    // missing. An empty answer, or no callback to ask with, refuses.
    if (usrBorraItem == "S") return true;
    const db::Row s =
        TFormaDocumento::pedirSupervisor() ? TFormaDocumento::pedirSupervisor()() : db::Row();
    return !s.isEmpty() && esSiPvta(s.str("usr_borra_item"));
}

// The order is that of the grid's columns. sgDesgloseEnter() also walks them by number up to the
// rate, so moving one changes the path of the Enter key.
enum { kColPagoForma, kColPagoDescripcion, kColPagoMonto, kColPagoMoneda, kColPagoTasa, kColPagoAprobacion, kColPagoCargo };

}  // namespace

// ---------------------------------------------------------------- payment panel

void TFProPuntoVenta::prepararPagos()
{
    // An invoice in hand shows the payments stored with it, one row each.
    const QString numero = editfac_codigo->text().trimmed();
    // A sale without a number has no stored payments, and the empty list leads to the default row
    // further down.
    const QList<factura::FormaPago> guardados =
        numero.isEmpty() ? QList<factura::FormaPago>{}
                         : pvta::PagosVentaPvta(Conexion(), editTdo_codigo->text(),
                                                numero.toLongLong());
    if (!guardados.isEmpty()) {
        // Raised while the rows are written. Otherwise pagoCeldaCambiada() would treat each cell
        // as typed: look up the form, perhaps replace the stored rate with today's, and warn about
        // old data.
        llenandoGrid_ = true;
        const int filas = static_cast<int>(guardados.size());
        // One row more than the payments, left blank for the cashier to add another.
        sgDesglose->setRowCount(filas + 1);
        for (int c = 0; c < sgDesglose->columnCount(); ++c) ponerCeldaTabla(sgDesglose, filas, c, {});
        for (int r = 0; r < filas; ++r) {
            const factura::FormaPago& p = guardados.at(r);
            db::Query f(Conexion(), "select fpa_descripcion from formas_pago "
                                    "where cia_codigo = :cia and fpa_codigo = :f");
            f.bind("cia", gs_cia_codigo).bind("f", p.fpa_codigo.trimmed()).open();
            ponerCeldaTabla(sgDesglose, r, kColPagoForma, p.fpa_codigo.trimmed());
            // A form that is no longer in the table keeps its code and amount and shows a blank
            // description.
            ponerCeldaTabla(sgDesglose, r, kColPagoDescripcion,
                       f.isEmpty() ? QString() : f.str("fpa_descripcion"));
            ponerCeldaTabla(sgDesglose, r, kColPagoMonto, num::formatear(p.fpa_monto, report::kMascaraMonto));
            ponerCeldaTabla(sgDesglose, r, kColPagoMoneda, p.mon_codigo.trimmed());
            ponerCeldaTabla(sgDesglose, r, kColPagoTasa, num::formatearTasa(p.mon_tasa));
            ponerCeldaTabla(sgDesglose, r, kColPagoAprobacion, p.fpa_numero_aprobacion.trimmed());
            ponerCeldaTabla(sgDesglose, r, kColPagoCargo, QString::number(p.fpa_porciento_cargo));
        }
        llenandoGrid_ = false;
        EditMontoFactura->setText(num::formatear(totales_.neto, report::kMascaraMonto));
        editValorPagado->setText(num::formatear(totales_.neto, report::kMascaraMonto));
        EditDevuelta->clear();
        // Worked out from the finished grid: payments of 600.00 and 400.00 on a net of 1,000.00
        // leave 0.00 pending.
        editpendiente->setText(num::formatear(totales_.neto - montoDesglosado(), report::kMascaraMonto));
        return;
    }
    llenandoGrid_ = true;
    // Without stored payments the grid starts with two rows: the default form carrying the whole
    // net, and a blank one. A plain sale can then be accepted without touching the grid.
    sgDesglose->setRowCount(2);
    for (int c = 0; c < sgDesglose->columnCount(); ++c) {
        // setRowCount() keeps the contents of rows that already exist, so both are wiped before
        // the default is written.
        ponerCeldaTabla(sgDesglose, 0, c, {});
        ponerCeldaTabla(sgDesglose, 1, c, {});
    }
    db::Query f(Conexion(), "select fpa_descripcion, fpa_porciento_cargo from formas_pago "
                            "where cia_codigo = :cia and fpa_codigo = :f");
    f.bind("cia", gs_cia_codigo).bind("f", fpaDefecto_).open();
    ponerCeldaTabla(sgDesglose, 0, kColPagoForma, fpaDefecto_);
    ponerCeldaTabla(sgDesglose, 0, kColPagoDescripcion, f.isEmpty() ? QString() : f.str("fpa_descripcion"));
    ponerCeldaTabla(sgDesglose, 0, kColPagoMonto, num::formatear(totales_.neto, report::kMascaraMonto));
    ponerCeldaTabla(sgDesglose, 0, kColPagoMoneda, gs_mon_codigo);
    ponerCeldaTabla(sgDesglose, 0, kColPagoTasa, "1.00");
    // The surcharge travels with the row because the save reads it from the grid and does not
    // query the form again.
    ponerCeldaTabla(sgDesglose, 0, kColPagoCargo,
               f.isEmpty() ? QString() : QString::number(f.dbl("fpa_porciento_cargo")));
    llenandoGrid_ = false;
    EditMontoFactura->setText(num::formatear(totales_.neto, report::kMascaraMonto));
    editValorPagado->setText(num::formatear(totales_.neto, report::kMascaraMonto));
    EditDevuelta->clear();
    editpendiente->setText(num::formatear(totales_.neto - montoDesglosado(), report::kMascaraMonto));
}

// Adds the rows up in the company's currency: 500.00 at rate 1 plus 20.00 at 58.50 is 500 + 1,170
// = 1,670.00. Rows without a positive amount are skipped and a missing rate counts as 1. The
// rounding is done once on the sum, so fractions of single rows are not lost one by one.
double TFProPuntoVenta::montoDesglosado() const
{
    double suma = 0;
    for (int r = 0; r < sgDesglose->rowCount(); ++r) {
        const double m = ConvertirTextoANumero(celdaTabla(sgDesglose, r, kColPagoMonto));
        if (m <= 0) continue;
        const double tasa = ConvertirTextoANumero(celdaTabla(sgDesglose, r, kColPagoTasa));
        suma += m * (tasa > 0 ? tasa : 1);
    }
    return num::redondearMonto(suma);
}

// The grid's rows as the desk counts them: each in its currency at its rate.
QList<PagoCaja> TFProPuntoVenta::pagosEnGrid() const
{
    // Rows still blank are passed on as well, unlike in montoDesglosado(), which skips them.
    QList<PagoCaja> pagos;
    for (int r = 0; r < sgDesglose->rowCount(); ++r)
        pagos << PagoCajaDe(ConvertirTextoANumero(celdaTabla(sgDesglose, r, kColPagoMonto)),
                            celdaTabla(sgDesglose, r, kColPagoMoneda),
                            ConvertirTextoANumero(celdaTabla(sgDesglose, r, kColPagoTasa)),
                            gs_mon_codigo, 1, gs_mon_codigo);
    return pagos;
}

// What the grid leaves to give back in pesos, in cents: 0 when it matches the ticket (dollars
// alone pay it with the first cent amount that covers it); the change when dollars carry it past
// the ticket; nothing when it does not pay the ticket.
std::optional<qint64> TFProPuntoVenta::cambioEnGrid() const
{
    const QList<PagoCaja> pagos = pagosEnGrid();
    // The exact match is tried before the change, so a small excess within the tolerance for
    // foreign money counts as paid and gives nothing back. A result of 0 therefore means paid,
    // while an empty one means the grid does not settle the ticket.
    if (DesgloseCuadra(montoDesglosado(), totales_.neto, HolguraMonedaExtranjera(pagos))) return 0;
    if (!DesgloseConCambio(pagos, totales_.neto)) return std::nullopt;
    return CambioMonedaCompania(pagos, 0, totales_.neto);
}

// Reacts to one cell of the payment grid: checks it, fills the cells that follow from it, adds a
// row if needed and refreshes the pending amount and the change.
void TFProPuntoVenta::pagoCeldaCambiada(int fila, int col)
{
    if (llenandoGrid_) return;
    // Keeps the writes below from calling this handler again. The method has no return before the
    // flag is lowered; an early exit added in between has to lower it too, or the grid stops
    // reacting.
    llenandoGrid_ = true;
    const QString texto = celdaTabla(sgDesglose, fila, col).trimmed();
    // The row's currency with the day's rate of it (1 for the company's own).
    const auto ponerMoneda = [this, fila](const QString& moneda) {
        ponerCeldaTabla(sgDesglose, fila, kColPagoMoneda, moneda);
        // Compared with the company's code trimmed and in capitals, so callers have to pass the
        // currency in capitals, as they do below.
        if (moneda == gs_mon_codigo.trimmed().toUpper())
            ponerCeldaTabla(sgDesglose, fila, kColPagoTasa, "1.00");
        else
            ponerCeldaTabla(sgDesglose, fila, kColPagoTasa,
                            num::formatearTasa(ObtenerTasaConversion(moneda, gs_mon_codigo,
                                                                     editfac_fecha->text())));
    };
    if (col == kColPagoForma && !texto.isEmpty()) {
        ponerCeldaTabla(sgDesglose, fila, kColPagoForma, texto.toUpper());
        db::Query f(Conexion(), "select fpa_descripcion, fpa_porciento_cargo, mon_codigo "
                                "from formas_pago where cia_codigo = :cia and fpa_codigo = :f");
        f.bind("cia", gs_cia_codigo).bind("f", texto.toUpper()).open();
        if (f.isEmpty()) {
            ponerCeldaTabla(sgDesglose, fila, kColPagoForma, {});
            ui::advertir("Forma de Pago no encontrada. Por favor verifique.");
        } else if (f.dbl("fpa_porciento_cargo") > 0 && !cbTarjeta->isChecked() &&
                   totales_.descuento > 0) {
            // A surcharged form on a discounted sale only when it was rung up as a card sale.
            ponerCeldaTabla(sgDesglose, fila, kColPagoForma, {});
            ui::advertir("<<<FORMA DE PAGO NO VALIDA PARA ESTA FACTURA>>>");
        } else {
            ponerCeldaTabla(sgDesglose, fila, kColPagoDescripcion, f.str("fpa_descripcion"));
            ponerCeldaTabla(sgDesglose, fila, kColPagoCargo, QString::number(f.dbl("fpa_porciento_cargo")));
            // A form of its own currency (dollars in cash) pays in it at the day's rate.
            const QString monedaForma = f.str("mon_codigo").trimmed().toUpper();
            // A currency set on the form replaces the one in the row. A form without one respects
            // the currency already there, and a row that has none gets the company's.
            if (!monedaForma.isEmpty())
                ponerMoneda(monedaForma);
            else if (celdaTabla(sgDesglose, fila, kColPagoMoneda).trimmed().isEmpty())
                ponerMoneda(gs_mon_codigo.trimmed().toUpper());
        }
    } else if (col == kColPagoMoneda && !texto.isEmpty()) {
        ponerCeldaTabla(sgDesglose, fila, kColPagoMoneda, texto.toUpper());
        db::Query m(Conexion(), "select mon_codigo from monedas where mon_codigo = :m");
        m.bind("m", texto.toUpper()).open();
        if (m.isEmpty()) {
            // Writing the code in capitals first and erasing it on failure leaves no unknown
            // currency in the row for the save to pick up.
            ponerCeldaTabla(sgDesglose, fila, kColPagoMoneda, {});
            ui::advertir("Moneda no encontrada.");
        } else {
            ponerMoneda(texto.toUpper());
        }
    } else if (col == kColPagoMonto && !texto.isEmpty()) {
        // The typed amount is rewritten in the common mask, so the cell shows the number the sums
        // will use.
        ponerCeldaTabla(sgDesglose, fila, col, num::formatear(ConvertirTextoANumero(texto), report::kMascaraMonto));
    } else if (col == kColPagoTasa && !texto.isEmpty()) {
        ponerCeldaTabla(sgDesglose, fila, col, num::formatearTasa(ConvertirTextoANumero(texto)));
    }
    // A filled last row gets a new one below it.
    if (fila == sgDesglose->rowCount() - 1 && !celdaTabla(sgDesglose, fila, kColPagoForma).isEmpty())
        sgDesglose->setRowCount(fila + 2);
    llenandoGrid_ = false;
    // Goes below zero when the grid carries more than the ticket: 1,170.00 against a net of
    // 1,100.00 shows -70.00.
    editpendiente->setText(num::formatear(totales_.neto - montoDesglosado(), report::kMascaraMonto));
    // Dollars handed over for change: the cashier sees what was received and what to give back.
    if (const std::optional<qint64> cambio = cambioEnGrid(); cambio && *cambio > 0) {
        // The change comes in cents: 7000 on a net of 1,100.00 shows 1,170.00 received and 70.00
        // to give back. With no change the two fields keep what they had, perhaps typed by the
        // cashier.
        editValorPagado->setText(
            num::formatear(totales_.neto + double(*cambio) / 100.0, report::kMascaraMonto));
        EditDevuelta->setText(num::formatear(double(*cambio) / 100.0, report::kMascaraMonto));
    }
}

void TFProPuntoVenta::editValorPagadoExit()
{
    // Cleared before the check, so a refused amount does not leave the change of an earlier one on
    // screen.
    EditDevuelta->clear();
    const double recibido = ConvertirTextoANumero(editValorPagado->text());
    const double factura = ConvertirTextoANumero(EditMontoFactura->text());
    const QString error = ValidarMontoRecibido(recibido, factura, false);
    if (!error.isEmpty()) {
        ui::advertir(error);
        editValorPagado->setFocus();
        return;
    }
    editValorPagado->setText(num::formatear(recibido, report::kMascaraMonto));
    // With nothing received the change stays blank instead of showing a figure.
    if (recibido > 0) EditDevuelta->setText(num::formatear(MontoDevuelta(recibido, factura), report::kMascaraMonto));
    btnAceptar->setFocus();
}

void TFProPuntoVenta::BitBtn2Click()
{
    // Leaving the panel cancels the payment, not the sale: the lines stay, and with this flag
    // raised the next save opens the panel again. A receipt waiting for the print request is
    // dropped with it.
    mostrarPago_ = true;
    reciboPendiente_ = false;
    panelfpa->hide();
    sgDesglose->setRowCount(0);
    // The vouchers charged stay stored, unbound: the reprint panel annuls them.
    vouchers_.clear();
    editart_codigo->setFocus();
}

// Enter walks the row from the form to the rate. From the rate onwards it checks the row and moves
// to the next one.
void TFProPuntoVenta::sgDesgloseEnter()
{
    const int fila = sgDesglose->currentRow();
    const int col = sgDesglose->currentColumn();
    if (fila < 0) return;
    if (col < kColPagoTasa) {
        sgDesglose->setCurrentCell(fila, col + 1);
        return;
    }
    PagoDesglose p;
    p.fpa_codigo = celdaTabla(sgDesglose, fila, kColPagoForma).trimmed();
    p.monto = ConvertirTextoANumero(celdaTabla(sgDesglose, fila, kColPagoMonto));
    p.mon_codigo = celdaTabla(sgDesglose, fila, kColPagoMoneda).trimmed();
    const QString error = ValidarPagoDesglose(p);
    if (!error.isEmpty()) {
        // The message itself tells which cell is at fault; one that is neither the missing form
        // nor the missing amount points to the currency. The cell is selected before the warning,
        // so the cursor is in place when it closes.
        sgDesglose->setCurrentCell(fila, error == kFaltaFormaPago  ? kColPagoForma
                                         : error == kFaltaMontoPago ? kColPagoMonto
                                                                    : kColPagoMoneda);
        ui::advertir(error);
        return;
    }
    // The last row may be the one just completed, so a row is added before the cursor moves down
    // to it.
    if (fila + 1 >= sgDesglose->rowCount()) sgDesglose->setRowCount(fila + 2);
    sgDesglose->setCurrentCell(fila + 1, kColPagoForma);
}

// ---------------------------------------------------------------- advances

void TFProPuntoVenta::sgAnticipoEnter()
{
    const int fila = sgAnticipo->currentRow();
    const int col = sgAnticipo->currentColumn();
    if (fila < 0) return;
    // The columns are type, number, amount and pending balance. Enter moves through the first
    // three and checks the row from the amount onwards.
    if (col < 2) {
        sgAnticipo->setCurrentCell(fila, col + 1);
        return;
    }
    const auto rehusar = [this, fila](int columna, const QString& texto) {
        sgAnticipo->setCurrentCell(fila, columna);
        ui::advertir(texto);
    };
    const QString tipo = celdaTabla(sgAnticipo, fila, 0).trimmed();
    // Checked from left to right, so the cashier is sent to the first cell missing.
    if (tipo.isEmpty()) return rehusar(0, kFaltaTipoAnticipo);
    if (celdaTabla(sgAnticipo, fila, 1).trimmed().isEmpty()) return rehusar(1, kFaltaNumeroAnticipo);
    if (num::compararMontos(ConvertirTextoANumero(celdaTabla(sgAnticipo, fila, 2)), 0) <= 0)
        return rehusar(2, kFaltaMontoAnticipo);
    // The next row's number: a new row starts from the type of the one above.
    if (fila + 1 >= sgAnticipo->rowCount()) sgAnticipo->setRowCount(fila + 2);
    if (celdaTabla(sgAnticipo, fila + 1, 0).trimmed().isEmpty()) {
        // The type copied down was accepted in the row above, so the flag spares a second check of
        // it by anticipoCeldaCambiada().
        llenandoGrid_ = true;
        ponerCeldaTabla(sgAnticipo, fila + 1, 0, tipo);
        llenandoGrid_ = false;
    }
    sgAnticipo->setCurrentCell(fila + 1, 1);
}

void TFProPuntoVenta::getAnticipoCliente()
{
    // A proposal leaves a row per advance plus a blank one, so two rows or more mean it was made.
    // After a search that found nothing one row remains, and the next call searches again.
    if (sgAnticipo->rowCount() > 1) return;  // proposed already
    llenandoGrid_ = true;
    sgAnticipo->setRowCount(0);
    double restante = totales_.neto;
    double total = 0;
    db::Query q(Conexion());
    // Looks for the customer's open credits at this location: active, with a balance, and of an
    // invoice-class type that credits. The order makes the proposal repeatable, by type and then
    // by number.
    q.sql("select cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_balance")
        .sql("  from transacciones_cxc cxc, tipos_documentos tdo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
        .sql("   and cxc.cxc_balance > 0 and cxc.cxc_estado = 'A'")
        .sql("   and tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql("   and tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'C'")
        .sql(" order by cxc.tdo_codigo, cxc.cxc_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("clt", editclt_codigo->text().trimmed())
        .open();
    for (const db::Row& r : q.rows()) {
        if (restante <= 0) break;
        // Takes from each credit what the sale still needs. With a net of 1,000.00 and balances of
        // 700.00 and 500.00, the first gives 700.00 and keeps 0.00, the second gives 300.00 and
        // keeps 200.00, and the loop ends with nothing left to cover.
        const double aplicado = num::redondearMonto(std::min(r.dbl("cxc_balance"), restante));
        restante = num::redondearMonto(restante - aplicado);
        const int f = sgAnticipo->rowCount();
        sgAnticipo->setRowCount(f + 1);
        ponerCeldaTabla(sgAnticipo, f, 0, r.str("tdo_codigo").trimmed());
        ponerCeldaTabla(sgAnticipo, f, 1, r.str("cxc_codigo").trimmed());
        ponerCeldaTabla(sgAnticipo, f, 2, num::formatear(aplicado, "#,0.00"));
        ponerCeldaTabla(sgAnticipo, f, 3, num::formatear(r.dbl("cxc_balance") - aplicado, "#,0.00"));
        total += aplicado;
    }
    // The blank row at the end is where the cashier adds an advance by hand.
    sgAnticipo->setRowCount(sgAnticipo->rowCount() + 1);
    llenandoGrid_ = false;
    lblTotalAnticipo->setText(num::formatear(total, "#,0.00"));
    if (total > 0) pnlanticipo->show();
}

// Checks a cell typed in the advances grid and then recomputes the total. The type has to be given
// before the number, since an advance is found by both together with the customer.
void TFProPuntoVenta::anticipoCeldaCambiada(int fila, int col)
{
    if (llenandoGrid_) return;
    llenandoGrid_ = true;
    const QString tipo = celdaTabla(sgAnticipo, fila, 0).trimmed().toUpper();
    const QString texto = celdaTabla(sgAnticipo, fila, col).trimmed();
    // Usually the cell that was typed. A number without its type goes back to column 0 instead,
    // where the missing type is.
    int volver = col;  // the cell a refusal goes back to
    try {
        if (col == 0 && !texto.isEmpty()) {
            ponerCeldaTabla(sgAnticipo, fila, 0, texto.toUpper());
            // Only money the customer paid: a debt of his never lowers the till.
            VerificarTipoAnticipo(Conexion(), texto);
        } else if (col == 1 && !texto.isEmpty()) {
            if (tipo.isEmpty()) {
                volver = 0;
                throw Rechazo(kFaltaTipoParaNumero);
            }
            const double balance = BalanceAnticipo(Conexion(), gs_loc_codigo, tipo,
                                                   texto.toLongLong(), editclt_codigo->text().trimmed());
            // The whole balance is proposed as the amount, and column 3 keeps it as the figure
            // that a change of the amount is checked against.
            ponerCeldaTabla(sgAnticipo, fila, 2, num::formatear(balance, report::kMascaraMonto));
            ponerCeldaTabla(sgAnticipo, fila, 3, QString::number(balance));
        } else if (col == 2 && !texto.isEmpty()) {
            const double m = ConvertirTextoANumero(texto);
            const QString error =
                ValidarMontoAnticipo(m, ConvertirTextoANumero(celdaTabla(sgAnticipo, fila, 3)));
            if (!error.isEmpty()) throw Rechazo(error);
            ponerCeldaTabla(sgAnticipo, fila, 2, num::formatear(m, report::kMascaraMonto));
        }
    } catch (const db::Error& e) {
        // Refusals and database errors both end here. The cell is emptied, so a rejected value
        // does not stay in the grid; an error without text does this without a warning.
        ponerCeldaTabla(sgAnticipo, fila, col, {});
        sgAnticipo->setCurrentCell(fila, volver);
        if (!e.text().isEmpty()) ui::advertir(e.text());
    }
    // Added up again from the whole grid instead of adjusted, so a cell just erased or replaced is
    // no longer counted. btnDesgloseClick() reads this label as the advance.
    double total = 0;
    for (int r = 0; r < sgAnticipo->rowCount(); ++r)
        total += ConvertirTextoANumero(celdaTabla(sgAnticipo, r, 2));
    lblTotalAnticipo->setText(num::formatear(total, report::kMascaraMonto));
    // The next row appears once the last one has a number; a type alone does not add it.
    if (fila == sgAnticipo->rowCount() - 1 && !celdaTabla(sgAnticipo, fila, 1).isEmpty())
        sgAnticipo->setRowCount(fila + 2);
    llenandoGrid_ = false;
}

// ---------------------------------------------------------------- save

void TFProPuntoVenta::btnGrabarClick()
{
    grabar(false);
}

// For a type that takes payments, saving needs two calls. The first opens the payment panel,
// remembers in imprimirSolicitado_ whether printing was asked, and returns false. A later call,
// with mostrarPago_ lowered, gathers the screen into a VentaPvta and stores it. A held sale skips
// the panel and carries neither payments nor advances.
bool TFProPuntoVenta::grabar(bool imprimir)
{
    foco_.clear();
    const bool retenida = retenerSolicitado_;
    if (!retenida && tipoLeido_ && tipo_.presentarDesglose && mostrarPago_) {
        imprimirSolicitado_ = imprimir;
        prepararPagos();
        panelfpa->show();
        sgDesglose->setCurrentCell(0, kColPagoForma);
        editValorPagado->setFocus();
        editValorPagado->selectAll();
        return false;
    }
    pvta::VentaPvta v;
    v.tdo_codigo = editTdo_codigo->text();
    // A blank number converts to 0, which is how a sale not yet numbered reaches the save.
    v.fac_codigo = editfac_codigo->text().trimmed().toLongLong();
    v.fecha = QDate::fromString(editfac_fecha->text().trimmed(), "dd/MM/yyyy");
    v.clt_codigo = editclt_codigo->text();
    v.cliente = editcliente->text();
    // Taken from cliente_, not from the field, because editrncExit() puts a typed number there
    // just after it has been accepted.
    v.clt_rnc = cliente_.rnc;
    v.ven_codigo = editven_codigo->text();
    v.caj_codigo = editcaj_codigo->text();
    v.caj_turno = cajTurno_;
    v.ncf_codigo = editncf_codigo->text();
    v.lineas = lineas_;
    v.totales = totales_;
    v.retenida = retenida;
    v.tarjeta = cbTarjeta->isChecked();
    v.telefono = cliente_.telefono;
    v.direccion = cliente_.direccion;
    v.descripcion = cliente_.descripcion;
    v.apodo = cliente_.apodo;
    v.cedula = cliente_.cedula;
    v.pro_codigo = cliente_.pro_codigo;
    v.sec_codigo = cliente_.sec_codigo;
    v.cltComision = cliente_.comision;
    v.plan = plan_;
    v.vouchers = vouchers_;
    // The same conditions that opened the panel, without mostrarPago_: payments are read only for
    // a sale that went through it.
    if (!retenida && tipoLeido_ && tipo_.presentarDesglose) {
        QList<PagoDesglose> pagos;
        for (int r = 0; r < sgDesglose->rowCount(); ++r) {
            PagoDesglose p;
            p.fpa_codigo = celdaTabla(sgDesglose, r, kColPagoForma).trimmed();
            p.monto = ConvertirTextoANumero(celdaTabla(sgDesglose, r, kColPagoMonto));
            // Passes over the blank row at the end of the grid and rows half filled in, which
            // would otherwise be stored as payments.
            if (p.fpa_codigo.isEmpty() || p.monto <= 0) continue;
            p.mon_codigo = celdaTabla(sgDesglose, r, kColPagoMoneda).trimmed();
            p.tasa = ConvertirTextoANumero(celdaTabla(sgDesglose, r, kColPagoTasa));
            p.numeroAprobacion = celdaTabla(sgDesglose, r, kColPagoAprobacion).trimmed();
            p.porcientoCargo = ConvertirTextoANumero(celdaTabla(sgDesglose, r, kColPagoCargo));
            pagos << p;
        }
        v.pagos = FormasPagoDeDesglose(pagos, 0, false, gs_mon_codigo);
        // The rows know nothing of the till, so the user and the cash desk are stamped on the
        // finished payments.
        for (factura::FormaPago& p : v.pagos) {
            p.usr_codigo = gs_usr_codigo;
            p.caj_codigo = v.caj_codigo.trimmed();
        }
        v.recibido = ConvertirTextoANumero(editValorPagado->text());
        v.devuelto = ConvertirTextoANumero(EditDevuelta->text());
    }
    if (!retenida) {
        for (int r = 0; r < sgAnticipo->rowCount(); ++r) {
            factura::AnticipoAplicado a;
            a.tdo_codigo = celdaTabla(sgAnticipo, r, 0).trimmed().toUpper();
            a.cxc_codigo = celdaTabla(sgAnticipo, r, 1).trimmed().toLongLong();
            a.ana_monto = ConvertirTextoANumero(celdaTabla(sgAnticipo, r, 2));
            a.cxc_pendiente = ConvertirTextoANumero(celdaTabla(sgAnticipo, r, 3));
            // An advance needs its type, its number and an amount above zero; the blank row at the
            // end drops out here.
            if (!a.tdo_codigo.isEmpty() && a.cxc_codigo > 0 && a.ana_monto > 0) v.anticipos << a;
        }
    }
    pvta::ContextoGrabacion k;
    k.tdoDefault = tdoDefault_;
    k.tdoValorFiscal = tdoValorFiscal_;
    k.usrCaja = usrCaja_;
    k.almacen = almacen_;
    k.cpa_codigo = cpaCodigo_;
    k.ncfPorCompania = ncfPorCompania_;
    // Stock is controlled when both the setting and the document type ask for it.
    k.controlarExistencia = controlarExistencia_ && tipo_.afectaExistencia;
    k.costoUtilizado = gs_costo_utilizado;
    k.itbis = condiciones();
    k.descuentoGlobal = ConvertirTextoANumero(editdescuentogbl->text());
    // Every sale is recorded in the point of sale's own location, the working one.
    const pvta::ResultadoGrabacion r = pvta::GrabarVentaPvta(Conexion(), v, k);
    // Raised again whether or not the sale was saved, so another try passes through the payment
    // panel and its amounts are checked against the current total.
    mostrarPago_ = true;
    // The save works on v and may change its lines and total. They are brought back to the screen
    // before the result is looked at, so the cashier sees the new total even when the save stopped
    // because of it.
    if (r.totalCambiado) {
        lineas_ = v.lineas;
        mostrarLineas();
        mostrarTotales(v.totales);
    }
    // The message, if one is due, is not given here: this just remembers the field named and goes
    // to it. The discount stays unlocked for the next try.
    if (!r.grabada) {
        foco_ = r.foco;
        enfocar(r.foco);
        return false;
    }
    bloquearDescuento();
    // The number is known only after the save. With it in the field, another save goes to this
    // same document.
    editfac_codigo->setText(QString::number(v.fac_codigo));
    editncf_secuencia->setText(SecuenciaNCF(v.fac_ncf));
    if (r.posteada) btnGrabar->setEnabled(false);
    // A held sale leaves the screen for the next customer; one asked for printing stays until
    // it has printed.
    if (imprimir) btnGrabar->setEnabled(false);
    if (retenida) {
        btnGrabar->setEnabled(true);
        // The lines and the total go first because btnLimpiarClick() asks for the right to delete
        // while the net is above zero, and btnHoldClick() has already asked for it.
        lineas_.clear();
        mostrarTotales(pvta::SumarTotalesPvta(lineas_));
        btnLimpiarClick();
    }
    return true;
}

// ---------------------------------------------------------------- hold, recall, clearing

void TFProPuntoVenta::btnHoldClick()
{
    // Said before any approval is asked: such a sale is never held.
    if (totales_.neto > 0 && btnGrabar->isEnabled() && !vouchers_.isEmpty()) {
        ui::advertir(pvta::kRetenidaConTarjeta);
        btnHold->setFocus();
        return;
    }
    // The right is needed for both uses of the button, holding the sale in hand and listing the
    // held ones.
    if (!puedeBorrar(usrBorraItem_)) {
        ui::advertir(pvta::kSinDerechoRetener);
        btnHold->setFocus();
        return;
    }
    if (totales_.neto > 0 && btnGrabar->isEnabled()) {
        // grabar() reads this flag to know that the sale is held. It is lowered right after, so
        // the next save is an ordinary one.
        retenerSolicitado_ = true;
        grabar(false);
        retenerSolicitado_ = false;
        return;
    }
    // With no amount on screen, or with an invoice that can no longer be saved, the button lists
    // the held sales instead.
    const QList<db::Row> filas = pvta::VentasRetenidas(Conexion());
    dbg1->setRowCount(static_cast<int>(filas.size()));
    for (int r = 0; r < filas.size(); ++r) {
        const db::Row& f = filas.at(r);
        ponerCeldaTabla(dbg1, r, 0, f.date("fac_fecha").toString("dd/MM/yyyy"));
        ponerCeldaTabla(dbg1, r, 1, f.str("tdo_codigo").trimmed());
        ponerCeldaTabla(dbg1, r, 2, f.str("fac_codigo").trimmed());
        ponerCeldaTabla(dbg1, r, 3, f.str("clt_nombres"));
        ponerCeldaTabla(dbg1, r, 4, num::formatear(f.dbl("fac_neto"), report::kMascaraMonto));
        // The item exists here because ponerCeldaTabla() has just created it; item() returns null
        // for a cell never written.
        dbg1->item(r, 0)->setTextAlignment(Qt::AlignCenter);
        dbg1->item(r, 4)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    panelHold->show();
    dbg1->setFocus();
}

void TFProPuntoVenta::RecuperarRetenida(const QString& tdo_codigo, qint64 fac_codigo)
{
    panelHold->hide();
    // Loading the held sale would overwrite the one in hand, so that one has to be finished first.
    if (totales_.neto > 0) {
        ui::advertir("STOP!!! Antes de cerrar, debe completar esta transacción.");
        return;
    }
    // The type goes before the number: editfac_codigoExit() finds the sale by both and relies on
    // tipo_ having been read.
    editTdo_codigo->setText(tdo_codigo);
    editTdo_codigoExit();
    editfac_codigo->setText(QString::number(fac_codigo));
    editfac_codigoExit();
}

// Brings a stored sale to the screen by type and number. The Exit methods are run again for the
// customer, seller and desk, and the values stored with the sale are written over what they filled
// in. A blank number means a new sale and just enables the buttons.
void TFProPuntoVenta::editfac_codigoExit()
{
    const qint64 numero = editfac_codigo->text().trimmed().toLongLong();
    if (editfac_codigo->text().trimmed().isEmpty()) {
        btnGrabar->setEnabled(true);
        btnDesglose->setEnabled(tipoLeido_ && tipo_.afectaPagares);
        return;
    }
    const QString tdo = editTdo_codigo->text().trimmed().toUpper();
    const std::optional<pvta::VentaPvta> v = pvta::LeerVentaPvta(Conexion(), tdo, numero);
    if (!v) {
        ui::advertir("La factura '" + tdo + "-" + QString::number(numero) +
                     "' no se encuentra. Asegúrese de que ha digitado correctamente el tipo de "
                     "documento y número e inténtelo nuevamente.");
        editfac_codigo->setFocus();
        return;
    }
    bool grabable = true;
    // A posted invoice is closed to a cashier, while other users may look at it without saving. A
    // rejected one may be looked at by both, also without saving.
    if (v->estado == "A") {
        if (gb_usr_cajero) {
            ui::advertir("STOP!!! Usted no tiene acceso a consultar esta factura");
            editfac_codigo->clear();
            editfac_codigo->setFocus();
            return;
        }
        ui::advertir("Esta factura está actualizada.!");
        grabable = false;
    } else if (v->estado == "R") {
        ui::advertir("Esta factura está Rechazada.!");
        grabable = false;
    }
    // The NCF type stored with the sale was chosen with it.
    ncfElegido_ = v->ncf_codigo.trimmed();
    editclt_codigo->setText(v->clt_codigo);
    editclt_codigoExit();
    // Written after the exit, which fills in the registered name; the invoice keeps the name it
    // was made out to.
    editcliente->setText(v->cliente);
    editven_codigo->setText(v->ven_codigo);
    editven_codigoExit();
    editcaj_codigo->setText(v->caj_codigo);
    editcaj_codigoExit();
    editncf_codigo->setText(v->ncf_codigo);
    // With a sequence in this field elegirTipoNcf() no longer touches the NCF type, so a later
    // change of customer does not alter it.
    editncf_secuencia->setText(SecuenciaNCF(v->fac_ncf));
    editfac_fecha->setText(v->fecha.toString("dd/MM/yyyy"));
    lineas_ = v->lineas;
    // The walk-in buyer's number, the plan and the advances stored with the invoice; an invoice
    // without a plan leaves the sale without one.
    if (!v->cedula.isEmpty()) {
        editrnc->setText(v->cedula);
        // editclt_codigoExit() rebuilt cliente_ above, so the buyer's number has to be put back
        // after it, for the next save to store it again.
        cliente_.cedula = v->cedula;
    }
    plan_ = v->plan;
    if (!v->anticipos.isEmpty()) {
        // The stored advances go in as they were, without the balance check, since those balances
        // may already reflect this sale.
        llenandoGrid_ = true;
        const int filas = static_cast<int>(v->anticipos.size());
        sgAnticipo->setRowCount(filas + 1);
        double total = 0;
        for (int r = 0; r < filas; ++r) {
            const factura::AnticipoAplicado& a = v->anticipos.at(r);
            ponerCeldaTabla(sgAnticipo, r, 0, a.tdo_codigo.trimmed());
            ponerCeldaTabla(sgAnticipo, r, 1, QString::number(a.cxc_codigo));
            ponerCeldaTabla(sgAnticipo, r, 2, num::formatear(a.ana_monto, report::kMascaraMonto));
            ponerCeldaTabla(sgAnticipo, r, 3, QString::number(a.cxc_pendiente));
            total += a.ana_monto;
        }
        // A row kept from an earlier filling would still have its text, so the extra one is
        // blanked.
        for (int c = 0; c < sgAnticipo->columnCount(); ++c) ponerCeldaTabla(sgAnticipo, filas, c, {});
        llenandoGrid_ = false;
        lblTotalAnticipo->setText(num::formatear(total, report::kMascaraMonto));
    }
    btnGrabar->setEnabled(grabable);
    btnDesglose->setEnabled(grabable && tipoLeido_ && tipo_.afectaPagares);
    // A sale that may still be saved is worked out again by the line rule, so what is shown is
    // what its save will store; a posted or rejected one shows what it stored.
    if (grabable) {
        // The calculation depends on the customer and the NCF type through condiciones(), so it
        // comes after both have been set above.
        for (LineaPvta& l : lineas_) pvta::CalcularLineaPvta(l, condiciones());
        mostrarLineas();
        mostrarTotales(pvta::SumarTotalesPvta(lineas_));
    } else {
        mostrarLineas();
        mostrarTotales(v->totales);
    }
    editart_codigo->setFocus();
}

// A blank date passes. One that does not exist in the calendar, such as 31/02/2024, or that has
// another layout returns the cashier to the field.
void TFProPuntoVenta::editfac_fechaExit()
{
    const QString t = editfac_fecha->text().trimmed();
    if (!t.isEmpty() && !QDate::fromString(t, "dd/MM/yyyy").isValid()) {
        editfac_fecha->setFocus();
        ui::mostrarError("Fecha no válida.!");
    }
}

// What the cashier types or looks up in the NCF type's field is the sale's choice, and stays.
void TFProPuntoVenta::seguirTipoNcfElegido()
{
    // textChanged also fires when code writes the field, which is how a looked-up type is caught;
    // textEdited would miss it. The price is that the window's own writes arrive here too, and
    // tipoNcfPropio_ keeps those out.
    connect(editncf_codigo, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!tipoNcfPropio_) ncfElegido_ = t.trimmed();
    });
}

// Returns the window to a new sale: drops the working state, empties the fields, hides the panels
// and ends by applying the sale defaults again. The right to delete is asked for when there is an
// amount on screen, except just after a print.
void TFProPuntoVenta::btnLimpiarClick()
{
    if (!facturaImpresa_ && totales_.neto > 0 && !puedeBorrar(usrBorraItem_)) {
        ui::advertir(pvta::kSinDerechoLimpiar);
        btnLimpiar->setFocus();
        return;
    }
    lineas_.clear();
    filaEditada_ = -1;
    ncfElegido_.clear();
    // Every sale starts without a plan and with the price approval to be asked again.
    plan_.reset();
    // A plan window still open holds the old count, so accepting it now has no effect on the new
    // sale.
    ++venta_;
    aprobacionPrecio_ = {};
    // Takes in the line edits of the whole window, header included, so the date and the defaults
    // have to be written after it. It also empties the NCF sequence, which lets elegirTipoNcf()
    // choose a type again.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    sgDesglose->setRowCount(0);
    sgAnticipo->setRowCount(0);
    vouchers_.clear();
    cbReimprimir->setChecked(false);
    lblTotalAnticipo->setText("0.00");
    // Serves for one clearing: the next sale asks for the right again.
    facturaImpresa_ = false;
    // The reprint panel closes too: a print with it open asks for no authorisation.
    for (QFrame* p : {panelfpa, pnlanticipo, panelHold, panelprecio, panelDescto, PanelReImpresion})
        p->hide();
    btndescto->show();
    cbTarjeta->setChecked(false);
    btnGrabar->setEnabled(true);
    btnBorrar->setEnabled(false);
    editart_codigo->setEnabled(true);
    mostrarPago_ = true;
    imprimirSolicitado_ = false;
    reciboPendiente_ = false;
    // Forgotten so that the next customer counts as a new one, even with the same code.
    clienteAnterior_.clear();
    mostrarLineas();
    mostrarTotales(pvta::SumarTotalesPvta(lineas_));
    bloquearPrecio();
    bloquearDescuento();
    // Each new sale is dated by the server, so a till open past midnight dates it right.
    try {
        // When the server does not answer, the error is shown and gs_fecha_sistema keeps its last
        // value, which then dates the sale.
        gs_fecha_sistema = ObtenerFechaServidor();
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
    }
    editfac_fecha->setText(gs_fecha_sistema);
    // Comes last because it fills fields emptied above and its customer and desk checks should see
    // the new sale, not remains of the old one.
    ParametrosDefecto();
}
