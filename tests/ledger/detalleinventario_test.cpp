#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "ledger/detalleinventario.h"
#include "ledger/mayor_fixture.h"
#include "ledger/screens/uprodetallecontable.h"
#include "platform/db/error.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "support/rechazo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A reception "RC" (affects payables) from supplier S1 whose account is 2101; articles A1 and A2
// carry the account 1101, A3 none. The ledger parameters name the stock account 1102 and the
// tax-paid account 1103.
class DetalleInventarioContable : public prueba::Mayor {
  protected:
    void SetUp() override
    {
        Mayor::SetUp();
        cuenta("1102", "11", "D", "1");
        cuenta("1103", "11", "D", "1");
        ejecutar("update parametros_con set cat_inventario = '1102', cat_itbis_pagado = '1103'");
        prueba::tipoDocumento(c(), {.tdo = "RC", .tipo = "EN", .entradaSalida = "E",
                                    .afectaCxp = "S"});
        prueba::tipoDocumento(c(), {.tdo = "SA", .tipo = "SA", .entradaSalida = "S"});
        prueba::suplidor(c(), "S1");
        ejecutar("update suplidores set cat_codigo = '2101' where sup_codigo = 'S1'");
        for (const auto& [art, cat] : {std::pair{"A1", "1101"}, {"A2", "1101"}, {"A3", ""}})
            prueba::insertarFila(c(), "articulos",
                                 {{"cia_codigo", "01"}, {"tpi_codigo", "01"}, {"art_codigo", art},
                                  {"art_descripcion", art}, {"cat_codigo", cat}});
        transaccion("RC", 1, "A", {{"A1", 600, 108, 708}, {"A2", 400, 72, 472}, {"A3", 500, 0, 500}});
    }
    void transaccion(const QString& tdo, qint64 n, const QString& estado,
                     const QList<std::tuple<QString, double, double, double>>& lineas,
                     const QString& generada = "N")
    {
        prueba::insertarFila(c(), "transacciones_inv",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo},
                              {"tri_codigo", n}, {"tri_fecha", QDate(2025, 3, 4)},
                              {"sup_codigo", "S1"}, {"tri_estado", estado},
                              {"tri_entrada_generada", generada}});
        int item = 0;
        for (const auto& [art, costo, itbis, neto] : lineas)
            prueba::insertarFila(c(), "transacciones_inv_detalle",
                                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo},
                                  {"tri_codigo", n}, {"dti_item", ++item}, {"tpi_codigo", "01"},
                                  {"art_codigo", art}, {"dti_costo_total", costo},
                                  {"dti_monto_itbis", itbis}, {"dti_monto_descuento", 0.0},
                                  {"dti_costo_neto", neto}});
    }
};
QUIMBO_EN_MOTORES(DetalleInventarioContable);

TEST_P(DetalleInventarioContable, ReceptionDebitsArticleAccountsAndTaxAndCreditsTheSupplier)
{
    const DetalleInventario d = ArmarDetalleInventario(c(), "RC", 1);
    struct Esperada {
        const char* cat;
        double debito, credito;
    };
    const QList<Esperada> esperadas = {
        {"1101", 1000, 0}, {"1103", 180, 0}, {"2101", 0, 1180}, {"1102", 500, 0}, {"2101", 0, 500}};
    ASSERT_EQ(d.lineas.size(), esperadas.size());
    for (int i = 0; i < esperadas.size(); ++i) {
        EXPECT_EQ(d.lineas[i].cat_codigo, esperadas[i].cat) << i;
        EXPECT_DOUBLE_EQ(d.lineas[i].debito, esperadas[i].debito) << i;
        EXPECT_DOUBLE_EQ(d.lineas[i].credito, esperadas[i].credito) << i;
    }
    EXPECT_EQ(d.lineas[0].descripcion, "CTA 1101");
    EXPECT_DOUBLE_EQ(d.debito, 1680);
    EXPECT_DOUBLE_EQ(d.credito, 1680);
    EXPECT_EQ(d.fecha, QDate(2025, 3, 4));
    EXPECT_TRUE(d.grabable);

    // Without a stock account in the parameters the article without account stops it.
    ejecutar("update parametros_con set cat_inventario = ''");
    EXPECT_THROW(ArmarDetalleInventario(c(), "RC", 1), db::Error);
    EXPECT_THROW(ArmarDetalleInventario(c(), "RC", 99), db::Error);
}

// A discounted reception credits the discount on its own account, so its lines balance; a line
// taken by a journal generation closes the transaction for storing.
TEST_P(DetalleInventarioContable, DiscountIsCreditedAndATakenLineClosesTheTransaction)
{
    cuenta("4105", "41", "D", "1");
    ejecutar("update parametros_con set cat_descuento_compras = '4105'");
    transaccion("RC", 5, "A", {{"A1", 600, 108, 648}, {"A2", 400, 72, 432}});
    ejecutar("update transacciones_inv_detalle set dti_monto_descuento = 50 where tri_codigo = 5");
    const DetalleInventario d = ArmarDetalleInventario(c(), "RC", 5);
    QStringList lineas;
    for (const LineaDetalleInventario& l : d.lineas)
        lineas << QString("%1 %2/%3").arg(l.cat_codigo).arg(l.debito).arg(l.credito);
    EXPECT_EQ(lineas, QStringList({"1101 1000/0", "1103 180/0", "2101 0/1080", "4105 0/100"}));
    EXPECT_DOUBLE_EQ(d.debito, d.credito);
    EXPECT_TRUE(d.grabable);

    GrabarDetalleInventario(c(), "RC", 5, d.fecha, d.lineas);
    ejecutar("update transacciones_inv_contable set tdc_estado = 'G' where tri_codigo = 5"
             " and tdc_item = 3");
    const DetalleInventario tomada = ArmarDetalleInventario(c(), "RC", 5);
    EXPECT_EQ(tomada.lineas.size(), 4);
    EXPECT_FALSE(tomada.grabable);
}

