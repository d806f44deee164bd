#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

#include "platform/ui/aplicacion.h"
#include "platform/ui/campos.h"
#include "platform/ui/childwindow.h"
#include "platform/ui/keyfilter.h"
#include "platform/ui/messages.h"
#include "platform/ui/salidas.h"

namespace {

// Counts the presses of one key that reach a widget.
class EventosTecla : public QObject {
  public:
    EventosTecla(QWidget* w, int tecla, int* cuenta) : QObject(w), tecla_(tecla), cuenta_(cuenta)
    {
        w->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == tecla_)
            ++*cuenta_;
        return false;
    }

  private:
    int tecla_;
    int* cuenta_;
};

TEST(KeyFilter, EnterMovesOnAndF5AsksTheLookupForTheFocusedField)
{
    ui::KeyFilter* filtro = ui::KeyFilter::install();
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* a = new QLineEdit(&w);
    auto* b = new QLineEdit(&w);
    a->setObjectName("editclt_codigo");
    l->addWidget(a);
    l->addWidget(b);
    w.show();
    QApplication::setActiveWindow(&w);
    a->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), a);

    // The lookup runs once the key has been delivered, and the key reaches no control: the
    // lookup's dialog may close the cell editor the key is addressed to.
    QWidget* consultado = nullptr;
    filtro->setLookupHook([&](QWidget* f) { consultado = f; });
    int f5 = 0;
    EventosTecla contador(a, Qt::Key_F5, &f5);
    QTest::keyClick(a, Qt::Key_F5);
    EXPECT_EQ(consultado, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(consultado, a);
    EXPECT_EQ(f5, 0);

    // A field gone before its lookup runs is not looked up.
    consultado = nullptr;
    auto* c = new QLineEdit(&w);
    l->addWidget(c);
    c->setFocus();
    QTest::keyClick(c, Qt::Key_F5);
    delete c;
    QApplication::processEvents();
    EXPECT_EQ(consultado, nullptr);

    // Keys reaching a window the application does not hold active (a window manager that gives
    // the focus back late) go to that window's focus widget, and so does the key handling.
    a->setFocus();
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    ASSERT_EQ(w.focusWidget(), a);
    QTest::keyClick(a, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(consultado, a);
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_EQ(w.focusWidget(), b);

    QApplication::setActiveWindow(&w);
    a->setFocus();
    bool enter = false;
    QObject::connect(a, &QLineEdit::returnPressed, [&] { enter = true; });
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), b);
    EXPECT_FALSE(enter);
    filtro->setLookupHook({});
}

// Enter moves on from the line edits of the system's own windows and dialogs only: drop-downs,
// spin boxes, check and radio buttons and text boxes keep it, and so do Qt's standard dialogs.
TEST(KeyFilter, EnterMovesOnOnlyFromTheSystemsLineEdits)
{
    ui::KeyFilter::install();
    struct Caso {
        const char* nombre;
        std::function<QWidget*(QWidget*)> crear;
        bool mueve;
    };
    const Caso casos[] = {
        {"QLineEdit", [](QWidget* p) { return new QLineEdit(p); }, true},
        {"QComboBox", [](QWidget* p) { return new QComboBox(p); }, false},
        {"QComboBox editable",
         [](QWidget* p) {
             auto* c = new QComboBox(p);
             c->setEditable(true);
             return c;
         },
         false},
        {"QSpinBox", [](QWidget* p) { return new QSpinBox(p); }, false},
        {"QDateEdit", [](QWidget* p) { return new QDateEdit(p); }, false},
        {"QCheckBox", [](QWidget* p) { return new QCheckBox("S", p); }, false},
        {"QRadioButton", [](QWidget* p) { return new QRadioButton("S", p); }, false},
        {"QPlainTextEdit", [](QWidget* p) { return new QPlainTextEdit(p); }, false},
    };
    for (const bool enDialogo : {false, true}) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(std::string(caso.nombre) + (enDialogo ? " en un diálogo" : ""));
            std::unique_ptr<QWidget> w(enDialogo ? new QDialog : new QWidget);
            auto* l = new QVBoxLayout(w.get());
            QWidget* control = caso.crear(w.get());
            auto* siguiente = new QLineEdit(w.get());
            l->addWidget(control);
            l->addWidget(siguiente);
            w->show();
            QApplication::setActiveWindow(w.get());
            control->setFocus();
            QApplication::processEvents();
            QWidget* enfocado = QApplication::focusWidget();
            ASSERT_TRUE(enfocado == control || control->isAncestorOf(enfocado));
            QTest::keyClick(enfocado, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget() == siguiente, caso.mueve);
            EXPECT_EQ(ui::entersMoveOn(enfocado), caso.mueve);
        }
    }
}

