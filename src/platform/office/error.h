#pragma once

#include <QString>
#include <stdexcept>

namespace office {

// A workbook or text file that cannot be read or written; its text is what the user sees after
// the screen's own prefix.
class Error : public std::runtime_error {
  public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

  private:
    QString text_;
};

}  // namespace office
