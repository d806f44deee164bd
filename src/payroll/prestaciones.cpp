/*
 * Turns an employee's dates and income figures into leaving benefits, reads the payroll history
 * those figures come from, and settles the employee in the database. DifFechas is the base of the
 * service arithmetic: severance, months of service and months of the year all go through it, with
 * one day added to the exit so that the last day worked counts. The history readers group payroll
 * lines by month and hand them to sumarMeses, whose total and months feed the short-history tests
 * and the proposed figures. CalculaPrestaciones touches no database, so its caller must supply the
 * incomes and the divisor first. Settlement stands apart: it takes a finished total and changes
 * the employee's state and the cheque request in one transaction.
 */
#include "payroll/prestaciones.h"

#include <QDateTime>
#include <QMap>
#include <algorithm>
#include <cmath>

#include "banks/solicitudcheques.h"
#include "core/cuadrecontable.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/report/format.h"
#include "payroll/calculonomina.h"
#include "platform/ui/numeros.h"

namespace {

// The law's cut-off: service before it counts 15 days a year.
const QDate kCorteCesantia(1992, 6, 17);

// Takes the whole service in months, not the months left over after the years. The thresholds are
// tested from the highest down, so 14 months stops at 28 days and 2 months falls through to 0.
int diasPreavisoMeses(int meses)
{
    if (meses >= 12) return 28;
    if (meses >= 6) return 14;
    if (meses >= 3) return 7;
    return 0;
}

// Severance days of a stretch already split into years and months after the cut-off.
int diasPorAnosYMeses(int anos, int meses)
{
    // The higher rate applies to all the years once there are five, not just to those from the
    // fifth on: 4 years give 84 days, 5 years give 115.
    int dias = 0;
    if (anos >= 5) dias += 23 * anos;
    else if (anos >= 1) dias += 21 * anos;
    // Leftover months add a fixed amount by bracket, so 5 years and 7 months give 115 + 13 = 128
    // days. Fewer than three months add nothing.
    if (meses >= 6) dias += 13;
    else if (meses >= 3) dias += 6;
    return dias;
}

// A column absent from the row reads as an empty text, so the letter can be built even from an
// empty row.
QString recortado(const db::Row& r, const QString& columna)
{
    return r.has(columna) ? r.str(columna).trimmed() : QString();
}

// Months are counted in sixtieths, so the parts a month's pay periods pay (a half, a quarter, a
// thirtieth) and a month's days (thirtieths) add up exactly.
constexpr double kCasiCero = 1e-6;
// Rounds instead of truncating because the months arrive as a double already divided by 60;
// 2.4666... months must come back as exactly 148 sixtieths.
qint64 sesentavos(double meses)
{
    return std::llround(meses * 60);
}

// Integer division rounding halves away from zero: 5 / 2 gives 3 and -5 / 2 gives -3. The sign is
// taken from the numerator alone, so the denominator must be positive.
qint64 dividirRedondeando(qint64 numerador, qint64 denominador)
{
    const qint64 a = numerador < 0 ? -numerador : numerador;
    qint64 q = a / denominador;
    if (2 * (a % denominador) >= denominador) ++q;
    return numerador < 0 ? -q : q;
}

// The rows of a history grouped by year, month and payroll type (frecuencia, total, periodos):
// what they add up to and the months they paid, each month by the part of its periods paid or
// of the salary its lines add up to, the larger.
Acumulado12Meses sumarMeses(const QList<db::Row>& filas, double salario)
{
    // Both maps are filled under the same keys, so one pass over the first reaches every month.
    // Payroll types paid in the same month fall under one key and add up there.
    QMap<int, qint64> periodos;  // year * 12 + month -> sixtieths
    QMap<int, qint64> montos;    // year * 12 + month -> cents
    qint64 centavos = 0;
    for (const db::Row& f : filas) {
        const qint64 x = cuadre::Centavos(f.dbl("total"));
        centavos += x;
        const int mes = f.toInt("nom_ano") * 12 + f.toInt("nom_mes");
        // Multiplying by 60 before dividing keeps the part of a month in whole sixtieths: one
        // period paid of two is 30.
        periodos[mes] += f.integer("periodos") * 60 / PeriodosPorMes(f.str("frecuencia"));
        montos[mes] += x;
    }
    const qint64 sueldo = cuadre::Centavos(salario);
    qint64 meses = 0;
    for (auto it = periodos.cbegin(); it != periodos.cend(); ++it) {
        // With a salary of 30,000.00, lines adding up to 15,000.00 give 60 * 1,500,000 / 3,000,000
        // = 30 sixtieths, half a month. Without a salary this measure is 0 and only the paid
        // periods count.
        const qint64 porMonto = sueldo > 0 ? dividirRedondeando(60 * montos.value(it.key()), sueldo) : 0;
        // The cap keeps extra payments or several payroll types in one month from covering for a
        // month that was not paid. As the period count is not negative, taking the larger value
        // also keeps a month with a negative amount from reducing the others.
        meses += std::min<qint64>(60, std::max(it.value(), porMonto));
    }
    return {cuadre::Monto(centavos), meses / 60.0};
}

// The history's total plus the monthly salary for what it lacks of `requeridos` sixtieths of a
// month, to the cent.
double propuesta(double salario, const Acumulado12Meses& a, qint64 requeridos)
{
    // Worked in sixtieths and cents to avoid drift. With a salary of 30,000, 720 sixtieths
    // required and 4 months paid for 120,000, 480 are lacking: 240,000 is added and the proposal
    // is 360,000.
    const qint64 faltan = requeridos - sesentavos(a.meses);
    const qint64 total = cuadre::Centavos(a.total);
    // A history that already covers the required time is returned as it stands, never reduced.
    if (faltan <= 0) return cuadre::Monto(total);
    return cuadre::Monto(total + dividirRedondeando(cuadre::Centavos(salario) * faltan, 60));
}

}  // namespace

