/*
 * Fills, checks and totals the lines of an invoice as they are entered, reading articles, stock,
 * offers and unit conversions from the database. A line takes its article first, then its unit,
 * quantity and price are checked, and each check leaves values on the Linea that the next ones
 * use. The cost per base unit and the unit factor are the shared state: the cost per line unit is
 * derived from them. Refusals are thrown as Rechazo, while conditions that may still be accepted
 * come back as results. Recalcular goes over the whole list again and returns the totals with what
 * it found wrong.
 */
#include "invoicing/lineas_reglas.h"

#include <optional>

#include "core/context/errores.h"
#include "core/cuadrecontable.h"
#include "core/cuotasplan.h"
#include "core/documents/existencias.h"
#include "core/context/globals.h"
#include "inventory/articulos_reglas.h"
#include "inventory/motorexistencias.h"
#include "inventory/precios_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

using factura::Linea;

namespace {

bool EsSLinea(const db::Row& r, const QString& col)
{
    // A column absent from the row counts as not marked, so callers may pass rows read by
    // different queries.
    return r.has(col) && r.str(col).trimmed().toUpper() == "S";
}

// "N" only when stored so: a blank per-unit mark does not say the article is not priced per unit.
bool PrecioPorUnidad(const db::Row& art)
{
    return art.str("art_ind_precio_unm").trimmed().toUpper() != "N";
}

OfertaVenta Oferta(db::Connection& c, const ContextoLineas& k, const QString& art, double cantidad)
{
    // A customer without offers is asked under a company that matches none.
    return BuscarOfertaArticulo(c, k.clienteAplicaOferta ? gs_cia_codigo : QStringLiteral("-1"),
                                art, k.fecha, cantidad);
}

// Cost of one base unit by the company's method; nullopt leaves the line's cost as it is.
std::optional<double> CostoMetodo(const db::Row& stock, const QString& metodo, bool estandarPorDefecto)
{
    // With estandarPorDefecto an unknown or blank method falls back to the standard cost, so the
    // result then has a value. Recalcular relies on this when it dereferences the result directly.
    const QString m = metodo.trimmed().toUpper();
    if (m == "P") return stock.dbl("ara_costo_promedio");
    if (m == "U") return stock.dbl("ara_ultimo_costo");
    if (m == "E" || estandarPorDefecto) return stock.dbl("ara_costo_estandar");
    return std::nullopt;
}

// Base units in one unit of the line; nullopt when the conversion is missing.
std::optional<double> FactorUnidad(db::Connection& c, const QString& unidad, const QString& base)
{
    // A blank unit means the article's base unit. With a conversion row of 12 for a box, one box
    // counts as 12 base units; the row is looked up in this direction only, never inverted.
    if (unidad.trimmed().isEmpty() || unidad.trimmed() == base.trimmed()) return 1.0;
    db::Query q(c, "select unm_cantidad from unidades_medidas_conversion "
                   "where unm_codigo = :u and unm_codigo_base = :b");
    q.bind("u", unidad.trimmed()).bind("b", base.trimmed()).open();
    if (q.isEmpty()) return std::nullopt;
    return q.rows().first().dbl("unm_cantidad");
}

db::Row ArticuloLinea(db::Connection& c, const Linea& l)
{
    // The article is read again at each check instead of being kept with the line, and one that
    // can no longer be found stops the check here, so callers can use the row without testing it.
    const db::Row art = LeerArticulo(c, l.art_codigo.trimmed());
    if (art.isEmpty()) throw Rechazo(kArticuloNoEncontrado);
    return art;
}

}  // namespace

// aceptarNoFacturable waives only the invoicing mark: the warehouse must still exist in the
// company and belong to the working location. A missing warehouse gives the same message as one
// that is not marked.
void VerificarAlmacenFactura(db::Connection& c, const QString& alm_codigo, const QString& noFacturable,
                             bool aceptarNoFacturable)
{
    db::Query q(c, "select alm_ind_facturable from almacenes "
                   "where cia_codigo = :cia and alm_codigo = :alm");
    q.bind("cia", gs_cia_codigo).bind("alm", alm_codigo.trimmed()).open();
    if (q.isEmpty() || (!aceptarNoFacturable && !EsSLinea(q.rows().first(), "alm_ind_facturable")))
        throw Rechazo(noFacturable);
    if (!ValidarAlmacenLocalidad(alm_codigo.trimmed(), gs_loc_codigo))
        throw Rechazo(kAlmacenOtraLocalidad);
}

