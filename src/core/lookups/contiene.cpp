#include "core/lookups/contiene.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QtDebug>
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/database/catalogo.h"
#include "core/schema.h"
#include "platform/db/notas.h"
#include "platform/db/query.h"

QString TablaContiene(const QString& tabla)
{
    return "fts_" + tabla.toLower();
}

UmbralesContiene& umbralesContiene()
{
    // Up to candidatos* matches are read and sorted whole. More mean the text is common: the
    // walk of the list's order is tried over recorrido* rows first, and taken if it meets the
    // page there. SQLite counts the matches in the full-text index alone, PostgreSQL also reads
    // each row, so it counts fewer. On SQLite a search of a list ordered by the searched column
    // counts nothing: its statement walks recorridoSqlite rows and sorts the index's matches
    // past them only when the walk ends short of the page; a row walked costs about a tenth of a
    // match sorted. On
    // PostgreSQL the walk reads the order's index alone, an entry at about a quarter of a match
    // sorted: the walk given up costs about what sorting the fewest matches it may spare would
    // (measured with the lookup benchmark).
    static UmbralesContiene u;
    return u;
}

namespace {

QString nombreIndiceTrigramas(const QString& tabla, const QString& columna)
{
    QString n = "ix_" + tabla.toLower() + "_" + columna.toLower() + "_trgm";
    // PostgreSQL cuts identifiers at 63 characters; keep long names distinct.
    if (n.size() > 60)
        n = n.left(50) + "_" +
            QString::fromLatin1(
                QCryptographicHash::hash(n.toUtf8(), QCryptographicHash::Md5).toHex().left(8));
    return n;
}

// Whether the full-text table of the table indexes the column; a database whose engine could not
// build it has none.
// What a search learns of the indexes and statistics is kept on the connection for a minute (see
// db::nota): long enough to spare the repeated reads of a user's typing, short enough for what
// another workstation changes.
constexpr int kEdadNotas = 60;

// Kept on the connection: the table changes only at start-up, through execRaw, which forgets it.
bool hayTextoCompleto(db::Connection& c, const QString& tabla, const QString& columna)
{
    const QString clave = "contiene.textocompleto." + tabla.toLower() + "." + columna.toLower();
    if (const QVariant v = db::nota(c, clave, kEdadNotas); v.isValid()) return v.toBool();
    db::Query q(c, "select count(*) as n from pragma_table_info(:tabla) where name = :columna");
    q.bind("tabla", TablaContiene(tabla)).bind("columna", columna.toLower()).open();
    const bool hay = q.integer("n") > 0;
    db::anotar(c, clave, hay);
    return hay;
}

// A phrase of the full-text query, restricted to one column; inside the quotes every character
// but the quote itself is literal.
QString fraseTextoCompleto(const QString& columna, const QString& texto)
{
    return columna.toLower() + " : \"" + QString(texto).replace('"', "\"\"") + "\"";
}

// SQLite: whether few enough rows hold the phrase.
bool pocosSqlite(db::Connection& c, const QString& fts, const QString& frase)
{
    db::Query q(c, "select count(*) as n from (select rowid from " + fts + " where " + fts +
                       " match :frase limit :tope)");
    const int tope = umbralesContiene().candidatosSqlite;
    q.bind("frase", frase).bind("tope", tope + 1).open();
    return q.integer("n") <= tope;
}

// PostgreSQL: what the column's statistics say of its values: the rows outside its most common
// values and empty ones (-1 without statistics), and the bounds of its histogram in order. Read
// apart from any search: planning the statistics' view costs more than a search with few
// matches, and this statement's plan is made once and kept. Kept on the connection, as the
// statistics change only when the table is analysed.
struct Estadisticas {
    double filas = -1;
    QStringList limites;
};

Estadisticas estadisticasColumna(db::Connection& c, const QString& tabla, const QString& columna)
{
    const QString clave = "contiene.estadisticas." + tabla.toLower() + "." + columna.toLower();
    if (const QVariant v = db::nota(c, clave, kEdadNotas); v.isValid()) {
        const QVariantList l = v.toList();
        return {l.value(0).toDouble(), l.value(1).toStringList()};
    }
    db::Query q(c);
    q.sql("select x.filas, b.limite from (")
        .sql("  select c.reltuples * (1 - s.null_frac -")
        .sql("     coalesce((select sum(f) from unnest(s.most_common_freqs) f), 0)) as filas,")
        .sql("     cast(cast(s.histogram_bounds as text) as text[]) as limites")
        .sql("    from pg_class c join pg_namespace ns on ns.oid = c.relnamespace")
        .sql("    join pg_stats s on s.schemaname = ns.nspname and s.tablename = c.relname")
        .sql("     and s.attname = :columna")
        .sql("   where c.oid = to_regclass(cast(:tabla as text)) and c.reltuples >= 0) x")
        .sql("  left join lateral unnest(x.limites) with ordinality b(limite, n) on true")
        .sql(" order by b.n")
        .bind("columna", columna.toLower())
        .bind("tabla", tabla)
        .open();
    Estadisticas e;
    for (; !q.eof(); q.next()) {
        if (q.isNull("filas")) break;
        e.filas = q.value("filas").toDouble();
        if (!q.isNull("limite")) e.limites << q.str("limite");
    }
    db::anotar(c, clave, QVariantList{e.filas, e.limites});
    return e;
}

// PostgreSQL: how many rows match, counted up to one past the limit in one round trip; -1 when
// the column has no trigram index (the count runs only when the index is there).
qint64 candidatosPostgres(db::Connection& c, const QString& tabla, const QString& columna,
                          const QString& patron)
{
    db::Query q(c);
    q.sql("with m as (select count(*) as n from (select 1 from " + tabla + " where upper(" +
          columna + ") like :patron escape '\\' limit :tope) x" +
          " where to_regclass(cast(:indice as text)) is not null)")
        .sql(" select case when to_regclass(cast(:indice as text)) is null then -1 else m.n end"
             " as n from m")
        .bind("indice", nombreIndiceTrigramas(tabla, columna))
        .bind("patron", patron)
        .bind("tope", umbralesContiene().candidatosPostgres + 1)
        .open();
    return q.integer("n");
}

// The condition "column contains the text" as each engine tests it fastest. PostgreSQL's trigram
// index is on upper(column) like the pattern (valorContiene). SQLite recompiles a statement whose
// LIKE pattern is bound each time the pattern changes, so the one prepared once would be prepared
// again on every search: it looks for the upper-cased text itself in the upper-cased column,
// which finds what its LIKE finds (both change the case of ASCII letters only, and the text is
// taken literally, as the escaped pattern is).
QString comoContiene(db::Connection& c, const QString& columna, const QString& marca)
{
    if (c.dialect().isSqlite()) return "instr(upper(" + columna + "), " + marca + ") > 0";
    return "upper(" + columna + ") like " + marca + " escape '\\'";
}

// What the condition above is bound to: the upper-cased text on SQLite, the LIKE pattern on
// PostgreSQL.
QString valorContiene(db::Connection& c, const QString& mayusculas)
{
    if (c.dialect().isSqlite()) return mayusculas;
    return "%" + db::escapeLike(mayusculas) + "%";
}

// Whether walking the list's order meets the whole page within its first rows. The matches of a
// common text may all lie late in the order (a reference everyone starts alike, say); walking
// to them costs more than sorting them, so the walk is taken only where it ends soon. The rows are
// taken in the order of the list's index alone, read without the table: which of equal values
// come first does not change the answer by much.
bool paginaPronto(db::Connection& c, const QString& tabla, const QString& nombre,
                  const QString& columna, const QString& patron, const ListaContiene& lista)
{
    db::Query q(c);
    QStringList donde;
    for (qsizetype i = 0; i < lista.iguales.size(); ++i) {
        const QString p = QString("igual%1").arg(i);
        donde << nombre + "." + lista.iguales[i].first + " = :" + p;
        q.bind(p, lista.iguales[i].second);
    }
    q.sql("select count(*) as n from (select 1 from (select " + nombre + "." + columna +
          " from " + (nombre == tabla ? tabla : tabla + " " + nombre))
        .sql(donde.isEmpty() ? QString() : " where " + donde.join(" and "))
        .sql(" order by " + nombre + "." + lista.orden.value(0) + " limit :recorrido) " + nombre)
        .sql(" where " + comoContiene(c, nombre + "." + columna, ":patron"))
        .sql(" limit :filas) x")
        .bind("recorrido", c.dialect().isSqlite() ? umbralesContiene().recorridoSqlite
                                                  : umbralesContiene().recorridoPostgres)
        .bind("patron", patron)
        .bind("filas", lista.filas)
        .open();
    return q.integer("n") >= lista.filas;
}

// SQLite: the value of the list's first order column at the end of a walk of `recorrido` rows,
// where the search stops walking and asks the full-text index for what lies beyond; invalid when
// the whole list is shorter. Any value splits the list in two without losing or repeating a row
// (the rows up to it, then those after it, both in the list's order), so what is kept on the
// connection only decides how far a walk goes, never what a page holds.
QVariant limiteRecorrido(db::Connection& c, const QString& tabla, const ListaContiene& lista,
                         int recorrido)
{
    const QString primera = lista.orden.first();
    QStringList clave{"contiene.limite", tabla.toLower(), primera.toLower(),
                      QString::number(recorrido)};
    db::Query q(c);
    QStringList donde;
    for (qsizetype i = 0; i < lista.iguales.size(); ++i) {
        const QString p = QString("igual%1").arg(i);
        donde << lista.iguales[i].first + " = :" + p;
        q.bind(p, lista.iguales[i].second);
        clave << lista.iguales[i].first.toLower() << lista.iguales[i].second.toString();
    }
    const QString nombreNota = clave.join(QChar(0x1f));
    if (const QVariant v = db::nota(c, nombreNota, kEdadNotas); v.isValid())
        return v.toList().value(0);
    q.sql("select " + primera + " as limite from " + tabla)
        .sql(donde.isEmpty() ? QString() : " where " + donde.join(" and "))
        .sql(" order by " + primera + " limit 1 offset :antes")
        .bind("antes", std::max(recorrido - 1, 0))
        .open();
    // A null value of the column sorts first but bounds nothing: the walk then takes the list.
    const QVariant limite = q.isEmpty() || q.isNull("limite") ? QVariant() : q.value("limite");
    db::anotar(c, nombreNota, limite.isValid() ? QVariantList{limite} : QVariantList{});
    return limite;
}

// Whether the list's order is the searched column's own, so that its index (the list's
// conditions, then the column) holds all a walk of the order needs: on PostgreSQL the table is
// not read while walking, on SQLite the column's value bounds the walk.
bool recorridoSoloIndice(const ListaContiene* lista, const QString& columna)
{
    return lista && lista->filas > 0 && !lista->orden.isEmpty() &&
           lista->orden.first().compare(columna, Qt::CaseInsensitive) == 0;
}

// PostgreSQL: whether the column has its trigram index; a database where pg_trgm could not be
// created has none.
bool hayTrigramas(db::Connection& c, const QString& tabla, const QString& columna)
{
    const QString clave = "contiene.trigramas." + tabla.toLower() + "." + columna.toLower();
    if (const QVariant v = db::nota(c, clave, kEdadNotas); v.isValid()) return v.toBool();
    db::Query q(c, "select to_regclass(cast(:indice as text)) is not null as hay");
    q.bind("indice", nombreIndiceTrigramas(tabla, columna)).open();
    const bool hay = q.value("hay").toBool();
    db::anotar(c, clave, hay);
    return hay;
}

// PostgreSQL: the rows of a page of a list ordered by the searched column, in one statement.
// Walking the column's index alone costs a fraction of reading a row: a short walk of the order
// finds the page's values first (a common text fills the page within its first entries); when it
// ends short, and the index counts more matches than are worth sorting, a longer walk is tried,
// unless the column's statistics place the first match beyond its reach; when no walk fills the
// page, the matches are sorted (`ordenadas`, or without the index the order is scanned). Each step
// runs only when the one before it ends short. A page found by walking is read as every row of
// each value found (the matches with a smaller value all come before, so the page is among them).
QString unaPasadaPostgres(db::Query& q, const QString& tabla, const QString& columna,
                          const QString& parametro, const QStringList& iguales,
                          const QStringList& orden, const ListaContiene& lista, bool indice,
                          const QString& ordenadas)
{
    db::Connection& c = q.connection();
    const UmbralesContiene& u = umbralesContiene();
    const QString p = ":" + parametro;
    const QString donde = iguales.isEmpty() ? QString() : " where " + iguales.join(" and ");
    auto camino = [&](const QString& tope) -> QString {
        return "select r.clave from (select " + columna + " as clave from " + tabla + donde +
               " order by " + columna + " limit " + tope + ") r where upper(r.clave) like " + p +
               " escape '\\' limit " + p + "_filas";
    };
    const int corta = std::min(u.recorridoCortoPostgres, u.recorridoPostgres);
    const QString cortaLlena = "(select count(*) from corta) >= " + p + "_filas";
    QString sql = "with corta as materialized (" + camino(p + "_corta") + ")";
    QString claves = "select clave from corta where " + cortaLlena;
    if (corta < u.recorridoPostgres) {
        // Without the index every match would be read: the longer walk is tried first.
        QStringList larga{"not " + cortaLlena};
        if (indice) {
            sql += ", cuenta as materialized (select count(*) as n, min(x.v) as primera from"
                   " (select " + columna + " as v from " + tabla + " where upper(" + columna +
                   ") like " + p + " escape '\\' limit " + p + "_tope) x)";
            larga << "(select n from cuenta) > " + p + "_candidatos";
            q.bind(parametro + "_tope", u.candidatosPostgres + 1)
                .bind(parametro + "_candidatos", u.candidatosPostgres);
            // The rows before the first match, from the histogram: a bucket wholly below it
            // holds its share of the rows outside the most common and empty values. The walk
            // is given up where they are more than it reaches, that is where the first match
            // lies past the last bound that still leaves the walk in reach.
            const Estadisticas e = estadisticasColumna(c, tabla, columna);
            const qsizetype cubetas = e.limites.size() - 1;
            if (e.filas > 0 && cubetas > 0) {
                const double alcance = u.recorridoPostgres * double(cubetas) / e.filas;
                const qsizetype j = qsizetype(std::ceil(alcance + 1)) - 1;
                if (j < e.limites.size()) {
                    larga << "(select primera from cuenta) <= " + p + "_alcance";
                    q.bind(parametro + "_alcance", e.limites.at(std::max<qsizetype>(j, 0)));
                }
            }
        }
        sql += ", larga as materialized (" + camino(p + "_recorre") + ")";
        // Each step asked only when the one before leaves the walk worth trying (a case keeps
        // the planner from reordering them by cost).
        QString paso = larga.takeLast();
        while (!larga.isEmpty()) paso = "case when " + larga.takeLast() + " then " + paso + " else false end";
        claves += " union all select clave from larga where " + paso;
        q.bind(parametro + "_recorre", u.recorridoPostgres);
    }
    sql += ", claves as materialized (" + claves + ")";
    const QString llena = "(select count(*) from claves) >= " + p + "_filas";
    // Without the index the list's order is walked to the end of the page.
    const QString resto =
        indice ? ordenadas
               : "select * from " + tabla + " where " +
                     (QStringList{"(upper(" + columna + ") || '') like " + p + " escape '\\'"} +
                      iguales)
                         .join(" and ") +
                     " order by " + orden.join(", ") + " limit " + p + "_filas";
    sql += " select * from " + tabla + " where " +
           (QStringList(iguales) << columna + " = any(array(select clave from claves))" << llena)
               .join(" and ") +
           " union all select * from (" + resto + " offset 0) x where not " + llena;
    q.bind(parametro + "_corta", corta).bind(parametro + "_filas", lista.filas);
    return sql;
}

}  // namespace