// A number field entered by a click or Tab has its whole content selected: what is typed
// replaces "0.00" instead of joining it. A text field keeps the click's cursor.
TEST(KeyFilter, ANumberFieldEnteredByClickOrTabIsReplacedByWhatIsTyped)
{
    ui::KeyFilter::install();
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* antes = new QLineEdit(&w);
    auto* monto = new QLineEdit("0.00", &w);
    monto->setAlignment(Qt::AlignRight);
    auto* porciento = new QLineEdit("18.00", &w);
    auto* nombre = new QLineEdit("ANA", &w);
    for (QLineEdit* e : {antes, monto, porciento, nombre}) l->addWidget(e);
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();

    QTest::mouseClick(monto, Qt::LeftButton, Qt::NoModifier, QPoint(3, monto->height() / 2));
    QApplication::processEvents();
    QTest::keyClicks(monto, "4500");
    EXPECT_EQ(monto->text(), "4500");

    antes->setFocus();
    QApplication::processEvents();
    QTest::keyClick(antes, Qt::Key_Tab);
    QTest::keyClick(monto, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), porciento);
    QTest::keyClicks(porciento, "16");
    EXPECT_EQ(porciento->text(), "16");

    QTest::mouseClick(nombre, Qt::LeftButton, Qt::NoModifier, QPoint(nombre->width() - 3, nombre->height() / 2));
    QApplication::processEvents();
    QTest::keyClicks(nombre, "A");
    EXPECT_EQ(nombre->text(), "ANAA");
}

TEST(KeyFilter, EnterInStandardDialogsReachesTheirButtons)
{
    ui::KeyFilter::install();
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());

    // The file name box of a save dialog saves with Enter.
    QFileDialog archivo(nullptr, "Guardar como PDF", carpeta.path(), "PDF (*.pdf)");
    archivo.setOption(QFileDialog::DontUseNativeDialog);
    archivo.setAcceptMode(QFileDialog::AcceptSave);
    archivo.show();
    QApplication::setActiveWindow(&archivo);
    QApplication::processEvents();
    auto* nombre = archivo.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(nombre, nullptr);
    nombre->setFocus();
    QTest::keyClicks(nombre, "reporte.pdf");
    QTest::keyClick(nombre, Qt::Key_Return);
    EXPECT_EQ(archivo.result(), QDialog::Accepted);
    ASSERT_EQ(archivo.selectedFiles().size(), 1);
    EXPECT_TRUE(archivo.selectedFiles().first().endsWith("reporte.pdf"));

    QInputDialog entrada;
    entrada.setTextValue("abc");
    entrada.show();
    QApplication::setActiveWindow(&entrada);
    QApplication::processEvents();
    auto* texto = entrada.findChild<QLineEdit*>();
    ASSERT_NE(texto, nullptr);
    texto->setFocus();
    EXPECT_FALSE(ui::entersMoveOn(texto));
    QTest::keyClick(texto, Qt::Key_Return);
    EXPECT_EQ(entrada.result(), QDialog::Accepted);
}

TEST(Messages, RecorderAnswersQuestionsInOrderAndKeepsEveryText)
{
    ui::ScopedRecorder rec;
    rec->answer(true);
    rec->answer(false);
    EXPECT_TRUE(ui::preguntar("¿Desea continuar?"));
    EXPECT_FALSE(ui::preguntar("Está seguro(a)?", true));
    EXPECT_FALSE(ui::preguntar("otra"));  // script exhausted: fallback
    ui::advertir("STOP!!! no");
    EXPECT_EQ(rec->log().size(), 4u);
    EXPECT_EQ(rec->log().back().kind, ui::Messages::Kind::Warning);
    EXPECT_TRUE(rec->contains("STOP!!!"));
}

