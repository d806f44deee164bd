// The pro-forma screens as the user gets them: opened from the menu, the invoice generation
// handing a pro-forma to the invoice form, the annulment and the search frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>

#include "core/screens/abrirformulario.h"
#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "invoicing/screens/uprofacturas.h"
#include "invoicing_variants/prefacturas_abiertas.h"
#include "invoicing_variants/screens/uframebusquedaprefacturas.h"
#include "invoicing_variants/screens/uproanulacionprefacturas.h"
#include "invoicing_variants/screens/uprogeneracionfacturas.h"
#include "platform/ui/botonespregunta.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "prefacturas_listas_prueba.h"

namespace {

namespace abiertas = prefacturasabiertas;
using L = TFproListaPrefacturas;

// Drives the pro-forma screens through their buttons and handlers, then compares the grid, the
// messages and the stored states. The fixture sets up a main window with an MDI area and empties
// the globals that carry a document from one form to another. The list tests insert pro-formas,
// open a screen with abrir, search with buscar and read the rows with lista. In the stored states
// P is open, A is taken by an invoice and R is annulled. Answers to questions are queued before
// the click that asks them. The search frame is tested by itself, outside the MDI area.
class PantallasPrefacturas : public prueba::PrefacturasBase {
  protected:
    void SetUp() override
    {
        PrefacturasBase::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // checked here before going on. Stopping at this point leaves area null.
        if (HasFatalFailure()) return;
        registrarVentanas();
        gs_alm_default = "01";
        gs_costo_utilizado = "P";
        gr_cia_itbis = 18;
        // A document left in these globals by an earlier test could be picked up by the next form
        // that opens, so both pairs start empty.
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        gs_tdo_codigo_referencia.clear();
        gi_numero_referencia = 0;
        ventana = std::make_unique<QMainWindow>();
        area = new QMdiArea;
        ventana->setCentralWidget(area);
        ventana->resize(1000, 700);
        ventana->show();
        QApplication::setActiveWindow(ventana.get());
        EstablecerAreaMDI(area);
    }
    void TearDown() override
    {
        // area is still null when SetUp stopped early.
        if (area) area->closeAllSubWindows();
        // Deletions posted by the closing windows are run by hand, since no event loop runs
        // between tests. It has to happen while the main window and the database fixture still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The main window owns the area, so the shared pointer is dropped before reset() destroys
        // it.
        EstablecerAreaMDI(nullptr);
        ventana.reset();
        gs_tdo_codigo_referencia.clear();
        gi_numero_referencia = 0;
        PrefacturasBase::TearDown();
    }

    // Pending events run first so that a window just opened has become the active one. The result
    // is null both when no subwindow is active and when the active one is of another type.
    template <class T>
    T* enFrente()
    {
        QApplication::processEvents();
        QMdiSubWindow* sub = area->activeSubWindow();
        return sub ? qobject_cast<T*>(VentanaDeSubventana(sub)) : nullptr;
    }

    template <class T>
    T& abrir(const QString& clase)
    {
        AbrirFormularioMDI(clase);
        T* w = enFrente<T>();
        EXPECT_NE(w, nullptr);
        return *w;
    }

    // Dates of the test pro-formas, and a search.
    static void buscar(L& w)
    {
        // Day comes before month. The range covers all of March 2026, and the pro-formas listed in
        // these tests are dated 10/03/2026.
        w.editfac_fechad->setText("01/03/2026");
        w.editfac_fechah->setText("31/03/2026");
        w.btnBuscar->click();
    }

    // Each row becomes its cells from cTipo to the last column joined by '|', so one string
    // compares a whole row. Rows without a type are skipped, so an empty grid that keeps a blank
    // row still gives an empty list.
    static QStringList lista(const L& w)
    {
        QStringList out;
        for (int f = 0; f < w.sgTransacciones->rowCount(); ++f) {
            if (w.sgTransacciones->cells(L::cTipo, f).isEmpty()) continue;
            QStringList celdas;
            for (int col = L::cTipo; col < L::kColumnas; ++col) celdas << w.sgTransacciones->cells(col, f);
            out << celdas.join('|');
        }
        return out;
    }

