#include "payroll/prestaciones.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "banks/solicitudcheques.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/report/format.h"
#include "platform/ui/numeros.h"

namespace {

// The law's cut-off: service before it counts 15 days a year.
const QDate kCorteCesantia(1992, 6, 17);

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
    int dias = 0;
    if (anos >= 5) dias += 23 * anos;
    else if (anos >= 1) dias += 21 * anos;
    if (meses >= 6) dias += 13;
    else if (meses >= 3) dias += 6;
    return dias;
}

QString recortado(const db::Row& r, const QString& columna)
{
    return r.has(columna) ? r.str(columna).trimmed() : QString();
}

}  // namespace

TiempoServicio DifFechas(const QDate& fechaInicio, const QDate& fechaFin)
{
    TiempoServicio t;
    if (!fechaInicio.isValid() || !fechaFin.isValid()) return t;
    const int y1 = fechaInicio.year(), m1 = fechaInicio.month(), d1 = fechaInicio.day();
    const int y2 = fechaFin.year(), m2 = fechaFin.month(), d2 = fechaFin.day();
    t.anos = y2 - y1;
    if (m2 < m1 || (m2 == m1 && d2 < d1)) --t.anos;
    if (d2 >= d1) t.meses = m2 >= m1 ? m2 - m1 : 12 - (m1 - m2);
    else t.meses = m2 > m1 ? m2 - m1 - 1 : 11 - (m1 - m2);

    int anoAncla = y2;
    int mesAncla = m2;
    if (d2 < d1) {
        if (--mesAncla == 0) {
            mesAncla = 12;
            --anoAncla;
        }
    }
    int diaAncla = d1;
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
    const QDate fin = salida.addDays(1);
    if (ingreso >= kCorteCesantia) {
        const TiempoServicio t = DifFechas(ingreso, fin);
        return diasPorAnosYMeses(t.anos, t.meses);
    }
    const TiempoServicio antes = DifFechas(ingreso, kCorteCesantia);
    const TiempoServicio despues = DifFechas(kCorteCesantia, fin);
    int anos = despues.anos;
    int meses = antes.meses + despues.meses;
    if (antes.dias + despues.dias >= 30) ++meses;
    if (meses >= 12) {
        ++anos;
        meses -= 12;
    }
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
    if (t.anos < 0 || (t.anos == 0 && t.meses == 0)) throw Rechazo(kTiempoServicioMinimo);
    if (!(e.divisor > 0)) throw Rechazo(kFaltaConstantePrestaciones);
    r.cadena = TextoTiempoServicio(t);

    if (e.salarioComoPromedio) r.salarioPromedio = e.salario;
    else r.salarioPromedio = t.anos >= 1 ? e.acum12Meses / 12 : e.acum12Meses / t.meses;
    r.salarioDiarioPromedio = r.salarioPromedio / e.divisor;
    r.salarioDiarioActual = e.salario / e.divisor;

    r.diasPreaviso = diasPreavisoMeses(12 * t.anos + t.meses);
    r.diasCesantia = DiasCesantiaPrestaciones(e.ingreso, e.salida);
    r.diasVacaciones = t.meses >= 5 ? t.meses + 1 : 0;

    const double diario = DiarioMostrado(r.salarioDiarioPromedio);
    r.montoPreaviso = num::redondearMonto(r.diasPreaviso * diario);
    r.montoCesantia = num::redondearMonto(r.diasCesantia * diario);
    r.montoVacaciones = num::redondearMonto(r.diasVacaciones * diario);
    r.montoRegalia = e.acumAnoActual / 12;
    r.montoBonificacion = r.montoRegalia * (t.anos >= 1 ? 2.52 : 1.89);
    return r;
}

double GetAcumulado12Meses(db::Connection& c, int anoActual, int mesActual,
                           const QString& emp_codigo)
{
    return LeerAcumulado12Meses(c, anoActual, mesActual, emp_codigo).total;
}

int MesesServicio(const QDate& ingreso, const QDate& salida)
{
    const TiempoServicio t = DifFechas(ingreso, salida.addDays(1));
    return 12 * t.anos + t.meses;
}

