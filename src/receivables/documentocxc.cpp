/*
 * Proposes the accounting entry of a receivable document, checks and stores the document, reads it
 * back for the form and for printing, and checks the cells of its application grid.
 * VerificarDocumentoCxc comes first and writes nothing; GrabarDocumentoCxc then hooks its steps
 * into a GrabadorDocumento, which carries them through one transaction. The proposal has two
 * halves: DatosContables reads the database and reduces the lines to sums, and a computation
 * without database access turns those sums into debits and credits. Company and location come from
 * globals, so results depend on the working context as well as on the arguments.
 */
#include "receivables/documentocxc.h"

#include <QHash>
#include <algorithm>

#include "core/cambio.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "fiscal/ncf.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "receivables/formaspagorecibo.h"
#include "receivables/posteocxc.h"

namespace {

// Gives an empty text, not an error, when the company's chart has no such account, so the entry
// line still shows with its code.
QString descripcionCuenta(db::Connection& c, const QString& cat)
{
    db::Query q(c);
    q.sql("select cat_descripcion from catalogo_cuentas where cia_codigo = :cia and cat_codigo = :cat")
        .bind("cia", gs_cia_codigo)
        .bind("cat", cat.trimmed())
        .open();
    return q.isEmpty() ? QString() : q.str("cat_descripcion").trimmed();
}

// Tells the save pipeline the header table with its number column, then the detail and accounting
// tables with their item columns. The rows built further down carry no dcc_item or tdc_item, which
// leaves the numbering to the save.
const TablasDocumento kTablasDocumentoCxc{"transacciones_cxc",          "cxc_codigo",
                                          "transacciones_cxc_detalle",  "dcc_item",
                                          "transacciones_cxc_contable", "tdc_item"};

// Tells a filled grid from one with just blank rows. A single line with an account, whatever its
// amounts, is enough to keep the save from proposing an entry over what the user typed.
bool tieneCuentas(const QList<LineaContableCxc>& lineas)
{
    for (const LineaContableCxc& l : lineas)
        if (!l.cat.trimmed().isEmpty()) return true;
    return false;
}

}  // namespace

// Chooses by type, side and currency: a credit that settles rows, a credit that takes in cash, or
// a debit, with separate handling when registrado is set. It works on the sums alone, so it can be
// run without a connection.
QList<LineaContableCxc> ProponerContableDocumentoCxc(const CuentasRecibo& k,
                                                      const DatosContablesDocumentoCxc& d)
{
    QList<LineaContableCxc> r;
    const double neto = num::redondearMonto(d.neto);
    // The negated comparison also sends a net that is not a number out here, with no entry.
    if (!(neto > 0) || k.tipoDocumento.trimmed().isEmpty()) return r;
    // The values follow the field order of LineaContableCxc: cat, descripcion, cco, debito,
    // credito. The description stays blank until the overload with a connection fills it.
    auto debito = [&r](const QString& cat, double monto) { r.append({cat, {}, {}, monto, 0}); };
    auto credito = [&r](const QString& cat, double monto) { r.append({cat, {}, {}, 0, monto}); };
    // Debit above 0, credit below; nothing at 0.
    auto lado = [&](const QString& cat, double monto) {
        if (monto > 0) debito(cat, monto);
        if (monto < 0) credito(cat, -monto);
    };
    // Above 0 means the rows' booked pesos exceed their face, which is a debit. A document that
    // lowers the receivable passes the amount negated to get the credit.
    auto prima = [&](double monto) { lado(k.primaTipoCliente, monto); };
    // What balances the entry once the rows move at their booked pesos: a credit above 0.
    auto diferencia = [&](double monto) { lado(k.diferencia, -monto); };
    // For these types the sums taken from lines play no part in choosing the accounts: a credit
    // one goes to the cash entry further down.
    const bool sinAplicaciones = d.tipo == "FT" || d.tipo == "RE" || d.tipo == "OI";
    if (d.credito && !sinAplicaciones) {
        // The receivable is credited with what the lines settle, which is what posting takes
        // off the rows they name; a discount that came off a charge is neither discount nor
        // charge income.
        const double perdonado = num::redondearMonto(d.cargoPerdonado);
        // An amount of 100 with an ordinary discount of 10 settles 110. If those 10 came off the
        // charge, descuentoConCargo is 10 as well and the receivable is credited with 100.
        const double cxc = num::redondearMonto(num::redondearMonto(d.aplicado) + num::redondearMonto(d.descuento) -
                                               num::redondearMonto(d.descuentoConCargo));
        // The forgiven part leaves the discount and the charge alike, so the entry stays balanced:
        // a discount of 5 taken off a charge of 20 posts no discount and a charge of 15.
        const double desc = num::redondearMonto(num::redondearMonto(d.descuento) - perdonado);
        const double cargo = num::redondearMonto(num::redondearMonto(d.cargo) - perdonado);
        // DatosContables leaves registrado empty when a line names a credit document, so the
        // second test matters to a caller that fills the data by itself.
        if (d.registrado && !d.aplicaACredito) {
            const double pesosNeto = cambio::Pesos(neto, d.tasa);
            const double pesosDesc = desc > 0 ? cambio::Pesos(desc, d.tasa) : 0;
            const double pesosCargo = cargo > 0 ? cambio::Pesos(cargo, d.tasa) : 0;
            // Net 100 at rate 60, settling a row booked at 5800 pesos: the type is debited 6000,
            // the customer credited 100, the premium credited 5700 and the difference credited
            // 200, so both sides total 6000.
            debito(k.tipoDocumento, pesosNeto);
            if (desc > 0) debito(k.descuento, pesosDesc);
            // Face and premium together credit exactly the booked pesos, so the rows leave the
            // books at the value they came in with, whatever today's rate is.
            if (cxc > 0) {
                credito(k.cxcCliente(), cxc);
                prima(-num::redondearMonto(*d.registrado - cxc));
            }
            if (cargo > 0) credito(k.cargoMora, pesosCargo);
            // Computed from the pesos already rounded, so it takes up the cents lost in the
            // separate conversions as well as the change in rate. This is what keeps the foreign
            // entry balanced.
            diferencia(num::redondearMonto(pesosNeto + pesosDesc - (*d.registrado + pesosCargo)));
            return r;
        }
        // This entry has no balancing line: it squares when the net equals the amounts plus the
        // charges, less the discounts taken off charges. Amount 100, charge 5 and discount 10 give
        // a net of 105, and 105 + 10 equals 110 + 5.
        debito(k.tipoDocumento, neto);
        if (desc > 0) debito(k.descuento, desc);
        // One line on a credit document is enough to send the whole settled amount to cash; the
        // amounts are not split by line.
        if (cxc > 0) credito(d.aplicaACredito ? k.efectivo : k.cxcCliente(), cxc);
        if (cargo > 0) credito(k.cargoMora, cargo);
    } else if (d.credito) {
        // Nothing is settled here, so the net goes in whole and the customer's account is not
        // touched.
        debito(k.efectivo, neto);
        credito(k.tipoDocumento, neto);
    } else if (d.registrado) {
        // The rows go up by their lines' face, each in its document's currency, at what their
        // documents were booked at.
        const double pesosNeto = cambio::Pesos(neto, d.tasa);
        const double cara = num::redondearMonto(d.aplicado);
        // A note of 100 at rate 60 on a row booked at 5800 debits the customer 100 and the premium
        // 5700, and credits the type 6000. The difference is then -200, which lands as a debit and
        // squares the entry at 6000.
        debito(k.cxcCliente(), cara);
        prima(num::redondearMonto(*d.registrado - cara));
        credito(k.tipoDocumento, pesosNeto);
        diferencia(num::redondearMonto(*d.registrado - pesosNeto));
    } else {
        debito(k.cxcCliente(), neto);
        credito(k.tipoDocumento, neto);
    }
    return r;
}