// Two fields whose exits both refuse and pull the focus back: leaving either for the other shows
// the first refusal once and leaves the focus in the field that refused, in a window of its own
// and in a child window of the main window's workspace.
TEST(Salidas, DosCamposQueRechazanNoSeDevuelvenElFoco)
{
    struct Caso {
        bool desdeA;
        bool enEspacio;
    };
    const Caso casos[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(QString("desde %1%2").arg(k.desdeA ? "a" : "b", k.enEspacio ? ", MDI" : "").toStdString());
        ui::ScopedRecorder rec;
        QMdiArea area;
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        auto* a = new QLineEdit(w);
        auto* b = new QLineEdit(w);
        l->addWidget(a);
        l->addWidget(b);
        int salidasA = 0;
        int salidasB = 0;
        bool rechazan = false;  // not while the starting field is chosen
        // One refuses as the condition's exit does (tells, then takes the focus back), the other
        // as the customer's (takes the focus back, then throws the refusal).
        ui::onExit(a, [&] {
            if (!rechazan) return;
            ++salidasA;
            ui::advertir("a no sirve");
            a->setFocus();
        });
        ui::onExit(b, [&] {
            if (!rechazan) return;
            ++salidasB;
            b->setFocus();
            throw std::runtime_error("b no sirve");
        });
        std::unique_ptr<QWidget> suelta;
        if (k.enEspacio) {
            area.addSubWindow(w)->show();
            area.show();
            QApplication::setActiveWindow(&area);
        } else {
            suelta.reset(w);
            w->show();
            QApplication::setActiveWindow(w);
        }
        QLineEdit* desde = k.desdeA ? a : b;
        QLineEdit* hacia = k.desdeA ? b : a;
        desde->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), desde);
        rechazan = true;
        hacia->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), desde);
        EXPECT_EQ(rec->texts(), QStringList{k.desdeA ? "a no sirve" : "b no sirve"});
        EXPECT_EQ(salidasA + salidasB, 1);
        // The next time the user leaves, the exit runs again (what it checks may have been
        // made meanwhile), but the value it refused is not refused aloud a second time: the
        // focus staying in the field says it.
        hacia->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(salidasA + salidasB, 2);
        EXPECT_EQ(QApplication::focusWidget(), desde);
        hacia->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(salidasA + salidasB, 3);
        EXPECT_EQ(QApplication::focusWidget(), desde);
        EXPECT_EQ(rec->texts().size(), 1) << rec->texts().join("|").toStdString();
        // Another value is checked and refused aloud again.
        desde->setText("otro");
        hacia->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(rec->texts().size(), 2);
        EXPECT_EQ(QApplication::focusWidget(), desde);
        // Once it passes, the field is left.
        rechazan = false;
        hacia->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), hacia);
    }
}

