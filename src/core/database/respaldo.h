#pragma once

// Backup of the whole database into a file: the engine's online backup for SQLite, pg_dump for
// PostgreSQL.

#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

inline const QString kNombreBaseDatosDefecto = QStringLiteral("quimbo");

// What "database.txt" in the base folder says: line 1 the database name, line 2 the folder for
// the backup files. Without the file the name is "quimbo"; without a line 2 (or a blank one) the
// folder is the base folder's "backup".
struct DatosBaseDatos {
    QString nombre;
    QString carpeta;  // without a trailing slash
};
// Reads the file of the base folder (gs_ruta) and keeps the name in gs_nombre_bd.
DatosBaseDatos LeerArchivoBaseDatos();

// The file a backup proposes: folder + "/" + name + "yyyyMMddhhmmss" + ".bak".
QString ProponerArchivoRespaldo(const DatosBaseDatos& datos, const QDateTime& momento);

// The program that dumps a PostgreSQL database: the setting "respaldo/pg_dump", else "pg_dump".
QString ProgramaPgDump();

// Writes a full copy of the connection's database into the file, creating its folder. A file of
// that name is replaced only once the new copy is complete. SQLite: a copy that opens as the
// database itself. PostgreSQL: pg_dump's custom format (restored with pg_restore), of the
// connection's schema when it names one; the password goes to pg_dump through its environment,
// never on its command line. Throws db::Error with the reason. A SQLite database is checked by
// the engine before it is copied (damage throws db::DamageError) and the copy after, each through
// a fresh connection; a failed check leaves any earlier file alone.
void RespaldarBaseDatos(db::Connection& c, const QString& archivo);
