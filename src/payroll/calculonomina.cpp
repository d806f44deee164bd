#include "payroll/calculonomina.h"

#include <algorithm>
#include <cmath>

#include "core/cuadrecontable.h"

double ImpuestoEscalas(QList<EscalaIsr> escalas, double ingresoAnual)
{
    std::stable_sort(escalas.begin(), escalas.end(),
                     [](const EscalaIsr& a, const EscalaIsr& b) { return a.desde < b.desde; });
    if (escalas.isEmpty() || escalas.first().desde >= ingresoAnual) return 0;
    double impuesto = 0;
    for (const EscalaIsr& e : escalas) {
        if (e.hasta != 0 && e.hasta <= ingresoAnual) {
            impuesto += e.porciento / 100.0 * (e.hasta - e.desde);
            continue;
        }
        impuesto += e.porciento / 100.0 * (ingresoAnual - e.desde);
        break;
    }
    return impuesto;
}

int PeriodosPorMes(const QString& tno_frecuencia)
{
    const QString f = tno_frecuencia.trimmed().toUpper();
    if (f == "D") return 30;
    if (f == "S") return 4;
    if (f == "Q") return 2;
    return 1;
}

namespace {

// The working values of one employee's calculation: the line in hand, the flags that decide
// how it is divided and written, and the lines written so far.
class Calculo {
  public:
    explicit Calculo(const EntradaCalculoNomina& e)
        : e_(e), p_(e.parametros), ppm_(PeriodosPorMes(e.frecuencia))
    {
    }

    ResultadoCalculoNomina ejecutar();

  private:
    bool periodoPar() const { return e_.periodo % 2 == 0; }
    double sumaHoras() const { return hNormales_ + hExtras_ + hExtraordinarias_ + hFeriadas_; }
    // A cap left blank (0) caps nothing: the whole base.
    static double tope(double monto, double tope) { return tope > 0 && monto > tope ? tope : monto; }

    // Whether the amount in hand may be written this period for the type; "T" may divide it
    // (not when the amount is the period's already).
    bool validaPeriodo(const QString& ttr, bool dividirMonto = true);
    // Whether validaPeriodo divides the type's monthly amounts this period.
    bool divide(const QString& ttr) const;
    // The period's share of a monthly amount, to the cent. A month split into fortnights takes
    // the half to the cent in its first and what is left in its last, so the two add up to the
    // month; other frequencies take their share to the cent.
    double cuotaPeriodo(double mensual) const;
    // What a rate applies to this period: the period's base pay (the salary line as stored), or
    // the period's share of the cap when the base pay passes it (a cap left blank caps nothing).
    double basePeriodo(double base, double limite, bool dividida) const;
    // A withholding of the salary paid: its rate of the period's base, written as it stands.
    void retener(const QString& ttr, double porciento, double base, double limite);
    // Writes the line in hand (adds to an existing one with the loan or accumulate flag).
    void insertaTransaccion();
    // The type of a role; records the role when it has none.
    QString rol(const QString& ttr, const char* etr);
    void aportesPatronales(double base);
    // The employer's shares of the salary line: each its rate of the line as stored (the
    // occupational risk of the period's share of its cap).
    void aportesSalario(double base, bool dividida);

    const EntradaCalculoNomina& e_;
    const ParametrosCalculoNomina& p_;
    const int ppm_;

    QString ttr_;
    double monto_ = 0;
    double hNormales_ = 0, hExtras_ = 0, hExtraordinarias_ = 0, hFeriadas_ = 0;
    double pagoNormales_ = 0, pagoExtras_ = 0;
    double riesgo_ = 0, infotep_ = 0, afp_ = 0, sfs_ = 0, segMedico_ = 0;
    double pendiente_ = 0;
    bool dividir_ = true, prestamo_ = false, acumular_ = false;
    const CuotaPrestamo* cuota_ = nullptr;

