/*
 * Runs the payables closing, which saves into transacciones_cxp_historico the balances as they
 * stood on a cut-off date, and drives the screen that starts it. The database tests seed purchases
 * and applied documents, call cerrar() and read the snapshot back through historico(). Since a
 * past balance is rebuilt from the live one, tests with applied documents set the live balances by
 * SQL before closing. The screen test calls the window's handlers directly and judges them by what
 * mensajes holds, with the answers to its questions queued beforehand.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>

#include "core/context/errores.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "fixture_cxp.h"
#include "payables/cierre_cxp.h"
#include "payables/screens/uprocierrecuentasporpagar.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"

namespace {

class CierreCxp : public prueba::BaseCxp {
  protected:
    void TearDown() override
    {
        if (pantalla) {
            pantalla->close();
            // No event loop runs between tests, so a deletion posted by close() is carried out
            // here, while the base fixture is still up.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        prueba::BaseCxp::TearDown();
    }
    // The closing's refusal or failure text; empty when it ran.
    QString cerrar(const QString& loc, const QDate& fecha)
    {
        // Only db::Error becomes text; any other exception leaves the helper and fails the test.
        try {
            CerrarCuentasPorPagar(c(), loc, fecha);
        } catch (const db::Error& e) {
            return e.text();
        }
        return {};
    }
    // Balance of a row in the snapshot of a date; -1 when the row is not in it.
    double historico(const QDate& fecha, qint64 cxp, int item = 1, const QString& loc = "01")
    {
        // The half-open range accepts any time of day stored in fecha_cierre: for 31 January it
        // runs from that midnight up to, but not including, 1 February. The -1 keeps a missing row
        // distinct from one saved with balance 0.
        db::Query q(c());
        q.sql("select cxp_balance from transacciones_cxp_historico")
            .sql(" where cia_codigo = '01' and loc_codigo = :loc and fecha_cierre >= :f")
            .sql("   and fecha_cierre < :s and tdo_codigo = 'CO' and cxp_codigo = :cxp")
            .sql("   and cxp_item = :item")
            .bind("loc", loc)
            .bind("f", fecha)
            .bind("s", fecha.addDays(1))
            .bind("cxp", cxp)
            .bind("item", item)
            .open();
        return q.isEmpty() ? -1 : num::redondearMonto(q.dbl("cxp_balance"));
    }
    // A posted document of the type applying the amount to purchase n.
    void aplicada(qint64 n, const QString& tdo, double aplicado, const QDate& fecha)
    {
        // The document reuses the purchase's number, which is possible because their types differ;
        // the cxp of the line is what ties the amount to the purchase.
        prueba::notaCxp(c(), {.tdo = tdo,
                              .cxp = n,
                              .estado = "A",
                              .lineas = {{.cxp = n, .monto = aplicado}},
                              .fecha = fecha});
    }
    // Turns null by itself when the window is destroyed, so TearDown never touches a deleted
    // widget.
    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(CierreCxp);

const QDate kEnero(2012, 1, 31);
// 2012 is a leap year, so this is not the last day of the month; the February movements below are
// dated by the 10th and fall inside it.
const QDate kFebrero(2012, 2, 28);

// Every posted application dated after the cut-off is undone, whatever its kind; the ones
// dated up to it stay.
TEST_P(CierreCxp, BalanceIsBroughtBackToTheCutOff)
{
    struct Caso {
        const char* tdo;
        double enero, febrero;
    };
    // Each purchase of 1000 has 600 applied on 10 February. The January closing adds the 600 back
    // to the live 400, giving 1000; the February one has nothing later to undo and keeps 400.
    const QList<Caso> casos = {{"NC", 1000, 400}, {"PA", 1000, 400}, {"DC", 1000, 400}};
    qint64 n = 0;
    for (const Caso& k : casos) {
        ++n;
        prueba::deudaCxp(c(), {.cxp = n, .monto = 1000, .fecha = QDate(2012, 1, 15)});
        aplicada(n, k.tdo, 600, QDate(2012, 2, 10));
    }
    // A debit note after the cut-off is taken back off; a payment before it stays.
    prueba::deudaCxp(c(), {.cxp = 10, .monto = 1000, .fecha = QDate(2012, 1, 15)});
    prueba::notaCxp(c(), {.tdo = "ND", .cxp = 10, .estado = "A",
                          .lineas = {{.cxp = 10, .monto = 50}}, .fecha = QDate(2012, 2, 5)});
    prueba::notaCxp(c(), {.tdo = "PA", .cxp = 11, .estado = "A",
                          .lineas = {{.cxp = 10, .monto = 300}}, .fecha = QDate(2012, 1, 20)});
    // A pending note changes nothing.
    prueba::notaCxp(c(), {.tdo = "NC", .cxp = 12, .estado = "P",
                          .lineas = {{.cxp = 10, .monto = 100}}, .fecha = QDate(2012, 2, 5)});
    ejecutar("update transacciones_cxp set cxp_balance = 400 where tdo_codigo = 'CO'"
             " and cxp_codigo < 10");
    // 750 is 1000 less the January payment of 300 plus the February debit note of 50. Closing
    // January removes only the 50 and gives 700; closing February leaves 750. The pending 100
    // enters neither figure.
    ejecutar("update transacciones_cxp set cxp_balance = 750 where tdo_codigo = 'CO'"
             " and cxp_codigo = 10");

    ASSERT_EQ(cerrar("01", kEnero), "");
    ASSERT_EQ(cerrar("01", kFebrero), "");
    // Restarted so that the loop meets the same purchase numbers, 1 to 3, that the seeding gave to
    // these cases.
    n = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tdo);
        ++n;
        EXPECT_DOUBLE_EQ(historico(kEnero, n), k.enero);
        EXPECT_DOUBLE_EQ(historico(kFebrero, n), k.febrero);
    }
    EXPECT_DOUBLE_EQ(historico(kEnero, 10), 700);
    EXPECT_DOUBLE_EQ(historico(kFebrero, 10), 750);
    // The live rows are untouched.
    EXPECT_DOUBLE_EQ(balance("CO", 1), 400);
}

// Instalments each get back what was applied to them; a line naming no instalment counts on
// the document's first row.
TEST_P(CierreCxp, InstalmentsAreUndoneOneByOne)
{
    // The amount is per instalment: items 1, 2 and 3 owe 100 each.
    prueba::deudaCxp(c(), {.cxp = 1, .cuotas = 3, .monto = 100, .fecha = QDate(2012, 1, 10)});
    prueba::notaCxp(c(), {.tdo = "PA", .cxp = 1, .estado = "A",
                          .lineas = {{.cxp = 1, .pag = "02", .monto = 30}},
                          .fecha = QDate(2012, 2, 2)});
    prueba::notaCxp(c(), {.tdo = "NC", .cxp = 2, .estado = "A",
                          .lineas = {{.cxp = 1, .monto = 40}}, .fecha = QDate(2012, 2, 3)});
    // Item 1 takes the 40 of the line without pag, item 2 the 30 of the line naming "02". Undoing
    // them gives 60 + 40 and 70 + 30, while item 3 must stay at 100; an amount credited to the
    // wrong row would show in two of them.
    ejecutar("update transacciones_cxp set cxp_balance = 60 where tdo_codigo = 'CO'"
             " and cxp_item = 1");
    ejecutar("update transacciones_cxp set cxp_balance = 70 where tdo_codigo = 'CO'"
             " and cxp_item = 2");
    ASSERT_EQ(cerrar("01", kEnero), "");
    EXPECT_DOUBLE_EQ(historico(kEnero, 1, 1), 100);
    EXPECT_DOUBLE_EQ(historico(kEnero, 1, 2), 100);
    EXPECT_DOUBLE_EQ(historico(kEnero, 1, 3), 100);
}

TEST_P(CierreCxp, SnapshotKeepsWhatMattersAndReplacesItself)
{
    const QDate f(2012, 1, 10);
    prueba::deudaCxp(c(), {.cxp = 1, .monto = 1000, .fecha = f});
    // Every cent still owed is kept; a row settled to the cent is not.
    prueba::deudaCxp(c(), {.cxp = 2, .monto = 0.40, .fecha = f});
    prueba::deudaCxp(c(), {.cxp = 3, .monto = 0.50, .fecha = f});
    prueba::deudaCxp(c(), {.cxp = 8, .monto = 0, .fecha = f});
    // Purchases 4 to 7 each miss the January closing of location 01 for one reason: dated after
    // the cut-off, pending, another location, another company.
    prueba::deudaCxp(c(), {.cxp = 4, .monto = 500, .fecha = QDate(2012, 2, 1)});
    prueba::deudaCxp(c(), {.cxp = 5, .monto = 500, .estado = "P", .fecha = f});
    prueba::deudaCxp(c(), {.cxp = 6, .monto = 500, .fecha = f, .loc = "02"});
    prueba::deudaCxp(c(), {.cxp = 7, .monto = 500, .fecha = f, .cia = "02"});

    ASSERT_EQ(cerrar("01", kEnero), "");
    // Run twice on purpose: the second run must replace the rows of the first, leaving 3
    // (purchases 1, 2 and 3) and not 6.
    ASSERT_EQ(cerrar("01", kEnero), "");
    EXPECT_EQ(contar("transacciones_cxp_historico"), 3);
    EXPECT_DOUBLE_EQ(historico(kEnero, 1), 1000);
    EXPECT_DOUBLE_EQ(historico(kEnero, 2), 0.4);
    EXPECT_DOUBLE_EQ(historico(kEnero, 3), 0.5);
    EXPECT_DOUBLE_EQ(historico(kEnero, 8), -1);
    EXPECT_DOUBLE_EQ(historico(kEnero, 4), -1);
    EXPECT_DOUBLE_EQ(historico(kEnero, 5), -1);

    // Every location, each with its own code; still one snapshot.
    ASSERT_EQ(cerrar("", kEnero), "");
    // A blank location adds purchase 6 of location 02 to the three of 01, so the count is 4
    // however often it runs.
    ASSERT_EQ(cerrar("", kEnero), "");
    EXPECT_EQ(contar("transacciones_cxp_historico"), 4);
    EXPECT_DOUBLE_EQ(historico(kEnero, 6, 1, "02"), 500);
    EXPECT_EQ(contar("transacciones_cxp_historico", "cia_codigo = '02'"), 0);
    // The log of runs is not replaced like the snapshot: two runs for "01" and two for all
    // locations leave four entries.
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'cierrecxp'"), 4);

    // A failed closing leaves the earlier snapshot.
    ejecutar("delete from transacciones_cxp where loc_codigo = '01'");
    // With no purchases left in location 01 the closing refuses, and the three rows saved before
    // must survive that refusal.
    EXPECT_EQ(cerrar("01", kEnero), kCxpCierreSinRegistros);
    EXPECT_EQ(contar("transacciones_cxp_historico", "loc_codigo = '01'"), 3);
    EXPECT_EQ(cerrar("01", QDate(2011, 12, 31)), kCxpCierreSinRegistros);
}

TEST_P(CierreCxp, ScreenWarnsAsksAndCloses)
{
    prueba::deudaCxp(c(), {.cxp = 1, .monto = 1000, .fecha = QDate(2012, 1, 15)});
    prueba::insertarFila(c(), "periodo_fiscal_detalle",
                         {{"cia_codigo", "01"}, {"pfi_codigo", 1}, {"pfi_ano", 2012},
                          {"dpf_codigo", 1}, {"dpf_fecha_inicio", QDate(2012, 1, 1)},
                          {"dpf_fecha_fin", kEnero}, {"dpf_estado", "C"}});
    registrarVentanas();
    bool enMenu = false;
    // The class can be null in a menu entry, so it is tested before it is turned into a string.
    for (const menu::Item& i : menu::Items())
        if (i.clase && QString::fromLatin1(i.clase) == "TfprocierreCuentasporpagar") enMenu = true;
    EXPECT_TRUE(enMenu);
    auto* w = qobject_cast<TfprocierreCuentasporpagar*>(CrearVentana("TfprocierreCuentasporpagar"));
    ASSERT_NE(w, nullptr);
    // Stored at once so that TearDown closes the window even if a later assertion ends the test
    // early.
    pantalla = w;
    w->show();

    // The closed period is a warning only; an open one says nothing.
    (*mensajes)->clear();
    w->editfecha->setText("31/01/2012");
    // Setting the text does not move the focus, so the exit handler has to be called by hand.
    w->editfechaExit();
    EXPECT_EQ((*mensajes)->last(), kCxpCierrePeriodoCerrado);
    (*mensajes)->clear();
    w->editfecha->setText("28/02/2012");
    w->editfechaExit();
    EXPECT_TRUE((*mensajes)->log().empty());

    // No location: a No to either question stops without a word.
    (*mensajes)->answer(true);
    (*mensajes)->answer(false);
    // The first question gets a yes and the second a no. Exactly two texts means that no further
    // message followed the refusal.
    w->btnImprimirClick();
    EXPECT_EQ((*mensajes)->texts().size(), 2);
    EXPECT_EQ(contar("transacciones_cxp_historico"), 0);

    w->editloc_codigo->setText("01");
    w->editfecha->clear();
    (*mensajes)->clear();
    w->btnImprimirClick();
    EXPECT_EQ((*mensajes)->last(), "Debe especficar una fecha de cierre");

    w->editfecha->setText("31/02/2012");
    w->btnImprimirClick();
    EXPECT_EQ((*mensajes)->last(), "Fecha no válida.");

    w->editfecha->setText("31/12/2011");
    (*mensajes)->clear();
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    // The only purchase is dated 15 January 2012, so this cut-off finds nothing; the closing's own
    // text must arrive behind the screen's prefix.
    w->btnImprimirClick();
    EXPECT_EQ((*mensajes)->last(),
              "Proceso cancelado debido al siguiente mensaje: " + kCxpCierreSinRegistros);

    w->editfecha->setText("31/01/2012");
    (*mensajes)->clear();
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    w->btnImprimirClick();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado");
    EXPECT_EQ(w->Gauge1->value(), 1);
    EXPECT_DOUBLE_EQ(historico(kEnero, 1), 1000);
}

}  // namespace
