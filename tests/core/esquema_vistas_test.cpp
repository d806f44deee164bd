#include <gtest/gtest.h>

#include "core/schema.h"
#include "platform/db/query.h"
#include "support/fixture.h"

namespace {

// What the program logs in the database category while alive.
class Bitacora {
  public:
    Bitacora() : previo_(qInstallMessageHandler(&Bitacora::recoger)) { textos().clear(); }
    ~Bitacora() { qInstallMessageHandler(previo_); }
    static QStringList& textos()
    {
        static QStringList t;
        return t;
    }

  private:
    static void recoger(QtMsgType, const QMessageLogContext& ctx, const QString& texto)
    {
        if (ctx.category && QByteArray(ctx.category) == "quimbo.db") textos() << texto;
    }
    QtMessageHandler previo_;
};

class EsquemaVistas : public prueba::BaseDatos {
  protected:
    const schema::Vista& vista(const QString& nombre)
    {
        for (const schema::Vista& v : prueba::registroPrograma().vistas())
            if (v.nombre == nombre) return v;
        throw std::runtime_error("vista no declarada");
    }
    QString texto(const schema::Vista& v)
    {
        return c().dialect().isPostgres() && !v.sqlPostgres.isEmpty() ? v.sqlPostgres : v.sql;
    }
    // Whether the view answers a query naming the column.
    bool lee(const QString& vista, const QString& columna)
    {
        try {
            db::Query q(c(), "select " + columna + " from " + vista + " where 1 = 0");
            q.open();
            return true;
        } catch (const db::Error&) {
            return false;
        }
    }
    QString huella(const QString& nombre)
    {
        db::Query q(c());
        q.sql("select huella from vistas_programa where nombre = :n").bind("n", nombre).open();
        return q.isEmpty() ? QString("<sin registro>") : q.str("huella");
    }
    // Puts an older text of a program view in place, recorded as the program's own.
    void versionAnterior(const QString& nombre, const QString& sql)
    {
        c().execRaw("drop view " + nombre);
        c().execRaw("create view " + nombre + " as " + sql);
        ejecutar("update vistas_programa set huella = :h where nombre = :n",
                 {{"h", schema::HuellaVista(sql)}, {"n", nombre}});
    }
};
QUIMBO_EN_MOTORES(EsquemaVistas);

// Every view of a new database is recorded with the hash of the text that made it, and a start on
// an up-to-date database reads two things and writes nothing.
TEST_P(EsquemaVistas, NewDatabaseRecordsEveryViewAndLaterStartsOnlyRead)
{
    const schema::Registro& r = prueba::registroPrograma();
    EXPECT_EQ(contar("vistas_programa"), qint64(r.vistas().size()));
    for (const schema::Vista& v : r.vistas())
        EXPECT_EQ(huella(v.nombre), schema::HuellaVista(texto(v))) << v.nombre.toStdString();

    const qint64 antes = c().statementCount();
    schema::ActualizarVistas(c(), r);
    EXPECT_EQ(c().statementCount() - antes, 2);
}

// A view the program made with an older text, or whose text the program has changed since, is
// made again at the next start and its record follows.
TEST_P(EsquemaVistas, RecordedViewWithAnotherTextIsReplaced)
{
    const schema::Vista& v = vista("viewdior");
    versionAnterior(v.nombre, "select fac.cia_codigo, fac.loc_codigo from facturas fac");
    ASSERT_FALSE(lee(v.nombre, "art_descripcion"));
    crearDatos();
    EXPECT_TRUE(lee(v.nombre, "art_descripcion"));
    EXPECT_EQ(huella(v.nombre), schema::HuellaVista(texto(v)));

    schema::Registro propio;
    propio.vista("vista_prueba", "select 1 as primera");
    schema::ActualizarVistas(c(), propio);
    EXPECT_TRUE(lee("vista_prueba", "primera"));
    propio.vista("vista_prueba", "select 1 as primera, 2 as segunda");
    schema::ActualizarVistas(c(), propio);
    EXPECT_TRUE(lee("vista_prueba", "segunda"));
    EXPECT_EQ(huella("vista_prueba"), schema::HuellaVista("select 1 as primera, 2 as segunda"));
    const qint64 antes = c().statementCount();
    schema::ActualizarVistas(c(), propio);
    EXPECT_EQ(c().statementCount() - antes, 2);
}

// A view under a program view's name without a record is the installation's: kept, and named in
// the log at each start.
TEST_P(EsquemaVistas, HandMadeViewWithoutRecordIsKeptAndLogged)
{
    c().execRaw("drop view viewsector");
    c().execRaw("create view viewsector as select 'NORTE' as sector_propio");
    ejecutar("delete from vistas_programa where nombre = 'viewsector'");
    Bitacora bitacora;
    crearDatos();
    EXPECT_TRUE(lee("viewsector", "sector_propio"));
    EXPECT_EQ(huella("viewsector"), "<sin registro>");
    EXPECT_EQ(Bitacora::textos().filter("viewsector").size(), 1)
        << Bitacora::textos().join(" | ").toStdString();
}

// A database from before the record has every program view replaced once, except those the
// installation keeps in quimbo.ini; the next start changes nothing more.
TEST_P(EsquemaVistas, DatabaseWithoutRecordsReplacesEveryViewOnceExceptTheKeptOnes)
{
    c().execRaw("drop view view607");
    c().execRaw("create view view607 as select 'MIA' as propia");
    c().execRaw("drop view viewdior");
    c().execRaw("create view viewdior as select fac.cia_codigo from facturas fac");
    ejecutar("delete from vistas_programa");
    escribir("quimbo.ini", {"[vistas]", "conservar=View607, viewnoexiste"});

    crearDatos();
    EXPECT_TRUE(lee("view607", "propia"));
    EXPECT_EQ(huella("view607"), "<sin registro>");
    EXPECT_TRUE(lee("viewdior", "art_descripcion"));
    const schema::Registro& r = prueba::registroPrograma();
    EXPECT_EQ(contar("vistas_programa"), qint64(r.vistas().size()) - 1);

    // Records exist now: the kept view stays the installation's even without the setting.
    escribir("quimbo.ini", {"[vistas]"});
    crearDatos();
    EXPECT_TRUE(lee("view607", "propia"));
    EXPECT_EQ(contar("vistas_programa"), qint64(r.vistas().size()) - 1);
}

// A view another view reads is replaced with it: on PostgreSQL both are dropped, dependents
// first, and made again, the installation's own from the text the server keeps.
TEST_P(EsquemaVistas, ViewOthersReadIsReplacedWithThem)
{
    const schema::Vista& resumen = vista("viewconduce_resumen");
    c().execRaw("drop view viewconduce_resumen");
    versionAnterior("viewconduces", "select con.*, '' as nombre_cliente from conduces con");
    c().execRaw("create view viewconduce_resumen as " + texto(resumen));
    c().execRaw(
        "create view mis_conduces as select con_numero, nombre_cliente"
        " from viewconduce_resumen");
    ASSERT_FALSE(lee("viewconduces", "art_descripcion"));

    crearDatos();
    EXPECT_TRUE(lee("viewconduces", "art_descripcion"));
    EXPECT_TRUE(lee("viewconduce_resumen", "nombre_cliente"));
    EXPECT_TRUE(lee("mis_conduces", "nombre_cliente"));
    EXPECT_EQ(huella("viewconduces"), schema::HuellaVista(texto(vista("viewconduces"))));
    EXPECT_EQ(huella("mis_conduces"), "<sin registro>");
}

// When a dependent cannot be made again over the new text, nothing changes: the old views stay
// with their records and the program starts on them.
TEST_P(EsquemaVistas, FailedReplacementLeavesTheOldViews)
{
    if (GetParam() != db::Engine::Postgres)
        GTEST_SKIP() << "SQLite drops a view without looking at the views that read it";
    const QString anterior = "select con.*, '' as nombre_cliente, 'X' as vieja from conduces con";
    c().execRaw("drop view viewconduce_resumen");
    versionAnterior("viewconduces", anterior);
    c().execRaw("create view viewconduce_resumen as " + texto(vista("viewconduce_resumen")));
    c().execRaw("create view mis_conduces as select vieja from viewconduces");

    Bitacora bitacora;
    crearDatos();
    EXPECT_FALSE(c().inTransaction());
    EXPECT_TRUE(lee("viewconduces", "vieja"));
    EXPECT_TRUE(lee("mis_conduces", "vieja"));
    EXPECT_TRUE(lee("viewconduce_resumen", "nombre_cliente"));
    EXPECT_EQ(huella("viewconduces"), schema::HuellaVista(anterior));
    EXPECT_EQ(Bitacora::textos().filter("No se pudieron actualizar las vistas viewconduces").size(),
              1)
        << Bitacora::textos().join(" | ").toStdString();
}

// PostgreSQL fixes a view's "*" when it is made: a database whose invoice view predates the
// invoice row number gains it, with the one-time replacement of a database without records and,
// with its record, when the start adds the column to the table.
TEST_P(EsquemaVistas, InvoiceViewOfAnOlderDatabaseGainsTheRowNumber)
{
    for (const bool conRegistro : {false, true}) {
        SCOPED_TRACE(conRegistro ? "recorded" : "no records");
        c().execRaw("drop view viewfacturas");
        if (c().dialect().isSqlite()) {
            c().execRaw("drop trigger facturas_facturaid_numero");
            c().execRaw("drop index ix_facturas_facturaid");
        }
        c().execRaw("alter table facturas drop column facturaid");
        c().execRaw("create view viewfacturas as " + texto(vista("viewfacturas")));
        if (!conRegistro) ejecutar("delete from vistas_programa");

        crearDatos();
        EXPECT_TRUE(lee("viewfacturas", "facturaid"));
        EXPECT_TRUE(lee("viewfacturas", "nombre_completo"));
        EXPECT_EQ(huella("viewfacturas"), schema::HuellaVista(texto(vista("viewfacturas"))));
    }
}

}  // namespace