bool HistorialCortoPrestaciones(const Acumulado12Meses& a, int mesesServicio)
{
    return a.meses < 12 && a.meses < mesesServicio;
}

double PropuestaAcumulado12Meses(double salario, const Acumulado12Meses& a, int mesesServicio)
{
    const int faltan = std::min(12, mesesServicio) - a.meses;
    if (faltan <= 0) return num::redondearMonto(a.total);
    return num::redondearMonto(salario * faltan + a.total);
}

Acumulado12Meses LeerAcumulado12Meses(db::Connection& c, int anoActual, int mesActual,
                                      const QString& emp_codigo)
{
    if (emp_codigo.trimmed().isEmpty()) return {};
    // Months counted as year * 12 + month: the exit month and the eleven before it.
    const int hasta = anoActual * 12 + mesActual;
    db::Query q(c);
    q.sql("select coalesce(sum(n.nom_monto), 0) as total,")
        .sql("       count(distinct n.nom_ano * 12 + n.nom_mes) as meses")
        .sql("  from nominas n")
        .sql("  join tipos_transacciones t")
        .sql("    on t.cia_codigo = n.cia_codigo and t.ttr_codigo = n.ttr_codigo")
        .sql(" where n.cia_codigo = :cia and n.emp_codigo = :emp and t.ttr_origen = 'I'")
        .sql("   and n.nom_ano * 12 + n.nom_mes between :desde and :hasta")
        .bind("cia", gs_cia_codigo)
        .bind("emp", emp_codigo.trimmed())
        .bind("desde", hasta - 11)
        .bind("hasta", hasta)
        .open();
    return {q.dbl("total"), static_cast<int>(q.integer("meses"))};
}

double GetAcumuladoAnoActual(db::Connection& c, int anoActual, int mesActual,
                             const QString& emp_codigo, const QString& cia_codigo)
{
    if (emp_codigo.trimmed().isEmpty()) return 0;
    db::Query q(c);
    q.sql("select coalesce(sum(n.nom_monto), 0) as total")
        .sql("  from nominas n")
        .sql("  join equivalencias_transacciones e")
        .sql("    on e.cia_codigo = n.cia_codigo and e.ttr_codigo = n.ttr_codigo")
        .sql(" where n.cia_codigo = :cia and n.emp_codigo = :emp and e.etr_codigo = '1'")
        .sql("   and n.nom_ano = :ano and n.nom_mes <= :mes")
        .bind("cia", cia_codigo)
        .bind("emp", emp_codigo.trimmed())
        .bind("ano", anoActual)
        .bind("mes", mesActual)
        .open();
    return q.dbl("total");
}

double ConstantePrestaciones(db::Connection& c)
{
    db::Query q(c);
    q.sql("select par_constante_prestacione from parametros_nom where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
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
    const double total = num::redondearMonto(l.total);
    if (!(total > 0)) throw Rechazo(kTotalPrestacionesCero);

    db::Transaction t(c);
    db::Query e(c);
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
        s.mon_tasa = 1;
        s.contables = {LineaContableBanco{.cat_codigo = catPrestaciones, .debito = total},
                       LineaContableBanco{.cat_codigo = catBanco, .credito = total}};
        numero = EscribirSolicitudCheque(c, s, gs_loc_codigo);
    }
    t.commit();
    return numero;
}

db::Row DatosCartaPrestaciones(db::Connection& c, const QString& emp_codigo)
{
    db::Query q(c);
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
    return report::formatDateTime(QDateTime(d, QTime(0, 0)), "dd/mmmm/yyyy");
}

QStringList MemoCartaPrestaciones(const db::Row& datos, double total, const QDate& salida)
{
    const QString blanco = QStringLiteral(" ");
    QStringList m;
    m << "Distinguido Señor:" << blanco << blanco;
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
    const QDate ingreso = datos.has("emp_fecha_ingreso") ? datos.date("emp_fecha_ingreso") : QDate();
    m << "       El(a) Sr(a). " + recortado(datos, "emp_apellidos") + ", ocupaba la posición de " +
             recortado(datos, "pos_descripcion") + ", por el período trabajado desde el " +
             FechaLargaPrestaciones(ingreso).trimmed() + " hasta el " +
             FechaLargaPrestaciones(salida) + ".";
    return m;
}