// Goes over the lines once, rounding each amount before adding it so that the sums agree with the
// rounded values the save stores. The parts are gathered on the way because whether registrado is
// needed is not known until the last line has been seen.
DatosContablesDocumentoCxc DatosContables(db::Connection& c, const TipoDocumentoCxc& tipo,
                                          double neto, const QList<AplicacionDocumentoCxc>& lineas,
                                          const QString& mon, double tasa)
{
    DatosContablesDocumentoCxc d;
    d.tipo = tipo.tipo;
    d.credito = tipo.credito;
    d.neto = neto;
    QHash<QString, bool> credito;  // by referenced type
    QList<ParteDocumentoCxc> partes;
    for (const AplicacionDocumentoCxc& l : lineas) {
        const double a = num::redondearMonto(l.aplicado);
        const double desc = num::redondearMonto(l.descuento);
        // What posting takes off the row (a credit) or adds to it (a debit).
        partes << ParteDocumentoCxc{l.tdo, l.cxc, l.pag,
                                    tipo.credito ? SaldadoLineaCxc(tipo, a, l.cargo, desc) : -a};
        d.aplicado += a;
        d.descuento += desc;
        d.cargo += num::redondearMonto(l.cargo);
        if (tipo.credito) {
            // The gap between amount plus discount and what the line really settles: 0 for an
            // ordinary discount, and the discount itself when it came off the charge.
            d.descuentoConCargo += num::redondearMonto(a + desc - SaldadoLineaCxc(tipo, a, l.cargo, desc));
            d.cargoPerdonado += CargoPerdonadoLineaCxc(tipo, l.cargo, desc);
        }
        const QString tdo = l.tdo.trimmed().toUpper();
        // Each type code is read once however many lines name it. A code that is not found is kept
        // as not being a credit, so it does not divert the entry to cash.
        if (!credito.contains(tdo)) {
            const auto t = LeerTipoDocumentoCxc(c, gs_cia_codigo, tdo);
            credito.insert(tdo, t && t->credito);
        }
        if (credito.value(tdo)) d.aplicaACredito = true;
    }
    const QString m = mon.trimmed();
    // A line on a document of another currency is typed in that currency and leaves at the rate
    // the document was booked at, as every line of a foreign note does.
    const bool otras = std::any_of(partes.cbegin(), partes.cend(), [&](const ParteDocumentoCxc& p) {
        return OtraMonedaDocumentoCxc(c, m, p.tdo, p.cxc, p.pag).has_value();
    });
    // A blank currency counts as the company's. When a line names a credit document registrado
    // stays empty, and the proposal then takes the amounts as they stand.
    if (((!m.isEmpty() && m != gs_mon_codigo.trimmed()) || otras) && !d.aplicaACredito) {
        // A rate of 0 or less becomes 1, so the pesos equal the amounts instead of vanishing or
        // changing sign.
        d.tasa = tasa > 0 ? tasa : 1;
        // A debit note's parts are below 0: what they raise the rows by, above 0.
        const double pesos = PesosRegistradosCxc(c, m, d.tasa, partes);
        d.registrado = tipo.credito ? pesos : -pesos;
    }
    return d;
}

