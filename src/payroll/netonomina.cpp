#include "payroll/netonomina.h"

#include "core/context/errores.h"
#include "core/cuadrecontable.h"

double NetoLineaNomina(const QString& ttr_origen, double nom_monto)
{
    const double monto = cuadre::Parte(nom_monto);
    return ttr_origen.trimmed() == QLatin1String("I") ? monto : -monto;
}

QString ExpresionNetoNomina(const QString& lineas, const QString& tipos)
{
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