// Tries the text as article code, then as bar code and, if porSerie, as serial number, so a code
// wins over an equal bar code. The last two only find the code, and the row is then read through
// LeerArticulo so that the result has the same columns whichever way it was found. Blank or
// unmatched text gives an empty row.
db::Row BuscarArticuloFactura(db::Connection& c, const QString& texto, bool porSerie)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return {};
    db::Row art = LeerArticulo(c, t);
    if (!art.isEmpty()) return art;
    db::Query b(c, "select art_codigo from articulos where cia_codigo = :cia and tpi_codigo = :tpi "
                   "and art_codigo_barra = :t");
    b.bind("cia", gs_cia_codigo).bind("tpi", gs_tpi_codigo).bind("t", t).open();
    if (b.isEmpty() && porSerie) {
        b.clear()
            .sql("select art_codigo from articulo_serie where cia_codigo = :cia")
            .sql(" and tpi_codigo = :tpi and ser_codigo = :t")
            .bind("cia", gs_cia_codigo)
            .bind("tpi", gs_tpi_codigo)
            .bind("t", t)
            .open();
    }
    if (b.isEmpty()) return {};
    return LeerArticulo(c, b.rows().first().str("art_codigo").trimmed());
}

ResultadoArticulo LlenarLineaArticulo(db::Connection& c, const ContextoLineas& k,
                                      const db::Row& art, Linea& l, bool mismoArticulo,
                                      const Linea* anterior)
{
    // An article that was not found and one that is not active are refused alike, before the line
    // is touched.
    if (art.isEmpty() || art.str("art_estado").trimmed() != "A") throw Rechazo(kArticuloStatus);
    ResultadoArticulo r;
    l.art_codigo = art.str("art_codigo").trimmed();
    // The quantity is set before the offer is looked up because the offer depends on it.
    if (k.cantidadInicial > 0) l.dfa_cantidad = k.cantidadInicial;
    const OfertaVenta oferta = Oferta(c, k, l.art_codigo, l.dfa_cantidad);
    r.margenMinimoOferta = oferta.hay ? oferta.margenMinimo : 0;

    l.art_descripcion = art.str("art_descripcion");
    l.art_referencia = art.str("art_referencia");
    l.art_despacho_conduce = EsSLinea(art, "art_despacho_conduce") ? "S" : "N";
    // Stored as a percentage, kept on the line as a fraction: 60 becomes 0.6.
    l.porciento_estandar = art.dbl("art_porciento_estandar") / 100.0;
    l.unm_codigo = art.str("unm_codigo").trimmed();
    // The line starts in the article's base unit, so its factor is 1 whatever unit the previous
    // article had.
    l.factor_unidad = 1;

    // Leaving the same article again keeps a price already there.
    if (!(mismoArticulo && (l.dfa_precio_itbis > 0 || PrecioPorUnidad(art)))) {
        // An offer with a price replaces the list price. One with only a percentage keeps the list
        // or wholesale price and sets the discount, which then also keeps the customer's general
        // discount from being applied further down.
        if (oferta.hay && oferta.precio > 0) {
            l.dfa_precio_itbis = num::redondearMonto(oferta.precio);
        } else {
            if (oferta.hay && oferta.porciento > 0) l.dfa_pdescuento = oferta.porciento;
            l.dfa_precio_itbis = num::redondearMonto(
                k.precioPorMayor ? art.dbl("art_otro_precio") : art.dbl("art_precio"));
        }
    }
    // The customer's own price comes last, so it overrides the offer, the list price and a price
    // kept from leaving the same article again.
    const double precioCliente =
        k.precioCliente ? ObtenerPrecioArticuloCliente(k.clt_codigo.trimmed(), l.art_codigo) : 0;
    if (precioCliente > 0) l.dfa_precio_itbis = num::redondearMonto(precioCliente);
    l.dfa_precio_sin_interes = l.dfa_precio_itbis;

    l.art_ind_impuesto = art.str("art_ind_impuesto").trimmed();
    // A document that does not affect stock turns stock control off for the line, whatever the
    // article says.
    l.art_controla_existencia =
        k.afectaExistencia.trimmed().toUpper() == "N" ? "N" : art.str("art_controla_existencia").trimmed();
    l.ven_comision = art.dbl("art_comision");
    r.otroPrecio = art.dbl("art_otro_precio");
    // A generic article takes the product line and subline of the line before it; without a
    // previous line it keeps its own.
    if (EsSLinea(art, "art_ind_generico") && anterior) {
        l.lin_codigo = anterior->lin_codigo;
        l.sbl_codigo = anterior->sbl_codigo;
    } else {
        l.lin_codigo = art.str("lin_codigo").trimmed();
        l.sbl_codigo = art.str("sbl_codigo").trimmed();
    }
    // The customer's discount only fills a gap; a discount already on the line, from an offer or
    // typed, stays.
    if (!(l.dfa_pdescuento > 0)) l.dfa_pdescuento = k.clienteDescuento;

    const std::optional<db::Row> stock = LeerArticuloAlmacen(c, l.art_codigo, l.alm_codigo.trimmed());
    // Without a stock row, or when neither stock nor cost matters to the document, the existence
    // and cost already on the line are left as they were.
    if (stock && (l.art_controla_existencia == "S" || k.afectaCosto)) {
        l.ara_existencia = stock->dbl("ara_existencia");
        if (const std::optional<double> costo = CostoMetodo(*stock, k.costoUtilizado, false)) {
            // Costs are brought to the invoice's currency: a cost of 5800 at a rate of 58 becomes
            // 100. A rate of 0 leaves the cost unconverted. Base and line cost are equal here
            // because the factor is 1.
            l.costo_base = k.tasaMoneda > 0 ? *costo / k.tasaMoneda : *costo;
            l.dfa_costo_unitario = l.costo_base;
        }
    }
    return r;
}

