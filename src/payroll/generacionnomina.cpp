/*
 * Generates the payroll lines of a pay period: GenerarNomina writes the normal ones (nom_tipo "N")
 * and GenerarRegalia those of the Christmas salary ("R"). Both fill a Corrida through
 * prepararCorrida, select the employees and then work with one transaction per employee: lock the
 * period, refuse if posted lines exist, and replace the old lines with newly calculated ones in
 * state "G". The amounts come from CalcularNominaEmpleado and CalcularRegaliaEmpleado; the code
 * here gathers their inputs and stores their results. An error ends the run but leaves the
 * employees already committed as they are, and a new run replaces their lines.
 */
#include "payroll/generacionnomina.h"

#include <QSet>

#include "core/lookups/criterios.h"
#include "core/filaclave.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/documents/procesos.h"
#include "payroll/calculonomina.h"
#include "payroll/nomina_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace {

// What every employee of one run shares.
struct Corrida {
    QString cia;
    // The user's selection with the payroll type trimmed. Its year finds and locks the period,
    // while the lines are filed under anoInicio.
    SeleccionNomina s;
    PeriodoNomina p;
    int anoInicio = 0;
    int mesInicio = 0;
};

// An invalid antesDe puts no limit on the hiring date, which is how GenerarRegalia calls it; a
// valid one keeps the employees hired before that date.
QList<db::Row> leerEmpleados(db::Connection& c, const SeleccionNomina& s, const QDate& antesDe)
{
    auto q = ConsultaEmpleadosNomina(c, s);
    if (antesDe.isValid()) q->where("emp.emp_fecha_ingreso < :fin_periodo").bind("fin_periodo", antesDe);
    return q->abrir().rows();
}

// Returns the first row, or an empty one when nothing matches, so callers test isEmpty() where a
// missing row matters. A query made of a bare count or sum needs no such test, as it gives one row
// in any case.
db::Row leerFila(db::Connection& c, const QString& sql, const QVariantHash& valores)
{
    db::Query q(c, sql);
    for (auto it = valores.begin(); it != valores.end(); ++it) q.bind(it.key(), it.value());
    q.open();
    return q.isEmpty() ? db::Row() : q.row();
}

// The role's transaction type, silently empty when the role has none.
QString tipoDeRol(db::Connection& c, const QString& cia, const QString& etr)
{
    const db::Row r = leerFila(c,
                               "select ttr_codigo from equivalencias_transacciones"
                               " where cia_codigo = :cia and etr_codigo = :etr",
                               {{"cia", cia}, {"etr", etr}});
    return r.isEmpty() ? QString() : r.str("ttr_codigo").trimmed();
}

// The employee's lines of the kind in the run's period: the condition, its values bound.
const char* const kLineasDelPeriodo =
    "cia_codigo = :cia and tno_codigo = :tno and nom_ano = :ano and nom_periodo = :periodo"
    " and emp_codigo = :emp and nom_tipo = :tipo";

// Binds the six placeholders of kLineasDelPeriodo and returns the same query for chaining. The
// year is that of the period's first day, the one insertarLineas stores in nom_ano.
db::Query& delPeriodo(db::Query& q, const Corrida& k, const QString& emp, const QString& tipo)
{
    return q.bind("cia", k.cia)
        .bind("tno", k.s.tno_codigo)
        .bind("ano", k.anoInicio)
        .bind("periodo", k.s.periodo)
        .bind("emp", emp)
        .bind("tipo", tipo);
}

// Whether the employee has posted lines of the kind in the period.
bool tieneLineasActualizadas(db::Connection& c, const Corrida& k, const QString& emp,
                             const QString& tipo)
{
    // Serves the Christmas salary; the normal payroll gets the same answer from
    // leerGuardadoEmpleado together with the month's sums.
    db::Query q(c);
    q.sql(QString("select count(*) as n from nominas where ") + kLineasDelPeriodo)
        .sql("   and nom_estado = 'A'");
    delPeriodo(q, k, emp, tipo).open();
    return q.integer("n") > 0;
}

// What the generation reads of the employee's stored lines, in one statement: whether any of the
// period's are posted, the month's taxable income and the income tax withheld in the month's
// other periods. The income leaves out the period's own lines, which the generation replaces.
struct GuardadoEmpleado {
    // When true the run leaves the employee's lines as they are.
    bool actualizadas = false;
    // Taken from all payroll types of the company, not just the run's.
    double ingresosMes = 0;
    double retenidoMes = 0;
};

// Has to run under the period's lock and before borrarLineas, so that the answer about posted
// lines still holds when the old ones are deleted.
GuardadoEmpleado leerGuardadoEmpleado(db::Connection& c, const Corrida& k, const QString& emp,
                                      const QString& isr)
{
    // The month is that of the period's last day, counted up to that day: for a period ending on
    // 15/03/2025, lines starting from 01/03 and before 16/03 are summed. The named values are
    // shared by the three subqueries, so each is bound once.
    db::Query q(c);
    q.sql(QString("select (select count(*) from nominas where ") + kLineasDelPeriodo)
        .sql("           and nom_estado = 'A') as actualizadas,")
        // Dates may carry a time of day: the last day counts whole.
        .sql("       (select sum(nom_monto) from viewnomina")
        .sql("         where cia_codigo = :cia and nom_fecha_inicio >= :desde")
        .sql("           and nom_fecha_inicio < :hasta and ttr_afecta_isr = 'S'")
        .sql("           and ttr_origen = 'I' and nom_tipo = :tipo and emp_codigo = :emp")
        .sql("           and not (tno_codigo = :tno and nom_ano = :ano")
        .sql("                    and nom_periodo = :periodo)) as ingresos,")
        .sql("       (select sum(nom_monto) from nominas")
        .sql("         where cia_codigo = :cia and tno_codigo = :tno and emp_codigo = :emp")
        .sql("           and ttr_codigo = :isr and nom_tipo = :tipo")
        .sql("           and nom_fecha_inicio >= :desde and nom_fecha_inicio < :hasta")
        .sql("           and not (nom_ano = :ano and nom_periodo = :periodo)) as retenido")
        .bind("isr", isr)
        .bind("desde", QDate(k.p.fin.year(), k.p.fin.month(), 1))
        .bind("hasta", k.p.fin.addDays(1));
    // The kind is fixed at "N": posted lines of the Christmas salary don't block a normal payroll,
    // and its amounts stay out of both sums.
    delPeriodo(q, k, emp, QStringLiteral("N")).open();
    GuardadoEmpleado g;
    g.actualizadas = q.integer("actualizadas") > 0;
    g.ingresosMes = q.dbl("ingresos");
    // Without the income tax's type nothing was withheld.
    g.retenidoMes = isr.isEmpty() ? 0 : q.dbl("retenido");
    return g;
}

