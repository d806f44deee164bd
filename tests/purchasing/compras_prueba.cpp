/*
 * Writes purchasing documents directly into the tables in the state a posting test needs, without
 * running any posting code. Both builders first make sure the payment condition and supplier
 * exist, then hand header and lines to documentoInventario; the purchase also gets its payable
 * rows.
 */
#include "compras_prueba.h"

#include <QDate>

namespace prueba {

namespace {

void comunes(db::Connection& c, const QString& sup)
{
    siFalta(c, "condiciones_pago", {{"cia_codigo", "01"}, {"cpa_codigo", "30"}}, {{"cpa_dias", 30}});
    siFalta(c, "suplidores", {{"cia_codigo", "01"}, {"sup_codigo", sup}},
            {{"sup_nombre", QString("SUPLIDOR " + sup)}});
}

}  // namespace

void compraActualizada(db::Connection& c, const CompraActualizadaPrueba& p)
{
    comunes(c, p.sup);
    // The header net comes from montos when given, otherwise from the balances: 100 + 300 + 300 =
    // 700, which matches the default line of 10 x 70. Give montos one entry per instalment, or the
    // net will not match the rows.
    double total = 0;
    for (double m : p.montos.isEmpty() ? p.cuotas : p.montos) total += m;
    QVariantHash h{{"sup_codigo", p.sup}, {"cpa_codigo", "30"}, {"tri_costo_neto", total},
                   {"tri_referencia", QString("F-" + QString::number(p.tri))}, {"mon_codigo", p.mon},
                   {"tri_cantidad_cuotas", static_cast<int>(p.cuotas.size())}};
    if (!p.tdoOrden.isEmpty()) {
        h.insert("tdo_codigo_orden", p.tdoOrden);
        h.insert("ord_codigo", p.orden);
    }
    documentoInventario(c, {.tdo = p.tdo, .tri = p.tri, .estado = "A", .tasa = p.tasa,
                            .lineas = p.lineas, .encabezado = h});
    const int n = static_cast<int>(p.cuotas.size());
    // Rows fall due every 30 days from 2 March: 1 April, 1 May, 31 May. A single instalment has an
    // empty pag_codigo.
    for (int i = 0; i < n; ++i)
        insertarFila(c, "transacciones_cxp",
                     {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", p.tdo},
                      {"cxp_codigo", p.tri}, {"cxp_item", i + 1},
                      {"pag_codigo", n < 2 ? QString() : QString("0" + QString::number(i + 1))},
                      {"sup_codigo", p.sup}, {"cxp_fecha", QDate(2026, 3, 2)},
                      {"cxp_fecha_vence", QDate(2026, 3, 2).addDays(30 * (i + 1))},
                      {"cxp_monto_original", p.montos.value(i, p.cuotas.at(i))},
                      {"cxp_monto_pagado", 0}, {"cxp_balance", p.cuotas.at(i)},
                      {"cxp_estado", "A"}, {"mon_codigo", p.mon}, {"mon_tasa", p.tasa}});
}

// Net and tax are stored as given, not worked out from the lines. The purchase is only referred
// to, so the caller creates it.
void devolucionPendiente(db::Connection& c, const DevolucionPendientePrueba& d)
{
    comunes(c, d.sup);
    documentoInventario(c, {.tdo = d.tdo, .tri = d.tri, .estado = "P", .alm = d.alm, .tasa = d.tasa,
                            .lineas = d.lineas,
                            .encabezado = {{"sup_codigo", d.sup}, {"cpa_codigo", "30"},
                                           {"tdo_codigo_orden", d.tdoCompra},
                                           {"ord_codigo", d.compra},
                                           {"tri_fecha", QDate(2026, 3, 10)},
                                           {"tri_costo_neto", d.neto},
                                           {"tri_total_itbis", d.itbis},
                                           {"tri_referencia", QString("R-" + QString::number(d.tri))},
                                           {"mon_codigo", d.mon}}});
}

}  // namespace prueba