// A field whose exit refuses keeps the user only when they move on within its screen: to another
// field or to the save, or to a control marked as leaving the fields alone (the print) after
// typing in it. Going to another child window, the screen's frame (its close box), its clear
// button, the marked control with the field as it was, or closing the screen shows nothing and
// leaves the focus where it went.
TEST(Salidas, SoloOtroCampoDeLaPantallaOSuGrabacionCorrenLaSalida)
{
    enum class Hacia { Campo, Grabar, Limpiar, Marcado, OtraVentana, Marco, Cierre };
    struct Caso {
        Hacia hacia;
        bool tecleado;
        bool corre;
    };
    const Caso casos[] = {{Hacia::Campo, false, true},        {Hacia::Grabar, false, true},
                          {Hacia::Limpiar, true, false},      {Hacia::Marcado, false, false},
                          {Hacia::Marcado, true, true},       {Hacia::OtraVentana, true, false},
                          {Hacia::Marco, true, false},        {Hacia::Cierre, true, false}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(QString("%1%2").arg(static_cast<int>(k.hacia)).arg(k.tecleado ? " tecleado" : "").toStdString());
        ui::ScopedRecorder rec;
        QMdiArea area;
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        auto* a = new QLineEdit(w);
        auto* b = new QLineEdit(w);
        auto* grabar = new QPushButton("Grabar", w);
        grabar->setObjectName("btnGrabar");
        auto* limpiar = new QPushButton("Limpiar", w);
        limpiar->setObjectName("btnLimpiar");
        auto* imprimir = new QPushButton("Imprimir", w);
        ui::sinSalidaDeCampos(imprimir);
        for (QWidget* x : std::initializer_list<QWidget*>{a, b, grabar, limpiar, imprimir})
            l->addWidget(x);
        auto* otra = new QLineEdit;
        bool rechaza = false;
        ui::onExit(a, [&] {
            if (!rechaza) return;
            ui::advertir("STOP!!! a no sirve");
            a->setFocus();
        });
        QMdiSubWindow* sub = area.addSubWindow(w);
        sub->show();
        area.addSubWindow(otra)->show();
        area.show();
        QApplication::setActiveWindow(&area);
        area.setActiveSubWindow(sub);
        a->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), a);
        rechaza = true;
        if (k.tecleado) QTest::keyClicks(a, "12");

        QWidget* destino = nullptr;
        switch (k.hacia) {
            case Hacia::Campo: destino = b; break;
            case Hacia::Grabar: destino = grabar; break;
            case Hacia::Limpiar: destino = limpiar; break;
            case Hacia::Marcado: destino = imprimir; break;
            case Hacia::OtraVentana: destino = otra; break;
            case Hacia::Marco: destino = sub; break;
            case Hacia::Cierre: break;
        }
        if (destino) {
            destino->setFocus(Qt::MouseFocusReason);
        } else {
            sub->close();
        }
        QApplication::processEvents();
        if (k.corre) {
            EXPECT_EQ(rec->texts(), QStringList{"STOP!!! a no sirve"});
            EXPECT_EQ(QApplication::focusWidget(), a);
        } else {
            EXPECT_TRUE(rec->texts().isEmpty()) << rec->texts().join("|").toStdString();
            // The frame hands the focus on to the field the window holds.
            if (destino && k.hacia != Hacia::Marco) {
                EXPECT_EQ(QApplication::focusWidget(), destino);
            }
        }
    }
}

// A value chosen in a lookup's list counts as typed: back in the field from the list, the value
// from before is kept, so leaving for a marked control still runs the exit.
TEST(Salidas, UnValorElegidoEnLaConsultaCuentaComoTecleado)
{
    for (const bool elegido : {false, true}) {
        SCOPED_TRACE(elegido);
        ui::ScopedRecorder rec;
        QMdiArea area;
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        auto* a = new QLineEdit(w);
        auto* imprimir = new QPushButton("Imprimir", w);
        ui::sinSalidaDeCampos(imprimir);
        l->addWidget(a);
        l->addWidget(imprimir);
        int corridas = 0;
        ui::onExit(a, [&] { ++corridas; });
        QMdiSubWindow* sub = area.addSubWindow(w);
        sub->show();
        area.show();
        QApplication::setActiveWindow(&area);
        area.setActiveSubWindow(sub);
        a->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), a);
        if (elegido) {
            // What the lookup does: the value written, the field given the keys back.
            a->setText("07");
            QFocusEvent vuelta(QEvent::FocusIn, Qt::PopupFocusReason);
            QApplication::sendEvent(a, &vuelta);
        }
        imprimir->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(corridas, elegido ? 1 : 0);
    }
}

TEST(ChildWindow, FreesItselfWhenClosedUnlessItRefuses)
{
    struct Ventana : ui::ChildWindow {
        bool dejar = true;
        Ventana() : ui::ChildWindow("FPrueba") {}
        bool canClose() override { return dejar; }
    };
    QPointer<Ventana> v = new Ventana;
    EXPECT_EQ(v->formName(), "FPrueba");
    v->show();
    v->dejar = false;
    v->close();
    QApplication::processEvents();
    ASSERT_FALSE(v.isNull());
    v->dejar = true;
    v->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v.isNull());
}

TEST(TraduccionesQt, QtsOwnDialogsAndMenusSpeakSpanish)
{
    QTranslator* t = ui::instalarTraduccionesQt();
    ASSERT_NE(t, nullptr) << "qtbase_es no está instalado";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
    EXPECT_EQ(QCoreApplication::translate("QWidgetTextControl", "&Copy"), "&Copiar");
    QCoreApplication::removeTranslator(t);
    delete t;
}

}  // namespace
