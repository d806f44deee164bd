/*
 * Checks how credit applications are searched, printed and picked for an invoice. SetUp() stores a
 * small set of applications, and ConsultarSolicitudes turns a FiltroSolicitudes into rows, one per
 * article line, which the reports then print. The screen takes its mode from the globals when it
 * is constructed and hands the picked number back in gs_numero_solicitud_credito, so the tests set
 * those globals before creating it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QWidget>

#include "core/context/globals.h"
#include "customers/consultasolicitudes_reglas.h"
#include "customers/reports/reportessolicitudes.h"
#include "customers/screens/uconsultasolicitudcredito.h"
#include "platform/db/connection.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// Applications of company 01 (number, customer, location, state, invoiced, date, line totals).
struct Solicitud {
    QString numero, cliente, loc, estado, facturada;
    QDate fecha;
    QList<double> lineas;
    QString nombres;
};

class ConsultaSolicitudes : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        // A form name or customer left by an earlier test would change what the screen lists.
        gs_clt_codigo.clear();
        gs_forma_activa.clear();
        gs_numero_solicitud_credito.clear();
        c().execRaw("update companias set cia_slogan = 'LO MEJOR' where cia_codigo = '01'");
        const QDate d1(2026, 3, 1), d2(2026, 3, 2);
        // Application 9 has three lines worth 1,750 together, and 14 has none: it is pending in
        // location 01 and yet appears in none of the lists expected below, because the rows come
        // from the article lines.
        for (const Solicitud& s : QList<Solicitud>{
                 {"9", "C1", "01", "P", "N", d1, {1000, 500, 250}, "ZOILA"},
                 {"10", "C1", "01", "A", "N", d2, {800}, "ZOILA"},
                 {"100", "C1", "01", "A", "S", d2, {300}, "ZOILA"},
                 {"11", "C1", "01", "N", "N", d1, {200}, "ZOILA"},
                 {"12", "C2", "01", "P", "N", d2, {700}, "ANA"},
                 {"13", "C2", "02", "P", "N", d1, {900}, "ANA"},
                 {"14", "C3", "01", "P", "N", d1, {}, "BETO"},
             })
            agregar(s);
    }
    void agregar(const Solicitud& s)
    {
        // In both tables clt_codigo holds the number of the application; the customer is in
        // codigo_cliente.
        prueba::insertarFila(c(), "solicitud_credito", {{"cia_codigo", "01"},
                                                        {"clt_codigo", s.numero},
                                                        {"codigo_cliente", s.cliente},
                                                        {"loc_codigo", s.loc},
                                                        {"clt_estado", s.estado},
                                                        {"clt_ind_facturada", s.facturada},
                                                        {"clt_fecha_ingreso", s.fecha},
                                                        {"clt_nombres", s.nombres},
                                                        {"clt_apellidos", "GOMEZ"},
                                                        {"ven_codigo", "V1"}});
        int i = 0;
        for (double total : s.lineas)
            prueba::insertarFila(c(), "solicitud_credito_articulo",
                                 {{"cia_codigo", "01"},
                                  {"clt_codigo", s.numero},
                                  {"alm_codigo", "01"},
                                  {"tpi_codigo", "01"},
                                  {"art_codigo", QString("A%1").arg(++i)},
                                  {"art_cantidad", 1},
                                  {"art_precio", total},
                                  {"art_total", total}});
    }
    // The application numbers of the rows, one per line.
    static QStringList numeros(const QList<db::Row>& filas)
    {
        QStringList n;
        for (const db::Row& r : filas) n << r.str("clt_codigo").trimmed();
        return n;
    }
};

TEST_P(ConsultaSolicitudes, ConditionsOfTheListsAndThePanel)
{
    // Dates weigh more than the chosen order: 12, of 2 March, comes after 13, of 1 March, both by
    // number and by surname. The range from 9 to 10 would be empty if compared as text. Approved
    // applications include 100, already invoiced, while picking for an invoice leaves it out.
    const struct {
        const char* caso;
        FiltroSolicitudes f;
        QStringList esperados;  // in order, one per line
    } casos[] = {
        {"first list from the menu: pending of the location",
         {.soloLocalidad = true},
         {"9", "9", "9", "12"}},
        {"picking for an invoice, with its customer: neither annulled nor invoiced",
         {.cliente = "C1", .soloLocalidad = true, .paraFactura = true},
         {"9", "9", "9", "10"}},
        {"Consultar looks at every location",
         {.estado = "Pendientes", .orden = "Numero"},
         {"13", "9", "9", "9", "12"}},
        {"invoiced", {.estado = "Facturadas"}, {"100"}},
        {"annulled", {.estado = "Nulas"}, {"11"}},
        {"numbers compared as numbers",
         {.numeroDesde = "9", .numeroHasta = "10", .estado = "Todas", .orden = "Numero"},
         {"9", "9", "9", "10"}},
        {"date range",
         {.desde = QDate(2026, 3, 2), .hasta = QDate(2026, 3, 2), .estado = "Aprobadas",
          .orden = "Numero"},
         {"10", "100"}},
        {"ordered by surname then the fixed order within",
         {.cliente = "C2", .estado = "Todas", .orden = "Apellidos"},
         {"13", "12"}},
    };
    for (const auto& k : casos)
        EXPECT_EQ(numeros(ConsultarSolicitudes(c(), k.f)), k.esperados) << k.caso;

    // The rows carry what the grid and the printouts show.
    const db::Row r = ConsultarSolicitudes(c(), {.estado = "Facturadas"}).first();
    EXPECT_EQ(r.str("cia_slogan").trimmed(), "LO MEJOR");
    EXPECT_EQ(r.str("cltestado").trimmed(), "A");
    EXPECT_EQ(TextoFacturada(r.str("cltindfacturada")), "Si");
    EXPECT_EQ(TextoFacturada(QString()), "No");
}

TEST(ConsultaSolicitudesFormas, OnlyTheInvoiceFormsPick)
{
    // The name is matched in full and without regard to case: fprofacturasti is accepted,
    // FProFacturasX is not.
    for (const char* f : {"FProFacturas", "fprofacturasti", "fprofacturas_mv", "FPROFACTURASMTR"})
        EXPECT_TRUE(EsFormaFactura(f)) << f;
    for (const char* f : {"", "fdefsolicitudcredito", "FProFacturasX", "FDefClientes"})
        EXPECT_FALSE(EsFormaFactura(f)) << f;
    EXPECT_EQ(RangoFechasSolicitudes(QDate(2026, 3, 1), QDate(2026, 3, 31)),
              "Desde el 01/03/2026 Hasta el 31/03/2026");
    // Without a start date the text keeps the blank before "Hasta".
    EXPECT_EQ(RangoFechasSolicitudes({}, QDate(2026, 3, 31)), " Hasta el 31/03/2026");
    EXPECT_EQ(RangoFechasSolicitudes({}, {}), "");
}

TEST_P(ConsultaSolicitudes, PrintoutsCountApplicationsNotLines)
{
    // Eight rows come back for six applications. 1 March adds up 1,750 + 200 + 900 = 2,850 and 2
    // March 800 + 300 + 700 = 1,800, which makes 4,650. The amounts sum the rows, while the counts
    // must take 9 once.
    const QList<db::Row> filas = ConsultarSolicitudes(c(), {.estado = "Todas", .orden = "Numero"});
    const CabeceraConsultaSolicitudes cab{"MUEBLERIA", "LO MEJOR", "Todas", "Desde el 01/03/2026",
                                          "ANA"};
    const report::Document lista = ReporteConsultaSolicitudes(filas, false, cab)->generate();
    QStringList t;
    for (int p = 0; p < lista.pageCount(); ++p) t += lista.texts(p);
    for (const QString& esperado :
         {QStringLiteral("Reporte de Solicitudes de Creditos"), QStringLiteral("Filtradas por Todas"),
          QStringLiteral("Usuario: <ANA>"), QStringLiteral("ZOILA GOMEZ"),
          QStringLiteral("1,750.00"), QStringLiteral("Pendiente"), QStringLiteral("Nula"),
          // 1 March: 9 (three lines), 11 and 13; 2 March: 10, 100 and 12.
          QStringLiteral("3 Solicitud(es)"), QStringLiteral("6 Solicitud(es)"),
          QStringLiteral("2,850.00"), QStringLiteral("1,800.00"), QStringLiteral("4,650.00")})
        EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString();
    EXPECT_FALSE(t.contains("Recibido Por"));

    // The second argument turns the same rows into the receipt, which has its own title and
    // signatures and does not print the state.
    const report::Document acuse = ReporteConsultaSolicitudes(filas, true, cab)->generate();
    QStringList a;
    for (int p = 0; p < acuse.pageCount(); ++p) a += acuse.texts(p);
    EXPECT_TRUE(a.contains("Relacion de Solicitudes de Creditos enviadas a Cobros"));
    EXPECT_TRUE(a.contains("Recibido Por"));
    EXPECT_TRUE(a.contains("Realizado por: ANA"));
    EXPECT_EQ(a.count("_______________________"), 6 + 2);  // one per application, two signatures
    EXPECT_FALSE(a.contains("Pendiente"));
}

TEST_P(ConsultaSolicitudes, OpenedFromAnInvoiceFormItHandsThePickedNumber)
{
    gs_forma_activa = "FProFacturas";
    gs_clt_codigo = "C1";
    auto* p = new TFconsultasolicitudcredito;
    EXPECT_TRUE(p->modoFactura());
    // Three rows of 9 and one of 10, so index 3 is the first row of another application; 100 and
    // 11 are left out as invoiced and annulled.
    EXPECT_EQ(p->gridSolicitudes->rowCount(), 4);
    EXPECT_EQ(p->gridSolicitudes->item(3, 1)->text(), "10");
    EXPECT_EQ(p->gridSolicitudes->item(3, 5)->text(), "Aprobada");
    EXPECT_EQ(p->gridSolicitudes->item(3, 6)->text(), "No");
    p->gridDobleClick(3);
    EXPECT_EQ(gs_numero_solicitud_credito, "10");
    delete p;

    // From the menu: the pending ones of the location, and a double-click hands nothing.
    gs_forma_activa = "fmenuprincipal";
    gs_clt_codigo.clear();
    gs_numero_solicitud_credito.clear();
    auto* m = new TFconsultasolicitudcredito;
    EXPECT_FALSE(m->modoFactura());
    // Again four, but not the same ones: the three rows of 9 plus 12, since the customer no longer
    // filters and the approved 10 is not pending.
    EXPECT_EQ(m->gridSolicitudes->rowCount(), 4);
    m->gridDobleClick(0);
    EXPECT_EQ(gs_numero_solicitud_credito, "");

    // The panel: nothing found keeps it up with its message; something found hides it.
    m->btnFiltroClick();
    // The annulled application, 11, belongs to C1, so asking for C2 finds nothing until the
    // customer is cleared.
    m->cbEstado->setCurrentText("Nulas");
    m->editCliente->setText("C2");
    m->btnConsultarClick();
    EXPECT_EQ((*mensajes)->last(), kSinDatosCriterio);
    EXPECT_EQ(m->gridSolicitudes->rowCount(), 0);
    // isHidden() reports the panel's own flag; isVisible() would be false anyway while the window
    // itself is not shown.
    EXPECT_FALSE(m->panelFiltro->isHidden());
    m->editCliente->clear();
    m->btnConsultarClick();
    EXPECT_EQ(m->gridSolicitudes->rowCount(), 1);
    EXPECT_TRUE(m->panelFiltro->isHidden());

    std::unique_ptr<report::Document> impreso;
    // Replacing presentar keeps the printout in memory. The document is generated inside the call,
    // while r is at hand, and impreso is captured by reference, so it has to outlive the calls
    // made through m.
    m->presentar = [&](report::Report& r) { impreso = std::make_unique<report::Document>(r.generate()); };
    // Unchecked, the button prints the list with its filter line instead of the receipt.
    m->chkAcuse->setChecked(false);
    m->btnImprimirClick();
    ASSERT_TRUE(impreso);
    EXPECT_TRUE(impreso->texts(0).contains("Filtradas por Nulas"));
    delete m;
}

QUIMBO_EN_MOTORES(ConsultaSolicitudes);

}  // namespace
