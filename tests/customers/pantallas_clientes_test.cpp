/*
 * Drives the customer screens, the printed customer sheet and the attached documents panel against
 * a test database. The fixture sets the session globals, a navigator and a recording file opener,
 * so that a test can press navigator buttons, type into fields and then compare the widgets, the
 * message log and the stored rows. Screens hand the current customer to one another through
 * gs_clt_codigo, which is why it is cleared before each test and checked after saving and closing.
 * The last test needs no database and checks file names and extensions alone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/uformas.h"
#include "core/screens/ventanas.h"
#include "customers/reports/hojacliente.h"
#include "customers/screens/udefclientes.h"
#include "customers/screens/uframedocumento.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/codigodescripcion.h"
#include "platform/ui/navegador.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using ui::Navegador;

// State shared by the database tests here: the navigator the screens attach to and the list of
// files handed to the desktop opener. Both are rebuilt in SetUp, so no test sees what another one
// left.
class PantallasClientes : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        // Company, locality, user and customer are process-wide globals, so each one is set or
        // cleared here rather than trusted to be at its default.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo.clear();
        gs_cia_secuencia_clt = "A";
        gs_clt_codigo.clear();
        nav = std::make_unique<Navegador>();
        // The navigator has to be the principal one before a screen opens: the tests expect its
        // dataset() to follow the screen and its active page.
        Navegador::setPrincipal(nav.get());
        registrarVentanas();
        abiertos.clear();
        // Replaces the desktop opener with one that records the local path and reports success, so
        // no real program starts. The former opener is kept for TearDown.
        previo = EstablecerAbridorArchivos([this](const QUrl& url) {
            abiertos << url.toLocalFile();
            return true;
        });
    }
    void TearDown() override
    {
        // The recording opener captures this fixture, so it is put back before the fixture goes
        // away. The principal pointer is likewise cleared before nav is destroyed, or it would
        // dangle.
        EstablecerAbridorArchivos(previo);
        Navegador::setPrincipal(nullptr);
        nav.reset();
        prueba::BaseDatos::TearDown();
    }
    void cerrar(QWidget* w)
    {
        // A pending insert or edit is cancelled first, so that closing does not meet unsaved data.
        // The deferred deletions are then delivered by hand, because no event loop is running to
        // do it; QPointer checks after this call depend on it.
        nav->pulsar(Navegador::Cancelar);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TFdefClientes* abrirMaestro()
    {
        auto* p = new TFdefClientes;
        p->show();
        // The window must be active for its fields to take keyboard focus, which teclear relies
        // on. Ownership stays with the window; end it with cerrar.
        QApplication::setActiveWindow(p);
        QApplication::processEvents();
        EXPECT_TRUE(p->openDatasets());
        return p;
    }
    // Enters text as a user would: the old content is selected so that typing replaces it, and Tab
    // leaves the field, which sets off its validation and lookups. A plain setText would skip that
    // step.
    static void teclear(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    // Writes a file under the test directory and returns its full path. The content is flushed to
    // disk when f is destroyed on return, so callers can read it at once.
    QString archivo(const QString& nombre, const QByteArray& contenido)
    {
        QFile f(ruta() + nombre);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        return f.fileName();
    }
    std::unique_ptr<Navegador> nav;
    AbridorArchivos previo;
    QStringList abiertos;
};
QUIMBO_EN_MOTORES(PantallasClientes);

TEST_P(PantallasClientes, EveryScreenIsRegisteredNamedInTheMenuAndOpens)
{
    QStringList enMenu;
    for (const menu::Item& i : menu::Items())
        if (i.clase) enMenu << QString::fromLatin1(i.clase);
    for (const char* clase :
         {"TFdefTiposClientes", "TFdefGruposClientes", "TFdefStatusClientes", "TFdefClientes",
          "TFStatusNota", "Tfacciones"}) {
        SCOPED_TRACE(clase);
        EXPECT_TRUE(enMenu.contains(clase));
        ASSERT_TRUE(VentanaRegistrada(clase));
        // A QPointer turns null when the window is deleted, which is how the last check of the
        // loop proves that closing really destroys the screen.
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        ASSERT_TRUE(w);
        w->show();
        QApplication::processEvents();
        auto* m = qobject_cast<ui::MasterWindow*>(w.data());
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->openDatasets());
        EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
        cerrar(w);
        EXPECT_TRUE(w.isNull());
    }
}

TEST_P(PantallasClientes, ACustomerIsCreatedSavedReopenedAndPrinted)
{
    prueba::clienteCompleto(c(), {.clt = "MODELO", .referencias = {}, .trabajos = {}});
    TFdefClientes* p = abrirMaestro();
    EXPECT_EQ(nav->dataset(), p->qryClientes);
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    // The seeded customer MODELO does not affect the numbering: the new one still gets 1. The code
    // is assigned by the program, hence read-only, while the names are open for entry.
    EXPECT_EQ(p->editclt_codigo->text(), "1");
    EXPECT_TRUE(p->editclt_codigo->isReadOnly());
    EXPECT_FALSE(p->editclt_nombres->isReadOnly());

    // Pages of the child rows wait for the customer to be saved; commercial references do not.
    const int trabajos = 6, comerciales = 3;
    // Confirms that the fixed index still points at the intended page before the refusal is
    // tested, so that a reordered tab bar fails here with a clear cause.
    ASSERT_EQ(p->pcClientes->tabText(trabajos), "Trabajos");
    p->pcClientes->setCurrentIndex(trabajos);
    EXPECT_EQ((*mensajes)->last(), "Antes debe grabar los datos del cliente!!!");
    EXPECT_EQ(p->pcClientes->currentIndex(), 0);
    p->pcClientes->setCurrentIndex(comerciales);
    EXPECT_EQ(p->pcClientes->currentIndex(), comerciales);
    p->pcClientes->setCurrentIndex(0);
    p->btnDocumentos->click();
    EXPECT_EQ((*mensajes)->last(),
              "STOP!!! Antes de continuar, debe grabar los datos de este cliente.");

    // Typed in lower case on purpose: the row is expected in upper case after saving.
    teclear(p->editclt_nombres, "rosa");
    teclear(p->editclt_apellidos, "diaz");
    teclear(p->editclt_rnc, "1234567");
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Este RNC no es válido");
    // The refused number is removed by hand, so that it plays no part in the save below.
    p->editclt_rnc->clear();
    teclear(p->tipoCliente->codigo(), "TC");
    EXPECT_EQ(p->tipoCliente->descripcion()->text(), "TIPO TC");
    teclear(p->vendedor->codigo(), "VE");
    teclear(p->cobrador->codigo(), "CO");
    p->pcClientes->setCurrentIndex(1);
    teclear(p->status->codigo(), "AC");
    // Choosing status AC also fills the customer's one-letter state in the dataset, before
    // anything is saved.
    EXPECT_EQ(p->qryClientes->str("clt_estado"), "A");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("clientes",
                     "clt_codigo = '1' and clt_nombres = 'ROSA'"
                     " and clt_apellidos = 'DIAZ' and clt_estado = 'A'"),
              1);
    EXPECT_TRUE(p->editclt_nombres->isReadOnly());
    EXPECT_EQ(gs_clt_codigo, "1");

    // Saved: its employment records can be entered now.
    p->pcClientes->setCurrentIndex(trabajos);
    EXPECT_EQ(p->pcClientes->currentIndex(), trabajos);
    EXPECT_EQ(nav->dataset(), p->qryTrabajos);
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    p->qryTrabajos->setValue("tra_descripcion", "BANCO CENTRAL");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(contar("clientes_trabajos", "clt_codigo = '1' and tra_codigo = 1"), 1);

    // The sheet prints with the sections that have no rows left blank.
    std::unique_ptr<report::Document> hoja;
    // Takes the place of the preview. The document is generated inside the callback and kept in
    // hoja, so the report itself need not outlive the click.
    p->presentar = [&](report::Report& r) {
        hoja = std::make_unique<report::Document>(r.generate());
    };
    p->btnImprimir->click();
    ASSERT_TRUE(hoja);
    const QStringList textos = hoja->texts(0);
    for (const char* t :
         {"DATOS PERSONALES", "ROSA", "BANCO CENTRAL", "REFERENCIAS COMERCIALES",
          "REFERENCIAS PERSONALES", "DATOS ESPOSO (A)", "CODEUDOR", "Comprador (a)"})
        EXPECT_TRUE(textos.contains(t)) << t;
    cerrar(p);
    EXPECT_TRUE(gs_clt_codigo.isEmpty());

    // Reopened from the code handed over.
    gs_clt_codigo = "1";
    TFdefClientes* q = abrirMaestro();
    EXPECT_EQ(q->editclt_nombres->text(), "ROSA");
    EXPECT_EQ(q->vendedor->descripcion()->text(), "VENDEDOR VE");
    EXPECT_TRUE(gs_clt_codigo == "1");
    // A code that does not exist keeps the search open.
    q->btnBuscar->click();
    q->editBuscar->setText("NOEXISTE");
    q->editBuscarExit();
    EXPECT_EQ((*mensajes)->last(), "Cliente no encontrado.");
    EXPECT_EQ(q->editclt_nombres->text(), "ROSA");
    cerrar(q);
}

TEST_P(PantallasClientes, SheetTextsAndTheClause)
{
    prueba::clienteCompleto(
        c(),
        {.clt = "H1", .comerciales = {"TIENDA SOL"}, .fiador = "PEDRO GARANTE", .conyuge = "ANA"});
    const HojaCliente h = LeerHojaCliente(c(), "H1");
    ASSERT_FALSE(h.cliente.isEmpty());
    EXPECT_EQ(h.cobrador, "(CO) COBRADOR CO");
    EXPECT_EQ(h.sector, "Sector no valido.");
    const report::Document d = ReporteHojaCliente(h, true, "ANA")->generate();
    QStringList t;
    // Texts are gathered from all pages, so the checks do not depend on where a page breaks.
    for (int i = 0; i < d.pageCount(); ++i) t << d.texts(i);
    for (const char* s : {"TIENDA SOL", "5,000.00", "MARIA PEREZ", "HERMANA", "Propia",
                          "PEDRO GARANTE", "Usuario: <ANA>", "Alquilada"})
        EXPECT_TRUE(t.contains(s)) << s;
    EXPECT_TRUE(ClausulaBuroCredito("MI EMPRESA").contains("MI EMPRESA"));
    EXPECT_FALSE(ClausulaBuroCredito("MI EMPRESA").contains("nombre_compania"));
    const report::Document sinClausula = ReporteHojaCliente(h, false, "ANA")->generate();
    QStringList sin;
    for (int i = 0; i < sinClausula.pageCount(); ++i) sin << sinClausula.texts(i);
    // QStringList::contains compares whole entries; joining the texts lets a phrase be found
    // inside a longer line or across neighbouring ones.
    EXPECT_FALSE(sin.join(' ').contains("historial de crédito"));
    EXPECT_TRUE(LeerHojaCliente(c(), "NADIE").cliente.isEmpty());
}

TEST_P(PantallasClientes, AttachedDocumentsRoundTripAndOnlySafeFilesOpen)
{
    Tframedocumentos f;
    f.setConexion(&c());
    f.aCompania = "01";
    f.aLocalidad = "01";
    f.aTipo = "CLT";
    f.aNumero = "7";
    f.OpenDocumento();
    EXPECT_TRUE(f.filas().isEmpty());

    const QByteArray pdf("%PDF-1.4 contenido");
    QString elegido = archivo("contrato.pdf", pdf);
    // Captures elegido by reference: assigning to it later changes what the next file choice
    // returns, and an empty string acts as a cancelled dialog.
    f.elegirArchivo = [&] { return elegido; };
    // Cancelling a new row writes nothing.
    f.btnNuevoClick();
    EXPECT_TRUE(f.editando());
    EXPECT_FALSE(f.btnNuevo->isEnabled());
    EXPECT_EQ(f.btnEditar->text(), "Cancelar");
    f.btnEditarClick();
    EXPECT_FALSE(f.editando());
    EXPECT_EQ(contar("documento_adjunto"), 0);

    f.btnNuevoClick();
    f.dbgDocumentos->item(f.dbgDocumentos->rowCount() - 1, 1)->setText("CONTRATO FIRMADO");
    f.btnGuardarClick();
    ASSERT_EQ(f.filas().size(), 1);
    EXPECT_EQ(f.filas()[0].str("nombre_archivo"), "contrato.pdf");
    EXPECT_EQ(f.filas()[0].str("extension"), ".pdf");
    EXPECT_EQ(f.filas()[0].str("comentario"), "CONTRATO FIRMADO");
    // The key repeats the panel's company, locality, type and number, with "7" now as an integer,
    // and the stored bytes must equal the original file.
    EXPECT_EQ(LeerDocumento(c(), {"01", "01", "CLT", 7}, "contrato.pdf"), pdf);

    // Typing a reference on the stored row starts editing it, choosing the file again; with
    // the choice cancelled the file stays and only the reference changes.
    elegido.clear();
    f.dbgDocumentos->item(0, 1)->setText("COPIA FIRMADA");
    EXPECT_TRUE(f.editando());
    f.btnGuardarClick();
    ASSERT_EQ(f.filas().size(), 1);
    EXPECT_EQ(f.filas()[0].str("comentario"), "COPIA FIRMADA");
    EXPECT_EQ(LeerDocumento(c(), {"01", "01", "CLT", 7}, "contrato.pdf"), pdf);
    elegido = ruta() + "contrato.pdf";

    // "Ver" hands a private copy to the desktop's opener.
    f.btnVerClick();
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_FALSE(abiertos[0].startsWith(ruta()));
    QFile copia(abiertos[0]);
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), pdf);
    // The copy must be neither executable by its owner nor readable by other users.
    EXPECT_FALSE(copia.permissions() & (QFileDevice::ExeOwner | QFileDevice::ReadOther));

    // The same name again collides; a program is stored but never opened.
    f.btnNuevoClick();
    EXPECT_THROW(f.btnGuardarClick(), db::Error);
    // The failed save leaves the new row in editing, so it is cancelled before another file is
    // chosen.
    f.btnEditarClick();
    elegido = archivo("instalar.exe", "MZ");
    f.btnNuevoClick();
    f.btnGuardarClick();
    ASSERT_EQ(f.filas().size(), 2);
    // The row is looked up by name, since the order of the two files is not assumed.
    f.dbgDocumentos->selectRow(f.filas()[0].str("nombre_archivo") == "instalar.exe" ? 0 : 1);
    EXPECT_THROW(f.btnVerClick(), db::Error);
    EXPECT_EQ(abiertos.size(), 1);

    // Another record's files are its own.
    f.aNumero = "8";
    f.OpenDocumento();
    EXPECT_TRUE(f.filas().isEmpty());
}

TEST(DocumentosAdjuntos, NamesExtensionsAndWhatOpens)
{
    struct Caso {
        const char* ruta;
        const char* nombre;
        const char* extension;
    };
    // Both slash styles separate folders, whatever the platform. A colon is dropped, so
    // "D:foto.png" gives "Dfoto.png"; ".." gives no name at all; and the leading dot of ".bashrc"
    // does not start an extension. Letter case is kept.
    const Caso casos[] = {
        {"/home/ana/cedula.JPG", "cedula.JPG", ".JPG"},
        {"C:\\docs\\contrato.pdf", "contrato.pdf", ".pdf"},
        {"..\\..\\etc/passwd", "passwd", ""},
        {"D:foto.png", "Dfoto.png", ".png"},
        {"/tmp/..", "", ""},
        {"/tmp/.bashrc", ".bashrc", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.ruta);
        EXPECT_EQ(NombreDocumento(k.ruta), k.nombre);
        EXPECT_EQ(ExtensionDocumento(k.ruta), k.extension);
    }
    EXPECT_TRUE(EsImagenDocumento(".JPG"));
    EXPECT_FALSE(EsImagenDocumento(".pdf"));
    // Upper and lower case are both accepted here, while a file without an extension is refused
    // below.
    for (const char* e : {".pdf", ".DOCX", ".jpg", ".xlsx"})
        EXPECT_TRUE(SePuedeAbrirDocumento(e)) << e;
    for (const char* e : {".exe", ".bat", ".sh", ".lnk", ".desktop", "", ".js"})
        EXPECT_FALSE(SePuedeAbrirDocumento(e)) << e;
}

}  // namespace
