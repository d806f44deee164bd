#include <gtest/gtest.h>

#include "core/globals.h"
#include "datoscxc.h"
#include "platform/db/query.h"
#include "receivables/consultascxc.h"
#include "receivables/posteocxc.h"
#include "receivables/transaccionescxc.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

using prueba::Aplicacion;
using prueba::balanceCxc;

class PosteoCxc : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gb_cia_financiera = false;
        prueba::tiposCxc(c());
        prueba::clienteCompleto(c(), {.clt = "C1"});
    }
    void TearDown() override
    {
        gb_cia_financiera = false;
        prueba::BaseDatos::TearDown();
    }
    db::Row fila(const QString& tabla, const QString& condicion)
    {
        db::Query q(c());
        q.sql("select * from " + tabla + " where " + condicion).open();
        return q.row();
    }
};

TEST_P(PosteoCxc, BalanceMovesByKindOfDocument)
{
    struct Caso {
        const char* nombre;
        QString tdo;
        double balance;
        Aplicacion linea;
        double esperado;
        bool sobreaplicado;
    };
    const Caso casos[] = {
        {"receipt: amount and discount settle, late charge does not", "RI", 100,
         {.pag = "01", .monto = 90, .descuento = 10, .cargo = 5}, 0, false},
        {"credit note lowers", "NC", 100, {.pag = "01", .monto = 30}, 70, false},
        {"debit note raises a settled row", "ND", 0, {.pag = "01", .monto = 50}, 50, false},
        {"bounced cheque raises like a debit note", "CD", 10, {.pag = "01", .monto = 25}, 35,
         false},
        {"40 cents over goes through silently", "RI", 100, {.pag = "01", .monto = 100.40},
         -0.40, false},
        {"60 cents over is reported", "RI", 100, {.pag = "01", .monto = 100.60}, -0.60, true},
    };
    qint64 n = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ++n;
        prueba::cuota(c(), {.cxc = n, .pag = "01", .balance = k.balance});
        Aplicacion a = k.linea;
        a.cxc = n;
        prueba::documentoCxc(c(), {.tdo = k.tdo, .cxc = n, .lineas = {a}});
        const QString aviso = ActualizarTransaccionCxc(c(), k.tdo, n);
        EXPECT_NEAR(balanceCxc(c(), "FT", n), k.esperado, 0.001);
        EXPECT_EQ(aviso.isEmpty(), !k.sobreaplicado) << aviso.toStdString();
        if (k.sobreaplicado) {
            EXPECT_EQ(aviso, "El monto aplicado es mayor que el balance pendiente para las "
                             "siguientes facturas: " +
                                 QString::number(n));
        }
        const db::Row doc = fila("transacciones_cxc", QString("tdo_codigo = '%1' and cxc_codigo = %2")
                                                          .arg(k.tdo)
                                                          .arg(n));
        EXPECT_EQ(doc.str("cxc_estado"), "A");
        EXPECT_EQ(doc.str("cxc_autorizada"), "S");
        EXPECT_EQ(contar("transacciones_cxc_detalle",
                         QString("tdo_codigo = '%1' and cxc_codigo = %2 and dcc_estado = 'A'")
                             .arg(k.tdo)
                             .arg(n)),
                  1);
    }
}

TEST_P(PosteoCxc, ReceiptSetsPaymentDatesCreditNoteDoesNot)
{
    prueba::cuota(c(), {.cxc = 1, .pag = "01", .balance = 100, .vence = QDate(2026, 6, 1),
                        .mora = 12.5});
    prueba::cuota(c(), {.cxc = 2, .pag = "01", .balance = 100, .vence = QDate(2026, 6, 1),
                        .mora = 12.5});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 1, .fecha = QDate(2026, 6, 10),
                               .lineas = {{.cxc = 1, .pag = "01", .monto = 40}}});
    prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 1, .fecha = QDate(2026, 6, 20),
                               .lineas = {{.cxc = 2, .pag = "01", .monto = 40}}});
    ActualizarTransaccionCxc(c(), "RI", 1);
    ActualizarTransaccionCxc(c(), "NC", 1);

    const db::Row pagada = fila("transacciones_cxc", "tdo_codigo = 'FT' and cxc_codigo = 1");
    EXPECT_EQ(pagada.date("cxc_fecha_ultimo_pago"), QDate(2026, 6, 10));
    EXPECT_EQ(pagada.toInt("cxc_dia_atrazo_pago"), 9);
    EXPECT_DOUBLE_EQ(pagada.dbl("cxc_mora_pendiente"), 0);

    const db::Row acreditada = fila("transacciones_cxc", "tdo_codigo = 'FT' and cxc_codigo = 2");
    EXPECT_TRUE(acreditada.isNull("cxc_fecha_ultimo_pago"));
    EXPECT_DOUBLE_EQ(acreditada.dbl("cxc_mora_pendiente"), 12.5);
    EXPECT_DOUBLE_EQ(acreditada.dbl("cxc_balance"), 60);

    EXPECT_EQ(fila("clientes", "clt_codigo = 'C1'").date("clt_fecha_ultimo_pago"),
              QDate(2026, 6, 10));
}