bool ArticuloEnSolicitud(db::Connection& c, const QString& numero, const QString& art_codigo)
{
    db::Query q(c, "select art_codigo from solicitud_credito_articulo "
                   "where cia_codigo = :cia and clt_codigo = :scr and art_codigo = :art");
    // The request number is compared with clt_codigo, the column that identifies the request in
    // this table.
    q.bind("cia", gs_cia_codigo).bind("scr", numero.trimmed()).bind("art", art_codigo.trimmed());
    q.open();
    return !q.isEmpty();
}

// Sets the line's factor and, for articles priced per unit, its price. The cost per line unit and
// the quantity in base units still hold the old factor until VerificarCantidadLinea runs, so a
// change of unit must be followed by that check.
void VerificarUnidadLinea(db::Connection& c, Linea& l, const QString& unidadAnterior)
{
    const db::Row art = ArticuloLinea(c, l);
    const QString unm = l.unm_codigo.trimmed();
    if (unm.isEmpty()) {
        // Only an article marked "S" must have a unit; for the others a blank one is accepted and
        // the factor stays as it is.
        if (art.str("art_ind_precio_unm").trimmed().toUpper() == "S") throw Rechazo(kFaltaUnidad);
        return;
    }
    db::Query u(c, "select unm_codigo from unidades_medidas where unm_codigo = :u");
    u.bind("u", unm).open();
    if (u.isEmpty()) throw Rechazo(kUnidadNoEncontrada);
    const std::optional<double> factor = FactorUnidad(c, unm, art.str("unm_codigo"));
    if (!factor) {
        // The unit is cleared before the refusal so the line does not keep one that cannot be
        // converted.
        l.unm_codigo.clear();
        throw Rechazo(kConversionUnidadFactura);
    }
    l.factor_unidad = *factor;
    // The unit's price is read when the unit changed or the line has no price yet. A typed price
    // survives leaving the same unit again.
    if (art.str("art_ind_precio_unm").trimmed().toUpper() == "S" &&
        !(l.dfa_precio_itbis > 0 && unm == unidadAnterior.trimmed())) {
        db::Query p(c);
        p.sql("select art_precio from unidades_medidas_articulos")
            .sql(" where cia_codigo = :cia and tpi_codigo = :tpi")
            .sql("   and art_codigo = :art and unm_codigo = :unm")
            .bind("cia", gs_cia_codigo)
            .bind("tpi", gs_tpi_codigo)
            .bind("art", l.art_codigo.trimmed())
            .bind("unm", unm)
            .open();
        // A unit without a price of its own gives 0, which VerificarPrecioLinea later refuses.
        l.dfa_precio_itbis = p.isEmpty() ? 0 : num::redondearMonto(p.rows().first().dbl("art_precio"));
        l.dfa_precio_sin_interes = l.dfa_precio_itbis;
    }
}

