// "Contains" searches served by the trigram indexes: the rows a plain scan finds, whatever the
// user types, and indexes that follow every change of their tables.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlQuery>

#include "core/lookups/consultacampos.h"
#include "core/lookups/contiene.h"
#include "core/context/globals.h"
#include "core/schema.h"
#include "platform/db/query.h"
#include "support/fixture.h"

namespace {

// Code, description and reference of an article; the same texts make a customer (code, names,
// address) with a guarantor named as the description.
struct Fila {
    const char* codigo;
    const char* descripcion;
    const char* referencia;
};

const Fila kFilas[] = {
    {"A1", "TUERCA 1/2 100% ACERO", "REF_01"},
    {"A2", "TORNILLO_3 X 100", "REF%02"},
    {"A3", "RUTA C:\\DIR\\X", "R\\03"},
    {"A4", "PIÑA COLADA", "ñandú"},
    {"A5", "piña minúscula", "Ñandú"},
    {"A6", "ÁCIDO MURIÁTICO", "acido"},
    {"A7", "ACIDO SIN ACENTO", ""},
    {"A8", "café molido", "CAFÉ"},
    {"A9", "SALA CASA", "\"COMILLAS\" Y 'APOSTROFE'"},
    {"B1", "AB", "X"},
    {"B2", "1000 TUBOS", "A:B"},
    {"B3", "NEAR OR AND NOT", "*"},
};

// Texts that stress the index: too short for it, the LIKE wildcards and the escape character
// typed as they are, letters with accents in either case, text across word boundaries, and the
// full-text query's own syntax.
const char* const kTextos[] = {
    "",     "T",     "TU",    "tue",   "100%",  "%",     "_",     "\\",    "O_3",
    "%0",   "\\DIR", "piña",  "PIÑA",  "ÑA C",  "ñandú", "ácido", "ACIDO", "CIDO",
    "café", "CAFE",  "LA CA", "A CAS", " CASA", "\"COM", "'APO",  "NEAR",  "OR AND",
    "A:B",  "*",     "ZZZZ",  "1/2 1", "X 100", "REF",   "  A",   "ñan",
};

class Contiene : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_tpi_codigo = "01";
        gr_cia_itbis = 18;
    }

    void TearDown() override
    {
        umbralesContiene() = UmbralesContiene{};
        prueba::BaseDatos::TearDown();
    }

    void articulo(const Fila& f)
    {
        ejecutar(
            "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion,"
            " art_referencia) values ('01', '01', :c, :d, :r)",
            {{"c", f.codigo}, {"d", f.descripcion}, {"r", f.referencia}});
    }

    void cliente(const Fila& f)
    {
        ejecutar(
            "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_direccion)"
            " values ('01', :c, :d, :r)",
            {{"c", f.codigo}, {"d", f.descripcion}, {"r", f.referencia}});
        ejecutar(
            "insert into fiadores_clientes (cia_codigo, clt_codigo, fcl_tipo, fcl_nombre)"
            " values ('01', :c, 'F', :d)",
            {{"c", f.codigo}, {"d", f.descripcion}});
    }

    // What a plain scan of the table finds: the searches' own condition (on :p) with no index
    // to help.
    QStringList escaneo(const QString& tabla, const QString& codigo, const QString& condicion,
                        const QString& texto, const QString& orden)
    {
        if (GetParam() == db::Engine::Postgres) c().execRaw("set enable_bitmapscan = off");
        db::Query q(c());
        q.sql("select " + codigo + " as codigo from " + tabla + " where cia_codigo = '01'");
        if (!texto.trimmed().isEmpty())
            q.sql(" and " + condicion)
                .bind("p", QString("%" + db::escapeLike(texto.toUpper()) + "%"));
        q.sql(" order by " + orden + ", " + codigo).open();
        if (GetParam() == db::Engine::Postgres) c().execRaw("reset enable_bitmapscan");
        QStringList out;
        for (; !q.eof(); q.next()) out << q.str("codigo");
        return out;
    }

    QStringList escaneo(const QString& tabla, const QString& codigo, const QString& columna,
                        const QString& texto)
    {
        return escaneo(tabla, codigo, "upper(" + columna + ") like :p escape '\\'", texto, columna);
    }

    QStringList articulos(BusquedaArticulo modo, const QString& texto)
    {
        QStringList out;
        for (const db::Row& r : BuscarArticulosConsulta(c(), modo, texto))
            out << r.str("art_codigo");
        return out;
    }

    QStringList estandar(const QString& texto, bool porCodigo)
    {
        BusquedaEstandar b;
        b.consulta = MapearCampoConsulta("ART_CODIGO_COMPONENTE");
        b.texto = texto;
        b.porCodigo = porCodigo;
        QStringList out;
        for (const db::Row& r : BuscarDatosConsulta(c(), b)) out << r.str("codigo");
        return out;
    }

    QStringList clientes(BusquedaCliente modo, const QString& texto)
    {
        QStringList out;
        for (const db::Row& r : BuscarClientesConsulta(c(), modo, texto))
            out << r.str("clt_codigo");
        return out;
    }

    // Every search of the articles and customers, for every text, against the plain scan.
    void comoEscaneo()
    {
        for (const char* t : kTextos) {
            const QString texto = QString::fromUtf8(t);
            SCOPED_TRACE("\"" + texto.toStdString() + "\"");
            EXPECT_EQ(articulos(BusquedaArticulo::Descripcion, texto),
                      escaneo("articulos", "art_codigo", "art_descripcion", texto));
            EXPECT_EQ(articulos(BusquedaArticulo::Codigo, texto),
                      escaneo("articulos", "art_codigo", "art_codigo", texto));
            EXPECT_EQ(articulos(BusquedaArticulo::Referencia, texto),
                      escaneo("articulos", "art_codigo", "art_referencia", texto));
            EXPECT_EQ(estandar(texto, false),
                      escaneo("articulos", "art_codigo", "art_descripcion", texto));
            EXPECT_EQ(estandar(texto, true),
                      escaneo("articulos", "art_codigo", "art_codigo", texto));
            EXPECT_EQ(clientes(BusquedaCliente::Nombre, texto),
                      escaneo("clientes", "clt_codigo", "clt_nombres", texto));
            EXPECT_EQ(clientes(BusquedaCliente::Direccion, texto),
                      escaneo("clientes", "clt_codigo", "clt_direccion", texto));
            EXPECT_EQ(clientes(BusquedaCliente::Codeudor, texto),
                      escaneo("clientes", "clt_codigo",
                              "clt_codigo in (select f.clt_codigo from fiadores_clientes f"
                              " where f.cia_codigo = clientes.cia_codigo"
                              " and upper(f.fcl_nombre) like :p escape '\\')",
                              texto, "clt_nombres"));
        }
    }

    // The lists again, read a few rows at a time: the pages follow one another without a row
    // lost or repeated whichever way each page was searched.
    void comoEscaneoPorPaginas(const QString& texto)
    {
        SCOPED_TRACE("\"" + texto.toStdString() + "\" por páginas");
        auto paginas = [](const std::function<QList<db::Row>(int, int)>& buscar,
                          const char* codigo) {
            QStringList out;
            for (int desde = 0;; desde += 2) {
                const QList<db::Row> pagina = buscar(desde, 2);
                for (const db::Row& r : pagina) out << r.str(codigo);
                if (pagina.size() < 2) return out;
            }
        };
        for (BusquedaArticulo modo : {BusquedaArticulo::Descripcion, BusquedaArticulo::Referencia}) {
            const QString columna =
                modo == BusquedaArticulo::Descripcion ? "art_descripcion" : "art_referencia";
            EXPECT_EQ(paginas(
                          [&](int desde, int cuantas) {
                              return BuscarArticulosConsulta(c(), modo, texto, desde, cuantas);
                          },
                          "art_codigo"),
                      escaneo("articulos", "art_codigo", columna, texto));
        }
        BusquedaEstandar b;
        b.consulta = MapearCampoConsulta("ART_CODIGO_COMPONENTE");
        b.texto = texto;
        EXPECT_EQ(paginas([&](int desde,
                              int cuantas) { return BuscarDatosConsulta(c(), b, desde, cuantas); },
                          "codigo"),
                  escaneo("articulos", "art_codigo", "art_descripcion", texto));
        b.porCodigo = true;
        EXPECT_EQ(paginas([&](int desde,
                              int cuantas) { return BuscarDatosConsulta(c(), b, desde, cuantas); },
                          "codigo"),
                  escaneo("articulos", "art_codigo", "art_codigo", texto));
        const std::pair<BusquedaCliente, const char*> porCliente[] = {
            {BusquedaCliente::Nombre, "clt_nombres"},
            {BusquedaCliente::Direccion, "clt_direccion"},
            {BusquedaCliente::Codigo, "clt_codigo"}};
        for (const auto& [modo, columna] : porCliente)
            EXPECT_EQ(paginas(
                          [&](int desde, int cuantas) {
                              return BuscarClientesConsulta(c(), modo, texto, desde, cuantas);
                          },
                          "clt_codigo"),
                      escaneo("clientes", "clt_codigo", columna, texto))
                << columna;
    }

    // Whether the index serves a search of the column for the text.
    bool porIndice(const QString& tabla, const QString& columna, const QString& texto)
    {
        db::Query q(c());
        return FiltrarContiene(q, tabla, {}, columna, texto).desde != tabla;
    }

    // SQLite: the full-text tables agree with the rows of their tables.
    void integros()
    {
        if (GetParam() != db::Engine::Sqlite) return;
        for (const char* fts : {"fts_articulos", "fts_clientes", "fts_fiadores_clientes"}) {
            SCOPED_TRACE(fts);
            EXPECT_NO_THROW(ejecutar(
                QString("insert into %1 (%1, rank) values ('integrity-check', 1)").arg(fts)));
        }
    }
};

