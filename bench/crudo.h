#pragma once

// The engines' own client libraries doing what a benchmark measures through the system:
// statements written once in PostgreSQL's "$N" spelling, prepared once, text values bound, every
// column of a row read as the engine hands it over.

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tasas.h"

namespace bench {

class Crudo {
  public:
    virtual ~Crudo() = default;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // Runs prepared statement `n` with the values; returns how many rows it gave.
    virtual int run(int n, const std::vector<QByteArray>& valores) = 0;
    // A write whose answer nobody reads: on PostgreSQL it goes without waiting (pipeline mode),
    // its answer read with the commit's, a failure failing the commit; elsewhere it runs.
    virtual void send(int n, const std::vector<QByteArray>& valores) { run(n, valores); }
    // The first column of the first row the last run gave, as text.
    const QByteArray& primero() const { return primero_; }
    // Runs prepared statement `n` and hands every row to `fila`, its columns as the engine's
    // text (a null pointer for null); returns how many rows it gave.
    using Fila = std::function<void(const std::vector<const char*>&)>;
    virtual int leer(int n, const std::vector<QByteArray>& valores, const Fila& fila) = 0;
    // Runs a statement written for this one call (a multi-row statement, its size that of the
    // call's rows); returns how many rows it changed or gave.
    virtual int correr(const QByteArray& sql, const std::vector<QByteArray>& valores) = 0;
    // Every row statement `n` gives with the values, each column as text (null stays null).
    std::vector<std::vector<QByteArray>> filas(int n, const std::vector<QByteArray>& valores)
    {
        std::vector<std::vector<QByteArray>> out;
        leer(n, valores, [&out](const std::vector<const char*>& columnas) {
            std::vector<QByteArray> fila;
            for (const char* t : columnas) fila.push_back(t ? QByteArray(t) : QByteArray());
            out.push_back(std::move(fila));
        });
        return out;
    }

  protected:
    QByteArray primero_;
};

// SQLite's "?N" placeholders take PostgreSQL's "$N" spelling of the statements as they stand.
inline QByteArray paraSqlite(const char* sql)
{
    return QByteArray(sql).replace('$', '?');
}

class CrudoSqlite : public Crudo {
  public:
    CrudoSqlite(const QString& archivo, std::initializer_list<const char*> sentencias)
        : CrudoSqlite(archivo, std::vector<QByteArray>(sentencias.begin(), sentencias.end()))
    {
    }
    CrudoSqlite(const QString& archivo, const std::vector<QByteArray>& sentencias)
    {
        if (sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db_, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("sqlite3_open_v2");
        sqlite3_busy_timeout(db_, 10000);
        ejecutar("pragma foreign_keys = on");
        ejecutar("pragma synchronous = full");
        for (const QByteArray& sql : sentencias) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db_, paraSqlite(sql.constData()).constData(), -1, &s, nullptr) !=
                SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(db_));
            sentencias_.push_back(s);
        }
    }
    ~CrudoSqlite() override
    {
        for (sqlite3_stmt* s : sentencias_) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    void begin() override { ejecutar("begin immediate"); }
    void commit() override { ejecutar("commit"); }
    void rollback() override { ejecutar("rollback"); }
    int correr(const QByteArray& sql, const std::vector<QByteArray>& valores) override
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, paraSqlite(sql.constData()).constData(), -1, &s, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        enlazarEn(s, valores);
        int filas = 0;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) ++filas;
        const bool bien = rc == SQLITE_DONE;
        if (sqlite3_column_count(s) == 0) filas = sqlite3_changes(db_);
        sqlite3_finalize(s);
        if (!bien) throw std::runtime_error(sqlite3_errmsg(db_));
        return filas;
    }
    int run(int n, const std::vector<QByteArray>& valores) override
    {
        sqlite3_stmt* s = enlazar(n, valores);
        int filas = 0;
        int rc;
        primero_.clear();
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (filas == 0 && sqlite3_column_count(s) > 0)
                primero_ = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            ++filas;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                switch (sqlite3_column_type(s, c)) {
                    case SQLITE_INTEGER:
                        benchmark::DoNotOptimize(sqlite3_column_int64(s, c));
                        break;
                    case SQLITE_FLOAT:
                        benchmark::DoNotOptimize(sqlite3_column_double(s, c));
                        break;
                    default:
                        benchmark::DoNotOptimize(sqlite3_column_text(s, c));
                }
            }
        }
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(s);
        return filas;
    }

    int leer(int n, const std::vector<QByteArray>& valores, const Fila& fila) override
    {
        sqlite3_stmt* s = enlazar(n, valores);
        int filas = 0;
        int rc;
        std::vector<const char*> columnas(static_cast<size_t>(sqlite3_column_count(s)));
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            ++filas;
            for (size_t c = 0; c < columnas.size(); ++c)
                columnas[c] =
                    reinterpret_cast<const char*>(sqlite3_column_text(s, static_cast<int>(c)));
            fila(columnas);
        }
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(s);
        return filas;
    }

  private:
    // A null value binds null.
    sqlite3_stmt* enlazar(int n, const std::vector<QByteArray>& valores)
    {
        return enlazarEn(sentencias_.at(n), valores);
    }
    static sqlite3_stmt* enlazarEn(sqlite3_stmt* s, const std::vector<QByteArray>& valores)
    {
        for (size_t i = 0; i < valores.size(); ++i) {
            if (valores[i].isNull())
                sqlite3_bind_null(s, static_cast<int>(i + 1));
            else
                sqlite3_bind_text(s, static_cast<int>(i + 1), valores[i].constData(),
                                  static_cast<int>(valores[i].size()), SQLITE_STATIC);
        }
        return s;
    }
    void ejecutar(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> sentencias_;
};

