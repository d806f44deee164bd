// What the posting and annulment of invoices and returns ask, under which caption, and how each
// run ends, driven through the screen.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "core/screens/abrirformulario.h"
#include "core/screens/umensage.h"
#include "core/screens/ventanas.h"
#include "invoicing/screens/uproactualizacionfacdev.h"
#include "platform/ui/stringgrid.h"
#include "posteo_prueba.h"

namespace {

// Prepares three pending invoices and one pending return, and keeps the open screen in pantalla so
// that it can be closed between cases and at the end.
class PreguntasFacDev : public PosteoDeFactura {
  protected:
    void SetUp() override
    {
        PosteoDeFactura::SetUp();
        // A fatal assertion in the base SetUp() only returns from that function; without this
        // check the inserts below would run on a half-prepared fixture.
        if (HasFatalFailure()) return;
        registrarVentanas();
        gs_forma_activa.clear();
        // ER is the concept typed by the cases that annul a document.
        prueba::insertarFila(c(), "concepto_anulacion",
                             {{"cia_codigo", "01"}, {"can_codigo", "ER"}, {"can_descripcion", "ERROR"}});
        // Invoice 1 is the one that posts well; invoice 2 is first cancelled, then annulled.
        factura({.tdo = "FF", .fac = 1, .cpa = "CO", .neto = 10, .lineas = {{.cantidad = 1}}});
        factura({.tdo = "FF", .fac = 2, .cpa = "CO", .neto = 10, .lineas = {{.cantidad = 1}}});
        factura({.tdo = "FF", .fac = 3, .cpa = "CO", .neto = 10, .lineas = {{.cantidad = 1}}});
        // Invoice 3 is already in receivables: its posting fails.
        prueba::insertarFila(c(), "transacciones_cxc",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "FF"},
                              {"cxc_codigo", 3},
                              {"cxc_item", 1},
                              {"clt_codigo", "C1"},
                              {"cxc_estado", "A"}});
        prueba::tipoDocumento(c(), {.tdo = "XD", .tipo = "DV", .entradaSalida = "E"});
        // The return refers to invoice FF 1 and starts pending, as does its detail row, which
        // repeats the same company, location, type and number.
        prueba::insertarFila(c(), "devoluciones_ventas",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "XD"},
                              {"dev_codigo", 1},
                              {"dev_fecha", QDate(2024, 2, 1)},
                              {"clt_codigo", "C1"},
                              {"alm_codigo", "01"},
                              {"tdo_codigo_referencia", "FF"},
                              {"fac_codigo_referencia", 1},
                              {"dev_neto", 10.0},
                              {"dev_estado", "P"}});
        prueba::insertarFila(c(), "devoluciones_ventas_detalle",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "XD"},
                              {"dev_codigo", 1},
                              {"dde_item", 1},
                              {"alm_codigo", "01"},
                              {"tpi_codigo", "01"},
                              {"art_codigo", "A1"},
                              {"unm_codigo", "UND"},
                              {"dde_cantidad", 1.0},
                              {"dde_estado", "P"}});
    }
    void TearDown() override
    {
        // The screen must be gone before the base TearDown() runs. pantalla is null if the window
        // was already deleted, and then there is nothing to close.
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The mode is a global and would otherwise carry over into the next test.
        gs_modo_fac_dev.clear();
        PosteoDeFactura::TearDown();
    }

    // The screen with the one document listed and marked.
    TFproActualizacionFacDev& listar(const QString& modo, const QString& tdo, qint64 numero)
    {
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Cleared after the old screen is deleted and before the new one is shown, so the new one
        // does not find another process registered.
        gs_forma_activa.clear();
        gs_modo_fac_dev = modo;
        auto* p = new TFproActualizacionFacDev;
        pantalla = p;
        p->show();
        QApplication::setActiveWindow(p);
        QApplication::processEvents();
        p->edittdo_codigo->setText(tdo);
        // The same number as both ends of the range limits the search to one document.
        p->editfad_codigod->setText(QString::number(numero));
        p->editfad_codigoh->setText(QString::number(numero));
        p->btnBuscar->click();
        // A failure here is recorded but does not stop the case, because a fatal assertion cannot
        // be used in a function that returns a value.
        EXPECT_EQ(p->sgTransacciones->cells(2, 0), QString::number(numero));
        p->sgTransacciones->setCells(0, 0, "#");
        return *p;
    }

    // Only XD reads the returns table; any other type reads the invoices. Both queries name their
    // column e, so one read serves both. The filter is the number alone, which is enough while
    // each table holds one document per number.
    QString estado(const QString& tdo, qint64 numero)
    {
        const bool dev = tdo == "XD";
        db::Query q(c());
        q.sql(dev ? "select dev_estado as e from devoluciones_ventas where dev_codigo = :n"
                  : "select fac_estado as e from facturas where fac_codigo = :n")
            .bind("n", numero)
            .open();
        return q.str("e");
    }

    // Becomes null by itself when the window is deleted, which is what makes the checks in
    // listar() and TearDown() valid.
    QPointer<QWidget> pantalla;
};

const QString kConfirmacion = QStringLiteral("Confirmación !!!");
const QStringList kActualizar = {"Desea Actualizar el(los) documento(s) ?",
                                 "Está seguro(a) de Actualizar ?"};
const QStringList kRechazar = {"Desea Rechazar el(los) documento(s) ?",
                               "Está seguro(a) de Rechazar ?"};

