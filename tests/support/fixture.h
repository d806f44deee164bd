#pragma once

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "core/context/datamodulo.h"
#include "platform/db/connection.h"
#include "platform/ui/messages.h"

namespace schema {
class Registro;
}

namespace prueba {

// The engines every database test runs on: SQLite always, PostgreSQL when QUIMBO_PG_DSN is set.
std::vector<db::Engine> motores();
std::string nombreMotor(const testing::TestParamInfo<db::Engine>& info);

// A fresh base folder (BELMORO_HOME), a message recorder, and a data module started on a
// database of the test's own: a copy of one the real schema code built on its first start,
// made once per build of the test program (a file on SQLite, a database on PostgreSQL).
class BaseDatos : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Set in the constructor of a fixture whose tests are about building the schema itself:
    // their database starts empty and the data module builds it from nothing.
    bool esquemaDesdeCero = false;

    // Creates the data module and runs its creation (connections, schema, context).
    void crearDatos();
    // Closes the data module and replaces the test database by one built from the statements
    // alone (empty when there are none), as an older version or a failed start left it.
    void reemplazarBase(const QStringList& sentencias = {});
    db::Connection& c() { return datos->principal(); }
    QString ruta() const;  // the base folder, with a trailing slash
    void escribir(const QString& archivo, const QStringList& lineas);
    // Runs a statement with parameters.
    void ejecutar(const QString& sql, const QVariantHash& parametros = {});
    qint64 contar(const QString& tabla, const QString& condicion = {});

    std::unique_ptr<QTemporaryDir> carpeta;
    std::unique_ptr<ui::ScopedRecorder> mensajes;
    std::unique_ptr<Tfdatamodulo> datos;
    QString basePg;    // PostgreSQL: the test's database
    QString esquemaPg; // PostgreSQL: the schema in it the program works on

private:
    std::unique_ptr<db::Connection> admin_;  // PostgreSQL: the server's own database
};

// A base folder and recorder without a database, for file and text tests.
class Carpeta : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString ruta() const;
    void escribir(const QString& archivo, const QStringList& lineas);
    std::unique_ptr<QTemporaryDir> carpeta;
    std::unique_ptr<ui::ScopedRecorder> mensajes;
};

// Every declared table's rows as text, sorted, by table (but the record of the last schema
// check): two databases with equal photos hold the same data. The tables named in `salvo` are
// left out, so a step that rewrites them can be shown to have moved nothing else.
QMap<QString, QStringList> fotoDatos(db::Connection& c, const QStringList& salvo = {});

// The tables, views and starting data the program declares.
schema::Registro& registroPrograma();

// Connection parameters of the test server, or empty params when none is configured.
bool hayPostgres();
db::ConnectionParams parametrosPostgres();

}  // namespace prueba

#define QUIMBO_EN_MOTORES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Motores, Suite, testing::ValuesIn(prueba::motores()), prueba::nombreMotor)
