/*
 * Changes prices and costs in bulk, works out the price of a sale line, and maintains offers,
 * customer prices and two article settings. A price or cost run passes through validar, selects
 * its articles, then writes a document header, its lines and, for costs, balanced accounting
 * lines, all in one transaction. Price runs change the articles at once and leave a document in
 * state "A" as a record; cost runs leave the stock costs alone and put the new ones in documents
 * in state "P". The helpers read the working company and inventory type from globals, and a run
 * repoints the working location gs_loc_codigo while it lasts.
 */
#include "inventory/precios_reglas.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <cstdlib>
#include <map>

#include "core/documents/existencias.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/context/parametros.h"
#include "core/cuadrecontable.h"
#include "inventory/contableinventario.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// Appends the exact-code restrictions of the criteria on the article alias (none: bare columns).
void restringir(db::Query& q, const CriterioArticulos& k, const QString& alias, bool conArticulo)
{
    // With conArticulo false the article code is ignored even when the criteria carry one; the
    // other three restrictions still apply.
    const QList<QPair<QString, QString>> campos{
        {"art_codigo", conArticulo ? k.art : QString()},
        {"lin_codigo", k.lin},
        {"sbl_codigo", k.sbl},
        {"mar_codigo", k.mar}};
    for (const auto& [campo, valor] : campos) {
        if (valor.trimmed().isEmpty()) continue;
        // Column and parameter names come from the fixed list above and the values are bound. With
        // alias "a" and line "05" this appends "and a.lin_codigo = :k_lin_codigo". The text starts
        // with "and", so the caller's statement must already have its where clause and no order by
        // yet. The k_ prefix keeps these parameters apart from the callers' own, such as :cia and
        // :tpi.
        const QString columna = alias.isEmpty() ? campo : QString(alias + "." + campo);
        q.sql(QString("   and %1 = :k_%2").arg(columna, campo)).bind("k_" + campo, valor.trimmed());
    }
}

// The date is the database server's, so documents made on different workstations follow one clock.
QDate fechaServidor(db::Connection& c)
{
    db::Query q(c, c.dialect().serverDateSql());
    q.open();
    return q.date("fecha");
}

// Keeps the working location for the length of a run.
class LocalidadGuardada {
  public:
    // The location is captured on construction and put back by the destructor, so it is also
    // restored when an exception leaves the run halfway.
    LocalidadGuardada() : guardada_(gs_loc_codigo) {}
    ~LocalidadGuardada() { gs_loc_codigo = guardada_; }
    // A copy would put the location back at the end of its own life, possibly while the run still
    // needs the changed one.
    LocalidadGuardada(const LocalidadGuardada&) = delete;
    LocalidadGuardada& operator=(const LocalidadGuardada&) = delete;
    const QString& guardada() const { return guardada_; }

  private:
    QString guardada_;
};

