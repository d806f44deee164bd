#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "payroll/actualizacionnomina.h"
#include "payroll/generacionnomina.h"
#include "platform/db/query.h"
#include "support/fixture.h"
#include "support/golden.h"
#include "support/nomina_prueba.h"

namespace {

// A seeded January of the fortnightly payroll: employees across the tax brackets, one without
// deductions, one hired in the second fortnight, recurring earnings that do and do not count for
// the income tax, a loan whose balance runs out, worked hours, a due instalment and a line of
// another payroll type in the month. Both fortnights are generated and posted; every row the
// processes leave is compared with the stored expected rows, on either engine.
class FilasNomina : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        (*mensajes)->setFallback(true);
        db::Connection& k = c();
        prueba::nominaBasica(k);
        prueba::tipoTransaccion(k, {.ttr = "BON", .descripcion = "BONO", .afectaRegalia = "N"});
        prueba::tipoTransaccion(k, {.ttr = "VIA", .descripcion = "VIATICO", .afectaIsr = "N",
                                    .afectaRegalia = "N"});
        prueba::tipoTransaccion(k, {.ttr = "COO", .descripcion = "COOPERATIVA", .origen = "D",
                                    .afectaIsr = "N", .afectaRegalia = "N", .cat = "2101"});
        prueba::empleado(k, {.emp = "E2", .cedula = "001-0000002-1", .sueldo = 33333.33});
        prueba::empleado(k, {.emp = "E3", .cedula = "001-0000003-1", .sueldo = 58250.25});
        prueba::empleado(k, {.emp = "E4", .cedula = "001-0000004-1", .sueldo = 101010.10});
        prueba::empleado(k, {.emp = "E5", .cedula = "001-0000005-1", .sueldo = 20000.01,
                             .indicadores = "N"});
        prueba::empleado(k, {.emp = "E6", .cedula = "001-0000006-1", .sueldo = 45000.45,
                             .ingreso = QDate(2025, 1, 20)});
        prueba::transaccionEmpleado(k, {.ttr = "BON", .emp = "E2", .original = 1234.57,
                                        .cuotas = 1, .cuota = 0, .balance = 0});
        prueba::transaccionEmpleado(k, {.ttr = "VIA", .emp = "E3", .original = 500.05,
                                        .cuotas = 1, .cuota = 0, .balance = 0, .frecuencia = "P"});
        prueba::transaccionEmpleado(k, {.ttr = "BON", .emp = "E4", .original = 2500.10,
                                        .cuotas = 1, .cuota = 0, .balance = 0});
        prueba::transaccionEmpleado(k, {.ttr = "COO", .emp = "E3", .original = 1000.10,
                                        .cuotas = 3, .cuota = 333.37, .balance = 410.20});
        prueba::transaccionEmpleado(k, {.ttr = "PRE", .emp = "E4", .original = 5000,
                                        .cuotas = 3, .cuota = 1666.67, .balance = 1000.01});
        prueba::horasTrabajadas(k, {.emp = "E2", .periodo = 2, .normales = 80, .extras = 6.5});
        // Earned in another payroll type in January: it counts for the month's income tax.
        ejecutar("insert into nominas (cia_codigo, tno_codigo, nom_periodo, nom_ano, nom_mes,"
                 " nom_fecha_inicio, nom_fecha_fin, emp_codigo, loc_codigo, ttr_codigo, nom_tipo,"
                 " nom_estado, nom_monto) values ('01', 'MENS', 1, 2025, 1, :i, :f, 'E3', '01',"
                 " 'BON', 'N', 'A', 5000.10)",
                 {{"i", QDate(2025, 1, 1)}, {"f", QDate(2025, 1, 31)}});
    }
    QStringList filas(const QString& sql) { return prueba::filasComoTexto(c(), sql); }
    void comparar(const QString& archivo, const QStringList& actual)
    {
        const QStringList esperado =
            prueba::golden(QStringLiteral(QUIMBO_NOMINA_ORO), archivo, actual);
        EXPECT_EQ(actual.join('\n').toStdString(), esperado.join('\n').toStdString())
            << archivo.toStdString();
    }
};
QUIMBO_EN_MOTORES(FilasNomina);

TEST_P(FilasNomina, GeneracionYActualizacionDejanLasMismasFilas)
{
    for (int p : {1, 2}) {
        ASSERT_TRUE(GenerarNomina(c(), {.tno_codigo = "QUIN", .ano = 2025, .periodo = p}));
        // A second run over the same period leaves the same rows.
        if (p == 2) {
            ASSERT_TRUE(GenerarNomina(c(), {.tno_codigo = "QUIN", .ano = 2025, .periodo = 2}));
        }
    }
    comparar("generacion.txt", filas("select * from nominas"
                                     " order by emp_codigo, nom_periodo, ttr_codigo, tno_codigo"));
    for (int p : {1, 2}) {
        const int n = ActualizarLineasNomina(c(), {.cia_codigo = "01", .tno_codigo = "QUIN",
                                                   .ano = 2025, .anoLineas = 2025, .periodo = p,
                                                   .usr_codigo = "ADMIN"});
        EXPECT_GT(n, 0);
    }
    QStringList posteo = filas("select * from nomina_historico"
                               " order by emp_codigo, nom_periodo, ttr_codigo, tno_codigo");
    posteo << filas("select * from nominas where nom_estado = 'A'"
                    " order by emp_codigo, nom_periodo, ttr_codigo, tno_codigo");
    posteo << filas("select cia_codigo, ttr_codigo, emp_codigo, tem_balance"
                    " from transacciones_empleados order by emp_codigo, ttr_codigo");
    posteo << filas("select tno_codigo, tno_ano, tno_periodo, loc_codigo, tno_estado"
                    " from tipos_nominas_periodos where tno_periodo <= 3 order by tno_periodo");
    comparar("actualizacion.txt", posteo);
}

}  // namespace
