#pragma once

#include "platform/ui/messages.h"

namespace ui {

// The windowed messages: modal boxes over the active window.
class MessageBoxes : public Messages {
public:
    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool question(const QString& text, bool defaultYes, const QString& caption) override;
    Choice choose(const QString& text, const QString& yes, const QString& no,
                  const QString& caption) override;
};

}  // namespace ui