    QList<LineaNomina> lineas_;
    QSet<QString> rolesSinTipo_;
};

QString Calculo::rol(const QString& ttr, const char* etr)
{
    if (ttr.trimmed().isEmpty()) rolesSinTipo_.insert(QString::fromLatin1(etr));
    return ttr.trimmed();
}

bool Calculo::divide(const QString& ttr) const
{
    return e_.activaciones.value(ttr).trimmed().toUpper() == "T" && sumaHoras() == 0 && dividir_;
}

double Calculo::cuotaPeriodo(double mensual) const
{
    const double parte = cuadre::Parte(mensual / ppm_);
    if (ppm_ == 2 && e_.ultimoPeriodoMes) return cuadre::Resto(mensual, {parte});
    return parte;
}

double Calculo::basePeriodo(double base, double limite, bool dividida) const
{
    const double topada = tope(base, limite);
    return dividida ? cuotaPeriodo(topada) : cuadre::Parte(topada);
}

bool Calculo::validaPeriodo(const QString& ttr, bool dividirMonto)
{
    const QString codigo = e_.activaciones.value(ttr).trimmed().toUpper();
    bool permitido = true;
    if (codigo == "P") {
        permitido = periodoPar();
    } else if (codigo == "I") {
        permitido = !periodoPar();
    } else if (dividirMonto && divide(ttr)) {
        monto_ = cuotaPeriodo(monto_);
        riesgo_ = cuotaPeriodo(riesgo_);
        infotep_ = cuotaPeriodo(infotep_);
        afp_ = cuotaPeriodo(afp_);
        sfs_ = cuotaPeriodo(sfs_);
        segMedico_ = cuotaPeriodo(segMedico_);
    }
    return permitido && monto_ > 0;
}

void Calculo::retener(const QString& ttr, double porciento, double base, double limite)
{
    ttr_ = ttr;
    monto_ = porciento / 100.0 * basePeriodo(base, limite, divide(ttr));
    if (validaPeriodo(ttr_, false)) insertaTransaccion();
}

void Calculo::insertaTransaccion()
{
    if (!ttr_.isEmpty() && e_.activaciones.contains(ttr_)) {
        auto it = std::find_if(lineas_.begin(), lineas_.end(),
                               [this](const LineaNomina& l) { return l.ttr_codigo == ttr_; });
        if (it == lineas_.end()) {
            lineas_.append(LineaNomina{.ttr_codigo = ttr_});
            it = lineas_.end() - 1;
        }
        // Every amount of the line in cents: the employee's net is the sum of his lines as
        // stored, and every payment of it (cheque, transfer, debit, pay slip) balances.
        LineaNomina& l = *it;
        l.monto = cuadre::Parte((prestamo_ || acumular_) ? l.monto + monto_ : monto_);
        l.htrNormales = hNormales_;
        l.htrExtras = hExtras_;
        l.htrExtraordinarias = hExtraordinarias_;
        l.htrFeriadas = hFeriadas_;
        l.montoHorasNormales = cuadre::Parte(pagoNormales_);
        l.montoHorasExtras = cuadre::Parte(pagoExtras_);
        l.ciaAccidenteTrabajo = cuadre::Parte(riesgo_);
        l.ciaInfotep = cuadre::Parte(infotep_);
        l.ciaAfp = cuadre::Parte(afp_);
        l.ciaSfs = cuadre::Parte(sfs_);
        l.ciaSeguroMedico = cuadre::Parte(segMedico_);
        l.montoPendiente = cuadre::Parte(pendiente_);
        l.balance = pendiente_ > 0 ? cuadre::Parte(pendiente_ - monto_) : 0;
        if (prestamo_ && cuota_) {
            l.pre_numero = cuota_->pre_numero;
            l.pre_numero_cuota = cuota_->pre_numero_cuota;
        }
    }
    pendiente_ = 0;
    riesgo_ = infotep_ = afp_ = sfs_ = 0;
    acumular_ = false;
}

void Calculo::aportesSalario(double base, bool dividida)
{
    const double linea = basePeriodo(base, 0, dividida);
    riesgo_ = p_.accidenteTrabajo / 100.0 * basePeriodo(base, p_.riesgoTope, dividida);
    infotep_ = p_.infotep / 100.0 * linea;
    if (e_.indAfp) afp_ = p_.afpEmpleador / 100.0 * linea;
    if (e_.indSfs) sfs_ = p_.sfsEmpleador / 100.0 * linea;
}

void Calculo::aportesPatronales(double base)
{
    riesgo_ = p_.accidenteTrabajo / 100.0 * tope(base, p_.riesgoTope);
    infotep_ = p_.infotep / 100.0 * base;
    if (e_.indAfp) afp_ = p_.afpEmpleador / 100.0 * base;
    if (e_.indSfs) sfs_ = p_.sfsEmpleador / 100.0 * base;
}

ResultadoCalculoNomina Calculo::ejecutar()
{
    const double diario = p_.constanteSalario != 0 ? e_.sueldo / p_.constanteSalario : 0;
    const double porHora = diario / 8.0;
    const bool entroEnPeriodo = e_.ingreso.isValid() && e_.ingreso > e_.inicio;
    const double diasDesdeIngreso =
        entroEnPeriodo ? static_cast<double>(e_.ingreso.daysTo(e_.fin) + 1) : 0;
    double base = e_.sueldo;

    if (!e_.pagoHoras && !e_.horasExtras) {
        // Paid by salary: the monthly salary, divided later by the activation, unless the
        // period is paid by its days.
        if (ppm_ == 4) base = e_.sueldo * 12.0 / 52.0 * 4.0;
        if (entroEnPeriodo) {
            base = diasDesdeIngreso * diario;
            dividir_ = false;
        } else if (e_.inicioVacaciones.isValid() && e_.finVacaciones.isValid() &&
                   e_.inicio < e_.inicioVacaciones && e_.finVacaciones < e_.fin) {
            const qint64 dias =
                e_.inicio.daysTo(e_.inicioVacaciones) + e_.finVacaciones.daysTo(e_.fin);
            base = static_cast<double>(dias) * diario;
            dividir_ = false;
        }
    } else {
        // Paid by the hour or earning overtime.
        dividir_ = false;
        if (!e_.horasExtras) {
            base = 0;
        } else {
            dividir_ = true;
            monto_ = e_.sueldo;
            validaPeriodo(rol(e_.roles.salario, "1"));
            base = monto_;
            dividir_ = false;
        }
        if (entroEnPeriodo) base = diasDesdeIngreso * diario;
        if (e_.horas) {
            const HorasPeriodo& h = *e_.horas;
            const double tasaExtras = porHora * (1 + h.recargoExtras / 100.0);
            const double tasaExtraordinarias = porHora * (1 + h.recargoExtraordinarias / 100.0);
            const double tasaFeriadas = porHora * (1 + h.recargoFeriadas / 100.0);
            hNormales_ = h.normales;
            hExtras_ = h.extras;
            hExtraordinarias_ = h.extraordinarias;
            hFeriadas_ = h.feriadas;
            pagoNormales_ = hNormales_ * porHora;
            const double pe = hExtras_ * tasaExtras;
            const double po = hExtraordinarias_ * tasaExtraordinarias;
            const double pf = hFeriadas_ * tasaFeriadas;
            pagoExtras_ = pe + po + pf;
            if (pe > 0 || po > 0 || pf > 0) {
                ttr_ = rol(e_.roles.horasExtras, "10");
                monto_ = pagoExtras_;
                insertaTransaccion();
            }
            base += pagoNormales_;
        }
    }

    // The salary line; a salary not paid this period takes the fixed deductions with it. The
    // employer's shares are worked from the line as it is stored.
    ttr_ = rol(e_.roles.salario, "1");
    monto_ = base;
    const bool salarioDividido = divide(ttr_);
    const bool pagaSalario = validaPeriodo(ttr_);
    if (pagaSalario) {
        aportesSalario(base, salarioDividido);
        insertaTransaccion();
        hNormales_ = hExtras_ = hExtraordinarias_ = hFeriadas_ = 0;

        const auto escribir = [this](const QString& ttr, double monto) {
            ttr_ = ttr;
            monto_ = monto;
            if (validaPeriodo(ttr_)) insertaTransaccion();
        };
        const double afpBase = e_.pagoHoras ? pagoNormales_ : base;
        if (e_.indImpuesto && base > 0) {
            const double retenido = (e_.indAfp ? p_.afpEmpleado / 100.0 * tope(base, p_.afpTope)
                                               : 0) +
                                    (e_.indSfs ? p_.sfsEmpleado / 100.0 * tope(base, p_.sfsTope)
                                               : 0);
            escribir(rol(e_.roles.isr, "2"),
                     ImpuestoEscalas(e_.escalas, (base - retenido) * 12.0) / 12.0);
        }
        // Withheld from the salary paid: the rate of the period's base pay as stored.
        if (e_.indAfp && base > 0)
            retener(rol(e_.roles.afp, "4"), p_.afpEmpleado, afpBase, p_.afpTope);
        if (e_.indSfs && base > 0)
            retener(rol(e_.roles.sfs, "9"), p_.sfsEmpleado, afpBase, p_.sfsTope);
        if (e_.indPension && base > 0) retener(rol(e_.roles.pension, "8"), p_.pension, base, 0);
        if (e_.indSegSocial && base > 0) {
            double ss = e_.cuotaSegSocial * e_.semanasMes;
            if (e_.pagoHoras) ss /= ppm_;
            escribir(rol(e_.roles.segSocial, "5"), ss);
        }
        if (e_.indSegMedico && base > 0) {
            segMedico_ = p_.segmedEmpleador / 100.0 * e_.primaSeguro;
            // Without a premium there is nothing to deduct.
            const double monto =
                e_.primaSeguro > 0
                    ? e_.dependientes * (e_.primaSeguro * p_.segmedDependientes / 100.0) +
                          e_.primaSeguro * p_.segmedEmpleado / 100.0
                    : 0;
            dividir_ = true;
            escribir(rol(e_.roles.segMedico, "6"), monto);
            segMedico_ = 0;
        }
    }

    // Recurring transactions, with the AFP and SFS of the recurring salary.
    dividir_ = true;
    double salarioRecurrente = 0;
    const QString ttrSalario = e_.roles.salario.trimmed();
    const QString ttrIsr = e_.roles.isr.trimmed();
    const bool mensual = e_.frecuencia.trimmed().toUpper() == "M";
    for (const TransaccionRecurrente& t : e_.recurrentes) {
        ttr_ = t.ttr_codigo.trimmed();
        pendiente_ = 0;
        // The add-on of a row's AFP and SFS is its own: a row whose AFP was not written must not
        // make the next row add to its line instead of writing it.
        acumular_ = false;
        if (t.montoCuota > 0) {
            monto_ = t.montoCuota;
            pendiente_ = t.balance;
        } else {
            monto_ = pendiente_ = t.montoOriginal;
        }
        if (!ttrSalario.isEmpty() && ttr_ == ttrSalario) salarioRecurrente = monto_;
        const QString f = t.frecuencia.trimmed().toUpper();
        const bool otroPeriodo = f == "E" && t.periodo != e_.periodo;
        if (f == "P" || f == "I" || f == "E") {
            monto_ = std::min(monto_, pendiente_);
            if ((f == "P" && !periodoPar()) || (f == "I" && periodoPar()) || otroPeriodo)
                monto_ = 0;
            if (monto_ > 0) insertaTransaccion();
        } else if (f == "T") {
            if (monto_ > 0 && validaPeriodo(ttr_)) {
                monto_ = std::min(monto_, pendiente_);
                insertaTransaccion();
            }
        }
        if (otroPeriodo || (!ttrIsr.isEmpty() && ttr_ == ttrIsr)) continue;
        if (f != "T" && !mensual) monto_ += t.montoPeriodoAnterior;
        // What the employer's shares are worked on: the row's pay. A deduction (a loan's
        // instalment, dues) is the employee's money going out, not pay.
        double baseRecurrente = t.deduccion ? 0 : monto_;
        monto_ = 0;
        if (ttr_ != ttrSalario) baseRecurrente += salarioRecurrente;
        if (e_.indImpuesto && baseRecurrente > 0) {
            aportesPatronales(baseRecurrente);
            acumular_ = true;
        }
        if (e_.indAfp && baseRecurrente > 0) {
            acumular_ = true;
            ttr_ = rol(e_.roles.afp, "4");
            monto_ = p_.afpEmpleado / 100.0 * salarioRecurrente;
            if (monto_ > 0) insertaTransaccion();
        }
        if (e_.indSfs && baseRecurrente > 0) {
            acumular_ = true;
            ttr_ = rol(e_.roles.sfs, "9");
            monto_ = p_.sfsEmpleado / 100.0 * salarioRecurrente;
            if (monto_ > 0) insertaTransaccion();
        }
    }

    // The month's income tax, which replaces the period's ISR line. A period before the last of
    // its month withholds its share of the tax on the income it implies for the month (its own
    // times the periods of the month), so the month's first periods are not taxed as a small
    // month; the last period withholds what is left of the tax on the month's actual income,
    // never below 0, so the month withholds the month's tax.
    const IngresosIsrMes ingresos = e_.ingresosMes ? e_.ingresosMes(lineas_) : IngresosIsrMes{};
    if (ingresos.mes > 0) {
        // The role is only asked of an employee who pays the tax.
        ttr_ = e_.indImpuesto ? rol(e_.roles.isr, "2") : e_.roles.isr.trimmed();
        const bool ultimo = ppm_ <= 1 || e_.ultimoPeriodoMes;
        const double gravable = ultimo ? ingresos.mes : ingresos.periodo * ppm_;
        monto_ = 0;
        // The employer's shares are the salary line's: the tax line carries none, or they
        // would count twice.
        if (e_.indImpuesto) {
            const double neto = gravable - (e_.indAfp ? p_.afpEmpleado / 100.0 * gravable : 0) -
                                (e_.indSfs ? p_.sfsEmpleado / 100.0 * gravable : 0);
            monto_ = ImpuestoEscalas(e_.escalas, neto * 12.0) / 12.0;
            if (ultimo) monto_ = std::max(0.0, monto_ - ingresos.retenido);
        }
        acumular_ = false;
        const double resto = monto_;
        const bool escribir = validaPeriodo(ttr_);
        // What is left of the month's tax is this period's whole amount: not divided again.
        if (ultimo) monto_ = resto;
        if (escribir) {
            insertaTransaccion();
        } else {
            // Nothing to withhold replaces the period's line as well.
            const QString isr = ttr_;
            lineas_.removeIf([&isr](const LineaNomina& l) { return l.ttr_codigo == isr; });
            pendiente_ = 0;
            riesgo_ = infotep_ = afp_ = sfs_ = 0;
        }
    }

    // Loan instalments due: several of one type add up on one line.
    prestamo_ = true;
    for (const CuotaPrestamo& c : e_.prestamos) {
        cuota_ = &c;
        ttr_ = c.ttr_codigo.trimmed();
        monto_ = c.monto;
        insertaTransaccion();
    }
    prestamo_ = false;
    cuota_ = nullptr;

    return {lineas_, rolesSinTipo_};
}

}  // namespace

