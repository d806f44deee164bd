/*
 * Turns one payroll selection into a pay period, a list of locations and query conditions.
 * ConsultaEmpleadosNomina starts a query for the working company and hands it to
 * CondicionesEmpleadosNomina, which resolves the place through LocalidadesSeleccion and adds the
 * rest. CondicionesLineasNomina does the same for payroll lines and is independent of the employee
 * conditions.
 */
#include "payroll/seleccionnomina.h"

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/globals.h"
#include "platform/db/query.h"

PeriodoNomina LeerPeriodoNomina(const SeleccionNomina& s)
{
    PeriodoNomina p;
    const QList<db::Row> filas = BuscarPeriodoNomina(s.tno_codigo, s.ano, s.periodo, s.loc_codigo);
    // The default result has encontrado false and null dates, so callers must test encontrado
    // before using inicio or fin.
    if (filas.isEmpty()) return p;
    p.encontrado = true;
    p.inicio = filas.first().date("tno_fecha_inicio");
    p.fin = filas.first().date("tno_fecha_fin");
    p.estado = filas.first().str("tno_estado").trimmed();
    return p;
}

QStringList LocalidadesSeleccion(db::Connection& c, const QString& cia_codigo,
                                 const SeleccionNomina& s)
{
    // A location wins over a division, which is then not even looked at. An empty result has two
    // meanings, no place chosen or a division without locations, and the caller tells them apart
    // by div_codigo.
    if (!s.loc_codigo.trimmed().isEmpty()) return {s.loc_codigo.trimmed()};
    if (s.div_codigo.trimmed().isEmpty()) return {};
    db::Query q(c);
    q.sql("select loc_codigo from localidades where cia_codigo = :cia and div_codigo = :div")
        .sql(" order by loc_codigo")
        .bind("cia", cia_codigo)
        .bind("div", s.div_codigo.trimmed())
        .open();
    QStringList out;
    for (const db::Row& r : q.rows()) out << r.str("loc_codigo").trimmed();
    return out;
}

void CondicionesEmpleadosNomina(CriteriosReporte& q, db::Connection& c, const QString& cia_codigo,
                                const SeleccionNomina& s, const QString& alias)
{
    const QString e = alias + ".";
    // A subquery instead of a join, so an employee is never repeated by enrolment rows.
    if (!s.tno_codigo.trimmed().isEmpty())
        q.where("exists (select 1 from empleados_tipos_nominas etn"
                " where etn.cia_codigo = " + e + "cia_codigo and etn.emp_codigo = " + e +
                "emp_codigo and etn.tno_codigo = :sel_tno)")
            .bind("sel_tno", s.tno_codigo.trimmed());
    const QStringList locales = LocalidadesSeleccion(c, cia_codigo, s);
    if (locales.isEmpty() && !s.div_codigo.trimmed().isEmpty())
        q.where("1 = 0");  // a division without locations covers nobody, not everybody
    q.lista(e + "loc_codigo", locales.join('\n'));
    q.igual(e + "are_codigo", s.are_codigo.trimmed())
        .igual(e + "dep_codigo", s.dep_codigo.trimmed())
        .igual(e + "sec_codigo", s.sec_codigo.trimmed())
        .igual(e + "pos_codigo", s.pos_codigo.trimmed())
        .igual(e + "emp_codigo", s.emp_codigo.trimmed());
    if (s.tipoEmpleado == SeleccionNomina::TipoEmpleado::Fijos) q.where(e + "emp_tipo = 'F'");
    if (s.tipoEmpleado == SeleccionNomina::TipoEmpleado::Temporales) q.where(e + "emp_tipo = 'T'");
    if (s.formaPago == SeleccionNomina::FormaPago::Cheque)
        q.where("coalesce(" + e + "emp_pago_cheque, 'N') = 'S'");
    // The coalesce matters here: a null indicator compared directly with 'S' would be neither
    // equal nor different, and the employee would fall out of both payment forms.
    if (s.formaPago == SeleccionNomina::FormaPago::SinCheque)
        q.where("coalesce(" + e + "emp_pago_cheque, 'N') <> 'S'");
    if (s.soloActivos) q.where(e + "emp_estado = 'A'");
}

void CondicionesLineasNomina(CriteriosReporte& q, const SeleccionNomina& s, const QString& alias)
{
    const QString n = alias + ".";
    q.igual(n + "tno_codigo", s.tno_codigo.trimmed());
    // Zero means no condition: year 2025 with period 0 covers the lines of the whole year.
    if (s.ano > 0) q.where(n + "nom_ano = :sel_ano").bind("sel_ano", s.ano);
    if (s.periodo > 0) q.where(n + "nom_periodo = :sel_periodo").bind("sel_periodo", s.periodo);
    q.igual(n + "nom_tipo", s.nom_tipo.trimmed());
}

// The query is returned unopened, so the caller can still add conditions. The alias "emp" must
// agree in the company column, the from clause, the conditions and the order.
std::unique_ptr<CriteriosReporte> ConsultaEmpleadosNomina(db::Connection& c,
                                                          const SeleccionNomina& s)
{
    auto q = std::make_unique<CriteriosReporte>(c, "emp.cia_codigo", gs_cia_codigo);
    q->select("select emp.*").from("empleados emp");
    CondicionesEmpleadosNomina(*q, c, gs_cia_codigo, s, "emp");
    q->orden("emp.emp_codigo");
    return q;
}