TEST_P(PosteoCxc, EarlyPaymentGivesNegativeDelay)
{
    prueba::cuota(c(), {.pag = "01", .vence = QDate(2026, 6, 30)});
    prueba::documentoCxc(c(), {.fecha = QDate(2026, 6, 25), .lineas = {{.pag = "01", .monto = 10}}});
    ActualizarTransaccionCxc(c(), "RI", 1);
    EXPECT_EQ(fila("transacciones_cxc", "tdo_codigo = 'FT'").toInt("cxc_dia_atrazo_pago"), -5);
}

TEST_P(PosteoCxc, LineWithoutInstalmentTakesFirstRowOtherThanInitial)
{
    prueba::cuota(c(), {.item = 1, .pag = "INI", .balance = 0});
    prueba::cuota(c(), {.item = 2, .pag = "01", .balance = 100});
    prueba::cuota(c(), {.item = 3, .pag = "02", .balance = 100});
    prueba::documentoCxc(c(), {.lineas = {{.pag = "", .monto = 30}}});
    ActualizarTransaccionCxc(c(), "RI", 1);
    EXPECT_DOUBLE_EQ(balanceCxc(c(), "FT", 1, 1), 0);
    EXPECT_DOUBLE_EQ(balanceCxc(c(), "FT", 1, 2), 70);
    EXPECT_DOUBLE_EQ(balanceCxc(c(), "FT", 1, 3), 100);
}

TEST_P(PosteoCxc, MissingInstalmentIsSkippedAndDocumentStillPosts)
{
    prueba::cuota(c(), {.pag = "01", .balance = 100});
    prueba::documentoCxc(c(), {.lineas = {{.pag = "07", .monto = 30}, {.pag = "01", .monto = 20}}});
    EXPECT_TRUE(ActualizarTransaccionCxc(c(), "RI", 1).isEmpty());
    EXPECT_DOUBLE_EQ(balanceCxc(c(), "FT", 1), 80);
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI' and cxc_estado = 'A'"), 1);
}

TEST_P(PosteoCxc, SecondPostingIsRefusedAndMovesNothing)
{
    prueba::cuota(c(), {.pag = "01", .balance = 100});
    prueba::documentoCxc(c(), {.lineas = {{.pag = "01", .monto = 30}}});
    ActualizarTransaccionCxc(c(), "RI", 1);
    EXPECT_EQ(prueba::rechazo([&] { ActualizarTransaccionCxc(c(), "RI", 1); }),
              kNoSePuedeActualizar);
    EXPECT_DOUBLE_EQ(balanceCxc(c(), "FT", 1), 70);
    EXPECT_EQ((*mensajes)->last(),
              "No se puede actualizar esta transacción. RI: 1. Por favor verifique.");
}

TEST_P(PosteoCxc, OtherIncomeOnlyChangesStatesAndUnknownTypeIsRefused)
{
    prueba::cuota(c(), {.pag = "01", .balance = 100});
    prueba::documentoCxc(c(), {.tdo = "OI", .lineas = {{.pag = "01", .monto = 30}}});
    EXPECT_TRUE(ActualizarTransaccionCxc(c(), "OI", 1).isEmpty());
    EXPECT_DOUBLE_EQ(balanceCxc(c(), "FT", 1), 100);
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'OI' and cxc_estado = 'A'"), 1);
    EXPECT_EQ(contar("transacciones_cxc_detalle", "tdo_codigo = 'OI' and dcc_estado = 'A'"), 1);

    EXPECT_EQ(prueba::rechazo([&] { ActualizarTransaccionCxc(c(), "ZZ", 1); }),
              kDocumentoNoEncontrado);
}

TEST_P(PosteoCxc, FinancingCompanySettlesCapitalAndInterest)
{
    gb_cia_financiera = true;
    prueba::cuota(c(), {.pag = "01", .balance = 100});
    prueba::documentoCxc(
        c(), {.lineas = {{.pag = "01", .monto = 90, .descuento = 5, .capital = 40, .interes = 15}}});
    ActualizarTransaccionCxc(c(), "RI", 1);
    EXPECT_DOUBLE_EQ(balanceCxc(c(), "FT", 1), 45);
}

TEST_P(PosteoCxc, OpenDebtAndEarlierInstalments)
{
    prueba::cuota(c(), {.item = 1, .pag = "INI", .balance = 20});
    prueba::cuota(c(), {.item = 2, .pag = "09", .balance = 100});
    prueba::cuota(c(), {.item = 3, .pag = "10", .balance = 100});
    prueba::cuota(c(), {.item = 4, .pag = "11", .balance = 0.04});
    prueba::cuota(c(), {.cxc = 2, .pag = "01", .balance = 50, .estado = "P"});
    prueba::cuota(c(), {.cxc = 3, .pag = "01", .balance = 50, .loc = "02"});

    QStringList pags;
    for (const CuotaAbierta& k : DeudaAbiertaCliente(c(), "01", "01", "C1"))
        pags << QString("%1/%2").arg(k.cxc_codigo).arg(k.pag_codigo);
    EXPECT_EQ(pags, QStringList({"1/09", "1/10"}));

    pags.clear();
    for (const CuotaAbierta& k : CuotasAbiertasAnteriores(c(), "01", "01", "FT", 1, "11"))
        pags << k.pag_codigo;
    EXPECT_EQ(pags, QStringList({"09", "10"}));
}

