#pragma once

// Screens as the core tests drive them outside a main window: opened as the opener shows them,
// closed, and the windows closed meanwhile freed.

#include <QApplication>
#include <QWidget>

namespace prueba {

// A screen as the opener shows it: open, active, its datasets loaded.
template <class T>
T& abrir()
{
    auto* w = new T;
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
    return *w;
}

// Closes the screen, which frees itself.
inline void cerrar(QWidget& w)
{
    w.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the queued events, then frees the windows closed meanwhile.
inline void borrarPendientes()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace prueba
