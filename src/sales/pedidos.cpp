/*
 * Prices, checks, saves and reads customer orders, whose lines are typed in or taken from a
 * quotation. LlenarArticulo brings an article's price, stock and cost into a line,
 * VerificarCantidad restates the cost in the line's unit, and VerificarPrecio compares the price
 * with that cost, so they belong in this order. CalcularLinea leaves tax and net on the line;
 * Linea::importe, the totals and the save all build on those stored values. Most checks refuse by
 * throwing Rechazo, while VerificarPedido returns the field at fault. Company, location and
 * article type come from the globals.
 */
#include "sales/pedidos.h"

#include "core/lookups/busquedas.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/itbis.h"
#include "inventory/articulos_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace pedido {

namespace {

// Filled by position: the header table and its number column, then the line table and its item
// column.
const TablasDocumento kTablas{"pedidos", "ped_codigo", "pedidos_detalle", "dpe_item", {}, {}};

// Lets flags and codes match whatever their case or padding: "s " becomes "S".
QString mayuscula(const QString& s)
{
    return s.trimmed().toUpper();
}

}  // namespace

// Call it again after a change of quantity, price, discount, taxed flag or conditions: importe()
// hands out the impuesto and neto stored here without working them out anew.
void CalcularLinea(Linea& l, const Condiciones& k)
{
    itbis::Condiciones c;
    c.tasa = k.tasaItbis;
    c.clientePaga = k.clientePaga;
    const itbis::Linea r =
        itbis::CalcularLinea(c, mayuscula(l.gravado) == "S", l.cantidad, l.precio, l.pdescuento);
    l.impuesto = r.impuesto;
    l.neto = r.neto;
}

itbis::Importe Linea::importe() const
{
    // The order's prices never hold the tax: gross and discount are the rule's at the price.
    itbis::Importe i = itbis::CalcularImporte(cantidad, precio, pdescuento, 0, false);
    // The line's own tax and net replace those of the call above. An order read from the database
    // thus keeps the tax it was saved with.
    i.impuesto = impuesto;
    i.neto = neto;
    return i;
}

// Tax and net are copied from the quotation's amounts instead of being calculated again.
// Reference, stock, cost and the stock-control flag are not filled here; LlenarArticulo sets them.
// Rows without an article are copied as well, and the totals and the save pass over them.
QList<Linea> LineasDeCotizacion(const cotizacion::Cotizacion& q)
{
    QList<Linea> r;
    for (const cotizacion::Linea& l : q.lineas) {
        Linea x;
        x.art_codigo = l.art_codigo;
        x.art_descripcion = l.art_descripcion;
        x.unm_codigo = l.unm_codigo;
        x.cantidad = l.cantidad;
        x.precio = l.precio;
        // The quotation's discount is one percentage in its header, so every line of the order
        // gets the same.
        x.pdescuento = q.cot_porciento_descuento;
        x.gravado = l.gravado;
        const itbis::Importe i = l.importe();
        x.impuesto = i.impuesto;
        x.neto = i.neto;
        r << x;
    }
    return r;
}

// Rows without an article add neither to the count nor to the sums: three rows with one blank give
// items 2. GrabarPedido skips rows by the same test, and the two must stay alike for the header to
// match the lines.
Totales SumarTotales(const QList<Linea>& lineas)
{
    Totales t;
    itbis::SumaLineas suma;
    for (const Linea& l : lineas) {
        if (l.art_codigo.trimmed().isEmpty()) continue;
        ++t.items;
        suma.agregar(l.importe());
    }
    suma.asignar(t);
    return t;
}

