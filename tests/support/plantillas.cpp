/*
 * Hands out ready-built databases, SQLite files or PostgreSQL template databases, found by a name
 * that ends in a digest of what they hold. The key from clave goes to sqlite or postgres, which
 * return at once when that name exists. Otherwise they take a lock, look again, clear older
 * templates, build under a temporary name and rename. Processes share nothing but that lock and
 * the names themselves, so the rename has to stay the last step of a build. crearBase and
 * borrarBase do the server work and also serve for making copies.
 */
#include "support/plantillas.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include "core/schema.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace prueba::plantillas {

namespace {

// Keeps the first `largo` hex digits of the SHA-256. They are only 0-9 and a-f, so the result can
// stand unquoted in file and database names.
QString resumen(const QByteArray& datos, int largo)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(datos, QCryptographicHash::Sha256).toHex().left(largo));
}

// Templates of one test program share this name, so a newer build replaces the older one.
QString programa()
{
    return resumen(QCoreApplication::applicationFilePath().toUtf8(), 8);
}

// The number is the major version times 10000 plus the minor, so 15.4 gives 150004 and a plain
// comparison tells the major version.
int versionServidor(db::Connection& admin)
{
    db::Query q(admin, "select current_setting('server_version_num') as server_version_num");
    q.open();
    return q.str("server_version_num").toInt();
}

// The name is compared exactly, while unquoted names in "create database" fold to lower case: a
// name with capitals would never be found.
bool existe(db::Connection& admin, const QString& base)
{
    db::Query q(admin, "select 1 as uno from pg_database where datname = :base");
    q.bind("base", base).open();
    return !q.isEmpty();
}

// Holds a server-wide lock named after the template while it lives.
class Bloqueo {
public:
    // Waits until no other session holds the lock. The lock belongs to the session of `admin`, not
    // to a transaction, so the same connection must stay open until the destructor.
    Bloqueo(db::Connection& admin, const QString& nombre) : admin_(admin), nombre_(nombre)
    {
        db::Query q(admin_, "select pg_advisory_lock(hashtext(:n)) as hecho");
        q.bind("n", nombre_).open();
    }
    ~Bloqueo()
    {
        // An exception leaving a destructor would end the program.
        try {
            db::Query q(admin_, "select pg_advisory_unlock(hashtext(:n)) as hecho");
            q.bind("n", nombre_).open();
        } catch (const db::Error&) {
            // The lock goes with the session anyway.
        }
    }
    Bloqueo(const Bloqueo&) = delete;
    Bloqueo& operator=(const Bloqueo&) = delete;

private:
    db::Connection& admin_;
    QString nombre_;
};

}  // namespace

// Writes the schema out as text and hashes it, so the order of tables, columns and indexes counts
// too. Sixteen hex digits are kept.
QString clave(const schema::Registro& registro)
{
    QByteArray d;
    for (const schema::Tabla& t : registro.tablas()) {
        d += "T " + t.nombre().toUtf8() + " (" + t.clave().join(',').toUtf8() + ")\n";
        for (const schema::Columna& c : t.columnas())
            d += "  " + c.nombre.toUtf8() + " " + c.tipo.toUtf8() + (c.noNulo ? " nn" : "") +
                 " = " + c.porDefecto.toUtf8() + "\n";
        for (const schema::Indice& i : t.indices())
            d += "  I " + i.columnas.join(',').toUtf8() + (i.unico ? " u" : "") + "\n";
    }
    // The SQL for both engines goes in, so a change to either one gives a new key.
    for (const schema::Vista& v : registro.vistas())
        d += "V " + v.nombre.toUtf8() + "\n" + v.sql.toUtf8() + "\n" + v.sqlPostgres.toUtf8() + "\n";
    // Only the number of steps is hashed; a change inside one shows through the size and time of
    // the executable below.
    d += "P " + QByteArray::number(qulonglong(registro.pasosIniciales().size())) + "\n";
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    d += exe.absoluteFilePath().toUtf8() + " " + QByteArray::number(exe.size()) + " " +
         QByteArray::number(exe.lastModified().toMSecsSinceEpoch()) + "\n";
    d += QDate::currentDate().toString(Qt::ISODate).toUtf8();
    return resumen(d, 16);
}