// Deletes the lines whatever their state, so the caller has to rule out posted ones first, under
// the same lock. Finding nothing to delete is the normal case of a first run.
void borrarLineas(db::Connection& c, const Corrida& k, const QString& emp, const QString& tipo)
{
    db::Query q(c);
    q.sql(QString("delete from nominas where ") + kLineasDelPeriodo);
    delPeriodo(q, k, emp, tipo).send();
}

// An absent value is stored as null and not as 0, so a line without a loan can't be taken for one
// of loan number 0.
QVariant opcional(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); }

// Writes the employee's lines of the period, with the employee's place in the company, several
// rows per statement.
void insertarLineas(db::Connection& c, const Corrida& k, const db::Row& emp, const QString& tipo,
                    const QList<LineaNomina>& lineas, bool columnasGeneracion)
{
    // With columnasGeneracion false, as for the Christmas salary, the hours, employer's shares and
    // balances are stored as null, which keeps "not calculated" apart from a calculated 0.
    const auto num = [&](double v) { return columnasGeneracion ? QVariant(v) : QVariant(); };
    const QString codigo = emp.str("emp_codigo").trimmed();
    QList<QVariantHash> filas;
    filas.reserve(lineas.size());
    // The employee's location, area and department are copied into each line as they are now. The
    // journal entry later selects and groups by these copies, so moving the employee afterwards
    // doesn't move lines already made. State "G" keeps the line out of that entry, which reads
    // state "A".
    for (const LineaNomina& l : lineas)
        filas.append({{"cia_codigo", k.cia},
                      {"tno_codigo", k.s.tno_codigo},
                      {"nom_periodo", k.s.periodo},
                      {"nom_ano", k.anoInicio},
                      {"nom_mes", k.mesInicio},
                      {"nom_fecha_inicio", k.p.inicio},
                      {"nom_fecha_fin", k.p.fin},
                      {"emp_codigo", codigo},
                      {"emp_tipo", emp.value("emp_tipo")},
                      {"loc_codigo", emp.value("loc_codigo")},
                      {"are_codigo", emp.value("are_codigo")},
                      {"dep_codigo", emp.value("dep_codigo")},
                      {"sec_codigo", emp.value("sec_codigo")},
                      {"pos_codigo", emp.value("pos_codigo")},
                      {"ttr_codigo", l.ttr_codigo},
                      {"nom_tipo", tipo},
                      {"nom_estado", QStringLiteral("G")},
                      {"nom_monto", l.monto},
                      {"htr_normales", num(l.htrNormales)},
                      {"htr_extras", num(l.htrExtras)},
                      {"htr_extraordinarias", num(l.htrExtraordinarias)},
                      {"htr_feriadas", num(l.htrFeriadas)},
                      {"nom_monto_htr_normales", num(l.montoHorasNormales)},
                      {"nom_monto_htr_extras", num(l.montoHorasExtras)},
                      {"cia_accidente_trabajo", num(l.ciaAccidenteTrabajo)},
                      {"cia_infotep", num(l.ciaInfotep)},
                      {"cia_afp", num(l.ciaAfp)},
                      {"cia_sfs", num(l.ciaSfs)},
                      {"cia_seguro_medico", num(l.ciaSeguroMedico)},
                      {"nom_monto_pendiente", num(l.montoPendiente)},
                      {"nom_balance", num(l.balance)},
                      {"pre_numero", opcional(l.pre_numero)},
                      {"pre_numero_cuota", opcional(l.pre_numero_cuota)},
                      {"emp_pago_cheque",
                       columnasGeneracion ? emp.value("emp_pago_cheque") : QVariant()}});
    InsertarFilas(c, "nominas", filas);
}

// The employee's recurring transactions of the payroll type (or those entering the Christmas
// salary), ordered by the types' order and code.
QList<TransaccionRecurrente> leerRecurrentes(db::Connection& c, const Corrida& k,
                                             const QString& emp, bool regalia)
{
    db::Query q(c);
    q.sql("select te.ttr_codigo, te.tem_monto_original, te.tem_monto_cuota, te.tem_balance,")
        .sql("       te.ttr_frecuencia_activacion, te.tem_periodo, t.ttr_origen")
        .sql("  from transacciones_empleados te")
        .sql("  join tipos_transacciones t")
        .sql("    on t.cia_codigo = te.cia_codigo and t.ttr_codigo = te.ttr_codigo")
        .sql(" where te.cia_codigo = :cia and te.emp_codigo = :emp and te.tem_estado = 'A'");
    // The two runs differ in this condition alone. The Christmas salary doesn't look at the link
    // to the payroll type, so :tno exists, and is bound, just in the other branch.
    if (regalia) {
        q.sql("   and t.ttr_afecta_regalia = 'S'");
    } else {
        q.sql("   and t.ttr_afecta_nomina = 'S'")
            .sql("   and exists (select 1 from tipos_transacciones_nominas ttn")
            .sql("        where ttn.cia_codigo = te.cia_codigo and ttn.ttr_codigo = te.ttr_codigo")
            .sql("          and ttn.tno_codigo = :tno)")
            .bind("tno", k.s.tno_codigo);
    }
    q.sql(" order by t.ttr_orden, te.ttr_codigo").bind("cia", k.cia).bind("emp", emp).open();
    QList<TransaccionRecurrente> out;
    // Any origin other than "I" makes the transaction a deduction, a blank one included.
    for (const db::Row& r : q.rows())
        out.append({.ttr_codigo = r.str("ttr_codigo").trimmed(),
                    .montoOriginal = r.dbl("tem_monto_original"),
                    .montoCuota = r.dbl("tem_monto_cuota"),
                    .balance = r.dbl("tem_balance"),
                    .frecuencia = r.str("ttr_frecuencia_activacion").trimmed(),
                    .periodo = r.toInt("tem_periodo"),
                    .deduccion = r.str("ttr_origen").trimmed().toUpper() != "I"});
    return out;
}

