#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "core/datamodulo.h"
#include "platform/db/connection.h"
#include "platform/ui/messages.h"

namespace schema {
class Registro;
}

namespace prueba {

// The engines every database test runs on: SQLite always, PostgreSQL when QUIMBO_PG_DSN is set.
std::vector<db::Engine> motores();
std::string nombreMotor(const testing::TestParamInfo<db::Engine>& info);

// A fresh base folder (BELMORO_HOME), a message recorder, and a data module whose database was
// created by the real schema code. On PostgreSQL each test gets a schema of its own.
class BaseDatos : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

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
    QString esquemaPg;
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

// The tables, views and starting data the program declares.
schema::Registro& registroPrograma();

// Connection parameters of the test server, or empty params when none is configured.
bool hayPostgres();
db::ConnectionParams parametrosPostgres();

}  // namespace prueba

#define QUIMBO_EN_MOTORES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Motores, Suite, testing::ValuesIn(prueba::motores()), prueba::nombreMotor)
