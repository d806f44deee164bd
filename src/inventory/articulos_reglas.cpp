/*
 * Holds the rules of the article master: codes and counters, descriptions, prices, units,
 * barcodes, copies and deletion. AplicarReglasArticulo ties them to the events of a dataset, and
 * the other functions serve those events or can be called alone. A new record shows a provisional
 * code; beforePost checks and fills the record, beforeWrite draws the final number, and afterPost
 * logs the save and may copy the article to the other companies. Company and inventory type come
 * from gs_cia_codigo and gs_tpi_codigo unless the caller or the record supplies them. A broken
 * rule is thrown as Rechazo.
 */
#include "inventory/articulos_reglas.h"

#include <QDebug>
#include <cmath>
#include <memory>

#include "core/context/archivoslocales.h"
#include "core/context/errores.h"
#include "core/documents/existencias.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "core/menu/menu.h"
#include "core/documents/numeracion.h"
#include "core/context/parametros.h"
#include "core/documents/procesos.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

using db::FieldKind;

// Adds the limit to the text the query already has and opens it, so the caller must have bound its
// values and must not have written a limit of its own.
bool hay(db::Query& q)
{
    q.sql(" limit 1").open();
    return !q.isEmpty();
}

// The invoicing tables come with their subsystem; until they are whole nothing can be pending
// there.
bool columnasExisten(db::Connection& c, const QString& tabla, const QStringList& columnas)
{
    // The catalogue is asked for one column at a time, and the first one missing settles the
    // answer.
    for (const QString& col : columnas) {
        db::Query q(c, c.dialect().columnExistsSql());
        q.bind("table", tabla).bind("column", col).open();
        if (q.isEmpty()) return false;
    }
    return true;
}

// Runs a lookup whose SQL must name its result column d. The names in claves must match the
// placeholders in that SQL.
QString descripcion(db::Connection& c, const QString& sql, const QVariantHash& claves)
{
    db::Query q(c);
    q.sql(sql);
    for (auto it = claves.cbegin(); it != claves.cend(); ++it) {
        // One blank key ends the lookup with an empty text before any query runs, so a subline
        // without its line has no description.
        if (it.value().toString().trimmed().isEmpty()) return {};
        q.bind(it.key(), it.value().toString().trimmed());
    }
    q.open();
    return q.isEmpty() ? QString() : q.str("d").trimmed();
}

}  // namespace