// Returns true only when the line was accepted above stock as a back-order. A quantity of 0 or
// less returns false and leaves the line and the margin untouched.
bool VerificarCantidadLinea(db::Connection& c, const ContextoLineas& k, Linea& l,
                            double* margenMinimoOferta)
{
    if (!(l.dfa_cantidad > 0)) return false;
    const db::Row art = ArticuloLinea(c, l);
    // The list price is put back before the offer is looked up, so a price from an offer that the
    // new quantity no longer reaches does not remain.
    if (k.cantidadCambiaPrecio && art.str("art_modificar_precio").trimmed().toUpper() == "N")
        l.dfa_precio_itbis = num::redondearMonto(art.dbl("art_precio"));
    const OfertaVenta oferta = Oferta(c, k, l.art_codigo, l.dfa_cantidad);
    if (margenMinimoOferta) *margenMinimoOferta = oferta.hay ? oferta.margenMinimo : 0;
    // Here the offer changes the line only for articles marked as not priced per unit. Without an
    // offer price, its percentage overwrites the discount on the line.
    if (k.cantidadCambiaPrecio && oferta.hay && art.str("art_ind_precio_unm").trimmed().toUpper() == "N") {
        if (oferta.precio > 0)
            l.dfa_precio_itbis = num::redondearMonto(oferta.precio);
        else
            l.dfa_pdescuento = oferta.porciento;
    }
    l.dfa_precio_sin_interes = l.dfa_precio_itbis;
    if (l.alm_codigo.trimmed().isEmpty()) l.alm_codigo = gs_alm_default;

    const std::optional<double> factor = FactorUnidad(c, l.unm_codigo, art.str("unm_codigo"));
    if (!factor) {
        l.unm_codigo.clear();
        l.factor_unidad = 1;
        throw Rechazo(kSinConversiones);
    }
    // With a base cost of 10 and a factor of 12, the line unit costs 120, however many times the
    // quantity is left.
    l.factor_unidad = *factor;
    // The cost per line unit always comes from the base-unit cost: leaving the quantity again
    // does not convert it twice.
    l.dfa_costo_unitario = l.costo_base * l.factor_unidad;
    l.cantidad_base = CantidadEnBase(l.dfa_cantidad, l.factor_unidad);

    const bool afecta = k.afectaExistencia.trimmed().toUpper() == "S";
    if (afecta && l.art_controla_existencia == "S" && l.ara_existencia < l.cantidad_base) {
        if (!k.backorder) {
            // The quantity goes to 0 before the refusal, so LineaIncompleta reports the line until
            // a new one is entered.
            l.dfa_cantidad = 0;
            throw Rechazo(kCantidadMayorExistencia);
        }
        // A back-order returns before the component check below, so an assembled article accepted
        // above its own stock is not checked by components.
        return true;
    }
    if (afecta && EsSLinea(art, "art_ind_ensamblado"))
        ValidarExistenciaComponentes(l.alm_codigo.trimmed(), l.art_codigo, l.cantidad_base);
    return false;
}

// The lowest price for a cost, with the margins compounded. A cost of 100 with a 10% markup gives
// 110; a 5% wholesale margin makes that 115.50, a 20% credit margin 132. An offer's margin above 0
// switches the wholesale margin off and replaces the credit or cash one, but the cost markup still
// applies.
double PrecioMinimo(const db::Row& art, double costo, bool credito, double margenOferta, bool porMayor)
{
    double m = costo * (1 + art.dbl("art_markup_costo") / 100.0);
    if (!(margenOferta > 0) && porMayor && art.dbl("art_margen_minimo_pormayor") > 0)
        return m * (1 + art.dbl("art_margen_minimo_pormayor") / 100.0);
    double p;
    if (credito) {
        p = margenOferta > 0 ? margenOferta : art.dbl("art_markup_credito");
        m = m * (1 + p / 100.0);
    } else {
        p = margenOferta > 0 ? margenOferta : art.dbl("art_margen_minimo_venta");
        m = m * (1 + p / 100.0);
    }
    return m;
}

