#pragma once

// What the benchmarks over a database share: a database of either engine built by the program's
// own start (on PostgreSQL in a schema of its own, dropped at the end) and a fast way to fill it.

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "core/datamodulo.h"
#include "core/globals.h"
#include "core/schema.h"
#include "platform/db/query.h"
#include "platform/system/system.h"

namespace bench {

inline QString nombreMotor(db::Engine m)
{
    return m == db::Engine::Sqlite ? "SQLite" : "PostgreSQL";
}

// A benchmark file keeps one environment at a time: asked for the other engine, it is made again.
// The working context's data module then points at the environment's database.
template <class Entorno>
Entorno& entornoDe(std::unique_ptr<Entorno>& actual, db::Engine m)
{
    if (!actual || actual->motor != m) {
        actual.reset();
        actual = std::make_unique<Entorno>(m);
    }
    fdatamodulo = actual->datos.get();
    return *actual;
}

// Rows go in as multi-row statements, a few hundred per round trip.
inline void llenar(db::Connection& c, const QString& cabeza, int filas, int columnas,
                   const std::function<QVariantList(int)>& valores)
{
    constexpr int kLote = 100;
    db::Transaction t(c);
    for (int desde = 0; desde < filas; desde += kLote) {
        db::Query q(c);
        QStringList tuplas;
        for (int i = desde; i < std::min(filas, desde + kLote); ++i) {
            const QVariantList v = valores(i);
            QStringList marcas;
            for (int k = 0; k < columnas; ++k) {
                const QString p = QString("p%1_%2").arg(i).arg(k);
                marcas << ":" + p;
                q.bind(p, v.at(k));
            }
            tuplas << "(" + marcas.join(", ") + ")";
        }
        q.sql(cabeza + " values " + tuplas.join(", ")).exec();
    }
    t.commit();
}

// A fresh database of the engine with the program's schema and starting data, company "01".
struct BaseDatos {
    db::Engine motor;
    QTemporaryDir carpeta;
    QString esquemaPg;
    std::unique_ptr<Tfdatamodulo> datos;

    explicit BaseDatos(db::Engine m) : motor(m)
    {
        qputenv("BELMORO_HOME", carpeta.path().toUtf8());
        if (m == db::Engine::Postgres) {
            const auto p =
                db::ConnectionParams::parsePostgresDsn(qEnvironmentVariable("QUIMBO_PG_DSN"));
            esquemaPg = QString("bench_%1").arg(QRandomGenerator::global()->generate() % 1000000);
            db::Connection admin("bench_admin");
            admin.open(p);
            admin.execRaw("create schema " + esquemaPg);
            sys::writeLines(
                sys::withSlash(carpeta.path()) + "belmoro.txt",
                {QString("QPSQL;host=%1;port=%2;dbname=%3;user=%4;password=%5;schema=%6")
                     .arg(p.host)
                     .arg(p.port)
                     .arg(p.database, p.user, p.password, esquemaPg)});
        }
        datos = std::make_unique<Tfdatamodulo>();
        datos->DataModuleCreate(schema::Registro::global());
        fdatamodulo = datos.get();
        gs_cia_codigo = "01";
        gs_tpi_codigo = "01";
        gr_cia_itbis = 18;
    }

    ~BaseDatos()
    {
        datos.reset();
        fdatamodulo = nullptr;
        if (esquemaPg.isEmpty()) return;
        db::Connection admin("bench_admin");
        admin.open(db::ConnectionParams::parsePostgresDsn(qEnvironmentVariable("QUIMBO_PG_DSN")));
        admin.execRaw("drop schema " + esquemaPg + " cascade");
    }

    db::Connection& c() { return datos->principal(); }
    // A server's tables in use have their statistics and the map of pages all rows see, which
    // autovacuum keeps and index-only reads rely on; a freshly filled one gets them here.
    void estadisticas()
    {
        if (motor == db::Engine::Postgres) c().execRaw("vacuum analyze");
    }
};

}  // namespace bench