// The first location the warehouse is linked to; the fallback without a link.
QString localidadAlmacen(db::Connection& c, const QString& alm, const QString& defecto)
{
    db::Query q(c);
    q.sql("select loc_codigo from almacen_localidad")
        .sql(" where cia_codigo = :cia and alm_codigo = :alm")
        .sql(" order by loc_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("alm", alm)
        .open();
    return q.isEmpty() ? defecto : q.str("loc_codigo");
}

// Throws when the working company has no such warehouse, which ends the run before a document is
// opened for it.
void existeAlmacen(db::Connection& c, const QString& alm)
{
    db::Query q(c);
    q.sql("select 1 as hay from almacenes where cia_codigo = :cia and alm_codigo = :alm")
        .bind("cia", gs_cia_codigo)
        .bind("alm", alm)
        .open();
    if (q.isEmpty()) throw db::Error("Almacén no encontrado: " + alm);
}

// The English locale fixes the format whatever the workstation's regional settings: 12.5 gives
// "12.50".
QString textoPorciento(double p)
{
    return QLocale(QLocale::English).toString(p, 'f', 2);
}

// The key of a header already inserted, plus the count of its lines so far. lineaDocumento
// advances items, so one document's lines must all go through the same object or their item
// numbers would repeat.
struct Documento {
    QString loc;
    QString tdo;
    qint64 tri = 0;
    QString alm;
    QDate fecha;
    int items = 0;
};

// Takes the next number of the document type at the location and inserts the header under it, in
// the working currency at rate 1. A cost document starts in state "P" with initial reading 1, as
// its costs are still to be applied; a price document starts in state "A" with 0, because the run
// changes the prices itself.
Documento abrirDocumento(db::Connection& c, const CambioPrecioCosto& k, const QString& tdo,
                         const QString& alm, const QString& loc, const QDate& fecha)
{
    Documento d{loc, tdo, IncrementarSecuenciaDocumento(c, tdo, loc), alm, fecha, 0};
    const bool costos = k.modo == ModoCambio::Costos;
    QString concepto;
    if (k.modo == ModoCambio::Precios)
        concepto = k.aumentar ? "Aumentar Precios en un " : "Disminuir Precios en un ";
    else
        concepto = k.aumentar ? "Aumentar de Costos en un " : "Disminuir Costos en un ";
    concepto += textoPorciento(k.porciento) + " %";
    // The purchase is named only when both its type and its number are given. The finished text is
    // cut to 200 characters when bound.
    if (!k.tdo_compra.trimmed().isEmpty() && !k.numero_compra.trimmed().isEmpty())
        concepto += "  " + k.tdo_compra.trimmed() + " No.: " + k.numero_compra.trimmed();
    db::Query q(c);
    q.sql("insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,")
        .sql("  tri_fecha, alm_codigo, tri_concepto, mon_codigo, mon_tasa, tri_ind_autorizada,")
        .sql("  tri_estado, tri_lectura_inicial)")
        .sql("values (:cia, :loc, :tdo, :tri, :fecha, :alm, :concepto, :mon, 1, 'S', :estado,")
        .sql("  :lectura)")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("tdo", tdo)
        .bind("tri", d.tri)
        .bind("fecha", fecha)
        .bind("alm", alm)
        .bind("concepto", concepto.left(200))
        .bind("mon", gs_mon_codigo)
        .bind("estado", costos ? "P" : "A")
        .bind("lectura", costos ? 1 : 0)
        .exec();
    return d;
}

// Adds one article with quantity 0, so unit, total and net cost all hold the same figure instead
// of a quantity times a cost. Cost runs pass the new cost and price runs pass 0. The item number
// is raised before use, so the first line is 1.
void lineaDocumento(db::Connection& c, Documento& d, const QString& art, double costo)
{
    db::Query q(c);
    q.sql("insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,")
        .sql("  dti_item, dti_fecha, alm_codigo, tpi_codigo, art_codigo, dti_cantidad,")
        .sql("  dti_costo_unitario, dti_costo_total, dti_costo_neto, dti_estado)")
        .sql("values (:cia, :loc, :tdo, :tri, :item, :fecha, :alm, :tpi, :art, 0, :costo, :costo,")
        .sql("  :costo, 'A')")
        .bind("cia", gs_cia_codigo)
        .bind("loc", d.loc)
        .bind("tdo", d.tdo)
        .bind("tri", d.tri)
        .bind("item", ++d.items)
        .bind("fecha", d.fecha)
        .bind("alm", d.alm)
        .bind("tpi", gs_tpi_codigo)
        .bind("art", art)
        .bind("costo", costo)
        .exec();
}

// The caller numbers the items and passes one side as 0; nothing here checks that the document
// balances, so that rests on how the caller builds its amounts.
void lineaContable(db::Connection& c, const Documento& d, int item, const QString& cuenta,
                   double debito, double credito)
{
    db::Query q(c);
    q.sql("insert into transacciones_inv_contable (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,")
        .sql("  tdc_item, tdc_fecha, cat_codigo, cco_codigo, tdc_debito, tdc_credito,")
        .sql("  tdc_referencia, tdc_estado)")
        .sql("values (:cia, :loc, :tdo, :tri, :item, :fecha, :cat, '', :debito, :credito, '', 'A')")
        .bind("cia", gs_cia_codigo)
        .bind("loc", d.loc)
        .bind("tdo", d.tdo)
        .bind("tri", d.tri)
        .bind("item", item)
        .bind("fecha", d.fecha)
        .bind("cat", cuenta)
        .bind("debito", debito)
        .bind("credito", credito)
        .exec();
}

// The inventory type is part of the key: the same article code under another type keeps its price.
void fijarPrecio(db::Connection& c, const QString& art, double precio)
{
    db::Query q(c);
    q.sql("update articulos set art_precio = :precio")
        .sql(" where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art")
        .bind("precio", precio)
        .bind("cia", gs_cia_codigo)
        .bind("tpi", gs_tpi_codigo)
        .bind("art", art)
        .exec();
}

// Picks the cost a percentage is taken on. With last cost 10, average 9 and standard 8, setting
// "U" gives 10 and "P" gives 9; any other setting gives 9 in a cost run but 8 when prices are
// raised or lowered over costs (sobrePrecios).
double costoMetodo(const db::Row& r, bool sobrePrecios)
{
    if (gs_costo_utilizado == "U") return r.dbl("ara_ultimo_costo");
    if (gs_costo_utilizado == "P" || !sobrePrecios) return r.dbl("ara_costo_promedio");
    return r.dbl("ara_costo_estandar");
}

QString CambioBajoCero(bool precio, const QString& art)
{
    return QString("El nuevo %1 del artículo %2 sería menor que 0.")
        .arg(precio ? "precio" : "costo", art.trimmed());
}

// Checks a request and fills in what the run needs from it: the adjustment document type, the
// company's inventory account and the cleaned warehouse list. It throws at the first failure and
// writes nothing, so it can also run alone, before the user confirms.
void validar(const CambioPrecioCosto& k, QString* tdo, QString* cuentaInventario,
             QStringList* almacenes)
{
    // Either figure is enough: a percentage of 0 with an amount of 25 passes, both at 0 do not.
    if (k.porciento + k.monto <= 0)
        throw db::Error("Debe especificar un porciento o monto válido.");
    // A decrease of the whole or more would leave prices and costs at 0 or below.
    if (!k.aumentar && k.porciento >= 100) throw Rechazo(kPorcientoDisminuir);
    const db::Row inv = AbrirParametrosModulo("INV");
    if (inv.isEmpty()) throw db::Error("No se han definido los parámetros de inventario.");
    *tdo = inv.str(k.modo == ModoCambio::Precios ? "par_tdo_ajuste_precios"
                                                 : "par_tdo_ajuste_costos")
               .trimmed();
    // Price runs and cost runs have separate document types in the inventory parameters; a blank
    // one stops the run here, before a number is asked for.
    if (tdo->isEmpty()) throw db::Error(kParametrosPrecioCosto);
    if (k.modo == ModoCambio::Costos && k.cat_concepto.trimmed().isEmpty())
        throw db::Error("STOP!!! Cuenta contable no válida para el concepto.");
    // An amount is the new price or cost itself, not a sum to add. Without a single article it
    // would give everything selected the same value.
    if (k.monto > 0 && k.criterio.art.trimmed().isEmpty())
        throw db::Error("STOP!!! Debe especificar un artículo.");
    // Blank entries are dropped and the order is kept, which matters later: the first warehouse
    // names the document of a price run.
    for (const QString& a : k.almacenes)
        if (!a.trimmed().isEmpty()) almacenes->append(a.trimmed());
    if (almacenes->isEmpty()) throw db::Error("STOP!!! Debe digitar un almacén.");
    // The company account may be missing and is then left blank; it is the fallback for articles
    // whose sub-line names no account.
    const db::Row con = AbrirParametrosModulo("CON");
    *cuentaInventario = con.has("cat_inventario") ? con.str("cat_inventario").trimmed() : QString();
}

// The stock rows of the warehouse the criteria select, each with the account its stock is
// carried on (the company's inventory account where the article's sub-line names none).
QList<db::Row> filasAlmacen(db::Connection& c, const CriterioArticulos& k, const QString& alm,
                            const QString& cuentaCompania)
{
    db::Query q(c);
    q.sql("select ara.art_codigo, ara.ara_existencia, ara.ara_costo_promedio,")
        .sql("       ara.ara_ultimo_costo, ara.ara_costo_estandar, a.art_precio,")
        .sql("       " + kCuentaInventarioOCompania + " as cuenta")
        .sql("  from articulos_almacen ara")
        .sql("  join articulos a on a.cia_codigo = ara.cia_codigo and a.tpi_codigo = ara.tpi_codigo")
        .sql("   and a.art_codigo = ara.art_codigo")
        .sql(UnirSublineaInventario("a"))
        .sql(" where ara.cia_codigo = :cia and ara.alm_codigo = :alm and ara.tpi_codigo = :tpi")
        .bind("cat_inventario_cia", cuentaCompania)
        .bind("cia", gs_cia_codigo)
        .bind("alm", alm)
        .bind("tpi", gs_tpi_codigo);
    // The restrictions go on the article's alias, not the stock row's, and have to come after the
    // where clause and before the ordering.
    restringir(q, k, "a", true);
    q.sql(" order by ara.art_codigo").open();
    return q.rows();
}

}  // namespace

