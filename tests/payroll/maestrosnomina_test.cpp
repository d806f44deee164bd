#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/context/globals.h"
#include "payroll/reports/urepmaestrosnomina.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"
#include "support/nomina_prueba.h"

namespace {

using prueba::textosPdf;

class MaestrosNominaPrueba : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        prueba::nominaBasica(c());
    }
};
QUIMBO_EN_MOTORES(MaestrosNominaPrueba);

TEST_P(MaestrosNominaPrueba, TransactionTypesAndPositions)
{
    TFrepTiposTransacciones t;
    QStringList impreso;
    t.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    t.btnImprimir->click();
    EXPECT_TRUE(impreso.contains("Reporte de Tipos de Transacciones"));
    EXPECT_EQ(prueba::trasEtiqueta(impreso, "Total Transacciones:"), "5");
    t.cbOrigen->setCurrentIndex(1);
    t.btnImprimir->click();
    EXPECT_TRUE(impreso.contains("SUELDO"));
    EXPECT_FALSE(impreso.contains("PRESTAMO"));
    EXPECT_EQ(prueba::trasEtiqueta(impreso, "Total Transacciones:"), "1");
    impreso.clear();
    t.editttr_codigo->setText("XX");
    t.btnImprimir->click();
    EXPECT_TRUE(impreso.isEmpty());
    EXPECT_TRUE((*mensajes)->contains("No se encontraron registros. Por favor verifique."));

    TFrepPosiciones p;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    prueba::posicion(c(), "P2");
    p.btnImprimir->click();
    EXPECT_TRUE(impreso.contains("P1"));
    EXPECT_EQ(prueba::trasEtiqueta(impreso, "Total Posiciones:"), "2");
}

TEST_P(MaestrosNominaPrueba, DivisionsListOnlyTheSectionsTree)
{
    // An area and a department without sections are absent.
    prueba::insertarFila(c(), "areas", {{"cia_codigo", "01"}, {"are_codigo", "A9"},
                                        {"are_descripcion", "AREA VACIA"}});
    prueba::insertarFila(c(), "departamentos", {{"cia_codigo", "01"}, {"are_codigo", "A1"},
                                                {"dep_codigo", "D9"},
                                                {"dep_descripcion", "DEPTO VACIO"}});
    TFrepDivisiones d;
    QStringList impreso;
    d.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    d.btnImprimir->click();
    EXPECT_TRUE(impreso.contains("Reporte de Divisiones"));
    EXPECT_TRUE(impreso.contains("A1"));
    EXPECT_TRUE(impreso.contains("D1"));
    EXPECT_TRUE(impreso.contains("S1"));
    EXPECT_FALSE(impreso.contains("AREA VACIA"));
    EXPECT_FALSE(impreso.contains("DEPTO VACIO"));
    d.cbSeccion->setChecked(false);
    d.btnImprimir->click();
    EXPECT_TRUE(impreso.contains("D1"));
    EXPECT_FALSE(impreso.contains("S1"));
    EXPECT_FALSE(impreso.contains("Seccion"));
}

}  // namespace
