#include "payroll/netonomina.h"

double NetoLineaNomina(const QString& ttr_origen, double nom_monto)
{
    return ttr_origen.trimmed() == QLatin1String("I") ? nom_monto : -nom_monto;
}

QString ExpresionNetoNomina(const QString& lineas, const QString& tipos)
{
    return "sum(case when " + tipos + ".ttr_origen = 'I' then coalesce(" + lineas +
           ".nom_monto, 0) else -coalesce(" + lineas + ".nom_monto, 0) end)";
}

QString CondicionPagoChequeNomina(bool porCheque, const QString& empleados)
{
    return "coalesce(" + empleados + ".emp_pago_cheque, 'N') " + (porCheque ? "= 'S'" : "<> 'S'");
}