TEST_P(Contiene, FindsWhatAPlainScanFinds)
{
    for (const Fila& f : kFilas) {
        articulo(f);
        cliente(f);
    }
    comoEscaneo();

    // The wildcards are the characters themselves, and letter case does not matter.
    EXPECT_EQ(articulos(BusquedaArticulo::Descripcion, "100%"), QStringList({"A1"}));
    EXPECT_EQ(articulos(BusquedaArticulo::Descripcion, "O_3"), QStringList({"A2"}));
    EXPECT_EQ(articulos(BusquedaArticulo::Descripcion, "\\DIR"), QStringList({"A3"}));
    EXPECT_EQ(articulos(BusquedaArticulo::Descripcion, "tue"), QStringList({"A1"}));
    EXPECT_EQ(articulos(BusquedaArticulo::Descripcion, "LA CA"), QStringList({"A9"}));
    EXPECT_EQ(articulos(BusquedaArticulo::Referencia, "\"COM"), QStringList({"A9"}));

    // Three characters are enough for the index; fewer are scanned.
    EXPECT_TRUE(porIndice("articulos", "art_descripcion", "tue"));
    EXPECT_TRUE(porIndice("clientes", "clt_direccion", "ñan"));
    EXPECT_FALSE(porIndice("articulos", "art_descripcion", "TU"));
    EXPECT_FALSE(porIndice("articulos", "art_codigo_barra", "7501"));  // not declared
}

