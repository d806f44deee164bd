/*
 * Saves a customer receipt and derives what goes with it. GrabarRecibo turns the receipt into
 * header and line fields and gives GrabadorDocumento a set of hooks: some check the lines against
 * the receivables they pay and fix the interest each one moves, others write uncollected late
 * charges, payment and cash lines, the log and the journal entry. The hooks share the receipt by
 * reference, so the number and the interest set by one are read by others. The valuation functions
 * give the pesos at which the paid documents were booked, which the journal entry needs for a
 * receipt in another currency.
 */
#include "receivables/grabarrecibo.h"

#include <QHash>
#include <QMap>
#include <QTime>
#include <algorithm>

#include "core/cambio.h"
#include "core/documents/documento.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/simbolomoneda.h"
#include "core/movimientoscaja.h"
#include "core/context/parametros.h"
#include "core/documents/procesos.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "receivables/colacxc.h"
#include "receivables/descuentos_reglas.h"
#include "receivables/posteocxc.h"

namespace {

// The receipt's header lives in the same table as the invoices it pays, which is why it carries an
// item, an original amount and a balance of its own.
const TablasDocumento kTablasRecibo{"transacciones_cxc",         "cxc_codigo",
                                    "transacciones_cxc_detalle", "dcc_item",
                                    "transacciones_cxc_contable", "tdc_item"};

// Refuses, inside the save, lines that take (capital plus discount) more than their instalment
// owes now, whatever filled them: the posting would refuse the receipt once its money is in the
// desk. Each line is measured against the row the posting moves.
void verificarSobreaplicado(db::Connection& c, const QList<LineaRecibo>& lineas)
{
    // Amounts are added up per instalment before comparing: two lines of 60 on an instalment owing
    // 100 would each pass alone, but together they take 120.
    struct Cuota {
        QString tdo;
        qint64 cxc = 0;
        QString pag;
        double monto = 0;
    };
    QList<Cuota> cuotas;
    for (const LineaRecibo& l : lineas) {
        if (!LineaReciboConMonto(l) || l.tdo.isEmpty() || l.cxc == 0) continue;
        auto it = std::find_if(cuotas.begin(), cuotas.end(), [&](const Cuota& k) {
            return k.tdo == l.tdo.trimmed() && k.cxc == l.cxc && k.pag == l.pag.trimmed();
        });
        // Inserting may move the list's storage, so the iterator is taken again from the insertion
        // before it is used below.
        if (it == cuotas.end()) it = cuotas.insert(cuotas.end(), {l.tdo.trimmed(), l.cxc, l.pag.trimmed()});
        // Each part is rounded by itself, as in PesosRegistradosRecibo, so the check and the
        // valuation work on the same cents.
        it->monto += num::redondearMonto(l.aplicado) + num::redondearMonto(l.descuento);
    }
    QStringList sobreaplicados;
    for (const Cuota& k : cuotas) {
        db::Query q(c);
        q.sql("select cxc_balance from transacciones_cxc");
        AbrirFilaAfectadaCxc(q, k.tdo, k.cxc, k.pag);
        // A row that is not found owes nothing, so a positive amount applied to it is refused.
        const double balance = q.isEmpty() ? 0.0 : q.dbl("cxc_balance");
        // A document with several overapplied instalments is named once. The refusal waits until
        // all have been measured, so the user sees the full list.
        if (num::compararMontos(k.monto, balance) > 0 && !sobreaplicados.contains(QString::number(k.cxc)))
            sobreaplicados << QString::number(k.cxc);
    }
    if (!sobreaplicados.isEmpty()) throw Rechazo(TextoSobreaplicado(sobreaplicados));
}

// Refuses lines on a document in another currency than the receipt's: its row would go down by
// the receipt's amount one for one, pesos off a dollar row or dollars off a peso row.
void verificarMonedaLineas(db::Connection& c, const ReciboAGrabar& r)
{
    for (const LineaRecibo& l : r.lineas) {
        // Lines without an amount move nothing and may point to a document in another currency.
        if (!LineaReciboConMonto(l)) continue;
        if (const auto motivo = OtraMonedaDocumentoCxc(c, r.mon, l.tdo, l.cxc, l.pag))
            throw Rechazo(*motivo);
    }
}

// The interest each line of the receipt moves from unearned to earned interest (financing
// locations; none elsewhere); a line that already holds its own keeps it. Earlier lines of the
// receipt on the same row count as settled and moved before it.
void interesLineas(db::Connection& c, const QString& tdoRecibo, qint64 numero,
                   QList<LineaRecibo>& lineas)
{
    QHash<QString, std::pair<double, double>> enRecibo;  // row: settled, moved
    for (LineaRecibo& l : lineas) {
        // A value already set is final here. It lets the journal entry reuse the interest fixed by
        // the save instead of working it out a second time.
        if (l.interesPercibido) continue;
        if (!gb_loc_financiera) {
            // Zero is stored rather than left unset, so the line counts as resolved in later
            // calls.
            l.interesPercibido = 0.0;
            continue;
        }
        auto& [saldado, movido] =
            enRecibo[l.tdo.trimmed() + "|" + QString::number(l.cxc) + "|" + l.pag.trimmed()];
        // The settled amount includes this line before the call, while the moved interest still
        // holds earlier lines alone. With 60 and then 40 on one instalment, the second call gets
        // 100 settled and the interest returned for the first.
        saldado += l.aplicado + l.descuento;
        l.interesPercibido = InteresCuotaRecibo(c, tdoRecibo, numero, l.tdo, l.cxc, l.pag,
                                                l.aplicado, saldado, movido);
        movido += *l.interesPercibido;
    }
}

// What each line takes off its instalment is capital plus discount; the late charge collected is
// left out because it is followed apart from the balance.
QList<AplicadoCuota> aplicadoPor(const QList<LineaRecibo>& lineas)
{
    QList<AplicadoCuota> r;
    for (const LineaRecibo& l : lineas) r.append({l.tdo, l.cxc, l.pag, l.aplicado + l.descuento});
    return r;
}

}  // namespace