// Fills the line from the article's row, but respects a unit and a price that it already carries.
// A line priced at 95 stays at 95 when the article's price is 100, while one at 0 takes the 100.
void LlenarArticulo(db::Connection& c, const db::Row& articulo, const QString& alm_codigo,
                    const QString& costoUtilizado, Linea& l)
{
    l.art_codigo = articulo.str("art_codigo").trimmed();
    l.art_descripcion = articulo.str("art_descripcion");
    l.art_referencia = articulo.str("art_referencia").trimmed();
    if (l.unm_codigo.trimmed().isEmpty()) l.unm_codigo = articulo.str("unm_codigo").trimmed();
    if (!(l.precio > 0)) l.precio = articulo.dbl("art_precio");
    l.gravado = mayuscula(articulo.str("art_ind_impuesto"));
    l.controla = mayuscula(articulo.str("art_controla_existencia"));
    // Cleared before the early returns below, so a line whose article is changed does not keep the
    // stock and cost of the one before.
    l.existencia = 0;
    l.costo = 0;
    // Stock and cost only of the articles whose stock is kept.
    if (l.controla != "S") return;
    db::Query q(c);
    q.sql("select ara_existencia, ara_costo_promedio, ara_ultimo_costo, ara_costo_estandar")
        .sql("  from articulos_almacen")
        .sql(" where cia_codigo = :cia and alm_codigo = :alm and tpi_codigo = :tpi")
        .sql("   and art_codigo = :art")
        .bind("cia", gs_cia_codigo)
        .bind("alm", alm_codigo.trimmed())
        .bind("tpi", gs_tpi_codigo)
        .bind("art", l.art_codigo)
        .open();
    // An article not stocked in this warehouse stays at zero stock with controla "S", so
    // VerificarCantidad will refuse any quantity above zero.
    if (q.isEmpty()) return;
    l.existencia = q.dbl("ara_existencia");
    // "P" takes the average cost, "U" the last and "E" the standard one; with any other value the
    // cost stays 0.
    const QString metodo = mayuscula(costoUtilizado);
    if (metodo == "P") l.costo = q.dbl("ara_costo_promedio");
    if (metodo == "U") l.costo = q.dbl("ara_ultimo_costo");
    if (metodo == "E") l.costo = q.dbl("ara_costo_estandar");
}

// The unit must exist and, when the article has a base unit, convert to it. A factor of zero or
// less is taken to mean that no conversion is defined. With a blank base only the unit's existence
// is checked.
void VerificarUnidad(db::Connection& c, const QString& unm_codigo, const QString& base)
{
    const QString unm = mayuscula(unm_codigo);
    db::Query q(c, "select unm_codigo from unidades_medidas where unm_codigo = :unm");
    q.bind("unm", unm).open();
    if (q.isEmpty()) throw Rechazo(kUnidadNoEncontrada);
    if (!base.trimmed().isEmpty() && FactorConversion(c, unm, base) <= 0)
        throw Rechazo(kConversionNoDefinida);
}

// Restates cost and quantity between the line's unit and the base unit, and returns the factor
// used. With a factor of 12, a quantity of 2 and a base cost of 10, the line's cost becomes 120
// and its base quantity 24; a stock of 20 is then refused. If either unit is blank the factor is
// 1.
double VerificarCantidad(db::Connection& c, Linea& l, const QString& base, double costoBase)
{
    double factor = 1;
    if (!l.unm_codigo.trimmed().isEmpty() && !base.trimmed().isEmpty()) {
        factor = FactorConversion(c, l.unm_codigo, base);
        if (factor <= 0) throw Rechazo(kSinConversiones);
    }
    // Worked out from costoBase and not from the line's earlier cost, so a second call does not
    // multiply it twice. Both fields are already changed when the stock check below throws.
    l.costo = costoBase * factor;
    l.cantidadBase = CantidadEnBase(l.cantidad, factor);
    // Stock is compared in base units, and an order for exactly what is in stock passes.
    if (mayuscula(l.controla) == "S" && l.existencia < l.cantidadBase)
        throw Rechazo(kMayorExistencia);
    return factor;
}

// Expects l.costo in the same unit as l.precio, which is how VerificarCantidad leaves it.
void VerificarPrecio(db::Connection& c, const Linea& l)
{
    if (!(l.precio > 0)) throw Rechazo(kPrecioCero);
    if (l.art_codigo.trimmed().isEmpty()) throw Rechazo(kFaltaArticuloPrecio);
    const db::Row art = LeerArticulo(c, l.art_codigo.trimmed());
    if (art.isEmpty()) throw Rechazo(kArticuloNoEncontrado);
    // A price equal to the cost is refused too, unless the article is marked to be sold below
    // cost.
    if (mayuscula(art.str("art_facturar_debajo_costo")) != "S" &&
        num::compararMontos(l.precio, l.costo) <= 0)
        throw Rechazo(kPrecioBajoCosto);
}

// The location sets the highest discount, and that value itself is allowed: with a limit of 10, a
// discount of 10 passes and 12 does not. Without a row for the location the limit is 0, so every
// discount is refused. A line without discount needs no query.
void VerificarDescuento(db::Connection& c, double pdescuento)
{
    if (!(pdescuento > 0)) return;
    db::Query q(c, "select loc_descuento_ventas from localidades "
                   "where cia_codigo = :cia and loc_codigo = :loc");
    q.bind("cia", gs_cia_codigo).bind("loc", gs_loc_codigo).open();
    const double maximo = q.isEmpty() ? 0 : q.dbl("loc_descuento_ventas");
    if (num::compararMontos(pdescuento, maximo) > 0) throw Rechazo(kDescuentoNoValido);
}

