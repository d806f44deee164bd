/*
 * Maps lower-cased class names to screen factories, remembers which module registered them, and
 * finds open screens among the application's widgets. RegistrarVentanasDelModulo marks a module as
 * current while its function runs, and RegistrarVentana reads that mark.
 */
#include "core/screens/ventanas.h"

#include <QApplication>
#include <QHash>

#include "platform/ui/childwindow.h"

namespace {
// Built on first use, so it is ready however early a registration comes.
QHash<QString, FabricaVentana>& registro()
{
    static QHash<QString, FabricaVentana> r;
    return r;
}

// The module of each registered class, and the module registering now.
struct Modulos {
    // Keyed by lower-cased class; registering a class again under another module moves it there.
    QHash<QString, QString> deClase;
    QStringList orden;
    // Empty except while a module's function runs; a class registered then gets no module.
    QString actual;
};
Modulos& modulos()
{
    static Modulos m;
    return m;
}
}  // namespace

void RegistrarVentana(const QString& clase, FabricaVentana fabrica)
{
    registro().insert(clase.toLower(), std::move(fabrica));
    if (!modulos().actual.isEmpty()) modulos().deClase.insert(clase.toLower(), modulos().actual);
}

void VaciarRegistroVentanas()
{
    registro().clear();
    // Both tables are emptied together, so no module keeps classes without a factory.
    modulos() = Modulos{};
}

void RegistrarVentanasDelModulo(const QString& modulo, void (*registrar)())
{
    Modulos& m = modulos();
    if (!m.orden.contains(modulo)) m.orden << modulo;
    m.actual = modulo;
    registrar();
    m.actual.clear();
}

QStringList VentanasDelModulo(const QString& modulo)
{
    QStringList clases;
    for (auto it = modulos().deClase.constBegin(); it != modulos().deClase.constEnd(); ++it)
        if (it.value() == modulo && registro().contains(it.key())) clases << it.key();
    // QHash has no fixed order, so sorting keeps the result stable. Names come back in lower case,
    // as "tfdefpaises".
    clases.sort();
    return clases;
}

QStringList ModulosConVentanas()
{
    return modulos().orden;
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

QString TituloVentanaAbierta(const QString& nombre)
{
    const QString buscado = nombre.trimmed();
    if (buscado.isEmpty()) return {};
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<ui::ChildWindow*>(w) &&
            w->objectName().compare(buscado, Qt::CaseInsensitive) == 0)
            return w->windowTitle().trimmed();
    return {};
}

bool OtraVentanaAbierta(const QString& nombre, const QObject* excepto)
{
    const QString buscado = nombre.trimmed();
    if (buscado.isEmpty()) return false;
    // A hidden screen does not count, and excepto lets a window ask about others that share its
    // own name.
    for (QWidget* w : QApplication::allWidgets())
        if (w != excepto && qobject_cast<ui::ChildWindow*>(w) && w->isVisible() &&
            w->objectName().compare(buscado, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