// The quantity sold acts as a threshold, and the rows come with the highest threshold first, so
// the first one whose period covers the date wins. With offers from 1 and from 10 units, a sale of
// 12 takes the second and a sale of 5 the first; if the offer from 10 has expired, the sale of 12
// falls back to the one from 1.
OfertaVenta BuscarOfertaArticulo(db::Connection& c, const QString& cia_codigo,
                                 const QString& art_codigo, const QDate& fecha, double cantidad)
{
    // Offers carry whole days: the period is compared by date, whatever time a row holds.
    db::Query q(c);
    q.sql("select fecha_inicio, fecha_fin, cantidad_vendida, precio, porciento_descuento,")
        .sql("       margen_minimo_venta")
        .sql("  from oferta_articulo")
        .sql(" where cia_codigo = :cia and art_codigo = :art and estado = 'A'")
        .sql("   and cantidad_vendida <= :cantidad")
        .sql(" order by cantidad_vendida desc")
        .bind("cia", cia_codigo)
        .bind("art", art_codigo)
        .bind("cantidad", cantidad)
        .open();
    for (const db::Row& r : q.rows()) {
        const QDate inicio = r.date("fecha_inicio");
        const QDate fin = r.date("fecha_fin");
        // Both ends of the period count as inside it. A row lacking either date is passed over,
        // not treated as open-ended.
        if (!inicio.isValid() || !fin.isValid() || inicio > fecha || fin < fecha) continue;
        return {true, r.dbl("cantidad_vendida"), r.dbl("precio"), r.dbl("porciento_descuento"),
                r.dbl("margen_minimo_venta")};
    }
    return {};
}

