#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

#include "core/errores.h"
#include "cotizaciones_prueba.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "sales/reportesventas.h"
#include "sales/urepdevoluciones.h"
#include "sales/urepfacturas.h"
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

// Invoices of a cash type "FT" and a credit type "FC" in two locations, one in dollars at 50, one
// annulled; returns of the first location referring to them.
class ListadoFacturas : public ReportesVentas {
  protected:
    void SetUp() override
    {
        ReportesVentas::SetUp();
        if (HasFatalFailure()) return;
        prueba::localidad(c(), "02");
        tipoDocumento(c(), {.tdo = "FT", .tipo = "FT", .entradaSalida = "S"});
        tipoDocumento(c(), {.tdo = "FC", .tipo = "FT", .entradaSalida = "S"});
        tipoDocumento(c(), {.tdo = "DV", .tipo = "DV", .entradaSalida = "E"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'FC'");
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'N' where tdo_codigo = 'FT'");
        insertarFila(c(), "monedas",
                     {{"mon_codigo", "US"}, {"mon_descripcion", "DOLAR"}, {"mon_simbolo", "US$"}});
        ejecutar("update clientes set cgr_codigo = 'G1' where clt_codigo = 'C1'");
        factura("01", "FT", 1, "CONT", "MARIA DE PASO", "V1", gs_mon_codigo, 1, 100, "A");
        factura("01", "FC", 2, "C1", "ANA", "V10", "US", 50, 10, "P");
        factura("01", "FC", 3, "C2", "LUIS", "V2", gs_mon_codigo, 1, 200, "R");
        factura("02", "FT", 4, "CONT", "PEDRO DE PASO", "V1", gs_mon_codigo, 1, 40, "A");
        ejecutar("update facturas set numero_solicitud_credito = 'S-77' where fac_codigo = 2");
        insertarFila(c(), "facturas_clientes_contado",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                      {"fac_codigo", 1}, {"clt_nombres", "MARIA DE PASO"}});
        devolucion(7, "FC", 2, "C1", 5, "A");
        devolucion(8, "FT", 9, "CONT", 70, "R");
        devolucion(9, "FT", 1, "CONT", 30, "A");
    }
    void factura(const char* loc, const char* tdo, qint64 n, const char* clt, const char* nombre,
                 const char* ven, const QString& mon, double tasa, double neto, const char* estado)
    {
        insertarFila(c(), "facturas",
                     {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo},
                      {"fac_codigo", n}, {"fac_fecha", QDate(2026, 3, 9)}, {"clt_codigo", clt},
                      {"clt_nombres", nombre}, {"ven_codigo", ven}, {"cpa_codigo", "CO"},
                      {"mon_codigo", mon}, {"mon_tasa", tasa}, {"fac_bruto", neto},
                      {"fac_descuento", 0.0}, {"fac_impuesto", 0.0}, {"fac_neto", neto},
                      {"fac_estado", estado}});
    }
    void devolucion(qint64 n, const char* tdoFactura, qint64 factura, const char* clt,
                    double neto, const char* estado)
    {
        insertarFila(c(), "devoluciones_ventas",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "DV"},
                      {"dev_codigo", n}, {"dev_fecha", QDate(2026, 3, 10)}, {"clt_codigo", clt},
                      {"ven_codigo", "V1"},
                      {"tdo_codigo_referencia", tdoFactura}, {"fac_codigo_referencia", factura},
                      {"dev_bruto", neto}, {"dev_descuento", 0.0}, {"dev_impuesto", 0.0},
                      {"dev_neto", neto}, {"dev_estado", estado}});
    }
    static QStringList numeros(const QList<db::Row>& filas, const char* columna)
    {
        QStringList n;
        for (const db::Row& r : filas) n << r.str(columna);
        return n;
    }
};
QUIMBO_EN_MOTORES(ListadoFacturas);

