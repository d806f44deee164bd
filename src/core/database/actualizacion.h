#pragma once

#include <QSet>
#include <QString>

namespace db {
class Connection;
}
namespace schema {
struct Catalogo;
}

// Adds a column the program needs when the database lacks it. A missing table is created from its
// owner's declaration (with its key); a missing table that no module declares is skipped. The statements that fill a new column run when
// this call adds it, and also when it is found in agregadas ("table.column" in lower case): the
// columns an earlier step of this same start added, whose rows still wait for their values.
void CrearColumnaSiNoExiste(db::Connection& c, const QString& tabla, const QString& columna,
                            const QString& tipo, const QString& posterior = {},
                            const QSet<QString>& agregadas = {});

// The column additions of this version, in their fixed order; agregadas as above.
// catalogo: the start's catalogue, read before and kept in step by CrearTablas; without it the
// catalogue is read here.
void ActualizarColumnas(db::Connection& c, const QSet<QString>& agregadas = {},
                        const schema::Catalogo* catalogo = nullptr);

// Widens the text columns an older version made too narrow (catalogo: widths read at the start;
// a width already widened is read again, so a second call does nothing). Runs before the views
// are made: PostgreSQL refuses to change the type of a column a view reads.
void AmpliarColumnasAntiguas(db::Connection& c, const schema::Catalogo& catalogo);

// Gives the numeric columns that now keep more decimals (stock, movement, delivery and count
// quantities: four) their scale on a PostgreSQL database an older version made, the views that
// read them dropped and made again around the change; rows keep their values. Reads the scales
// from the start's catalogue and marks them there; nothing to do on SQLite or once done. Runs
// before the views are checked.
void AmpliarEscalasNumericas(db::Connection& c, schema::Catalogo& catalogo);

// Widens a text column of an existing table to ancho characters when the database holds it
// narrower. Only PostgreSQL enforces the width; SQLite keeps any length. Table and column come
// from the program, never from input.
// catalogo as above: a width it holds is not read again.
void AmpliarColumnaTexto(db::Connection& c, const QString& tabla, const QString& columna, int ancho,
                         const schema::Catalogo* catalogo = nullptr);

// The password column of an older installation may be too narrow for the hash; widens it.
// catalogo: the start's catalogue, which already holds the column's width.
void AmpliarColumnaClave(db::Connection& c, const schema::Catalogo* catalogo = nullptr);
// Corrections of data an earlier version stored wrong, each run once per database: inside one
// transaction with its record in arreglos_programa (by name), so a later start finds it done.
// Runs after the tables and columns are in place.
void ArreglarDatosUnaVez(db::Connection& c);
