// The receipt form's documents grid, line by line, and its save.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "receivables/consultascxc.h"
#include "receivables/grabarrecibo.h"
#include "receivables/transaccionescxc.h"
#include "receivables/screens/uprotransacciones.h"

namespace {

// Shared by the checks on discount, charge discount and applied amount, so one text covers a value
// above the balance, above the charge or above both together.
const QString kValorMayorPendiente = QStringLiteral("Este valor es mayor el balance pendiente.");

// Stops the move with the message; the cursor goes to the given cell.
bool rechazarCelda(ui::StringGrid* g, int col, int row, const QString& mensaje)
{
    // setCurrentCell takes the row first, while cells() and setCells() take the column first. The
    // cell is selected before the throw because nothing after the throw runs. Callers rely on this
    // function not returning: celdaTipo dereferences its optional right after the call that
    // handles a missing type.
    g->setCurrentCell(row, col);
    throw Rechazo(mensaje);
}

}  // namespace

// Runs the check that belongs to the column being left. A refused value leaves as a Rechazo
// exception; false comes back only when the user declines to request authorization for a discount,
// and every other outcome is true.
bool TFProTransacciones::celdaExit(int col, int row)
{
    switch (col) {
    case cTipo: return celdaTipo(row);
    case cNumero: return celdaNumero(row);
    case cPag: return celdaPag(row);
    case cMora: {
        // What is left of the receipt covers the charge first and then the capital. With 500 left,
        // a charge of 200 already in cMoraCobrada and 1,000 pending, 500 is less than 1,200, so
        // 300 goes to cAplicado. With a charge of 800 the collected charge is cut to 500 and
        // nothing remains for capital.
        const double pendiente = leer(editpendienteaplicar);
        if (pendiente > 0 && !sgDetalle->isRowEmpty(row)) {
            if (pendiente < numero(cMora, row))
                sgDetalle->setCells(cMoraCobrada, row, num::formatearMonto(pendiente));
            if (pendiente < numero(cPendiente, row) + numero(cMoraCobrada, row))
                sgDetalle->setCells(cAplicado, row,
                                    num::formatearMonto(pendiente - numero(cMoraCobrada, row)));
        }
        return true;
    }
    case cDesctoMora: return celdaDesctoMora(row);
    case cDescto: return celdaDescuento(row);
    case cAplicado: return celdaAplicado(row);
    default: return true;
    }
}

// Accepts a type that exists, affects receivables and is not "DV", provided BalanceRecibo returns
// something for the client. A blank type is accepted, so an unused line can be left without an
// error.
bool TFProTransacciones::celdaTipo(int row)
{
    const QString tdo = sgDetalle->cells(cTipo, row).trimmed().toUpper();
    if (tdo.isEmpty()) return true;
    // The upper-case code is written back because the later lookups read it from the cell with
    // trimmed() only.
    sgDetalle->setCells(cTipo, row, tdo);
    const auto tipo = LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, tdo);
    if (!tipo) rechazarCelda(sgDetalle, cTipo, row, "Documento no encontrado. Por favor verifique.");
    if (!tipo->afectaCxc)
        rechazarCelda(sgDetalle, cTipo, row, "Este documento no afecta CXC. Por favor verifique.");
    if (tipo->tipo == "DV")
        rechazarCelda(sgDetalle, cTipo, row, "Documento no válido. Por favor verifique.");
    if (BalanceRecibo(Conexion(), p_, gs_cia_codigo, gs_loc_codigo, editclt_codigo->text(), fecha(),
                      gb_cgr_relacionado, {}, aTipoFactura_, aNumeroFactura_)
            .isEmpty())
        rechazarCelda(sgDetalle, cTipo, row,
                      "Documento no definido para este cliente. Por favor verifique.");
    return true;
}

