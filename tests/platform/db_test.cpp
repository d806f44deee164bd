#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/db/causas.h"
#include "platform/db/dialect.h"
#include "platform/db/notas.h"
#include "platform/db/query.h"
#include "platform/db/statementcache.h"
#include "platform/report/data.h"
#include "platform/system/bitacora.h"
#include "support/fixture.h"

namespace {

TEST(PositionalSql, RewritesOnlyRealPlaceholders)
{
    struct Caso {
        const char* sql;
        const char* esperado;
        QStringList nombres;
    };
    const Caso casos[] = {
        {"select * from t where a = :a and b = :B", "select * from t where a = ? and b = ?",
         {"a", "b"}},
        {"x = :cia_codigo1 or y = :cia_codigo1", "x = ? or y = ?", {"cia_codigo1", "cia_codigo1"}},
        {"select ':no' , \"c:x\" from t where a = :si", "select ':no' , \"c:x\" from t where a = ?",
         {"si"}},
        {"select 'it''s :no' where a=:a", "select 'it''s :no' where a=?", {"a"}},
        {"select a::text from t -- :comentario\nwhere b = :b",
         "select a::text from t -- :comentario\nwhere b = ?", {"b"}},
        {"select time '10:30:00'", "select time '10:30:00'", {}},
        {"insert into t values (?, :a, ?) -- ?\n", "insert into t values (?, ?, ?) -- ?\n",
         {"", "a", ""}},
        {"select '?', \"?\" from t where a = ?", "select '?', \"?\" from t where a = ?", {""}},
    };
    for (const Caso& c : casos) {
        QStringList nombres;
        EXPECT_EQ(db::positionalSql(c.sql, &nombres), QString(c.esperado)) << c.sql;
        EXPECT_EQ(nombres, c.nombres) << c.sql;
    }
}

TEST(EscapeLike, EscapesWildcardsOfUserText)
{
    EXPECT_EQ(db::escapeLike("50%_a\\b"), "50\\%\\_a\\\\b");
    EXPECT_EQ(db::escapeLike("ABC"), "ABC");
}

TEST(Dialect, MapsTypesPerEngine)
{
    const db::Dialect pg(db::Engine::Postgres), lite(db::Engine::Sqlite);
    struct Caso {
        const char* tipo;
        const char* postgres;
        const char* sqlite;
    };
    const Caso casos[] = {
        {"datetime", "timestamp", "timestamp"}, {"float", "double precision", "float"},
        {"int", "integer", "int"},              {"image", "bytea", "blob"},
        {"varchar(4)", "varchar(4)", "varchar(4)"}, {"numeric(18,2)", "numeric(18,2)", "numeric(18,2)"},
        {"nvarchar(30)", "varchar(30)", "nvarchar(30)"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(pg.columnType(c.tipo), QString(c.postgres)) << c.tipo;
        EXPECT_EQ(lite.columnType(c.tipo), QString(c.sqlite)) << c.tipo;
    }
}

TEST(ConnectionParams, ParsesTemplateFormAndDsn)
{
    auto p = db::ConnectionParams::parse(
        "QPSQL;host=srv;port=5433;dbname=empresa;user=ana;password=x=y");
    EXPECT_EQ(p.engine, db::Engine::Postgres);
    EXPECT_EQ(p.host, "srv");
    EXPECT_EQ(p.port, 5433);
    EXPECT_EQ(p.database, "empresa");
    EXPECT_EQ(p.user, "ana");
    EXPECT_EQ(p.password, "x=y");

    p = db::ConnectionParams::parse("QSQLITE;database=/tmp/a.db");
    EXPECT_EQ(p.engine, db::Engine::Sqlite);
    EXPECT_EQ(p.database, "/tmp/a.db");

    EXPECT_THROW(db::ConnectionParams::parse("ODBC;dsn=x"), db::Error);

    p = db::ConnectionParams::parsePostgresDsn("host=127.0.0.1 port=55432 dbname=q user=postgres");
    EXPECT_EQ(p.host, "127.0.0.1");
    EXPECT_EQ(p.port, 55432);
    EXPECT_EQ(p.database, "q");
}

class Consultas : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        c().execRaw("create table prueba_t (Codigo varchar(4) primary key, monto numeric(18,2), "
                    "cantidad integer, fecha timestamp, nota varchar(60))");
    }
};
QUIMBO_EN_MOTORES(Consultas);

TEST_P(Consultas, ReadsRowsByNameWithTypedReaders)
{
    db::Query ins(c());
    ins.sql("insert into prueba_t (codigo, monto, cantidad, fecha, nota)")
        .sql(" values (:cod, :monto, :cant, :fecha, :nota)");
    ins.bind("cod", "A1").bind("monto", 1234.56).bind("cant", 7).bind("fecha", QDate(2026, 2, 28));
    ins.bind("nota", QVariant());
    EXPECT_EQ(ins.exec(), 1);
    ins.bind("cod", "B2").bind("monto", -0.5).bind("cant", 0).bind("fecha", QVariant()).bind("nota", "x");
    ins.exec();

    db::Query q(c(), "select * from prueba_t where monto > :m or codigo = :c order by codigo");
    q.bind("m", 0).bind("c", "B2").open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.str("CODIGO"), "A1");
    EXPECT_DOUBLE_EQ(q.dbl("Monto"), 1234.56);
    EXPECT_EQ(q.integer("cantidad"), 7);
    EXPECT_EQ(q.date("fecha"), QDate(2026, 2, 28));
    EXPECT_TRUE(q.isNull("nota"));
    EXPECT_EQ(q.str("nota"), "");
    q.next();
    EXPECT_EQ(q.str("codigo"), "B2");
    EXPECT_FALSE(q.date("fecha").isValid());
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_THROW(q.row(), db::Error);
    q.first();
    EXPECT_THROW(q.str("no_existe"), db::Error);
    EXPECT_THROW(db::Query(c(), "select * from prueba_t where codigo = :falta").open(), db::Error);
}