// A type that does not exist gets the same refusal as one that is not for orders.
QString VerificarTipoPedido(db::Connection& c, const QString& tdo_codigo)
{
    db::Query q(c, "select tdo_descripcion, tdo_tipo from tipos_documentos "
                   "where cia_codigo = :cia and tdo_codigo = :tdo");
    q.bind("cia", gs_cia_codigo).bind("tdo", tdo_codigo.trimmed()).open();
    if (q.isEmpty() || mayuscula(q.str("tdo_tipo")) != "PE") throw Rechazo(kNoEsPedido);
    return q.str("tdo_descripcion").trimmed();
}

// Stops at the first fault, so the order of the tests decides which message the user sees. The
// customer is looked up once the codes before it are known to be filled. The lines are not
// examined here.
std::optional<Falta> VerificarPedido(db::Connection& c, const Pedido& p)
{
    if (p.tdo_codigo.trimmed().isEmpty()) return Falta{Campo::Tipo, kFaltaTipo};
    if (!p.ped_fecha.isValid()) return Falta{Campo::Fecha, kFaltaFecha};
    if (p.alm_codigo.trimmed().isEmpty()) return Falta{Campo::Almacen, kFaltaAlmacen};
    if (p.clt_codigo.trimmed().isEmpty()) return Falta{Campo::Cliente, kFaltaCliente};
    if (p.ven_codigo.trimmed().isEmpty()) return Falta{Campo::Vendedor, kFaltaVendedor};
    db::Query q(c, "select clt_codigo from clientes where cia_codigo = :cia and clt_codigo = :clt");
    q.bind("cia", gs_cia_codigo).bind("clt", p.clt_codigo.trimmed()).open();
    if (q.isEmpty()) return Falta{Campo::Cliente, kClienteNoEncontrado};
    if (p.mon_codigo.trimmed().isEmpty()) return Falta{Campo::Moneda, kFaltaMoneda};
    if (!(p.mon_tasa > 0)) return Falta{Campo::Tasa, kTasaNoValida};
    return std::nullopt;
}

// An empty answer means the order may still be changed. Only "A" and "R" block it; any other
// state, a blank one included, does not.
QString Bloqueo(const QString& ped_estado)
{
    if (mayuscula(ped_estado) == "A") return kEstaActualizado;
    if (mayuscula(ped_estado) == "R") return kFueRechazado;
    return {};
}