// Filters the lines, reads the accounts for this customer and type, computes the entry and adds
// the descriptions last, since the computation knows account codes alone.
QList<LineaContableCxc> ProponerContableDocumentoCxc(db::Connection& c,
                                                      const TipoDocumentoCxc& tipo,
                                                      const QString& clt, double neto,
                                                      const QList<AplicacionDocumentoCxc>& lineas,
                                                      const QString& mon, double tasa)
{
    if (!tipo.diarioPropio) return {};
    // The save writes the lines with an amount applied; the entry is made of the same.
    QList<AplicacionDocumentoCxc> aplicadas;
    for (const AplicacionDocumentoCxc& l : lineas)
        if (l.aplicado > 0) aplicadas.append(l);
    const CuentasRecibo k = LeerCuentasRecibo(c, gs_cia_codigo, clt, tipo.tdo_codigo);
    QList<LineaContableCxc> r =
        ProponerContableDocumentoCxc(k, DatosContables(c, tipo, neto, aplicadas, mon, tasa));
    // A line whose account is blank in the parameters is kept as it is, so that the gap shows in
    // the grid and the save can refuse it.
    for (LineaContableCxc& l : r)
        if (!l.cat.isEmpty()) l.descripcion = descripcionCuenta(c, l.cat);
    return r;
}

// With no account on any line both totals are 0, which counts as balanced: the result is an empty
// list and no exception.
QList<CamposFila> FilasContablesCxc(const QList<LineaContableCxc>& lineas, const QDate& fecha)
{
    QList<CamposFila> filas;
    double debito = 0;
    double credito = 0;
    for (const LineaContableCxc& l : lineas) {
        // Skipped before the totals, so an amount without an account unbalances the entry: a debit
        // of 100 with an account against a credit of 100 without one compares 100 with 0 and is
        // refused.
        if (l.cat.trimmed().isEmpty()) continue;
        // Rounded before adding, so the comparison is made on the same figures that go into the
        // rows.
        debito += num::redondearMonto(l.debito);
        credito += num::redondearMonto(l.credito);
        filas.append({{"tdc_fecha", fecha},
                      {"cat_codigo", l.cat.trimmed()},
                      {"cco_codigo", l.cco.trimmed()},
                      {"tdc_debito", num::redondearMonto(l.debito)},
                      {"tdc_credito", num::redondearMonto(l.credito)},
                      {"tdc_estado", "P"}});
    }
    if (!num::montosIguales(debito, credito)) throw Rechazo(kContableDescuadrado);
    return filas;
}

