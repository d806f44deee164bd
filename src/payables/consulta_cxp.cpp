/*
 * Answers an inquiry on open purchase balances: totals per currency, a list by supplier, and the
 * documents behind one supplier. The three queries read the same view and take their conditions
 * from filtrosConsultaCxp, so equal filters cover the same rows in each. Totals and supplier list
 * also join the company to settle each row's currency and group by it, which keeps currencies
 * apart. The other functions format the sums, check a company against the user's list and look up
 * a location's name.
 */
#include "payables/consulta_cxp.h"

#include <QStringList>

#include "core/lookups/criterios.h"
#include "core/simbolomoneda.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "payables/cxp_reglas.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

const QString kCxpConsultaVista = QStringLiteral("viewantiguedad_saldo_suplidor");
const QString kMascaraConsultaCxp = QStringLiteral("#,0.00");
// The rows with their company, whose currency is a row's that names none.
const QString kCxpConsultaDesde = kCxpConsultaVista +
                                  " v left join companias cmo on cmo.cia_codigo = v.cia_codigo";
// nullif turns a blank code into null, so coalesce moves on to the company's currency. The
// expression names the aliases v and cmo, so it fits only queries built from kCxpConsultaDesde.
const QString kCxpConsultaMoneda =
    QStringLiteral("coalesce(nullif(trim(v.mon_codigo), ''), trim(cmo.mon_codigo))");

// A typed day bound: a whole number, or no bound when blank.
void cotaDiasConsultaCxp(CriteriosReporte& q, const QString& texto, const char* operador,
                         const QString& parametro)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return;
    bool ok = false;
    // Bounds "31" and "60" become v.dias >= 31 and v.dias <= 60. Text that is not a whole number
    // raises an error; ignoring it would widen the result unnoticed.
    const int dias = t.toInt(&ok);
    if (!ok) throw db::Error("'" + t + "' no es un número válido.");
    q.where(QString("v.dias ") + operador + " :" + parametro).bind(parametro, dias);
}

// The conditions every query of the inquiry shares, in the screen's order.
void filtrosConsultaCxp(CriteriosReporte& q, const FiltroConsultaCxp& f, const QString& sup)
{
    // The conditions here name only the alias v, because DocumentosConsultaCxp uses them without
    // joining the companies.
    q.where("v.cxp_balance >= :abierto").bind("abierto", kToleranciaBalanceCxp);
    const QString cia = f.cia_codigo.trimmed();
    if (!cia.isEmpty()) {
        // The check comes before the query runs, so a company outside the user's list is refused
        // rather than answered with an empty result.
        if (!CompaniaConsultaCxpPermitida(cia)) throw Rechazo(kCxpConsultaCiaNoEncontrada);
        q.igual("v.cia_codigo", cia);
    } else {
        // An empty list is no restriction: nobody logged in, or a user of every company.
        q.lista("v.cia_codigo", gs_filtro_companias.join('\n'));
    }
    q.igual("v.loc_codigo", f.loc_codigo);
    // The supplier is a separate parameter because the document list filters by the supplier of
    // the chosen row, not by the one in the filter.
    q.igual("v.sup_codigo", sup);
    q.contiene(kCxpConsultaVista, "v", "cxp_referencia", f.factura);
    q.rangoFechas(f.porVencimiento ? "v.cxp_fecha_vence" : "v.cxp_fecha", f.fechaInicio,
                  f.fechaFin);
    cotaDiasConsultaCxp(q, f.desdeDia, ">=", "dias_desde");
    cotaDiasConsultaCxp(q, f.hastaDia, "<=", "dias_hasta");
}

}  // namespace

// An empty list permits every company, the same reading filtrosConsultaCxp gives it when no
// company is typed.
bool CompaniaConsultaCxpPermitida(const QString& cia_codigo)
{
    return gs_filtro_companias.isEmpty() || gs_filtro_companias.contains(cia_codigo.trimmed());
}

QList<SumasConsultaCxp> SumarConsultaCxp(db::Connection& c, const FiltroConsultaCxp& f)
{
    CriteriosReporte q(c, QString(), QString());
    q.select("select " + kCxpConsultaMoneda + " as mon_codigo,")
        .select("       sum(v.cxp_balance) as cxp_balance, sum(v.novencido) as novencido,")
        .select("       sum(v.d0130) as d0130, sum(v.d31mas) as d31mas")
        .from(kCxpConsultaDesde);
    filtrosConsultaCxp(q, f, f.sup_codigo);
    // Grouping by the expression and not the raw column puts rows with a blank currency in the
    // same sum as rows that name their company's currency.
    q.agrupar(kCxpConsultaMoneda).orden(kCxpConsultaMoneda);
    QList<SumasConsultaCxp> r;
    for (const db::Row& x : q.abrir().rows()) {
        SumasConsultaCxp s;
        s.mon_codigo = x.str("mon_codigo").trimmed();
        s.balance = x.dbl("cxp_balance");
        s.novencido = x.dbl("novencido");
        s.d0130 = x.dbl("d0130");
        s.d31mas = x.dbl("d31mas");
        r << s;
    }
    return r;
}

