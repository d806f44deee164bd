/*
 * Exercises the customer data change requests and the customer notes, from entry on screen to the
 * stored rows and the printed reports. Three fixtures build on one another: the first seeds two
 * customers and the request counter, the second adds what the notes screen needs, and the third
 * stores four dated notes for the lists and reports. Questions are answered from a queue filled
 * before the click that asks them, and reports are caught through each screen's presentar
 * callback. The session globals decide who the author or approver is and which customer a screen
 * opens with.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "customers/notasclientes_reglas.h"
#include "customers/solicitudcambio_reglas.h"
#include "customers/screens/ucambiodatosclientes.h"
#include "customers/screens/udefnotasclientes.h"
#include "customers/screens/uregistrocrm.h"
#include "customers/reports/urepnotasclientes.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/codigodescripcion.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"

namespace {

// Base of all the fixtures here. It offers helpers to open a screen by its registered class name,
// type into it, close it and read single columns back from the request or from customer C1.
class PantallasSeguimiento : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        // These globals outlive a test, so they are set afresh. ANA is the user the approval,
        // annulment and authorship checks expect to find in the rows.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_cia_secuencia_clt = "A";
        gs_clt_codigo.clear();
        registrarVentanas();
        // C1 is the customer the requests change. C2 exists so that its cédula, 00200000022, can
        // be tried on C1 and be refused as already taken.
        prueba::clienteCompleto(c(), {.clt = "C1",
                                      .cedula = "00100000011",
                                      .rnc = "101000001",
                                      .fiador = "PEDRO GOMEZ"});
        prueba::clienteCompleto(c(), {.clt = "C2", .nombres = "LUIS", .cedula = "00200000022"});
        // The request counter stands at 7, so the first request of a test is number 8.
        prueba::insertarFila(c(), "secuencias",
                             {{"cia_codigo", "01"}, {"sec_codigo", "CDC"}, {"sec_ultimo", 7}});
    }
    // Creates the screen through the same registry the menu uses and casts it to its real type.
    // The result is null when the class is not a T, so callers assert on it before use; a window
    // that opens must be ended with cerrar.
    template <class T>
    T* abrir(const char* clase)
    {
        EXPECT_TRUE(VentanaRegistrada(clase)) << clase;
        auto* w = qobject_cast<T*>(CrearVentana(clase));
        EXPECT_TRUE(w) << clase;
        if (w) {
            w->show();
            QApplication::processEvents();
        }
        return w;
    }
    // close() alone does not free the window at once: its deletion is posted as an event,
    // delivered here because no event loop runs between the steps of a test.
    static void cerrar(QWidget* w)
    {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Selecting first makes the keys replace the old text, and the final Tab leaves the field,
    // which is what starts its checks.
    static void teclear(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    // Reads one column of a stored request, or an empty string if the number is unknown. Trimming
    // keeps column padding out of the comparisons.
    QString solicitud(const QString& num, const QString& col)
    {
        const db::Row s = LeerSolicitudCambio(c(), num);
        return s.isEmpty() ? QString() : s.str(col).trimmed();
    }
    // Reads one column of C1 straight from the table, past any screen. The name is placed in the
    // SQL text as it is, so pass a plain column name; the alias v lets one read serve for all of
    // them.
    QString cliente(const QString& col)
    {
        db::Query q(c());
        q.sql("select " + col + " as v from clientes where clt_codigo = 'C1'").open();
        return q.str("v").trimmed();
    }
};
QUIMBO_EN_MOTORES(PantallasSeguimiento);

TEST_P(PantallasSeguimiento, TheScreensOpenFromTheirMenuItems)
{
    QStringList enMenu;
    for (const menu::Item& i : menu::Items())
        if (i.clase) enMenu << QString::fromLatin1(i.clase);
    // "Registro de CRM" and "Reporte de CRM" have no menu item; the main window opens them.
    for (const char* clase :
         {"TfCambioDatosClientes", "Tfaprobacionsolicitudcambiodatoscliente",
          "Tfanulacionsolicitudcambiodatoscliente", "TFDefNotasClientes", "TFRepNotasClientes",
          "TFRegistroCRM", "TFReporteCRM"}) {
        SCOPED_TRACE(clase);
        if (!QByteArray(clase).contains("CRM")) {
            EXPECT_TRUE(enMenu.contains(clase));
        }
        ASSERT_TRUE(VentanaRegistrada(clase));
        // Watched through a QPointer so that the check after cerrar can tell a deleted window from
        // one that is merely hidden.
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        ASSERT_TRUE(w);
        w->show();
        QApplication::processEvents();
        EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
        cerrar(w);
        EXPECT_TRUE(w.isNull());
    }
}

TEST_P(PantallasSeguimiento, ARequestIsEnteredApprovedFromTheListAndThenFinal)
{
    auto* e = abrir<TfCambioDatosClientes>("TfCambioDatosClientes");
    ASSERT_TRUE(e);
    e->btnNuevo->click();
    // One more than the 7 in the counter.
    EXPECT_EQ(e->editNumero->text(), "8");
    EXPECT_EQ(e->lblestado->text(), "Pendiente");
    // Leaving the code field loads the customer's present data into the request, which the user
    // then alters.
    teclear(e->editCodigoCliente, "C1");
    EXPECT_EQ(e->edit("clt_nombres")->text(), "JUAN");
    EXPECT_EQ(e->edit("clt_cedula")->text(), "00100000011");

    // A cédula of 10 characters, and one another customer holds, are refused and cleared.
    teclear(e->edit("clt_cedula"), "0010000001");
    EXPECT_EQ((*mensajes)->last(), kCedulaLongitud);
    EXPECT_TRUE(e->edit("clt_cedula")->text().isEmpty());
    teclear(e->edit("clt_cedula"), "00200000022");
    EXPECT_EQ((*mensajes)->last(), "Esta CEDULA esta asignado al cliente No.: C2");
    EXPECT_TRUE(e->edit("clt_cedula")->text().isEmpty());
    // Eleven digits that neither C1 nor C2 holds, so this one stays in the field.
    teclear(e->edit("clt_cedula"), "00100000099");

    // Set directly, since no check on leaving these fields is under test. The remarks are given in
    // lower case and expected in upper case in the row.
    e->edit("clt_nombres")->setText("JUAN CARLOS");
    e->memoObservaciones->setPlainText("nueva direccion");
    e->btnGrabar->click();
    EXPECT_EQ(solicitud("8", "clt_nombres"), "JUAN CARLOS");
    EXPECT_EQ(solicitud("8", "clt_cedula"), "00100000099");
    EXPECT_EQ(solicitud("8", "clt_observaciones"), "NUEVA DIRECCION");
    // Saving a request leaves the customer's own row alone; the new name reaches it on approval.
    EXPECT_EQ(cliente("clt_nombres"), "JUAN");
    EXPECT_FALSE(e->editando());

    // Edited again, it keeps its number; the counter is not touched.
    e->btnEditar->click();
    ASSERT_TRUE(e->editando());
    e->edit("clt_apellidos")->setText("PEREZ DIAZ");
    e->btnGrabar->click();
    EXPECT_EQ(solicitud("8", "clt_apellidos"), "PEREZ DIAZ");
    EXPECT_EQ(contar("solicitud_cambio_datos_cliente"), 1);
    // A second number drawn by the edit would have left 9 here, and a second insert would have
    // made the count above 2.
    EXPECT_EQ(contar("secuencias", "sec_codigo = 'CDC' and sec_ultimo = 8"), 1);
    cerrar(e);

    // Approval: the list shows pending requests only, with the customer's current name.
    auto* a = abrir<Tfaprobacionsolicitudcambiodatoscliente>(
        "Tfaprobacionsolicitudcambiodatoscliente");
    ASSERT_TRUE(a);
    a->btnBuscarClick();
    EXPECT_TRUE(a->frame->isVisible());
    // The state filter is locked, so the user cannot widen the list beyond what this screen may
    // approve.
    EXPECT_FALSE(a->frame->rgEstado->isEnabled());
    ASSERT_EQ(a->frame->dbgSolicitudes->rowCount(), 1);
    // Column 3 holds the name asked for and column 4 the one the customer has now; they differ
    // because nothing has been applied yet.
    EXPECT_EQ(a->frame->dbgSolicitudes->item(0, 3)->text(), "JUAN CARLOS");
    EXPECT_EQ(a->frame->dbgSolicitudes->item(0, 4)->text(), "JUAN");
    // Picking a row hides the list and loads that request into the screen.
    a->frame->elegir(0);
    EXPECT_FALSE(a->frame->isVisible());
    EXPECT_EQ(a->numeroActual(), "8");
    // The approver can read the proposed data but not alter it; the remarks stay open, and what is
    // written there goes to the customer below.
    EXPECT_TRUE(a->edit("clt_nombres")->isReadOnly());
    EXPECT_FALSE(a->memoObservaciones->isReadOnly());
    a->memoObservaciones->setPlainText("verificado por telefono");

    // A "No" to the second question leaves everything as it was.
    (*mensajes)->answer(true);
    (*mensajes)->answer(false);
    // The click asks both questions before it returns, so the two answers had to be queued
    // beforehand, in the order of the questions.
    a->btnAprobar->click();
    EXPECT_EQ(solicitud("8", "clt_estado"), "P");

    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    a->btnAprobar->click();
    EXPECT_EQ((*mensajes)->last(), kSolicitudCambioAprobada);
    EXPECT_EQ(solicitud("8", "clt_estado"), "A");
    // The approver is taken from the session user, gs_usr_codigo.
    EXPECT_EQ(solicitud("8", "usr_codigo_aprueba"), "ANA");
    EXPECT_EQ(cliente("clt_nombres"), "JUAN CARLOS");
    // The approver's remark, not the "NUEVA DIRECCION" entered with the request, ends up on the
    // customer.
    EXPECT_EQ(cliente("clt_observaciones"), "VERIFICADO POR TELEFONO");
    EXPECT_EQ(a->lblestado->text(), "Aprobada");

    // Approving it again fails with the reason, and nothing changes.
    ejecutar("update clientes set clt_nombres = 'OTRO' where clt_codigo = 'C1'");
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    // The customer was renamed to OTRO directly in the table, so applying the request a second
    // time would show as JUAN CARLOS coming back.
    a->btnAprobar->click();
    EXPECT_EQ((*mensajes)->last(), kProcesoCancelado + kSolicitudAprobadaNoModificable);
    EXPECT_EQ(cliente("clt_nombres"), "OTRO");
    cerrar(a);

    // The annulment screen reaches pending requests only.
    auto* n = abrir<Tfanulacionsolicitudcambiodatoscliente>(
        "Tfanulacionsolicitudcambiodatoscliente");
    ASSERT_TRUE(n);
    n->editclt_codigo->setText("8");
    // The handler is called directly rather than through an event, so guarded receives its
    // failure: it returns false and the message can be read from the log. Request 8 is approved by
    // now and so out of reach.
    EXPECT_FALSE(ui::guarded([n] { n->editclt_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "Cliente no encontrado.");
    EXPECT_TRUE(n->numeroActual().isEmpty());
    cerrar(n);

    // Nor can the entry screen change it any more.
    auto* e2 = abrir<TfCambioDatosClientes>("TfCambioDatosClientes");
    ASSERT_TRUE(e2);
    e2->editclt_codigo->setText("8");
    // Unlike the annulment screen, this one still finds the approved request; the refusal comes
    // when editing is attempted.
    e2->editclt_codigoExit();
    e2->btnEditar->click();
    EXPECT_EQ((*mensajes)->last(), kSolicitudAprobadaNoModificable);
    EXPECT_FALSE(e2->editando());
    cerrar(e2);
}

TEST_P(PantallasSeguimiento, AnnulmentFromTheListLeavesTheCustomer)
{
    // The request is built through the rule functions instead of the entry screen. The proposed
    // name must be set after the copy, which would otherwise overwrite it with the customer's own.
    QVariantHash s = NuevaSolicitudCambio(c(), QDate(2026, 3, 1));
    CopiarClienteASolicitud(c(), s, "C1");
    s["clt_nombres"] = "PROPUESTO";
    GrabarSolicitudCambio(c(), s, true);

    auto* n = abrir<Tfanulacionsolicitudcambiodatoscliente>(
        "Tfanulacionsolicitudcambiodatoscliente");
    ASSERT_TRUE(n);
    EXPECT_FALSE(n->verificador);
    n->btnBuscarClick();
    ASSERT_EQ(n->frame->filas().size(), 1);
    n->frame->elegir(0);
    // The screen shows the proposal, while the customer remains JUAN to the end of the test.
    EXPECT_EQ(n->edit("clt_nombres")->text(), "PROPUESTO");
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    n->btnAnularClick();
    EXPECT_EQ((*mensajes)->last(), kSolicitudCambioAnulada);
    // N marks the annulled request. It is number 8 again because each test starts from a counter
    // at 7.
    EXPECT_EQ(solicitud("8", "clt_estado"), "N");
    EXPECT_EQ(solicitud("8", "usr_codigo_anula"), "ANA");
    EXPECT_EQ(cliente("clt_nombres"), "JUAN");
    cerrar(n);
}

// Adds one active and one inactive note type, an action, and ANA as a user of company 01, then
// hands C1 over as the current customer.
class PantallaNotas : public PantallasSeguimiento {
  protected:
    void SetUp() override
    {
        PantallasSeguimiento::SetUp();
        // The limit of 5 days is what the commitment date is tested against: 6 days ahead is
        // refused and 5 is accepted.
        prueba::insertarFila(c(), "status_nota", {{"cia_codigo", "01"},
                                                  {"status_notaid", 2},
                                                  {"descripcion", "LLAMADA"},
                                                  {"maximo_dias", 5},
                                                  {"estado", "A"}});
        // Inactive, so the type list must leave it out and show a single entry.
        prueba::insertarFila(c(), "status_nota", {{"cia_codigo", "01"},
                                                  {"status_notaid", 4},
                                                  {"descripcion", "VIEJA"},
                                                  {"maximo_dias", 5},
                                                  {"estado", "I"}});
        prueba::insertarFila(c(), "accion", {{"cia_codigo", "01"},
                                             {"codigo_accion", 1},
                                             {"descripcion_accion", "VISITAR"},
                                             {"estado", "A"}});
        prueba::insertarFila(c(), "usuarios", {{"usr_codigo", "ANA"},
                                               {"usuarioid", 7},
                                               {"usr_nombre", "ANA MARTE"},
                                               {"usr_estado", "A"}});
        prueba::insertarFila(c(), "usuario_compania", {{"usr_codigo", "ANA"}, {"cia_codigo", "01"}});
        // Has to follow the base SetUp, which clears this global.
        gs_clt_codigo = "C1";
    }
};
// GoogleTest instantiates parameterised tests by fixture, so a derived fixture needs its own line;
// the one for its base does not cover it.
QUIMBO_EN_MOTORES(PantallaNotas);

TEST_P(PantallaNotas, ANoteIsWrittenWithinItsLimitListedByStateAndPrinted)
{
    auto* p = abrir<TFDefNotasClientes>("TFDefNotasClientes");
    ASSERT_TRUE(p);
    // The customer handed over is loaded; only active types are offered.
    EXPECT_EQ(p->editclt_codigo->text(), "C1");
    EXPECT_FALSE(p->editNombre->text().isEmpty());
    EXPECT_EQ(p->cmbTipo->count(), 1);
    // With no note selected there is nothing to print, and the same holds while a new one is being
    // written.
    EXPECT_FALSE(p->btnImprimir->isEnabled());

    p->btnNuevo->click();
    ASSERT_TRUE(p->editando());
    EXPECT_FALSE(p->btnImprimir->isEnabled());
    // The starting date comes from the form itself, so both limit checks count from the day the
    // form uses.
    const QDate hoy = p->dtpFechaRelacion->date();
    p->cmbTipo->setCode("2");
    p->cmbAccion->setCode("1");
    p->memoComentario->setPlainText("PROMETIO PAGAR EL VIERNES");
    // Two related people picked into the empty contact memo.
    p->btnContactoClick();
    EXPECT_EQ(p->btnContacto->text(), "Ocultar");
    // The list must offer at least two people, or the at(0) and at(1) below would be out of range.
    ASSERT_GE(p->contactos().size(), 2);
    p->agregarContacto(0);
    p->agregarContacto(1);
    const QString l0 = LineaContacto(p->contactos().at(0));
    const QString l1 = LineaContacto(p->contactos().at(1));
    // Each contact goes on a line of its own. Empty lines are skipped and the ends trimmed, so a
    // trailing line break does not matter.
    const QStringList lineas = p->memoContacto->toPlainText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 2);
    EXPECT_EQ(lineas[0].trimmed(), l0.trimmed());
    EXPECT_EQ(lineas[1].trimmed(), l1.trimmed());

    p->dtpFechaRelacion->setDate(hoy.addDays(6));
    p->btnGrabar->click();
    EXPECT_EQ((*mensajes)->last(), kFechaCompromisoNoPermitida);
    // A refused save keeps the form in editing with its data, so correcting the date is enough to
    // try again.
    EXPECT_TRUE(p->editando());
    EXPECT_EQ(contar("nota_cliente"), 0);
    p->dtpFechaRelacion->setDate(hoy.addDays(5));
    p->btnGrabar->click();
    EXPECT_FALSE(p->editando());
    // First note drawn from the counter; the refused attempt stored no row and used up no number.
    ASSERT_EQ(contar("nota_cliente", "ncl_codigo = 1 and ncl_referencia = '2-1'"), 1);
    ASSERT_EQ(p->notas().size(), 1);
    EXPECT_EQ(p->dbgNotas->item(0, 2)->text(), "LLAMADA");
    EXPECT_EQ(p->editncl_codigo->text(), "1");

    // The printout, through the report engine.
    std::unique_ptr<report::Document> hoja;
    // Generates the document while the report is at hand and keeps it for the checks after the
    // click.
    p->presentar = [&](report::Report& r) {
        hoja = std::make_unique<report::Document>(r.generate());
    };
    p->btnImprimir->click();
    ASSERT_TRUE(hoja);
    const QStringList textos = hoja->texts(0);
    // contains matches whole texts, so "1" must be printed as an entry of its own and is not
    // satisfied by "2-1".
    for (const char* t : {"LLAMADA", "Número:", "1", "PROMETIO PAGAR EL VIERNES", "Próximo paso:",
                          "VISITAR", "ANA MARTE", "Realizado por", "2-1"})
        EXPECT_TRUE(textos.contains(t)) << t;

    // Another user cannot edit it.
    gs_usr_codigo = "LUIS";
    // The note belongs to ANA and the session user is now LUIS. The global is put back below, or
    // the next edit would be refused too.
    p->btnEditar->click();
    EXPECT_EQ((*mensajes)->last(), kNotaDeOtroUsuario);
    EXPECT_FALSE(p->editando());
    gs_usr_codigo = "ANA";

    // Closed, it leaves the active list and stays in "Todas".
    p->btnEditar->click();
    ASSERT_TRUE(p->editando());
    // The type is fixed once the note has been stored; its state can still change.
    EXPECT_FALSE(p->cmbTipo->isEnabled());
    p->cmbEstado->setCode("C");
    p->btnGrabar->click();
    // Saved again from what was read: its dates stay.
    EXPECT_EQ(contar("nota_cliente", "ncl_estado = 'C' and ncl_fecha is not null"
                                     " and ncl_fecha_relacion is not null"),
              1);
    EXPECT_TRUE(p->notas().isEmpty());
    // Button 2 is "Todas", which brings the closed note back into the list.
    p->rgEstado->button(2)->click();
    EXPECT_EQ(p->notas().size(), 1);

    // A note without an action finds nothing to print.
    ejecutar("update nota_cliente set codigo_accion = null");
    // The action was removed directly in the table, so the customer is loaded again to bring the
    // screen in line with the row.
    p->OpenCRM("C1");
    p->btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), kNotaNoEncontrada);
    cerrar(p);
}

// Stores four notes with fixed dates in March 2026: two of ANA's for C1, one active and one
// closed, one of LUIS's for C2, and one of ANA's for C2 on the 20th, outside the ranges most
// checks use. No customer is handed over.
class NotasGrabadas : public PantallaNotas {
  protected:
    void SetUp() override
    {
        PantallaNotas::SetUp();
        gs_clt_codigo.clear();
        prueba::insertarFila(c(), "usuarios", {{"usr_codigo", "LUIS"},
                                               {"usuarioid", 8},
                                               {"usr_nombre", "LUIS REYES"},
                                               {"usr_estado", "A"}});
        // The first date is the note's own and the second is its commitment; keeping them apart
        // lets the reports show which of the two a range is applied to.
        nota("C1", "ANA", 2, QDate(2026, 3, 2), QDate(2026, 3, 5), "A", "LLAMAR EL LUNES");
        nota("C1", "ANA", 2, QDate(2026, 3, 3), QDate(2026, 3, 8), "C", "PAGO RECIBIDO");
        nota("C2", "LUIS", 2, QDate(2026, 3, 4), QDate(2026, 3, 6), "A", "NO CONTESTA");
        nota("C2", "ANA", 2, QDate(2026, 3, 20), QDate(2026, 3, 20), "A", "FUERA DE RANGO");
    }
    // Stores a note in the name of usr. The author is not an argument of the rule functions, so
    // the session user is switched for the call and then set back to ANA, whom the tests expect.
    void nota(const QString& clt, const QString& usr, int tipo, const QDate& fecha,
              const QDate& compromiso, const QString& estado, const QString& comentario)
    {
        gs_usr_codigo = usr;
        QVariantHash n = NuevaNotaCliente(clt, fecha);
        n["status_notaid"] = tipo;
        n["ncl_fecha_relacion"] = compromiso;
        n["ncl_estado"] = estado;
        n["ncl_comentario"] = comentario;
        n["codigo_accion"] = 1;
        GrabarNotaCliente(c(), n);
        gs_usr_codigo = "ANA";
    }
    // Prints the screen's report and returns the texts of all its pages. The list is empty when
    // the screen printed nothing, for instance because no note matched. The callback is set anew
    // each time, since it writes to the local of the current call.
    template <class T>
    QStringList imprimir(T* p)
    {
        std::unique_ptr<report::Document> hoja;
        p->presentar = [&](report::Report& r) {
            hoja = std::make_unique<report::Document>(r.generate());
        };
        p->btnImprimir->click();
        QStringList textos;
        if (hoja)
            for (int i = 0; i < hoja->pageCount(); ++i) textos << hoja->texts(i);
        return textos;
    }
};
QUIMBO_EN_MOTORES(NotasGrabadas);

TEST_P(NotasGrabadas, RegistroDeCRMNumbersFromTheSameCounterAsTheNotesScreen)
{
    gs_clt_codigo = "C1";
    auto* p = abrir<TFRegistroCRM>("TFRegistroCRM");
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->editNombre->text().isEmpty());
    // Active notes of the customer only.
    ASSERT_EQ(p->qryNotas->count(), 1);
    EXPECT_EQ(p->qryNotas->str("ncl_comentario").trimmed(), "LLAMAR EL LUNES");
    p->rgEstado->button(2)->click();
    EXPECT_EQ(p->qryNotas->count(), 2);

    // Another workstation has drawn numbers meanwhile: the grid's new note takes the next one.
    ejecutar("update secuencias set sec_ultimo = 14 where sec_codigo = 'CRM'");
    // The counter was moved to 14 after the screen had opened, so a number worked out at opening
    // would be wrong: the note must get 15.
    p->qryNotas->append();
    p->qryNotas->setValue("ncl_comentario", "VISITA PROGRAMADA");
    p->qryNotas->setValue("ncl_fecha_relacion", QDate(2026, 4, 1));
    p->qryNotas->post();
    // The test set just the comment and the commitment date; the number, state, user and locality
    // are filled in while the row is added and posted.
    EXPECT_EQ(contar("nota_cliente", "clt_codigo = 'C1' and ncl_codigo = 15 and ncl_estado = 'A'"
                                     " and usr_codigo = 'ANA' and loc_codigo = '01'"),
              1);
    EXPECT_EQ(contar("secuencias", "sec_codigo = 'CRM' and sec_ultimo = 15"), 1);
    QVariantHash otra = NuevaNotaCliente("C1", QDate(2026, 4, 2));
    otra["status_notaid"] = 2;
    // The rule function used for the notes goes on from the grid's 15, which shows that both draw
    // on one counter.
    EXPECT_EQ(GrabarNotaCliente(c(), otra), 16);

    p->btnLimpiarClick();
    EXPECT_EQ(p->qryNotas->count(), 0);
    cerrar(p);
    // Closing also clears the customer handed over, so the next screen does not open on C1.
    EXPECT_TRUE(gs_clt_codigo.isEmpty());
}

TEST_P(NotasGrabadas, ReporteDeCRMListsByCustomerWithinTheCommitmentRange)
{
    auto* p = abrir<TFReporteCRM>("TFReporteCRM");
    ASSERT_TRUE(p);
    // The range starts at today, so it is set explicitly to cover the seeded notes.
    EXPECT_EQ(p->editfecha_inicio->date(), QDate::currentDate());
    p->editfecha_inicio->setDate(QDate(2026, 3, 1));
    // PAGO RECIBIDO is due exactly on the 8th, so finding it proves that the last day counts. The
    // commitments on the 5th and 6th fall inside, and the one on the 20th does not.
    p->editfecha_fin->setDate(QDate(2026, 3, 8));
    QStringList textos = imprimir(p);
    for (const char* t : {"Reporte de Notas por Clientes", "Desde el: 01/03/2026  Hasta el: 08/03/2026",
                          "C1", "JUAN PEREZ", "LLAMAR EL LUNES", "PAGO RECIBIDO", "C2",
                          "NO CONTESTA"})
        EXPECT_TRUE(textos.contains(t)) << t;
    EXPECT_FALSE(textos.contains("FUERA DE RANGO"));
    // C1's note comes before C2's, as the listing goes by customer.
    EXPECT_LT(textos.indexOf("LLAMAR EL LUNES"), textos.indexOf("NO CONTESTA"));

    // A customer range and a state narrow it; nothing left says so.
    p->clienteDesde->codigo()->setText("C2");
    p->setOpcion("rgEstado", 0);
    textos = imprimir(p);
    // Starting at C2 drops both notes of C1, and option 0 keeps the active ones.
    EXPECT_TRUE(textos.contains("NO CONTESTA"));
    EXPECT_FALSE(textos.contains("LLAMAR EL LUNES"));
    p->setOpcion("rgEstado", 1);
    // Option 1 asks for closed notes. C2 has none, so nothing is printed and the screen says why.
    EXPECT_TRUE(imprimir(p).isEmpty());
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
    cerrar(p);
}

TEST_P(NotasGrabadas, NotesReportByAuthorSummaryOrDetailAndByType)
{
    gb_notas_pendientes = true;
    auto* p = abrir<TFRepNotasClientes>("TFRepNotasClientes");
    ASSERT_TRUE(p);
    p->editfecha_inicio->setDate(QDate(2026, 3, 1));
    p->editfecha_fin->setDate(QDate(2026, 3, 10));
    // By author, summary: one heading and one count per author, no note lines.
    QStringList textos = imprimir(p);
    // Set to true before the screen opens and expected to be false once the first report has been
    // printed.
    EXPECT_FALSE(gb_notas_pendientes);
    // ANA and LUIS both wrote notes between the 1st and the 10th, so there is one heading for
    // each.
    EXPECT_EQ(textos.count("USUARIO:"), 2);
    EXPECT_TRUE(textos.contains("ANA"));
    EXPECT_TRUE(textos.contains("LUIS"));
    // By the note's own date ANA has the 2nd and the 3rd, and LUIS adds the 4th for a total of 3;
    // the note of the 20th is left out.
    EXPECT_TRUE(textos.contains("2"));  // ANA's notes in the range
    EXPECT_TRUE(textos.contains("3"));  // all of them
    EXPECT_FALSE(textos.contains("LLAMAR EL LUNES"));
    EXPECT_FALSE(textos.contains("LLAMADA"));

    // Detail instead of summary: the same notes now appear with their type, customer and comment.
    p->setOpcion("rgFormato", 1);
    textos = imprimir(p);
    for (const char* t : {"LLAMADA", "Cliente:", "LLAMAR EL LUNES", "PAGO RECIBIDO", "NO CONTESTA"})
        EXPECT_TRUE(textos.contains(t)) << t;

    // By type, one author, the commitment date: LUIS's note due on the 6th.
    p->setOpcion("rgAgrupado", 0);
    p->setOpcion("rgFecha", 1);
    p->editusr_codigo->setText("LUIS");
    // A range of one day. LUIS's note is dated the 4th and due on the 6th, so it can be found here
    // by its commitment but not by its own date.
    p->editfecha_inicio->setDate(QDate(2026, 3, 6));
    p->editfecha_fin->setDate(QDate(2026, 3, 6));
    textos = imprimir(p);
    EXPECT_TRUE(textos.contains("NO CONTESTA"));
    EXPECT_TRUE(textos.contains("06/03/2026"));
    EXPECT_FALSE(textos.contains("LLAMAR EL LUNES"));
    EXPECT_FALSE(textos.contains("USUARIO:"));

    // A collector no customer has.
    p->cobrador->codigo()->setText("ZZ");
    // The code typed matches no customer, so the filter leaves no notes and the report ends in the
    // message instead of a blank page.
    EXPECT_TRUE(imprimir(p).isEmpty());
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
    cerrar(p);
}

// What both notes reports print, pinned from them as they read every column of the notes: the
// customer report, then the notes report by author and by type, summed and in detail, by the
// note's date and by the commitment's; a second type so that the types group apart.
TEST_P(NotasGrabadas, NotesReportsPrintAsPinned)
{
    // The type goes in before the note that uses it. That note gives LUIS a second customer and C1
    // a second author, so the groupings differ from one another.
    prueba::insertarFila(c(), "status_nota", {{"cia_codigo", "01"}, {"status_notaid", 3},
                                              {"descripcion", "VISITA"}, {"maximo_dias", 5},
                                              {"estado", "A"}});
    nota("C1", "LUIS", 3, QDate(2026, 3, 5), QDate(2026, 3, 9), "A", "VISITAR EN LA TARDE");
    std::string huella;
    QString texto;
    // Receives the report in place of the preview and stores its fingerprint together with its
    // text; the text is shown when a comparison fails, as the fingerprint alone would not tell
    // what was printed.
    const auto fijar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };

    auto* crm = abrir<TFReporteCRM>("TFReporteCRM");
    ASSERT_TRUE(crm);
    crm->presentar = fijar;
    crm->editfecha_inicio->setDate(QDate(2026, 3, 1));
    // The whole month, so the note due on the 20th is part of this report too.
    crm->editfecha_fin->setDate(QDate(2026, 3, 31));
    crm->btnImprimir->click();
    EXPECT_EQ(huella, "7b15c790509dd772") << texto.toStdString();
    cerrar(crm);

    auto* p = abrir<TFRepNotasClientes>("TFRepNotasClientes");
    ASSERT_TRUE(p);
    p->presentar = fijar;
    p->editfecha_inicio->setDate(QDate(2026, 3, 1));
    // The four notes other than the one of the 20th fall in this range by either date: they are
    // dated from the 2nd to the 5th and due from the 5th to the 9th.
    p->editfecha_fin->setDate(QDate(2026, 3, 10));
    // One combination of the screen's three option groups with the fingerprint its report must
    // have.
    struct Caso {
        int agrupado, formato, fecha;
        const char* esperada;
    };
    // Grouping 1 is by author and 0 by type; format 0 is the summary and 1 the detail; date 0 is
    // the note's own and 1 the commitment. Thus {0, 1, 1} is by type, in detail, by commitment.
    const Caso casos[] = {{1, 0, 0, "cf07cc3259e3893d"}, {1, 1, 0, "306f5ca8cc0ff68c"},
                          {0, 0, 0, "12dfb2b867c29dde"}, {0, 1, 1, "df9d68f0da095194"}};
    for (const Caso& k : casos) {
        p->setOpcion("rgAgrupado", k.agrupado);
        p->setOpcion("rgFormato", k.formato);
        p->setOpcion("rgFecha", k.fecha);
        // Cleared before each print, so that a click that prints nothing compares as empty and not
        // as the previous case.
        huella.clear();
        p->btnImprimir->click();
        EXPECT_EQ(huella, k.esperada) << k.agrupado << k.formato << k.fecha << ": "
                                      << texto.toStdString();
    }
    cerrar(p);
}

}  // namespace
