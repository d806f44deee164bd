/*
 * Works out the landed cost of an import liquidation, line by line and for the header, then saves
 * it and reads it back. The line calculations take the header's amounts, share them out by article
 * dimension or by FOB, and leave the results in the line; the totals come from the header's own
 * amounts, not from the lines. Saving expects lines and totals already calculated: it copies them
 * into fields and hangs its checks and accounting lines on the document writer as callbacks. The
 * functions that value the goods are shared with the posting, so that the accounting lines and the
 * stock entry carry the same figures.
 */
#include "purchasing/liquidacion_reglas.h"

#include <map>

#include "core/cuadrecontable.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "inventory/contableinventario.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace liqimp {

namespace {

const TablasDocumento kTablasLiquidacion{
    "liquidacion", "liq_numero", "liquidacion_detalle", "lid_item", {}, {}};

// What a cell or field shows: amounts with two decimals, the FOB price and the dimension
// factor with four.
double d2(double v)
{
    return num::redondear(v, 2);
}
double d4(double v)
{
    return num::redondear(v, 4);
}

// Codes read from the database or typed are compared after this, so "e " and "E" count as the same
// value.
QString mayusculaLiq(const QString& s)
{
    return s.trimmed().toUpper();
}

// The accounting lines rely on the empty value this gives for an invalid date; the header fields
// test the date first and leave the field out.
QVariant fechaLiq(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

}  // namespace

// These five amounts are in RD$, so they are added after the exchange rate has been applied.
// Freight and the other cost are in the FOB's currency and stay out, and the customs taxes reach a
// line through its own unit tax. The header total adds the same five one by one: a new expense
// must go in both places, or the lines would no longer carry what the header charges.
double MontosLiquidacion::gastosADistribuir() const
{
    double e = otrosGastos;
    e += gastoLey;
    e += gastosAduana;
    e += seguro;
    e += gastosFinancieros;
    return e;
}

// The quantity is rounded first so that the tax is worked out on the quantity that will be saved.
// The product itself keeps its decimals here and is rounded on saving.
void CalcularCantidadLiquidacion(LineaLiquidacion& l)
{
    l.cantidad = d2(l.cantidad);
    l.impuestos = l.impuestoUnitario * l.cantidad;
}

// Costs one line in one of two modes. With a dimension factor, the header's freight, other cost
// and expenses are amounts per unit of dimension and are multiplied by the factor. Without one,
// the line takes the share its FOB has in the header's FOB, divided by its quantity. Either way
// the total is the landed cost of one unit of the quantity. A refused line is left unchanged.
ResultadoLineaLiq CalcularLineaLiquidacion(LineaLiquidacion& l, const MontosLiquidacion& m,
                                           CeldaLiquidacion celda, double* factor)
{
    // Cleared before the checks, so a caller that gets a refusal reads 0 and not the factor of an
    // earlier line.
    if (factor) *factor = 0;
    // Value mode divides by the quantity: a line without one is left as it is, whichever cell
    // was left.
    if (!(l.cantidad > 0)) return ResultadoLineaLiq::SinCantidad;
    // A missing cost is refused only when the FOB cell itself was left; from another cell the line
    // is calculated with the cost it has, zero included.
    if (celda == CeldaLiquidacion::Fob && !(l.costoFob > 0)) return ResultadoLineaLiq::SinCostoFob;

    // Four decimals are kept for the calculation although the table gets two. With 1.2345 and 1000
    // units the FOB is 1234.50, where the saved 1.23 would give 1230.00, so value mode must keep
    // using the stored line total.
    l.costoFob = d4(l.costoFob);
    const double e = m.gastosADistribuir();
    double f = 0;
    if (l.factorDimension > 0) {
        // The conversion divides the total below, so a missing one counts as 1 and is written back
        // to the line.
        if (!(l.cantidadConversion > 0)) l.cantidadConversion = 1;
        // In this mode the field holds the dimension factor, not money. That is why
        // FobLineaLiquidacion multiplies cost by quantity for these lines instead of reading it.
        l.totalFob = d4(l.factorDimension);
        f = l.totalFob;
        if (mayusculaLiq(l.baseFlete) == "P") {
            // The freight of this base is per unit of the base unit, in RD$ after the rate.
            l.costoFlete = d2(l.cantidadConversion * f);
            l.otroCosto = d2(m.otroCosto * f);
            l.otrosGastos = d2(e * f);
            // The freight is left out of C&F here because it is already in RD$ and would otherwise
            // be multiplied by the rate. With conversion 10, factor 0.5, cost 20, header other
            // cost 2 and rate 60, freight is 5, other cost 1 and the subtotal 5 + 21 × 60 = 1265.
            l.costoCf = d2(l.costoFob);
            const double valor = (l.costoCf + l.otroCosto) * m.tasa;
            l.subtotal = d2(l.costoFlete + valor);
        } else {
            // Here the header's freight is in the FOB's currency, so it joins C&F before the rate.
            // With factor 0.5, freight 8, other cost 2, cost 20 and rate 60, C&F is 24 and the
            // subtotal 25 × 60 = 1500.
            l.costoFlete = d2(m.flete * f);
            l.otroCosto = d2(m.otroCosto * f);
            l.otrosGastos = d2(e * f);
            l.costoCf = d2(l.costoFlete + l.costoFob);
            l.subtotal = d2((l.costoCf + l.otroCosto) * m.tasa);
        }
        l.total = d2((l.subtotal + l.impuestoUnitario) + l.otrosGastos);
        // The total covers one unit of the quantity; dividing by the conversion brings it down to
        // the base unit.
        l.costoUnitario = d2(l.total / l.cantidadConversion);
        l.totalUs = d2(l.otroCosto + l.costoCf);
    } else {
        // Example: cost 10, quantity 5 and header FOB 200 give a line FOB of 50 and a share of
        // 0.25. Header freight 40, other cost 20 and expenses 1000 become 2, 1 and 50 per unit. At
        // rate 60 the subtotal is (10 + 2 + 1) × 60 = 780, and with a unit tax of 5 the total is
        // 835.
        l.totalFob = d2(l.costoFob * l.cantidad);
        // The line's share of every cost, freight or not.
        f = m.fob > 0 ? l.totalFob / m.fob : 0;
        // Rounding per unit loses cents: freight 10 over 3 units gives 3.33 each, 9.99 in all. The
        // unit totals therefore need not add up to the header, and the posting shares out the
        // header's total again, using them only as weights.
        l.costoFlete = d2(m.flete * f / l.cantidad);
        l.otroCosto = d2(m.otroCosto * f / l.cantidad);
        l.otrosGastos = d2(e * f / l.cantidad);
        // Refreshed only when the unit tax changed; after a change of quantity it is
        // CalcularCantidadLiquidacion that works it out.
        if (celda == CeldaLiquidacion::ImpuestoUnitario)
            l.impuestos = l.impuestoUnitario * l.cantidad;
        l.costoCf = d2(l.costoFlete + l.costoFob);
        l.subtotal = d2((l.costoCf + l.otroCosto) * m.tasa);
        l.total = d2((l.subtotal + l.impuestoUnitario) + l.otrosGastos);
        l.costoUnitario = l.total;
        l.totalUs = d2(l.otroCosto + l.costoCf);
    }
    // The margins are percentages over the unit cost: 25 on 835.00 gives 1043.75. A margin of zero
    // leaves the price already in the line.
    if (m.margenPm > 0) l.otroPrecio = d2((m.margenPm / 100 + 1) * l.costoUnitario);
    if (m.margenDetalle > 0) l.precio = d2((m.margenDetalle / 100 + 1) * l.costoUnitario);
    if (celda == CeldaLiquidacion::Fob) {
        if (m.gastosAduana > 0) l.gastosAduana = d2(l.total / m.gastosAduana);
        if (m.seguro > 0) l.seguro = d2(l.total / m.seguro);
        if (m.gastosFinancieros > 0) l.gastosFinancieros = d2(l.total / m.gastosFinancieros);
    }
    // The factor goes out unrounded, and only once the line has been calculated.
    if (factor) *factor = f;
    return ResultadoLineaLiq::Calculada;
}

// Example: FOB 200, freight 40, other cost 20 and rate 60 give C&F 240, 260 in foreign currency
// and a subtotal of 15600. With expenses of 1000 and taxes of 400 the total is 17000, the FOB
// factor 85.00 and the C&F factor 70.83.
TotalesLiquidacion CalcularTotalesLiquidacion(const MontosLiquidacion& m,
                                              const QList<LineaLiquidacion>& lineas)
{
    TotalesLiquidacion t;
    // This sum is for comparison with the header's FOB and takes no part in the total. It is
    // rounded at each step so that no fractions of a cent build up.
    for (const LineaLiquidacion& l : lineas) t.subtotalFob = d2(l.totalFob + t.subtotalFob);
    t.costoCf = d2(m.fob + m.flete);
    t.totalUs = d2(t.costoCf + m.otroCosto);
    t.subtotal = d2(t.totalUs * m.tasa);
    double total = t.subtotal;
    // From here on the amounts are in RD$ and must not pass through the rate; rounding waits until
    // all of them are in.
    total += m.gastoLey;
    total += m.gastosAduana;
    total += m.otrosGastos;
    total += m.seguro;
    total += m.gastosFinancieros;
    total += m.impuestos;
    t.total = d2(total);
    // Without FOB or C&F there is no factor to show.
    t.factorFob = m.fob != 0 ? d2(t.total / m.fob) : 0;
    t.factorCf = t.costoCf != 0 ? d2(t.total / t.costoCf) : 0;
    return t;
}

// The second format has no dimension mode: the line takes its share by FOB even when its article
// has a dimension factor. The checks and the cleared factor are those of CalcularLineaLiquidacion.
ResultadoLineaLiq CalcularLineaLiquidacion2(LineaLiquidacion& l, const MontosLiquidacion& m,
                                            CeldaLiquidacion celda, double* factor)
{
    if (factor) *factor = 0;
    if (!(l.cantidad > 0)) return ResultadoLineaLiq::SinCantidad;
    if (celda == CeldaLiquidacion::Fob && !(l.costoFob > 0)) return ResultadoLineaLiq::SinCostoFob;
    l.costoFob = d4(l.costoFob);
    l.totalFob = d2(l.costoFob * l.cantidad);
    const double f = m.fob > 0 ? l.totalFob / m.fob : 0;
    l.costoFlete = d2(m.flete * f / l.cantidad);
    l.otroCosto = d2(m.otroCosto * f / l.cantidad);
    l.otrosGastos = d2(m.gastosADistribuir() * f);
    if (celda == CeldaLiquidacion::ImpuestoUnitario) l.impuestos = l.impuestoUnitario * l.cantidad;
    l.costoCf = d2(l.costoFlete + l.costoFob);
    l.subtotal = d2((l.costoCf + l.otroCosto) * m.tasa);
    l.total = d2((l.subtotal + l.impuestoUnitario) + l.otrosGastos);
    l.costoUnitario = d2(l.total / l.cantidad);
    l.totalUs = d2(l.otroCosto + l.costoCf);
    if (m.margenPm > 0) l.otroPrecio = d2((m.margenPm / 100 + 1) * l.costoUnitario);
    if (m.margenDetalle > 0) l.precio = d2((m.margenDetalle / 100 + 1) * l.costoUnitario);
    if (celda == CeldaLiquidacion::Fob) {
        if (m.gastosAduana > 0) l.gastosAduana = d2(l.total / m.gastosAduana);
        if (m.seguro > 0) l.seguro = d2(l.total / m.seguro);
        if (m.gastosFinancieros > 0) l.gastosFinancieros = d2(l.total / m.gastosFinancieros);
    }
    if (factor) *factor = f;
    return ResultadoLineaLiq::Calculada;
}

// Works on a copy with the taxes at zero, so they stay out of this total while the caller's
// amounts keep them.
TotalesLiquidacion CalcularTotalesLiquidacion2(const MontosLiquidacion& m,
                                               const QList<LineaLiquidacion>& lineas)
{
    MontosLiquidacion sinImpuestos = m;
    sinImpuestos.impuestos = 0;
    return CalcularTotalesLiquidacion(sinImpuestos, lineas);
}

// Recalculates the lines in place from the header's amounts, for the second format. Lines without
// an article are skipped and keep whatever figures they had.
TotalesLiquidacion RecalcularLiquidacion2(const MontosLiquidacion& m,
                                          QList<LineaLiquidacion>& lineas)
{
    const double e = m.gastosADistribuir();
    double subtotalFob = 0;
    for (LineaLiquidacion& l : lineas) {
        if (l.art_codigo.trimmed().isEmpty()) continue;
        // The line's weight is its unit price, without the quantity: prices of 30 and 70 under a
        // header FOB of 100 take shares of 0.3 and 0.7.
        l.totalFob = d2(l.costoFob);
        // No header FOB, no share.
        const double f = m.fob > 0 ? l.totalFob / m.fob : 0;
        l.costoFlete = d2(m.flete * f);
        l.otroCosto = d2(m.otroCosto * f);
        l.impuestos = l.impuestoUnitario * l.cantidad;
        l.otrosGastos = d2(e * f);
        l.costoCf = d2(l.costoFob + l.costoFlete);
        l.subtotal = d2((l.costoCf + l.otroCosto) * m.tasa);
        l.totalUs = d2(l.otroCosto + l.costoCf);
        // The customs charges, insurance and financial charges are inside E already: their
        // shares are shown, not added again.
        if (m.gastosAduana > 0) l.gastosAduana = d2(m.gastosAduana * f);
        if (m.seguro > 0) l.seguro = d2(m.seguro * f);
        if (m.gastosFinancieros > 0) l.gastosFinancieros = d2(m.gastosFinancieros * f);
        double total = l.subtotal;
        total += l.impuestoUnitario;
        total += l.otrosGastos;
        l.total = d2(total);
        // The total is not divided by the quantity here. With cost 30, header FOB 100, freight 10,
        // no other cost, rate 60, expenses 500 and unit tax 5, the share is 0.3, the subtotal 33 ×
        // 60 = 1980 and the total 1980 + 5 + 150 = 2135.
        l.costoUnitario = l.total;
        if (m.margenPm > 0) l.otroPrecio = d2((m.margenPm / 100 + 1) * l.costoUnitario);
        if (m.margenDetalle > 0) l.precio = d2((m.margenDetalle / 100 + 1) * l.costoUnitario);
        subtotalFob = d2(subtotalFob + l.totalFob);
    }
    // The totals get an empty list because the skipped lines may still hold an old FOB that would
    // be counted; the sum built in the loop is put in afterwards.
    TotalesLiquidacion t = CalcularTotalesLiquidacion(m, {});
    t.subtotalFob = subtotalFob;
    return t;
}

// Gives the same figure before saving and at the posting. Dimension lines multiply cost and
// quantity at the two decimals the table keeps, so 1.2345 × 100 counts as 123.00 in both; the
// others use the line's stored FOB, which was calculated from four decimals.
double FobLineaLiquidacion(const LineaLiquidacion& l)
{
    if (l.factorDimension > 0) return d2(d2(l.costoFob) * d2(l.cantidad));
    return d2(l.totalFob);
}

// An empty result means the two agree to the cent; otherwise the text is the refusal message that
// both saving and posting throw.
QString DiferenciaFobLiquidacion(double fobLineas, double fob)
{
    if (cuadre::Centavos(fobLineas) == cuadre::Centavos(fob)) return {};
    return "Sub-Total FOB US$ " + num::formatearMonto(fobLineas) + " ≠ FOB " +
           num::formatearMonto(fob);
}

// Builds the header and line fields, then sets the callbacks that g.grabar works with. They
// capture the local variables by reference, so they are valid only while this function runs. The
// liquidation is only read until the save succeeds; on false it is unchanged.
bool GrabarLiquidacion(db::Connection& c, Liquidacion& l,
                       const std::function<void(GrabadorDocumento::Paso)>& trasPaso)
{
    const MontosLiquidacion& m = l.montos;
    const TotalesLiquidacion& t = l.totales;
    DocumentoAGrabar d;
    d.tdo_codigo = l.tdo_codigo.trimmed();
    d.numero = l.numero;
    // Blank transport data is stored as two spaces; other text goes in upper case, cut to 50
    // characters.
    const QString transporte = l.datosTransporte.trimmed().isEmpty()
                                   ? QStringLiteral("  ")
                                   : l.datosTransporte.toUpper().left(50);
    d.encabezado = {{"cpa_codigo", l.cpa_codigo.trimmed()}};
    // An invalid date adds no field at all, here and for the other header dates.
    if (l.fecha.isValid()) d.encabezado << qMakePair(QStringLiteral("liq_fecha"), fechaLiq(l.fecha));
    d.encabezado << qMakePair(QStringLiteral("liq_numero_factura"),
                              QVariant(l.numeroFactura.trimmed()));
    if (l.fechaFactura.isValid())
        d.encabezado << qMakePair(QStringLiteral("liq_fecha_factura"), fechaLiq(l.fechaFactura));
    if (l.fechaVence.isValid())
        d.encabezado << qMakePair(QStringLiteral("liq_fecha_vence"), fechaLiq(l.fechaVence));
    d.encabezado << qMakePair(QStringLiteral("liq_numero_importacion"),
                              QVariant(l.numeroImportacion.trimmed()));
    if (l.fechaRecibido.isValid())
        d.encabezado << qMakePair(QStringLiteral("liq_fecha_recibido"), fechaLiq(l.fechaRecibido));
    // In the header, liq_precio and liq_otro_precio hold the margins in percent, while the lines'
    // lid_precio and lid_otro_precio hold prices. The state is written as "P", the one value the
    // posting and the rejection accept.
    d.encabezado += CamposFila{{"alm_codigo", l.alm_codigo.trimmed()},
                               {"sup_codigo", l.sup_codigo.trimmed()},
                               {"mon_tasa", d2(m.tasa)},
                               {"liq_costo_fob", d2(m.fob)},
                               {"liq_costo_flete", d2(m.flete)},
                               {"liq_costo_cf", d2(t.costoCf)},
                               {"liq_otro_costo", d2(m.otroCosto)},
                               {"liq_impuestos_aduanales", d2(m.impuestos)},
                               {"liq_otros_gastos", d2(m.otrosGastos)},
                               {"liq_subtotal", d2(t.subtotal)},
                               {"liq_total", d2(t.total)},
                               {"liq_gasto_ley", d2(m.gastoLey)},
                               {"liq_gastos_aduana", d2(m.gastosAduana)},
                               {"liq_seguro", d2(m.seguro)},
                               {"liq_gastos_financieros", d2(m.gastosFinancieros)},
                               {"liq_precio", d2(m.margenDetalle)},
                               {"liq_otro_precio", d2(m.margenPm)},
                               {"liq_factor_fob", d2(t.factorFob)},
                               {"liq_factor_cf", d2(t.factorCf)},
                               {"liq_datos_transporte", transporte},
                               {"liq_estado", "P"}};
    // Goes in unrounded, and for the first format only; code that uses it brings it to cents
    // through cuadre::Parte.
    if (!l.formato2) d.encabezado << qMakePair(QStringLiteral("liq_itbis"), QVariant(l.itbis));
    for (const LineaLiquidacion& x : l.lineas) {
        // The FOB check below skips lines by this same test. The two must stay alike, or the check
        // would compare the header with lines that are not saved.
        if (x.art_codigo.trimmed().isEmpty()) continue;
        // A line carries a serial in the second format and a unit of measure in the first, and the
        // other column is not among its fields.
        d.lineas << CamposFila{{"alm_codigo", l.alm_codigo.trimmed()},
                               {"tpi_codigo", gs_tpi_codigo},
                               {"art_codigo", x.art_codigo.trimmed()},
                               {l.formato2 ? QStringLiteral("sar_codigo")
                                           : QStringLiteral("unm_codigo"),
                                l.formato2 ? x.sar_codigo.trimmed() : x.unm_codigo.trimmed()},
                               {"lid_cantidad", d2(x.cantidad)},
                               {"lid_costo_fob", d2(x.costoFob)},
                               {"lid_total_fob", d2(x.totalFob)},
                               {"lid_costo_flete", d2(x.costoFlete)},
                               {"lid_costo_cf", d2(x.costoCf)},
                               {"lid_otro_costo", d2(x.otroCosto)},
                               {"lid_total_us", d2(x.totalUs)},
                               {"lid_subtotal", d2(x.subtotal)},
                               {"lid_imp_adu_unitario", d2(x.impuestoUnitario)},
                               {"lid_impuestos_aduanales", d2(x.impuestos)},
                               {"lid_otros_gastos", d2(x.otrosGastos)},
                               {"lid_total", d2(x.total)},
                               {"lid_costo_unitario", d2(x.costoUnitario)},
                               {"lid_otro_precio", d2(x.otroPrecio)},
                               {"lid_precio", d2(x.precio)},
                               {"sup_codigo", x.sup_codigo.trimmed()},
                               {"lid_gastos_aduana", d2(x.gastosAduana)},
                               {"lid_seguro", d2(x.seguro)},
                               {"lid_gastos_financieros", d2(x.gastosFinancieros)}};
    }

    QString diario;  // the type's tdo_ediario_banco, read by the check
    GrabadorDocumento g(kTablasLiquidacion);
    g.trasPaso = trasPaso;
    g.mensajeCancelado = kLiqCancelada;
    // The second format's own cancellation text, the reason on the line below.
    if (l.formato2) g.mensajeCancelado = kLiqCanceladaFormato2 + "\n";
    // The first failed check throws and ends the save, the required fields being tested before the
    // database is asked. The check also fills diario, so it has to run before the accounting lines
    // are written.
    g.verificar = [&](db::Connection& cx) {
        if (d.tdo_codigo.isEmpty()) throw Rechazo(kLiqFaltaTipo);
        if (l.alm_codigo.trimmed().isEmpty()) throw Rechazo(kLiqFaltaAlmacen);
        if (l.sup_codigo.trimmed().isEmpty()) throw Rechazo(kLiqFaltaSuplidor);
        if (l.numeroFactura.trimmed().isEmpty()) throw Rechazo(kLiqFaltaFactura);
        // The second format shares its costs by each line's FOB unit price; it keeps its own.
        if (!l.formato2) {
            // Added in whole cents, so that many lines cannot drift from the header through binary
            // fractions.
            qint64 fobLineas = 0;
            for (const LineaLiquidacion& x : l.lineas)
                if (!x.art_codigo.trimmed().isEmpty())
                    fobLineas += cuadre::Centavos(FobLineaLiquidacion(x));
            const QString fob = DiferenciaFobLiquidacion(cuadre::Monto(fobLineas), m.fob);
            if (!fob.isEmpty()) throw Rechazo(fob);
        }
        // The payment terms may be blank; only a code that was given has to exist.
        if (!l.cpa_codigo.trimmed().isEmpty()) {
            db::Query q(cx);
            q.sql("select cpa_codigo from condiciones_pago where cia_codigo = :cia")
                .sql("   and cpa_codigo = :cpa")
                .bind("cia", gs_cia_codigo)
                .bind("cpa", l.cpa_codigo.trimmed())
                .open();
            if (q.eof()) throw Rechazo(kLiqCondicionNoEncontrada);
        }
        db::Query tipo(cx);
        tipo.sql("select tdo_entrada_salida, tdo_tipo, tdo_ediario_banco from tipos_documentos")
            .sql(" where cia_codigo = :cia and tdo_codigo = :tdo")
            .bind("cia", gs_cia_codigo)
            .bind("tdo", d.tdo_codigo)
            .open();
        // An unknown type gets the same refusal as one that is not an entry. Entries must also be
        // of class "CO" or "TR"; the posting serves back orders for "CO" only.
        if (tipo.eof() || mayusculaLiq(tipo.str("tdo_entrada_salida")) != "E")
            throw Rechazo(kLiqNoEsEntrada);
        const QString clase = mayusculaLiq(tipo.str("tdo_tipo"));
        if (clase != "CO" && clase != "TR") throw Rechazo(kLiqNoPermiteRecepciones);
        diario = mayusculaLiq(tipo.str("tdo_ediario_banco"));
    };
    // Only pending liquidations change; the posting may have taken it since it was loaded.
    g.alModificar = [](const db::Row& r) {
        // Any state other than "A" or "R" can be changed, a blank one included, and the save sets
        // it to "P".
        if (mayusculaLiq(r.str("liq_estado")) == "A") throw Rechazo(kLiqActualizada);
        if (mayusculaLiq(r.str("liq_estado")) == "R") throw Rechazo(kLiqRechazada);
    };
    // The accounting lines live with the inventory documents, numbered by tri_codigo. A type
    // that writes none leaves those written earlier as they are.
    g.despuesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k, bool) {
        // The accounting lines are written only for the first format and for types whose
        // tdo_ediario_banco is "E".
        if (diario != "E" || l.formato2) return;
        db::Query par(cx);
        par.sql("select cat_inventario, cat_itbis_pagado, cat_cxp_internacionales")
            .sql("  from parametros_con where cia_codigo = :cia")
            .bind("cia", k.cia_codigo)
            .open();
        // The ITBIS a share of the total, to the cent; the goods take the rest, each article's
        // share on the account its stock is carried on, as the posting enters them.
        const double total = d2(t.total);
        const double itbis = cuadre::Parte(l.itbis);
        // Lines whose articles share an account are merged into one debit, kept in cents so that
        // the sums are exact.
        std::map<QString, qint64> porCuenta;
        for (const ValorLineaLiquidacion& v :
             ValoresLineasLiquidacion(cx, k.cia_codigo, k.loc_codigo, k.tdo_codigo, k.numero, total, l.itbis))
            porCuenta[v.cuenta] += cuadre::Centavos(v.valor);
        // With no line values to share, the whole value of the goods goes to the company's
        // inventory account.
        if (porCuenta.empty())
            porCuenta[par.eof() ? QString() : par.str("cat_inventario").trimmed()] =
                cuadre::Centavos(ValorMercanciaLiquidacion(total, l.itbis));
        const QString referencia = k.tdo_codigo + "-" + QString::number(k.numero);
        auto linea = [&](const QString& cuenta, double debito, double credito) {
            return CamposFila{{"tdc_fecha", fechaLiq(l.fecha)},
                              {"cco_codigo", QString()},
                              {"cat_codigo", cuenta},
                              {"tdc_debito", debito},
                              {"tdc_credito", credito},
                              {"tdc_referencia", referencia},
                              {"tdc_estado", "P"}};
        };
        // Without a row in parametros_con the accounts stay blank, but the accounting lines are
        // written all the same.
        auto parametro = [&](const char* cuenta) { return par.eof() ? QString() : par.str(cuenta); };
        QList<CamposFila> filas;
        for (const auto& [cuenta, centavos] : porCuenta) filas << linea(cuenta, cuadre::Monto(centavos), 0);
        // The debits for goods and ITBIS add up to the single credit. With a total of 1180 and
        // ITBIS 180, goods of 600 and 400 plus 180 are debited against 1180. The ITBIS line is
        // written even when it is zero.
        filas << linea(parametro("cat_itbis_pagado"), itbis, 0)
              << linea(parametro("cat_cxp_internacionales"), 0, total);
        ReescribirFilasDocumento(cx, "transacciones_inv_contable", "tri_codigo", "tdc_item", k, filas);
    };
    if (!g.grabar(c, d)) return false;
    // The number is taken over only after a successful save, so a failed one leaves the
    // liquidation with the number it had.
    l.numero = d.numero;
    return true;
}

