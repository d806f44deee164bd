/*
 * Checks the recalculation of supplier balances, the two screens that change them and the upgrade
 * of an older payables database. The balance tests write purchases and notes straight into the
 * tables, run the recalculation or drive a screen, then read the stored balance back. The screen
 * tests share one navigator and one open window, which must exist in that order and are taken down
 * in reverse. Message texts are read from a shared recorder, which also supplies queued answers to
 * the questions a screen asks. The schema test stands apart, starting from a hand-written old
 * table instead of the payables fixture.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "core/context/errores.h"
#include "core/menu/menu.h"
#include "core/schema.h"
#include "core/screens/ventanas.h"
#include "fixture_cxp.h"
#include "payables/balances_cxp.h"
#include "payables/screens/uactualizacionbalancessuplidores.h"
#include "payables/screens/uproactualizacionbalancedocumento.h"
#include "platform/ui/campos.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/navegador.h"

namespace {

using prueba::AplicacionPrueba;
using ui::Navegador;

// Owns the navigator and tracks the one screen a test opens, so a test that stops at a failed
// ASSERT still gets its window closed.
class BalancesCxp : public prueba::BaseCxp {
  protected:
    void TearDown() override
    {
        // A pending edit is cancelled before closing, so the window does not close in the middle
        // of one. Deferred deletes are then delivered by hand, since no event loop runs between
        // tests, while the navigator and the base fixture are still alive.
        if (pantalla) {
            if (nav) nav->pulsar(Navegador::Cancelar);
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The global pointer is cleared before the navigator it refers to is destroyed, so it
        // never dangles.
        Navegador::setPrincipal(nullptr);
        nav.reset();
        prueba::BaseCxp::TearDown();
    }
    // The screen as the menu item opens it.
    template <class T>
    T* abrirDelMenu(const char* clase)
    {
        // The navigator is made principal before the window is created, so the screen finds it
        // from its first moment.
        nav = std::make_unique<Navegador>();
        Navegador::setPrincipal(nav.get());
        registrarVentanas();
        // The class name must appear in a menu item as well as in the window registry; a screen
        // that could be created but not reached from the menu fails here.
        bool enMenu = false;
        for (const menu::Item& i : menu::Items())
            if (i.clase && QString::fromLatin1(i.clase) == clase) enMenu = true;
        EXPECT_TRUE(enMenu);
        auto* w = qobject_cast<T*>(CrearVentana(clase));
        // EXPECT is used with an early return because ASSERT only compiles in functions returning
        // void. Callers must therefore check the result for null.
        EXPECT_NE(w, nullptr);
        if (!w) return nullptr;
        pantalla = w;
        w->show();
        // The tests read the focused editor through QApplication, which reports one only while a
        // window of the application is active.
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return w;
    }
    // Turns a db::Error into its text, so a refusal and a success compare as strings: "" means it
    // went through. The row count is written only on success; after a refusal filas keeps its
    // earlier value.
    QString recalcular(const FiltroRecalculoCxp& f, int* filas = nullptr)
    {
        try {
            const int n = RecalcularBalancesCxp(c(), f);
            if (filas) *filas = n;
        } catch (const db::Error& e) {
            return e.text();
        }
        return {};
    }
    // Writes the note already in state "A" without running the posting step. The debt's stored
    // balance stays as it was, which leaves the change for the recalculation to make.
    void posteada(const prueba::NotaCxp& n)
    {
        prueba::NotaCxp k = n;
        k.estado = "A";
        prueba::notaCxp(c(), k);
    }

    std::unique_ptr<Navegador> nav;
    // A QPointer turns null when the window is deleted, so TearDown does not touch a screen that
    // is already gone.
    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(BalancesCxp);

// Each purchase's rows get their own amount plus the posted debits and minus the posted
// credits applied to them, whatever their balance said before.
TEST_P(BalancesCxp, RecalculationCountsEveryPostedDocumentPerInstalment)
{
    // One purchase and its notes. preparar receives the document number to use, and esperados
    // holds one balance per instalment, in item order.
    struct Caso {
        const char* nombre;
        std::function<void(qint64)> preparar;
        QList<double> esperados;
        int cuotas = 1;
    };
    const QList<Caso> casos = {
        {"debito 50, credito 200 con descuento 10",
         [&](qint64 n) {
             prueba::deudaCxp(c(), {.cxp = n, .monto = 1000});
             // 1000 + 50 - 200 - 10 = 840: the discount lowers the debt as well as the amount
             // paid.
             posteada({.tdo = "ND", .cxp = n, .lineas = {{.cxp = n, .monto = 50}}});
             posteada({.tdo = "NC", .cxp = n, .lineas = {{.cxp = n, .monto = 200, .descuento = 10}}});
         },
         {840}},
        {"nota pendiente ignorada",
         [&](qint64 n) {
             prueba::deudaCxp(c(), {.cxp = n, .monto = 1000});
             // Written through notaCxp without setting state "A", so its 200 must not be
             // subtracted.
             prueba::notaCxp(c(), {.cxp = n, .lineas = {{.cxp = n, .monto = 200}}});
         },
         {1000}},
        {"devolucion y pago",
         [&](qint64 n) {
             prueba::deudaCxp(c(), {.cxp = n, .monto = 1000});
             posteada({.tdo = "DC", .cxp = n, .lineas = {{.cxp = n, .monto = 100}}});
             posteada({.tdo = "PA", .cxp = n, .lineas = {{.cxp = n, .monto = 300}}});
         },
         {600}},
        {"tres cuotas, cada una su balance",
         [&](qint64 n) {
             prueba::deudaCxp(c(), {.cxp = n, .cuotas = 3, .monto = 100});
             posteada({.cxp = n, .lineas = {{.cxp = n, .pag = "02", .monto = 30}}});
             // The line names no instalment and counts against the first: 100 - 40 = 60. The
             // others get 100 - 30 = 70 and 100 + 5 = 105.
             posteada({.tdo = "PA", .cxp = n, .lineas = {{.cxp = n, .monto = 40}}});
             posteada({.tdo = "ND", .cxp = n, .lineas = {{.cxp = n, .pag = "03", .monto = 5}}});
         },
         {60, 70, 105}, 3},
    };
    qint64 n = 0;
    // Cases take numbers 1 to 4 in list order. The checking loop counts again from zero to find
    // the same documents, so both loops must walk the list alike.
    for (const Caso& k : casos) k.preparar(++n);
    // A rejected purchase keeps what it has.
    prueba::deudaCxp(c(), {.cxp = 50, .monto = 1000, .estado = "R"});
    // A wrong starting balance on every purchase proves that the results come from the
    // recalculation and not from what was stored.
    ejecutar("update transacciones_cxp set cxp_balance = 1 where tdo_codigo = 'CO'");

    int filas = 0;
    EXPECT_EQ(recalcular({}, &filas), "");
    // One row for each of the first three cases plus three instalments makes 6; the rejected
    // purchase is not counted.
    EXPECT_EQ(filas, 6);
    n = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ++n;
        QList<double> r;
        for (int i = 1; i <= k.cuotas; ++i) r << num::redondearMonto(balance("CO", n, i));
        EXPECT_EQ(r, k.esperados);
    }
    EXPECT_DOUBLE_EQ(balance("CO", 50), 1);
}

TEST_P(BalancesCxp, RecalculationFiltersBatchesAndRefusals)
{
    // 250 instalments for S1 and a single row for S2 let the filters be told apart by row count
    // alone.
    prueba::deudaCxp(c(), {.cxp = 1, .cuotas = 250, .monto = 10});
    prueba::deudaCxp(c(), {.cxp = 2, .sup = "S2", .monto = 10});
    ejecutar("update transacciones_cxp set cxp_balance = 0");

    EXPECT_EQ(recalcular({.numero = "12a"}), "'12a' no es un número válido.");
    EXPECT_EQ(recalcular({.sup_codigo = "S3"}), kCxpNoHayRegistros);
    EXPECT_EQ(recalcular({.tdo_codigo = "NC"}), kCxpNoHayRegistros);
    // None of the three refused calls may have written a balance.
    EXPECT_EQ(contar("transacciones_cxp", "cxp_balance <> 0"), 0);

    int filas = 0;
    EXPECT_EQ(recalcular({.sup_codigo = "S2", .tdo_codigo = "CO", .numero = "2"}, &filas), "");
    EXPECT_EQ(filas, 1);
    EXPECT_DOUBLE_EQ(balance("CO", 2), 10);
    // Only the S2 row has changed, so the filters limited what was written and not just the count
    // returned.
    EXPECT_EQ(contar("transacciones_cxp", "cxp_balance <> 0"), 1);

    QList<QPair<int, int>> avance;
    // Progress is reported once per row, ending at 250 of 250.
    ASSERT_EQ(RecalcularBalancesCxp(c(), {.sup_codigo = "S1"},
                                    [&](int hechas, int total) { avance.append({hechas, total}); }),
              250);
    ASSERT_EQ(avance.size(), 250);
    EXPECT_EQ(avance.back(), qMakePair(250, 250));
    EXPECT_EQ(contar("transacciones_cxp", "cxp_balance <> 10"), 0);
}

TEST_P(BalancesCxp, CorrectionScreenListsAndSetsTheBalanceFromThePaidAmount)
{
    prueba::deudaCxp(c(), {.cxp = 1, .monto = 1000});
    prueba::deudaCxp(c(), {.cxp = 2, .sup = "S2", .monto = 500});
    auto* w = abrirDelMenu<TFproActualizacionBalanceDocumento>("TFproActualizacionBalanceDocumento");
    ASSERT_NE(w, nullptr);
    db::TableDataset& t = *w->tblTRANSACCIONES_CXP;
    EXPECT_EQ(t.count(), 0);

    // The document type is asked for before the supplier, and each missing field gives its own
    // message.
    w->btnBuscarClick();
    EXPECT_EQ((*mensajes)->last(), kCxpFaltaTipoDocumento);
    w->edittdo_codigo->setText("CO");
    w->btnBuscarClick();
    EXPECT_EQ((*mensajes)->last(), kCxpFaltaSuplidor);

    // A number found brings its supplier; one not found says so.
    w->editcxc_codigo->setText("77");
    w->editcxc_codigoExit();
    EXPECT_EQ((*mensajes)->last(), kCxpNumeroNoEncontrado);
    w->editcxc_codigo->setText("x1");
    // The bad number is raised as an error instead of a plain message; guarded shows it and
    // returns false.
    EXPECT_FALSE(ui::guarded([w] { w->editcxc_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "'x1' no es un número válido.");
    w->editcxc_codigo->setText("2");
    w->editcxc_codigoExit();
    EXPECT_EQ(w->editsup_codigo->text(), "S2");
    EXPECT_EQ(w->editsuplidor->text(), "OTRO SUPLIDOR");

    // Number 2 belongs to S2, so it is cleared before searching by S1, which must list only its
    // own debt.
    w->editcxc_codigo->clear();
    w->editsup_codigo->setText("S1");
    (*mensajes)->clear();
    w->btnBuscarClick();
    EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
    ASSERT_EQ(t.count(), 1);
    EXPECT_EQ(t.displayText("cxp_monto_original"), "1,000.00");

    // 300.00 typed in "Pagado", then on to "Balance".
    ui::DataGrid* g = w->DBGrid1;
    g->setFocus();
    // Column 5 is "Pagado". F2 opens its editor, which then holds the focus, and Return stores the
    // value and moves to column 6.
    g->setCurrentIndex(g->model()->index(0, 5));
    QTest::keyClick(g, Qt::Key_F2);
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    e->selectAll();
    QTest::keyClicks(e, "300");
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(g->currentIndex().column(), 6);
    // 1,000.00 - 300.00 = 700.00, already shown before anything is saved.
    EXPECT_EQ(t.displayText("cxp_balance"), "700.00");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_DOUBLE_EQ(balance("CO", 1), 700);
    db::Query q(c(), "select cxp_monto_pagado from transacciones_cxp where cxp_codigo = 1");
    q.open();
    EXPECT_DOUBLE_EQ(q.dbl("cxp_monto_pagado"), 300);

    // Rows are corrected here, never added or removed.
    nav->pulsar(Navegador::Insertar);
    nav->pulsar(Navegador::Grabar);
    EXPECT_EQ(t.count(), 1);
    EXPECT_FALSE(t.isEditing());
    // Still the two debts written at the start, one for each supplier.
    EXPECT_EQ(contar("transacciones_cxp"), 2);

    // "Limpiar" closes the list.
    w->BitBtn1Click();
    EXPECT_EQ(t.count(), 0);
}

TEST_P(BalancesCxp, RecalculationScreenAsksTwiceAndReports)
{
    prueba::deudaCxp(c(), {.cxp = 1, .monto = 1000});
    posteada({.cxp = 1, .lineas = {{.cxp = 1, .monto = 250}}});
    auto* w = abrirDelMenu<Tfactualizacionbalancessuplidores>("Tfactualizacionbalancessuplidores");
    ASSERT_NE(w, nullptr);
    w->editsup_codigo->setText("S1");
    w->editsup_codigoExit();
    EXPECT_EQ(w->editsuplidor->text(), "SUPLIDOR");

    // No: nothing done, nothing said.
    (*mensajes)->clear();
    (*mensajes)->answer(true);
    (*mensajes)->answer(false);
    // Answers are used in the order queued: yes to the first question, no to the second. The
    // balance stays at 1000 although a posted note of 250 exists.
    w->btnBuscarClick();
    EXPECT_EQ((*mensajes)->texts().size(), 2);
    EXPECT_DOUBLE_EQ(balance("CO", 1), 1000);

    (*mensajes)->clear();
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    w->btnBuscarClick();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado");
    // 1000 - 250 = 750, now that both questions were answered yes.
    EXPECT_DOUBLE_EQ(balance("CO", 1), 750);
    EXPECT_EQ(w->Gauge1->value(), 1);

    w->editsup_codigo->setText("S2");
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    w->btnBuscarClick();
    EXPECT_EQ((*mensajes)->last(), kCxpNoHayRegistros);

    // A number that is none is refused before any question.
    (*mensajes)->clear();
    w->editcxp_codigo->setText("1.5");
    EXPECT_FALSE(ui::guarded([w] { w->btnBuscarClick(); }));
    // The refusal is the only text recorded, so neither question was shown.
    EXPECT_EQ((*mensajes)->texts(), QStringList{"'1.5' no es un número válido."});
}

// An older database: the supplier reference is widened, the new columns and tables added.
class EsquemaCxp : public prueba::BaseDatos {};
QUIMBO_EN_MOTORES(EsquemaCxp);

TEST_P(EsquemaCxp, UpgradeWidensTheReferenceAndAddsWhatIsMissing)
{
    // The old table has a 20-character reference and lacks the columns checked below. Its one row
    // shows whether existing data survives the upgrade.
    reemplazarBase({
        "create table transacciones_cxp (cia_codigo varchar(4) not null, "
        "loc_codigo varchar(4) not null, tdo_codigo varchar(4) not null, "
        "cxp_codigo integer not null, cxp_item integer not null, "
        "cxp_referencia varchar(20), cxp_balance numeric(18,2), "
        "primary key (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo, cxp_item))",
        "insert into transacciones_cxp values ('01', '01', 'CO', 1, 1, 'VIEJA', 10)",
    });
    crearDatos();
    const auto columnas = schema::ColumnasExistentes(c());
    for (const char* col : {"ncf_modificado", "caj_codigo", "cpa_codigo", "cxp_entrada_generada",
                            "usr_codigo_add", "hora_mod"})
        EXPECT_TRUE(columnas.value("transacciones_cxp").contains(col)) << col;
    for (const char* tabla : {"transacciones_cxp_det_contable", "transacciones_cxp_rec",
                              "transacciones_cxp_desglose"})
        EXPECT_TRUE(columnas.contains(tabla)) << tabla;
    EXPECT_TRUE(columnas.value("transacciones_cxp_detalle").contains("dcp_ncf"));

    // Thirty characters do not fit the old varchar(20), so reading them back whole shows the
    // column was widened.
    const QString treinta = QString("R").repeated(30);
    ejecutar("update transacciones_cxp set cxp_referencia = :r", {{"r", treinta}});
    db::Query q(c(), "select cxp_referencia, cxp_balance from transacciones_cxp");
    q.open();
    EXPECT_EQ(q.str("cxp_referencia"), treinta);
    // The balance stored before the upgrade is still there.
    EXPECT_DOUBLE_EQ(q.dbl("cxp_balance"), 10);
}

}  // namespace
