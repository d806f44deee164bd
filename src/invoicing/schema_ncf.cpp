// The sales the tax authority's monthly sales file declares: one row per document carrying a
// fiscal receipt number. An installation may replace the view with its own definition.
#include "core/schema.h"

namespace {

// Amounts in pesos: a document without a rate was made in pesos.
const char* const kTasaFac = "(case when coalesce(fac.mon_tasa, 0) = 0 then 1 else fac.mon_tasa end)";

QString Vista607()
{
    const QString tasa = kTasaFac;
    const QString tasaDev =
        "(case when coalesce(ori.mon_tasa, 0) = 0 then 1 else ori.mon_tasa end)";
    // RNC or cédula: the walk-in buyer's own first, then the customer's tax number, then the
    // customer's identity card. Type 1 is an RNC, 2 a cédula.
    const QString id = "coalesce(nullif(trim(fcc.clt_cedula), ''), nullif(trim(clt.clt_rnc), ''),"
                       " nullif(trim(clt.clt_cedula), ''), '')";
    const QString tipoId =
        "case when coalesce(trim(fcc.clt_cedula), '') <> '' then '2'"
        " when coalesce(trim(clt.clt_rnc), '') <> '' then '1'"
        " when coalesce(trim(clt.clt_cedula), '') <> '' then '2' else '' end";
    const QString ceros =
        "0 as itbis_retenido_tercero, 0 as itbis_percibido, 0 as retencion_renta_tercero,"
        " 0 as isr_percibido, 0 as impuesto_selectivo_consumo, 0 as otros_impuestos,"
        " 0 as propina_legal, ";
    const QString resto = ", 0 as bono, 0 as permuta, 0 as otras_formas_venta";
    return
        "select fac.cia_codigo, fac.loc_codigo, fac.ncf_codigo,"
        " fac.fac_ncf as comprobante_fiscal, fac.fac_fecha as fecha_trs, 1 as orden,"
        " " + id + " as rnc_cedula, " + tipoId + " as tipo_identificacion,"
        " '' as comprobante_fiscal_modificado, '01' as tipo_ingreso,"
        " fac.fac_fecha as fecha_comprobante,"
        " coalesce(fac.fac_subtotal, 0) * " + tasa + " as monto_facturado,"
        " coalesce(fac.fac_impuesto, 0) * " + tasa + " as itbis_facturado, " + ceros +
        // Without the payment detail a credit document is all credit and any other all cash.
        " case when tdo.tdo_afecta_cxc = 'S' then 0 else coalesce(fac.fac_neto, 0) * " + tasa +
        " end as monto_efectivo, 0 as monto_banco, 0 as monto_tarjeta,"
        " case when tdo.tdo_afecta_cxc = 'S' then coalesce(fac.fac_neto, 0) * " + tasa +
        " else 0 end as monto_credito" + resto +
        " from facturas fac"
        " join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo"
        " and tdo.tdo_codigo = fac.tdo_codigo"
        " left join clientes clt on clt.cia_codigo = fac.cia_codigo"
        " and clt.clt_codigo = fac.clt_codigo"
        " left join facturas_clientes_contado fcc on fcc.cia_codigo = fac.cia_codigo"
        " and fcc.loc_codigo = fac.loc_codigo and fcc.tdo_codigo = fac.tdo_codigo"
        " and fcc.fac_codigo = fac.fac_codigo"
        // Annulled and held sales declare nothing here; the annulled go to the 608.
        " where coalesce(fac.fac_estado, '') not in ('R', 'H')"
        " union all "
        "select dev.cia_codigo, dev.loc_codigo, dev.ncf_codigo,"
        " dev.dev_ncf, dev.dev_fecha, 2,"
        " " + id + ", " + tipoId + ","
        " coalesce(ori.fac_ncf, ''), '01', dev.dev_fecha,"
        " coalesce(dev.dev_subtotal, 0) * " + tasaDev + ","
        " coalesce(dev.dev_impuesto, 0) * " + tasaDev + ","
        " 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0"
        " from devoluciones_ventas dev"
        " left join facturas ori on ori.cia_codigo = dev.cia_codigo"
        " and ori.loc_codigo = dev.loc_codigo and ori.tdo_codigo = dev.tdo_codigo_referencia"
        " and ori.fac_codigo = dev.fac_codigo_referencia"
        " left join clientes clt on clt.cia_codigo = dev.cia_codigo"
        " and clt.clt_codigo = dev.clt_codigo"
        " left join facturas_clientes_contado fcc on fcc.cia_codigo = ori.cia_codigo"
        " and fcc.loc_codigo = ori.loc_codigo and fcc.tdo_codigo = ori.tdo_codigo"
        " and fcc.fac_codigo = ori.fac_codigo"
        " where coalesce(dev.dev_estado, '') <> 'R'";
}

}  // namespace

void EsquemaNCF(schema::Registro& r)
{
    r.vista("view607", Vista607());
}
