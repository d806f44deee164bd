#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Every database failure surfaces as this exception; its text is what the user sees after the
// screen's own prefix.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

}  // namespace db