// campo picks which amount to show. A single currency gives the bare number; with several, each
// amount follows its symbol, so 1500 and 20.5 under symbols A and B read "A 1,500.00  B 20.50".
QString TextoSumasConsultaCxp(const QList<SumasConsultaCxp>& sumas,
                              double SumasConsultaCxp::* campo)
{
    if (sumas.isEmpty()) return num::formatear(0, kMascaraConsultaCxp);
    if (sumas.size() == 1) return num::formatear(sumas.first().*campo, kMascaraConsultaCxp);
    QStringList t;
    for (const SumasConsultaCxp& s : sumas)
        t << SimboloMoneda(s.mon_codigo) + " " + num::formatear(s.*campo, kMascaraConsultaCxp);
    return t.join("  ");
}

QList<db::Row> SuplidoresConsultaCxp(db::Connection& c, const FiltroConsultaCxp& f)
{
    CriteriosReporte q(c, QString(), QString());
    // Only the balance and the aging columns are sums. Each max is taken on its own, so the
    // document number, date and concept of one line may come from different documents and must not
    // be read as describing one.
    q.select("select v.cia_codigo, v.loc_codigo, max(v.tdo_codigo) as tdo_codigo,")
        .select("       max(v.cxp_codigo) as cxp_codigo, max(v.cia_descripcion) as cia_descripcion,")
        .select("       max(v.loc_descripcion) as loc_descripcion,")
        .select("       max(v.tdo_descripcion) as tdo_descripcion, max(v.tdo_tipo) as tdo_tipo,")
        .select("       v.sup_codigo, max(v.sup_nombre) as sup_nombre,")
        .select("       max(v.sup_telefono) as sup_telefono, max(v.tsu_codigo) as tsu_codigo,")
        .select("       max(v.tsu_descripcion) as tsu_descripcion,")
        .select("       max(v.tsu_ind_relacionado) as tsu_ind_relacionado,")
        .select("       max(v.cxp_item) as cxp_item, max(v.pag_codigo) as pag_codigo,")
        .select("       max(v.cxp_referencia) as cxp_referencia, max(v.cxp_fecha) as cxp_fecha,")
        .select("       max(v.cxp_fecha_vence) as cxp_fecha_vence,")
        .select("       max(v.cxp_concepto) as cxp_concepto, " + kCxpConsultaMoneda + " as mon_codigo,")
        .select("       max(v.mon_tasa) as mon_tasa,")
        .select("       max(v.cxp_monto_original) as cxp_monto_original,")
        .select("       sum(v.cxp_balance) as cxp_balance, max(v.tdo_afecta_cxp) as tdo_afecta_cxp,")
        .select("       max(v.tdo_debito_credito) as tdo_debito_credito,")
        .select("       max(v.cxp_estado) as cxp_estado, max(v.dias) as dias,")
        .select("       sum(v.novencido) as novencido, sum(v.d0130) as d0130,")
        .select("       sum(v.d31mas) as d31mas")
        .from(kCxpConsultaDesde);
    filtrosConsultaCxp(q, f, f.sup_codigo);
    // The same rows in the same order on both engines; each currency apart.
    q.agrupar("v.cia_codigo, v.sup_codigo, v.loc_codigo, " + kCxpConsultaMoneda)
        .orden("v.cia_codigo, v.sup_codigo, v.loc_codigo, " + kCxpConsultaMoneda);
    return q.abrir().rows();
}

QList<db::Row> DocumentosConsultaCxp(db::Connection& c, const FiltroConsultaCxp& f,
                                     const QString& sup_codigo)
{
    // Always one supplier's: a row of the supplier list names it.
    if (sup_codigo.trimmed().isEmpty()) return {};
    CriteriosReporte q(c, QString(), QString());
    // The currency comes as the view gives it; the company's is not filled in here as it is in the
    // two grouped queries.
    q.select("select v.*").from(kCxpConsultaVista + " v");
    filtrosConsultaCxp(q, f, sup_codigo);
    // Document and item close the order, so instalments due on the same day keep a fixed sequence.
    q.orden("v.cia_codigo, v.sup_codigo, v.loc_codigo, v.cxp_fecha_vence, v.tdo_codigo,"
            " v.cxp_codigo, v.cxp_item");
    return q.abrir().rows();
}

std::optional<QString> LocalidadConsultaCxp(db::Connection& c, const QString& cia_codigo,
                                            const QString& loc_codigo)
{
    // A blank company means the working one. A code not found gives nullopt, which the caller can
    // tell from a location whose description is blank.
    const QString cia = cia_codigo.trimmed().isEmpty() ? gs_cia_codigo : cia_codigo.trimmed();
    db::Query q(c);
    q.sql("select loc_descripcion from localidades where cia_codigo = :cia and loc_codigo = :loc")
        .bind("cia", cia)
        .bind("loc", loc_codigo.trimmed())
        .open();
    if (q.isEmpty()) return std::nullopt;
    return q.str("loc_descripcion").trimmed();
}