// The absence of a value means there is no document or no row to compare with, which differs from
// a row with a blank currency: that one is in the company's.
std::optional<QString> MonedaDocumentoCxc(db::Connection& c, const QString& tdo, qint64 cxc,
                                          const QString& pag)
{
    if (tdo.trimmed().isEmpty() || cxc == 0) return std::nullopt;
    db::Query q(c);
    q.sql("select mon_codigo from transacciones_cxc");
    AbrirFilaAfectadaCxc(q, tdo, cxc, pag);
    if (q.isEmpty()) return std::nullopt;
    const QString m = q.str("mon_codigo").trimmed();
    return m.isEmpty() ? gs_mon_codigo.trimmed() : m;
}

// A document that cannot be found gives no objection here; verificarSobreaplicado is the check
// that stops a line on it. A blank receipt currency is read as the company's, just as for the
// document.
std::optional<QString> OtraMonedaDocumentoCxc(db::Connection& c, const QString& mon,
                                              const QString& tdo, qint64 cxc, const QString& pag)
{
    const auto documento = MonedaDocumentoCxc(c, tdo, cxc, pag);
    if (!documento) return std::nullopt;
    if (*documento == (mon.trimmed().isEmpty() ? gs_mon_codigo.trimmed() : mon.trimmed()))
        return std::nullopt;
    return TextoOtraMonedaRecibo(tdo, cxc, *documento);
}

