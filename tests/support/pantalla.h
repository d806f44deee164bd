#pragma once

#include <QApplication>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "platform/ui/childwindow.h"
#include "platform/ui/navegador.h"
#include "support/fixture.h"

namespace prueba {

// Shows the window as the user gets it: active, with what its activation does already run.
inline void activarVentana(ui::ChildWindow* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    Q_EMIT w->activated();
    QApplication::processEvents();
}

// A double click on a grid cell as the mouse gives it: the cell scrolled into view, the first
// press selecting it, the second one acting.
inline void dobleClicCelda(QTableWidget* g, int col, int fila)
{
    g->scrollTo(g->model()->index(fila, col));
    const QPoint punto = g->visualRect(g->model()->index(fila, col)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, punto);
    QApplication::processEvents();
}

// Types the text, key by key, into whatever has the focus.
inline void teclearEnFoco(const QString& texto)
{
    for (const QChar ch : texto) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
}

// Closes the window a test opened, if still open, and frees it.
inline void cerrarVentana(QPointer<QWidget>& pantalla)
{
    if (!pantalla) return;
    pantalla->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A new window of the class, shown and active, kept in `pantalla` (whatever it held stays open).
template <class T>
T& mostrarVentana(QPointer<QWidget>& pantalla)
{
    auto* w = new T;
    pantalla = w;
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
    return *w;
}

// A fresh window of the class in place of the one the test had open: shown and active, as the
// menu opens it.
template <class T>
T& abrirVentana(QPointer<QWidget>& pantalla)
{
    cerrarVentana(pantalla);
    return mostrarVentana<T>(pantalla);
}

// A screen over a fresh database as the user has it: shown, active, and driven through a shared
// navigator of its own; closed and freed at the end of the test.
class PantallaConNavegador : public BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        nav = std::make_unique<ui::Navegador>();
        ui::Navegador::setPrincipal(nav.get());
    }
    void TearDown() override
    {
        if (pantalla) {
            nav->pulsar(ui::Navegador::Cancelar);
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ui::Navegador::setPrincipal(nullptr);
        nav.reset();
        BaseDatos::TearDown();
    }

    template <class T>
    T& abrir()
    {
        return mostrarVentana<T>(pantalla);
    }

    std::unique_ptr<ui::Navegador> nav;
    QPointer<QWidget> pantalla;
};

}  // namespace prueba
