/*
 * Checks, prices, stores and reads back pro-formas, leaning on the invoice's line rules wherever
 * the two documents agree. A screen fills a line from its article, has unit, quantity, price and
 * discount verified as they are typed, then recalculates the lines for the totals. Storing
 * verifies the whole document again, rebuilds the header sums from the lines and hands the writing
 * to GrabadorDocumento through callbacks. Refusals travel as Rechazo exceptions, except where a
 * result carries the fault back to the caller. Company, location and article type come from the
 * session globals, so these must be set beforehand.
 */
#include "invoicing_variants/prefacturas_reglas.h"

#include "core/cuadrecontable.h"

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "inventory/articulos_reglas.h"
#include "inventory/precios_reglas.h"
#include "invoicing/encabezado_reglas.h"
#include "invoicing/financiamiento.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace prefactura {

namespace {

// The invoice line rules speak with the invoice's texts; the pro-forma's own are these.
template <class F>
void ConTextosPrefactura(F&& f)
{
    // The refusal is recognised by comparing its text with the invoice's constants, since the
    // exception is told apart by nothing else here. A text outside the list is rethrown unchanged,
    // so a new invoice refusal reaches the user in the invoice's words until it gets a line of its
    // own.
    try {
        f();
    } catch (const Rechazo& e) {
        const QString t = e.text();
        if (t == ::kUnidadNoEncontrada) throw Rechazo(kUnidadNoEncontrada);
        if (t == ::kConversionUnidadFactura) throw Rechazo(kConversionNoDefinida);
        if (t == ::kSinConversiones) throw Rechazo(kSinConversiones);
        if (t == ::kCantidadMayorExistencia) throw Rechazo(kCantidadMayorExistencia);
        if (t == ::kArticuloNoEncontrado) throw Rechazo(kArticuloNoEncontrado);
        if (t == ::kDescuentoNoValido) throw Rechazo(kDescuentoLocalidad);
        throw;
    }
}

// Names the header and detail tables with their number columns; GrabadorDocumento is built from it
// in GrabarPrefactura.
const TablasDocumento kTablas{"prefacturas", "prf_codigo", "prefacturas_detalle",
                              "dpf_item",    {},           {}};

// Trimming and upper-casing let a padded or lower-case letter compare equal to the constants used
// by the callers.
QString Estado(const db::Row& r, const char* col)
{
    return r.str(QString::fromLatin1(col)).trimmed().toUpper();
}

// The refusal a stored pro-forma gives to being changed; empty when it may be.
QString BloqueoPrefactura(const db::Row& r)
{
    // The order decides which reason is given: an authorised pro-forma answers kAutorizada
    // whatever its state letter says.
    if (Estado(r, "prf_indicador_autorizada") == "S") return kAutorizada;
    if (Estado(r, "prf_estado") == "A") return kActualizada;
    if (Estado(r, "prf_estado") == "R") return kRechazada;
    return {};
}

// The line's figures as the pro-forma stores them, in cents, gross and discount before the tax;
// a line given with its tax and net only gets the others from them. They stay in cents through
// the header's sums and become amounts at the bind.
itbis::ImporteCentavos ImportePrefactura(const factura::Linea& l)
{
    // LeerPrefactura fills neither gross, discount nor subtotal, so a line coming from storage
    // depends on the completing branch to get them.
    if (cuadre::Centavos(l.dfa_bruto) == 0 && cuadre::Centavos(l.dfa_descuento) == 0 &&
        cuadre::Centavos(l.dfa_subtotal) == 0)
        return itbis::AntesDeItbis(ImporteCompletadoLinea(l));
    return itbis::AntesDeItbis(ImporteLinea(l));
}

// Builds the detail row from three sources: the warehouse and date of the header, the typed values
// of the line, and the amounts in cents already worked out in i. idprefactura must stay the first
// field: it is a placeholder here, and GrabarPrefactura overwrites position 0 once the identifier
// is known. The interest-free price and the initial's proportion are stored as zero unless the
// line was sold with interest.
CamposFila CamposLinea(const Prefactura& p, const Linea& x, const itbis::ImporteCentavos& i)
{
    using cuadre::Monto;
    const factura::Linea& l = x.l;
    const QString retiro = l.art_despacho_conduce.trimmed().toUpper() == "S" ? "S" : "N";
    return {
        {"idprefactura", 0},
        {"dpf_fecha", factura::AVariante(p.e.prf_fecha)},
        {"alm_codigo", p.e.alm_codigo.trimmed()},
        {"tpi_codigo", gs_tpi_codigo},
        {"art_codigo", l.art_codigo.trimmed()},
        {"art_descripcion", l.art_descripcion},
        {"art_referencia", l.art_referencia},
        {"unm_codigo", l.unm_codigo.trimmed()},
        {"dpf_cantidad", l.dfa_cantidad},
        {"dpf_precio", l.dfa_precio},
        {"dpf_precio_minimo", num::redondearMonto(x.dpf_precio_minimo)},
        {"dpf_precio_itbis", l.dfa_precio_itbis},
        {"dpf_bruto", Monto(i.bruto)},
        {"dpf_pdescuento", l.dfa_pdescuento},
        {"dpf_descuento", Monto(i.descuento)},
        {"dpf_subtotal", Monto(i.subtotal)},
        {"dpf_impuesto", Monto(i.impuesto)},
        {"dpf_neto", Monto(i.neto)},
        {"dpf_costo_unitario", l.dfa_costo_unitario},
        {"dpf_costo_total", l.dfa_costo_unitario * l.dfa_cantidad},
        {"dpf_estado", QStringLiteral("P")},
        {"art_despacho_conduce", retiro},
        {"ven_codigo", l.ven_codigo.trimmed()},
        {"dpf_precio_sin_interes", x.conInteres ? x.dpf_precio_sin_interes : 0.0},
        {"dpf_proporcion_inicial", x.conInteres ? x.dpf_proporcion_inicial : 0.0},
    };
}

}  // namespace