QString MotivoSinPagoNomina(const EntradaCalculoNomina& e, bool horasLeidas)
{
    if (e.pagoHoras) {
        if (!horasLeidas)
            return QStringLiteral("cobra por horas y su tipo de nómina no tiene sus parámetros de "
                                  "horas (pestaña Parametros Horas de Tipos de Nóminas)");
        if (!e.horas)
            return QStringLiteral("cobra por horas y no tiene horas trabajadas en el periodo "
                                  "(\"Importar Horas y Préstamos\")");
        const HorasPeriodo& h = *e.horas;
        if (!(h.normales > 0) && !(h.extras > 0) && !(h.extraordinarias > 0) && !(h.feriadas > 0))
            return QStringLiteral("cobra por horas y sus horas del periodo son 0");
    }
    if (!e.pagoHoras && !(e.sueldo > 0)) return QStringLiteral("no tiene sueldo");
    const QString frecuencia = e.activaciones.value(e.roles.salario).trimmed().toUpper();
    const bool par = e.periodo % 2 == 0;
    if ((frecuencia == "P" && !par) || (frecuencia == "I" && par))
        return "el tipo de transacción del sueldo se paga solo en los periodos " +
               QString(frecuencia == "P" ? "pares" : "impares");
    return QStringLiteral("no tiene ingresos en este periodo");
}

