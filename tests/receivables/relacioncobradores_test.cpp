/*
 * Checks the collectors' route list, from the search rules to the open screen, on a small set of
 * receivables written to the database before each test. The fixture also sets the session globals,
 * and its helpers turn result rows, grid rows and printed reports into strings, so that rules and
 * screen are compared in one form. Tests call the rule functions with fixed dates, drive the
 * screen's handlers as a user would, or do both. The tables must be filled before the screen
 * opens, because it takes its document type from the parameters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include "core/screens/abrirformulario.h"
#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "support/cxc_prueba.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "receivables/recibo_reglas.h"
#include "receivables/relacioncobradores.h"
#include "receivables/screens/uprorelacioncobradores.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// Company 01, location 01. Collector CO has C1 ("ANA") and C2 ("BETO", invoice at location 02);
// C3 ("CARLOS") belongs to collector CX. C1 owes FT 1 instalments 01, 02, 03 of 500.00 due
// 1 April, 1 May and 5 June 2026; C2 owes FT 2, 300.00 due 1 March; C3 owes FT 3, 200.00 due
// 20 May. Charges 2 % after 5 days, discount 3 % within 10 days. Lists are of type RL.
class RelacionCobradores : public prueba::BaseDatos {
protected:
    // The base fixture runs first because the statements after it use its database. The rows are
    // written in the order customers, parameters, instalments, invoice, and the tests count on
    // these exact amounts and dates.
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_forma_activa.clear();
        registrarVentanas();
        prueba::tiposCxc(c());
        prueba::tipoDocumento(c(), {.tdo = "RL", .tipo = "RI", .debitoCredito = "C"});
        // Covers the types of company 01, RL included, so it has to follow the insertion of RL.
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where cia_codigo = '01'");
        // With 'S' here the screen would disable its save button; the last test switches the flag
        // to show that.
        ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'N' where tdo_codigo = 'RL'");
        prueba::clienteCompleto(c(), {.clt = "C1", .nombres = "ANA", .apellidos = "DIAZ"});
        prueba::clienteCompleto(c(), {.clt = "C2", .nombres = "BETO", .apellidos = "RUIZ"});
        prueba::clienteCompleto(c(), {.clt = "C3", .nombres = "CARLOS", .apellidos = "MORA", .cob = "CX"});
        // Without a where clause the three customers share province, sector and group, so a search
        // by any of these is narrowed only by days or by customers already listed.
        ejecutar("update clientes set pro_codigo = 'P1', sec_codigo = 'S1', cgr_codigo = 'G1'");
        ejecutar("update clientes set clt_apodo = 'LA NENA', clt_direccion = 'CALLE 1',"
                 " clt_telefono = '809-555-0101', clt_descripcion = 'FRENTE AL COLMADO'"
                 " where clt_codigo = 'C1'");
        prueba::insertarFila(c(), "sectores", {{"cia_codigo", "01"}, {"pro_codigo", "P1"},
                                               {"sec_codigo", "S1"}, {"sec_descripcion", "LOS PINOS"}});
        prueba::insertarFila(c(), "clientes_grupos", {{"cia_codigo", "01"}, {"cgr_codigo", "G1"},
                                                      {"cgr_descripcion", "GENERAL"},
                                                      {"cgr_indicador_relacionado", "N"}});
        prueba::insertarFila(c(), "fiadores_clientes", {{"cia_codigo", "01"}, {"clt_codigo", "C1"},
                                                        {"fcl_nombre", "LUIS GARCIA"},
                                                        {"fcl_apodo", "EL FLACO"}});
        ejecutar("update cobradores set cob_nombre = 'PEDRO' where cob_codigo = 'CO'");
        // Adds the parameter row only where there is none, so that the update below has a row to
        // change and no duplicate arises.
        ejecutar("insert into parametros_cxc (cia_codigo) select '01' where not exists "
                 "(select 1 from parametros_cxc where cia_codigo = '01')");
        // With these values 500.00 past its grace is charged 10.00 and, when early enough,
        // discounted 15.00. Single charges and no stored charges are the starting point; the
        // pending list test changes both settings.
        ejecutar("update parametros_cxc set tdo_relacion_cobrador = 'RL', par_cargos_auto = 'S',"
                 " par_cargos = 2, par_cargos_gracia = 5, par_descuentos_auto = 'S',"
                 " par_descuentos = 3, par_descuentos_gracia = 10, cargo_acumulativo = 'N',"
                 " cargo_base_ultimo_pago = 'N' where cia_codigo = '01'");
        // Customer, location and number are left to the helper's defaults, which give FT 1 of C1
        // at location 01.
        prueba::cuota(c(), {.item = 1, .pag = "01", .balance = 500, .vence = QDate(2026, 4, 1)});
        prueba::cuota(c(), {.item = 2, .pag = "02", .balance = 500, .vence = QDate(2026, 5, 1)});
        prueba::cuota(c(), {.item = 3, .pag = "03", .balance = 500, .vence = QDate(2026, 6, 5)});
        // The invoice belongs to location 02 while the session is at 01, which lets the tests see
        // that lists reach across locations.
        prueba::cuota(c(), {.cxc = 2, .pag = "01", .balance = 300, .vence = QDate(2026, 3, 1),
                            .clt = "C2", .loc = "02"});
        prueba::cuota(c(), {.cxc = 3, .pag = "01", .balance = 200, .vence = QDate(2026, 5, 20),
                            .clt = "C3"});
        // The invoice behind FT 1: three instalments, four articles.
        prueba::insertarFila(c(), "facturas_desglose", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                                        {"tdo_codigo", "FT"}, {"fac_codigo", 1},
                                                        {"fac_cuotas", 3}});
        const char* articulos[] = {"NEVERA", "ESTUFA", "ABANICO", "TELEVISOR"};
        for (int i = 0; i < 4; ++i) {
            const QString art = "A" + QString::number(i + 1);
            prueba::insertarFila(c(), "articulos", {{"cia_codigo", "01"}, {"art_codigo", art},
                                                    {"art_descripcion", articulos[i]}, {"tpi_codigo", "01"}});
            prueba::insertarFila(c(), "facturas_detalle", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                                           {"tdo_codigo", "FT"}, {"fac_codigo", 1},
                                                           {"dfa_item", i + 1}, {"art_codigo", art}});
        }
    }
    // Screens go before the window that holds them, and the window before the database. The order
    // matters because a closing screen may still use what is released after it.
    void TearDown() override
    {
        // The pointer is null if the screen was already destroyed, so only living screens are
        // closed.
        for (QPointer<QWidget>& w : pantallas)
            if (w) w->close();
        // Runs pending deleteLater calls now; no event loop will do it between tests.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The area is a child of the main window and dies with it on the next line, so the
        // registered pointer is cleared beforehand.
        EstablecerAreaMDI(nullptr);
        ventana.reset();
        BaseDatos::TearDown();
    }

    // Opens the screen by its menu name, as the program does, and returns it with its dates fixed.
    // The main window is built on the first call and kept for later ones. Needs the windows
    // registered in SetUp.
    TFProRelacionCobradores& pantalla()
    {
        if (!ventana) {
            ventana = std::make_unique<QMainWindow>();
            area = new QMdiArea;
            // The main window takes ownership of the area here, which is why the area is kept as a
            // plain pointer.
            ventana->setCentralWidget(area);
            ventana->resize(1300, 800);
            ventana->show();
            EstablecerAreaMDI(area);
        }
        EXPECT_TRUE(EjecutarOpcionMenu("RelaciondeCobradores1"));
        // Lets the opening and activation events run before the active subwindow is asked for.
        QApplication::processEvents();
        QMdiSubWindow* sub = area->activeSubWindow();
        // Ends up null both when no subwindow is active and when the active one holds another
        // screen. The exception then fails the test before the null pointer is used.
        auto* w = sub ? qobject_cast<TFProRelacionCobradores*>(VentanaDeSubventana(sub)) : nullptr;
        if (!w) throw std::runtime_error("the screen did not open from its menu item");
        pantallas << w;
        // Replaces the server's date, so that days overdue and charges do not depend on the day
        // the tests run.
        w->fechaServidor = [] { return QDate(2026, 6, 10); };
        w->editcxc_fecha->setDate(QDate(2026, 6, 10));
        return *w;
    }

    // Reads the parameters afresh at each call, so a test that updates parametros_cxc sees the
    // change in its next call.
    ParametrosCargo cargo(const ReglaCargo& regla)
    {
        return LeerParametrosCargo(c(), "01", "01", regla);
    }

    // Rows as "customer type number/instalment value charge discount".
    static QStringList texto(const QList<FilaRelacionCobrador>& filas)
    {
        QStringList t;
        // The location is not part of the text, so it has to be checked separately. Customer C1,
        // type FT, number 1, instalment 01 with 500, 10 and 0 gives "C1 FT1/01 500.00 10.00 0.00".
        for (const FilaRelacionCobrador& f : filas)
            t << QString("%1 %2%3/%4 %5 %6 %7")
                     .arg(f.clt, f.tdo)
                     .arg(f.cxc)
                     .arg(f.pag)
                     .arg(f.valor, 0, 'f', 2)
                     .arg(f.mora, 0, 'f', 2)
                     .arg(f.descuento, 0, 'f', 2);
        return t;
    }
    static QStringList lista(const TFProRelacionCobradores& p) { return texto(p.filasLista()); }
    static QStringList pendientes(const TFProRelacionCobradores& p)
    {
        return texto(p.filasPendientes());
    }

    // Returns the printed texts of all pages as one list. Calling contains on that list matches a
    // whole printed text, while on the joined string it also matches a part of one.
    static QStringList textosReporte(report::Report& r)
    {
        const report::Document d = r.generate(report::Device::Pdf);
        QStringList t;
        for (int i = 0; i < d.pageCount(); ++i) t << d.texts(i);
        return t;
    }

    std::unique_ptr<QMainWindow> ventana;
    QMdiArea* area = nullptr;
    // QPointer turns null by itself when a screen is destroyed, so TearDown can go through the
    // list without knowing which are left.
    QList<QPointer<QWidget>> pantallas;
};

// Runs the search rule over four filters, then checks the filter and date helpers, and last the
// same refusals on the screen. On 10 June instalment 03, due on the 5th, is still within its five
// days of grace and carries no charge.
TEST_P(RelacionCobradores, SearchFiltersAndItsSingleCharge)
{
    const QDate hoy(2026, 6, 10);
    struct Caso {
        const char* nombre;
        FiltroRelacionCobrador f;
        // Customers already on the list; the search skips them whole, not instalment by
        // instalment.
        QSet<QString> enLista;
        QStringList esperado;
    };
    // In the last case 100 days before 10 June is 2 March, so only FT 2, due 1 March, is old
    // enough; FT 1/01, due 1 April, is not.
    const Caso casos[] = {
        // Every location of the company; one charge of 2 % once the grace is passed, no discount.
        {"collector", {.cob = "CO"}, {},
         {"C1 FT1/01 500.00 10.00 0.00", "C1 FT1/02 500.00 10.00 0.00",
          "C1 FT1/03 500.00 0.00 0.00", "C2 FT2/01 300.00 6.00 0.00"}},
        {"30 days overdue: due on or before 11 May", {.dias = 30}, {},
         {"C1 FT1/01 500.00 10.00 0.00", "C1 FT1/02 500.00 10.00 0.00",
          "C2 FT2/01 300.00 6.00 0.00"}},
        {"a customer already listed is left out", {.cgr = "G1"}, {"C1"},
         {"C2 FT2/01 300.00 6.00 0.00", "C3 FT3/01 200.00 4.00 0.00"}},
        {"province and sector", {.pro = "P1", .sec = "S1", .dias = 100}, {},
         {"C2 FT2/01 300.00 6.00 0.00"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_TRUE(FiltroRelacionCobradorValido(k.f));
        EXPECT_EQ(texto(BuscarRelacionCobrador(c(), cargo(reglas_cargo::kRelacionBusqueda), k.f, hoy,
                                               hoy, k.enLista)),
                  k.esperado);
    }
    // An empty filter is refused, and so is a sector without its province.
    EXPECT_FALSE(FiltroRelacionCobradorValido({}));
    EXPECT_FALSE(FiltroRelacionCobradorValido({.sec = "S1"}));
    EXPECT_EQ(FechaFinDiasAtraso(30, hoy), QDate(2026, 5, 11));
    // Zero days sets no limit date: the result is an invalid QDate, which callers must test before
    // using.
    EXPECT_FALSE(FechaFinDiasAtraso(0, hoy).isValid());

    // On the screen: "Sector" alone refused, nothing found said so.
    TFProRelacionCobradores& p = pantalla();
    p.editsec_codigo->setText("S1");
    // guarded returns false when the handler refuses, and the refusal's text is then the last
    // recorded message.
    EXPECT_FALSE(ui::guarded([&] { p.btn1Click(); }));
    EXPECT_EQ((*mensajes)->last(), kRelacionFiltroNoValido);
    // The sector is still filled in, but with a collector the filter is accepted. The search runs
    // and the refusal is now that ZZ has nothing to collect.
    p.editcob_codigo->setText("ZZ");
    EXPECT_FALSE(ui::guarded([&] { p.btn1Click(); }));
    EXPECT_EQ((*mensajes)->last(), kRelacionSinRegistros);
    p.editdias->setText("30");
    // The exit handler is called directly, in place of moving the focus. It takes 30 days from 10
    // June and shows 11 May, day first.
    p.editdiasExit();
    EXPECT_EQ(p.editfechafin->text(), "11/05/2026");
}

TEST_P(RelacionCobradores, PendingListOfOneCustomer)
{
    struct Caso {
        const char* nombre;
        const char* acumulativo;
        const char* baseUltimoPago;
        const char* relacionado;
        QDate servidor;
        QStringList esperado;  // instalments 02 and 03; 01 is already listed
    };
    // 02 is due 1 May: the grace ends 6 May, so 3 June is 28 days past it, 4 June 29, 5 June 30.
    // 03 is due 5 June and gets the discount (paid within 10 days of the list date 10 June).
    const Caso casos[] = {
        {"single, 29 days", "N", "N", "N", QDate(2026, 6, 4),
         {"C1 FT1/02 500.00 10.00 0.00", "C1 FT1/03 500.00 0.00 15.00"}},
        {"single, 30 days", "N", "N", "N", QDate(2026, 6, 5),
         {"C1 FT1/02 500.00 10.00 0.00", "C1 FT1/03 500.00 0.00 15.00"}},
        {"cumulative, 29 days", "S", "N", "N", QDate(2026, 6, 4),
         {"C1 FT1/02 500.00 10.00 0.00", "C1 FT1/03 500.00 0.00 15.00"}},
        {"cumulative, 30 days", "S", "N", "N", QDate(2026, 6, 5),
         {"C1 FT1/02 500.00 20.00 0.00", "C1 FT1/03 500.00 0.00 15.00"}},
        // The recorded charge (7.00 on 02, 4.00 on 03) is added, also where no new one is due.
        {"stored charge added", "N", "S", "N", QDate(2026, 6, 5),
         {"C1 FT1/02 500.00 17.00 0.00", "C1 FT1/03 500.00 4.00 15.00"}},
        {"related party", "S", "N", "S", QDate(2026, 6, 5),
         {"C1 FT1/02 500.00 0.00 0.00", "C1 FT1/03 500.00 0.00 15.00"}},
    };
    // The stored charges stay on the rows for all the cases, so those with the last-payment
    // setting at 'N' also show that they are then ignored.
    ejecutar("update transacciones_cxc set cxc_mora_pendiente = 7 where pag_codigo = '02' and cxc_codigo = 1");
    ejecutar("update transacciones_cxc set cxc_mora_pendiente = 4 where pag_codigo = '03' and cxc_codigo = 1");
    // Instalment 01 is listed for its full 500 and drops out. Instalment 02 is listed with value
    // 0, which takes nothing from its balance, so it is still offered at 500.
    const QList<FilaRelacionCobrador> listado{
        {.clt = "C1", .loc = "01", .tdo = "FT", .cxc = 1, .pag = "01", .valor = 500},
        {.clt = "C1", .loc = "01", .tdo = "FT", .cxc = 1, .pag = "02", .valor = 0}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Has to run before the parameters are read below, or the case would be worked out with
        // the settings of the one before.
        ejecutar(QString("update parametros_cxc set cargo_acumulativo = '%1', cargo_base_ultimo_pago = '%2'")
                     .arg(k.acumulativo, k.baseUltimoPago));
        ejecutar(QString("update clientes_grupos set cgr_indicador_relacionado = '%1'").arg(k.relacionado));
        const ParametrosRecibo d = LeerParametrosRecibo(c(), "01", "01", "ANA");
        EXPECT_EQ(texto(PendientesRelacionCobrador(c(), cargo(reglas_cargo::kRelacionPendientes), d,
                                                   "C1", "ANA DIAZ", {}, {}, QDate(2026, 6, 10),
                                                   k.servidor, listado)),
                  k.esperado);
    }
    // A part already listed leaves the rest pending; the type filter keeps to one type.
    const ParametrosRecibo d = LeerParametrosRecibo(c(), "01", "01", "ANA");
    // 200 of the 500 on instalment 02 is already listed, so 300 remains, while 01 and 03 stay
    // whole.
    const auto parte = PendientesRelacionCobrador(
        c(), cargo(reglas_cargo::kRelacionPendientes), d, "C1", "ANA", "FT", "01", QDate(2026, 6, 10),
        QDate(2026, 6, 10), {{.clt = "C1", .loc = "01", .tdo = "FT", .cxc = 1, .pag = "02", .valor = 200}});
    // Stops the test here if the size is wrong, since the next line reads index 1.
    ASSERT_EQ(parte.size(), 3);
    EXPECT_DOUBLE_EQ(parte.at(1).valor, 300);
    EXPECT_TRUE(PendientesRelacionCobrador(c(), cargo(reglas_cargo::kRelacionPendientes), d, "C1", "ANA",
                                           "ND", {}, QDate(2026, 6, 10), QDate(2026, 6, 10), {})
                    .isEmpty());
}

// First checks how the rows of one customer are found, then moves such blocks between the two
// grids and follows what later searches offer.
TEST_P(RelacionCobradores, BlocksMoveACustomerAtATime)
{
    const QStringList clientes{"C1", "C1", "C2", "C3", "C3", ""};
    struct Caso {
        int fila;
        QPair<int, int> bloque;
    };
    // The result is the first and last row of the run around the given row: row 4 gives 3 to 4. An
    // empty customer (row 5) or a row past the end (9) gives -1, -1.
    for (const Caso& k : {Caso{0, {0, 1}}, Caso{1, {0, 1}}, Caso{2, {2, 2}}, Caso{4, {3, 4}},
                          Caso{5, {-1, -1}}, Caso{9, {-1, -1}}})
        EXPECT_EQ(BloqueClienteRelacion(clientes, k.fila), k.bloque) << k.fila;

    TFProRelacionCobradores& p = pantalla();
    p.editcob_codigo->setText("CO");
    p.editcob_codigoExit();
    ASSERT_TRUE(ui::guarded([&] { p.btn1Click(); }));
    ASSERT_EQ(pendientes(p).size(), 4);
    // The last customer's block first, then the first one's with a row of no value dropped.
    p.sgPendienteDblClick(3);
    EXPECT_EQ(lista(p), QStringList{"C2 FT2/01 300.00 6.00 0.00"});
    // Row 2 is now C1's instalment 03. With no value it does not reach the list, and it does not
    // stay pending either.
    p.sgPendiente->setCells(TFProRelacionCobradores::cValor, 2, "0.00");
    p.sgPendienteDblClick(0);
    EXPECT_EQ(lista(p), (QStringList{"C2 FT2/01 300.00 6.00 0.00", "C1 FT1/01 500.00 10.00 0.00",
                                     "C1 FT1/02 500.00 10.00 0.00"}));
    EXPECT_TRUE(pendientes(p).isEmpty());
    // 306 for C2 plus 510 for each of C1's two instalments.
    EXPECT_EQ(p.editaplicado->text(), "1,326.00");
    // The line keeps the invoice's location, not the session's 01.
    EXPECT_EQ(p.sgDetalle->cells(TFProRelacionCobradores::cLoc, 0), "02");

    // The customer's pending list offers what the list does not hold yet.
    const int fila = p.sgDetalle->rowCount() - 1;
    // Entering the customer and then an empty type fills the pending grid for C1. Unlike the
    // search, this path works out the discount, hence 15.00 on instalment 03.
    ASSERT_TRUE(p.sgDetalle->enterText(TFProRelacionCobradores::cCliente, fila, "C1"));
    ASSERT_TRUE(p.sgDetalle->enterText(TFProRelacionCobradores::cTipo, fila, ""));
    EXPECT_EQ(pendientes(p), QStringList{"C1 FT1/03 500.00 0.00 15.00"});
    // A customer already listed is not offered by a new search.
    p.btnLimpiarClick();
    p.editcob_codigo->setText("CO");
    p.editcob_codigoExit();
    ASSERT_TRUE(ui::guarded([&] { p.btn1Click(); }));
    p.sgPendienteDblClick(0);
    // Empties the grid, so that the row checked below can only come from the second search and not
    // be left over from the first.
    p.sgPendiente->reset(0);
    ASSERT_TRUE(ui::guarded([&] { p.btn1Click(); }));
    EXPECT_EQ(pendientes(p), QStringList{"C2 FT2/01 300.00 6.00 0.00"});
}

// Types one wrong value at a time into a line that is otherwise right, and expects the entry to be
// refused with the message for that column.
TEST_P(RelacionCobradores, LineChecks)
{
    TFProRelacionCobradores& p = pantalla();
    ui::StringGrid* g = p.sgDetalle;
    struct Caso {
        int col;
        QString texto;
        QString mensaje;
    };
    const Caso casos[] = {
        {TFProRelacionCobradores::cCliente, "ZZ", "Cliente no encontrado."},
        {TFProRelacionCobradores::cTipo, "RI", "Origen del Documento no válido."},
        {TFProRelacionCobradores::cTipo, "QQ", "Documento no encontrado. Por favor verifique."},
        {TFProRelacionCobradores::cNumero, "9",
         "Transacción no definida o no tiene balance pendiente. Por favor verifique."},
        {TFProRelacionCobradores::cCuota, "07",
         "Este pagare no tiene balance pendiente. Por favor verifique."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.mensaje.toStdString());
        // The line is filled again for each case, so a wrong value from the case before cannot
        // cause the refusal.
        g->setCells(TFProRelacionCobradores::cCliente, 0, "C1");
        g->setCells(TFProRelacionCobradores::cLoc, 0, "01");
        g->setCells(TFProRelacionCobradores::cTipo, 0, "FT");
        g->setCells(TFProRelacionCobradores::cNumero, 0, "1");
        EXPECT_FALSE(g->enterText(k.col, 0, k.texto));
        EXPECT_EQ((*mensajes)->last(), k.mensaje);
    }
    g->setCells(TFProRelacionCobradores::cNumero, 0, "1");
    ASSERT_TRUE(g->enterText(TFProRelacionCobradores::cCuota, 0, "02"));
    // Accepting the instalment fills in its due date, 1 May.
    EXPECT_EQ(g->cells(TFProRelacionCobradores::cVence, 0), "01/05/2026");
}

// Follows one list through saving, printing, saving again with a line less, and calling up. The
// steps build on each other: the later ones need the list saved as number 1.
TEST_P(RelacionCobradores, SaveCallUpAndRouteSheet)
{
    TFProRelacionCobradores& p = pantalla();
    EXPECT_EQ(p.edittdo_codigo->text(), "RL");
    EXPECT_TRUE(p.btnGrabar->isEnabled());
    QStringList impreso;
    // Takes the place of showing the report and keeps its texts, so each print overwrites what the
    // previous one left in impreso.
    p.presentar = [&](report::Report& r) { impreso = textosReporte(r); };

    // Required fields, in order.
    EXPECT_FALSE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un cobrador.");
    p.editcob_codigo->setText("CO");
    p.editcob_codigoExit();
    ASSERT_TRUE(ui::guarded([&] { p.btn1Click(); }));
    p.sgPendienteDblClick(0);  // C1: three instalments
    p.sgPendienteDblClick(0);  // C2
    // Row 2 is C1's instalment 03; the search gave it no discount, so one is typed in by hand to
    // see it reach the total.
    p.sgDetalle->setCells(TFProRelacionCobradores::cDescto, 2, "5.00");
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ((*mensajes)->last(), kRelacionTerminado);
    EXPECT_EQ(p.editcxc_codigo->text(), "1");
    // 500 + 10 + 500 + 10 + 500 − 5 + 300 + 6
    EXPECT_EQ(p.editaplicado->text(), "1,821.00");
    EXPECT_EQ(contar("relacion_cobrador_detalle"), 4);
    // The header's amount must agree with the total on the screen, net of charges and discount.
    EXPECT_EQ(contar("relacion_cobrador", "cre_estado = 'P' and cre_monto = 1821"), 1);

    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    const QString todo = impreso.join("|");
    EXPECT_TRUE(todo.contains("ANA  DIAZ (LA NENA)    Fiador: LUIS GARCIA (EL FLACO)")) << todo.toStdString();
    EXPECT_TRUE(todo.contains("NEVERA, ESTUFA, ABANICO")) << todo.toStdString();
    EXPECT_TRUE(todo.contains("TELEVISOR"));
    // The 3 is the number of instalments stored with the invoice in facturas_desglose.
    EXPECT_TRUE(todo.contains("01/3")) << todo.toStdString();
    EXPECT_TRUE(todo.contains("CALLE 1 (809-555-0101)  FRENTE AL COLMADO  LOS PINOS"));
    EXPECT_TRUE(impreso.contains("Total a Cobrar RD$:"));
    EXPECT_TRUE(impreso.contains("1,821.00"));
    EXPECT_TRUE(impreso.contains("(CO) PEDRO"));

    // A line taken off the list and saved again is gone from the route sheet.
    p.sgDetalle->removeRow(3);
    // Three rows in the whole table show that saving again replaces the lines of list 1; adding to
    // them would give seven. The total falls by C2's 306, from 1,821 to 1,515.
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ(contar("relacion_cobrador_detalle"), 3);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_TRUE(impreso.contains("1,515.00"));
    EXPECT_FALSE(impreso.contains("BETO  RUIZ"));

    // Call-up: a line whose customer is gone is left out; unknown numbers refused.
    ejecutar("delete from clientes where clt_codigo = 'C1' and cia_codigo = '01'");
    // The saved lines all belong to C1, who no longer exists, so a line for C2 is added to have
    // one that can be shown. Its charge is stored as 0 and comes back as 0.00, not worked out
    // again as 6.00.
    ejecutar("insert into relacion_cobrador_detalle (cia_codigo, loc_codigo, tdo_codigo, cre_codigo,"
             " crd_item, clt_codigo, loc_referencia, tdo_codigo_referencia, cxc_codigo_referencia,"
             " pag_codigo_referencia, crd_monto, crd_cargo_mora, crd_descuento, crd_estado)"
             " values ('01', '01', 'RL', 1, 9, 'C2', '02', 'FT', 2, '01', 300, 0, 0, 'P')");
    p.btnLimpiarClick();
    p.editcxc_codigo->setText("1");
    ASSERT_TRUE(ui::guarded([&] { p.editcxc_codigoExit(); }));
    EXPECT_EQ(lista(p), QStringList{"C2 FT2/01 300.00 0.00 0.00"});
    EXPECT_EQ(p.editcob_codigo->text(), "CO");
    p.editcxc_codigo->setText("77");
    EXPECT_FALSE(ui::guarded([&] { p.editcxc_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "Recibo no encontrado.");
    // Number 77 is still in the field, so printing is refused for the same reason as the call-up.
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Recibo no encontrado.");
    // A type that counts in the cash desk cannot be saved here.
    ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'RL'");
    // Leaving the type field reads the type again, which is how the changed flag reaches the save
    // button.
    p.edittdo_codigoExit();
    EXPECT_FALSE(p.btnGrabar->isEnabled());
    EXPECT_EQ((*mensajes)->last(), "Este documento no es válido en esta pantalla porque afecta caja.");
}

// Bodies written with TEST_P run only once their suite is instantiated, so this must name the same
// fixture.
QUIMBO_EN_MOTORES(RelacionCobradores);

}  // namespace
