// Receipts and what hangs on a receivable document besides its applications: the payment lines,
// the authorised discounts waiting for a receipt, the late charges a receipt left uncollected,
// the closing snapshot, the collectors' receipt batches, and the views the reports read.
#include "core/schema.h"

namespace {

// Date parts of the document date; the engines spell them differently.
QString partesFecha(bool postgres, const QString& columna)
{
    // PostgreSQL's extract gives a number that is not of integer type, so each part is cast to
    // make ano, mes and dia plain integers, as in the other branch. arg() puts columna in all
    // three places of %1. The text ends with no comma and no newline: the view builders write the
    // comma before it and the line break after it, and a column added behind it would need its own
    // comma. A document dated 2024-03-05 gives ano 2024, mes 3, dia 5.
    if (postgres)
        return QString("cast(extract(year from %1) as integer) as ano,\n"
                       "       cast(extract(month from %1) as integer) as mes,\n"
                       "       cast(extract(day from %1) as integer) as dia")
            .arg(columna);
    // SQLite has no extract; strftime returns text with leading zeros, so for 2024-03-05 it yields
    // '03' and the cast turns it into 3, which keeps comparisons and ordering by month numeric.
    // The markers %Y, %m and %d survive arg(), which replaces only a percent sign followed by a
    // number, here %1. A null date gives null parts, not 0.
    return QString("cast(strftime('%Y', %1) as integer) as ano,\n"
                   "       cast(strftime('%m', %1) as integer) as mes,\n"
                   "       cast(strftime('%d', %1) as integer) as dia")
        .arg(columna);
}

// Customer, type and description columns shared by the live view and the snapshot view; the
// row's own collector and seller keep their names with the suffix _cxc, the plain names are
// the customer's.
const char* kColumnasCliente =
    "       tdo.tdo_descripcion, tdo.tdo_tipo, tdo.tdo_debito_credito,\n"
    "       cia.cia_descripcion, cia.cia_direccion, cia.cia_telefono, cia.cia_rnc, cia.cia_fax,\n"
    "       loc.loc_descripcion, loc.loc_direccion, loc.loc_telefono, loc.loc_rnc, loc.loc_fax,\n"
    "       clt.clt_nombres, clt.clt_apellidos,\n"
    "       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))\n"
    "           as clt_nombre_completo,\n"
    "       clt.clt_telefono, clt.clt_celular, clt.clt_cedula, clt.clt_rnc, clt.clt_contacto,\n"
    "       clt.clt_direccion, clt.clt_descripcion, clt.clt_estado, clt.clt_fecha_ultimo_pago,\n"
    "       clt.cob_codigo, clt.ven_codigo, clt.pro_codigo, clt.sec_codigo, clt.tcl_codigo,\n"
    "       clt.cgr_codigo, clt.stc_codigo, clt.loc_codigo as loc_codigo_cliente,\n"
    "       cob.cob_nombre, pro.pro_descripcion, sec.sec_descripcion, stc.stc_descripcion,\n"
    "       cgr.cgr_descripcion, cgr.cgr_indicador_relacionado,\n"
    "       div.div_codigo, div.descripcion as div_descripcion,\n"
    "       glo.glo_codigo, glo.glo_descripcion,\n"
    "       cxc.cob_codigo as cob_codigo_cxc, cobx.cob_nombre as cob_nombre_cxc,\n"
    "       cxc.ven_codigo as ven_codigo_cxc, venx.ven_nombre as ven_nombre_cxc,\n";

// Goes with kColumnasCliente, which uses these aliases, and expects the main table to be named cxc
// in the from clause before it. The order matters: div and glo hang on loc, and cob, pro, sec, stc
// and cgr hang on clt, so those two must be joined first. Only tipos_documentos is an inner join:
// a row whose type is not found there drops out, while a missing customer or location just leaves
// nulls. A join that matched two rows would repeat the document row and double its balance in a
// report's sum, so keep the whole key in each condition.
const char* kUnionesCliente =
    "  join tipos_documentos tdo\n"
    "    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo\n"
    "  left join companias cia on cia.cia_codigo = cxc.cia_codigo\n"
    "  left join localidades loc\n"
    "    on loc.cia_codigo = cxc.cia_codigo and loc.loc_codigo = cxc.loc_codigo\n"
    "  left join divisiones div\n"
    "    on div.cia_codigo = loc.cia_codigo and div.div_codigo = loc.div_codigo\n"
    "  left join grupo_localidad glo\n"
    "    on glo.cia_codigo = loc.cia_codigo and glo.glo_codigo = loc.glo_codigo\n"
    "  left join clientes clt\n"
    "    on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo\n"
    "  left join cobradores cob\n"
    "    on cob.cia_codigo = clt.cia_codigo and cob.cob_codigo = clt.cob_codigo\n"
    "  left join provincias_pueblos pro\n"
    "    on pro.cia_codigo = clt.cia_codigo and pro.pro_codigo = clt.pro_codigo\n"
    "  left join sectores sec on sec.cia_codigo = clt.cia_codigo\n"
    "   and sec.pro_codigo = clt.pro_codigo and sec.sec_codigo = clt.sec_codigo\n"
    "  left join status_clientes stc\n"
    "    on stc.cia_codigo = clt.cia_codigo and stc.stc_codigo = clt.stc_codigo\n"
    "  left join clientes_grupos cgr\n"
    "    on cgr.cia_codigo = clt.cia_codigo and cgr.cgr_codigo = clt.cgr_codigo\n"
    "  left join cobradores cobx\n"
    "    on cobx.cia_codigo = cxc.cia_codigo and cobx.cob_codigo = cxc.cob_codigo\n"
    "  left join vendedores venx\n"
    "    on venx.cia_codigo = cxc.cia_codigo and venx.ven_codigo = cxc.ven_codigo\n";

// The live position: one row per row of transacciones_cxc, so a document with three instalments
// gives three rows, each with its own balance and due date. The row's collector and seller are
// left out of the first column list because the shared columns supply them under their _cxc names;
// adding them there as well would give two columns called cob_codigo. loc_codigo is the document's
// location, and the customer's own comes as loc_codigo_cliente. No state is filtered here, so a
// report has to choose by cxc_estado itself.
QString vistaTransacciones(bool postgres)
{
    // The first literal is wrapped in QString so that the + signs join strings; two plain literals
    // cannot be added. cxc_mora_cobrada is the sum of late charges over all lines of the document,
    // shown on its item 1 only. The test on cxc_item sits inside the subquery, so other items find
    // no lines and coalesce gives 0, yet their rows stay. With charges of 50 and 30, item 1 shows
    // 80 and item 2 shows 0, so adding the column over the document gives 80, not 160.
    return QString(
               "select cxc.cia_codigo, cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo,\n"
               "       cxc.cxc_item, cxc.pag_codigo, cxc.clt_codigo, cxc.caj_codigo,\n"
               "       cxc.cxc_referencia, cxc.cxc_concepto, cxc.cxc_fecha, cxc.cxc_fecha_vence,\n"
               "       cxc.cxc_dia_pago, cxc.cxc_monto_original, cxc.cxc_monto_pagado,\n"
               "       cxc.cxc_balance, cxc.cxc_capital, cxc.cxc_capital_pagado,\n"
               "       cxc.cxc_capital_pendiente, cxc.cxc_interes, cxc.cxc_interes_pagado,\n"
               "       cxc.cxc_interes_pendiente, cxc.cxc_mora_pendiente,\n"
               "       cxc.cxc_fecha_ultimo_pago, cxc.cxc_dia_atrazo_pago, cxc.cxc_estado,\n"
               "       cxc.cxc_autorizada, cxc.cxc_entrada_generada, cxc.cdi_codigo,\n"
               "       cxc.dig_codigo, cxc.cxc_ind_impresa, cxc.cxc_ncf, cxc.ncf_codigo,\n"
               "       cxc.cat_codigo, cxc.mon_codigo, cxc.mon_tasa,\n"
               "       cxc.usr_codigo_add, cxc.fecha_add, cxc.usr_codigo_mod, cxc.fecha_mod,\n") +
           kColumnasCliente +
           "       coalesce((select sum(d.dcc_cargo) from transacciones_cxc_detalle d\n"
           "                  where d.cia_codigo = cxc.cia_codigo\n"
           "                    and d.loc_codigo = cxc.loc_codigo\n"
           "                    and d.tdo_codigo = cxc.tdo_codigo\n"
           "                    and d.cxc_codigo = cxc.cxc_codigo\n"
           "                    and cxc.cxc_item = 1), 0) as cxc_mora_cobrada,\n"
           "       " +
           partesFecha(postgres, "cxc.cxc_fecha") +
           "\n"
           "  from transacciones_cxc cxc\n" +
           kUnionesCliente;
}

// The same document rows as they stood at a closing, read from the snapshot table. That table
// keeps one set of rows per fecha_cierre, so a report must pick a single date: a document with a
// balance of 100 in two snapshots would otherwise add up to 200. Balances, amounts and the _cxc
// collector and seller codes are the stored ones, but names, groups, sectors and the customer's
// plain cob_codigo come from the current master tables and can differ from what they were at the
// closing.
QString vistaHistorico(bool postgres)
{
    // Naming the snapshot table cxc is what lets the shared columns and joins serve here
    // unchanged. It also means that any cxc column added to those shared texts must exist in both
    // transacciones_cxc and transacciones_cxc_historico, or one of the two views breaks. The
    // snapshot has no columns for capital, interest or late charges, so they are absent from this
    // list. The comma that ends kColumnasCliente leads straight into the date parts.
    return QString(
               "select cxc.cia_codigo, cxc.loc_codigo, cxc.fecha_cierre, cxc.fecha_proceso,\n"
               "       cxc.hora_proceso, cxc.usr_codigo_cierre, cxc.tdo_codigo, cxc.cxc_codigo,\n"
               "       cxc.cxc_item, cxc.pag_codigo, cxc.clt_codigo, cxc.cxc_referencia,\n"
               "       cxc.cxc_concepto, cxc.cxc_fecha, cxc.cxc_fecha_vence,\n"
               "       cxc.cxc_monto_original, cxc.cxc_monto_pagado, cxc.cxc_balance,\n"
               "       cxc.mon_codigo, cxc.mon_tasa, cxc.cxc_estado,\n") +
           kColumnasCliente + "       " + partesFecha(postgres, "cxc.cxc_fecha") +
           "\n"
           "  from transacciones_cxc_historico cxc\n" +
           kUnionesCliente;
}

// Each application line with the header of the document that makes the application, not of the one
// it settles. Headers repeat per instalment, so cxc_item = 1 picks one: without it, a line of a
// document with three items would come out three times and its dcc_monto would be counted
// threefold. A document lacking item 1 loses its lines here, as the join is an inner one.
// PostgreSQL expands d.* when the view is created, so a column added to the table later shows only
// after the view is created again, and it must not share a name with the columns listed after it.
const char* kVistaDetalle =
    "select d.*, cxc.cxc_fecha, cxc.cxc_estado, cxc.clt_codigo, tdo.tdo_tipo,\n"
    "       tdo.tdo_debito_credito\n"
    "  from transacciones_cxc_detalle d\n"
    "  join transacciones_cxc cxc\n"
    "    on cxc.cia_codigo = d.cia_codigo and cxc.loc_codigo = d.loc_codigo\n"
    "   and cxc.tdo_codigo = d.tdo_codigo and cxc.cxc_codigo = d.cxc_codigo\n"
    "   and cxc.cxc_item = 1\n"
    "  join tipos_documentos tdo\n"
    "    on tdo.cia_codigo = d.cia_codigo and tdo.tdo_codigo = d.tdo_codigo\n";

// Receipt lines with their document's header, customer and collector, and the due date of the
// instalment each line paid (fecha_vence_pagare). cob_codigo_cxc is the receipt's own collector.
const char* kVistaDetalleCobros =
    "select d.cia_codigo, d.loc_codigo, d.tdo_codigo, d.cxc_codigo, d.dcc_item, d.dcc_fecha,\n"
    "       d.dcc_monto, d.dcc_cargo, d.dcc_descuento, d.tdo_codigo_referencia,\n"
    "       d.cxc_codigo_referencia, d.pag_codigo_referencia, d.dcc_estado,\n"
    "       cxc.cxc_fecha, cxc.cxc_estado, cxc.mon_codigo, cxc.clt_codigo, cxc.cxc_referencia,\n"
    "       cxc.cxc_concepto, tdo.tdo_tipo, tdo.tdo_debito_credito, tdo.tdo_descripcion,\n"
    "       cxc.cob_codigo as cob_codigo_cxc, cob.cob_nombre as cob_nombre_cxc,\n"
    "       clt.clt_nombres, clt.clt_apellidos,\n"
    "       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))\n"
    "           as clt_nombre_completo,\n"
    "       clt.cgr_codigo, loc.loc_descripcion, cia.cia_descripcion,\n"
    "       (select min(p.cxc_fecha_vence) from transacciones_cxc p\n"
    "         where p.cia_codigo = d.cia_codigo and p.loc_codigo = d.loc_codigo\n"
    "           and p.tdo_codigo = d.tdo_codigo_referencia\n"
    "           and p.cxc_codigo = d.cxc_codigo_referencia\n"
    "           and coalesce(p.pag_codigo, '') = coalesce(d.pag_codigo_referencia, ''))\n"
    "           as fecha_vence_pagare\n"
    "  from transacciones_cxc_detalle d\n"
    "  join transacciones_cxc cxc\n"
    "    on cxc.cia_codigo = d.cia_codigo and cxc.loc_codigo = d.loc_codigo\n"
    "   and cxc.tdo_codigo = d.tdo_codigo and cxc.cxc_codigo = d.cxc_codigo\n"
    "   and cxc.cxc_item = 1\n"
    "  join tipos_documentos tdo\n"
    "    on tdo.cia_codigo = d.cia_codigo and tdo.tdo_codigo = d.tdo_codigo\n"
    "  left join clientes clt on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo\n"
    "  left join cobradores cob on cob.cia_codigo = cxc.cia_codigo and cob.cob_codigo = cxc.cob_codigo\n"
    "  left join localidades loc on loc.cia_codigo = d.cia_codigo and loc.loc_codigo = d.loc_codigo\n"
    "  left join companias cia on cia.cia_codigo = d.cia_codigo\n";

// One row per payment line of a receipt, its amount in one of four columns by the payment form:
// a form whose type starts with "T" is a card; else one naming a bank or controlling cheques is
// the bank; else one that affects receivables (fpa_afecta_cxc "S") leaves it on credit; the rest
// is cash. The same rule the sales declarations use. Each amount is in the line's own currency
// (fpa_mon_codigo, at fpa_mon_tasa): a report takes it to the company's before adding it up.
const char* kVistaFormaPagoCobros =
    "select fp.cia_codigo, fp.loc_codigo, fp.tdo_codigo, fp.cxc_codigo, fp.fpa_item,\n"
    "       fp.fpa_codigo, fp.fpa_monto, fp.fpa_estado, fp.chk_numero, fp.fpa_numero_aprobacion,\n"
    "       fp.mon_codigo as fpa_mon_codigo, fp.mon_tasa as fpa_mon_tasa,\n"
    "       cxc.cxc_fecha, cxc.cxc_fecha_vence, cxc.cxc_estado, cxc.cxc_referencia,\n"
    "       cxc.clt_codigo, cxc.mon_codigo,\n"
    "       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))\n"
    "           as nombre_cliente,\n"
    "       cia.cia_descripcion, loc.loc_descripcion, tdo.tdo_tipo,\n"
    "       case when t.tarjeta = 1 then fp.fpa_monto else 0 end as monto_tarjeta,\n"
    "       case when t.tarjeta = 0 and t.banco = 1 then fp.fpa_monto else 0 end as monto_banco,\n"
    "       case when t.tarjeta = 0 and t.banco = 0 and t.credito = 1 then fp.fpa_monto\n"
    "            else 0 end as monto_credito,\n"
    "       case when t.tarjeta = 0 and t.banco = 0 and t.credito = 0 then fp.fpa_monto\n"
    "            else 0 end as monto_efectivo\n"
    "  from transacciones_cxc_formas_pago fp\n"
    "  join transacciones_cxc cxc\n"
    "    on cxc.cia_codigo = fp.cia_codigo and cxc.loc_codigo = fp.loc_codigo\n"
    "   and cxc.tdo_codigo = fp.tdo_codigo and cxc.cxc_codigo = fp.cxc_codigo\n"
    "   and cxc.cxc_item = 1\n"
    "  join tipos_documentos tdo\n"
    "    on tdo.cia_codigo = fp.cia_codigo and tdo.tdo_codigo = fp.tdo_codigo\n"
    "  left join (select f.cia_codigo, f.fpa_codigo,\n"
    "                    case when upper(substr(ltrim(coalesce(f.fpa_tipo, '')), 1, 1)) = 'T'\n"
    "                         then 1 else 0 end as tarjeta,\n"
    "                    case when coalesce(trim(f.ban_codigo), '') <> ''\n"
    "                           or coalesce(f.fpa_control_cheque, '') = 'S' then 1 else 0 end\n"
    "                        as banco,\n"
    "                    case when coalesce(f.fpa_afecta_cxc, '') = 'S' then 1 else 0 end\n"
    "                        as credito\n"
    "               from formas_pago f) t\n"
    "    on t.cia_codigo = fp.cia_codigo and t.fpa_codigo = fp.fpa_codigo\n"
    "  left join clientes clt on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo\n"
    "  left join localidades loc on loc.cia_codigo = fp.cia_codigo and loc.loc_codigo = fp.loc_codigo\n"
    "  left join companias cia on cia.cia_codigo = fp.cia_codigo\n";

// Advances and the invoices they were applied to (fac_fecha: the invoice's date, as the
// application keeps it).
const char* kVistaAnticiposAplicados =
    "select ana.cia_codigo, ana.loc_codigo, ana.tdo_codigo, ana.cxc_codigo,\n"
    "       ana.tdo_codigo_referencia as tdo_codigo_factura,\n"
    "       ana.cxc_codigo_referencia as fac_codigo, ana.ana_fecha as fac_fecha,\n"
    "       ana.ana_monto, ana.ana_estado, cxc.cxc_fecha, cxc.cxc_monto_original,\n"
    "       cxc.cxc_estado, cxc.mon_codigo, cxc.clt_codigo, tdo.tdo_descripcion,\n"
    "       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))\n"
    "           as nombre_cliente,\n"
    "       cia.cia_descripcion, loc.loc_descripcion\n"
    "  from anticipo_aplicado ana\n"
    "  join transacciones_cxc cxc\n"
    "    on cxc.cia_codigo = ana.cia_codigo and cxc.loc_codigo = ana.loc_codigo\n"
    "   and cxc.tdo_codigo = ana.tdo_codigo and cxc.cxc_codigo = ana.cxc_codigo\n"
    "   and cxc.cxc_item = 1\n"
    "  left join tipos_documentos tdo\n"
    "    on tdo.cia_codigo = ana.cia_codigo and tdo.tdo_codigo = ana.tdo_codigo\n"
    "  left join clientes clt on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo\n"
    "  left join localidades loc on loc.cia_codigo = ana.cia_codigo and loc.loc_codigo = ana.loc_codigo\n"
    "  left join companias cia on cia.cia_codigo = ana.cia_codigo\n";

// Income receipt lines (tdo_tipo 'RI') with the customer's group, the receipt's collector, the
// amount applied and the late charge collected, and the receipt date's parts.
QString vistaReporteIngreso(bool postgres)
{
    // The condition on 'RI' is part of an inner join, so it filters the lines as a where clause
    // would; moved to a left join it would let the other types through with null type columns. A
    // line without a late charge reports 0 in monto_mora, while monto is passed on as stored:
    // dcc_monto 500 with a null dcc_cargo gives 500 and 0. The two stay apart because the charge
    // does not lower the referenced balance. The discount is not part of either. The literal ends
    // in a comma and indentation, ready for the date parts.
    return QString(
               "select d.cia_codigo, cia.cia_descripcion, d.loc_codigo, loc.loc_descripcion,\n"
               "       clt.cgr_codigo, cgr.cgr_descripcion, d.tdo_codigo, d.cxc_codigo,\n"
               "       d.dcc_item, cxc.cxc_fecha, tdo.tdo_descripcion, cxc.cxc_concepto,\n"
               "       d.tdo_codigo_referencia, d.cxc_codigo_referencia,\n"
               "       d.pag_codigo_referencia, cxc.clt_codigo,\n"
               "       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))\n"
               "           as clt_nombre_completo,\n"
               "       cxc.cob_codigo as cob_codigo_cxc, cob.cob_nombre as cob_nombre_cxc,\n"
               "       cxc.cxc_estado, d.dcc_monto as monto, coalesce(d.dcc_cargo, 0) as monto_mora,\n"
               "       ") +
           partesFecha(postgres, "cxc.cxc_fecha") +
           "\n"
           "  from transacciones_cxc_detalle d\n"
           "  join transacciones_cxc cxc\n"
           "    on cxc.cia_codigo = d.cia_codigo and cxc.loc_codigo = d.loc_codigo\n"
           "   and cxc.tdo_codigo = d.tdo_codigo and cxc.cxc_codigo = d.cxc_codigo\n"
           "   and cxc.cxc_item = 1\n"
           "  join tipos_documentos tdo\n"
           "    on tdo.cia_codigo = d.cia_codigo and tdo.tdo_codigo = d.tdo_codigo\n"
           "   and tdo.tdo_tipo = 'RI'\n"
           "  left join clientes clt\n"
           "    on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo\n"
           "  left join clientes_grupos cgr\n"
           "    on cgr.cia_codigo = clt.cia_codigo and cgr.cgr_codigo = clt.cgr_codigo\n"
           "  left join cobradores cob\n"
           "    on cob.cia_codigo = cxc.cia_codigo and cob.cob_codigo = cxc.cob_codigo\n"
           "  left join localidades loc\n"
           "    on loc.cia_codigo = d.cia_codigo and loc.loc_codigo = d.loc_codigo\n"
           "  left join companias cia on cia.cia_codigo = d.cia_codigo\n";
}

}  // namespace