// ---- Header ----

TipoPrefactura LeerTipoPrefactura(db::Connection& c, const QString& tdo_codigo)
{
    // An unknown type comes back with existe false and no exception, leaving the caller to choose
    // the answer; a type that exists but is not PF is refused outright.
    const TipoFactura f = LeerTipoFactura(c, tdo_codigo);
    TipoPrefactura t;
    if (!f.existe) return t;
    if (f.tdo_tipo != "PF") throw Rechazo(kNoEsTipoPrefactura);
    t.existe = true;
    t.descripcion = f.descripcion;
    t.credito = f.credito;
    t.modificarFecha = f.modificarFecha;
    t.autorizar = f.autorizar.trimmed().toUpper() == "S";
    return t;
}

int VerificarCondicionPrefactura(db::Connection& c, const QString& cpa_codigo,
                                 const QString& clt_codigo, const QString& clienteDefecto)
{
    // The days of the payment condition tell cash from credit: 0 is cash, 30 is credit. With no
    // default customer given, the restriction below does not apply.
    const db::Row r = LeerCondicionPago(c, cpa_codigo.trimmed());
    const int dias = r.toInt("cpa_dias");
    // The cash customer of the parameters buys only cash.
    if (dias > 0 && !clienteDefecto.trimmed().isEmpty() &&
        clt_codigo.trimmed() == clienteDefecto.trimmed())
        throw Rechazo(kClienteDefectoCredito);
    return dias;
}

// Returns the first fault found, with the field to send the user to, or nullopt when there is
// none. The header is tested before the lines, and missing salesmen before zero amounts, so one
// fault is reported at a time in that order.
std::optional<Falta> VerificarPrefactura(const Prefactura& p)
{
    if (p.tdo_codigo.trimmed().isEmpty()) return Falta{Campo::Tipo, kFaltaTipo};
    if (!p.e.prf_fecha.isValid()) return Falta{Campo::Fecha, kFaltaFecha};
    if (p.e.alm_codigo.trimmed().isEmpty()) return Falta{Campo::Almacen, kFaltaAlmacen};
    if (p.e.nombre_cliente.trimmed().isEmpty()) return Falta{Campo::Cliente, kFaltaCliente};
    if (!p.vendedorPorLinea && p.e.ven_codigo.trimmed().isEmpty())
        return Falta{Campo::Vendedor, kFaltaVendedor};
    // The salesman is required either in the header or on the lines, according to
    // vendedorPorLinea. The position reported counts from zero: item 3 gives 2, and a line not
    // numbered yet gives its place in the list.
    for (int i = 0; i < p.lineas.size(); ++i) {
        const factura::Linea& l = p.lineas.at(i).l;
        if (p.vendedorPorLinea && !l.art_codigo.trimmed().isEmpty() &&
            l.ven_codigo.trimmed().isEmpty())
            return Falta{Campo::VendedorLinea, kFaltaVendedorLinea,
                         l.dfa_item > 0 ? l.dfa_item - 1 : i};
    }
    for (int i = 0; i < p.lineas.size(); ++i) {
        const factura::Linea& l = p.lineas.at(i).l;
        if (l.art_codigo.trimmed().isEmpty()) continue;
        // Written as a negated comparison so that zero, negative and not-a-number values are all
        // refused. Lines without an article code were skipped above, so blank rows do not block
        // the document.
        if (!(l.dfa_cantidad > 0) || !(l.dfa_precio_itbis > 0))
            return Falta{Campo::Lineas, kCerosEnLineas, l.dfa_item > 0 ? l.dfa_item - 1 : i};
    }
    return std::nullopt;
}

// ---- Lines ----

ContextoLineas ContextoPrefactura::lineas() const
{
    // Translates the pro-forma's settings into the context the invoice line rules expect. With
    // reglasAnteriores the customer's offer setting is overridden to yes and the search by serial
    // is turned off. It returns a fresh copy, which callers adjust for a single call without
    // touching the settings.
    ContextoLineas k;
    k.fecha = fecha;
    k.clienteAplicaOferta = clienteAplicaOferta || reglasAnteriores;
    k.buscarPorSerie = !reglasAnteriores;
    k.credito = credito;
    // The pro-forma checks stock only where the parameters ask for it, and takes the cost of
    // articles that control stock alone, in the base currency.
    k.afectaExistencia = controlarExistencia ? "S" : "N";
    k.afectaCosto = false;
    k.tasaMoneda = 1;
    k.costoUtilizado = costoUtilizado;
    k.itbis = itbis();
    return k;
}

