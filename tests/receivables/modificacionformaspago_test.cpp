/*
 * Saves a receipt, replaces its payment lines with new ones and reads back what the change left in
 * the payment, cash count and accounting tables. The fixture writes one receipt and its lines,
 * each test calls GrabarCambioFormasPago with new rows, and the stored rows are compared as text.
 * The stored lines belong to another user and shift than the session, so a line that was kept can
 * be told from a new one. A refused change is compared with a snapshot taken just before it.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "support/cxc_prueba.h"
#include "platform/db/query.h"
#include "receivables/modificacionformaspago.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

// Receipt RI 1 of customer C1 for 1,000.00 pesos, paid in cash (EF) at desk 01 on shift 1; the
// desk is now on shift 2. The card (TC) carries a 3 % surcharge; card ITBIS is 18 %.
class CambioFormasPago : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        // The session lives in globals, so they are set before the data. Cash lines added by the
        // change are expected under ANA, while the stored ones carry LUIS.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_mon_codigo = "DOP";
        prueba::tiposCxc(c());
        ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'RI'");
        prueba::clienteCompleto(c(), {.clt = "C1"});
        prueba::insertarFila(c(), "caja", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                           {"caj_codigo", "01"}, {"caj_descripcion", "CAJA"},
                                           {"caj_estado", "A"}, {"caj_turno", "2"}});
        // TC applies its 3 %. EF and CK carry 5 % with the flag at N, so a test fails if the
        // percent is used without looking at the flag.
        for (const char* fpa : {"EF", "TC", "CK"})
            prueba::formaPago(c(), {{"cia_codigo", "01"}, {"fpa_codigo", fpa},
                                  {"fpa_descripcion", QString("FORMA %1").arg(fpa)},
                                  {"fpa_aplicar_cargo", QString(fpa) == "TC" ? "S" : "N"},
                                  {"fpa_porciento_cargo", QString(fpa) == "TC" ? 3 : 5},
                                  {"fpa_estado", "A"}});
        prueba::siFalta(c(), "parametros_fac", {{"cia_codigo", "01"}}, {});
        ejecutar("update parametros_fac set par_itbis_tarjeta = 18 where cia_codigo = '01'");
        // The receipt is inserted first with a single line of 1,000.00. The update after it fills
        // in the desk, currency and rate.
        prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 1, .lineas = {{.pag = "01", .monto = 1000}}});
        ejecutar("update transacciones_cxc set caj_codigo = '01', mon_codigo = 'DOP', mon_tasa = 1"
                 " where tdo_codigo = 'RI'");
        pagos({{"EF", 1000}});
    }
    // Stored payment lines and their cash lines, as the receipt's save leaves them.
    void pagos(const QList<QPair<QString, double>>& lineas)
    {
        // The payment table is emptied here because the items below start again at 1. The cash
        // lines are collected in m and go to EscribirMovimientosCaja under the receipt's key.
        ejecutar("delete from transacciones_cxc_formas_pago");
        QList<MovimientoCaja> m;
        int item = 0;
        for (const auto& [fpa, monto] : lineas) {
            ++item;
            // Just the first item gets a card number, 4321. It serves as a mark that the change
            // keeps what was stored with an item it does not drop.
            prueba::insertarFila(c(), "transacciones_cxc_formas_pago",
                                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RI"},
                                  {"cxc_codigo", 1}, {"fpa_item", item}, {"fpa_codigo", fpa},
                                  {"fpa_monto", monto}, {"mon_codigo", "DOP"}, {"mon_tasa", 1},
                                  {"fpa_numero_tarjeta", item == 1 ? "4321" : ""}, {"fpa_estado", "P"}});
            m << MovimientoCaja{.ccd_item = item, .caj_codigo = "01", .fpa_codigo = fpa,
                                .usr_codigo = "LUIS", .trs_fecha = QDate(2026, 6, 10),
                                .trs_monto = monto, .mon_codigo = "DOP", .ccd_turno = "1"};
        }
        EscribirMovimientosCaja(c(), {"01", "01", "RI", 1}, m);
    }
    // Builds a row as the user would type it. The surcharge and tax stay at their defaults, so
    // what is stored later comes from the save and not from the test.
    static FormaPagoRecibo fila(const QString& fpa, double monto, const QString& mon = "DOP", double tasa = 1)
    {
        FormaPagoRecibo f;
        f.fpa = fpa;
        f.monto = monto;
        f.mon = mon;
        f.tasa = tasa;
        return f;
    }
    // Gives one string per stored row, with the columns in the order asked. The list is split on a
    // comma and one space, so callers must write it exactly so. Columns with "monto" in the name
    // are shown with two decimals and the others are trimmed; an empty one leaves two spaces in a
    // row, as before the P of the card line below.
    QStringList lineas(const QString& tabla, const QString& columnas, const QString& item)
    {
        db::Query q(c());
        q.sql("select " + columnas + " from " + tabla + " where tdo_codigo = 'RI' order by " + item).open();
        QStringList r;
        for (const db::Row& f : q.rows()) {
            QStringList v;
            for (const QString& col : columnas.split(", "))
                v << (col.contains("monto") ? QString::number(f.dbl(col), 'f', 2) : f.str(col).trimmed());
            r << v.join(" ");
        }
        return r;
    }
};

TEST_P(CambioFormasPago, CashSplitIntoCashAndCardRewritesBothTables)
{
    // The lower-case code must be stored as EF, and the blank row between the two is skipped
    // without using up a number, so the card becomes item 2. Its surcharge is 3 % of 600.00 =
    // 18.00 and its tax 18 % of 600.00 = 108.00.
    GrabarCambioFormasPago(c(), "RI", 1, {fila("ef", 400), {}, fila("TC", 600)});
    EXPECT_EQ(lineas("transacciones_cxc_formas_pago",
                     "fpa_item, fpa_codigo, fpa_monto, fpa_monto_cargo, fpa_monto_itbis, fpa_numero_tarjeta, fpa_estado",
                     "fpa_item"),
              (QStringList{"1 EF 400.00 0.00 0.00 4321 P", "2 TC 600.00 18.00 108.00  P"}));
    // Item 1 keeps LUIS and shift 1 from the day of the receipt. Item 2 did not exist, so it takes
    // the session's user and the desk's current shift 2.
    EXPECT_EQ(lineas("cuadre_caja_detalle", "ccd_item, fpa_codigo, trs_monto, usr_codigo, ccd_turno, ccd_estado",
                     "ccd_item"),
              (QStringList{"1 EF 400.00 LUIS 1 A", "2 TC 600.00 ANA 2 A"}));
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'modificacionfpafi' and numero = 1"), 1);
}

TEST_P(CambioFormasPago, FewerRowsDeleteTheSurplusItems)
{
    pagos({{"EF", 500}, {"CK", 300}, {"TC", 200}});
    // Items 2 and 3 must go from both tables. If they stayed beside the new 1,000.00, the receipt
    // would add up to 1,500.00.
    GrabarCambioFormasPago(c(), "RI", 1, {fila("EF", 1000)});
    EXPECT_EQ(lineas("transacciones_cxc_formas_pago", "fpa_item, fpa_codigo", "fpa_item"), (QStringList{"1 EF"}));
    EXPECT_EQ(lineas("cuadre_caja_detalle", "ccd_item, fpa_codigo, trs_monto", "ccd_item"),
              (QStringList{"1 EF 1000.00"}));
}

TEST_P(CambioFormasPago, SurchargeAndItbisOnTheWholeAmount)
{
    FormaPagoRecibo tc = fila("TC", 1000);
    // The row is filled in place. The tax is 18 % of the whole 1,000.00 = 180.00, not of the 30.00
    // surcharge.
    CargosFormaPagoModificada(c(), tc);
    EXPECT_DOUBLE_EQ(tc.montoCargo, 30);
    EXPECT_DOUBLE_EQ(tc.montoItbis, 180);
    EXPECT_DOUBLE_EQ(tc.porcientoItbis, 18);
    FormaPagoRecibo ck = fila("CK", 1000);  // a surcharge percent, but the form applies none
    CargosFormaPagoModificada(c(), ck);
    EXPECT_DOUBLE_EQ(ck.montoCargo, 0);
    EXPECT_DOUBLE_EQ(ck.montoItbis, 0);
}

TEST_P(CambioFormasPago, RefusalsWriteNothing)
{
    struct Caso {
        const char* nombre;
        QString preparar;
        QList<FormaPagoRecibo> filas;
        QString mensaje;
    };
    // The accepted difference lies between 0.15 and 0.25: 999.85 passes for 1,000.00 and 999.75
    // does not. In the dollar case, 10 x 58.50 = 585.00 and 415.00 in cash make exactly 1,000.00.
    // An empty message marks a case that must be accepted.
    const Caso casos[] = {
        {"0.15 off is accepted", {}, {fila("EF", 999.85)}, {}},
        {"0.25 off is refused", {}, {fila("EF", 999.75)}, kDesgloseDistintoRecibo},
        {"a dollar row at 58.50 counts in pesos", {}, {fila("EF", 415), fila("TC", 10, "US", 58.5)}, {}},
        {"row without amount", {}, {fila("EF", 1000), fila("TC", 0)}, "Debe especificar una Monto."},
        {"row without currency", {}, {fila("EF", 1000, "")}, "Debe especificar una moneda."},
        {"rejected receipt", "update transacciones_cxc set cxc_estado = 'R'", {fila("EF", 1000)},
         kReciboRechazadoFormas},
        {"receipt of a closed count", "update cuadre_caja_detalle set ccd_estado = 'C'",
         {fila("EF", 1000)}, kReciboCuadreCerrado},
    };
    for (const Caso& k : casos) {
        // Accepted cases rewrite the lines and the rejected one changes the receipt's state, so
        // both are restored before each case.
        pagos({{"EF", 1000}});
        ejecutar("update transacciones_cxc set cxc_estado = 'P'");
        if (!k.preparar.isEmpty()) ejecutar(k.preparar);
        // The snapshot comes after the case's own update, or that update would count as something
        // the refused change wrote.
        const auto antes = prueba::fotoDatos(c());
        EXPECT_EQ(prueba::rechazo([&] { GrabarCambioFormasPago(c(), "RI", 1, k.filas); }), k.mensaje)
            << k.nombre;
        if (!k.mensaje.isEmpty()) {
            EXPECT_EQ(prueba::fotoDatos(c()), antes) << k.nombre;
        }
    }
    // Receipt 7 was never inserted, so the change must stop at the lookup.
    EXPECT_EQ(prueba::rechazo([&] { GrabarCambioFormasPago(c(), "RI", 7, {fila("EF", 1000)}); }),
              kReciboNoEncontrado);
}

TEST_P(CambioFormasPago, LoadsOnlyLinesInUse)
{
    pagos({{"EF", 500}, {"TC", 500}});
    // Item 2 leaves use with state N. One row is loaded, yet the amount read is still the
    // receipt's 1,000.00 and not the 500.00 of the remaining line.
    ejecutar("update transacciones_cxc_formas_pago set fpa_estado = 'N' where fpa_item = 2");
    const auto r = LeerReciboFormasPago(c(), "RI", 1);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->filas.size(), 1);
    EXPECT_EQ(r->filas[0].descripcion, "FORMA EF");
    EXPECT_DOUBLE_EQ(r->monto, 1000);
    EXPECT_EQ(r->cliente, "JUAN PEREZ");
    // No where clause: with both lines at R nothing is left in use, and the read refuses instead
    // of giving back an empty list.
    ejecutar("update transacciones_cxc_formas_pago set fpa_estado = 'R'");
    EXPECT_EQ(prueba::rechazo([&] { LeerReciboFormasPago(c(), "RI", 1); }), kReciboSinFormasPago);
}

// A receipt type with a payment breakdown and its own entry: a receipt of 3,944.47 paid in cash
// and by card, corrected to the card alone. Its accounting lines follow the new rows: no cash
// debit is left for money the count says never came, and the lines debit what the desk holds.
// Once a journal entry took the lines, the change is refused and nothing moves.
TEST_P(CambioFormasPago, ATypeWithItsOwnEntryRebuildsItsLinesFromTheNewRows)
{
    // With these settings the type keeps its own accounting lines, on account 4301. The next
    // updates give the cash, card, surcharge and tax accounts different codes, so that the sums
    // below can tell them apart.
    ejecutar("update tipos_documentos set tdo_presentar_desglose = 'S', tdo_ediario_banco = 'E',"
             " cat_codigo = '4301' where tdo_codigo = 'RI'");
    ejecutar("update tipos_clientes set cat_codigo = '1201'");
    ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
    ejecutar("update formas_pago set cat_codigo = '1102' where fpa_codigo = 'TC'");
    prueba::siFalta(c(), "parametros_con", {{"cia_codigo", "01"}}, {});
    ejecutar("update parametros_con set cat_efectivo = '1101', cat_cargo_tarjeta = '4102',"
             " cat_itbis_tarjeta = '2101' where cia_codigo = '01'");
    for (const char* cat : {"1101", "1102", "1201", "2101", "4102", "4301"})
        prueba::insertarFila(c(), "catalogo_cuentas",
                             {{"cia_codigo", "01"}, {"cat_codigo", cat},
                              {"cat_descripcion", QString("CUENTA %1").arg(cat)}, {"cat_tipo", "D"}});
    // The header and the detail are raised together to the sum of the two payments set next:
    // 2,944.26 + 1,000.21 = 3,944.47.
    ejecutar("update transacciones_cxc set cxc_monto_original = 3944.47 where tdo_codigo = 'RI'");
    ejecutar("update transacciones_cxc_detalle set dcc_monto = 3944.47 where tdo_codigo = 'RI'");
    pagos({{"EF", 2944.26}, {"TC", 1000.21}});
    // The entry of the old rows: cash and card.
    int item = 0;
    for (const auto& [cat, debito, credito] : {std::tuple{"1101", 2944.26, 0.0},
                                               std::tuple{"1102", 1000.21, 0.0},
                                               std::tuple{"1201", 0.0, 3944.47}})
        prueba::insertarFila(c(), "transacciones_cxc_contable",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RI"},
                              {"cxc_codigo", 1}, {"tdc_item", ++item}, {"cat_codigo", cat},
                              {"tdc_debito", debito}, {"tdc_credito", credito}, {"tdc_estado", "P"}});

    GrabarCambioFormasPago(c(), "RI", 1, {fila("TC", 3944.47)});
    auto suma = [&](const QString& sql) {
        db::Query q(c());
        q.sql(sql).open();
        return q.dbl("s");
    };
    // Both strings end inside a where clause so that callers can append further conditions. Within
    // this test the name hides the fixture's method lineas.
    const QString lineas = "select sum(tdc_debito) as s from transacciones_cxc_contable"
                           " where tdo_codigo = 'RI' and cxc_codigo = 1";
    // After the change no cash row is left for EF, and a sum over no rows is null in SQL; coalesce
    // turns it into the 0 compared below.
    const QString caja = "select coalesce(sum(trs_monto), 0) as s from cuadre_caja_detalle"
                         " where tdo_codigo = 'RI' and trs_numero = 1";
    // Cash: nothing in the desk, nothing in the ledger.
    EXPECT_DOUBLE_EQ(suma(caja + " and fpa_codigo = 'EF'"), 0);
    EXPECT_DOUBLE_EQ(suma(lineas + " and cat_codigo = '1101'"), 0);
    // Card: what the desk holds is what the entry debits, surcharge and its tax included.
    EXPECT_DOUBLE_EQ(suma(caja + " and fpa_codigo = 'TC'"), 3944.47);
    EXPECT_DOUBLE_EQ(suma(lineas + " and cat_codigo in ('1102', '4102', '2101')"), 3944.47);
    EXPECT_DOUBLE_EQ(suma("select sum(tdc_credito) as s from transacciones_cxc_contable"
                          " where tdo_codigo = 'RI' and cat_codigo = '1201'"),
                     3944.47);
    // Without a further condition the two sums cover the whole entry, so this checks that the
    // rebuilt lines balance.
    EXPECT_DOUBLE_EQ(suma(lineas), suma("select sum(tdc_credito) as s from transacciones_cxc_contable"
                                        " where tdo_codigo = 'RI'"));

    // In a journal entry: refused, nothing written.
    ejecutar("update transacciones_cxc_contable set tdc_estado = 'G' where tdo_codigo = 'RI'");
    const auto antes = prueba::fotoDatos(c());
    EXPECT_EQ(prueba::rechazo([&] {
                  GrabarCambioFormasPago(c(), "RI", 1, {fila("EF", 2944.26), fila("TC", 1000.21)});
              }),
              kReciboEnDiario);
    EXPECT_EQ(prueba::fotoDatos(c()), antes);
}

// The TEST_P bodies above run only through an instantiation of the suite, so this line has to stay
// after the fixture.
QUIMBO_EN_MOTORES(CambioFormasPago);

}  // namespace
