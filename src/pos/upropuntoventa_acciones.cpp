// The point of sale's save, payment panel, held sales, clearing and keys.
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

#include "core/datamodulo.h"
#include "core/formadocumento.h"
#include "fiscal/ncf.h"
#include "core/globals.h"
#include "core/parametros.h"
#include "core/textos.h"
#include "invoicing/anticipos.h"
#include "invoicing/desglosepagos.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "pos/upropuntoventa.h"

using pvta::LineaPvta;

namespace {

// The queries and storage calls below take their connection from here, so the payment panel, the
// advances and the save work on the data module's main connection.
db::Connection& conexion()
{
    return fdatamodulo->principal();
}

// Amounts live in the grids and fields as text in this mask, with group separators, so they are
// read back through ConvertirTextoANumero and not with a plain number conversion.
const QString kMonto = QStringLiteral("###,###,##0.00");

// Rows added with setRowCount have no items until something is written in them; a missing item
// reads as empty text, so callers treat a new row and a blanked one alike.
QString celda(const QTableWidget* t, int fila, int col)
{
    const QTableWidgetItem* i = t->item(fila, col);
    return i ? i->text() : QString();
}

// Reuses the existing item, which keeps its alignment, or creates one that the table then owns.
// Either way the table reports a changed cell, which is why code filling a grid raises
// llenandoGrid_ first.
void ponerCelda(QTableWidget* t, int fila, int col, const QString& texto)
{
    if (QTableWidgetItem* i = t->item(fila, col))
        i->setText(texto);
    else
        t->setItem(fila, col, new QTableWidgetItem(texto));
}

// Tolerates padding and lower case, so " s " counts as yes; empty text counts as no.
bool si(const QString& s)
{
    return s.trimmed().toUpper() == "S";
}

// Whether the user, or a supervisor in their place, may delete lines (the right behind holding,
// clearing and unticking the card box).
bool puedeBorrar(const QString& usrBorraItem)
{
    if (usrBorraItem == "S") return true;
    // pedirSupervisor() hands back a callable that may be unset. Without one, the empty row stands
    // for a supervisor who did not authorise, and the answer is no.
    const db::Row s =
        TFormaDocumento::pedirSupervisor() ? TFormaDocumento::pedirSupervisor()() : db::Row();
    return !s.isEmpty() && si(s.str("usr_borra_item"));
}

// Column numbers of sgDesglose, in grid order. sgDesgloseEnter depends on that order: Enter steps
// right while the column is below kPagoTasa and judges the row from there on, so a column moved or
// inserted here changes the keyboard path too.
enum { kPagoForma, kPagoDescripcion, kPagoMonto, kPagoMoneda, kPagoTasa, kPagoAprobacion, kPagoCargo };

}  // namespace

// ---------------------------------------------------------------- payment panel

void TFProPuntoVenta::prepararPagos()
{
    // An invoice in hand shows the payments stored with it, one row each.
    const QString numero = editfac_codigo->text().trimmed();
    // Without an invoice number the database is not asked, and the panel is filled with the single
    // default payment further down. A numbered invoice with no stored payments ends there as well.
    const QList<factura::FormaPago> guardados =
        numero.isEmpty() ? QList<factura::FormaPago>{}
                         : pvta::PagosVentaPvta(conexion(), editTdo_codigo->text(),
                                                numero.toLongLong());
    if (!guardados.isEmpty()) {
        // While this is up, pagoCeldaCambiada returns at once. Otherwise each stored value written
        // here would be validated again and could be replaced, a stored exchange rate by the
        // current lookup for instance.
        llenandoGrid_ = true;
        const int filas = static_cast<int>(guardados.size());
        // One row more than the payments, blank, so another payment can be typed. It is blanked
        // explicitly because the grid may still hold text from an earlier filling.
        sgDesglose->setRowCount(filas + 1);
        for (int c = 0; c < sgDesglose->columnCount(); ++c) ponerCelda(sgDesglose, filas, c, {});
        for (int r = 0; r < filas; ++r) {
            const factura::FormaPago& p = guardados.at(r);
            db::Query f(conexion(), "select fpa_descripcion from formas_pago "
                                    "where cia_codigo = :cia and fpa_codigo = :f");
            f.bind("cia", gs_cia_codigo).bind("f", p.fpa_codigo.trimmed()).open();
            ponerCelda(sgDesglose, r, kPagoForma, p.fpa_codigo.trimmed());
            // A form no longer found in formas_pago still shows its code and amount, with an empty
            // description, so the stored payment is not lost from the breakdown.
            ponerCelda(sgDesglose, r, kPagoDescripcion,
                       f.isEmpty() ? QString() : f.str("fpa_descripcion"));
            ponerCelda(sgDesglose, r, kPagoMonto, num::formatear(p.fpa_monto, kMonto));
            ponerCelda(sgDesglose, r, kPagoMoneda, p.mon_codigo.trimmed());
            ponerCelda(sgDesglose, r, kPagoTasa, num::formatear(p.mon_tasa, "###,##0.00"));
            ponerCelda(sgDesglose, r, kPagoAprobacion, p.fpa_numero_aprobacion.trimmed());
            ponerCelda(sgDesglose, r, kPagoCargo, QString::number(p.fpa_porciento_cargo));
        }
        llenandoGrid_ = false;
        EditMontoFactura->setText(num::formatear(totales_.neto, kMonto));
        editValorPagado->setText(num::formatear(totales_.neto, kMonto));
        EditDevuelta->clear();
        // What the breakdown still lacks: with a net of 1,000.00 and stored payments of 600.00 and
        // 150.00 it shows 250.00. It must come after the rows are written, since montoDesglosado
        // reads the cells.
        editpendiente->setText(num::formatear(totales_.neto - montoDesglosado(), kMonto));
        return;
    }
    llenandoGrid_ = true;
    // The first row will carry the default payment and the second stays blank for another one.
    sgDesglose->setRowCount(2);
    for (int c = 0; c < sgDesglose->columnCount(); ++c) {
        ponerCelda(sgDesglose, 0, c, {});
        ponerCelda(sgDesglose, 1, c, {});
    }
    db::Query f(conexion(), "select fpa_descripcion, fpa_porciento_cargo from formas_pago "
                            "where cia_codigo = :cia and fpa_codigo = :f");
    f.bind("cia", gs_cia_codigo).bind("f", fpaDefecto_).open();
    ponerCelda(sgDesglose, 0, kPagoForma, fpaDefecto_);
    ponerCelda(sgDesglose, 0, kPagoDescripcion, f.isEmpty() ? QString() : f.str("fpa_descripcion"));
    // The default form is proposed for the whole net in the local currency at rate 1.00, so a sale
    // paid in one go already balances and can be accepted without touching the grid.
    ponerCelda(sgDesglose, 0, kPagoMonto, num::formatear(totales_.neto, kMonto));
    ponerCelda(sgDesglose, 0, kPagoMoneda, gs_mon_codigo);
    ponerCelda(sgDesglose, 0, kPagoTasa, "1.00");
    // The surcharge percentage travels in the grid, from where grabar picks it up; it stays blank
    // when the default form is not found.
    ponerCelda(sgDesglose, 0, kPagoCargo,
               f.isEmpty() ? QString() : QString::number(f.dbl("fpa_porciento_cargo")));
    llenandoGrid_ = false;
    EditMontoFactura->setText(num::formatear(totales_.neto, kMonto));
    editValorPagado->setText(num::formatear(totales_.neto, kMonto));
    EditDevuelta->clear();
    editpendiente->setText(num::formatear(totales_.neto - montoDesglosado(), kMonto));
}