itbis::Condiciones ContextoPrefactura::itbis() const
{
    // Combines the company's rate and the location's tax-receipt flag with the customer's and the
    // screen's settings. RecalcularPrefactura and VerificarPrecioPrefactura both take their
    // conditions from here, so the price and the line amounts follow the same tax rules.
    itbis::Condiciones i;
    i.tasa = gr_cia_itbis;
    i.clientePaga = clientePagaItbis;
    i.localidadNcf = gb_loc_ind_ncf;
    i.documentoNcf = true;
    i.preciosIncluyen = transparentarItbis;
    return i;
}

void LlenarLineaPrefactura(db::Connection& c, const ContextoPrefactura& k, const db::Row& art,
                           Linea& l, bool mismoArticulo, bool delivery)
{
    // The line is filled by the invoice rule, after which the values that rule may replace are put
    // back. Quantity and unit are therefore saved before the call and restored after it.
    ContextoLineas kl = k.lineas();
    kl.afectaExistencia = "S";  // the stock is read whatever the control setting
    l.l.alm_codigo = k.almacen.trimmed();
    // A screen that looks no offer up at the quantity takes the article's offer for the line as
    // typed, a unit while nothing is: a threshold of one is reached by any sale.
    const double cantidad = l.l.dfa_cantidad;
    // For instance, an empty quantity goes in as 1 for the offer lookup and is empty again on
    // return.
    if (!k.ofertasPorCantidad && !(cantidad > 0)) l.l.dfa_cantidad = 1;
    const QString unidad = l.l.unm_codigo.trimmed();
    LlenarLineaArticulo(c, kl, art, l.l, mismoArticulo, nullptr);
    if (k.conservarUnidad && !unidad.isEmpty()) l.l.unm_codigo = unidad;
    l.l.dfa_cantidad = cantidad;
    if (delivery) l.l.art_despacho_conduce = "S";
    // These two are kept on the line because VerificarDescuentoPrefactura works from the line
    // alone and does not read the article again. The minimum price is cleared, as it belongs to
    // the article that was there before.
    l.art_descuento_maximo = art.dbl("art_descuento_maximo");
    l.art_modificar_precio = art.str("art_modificar_precio").trimmed().toUpper();
    l.dpf_precio_minimo = 0;
}

void VerificarUnidadPrefactura(db::Connection& c, Linea& l, const QString& unidadAnterior)
{
    // A blank unit is accepted here without any check.
    if (l.l.unm_codigo.trimmed().isEmpty()) return;
    ConTextosPrefactura([&] { VerificarUnidadLinea(c, l.l, unidadAnterior); });
}

void VerificarCantidadPrefactura(db::Connection& c, const ContextoPrefactura& k, Linea& l)
{
    ContextoLineas kl = k.lineas();
    // Under these rules the offer is applied here, before the common check runs, so that check
    // already sees the offer's price or discount.
    if (k.reglasAnteriores) {
        // The price stays as it is; only the offer reached by the quantity may change it.
        kl.cantidadCambiaPrecio = false;
        if (k.ofertasPorCantidad && l.l.dfa_cantidad > 0) {
            const db::Row art = LeerArticulo(c, l.l.art_codigo.trimmed());
            const OfertaVenta o =
                BuscarOfertaArticulo(c, gs_cia_codigo, l.l.art_codigo.trimmed(), k.fecha,
                                     l.l.dfa_cantidad);
            // Articles whose art_ind_precio_unm is not N keep their price and discount even when
            // an offer is reached.
            if (!art.isEmpty() && o.hay &&
                art.str("art_ind_precio_unm").trimmed().toUpper() == "N") {
                // A fixed offer price wins over a percentage. An offer with price 90 and 10
                // percent sets the price to 90 and leaves the discount alone; with price 0 it sets
                // the discount to 10.
                if (o.precio > 0)
                    l.l.dfa_precio_itbis = num::redondearMonto(o.precio);
                else
                    l.l.dfa_pdescuento = o.porciento;
            }
        }
    }
    ConTextosPrefactura([&] { VerificarCantidadLinea(c, kl, l.l, nullptr); });
}

