#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "core/context/globals.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/incaute_reglas.h"
#include "inventory/posteoinventario.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

TEST(ParteLineaIncaute, SharesOfPaidAndOwedGuardZeroCosts)
{
    struct Caso {
        const char* nombre;
        double costoLinea, costoFactura, pagado, balance;
        ParteLineaIncaute esperado;
    };
    const Caso casos[] = {
        {"a third of the cost", 100, 300, 90, 210, {0.33, 29.70, 69.30, 29.70}},
        {"the whole invoice", 250, 250, 100, 150, {1, 100, 150, 40}},
        {"invoice without cost", 100, 0, 90, 210, {0, 0, 0, 0}},
        {"line without cost", 0, 300, 90, 210, {0, 0, 0, 0}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const ParteLineaIncaute p =
            CalcularParteLineaIncaute(k.costoLinea, k.costoFactura, k.pagado, k.balance);
        EXPECT_DOUBLE_EQ(p.participacion, k.esperado.participacion);
        EXPECT_DOUBLE_EQ(p.pagado, k.esperado.pagado);
        EXPECT_DOUBLE_EQ(p.balance, k.esperado.balance);
        EXPECT_DOUBLE_EQ(p.recuperacion, k.esperado.recuperacion);
    }
}

// Articles A1 and A2 on one subline whose inventory account is 1101, A3 on another with 1102;
// the concept AJ credits or debits 4101. Entries "EN" and outputs "SA" build accounting lines.
class AjustesInventario : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "ANA";
        prueba::lineaSubLinea(c(), {.lin = "L1", .sbl = "S1"});
        prueba::lineaSubLinea(c(), {.lin = "L1", .sbl = "S2"});
        ejecutar("update sublineas set cat_inventario = '1101' where sbl_codigo = 'S1'");
        ejecutar("update sublineas set cat_inventario = '1102' where sbl_codigo = 'S2'");
        prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 10}}, .costo = 5});
        prueba::articulo(c(), {.art = "A2", .existencias = {{"01", 10}}, .costo = 5});
        prueba::articulo(c(), {.art = "A3", .sbl = "S2", .existencias = {{"01", 10}}, .costo = 5});
        prueba::insertarFila(c(), "conceptos_debitos_creditos",
                             {{"cia_codigo", "01"}, {"cdc_codigo", "AJ"}, {"cat_codigo", "4101"}});
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E' where tdo_codigo in ('EN', 'SA')");
    }

    static AjusteInventario ajuste(const QString& tdo, const QList<LineaAjuste>& lineas)
    {
        AjusteInventario a;
        a.tdo_codigo = tdo;
        a.fecha = QDate(2026, 4, 30);
        a.alm_codigo = "01";
        a.mon_codigo = "DOP";
        a.cdc_codigo = "AJ";
        a.autorizada = "S";
        a.lineas = lineas;
        return a;
    }

    QStringList contables()
    {
        db::Query q(c(), "select tdc_item, cat_codigo, tdc_debito, tdc_credito, tdc_referencia "
                         "from transacciones_inv_contable order by tdc_item");
        q.open();
        QStringList out;
        for (const db::Row& r : q.rows())
            out << QString("%1 %2 %3/%4 %5")
                       .arg(r.integer("tdc_item"))
                       .arg(r.str("cat_codigo"))
                       .arg(r.dbl("tdc_debito"))
                       .arg(r.dbl("tdc_credito"))
                       .arg(r.str("tdc_referencia"));
        return out;
    }

    double transito(const QString& art, const QString& columna = "ara_salidas_transito")
    {
        db::Query q(c(), "select coalesce(" + columna + ", 0) as v from articulos_almacen "
                         "where cia_codigo = '01' and alm_codigo = '01' and art_codigo = :a");
        q.bind("a", art).open();
        return q.dbl("v");
    }
};
QUIMBO_EN_MOTORES(AjustesInventario);