void GrabarMoraNoCobrada(db::Connection& c, const ParametrosRecibo& p, const ReciboAGrabar& r,
                         const QDate& hoy)
{
    // The balance is reckoned with this receipt's own lines passed in as applied, so what is
    // recorded is the state after the payment.
    QList<FilaBalance> filas = BalanceRecibo(c, p, gs_cia_codigo, gs_loc_codigo, r.clt, r.fecha,
                                             r.relacionado, aplicadoPor(r.lineas), r.tdoFactura,
                                             r.cxcFactura);
    // What the lines took of each charge: the part collected and the part forgiven.
    for (FilaBalance& f : filas)
        for (const LineaRecibo& l : r.lineas)
            if (l.tdo == f.tdo && l.cxc == f.cxc && l.pag == f.pag)
                f.mora = num::redondearMonto(f.mora - (l.descuentoMora + l.moraCobrada));
    int item = 0;
    for (const FilaBalance& f : filas) {
        // Keeps charges still owed on instalments already past due; one due today is not late. A
        // charge of 50 with 30 collected and 20 forgiven comes to 0 and leaves no row.
        if (f.tdo.isEmpty() || f.cxc == 0 || f.mora <= 0 || !f.vence.isValid() || !(hoy > f.vence))
            continue;
        // Counts kept rows, not positions in the balance, so the items run from 1 without gaps and
        // the final delete can cut by item.
        ++item;
        // One set of values feeds both statements below, so a column added here has to appear in
        // the update and in the insert.
        QVariantHash v{{"cia_codigo", gs_cia_codigo},   {"loc_codigo", gs_loc_codigo},
                       {"tdo_codigo", r.tipo.tdo_codigo}, {"cxc_codigo", r.numero},
                       {"cxc_item", item},               {"tdo_codigo_referencia", f.tdo},
                       {"cxc_codigo_referencia", f.cxc}, {"pag_codigo_referencia", f.pag},
                       {"cxc_balance", f.pendiente},     {"cxc_mora_pendiente", f.mora}};
        db::Query u(c);
        u.sql("update mora_nocobrada_recibo set tdo_codigo_referencia = :tdo_codigo_referencia,")
            .sql("       cxc_codigo_referencia = :cxc_codigo_referencia,")
            .sql("       pag_codigo_referencia = :pag_codigo_referencia,")
            .sql("       cxc_balance = :cxc_balance, cxc_mora_pendiente = :cxc_mora_pendiente")
            .sql(" where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo")
            .sql("   and tdo_codigo = :tdo_codigo and cxc_codigo = :cxc_codigo")
            .sql("   and cxc_item = :cxc_item");
        for (auto it = v.cbegin(); it != v.cend(); ++it) u.bind(it.key(), it.value());
        // The update goes first so that saving the receipt again reuses its rows; the insert runs
        // when no row had that item.
        if (u.exec() == 0) {
            db::Query i(c);
            i.sql("insert into mora_nocobrada_recibo (cia_codigo, loc_codigo, tdo_codigo,")
                .sql("       cxc_codigo, cxc_item, tdo_codigo_referencia, cxc_codigo_referencia,")
                .sql("       pag_codigo_referencia, cxc_balance, cxc_mora_pendiente)")
                .sql("values (:cia_codigo, :loc_codigo, :tdo_codigo, :cxc_codigo, :cxc_item,")
                .sql("       :tdo_codigo_referencia, :cxc_codigo_referencia,")
                .sql("       :pag_codigo_referencia, :cxc_balance, :cxc_mora_pendiente)");
            for (auto it = v.cbegin(); it != v.cend(); ++it) i.bind(it.key(), it.value());
            i.exec();
        }
    }
    // Clears what an earlier save left beyond the last item. When no charge is pending the item is
    // 0 and all the receipt's rows go.
    db::Query d(c);
    d.sql("delete from mora_nocobrada_recibo")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc and cxc_item > :item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", r.tipo.tdo_codigo)
        .bind("cxc", r.numero)
        .bind("item", item)
        .exec();
}

// Values capital plus discount, the part that lowers the receivable; the late charge collected is
// not in the sum.
double PesosRegistradosRecibo(db::Connection& c, const ReciboAGrabar& r)
{
    QList<ParteDocumentoCxc> partes;
    for (const LineaRecibo& l : r.lineas)
        partes << ParteDocumentoCxc{l.tdo, l.cxc, l.pag,
                                    num::redondearMonto(l.aplicado) + num::redondearMonto(l.descuento)};
    return PesosRegistradosCxc(c, r.mon, r.tasa, partes);
}

double PesosRegistradosCxc(db::Connection& c, const QString& mon, double tasa,
                           const QList<ParteDocumentoCxc>& partes)
{
    return ValorarPartesCxc(c, mon, tasa, partes).pesos;
}