// Starts from the list price, lets an offer change it, and lets the customer's agreed price have
// the last word. The order of the two steps is the precedence: swapped, an offer price would
// override the agreement.
PrecioLinea PrecioLineaVenta(db::Connection& c, const QString& clt_codigo, bool aplicaOferta,
                             const QString& art_codigo, const QDate& fecha, double cantidad,
                             double precioLista)
{
    PrecioLinea p;
    p.precio = precioLista;
    if (aplicaOferta) {
        const OfertaVenta o = BuscarOfertaArticulo(c, gs_cia_codigo, art_codigo, fecha, cantidad);
        if (o.hay) {
            p.oferta = true;
            p.margenMinimo = o.margenMinimo;
            // A fixed offer price wins over a percentage. The percentage is handed back apart and
            // not taken off here: a list price of 100 with a 10 percent offer returns precio 100
            // and porcientoDescuento 10.
            if (o.precio > 0)
                p.precio = o.precio;
            else if (o.porciento > 0)
                p.porcientoDescuento = o.porciento;
        }
    }
    // Zero or less counts as no agreement. An agreed price replaces precio alone; the offer's
    // flag, minimum margin and percentage stay as set above.
    const double acordado = ObtenerPrecioArticuloCliente(clt_codigo, art_codigo);
    if (acordado > 0) {
        p.precio = acordado;
        p.precioCliente = true;
    }
    return p;
}

