/*
 * Runs the payroll processes from their screens: generation, posting, exclusion of an employee and
 * the Christmas salary. Each test opens a screen, fills payroll type, year and period through the
 * helper periodo, presses the button and then checks the last message and the lines in nominas. A
 * line is "G" once generated and is no longer "G" after posting, and the screens look at this
 * progress before they accept a period. The order generate, post, generate again therefore
 * matters.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "core/context/globals.h"
#include "payroll/actualizacionnomina.h"
#include "payroll/generacionnomina.h"
#include "payroll/screens/uprocesosnomina.h"
#include "support/nomina_prueba.h"
#include "support/pantalla.h"

namespace {

// The four payroll processes driven from their screens over the basic set-up, every question
// answered Yes.
class PantallasProcesosNomina : public prueba::PantallaConNavegador {
  protected:
    // Runs as "ADMIN" on company and location "01". The fallback answer saves each test from
    // queuing a Yes for every question.
    void SetUp() override
    {
        PantallaConNavegador::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        prueba::nominaBasica(c());
        (*mensajes)->setFallback(true);
    }
    // A template, because the screens use the same field names without a shared type being needed.
    // The period is left last: its exit handler looks the period up, so type and year must be in
    // place. Returning the screen lets the call wrap abrir.
    template <class T>
    T& periodo(T& w, const QString& ano, const QString& p)
    {
        w.edittno_codigo->setText("QUIN");
        w.edittno_codigoExit();
        w.editnom_ano->setText(ano);
        w.editnom_periodo->setText(p);
        w.editnom_periodoExit();
        return w;
    }
};
QUIMBO_EN_MOTORES(PantallasProcesosNomina);

// A run for one employee leaves the employee filter empty: the next run is for everyone, in
// the payroll's generation and in the Christmas salary's.
TEST_P(PantallasProcesosNomina, TheEmployeeFilterIsClearedAfterARun)
{
    // A second employee is what tells a run for E1 from a run for everyone.
    prueba::empleado(c(), {.emp = "E2", .nombres = "ANA", .apellidos = "DIAZ",
                           .cedula = "001-0000002-1"});
    const auto dosCorridas = [&](auto& g, const QString& tipo) {
        g.editemp_codigo->setText("E1");
        // The focus goes in and out for real, so the leave handler runs as it does for a user.
        g.editemp_codigo->setFocus();
        g.btnGenerar->setFocus();  // leaving the field names the employee
        g.btnGenerar->click();
        EXPECT_EQ((*mensajes)->last(), kProcesoTerminadoNomina);
        EXPECT_GT(contar("nominas", "emp_codigo = 'E1' and nom_tipo = '" + tipo + "'"), 0);
        EXPECT_EQ(contar("nominas", "emp_codigo = 'E2' and nom_tipo = '" + tipo + "'"), 0);
        EXPECT_TRUE(g.editemp_codigo->text().isEmpty());
        EXPECT_TRUE(g.editempleado->text().isEmpty());
        // Pressed again with nothing typed in between: E2 gets lines only if the filter was really
        // emptied, not just its text.
        g.btnGenerar->click();
        EXPECT_GT(contar("nominas", "emp_codigo = 'E2' and nom_tipo = '" + tipo + "'"), 0);
    };
    {
        SCOPED_TRACE("payroll");
        dosCorridas(periodo(abrir<TFproGenerarNomina>(), "2025", "1"), "N");
    }
    pantalla->close();
    pantalla = nullptr;
    {
        SCOPED_TRACE("Christmas salary");
        ejecutar("update parametros_nom set par_regalia_ultimo_sueldo = 'U'");
        // With two periods a month, 24 is the last of the year. These lines carry type "R", so the
        // payroll lines of the first run cannot satisfy the counts.
        dosCorridas(periodo(abrir<TFproGeneraRegalia>(), "2025", "24"), "R");
    }
}

// Follows one period through its life: generated, posted, then refused by both screens, each with
// its own wording.
TEST_P(PantallasProcesosNomina, GenerateThenPostAFortnight)
{
    auto& g = periodo(abrir<TFproGenerarNomina>(), "2025", "1");
    EXPECT_EQ(g.editTipoNomina->text(), "QUINCENAL");
    EXPECT_EQ(g.editnom_fecha_inicio->text(), "01/01/2025");
    EXPECT_EQ(g.editnom_fecha_fin->text(), "15/01/2025");
    g.btnGenerar->click();
    EXPECT_EQ((*mensajes)->last(), kProcesoTerminadoNomina);
    EXPECT_GT(contar("nominas", "nom_estado = 'G'"), 0);
    EXPECT_TRUE(g.Gauge->isHidden());
    EXPECT_TRUE(g.editemp_codigo->text().isEmpty());
    pantalla->close();
    pantalla = nullptr;

    auto& a = periodo(abrir<TFproActualizarNomina>(), "2025", "1");
    EXPECT_TRUE(a.rbNormal->isChecked());
    a.btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), kProcesoConcluidoNomina);
    EXPECT_EQ(contar("nominas", "nom_estado = 'G'"), 0);
    // Leaving the period field again reads its state afresh, now that the posting is done.
    a.editnom_periodoExit();
    EXPECT_EQ((*mensajes)->last(), "Este periodo ya fue actualizado.");
    pantalla->close();
    pantalla = nullptr;

    // A posted period is refused where a generation would take it.
    auto& g2 = periodo(abrir<TFproGenerarNomina>(), "2025", "1");
    EXPECT_EQ((*mensajes)->last(), "Este periodo Esta actualizado.");
    // The dates stay empty when the period is refused, so the screen does not look ready to run.
    EXPECT_TRUE(g2.editnom_fecha_inicio->text().isEmpty());
}

TEST_P(PantallasProcesosNomina, ExclusionNeedsItsFieldsAndAFoundEmployee)
{
    // Generated by a direct call, since only its lines matter here. The exclude button stays off
    // until an existing employee is found.
    ASSERT_TRUE(GenerarNomina(c(), {.tno_codigo = "QUIN", .ano = 2025, .periodo = 1}));
    auto& x = abrir<TFproExclusionEmpleadoNomina>();
    x.editemp_codigo->setText("E9");
    x.editemp_codigoExit();
    EXPECT_FALSE(x.btnExcluir->isEnabled());
    x.editemp_codigo->setText("E1");
    x.editemp_codigoExit();
    EXPECT_TRUE(x.btnExcluir->isEnabled());
    x.edittno_codigo->setText("QUIN");
    x.btnExcluir->click();
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un año");
    periodo(x, "2025", "1");
    // Here the message is a notice and not a refusal: the period is generated but not posted, and
    // the exclusion goes on to delete E1's lines.
    EXPECT_EQ((*mensajes)->last(), "Este periodo de nóminas no ha sido actualizado!");
    x.btnExcluir->click();
    EXPECT_EQ((*mensajes)->last(), kExclusionTerminada);
    EXPECT_EQ(contar("nominas", "emp_codigo = 'E1'"), 0);
}

// No payroll is generated first, yet E1 gets a single "R" line of 30000 under setting "U".
TEST_P(PantallasProcesosNomina, ChristmasSalaryFromItsScreen)
{
    ejecutar("update parametros_nom set par_regalia_ultimo_sueldo = 'U'");
    auto& r = periodo(abrir<TFproGeneraRegalia>(), "2025", "24");
    r.btnGenerar->click();
    EXPECT_EQ((*mensajes)->last(), kProcesoTerminadoNomina);
    EXPECT_EQ(contar("nominas", "nom_tipo = 'R' and emp_codigo = 'E1' and nom_monto = 30000"), 1);
}

}  // namespace
