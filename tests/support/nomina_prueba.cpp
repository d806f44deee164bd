/*
 * Fills the payroll tables of a test database, with one function for each kind of record and a
 * struct of defaults behind the larger ones. The functions share no state but the database itself,
 * except that monedaCompania also sets a global. Order matters where one record copies from
 * another: tipoNomina has to run before a tipoTransaccion or empleado that lists that payroll
 * type, since both read its description back from the table. nominaBasica calls most of them in a
 * working order and leaves a small complete payroll.
 */
#include "support/nomina_prueba.h"

#include "core/context/globals.h"
#include "platform/db/query.h"
#include "support/datos.h"

namespace prueba {

namespace {

// Writes one period; the caller supplies the number and both dates, while the state is the same
// for all periods of the type.
void periodo(db::Connection& c, const TipoNomina& t, int numero, const QDate& inicio,
             const QDate& fin)
{
    insertarFila(c, "tipos_nominas_periodos",
                 {{"cia_codigo", t.cia}, {"tno_codigo", t.tno}, {"loc_codigo", t.loc},
                  {"tno_ano", t.ano}, {"tno_periodo", numero}, {"tno_fecha_inicio", inicio},
                  {"tno_fecha_fin", fin}, {"tno_estado", t.estadoPeriodos}});
}

}  // namespace

void parametrosNomina(db::Connection& c, const ParametrosNomina& p)
{
    // The two flags written as "N" are fixed here whatever p holds, so a test that needs them
    // otherwise has to update the row afterwards.
    insertarFila(c, "parametros_nom",
                 {{"cia_codigo", p.cia},
                  {"par_constante_salario", p.constanteSalario},
                  {"par_constante_prestacione", p.constantePrestaciones},
                  {"par_afp_empleador", p.afpEmpleador},
                  {"par_afp_empleado", p.afpEmpleado},
                  {"par_afp_tope_salario", p.afpTope},
                  {"par_sfs_empleador", p.sfsEmpleador},
                  {"par_sfs_empleado", p.sfsEmpleado},
                  {"par_sfs_tope_salario", p.sfsTope},
                  {"par_segmed_empleador", p.segmedEmpleador},
                  {"par_segmed_empleado", p.segmedEmpleado},
                  {"par_segmed_dependientes", p.segmedDependientes},
                  {"par_pension", p.pension},
                  {"par_accidente_trabajo", p.riesgoLaboral},
                  {"par_riesgo_laboral_tope_sal", p.riesgoTope},
                  {"par_infotep", p.infotep},
                  {"par_salario_minimo", p.salarioMinimo},
                  {"par_secuencia_empleados", p.secuencia},
                  {"id_empleados", p.idEmpleados},
                  {"par_regalia_ultimo_sueldo", p.regaliaUltimoSueldo},
                  {"par_regalia_emp_noano", p.regaliaMenorAno},
                  {"par_jornada_obligatoria", "N"},
                  {"par_cheque_empleados", p.chequeEmpleados},
                  {"par_pago_horas", "N"}});
}

void escalasIsr(db::Connection& c, const QString& cia)
{
    // Each row is lower end, upper end and percentage, and each bracket starts a cent above the
    // end of the one before. The last has 0 as its upper end, which is below its lower end, so a
    // reader of the table cannot treat it as an ordinary range. The codes come out as the texts
    // "1" to "3".
    const QList<QList<double>> escalas = {{0, 400000, 0}, {400000.01, 800000, 15},
                                          {800000.01, 0, 25}};
    for (int i = 0; i < escalas.size(); ++i)
        insertarFila(c, "escalas_isr",
                     {{"cia_codigo", cia}, {"esc_codigo", QString::number(i + 1)},
                      {"esc_desde", escalas[i][0]}, {"esc_hasta", escalas[i][1]},
                      {"esc_porciento", escalas[i][2]}});
}

void seguroMedico(db::Connection& c, const QString& tsm, double prima, const QString& cia)
{
    insertarFila(c, "tabla_seguro_medico",
                 {{"cia_codigo", cia}, {"tsm_codigo", tsm}, {"tsm_descripcion", QString("PLAN %1").arg(tsm)},
                  {"tsm_valor_empleado", prima}});
}

void tipoNomina(db::Connection& c, const TipoNomina& t)
{
    const QDate inicio(t.ano, 1, 1);
    insertarFila(c, "tipos_nominas",
                 {{"cia_codigo", t.cia}, {"tno_codigo", t.tno}, {"tno_descripcion", t.descripcion},
                  {"tno_fecha_inicio", inicio}, {"tno_fecha_fin", QDate(t.ano, 12, 31)},
                  {"tno_frecuencia", t.frecuencia}, {"tno_periodo_actual", 1},
                  {"cat_codigo", t.cat}, {"tno_cta_banco", t.ctaBanco}, {"tno_horas", "N"},
                  {"tno_estado", "A"}});
    insertarFila(c, "tipos_nominas_parametros",
                 {{"cia_codigo", t.cia}, {"tno_codigo", t.tno},
                  {"tnp_horas_extras", t.horasExtras},
                  {"tnp_horas_extraordinarias", t.horasExtraordinarias},
                  {"tnp_horas_feriadas", t.horasFeriadas}});
    // A type without a location gets its row and its parameters but no periods, since each period
    // row carries the location.
    if (t.loc.isEmpty()) return;
    int n = 0;
    if (t.frecuencia == "M") {
        for (int m = 1; m <= 12; ++m) {
            const QDate d(t.ano, m, 1);
            // The end is the day before the first of the next month, which gives the right length
            // for every month: for February 2026, 1 March less one day is 28 February.
            periodo(c, t, ++n, d, d.addMonths(1).addDays(-1));
        }
    } else if (t.frecuencia == "Q") {
        for (int m = 1; m <= 12; ++m) {
            const QDate d(t.ano, m, 1);
            // Each month gives two periods under one running number, so month m holds 2m - 1 and
            // 2m: March has 5 (1 to 15) and 6 (16 to 31), and the year ends at 24.
            periodo(c, t, ++n, d, QDate(t.ano, m, 15));
            periodo(c, t, ++n, QDate(t.ano, m, 16), d.addMonths(1).addDays(-1));
        }
    } else {
        // "S" steps by seven days and any frequency not handled above by one. Weeks are counted
        // from 1 January, whatever weekday it is, and the last is cut at 31 December so that no
        // period leaves the year. In 2026, 52 weeks reach 30 December; period 53 starts on the
        // 31st, would end on 6 January 2027 and is left with a single day.
        const int paso = t.frecuencia == "S" ? 7 : 1;
        for (QDate d = inicio; d.year() == t.ano; d = d.addDays(paso)) {
            const QDate fin = d.addDays(paso - 1);
            periodo(c, t, ++n, d, fin.year() == t.ano ? fin : QDate(t.ano, 12, 31));
        }
    }
}

void tipoTransaccion(db::Connection& c, const TipoTransaccion& t)
{
    insertarFila(c, "tipos_transacciones",
                 {{"cia_codigo", t.cia}, {"ttr_codigo", t.ttr}, {"ttr_descripcion", t.descripcion},
                  {"ttr_abreviatura", t.ttr}, {"ttr_origen", t.origen}, {"cat_codigo", t.cat},
                  {"ttr_afecta_nomina", "S"}, {"ttr_afecta_regalia", t.afectaRegalia},
                  {"ttr_afecta_isr", t.afectaIsr}, {"ttr_ind_cxc", "N"}, {"ttr_orden", t.orden},
                  {"ttr_frecuencia_pago", "T"}, {"ttr_estado", "A"}});
    // Each entry lists location, cco_codigo and cat_codigo in that order; value() gives an empty
    // string for a position the entry lacks, so a short list does not fail here.
    for (const QStringList& cuenta : t.cuentas)
        insertarFila(c, "tipos_transacciones_cuentas",
                     {{"cia_codigo", t.cia}, {"ttr_codigo", t.ttr}, {"loc_codigo", cuenta.value(0)},
                      {"cco_codigo", cuenta.value(1)}, {"cat_codigo", cuenta.value(2)}});
    // The description is copied from the payroll type as it stands now. If tipoNomina has not yet
    // written that type, the row is still inserted, with a null description, and a later
    // tipoNomina does not fill it in.
    for (const auto& [tno, frecuencia] : t.nominas) {
        db::Query q(c);
        q.sql("select tno_descripcion from tipos_nominas where cia_codigo = :cia and tno_codigo = :tno")
            .bind("cia", t.cia)
            .bind("tno", tno)
            .open();
        insertarFila(c, "tipos_transacciones_nominas",
                     {{"cia_codigo", t.cia}, {"ttr_codigo", t.ttr}, {"tno_codigo", tno},
                      {"tno_descripcion", q.isEmpty() ? QVariant() : q.value("tno_descripcion")},
                      {"ttn_frecuencia_activacion", frecuencia}});
    }
}

void equivalencias(db::Connection& c, const QList<QPair<QString, QString>>& roles,
                   const QString& cia)
{
    const QList<QPair<QString, QString>> todos = {
        {"1", "Sueldo"}, {"2", "ISR"}, {"4", "AFP"}, {"5", "Seguro Social"},
        {"6", "Seguro Médico"}, {"8", "Pensión"}, {"9", "SFS"}, {"10", "Horas Extras"}};
    // The rows must be there before the second loop, which only updates: an update that matches no
    // row changes nothing and reports nothing. A role whose code is neither in this list nor
    // already in the table is therefore dropped without a message.
    for (const auto& [etr, descripcion] : todos)
        siFalta(c, "equivalencias_transacciones", {{"cia_codigo", cia}, {"etr_codigo", etr}},
                    {{"etr_descripcion", descripcion}});
    for (const auto& [etr, ttr] : roles) {
        db::Query q(c);
        q.sql("update equivalencias_transacciones set ttr_codigo = :ttr")
            .sql(" where cia_codigo = :cia and etr_codigo = :etr")
            .bind("ttr", ttr)
            .bind("cia", cia)
            .bind("etr", etr)
            .exec();
    }
}

void organizacion(db::Connection& c, const QString& are, const QString& dep, const QString& sec,
                  const QString& cia)
{
    siFalta(c, "areas", {{"cia_codigo", cia}, {"are_codigo", are}},
                {{"are_descripcion", QString("AREA %1").arg(are)}});
    // The levels go from the top down and stop at the first empty one, so a section given without
    // a department is ignored. Each key includes the levels above it, which lets the same section
    // code appear under two departments.
    if (dep.isEmpty()) return;
    siFalta(c, "departamentos", {{"cia_codigo", cia}, {"are_codigo", are}, {"dep_codigo", dep}},
                {{"dep_descripcion", QString("DEPTO %1").arg(dep)}, {"cat_sueldo", "6101"}});
    if (sec.isEmpty()) return;
    siFalta(c, "secciones",
                {{"cia_codigo", cia}, {"are_codigo", are}, {"dep_codigo", dep}, {"sec_codigo", sec}},
                {{"sec_descripcion", QString("SECCION %1").arg(sec)}});
}

void posicion(db::Connection& c, const QString& pos, const QString& cia)
{
    siFalta(c, "posiciones", {{"cia_codigo", cia}, {"pos_codigo", pos}},
                {{"pos_descripcion", QString("POSICION %1").arg(pos)}});
}

void empleado(db::Connection& c, const Empleado& e)
{
    // Several columns follow from one field: indicadores sets the tax, AFP, SFS and pension flags
    // together, and the day, month and year of the vacation columns are taken from ingreso, so 15
    // March 2020 gives 15, 3 and 2020. An empty segmed turns its flag to "N" and leaves the code
    // null, which keeps the two in agreement.
    insertarFila(c, "empleados",
                 {{"cia_codigo", e.cia}, {"emp_codigo", e.emp}, {"emp_nombres", e.nombres},
                  {"emp_apellidos", e.apellidos}, {"emp_cedula", e.cedula}, {"emp_tipo", e.tipo},
                  {"emp_estado", e.estado}, {"emp_estado_civil", "S"}, {"emp_sexo", "M"},
                  {"loc_codigo", e.loc}, {"are_codigo", e.are}, {"dep_codigo", e.dep},
                  {"sec_codigo", e.sec}, {"pos_codigo", e.pos}, {"tno_codigo", e.tno},
                  {"emp_sueldo", e.sueldo}, {"emp_fecha_ingreso", e.ingreso},
                  {"emp_dia_vacaciones", e.ingreso.day()},
                  {"emp_mes_vacaciones", e.ingreso.month()},
                  {"emp_ano_vacaciones", e.ingreso.year()}, {"emp_pago_cheque", e.pagoCheque},
                  {"emp_ind_impuesto", e.indicadores}, {"emp_ind_afp", e.indicadores},
                  {"emp_ind_sfs", e.indicadores}, {"emp_ind_pension", e.indicadores},
                  {"emp_ind_segsoc", "N"}, {"emp_ind_segmed", e.segmed.isEmpty() ? "N" : "S"},
                  {"emp_codigo_segmed", e.segmed.isEmpty() ? QVariant() : QVariant(e.segmed)},
                  {"emp_ind_pago_horas", "N"}, {"emp_ind_horas_extras", "N"},
                  {"emp_ind_poncha", "N"}});
    // Only the types in this list get a row; e.tno goes into the employee's own record and is not
    // added here. As in tipoTransaccion, a type not yet in the table leaves a null description.
    for (const QString& tno : e.tiposNomina) {
        db::Query q(c);
        q.sql("select tno_descripcion from tipos_nominas where cia_codigo = :cia and tno_codigo = :tno")
            .bind("cia", e.cia)
            .bind("tno", tno)
            .open();
        insertarFila(c, "empleados_tipos_nominas",
                     {{"cia_codigo", e.cia}, {"emp_codigo", e.emp}, {"tno_codigo", tno},
                      {"tno_descripcion", q.isEmpty() ? QVariant() : q.value("tno_descripcion")}});
    }
    // Items are numbered from 1 in list order, separately for each employee.
    for (int i = 0; i < e.dependientes.size(); ++i)
        insertarFila(c, "empleados_dependientes",
                     {{"cia_codigo", e.cia}, {"emp_codigo", e.emp}, {"ede_item", i + 1},
                      {"ede_nombre", e.dependientes[i]}, {"ede_parentesco", "HIJO(A)"}});
}

void transaccionEmpleado(db::Connection& c, const TransaccionEmpleado& t)
{
    // The name is made from the code and not read from the employee's record, so it differs from
    // what empleado stored. The original amount, instalments and balance are written as given; a
    // test that changes one has to keep the others in step.
    insertarFila(c, "transacciones_empleados",
                 {{"cia_codigo", t.cia}, {"ttr_codigo", t.ttr}, {"emp_codigo", t.emp},
                  {"emp_nombres", QString("EMPLEADO %1").arg(t.emp)}, {"tem_monto_original", t.original},
                  {"tem_tasa", 0.0}, {"tem_cuotas", t.cuotas}, {"tem_monto_cuota", t.cuota},
                  {"tem_balance", t.balance}, {"ttr_frecuencia_activacion", t.frecuencia},
                  {"tem_periodo", t.periodo}, {"tem_estado", t.estado}});
}

void horasTrabajadas(db::Connection& c, const HorasTrabajadas& h)
{
    // The type, year and period should match a period that tipoNomina numbered, counting from 1;
    // nothing here checks that it exists.
    insertarFila(c, "horas_trabajadas",
                 {{"cia_codigo", h.cia}, {"emp_codigo", h.emp}, {"tno_codigo", h.tno},
                  {"tno_ano", h.ano}, {"tno_periodo", h.periodo}, {"htr_normales", h.normales},
                  {"htr_extras", h.extras}, {"htr_extraordinarias", h.extraordinarias},
                  {"htr_feriadas", h.feriadas}});
}

void prestamoEmpleado(db::Connection& c, const PrestamoEmpleado& p)
{
    // One call writes one instalment, told apart by pre_numero_cuota, so a loan of three
    // instalments takes three calls with the same number.
    insertarFila(c, "empleados_prestamos",
                 {{"cia_codigo", p.cia}, {"ttr_codigo", p.ttr}, {"pre_numero", p.numero},
                  {"pre_numero_cuota", p.cuota}, {"emp_codigo", p.emp}, {"pre_simbolo", p.simbolo},
                  {"tno_codigo", p.tno}, {"pre_fecha_vence", p.vence}, {"pre_monto_cuota", p.monto},
                  {"pre_balance", p.balance}, {"pre_tipo", p.tipo}});
}

void monedaCompania(db::Connection& c, const QString& mon, const QString& cia)
{
    // This is a plain insert, unlike the siFalta calls above, so a currency is meant to be added
    // once per database. The company must already exist, or the update below changes no row.
    insertarFila(c, "monedas", {{"mon_codigo", mon}, {"mon_descripcion", QString("MONEDA " + mon)}});
    db::Query(c)
        .sql("update companias set mon_codigo = :mon where cia_codigo = :cia")
        .bind("mon", mon)
        .bind("cia", cia)
        .exec();
    // The update reaches only the table; the code already in memory has to be changed as well for
    // the running program to use the new currency.
    gs_mon_codigo = mon;
}

void nominaBasica(db::Connection& c)
{
    parametrosNomina(c);
    escalasIsr(c);
    seguroMedico(c);
    tipoNomina(c);
    // This type is the only one of the five given an account for a location, in the order loc,
    // cco, cat; the others carry just the cat of their own row.
    tipoTransaccion(c, {.cuentas = {{"01", "01", "6101"}}});
    tipoTransaccion(c, {.ttr = "ISR", .descripcion = "IMPUESTO SOBRE LA RENTA", .origen = "D",
                        .afectaIsr = "N", .afectaRegalia = "N", .cat = "2101"});
    tipoTransaccion(c, {.ttr = "AFP", .descripcion = "AFP", .origen = "D", .afectaIsr = "N",
                        .afectaRegalia = "N", .cat = "2101"});
    tipoTransaccion(c, {.ttr = "SFS", .descripcion = "SFS", .origen = "D", .afectaIsr = "N",
                        .afectaRegalia = "N", .cat = "2101"});
    tipoTransaccion(c, {.ttr = "PRE", .descripcion = "PRESTAMO", .origen = "D", .afectaIsr = "N",
                        .afectaRegalia = "N", .cat = "1101"});
    // Four of the eight roles get a transaction type; 5, 6, 8 and 10 are not assigned one here, so
    // a test that needs them calls equivalencias again.
    equivalencias(c, {{"1", "SUE"}, {"2", "ISR"}, {"4", "AFP"}, {"9", "SFS"}});
    organizacion(c);
    posicion(c);
    empleado(c, {.segmed = "SM1", .dependientes = {"ANA PEREZ"}});
    transaccionEmpleado(c);
    horasTrabajadas(c);
    prestamoEmpleado(c);
}

}  // namespace prueba