// A common text is searched by walking the list's order or by sorting every match the index
// hands over; which one never changes what a page holds.
TEST_P(Contiene, EveryWayOfSearchingFindsWhatAPlainScanFinds)
{
    for (const Fila& f : kFilas) {
        articulo(f);
        cliente(f);
    }
    // Any match is too many for the index, and the walk looks ahead over none, a few or all of
    // the rows: pages come from the sorted matches, from the walk, or some from each.
    for (int recorrido : {0, 3, 1000}) {
        SCOPED_TRACE(recorrido);
        umbralesContiene() = {0, 0, recorrido, recorrido};
        comoEscaneo();
        for (const char* t : {"A", "CID", "100", "ñan", "REF", " CASA", "ZZZZ"})
            comoEscaneoPorPaginas(QString::fromUtf8(t));
    }
}

// The walk of the list's order is taken only where it meets the page within the rows it looks
// ahead; matches gathered late in the order are sorted instead.
TEST_P(Contiene, CommonTextGatheredLateInTheOrderIsSortedNotWalked)
{
    // In the same order under any collation.
    const Fila filas[] = {{"P1", "ALFA COMUN", ""}, {"P2", "BETA COMUN", ""}, {"P3", "DELTA", ""},
                          {"P4", "GAMMA", ""},      {"P5", "OMEGA RARO", ""}, {"P6", "SIGMA RARO", ""}};
    for (const Fila& f : filas) articulo(f);
    // Any match is too many for the index; the walk looks ahead over four rows.
    umbralesContiene() = {0, 0, 4, 4};
    // Is the description search, for a page ending at row `hasta`, a walk of the list's order?
    auto recorre = [this](const char* texto, int hasta) {
        db::Query q(c());
        ListaContiene lista;
        lista.iguales = {{QString("cia_codigo"), QVariant(QString("01"))},
                         {QString("tpi_codigo"), QVariant(QString("01"))}};
        lista.orden = QStringList{"art_descripcion", "art_codigo"};
        lista.filas = hasta;
        return FiltrarContiene(q, "articulos", "a", "art_descripcion", texto, "texto", &lista)
            .recorre;
    };
    // Both engines walk and, when the walk ends short, go on to the index inside the search's
    // own statement: once what the filter looks up (the walk's bound, the index, the
    // statistics) is kept on the connection, it sends nothing of its own.
    recorre("COMUN", 1);
    for (const char* t : {"COMUN", "RARO", "ZZZZ", "alfa"}) {
        const qint64 antes = c().statementCount();
        EXPECT_TRUE(recorre(t, 3)) << t;
        EXPECT_EQ(c().statementCount() - antes, 0) << t;
    }
    // Without the list the walk is taken as before.
    db::Query q(c());
    EXPECT_EQ(FiltrarContiene(q, "articulos", "a", "art_descripcion", "RARO").desde, "articulos a");
    // Either way the searches find what a plain scan finds.
    for (const char* t : {"COMUN", "RARO", "MA", "ZZZZ"}) comoEscaneoPorPaginas(t);

    // PostgreSQL: a short walk of the order comes first; when it does not fill the page the
    // index counts the matches, and once the column's statistics are gathered a longer walk is
    // not begun where they put the first match beyond the rows it may walk. Which steps ran is
    // read from the plan of the search's statement.
    if (GetParam() != db::Engine::Postgres) return;
    umbralesContiene() = {0, 0, 2, 2, 1};
    // Whether the longer walk ran, and the codes the search found.
    auto larga = [this](const char* texto, int hasta) {
        db::Query consulta(c());
        ListaContiene lista;
        lista.iguales = {{QString("cia_codigo"), QVariant(QString("01"))},
                         {QString("tpi_codigo"), QVariant(QString("01"))}};
        lista.orden = QStringList{"art_descripcion", "art_codigo"};
        lista.filas = hasta;
        const FiltroContiene f =
            FiltrarContiene(consulta, "articulos", "a", "art_descripcion", texto, "texto", &lista);
        consulta.sql("explain (analyze, costs off, timing off, summary off)")
            .sql("select a.art_codigo from " + f.desde + " where a.cia_codigo = '01' and " +
                 f.condicion + " order by a.art_descripcion, a.art_codigo")
            .open();
        QStringList plan;
        for (; !consulta.eof(); consulta.next()) plan << consulta.row().values().value(0).toString();
        const qsizetype cte = plan.indexOf(QRegularExpression("^\\s*CTE larga$"));
        return cte >= 0 && !plan.value(cte + 1).contains("never executed");
    };
    EXPECT_TRUE(larga("RARO", 1));    // no statistics: walked in vain, then sorted
    EXPECT_FALSE(larga("COMUN", 1));  // the first row matches: the short walk fills the page
    EXPECT_TRUE(larga("COMUN", 2));   // the second match is the longer walk's
    c().execRaw("analyze articulos");
    EXPECT_FALSE(larga("RARO", 1));   // the statistics put it past the walk
    EXPECT_TRUE(larga("COMUN", 2));
    // A short walk as long as the longer one leaves nothing for the statistics to decide.
    umbralesContiene() = {0, 0, 2, 2, 2};
    EXPECT_FALSE(larga("COMUN", 3));
    for (const char* t : {"COMUN", "RARO"}) comoEscaneoPorPaginas(t);
}