// Tests the typed price against cost and minimum, then derives the price before tax. Before each
// refusal for a low price the article's list price replaces the typed one, so a caller that
// catches the exception finds the line already corrected but dfa_precio not yet recomputed.
void VerificarPrecioPrefactura(db::Connection& c, const ContextoPrefactura& k, Linea& l)
{
    const db::Row art = LeerArticulo(c, l.l.art_codigo.trimmed());
    if (art.isEmpty()) throw Rechazo(kArticuloNoEncontrado);
    // A reference, not a copy: assigning to it changes the line. In a sale with interest the
    // interest-free price is the one tested, so interest cannot lift a low price over the minimum.
    double& tecleado = l.conInteres ? l.dpf_precio_sin_interes : l.l.dfa_precio_itbis;
    const double precio = tecleado;
    const double costo = l.l.dfa_costo_unitario;
    const double lista = num::redondearMonto(art.dbl("art_precio"));
    // A price equal to the cost is refused too, unless the article allows selling below cost.
    if (!art.flag("art_facturar_debajo_costo") && num::compararMontos(precio, costo) <= 0) {
        tecleado = lista;
        throw Rechazo(kPrecioBajoCosto);
    }
    if (k.reglasAnteriores) {
        // Cost with its markup, then the minimum margin over it; the minimum is not kept.
        const double margen = art.dbl("art_margen_minimo_venta");
        // With cost 100, markup 10 and margin 20, the base is 110 and the minimum 132, so 131.99
        // is refused and 132 passes.
        const double base = costo + costo * art.dbl("art_markup_costo") / 100.0;
        if (margen > 0 && num::compararMontos(precio, base + margen / 100.0 * base) < 0) {
            tecleado = lista;
            throw Rechazo(kPrecioMargenMinimo);
        }
    }
    // Credit sales are governed by the credit markup, cash sales by the minimum margin. This
    // percentage just decides whether a minimum applies; its amount comes from PrecioMinimo. Zero
    // under reglasAnteriores skips the block, since that check was made above.
    const double margen = k.reglasAnteriores
                              ? 0
                              : art.dbl(k.credito ? "art_markup_credito" : "art_margen_minimo_venta");
    if (margen > 0) {
        const double minimo = PrecioMinimo(art, costo, k.credito, 0);
        // Stored before the comparison, so the line carries its minimum even when the price is
        // refused.
        l.dpf_precio_minimo = num::redondearMonto(minimo);
        if (num::compararMontos(precio, minimo) < 0) {
            tecleado = lista;
            throw Rechazo(kPrecioNoValido);
        }
    }
    const itbis::Condiciones i = k.itbis();
    const bool grava = i.aplica(l.l.art_ind_impuesto.trimmed().toUpper() == "S");
    // The price before tax derives from dfa_precio_itbis even when the interest-free price was the
    // one tested. If prices include the tax and the line is taxable, 118 at 18 percent becomes
    // 100; otherwise the price passes through as it is.
    const double conImpuesto = l.l.dfa_precio_itbis;
    l.l.dfa_precio =
        grava && i.preciosIncluyen ? itbis::SinItbis(conImpuesto, i.tasa) : conImpuesto;
}

// Applies the article's own maximum first and the location's rule second. Exceeding the article's
// maximum is not an exception: the discount drops to zero and the result is true, so the caller
// can tell the user.
bool VerificarDescuentoPrefactura(db::Connection& c, Linea& l, bool maximoCeroNiega)
{
    bool anulado = false;
    // With a maximum of 10, a typed 15 becomes 0. A maximum of 0 means no limit when
    // maximoCeroNiega is false, and no discount at all when it is true.
    if ((maximoCeroNiega || l.art_descuento_maximo > 0) &&
        num::compararMontos(l.art_descuento_maximo, l.l.dfa_pdescuento) < 0) {
        l.l.dfa_pdescuento = 0;
        anulado = true;
    }
    ConTextosPrefactura([&] { VerificarDescuentoLinea(c, l.l.dfa_pdescuento); });
    return anulado;
}

TotalesFactura RecalcularPrefactura(const ContextoPrefactura& k, QList<Linea>& lineas)
{
    const itbis::Condiciones i = k.itbis();
    QList<factura::Linea> ls;
    ls.reserve(lineas.size());
    for (Linea& l : lineas) {
        // The line is recalculated in place before it is copied, so the totals add up the same
        // figures the screen's lines now hold.
        CalcularLineaFactura(l.l, i);
        ls << l.l;
    }
    return SumarTotales(ls);
}

// Adds up the least the document should bring in, taxes and margin included, plus the interest on
// what is financed. Lines without an article, with an unknown article or with no margin set
// contribute nothing. The article is read once per line, so the cost grows with the document's
// length.
double MinimoEsperado(db::Connection& c, const ContextoPrefactura& k, const QList<Linea>& lineas,
                      double pagosIniciales, int cuotas, double porcientoInteres)
{
    double esperado = 0;
    const QString campo = k.credito ? "art_markup_credito" : "art_margen_minimo_venta";
    for (const Linea& l : lineas) {
        if (l.l.art_codigo.trimmed().isEmpty()) continue;
        const db::Row art = LeerArticulo(c, l.l.art_codigo.trimmed());
        if (art.isEmpty()) continue;
        const double m = art.dbl(campo);
        if (!(m > 0)) continue;
        // Tax and margin compound: cost 100 with 18 percent tax and 10 percent margin gives 129.80
        // a unit, and 259.60 for two.
        const double minimo =
            l.l.dfa_costo_unitario * (1 + art.dbl("art_porciento_itbis") / 100.0) * (1 + m / 100.0);
        esperado += l.l.dfa_cantidad * minimo;
    }
    // Simple interest on the balance after the initial payments, once per instalment. An expected
    // 1000 with 200 paid, 6 instalments and 2 percent adds 6 x 16 = 96, giving 1096.
    esperado += cuotas * (porcientoInteres / 100.0 * (esperado - pagosIniciales));
    return esperado;
}