bool VerificarPrecioLinea(db::Connection& c, const ContextoLineas& k, Linea& l,
                          double margenMinimoOferta)
{
    if (!(l.dfa_precio_itbis > 0)) throw Rechazo(kPrecioCero);
    if (l.art_codigo.trimmed().isEmpty()) throw Rechazo(kFaltaArticulo);
    const bool grava = k.itbis.aplica(l.art_ind_impuesto.trimmed().toUpper() == "S");
    // Only a taxed line whose shown price includes the tax has it taken out: 118 with 18% tax
    // leaves 100. Otherwise the net price is the shown price.
    l.dfa_precio = grava && k.itbis.preciosIncluyen ? itbis::SinItbis(l.dfa_precio_itbis, k.itbis.tasa)
                                                   : l.dfa_precio_itbis;
    l.dfa_precio_sin_interes = l.dfa_precio_itbis;
    const db::Row art = ArticuloLinea(c, l);
    l.porciento_estandar = art.dbl("art_porciento_estandar") / 100.0;

    // Cost and net price are both in the invoice's currency.
    const bool exento = EsSLinea(art, "art_facturar_debajo_costo") || k.relacionado;
    // Selling exactly at cost is refused too: the net price must be above it. Articles allowed
    // below cost and related customers are exempt from this and from the minimum.
    if (!exento && !(l.dfa_costo_unitario < l.dfa_precio)) throw Rechazo(kPrecioBajoCosto);
    // Taken from the cost as it stands now, before the standard percentage further down replaces
    // it.
    const double minimo = PrecioMinimo(art, l.dfa_costo_unitario, k.credito, margenMinimoOferta);

    // The commission is scaled from the article's own, so leaving the price twice does not
    // scale it twice.
    const double lista = art.dbl("art_precio");
    // A 5% commission on a list price of 200 sold at 150 becomes 3.75%. At or above list the
    // commission is not touched.
    if (EsSLinea(art, "art_ajustar_comision") && lista > 0 && lista > l.dfa_precio_itbis)
        l.ven_comision = art.dbl("art_comision") * l.dfa_precio_itbis / lista;
    if (l.porciento_estandar > 0) {
        l.dfa_costo_unitario = l.dfa_precio * l.porciento_estandar;
        // The base cost is derived back from the new line cost, so a later quantity check
        // multiplies to the same figure: a net price of 100 at 0.6 costs 60, or 5 per base unit
        // with a factor of 12.
        l.costo_base = l.factor_unidad > 0 ? l.dfa_costo_unitario / l.factor_unidad : l.dfa_costo_unitario;
    }
    // A price below the minimum is reported to the caller rather than thrown, unlike one at or
    // below cost.
    return !exento && l.dfa_precio_itbis < minimo;
}

void VerificarDescuentoLinea(db::Connection& c, double porcientoDescuento)
{
    if (!(porcientoDescuento > 0)) return;
    db::Query q(c, "select loc_descuento_ventas from localidades "
                   "where cia_codigo = :cia and loc_codigo = :loc");
    q.bind("cia", gs_cia_codigo).bind("loc", gs_loc_codigo).open();
    // A location that is not found allows no discount. A percentage equal to the limit passes.
    const double limite = q.isEmpty() ? 0 : q.rows().first().dbl("loc_descuento_ventas");
    if (num::compararMontos(porcientoDescuento, limite) > 0) throw Rechazo(kDescuentoNoValido);
}

// Reports only the first thing missing, in this order, and nullopt when the line is complete.
std::optional<RechazoLinea> LineaIncompleta(const Linea& l)
{
    if (l.alm_codigo.trimmed().isEmpty()) return RechazoLinea{0, kFaltaAlmacen};
    if (l.art_codigo.trimmed().isEmpty()) return RechazoLinea{1, kFaltaArticulo};
    if (!(l.dfa_cantidad > 0)) return RechazoLinea{6, kFaltaCantidad};
    if (!(l.dfa_precio_itbis > 0)) return RechazoLinea{7, kFaltaPrecio};
    return std::nullopt;
}