// A page found by walking the list's order brings every row of the values it ends on: rows
// sharing a description on both sides of a page's end, values that need quoting to be looked up,
// and rows of the same values in another company, which stay out.
TEST_P(Contiene, WalkedPagesKeepEqualValuesAndOnlyTheList)
{
    const Fila filas[] = {
        {"E3", "TUERCA", "R1"},        {"E1", "TUERCA", "R1"},       {"E2", "TUERCA", "R1"},
        {"E5", "ALFA", "R2"},          {"E4", "TUERCA {A,B}", "R2"}, {"E6", "TUERCA \"X\\Y\"", "R3"},
        {"E7", "TUERCA, COMA", "R3"},  {"E8", "ZULU", "R4"},         {"E9", "TUERCA NULL", "R4"},
    };
    for (const Fila& f : filas) articulo(f);
    ejecutar(
        "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion,"
        " art_referencia) values ('02', '01', 'E0', 'TUERCA', 'R1')");
    // Any match is too many for the index; the walk looks ahead over none, some or all rows,
    // so pages end inside the run of equal values or fall back to the sorted matches.
    for (int recorrido : {0, 1, 2, 3, 4, 6, 1000}) {
        SCOPED_TRACE(recorrido);
        umbralesContiene() = {0, 0, recorrido, recorrido};
        for (const char* t : {"TUERCA", "tuerca", "CA", "{A,B}", "\"X\\Y", ",", "\\", "NULL", "R1"})
            comoEscaneoPorPaginas(QString::fromUtf8(t));
        // Punctuation sorts apart under each collation: the rows, whatever their order.
        QStringList tuercas = articulos(BusquedaArticulo::Descripcion, "TUERCA");
        tuercas.sort();
        EXPECT_EQ(tuercas, QStringList({"E1", "E2", "E3", "E4", "E6", "E7", "E9"}));
        EXPECT_EQ(articulos(BusquedaArticulo::Referencia, "R1"), QStringList({"E1", "E2", "E3"}));
    }
}

