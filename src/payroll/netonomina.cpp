/*
 * Works out what a payroll line is worth to its employee, in C++ and as SQL text, and books the
 * employer's shares of those lines. The shares are gathered in whole cents by sumar; cuentas then
 * reads and checks the accounts for the totals held, and lineas pairs totals and accounts into
 * debit and credit lines. Call cuentas after the last sumar, because a share still at zero is not
 * checked for its accounts.
 */
#include "payroll/netonomina.h"

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/cuadrecontable.h"
#include "platform/db/query.h"

double NetoLineaNomina(const QString& ttr_origen, double nom_monto)
{
    const double monto = cuadre::Parte(nom_monto);
    // Only "I" adds. An empty or unknown origin subtracts like a deduction: 100.00 with a blank
    // origin gives -100.00.
    return ttr_origen.trimmed() == QLatin1String("I") ? monto : -monto;
}

QString ExpresionNetoNomina(const QString& lineas, const QString& tipos)
{
    // Rounded inside the sum, line by line, and a null amount counts as zero: two lines of 10.004
    // give 20.00, where rounding the total would give 20.01.
    const QString monto = "round(cast(coalesce(" + lineas + ".nom_monto, 0) as numeric), 2)";
    return "sum(case when " + tipos + ".ttr_origen = 'I' then " + monto + " else -" + monto +
           " end)";
}

QString CondicionPagoChequeNomina(bool porCheque, const QString& empleados)
{
    return "coalesce(" + empleados + ".emp_pago_cheque, 'N') " + (porCheque ? "= 'S'" : "<> 'S'");
}

QString CuentaSueldoNomina(const QString& cat_sueldo, const QString& ttr_cat_codigo,
                           const QString& emp_codigo)
{
    if (!cat_sueldo.trimmed().isEmpty()) return cat_sueldo.trimmed();
    if (!ttr_cat_codigo.trimmed().isEmpty()) return ttr_cat_codigo.trimmed();
    throw Rechazo(kSinCuentaSueldoNomina.arg(emp_codigo.trimmed()));
}

void AportesNomina::sumar(const db::Row& linea)
{
    // Converted to whole cents before adding, so a long payroll adds up without floating-point
    // drift.
    for (int k = 0; k < kTipos; ++k)
        centavos[k] += cuadre::Centavos(linea.dbl(kColumnasAportesNomina[k]));
}

CuentasAportesNomina AportesNomina::cuentas(db::Connection& c) const
{
    db::Query par(c);
    par.sql("select cat_gasto_afp, cat_gasto_sfs, cat_gasto_infotep, cat_gasto_riesgo_laboral,")
        .sql("       cat_pasivo_afp, cat_pasivo_sfs, cat_pasivo_infotep, cat_pasivo_riesgo_laboral")
        .sql("  from parametros_con where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    // Without a parameters row each account reads as blank, so the refusal below still names the
    // account to define.
    const auto parametro = [&](const char* col) {
        return par.isEmpty() ? QString() : par.str(col).trimmed();
    };
    const char* gastos[kTipos] = {"cat_gasto_afp", "cat_gasto_sfs", "cat_gasto_infotep",
                                  "cat_gasto_riesgo_laboral"};
    const char* pasivos[kTipos] = {"cat_pasivo_afp", "cat_pasivo_sfs", "cat_pasivo_infotep",
                                   "cat_pasivo_riesgo_laboral"};
    // Named as the parameters' screen captions them, rather than by an account missing from the
    // chart when the lines are written.
    const char* titulos[kTipos] = {"AFP", "SFS", "Infotep", "Riesgo Laboral"};
    CuentasAportesNomina k;
    for (int i = 0; i < kTipos; ++i) {
        k.gasto[i] = parametro(gastos[i]);
        k.pasivo[i] = parametro(pasivos[i]);
        // A share without an amount may lack its accounts, since lineas writes nothing for it.
        if (centavos[i] == 0) continue;
        if (k.gasto[i].isEmpty())
            throw Rechazo(kFaltaCuentaAporteNomina.arg(QStringLiteral("Gasto ") + titulos[i]));
        if (k.pasivo[i].isEmpty())
            throw Rechazo(kFaltaCuentaAporteNomina.arg(QStringLiteral("Pasivo ") + titulos[i]));
    }
    return k;
}

QList<LineaAporteNomina> AportesNomina::lineas(const CuentasAportesNomina& k) const
{
    QList<LineaAporteNomina> gasto, pasivo;
    for (int i = 0; i < kTipos; ++i) {
        const qint64 m = centavos[i];
        if (m == 0) continue;
        // With 1500 cents the expense is debited 1500 and the liability credited 1500; with -1500
        // the sides swap, so neither column ever holds a negative figure and each pair balances.
        gasto << LineaAporteNomina{k.gasto[i], m > 0 ? m : 0, m < 0 ? -m : 0, i, false};
        pasivo << LineaAporteNomina{k.pasivo[i], m < 0 ? -m : 0, m > 0 ? m : 0, i, true};
    }
    return gasto + pasivo;
}
