/*
 * Checks the printed forms of a pro-forma. LeerPrefacturaReporte() reads the header and its lines
 * into one list of rows, the layout functions build a report from those rows, and the texts taken
 * from its PDF are compared with those that must and must not appear. The same reading also guards
 * the authorisation: when a line cannot be read completely the list comes back empty, so nothing
 * is printed and no stock is moved.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <functional>

#include "core/context/errores.h"
#include "impresionprf_prueba.h"
#include "invoicing/impresionfactura.h"
#include "invoicing_variants/prefacturas_autorizacion.h"
#include "invoicing_variants/reports/prefacturas_impresion.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "support/informe.h"

namespace {

using prueba::LineaImpresionPrf;

class Prefacturas : public prueba::ImpresionPrfBD {
  protected:
    // Gives the company and branch recognisable texts for the heading, so that finding them in the
    // PDF shows they were read from the tables.
    void SetUp() override
    {
        prueba::ImpresionPrfBD::SetUp();
        ejecutar(
            "update companias set cia_descripcion = 'FERRETERIA MODELO',"
            " cia_slogan = 'SIEMPRE A TIEMPO' where cia_codigo = '01'");
        ejecutar(
            "update localidades set loc_descripcion = 'PRINCIPAL',"
            " loc_telefono = '809-555-0000' where cia_codigo = '01' and loc_codigo = '01'");
    }
};

// ---- Layouts ----

TEST_P(Prefacturas, CadaFormatoMuestraSusBloques)
{
    // The amounts follow from these lines: 2 x 1180 = 2,360.00, and with the 236 of the second
    // line the total is 2,596.00.
    prefactura({{.art = "A1", .cantidad = 2, .precio = 1180},
                {.art = "A2", .cantidad = 1, .precio = 236}});
    const QList<db::Row> filas = LeerPrefacturaReporte(c(), clave());
    ASSERT_EQ(filas.size(), 2);

    struct Caso {
        QString nombre;
        std::function<std::unique_ptr<report::Report>()> crear;
        QStringList estan;
        QStringList faltan;
    };
    // The second case hides prices, line amounts and the total, yet the financing terms still
    // print, so they do not depend on that switch.
    const QList<Caso> casos = {
        {"repPrefacturas",
         [&] { return CrearReportePrefactura(filas, true); },
         {"FERRETERIA MODELO",
          "PRINCIPAL",
          "Teléfono: 809-555-0000",
          "SIEMPRE A TIEMPO",
          "PREFACTURA",
          "Número: 15",
          "Fecha: 07/03/2026",
          "Vendedor: VE  VENDEDOR UNO",
          "Nombre: JUAN PEREZ",
          "Direccion: CALLE PRIMERA 12",
          "Telefono: 809-555-0101",
          "Observacion: ENTREGA EN OBRA",
          "Referencia: CO 4",
          "Producto",
          "Descripción",
          "Referencia",
          "Cantidad",
          "Precio",
          "Importe",
          "A1",
          "DESC A1",
          "REF-A1",
          "2.00",
          "1,180.00",
          "2,360.00",
          "Total",
          "2,596.00",
          "VALIDA POR 15 DIAS",
          "INICIAL DE RD$ 2,000.00",
          "3 CUOTAS DE RD$ 1,500.00",
          "Realizado Por",
          "Firma del Cliente"},
         {}},
        {"repPrefacturas",
         [&] { return CrearReportePrefactura(filas, false); },
         {"Cantidad", "DESC A1", "2.00", "1.00", "INICIAL DE RD$ 2,000.00"},
         {"Precio", "Importe", "Total", "1,180.00", "2,360.00", "2,596.00"}},
        {"repKesta",
         [&] { return CrearReporteKesta(filas); },
         {"07/03/2026", "15", "PREFACTURA", "VENDEDOR UNO", "C1", "JUAN PEREZ", "CALLE PRIMERA 12",
          "DESC A1", "DESC A2", "1,180.00", "2,360.00", "DESCUENTO:", "SUBTOTAL:", "2,596.00",
          "0.00"},
         {"Total", "Firma del Cliente"}},
    };
    int n = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre.toStdString() + " " + std::to_string(n));
        auto r = k.crear();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->name(), k.nombre);
        EXPECT_DOUBLE_EQ(r->page().width(), 215.9);
        const QStringList t = prueba::textosPdf(*r);
        // On a QStringList, contains() looks for a whole entry and not for part of one. That is
        // why "Total" can be absent from the repKesta layout while "SUBTOTAL:" is present.
        for (const QString& b : k.estan) EXPECT_TRUE(t.contains(b)) << b.toStdString();
        for (const QString& b : k.faltan) EXPECT_FALSE(t.contains(b)) << b.toStdString();
        // Two cases share the name repPrefacturas; the counter keeps the second from overwriting
        // the file of the first.
        const QString pdf = ruta() + k.nombre + QString::number(n++) + ".pdf";
        r->exportPdf(pdf);
        EXPECT_GT(QFileInfo(pdf).size(), 0);
    }
}

TEST_P(Prefacturas, SinCuotasNoHayFinanciamiento)
{
    prefactura({{.art = "A1"}});
    // A zero instalment removes the whole financing block, including the initial payment, whose
    // own amount is left unchanged.
    ejecutar("update prefacturas set prf_monto_cuota = 0");
    const QStringList t =
        prueba::textosPdf(*CrearReportePrefactura(LeerPrefacturaReporte(c(), clave()), true));
    EXPECT_FALSE(t.contains("INICIAL DE RD$ 2,000.00"));
    // Unlike contains(), filter() matches part of an entry, so this rules out the instalment text
    // whatever its count or amount.
    EXPECT_FALSE(t.filter("CUOTAS DE RD$").size() > 0);
}

TEST_P(Prefacturas, ConLineaIncompletaNoSeEncuentra)
{
    prefactura({{.art = "A1"}, {.art = "A2"}});
    EXPECT_EQ(LeerPrefacturaReporte(c(), clave()).size(), 2);
    // A line whose article is gone would print, and take from stock, a pro-forma short of it.
    ejecutar("update prefacturas_detalle set art_codigo = 'ZZ' where dpf_item = 2");
    // One bad line out of two empties the whole result instead of leaving one row. The report is
    // then null, and the authorisation throws a Rechazo rather than moving only the good line.
    EXPECT_TRUE(LeerPrefacturaReporte(c(), clave()).isEmpty());
    EXPECT_FALSE(ReportePrefactura(c(), clave(), "", true));
    EXPECT_THROW(AfectarInventarioPrefactura(c(), clave(), "01"), Rechazo);
}

// The single-note layout: no header seller, each line its own; the price before tax with each
// line's discount and tax, and the amounts at the foot.
TEST_P(Prefacturas, VendedorPorLineaYMontosAlPie)
{
    prefactura({{.art = "A1", .cantidad = 2, .precio = 100}, {.art = "A2", .precio = 50}});
    // The totals agree with the lines: 2 x 100 + 50 = 250 gross, less 12.5 discount, plus 20 tax,
    // gives 257.5. The empty header seller is accepted and leaves the seller to each line.
    ejecutar("update prefacturas set ven_codigo = '', prf_bruto = 250, prf_descuento = 12.5,"
             " prf_impuesto = 20, prf_neto = 257.5");
    ejecutar("update prefacturas_detalle set ven_codigo = 'VE', dpf_descuento = 12.5,"
             " dpf_impuesto = 20 where dpf_item = 1");
    // A line whose seller is gone still prints and moves: the outer join keeps it.
    ejecutar("update prefacturas_detalle set ven_codigo = 'XX' where dpf_item = 2");
    const QList<db::Row> filas = LeerPrefacturaReporte(c(), clave());
    ASSERT_EQ(filas.size(), 2);
    // The third argument selects this layout.
    const QStringList t = prueba::textosPdf(*CrearReportePrefactura(filas, true, true));
    for (const char* b : {"Vendedor: VE  VENDEDOR UNO", "Desc.", "Itbis", "SubTotal", "Descuento",
                          "250.00", "12.50", "20.00", "257.50", "100.00"})
        EXPECT_TRUE(t.contains(b)) << b;
    // The pro-forma still has its instalment amount, so it is the layout, not a zero, that leaves
    // the financing out.
    EXPECT_FALSE(t.contains("INICIAL DE RD$ 2,000.00"));

    // Hiding prices here also drops the discount column and the amounts at the foot, since either
    // would reveal them; the quantities stay.
    const QStringList sinPrecio = prueba::textosPdf(*CrearReportePrefactura(filas, false, true));
    for (const char* b : {"SubTotal", "Desc.", "257.50", "12.50"})
        EXPECT_FALSE(sinPrecio.contains(b)) << b;
    EXPECT_TRUE(sinPrecio.contains("Cantidad"));

    // A header seller that is gone still leaves a base pro-forma unread.
    ejecutar("update prefacturas set ven_codigo = 'ZZ'");
    ejecutar("update prefacturas_detalle set ven_codigo = null");
    EXPECT_TRUE(LeerPrefacturaReporte(c(), clave()).isEmpty());
}

QUIMBO_EN_MOTORES(Prefacturas);

}  // namespace