// The left join keeps a stored line whose account is no longer in the chart; it comes back with
// its code and a blank description.
QList<LineaContableCxc> LeerContableDocumentoCxc(db::Connection& c, const QString& tdo, qint64 cxc)
{
    db::Query q(c);
    q.sql("select tdc.cat_codigo, cat.cat_descripcion, tdc.cco_codigo, tdc.tdc_debito,")
        .sql("       tdc.tdc_credito")
        .sql("  from transacciones_cxc_contable tdc")
        .sql("  left join catalogo_cuentas cat")
        .sql("    on cat.cia_codigo = tdc.cia_codigo and cat.cat_codigo = tdc.cat_codigo")
        .sql(" where tdc.cia_codigo = :cia and tdc.loc_codigo = :loc and tdc.tdo_codigo = :tdo")
        .sql("   and tdc.cxc_codigo = :cxc")
        .sql(" order by tdc.tdc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc)
        .open();
    QList<LineaContableCxc> r;
    for (const db::Row& f : q.rows())
        r.append({f.str("cat_codigo").trimmed(), f.str("cat_descripcion").trimmed(),
                  f.str("cco_codigo").trimmed(), f.dbl("tdc_debito"), f.dbl("tdc_credito")});
    return r;
}

double DocumentoCxcAGrabar::aplicado() const
{
    // These types have no lines to add up, so the net itself is the answer and the comparison of
    // net and applied in VerificarDocumentoCxc passes by itself.
    if (tipo.sinAplicaciones()) return num::redondearMonto(neto);
    double a = 0;
    // The charge and the discount go in with the amount because the type's line rule decides how
    // they count. Rounding waits until the sum is complete.
    for (const AplicacionDocumentoCxc& l : lineas) a += AplicadoDocumentoLineaCxc(tipo, l.aplicado, l.cargo, l.descuento);
    return num::redondearMonto(a);
}

// The first failed check wins and hides the later ones, so reordering them changes both the
// message and the field where the cursor lands.
std::optional<RechazoDocumentoCxc> VerificarDocumentoCxc(const DocumentoCxcAGrabar& d)
{
    using C = CampoDocumentoCxc;
    // The messages contain accented letters, so they must be decoded as UTF-8.
    auto no = [](const char* texto, C campo) {
        return std::optional<RechazoDocumentoCxc>(RechazoDocumentoCxc{QString::fromUtf8(texto), campo});
    };
    if (d.tipo.tdo_codigo.trimmed().isEmpty()) return no("Debe especificar un tipo de documento.", C::Tipo);
    if (d.tipo.tipo == "FT" && !d.vence.isValid())
        return no("Debe Expecificar una fecha de vencimiento.", C::Vence);
    if (d.ncfActivo && d.ncf.trimmed().isEmpty()) return no("Debe especificar un NCF", C::Ncf);
    if (!d.fecha.isValid()) return no("Debe especificar una fecha.", C::Fecha);
    if (d.clt.trimmed().isEmpty()) return no("Debe especificar un cliente.", C::Cliente);
    if (d.cob.trimmed().isEmpty()) return no("Debe especificar un cobrador.", C::Cobrador);
    // A rate of 0 or less is refused with the same message as a missing currency, since the
    // amounts could not be turned into pesos.
    if (d.mon.trimmed().isEmpty() || d.tasa <= 0) return no("Debe especificar una moneda.", C::Moneda);
    if (d.tipo.cuadreCaja && d.caj.trimmed().isEmpty()) return no("Debe especificar una caja.", C::Caja);
    // The two comparisons that follow leave equality of net and applied as the one way through. A
    // net of 100 with 90 applied stops at the first, and 90 with 100 applied at the second.
    const double neto = num::redondearMonto(d.neto);
    const double aplicado = d.aplicado();
    if (num::compararMontos(neto, aplicado) > 0)
        return no("Verifique el balance pendiente en el neto a aplicar.", C::Neto);
    // The grid refuses this on its cell; a document whose amount differs from what it applies
    // would be stored with the applied amount and an entry on the net.
    if (num::compararMontos(aplicado, neto) > 0) return RechazoDocumentoCxc{kAplicadoMayorNeto, C::Neto};
    // Net and applied match by now, so this catches a document where both are 0, which the
    // comparisons let pass.
    if (!(neto + aplicado > 0)) return no("Debe afectar por lo menos una factura.", C::Neto);
    // A type that numbers itself may arrive with 0 and get its number in the save; the others need
    // one typed by the user.
    if (!d.tipo.secuenciaAuto && d.numero <= 0)
        return no("Debe especificar un número de transacción.", C::Numero);
    return std::nullopt;
}

// Most of the body prepares data and hooks; the writing starts at g.grabar. The hooks hold
// references to d and to locals such as neto and contables, so they must not outlive this call.
bool GrabarDocumentoCxc(db::Connection& c, DocumentoCxcAGrabar& d)
{
    // The results of an earlier attempt with the same object are cleared before the first possible
    // return, so a refusal cannot show them.
    d.sobreaplicado.clear();
    d.actualizado = false;
    // Its lines come off their rows as they stand: a document of another currency is refused, as
    // a receipt refuses it.
    if (!d.sinLineas())
        for (const AplicacionDocumentoCxc& l : d.lineas)
            if (num::redondearMonto(l.aplicado) > 0)
                if (const auto motivo = OtraMonedaDocumentoCxc(c, d.mon, l.tdo, l.cxc, l.pag)) {
                    ui::mostrarError(kDocumentoCxcCancelado + *motivo);
                    return false;
                }
    // The proposal is stored in d, so the caller's document holds the entry that was used. It is
    // made before the accounting rows are built and checked from d.contables.
    if (d.tipo.diarioPropio && !tieneCuentas(d.contables))
        d.contables = ProponerContableDocumentoCxc(c, d.tipo, d.clt, d.neto, d.lineas, d.mon, d.tasa);

    GrabadorDocumento g(kTablasDocumentoCxc);
    g.mensajeCancelado = kDocumentoCxcCancelado;
    g.relojServidor = true;
    // Looks at the stored state, not at what the form holds, so a document that was posted or
    // rejected after the form loaded it is not overwritten. The exception ends the save with its
    // text as the reason.
    g.alModificar = [](const db::Row& existente) {
        const QString estado = existente.str("cxc_estado").trimmed();
        if (estado == "A") throw Rechazo(kTransaccionActualizada);
        if (estado == "R") throw Rechazo(kTransaccionRechazada);
    };

    const double neto = num::redondearMonto(d.neto);
    const double aplicado = d.aplicado();
    // A charge is itself a debt to be collected, so it opens with a balance; the other types act
    // on other rows or on cash and carry none.
    const bool cargo = d.tipo.tipo == "FT";
    DocumentoAGrabar doc;
    doc.tdo_codigo = d.tipo.tdo_codigo;
    doc.numero = d.numero;
    // Audit columns (user, dates and times of creation and change) are written by the pipeline.
    doc.encabezado = {{"cxc_referencia", d.referencia.trimmed().left(50)},
                      {"clt_codigo", d.clt.trimmed()},
                      {"cxc_fecha", d.fecha},
                      {"cob_codigo", d.cob.trimmed()},
                      {"cxc_concepto", d.concepto.trimmed().left(100)}};
    // A charge of 100 is stored with original 100, paid 0 and balance 100. Any other type with 100
    // applied gets original 100, paid 100 and balance 0, so it does not add to what the customer
    // owes.
    if (cargo)
        doc.encabezado << QPair<QString, QVariant>{"cxc_fecha_vence", d.vence}
                       << QPair<QString, QVariant>{"cxc_balance", neto}
                       << QPair<QString, QVariant>{"cxc_monto_original", neto}
                       << QPair<QString, QVariant>{"cxc_monto_pagado", 0.0};
    else
        doc.encabezado << QPair<QString, QVariant>{"cxc_monto_original", aplicado}
                       << QPair<QString, QVariant>{"cxc_monto_pagado", aplicado}
                       << QPair<QString, QVariant>{"cxc_balance", 0.0};
    // Written as pending even for types that post at once; the posting runs later in the same
    // transaction and finds the document in this state.
    doc.encabezado << QPair<QString, QVariant>{"caj_codigo", d.caj.trimmed()}
                   << QPair<QString, QVariant>{"cxc_estado", "P"}
                   << QPair<QString, QVariant>{"mon_codigo", d.mon.trimmed()}
                   << QPair<QString, QVariant>{"mon_tasa", d.tasa};
    // Printing and the pending part of BalancePendienteCxc look for item 1, so a header without it
    // would be missing from both.
    doc.encabezadoAlCrear = {{"cxc_item", 1}};
    if (!d.sinLineas())
        for (const AplicacionDocumentoCxc& l : d.lineas) {
            // Uses the same rounded test as the currency check at the top: an amount of 0.004
            // rounds to 0 and is neither checked nor stored.
            if (!(num::redondearMonto(l.aplicado) > 0)) continue;
            doc.lineas.append({{"dcc_fecha", d.fecha},
                               {"dcc_monto", num::redondearMonto(l.aplicado)},
                               {"tdo_codigo_referencia", l.tdo.trimmed()},
                               {"cxc_codigo_referencia", l.cxc},
                               {"pag_codigo_referencia", l.pag.trimmed()},
                               {"dcc_cargo", num::redondearMonto(l.cargo)},
                               {"dcc_descuento", num::redondearMonto(l.descuento)},
                               {"dcc_balance_actual", num::redondearMonto(l.balanceActual)},
                               {"dcc_estado", "P"}});
        }

    // Runs once the key is known, so the NCF can be drawn for the definitive location and type. A
    // document that already exists returns early and does not draw another one.
    g.completarEncabezado = [&](db::Connection& cx, const ClaveDocumento& k, bool existe,
                                CamposFila& encabezado) {
        d.numero = k.numero;
        if (existe || !d.ncfActivo) return;
        const QString ncf = AsignarNCF(cx, k.loc_codigo, k.tdo_codigo, d.ncf.trimmed().left(11), {}, {});
        // When nothing is assigned the typed text itself is stored, cut to 19 characters.
        // Otherwise the assigned number is stored and replaces the NCF type in d, so the caller
        // can show it.
        encabezado.append({"cxc_ncf", ncf.isEmpty() ? d.ncf.trimmed().left(19) : ncf});
        if (!ncf.isEmpty()) d.ncf = ncf;
    };
    // Refused before anything is written: the lines must balance.
    QList<CamposFila> contables;
    // Builds the rows as well as checking them: they stay in contables for the hook that hands
    // them over, so that hook depends on this one having run.
    g.verificar = [&](db::Connection&) {
        if (d.tipo.diarioPropio) contables = FilasContablesCxc(d.contables, d.fecha);
    };
    g.despuesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k, bool) {
        // The cash line takes the net, which VerificarDocumentoCxc has required to match the
        // applied amount.
        if (d.tipo.cuadreCaja) {
            // Keyed by the document and item 1, in the document's currency with its rate, so a
            // save by another user rewrites the same line.
            const CajaRecibo caja{d.caj.trimmed(), d.turno, d.cltNombre, d.fecha, true};
            EscribirMovimientosCaja(cx, {k.cia_codigo, k.loc_codigo, k.tdo_codigo, k.numero},
                                    {LineaCajaRecibo(caja, 1, FormaPagoEfectivo(cx, k.cia_codigo), neto,
                                                     d.mon.trimmed(), d.tasa)});
        }
        // Posted inside the same transaction; the accounting lines written next are left as
        // the posting finds them.
        if (!d.tipo.autorizar) {
            // Needs the header and the application lines already written, since it is given just
            // the type and number and has to read the rest from the tables.
            d.sobreaplicado = ActualizarTransaccionCxc(cx, k.tdo_codigo, k.numero);
            d.actualizado = true;
        }
    };
    // A type without its own entry keeps no lines.
    g.contables = [&](db::Connection&, const ClaveDocumento&) -> std::optional<QList<CamposFila>> {
        // For a type without its own entry this is an empty list, not nullopt.
        return contables;
    };
    if (!g.grabar(c, doc)) {
        // The posting may have succeeded before a later step, such as the accounting lines,
        // failed. The rollback undid it, so its report must not reach the caller.
        d.sobreaplicado.clear();
        d.actualizado = false;
        return false;
    }
    d.numero = doc.numero;
    return true;
}

