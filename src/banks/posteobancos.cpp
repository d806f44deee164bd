/*
 * Moves bank transactions between their states and carries the effects to payables and employee
 * loans. Posting takes a pending transaction to "A" and writes a supplier payment or adds to a
 * loan; reversal undoes that and returns it to "P", unless a journal entry already took it.
 * Rejection and recovery change states only, and a last group keeps the transit or paid mark. Each
 * change runs in one db::Transaction, tests the stored state before acting, and is committed as
 * its last step, so the transaction, its lines and its effects change together.
 */
#include "banks/posteobancos.h"

#include <cmath>

#include "banks/bancos_reglas.h"
#include "core/lookups/criterios.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/documents/procesos.h"
#include "payables/pagosbanco.h"
#include "platform/db/connection.h"
#include "platform/db/escalas.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

const QString kPendiente = QStringLiteral("P");
const QString kActualizada = QStringLiteral("A");
const QString kRechazada = QStringLiteral("R");

// " where <key of the transaction>", alias optional.
db::Query& clave(db::Query& q, const ClaveTransaccionBanco& k)
{
    // Ends the set or from part of a statement, so a caller must add its set columns before this
    // and its further conditions, each starting with "and", after it. The names cia, ban, cta,
    // tipo and num are taken for the key; a caller's own values need other names. The columns
    // carry no alias, so the statement's outer from must name a single table.
    q.sql(" where cia_codigo = :cia and ban_codigo = :ban and cta_numero = :cta")
        .sql("   and bat_tipo = :tipo and bat_numero = :num")
        .bind("cia", gs_cia_codigo)
        .bind("ban", k.ban_codigo.trimmed())
        .bind("cta", k.cta_numero.trimmed())
        .bind("tipo", k.bat_tipo.trimmed().toUpper())
        .bind("num", k.bat_numero);
    return q;
}

// Sets a state on the transaction's lines and, when given, its accounting lines.
void estadoLineas(db::Connection& c, const ClaveTransaccionBanco& k, const QString& estado,
                  bool contables)
{
    // Opens no transaction of its own, so the caller must hold one for the lines to change
    // together with their header. Posting passes contables as false and leaves the state of the
    // accounting lines alone; rejecting, reversing and recovering change both sets of lines.
    db::Query d(c);
    d.sql("update bancos_transacciones_detalle set btd_estado = :estado").bind("estado", estado);
    clave(d, k).exec();
    if (!contables) return;
    db::Query l(c);
    l.sql("update bancos_detalle_contable set bdc_estado = :estado").bind("estado", estado);
    clave(l, k).exec();
}

// The transaction's row, locked where the engine locks rows; empty when there is none.
db::Row leerParaCambiar(db::Connection& c, const ClaveTransaccionBanco& k)
{
    // Must be called inside a transaction, since a row lock lasts no longer than that. The whole
    // row is read because the caller goes on to use its supplier, amounts, currency and payroll
    // flags.
    db::Query q(c);
    q.sql("select * from bancos_transacciones");
    clave(q, k).sql(c.dialect().forUpdate()).open();
    return q.isEmpty() ? db::Row() : q.row();
}

// Moves the transaction from one state to another; false when it is no longer in the first.
bool cambiarEstado(db::Connection& c, const ClaveTransaccionBanco& k, const QString& de,
                   const QString& a)
{
    // The expected state is part of the update's condition, so the test and the change are one
    // step. If two users post the same transaction, the first update changes one row and returns
    // true; the second finds no row still in "P" and returns false.
    db::Query q(c);
    q.sql("update bancos_transacciones set bat_estado = :a").bind("a", a);
    clave(q, k).sql("   and bat_estado = :de").bind("de", de);
    return q.exec() > 0;
}

// A transaction a journal entry took, whole or by one of its accounting lines.
const char* kJournalizada =
    "(coalesce(t.bat_entrada_generada, 'N') = 'S' or exists (select 1"
    "   from bancos_detalle_contable dc"
    "  where dc.cia_codigo = t.cia_codigo and dc.bat_tipo = t.bat_tipo"
    "    and dc.ban_codigo = t.ban_codigo and dc.cta_numero = t.cta_numero"
    "    and dc.bat_numero = t.bat_numero"
    "    and (dc.bdc_estado = 'G' or coalesce(dc.bdc_entrada_generada, 'N') = 'S')))";