TEST_P(Consultas, ValuesBoundByPositionMixWithNamedOnes)
{
    // The quantity by name, the rest by position, as a statement of many rows binds them; a
    // name bound again still wins.
    db::Query ins(c(), "insert into prueba_t (codigo, monto, cantidad, nota) values "
                       "(?, ?, :cant, ?), (?, ?, :cant, ?)");
    ins.bindNext("P1").bindNext(12.5).bindNext("uno").bind("cant", 1).bind("cant", 3);
    ins.bindNext("P2").bindNext(QVariant()).bindNext(QVariant());
    EXPECT_EQ(ins.exec(), 2);
    db::Query q(c(), "select codigo, monto, cantidad, nota from prueba_t order by codigo");
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.str("codigo"), "P1");
    EXPECT_DOUBLE_EQ(q.dbl("monto"), 12.5);
    EXPECT_EQ(q.integer("cantidad"), 3);
    EXPECT_EQ(q.str("nota"), "uno");
    q.next();
    EXPECT_TRUE(q.isNull("monto"));
    EXPECT_TRUE(q.isNull("nota"));
    EXPECT_EQ(q.integer("cantidad"), 3);

    // Too few values or too many: nothing written.
    db::Query corta(c(), "insert into prueba_t (codigo, nota) values (?, ?)");
    corta.bindNext("P3");
    EXPECT_THROW(corta.exec(), db::Error);
    db::Query larga(c(), "insert into prueba_t (codigo, nota) values (?, ?)");
    larga.bindNext("P4").bindNext("x").bindNext("y");
    EXPECT_THROW(larga.exec(), db::Error);
    // A text with control characters is refused by position too.
    db::Query control(c(), "insert into prueba_t (codigo, nota) values (?, 'X')");
    control.bindNext(QString(QString("P") + QChar(0x1b)));
    try {
        control.exec();
        ADD_FAILURE() << "code written";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), db::controlCharacterText());
    }
    EXPECT_EQ(contar("prueba_t"), 2);
}

TEST_P(Consultas, QuotesInValuesStayValues)
{
    db::Query(c(), "insert into prueba_t (codigo, nota) values (:c, :n)")
        .bind("c", "Q1")
        .bind("n", "O'Neil'; drop table prueba_t; --")
        .exec();
    db::Query q(c(), "select nota from prueba_t where codigo = 'Q1'");
    q.open();
    EXPECT_EQ(q.str("nota"), "O'Neil'; drop table prueba_t; --");
}

TEST_P(Consultas, NestedTransactionsCommitOnlyAtTheOutermostLevel)
{
    auto insertar = [&](const char* cod) {
        db::Query(c(), "insert into prueba_t (codigo) values (:c)").bind("c", cod).exec();
    };
    {
        db::Transaction exterior(c());
        insertar("T1");
        {
            db::Transaction interior(c());
            insertar("T2");
            interior.commit();
        }
        EXPECT_EQ(c().depth(), 1);
        exterior.commit();
    }
    EXPECT_EQ(contar("prueba_t"), 2);

    // An inner rollback undoes the whole save and the outer commit must not report success.
    {
        db::Transaction exterior(c());
        insertar("T3");
        {
            db::Transaction interior(c());
            insertar("T4");
        }
        EXPECT_THROW(exterior.commit(), db::Error);
    }
    EXPECT_EQ(c().depth(), 0);
    EXPECT_EQ(contar("prueba_t"), 2);

    // A statement failing midway leaves no row of the save behind.
    try {
        db::Transaction t(c());
        insertar("T5");
        insertar("T1");  // duplicate key
        t.commit();
        FAIL() << "duplicate key accepted";
    } catch (const db::Error&) {
    }
    EXPECT_EQ(contar("prueba_t"), 2);
    EXPECT_EQ(contar("prueba_t", "codigo = 'T5'"), 0);
}

// A savepoint undoes only its own part, whichever way it fails (an engine error sent without
// waiting, a unit of work inside it rolled back, leaving scope), and the transaction around it
// commits what came before and after; released, its rows commit with the rest. The same when
// begin, savepoint and release go without waiting for their answers.
TEST_P(Consultas, ASavepointRollsBackOnlyItsOwnPart)
{
    for (const bool diferido : {false, true}) {
        SCOPED_TRACE(diferido ? "control sent without waiting" : "control waited for");
        std::optional<db::ControlWithoutWaiting> control;
        if (diferido) control.emplace(c());
        auto insertar = [&](const char* cod) {
            db::Query(c(), "insert into prueba_t (codigo) values (:c)").bind("c", cod).exec();
        };
        auto enviar = [&](const char* cod) {
            db::Query(c(), "insert into prueba_t (codigo) values (:c)").bind("c", cod).send();
        };
        insertar("X0");
        const struct {
            const char* nombre;
            std::function<void()> parte;  // inside the savepoint; a throw fails it
        } fallos[] = {
            {"duplicate key", [&] { insertar("P1"); insertar("X0"); }},
            {"duplicate key sent without waiting",
             [&] {
                 db::WithoutWaiting v(c());
                 enviar("P1");
                 enviar("X0");
                 db::Query(c(), "select count(*) as n from prueba_t").open();
             }},
            {"inner unit rolled back",
             [&] {
                 db::Transaction t(c());
                 insertar("P1");
                 throw db::Error("rechazo");
             }},
            {"failure caught and ignored inside",
             [&] {
                 db::WithoutWaiting v(c());
                 enviar("P1");
                 enviar("X0");
                 try {
                     db::Query(c(), "select 1 as x").open();
                 } catch (const db::Error&) {
                 }
             }},
        };
        for (const auto& f : fallos) {
            SCOPED_TRACE(f.nombre);
            ejecutar("delete from prueba_t where codigo <> 'X0'");
            {
                db::Transaction t(c());
                insertar("A1");
                bool fallo = false;
                try {
                    db::Savepoint p(c());
                    f.parte();
                    p.release();
                } catch (const db::Error&) {
                    fallo = true;
                }
                EXPECT_TRUE(fallo);
                EXPECT_EQ(c().depth(), 1);
                insertar("A2");
                t.commit();
            }
            EXPECT_FALSE(c().inTransaction());
            EXPECT_EQ(contar("prueba_t"), 3);
            EXPECT_EQ(contar("prueba_t", "codigo = 'P1'"), 0);
        }

        // Released: its rows go with the transaction's commit, or with its rollback.
        for (const bool confirmar : {false, true}) {
            ejecutar("delete from prueba_t where codigo <> 'X0'");
            {
                db::Transaction t(c());
                insertar("A1");
                {
                    db::Savepoint p(c());
                    db::Transaction interior(c());
                    insertar("P1");
                    interior.commit();
                    p.release();
                }
                EXPECT_EQ(c().depth(), 1);
                if (confirmar) t.commit();
            }
            EXPECT_EQ(contar("prueba_t", "codigo = 'P1'"), confirmar ? 1 : 0);
            EXPECT_EQ(contar("prueba_t"), confirmar ? 3 : 1);
        }
        EXPECT_THROW({ db::Savepoint p(c()); }, db::Error);  // needs a transaction
        ejecutar("delete from prueba_t");
    }
}

