/*
 * Checks the life of a customer's discount grants in the database: spreading an amount over open
 * instalments, typing a grant by hand, reading it for a receipt, using it and giving it back.
 * DistribuirDescuento or a posted grid row writes the grant, LeerDescuentoAutorizado reads the
 * unused one, UsarDescuentosRecibo ties it to a receipt and DevolverDescuentosRecibo undoes that.
 * An unused grant blocks the next spread, so a test that needs another one to succeed first
 * deletes the grants or uses them up. The screen tests run the same rules through the form and the
 * keyboard.
 */
#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "support/cxc_prueba.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/datagrid.h"
#include "receivables/actualizacioncxc.h"
#include "receivables/descuentos_reglas.h"
#include "receivables/recibo_reglas.h"
#include "receivables/recibosnulos.h"
#include "receivables/transaccionescxc.h"
#include "receivables/screens/uproautorizardescuentos.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>

namespace {

// Customer C1 owes 100 + 80 + 60 = 240 over two invoices of location 01. The expected figures of
// the tests below come from these three balances.
class DescuentosCxc : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        prueba::tiposCxc(c());
        prueba::clienteCompleto(c(), {.clt = "C1"});
        // Instalments 100, 80 and 60 in number and item order, one paid off between them.
        prueba::cuota(c(), {.cxc = 1, .item = 1, .pag = "01", .balance = 100});
        // The paid-off instalment sits between two open ones, so code that fails to skip it shows
        // up as a wrong grant or count.
        prueba::cuota(c(), {.cxc = 1, .item = 2, .pag = "02", .balance = 0});
        prueba::cuota(
            c(), {.cxc = 1, .item = 3, .pag = "03", .balance = 80, .vence = QDate(2026, 6, 1)});
        // No due date is given, so the default of Cuota applies; the grid test expects it as 1 May
        // 2026.
        prueba::cuota(c(), {.cxc = 2, .item = 1, .pag = "01", .balance = 60});
    }

    QList<db::Row> descuentos()
    {
        // Ordered by tcd_item so that position i in the list is the grant numbered i. There is no
        // filter by customer.
        db::Query q(c());
        q.sql("select * from transacciones_cxc_descuento order by tcd_item").open();
        return q.rows();
    }
};