    std::unique_ptr<QMainWindow> ventana;
    QMdiArea* area = nullptr;
};
QUIMBO_EN_MOTORES(PantallasPrefacturas);

TEST_P(PantallasPrefacturas, MenuItemsOpenTheScreens)
{
    for (const auto& [opcion, clase] : {std::pair{"GeneracindePreFacturas1", "TFproGeneracionFacturas"},
                                        std::pair{"Anulacindeprefacturas1", "Tfproanulacionprefacturas"}}) {
        SCOPED_TRACE(opcion);
        ASSERT_TRUE(EjecutarOpcionMenu(opcion));
        // Both screens derive from the same list class, so this cast accepts either one; the class
        // name checked below tells them apart.
        L* w = enFrente<L>();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(QString(w->metaObject()->className()), clase);
        EXPECT_EQ(w->editfac_fechad->date(), QDate::currentDate());
        EXPECT_EQ(w->pcPrincipal->currentIndex(), 0);
    }
    EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
}

// The search closes what an invoice already took and lists the rest; "Generar Factura" opens
// the invoice form on the pro-forma in hand and takes the row off until the next search.
TEST_P(PantallasPrefacturas, GenerationHandsTheProformaToTheInvoiceForm)
{
    prefactura({.num = 1});
    prefactura({.num = 2, .cantidad = 2});
    prefactura({.num = 3, .estado = "R"});
    // Invoice 40 refers to pro-forma 1, which is still stored as P until the search reviews it.
    facturaDe(40, "PF", 1);

    auto& w = abrir<TFproGeneracionFacturas>("TFproGeneracionFacturas");
    buscar(w);
    EXPECT_EQ(estados(), QStringList({"PF 1:A", "PF 2:P", "PF 3:R"}));
    // Number 1 has just been closed and number 3 is annulled, which leaves number 2: two units at
    // 118.00 make 236.00.
    EXPECT_EQ(lista(w), QStringList{"PF|2|10/03/2026|PEDIDO 2|C1|JUAN PEREZ|236.00"});
    EXPECT_EQ(w.pcPrincipal->currentIndex(), 1);

    w.sgTransacciones->setCurrent(L::cTipo, 0);
    // Posted meanwhile: the customer has no invoice pending here, which would refuse the pick-up.
    ejecutar("update facturas set fac_estado = 'A' where fac_codigo = 40");
    w.btnGenerar->click();
    auto* f = enFrente<TFProFacturas>();
    ASSERT_NE(f, nullptr) << (*mensajes)->texts().join("\n").toStdString();
    // The offscreen platform does not activate windows by itself.
    Q_EMIT f->activated();
    EXPECT_EQ(f->edittdo_codigo_referencia->text(), "PF");
    EXPECT_EQ(f->editfac_codigo_referencia->text(), "2");
    EXPECT_EQ(f->sgDetalle->cells(TFProFacturas::cArt, 0), "A1");
    EXPECT_TRUE(lista(w).isEmpty());
    // The form empties the hand-over once it has read it, so the next form opened does not receive
    // the same pro-forma.
    EXPECT_TRUE(gs_tdo_codigo_referencia.isEmpty());

    // Never saved, it is still open and comes back.
    area->setActiveSubWindow(SubventanaDe(&w));
    // Taking the row off changed only the grid. The stored state is still P, so a new search finds
    // it again.
    w.btnBuscar3->click();
    EXPECT_EQ(lista(w).size(), 1);
    EXPECT_EQ(estados(), QStringList({"PF 1:A", "PF 2:P", "PF 3:R"}));
}

TEST_P(PantallasPrefacturas, SearchRefusalsOfTheList)
{
    prefactura({.num = 1});
    auto& w = abrir<TFproGeneracionFacturas>("TFproGeneracionFacturas");

    // Nothing found: back on the criteria.
    w.editclt_codigo->setText("NADIE");
    buscar(w);
    EXPECT_EQ((*mensajes)->last(), abiertas::kSinRegistros);
    EXPECT_EQ(w.pcPrincipal->currentIndex(), 0);

    // "Limpiar" empties the dates too: no review and no search without them.
    w.btnLimpiarClick();
    EXPECT_TRUE(w.editclt_codigo->text().isEmpty());
    // Added after the first search, so pro-forma 1 is now due to be closed. That it stays P below
    // shows the review did not run without dates.
    facturaDe(40, "PF", 1);
    w.btnBuscar->click();
    EXPECT_EQ((*mensajes)->last(), abiertas::kNoRevisadas);
    EXPECT_EQ(estados(), QStringList{"PF 1:P"});

    // Only a pro-forma type narrows the list.
    w.edittdo_codigo->setText("FC");
    // guarded gives false when the handler refuses the value and true when it runs to its end.
    EXPECT_FALSE(ui::guarded([&] { w.edittdo_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), abiertas::kNoEsPrefactura);
    w.edittdo_codigo->setText("PF");
    EXPECT_TRUE(ui::guarded([&] { w.edittdo_codigoExit(); }));
    EXPECT_FALSE(w.editDocumento->text().isEmpty());
}

TEST_P(PantallasPrefacturas, AnnulmentAsksTwiceAndAnnulsTheRowInHand)
{
    prefactura({.num = 1});
    prefactura({.num = 2});
    auto& w = abrir<Tfproanulacionprefacturas>("Tfproanulacionprefacturas");
    buscar(w);
    ASSERT_EQ(lista(w).size(), 2);
    // Row 1 holds PF 2, so the checks below also show that the selected row is annulled and not
    // simply the first.
    w.sgTransacciones->setCurrent(L::cTipo, 1);

    (*mensajes)->answer(true);
    (*mensajes)->answer(false);
    w.btnAnular->click();
    EXPECT_EQ((*mensajes)->last(), ui::kProcesoCancelado);
    EXPECT_EQ(estados(), QStringList({"PF 1:P", "PF 2:P"}));
    EXPECT_EQ(lista(w).size(), 2);

    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    w.btnAnular->click();
    EXPECT_EQ((*mensajes)->last(), abiertas::kTerminado);
    EXPECT_EQ(estados(), QStringList({"PF 1:P", "PF 2:R"}));
    // The lines are annulled together with their header, and those of PF 1 are left as they were.
    EXPECT_EQ(estados("prefacturas_detalle", "dpf_estado"), QStringList({"PF 1:P", "PF 2:R"}));
    EXPECT_EQ(lista(w), QStringList{"PF|1|10/03/2026|PEDIDO 1|C1|JUAN PEREZ|118.00"});

    // Invoiced at another workstation since the list was made: said, left alone, off the list.
    ejecutar("update prefacturas set prf_estado = 'A' where prf_codigo = 1");
    // PF 2 has left the grid, so PF 1 is now row 0.
    w.sgTransacciones->setCurrent(L::cTipo, 0);
    (*mensajes)->clear();
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    w.btnAnular2->click();
    EXPECT_TRUE((*mensajes)->contains(abiertas::kActualizada));
    EXPECT_EQ((*mensajes)->last(), ui::kProcesoCancelado);
    EXPECT_EQ(estados(), QStringList({"PF 1:A", "PF 2:R"}));
    EXPECT_TRUE(lista(w).isEmpty());
}

// Answers from a script like the recorder and keeps the caption and buttons of each question.
class PreguntasConBotones : public ui::RecordingMessages {
  public:
    // The button style is read while the question is being asked, because the annulment changes it
    // only for its own questions. The base recorder then gives the scripted answer and logs the
    // text as usual.
    bool question(const QString& text, bool defaultYes, const QString& caption) override
    {
        preguntas << caption + (ui::botonesPregunta() == ui::BotonesPregunta::AceptarCancelar
                                    ? "|Aceptar/Cancelar"
                                    : "|Sí/No");
        return RecordingMessages::question(text, defaultYes, caption);
    }
    QStringList preguntas;
};

TEST_P(PantallasPrefacturas, AnnulmentQuestionsOfferOkAndCancelAndCancelChangesNothing)
{
    prefactura({.num = 1});
    auto& w = abrir<Tfproanulacionprefacturas>("Tfproanulacionprefacturas");
    buscar(w);
    ASSERT_EQ(lista(w).size(), 1);
    w.sgTransacciones->setCurrent(L::cTipo, 0);
    const QString pregunta = ui::kConfirmacionEnfatica + "|Aceptar/Cancelar";
    struct Caso {
        const char* nombre;
        QList<bool> respuestas;
        QStringList preguntas;
    };
    // The expected list also fixes how many questions are asked: refusing the first must stop the
    // second from appearing.
    const QList<Caso> casos = {
        {"CancelaLaPrimera", {false}, {pregunta}},
        {"CancelaLaSegunda", {true, false}, {pregunta, pregunta}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        auto grabadora = std::make_shared<PreguntasConBotones>();
        for (bool r : k.respuestas) grabadora->answer(r);
        // The fixture's recorder is kept and put back right after the click, so only the
        // annulment's questions reach this one.
        const auto anterior = ui::setMessages(grabadora);
        // A snapshot of the data taken before the click is compared with one taken after it, which
        // catches changes in places the test does not name.
        const auto antes = prueba::fotoDatos(c());
        w.btnAnular->click();
        ui::setMessages(anterior);
        EXPECT_EQ(grabadora->preguntas, k.preguntas);
        EXPECT_EQ(grabadora->last(), ui::kProcesoCancelado);
        EXPECT_EQ(prueba::fotoDatos(c()), antes);
        // The row must survive the first case, because the second annuls the same selection
        // without searching again.
        EXPECT_EQ(lista(w).size(), 1);
    }
    // Outside the annulment the questions are Yes and No again.
    EXPECT_EQ(ui::botonesPregunta(), ui::BotonesPregunta::SiNo);
}

TEST_P(PantallasPrefacturas, SearchFrameListsShowsLinesAndHandsTheRowOver)
{
    prefactura({.num = 1});
    prefactura({.num = 2, .loc = "02", .nombre = "MARIA GOMEZ"});
    prefactura({.num = 3, .estado = "R"});
    Tfframeprefacturas f;
    QSignalSpy aceptada(&f, &Tfframeprefacturas::aceptada);
    f.editfac_fechad->setText("01/03/2026");
    f.editfac_fechah->setText("31/03/2026");
    f.btnbuscarClick();
    // PF 3 is annulled and stays out, while PF 2 comes in although it belongs to location 02.
    ASSERT_EQ(f.gridDatos->rowCount(), 2);
    EXPECT_EQ(f.gridDatos->item(1, Tfframeprefacturas::cCliente)->text(), "MARIA GOMEZ");
    EXPECT_EQ(f.gridDatos->item(1, Tfframeprefacturas::cVendedor)->text(), "VENDEDOR VE");
    EXPECT_EQ(f.gridDatos->item(1, Tfframeprefacturas::cTotal)->text(), "118.00");

    f.gridDatosDblClick(1);
    // The frame is never shown, so isVisible() would be false for everything in it; isHidden()
    // still tells which of the two panels was hidden explicitly.
    EXPECT_FALSE(f.pnlDetalle->isHidden());
    EXPECT_TRUE(f.gridDatos->isHidden());
    ASSERT_EQ(f.gridDetalle->rowCount(), 1);
    EXPECT_EQ(f.gridDetalle->item(0, Tfframeprefacturas::dDescripcion)->text(), "MARTILLO");
    f.btnCerrarDetalle->click();
    EXPECT_TRUE(f.pnlDetalle->isHidden());
    EXPECT_FALSE(f.gridDatos->isHidden());

    f.gridDatos->setCurrentCell(1, 0);
    f.btnAceptar->click();
    EXPECT_EQ(aceptada.count(), 1);
    QString loc, tdo;
    qint64 numero = 0;
    // The accepted signal is only counted; the row itself is read through filaActual, which needs
    // location, type and number to name a pro-forma.
    ASSERT_TRUE(f.filaActual(&loc, &tdo, &numero));
    EXPECT_EQ(loc + "/" + tdo + " " + QString::number(numero), "02/PF 2");

    // The buttons of the group have the Estado values as ids. No pro-forma here is invoiced, so
    // this search comes back empty.
    f.estados->button(static_cast<int>(consultaprefacturas::Estado::Facturadas))->setChecked(true);
    f.btnbuscarClick();
    EXPECT_EQ((*mensajes)->last(), consultaprefacturas::kSinPrefacturas);
    EXPECT_EQ(f.gridDatos->rowCount(), 0);
    // With no rows left there is no current one, and filaActual reports it by returning false.
    EXPECT_FALSE(f.filaActual(&loc, &tdo, &numero));
}

}  // namespace