// The goods are what remains of the total once the ITBIS is taken off in cents: 1180 less 180
// gives 1000. Taking the remainder, instead of rounding both parts, keeps the two adding up to the
// total.
double ValorMercanciaLiquidacion(double total, double itbis)
{
    return cuadre::Resto(total, {cuadre::Parte(itbis)});
}

// Shares the value of the goods over the saved lines, each with its inventory account. The posting
// matches the result to its own lines by position, so the rows chosen here and their order by
// lid_item must stay the same as in leerLineasLiq. The left join keeps lines whose article is not
// in the master; dropping them would shift the later ones.
QList<ValorLineaLiquidacion> ValoresLineasLiquidacion(db::Connection& c, const QString& cia,
                                                     const QString& loc, const QString& tdo,
                                                     qint64 numero, double total, double itbis)
{
    db::Query q(c);
    q.sql("select d.lid_item, coalesce(d.lid_cantidad, 0) as lid_cantidad,")
        .sql("       coalesce(d.lid_total, 0) as lid_total, " + kCuentaInventarioOCompania + " as cuenta")
        .sql("  from liquidacion_detalle d")
        .sql("  left join articulos art on art.cia_codigo = d.cia_codigo")
        .sql("   and art.tpi_codigo = d.tpi_codigo and art.art_codigo = d.art_codigo")
        .sql(UnirSublineaInventario("art"))
        .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc")
        .sql("   and d.tdo_codigo = :tdo and d.liq_numero = :num")
        .sql(" order by d.lid_item")
        .bind("cat_inventario_cia", CuentaInventarioCompania(c, cia))
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo)
        .bind("num", numero)
        .open();
    const QList<db::Row> filas = q.rows();
    QList<double> pesos;
    // lid_total is a cost per unit, so the weight is that times the quantity. Weights of 3000 and
    // 2000 over goods of 1000 give 600 and 400.
    for (const db::Row& r : filas) pesos << r.dbl("lid_cantidad") * r.dbl("lid_total");
    const QList<double> valores = cuadre::Repartir(ValorMercanciaLiquidacion(total, itbis), pesos);
    QList<ValorLineaLiquidacion> out;
    // Shares and rows are paired by index, which needs Repartir to return them in the order of the
    // weights.
    for (qsizetype i = 0; i < valores.size(); ++i) {
        const db::Row& r = filas.at(i);
        out << ValorLineaLiquidacion{r.toInt("lid_item"), r.str("cuenta").trimmed(), valores.at(i)};
    }
    return out;
}