// Each action asks its own questions under the emphatic caption; a blank concept is refused
// before any question; no cost method is asked for; a failed document is named before its
// failure's own text.
TEST_P(PreguntasFacDev, PreguntasTitulosYCierres)
{
    // With no cost method set, a prompt for one would appear as an extra entry in the log and
    // break the comparisons below.
    gs_costo_utilizado.clear();
    // The cases share one database and depend on their order: invoice 2 must still be pending
    // after its cancelled posting, so that the later case can take it from P to R. The case with
    // no concept queues two yes answers although it expects no question, so one asked by mistake
    // would show up in the log.
    struct Caso {
        const char* nombre;
        QString modo;
        QString tdo;
        qint64 numero;
        bool rechazar;
        QString concepto;
        QList<bool> respuestas;
        QStringList preguntas;
        QStringList despues;  // what is shown after the questions, in order
        QString estado;
    } casos[] = {
        {"actualizar factura", "F", "FF", 1, false, "", {true, true}, kActualizar,
         {"El proceso ha concluido satisfactoriamente."}, "A"},
        {"actualizar cancelado", "F", "FF", 2, false, "", {true, false}, kActualizar,
         {"Proceso Cancelado."}, "P"},
        {"actualizar con fallo", "F", "FF", 3, false, "", {true, true}, kActualizar,
         {"Ha ocurrido un error desconocido con la transaccion: FF-3 Por favor revise los datos "
          "y trate de nuevo.",
          "No puede continuar porque esta factura ya existe en CXC"},
         "P"},
        {"anular sin concepto", "F", "FF", 2, true, "", {true, true}, {},
         {"Debe especificar un concepto de anulación."}, "P"},
        {"anular factura", "F", "FF", 2, true, "ER", {true, true}, kRechazar,
         {"Proceso Terminado Satisfactoriamente."}, "R"},
        {"anular devolucion", "D", "XD", 1, true, "ER", {true, true}, kRechazar,
         {"Proceso Terminado Satisfactoriamente."}, "R"},
    };
    for (const Caso& k : casos) {
        // Adds the case name to failures, including those raised inside listar().
        SCOPED_TRACE(k.nombre);
        TFproActualizacionFacDev& p = listar(k.modo, k.tdo, k.numero);
        p.editcan_codigo->setText(k.concepto);
        (*mensajes)->clear();
        // Answers are used in the order queued: {true, false} accepts the first question and
        // refuses the second.
        for (bool r : k.respuestas) (*mensajes)->answer(r);
        (k.rechazar ? p.btnRechazar : p.btnActualizar)->click();
        QStringList preguntas, despues;
        // Splits the log into questions and everything else. Each list keeps its own order, but
        // the order between the two lists is not compared.
        for (const auto& e : (*mensajes)->log()) {
            if (e.kind == ui::Messages::Kind::Question) {
                preguntas << e.text;
                EXPECT_EQ(e.caption, kConfirmacion) << e.text.toStdString();
            } else {
                despues << e.text;
            }
        }
        EXPECT_EQ(preguntas, k.preguntas);
        EXPECT_EQ(despues, k.despues);
        // For invoice 3 this expects P: the failed posting leaves it pending.
        EXPECT_EQ(estado(k.tdo, k.numero), k.estado);
    }
}

// In the main window the closing text goes to the system message window, and the posting screen
// stays the process registered, so it keeps working once the message is closed.
TEST_P(PreguntasFacDev, CierreEnLaVentanaDeMensajes)
{
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    EstablecerAreaMDI(&area);
    // Declared after area, so it is destroyed first and the global pointer is reset while the area
    // still exists. It also runs when an ASSERT leaves the test early.
    struct Restaurar {
        ~Restaurar() { EstablecerAreaMDI(nullptr); }
    } restaurar;
    gs_modo_fac_dev = "F";
    // The cast gives null if the window did not open or is of another class, and the next line
    // then stops the test.
    auto* p = qobject_cast<TFproActualizacionFacDev*>(AbrirFormularioMDI("TFproActualizacionFacDev"));
    ASSERT_TRUE(p);
    // Lets TearDown() close the screen if a later assertion ends the test early.
    pantalla = p;
    QApplication::processEvents();
    p->edittdo_codigo->setText("FF");
    p->editfad_codigod->setText("1");
    p->editfad_codigoh->setText("1");
    p->btnBuscar->click();
    p->sgTransacciones->setCells(0, 0, "#");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p->btnActualizar->click();
    QApplication::processEvents();
    EXPECT_EQ(estado("FF", 1), "A");
    // Fatal, because the lines below dereference the pointer.
    ASSERT_TRUE(fmensage);
    EXPECT_EQ(fmensage->Memo2->toPlainText(), "El proceso ha concluido satisfactoriamente.");
    // In the previous test, with no MDI area set, this same text arrives through mensajes; here it
    // must appear only in the message window.
    EXPECT_FALSE((*mensajes)->contains("concluido"));
    // A process ended well is no refusal: no "Stop" in red over it.
    EXPECT_TRUE(fmensage->lblStop->isHidden());
    EXPECT_EQ(gs_forma_activa, "FproActualizacionFacDev");
    fmensage->sbAceptarClick();
    QApplication::processEvents();
    // Repeats the activation by hand. If the message window had left another name registered, the
    // screen would disable its buttons and show the STOP text checked below.
    p->FormActivate();
    EXPECT_TRUE(p->btnActualizar->isEnabled());
    EXPECT_FALSE((*mensajes)->contains("STOP!!!"));
    area.closeAllSubWindows();
    // Completes the pending deletions while area is still alive and before TearDown() looks at
    // pantalla.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QUIMBO_EN_MOTORES(PreguntasFacDev);

}  // namespace