// Collects the checks, header and lines first and leaves the writing to g.grabar.
bool GrabarPedido(db::Connection& c, Pedido& p,
                  const std::function<void(GrabadorDocumento::Paso)>& trasPaso)
{
    GrabadorDocumento g(kTablas);
    g.trasPaso = trasPaso;
    g.mensajeCancelado = kCancelado;
    // Holds p by reference, which is sound because grabar runs before this function returns.
    // Rechazo carries just the text, so the field named by Falta is lost on this path.
    g.verificar = [&p](db::Connection& cn) {
        if (const auto f = VerificarPedido(cn, p)) throw Rechazo(f->texto);
    };
    // The lines as the invoice's: an order is what a later invoice takes.
    g.lineasDigitadas = ReglasLineasDigitadas{.cantidad = "dpe_cantidad",
                                              .precio = "dpe_precio",
                                              .descuento = "dpe_pdescuento",
                                              .fecha = "ped_fecha"};
    // Another workstation may have posted or rejected it meanwhile.
    g.alModificar = [](const db::Row& r) {
        const QString b = Bloqueo(r.str("ped_estado"));
        if (!b.isEmpty()) throw Rechazo(b);
    };

    DocumentoAGrabar d;
    d.tdo_codigo = p.tdo_codigo.trimmed();
    d.numero = p.ped_codigo;
    QList<Linea> guardadas;
    int fila = 0;
    for (const Linea& l : p.lineas) {
        ++fila;
        // An empty row of the grid is no line of the order.
        if (l.art_codigo.trimmed().isEmpty()) continue;
        guardadas << l;
        g.lineasDigitadas->numerosLinea << fila;
        const itbis::Importe i = l.importe();
        // Tax and net are rounded as they are stored; the other amounts go in as importe() gives
        // them. Date and warehouse are the order's, repeated on each line.
        d.lineas << CamposFila{{"dpe_fecha", p.ped_fecha},
                               {"alm_codigo", p.alm_codigo.trimmed()},
                               {"tpi_codigo", gs_tpi_codigo},
                               {"art_codigo", l.art_codigo.trimmed()},
                               {"unm_codigo", l.unm_codigo.trimmed()},
                               {"dpe_cantidad", l.cantidad},
                               {"dpe_precio", l.precio},
                               {"dpe_bruto", i.bruto},
                               {"dpe_pdescuento", l.pdescuento},
                               {"dpe_descuento", i.descuento},
                               {"dpe_subtotal", i.subtotal},
                               {"dpe_impuesto", num::redondearMonto(i.impuesto)},
                               {"dpe_neto", num::redondearMonto(i.neto)},
                               {"dpe_estado", "P"}};
    }
    // The header is what the stored lines add up to.
    const Totales t = SumarTotales(guardadas);
    d.encabezado = {{"ped_fecha", p.ped_fecha},
                    {"clt_codigo", p.clt_codigo.trimmed()},
                    {"ven_codigo", p.ven_codigo.trimmed()},
                    {"cpa_codigo", p.cpa_codigo.trimmed()},
                    {"alm_codigo", p.alm_codigo.trimmed()},
                    {"ped_concepto", p.ped_concepto},
                    {"mon_codigo", p.mon_codigo.trimmed()},
                    {"mon_tasa", p.mon_tasa},
                    {"ped_bruto", t.bruto},
                    {"ped_descuento", t.descuento},
                    {"ped_subtotal", t.subtotal},
                    {"ped_impuesto", t.impuesto},
                    {"ped_neto", t.neto},
                    {"ped_estado", "P"}};
    // The two reference columns go together, and are left out of the save altogether when the
    // order names no source type.
    if (!p.tdo_codigo_referencia.trimmed().isEmpty()) {
        d.encabezado.append({"tdo_codigo_referencia", p.tdo_codigo_referencia.trimmed()});
        d.encabezado.append({"ped_codigo_referencia", p.ped_codigo_referencia});
    }
    // p is changed only after a successful save, so a failed one leaves the caller's number, state
    // and totals as they were. The number is taken from d afterwards, since grabar is handed d and
    // p does not have a new order's number yet.
    if (!g.grabar(c, d)) return false;
    p.totales = t;
    p.ped_codigo = d.numero;
    p.ped_estado = "P";
    return true;
}

// Reads the order whatever its state; whether it may be changed is for Bloqueo to say.
std::optional<Pedido> LeerPedido(db::Connection& c, const QString& tdo_codigo, qint64 ped_codigo)
{
    db::Query h(c);
    h.sql("select * from pedidos where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and ped_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", ped_codigo)
        .open();
    if (h.isEmpty()) return std::nullopt;
    const db::Row r = h.row();
    Pedido p;
    p.tdo_codigo = tdo_codigo.trimmed();
    p.ped_codigo = ped_codigo;
    p.tdo_codigo_referencia = r.str("tdo_codigo_referencia").trimmed();
    p.ped_codigo_referencia = r.integer("ped_codigo_referencia");
    p.ped_fecha = r.date("ped_fecha");
    p.clt_codigo = r.str("clt_codigo").trimmed();
    p.ven_codigo = r.str("ven_codigo").trimmed();
    p.cpa_codigo = r.str("cpa_codigo").trimmed();
    p.alm_codigo = r.str("alm_codigo").trimmed();
    p.ped_concepto = r.str("ped_concepto");
    p.mon_codigo = r.str("mon_codigo").trimmed();
    p.mon_tasa = r.dbl("mon_tasa");
    // Filled by position, with the item count first. It is 0 until the lines have been read, and
    // the amounts are the stored ones, not a new sum.
    p.totales = {0,
                 r.dbl("ped_bruto"),
                 r.dbl("ped_descuento"),
                 r.dbl("ped_subtotal"),
                 r.dbl("ped_impuesto"),
                 r.dbl("ped_neto")};
    p.ped_estado = mayuscula(r.str("ped_estado"));

    // The left join keeps lines whose article is missing. Description, reference and taxed flag
    // come from the article as it is now, while price, tax and net are those saved with the order.
    db::Query d(c);
    d.sql("select dpe.*, art.art_descripcion, art.art_referencia, art.art_ind_impuesto")
        .sql("  from pedidos_detalle dpe")
        .sql("  left join articulos art on art.cia_codigo = dpe.cia_codigo")
        .sql("   and art.tpi_codigo = :tpi and art.art_codigo = dpe.art_codigo")
        .sql(" where dpe.cia_codigo = :cia and dpe.loc_codigo = :loc")
        .sql("   and dpe.tdo_codigo = :tdo and dpe.ped_codigo = :num")
        .sql(" order by dpe.dpe_item")
        .bind("tpi", gs_tpi_codigo)
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", ped_codigo)
        .open();
    for (const db::Row& f : d.rows()) {
        Linea l;
        l.art_codigo = f.str("art_codigo").trimmed();
        l.art_descripcion = f.str("art_descripcion");
        l.art_referencia = f.str("art_referencia").trimmed();
        l.unm_codigo = f.str("unm_codigo").trimmed();
        l.cantidad = f.dbl("dpe_cantidad");
        l.precio = f.dbl("dpe_precio");
        l.pdescuento = f.dbl("dpe_pdescuento");
        l.impuesto = f.dbl("dpe_impuesto");
        l.neto = f.dbl("dpe_neto");
        // Without an article the flag is null, and the line keeps the value gravado starts with
        // instead of an empty one.
        if (!f.isNull("art_ind_impuesto")) l.gravado = mayuscula(f.str("art_ind_impuesto"));
        p.lineas << l;
    }
    p.totales.items = static_cast<int>(p.lineas.size());
    return p;
}