// Puts the selected articles on offer for the period, updating an offer with the same dates or
// inserting one. Returns how many articles were selected, updated and inserted alike.
int GenerarOfertas(db::Connection& c, const CriterioArticulos& criterio, const QDate& inicio,
                   const QDate& fin, double porciento)
{
    // A sub-line or an article code alone is not enough; they never stand in for the line or the
    // brand.
    if (criterio.lin.trimmed().isEmpty() && criterio.mar.trimmed().isEmpty())
        throw db::Error("Debe especificar una linea o una marca");
    if (!inicio.isValid()) throw db::Error("Debe especificar una Fecha de inicio.");
    if (!fin.isValid()) throw db::Error("Debe especificar una Fecha fin.");

    db::Query sel(c);
    // An article code of several inventory types is one article on offer.
    sel.sql("select distinct a.art_codigo from articulos a where a.cia_codigo = :cia")
        .bind("cia", gs_cia_codigo);
    // False leaves the article code out, so the offer covers the whole line or brand, narrowed by
    // the sub-line if given.
    restringir(sel, criterio, "a", false);
    sel.sql(" order by a.art_codigo").open();

    db::Transaction t(c);
    for (const db::Row& r : sel.rows()) {
        // The exact start and end dates identify the offer, so repeating a run with another
        // percentage replaces the first one instead of adding a second row. The price is set to 0
        // because PrecioLineaVenta prefers a positive offer price and would then ignore the
        // percentage.
        db::Query u(c);
        u.sql("update oferta_articulo set porciento_descuento = :p, precio = 0,")
            .sql("       cantidad_adicional = 0, estado = 'A'")
            .sql(" where cia_codigo = :cia and art_codigo = :art")
            .sql("   and fecha_inicio = :inicio and fecha_fin = :fin")
            .bind("p", porciento)
            .bind("cia", gs_cia_codigo)
            .bind("art", r.str("art_codigo"))
            .bind("inicio", inicio)
            .bind("fin", fin);
        if (u.exec() > 0) continue;
        // No row had this period, so one is created with threshold 1: it applies from a quantity
        // of one unit.
        db::Query i(c);
        i.sql("insert into oferta_articulo (cia_codigo, art_codigo, fecha_inicio, fecha_fin,")
            .sql("  cantidad_vendida, porciento_descuento, precio, margen_minimo_venta,")
            .sql("  cantidad_adicional, estado)")
            .sql("values (:cia, :art, :inicio, :fin, 1, :p, 0, 0, 0, 'A')")
            .bind("cia", gs_cia_codigo)
            .bind("art", r.str("art_codigo"))
            .bind("inicio", inicio)
            .bind("fin", fin)
            .bind("p", porciento)
            .exec();
    }
    t.commit();
    return static_cast<int>(sel.rows().size());
}

// Runs the same checks as ActualizarPrecioCosto and discards the values found, so a screen can
// report a bad request before starting the run.
void ValidarCambioPrecioCosto(const CambioPrecioCosto& cambio)
{
    QString tdo;
    QString cuenta;
    QStringList almacenes;
    validar(cambio, &tdo, &cuenta, &almacenes);
}

