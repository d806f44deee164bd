/*
 * Answers the receivables query screen with read-only statements, from a customer search down to
 * companies, locations, invoices, instalments, articles and payment history. One FiltroConsultaCxc
 * travels through most of the levels, and two helpers add the user limits and the shared
 * drill-down conditions to it. The customer search looks at dates and not at days overdue, so
 * AplicarDiasVencidosCxc has to run before it when the filter is given in days. `hoy` is passed in
 * by the caller, which keeps all levels on the same day. When company or location is left open,
 * the session globals narrow the rows.
 */
#include "receivables/consultaavanzadacxc.h"

#include <QHash>
#include <QSet>

#include "core/lookups/criterios.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "receivables/cargos_reglas.h"
#include "receivables/consultascxc.h"

namespace {

// Each part is coalesced because joining a null with || gives null in standard SQL, which would
// blank the whole name. The outer trim removes the space left when one part is missing.
const QString kNombreClienteCxc =
    QStringLiteral("trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))");

// Rows of locations the user may use: those linked to the user, or the working location of the
// working company when the user has none in that company. Nobody logged in: every location.
const QString kLocalidadesUsuarioCxc = QStringLiteral(
    "(exists (select 1 from usuarios_localidades ulo where ulo.usr_codigo = :usr"
    " and ulo.cia_codigo = cxc.cia_codigo and ulo.loc_codigo = cxc.loc_codigo)"
    " or (cxc.cia_codigo = :ciaw and cxc.loc_codigo = :locw"
    " and not exists (select 1 from usuarios_localidades ulx where ulx.usr_codigo = :usr"
    " and ulx.cia_codigo = cxc.cia_codigo)))");

// Both limits apply where the filter leaves the field open; a company or location chosen in the
// filter is handled by the caller's own condition. The query must use the alias cxc for its main
// table, since the fragments name it directly.
void limitarUsuarioCxc(CriteriosReporte& q, const FiltroConsultaCxc& f)
{
    if (f.cia.trimmed().isEmpty() && !gs_filtro_companias.isEmpty())
        q.lista("cxc.cia_codigo", gs_filtro_companias.join('\n'));
    if (f.loc.trimmed().isEmpty() && !gs_usr_codigo.trimmed().isEmpty())
        q.where(kLocalidadesUsuarioCxc)
            .bind("usr", gs_usr_codigo)
            .bind("ciaw", gs_cia_codigo)
            .bind("locw", gs_loc_codigo);
}

// The common filters of the drill-down tabs.
void filtrosComunesCxc(CriteriosReporte& q, const FiltroConsultaCxc& f, const QDate& hoy)
{
    // With sinPago the two dates mean the period without payments, as in
    // BuscarClientesConsultaCxc, so they must not also cut by due date.
    if (!f.sinPago) q.rangoFechas("cxc.cxc_fecha_vence", f.fechaInicio, f.fechaFin);
    // More days overdue means an earlier due date, so desdeDias sets the upper bound and hastaDias
    // the lower. On 30 April with 30 and 60, the bounds are before 1 April and from 1 March, that
    // is, due dates from 1 to 31 March. A negative value switches its bound off.
    if (f.desdeDias >= 0)
        q.where("cxc.cxc_fecha_vence < :vdesde").bind("vdesde", hoy.addDays(1 - f.desdeDias));
    if (f.hastaDias >= 0)
        q.where("cxc.cxc_fecha_vence >= :vhasta").bind("vhasta", hoy.addDays(-f.hastaDias));
    // Follow-up looks for debt, so it demands a balance even when balanceCero is set.
    if (f.seguimiento || !f.balanceCero) q.where("cxc.cxc_balance > 0.5");
    // Comparing with tomorrow keeps the instalments due today.
    if (f.seguimiento) q.where("cxc.cxc_fecha_vence < :seghoy").bind("seghoy", hoy.addDays(1));
}

}  // namespace

// Rewrites the date range from the days, replacing any dates already typed; a negative value
// leaves its date alone. On 30 April, 30 and 60 days give 1 March to 31 March. The ends cross over
// because the larger number of days is the earlier date.
void AplicarDiasVencidosCxc(FiltroConsultaCxc& f, const QDate& hoy)
{
    if (f.desdeDias >= 0) f.fechaFin = hoy.addDays(-f.desdeDias);
    if (f.hastaDias >= 0) f.fechaInicio = hoy.addDays(-f.hastaDias);
}

