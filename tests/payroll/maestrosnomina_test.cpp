/*
 * Prints the listings of transaction types, positions and divisions from their screens and checks
 * what the pages say. The fixture is the basic payroll alone, and a test adds the rows it needs.
 * The presentar hook is set once for a screen and writes to a variable of the test at each print,
 * so that variable keeps the old pages when a later click presents nothing. The last test compares
 * hashes of the complete output.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <tuple>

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
    // The number of types the basic payroll brings; a type added there changes it.
    EXPECT_EQ(prueba::trasEtiqueta(impreso, "Total Transacciones:"), "5");
    // Index 1 leaves the earnings: of the five types the salary stays and the loan, a deduction,
    // goes.
    t.cbOrigen->setCurrentIndex(1);
    t.btnImprimir->click();
    EXPECT_TRUE(impreso.contains("SUELDO"));
    EXPECT_FALSE(impreso.contains("PRESTAMO"));
    EXPECT_EQ(prueba::trasEtiqueta(impreso, "Total Transacciones:"), "1");
    // Needed because an empty search presents no report: the pages of the previous print would
    // remain and the check below would fail.
    impreso.clear();
    t.editttr_codigo->setText("XX");
    t.btnImprimir->click();
    EXPECT_TRUE(impreso.isEmpty());
    EXPECT_TRUE((*mensajes)->contains("No se encontraron registros. Por favor verifique."));

    TFrepPosiciones p;
    p.presentar = [&impreso](report::Report& r) { impreso = textosPdf(r); };
    // Added after the screen was created but before the click, and still listed, since the rows
    // are read when printing.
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
    // Placed in area A1, which is printed because of its section S1. This shows that an empty
    // department is dropped even when its area appears.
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
    // Without the sections the departments remain, and the column title goes together with the
    // rows.
    d.cbSeccion->setChecked(false);
    d.btnImprimir->click();
    EXPECT_TRUE(impreso.contains("D1"));
    EXPECT_FALSE(impreso.contains("S1"));
    EXPECT_FALSE(impreso.contains("Seccion"));
}

// The transaction types, the positions and the divisions print what they printed when their
// rows were read whole; the texts of their pages, hashed, pinned from that.
TEST_P(MaestrosNominaPrueba, EveryListingPrintsAsBefore)
{
    prueba::posicion(c(), "P2");
    // Every type with an order: the engines sort a missing one apart.
    ejecutar("update tipos_transacciones set ttr_orden = '1'");
    // Gives ISR a place after the other types, so the order column has an effect on the listing.
    ejecutar("update tipos_transacciones set ttr_orden = '2' where ttr_codigo = 'ISR'");
    // A second section in the same department, so the divisions listing has to print two sections
    // under D1.
    prueba::insertarFila(c(), "secciones", {{"cia_codigo", "01"}, {"are_codigo", "A1"},
                                            {"dep_codigo", "D1"}, {"sec_codigo", "S2"},
                                            {"sec_descripcion", "SECCION DOS"}});
    std::string huella;
    QString texto;
    // Holds references, so the copies stored in the three screens write to the same hash and text.
    // The expected hashes differ from each other, so a screen that printed nothing would leave the
    // previous one and fail.
    auto pinta = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    TFrepTiposTransacciones t;
    t.presentar = pinta;
    t.btnImprimir->click();
    EXPECT_EQ(huella, "5bbdbd0032a254ff") << texto.toStdString();
    TFrepPosiciones p;
    p.presentar = pinta;
    p.btnImprimir->click();
    EXPECT_EQ(huella, "b4c55ee422bcc754") << texto.toStdString();
    TFrepDivisiones d;
    d.presentar = pinta;
    d.btnImprimir->click();
    EXPECT_EQ(huella, "68080b483faef03f") << texto.toStdString();
}

}  // namespace