// Adds the payments in local currency by reading the grid, so it reflects what is on screen at
// that moment. A payment of 10.00 at rate 58.50 plus one of 415.00 at 1.00 gives 585.00 + 415.00 =
// 1,000.00. Rounding is done once, on the sum.
double TFProPuntoVenta::montoDesglosado() const
{
    double suma = 0;
    for (int r = 0; r < sgDesglose->rowCount(); ++r) {
        const double m = ConvertirTextoANumero(celda(sgDesglose, r, kPagoMonto));
        // Skips the blank spare row, and negative amounts too, so a payment cannot reduce the
        // breakdown.
        if (m <= 0) continue;
        const double tasa = ConvertirTextoANumero(celda(sgDesglose, r, kPagoTasa));
        // A blank or zero rate counts as 1, that is, as local currency; multiplying by it would
        // make the payment vanish from the sum.
        suma += m * (tasa > 0 ? tasa : 1);
    }
    return num::redondearMonto(suma);
}

// Validates the cell just edited and fills in the cells that follow from it: the form brings its
// description and surcharge, the currency brings its rate. A refused code is blanked, then the
// pending amount is recalculated.
void TFProPuntoVenta::pagoCeldaCambiada(int fila, int col)
{
    // The writes below change cells themselves and would call back into this method; the flag
    // stops that, and also silences it while other methods fill the grid.
    if (llenandoGrid_) return;
    llenandoGrid_ = true;
    const QString texto = celda(sgDesglose, fila, col).trimmed();
    if (col == kPagoForma && !texto.isEmpty()) {
        ponerCelda(sgDesglose, fila, kPagoForma, texto.toUpper());
        db::Query f(conexion(), "select fpa_descripcion, fpa_porciento_cargo from formas_pago "
                                "where cia_codigo = :cia and fpa_codigo = :f");
        f.bind("cia", gs_cia_codigo).bind("f", texto.toUpper()).open();
        if (f.isEmpty()) {
            ponerCelda(sgDesglose, fila, kPagoForma, {});
            ui::advertir("Forma de Pago no encontrada. Por favor verifique.");
        } else if (f.dbl("fpa_porciento_cargo") > 0 && !cbTarjeta->isChecked() &&
                   totales_.descuento > 0) {
            // A surcharged form on a discounted sale only when it was rung up as a card sale.
            ponerCelda(sgDesglose, fila, kPagoForma, {});
            ui::advertir("<<<FORMA DE PAGO NO VALIDA PARA ESTA FACTURA>>>");
        } else {
            ponerCelda(sgDesglose, fila, kPagoDescripcion, f.str("fpa_descripcion"));
            ponerCelda(sgDesglose, fila, kPagoCargo, QString::number(f.dbl("fpa_porciento_cargo")));
            // Only a row without a currency gets the local one, so changing the form of a payment
            // already entered in another currency keeps that currency and its rate.
            if (celda(sgDesglose, fila, kPagoMoneda).trimmed().isEmpty()) {
                ponerCelda(sgDesglose, fila, kPagoMoneda, gs_mon_codigo);
                ponerCelda(sgDesglose, fila, kPagoTasa, "1.00");
            }
        }
    } else if (col == kPagoMoneda && !texto.isEmpty()) {
        ponerCelda(sgDesglose, fila, kPagoMoneda, texto.toUpper());
        db::Query m(conexion(), "select mon_codigo from monedas where mon_codigo = :m");
        m.bind("m", texto.toUpper()).open();
        if (m.isEmpty()) {
            ponerCelda(sgDesglose, fila, kPagoMoneda, {});
            ui::advertir("Moneda no encontrada.");
        } else if (texto.toUpper() == gs_mon_codigo.trimmed().toUpper()) {
            ponerCelda(sgDesglose, fila, kPagoTasa, "1.00");
        } else {
            // The rate is looked up for the invoice's date as shown on screen, not for today, so a
            // recalled sale converts at the rate of its own day.
            const double tasa =
                ObtenerTasaConversion(texto.toUpper(), gs_mon_codigo, editfac_fecha->text());
            ponerCelda(sgDesglose, fila, kPagoTasa, num::formatear(tasa, "###,##0.00"));
        }
    } else if ((col == kPagoMonto || col == kPagoTasa) && !texto.isEmpty()) {
        // Rewrites what was typed in the common mask, so "1500" becomes "1,500.00". Text left
        // blank is not turned into a zero.
        ponerCelda(sgDesglose, fila, col, num::formatear(ConvertirTextoANumero(texto), kMonto));
    }
    // A filled last row gets a new one below it.
    if (fila == sgDesglose->rowCount() - 1 && !celda(sgDesglose, fila, kPagoForma).isEmpty())
        sgDesglose->setRowCount(fila + 2);
    llenandoGrid_ = false;
    // Runs after accepted and refused edits alike, because either may have changed the sum. The
    // figure turns negative when the breakdown exceeds the net.
    editpendiente->setText(num::formatear(totales_.neto - montoDesglosado(), kMonto));
}

