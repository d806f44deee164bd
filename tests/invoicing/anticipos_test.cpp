#include <gtest/gtest.h>

#include <memory>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "invoicing/anticipos.h"
#include "platform/db/row.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

using prueba::rechazo;

// Customer C1 with two advance receipts at location 01 (RC 1 with 100.00 open, RC 2 with 40.00
// in two items), a receipt not posted yet, one used up, one of customer C2, and an unpaid
// invoice of C1 whose balance is no advance.
class Anticipos : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        prueba::cliente(c(), "C1");
        prueba::cliente(c(), "C2");
        prueba::tipoDocumento(c(), {.tdo = "RC", .tipo = "FT", .debitoCredito = "C"});
        prueba::tipoDocumento(c(), {.tdo = "FA", .tipo = "FT", .debitoCredito = "D"});
        documento("RC", 1, 1, "C1", "A", 100);
        documento("RC", 2, 1, "C1", "A", 25);
        documento("RC", 2, 2, "C1", "A", 15);
        documento("RC", 3, 1, "C1", "P", 70);
        documento("RC", 4, 1, "C1", "A", 0);
        documento("RC", 5, 1, "C2", "A", 80);
        documento("FA", 9, 1, "C1", "A", 500);
    }
    void documento(const QString& tdo, qint64 numero, int item, const QString& clt,
                   const QString& estado, double balance)
    {
        prueba::insertarFila(c(), "transacciones_cxc",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", tdo},
                              {"cxc_codigo", numero},
                              {"cxc_item", item},
                              {"clt_codigo", clt},
                              {"cxc_estado", estado},
                              {"cxc_balance", balance}});
    }
    static factura::AnticipoAplicado fila(qint64 numero, double monto)
    {
        factura::AnticipoAplicado a;
        a.loc_codigo = "01";
        a.tdo_codigo = "RC";
        a.cxc_codigo = numero;
        a.ana_monto = monto;
        return a;
    }
    static factura::AnticipoAplicado deuda(qint64 numero, double monto)
    {
        factura::AnticipoAplicado a = fila(numero, monto);
        a.tdo_codigo = "FA";
        return a;
    }
    // Invoice FA 7 holds `monto` of advance RC 1, in the given state.
    void aplicadoEnOtraFactura(double monto, const QString& estado, qint64 factura = 7)
    {
        prueba::insertarFila(c(), "anticipo_aplicado",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "RC"},
                              {"cxc_codigo", 1},
                              {"tdo_codigo_referencia", "FA"},
                              {"cxc_codigo_referencia", factura},
                              {"ana_estado", estado},
                              {"clt_codigo", "C1"},
                              {"ana_monto", monto}});
    }
    static factura::Clave nueva() { return {"01", "01", "FA", 0}; }
};

TEST_P(Anticipos, DocumentoQueSePuedeAplicar)
{
    struct Caso {
        QString tdo;
        qint64 numero;
        QString cliente;
        QString mensaje;
        double balance;
    };
    const Caso casos[] = {
        {"RC", 1, "C1", {}, 100},
        {"rc", 2, "C1 ", {}, 40},  // items add up; codes compared as the grid writes them
        {"RC", 7, "C1", kAnticipoNoExiste, 0},
        {"RC", 5, "C1", kAnticipoDeOtroCliente, 0},
        {"RC", 3, "C1", kAnticipoNoActualizado, 0},
        {"RC", 4, "C1", kAnticipoSinBalance, 0},
    };
    for (const Caso& k : casos) {
        double balance = 0;
        EXPECT_EQ(
            rechazo([&] { balance = BalanceAnticipo(c(), "01", k.tdo, k.numero, k.cliente); }),
            k.mensaje)
            << k.numero;
        EXPECT_DOUBLE_EQ(balance, k.balance) << k.numero;
    }
}

TEST(AnticiposReglas, SoloLosCreditosDeFacturacionSonAnticipos)
{
    db::Row tipo;
    struct Caso {
        const char* tdo_tipo;
        const char* dc;
        bool anticipo;
    };
    const Caso casos[] = {
        {"FT", "C", true}, {"FT", "D", false}, {"RC", "C", false}, {"", "", false}};
    for (const Caso& k : casos) {
        tipo = db::Row(std::make_shared<db::Columns>(QStringList{"tdo_tipo", "tdo_debito_credito"}),
                       {QString(k.tdo_tipo), QString(k.dc)});
        EXPECT_EQ(EsTipoAnticipo(tipo), k.anticipo) << k.tdo_tipo << k.dc;
    }
}

