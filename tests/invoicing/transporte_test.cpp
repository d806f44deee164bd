/*
 * Tests what is sold and spent through each means of transport, and the screen that keeps the list
 * of them. Before each test the fixture seeds two media and five invoices that differ in medium,
 * currency, rate or state. The sales test reads those invoices through a query and then a printed
 * report, while the expenses test adds its own inventory documents first. The last test drives the
 * maintenance screen through its dataset, its navigator and its search box, checking the table as
 * well as the screen.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/lookups/criterios.h"
#include "core/context/globals.h"
#include "facturas_prueba.h"
#include "invoicing/reports/reportestransporte.h"
#include "invoicing/screens/udefmediostransporte.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/codigodescripcion.h"
#include "platform/ui/messages.h"
#include "platform/ui/navegador.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/pantalla.h"

namespace {

// Media T1 "CAMION" and T2 "GUAGUA". Invoices: FZ 1 by T1 in dollars at 50, FZ 2 by T2 in
// pesos, FZ 3 with no medium, FZ 4 with a medium gone from the master, FZ 5 by T1 annulled.
class Transporte : public prueba::PantallaConNavegador {
  protected:
    void SetUp() override
    {
        PantallaConNavegador::SetUp();
        // These match the '01' codes written in the rows inserted here and in the expenses test.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gb_sesion_iniciada = false;
        using namespace prueba;
        tipoDocumento(c(), {.tdo = "FZ", .tipo = "FT", .entradaSalida = "S"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'FZ'");
        cliente(c(), "C1", "MARIA");
        for (auto [cod, desc] : {std::pair{"T1", "CAMION"}, std::pair{"T2", "GUAGUA"}})
            insertarFila(c(), "medios_transporte",
                         {{"cia_codigo", "01"}, {"mtr_codigo", cod}, {"mtr_descripcion", desc}});
        // Each invoice has its own price, so an amount in a result also tells which invoice it
        // came from.
        const struct {
            qint64 fac;
            double precio;
            QString mtr, mon, estado;
            double tasa;
        } facturas[] = {{1, 100, "T1", "US", "A", 50},
                        {2, 200, "T2", "RD", "A", 1},
                        {3, 300, "", "RD", "A", 1},
                        {4, 400, "XX", "RD", "A", 1},
                        {5, 500, "T1", "RD", "R", 1}};
        for (const auto& f : facturas) {
            // Only the price of the line is given. The expected amounts, such as 200 for FZ 2,
            // rely on the helper's defaults leaving the invoice's net equal to that price.
            facturaPosteada(c(), {.tdo = "FZ", .fac = f.fac, .estado = f.estado,
                          .lineas = {{.precio = f.precio}}});
            // The medium, currency and rate are written over the posted invoice. An empty medium
            // is bound as a null QVariant, so FZ 3 holds NULL, while FZ 4 holds "XX", a code with
            // no row in medios_transporte.
            ejecutar("update facturas set mtr_codigo = :m, mon_codigo = :mon, mon_tasa = :t"
                     " where fac_codigo = :f",
                     {{"m", f.mtr.isEmpty() ? QVariant() : QVariant(f.mtr)},
                      {"mon", f.mon},
                      {"t", f.tasa},
                      {"f", f.fac}});
        }
    }

    // Runs the sales query and keeps number and net of each row in the order the query returns
    // them, so comparing lists also checks that order.
    QList<QPair<qint64, double>> ventas(const FiltroVentasMedios& f)
    {
        auto q = ConsultaVentasMedios(c(), f);
        QList<QPair<qint64, double>> r;
        for (const db::Row& x : q->abrir().rows())
            r.append({x.value("fac_codigo").toLongLong(), x.dbl("fac_neto")});
        return r;
    }

    // Gathers the printed text of one report element page by page, so a value printed several
    // times appears several times in the list.
    static QStringList textos(const report::Document& d, const QString& elemento)
    {
        QStringList t;
        for (int p = 0; p < d.pageCount(); ++p)
            for (const report::Primitive& x : d.find(p, elemento)) t << x.text;
        return t;
    }
};
QUIMBO_EN_MOTORES(Transporte);

// Only invoices with a medium of the master; without a currency each at its own rate, with one
// only that currency's invoices as they are; the state and the medium narrow the list.
TEST_P(Transporte, VentasPorMedio)
{
    using V = QList<QPair<qint64, double>>;
    using E = FiltroVentasMedios;
    // With no currency FZ 1 counts 100 x 50 = 5000 and FZ 2 200 x 1 = 200. Asking for "US" leaves
    // FZ 1 at its own 100. The default state leaves out FZ 5, whose "R" is what Rechazadas
    // selects.
    const struct {
        FiltroVentasMedios f;
        V esperadas;
    } casos[] = {{{.loc = "01"}, V{{1, 5000}, {2, 200}}},
                 {{.loc = "01", .mon = "US"}, V{{1, 100}}},
                 {{.loc = "01", .mtr = "T2"}, V{{2, 200}}},
                 {{.loc = "01", .estado = E::Rechazadas}, V{{5, 500}}},
                 {{.loc = "02"}, V{}}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.f.mon.toStdString() + k.f.mtr.toStdString() + k.f.loc.toStdString());
        EXPECT_EQ(ventas(k.f), k.esperadas);
    }

    auto q = ConsultaVentasMedios(c(), {.loc = "01"});
    auto r = ReporteVentasMedios(report::Data::fromQuery(q->abrir()), EncabezadoReporte{});
    const report::Document d = r->generate();
    EXPECT_EQ(textos(d, "dbtMTR_DESCRIPCION"), (QStringList{"CAMION", "GUAGUA"}));
    // The total adds the converted amounts, 5000 + 200, not the 100 dollars as they stand.
    EXPECT_EQ(textos(d, "calcfac_netoTotal"), QStringList{"5,200.00"});
    EXPECT_TRUE(textos(d, "dbtnombre_cliente").first().startsWith("MARIA"));
}

// Adjustments and consumptions charged to a medium, per medium and type; other documents and
// lines without a medium stay out.
TEST_P(Transporte, GastosPorMedio)
{
    using namespace prueba;
    tipoDocumento(c(), {.tdo = "AJM", .tipo = "AJ"});
    tipoDocumento(c(), {.tdo = "COM", .tipo = "CO"});
    tipoDocumento(c(), {.tdo = "ENM", .tipo = "EN"});
    articulo(c(), {.art = "A1"});
    // Costs are totals of the line, not unit costs. Two lines should stay out: the 40 of AJM 1,
    // which has no medium, and the 200 of ENM, whose type is EN.
    const struct {
        QString tdo;
        int tri, item;
        double cantidad, costo;
        QString mtr;
    } lineas[] = {{"AJM", 1, 1, 2, 80, "T1"}, {"AJM", 1, 2, 1, 40, ""},
                  {"COM", 2, 1, 3, 120, "T1"}, {"AJM", 4, 1, 1, 10, "T2"},
                  {"ENM", 3, 1, 5, 200, "T1"}};
    for (const auto& l : lineas) {
        // The header is inserted once per document, with its first item, so item 1 must come
        // before the other items in the table.
        if (l.item == 1)
            insertarFila(c(), "transacciones_inv",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", l.tdo},
                          {"tri_codigo", l.tri}, {"tri_fecha", QDate::currentDate()},
                          {"tri_estado", "A"}});
        // The unit cost is derived from the line's total: 80 over 2 units gives 40.
        insertarFila(c(), "transacciones_inv_detalle",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", l.tdo},
                      {"tri_codigo", l.tri}, {"dti_item", l.item}, {"alm_codigo", "01"},
                      {"tpi_codigo", "01"}, {"art_codigo", "A1"}, {"dti_cantidad", l.cantidad},
                      {"dti_costo_unitario", l.costo / l.cantidad}, {"dti_costo_neto", l.costo},
                      {"mtr_codigo", l.mtr.isEmpty() ? QVariant() : QVariant(l.mtr)}});
    }
    // Detailed or summarised, the report must give the same headings and totals.
    for (bool resumido : {false, true}) {
        SCOPED_TRACE(resumido);
        auto q = ConsultaGastosMedios(c(), {.resumido = resumido});
        auto r = ReporteGastosMedios(report::Data::fromQuery(q->abrir()), EncabezadoReporte{},
                                     resumido);
        const report::Document d = r->generate();
        EXPECT_EQ(textos(d, "dbtMTR_CODIGO"), (QStringList{"T1", "T2"}));
        // One total per type within each medium: T1 has 80 for AJM and 120 for COM, T2 has 10 for
        // AJM.
        EXPECT_EQ(textos(d, "calcdti_costo_netogrpTipo"),
                  (QStringList{"80.00", "120.00", "10.00"}));
    }
    // Narrowed to T1, the query keeps two rows, the AJM line of 80 and the COM line of 120.
    auto q = ConsultaGastosMedios(c(), {.mtr = "T1"});
    EXPECT_EQ(q->abrir().recordCount(), 2);
}

// A new medium belongs to the company with its defaults; its code is typed only while new; the
// search moves to a medium or says it is not there.
TEST_P(Transporte, MaestroDeMedios)
{
    auto& p = abrir<TFDefMediosTransporte>();
    // This is the screen's own dataset, so edits and moves made through it are what the screen's
    // fields react to.
    db::TableDataset& t = *p.qryMedios;
    EXPECT_EQ(t.count(), 2);
    EXPECT_TRUE(p.editmtr_codigo->isReadOnly());
    nav->pulsar(ui::Navegador::Insertar);
    EXPECT_FALSE(p.editmtr_codigo->isReadOnly());
    t.setValue("mtr_codigo", "T3");
    t.setValue("mtr_descripcion", "PATANA");
    ASSERT_TRUE(ui::guarded([&] { t.post(); }));
    EXPECT_TRUE(p.editmtr_codigo->isReadOnly());
    // The test typed only the code and the description, so the other values must have been filled
    // in on the way to the table.
    EXPECT_EQ(contar("medios_transporte", "mtr_codigo = 'T3' and cia_codigo = '01' and"
                                          " mtr_estado = 'A' and mtr_ind_descuento = 'N' and"
                                          " mtr_tipo = '1'"),
              1);

    prueba::insertarFila(c(), "tipo_medio_transporte",
                 {{"cia_codigo", "01"}, {"tmt_codigo", "VO"}, {"tmt_descripcion", "VOLQUETA"}});
    ejecutar("update medios_transporte set tmt_codigo = 'VO' where mtr_codigo = 'T2'");
    // The rows above were written straight to the database after the screen had loaded its data,
    // so the dataset must read them again before the type can show.
    t.refresh();
    p.btnBuscar->click();
    p.editBuscar->setText("T2");
    // The exit handler, which does the search, is called directly instead of moving the focus
    // away.
    p.editBuscarExit();
    EXPECT_EQ(t.str("mtr_codigo"), "T2");
    EXPECT_EQ(p.tipo->descripcion()->text(), "VOLQUETA");
    EXPECT_TRUE(p.editBuscar->isHidden());
    p.btnBuscar->click();
    p.editBuscar->setText("ZZ");
    p.editBuscarExit();
    EXPECT_EQ((*mensajes)->last(),
              "Ficha no encontrada o no existe. Por favor, revise y trate nuevamente");
    // A failed search leaves the dataset on T2, where the previous one put it, and keeps the box
    // open, whereas a successful one hides it.
    EXPECT_EQ(t.str("mtr_codigo"), "T2");
    EXPECT_FALSE(p.editBuscar->isHidden());
}

}  // namespace
