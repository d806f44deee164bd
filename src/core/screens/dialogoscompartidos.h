#pragma once

// The shared dialogs other subsystems use without creating them: the program entry creates each
// once, after the main window's first paint, in a fixed order, and they live hidden until the program ends.
// A subsystem registers the factory of its shared dialog with its screens; until then the name
// has no instance.

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

using FabricaDialogo = std::function<QDialog*(QWidget* parent)>;

// The class names, in the order the program entry creates them.
const QStringList& DialogosCompartidos();
void RegistrarDialogoCompartido(const QString& clase, FabricaDialogo fabrica);
bool DialogoCompartidoRegistrado(const QString& clase);
// Creates every registered shared dialog that has no instance yet, hidden, owned by parent.
void CrearDialogosCompartidos(QWidget* parent);
// The same once the main window has painted for the first time: the first window needs none of
// them, so the start does not wait for them.
void CrearDialogosCompartidosTrasPintar(QWidget* ventana);
// The instance; null when its screen is not built or the dialogs are not created yet.
QDialog* DialogoCompartido(const QString& clase);
