/*
 * Shows or hides main-menu items and writes the menu out as dotted position paths in
 * go_opciones_menu. User rights are matched by component name, while OcultarOpcionesMenu works by
 * position: it lists the menu, then follows each path from the bar down to its item.
 * ListarOpcionesMenu and agregarLineas call each other to descend the tree, and RutaOpcionMenu
 * climbs it to build the paths.
 */
#include "core/screens/permisosmenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/seguridad.h"

namespace {

constexpr int kNivelesMenu = 5;

// The menu or menu bar an item sits in.
QWidget* contenedor(const QAction* item)
{
    for (QObject* o : item->associatedObjects()) {
        if (auto* m = qobject_cast<QMenu*>(o)) return m;
        if (auto* b = qobject_cast<QMenuBar*>(o)) return b;
    }
    return nullptr;
}

// Position among all the actions of the container, separators included; -1 when the item sits in
// neither a menu nor a menu bar.
int indiceMenu(const QAction* item)
{
    const QWidget* w = contenedor(item);
    return w ? static_cast<int>(w->actions().indexOf(const_cast<QAction*>(item))) : -1;
}

QList<QAction*> subOpciones(const QAction* item)
{
    return item->menu() ? item->menu()->actions() : QList<QAction*>();
}

QString sinPrimerAmpersand(QString texto)
{
    const qsizetype i = texto.indexOf('&');
    if (i >= 0) texto.remove(i, 1);
    return texto;
}

void aplicar(const QList<QAction*>& items, const QHash<QString, bool>& opciones, int nivel)
{
    // Items below the fifth level keep the visibility they had.
    if (nivel > kNivelesMenu) return;
    for (QAction* item : items) {
        // An item whose name is not among the options is hidden, not left as it was.
        item->setVisible(opciones.value(NombreOpcionMenu(item), false));
        aplicar(subOpciones(item), opciones, nivel + 1);
    }
}

void agregarLineas(const QList<QAction*>& items, bool desdeArriba, QAction* padre)
{
    for (int i = 0; i < items.size(); ++i) {
        QAction* item = items.at(i);
        // The third item of the bar's first menu gets "0.2": its own index 2, prefixed with its
        // parent's index 0.
        const QString ruta =
            desdeArriba ? QString::number(i) : RutaOpcionMenu(padre, QString::number(i));
        go_opciones_menu << ruta + "[" + sinPrimerAmpersand(item->text()) + "]" + "S";
        ListarOpcionesMenu(item);
    }
}

QAction* buscar(const QList<QAction*>& items, const QString& nombre)
{
    for (QAction* item : items) {
        if (NombreOpcionMenu(item) == nombre) return item;
        if (QAction* a = buscar(subOpciones(item), nombre)) return a;
    }
    return nullptr;
}

}  // namespace

QString NombreOpcionMenu(const QAction* item)
{
    if (!item->objectName().isEmpty() || !item->menu()) return item->objectName();
    return item->menu()->objectName();
}

QAction* BuscarOpcionMenu(QMenuBar* menu, const QString& nombre)
{
    return menu ? buscar(menu->actions(), nombre) : nullptr;
}

void AplicarPermisosMenu(const QString& usr_codigo, QMenuBar* menu)
{
    if (!menu) return;
    const auto opciones =
        OpcionesMenuUsuario(fdatamodulo->principal(), gs_cia_codigo, gs_modulo, usr_codigo);
    if (!opciones) return;
    aplicar(menu->actions(), *opciones, 1);
}

void OcultarOpcionesMenu(QMenuBar* menu)
{
    if (!menu) return;
    go_opciones_menu.clear();
    ListarOpcionesMenu(menu);
    for (const QString& linea : std::as_const(go_opciones_menu)) {
        // Only the text before the first bracket is the path, so dots or brackets in a caption do
        // no harm: "1.0[Doc. A]S" gives 1 and 0.
        const QStringList indices = linea.section('[', 0, 0).split('.');
        QList<QAction*> items = menu->actions();
        QAction* item = nullptr;
        for (const QString& s : indices) {
            bool ok = false;
            const int i = s.toInt(&ok);
            if (!ok || i < 0 || i >= items.size()) {
                item = nullptr;
                break;
            }
            item = items.at(i);
            items = subOpciones(item);
        }
        // An item without a Tag property reads as 0 and is hidden.
        if (item) item->setVisible(item->property("Tag").toInt() == 99);
    }
}

void ListarOpcionesMenu(QMenuBar* menu)
{
    if (menu) agregarLineas(menu->actions(), true, nullptr);
}

void ListarOpcionesMenu(QAction* item)
{
    if (item) agregarLineas(subOpciones(item), false, item);
}

// Builds the path from right to left, one ancestor per call, and stops at the first item not held
// by a QMenu. The item must not be null.
QString RutaOpcionMenu(QAction* item, const QString& texto)
{
    const QString ruta = QString::number(indiceMenu(item)) + "." + texto;
    auto* menu = qobject_cast<QMenu*>(contenedor(item));
    if (!menu) return ruta;  // the item sits in the menu bar: the top is reached
    return RutaOpcionMenu(menu->menuAction(), ruta);
}
