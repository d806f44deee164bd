#pragma once

#include <QString>

#include "platform/db/error.h"

class QSqlError;

namespace db {

class Connection;

// The engine says the database file itself is damaged, or is no database at all (SQLite's
// "malformed" and "not a database" results, with their extended codes). Such a file must not be
// worked on: every write risks losing more.
bool isDamage(const QSqlError& e);

// What the user reads for a damaged file: one message, whatever statement ran into it.
QString damageMessage(const QString& file);

// Damage found in the file of a connection; its text is damageMessage.
class DamageError : public Error {
  public:
    explicit DamageError(const QString& file) : Error(damageMessage(file)) {}
};

// Runs the engine's structural check of a SQLite database (quick: pages, records and free list,
// without index contents; full: everything) and throws DamageError when it finds anything.
// PostgreSQL has no file of ours to check: nothing is done.
void checkIntegrity(Connection& c, bool full = false);

}  // namespace db