// What an engine says never reaches the user: a duplicate key is told apart from every other
// failure, each with a Spanish text, on whichever engine, through queries and raw statements.
TEST_P(Consultas, EngineFailuresReachTheUserInSpanishAndAreClassified)
{
    c().execRaw(
        "create table prueba_u (codigo varchar(4) primary key, nombre varchar(20) not null, "
        "ref varchar(4))");
    c().execRaw("create unique index prueba_u_ref on prueba_u (ref)");
    db::Query(c(), "insert into prueba_u (codigo, nombre, ref) values ('A1', 'UNO', 'R1')").exec();

    using Kind = db::Error::Kind;
    struct Caso {
        const char* nombre;
        QString sql;
        Kind kind;
        bool raw = false;
    };
    const QList<Caso> casos = {
        {"primary key", "insert into prueba_u (codigo, nombre) values ('A1', 'OTRO')",
         Kind::DuplicateKey},
        {"unique index", "insert into prueba_u (codigo, nombre, ref) values ('B2', 'DOS', 'R1')",
         Kind::DuplicateKey},
        {"primary key, raw", "insert into prueba_u (codigo, nombre) values ('A1', 'OTRO')",
         Kind::DuplicateKey, true},
        {"not null", "insert into prueba_u (codigo) values ('C3')", Kind::Database},
        {"missing table", "select * from prueba_no_existe", Kind::Database},
        {"syntax", "select codigo fron prueba_u", Kind::Database},
        {"syntax, raw", "create tabel prueba_x (a int)", Kind::Database, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        try {
            if (caso.raw)
                c().execRaw(caso.sql);
            else
                db::Query(c(), caso.sql).exec();
            ADD_FAILURE() << "no error";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.kind(), caso.kind);
            EXPECT_EQ(e.text(), caso.kind == Kind::DuplicateKey ? db::duplicateKeyText()
                                                                : db::databaseFailureText());
        }
    }
    EXPECT_EQ(contar("prueba_u"), 1);
}

// The failures the user can do something about are named: a full disk (SQLite's page limit
// stands for it; PostgreSQL is told by its state code), a database that takes no writes and, on
// the server, a lost connection. Nothing is written by the statement that failed.
TEST_P(Consultas, CausesTheUserCanActOnAreNamed)
{
    const bool sqlite = c().dialect().isSqlite();
    c().execRaw("create table prueba_lleno (x text)");
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        QString sql;
        QString texto;
        std::function<void()> deshacer;
    };
    QList<Caso> casos;
    if (sqlite) {
        casos = {
            {"page limit",
             [&] {
                 db::Query p(c(), "pragma page_count");
                 p.open();
                 c().execRaw("pragma max_page_count = " + QString::number(p.integer("page_count")));
             },
             "insert into prueba_lleno (x) values (hex(randomblob(300000)))", db::diskFullText(),
             [&] { c().execRaw("pragma max_page_count = 1073741823"); }},
            {"query only", [&] { c().execRaw("pragma query_only = 1"); },
             "insert into prueba_lleno (x) values ('a')", db::readOnlyText(),
             [&] { c().execRaw("pragma query_only = 0"); }},
        };
    } else {
        // The engine's own state codes, raised after a row was written.
        c().execRaw("create function prueba_falla(codigo text) returns integer language plpgsql "
                    "as $$ begin insert into prueba_lleno (x) values ('a'); "
                    "raise exception 'simulado' using errcode = codigo; end $$");
        const auto lanzar = [](const char* codigo) {
            return QString("select prueba_falla('%1')").arg(codigo);
        };
        casos = {
            {"disk full", {}, lanzar("disk_full"), db::diskFullText(), {}},
            {"read-only session", [&] { c().execRaw("set default_transaction_read_only = on"); },
             "insert into prueba_lleno (x) values ('a')", db::readOnlyText(),
             [&] { c().execRaw("set default_transaction_read_only = off"); }},
            {"connection failure", {}, lanzar("connection_failure"), db::connectionLostText(), {}},
            {"anything else", {}, lanzar("data_exception"), db::databaseFailureText(), {}},
        };
    }
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        if (k.preparar) k.preparar();
        try {
            db::Query(c(), k.sql).exec();
            ADD_FAILURE() << "no error";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), k.texto);
        }
        if (k.deshacer) k.deshacer();
        EXPECT_EQ(contar("prueba_lleno"), 0);
    }
}

// The log the failure text points at: the engine's own words and the statement, with date and
// time, in the file; past its limit the file becomes the older copy and a new one starts.
TEST_P(Consultas, EngineDetailGoesToTheLogFileWhichTurnsOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ruta = dir.filePath("files/" + sys::kArchivoBitacora);
    ASSERT_TRUE(sys::InstalarBitacora(ruta, 4000));
    EXPECT_EQ(sys::RutaBitacora(), ruta);
    try {
        db::Query(c(), "select * from prueba_no_existe").exec();
        ADD_FAILURE() << "no error";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), db::databaseFailureText());
    }
    const auto leer = [](const QString& r) {
        QFile f(r);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QString texto = leer(ruta);
    EXPECT_TRUE(texto.contains("prueba_no_existe")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << texto.toStdString();

    for (int i = 0; i < 100; ++i) qWarning("linea de relleno %d de la bitacora", i);
    EXPECT_TRUE(QFile::exists(ruta + ".1"));
    EXPECT_LE(QFileInfo(ruta).size(), 4000);
    EXPECT_LE(QFileInfo(ruta + ".1").size(), 4000);
    EXPECT_TRUE(leer(ruta).contains("linea de relleno 99"));
    EXPECT_FALSE(QFile::exists(ruta + ".2")) << "one older copy only";
    sys::QuitarBitacora();
    EXPECT_EQ(sys::RutaBitacora(), QString());
}

// A value holding a control character (a NUL pasted with the text) never reaches the engines:
// SQLite cut it short, so a search found rows it must not and codes were stored cut, and
// PostgreSQL failed with its statement text. Tab and line ends are text.
TEST_P(Consultas, TextWithControlCharactersIsRefusedBeforeTheEngineSeesIt)
{
    db::Query(c(), "insert into prueba_t (codigo, nota) values ('P1', 'PLATANO')").exec();
    const QString nul = QString("PLA") + QChar(0) + "ZZ";
    const QStringList textos = {nul, QString(QString("PLA") + QChar(0x1b) + "ZZ"),
                                QString(QString("PLA") + QChar(0x7f))};
    for (const QString& texto : textos) {
        SCOPED_TRACE(texto.toUtf8().toHex().toStdString());
        db::Query busca(c(), "select codigo from prueba_t where nota like :t escape '\\'");
        busca.bind("t", QString(db::escapeLike(texto) + "%"));
        try {
            busca.open();
            ADD_FAILURE() << "search ran, rows: " << busca.recordCount();
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), db::controlCharacterText());
        }
        try {
            db::Query(c(), "insert into prueba_t (codigo, nota) values (:c, 'X')")
                .bind("c", texto.left(4))
                .exec();
            ADD_FAILURE() << "code written";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), db::controlCharacterText());
        }
    }
    EXPECT_EQ(contar("prueba_t"), 1);

    const QString lineas = "UNO\tDOS\r\nTRES\n";
    db::Query(c(), "insert into prueba_t (codigo, nota) values ('L1', :n)")
        .bind("n", lineas)
        .exec();
    db::Query q(c(), "select nota from prueba_t where codigo = 'L1'");
    q.open();
    EXPECT_EQ(q.str("nota"), lineas);
    EXPECT_FALSE(db::hasControlCharacter(lineas));

    // Characters 0x80 to 0x9f are text of older installations (Windows-1252 bytes read as
    // Latin-1, such as their scrambled passwords): stored and read back whole.
    const QString antiguo = QString("C") + QChar(0x97) + QChar(0x85) + "Z";
    db::Query(c(), "insert into prueba_t (codigo, nota) values ('L2', :n)")
        .bind("n", antiguo)
        .exec();
    db::Query a(c(), "select nota from prueba_t where codigo = 'L2'");
    a.open();
    EXPECT_EQ(a.str("nota"), antiguo);
}

