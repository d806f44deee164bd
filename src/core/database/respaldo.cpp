#include "core/database/respaldo.h"

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDriver>
#include <QtDebug>

#include "core/context/configuracion.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/damage.h"
#include "platform/system/system.h"

namespace {

// The engine's handle behind the Qt connection; null when the driver is not SQLite's.
sqlite3* manejadorSqlite(db::Connection& c)
{
    const QVariant v = c.handle().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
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
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        } else {
            rc = sqlite3_errcode(copia);
        }
    }
    if (rc != SQLITE_OK)
        error = copia ? QString::fromUtf8(sqlite3_errmsg(copia))
                      : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(copia);
    if (!error.isEmpty()) throw db::Error(error);
}

// Runs the engine's full check on a database file through a connection of its own, whose page
// cache has not seen the file before, so damage on disk cannot hide behind pages read earlier.
// Throws DamageError (naming the file) when the engine finds it damaged, db::Error when it cannot
// check it at all; what the engine said goes to the log.
void revisarArchivoSqlite(const QString& archivo)
{
    sqlite3* h = nullptr;
    sqlite3_stmt* st = nullptr;
    QStringList hallazgos;
    int rc = sqlite3_open_v2(QFile::encodeName(archivo).constData(), &h, SQLITE_OPEN_READONLY,
                             nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(h, "pragma integrity_check(10)", -1, &st, nullptr);
    while (rc == SQLITE_OK) {
        const int paso = sqlite3_step(st);
        if (paso == SQLITE_DONE) break;
        if (paso != SQLITE_ROW) {
            rc = sqlite3_errcode(h);
            break;
        }
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const QString linea = QString::fromUtf8(t ? t : "");
        if (linea.compare("ok", Qt::CaseInsensitive) != 0) hallazgos << linea;
    }
    const QString motivo = rc == SQLITE_OK ? hallazgos.join("; ")
                           : h             ? QString::fromUtf8(sqlite3_errmsg(h))
                                           : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_finalize(st);
    sqlite3_close(h);
    if (motivo.isEmpty()) return;
    qWarning().noquote() << "Revisión de" << archivo << "-" << motivo;
    const int primario = rc & 0xff;
    if (!hallazgos.isEmpty() || primario == SQLITE_CORRUPT || primario == SQLITE_NOTADB)
        throw db::DamageError(archivo);
    throw db::Error("No se pudo revisar el archivo " + archivo + " antes del backup.");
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
    if (!p.password.isEmpty()) entorno.insert("PGPASSWORD", p.password);
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.start(ProgramaPgDump(), argumentos);
    if (!proceso.waitForStarted())
        throw db::Error("No se pudo ejecutar " + ProgramaPgDump() + ": " + proceso.errorString());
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
    d.nombre = lineas.value(0).trimmed();
    if (d.nombre.isEmpty()) d.nombre = kNombreBaseDatosDefecto;
    d.carpeta = lineas.value(1).trimmed();
    if (d.carpeta.isEmpty()) d.carpeta = gs_ruta + "backup";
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
        if (c.dialect().isSqlite()) {
            // A damaged database is not copied at all, and a copy is only kept once the engine
            // finds it whole: a good earlier backup is never replaced by a damaged one.
            revisarArchivoSqlite(c.params().database);
            respaldarSqlite(c, temporal);
            try {
                revisarArchivoSqlite(temporal);
            } catch (const db::Error&) {
                throw db::Error("La copia escrita no quedó íntegra (revise el disco de " +
                                info.absolutePath() + "); el backup anterior se conserva.");
            }
        } else {
            respaldarPostgres(c, temporal);
        }
    } catch (...) {
        QFile::remove(temporal);
        throw;
    }
    QFile::remove(info.absoluteFilePath());
    if (!QFile::rename(temporal, info.absoluteFilePath())) {
        QFile::remove(temporal);
        throw db::Error("No se pudo escribir el archivo " + info.absoluteFilePath());
    }
}
