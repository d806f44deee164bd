/*
 * Drives the credit application, annulment, letter and template screens by filling fields and
 * clicking buttons, then checks the messages shown, the fields and the database rows. The fixture
 * loads customers, stock and a counter at 120 before each test, so saved applications are numbered
 * from 121. Printing is observed by replacing a screen's presentar callback, which turns the
 * report into a document whose texts can be searched. The letter fixture extends the application
 * fixture with an invoice, an instalment and a template file. One plain test renders RTF directly,
 * outside both fixtures.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include "core/screens/abrirformulario.h"
#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "customers/cartas_reglas.h"
#include "customers/clientes_reglas.h"
#include "customers/consultasolicitudes_reglas.h"
#include "customers/reports/reportessolicitudes.h"
#include "customers/solicitudes_reglas.h"
#include "customers/screens/ucartas.h"
#include "customers/screens/usolicitudcredito.h"
#include "platform/db/connection.h"
#include "platform/db/tabledataset.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/childwindow.h"
#include "platform/ui/navegador.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

using prueba::rechazo;
using ui::Navegador;

// Joins the texts of all pages in page order, so a check does not depend on the page where a text
// lands.
QStringList textos(const report::Document& d)
{
    QStringList t;
    for (int p = 0; p < d.pageCount(); ++p) t += d.texts(p);
    return t;
}

// Both customers have distinct identity numbers, because the screens refuse a number that belongs
// to somebody else. Session values are globals, so SetUp assigns them again for each test instead
// of relying on what an earlier one left.
class PantallasSolicitudes : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base fixture goes first, since the inserts below already use the connection c().
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_alm_default = "01";
        gs_usr_codigo.clear();
        gs_costo_utilizado = "P";
        gs_clt_codigo.clear();
        prueba::clienteCompleto(c(), {.clt = "C1", .cedula = "001-0000001-1"});
        prueba::clienteCompleto(
            c(), {.clt = "C2", .nombres = "LUISA", .cedula = "002-0000002-2", .rnc = "101000001"});
        // The last number used is 120, so the first application saved in a test gets 121 and the
        // next one 122.
        prueba::insertarFila(c(), "secuencias",
                             {{"cia_codigo", "01"}, {"sec_codigo", "SCR"}, {"sec_ultimo", 120}});
        prueba::almacen(c(), "02");
        // The article has five units in warehouse 02 and none listed elsewhere, which is why the
        // application line in the printing test names that warehouse.
        prueba::articulo(c(), {.art = "NEV", .descripcion = "NEVERA", .existencias = {{"02", 5}},
                               .costo = 800});
        nav = std::make_unique<Navegador>();
    }
    void TearDown() override
    {
        // The navigator is released before the base fixture is torn down, the reverse of the order
        // in SetUp.
        nav.reset();
        prueba::BaseDatos::TearDown();
    }
    // Saves an application through the rules alone, with no screen involved, and returns its
    // number. It has two instalments but no article lines, a state the printing test relies on.
    QString solicitud(const QString& clt)
    {
        QVariantHash s = NuevaSolicitud(c());
        TomarClienteSolicitud(c(), s, clt);
        s.insert("cuotas", 2);
        return GrabarSolicitud(c(), s);
    }
    std::unique_ptr<Navegador> nav;
};

TEST_P(PantallasSolicitudes, IdentityNumbersOfAnotherCustomerAreBlanked)
{
    TFdefsolicitudcredito p;
    p.nueva();
    p.editCliente->setText("C1");
    // Setting the text from code does not leave the field, so the exit handler is called by hand.
    // It is what brings in the customer's names.
    p.editClienteExit();
    EXPECT_EQ(p.editNombres->text(), "JUAN");

    // Each case pairs a field with its exit handler through a member pointer. C2's numbers must be
    // refused with a message ending in "C2", while C1's own cedula and an RNC that neither
    // customer has must stay.
    const struct {
        QLineEdit* edit;
        void (TFdefsolicitudcredito::*salir)();
        QString valor;
        QString mensaje;  // empty: kept
    } casos[] = {
        {p.editCedula, &TFdefsolicitudcredito::editCedulaExit, "002-0000002-2",
         kCedulaAsignada + "C2"},
        {p.editCedula, &TFdefsolicitudcredito::editCedulaExit, "001-0000001-1", ""},
        {p.editRnc, &TFdefsolicitudcredito::editRncExit, "101000001", kRncAsignado + "C2"},
        {p.editRnc, &TFdefsolicitudcredito::editRncExit, "131000009", ""},
    };
    // Messages are cleared per case, otherwise a refusal from the case before would still be the
    // last message when an accepted value expects none.
    for (const auto& k : casos) {
        (*mensajes)->clear();
        k.edit->setText(k.valor);
        (p.*k.salir)();
        EXPECT_EQ((*mensajes)->last(), k.mensaje) << k.valor.toStdString();
        // A refused number leaves the field blank, not restored to its former value.
        EXPECT_EQ(k.edit->text(), k.mensaje.isEmpty() ? k.valor : QString()) << k.valor.toStdString();
    }
}

TEST_P(PantallasSolicitudes, NavigatorBrowsesButNeverDeletes)
{
    // The counter gives 121 to a and 122 to b, which fixes the browsing order expected below.
    const QString a = solicitud("C1");
    const QString b = solicitud("C2");
    TFdefsolicitudcredito p;
    // It opens on the application the navigator stands on.
    EXPECT_EQ(p.numeroActual(), a);
    EXPECT_EQ(p.editNombres->text(), "JUAN");
    EXPECT_FALSE(p.descripcion("ven_codigo")->text().isEmpty());
    // From here the navigator's buttons act on this screen's dataset, and the screen must follow
    // each move by showing the other application and its customer.
    nav->attach(p.qrySolicitudes);
    nav->pulsar(Navegador::Siguiente);
    EXPECT_EQ(p.numeroActual(), b);
    EXPECT_EQ(p.editNombres->text(), "LUISA");
    nav->pulsar(Navegador::Primero);
    EXPECT_EQ(p.numeroActual(), a);

    (*mensajes)->setFallback(true);
    nav->pulsar(Navegador::Borrar);
    EXPECT_EQ((*mensajes)->last(), kNoBorrarSolicitud);
    // Both rows are still there, so the refusal is more than a message.
    EXPECT_EQ(contar("solicitud_credito"), 2);

    // Insert begins a new application with the next number, nothing stored yet.
    nav->pulsar(Navegador::Insertar);
    // 121 and 122 are taken, so 123 is displayed. The row count checked next stays at 2 because
    // the insert button only prepares the screen.
    EXPECT_EQ(p.editNumero->text(), "123");
    EXPECT_TRUE(p.editNumero->isReadOnly());
    EXPECT_EQ(contar("solicitud_credito"), 2);
    // Detached here because the same navigator is attached to the annulment screen's dataset
    // further down.
    nav->detach();

    // The annulment screen browses only the pending applications of its location.
    c().execRaw("update solicitud_credito set loc_codigo = '02' where clt_codigo = '" + b + "'");
    // The update above compares clt_codigo with b, an application number: in this table that
    // column holds the number of the application, not the customer. It moves b to location 02
    // before the screen is built, so just a is left to browse.
    TFanulacionsolicitudcredito n;
    EXPECT_EQ(n.qrySolicitudes->count(), 1);
    EXPECT_EQ(n.numeroActual(), a);
    // Asking for b by number fails as well, so the location limit covers direct lookup and not
    // just browsing.
    EXPECT_FALSE(n.mostrar(b));
    EXPECT_EQ((*mensajes)->last(), kSolicitudNoEncontrada);
    nav->attach(n.qrySolicitudes);
    nav->pulsar(Navegador::Insertar);
    EXPECT_EQ((*mensajes)->last(), kNoInsertarSolicitud);
    nav->detach();
}

// Walks one screen through three states: no customer, a new application not yet saved, and a saved
// one. Documents and the page at index 2 both need a saved number.
TEST_P(PantallasSolicitudes, EditingGuardsTheLinesAndTheDocuments)
{
    TFdefsolicitudcredito p;
    p.btnDocumentos->click();
    EXPECT_EQ((*mensajes)->last(), kDocumentosSolicitudSinCliente);
    p.nueva();
    p.btnDocumentos->click();
    EXPECT_EQ((*mensajes)->last(), kDocumentosSolicitudSinGrabar);
    // The change of page is undone by the screen itself: it reports the refusal and ends on index
    // 1.
    p.paginas->setCurrentIndex(2);
    EXPECT_EQ((*mensajes)->last(), kSolicitudSinGrabarPagina);
    EXPECT_EQ(p.paginas->currentIndex(), 1);

    p.editCliente->setText("C1");
    p.editClienteExit();
    p.btnGrabar->click();
    // The number on display shows that the save went through, which is the condition for opening
    // the page at index 2 below.
    EXPECT_EQ(p.numeroActual(), "121");
    (*mensajes)->clear();
    // The same move that was refused before now succeeds without any message, hence the clearing
    // just above.
    p.paginas->setCurrentIndex(2);
    EXPECT_EQ(p.paginas->currentIndex(), 2);
    EXPECT_TRUE((*mensajes)->texts().isEmpty());
}

TEST_P(PantallasSolicitudes, PrintedApplicationAndNote)
{
    QDir(ruta()).mkpath("files");
    QFile plantilla(ruta() + kPlantillaPagareSolicitud);
    ASSERT_TRUE(plantilla.open(QIODevice::WriteOnly));
    // The template has a space after each variable name, yet the text expected at the end has none
    // before the comma or the full stop. That space must therefore disappear with the variable
    // when the value is put in.
    plantilla.write("{\\rtf1\\ansi Yo, \\b @cliente \\b0 , debo pagar.\\par Cedula @identificacion .}");
    plantilla.close();
    // An accented name is stored before the application is made, so both the printed application
    // and the note have to carry a character outside ASCII.
    c().execRaw("update clientes set clt_nombres = 'JOSÉ' where clt_codigo = 'C1'");
    const QString numero = solicitud("C1");

    TFdefsolicitudcredito p;
    // Stays null until a screen presents a report, so a null pointer is the proof that nothing was
    // printed.
    std::unique_ptr<report::Document> impreso;
    // Replaces the normal presentation and keeps the generated pages in memory. The report is used
    // inside the callback and only the document outlives it.
    p.presentar = [&](report::Report& r) { impreso = std::make_unique<report::Document>(r.generate()); };
    ASSERT_TRUE(p.mostrar(numero));

    // Without lines nothing prints.
    p.btnImprimirSolicitud->click();
    EXPECT_EQ((*mensajes)->last(), kSolicitudSinLineas);
    EXPECT_FALSE(impreso);

    // Two units at 1,500 give the 3,000.00 looked for in the printout. The line is written
    // straight to the database while the screen is already showing the application, so printing
    // has to notice it.
    GrabarLineaSolicitud(c(), numero, {.alm = "02", .art = "NEV", .cantidad = 2, .precio = 1500});
    gs_usr_codigo = "ANA";
    p.btnImprimirSolicitud->click();
    ASSERT_TRUE(impreso);
    const QStringList s = textos(*impreso);
    // QStringList::contains compares whole entries, so each of these must be a separate text on
    // the page and not part of a longer one.
    for (const QString& t : {QStringLiteral("SOLICITUD DE CREDITO"), QStringLiteral("Usuario: <ANA>"),
                             QStringLiteral("JOSÉ"), QStringLiteral("NEVERA"),
                             QStringLiteral("3,000.00"), QStringLiteral("Total RD$"),
                             QStringLiteral("Pendiente"), QStringLiteral("Codeudor")})
        EXPECT_TRUE(s.contains(t)) << t.toStdString();
    // Exactly one text may start with "(CO) ". The backslashes make the parentheses literal in the
    // pattern.
    EXPECT_TRUE(s.filter(QRegularExpression("^\\(CO\\) ")).size() == 1) << s.join('|').toStdString();

    // Emptied so that the next check proves the note was presented and does not pass on the
    // application printed before.
    impreso.reset();
    ASSERT_TRUE(p.btnPagare->isEnabled());
    p.btnPagare->click();
    ASSERT_TRUE(impreso);
    // Printing the note also leaves the filled document on disk, under a path derived from the
    // application number.
    EXPECT_TRUE(QFile::exists(RutaPagareSolicitud(ruta(), numero)));
    // The pages become one string because the checks below look for phrases inside longer lines.
    const QString nota = textos(*impreso).join('\n');
    EXPECT_TRUE(nota.contains("Yo, JOSÉ PEREZ, debo pagar.")) << nota.toStdString();
    EXPECT_TRUE(nota.contains("Cedula 001-0000001-1.")) << nota.toStdString();
}

TEST_P(PantallasSolicitudes, ProFormaButtonOpensTheProFormaScreenOnItsNumber)
{
    prueba::insertarFila(c(), "parametros_fac", {{"cia_codigo", "01"}, {"tdo_prefactura", "PF"}});
    QMdiArea area;
    // The area is a local object registered globally, so it has to be unregistered before the test
    // ends.
    EstablecerAreaMDI(&area);
    // Type and number handed over when the pro-forma screen was made.
    static QStringList abiertas;
    // The factory notes the globals at the moment the screen is made, which shows they were filled
    // before opening it. The list is static, so the lambda needs no capture and the registration
    // never refers to a dead local.
    RegistrarVentana("TfproPrefacturas", [] {
        abiertas << gs_tdo_codigo_doc + "-" + QString::number(gi_numero_doc);
        return new ui::ChildWindow("fproPrefacturas");
    });
    const QString numero = solicitud("C1");
    TFdefsolicitudcredito p;
    ASSERT_TRUE(p.mostrar(numero));
    ASSERT_TRUE(p.btnPrefactura);
    // The document type comes from the billing parameters; the reference field supplies just the
    // number.
    EXPECT_EQ(p.parametrosFacturacion().str("tdo_prefactura"), "PF");

    // Empty, blank and non-numeric references open nothing. "12" combines with the type PF and is
    // recorded as "PF-12".
    struct Caso {
        const char* numero;
        const char* abre;  // nothing: the screen is not opened
    } const casos[] = {{"", ""}, {"   ", ""}, {"12", "PF-12"}, {"A1", ""}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.numero);
        abiertas.clear();
        // Marker values that no case produces: if they are still there after the click, the
        // refused reference did not touch the globals. This matters for "A1", when the screen
        // opened by "12" already exists and the factory would not run anyway.
        gs_tdo_codigo_doc = "XX";
        gi_numero_doc = 99;
        p.campo("ref_codigo")->setText(k.numero);
        p.btnPrefactura->click();
        if (QString(k.abre).isEmpty()) {
            EXPECT_TRUE(abiertas.isEmpty());
            EXPECT_EQ(gs_tdo_codigo_doc, "XX");
            EXPECT_EQ(gi_numero_doc, 99);
        } else {
            EXPECT_EQ(abiertas, QStringList{k.abre});
        }
    }
    // The parameters are read again when the screen is activated.
    c().execRaw("update parametros_fac set tdo_prefactura = 'PX' where cia_codigo = '01'");
    // Emitting the signal by hand stands for the user returning to the screen. The type changes
    // from PF to PX only through this second reading.
    Q_EMIT p.activated();
    p.campo("ref_codigo")->setText("7");
    p.btnPrefactura->click();
    // The open pro-forma screen comes forward and takes the pair when activated.
    EXPECT_EQ(gs_tdo_codigo_doc, "PX");
    EXPECT_EQ(gi_numero_doc, 7);
    // One window after two successful clicks shows that the second click reused the open screen.
    EXPECT_EQ(area.subWindowList().size(), 1);
    // Clears the global pointer before the local area is destroyed, so later tests do not reach a
    // dead object.
    EstablecerAreaMDI(nullptr);
}

// A filled document keeps its formatting on the page and continues on the next pages.
TEST(DocumentoRtf, FormattedNoteKeepsItsTextOnScreenAndInThePdf)
{
    // RTF gives sizes in half points, so \fs32 is the 16 points checked below. In "\i0  y" the
    // first space ends the control word and the second is text, which leaves a single space in the
    // result.
    QByteArray rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\qc\\b\\fs32 PAGAR\\'c9 NOTARIAL\\b0"
        "\\fs24\\par\\pard\\qj Yo, \\b JOS\\'c9 P\\'c9REZ\\b0 , \\i debo\\i0  y "
        "\\ul pagar\\ulnone  la suma convenida.\\par";
    // Eighty short paragraphs are enough to run past one page, and their numbering reveals any
    // that is lost or repeated at a page break.
    for (int i = 1; i <= 80; ++i) rtf += "\\pard Cl\\'e1usula " + QByteArray::number(i) + ".\\par ";
    rtf += "}";
    const std::unique_ptr<report::Report> r = ReporteDocumentoRtf("Pagaré", rtf, 11);
    const report::Document d = r->generate();
    ASSERT_GT(d.pageCount(), 1);
    const QStringList t = textos(d);
    EXPECT_EQ(t.first(), "PAGARÉ NOTARIAL");
    // Texts come back as whole lines, although this one is made of runs with different formatting.
    EXPECT_EQ(t.at(1), "Yo, JOSÉ PÉREZ, debo y pagar la suma convenida.");
    // Whole entries are counted, so "Cláusula 1." is not mistaken for "Cláusula 10.".
    for (int i = 1; i <= 80; ++i) EXPECT_EQ(t.count(QString("Cláusula %1.").arg(i)), 1) << i;
    const report::Primitive titulo = d.find(0, "memDocumento").first();
    EXPECT_TRUE(titulo.font.bold);
    EXPECT_EQ(titulo.font.size, 16);
    // 215.9 mm is the width of a letter page, so a centred title has its middle near 107.95 mm,
    // with 1 mm allowed.
    EXPECT_NEAR(titulo.rect.center().x(), 215.9 / 2, 1);
    // Unlike the line texts, find() yields the separate runs, so each flag turns true once the run
    // with that word has the right style.
    bool negrita = false, cursiva = false, subrayado = false;
    for (const report::Primitive& p : d.find(0, "memDocumento")) {
        negrita |= p.text.contains("JOSÉ") && p.font.bold;
        cursiva |= p.text == "debo" && p.font.italic;
        subrayado |= p.text == "pagar" && p.font.underline;
        // The last argument of the report is its height in inches: 11 × 25.4 is 279.4 mm, and less
        // the 12 mm margin nothing may reach below 267.4 mm.
        EXPECT_LE(p.rect.bottom(), 11 * 25.4 - 12 + 0.01);
    }
    EXPECT_TRUE(negrita && cursiva && subrayado);

    // Without pdftotext installed the test ends here as passed, having checked the generated pages
    // but not the PDF.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) return;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("pagare.pdf");
    r->exportPdf(pdf);
    for (int pg = 0; pg < d.pageCount(); ++pg) {
        QProcess pp;
        // pdftotext counts pages from 1 and the document from 0. Giving the same first and last
        // page extracts one page, and the final "-" sends it to standard output.
        pp.start("pdftotext", {"-f", QString::number(pg + 1), "-l", QString::number(pg + 1),
                               "-layout", pdf, "-"});
        ASSERT_TRUE(pp.waitForFinished(30000));
        // Runs of blanks and line breaks shrink to single spaces, since the layout option pads the
        // text and would break the comparison.
        const QString texto = QString::fromUtf8(pp.readAllStandardOutput()).simplified();
        for (const QString& linea : d.texts(pg))
            EXPECT_TRUE(texto.contains(linea)) << pg + 1 << ": " << linea.toStdString();
    }
}

TEST_P(PantallasSolicitudes, OnlyAProFormaTakenHereIsClosedOnSaving)
{
    // Two identical open pro-formas, 5 and 6. Just the first is taken through the screen, so 6
    // shows what happens to one that was merely named.
    for (int prf : {5, 6}) {
        prueba::insertarFila(c(), "prefacturas", {{"cia_codigo", "01"},
                                                  {"loc_codigo", "01"},
                                                  {"tdo_codigo", "PF"},
                                                  {"prf_codigo", prf},
                                                  {"prf_estado", "P"},
                                                  {"prf_inicial", 100},
                                                  {"prf_cantidad_cuotas", 4}});
        prueba::insertarFila(c(), "prefacturas_detalle", {{"cia_codigo", "01"},
                                                          {"loc_codigo", "01"},
                                                          {"tdo_codigo", "PF"},
                                                          {"prf_codigo", prf},
                                                          {"dpf_item", 1},
                                                          {"alm_codigo", "02"},
                                                          {"tpi_codigo", "01"},
                                                          {"art_codigo", "NEV"},
                                                          {"dpf_cantidad", 1},
                                                          {"dpf_precio_itbis", 900},
                                                          {"dpf_neto", 900}});
    }
    // The customer's own reference happens to read like pro-forma 6.
    c().execRaw("update clientes set ref_codigo = '6' where clt_codigo = 'C2'");

    TFdefsolicitudcredito p;
    p.nueva();
    p.editCliente->setText("C1");
    p.editClienteExit();
    p.campo("ref_codigo")->setText("99");
    // The refusal is thrown, and guarded turns it into a shown message. Calling the handler bare
    // would let it escape into the test.
    ui::guarded([&] { p.editPrefacturaExit(); });
    EXPECT_EQ((*mensajes)->last(), kPrefacturaNoExiste);
    EXPECT_EQ(p.campo("ref_codigo")->text(), "");
    EXPECT_EQ(contar("solicitud_credito"), 0);

    // Pro-forma 5 has a net of 900 and an initial payment of 100, which gives the pending 800.00
    // expected below.
    p.campo("ref_codigo")->setText("5");
    p.editPrefacturaExit();
    EXPECT_EQ(p.numeroActual(), "121");  // saved at once, with the pro-forma's line
    EXPECT_EQ(p.gridLineas->rowCount(), 1);
    EXPECT_EQ(p.editMontoPendiente->text(), "800.00");
    // Taking a pro-forma does not close it yet: both are still "P" until the application is saved
    // with the button.
    EXPECT_EQ(contar("prefacturas", "prf_estado = 'P'"), 2);
    p.btnGrabar->click();
    EXPECT_EQ(contar("prefacturas", "prf_codigo = 5 and prf_estado = 'A'"), 1);

    p.nueva();
    p.editCliente->setText("C2");
    p.editClienteExit();
    // The 6 arrives with the customer's data and not through editPrefacturaExit, so saving must
    // leave pro-forma 6 open. The field's content alone does not decide the closing.
    EXPECT_EQ(p.campo("ref_codigo")->text(), "6");
    p.btnGrabar->click();
    EXPECT_EQ(p.numeroActual(), "122");
    EXPECT_EQ(contar("prefacturas", "prf_codigo = 6 and prf_estado = 'P'"), 1);
}

// ---------------------------------------------------------------- letters

class PantallaCartas : public PantallasSolicitudes {
  protected:
    void SetUp() override
    {
        // Customers, the NEV article and the globals come from the parent fixture; the invoice
        // lines below depend on them.
        PantallasSolicitudes::SetUp();
        prueba::articulo(c(), {.art = "EST", .descripcion = "ESTUFA"});
        const QVariantHash clave = {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                    {"tdo_codigo", "FA"}, {"fac_codigo", 7}};
        // Header, breakdown and lines each start from a copy of the same four key columns, which
        // ties them to invoice FA 7.
        QVariantHash fac = clave;
        fac.insert("clt_codigo", "C1");
        fac.insert("fac_fecha", QDate(2026, 1, 10));
        prueba::insertarFila(c(), "facturas", fac);
        QVariantHash des = clave;
        des.insert("fac_neto", 3800);
        prueba::insertarFila(c(), "facturas_desglose", des);
        // 2 × 1,500 plus 1 × 800 makes the 3,800 stored as the invoice's net.
        const QList<std::tuple<QString, double, double>> lineas = {{"NEV", 2, 1500}, {"EST", 1, 800}};
        int item = 0;
        for (const auto& [art, cantidad, precio] : lineas) {
            QVariantHash l = clave;
            l.insert("dfa_item", ++item);
            l.insert("tpi_codigo", "01");
            l.insert("alm_codigo", "01");
            l.insert("art_codigo", art);
            l.insert("dfa_cantidad", cantidad);
            l.insert("dfa_precio_itbis", precio);
            prueba::insertarFila(c(), "facturas_detalle", l);
        }
        // The first instalment has no balance, so the invoice counts as paid and a template marked
        // "N" may be printed.
        cuota(1, QDate(2026, 2, 10), 0);
        prueba::insertarFila(c(), "documento_externo_detalle",
                             {{"variable", "@montofacturado"}, {"campo", "fac_neto"}});
        prueba::insertarFila(c(), "documento_externo_detalle",
                             {{"variable", "@articulos"}, {"campo", "articulos"}});
        // This variable is mapped to the customer's code, so the letter reads "Cliente C1" and not
        // the name.
        prueba::insertarFila(c(), "documento_externo_detalle",
                             {{"variable", "@cliente"}, {"campo", "clt_codigo"}});
        QDir(ruta()).mkpath("template");
        QFile f(ruta() + "template/saldo.rtf");
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1\\ansi Cliente @cliente: factura de @montofacturado.\\par @articulos\\par "
                "@descripcionadicional}");
        f.close();
        // Stored by another workstation with its own full path.
        prueba::insertarFila(c(), "documento_externo", {{"id", 1},
                                                        {"nombre", "CARTA SALDO"},
                                                        {"ubicacion", "C:\\belmoro\\template\\saldo.rtf"},
                                                        {"imprimir_balance_pendiente", "N"}});
    }
    // Adds an instalment to invoice FA 7 of C1. The item number tells instalments apart, and a
    // balance above zero makes the invoice pending.
    void cuota(int item, const QDate& vence, double balance)
    {
        prueba::insertarFila(c(), "transacciones_cxc", {{"cia_codigo", "01"},
                                                        {"loc_codigo", "01"},
                                                        {"tdo_codigo", "FA"},
                                                        {"cxc_codigo", 7},
                                                        {"cxc_item", item},
                                                        {"clt_codigo", "C1"},
                                                        {"cxc_fecha_vence", vence},
                                                        {"cxc_balance", balance}});
    }
};

TEST_P(PantallaCartas, InvoiceLoadedFromItsReceivableAndLines)
{
    const FacturaCarta f = LeerFacturaCarta(c(), "FA", 7);
    EXPECT_EQ(f.cliente, "C1");
    EXPECT_EQ(f.nombreCliente, "JUAN PEREZ");
    EXPECT_DOUBLE_EQ(f.neto, 3800);
    // Each line shows the quantity, the description and the unit price, so NEVERA appears with
    // 1,500.00 and not with 3,000.00.
    EXPECT_EQ(f.articulos, "* 2 - NEVERA - 1,500.00\r\n   * 1 - ESTUFA - 800.00\r\n.");
    EXPECT_EQ(rechazo([&] { LeerFacturaCarta(c(), "FA", 8); }), kFacturaNoEncontrada);
}

TEST_P(PantallaCartas, LetterPreviewsAndPrintsToPdf)
{
    TFRepCartas p;
    std::unique_ptr<report::Document> carta;
    QString pdf = ruta() + "carta.pdf";
    // Keeps the generated pages and also writes the PDF, so one click covers both outputs.
    p.presentar = [&](report::Report& r) {
        carta = std::make_unique<report::Document>(r.generate());
        r.exportPdf(pdf);
    };
    p.editTdo_codigo->setText("FA");
    p.editFac_codigo->setText("7");
    p.editFac_codigoExit();
    EXPECT_EQ(p.editClt_codigo->text(), "C1");
    EXPECT_EQ(p.editMonto->text(), "3,800.00");
    p.memoComentario->setPlainText("Favor pasar por caja.");
    // No template is picked because only one is stored. Its recorded path belongs to another
    // machine, yet the letter must print from the copy under ruta().
    p.btnImprimir->click();
    ASSERT_TRUE(carta) << (*mensajes)->last().toStdString();
    const QString t = textos(*carta).join('\n');
    EXPECT_TRUE(t.contains("Cliente C1: factura de 3,800.00.")) << t.toStdString();
    EXPECT_TRUE(t.contains("* 2 - NEVERA - 1,500.00")) << t.toStdString();
    EXPECT_TRUE(t.contains("Favor pasar por caja.")) << t.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));

    // A pending balance forbids a template marked "N"; a template that cannot be read stops.
    carta.reset();
    // A second instalment with just 0.51 open is enough to refuse the letter that printed a moment
    // ago.
    cuota(2, QDate(2026, 3, 10), 0.51);
    p.btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), kCartaConBalance);
    EXPECT_FALSE(carta);
    // The balance is still open here, yet with the file gone the last message is the cancellation.
    // Only its beginning is compared, as more text may follow.
    QFile::remove(ruta() + "template/saldo.rtf");
    p.btnImprimir->click();
    EXPECT_TRUE((*mensajes)->last().startsWith(kCartaProcesoCancelado)) << (*mensajes)->last().toStdString();
    EXPECT_FALSE(carta);

    // Required fields stop printing silently.
    (*mensajes)->clear();
    p.btnLimpiarClick();
    EXPECT_EQ(p.editMonto->text(), "");
    p.btnImprimir->click();
    EXPECT_TRUE((*mensajes)->texts().isEmpty());
}

TEST_P(PantallaCartas, DefinitionNumbersNewTemplates)
{
    Tfdocumentosexternos p;
    ASSERT_TRUE(p.openDatasets());
    db::TableDataset& t = *p.tblDocumentos;
    t.append();
    // The refused post leaves the new row in editing, so the values below complete that same row
    // without another append.
    EXPECT_EQ(rechazo([&] { t.post(); }), kFaltaNombreDocumento);
    t.setValue("nombre", "GARANTIA");
    t.setValue("ubicacion", "garantia.rtf");
    t.setValue("imprimir_balance_pendiente", "x");
    t.post();
    // The fixture's template has id 1, so the new one receives 2 without the test supplying it.
    // The "x" typed for the balance option is stored as "S".
    EXPECT_EQ(t.integer("id"), 2);
    EXPECT_EQ(t.str("imprimir_balance_pendiente"), "S");
    // Cancelling after a successful post takes nothing back, as the count of two shows.
    t.cancel();
    EXPECT_EQ(contar("documento_externo"), 2);
    p.tblVariables->append();
    EXPECT_EQ(rechazo([&] { p.tblVariables->post(); }), kFaltaVariable);
    // Drops the variable row that was refused, so the dataset is not left in the middle of an
    // insert.
    p.tblVariables->cancel();
}

// Google Test runs TEST_P cases only for suites that are instantiated. The letter fixture is a
// suite of its own, so it needs its own line despite inheriting from this one.
QUIMBO_EN_MOTORES(PantallasSolicitudes);
QUIMBO_EN_MOTORES(PantallaCartas);

}  // namespace
