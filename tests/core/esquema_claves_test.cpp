#include <gtest/gtest.h>

#include "core/database/actualizacion.h"
#include "core/schema.h"
#include "platform/db/query.h"
#include "support/fixture.h"

namespace {

class EsquemaClaves : public prueba::BaseDatos {
protected:
    QSet<QString> tablasConClave()
    {
        db::Query q(c(), c().dialect().primaryKeyColumnsSql());
        q.open();
        QSet<QString> out;
        for (const db::Row& r : q.rows()) out.insert(r.str("table_name"));
        return out;
    }
    QStringList columnasClave(const QString& tabla)
    {
        db::Query q(c(), c().dialect().primaryKeyColumnsSql());
        q.open();
        QStringList out;
        for (const db::Row& r : q.rows())
            if (r.str("table_name") == tabla) out << r.str("column_name");
        out.sort();
        return out;
    }
};
QUIMBO_EN_MOTORES(EsquemaClaves);

// Every table of a new database is one a module declares, and every declared key is there: the
// column upgrade creates no table of its own.
TEST_P(EsquemaClaves, NewDatabaseHoldsOnlyDeclaredTablesWithTheirKeys)
{
    const schema::Registro& r = prueba::registroPrograma();
    const QSet<QString> conClave = tablasConClave();
    for (const schema::Tabla& t : r.tablas()) {
        if (!t.clave().isEmpty()) {
            EXPECT_TRUE(conClave.contains(t.nombre())) << t.nombre().toStdString();
        }
    }

    ActualizarColumnas(c());
    QSet<QString> vistas;
    for (const schema::Vista& v : r.vistas()) vistas.insert(v.nombre.toLower());
    for (const QString& tabla : schema::ColumnasExistentes(c()).keys()) {
        // SQLite's own tables behind the full-text indexes; PostgreSQL's catalogue lists views.
        if (tabla.startsWith("sqlite_") || tabla.startsWith("fts_") || vistas.contains(tabla))
            continue;
        EXPECT_NE(r.buscar(tabla), nullptr) << "undeclared table " << tabla.toStdString();
    }
}

// A table an older version created without a key gains its declared key at the next start, with
// its rows and any column the declaration lacks; rows that break the key leave it as it was.
TEST_P(EsquemaClaves, KeylessTableGainsItsKeyWhenItsRowsAllowIt)
{
    struct Caso {
        const char* nombre;
        QStringList filas;  // dias, codigo
        bool conClave;
    };
    const Caso casos[] = {
        {"distinct keys", {"0,A", "31,B", "61,C"}, true},
        {"no rows", {}, true},
        {"repeated key", {"0,A", "0,B"}, false},
    };
    const schema::Registro& r = prueba::registroPrograma();
    ASSERT_NE(r.buscar("status_buro_credito"), nullptr);
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        c().execRaw("drop table status_buro_credito");
        c().execRaw("create table status_buro_credito (cia_codigo varchar(4), dias integer, "
                    "codigo varchar(4), nota_vieja varchar(10))");
        for (const QString& f : k.filas) {
            const QStringList v = f.split(',');
            ejecutar("insert into status_buro_credito (cia_codigo, dias, codigo, nota_vieja) "
                     "values ('01', :d, :c, 'VIEJA')",
                     {{"d", v[0].toInt()}, {"c", v[1]}});
        }
        ASSERT_FALSE(tablasConClave().contains("status_buro_credito"));

        schema::CrearTablas(c(), r);
        EXPECT_FALSE(c().inTransaction());
        const auto columnas = schema::ColumnasExistentes(c()).value("status_buro_credito");
        EXPECT_TRUE(columnas.contains("hasta_dias"));
        EXPECT_TRUE(columnas.contains("nota_vieja"));
        EXPECT_EQ(contar("status_buro_credito", "nota_vieja = 'VIEJA'"), k.filas.size());
        if (k.conClave) {
            EXPECT_EQ(columnasClave("status_buro_credito"), QStringList({"cia_codigo", "dias"}));
            EXPECT_THROW(ejecutar("insert into status_buro_credito (cia_codigo, dias) "
                                  "values ('01', 0), ('01', 0)"),
                         db::Error);
        } else {
            EXPECT_TRUE(columnasClave("status_buro_credito").isEmpty());
        }
        // Idempotent: a second start changes nothing.
        schema::CrearTablas(c(), r);
        EXPECT_EQ(contar("status_buro_credito"), k.filas.size());
    }
}

}  // namespace