TEST_P(AjustesInventario, EntryResavedWithFewerLinesRewritesLinesAndAccountingPerAccount)
{
    AjusteInventario a = ajuste("EN", {{"A1", "", 2, 10.5, 21}, {"A2", "", 1, 4, 4},
                                       {"A3", "", 3, 2, 6}});
    ASSERT_TRUE(GrabarAjusteInventario(c(), a, false));
    EXPECT_EQ(contar("transacciones_inv_detalle"), 3);
    // A1 and A2 share account 1101: one debit line for both; the concept takes the total.
    const QString ref = "EN-" + QString::number(a.numero);
    EXPECT_EQ(contables(), QStringList({"1 1101 25/0 " + ref, "2 1102 6/0 " + ref,
                                        "3 4101 0/31 " + ref}));
    db::Query h(c(), "select * from transacciones_inv");
    h.open();
    EXPECT_EQ(h.str("tri_estado"), "P");
    EXPECT_EQ(h.str("tri_entrada_generada"), "N");
    EXPECT_EQ(h.str("usr_codigo_add"), "ANA");

    // Re-saved with one line: the surplus lines and accounting lines go.
    a.lineas = {{"A3", "", 1, 7, 7}};
    ASSERT_TRUE(GrabarAjusteInventario(c(), a, false));
    EXPECT_EQ(contar("transacciones_inv_detalle"), 1);
    EXPECT_EQ(contables(), QStringList({"1 1102 7/0 " + ref, "2 4101 0/7 " + ref}));
    EXPECT_EQ(contar("transacciones_inv"), 1);

    // A type that builds no accounting lines leaves the stored ones alone.
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'N' where tdo_codigo = 'EN'");
    a.lineas = {{"A1", "", 1, 1, 1}};
    ASSERT_TRUE(GrabarAjusteInventario(c(), a, false));
    EXPECT_EQ(contables(), QStringList({"1 1102 7/0 " + ref, "2 4101 0/7 " + ref}));
}