// Returns nothing both for an unknown type and for a missing document. The customer is joined
// loosely, so a document whose customer record is gone still opens with a blank name.
std::optional<DocumentoCxcLeido> LeerDocumentoCxc(db::Connection& c, const QString& tdo, qint64 cxc)
{
    const auto tipo = LeerTipoDocumentoCxc(c, gs_cia_codigo, tdo);
    if (!tipo) return std::nullopt;
    db::Query q(c);
    q.sql("select cxc.*, clt.clt_nombres from transacciones_cxc cxc")
        .sql("  left join clientes clt on clt.cia_codigo = cxc.cia_codigo")
        .sql("   and clt.clt_codigo = cxc.clt_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.tdo_codigo = :tdo")
        .sql("   and cxc.cxc_codigo = :cxc")
        .sql(" order by cxc.cxc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tipo->tdo_codigo)
        .bind("cxc", cxc)
        .open();
    if (q.isEmpty()) return std::nullopt;
    DocumentoCxcLeido r;
    DocumentoCxcAGrabar& d = r.doc;
    d.tipo = *tipo;
    d.numero = cxc;
    r.estado = q.str("cxc_estado").trimmed();
    r.ncf = q.str("cxc_ncf").trimmed();
    d.fecha = q.date("cxc_fecha");
    d.vence = q.date("cxc_fecha_vence");
    d.referencia = q.str("cxc_referencia").trimmed();
    d.clt = q.str("clt_codigo").trimmed();
    d.cltNombre = q.str("clt_nombres").trimmed();
    d.cob = q.str("cob_codigo").trimmed();
    d.concepto = q.str("cxc_concepto").trimmed();
    d.caj = q.str("caj_codigo").trimmed();
    d.mon = q.str("mon_codigo").trimmed();
    d.tasa = q.dbl("mon_tasa");
    // Stands for the types without lines; for the rest it is replaced by the sum of the lines
    // below.
    d.neto = q.dbl("cxc_monto_original");
    d.ncf = r.ncf;
    if (!d.sinLineas()) {
        // The referenced rows are matched by company, type, number and instalment, without
        // location. The coalesce is needed because a null instalment would not equal a blank one,
        // and the line would then show no due date and a pending balance of 0.
        db::Query l(c);
        // "Pendiente" is the named row's open balance, as when the row was chosen.
        l.sql("select dcc.*, (select min(ref.cxc_fecha_vence) from transacciones_cxc ref")
            .sql("        where ref.cia_codigo = dcc.cia_codigo")
            .sql("          and ref.tdo_codigo = dcc.tdo_codigo_referencia")
            .sql("          and ref.cxc_codigo = dcc.cxc_codigo_referencia")
            .sql("          and coalesce(ref.pag_codigo, '') = coalesce(dcc.pag_codigo_referencia, '')")
            .sql("       ) as vence_referencia,")
            .sql("       (select coalesce(sum(ref.cxc_balance), 0) from transacciones_cxc ref")
            .sql("        where ref.cia_codigo = dcc.cia_codigo")
            .sql("          and ref.tdo_codigo = dcc.tdo_codigo_referencia")
            .sql("          and ref.cxc_codigo = dcc.cxc_codigo_referencia")
            .sql("          and coalesce(ref.pag_codigo, '') = coalesce(dcc.pag_codigo_referencia, '')")
            .sql("       ) as pendiente_referencia")
            .sql("  from transacciones_cxc_detalle dcc")
            .sql(" where dcc.cia_codigo = :cia and dcc.loc_codigo = :loc and dcc.tdo_codigo = :tdo")
            .sql("   and dcc.cxc_codigo = :cxc")
            .sql(" order by dcc.dcc_item")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tipo->tdo_codigo)
            .bind("cxc", cxc)
            .open();
        double neto = 0;
        for (const db::Row& f : l.rows()) {
            AplicacionDocumentoCxc a;
            a.tdo = f.str("tdo_codigo_referencia").trimmed();
            a.cxc = f.integer("cxc_codigo_referencia");
            a.pag = f.str("pag_codigo_referencia").trimmed();
            a.vence = f.date("vence_referencia");
            a.pendiente = f.dbl("pendiente_referencia");
            a.cargo = f.dbl("dcc_cargo");
            a.descuento = f.dbl("dcc_descuento");
            a.aplicado = f.dbl("dcc_monto");
            a.balanceActual = f.dbl("dcc_balance_actual");
            // The net is rebuilt as amount plus charge, and the discount stays out: a line of 100
            // with a charge of 5 and a discount of 10 adds 105.
            neto += num::redondearMonto(a.aplicado) + num::redondearMonto(a.cargo);
            d.lineas.append(a);
        }
        d.neto = num::redondearMonto(neto);
    }
    d.contables = LeerContableDocumentoCxc(c, tipo->tdo_codigo, cxc);
    return r;
}