void TFProPuntoVenta::editValorPagadoExit()
{
    // The old change is wiped before validating, so a refused amount does not leave the change of
    // an earlier one on screen.
    EditDevuelta->clear();
    const double recibido = ConvertirTextoANumero(editValorPagado->text());
    const double factura = ConvertirTextoANumero(EditMontoFactura->text());
    const QString error = ValidarMontoRecibido(recibido, factura, false);
    if (!error.isEmpty()) {
        ui::advertir(error);
        editValorPagado->setFocus();
        return;
    }
    editValorPagado->setText(num::formatear(recibido, kMonto));
    if (recibido > 0) EditDevuelta->setText(num::formatear(MontoDevuelta(recibido, factura), kMonto));
    btnAceptar->setFocus();
}

// Confirms the panel: checks the breakdown and the money received, then resumes the save or print
// that grabar interrupted to show it. The first failed check stops it with the cursor on the field
// to correct.
void TFProPuntoVenta::btnAceptarClick()
{
    // The grid must be complete and match the invoice, and enough must have been received.
    for (int r = 0; r < sgDesglose->rowCount(); ++r) {
        // A row with an amount but no form would count in montoDesglosado yet be dropped by
        // grabar, so the breakdown would seem to balance while the stored payments fell short.
        if (ConvertirTextoANumero(celda(sgDesglose, r, kPagoMonto)) > 0 &&
            celda(sgDesglose, r, kPagoForma).trimmed().isEmpty()) {
            ui::advertir(kDesgloseNoCuadra);
            sgDesglose->setCurrentCell(r, kPagoMonto);
            sgDesglose->setFocus();
            return;
        }
    }
    if (!DesgloseCuadra(montoDesglosado(), totales_.neto)) {
        ui::advertir(kDesgloseNoCuadra);
        sgDesglose->setFocus();
        return;
    }
    const double recibido = ConvertirTextoANumero(editValorPagado->text());
    // Compares against totales_.neto, not the text of EditMontoFactura, so the decision rests on
    // the sale's own total.
    const QString error = ValidarMontoRecibido(recibido, totales_.neto, false);
    if (!error.isEmpty()) {
        ui::advertir(error);
        editValorPagado->setFocus();
        return;
    }
    panelfpa->hide();
    // Must be lowered before the call below: grabar opens this panel again and returns without
    // saving while mostrarPago_ is up. grabar raises it again once the save has been tried.
    mostrarPago_ = false;
    // imprimirSolicitado_ was set by grabar when it opened the panel and remembers whether the
    // user had asked to print or only to save.
    if (imprimirSolicitado_)
        btnImprimirClick();
    else
        btnGrabarClick();
}

// Leaves the panel without saving. The typed payments are dropped, and mostrarPago_ goes up again
// so the next save asks for them anew through prepararPagos.
void TFProPuntoVenta::BitBtn2Click()
{
    mostrarPago_ = true;
    reciboPendiente_ = false;
    panelfpa->hide();
    sgDesglose->setRowCount(0);
    // The vouchers charged stay stored, unbound: the reprint panel annuls them.
    vouchers_.clear();
    editart_codigo->setFocus();
}