TEST_P(DescuentosCxc, SpreadGrantsInOrderUpToEachBalance)
{
    struct Caso {
        const char* nombre;
        double monto;
        QList<double> otorgado;
    };
    // 150 fills the first instalment with 100 and leaves 50 for the one of 80. 500 covers the
    // whole 240, and the remaining 260 is not written anywhere.
    const Caso casos[] = {
        {"part of the debt: the third instalment gets nothing", 150, {100, 50}},
        {"nothing to spread", 0, {}},
        {"more than the debt: each its balance, the rest nowhere", 500, {100, 80, 60}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // An unused grant from the previous case would make this spread fail with
        // kDescuentoYaAplicado.
        ejecutar("delete from transacciones_cxc_descuento");
        // The return value is the number of grants written, 0 when there is nothing to spread.
        EXPECT_EQ(DistribuirDescuento(c(), "01", "01", "C1", k.monto), k.otorgado.size());
        const QList<db::Row> f = descuentos();
        ASSERT_EQ(f.size(), k.otorgado.size());
        for (int i = 0; i < f.size(); ++i) {
            // Grant numbers start at 0, and start there again once the table is emptied.
            EXPECT_EQ(f[i].integer("tcd_item"), i);
            EXPECT_DOUBLE_EQ(f[i].dbl("tcd_monto_descuento"), k.otorgado[i]);
            EXPECT_DOUBLE_EQ(f[i].dbl("tcd_descuento_cargo"), 0);
            EXPECT_EQ(f[i].str("usr_codigo").trimmed(), "ADMIN");
        }
    }
    // What the receipt reads for the instalment it is paying.
    const DescuentoAutorizado d = LeerDescuentoAutorizado(c(), "01", "01", "C1", "FT", 1, "03");
    // The last case, 500, left its grants in the table, so instalment 03 has its full 80.
    EXPECT_DOUBLE_EQ(d.capital, 80);
    const QList<db::Row> f = descuentos();
    // Instalment 03 is the second grant, at position 1, because 02 is paid off and gets none. The
    // grant carries the due date and balance of its instalment.
    EXPECT_EQ(f[1].date("cxc_fecha"), QDate(2026, 6, 1));
    EXPECT_DOUBLE_EQ(f[1].dbl("cxc_balance"), 80);
    // One log entry for each grant over the three cases: 2 + 0 + 3. Deleting the grants does not
    // take their log entries away.
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'distribuir descuento'"), 5);
}

TEST_P(DescuentosCxc, SecondSpreadIsRefusedWhileAGrantIsUnused)
{
    // 30 fits in the first instalment of 100, so a single grant is written. The 70 still free
    // there does not let a second spread through.
    ASSERT_EQ(DistribuirDescuento(c(), "01", "01", "C1", 30), 1);
    EXPECT_EQ(prueba::rechazo([&] { DistribuirDescuento(c(), "01", "01", "C1", 30); }),
              kDescuentoYaAplicado);
    EXPECT_EQ(contar("transacciones_cxc_descuento"), 1);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'distribuir descuento'"), 1);

    // Once a receipt used it, the grant stays as a record and a new spread is written.
    UsarDescuentosRecibo(c(), "01", "01", "C1", "RI", 1, {{"FT", 1, "01"}});
    // The used 30 does not count against the instalment: 30 + 75.50 is more than 100, yet 75.50 is
    // granted whole in one row, since nothing has been posted and the balance is still 100.
    ASSERT_EQ(DistribuirDescuento(c(), "01", "01", "C1", 75.50), 1);
    EXPECT_EQ(contar("transacciones_cxc_descuento"), 2);
    // Only the unused grant is offered, neither the old 30 nor the sum of both.
    EXPECT_DOUBLE_EQ(LeerDescuentoAutorizado(c(), "01", "01", "C1", "FT", 1, "01").capital, 75.50);
    EXPECT_EQ(prueba::rechazo([&] { DistribuirDescuento(c(), "01", "01", "C1", 10); }),
              kDescuentoYaAplicado);
    EXPECT_EQ(contar("transacciones_cxc_descuento"), 2);
}

TEST_P(DescuentosCxc, OnlyOpenInvoiceDebtInTheLocationCounts)
{
    prueba::localidad(c(), "02");
    prueba::clienteCompleto(c(), {.clt = "C2"});
    // C2 has a paid-off instalment in location 01 and an open one in 02, so each of the two
    // conditions is needed to get an empty list.
    prueba::cuota(c(), {.cxc = 5, .balance = 0, .clt = "C2"});
    prueba::cuota(c(), {.cxc = 6, .balance = 90, .clt = "C2", .loc = "02"});
    EXPECT_TRUE(CuotasAbiertasDescuento(c(), "01", "01", "C2").isEmpty());
    // C1 has four instalments; the one with balance 0 is left out.
    EXPECT_EQ(CuotasAbiertasDescuento(c(), "01", "01", "C1").size(), 3);
}

TEST_P(DescuentosCxc, GridRowIsCheckedAgainstTheInstalment)
{
    db::TableDataset t(c(), "transacciones_cxc_descuento",
                       {"cia_codigo", "loc_codigo", "clt_codigo", "tcd_item"});
    // The filters cover the key except tcd_item, which the row below receives without anyone
    // typing it.
    t.setFilter("cia_codigo", "01");
    t.setFilter("loc_codigo", "01");
    t.setFilter("clt_codigo", "C1");
    AplicarReglasDescuentos(t);
    t.open();

    // A paid-off instalment is refused and nothing is written.
    t.append();
    t.setValue("tdo_codigo", "FT");
    t.setValue("cxc_codigo", 1);
    // Instalment 02 exists but owes nothing, so the refusal is about the balance and not about a
    // missing row.
    t.setValue("pag_codigo", "02");
    EXPECT_EQ(prueba::rechazo([&] { t.post(); }), kFacturaSinBalance);
    t.cancel();
    EXPECT_EQ(contar("transacciones_cxc_descuento"), 0);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'autorizar descuento'"), 0);

    // An open one takes its due date and balance, and the next number of the customer.
    ASSERT_EQ(DistribuirDescuento(c(), "01", "01", "C1", 10), 1);
    // The spread wrote its grant outside this dataset, so the set is read again before a row is
    // added to it.
    t.refresh();
    t.append();
    t.setValue("tdo_codigo", "FT");
    t.setValue("cxc_codigo", 2);
    t.setValue("pag_codigo", "01");
    t.setValue("tcd_monto_descuento", 5.0);
    t.setValue("tcd_descuento_cargo", 2.5);
    // An empty text means that nothing was refused.
    EXPECT_EQ(prueba::rechazo([&] { t.post(); }), "");
    const QList<db::Row> f = descuentos();
    ASSERT_EQ(f.size(), 2);
    // The spread used number 0, so the typed row gets 1.
    EXPECT_EQ(f[1].integer("tcd_item"), 1);
    EXPECT_DOUBLE_EQ(f[1].dbl("cxc_balance"), 60);
    EXPECT_EQ(f[1].date("cxc_fecha"), QDate(2026, 5, 1));
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'autorizar descuento'"), 1);
    // Principal and charge discounts are kept apart: 5 comes back as capital and 2.5 as cargo.
    const DescuentoAutorizado d = LeerDescuentoAutorizado(c(), "01", "01", "C1", "FT", 2, "01");
    EXPECT_DOUBLE_EQ(d.capital, 5);
    EXPECT_DOUBLE_EQ(d.cargo, 2.5);
}

TEST_P(DescuentosCxc, ScreenRefusesACustomerWithoutDebtAndSpreads)
{
    prueba::clienteCompleto(c(), {.clt = "C2"});
    TFProAutorizarDescuentos f;
    f.editclt_codigo->setText("C2");
    EXPECT_FALSE(f.editclt_codigoExit());
    EXPECT_EQ((*mensajes)->last(), kClienteSinBalance);

    f.editclt_codigo->setText("C1");
    ASSERT_TRUE(f.editclt_codigoExit());
    f.editmonto_descuento->setText("150");
    (*mensajes)->answer(true);
    f.btnDistribuirClick();
    // 150 spreads as 100 and 50, hence two rows, and the screen's dataset shows them without the
    // test refreshing it.
    EXPECT_EQ(contar("transacciones_cxc_descuento"), 2);
    EXPECT_EQ(f.qryDescuentos->count(), 2);
    (*mensajes)->answer(true);
    f.btnDistribuirClick();
    EXPECT_EQ((*mensajes)->last(), kDescuentoYaAplicado);
    EXPECT_EQ(contar("transacciones_cxc_descuento"), 2);
}

// A grant serves one receipt: the receipt that used it takes it, a later receipt of the same
// instalment is offered nothing, and annulling the receipt that used it frees it again.
TEST_P(DescuentosCxc, GrantIsUsedOnceAndGivenBackOnAnnulment)
{
    ASSERT_EQ(DistribuirDescuento(c(), "01", "01", "C1", 30), 1);
    // Reads the table on each call, so it follows the grant's state; it gives 0 when no unused
    // grant is left.
    auto ofrecido = [&] {
        return LeerDescuentoAutorizado(c(), "01", "01", "C1", "FT", 1, "01").capital;
    };
    EXPECT_DOUBLE_EQ(ofrecido(), 30);

    UsarDescuentosRecibo(c(), "01", "01", "C1", "RI", 1, {{"FT", 1, "01"}});
    EXPECT_DOUBLE_EQ(ofrecido(), 0);
    // The second receipt of the instalment finds no grant to take; saved again, the first
    // keeps its own.
    UsarDescuentosRecibo(c(), "01", "01", "C1", "RI", 2, {{"FT", 1, "01"}});
    UsarDescuentosRecibo(c(), "01", "01", "C1", "RI", 1, {{"FT", 1, "01"}});
    // Neither the second receipt nor the repeated save moved the grant: it is still marked used by
    // receipt 1.
    EXPECT_EQ(contar("transacciones_cxc_descuento",
                     "tcd_estado = 'U' and tdo_codigo_recibo = 'RI' and cxc_codigo_recibo = 1"),
              1);

    // Annulling the second gives back nothing; annulling the first frees the grant.
    DevolverDescuentosRecibo(c(), "01", "01", "RI", 2);
    EXPECT_DOUBLE_EQ(ofrecido(), 0);
    DevolverDescuentosRecibo(c(), "01", "01", "RI", 1);
    EXPECT_DOUBLE_EQ(ofrecido(), 30);

    // The two ways a pending receipt is annulled give back its grant the same way.
    struct Anulacion {
        const char* nombre;
        std::function<void()> anular;
    };
    // Both ways start from the same pending receipt 12 and must leave the same rows, so they share
    // one set of checks.
    const Anulacion anulaciones[] = {
        {"rejected on the posting screen", [&] { EXPECT_TRUE(RechazarDocumentosCxc(c(), {{"RI", 12}}).isEmpty()); }},
        {"voided", [&] {
             ReciboAGrabar r;
             r.tipo = *LeerTipoDocumentoCxc(c(), "01", "RI");
             // The void carries the number of the pending receipt, so it is that document that
             // must end in state R.
             r.numero = 12;
             r.fecha = QDate(2026, 6, 10);
             r.clt = "C1";
             r.cob = "CO";
             r.ven = "VE";
             r.concepto = "ANULADO";
             r.mon = "RD";
             // ASSERT_TRUE returns from this lambda only; the checks after a.anular() still run
             // when it fails.
             ASSERT_TRUE(GrabarReciboNulo(c(), r, false)) << (*mensajes)->last().toStdString();
         }},
    };
    for (const Anulacion& a : anulaciones) {
        SCOPED_TRACE(a.nombre);
        // The free grant left by the steps above or by the previous pass would block the spread,
        // and receipt 12 is inserted again on each pass.
        for (const char* tabla : {"transacciones_cxc_descuento", "transacciones_cxc_detalle"})
            ejecutar(QString("delete from %1").arg(tabla));
        ejecutar("delete from transacciones_cxc where tdo_codigo = 'RI'");
        ASSERT_EQ(DistribuirDescuento(c(), "01", "01", "C1", 41.27), 1);
        // 58.73 paid and 41.27 discounted make up the 100 of the instalment. The rows are only
        // inserted, so the grant has to be taken by the separate call that follows.
        prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 12,
                                   .lineas = {{.pag = "01", .monto = 58.73, .descuento = 41.27}}});
        UsarDescuentosRecibo(c(), "01", "01", "C1", "RI", 12, {{"FT", 1, "01"}});
        EXPECT_DOUBLE_EQ(ofrecido(), 0);
        a.anular();
        EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI' and cxc_estado = 'R'"), 1);
        // A freed grant is back to its first state: no status and no receipt named on it.
        EXPECT_EQ(contar("transacciones_cxc_descuento", "tcd_estado is null and tdo_codigo_recibo is null"
                                                        " and cxc_codigo_recibo is null"),
                  1);
        EXPECT_DOUBLE_EQ(ofrecido(), 41.27);
    }
}