// Derives the amounts from quantity, shown price and discount, which it does not change, so it can
// be run again. It also sets the price without interest equal to the shown price, so a different
// value there does not survive the call.
void CalcularLineaFactura(Linea& l, const itbis::Condiciones& c)
{
    const itbis::Linea r = itbis::CalcularLinea(c, l.art_ind_impuesto.trimmed().toUpper() == "S",
                                                l.dfa_cantidad, l.dfa_precio_itbis,
                                                l.dfa_pdescuento);
    l.dfa_precio = r.precioNeto;
    l.dfa_precio_sin_interes = l.dfa_precio_itbis;
    // Gross and discount at the shown price, as the printed invoice shows them.
    l.dfa_bruto = r.bruto;
    l.dfa_descuento = r.descuento;
    l.dfa_subtotal = r.subtotal;
    l.dfa_impuesto = r.impuesto;
    l.dfa_neto = r.neto;
    l.dfa_costo_total = l.dfa_costo_unitario * l.dfa_cantidad;
}

itbis::Condiciones CondicionesLinea(const ContextoLineas& k, const Linea& l)
{
    // Works on a copy: a line's own tax rate must not carry over to the lines after it.
    itbis::Condiciones c = k.itbis;
    if (k.interesEnPrecio && l.dfa_porciento_itbis > 0) c.tasa = l.dfa_porciento_itbis;
    return c;
}

itbis::Importe ImporteLinea(const Linea& l)
{
    return itbis::ImporteDe(l.dfa_bruto, l.dfa_descuento, l.dfa_subtotal, l.dfa_impuesto,
                            l.dfa_neto);
}

// Rebuilds gross, discount and subtotal in whole cents around the line's tax and net, which are
// kept as they are.
itbis::ImporteCentavos ImporteCompletadoLinea(const Linea& l)
{
    const qint64 impuesto = cuadre::Centavos(l.dfa_impuesto);
    const qint64 neto = cuadre::Centavos(l.dfa_neto);
    // At the shown price: a price that held the tax leaves the net as gross less discount.
    itbis::ImporteCentavos c =
        itbis::CalcularImporteCentavos(l.dfa_cantidad, l.dfa_precio_itbis, l.dfa_pdescuento, 0, false);
    // Two units at 118 with tax 36 and net 236 have a gross of 236, equal to the net, so the price
    // held the tax and the subtotal is 200. With a shown price of 100 the gross is only 200, and
    // the second calculation applies.
    c.subtotal = neto - impuesto;
    c.impuesto = impuesto;
    c.neto = neto;
    if (c.conItbisIncluido()) return c;
    // Otherwise at the price without the tax, the tax on top.
    c = itbis::CalcularImporteCentavos(l.dfa_cantidad, l.dfa_precio, l.dfa_pdescuento, 0, false);
    c.impuesto = impuesto;
    c.neto = neto;
    return c;
}

void CompletarImporteLinea(Linea& l)
{
    // Tax and net are not written back because they are the fixed input of the calculation.
    const itbis::ImporteCentavos c = ImporteCompletadoLinea(l);
    l.dfa_bruto = cuadre::Monto(c.bruto);
    l.dfa_descuento = cuadre::Monto(c.descuento);
    l.dfa_subtotal = cuadre::Monto(c.subtotal);
}

double InteresLineasFactura(const QList<Linea>& lineas)
{
    qint64 interes = 0;
    for (const Linea& l : lineas)
        if (!l.art_codigo.trimmed().isEmpty())
            interes += num::centavos(InteresLinea(l.dfa_cantidad, l.dfa_precio_itbis,
                                                  l.dfa_precio_sin_interes, l.dfa_pdescuento));
    return double(interes) / 100.0;
}

TotalesFactura SumarTotales(const QList<Linea>& lineas)
{
    TotalesFactura t;
    itbis::SumaLineas suma;
    for (const Linea& l : lineas) {
        // Rows without an article are neither counted nor added, so an empty row in the grid does
        // not affect the totals.
        if (l.art_codigo.trimmed().isEmpty()) continue;
        ++t.lineas;
        suma.agregar(ImporteLinea(l));
        t.costo += l.dfa_cantidad * l.dfa_costo_unitario;
    }
    suma.asignar(t);
    return t;
}

