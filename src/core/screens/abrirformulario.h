#pragma once

#include <QHash>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QMenuBar;
class QWidget;

namespace ui {
class ChildWindow;
}

// The main window gives the opener its MDI area when it is created.
void EstablecerAreaMDI(QMdiArea* area);
QMdiArea* AreaMDI();

// The screen a sub-window of the area shows; null for none.
ui::ChildWindow* VentanaDeSubventana(QMdiSubWindow* sub);
// The sub-window a screen sits in, directly or inside the scrolled frame of a screen taller or
// wider than the area; null for none.
QMdiSubWindow* SubventanaDe(const QWidget* w);

// Brings the open child window of that class forward (restored to normal), or creates it as a
// child window of the main window: silver unless designed white, cascaded from the top left. Sets
// gs_forma_activa to the form's name and records the form in the help table. Null when the class
// is not registered. Errors of the form's creation propagate.
ui::ChildWindow* AbrirFormularioMDI(const QString& clase);

// True when the class is built into this program; otherwise says that the screen is not
// available and returns false (screens check before handing a document over).
bool FormularioDisponible(const QString& clase);

// Creates a new child window of that class even when one is open (the entries that create
// their screen directly); null when the class is not registered.
ui::ChildWindow* CrearFormularioMDI(const QString& clase);

// Shows a screen created by its caller (one that takes its inputs in its constructor) as a child
// window of the main window; without the main window's area it is shown as a window of its own.
// Returns the screen.
ui::ChildWindow* MostrarFormularioMDI(ui::ChildWindow* w);

// Fills the main menu bar with every item (object names are the items' component names);
// items whose screen is not registered are disabled.
void ConstruirMenuPrincipal(QMenuBar* barra);

// Re-reads the registry: enables the items whose screens are registered now. Each submenu also
// does it for its own items when it opens.
void ActualizarDisponibilidadMenu(QMenuBar* barra);
// The form classes the menu's items open (in lower case), each true when the user's rights leave
// one of its items shown, with every menu above it. A class no item opens is absent.
QHash<QString, bool> ClasesAlcanzadasMenu(QMenuBar* barra);

// Runs what choosing the menu item of that component name does (selectors, presets, guards);
// reports errors to the user. False when no item has that name.
bool EjecutarOpcionMenu(const QString& nombre);

// The variant openers, shared by the menu and the main window's shortcut buttons.
void AbrirFacturas();     // invoice form by company type and invoicing parameters
void AbrirPreFacturas();  // pro-forma form by the invoicing parameters
// The point of sale as the cashier's workstation (also the main window's activation for a
// cashier): one window at most, brought forward when open; from the activation a window it
// opened stays in front.
void AbrirPuntoVenta(bool porActivacion = false);
// Sets gs_tdo_codigo_doc from the invoicing parameters and opens the debit/credit notes.
void AbrirDevolucionInicial();

// Closes the active child window, or the main window when none is open.
void CerrarFormularioActivoMDI();
