#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <string>

#include "core/context/globals.h"
#include "payroll/reports/urepvolantespago.h"
#include "platform/db/error.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"
#include "support/nomina_prueba.h"

namespace {

using V = OpcionesVolantesPago;

using prueba::textosPdf;

// Period 1 of "QUIN": E1 paid by the hour (salary line of 15,000 whose hour amounts add up to
// 16,000), AFP and SFS of one order, a loan with its recurring balance, and a bonus that does not
// affect the payroll; E4 has lines but is not enrolled in the type.
class VolantesPrueba : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        prueba::nominaBasica(c());
        prueba::tipoTransaccion(c(), {.ttr = "BON", .descripcion = "BONO", .orden = "5"});
        ejecutar("update tipos_transacciones set ttr_afecta_nomina = 'N' where ttr_codigo = 'BON'");
        for (auto [ttr, ord] : QList<QPair<QString, QString>>{
                 {"SUE", "1"}, {"ISR", "2"}, {"AFP", "3"}, {"SFS", "3"}, {"PRE", "4"}})
            ejecutar("update tipos_transacciones set ttr_orden = :o where ttr_codigo = :t",
                     {{"o", ord}, {"t", ttr}});
        ejecutar("update empleados set emp_ind_pago_horas = 'S' where emp_codigo = 'E1'");
        ejecutar("update transacciones_empleados set tem_balance = 300, tem_monto_cuota = 500"
                 " where emp_codigo = 'E1' and ttr_codigo = 'PRE'");
        prueba::empleado(c(), {.emp = "E4", .nombres = "PEDRO", .tiposNomina = {}});
        linea("E1", "SUE", 15000, 14000, 2000);
        linea("E1", "ISR", 1000);
        linea("E1", "AFP", 900);
        linea("E1", "SFS", 800);
        linea("E1", "PRE", 500);
        linea("E1", "BON", 250);
        linea("E4", "SUE", 9999);
    }
    void linea(const QString& emp, const QString& ttr, double monto, double normales = 0,
               double extras = 0)
    {
        prueba::insertarFila(
            c(), "nominas",
            {{"cia_codigo", "01"}, {"tno_codigo", "QUIN"}, {"nom_ano", 2025}, {"nom_periodo", 1},
             {"nom_mes", 1}, {"emp_codigo", emp}, {"ttr_codigo", ttr}, {"nom_tipo", "N"},
             {"nom_fecha_inicio", QDate(2025, 1, 1)}, {"nom_fecha_fin", QDate(2025, 1, 15)},
             {"loc_codigo", "01"}, {"are_codigo", "A1"}, {"dep_codigo", "D1"},
             {"sec_codigo", "S1"}, {"pos_codigo", "P1"}, {"emp_tipo", "F"}, {"nom_monto", monto},
             {"nom_estado", "G"}, {"htr_normales", ttr == "SUE" ? 88 : 0},
             {"htr_extras", ttr == "SUE" ? 4 : 0}, {"nom_monto_htr_normales", normales},
             {"nom_monto_htr_extras", extras}});
    }
    static V opciones()
    {
        V o;
        o.tno_codigo = "QUIN";
        o.periodo = 1;
        o.ano = 2025;
        return o;
    }
    QStringList imprimir(const V& o) { return textosPdf(*ReporteVolantesPago(c(), o)); }
};
QUIMBO_EN_MOTORES(VolantesPrueba);

TEST_P(VolantesPrueba, DetailedSlipShowsWhatIsPaid)
{
    V o = opciones();
    o.agrupar = false;
    o.balances = true;
    o.detalleHoras = true;
    const QStringList t = imprimir(o);
    EXPECT_TRUE(t.contains("Volante de Pago"));
    EXPECT_TRUE(t.contains("15,000.00"));
    EXPECT_FALSE(t.contains("16,000.00"));
    // Net paid: 15,000 - 1,000 - 900 - 800 - 500.
    EXPECT_TRUE(t.contains("Total a Pagar"));
    EXPECT_TRUE(t.contains("11,800.00"));
    EXPECT_TRUE(t.contains("Recibido Por"));
    // The loan of 500 exceeds its balance of 300.
    EXPECT_TRUE(t.contains("Balance"));
    EXPECT_TRUE(t.contains("0.00"));
    // Hours: 30,000 / 23.83 / 8 = 157.36 an hour; 88 normal and 4 at 35 %.
    EXPECT_TRUE(t.contains("Sueldo por Hora"));
    EXPECT_TRUE(t.contains("157.36"));
    EXPECT_TRUE(t.contains("92.00"));
    // Not enrolled, or not a payroll type of transaction: no slip, no line.
    EXPECT_FALSE(t.contains("9,999.00"));
    EXPECT_FALSE(t.contains("BONO"));

    // Without an instalment no balance shows; a zero constant gives no hourly wage.
    ejecutar("update transacciones_empleados set tem_monto_cuota = 0");
    ejecutar("update parametros_nom set par_constante_salario = 0");
    const QStringList s = imprimir(o);
    EXPECT_FALSE(s.contains("157.36"));
    EXPECT_EQ(s.count("0.00"), 2) << "the hourly wage and the hours at 100 %";
}

// Area and department are optional on the employee: without them he still has his slip.
TEST_P(VolantesPrueba, AnEmployeeWithoutAreaOrDepartmentHasHisSlip)
{
    ejecutar("update nominas set are_codigo = null, dep_codigo = null where emp_codigo = 'E1'");
    for (const bool agrupar : {true, false}) {
        SCOPED_TRACE(agrupar);
        V o = opciones();
        o.agrupar = agrupar;
        const QStringList t = imprimir(o);
        EXPECT_TRUE(t.contains("15,000.00"));
        EXPECT_TRUE(t.contains("11,800.00"));
    }
}