// Returns one row per order line, with the header, company and customer data repeated on each. The
// lines are inner-joined, so an order without any gives an empty list; a missing seller, article
// or customer just leaves its columns null. Rows come by article code and then item, unlike
// LeerPedido, which follows the item order.
QList<db::Row> LeerPedidoReporte(db::Connection& c, const QString& tdo_codigo, qint64 ped_codigo)
{
    db::Query q(c);
    q.sql("select cia.cia_descripcion, cia.cia_rnc, cia.cia_slogan,")
        .sql("       loc.loc_descripcion, loc.loc_direccion, loc.loc_telefono,")
        .sql("       tdo.tdo_descripcion, tdo.tdo_msg_pie_pagina, tdo.tdo_vista_previa,")
        .sql("       ven.ven_nombre, ped.*, dpe.dpe_item, dpe.art_codigo, dpe.unm_codigo,")
        .sql("       dpe.dpe_cantidad, dpe.dpe_precio, dpe.dpe_bruto, dpe.dpe_pdescuento,")
        .sql("       dpe.dpe_descuento, dpe.dpe_subtotal, dpe.dpe_impuesto, dpe.dpe_neto,")
        .sql("       art.art_descripcion, art.art_referencia,")
        .sql("       clt.clt_nombres as cliente_nombres, clt.clt_apellidos as cliente_apellidos,")
        .sql("       clt.clt_direccion as cliente_direccion, clt.clt_telefono as cliente_telefono")
        .sql("  from pedidos ped")
        .sql("  join companias cia on cia.cia_codigo = ped.cia_codigo")
        .sql("  join localidades loc on loc.cia_codigo = ped.cia_codigo")
        .sql("   and loc.loc_codigo = ped.loc_codigo")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = ped.cia_codigo")
        .sql("   and tdo.tdo_codigo = ped.tdo_codigo")
        .sql("  join pedidos_detalle dpe on dpe.cia_codigo = ped.cia_codigo")
        .sql("   and dpe.loc_codigo = ped.loc_codigo and dpe.tdo_codigo = ped.tdo_codigo")
        .sql("   and dpe.ped_codigo = ped.ped_codigo")
        .sql("  left join vendedores ven on ven.cia_codigo = ped.cia_codigo")
        .sql("   and ven.ven_codigo = ped.ven_codigo")
        .sql("  left join articulos art on art.cia_codigo = dpe.cia_codigo")
        .sql("   and art.tpi_codigo = :tpi and art.art_codigo = dpe.art_codigo")
        .sql("  left join clientes clt on clt.cia_codigo = ped.cia_codigo")
        .sql("   and clt.clt_codigo = ped.clt_codigo")
        .sql(" where ped.cia_codigo = :cia and ped.loc_codigo = :loc")
        .sql("   and ped.tdo_codigo = :tdo and ped.ped_codigo = :num")
        .sql(" order by dpe.art_codigo, dpe.dpe_item")
        .bind("tpi", gs_tpi_codigo)
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", ped_codigo)
        .open();
    return q.rows();
}

}  // namespace pedido