class CrudoPostgres : public Crudo {
  public:
    CrudoPostgres(const QString& esquema, std::initializer_list<const char*> sentencias)
        : CrudoPostgres(esquema, std::vector<QByteArray>(sentencias.begin(), sentencias.end()))
    {
    }
    CrudoPostgres(const QString& esquema, const std::vector<QByteArray>& sentencias)
    {
        pg_ = PQconnectdb(qEnvironmentVariable("QUIMBO_PG_DSN").toUtf8().constData());
        if (PQstatus(pg_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(pg_));
        ejecutar(("set search_path to " + esquema).toUtf8());
        int n = 0;
        for (const QByteArray& sql : sentencias) {
            PGresult* r = PQprepare(pg_, nombre(n++).constData(), sql.constData(), 0, nullptr);
            comprobar(r);
        }
    }
    ~CrudoPostgres() override { PQfinish(pg_); }
    void begin() override { ejecutar("begin"); }
    void commit() override
    {
        if (PQpipelineStatus(pg_) == PQ_PIPELINE_OFF) {
            ejecutar("commit");
            return;
        }
        // The commit travels with the writes sent before it: one round trip for all.
        if (!PQsendQueryParams(pg_, "commit", 0, nullptr, nullptr, nullptr, nullptr, 0) ||
            !PQpipelineSync(pg_))
            throw std::runtime_error(PQerrorMessage(pg_));
        std::string error;
        for (;;) {
            PGresult* r = PQgetResult(pg_);
            if (!r) continue;  // the end of one statement's answer
            const ExecStatusType s = PQresultStatus(r);
            if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK && s != PGRES_PIPELINE_SYNC &&
                error.empty())
                error = PQresultErrorMessage(r);
            PQclear(r);
            if (s == PGRES_PIPELINE_SYNC) break;
        }
        PQexitPipelineMode(pg_);
        if (!error.empty()) {
            // A transaction whose write failed never commits.
            ejecutar("rollback");
            throw std::runtime_error(error);
        }
    }
    void send(int n, const std::vector<QByteArray>& valores) override
    {
        if (PQpipelineStatus(pg_) == PQ_PIPELINE_OFF && !PQenterPipelineMode(pg_))
            throw std::runtime_error(PQerrorMessage(pg_));
        std::vector<const char*> p;
        for (const QByteArray& v : valores) p.push_back(v.isNull() ? nullptr : v.constData());
        if (!PQsendQueryPrepared(pg_, nombre(n).constData(), static_cast<int>(p.size()), p.data(),
                                 nullptr, nullptr, 0))
            throw std::runtime_error(PQerrorMessage(pg_));
    }
    void rollback() override { ejecutar("rollback"); }
    int correr(const QByteArray& sql, const std::vector<QByteArray>& valores) override
    {
        std::vector<const char*> p;
        for (const QByteArray& v : valores) p.push_back(v.isNull() ? nullptr : v.constData());
        PGresult* r = PQexecParams(pg_, sql.constData(), static_cast<int>(p.size()), nullptr,
                                   p.data(), nullptr, nullptr, 0);
        const int filas = PQresultStatus(r) == PGRES_TUPLES_OK ? PQntuples(r)
                                                                : std::atoi(PQcmdTuples(r));
        comprobar(r);
        return filas;
    }
    int run(int n, const std::vector<QByteArray>& valores) override
    {
        PGresult* r = ejecutarPreparada(n, valores);
        const int filas = PQntuples(r);
        primero_ = filas > 0 && PQnfields(r) > 0 ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
        for (int f = 0; f < filas; ++f)
            for (int c = 0; c < PQnfields(r); ++c) benchmark::DoNotOptimize(PQgetvalue(r, f, c));
        comprobar(r);
        return filas;
    }