bool CalcularDesglose(double neto, Desglose& d)
{
    // At least one instalment is assumed, which is settled before the net is tested, so d.cuotas
    // is corrected even when the result is false. With no positive net the other figures stay
    // untouched.
    if (d.cuotas <= 0) d.cuotas = 1;
    if (!(neto > 0)) return false;
    d.restante = MontoRestantePlan(neto, 0, d.inicial, d.completivo, d.inicialNoPagado);
    d.montoCuota = MontoCuotaPlan(d.restante, d.cuotas);
    // An initial paid now has no unpaid part; without one there is nothing to complete.
    if (d.inicial > 0)
        d.inicialNoPagado = 0;
    else
        d.completivo = 0;
    // A due date without an amount to fall due is dropped, so no date is left behind for a payment
    // that does not exist.
    if (!(d.completivo > 0)) d.venceCompletivo = {};
    if (!(d.inicialNoPagado > 0)) d.venceInicialNoPagado = {};
    return true;
}

double PrecioEnMoneda(double precioReferencia, double factor, const QString& operador)
{
    // A pair without a rate converts nothing rather than dividing by zero.
    if (!(factor > 0)) return precioReferencia;
    // The operator tells how the pair's rate is quoted, and this conversion runs the opposite way.
    // With a factor of 50, a price of 100 becomes 2 under * and 5000 under any other operator.
    return operador == "*" ? precioReferencia / factor : precioReferencia * factor;
}

// ---- Storage ----

