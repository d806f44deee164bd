// The sales the tax authority's monthly sales file declares: one row per document carrying a
// fiscal receipt number. An installation may replace the view with its own definition.
#include "core/schema.h"
#include "core/sqlfiscal.h"

namespace {

const QString kMontoNota =
    "(select sum(coalesce(i.cxc_monto_original, 0)) from transacciones_cxc i"
    " where i.cia_codigo = cxc.cia_codigo and i.loc_codigo = cxc.loc_codigo"
    " and i.tdo_codigo = cxc.tdo_codigo and i.cxc_codigo = cxc.cxc_codigo)";

// The kinds of payment rows: a card form's type starts with "T" (EsFormaPagoTarjeta); a form
// naming a bank or controlling cheques is paid through a bank; a form that affects receivables
// leaves the amount on credit. A row counts in the first kind it fits; the rest is cash.
const QString kPagoTarjeta = "upper(substr(ltrim(coalesce(fpa.fpa_tipo, '')), 1, 1)) = 'T'";
const QString kPagoBanco =
    "not (" + kPagoTarjeta + ") and (coalesce(trim(fpa.ban_codigo), '') <> ''"
    " or coalesce(fpa.fpa_control_cheque, '') = 'S')";
const QString kPagoCredito =
    "not (" + kPagoTarjeta + ") and coalesce(trim(fpa.ban_codigo), '') = ''"
    " and coalesce(fpa.fpa_control_cheque, '') <> 'S' and coalesce(fpa.fpa_afecta_cxc, '') = 'S'";

// What the invoice's payment rows of one kind add up to in cents of pesos, each row converted at
// its own rate and rounded once, summed over the invoice's payment rows joined to it (fpg, with
// their form fpa); rows annulled ("N") or rejected ("R") are left out of the join and count
// nothing. A whole number: what is worked out of it stays in whole numbers. The kinds take each
// row once, so each row's amount is converted once.
QString SumaPagos(const QString& condicion)
{
    const QString monto = sqlfiscal::Centavos("fpg.fpa_monto", sqlfiscal::Tasa("fpg.mon_tasa"));
    return "cast(coalesce(sum(case when " + condicion + " then " + monto + " end), 0) as bigint)";
}

// The amount before tax and the tax of a document, in pesos: each converted once, the larger
// taking what rounding left of the net converted, so the two add up to the net in pesos.
QStringList MontoEItbis(const QString& neto, const QString& subtotal, const QString& impuesto,
                        const QString& tasa)
{
    const QStringList partes = sqlfiscal::MayorTomaResto(
        sqlfiscal::Centavos(neto, tasa),
        {sqlfiscal::Centavos(subtotal, tasa), sqlfiscal::Centavos(impuesto, tasa)}, true);
    return {sqlfiscal::Pesos(partes[0]), sqlfiscal::Pesos(partes[1])};
}

QString Vista607()
{
    const QString tasa = sqlfiscal::Tasa("fac.mon_tasa");
    const QString tasaCxc = sqlfiscal::Tasa("cxc.mon_tasa");
    const QString tasaDev = sqlfiscal::Tasa("ori.mon_tasa");
    // RNC, cédula or passport: the walk-in buyer's own first, then the customer's tax number,
    // then the customer's identity card; its kind comes from the number itself.
    const QString id = "coalesce(nullif(trim(fcc.clt_cedula), ''), nullif(trim(clt.clt_rnc), ''),"
                       " nullif(trim(clt.clt_cedula), ''), '')";
    const QString idCliente =
        "coalesce(nullif(trim(clt.clt_rnc), ''), nullif(trim(clt.clt_cedula), ''), '')";
    const QString ceros =
        "0 as itbis_retenido_tercero, 0 as itbis_percibido, 0 as retencion_renta_tercero,"
        " 0 as isr_percibido, 0 as impuesto_selectivo_consumo, 0 as otros_impuestos,"
        " 0 as propina_legal, ";
    const QString resto = ", 0 as bono, 0 as permuta, 0 as otras_formas_venta";
    // Each invoice with what its payment rows add up to by kind, in cents of pesos: card, bank,
    // credit and the rest, each row in the first kind it fits. What the rows do not cover
    // (beyond what their own conversions can leave, a cent a row) a credit document leaves on
    // credit and a cash one took in cash. Worked out once per invoice, with its sums.
    const QString pagoTarjeta = SumaPagos(kPagoTarjeta);
    const QString pagoBanco = SumaPagos(kPagoBanco);
    const QString pagoCredito = SumaPagos(kPagoCredito);
    const QString pagoResto = SumaPagos("not (" + kPagoTarjeta + ") and not (" + kPagoBanco +
                                        ") and not (" + kPagoCredito + ")");
    const QString neto = sqlfiscal::Centavos("fac.fac_neto", tasa);
    const QString pagoTotal =
        "(" + pagoTarjeta + " + " + pagoBanco + " + " + pagoCredito + " + " + pagoResto + ")";
    const QString sinCubrir = "(case when " + neto + " - " + pagoTotal +
                              " > count(fpg.fpa_codigo) then " + neto + " - " + pagoTotal +
                              " else 0 end)";
    const QString factura =
        "select fac.cia_codigo, fac.loc_codigo, fac.ncf_codigo, fac.fac_ncf,"
        " fac.fac_fecha, " + id + " as identificacion,"
        " " + sqlfiscal::Centavos("fac.fac_subtotal", tasa) + " as subtotal,"
        " " + sqlfiscal::Centavos("fac.fac_impuesto", tasa) + " as impuesto,"
        " " + neto + " as neto,"
        " " + pagoResto + " + case when coalesce(tdo.tdo_afecta_cxc, '') <> 'S' then " +
        sinCubrir + " else 0 end as efectivo,"
        " " + pagoBanco + " as pago_banco, " + pagoTarjeta + " as pago_tarjeta,"
        " " + pagoCredito + " + case when tdo.tdo_afecta_cxc = 'S' then " + sinCubrir +
        " else 0 end as credito"
        " from facturas fac"
        // An invoice whose type is no longer on file is still declared, as a cash sale.
        " left join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo"
        " and tdo.tdo_codigo = fac.tdo_codigo"
        " left join clientes clt on clt.cia_codigo = fac.cia_codigo"
        " and clt.clt_codigo = fac.clt_codigo"
        " left join facturas_clientes_contado fcc on fcc.cia_codigo = fac.cia_codigo"
        " and fcc.loc_codigo = fac.loc_codigo and fcc.tdo_codigo = fac.tdo_codigo"
        " and fcc.fac_codigo = fac.fac_codigo"
        // The payment split in the same pass as the invoices: one grouped join rather than a
        // lookup per kind and invoice.
        " left join facturas_formas_pago fpg on fpg.cia_codigo = fac.cia_codigo"
        " and fpg.loc_codigo = fac.loc_codigo and fpg.tdo_codigo = fac.tdo_codigo"
        " and fpg.fac_codigo = fac.fac_codigo"
        " and coalesce(fpg.fpa_estado, '') not in ('N', 'R')"
        " left join formas_pago fpa on fpa.cia_codigo = fpg.cia_codigo"
        " and fpa.fpa_codigo = fpg.fpa_codigo"
        // Annulled and held sales declare nothing here; the annulled go to the 608.
        " where coalesce(fac.fac_estado, '') not in ('R', 'H')"
        // Every column the row shows, so the period and code conditions on them still reach
        // the invoices' indexes on both engines.
        " group by fac.cia_codigo, fac.loc_codigo, fac.tdo_codigo, fac.fac_codigo,"
        " fac.ncf_codigo, fac.fac_ncf, fac.fac_fecha, fac.fac_subtotal, fac.fac_impuesto,"
        " fac.fac_neto, fac.mon_tasa, tdo.tdo_afecta_cxc, fcc.clt_cedula, clt.clt_rnc,"
        " clt.clt_cedula";
    // The payment parts add up to the net, the largest taking what the rows' conversions and a
    // breakdown's accepted difference leave.
    const QStringList pagos =
        sqlfiscal::MayorTomaResto("q.neto", {"q.efectivo", "q.pago_banco", "q.pago_tarjeta", "q.credito"});
    const QStringList montos =
        sqlfiscal::MayorTomaResto("q.neto", {"q.subtotal", "q.impuesto"}, true);
    const QStringList montosDev =
        MontoEItbis("dev.dev_neto", "dev.dev_subtotal", "dev.dev_impuesto", tasaDev);
    const QString nota = sqlfiscal::Pesos(sqlfiscal::Centavos(kMontoNota, tasaCxc));
    return
        "select q.cia_codigo, q.loc_codigo, q.ncf_codigo,"
        " q.fac_ncf as comprobante_fiscal, q.fac_fecha as fecha_trs, 1 as orden,"
        " " + sqlfiscal::Identificacion("q.identificacion") + " as rnc_cedula,"
        " " + sqlfiscal::TipoIdentificacion("q.identificacion") + " as tipo_identificacion,"
        " '' as comprobante_fiscal_modificado, '01' as tipo_ingreso,"
        " q.fac_fecha as fecha_comprobante,"
        " " + sqlfiscal::Pesos(montos[0]) + " as monto_facturado,"
        " " + sqlfiscal::Pesos(montos[1]) + " as itbis_facturado, " + ceros +
        " " + sqlfiscal::Pesos(pagos[0]) + " as monto_efectivo,"
        " " + sqlfiscal::Pesos(pagos[1]) + " as monto_banco,"
        " " + sqlfiscal::Pesos(pagos[2]) + " as monto_tarjeta,"
        " " + sqlfiscal::Pesos(pagos[3]) + " as monto_credito" + resto +
        " from (" + factura + ") q"
        " union all "
        "select dev.cia_codigo, dev.loc_codigo, dev.ncf_codigo,"
        " dev.dev_ncf, dev.dev_fecha, 2,"
        " " + sqlfiscal::Identificacion(id) + ", " + sqlfiscal::TipoIdentificacion(id) + ","
        " coalesce(ori.fac_ncf, ''), '01', dev.dev_fecha,"
        " " + montosDev[0] + ", " + montosDev[1] + ","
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
        " where coalesce(dev.dev_estado, '') <> 'R'"
        " union all "
        // Receivable notes with a receipt number: one row per note, its instalments summed and
        // then converted. A debit note is owed by the customer, so it is credit; a credit note
        // takes no payment.
        "select cxc.cia_codigo, cxc.loc_codigo, cxc.ncf_codigo,"
        " cxc.cxc_ncf, cxc.cxc_fecha, 3,"
        " " + sqlfiscal::Identificacion(idCliente) + ", " +
        sqlfiscal::TipoIdentificacion(idCliente) + ","
        " '', '01', cxc.cxc_fecha,"
        " " + nota + ","
        " 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,"
        " case when tdo.tdo_tipo = 'ND' then " + nota + " else 0 end,"
        " 0, 0, 0"
        " from transacciones_cxc cxc"
        " join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo"
        " and tdo.tdo_codigo = cxc.tdo_codigo"
        " left join clientes clt on clt.cia_codigo = cxc.cia_codigo"
        " and clt.clt_codigo = cxc.clt_codigo"
        " where tdo.tdo_tipo in ('NC', 'ND') and coalesce(cxc.cxc_estado, '') <> 'R'"
        " and cxc.cxc_item = (select min(i.cxc_item) from transacciones_cxc i"
        " where i.cia_codigo = cxc.cia_codigo and i.loc_codigo = cxc.loc_codigo"
        " and i.tdo_codigo = cxc.tdo_codigo and i.cxc_codigo = cxc.cxc_codigo)";
}

// The IT-1 annex's lines: group 0 is the month's receipts per type, read from the 607's own rows
// (its text, not the view, which an installation may keep as its own) so its totals are the
// 607's; group 1 the receipts annulled, as the 608 selects them (fiscal and
// non-fiscal locations, types that take an NCF). Year and month are text ("2019", "03") so the
// screen compares them as typed digits.
QString VistaAnexoIT1(bool postgres)
{
    const auto parte = [postgres](const QString& fecha, const char* sqlite, const char* pg) {
        return postgres ? QString("to_char(" + fecha + ", '" + QString(pg) + "')")
                        : QString("strftime('" + QString(sqlite) + "', " + fecha + ")");
    };
    const QString ano = parte("v.fecha_trs", "%Y", "YYYY");
    const QString mes = parte("v.fecha_trs", "%m", "MM");
    const QString anoAnulado = parte("fac.fac_fecha", "%Y", "YYYY");
    const QString mesAnulado = parte("fac.fac_fecha", "%m", "MM");
    return "select " + ano + " as ano, " + mes + " as mes, v.cia_codigo, v.loc_codigo,"
           " max(cia.cia_descripcion) as compania, 0 as orden,"
           " 'VENTAS POR TIPO DE COMPROBANTE' as tipo, v.ncf_codigo as codigo,"
           " max(coalesce(ncf.ncf_descripcion, v.ncf_codigo)) as descripcion,"
           " count(*) as cantidad, sum(v.monto_facturado) as monto,"
           " sum(v.itbis_facturado) as monto_itbis,"
           " sum(v.monto_facturado + v.itbis_facturado) as monto_neto"
           " from (" + Vista607() + ") v"
           " join companias cia on cia.cia_codigo = v.cia_codigo"
           " left join comprobantes_fiscales ncf on ncf.cia_codigo = v.cia_codigo"
           " and ncf.ncf_codigo = v.ncf_codigo"
           // The rows the 607 writes.
           " where coalesce(v.comprobante_fiscal, '') <> ''"
           " group by " + ano + ", " + mes + ", v.cia_codigo, v.loc_codigo, v.ncf_codigo"
           " union all "
           "select " + anoAnulado + ", " + mesAnulado + ", fac.cia_codigo, fac.loc_codigo,"
           " max(cia.cia_descripcion), 1, 'COMPROBANTES ANULADOS', fac.ncf_codigo,"
           " max(coalesce(ncf.ncf_descripcion, fac.ncf_codigo)), count(*), 0, 0, 0"
           " from facturas fac"
           " join companias cia on cia.cia_codigo = fac.cia_codigo"
           " join localidades loc on loc.cia_codigo = fac.cia_codigo"
           " and loc.loc_codigo = fac.loc_codigo"
           " join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo"
           " and tdo.tdo_codigo = fac.tdo_codigo"
           " left join comprobantes_fiscales ncf on ncf.cia_codigo = fac.cia_codigo"
           " and ncf.ncf_codigo = fac.ncf_codigo"
           " where fac.fac_estado = 'R' and coalesce(fac.fac_ncf, '') <> ''"
           " and lower(loc.loc_tipo_impresion) in ('nofiscal', 'fiscal')"
           " and tdo.tdo_ind_ncf = 'S'"
           " group by " + anoAnulado + ", " + mesAnulado +
           ", fac.cia_codigo, fac.loc_codigo, fac.ncf_codigo";
}

// Sales lines to related customers (their group is marked related), for the related-party
// return. Amounts stay in the invoice's currency, with the currency and rate beside them. The
// transfer-pricing data the return asks for is kept nowhere in the system: blank or 0.
QString VistaDIOR()
{
    const QString blanco = "cast('' as varchar(20))";
    return "select fac.cia_codigo, cia.cia_descripcion, fac.loc_codigo, fac.tdo_codigo,"
           " fac.fac_codigo, fac.fac_fecha, fac.fac_estado, fac.clt_codigo,"
           " trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))"
           " as nombre_completo,"
           " dfa.art_codigo, coalesce(art.art_descripcion, dfa.art_codigo) as art_descripcion,"
           " " + blanco + " as codigo_operacion, fac.mon_codigo as moneda,"
           " (case when coalesce(fac.mon_tasa, 0) = 0 then 1 else fac.mon_tasa end) as tasa,"
           " coalesce(dfa.dfa_subtotal, 0) as monto_operacion, 0 as monto_principal,"
           " 0 as plazo_endias, 0 as tasa_interes, " + blanco + " as APA,"
           " " + blanco + " as codigo_metodo_valaracion, " + blanco + " as tipo_comparable,"
           " 0 as porcentaje, 0 as primer_cuartil, 0 as precio_margen_competencia,"
           " 0 as tercer_cuartil, " + blanco + " as realizo_ajustes, 0 as monto_ajuste"
           " from facturas fac"
           " join facturas_detalle dfa on dfa.cia_codigo = fac.cia_codigo"
           " and dfa.loc_codigo = fac.loc_codigo and dfa.tdo_codigo = fac.tdo_codigo"
           " and dfa.fac_codigo = fac.fac_codigo"
           " join companias cia on cia.cia_codigo = fac.cia_codigo"
           " join clientes clt on clt.cia_codigo = fac.cia_codigo"
           " and clt.clt_codigo = fac.clt_codigo"
           " join clientes_grupos cgr on cgr.cia_codigo = clt.cia_codigo"
           " and cgr.cgr_codigo = clt.cgr_codigo"
           " left join articulos art on art.cia_codigo = dfa.cia_codigo"
           " and art.tpi_codigo = dfa.tpi_codigo and art.art_codigo = dfa.art_codigo"
           " where cgr.cgr_indicador_relacionado = 'S'";
}

}  // namespace

void EsquemaNCF(schema::Registro& r)
{
    r.vista("view607", Vista607());
    r.vista("viewanexoit1", VistaAnexoIT1(false), VistaAnexoIT1(true));
    r.vista("viewdior", VistaDIOR());
}