ValorPartesCxc ValorarPartesCxc(db::Connection& c, const QString& mon, double tasa,
                                const QList<ParteDocumentoCxc>& partes)
{
    ValorPartesCxc v;
    // Pesos are added in whole cents, so many parts do not pile up binary rounding errors.
    qint64 pesos = 0;
    const QString base = gs_mon_codigo.trimmed();
    const QString propia = mon.trimmed().isEmpty() ? base : mon.trimmed();
    // One object serves all the parts and is told each part's document and that document's whole
    // balance, so parts of the same document must go through the same instance.
    cambio::Aplicaciones aplicaciones(propia, tasa, base);
    for (const ParteDocumentoCxc& l : partes) {
        const double salda = num::redondearMonto(l.salda);
        // A zero part still adds an entry, which keeps enMonedaPartes aligned with the list
        // received, index by index.
        if (num::esCero(salda)) {
            v.enMonedaPartes << 0.0;
            continue;
        }
        // Reads the row's currency and rate together with the balance of the whole document, added
        // over its rows: with two instalments of 100 open, the document's balance is 200 although
        // the part pays one of them.
        db::Query q(c);
        q.sql("select mon_codigo, coalesce(mon_tasa, 0) as tasa,")
            .sql("       (select coalesce(sum(y.cxc_balance), 0) from transacciones_cxc y")
            .sql("         where y.cia_codigo = transacciones_cxc.cia_codigo")
            .sql("           and y.loc_codigo = transacciones_cxc.loc_codigo")
            .sql("           and y.tdo_codigo = transacciones_cxc.tdo_codigo")
            .sql("           and y.cxc_codigo = transacciones_cxc.cxc_codigo) as documento")
            .sql("  from transacciones_cxc");
        AbrirFilaAfectadaCxc(q, l.tdo, l.cxc, l.pag);
        if (q.isEmpty()) {
            // A row not found is taken as the applying document's own.
            pesos += num::centavos(cambio::Pesos(salda, tasa));
            v.enMoneda += salda;
            v.enMonedaPartes << salda;
            continue;
        }
        // A receivable of no currency is in the company's; one of the applying document's
        // currency with no rate is taken at the applying one's.
        const QString documento =
            q.str("mon_codigo").trimmed().isEmpty() ? base : q.str("mon_codigo").trimmed();
        // The applying rate stands in for a missing one when the currencies match: a dollar row
        // without a rate, paid at 60, is taken at 60. In any other currency the row's own rate
        // goes through as it is, even at 0, because the applying rate belongs to a different
        // currency.
        const double tasaDocumento = q.dbl("tasa") > 0 || documento != propia ? q.dbl("tasa") : tasa;
        const auto valor =
            aplicaciones.Aplicar(l.tdo.trimmed().toUpper() + "|" + QString::number(l.cxc), documento,
                                 tasaDocumento, q.dbl("documento"), salda);
        // Without a value there is no way to tell what the document is worth in pesos, so the
        // operation is refused rather than booked at a guessed amount.
        if (!valor) throw Rechazo(cambio::TextoDocumentoSinTasa(l.tdo, l.cxc));
        pesos += num::centavos(valor->pesos);
        v.enMoneda += valor->enMoneda;
        v.enMonedaPartes << valor->enMoneda;
    }
    v.pesos = pesos / 100.0;
    return v;
}

