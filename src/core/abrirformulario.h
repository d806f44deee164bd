#pragma once

#include <QString>

class QMdiArea;
class QMenuBar;

namespace ui {
class ChildWindow;
}

// The main window gives the opener its MDI area when it is created.
void EstablecerAreaMDI(QMdiArea* area);
QMdiArea* AreaMDI();

// Brings the open child window of that class forward, or creates it as a child window of the
// main window; null when the class is not registered.
ui::ChildWindow* AbrirFormularioMDI(const QString& clase);

// Fills the main menu bar with every item (object names are the items' component names);
// items whose screen is not registered are disabled.
void ConstruirMenuPrincipal(QMenuBar* barra);
