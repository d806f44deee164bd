#include <gtest/gtest.h>

#include "platform/db/dialect.h"
#include "platform/db/query.h"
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

}  // namespace
