#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "core/globals.h"
#include "core/menu.h"
#include "core/ventanas.h"
#include "invoicing/ncfventas.h"
#include "invoicing/urepdevolucionesncf.h"
#include "invoicing/urepfacturasncf.h"
#include "platform/db/query.h"
#include "platform/office/xlsx.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/pantalla.h"

namespace {

struct Venta {
    QString loc = "01";
    qint64 fac = 1;
    QDate fecha = QDate(2019, 3, 10);
    QString estado = "A";
    QString ncf = "B0100000001";
    QString ncfTipo = "B01";
    double subtotal = 100;
    double impuesto = 18;
    double tasa = 1;
    QString tdo = "FN";
};

// Two fiscal-receipt types, a location of each print mode that matters and a customer with an
// RNC; invoices are added by each test.
class VentasNCF : public prueba::PantallaConNavegador {
  protected:
    void SetUp() override
    {
        PantallaConNavegador::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        registrarVentanas();
        ejecutar("update companias set cia_rnc = :r where cia_codigo = '01'", {{"r", "101-00000-1"}});
        ejecutar("update localidades set loc_tipo_impresion = 'NoFiscal' where loc_codigo = '01'");
        prueba::localidad(c(), "02");
        ejecutar("update localidades set loc_tipo_impresion = 'FISCAL' where loc_codigo = '02'");
        prueba::localidad(c(), "03");
        ejecutar("update localidades set loc_tipo_impresion = 'ADM' where loc_codigo = '03'");
        prueba::tipoDocumento(c(), {.tdo = "FN", .tipo = "FA", .entradaSalida = "S",
                                    .afectaExistencia = "N"});
        prueba::tipoDocumento(c(), {.tdo = "FX", .tipo = "FA", .entradaSalida = "S",
                                    .afectaExistencia = "N"});
        ejecutar("update tipos_documentos set tdo_ind_ncf = 'S', tdo_afecta_cxc = 'N'"
                 " where tdo_codigo = 'FN'");
        ejecutar("update tipos_documentos set tdo_ind_ncf = 'N' where tdo_codigo = 'FX'");
        for (const auto& [ncf, d] : {std::pair{"B01", "CREDITO FISCAL"}, {"B02", "CONSUMIDOR FINAL"}})
            prueba::insertarFila(c(), "comprobantes_fiscales",
                                 {{"cia_codigo", "01"}, {"ncf_codigo", ncf},
                                  {"ncf_descripcion", d}, {"ncf_estado", "A"}});
        prueba::cliente(c(), "C1", "JUAN PEREZ");
        ejecutar("update clientes set clt_rnc = '131-1', clt_cedula = '' where clt_codigo = 'C1'");
    }

    void venta(const Venta& v)
    {
        prueba::insertarFila(
            c(), "facturas",
            {{"cia_codigo", "01"}, {"loc_codigo", v.loc}, {"tdo_codigo", v.tdo},
             {"fac_codigo", v.fac}, {"fac_fecha", v.fecha}, {"clt_codigo", "C1"},
             {"clt_nombres", "JUAN PEREZ"}, {"fac_bruto", v.subtotal}, {"fac_descuento", 0},
             {"fac_subtotal", v.subtotal}, {"fac_impuesto", v.impuesto},
             {"fac_neto", v.subtotal + v.impuesto}, {"fac_estado", v.estado},
             {"mon_codigo", v.tasa == 1 ? "RD" : "US"}, {"mon_tasa", v.tasa},
             {"ncf_codigo", v.ncfTipo}, {"fac_ncf", v.ncf}});
    }

    TFRepFacturasComprobantesFiscales& pantallaNCF()
    {
        auto& p = abrir<TFRepFacturasComprobantesFiscales>();
        p.presentar = [this](report::Report& r) { texto = r.generate().texts(0); };
        return p;
    }

    QList<qint64> seleccion(const FiltroNCF& f)
    {
        auto q = ConsultaFacturasNCF(c(), f);
        QList<qint64> numeros;
        for (const db::Row& r : q->abrir().rows()) numeros << r.integer("fac_codigo");
        return numeros;
    }

    static QByteArray leer(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>");
    }

