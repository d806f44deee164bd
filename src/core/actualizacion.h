#pragma once

#include <QSet>
#include <QString>

namespace db {
class Connection;
}

// Adds a column the program needs when the database lacks it; a missing table is created first.
// Errors of the second attempt reach the caller. The statements that fill a new column run when
// this call adds it, and also when it is found in agregadas ("table.column" in lower case): the
// columns an earlier step of this same start added, whose rows still wait for their values.
void CrearColumnaSiNoExiste(db::Connection& c, const QString& tabla, const QString& columna,
                            const QString& tipo, const QString& posterior = {},
                            const QSet<QString>& agregadas = {});

// The column additions of this version, in their fixed order; agregadas as above.
void ActualizarColumnas(db::Connection& c, const QSet<QString>& agregadas = {});
