/*
 * Searches articles by code, reference or description, and lists them alone or joined to their
 * stock per warehouse with a calculated cost or price. Both queries take their filter from
 * condicionTab and their sort column from ColumnaTabConsulta. PosicionIncremental compares that
 * same column, so it finds a place in rows already loaded instead of querying again.
 * ListasArticulos is a single shared object that keeps the rows of each tab and signals when they
 * change.
 */
#include "inventory/consultaarticulos_reglas.h"

#include "core/lookups/contiene.h"
#include "platform/db/query.h"

// The result is joined into SQL text as a column name, so it must remain one of these fixed names
// and never come from typed text.
QString ColumnaTabConsulta(TabConsulta tab)
{
    switch (tab) {
        case TabConsulta::Codigo:
            return "art_codigo";
        case TabConsulta::Referencia:
            return "art_referencia";
        case TabConsulta::Descripcion:
            break;
    }
    return "art_descripcion";
}

// Case and outer blanks are ignored, so " u" selects the last cost. Any other value, blank
// included, falls back to the standard cost.
QString ColumnaCostoMetodo(const QString& costoUtilizado)
{
    const QString m = costoUtilizado.trimmed().toUpper();
    if (m == "U") return "ara_ultimo_costo";
    if (m == "P") return "ara_costo_promedio";
    return "ara_costo_estandar";
}

namespace {

// The tab's condition on the article (alias art), added with "and"; the FROM item of articulos
// may change to serve a "contains" search through its index.
QString condicionTab(db::Query& q, TabConsulta tab, const QString& texto, QString* desde)
{
    *desde = "articulos art";
    const QString t = texto.trimmed();
    // Blank text adds no condition and binds nothing, so the whole company is listed.
    if (t.isEmpty()) return {};
    if (tab == TabConsulta::Codigo) {
        // Letter case ignored on both engines, as the code lookups do.
        q.bind("codigo", QString(db::escapeLike(t.toUpper()) + "%"));
        return " and upper(art.art_codigo) like :codigo escape '\\'";
    }
    const FiltroContiene f = FiltrarContiene(q, "articulos", "art", ColumnaTabConsulta(tab), t);
    *desde = f.desde;
    return " and " + f.condicion;
}

}  // namespace

QList<db::Row> ConsultarArticulos(db::Connection& c, const QString& cia_codigo, TabConsulta tab,
                                  const QString& texto)
{
    db::Query q(c);
    QString desde;
    // Must run before the SQL is put together, because it fills in desde, which the FROM below
    // uses.
    const QString condicion = condicionTab(q, tab, texto, &desde);
    q.sql("select art.*")
        .sql("  from " + desde)
        .sql(" where art.cia_codigo = :cia" + condicion)
        .sql(" order by art.cia_codigo, art." + ColumnaTabConsulta(tab))
        .bind("cia", cia_codigo)
        .open();
    return q.rows();
}

QList<db::Row> ConsultarExistenciaPrecioCosto(db::Connection& c, const QString& cia_codigo,
                                              const QString& costoUtilizado,
                                              const CriterioExistencia& k)
{
    db::Query q(c);
    // For sellers both markups compound on the chosen cost: cost 100 with 10 and 20 percent and
    // factor 1 gives 100 × 1.10 × 1.20 = 132. Otherwise the figure is just cost times factor.
    const QString costo = "ara." + ColumnaCostoMetodo(costoUtilizado);
    // The factor is bound, never written into the text: no decimal separator to get wrong.
    const QString mostrado =
        k.vendedores ? QString("(" + costo +
                           " * (1 + coalesce(art.art_markup_costo, 0) / 100.0))"
                           " * (1 + coalesce(art.art_markup_vendedor, 0) / 100.0) * :factor")
                     : QString(costo + " * :factor");
    QString desde = "articulos art";
    // In incremental mode the typed text does not narrow the rows, and desde keeps the plain
    // table.
    const QString condicion =
        k.incremental ? QString() : condicionTab(q, k.tab, k.texto, &desde);
    // The calculated figure is named ara_ultimo_costo whichever cost column it came from, so
    // readers use one name. The inner join leaves out articles without a stock row.
    q.sql("select art.*, ara.ara_existencia, ara.alm_codigo, " + mostrado + " ara_ultimo_costo")
        .sql("  from " + desde)
        .sql("  join articulos_almacen ara on ara.cia_codigo = art.cia_codigo")
        .sql("   and ara.tpi_codigo = art.tpi_codigo and ara.art_codigo = art.art_codigo")
        .sql(" where art.cia_codigo = :cia" + condicion);
    // Without a warehouse an article appears once for each of its stock rows.
    if (!k.alm_codigo.trimmed().isEmpty()) {
        q.sql("   and ara.alm_codigo = :alm");
        q.bind("alm", k.alm_codigo.trimmed());
    }
    if (k.soloConExistencia) q.sql("   and ara.ara_existencia > 0");
    q.sql(" order by art.cia_codigo, art." + ColumnaTabConsulta(k.tab) + ", ara.alm_codigo")
        .bind("cia", cia_codigo)
        .bind("factor", k.factor)
        .open();
    return q.rows();
}

// Returns the first row whose column starts with the text, ignoring case: "br" over BOLT, BRUSH,
// CABLE gives 1. Empty text gives row 0, and -1 means no match or no rows.
int PosicionIncremental(const QList<db::Row>& filas, TabConsulta tab, const QString& texto)
{
    const QString t = texto.trimmed().toUpper();
    const QString columna = ColumnaTabConsulta(tab);
    for (int i = 0; i < filas.size(); ++i)
        if (filas[i].str(columna).toUpper().left(t.size()) == t) return i;
    return -1;
}

ListasArticulos& ListasArticulos::instancia()
{
    static ListasArticulos listas;
    return listas;
}

// The rows are stored before the signal goes out, so a directly connected slot already reads the
// new ones. An empty result still marks the tab as open.
void ListasArticulos::asignar(TabConsulta tab, const QList<db::Row>& filas)
{
    const int i = static_cast<int>(tab);
    filas_[i] = filas;
    abiertas_[i] = true;
    Q_EMIT cambiada(i);
}

// Tabs are cleared and announced one at a time, so during the first signal the later tabs still
// hold their old rows.
void ListasArticulos::cerrarTodas()
{
    for (int i = 0; i < 3; ++i) {
        filas_[i].clear();
        abiertas_[i] = false;
        Q_EMIT cambiada(i);
    }
}