// What stays the same for every employee of a normal payroll run.
struct ConstantesNomina {
    QString frecuencia;
    ParametrosCalculoNomina parametros;
    QList<EscalaIsr> escalas;
    RolesCalculoNomina roles;
    // Activation frequency by transaction type. A missing key means the type isn't linked to this
    // payroll type; an empty value means it is linked without a frequency. faltanteCorridaNomina
    // reports the two differently.
    QHash<QString, QString> activaciones;
    // Stays at 4 when semana_mes has no row for the month.
    double semanasMes = 4;
    // Holds the payroll type's surcharges with no hours in them; leerEntrada adds each employee's.
    // Empty when the payroll type has no parameters row, and then no worked hours are read at all.
    std::optional<HorasPeriodo> recargos;
    // The types whose lines are taxable income: earnings that count for the income tax.
    QSet<QString> gravablesIsr;
    // The earnings' types: an employee with none of them paid was paid nothing.
    QSet<QString> ingresos;
    // The types left out of the normal payroll ("Afecta Nomina" unticked): nothing pays,
    // prints or posts their lines, so none is generated.
    QSet<QString> fueraDeNomina;
};

// Runs once, before the first employee's transaction, so the whole run is calculated with one set
// of rates, roles and links.
ConstantesNomina leerConstantes(db::Connection& c, const Corrida& k)
{
    ConstantesNomina n;
    const db::Row tipo = leerFila(
        c, "select tno_frecuencia from tipos_nominas where cia_codigo = :cia and tno_codigo = :tno",
        {{"cia", k.cia}, {"tno", k.s.tno_codigo}});
    n.frecuencia = tipo.isEmpty() ? QString() : tipo.str("tno_frecuencia").trimmed();
    const db::Row p =
        leerFila(c, "select * from parametros_nom where cia_codigo = :cia", {{"cia", k.cia}});
    // Without a row the rates keep their initial values; faltanteCorridaNomina then decides
    // whether the run can go on without them.
    if (!p.isEmpty()) {
        ParametrosCalculoNomina& x = n.parametros;
        x.constanteSalario = p.dbl("par_constante_salario");
        x.afpEmpleador = p.dbl("par_afp_empleador");
        x.afpEmpleado = p.dbl("par_afp_empleado");
        x.afpTope = p.dbl("par_afp_tope_salario");
        x.sfsEmpleador = p.dbl("par_sfs_empleador");
        x.sfsEmpleado = p.dbl("par_sfs_empleado");
        x.sfsTope = p.dbl("par_sfs_tope_salario");
        x.pension = p.dbl("par_pension");
        x.accidenteTrabajo = p.dbl("par_accidente_trabajo");
        x.riesgoTope = p.dbl("par_riesgo_laboral_tope_sal");
        x.infotep = p.dbl("par_infotep");
        x.segmedEmpleador = p.dbl("par_segmed_empleador");
        x.segmedEmpleado = p.dbl("par_segmed_empleado");
        x.segmedDependientes = p.dbl("par_segmed_dependientes");
    }
    db::Query e(c);
    // The order hands the brackets to the calculation from the lowest upwards.
    e.sql("select esc_desde, esc_hasta, esc_porciento from escalas_isr where cia_codigo = :cia")
        .sql(" order by esc_desde")
        .bind("cia", k.cia)
        .open();
    for (const db::Row& r : e.rows())
        n.escalas.append({r.dbl("esc_desde"), r.dbl("esc_hasta"), r.dbl("esc_porciento")});
    // A role without a type is left empty here. For the salary, and for AFP or SFS when an
    // employee needs them, faltanteCorridaNomina then stops the run; other roles are told later if
    // the calculation returns them in rolesSinTipo.
    RolesCalculoNomina& r = n.roles;
    r.salario = tipoDeRol(c, k.cia, "1");
    r.isr = tipoDeRol(c, k.cia, "2");
    r.afp = tipoDeRol(c, k.cia, "4");
    r.segSocial = tipoDeRol(c, k.cia, "5");
    r.segMedico = tipoDeRol(c, k.cia, "6");
    r.pension = tipoDeRol(c, k.cia, "8");
    r.sfs = tipoDeRol(c, k.cia, "9");
    r.horasExtras = tipoDeRol(c, k.cia, "10");
    db::Query a(c);
    a.sql("select ttr_codigo, ttn_frecuencia_activacion from tipos_transacciones_nominas")
        .sql(" where cia_codigo = :cia and tno_codigo = :tno")
        .bind("cia", k.cia)
        .bind("tno", k.s.tno_codigo)
        .open();
    // Both code and frequency are trimmed, because the roles' types used to look them up are
    // trimmed too.
    for (const db::Row& f : a.rows())
        n.activaciones.insert(f.str("ttr_codigo").trimmed(),
                              f.str("ttn_frecuencia_activacion").trimmed());
    db::Query g(c);
    g.sql("select ttr_codigo from tipos_transacciones where cia_codigo = :cia")
        .sql("   and ttr_afecta_isr = 'S' and ttr_origen = 'I'")
        .bind("cia", k.cia)
        .open();
    // As stored: a line's type matches its row exactly.
    for (const db::Row& f : g.rows()) n.gravablesIsr.insert(f.str("ttr_codigo"));
    db::Query ing(c);
    ing.sql("select ttr_codigo, ttr_origen, ttr_afecta_nomina from tipos_transacciones")
        .sql(" where cia_codigo = :cia")
        .bind("cia", k.cia)
        .open();
    // One pass fills both sets, and a type can be in both: an earning that is left out of the
    // normal payroll.
    for (const db::Row& f : ing.rows()) {
        if (f.str("ttr_origen").trimmed() == "I") n.ingresos.insert(f.str("ttr_codigo").trimmed());
        if (!f.flag("ttr_afecta_nomina")) n.fueraDeNomina.insert(f.str("ttr_codigo").trimmed());
    }
    // The month is that of the period's first day: a period from 27/01 to 09/02 takes January's
    // weeks. The table isn't kept by company.
    const db::Row sem = leerFila(c, "select sem_cantidad from semana_mes where sem_mes = :mes",
                                 {{"mes", k.mesInicio}});
    if (!sem.isEmpty()) n.semanasMes = sem.dbl("sem_cantidad");
    const db::Row tnp = leerFila(c,
                                 "select * from tipos_nominas_parametros"
                                 " where cia_codigo = :cia and tno_codigo = :tno",
                                 {{"cia", k.cia}, {"tno", k.s.tno_codigo}});
    if (!tnp.isEmpty())
        n.recargos = HorasPeriodo{.recargoExtras = tnp.dbl("tnp_horas_extras"),
                                  .recargoExtraordinarias = tnp.dbl("tnp_horas_extraordinarias"),
                                  .recargoFeriadas = tnp.dbl("tnp_horas_feriadas")};
    return n;
}

