#pragma once

// Which screen of the main window is the one the user works in. A screen (ui::ChildWindow) hears
// `activated` when it becomes that screen: once on opening and again each time the user comes
// back to it, whether or not the window system reports it, and not each time the main window
// comes back from a dialog. The main window's opener calls these as the active child window
// changes; a screen shown as a window of its own follows the window system's activation.

namespace ui {

class ChildWindow;

// Emits the screen's `activated` unless it already is the active one.
void activarPantalla(ChildWindow* w);
// Another screen became the active one.
void desactivarPantalla(ChildWindow* w);
bool pantallaActiva(const ChildWindow* w);

}  // namespace ui