// Grants carry their date as "dd/mm/yyyy"; rows from before in the ISO form still read; a
// deleted grant is logged as a granted one is.
TEST_P(DescuentosCxc, GrantDateFormAndDeletionLog)
{
    ASSERT_EQ(DistribuirDescuento(c(), "01", "01", "C1", 10), 1);
    // In Qt's format strings the month is MM.
    const QString hoy = QDate::currentDate().toString("dd/MM/yyyy");
    EXPECT_EQ(descuentos()[0].str("tcd_fecha"), hoy);
    EXPECT_EQ(FechaDescuento(hoy), QDate::currentDate());
    EXPECT_EQ(FechaDescuento("2026-03-07"), QDate(2026, 3, 7));
    // Day first: read month first, this text would be 3 July.
    EXPECT_EQ(FechaDescuento("07/03/2026"), QDate(2026, 3, 7));
    // Empty text gives an invalid date, not today's.
    EXPECT_FALSE(FechaDescuento("").isValid());

    db::TableDataset t(c(), "transacciones_cxc_descuento",
                       {"cia_codigo", "loc_codigo", "clt_codigo", "tcd_item"});
    t.setFilter("cia_codigo", "01");
    t.setFilter("loc_codigo", "01");
    t.setFilter("clt_codigo", "C1");
    AplicarReglasDescuentos(t);
    t.open();
    t.append();
    // The date is there as soon as the row is appended, before any post.
    EXPECT_EQ(t.str("tcd_fecha"), hoy);
    // Dropping the new row brings the set back to the one stored grant, which remove then deletes.
    t.cancel();

    ASSERT_EQ(t.count(), 1);
    t.remove();
    EXPECT_EQ(contar("transacciones_cxc_descuento"), 0);
    EXPECT_EQ(contar("proceso_ejecutado",
                     "proceso = 'eliminar descuento' and tdo_codigo = 'FT' and numero = 1"),
              1);
}