// The end date is exclusive, so callers that count the last day worked pass the day after it. An
// invalid date gives zeros; an end before the start gives negative years, which
// CalculaPrestaciones relies on to refuse reversed dates.
TiempoServicio DifFechas(const QDate& fechaInicio, const QDate& fechaFin)
{
    TiempoServicio t;
    if (!fechaInicio.isValid() || !fechaFin.isValid()) return t;
    const int y1 = fechaInicio.year(), m1 = fechaInicio.month(), d1 = fechaInicio.day();
    const int y2 = fechaFin.year(), m2 = fechaFin.month(), d2 = fechaFin.day();
    t.anos = y2 - y1;
    // The year in progress counts only once its anniversary day is reached.
    if (m2 < m1 || (m2 == m1 && d2 < d1)) --t.anos;
    // Months since the last anniversary. A month whose day is not yet reached is left out, so from
    // the 20th to the 10th of the same month number gives 11, matching the year taken off above.
    if (d2 >= d1) t.meses = m2 >= m1 ? m2 - m1 : 12 - (m1 - m2);
    else t.meses = m2 > m1 ? m2 - m1 - 1 : 11 - (m1 - m2);

    // The leftover days run from the last monthly anniversary: in the end's month when its day has
    // been reached, otherwise in the month before, which for January is December of the previous
    // year.
    int anoAncla = y2;
    int mesAncla = m2;
    if (d2 < d1) {
        if (--mesAncla == 0) {
            mesAncla = 12;
            --anoAncla;
        }
    }
    int diaAncla = d1;
    // Lowering the day keeps the anchor a real date in every month. From 31 January to 1 March of
    // a common year the anchor is 28 February, giving 1 month and 1 day.
    if (d1 > 28 && (m2 == 2 || mesAncla == 2)) diaAncla = 28;
    else if (d1 == 31) diaAncla = 30;
    t.dias = static_cast<int>(QDate(anoAncla, mesAncla, diaAncla).daysTo(fechaFin));
    return t;
}