ResultadoRecalculo Recalcular(db::Connection& c, const ContextoLineas& k, QList<Linea>& lineas,
                              bool validaExistencia)
{
    ResultadoRecalculo r;
    double minimo = 0;
    const bool afecta = k.afectaExistencia.trimmed().toUpper() == "S";
    for (int i = 0; i < lineas.size(); ++i) {
        Linea& l = lineas[i];
        if (l.art_codigo.trimmed().isEmpty()) continue;
        // Stock and cost are read again only for a line without a cost or when existence is being
        // validated. Only these lines add to the minimum below, so it covers the whole invoice
        // only if all of them come through here.
        if (!(l.dfa_costo_unitario > 0) || validaExistencia) {
            const std::optional<db::Row> stock =
                LeerArticuloAlmacen(c, l.art_codigo.trimmed(), l.alm_codigo.trimmed());
            // Without a stock row the cost is 0. The factor goes back to 1 just below, and stays
            // there if the article cannot be read.
            const double costo = stock ? *CostoMetodo(*stock, k.costoUtilizado, true) : 0;
            l.costo_base = k.tasaMoneda > 0 ? costo / k.tasaMoneda : costo;
            l.factor_unidad = 1;
            const db::Row art = LeerArticulo(c, l.art_codigo.trimmed());
            if (!art.isEmpty()) {
                l.art_controla_existencia = art.str("art_controla_existencia").trimmed();
                double margen = art.dbl("art_margen_minimo_venta");
                if (k.credito && art.dbl("art_markup_credito") > 0) margen = art.dbl("art_markup_credito");
                // On credit, 2 units with a base cost of 100, 18% tax and a 25% margin add 2 x 100
                // x 1.18 x 1.25 = 295. The credit markup is used if there is one, else the cash
                // margin.
                if (k.credito && margen > 0 && !k.interesEnPrecio)
                    minimo += l.dfa_cantidad * l.costo_base *
                              (1 + art.dbl("art_porciento_itbis") / 100.0) * (1 + margen / 100.0);
                const std::optional<double> factor = FactorUnidad(c, l.unm_codigo, art.str("unm_codigo"));
                if (factor) {
                    l.factor_unidad = *factor;
                } else {
                    l.unm_codigo.clear();
                    // Unlike the checks made on entry, this does not throw: it notes the line's
                    // index and goes on with a factor of 1, so all such lines are reported in one
                    // pass.
                    r.sinConversion << i;
                }
            }
            // Articles handed over with a delivery note are left out of this check. A missing
            // stock row counts as no stock.
            if (validaExistencia && !k.backorder && l.art_controla_existencia == "S" &&
                l.art_despacho_conduce != "S" && afecta) {
                const double existencia = stock ? stock->dbl("ara_existencia") : 0;
                if (existencia < l.dfa_cantidad * l.factor_unidad) r.sinExistencia << l.art_codigo;
            }
            l.cantidad_base = CantidadEnBase(l.dfa_cantidad, l.factor_unidad);
            l.dfa_costo_unitario = l.porciento_estandar > 0 ? l.dfa_precio * l.porciento_estandar
                                                            : l.costo_base * l.factor_unidad;
        }
        // Outside the block above, so lines that kept their cost also get fresh amounts. It must
        // come after the cost is set because the line's total cost uses it.
        CalcularLineaFactura(l, CondicionesLinea(k, l));
    }
    r.totales = SumarTotales(lineas);
    // The interest is charged on what is left after the advance and the initial payment. A minimum
    // of 295 with 95 paid finances 200; at 2% for 6 instalments that adds 24, giving 319.
    const double financiado = minimo - (k.avance + k.inicial);
    minimo += k.porcientoInteres / 100.0 * financiado * k.cuotas;
    r.minimoEsperado = minimo;
    if (k.verificarInteres && num::compararMontos(r.totales.neto, minimo) < 0 && !k.relacionado &&
        !k.interesEnPrecio) {
        r.interesMenor = true;
        // The shortfall belongs to the invoice as a whole, so all its lines are marked, not just
        // those with a low price.
        for (Linea& l : lineas) l.dfa_debajo_precio_minimo = "S";
    }
    return r;
}
