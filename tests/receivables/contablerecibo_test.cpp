#include <gtest/gtest.h>

#include <functional>

#include "core/documents/documento.h"
#include "core/context/globals.h"
#include "support/cxc_prueba.h"
#include "platform/db/query.h"
#include "receivables/contablerecibo.h"
#include "receivables/formaspagorecibo.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

CuentasRecibo Cuentas()
{
    CuentasRecibo k;
    k.efectivo = "EFE";
    k.cargoMora = "MORA";
    k.descuento = "DESC";
    k.itbisTarjeta = "ITB";
    k.cargoTarjeta = "CTAR";
    k.redondeo = "RED";
    k.interesNoPercibido = "INP";
    k.interesPercibido = "IPE";
    k.cxcTipoCliente = "CXC";
    k.primaTipoCliente = "PRIMA";
    k.tipoDocumento = "TIPO";
    return k;
}

DatosContablesRecibo Recibo(double a, double m = 0, double d = 0)
{
    DatosContablesRecibo x;
    x.tipo = "RI";
    x.credito = true;
    x.aplicado = a;
    x.mora = m;
    x.descuento = d;
    x.mon = "RD";
    x.monBase = "RD";
    return x;
}

using prueba::textoContable;

TEST(ContableRecibo, LinesByKindCurrencyAndPayment)
{
    struct Caso {
        const char* nombre;
        DatosContablesRecibo d;
        QStringList esperado;
    };
    DatosContablesRecibo ft = Recibo(500);
    ft.tipo = "FT";
    DatosContablesRecibo extranjera = Recibo(100);
    extranjera.mon = "US";
    extranjera.tasa = 58.5;
    DatosContablesRecibo tarjeta = Recibo(1000);
    tarjeta.desglose = true;
    FormaPagoRecibo f;
    f.fpa = "TC";
    f.monto = 1000;
    f.mon = "RD";
    f.tasa = 1;
    f.montoCargo = 30;
    f.montoItbis = 5.4;
    f.cat = "BANCO";
    tarjeta.formasPago = {f};
    DatosContablesRecibo debito = Recibo(100);
    debito.credito = false;
    const Caso casos[] = {
        {"receipt with charge and discount", Recibo(1000, 50, 20),
         {"TIPO 1050.00 0.00", "DESC 20.00 0.00", "MORA 0.00 50.00", "CXC 0.00 1020.00"}},
        {"plain receipt: two lines", Recibo(1000), {"TIPO 1000.00 0.00", "CXC 0.00 1000.00"}},
        {"credit in favour: cash against the type", ft, {"EFE 500.00 0.00", "TIPO 0.00 500.00"}},
        {"foreign currency: premium line", extranjera,
         {"TIPO 5850.00 0.00", "CXC 0.00 100.00", "PRIMA 0.00 5750.00"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_EQ(textoContable(GenerarContableRecibo(Cuentas(), k.d, nullptr)), k.esperado);
    }
    // The card's surcharge and its tax leave the bank line and are booked apart.
    EXPECT_EQ(
        textoContable(GenerarContableRecibo(Cuentas(), tarjeta, nullptr)),
        QStringList({"BANCO 964.60 0.00", "CTAR 30.00 0.00", "ITB 5.40 0.00", "CXC 0.00 1000.00"}));
    // A type that is not a credit gets payment lines only and cannot balance.
    EXPECT_EQ(prueba::rechazo([&] {
                  DatosContablesRecibo x = debito;
                  x.desglose = true;
                  x.formasPago = {f};
                  GenerarContableRecibo(Cuentas(), x, nullptr);
              }),
              kContableNoBalanceado);
}

// A dollar payment form at rate 1.0000 in a receipt at 1.0000 carries no premium: no line of
// 0.00 and 0.00 is written.
TEST(ContableRecibo, AFormAtRateOneWritesNoPremiumLine)
{
    DatosContablesRecibo d = Recibo(100);
    d.desglose = true;
    d.tasa = 1;
    FormaPagoRecibo f;
    f.fpa = "EF";
    f.monto = 100;
    f.mon = "US";
    f.tasa = 1;
    f.cat = "CAJA";
    f.catPrima = "PCAJA";
    d.formasPago = {f};
    EXPECT_EQ(textoContable(GenerarContableRecibo(Cuentas(), d, nullptr)),
              QStringList({"CAJA 100.00 0.00", "CXC 0.00 100.00"}));
}

TEST(ContableRecibo, RoundingLineUnderOnePeso)
{
    // A payment 0.40 short of the amount applied is rounded; 1.00 is refused.
    DatosContablesRecibo d = Recibo(100);
    d.desglose = true;
    FormaPagoRecibo f;
    f.fpa = "EF";
    f.mon = "RD";
    f.cat = "CAJA";
    f.monto = 99.60;
    d.formasPago = {f};
    EXPECT_EQ(textoContable(GenerarContableRecibo(Cuentas(), d, nullptr)),
              QStringList({"CAJA 99.60 0.00", "CXC 0.00 100.00", "RED 0.40 0.00"}));
    d.formasPago[0].monto = 99;
    EXPECT_EQ(prueba::rechazo([&] { GenerarContableRecibo(Cuentas(), d, nullptr); }),
              kContableNoBalanceado);
}

// A line with an amount on a blank account, or on one missing from the chart, refuses the entry
// and names what the account is for: left out of the totals and balanced by the rounding line it
// would still be written, and the stored entry would not balance.
TEST(ContableRecibo, LineWithoutAccountIsRefused)
{
    DatosContablesRecibo d = Recibo(100);
    d.desglose = true;
    FormaPagoRecibo f;
    f.fpa = "TC";
    f.mon = "RD";
    f.cat = "BANCO";
    f.monto = 100;
    f.montoItbis = 0.40;
    d.formasPago = {f};
    const auto existe = [](const QString& c) { return c != "NOEXISTE"; };
    struct Caso {
        const char* nombre;
        std::function<void(CuentasRecibo&, DatosContablesRecibo&)> cambiar;
        QString rol;
    };
    const Caso casos[] = {
        {"card tax on a blank account", [](CuentasRecibo& k, DatosContablesRecibo&) { k.itbisTarjeta.clear(); },
         "ITBIS de tarjeta"},
        {"payment form's account not in the chart",
         [](CuentasRecibo&, DatosContablesRecibo& x) { x.formasPago[0].cat = "NOEXISTE"; },
         "Cuenta de la forma de pago TC"},
        {"customer type without account", [](CuentasRecibo& k, DatosContablesRecibo&) { k.cxcTipoCliente.clear(); },
         "Cuenta por cobrar del tipo de cliente"},
        {"rounding needed on a blank account",
         [](CuentasRecibo& k, DatosContablesRecibo& x) {
             k.redondeo.clear();
             x.formasPago[0].monto = 99.60;
             x.formasPago[0].montoItbis = 0;
         },
         "Diferencia de redondeo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        CuentasRecibo k = Cuentas();
        DatosContablesRecibo x = d;
        c.cambiar(k, x);
        EXPECT_EQ(prueba::rechazo([&] { GenerarContableRecibo(k, x, existe); }),
                  kCuentaNoEncontradaRecibo + " " + c.rol);
    }
    // With every account there the card's tax is booked on its own and the entry balances.
    EXPECT_EQ(textoContable(GenerarContableRecibo(Cuentas(), d, existe)),
              QStringList({"BANCO 99.60 0.00", "ITB 0.40 0.00", "CXC 0.00 100.00"}));
}

TEST(FormasPagoRecibo, SurchargeTaxAndBreakdownTotal)
{
    FormaPagoRecibo f;
    f.monto = 1180;
    f.porcientoItbis = 2;
    f.porcientoCargo = 3;
    CalcularCargoFormaPago(f, true, 18);
    EXPECT_DOUBLE_EQ(f.montoItbis, 20);
    EXPECT_DOUBLE_EQ(f.montoCargo, 35.4);
    CalcularCargoFormaPago(f, false, 18);
    EXPECT_DOUBLE_EQ(f.montoItbis, 23.6);

    FormaPagoRecibo base;
    base.monto = 1000;
    base.mon = "RD";
    EXPECT_TRUE(DesgloseReciboCuadra(TotalDesglose({base}, "RD", 1), 999.85));
    EXPECT_FALSE(DesgloseReciboCuadra(TotalDesglose({base}, "RD", 1), 999.75));
    FormaPagoRecibo dolares;
    dolares.monto = 10;
    dolares.mon = "US";
    dolares.tasa = 58.5;
    EXPECT_DOUBLE_EQ(TotalDesglose({base, dolares}, "RD", 1), 1585);
}

class FormasPagoCxc : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
    }
};

TEST_P(FormasPagoCxc, PaymentLinesAndCashLinesRewritten)
{
    const ClaveDocumento k{"01", "01", "RI", 5};
    const CajaRecibo caja{"01", "1", "JUAN PEREZ", QDate(2026, 6, 10), true};
    FormaPagoRecibo tarjeta;
    tarjeta.fpa = "TC";
    tarjeta.monto = 600;
    tarjeta.mon = "RD";
    tarjeta.numero = "4111111111111111";
    FormaPagoRecibo cheque = tarjeta;
    cheque.fpa = "CK";
    cheque.monto = 400;
    cheque.numero = "123456";
    GrabarFormasPagoRecibo(c(), k, caja, {tarjeta, cheque});

    db::Query q(c());
    q.sql("select * from transacciones_cxc_formas_pago order by fpa_item").open();
    ASSERT_EQ(q.recordCount(), 2);
    // A card number keeps its last four digits only; the cheque number stays as typed.
    EXPECT_EQ(q.rows()[0].str("fpa_numero_tarjeta"), "1111");
    EXPECT_TRUE(q.rows()[0].str("chk_numero").isEmpty());
    EXPECT_EQ(q.rows()[1].str("chk_numero"), "123456");
    EXPECT_EQ(q.rows()[1].str("fpa_estado"), "P");
    EXPECT_EQ(contar("cuadre_caja_detalle", "tdo_codigo = 'RI' and trs_numero = 5"), 2);

    // Eight characters or more make a card number, whatever its length: four digits kept. One
    // payment form on two rows is refused, since only one line per form is written.
    FormaPagoRecibo corta = tarjeta;
    corta.numero = "12345678";
    GrabarFormasPagoRecibo(c(), k, caja, {corta});
    EXPECT_EQ(contar("transacciones_cxc_formas_pago", "fpa_numero_tarjeta = '5678'"), 1);
    EXPECT_EQ(prueba::rechazo([&] { GrabarFormasPagoRecibo(c(), k, caja, {tarjeta, tarjeta}); }),
              *FormaPagoRepetida({tarjeta, tarjeta}));

    // The cheque is dropped on the next save: its payment and cash lines go with it.
    GrabarFormasPagoRecibo(c(), k, caja, {tarjeta, cheque});
    GrabarFormasPagoRecibo(c(), k, caja, {tarjeta});
    EXPECT_EQ(contar("transacciones_cxc_formas_pago"), 1);
    EXPECT_EQ(contar("cuadre_caja_detalle", "tdo_codigo = 'RI' and fpa_codigo = 'CK'"), 0);
    EXPECT_EQ(contar("cuadre_caja_detalle", "tdo_codigo = 'RI' and fpa_codigo = 'TC'"), 1);
}

QUIMBO_EN_MOTORES(FormasPagoCxc);

}  // namespace
