// Where the keys go on the master screens: after the navigator's insert, into the new record's
// first field the user can type in; after a click, into the control clicked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "core/context/globals.h"
#include "core/screens/udefayuda.h"
#include "core/screens/udefmonedas.h"
#include "core/screens/udefusuarios.h"
#include "platform/db/query.h"
#include "support/pantalla.h"

namespace {

using ui::Navegador;

class FocoMaestros : public prueba::PantallaConNavegador {
  protected:
    void TearDown() override
    {
        prueba::PantallaConNavegador::TearDown();
        gs_forma_activa.clear();
    }

    // Types into whatever has the keys, one key at a time, as the user does.
    static void teclear(const QString& texto)
    {
        for (const QChar ch : texto) {
            QWidget* f = QApplication::focusWidget();
            ASSERT_NE(f, nullptr);
            QTest::keyClick(f, ch.toLatin1());
        }
    }
    static void enter()
    {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, Qt::Key_Return);
    }

    QString valor(const QString& sql)
    {
        db::Query q(c());
        q.sql(sql).open();
        return q.isEmpty() ? QString("<ninguno>") : q.rows().first().values().first().toString();
    }
};
QUIMBO_EN_MOTORES(FocoMaestros);

// "+" with the focus on the tab bar: the new row's first column takes the keys, on either tab.
TEST_P(FocoMaestros, InsertarEnMonedasLlevaLasTeclasALaNuevaFila)
{
    ejecutar("insert into monedas (mon_codigo, mon_descripcion) values ('US$', 'DOLAR')");
    ejecutar(
        "insert into monedas_conversion (mon_codigo, mon_codigo_base, fecha, mon_tasa)"
        " values ('US$', 'RD$', :fecha, 55)",
        {{"fecha", QDate(2023, 1, 2)}});
    auto& w = abrir<TFDefMonedas>();
    QTabBar* pestanas = w.PageControl1->tabBar();

    // The rates of the currency shown.
    ASSERT_TRUE(nav->pulsar(Navegador::Ultimo));
    ASSERT_EQ(w.qryMonedas->str("mon_codigo"), "US$");
    w.PageControl1->setCurrentIndex(1);
    pestanas->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), pestanas);
    ASSERT_EQ(nav->dataset(), w.qryMonedasConversion);
    w.DBGrid2->setCurrentIndex(w.DBGrid2->model()->index(0, 2));  // a column left behind
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    EXPECT_EQ(QApplication::focusWidget(), w.DBGrid2);
    EXPECT_EQ(w.DBGrid2->currentIndex().column(), 0);
    teclear("15/01/2024");
    enter();
    teclear("RD$");
    enter();
    teclear("58.5");
    enter();
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(valor("select count(*) from monedas_conversion where mon_codigo = 'US$'"), "2");
    EXPECT_EQ(valor("select mon_codigo_base from monedas_conversion where mon_tasa = 58.5"), "RD$");

    // The currencies themselves.
    w.PageControl1->setCurrentIndex(0);
    pestanas->setFocus();
    ASSERT_EQ(nav->dataset(), w.qryMonedas);
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    EXPECT_EQ(QApplication::focusWidget(), w.DBGrid1);
    EXPECT_EQ(w.DBGrid1->currentIndex().column(), 0);
    teclear("EU");
    enter();
    teclear("EURO");
    enter();
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(valor("select mon_descripcion from monedas where mon_codigo = 'EU'"), "EURO");
    EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
}

// "+" on the users: the login field takes the keys, wherever the focus was.
TEST_P(FocoMaestros, InsertarEnUsuariosLlevaLasTeclasAlLogin)
{
    auto& w = abrir<TFSeguridad>();
    w.pcSeguridad->tabBar()->setFocus();
    ASSERT_EQ(nav->dataset(), w.qryUsuarios);
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    EXPECT_EQ(QApplication::focusWidget(), w.editusr_codigo);
    teclear("PEPE");
    EXPECT_EQ(w.editusr_codigo->text(), "PEPE");
    EXPECT_EQ(w.qryUsuarios->state(), db::TableDataset::State::Insert);
    QTest::mouseClick(w.editusr_nombre, Qt::LeftButton);
    teclear("PEDRO");
    EXPECT_EQ(w.editusr_nombre->text(), "PEDRO");
    EXPECT_EQ(w.editusr_codigo->text(), "PEPE");
}

// The help editor: a click in the text box gives it the keys, even though leaving the screen
// code moves on to the name when the keyboard leaves it.
TEST_P(FocoMaestros, UnClicEnElDetalleDeLaAyudaLeDaLasTeclas)
{
    ejecutar(
        "insert into ayuda (ayuda_nombre, ayuda_descripcion, ayuda_estado) values"
        " ('FDEFMONEDAS', 'Definicion de Monedas', 'A')");
    auto& w = abrir<TfdefAyuda>();
    ASSERT_EQ(w.editayuda_nombre->text(), "FDEFMONEDAS");
    w.editayuda_nombre->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.editayuda_nombre);
    QTest::mouseClick(w.memoAYUDA_DETALLE->viewport(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), w.memoAYUDA_DETALLE);
    teclear("TEXTO");
    EXPECT_EQ(w.memoAYUDA_DETALLE->toPlainText(), "TEXTO");
    EXPECT_EQ(w.editayuda_descripcion->text(), "Definicion de Monedas");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(valor("select ayuda_detalle from ayuda where ayuda_nombre = 'FDEFMONEDAS'"), "TEXTO");
    EXPECT_EQ(valor("select ayuda_descripcion from ayuda where ayuda_nombre = 'FDEFMONEDAS'"),
              "Definicion de Monedas");

    // The keyboard's way out of the code still moves on to the name.
    w.editayuda_nombre->setFocus();
    QTest::keyClick(w.editayuda_nombre, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.editayuda_descripcion);
}

}  // namespace