FiltroContiene FiltrarContiene(db::Query& q, const QString& tabla, const QString& alias,
                               const QString& columna, const QString& texto,
                               const QString& parametro, const ListaContiene* lista)
{
    const QString nombre = alias.isEmpty() ? tabla : alias;
    // Upper-cased here, once: the masters keep their texts in upper case.
    const QString mayusculas = texto.toUpper();
    db::Connection& c = q.connection();
    const QString patron = valorContiene(c, mayusculas);
    q.bind(parametro, patron);
    auto como = [&](const QString& columnaComo) {
        return comoContiene(c, columnaComo, ":" + parametro);
    };
    FiltroContiene f{alias.isEmpty() ? tabla : tabla + " " + alias, como(nombre + "." + columna)};
    const bool corto = mayusculas.toUcs4().size() < kMinimoContiene;
    // Many matches: the list's order is walked when it meets the page soon (or when the list is
    // not known); else the index hands them all over to be sorted.
    auto recorrer = [&] {
        return !lista || lista->filas <= 0 || lista->orden.isEmpty() ||
               paginaPronto(c, tabla, nombre, columna, patron, *lista);
    };

    // The index finds the rows that hold the text; the condition on the column still decides, so
    // letter case and wildcards behave as in a plain scan.
    if (c.dialect().isPostgres()) {
        // The list's other conditions, on the table's own columns.
        QStringList iguales;
        for (qsizetype i = 0; lista && i < lista->iguales.size(); ++i) {
            const QString p = parametro + QString("_igual%1").arg(i);
            iguales << lista->iguales[i].first + " = :" + p;
            q.bind(p, lista->iguales[i].second);
        }
        QStringList orden = lista ? lista->orden : QStringList{};
        orden.removeDuplicates();
        // A text too short for the trigram index, or so common that walking the list's order
        // finds a page sooner: the expression differs from the index's, so no plan (not even
        // one made once for any text) reads the whole index for it.
        const QString recorrido =
            "(upper(" + nombre + "." + columna + ") || '') like :" + parametro + " escape '\\'";
        // Planned apart from the list's order and limit, so the planner reads the matches
        // through the trigram index instead of walking the order in hope of a page soon. Only
        // the columns of the order travel through the sort; the page's whole rows are read
        // afterwards by their place in the table.
        auto ordenadas = [&]() -> QString {
            q.bind(parametro + "_filas", lista->filas);
            return "select * from " + tabla +
                   " where ctid = any(array(select ctid from (select ctid, " + orden.join(", ") +
                   " from " + tabla + " where " +
                   (QStringList{como(columna)} + iguales).join(" and ") + " offset 0) x order by " +
                   orden.join(", ") + " limit :" + parametro + "_filas))";
        };
        if (recorridoSoloIndice(lista, columna)) {
            const bool indice = !corto && hayTrigramas(c, tabla, columna);
            f.desde = "(" +
                      unaPasadaPostgres(q, tabla, columna, parametro, iguales, orden, *lista,
                                        indice, indice ? ordenadas() : QString()) +
                      ") " + nombre;
            f.recorre = true;
            if (!indice) f.condicion = recorrido;
            return f;
        }
        const qint64 n = corto ? -1 : candidatosPostgres(c, tabla, columna, patron);
        const bool pocos = n >= 0 && n <= umbralesContiene().candidatosPostgres;
        if (n < 0 || (!pocos && recorrer())) {
            f.recorre = true;
            f.condicion = recorrido;
            return f;
        }
        const QString coinciden = lista && lista->filas > 0 && !orden.isEmpty()
                                      ? ordenadas()
                                      : QString("select * from " + tabla + " where " + como(columna));
        f.desde = "(" + coinciden + " offset 0) " + nombre;
        return f;
    }
    f.recorre = true;
    if (corto || !hayTextoCompleto(c, tabla, columna)) return f;
    const QString fts = TablaContiene(tabla);
    const QString frase = fraseTextoCompleto(columna, mayusculas);
    // CROSS JOIN keeps SQLite from walking the table's own indexes first.
    const QString desdeIndice = fts + " cross join " + f.desde;
    const QString condicionIndice = nombre + ".rowid = " + fts + ".rowid and " + fts +
                                    " match :" + parametro + "_fts and " + f.condicion;
    if (recorridoSoloIndice(lista, columna)) {
        // One statement: the list's order is walked up to a bound, and its limit ends the walk
        // as soon as the page is full; only a walk that ends short goes on to the index's
        // matches past the bound, sorted. Every row up to the bound comes before every row past
        // it, so the page is the first rows of the whole list in its order.
        const QVariant limite =
            limiteRecorrido(c, tabla, *lista, umbralesContiene().recorridoSqlite);
        if (!limite.isValid()) return f;  // the whole list is shorter than a walk
        QStringList iguales;
        for (qsizetype i = 0; i < lista->iguales.size(); ++i) {
            const QString p = parametro + QString("_igual%1").arg(i);
            iguales << nombre + "." + lista->iguales[i].first + " = :" + p;
            q.bind(p, lista->iguales[i].second);
        }
        QStringList orden;
        for (const QString& o : lista->orden) orden << nombre + "." + o;
        orden.removeDuplicates();
        const QString primera = orden.first();
        const QString filas = " limit :" + parametro + "_filas";
        // A text the index holds no more often than the page has rows is all of the page: its
        // matches are sorted without a walk (the count stops one past the page).
        const QString cuantas = "(select count(*) from (select rowid from " + fts + " where " +
                                fts + " match :" + parametro + "_fts limit :" + parametro +
                                "_tope))";
        // Only each row's place and the order's columns travel through the walk, the sorts
        // and the union: the page's whole rows are read afterwards by their place.
        const QString claves = nombre + ".rowid as contiene_fila, " + orden.join(", ");
        auto tramo = [&](const QString& desde, const QStringList& condiciones,
                         const QString& tope) -> QString {
            return "select * from (select " + claves + " from " + desde + " where " +
                   condiciones.join(" and ") + " order by " + orden.join(", ") + tope + ")";
        };
        const QString pocas = cuantas + " <= :" + parametro + "_filas";
        // The walk is skipped through its limit, which SQLite works out once before walking; as
        // a condition the count would be tested on every row walked.
        const QString pagina = nombre + "_pagina";
        f.desde = "(select contiene_fila from (" +
                  tramo(f.desde,
                        QStringList(iguales)
                            << primera + " <= :" + parametro + "_limite" << f.condicion,
                        " limit case when " + pocas + " then 0 else :" + parametro +
                            "_filas end") +
                  " union all " +
                  tramo(desdeIndice,
                        QStringList{condicionIndice}
                            << iguales
                            << "(" + primera + " > :" + parametro + "_limite or " + pocas + ")",
                        filas) +
                  filas + ")) " + pagina + " cross join " + f.desde;
        f.condicion = nombre + ".rowid = " + pagina + ".contiene_fila and " + f.condicion;
        q.bind(parametro + "_fts", frase)
            .bind(parametro + "_limite", limite)
            .bind(parametro + "_filas", lista->filas)
            .bind(parametro + "_tope", lista->filas + 1);
        return f;
    }
    if (!pocosSqlite(c, fts, frase) && recorrer()) return f;
    f.recorre = false;
    f.desde = desdeIndice;
    f.condicion = condicionIndice;
    q.bind(parametro + "_fts", frase);
    return f;
}