// Enter in the payment grid: moves one cell to the right until the rate column, and from there
// checks the row and goes down to the form of the next one.
void TFProPuntoVenta::sgDesgloseEnter()
{
    const int fila = sgDesglose->currentRow();
    const int col = sgDesglose->currentColumn();
    // The table gives -1 when no cell is current.
    if (fila < 0) return;
    if (col < kPagoTasa) {
        sgDesglose->setCurrentCell(fila, col + 1);
        return;
    }
    PagoDesglose p;
    p.fpa_codigo = celda(sgDesglose, fila, kPagoForma).trimmed();
    p.monto = ConvertirTextoANumero(celda(sgDesglose, fila, kPagoMonto));
    p.mon_codigo = celda(sgDesglose, fila, kPagoMoneda).trimmed();
    const QString error = ValidarPagoDesglose(p);
    if (!error.isEmpty()) {
        // The cursor goes to the cell the message is about. The cell is chosen by comparing the
        // message text, so a new message from ValidarPagoDesglose would land on the currency
        // column unless it is added here.
        sgDesglose->setCurrentCell(fila, error == kFaltaFormaPago  ? kPagoForma
                                         : error == kFaltaMontoPago ? kPagoMonto
                                                                    : kPagoMoneda);
        ui::advertir(error);
        return;
    }
    // Pressing Enter on the last row adds one, so the move below has a row to land on.
    if (fila + 1 >= sgDesglose->rowCount()) sgDesglose->setRowCount(fila + 2);
    sgDesglose->setCurrentCell(fila + 1, kPagoForma);
}

// ---------------------------------------------------------------- advances

void TFProPuntoVenta::sgAnticipoEnter()
{
    // In this grid column 0 is the document type, 1 its number, 2 the amount applied and 3 the
    // balance figure. Enter walks columns 0 to 2 and then judges the row.
    const int fila = sgAnticipo->currentRow();
    const int col = sgAnticipo->currentColumn();
    if (fila < 0) return;
    if (col < 2) {
        sgAnticipo->setCurrentCell(fila, col + 1);
        return;
    }
    // Puts the cursor on the offending column and shows the reason; the checks below go left to
    // right and stop at the first failure.
    const auto rehusar = [this, fila](int columna, const QString& texto) {
        sgAnticipo->setCurrentCell(fila, columna);
        ui::advertir(texto);
    };
    const QString tipo = celda(sgAnticipo, fila, 0).trimmed();
    if (tipo.isEmpty()) return rehusar(0, kFaltaTipoAnticipo);
    if (celda(sgAnticipo, fila, 1).trimmed().isEmpty()) return rehusar(1, kFaltaNumeroAnticipo);
    if (num::compararMontos(ConvertirTextoANumero(celda(sgAnticipo, fila, 2)), 0) <= 0)
        return rehusar(2, kFaltaMontoAnticipo);
    // The next row's number: a new row starts from the type of the one above.
    if (fila + 1 >= sgAnticipo->rowCount()) sgAnticipo->setRowCount(fila + 2);
    if (celda(sgAnticipo, fila + 1, 0).trimmed().isEmpty()) {
        // The type copied down was already accepted in the row above, so the flag spares a second
        // validation by anticipoCeldaCambiada.
        llenandoGrid_ = true;
        ponerCelda(sgAnticipo, fila + 1, 0, tipo);
        llenandoGrid_ = false;
    }
    // The cursor skips the type, already filled in, and lands on the number.
    sgAnticipo->setCurrentCell(fila + 1, 1);
}

// Proposes the customer's open credits as advances for the sale, in order of type and number,
// until the net is covered.
void TFProPuntoVenta::getAnticipoCliente()
{
    // A finished proposal has at least two rows, one credit and the blank one, so this keeps
    // amounts the user has since edited. When no credit was found only the blank row exists, and
    // the search runs again on the next call.
    if (sgAnticipo->rowCount() > 1) return;  // proposed already
    llenandoGrid_ = true;
    sgAnticipo->setRowCount(0);
    double restante = totales_.neto;
    double total = 0;
    db::Query q(conexion());
    // Takes active documents of type class 'FT' with credit nature and a balance above zero, of
    // this customer in the working company and location.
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
        // Each credit gives its balance or what is still to cover, whichever is less. With a net
        // of 1,000.00 and balances of 700.00, 500.00 and 200.00, the first gives 700.00, the
        // second 300.00, and the third is not reached.
        const double aplicado = num::redondearMonto(std::min(r.dbl("cxc_balance"), restante));
        // Rounded at each step so that a binary remainder of a tiny fraction of a cent does not
        // keep the loop going and add a row for 0.00.
        restante = num::redondearMonto(restante - aplicado);
        const int f = sgAnticipo->rowCount();
        sgAnticipo->setRowCount(f + 1);
        ponerCelda(sgAnticipo, f, 0, r.str("tdo_codigo").trimmed());
        ponerCelda(sgAnticipo, f, 1, r.str("cxc_codigo").trimmed());
        ponerCelda(sgAnticipo, f, 2, num::formatear(aplicado, "#,0.00"));
        ponerCelda(sgAnticipo, f, 3, num::formatear(r.dbl("cxc_balance") - aplicado, "#,0.00"));
        total += aplicado;
    }
    // A blank row at the end for an advance typed by hand.
    sgAnticipo->setRowCount(sgAnticipo->rowCount() + 1);
    llenandoGrid_ = false;
    lblTotalAnticipo->setText(num::formatear(total, "#,0.00"));
    if (total > 0) pnlanticipo->show();
}

