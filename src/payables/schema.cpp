// Tables of this subsystem.
#include "core/schema.h"
#include "platform/db/query.h"
#include "ledger/lineascontables.h"
#include "platform/db/dialect.h"

namespace {

// The payable rows with their company, location, supplier, supplier type and document type.
const char* kCxpVistaColumnas =
    "select cxp.cia_codigo, cia.cia_descripcion, cxp.loc_codigo, loc.loc_descripcion,\n"
    "       cxp.tdo_codigo, tdo.tdo_descripcion, tdo.tdo_tipo, tdo.tdo_afecta_cxp,\n"
    "       tdo.tdo_debito_credito, cxp.cxp_codigo, cxp.cxp_item, cxp.pag_codigo,\n"
    "       cxp.sup_codigo, sup.sup_nombre, sup.sup_telefono, sup.tsu_codigo,\n"
    "       tsu.tsu_descripcion, tsu.tsu_ind_relacionado,\n"
    "       cxp.cxp_referencia, cxp.cxp_fecha, cxp.cxp_fecha_vence, cxp.cxp_concepto,\n"
    "       cxp.cxp_monto_original, cxp.cxp_monto_pagado, cxp.cxp_balance, cxp.mon_codigo,\n"
    "       cxp.mon_tasa, tdo.ncf_codigo, cxp.cxp_ncf, cxp.cxp_estado";

// Only the document type is an inner join: a payable whose type is not in its company's catalogue
// disappears from both views built on this text. A missing company, location, supplier or supplier
// type keeps the row and leaves those columns null. The supplier type is reached through the
// supplier, so without a supplier it is null too. Each join includes the company, because the same
// code may exist in several. The aliases are the ones kCxpVistaColumnas uses, and the text ends in
// a newline so that a where clause can follow directly.
const char* kCxpVistaUniones =
    "  from transacciones_cxp cxp\n"
    "  join tipos_documentos tdo\n"
    "    on tdo.cia_codigo = cxp.cia_codigo and tdo.tdo_codigo = cxp.tdo_codigo\n"
    "  left join companias cia on cia.cia_codigo = cxp.cia_codigo\n"
    "  left join localidades loc\n"
    "    on loc.cia_codigo = cxp.cia_codigo and loc.loc_codigo = cxp.loc_codigo\n"
    "  left join suplidores sup\n"
    "    on sup.cia_codigo = cxp.cia_codigo and sup.sup_codigo = cxp.sup_codigo\n"
    "  left join tipos_suplidores tsu\n"
    "    on tsu.cia_codigo = sup.cia_codigo and tsu.tsu_codigo = sup.tsu_codigo\n";

// Days past due at the server's today and the balance split by age; posted debts only.
QString vistaAntiguedadCxp(bool postgres)
{
    // The view text is the same for both engines except for today's date and the day difference,
    // which each engine writes in its own way. The dialect object supplies the second of these
    // from the engine chosen by the flag.
    const db::Dialect d(postgres ? db::Engine::Postgres : db::Engine::Sqlite);
    // SQLite's 'now' is in UTC. Without 'localtime', an evening west of Greenwich would already
    // count as the next day, and a debt due today would appear one day overdue. In PostgreSQL,
    // current_date follows the time zone of the session.
    const QString hoy = postgres ? "current_date" : "date('now','localtime')";
    // The due date comes first and today second, so the result is positive once a debt is overdue.
    // A debt due 45 days ago gives 45, one due today gives 0, and one due next week gives -7.
    // Swapping the arguments would put overdue debts under novencido.
    const QString dias = d.daysBetween("cxp.cxp_fecha_vence", hoy);
    // Builds one age column from a condition and a name. The whole day expression is repeated in
    // each column because standard SQL does not let a select list refer to an alias, here dias,
    // defined in the same list. The text begins with its own comma, so the calls can be joined in
    // a row after the first columns.
    const auto tramo = [&dias](const QString& cond, const QString& nombre) -> QString {
        // A row outside the range yields 0, not null, and a null balance also counts as 0, so sums
        // over these columns need no further handling. If the day difference itself is null, no
        // condition holds and the balance appears in none of the age columns.
        return ",\n       case when " + dias + cond +
               " then coalesce(cxp.cxp_balance, 0) else 0 end as " + nombre;
    };
    // The ranges overlap on purpose of the two ways to add them: d31mas holds everything from day
    // 31 on, and the four columns from d3160 to d121mas split that same amount. A balance of 500
    // that is 45 days overdue shows 500 in both d31mas and d3160 and 0 in the rest, so adding all
    // seven would count it twice. Use novencido and d0130 with either d31mas or the four. For
    // whole days the limits meet without gaps: 30 falls in d0130 and 31 in d31mas.
    return QString(kCxpVistaColumnas) + ",\n       " + dias + " as dias" +
           tramo(" <= 0", "novencido") + tramo(" between 1 and 30", "d0130") +
           tramo(" >= 31", "d31mas") + tramo(" between 31 and 60", "d3160") +
           tramo(" between 61 and 90", "d6190") + tramo(" between 91 and 120", "d91120") +
           tramo(" >= 121", "d121mas") + "\n" + kCxpVistaUniones +
           " where cxp.cxp_estado = 'A' and tdo.tdo_afecta_cxp = 'S'\n"
           "   and tdo.tdo_debito_credito = 'D'";
}

}  // namespace

