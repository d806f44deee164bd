#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>

#include "platform/ui/aplicacion.h"
#include "platform/ui/childwindow.h"
#include "platform/ui/keyfilter.h"
#include "platform/ui/messages.h"

namespace {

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

    QWidget* consultado = nullptr;
    filtro->setLookupHook([&](QWidget* f) { consultado = f; });
    QTest::keyClick(a, Qt::Key_F5);
    EXPECT_EQ(consultado, a);

    bool enter = false;
    QObject::connect(a, &QLineEdit::returnPressed, [&] { enter = true; });
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), b);
    EXPECT_FALSE(enter);
    filtro->setLookupHook({});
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
