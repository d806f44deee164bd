/*
 * Exercises the posting of supplier invoices to accounts payable, both by direct calls and through
 * the screens. A typical case saves invoices with the fixture's grabada, posts them with
 * ActualizarFacturaCxp or a screen button, then reads the tables back to check states, payables,
 * accounting lines and warehouse costs. A refusal reaches a test as an exception when it posts
 * directly, and as a recorded message when it goes through a screen. Numbers count from 1 for each
 * document type within a test, and several expected texts and filters hard-code them, so the order
 * of the grabada calls matters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <tuple>
#include <thread>

#include "core/context/errores.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "payables/screens/uprofacturascxp.h"
#include "payables/screens/uprorevisionfacturascxp.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "ledger/generacioncomun.h"
#include "purchasing/posteofacturascxp.h"
#include "purchasing/screens/uproactualizacionfacturascxp.h"
#include "fixture_facturas.h"
#include "support/informe.h"

namespace {

// Adds windows to the invoice fixture: a test opens them with abrir, the fixture owns them, and
// TearDown destroys them, so a test body must not delete one itself.
class PosteoFacturasCxp : public prueba::BaseFacturasCxp {
  protected:
    void SetUp() override
    {
        // The base fixture is set up first. The active-form global outlives a single test, so it
        // is cleared here and again in TearDown to keep one test's window from showing up in the
        // next.
        BaseFacturasCxp::SetUp();
        registrarVentanas();
        gs_forma_activa.clear();
    }
    void TearDown() override
    {
        // Windows go before the base fixture is torn down, while what that fixture set up still
        // stands. Exit handlers are dropped before the delete because destroying a window can move
        // the focus, and a validation must not run on a half-destroyed form.
        for (QWidget* w : abiertas) {
            ui::dropExitHandlers(w);
            delete w;
        }
        gs_forma_activa.clear();
        BaseFacturasCxp::TearDown();
    }
    // Creates a window of type T, shows it and makes it active, then lets pending events run so
    // the test meets it already displayed. The reference stays valid until TearDown.
    template <class T>
    T& abrir()
    {
        auto* w = new T;
        // Recorded before it is shown, so the window is still deleted if an assertion ends the
        // test early.
        abiertas << w;
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return *w;
    }
    // Reads the header state of one invoice, found by type and number together because each type
    // has its own numbering. The tests expect "P" after saving, "A" after posting and "R" after
    // rejecting.
    QString estadoFactura(qint64 n, const QString& tdo = "FG")
    {
        db::Query q(c());
        q.sql("select fcp_estado from facturas_cxp where tdo_codigo = :t and fcp_codigo = :n")
            .bind("t", tdo)
            .bind("n", n)
            .open();
        // Trimmed so that a value padded to its column width still compares equal to a one-letter
        // state.
        return q.str("fcp_estado").trimmed();
    }
    // Owning list of the windows opened by abrir; QList does not delete what its pointers refer
    // to, hence the loop in TearDown.
    QList<QWidget*> abiertas;
};
QUIMBO_EN_MOTORES(PosteoFacturasCxp);

TEST_P(PosteoFacturasCxp, EveryScreenIsOnItsMenuItem)
{
    QStringList enMenu;
    // Menu entries without a class name are skipped, since clase can be null there.
    for (const menu::Item& i : menu::Items())
        if (i.clase) enMenu << QString::fromLatin1(i.clase);
    // Each screen is looked up by its class name as text, in the menu and in the window registry,
    // so renaming one in a single place fails here.
    for (const char* clase :
         {"TFProFacturascxp", "TFproActualizacionFacturasCxp", "TFproRevisionFacturasCxp"}) {
        EXPECT_TRUE(enMenu.contains(clase)) << clase;
        EXPECT_TRUE(VentanaRegistrada(clase)) << clase;
    }
}

TEST_P(PosteoFacturasCxp, PostingWritesPayablesAccountingAndCosts)
{
    // Expected figures after each posting. Both documents are posted in the same database, so the
    // counts are running totals: "FG" leaves 2 payables and 4 accounting lines, and "FS" brings
    // them to 4 and 8.
    struct Caso {
        QString tdo;
        int payables;    // rows in transacciones_cxp
        int contables;   // rows in transacciones_cxp_det_contable
        // The cost builds up too. It starts at 10; "FG" adds 50.00 to give 60, then "FS" adds (10
        // x 50 + 30 x 10) / 40 = 20.00 to give 80.
        double costo;    // of A1 afterwards, in both warehouses
    };
    // 10 units at 50.00 add 50.00 per unit; then 10 at 50.00 and 30 at 10.00 add 20.00.
    for (const Caso& k : {Caso{"FG", 2, 4, 60}, Caso{"FS", 4, 8, 80}}) {
        SCOPED_TRACE(k.tdo.toStdString());
        const qint64 n = grabada(factura(k.tdo, k.tdo == "FG" ? QList<QPair<double, double>>{{10, 50}}
                                                              : QList<QPair<double, double>>{
                                                                    {10, 50}, {30, 10}}));
        // ASSERT rather than EXPECT, because the checks that follow mean nothing if the document
        // was not posted.
        ASSERT_EQ(ActualizarFacturaCxp(c(), k.tdo, n), PosteoCxp::Actualizado);
        EXPECT_EQ(estadoFactura(n, k.tdo), "A");
        // Counts instalments in a state other than "A" over the whole table, so on the second pass
        // it covers the first document again as well.
        EXPECT_EQ(contar("facturas_cxp_detalle", "fcd_estado <> 'A'"), 0);
        EXPECT_EQ(contar("transacciones_cxp"), k.payables);
        EXPECT_EQ(contar("transacciones_cxp_det_contable"), k.contables);
        for (const char* alm : {"01", "02"}) {
            EXPECT_DOUBLE_EQ(costo(alm), k.costo) << alm;
            EXPECT_DOUBLE_EQ(costo(alm, "ara_ultimo_costo"), k.costo) << alm;
        }
    }
    // The payables of "FG": one per instalment, in the location that owes it.
    db::Query q(c());
    // Ordering by location puts location 01, which owes instalment 1, in the first row, and that
    // lets the loop derive its expected values from the index.
    q.sql("select * from transacciones_cxp where tdo_codigo = 'FG' order by loc_codigo").open();
    const QList<db::Row> filas = q.rows();
    ASSERT_EQ(filas.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const db::Row& f = filas[i];
        EXPECT_EQ(f.str("loc_codigo").trimmed(), QString("0%1").arg(i + 1));
        EXPECT_EQ(f.str("tdo_codigo").trimmed(), "FG");
        EXPECT_EQ(f.integer("cxp_item"), i + 1);
        EXPECT_EQ(f.str("pag_codigo").trimmed(), QString::number(i + 1));
        EXPECT_EQ(f.str("cxp_estado").trimmed(), "A");
        // The invoice of 1,180.00 is split in two equal instalments of 590.00, and a payable just
        // posted still has its whole amount as balance.
        EXPECT_DOUBLE_EQ(f.dbl("cxp_monto_original"), 590);
        EXPECT_DOUBLE_EQ(f.dbl("cxp_balance"), 590);
        EXPECT_DOUBLE_EQ(f.dbl("cxp_itbis"), 90);  // the document's 180.00 over its instalments
        EXPECT_EQ(f.str("cxp_referencia").trimmed(), "FA-77");
        EXPECT_EQ(f.str("cpa_codigo").trimmed(), "30");
        EXPECT_EQ(f.str("mon_codigo").trimmed(), "RD$");
        EXPECT_DOUBLE_EQ(f.dbl("mon_tasa"), 1);
        // Each instalment falls due 30 days after the one before: 1 March 2026 plus 30 is 31
        // March, plus 60 is 30 April.
        EXPECT_EQ(f.date("cxp_fecha_vence"), QDate(2026, 3, 1).addDays(30 * (i + 1)));
    }
    // Two of the four "FG" lines belong to location 02. The cost centre is then looked for at 01,
    // where exactly one line carries it.
    EXPECT_EQ(contar("transacciones_cxp_det_contable",
                     "tdo_codigo = 'FG' and loc_codigo = '02' and tdc_estado = 'A'"), 2);
    EXPECT_EQ(contar("transacciones_cxp_det_contable",
                     "tdo_codigo = 'FG' and cco_codigo = 'CC1' and loc_codigo = '01'"), 1);
}

// A supplier invoice of 1,234.57 (1,000.00, ITBIS 180.00, other taxes 54.57) owed 493.92 by
// location 01 and 740.65 by 02, its expense and taxes typed once at 01 and each location's
// payable apart. Location 01's shares, 493.92 / 1,234.57 of each line, are 400.07 + 72.01 +
// 21.83 = 493.91: its expense, the largest line, takes the cent (400.08); 02 takes the rest of
// every line (599.92 + 107.99 + 32.74 = 740.65). Saved and posted so, the month's common
// generation takes both locations' payables.
TEST_P(PosteoFacturasCxp, AnInvoiceOwedByTwoLocationsBalancesInEach)
{
    for (const char* cat : {"I", "O"})
        prueba::insertarFila(c(), "catalogo_cuentas",
                             {{"cia_codigo", "01"}, {"cat_codigo", cat},
                              {"cat_descripcion", QString(QString("CUENTA ") + cat)},
                              {"cat_tipo", "D"}});
    FacturaCxp f = factura("FG", {});
    // The non-zero amounts, 1,000 + 180 + 54.57, make 1,234.57, the same as the two instalments,
    // 493.92 + 740.65.
    f.montos = {1000, 180, 0, 54.57, 0, 0};
    f.cuotas = {{"1", QDate(2026, 3, 31), 493.92, "01"}, {"2", QDate(2026, 4, 30), 740.65, "02"}};
    f.contables = {{"01", "E", {}, 1000, 0},     {"01", "I", {}, 180, 0},
                   {"01", "O", {}, 54.57, 0},    {"01", "S", {}, 0, 493.92},
                   {"02", "S", {}, 0, 740.65}};
    const qint64 n = grabada(f);

    using Linea = std::tuple<QString, QString, double, double>;
    // Each location balances on its own: 400.08 + 72.01 + 21.83 = 493.92 at 01 and 599.92 + 107.99
    // + 32.74 = 740.65 at 02. The tuples are compared exactly, with no tolerance, so a stray
    // fraction of a cent fails.
    const QList<Linea> esperadas = {{"01", "E", 400.08, 0}, {"01", "I", 72.01, 0},
                                    {"01", "O", 21.83, 0},  {"01", "S", 0, 493.92},
                                    {"02", "E", 599.92, 0}, {"02", "I", 107.99, 0},
                                    {"02", "O", 32.74, 0},  {"02", "S", 0, 740.65}};
    // Reads the accounting lines of this invoice from either table. The location that owes a line
    // is in loc_destino while the line is only saved and in loc_codigo once posted, so the caller
    // names the column and both come back as loc. Sorting by location and item makes the lists
    // comparable position by position.
    const auto lineas = [&](const QString& tabla, const QString& loc) {
        db::Query q(c());
        q.sql("select " + loc + " as loc, cat_codigo, tdc_debito, tdc_credito from " + tabla)
            .sql(" where tdo_codigo = 'FG' and cxp_codigo = :n order by " + loc + ", tdc_item")
            .bind("n", n)
            .open();
        QList<Linea> r;
        for (const db::Row& x : q.rows())
            r << Linea{x.str("loc").trimmed(), x.str("cat_codigo").trimmed(), x.dbl("tdc_debito"),
                       x.dbl("tdc_credito")};
        return r;
    };
    // The spreading already happens at the save, so the stored detail is checked before posting;
    // the posted lines must then be the same ones.
    EXPECT_EQ(lineas("factura_cxp_detalle_contable", "loc_destino"), esperadas);

    ASSERT_EQ(ActualizarFacturaCxp(c(), "FG", n), PosteoCxp::Actualizado);
    EXPECT_EQ(lineas("transacciones_cxp_det_contable", "loc_codigo"), esperadas);

    prueba::insertarFila(c(), "periodo_fiscal",
                         {{"cia_codigo", "01"}, {"pfi_codigo", 1}, {"pfi_descripcion", "2026"},
                          {"pfi_fecha_inicio", QDate(2026, 1, 1)},
                          {"pfi_fecha_fin", QDate(2026, 12, 31)}, {"pfi_estado", "A"}});
    // One set of values serves both period tables. The month itself goes in without a location;
    // the loop then sets loc_codigo, replacing the value of the previous pass, to open the month
    // at each location.
    QVariantHash mes = {{"cia_codigo", "01"},          {"pfi_codigo", 1},
                        {"pfi_ano", 2026},             {"dpf_codigo", 3},
                        {"dpf_fecha_inicio", QDate(2026, 3, 1)},
                        {"dpf_fecha_fin", QDate(2026, 3, 31)}, {"dpf_estado", "A"}};
    prueba::insertarFila(c(), "periodo_fiscal_detalle", mes);
    for (const char* loc : {"01", "02"}) {
        mes.insert("loc_codigo", loc);
        prueba::insertarFila(c(), "periodo_fiscal_localidad", mes);
    }
    CriterioGeneracionComun k;
    k.ano = "2026";
    k.mes = 3;
    k.modulos = {4};  // "Facturas Suplidores"
    k.localidades = {"01", "02"};
    ResultadoGeneracionComun r;
    GenerarEntradasComunes(c(), k, r);
    // A location whose debits and credits differed could not give a balanced entry, so the test
    // wants nothing left out and one journal entry for each location.
    EXPECT_TRUE(r.noGenerados.isEmpty());
    ASSERT_EQ(r.entradas.size(), 2);
    db::Query d(c(), "select loc_codigo, dig_total_debito, dig_total_credito from diario_general"
                     " order by loc_codigo");
    d.open();
    const QList<db::Row> entradas = d.rows();
    ASSERT_EQ(entradas.size(), 2);
    EXPECT_EQ(entradas[0].dbl("dig_total_credito"), 493.92);
    EXPECT_EQ(entradas[1].dbl("dig_total_credito"), 740.65);
    // Compared exactly as well: the debits are sums of three spread lines and must still meet the
    // single credit to the cent.
    for (const db::Row& e : entradas)
        EXPECT_EQ(e.dbl("dig_total_debito"), e.dbl("dig_total_credito"))
            << e.str("loc_codigo").toStdString();
}

// A document an older version saved with a detail that balances only as a whole is spread as
// the save spreads it when it is posted; one whose detail does not balance at all is refused at
// its save and at its posting, naming the location, and nothing of it is written.
TEST_P(PosteoFacturasCxp, AnUnbalancedDetailIsRefusedNamingTheLocation)
{
    // The debit is 1,180.00 and the credits are 590.00 + 589.99 = 1,179.99, one cent short, which
    // no spreading between locations can mend.
    FacturaCxp f = factura("FS", {});
    f.contables = {{"01", "E", {}, 1180, 0}, {"01", "S", {}, 0, 590}, {"02", "S", {}, 0, 589.99}};
    const ResultadoGrabarFcp g = GrabarFacturaCxp(c(), f);
    EXPECT_FALSE(g.ok);
    EXPECT_EQ((*mensajes)->last(), kFcpProcesoCancelado + kFcpNoBalanceado + " Localidad: 01");
    EXPECT_EQ(contar("facturas_cxp"), 0);

    // Saved balanced, then left as an older version stored it.
    const qint64 vieja = grabada(factura("FS", {}));
    // Replaces the stored accounting detail of a saved invoice by writing rows directly, because
    // the save would spread or refuse them. Only the credit of location 02 varies: 590 balances
    // the whole, 589.99 does not. The delete filters by number alone, which is enough while this
    // test saves a single document type.
    const auto guardar = [&](qint64 n, double pagar02) {
        ejecutar("delete from factura_cxp_detalle_contable where cxp_codigo = :n", {{"n", n}});
        int item = 0;
        for (const auto& [loc, cat, debito, credito] :
             QList<std::tuple<QString, QString, double, double>>{
                 {"01", "E", 1180, 0}, {"01", "S", 0, 590}, {"02", "S", 0, pagar02}})
            prueba::insertarFila(c(), "factura_cxp_detalle_contable",
                                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FS"},
                                  {"cxp_codigo", n}, {"tdc_item", ++item},
                                  {"tdc_fecha", QDate(2026, 3, 1)}, {"cat_codigo", cat},
                                  {"tdc_debito", debito}, {"tdc_credito", credito},
                                  {"loc_destino", loc}, {"tdc_estado", "P"}});
    };
    guardar(vieja, 590);
    // The whole debit of 1,180.00 sits at 01 against credits of 590.00 at each location. Posting
    // has to move half of it to 02, so both sums come to 590.00 in each.
    ASSERT_EQ(ActualizarFacturaCxp(c(), "FS", vieja), PosteoCxp::Actualizado);
    for (const char* loc : {"01", "02"}) {
        db::Query q(c());
        q.sql("select sum(tdc_debito) as d, sum(tdc_credito) as h")
            .sql("  from transacciones_cxp_det_contable")
            .sql(" where loc_codigo = :loc")
            .bind("loc", QString(loc))
            .open();
        EXPECT_EQ(q.dbl("d"), 590.0) << loc;
        EXPECT_EQ(q.dbl("h"), 590.0) << loc;
    }

    const qint64 descuadrada = grabada(factura("FS", {}));
    guardar(descuadrada, 589.99);
    try {
        ActualizarFacturaCxp(c(), "FS", descuadrada);
        ADD_FAILURE() << "posted a detail that does not balance";
    } catch (const RechazoProceso& e) {
        // The posting throws the bare reason and the location. The save's message, checked
        // earlier, carries the kFcpProcesoCancelado prefix before the same text.
        EXPECT_EQ(e.text(), kFcpNoBalanceado + " Localidad: 01");
    }
    EXPECT_EQ(estadoFactura(descuadrada, "FS"), "P");
    EXPECT_EQ(contar("transacciones_cxp", "cxp_codigo = " + QString::number(descuadrada)), 0);
}

TEST_P(PosteoFacturasCxp, AnExistingPayableRefusesThatDocumentOnly)
{
    const qint64 uno = grabada(factura());
    const qint64 dos = grabada(factura());
    // Plants a payable with the type and number of the first invoice, so that posting it would
    // duplicate an existing document.
    prueba::deudaCxp(c(), {.tdo = "FG", .cxp = uno});
    try {
        ActualizarFacturaCxp(c(), "FG", uno);
        ADD_FAILURE() << "posted over an existing payable";
    } catch (const RechazoProceso& e) {
        EXPECT_EQ(e.text(), "El documento No. 1 ya existe en Cuentas por Pagar.");
    }
    EXPECT_EQ(estadoFactura(uno), "P");
    // Still the starting cost: the refusal must leave the warehouse cost as untouched as the
    // state.
    EXPECT_DOUBLE_EQ(costo("01"), 10);
    // The refusal of one document must not hinder the next, which gets its two payables and raises
    // the cost from 10 to 60.
    EXPECT_EQ(ActualizarFacturaCxp(c(), "FG", dos), PosteoCxp::Actualizado);
    EXPECT_EQ(contar("transacciones_cxp", "cxp_codigo = 2"), 2);

    // A document without instalments.
    const qint64 tres = grabada(factura());
    // Removes the instalments behind the header's back. The posting then reports the document as
    // not found, although its header is still there.
    ejecutar("delete from facturas_cxp_detalle where fcp_codigo = 3");
    try {
        ActualizarFacturaCxp(c(), "FG", tres);
        ADD_FAILURE();
    } catch (const RechazoProceso& e) {
        EXPECT_EQ(e.text(), "No se puede encontrar el documento No. 3");
    }
    EXPECT_EQ(estadoFactura(tres), "P");

    // A type switched off payables after the save: refused, nothing posted, no cost raised.
    const qint64 cuatro = grabada(factura());
    // Changes the type for every "FG" document, so this case has to stay last in the test.
    ejecutar("update tipos_documentos set tdo_afecta_cxp = 'N' where tdo_codigo = 'FG'");
    try {
        ActualizarFacturaCxp(c(), "FG", cuatro);
        ADD_FAILURE() << "posted a document that reaches no payable";
    } catch (const RechazoProceso& e) {
        EXPECT_EQ(e.text(), "Documento No. 4: " + kFcpNoAfectaCxp);
    }
    EXPECT_EQ(estadoFactura(cuatro), "P");
    EXPECT_EQ(contar("transacciones_cxp", "cxp_codigo = 4"), 0);
    // The 60 comes from the second invoice alone; a higher figure would mean that one of the
    // refused ones had raised the cost.
    EXPECT_DOUBLE_EQ(costo("01"), 60);
}

// Runs the same posting from two threads at once to check that one invoice cannot be posted twice.
// Which thread wins is left open; the test only needs exactly one success and the effects of a
// single posting.
TEST_P(PosteoFacturasCxp, TwoWorkstationsPostOneInvoiceOnce)
{
    const qint64 n = grabada(factura());
    // Copied before the threads start, so that neither of them touches the fixture's own
    // connection.
    const db::ConnectionParams params = c().params();
    // Both start as Omitido, so a thread whose call throws counts as not having posted. Each
    // thread writes only to its own slot of the two arrays, which is why no lock is needed.
    PosteoCxp r[2] = {PosteoCxp::Omitido, PosteoCxp::Omitido};
    QString error[2];
    auto trabajar = [&](int i) {
        // Each thread opens a connection of its own under a distinct name, as two workstations
        // would.
        db::Connection otra("fcp" + QString::number(i));
        otra.open(params);
        try {
            r[i] = ActualizarFacturaCxp(otra, "FG", n);
        } catch (const db::Error& e) {
            error[i] = e.text();
        }
    };
    std::thread x(trabajar, 0), y(trabajar, 1);
    x.join();
    y.join();
    EXPECT_EQ(int(r[0] == PosteoCxp::Actualizado) + int(r[1] == PosteoCxp::Actualizado), 1)
        << error[0].toStdString() << " | " << error[1].toStdString();
    EXPECT_EQ(contar("transacciones_cxp"), 2);
    // One posting takes the cost from 10 to 60; a second one would show up here even if the
    // payables had not been duplicated.
    EXPECT_DOUBLE_EQ(costo("01"), 60);
}

TEST_P(PosteoFacturasCxp, TheScreensPostRejectAndReview)
{
    const qint64 uno = grabada(factura());
    const qint64 dos = grabada(factura("FS"));
    const qint64 tres = grabada(factura());
    auto& p = abrir<TFproActualizacionFacturasCxp>();
    p.btnBuscar->click();
    ASSERT_EQ(p.sgTransacciones->rowCount(), 3);
    EXPECT_EQ(p.sgTransacciones->cells(3, 0), "2");  // instalments
    EXPECT_EQ(p.sgTransacciones->cells(7, 0), "1,180.00");
    // Numbered by type and listed by type and number: "FG" 1 and 2, then "FS" 1.
    EXPECT_EQ(p.sgTransacciones->cells(2, 1), "2");
    // Marks rows 0 and 2, that is "FG" 1 and "FS" 1, and leaves "FG" 2 between them unmarked to
    // prove that the run skips it.
    p.sgTransacciones->setCells(0, 0, "#");
    p.sgTransacciones->setCells(0, 2, "#");
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_EQ(estadoFactura(uno), "A");
    EXPECT_EQ(estadoFactura(dos, "FS"), "A");
    // Posted rows leave the list, so only "FG" 2 remains and the select-all box marks just that
    // one for the rejection.
    ASSERT_EQ(p.sgTransacciones->rowCount(), 1);
    p.cbSeleccionar->click();
    p.btnRechazar->click();
    EXPECT_EQ(estadoFactura(tres), "R");
    // Rejecting reaches the instalments as well as the header: both rows of "FG" 2 turn to "R".
    EXPECT_EQ(contar("facturas_cxp_detalle", "tdo_codigo = 'FG' and fcp_codigo = 2"
                                              " and fcd_estado = 'R'"), 2);
    (*mensajes)->setFallback(false);
    p.btnBuscar->click();
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");

    // The review lists every state, one line per instalment.
    auto& r = abrir<TFproRevisionFacturasCxp>();
    QStringList textos;
    // Takes the place of the report's presentation: the report is rendered in memory and its texts
    // are gathered page by page for the checks.
    r.presentar = [&](report::Report& rep) {
        const report::Document d = rep.generate(report::Device::Pdf);
        for (int i = 0; i < d.pageCount(); ++i) textos += d.texts(i);
    };
    // Both dates are emptied so the period does not leave out the invoices, which are dated in the
    // past or future of the day the test runs.
    r.editcxc_Fechad->clear();
    r.editcxc_fechah->clear();
    r.btnImprimir->click();
    EXPECT_TRUE(textos.contains("# Cuota"));
    // Three invoices with two instalments of 590.00 each, whatever their state: posted, posted and
    // rejected.
    EXPECT_EQ(textos.count("590.00"), 6);
    // Its texts, hashed, pinned from the review as it printed when its rows were first read whole.
    {
        // Gives the invoices a fixed NCF built from their number, so the printed text is the same
        // on each run and can be hashed.
        ejecutar("update facturas_cxp set fcp_ncf = 'B01000000' || fcp_codigo");
        std::string huella;
        QString texto;
        // The collecting callback is put back after this print, since the last part of the test
        // starts from it again.
        auto antes = r.presentar;
        r.presentar = [&](report::Report& rep) { std::tie(huella, texto) = prueba::huellaPdf(rep); };
        r.btnImprimir->click();
        // The hash changes with the printed text, so a deliberate change to the report needs a new
        // value; on a mismatch the full text is shown to tell what moved.
        EXPECT_EQ(huella, "f9f6d64811287545") << texto.toStdString();
        r.presentar = antes;
    }
    // Today's dates, which no document carries.
    textos.clear();
    r.btnLimpiarClick();
    EXPECT_EQ(r.editcxc_Fechad->date(), QDate::currentDate());
    (*mensajes)->clear();
    r.btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
}

// Each document is posted on its own: a refusal on the third stops the run there, the two
// posted before stay posted and the rest stay listed.
TEST_P(PosteoFacturasCxp, AFailureStopsTheRunAtThatDocument)
{
    for (int i = 0; i < 5; ++i) grabada(factura());
    // The payable planted for number 3 makes that document refuse in the middle of the run.
    prueba::deudaCxp(c(), {.tdo = "FG", .cxp = 3});
    auto& p = abrir<TFproActualizacionFacturasCxp>();
    p.btnBuscar->click();
    ASSERT_EQ(p.sgTransacciones->rowCount(), 5);
    p.cbSeleccionar->click();
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    // The last row goes first: 5 and 4 are posted, 3 refuses.
    EXPECT_TRUE((*mensajes)->texts().contains("El documento No. 3 ya existe en Cuentas por Pagar."));
    // The reason and the cancellation notice are separate messages and the notice comes last, so
    // the reason is searched for in the whole list.
    EXPECT_EQ((*mensajes)->last(), "Proceso Cancelado debido al siguiente mensaje: ");
    QStringList estados;
    for (qint64 n = 1; n <= 5; ++n) estados << estadoFactura(n);
    EXPECT_EQ(estados, QStringList({"P", "P", "P", "A", "A"}));
    // The two posted rows are gone; the refused one and the two not reached can be tried again.
    EXPECT_EQ(p.sgTransacciones->rowCount(), 3);
    // The single payable is the planted one: the refused posting added none of its own.
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'FG' and cxp_codigo = 3"), 1);
}

TEST_P(PosteoFacturasCxp, TheEntryScreenComputesSavesAndPrints)
{
    auto& p = abrir<TFProFacturascxp>();
    p.edittdo_codigo->setText("NC");
    (*mensajes)->clear();
    // Exit handlers are called directly inside ui::guarded instead of by moving the focus, so each
    // validation runs at a known point and its message can be checked at once.
    ui::guarded([&] { p.edittdo_codigoExit(); });
    EXPECT_EQ((*mensajes)->last(), kFcpNoEsFactura);
    p.edittdo_codigo->setText("FS");
    ui::guarded([&] { p.edittdo_codigoExit(); });
    p.editsup_codigo->setText("S9");
    ui::guarded([&] { p.editsup_codigoExit(); });
    EXPECT_EQ((*mensajes)->last(), kFcpSuplidorNoEncontrado);
    p.editsup_codigo->setText("S1");
    ui::guarded([&] { p.editsup_codigoExit(); });
    p.editcpa_codigo->setText("99");
    ui::guarded([&] { p.editcpa_codigoExit(); });
    EXPECT_EQ((*mensajes)->last(), kFcpCondicionNoEncontrada);
    p.editcpa_codigo->setText("30");
    p.editfcc_fecha->setDate(QDate(2012, 3, 1));
    p.editfcp_monto_bruto->setText("1,000");
    p.editfcp_monto_itbis->setText("180");
    p.editfcp_itbis_retenido->setText("54");
    p.editisrretenido->setText("20");
    p.editfcc_cantidad_cuotas->setText("3");
    p.GetTotal();
    // The total is 1,000 + 180 = 1,180.00. The net takes off both withholdings, 1,180 - 54 - 20 =
    // 1,106, and it is the net that is divided into three instalments of 368.67. neto() returns
    // plain text, without the thousands separator.
    EXPECT_EQ(p.editfcc_monto->text(), "1,180.00");
    EXPECT_EQ(p.neto(), "1106.00");
    EXPECT_EQ(p.editfcc_monto_cuotas->text(), "368.67");
    // Third due date: 1 March 2012 plus 90 days.
    ASSERT_EQ(p.sgDetalle->cells(TFProFacturascxp::cVence, 2), "30/05/2012");
    // A location typed on an instalment repeats the first location's accounting block.
    p.sgDetalleContable->setRowCount(3);
    // Types a balanced block for location 01, debit to E and credit to S, leaving the third row
    // blank for the copy to begin in.
    for (int r = 0; r < 2; ++r) {
        p.sgDetalleContable->setCells(TFProFacturascxp::kLocalidad, r, "01");
        p.sgDetalleContable->setCells(TFProFacturascxp::kCuenta, r, r == 0 ? "E" : "S");
        p.sgDetalleContable->setCells(r == 0 ? TFProFacturascxp::kDebito : TFProFacturascxp::kCredito,
                                      r, "1,106.00");
    }
    EXPECT_TRUE(p.sgDetalle->enterText(TFProFacturascxp::cLocalidad, 1, "02"));
    // The copy fills rows 2 and 3, so the grid grows past its three rows, and the debit total
    // doubles from 1,106.00 to 2,212.00.
    EXPECT_EQ(p.sgDetalleContable->cells(TFProFacturascxp::kLocalidad, 2), "02");
    EXPECT_EQ(p.sgDetalleContable->cells(TFProFacturascxp::kCuenta, 3), "S");
    EXPECT_EQ(p.lblDebito->text(), "2,212.00");
    EXPECT_FALSE(p.sgDetalle->enterText(TFProFacturascxp::cLocalidad, 2, "99"));
    EXPECT_EQ((*mensajes)->last(), kFcpLocalidadNoEncontrada);
    // The refused location is removed from the cell so that the save does not meet it.
    p.sgDetalle->setCells(TFProFacturascxp::cLocalidad, 2, QString());

    (*mensajes)->setFallback(true);
    p.btnGrabar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_EQ(p.editfcc_codigo->text(), "1");
    // The first instalment never had a location typed, yet shows 01 after the save; only the
    // second one is stored for 02.
    EXPECT_EQ(p.sgDetalle->cells(TFProFacturascxp::cLocalidad, 0), "01");
    EXPECT_EQ(contar("facturas_cxp_detalle", "loc_destino = '02'"), 1);

    QStringList textos;
    p.presentar = [&](report::Report& rep) {
        const report::Document d = rep.generate(report::Device::Pdf);
        for (int i = 0; i < d.pageCount(); ++i) textos += d.texts(i);
    };
    p.btnImprimir->click();
    EXPECT_TRUE(textos.contains("Total General"));
    EXPECT_TRUE(textos.contains("368.67"));

    // Loaded again after posting: shown, not saved.
    ASSERT_EQ(ActualizarFacturaCxp(c(), "FS", 1), PosteoCxp::Actualizado);
    p.editfcc_codigo->setText("1");
    ui::guarded([&] { p.editfcc_codigoExit(); });
    EXPECT_EQ((*mensajes)->last(), kFcpActualizada);
    EXPECT_FALSE(p.btnGrabar->isEnabled());
    EXPECT_EQ(p.editsuplidor->text(), "SUPLIDOR");
}

// Every amount of the entry screen shows its thousands, typed with them or not.
TEST_P(PosteoFacturasCxp, TheEntryScreenShowsAmountsWithThousands)
{
    auto& p = abrir<TFProFacturascxp>();
    p.edittdo_codigo->setText("FS");
    ui::guarded([&] { p.edittdo_codigoExit(); });
    p.editsup_codigo->setText("S1");
    ui::guarded([&] { p.editsup_codigoExit(); });
    p.editcpa_codigo->setText("30");
    p.editfcc_fecha->setDate(QDate(2026, 3, 1));
    p.editfcp_monto_bruto->setText("24145.85");
    p.editfcp_monto_itbis->setText("4346.25");
    p.editfcp_itbis_retenido->setText("1303.78");
    p.editfcc_cantidad_cuotas->setText("3");
    p.GetTotal();
    EXPECT_EQ(p.editfcp_monto_bruto->text(), "24,145.85");
    EXPECT_EQ(p.editfcp_monto_itbis->text(), "4,346.25");
    EXPECT_EQ(p.editfcp_itbis_retenido->text(), "1,303.78");
    // Gross plus ITBIS, 24,145.85 + 4,346.25; the withheld 1,303.78 is not taken off here but in
    // the amount split into instalments.
    EXPECT_EQ(p.editfcc_monto->text(), "28,492.10");
    // 27,188.32 in three: 9,062.77 each, the rest on the last.
    EXPECT_EQ(p.editfcc_monto_cuotas->text(), "9,062.77");
    EXPECT_EQ(p.sgDetalle->cells(TFProFacturascxp::cMonto, 0), "9,062.77");
    // Two instalments of 9,062.77 make 18,125.54, which leaves 9,062.78 of the 27,188.32 for the
    // last.
    EXPECT_EQ(p.sgDetalle->cells(TFProFacturascxp::cMonto, 2), "9,062.78");
}

// The entry screen shows, once saved, the accounting lines as stored: the expense and taxes
// typed once spread over the two locations that owe the instalments.
TEST_P(PosteoFacturasCxp, TheEntryScreenShowsTheDetailAsStored)
{
    prueba::insertarFila(c(), "catalogo_cuentas",
                         {{"cia_codigo", "01"}, {"cat_codigo", "I"},
                          {"cat_descripcion", "ITBIS"}, {"cat_tipo", "D"}});
    auto& p = abrir<TFProFacturascxp>();
    p.edittdo_codigo->setText("FS");
    ui::guarded([&] { p.edittdo_codigoExit(); });
    p.editsup_codigo->setText("S1");
    ui::guarded([&] { p.editsup_codigoExit(); });
    p.editcpa_codigo->setText("30");
    p.editfcc_fecha->setDate(QDate(2026, 3, 1));
    p.editfcp_monto_bruto->setText("1,000");
    p.editfcp_monto_itbis->setText("234.57");
    p.editfcc_cantidad_cuotas->setText("2");
    p.GetTotal();
    using F = TFProFacturascxp;
    // Uneven amounts are entered after GetTotal, because by then the grid already holds its even
    // split and these must replace it.
    p.sgDetalle->setCells(F::cMonto, 0, "493.92");
    p.sgDetalle->setCells(F::cLocalidad, 0, "01");
    p.sgDetalle->setCells(F::cMonto, 1, "740.65");
    p.sgDetalle->setCells(F::cLocalidad, 1, "02");
    const QList<QStringList> tecleadas = {{"01", "E", "1,000.00", ""},
                                         {"01", "I", "234.57", ""},
                                         {"01", "S", "", "493.92"},
                                         {"02", "S", "", "740.65"}};
    // One row more than the typed lines, leaving a blank one at the end; the reading loop further
    // down skips rows without an account.
    p.sgDetalleContable->setRowCount(static_cast<int>(tecleadas.size()) + 1);
    for (int r = 0; r < tecleadas.size(); ++r) {
        p.sgDetalleContable->setCells(F::kLocalidad, r, tecleadas[r][0]);
        p.sgDetalleContable->setCells(F::kCuenta, r, tecleadas[r][1]);
        p.sgDetalleContable->setCells(F::kDebito, r, tecleadas[r][2]);
        p.sgDetalleContable->setCells(F::kCredito, r, tecleadas[r][3]);
    }
    (*mensajes)->setFallback(true);
    p.btnGrabar->click();
    ASSERT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");

    // 493.92 / 1,234.57 of the expense and of the ITBIS at 01, the rest at 02.
    QList<QStringList> mostradas;
    for (int r = 0; r < p.sgDetalleContable->rowCount(); ++r)
        if (!p.sgDetalleContable->cells(F::kCuenta, r).isEmpty())
            mostradas << QStringList{p.sgDetalleContable->cells(F::kLocalidad, r),
                                     p.sgDetalleContable->cells(F::kCuenta, r),
                                     p.sgDetalleContable->cells(F::kDebito, r),
                                     p.sgDetalleContable->cells(F::kCredito, r)};
    // Here the shares round to 400.07 + 93.85 = 493.92, so no cent has to be adjusted, and 02 gets
    // 599.93 + 140.72 = 740.65. The empty cells typed earlier come back as "0.00", which shows the
    // grid was filled again with the stored lines.
    const QList<QStringList> esperadas = {{"01", "E", "400.07", "0.00"},
                                          {"01", "I", "93.85", "0.00"},
                                          {"01", "S", "0.00", "493.92"},
                                          {"02", "E", "599.93", "0.00"},
                                          {"02", "I", "140.72", "0.00"},
                                          {"02", "S", "0.00", "740.65"}};
    EXPECT_EQ(mostradas, esperadas);
    // Spreading turns four lines into six but leaves the total debit at the 1,234.57 that was
    // typed.
    EXPECT_EQ(p.lblDebito->text(), "1,234.57");
    EXPECT_EQ(contar("factura_cxp_detalle_contable"), 6);
}

}  // namespace