// Groups the matching instalments by customer, so the balance is a sum over the rows that pass the
// filters and not necessarily the customer's whole debt. Descriptive columns go through max()
// because they are outside the grouping. The filter modes sinPago, seguimiento and notas each add
// their own condition and may be combined.
QList<db::Row> BuscarClientesConsultaCxc(db::Connection& c, const FiltroConsultaCxc& f,
                                         const QDate& hoy)
{
    const QString cia = f.cia.trimmed();
    CriteriosReporte q(c, cia.isEmpty() ? QString() : "cxc.cia_codigo", cia);
    // Days are counted from the earliest due date among the rows that pass the filters. The
    // fragment carries the :hoy placeholder, which is bound at the end of the chain below.
    const QString dias = c.dialect().daysBetween("min(cxc.cxc_fecha_vence)", ":hoy");
    q.select("select clt.clt_codigo, max(" + kNombreClienteCxc + ") as nombre_cliente,")
        .select("       max(clt.clt_cedula) as clt_cedula, max(clt.clt_telefono) as clt_telefono,")
        .select("       max(clt.clt_celular) as clt_celular, sum(cxc.cxc_balance) as clt_balance,")
        .select("       max(cxc.cxc_fecha_ultimo_pago) as fecha_ultimo_pago,")
        .select("       " + dias + " as dias_vencidos,")
        .select("       max(cob.cob_nombre) as cob_nombre, max(cob.cob_codigo) as cob_codigo")
        .from("transacciones_cxc cxc")
        .from("clientes clt left join cobradores cob on cob.cia_codigo = clt.cia_codigo"
              " and cob.cob_codigo = clt.cob_codigo")
        .from("tipos_documentos tdo")
        .where("clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo")
        .where("tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .where("tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'D'")
        .bind("hoy", hoy);
    q.igual("clt.cob_codigo", f.cob);
    // A customer code wins over the cédula; the partial cédula search is used when no code is
    // given.
    if (!f.clt.trimmed().isEmpty())
        q.igual("cxc.clt_codigo", f.clt);
    else
        q.contiene("clientes", "clt", "clt_cedula", f.cedula);
    q.igual("cxc.loc_codigo", f.loc);
    limitarUsuarioCxc(q, f);
    if (f.numero > 0) q.where("cxc.cxc_codigo = :numero").bind("numero", f.numero);
    q.igual("cxc.pag_codigo", f.pag);
    // Keeps customers with no applied receipt in the period. The subquery compares company and
    // customer but no location, so a receipt taken at any branch excludes the customer. An open
    // start becomes 1900 and an open end becomes hoy; the end is compared as before the next day,
    // so that day counts in full.
    if (f.sinPago)
        q.where("not exists (select 1 from transacciones_cxc r join tipos_documentos rt"
                " on rt.cia_codigo = r.cia_codigo and rt.tdo_codigo = r.tdo_codigo"
                " where r.cia_codigo = cxc.cia_codigo and r.clt_codigo = cxc.clt_codigo"
                " and rt.tdo_tipo = 'RI' and rt.tdo_debito_credito = 'C'"
                " and r.cxc_fecha >= :dfecharecibo and r.cxc_fecha < :hfecharecibo"
                " and r.cxc_estado = 'A')")
            .bind("dfecharecibo", f.fechaInicio.isValid() ? f.fechaInicio : QDate(1900, 1, 1))
            .bind("hfecharecibo", (f.fechaFin.isValid() ? f.fechaFin : hoy).addDays(1));
    // Customers to call now: something due up to today, and no note whose relation date is today
    // or later. The note's location is compared only when the filter names one.
    if (f.seguimiento) {
        q.where("cxc.cxc_fecha_vence < :seghoy").bind("seghoy", hoy.addDays(1));
        q.where("not exists (select 1 from nota_cliente n where n.cia_codigo = cxc.cia_codigo"
                " and n.clt_codigo = clt.clt_codigo" +
                QString(f.loc.trimmed().isEmpty() ? "" : " and n.loc_codigo = cxc.loc_codigo") +
                " and n.ncl_fecha_relacion >= :notahoy)")
            .bind("notahoy", hoy);
    }
    // The due-date range is for the plain search. Each of the other modes has its own idea of
    // time: debts up to today, notes written today, or a period without receipts.
    if (!f.seguimiento && !f.notas && !f.sinPago)
        q.rangoFechas("cxc.cxc_fecha_vence", f.fechaInicio, f.fechaFin);
    // A half-open range from today to tomorrow takes the whole day, whether or not the column
    // stores a time.
    if (f.notas)
        q.where("exists (select 1 from nota_cliente n2 where n2.cia_codigo = cxc.cia_codigo"
                " and n2.clt_codigo = clt.clt_codigo" +
                QString(f.loc.trimmed().isEmpty() ? "" : " and n2.loc_codigo = cxc.loc_codigo") +
                " and n2.ncl_fecha >= :nota1 and n2.ncl_fecha < :nota2)")
            .bind("nota1", hoy)
            .bind("nota2", hoy.addDays(1));
    q.where("cxc.cxc_estado = 'A'");
    if (!f.balanceCero) q.where("cxc.cxc_balance > 0.5");
    q.igual("clt.cgr_codigo", f.cgr);
    q.agrupar("clt.clt_codigo").orden("clt.clt_codigo");
    return q.abrir().rows();
}

// Reads the open instalments once and adds up overdue, not yet due and late charge in a single
// pass. Charge settings are cached per company and location, and the last payment is read once per
// document.
ResumenConsultaCxc ResumenClienteConsultaCxc(db::Connection& c, const FiltroConsultaCxc& f,
                                             const QString& clt, const QDate& hoy)
{
    const QString cia = f.cia.trimmed();
    CriteriosReporte q(c, cia.isEmpty() ? QString() : "cxc.cia_codigo", cia);
    q.select("select cxc.cia_codigo, cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo,")
        .select("       cxc.cxc_item, cxc.cxc_fecha_vence, cxc.clt_codigo, cxc.cxc_mora_pendiente,")
        .select("       cxc.cxc_balance, cxc.clt_fecha_ultimo_pago, cxc.cgr_indicador_relacionado")
        .from("vwtransacciones_cxc cxc")
        .where("cxc.tdo_tipo = 'FT' and cxc.tdo_debito_credito = 'D'")
        .where("cxc.cxc_estado = 'A'");
    // With a cédula and no customer code in the filter, the cédula replaces `clt`, and the totals
    // then cover every customer record that shares it.
    if (!f.cedula.trimmed().isEmpty() && f.clt.trimmed().isEmpty())
        q.igual("cxc.clt_cedula", f.cedula);
    else
        q.igual("cxc.clt_codigo", clt);
    q.igual("cxc.loc_codigo", f.loc);
    limitarUsuarioCxc(q, f);
    if (f.numero > 0) q.where("cxc.cxc_codigo = :numero").bind("numero", f.numero);
    q.igual("cxc.pag_codigo", f.pag);
    if (!f.sinPago) q.rangoFechas("cxc.cxc_fecha_vence", f.fechaInicio, f.fechaFin);
    if (f.desdeDias >= 0)
        q.where("cxc.cxc_fecha_vence < :vdesde").bind("vdesde", hoy.addDays(1 - f.desdeDias));
    if (f.hastaDias >= 0)
        q.where("cxc.cxc_fecha_vence >= :vhasta").bind("vhasta", hoy.addDays(-f.hastaDias));
    // Applied without looking at balanceCero, since settled instalments add nothing to these
    // totals.
    q.where("cxc.cxc_balance > 0.5");
    // Keeps the instalments of a document together. The loop detects a new document by comparing
    // with the previous row, so another order would repeat the last-payment query.
    q.orden("cxc.cia_codigo, cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item");
    const QList<db::Row> filas = q.abrir().rows();

    ResumenConsultaCxc r;
    QHash<QString, ParametrosCargo> parametros;
    QString documento;
    QDate pagoDocumento;
    for (const db::Row& f2 : filas) {
        const QString rcia = f2.str("cia_codigo").trimmed();
        const QString loc = f2.str("loc_codigo").trimmed();
        // The separator keeps codes from running together: company 1 with location 23 and company
        // 12 with location 3 would otherwise share the key 123.
        const QString clave = rcia + '\x01' + loc;
        if (!parametros.contains(clave))
            parametros.insert(clave, LeerParametrosCargo(c, rcia, loc,
                                                         reglas_cargo::kConsultaAvanzada));
        const QString doc = clave + '\x01' + f2.str("tdo_codigo").trimmed() + '\x01' +
                            QString::number(f2.integer("cxc_codigo"));
        if (doc != documento) {
            documento = doc;
            // The document's own last payment, in its company and location.
            db::Query u(c);
            u.sql("select max(cxc_fecha_ultimo_pago) as ultimo from transacciones_cxc")
                .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
                .sql("   and cxc_codigo = :cxc")
                .bind("cia", rcia)
                .bind("loc", loc)
                .bind("tdo", f2.str("tdo_codigo").trimmed())
                .bind("cxc", f2.integer("cxc_codigo"))
                .open();
            // Holds for the following rows until the document changes. The maximum is taken over
            // all its instalments, including those the filters left out.
            pagoDocumento = u.date("ultimo");
        }
        const double balance = f2.dbl("cxc_balance");
        const QDate vence = f2.date("cxc_fecha_vence");
        if (balance > 0) {
            // An instalment due today is not overdue yet, and one without a valid due date is
            // counted as not overdue too.
            if (vence.isValid() && hoy > vence) {
                r.montoVencido += balance;
                ++r.cuotasVencidas;
            } else {
                r.montoNoVencido += balance;
                ++r.cuotasNoVencidas;
            }
        }
        // The line carries both last payments, the document's and the customer's, as well as the
        // recorded charge; which of them counts is decided by CargoMoraLinea from the settings of
        // that company and location.
        LineaCargo l;
        l.fechaVence = vence;
        l.balance = balance;
        l.moraPendiente = f2.dbl("cxc_mora_pendiente");
        l.grupoRelacionado = f2.str("cgr_indicador_relacionado").trimmed() == "S";
        l.ultimoPagoDocumento = pagoDocumento;
        l.ultimoPagoCliente = f2.date("clt_fecha_ultimo_pago");
        r.mora += CargoMoraLinea(parametros.value(clave), l, hoy);
    }
    // The totals are rounded once, after adding, so that rounding differences do not pile up row
    // by row.
    r.montoNoVencido = num::redondearMonto(r.montoNoVencido);
    r.montoVencido = num::redondearMonto(r.montoVencido);
    r.mora = num::redondearMonto(r.mora);
    return r;
}

// Newest first; ncl_codigo orders notes of the same day. There is no location condition, so notes
// from all branches of the company appear.
QList<db::Row> NotasClienteConsultaCxc(db::Connection& c, const QString& cia, const QString& clt)
{
    db::Query q(c);
    q.sql("select ncl_fecha, ncl_fecha_relacion, ncl_comentario from nota_cliente")
        .sql(" where cia_codigo = :cia and clt_codigo = :clt")
        .sql(" order by ncl_fecha desc, ncl_codigo desc")
        .bind("cia", cia)
        .bind("clt", clt)
        .open();
    return q.rows();
}

namespace {

// Shared body of the company and location levels. porLocalidad adds the location columns, table,
// join and grouping together; these pieces depend on each other, and changing one alone breaks the
// statement.
QList<db::Row> saldosClienteCxc(db::Connection& c, const FiltroConsultaCxc& f, const QString& clt,
                                const QDate& hoy, bool porLocalidad)
{
    const QString cia = f.cia.trimmed();
    CriteriosReporte q(c, cia.isEmpty() ? QString() : "cxc.cia_codigo", cia);
    q.select("select max(cia.cia_descripcion) as cia_descripcion, cxc.cia_codigo,")
        .select(porLocalidad ? "       cxc.loc_codigo, max(loc.loc_descripcion) as loc_descripcion,"
                             : "")
        .select("       cxc.clt_codigo, max(" + kNombreClienteCxc + ") as nombre_cliente,")
        .select("       sum(cxc.cxc_balance) as clt_balance")
        .from("transacciones_cxc cxc")
        .from("clientes clt")
        .from("tipos_documentos tdo")
        .from("companias cia")
        .where("clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo")
        .where("tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .where("tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'D'")
        .where("cia.cia_codigo = cxc.cia_codigo");
    // Added after the first conditions, which the builder accepts because it collects tables and
    // conditions separately.
    if (porLocalidad)
        q.from("localidades loc")
            .where("loc.cia_codigo = cxc.cia_codigo and loc.loc_codigo = cxc.loc_codigo");
    // Here the cédula is an extra condition on top of `clt`, whereas ResumenClienteConsultaCxc
    // uses it instead of the code.
    if (!f.cedula.trimmed().isEmpty() && f.clt.trimmed().isEmpty())
        q.igual("clt.clt_cedula", f.cedula);
    q.igual("cxc.clt_codigo", clt);
    q.igual("cxc.loc_codigo", f.loc);
    limitarUsuarioCxc(q, f);
    filtrosComunesCxc(q, f, hoy);
    // Must list the columns selected without an aggregate, so it changes with porLocalidad just as
    // the select does.
    q.agrupar(porLocalidad ? "cxc.cia_codigo, cxc.loc_codigo, cxc.clt_codigo"
                           : "cxc.cia_codigo, cxc.clt_codigo")
        .orden(porLocalidad ? "cxc.cia_codigo, cxc.loc_codigo" : "cxc.cia_codigo");
    return q.abrir().rows();
}

}  // namespace

// One row per company for the customer, adding up its locations.
QList<db::Row> CompaniasClienteCxc(db::Connection& c, const FiltroConsultaCxc& f,
                                   const QString& clt, const QDate& hoy)
{
    return saldosClienteCxc(c, f, clt, hoy, false);
}

// The same balances split by location, so a customer with two branches in one company gives two
// rows.
QList<db::Row> LocalidadesClienteCxc(db::Connection& c, const FiltroConsultaCxc& f,
                                     const QString& clt, const QDate& hoy)
{
    return saldosClienteCxc(c, f, clt, hoy, true);
}

// One row per invoice, adding its instalments. The filters act on the instalments before they are
// added: of three instalments of 1,000 with one fully paid, the default filter leaves two, and the
// original amount shown is 2,000.
QList<db::Row> FacturasClienteCxc(db::Connection& c, const FiltroConsultaCxc& f, const QString& cia,
                                  const QString& loc, const QString& clt, const QDate& hoy)
{
    CriteriosReporte q(c, "cxc.cia_codigo", cia);
    q.select("select cxc.cia_codigo, cxc.clt_codigo, cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo,")
        .select("       min(cxc.cxc_fecha) as cxc_fecha,")
        .select("       max(cxc.cxc_fecha_ultimo_pago) as cxc_fecha_ultimo_pago,")
        .select("       sum(cxc.cxc_monto_original) as cxc_monto_original,")
        .select("       sum(cxc.cxc_balance) as cxc_balance,")
        .select("       max(tdo.tdo_descripcion) as tdo_descripcion")
        .from("transacciones_cxc cxc")
        .from("tipos_documentos tdo")
        .where("tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .where("tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'D'")
        .where("cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
        .bind("loc", loc)
        .bind("clt", clt);
    if (f.numero > 0) q.where("cxc.cxc_codigo = :numero").bind("numero", f.numero);
    q.igual("cxc.pag_codigo", f.pag);
    filtrosComunesCxc(q, f, hoy);
    q.agrupar("cxc.cia_codigo, cxc.clt_codigo, cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo")
        .orden("cxc.tdo_codigo, cxc.cxc_codigo");
    return q.abrir().rows();
}

// One row per instalment of the chosen invoice, under the same common filters as the invoice list.
// The amount paid is derived, not stored: 1,000 original with 350 still open gives 650.
QList<db::Row> PagaresFacturaCxc(db::Connection& c, const FiltroConsultaCxc& f, const QString& cia,
                                 const QString& loc, const QString& tdo, qint64 cxc,
                                 const QDate& hoy)
{
    CriteriosReporte q(c, "cxc.cia_codigo", cia);
    const QString dias = c.dialect().daysBetween("cxc.cxc_fecha_vence", ":hoy");
    // A settled instalment shows 0 days, since the count would otherwise keep growing after it was
    // paid.
    q.select("select cxc.*, (cxc.cxc_monto_original - cxc.cxc_balance) as cxc_total_pagado,")
        .select("       case when cxc.cxc_balance = 0 then 0 else " + dias + " end as dias_vencidos")
        .from("transacciones_cxc cxc")
        .where("cxc.loc_codigo = :loc and cxc.tdo_codigo = :tdo and cxc.cxc_codigo = :cxc")
        .bind("loc", loc)
        .bind("tdo", tdo)
        .bind("cxc", cxc)
        .bind("hoy", hoy);
    // The helper binds its own names, such as :seghoy, so they do not collide with the :hoy bound
    // above.
    filtrosComunesCxc(q, f, hoy);
    q.orden("cxc.cxc_fecha_vence, cxc.cxc_item");
    return q.abrir().rows();
}

// The receivable's number is used as the invoice number, with the same company, location and type.
// The left join keeps an invoice line whose article record is missing, with empty description and
// reference.
QList<db::Row> ArticulosFacturaCxc(db::Connection& c, const QString& cia, const QString& loc,
                                   const QString& tdo, qint64 cxc)
{
    db::Query q(c);
    q.sql("select fac.fac_fecha, fac.tdo_codigo, fac.fac_codigo, dfa.alm_codigo, dfa.art_codigo,")
        .sql("       art.art_descripcion, art.art_referencia, dfa.dfa_cantidad, dfa.dfa_neto")
        .sql("  from facturas fac")
        .sql("  join facturas_detalle dfa on dfa.cia_codigo = fac.cia_codigo")
        .sql("   and dfa.loc_codigo = fac.loc_codigo and dfa.tdo_codigo = fac.tdo_codigo")
        .sql("   and dfa.fac_codigo = fac.fac_codigo")
        .sql("  left join articulos art on art.cia_codigo = dfa.cia_codigo")
        .sql("   and art.art_codigo = dfa.art_codigo")
        .sql(" where fac.cia_codigo = :cia and fac.loc_codigo = :loc and fac.tdo_codigo = :tdo")
        .sql("   and fac.fac_codigo = :fac")
        .sql(" order by fac.clt_codigo, fac.fac_fecha, fac.tdo_codigo, fac.fac_codigo")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo)
        .bind("fac", cxc)
        .open();
    return q.rows();
}

QString TextoEstadoCxc(const QString& estado)
{
    const QString e = estado.trimmed();
    if (e == "A") return QStringLiteral("Aplicado(a)");
    if (e == "P") return QStringLiteral("Pendiente");
    // Both codes read as void for the user. A code not listed here is returned trimmed, so an
    // unexpected state stays visible on the screen.
    if (e == "N" || e == "R") return QStringLiteral("Nula");
    return e;
}

// Produces one flat list for the grid: each instalment of the invoice, followed by the document
// lines applied to it. Both kinds of row fill the same eleven cells in the same order, so a column
// added to one must be added to the other. The number and type kept outside the cells belong to
// the document the row comes from: the invoice, or the one that was applied.
QList<FilaHistorialCxc> HistorialFacturaCxc(db::Connection& c, const FiltroConsultaCxc& f,
                                            const QString& cia, const QString& loc,
                                            const QString& tdo, qint64 cxc)
{
    db::Query q(c);
    q.sql("select cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item, cxc.pag_codigo,")
        .sql("       cxc.cxc_fecha_vence, cxc.ven_codigo, cxc.cxc_monto_original, cxc.cxc_estado,")
        .sql("       tdo.tdo_debito_credito")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql("  join clientes clt on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.tdo_codigo = :tdo")
        .sql("   and cxc.cxc_codigo = :cxc and cxc.cxc_estado <> 'R' and tdo.tdo_tipo = 'FT'")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo)
        .bind("cxc", cxc);
    // Optional conditions are appended as text, so they must all come before the order by added
    // below.
    if (!f.clt.trimmed().isEmpty()) q.sql("   and cxc.clt_codigo = :clt").bind("clt", f.clt.trimmed());
    if (!f.pag.trimmed().isEmpty()) q.sql("   and cxc.pag_codigo = :pag").bind("pag", f.pag.trimmed());
    // An instalment left out here takes its payments with it, because the applied lines are looked
    // up for each listed instalment.
    if (!f.balanceCero) q.sql("   and cxc.cxc_balance > 0");
    if (!f.cedula.trimmed().isEmpty())
        q.sql("   and clt.clt_cedula = :ced").bind("ced", f.cedula.trimmed());
    q.sql(" order by cxc.cxc_fecha_vence, cxc.cxc_item").open();

    // An invoice row that applies lines itself (a note booked as FT) is not an instalment.
    db::Query propias(c);
    propias.sql("select count(*) as n from transacciones_cxc_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo)
        .bind("cxc", cxc)
        .open();
    QList<FilaHistorialCxc> out;
    // The result is empty for the whole document, not just for one row, since the count covers all
    // its lines.
    if (propias.integer("n") > 0) return out;

    for (const db::Row& r : q.rows()) {
        const QString pag = r.str("pag_codigo").trimmed();
        FilaHistorialCxc h;
        h.cia_codigo = cia;
        h.loc_codigo = loc;
        h.tdo_codigo = r.str("tdo_codigo").trimmed();
        h.numero = r.integer("cxc_codigo");
        // The same amount goes to the debit or the credit cell and the other stays empty, which
        // lets the grid total each column on its own.
        const bool debito = r.str("tdo_debito_credito").trimmed() == "D";
        const QString monto = num::formatearMonto(r.dbl("cxc_monto_original"));
        h.celdas = {r.date("cxc_fecha_vence").toString("dd/MM/yyyy"),
                    h.tdo_codigo,
                    QString::number(h.numero),
                    pag,
                    QString(),
                    r.str("ven_codigo").trimmed(),
                    debito ? monto : QString(),
                    debito ? QString() : monto,
                    QString(),
                    QString(),
                    TextoEstadoCxc(r.str("cxc_estado"))};
        out << h;

        db::Query l(c);
        // Finds lines by the document they refer to, not by their own key. The head of the
        // applying document is joined with cxc_item = 1; without that, a document with several
        // rows would repeat each of its lines.
        l.sql("select d.tdo_codigo, d.cxc_codigo, d.dcc_fecha, d.cxc_codigo_referencia,")
            .sql("       d.pag_codigo_referencia, d.dcc_monto, d.dcc_descuento, d.dcc_cargo,")
            .sql("       tdo.tdo_debito_credito, tdo.tdo_tipo,")
            .sql("       doc.cob_codigo, doc.ven_codigo, doc.cxc_estado")
            .sql("  from transacciones_cxc_detalle d")
            .sql("  join tipos_documentos tdo on tdo.cia_codigo = d.cia_codigo")
            .sql("   and tdo.tdo_codigo = d.tdo_codigo")
            .sql("  left join transacciones_cxc doc on doc.cia_codigo = d.cia_codigo")
            .sql("   and doc.loc_codigo = d.loc_codigo and doc.tdo_codigo = d.tdo_codigo")
            .sql("   and doc.cxc_codigo = d.cxc_codigo and doc.cxc_item = 1")
            .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc")
            .sql("   and d.tdo_codigo_referencia = :tdo and d.cxc_codigo_referencia = :cxc")
            .sql("   and coalesce(d.dcc_estado, '') <> 'R'")
            .bind("cia", cia)
            .bind("loc", loc)
            .bind("tdo", h.tdo_codigo)
            .bind("cxc", h.numero);
        // An instalment without a code takes all the lines applied to the document.
        if (!pag.isEmpty()) l.sql("   and d.pag_codigo_referencia = :pag").bind("pag", pag);
        l.sql(" order by d.dcc_fecha, d.tdo_codigo, d.cxc_codigo, d.pag_codigo_referencia").open();
        for (const db::Row& a : l.rows()) {
            FilaHistorialCxc h2;
            h2.cia_codigo = cia;
            h2.loc_codigo = loc;
            h2.tdo_codigo = a.str("tdo_codigo").trimmed();
            h2.numero = a.integer("cxc_codigo");
            const bool deb = a.str("tdo_debito_credito").trimmed() == "D";
            const QString m = num::formatearMonto(a.dbl("dcc_monto"));
            const bool esFactura = a.str("tdo_tipo").trimmed() == "FT";
            // The third and fourth cells name the invoice and instalment that were paid, the fifth
            // the document that paid. Receipt 45 applying 500 to instalment 2 of invoice 120 shows
            // 120, 2 and 45, with the 500 under credit if its type is not D. An applied FT shows
            // its seller, other types their collector.
            h2.celdas = {a.date("dcc_fecha").toString("dd/MM/yyyy"),
                         h2.tdo_codigo,
                         QString::number(a.integer("cxc_codigo_referencia")),
                         a.str("pag_codigo_referencia").trimmed(),
                         QString::number(h2.numero),
                         (esFactura ? a.str("ven_codigo") : a.str("cob_codigo")).trimmed(),
                         deb ? m : QString(),
                         deb ? QString() : m,
                         a.dbl("dcc_descuento") > 0
                             ? num::formatear(num::redondearMonto(a.dbl("dcc_descuento")),
                                              "###,##0.00")
                             : QString(),
                         a.dbl("dcc_cargo") > 0 ? num::formatearMonto(a.dbl("dcc_cargo")) : QString(),
                         TextoEstadoCxc(a.str("cxc_estado"))};
            out << h2;
        }
    }
    return out;
}

// Counts customers, not notes or instalments, by gathering codes in sets. Blank and repeated codes
// in `clientes` are dropped first, so the total is that of distinct customers.
SeguimientoConsultaCxc SeguimientoClientesCxc(db::Connection& c, const QString& cia,
                                              const QStringList& clientes, const QDate& hoy)
{
    SeguimientoConsultaCxc s;
    QSet<QString> listados;
    for (const QString& clt : clientes)
        if (!clt.trimmed().isEmpty()) listados.insert(clt.trimmed());
    // With nobody listed there is nothing to count, and both queries are skipped.
    if (listados.isEmpty()) return s;

    QSet<QString> hoySet, ayerSet, futuroSet, vencidoSet;
    db::Query n(c);
    // Brings the notes written since yesterday or with a relation date after today, for the entire
    // company; the listed customers are picked out in memory.
    n.sql("select clt_codigo, ncl_fecha, ncl_fecha_relacion from nota_cliente")
        .sql(" where cia_codigo = :cia and (ncl_fecha >= :ayer or ncl_fecha_relacion >= :manana)")
        .bind("cia", cia)
        .bind("ayer", hoy.addDays(-1))
        .bind("manana", hoy.addDays(1))
        .open();
    for (const db::Row& r : n.rows()) {
        const QString clt = r.str("clt_codigo").trimmed();
        if (!listados.contains(clt)) continue;
        const QDate escrita = r.date("ncl_fecha");
        // The three tests are independent. A note written today with a relation date next week
        // puts the customer in both the contacted and the future sets.
        if (escrita == hoy) hoySet.insert(clt);
        if (escrita == hoy.addDays(-1)) ayerSet.insert(clt);
        if (r.date("ncl_fecha_relacion") > hoy) futuroSet.insert(clt);
    }
    db::Query v(c);
    // Due before today, so an instalment due today does not make the customer overdue, the same
    // limit that ResumenClienteConsultaCxc uses.
    v.sql("select distinct cxc.clt_codigo from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(" where cxc.cia_codigo = :cia and tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'D'")
        .sql("   and cxc.cxc_estado = 'A' and cxc.cxc_balance > 0.5 and cxc.cxc_fecha_vence < :hoy")
        .bind("cia", cia)
        .bind("hoy", hoy)
        .open();
    for (const db::Row& r : v.rows())
        if (listados.contains(r.str("clt_codigo").trimmed())) vencidoSet.insert(r.str("clt_codigo").trimmed());

    const int total = static_cast<int>(listados.size());
    s.contactadosHoy = static_cast<int>(hoySet.size());
    s.contactadosAyer = static_cast<int>(ayerSet.size());
    // Joined as a set so that a customer contacted on both days is counted once. With 10 listed, 4
    // contacted today, 3 yesterday and 2 of them on both days, 5 were contacted and 5 were not.
    QSet<QString> contactados = hoySet;
    contactados.unite(ayerSet);
    s.noContactados = total - static_cast<int>(contactados.size());
    s.vencidos = static_cast<int>(vencidoSet.size());
    // The remainder of the list, so it also includes customers who owe nothing.
    s.noVencidos = total - s.vencidos;
    s.acuerdosFuturos = static_cast<int>(futuroSet.size());
    return s;
}
