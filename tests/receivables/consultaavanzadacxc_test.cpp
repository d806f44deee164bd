/*
 * Exercises the advanced receivables inquiry on a seeded database, first through its query
 * functions and then through its screen. A fixture loads three customers with known instalments
 * and sets the working company, location and user in globals, which the searches and screens
 * share. The query tests pass a filter and a fixed date, so expected days and charges do not move
 * with the calendar. The screen tests register an MDI area before opening a form, drive the form
 * by its fields and click handlers, and unregister the area at the end. Documents opened from a
 * history row are checked for number, customer and inquiry mode.
 */
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMdiArea>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "core/screens/abrirformulario.h"
#include "core/screens/documentoorigen.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "support/cxc_prueba.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "receivables/consultaavanzadacxc.h"
#include "receivables/posteocxc.h"
#include "receivables/screens/uconcuentasporcobraravanzada.h"
#include "receivables/screens/ucxcprotransacciones.h"
#include "receivables/reports/urepestadocuentas.h"
#include "support/datos.h"
#include "support/pantalla.h"

namespace {

// C1 owes FT 1 in three instalments of 500.00 at location 01; C2 owes 0.50; C3 owes at
// location 02, where the user has no access.
class ConsultaAvanzadaCxc : public prueba::PantallaConNavegador {
  protected:
    void SetUp() override
    {
        // The base fixture goes first: the seeding below already works on the connection returned
        // by c().
        PantallaConNavegador::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_filtro_companias.clear();
        gs_forma_activa.clear();
        registrarVentanas();
        prueba::tiposCxc(c());
        prueba::clienteCompleto(c(), {.clt = "C1", .cedula = "001-1234567-8"});
        prueba::clienteCompleto(c(), {.clt = "C2"});
        prueba::clienteCompleto(c(), {.clt = "C3"});
        // Due dates are 1 May, 1 June and 1 July 2026. On 30/06/2026 the first two are 60 and 29
        // days overdue and the third is not yet due, which gives the tests one instalment on each
        // side of their limits.
        for (int i = 1; i <= 3; ++i)
            prueba::cuota(c(), {.item = i, .pag = QString("0%1").arg(i), .balance = 500,
                                .vence = QDate(2026, 4 + i, 1)});
        // A balance of 0.50 is small enough for the search to treat as zero, so C2 appears only
        // when balanceCero is set.
        prueba::cuota(c(), {.cxc = 2, .balance = 0.5, .clt = "C2"});
        prueba::localidad(c(), "02");
        prueba::cuota(c(), {.cxc = 3, .balance = 80, .clt = "C3", .loc = "02"});
    }
    void TearDown() override
    {
        // These globals outlive the test. The drill-down leaves gb_modo_consulta true, and a
        // company filter left behind would narrow the searches of the next test.
        gs_filtro_companias.clear();
        gb_modo_consulta = false;
        PantallaConNavegador::TearDown();
    }
    // Reduces the search to customer codes in the order returned, so a test compares order as well
    // as content. Codes are trimmed so that column padding cannot make the comparison fail.
    QStringList clientes(const FiltroConsultaCxc& f, const QDate& hoy = {2026, 6, 30})
    {
        QStringList out;
        for (const db::Row& r : BuscarClientesConsultaCxc(c(), f, hoy))
            out << r.str("clt_codigo").trimmed();
        return out;
    }
    // Saves the document first and then applies it to the balances in a transaction of its own.
    // Without the commit the posting would not be kept for the history query.
    void postear(const prueba::DocumentoCxc& d)
    {
        prueba::documentoCxc(c(), d);
        db::Transaction t(c());
        ActualizarTransaccionCxc(c(), d.tdo, d.cxc);
        t.commit();
    }
};

TEST_P(ConsultaAvanzadaCxc, SearchListsTheUsersLocationsOnly)
{
    // The user has no location rows yet, so the search stays at working location 01 and C3 is left
    // out.
    EXPECT_EQ(clientes({.cia = "01"}), (QStringList{"C1"}));
    EXPECT_EQ(clientes({.cia = "01", .balanceCero = true}), (QStringList{"C1", "C2"}));
    for (const char* loc : {"01", "02"})
        prueba::insertarFila(c(), "usuarios_localidades",
                             {{"usr_codigo", "ANA"}, {"cia_codigo", "01"}, {"loc_codigo", loc}});
    // C3 joins once location 02 is granted; C2 stays out because balanceCero is off again.
    EXPECT_EQ(clientes({.cia = "01"}), (QStringList{"C1", "C3"}));
    EXPECT_EQ(clientes({.loc = "02", .cia = "01"}), (QStringList{"C3"}));
    // The balance is the whole debt, 3 x 500 = 1500, including the instalment due on 1 July. The
    // days run from the oldest due date: 1 May to 30 June is 60.
    const QList<db::Row> r = BuscarClientesConsultaCxc(c(), {.cia = "01"}, {2026, 6, 30});
    EXPECT_EQ(r.first().dbl("clt_balance"), 1500);
    EXPECT_EQ(r.first().integer("dias_vencidos"), 60);  // from 01/05/2026
}

TEST_P(ConsultaAvanzadaCxc, DaysOverdueBecomeDueDates)
{
    // The limits cross over: the larger number of days gives the earlier date. From 30/06/2025, 60
    // days back is 1 May, the start, and 30 days back is 31 May, the end.
    FiltroConsultaCxc f{.desdeDias = 30, .hastaDias = 60};
    AplicarDiasVencidosCxc(f, {2025, 6, 30});
    EXPECT_EQ(f.fechaInicio, QDate(2025, 5, 1));
    EXPECT_EQ(f.fechaFin, QDate(2025, 5, 31));
    // Only instalment 01 (due 01/05/2026) is 30 to 60 days overdue on 30/06/2026.
    f = {.cia = "01", .desdeDias = 30, .hastaDias = 60};
    AplicarDiasVencidosCxc(f, {2026, 6, 30});
    // The range is 1 to 31 May 2026 with both ends included. Instalment 01 falls exactly on the
    // start, and instalment 02, due on 1 June, misses the end by one day.
    const ResumenConsultaCxc r = ResumenClienteConsultaCxc(c(), f, "C1", {2026, 6, 30});
    EXPECT_EQ(r.cuotasPendientes(), 1);
}

// An identity number matches inside the number, in the user's companies only.
TEST_P(ConsultaAvanzadaCxc, IdentityNumberMatchesInsideInTheUsersCompanies)
{
    // Z9 lives in company 02 and its number shares the digits 1234567 with that of C1, so the
    // company filter alone decides whether it is found.
    prueba::compania(c(), "02");
    prueba::tipoDocumento(c(), {.tdo = "FT", .tipo = "FT", .cia = "02", .debitoCredito = "D"});
    prueba::clienteCompleto(c(), {.clt = "Z9", .cedula = "402-1234567-1", .cia = "02"});
    prueba::insertarFila(c(), "transacciones_cxc",
                         {{"cia_codigo", "02"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                          {"cxc_codigo", 9}, {"cxc_item", 1}, {"clt_codigo", "Z9"},
                          {"cxc_fecha", QDate(2026, 1, 1)}, {"cxc_fecha_vence", QDate(2026, 2, 1)},
                          {"cxc_balance", 70.0}, {"cxc_estado", "A"}});
    prueba::insertarFila(c(), "usuarios_localidades",
                         {{"usr_codigo", "ANA"}, {"cia_codigo", "02"}, {"loc_codigo", "01"}});
    // No company is given in the filter, which leaves the choice to gs_filtro_companias.
    const FiltroConsultaCxc f{.cedula = "1234567", .balanceCero = true};
    gs_filtro_companias = {"01"};
    EXPECT_EQ(clientes(f), (QStringList{"C1"}));
    gs_filtro_companias = {"01", "02"};
    EXPECT_EQ(clientes(f), (QStringList{"C1", "Z9"}));
    EXPECT_EQ(clientes({.cedula = "99999", .balanceCero = true}), QStringList{});
}

// Late interest of the location's division: rate 5, grace 10, on 30/06/2026.
TEST_P(ConsultaAvanzadaCxc, SummaryWithLateInterest)
{
    // Removes the fixture's instalments so that the totals come from the two added below.
    ejecutar("delete from transacciones_cxc");
    // The loop below sets its options with updates, which would change nothing if the parameter
    // row did not exist.
    ejecutar("insert into parametros_cxc (cia_codigo) select '01' where not exists "
             "(select 1 from parametros_cxc where cia_codigo = '01')");
    ejecutar("delete from divisiones where div_codigo = 'DM'");
    prueba::insertarFila(c(), "divisiones", {{"cia_codigo", "01"}, {"div_codigo", "DM"},
                                             {"descripcion", "DIVISION"},
                                             {"div_porciento_mora", 5.0},
                                             {"div_diasgracia_mora", 10}});
    ejecutar("update localidades set div_codigo = 'DM' where cia_codigo = '01'");
    prueba::insertarFila(c(), "clientes_grupos", {{"cia_codigo", "01"}, {"cgr_codigo", "RE"},
                                                  {"cgr_descripcion", "RELACIONADOS"},
                                                  {"cgr_indicador_relacionado", "S"}});
    // Overdue by 60 days, well past the 10 days of grace, and carrying a recorded charge of 7 that
    // counts in some of the cases.
    prueba::cuota(c(), {.cxc = 1, .balance = 1000, .vence = {2026, 5, 1}, .mora = 7});
    prueba::cuota(c(), {.cxc = 2, .balance = 200, .vence = {2026, 6, 30}});  // due today
    const struct {
        const char* nombre;
        const char* acumulativo;
        const char* baseUltimoPago;
        // When set, instalment 1 has a last payment on 10/06/2026, 20 days before the inquiry
        // date; otherwise the date is null.
        bool ultimoPago;
        bool relacionado;
        // One charge is 5 % of 1000, or 50. Cumulative gives two charges, 100, and single gives
        // one. From the last payment it is one charge plus the recorded 7, so 57. A related
        // customer is charged nothing new: 0, or just the recorded 7 when the base is the last
        // payment.
        double mora;
    } casos[] = {
        {"cumulative", "S", "N", false, false, 100},
        {"single", "N", "N", false, false, 50},
        {"from last payment", "S", "S", true, false, 57},
        {"related group", "S", "N", false, true, 0},
        {"related group, recorded charge", "S", "S", false, true, 7},
    };
    // Every pass rewrites all the options, the payment date and the customer's group, nulls
    // included, so no case inherits from the one before.
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update parametros_cxc set par_cargos_auto = 'S', cargo_acumulativo = :a,"
                 " cargo_base_ultimo_pago = :b",
                 {{"a", k.acumulativo}, {"b", k.baseUltimoPago}});
        ejecutar("update transacciones_cxc set cxc_fecha_ultimo_pago = :f where cxc_codigo = 1",
                 {{"f", k.ultimoPago ? QVariant(QDate(2026, 6, 10)) : QVariant()}});
        ejecutar("update clientes set cgr_codigo = :g where clt_codigo = 'C1'",
                 {{"g", k.relacionado ? QVariant("RE") : QVariant()}});
        const ResumenConsultaCxc r = ResumenClienteConsultaCxc(c(), {.cia = "01"}, "C1", {2026, 6, 30});
        EXPECT_EQ(r.mora, k.mora);
        EXPECT_EQ(r.montoVencido, 1000);
        // An instalment due on the inquiry date itself is not overdue yet, so the 200 stays on
        // this side and earns no interest.
        EXPECT_EQ(r.montoNoVencido, 200);
        EXPECT_EQ(r.cuotasVencidas, 1);
        EXPECT_EQ(r.cuotasNoVencidas, 1);
        EXPECT_EQ(r.balanceTotal(), 1200 + k.mora);
    }
}