TEST(AnticiposReglas, MontoDeUnaFila)
{
    EXPECT_EQ(ValidarMontoAnticipo(100, 100), QString());
    EXPECT_EQ(ValidarMontoAnticipo(60, 100), QString());
    EXPECT_EQ(ValidarMontoAnticipo(100.01, 100), kAnticipoMayorQueBalance);
    EXPECT_EQ(ValidarMontoAnticipo(0, 100), kMontoAnticipoNoValido);
    EXPECT_EQ(ValidarMontoAnticipo(-5, 100), kMontoAnticipoNoValido);
}

TEST_P(Anticipos, AlGrabarNuncaSePasaDelBalanceNiDeLaFactura)
{
    struct Caso {
        const char* nombre;
        QList<factura::AnticipoAplicado> filas;
        double neto;
        QString mensaje;
    };
    const Caso casos[] = {
        {"balance exacto", {fila(1, 100)}, 1000, {}},
        {"dos documentos", {fila(1, 60), fila(2, 40)}, 1000, {}},
        // Two rows of one document are checked together against its one balance.
        {"mismo documento dos veces", {fila(1, 60), fila(1, 50)}, 1000, kAnticipoMayorQueBalance},
        {"mas que la factura", {fila(1, 100), fila(2, 40)}, 120, kAnticiposMayorQueFactura},
        {"filas vacias no cuentan", {fila(1, 100), fila(5, 0)}, 1000, {}},
        {"documento de otro cliente", {fila(5, 10)}, 1000, kAnticipoDeOtroCliente},
        // The customer's unpaid invoice has a balance too, but it is his debt, not his money.
        {"factura del cliente", {deuda(9, 412.60)}, 1000, kTipoNoEsAnticipo},
        {"anticipo y factura", {fila(1, 100), deuda(9, 10)}, 1000, kTipoNoEsAnticipo},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(
            rechazo([&] { VerificarAnticiposAplicados(c(), k.filas, "C1", k.neto, nueva()); }),
            k.mensaje)
            << k.nombre;
}

TEST_P(Anticipos, LoQueOtraFacturaPendienteTomoNoSeVuelveAAplicar)
{
    const auto verificar = [&](double monto, const factura::Clave& clave) {
        return rechazo(
            [&] { VerificarAnticiposAplicados(c(), {fila(1, monto)}, "C1", 1000, clave); });
    };
    // Invoice 7, not posted yet, holds 70 of the 100: another invoice may take 30, not 31.
    aplicadoEnOtraFactura(70, "P");
    EXPECT_EQ(verificar(30, nueva()), QString());
    EXPECT_EQ(verificar(31, nueva()), kAnticipoMayorQueBalance);
    // Invoice 7 saved again is not held back by its own earlier rows.
    EXPECT_EQ(verificar(100, {"01", "01", "FA", 7}), QString());
    // Posted and annulled applications no longer hold anything: posting lowered the balance.
    aplicadoEnOtraFactura(50, "A", 8);
    aplicadoEnOtraFactura(50, "R", 9);
    EXPECT_EQ(verificar(30, nueva()), QString());

    // Another workstation used part of the advance after it was entered in the grid.
    ejecutar(
        "update transacciones_cxc set cxc_balance = 80 where tdo_codigo = 'RC' and "
        "cxc_codigo = 1");
    EXPECT_EQ(verificar(30, nueva()), kAnticipoMayorQueBalance);
}

TEST_P(Anticipos, ElBotonSeHabilitaConAnticiposAbiertos)
{
    EXPECT_TRUE(HayAnticiposCliente(c(), "01", "C1"));
    EXPECT_TRUE(HayAnticiposCliente(c(), "01", "C2"));
    EXPECT_FALSE(HayAnticiposCliente(c(), "02", "C1"));
    // An open invoice of its own is no advance.
    ejecutar("update transacciones_cxc set cxc_balance = 0 where tdo_codigo = 'RC'");
    EXPECT_FALSE(HayAnticiposCliente(c(), "01", "C1"));
}

QUIMBO_EN_MOTORES(Anticipos);

}  // namespace
