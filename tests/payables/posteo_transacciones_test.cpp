/*
 * Exercises the payables windows that post, reject, unpost and review documents, against a
 * database that each test seeds for itself. A typical test inserts a debt and a document on it,
 * opens a window, searches, marks grid rows, presses a button, then reads back states, balances,
 * grid cells and the last message shown. Two tests call the posting routine directly, one to check
 * its result and one to prepare posted notes. Messages are recorded by a shared double, so a test
 * clears it whenever an earlier message could satisfy a later check.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <tuple>

#include "core/context/errores.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "payables/posteotransaccionescxp.h"
#include "payables/screens/ucxpprorevisartransacciones.h"
#include "payables/screens/uproactualizartransaccionescxp.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "core/screens/uformas.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "fixture_posteo.h"
#include "support/informe.h"

namespace {

// Adds window handling to the base posting fixture. A window opened through abrir belongs to the
// fixture and lives until TearDown, so a test must not delete it.
class PosteoTransaccionesCxp : public prueba::BasePosteoCxp {
  protected:
    void SetUp() override
    {
        BasePosteoCxp::SetUp();
        registrarVentanas();
        // These globals outlive a single test, so they are emptied here to keep one test's active
        // window or cost setting out of the next.
        gs_forma_activa.clear();
        gs_costo_utilizado.clear();  // no inventory parameters: these screens do not need them
    }
    void TearDown() override
    {
        // Windows are deleted before the base fixture is torn down, and their exit handlers are
        // dropped first so that losing focus during destruction cannot run field logic or add
        // messages.
        for (QWidget* w : abiertas) {
            ui::dropExitHandlers(w);
            delete w;
        }
        gs_forma_activa.clear();
        BasePosteoCxp::TearDown();
    }
    template <class T>
    T& abrir()
    {
        // The window is recorded before it is shown, so TearDown still frees it if a later step
        // throws. Pending events are then processed so the test starts with the window already
        // displayed.
        auto* w = new T;
        abiertas << w;
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return *w;
    }
    // Joins the distinct states of a document's accounting lines. A plain "R" therefore proves
    // that every line has that state, mixed states give a comma-separated text, and a document
    // without lines gives an empty one.
    QString estadoContable(const QString& tdo, qint64 n)
    {
        db::Query q(c());
        q.sql("select distinct tdc_estado as e from transacciones_cxp_det_contable")
            .sql(" where tdo_codigo = :tdo and cxp_codigo = :n")
            .bind("tdo", tdo)
            .bind("n", n)
            .open();
        QStringList r;
        for (const db::Row& f : q.rows()) r << f.str("e").trimmed();
        return r.join(",");
    }
    QList<QWidget*> abiertas;
};
QUIMBO_EN_MOTORES(PosteoTransaccionesCxp);

TEST_P(PosteoTransaccionesCxp, EveryScreenIsOnItsMenuItem)
{
    QStringList enMenu;
    // Menu entries that open no window have a null class and are skipped.
    for (const menu::Item& i : menu::Items())
        if (i.clase) enMenu << QString::fromLatin1(i.clase);
    for (const char* clase : {"TFproActualizarTransaccionesCxp", "TFproDesActualizarTransaccionesCxp",
                              "TFCxpproRevisarTransacciones"}) {
        EXPECT_TRUE(enMenu.contains(clase)) << clase;
        EXPECT_TRUE(VentanaRegistrada(clase)) << clase;
    }
}

TEST_P(PosteoTransaccionesCxp, ADocumentOfThreeRowsIsListedAndPostedOnce)
{
    // Charge 1 raises debt 1 by its three instalment rows; charge 2 stays unmarked.
    prueba::deudaCxp(c(), {.cxp = 1});
    // The rows add up to the line: 40 + 30 + 30 = 100. The search must still show one grid row
    // with 100.00, not three partial ones.
    prueba::notaCxp(c(), {.tdo = "CG", .cxp = 1, .lineas = {{.cxp = 1, .monto = 100}},
                          .filas = {40, 30, 30}});
    prueba::deudaCxp(c(), {.cxp = 2});
    prueba::notaCxp(c(), {.tdo = "CG", .cxp = 2, .lineas = {{.cxp = 2, .monto = 20}}});

    auto& p = abrir<TFproActualizarTransaccionesCxp>();
    p.edittdo_codigo->setText("CG");
    // Equal bounds limit the search to charge 1, so charge 2 is neither listed nor marked and must
    // still be pending at the end.
    p.editcxp_codigod->setText("1");
    p.editcxp_codigoh->setText("1");
    p.btnBuscar->click();
    ASSERT_EQ(p.sgTransacciones->rowCount(), 1);
    EXPECT_EQ(p.sgTransacciones->cells(2, 0), "1");
    EXPECT_EQ(p.sgTransacciones->cells(7, 0), "100.00");  // the document's whole amount
    EXPECT_TRUE(p.sgTransacciones->isColumnHidden(9));

    p.cbSeleccionar->click();
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_EQ(estado("CG", 1), "A/A");
    // 150 + 40 + 30 + 30 = 250. Applying the whole 100 once per row would give 450 instead.
    EXPECT_DOUBLE_EQ(balance("CO", 1), 250);  // each instalment applied once
    EXPECT_EQ(estado("CG", 2), "P/P");
}

TEST_P(PosteoTransaccionesCxp, RejectionMarksRowsLinesAndAccountingLines)
{
    prueba::deudaCxp(c(), {.cxp = 1});
    // Two rows, one line and accounting lines put all three tables in play, since a rejection has
    // to mark each of them.
    prueba::notaCxp(c(), {.cxp = 1, .lineas = {{.cxp = 1, .monto = 100}}, .filas = {60, 40}});
    prueba::contablesCxp(c(), "NC", 1, "P");
    auto& p = abrir<TFproActualizarTransaccionesCxp>();
    p.btnBuscar->click();
    p.cbSeleccionar->click();
    (*mensajes)->setFallback(true);
    p.btnRechazar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_EQ(estado("NC", 1), "R/R");
    EXPECT_EQ(estadoContable("NC", 1), "R");
    // The note was still pending, so rejecting it has no balance to give back and the debt keeps
    // its 150.
    EXPECT_DOUBLE_EQ(balance("CO", 1), 150);
    EXPECT_EQ(p.sgTransacciones->cells(1, 0), "");

    // Nothing pending is left.
    p.btnBuscar->click();
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
}

TEST_P(PosteoTransaccionesCxp, AReclassificationBecomesAPostedPurchaseInItsCurrency)
{
    // Splits the 150 debt into purchases of 100 and 50, in a foreign currency so that code and
    // rate can be followed into the new rows.
    prueba::reclasificacionCxp(c(), 1, {100, 50}, "US$", 58.5);
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "RC", 1), PosteoCxp::Actualizado);

    db::Query q(c());
    // The new purchase is looked up as "CG", the type posting takes from tdo_compras in
    // parametros_cxp; the next test sets that parameter to null.
    q.sql("select * from transacciones_cxp where tdo_codigo = 'CG' order by cxp_item").open();
    const QList<db::Row> filas = q.rows();
    ASSERT_EQ(filas.size(), 2);
    const double montos[] = {100, 50};
    for (int i = 0; i < 2; ++i) {
        const db::Row& f = filas.at(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(f.integer("cxp_codigo"), 1);
        EXPECT_EQ(f.integer("cxp_item"), i + 1);
        EXPECT_EQ(f.str("pag_codigo").trimmed(), QString::number(i + 1));
        EXPECT_EQ(f.str("sup_codigo").trimmed(), "S1");
        EXPECT_EQ(f.str("cxp_estado").trimmed(), "A");
        EXPECT_DOUBLE_EQ(f.dbl("cxp_monto_original"), montos[i]);
        EXPECT_DOUBLE_EQ(f.dbl("cxp_balance"), montos[i]);
        EXPECT_DOUBLE_EQ(f.dbl("cxp_monto_pagado"), 0);
        EXPECT_EQ(f.str("cxp_concepto"), "Compra Reclasificadan con documento: RC-1");
        EXPECT_EQ(f.str("cxp_referencia").trimmed(), QString("FR-%1").arg(i + 1));
        EXPECT_EQ(f.str("cxp_ncf").trimmed(), QString("NCF-R%1").arg(i + 1));
        // Due dates advance one month per row: 5 April 2026 for the first and 5 May 2026 for the
        // second.
        EXPECT_EQ(f.date("cxp_fecha_vence"), QDate(2026, 3, 5).addMonths(i + 1));
        EXPECT_EQ(f.str("mon_codigo").trimmed(), "US$");
        EXPECT_DOUBLE_EQ(f.dbl("mon_tasa"), 58.5);
    }
    EXPECT_EQ(estado("RC", 1), "A/A");
    // The two parts, 100 + 50, use up the original debt of 150, so the amount is now owed only
    // through the new purchase.
    EXPECT_DOUBLE_EQ(balance("CO", 1), 0);
    EXPECT_EQ(contar("transacciones_cxp_rec", "tcr_estado = 'A'"), 2);
    // A second run finds it posted and writes nothing more.
    EXPECT_EQ(ActualizarDocumentoCxp(c(), "RC", 1), PosteoCxp::Omitido);
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'CG'"), 2);
}

TEST_P(PosteoTransaccionesCxp, WithoutAPurchasesTypeTheReclassificationStaysPending)
{
    // Must run before posting, because the missing type is what makes the reclassification fail.
    ejecutar("update parametros_cxp set tdo_compras = null");
    prueba::reclasificacionCxp(c(), 1, {150});
    prueba::deudaCxp(c(), {.cxp = 2});
    prueba::notaCxp(c(), {.cxp = 2, .lineas = {{.cxp = 2, .monto = 20}}});
    auto& p = abrir<TFproActualizarTransaccionesCxp>();
    p.btnBuscar->click();
    ASSERT_EQ(p.sgTransacciones->rowCount(), 2);
    p.cbSeleccionar->click();
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    // The last row goes first: the reclassification stops the run with nothing of it written.
    EXPECT_TRUE((*mensajes)->texts().contains(kCxpSinTipoCompras));
    // The cause is shown before this closing text, which is why the cause is searched for among
    // all messages and only this one is expected last.
    EXPECT_EQ((*mensajes)->last(), "Proceso Cancelado debido al siguiente error: ");
    EXPECT_EQ(estado("RC", 1), "P/P");
    // The note is valid on its own; it stays pending because the run ended before reaching it.
    EXPECT_EQ(estado("NC", 2), "P/P");
    EXPECT_DOUBLE_EQ(balance("CO", 1), 150);
    EXPECT_EQ(contar("transacciones_cxp_rec", "tcr_estado = 'A'"), 0);
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'CG'"), 0);
    EXPECT_EQ(p.sgTransacciones->rowCount(), 2);
}

TEST_P(PosteoTransaccionesCxp, NumberAndDateBoundsAreCheckedBeforeTheQuery)
{
    prueba::deudaCxp(c(), {.cxp = 1});
    prueba::notaCxp(c(), {.cxp = 1, .lineas = {{.cxp = 1, .monto = 10}}});
    auto& p = abrir<TFproActualizarTransaccionesCxp>();
    struct Caso {
        QString desde, hasta, fecha, sup;
        bool lista;
    };
    // Only the first case is a valid search that matches. Number 2 does not exist, 31 February is
    // not a date, and the quoted texts must be taken as plain values that match nothing rather
    // than widen the search.
    for (const Caso& k : {Caso{"1", "1", "", "S1", true}, Caso{"2", "", "", "", false},
                          Caso{"1' or '1'='1", "", "", "", false},
                          Caso{"", "", "31/02/2026", "", false},
                          Caso{"", "", "", "S1' or 'x'='x", false}}) {
        SCOPED_TRACE(QString(k.desde + "|" + k.fecha + "|" + k.sup).toStdString());
        p.editcxp_codigod->setText(k.desde);
        p.editcxp_codigoh->setText(k.hasta);
        p.editcxp_Fechad->setText(k.fecha);
        p.editsup_codigo->setText(k.sup);
        (*mensajes)->clear();
        // Empties the grid between cases; otherwise the row listed by the first one would still be
        // there and make the later ones look matched.
        InicializarGrid(p.sgTransacciones, 0);
        p.btnBuscar->click();
        EXPECT_EQ(p.sgTransacciones->cells(2, 0) == "1", k.lista);
        if (!k.lista) {
            EXPECT_FALSE((*mensajes)->last().isEmpty());
        }
    }
}

TEST_P(PosteoTransaccionesCxp, UnpostingRestoresTheBalancesAndRejectionUnpostsFirst)
{
    prueba::deudaCxp(c(), {.cxp = 25});
    // Each line moves its amount once per instalment row of the note.
    prueba::notaCxp(c(), {.cxp = 25, .lineas = {{.cxp = 25, .monto = 50}}, .filas = {60, 40}});
    prueba::deudaCxp(c(), {.cxp = 26});
    prueba::notaCxp(c(), {.cxp = 26, .lineas = {{.cxp = 26, .monto = 30}}});
    // Posted through the routine, since only posted documents can be unposted. Note 25 lowers its
    // debt by 50 for each of its two rows, 150 - 100 = 50, and note 26 takes 30 from its own,
    // leaving 120.
    for (qint64 n : {25, 26}) ASSERT_EQ(ActualizarDocumentoCxp(c(), "NC", n), PosteoCxp::Actualizado);
    ASSERT_DOUBLE_EQ(balance("CO", 25), 50);

    auto& p = abrir<TFproDesActualizarTransaccionesCxp>();
    EXPECT_EQ(p.btnActualizar->text(), "DesActualizar");
    p.btnBuscar->click();
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un número de transacción.");
    p.editcxp_codigod->setText("25");
    // Setting the text from code does not leave the field, so its exit handler is called by hand.
    // It copies the number into the upper bound, which is read-only, so this window works on one
    // number at a time.
    p.editcxp_codigodExit();
    EXPECT_EQ(p.editcxp_codigoh->text(), "25");
    EXPECT_TRUE(p.editcxp_codigoh->isReadOnly());
    // Every posted document numbered 25: the debt and the note.
    p.btnBuscar->click();
    EXPECT_EQ(p.sgTransacciones->rowCount(), 2);
    p.edittdo_codigo->setText("NC");
    p.btnBuscar->click();
    ASSERT_EQ(p.sgTransacciones->rowCount(), 1);
    // "#" in column 0 is the mark that selects a row for processing.
    p.sgTransacciones->setCells(0, 0, "#");
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_EQ(estado("NC", 25), "P/P");
    EXPECT_DOUBLE_EQ(balance("CO", 25), 150);

    // Rejecting a posted note gives back what it had lowered.
    p.editcxp_codigod->setText("26");
    // Needed again after changing the number, because the upper bound still holds 25. The type
    // field keeps "NC", so the only row found is the note and not its debt.
    p.editcxp_codigodExit();
    p.btnBuscar->click();
    p.sgTransacciones->setCells(0, 0, "#");
    p.btnRechazar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_EQ(estado("NC", 26), "R/R");
    // The balance returns from 120 to 150, which shows that rejection reversed the posting before
    // marking the note.
    EXPECT_DOUBLE_EQ(balance("CO", 26), 150);
}

TEST_P(PosteoTransaccionesCxp, TheReviewListsByStateAndPrints)
{
    prueba::deudaCxp(c(), {.cxp = 1, .estado = "P"});
    prueba::deudaCxp(c(), {.cxp = 2, .estado = "A"});
    prueba::deudaCxp(c(), {.cxp = 3, .estado = "R"});
    prueba::notaCxp(c(), {.cxp = 4, .lineas = {{.cxp = 2, .monto = 10}}});
    ejecutar("update transacciones_cxp_detalle set cxp_referencia = 'REF-X'");
    struct Caso {
        int estado;
        QString referencia;
        QStringList documentos;
    };
    // Option 0 lists pending documents, 1 posted, 2 rejected, and 3 pending and posted together.
    // The reference is matched against the detail lines, so REF-X finds only NC-4, the one
    // document here that has a line.
    for (const Caso& k : {Caso{0, "", {"CO-1", "NC-4"}}, Caso{1, "", {"CO-2"}},
                          Caso{2, "", {"CO-3"}}, Caso{3, "", {"CO-1", "CO-2", "NC-4"}},
                          Caso{3, "REF-X", {"NC-4"}}}) {
        RevisionTransaccionesCxp r;
        r.estado = k.estado;
        r.referencia = k.referencia;
        QStringList docs;
        const report::Data filas = LeerRevisionTransaccionesCxp(c(), r);
        for (int i = 0; i < filas.rowCount(); ++i)
            docs << filas.value(i, "tdo_codigo").toString().trimmed() + "-" +
                        QString::number(filas.value(i, "cxp_codigo").toLongLong());
        EXPECT_EQ(docs, k.documentos) << k.estado;
    }

    auto& p = abrir<TFCxpproRevisarTransacciones>();
    QStringList textos;
    // Replaces the window's way of presenting the report: it is rendered to PDF in memory and the
    // texts of each page are collected. The lambda captures locals by reference, so it must not
    // run after this test ends.
    p.presentar = [&](report::Report& r) {
        const report::Document d = r.generate(report::Device::Pdf);
        for (int i = 0; i < d.pageCount(); ++i) textos += d.texts(i);
    };
    p.setOpcion("rgEstado", 3);
    p.btnImprimir->click();
    EXPECT_TRUE(textos.contains("Revision de Transacciones"));
    EXPECT_TRUE(textos.contains("NOMBRE SUPLIDOR"));
    // 150 + 150 + 10 = 310. Including the rejected debt would give 460.
    EXPECT_TRUE(textos.contains("310.00"));  // the posted and pending documents, not the rejected
    // Every state, and the posted ones alone: the texts, hashed, pinned from the list as it
    // printed when its rows were first read whole.
    ejecutar("update transacciones_cxp set cxp_ncf = 'B01000000' || cxp_codigo");
    std::string huella;
    QString texto;
    p.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    // Any change in the printed texts changes the hash, so an intended change to the report needs
    // new values here. The extracted text is added to the failure message because a hash alone
    // does not show what differs.
    for (auto [estado, esperada] : {std::pair{3, "a0aeb25f7cca16b0"}, std::pair{1, "93432a51d11b4700"}}) {
        p.setOpcion("rgEstado", estado);
        p.btnImprimir->click();
        EXPECT_EQ(huella, esperada) << estado << ": " << texto.toStdString();
    }
    p.setOpcion("rgEstado", 0);
    // No document has number 99, so printing must end with the message instead of an empty report.
    p.editcxp_codigod->setText("99");
    (*mensajes)->clear();
    p.btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
}

}  // namespace