// The first instalment paid by two receipts, one with a discount: the history shows it with
// both lines, then the other instalments; a double click opens the document of the row.
TEST_P(ConsultaAvanzadaCxc, HistoryAndDrillDown)
{
    ejecutar("update clientes set cob_codigo = 'CO'");
    postear({.tdo = "RI", .cxc = 11, .fecha = {2026, 5, 2},
             .lineas = {{.pag = "01", .monto = 100, .descuento = 5}}});
    postear({.tdo = "RI", .cxc = 12, .fecha = {2026, 5, 3}, .lineas = {{.pag = "01", .monto = 50}}});
    ejecutar("update transacciones_cxc set cob_codigo = 'CO' where tdo_codigo = 'RI'");
    ejecutar("update transacciones_cxc set ven_codigo = 'VE' where tdo_codigo = 'FT'");
    // In the expected rows the third and fourth columns keep the invoice and instalment, while the
    // fifth holds the receipt number. The invoice line still shows 500.00 after receipts of 100.00
    // plus 5.00 discount and 50.00 were posted against it.
    const QList<FilaHistorialCxc> h = HistorialFacturaCxc(c(), {}, "01", "01", "FT", 1);
    QStringList filas;
    for (const FilaHistorialCxc& f : h) filas << f.celdas.join("|");
    EXPECT_EQ(filas,
              (QStringList{"01/05/2026|FT|1|01||VE|500.00||||Aplicado(a)",
                           "02/05/2026|RI|1|01|11|CO||100.00|5.00||Aplicado(a)",
                           "03/05/2026|RI|1|01|12|CO||50.00|||Aplicado(a)",
                           "01/06/2026|FT|1|02||VE|500.00||||Aplicado(a)",
                           "01/07/2026|FT|1|03||VE|500.00||||Aplicado(a)"}));

    // Through the screen: search, company, location, invoice, history, double click.
    QMainWindow ventana;
    // The window takes ownership of the area and destroys it when the test ends, which is why the
    // area is unregistered before leaving.
    auto* area = new QMdiArea;
    ventana.setCentralWidget(area);
    ventana.show();
    EstablecerAreaMDI(area);
    auto& p = abrir<TFConCuentasporCobrarAvanzada>();
    p.editclt_codigo->setText("C1");
    p.btn1->click();
    ASSERT_EQ(p.dbgClientes->rowCount(), 1);
    EXPECT_EQ(p.dbgClientes->toolTip(), "Cantidad de cliente(s): 1");
    // The tabs are visited in order because each depends on the selection made in the one before;
    // jumping straight to the history would not hold.
    for (int t : {1, 2, 3, 5}) p.PageControl1->setCurrentIndex(t);
    ASSERT_EQ(p.PageControl1->currentIndex(), 5);
    ASSERT_EQ(p.sgDetalle->rowCount(), 5);
    // Rows count from zero: row 2 is receipt 12, and row 3 is instalment 02 of the invoice, which
    // must open invoice 1 as a whole.
    const struct {
        int fila;
        const char* tdo;
        qint64 numero;
    } casos[] = {{2, "RI", 12}, {3, "FT", 1}};
    for (const auto& k : casos) {
        p.sgDetalle->setCurrentCell(k.fila, 0);
        p.sgDetalleDblClick();
        EXPECT_TRUE(gb_modo_consulta);
        EXPECT_EQ(gs_tdo_codigo_doc, k.tdo);
        EXPECT_EQ(gi_numero_doc, k.numero);
        // The handler's result is not used here, so the opened form is looked up among the visible
        // widgets of the application.
        TFCxcProTransacciones* doc = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<TFCxcProTransacciones*>(w); d && d->isVisible()) doc = d;
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->editTdo_codigo->text(), k.tdo);
        EXPECT_EQ(doc->editNumero->text(), QString::number(k.numero));
        EXPECT_TRUE(doc->modoConsulta());
        doc->close();
        // Delivers pending deleteLater requests now, since no event loop is running to do it, so
        // that a closed form does not linger into the next pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The tabs need the one before: with no search the company tab falls back to the list.
    p.btnLimpiarClick();
    p.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(p.PageControl1->currentIndex(), 0);
    EstablecerAreaMDI(nullptr);
}

