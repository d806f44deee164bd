#pragma once

// The payroll masters the payroll benchmarks start from, so each measures its own process over
// the same company.

#include <QDate>
#include <QStringList>
#include <functional>

#include "comun.h"

namespace bench {

// Payroll parameters and tax brackets, the fortnightly payroll "QUIN" with its first period of
// 2025 at location 01, the salary, tax, AFP and SFS transactions and the recurring ones (every
// second recurring one an income), and `empleados` salaried employees of that payroll.
inline void sembrarNominaQuincenal(db::Connection& c, int empleados, const QStringList& recurrentes,
                                   const std::function<QString(int)>& empleado,
                                   const std::function<double(int)>& sueldo)
{
    c.execRaw("insert into parametros_nom (cia_codigo, par_constante_salario,"
              " par_afp_empleador, par_afp_empleado, par_afp_tope_salario, par_sfs_empleador,"
              " par_sfs_empleado, par_sfs_tope_salario, par_accidente_trabajo,"
              " par_riesgo_laboral_tope_sal, par_infotep)"
              " values ('01', 23.83, 7.1, 2.87, 300000, 7.09, 3.04, 150000, 1.2, 60000, 1)");
    llenar(c, "insert into escalas_isr (cia_codigo, esc_codigo, esc_desde, esc_hasta,"
              " esc_porciento)",
           4, 5, [](int i) {
               const double d[] = {0, 416220, 624329, 867123};
               const double h[] = {416220, 624329, 867123, 0};
               const double p[] = {0, 15, 20, 25};
               return QVariantList{"01", QString::number(i + 1), d[i], h[i], p[i]};
           });
    c.execRaw("insert into tipos_nominas (cia_codigo, tno_codigo, tno_descripcion,"
              " tno_frecuencia) values ('01', 'QUIN', 'QUINCENAL', 'Q')");
    db::Query(c)
        .sql("insert into tipos_nominas_periodos (cia_codigo, tno_codigo, loc_codigo, tno_ano,")
        .sql(" tno_periodo, tno_fecha_inicio, tno_fecha_fin, tno_estado)")
        .sql(" values ('01', 'QUIN', '01', 2025, 1, :i, :f, 'P')")
        .bind("i", QDate(2025, 1, 1))
        .bind("f", QDate(2025, 1, 15))
        .exec();
    const QStringList tipos = QStringList{"SUE", "ISR", "AFP", "SFS"} + recurrentes;
    llenar(c, "insert into tipos_transacciones (cia_codigo, ttr_codigo, ttr_descripcion,"
              " ttr_origen, ttr_afecta_isr, ttr_afecta_regalia, ttr_afecta_nomina)",
           static_cast<int>(tipos.size()), 7, [&](int i) {
               const bool ingreso = i == 0 || (i >= 4 && i % 2 == 0);
               // Every type is one the payroll pays: the run refuses to write any other.
               return QVariantList{"01", tipos[i], tipos[i], ingreso ? "I" : "D",
                                   ingreso ? "S" : "N", "N", "S"};
           });
    llenar(c, "insert into tipos_transacciones_nominas (cia_codigo, ttr_codigo,"
              " tno_codigo, ttn_frecuencia_activacion)",
           static_cast<int>(tipos.size()), 4,
           [&](int i) { return QVariantList{"01", tipos[i], "QUIN", "T"}; });
    for (const auto& [etr, ttr] : {std::pair<QString, QString>{"1", "SUE"}, {"2", "ISR"},
                                   {"4", "AFP"}, {"9", "SFS"}})
        db::Query(c)
            .sql("update equivalencias_transacciones set ttr_codigo = :t")
            .sql(" where cia_codigo = '01' and etr_codigo = :e")
            .bind("t", ttr)
            .bind("e", etr)
            .exec();
    llenar(c, "insert into empleados (cia_codigo, emp_codigo, emp_nombres, emp_tipo,"
              " emp_estado, loc_codigo, emp_sueldo, emp_fecha_ingreso,"
              " emp_ind_impuesto, emp_ind_afp, emp_ind_sfs, emp_pago_cheque)",
           empleados, 12, [&](int i) {
               return QVariantList{"01", empleado(i), "EMPLEADO", "F", "A", "01",
                                   sueldo(i), QDate(2020, 1, 15), "S", "S", "S", "N"};
           });
    llenar(c, "insert into empleados_tipos_nominas (cia_codigo, emp_codigo, tno_codigo)",
           empleados, 3, [&](int i) { return QVariantList{"01", empleado(i), "QUIN"}; });
}

}  // namespace bench
