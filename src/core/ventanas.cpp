/*
 * Keeps the screen factories in one map keyed by lower-cased class name, so registering and
 * looking up ignore capitals.
 */
#include "core/ventanas.h"

#include <QHash>

#include "platform/ui/childwindow.h"

namespace {
QHash<QString, FabricaVentana>& registro()
{
    // Built on first use, so registration works even from another unit's static initialiser.
    static QHash<QString, FabricaVentana> r;
    return r;
}
}  // namespace

void RegistrarVentana(const QString& clase, FabricaVentana fabrica)
{
    registro().insert(clase.toLower(), std::move(fabrica));
}

bool VentanaRegistrada(const QString& clase)
{
    return registro().contains(clase.toLower());
}

ui::ChildWindow* CrearVentana(const QString& clase)
{
    const auto it = registro().constFind(clase.toLower());
    return it == registro().constEnd() ? nullptr : (*it)();
}

QStringList VentanasRegistradas()
{
    return registro().keys();
}