// Ties the typed number to the client and fills in the document's currency. A type must already be
// on the line, since the number alone does not identify a document; when it is missing, the cursor
// goes back to the type cell.
bool TFProTransacciones::celdaNumero(int row)
{
    const QString texto = sgDetalle->cells(cNumero, row).trimmed();
    if (texto.isEmpty()) return true;
    const QString tdo = sgDetalle->cells(cTipo, row).trimmed();
    if (tdo.isEmpty()) rechazarCelda(sgDetalle, cTipo, row, "Debe especificar un tipo.");
    // The client is part of the condition, so another client's document with the same type and
    // number is not found. Text that is not a number converts to 0 and is searched as document 0.
    db::Query q(Conexion());
    q.sql("select mon_codigo from transacciones_cxc")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and clt_codigo = :clt")
        .sql("   and tdo_codigo = :tdo and cxc_codigo = :cxc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("clt", editclt_codigo->text().trimmed())
        .bind("tdo", tdo)
        .bind("cxc", texto.toLongLong())
        .open();
    if (q.isEmpty())
        rechazarCelda(sgDetalle, cNumero, row,
                      "Transacción no definida para este cliente. Por favor verifique.");
    sgDetalle->setCells(cMoneda, row, q.str("mon_codigo").trimmed());
    // While the instalment is blank, the authorized discount is looked up for the document as a
    // whole, with an empty instalment code. The result is written even when it is zero, unlike in
    // celdaPag, which writes only positive discounts.
    if (tdo_tipo_ == "RI" && sgDetalle->cells(cPag, row).trimmed().isEmpty()) {
        const DescuentoAutorizado d =
            LeerDescuentoAutorizado(Conexion(), gs_cia_codigo, gs_loc_codigo,
                                    editclt_codigo->text(), tdo, texto.toLongLong(), QString());
        sgDetalle->setCells(cDescto, row, num::formatearMonto(d.capital, "###,##0.00"));
    }
    return true;
}

// Tells whether another line already pays this number and instalment. A repeated line counts only
// when its discount plus applied amount is above zero: one with 0.00 in both is ignored, one with
// a discount of 25.00 and nothing applied is a duplicate.
bool TFProTransacciones::aplicadoPorOtras(int row) const
{
    const QString numero_ = sgDetalle->cells(cNumero, row).trimmed();
    const QString pag = sgDetalle->cells(cPag, row).trimmed();
    for (int r : filasConDatos())
        if (r != row && sgDetalle->cells(cNumero, r).trimmed() == numero_ &&
            sgDetalle->cells(cPag, r).trimmed() == pag &&
            numero(cDescto, r) + numero(cAplicado, r) > 0)
            return true;
    return false;
}

// Validates the instalment and then fills the rest of the line from it. The order matters: the
// pending balance comes first, then the discounts, then the proposed amount and last the charge.
// Cells that already hold a positive applied amount or charge keep it, so leaving the cell again
// does not undo what was typed there.
bool TFProTransacciones::celdaPag(int row)
{
    const QString pag = sgDetalle->cells(cPag, row).trimmed();
    if (pag.isEmpty()) return true;
    const QString numeroTexto = sgDetalle->cells(cNumero, row).trimmed();
    if (numeroTexto.isEmpty()) rechazarCelda(sgDetalle, cPag, row, "Debe especificar un numero.");
    const QString tdo = sgDetalle->cells(cTipo, row).trimmed();
    const qint64 cxc = numeroTexto.toLongLong();
    db::Query q(Conexion());
    q.sql("select cxc.*, tdo.tdo_afecta_pagares from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.tdo_codigo = :tdo")
        .sql("   and cxc.cxc_codigo = :cxc and cxc.pag_codigo = :pag")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("cxc", cxc)
        .bind("pag", pag)
        .open();
    if (q.isEmpty())
        rechazarCelda(sgDetalle, cPag, row,
                      "Cuota o pagaré no definida para este documento. Por favor verifique.");
    if (!q.flag("tdo_afecta_pagares"))
        rechazarCelda(sgDetalle, cPag, row,
                      "Este tipo de documento no afecta pagaré. Por favor verifique.");
    const double balance = q.dbl("cxc_balance");
    // A balance under kSaldoSaldado counts as paid. The same threshold decides below whether an
    // older instalment still blocks this one.
    if (balance < kSaldoSaldado)
        rechazarCelda(sgDetalle, cPag, row, "Este pagaré no tiene balance pendiente.");
    const double moraPendiente = q.dbl("cxc_mora_pendiente");
    // When the charge is based on the last payment, the stored pending charge is offered first. A
    // positive figure placed here also keeps the calculation at the end of the method from
    // running, because that one needs the cell at zero or less.
    if (p_.mora.baseUltimoPago && numero(cMora, row) <= 0)
        sgDetalle->setCells(cMora, row, num::formatearMonto(moraPendiente));
    // Rewritten from the database on each pass, since the discount, charge and applied checks take
    // the balance from this cell and not from the table.
    sgDetalle->setCells(cPendiente, row, num::formatearMonto(balance));
    const QDate vence = q.date("cxc_fecha_vence");
    sgDetalle->setCells(cVence, row, vence.toString("dd/MM/yyyy"));
    if (tdo_tipo_ == "RI") {
        if (aplicadoPorOtras(row))
            rechazarCelda(sgDetalle, cPag, row, "Esta cuota ya existe en este documento!!!");
        const DescuentoAutorizado d = LeerDescuentoAutorizado(
            Conexion(), gs_cia_codigo, gs_loc_codigo, editclt_codigo->text(), tdo, cxc, pag);
        // Authorized discounts replace what the line holds, but only when positive. The prompt
        // payment discount comes last and only fills a gap: with 50.00 authorized it is not
        // calculated at all.
        if (d.capital > 0) sgDetalle->setCells(cDescto, row, num::formatearMonto(d.capital, "###,##0.00"));
        if (d.cargo > 0) sgDetalle->setCells(cDesctoMora, row, num::formatearMonto(d.cargo, "###,##0.00"));
        if (numero(cDescto, row) <= 0) {
            const double pronto = DescuentoProntoPago(p_, balance, vence, fecha());
            if (pronto > 0) sgDetalle->setCells(cDescto, row, num::formatearMonto(pronto, "##,##0.00"));
        }
        // Instalments are paid oldest first; the initial-payment parts may go ahead.
        if (pag != "CIN" && pag != "INP") {
            // What the receipt itself pays on older instalments counts before they are judged. If
            // the previous one owes 300 and another line applies 300 to it, nothing is left and
            // this one may go ahead; if that line applies 200, the remaining 100 is compared with
            // kSaldoSaldado.
            const QList<AplicadoCuota> otras = aplicadoEnLineas(row);
            for (const CuotaAbierta& k :
                 CuotasAbiertasAnteriores(Conexion(), gs_cia_codigo, gs_loc_codigo, tdo, cxc, pag)) {
                double resta = k.balance;
                for (const AplicadoCuota& a : otras)
                    if (a.pag == k.pag_codigo && a.cxc == cxc) resta -= a.monto;
                if (resta > kSaldoSaldado)
                    rechazarCelda(sgDetalle, cPag, row, "Antes debe afectar el pagare anterior.");
            }
        }
    }
    // With nothing applied yet, the line is offered all that is left of the receipt, divided by
    // the rate: 5,800 left at a rate of 58 proposes 100.00. The collected charge starts at zero
    // and the balance shows the full debt until celdaAplicado recalculates it.
    if (numero(cAplicado, row) <= 0) {
        sgDetalle->setCells(cMoraCobrada, row, "0.00");
        sgDetalle->setCells(cAplicado, row,
                            num::formatearMonto(leer(editpendienteaplicar) / tasa(), "#,###,##0.00"));
        sgDetalle->setCells(cBalance, row, num::formatearMonto(balance, "#,###,##0.00"));
    }
    // Calculated only when the cell holds no charge, so one typed by the user or stored with the
    // instalment is respected.
    if (numero(cMora, row) <= 0) {
        // The grid's rule: the stored pending charge is always added, and the charge runs from
        // the document's last payment only while the instalment still carries one.
        const QDate ultimo =
            ObtenerFechaUltimoPago(Conexion(), editclt_codigo->text(), tdo, gs_loc_codigo, cxc);
        sgDetalle->setCells(cMora, row,
                            num::formatearMonto(CargoMoraRecibo(p_, balance, vence, ultimo, moraPendiente,
                                                  gb_cgr_relacionado, fecha(),
                                                  reglas_cargo::kReciboDocumentos)));
    }
    return true;
}

// Checks the capital discount and adjusts the amounts that depend on it. Zero or blank skips the
// whole block, leaving the line's other cells as they were.
bool TFProTransacciones::celdaDescuento(int row)
{
    double descuento = numero(cDescto, row);
    if (descuento > 0) {
        const DescuentoAutorizado d = LeerDescuentoAutorizado(
            Conexion(), gs_cia_codigo, gs_loc_codigo, editclt_codigo->text(),
            sgDetalle->cells(cTipo, row).trimmed(), sgDetalle->cells(cNumero, row).toLongLong(),
            sgDetalle->cells(cPag, row).trimmed());
        // An authorized amount wins over the typed one, whether higher or lower, so the checks
        // below run on the authorized figure.
        if (d.capital > 0) {
            descuento = d.capital;
            sgDetalle->setCells(cDescto, row, num::formatearMonto(descuento));
        }
        // Set back to "N" before the checks, so that an "S" from an earlier, larger discount does
        // not survive once the amount is lowered.
        sgDetalle->setCells(cAutorizar, row, "N");
        // More discount than the instalment owes would over-apply it when posted.
        if (numero(cPendiente, row) > 0 &&
            num::redondearMonto(descuento) > num::redondearMonto(numero(cPendiente, row)) + 1e-9)
            rechazarCelda(sgDetalle, cDescto, row, kValorMayorPendiente);
        // The authorized capital goes in with the limit so that the function can take it into
        // account. Declining the request clears the discount and returns false; agreeing only
        // marks the line with "S", and nothing is sent from here.
        if (DescuentoExcedeLimite(descuento, numero(cPendiente, row), p_.limiteDescuentoCobro,
                                  d.capital)) {
            if (!ui::preguntar("Descuento no autorizado. Desea enviar una solicitud de autorización?")) {
                sgDetalle->setCells(cDescto, row, "0.00");
                return false;
            }
            sgDetalle->setCells(cAutorizar, row, "S");
        }
        sgDetalle->setCells(cBalance, row,
                            num::formatearMonto(numero(cPendiente, row) - descuento, "###,###,##0.00"));
        if (numero(cAplicado, row) <= 0)
            sgDetalle->setCells(cAplicado, row, num::formatearMonto(leer(editpendienteaplicar) / tasa()));
        // An applied amount above the debt is cut to what remains after the discount: with 1,000
        // pending, a discount of 50 and 3,000 proposed, the line ends with 950.
        if (numero(cPendiente, row) > 0 && numero(cAplicado, row) > numero(cPendiente, row))
            sgDetalle->setCells(cAplicado, row,
                                num::formatearMonto(numero(cPendiente, row) - descuento, "###,###0.00"));
    }
    return true;
}

// Works out the charge to collect. Unlike celdaDescuento it goes on when the discount is blank or
// zero, because cMoraCobrada has to be written in that case too: a charge of 200 gives 200 with no
// discount and 150 with a discount of 50.
bool TFProTransacciones::celdaDesctoMora(int row)
{
    if (sgDetalle->isRowEmpty(row)) return true;
    double descuento = numero(cDesctoMora, row);
    const DescuentoAutorizado d = LeerDescuentoAutorizado(
        Conexion(), gs_cia_codigo, gs_loc_codigo, editclt_codigo->text(),
        sgDetalle->cells(cTipo, row).trimmed(), sgDetalle->cells(cNumero, row).toLongLong(),
        sgDetalle->cells(cPag, row).trimmed());
    if (d.cargo > 0) {
        descuento = d.cargo;
        sgDetalle->setCells(cDesctoMora, row, num::formatearMonto(descuento));
    }
    // A discount above the charge would collect a negative charge.
    if (num::redondearMonto(descuento) > num::redondearMonto(numero(cMora, row)) + 1e-9)
        rechazarCelda(sgDetalle, cDesctoMora, row, kValorMayorPendiente);
    // The limit is tested only against a positive charge. The mark in cAutorizar is shared with
    // celdaDescuento, so an "S" set there stays when this discount is within its limit.
    if (numero(cMora, row) > 0 &&
        DescuentoExcedeLimite(descuento, numero(cMora, row), p_.limiteDescuentoCargo, d.cargo)) {
        if (!ui::preguntar("Descuento no autorizado. Desea enviar una solicitud de autorización?")) {
            sgDetalle->setCells(cDesctoMora, row, "0.00");
            sgDetalle->setCells(cAutorizar, row, "N");
            return false;
        }
        sgDetalle->setCells(cAutorizar, row, "S");
    }
    sgDetalle->setCells(cMoraCobrada, row, num::formatearMonto(numero(cMora, row) - descuento));
    return true;
}

// Checks the applied amount against the debt, refreshes the balance and brings the receipt totals
// up to date. The totals are redone even when the cell is zero, since an amount may just have been
// removed.
bool TFProTransacciones::celdaAplicado(int row)
{
    if (numero(cAplicado, row) > 0) {
        // Both sides are rounded before they are compared, and the 1e-9 absorbs what binary
        // fractions leave over, so equal amounts are not refused. The limit holds only for credit
        // documents; the two figures are shown to the user before the refusal.
        const double debido = num::redondearMonto(numero(cPendiente, row) + numero(cMoraCobrada, row));
        const double pagado = num::redondearMonto(numero(cAplicado, row) + numero(cDescto, row));
        if (credito() && pagado > debido + 1e-9) {
            ui::informar(QString::number(debido, 'f', 2) + "-" + QString::number(pagado, 'f', 2));
            rechazarCelda(sgDetalle, cAplicado, row, kValorMayorPendiente);
        }
        sgDetalle->setCells(cAplicado, row, num::formatearMonto(numero(cAplicado, row), "#,###,##0.00"));
        // A credit lowers the balance by applied plus discount, a debit raises it by the applied
        // amount. With 1,000 pending, 600 applied and a discount of 50, the credit leaves 350 and
        // the debit 1,600.
        sgDetalle->setCells(cBalance, row,
                            num::formatearMonto(credito() ? numero(cPendiente, row) - pagado
                                            : numero(cPendiente, row) + numero(cAplicado, row)));
    }
    // Has to run before the lines below, which read the net and applied fields it writes.
    recalcularAplicado();
    // With a payment amount given, what is left is that amount minus the net: 5,000 with 4,200
    // applied leaves 800. With 5,300 applied the result is negative, so the field is set to 0
    // before the throw and never keeps a negative figure.
    if (leer(editmonto) > 0) {
        const double pendiente = leer(editmonto) - leer(editNetoAplicar);
        ponerMonto(editpendienteaplicar, pendiente);
        if (pendiente < 0) {
            ponerMonto(editpendienteaplicar, 0);
            throw Rechazo("STOP!!! La total aplicado es mayor que el monto a pagar!!!");
        }
    } else {
        // Both figures are in the receipt's currency: no rate between them (with a rate below 1
        // the product could never come back to the net and the receipt could not be saved).
        const double pendiente = leer(editNetoAplicar) - leer(editaplicado);
        // Anything under 1, negatives included, is shown as 0: a difference of 0.60 disappears,
        // while 1.00 stays.
        ponerMonto(editpendienteaplicar, pendiente < 1 ? 0 : pendiente);
    }
    return true;
}

void TFProTransacciones::recalcularAplicado()
{
    // The total adds applied amounts and collected charges but not discounts, which bring in no
    // money. The net is then overwritten with it: 1,000 applied plus a charge of 150 puts 1,150.00
    // in both fields.
    ponerMonto(editaplicado, totalColumna(cAplicado) + totalColumna(cMoraCobrada));
    ponerMonto(editNetoAplicar, leer(editaplicado), "#,###,##0.00");
}

// ---- Save ----

void TFProTransacciones::btnGrabarClick()
{
    // Saving goes through fixed stages: collect the form into a ReciboAGrabar, verify it, show the
    // payment breakdown if the type asks for it, confirm any authorization and only then write.
    // Each stage can end the save before anything is stored.
    const auto tipo = LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, edittdo_codigo->text());
    if (edittdo_codigo->text().trimmed().isEmpty() || !tipo) {
        edittdo_codigo->setFocus();
        throw Rechazo("Debe especificar un tipo de documento.");
    }
    // Filled in before the fields are collected, so the verification and the stored document both
    // see the due date.
    if (tipo->tipo == "FT" && editcxc_fecha_vence->isBlank())
        editcxc_fecha_vence->setDate(fecha());
    ReciboAGrabar r;
    r.tipo = *tipo;
    r.numero = editcxc_codigo->text().trimmed().toLongLong();
    r.fecha = fecha();
    r.fechaVence = editcxc_fecha_vence->date();
    r.referencia = editcxc_referencia->text().trimmed();
    r.clt = editclt_codigo->text().trimmed();
    r.cltNombre = editclt_nombre->text().trimmed();
    r.cob = editcob_codigo->text().trimmed();
    r.ven = editven_codigo->text().trimmed();
    r.caj = editcaj_codigo->text().trimmed();
    r.turno = ls_turno_;
    r.concepto = mmoconcepto->toPlainText().trimmed();
    r.mon = editmon_codigo->text().trimmed();
    r.tasa = num::leer(editmon_tasa->text());
    r.neto = leer(editNetoAplicar);
    r.aplicado = leer(editaplicado);
    r.pendienteAplicar = leer(editpendienteaplicar);
    r.relacionado = gb_cgr_relacionado;
    if (cbFactura->isChecked()) {
        r.tdoFactura = aTipoFactura_;
        r.cxcFactura = aNumeroFactura_;
    }
    // Only receipts carry lines; for other types the list stays empty whatever the grid holds.
    if (tipo->esRecibo()) r.lineas = lineas();
    r.formasPago = formasPago();
    r.tdoCola = tdoCola_;
    r.cxcCola = cxcCola_;

    const auto rechazo = VerificarRecibo(r);
    using C = CampoRecibo;
    // Errors in these header fields are reported before the breakdown opens, so the user does not
    // enter payments for a receipt that would be refused anyway. Other refusals, such as currency
    // or lines, wait until the panel is already showing.
    const bool antesDelDesglose =
        rechazo && (rechazo->campo == C::Tipo || rechazo->campo == C::Fecha ||
                    rechazo->campo == C::Cliente || rechazo->campo == C::Cobrador ||
                    rechazo->campo == C::Vendedor || rechazo->campo == C::Caja);
    // The first pass opens the panel and returns without saving. On the next pass the panel is no
    // longer hidden, so the same method goes on to the refusal check and the write.
    if (!antesDelDesglose && tipo->presentarDesglose && pnlformas_pago->isHidden()) {
        // The save goes on from the panel's "Aceptar".
        abrirDesglose();
        return;
    }
    if (rechazo) {
        QWidget* foco = nullptr;
        switch (rechazo->campo) {
        case C::Tipo: foco = edittdo_codigo; break;
        case C::Fecha: foco = editcxc_fecha; break;
        case C::Cliente: foco = editclt_codigo; break;
        case C::Cobrador: foco = editcob_codigo; break;
        case C::Vendedor: foco = editven_codigo; break;
        case C::Caja: foco = editcaj_codigo; break;
        case C::Moneda: foco = editmon_codigo; break;
        case C::Numero: foco = editcxc_codigo; break;
        case C::Lineas: foco = sgDetalle; break;
        case C::FechaVence: foco = editcxc_fecha_vence; break;
        case C::Concepto: foco = mmoconcepto; break;
        }
        // Focus moves first because the throw ends the method. A field without a case leaves the
        // pointer null and only the message is shown.
        if (foco) foco->setFocus();
        throw Rechazo(rechazo->mensaje);
    }
    if (PideAutorizacion(r) &&
        !ui::preguntar("Este documento requiere enviar una solicitud de autorización. Desea continuar?"))
        return;
    // On false the method returns with the form, the panel and the tdoCola_ and cxcCola_ values
    // untouched, so the save can be tried again. Those two are cleared only after success, which
    // keeps them out of the next document.
    if (!GrabarRecibo(Conexion(), p_, r)) return;
    tdoCola_.clear();
    cxcCola_ = 0;
    editcxc_codigo->setText(QString::number(r.numero));
    // Once stored, the document keeps its client: the field is locked so that a later change
    // cannot detach the lines from it.
    editclt_codigo->setEnabled(false);
    pnlformas_pago->hide();
    // The next receipt after one paid through the breakdown starts on the same type.
    if (tipo->presentarDesglose) tdoDesglose_ = tipo->tdo_codigo;
    if (tipo->diarioPropio) mostrarContable(r.contables);
    ui::informar("Proceso terminado satisfactoriamente.");
    // Emitted last, when the form already shows the stored number and the panel is closed.
    Q_EMIT documentoGrabado(r.numero);
}