TEST_P(Consultas, CounterAdvancesInOneStatement)
{
    db::Query(c(), "insert into prueba_t (codigo, cantidad) values ('C', 41)").exec();
    db::Transaction t(c());
    db::Query q(c(), "update prueba_t set cantidad = cantidad + 1 where codigo = :c "
                     "returning cantidad");
    q.bind("c", "C").open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.integer("cantidad"), 42);
    t.commit();
}

TEST_P(Consultas, DateArithmeticAgreesOnBothEngines)
{
    // Dates stored as the program stores them (timestamps), read through the dialect's
    // expressions; the month cases cover the end-of-month clamp and leap years.
    const db::Dialect& d = c().dialect();
    struct Caso {
        QDate fecha;
        int dias;
        int meses;
        QDate masDias;
        QDate masMeses;
    };
    const Caso casos[] = {
        {QDate(2026, 1, 31), 1, 1, QDate(2026, 2, 1), QDate(2026, 2, 28)},
        {QDate(2024, 1, 31), 30, 1, QDate(2024, 3, 1), QDate(2024, 2, 29)},
        {QDate(2026, 3, 31), -31, -1, QDate(2026, 2, 28), QDate(2026, 2, 28)},
        {QDate(2026, 5, 15), 0, 12, QDate(2026, 5, 15), QDate(2027, 5, 15)},
        {QDate(2026, 12, 31), 365, 2, QDate(2027, 12, 31), QDate(2027, 2, 28)},
        {QDate(2026, 8, 31), -365, -6, QDate(2025, 8, 31), QDate(2026, 2, 28)},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.fecha.toString(Qt::ISODate).toStdString() + " " + std::to_string(k.dias) +
                     " " + std::to_string(k.meses));
        c().execRaw("delete from prueba_t");
        db::Query(c(), "insert into prueba_t (codigo, fecha) values ('F', :f)")
            .bind("f", k.fecha.startOfDay())
            .exec();
        db::Query q(c());
        q.sql("select " + d.addDays("fecha", ":dias") + " as mas_dias,")
            .sql("       " + d.addMonths("fecha", ":meses") + " as mas_meses,")
            .sql("       " + d.daysBetween("fecha", ":otra") + " as entre")
            .sql("  from prueba_t")
            .bind("dias", k.dias)
            .bind("meses", k.meses)
            .bind("otra", k.masDias)
            .open();
        EXPECT_EQ(q.date("mas_dias"), k.masDias);
        EXPECT_EQ(q.date("mas_meses"), k.masMeses);
        EXPECT_EQ(q.integer("entre"), k.dias);
        EXPECT_EQ(k.fecha.addMonths(k.meses), k.masMeses);  // the same rule as the workstation's
    }
}

TEST_P(Consultas, InsertReturnsTheGeneratedIdentity)
{
    const db::Dialect& d = c().dialect();
    c().execRaw("create table prueba_id (id " + d.identityType() + ", nota varchar(10))");
    qint64 anterior = 0;
    for (const char* nota : {"a", "b", "c"}) {
        db::Query q(c(), "insert into prueba_id (nota) values (:n)" + d.returningId("id"));
        q.bind("n", nota).open();
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_GT(q.integer("id"), anterior);
        anterior = q.integer("id");
        db::Query l(c(), "select nota from prueba_id where id = :id");
        l.bind("id", anterior).open();
        EXPECT_EQ(l.str("nota"), nota);
    }
}

// Two connections of one name (each data module of a process opens its "puntoventa") are two:
// each works on its own database with its own kept statements, and closing either one, in either
// order, leaves the other working. A second one used to take over the first one's driver
// connection, whose kept statements then ran on a closed handle.
TEST_P(Consultas, ConnectionsOfOneNameStayApart)
{
    QTemporaryDir dir;
    db::ConnectionParams local;
    local.engine = db::Engine::Sqlite;
    local.database = dir.filePath("otra.db");
    db::Query(c(), "insert into prueba_t (codigo) values ('A1')").exec();
    for (const bool cierraLaPrimera : {true, false}) {
        SCOPED_TRACE(cierraLaPrimera ? "first closed first" : "second closed first");
        auto primera = std::make_unique<db::Connection>("mismo_nombre");
        primera->open(c().params());
        const auto contar = [](db::Connection& x, const char* tabla) {
            return db::Query(x, QString("select count(*) as n from ") + tabla).open().integer("n");
        };
        EXPECT_EQ(contar(*primera, "prueba_t"), 1);
        auto segunda = std::make_unique<db::Connection>("mismo_nombre");
        segunda->open(local);
        segunda->execRaw("create table if not exists solo_local (x integer)");
        db::Query(*segunda, "delete from solo_local").exec();
        EXPECT_EQ(contar(*segunda, "solo_local"), 0);
        // The first one still reads its own database through its kept statement.
        EXPECT_EQ(contar(*primera, "prueba_t"), 1);
        EXPECT_EQ(primera->dialect().isPostgres(), c().dialect().isPostgres());
        std::unique_ptr<db::Connection>& cerrada = cierraLaPrimera ? primera : segunda;
        cerrada.reset();
        if (primera) {
            EXPECT_EQ(contar(*primera, "prueba_t"), 1);
        }
        if (segunda) {
            EXPECT_EQ(contar(*segunda, "solo_local"), 0);
        }
    }
}

