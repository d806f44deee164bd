#pragma once

// The engine failures the user can act on, told apart from the others by engineError
// (platform/db/error.h): a full disk (or the database's size limit), a database that takes no
// writes, and the connection to the server lost. Each has a text of its own; any other failure
// keeps the generic text, its detail in the log.

#include <QString>

namespace db {

class Dialect;

QString diskFullText();
QString readOnlyText();
QString connectionLostText();

// Whether the engine's code (QSqlError::nativeErrorCode) says so.
bool isDiskFull(const Dialect& dialect, const QString& nativeCode);
bool isReadOnly(const Dialect& dialect, const QString& nativeCode);
bool isConnectionLost(const Dialect& dialect, const QString& nativeCode);

}  // namespace db