// ---------------------------------------------------------------- the indexes

namespace schema {

namespace {

// Runs the steps as one unit that may fail without spoiling the caller's work: under a savepoint
// inside the caller's transaction, else in a transaction of its own. Returns whether it went
// through; the engine's words are in the log.
bool enUnidad(db::Connection& c, const std::function<void()>& pasos)
{
    if (c.inTransaction()) {
        try {
            db::Savepoint s(c);
            pasos();
            s.release();
            return true;
        } catch (const db::Error&) {
            return false;
        }
    }
    try {
        db::Transaction t(c);
        pasos();
        t.commit();
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

// The declared "contains" columns the table has; another name is a slip in a declaration,
// logged rather than left to break every write to the table through its triggers.
QStringList columnasContiene(const Tabla& t)
{
    QStringList columnas;
    for (const QString& col : t.columnasContiene()) {
        if (t.tieneColumna(col))
            columnas << col;
        else
            qWarning().noquote() << "La tabla" << t.nombre() << "no tiene la columna" << col
                                 << "declarada para búsquedas por contenido.";
    }
    return columnas;
}

// SQLite: one external-content full-text table per table, over the table's own rows by rowid
// (which the backup's page copy and VACUUM both keep), kept in step by triggers in the same
// transaction as the change.
void textoCompletoSqlite(db::Connection& c, const Registro& r)
{
    QHash<QString, QString> existentes;  // name -> statement
    {
        db::Query q(c,
                    "select lower(name) as nombre, sql from sqlite_master"
                    " where type in ('table', 'trigger') and name like 'fts\\_%' escape '\\'");
        q.open();
        for (; !q.eof(); q.next()) existentes.insert(q.str("nombre"), q.str("sql"));
    }
    for (const Tabla& t : r.tablas()) {
        const QStringList columnas = columnasContiene(t);
        if (columnas.isEmpty()) continue;
        const QString fts = TablaContiene(t.nombre());
        const QString definicion =
            "fts5(" + columnas.join(", ") + ", content='" + t.nombre() + "', tokenize='trigram')";
        const QStringList disparadores = {fts + "_ai", fts + "_ad", fts + "_au"};
        bool completo = existentes.value(fts).endsWith(definicion, Qt::CaseInsensitive);
        for (const QString& d : disparadores) completo = completo && existentes.contains(d);
        if (completo) continue;

        auto lista = [&columnas](const QString& prefijo) {
            QStringList l;
            for (const QString& col : columnas) l << prefijo + col;
            return l.join(", ");
        };
        const QString alta = "insert into " + fts + " (rowid, " + lista({}) +
                             ") values (new.rowid, " + lista("new.") + ");";
        const QString baja = "insert into " + fts + " (" + fts + ", rowid, " + lista({}) +
                             ") values ('delete', old.rowid, " + lista("old.") + ");";
        const bool hecho = enUnidad(c, [&] {
            // A table declared with other columns than an older version had is built anew.
            for (const QString& d : disparadores) c.execRaw("drop trigger if exists " + d);
            c.execRaw("drop table if exists " + fts);
            c.execRaw("create virtual table " + fts + " using " + definicion);
            c.execRaw("create trigger " + fts + "_ai after insert on " + t.nombre() + " begin " +
                      alta + " end");
            c.execRaw("create trigger " + fts + "_ad after delete on " + t.nombre() + " begin " +
                      baja + " end");
            c.execRaw("create trigger " + fts + "_au after update of " + lista({}) + " on " +
                      t.nombre() + " begin " + baja + " " + alta + " end");
            // The rows the table holds already.
            c.execRaw("insert into " + fts + " (" + fts + ") values ('rebuild')");
        });
        if (!hecho)
            qWarning().noquote() << "No se pudo crear la tabla de texto completo" << fts
                                 << "(SQLite 3.34 o posterior con FTS5); las búsquedas en"
                                 << t.nombre() << "recorren la tabla.";
    }
}

// The schema pg_trgm lives in; empty when the database does not have it.
QString esquemaTrigramas(db::Connection& c)
{
    db::Query q(c,
                "select n.nspname as esquema from pg_extension e"
                "  join pg_namespace n on n.oid = e.extnamespace where e.extname = 'pg_trgm'");
    q.open();
    return q.isEmpty() ? QString() : q.str("esquema");
}

// PostgreSQL: a pg_trgm index on upper(column), the expression the searches compare.
void trigramasPostgres(db::Connection& c, const Registro& r, const QSet<QString>& indices)
{
    struct Falta {
        QString tabla, columna, nombre;
    };
    QList<Falta> faltan;
    for (const Tabla& t : r.tablas())
        for (const QString& col : columnasContiene(t)) {
            const QString nombre = nombreIndiceTrigramas(t.nombre(), col);
            if (!indices.contains(nombre)) faltan.push_back({t.nombre(), col, nombre});
        }
    if (faltan.isEmpty()) return;

    QString esquema = esquemaTrigramas(c);
    if (esquema.isEmpty()) {
        // The extension belongs to the whole database: in the public schema it outlives any one
        // schema the tables may live in. A user who may not create it there tries its own.
        if (!enUnidad(c,
                      [&c] { c.execRaw("create extension if not exists pg_trgm schema public"); }))
            enUnidad(c, [&c] { c.execRaw("create extension if not exists pg_trgm"); });
        // Read again: another workstation may have created it meanwhile.
        esquema = esquemaTrigramas(c);
    }
    if (esquema.isEmpty()) {
        qWarning().noquote() << "La extensión pg_trgm no está disponible en la base de datos ni "
                                "pudo crearse; las búsquedas por contenido recorren las tablas.";
        return;
    }
    const QString clase = "\"" + QString(esquema).replace('"', "\"\"") + "\".gin_trgm_ops";
    for (const Falta& f : faltan) {
        const bool hecho = enUnidad(c, [&] {
            c.execRaw("create index if not exists " + f.nombre + " on " + f.tabla +
                      " using gin (upper(" + f.columna + ") " + clase + ")");
        });
        if (!hecho)
            qWarning().noquote() << "No se pudo crear el índice" << f.nombre << "; las búsquedas en"
                                 << f.tabla << "recorren la tabla.";
    }
}

}  // namespace

void CrearIndicesContiene(db::Connection& c, const Registro& r)
{
    if (c.dialect().isSqlite()) {
        textoCompletoSqlite(c, r);
        return;
    }
    QSet<QString> indices;
    db::Query q(c, c.dialect().indexNamesSql());
    q.open();
    for (; !q.eof(); q.next()) indices.insert(q.str("nombre").toLower());
    trigramasPostgres(c, r, indices);
}

void CrearIndicesContiene(db::Connection& c, const Registro& r, const QSet<QString>& indices)
{
    if (c.dialect().isSqlite())
        textoCompletoSqlite(c, r);
    else
        trigramasPostgres(c, r, indices);
}

}  // namespace schema