TEST_P(ListadoFacturas, InvoicesFollowTheCriteria)
{
    using F = reportesventas::FiltroFacturas;
    struct Caso {
        const char* que;
        std::function<void(F&)> criterio;
        int estado;
        bool soloCredito;
        QStringList esperadas;
    } casos[] = {
        {"all but the annulled, every location", [](F&) {}, 0, false, {"2", "1", "4"}},
        {"annulled only", [](F&) {}, 3, false, {"3"}},
        {"pending only", [](F&) {}, 1, false, {"2"}},
        {"credit types only", [](F&) {}, 0, true, {"2"}},
        {"one currency", [](F& f) { f.mon_codigo = "US"; }, 0, false, {"2"}},
        {"buyer's name, exact", [](F& f) { f.clt_nombres = "MARIA DE PASO"; }, 0, false, {"1"}},
        {"a code wins over the name",
         [](F& f) {
             f.clt_codigo = "C1";
             f.clt_nombres = "MARIA DE PASO";
         },
         0, false, {"2"}},
        {"customer group", [](F& f) { f.cgr_codigo = "G1"; }, 0, false, {"2"}},
        {"sellers compared as text",
         [](F& f) {
             f.venDesde = "V1";
             f.venHasta = "V2";
         },
         0, false, {"2", "1", "4"}},
        {"location list with a blank line", [](F& f) { f.locales = "\n02\n"; }, 0, false, {"4"}},
        {"number up to", [](F& f) { f.numeroHasta = "1"; }, 0, false, {"1"}},
    };
    for (const Caso& k : casos) {
        F f;
        k.criterio(f);
        EXPECT_EQ(numeros(reportesventas::Facturas(c(), f, k.estado, k.soloCredito), "fac_codigo"),
                  k.esperadas)
            << k.que;
    }

    // Without a currency the dollars are in pesos at the invoice's rate; with it, as stored.
    F f;
    QList<db::Row> filas = reportesventas::Facturas(c(), f, 0, false);
    EXPECT_DOUBLE_EQ(filas[0].dbl("fac_neto"), 500.0);
    EXPECT_EQ(filas[0].str("nombre_cliente"), "ANA PEREZ");
    EXPECT_EQ(filas[1].str("nombre_cliente"), "MARIA DE PASO");
    f.mon_codigo = "US";
    EXPECT_DOUBLE_EQ(reportesventas::Facturas(c(), f, 0, false)[0].dbl("fac_neto"), 10.0);

    // Returns: by the invoice they refer to, never annulled, amounts as stored; the buyer's name
    // and the customer group do not apply to them.
    f = {};
    EXPECT_EQ(numeros(reportesventas::DevolucionesDeFacturas(c(), f), "dev_codigo"),
              (QStringList{"7", "9"}));
    f.numeroDesde = f.numeroHasta = "2";
    f.clt_nombres = "NADIE";
    f.cgr_codigo = "G9";
    filas = reportesventas::DevolucionesDeFacturas(c(), f);
    ASSERT_EQ(numeros(filas, "dev_codigo"), QStringList{"7"});
    EXPECT_DOUBLE_EQ(filas[0].dbl("dev_neto"), 5.0);
    EXPECT_EQ(filas[0].str("nombre_cliente"), "ANA PEREZ");
    f = {};
    f.tdo_codigo = "FT";
    EXPECT_EQ(numeros(reportesventas::DevolucionesDeFacturas(c(), f), "dev_codigo"),
              QStringList{"9"});
    f = {};
    f.mon_codigo = "US";  // the currency of the invoice returned
    EXPECT_EQ(numeros(reportesventas::DevolucionesDeFacturas(c(), f), "dev_codigo"),
              QStringList{"7"});
}

// The list with its returns and sales less returns (pesos: 500 + 100 sold, 5 + 30 returned),
// without the returns, and the acknowledgement list of credit invoices.
TEST_P(ListadoFacturas, ScreenPrintsTheListOrTheAcknowledgement)
{
    gs_usr_codigo = "CAJERO1";
    TFRepFacturas p;
    EXPECT_EQ(p.mmoLocalidad->toPlainText(), "01");
    EXPECT_TRUE(p.cbdevoluciones->isChecked());
    p.editfac_fechad->clear();
    p.editfac_fechah->clear();
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) { impreso = textos(r); };
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    for (const char* x : {"Relacion de Facturas", "Todas las facturas", "ANA PEREZ",
                          "MARIA DE PASO", "Total Ventas", "600.00", "Devolucion(es)",
                          "Total Devoluciones", "35.00", "Total General Ventas Menos Devoluciones",
                          "565.00"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    EXPECT_FALSE(impreso.contains("PEDRO DE PASO"));

    p.cbdevoluciones->setChecked(false);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_TRUE(impreso.contains("Total Ventas"));
    EXPECT_FALSE(impreso.contains("Total Devoluciones"));

    p.cbdevoluciones->setChecked(true);
    p.cbAcuseRecibo->setChecked(true);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    for (const char* x : {"Relacion de Expedientes Facturados", "ANA PEREZ", "S-77",
                          "Expediente(s)", "CAJERO1", "Entregado por", "Recibido Por"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    EXPECT_FALSE(impreso.contains("MARIA DE PASO"));
    EXPECT_FALSE(impreso.contains("Total Devoluciones"));

    p.editmon_codigo->setText("ZZ");
    p.editmon_codigoExit();
    EXPECT_EQ((*mensajes)->last(), "Esta moneda no existe.!");
    p.editmon_codigo->setText("US");
    p.editmon_codigoExit();
    EXPECT_EQ(p.editSimbolo->text(), "US$");
    p.cbAcuseRecibo->setChecked(false);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_TRUE(impreso.contains("En US$"));
    EXPECT_FALSE(impreso.contains("MARIA DE PASO"));

    p.editfac_codigod->setText("5");
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), reportesventas::kSinRegistros);
}

}  // namespace
