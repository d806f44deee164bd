#include "core/lookups/contiene.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QtDebug>
#include <algorithm>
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
// the column has no trigram index (the count runs only when the index is there). Asked for, and
// when the count reaches the limit, also about how many rows of the table at least sort before
// the first match counted (from the column's statistics, estadisticasColumna; -1 without
// them), so that a walk of the order is not begun where its first match lies beyond its reach.
struct CandidatosPostgres {
    qint64 n = -1;
    double antes = -1;
};

CandidatosPostgres candidatosPostgres(db::Connection& c, const QString& tabla,
                                      const QString& columna, const QString& patron,
                                      bool estimar)
{
    const int tope = umbralesContiene().candidatosPostgres + 1;
    db::Query q(c);
    q.sql("with m as (select count(*) as n, min(x.v) as primera from (select " + columna +
          " as v from " + tabla + " where upper(" + columna + ") like :patron escape '\\'" +
          " limit :tope) x where to_regclass(cast(:indice as text)) is not null)")
        .sql(" select case when to_regclass(cast(:indice as text)) is null then -1 else m.n end"
             " as n, m.primera from m")
        .bind("indice", nombreIndiceTrigramas(tabla, columna))
        .bind("patron", patron)
        .bind("tope", tope)
        .open();
    CandidatosPostgres r;
    r.n = q.integer("n");
    if (!estimar || r.n < tope) return r;
    // The histogram's bounds below the first match, less one, are buckets wholly before it; the
    // most common values and the empty ones lie outside the histogram.
    const Estadisticas e = estadisticasColumna(c, tabla, columna);
    if (e.filas < 0 || e.limites.size() < 2) return r;
    const QString primera = q.str("primera");
    const qsizetype debajo =
        std::count_if(e.limites.cbegin(), e.limites.cend(),
                      [&primera](const QString& b) { return b < primera; });
    r.antes = e.filas * double(std::max<qsizetype>(debajo - 1, 0)) / double(e.limites.size() - 1);
    return r;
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

// PostgreSQL: the values of the column of the first matches in the list's order, walking its
// index only (no row of the table is read) over at most `recorrido` entries; fewer than the
// page's rows when the page does not end within them.
QStringList clavesPagina(db::Connection& c, const QString& tabla, const QString& columna,
                         const QString& patron, const ListaContiene& lista, int recorrido)
{
    db::Query q(c);
    QStringList donde;
    for (qsizetype i = 0; i < lista.iguales.size(); ++i) {
        const QString p = QString("igual%1").arg(i);
        donde << "t." + lista.iguales[i].first + " = :" + p;
        q.bind(p, lista.iguales[i].second);
    }
    q.sql("select r.clave from (select t." + columna + " as clave from " + tabla + " t")
        .sql(donde.isEmpty() ? QString() : " where " + donde.join(" and "))
        .sql(" order by t." + columna + " limit :recorrido) r")
        .sql(" where " + comoContiene(c, "r.clave", ":patron") + " limit :filas")
        .bind("recorrido", recorrido)
        .bind("patron", patron)
        .bind("filas", lista.filas)
        .open();
    QStringList claves;
    for (; !q.eof(); q.next()) claves << q.str("clave");
    return claves;
}

// A PostgreSQL array literal of texts, bound as one parameter: every element quoted, its quotes
// and backslashes escaped, so no value can end it early.
QString arregloTextos(QStringList valores)
{
    valores.removeDuplicates();
    for (QString& v : valores)
        v = "\"" + v.replace('\\', "\\\\").replace('"', "\\\"") + "\"";
    return "{" + valores.join(",") + "}";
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
        const bool soloIndice = recorridoSoloIndice(lista, columna);
        const int recorre = umbralesContiene().recorridoPostgres;
        // The list's other conditions, on the table's own columns.
        auto iguales = [&] {
            QStringList donde;
            for (qsizetype i = 0; lista && i < lista->iguales.size(); ++i) {
                const QString p = parametro + QString("_igual%1").arg(i);
                donde << lista->iguales[i].first + " = :" + p;
                q.bind(p, lista->iguales[i].second);
            }
            return donde;
        };
        // Walking the column's index alone costs a fraction of reading a row: the page's
        // values are found there and only the page's rows are read, every row of each value
        // (the matches with a smaller value all come before, so the page is among them).
        auto porClaves = [&](const QStringList& claves) {
            QStringList donde = iguales();
            donde << columna + " = any(cast(:" + parametro + "_claves as text[]))";
            q.bind(parametro + "_claves", arregloTextos(claves));
            f.desde = "(select * from " + tabla + " where " + donde.join(" and ") + " offset 0) " +
                      nombre;
            f.recorre = true;
            return f;
        };
        // A common text fills the page within the first entries of the order: a short walk
        // finds that out before the index is asked how many rows hold the text, which costs
        // more than the walk. The same page a longer walk would give.
        bool caminado = false;  // the short walk went as far as any walk may
        if (soloIndice) {
            const int corta = std::min(umbralesContiene().recorridoCortoPostgres, recorre);
            const QStringList claves = clavesPagina(c, tabla, columna, patron, *lista, corta);
            if (claves.size() >= lista->filas) return porClaves(claves);
            caminado = corta >= recorre;
        }
        const CandidatosPostgres candidatos =
            corto ? CandidatosPostgres{}
                  : candidatosPostgres(c, tabla, columna, patron, soloIndice && !caminado);
        const qint64 n = candidatos.n;
        const bool pocos = n >= 0 && n <= umbralesContiene().candidatosPostgres;
        // A text too short for the trigram index, or so common that walking the list's order
        // finds a page sooner: the expression differs from the index's, so no plan (not even
        // one made once for any text) reads the whole index for it.
        auto recorrido = [&] {
            f.recorre = true;
            f.condicion = "(upper(" + nombre + "." + columna + ") || '') like :" + parametro +
                          " escape '\\'";
            return f;
        };
        if (!pocos && soloIndice && !caminado && candidatos.antes < recorre) {
            const QStringList claves = clavesPagina(c, tabla, columna, patron, *lista, recorre);
            if (claves.size() >= lista->filas) return porClaves(claves);
            if (n < 0) return recorrido();
        } else if (n < 0 || (!pocos && !soloIndice && recorrer())) {
            return recorrido();
        }
        // Planned apart from the list's order and limit, so the planner reads the matches
        // through the trigram index instead of walking the order in hope of a page soon.
        QString coinciden = "select * from " + tabla + " where " + como(columna);
        if (lista && lista->filas > 0 && !lista->orden.isEmpty()) {
            // Only the columns of the order travel through the sort; the page's whole rows
            // are read afterwards by their place in the table.
            const QStringList donde = QStringList{como(columna)} + iguales();
            QStringList orden = lista->orden;
            orden.removeDuplicates();
            coinciden = "select * from " + tabla +
                        " where ctid = any(array(select ctid from (select ctid, " +
                        orden.join(", ") + " from " + tabla + " where " + donde.join(" and ") +
                        " offset 0) x order by " + orden.join(", ") + " limit :" + parametro +
                        "_filas))";
            q.bind(parametro + "_filas", lista->filas);
        }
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
        auto tramo = [&](const QString& desde, const QStringList& condiciones) -> QString {
            return "select * from (select " + nombre + ".* from " + desde + " where " +
                   condiciones.join(" and ") + " order by " + orden.join(", ") + filas + ")";
        };
        const QString pocas = cuantas + " <= :" + parametro + "_filas";
        f.desde = "(" +
                  tramo(f.desde, QStringList(iguales)
                                     << primera + " <= :" + parametro + "_limite"
                                     << "not " + pocas << f.condicion) +
                  " union all " +
                  tramo(desdeIndice, QStringList{condicionIndice}
                                         << iguales
                                         << "(" + primera + " > :" + parametro + "_limite or " +
                                                pocas + ")") +
                  filas + ") " + nombre;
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