// The inputs of one employee's calculation.
EntradaCalculoNomina leerEntrada(db::Connection& c, const Corrida& k, const ConstantesNomina& n,
                                 const db::Row& emp)
{
    // The employee's own columns and the run's constants come first, at no cost in queries. The
    // reads that follow for hours, social security and medical insurance depend on the employee's
    // flags, so an employee without them skips those queries.
    const QString codigo = emp.str("emp_codigo").trimmed();
    EntradaCalculoNomina e;
    e.periodo = k.s.periodo;
    e.inicio = k.p.inicio;
    e.fin = k.p.fin;
    e.frecuencia = n.frecuencia;
    e.sueldo = emp.dbl("emp_sueldo");
    e.ingreso = emp.date("emp_fecha_ingreso");
    e.inicioVacaciones = emp.date("emp_inicio_vacaciones");
    e.finVacaciones = emp.date("emp_fin_vacaciones");
    e.pagoHoras = emp.flag("emp_ind_pago_horas");
    e.horasExtras = emp.flag("emp_ind_horas_extras");
    e.indImpuesto = emp.flag("emp_ind_impuesto");
    e.indAfp = emp.flag("emp_ind_afp");
    e.indSfs = emp.flag("emp_ind_sfs");
    e.indPension = emp.flag("emp_ind_pension");
    e.indSegSocial = emp.flag("emp_ind_segsoc");
    e.indSegMedico = emp.flag("emp_ind_segmed");
    e.parametros = n.parametros;
    e.escalas = n.escalas;
    e.roles = n.roles;
    e.activaciones = n.activaciones;
    e.semanasMes = n.semanasMes;

    // Hours need the payroll type's surcharges, an employee flagged for hourly pay or overtime,
    // and a row of worked hours for the period. If one of the three is missing, e.horas is left
    // unset.
    if (n.recargos && (e.pagoHoras || e.horasExtras)) {
        const db::Row h = leerFila(c,
                                   "select * from horas_trabajadas where cia_codigo = :cia"
                                   " and emp_codigo = :emp and tno_codigo = :tno"
                                   " and tno_ano = :ano and tno_periodo = :periodo",
                                   {{"cia", k.cia},
                                    {"emp", codigo},
                                    {"tno", k.s.tno_codigo},
                                    {"ano", k.anoInicio},
                                    {"periodo", k.s.periodo}});
        if (!h.isEmpty()) {
            // A copy of the run's surcharges receives the employee's hours, so those of one
            // employee never reach the next.
            HorasPeriodo horas = *n.recargos;
            horas.normales = h.dbl("htr_normales");
            horas.extras = h.dbl("htr_extras");
            horas.extraordinarias = h.dbl("htr_extraordinarias");
            horas.feriadas = h.dbl("htr_feriadas");
            e.horas = horas;
        }
    }
    // The amount comes from the category on the employee's record; when that isn't found, the
    // initial value of cuotaSegSocial stands.
    if (e.indSegSocial) {
        const db::Row ss = leerFila(c, "select css_empleado from categorias_ss where css_codigo = :c",
                                    {{"c", emp.str("emp_codigo_segsoc").trimmed()}});
        if (!ss.isEmpty()) e.cuotaSegSocial = ss.dbl("css_empleado");
    }
    // The premium depends on the employee's plan, while the dependants are counted whether or not
    // the plan is found.
    if (e.indSegMedico) {
        const db::Row sm = leerFila(c,
                                    "select tsm_valor_empleado from tabla_seguro_medico"
                                    " where cia_codigo = :cia and tsm_codigo = :tsm",
                                    {{"cia", k.cia}, {"tsm", emp.str("emp_codigo_segmed").trimmed()}});
        if (!sm.isEmpty()) e.primaSeguro = sm.dbl("tsm_valor_empleado");
        const db::Row d = leerFila(c,
                                   "select count(*) as n from empleados_dependientes"
                                   " where cia_codigo = :cia and emp_codigo = :emp",
                                   {{"cia", k.cia}, {"emp", codigo}});
        e.dependientes = static_cast<int>(d.integer("n"));
    }

    e.recurrentes = leerRecurrentes(c, k, codigo, false);
    if (!e.recurrentes.isEmpty()) {
        // The amount of each type in the latest earlier period of this company, payroll type
        // and year.
        db::Query q(c);
        // Ordered by period within each type, because the hash below keeps the last value
        // inserted: 100.00 in period 1 and 120.00 in period 3 leave 120.00 for a run of period 4.
        // A type with no earlier line gets 0, as does every type in the year's first period.
        q.sql("select ttr_codigo, nom_monto from nominas")
            .sql(" where cia_codigo = :cia and tno_codigo = :tno and nom_ano = :ano")
            .sql("   and emp_codigo = :emp and nom_tipo = 'N' and nom_periodo < :periodo")
            .sql(" order by ttr_codigo, nom_periodo")
            .bind("cia", k.cia)
            .bind("tno", k.s.tno_codigo)
            .bind("ano", k.anoInicio)
            .bind("emp", codigo)
            .bind("periodo", k.s.periodo)
            .open();
        QHash<QString, double> anterior;
        for (const db::Row& r : q.rows()) anterior.insert(r.str("ttr_codigo").trimmed(), r.dbl("nom_monto"));
        for (TransaccionRecurrente& t : e.recurrentes)
            t.montoPeriodoAnterior = anterior.value(t.ttr_codigo, 0);
    }

    db::Query pr(c);
    // Takes the instalments with a balance that are due by the period's last day, overdue ones
    // included. For a period ending on 15/01 the limit is before 16/01, so an instalment due on
    // the 15th counts even when its date carries a time. Each one becomes a separate loan entry
    // with its own number and instalment.
    pr.sql("select p.ttr_codigo, p.pre_numero, p.pre_numero_cuota, p.pre_monto_cuota")
        .sql("  from empleados_prestamos p")
        .sql("  join tipos_transacciones t")
        .sql("    on t.cia_codigo = p.cia_codigo and t.ttr_codigo = p.ttr_codigo")
        .sql(" where p.cia_codigo = :cia and p.emp_codigo = :emp and p.tno_codigo = :tno")
        .sql("   and p.pre_fecha_vence < :dia_siguiente and p.pre_balance > 0 and p.pre_tipo = 1")
        .sql("   and t.ttr_afecta_nomina = 'S'")
        .sql(" order by p.ttr_codigo, p.pre_numero, p.pre_numero_cuota")
        .bind("cia", k.cia)
        .bind("emp", codigo)
        .bind("tno", k.s.tno_codigo)
        .bind("dia_siguiente", k.p.fin.addDays(1))
        .open();
    for (const db::Row& r : pr.rows())
        e.prestamos.append({r.str("ttr_codigo").trimmed(), r.toInt("pre_numero"),
                            r.toInt("pre_numero_cuota"), r.dbl("pre_monto_cuota")});
    return e;
}

