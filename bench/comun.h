#pragma once

// What the benchmarks over a database share: a database of either engine built by the program's
// own start (on PostgreSQL in a schema of its own, dropped at the end) and a fast way to fill it.

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>
#include <tuple>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/schema.h"
#include "platform/db/query.h"
#include "platform/system/system.h"

namespace bench {

inline QString nombreMotor(db::Engine m)
{
    return m == db::Engine::Sqlite ? "SQLite" : "PostgreSQL";
}

// One environment at a time: asked for the other engine, it is made again (scripts/bench
// interleaves repetitions, so cases of both engines may alternate; the set-up is not timed). The
// working context's data module then points at the environment's database.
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

// One environment per engine, each made once and kept: where the set-up takes long (hundreds of
// thousands of rows), cases of the two engines alternate without it being made again at every
// switch. Dropped by the caller (both) before the application object goes.
template <class Entorno>
Entorno& entornoDe(std::unique_ptr<Entorno> (&porMotor)[2], db::Engine m)
{
    std::unique_ptr<Entorno>& e = porMotor[m == db::Engine::Sqlite ? 0 : 1];
    if (!e) e = std::make_unique<Entorno>(m);
    fdatamodulo = e->datos.get();
    return *e;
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

// What the purchase-side postings start from: `n` articles (named by `codigo`) with stock 100 at
// cost 10 in warehouse "01", the entry types (code, tdo_tipo, whether it affects payables) and
// supplier "S1".
inline void entradasDeCompra(db::Connection& c, int n, const std::function<QString(int)>& codigo,
                             const QList<std::tuple<QString, QString, QString>>& tipos)
{
    llenar(c,
           "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion,"
           " unm_codigo, art_markup, art_markup_costo)",
           n, 7, [&](int i) { return QVariantList{"01", "01", codigo(i), "ARTICULO", "UND", 30.0, 10.0}; });
    llenar(c,
           "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo,"
           " art_codigo, ara_existencia, ara_costo_promedio, ara_ultimo_costo,"
           " ara_costo_estandar)",
           n, 8, [&](int i) { return QVariantList{"01", "01", "01", codigo(i), 100.0, 10.0, 10.0, 10.0}; });
    for (const auto& [tdo, tipo, cxp] : tipos) {
        db::Query q(c);
        q.sql("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion,")
            .sql("  tdo_tipo, tdo_entrada_salida, tdo_afecta_existencia, tdo_afecta_cxp,")
            .sql("  tdo_estado)")
            .sql("values ('01', :tdo, :tdo, :tipo, 'E', 'S', :cxp, 'A')")
            .bind("tdo", tdo)
            .bind("tipo", tipo)
            .bind("cxp", cxp)
            .exec();
    }
    db::Query s(c);
    s.sql("insert into suplidores (cia_codigo, sup_codigo, sup_nombre)").sql(" values ('01', 'S1', 'SUPLIDOR')").exec();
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
        // BENCH_CONSERVAR=1 keeps the SQLite file to look at its plans afterwards.
        if (qEnvironmentVariableIntValue("BENCH_CONSERVAR") == 1) {
            carpeta.setAutoRemove(false);
            std::fprintf(stderr, "base conservada en %s\n", qPrintable(carpeta.path()));
        }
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
