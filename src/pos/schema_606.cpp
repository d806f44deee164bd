// The purchases and expenses the tax authority's monthly 606 file declares: one row per
// document carrying a fiscal receipt number received from a supplier (or issued for one), once.
// An installation may replace the view with its own definition.
#include "core/schema.h"
#include "core/sqlfiscal.h"

namespace {

using sqlfiscal::Centavos;
using sqlfiscal::MayorTomaResto;
using sqlfiscal::Pesos;

// A supplier's identification: its RNC, else its cédula.
const QString kIdSuplidor = "coalesce(nullif(trim(sup.sup_rnc), ''), sup.sup_cedula)";

// No separate payables document (a supplier invoice, or a charge or note typed in payables) of
// the same company and supplier carries the NCF: when one does, it is the one declared, with
// its payment form. The payables rows a stock document's posting writes under the stock
// document's own key are that stock document's, not a separate one.
QString SinDocumentoCxp(const QString& cia, const QString& sup, const QString& ncf)
{
    return "not exists (select 1 from facturas_cxp f where f.cia_codigo = " + cia +
           " and f.sup_codigo = " + sup + " and f.fcp_ncf = " + ncf +
           " and coalesce(f.fcp_estado, '') <> 'R')"
           " and not exists (select 1 from transacciones_cxp x where x.cia_codigo = " + cia +
           " and x.sup_codigo = " + sup + " and x.cxp_ncf = " + ncf +
           " and coalesce(x.cxp_estado, '') <> 'R'"
           " and not exists (select 1 from transacciones_inv o where o.cia_codigo = x.cia_codigo"
           " and o.loc_codigo = x.loc_codigo and o.tdo_codigo = x.tdo_codigo"
           " and o.tri_codigo = x.cxp_codigo))";
}

// Every source gives the same columns, amounts in cents, named by the first: cia_codigo,
// loc_codigo, fecha_trs, orden, comprobante_fiscal, beneficiario, tdo_codigo,
// numero_transaccion, identificacion (as stored), tipo_bien_servicio,
// comprobante_fiscal_afectado, fecha_pago (null: not paid yet), neto, servicios, bienes, total,
// itbis, retenido, isr, selectivo, otros, forma_pago.

// Money paid out of a cash desk, in pesos, paid in cash the day it was recorded: before tax,
// ITBIS and other taxes each to the cent, the largest taking what rounding left of the amount
// paid.
QString Desembolsos()
{
    const QStringList p = MayorTomaResto("d.neto", {"d.subtotal", "d.impuesto", "d.otros"}, true);
    return "select d.cia_codigo, d.loc_codigo, d.fecha_trs, 1 as orden, d.comprobante_fiscal,"
           " d.beneficiario, d.tdo_codigo, d.numero_transaccion, d.identificacion,"
           " d.tipo_bien_servicio, '' as comprobante_fiscal_afectado, d.fecha_trs as fecha_pago,"
           " d.neto, 0 as servicios, 0 as bienes, " + p[0] + " as total, " + p[1] + " as itbis,"
           " 0 as retenido, 0 as isr, 0 as selectivo, " + p[2] + " as otros, '01' as forma_pago"
           " from (select dsc.cia_codigo, dsc.loc_codigo, dsc.dec_fecha as fecha_trs,"
           " dsc.dec_ncf as comprobante_fiscal, dsc.dec_beneficiario as beneficiario,"
           " dsc.tdo_codigo, dsc.dec_codigo as numero_transaccion,"
           " dsc.dec_rnc as identificacion, coalesce(dsc.ccg_codigo, '') as tipo_bien_servicio,"
           " " + Centavos("dsc.dec_monto") + " as neto,"
           " " + Centavos("dsc.dec_subtotal") + " as subtotal,"
           " " + Centavos("dsc.dec_itbis") + " as impuesto,"
           " " + Centavos("dsc.dec_otros_impuestos") + " as otros"
           " from desembolsos_caja dsc"
           " where coalesce(dsc.dec_ncf, '') <> '' and coalesce(dsc.dec_estado, '') <> 'R') d";
}

// Stock documents carrying the supplier's receipt, in pesos: purchases received into stock
// (goods; a type that creates a payable is on credit, paid later), and returns to a supplier
// with the supplier's credit note. A return modifies the receipt of the purchase it gives back
// and is declared with positive amounts, as the 607 declares sales returns; a return without a
// note has no receipt to declare.
QString Inventario()
{
    const QString tasa = sqlfiscal::Tasa("tri.mon_tasa");
    const QString devolucion = "tdo.tdo_tipo = 'DC'";
    const QStringList p = MayorTomaResto("i.neto", {"i.bienes", "i.impuesto"}, true);
    return "select i.cia_codigo, i.loc_codigo, i.fecha_trs, i.orden, i.comprobante_fiscal,"
           " i.beneficiario, i.tdo_codigo, i.numero_transaccion, i.identificacion,"
           " i.tipo_bien_servicio, i.comprobante_fiscal_afectado, null, i.neto, 0,"
           " " + p[0] + ", " + p[0] + ", " + p[1] + ", 0, 0, 0, 0, i.forma_pago"
           " from (select tri.cia_codigo, tri.loc_codigo, tri.tri_fecha as fecha_trs,"
           " case when " + devolucion + " then 3 else 2 end as orden,"
           " tri.tri_ncf as comprobante_fiscal,"
           " coalesce(sup.sup_nombre, tri.sup_codigo) as beneficiario,"
           " tri.tdo_codigo, tri.tri_codigo as numero_transaccion,"
           " " + kIdSuplidor + " as identificacion,"
           " coalesce(tri.ccg_codigo, '') as tipo_bien_servicio,"
           // The purchase a return gives back (a purchase's own order reference names no
           // receipt), looked up by its key for the returns alone: a join would have every
           // purchase of the month probe a hash of the whole stock history.
           " case when " + devolucion + " then coalesce((select ori.tri_ncf"
           " from transacciones_inv ori where ori.cia_codigo = tri.cia_codigo"
           " and ori.loc_codigo = tri.loc_codigo and ori.tdo_codigo = tri.tdo_codigo_orden"
           " and ori.tri_codigo = tri.ord_codigo), '') else '' end"
           " as comprobante_fiscal_afectado,"
           " " + Centavos("tri.tri_costo_neto", tasa) + " as neto,"
           " " + Centavos("coalesce(tri.tri_costo_bruto, 0) - coalesce(tri.tri_total_descuento, 0)",
                          tasa) + " as bienes,"
           " " + Centavos("tri.tri_total_itbis", tasa) + " as impuesto,"
           " case when tdo.tdo_afecta_cxp = 'S' then '04' else '' end as forma_pago"
           " from transacciones_inv tri"
           " join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo"
           " and tdo.tdo_codigo = tri.tdo_codigo"
           " left join suplidores sup on sup.cia_codigo = tri.cia_codigo"
           " and sup.sup_codigo = tri.sup_codigo"
           " where tdo.tdo_tipo in ('CO', 'DC') and coalesce(tri.tri_ncf, '') <> ''"
           " and coalesce(tri.tri_estado, '') <> 'R'"
           " and " + SinDocumentoCxp("tri.cia_codigo", "tri.sup_codigo", "tri.tri_ncf") + ") i";
}

// Supplier invoices and expenses, in pesos, bought on credit: the amount before tax, the ITBIS,
// the selective and other taxes, and both withholdings as entered.
QString FacturasCxp()
{
    const QString bruto = Centavos("fcp.fcp_monto_bruto");
    const QString itbis = Centavos("fcp.fcp_monto_itbis");
    const QString selectivo = Centavos("fcp.fcp_impuesto_selectivo_consumo");
    const QString otros = Centavos("fcp.fcp_otros_impuestos");
    return "select fcp.cia_codigo, fcp.loc_codigo, fcp.fcp_fecha, 4, fcp.fcp_ncf,"
           " coalesce(sup.sup_nombre, fcp.sup_codigo), fcp.tdo_codigo, fcp.fcp_codigo,"
           " " + kIdSuplidor + ", coalesce(fcp.ccg_codigo, ''), '', null,"
           " " + bruto + " + " + itbis + " + " + selectivo + " + " + otros + ", 0, 0,"
           " " + bruto + ", " + itbis + ", " + Centavos("fcp.fcp_itbis_retenido") + ","
           " " + Centavos("fcp.fcp_isr_retenido") + ", " + selectivo + ", " + otros + ", '04'"
           " from facturas_cxp fcp"
           " left join suplidores sup on sup.cia_codigo = fcp.cia_codigo"
           " and sup.sup_codigo = fcp.sup_codigo"
           " where coalesce(fcp.fcp_ncf, '') <> '' and coalesce(fcp.fcp_estado, '') <> 'R'";
}

// Charges and notes typed in payables, one row per document (its instalments summed, then
// converted): a charge holds its ITBIS, the rest is before tax; a note names the receipt it
// modifies. The rows a supplier invoice's or a stock document's posting writes are declared
// through those documents.
QString TransaccionesCxp()
{
    const QString tasa = sqlfiscal::Tasa("max(x.mon_tasa)");
    const QStringList p = MayorTomaResto("t.neto", {"t.antes", "t.impuesto"}, true);
    return "select t.cia_codigo, t.loc_codigo, t.fecha_trs, 4, t.comprobante_fiscal,"
           " t.beneficiario, t.tdo_codigo, t.numero_transaccion, t.identificacion,"
           " t.tipo_bien_servicio, t.comprobante_fiscal_afectado, null, t.neto, 0, 0,"
           " " + p[0] + ", " + p[1] + ", t.retenido, 0, 0, 0, t.forma_pago"
           " from (select x.cia_codigo, x.loc_codigo, min(x.cxp_fecha) as fecha_trs,"
           " x.cxp_ncf as comprobante_fiscal,"
           " coalesce(max(sup.sup_nombre), x.sup_codigo) as beneficiario,"
           " x.tdo_codigo, x.cxp_codigo as numero_transaccion,"
           " max(" + kIdSuplidor + ") as identificacion,"
           " coalesce(max(x.ccg_codigo), '') as tipo_bien_servicio,"
           " coalesce(max(x.ncf_modificado), '') as comprobante_fiscal_afectado,"
           " " + Centavos("sum(coalesce(x.cxp_monto_original, 0))", tasa) + " as neto,"
           " " + Centavos("sum(coalesce(x.cxp_monto_original, 0) - coalesce(x.cxp_itbis, 0))",
                          tasa) + " as antes,"
           " " + Centavos("sum(coalesce(x.cxp_itbis, 0))", tasa) + " as impuesto,"
           " " + Centavos("sum(coalesce(x.cxp_itbis_retenido, 0))", tasa) + " as retenido,"
           // A note crediting the supplier's account is paid by that note; the rest is owed.
           " case when max(tdo.tdo_debito_credito) = 'C' then '06' else '04' end as forma_pago"
           " from transacciones_cxp x"
           " join tipos_documentos tdo on tdo.cia_codigo = x.cia_codigo"
           " and tdo.tdo_codigo = x.tdo_codigo"
           " left join suplidores sup on sup.cia_codigo = x.cia_codigo"
           " and sup.sup_codigo = x.sup_codigo"
           " where coalesce(x.cxp_ncf, '') <> '' and coalesce(x.cxp_estado, '') <> 'R'"
           " and not exists (select 1 from facturas_cxp f where f.cia_codigo = x.cia_codigo"
           " and f.tdo_codigo = x.tdo_codigo and f.fcp_codigo = x.cxp_codigo)"
           " and not exists (select 1 from transacciones_inv o where o.cia_codigo = x.cia_codigo"
           " and o.loc_codigo = x.loc_codigo and o.tdo_codigo = x.tdo_codigo"
           " and o.tri_codigo = x.cxp_codigo)"
           " group by x.cia_codigo, x.loc_codigo, x.tdo_codigo, x.cxp_codigo, x.sup_codigo,"
           " x.cxp_ncf) t";
}

// Bank debits and checks carrying an NCF, paid through the bank the day they were made: the
// amount at the transaction's rate. The supplier paid identifies it, else the bank itself (its
// charges on a debit note).
QString Bancos()
{
    const QString tasa = sqlfiscal::Tasa("bat.mon_tasa");
    const QString monto = Centavos("bat.bat_monto", tasa);
    return "select bat.cia_codigo, coalesce(cta.loc_codigo, ''), bat.bat_fecha, 5, bat.bat_ncf,"
           " coalesce(sup.sup_nombre, bat.bat_beneficiario), bat.bat_tipo, bat.bat_numero,"
           " coalesce(" + kIdSuplidor + ", case when bat.bat_tipo = 'DEB' then ban.ban_rnc end),"
           " coalesce(bat.ccg_codigo, ''), '', bat.bat_fecha, " + monto + ", 0, 0, " + monto +
           ", 0, 0, 0, 0, 0, '02'"
           " from bancos_transacciones bat"
           " left join bancos_cuentas cta on cta.cia_codigo = bat.cia_codigo"
           " and cta.ban_codigo = bat.ban_codigo and cta.cta_numero = bat.cta_numero"
           " left join bancos ban on ban.cia_codigo = bat.cia_codigo"
           " and ban.ban_codigo = bat.ban_codigo"
           " left join suplidores sup on sup.cia_codigo = bat.cia_codigo"
           " and sup.sup_codigo = bat.sup_codigo"
           " where bat.bat_tipo in ('CHK', 'DEB') and coalesce(bat.bat_ncf, '') <> ''"
           " and coalesce(bat.bat_estado, '') <> 'R'"
           " and " + SinDocumentoCxp("bat.cia_codigo", "bat.sup_codigo", "bat.bat_ncf");
}

QString Vista606(bool postgres)
{
    const auto fecha = [postgres](const QString& f, const QString& sqlite, const QString& pg) {
        return postgres ? QString("to_char(" + f + ", '" + pg + "')")
                        : QString("strftime('" + sqlite + "', " + f + ")");
    };
    const QString pago = "coalesce(" + fecha("u.fecha_pago", "%Y%m", "YYYYMM") + ", '')";
    const QString diaPago = "coalesce(" + fecha("u.fecha_pago", "%d", "DD") + ", '')";
    return "select u.cia_codigo, u.loc_codigo, u.fecha_trs, u.orden, u.comprobante_fiscal,"
           " u.beneficiario, u.tdo_codigo, u.numero_transaccion,"
           " " + Pesos("u.neto") + " as total_neto,"
           " " + sqlfiscal::Identificacion("u.identificacion") + " as rnc_cedula,"
           " " + sqlfiscal::TipoIdentificacion("u.identificacion") + " as tipo_id,"
           " u.tipo_bien_servicio, u.comprobante_fiscal_afectado,"
           " " + fecha("u.fecha_trs", "%Y%m", "YYYYMM") + " as ano_mes,"
           " " + fecha("u.fecha_trs", "%d", "DD") + " as dia,"
           " " + pago + " as ano_mes_pago, " + diaPago + " as dia_pago,"
           " " + Pesos("u.servicios") + " as monto_facturado_servicio,"
           " " + Pesos("u.bienes") + " as monto_facturado_bienes,"
           " " + Pesos("u.total") + " as monto_total_facturado,"
           " " + Pesos("u.itbis") + " as itbis_facturado,"
           " " + Pesos("u.retenido") + " as itbis_retenido,"
           " 0 as itbis_sujeto_proporcionalidad, 0 as itbis_llevado_costo,"
           " " + Pesos("u.itbis") + " as itbis_adelantar, 0 as itbis_percibido_compra,"
           " '' as tipo_retencion_renta,"
           " " + Pesos("u.isr") + " as monto_retencion_renta, 0 as isr_percibido_compra,"
           " " + Pesos("u.selectivo") + " as impuesto_selectivo_consumo,"
           " " + Pesos("u.otros") + " as otros_impuestos, 0 as propina_legal,"
           " u.forma_pago"
           " from (" + Desembolsos() + " union all " + Inventario() + " union all " +
           FacturasCxp() + " union all " + TransaccionesCxp() + " union all " + Bancos() +
           ") u";
}

}  // namespace

void Esquema606(schema::Registro& r)
{
    r.vista("view606", Vista606(false), Vista606(true));
}