// Types with no order (a new database's) are not summed into one line under the last one's
// abbreviation: each has its own line and caption, and an earning and a deduction that share an
// order never share a line.
TEST_P(VolantesPrueba, GroupedSlipKeepsEarningsAndDeductionsUnderTheirOwnCaptions)
{
    ejecutar("update tipos_transacciones set ttr_orden = null");
    ejecutar("update tipos_transacciones set ttr_abreviatura = null where ttr_codigo = 'PRE'");
    ejecutar("update tipos_transacciones set ttr_orden = '1' where ttr_codigo in ('SUE', 'ISR')");
    const QStringList t = imprimir(opciones());
    for (const char* texto : {"SUE", "ISR", "AFP", "SFS", "15,000.00", "1,000.00", "900.00",
                              "800.00", "500.00", "11,800.00"})
        EXPECT_TRUE(t.contains(texto)) << texto << "\n" << t.join("\n").toStdString();
    // The loan has no abbreviation: its description is its caption.
    EXPECT_TRUE(t.filter("PRESTAMO").size() + t.filter("PRE").size() > 0);
    EXPECT_FALSE(t.contains("14,000.00")) << "earning and deduction summed";
    EXPECT_FALSE(t.contains("1,700.00")) << "types without order summed";
}

TEST_P(VolantesPrueba, GroupedSlipAndOtherSelections)
{
    const QStringList t = imprimir(opciones());
    // AFP and SFS share order 3: one line, the abbreviation of the last.
    EXPECT_TRUE(t.contains("SFS"));
    EXPECT_FALSE(t.contains("AFP"));
    EXPECT_TRUE(t.contains("1,700.00"));
    EXPECT_TRUE(t.contains("11,800.00"));

    V o = opciones();
    o.porNomina = false;
    const QStringList b = imprimir(o);
    EXPECT_TRUE(b.contains("BON"));
    EXPECT_FALSE(b.contains("SUE"));

    o = opciones();
    o.agrupar = false;
    o.formato = V::Formato::Resumen;
    o.neto = true;
    const QStringList r = imprimir(o);
    EXPECT_TRUE(r.contains("NETO A COBRAR"));
    EXPECT_TRUE(r.contains("RECIBIDO CONFORME"));
    EXPECT_TRUE(r.contains("11,800.00"));
    EXPECT_TRUE(r.contains("JUAN PEREZ"));

    o = opciones();
    o.emp_codigo = "E4";
    try {
        ReporteVolantesPago(c(), o);
        ADD_FAILURE() << "a slip for an employee not enrolled";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), "No se encontraron registros. Por favor verifique.");
    }
}

TEST_P(VolantesPrueba, ScreenChecksItsCriteria)
{
    TFrepVolantesPago p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    p.btnImprimir->click();
    EXPECT_TRUE((*mensajes)->contains("Debe especificar un periodo."));
    p.editnom_periodo->setText("1");
    p.btnImprimir->click();
    EXPECT_TRUE((*mensajes)->contains("Debe especificar un tipo de nomina."));
    EXPECT_TRUE(impreso.isEmpty());
    p.edittno_codigo->setText("QUIN");
    p.editnom_ano->setText("2025");
    p.editnom_periodoExit();
    EXPECT_EQ(p.editnom_fecha_inicio->text(), "01/01/2025");
    p.btnImprimir->click();
    EXPECT_TRUE(impreso.contains("11,800.00"));
}

// Each slip prints what it printed when the payroll lines were read whole: grouped, detailed
// with hours and balances, the summary with and without the net, by surname; E2 a second
// enrolled employee; headed by the company's name. The texts of the pages, hashed, pinned from
// that.
TEST_P(VolantesPrueba, EverySlipPrintsAsBefore)
{
    prueba::empleado(c(), {.emp = "E2", .nombres = "ANA", .apellidos = "DIAZ"});
    linea("E2", "SUE", 12345.67, 12345.67);
    linea("E2", "AFP", 354.32);
    linea("E2", "SFS", 375.29);
    ejecutar("update empleados set emp_cuenta_banco = '200-55-1' where emp_codigo = 'E2'");
    struct Caso {
        const char* nombre;
        std::function<void(V&)> cambiar;
        const char* esperada;
    };
    const QList<Caso> casos = {
        {"grouped", [](V&) {}, "230778a8be5ffc30"},
        {"detailed, hours and balances",
         [](V& o) {
             o.agrupar = false;
             o.detalleHoras = true;
             o.balances = true;
         },
         "0aa3637fafab42e8"},
        {"detailed by surname",
         [](V& o) {
             o.agrupar = false;
             o.orden = V::Orden::Apellidos;
         },
         "00d83b9e56f1616f"},
        {"summary",
         [](V& o) {
             o.agrupar = false;
             o.formato = V::Formato::Resumen;
         },
         "2d4b67bc2a9b3b93"},
        {"summary with the net",
         [](V& o) {
             o.agrupar = false;
             o.formato = V::Formato::Resumen;
             o.neto = true;
         },
         "a0d8ecaee5aa9249"},
    };
    for (const Caso& k : casos) {
        V o = opciones();
        k.cambiar(o);
        auto r = ReporteVolantesPago(c(), o);
        const auto [huella, texto] = prueba::huellaPdf(*r);
        EXPECT_EQ(huella, k.esperada) << k.nombre << ": " << texto.toStdString();
    }
}

}  // namespace
