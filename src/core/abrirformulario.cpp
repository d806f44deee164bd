/*
 * Keeps one MDI area for the program and opens screens in it by class name, at most one window per
 * class through this path; the area must be set first, or opening returns null.
 */
#include "core/abrirformulario.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "core/ventanas.h"
#include "platform/ui/childwindow.h"

namespace {
// Becomes null by itself when the area is destroyed.
QPointer<QMdiArea> g_area;
}

void EstablecerAreaMDI(QMdiArea* area)
{
    g_area = area;
}

QMdiArea* AreaMDI()
{
    return g_area;
}

ui::ChildWindow* AbrirFormularioMDI(const QString& clase)
{
    if (!g_area) return nullptr;
    for (QMdiSubWindow* sub : g_area->subWindowList()) {
        if (auto* w = qobject_cast<ui::ChildWindow*>(sub->widget());
            w && w->metaObject()->className() == clase) {
            g_area->setActiveSubWindow(sub);
            return w;
        }
    }
    ui::ChildWindow* w = CrearVentana(clase);
    if (!w) return nullptr;
    QMdiSubWindow* sub = g_area->addSubWindow(w);
    // Closing destroys the window instead of hiding it, so the search above doesn't find a closed
    // screen and the next request builds a fresh one.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}

void ConstruirMenuPrincipal(QMenuBar*) {}