// Looks at the type's own settings before the customer's rows, so the message names the nearest
// cause. The last check asks for at least one open row of kind FT in the working location.
QString ValidarTipoAplicacionCxc(db::Connection& c, const QString& tdo, const QString& clt)
{
    const auto t = LeerTipoDocumentoCxc(c, gs_cia_codigo, tdo);
    if (!t) return QStringLiteral("Documento no encontrado. Por favor verifique.");
    if (!t->afectaCxc) return QStringLiteral("Este documento no afecta CXC. Por favor verifique.");
    if (t->tipo == "DV") return QStringLiteral("Documento no válido. Por favor verifique.");
    db::Query q(c);
    q.sql("select 1 as hay from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
        .sql("   and cxc.tdo_codigo = :tdo and tdo.tdo_tipo = 'FT' and cxc.cxc_balance > 0")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("clt", clt.trimmed())
        .bind("tdo", t->tdo_codigo)
        .open();
    if (q.isEmpty()) return QStringLiteral("Documento no definido para este cliente. Por favor verifique.");
    return {};
}

// Checks that the document exists for this customer and not whether it still owes anything; the
// balance is looked at in the later cells.
QString ValidarNumeroAplicacionCxc(db::Connection& c, const QString& tdo, const QString& numero,
                                   const QString& clt)
{
    if (tdo.trimmed().isEmpty()) return QStringLiteral("Debe especificar un tipo.");
    bool ok = false;
    // A text that is not a whole number clears ok and gives 0. The query is then bound to -1, and
    // the refusal rests on ok, so a stray match could not let the text through.
    const qint64 cxc = numero.trimmed().toLongLong(&ok);
    db::Query q(c);
    q.sql("select 1 as hay from transacciones_cxc")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and clt_codigo = :clt")
        .sql("   and tdo_codigo = :tdo and cxc_codigo = :cxc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("clt", clt.trimmed())
        .bind("tdo", tdo.trimmed())
        .bind("cxc", ok ? cxc : -1)
        .open();
    if (!ok || q.isEmpty())
        return QStringLiteral("Transacción no definida para este cliente. Por favor verifique.");
    return {};
}

// Refusals come in order: no number, earlier instalments still open, instalment unknown, type
// without instalments, nothing owed.
QString ValidarCuotaAplicacionCxc(db::Connection& c, bool recibo, const QString& tdo, qint64 cxc,
                                  const QString& pag, const QList<AplicacionDocumentoCxc>& otras,
                                  CuotaAplicacionCxc& cuota)
{
    if (cxc == 0) return QStringLiteral("Debe especificar un numero.");
    const QString p = pag.trimmed();
    // Instalments are paid oldest first; the initial-payment parts sort after them and may go
    // ahead.
    if (recibo && p != "CIN" && p != "INP")
        for (const CuotaAbierta& k :
             CuotasAbiertasAnteriores(c, gs_cia_codigo, gs_loc_codigo, tdo, cxc, p)) {
            // Starts from the stored balance and takes off what the other grid rows with that
            // instalment code settle, discount included. A balance of 500 with 480 applied and 20
            // of discount leaves 0 and passes; with 400 applied and no discount it leaves 100 and
            // is refused.
            double resta = k.balance;
            for (const AplicacionDocumentoCxc& a : otras)
                if (a.pag.trimmed() == k.pag_codigo) resta -= a.descuento + a.aplicado;
            // A remainder up to and including kSaldoSaldado counts as covered, so cents left over
            // from rounding do not block the next instalment.
            if (num::redondearMonto(resta) > kSaldoSaldado)
                return QStringLiteral("Antes debe afectar el pagare anterior.");
        }
    // No filter on location, unlike the search for earlier instalments. When several locations
    // hold the instalment, the order by location makes the choice of row repeatable.
    db::Query q(c);
    q.sql("select cxc.cxc_fecha_vence, cxc.cxc_balance, tdo.tdo_afecta_pagares")
        .sql("  from transacciones_cxc cxc")
        .sql("  left join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.tdo_codigo = :tdo and cxc.cxc_codigo = :cxc")
        .sql("   and cxc.pag_codigo = :pag")
        .sql(" order by cxc.loc_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc)
        .bind("pag", p)
        .open();
    if (q.isEmpty())
        return QStringLiteral("Cuota o pagaré no definida para este documento. Por favor verifique.");
    // A type missing from its table comes out of the left join as blank and is refused here too.
    if (q.str("tdo_afecta_pagares").trimmed().toUpper() != "S")
        return QStringLiteral("Este tipo de documento no afecta pagaré. Por favor verifique.");
    // A balance equal to kSaldoSaldado is still accepted; one below it is treated as paid.
    if (num::compararMontos(q.dbl("cxc_balance"), kSaldoSaldado) < 0)
        return QStringLiteral("Este pagaré no tiene balance pendiente.");
    // Filled after the last check, so a refusal leaves the caller's cuota as it was.
    cuota.vence = q.date("cxc_fecha_vence");
    cuota.balance = q.dbl("cxc_balance");
    return {};
}

QString ValidarAplicadoCxc(bool credito, double neto, double aplicado, double pendiente)
{
    if (!(num::redondearMonto(neto) > 0)) return QStringLiteral("Debe especificar un neto a aplicar.");
    // The limit applies to credits alone: a debit document raises the row's balance, so what the
    // row owes puts no ceiling on it.
    if (credito && num::compararMontos(aplicado, pendiente) > 0)
        return QStringLiteral("Este valor es mayor el balance pendiente.");
    return {};
}

// Starts from the pendiente held in the line, so that field must be loaded beforehand. The result
// is returned and l.balanceActual is left for the caller to set.
double BalanceActualAplicacionCxc(const TipoDocumentoCxc& tipo, const AplicacionDocumentoCxc& l)
{
    return BalanceActualLineaCxc(tipo, l.pendiente, l.aplicado, l.cargo, l.descuento);
}

// The statement is put together in pieces, and with lineas the extra columns must go in before the
// from and the extra join before the where. Company and type are inner joins, so a document
// lacking either gives no rows; location, collector and customer may be missing.
QList<db::Row> LeerDocumentoCxcImprimir(db::Connection& c, const QString& tdo, qint64 cxc, bool lineas)
{
    db::Query q(c);
    q.sql("select cxc.*, cia.cia_descripcion, cia.cia_rnc, loc.loc_descripcion, loc.loc_direccion,")
        .sql("       loc.loc_telefono, loc.loc_fax, cob.cob_nombre, clt.clt_nombres, clt.clt_apellidos,")
        .sql("       clt.clt_cedula, clt.clt_telefono, clt.clt_direccion, tdo.tdo_descripcion,")
        .sql("       tdo.tdo_formato_impresion");
    if (lineas)
        q.sql("       , dcc.dcc_item, dcc.tdo_codigo_referencia, dcc.cxc_codigo_referencia,")
            .sql("       dcc.pag_codigo_referencia, dcc.dcc_cargo, dcc.dcc_monto, dcc.dcc_balance_actual,")
            .sql("       dcc.dcc_descuento,")
            // "Pendiente": the named row's open balance, as the form shows it.
            .sql("       (select coalesce(sum(ref.cxc_balance), 0) from transacciones_cxc ref")
            .sql("         where ref.cia_codigo = dcc.cia_codigo")
            .sql("           and ref.tdo_codigo = dcc.tdo_codigo_referencia")
            .sql("           and ref.cxc_codigo = dcc.cxc_codigo_referencia")
            .sql("           and coalesce(ref.pag_codigo, '') = coalesce(dcc.pag_codigo_referencia, '')")
            .sql("       ) as pendiente_referencia");
    q.sql("  from transacciones_cxc cxc")
        .sql("  join companias cia on cia.cia_codigo = cxc.cia_codigo")
        .sql("  left join localidades loc on loc.cia_codigo = cxc.cia_codigo and loc.loc_codigo = cxc.loc_codigo")
        .sql("  left join cobradores cob on cob.cia_codigo = cxc.cia_codigo and cob.cob_codigo = cxc.cob_codigo")
        .sql("  left join clientes clt on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo");
    // An inner join: with lineas, a document that has no application lines returns no rows at all,
    // so types without lines should be asked for with lineas false.
    if (lineas)
        q.sql("  join transacciones_cxc_detalle dcc")
            .sql("    on dcc.cia_codigo = cxc.cia_codigo and dcc.loc_codigo = cxc.loc_codigo")
            .sql("   and dcc.tdo_codigo = cxc.tdo_codigo and dcc.cxc_codigo = cxc.cxc_codigo");
    // Item 1 picks one header row, so a document stored in several rows does not print its lines
    // once for each of them.
    q.sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.tdo_codigo = :tdo")
        .sql("   and cxc.cxc_codigo = :cxc and cxc.cxc_item = 1")
        .sql(lineas ? " order by dcc.dcc_item" : "")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc)
        .open();
    return q.rows();
}

// Adds two sums: posted balances of 1000, a pending receipt applying 300 and a pending debit note
// of 50 give 750. Nothing holds the result at 0, so pending credits larger than the debt make it
// negative.
double BalancePendienteCxc(db::Connection& c, const QString& clt)
{
    // Posted documents alone: their balance column already reflects the postings made against
    // them, so the second query must leave posted documents out or they would count twice.
    db::Query d(c);
    d.sql("select coalesce(sum(cxc.cxc_balance), 0) as balance from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
        .sql("   and cxc.cxc_estado = 'A' and tdo.tdo_tipo in ('FT', 'CD')")
        .sql("   and tdo.tdo_debito_credito = 'D' and cxc.cxc_balance > 0")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("clt", clt.trimmed())
        .open();
    // The sign comes from the type's debit or credit mark and the figure is the amount applied,
    // without charge or discount. Restricting to header item 1 keeps each line from being added
    // once per header row.
    db::Query p(c);
    p.sql("select coalesce(sum(case when tdo.tdo_debito_credito = 'C' then -dcc.dcc_monto")
        .sql("                          else dcc.dcc_monto end), 0) as pendiente")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql("  join transacciones_cxc_detalle dcc")
        .sql("    on dcc.cia_codigo = cxc.cia_codigo and dcc.loc_codigo = cxc.loc_codigo")
        .sql("   and dcc.tdo_codigo = cxc.tdo_codigo and dcc.cxc_codigo = cxc.cxc_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
        .sql("   and cxc.cxc_item = 1 and cxc.cxc_estado not in ('A', 'R')")
        .sql("   and tdo.tdo_tipo in ('RI', 'NC', 'ND', 'DV')")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("clt", clt.trimmed())
        .open();
    // Both queries are sums without grouping, so they return one row even for a customer with no
    // documents, and the coalesce makes that row 0.
    return num::redondearMonto(d.dbl("balance") + p.dbl("pendiente"));
}