    int leer(int n, const std::vector<QByteArray>& valores, const Fila& fila) override
    {
        PGresult* r = ejecutarPreparada(n, valores);
        const int filas = PQntuples(r);
        std::vector<const char*> columnas(static_cast<size_t>(PQnfields(r)));
        for (int f = 0; f < filas; ++f) {
            for (size_t c = 0; c < columnas.size(); ++c)
                columnas[c] = PQgetisnull(r, f, static_cast<int>(c))
                                  ? nullptr
                                  : PQgetvalue(r, f, static_cast<int>(c));
            fila(columnas);
        }
        comprobar(r);
        return filas;
    }

  private:
    // A null value binds null.
    PGresult* ejecutarPreparada(int n, const std::vector<QByteArray>& valores)
    {
        std::vector<const char*> p;
        for (const QByteArray& v : valores) p.push_back(v.isNull() ? nullptr : v.constData());
        return PQexecPrepared(pg_, nombre(n).constData(), static_cast<int>(p.size()), p.data(),
                              nullptr, nullptr, 0);
    }
    static QByteArray nombre(int n) { return "crudo_" + QByteArray::number(n); }
    void ejecutar(const QByteArray& sql) { comprobar(PQexec(pg_, sql.constData())); }
    void comprobar(PGresult* r)
    {
        const ExecStatusType s = PQresultStatus(r);
        PQclear(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
            throw std::runtime_error(PQerrorMessage(pg_));
    }
    PGconn* pg_ = nullptr;
};

// "($1, $2), ($3, $4)": the values of a multi-row statement, `columnas` to a row, numbered from
// `desde`.
inline QByteArray filasValores(int filas, int columnas, int desde = 1)
{
    QByteArray r;
    for (int f = 0; f < filas; ++f) {
        r += f == 0 ? "(" : ", (";
        for (int c = 0; c < columnas; ++c)
            r += (c == 0 ? "$" : ", $") + QByteArray::number(desde + f * columnas + c);
        r += ')';
    }
    return r;
}

// A raw client of the engine on the database of a benchmark: the SQLite file, or the PostgreSQL
// schema (QUIMBO_PG_DSN names the server).
inline std::unique_ptr<Crudo> crudoPara(bool postgres, const QString& archivoOEsquema,
                                        const std::vector<QByteArray>& sentencias)
{
    if (postgres) return std::make_unique<CrudoPostgres>(archivoOEsquema, sentencias);
    return std::make_unique<CrudoSqlite>(archivoOEsquema, sentencias);
}

}  // namespace bench