ResultadoCambio ActualizarPrecioCosto(db::Connection& c, const CambioPrecioCosto& k)
{
    // Declared before the transaction, so it is destroyed after it: the location is put back once
    // the transaction has ended, on success or on an exception.
    LocalidadGuardada localidad;
    QString tdo;
    QString cuentaInventario;
    QStringList almacenes;
    validar(k, &tdo, &cuentaInventario, &almacenes);
    // The direction becomes a sign and the percentage a fraction: a decrease of 15 percent gives s
    // = -1 and p = 0.15.
    const double s = k.aumentar ? 1 : -1;
    const double p = k.porciento / 100.0;
    const double a = k.monto;

    ResultadoCambio res;
    // One transaction spans all the warehouses of the run; the commit is reached only when the
    // last of them has gone through.
    db::Transaction t(c);
    const QDate fecha = fechaServidor(c);

    // A cost run writes one document per warehouse, at that warehouse's own location, since each
    // holds its own costs and stock.
    if (k.modo == ModoCambio::Costos) {
        for (const QString& alm : almacenes) {
            existeAlmacen(c, alm);
            // The fallback is the saved location, not gs_loc_codigo, which from the second
            // warehouse on still holds the previous one's location.
            gs_loc_codigo = localidadAlmacen(c, alm, localidad.guardada());
            const QList<db::Row> filas = filasAlmacen(c, k.criterio, alm, cuentaInventario);
            // One warehouse without matching articles stops the whole run, including the documents
            // already written for earlier warehouses.
            if (filas.isEmpty()) throw db::Error(kSinRegistrosActualizar);
            Documento d = abrirDocumento(c, k, tdo, alm, gs_loc_codigo, fecha);
            // What each account's stock changes in value, at the cost the line keeps (four
            // decimals), so the books move as the stock will once the document is posted.
            std::map<QString, double> cambio;
            for (const db::Row& r : filas) {
                const double viejo = costoMetodo(r, false);
                const double e = r.dbl("ara_existencia");
                // A given amount is taken as the new cost whatever the direction. Otherwise a cost
                // of 3.3333 raised by 15 percent is 3.833295 and is kept as 3.8333.
                const double nuevo = num::redondear(a > 0 ? a : viejo + s * viejo * p, 4);
                if (nuevo < 0) throw Rechazo(CambioBajoCero(false, r.str("art_codigo")));
                // Twelve units going from 10 to 11.50 add 138 - 120 = 18 to their account.
                // Articles sharing an account add up in one entry, which starts at 0.
                cambio[r.str("cuenta").trimmed()] += e * nuevo - e * viejo;
                lineaDocumento(c, d, r.str("art_codigo"), nuevo);
            }
            // One line per stock account that moves, in the accounts' order; the concept takes
            // their sum on the other side.
            int item = 0;
            qint64 total = 0;
            for (const auto& [cuenta, valor] : cambio) {
                // Each account is rounded to cents first and the total adds those cents, so the
                // document balances exactly. Changes of 10.004 and 5.004 post as 10.00 and 5.00
                // against 15.00; rounding their sum, 15.008, would give 15.01 and leave a cent
                // over.
                const qint64 centavos = num::centavos(valor);
                if (centavos == 0) continue;
                total += centavos;
                const double m = cuadre::Monto(std::abs(centavos));
                // A rise in stock value debits the stock account, a fall credits it; the concept
                // line below does the reverse.
                lineaContable(c, d, ++item, cuenta, centavos > 0 ? m : 0, centavos > 0 ? 0 : m);
            }
            // When one account gains 18 and another loses 18, the two lines already balance and no
            // concept line is written.
            if (total != 0) {
                const double m = cuadre::Monto(std::abs(total));
                lineaContable(c, d, ++item, k.cat_concepto.trimmed(), total > 0 ? 0 : m,
                              total > 0 ? m : 0);
            }
            res.documentos.append({d.loc, d.tri});
            // An article stocked in two warehouses counts twice here, once per document; a price
            // run counts it once.
            res.articulos += static_cast<int>(filas.size());
        }
        t.commit();
        return res;
    }

    // Price runs: each article's price changes once; the first listed warehouse names the record.
    for (const QString& alm : almacenes) existeAlmacen(c, alm);
    // validar has already refused an empty list, so there is a first warehouse.
    const QString almDoc = almacenes.first();
    gs_loc_codigo = localidadAlmacen(c, almDoc, localidad.guardada());

    // The new prices are all worked out and checked before the document is opened, so a refused
    // price costs no document number.
    QList<QPair<QString, double>> nuevos;  // article, new price
    if (k.modo == ModoCambio::Precios) {
        db::Query q(c);
        q.sql("select a.art_codigo, a.art_precio from articulos a")
            .sql(" where a.cia_codigo = :cia and a.tpi_codigo = :tpi")
            .bind("cia", gs_cia_codigo)
            .bind("tpi", gs_tpi_codigo);
        restringir(q, k.criterio, "a", true);
        // With both purchase fields filled, the run is limited to articles on that document's
        // lines for the first warehouse, looked up at the working location set just above.
        if (!k.tdo_compra.trimmed().isEmpty() && !k.numero_compra.trimmed().isEmpty()) {
            q.sql("   and exists (select 1 from transacciones_inv_detalle d")
                .sql("    where d.cia_codigo = a.cia_codigo and d.loc_codigo = :loc")
                .sql("      and d.tdo_codigo = :tdoc and d.tri_codigo = :tric")
                .sql("      and d.alm_codigo = :alm and d.art_codigo = a.art_codigo)")
                .bind("loc", gs_loc_codigo)
                .bind("tdoc", k.tdo_compra.trimmed().toUpper())
                .bind("tric", k.numero_compra.trimmed().toLongLong())
                .bind("alm", almDoc);
        }
        q.sql(" order by a.art_codigo").open();
        for (const db::Row& r : q.rows()) {
            const double precio = r.dbl("art_precio");
            // A price of 200 raised by 15 percent becomes 230; a given amount simply becomes the
            // price.
            nuevos.append({r.str("art_codigo"), a > 0 ? a : precio + s * (precio * p)});
        }
    } else {
        // An article has one price but may have a stock row in several warehouses. The first
        // listed warehouse that holds it supplies the cost, so the order of the list can change
        // the result.
        QSet<QString> vistos;
        for (const QString& alm : almacenes) {
            for (const db::Row& r : filasAlmacen(c, k.criterio, alm, cuentaInventario)) {
                const QString art = r.str("art_codigo");
                if (vistos.contains(art)) continue;
                vistos.insert(art);
                const double precio = r.dbl("art_precio");
                // The percentage is taken on the cost and added to the current price: price 100,
                // cost 60 and 10 percent up give 106, not 110. Price 5 with the same cost and 10
                // percent down gives -1, which the check below refuses.
                nuevos.append({art, a > 0 ? a : precio + s * (costoMetodo(r, true) * p)});
            }
        }
    }
    if (nuevos.isEmpty()) throw db::Error(kSinRegistrosActualizar);
    // A price over costs falls below 0 when the cost's share exceeds the price.
    for (const auto& [art, precio] : nuevos)
        if (precio < 0) throw Rechazo(CambioBajoCero(true, art));

    // One document covers all the warehouses. Its lines say which articles changed, with cost 0,
    // while the price itself goes to the article.
    Documento d = abrirDocumento(c, k, tdo, almDoc, gs_loc_codigo, fecha);
    for (const auto& [art, precio] : nuevos) {
        lineaDocumento(c, d, art, 0);
        fijarPrecio(c, art, precio);
    }
    res.documentos.append({d.loc, d.tri});
    res.articulos = static_cast<int>(nuevos.size());
    t.commit();
    return res;
}