// A value the server works out as the statement runs (a number drawn by a statement whose
// answer is not read yet) binds like any other value, by name or by position, in a statement
// sent without waiting: it stands there as its expression, its own values bound with it; quoted
// text that looks like a placeholder stays text.
TEST_P(Consultas, ValuesTheServerWorksOutStandForTheirExpression)
{
    db::Query(c(), "insert into prueba_t (codigo, cantidad) values ('A1', 41)").exec();
    const QVariant siguiente = QVariant::fromValue(db::ValorEnServidor{
        "select max(cantidad) + 1 from prueba_t where codigo like :vs_prefijo",
        {{"vs_prefijo", "A%"}}});
    {
        db::Transaction t(c());
        db::WithoutWaiting sinEspera(c());
        db::Query(c(), "insert into prueba_t (codigo, cantidad, nota) values (:c, :n, ':n ?')")
            .bind("c", "A2")
            .bind("n", siguiente)
            .send();
        db::Query(c(), "insert into prueba_t (codigo, cantidad) values (?, ?), (?, ?)")
            .bindNext("A3")
            .bindNext(siguiente)
            .bindNext("A4")
            .bindNext(7)
            .send();
        // Bound into several rows of one statement, also of a statement with a "with" of its
        // own: every row reads the same value.
        db::Query(c(), "insert into prueba_t (codigo, cantidad) values (?, ?), (?, ?), (?, :n)")
            .bindNext("B1")
            .bindNext(siguiente)
            .bindNext("B2")
            .bindNext(siguiente)
            .bindNext("B3")
            .bind("n", siguiente)
            .send();
        db::Query(c(), "with x (codigo, cantidad) as (values ('C1', ?), ('C2', ?))"
                       " insert into prueba_t (codigo, cantidad) select codigo, cantidad from x")
            .bindNext(siguiente)
            .bindNext(siguiente)
            .send();
        // By name beside plain values bound by position (a document's lines), its mark in
        // capitals, and a "WITH" in capitals.
        db::Query(c(), "insert into prueba_t (codigo, cantidad, nota) values (?, :N, ?), (?, :n, '?')")
            .bindNext("D1")
            .bindNext("uno")
            .bindNext("D2")
            .bind("n", siguiente)
            .send();
        db::Query(c(), "WITH x (codigo, cantidad) as (values ('E1', :n), ('E2', :n))"
                       " insert into prueba_t (codigo, cantidad) select codigo, cantidad from x")
            .bind("n", siguiente)
            .send();
        t.commit();
    }
    db::Query q(c(), "select codigo, cantidad, nota from prueba_t order by codigo");
    QStringList filas;
    for (const db::Row& r : q.open().rows())
        filas << r.str("codigo").trimmed() + "=" + r.str("cantidad") + ":" + r.str("nota");
    EXPECT_EQ(filas, QStringList({"A1=41:", "A2=42::n ?", "A3=43:", "A4=7:", "B1=44:", "B2=44:",
                                  "B3=44:", "C1=44:", "C2=44:", "D1=44:uno", "D2=44:?",
                                  "E1=44:", "E2=44:"}));
}

// What the engine itself holds prepared on the connection for statements whose text holds the
// mark (every statement with an empty mark), and how many runs they made in all.
struct EnMotor {
    int sentencias = 0;
    qint64 ejecuciones = 0;
};

EnMotor preparadasEnMotor(db::Connection& c, const QString& marca = {})
{
    EnMotor m;
    if (c.dialect().isPostgres()) {
        // The server's record of this session's prepared statements; each run adds one plan.
        db::Query q(c, "select count(*) as n, coalesce(sum(generic_plans + custom_plans), 0) as "
                       "veces from pg_prepared_statements where statement like :m");
        q.bind("m", QString("%" + marca + "%")).open();
        m.sentencias = q.toInt("n");
        m.ejecuciones = q.integer("veces");
        return m;
    }
    const QVariant v = c.handle().driver()->handle();
    sqlite3* db = *static_cast<sqlite3* const*>(v.constData());
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) {
        const QString sql = QString::fromUtf8(sqlite3_sql(s));
        // The full-text tables prepare statements of their own, naming the schema quoted.
        if (!sql.contains(marca) || sql.contains("'main'.")) continue;
        ++m.sentencias;
        m.ejecuciones += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_RUN, 0);
    }
    return m;
}

// A read repeated costs the engine no new parse or plan: one statement, prepared once, runs
// every time (on PostgreSQL each run is then one EXECUTE, one round trip).
TEST_P(Consultas, RepeatedReadRunsOnePreparedStatement)
{
    for (const char* cod : {"A1", "A2", "A3"})
        db::Query(c(), "insert into prueba_t (codigo, nota) values (:c, :n)")
            .bind("c", cod)
            .bind("n", QString(QString("NOTA ") + cod))
            .exec();
    auto leer = [&](const QString& cod) {
        db::Query q(c(), "select nota as lectura_repetida from prueba_t where codigo = :c");
        q.bind("c", cod).open();
        return q.isEmpty() ? QString() : q.str("lectura_repetida");
    };
    EXPECT_EQ(leer("A1"), "NOTA A1");
    const qint64 sentencias = c().statementCount();
    const qint64 preparadas = c().prepareCount();
    for (int i = 0; i < 30; ++i) {
        const QString cod = QString("A%1").arg(i % 4 + 1);
        EXPECT_EQ(leer(cod), i % 4 == 3 ? QString() : "NOTA " + cod);
    }
    EXPECT_EQ(c().statementCount() - sentencias, 30);
    EXPECT_EQ(c().prepareCount() - preparadas, 0);
    const EnMotor motor = preparadasEnMotor(c(), "lectura_repetida");
    EXPECT_EQ(motor.sentencias, 1);
    EXPECT_EQ(motor.ejecuciones, 31);
}

// A kept statement outlives a failed run and a rolled-back save: a duplicate key inside a save
// (on PostgreSQL the rest of that save refused after it), a statement first prepared inside a
// save that was rolled back. Each one runs again afterwards, still the one statement.
TEST_P(Consultas, KeptStatementsOutliveFailuresAndRollback)
{
    auto insertar = [&](const char* cod) {
        db::Query(c(), "insert into prueba_t (codigo, nota) values (:c, 'X')").bind("c", cod).exec();
    };
    auto cantidad = [&](const char* cod, int n) {
        db::Query(c(), "update prueba_t set cantidad = :n where codigo = :c")
            .bind("n", n)
            .bind("c", cod)
            .exec();
    };
    auto leer = [&](const char* cod) {
        db::Query q(c(), "select cantidad from prueba_t where codigo = :c");
        q.bind("c", cod).open();
        return q.integer("cantidad");
    };
    insertar("K1");
    cantidad("K1", 1);
    EXPECT_EQ(leer("K1"), 1);
    {
        db::Transaction t(c());
        insertar("K2");
        try {
            insertar("K1");
            ADD_FAILURE() << "duplicate key accepted";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.kind(), db::Error::Kind::DuplicateKey);
        }
        if (GetParam() == db::Engine::Postgres) {
            EXPECT_THROW(leer("K1"), db::Error);
        }
    }
    EXPECT_EQ(contar("prueba_t"), 1);
    {
        db::Transaction t(c());
        db::Query(c(), "update prueba_t set nota = :n where codigo = :c")
            .bind("n", "DESHECHA")
            .bind("c", "K1")
            .exec();
        cantidad("K1", 5);
        t.rollback();
    }
    EXPECT_EQ(leer("K1"), 1);
    insertar("K3");
    cantidad("K3", 7);
    db::Query(c(), "update prueba_t set nota = :n where codigo = :c")
        .bind("n", "HECHA")
        .bind("c", "K3")
        .exec();
    EXPECT_EQ(leer("K3"), 7);
    EXPECT_EQ(contar("prueba_t", "nota = 'HECHA'"), 1);
    for (const char* marca : {"set cantidad", "set nota", "into prueba_t", "select cantidad"})
        EXPECT_EQ(preparadasEnMotor(c(), marca).sentencias, 1) << marca;
    EXPECT_EQ(preparadasEnMotor(c(), "set nota").ejecuciones, 2);
}