// The article search hands over every row whole, with its price with tax and its stock summed
// over the warehouses, however its page was found: walked, taken from the index past the walk,
// or scanned for a text too short for the index.
TEST_P(Contiene, ArticleSearchRowsComeWholeWhicheverWayFound)
{
    const Fila filas[] = {{"C1", "TUERCA ACERO", "R1"},
                          {"C2", "TUERCA BRONCE", "R2"},
                          {"C3", "ARANDELA", "R3"},
                          {"C4", "TUERCA ZINC", "R4"}};
    for (const Fila& f : filas) articulo(f);
    ejecutar("update articulos set art_precio = 100, art_empaque = 'CAJA', unm_codigo = 'UD'"
             " where art_codigo = 'C1'");
    ejecutar("update articulos set art_precio = 12.5 where art_codigo = 'C4'");
    for (const char* a : {"01", "02"})
        ejecutar("insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo,"
                 " ara_existencia) values ('01', :alm, '01', 'C1', 3.5)",
                 {{"alm", a}});
    ejecutar("insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo,"
             " ara_existencia) values ('01', '01', '01', 'C4', 2)");
    // The article as stored, read apart.
    auto guardado = [this](const QString& codigo) {
        db::Query q(c(), "select * from articulos where art_codigo = :c");
        q.bind("c", codigo).open();
        return q.row();
    };
    const QHash<QString, double> existencias{{"C1", 7}, {"C2", 0}, {"C4", 2}};
    const QHash<QString, double> itbis{{"C1", 100 + 100 * 0.18}, {"C4", 12.5 + 12.5 * 0.18}};
    for (int recorrido : {0, 1, 2, 1000}) {
        umbralesContiene() = {0, 0, recorrido, recorrido};
        for (const char* t : {"TUERCA", "T", "ZINC", "CA"}) {
            SCOPED_TRACE(std::to_string(recorrido) + " \"" + t + "\"");
            // One page, then pages of two: a later page is read apart from the first.
            QList<db::Row> r = BuscarArticulosConsulta(c(), BusquedaArticulo::Descripcion, t);
            ASSERT_FALSE(r.isEmpty());
            for (int desde = 0; desde < 4; desde += 2)
                r += BuscarArticulosConsulta(c(), BusquedaArticulo::Descripcion, t, desde, 2);
            for (const db::Row& fila : r) {
                const QString codigo = fila.str("art_codigo");
                const db::Row g = guardado(codigo);
                const QStringList anadidas{"art_precio_itbis", "ara_existencia"};
                EXPECT_EQ(fila.columnNames(), g.columnNames() + anadidas);
                for (const QString& col : g.columnNames())
                    EXPECT_EQ(fila.str(col), g.str(col)) << qPrintable(codigo + "." + col);
                SCOPED_TRACE(codigo.toStdString());
                EXPECT_DOUBLE_EQ(fila.dbl("art_precio_itbis"), itbis.value(codigo));
                EXPECT_EQ(fila.isNull("ara_existencia"), !existencias.value(codigo));
                EXPECT_DOUBLE_EQ(fila.dbl("ara_existencia"), existencias.value(codigo));
            }
        }
    }
}

