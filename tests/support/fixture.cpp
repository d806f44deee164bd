#include "support/fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "core/esquemas.h"
#include "core/globals.h"
#include "core/schema.h"
#include "platform/db/query.h"
#include "platform/system/system.h"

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

namespace {

void escribirEn(const QString& ruta, const QString& archivo, const QStringList& lineas)
{
    ASSERT_TRUE(sys::writeLines(ruta + archivo, lineas));
}

}  // namespace

void BaseDatos::SetUp()
{
    carpeta = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(carpeta->isValid());
    qputenv("BELMORO_HOME", carpeta->path().toUtf8());
    mensajes = std::make_unique<ui::ScopedRecorder>();
    ReiniciarContexto();
    gs_ruta = ruta();

    if (GetParam() == db::Engine::Postgres) {
        esquemaPg = QString("t%1_%2")
                        .arg(QCoreApplication::applicationPid())
                        .arg(QRandomGenerator::global()->generate() % 1000000);
        db::Connection admin("prueba_admin");
        admin.open(parametrosPostgres());
        admin.execRaw("create schema " + esquemaPg);
        const auto p = parametrosPostgres();
        escribir("belmoro.txt", {QString("QPSQL;host=%1;port=%2;dbname=%3;user=%4;password=%5;"
                                         "schema=%6")
                                     .arg(p.host)
                                     .arg(p.port)
                                     .arg(p.database, p.user, p.password, esquemaPg)});
    }
    crearDatos();
}

void BaseDatos::crearDatos()
{
    datos = std::make_unique<Tfdatamodulo>();
    fdatamodulo = datos.get();
    ASSERT_TRUE(datos->DataModuleCreate(registroPrograma())) << (*mensajes)->last().toStdString();
    ASSERT_TRUE(datos->principal().isOpen());
}

void BaseDatos::reemplazarBase(const QStringList& sentencias)
{
    datos.reset();
    fdatamodulo = nullptr;
    db::ConnectionParams p;
    if (GetParam() == db::Engine::Sqlite) {
        for (const char* sufijo : {"", "-wal", "-shm"}) QFile::remove(ruta() + "default.db" + sufijo);
        p = db::ConnectionParams::parse("QSQLITE;database=" + ruta() + "default.db");
    } else {
        db::Connection admin("prueba_admin");
        admin.open(parametrosPostgres());
        admin.execRaw("drop schema " + esquemaPg + " cascade");
        admin.execRaw("create schema " + esquemaPg);
        p = parametrosPostgres();
        p.schema = esquemaPg;
    }
    db::Connection base("prueba_reemplazo");
    base.open(p);
    for (const QString& s : sentencias) base.execRaw(s);
}

void BaseDatos::TearDown()
{
    datos.reset();
    fdatamodulo = nullptr;
    if (!esquemaPg.isEmpty()) {
        db::Connection admin("prueba_admin");
        admin.open(parametrosPostgres());
        admin.execRaw("drop schema " + esquemaPg + " cascade");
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