// Checks an advance cell by cell: the type must be acceptable, the number brings its balance and
// proposes it as the amount, and a typed amount is checked against column 3.
void TFProPuntoVenta::anticipoCeldaCambiada(int fila, int col)
{
    if (llenandoGrid_) return;
    llenandoGrid_ = true;
    const QString tipo = celda(sgAnticipo, fila, 0).trimmed().toUpper();
    const QString texto = celda(sgAnticipo, fila, col).trimmed();
    int volver = col;  // the cell a refusal goes back to
    try {
        if (col == 0 && !texto.isEmpty()) {
            ponerCelda(sgAnticipo, fila, 0, texto.toUpper());
            // Only money the customer paid: a debt of his never lowers the till.
            VerificarTipoAnticipo(conexion(), texto);
        } else if (col == 1 && !texto.isEmpty()) {
            // The number alone does not identify a document, so without a type the cursor is sent
            // to column 0 instead of back to the number.
            if (tipo.isEmpty()) {
                volver = 0;
                throw Rechazo(kFaltaTipoParaNumero);
            }
            // The balance is asked for this customer and the working location, so the number is
            // looked up as that customer's document.
            const double balance = BalanceAnticipo(conexion(), gs_loc_codigo, tipo,
                                                   texto.toLongLong(), editclt_codigo->text().trimmed());
            ponerCelda(sgAnticipo, fila, 2, num::formatear(balance, kMonto));
            ponerCelda(sgAnticipo, fila, 3, QString::number(balance));
        } else if (col == 2 && !texto.isEmpty()) {
            const double m = ConvertirTextoANumero(texto);
            const QString error =
                ValidarMontoAnticipo(m, ConvertirTextoANumero(celda(sgAnticipo, fila, 3)));
            if (!error.isEmpty()) throw Rechazo(error);
            ponerCelda(sgAnticipo, fila, 2, num::formatear(m, kMonto));
        }
    } catch (const db::Error& e) {
        // Only the edited cell is blanked; the flag is still up, so blanking it does not start
        // another validation.
        ponerCelda(sgAnticipo, fila, col, {});
        sgAnticipo->setCurrentCell(fila, volver);
        if (!e.text().isEmpty()) ui::advertir(e.text());
    }
    // The total is added up again from all rows instead of being adjusted, so an amount that was
    // replaced or blanked stops counting.
    double total = 0;
    for (int r = 0; r < sgAnticipo->rowCount(); ++r)
        total += ConvertirTextoANumero(celda(sgAnticipo, r, 2));
    lblTotalAnticipo->setText(num::formatear(total, kMonto));
    if (fila == sgAnticipo->rowCount() - 1 && !celda(sgAnticipo, fila, 1).isEmpty())
        sgAnticipo->setRowCount(fila + 2);
    llenandoGrid_ = false;
}

// ---------------------------------------------------------------- save

void TFProPuntoVenta::btnGrabarClick()
{
    grabar(false);
}

