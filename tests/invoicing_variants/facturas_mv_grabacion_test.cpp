/*
 * Checks what the invoice save writes, and what it leaves untouched when it refuses or fails. A
 * test builds an invoice in memory, sets the screen state in e, and calls grabar(), which hands
 * both to GrabarFactura with the options in g; stored rows, counters and messages are then read
 * back. The save writes the number it took into the invoice, so passing the same object again is a
 * re-save. Cases inside one test share a database, so account changes made by one case last into
 * the next unless they are set again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "../invoicing/factura_prueba.h"
#include "core/context/globals.h"
#include "invoicing/grabarfactura.h"
#include "invoicing_variants/screens/uprofacturas_mv.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// The single-promissory-note invoice save: sellers per line, accounting lines by income account
// with one debit per payment form.
class GrabacionFacturaMv : public prueba::FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        // A fatal assertion only leaves the function it is in, so a failed base set-up still
        // returns here and has to be caught before more data is written.
        if (HasFatalFailure()) return;
        // S1 and S3 get different income accounts, 4110 and 4120, while S2 gets none here; the
        // cases that use S2 set its account themselves or rely on the case before.
        ejecutar("update sublineas set cat_ingreso = '4110' where sbl_codigo = 'S1'");
        ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
        ejecutar("update tipos_clientes set cat_codigo_prima = '1105' where tcl_codigo = 'TC'");
        prueba::lineaSubLinea(c(), {.lin = "L1", .sbl = "S2"});
        prueba::lineaSubLinea(c(), {.lin = "L1", .sbl = "S3"});
        ejecutar("update sublineas set cat_ingreso = '4120' where sbl_codigo = 'S3'");
        prueba::articulo(c(), {.art = "A3", .descripcion = "TORNILLOS", .existencias = {{"01", 5}}});
        opciones();
    }

    // Starts from a default object so that step hooks set by an earlier round are dropped, then
    // applies this screen's options on top.
    void opciones()
    {
        g = GrabacionFactura{};
        OpcionesGrabacionMv(g);
    }

    // Gives the first two lines different sellers, so a test can tell a seller kept per line from
    // one copied from the header. It relies on the base invoice having at least two lines.
    static factura::Factura conVendedores()
    {
        factura::Factura f = facturaContado();
        f.lineas[0].ven_codigo = "V1";
        f.lineas[1].ven_codigo = "V2";
        return f;
    }

    // Takes the invoice by reference because the save puts the number and NCF into it. The state e
    // and options g come from the fixture and must be set before the call. Returns false when the
    // save is refused or fails.
    bool grabar(factura::Factura& f)
    {
        (*mensajes)->setFallback(true);
        return GrabarFactura(c(), f, e, g);
    }

    // Debits and credits of the invoice's stored accounting lines.
    void cuadra(const factura::Factura& f)
    {
        // Filters by type as well as number, since numbers are counted per document type. The
        // tolerance of half a cent absorbs floating-point noise but not a missing cent.
        db::Query s(c(),
                    "select sum(tdc_debito) as d, sum(tdc_credito) as h "
                    "from facturas_detalle_contable where tdo_codigo = :t and fac_codigo = :n");
        s.bind("t", f.clave.tdo_codigo).bind("n", f.clave.fac_codigo).open();
        EXPECT_NEAR(s.dbl("d"), s.dbl("h"), 0.005);
    }

    // Options used by grabar(); a test that adds hooks must call opciones() again before saving
    // normally.
    GrabacionFactura g;
};
QUIMBO_EN_MOTORES(GrabacionFacturaMv);

// Line A1 (sub-line S1, income 4110): net 254, tax 38, discount 24, cost 150; line A2 (S1 unless
// moved): net 218, tax 14, cost 100.
TEST_P(GrabacionFacturaMv, AccountingLinesByIncomeAccountBalance)
{
    // With no initial payment the whole 472 (254 + 218) is owed, so one receivable line carries
    // it.
    auto credito = [](factura::Factura& f, EstadoFactura&) { f.clave.tdo_codigo = "FR"; };
    // The figures must agree with the invoice: 200 paid at once plus 272 left make 472, and 4
    // instalments of 68 make the 272.
    auto inicial = [](factura::Factura& f, EstadoFactura& e) {
        f.clave.tdo_codigo = "FP";
        e.gr_fac_inicial = 200;
        e.gs_fpa_codigo_inicial = "EF";
        e.gr_fac_restante = 272;
        e.gi_fac_cuotas = 4;
        e.gr_fac_monto_cuotas = 68;
    };
    // 372 in cash and 100 by card make 472. Of the card's 100, 3 is the charge and 0.54 the card
    // tax, which leaves 96.46 for the card's own account.
    auto efectivoYTarjeta = [](factura::Factura& f, EstadoFactura&) {
        f.clave.tdo_codigo = "FD";
        f.formasPago = {factura::FormaPago{1, "EF", 372},
                        factura::FormaPago{2, "TJ", 100, 3, 0, 0.54}};
    };
    // preparar receives the invoice and the state just before the save and may also change
    // accounts in the database.
    struct Caso {
        const char* nombre;
        std::function<void(factura::Factura&, EstadoFactura&)> preparar;
        QStringList lineas;  // item:account:debit:credit
    };
    // Income is posted before discount and without tax: 472 - 52 + 24 = 444. In the first case the
    // debits 472 + 250 + 24 and the credits 52 + 444 + 250 both come to 746.
    const Caso casos[] = {
        {"credit without initial",
         credito,
         {"1:1102:472:0", "2:5101:250:0", "3:4102:24:0", "4:2201:0:52", "5:4110:0:444",
          "6:1301:0:250"}},
        {"credit with initial",
         inicial,
         {"1:1102:272:0", "2:1101:200:0", "3:5101:250:0", "4:4102:24:0", "5:2201:0:52",
          "6:4110:0:444", "7:1301:0:250"}},
        {"cash and card, charge and card tax after the card",
         efectivoYTarjeta,
         {"1:1101:372:0", "2:1103:96.46:0", "3:2203:3:0", "4:2202:0.54:0", "5:5102:250:0",
          "6:4102:24:0", "7:2201:0:52", "8:4110:0:444", "9:1301:0:250"}},
        {"two income groups, the initial payment once",
         [&](factura::Factura& f, EstadoFactura& e) {
             // The receivable and the initial payment come once, ahead of the groups. Each group
             // then has its own cost, tax, income and stock lines: 254 - 38 + 24 = 240 for A1 and
             // 218 - 14 = 204 for A2.
             inicial(f, e);
             ejecutar("update sublineas set cat_ingreso = '4120' where sbl_codigo = 'S2'");
             f.lineas[1].sbl_codigo = "S2";
         },
         {"1:1102:272:0", "2:1101:200:0", "3:5101:150:0", "4:4102:24:0", "5:2201:0:38",
          "6:4110:0:240", "7:1301:0:150", "8:5101:100:0", "9:2201:0:14", "10:4120:0:204",
          "11:1301:0:100"}},
        {"a sub-line without income account between two with one",
         [&](factura::Factura& f, EstadoFactura& e) {
             credito(f, e);
             // A blank income account falls back to 4101, the document type's account. Its group
             // comes out first although its line is the second, so the expected items do not
             // follow the order of the invoice lines.
             ejecutar("update sublineas set cat_ingreso = '' where sbl_codigo = 'S2'");
             f.lineas[1].sbl_codigo = "S2";
             // The third line is a copy of the second with no tax: 100 of net and 50 of cost in
             // S3, which posts to 4120.
             factura::Linea l = f.lineas[1];
             l.art_codigo = "A3";
             l.sbl_codigo = "S3";
             l.dfa_precio = l.dfa_precio_itbis = 100;
             l.dfa_impuesto = 0;
             l.dfa_neto = 100;
             l.dfa_costo_unitario = 50;
             f.lineas << l;
             // The header must grow with the added line, 254 + 218 + 100 = 572, because the
             // receivable is expected to match it.
             f.encabezado.fac_neto = 572;
         },
         {"1:1102:572:0", "2:5101:100:0", "3:2201:0:14", "4:4101:0:204", "5:1301:0:100",
          "6:5101:150:0", "7:4102:24:0", "8:2201:0:38", "9:4110:0:240", "10:1301:0:150",
          "11:5101:50:0", "12:4120:0:100", "13:1301:0:50"}},
        {"foreign currency at rate 2 with initial",
         [&](factura::Factura& f, EstadoFactura& e) {
             // The 272 still owed stays in dollars on 1102, and 1105 takes the premium, 272 x (2 -
             // 1) = 272. The other lines are converted whole: the initial 200 becomes 400 and the
             // cost 250 becomes 500.
             inicial(f, e);
             f.encabezado.mon_codigo = "US";
             f.encabezado.mon_tasa = 2;
         },
         {"1:1102:272:0", "2:1105:272:0", "3:1101:400:0", "4:5101:500:0", "5:4102:48:0",
          "6:2201:0:104", "7:4110:0:888", "8:1301:0:500"}},
        {"foreign currency at rate 2 with payments in it",
         [&](factura::Factura& f, EstadoFactura& e) {
             // Nothing is left owing, so no premium line is expected. The converted payments, 744
             // + 192.92 + 6 + 1.08, make 944, which is 472 at rate 2.
             efectivoYTarjeta(f, e);
             f.encabezado.mon_codigo = "US";
             f.encabezado.mon_tasa = 2;
             // As the breakdown proposes them: the invoice's currency at its rate.
             for (factura::FormaPago& p : f.formasPago) {
                 p.mon_codigo = "US";
                 p.mon_tasa = 2;
             }
         },
         {"1:1101:744:0", "2:1103:192.92:0", "3:2203:6:0", "4:2202:1.08:0", "5:5102:500:0",
          "6:4102:48:0", "7:2201:0:104", "8:4110:0:888", "9:1301:0:500"}},
        // Sub-lines of one income account on two stock accounts: each gives up what its own
        // goods cost, not the largest account all of it.
        {"one income account over two stock accounts",
         [&](factura::Factura& f, EstadoFactura& e) {
             credito(f, e);
             // S2 now shares income account 4110 with S1 but keeps its stock on 1300, so there is
             // one income group with two inventory credits. The next case depends on this update.
             ejecutar("update sublineas set cat_ingreso = '4110', cat_inventario = '1300' where sbl_codigo = 'S2'");
             f.lineas[1].sbl_codigo = "S2";
         },
         {"1:1102:472:0", "2:5101:250:0", "3:4102:24:0", "4:2201:0:52", "5:4110:0:444", "6:1300:0:100",
          "7:1301:0:150"}},
        // The same in dollars at 58.7325: 100.00 and 150.00 of cost are 5,873.25 and 8,809.88.
        {"one income account over two stock accounts, in dollars",
         [&](factura::Factura& f, EstadoFactura& e) {
             credito(f, e);
             // S2 still has the accounts the previous case gave it, so these two cases must stay
             // in this order.
             f.lineas[1].sbl_codigo = "S2";
             f.encabezado.mon_codigo = "US";
             // The premium is 472 x 58.7325 = 27,721.74 less the 472.00 on the receivable line,
             // 27,249.74. The cost debit 14,683.13 equals the two stock credits, so no cent is
             // left over.
             f.encabezado.mon_tasa = 58.7325;
         },
         {"1:1102:472:0", "2:1105:27249.74:0", "3:5101:14683.13:0", "4:4102:1409.58:0", "5:2201:0:3054.09",
          "6:4110:0:26077.23", "7:1300:0:5873.25", "8:1301:0:8809.88"}},
        // At 58.7331 the converted lines leave a cent: the receivable with its premium stays the
        // 472.00 at the rate, 27,722.02, what its open row is carried at; the income takes the cent
        // (26,077.50 less 0.01).
        {"a rate whose conversions leave a cent",
         [&](factura::Factura& f, EstadoFactura& e) {
             credito(f, e);
             f.lineas[1].sbl_codigo = "S1";
             f.encabezado.mon_codigo = "US";
             // Debits come to 27,722.02 + 14,683.28 + 1,409.59 = 43,814.89 and credits to 3,054.12
             // + 26,077.50 + 14,683.28 = 43,814.90, which is why the income line gives up 0.01.
             f.encabezado.mon_tasa = 58.7331;
         },
         {"1:1102:472:0", "2:1105:27250.02:0", "3:5101:14683.28:0", "4:4102:1409.59:0", "5:2201:0:3054.12",
          "6:4110:0:26077.49", "7:1301:0:14683.28"}},
        // Line amounts with a fraction of a cent (a discount of 24.006, a tax of 52.003) round apart
        // to a cent more on the debits: the receivable stays the 472.00 its open row holds, and the
        // income takes the cent.
        {"line amounts with fractions of a cent",
         [&](factura::Factura& f, EstadoFactura& e) {
             credito(f, e);
             // 24.006 rounds to 24.01, while the tax, 38.003 + 14, rounds to 52.00 and the income
             // to 444.00. Debits then exceed credits by 0.01, and income becomes 444.01.
             f.lineas[0].dfa_descuento = 24.006;
             f.lineas[0].dfa_impuesto = 38.003;
         },
         {"1:1102:472:0", "2:5101:250:0", "3:4102:24.01:0", "4:2201:0:52", "5:4110:0:444.01", "6:1301:0:250"}},
        // Costs with fractions of a cent: the posting takes 2 x 10.1024 out at 20.20 and 10.1049
        // at 10.10, so the stock account gives up 30.30, not their 30.3097 taken to 30.31.
        {"line costs with fractions of a cent, each to the cent",
         [&](factura::Factura& f, EstadoFactura& e) {
             credito(f, e);
             // The cost debit has to be rounded line by line too, 20.20 + 10.10 = 30.30, or it
             // would not match the stock credit.
             f.lineas[0].dfa_costo_unitario = 10.1024;
             f.lineas[1].dfa_costo_unitario = 10.1049;
         },
         {"1:1102:472:0", "2:5101:30.3:0", "3:4102:24:0", "4:2201:0:52", "5:4110:0:444", "6:1301:0:30.3"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        factura::Factura f = conVendedores();
        // The state is renewed before preparar runs, since preparar writes into it; otherwise the
        // initial payment of one case would carry over to the next.
        e = estado();
        caso.preparar(f, e);
        ASSERT_TRUE(grabar(f)) << (*mensajes)->texts().join("\n").toStdString();
        // Compares the whole ordered list, so an extra line, a missing one or a changed order
        // fails as well as a wrong amount.
        EXPECT_EQ(contables(f.clave.fac_codigo, f.clave.tdo_codigo), caso.lineas);
        cuadra(f);
    }
}

// The cash lines carry what entered the desk; the difference the payment breakdown accepted goes
// to the rounding-difference account: a sale of 472.00 paid 471.90, and a dollar invoice of
// 472.00 at 58.7325 paid RD 10,000.00 and US 301.74. Without that account the save is refused,
// naming it, and nothing is written.
TEST_P(GrabacionFacturaMv, TheBreakdownsDifferenceGoesToTheRoundingAccount)
{
    const QString pesos = gs_mon_codigo;
    // Builds a cash payment with its own currency and rate, because one invoice can be paid in two
    // currencies.
    auto pago = [](int item, double monto, const QString& mon, double tasa) {
        factura::FormaPago p{item, "EF", monto};
        p.mon_codigo = mon;
        p.mon_tasa = tasa;
        return p;
    };
    // The same payment is checked in two places: the desk keeps it in the currency received, the
    // ledger at its converted value.
    struct Caso {
        const char* nombre;
        QString mon;
        double tasa;
        QList<factura::FormaPago> pagos;
        QStringList caja;      // the desk: currency:amount
        QStringList efectivo;  // the ledger's cash lines: debit
        QString redondeo;      // the rounding line: debit:credit
    };
    // In the first case 0.10 is missing, so the rounding line is a debit. In the second the
    // invoice is worth 27,721.74 and the payments 10,000.00 + 17,721.94 = 27,721.94, so the 0.20
    // in excess is a credit.
    const Caso casos[] = {
        {"472.00 paid 471.90", pesos, 1, {pago(1, 471.90, pesos, 1)}, {pesos + ":471.9"},
         {"471.9"}, "0.1:0"},
        {"US$ 472.00 paid RD 10,000.00 and US 301.74", "US$", 58.7325,
         {pago(1, 10000, pesos, 1), pago(2, 301.74, "US$", 58.7325)},
         {pesos + ":10000", "US$:301.74"}, {"10000", "17721.94"}, "0:0.2"},
    };
    // Both payments are tried first with the account blank, where they must be refused, and then
    // with 6999 set.
    for (const bool conCuenta : {false, true}) {
        ejecutar(conCuenta ? "update parametros_con set cat_diferencia_redondeo = '6999'"
                           : "update parametros_con set cat_diferencia_redondeo = ''");
        for (const Caso& k : casos) {
            SCOPED_TRACE(QString(QString(k.nombre) + (conCuenta ? "" : ", without the account"))
                             .toStdString());
            factura::Factura f = conVendedores();
            f.clave.tdo_codigo = "FD";
            f.encabezado.mon_codigo = k.mon;
            f.encabezado.mon_tasa = k.tasa;
            f.formasPago = k.pagos;
            e = estado();
            if (!conCuenta) {
                // The snapshot is taken after the account is blanked, so the comparison sees only
                // what the refused save did.
                const auto antes = prueba::fotoDatos(c());
                EXPECT_FALSE(grabar(f));
                EXPECT_TRUE((*mensajes)->texts().join("\n").contains(kSinCuentaRedondeo))
                    << (*mensajes)->texts().join("\n").toStdString();
                EXPECT_EQ(prueba::fotoDatos(c()), antes);
                continue;
            }
            ASSERT_TRUE(grabar(f)) << (*mensajes)->texts().join("\n").toStdString();
            // The %1 is left open on purpose: the desk table names the invoice number trs_numero
            // and the ledger table fac_codigo, and each query fills in its own.
            const QString doc = "tdo_codigo = 'FD' and " + QString("%1 = ") + QString::number(f.clave.fac_codigo);
            const QStringList caja =
                filas("cuadre_caja_detalle", "ccd_item", {"mon_codigo", "trs_monto"},
                      doc.arg("trs_numero"));
            QStringList enCaja;
            // filas() puts the ordering column first, so 2:US$:301.74 becomes US$:301.74 once the
            // item number is cut off.
            for (const QString& x : caja) enCaja << x.section(':', 1);
            EXPECT_EQ(enCaja, k.caja);
            QStringList efectivo;
            for (const QString& x : filas("facturas_detalle_contable", "tdc_item", {"tdc_debito"},
                                          doc.arg("fac_codigo") + " and cat_codigo = '1101'"))
                efectivo << x.section(':', 1);
            EXPECT_EQ(efectivo, k.efectivo);
            const QStringList redondeo =
                filas("facturas_detalle_contable", "tdc_item", {"tdc_debito", "tdc_credito"},
                      doc.arg("fac_codigo") + " and cat_codigo = '6999'");
            // Stops here unless there is exactly one rounding line, because first() below must not
            // be called on an empty list.
            ASSERT_EQ(redondeo.size(), 1);
            EXPECT_EQ(redondeo.first().section(':', 1), k.redondeo);
            cuadra(f);
        }
    }
}

// Every refusal of the accounting lines leaves no invoice, no number and no NCF behind.
TEST_P(GrabacionFacturaMv, AccountingRefusalsWriteNothing)
{
    struct Caso {
        const char* nombre;
        const char* sql;
        const char* tipo;
        QString mensaje;
    };
    // Income is blanked in the sub-lines and in the document types, since the second stands in for
    // the first; the receivable is likewise blanked in both its places. Payment accounts need a
    // paid document (FD), the others are reached with a credit one (FR).
    const Caso casos[] = {
        {"payment form without account", "update formas_pago set cat_codigo = '' where fpa_codigo = 'EF'",
         "FD", "STOP!!! Cuenta contable de Forma de pago no válida !!!"},
        {"blank card charge account", "update parametros_con set cat_cargo_tarjeta = ''", "FD",
         "STOP!!! Cuenta contable de Forma de pago no válida !!!"},
        {"blank receivable", "update tipos_clientes set cat_codigo = ''; update parametros_con set cat_cxc_clientes = ''",
         "FR", "Cuenta contable de Efectivo o Cuentas por cobrar no debe estar en blanco."},
        {"blank income", "update sublineas set cat_ingreso = ''; update tipos_documentos set cat_codigo = ''",
         "FR", "Cuenta contable de Ingreso."},
        {"blank inventory", "update parametros_con set cat_inventario = ''", "FR",
         "Cuenta contable de Inventario."},
        {"blank tax", "update parametros_con set cat_itbis_retenido = ''", "FR",
         "Cuenta contable de Itbis."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Some cases hold two statements, and each is run on its own.
        for (const QString& s : QString(caso.sql).split(';')) ejecutar(s);
        factura::Factura f = conVendedores();
        f.clave.tdo_codigo = caso.tipo;
        if (f.clave.tdo_codigo == "FD")
            f.formasPago = {factura::FormaPago{1, "EF", 372},
                            factura::FormaPago{2, "TJ", 100, 3, 0, 0.54}};
        // Both counters are read before the attempt, so the checks below show that a refusal gives
        // back any number it had taken.
        const qint64 numero = contadorDocumento(caso.tipo);
        const QString ncf = contadorNCF();
        EXPECT_FALSE(grabar(f));
        EXPECT_TRUE((*mensajes)->texts().join("\n").contains(caso.mensaje))
            << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ(contar("facturas"), 0);
        EXPECT_EQ(contar("facturas_detalle_contable"), 0);
        EXPECT_EQ(contadorDocumento(caso.tipo), numero);
        EXPECT_EQ(contadorNCF(), ncf);
        // Puts back the accounts the cases blank, because the next case must fail for its own
        // reason and not for one left over.
        for (const char* s :
             {"update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'",
              "update parametros_con set cat_cargo_tarjeta = '2203', cat_cxc_clientes = '1199',"
              " cat_inventario = '1301', cat_itbis_retenido = '2201'",
              "update tipos_clientes set cat_codigo = '1102'",
              "update sublineas set cat_ingreso = '4110' where sbl_codigo = 'S1'",
              "update tipos_documentos set cat_codigo = '4101' where tdo_codigo <> 'RC'",
              "update tipos_documentos set cat_codigo = '2105' where tdo_codigo = 'RC'"})
            ejecutar(s);
    }
}

// A re-save with fewer groups drops the surplus lines; lines a journal already took are never
// written again.
TEST_P(GrabacionFacturaMv, ResaveDropsSurplusAndKeepsJournalLines)
{
    ejecutar("update sublineas set cat_ingreso = '4120' where sbl_codigo = 'S2'");
    factura::Factura f = conVendedores();
    f.clave.tdo_codigo = "FR";
    f.lineas[1].sbl_codigo = "S2";
    ASSERT_TRUE(grabar(f)) << (*mensajes)->texts().join("\n").toStdString();
    // One receivable line, five for the group of A1 (cost, discount, tax, income, stock) and four
    // for A2, which has no discount.
    EXPECT_EQ(contables(f.clave.fac_codigo, "FR").size(), 10);

    // The invoice now carries its number, so this saves over the same document. Both lines fall
    // into one group and the stored lines go from ten to six.
    f.lineas[1].sbl_codigo = "S1";
    ASSERT_TRUE(grabar(f)) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(contables(f.clave.fac_codigo, "FR"),
              QStringList({"1:1102:472:0", "2:5101:250:0", "3:4102:24:0", "4:2201:0:52",
                           "5:4110:0:444", "6:1301:0:250"}));

    // Marks the stored lines as taken by a journal, which must block the next save.
    ejecutar("update facturas_detalle_contable set tdc_estado = 'G'");
    // The invoice is shortened consistently, leaving one line and a net of 254, so the refusal
    // comes from the journal lines and not from a total that disagrees.
    f.lineas.removeLast();
    f.encabezado.fac_neto = 254;
    EXPECT_FALSE(grabar(f));
    EXPECT_TRUE((*mensajes)->texts().join("\n").contains(kFacturaActualizada));
    EXPECT_EQ(contar("facturas_detalle_contable", "tdc_estado = 'G'"), 6);
    // The removed line is still stored, so the refused save did not leave half of its changes
    // behind.
    EXPECT_EQ(contar("facturas_detalle"), 2);
}

// The NCF comes from the company's counter when the company numbers company-wide (no fiscal
// printer needed) and from the location's otherwise: near the range's end it is taken and the
// warning follows the commit; past it the save is refused and neither number is taken.
TEST_P(GrabacionFacturaMv, NcfRangeEndAtCompanyOrLocationLevel)
{
    // The company-level counter for the same class and NCF type, so that both levels exist and the
    // test can tell which of them the save uses.
    prueba::insertarFila(c(), "clases_documentos",
                         {{"cia_codigo", "01"},
                          {"cld_codigo", "FT"},
                          {"ncf_codigo", prueba::kTipoNCF},
                          {"ncf_secuencia", "00000095"},
                          {"ncf_secuencia_final", 100}});
    // The table name goes in through arg() because a bound parameter can only stand for a value,
    // not for a table.
    const auto secuencia = [&](const char* tabla) {
        db::Query q(c(), QString("select ncf_secuencia from %1 where cld_codigo = 'FT' and "
                                 "ncf_codigo = :n").arg(tabla));
        q.bind("n", prueba::kTipoNCF).open();
        return q.str("ncf_secuencia");
    };
    struct Caso {
        const char* nombre;
        bool porCompania;
        int final;
        bool grabada;
        QString aviso;
    };
    // 97 to 100 are left after 96: the warning says how many.
    const QString advertencia = "Advertencia de NCF!!! Quedan 4 números de NCF " + prueba::kTipoNCF +
                                ". Comuníquese al DPTO de contabilidad para resolver esta situación.";
    // The counter starts at 95 each time. With the range ending at 100 the save takes 96 and
    // leaves 4; with the end at 95 there is no number left to take.
    const Caso casos[] = {
        {"company, 4 left", true, 100, true, advertencia},
        {"company, exhausted", true, 95, false, "STOP!!! Secuencia de NCF AGOTADA."},
        {"location, 4 left", false, 100, true, advertencia},
        {"location, exhausted", false, 95, false, "STOP!!! Secuencia de NCF AGOTADA."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Clears the invoices of earlier cases so that the count at the end can be just 1 or 0.
        ejecutar("delete from facturas");
        const char* tabla = caso.porCompania ? "clases_documentos" : "clases_documentos_localidad";
        const char* otra = caso.porCompania ? "clases_documentos_localidad" : "clases_documentos";
        ejecutar(QString("update %1 set ncf_secuencia = '00000095', ncf_secuencia_final = :f")
                     .arg(tabla),
                 {{"f", caso.final}});
        // The counter of the level not in use is remembered, since it must stay the same whether
        // the save succeeds or not.
        const QString intacta = secuencia(otra);
        e = estado();
        // Set after estado(), which replaces the whole state and would undo it.
        e.gb_fac_ncf_por_compania = caso.porCompania;
        factura::Factura f = conVendedores();
        const qint64 numero = contadorDocumento("FC");
        (*mensajes)->clear();
        EXPECT_EQ(grabar(f), caso.grabada);
        const QStringList textos = (*mensajes)->texts();
        EXPECT_TRUE(textos.join("\n").contains(caso.aviso)) << textos.join("\n").toStdString();
        EXPECT_EQ(secuencia(tabla), caso.grabada ? "00000096" : "00000095");
        EXPECT_EQ(secuencia(otra), intacta);
        EXPECT_EQ(contadorDocumento("FC"), caso.grabada ? numero + 1 : numero);
        // A refused new invoice keeps number 0 in memory, so a later attempt still counts as new.
        EXPECT_EQ(f.clave.fac_codigo, caso.grabada ? numero + 1 : 0);
        EXPECT_EQ(contar("facturas"), caso.grabada ? 1 : 0);
        if (caso.grabada) {
            EXPECT_TRUE(f.encabezado.fac_ncf.endsWith("00000096"))
                << f.encabezado.fac_ncf.toStdString();
            cuadra(f);
        }
    }
}

// The header's seller comes from the first line when it has none; every line keeps its own.
TEST_P(GrabacionFacturaMv, SellerFromTheFirstLineAndPerLine)
{
    factura::Factura f = conVendedores();
    f.encabezado.ven_codigo.clear();
    ASSERT_TRUE(grabar(f)) << (*mensajes)->texts().join("\n").toStdString();
    // The header had no seller, and V1 is the one on the first line; 41 is the number this save
    // took.
    EXPECT_EQ(filas("facturas", "fac_codigo", {"ven_codigo"}), QStringList({"41:V1"}));
    EXPECT_EQ(filas("facturas_detalle", "dfa_item", {"ven_codigo"}),
              QStringList({"1:V1", "2:V2"}));

    // Here neither the header nor the lines have a seller, so there is nothing to fall back on.
    // The count of one invoice and the counter at 41 still belong to the save above.
    factura::Factura sin = facturaContado();
    sin.encabezado.ven_codigo.clear();
    EXPECT_FALSE(grabar(sin));
    EXPECT_TRUE((*mensajes)->texts().join("\n").contains("Debe especificar un Vendedor.!"));
    EXPECT_EQ(contar("facturas"), 1);
    EXPECT_EQ(contadorDocumento("FC"), 41);

    // The base screen keeps its header seller rule.
    GrabacionFactura base;
    // The same kind of invoice that was accepted above is refused with default options, so the
    // fallback to the first line belongs to this screen's options. The call bypasses grabar(),
    // which would pass g.
    factura::Factura b = conVendedores();
    b.encabezado.ven_codigo.clear();
    (*mensajes)->setFallback(true);
    EXPECT_FALSE(GrabarFactura(c(), b, e, base));
}

// A failure at any step of the save, the accounting lines by income account included, on a new
// invoice or a re-save, whether the NCF comes from the company's or the location's counter, leaves
// the database as it was: no row, no invoice or initial-payment number, no NCF.
TEST_P(GrabacionFacturaMv, FailureAtAnyStepLeavesNothingBehind)
{
    using P = GrabadorDocumento::Paso;
    using F = PasoFactura;
    // Each entry fills just one of the two optionals, depending on which of the two hooks reports
    // the step.
    struct Paso {
        const char* nombre;
        std::optional<P> documento;
        std::optional<F> factura;
    };
    // Each step must report to its hook in each combination below, even when it has little to do
    // there; otherwise nothing is thrown, the save succeeds and the test fails.
    const Paso pasos[] = {
        {"preparar", P::Preparar, {}},
        {"numero", P::Numero, {}},
        {"encabezado", P::Encabezado, {}},
        {"lineas", P::Lineas, {}},
        {"cliente de contado", {}, F::ClienteContado},
        {"solicitud", {}, F::Solicitud},
        {"plan", {}, F::Plan},
        {"anticipos", {}, F::Anticipos},
        {"formas de pago", {}, F::FormasPago},
        {"cuadre de caja", {}, F::CuadreCaja},
        {"documentos de origen", {}, F::Origenes},
        {"ncf", {}, F::NCF},
        {"contables", P::Contables, {}},
        {"bitacora", P::Bitacora, {}},
    };
    // The range end is far from 95, so the saves of this test cannot run out of numbers at company
    // level.
    prueba::insertarFila(c(), "clases_documentos",
                         {{"cia_codigo", "01"}, {"cld_codigo", "FT"}, {"ncf_codigo", prueba::kTipoNCF},
                          {"ncf_secuencia", "00000095"}, {"ncf_secuencia_final", 99999999}});
    struct Caso {
        const char* tipo;
        bool porCompania;
    };
    // Three combinations, each new and as a re-save, with 14 steps give 84 injected failures.
    for (const Caso& k : {Caso{"FD", true}, Caso{"FD", false}, Caso{"FP", false}}) {
        for (const bool resave : {false, true}) {
            ejecutar("delete from facturas_detalle_contable");
            ejecutar("delete from facturas");
            e = estado();
            e.gb_fac_ncf_por_compania = k.porCompania;
            factura::Factura guardada = conVendedores();
            guardada.clave.tdo_codigo = k.tipo;
            guardada.anticipos = {};
            if (QString(k.tipo) == "FD")
                guardada.formasPago = {factura::FormaPago{1, "EF", 372},
                                       factura::FormaPago{2, "TJ", 100, 3, 0, 0.54}};
            else {
                // A financed invoice: 72 paid at the start and 400 in 2 instalments make the 472
                // of the invoice.
                e.gr_fac_inicial = 72;
                e.gs_fpa_codigo_inicial = "EF";
                e.gr_fac_restante = 400;
                e.gi_fac_cuotas = 2;
            }
            if (resave) {
                // Saved with no hooks set, so guardada now holds a real number and the attempts
                // below are re-saves of it.
                ASSERT_TRUE(grabar(guardada)) << (*mensajes)->texts().join("\n").toStdString();
            }
            for (const Paso& paso : pasos) {
                SCOPED_TRACE(std::string(k.tipo) + (k.porCompania ? " company NCF" : " location NCF") +
                             (resave ? " re-save " : " new ") + paso.nombre);
                const auto antes = prueba::fotoDatos(c());
                // Works on a copy, so each step starts from the same invoice whatever the failed
                // save did to the previous one.
                factura::Factura f = guardada;
                // A re-save of identical data could leave the snapshot equal even if it had been
                // committed; the changed concept makes such a leak visible.
                f.encabezado.fac_concepto = "CAMBIADA";
                opciones();
                // Runs at the steps of the invoice save. An empty optional compares unequal to any
                // step, so for an entry that belongs to the other hook this one does not throw.
                g.trasPaso = [&](F p) {
                    if (paso.factura == p) throw db::Error("FALLA INYECTADA");
                };
                g.trasPasoDocumento = [&](P p) {
                    if (paso.documento == p) throw db::Error("FALLA INYECTADA");
                };
                (*mensajes)->clear();
                EXPECT_FALSE(grabar(f));
                EXPECT_EQ((*mensajes)->last(), kCanceladoFactura + "FALLA INYECTADA");
                // The transaction must be closed by the failed save itself, or the next step would
                // run inside it.
                EXPECT_FALSE(c().inTransaction());
                // The number in memory goes back as well: still unset for a new invoice, the
                // stored one for a re-save.
                EXPECT_EQ(f.clave.fac_codigo, guardada.clave.fac_codigo);
                EXPECT_EQ(prueba::fotoDatos(c()), antes);
            }
            // Removes the hooks before the next round, whose first save has to succeed; they also
            // refer to the loop variable paso, which no longer exists here.
            opciones();
        }
    }
}

}  // namespace
