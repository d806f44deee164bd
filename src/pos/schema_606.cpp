// The purchases and expenses the tax authority's monthly 606 file declares: one row per
// document carrying a fiscal receipt number received from a supplier. An installation may
// replace the view with its own definition.
#include "core/schema.h"

namespace {

// RNC has 9 digits (type 1), a cédula 11 (type 2).
QString TipoId(const QString& id)
{
    const QString digitos = "length(replace(trim(coalesce(" + id + ", '')), '-', ''))";
    return "case " + digitos + " when 9 then '1' when 11 then '2' else '' end";
}

QString Vista606(bool postgres)
{
    const auto fecha = [postgres](const QString& f, const QString& sqlite, const QString& pg) {
        return postgres ? QString("to_char(" + f + ", '" + pg + "')")
                        : QString("strftime('" + sqlite + "', " + f + ")");
    };
    const QString tasa = "(case when coalesce(tri.mon_tasa, 0) = 0 then 1 else tri.mon_tasa end)";
    const QString idDec = "dsc.dec_rnc";
    const QString idSup = "coalesce(nullif(trim(sup.sup_rnc), ''), sup.sup_cedula)";
    const QString ceros = "0 as itbis_retenido, 0 as itbis_sujeto_proporcionalidad,"
                          " 0 as itbis_llevado_costo, ";
    const QString ceros2 = "0 as itbis_percibido_compra, '' as tipo_retencion_renta,"
                           " 0 as monto_retencion_renta, 0 as isr_percibido_compra,"
                           " 0 as impuesto_selectivo_consumo, ";
    // Stock documents carrying the supplier's receipt, in pesos, read in one pass: purchases
    // received into stock (goods; a type that creates a payable is on credit, paid later), and
    // returns to a supplier with the supplier's credit note. A return modifies the receipt of the
    // purchase it gives back and is declared with positive amounts, as the 607 declares sales
    // returns; a return without a note has no receipt to declare.
    const QString devolucion = "tdo.tdo_tipo = 'DC'";
    const QString inventario =
        "select tri.cia_codigo, tri.loc_codigo, tri.tri_fecha,"
        " case when " + devolucion + " then 3 else 2 end,"
        " tri.tri_ncf, coalesce(sup.sup_nombre, tri.sup_codigo),"
        " tri.tdo_codigo, tri.tri_codigo,"
        " coalesce(tri.tri_costo_neto, 0) * " + tasa + ","
        " replace(trim(coalesce(" + idSup + ", '')), '-', ''),"
        " " + TipoId(idSup) + ","
        " coalesce(tri.ccg_codigo, ''),"
        // The purchase a return gives back (a purchase's own order reference names no receipt),
        // looked up by its key for the returns alone: a join would have every purchase of the
        // month probe a hash of the whole stock history.
        " case when " + devolucion + " then coalesce((select ori.tri_ncf"
        " from transacciones_inv ori where ori.cia_codigo = tri.cia_codigo"
        " and ori.loc_codigo = tri.loc_codigo and ori.tdo_codigo = tri.tdo_codigo_orden"
        " and ori.tri_codigo = tri.ord_codigo), '') else '' end,"
        " " + fecha("tri.tri_fecha", "%Y%m", "YYYYMM") + ","
        " " + fecha("tri.tri_fecha", "%d", "DD") + ","
        " '', '',"
        " 0,"
        " (coalesce(tri.tri_costo_bruto, 0) - coalesce(tri.tri_total_descuento, 0)) * " + tasa + ","
        " (coalesce(tri.tri_costo_bruto, 0) - coalesce(tri.tri_total_descuento, 0)) * " + tasa + ","
        " coalesce(tri.tri_total_itbis, 0) * " + tasa + ", 0, 0, 0,"
        " coalesce(tri.tri_total_itbis, 0) * " + tasa + ","
        " 0, '', 0, 0, 0, 0, 0,"
        " case when tdo.tdo_afecta_cxp = 'S' then '04' else '' end"
        " from transacciones_inv tri"
        " join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo"
        " and tdo.tdo_codigo = tri.tdo_codigo"
        " left join suplidores sup on sup.cia_codigo = tri.cia_codigo"
        " and sup.sup_codigo = tri.sup_codigo"
        " where tdo.tdo_tipo in ('CO', 'DC') and coalesce(tri.tri_ncf, '') <> ''"
        " and coalesce(tri.tri_estado, '') <> 'R'";
    // Money paid out of a cash desk: paid in cash the day it was recorded.
    return "select dsc.cia_codigo, dsc.loc_codigo, dsc.dec_fecha as fecha_trs, 1 as orden,"
           " dsc.dec_ncf as comprobante_fiscal, dsc.dec_beneficiario as beneficiario,"
           " dsc.tdo_codigo, dsc.dec_codigo as numero_transaccion,"
           " coalesce(dsc.dec_monto, 0) as total_neto,"
           " replace(trim(coalesce(" + idDec + ", '')), '-', '') as rnc_cedula,"
           " " + TipoId(idDec) + " as tipo_id,"
           " coalesce(dsc.ccg_codigo, '') as tipo_bien_servicio,"
           " '' as comprobante_fiscal_afectado,"
           " " + fecha("dsc.dec_fecha", "%Y%m", "YYYYMM") + " as ano_mes,"
           " " + fecha("dsc.dec_fecha", "%d", "DD") + " as dia,"
           " " + fecha("dsc.dec_fecha", "%Y%m", "YYYYMM") + " as ano_mes_pago,"
           " " + fecha("dsc.dec_fecha", "%d", "DD") + " as dia_pago,"
           " 0 as monto_facturado_servicio, 0 as monto_facturado_bienes,"
           " coalesce(dsc.dec_subtotal, 0) as monto_total_facturado,"
           " coalesce(dsc.dec_itbis, 0) as itbis_facturado, " + ceros +
           " coalesce(dsc.dec_itbis, 0) as itbis_adelantar, " + ceros2 +
           " coalesce(dsc.dec_otros_impuestos, 0) as otros_impuestos, 0 as propina_legal,"
           " '01' as forma_pago"
           " from desembolsos_caja dsc"
           " where coalesce(dsc.dec_ncf, '') <> '' and coalesce(dsc.dec_estado, '') <> 'R'"
           " union all " +
           inventario;
}

}  // namespace

void Esquema606(schema::Registro& r)
{
    r.vista("view606", Vista606(false), Vista606(true));
}