// Registers the payables tables, the link of their accounting lines to the ledger, the views and
// the starting rows. Columns are named again as plain text in the view queries, in the ledger
// registration and in the initial inserts, which the compiler cannot check, so renaming one here
// means searching those strings as well. The views also join catalogues this function does not
// register, such as tipos_documentos and suplidores. Every table key starts with the company, so
// numbers may repeat between companies, and a query on these tables has to name the company to
// reach a single document.
void quimbo_schema_payables(schema::Registro& r)
{
    // A payable document or one instalment of it (cxp_item, pag_codigo).
    r.tabla("transacciones_cxp")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cxp_codigo", "integer")
        .col("cxp_item", "integer")
        .col("pag_codigo", "varchar(10)")
        .col("sup_codigo", "varchar(10)")
        .col("cxp_fecha", "datetime")
        .col("cxp_fecha_vence", "datetime")
        .col("cxp_referencia", "varchar(30)")
        .col("cxp_concepto", "varchar(200)")
        .col("cxp_monto_original", "numeric(18,2)")
        .col("cxp_monto_pagado", "numeric(18,2)")
        .col("cxp_balance", "numeric(18,2)")
        .col("cxp_itbis", "numeric(18,2)")
        .col("cxp_itbis_retenido", "numeric(18,2)")
        .col("cxp_ncf", "varchar(19)")
        .col("ncf_modificado", "varchar(19)")
        .col("ccg_codigo", "varchar(4)")
        .col("mon_codigo", "varchar(4)")
        .col("mon_tasa", "float").decimales(4)
        .col("ban_codigo", "varchar(4)")
        .col("cta_numero", "varchar(30)")
        .col("bat_numero", "integer")
        // The type of the bank transaction that wrote the document: a check and a transfer of
        // one account may share a number.
        .col("bat_tipo", "varchar(3)")
        .col("cxp_estado", "varchar(1)")
        .col("caj_codigo", "varchar(4)")
        // The payment condition of a posted purchase.
        .col("cpa_codigo", "varchar(4)")
        // "S" once a journal entry was generated from the document.
        .col("cxp_entrada_generada", "varchar(1)")
        .auditoria()
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cxp_codigo", "cxp_item"})
        // Open documents of a supplier.
        .indice({"cia_codigo", "sup_codigo", "cxp_estado"})
        // A supplier's receipt is looked for before it is recorded again, and by the 606.
        .indice({"cia_codigo", "sup_codigo", "cxp_ncf"});

    // Application lines: which document (and instalment) a payable document settles.
    r.tabla("transacciones_cxp_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cxp_codigo", "integer")
        .col("dcp_item", "integer")
        .col("dcp_fecha", "datetime")
        .col("dcp_monto", "numeric(18,2)")
        .col("dcp_monto_descuento", "numeric(18,2)")
        .col("dcp_balance_actual", "numeric(18,2)")
        .col("dcp_cargo", "numeric(18,2)")
        .col("tdo_codigo_referencia", "varchar(4)")
        .col("cxp_codigo_referencia", "integer")
        .col("pag_codigo_referencia", "varchar(10)")
        // The referenced document's reference and NCF, copied for printing.
        .col("cxp_referencia", "varchar(30)")
        .col("dcp_ncf", "varchar(19)")
        .col("dcp_estado", "varchar(1)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cxp_codigo", "dcp_item"})
        .indice({"cia_codigo", "tdo_codigo_referencia", "cxp_codigo_referencia"});

    // Accounting lines of a document, summarised later into journal entries ("G").
    r.tabla("transacciones_cxp_det_contable")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cxp_codigo", "integer")
        .col("tdc_item", "integer")
        .col("tdc_fecha", "datetime")
        .col("cat_codigo", "varchar(20)")
        .col("cco_codigo", "varchar(4)")
        .col("tdc_debito", "numeric(18,2)")
        .col("tdc_credito", "numeric(18,2)")
        .col("tdc_estado", "varchar(1)")
        .col("cdi_codigo", "varchar(4)")
        .col("dig_codigo", "integer")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cxp_codigo", "tdc_item"});
    // Describes the accounting lines to the ledger by column name: where debit and credit are, and
    // which header row gives the number, state and concept. The header condition matters because a
    // document with three instalments has three rows in transacciones_cxp under one number. Joined
    // without it, an accounting line of 100 would match all three and count as 300. Taking the
    // lowest cxp_item, rather than item 1, still finds a row when the numbering does not start at
    // 1. Here {h} stands for the header's alias and l for the line.
    RegistrarRamaDetalleAuxiliar(r, {.modulo = modulo_contable::kCxp,
                                     .tabla = "transacciones_cxp_det_contable",
                                     .debito = "tdc_debito",
                                     .credito = "tdc_credito",
                                     // The document's first instalment row speaks for it.
                                     .encabezados = {{"transacciones_cxp", "cxp_codigo",
                                                      "cxp_estado", "cxp_concepto",
                                                      "{h}.cxp_item = (select min(x.cxp_item)"
                                                      " from transacciones_cxp x"
                                                      " where x.cia_codigo = l.cia_codigo"
                                                      " and x.loc_codigo = l.loc_codigo"
                                                      " and x.tdo_codigo = l.tdo_codigo"
                                                      " and x.cxp_codigo = l.cxp_codigo)"}},
                                     .caja = {}});

    // The instalments a reclassification asks for.
    r.tabla("transacciones_cxp_rec")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cxp_codigo", "integer")
        .col("tcr_item", "integer")
        .col("tcr_factura", "varchar(30)")
        .col("tcr_fecha", "datetime")
        .col("tcr_numero_cuota", "varchar(10)")
        .col("tcr_fecha_vence", "datetime")
        .col("tcr_monto_cuota", "numeric(18,2)")
        .col("tcr_ncf", "varchar(19)")
        .col("tcr_estado", "varchar(1)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cxp_codigo", "tcr_item"});

    // A free breakdown of a document into described quantities and costs.
    r.tabla("transacciones_cxp_desglose")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cxp_codigo", "integer")
        .col("tcd_item", "integer")
        .col("tcd_descripcion", "varchar(100)")
        .col("tcd_cantidad", "numeric(18,4)")
        .col("tcd_costo", "numeric(18,2)")
        .col("tcd_subtotal", "numeric(18,2)")
        .col("tcd_estado", "varchar(1)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cxp_codigo", "tcd_item"});

    // A supplier invoice or expense, saved pending and posted later into payables and costs.
    r.tabla("facturas_cxp")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("fcp_codigo", "integer")
        .col("fcp_fecha", "datetime")
        .col("sup_codigo", "varchar(10)")
        .col("ccg_codigo", "varchar(4)")
        .col("fcp_referencia", "varchar(30)")
        .col("fcp_ncf", "varchar(19)")
        .col("fcp_concepto", "varchar(200)")
        .col("fcp_monto_bruto", "numeric(18,2)")
        .col("fcp_monto_itbis", "numeric(18,2)")
        .col("fcp_impuesto_selectivo_consumo", "numeric(18,2)")
        .col("fcp_otros_impuestos", "numeric(18,2)")
        .col("fcp_monto", "numeric(18,2)")
        .col("fcp_itbis_retenido", "numeric(18,2)")
        .col("fcp_isr_retenido", "numeric(18,2)")
        .col("fcp_cantidad_cuotas", "integer")
        .col("fcp_monto_cuotas", "numeric(18,2)")
        .col("cpa_codigo", "varchar(4)")
        .col("fcp_estado", "varchar(1)")
        .auditoria()
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "fcp_codigo"})
        .indice({"cia_codigo", "loc_codigo", "fcp_estado"})
        .indice({"cia_codigo", "sup_codigo", "fcp_ncf"})
        // The 606 asks, for every charge or note typed in payables, whether a supplier invoice
        // of that type and number exists, whatever its location.
        .indice({"cia_codigo", "tdo_codigo", "fcp_codigo"})
        // The month's supplier invoices (the 606).
        .indice({"cia_codigo", "fcp_fecha"});

    // Its instalments, each owed by a location of its own (loc_destino).
    r.tabla("facturas_cxp_detalle")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("fcp_codigo", "integer")
        .col("fcd_cuota_numero", "integer")
        .col("fcd_cuota_numero_s", "varchar(10)")
        .col("fcd_fecha_vence", "datetime")
        .col("fcd_monto_cuota", "numeric(18,2)")
        .col("loc_destino", "varchar(4)")
        .col("fcd_estado", "varchar(1)")
        .col("usr_codigo_add", "varchar(20)")
        .col("usr_codigo_mod", "varchar(20)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "fcp_codigo", "fcd_cuota_numero"});

    // Article lines whose cost the posting adds to the articles.
    r.tabla("factura_cxp_articulo")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("fcp_codigo", "integer")
        .col("fcp_item", "integer")
        .col("art_codigo", "varchar(20)")
        .col("cantidad", "numeric(18,2)")
        .col("costo_unitario", "numeric(18,2)")
        .col("costo_total", "numeric(18,2)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "fcp_codigo", "fcp_item"});

    // Its accounting lines, numbered by the payable the document becomes (cxp_codigo).
    r.tabla("factura_cxp_detalle_contable")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cxp_codigo", "integer")
        .col("tdc_item", "integer")
        .col("tdc_fecha", "datetime")
        .col("cat_codigo", "varchar(20)")
        .col("cco_codigo", "varchar(4)")
        .col("tdc_debito", "numeric(18,2)")
        .col("tdc_credito", "numeric(18,2)")
        .col("loc_destino", "varchar(4)")
        .col("tdc_estado", "varchar(1)")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "cxp_codigo", "tdc_item"});

    // The position of the purchase debts at a cut-off date, one snapshot per company,
    // location and date.
    r.tabla("transacciones_cxp_historico")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("fecha_cierre", "datetime")
        .col("fecha_proceso", "datetime")
        .col("hora_proceso", "varchar(8)")
        .col("hora_cierre", "varchar(8)")
        .col("usuario_cierre", "varchar(20)")
        .col("usr_codigo_cierre", "varchar(20)")
        .col("tdo_codigo", "varchar(4)")
        .col("cxp_codigo", "integer")
        .col("cxp_item", "integer")
        .col("pag_codigo", "varchar(10)")
        .col("sup_codigo", "varchar(10)")
        .col("cxp_referencia", "varchar(30)")
        .col("cxp_fecha", "datetime")
        .col("cxp_fecha_vence", "datetime")
        .col("cxp_concepto", "varchar(200)")
        .col("cxp_monto_original", "numeric(18,2)")
        .col("mon_codigo", "varchar(4)")
        .col("mon_tasa", "float").decimales(4)
        .col("ncf_codigo", "varchar(11)")
        .col("cxp_ncf", "varchar(19)")
        .col("cxp_estado", "varchar(1)")
        .col("cxp_balance", "numeric(18,2)")
        .pk({"cia_codigo", "fecha_cierre", "loc_codigo", "tdo_codigo", "cxp_codigo", "cxp_item"});

    // Scratch rows of the movements-by-invoice report, one run per company, location and user,
    // in fill order (cxp_indice).
    r.tabla("transacciones_cxp_reporte")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("cxp_codigo", "integer")
        .col("cxp_item", "integer")
        .col("pag_codigo", "varchar(10)")
        .col("sup_codigo", "varchar(15)")
        .col("tdo_referencia", "varchar(4)")
        .col("cxp_referencia", "varchar(30)")
        .col("cxp_fecha", "datetime")
        .col("cxp_fecha_vence", "datetime")
        .col("cxp_concepto", "varchar(100)")
        .col("cxp_monto_original", "numeric(18,2)")
        .col("cxp_monto_pagado", "numeric(18,2)")
        .col("cxp_balance", "numeric(18,2)")
        .col("mon_codigo", "varchar(4)")
        .col("mon_tasa", "float").decimales(4)
        .col("usr_codigo", "varchar(20)")
        .col("cxp_indice", "integer")
        .col("cxp_estado", "varchar(1)")
        .col("ban_codigo", "varchar(4)")
        .col("cta_numero", "varchar(30)")
        .col("bat_numero", "integer")
        .col("cxp_novencido", "numeric(18,2)")
        .col("cxp_0130dias", "numeric(18,2)")
        .col("cxp_3160dias", "numeric(18,2)")
        .col("cxp_6190dias", "numeric(18,2)")
        .col("cxp_91120dias", "numeric(18,2)")
        .col("cxp_121mas", "numeric(18,2)")
        .pk({"cia_codigo", "loc_codigo", "usr_codigo", "cxp_indice"});

    // Every state: the readers set their own conditions.
    r.vista("viewtransacciones_cxp", QString(kCxpVistaColumnas) + "\n" + kCxpVistaUniones);
    // The application lines with their own document's date, state and type.
    r.vista("viewtransacciones_cxp_detalle",
            "select cxd.*, cxp.cxp_fecha, cxp.cxp_estado, tdo.tdo_tipo, tdo.tdo_debito_credito\n"
            "  from transacciones_cxp_detalle cxd\n"
            "  join transacciones_cxp cxp\n"
            "    on cxp.cia_codigo = cxd.cia_codigo and cxp.loc_codigo = cxd.loc_codigo\n"
            "   and cxp.tdo_codigo = cxd.tdo_codigo and cxp.cxp_codigo = cxd.cxp_codigo\n"
            "   and cxp.cxp_item = (select min(x.cxp_item) from transacciones_cxp x\n"
            "        where x.cia_codigo = cxd.cia_codigo and x.loc_codigo = cxd.loc_codigo\n"
            "          and x.tdo_codigo = cxd.tdo_codigo and x.cxp_codigo = cxd.cxp_codigo)\n"
            "  join tipos_documentos tdo\n"
            "    on tdo.cia_codigo = cxd.cia_codigo and tdo.tdo_codigo = cxd.tdo_codigo");
    // This view needs two texts, the first for SQLite and the second for PostgreSQL, because its
    // date arithmetic differs; the two views above use one text for both. The ages are worked out
    // when the view is queried, so a row moves from d0130 to d31mas as days pass without anything
    // being updated. It knows only today, so it cannot give the position at another cut-off date.
    r.vista("viewantiguedad_saldo_suplidor", vistaAntiguedadCxp(false), vistaAntiguedadCxp(true));

    // What the back office needs of payables on its first day: a charge, a credit note and a
    // payment (a credit that enters the cash count), posted when saved, and a credit condition.
    r.datosIniciales([](db::Connection& c) {
        // One row of the table below. The members are filled by position, so their order has to
        // match the values: dc is the debit or credit side, "D" or "C", and caja is the "S" or "N"
        // stored in tdo_ind_cuadre_caja.
        struct Tipo {
            const char* codigo;
            const char* descripcion;
            const char* tipo;
            const char* dc;
            const char* caja;
        };
        // The side decides what the aging view shows: posted CGS documents are debits and appear
        // there, while NCS and PGS are credits and do not. Apart from code and description, those
        // two differ only in the last value, which brings the payment, but not the credit note,
        // into the cash count.
        static const Tipo tipos[] = {
            {"CGS", "CARGO DE SUPLIDOR", "CO", "D", "N"},
            {"NCS", "NOTA DE CREDITO DE SUPLIDOR", "NC", "C", "N"},
            {"PGS", "PAGO A SUPLIDOR", "NC", "C", "S"},
        };
        // The values that do not vary are written here and not in the table. All three types get
        // "S" in tdo_afecta_cxp, which the aging view requires; a charge without it would never
        // show as a debt there. No company is passed, so that choice is left to the inserting
        // function, unlike the payment condition below, which names its own.
        for (const Tipo& t : tipos)
            schema::InsertarTipoDocumentoInicial(c, {{"tdo_codigo", t.codigo},
                                                     {"tdo_descripcion", t.descripcion},
                                                     {"tdo_tipo", t.tipo},
                                                     {"tdo_debito_credito", t.dc},
                                                     {"tdo_afecta_cxp", "S"},
                                                     {"tdo_ind_cuadre_caja", t.caja},
                                                     {"tdo_ind_reclasificacion", "N"},
                                                     {"tdo_ediario_banco", "E"}});
        // Uses the connection given to the callback, the same one the document types were inserted
        // through.
        db::Query q(c);
        // The statement is put together from several pieces and runs once, at exec. It creates an
        // active 30-day condition for company '01' only. It does not look for an existing CR30
        // first, so running it again on the same database would repeat the row or fail on a key.
        q.sql("insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_descripcion, cpa_dias,")
            .sql("  cpa_estado)")
            .sql("values ('01', 'CR30', 'CREDITO 30 DIAS', 30, 'A')")
            .exec();
    });
}