// Called by quimbo_schema_receivables after it has declared transacciones_cxc and after
// EsquemaAplicacionesCxc has declared transacciones_cxc_detalle, the two tables most of the views
// at the end read. The views are plain text that the compiler cannot check against the columns, so
// renaming or removing a column here, for instance fpa_monto or fecha_cierre, has to be followed
// by hand into the SQL above. Tables that hang on a receipt repeat its four key columns,
// cia_codigo, loc_codigo, tdo_codigo and cxc_codigo, and add an item number of their own.
void EsquemaRecibosCxc(schema::Registro& r)
{
    // How a receipt was paid, one row per payment line.
    r.tabla("transacciones_cxc_formas_pago")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cxc_codigo", "integer")
        .col("fpa_item", "integer")
        .col("fpa_codigo", "varchar(4)")
        .col("cxc_fecha", "datetime")
        .col("fpa_monto", "numeric(18,2)")
        .col("mon_codigo", "varchar(4)")
        .col("mon_tasa", "float").decimales(4)
        .col("fpa_numero_tarjeta", "varchar(30)")
        .col("chk_numero", "varchar(20)")
        .col("chk_fecha", "datetime")
        .col("ban_nombre", "varchar(30)")
        .col("ban_beneficiario", "varchar(60)")
        .col("fpa_numero_aprobacion", "varchar(20)")
        .col("fpa_porciento_cargo", "numeric(18,2)")
        .col("fpa_monto_cargo", "numeric(18,2)")
        .col("fpa_porciento_itbis", "numeric(18,2)")
        .col("fpa_monto_itbis", "numeric(18,2)")
        .col("usr_codigo", "varchar(20)")
        .col("caj_codigo", "varchar(4)")
        .col("fpa_estado", "varchar(1)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo", "fpa_item"});

    // Discounts a supervisor authorised on one instalment. A grant serves one receipt: the receipt
    // that applies it sets tcd_estado "U", and annulling that receipt gives it back.
    r.tabla("transacciones_cxc_descuento")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("clt_codigo", "varchar(20)")
        .col("tcd_item", "integer")
        .col("tdo_codigo", "varchar(4)")
        .col("cxc_codigo", "integer")
        .col("pag_codigo", "varchar(6)")
        .col("cxc_fecha", "datetime")
        .col("cxc_balance", "numeric(18,2)")
        .col("tcd_monto_descuento", "numeric(18,2)")
        .col("tcd_descuento_cargo", "numeric(18,2)")
        .col("usr_codigo", "varchar(20)")
        .col("tcd_fecha", "varchar(10)")  // "dd/mm/yyyy"; rows from before may be "yyyy-mm-dd"
        .col("tcd_hora", "varchar(8)")
        .col("tcd_estado", "varchar(1)")
        // The receipt that used the grant, so annulling it gives back its own grants only.
        .col("tdo_codigo_recibo", "varchar(4)")
        .col("cxc_codigo_recibo", "integer")
        .pk({"cia_codigo", "loc_codigo", "clt_codigo", "tcd_item"})
        .indice({"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo", "tcd_item"});

    // Late charges a receipt left uncollected, one row per overdue instalment.
    r.tabla("mora_nocobrada_recibo")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cxc_codigo", "integer")
        .col("cxc_item", "integer")
        .col("tdo_codigo_referencia", "varchar(4)")
        .col("cxc_codigo_referencia", "integer")
        .col("pag_codigo_referencia", "varchar(6)")
        .col("cxc_balance", "numeric(18,2)")
        .col("cxc_mora_pendiente", "numeric(18,2)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo", "cxc_item"});

    // The receivable position at a cut-off date; one snapshot per company and date.
    r.tabla("transacciones_cxc_historico")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("fecha_cierre", "datetime")
        .col("fecha_proceso", "datetime")
        .col("hora_proceso", "varchar(8)")
        .col("usr_codigo_cierre", "varchar(20)")
        .col("tdo_codigo", "varchar(4)")
        .col("cxc_codigo", "integer")
        .col("cxc_item", "integer")
        .col("pag_codigo", "varchar(6)")
        .col("clt_codigo", "varchar(20)")
        .col("cob_codigo", "varchar(4)")
        .col("ven_codigo", "varchar(4)")
        .col("cxc_referencia", "varchar(50)")
        .col("cxc_concepto", "varchar(100)")
        .col("cxc_fecha", "datetime")
        .col("cxc_fecha_vence", "datetime")
        .col("cxc_monto_original", "numeric(18,2)")
        .col("cxc_monto_pagado", "numeric(18,2)")
        .col("cxc_balance", "numeric(18,2)")
        .col("mon_codigo", "varchar(4)")
        .col("mon_tasa", "float").decimales(4)
        .col("cxc_estado", "varchar(1)")
        .pk({"cia_codigo", "fecha_cierre", "loc_codigo", "tdo_codigo", "cxc_codigo", "cxc_item"});

    // A collector's batch of paper receipts, waiting to be posted into receipts.
    r.tabla("cobrador_recibo")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cre_codigo", "integer")
        .col("cre_fecha", "datetime")
        .col("cob_codigo", "varchar(4)")
        .col("cre_concepto", "varchar(100)")
        .col("cre_monto", "numeric(18,2)")
        .col("caj_codigo", "varchar(4)")
        .col("cre_estado", "varchar(1)")
        .auditoria()
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cre_codigo"});

    // One row per line of a cobrador_recibo batch, tied to it by the first four key columns.
    // Customer and payment form are kept per line, so one batch can mix several customers and ways
    // of paying. The *_referencia columns name the instalment being paid and include its location,
    // which may therefore differ from the batch's loc_codigo; transacciones_cxc_detalle has no
    // such column. The customer is not in the key, so the extra index serves the search for a
    // customer's lines across batches.
    r.tabla("cobrador_recibo_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cre_codigo", "integer")
        .col("crd_item", "integer")
        .col("crd_numero_manual", "integer")
        .col("clt_codigo", "varchar(20)")
        .col("loc_codigo_referencia", "varchar(4)")
        .col("tdo_codigo_referencia", "varchar(4)")
        .col("cxc_codigo_referencia", "integer")
        .col("pag_codigo_referencia", "varchar(6)")
        .col("crd_cargo_mora", "numeric(18,2)")
        .col("crd_descuento", "numeric(18,2)")
        .col("crd_monto", "numeric(18,2)")
        .col("crd_balance_factura", "numeric(18,2)")
        .col("crd_estado", "varchar(1)")
        .col("fpa_codigo", "varchar(4)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cre_codigo", "crd_item"})
        .indice({"cia_codigo", "loc_codigo", "clt_codigo"});

    // Collection lists: the instalments a collector is to collect on his route. They store no
    // money and move no balance; "P" pending.
    r.tabla("relacion_cobrador")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cre_codigo", "integer")
        .col("cre_fecha", "datetime")
        .col("cob_codigo", "varchar(4)")
        .col("cre_monto", "numeric(18,2)")
        .col("caj_turno", "varchar(10)")
        .col("cre_estado", "varchar(1)")
        .auditoria()
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cre_codigo"});

    // The instalments of a relacion_cobrador list, joined to it by the first four key columns. The
    // shape is close to cobrador_recibo_detalle and the prefixes are the same, but there is no
    // payment form, manual number or invoice balance here. cre_codigo identifies a list only
    // within this pair of tables: a list 15 and a batch 15 can exist side by side under the same
    // company, location and type, so a query must never join one pair to the other by that number.
    r.tabla("relacion_cobrador_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cre_codigo", "integer")
        .col("crd_item", "integer")
        .col("clt_codigo", "varchar(20)")
        .col("loc_codigo_referencia", "varchar(4)")
        .col("loc_referencia", "varchar(4)")
        .col("tdo_codigo_referencia", "varchar(4)")
        .col("cxc_codigo_referencia", "integer")
        .col("pag_codigo_referencia", "varchar(6)")
        .col("crd_monto", "numeric(18,2)")
        .col("crd_cargo_mora", "numeric(18,2)")
        .col("crd_descuento", "numeric(18,2)")
        .col("crd_estado", "varchar(1)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cre_codigo", "crd_item"});

    // Pre-receipts prepared at a counter without money, waiting for the cash desk: "P" pending,
    // "A" collected (or voided), "R" rejected. Columns mean what they mean on the receivable
    // documents.
    r.tabla("transaccion_cxc_cola")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cxc_codigo", "integer")
        .col("cxc_item", "integer")
        .col("clt_codigo", "varchar(20)")
        .col("cob_codigo", "varchar(4)")
        .col("ven_codigo", "varchar(4)")
        .col("caj_codigo", "varchar(4)")
        .col("cxc_referencia", "varchar(50)")
        .col("cxc_concepto", "varchar(100)")
        .col("cxc_fecha", "datetime")
        .col("cxc_fecha_vence", "datetime")
        .col("cxc_monto_original", "numeric(18,2)")
        .col("cxc_monto_pagado", "numeric(18,2)")
        .col("cxc_balance", "numeric(18,2)")
        .col("cxc_estado", "varchar(1)")
        .col("cxc_entrada_generada", "varchar(1)")
        .col("cxc_ind_impresa", "varchar(1)")
        .col("mon_codigo", "varchar(4)")
        .col("mon_tasa", "float").decimales(4)
        .auditoria()
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo", "cxc_item"})
        .indice({"cia_codigo", "loc_codigo", "cxc_estado", "cxc_fecha"});

    // The lines of a pre-receipt, by the key of transaccion_cxc_cola without its item. Columns
    // that also exist in transacciones_cxc_detalle have the same names and types, so a value fits
    // there without conversion; keep the two in step when changing a width. The generated charge,
    // the discount on the charge, the capital and interest columns and fac_ncf have no counterpart
    // here. None of the views below reads the queue tables, so a waiting pre-receipt does not show
    // in their figures.
    r.tabla("transaccion_cxc_cola_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cxc_codigo", "integer")
        .col("dcc_item", "integer")
        .col("dcc_fecha", "datetime")
        .col("dcc_fecha_vence", "datetime")
        .col("dcc_monto", "numeric(18,2)")
        .col("dcc_monto_pendiente", "numeric(18,2)")
        .col("tdo_codigo_referencia", "varchar(4)")
        .col("cxc_codigo_referencia", "integer")
        .col("pag_codigo_referencia", "varchar(6)")
        .col("dcc_cargo", "numeric(18,2)")
        .col("dcc_descuento", "numeric(18,2)")
        .col("dcc_balance_actual", "numeric(18,2)")
        .col("dcc_balance_factura", "numeric(18,2)")
        .col("dcc_estado", "varchar(1)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo", "dcc_item"});

    // chk_numero holds a cheque or batch number as typed, or the last four digits of a card.
    r.tabla("transaccion_cxc_cola_formas_pago")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cxc_codigo", "integer")
        .col("fpa_item", "integer")
        .col("fpa_codigo", "varchar(4)")
        .col("cxc_fecha", "datetime")
        .col("fpa_monto", "numeric(18,2)")
        .col("ban_nombre", "varchar(30)")
        .col("ban_beneficiario", "varchar(60)")
        .col("chk_numero", "varchar(20)")
        .col("chk_fecha", "datetime")
        .col("fpa_estado", "varchar(1)")
        .col("mon_codigo", "varchar(4)")
        .col("mon_tasa", "float").decimales(4)
        .col("usr_codigo", "varchar(20)")
        .col("caj_codigo", "varchar(4)")
        .col("fpa_porciento_cargo", "numeric(18,2)")
        .col("fpa_monto_cargo", "numeric(18,2)")
        .col("fpa_porciento_itbis", "numeric(18,2)")
        .col("fpa_monto_itbis", "numeric(18,2)")
        .col("fpa_numero_aprobacion", "varchar(50)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo", "fpa_item"});

    // Where receipts put the cents their accounting lines are off by.
    r.tabla("parametros_con").col("cat_diferencia_redondeo", "varchar(20)");

    // The first text is the one for SQLite and the second the one for PostgreSQL. They differ only
    // in the date parts, and swapping them would send strftime to PostgreSQL, which has no such
    // function. A change to the columns belongs in vistaTransacciones, where it reaches both
    // engines at once.
    r.vista("vwtransacciones_cxc", vistaTransacciones(false), vistaTransacciones(true));
    // One text is enough because the query uses nothing that the two engines spell differently.
    // The name is one ending away from viewtransaccion_cxc_detalle, which is another view: this
    // one carries every column of the line but little of the header, the other a chosen set of
    // columns with customer, collector and the due date of the instalment paid.
    r.vista("viewtransacciones_cxc_detalle", kVistaDetalle);
    // Where the columns coincide they have the same names as in vwtransacciones_cxc, so a query on
    // balances can be written alike for today and for a closing, with the condition on
    // fecha_cierre added for the latter. Columns such as cxc_mora_cobrada or cxc_capital_pendiente
    // exist only in the live view.
    r.vista("vwtransacciones_cxc_historico", vistaHistorico(false), vistaHistorico(true));
    // The collection reports' views; nothing writes through them.
    r.vista("viewtransaccion_cxc_detalle", kVistaDetalleCobros);
    // For a form found in formas_pago the flags are 0 or 1, never null, and each case excludes the
    // ones before it, so just one column takes the amount and the four add up to fpa_monto. A
    // payment of 250 by a form that names a bank and also affects receivables goes to monto_banco,
    // with monto_credito 0. If its type began with "t", even after leading blanks, it would be a
    // card instead. The plain mon_codigo is the receipt's currency, not the payment line's.
    r.vista("viewtransaccion_cxc_forma_pago", kVistaFormaPagoCobros);
    // One row per application, so the advance's own columns repeat: an advance of 1000 applied as
    // 600 and 400 shows cxc_monto_original 1000 on both rows, and only ana_monto can be added up.
    // Here the document type is a left join, so an advance whose type is not found stays, with a
    // null description. Both ana_estado and cxc_estado are passed on unfiltered, and the report
    // decides which states count.
    r.vista("viewanticipo_aplicado_forma_pago", kVistaAnticiposAplicados);
    // Needs a text per engine for ano, mes and dia, which come from the receipt's cxc_fecha and
    // not from the line's dcc_fecha. The group is the one the customer has now, so moving a
    // customer to another group also moves his past receipts in a report grouped by cgr_codigo.
    r.vista("viewreporte_ingreso", vistaReporteIngreso(false), vistaReporteIngreso(true));
}
