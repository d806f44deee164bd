/*
 * Checks which employees and which payroll lines a selection takes. The fixture writes employees
 * who differ in location, area, department, type, payment and state, and the first test compares
 * the codes chosen by a table of selections. The second looks up the dates of a pay period, then
 * puts the conditions on lines and those on employees into one query and counts what is left.
 */
#include <gtest/gtest.h>

#include "core/lookups/criterios.h"
#include "core/context/globals.h"
#include "payroll/seleccionnomina.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/nomina_prueba.h"

namespace {

using S = SeleccionNomina;

// Employees of "QUIN" across three locations (01 and 02 in the division NORTE, 03 alone), two
// areas sharing a department code, both employee types and the three payment indicators; E4 is
// not enrolled in the type and E5 is inactive.
class Seleccion : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        prueba::nominaBasica(c());
        prueba::localidad(c(), "02");
        prueba::localidad(c(), "03");
        ejecutar("update localidades set div_codigo = 'NORT' where loc_codigo in ('01', '02')");
        prueba::organizacion(c(), "A1", "D2", "S1");
        // D1 now exists in both A1 and A2, so a department code alone does not point to one
        // department.
        prueba::organizacion(c(), "A2", "D1", "S1");
        prueba::empleado(c(), {.emp = "E2", .tipo = "T", .loc = "02", .dep = "D2",
                               .pagoCheque = QVariant()});
        prueba::empleado(c(), {.emp = "E3", .loc = "03", .are = "A2", .pagoCheque = "S"});
        // E4 departs from the helper's defaults only in having no payroll type, and E5 only in his
        // state, so the absence of either has a single cause.
        prueba::empleado(c(), {.emp = "E4", .tiposNomina = {}});
        prueba::empleado(c(), {.emp = "E5", .estado = "I"});
    }
    // Joins the codes in the order the query returns them, so a case checks the order as well as
    // the choice; no rows give an empty string.
    QString elegidos(const S& s)
    {
        QStringList out;
        for (const db::Row& r : ConsultaEmpleadosNomina(c(), s)->abrir().rows())
            out << r.str("emp_codigo");
        return out.join(",");
    }
};
QUIMBO_EN_MOTORES(Seleccion);

TEST_P(Seleccion, CriteriaChooseTheEmployeesOfAPayroll)
{
    struct Caso {
        const char* nombre;
        S seleccion;
        QString esperado;
    };
    // A field left out sets no condition, except the state: E5 shows only with soloActivos off,
    // and E4 stays out even then. SUR, a division without locations, must choose nobody rather
    // than be ignored. D1 alone takes E1 and E3; together with A1 it takes E1.
    const QList<Caso> casos = {
        {"type only", {.tno_codigo = "QUIN"}, "E1,E2,E3"},
        {"location", {.tno_codigo = "QUIN", .loc_codigo = "02"}, "E2"},
        {"division", {.tno_codigo = "QUIN", .div_codigo = "NORT"}, "E1,E2"},
        {"division ignored with a location",
         {.tno_codigo = "QUIN", .loc_codigo = "03", .div_codigo = "NORT"}, "E3"},
        {"division without locations", {.tno_codigo = "QUIN", .div_codigo = "SUR"}, ""},
        {"area", {.tno_codigo = "QUIN", .are_codigo = "A1"}, "E1,E2"},
        {"department within its area",
         {.tno_codigo = "QUIN", .are_codigo = "A1", .dep_codigo = "D1"}, "E1"},
        {"department code of both areas", {.tno_codigo = "QUIN", .dep_codigo = "D1"}, "E1,E3"},
        {"section within area and department",
         {.tno_codigo = "QUIN", .are_codigo = "A2", .dep_codigo = "D1", .sec_codigo = "S1"},
         "E3"},
        {"position", {.tno_codigo = "QUIN", .pos_codigo = "P9"}, ""},
        {"permanent", {.tno_codigo = "QUIN", .tipoEmpleado = S::TipoEmpleado::Fijos}, "E1,E3"},
        {"temporary", {.tno_codigo = "QUIN", .tipoEmpleado = S::TipoEmpleado::Temporales}, "E2"},
        {"not by cheque, blank indicator included",
         {.tno_codigo = "QUIN", .formaPago = S::FormaPago::SinCheque}, "E1,E2"},
        {"by cheque", {.tno_codigo = "QUIN", .formaPago = S::FormaPago::Cheque}, "E3"},
        {"employee not enrolled", {.tno_codigo = "QUIN", .emp_codigo = "E4"}, ""},
        {"any state", {.tno_codigo = "QUIN", .soloActivos = false}, "E1,E2,E3,E5"},
        {"other payroll type", {.tno_codigo = "MENS"}, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_EQ(elegidos(k.seleccion), k.esperado);
    }
}

// The pay period's dates, and the lines of the kind chosen.
TEST_P(Seleccion, PeriodAndKindOfLines)
{
    // Period 4 is the second fortnight of February, which ends on the 28th in 2025.
    const PeriodoNomina p = LeerPeriodoNomina({.tno_codigo = "QUIN", .ano = 2025, .periodo = 4});
    ASSERT_TRUE(p.encontrado);
    EXPECT_EQ(p.inicio, QDate(2025, 2, 16));
    EXPECT_EQ(p.fin, QDate(2025, 2, 28));
    EXPECT_EQ(p.estado, "P");
    // A period that does not exist throws nothing: the flag is false and a message is left, so a
    // caller has to test encontrado before using the dates.
    EXPECT_FALSE(LeerPeriodoNomina({.tno_codigo = "QUIN", .ano = 2025, .periodo = 40}).encontrado);
    EXPECT_EQ((*mensajes)->last(), "Periodo no encontrado. Por favor verifique.");

    // Kinds N and R in period 4, and an N in period 5 that none of the counts below may include.
    for (const auto& [tipo, periodo] : QList<QPair<QString, int>>{{"N", 4}, {"R", 4}, {"N", 5}})
        prueba::insertarFila(c(), "nominas",
                             {{"cia_codigo", "01"}, {"tno_codigo", "QUIN"}, {"nom_ano", 2025},
                              {"nom_periodo", periodo}, {"emp_codigo", "E1"},
                              {"ttr_codigo", "SUE"}, {"nom_tipo", tipo}, {"nom_monto", 100.0}});
    // An empty kind sets no condition, so both lines of period 4 count.
    for (const auto& [tipo, esperado] : QList<QPair<QString, int>>{{"N", 1}, {"R", 1}, {"", 2}}) {
        SCOPED_TRACE(tipo.toStdString());
        const S s{.tno_codigo = "QUIN", .ano = 2025, .periodo = 4, .nom_tipo = tipo};
        CriteriosReporte q(c(), "nom.cia_codigo", "01");
        // The aliases nom and emp are the ones handed to the two functions below, which add their
        // conditions to this same query; they must be renamed together.
        q.select("select nom.*").from("nominas nom join empleados emp"
                                      " on emp.cia_codigo = nom.cia_codigo"
                                      " and emp.emp_codigo = nom.emp_codigo");
        CondicionesLineasNomina(q, s, "nom");
        CondicionesEmpleadosNomina(q, c(), "01", s, "emp");
        EXPECT_EQ(q.abrir().recordCount(), esperado);
    }
}

}  // namespace
