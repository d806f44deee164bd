#pragma once

// What the main window and the lookup key share, kept below both: the lookup the main window's
// F5 and spBuscar run, and the main window's lookup button. The lookup installs the first; the
// main window, when created, the second. Neither file needs the other.

#include <functional>

class QWidget;

// The lookup of the focused field that the main window's F5 and spBuscar call (empty: they do
// nothing).
std::function<void(QWidget*)>& ConsultaVentanaPrincipal();

// The main window's lookup button (empty, or null from it, while there is no main window).
std::function<QWidget*()>& BotonBuscarVentanaPrincipal();