// An entry's lines are refused naming the line, whoever calls the save, and nothing is written:
// a negative quantity (found refused as "No se puede generar el desglose contable.", the line
// dropped before the check), a quantity of 0 (a window leaves its empty rows out itself) and a
// fifth decimal (found stored rounded to four).
TEST_P(AjustesInventario, AnEntrysTypedLinesAreRefusedNamingTheLine)
{
    struct Caso {
        const char* nombre;
        QList<LineaAjuste> lineas;
        QString mensaje;
    } casos[] = {
        {"-5 x 10.00", {{"A1", "", 2, 10.5, 21}, {"A2", "", -5, 10, -50}},
         "Línea 2: Debe especificar una cantidad.!"},
        {"0 x 9.00", {{"A1", "", 2, 10.5, 21}, {"A3", "", 0, 9, 0}},
         "Línea 2: Debe especificar una cantidad.!"},
        {"1.23456 units", {{"A1", "", 1.23456, 10, 12.35}},
         "Línea 1: La cantidad del artículo A1 admite hasta cuatro decimales."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        AjusteInventario a = ajuste("EN", k.lineas);
        const auto antes = prueba::fotoDatos(c());
        (*mensajes)->clear();
        EXPECT_FALSE(GrabarAjusteInventario(c(), a, false)) << "accepted";
        EXPECT_TRUE(!(*mensajes)->texts().isEmpty() && (*mensajes)->last().endsWith(k.mensaje))
            << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ(prueba::fotoDatos(c()), antes) << "wrote";
    }
}

TEST_P(AjustesInventario, OutputCreditsInventoryAndRefusesChangesOncePosted)
{
    AjusteInventario a = ajuste("SA", {{"A1", "", 2, 5, 10}, {"A3", "", 1, 5, 5}});
    ASSERT_TRUE(GrabarAjusteInventario(c(), a, false));
    const QString ref = "SA-" + QString::number(a.numero);
    EXPECT_EQ(contables(), QStringList({"1 1101 0/10 " + ref, "2 1102 0/5 " + ref,
                                        "3 4101 15/0 " + ref}));

    ejecutar("update transacciones_inv set tri_estado = 'A'");
    a.lineas = {{"A1", "", 1, 5, 5}};
    EXPECT_FALSE(GrabarAjusteInventario(c(), a, false));
    EXPECT_EQ((*mensajes)->last(),
              "Proceso Cancelado debido al siguiente mensaje: " + kEstadoNoModificable);
    EXPECT_EQ(contar("transacciones_inv_detalle"), 2);
}

// An output's line amount, its quantity at the cost the window shows (to the cent), is what
// leaves the stock and what its lines book, so the inventory account keeps what the stock is
// worth: 1,000 at 10.10 and 250 at 33.33 in (18,432.50, an average of 14.746), 850 out at the
// 14.75 shown (12,537.50) leave 400 worth 5,895.00 (at the average, 5,898.40 would stay); the last
// 400 out at the 14.74 shown (5,896.00) take the 5,895.00 the stock holds, the 1.00 over it
// taken back from the concept.
TEST_P(AjustesInventario, AnOutputTakesWhatItBooksAndTheLastUnitsTakeTheRest)
{
    ejecutar("update articulos_almacen set ara_existencia = 0, ara_costo_promedio = 0"
             " where art_codigo = 'A1'");
    const auto postear = [&](AjusteInventario a) {
        ASSERT_TRUE(GrabarAjusteInventario(c(), a, false)) << (*mensajes)->texts().join("\n").toStdString();
        ASSERT_EQ(ActualizarMovimiento(c(), a.tdo_codigo, a.numero), Posteo::Actualizado);
    };
    // The account's lines, debits less credits, and the stock row's units and worth (its units at
    // its average), in cents.
    const auto cuenta = [&](const QString& cat) {
        db::Query q(c(), "select coalesce(sum(tdc_debito - tdc_credito), 0) as m"
                         " from transacciones_inv_contable where cat_codigo = :cat");
        q.bind("cat", cat).open();
        return std::llround(q.dbl("m") * 100);
    };
    const auto existencia = [&] {
        db::Query q(c(), "select ara_existencia, ara_costo_promedio from articulos_almacen"
                         " where alm_codigo = '01' and art_codigo = 'A1'");
        q.open();
        return std::pair{q.dbl("ara_existencia"),
                         std::llround(q.dbl("ara_existencia") * q.dbl("ara_costo_promedio") * 100)};
    };
    postear(ajuste("EN", {{"A1", "", 1000, 10.10, 10100.00}}));
    postear(ajuste("EN", {{"A1", "", 250, 33.33, 8332.50}}));
    ASSERT_EQ(cuenta("1101"), 1843250);
    ASSERT_EQ(existencia(), std::pair(1250.0, qint64(1843250)));

    postear(ajuste("SA", {{"A1", "", 850, 14.75, 12537.50}}));
    EXPECT_EQ(cuenta("1101"), 589500) << "18,432.50 - 12,537.50";
    EXPECT_EQ(existencia(), std::pair(400.0, qint64(589500))) << "the stock worth what the account holds";

    postear(ajuste("SA", {{"A1", "", 400, 14.74, 5896.00}}));
    EXPECT_EQ(existencia(), std::pair(0.0, qint64(0)));
    EXPECT_EQ(cuenta("1101"), 0) << "the account emptied with the stock";
    // The concept gave 18,432.50 and takes back 12,537.50 + 5,896.00 - 1.00.
    EXPECT_EQ(cuenta("4101"), 0);
    db::Query d(c(), "select cat_codigo, tdc_debito, tdc_credito from transacciones_inv_contable"
                     " where tdo_codigo = 'SA' order by tri_codigo, tdc_item");
    d.open();
    QStringList lineas;
    for (const db::Row& r : d.rows())
        lineas << QString("%1 %2/%3").arg(r.str("cat_codigo").trimmed())
                      .arg(r.dbl("tdc_debito"), 0, 'f', 2).arg(r.dbl("tdc_credito"), 0, 'f', 2);
    EXPECT_EQ(lineas.join(" | ").toStdString(),
              "1101 0.00/12537.50 | 4101 12537.50/0.00 | 1101 0.00/5896.00 | 4101 5896.00/0.00"
              " | 1101 1.00/0.00 | 4101 0.00/1.00");
}

// Outputs of a company keeping goods in transit book their quantities at save: a re-save books
// the difference, a line removed gives its quantity back; without the flag nothing is booked.
TEST_P(AjustesInventario, OutputBooksGoodsInTransitByDifference)
{
    for (const bool conTransito : {true, false}) {
        SCOPED_TRACE(conTransito ? "transit" : "no transit");
        ejecutar("update articulos_almacen set ara_salidas_transito = 1");
        const double k = conTransito ? 1 : 0;
        AjusteInventario a = ajuste("SA", {{"A1", "", 3, 5, 15}, {"A1", "", 2, 5, 10}});
        ASSERT_TRUE(GrabarAjusteInventario(c(), a, conTransito));
        EXPECT_DOUBLE_EQ(transito("A1"), 1 + k * 5);

        a.lineas = {{"A1", "", 5, 5, 25}, {"A2", "", 4, 5, 20}};
        ASSERT_TRUE(GrabarAjusteInventario(c(), a, conTransito));
        EXPECT_DOUBLE_EQ(transito("A1"), 1 + k * 5);
        EXPECT_DOUBLE_EQ(transito("A2"), 1 + k * 4);

        a.lineas = {{"A2", "", 4, 5, 20}};
        ASSERT_TRUE(GrabarAjusteInventario(c(), a, conTransito));
        EXPECT_DOUBLE_EQ(transito("A1"), 1);
        EXPECT_DOUBLE_EQ(transito("A2"), 1 + k * 4);
        EXPECT_DOUBLE_EQ(transito("A2", "ara_entradas_transito"), 0);

        // A failed save books nothing.
        GrabadorDocumento g(TablasTransaccionesInventario());
        g.trasPaso = [](GrabadorDocumento::Paso p) {
            if (p == GrabadorDocumento::Paso::Contables) throw db::Error("FALLA");
        };
        a.lineas = {{"A2", "", 9, 5, 45}};
        EXPECT_FALSE(GrabarAjusteInventario(c(), a, conTransito, &g));
        EXPECT_DOUBLE_EQ(transito("A2"), 1 + k * 4);
        ejecutar("delete from transacciones_inv");
        ejecutar("delete from transacciones_inv_detalle");
        ejecutar("delete from transacciones_inv_contable");
    }
}

// What an output books at save is given back when it is posted or rejected.
TEST_P(AjustesInventario, TransitBookedAtSaveIsReleasedByPostingOrRejection)
{
    ejecutar("update parametros_inv set par_ind_es_transito = 'S' where cia_codigo = '01'");
    for (const bool postear : {true, false}) {
        SCOPED_TRACE(postear ? "posted" : "rejected");
        ejecutar("update articulos_almacen set ara_salidas_transito = 0");
        AjusteInventario a = ajuste("SA", {{"A1", "", 3, 5, 15}, {"A2", "", 2, 5, 10}});
        ASSERT_TRUE(GrabarAjusteInventario(c(), a, true));
        EXPECT_DOUBLE_EQ(transito("A1"), 3);
        EXPECT_DOUBLE_EQ(transito("A2"), 2);
        if (postear)
            EXPECT_EQ(ActualizarMovimiento(c(), "SA", a.numero), Posteo::Actualizado);
        else
            EXPECT_EQ(RechazarMovimientos(c(), {{"SA", a.numero}}), 1);
        EXPECT_DOUBLE_EQ(transito("A1"), 0);
        EXPECT_DOUBLE_EQ(transito("A2"), 0);
    }
}

}  // namespace
