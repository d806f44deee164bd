/*
 * Copies the connected database into a single file, through SQLite's backup interface or
 * PostgreSQL's pg_dump, as the connection's dialect decides. RespaldarBaseDatos drives the work:
 * it creates the folder, has one of the two engine routines fill a ".tmp" file beside the target,
 * and renames that file only once the routine has returned without throwing. LeerArchivoBaseDatos
 * and ProponerArchivoRespaldo supply a name and folder for the target, and the first also sets the
 * global gs_nombre_bd.
 */
#include "core/respaldo.h"

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDriver>

#include "core/configuracion.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/system/system.h"

namespace {

// The engine's handle behind the Qt connection; null when the driver is not SQLite's.
sqlite3* manejadorSqlite(db::Connection& c)
{
    const QVariant v = c.handle().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    // The variant holds the pointer itself, so constData() is the address of a sqlite3*. The cast
    // is unchecked, which is why the type name is compared first.
    return *static_cast<sqlite3* const*>(v.constData());
}

void respaldarSqlite(db::Connection& c, const QString& destino)
{
    sqlite3* origen = manejadorSqlite(c);
    if (!origen) throw db::Error("La conexión no da acceso a la base de datos SQLite.");
    sqlite3* copia = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(destino).constData(), &copia,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    QString error;
    if (rc == SQLITE_OK) {
        sqlite3_backup* b = sqlite3_backup_init(copia, "main", origen, "main");
        if (b) {
            // All pages in one step: the source stays consistent while it is read.
            rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            // A step over all pages ends in SQLITE_DONE, not SQLITE_OK. Any other code, such as a
            // busy database, stays an error, with no retry.
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        } else {
            rc = sqlite3_errcode(copia);
        }
    }
    // The message belongs to the handle, so it is copied before sqlite3_close. The handle is null
    // when SQLite could not allocate it, and then only the code gives a text.
    if (rc != SQLITE_OK)
        error = copia ? QString::fromUtf8(sqlite3_errmsg(copia))
                      : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(copia);
    if (!error.isEmpty()) throw db::Error(error);
}

void respaldarPostgres(db::Connection& c, const QString& destino)
{
    const db::ConnectionParams& p = c.params();
    // Every value goes as "--option=value", so nothing the settings hold can pass for an option.
    QStringList argumentos{"--format=custom", "--no-password", "--file=" + destino};
    if (!p.host.isEmpty()) argumentos << "--host=" + p.host;
    if (p.port > 0) argumentos << "--port=" + QString::number(p.port);
    if (!p.user.isEmpty()) argumentos << "--username=" + p.user;
    if (!p.schema.isEmpty()) argumentos << "--schema=" + p.schema;
    argumentos << "--dbname=" + p.database;

    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // The password travels in the child's environment, keeping it out of the argument list. With
    // --no-password a missing one makes pg_dump fail instead of waiting for input.
    if (!p.password.isEmpty()) entorno.insert("PGPASSWORD", p.password);
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.start(ProgramaPgDump(), argumentos);
    if (!proceso.waitForStarted())
        throw db::Error("No se pudo ejecutar " + ProgramaPgDump() + ": " + proceso.errorString());
    // -1 lifts QProcess's default 30-second limit, so the calling thread blocks until the dump
    // ends.
    proceso.waitForFinished(-1);
    if (proceso.exitStatus() != QProcess::NormalExit || proceso.exitCode() != 0) {
        const QString salida = QString::fromLocal8Bit(proceso.readAllStandardError()).trimmed();
        throw db::Error(salida.isEmpty() ? proceso.errorString() : salida);
    }
}

}  // namespace

DatosBaseDatos LeerArchivoBaseDatos()
{
    const QStringList lineas = sys::readLines(gs_ruta + "database.txt");
    DatosBaseDatos d;
    // value() gives an empty string for a line the list lacks, so a short or empty list falls back
    // to the defaults.
    d.nombre = lineas.value(0).trimmed();
    if (d.nombre.isEmpty()) d.nombre = kNombreBaseDatosDefecto;
    d.carpeta = lineas.value(1).trimmed();
    if (d.carpeta.isEmpty()) d.carpeta = gs_ruta + "backup";
    // "D:/copias//" becomes "D:/copias", while a lone "/" keeps its only character.
    while (d.carpeta.size() > 1 && (d.carpeta.endsWith('/') || d.carpeta.endsWith('\\')))
        d.carpeta.chop(1);
    gs_nombre_bd = d.nombre;
    return d;
}

QString ProponerArchivoRespaldo(const DatosBaseDatos& datos, const QDateTime& momento)
{
    return datos.carpeta + "/" + datos.nombre + momento.toString("yyyyMMddhhmmss") + ".bak";
}

QString ProgramaPgDump()
{
    return config::valor("respaldo/pg_dump", "pg_dump");
}

void RespaldarBaseDatos(db::Connection& c, const QString& archivo)
{
    if (!c.isOpen()) throw db::Error("La conexión a la base de datos no está abierta");
    const QFileInfo info(archivo);
    if (!QDir().mkpath(info.absolutePath()))
        throw db::Error("No se pudo crear la carpeta " + info.absolutePath());
    // Written beside the target first, so a failed backup never spoils an earlier one.
    const QString temporal = info.absoluteFilePath() + ".tmp";
    QFile::remove(temporal);
    try {
        if (c.dialect().isSqlite())
            respaldarSqlite(c, temporal);
        else
            respaldarPostgres(c, temporal);
    } catch (...) {
        QFile::remove(temporal);
        throw;
    }
    // QFile::rename does not overwrite an existing file, so the earlier backup is removed here,
    // after the new one is complete.
    QFile::remove(info.absoluteFilePath());
    if (!QFile::rename(temporal, info.absoluteFilePath())) {
        QFile::remove(temporal);
        throw db::Error("No se pudo escribir el archivo " + info.absoluteFilePath());
    }
}