QString TextoTiempoServicio(const TiempoServicio& t)
{
    QString s;
    if (t.anos >= 2) s += QString::number(t.anos) + " Años, ";
    else if (t.anos == 1) s += "1 Año, ";
    if (t.meses >= 2) s += QString::number(t.meses) + " Meses";
    else if (t.meses == 1) s += "1 Mes";
    if (t.dias >= 2) s += " y " + QString::number(t.dias) + " Dias";
    else if (t.dias == 1) s += " y 1 Dia";
    return s;
}

int DiasCesantiaPrestaciones(const QDate& ingreso, const QDate& salida)
{
    // The exit day counts as worked. From 15 March 2010 to 14 March 2015 this makes five full
    // years and 115 days; without it the service would be 4 years and 11 months, 97 days.
    const QDate fin = salida.addDays(1);
    if (ingreso >= kCorteCesantia) {
        const TiempoServicio t = DifFechas(ingreso, fin);
        return diasPorAnosYMeses(t.anos, t.meses);
    }
    // Service that straddles the cut-off is measured in two stretches. The whole years before it
    // are paid at 15 days, while the months and days left over from both stretches are joined and
    // counted under the later scale.
    const TiempoServicio antes = DifFechas(ingreso, kCorteCesantia);
    const TiempoServicio despues = DifFechas(kCorteCesantia, fin);
    int anos = despues.anos;
    int meses = antes.meses + despues.meses;
    // Leftover days of both stretches make at most one more month. The sum is then at most 11 + 11
    // + 1 = 23 months, so a single carry into the years is enough.
    if (antes.dias + despues.dias >= 30) ++meses;
    if (meses >= 12) {
        ++anos;
        meses -= 12;
    }
    // Example: entry 17 January 1990 and exit 16 December 2000 give 2 years 5 months before and 8
    // years 6 months after. That is 15 * 2 + 23 * 8 + 13 = 227 days.
    return 15 * antes.anos + diasPorAnosYMeses(anos, meses);
}

double DiarioMostrado(double salarioDiarioPromedio)
{
    return num::redondearMonto(salarioDiarioPromedio);
}

ResultadoPrestaciones CalculaPrestaciones(const EntradaPrestaciones& e)
{
    ResultadoPrestaciones r;
    r.tiempo = DifFechas(e.ingreso, e.salida.addDays(1));
    const TiempoServicio& t = r.tiempo;
    // Besides refusing reversed dates, this guarantees at least one month when there are no whole
    // years, which the division by t.meses below needs.
    if (t.anos < 0 || (t.anos == 0 && t.meses == 0)) throw Rechazo(kTiempoServicioMinimo);
    // Written as a negation so that a NaN divisor is refused along with zero and negative ones.
    if (!(e.divisor > 0)) throw Rechazo(kFaltaConstantePrestaciones);
    r.cadena = TextoTiempoServicio(t);

    if (e.salarioComoPromedio) r.salarioPromedio = e.salario;
    else r.salarioPromedio = t.anos >= 1 ? e.acum12Meses / 12 : e.acum12Meses / t.meses;
    r.salarioDiarioPromedio = r.salarioPromedio / e.divisor;
    r.salarioDiarioActual = e.salario / e.divisor;

    r.diasPreaviso = diasPreavisoMeses(12 * t.anos + t.meses);
    r.diasCesantia = DiasCesantiaPrestaciones(e.ingreso, e.salida);
    // Depends only on the months since the last anniversary: 5 months give 6 days, 11 give 12, and
    // fewer than 5 give none however many years were served.
    r.diasVacaciones = t.meses >= 5 ? t.meses + 1 : 0;

    // The daily income is rounded before multiplying so that the amounts agree with the figure on
    // screen. 30,000 / 23.83 shows as 1,258.92, and 115 days give 144,775.80; the unrounded value
    // would give 144,775.49.
    const double diario = DiarioMostrado(r.salarioDiarioPromedio);
    r.montoPreaviso = num::redondearMonto(r.diasPreaviso * diario);
    r.montoCesantia = num::redondearMonto(r.diasCesantia * diario);
    r.montoVacaciones = num::redondearMonto(r.diasVacaciones * diario);
    // This amount and the bonus derived from it are left unrounded, unlike the three above. With
    // 90,000 accumulated they are 7,500 and, from one year of service, 18,900.
    r.montoRegalia = e.acumAnoActual / 12;
    r.montoBonificacion = r.montoRegalia * (t.anos >= 1 ? 2.52 : 1.89);
    return r;
}