// Writes sent without waiting (PostgreSQL, while a save holds its counter) are read by the next
// statement that needs an answer: it sees them, and it throws the first one's failure. Nothing
// of a transaction in which one failed is committed, even when the failure was caught.
TEST_P(Consultas, WritesSentWithoutWaitingAreReadByTheNextAnswer)
{
    const bool pg = GetParam() == db::Engine::Postgres;
    auto enviar = [&](const char* cod, double monto) {
        db::Query(c(), "insert into prueba_t (codigo, monto) values (:c, :m)")
            .bind("c", cod)
            .bind("m", monto)
            .send();
    };
    // Outside a transaction a write waits: its failure comes at once.
    enviar("A1", 10.10);
    {
        db::WithoutWaiting v(c());
        EXPECT_THROW(enviar("A1", 1), db::Error);
        EXPECT_FALSE(c().hasPending());
    }
    {
        db::Transaction t(c());
        db::WithoutWaiting v(c());
        enviar("A2", 0.35);
        enviar("A3", 58.25);
        EXPECT_EQ(c().hasPending(), pg);
        db::Query q(c(), "select count(*) as n, sum(monto) as s from prueba_t");
        q.open();
        EXPECT_FALSE(c().hasPending());
        EXPECT_EQ(q.integer("n"), 3);
        EXPECT_NEAR(q.dbl("s"), 68.70, 1e-9);
        enviar("A4", 1000.0 / 3);
        t.commit();
    }
    EXPECT_EQ(contar("prueba_t"), 4);
    EXPECT_EQ(contar("prueba_t", "codigo = 'A4'"), 1);
    {
        // Answers wanted later reach their queries when the connection reads them.
        db::Transaction t(c());
        db::WithoutWaiting v(c());
        db::Query a(c(), "update prueba_t set cantidad = 3 where codigo = 'A2' returning cantidad");
        a.openLater();
        int n = -1;
        db::Query b(c(), "update prueba_t set cantidad = 4 where codigo like 'A%'");
        b.execLater(&n);
        EXPECT_EQ(c().hasPending(), pg);
        c().flushPending();
        EXPECT_EQ(a.integer("cantidad"), 3);
        EXPECT_EQ(n, 4);
        t.commit();
    }

    // Read by a select, by an update whose count is read, by the commit.
    const std::function<void()> lectores[] = {
        [&] { db::Query(c(), "select count(*) as n from prueba_t").open(); },
        [&] { db::Query(c(), "update prueba_t set cantidad = 1 where codigo = 'A2'").exec(); },
        [] {},
    };
    for (const auto& leer : lectores) {
        try {
            db::Transaction t(c());
            db::WithoutWaiting v(c());
            enviar("B1", 1);
            enviar("A1", 2);
            enviar("B2", 3);
            leer();
            t.commit();
            ADD_FAILURE() << "duplicate key accepted";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.kind(), db::Error::Kind::DuplicateKey);
        }
        EXPECT_FALSE(c().inTransaction());
        EXPECT_FALSE(c().hasPending());
        EXPECT_EQ(contar("prueba_t"), 4);
    }
    if (pg) {
        // Caught and ignored: the commit refuses, where the server would answer a commit of a
        // failed transaction with a rollback.
        db::Transaction t(c());
        db::WithoutWaiting v(c());
        enviar("C1", 1);
        enviar("A1", 2);
        try {
            db::Query(c(), "select 1 as x").open();
        } catch (const db::Error&) {
        }
        EXPECT_THROW(t.commit(), db::Error);
        EXPECT_EQ(contar("prueba_t"), 4);
    }
    enviar("D1", 2);
    EXPECT_EQ(contar("prueba_t"), 5);
}

// What a statement reads may change under it: a column added through this connection, or by
// another connection (another workstation) while the statement stays prepared here. PostgreSQL
// refuses to run a prepared select whose columns changed, and SQLite's Qt driver wrote past the
// end of a row that grew, even for a statement prepared afresh. The read shows the new column
// all the same; on PostgreSQL, inside a save, the save fails once and the next attempt works.
TEST_P(Consultas, KeptStatementsFollowSchemaChanges)
{
    db::Query(c(), "insert into prueba_t (codigo) values ('S1')").exec();
    auto columnas = [&] {
        db::Query q(c(), "select * from prueba_t where codigo = :c");
        q.bind("c", "S1").open();
        EXPECT_EQ(q.recordCount(), 1);
        return q.columnNames().size();
    };
    const auto antes = columnas();
    c().execRaw("alter table prueba_t add column extra1 varchar(5)");
    EXPECT_EQ(columnas(), antes + 1);

    db::Connection otra("prueba_otra");
    otra.open(c().params());
    otra.execRaw("alter table prueba_t add column extra2 varchar(5)");
    EXPECT_EQ(columnas(), antes + 2);
    otra.execRaw("alter table prueba_t add column extra3 varchar(5)");
    {
        db::Query nueva(c(), "select * from prueba_t where nota is null and codigo = :c");
        nueva.bind("c", "S1").open();
        EXPECT_EQ(nueva.columnNames().size(), antes + 3);
    }
    EXPECT_EQ(columnas(), antes + 3);

    otra.execRaw("alter table prueba_t add column extra4 varchar(5)");
    {
        db::Transaction t(c());
        if (GetParam() == db::Engine::Postgres) {
            EXPECT_THROW(columnas(), db::Error);
        } else {
            EXPECT_EQ(columnas(), antes + 4);
        }
    }
    EXPECT_EQ(columnas(), antes + 4);
    EXPECT_EQ(preparadasEnMotor(c(), "from prueba_t where codigo").sentencias, 1);
}

// What a routine noted of a connection's database is read back on that connection alone, and
// forgotten when a statement may have changed it (execRaw) and when the connection closes.
TEST_P(Consultas, NotesLastUntilASchemaChangeOrTheConnectionCloses)
{
    db::anotar(c(), "indice", true);
    EXPECT_EQ(db::nota(c(), "indice"), QVariant(true));
    EXPECT_EQ(db::nota(c(), "indice", 60), QVariant(true));
    EXPECT_FALSE(db::nota(c(), "otra").isValid());

    db::Connection otra("prueba_notas");
    otra.open(c().params());
    EXPECT_FALSE(db::nota(otra, "indice").isValid());
    db::anotar(otra, "indice", false);
    c().execRaw("create table prueba_notas (x integer)");
    EXPECT_FALSE(db::nota(c(), "indice").isValid());
    EXPECT_EQ(db::nota(otra, "indice"), QVariant(false));

    otra.close();
    EXPECT_FALSE(db::nota(otra, "indice").isValid());
    otra.open(c().params());
    EXPECT_FALSE(db::nota(otra, "indice").isValid());
}

