#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;

namespace db {

class Dialect;

// Every database failure surfaces as this exception; its text is what the user sees after the
// screen's own prefix. The engines' own texts never become that text: they go to the log, and
// the kind tells a screen what happened so it can word it.
class Error : public std::runtime_error {
public:
    enum class Kind {
        Message,       // the text is a message of the system for the user
        InvalidValue,  // what was typed cannot be read as the column's value
        DuplicateKey,  // the engine refused a row whose key or unique value exists already
        Database,      // any other failure of the engine
    };

    explicit Error(const QString& text, Kind kind = Kind::Message)
        : std::runtime_error(text.toStdString()), text_(text), kind_(kind)
    {
    }
    const QString& text() const { return text_; }
    Kind kind() const { return kind_; }
    bool isDuplicateKey() const { return kind_ == Kind::DuplicateKey; }

private:
    QString text_;
    Kind kind_;
};

// The texts shown for the engine's failures.
QString duplicateKeyText();
QString databaseFailureText();
// The text shown when a bound text holds a control character.
QString controlCharacterText();
// A column read that the row does not hold (a fault of the program): the column goes to the log,
// the user gets a Spanish text that names no internal field.
Error missingColumnError(const QString& column);

// Turns an engine error into the exception the user sees: a duplicate key (as the dialect reads
// the engine's code) or any other failure, each with a Spanish text; the engine's text and the
// statement go to the log.
Error engineError(const Dialect& dialect, const QSqlError& e, const QString& statement = {});

}  // namespace db
