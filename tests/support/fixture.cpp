/*
 * Gives each test a base folder, a message recorder and, for database tests, a data module on a
 * database of its own, then takes them down again. BaseDatos::SetUp asks the template helpers for
 * a template, handing them primerArranque to build one, and copies it before crearDatos starts the
 * program on the copy. The environment variable BELMORO_HOME and the globals gs_ruta and
 * fdatamodulo are shared by the whole process, so two fixtures cannot be up at once in it.
 */
#include "support/fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>

#include "core/database/esquemas.h"
#include "core/context/globals.h"
#include "core/schema.h"
#include "platform/db/query.h"
#include "platform/system/system.h"
#include "support/plantillas.h"

namespace prueba {

bool hayPostgres()
{
    return !qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN");
}

db::ConnectionParams parametrosPostgres()
{
    return db::ConnectionParams::parsePostgresDsn(qEnvironmentVariable("QUIMBO_PG_DSN"));
}

std::vector<db::Engine> motores()
{
    std::vector<db::Engine> m{db::Engine::Sqlite};
    if (hayPostgres()) m.push_back(db::Engine::Postgres);
    return m;
}

std::string nombreMotor(const testing::TestParamInfo<db::Engine>& info)
{
    return info.param == db::Engine::Sqlite ? "SQLite" : "PostgreSQL";
}

schema::Registro& registroPrograma()
{
    static bool hecho = false;
    if (!hecho) {
        registrarEsquemas(schema::Registro::global());
        hecho = true;
    }
    return schema::Registro::global();
}

QMap<QString, QStringList> fotoDatos(db::Connection& c, const QStringList& salvo)
{
    QMap<QString, QStringList> f;
    for (const schema::Tabla& t : registroPrograma().tablas()) {
        // The record of the last schema check names, on PostgreSQL, the transactions that wrote
        // the catalogue: two databases built alike differ there and nowhere else.
        if (t.nombre() == "esquema_programa" || salvo.contains(t.nombre())) continue;
        db::Query q(c, "select * from " + t.nombre());
        q.open();
        QStringList filas;
        for (const db::Row& r : q.rows()) {
            QStringList valores;
            for (const QVariant& v : r.values()) valores << v.toString();
            filas << valores.join('|');
        }
        // The select has no order, so the engine may give the rows in any sequence; sorting makes
        // two photos depend on the data alone.
        std::sort(filas.begin(), filas.end());
        f.insert(t.nombre(), filas);
    }
    return f;
}

namespace {

const QString kEsquemaPg = QStringLiteral("quimbo");

// The connection template that leads the program to database `base` of the test server.
QString conexionPg(const QString& base)
{
    // The last call fills %3 to %6 in one pass, so a percent sign inside the password is not taken
    // for another marker, as it could be with one call per value.
    const auto p = parametrosPostgres();
    return QString("QPSQL;host=%1;port=%2;dbname=%3;user=%4;password=%5;schema=%6")
        .arg(p.host)
        .arg(p.port)
        .arg(base, p.user, p.password, kEsquemaPg);
}

// The program's first start in a base folder of its own, on PostgreSQL database `basePg` or on
// a new SQLite file then copied to `copiaSqlite`. What it leaves is the template of every test's
// database.
bool primerArranque(const QString& basePg, const QString& copiaSqlite)
{
    QTemporaryDir carpeta;
    if (!carpeta.isValid()) return false;
    const QString ruta = sys::withSlash(carpeta.path());
    qputenv("BELMORO_HOME", carpeta.path().toUtf8());
    ui::ScopedRecorder mensajes;
    ReiniciarContexto();
    gs_ruta = ruta;
    if (!basePg.isEmpty() && !sys::writeLines(ruta + "belmoro.txt", {conexionPg(basePg)}))
        return false;
    bool hecho = false;
    {
        // The inner block destroys the data module before the database file is copied, and the
        // global is cleared first so that it does not point to a destroyed object.
        Tfdatamodulo datos;
        fdatamodulo = &datos;
        hecho = datos.DataModuleCreate(registroPrograma());
        fdatamodulo = nullptr;
    }
    if (!hecho) ADD_FAILURE() << "primer arranque: " << mensajes->texts().join(" | ").toStdString();
    // The copy has to be taken here: the temporary folder and the default.db in it are deleted
    // when the function returns.
    if (hecho && !copiaSqlite.isEmpty()) hecho = QFile::copy(ruta + "default.db", copiaSqlite);
    qunsetenv("BELMORO_HOME");
    return hecho;
}

void escribirEn(const QString& ruta, const QString& archivo, const QStringList& lineas)
{
    ASSERT_TRUE(sys::writeLines(ruta + archivo, lineas));
}

}  // namespace

void BaseDatos::SetUp()
{
    // The template first: building it sets up a base folder and context of its own.
    const QString clave = plantillas::clave(registroPrograma());
    // It stays empty with esquemaDesdeCero: SQLite then gets no file and crearBase an empty
    // template name.
    QString plantilla;
    if (GetParam() == db::Engine::Postgres) {
        admin_ = std::make_unique<db::Connection>("prueba_admin");
        admin_->open(parametrosPostgres());
        if (!esquemaDesdeCero)
            plantilla = plantillas::postgres(*admin_, clave, [](const QString& base) {
                return primerArranque(base, {});
            });
    } else if (!esquemaDesdeCero) {
        plantilla = plantillas::sqlite(
            clave, [](const QString& archivo) { return primerArranque({}, archivo); });
        ASSERT_FALSE(plantilla.isEmpty()) << "no se pudo hacer la base de plantilla";
    }

    // primerArranque resets the context and unsets BELMORO_HOME, so the test's own are set only
    // now; the folder comes first because ruta() and escribir() read it.
    carpeta = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(carpeta->isValid());
    qputenv("BELMORO_HOME", carpeta->path().toUtf8());
    mensajes = std::make_unique<ui::ScopedRecorder>();
    ReiniciarContexto();
    gs_ruta = ruta();

    if (GetParam() == db::Engine::Postgres) {
        // The process id and a number from 0 to 999999, as in qprueba_4120_73051, keep test
        // processes that share a server from picking the same name.
        basePg = QString("qprueba_%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QRandomGenerator::global()->generate() % 1000000);
        esquemaPg = kEsquemaPg;
        plantillas::crearBase(*admin_, basePg, plantilla, esquemaPg);
        escribir("belmoro.txt", {conexionPg(basePg)});
    } else if (!plantilla.isEmpty()) {
        ASSERT_TRUE(QFile::copy(plantilla, ruta() + "default.db"));
    }
    crearDatos();
}

void BaseDatos::crearDatos()
{
    // A test that called reemplazarBase calls this again to start the program on the new database;
    // the global is set first, so code run by DataModuleCreate finds it.
    datos = std::make_unique<Tfdatamodulo>();
    fdatamodulo = datos.get();
    ASSERT_TRUE(datos->DataModuleCreate(registroPrograma())) << (*mensajes)->last().toStdString();
    ASSERT_TRUE(datos->principal().isOpen());
}

// datos is null on return, so c(), ejecutar() and contar() may not be used until crearDatos() has
// run.
void BaseDatos::reemplazarBase(const QStringList& sentencias)
{
    datos.reset();
    fdatamodulo = nullptr;
    db::ConnectionParams p;
    if (GetParam() == db::Engine::Sqlite) {
        // SQLite's write-ahead log and its shared-memory file go too; a log left behind would
        // belong to a database that no longer exists.
        for (const char* sufijo : {"", "-wal", "-shm"}) QFile::remove(ruta() + "default.db" + sufijo);
        p = db::ConnectionParams::parse("QSQLITE;database=" + ruta() + "default.db");
    } else {
        p = parametrosPostgres();
        p.database = basePg;
        p.schema = esquemaPg;
        db::Connection admin("prueba_admin_base");
        admin.open(p);
        admin.execRaw("drop schema " + esquemaPg + " cascade");
        admin.execRaw("create schema " + esquemaPg);
    }
    db::Connection base("prueba_reemplazo");
    base.open(p);
    for (const QString& s : sentencias) base.execRaw(s);
}

void BaseDatos::TearDown()
{
    // The data module goes first because PostgreSQL will not drop a database that still has
    // connections; basePg is empty when SetUp stopped before choosing a name.
    datos.reset();
    fdatamodulo = nullptr;
    if (admin_) {
        if (!basePg.isEmpty()) plantillas::borrarBase(*admin_, basePg);
        admin_.reset();
    }
    mensajes.reset();
    carpeta.reset();
    qunsetenv("BELMORO_HOME");
}

QString BaseDatos::ruta() const
{
    return sys::withSlash(carpeta->path());
}

void BaseDatos::escribir(const QString& archivo, const QStringList& lineas)
{
    escribirEn(ruta(), archivo, lineas);
}

void BaseDatos::ejecutar(const QString& sql, const QVariantHash& parametros)
{
    db::Query q(c(), sql);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it) q.bind(it.key(), it.value());
    q.exec();
}

qint64 BaseDatos::contar(const QString& tabla, const QString& condicion)
{
    // The condition goes into the statement as written, so a text value in it needs its own SQL
    // quotes.
    db::Query q(c(), "select count(*) as n from " + tabla +
                         (condicion.isEmpty() ? QString() : " where " + condicion));
    q.open();
    return q.integer("n");
}

void Carpeta::SetUp()
{
    carpeta = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(carpeta->isValid());
    qputenv("BELMORO_HOME", carpeta->path().toUtf8());
    mensajes = std::make_unique<ui::ScopedRecorder>();
    ReiniciarContexto();
    gs_ruta = ruta();
}

void Carpeta::TearDown()
{
    mensajes.reset();
    carpeta.reset();
    qunsetenv("BELMORO_HOME");
}

QString Carpeta::ruta() const
{
    return sys::withSlash(carpeta->path());
}

void Carpeta::escribir(const QString& archivo, const QStringList& lineas)
{
    escribirEn(ruta(), archivo, lineas);
}

}  // namespace prueba