// Gives one row per detail line, with the transaction's columns repeated: three lines give three
// rows, and a transaction without lines still gives one, with empty detail columns. For reversal,
// the transactions a journal entry took are left out, the same condition
// DesactualizarTransaccionBanco tests again before it acts.
QList<db::Row> buscar(db::Connection& c, const CriterioTransaccionesBanco& k, const QString& estado,
                      bool reversibles)
{
    if (k.ban_codigo.trimmed().isEmpty()) throw RechazoCampoBanco("ban_codigo", kBcoFaltaBanco);
    if (k.cta_numero.trimmed().isEmpty())
        throw RechazoCampoBanco("cta_numero", kBcoFaltaCuentaBusqueda);
    const QDate desde = k.fechaDesde.trimmed().isEmpty() ? QDate() : FechaDeTexto(k.fechaDesde);
    const QDate hasta = k.fechaHasta.trimmed().isEmpty() ? QDate() : FechaDeTexto(k.fechaHasta);
    CriteriosReporte q(c, "t.cia_codigo", gs_cia_codigo);
    q.select("select t.bat_tipo, t.bat_numero, t.bat_fecha, t.bat_beneficiario, t.bat_monto,")
        .select("       t.bat_concepto, d.btd_item, d.tdo_codigo_referencia,")
        .select("       d.cxp_codigo_referencia, d.pag_codigo_referencia, d.cxp_referencia,")
        .select("       d.btd_monto")
        .from("bancos_transacciones t left join bancos_transacciones_detalle d"
              " on d.cia_codigo = t.cia_codigo and d.ban_codigo = t.ban_codigo"
              " and d.cta_numero = t.cta_numero and d.bat_tipo = t.bat_tipo"
              " and d.bat_numero = t.bat_numero")
        .igual("t.ban_codigo", k.ban_codigo.trimmed())
        .igual("t.cta_numero", k.cta_numero.trimmed())
        .igual("t.bat_tipo", k.bat_tipo)
        .igual("t.sup_codigo", k.sup_codigo.trimmed())
        .igual("t.bat_beneficiario", k.beneficiario.trimmed())
        .rangoNumeros("t.bat_numero", k.numeroDesde, k.numeroHasta)
        .rangoFechas("t.bat_fecha", desde, hasta)
        .where("t.bat_estado = :estado")
        .bind("estado", estado)
        .whereSi(reversibles, QString("not ") + kJournalizada)
        .orden("t.bat_tipo, t.bat_numero, d.btd_item");
    return q.abrir().rows();
}

// existe tells a company without a parameter row from one whose row has blank columns; the two
// cases are refused with different messages.
struct ParametrosPosteo {
    bool existe = false;
    QString pagoCheques;
    QString pagoDebito;
    QString avance;
    QString prestamos;
};