// Leaving "Factura" or "Pagaré" of a typed row checks the instalment and fills its due date and
// balance at once.
TEST_P(DescuentosCxc, ScreenFillsTheInstalmentOnLeavingItsColumns)
{
    TFProAutorizarDescuentos f;
    f.editclt_codigo->setText("C1");
    ASSERT_TRUE(f.editclt_codigoExit());
    db::TableDataset& t = *f.qryDescuentos;
    t.append();
    t.setValue("tdo_codigo", "FT");
    t.setValue("cxc_codigo", 1);
    // The argument is the column being left: 1 is "Factura" and 2 is "Pagaré". With no instalment
    // typed yet, the number alone brings the data of instalment 01.
    EXPECT_TRUE(f.dbgDescuentosColExit(1));
    EXPECT_EQ(t.date("cxc_fecha"), QDate(2026, 5, 1));
    EXPECT_DOUBLE_EQ(t.dbl("cxc_balance"), 100);

    t.setValue("pag_codigo", "03");
    EXPECT_TRUE(f.dbgDescuentosColExit(2));
    EXPECT_EQ(t.date("cxc_fecha"), QDate(2026, 6, 1));
    EXPECT_DOUBLE_EQ(t.dbl("cxc_balance"), 80);

    // A paid-off instalment, and a number the customer does not owe.
    t.setValue("pag_codigo", "02");
    EXPECT_FALSE(f.dbgDescuentosColExit(2));
    EXPECT_EQ((*mensajes)->last(), kFacturaSinBalance);
    // The instalment typed before stays in the row; invoice 9 does not exist for C1.
    t.setValue("cxc_codigo", 9);
    EXPECT_FALSE(f.dbgDescuentosColExit(1));
    t.cancel();
    // Leaving a column checks and fills the row in hand but writes nothing to the table.
    EXPECT_EQ(contar("transacciones_cxc_descuento"), 0);
}