// Blank criteria do not filter, so with all of them blank this marks every article of the working
// inventory type. Returns the count the update reports.
int MarcarFacturarDebajoCosto(db::Connection& c, const CriterioArticulos& criterio, bool permitir)
{
    db::Transaction t(c);
    db::Query q(c);
    q.sql("update articulos set art_facturar_debajo_costo = :valor")
        .sql(" where cia_codigo = :cia and tpi_codigo = :tpi")
        .bind("valor", permitir ? "S" : "N")
        .bind("cia", gs_cia_codigo)
        .bind("tpi", gs_tpi_codigo);
    restringir(q, criterio, QString(), true);  // an update names no alias
    const int n = q.exec();
    t.commit();
    return n;
}

// Builds the audit text and the statement side by side, so a restriction added to one has to be
// added to the other or the file will misstate what ran. There is no condition on inventory type:
// matching articles of all types change. Returns the path of the audit file.
QString CambiarMarkupVendedor(db::Connection& c, const CriterioArticulos& criterio,
                              const QString& alm_codigo, double markup, const QString& carpeta)
{
    // Doubles single quotes so the value reads as one SQL literal: D'5 is written 'D''5'.
    const auto citado = [](const QString& v) -> QString { return "'" + QString(v).replace("'", "''") + "'"; };
    // The audit text shows the values; the statement that runs binds them.
    QStringList auditoria{"update articulos set art_markup_vendedor = " + QString::number(markup, 'f', 2),
                          "where cia_codigo = " + citado(gs_cia_codigo)};
    db::Query q(c);
    q.sql("update articulos set art_markup_vendedor = :markup")
        .sql(" where cia_codigo = :cia")
        .bind("markup", markup)
        .bind("cia", gs_cia_codigo);
    const QList<QPair<QString, QString>> campos{
        {"lin_codigo", criterio.lin}, {"sbl_codigo", criterio.sbl},
        {"mar_codigo", criterio.mar}, {"art_codigo", criterio.art}};
    for (const auto& [campo, valor] : campos) {
        if (valor.trimmed().isEmpty()) continue;
        auditoria << "and " + campo + " = " + citado(valor.trimmed());
        q.sql("   and " + campo + " = :k_" + campo).bind("k_" + campo, valor.trimmed());
    }
    // A warehouse narrows the change to articles that have a stock row there, whatever quantity it
    // holds; the markup itself belongs to the article, not to the warehouse.
    if (!alm_codigo.trimmed().isEmpty()) {
        auditoria << "and art_codigo in (" << "select art_codigo from articulos_almacen"
                  << "where cia_codigo = " + citado(gs_cia_codigo)
                  << "and alm_codigo = " + citado(alm_codigo.trimmed()) << ")";
        q.sql("   and art_codigo in (select art_codigo from articulos_almacen")
            .sql("        where cia_codigo = :cia_ara and alm_codigo = :alm)")
            .bind("cia_ara", gs_cia_codigo)
            .bind("alm", alm_codigo.trimmed());
    }

    const QString ruta = QDir(carpeta).filePath(
        "actmarkupvendedor_" + gs_usr_codigo + "_" +
        QDateTime::currentDateTime().toString("yyyyMMddhhmmss"));
    db::Transaction t(c);
    if (!QDir().mkpath(carpeta)) throw db::Error("No se pudo crear la carpeta " + carpeta + ".");
    // QSaveFile writes to a temporary file and gives it its final name on commit. The order below
    // depends on that: if the update throws, no audit file appears, and if the file cannot be
    // saved, the exception comes before the database commit.
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Text))
        throw db::Error("No se pudo escribir el archivo " + ruta + ".");
    archivo.write(auditoria.join('\n').toUtf8() + '\n');
    q.exec();
    if (!archivo.commit()) throw db::Error("No se pudo escribir el archivo " + ruta + ".");
    t.commit();
    return ruta;
}