bool GrabarPrefactura(db::Connection& c, Prefactura& p,
                      const std::function<void(GrabadorDocumento::Paso)>& trasPaso)
{
    // Prepares the document and its callbacks, then lets g.grabar run them. The callbacks capture
    // d, p and credito by reference, so these locals have to live until that call returns, and
    // what one callback leaves in them is seen by the next.
    GrabadorDocumento g(kTablas);
    g.trasPaso = trasPaso;
    bool credito = false;
    // The checks are repeated at saving, whatever the screen verified before. The type's credit
    // flag is kept for despuesDeLineas, which decides with it whether a cash customer is recorded.
    g.verificar = [&](db::Connection& cn) {
        if (const auto f = VerificarPrefactura(p)) throw Rechazo(f->texto);
        const TipoPrefactura t = LeerTipoPrefactura(cn, p.tdo_codigo);
        if (!t.existe) throw Rechazo(kNoEsTipoPrefactura);
        credito = t.credito;
    };
    // Another workstation may have authorised, invoiced or annulled it meanwhile.
    g.alModificar = [](const db::Row& r) {
        const QString b = BloqueoPrefactura(r);
        if (!b.isEmpty()) throw Rechazo(b);
    };

    DocumentoAGrabar d;
    d.tdo_codigo = p.tdo_codigo.trimmed();
    d.numero = p.prf_codigo;
    // The lines as the screen worked them out by the line rule, the header what they add up to.
    QList<Linea> lineas;
    // importes and lineas grow together and share an index, which the loop that builds the detail
    // relies on. A line without a description is left out of both, and so out of the header's
    // sums.
    QList<itbis::ImporteCentavos> importes;
    itbis::SumaLineas suma;
    for (const Linea& l : p.lineas) {
        if (l.l.art_descripcion.trimmed().isEmpty()) continue;
        importes << ImportePrefactura(l.l);
        suma.agregar(importes.last());
        lineas << l;
    }
    const itbis::Totales t = suma.totales();
    // The sums go into a copy, so the caller's header keeps its own figures. State P and indicator
    // N are forced whatever the caller sent: a saved pro-forma is pending and not authorised.
    Encabezado e = p.e;
    e.prf_bruto = t.bruto;
    e.prf_descuento = t.descuento;
    e.prf_subtotal = t.subtotal;
    e.prf_impuesto = t.impuesto;
    e.prf_neto = t.neto;
    e.prf_estado = "P";
    e.prf_indicador_autorizada = "N";
    d.encabezado = factura::ACampos(e);
    // The origin document goes as a pair: its number is added only when its type is present.
    if (!e.tdo_codigo_referencia.trimmed().isEmpty()) {
        d.encabezado.append({"tdo_codigo_referencia", e.tdo_codigo_referencia.trimmed()});
        d.encabezado.append({"prf_codigo_referencia", e.prf_codigo_referencia});
    }
    if (e.prf_vence_completivo_inicial.isValid())
        d.encabezado.append({"prf_vence_completivo_inicial", e.prf_vence_completivo_inicial});
    if (e.prf_vence_inicial_nopagado.isValid())
        d.encabezado.append({"prf_vence_inicial_nopagado", e.prf_vence_inicial_nopagado});
    double costo = 0;
    for (int i = 0; i < lineas.size(); ++i) {
        const Linea& l = lineas.at(i);
        d.lineas << CamposLinea(p, l, importes.at(i));
        // Summed from the kept lines without rounding: 2 units at 10 and 3 at 5 give 35.
        costo += l.l.dfa_costo_unitario * l.l.dfa_cantidad;
    }
    // The authorisation moves the goods out at this cost.
    d.encabezado.append({"prf_costo", costo});
    if (p.conInteres) d.encabezado.append({"prf_interes", e.prf_interes});
    d.proceso = p.prf_codigo > 0 ? "modificando" : "insertando";
    d.comentario = "Delivery: " + e.prf_delivery;

    g.completarEncabezado = [&d, &p](db::Connection& cn, const ClaveDocumento& k, bool existe,
                                 CamposFila& cab) {
        // Finds or assigns the internal identifier shared by header and lines. An existing
        // pro-forma keeps the one it has; a number is drawn from the PRF sequence when the
        // document is new or was stored without one, and just then is it added to the header
        // fields.
        qint64 id = 0;
        if (existe) {
            db::Query q(cn);
            q.sql(
                 "select idprefactura from prefacturas where cia_codigo = :cia and loc_codigo = "
                 ":loc")
                .sql("   and tdo_codigo = :tdo and prf_codigo = :num")
                .bind("cia", k.cia_codigo)
                .bind("loc", k.loc_codigo)
                .bind("tdo", k.tdo_codigo)
                .bind("num", k.numero)
                .open();
            if (!q.isEmpty()) id = q.rows().first().integer("idprefactura");
        }
        if (id <= 0) {
            id = SiguienteSecuencia(cn, "PRF", true);
            cab.append({"idprefactura", id});
        }
        if (existe && p.sinFinanciamiento) {
            // Nothing on screen holds them: what is stored stays. A new pro-forma has none.
            static const QStringList kPrfSinFinanciamiento = {
                "prf_orden",       "prf_inicial",         "prf_completivo_inicial",
                "prf_inicial_nopagado", "prf_monto_cuota", "prf_cantidad_cuotas",
                "prf_vence_completivo_inicial", "prf_vence_inicial_nopagado"};
            // Taking the columns out of the field list, rather than sending zeros, is what
            // preserves the stored plan.
            cab.removeIf(
                [](const auto& campo) { return kPrfSinFinanciamiento.contains(campo.first); });
        }
        // Position 0 is the idprefactura placeholder set by CamposLinea. Moving that field would
        // overwrite another column with the identifier.
        for (CamposFila& f : d.lineas) f[0].second = id;
    };
    g.despuesDeLineas = [&](db::Connection& cn, const ClaveDocumento& k, bool) {
        if (credito) return;
        db::Query b(cn);
        // Deleting first and inserting again serves new and modified documents alike and leaves
        // one row for the key. The pro-forma's number goes in fac_codigo, as the table is shared
        // with invoices.
        b.sql("delete from facturas_clientes_contado where cia_codigo = :cia and loc_codigo = :loc")
            .sql("   and tdo_codigo = :tdo and fac_codigo = :num")
            .bind("cia", k.cia_codigo)
            .bind("loc", k.loc_codigo)
            .bind("tdo", k.tdo_codigo)
            .bind("num", k.numero)
            .exec();
        factura::ClienteContado cc;
        cc.clt_codigo = p.e.clt_codigo.trimmed();
        cc.clt_nombres = p.e.nombre_cliente;
        cc.clt_apodo = p.contado.apodo;
        cc.clt_direccion = p.contado.direccion;
        cc.clt_descripcion = p.contado.descripcion;
        cc.clt_telefono = p.contado.telefono;
        cc.clt_cedula = p.contado.cedula;
        CamposFila f{{"cia_codigo", k.cia_codigo},
                     {"loc_codigo", k.loc_codigo},
                     {"tdo_codigo", k.tdo_codigo},
                     {"fac_codigo", k.numero}};
        // The key fields come first and the customer's follow. Column list and parameter names are
        // both built from f, so they cannot drift apart, but a customer field named like a key
        // would put that column in twice.
        f += factura::ACampos(cc);
        QStringList cols;
        db::Query i(cn);
        for (const auto& [col, valor] : f) {
            cols << col;
            i.bind(col, valor);
        }
        i.sql("insert into facturas_clientes_contado (" + cols.join(", ") + ")")
            .sql(" values (:" + cols.join(", :") + ")")
            .exec();
    };
    // The caller's number is updated after a successful save; when grabar returns false, p keeps
    // the number it had.
    if (!g.grabar(c, d)) return false;
    p.prf_codigo = d.numero;
    return true;
}