// Whether the run's period is the last of its month: it ends on the month's last day, or the
// payroll type's next period ends in another month. Without a next period a period ending
// before the month's end is taken as not the last.
bool ultimoPeriodoDelMes(db::Connection& c, const Corrida& k)
{
    const QDate fin = k.p.fin;
    // The day after 31/01 is 01/02, another month, so no query is needed; after 30/01 comes 31/01
    // and the next period has to decide.
    if (fin.addDays(1).month() != fin.month()) return true;
    db::Query q(c);
    // The order makes the first row the nearest later period. After a period ending on 24/01, a
    // next one ending on 31/01 gives false, and one ending on 07/02 gives true.
    q.sql("select tno_fecha_fin from tipos_nominas_periodos")
        .sql(" where cia_codigo = :cia and tno_codigo = :tno and tno_fecha_inicio > :fin")
        .sql(" order by tno_fecha_inicio, loc_codigo")
        .bind("cia", k.cia)
        .bind("tno", k.s.tno_codigo)
        .bind("fin", fin)
        .open();
    if (q.isEmpty()) return false;
    const QDate siguiente = q.date("tno_fecha_fin");
    // The year is compared as well, so that a next period ending in the same month of another year
    // still counts as another month.
    return siguiente.isValid() &&
           (siguiente.year() != fin.year() || siguiente.month() != fin.month());
}

// What the run lacks to write the lines its employees need, as the message to show; empty when
// nothing is missing.
QString faltanteCorridaNomina(const Corrida& k, const ConstantesNomina& n,
                              const QList<db::Row>& empleados)
{
    // The needs are gathered from the employees selected, so a missing AFP rate doesn't stop a run
    // in which nobody has the AFP flag. The checks below return the first thing missing, one
    // message per attempt.
    bool afp = false, sfs = false, isr = false, pension = false, segSocial = false,
         segMedico = false, horas = false;
    for (const db::Row& e : empleados) {
        afp = afp || e.flag("emp_ind_afp");
        sfs = sfs || e.flag("emp_ind_sfs");
        isr = isr || e.flag("emp_ind_impuesto");
        pension = pension || e.flag("emp_ind_pension");
        segSocial = segSocial || e.flag("emp_ind_segsoc");
        segMedico = segMedico || e.flag("emp_ind_segmed");
        horas = horas || e.flag("emp_ind_pago_horas") || e.flag("emp_ind_horas_extras");
    }
    // Written as a negation so that zero, a negative value and a NaN are all refused. It matters
    // only when someone is paid by hours or overtime.
    if (horas && !(n.parametros.constanteSalario > 0)) return kConstanteSalarioNomina;
    // A line the run writes by law or by its role must be one the payment pays.
    const QPair<bool, const QString&> roles[] = {
        {true, n.roles.salario},   {afp, n.roles.afp},           {sfs, n.roles.sfs},
        {isr, n.roles.isr},        {pension, n.roles.pension},   {segSocial, n.roles.segSocial},
        {segMedico, n.roles.segMedico}, {horas, n.roles.horasExtras}};
    // A role without a type is passed over here, since there is no type to look up; the salary,
    // AFP and SFS ones are caught by the next check.
    for (const auto& [usado, ttr] : roles)
        if (usado && !ttr.isEmpty() && n.fueraDeNomina.contains(ttr)) return kTipoFueraDeNomina.arg(ttr);
    // What a role needs before the run may start: a type, a link from that type to the payroll
    // type, and rates above zero. etr is the role's code, used in the message.
    struct Requerido {
        bool usado;
        const QString& ttr;
        const char* etr;
        QList<QPair<QString, double>> tasas;
    };
    const ParametrosCalculoNomina& p = n.parametros;
    const Requerido requeridos[] = {
        {true, n.roles.salario, "1", {}},
        {afp, n.roles.afp, "4", {{"AFP Empleado", p.afpEmpleado}, {"AFP Empleador", p.afpEmpleador}}},
        {sfs, n.roles.sfs, "9", {{"SFS Empleado", p.sfsEmpleado}, {"SFS Empleador", p.sfsEmpleador}}},
    };
    // For each role the type is tested first, then its link, then its rates, because each message
    // makes sense only once the one before is settled. Roles that no selected employee needs are
    // skipped.
    for (const Requerido& r : requeridos) {
        if (!r.usado) continue;
        if (r.ttr.isEmpty()) return EquivalenciaNoDefinida(QString::fromLatin1(r.etr));
        if (!n.activaciones.contains(r.ttr)) return kTipoNoEnlazadoNomina.arg(r.ttr, k.s.tno_codigo);
        for (const auto& [tasa, valor] : r.tasas)
            if (!(valor > 0)) return kTasaNoDefinidaNomina.arg(tasa);
    }
    // A payroll type with a single period a month may leave the frequencies blank; with more than
    // one, each linked type has to have one. The codes are sorted because a QHash has no fixed
    // order, and the same data should name the same type every time.
    if (PeriodosPorMes(n.frecuencia) > 1) {
        QStringList tipos = n.activaciones.keys();
        tipos.sort();
        for (const QString& ttr : tipos)
            if (n.activaciones.value(ttr).trimmed().isEmpty())
                return kFrecuenciaEnlaceVacia.arg(ttr, k.s.tno_codigo);
    }
    return {};
}

