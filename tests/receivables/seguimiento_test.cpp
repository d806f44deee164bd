/*
 * Exercises the collection follow-up against a test database: the ageing arithmetic, the call list
 * and the statistics computed from open receivables and customer notes. The fixture creates the
 * customers, actions and note status, and each test then adds receivable rows dated relative to
 * one fixed cut-off. The tests work from the inside out: first the rules and the query on their
 * own, then the generated report pages, then the screens, where a click on the print button hands
 * the report to a callback in the test. The last test compares fingerprints of the printed call
 * list, so a change in what it prints shows up there even if the figures checked elsewhere still
 * hold.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <tuple>

#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "platform/report/data.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/codigodescripcion.h"
#include "receivables/seguimiento_reglas.h"
#include "receivables/reports/urepseguimiento.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"
#include "support/rechazo.h"

namespace {

// A fixed date, so that ages and expected figures do not depend on the day the tests run.
const QDate kCorteSeguimiento(2026, 6, 30);

// Both edges of each 30-day column are checked: an invoice 30 days old is still in column 1, while
// one dated 30 May 2026, 31 days before the cut-off, falls in column 2. Column 0 takes documents
// of the cut-off day or later, and column 5 everything from 121 days on.
TEST(Antiguedad, ColumnByDaysFromTheDocumentDate)
{
    // A negative diasAntes dates the document after the cut-off.
    struct Caso {
        int diasAntes;
        int columna;
    };
    const Caso casos[] = {{-3, 0}, {0, 0}, {1, 1}, {30, 1}, {31, 2}, {60, 2}, {61, 3},
                          {90, 3}, {91, 4}, {120, 4}, {121, 5}, {400, 5}};
    for (const Caso& c : casos)
        EXPECT_EQ(ColumnaAntiguedad(kCorteSeguimiento, kCorteSeguimiento.addDays(-c.diasAntes)),
                  c.columna)
            << c.diasAntes;
    // A zero total must give 0, not a division by zero; an empty portfolio has such totals.
    EXPECT_DOUBLE_EQ(PorcentajeSeguimiento(5, 0), 0);
    EXPECT_DOUBLE_EQ(PorcentajeSeguimiento(1, 4), 25);
}

// Sets up what the tests share, but no receivables: each test adds its own through linea and nota,
// so its expected sums can be worked out from its own lines.
class Seguimiento : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // Must come first: the inserts below need the connection the base class prepares.
        prueba::BaseDatos::SetUp();
        // The same company, branch and user that linea and nota write into their rows.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        // The screen tests create windows by class name, which needs the names registered
        // beforehand.
        registrarVentanas();
        prueba::tipoDocumento(c(), {.tdo = "FT", .tipo = "FT", .debitoCredito = "D"});
        prueba::tipoDocumento(c(), {.tdo = "ND", .tipo = "ND", .debitoCredito = "D"});
        // Five references, more than the call list prints, so the print test can see where it
        // stops.
        prueba::clienteCompleto(c(), {.clt = "C1",
                                      .referencias = {"REF UNO", "REF DOS", "REF TRES", "REF CUATRO",
                                                      "REF CINCO"},
                                      .fiador = "PEDRO GOMEZ"});
        // No jobs, so the call list also has to cope with a customer who lacks that extra.
        prueba::clienteCompleto(c(), {.clt = "C2", .nombres = "LUIS", .trabajos = {}});
        prueba::clienteCompleto(c(), {.clt = "C3", .nombres = "ROSA"});
        // Two actions, so the statistics have one with a contacted customer and one with none.
        prueba::insertarFila(c(), "accion", {{"cia_codigo", "01"},
                                             {"codigo_accion", 1},
                                             {"descripcion_accion", "VISITAR"},
                                             {"estado", "A"}});
        prueba::insertarFila(c(), "accion", {{"cia_codigo", "01"},
                                             {"codigo_accion", 2},
                                             {"descripcion_accion", "LLAMAR"},
                                             {"estado", "A"}});
        prueba::insertarFila(c(), "status_nota", {{"cia_codigo", "01"},
                                                  {"status_notaid", 1},
                                                  {"descripcion", "LLAMADA"},
                                                  {"maximo_dias", 60},
                                                  {"estado", "A"}});
    }
    // Adds one receivable row of collector CO, its dates given as days before the cut-off. A
    // negative venceAntes means not yet due: -30 gives 30 July 2026. The item is always 1, so
    // tests tell rows apart by type and number.
    void linea(const QString& clt, const QString& tdo, int numero, int diasAntes, int venceAntes,
               double balance, const QString& estado = "A", const QString& pag = "01")
    {
        prueba::insertarFila(c(), "transacciones_cxc",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", tdo},
                              {"cxc_codigo", numero},
                              {"cxc_item", 1},
                              {"pag_codigo", pag},
                              {"clt_codigo", clt},
                              {"cob_codigo", "CO"},
                              {"mon_codigo", "RD"},
                              {"cxc_fecha", kCorteSeguimiento.addDays(-diasAntes)},
                              {"cxc_fecha_vence", kCorteSeguimiento.addDays(-venceAntes)},
                              {"cxc_monto_original", balance},
                              {"cxc_balance", balance},
                              {"cxc_estado", estado}});
    }
    // Records a contact made on fecha, with the date the customer promised to pay and the action
    // taken.
    void nota(const QString& clt, const QDate& fecha, const QDate& compromiso, int accion)
    {
        prueba::insertarFila(c(), "nota_cliente", {{"cia_codigo", "01"},
                                                   {"loc_codigo", "01"},
                                                   {"clt_codigo", clt},
                                                   {"ncl_codigo", ++notas},
                                                   {"ncl_fecha", fecha},
                                                   {"ncl_fecha_relacion", compromiso},
                                                   {"usr_codigo", "ANA"},
                                                   {"ncl_estado", "A"},
                                                   {"status_notaid", 1},
                                                   {"codigo_accion", accion}});
    }
    // Compares beginnings only, because a printed line may carry more text after the part looked
    // for.
    static bool empieza(const QStringList& textos, const QString& inicio)
    {
        for (const QString& t : textos)
            if (t.startsWith(inicio)) return true;
        return false;
    }
    // Numbers the notes from 1 in each test, since googletest builds a new fixture object for
    // every one.
    int notas = 0;
};
QUIMBO_EN_MOTORES(Seguimiento);

TEST_P(Seguimiento, CallListSelectsOpenInvoicesOfTheCollectorAsOfTheCutOff)
{
    linea("C1", "FT", 1, 0, -30, 100);       // dated on the cut-off
    linea("C1", "FT", 2, 45, 15, 200);       // 31-60
    linea("C1", "FT", 3, 10, 0, 0.04);       // paid off
    linea("C1", "FT", 4, 10, 0, 50, "R");    // rejected
    linea("C1", "FT", 5, 10, 0, 50, "A", "INI");
    linea("C1", "ND", 6, 10, 0, 50);         // not an invoice
    linea("C2", "FT", 7, -1, -31, 70);       // after the cut-off
    linea("C2", "FT", 8, 130, 100, 300);
    // With hoy equal to the cut-off, current balances apply and paid-off documents are left out;
    // 0.04 counts as paid off.
    FiltroLlamadas f{.corte = kCorteSeguimiento, .hoy = kCorteSeguimiento, .cobrador = "CO"};
    // The documents handed over, in order, checked against the count returned.
    const auto documentos = [&] {
        QStringList docs;
        const qsizetype n = ConsultaLlamadas(
            c(), f, [&](const db::Cursor& r) { docs << r.str("cxc_codigo").trimmed(); });
        EXPECT_EQ(n, docs.size());
        return docs;
    };
    // Invoice 1 is listed although it falls due 30 days later: without a range of days, being open
    // is enough.
    EXPECT_EQ(documentos(), (QStringList{"1", "2", "8"}));

    // Any other cut-off lists paid-off documents too.
    f.hoy = kCorteSeguimiento.addDays(1);
    // The fourth is invoice 3, with its 0.04; the rejected, INI, ND and later-dated rows stay out.
    EXPECT_EQ(documentos().size(), 4);
    // Days overdue from the due date.
    f.diasDesde = 10;
    f.diasHasta = 20;
    // Invoice 2 is 15 days past due; the others stand at -30, 0 and 100 days.
    EXPECT_EQ(documentos(), (QStringList{"2"}));
    // Another collector's customers are not on the list; a collector is required.
    f = {.corte = kCorteSeguimiento, .hoy = kCorteSeguimiento, .cobrador = "XX"};
    EXPECT_TRUE(documentos().isEmpty());
    f.cobrador.clear();
    EXPECT_EQ(prueba::rechazo([&] { documentos(); }), kFaltaCobradorLlamadas);
}

TEST_P(Seguimiento, CallListPrintsAgeingColumnsRunningBalancesAndTheCustomersExtras)
{
    linea("C1", "FT", 1, 0, -30, 100);
    linea("C1", "FT", 2, 45, 15, 200);
    linea("C2", "FT", 8, 130, 100, 300);
    FiltroLlamadas f{.corte = kCorteSeguimiento, .hoy = kCorteSeguimiento, .cobrador = "CO"};
    EncabezadoLlamadas e;
    e.base.titulo = "Reporte de Llamdas a Clientes";
    e.corte = kCorteSeguimiento;
    auto r = ReporteLlamadas(DatosLlamadas(c(), f), e);
    const report::Document d = r->generate();
    QStringList t;
    // Texts of all pages are pooled, so the checks do not depend on where a page breaks.
    for (int i = 0; i < d.pageCount(); ++i) t << d.texts(i);
    // 600.00 is the total of the three invoices: 100 + 200 + 300.
    for (const char* s : {"100.00", "300.00", "600.00"}) EXPECT_TRUE(t.contains(s)) << s;
    for (const char* s : {"REFERENCIAS: REF UNO", "REF DOS", "REF TRES", "FIADOR(A): PEDRO GOMEZ",
                          "TRABAJO: FERRETERIA CENTRAL"})
        EXPECT_TRUE(empieza(t, s)) << s;
    // Three references at most.
    EXPECT_FALSE(empieza(t, "REF CUATRO"));
    // The customer's sums: C1 owes 300.00, its running balance ends there too.
    EXPECT_GE(t.count("300.00"), 3);
    EXPECT_TRUE(t.contains("200.00"));
}

TEST_P(Seguimiento, StatisticsOverTheFixture)
{
    linea("C1", "FT", 1, 60, 30, 100);   // overdue
    linea("C1", "FT", 2, 10, -20, 50);   // not yet due
    linea("C2", "FT", 3, 90, 60, 300);   // overdue
    linea("C3", "FT", 4, 5, -25, 80);    // not yet due
    linea("C3", "FT", 5, 5, -25, 0.40);  // below the threshold
    // C2 promised, before the cut-off, to pay after it: not to contact.
    nota("C2", kCorteSeguimiento.addDays(-5), kCorteSeguimiento.addDays(10), 1);
    // C1 was contacted on the cut-off with a promise after it: still to contact.
    nota("C1", kCorteSeguimiento, kCorteSeguimiento.addDays(5), 2);
    // No collectors in the filter means the rows of every collector count.
    const EstadisticasSeguimiento s = CalcularEstadisticas(c(), {.corte = kCorteSeguimiento});
    EXPECT_EQ(s.totalClientes, 3);
    // 100 + 50 + 300 + 80; the 0.40 of C3 is left out.
    EXPECT_DOUBLE_EQ(s.totalCartera, 530);
    EXPECT_EQ(s.clientesVencidos, 2);
    EXPECT_DOUBLE_EQ(s.carteraVencida, 400);
    EXPECT_DOUBLE_EQ(s.carteraNoVencida, 130);
    EXPECT_EQ(s.clientesPorContactar, 1);
    // Only the overdue part of C1 counts here, 100, whereas the contacted portfolio below takes
    // his whole balance, 100 + 50.
    EXPECT_DOUBLE_EQ(s.carteraPorContactar, 100);
    EXPECT_EQ(s.clientesContactados, 1);
    EXPECT_DOUBLE_EQ(s.carteraContactada, 150);
    // The portfolio to contact less the contacted one, 100 - 150, so it can go below zero.
    EXPECT_DOUBLE_EQ(s.carteraNoContactada, -50);
    // Stops the test here if the size differs, since the next lines index the list.
    ASSERT_EQ(s.acciones.size(), 2);
    // C2's note used this action, but five days before the cut-off, so it does not count as a
    // contact of that day.
    EXPECT_EQ(s.acciones[0].clientes, 0);
    EXPECT_EQ(s.acciones[1].clientes, 1);
    EXPECT_DOUBLE_EQ(s.acciones[1].monto, 150);

    // A collector nobody has: zeros, and the page prints them instead of failing.
    const EstadisticasSeguimiento vacia =
        CalcularEstadisticas(c(), {.corte = kCorteSeguimiento, .cobradores = {"ZZ"}});
    EXPECT_EQ(vacia.totalClientes, 0);
    EncabezadoReporte e;
    e.titulo = "Estadísticas de Seguimiento";
    const report::Document d =
        ReporteEstadisticas(vacia, e, kCorteSeguimiento, {"COBRADOR: (ZZ) NADIE"})->generate();
    const QStringList t = d.texts(0);
    EXPECT_TRUE(t.contains("CLIENTES PARA CONTACTAR"));
    EXPECT_TRUE(t.contains("COBRADOR: (ZZ) NADIE"));
    EXPECT_FALSE(t.contains("nan"));
    EXPECT_FALSE(t.contains("inf"));
}

TEST_P(Seguimiento, TheScreensOpenAndPrint)
{
    linea("C1", "FT", 1, 60, 30, 100);
    for (const char* clase : {"TFRepLlamadas", "TfReporteestadisticasseguimiento"}) {
        SCOPED_TRACE(clase);
        ASSERT_TRUE(VentanaRegistrada(clase));
        auto* w = qobject_cast<TFRepCriterios*>(CrearVentana(clase));
        ASSERT_TRUE(w);
        w->show();
        QApplication::processEvents();
        std::unique_ptr<report::Document> hoja;
        // Takes the place of showing the report: the document is kept in hoja, which stays null if
        // the click printed nothing.
        w->presentar = [&](report::Report& r) {
            hoja = std::make_unique<report::Document>(r.generate());
        };
        // Only the call list demands a collector, so its first click must be refused with a
        // message before the code is filled in.
        if (auto* l = qobject_cast<TFRepLlamadas*>(w)) {
            l->btnImprimir->click();
            EXPECT_EQ((*mensajes)->last(), kFaltaCobradorLlamadas);
            l->cobrador->codigo()->setText("CO");
        }
        w->btnImprimir->click();
        ASSERT_TRUE(hoja) << (*mensajes)->last().toStdString();
        EXPECT_TRUE(hoja->texts(0).contains("100.00"));
        w->close();
        // Carries out any deletion the close left pending, so the window is gone before hoja,
        // which its callback refers to, goes out of scope.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// What the call list prints, pinned from the screen as it read every column of its rows: two
// customers in two sectors with invoices in several ageing columns and a paid-off one, plain, by
// sector and within a range of days overdue.
TEST_P(Seguimiento, CallListPrintsAsPinned)
{
    prueba::insertarFila(c(), "provincias_pueblos", {{"cia_codigo", "01"}, {"pro_codigo", "P1"},
                                                     {"pro_descripcion", "SANTIAGO"}});
    // Codes and names sort in opposite ways, S1 GURABO and S2 CENTRO, so ordering the sectors by
    // one or the other gives different pages.
    for (const auto& [sec, nombre] : {std::pair{"S1", "GURABO"}, std::pair{"S2", "CENTRO"}})
        prueba::insertarFila(c(), "sectores", {{"cia_codigo", "01"}, {"pro_codigo", "P1"},
                                               {"sec_codigo", sec}, {"sec_descripcion", nombre}});
    ejecutar("update clientes set pro_codigo = 'P1', sec_codigo = 'S2', clt_telefono = '809-555-0101'"
             " where clt_codigo = 'C1'");
    ejecutar("update clientes set pro_codigo = 'P1', sec_codigo = 'S1' where clt_codigo = 'C2'");
    // The ages of 0, 45, 10, 130 and 70 days spread the rows over columns 0, 2, 1, 5 and 3.
    linea("C1", "FT", 1, 0, -30, 100.1);
    linea("C1", "FT", 2, 45, 15, 200.2, "A", "02");
    linea("C1", "FT", 3, 10, 0, 0.04);
    linea("C2", "FT", 8, 130, 100, 333.33);
    linea("C2", "FT", 9, 70, 40, 58.73);
    auto* w = qobject_cast<TFRepLlamadas*>(CrearVentana("TFRepLlamadas"));
    ASSERT_TRUE(w);
    w->show();
    QApplication::processEvents();
    std::string huella;
    QString texto;
    w->presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    w->cobrador->codigo()->setText("CO");
    // Set explicitly, because the ages, and with them the fingerprints, depend on the cut-off.
    w->editfecha->setDate(kCorteSeguimiento);
    struct Caso {
        bool porSector;
        const char *desde, *hasta, *esperada;
    };
    // The range 10 to 50 keeps invoices 2 and 9, which are 15 and 40 days overdue. An intended
    // change in the printout means new fingerprints here.
    const Caso casos[] = {{false, "", "", "da686a625d0ddab7"}, {true, "", "", "796626b14e6e227f"},
                          {false, "10", "50", "02f3d49788ace9b7"}};
    for (const Caso& k : casos) {
        w->chkPorSector->setChecked(k.porSector);
        w->editdia_desde->setText(k.desde);
        w->editdia_hasta->setText(k.hasta);
        // Without this, a click that printed nothing would be compared using the previous case's
        // fingerprint.
        huella.clear();
        w->btnImprimir->click();
        EXPECT_EQ(huella, k.esperada) << k.porSector << k.desde << ": " << texto.toStdString();
    }
    w->close();
}

}  // namespace