// The engine holds exactly the statements the connection keeps: no more than the cache's room
// however many different statements ran, none left behind by the ones it let go, none after
// the connection was closed and opened again.
TEST_P(Consultas, EngineHoldsOnlyTheKeptStatements)
{
    const int cabida = c().statementCache().capacity();
    for (int i = 0; i < cabida + 40; ++i) {
        db::Query q(c(), QString("select %1 as n from prueba_t where codigo = :c").arg(i));
        q.bind("c", "X").open();
        EXPECT_TRUE(q.isEmpty());
    }
    EXPECT_EQ(c().keptStatements(), cabida);
    int enMotor = preparadasEnMotor(c()).sentencias;
    EXPECT_EQ(enMotor, c().keptStatements());

    const db::ConnectionParams params = c().params();
    c().close();
    EXPECT_EQ(c().keptStatements(), 0);
    c().open(params);
    const qint64 preparadas = c().prepareCount();
    db::Query q(c(), "select 7 as n from prueba_t where codigo = :c");
    q.bind("c", "X").open();
    EXPECT_EQ(c().prepareCount() - preparadas, 1);
    enMotor = preparadasEnMotor(c()).sentencias;
    EXPECT_EQ(enMotor, c().keptStatements());
    EXPECT_LE(c().keptStatements(), 2);
}

// A failure after the first rows of a result is a failure, not a shorter result: PostgreSQL
// sends rows as they come, and both engines stop at the third row here.
TEST_P(Consultas, FailureAfterTheFirstRowsIsNoShorterResult)
{
    db::Query q(c(), "select abs(v) as a from (select 1 as v union all select 2 union all "
                     "select -9223372036854775807 - 1) as t");
    try {
        q.open();
        ADD_FAILURE() << "rows: " << q.recordCount();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), db::Error::Kind::Database);
        EXPECT_EQ(e.text(), db::databaseFailureText());
    }
    db::Query(c(), "insert into prueba_t (codigo) values ('F1')").exec();
    EXPECT_EQ(contar("prueba_t"), 1);
}

// On SQLite the statements run on the engine's own handle, not through the Qt driver: what they
// store and what they read must be what the driver stores and reads, value for value and type
// for type, the column types the datasets go by included.
TEST_P(Consultas, ValuesTravelAsTheDriverCarriesThem)
{
    const db::Dialect& d = c().dialect();
    c().execRaw("create table prueba_v (id integer primary key, t varchar(30), e integer, "
                "g bigint, n numeric(18,2), u numeric, f " + d.columnType("float") + ", h " +
                d.columnType("datetime") + ", b " + d.columnType("image") + ")");
    struct Caso {
        const char* columna;
        QVariant valor;
    };
    const QList<Caso> casos = {
        {"t", QString("ÁRBOL ñ 'x'")},
        {"t", QString("ÁRBOL ñ 'x'")},
        {"t", QString("")},
        {"t", QString("S")},
        {"t", QString()},
        {"t", QVariant()},
        {"e", 42},
        {"g", qint64(1) << 40},
        {"g", -(qint64(1) << 40)},
        {"n", 1234.56},
        {"u", 0.1 + 0.2},
        {"u", 1234.56},
        // Whole amounts, below and from the point where the shortest text takes an exponent.
        {"u", 118.0},
        {"u", -99999.0},
        {"u", 900000.0},
        {"f", -0.125},
        {"f", 3.0},
        {"h", QDate(2026, 2, 28)},
        {"h", QDateTime(QDate(2026, 2, 28), QTime(13, 45, 10, 250))},
        // The same instant again, then ones a fraction of a second apart whose texts differ
        // only in their decimals, then the first day again.
        {"h", QDateTime(QDate(2026, 2, 28), QTime(13, 45, 10, 250))},
        {"h", QDateTime(QDate(2026, 2, 28), QTime(13, 45, 10, 25))},
        {"h", QDateTime(QDate(2026, 2, 28), QTime(13, 45, 10, 2))},
        {"h", QDateTime(QDate(2026, 2, 28), QTime(13, 45, 10))},
        {"h", QDate(2026, 2, 28)},
        {"h", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999))},
        {"b", QByteArray("\0\1z\xff", 4)},
    };
    auto leerDriver = [&](const QString& columna, int id) {
        QSqlQuery r(c().handle());
        r.prepare("select " + columna + " from prueba_v where id = ?");
        r.addBindValue(id);
        EXPECT_TRUE(r.exec() && r.next()) << r.lastError().text().toStdString();
        return std::make_pair(r.value(0), r.record().field(0).metaType().id());
    };
    for (int i = 0; i < casos.size(); ++i) {
        const QString columna = casos[i].columna;
        SCOPED_TRACE(columna.toStdString() + " " + casos[i].valor.toString().toStdString());
        db::Query(c(), "insert into prueba_v (id, " + columna + ") values (:id, :v)")
            .bind("id", i)
            .bind("v", casos[i].valor)
            .exec();
        QSqlQuery w(c().handle());
        w.prepare("insert into prueba_v (id, " + columna + ") values (?, ?)");
        w.addBindValue(100 + i);
        w.addBindValue(casos[i].valor);
        ASSERT_TRUE(w.exec()) << w.lastError().text().toStdString();

        db::Query q(c(), "select " + columna + " from prueba_v where id = :id");
        q.bind("id", i).open();
        const auto [porDriver, tipoDriver] = leerDriver(columna, i);
        const auto [escritoPorDriver, tipo2] = leerDriver(columna, 100 + i);
        const QVariant leido = q.value(columna);
        EXPECT_EQ(leido, porDriver);
        EXPECT_EQ(leido.typeId(), porDriver.typeId());
        EXPECT_EQ(leido.isNull(), porDriver.isNull());
        EXPECT_EQ(leido.toString(), porDriver.toString());
        EXPECT_EQ(porDriver, escritoPorDriver);
        EXPECT_EQ(porDriver.toString(), escritoPorDriver.toString());
        EXPECT_EQ(porDriver.typeId(), escritoPorDriver.typeId());
        EXPECT_EQ(q.columns()->typeOf(columna), tipoDriver);
    }
    // Every row at once, the values of one column repeating and changing from row to row.
    db::Query todas(c(), "select * from prueba_v order by id");
    todas.open();
    QSqlQuery r(c().handle());
    ASSERT_TRUE(r.exec("select * from prueba_v order by id"));
    for (; r.next(); todas.next()) {
        ASSERT_FALSE(todas.eof());
        for (int k = 0; k < r.record().count(); ++k) {
            const QVariant leido = todas.row().values().at(k);
            EXPECT_EQ(leido, r.value(k)) << r.value(0).toInt() << " " << k;
            EXPECT_EQ(leido.typeId(), r.value(k).typeId()) << r.value(0).toInt() << " " << k;
            EXPECT_EQ(leido.toString().isNull(), r.value(k).toString().isNull());
        }
    }
    EXPECT_TRUE(todas.eof());
}