// Fills k and returns true, or returns false with k only partly filled. When LeerPeriodoNomina
// finds no period, no further message is added here.
bool prepararCorrida(db::Connection& c, const SeleccionNomina& s, Corrida& k)
{
    if (s.tno_codigo.trimmed().isEmpty()) {
        ui::informar(kFaltaNomina);
        return false;
    }
    if (s.periodo <= 0) {
        ui::informar(kFaltaPeriodo);
        return false;
    }
    // The selection is stored and its type trimmed before LeerPeriodoNomina, which searches with
    // k.s.
    k.cia = gs_cia_codigo;
    k.s = s;
    k.s.tno_codigo = s.tno_codigo.trimmed();
    k.p = LeerPeriodoNomina(k.s);
    if (!k.p.encontrado) return false;
    if (!k.p.inicio.isValid() || !k.p.fin.isValid()) {
        // A period whose dates were never filled cannot place the lines.
        ui::informar(QStringLiteral("Periodo no encontrado. Por favor verifique."));
        return false;
    }
    // The lines are filed by the first day, whatever year was typed: a period from 30/12/2024 to
    // 12/01/2025 gives year 2024 and month 12.
    k.anoInicio = k.p.inicio.year();
    k.mesInicio = k.p.inicio.month();
    Q_UNUSED(c);
    return true;
}

QString comentarioCorrida(const SeleccionNomina& s)
{
    return "Tipo de nomina: " + s.tno_codigo.trimmed() + " Localidad: " + s.loc_codigo.trimmed() +
           " Division: " + s.div_codigo.trimmed();
}

// The Christmas salary of one employee, in one transaction. False when refused (posted lines).
bool regaliaEmpleado(db::Connection& c, const Corrida& k, const db::Row& emp,
                     const QString& ttrSalario, double proyeccion, const AvanceGeneracion& a)
{
    const QString codigo = emp.str("emp_codigo").trimmed();
    db::Transaction t(c);
    // The lock comes before the check for posted lines, so that another process taking the same
    // lock can't post any between the check and the delete. A refusal returns before anything is
    // written.
    BloquearPeriodoNomina(c, k.cia, k.s.tno_codigo, k.s.ano, k.s.periodo);
    if (tieneLineasActualizadas(c, k, codigo, "R")) return false;
    borrarLineas(c, k, codigo, "R");
    EntradaRegalia e;
    e.ano = k.anoInicio;
    e.periodo = k.s.periodo;
    e.sueldo = emp.dbl("emp_sueldo");
    e.ingreso = emp.date("emp_fecha_ingreso");
    e.proyeccion = proyeccion;
    e.ttrSalario = ttrSalario;
    const db::Row par = leerFila(c,
                                 "select par_regalia_ultimo_sueldo, par_regalia_emp_noano"
                                 " from parametros_nom where cia_codigo = :cia",
                                 {{"cia", k.cia}});
    // Without a parameters row both options keep their initial values.
    if (!par.isEmpty()) {
        e.ultimoSueldo = par.str("par_regalia_ultimo_sueldo").trimmed();
        e.menorAno = par.str("par_regalia_emp_noano").trimmed();
    }
    // Adds up the year's normal lines of the types that enter the Christmas salary, earnings as
    // plus and any other origin as minus: 10,000.00 earned and 500.00 deducted give 9,500.00. The
    // filter on nom_tipo 'N' keeps earlier Christmas salary lines out of their own base.
    const db::Row acum = leerFila(
        c,
        "select sum(case when t.ttr_origen = 'I' then n.nom_monto else -n.nom_monto end) as suma"
        "  from nominas n join tipos_transacciones t"
        "    on t.cia_codigo = n.cia_codigo and t.ttr_codigo = n.ttr_codigo"
        " where n.cia_codigo = :cia and n.tno_codigo = :tno and n.nom_ano = :ano"
        "   and n.nom_tipo = 'N' and n.emp_codigo = :emp and t.ttr_afecta_regalia = 'S'",
        {{"cia", k.cia}, {"tno", k.s.tno_codigo}, {"ano", k.anoInicio}, {"emp", codigo}});
    e.acumulado = acum.dbl("suma");
    e.recurrentes = leerRecurrentes(c, k, codigo, true);
    QList<LineaNomina> lineas;
    for (const auto& [ttr, monto] : CalcularRegaliaEmpleado(e))
        lineas.append(LineaNomina{.ttr_codigo = ttr, .monto = monto});
    // The calculation returns just a type and an amount, so the hours, shares and balance columns
    // are written as null.
    insertarLineas(c, k, emp, "R", lineas, false);
    // Called with the lines written but not yet committed; an exception thrown from it keeps
    // commit() from being reached.
    if (a.antesDeConfirmar) a.antesDeConfirmar(codigo);
    t.commit();
    return true;
}

