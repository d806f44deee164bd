#pragma once

#include <QObject>
#include <functional>

class QLineEdit;
class QWidget;

namespace ui {

// Application-wide key handling: Enter moves to the next field in single-line edits, F5 asks the
// lookup hook for the focused field, F1 asks the help hook; a number field entered by a click or
// Tab has its content selected, so typing replaces it. Other keys, and F1, still reach the
// control afterwards; Enter in such an edit becomes the move, and F5 is kept from the control:
// its lookup runs right after the key's delivery, so a cell editor the dialog closes is never
// handed the key.
class KeyFilter : public QObject {
    Q_OBJECT
public:
    using Hook = std::function<void(QWidget* focused)>;
    explicit KeyFilter(QObject* parent = nullptr);

    void setLookupHook(Hook h) { lookup_ = std::move(h); }
    void setHelpHook(Hook h) { help_ = std::move(h); }
    void setEnabled(bool on) { enabled_ = on; }
    // Installs one filter on the application and returns it.
    static KeyFilter* install();
    static KeyFilter* instance();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Hook lookup_;
    Hook help_;
    bool enabled_ = true;
    bool lookupPending_ = false;
};

// True for widgets where Enter means "next field": line edits of the system's own screens and
// dialogs. Not the edit of a drop-down, spin box or grid cell (grids walk their own cells), not
// check or radio buttons, and nothing inside Qt's standard dialogs (file, print, message, input).
bool entersMoveOn(QWidget* w);

// A field that holds a number: an editable line edit aligned right (amounts), or one whose text
// is a number with decimals.
bool esCampoNumerico(const QLineEdit* e);

}  // namespace ui