// The same typed at the keyboard: Enter goes "Tipo", "Factura", "Pagaré", then past the filled
// columns to "Descto Pagaré"; a paid-off instalment is refused and the cursor stays on "Pagaré".
TEST_P(DescuentosCxc, ScreenTypedRowWithEnter)
{
    TFProAutorizarDescuentos f;
    // Keys are sent to the widget that has the focus, so the form must be shown and active first.
    f.show();
    QApplication::setActiveWindow(&f);
    f.editclt_codigo->setText("C1");
    ASSERT_TRUE(f.editclt_codigoExit());
    ui::DataGrid* g = f.dbgDescuentos;
    db::TableDataset& t = *f.qryDescuentos;
    g->setFocus();
    t.append();
    g->setCurrentIndex(g->model()->index(t.position(), 0));
    QApplication::processEvents();
    // The focus widget is looked up again for each character, because the first key can open a
    // cell editor that takes the focus from the grid.
    auto teclear = [](const QString& texto) {
        for (QChar ch : texto) {
            QTest::keyClicks(QApplication::focusWidget(), QString(ch));
            QApplication::processEvents();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        // The second round handles events queued during the first, before the test looks at the
        // current column.
        QApplication::processEvents();
    };
    teclear("FT");
    EXPECT_EQ(g->currentIndex().column(), 1);
    teclear("1");
    EXPECT_EQ(g->currentIndex().column(), 2);
    EXPECT_EQ(t.date("cxc_fecha"), QDate(2026, 5, 1));
    EXPECT_DOUBLE_EQ(t.dbl("cxc_balance"), 100);
    teclear("03");
    // Columns 3 and 4 are skipped, so Enter goes from 2 straight to 5.
    EXPECT_EQ(g->currentIndex().column(), 5);
    EXPECT_EQ(t.date("cxc_fecha"), QDate(2026, 6, 1));
    EXPECT_DOUBLE_EQ(t.dbl("cxc_balance"), 80);

    // Enter has left the cursor on column 5, so it is put back on "Pagaré" to type a paid-off
    // instalment.
    g->setCurrentIndex(g->model()->index(t.position(), 2));
    QApplication::processEvents();
    teclear("02");
    EXPECT_EQ((*mensajes)->last(), kFacturaSinBalance);
    EXPECT_EQ(g->currentIndex().column(), 2);
    t.cancel();
    EXPECT_EQ(contar("transacciones_cxc_descuento"), 0);
}

// A TEST_P runs only when its suite is instantiated with parameters, so this line has to follow
// the class.
QUIMBO_EN_MOTORES(DescuentosCxc);

}  // namespace