// A receipt numbered alike at two locations: each row opens its own, read in inquiry mode at the
// row's location, and the working location is back as it was.
TEST_P(ConsultaAvanzadaCxc, DocumentOfAnotherLocationOpensItself)
{
    // The two receipts share type and number and differ in customer, so the customer code shown
    // tells which one was opened.
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 21, .clt = "C1", .estado = "A",
                               .lineas = {{.pag = "01", .monto = 10}}});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 21, .clt = "C3", .estado = "A",
                               .lineas = {{.cxc = 3, .monto = 20}}, .loc = "02"});
    QMainWindow ventana;
    auto* area = new QMdiArea;
    ventana.setCentralWidget(area);
    ventana.show();
    EstablecerAreaMDI(area);
    struct Caso {
        OrigenDocumento origen;
        QString cliente;
        bool marcado;  // the caption names company and location
    };
    // An empty origin means the working location, hence C1. The caption is marked only for the
    // document that lies outside 01/01.
    const Caso casos[] = {{{"01", "02"}, "C3", true}, {{"01", "01"}, "C1", false}, {{}, "C1", false}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.origen.loc_codigo.toStdString());
        gs_tdo_codigo_doc = "RI";
        gi_numero_doc = 21;
        TFormaDocumento* d = AbrirDocumentoConsultaEn("TFCxcProTransacciones", {.tdo_codigo = "RI", .numero = 21},
                                                      k.origen);
        QApplication::processEvents();
        auto* doc = qobject_cast<TFCxcProTransacciones*>(d);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->editclt_codigo->text().trimmed(), k.cliente);
        EXPECT_TRUE(doc->modoConsulta());
        EXPECT_EQ(doc->windowTitle().endsWith("[01/02]"), k.marcado);
        // Checked while the document is still open: the working location must be restored by the
        // time the call returns, not when the form closes.
        EXPECT_EQ(gs_cia_codigo, "01");
        EXPECT_EQ(gs_loc_codigo, "01");
        doc->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EstablecerAreaMDI(nullptr);
}