// Reads header, lines and cash customer of one pro-forma of the working company and location.
// nullopt means there is no such header; missing lines or a missing cash customer leave their
// parts as they were built.
std::optional<Prefactura> LeerPrefactura(db::Connection& c, const QString& tdo_codigo,
                                         qint64 prf_codigo)
{
    db::Query q(c);
    q.sql("select * from prefacturas where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and prf_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", prf_codigo)
        .open();
    if (q.isEmpty()) return std::nullopt;
    const db::Row cab = q.rows().first();
    Prefactura p;
    p.tdo_codigo = tdo_codigo.trimmed();
    p.prf_codigo = prf_codigo;
    p.e = factura::DeFila<Encabezado>(cab);
    // These fields are read by hand, matching GrabarPrefactura, which also adds several of them to
    // the header outside ACampos.
    p.e.tdo_codigo_referencia = cab.str("tdo_codigo_referencia").trimmed();
    p.e.prf_codigo_referencia = cab.integer("prf_codigo_referencia");
    p.e.prf_vence_completivo_inicial = cab.date("prf_vence_completivo_inicial");
    p.e.prf_vence_inicial_nopagado = cab.date("prf_vence_inicial_nopagado");
    p.e.prf_estado = Estado(cab, "prf_estado");
    p.e.prf_indicador_autorizada = Estado(cab, "prf_indicador_autorizada");
    p.e.prf_interes = cab.dbl("prf_interes");

    db::Query d(c);
    // The article's unit needs the alias unm_articulo because dpf.* already brings a unm_codigo,
    // the unit sold. Both joins are left joins, so a line survives without its article or a
    // conversion. Rows come by article and then item, so dfa_item, not the place in the list,
    // tells the stored item number.
    d.sql("select dpf.*, art.art_ind_impuesto, art.art_controla_existencia,")
        .sql("       art.art_descuento_maximo, art.art_modificar_precio,")
        .sql("       art.unm_codigo as unm_articulo, cnv.unm_cantidad")
        .sql("  from prefacturas_detalle dpf")
        .sql("  left join articulos art on art.cia_codigo = dpf.cia_codigo")
        .sql("   and art.tpi_codigo = dpf.tpi_codigo and art.art_codigo = dpf.art_codigo")
        .sql("  left join unidades_medidas_conversion cnv on cnv.unm_codigo = dpf.unm_codigo")
        .sql("   and cnv.unm_codigo_base = art.unm_codigo")
        .sql(" where dpf.cia_codigo = :cia and dpf.loc_codigo = :loc")
        .sql("   and dpf.tdo_codigo = :tdo and dpf.prf_codigo = :num")
        .sql(" order by dpf.art_codigo, dpf.dpf_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", p.tdo_codigo)
        .bind("num", prf_codigo)
        .open();
    for (const db::Row& r : d.rows()) {
        Linea x;
        factura::Linea& l = x.l;
        l.dfa_item = r.toInt("dpf_item");
        l.alm_codigo = r.str("alm_codigo").trimmed();
        l.tpi_codigo = r.str("tpi_codigo").trimmed();
        l.art_codigo = r.str("art_codigo").trimmed();
        l.art_descripcion = r.str("art_descripcion");
        l.art_referencia = r.str("art_referencia");
        l.unm_codigo = r.str("unm_codigo").trimmed();
        l.dfa_cantidad = r.dbl("dpf_cantidad");
        l.dfa_precio = r.dbl("dpf_precio");
        l.dfa_precio_itbis = r.dbl("dpf_precio_itbis");
        l.dfa_pdescuento = r.dbl("dpf_pdescuento");
        l.dfa_impuesto = r.dbl("dpf_impuesto");
        l.dfa_neto = r.dbl("dpf_neto");
        l.art_despacho_conduce = Estado(r, "art_despacho_conduce") == "S" ? "S" : "N";
        l.ven_codigo = r.str("ven_codigo").trimmed();
        x.dpf_precio_sin_interes = r.dbl("dpf_precio_sin_interes");
        x.dpf_proporcion_inicial = r.dbl("dpf_proporcion_inicial");
        if (!r.isNull("art_ind_impuesto")) l.art_ind_impuesto = r.str("art_ind_impuesto").trimmed();
        // The stored cost comes back with the line, so saving it again keeps it.
        l.dfa_costo_unitario = r.dbl("dpf_costo_unitario");
        const double factor = r.dbl("unm_cantidad");
        // The factor is 1 when the line uses the article's own unit or no conversion exists, so
        // the division below never meets zero. Two boxes of 12 costing 120 each give a base cost
        // of 10 and a base quantity of 24.
        l.factor_unidad =
            l.unm_codigo == r.str("unm_articulo").trimmed() || !(factor > 0) ? 1 : factor;
        l.costo_base = l.dfa_costo_unitario / l.factor_unidad;
        l.cantidad_base = l.dfa_cantidad * l.factor_unidad;
        x.dpf_precio_minimo = r.dbl("dpf_precio_minimo");
        x.art_descuento_maximo = r.dbl("art_descuento_maximo");
        x.art_modificar_precio = r.str("art_modificar_precio").trimmed().toUpper();
        p.lineas << x;
    }

    db::Query cc(c);
    cc.sql("select * from facturas_clientes_contado where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and fac_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", p.tdo_codigo)
        .bind("num", prf_codigo)
        .open();
    if (!cc.isEmpty()) {
        const db::Row r = cc.rows().first();
        // Filled by position: the order has to follow the member declarations of p.contado, and
        // swapping two texts would still compile.
        p.contado = {r.str("clt_telefono"), r.str("clt_direccion"), r.str("clt_descripcion"),
                     r.str("clt_cedula"), r.str("clt_apodo")};
    }
    return p;
}