// Copies one customer's article prices to the other active customers with the same RNC,
// overwriting theirs where they exist. Prices they hold for articles the source lacks are left as
// they are.
int CopiarPreciosMismoRnc(db::Connection& c, const QString& clt_codigo)
{
    db::Query fuente(c);
    fuente.sql("select art_codigo, unm_codigo, art_precio_pormayor, art_precio_detalle")
        .sql("  from articulo_cliente where cia_codigo = :cia and clt_codigo = :clt")
        .sql(" order by art_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt_codigo)
        .open();
    // Nothing to copy is a normal result of 0, decided before the other customers are looked for;
    // having prices but nobody to receive them is an error.
    if (fuente.isEmpty()) return 0;

    db::Query destinos(c);
    // The customer table is joined to itself to compare RNCs. A blank RNC on the source matches
    // nobody, otherwise all customers without one would receive its prices.
    destinos.sql("select d.clt_codigo from clientes d")
        .sql("  join clientes o on o.cia_codigo = d.cia_codigo and o.clt_codigo = :clt")
        .sql(" where d.cia_codigo = :cia and d.clt_codigo <> :clt_d and d.clt_estado = 'A'")
        .sql("   and d.clt_rnc = o.clt_rnc and trim(coalesce(o.clt_rnc, '')) <> ''")
        .sql(" order by d.clt_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt_codigo)
        .bind("clt_d", clt_codigo)
        .open();
    if (destinos.isEmpty()) throw db::Error(kSinClientesMismoRnc);

    db::Transaction t(c);
    for (const db::Row& d : destinos.rows()) {
        for (const db::Row& f : fuente.rows()) {
            // Update first and insert when no row was touched, so an article already priced for
            // the customer does not get a second row.
            db::Query u(c);
            u.sql("update articulo_cliente set unm_codigo = :unm, art_precio_pormayor = :mayor,")
                .sql("       art_precio_detalle = :detalle")
                .sql(" where cia_codigo = :cia and clt_codigo = :clt and art_codigo = :art")
                .bind("unm", f.value("unm_codigo"))
                .bind("mayor", f.value("art_precio_pormayor"))
                .bind("detalle", f.value("art_precio_detalle"))
                .bind("cia", gs_cia_codigo)
                .bind("clt", d.str("clt_codigo"))
                .bind("art", f.str("art_codigo"));
            if (u.exec() > 0) continue;
            db::Query i(c);
            i.sql("insert into articulo_cliente (cia_codigo, clt_codigo, art_codigo, unm_codigo,")
                .sql("  art_precio_pormayor, art_precio_detalle)")
                .sql("values (:cia, :clt, :art, :unm, :mayor, :detalle)")
                .bind("cia", gs_cia_codigo)
                .bind("clt", d.str("clt_codigo"))
                .bind("art", f.str("art_codigo"))
                .bind("unm", f.value("unm_codigo"))
                .bind("mayor", f.value("art_precio_pormayor"))
                .bind("detalle", f.value("art_precio_detalle"))
                .exec();
        }
    }
    t.commit();
    // Counts customers, not prices: 20 prices copied to 3 customers return 3.
    return static_cast<int>(destinos.recordCount());
}
