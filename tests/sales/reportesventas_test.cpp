#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/errores.h"
#include "cotizaciones_prueba.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "sales/reportesventas.h"
#include "sales/urepdevoluciones.h"
#include "sales/urepprefacturas.h"

namespace {

using prueba::insertarFila;
using prueba::tipoDocumento;

QStringList textos(report::Report& r)
{
    const report::Document d = r.generate(report::Device::Pdf);
    QStringList t;
    for (int p = 0; p < d.pageCount(); ++p)
        for (const QString& x : d.texts(p)) t << x.trimmed();
    return t;
}

// Pro-formas of a cash type "PF" and a credit type "PC" by sellers V1 and V2.
class ReportesVentas : public prueba::CotizacionBase {
  protected:
    void SetUp() override
    {
        CotizacionBase::SetUp();
        if (HasFatalFailure()) return;
        tipoDocumento(c(), {.tdo = "PF", .tipo = "PF", .entradaSalida = "S"});
        tipoDocumento(c(), {.tdo = "PC", .tipo = "PF", .entradaSalida = "S"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'PC'");
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'N' where tdo_codigo = 'PF'");
        ejecutar("update clientes set clt_apellidos = 'PEREZ' where clt_codigo = 'C1'");
        prefactura("PF", 1, "CONT", "V2", 100, "A");
        prefactura("PC", 2, "C1", "V1", 200, "A");
        prefactura("PC", 3, "C1", "V1", 0, "A");
        prefactura("PC", 4, "C1", "V1", 50, "P");
        insertarFila(c(), "facturas_clientes_contado",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "PF"},
                      {"fac_codigo", 1}, {"clt_nombres", "JUAN DE PASO"}});
    }
    void prefactura(const char* tdo, qint64 n, const char* clt, const char* ven, double neto,
                    const char* estado)
    {
        insertarFila(c(), "prefacturas",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo},
                      {"prf_codigo", n}, {"prf_fecha", QDate::currentDate()},
                      {"clt_codigo", clt}, {"ven_codigo", ven}, {"prf_bruto", neto},
                      {"prf_descuento", 0.0}, {"prf_impuesto", 0.0}, {"prf_neto", neto},
                      {"prf_estado", estado}});
    }
};
QUIMBO_EN_MOTORES(ReportesVentas);

// The customer's name: the master's for credit documents, the walk-in buyer's for cash ones.
TEST_P(ReportesVentas, ProFormaListingNamesTheCustomerAndFollowsTheCriteria)
{
    reportesventas::FiltroDocumentos f;
    const QList<db::Row> filas = reportesventas::PreFacturas(c(), f, 1, false);
    ASSERT_EQ(filas.size(), 2);  // the one without a total is never listed
    EXPECT_EQ(filas[0].str("tdo_codigo"), "PC");
    EXPECT_EQ(filas[0].str("nombre_cliente"), "ANA PEREZ");
    EXPECT_EQ(filas[1].str("nombre_cliente"), "JUAN DE PASO");
    EXPECT_EQ(reportesventas::PreFacturas(c(), f, 0, false).size(), 1);
    EXPECT_EQ(reportesventas::PreFacturas(c(), f, 3, false).size(), 3);
    f.venDesde = f.venHasta = "V2";
    EXPECT_EQ(reportesventas::PreFacturas(c(), f, 3, false).size(), 1);
    f = {};
    f.numeroHasta = "x1";
    EXPECT_THROW(reportesventas::PreFacturas(c(), f, 3, false), db::Error);

    TfRepPreFacturas p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textos(r); };
    p.setOpcion("rgOrden", 1);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    for (const char* x : {"Revisión de Pre-Facturas", "ANA PEREZ", "JUAN DE PASO", "PEDRO",
                          "ROSA", "300.00", "Total General"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    p.editPrf_Codigod->setText("-1");
    EXPECT_EQ(p.editPrf_Codigod->text(), "-1");
    p.setOpcion("rgEstado", 2);
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), reportesventas::kSinRegistros);
}

// Returns: only types of kind "DV", annulled ones left out unless asked for, the walk-in buyer of
// the invoice returned in place of the master's name, and a location list whose blank lines are
// skipped.
TEST_P(ReportesVentas, ReturnsListing)
{
    prueba::localidad(c(), "02");
    tipoDocumento(c(), {.tdo = "DV", .tipo = "DV", .entradaSalida = "E"});
    tipoDocumento(c(), {.tdo = "NC", .tipo = "NC", .entradaSalida = "E"});
    auto devolucion = [&](const char* loc, const char* tdo, qint64 n, const char* clt,
                          qint64 factura, const char* estado) {
        insertarFila(c(), "devoluciones_ventas",
                     {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo},
                      {"dev_codigo", n}, {"dev_fecha", QDate(2026, 3, 9)}, {"clt_codigo", clt},
                      {"ven_codigo", "V1"}, {"tdo_codigo_referencia", "PF"},
                      {"fac_codigo_referencia", factura}, {"dev_bruto", 10.0 * n},
                      {"dev_descuento", 0.0}, {"dev_impuesto", 0.0}, {"dev_neto", 10.0 * n},
                      {"dev_estado", estado}});
    };
    devolucion("01", "DV", 1, "C1", 9, "A");
    devolucion("01", "DV", 2, "CONT", 1, "P");
    devolucion("01", "DV", 3, "C1", 9, "R");
    devolucion("01", "NC", 4, "C1", 9, "A");
    devolucion("02", "DV", 5, "C1", 9, "A");

    reportesventas::FiltroDocumentos f;
    QList<db::Row> filas = reportesventas::Devoluciones(c(), f, 0);
    QStringList numeros;
    for (const db::Row& r : filas) numeros << r.str("dev_codigo");
    EXPECT_EQ(numeros, (QStringList{"1", "2", "5"}));
    EXPECT_EQ(filas[0].str("nombre_cliente"), "ANA PEREZ");
    EXPECT_EQ(filas[1].str("nombre_cliente"), "JUAN DE PASO");
    EXPECT_EQ(reportesventas::Devoluciones(c(), f, 3).size(), 1);
    EXPECT_EQ(reportesventas::Devoluciones(c(), f, 2).size(), 1);
    f.locales = "\n 02 \n";
    EXPECT_EQ(reportesventas::Devoluciones(c(), f, 0).size(), 1);

    TFRepDevoluciones p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textos(r); };
    p.memoLocalidad->setPlainText("01");
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    for (const char* x : {"Relacion de Devoluciones en Ventas", "ANA PEREZ", "JUAN DE PASO",
                          "30.00", "Total General"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    p.edi2tdo_codigo->setText("FT");
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), reportesventas::kSinRegistros);
}

}  // namespace