// Stored lines keep their state when rewritten, fewer lines delete the items above, and a
// transaction that is pending or already in an entry is never written.
TEST_P(DetalleInventarioContable, StoringRewritesItemsAndRefusesWhatMayNotChange)
{
    DetalleInventario d = ArmarDetalleInventario(c(), "RC", 1);
    // Six lines, balanced as every stored detail must be, and so are the first four: a line of
    // the stock account without amount goes fourth.
    d.lineas.insert(3, {"1102", {}, {}, 0, 0});
    GrabarDetalleInventario(c(), "RC", 1, d.fecha, d.lineas);
    EXPECT_EQ(contar("transacciones_inv_contable", "tdc_estado = 'P'"), 6);
    ejecutar("update transacciones_inv_contable set tdc_estado = 'A' where tdc_item = 1");
    d.lineas = d.lineas.mid(0, 4);
    GrabarDetalleInventario(c(), "RC", 1, d.fecha, d.lineas);
    EXPECT_EQ(contar("transacciones_inv_contable"), 4);
    EXPECT_EQ(contar("transacciones_inv_contable", "tdc_item = 1 and tdc_estado = 'A'"), 1);
    EXPECT_EQ(contar("transacciones_inv_contable", "tdc_item = 4 and cat_codigo = '1102'"), 1);
    // Lines a cent apart are refused and the stored ones stay.
    QList<LineaDetalleInventario> descuadradas = d.lineas;
    descuadradas[0].debito += 0.01;
    EXPECT_EQ(prueba::rechazo([&] {
                  GrabarDetalleInventario(c(), "RC", 1, d.fecha, descuadradas);
              }),
              kDescuadreDetalleInventario);
    EXPECT_EQ(contar("transacciones_inv_contable"), 4);
    EXPECT_EQ(contar("transacciones_inv_contable", "tdc_debito = 1000.01"), 0);

    transaccion("RC", 2, "P", {{"A1", 10, 0, 10}});
    transaccion("RC", 3, "A", {{"A1", 10, 0, 10}}, "S");
    for (qint64 n : {2, 3}) {
        const DetalleInventario o = ArmarDetalleInventario(c(), "RC", n);
        EXPECT_FALSE(o.grabable) << n;
        EXPECT_THROW(GrabarDetalleInventario(c(), "RC", n, o.fecha, o.lineas), db::Error) << n;
    }
    EXPECT_EQ(contar("transacciones_inv_contable"), 4);
    // One line summed into an entry by another generation: the document is not rewritten.
    ejecutar("update transacciones_inv_contable set tdc_estado = 'G' where tri_codigo = 1"
             " and tdc_item = 2");
    EXPECT_THROW(GrabarDetalleInventario(c(), "RC", 1, d.fecha, d.lineas.mid(0, 3)), db::Error);
    EXPECT_EQ(contar("transacciones_inv_contable", "tri_codigo = 1"), 4);

    // Exits have no defined layout: refused rather than shown half built.
    transaccion("SA", 1, "A", {{"A1", 10, 0, 10}});
    EXPECT_THROW(ArmarDetalleInventario(c(), "SA", 1), db::Error);
}

// The screen opened with a document in hand: found, stored, printed; searched twice, shown once.
TEST_P(DetalleInventarioContable, ScreenShowsStoresAndPrintsTheHandedDocument)
{
    gs_tdo_codigo_doc = "RC";
    gi_numero_doc = 1;
    TFProDetalleContable p;
    report::Report* impreso = nullptr;
    p.presentar = [&impreso](report::Report& r) { impreso = &r; };
    ui::guarded([&] { p.activar(); });
    gs_tdo_codigo_doc.clear();
    gi_numero_doc = 0;
    ui::guarded([&] { p.btnBuscarClick(); });
    EXPECT_EQ(p.sgDetalle->cells(0, 0), "1101");
    EXPECT_EQ(p.sgDetalle->cells(4, 4), "500.00");
    EXPECT_TRUE(p.sgDetalle->cells(0, 5).isEmpty());
    EXPECT_EQ(p.lblDebito->text(), "1,680.00");
    EXPECT_EQ(p.editdpf_codigo->text(), "03");
    ASSERT_TRUE(p.btnGrabar->isEnabled());
    EXPECT_FALSE(p.btnImprimir->isEnabled());
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ(contar("transacciones_inv_contable"), 5);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    ASSERT_NE(impreso, nullptr);
    EXPECT_EQ(impreso->name(), "rEntrada");

    p.edittri_codigo->clear();
    EXPECT_FALSE(ui::guarded([&] { p.btnBuscarClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un numero de transaccion.");
    p.btnLimpiarClick();
    EXPECT_FALSE(p.btnGrabar->isEnabled());
    EXPECT_EQ(p.lblDebito->text(), "0.00");
}

}  // namespace
