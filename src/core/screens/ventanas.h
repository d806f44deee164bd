#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QObject;

namespace ui {
class ChildWindow;
}

// Screen registry: each screen unit registers a factory under its class name ("TFDefPaises");
// the opener and the menu ask here, so a menu item whose screen is not built is disabled.
using FabricaVentana = std::function<ui::ChildWindow*()>;

void RegistrarVentana(const QString& clase, FabricaVentana fabrica);
bool VentanaRegistrada(const QString& clase);
// A new instance, or null when the class is not registered.
ui::ChildWindow* CrearVentana(const QString& clase);
QStringList VentanasRegistradas();
// The screens a module registered (its folder's name: "banks"), and the modules that registered
// any, in the order the program registers them.
QStringList VentanasDelModulo(const QString& modulo);
QStringList ModulosConVentanas();
// Empties the registry, as before the program registers its screens: the menu then shows every
// screen as not built (the menu's own tests start from there).
void VaciarRegistroVentanas();
// Registers the screens of one module: what `registrar` registers is kept under `modulo`.
void RegistrarVentanasDelModulo(const QString& modulo, void (*registrar)());

// Generated at build time: calls every module's quimbo_ventanas_<module>() (its ventanas.cpp).
void registrarVentanas();
// The title of the open screen of that internal name (case aside); empty when none is open.
QString TituloVentanaAbierta(const QString& nombre);
// Whether a screen of that internal name other than `excepto` is open and shown.
bool OtraVentanaAbierta(const QString& nombre, const QObject* excepto);