QString sqlite(const QString& clave, const std::function<bool(const QString& archivo)>& construir)
{
    // Beside the test program, so it goes with its build folder.
    const QString carpeta = QCoreApplication::applicationDirPath() + "/plantillas";
    const QString nombre = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString archivo = carpeta + "/" + nombre + "-" + clave + ".db";
    if (QFileInfo::exists(archivo)) return archivo;

    if (!QDir().mkpath(carpeta)) return {};
    QLockFile bloqueo(carpeta + "/" + nombre + ".lock");
    // A build may take long on a busy machine: only a holder that is gone frees the lock.
    bloqueo.setStaleLockTime(0);
    if (!bloqueo.lock()) return {};
    // Another process may have finished the same template while this one waited for the lock.
    if (QFileInfo::exists(archivo)) return archivo;

    const QDir dir(carpeta);
    for (const QString& viejo : dir.entryList({nombre + "-*.db"}, QDir::Files))
        QFile::remove(dir.filePath(viejo));
    // The pattern above does not match names ending in ".nuevo", so what an interrupted build left
    // is removed here by name.
    const QString nuevo = archivo + ".nuevo";
    QFile::remove(nuevo);
    // The rename runs only after a successful build, and stays within one folder.
    if (!construir(nuevo) || !QFile::rename(nuevo, archivo)) {
        QFile::remove(nuevo);
        return {};
    }
    return archivo;
}

QString postgres(db::Connection& admin, const QString& clave,
                 const std::function<bool(const QString& base)>& construir)
{
    // Prefix and 16-digit key make 3 + 8 + 1 + 16 = 28 characters, 30 with "_n", well under
    // PostgreSQL's limit of 63 bytes.
    const QString prefijo = "qp_" + programa() + "_";
    const QString nombre = prefijo + clave;
    if (existe(admin, nombre)) return nombre;

    Bloqueo bloqueo(admin, nombre);
    if (existe(admin, nombre)) return nombre;

    // Older templates of this program are of no further use.
    db::Query viejas(admin, "select datname from pg_database where datname like :p escape '\\'");
    // The underscores of the prefix are wildcards in LIKE and have to match literally.
    viejas.bind("p", QString(db::escapeLike(prefijo) + "%")).open();
    for (const db::Row& r : viejas.rows()) {
        const QString vieja = r.str("datname");
        if (vieja == nombre) continue;
        try {
            // PostgreSQL refuses to drop a database marked as template, so the mark goes first.
            // One that cannot be dropped now is left for a later build.
            admin.execRaw("alter database " + vieja + " with is_template false allow_connections true");
            admin.execRaw("drop database " + vieja);
        } catch (const db::Error&) {
        }
    }
    const QString nueva = nombre + "_n";
    borrarBase(admin, nueva);
    crearBase(admin, nueva, {}, "quimbo");
    if (!construir(nueva)) {
        borrarBase(admin, nueva);
        throw db::Error("No se pudo construir la plantilla " + nombre);
    }
    // The rename fails while anyone is connected, so `construir` must have closed its connections
    // by now.
    admin.execRaw("alter database " + nueva + " rename to " + nombre);
    // Nobody works on the template itself; copies are made while nobody is connected to it.
    admin.execRaw("alter database " + nombre + " with is_template true allow_connections false");
    return nombre;
}

// The names are joined into the statement unquoted, so they must be plain lower-case identifiers.
// "create database" cannot run inside a transaction, so `admin` must not have one open. `esquema`
// is ignored when copying.
void crearBase(db::Connection& admin, const QString& base, const QString& plantilla,
               const QString& esquema)
{
    // Asked once per process: later calls take the server to be of the same version.
    static const int version = versionServidor(admin);
    QString sql = "create database " + base + " template " +
                  (plantilla.isEmpty() ? QStringLiteral("template0") : plantilla);
    // Copying the files of a small database is many times quicker than through the log.
    if (version >= 150000) sql += " strategy file_copy";
    admin.execRaw(sql);
    if (!plantilla.isEmpty()) return;

    db::ConnectionParams p = admin.params();
    p.database = base;
    p.schema.clear();
    // A schema can only be created from a connection to its own database. The parameters name no
    // schema, since it does not exist yet.
    db::Connection nueva("prueba_base_nueva");
    nueva.open(p);
    nueva.execRaw("create schema " + esquema);
}

void borrarBase(db::Connection& admin, const QString& base)
{
    static const int version = versionServidor(admin);
    // Before version 13 there is no "force", and the drop fails while another session is
    // connected.
    admin.execRaw("drop database if exists " + base + (version >= 130000 ? " with (force)" : ""));
}

}  // namespace prueba::plantillas