    QStringList texto;
};

QUIMBO_EN_MOTORES(VentasNCF);

TEST_P(VentasNCF, SelectionKeepsOnlyFiscalLocationsStatesAndListedCodes)
{
    venta({.loc = "01", .fac = 1, .ncf = "B0100000003"});
    venta({.loc = "02", .fac = 2, .ncf = "B0100000001", .ncfTipo = "B01"});
    venta({.loc = "02", .fac = 3, .ncf = "B0200000001", .ncfTipo = "B02"});
    venta({.loc = "03", .fac = 4, .ncf = "B0100000002"});           // adm location
    venta({.loc = "01", .fac = 5, .estado = "R", .ncf = "B0100000009"});
    venta({.loc = "01", .fac = 6, .ncf = "B0100000004", .tdo = "FX"});  // type without NCF
    venta({.loc = "01", .fac = 7, .fecha = QDate(2019, 4, 1), .ncf = "B0100000005"});

    const QDate desde(2019, 3, 1), hasta(2019, 3, 31);
    struct Caso {
        const char* nombre;
        FiltroNCF filtro;
        QList<qint64> esperado;
    };
    const Caso casos[] = {
        {"active, ordered by type then NCF", {"01", desde, hasta}, {2, 1, 3}},
        {"ordered by number", {"01", desde, hasta, {}, {}, false, true}, {1, 2, 3}},
        {"annulled only", {"01", desde, hasta, {}, {}, true}, {5}},
        {"one NCF type", {"01", desde, hasta, {}, "B02"}, {3}},
        {"blank line between two codes", {"01", desde, hasta, "01\n\n02\n"}, {2, 1, 3}},
        {"one location", {"01", desde, hasta, " 02 "}, {2, 3}},
        {"the adm location asked for by name", {"01", desde, hasta, "03"}, {}},
        {"a code holding a quote", {"01", desde, hasta, "0'1"}, {}},
        {"no dates", {"01", {}, {}}, {2, 1, 7, 3}},
        {"another company", {"02", desde, hasta}, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(seleccion(caso.filtro), caso.esperado);
    }
}

TEST_P(VentasNCF, ListShowsPesosWithGroupAndGrandTotals)
{
    venta({.fac = 1, .ncf = "B0100000001", .subtotal = 100, .impuesto = 18, .tasa = 45});
    venta({.fac = 2, .ncf = "B0100000002", .subtotal = 200, .impuesto = 36});
    venta({.fac = 3, .ncf = "B0200000001", .ncfTipo = "B02", .subtotal = 50, .impuesto = 9});
    auto& p = pantallaNCF();
    p.editfac_fechad->setText("01/03/2019");
    p.editfac_fechah->setText("31/03/2019");
    p.btnImprimir->click();
    ASSERT_FALSE(texto.isEmpty()) << (*mensajes)->last().toStdString();
    const QString t = texto.join('\n');
    for (const char* s : {"Relacion de Facturas", "Reporte de Facturas Activas", "Valores en RD$",
                          "Desde el : 01/03/2019  Hasta el : 31/03/2019", "CREDITO FISCAL",
                          "CONSUMIDOR FINAL", "4,500.00", "5,310.00", "810.00", "131-1",
                          "Total Ventas", "4,750.00"})
        EXPECT_TRUE(t.contains(s)) << s << "\n" << t.toStdString();
    // The B01 group's net: 5,310.00 + 236.00.
    EXPECT_TRUE(t.contains("5,546.00")) << t.toStdString();
    // Grand net: 5,546.00 + 59.00.
    EXPECT_TRUE(t.contains("5,605.00")) << t.toStdString();
}

TEST_P(VentasNCF, OnlyTheEndDateGivesItsCaptionAndEmptySelectionsSaySo)
{
    venta({.fac = 1, .fecha = QDate(2019, 3, 10)});
    auto& p = pantallaNCF();
    p.editfac_fechad->setText("");
    p.editfac_fechah->setText("31/03/2019");
    p.btnImprimir->click();
    EXPECT_TRUE(texto.join('\n').contains("  Hasta el : 31/03/2019"));
    EXPECT_FALSE(texto.join('\n').contains("Desde el"));

    texto.clear();
    p.editfac_fechah->setText("28/02/2019");
    p.btnImprimir->click();
    EXPECT_TRUE(texto.isEmpty());
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");

    p.cbFormatoRenta->setChecked(true);
    p.setOpcion("rgFormato", 0);
    p.btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros por procesar!!!");
    EXPECT_TRUE(p.archivo().isEmpty());

    // Untick: the choice goes, the list is back.
    p.cbFormatoRenta->setChecked(false);
    EXPECT_EQ(p.opcion("rgFormato"), -1);
}

TEST_P(VentasNCF, File608ListsTheAnnulledReceiptsOfTheMonth)
{
    venta({.fac = 1, .fecha = QDate(2019, 3, 2), .estado = "R", .ncf = "B0100000011"});
    venta({.loc = "02", .fac = 2, .fecha = QDate(2019, 3, 31), .estado = "R", .ncf = "B0100000012"});
    venta({.fac = 3, .fecha = QDate(2019, 3, 15), .estado = "R", .ncf = "B0100000013"});
    venta({.fac = 4, .fecha = QDate(2019, 3, 16), .ncf = "B0100000014"});               // active
    venta({.loc = "03", .fac = 5, .fecha = QDate(2019, 3, 17), .estado = "R", .ncf = "B0100000015"});
    auto& p = pantallaNCF();
    p.editfac_fechad->setText("01/03/2019");
    p.editfac_fechah->setText("31/03/2019");
    p.setOpcion("rgEstado", 1);
    p.cbFormatoRenta->setChecked(true);
    p.setOpcion("rgFormato", 1);
    p.btnImprimir->click();

    const QString archivo = ruta() + "documentos/60820190331";
    EXPECT_EQ(p.archivo(), archivo);
    EXPECT_EQ((*mensajes)->last(), "Archivo generado satisfactoriamente: " + archivo);
    EXPECT_EQ(leer(archivo), QByteArray("608101-00000-1201903000003\r\n"
                                     "        B010000001120190302\r\n"
                                     "        B010000001220190331\r\n"
                                     "        B010000001320190315\r\n"));
}

TEST(Lineas608, FieldsAreFittedToTheirWidths)
{
    struct Caso {
        const char* nombre;
        QString rnc, ncf;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"long RNC cut, short NCF right-aligned", " 1234567890123 ", "B0100000001",
         {"60812345678901202405000001", "        B010000000120240501"}},
        {"short RNC right-aligned, NCF longer than 19 cut", "101", "E310000000001234567XY",
         {"608        101202405000001", "E31000000000123456720240501"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(Lineas608(caso.rnc, QDate(2024, 5, 31), {{caso.ncf, QDate(2024, 5, 1)}}),
                  caso.esperado);
    }
}

TEST_P(VentasNCF, Workbook607DeclaresSalesAndReturnsInPesos)
{
    venta({.fac = 1, .fecha = QDate(2019, 3, 5), .ncf = "B0100000001", .subtotal = 100,
           .impuesto = 18, .tasa = 45});
    venta({.fac = 2, .fecha = QDate(2019, 3, 6), .estado = "R", .ncf = "B0100000002"});
    venta({.fac = 3, .fecha = QDate(2019, 2, 6), .ncf = "B0100000003"});
    prueba::insertarFila(c(), "devoluciones_ventas",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "DV"},
                          {"dev_codigo", 1}, {"tdo_codigo_referencia", "FN"},
                          {"fac_codigo_referencia", 3}, {"dev_fecha", QDate(2019, 3, 7)},
                          {"clt_codigo", "C1"}, {"dev_subtotal", 10}, {"dev_impuesto", 1.8},
                          {"dev_neto", 11.8}, {"dev_estado", "A"}, {"ncf_codigo", "B04"},
                          {"dev_ncf", "B0400000001"}});
    auto& p = pantallaNCF();
    p.editfac_fechad->setText("01/03/2019");
    p.editfac_fechah->setText("31/03/2019");
    p.cbFormatoRenta->setChecked(true);
    p.setOpcion("rgFormato", 0);
    p.btnImprimir->click();

    const QString archivo = ruta() + "documentos/607-201903.xlsx";
    ASSERT_EQ(p.archivo(), archivo) << (*mensajes)->last().toStdString();
    const office::SheetData hoja = office::readFirstSheet(archivo);
    ASSERT_EQ(hoja.rowCount(), 3);
    EXPECT_EQ(hoja.text(0, 0), "rnc_cedula");
    EXPECT_EQ(hoja.text(0, 21), "otras_formas_venta");
    const int col = Columnas607().indexOf("monto_facturado");
    struct Fila {
        QString rnc, tipo, ncf, modificado, fecha;
        double monto, itbis, efectivo;
    };
    const Fila esperado[] = {
        {"131-1", "1", "B0100000001", "", "20190305", 4500, 810, 5310},
        {"131-1", "1", "B0400000001", "B0100000003", "20190307", 10, 1.8, 0},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Fila& e = esperado[i];
        EXPECT_EQ(hoja.text(i + 1, 0), e.rnc);
        EXPECT_EQ(hoja.text(i + 1, 1), e.tipo);
        EXPECT_EQ(hoja.text(i + 1, 2), e.ncf);
        EXPECT_EQ(hoja.text(i + 1, 3), e.modificado);
        EXPECT_EQ(hoja.text(i + 1, 5), e.fecha);
        EXPECT_NEAR(hoja.cell(i + 1, col).toDouble(), e.monto, 1e-6);
        EXPECT_NEAR(hoja.cell(i + 1, col + 1).toDouble(), e.itbis, 1e-6);
        EXPECT_NEAR(hoja.cell(i + 1, Columnas607().indexOf("monto_efectivo")).toDouble(),
                    e.efectivo, 1e-6);
    }
}

TEST_P(VentasNCF, Workbook607FillsTheTemplateWhenThereIsOne)
{
    venta({.fac = 1, .fecha = QDate(2019, 3, 5), .ncf = "B0100000001", .subtotal = 100});
    venta({.fac = 2, .fecha = QDate(2019, 3, 6), .ncf = "B0100000002", .subtotal = 250});
    office::Workbook plantilla;
    auto& h = plantilla.addSheet("607");
    h.writeText(0, 0, "VENTAS DEL MES");
    h.writeText(1, 0, "<#d.comprobante_fiscal>");
    h.writeText(1, 1, "<#d.monto_facturado>");
    QDir().mkpath(ruta() + "template");
    plantilla.save(ruta() + "template/t_607.xlsx");

    auto& p = pantallaNCF();
    p.editfac_fechad->setText("01/03/2019");
    p.editfac_fechah->setText("31/03/2019");
    p.cbFormatoRenta->setChecked(true);
    p.setOpcion("rgFormato", 0);
    p.btnImprimir->click();
    ASSERT_FALSE(p.archivo().isEmpty()) << (*mensajes)->last().toStdString();
    const office::SheetData hoja = office::readFirstSheet(p.archivo());
    ASSERT_EQ(hoja.rowCount(), 3);
    EXPECT_EQ(hoja.text(0, 0), "VENTAS DEL MES");
    EXPECT_EQ(hoja.text(1, 0), "B0100000001");
    EXPECT_NEAR(hoja.cell(2, 1).toDouble(), 250, 1e-6);
}

// Two returns of March: one of an invoice on file, one whose invoice is not.
class DevolucionesNCF : public VentasNCF {
  protected:
    void SetUp() override
    {
        VentasNCF::SetUp();
        ejecutar("update clientes set clt_rnc = ' 131-00012-3 ' where clt_codigo = 'C1'");
        prueba::tipoDocumento(c(), {.tdo = "DN", .tipo = "DV", .afectaExistencia = "N"});
        ejecutar("update tipos_documentos set tdo_descripcion = 'NOTA DE CREDITO'"
                 " where tdo_codigo = 'DN'");
        venta({.fac = 3, .fecha = QDate(2019, 2, 6), .ncf = "B0100000003"});
        devolucion(2, 99, QDate(2019, 3, 8), "B0400000002", 1800);
        devolucion(1, 3, QDate(2019, 3, 7), "B0400000001", 18);
    }
    void devolucion(qint64 numero, qint64 factura, const QDate& fecha, const QString& ncf,
                    double itbis)
    {
        prueba::insertarFila(
            c(), "devoluciones_ventas",
            {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "DN"},
             {"dev_codigo", numero}, {"tdo_codigo_referencia", "FN"},
             {"fac_codigo_referencia", factura}, {"dev_fecha", fecha}, {"clt_codigo", "C1"},
             {"dev_bruto", itbis * 100 / 18}, {"dev_descuento", 0},
             {"dev_subtotal", itbis * 100 / 18}, {"dev_impuesto", itbis},
             {"dev_neto", itbis * 118 / 18}, {"dev_estado", "A"}, {"ncf_codigo", "B04"},
             {"dev_ncf", ncf}});
    }
    TFRepDevolucionesComprobantesFiscales& pantallaDevoluciones()
    {
        auto& p = abrir<TFRepDevolucionesComprobantesFiscales>();
        p.presentar = [this](report::Report& r) { texto = r.generate().texts(0); };
        p.editfac_fechad->setText("01/03/2019");
        p.editfac_fechah->setText("31/03/2019");
        return p;
    }
};

