#pragma once

#include <QString>
#include <QStringList>
#include <functional>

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

// Generated at build time: calls every module's quimbo_ventanas_<module>() (its ventanas.cpp).
void registrarVentanas();
