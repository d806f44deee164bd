/*
 * Tests the receivables statements, by instalment and by invoice, and the overdue balance per
 * customer, against rows written into a test database. Each case puts documents in through the
 * prueba helpers, then either calls the calculation functions with a filter or creates the real
 * window, clicks its print button and inspects the report that reaches the presentar hook. Dates
 * are fixed around a cut-off of 20 May 2026, so nothing depends on the day of the run. The
 * statements fill work tables keyed by run, and several tests check that those rows are gone
 * afterwards. The last two tests compare a fingerprint of the printed PDF with a stored value, so
 * a change in layout or data shows up there even when the figures tested elsewhere still hold.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>

#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "support/cxc_prueba.h"
#include "platform/db/query.h"
#include "platform/report/correo.h"
#include "platform/report/data.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "receivables/estadocuenta_cxc.h"
#include "receivables/reports/urepestadocuentas.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"
#include "support/rechazo.h"

namespace {

// Both the filters and the windows' hoy take this date, which makes overdue days and interest
// reproducible. Moving it changes the expected figures and the printed date 20/05/2026 throughout.
const QDate kCorteEstado(2026, 5, 20);

// Shared ground for every test: company and location 01, customers C1 (ANA DIAZ) and C2 (LUIS
// MOTA), and the document types. No invoices exist until a test adds them, so a customer without
// any can be used to provoke the "no records" refusal.
class EstadoCuentaCxc : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base set-up has to come first, because everything below writes through c().
        prueba::BaseDatos::SetUp();
        // These are globals that outlast a single test, so they are given again each time. The
        // windows are created by name alone, with no company, location or user passed to them.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        registrarVentanas();
        prueba::tiposCxc(c());
        // FC is a second invoice type marked as credit, under the same tipo FT. The statement must
        // show it with a negative balance, and the balance per customer must leave it out.
        prueba::tipoDocumento(c(), {.tdo = "FC", .tipo = "FT", .debitoCredito = "C"});
        prueba::clienteCompleto(c(), {.clt = "C1", .nombres = "ANA", .apellidos = "DIAZ"});
        prueba::clienteCompleto(c(), {.clt = "C2", .nombres = "LUIS", .apellidos = "MOTA"});
    }
    void TearDown() override
    {
        // Deferred deletions wait for an event loop, and none runs between tests. Sending them
        // here destroys windows queued for deletion while the base fixture is still up; after its
        // TearDown it would be too late.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        prueba::BaseDatos::TearDown();
    }
    // Gives the narrowest valid filter: one company, one location and a fixed today, with no
    // customer, no starting date, no pending lines and no interest asked for. Tests switch on only
    // what they examine.
    FiltroEstadoCuentaCxc filtro(ModoEstadoCuentaCxc modo = ModoEstadoCuentaCxc::PorCuota)
    {
        FiltroEstadoCuentaCxc f;
        f.modo = modo;
        f.cia = "01";
        f.loc = "01";
        f.hoy = kCorteEstado;
        return f;
    }
    // Two instalments of 500.00 of invoice 1, the first settled by 490.00 and 10.00 discount.
    void dosCuotas()
    {
        // No customer is named here, so the helper's default applies, which the later tests rely
        // on being C1. Both instalments belong to document 1 and differ in item and pag, and
        // receipt lines find theirs through pag.
        prueba::cuota(c(), {.cxc = 1, .item = 1, .pag = "01", .balance = 500,
                            .vence = QDate(2026, 2, 1)});
        prueba::cuota(c(), {.cxc = 1, .item = 2, .pag = "02", .balance = 500,
                            .vence = QDate(2026, 3, 1)});
        prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 5, .fecha = QDate(2026, 2, 3),
                                   .estado = "A",
                                   .lineas = {{.tdo = "FT", .cxc = 1, .pag = "01",
                                               .monto = 490, .descuento = 10}}});
    }
    // balance_cliente holds the signed change each row makes, not a running figure, so adding it
    // up gives what the customer owes. With dosCuotas that is 500 - 500 + 500 = 500.
    static double suma(const QList<FilaEstadoCuentaCxc>& filas)
    {
        double t = 0;
        for (const FilaEstadoCuentaCxc& f : filas) t += f.balance_cliente;
        return t;
    }
    // Counts what is left in a work table. The table name is joined into the SQL because a name
    // cannot be bound as a parameter, so pass only literals. A count always yields one row, which
    // is why it is read without checking for an empty result.
    int filasTrabajo(const QString& tabla)
    {
        db::Query q(c());
        q.sql("select count(*) as n from " + tabla).open();
        return q.toInt("n");
    }
};
// TEST_P bodies run only for a suite that has been instantiated, so this line must stay for the
// tests below to execute.
QUIMBO_EN_MOTORES(EstadoCuentaCxc);

TEST_P(EstadoCuentaCxc, InstalmentsWithTheirLinesRunningBalanceAndCustomerBalance)
{
    // Document 1 now has one settled and one open instalment. The settled one is still listed,
    // followed by the receipt that closed it.
    dosCuotas();
    // A pending receipt on the second instalment counts only when pending lines are included.
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 6, .fecha = QDate(2026, 4, 1), .estado = "P",
                               .lineas = {{.tdo = "FT", .cxc = 1, .pag = "02", .monto = 100}}});
    FiltroEstadoCuentaCxc f = filtro();
    QList<FilaEstadoCuentaCxc> filas = CalcularEstadoCuentaCxc(c(), f);
    // ASSERT rather than EXPECT, since the loop below indexes three rows and must not run on a
    // shorter list.
    ASSERT_EQ(filas.size(), 3);
    struct Esperada {
        QString tdo;
        QString pag;
        double debito, credito, balance, cliente, descuento;
    };
    // The receipt row shows how the columns part: monto_pagado carries only the 490 paid, the
    // discount of 10 has its own column, and both together take the instalment's balance from 500
    // to 0 and the customer's by -500. The running balance then starts afresh at 500 for
    // instalment 02.
    const Esperada esperadas[] = {{"FT", "01", 500, 0, 500, 500, 0},
                                  {"RI", "01", 0, 490, 0, -500, 10},
                                  {"FT", "02", 500, 0, 500, 500, 0}};
    for (int i = 0; i < 3; ++i) {
        const Esperada& e = esperadas[i];
        EXPECT_EQ(filas[i].tdo_codigo, e.tdo) << i;
        EXPECT_EQ(filas[i].pag_codigo, e.pag) << i;
        EXPECT_DOUBLE_EQ(filas[i].monto_original, e.debito) << i;
        EXPECT_DOUBLE_EQ(filas[i].monto_pagado, e.credito) << i;
        EXPECT_DOUBLE_EQ(filas[i].balance, e.balance) << i;
        EXPECT_DOUBLE_EQ(filas[i].balance_cliente, e.cliente) << i;
        EXPECT_DOUBLE_EQ(filas[i].descuento, e.descuento) << i;
    }
    EXPECT_DOUBLE_EQ(suma(filas), 500);
    EXPECT_EQ(filas[1].cxc_referencia, "1");

    // The pending receipt adds a fourth row after its instalment: 500 - 100 leaves 400 there, and
    // as instalment 01 nets to zero, the customer's total is 400 as well.
    f.incluirPendientes = true;
    filas = CalcularEstadoCuentaCxc(c(), f);
    ASSERT_EQ(filas.size(), 4);
    EXPECT_DOUBLE_EQ(filas[3].balance, 400);
    EXPECT_DOUBLE_EQ(suma(filas), 400);

    // "Desde Fecha" bounds the documents by their date and the lines by theirs.
    f.doc.fechaDesde = QDate(2026, 1, 1);
    f.incluirPendientes = false;
    ejecutar("update transacciones_cxc set cxc_fecha = :f where tdo_codigo = 'FT'",
             {{"f", QDate(2026, 1, 15)}});
    EXPECT_EQ(CalcularEstadoCuentaCxc(c(), f).size(), 3);
    // The receipt of 3 February now falls before the starting date and drops out, while the
    // invoice, moved to 15 February, stays. Its two instalment rows are what remains.
    f.doc.fechaDesde = QDate(2026, 2, 10);  // after the receipt line
    ejecutar("update transacciones_cxc set cxc_fecha = :f where tdo_codigo = 'FT'",
             {{"f", QDate(2026, 2, 15)}});
    EXPECT_EQ(CalcularEstadoCuentaCxc(c(), f).size(), 2);
    f.doc.fechaDesde = QDate(2026, 3, 1);  // after the invoice too
    // A filter that matches nothing is refused with a message instead of returning an empty list,
    // so callers have to handle the refusal. rechazo captures that message for the comparison.
    EXPECT_EQ(prueba::rechazo([&] { CalcularEstadoCuentaCxc(c(), f); }), kSinRegistrosCxc);
}

TEST_P(EstadoCuentaCxc, CreditInvoiceStartsNegativeWithoutInterest)
{
    // Inserts the company's parameter row only when there is none, so that the update after it
    // always has a row to change and no second one appears.
    ejecutar("insert into parametros_cxc (cia_codigo) select '01' where not exists "
             "(select 1 from parametros_cxc where cia_codigo = '01')");
    // Automatic charges are on, the box is ticked and the invoice is months past due, so the zero
    // interest expected below can only come from its being a credit document.
    ejecutar("update parametros_cxc set par_cargos_auto = 'S' where cia_codigo = '01'");
    prueba::cuota(c(), {.tdo = "FC", .cxc = 3, .balance = 200, .vence = QDate(2026, 1, 2)});
    FiltroEstadoCuentaCxc f = filtro();
    f.incluirMora = true;
    const QList<FilaEstadoCuentaCxc> filas = CalcularEstadoCuentaCxc(c(), f);
    ASSERT_EQ(filas.size(), 1);
    // A credit document mirrors an ordinary invoice: its 200 goes in the paid column, the original
    // amount stays 0 and the balance opens at -200.
    EXPECT_DOUBLE_EQ(filas[0].balance, -200);
    EXPECT_DOUBLE_EQ(filas[0].monto_pagado, 200);
    EXPECT_DOUBLE_EQ(filas[0].monto_original, 0);
    EXPECT_DOUBLE_EQ(filas[0].mora, 0);
}

TEST_P(EstadoCuentaCxc, LateInterestAtTheCutOff)
{
    // The interest rules come from two places: the switches in parametros_cxc, and the rate and
    // grace days in the division attached to the location. Both must be in place before any case
    // runs.
    ejecutar("insert into parametros_cxc (cia_codigo) select '01' where not exists "
             "(select 1 from parametros_cxc where cia_codigo = '01')");
    ejecutar("delete from divisiones where div_codigo = 'DM'");
    // A rate of 5 percent on 1000 makes 50 per period. From 1 March to 20 May there are 80 days,
    // and 5 days of grace leave the 75 that the cases count from.
    prueba::insertarFila(c(), "divisiones",
                         {{"cia_codigo", "01"}, {"div_codigo", "DM"}, {"descripcion", "DIVISION"},
                          {"div_porciento_mora", 5}, {"div_diasgracia_mora", 5}});
    ejecutar("update localidades set div_codigo = 'DM' where cia_codigo = '01'");
    // The .mora of 20 is a charge already stored on the instalment. It differs from any multiple
    // of 50, so the result shows whether it was counted.
    prueba::cuota(c(), {.cxc = 7, .balance = 1000, .vence = QDate(2026, 3, 1), .mora = 20});
    struct Caso {
        const char* acumulativo;
        const char* baseUltimoPago;
        bool relacionado;
        double mora;
    };
    // 75 days past the grace: three periods cumulative, one single; the stored charge is the
    // start value with the last-payment base and stays alone for a related party.
    const Caso casos[] = {{"S", "N", false, 150}, {"N", "N", false, 50},
                          {"S", "S", false, 170}, {"S", "S", true, 20},
                          {"S", "N", true, 0}};
    for (const Caso& k : casos) {
        ejecutar(QString("update parametros_cxc set par_cargos_auto = 'S', cargo_acumulativo = "
                         "'%1', cargo_base_ultimo_pago = '%2' where cia_codigo = '01'")
                     .arg(k.acumulativo, k.baseUltimoPago));
        // Cases share one database, so the group and the customer's link to it are undone first.
        // The last two cases both insert group RE, and an unrelated case must not inherit the
        // link.
        ejecutar("delete from clientes_grupos where cgr_codigo = 'RE'");
        ejecutar("update clientes set cgr_codigo = null where clt_codigo = 'C1'");
        if (k.relacionado) {
            prueba::insertarFila(c(), "clientes_grupos",
                                 {{"cia_codigo", "01"}, {"cgr_codigo", "RE"},
                                  {"cgr_descripcion", "RELACIONADOS"},
                                  {"cgr_indicador_relacionado", "S"}});
            ejecutar("update clientes set cgr_codigo = 'RE' where clt_codigo = 'C1'");
        }
        FiltroEstadoCuentaCxc f = filtro();
        f.incluirMora = true;
        const QList<FilaEstadoCuentaCxc> filas = CalcularEstadoCuentaCxc(c(), f);
        ASSERT_EQ(filas.size(), 1);
        EXPECT_DOUBLE_EQ(filas[0].mora, k.mora) << k.acumulativo << k.baseUltimoPago;
        // Interest is added to the row's balance as well as shown in its own column, so the
        // customer is asked for 1000 plus the charge.
        EXPECT_DOUBLE_EQ(filas[0].balance, 1000 + k.mora);
        // Without the box ticked no interest is reckoned.
        f.incluirMora = false;
        EXPECT_DOUBLE_EQ(CalcularEstadoCuentaCxc(c(), f)[0].mora, 0);
    }
}

// In invoice mode a credit note lowers the balance by amount plus discount, 1000 - 300 - 20 = 680,
// and a debit note raises it, 680 + 50 = 730. The same rows are then printed through the window to
// see that it shows these figures.
TEST_P(EstadoCuentaCxc, InvoiceStatementAddsCreditAndDebitLines)
{
    prueba::cuota(c(), {.cxc = 9, .balance = 1000});
    prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 1, .fecha = QDate(2026, 3, 1), .estado = "A",
                               .lineas = {{.tdo = "FT", .cxc = 9, .monto = 300, .descuento = 20}}});
    prueba::documentoCxc(c(), {.tdo = "ND", .cxc = 2, .fecha = QDate(2026, 3, 2), .estado = "A",
                               .lineas = {{.tdo = "FT", .cxc = 9, .monto = 50}}});
    const QList<FilaEstadoCuentaCxc> filas =
        CalcularEstadoCuentaCxc(c(), filtro(ModoEstadoCuentaCxc::PorFactura));
    ASSERT_EQ(filas.size(), 3);
    EXPECT_DOUBLE_EQ(filas[0].balance, 1000);
    EXPECT_EQ(filas[0].cxc_fecha, QDate(2026, 1, 1));  // the document's date, not its due date
    EXPECT_EQ(filas[0].cxc_fecha_vence, QDate(2026, 5, 1));
    EXPECT_DOUBLE_EQ(filas[1].balance, 680);
    EXPECT_DOUBLE_EQ(filas[1].balance_cliente, -320);
    EXPECT_DOUBLE_EQ(filas[2].balance, 730);
    EXPECT_DOUBLE_EQ(filas[2].balance_cliente, 50);
    EXPECT_DOUBLE_EQ(suma(filas), 730);
    FiltroEstadoCuentaCxc f = filtro(ModoEstadoCuentaCxc::PorFactura);
    f.doc.clt_codigo = "C2";
    // The invoice statement refuses with its own message, different from the instalment
    // statement's, so the mode decides which constant to expect.
    EXPECT_EQ(prueba::rechazo([&] { CalcularEstadoCuentaCxc(c(), f); }), kSinRegistrosFacturaCxc);

    auto* w = qobject_cast<TfcxcRepEstadocuentasFactura*>(
        CrearVentana("TfcxcRepEstadocuentasFactura"));
    ASSERT_TRUE(w);
    w->show();
    QApplication::processEvents();
    w->hoy = kCorteEstado;
    QStringList hoja;
    // Takes the place of showing the report: it is rendered to PDF and the text of every page
    // gathered. The lambda holds hoja by reference, so the window must not print once the test has
    // ended.
    w->presentar = [&](report::Report& r) {
        const report::Document d = r.generate(report::Device::Pdf);
        for (int p = 0; p < d.pageCount(); ++p)
            for (const QString& x : d.texts(p)) hoja << x.trimmed();
    };
    // click() runs the whole print before it returns, so the texts, the progress bar and the work
    // table can be checked straight away.
    w->btnImprimir->click();
    EXPECT_TRUE(hoja.contains("680.00"));
    EXPECT_TRUE(hoja.contains("730.00"));
    EXPECT_TRUE(hoja.contains("Balance al Corte: (20/05/2026)"));
    EXPECT_TRUE(hoja.contains("TRANSACCIONES REALIZADAS"));
    EXPECT_FALSE(w->pbProgreso->isVisible());
    // The invoice statement has its own work table, transacciones_cxc_reporte; the instalment one
    // uses transaccion_cxc_reporte. The names differ by two letters, and counting the wrong one
    // would prove nothing.
    EXPECT_EQ(filasTrabajo("transacciones_cxc_reporte"), 0);
    w->close();
}

// The document's header: its balance at the cut-off (what its last line up to the cut-off
// leaves) and the charges its lines collected; a receipt after the cut-off counts in neither.
TEST_P(EstadoCuentaCxc, InvoiceHeaderShowsBalanceAtTheCutOffAndChargesApplied)
{
    // Expected at the cut-off: 1000 - 333.33 - 45.67 = 621.00. The charge of 12.50 collected with
    // the first receipt is reported apart and does not lower the balance, and the 100 received on
    // 1 June is outside.
    prueba::cuota(c(), {.cxc = 3, .balance = 1000});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 11, .fecha = QDate(2026, 3, 1), .estado = "A",
                               .lineas = {{.tdo = "FT", .cxc = 3, .monto = 333.33, .cargo = 12.50}}});
    prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 12, .fecha = QDate(2026, 4, 1), .estado = "A",
                               .lineas = {{.tdo = "FT", .cxc = 3, .monto = 45.67}}});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 13, .fecha = QDate(2026, 6, 1), .estado = "A",
                               .lineas = {{.tdo = "FT", .cxc = 3, .monto = 100}}});
    auto* w = qobject_cast<TfcxcRepEstadocuentasFactura*>(
        CrearVentana("TfcxcRepEstadocuentasFactura"));
    ASSERT_TRUE(w);
    w->show();
    QApplication::processEvents();
    w->hoy = kCorteEstado;
    // Here the cut-off is entered explicitly, since this is the date that must keep the June
    // receipt out.
    w->editcxc_fechah->setDate(kCorteEstado);
    QStringList hoja;
    w->presentar = [&](report::Report& r) {
        const report::Document d = r.generate(report::Device::Pdf);
        for (int p = 0; p < d.pageCount(); ++p)
            for (const QString& x : d.texts(p)) hoja << x.trimmed();
    };
    w->btnImprimir->click();
    // Gives the text printed right after a label, relying on the report emitting each value
    // directly behind its caption. A missing label, or one with nothing after it, gives an empty
    // string, so the comparison fails without reading past the end.
    auto despues = [&](const QString& etiqueta) {
        const int i = hoja.indexOf(etiqueta);
        return i >= 0 && i + 1 < hoja.size() ? hoja.at(i + 1) : QString();
    };
    EXPECT_EQ(despues("Monto Facturado:"), "1,000.00");
    EXPECT_EQ(despues("Balance al Corte:"), "621.00");
    EXPECT_EQ(despues("Cargo Aplicado:"), "12.50");
    // contains() on a string list compares whole entries, so "1,000.00" does not count as a match
    // for "100.00". Only the June receipt could print it.
    EXPECT_FALSE(hoja.contains("100.00")) << hoja.join(" | ").toStdString();
    w->close();
}

TEST_P(EstadoCuentaCxc, BalancePerCustomerSplitsOverdueAtTheCutOff)
{
    // The rows sit on each side of the limits: due the day before, on the day and five days later,
    // plus a remainder of 0.04 and a credit invoice. The last two must not appear at all.
    prueba::cuota(c(), {.cxc = 1, .balance = 100, .vence = kCorteEstado.addDays(-1)});
    prueba::cuota(c(), {.cxc = 2, .balance = 200, .vence = kCorteEstado});  // due on the cut-off
    prueba::cuota(c(), {.cxc = 3, .balance = 300, .vence = kCorteEstado.addDays(5)});
    prueba::cuota(c(), {.cxc = 4, .balance = 0.04, .vence = kCorteEstado.addDays(-9)});
    prueba::cuota(c(), {.tdo = "FC", .cxc = 5, .balance = 50, .vence = kCorteEstado});
    FiltroBalanceClienteCxc f{.cia = "01", .corte = kCorteEstado, .porVence = true};
    // Each row's invoice number, whether overdue, and its articles.
    struct Leida {
        qint64 cxc;
        bool vencida;
        QString productos;
    };
    // f is captured by reference, so each call reads with whatever the filter holds at that
    // moment; the steps below change one field and call it again.
    const auto leer = [&] {
        QList<Leida> l;
        LineasBalanceClienteCxc(c(), f, [&](const FilaBalanceClienteCxc& x) {
            l.append({x.fila.integer("cxc_codigo"), x.vencida, x.productos});
        });
        return l;
    };
    QMap<qint64, bool> vencidas;
    for (const Leida& x : leer()) vencidas[x.cxc] = x.vencida;
    // Only a due date before the cut-off is overdue; one falling on it is not. Documents 4 and 5
    // are missing from the map, the small remainder and the credit. The extra parentheses keep the
    // macro from splitting the argument at the commas of the template and the braces.
    EXPECT_EQ(vencidas, (QMap<qint64, bool>{{1, true}, {2, false}, {3, false}}));
    // Without the rows not due, the cut-off bounds the due date.
    f.incluirNoVencido = false;
    // Documents 1 and 2 remain. The bound includes the cut-off day itself, so document 2 is kept
    // although it is not flagged overdue.
    EXPECT_EQ(leer().size(), 2);
    // By document date (1 January) every row is overdue.
    f.incluirNoVencido = true;
    f.porVence = false;
    for (const Leida& x : leer()) EXPECT_TRUE(x.vencida);
    f.clt_codigo = "C2";
    EXPECT_EQ(prueba::rechazo([&] { leer(); }), kSinRegistrosCxc);

    // The articles of the invoice as one text.
    prueba::articulo(c(), {.art = "A1", .descripcion = "SILLA"});
    // The article line is tied to the receivable by the same company, location and type, with
    // fac_codigo equal to cxc_codigo. Its quantity, code and description make up the text expected
    // below.
    prueba::insertarFila(c(), "facturas_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                          {"fac_codigo", 1}, {"dfa_item", 1}, {"art_codigo", "A1"},
                          {"dfa_cantidad", 2}});
    f.clt_codigo = "C1";
    f.productos = true;
    const QList<Leida> filas = leer();
    ASSERT_FALSE(filas.isEmpty());
    EXPECT_EQ(filas[0].productos, "PRODUCTOS: (2)  A1  SILLA");

    auto* w = qobject_cast<TFRepcxcbalancecliente*>(CrearVentana("TFRepcxcbalancecliente"));
    ASSERT_TRUE(w);
    w->show();
    QApplication::processEvents();
    QStringList hoja;
    w->presentar = [&](report::Report& r) {
        // Cleared on every print, so the summary checked further down cannot pass on text left
        // from the detailed one.
        hoja.clear();
        const report::Document d = r.generate(report::Device::Pdf);
        for (int p = 0; p < d.pageCount(); ++p)
            for (const QString& x : d.texts(p)) hoja << x.trimmed();
    };
    w->editcxc_fecha_corte->setText("20/05/2026");
    w->btnImprimir->click();
    EXPECT_TRUE(hoja.contains("Relacion de Cuentas por Cobrar"));
    EXPECT_TRUE(hoja.contains("Todos los grupos"));
    EXPECT_TRUE(hoja.contains("TOTAL POR COBRAR:"));
    // 100 + 200 + 300. The 0.04 and the credit of 50 stay out of the printed total too, and the
    // summary must reach the same sum.
    EXPECT_TRUE(hoja.contains("600.00"));
    w->setOpcion("rgFormato", 0);  // "Resumen"
    w->btnImprimir->click();
    EXPECT_TRUE(hoja.contains("Cliente(s)"));
    EXPECT_TRUE(hoja.contains("600.00"));
    w->close();
}

// Two runs are filled before either is read, so their rows lie in the same work table together.
// Each must be found by its own key, and deleting one must leave the other whole, or simultaneous
// users would mix or lose statements.
TEST_P(EstadoCuentaCxc, EachRunReadsAndRemovesOnlyItsOwnRows)
{
    dosCuotas();
    prueba::cuota(c(), {.cxc = 2, .balance = 75, .clt = "C2"});
    for (ModoEstadoCuentaCxc modo : {ModoEstadoCuentaCxc::PorCuota, ModoEstadoCuentaCxc::PorFactura}) {
        FiltroEstadoCuentaCxc a = filtro(modo);
        a.doc.clt_codigo = "C1";
        FiltroEstadoCuentaCxc b = filtro(modo);
        b.doc.clt_codigo = "C2";
        const QString ra = LlenarEstadoCuentaCxc(c(), a);
        const QString rb = LlenarEstadoCuentaCxc(c(), b);
        ASSERT_NE(ra, rb);
        // Reading and deleting need the mode as well as the key, because it selects the work table
        // the run was written to.
        const report::Data filasA = LeerEstadoCuentaCxc(c(), modo, ra);
        const report::Data filasB = LeerEstadoCuentaCxc(c(), modo, rb);
        ASSERT_FALSE(filasA.isEmpty());
        // The code is trimmed before comparing, as it may come back padded with blanks.
        for (int i = 0; i < filasA.rowCount(); ++i)
            EXPECT_EQ(filasA.value(i, "clt_codigo").toString().trimmed(), "C1");
        ASSERT_EQ(filasB.rowCount(), 1);
        EXPECT_EQ(filasB.value(0, "nombre_cliente").toString(), "LUIS MOTA");
        BorrarEstadoCuentaCxc(c(), modo, ra);
        EXPECT_TRUE(LeerEstadoCuentaCxc(c(), modo, ra).isEmpty());
        EXPECT_EQ(LeerEstadoCuentaCxc(c(), modo, rb).rowCount(), 1);
        BorrarEstadoCuentaCxc(c(), modo, rb);
    }
}

TEST_P(EstadoCuentaCxc, ScreenPrintsOnePageRunPerCustomerAndLeavesNoWorkRows)
{
    dosCuotas();
    prueba::cuota(c(), {.cxc = 2, .balance = 75, .clt = "C2"});
    auto* w = qobject_cast<TFcxcrepestadocuentas*>(CrearVentana("TFcxcrepestadocuentas"));
    ASSERT_TRUE(w);
    w->show();
    QApplication::processEvents();
    w->hoy = kCorteEstado;
    QStringList hoja;
    int paginas = 0;
    QString correo;
    w->presentar = [&](report::Report& r) {
        // Recipient and subject are worked out from the report itself and joined, so an empty
        // recipient shows as text starting with " | ".
        correo = report::destinatarioCorreo(r) + " | " + report::asuntoCorreo(r);
        const report::Document d = r.generate(report::Device::Pdf);
        paginas = d.pageCount();
        hoja.clear();
        for (int p = 0; p < d.pageCount(); ++p)
            for (const QString& x : d.texts(p)) hoja << x.trimmed();
    };
    w->btnImprimir->click();
    EXPECT_EQ(w->editcxc_fechah->text(), "20/05/2026");  // a blank cut-off is today
    // Each customer starts on a new page, and with two customers whose few lines fit on one page
    // each, that makes two.
    EXPECT_EQ(paginas, 2);
    EXPECT_TRUE(hoja.contains("Estado de Cuentas"));
    EXPECT_TRUE(hoja.contains("Balance al Corte: (Hasta el: 20/05/2026)"));
    EXPECT_TRUE(hoja.contains("490.00"));
    EXPECT_TRUE(hoja.contains("500.00"));
    EXPECT_TRUE(hoja.contains("75.00"));
    EXPECT_TRUE(hoja.contains("ANA DIAZ"));
    EXPECT_FALSE(hoja.contains("Incluye transacciones pendientes"));
    EXPECT_EQ(filasTrabajo("transaccion_cxc_reporte"), 0);

    // Two customers: no one address to propose.
    EXPECT_TRUE(correo.startsWith(" | ")) << correo.toStdString();

    // The customer handed over narrows it to one, whose address is proposed.
    ejecutar("update clientes set clt_email = 'luis@ejemplo.com.do' where clt_codigo = 'C2'");
    w->recibirCliente("C2");
    EXPECT_EQ(w->editcliente->text(), "LUIS MOTA");
    w->cbpendiente->setChecked(true);
    w->btnImprimir->click();
    EXPECT_EQ(paginas, 1);
    EXPECT_TRUE(hoja.contains("Incluye transacciones pendientes"));
    EXPECT_FALSE(hoja.contains("ANA DIAZ"));
    EXPECT_EQ(correo, "luis@ejemplo.com.do | Estado de Cuenta - LUIS MOTA");

    // Emptied by hand because the hook clears it only when a report is presented. For the unknown
    // customer C9 it must never be called, and the refusal arrives as a message instead.
    hoja.clear();
    w->recibirCliente("C9");
    w->btnImprimir->click();
    EXPECT_TRUE(hoja.isEmpty());
    EXPECT_EQ((*mensajes)->last(), kSinRegistrosCxc);
    w->close();
}

// What both statements print, pinned from them as they read their run's rows before they named
// their columns: two customers under two collectors, with address, telephone, identity card,
// province and sector; an instalment paid with a discount, a pending receipt, a charge collected.
TEST_P(EstadoCuentaCxc, StatementsPrintAsPinned)
{
    dosCuotas();
    prueba::insertarFila(c(), "cobradores", {{"cia_codigo", "01"}, {"cob_codigo", "K2"},
                                             {"cob_nombre", "MARTA COBRA"}});
    prueba::insertarFila(c(), "provincias_pueblos", {{"cia_codigo", "01"}, {"pro_codigo", "P1"},
                                                     {"pro_descripcion", "SANTIAGO"}});
    prueba::insertarFila(c(), "sectores", {{"cia_codigo", "01"}, {"pro_codigo", "P1"},
                                           {"sec_codigo", "S1"}, {"sec_descripcion", "GURABO"}});
    ejecutar("update clientes set pro_codigo = 'P1', sec_codigo = 'S1', clt_direccion = 'CALLE 3',"
             " clt_telefono = '809-555-0101', clt_email = 'luis@ejemplo.com.do',"
             " clt_cedula = '001-0000002-3', cob_codigo = 'K2' where clt_codigo = 'C2'");
    ejecutar("update clientes set clt_direccion = 'AV. SOL 12', clt_telefono = '809-555-0202'"
             " where clt_codigo = 'C1'");
    // C2 owes 750.25 and has paid 250.10 plus a charge of 12.50, so both the payment and charge
    // columns have something to print. The pending receipt further down belongs to C1, on the
    // instalment still open.
    prueba::cuota(c(), {.cxc = 2, .balance = 750.25, .vence = QDate(2026, 4, 15), .clt = "C2"});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 7, .fecha = QDate(2026, 4, 20), .clt = "C2",
                               .estado = "A",
                               .lineas = {{.tdo = "FT", .cxc = 2, .monto = 250.10, .cargo = 12.5}}});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 6, .fecha = QDate(2026, 4, 1), .estado = "P",
                               .lineas = {{.tdo = "FT", .cxc = 1, .pag = "02", .monto = 100}}});

    auto* w = qobject_cast<TFcxcrepestadocuentas*>(CrearVentana("TFcxcrepestadocuentas"));
    ASSERT_TRUE(w);
    w->show();
    QApplication::processEvents();
    w->hoy = kCorteEstado;
    std::string huella;
    QString texto, correo;
    w->presentar = [&](report::Report& r) {
        correo = report::destinatarioCorreo(r) + " | " + report::asuntoCorreo(r);
        // huellaPdf returns the fingerprint together with the report's text. The text goes into
        // the failure message, since a fingerprint alone would not tell what changed.
        std::tie(huella, texto) = prueba::huellaPdf(r);
    };
    w->btnImprimir->click();
    EXPECT_EQ(huella, "c5121a9447f5ad1a") << texto.toStdString();
    w->cbpendiente->setChecked(true);
    w->recibirCliente("C2");
    // The second print differs from the first in two ways, the pending box and the single
    // customer, so its fingerprint covers that combination and not each option alone.
    w->btnImprimir->click();
    EXPECT_EQ(huella, "b2246c6210c5c265") << texto.toStdString();
    EXPECT_EQ(correo, "luis@ejemplo.com.do | Estado de Cuenta - LUIS MOTA");
    w->close();

    auto* fa = qobject_cast<TfcxcRepEstadocuentasFactura*>(
        CrearVentana("TfcxcRepEstadocuentasFactura"));
    ASSERT_TRUE(fa);
    fa->show();
    QApplication::processEvents();
    fa->hoy = kCorteEstado;
    fa->presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    // Both pairs must deduce to the same type for the braced list to be iterated; string literals
    // decay to const char* here, so their lengths do not matter.
    for (const auto& [pendientes, esperada] :
         {std::pair{false, "2350b23e8c64286a"}, std::pair{true, "cd59cc09a2fc7004"}}) {
        fa->cbpendiente->setChecked(pendientes);
        fa->btnImprimir->click();
        EXPECT_EQ(huella, esperada) << pendientes << ": " << texto.toStdString();
    }
    fa->close();
}

// What the balance per customer prints, pinned from it as it read its rows into a list: two
// collectors, three customers with overdue and not overdue rows, summed and in detail, each
// order, with the invoices' articles.
TEST_P(EstadoCuentaCxc, BalancePerCustomerPrintsAsPinned)
{
    prueba::clienteCompleto(c(), {.clt = "C3", .nombres = "EVA", .apellidos = "ALBA", .cob = "K2"});
    // An update, not an insert as in the test above, so it counts on a collector K2 already
    // existing once the customer has been created with it.
    ejecutar("update cobradores set cob_nombre = 'MARTA COBRA' where cob_codigo = 'K2'");
    ejecutar("update clientes set clt_direccion = 'AV. SOL 12', clt_telefono = '809-555-0202'");
    // Document 1 is split across the cut-off: 100.10 fell due on 17 May and 200.20 falls due on 16
    // June. C2 has only an overdue row and C3 only one not yet due, so leaving out rows not due
    // changes which customers print.
    prueba::cuota(c(), {.cxc = 1, .balance = 100.1, .vence = kCorteEstado.addDays(-3)});
    prueba::cuota(c(), {.cxc = 1, .item = 2, .pag = "02", .balance = 200.2,
                        .vence = kCorteEstado.addDays(27)});
    prueba::cuota(c(), {.cxc = 2, .balance = 333.33, .vence = kCorteEstado.addDays(-40),
                        .clt = "C2"});
    prueba::cuota(c(), {.cxc = 3, .balance = 58.73, .vence = kCorteEstado.addDays(5), .clt = "C3"});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 9, .fecha = QDate(2026, 4, 2), .estado = "A",
                               .lineas = {{.tdo = "FT", .cxc = 1, .monto = 10}}});
    ejecutar("update transacciones_cxc set cxc_fecha_ultimo_pago = :f where tdo_codigo = 'FT'"
             " and cxc_codigo = 1", {{"f", QDate(2026, 4, 2)}});
    prueba::articulo(c(), {.art = "A1", .descripcion = "SILLA"});
    prueba::articulo(c(), {.art = "A2", .descripcion = "MESA"});
    // Runs on across the invoices instead of starting again, giving items 1 and 2 to invoice 1 and
    // item 3 to invoice 3.
    int item = 0;
    for (const auto& [fac, art, cantidad] :
         {std::tuple{1, "A1", 2}, std::tuple{1, "A2", 1}, std::tuple{3, "A2", 4}})
        prueba::insertarFila(c(), "facturas_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                              {"fac_codigo", fac}, {"dfa_item", ++item}, {"art_codigo", art},
                              {"dfa_cantidad", cantidad}});
    auto* w = qobject_cast<TFRepcxcbalancecliente*>(CrearVentana("TFRepcxcbalancecliente"));
    ASSERT_TRUE(w);
    w->show();
    QApplication::processEvents();
    std::string huella;
    QString texto;
    w->presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    w->editcxc_fecha_corte->setText("20/05/2026");
    struct Caso {
        int formato, orden, fecha;
        bool productos, noVencido;
        const char* esperada;
    };
    // The four cases do not cover every combination. Between them they use each of the three
    // orders, both formats, both date bases and both states of the two boxes; format 0 is the
    // summary.
    const Caso casos[] = {{1, 1, 0, false, true, "e6c97c29e8ab349a"},
                          {1, 2, 1, true, true, "0ae09ac4730d1edf"},
                          {1, 0, 1, false, false, "e6ca81352d64c61d"},
                          {0, 1, 1, false, true, "306bb769ad928ae0"}};
    for (const Caso& k : casos) {
        w->setOpcion("rgFormato", k.formato);
        w->setOpcion("rgOrden", k.orden);
        w->setOpcion("rgFecha", k.fecha);
        w->chkProductos->setChecked(k.productos);
        w->cbNoVencido->setChecked(k.noVencido);
        // Without this, a print that never reached the hook would leave the previous case's
        // fingerprint in the failure message; now it shows as empty.
        huella.clear();
        w->btnImprimir->click();
        EXPECT_EQ(huella, k.esperada) << k.formato << k.orden << k.fecha << k.productos
                                      << k.noVencido << ": " << texto.toStdString();
    }
    w->close();
}

}  // namespace