TEST_P(ConsultaAvanzadaCxc, FollowUpCountersAndStatementOfTheCustomer)
{
    // C1 overdue (instalment due 1 May), C2 not; C1 called yesterday with a promise for next
    // week, C2 called today; C3 is not listed.
    prueba::cuota(c(), {.cxc = 4, .balance = 90, .vence = QDate(2026, 8, 1), .clt = "C2"});
    const QDate hoy(2026, 6, 30);
    // Each note has the day it was written, which drives the contact counters, and the day
    // promised, which drives the last counter.
    const struct {
        const char* clt;
        QDate escrita;
        QDate compromiso;
    } notas[] = {{"C1", hoy.addDays(-1), hoy.addDays(7)}, {"C2", hoy, hoy}, {"C3", hoy, hoy.addDays(3)},
                 {"C2", hoy.addDays(-5), hoy.addDays(-2)}};
    int n = 0;
    for (const auto& x : notas)
        prueba::insertarFila(c(), "nota_cliente", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                                   {"clt_codigo", x.clt}, {"ncl_codigo", ++n},
                                                   {"ncl_fecha", x.escrita},
                                                   {"ncl_fecha_relacion", x.compromiso}});
    struct Caso {
        QStringList clientes;
        QList<int> esperado;  // no contact, yesterday, today, not overdue, overdue, promises
    };
    // For C1 and C2, the promise of 7 July counts, but the ones of C2 for today and two days ago
    // do not, as a promise must lie in the future. C2's older note adds no contact beside today's.
    // C9 has neither notes nor instalments and counts as not contacted and not overdue, so the
    // third case gives 1 and 2 there.
    const Caso casos[] = {
        {{"C1", "C2"}, {0, 1, 1, 1, 1, 1}},
        {{"C1"}, {0, 1, 0, 0, 1, 1}},
        {{"C2", "C9"}, {1, 0, 1, 2, 0, 0}},
        {{}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.clientes.join(",").toStdString());
        const SeguimientoConsultaCxc s = SeguimientoClientesCxc(c(), "01", k.clientes, hoy);
        EXPECT_EQ((QList<int>{s.noContactados, s.contactadosAyer, s.contactadosHoy, s.noVencidos,
                              s.vencidos, s.acuerdosFuturos}),
                  k.esperado);
    }

    // "Estado Cuenta" hands the customer in hand to the statement.
    QMainWindow ventana;
    auto* area = new QMdiArea;
    ventana.setCentralWidget(area);
    ventana.show();
    EstablecerAreaMDI(area);
    auto& p = abrir<TFConCuentasporCobrarAvanzada>();
    // With the global customer cleared and the field still empty, the button has nobody to work
    // with; the refusal surfaces as false from guarded and as the last recorded message.
    gs_clt_codigo.clear();
    EXPECT_FALSE(ui::guarded([&] { p.btnEstadoCuentaClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un cliente.");
    p.editclt_codigo->setText("C1");
    p.btn1->click();
    ASSERT_EQ(p.dbgClientes->rowCount(), 1);
    EXPECT_FALSE(p.editVencidos->text().isEmpty());
    TFcxcrepestadocuentas* estado = nullptr;
    // The form pointer is captured from inside the lambda because guarded itself reports only
    // success or failure.
    ASSERT_TRUE(ui::guarded([&] { estado = p.btnEstadoCuentaClick(); }));
    ASSERT_NE(estado, nullptr);
    EXPECT_EQ(estado->editclt_codigo->text(), "C1");
    EXPECT_FALSE(estado->editcliente->text().isEmpty());
    estado->close();
    EstablecerAreaMDI(nullptr);
}

// GoogleTest runs TEST_P bodies only for a suite that has been instantiated with parameters, so
// the tests above depend on this line.
QUIMBO_EN_MOTORES(ConsultaAvanzadaCxc);

}  // namespace