// Counts lines of any kind and state, so an employee with nothing but normal payroll lines in the
// period also counts as having some.
bool tieneLineasPeriodo(db::Connection& c, const Corrida& k, const QString& emp)
{
    const db::Row r = leerFila(c,
                               "select count(*) as n from nominas where cia_codigo = :cia"
                               " and tno_codigo = :tno and nom_periodo = :periodo"
                               " and nom_ano = :ano and emp_codigo = :emp",
                               {{"cia", k.cia},
                                {"tno", k.s.tno_codigo},
                                {"periodo", k.s.periodo},
                                {"ano", k.anoInicio},
                                {"emp", emp}});
    return r.integer("n") > 0;
}

}  // namespace

QString EquivalenciaNoDefinida(const QString& etr_codigo)
{
    // A code that RolesNomina() doesn't list is shown bare, without a description.
    QString rol = etr_codigo;
    for (const RolNomina& r : RolesNomina())
        if (r.etr_codigo == etr_codigo) rol += " - " + r.etr_descripcion;
    return "Equivalencia no definida: " + rol + ". Por favor verifique.";
}

// Makes the processes that work on one pay period take turns. Call it inside a transaction and
// before reading what the decision rests on, as the row locks last until that transaction ends.
// ano is the period's own year (tno_ano), not the nom_ano of the lines.
void BloquearPeriodoNomina(db::Connection& c, const QString& cia_codigo, const QString& tno_codigo,
                           int ano, int periodo)
{
    // A dialect with no locking clause skips the query, and nothing is locked.
    if (c.dialect().forUpdate().isEmpty()) return;
    // The rows of every location of the period are locked, since lines of several locations can
    // share it. They are taken in order of location, so that two processes don't each wait for a
    // row the other holds.
    db::Query(c)
        .sql("select loc_codigo from tipos_nominas_periodos")
        .sql(" where cia_codigo = :cia and tno_codigo = :tno and tno_ano = :ano")
        .sql("   and tno_periodo = :periodo")
        .sql(" order by loc_codigo")
        .sql(c.dialect().forUpdate())
        .bind("cia", cia_codigo)
        .bind("tno", tno_codigo)
        .bind("ano", ano)
        .bind("periodo", periodo)
        .open();
}

// Returns false when something needed is missing, when an employee fails with a db::Error and when
// no line was written. After such an error the employees before it keep their new lines, so false
// doesn't mean that nothing changed.
bool GenerarNomina(db::Connection& c, const SeleccionNomina& s, const AvanceGeneracion& a)
{
    Corrida k;
    if (!prepararCorrida(c, s, k)) return false;
    const QList<db::Row> empleados = leerEmpleados(c, k.s, k.p.fin);
    if (empleados.isEmpty()) {
        ui::informar(kNoSeEncontraronRegistros);
        return false;
    }
    const ConstantesNomina n = leerConstantes(c, k);
    if (const QString falta = faltanteCorridaNomina(k, n, empleados); !falta.isEmpty()) {
        ui::informar(falta);
        return false;
    }
    // Depends on the period and not on the employee, so one reading serves the whole loop.
    const bool ultimoDelMes = ultimoPeriodoDelMes(c, k);
    // Whether the period's own lines fall in the month its income tax is reckoned on.
    const bool periodoEnElMes = k.p.inicio >= QDate(k.p.fin.year(), k.p.fin.month(), 1) &&
                                k.p.inicio <= k.p.fin;
    // A role without a type can turn up for every employee; this keeps it to one message per run.
    QSet<QString> rolesAvisados;
    QStringList sinPago;  // "E2 - ANA DIAZ: why."
    // Counts the lines of committed employees; at 0 the run ends without being registered.
    qsizetype escritas = 0;
    for (int i = 0; i < empleados.size(); ++i) {
        const db::Row& emp = empleados[i];
        const QString codigo = emp.str("emp_codigo").trimmed();
        if (a.paso) a.paso(i, static_cast<int>(empleados.size()), emp);
        // This and rechazado are declared outside the try because their messages are shown after
        // the transaction is over, so the period isn't kept locked while a dialog waits for the
        // user.
        QSet<QString> rolesSinTipo;
        bool rechazado = false;
        try {
            db::Transaction t(c);
            BloquearPeriodoNomina(c, k.cia, k.s.tno_codigo, k.s.ano, k.s.periodo);
            // Read after the lock and before the calculation, which needs the month's figures.
            const GuardadoEmpleado guardado = leerGuardadoEmpleado(c, k, codigo, n.roles.isr);
            if (guardado.actualizadas) {
                rechazado = true;
            } else {
                EntradaCalculoNomina e = leerEntrada(c, k, n, emp);
                // The month's taxable income: what is stored but this period's lines, which are
                // replaced, plus the lines made so far, which are this period's own.
                e.ingresosMes = [&](const QList<LineaNomina>& hechas) {
                    double propio = 0;
                    for (const LineaNomina& l : hechas)
                        if (n.gravablesIsr.contains(l.ttr_codigo)) propio += l.monto;
                    IngresosIsrMes r;
                    // With 20,000.00 stored and 15,000.00 made so far, the month has 35,000.00.
                    // For a period from 25/02 to 10/03 the tax month is March but the lines start
                    // in February, so mes stays at 20,000.00 while periodo is still 15,000.00.
                    r.mes = guardado.ingresosMes + (periodoEnElMes ? propio : 0);
                    r.periodo = propio;
                    r.retenido = guardado.retenidoMes;
                    return r;
                };
                e.ultimoPeriodoMes = ultimoDelMes;
                // ingresosMes holds guardado and n by reference, so the calculation has to run
                // while both are in scope.
                const ResultadoCalculoNomina r = CalcularNominaEmpleado(e);
                // The old lines go and the new ones come without waiting for the server's
                // answers: the commit reads them and fails with the first failure.
                db::WithoutWaiting sinEspera(c);
                // The delete goes before the insert; afterwards it would match the new lines as
                // well, which have the same period, employee and kind.
                borrarLineas(c, k, codigo, "N");
                insertarLineas(c, k, emp, "N", r.lineas, true);
                rolesSinTipo = r.rolesSinTipo;
                if (a.antesDeConfirmar) a.antesDeConfirmar(codigo);
                t.commit();
                // Added after the commit, so the lines of an employee that failed aren't counted.
                escritas += r.lineas.size();
                // Summed in whole cents, which avoids the rounding of adding doubles. Only
                // earnings count: an employee whose lines are all deductions ends at 0 and is
                // listed as unpaid with the reason.
                qint64 pagado = 0;
                for (const LineaNomina& l : r.lineas)
                    if (n.ingresos.contains(l.ttr_codigo.trimmed())) pagado += num::centavos(l.monto);
                if (pagado <= 0)
                    sinPago << codigo + " - " + emp.str("emp_nombres").trimmed() + " " +
                                   emp.str("emp_apellidos").trimmed() + ": " +
                                   MotivoSinPagoNomina(e, n.recargos.has_value()) + ".";
            }
        } catch (const db::Error& e) {
            // Names the employee and ends the run; those after this one aren't processed.
            ui::mostrarError("Error Procesando el empleado: '" + codigo + "'\n" + e.text());
            return false;
        }
        // An employee with posted lines is skipped with a warning and the run goes on with the
        // next.
        if (rechazado) ui::advertir(kEmpleadoConLineasActualizadas.arg(codigo));
        for (const QString& rol : rolesSinTipo) {
            if (rolesAvisados.contains(rol)) continue;
            rolesAvisados.insert(rol);
            ui::informar(EquivalenciaNoDefinida(rol));
        }
    }
    // Nobody is left unpaid in silence.
    if (!sinPago.isEmpty()) ui::advertir(kEmpleadosSinPagoNomina + "\n" + sinPago.join('\n'));
    // Reached when every employee was refused or had no lines calculated. The list of unpaid
    // employees has been shown by then, so the user knows the reasons.
    if (escritas == 0) {
        ui::informar(kNoSeEncontraronRegistros);
        return false;
    }
    {
        // The run is registered in its own transaction after the last employee, so one ended by an
        // error leaves no record of having been executed.
        db::Transaction t(c);
        RegistrarProcesoEjecutado(c, "generacionnomina", QString::number(k.anoInicio),
                                  QString::number(k.s.periodo), comentarioCorrida(k.s), false);
        t.commit();
    }
    ui::informar(kProcesoTerminadoNomina);
    return true;
}