double GetAcumulado12Meses(db::Connection& c, int anoActual, int mesActual,
                           const QString& emp_codigo)
{
    // No salary is passed because it affects only the count of months, which is dropped here.
    return LeerAcumulado12Meses(c, anoActual, mesActual, emp_codigo).total;
}

int MesesServicio(const QDate& ingreso, const QDate& salida)
{
    const TiempoServicio t = DifFechas(ingreso, salida.addDays(1));
    return 12 * t.anos + t.meses;
}

bool HistorialCortoPrestaciones(const Acumulado12Meses& a, int mesesServicio)
{
    // Both conditions are needed: 8 months paid are enough for 8 months of service but short for
    // 24. The margin keeps floating-point noise in the months from making a complete history look
    // short.
    return a.meses < 12 - kCasiCero && a.meses < mesesServicio - kCasiCero;
}

double PropuestaAcumulado12Meses(double salario, const Acumulado12Meses& a, int mesesServicio)
{
    return propuesta(salario, a, sesentavos(std::min(12, mesesServicio)));
}

Acumulado12Meses LeerAcumulado12Meses(db::Connection& c, int anoActual, int mesActual,
                                      const QString& emp_codigo, double salario)
{
    // A blank employee yields zero total and months without a query, which a caller may read as a
    // short history.
    if (emp_codigo.trimmed().isEmpty()) return {};
    // Months counted as year * 12 + month: the exit month and the eleven before it.
    const int hasta = anoActual * 12 + mesActual;
    db::Query q(c);
    // Grouping by payroll type as well as month is needed because each type has its own frequency,
    // and sumarMeses must weigh its periods separately. Only lines of kind 'N', or with no kind,
    // count as paid periods, while the total takes every kind. The left join keeps the amounts of
    // lines whose payroll type has no row.
    q.sql("select n.nom_ano, n.nom_mes, n.tno_codigo, max(tn.tno_frecuencia) as frecuencia,")
        .sql("       coalesce(sum(n.nom_monto), 0) as total,")
        .sql("       count(distinct case when coalesce(n.nom_tipo, 'N') = 'N'")
        .sql("                           then n.nom_periodo end) as periodos")
        .sql("  from nominas n")
        .sql("  join tipos_transacciones t")
        .sql("    on t.cia_codigo = n.cia_codigo and t.ttr_codigo = n.ttr_codigo")
        .sql("  left join tipos_nominas tn")
        .sql("    on tn.cia_codigo = n.cia_codigo and tn.tno_codigo = n.tno_codigo")
        .sql(" where n.cia_codigo = :cia and n.emp_codigo = :emp and t.ttr_origen = 'I'")
        .sql("   and n.nom_ano * 12 + n.nom_mes between :desde and :hasta")
        .sql(" group by n.nom_ano, n.nom_mes, n.tno_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("emp", emp_codigo.trimmed())
        .bind("desde", hasta - 11)
        .bind("hasta", hasta)
        .open();
    return sumarMeses(q.rows(), salario);
}

double GetAcumuladoAnoActual(db::Connection& c, int anoActual, int mesActual,
                             const QString& emp_codigo, const QString& cia_codigo)
{
    // As with the twelve months, the salary can be omitted because only the total is returned.
    return LeerAcumuladoAnoActual(c, anoActual, mesActual, emp_codigo, cia_codigo).total;
}

Acumulado12Meses LeerAcumuladoAnoActual(db::Connection& c, int anoActual, int mesActual,
                                        const QString& emp_codigo, const QString& cia_codigo,
                                        double salario)
{
    if (emp_codigo.trimmed().isEmpty()) return {};
    db::Query q(c);
    // Differs from the twelve-month query in what it selects: lines whose transaction type is
    // mapped to role '1', within a single calendar year, and for the company passed in rather than
    // the working one. The result columns must keep the same names, since sumarMeses reads both.
    q.sql("select n.nom_ano, n.nom_mes, n.tno_codigo, max(tn.tno_frecuencia) as frecuencia,")
        .sql("       coalesce(sum(n.nom_monto), 0) as total,")
        .sql("       count(distinct case when coalesce(n.nom_tipo, 'N') = 'N'")
        .sql("                           then n.nom_periodo end) as periodos")
        .sql("  from nominas n")
        .sql("  join equivalencias_transacciones e")
        .sql("    on e.cia_codigo = n.cia_codigo and e.ttr_codigo = n.ttr_codigo")
        .sql("  left join tipos_nominas tn")
        .sql("    on tn.cia_codigo = n.cia_codigo and tn.tno_codigo = n.tno_codigo")
        .sql(" where n.cia_codigo = :cia and n.emp_codigo = :emp and e.etr_codigo = '1'")
        .sql("   and n.nom_ano = :ano and n.nom_mes <= :mes")
        .sql(" group by n.nom_ano, n.nom_mes, n.tno_codigo")
        .bind("cia", cia_codigo)
        .bind("emp", emp_codigo.trimmed())
        .bind("ano", anoActual)
        .bind("mes", mesActual)
        .open();
    return sumarMeses(q.rows(), salario);
}

double MesesServidosAno(const QDate& ingreso, const QDate& salida)
{
    if (!salida.isValid()) return 0;
    QDate desde(salida.year(), 1, 1);
    if (ingreso.isValid() && ingreso > desde) desde = ingreso;
    // An entry after the exit means no time served; without this return DifFechas would yield
    // negative years.
    if (desde > salida) return 0;
    const TiempoServicio t = DifFechas(desde, salida.addDays(1));
    // An employee since before the year who leaves on 14 March has 2 months and 14 days, about
    // 2.47. An exit on 31 December comes back as one whole year, hence the 12 * t.anos term.
    return std::min(12.0, 12 * t.anos + t.meses + t.dias / 30.0);
}

bool AnoCortoPrestaciones(const Acumulado12Meses& a, double mesesServidos)
{
    // Unlike the twelve-month test, this one compares against fractions of a month, so a missing
    // fortnight in the exit month is enough to make the year short.
    return a.meses < mesesServidos - kCasiCero;
}

double PropuestaAcumuladoAno(double salario, const Acumulado12Meses& a, double mesesServidos)
{
    return propuesta(salario, a, sesentavos(mesesServidos));
}

double ConstantePrestaciones(db::Connection& c)
{
    db::Query q(c);
    q.sql("select par_constante_prestacione from parametros_nom where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    // The 0 returned when there are no parameters makes CalculaPrestaciones refuse with
    // kFaltaConstantePrestaciones instead of dividing by it.
    return q.isEmpty() ? 0 : q.dbl("par_constante_prestacione");
}

QString RnlPrestaciones(db::Connection& c)
{
    db::Query q(c);
    q.sql("select par_rnl from parametros_nom where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    return q.isEmpty() ? QString() : q.str("par_rnl").trimmed();
}

db::Row LeerEmpleadoPrestaciones(db::Connection& c, const QString& emp_codigo)
{
    db::Query q(c);
    q.sql("select * from empleados where cia_codigo = :cia and emp_codigo = :emp")
        .bind("cia", gs_cia_codigo)
        .bind("emp", emp_codigo.trimmed())
        .open();
    return q.isEmpty() ? db::Row() : q.row();
}

qint64 LiquidarEmpleadoPrestaciones(db::Connection& c, const LiquidacionPrestaciones& l)
{
    const QString emp = l.emp_codigo.trimmed();
    if (emp.isEmpty()) throw Rechazo(QStringLiteral("Debe especificar un empleado."));
    // Rounded before the test, so a total of 0.004 is refused as zero, and the same rounded figure
    // goes to the request and both ledger lines.
    const double total = num::redondearMonto(l.total);
    if (!(total > 0)) throw Rechazo(kTotalPrestacionesCero);

    db::Transaction t(c);
    db::Query e(c);
    // This read serves to tell a missing employee from one that is not active, each with its own
    // message. It does not reserve the employee; the conditional update below does, by the number
    // of rows it changes.
    e.sql("select emp_estado from empleados where cia_codigo = :cia and emp_codigo = :emp")
        .bind("cia", gs_cia_codigo)
        .bind("emp", emp)
        .open();
    if (e.isEmpty()) throw Rechazo(kEmpleadoNoEnMaestro);
    if (e.str("emp_estado").trimmed() != "A") throw Rechazo(kEmpleadoNoLiquidable);
    // Claimed only while still active: two workstations never settle one employee twice.
    db::Query estado(c);
    estado.sql("update empleados set emp_estado = 'L'")
        .sql(" where cia_codigo = :cia and emp_codigo = :emp and emp_estado = 'A'")
        .bind("cia", gs_cia_codigo)
        .bind("emp", emp);
    if (estado.exec() != 1) throw Rechazo(kEmpleadoNoLiquidable);

    qint64 numero = 0;
    // Without both a bank and an account the settlement is just the change of state, and the
    // number returned stays 0.
    if (l.conSolicitud()) {
        const QString ban = l.ban_codigo.trimmed();
        const QString cta = l.cta_numero.trimmed();
        db::Query cuenta(c);
        cuenta.sql("select cat_codigo from bancos_cuentas")
            .sql(" where cia_codigo = :cia and ban_codigo = :ban and cta_numero = :cta")
            .bind("cia", gs_cia_codigo)
            .bind("ban", ban)
            .bind("cta", cta)
            .open();
        db::Query par(c);
        par.sql("select cat_prestaciones from parametros_con where cia_codigo = :cia")
            .bind("cia", gs_cia_codigo)
            .open();
        // A missing bank account leaves both accounts blank, as the check reads them.
        const QString catBanco = cuenta.isEmpty() ? QString() : cuenta.str("cat_codigo").trimmed();
        const QString catPrestaciones =
            cuenta.isEmpty() || par.isEmpty() ? QString() : par.str("cat_prestaciones").trimmed();
        // These refusals come after the employee was already marked 'L', so they count on the
        // uncommitted transaction to undo that change.
        if (catPrestaciones.isEmpty()) throw Rechazo(kFaltaCuentaPrestaciones);
        if (catBanco.isEmpty()) throw Rechazo(kFaltaCuentaContableBanco);

        // The request goes through the banks' own writer, which draws its number from "SCK",
        // refuses a number already taken and checks the accounts against the chart.
        SolicitudCheque s;
        s.ban_codigo = ban;
        s.cta_numero = cta;
        s.fecha = QDate::currentDate();
        s.beneficiario = l.beneficiario.trimmed().left(100);
        s.monto = total;
        s.concepto = kConceptoPrestaciones;
        s.mon_codigo = gs_mon_codigo.trimmed();
        // The request is in the working currency, so the rate is 1.
        s.mon_tasa = 1;
        // Debit and credit carry the same rounded total, which keeps the entry balanced.
        s.contables = {LineaContableBanco{.cat_codigo = catPrestaciones, .debito = total},
                       LineaContableBanco{.cat_codigo = catBanco, .credito = total}};
        // Runs on the same connection, inside the open transaction, so the request and the
        // employee's new state are kept or dropped together.
        numero = EscribirSolicitudCheque(c, s, gs_loc_codigo);
    }
    t.commit();
    return numero;
}

db::Row DatosCartaPrestaciones(db::Connection& c, const QString& emp_codigo)
{
    db::Query q(c);
    // Company and location are inner joins, while area, department, section and position are left
    // joins, so an employee lacking one of those still gets a letter, with that name blank.
    // Departments and sections are matched together with their parent codes, since the join does
    // not take their own code as enough. The filter on the working location means an employee that
    // LeerEmpleadoPrestaciones finds may give an empty row here.
    q.sql("select cia.cia_descripcion, cia.cia_rnc, emp.*, loc.loc_descripcion,")
        .sql("       loc.loc_direccion, loc.loc_telefono, loc.loc_responsable,")
        .sql("       loc.responsable_puesto, are.are_descripcion, dep.dep_descripcion,")
        .sql("       sec.sec_descripcion, pos.pos_descripcion")
        .sql("  from empleados emp")
        .sql("  join companias cia on cia.cia_codigo = emp.cia_codigo")
        .sql("  join localidades loc")
        .sql("    on loc.cia_codigo = emp.cia_codigo and loc.loc_codigo = emp.loc_codigo")
        .sql("  left join areas are")
        .sql("    on are.cia_codigo = emp.cia_codigo and are.are_codigo = emp.are_codigo")
        .sql("  left join departamentos dep")
        .sql("    on dep.cia_codigo = emp.cia_codigo and dep.are_codigo = emp.are_codigo")
        .sql("   and dep.dep_codigo = emp.dep_codigo")
        .sql("  left join secciones sec")
        .sql("    on sec.cia_codigo = emp.cia_codigo and sec.are_codigo = emp.are_codigo")
        .sql("   and sec.dep_codigo = emp.dep_codigo and sec.sec_codigo = emp.sec_codigo")
        .sql("  left join posiciones pos")
        .sql("    on pos.cia_codigo = emp.cia_codigo and pos.pos_codigo = emp.pos_codigo")
        .sql(" where emp.cia_codigo = :cia and emp.loc_codigo = :loc and emp.emp_codigo = :emp")
        .sql(" order by emp.emp_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("emp", emp_codigo.trimmed())
        .open();
    return q.isEmpty() ? db::Row() : q.row();
}

QString FechaLargaPrestaciones(const QDate& d)
{
    // The formatter is given a date with time, so midnight is added; the mask prints only the
    // date.
    return report::formatDateTime(QDateTime(d, QTime(0, 0)), "dd/mmmm/yyyy");
}

QStringList MemoCartaPrestaciones(const db::Row& datos, double total, const QDate& salida)
{
    const QString blanco = QStringLiteral(" ");
    QStringList m;
    m << "Distinguido Señor:" << blanco << blanco;
    // This sentence continues in the next entry, with the first names ending one line and the
    // surnames opening the other. Changing either text means checking that they still read as one.
    m << "       Por medio de la presente certifico y detallo en hoja anexa que el(a) Sr(a). " +
             recortado(datos, "emp_nombres");
    m << recortado(datos, "emp_apellidos") +
             ", portador(a) de la Cédula de Identidad y Electoral número " +
             recortado(datos, "emp_cedula") +
             " ha recibido, según el nuevo Código de Trabajo, el importe correspondiente a sus "
             "prestaciones laborales " +
             " la suma de RD$" + num::formatear(total, "###,##0.00").trimmed() +
             " por haber dejado de pertenecer" + " al personal del " +
             recortado(datos, "cia_descripcion") + ".";
    m << blanco << blanco << blanco;
    // A row without the column gives an invalid date instead of a failed read, in line with how
    // recortado treats missing texts.
    const QDate ingreso = datos.has("emp_fecha_ingreso") ? datos.date("emp_fecha_ingreso") : QDate();
    m << "       El(a) Sr(a). " + recortado(datos, "emp_apellidos") + ", ocupaba la posición de " +
             recortado(datos, "pos_descripcion") + ", por el período trabajado desde el " +
             FechaLargaPrestaciones(ingreso).trimmed() + " hasta el " +
             FechaLargaPrestaciones(salida) + ".";
    return m;
}
