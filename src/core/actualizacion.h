#pragma once

#include <QString>

namespace db {
class Connection;
}

// Adds a column the program needs when the database lacks it; a missing table is created first.
// Errors of the second attempt reach the caller.
void CrearColumnaSiNoExiste(db::Connection& c, const QString& tabla, const QString& columna,
                            const QString& tipo, const QString& posterior = {});

// The column additions of this version, in their fixed order.
void ActualizarColumnas(db::Connection& c);