ParametrosPosteo leerParametros(db::Connection& c)
{
    ParametrosPosteo p;
    db::Query q(c);
    q.sql("select tdo_pago_cheques, tdo_pago_debito, tdo_avance_suplidor, ttr_codigo_prestamos")
        .sql("  from parametros_bco where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    if (q.isEmpty()) return p;
    p.existe = true;
    p.pagoCheques = q.str("tdo_pago_cheques").trimmed();
    p.pagoDebito = q.str("tdo_pago_debito").trimmed();
    p.avance = q.str("tdo_avance_suplidor").trimmed();
    p.prestamos = q.str("ttr_codigo_prestamos").trimmed();
    return p;
}

QList<db::Row> lineas(db::Connection& c, const ClaveTransaccionBanco& k)
{
    // With the rate each document's payable was booked at.
    db::Query q(c);
    // The order by item is relied on: pagoDe calls this once and matches the rows by position with
    // the amounts valued from them.
    q.sql("select b.*, " + ColumnaPagableDeLinea("mon_tasa") + " as cxp_tasa")
        .sql("  from bancos_transacciones_detalle b");
    clave(q, k).sql(" order by btd_item").open();
    return q.rows();
}

// The transaction's rows as the bank window holds them, with their documents' currency and rate.
QList<DocumentoBanco> documentosDe(const QList<db::Row>& filas)
{
    QList<DocumentoBanco> r;
    // One document per row and in the same order, which keeps the valued amounts aligned with
    // their rows.
    for (const db::Row& f : filas) r << DocumentoDeLineaBanco(f);
    return r;
}

// The payment as payables write or undo it; posting takes each row's amount in the payment's
// currency as the bank window showed it (what its document was booked at, taken into it).
PagoBanco pagoDe(db::Connection& c, const ClaveTransaccionBanco& k, const db::Row& t,
                 bool conMontoPago)
{
    PagoBanco p;
    p.ban_codigo = k.ban_codigo.trimmed();
    p.cta_numero = k.cta_numero.trimmed();
    p.bat_tipo = k.bat_tipo.trimmed().toUpper();
    p.bat_numero = k.bat_numero;
    p.sup_codigo = t.str("sup_codigo").trimmed();
    p.fecha = t.date("bat_fecha");
    p.concepto = t.str("bat_concepto");
    p.mon_codigo = t.str("mon_codigo").trimmed();
    p.mon_tasa = t.dbl("mon_tasa");
    p.avance = t.flag("bat_avance_suplidor");
    // The advance starts out as the transaction's full amount. On posting, montoAvance replaces it
    // when the transaction has an accounting line on the advances account.
    p.montoAvance = t.dbl("bat_monto");
    // The payment belongs to the working location, while each line below keeps the location stored
    // with it.
    p.loc_codigo = gs_loc_codigo;
    const QList<db::Row> filas = lineas(c, k);
    QList<double> enPago;
    // Only posting values the documents. On reversal the list stays empty, so each line falls back
    // to its stored amount.
    if (conMontoPago)
        enPago = ValorarDocumentosBanco(DocumentosActuales(c, gs_cia_codigo, documentosDe(filas)),
                                        p.mon_codigo, p.mon_tasa)
                     .aplicadoFila;
    for (const db::Row& r : filas) {
        LineaPagoBanco l;
        l.item = r.toInt("btd_item");
        l.loc_codigo = r.str("loc_codigo").trimmed();
        l.tdo_referencia = r.str("tdo_codigo_referencia").trimmed();
        l.cxp_referencia = r.integer("cxp_codigo_referencia");
        l.pag_referencia = r.str("pag_codigo_referencia").trimmed();
        l.monto = r.dbl("btd_monto");
        l.descuento = r.dbl("btd_monto_descuento");
        // The payment document is in the transaction's currency: a document of another one
        // counts in it at what it was booked at.
        l.montoPago = p.lineas.size() < enPago.size() ? enPago.at(p.lineas.size()) : l.monto;
        // Appended last because the number of lines held so far served as this row's index: on the
        // third row two lines are held, so the amount comes from position 2.
        p.lineas << l;
    }
    return p;
}

// A stored transaction whose lines do not carry what its rows settle (saved before the rows'
// figures were kept, or with a discount of a row it does not store) is not posted: opened again,
// its lines are proposed from its rows.
void verificarLineasDocumentos(db::Connection& c, const ClaveTransaccionBanco& k, const db::Row& t)
{
    // Compares the stored accounting lines with the figures worked out from the transaction's
    // rows, its documents and the supplier's accounts. An empty text means they agree.
    db::Query l(c);
    l.sql("select cat_codigo, bdc_debito, bdc_credito from bancos_detalle_contable");
    clave(l, k).sql(" order by bat_item").open();
    QList<LineaContableBanco> contables;
    for (const db::Row& f : l.rows()) {
        LineaContableBanco x;
        x.cat_codigo = f.str("cat_codigo").trimmed();
        x.debito = f.dbl("bdc_debito");
        x.credito = f.dbl("bdc_credito");
        contables << x;
    }
    const QString sup = t.str("sup_codigo").trimmed();
    QString texto;
    // A refusal raised while the documents are valued is caught and its text kept, so it reaches
    // the user in the same message as a mismatch, with the type, number and account of the
    // transaction in front.
    try {
        const ValorDocumentosBanco v = ValorarDocumentosBanco(
            DocumentosActuales(c, gs_cia_codigo, documentosDe(lineas(c, k))),
            t.str("mon_codigo").trimmed(), t.dbl("mon_tasa"));
        texto = VerificarLineasDocumentosBanco(
            v, contables, CuentasSuplidorBanco(c, gs_cia_codigo, sup),
            LeerParametrosBanco(c, gs_cia_codigo).catDescuentoCompras);
    } catch (const Rechazo& e) {
        texto = e.text();
    }
    if (texto.isEmpty()) return;
    throw RechazoProceso("No se puede actualizar la transacción " + k.bat_tipo.trimmed().toUpper() +
                         " No. " + QString::number(k.bat_numero) + " de la cuenta " +
                         k.ban_codigo.trimmed() + "-" + k.cta_numero.trimmed() + ": " + texto +
                         " Ábrala y grábela de nuevo.");
}

// The advance is the accounting line on the advances account, when the transaction has one.
void montoAvance(db::Connection& c, const ClaveTransaccionBanco& k, PagoBanco& p)
{
    db::Query par(c);
    par.sql("select cat_avance_suplidor from parametros_con where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    // With no advances account set, or no line on it, the amount stays as pagoDe left it.
    const QString cat = par.isEmpty() ? QString() : par.str("cat_avance_suplidor").trimmed();
    if (cat.isEmpty()) return;
    db::Query q(c);
    // Adding the two columns gives the amount on whichever side the line is: a debit of 500.00
    // with a null credit gives 500.00. The coalesce is needed because a sum with a null is null.
    q.sql("select coalesce(bdc_debito, 0) + coalesce(bdc_credito, 0) as monto")
        .sql("  from bancos_detalle_contable");
    clave(q, k).sql("   and cat_codigo = :cat order by bat_item").bind("cat", cat).open();
    if (!q.isEmpty()) p.montoAvance = q.dbl("monto");
}

// A payroll transaction does not go to payables even when it has a supplier; with an employee it
// moves that employee's loan.
bool esNomina(const db::Row& t)
{
    return t.flag("bat_afecta_nomina");
}

// Adds (or takes back) a loan check's amount on the employee's loan.
void moverPrestamo(db::Connection& c, const db::Row& t, const QString& ttr, double monto,
                   bool crear)
{
    // The original amount and the balance move together by the signed amount. A loan of 1,000.00
    // with 400.00 pending becomes 1,500.00 and 900.00 after a check of 500.00, and reversing the
    // check passes -500.00 and brings both back.
    const QString emp = t.str("emp_codigo").trimmed();
    db::Query q(c);
    q.sql("update transacciones_empleados")
        .sql("   set " +
             db::movedByScaled("transacciones_empleados", "tem_monto_original", "+ :monto") +
             ", " + db::movedByScaled("transacciones_empleados", "tem_balance", "+ :monto"))
        .sql(" where cia_codigo = :cia and ttr_codigo = :ttr and emp_codigo = :emp")
        .bind("monto", monto)
        .bind("cia", gs_cia_codigo)
        .bind("ttr", ttr)
        .bind("emp", emp);
    // The update goes first, and the insert runs only when it changed no row. A reversal passes
    // crear as false, so it cannot create a loan with a negative amount.
    if (q.exec() > 0 || !crear) return;
    db::Query n(c);
    // A new loan starts with its whole amount pending and an instalment of 0. The name is cut to
    // its first 101 characters.
    n.sql("insert into transacciones_empleados (cia_codigo, ttr_codigo, emp_codigo, emp_nombres,")
        .sql("       ttr_frecuencia_activacion, tem_monto_original, tem_monto_cuota, tem_balance,")
        .sql("       tem_estado)")
        .sql("values (:cia, :ttr, :emp, :nombres, 'T', :monto, 0, :monto, 'A')")
        .bind("cia", gs_cia_codigo)
        .bind("ttr", ttr)
        .bind("emp", emp)
        .bind("nombres", t.str("bat_beneficiario").left(101))
        .bind("monto", monto)
        .exec();
}

}  // namespace

QList<db::Row> BuscarTransaccionesBancoPendientes(db::Connection& c,
                                                  const CriterioTransaccionesBanco& k)
{
    return buscar(c, k, kPendiente, false);
}

QList<db::Row> BuscarTransaccionesBancoReversibles(db::Connection& c,
                                                   const CriterioTransaccionesBanco& k)
{
    return buscar(c, k, kActualizada, true);
}

// Returns the message to show instead of throwing; empty means that posting may start. Only the
// document type for checks is asked for here. The types for debits and advances are needed by some
// transactions only, so ActualizarTransaccionBanco tests the one it picks.
QString VerificarParametrosPosteoBanco(db::Connection& c)
{
    const ParametrosPosteo p = leerParametros(c);
    if (!p.existe) return kBcoSinParametrosBanco;
    if (p.pagoCheques.isEmpty()) return kBcoSinPagoCheques;
    return {};
}

// Tests each line against its payable and throws at the first that fails. Posting calls it after
// the change of state and before the payment is written, so the balances it reads do not yet
// include this payment.
void VerificarLineasTransaccionBanco(db::Connection& c, const ClaveTransaccionBanco& k)
{
    const QString prefijo = "No se puede actualizar el cheque No. " + QString::number(k.bat_numero);
    for (const db::Row& l : lineas(c, k)) {
        db::Query q(c);
        q.sql("select coalesce(cxp_balance, 0) as balance from transacciones_cxp")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and cxp_codigo = :cxp")
            .bind("cia", gs_cia_codigo)
            .bind("loc", l.str("loc_codigo").trimmed())
            .bind("tdo", l.str("tdo_codigo_referencia").trimmed())
            .bind("cxp", l.integer("cxp_codigo_referencia"));
        // The payment code narrows the search only when the line has one. When several rows match,
        // the balance compared is that of the lowest cxp_item.
        const QString pag = l.str("pag_codigo_referencia").trimmed();
        if (!pag.isEmpty()) q.sql("   and pag_codigo = :pag").bind("pag", pag);
        q.sql(" order by cxp_item").open();
        if (q.isEmpty())
            throw RechazoProceso(prefijo +
                                 " debido a que algunas facturas incluidas en el cheque no existen o" +
                                 " no pertenecen a la localidad actual.");
        // Amount and discount together may pass the balance by up to 10 cents. Against a balance
        // of 100.00, 95.00 plus a discount of 5.10 makes 10010 cents and is accepted; a discount
        // of 5.11 makes 10011 and is refused.
        const qint64 aplicado = num::centavos(l.dbl("btd_monto")) + num::centavos(l.dbl("btd_monto_descuento"));
        if (aplicado > num::centavos(q.dbl("balance")) + 10)
            throw RechazoProceso(
                prefijo +
                " debido a que el monto aplicado a algunas facturas es mayor que su balance pendiente o " +
                " alguna de las facturas no pertenecen a la localidad actual: " +
                QString::number(l.integer("cxp_codigo_referencia")));
    }
}

// Returns false when the transaction does not exist or is no longer pending, which a caller can
// take as nothing done. A transaction that is pending but cannot be posted throws instead. Neither
// way reaches the commit.
bool ActualizarTransaccionBanco(db::Connection& c, const ClaveTransaccionBanco& k)
{
    db::Transaction tx(c);
    const db::Row t = leerParaCambiar(c, k);
    if (t.isEmpty() || t.str("bat_estado").trimmed() != kPendiente) return false;
    // Repeats the state test within the update, which covers engines where the read above locks
    // nothing.
    if (!cambiarEstado(c, k, kPendiente, kActualizada)) return false;
    VerificarLineasTransaccionBanco(c, k);
    const ParametrosPosteo par = leerParametros(c);
    if (!par.existe) throw Rechazo(kBcoSinParametrosBanco);
    const QString sup = t.str("sup_codigo").trimmed();
    // Three cases follow: a supplier outside payroll gets a payment in payables, a payroll
    // transaction with an employee moves a loan, and the rest change state only.
    if (!sup.isEmpty() && !esNomina(t)) {
        verificarLineasDocumentos(c, k, t);
        PagoBanco p = pagoDe(c, k, t, true);
        const QString tipo = p.bat_tipo;
        // The advance flag is tested before the type, so a check marked as an advance takes the
        // advance document and not the one for checks. Types other than checks and transfers use
        // the document for debits.
        if (p.avance)
            p.tdo_pago = par.avance;
        else if (tipo == kBatCheque || tipo == kBatTransferencia)
            p.tdo_pago = par.pagoCheques;
        else
            p.tdo_pago = par.pagoDebito;
        // Tested after the choice, so a blank parameter stops only the transactions that need it.
        if (p.tdo_pago.isEmpty()) throw Rechazo(kBcoTipoDocumentoNoValido);
        if (p.avance) montoAvance(c, k, p);
        EscribirPagoBanco(c, p);
    } else if (esNomina(t) && !t.str("emp_codigo").trimmed().isEmpty()) {
        // A loan without its payroll type would be a row no payroll reads.
        if (par.prestamos.isEmpty()) throw Rechazo(kBcoTipoDocumentoNoValido);
        moverPrestamo(c, t, par.prestamos, t.dbl("bat_monto"), true);
    }
    // This comes after the payment or loan has been written, and the accounting lines keep their
    // state.
    estadoLineas(c, k, kActualizada, false);
    tx.commit();
    return true;
}

// Transactions no longer pending are skipped without a message. The rest are rejected in a single
// transaction, so an error in one leaves the whole list uncommitted.
void RechazarTransaccionesBanco(db::Connection& c, const QList<ClaveTransaccionBanco>& ks)
{
    db::Transaction tx(c);
    for (const ClaveTransaccionBanco& k : ks)
        // One posted meanwhile keeps what its posting wrote.
        if (cambiarEstado(c, k, kPendiente, kRechazada)) estadoLineas(c, k, kRechazada, true);
    tx.commit();
}

bool DesactualizarTransaccionBanco(db::Connection& c, const ClaveTransaccionBanco& k)
{
    db::Transaction tx(c);
    const db::Row t = leerParaCambiar(c, k);
    if (t.isEmpty() || t.str("bat_estado").trimmed() != kActualizada) return false;
    // The search already left such transactions out, but a journal entry may have been generated
    // since then. Undoing the payment now would leave that entry in the ledger without its
    // transaction, so this is refused.
    db::Query j(c);
    j.sql("select 1 as hay from bancos_transacciones t");
    clave(j, k).sql("   and " + QString(kJournalizada)).open();
    if (!j.isEmpty()) throw Rechazo(kBcoPasadaMayor);
    if (!cambiarEstado(c, k, kActualizada, kPendiente)) return false;
    const QString sup = t.str("sup_codigo").trimmed();
    if (!sup.isEmpty() && !esNomina(t)) {
        // The payment is rebuilt from the stored transaction and its rows, without valuing the
        // documents again, so a change in them since posting cannot stop the reversal here.
        AnularPagoBanco(c, pagoDe(c, k, t, false));
    } else if (esNomina(t) && !t.str("emp_codigo").trimmed().isEmpty()) {
        const ParametrosPosteo par = leerParametros(c);
        if (!par.prestamos.isEmpty()) moverPrestamo(c, t, par.prestamos, -t.dbl("bat_monto"), false);
    }
    // Unlike posting, the reversal sets the accounting lines too, so transaction, lines and
    // accounting lines all end in "P".
    estadoLineas(c, k, kPendiente, true);
    // Recorded before the commit and on the same connection, with bank, number and account as the
    // identification.
    RegistrarProcesoEjecutado(c, "desactualizacion", k.ban_codigo.trimmed(),
                              QString::number(k.bat_numero), k.cta_numero.trimmed(), false);
    tx.commit();
    return true;
}

// ---- Recovery ----

TransaccionNula LeerTransaccionNula(db::Connection& c, const ClaveTransaccionBanco& k)
{
    db::Query q(c);
    q.sql("select bat_fecha, bat_monto, sup_codigo, bat_beneficiario from bancos_transacciones");
    // Accepts the states "R" and "N", the same two that RecuperarTransaccionBanco accepts, so what
    // is shown here is what can be recovered.
    clave(q, k).sql("   and bat_estado in ('R', 'N')").open();
    if (q.isEmpty()) throw Rechazo(kBcoNoEstaNula);
    TransaccionNula n;
    n.fecha = q.date("bat_fecha");
    n.monto = q.dbl("bat_monto");
    n.sup_codigo = q.str("sup_codigo").trimmed();
    n.beneficiario = q.str("bat_beneficiario");
    return n;
}

// Brings the transaction back to pending, from where it can be posted again. The state is tested
// in the update itself and not taken from an earlier LeerTransaccionNula: if another user
// recovered it in between, no row changes and this throws.
void RecuperarTransaccionBanco(db::Connection& c, const ClaveTransaccionBanco& k)
{
    db::Transaction tx(c);
    db::Query q(c);
    q.sql("update bancos_transacciones set bat_estado = :estado").bind("estado", kPendiente);
    if (clave(q, k).sql("   and bat_estado in ('R', 'N')").exec() == 0) throw Rechazo(kBcoNoEstaNula);
    estadoLineas(c, k, kPendiente, true);
    tx.commit();
}

// ---- Transit or paid ----

QList<db::Row> BuscarEstadosTransaccionesBanco(db::Connection& c, const CriterioEstadoBanco& k)
{
    if (k.ban_codigo.trimmed().isEmpty()) throw RechazoCampoBanco("ban_codigo", kBcoFaltaBanco);
    if (k.cta_numero.trimmed().isEmpty())
        throw RechazoCampoBanco("cta_numero", kBcoFaltaCuentaBanco);
    const QDate desde = k.fechaDesde.trimmed().isEmpty() ? QDate() : FechaDeTexto(k.fechaDesde);
    const QDate hasta = k.fechaHasta.trimmed().isEmpty() ? QDate() : FechaDeTexto(k.fechaHasta);
    // The state is wrapped in coalesce because a null compared with <> is neither true nor false
    // in SQL, and the row would drop out; this way a transaction without a state is still listed.
    CriteriosReporte q(c, "t.cia_codigo", gs_cia_codigo);
    q.select("select t.*")
        .from("bancos_transacciones t")
        .igual("t.ban_codigo", k.ban_codigo.trimmed())
        .igual("t.cta_numero", k.cta_numero.trimmed())
        .igual("t.bat_tipo", k.bat_tipo)
        .rangoNumeros("t.bat_numero", k.numeroDesde, k.numeroHasta)
        .rangoFechas("t.bat_fecha", desde, hasta)
        .igual("t.bat_ind_transito_pagada", k.estado)
        .where("coalesce(t.bat_estado, ' ') <> 'R'")
        .orden("t.bat_numero");
    return q.abrir().rows();
}

// Only "P", in either case and with spaces around it, means paid. Everything else becomes in
// transit: " p " gives "P", while an empty text or "X" gives "T".
QString NormalizarEstadoTransito(const QString& texto)
{
    return texto.trimmed().compare("P", Qt::CaseInsensitive) == 0 ? QStringLiteral("P")
                                                                   : QStringLiteral("T");
}

// True only when a reconciliation in state "C" has the transaction among its detail lines. One
// that is still open does not count, because saving it again replaces its lines.
bool EnConciliacionCerrada(db::Connection& c, const ClaveTransaccionBanco& k)
{
    db::Query q(c);
    q.sql("select 1 as hay from bancos_conciliacion bc, bancos_conciliacion_detalle bcd")
        .sql(" where bc.cia_codigo = :cia and bc.ban_codigo = :ban and bc.cta_numero = :cta")
        .sql("   and bc.con_estado = 'C'")
        .sql("   and bcd.cia_codigo = bc.cia_codigo and bcd.ban_codigo = bc.ban_codigo")
        .sql("   and bcd.cta_numero = bc.cta_numero and bcd.con_codigo = bc.con_codigo")
        .sql("   and bcd.bat_tipo = :tipo and bcd.bat_numero = :num")
        .bind("cia", gs_cia_codigo)
        .bind("ban", k.ban_codigo.trimmed())
        .bind("cta", k.cta_numero.trimmed())
        .bind("tipo", k.bat_tipo.trimmed().toUpper())
        .bind("num", k.bat_numero)
        .open();
    return !q.isEmpty();
}

// Saves the rows in one transaction: if the last of ten is refused, the nine before it are not
// committed either.
void GrabarEstadosTransaccionesBanco(db::Connection& c, const QList<EstadoTransaccionBanco>& filas)
{
    db::Transaction tx(c);
    for (const EstadoTransaccionBanco& f : filas) {
        const QString estado = NormalizarEstadoTransito(f.estado);
        // A paid transaction inside a closed reconciliation stays paid, whatever the grid let
        // through: the reconciliation already counted it.
        if (estado == "T") {
            // The stored mark is read again here because the row may have changed since it was
            // shown. Only a change from paid to in transit is refused; a row already in transit,
            // or one being marked as paid, does not need the reconciliation lookup.
            db::Query actual(c);
            actual.sql("select bat_ind_transito_pagada from bancos_transacciones");
            clave(actual, f.clave).open();
            if (!actual.isEmpty() && actual.str("bat_ind_transito_pagada").trimmed() == "P" &&
                EnConciliacionCerrada(c, f.clave))
                throw db::Error(kBcoNoCambiarEstado);
        }
        db::Query q(c);
        q.sql("update bancos_transacciones set bat_ind_transito_pagada = :estado")
            .bind("estado", estado);
        // This continues the set list, so it must come before the key is added. Without a valid
        // date the stored payment date is left as it was.
        if (f.fechaPago.isValid())
            q.sql("      , bat_fecha_pago = :pago").bind("pago", f.fechaPago);
        clave(q, f.clave).exec();
    }
    tx.commit();
}