// Saves the sale on screen and returns true only when it was stored. With a payment breakdown it
// takes two passes: the first opens the panel and returns false, then btnAceptarClick lowers
// mostrarPago_ and calls back through the save or print button, and the second pass gathers fields
// and grids and stores them. A false result therefore may mean a pending question and not a
// refusal.
bool TFProPuntoVenta::grabar(bool imprimir)
{
    foco_.clear();
    // Set by btnHoldClick just for its call. A held sale skips the panel and is stored without
    // payments or advances, which belong to the moment it is completed.
    const bool retenida = retenerSolicitado_;
    if (!retenida && tipoLeido_ && tipo_.presentarDesglose && mostrarPago_) {
        imprimirSolicitado_ = imprimir;
        prepararPagos();
        panelfpa->show();
        sgDesglose->setCurrentCell(0, kPagoForma);
        editValorPagado->setFocus();
        editValorPagado->selectAll();
        return false;
    }
    pvta::VentaPvta v;
    v.tdo_codigo = editTdo_codigo->text();
    // An empty field converts to 0, which is how a sale not yet numbered is passed on; the number
    // is read back from v after the save.
    v.fac_codigo = editfac_codigo->text().trimmed().toLongLong();
    v.fecha = QDate::fromString(editfac_fecha->text().trimmed(), "dd/MM/yyyy");
    v.clt_codigo = editclt_codigo->text();
    v.cliente = editcliente->text();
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
    // The same conditions as for the panel, except mostrarPago_: by now the panel has been
    // accepted and its grid holds the payments.
    if (!retenida && tipoLeido_ && tipo_.presentarDesglose) {
        QList<PagoDesglose> pagos;
        for (int r = 0; r < sgDesglose->rowCount(); ++r) {
            PagoDesglose p;
            p.fpa_codigo = celda(sgDesglose, r, kPagoForma).trimmed();
            p.monto = ConvertirTextoANumero(celda(sgDesglose, r, kPagoMonto));
            // Leaves out the blank spare row and rows without an amount.
            if (p.fpa_codigo.isEmpty() || p.monto <= 0) continue;
            p.mon_codigo = celda(sgDesglose, r, kPagoMoneda).trimmed();
            p.tasa = ConvertirTextoANumero(celda(sgDesglose, r, kPagoTasa));
            p.numeroAprobacion = celda(sgDesglose, r, kPagoAprobacion).trimmed();
            p.porcientoCargo = ConvertirTextoANumero(celda(sgDesglose, r, kPagoCargo));
            pagos << p;
        }
        v.pagos = FormasPagoDeDesglose(pagos, 0, false, gs_mon_codigo);
        // The conversion from the breakdown does not receive the user or the cashier, so both are
        // stamped on each payment here.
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
            a.tdo_codigo = celda(sgAnticipo, r, 0).trimmed().toUpper();
            a.cxc_codigo = celda(sgAnticipo, r, 1).trimmed().toLongLong();
            a.ana_monto = ConvertirTextoANumero(celda(sgAnticipo, r, 2));
            a.cxc_pendiente = ConvertirTextoANumero(celda(sgAnticipo, r, 3));
            // An advance needs its type, number and amount to count; this drops the blank last row
            // and rows left half filled.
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
    // Stock is controlled only when both the setting and the document type say so; a type that
    // does not move stock is not held back by it.
    k.controlarExistencia = controlarExistencia_ && tipo_.afectaExistencia;
    k.costoUtilizado = gs_costo_utilizado;
    k.itbis = condiciones();
    k.descuentoGlobal = ConvertirTextoANumero(editdescuentogbl->text());
    // Every sale is recorded in the point of sale's own location, the working one.
    const pvta::ResultadoGrabacion r = pvta::GrabarVentaPvta(conexion(), v, k);
    // Raised again whether or not the save succeeded, so after a refusal the corrected sale passes
    // through the payment panel once more, with its amounts recalculated.
    mostrarPago_ = true;
    if (!r.grabada) {
        // foco_ keeps the field named by the refusal, besides moving the cursor there; it was
        // emptied at the start so that an earlier refusal does not linger.
        foco_ = r.foco;
        enfocar(r.foco);
        return false;
    }
    // GrabarVentaPvta receives v and the number and fiscal sequence are taken from it afterwards.
    // Showing them makes a second save of this screen refer to the same invoice.
    editfac_codigo->setText(QString::number(v.fac_codigo));
    editncf_secuencia->setText(SecuenciaNCF(v.fac_ncf));
    if (r.posteada) btnGrabar->setEnabled(false);
    // A held sale leaves the screen for the next customer; one asked for printing stays until
    // it has printed.
    if (imprimir) btnGrabar->setEnabled(false);
    if (retenida) {
        btnGrabar->setEnabled(true);
        // The lines are emptied and zero totals shown before clearing, because btnLimpiarClick
        // asks for the deletion right while totales_.neto is above zero, and the user already
        // passed that check to hold the sale.
        lineas_.clear();
        mostrarTotales(pvta::SumarTotalesPvta(lineas_));
        btnLimpiarClick();
    }
    return true;
}

// ---------------------------------------------------------------- hold, recall, clearing

void TFProPuntoVenta::btnHoldClick()
{
    // One button serves two purposes: with a sale in progress that can be saved it holds it,
    // otherwise it lists the held ones. The right is asked for both.
    if (!puedeBorrar(usrBorraItem_)) {
        ui::advertir("STOP!!! Usted no Puede poner facturas en HOLD");
        btnHold->setFocus();
        return;
    }
    if (totales_.neto > 0 && btnGrabar->isEnabled()) {
        // Raised only around this call, so the next ordinary save is not stored as held.
        retenerSolicitado_ = true;
        grabar(false);
        retenerSolicitado_ = false;
        return;
    }
    const QList<db::Row> filas = pvta::VentasRetenidas(conexion());
    dbg1->setRowCount(static_cast<int>(filas.size()));
    for (int r = 0; r < filas.size(); ++r) {
        const db::Row& f = filas.at(r);
        ponerCelda(dbg1, r, 0, f.date("fac_fecha").toString("dd/MM/yyyy"));
        ponerCelda(dbg1, r, 1, f.str("tdo_codigo").trimmed());
        ponerCelda(dbg1, r, 2, f.str("fac_codigo").trimmed());
        ponerCelda(dbg1, r, 3, f.str("clt_nombres"));
        ponerCelda(dbg1, r, 4, num::formatear(f.dbl("fac_neto"), kMonto));
        // The items exist for certain, since ponerCelda has just written these cells.
        dbg1->item(r, 0)->setTextAlignment(Qt::AlignCenter);
        dbg1->item(r, 4)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    panelHold->show();
    dbg1->setFocus();
}

void TFProPuntoVenta::RecuperarRetenida(const QString& tdo_codigo, qint64 fac_codigo)
{
    panelHold->hide();
    // Recalling would overwrite the lines and customer on screen, so a sale in progress has to be
    // finished or held first.
    if (totales_.neto > 0) {
        ui::advertir("STOP!!! Antes de cerrar, debe completar esta transacción.");
        return;
    }
    editTdo_codigo->setText(tdo_codigo);
    // The type goes first because editfac_codigoExit looks the invoice up by the type in its
    // field. The exit methods are called directly because setting the text does not move the
    // focus.
    editTdo_codigoExit();
    editfac_codigo->setText(QString::number(fac_codigo));
    editfac_codigoExit();
}

// Loads the typed invoice onto the screen and decides whether it may be saved again. An empty
// number means a new sale.
void TFProPuntoVenta::editfac_codigoExit()
{
    const qint64 numero = editfac_codigo->text().trimmed().toLongLong();
    if (editfac_codigo->text().trimmed().isEmpty()) {
        btnGrabar->setEnabled(true);
        btnDesglose->setEnabled(tipoLeido_ && tipo_.afectaPagares);
        return;
    }
    const QString tdo = editTdo_codigo->text().trimmed().toUpper();
    const std::optional<pvta::VentaPvta> v = pvta::LeerVentaPvta(conexion(), tdo, numero);
    if (!v) {
        ui::advertir("La factura '" + tdo + "-" + QString::number(numero) +
                     "' no se encuentra. Asegúrese de que ha digitado correctamente el tipo de "
                     "documento y número e inténtelo nuevamente.");
        editfac_codigo->setFocus();
        return;
    }
    bool grabable = true;
    if (v->estado == "A") {
        // Posted invoices are closed to cashiers; other users see them with saving disabled. A
        // rejected one can be seen by both but not saved.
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
    editclt_codigo->setText(v->clt_codigo);
    editclt_codigoExit();
    // Written after editclt_codigoExit so that the name stored with the invoice is the one that
    // stays, whatever the customer lookup puts in the field.
    editcliente->setText(v->cliente);
    editven_codigo->setText(v->ven_codigo);
    editven_codigoExit();
    editcaj_codigo->setText(v->caj_codigo);
    editcaj_codigoExit();
    editncf_codigo->setText(v->ncf_codigo);
    editncf_secuencia->setText(SecuenciaNCF(v->fac_ncf));
    editfac_fecha->setText(v->fecha.toString("dd/MM/yyyy"));
    lineas_ = v->lineas;
    // The walk-in buyer's number, the plan and the advances stored with the invoice; an invoice
    // without a plan leaves the sale without one.
    if (!v->cedula.isEmpty()) {
        editrnc->setText(v->cedula);
        cliente_.cedula = v->cedula;
    }
    plan_ = v->plan;
    if (!v->anticipos.isEmpty()) {
        // Without the flag, writing the number would make anticipoCeldaCambiada look up the
        // current balance and put it over the amount that was actually applied.
        llenandoGrid_ = true;
        const int filas = static_cast<int>(v->anticipos.size());
        sgAnticipo->setRowCount(filas + 1);
        double total = 0;
        for (int r = 0; r < filas; ++r) {
            const factura::AnticipoAplicado& a = v->anticipos.at(r);
            ponerCelda(sgAnticipo, r, 0, a.tdo_codigo.trimmed());
            ponerCelda(sgAnticipo, r, 1, QString::number(a.cxc_codigo));
            ponerCelda(sgAnticipo, r, 2, num::formatear(a.ana_monto, kMonto));
            ponerCelda(sgAnticipo, r, 3, QString::number(a.cxc_pendiente));
            total += a.ana_monto;
        }
        for (int c = 0; c < sgAnticipo->columnCount(); ++c) ponerCelda(sgAnticipo, filas, c, {});
        llenandoGrid_ = false;
        lblTotalAnticipo->setText(num::formatear(total, kMonto));
    }
    btnGrabar->setEnabled(grabable);
    btnDesglose->setEnabled(grabable && tipoLeido_ && tipo_.afectaPagares);
    mostrarLineas();
    // Shows the totals stored with the invoice and does not add up its lines again, so an old
    // invoice keeps the figures it was issued with.
    mostrarTotales(v->totales);
    editart_codigo->setFocus();
}

void TFProPuntoVenta::editfac_fechaExit()
{
    const QString t = editfac_fecha->text().trimmed();
    // An empty date is let through here. Otherwise it must match the format and exist in the
    // calendar, so a 31st of February is refused.
    if (!t.isEmpty() && !QDate::fromString(t, "dd/MM/yyyy").isValid()) {
        editfac_fecha->setFocus();
        ui::mostrarError("Fecha no válida.!");
    }
}

void TFProPuntoVenta::btnLimpiarClick()
{
    // Discarding a sale counts as deleting its lines, so it needs the same right. A printed
    // invoice or a sale with no amount clears without asking.
    if (!facturaImpresa_ && totales_.neto > 0 && !puedeBorrar(usrBorraItem_)) {
        ui::advertir("STOP!!! Usted no Puede Limpiar esta pantalla");
        btnLimpiar->setFocus();
        return;
    }
    lineas_.clear();
    // -1 means that no line is being edited.
    filaEditada_ = -1;
    // Every sale starts without a plan and with the price approval to be asked again.
    plan_.reset();
    ++venta_;
    aprobacionPrecio_ = {};
    // Reaches the text fields at any depth of the window, including type, customer, seller,
    // cashier and date. What the next sale needs must therefore be set after this point.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    sgDesglose->setRowCount(0);
    sgAnticipo->setRowCount(0);
    // Forgets the vouchers so they are not bound to the next customer's invoice.
    vouchers_.clear();
    cbReimprimir->setChecked(false);
    lblTotalAnticipo->setText("0.00");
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
    clienteAnterior_.clear();
    mostrarLineas();
    mostrarTotales(pvta::SumarTotalesPvta(lineas_));
    bloquearPrecio();
    // Each new sale is dated by the server, so a till open past midnight dates it right.
    try {
        // If the server cannot be asked, the assignment does not happen, and the sale is dated
        // with the last date known after the user has been told.
        gs_fecha_sistema = ObtenerFechaServidor();
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
    }
    editfac_fecha->setText(gs_fecha_sistema);
    // Runs last because the fields it fills were blanked above.
    ParametrosDefecto();
}

// ---------------------------------------------------------------- keys

bool TFProPuntoVenta::eventFilter(QObject* o, QEvent* e)
{
    // Arriving at an entry field ends the step back begun with F7. The event is passed on, since
    // the field still needs it.
    if (e->type() == QEvent::FocusIn &&
        (o == editart_codigo || o == editcantidad || o == editprecio || o == editdescuento)) {
        retroceder_ = false;
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const bool ctrl = k->modifiers().testFlag(Qt::ControlModifier);
    const bool enEntrada = o == editart_codigo || o == sgDetalle;
    if (k->key() == Qt::Key_F4 && enEntrada) {
        // F4 opens the print dialog instead of printing directly when the print button is hidden
        // or the program is in query mode.
        if (btnImprimir->isHidden() || gb_modo_consulta)
            dlgImprimirClick();
        else
            btnImprimirClick();
        return true;
    }
    if (k->key() == Qt::Key_F2 && o == editart_codigo && inicialesPvta_) {
        reciboInicial();
        return true;
    }
    if (k->key() == Qt::Key_F3 && o == editart_codigo && inicialesPvta_) {
        getAnticipoCliente();
        // getAnticipoCliente shows the panel only when it found a credit to apply; here the user
        // asked for it, so it opens empty too, for typing one by hand.
        pnlanticipo->show();
        return true;
    }
    if (k->key() == Qt::Key_F7) {
        // Raised before the focus moves, so it is already up while the field being left loses the
        // focus. The fields run backwards in a ring: discount, price, quantity, code, lines and
        // again discount.
        retroceder_ = true;
        if (o == editart_codigo) sgDetalle->setFocus();
        else if (o == editcantidad) editart_codigo->setFocus();
        else if (o == editprecio) editcantidad->setFocus();
        else if (o == editdescuento) editprecio->setFocus();
        else if (o == sgDetalle) editdescuento->setFocus();
        return true;
    }
    if (k->key() == Qt::Key_F8 && (enEntrada || o == edipart_codigo)) {
        // F8 works as a switch: from the panel's own field, or from the code field with the panel
        // open, it closes it; in the other cases it opens it.
        if (o == edipart_codigo || (o == editart_codigo && panelprecio->isVisible())) {
            edipart_codigo->clear();
            panelprecio->hide();
            editart_codigo->setFocus();
        } else {
            panelprecio->show();
            edipart_codigo->setFocus();
        }
        return true;
    }
    if (k->key() == Qt::Key_F9 && ctrl && enEntrada) {
        btnLimpiarClick();
        return true;
    }
    if (k->key() == Qt::Key_F12 && ctrl && enEntrada) {
        abrirGaveta();
        return true;
    }
    if (k->key() == Qt::Key_Delete && ctrl && o == sgDetalle) {
        // The current row is made the selected line first, so that the deletion applies to the
        // line under the cursor.
        seleccionarLinea(sgDetalle->currentRow());
        btnBorrarClick();
        return true;
    }
    if (k->key() == Qt::Key_Delete && ctrl && o == sgDesglose) {
        if (sgDesglose->currentRow() >= 0) sgDesglose->removeRow(sgDesglose->currentRow());
        // Removing a row reports no changed cell, so pagoCeldaCambiada does not run and the
        // pending amount has to be refreshed here.
        editpendiente->setText(num::formatear(totales_.neto - montoDesglosado(), kMonto));
        return true;
    }
    // The grid edits no cell: a typed key only counts for the price approval.
    if (o == sgDetalle && !k->text().isEmpty() && k->text().at(0).isPrint() && !ctrl) {
        sgDetalleKeyPress();
        return true;
    }
    if (k->key() == Qt::Key_Escape && o == sgAnticipo) {
        // Hiding the panel does not discard the advances: the rows stay in the grid and grabar
        // still applies them.
        pnlanticipo->hide();
        return true;
    }
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // From here on the handling is for Enter; other keys go on to their widget.
    if (!enter) return false;
    if (o == sgDesglose || o == sgAnticipo) {
        auto* grid = static_cast<QTableWidget*>(o);
        const auto cerrarFila = [this, grid] {
            if (grid == sgDesglose)
                sgDesgloseEnter();
            else
                sgAnticipoEnter();
        };
        // Enter in a cell being edited reaches the grid before the edit is stored: the row is
        // judged once the cell holds it.
        QWidget* foco = QApplication::focusWidget();
        // The focus sits on a child of the grid while a cell is being edited. The zero timer runs
        // the check after this key has been processed, and is dropped if the window is destroyed
        // before then.
        if (foco && foco != grid && grid->isAncestorOf(foco))
            QTimer::singleShot(0, this, cerrarFila);
        else
            cerrarFila();
        return true;
    }
    if (o == editart_codigo || o == editcantidad) {
        // Enter with neither code nor quantity is swallowed, so an empty entry row does not start
        // an article lookup.
        if (o == editart_codigo && editcantidad->text().trimmed().isEmpty() &&
            editart_codigo->text().trimmed().isEmpty())
            return true;
        editart_codigoExit();
        return true;
    }
    // Only a price or discount above zero enters the line this way; with a blank or zero field
    // Enter is left to the widget.
    if ((o == editprecio || o == editdescuento) && ConvertirTextoANumero(static_cast<QLineEdit*>(o)->text()) > 0) {
        // While a line is being edited its article code is put back in the field first, so the
        // entry refers to that line's article even if the code field was changed. value() gives an
        // empty line if the index is out of range.
        if (filaEditada_ >= 0) editart_codigo->setText(lineas_.value(filaEditada_).art_codigo);
        editart_codigoExit();
        return true;
    }
    if (o == editValorPagado) {
        editValorPagadoExit();
        return true;
    }
    if (o == editdescuentogbl) {
        editdescuentogblExit();
        return true;
    }
    if (o == edipart_codigo) {
        edipart_codigoExit();
        return true;
    }
    if (o == editTdo_codigo || o == editclt_codigo || o == editven_codigo || o == editcaj_codigo ||
        o == editrnc || o == editncf_codigo) {
        // In these header fields Enter acts as Tab and moves on to the next field.
        focusNextChild();
        return true;
    }
    return false;
}