ResultadoCalculoNomina CalcularNominaEmpleado(const EntradaCalculoNomina& e)
{
    return Calculo(e).ejecutar();
}

bool AnoCompletoRegalia(const QDate& ingreso, int ano)
{
    return ingreso.isValid() && ingreso.daysTo(QDate(ano, 12, 31)) >= 365;
}

QList<QPair<QString, double>> CalcularRegaliaEmpleado(const EntradaRegalia& e)
{
    QList<QPair<QString, double>> lineas;
    const auto escribir = [&lineas](const QString& ttr, double exacto) {
        const double monto = cuadre::Parte(exacto);
        if (ttr.trimmed().isEmpty() || !(monto > 0)) return;
        for (auto& l : lineas)
            if (l.first == ttr.trimmed()) {
                l.second = monto;
                return;
            }
        lineas.append({ttr.trimmed(), monto});
    };
    const double acumulado =
        e.proyeccion > 0 ? (e.proyeccion * e.sueldo + e.acumulado) / 12.0 : e.acumulado / 12.0;
    const QString ultimo = e.ultimoSueldo.trimmed().toUpper();
    const QString menor = e.menorAno.trimmed().toUpper();
    if (AnoCompletoRegalia(e.ingreso, e.ano)) {
        escribir(e.ttrSalario, ultimo == "U" ? e.sueldo : acumulado);
    } else if (menor == "U") {
        escribir(e.ttrSalario, e.sueldo);
    } else if (menor == "A") {
        escribir(e.ttrSalario, acumulado);
    } else if (menor == "P" && e.ingreso.isValid()) {
        double meses = 12 - e.ingreso.month();
        if (e.ingreso.day() >= 15) meses -= 0.5;
        escribir(e.ttrSalario, e.sueldo / 12.0 * meses);
    }
    for (const TransaccionRecurrente& t : e.recurrentes) {
        double monto = t.montoCuota > 0 ? t.montoCuota : t.montoOriginal;
        const QString f = t.frecuencia.trimmed().toUpper();
        if ((f == "P" && e.periodo % 2 != 0) || (f == "I" && e.periodo % 2 == 0) ||
            (f == "E" && t.periodo != e.periodo))
            monto = 0;
        escribir(t.ttr_codigo, monto);
    }
    return lineas;
}