// Turns a quotation into the header and lines of a new pro-forma without storing anything. A
// quotation that is missing, rejected or already invoiced is reported in out.error, not thrown,
// and the rest of the result then stays blank, so the caller must look at the error first.
Cotizacion LeerCotizacion(db::Connection& c, const QString& tdo_codigo, qint64 cot_codigo)
{
    Cotizacion out;
    db::Query q(c);
    q.sql("select * from cotizaciones where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and cot_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", cot_codigo)
        .open();
    if (q.isEmpty()) {
        out.error = kCotizacionNoEncontrada;
        return out;
    }
    const db::Row cot = q.rows().first();
    if (Estado(cot, "cot_estado") == "R") {
        out.error = kCotizacionRechazada;
        return out;
    }
    if (Estado(cot, "cot_estado") == "A") {
        out.error = kCotizacionFacturada;
        return out;
    }
    // Both helpers tolerate a column absent from the cotizaciones table, giving an empty text or
    // zero instead of asking the row for it.
    auto texto = [&cot](const char* col) {
        const QString n = QString::fromLatin1(col);
        return cot.has(n) ? cot.str(n).trimmed() : QString();
    };
    auto monto = [&cot](const char* col) {
        const QString n = QString::fromLatin1(col);
        return cot.has(n) ? cot.dbl(n) : 0.0;
    };
    Encabezado& e = out.e;
    e.clt_codigo = texto("clt_codigo");
    e.ven_codigo = texto("ven_codigo");
    e.cpa_codigo = texto("cpa_codigo");
    e.alm_codigo = texto("alm_codigo");
    e.prf_concepto = cot.str("cot_concepto");
    e.mon_codigo = texto("mon_codigo");
    e.mon_tasa = monto("mon_tasa");
    e.prf_bruto = monto("cot_bruto");
    e.prf_descuento = monto("cot_monto_descuento");
    // A quotation stored before it kept its subtotal has none.
    e.prf_subtotal = cot.has("cot_subtotal") && !cot.isNull("cot_subtotal")
                         ? monto("cot_subtotal")
                         : num::redondearMonto(e.prf_bruto - e.prf_descuento);
    e.prf_impuesto = monto("cot_impuesto");
    e.prf_neto = monto("cot_neto");
    e.tdo_codigo_referencia = tdo_codigo.trimmed();
    e.prf_codigo_referencia = cot_codigo;

    db::Query cl(c,
                 "select clt_nombres, clt_direccion, clt_telefono from clientes "
                 "where cia_codigo = :cia and clt_codigo = :clt");
    cl.bind("cia", gs_cia_codigo).bind("clt", e.clt_codigo).open();
    // When the customer is not on file the name stays empty, and VerificarPrefactura will refuse
    // the pro-forma until one is given.
    if (!cl.isEmpty()) {
        const db::Row r = cl.rows().first();
        e.nombre_cliente = r.str("clt_nombres");
        out.direccion = r.str("clt_direccion");
        out.telefono = r.str("clt_telefono");
    }

    db::Query d(c);
    d.sql("select dco.*, art.art_descripcion, art.art_ind_impuesto")
        .sql("  from cotizaciones_detalle dco")
        .sql("  left join articulos art on art.cia_codigo = dco.cia_codigo")
        .sql("   and art.tpi_codigo = :tpi and art.art_codigo = dco.art_codigo")
        .sql(" where dco.cia_codigo = :cia and dco.loc_codigo = :loc")
        .sql("   and dco.tdo_codigo = :tdo and dco.cot_codigo = :num")
        .sql(" order by dco.dco_item")
        .bind("tpi", gs_tpi_codigo)
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", cot_codigo)
        .open();
    // The quotation's discount percentage is held in its header, so the same one is given to each
    // line.
    const double pdescuento = monto("cot_porciento_descuento");
    for (const db::Row& r : d.rows()) {
        Linea x;
        factura::Linea& l = x.l;
        l.art_codigo = r.str("art_codigo").trimmed();
        l.art_descripcion = r.str("art_descripcion");
        l.dfa_cantidad = r.dbl("dco_cantidad");
        l.dfa_precio = r.dbl("dco_precio");
        l.dfa_precio_itbis = r.dbl("dco_precio_itbis");
        l.dfa_pdescuento = pdescuento;
        l.dfa_impuesto = r.dbl("dco_impuesto");
        l.dfa_neto = r.dbl("dco_neto");
        if (!r.isNull("art_ind_impuesto")) l.art_ind_impuesto = r.str("art_ind_impuesto").trimmed();
        // Without a warehouse in the header, the first line that names one supplies it; later
        // lines do not change it.
        if (e.alm_codigo.isEmpty()) e.alm_codigo = r.str("alm_codigo").trimmed();
        out.lineas << x;
    }
    return out;
}

}  // namespace prefactura