TEST_P(PosteoCxc, ReceivableViewsReadCustomerAndDateParts)
{
    prueba::cuota(c(), {.pag = "01", .balance = 100});
    prueba::documentoCxc(c(), {.fecha = QDate(2026, 6, 10),
                               .lineas = {{.pag = "01", .monto = 30, .cargo = 4}}});
    db::Query q(c());
    q.sql("select * from vwtransacciones_cxc where tdo_codigo = 'RI'").open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.str("clt_nombre_completo"), "JUAN PEREZ");
    EXPECT_EQ(q.str("tdo_tipo"), "RI");
    EXPECT_EQ(q.toInt("ano"), 2026);
    EXPECT_EQ(q.toInt("mes"), 6);
    EXPECT_EQ(q.toInt("dia"), 10);
    EXPECT_DOUBLE_EQ(q.dbl("cxc_mora_cobrada"), 4);
    EXPECT_EQ(q.str("cob_codigo"), "CO");

    db::Query d(c());
    d.sql("select * from viewtransacciones_cxc_detalle").open();
    ASSERT_EQ(d.recordCount(), 1);
    EXPECT_EQ(d.str("tdo_debito_credito"), "C");

    db::Query h(c());
    h.sql("select count(*) as n from vwtransacciones_cxc_historico").open();
    EXPECT_EQ(h.toInt("n"), 0);
}

TEST_P(PosteoCxc, CustomerChecks)
{
    prueba::cuota(c(), {.cxc = 1, .pag = "01", .balance = 100});
    prueba::cuota(c(), {.cxc = 2, .pag = "01", .balance = 50});
    prueba::cuota(c(), {.cxc = 3, .pag = "01", .balance = 70, .loc = "02"});
    ejecutar("update transacciones_cxc set cxc_fecha_ultimo_pago = :f where cxc_codigo = 1",
             {{"f", QDate(2026, 3, 1)}});
    ejecutar("update transacciones_cxc set cxc_fecha_ultimo_pago = :f where cxc_codigo = 3",
             {{"f", QDate(2026, 4, 1)}});

    // Without a number: over the whole company; with one, only that document here.
    EXPECT_EQ(ObtenerFechaUltimoPago(c(), "C1"), QDate(2026, 4, 1));
    EXPECT_EQ(ObtenerFechaUltimoPago(c(), "C1", "FT", "", 1), QDate(2026, 3, 1));
    EXPECT_FALSE(ObtenerFechaUltimoPago(c(), "C1", "FT", "", 2).isValid());
    EXPECT_EQ(TextoFechaUltimoPago(QDate(2026, 3, 1), true), "01/03/26");

    EXPECT_DOUBLE_EQ(ObtenerBalanceFacturasCliente(c(), "01", "01", "C1"), 150);
    EXPECT_DOUBLE_EQ(ObtenerBalanceFacturasCliente(c(), "01", "01", "NADIE"), 0);


    EXPECT_TRUE(DocumentosPendientesCliente(c(), "01", "01", "C1").isEmpty());
    prueba::cuota(c(), {.cxc = 9, .pag = "01", .balance = 10, .estado = "P"});
    prueba::documentoCxc(c(), {.cxc = 4, .lineas = {{.pag = "01", .monto = 5}}});
    const auto pendientes = DocumentosPendientesCliente(c(), "01", "01", "C1");
    ASSERT_EQ(pendientes.size(), 2);
    EXPECT_EQ(pendientes[0].tdo_codigo, "FT");
    EXPECT_EQ(pendientes[1].tdo_codigo, "RI");
    EXPECT_EQ(pendientes[1].numero, 4);

    EXPECT_TRUE(RecibosCobradorPendientes(c(), "01", "01", "C1").isEmpty());
    prueba::insertarFila(c(), "cobrador_recibo",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RC"},
                          {"cre_codigo", 7}, {"cre_estado", "P"}});
    prueba::insertarFila(c(), "cobrador_recibo_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RC"},
                          {"cre_codigo", 7}, {"crd_item", 1}, {"clt_codigo", "C1"},
                          {"crd_estado", "P"}});
    const auto lotes = RecibosCobradorPendientes(c(), "01", "01", "C1");
    ASSERT_EQ(lotes.size(), 1);
    EXPECT_EQ(lotes[0].numero, 7);
    ejecutar("update cobrador_recibo set cre_estado = 'A'");
    EXPECT_TRUE(RecibosCobradorPendientes(c(), "01", "01", "C1").isEmpty());
}

QUIMBO_EN_MOTORES(PosteoCxc);

}  // namespace
