/*
 * Writes the receivable side of an invoice: its rows, the documents that settle its initial
 * payment and advances, and the lines tying them together. EscribirCxcFactura is the entry point.
 * It records a cash sale when asked, then either credito writes the initial, the instalments and
 * the advance notes, or anticiposEnNotasDebito turns pending advances into debit notes. Both
 * collect in one list the customers whose advances they lowered, and balances are refreshed from
 * it last. RechazoProceso can be thrown after rows were saved and no transaction is opened here,
 * so undoing them is left to the caller.
 */
#include "receivables/cxcfactura.h"

#include <QTime>
#include <algorithm>

#include "core/cuotasplan.h"
#include "core/context/errores.h"
#include "core/filaclave.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/saldoscliente.h"
#include "platform/db/escalas.h"
#include "platform/db/query.h"

namespace {

// The columns that identify a saved row. A row handed to GuardarFilaPorClave has to carry all of
// them, and two rows of one document must differ in the item.
const QStringList kClaveCxc{"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo", "cxc_item"};
const QStringList kClaveAplicacion{"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo",
                                   "dcc_item"};

// The key of one receivable row. The item starts at 1, which suits the documents that consist of a
// single row; the instalments copy the structure and change only the item.
struct Documento {
    QString cia;
    QString loc;
    QString tdo;
    qint64 numero = 0;
    int item = 1;
};

// One receivable row of the invoice's posting; the caller adds what differs between rows.
QVariantHash filaCxc(const CxcFactura& f, const Documento& d, const QString& pag, double pagado,
                     double original, double balance, const QDate& vence)
{
    // Paid, original and balance are stored as given, without checking them against each other. A
    // settled document passes its amount twice and a balance of 0; an open instalment passes paid
    // 0 and its amount as both original and balance.
    return {{"cia_codigo", d.cia},
            {"loc_codigo", d.loc},
            {"tdo_codigo", d.tdo},
            {"cxc_codigo", d.numero},
            {"cxc_item", d.item},
            {"pag_codigo", pag},
            {"clt_codigo", f.clt},
            {"cxc_fecha", f.fecha},
            {"cxc_fecha_vence", vence},
            {"cxc_monto_pagado", pagado},
            {"cxc_monto_original", original},
            {"cxc_balance", balance},
            {"cob_codigo", f.cob},
            {"cxc_estado", "A"}};
}

// Only records that document d settles part of the referenced one. It changes no balance, so a
// caller that applies to an advance also has to call rebajarAnticipo.
void aplicar(db::Connection& c, const Documento& d, int item, const QDate& fecha,
             const QString& tdoRef, qint64 cxcRef, const QVariant& pagRef, double monto)
{
    GuardarFilaPorClave(c, "transacciones_cxc_detalle",
                        {{"cia_codigo", d.cia},
                         {"loc_codigo", d.loc},
                         {"tdo_codigo", d.tdo},
                         {"cxc_codigo", d.numero},
                         {"dcc_item", item},
                         {"dcc_fecha", fecha},
                         {"dcc_monto", monto},
                         {"tdo_codigo_referencia", tdoRef},
                         {"cxc_codigo_referencia", cxcRef},
                         {"pag_codigo_referencia", pagRef},
                         {"dcc_estado", "A"}},
                        kClaveAplicacion);
}

struct Anticipo {
    QString tdo;
    qint64 cxc = 0;
    double monto = 0;
    QString clt;  // the advance's customer, whose open credit it lowers
};

// The fixed order matters to credito, which numbers the debit note's lines in the order of this
// list. With soloPendientes the rows already marked by an earlier posting are skipped; without it
// they are returned whatever their state.
QList<Anticipo> anticipos(db::Connection& c, const CxcFactura& f, bool soloPendientes)
{
    db::Query q(c);
    q.sql("select tdo_codigo, cxc_codigo, coalesce(ana_monto, 0) as ana_monto, clt_codigo")
        .sql("  from anticipo_aplicado")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo_referencia = :tdo and cxc_codigo_referencia = :fac");
    if (soloPendientes) q.sql("   and ana_estado = 'P'");
    q.sql(" order by tdo_codigo, cxc_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", f.tdo)
        .bind("fac", f.fac)
        .open();
    QList<Anticipo> r;
    for (const db::Row& a : q.rows())
        r.append({a.str("tdo_codigo"), a.integer("cxc_codigo"), a.dbl("ana_monto"),
                  a.str("clt_codigo").trimmed()});
    return r;
}

// Lowers the open balance of an advance document by what was applied, once: on its first item,
// so a document kept in several items is not lowered once per item.
void rebajarAnticipo(db::Connection& c, const Anticipo& a, bool subirPagado)
{
    // The amount is moved relative to the stored balance, so a second call for the same advance
    // lowers it again: call it once per application. With subirPagado the paid amount rises along
    // with it.
    db::Query q(c);
    q.sql("update transacciones_cxc")
        .sql("   set " + db::movedByScaled("transacciones_cxc", "cxc_balance", "- :monto"));
    if (subirPagado)
        q.sql("     , " + db::movedByScaled("transacciones_cxc", "cxc_monto_pagado", "+ :monto"));
    q.sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc and cxc_item = (select min(i.cxc_item)")
        .sql("       from transacciones_cxc i where i.cia_codigo = :cia and i.loc_codigo = :loc")
        .sql("        and i.tdo_codigo = :tdo and i.cxc_codigo = :cxc)")
        .bind("monto", a.monto)
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", a.tdo)
        .bind("cxc", a.cxc)
        .exec();
}

// This text is also part of the concept by which anticiposEnNotasDebito recognises its own notes.
// Changing its format would keep a repeated posting from finding the notes made before.
QString referencia(const CxcFactura& f)
{
    return f.tdo + "-" + QString::number(f.fac);
}

// Cash sale settled in receivables: one paid document of the initial-payments type.
void contadoEnCxc(db::Connection& c, const CxcFactura& f)
{
    // An application of this type to the invoice means the sale was posted before. Its number is
    // reused, so a repeated posting writes to the same document and spends no new number.
    db::Query e(c);
    e.sql("select cxc_codigo from transacciones_cxc_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and tdo_codigo_referencia = :tdof and cxc_codigo_referencia = :fac")
        .sql(" order by cxc_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", f.tdoIniciales)
        .bind("tdof", f.tdo)
        .bind("fac", f.fac)
        .open();
    const qint64 numero =
        e.isEmpty() ? IncrementarSecuenciaDocumento(c, f.tdoIniciales) : e.integer("cxc_codigo");
    double adelantos = 0;
    // Counts advances in any state, because the notes made later in the posting mark them as
    // applied and a repeated posting must still deduct them. A net of 1000 with 300 in advances
    // leaves 700 for this document.
    for (const Anticipo& a : anticipos(c, f, false)) adelantos += a.monto;
    const double monto = f.neto - adelantos;

    const Documento d{gs_cia_codigo, gs_loc_codigo, f.tdoIniciales, numero, 1};
    QVariantHash fila = filaCxc(f, d, QString(""), monto, monto, 0.0, f.fecha);
    fila.insert(QVariantHash{{"caj_codigo", f.caj},
                             {"cxc_dia_pago", 0},
                             {"cxc_referencia", referencia(f)},
                             {"mon_codigo", f.mon},
                             {"mon_tasa", 1.0},
                             {"ven_codigo", f.ven},
                             {"cxc_concepto", QString("Factura Contado: " + referencia(f))},
                             {"cxc_entrada_generada", "S"},
                             {"cxc_ind_impresa", "N"},
                             {"usr_codigo_add", gs_usr_codigo},
                             {"hora_add", QTime::currentTime().toString("hh:mm:ss")}});
    GuardarFilaPorClave(c, "transacciones_cxc", fila, kClaveCxc);
    // The document settles the part of the invoice that the advances left: its application is
    // its own amount, so the invoice is not settled twice for the advances.
    aplicar(c, d, 1, f.fecha, f.tdo, f.fac, QString(""), monto);
}

// Each pending advance of an invoice that leaves no receivable becomes a debit note of its own.
// The customers whose advances it lowered go into clientes.
void anticiposEnNotasDebito(db::Connection& c, const CxcFactura& f, QStringList& clientes)
{
    // Leaving here when nothing is pending keeps the debit note type optional for invoices without
    // advances, and leaves the customer list untouched.
    const QList<Anticipo> pendientes = anticipos(c, f, true);
    if (pendientes.isEmpty()) return;
    clientes << f.clt;
    for (const Anticipo& a : pendientes) clientes << a.clt;
    // Checked before the loop, so this refusal comes before a note is written or an advance
    // lowered.
    if (f.tdoNd.trimmed().isEmpty()) throw RechazoProceso(kFaltaDebitoAnticipo);
    const QString concepto = "Aplicado en la Factura: " + referencia(f);
    for (const Anticipo& a : pendientes) {
        // A repeated posting of this invoice finds its own note again; a note that another
        // invoice made from the same advance is never taken over.
        db::Query e(c);
        e.sql("select d.cxc_codigo from transacciones_cxc_detalle d")
            .sql("  join transacciones_cxc t on t.cia_codigo = d.cia_codigo")
            .sql("   and t.loc_codigo = d.loc_codigo and t.tdo_codigo = d.tdo_codigo")
            .sql("   and t.cxc_codigo = d.cxc_codigo and t.cxc_item = 1")
            .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc and d.tdo_codigo = :tdo")
            .sql("   and d.tdo_codigo_referencia = :tdoa and d.cxc_codigo_referencia = :cxca")
            .sql("   and t.cxc_concepto = :concepto")
            .sql(" order by d.cxc_codigo")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", f.tdoNd)
            .bind("tdoa", a.tdo)
            .bind("cxca", a.cxc)
            .bind("concepto", concepto)
            .open();
        const qint64 numero =
            e.isEmpty() ? IncrementarSecuenciaDocumento(c, f.tdoNd) : e.integer("cxc_codigo");
        const Documento d{gs_cia_codigo, gs_loc_codigo, f.tdoNd, numero, 1};
        // The note is born settled, paid equal to original and balance 0: it stands for credit
        // already used, not for new debt.
        QVariantHash fila = filaCxc(f, d, QString(""), a.monto, a.monto, 0.0, f.fecha);
        fila.insert(QVariantHash{
            {"cxc_concepto", concepto}, {"mon_codigo", gs_mon_codigo}, {"mon_tasa", 1.0}});
        GuardarFilaPorClave(c, "transacciones_cxc", fila, kClaveCxc);
        aplicar(c, d, 1, f.fecha, a.tdo, a.cxc, QVariant(), a.monto);
        rebajarAnticipo(c, a, true);

        db::Query u(c);
        // Marks the advance as used by this invoice, so that the next posting's search for pending
        // ones passes over it. Without this, rebajarAnticipo would lower its balance a second
        // time.
        u.sql("update anticipo_aplicado set ana_estado = 'A'")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdoa")
            .sql("   and cxc_codigo = :cxca and tdo_codigo_referencia = :tdo")
            .sql("   and cxc_codigo_referencia = :fac")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdoa", a.tdo)
            .bind("cxca", a.cxc)
            .bind("tdo", f.tdo)
            .bind("fac", f.fac)
            .exec();
    }
}

// The customers whose advances it lowered go into clientes.
void credito(db::Connection& c, const CxcFactura& f, QStringList& clientes)
{
    // Items 1 to 3 are reserved for the initial (INI), the completivo (CIN) and the unpaid initial
    // (INP); the instalments follow the last one written. A plan with INI and INP but no CIN
    // starts its instalments at item 4 and leaves 2 unused; one with only INI starts them at 2.
    // The numbering runs on even though INI is saved in the working company and the others in the
    // owner's.
    const PlanFinanciamiento& p = f.plan;

    const Documento propia{gs_cia_codigo, gs_loc_codigo, f.tdo, f.fac, 1};
    int ultimoItem = 0;
    // One paid row covers both parts, and the two blocks below settle it by separate applications.
    // With an initial of 200 and advances of 300 the row is 500, settled by 200 from the initial's
    // document and 300 from the credit note.
    if (p.inicial + p.anticipo > 0) {
        QVariantHash fila =
            filaCxc(f, propia, "INI", p.inicial + p.anticipo, p.inicial + p.anticipo, 0.0, f.fecha);
        fila.insert("cxc_dia_pago", f.fecha.day());
        GuardarFilaPorClave(c, "transacciones_cxc", fila, kClaveCxc);
        ultimoItem = 1;
    }
    if (p.inicial > 0) {
        // The initial's document takes its number from the plan rather than from the sequence, so
        // a blank type or a number below 1 leaves nothing to save the row under.
        if (p.cxc_tdo_codigo.trimmed().isEmpty() || p.cxc_codigo < 1)
            throw RechazoProceso(kFaltaInicial);
        const Documento d{gs_cia_codigo, gs_loc_codigo, p.cxc_tdo_codigo.trimmed(), p.cxc_codigo,
                          1};
        GuardarFilaPorClave(c, "transacciones_cxc",
                            filaCxc(f, d, "INI", p.inicial, p.inicial, 0.0, f.fecha), kClaveCxc);
        aplicar(c, d, 1, f.fecha, f.tdo, f.fac, QString("INI"), p.inicial);
    }
    // Two notes are needed. The credit note settles the advance part of the invoice's INI row, and
    // the debit note uses up the advances themselves, with one line per advance.
    if (p.anticipo > 0) {
        if (f.tdoNc.trimmed().isEmpty()) throw RechazoProceso(kFaltaCreditoAnticipo);
        const qint64 nc = IncrementarSecuenciaDocumento(c, f.tdoNc);
        if (nc < 1) throw RechazoProceso(kFaltaCreditoAnticipo);
        const Documento d{gs_cia_codigo, gs_loc_codigo, f.tdoNc, nc, 1};
        GuardarFilaPorClave(c, "transacciones_cxc",
                            filaCxc(f, d, "INI", p.anticipo, p.anticipo, 0.0, f.fecha), kClaveCxc);
        aplicar(c, d, 1, f.fecha, f.tdo, f.fac, QString("INI"), p.anticipo);

        if (f.tdoNd.trimmed().isEmpty()) throw RechazoProceso(kFaltaDebitoAnticipo);
        const qint64 nd = IncrementarSecuenciaDocumento(c, f.tdoNd);
        const QList<Anticipo> aplicados = anticipos(c, f, false);
        if (aplicados.isEmpty()) throw RechazoProceso(kSinAnticipos);
        if (nd < 1) throw RechazoProceso(kFaltaDebitoAnticipo);
        const Documento n{gs_cia_codigo, gs_loc_codigo, f.tdoNd, nd, 1};
        GuardarFilaPorClave(c, "transacciones_cxc",
                            filaCxc(f, n, QString(""), p.anticipo, p.anticipo, 0.0, f.fecha),
                            kClaveCxc);
        int item = 0;
        // Counting the item up gives the lines of this one note distinct keys. In the other branch
        // each advance has its own note, so item 1 is enough there.
        for (const Anticipo& a : aplicados) {
            aplicar(c, n, ++item, f.fecha, a.tdo, a.cxc, QVariant(), a.monto);
            rebajarAnticipo(c, a, false);
            clientes << a.clt;
        }
    }

    // The debt still to be collected belongs to the owning company and location, which may differ
    // from the working ones where the sale and its advances are recorded.
    const Documento dueno{f.ciaDueno, f.locDueno, f.tdo, f.fac, 1};
    if (p.completivo > 0) {
        Documento d = dueno;
        d.item = 2;
        QVariantHash fila =
            filaCxc(f, d, "CIN", p.completivo, p.completivo, p.completivo, p.venceCompletivo);
        fila.insert("cxc_dia_pago",
                    p.venceCompletivo.isValid() ? QVariant(p.venceCompletivo.day()) : QVariant(0));
        GuardarFilaPorClave(c, "transacciones_cxc", fila, kClaveCxc);
        ultimoItem = 2;
    }
    if (p.inicialNoPagado > 0) {
        Documento d = dueno;
        d.item = 3;
        QVariantHash fila = filaCxc(f, d, "INP", p.inicialNoPagado, p.inicialNoPagado,
                                    p.inicialNoPagado, p.venceInicialNoPagado);
        fila.insert("cxc_dia_pago", p.venceInicialNoPagado.isValid()
                                        ? QVariant(p.venceInicialNoPagado.day())
                                        : QVariant(0));
        GuardarFilaPorClave(c, "transacciones_cxc", fila, kClaveCxc);
        ultimoItem = 3;
    }

    // A sale that is not financed gets one row with a blank instalment code for the full f.monto,
    // due cpaDias after the invoice date. A financed plan with fewer than one instalment writes no
    // row here.
    const int cuotas = f.financiada ? p.cuotas : 1;
    // Every instalment the regular amount, the last what is left: the rows add up to the remainder
    // the plan leaves to instalments.
    const QList<double> montos =
        f.financiada ? MontosCuotas(p.restante, cuotas) : QList<double>{f.monto};
    QDate vence = f.financiada ? p.vencePrimeraCuota : f.fecha.addDays(f.cpaDias);
    // A plan without a first due date starts from the invoice's own terms.
    if (!vence.isValid()) vence = f.fecha.addDays(f.cpaDias);
    // A plan split into capital and interest spreads the lines' interest over the instalments.
    const QList<PartesCuota> partidas =
        p.interesTotal ? PartesCuotas(*p.interesTotal, montos) : QList<PartesCuota>{};
    for (int k = 1; k <= cuotas; ++k) {
        Documento d = dueno;
        d.item = ultimoItem + k;
        const double monto = montos.value(k - 1);
        // Without a total to spread, all instalments take the plan's own capital and interest.
        // InteresCuotaRecibo later recognises a row's interest only if capital and interest add up
        // to its original amount to the cent, so these parts have to match monto.
        const PartesCuota partes = p.interesTotal ? partidas.value(k - 1) : PartesCuota{p.capital, p.interes};
        QVariantHash fila = filaCxc(f, d, f.financiada ? CodigoCuota(k, d.item) : QString(""), 0.0,
                                    monto, monto, vence);
        fila.insert(QVariantHash{{"cxc_dia_pago", vence.day()},
                                 {"mon_codigo", f.mon},
                                 {"mon_tasa", f.tasa},
                                 {"cxc_interes", partes.interes},
                                 {"cxc_capital", partes.capital}});
        GuardarFilaPorClave(c, "transacciones_cxc", fila, kClaveCxc);
        // Moves on from the date just used, so the order of the loop sets the due dates.
        vence = SiguienteVencimiento(vence, f.financiada ? p.diaPago : 0, f.cpaDias);
    }
}

}  // namespace

// Without a payment day it adds cpaDias, and with cpaDias equal to 1 it goes day by day; otherwise
// it takes the payment day in the following month, whatever cpaDias says. The day comes from
// diaPago and not from the previous date, so a short month does not shift the later ones: with day
// 31, 31 January leads to 28 February and then to 31 March. February stops at 28 in leap years
// too.
QDate SiguienteVencimiento(const QDate& vence, int diaPago, int cpaDias)
{
    if (diaPago < 1) return vence.addDays(cpaDias);
    if (cpaDias == 1) return vence.addDays(1);
    // Starts from the first of the month, so that adding a month cannot be affected by the length
    // of the next one. December passes into January of the following year.
    const QDate mes = QDate(vence.year(), vence.month(), 1).addMonths(1);
    int dia = diaPago;
    if (mes.month() == 2)
        dia = std::min(dia, 28);
    else if (mes.month() == 4 || mes.month() == 6 || mes.month() == 9 || mes.month() == 11)
        dia = std::min(dia, 30);
    return QDate(mes.year(), mes.month(), std::min(dia, 31));
}

// The width follows the row's item, not the instalment number. With one row before the
// instalments, number 98 is item 99 and gives "98", while number 99 is item 100 and gives "099".
QString CodigoCuota(int k, int cxc_item)
{
    return QString::number(k).rightJustified(cxc_item > 99 ? 3 : 2, '0');
}

void EscribirCxcFactura(db::Connection& c, const CxcFactura& f)
{
    if (f.contadoEnCxc) contadoEnCxc(c, f);
    QStringList clientes;
    // An invoice with no amount left to owe, for example one covered whole by advances, does not
    // count as credit, and its advances then go to debit notes of their own.
    const bool credit = f.afectaCxc && f.monto > 0;
    if (credit)
        credito(c, f, clientes);
    else
        anticiposEnNotasDebito(c, f, clientes);
    // The customer's balance follows the rows written: his instalments where the receivable
    // owner keeps them, the advances they used where they were taken.
    if (credit && !f.ciaDueno.isEmpty() && f.ciaDueno != gs_cia_codigo) ActualizarSaldoCliente(c, f.ciaDueno, f.clt);
    if (credit) clientes << f.clt;
    // Comes last so that the balances take in the rows written above. The list may repeat a
    // customer, as when the buyer's own advance was used, and it is empty when there was neither
    // credit nor a pending advance.
    ActualizarSaldosClientes(c, gs_cia_codigo, clientes);
}
