#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace ui {

// Application-wide key handling: Enter moves to the next field in edits, F5 asks the lookup hook
// for the focused field, F1 asks the help hook. The key still reaches the control afterwards,
// except Enter in a single-line field, which becomes the move.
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
};

// True for widgets where Enter means "next field".
bool entersMoveOn(QWidget* w);

}  // namespace ui