QUIMBO_EN_MOTORES(DevolucionesNCF);

TEST_P(DevolucionesNCF, TextLayoutCleansTheRncAndLeavesAMissingInvoiceBlank)
{
    auto& p = pantallaDevoluciones();
    p.cbArchivoTexto->setChecked(true);
    p.btnImprimir->click();
    const QString archivo = ruta() + "documentos/DEVOLUCIONES-20190331.txt";
    ASSERT_EQ(p.archivo(), archivo) << (*mensajes)->last().toStdString();
    EXPECT_EQ(leer(archivo),
              QByteArray("RNC o CEDULA    TIPO Numero Comprobante  Comprobante Fiscal  Fecha Comprobante Itbis Facturado Monto Facturado\r\n"
                         "                     Fiscal              Modificado                                                           \r\n"
                         "131000123        1   B0400000001         B0100000003            07/03/2019               18.00          118.00\r\n"
                         "131000123        1   B0400000002                                08/03/2019            1,800.00       11,800.00\r\n"
                         "Total Devoluciones                                                                    1,818.00       11,918.00\r\n"));
}

TEST_P(DevolucionesNCF, PrintedListTitlesAndCaptions)
{
    struct Caso {
        const char* nombre;
        int orden;
        QString desde;
        QStringList contiene, noContiene;
    };
    const Caso casos[] = {
        {"by NCF", 0, "01/03/2019",
         {"NCF", "Desde el : 01/03/2019  Hasta el : 31/03/2019", "NOTA DE CREDITO",
          "Total Ventas", "Reporte de Devoluciones Activas", "Valores en RD$", "11,918.00"},
         {"CONTRATO"}},
        {"by number, only the end date", 1, "",
         {"CONTRATO", "  Hasta el : 31/03/2019"},
         {"Desde el"}},
    };
    auto& p = pantallaDevoluciones();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        texto.clear();
        p.editfac_fechad->setText(caso.desde);
        p.setOpcion("rgOrden", caso.orden);
        p.btnImprimir->click();
        const QString t = texto.join('\n');
        for (const QString& s : caso.contiene) EXPECT_TRUE(t.contains(s)) << s.toStdString();
        for (const QString& s : caso.noContiene) EXPECT_FALSE(t.contains(s)) << s.toStdString();
        // The return number order puts return 1 first; the NCF order too, by its NCF.
        EXPECT_LT(t.indexOf("B0400000001"), t.indexOf("B0400000002"));
    }
    p.setOpcion("rgEstado", 1);
    p.btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
}

