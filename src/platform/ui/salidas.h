#pragma once

// Which focus changes run a field's exit handler (ui::onExit). The handler runs when the focus
// leaves the field for another control of the same window, the save included. It does not run
// when the focus leaves for another window (another child window of the main window, a dialog,
// another application), a menu or a pop-up, the window's own frame (its close box), its clear
// button ("btnLimpiar"), a control marked with sinSalidaDeCampos while the field is as it was when
// the focus came to it, or when the window closes: none of these is the user moving on, and a
// check there would keep the user from where they clicked. The save still meets the check.

class QWidget;

namespace ui {

// Marks a control (and what it holds) as one whose taking the focus is not leaving a field that
// was not changed: the exit handler of a field left as it was does not run for it, that of a
// field just typed in still does. For actions such as printing the document in hand.
void sinSalidaDeCampos(QWidget* w);

}  // namespace ui