// Gathers the receipt's figures, lets GenerarContableRecibo build the lines and refuses the result
// when it does not balance. Nothing is written here; the database is just read.
QList<LineaContableRecibo> ContableRecibo(db::Connection& c, const ReciboAGrabar& r)
{
    DatosContablesRecibo d;
    d.tipo = r.tipo.tipo;
    d.credito = r.tipo.credito;
    d.desglose = r.tipo.presentarDesglose;
    for (const LineaRecibo& l : r.lineas) {
        d.aplicado += l.aplicado;
        d.mora += l.moraCobrada;
        d.descuento += l.descuento;
    }
    // Each line's capital carries the interest of the row it pays: an initial none, an
    // instalment its own part.
    if (gb_loc_financiera) {
        // Works on a copy, so that reckoning the entry leaves the receipt's lines as they were.
        // Lines whose interest the save has already fixed keep it, which makes the entry agree
        // with what was stored.
        QList<LineaRecibo> lineas = r.lineas;
        interesLineas(c, r.tipo.tdo_codigo, r.numero, lineas);
        // Each document's interest leaves unearned at the pesos it was booked at.
        QMap<std::pair<QString, qint64>, double> porDocumento;
        // Interest is grouped by document because the conversion to pesos is made per document:
        // two instalments of one invoice are added and rounded before being converted once.
        for (const LineaRecibo& l : lineas) porDocumento[{l.tdo.trimmed(), l.cxc}] += l.interesPercibido.value_or(0);
        for (auto it = porDocumento.cbegin(); it != porDocumento.cend(); ++it)
            d.interes += InteresDocumentoEnPesos(c, gs_cia_codigo, gs_loc_codigo, r.tipo.tdo_codigo, r.numero,
                                                 it.key().first, it.key().second, num::redondearMonto(it.value()));
        d.interes = num::redondearMonto(d.interes);
    }
    // For these types the amount comes from the receipt's net, replacing the sum of the lines
    // reckoned above.
    if (d.tipo == "FT" || d.tipo == "OI" || d.tipo == "RE") d.aplicado = r.neto;
    d.tasa = r.tasa;
    d.mon = r.mon;
    d.monBase = gs_mon_codigo;
    // The booked pesos matter when the receipt's currency is not the company's; otherwise the
    // field keeps its default and the extra queries are saved.
    if (r.mon.trimmed() != gs_mon_codigo.trimmed()) d.registrado = PesosRegistradosRecibo(c, r);
    d.formasPago = r.formasPago;
    const CuentasRecibo k = LeerCuentasRecibo(c, gs_cia_codigo, r.clt, r.tipo.tdo_codigo);
    // The same test goes to the generator and to the balance check below, so both agree on which
    // accounts exist.
    auto existe = [&c](const QString& cat) {
        db::Query q(c);
        q.sql("select 1 from catalogo_cuentas where cia_codigo = :cia and cat_codigo = :cat")
            .bind("cia", gs_cia_codigo)
            .bind("cat", cat)
            .open();
        return !q.isEmpty();
    };
    QList<LineaContableRecibo> lineas = GenerarContableRecibo(k, d, existe);
    // What the entry is written with must balance on accounts that exist.
    double debito = 0;
    double credito = 0;
    // Lines on accounts missing from the catalogue do not count: a debit of 100 on an existing
    // account against a credit of 100 on a missing one gives 100 against 0, and the receipt is
    // refused.
    for (const LineaContableRecibo& l : lineas)
        if (existe(l.cat)) {
            debito += l.debito;
            credito += l.credito;
        }
    if (!num::montosIguales(debito, credito)) throw Rechazo(kContableDescuadrado);
    return lineas;
}

QList<CamposFila> FilasContablesRecibo(const QList<LineaContableRecibo>& lineas, const QDate& fecha)
{
    QList<CamposFila> filas;
    // Journal rows start in state "P", like the receipt's header and lines.
    for (const LineaContableRecibo& l : lineas)
        filas.append({{"tdc_fecha", fecha},
                      {"cat_codigo", l.cat},
                      {"cco_codigo", l.cco},
                      {"tdc_debito", l.debito},
                      {"tdc_credito", l.credito},
                      {"tdc_estado", "P"}});
    return filas;
}