class PlanesNCF : public VentasNCF {};
INSTANTIATE_TEST_SUITE_P(Motores, PlanesNCF, testing::Values(db::Engine::Sqlite),
                         prueba::nombreMotor);

TEST_P(PlanesNCF, InvoiceSelectionAndView607ReadThroughIndexes)
{
    const FiltroNCF f{"01", QDate(2019, 3, 1), QDate(2019, 3, 31), "01\n02"};
    const std::pair<const char*, QStringList> planes[] = {
        {"invoice selection", ConsultaFacturasNCF(c(), f)->planSqlite()},
        {"view607", Consulta607(c(), f)->planSqlite()},
    };
    for (const auto& [nombre, plan] : planes) {
        SCOPED_TRACE(nombre);
        for (const QString& paso : plan)
            for (const char* tabla : {"fac", "dev"})
                EXPECT_FALSE(paso == QString("SCAN ") + tabla ||
                             paso.startsWith(QString("SCAN ") + tabla + " "))
                    << plan.join(" | ").toStdString();
    }
}

TEST_P(VentasNCF, ScreensOpenFromTheMenu)
{
    const std::pair<const char*, const char*> ventanas[] = {
        {"TFRepFacturasComprobantesFiscales", "Relación de Facturas (Comprobantes Fiscales)"},
        {"TFRepDevolucionesComprobantesFiscales",
         "Relación de Devoluciones (Comprobantes Fiscales)"},
    };
    for (const auto& [clase, titulo] : ventanas) {
        SCOPED_TRACE(clase);
        bool enMenu = false;
        for (const menu::Item& i : menu::Items())
            if (i.clase && QString::fromLatin1(i.clase) == clase) enMenu = true;
        EXPECT_TRUE(enMenu);
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), titulo);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