// A walk over the rows as the engine hands them over reads, column by column, what the rows
// read whole give, through every typed reader; a walk may run other statements (its own text
// too) and may be left by a throw, and the statement then runs again as before.
TEST_P(Consultas, RowsWalkedAsTheyComeReadAsTheRowsReadWhole)
{
    const db::Dialect& d = c().dialect();
    c().execRaw("create table prueba_w (id integer primary key, t varchar(30), e integer, "
                "g bigint, n numeric(18,2), f " + d.columnType("float") + ", h " +
                d.columnType("datetime") + ", fd date, b " + d.columnType("image") + ")");
    const QList<QList<QVariant>> filas = {
        {1, "2026-02-28", 42, qint64(1) << 40, 1234.56, -0.125,
         QDateTime(QDate(2026, 2, 28), QTime(13, 45, 10, 250)), QDate(2026, 2, 28),
         QByteArray("\0\1z\xff", 4)},
        {2, " 2026-03-01", 0, -7, -0.5, 0.1 + 0.2, QDate(1999, 12, 31), QDate(1999, 12, 31),
         QByteArray("abc")},
        {3, "28/02/2026", -3, 0, 0.0, 1e10, QVariant(), QVariant(), QVariant()},
        {4, "2026-02-30", QVariant(), QVariant(), QVariant(), QVariant(),
         QDateTime(QDate(2026, 2, 28), QTime(13, 45, 10, 250)), QDate(2026, 1, 1), QVariant()},
        {5, "12.75", 5, 5, 12.75, 3.0, QVariant(), QVariant(), QVariant()},
        {6, "", 5, 5, 12.75, 3.0, QVariant(), QVariant(), QVariant()},
        {7, QVariant(), 5, 5, 12.75, 3.0, QVariant(), QVariant(), QVariant()},
        {8, "ÁRBOL ñ", 5, 5, 12.75, 3.0, QVariant(), QVariant(), QVariant()},
        {9, "ÁRBOL ñ", 5, 5, 12.75, 3.0, QVariant(), QVariant(), QVariant()},
    };
    for (const QList<QVariant>& v : filas)
        db::Query(c(), "insert into prueba_w values (:id, :t, :e, :g, :n, :f, :h, :fd, :b)")
            .bind("id", v[0]).bind("t", v[1]).bind("e", v[2]).bind("g", v[3]).bind("n", v[4])
            .bind("f", v[5]).bind("h", v[6]).bind("fd", v[7]).bind("b", v[8])
            .exec();
    // Each column also as text and as numbers, so every reader meets every kind of value.
    const QString texto =
        "select w.*, w.t as t2, w.e as e2, w.n as n2 from prueba_w w where w.id > :desde "
        "order by w.id";
    db::Query entera(c(), texto);
    const QList<db::Row> esperadas = entera.bind("desde", 0).open().rows();
    ASSERT_EQ(esperadas.size(), filas.size());

    const auto igual = [](const db::Cursor& r, const db::Row& e) {
        const QStringList nombres = e.columnNames();
        for (int k = 0; k < nombres.size(); ++k) {
            const QString& n = nombres[k];
            SCOPED_TRACE(n.toStdString() + " " + e.str("id").toStdString());
            EXPECT_EQ(r.indexOf(n), k);
            EXPECT_EQ(r.value(n), e.value(n));
            EXPECT_EQ(r.value(k).typeId(), e.value(n).typeId());
            EXPECT_EQ(r.isNull(k), e.isNull(n));
            EXPECT_EQ(r.str(k), e.str(n));
            EXPECT_EQ(r.str(k).isNull(), e.str(n).isNull());
            const double x = r.dbl(k), y = e.dbl(n);
            EXPECT_TRUE(x == y || (std::isnan(x) && std::isnan(y))) << x << " " << y;
            EXPECT_EQ(r.integer(k), e.integer(n));
            EXPECT_EQ(r.date(k), e.date(n));
        }
        EXPECT_EQ(r.row().values(), e.values());
        EXPECT_THROW(r.indexOf("no_existe"), db::Error);
    };
    db::Query q(c(), texto);
    int i = 0;
    qsizetype anidadas = 0;
    EXPECT_EQ(q.bind("desde", 0).forEach([&](const db::Cursor& r) {
        igual(r, esperadas[i]);
        // The same text run again from inside the walk, held and walked.
        if (i == 1) {
            db::Query dentro(c(), texto);
            EXPECT_EQ(dentro.bind("desde", 7).open().recordCount(), 2);
            anidadas = dentro.forEach([](const db::Cursor&) {});
        }
        ++i;
    }),
              filas.size());
    EXPECT_EQ(i, filas.size());
    EXPECT_EQ(anidadas, 2);
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.isEmpty());

    // A throw from the walk ends it and reaches the caller; the statement runs again whole.
    i = 0;
    EXPECT_THROW(q.forEach([&](const db::Cursor&) {
        if (++i == 3) throw db::Error("alto");
    }),
                 db::Error);
    EXPECT_EQ(i, 3);
    i = 0;
    EXPECT_EQ(q.forEach([&](const db::Cursor& r) { igual(r, esperadas[i++]); }), filas.size());
    EXPECT_EQ(db::Query(c(), texto).bind("desde", 8).forEach([](const db::Cursor&) {}), 1);
    EXPECT_EQ(db::Query(c(), texto).bind("desde", 9).forEach([](const db::Cursor&) {}), 0);
    EXPECT_THROW(db::Query(c(), "select * from prueba_w where id = :falta")
                     .forEach([](const db::Cursor&) {}),
                 db::Error);
    EXPECT_THROW(db::Query(c(), "select * from tabla_que_no_existe")
                     .forEach([](const db::Cursor&) {}),
                 db::Error);

    // A report's table filled as the rows are walked holds what the whole result held, and an
    // empty one still names its columns.
    for (const int desde : {0, 9}) {
        const report::Data leida = report::Data::fromSelect(db::Query(c(), texto).bind("desde", desde));
        db::Query todo(c(), texto);
        const report::Data completa = report::Data::fromQuery(todo.bind("desde", desde).open());
        EXPECT_EQ(leida.columns(), completa.columns());
        ASSERT_EQ(leida.rowCount(), completa.rowCount());
        for (int f = 0; f < leida.rowCount(); ++f) EXPECT_EQ(leida.row(f), completa.row(f));
    }
}

}  // namespace
