/*
 * Writes a complete posted-style invoice into a test database: the master rows it refers to, then
 * its lines, payments and optional cash-customer row, and last the header. Master rows are made
 * when missing; some, such as the document type, customer and articles, are also updated to match
 * the invoice, while others keep the values they already have. Line amounts are worked out from
 * price, quantity, discount and rate, and summed as the lines are written, which is why the header
 * has to follow them. The invoice's own rows are inserted without an existence check, so a call
 * needs a document number not yet used for that type and location.
 */
#include "support/factura_prueba.h"

#include "core/maestros.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "support/datos.h"

namespace prueba {

namespace {

void siFaltaFila(db::Connection& c, const QString& tabla, const QVariantHash& clave,
                 const QVariantHash& resto)
{
    // Both lists are filled in one pass because a hash has no fixed order; column and value must
    // stay at the same index for the lookup.
    QStringList columnas;
    QVariantList valores;
    for (auto it = clave.cbegin(); it != clave.cend(); ++it) {
        columnas << it.key();
        valores << it.value();
    }
    if (ExisteRegistro(c, tabla, columnas, valores)) return;
    // The key goes in last, so if resto also names a key column the key's value wins and the new
    // row is the one just looked for.
    QVariantHash todo = resto;
    todo.insert(clave);
    insertarFila(c, tabla, todo);
}

}  // namespace

void factura(db::Connection& c, const Factura& f)
{
    using num::redondearMonto;
    // A type that already exists keeps its tdo_tipo and tdo_estado; the update below touches just
    // the four columns that shape the printed invoice.
    siFaltaFila(c, "tipos_documentos", {{"cia_codigo", f.cia}, {"tdo_codigo", f.tdo}},
                {{"tdo_descripcion", f.tipoDescripcion},
                 {"tdo_tipo", "FT"},
                 {"tdo_msg_pie_pagina", f.pie},
                 {"tdo_ind_ncf", f.indNcf},
                 {"tdo_ind_encabezados", f.encabezados},
                 {"tdo_estado", "A"}});
    // The type as the invoice describes it, also when an earlier invoice made it.
    db::Query t(c);
    t.sql("update tipos_documentos set tdo_descripcion = :d, tdo_msg_pie_pagina = :pie,")
        .sql("       tdo_ind_ncf = :ncf, tdo_ind_encabezados = :enc")
        .sql(" where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("d", f.tipoDescripcion)
        .bind("pie", f.pie)
        .bind("ncf", f.indNcf)
        .bind("enc", f.encabezados)
        .bind("cia", f.cia)
        .bind("tdo", f.tdo)
        .exec();
    // Receipt type, payment terms and seller are not refreshed when present, so a second invoice
    // with the same code and another description leaves the first description in place.
    siFaltaFila(c, "comprobantes_fiscales", {{"cia_codigo", f.cia}, {"ncf_codigo", f.ncfTipo}},
                {{"ncf_descripcion", f.ncfDescripcion}, {"ncf_estado", "A"}});
    siFaltaFila(c, "condiciones_pago", {{"cia_codigo", f.cia}, {"cpa_codigo", f.cpa}},
                {{"cpa_descripcion", "CONTADO"}});
    siFaltaFila(c, "vendedores", {{"cia_codigo", f.cia}, {"ven_codigo", f.ven}},
                {{"ven_nombre", f.vendedor}});
    if (!ExisteRegistro(c, "clientes", {"cia_codigo", "clt_codigo"}, {f.cia, f.clt}))
        cliente(c, f.clt, f.nombre, f.cia);
    // The builder above takes just code, name and company, so tax number, identity card, address
    // and telephone are set here, for new and existing customers alike.
    db::Query u(c);
    u.sql("update clientes set clt_rnc = :rnc, clt_cedula = :cedula,")
        .sql("       clt_direccion = :direccion, clt_telefono = :telefono")
        .sql(" where cia_codigo = :cia and clt_codigo = :clt")
        .bind("rnc", f.rnc)
        .bind("cedula", f.cedula)
        .bind("direccion", f.direccion)
        .bind("telefono", f.telefono)
        .bind("cia", f.cia)
        .bind("clt", f.clt)
        .exec();
    // The copy number 0 is part of the key. An equivalence already stored for this receipt type
    // and copy stays as it is, even if the invoice gives other characters.
    if (f.equivalencia)
        siFaltaFila(c, "equivalencia_impresion_fiscal",
                    {{"cia_codigo", f.cia}, {"ncf_codigo", f.ncfTipo}, {"cantidad_copia", 0}},
                    {{"chr1", f.equivalencia->first},
                     {"chr2", f.equivalencia->second},
                     {"ncf_codigo_referencia", ""}});

    double bruto = 0, descuento = 0, impuesto = 0, neto = 0;
    int item = 0;
    for (const LineaFactura& l : f.lineas) {
        if (!ExisteRegistro(c, "articulos", {"cia_codigo", "art_codigo"}, {f.cia, l.art}))
            articulo(c, {.art = l.art, .descripcion = l.descripcion, .unm = l.unm, .cia = f.cia});
        // The article's own rate may differ from the rate charged on the line. When two lines
        // share an article, the later one decides its description and rate.
        db::Query a(c);
        a.sql("update articulos set art_porciento_itbis = :t, art_descripcion = :d")
            .sql(" where cia_codigo = :cia and art_codigo = :art")
            .bind("t", l.tasaArticulo)
            .bind("d", l.descripcion)
            .bind("cia", f.cia)
            .bind("art", l.art)
            .exec();
        // With sinItbis the price excludes tax, which is added here: 2 at 100 and 18% gives
        // subtotal 200 and net 236. Otherwise the price already includes it: 2 at 118 gives net
        // 236 directly. An explicit neto replaces either result.
        const double subtotal = redondearMonto(l.cantidad * l.precio - l.descuento);
        const double lNeto = l.neto.value_or(
            l.sinItbis ? redondearMonto(subtotal + redondearMonto(subtotal * l.tasa / 100))
                       : subtotal);
        // Tax is extracted from the net, whichever way that was obtained: 236 - 236 / 1.18 = 36. A
        // test can impose another figure through impuesto.
        const double lImpuesto =
            l.impuesto.value_or(redondearMonto(lNeto - lNeto / (1 + l.tasa / 100)));
        // The stored price is before tax, so 118 at 18% becomes 100 and the gross of 2 units is
        // 200. The unit price is rounded before multiplying, so the gross can differ by cents from
        // one taken out of the line total.
        const double precio = l.sinItbis ? l.precio : redondearMonto(l.precio / (1 + l.tasa / 100));
        const double lBruto = redondearMonto(l.cantidad * precio);
        insertarFila(c, "facturas_detalle",
                     {{"cia_codigo", f.cia},
                      {"loc_codigo", f.loc},
                      {"tdo_codigo", f.tdo},
                      {"fac_codigo", f.fac},
                      {"dfa_item", ++item},
                      {"art_codigo", l.art},
                      {"unm_codigo", l.unm},
                      {"dfa_cantidad", l.cantidad},
                      {"dfa_precio", precio},
                      {"dfa_precio_itbis", l.precio},
                      {"dfa_bruto", lBruto},
                      {"dfa_descuento", l.descuento},
                      {"dfa_subtotal", redondearMonto(lNeto - lImpuesto)},
                      {"dfa_impuesto", lImpuesto},
                      {"dfa_porciento_itbis", l.tasa},
                      {"dfa_neto", lNeto},
                      {"dfa_monto_cargo", l.cargo},
                      {"dfa_comentario", l.comentario},
                      {"dfa_estado", "A"}});
        bruto += lBruto;
        descuento += l.descuento;
        impuesto += lImpuesto;
        neto += lNeto;
    }
    // Payments are numbered from 1 in list order and are not checked against the invoice's net. A
    // payment form already in the database, such as the initial "EF", keeps its own description
    // and fiscal type.
    int fpa = 0;
    for (const PagoFactura& p : f.pagos) {
        siFaltaFila(c, "formas_pago", {{"cia_codigo", f.cia}, {"fpa_codigo", p.fpa}},
                    {{"fpa_descripcion", p.descripcion},
                     {"fpa_tipo_impresion_fiscal", p.tipoFiscal},
                     {"fpa_estado", "A"}});
        insertarFila(c, "facturas_formas_pago",
                     {{"cia_codigo", f.cia},
                      {"loc_codigo", f.loc},
                      {"tdo_codigo", f.tdo},
                      {"fac_codigo", f.fac},
                      {"fpa_item", ++fpa},
                      {"fpa_codigo", p.fpa},
                      {"fpa_monto", p.monto},
                      {"fpa_estado", p.estado}});
    }
    if (f.contado)
        insertarFila(c, "facturas_clientes_contado",
                     {{"cia_codigo", f.cia},
                      {"loc_codigo", f.loc},
                      {"tdo_codigo", f.tdo},
                      {"fac_codigo", f.fac},
                      {"clt_codigo", f.clt},
                      {"clt_nombres", f.contado->nombres},
                      {"clt_cedula", f.contado->cedula},
                      {"clt_direccion", f.contado->direccion},
                      {"clt_telefono", f.contado->telefono}});
    // The subtotal is net less tax, not gross less discount: 2 at 118 with tax included and a
    // discount of 18 give net 218, tax 33.25 and subtotal 184.75, while gross less discount is
    // 182. Sums are rounded again to drop floating-point residue. Received and returned amounts
    // are stored as given, and an invoice without lines gets zero totals.
    insertarFila(c, "facturas",
                 {{"cia_codigo", f.cia},
                  {"loc_codigo", f.loc},
                  {"tdo_codigo", f.tdo},
                  {"fac_codigo", f.fac},
                  {"fac_fecha", f.fecha},
                  {"clt_codigo", f.clt},
                  {"clt_nombres", f.nombre},
                  {"ven_codigo", f.ven},
                  {"cpa_codigo", f.cpa},
                  {"caj_codigo", f.caja},
                  {"mon_codigo", "RD"},
                  {"ncf_codigo", f.ncfTipo},
                  {"fac_ncf", f.ncf},
                  {"fac_bruto", redondearMonto(bruto)},
                  {"fac_descuento", redondearMonto(descuento)},
                  {"fac_subtotal", redondearMonto(neto - impuesto)},
                  {"fac_impuesto", redondearMonto(impuesto)},
                  {"fac_neto", redondearMonto(neto)},
                  {"fac_monto_recibido", f.recibido},
                  {"fac_monto_devuelto", f.devuelto},
                  {"fac_estado", "A"},
                  {"fac_ind_impresa", f.impresa}});
}

}  // namespace prueba