// Works in two passes: every active employee first, then those still without a line in the period,
// asking the user about each. Returns true only when nobody is left without lines.
bool GenerarRegalia(db::Connection& c, const SeleccionNomina& s, double proyeccion,
                    const AvanceGeneracion& a)
{
    Corrida k;
    if (!prepararCorrida(c, s, k)) return false;
    // Narrows a copy of the selection to active employees whatever the user chose. The invalid
    // date passed below puts no limit on when they were hired.
    SeleccionNomina activos = k.s;
    activos.soloActivos = true;
    const QList<db::Row> empleados = leerEmpleados(c, activos, QDate());
    if (empleados.isEmpty()) {
        ui::informar(kNoSeEncontraronRegistros);
        return false;
    }
    const QString ttrSalario = tipoDeRol(c, k.cia, "1");
    // Only a notice: the normal payroll stops without a salary type, while this run goes on and
    // hands the empty code to the calculation.
    if (ttrSalario.isEmpty()) ui::informar(EquivalenciaNoDefinida("1"));
    // Used by both passes. It returns true for an employee refused because of posted lines too, so
    // the run continues; false means a db::Error, which ends the run.
    const auto generar = [&](const db::Row& emp) {
        const QString codigo = emp.str("emp_codigo").trimmed();
        try {
            if (!regaliaEmpleado(c, k, emp, ttrSalario, proyeccion, a))
                ui::advertir(kEmpleadoConLineasActualizadas.arg(codigo));
        } catch (const db::Error&) {
            ui::mostrarError(QStringLiteral("Proceso cancelado."));
            return false;
        }
        return true;
    };
    for (int i = 0; i < empleados.size(); ++i) {
        if (a.paso) a.paso(i, static_cast<int>(empleados.size()), empleados[i]);
        if (!generar(empleados[i])) return false;
    }

    // Employees left without any line in the period are offered once each.
    QStringList sinLineas;
    for (const db::Row& emp : empleados) {
        const QString codigo = emp.str("emp_codigo").trimmed();
        if (tieneLineasPeriodo(c, k, codigo)) continue;
        // The step passed is the total itself, one past the last index of the first pass, so the
        // progress stays at its end during this pass.
        if (a.paso) a.paso(static_cast<int>(empleados.size()), static_cast<int>(empleados.size()), emp);
        if (ui::confirmarDosVeces("Desea generar la nomina de REGALIA ?",
                                  "Esta seguro(a) de generar esta nomina ?", true,
                                  QStringLiteral("Confirmacion"))) {
            if (!generar(emp)) return false;
        }
        // Checked again because the user may have declined, or the calculation may have given no
        // lines.
        if (!tieneLineasPeriodo(c, k, codigo)) sinLineas << codigo;
    }
    // Returns false even though the lines of the other employees are committed; the message names
    // those who are still missing.
    if (!sinLineas.isEmpty()) {
        ui::informar("Empleados sin líneas de regalía en este periodo: " + sinLineas.join(", ") +
                     ".");
        return false;
    }
    ui::informar(kProcesoTerminadoNomina);
    return true;
}