// Returns one row per line with the header repeated in each, whatever the liquidation's state. The
// detail is an inner join, so a liquidation without lines gives an empty list, just like a number
// that does not exist. A missing type, supplier or article only leaves its descriptions null.
QList<db::Row> LeerLiquidacion(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    db::Query q(c);
    // The line's supplier needs its own alias because h.* already brings a sup_codigo, the
    // header's.
    q.sql("select cia.cia_descripcion, cia.cia_slogan, tdo.tdo_descripcion,")
        .sql("       sup.sup_nombre, sup.sup_direccion, sup.sup_telefono, sup.sup_contacto,")
        .sql("       h.*, d.lid_item, d.art_codigo, d.unm_codigo, d.sar_codigo,")
        .sql("       d.sup_codigo as lid_sup_codigo,")
        .sql("       d.lid_cantidad, d.lid_costo_fob, d.lid_total_fob, d.lid_costo_flete,")
        .sql("       d.lid_costo_cf, d.lid_otro_costo, d.lid_total_us, d.lid_subtotal,")
        .sql("       d.lid_imp_adu_unitario, d.lid_impuestos_aduanales, d.lid_otros_gastos,")
        .sql("       d.lid_total, d.lid_costo_unitario, d.lid_otro_precio, d.lid_precio,")
        .sql("       d.lid_gastos_aduana, d.lid_seguro, d.lid_gastos_financieros,")
        .sql("       art.art_descripcion")
        .sql("  from liquidacion h")
        .sql("  join liquidacion_detalle d on d.cia_codigo = h.cia_codigo")
        .sql("   and d.loc_codigo = h.loc_codigo and d.tdo_codigo = h.tdo_codigo")
        .sql("   and d.liq_numero = h.liq_numero")
        .sql("  join companias cia on cia.cia_codigo = h.cia_codigo")
        .sql("  left join tipos_documentos tdo on tdo.cia_codigo = h.cia_codigo")
        .sql("   and tdo.tdo_codigo = h.tdo_codigo")
        .sql("  left join suplidores sup on sup.cia_codigo = h.cia_codigo")
        .sql("   and sup.sup_codigo = h.sup_codigo")
        .sql("  left join articulos art on art.cia_codigo = d.cia_codigo")
        .sql("   and art.tpi_codigo = d.tpi_codigo and art.art_codigo = d.art_codigo")
        .sql(" where h.cia_codigo = :cia and h.loc_codigo = :loc")
        .sql("   and h.tdo_codigo = :tdo and h.liq_numero = :num")
        .sql(" order by d.lid_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", numero)
        .open();
    return q.rows();
}

}  // namespace liqimp
