#include <gtest/gtest.h>

#include "core/globals.h"
#include "datoscxc.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "receivables/descuentos_reglas.h"
#include "receivables/recibo_reglas.h"
#include "receivables/uproautorizardescuentos.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

#include <QLineEdit>

namespace {

class DescuentosCxc : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        prueba::tiposCxc(c());
        prueba::clienteCompleto(c(), {.clt = "C1"});
        // Instalments 100, 80 and 60 in number and item order, one paid off between them.
        prueba::cuota(c(), {.cxc = 1, .item = 1, .pag = "01", .balance = 100});
        prueba::cuota(c(), {.cxc = 1, .item = 2, .pag = "02", .balance = 0});
        prueba::cuota(
            c(), {.cxc = 1, .item = 3, .pag = "03", .balance = 80, .vence = QDate(2026, 6, 1)});
        prueba::cuota(c(), {.cxc = 2, .item = 1, .pag = "01", .balance = 60});
    }

    QList<db::Row> descuentos()
    {
        db::Query q(c());
        q.sql("select * from transacciones_cxc_descuento order by tcd_item").open();
        return q.rows();
    }
};

TEST_P(DescuentosCxc, SpreadGrantsInOrderUpToEachBalance)
{
    struct Caso {
        const char* nombre;
        double monto;
        QList<double> otorgado;
    };
    const Caso casos[] = {
        {"part of the debt: the third instalment gets nothing", 150, {100, 50}},
        {"nothing to spread", 0, {}},
        {"more than the debt: each its balance, the rest nowhere", 500, {100, 80, 60}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("delete from transacciones_cxc_descuento");
        EXPECT_EQ(DistribuirDescuento(c(), "01", "01", "C1", k.monto), k.otorgado.size());
        const QList<db::Row> f = descuentos();
        ASSERT_EQ(f.size(), k.otorgado.size());
        for (int i = 0; i < f.size(); ++i) {
            EXPECT_EQ(f[i].integer("tcd_item"), i);
            EXPECT_DOUBLE_EQ(f[i].dbl("tcd_monto_descuento"), k.otorgado[i]);
            EXPECT_DOUBLE_EQ(f[i].dbl("tcd_descuento_cargo"), 0);
            EXPECT_EQ(f[i].str("usr_codigo").trimmed(), "ADMIN");
        }
    }
    // What the receipt reads for the instalment it is paying.
    const DescuentoAutorizado d = LeerDescuentoAutorizado(c(), "01", "01", "C1", "FT", 1, "03");
    EXPECT_DOUBLE_EQ(d.capital, 80);
    const QList<db::Row> f = descuentos();
    EXPECT_EQ(f[1].date("cxc_fecha"), QDate(2026, 6, 1));
    EXPECT_DOUBLE_EQ(f[1].dbl("cxc_balance"), 80);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'distribuir descuento'"), 5);
}

TEST_P(DescuentosCxc, SecondSpreadIsRefusedAndWritesNothing)
{
    ASSERT_EQ(DistribuirDescuento(c(), "01", "01", "C1", 30), 1);
    EXPECT_EQ(prueba::rechazo([&] { DistribuirDescuento(c(), "01", "01", "C1", 30); }),
              kDescuentoYaAplicado);
    EXPECT_EQ(contar("transacciones_cxc_descuento"), 1);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'distribuir descuento'"), 1);
}

TEST_P(DescuentosCxc, OnlyOpenInvoiceDebtInTheLocationCounts)
{
    prueba::localidad(c(), "02");
    prueba::clienteCompleto(c(), {.clt = "C2"});
    prueba::cuota(c(), {.cxc = 5, .balance = 0, .clt = "C2"});
    prueba::cuota(c(), {.cxc = 6, .balance = 90, .clt = "C2", .loc = "02"});
    EXPECT_TRUE(CuotasAbiertasDescuento(c(), "01", "01", "C2").isEmpty());
    EXPECT_EQ(CuotasAbiertasDescuento(c(), "01", "01", "C1").size(), 3);
}

TEST_P(DescuentosCxc, GridRowIsCheckedAgainstTheInstalment)
{
    db::TableDataset t(c(), "transacciones_cxc_descuento",
                       {"cia_codigo", "loc_codigo", "clt_codigo", "tcd_item"});
    t.setFilter("cia_codigo", "01");
    t.setFilter("loc_codigo", "01");
    t.setFilter("clt_codigo", "C1");
    AplicarReglasDescuentos(t);
    t.open();

    // A paid-off instalment is refused and nothing is written.
    t.append();
    t.setValue("tdo_codigo", "FT");
    t.setValue("cxc_codigo", 1);
    t.setValue("pag_codigo", "02");
    EXPECT_EQ(prueba::rechazo([&] { t.post(); }), kFacturaSinBalance);
    t.cancel();
    EXPECT_EQ(contar("transacciones_cxc_descuento"), 0);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'autorizar descuento'"), 0);

    // An open one takes its due date and balance, and the next number of the customer.
    ASSERT_EQ(DistribuirDescuento(c(), "01", "01", "C1", 10), 1);
    t.refresh();
    t.append();
    t.setValue("tdo_codigo", "FT");
    t.setValue("cxc_codigo", 2);
    t.setValue("pag_codigo", "01");
    t.setValue("tcd_monto_descuento", 5.0);
    t.setValue("tcd_descuento_cargo", 2.5);
    EXPECT_EQ(prueba::rechazo([&] { t.post(); }), "");
    const QList<db::Row> f = descuentos();
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[1].integer("tcd_item"), 1);
    EXPECT_DOUBLE_EQ(f[1].dbl("cxc_balance"), 60);
    EXPECT_EQ(f[1].date("cxc_fecha"), QDate(2026, 5, 1));
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'autorizar descuento'"), 1);
    const DescuentoAutorizado d = LeerDescuentoAutorizado(c(), "01", "01", "C1", "FT", 2, "01");
    EXPECT_DOUBLE_EQ(d.capital, 5);
    EXPECT_DOUBLE_EQ(d.cargo, 2.5);
}

TEST_P(DescuentosCxc, ScreenRefusesACustomerWithoutDebtAndSpreads)
{
    prueba::clienteCompleto(c(), {.clt = "C2"});
    TFProAutorizarDescuentos f;
    f.editclt_codigo->setText("C2");
    EXPECT_FALSE(f.editclt_codigoExit());
    EXPECT_EQ((*mensajes)->last(), kClienteSinBalance);

    f.editclt_codigo->setText("C1");
    ASSERT_TRUE(f.editclt_codigoExit());
    f.editmonto_descuento->setText("150");
    (*mensajes)->answer(true);
    f.btnDistribuirClick();
    EXPECT_EQ(contar("transacciones_cxc_descuento"), 2);
    EXPECT_EQ(f.qryDescuentos->count(), 2);
    (*mensajes)->answer(true);
    f.btnDistribuirClick();
    EXPECT_EQ((*mensajes)->last(), kDescuentoYaAplicado);
    EXPECT_EQ(contar("transacciones_cxc_descuento"), 2);
}

QUIMBO_EN_MOTORES(DescuentosCxc);

}  // namespace