TEST_P(Contiene, IndexFollowsEveryChangeOfItsTable)
{
    for (const Fila& f : kFilas) {
        articulo(f);
        cliente(f);
    }
    // Each step: the change, then texts with the rows expected in the description search.
    struct Paso {
        const char* sql;
        const char* texto;
        QStringList esperados;
    };
    const Paso pasos[] = {
        {"insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion)"
         " values ('01', '01', 'N1', 'XILOFONO NUEVO')",
         "LOFO",
         {"N1"}},
        {"update articulos set art_descripcion = 'MARIMBA' where art_codigo = 'N1'", "LOFO", {}},
        {"update articulos set art_precio = 5 where art_codigo = 'N1'", "RIMB", {"N1"}},
        {"update articulos set art_descripcion = 'TUERCA NUEVA' where art_codigo = 'A7'",
         "CIDO",
         {"A6"}},
        {"delete from articulos where art_codigo = 'A1'", "TUERCA", {"A7"}},
        {"update clientes set clt_nombres = 'XILOFONO' where clt_codigo = 'A2'", "", {}},
        {"delete from fiadores_clientes where clt_codigo = 'A4'", "", {}},
        {"update fiadores_clientes set fcl_nombre = 'OTRO NOMBRE' where clt_codigo = 'A5'", "", {}},
    };
    for (bool confirmar : {false, true}) {
        SCOPED_TRACE(confirmar ? "confirmada" : "deshecha");
        {
            db::Transaction t(c());
            for (const Paso& p : pasos) {
                SCOPED_TRACE(p.sql);
                ejecutar(p.sql);
                if (*p.texto) {
                    EXPECT_EQ(articulos(BusquedaArticulo::Descripcion, p.texto), p.esperados);
                }
            }
            comoEscaneo();
            EXPECT_EQ(clientes(BusquedaCliente::Nombre, "xilofono"), QStringList({"A2"}));
            EXPECT_EQ(clientes(BusquedaCliente::Codeudor, "colada"), QStringList());
            EXPECT_EQ(clientes(BusquedaCliente::Codeudor, "NOMBRE"), QStringList({"A5"}));
            if (confirmar)
                t.commit();
            else
                t.rollback();
        }
        integros();
        comoEscaneo();
        EXPECT_EQ(articulos(BusquedaArticulo::Descripcion, "RIMB"),
                  confirmar ? QStringList({"N1"}) : QStringList());
        EXPECT_EQ(articulos(BusquedaArticulo::Descripcion, "TUERCA"),
                  confirmar ? QStringList({"A7"}) : QStringList({"A1"}));
        EXPECT_EQ(clientes(BusquedaCliente::Codeudor, "colada"),
                  confirmar ? QStringList() : QStringList({"A4"}));
    }
}