bool GrabarRecibo(db::Connection& c, const ParametrosRecibo& p, ReciboAGrabar& r)
{
    // Taken once, before anything is saved, because it decides two things that must agree: the
    // header's authorised mark and which log entry is written.
    const bool autorizar = PideAutorizacion(r);
    const bool esRecibo = r.tipo.esRecibo();
    const bool aFavor = r.tipo.tipo == "FT";  // a credit in the customer's favour
    // Has to run before the lines are copied into the document below; a later change to the
    // receipt's lines would not reach those rows by itself.
    if (esRecibo) CalcularBalanceFactura(c, r.clt, r.lineas);

    GrabadorDocumento g(kTablasRecibo);
    g.mensajeCancelado = kReciboCancelado;
    g.relojServidor = true;
    // A receipt that has left state "P" cannot be saved over; throwing from this hook stops the
    // change.
    g.alModificar = [](const db::Row& existente) {
        const QString estado = existente.str("cxc_estado").trimmed();
        if (estado != "P")
            throw Rechazo("STOP!!! Esta transacción ha cambiado de Status: " + estado);
    };

    DocumentoAGrabar d;
    d.tdo_codigo = r.tipo.tdo_codigo;
    d.numero = r.numero;
    const double neto = num::redondearMonto(r.neto);
    // The same net goes to one side or the other: a receipt of 500 is stored as paid 500 with
    // balance 0, while a credit in the customer's favour has paid 0 and keeps 500 as balance to be
    // used later.
    d.encabezado = {{"cxc_referencia", r.referencia},
                    {"clt_codigo", r.clt.trimmed()},
                    {"cob_codigo", r.cob.trimmed()},
                    {"ven_codigo", r.ven.trimmed()},
                    {"caj_codigo", r.caj.trimmed()},
                    {"cxc_fecha", r.fecha},
                    {"cxc_concepto", r.concepto.left(100)},
                    {"cxc_autorizada", autorizar ? "N" : "S"},
                    {"cxc_monto_original", neto},
                    {"cxc_monto_pagado", aFavor ? 0.0 : neto},
                    {"cxc_balance", aFavor ? neto : 0.0},
                    {"cxc_estado", "P"},
                    {"mon_codigo", r.mon.trimmed()},
                    {"mon_tasa", r.tasa},
                    {"cxc_entrada_generada", "N"}};
    // The field is added when there is a date to store; an invalid one leaves the column out of
    // the header.
    if (r.fechaVence.isValid()) d.encabezado.append({"cxc_fecha_vence", r.fechaVence});
    // Kept apart from the header so that saving an existing receipt again does not reset its
    // printed mark.
    d.encabezadoAlCrear = {{"cxc_item", 1}, {"cxc_ind_impresa", "N"}};
    if (esRecibo)
        for (const LineaRecibo& l : r.lineas) {
            // The hook that adds the interest counts rows with this same condition; changing it in
            // one place would put interest on the wrong line.
            if (!LineaReciboConMonto(l)) continue;
            d.lineas.append({{"dcc_fecha", r.fecha},
                             {"dcc_fecha_vence", l.vence},
                             {"dcc_monto", l.aplicado},
                             {"dcc_monto_pendiente", l.pendiente},
                             {"tdo_codigo_referencia", l.tdo},
                             {"cxc_codigo_referencia", l.cxc},
                             {"pag_codigo_referencia", l.pag},
                             {"dcc_cargo_generado", l.mora},
                             {"dcc_descuento_cargo", l.descuentoMora},
                             {"dcc_cargo", l.moraCobrada},
                             {"dcc_descuento", l.descuento},
                             {"dcc_balance_actual", l.balanceActual},
                             {"dcc_balance_factura", l.balanceFactura},
                             {"dcc_estado", "P"}});
        }

    // The number may have been drawn during the save, and the late charges and the journal entry
    // read it from the receipt, so it is copied there as soon as it is known. The action left in
    // the global is the name the log entry uses.
    g.completarEncabezado = [&](db::Connection&, const ClaveDocumento& k, bool existe,
                                CamposFila&) {
        r.numero = k.numero;
        gs_accion = existe ? "modificacion" : "insertando";
    };
    if (esRecibo)
        g.antesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k) {
            // Currency goes first, since comparing an amount with a balance means something when
            // both are in the same one. Both checks come before the interest, which is reckoned on
            // the amounts they accept.
            verificarMonedaLineas(cx, r);
            verificarSobreaplicado(cx, r.lineas);
            // What each line moves of its row's interest is kept with it: the next receipt of
            // the row moves only what is left.
            interesLineas(cx, k.tdo_codigo, k.numero, r.lineas);
            // The index moves on lines with an amount, the ones that got a row: with amounts 100,
            // 0 and 50, the third line's interest goes to row 1. This relies on both lists keeping
            // their order since the rows were built.
            qsizetype j = 0;
            for (const LineaRecibo& l : r.lineas)
                if (LineaReciboConMonto(l))
                    d.lineas[j++].append({"dcc_interes_percibido", l.interesPercibido.value_or(0)});
        };
    // Runs with the receipt's definitive key, which the records written here use to refer to it.
    g.despuesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k, bool existente) {
        if (r.cxcCola > 0) CobrarPreRecibo(cx, k, existente, r.tdoCola, r.cxcCola);
        if (esRecibo) {
            // The server's date decides which instalments are overdue, so a workstation with a
            // wrong clock does not change the result.
            GrabarMoraNoCobrada(cx, p, r, MomentoServidor(cx).date());
            // An authorised discount serves this receipt only.
            QList<CuotaRecibo> conDescuento;
            for (const LineaRecibo& l : r.lineas)
                if (LineaReciboConMonto(l) && (l.descuento > 0 || l.descuentoMora > 0))
                    conDescuento.append({l.tdo, l.cxc, l.pag});
            UsarDescuentosRecibo(cx, k.cia_codigo, k.loc_codigo, r.clt, k.tdo_codigo, k.numero,
                                 conDescuento);
        }
        const CajaRecibo caja{r.caj.trimmed(), r.turno, r.cltNombre, r.fecha, r.tipo.cuadreCaja};
        // With a breakdown, the payment lines are written and GrabarFormasPagoRecibo itself
        // decides on the cash lines from the desk data. Without one, a type that counts in the
        // cash desk gets a single line; other types write neither.
        if (r.tipo.presentarDesglose) {
            GrabarFormasPagoRecibo(cx, k, caja, r.formasPago);
        } else if (r.tipo.cuadreCaja) {
            // Without a payment breakdown the whole amount is one cash line.
            EscribirMovimientosCaja(cx, {k.cia_codigo, k.loc_codigo, k.tdo_codigo, k.numero},
                                    {LineaCajaRecibo(caja, 1, FormaPagoEfectivo(cx, k.cia_codigo), neto,
                                                     r.mon.trimmed(), r.tasa)});
        }
        if (autorizar) {
            // These totals are the discounts asked for on capital and on late charges, not the
            // amounts paid. They go into the request so that whoever authorises it sees both.
            double capital = 0;
            double mora = 0;
            for (const LineaRecibo& l : r.lineas) {
                if (!LineaReciboConMonto(l)) continue;
                capital += l.descuento;
                mora += l.descuentoMora;
            }
            const QString cr = "\r";
            RegistrarProcesoEjecutado(
                cx, "solicitudautorizacion", k.tdo_codigo, QString::number(k.numero),
                "El usuario [" + gs_usr_codigo + "] envió esta solicitud de autorización de " +
                    "descuento." + cr + "El descuento solicitado se detalle a continuación:" + cr +
                    "Capital: " + num::formatear(capital, "#,0.00") + cr +
                    "Mora: " + num::formatear(mora, "#,0.00") + cr + cr +
                    "De fecha: " + r.fecha.toString("dd/MM/yyyy") + cr + cr + "Cliente: (" +
                    r.clt.trimmed() + ") " + r.cltNombre + cr + cr + "Monto: " +
                    SimboloMoneda(gs_mon_codigo) + num::formatear(r.aplicado, "#,0.00") + cr + cr,
                true);
        } else {
            RegistrarProcesoEjecutado(cx, gs_accion, k.tdo_codigo, QString::number(k.numero),
                                      "Cliente: " + r.clt.trimmed() + " " + r.cltNombre, false);
        }
    };
    // Types without a journal of their own leave this hook unset, so no entry is reckoned for them
    // here.
    if (r.tipo.diarioPropio)
        g.contables = [&](db::Connection& cx, const ClaveDocumento&)
            -> std::optional<QList<CamposFila>> {
            // The lines are also kept in the receipt, where the caller can read the entry after
            // the save.
            r.contables = ContableRecibo(cx, r);
            return FilasContablesRecibo(r.contables, r.fecha);
        };
    if (!g.grabar(c, d)) return false;
    r.numero = d.numero;
    return true;
}