// Empty when the company has no row in parametros_inv or the value is blank. AplicarReglasArticulo
// refuses to insert while the mode it is given is empty.
QString ModoSecuenciaArticulos(db::Connection& c)
{
    db::Query q(c);
    q.sql("select par_secuencia_articulos from parametros_inv where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    return q.isEmpty() ? QString() : q.str("par_secuencia_articulos").trimmed();
}

// The rights are looked up under the key articulo; the dataset events later test crear, modificar
// and borrar.
DerechosArticulo LeerDerechosArticulo(db::Connection& c, const QString& usr_codigo)
{
    return LeerDerechosMaestro(c, usr_codigo, "articulo");
}

// Only reads the counter and reserves nothing: with sec_ultimo at 41 each caller gets 42 until
// someone draws it. Without a row the answer is 1. Use it to show a number, not to store one.
qint64 ProximoCodigoArticulo(db::Connection& c)
{
    db::Query q(c);
    q.sql("select sec_ultimo from secuencias where cia_codigo = :cia and sec_codigo = 'ART'")
        .bind("cia", gs_cia_codigo)
        .open();
    return (q.isEmpty() ? 0 : q.integer("sec_ultimo")) + 1;
}

QString ComponerDescripcion(const QString& linea, const QString& sublinea, const QString& marca,
                            const QString& modelo, bool autoCompletar)
{
    // Blank parts are dropped before joining, so no double spaces appear. With autoCompletar,
    // subline TALADRO, a blank brand and model X5 give "TALADRO X5"; without it the line leads and
    // the model is left out.
    const QStringList partes = autoCompletar ? QStringList{sublinea, marca, modelo}
                                             : QStringList{linea, sublinea, marca};
    QStringList usadas;
    for (const QString& p : partes)
        if (!p.trimmed().isEmpty()) usadas << p.trimmed();
    return usadas.join(' ');
}

// Applies two percentages in turn, first on the cost and then on the raised cost. Cost 100 with
// markupCosto 18 gives 118, and markup 25 on that gives 147.50. Without a positive markup or a
// positive raised cost there is nothing to derive from, and the current price is returned
// unchanged.
double DerivarPrecio(double costo, double markupCosto, double markup, double precioActual)
{
    if (markup <= 0) return precioActual;
    const double c = costo * (1 + markupCosto / 100);
    if (c <= 0) return precioActual;
    return num::redondearMonto(c * (1 + markup / 100));
}

// Proposes margins from the subline only while the article has no markup of its own. The flags
// markup and minimos tell the caller which values to take; with neither set, the article keeps
// what it has.
MargenesArticulo MargenesDesdeSubLinea(double markupActual, double markupSubLinea)
{
    MargenesArticulo m;
    if (markupActual > 0 || markupSubLinea <= 0) return m;
    m.markup = true;
    m.valorMarkup = markupSubLinea;
    // The minimum lies five points under the markup and must not go negative: 20 gives 15, 5 gives
    // 0, and 4 sets the markup alone.
    if (markupSubLinea >= 5) {
        m.minimos = true;
        m.valorMinimo = markupSubLinea - 5;
    }
    return m;
}

// Puts the price behind the unit's name for display, so CAJA at 12.5 reads "CAJA (12.50)".
QString DescripcionPrecioUnidad(const QString& descripcionUnidad, double precio)
{
    return descripcionUnidad + " (" + num::formatear(precio, "#,0.00") + ")";
}

// Tells how many base units one unit holds. The same unit on both sides, ignoring case and outer
// spaces, is 1 without a query. A pair with no row gives 0, which callers must treat as no
// conversion rather than as a quantity. Only the direction asked for is searched, never the
// inverse.
double FactorConversion(db::Connection& c, const QString& unidad, const QString& base)
{
    if (unidad.trimmed().compare(base.trimmed(), Qt::CaseInsensitive) == 0) return 1;
    db::Query q(c);
    q.sql("select unm_cantidad from unidades_medidas_conversion")
        .sql(" where unm_codigo = :unm and unm_codigo_base = :base")
        .bind("unm", unidad.trimmed().toUpper())
        .bind("base", base.trimmed().toUpper())
        .open();
    return q.isEmpty() ? 0 : q.dbl("unm_cantidad");
}

// Quantities are multiplied by the factor and costs divided by it: 3 boxes of 12 are 36 base
// units. A factor of 0 from FactorConversion gives 0 here.
double CantidadEnBase(double cantidad, double factor)
{
    return num::redondearExistencia(cantidad * factor);
}

// The counterpart of CantidadEnBase: a box of 12 that costs 120 costs 10 per base unit. The test
// for 0 avoids a division by zero when FactorConversion found no row.
double CostoEnBase(double costo, double factor)
{
    return factor == 0 ? 0 : costo / factor;
}

// Returns the code of another article with this barcode in the current company and inventory type,
// or an empty text. The article's own code is left out, so saving it again with its barcode
// unchanged finds no clash. A blank barcode never clashes. The order makes the code returned the
// same each time when several share it.
QString ArticuloConCodigoBarra(db::Connection& c, const QString& codigoBarra,
                               const QString& art_codigo)
{
    if (codigoBarra.trimmed().isEmpty()) return {};
    db::Query q(c);
    q.sql("select art_codigo from articulos")
        .sql(" where cia_codigo = :cia and tpi_codigo = :tpi")
        .sql("   and art_codigo_barra = :barra and art_codigo <> :art")
        .sql(" order by art_codigo limit 1")
        .bind("cia", gs_cia_codigo)
        .bind("tpi", gs_tpi_codigo)
        .bind("barra", codigoBarra.trimmed())
        .bind("art", art_codigo.trimmed())
        .open();
    return q.isEmpty() ? QString() : q.str("art_codigo").trimmed();
}

void ValidarCodigoBarra(db::Connection& c, const QString& codigoBarra, const QString& art_codigo)
{
    const QString otro = ArticuloConCodigoBarra(c, codigoBarra, art_codigo);
    // The other article's code is added to the message so the user can find it.
    if (!otro.isEmpty()) throw Rechazo(kCodigoBarraExiste + otro);
}

// Counts a detail line in any state, and so is stricter than HayMovimientos.
// ValidarBorradoArticulo relies on this one.
bool TieneMovimientos(db::Connection& c, const QString& art_codigo)
{
    db::Query q(c);
    q.sql("select 1 as hay from transacciones_inv_detalle"
          " where cia_codigo = :cia and art_codigo = :art");
    q.bind("cia", gs_cia_codigo).bind("art", art_codigo.trimmed());
    return hay(q);
}

// Leaves out lines in state R. The coalesce keeps lines whose state is null, because a plain
// comparison with null would drop them.
bool HayMovimientos(db::Connection& c, const QString& art_codigo)
{
    db::Query q(c);
    q.sql("select 1 as hay from transacciones_inv_detalle"
          " where cia_codigo = :cia and art_codigo = :art"
          "   and coalesce(dti_estado, '') <> 'R'");
    q.bind("cia", gs_cia_codigo).bind("art", art_codigo.trimmed());
    return hay(q);
}

// Returns an empty row when the article is not in the current inventory type. The overload of
// LeerDescripciones that takes a row accepts that result as it is.
db::Row LeerArticulo(db::Connection& c, const QString& art_codigo)
{
    db::Query q(c);
    q.sql("select * from articulos")
        .sql(" where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art")
        .bind("cia", gs_cia_codigo)
        .bind("tpi", gs_tpi_codigo)
        .bind("art", art_codigo.trimmed())
        .open();
    return q.isEmpty() ? db::Row() : q.row();
}

// Ignores the inventory type: a code held under another type also counts. CopiarArticulo and
// BorrarDependientesArticulo depend on this wider search.
bool ExisteArticuloEnCompania(db::Connection& c, const QString& art_codigo)
{
    return ExisteRegistro(c, "articulos", {"cia_codigo", "art_codigo"},
                          {gs_cia_codigo, art_codigo.trimmed()});
}

// Sublines are searched within their line and models within their brand, so the same subline code
// can carry a different description under another line. An empty text stands both for a blank code
// and for one that was not found; validarClasificacion tells them apart by looking at the code.
DescripcionesArticulo LeerDescripciones(db::Connection& c, const QString& unm_codigo,
                                        const QString& lin_codigo, const QString& sbl_codigo,
                                        const QString& mar_codigo, const QString& mod_codigo)
{
    DescripcionesArticulo d;
    d.unidad = descripcion(c,
                           "select unm_descripcion as d from unidades_medidas"
                           " where unm_codigo = :unm",
                           {{"unm", unm_codigo}});
    d.linea = descripcion(c,
                          "select lin_descripcion as d from lineas"
                          " where cia_codigo = :cia and lin_codigo = :lin",
                          {{"cia", gs_cia_codigo}, {"lin", lin_codigo}});
    d.sublinea = descripcion(c,
                             "select sbl_descripcion as d from sublineas where cia_codigo = :cia"
                             " and lin_codigo = :lin and sbl_codigo = :sbl",
                             {{"cia", gs_cia_codigo}, {"lin", lin_codigo}, {"sbl", sbl_codigo}});
    d.marca = descripcion(c,
                          "select mar_descripcion as d from marcas"
                          " where cia_codigo = :cia and mar_codigo = :mar",
                          {{"cia", gs_cia_codigo}, {"mar", mar_codigo}});
    d.modelo = descripcion(c,
                           "select mod_descripcion as d from modelos where cia_codigo = :cia"
                           " and mar_codigo = :mar and mod_codigo = :mod",
                           {{"cia", gs_cia_codigo}, {"mar", mar_codigo}, {"mod", mod_codigo}});
    return d;
}

DescripcionesArticulo LeerDescripciones(db::Connection& c, const db::Row& a)
{
    // An article that was not found gives empty descriptions without any query.
    if (a.isEmpty()) return {};
    return LeerDescripciones(c, a.str("unm_codigo"), a.str("lin_codigo"), a.str("sbl_codigo"),
                             a.str("mar_codigo"), a.str("mod_codigo"));
}

// Throws at the first obstacle: stock first, then pending invoices, sales returns and inventory
// transactions, in that order. It changes nothing, so the caller still has to set the new state.
void ValidarInactivacion(db::Connection& c, const QString& art_codigo)
{
    const QString art = art_codigo.trimmed();
    db::Query q(c);
    // An aggregate without grouping yields one row even when nothing matches, and the coalesce
    // turns its null into 0. That is why the result is read without testing for an empty query.
    q.sql("select coalesce(sum(ara_existencia), 0) as total from articulos_almacen")
        .sql(" where cia_codigo = :cia and art_codigo = :art and ara_existencia <> 0")
        .bind("cia", gs_cia_codigo)
        .bind("art", art)
        .open();
    // Stock is kept with two decimals: half a hundredth either way is nothing.
    if (std::abs(q.dbl("total")) >= 0.005) throw Rechazo(kStopExistencia);

    // Names one header table, its detail table, the number column both share and the header's
    // state column, together with the message to throw.
    struct Pendiente {
        const char* cabecera;
        const char* detalle;
        const char* numero;
        const char* estado;
        const QString& mensaje;
    };
    const Pendiente pendientes[] = {
        {"facturas", "facturas_detalle", "fac_codigo", "fac_estado", kStopFacturas},
        {"devoluciones_ventas", "devoluciones_ventas_detalle", "dev_codigo", "dev_estado",
         kStopDevoluciones},
        {"transacciones_inv", "transacciones_inv_detalle", "tri_codigo", "tri_estado",
         kStopTransacciones},
    };
    for (const Pendiente& p : pendientes) {
        const QString cab = p.cabecera, det = p.detalle, num = p.numero;
        // Both tables must have every column the join below uses; otherwise the pair is skipped,
        // because the query would fail on a missing column.
        if (!columnasExisten(c, cab, {"cia_codigo", "loc_codigo", "tdo_codigo", num, p.estado}) ||
            !columnasExisten(c, det, {"cia_codigo", "loc_codigo", "tdo_codigo", num, "art_codigo"}))
            continue;
        db::Query h(c);
        // Table and column names cannot be bound as values, so they are joined into the text from
        // the literals above. The company and the article are bound.
        h.sql("select 1 as hay from " + cab + " h inner join " + det + " d")
            .sql("    on d.cia_codigo = h.cia_codigo and d.loc_codigo = h.loc_codigo")
            .sql("   and d.tdo_codigo = h.tdo_codigo and d." + num + " = h." + num)
            .sql(" where h.cia_codigo = :cia and h." + QString(p.estado) + " = 'P'")
            .sql("   and d.art_codigo = :art")
            .bind("cia", gs_cia_codigo)
            .bind("art", art);
        if (hay(h)) throw Rechazo(p.mensaje);
    }
}

// Any recorded movement keeps the article, whatever its quantity or state. The beforeDelete event
// calls this before the row goes.
void ValidarBorradoArticulo(db::Connection& c, const QString& art_codigo)
{
    if (TieneMovimientos(c, art_codigo)) throw Rechazo(kArticuloConMovimientos);
}

// Must run after the article's own row is deleted. The check in the middle looks for any article
// left with that code, and would find this one and keep the offers and customer prices if it ran
// earlier.
void BorrarDependientesArticulo(db::Connection& c, const QString& tpi_codigo,
                                const QString& art_codigo)
{
    const QString art = art_codigo.trimmed();
    // Rows of the article in its inventory type.
    for (const char* tabla : {"unidades_medidas_articulos", "articulos_ensamblados",
                              "articulo_serie", "articulos_almacen"}) {
        db::Query q(c);
        q.sql("delete from " + QString(tabla))
            .sql(" where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art")
            .bind("cia", gs_cia_codigo)
            .bind("tpi", tpi_codigo)
            .bind("art", art)
            .exec();
    }
    // Offers and customer prices name the article without its type: they go with the last
    // article of that code in the company.
    if (ExisteArticuloEnCompania(c, art)) return;
    for (const char* tabla : {"oferta_articulo", "articulo_cliente"}) {
        db::Query q(c);
        q.sql("delete from " + QString(tabla))
            .sql(" where cia_codigo = :cia and art_codigo = :art")
            .bind("cia", gs_cia_codigo)
            .bind("art", art)
            .exec();
    }
}

// Copies the article's row under a new code within the same company and inventory type. The new
// code is trimmed and upper-cased, and must be free in the whole company, not just in that type.
// Only the articulos row is copied; rows in dependent tables are not.
void CopiarArticulo(db::Connection& c, const QString& tpi_codigo, const QString& art_codigo,
                    const QString& nuevo)
{
    const QString codigo = nuevo.trimmed().toUpper();
    if (ExisteArticuloEnCompania(c, codigo)) throw Rechazo(kArticuloCopiaExiste);
    db::Query cols(c);
    // The condition matches no row; the query is opened just for its column names. A column added
    // to the table later is therefore copied without a change here.
    cols.sql("select * from articulos where 1 = 0").open();
    QStringList destino, origen;
    for (const QString& col : cols.columnNames()) {
        const QString n = col.toLower();
        // The id is left out so the new row does not repeat the one of its source.
        if (n == "art_id") continue;
        destino << n;
        // Both lists grow in step, since the insert pairs them by position. In the place of
        // art_codigo the select gives the bound new code instead of the source's column.
        origen << (n == "art_codigo" ? QString(":nuevo") : n);
    }
    db::Transaction t(c);
    db::Query q(c);
    q.sql("insert into articulos (" + destino.join(", ") + ")")
        .sql(" select " + origen.join(", ") + " from articulos")
        .sql("  where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art")
        .bind("nuevo", codigo)
        .bind("cia", gs_cia_codigo)
        .bind("tpi", tpi_codigo)
        .bind("art", art_codigo.trimmed())
        .exec();
    // An insert from a select that finds no source adds no row and raises no error. Looking for
    // the new key catches that case before the commit.
    if (!ExisteRegistro(c, "articulos", {"cia_codigo", "tpi_codigo", "art_codigo"},
                        {gs_cia_codigo, tpi_codigo, codigo}))
        throw Rechazo(kCopiaFallida);
    t.commit();
}

// Writes the current company's article into all the other companies, adding it where it is missing
// and overwriting it where the code exists. One transaction covers the loop, so the companies are
// changed together or not at all. Returns how many companies were written, or 0 when the source is
// not found.
int CopiarArticuloEmpresas(db::Connection& c, const QString& art_codigo)
{
    const QString art = art_codigo.trimmed();
    db::Query fuente(c);
    fuente.sql("select tpi_codigo from articulos where cia_codigo = :cia and art_codigo = :art")
        .sql(" order by tpi_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("art", art)
        .open();
    if (fuente.isEmpty()) return 0;
    // If the code exists under several inventory types, the first in order is the source.
    const QString tpi = fuente.str("tpi_codigo");

    db::Query cols(c);
    cols.sql("select * from articulos where 1 = 0").open();
    QStringList columnas;
    for (const QString& col : cols.columnNames()) {
        const QString n = col.toLower();
        // The company is left out because each target supplies its own. The inventory type stays
        // in the list and is copied like any other column.
        if (n != "art_id" && n != "cia_codigo") columnas << n;
    }
    const QString lista = columnas.join(", ");
    const QString origen =
        " from articulos where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art";

    db::Query companias(c);
    companias.sql("select cia_codigo from companias where cia_codigo <> :cia order by cia_codigo")
        .bind("cia", gs_cia_codigo)
        .open();
    db::Transaction t(c);
    for (const db::Row& cia : companias.rows()) {
        const QString destino = cia.str("cia_codigo");
        db::Query actual(c);
        // When the target holds the code under several types, the row with the source's type is
        // preferred, and otherwise the lowest type. Only that one row is updated.
        actual.sql("select tpi_codigo from articulos where cia_codigo = :dst and art_codigo = :art")
            .sql(" order by case when tpi_codigo = :tpi then 0 else 1 end, tpi_codigo")
            .bind("dst", destino)
            .bind("art", art)
            .bind("tpi", tpi)
            .open();
        db::Query q(c);
        if (actual.isEmpty()) {
            q.sql("insert into articulos (cia_codigo, " + lista + ")")
                .sql("select :dst, " + lista + origen);
        } else {
            // The copied columns include tpi_codigo, so a row found under another type ends with
            // the source's type. The old type is bound apart as tpi_dst, because the where clause
            // must still find the row by it.
            q.sql("update articulos set (" + lista + ") = (select " + lista + origen + ")")
                .sql(" where cia_codigo = :dst and tpi_codigo = :tpi_dst and art_codigo = :art_dst")
                .bind("tpi_dst", actual.str("tpi_codigo"))
                .bind("art_dst", art);
        }
        q.bind("dst", destino).bind("cia", gs_cia_codigo).bind("tpi", tpi).bind("art", art).exec();
    }
    t.commit();
    return companias.recordCount();
}

// Like ProximoCodigoArticulo, this only previews the number, but from the counter that has no
// company in its key. SiguienteCodigoMultiempresa is the one that takes it.
qint64 ProximoCodigoMultiempresa(db::Connection& c)
{
    db::Query q(c);
    q.sql("select sec_ultimo from secuencia_multiempresa where sec_codigo = 'ART'").open();
    return (q.isEmpty() ? 0 : q.integer("sec_ultimo")) + 1;
}

qint64 SiguienteCodigoMultiempresa(db::Connection& c)
{
    // One statement, so two workstations saving at once never take the same code.
    db::Query q(c);
    // The first call stores 1 and returns it; later calls hit the conflict branch and return the
    // raised value, so 7 becomes 8. A null counter restarts at 1. The returned row is why an
    // insert is run with open.
    q.sql("insert into secuencia_multiempresa (sec_codigo, sec_ultimo) values ('ART', 1)")
        .sql(" on conflict (sec_codigo) do update")
        .sql("   set sec_ultimo = coalesce(secuencia_multiempresa.sec_ultimo, 0) + 1")
        .sql(" returning sec_ultimo")
        .open();
    return q.integer("sec_ultimo");
}

// Joins the six parts without separators, and a blank part leaves no gap: 01, 02 and 003 with the
// rest blank give 0102003.
QString CodigoMaster(const QString& lin, const QString& sbl, const QString& mar,
                     const QString& car, const QString& tip, const QString& tam)
{
    return lin.trimmed() + sbl.trimmed() + mar.trimmed() + car.trimmed() + tip.trimmed() +
           tam.trimmed();
}

namespace {

// Declares the type, length, mask and upper-casing of the fields, then the values a new article
// starts with. AplicarReglasArticulo calls this before it hooks any event.
void camposArticulo(db::TableDataset& t)
{
    t.field("art_codigo", FieldKind::Text, 20).asUpper().withCaption("Código");
    t.field("art_descripcion", FieldKind::Text, 200).asUpper().withCaption("Descripción");
    t.field("art_referencia", FieldKind::Text, 30);
    t.field("art_otr_descripcion", FieldKind::Text, 200);
    t.field("art_codigo_barra", FieldKind::Text, 20);
    for (const char* c : {"unm_codigo", "lin_codigo", "sbl_codigo", "mar_codigo", "mod_codigo"})
        t.field(c, FieldKind::Text, QString(c) == "unm_codigo" ? 10 : 4).asUpper();
    t.field("art_empaque", FieldKind::Text, 30);
    t.field("art_ubicacion", FieldKind::Text, 30);
    t.field("art_ruta_foto", FieldKind::Text, 100);
    t.field("art_precio", FieldKind::Amount).withMask("#,0.00");
    t.field("art_otro_precio", FieldKind::Amount).withMask("###,###,##0.00");
    for (const char* c : {"art_markup_costo", "art_markup", "art_markup_vendedor",
                          "art_descuento_maximo", "art_margen_minimo_venta", "art_markup_credito",
                          "art_margen_minimo_pormayor"})
        t.field(c, FieldKind::Number).withMask("#0.00");
    t.field("art_porciento_itbis", FieldKind::Number).withMask("#0.00");
    for (const char* c : {"art_costo_estandar", "art_ultimo_costo", "art_costo_promedio"})
        t.field(c, FieldKind::Amount).withMask("###,###,##0.00");
    for (const char* c : {"art_largo", "art_ancho", "art_alto", "art_factor_dimension"})
        t.field(c, FieldKind::Number);
    t.field("cat_codigo", FieldKind::Text, 12);
    t.field("cat_ingresos", FieldKind::Text, 20);
    t.field("cat_costo", FieldKind::Text, 20);

    // Amounts and percentages start at 0 and the flags at S or N, so a new record does not leave
    // these columns null.
    const QList<QPair<QString, QVariant>> valores = {
        {"art_estado", "A"},           {"art_precio", 0.0},
        {"art_otro_precio", 0.0},      {"art_markup", 0.0},
        {"art_markup_vendedor", 0.0},  {"art_descuento_maximo", 0.0},
        {"art_margen_minimo_venta", 0.0}, {"art_markup_credito", 0.0},
        {"art_margen_minimo_pormayor", 0.0}, {"art_porciento_estandar", 0.0},
        {"art_controla_existencia", "S"}, {"art_modificar_precio", "S"},
        {"art_ind_impuesto", "S"},     {"art_facturar_debajo_costo", "N"},
        {"art_ind_ensamblado", "N"},   {"art_control_serie_despacho", "N"},
        {"art_serie_automatica", "N"}, {"art_ind_precio_unm", "N"},
        {"art_ind_facturable", "S"},   {"art_facturar_peso", "N"},
        {"art_despacho_conduce", "N"}, {"art_aplica_descuento", "S"},
        {"art_ind_serial", "N"},       {"art_ajustar_comision", "N"},
        {"art_ind_generico", "N"},
    };
    for (const auto& v : valores) t.setDefault(v.first, v.second);
}

// A code of the classification that no longer exists stops the save.
void validarClasificacion(db::TableDataset& d)
{
    // Reads the record's codes as they stand at this moment, so beforePost calls this after its
    // own changes.
    const DescripcionesArticulo desc =
        LeerDescripciones(d.connection(), d.str("unm_codigo"), d.str("lin_codigo"),
                          d.str("sbl_codigo"), d.str("mar_codigo"), d.str("mod_codigo"));
    const QList<QPair<QString, QString>> pares = {{d.str("unm_codigo"), desc.unidad},
                                                  {d.str("lin_codigo"), desc.linea},
                                                  {d.str("sbl_codigo"), desc.sublinea},
                                                  {d.str("mar_codigo"), desc.marca},
                                                  {d.str("mod_codigo"), desc.modelo}};
    for (const auto& p : pares)
        if (!p.first.trimmed().isEmpty() && p.second.isEmpty()) throw Rechazo(kErrorBusqueda);
}

// With a chart of accounts in the company, the accounts the article names must be in it: a code
// outside it would carry its postings to nowhere.
void validarCuentasArticulo(db::TableDataset& d)
{
    db::Connection& c = d.connection();
    // This variable hides the helper hay within the function, so the query writes its own limit
    // and is opened directly.
    db::Query hay(c);
    hay.sql("select 1 as hay from catalogo_cuentas where cia_codigo = :cia limit 1")
        .bind("cia", d.str("cia_codigo").trimmed())
        .open();
    // A company that keeps no chart of accounts has nothing to compare with, and its articles are
    // saved with any account.
    if (hay.isEmpty()) return;
    for (const char* columna : {"cat_codigo", "cat_ingresos", "cat_costo"}) {
        const QString cuenta = d.str(columna).trimmed();
        // An account left blank is allowed; only the ones filled in must exist.
        if (cuenta.isEmpty()) continue;
        if (!ExisteRegistro(c, "catalogo_cuentas", {"cia_codigo", "cat_codigo"},
                            {d.str("cia_codigo").trimmed(), cuenta}))
            throw Rechazo(kCuentaArticuloNoEncontrada);
    }
}

void registrarProceso(const QString& accion, const QString& tdo, const QString& art,
                      const QString& comentario)
{
    RegistrarProcesoCodigo(accion, tdo, art, comentario, "Artículo");
}

}  // namespace

// Prepares the dataset once, before it is used. The handlers are added with db::chain and capture
// copies, because they run long after this call and must not refer to the options object or to
// local variables.
void AplicarReglasArticulo(db::TableDataset& t, const OpcionesArticulo& o)
{
    camposArticulo(t);
    // A code typed on two workstations at once: the second save is refused by the key.
    t.setDuplicateKeyMessage(kCodigoExiste);
    // The rights are fixed at this point, while modo and autoCompletar are functions asked again
    // at each event, so a changed setting takes effect without setting up the dataset again.
    const DerechosArticulo derechos = o.derechos;
    const std::function<QString()> modo =
        o.modo ? o.modo : std::function<QString()>([] { return QString("A"); });
    const std::function<bool()> autoCompletar =
        o.autoCompletar ? o.autoCompletar : std::function<bool()>([] { return false; });
    using Contador = std::function<qint64(db::Connection&)>;
    // proximo only shows a number and tomar takes it. A caller that replaces one should replace
    // the other as well, or the code shown would come from a different counter than the code
    // stored.
    const Contador proximo =
        o.proximoCodigo ? o.proximoCodigo : Contador([](db::Connection& c) {
            return ProximoCodigoArticulo(c);
        });
    // A company without the counter row starts it here, at 1.
    const Contador tomar = o.tomarCodigo ? o.tomarCodigo : Contador([](db::Connection& c) {
        return SiguienteSecuencia(c, "ART", true);
    });
    const bool multiempresa = o.multiempresa;
    struct Estado {
        bool barraPorDefecto = false;
    };
    // Carries one fact from beforePost to beforeWrite. The pointer is shared because each handler
    // holds its own copy of what it captures.
    auto estado = std::make_shared<Estado>();

    db::chain(t.beforeInsert, [derechos, modo](db::TableDataset&) {
        if (!derechos.crear) throw Rechazo(kNoCreaArticulo);
        if (modo().isEmpty()) throw Rechazo(kSinModoSecuencia);
    });
    db::chain(t.onNewRecord, [modo, proximo, multiempresa](db::TableDataset& d) {
        d.setValue("cia_codigo", gs_cia_codigo);
        d.setValue("tpi_codigo", gs_tpi_codigo);
        d.setValue("art_markup_costo", gr_cia_itbis);
        d.setValue("art_porciento_itbis", gr_cia_itbis);
        // Manual numbering: the user types the code.
        d.setValue("art_codigo", modo() == "A"
                                     ? QString::number(proximo(d.connection()))
                                     : QString());
        if (multiempresa) d.setValue("art_markup_costo", 0.0);
        // With several companies the list is empty and the defaults file is not read. Otherwise
        // its values go over those set above, and an unknown column is logged and skipped so that
        // one bad entry does not block new articles.
        for (const auto& [columna, valor] : multiempresa ? QList<QPair<QString, QString>>()
                                                         : LeerDefaultArticulo()) {
            if (!d.hasColumn(columna)) {
                qWarning() << "default_articulo.ini: columna desconocida" << columna;
                continue;
            }
            d.setText(columna, valor);
        }
        // After the file, so the file cannot change the inventory account.
        const db::Row contabilidad = AbrirParametrosModulo("CNT");
        // Without the accounting parameter the account is cleared, even if the file had set one.
        d.setValue("cat_codigo", contabilidad.has("cat_inventario")
                                     ? contabilidad.str("cat_inventario").trimmed()
                                     : QString());
    });
    db::chain(t.beforeEdit, [derechos](db::TableDataset& d) {
        if (!derechos.modificar) throw Rechazo(kNoModificaArticulo);
        // Keeps the record as text before any change; afterPost stores its counterpart in
        // gs_after_post, and a cancel clears both.
        gs_before_edit = ConvertirRegistroATexto(d.record());
    });
    // Checks and completes the record before it is written. The order matters: the price and the
    // barcode check use what the user entered, the description is composed only when missing, and
    // the classification and account checks come last, on the completed record.
    db::chain(t.beforePost, [modo, autoCompletar, estado, multiempresa](db::TableDataset& d) {
        db::Connection& c = d.connection();
        const bool nuevo = d.state() == db::TableDataset::State::Insert;
        // afterPost logs this word, so it is set here while the insert state can still be read.
        gs_accion = nuevo ? "creacion" : "modificacion";
        // The price is derived only on creation; an edit keeps the price in the record.
        // DerivarPrecio returns the typed price when the cost is 0.
        if (nuevo && d.dbl("art_markup") > 0) {
            const double costo =
                ObtenerCostoArticulo(gs_alm_default, d.str("art_codigo"), "costo");
            d.setValue("art_precio", DerivarPrecio(costo, d.dbl("art_markup_costo"),
                                                   d.dbl("art_markup"), d.dbl("art_precio")));
        }
        // In mode A the code is still the preview, which may already be taken by now, so testing
        // it would refuse a valid save. A typed code is final and can be tested here.
        if (nuevo && modo() != "A" &&
            ExisteRegistro(c, "articulos", {"cia_codigo", "tpi_codigo", "art_codigo"},
                           {d.str("cia_codigo"), d.str("tpi_codigo"), d.str("art_codigo")}))
            throw Rechazo(kCodigoExiste);
        if (multiempresa)
            d.setValue("art_codigo_master",
                       CodigoMaster(d.str("lin_codigo"), d.str("sbl_codigo"), d.str("mar_codigo"),
                                    d.str("car_codigo"), d.str("tip_codigo"), d.str("tam_codigo")));
        ValidarCodigoBarra(c, d.str("art_codigo_barra"), d.str("art_codigo"));
        // With several companies a description must be typed; otherwise the block below composes
        // one from the classification.
        if (multiempresa && d.str("art_descripcion").trimmed().isEmpty())
            throw Rechazo(kFaltaDescripcion);
        if (d.str("art_descripcion").trimmed().isEmpty()) {
            const DescripcionesArticulo desc =
                LeerDescripciones(c, d.str("unm_codigo"), d.str("lin_codigo"),
                                  d.str("sbl_codigo"), d.str("mar_codigo"), d.str("mod_codigo"));
            d.setValue("art_descripcion",
                       ComponerDescripcion(desc.linea, desc.sublinea, desc.marca, desc.modelo,
                                           autoCompletar())
                           .toUpper());
        }
        if (d.str("lin_codigo").trimmed().isEmpty())
            throw Rechazo(menu::ConPantalla(kFaltaLinea, "TFopeLineas"));
        if (d.str("sbl_codigo").trimmed().isEmpty())
            throw Rechazo(menu::ConPantalla(kFaltaSubLinea, "TFopeLineas"));
        // Remembers that the barcode was blank before it takes the article's code. beforeWrite
        // needs this to tell a default, which must follow the final code, from a barcode the user
        // typed.
        estado->barraPorDefecto = d.str("art_codigo_barra").trimmed().isEmpty();
        if (estado->barraPorDefecto) d.setValue("art_codigo_barra", d.str("art_codigo").trimmed());
        validarClasificacion(d);
        validarCuentasArticulo(d);
    });
    // The number is drawn here, inside the save's transaction and after every check, so a
    // refused save takes no number and two workstations never store the same one.
    db::chain(t.beforeWrite, [modo, estado, tomar](db::TableDataset& d) {
        // An edit keeps its code, and a typed code is already final, so neither draws a number.
        if (d.state() != db::TableDataset::State::Insert || modo() != "A") return;
        const QString codigo = QString::number(tomar(d.connection()));
        d.setValue("art_codigo", codigo);
        // The default barcode still holds the preview. If 42 was shown and 43 is drawn, both code
        // and barcode must become 43.
        if (estado->barraPorDefecto) {
            d.setValue("art_codigo_barra", codigo);
            // This value was not known when beforePost ran its check, so it is tested now: another
            // article may have the new number as its barcode.
            ValidarCodigoBarra(d.connection(), codigo, codigo);
        }
    });
    db::chain(t.afterPost, [multiempresa](db::TableDataset& d) {
        gs_after_post = ConvertirRegistroATexto(d.record());
        // Runs after the write, so the log names the final code and not the preview.
        registrarProceso(gs_accion, "art", d.str("art_codigo"), {});
        if (!multiempresa) return;
        try {
            CopiarArticuloEmpresas(d.connection(), d.str("art_codigo"));
        } catch (const db::Error& e) {
            // The whole save is undone; the user is told the copy failed, not the engine's
            // reason (a duplicate in another company is not this company's code).
            qWarning() << "copia del artículo a las demás compañías:" << e.text();
            throw db::Error(kCopiaFallida);
        }
    });
    db::chain(t.afterCancel, [](db::TableDataset&) {
        gs_before_edit.clear();
        gs_after_post.clear();
    });
    db::chain(t.beforeDelete, [derechos](db::TableDataset& d) {
        // The right is tested first, so a user without it is not told about the article's
        // movements.
        if (!derechos.borrar) throw Rechazo(kNoBorraArticulo);
        ValidarBorradoArticulo(d.connection(), d.str("art_codigo"));
    });
    // The dependent rows go in the delete's transaction, so a later article with the same code
    // does not inherit them.
    db::chain(t.afterDelete, [](db::TableDataset& d) {
        BorrarDependientesArticulo(d.connection(), d.str("tpi_codigo"), d.str("art_codigo"));
    });
}

// For state changes made with a button: its text is both the action and the start of the comment,
// so Inactivar logs "Inactivar articulo.". The document type stays empty.
void RegistrarCambioEstadoArticulo(const QString& boton, const QString& art_codigo)
{
    registrarProceso(boton, {}, art_codigo, boton + " articulo.");
}