TEST_P(Contiene, AnExistingDatabaseGetsItsIndexesAtStartUp)
{
    const schema::Registro& registro = schema::Registro::global();
    // A database from before the indexes (on SQLite, one whose full-text table lacks columns
    // declared since) with rows already in it.
    if (GetParam() == db::Engine::Sqlite) {
        for (const char* d : {"fts_articulos_ai", "fts_articulos_ad", "fts_articulos_au"})
            c().execRaw(QString("drop trigger %1").arg(d));
        c().execRaw("drop table fts_articulos");
        c().execRaw(
            "create virtual table fts_articulos using fts5(art_codigo, content='articulos',"
            " tokenize='trigram')");
        for (const char* d : {"fts_clientes_ai", "fts_clientes_ad", "fts_clientes_au"})
            c().execRaw(QString("drop trigger %1").arg(d));
        c().execRaw("drop table fts_clientes");
    } else {
        for (const char* i : {"ix_articulos_art_descripcion_trgm", "ix_clientes_clt_nombres_trgm"})
            c().execRaw(QString("drop index %1").arg(i));
    }
    for (const Fila& f : kFilas) {
        articulo(f);
        cliente(f);
    }
    // Without them the searches scan, and find the same.
    EXPECT_FALSE(porIndice("articulos", "art_descripcion", "CIDO"));
    comoEscaneo();

    schema::CrearTablas(c(), registro);
    integros();
    comoEscaneo();
    EXPECT_TRUE(porIndice("articulos", "art_descripcion", "CIDO"));
    EXPECT_TRUE(porIndice("clientes", "clt_nombres", "CIDO"));
    EXPECT_EQ(articulos(BusquedaArticulo::Descripcion, "cido"), QStringList({"A7", "A6"}));

    // Once there, a start-up leaves them as they are.
    const qint64 antes = c().statementCount();
    schema::CrearIndicesContiene(c(), registro);
    EXPECT_LE(c().statementCount() - antes, 1);
}

TEST_P(Contiene, LongTextsAreServedByTheIndex)
{
    for (const Fila& f : kFilas) articulo(f);
    // The plan of the search's own FROM item and condition.
    auto plan = [this](const QString& texto) {
        db::Query q(c());
        const FiltroContiene f = FiltrarContiene(q, "articulos", "a", "art_descripcion", texto);
        const QString sql = "select a.art_codigo from " + f.desde + " where " + f.condicion;
        QString detalle;
        if (GetParam() == db::Engine::Sqlite) {
            q.sql("explain query plan " + sql).open();
            for (; !q.eof(); q.next()) detalle += q.str("detail") + "\n";
            return detalle;
        }
        // A statement with parameters cannot be explained: the pattern goes in as a literal.
        // A table this small is cheaper to read whole, so the planner is told not to.
        c().execRaw("set enable_seqscan = off");
        QSqlQuery e(c().handle());
        const QString patron = "'%" + texto.toUpper() + "%'";
        EXPECT_TRUE(e.exec("explain " + QString(sql).replace(":texto", patron)));
        while (e.next()) detalle += e.value(0).toString() + "\n";
        c().execRaw("reset enable_seqscan");
        return detalle;
    };
    const QString indice = GetParam() == db::Engine::Sqlite ? "fts_articulos VIRTUAL TABLE"
                                                            : "ix_articulos_art_descripcion_trgm";
    const QString largo = plan("CIDO");
    EXPECT_TRUE(largo.contains(indice)) << largo.toStdString();
    // Too short for the index: never read through it, whatever the planner is told.
    const QString corto = plan("CI");
    EXPECT_FALSE(corto.contains(indice)) << corto.toStdString();
}

QUIMBO_EN_MOTORES(Contiene);

}  // namespace
