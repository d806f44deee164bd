/*
 * Builds customer receivable statements and the open balances per customer. A statement takes its
 * invoices in one query and the lines applied to them in a second, matches them in memory by a
 * composite key, and runs a balance that restarts with each invoice. The resulting rows go to a
 * work table under a fresh run key, from which they are read back for the report and later
 * deleted, so filling comes before reading and the same mode must be passed throughout. The
 * balance per customer uses no work table: it hands each row to a callback as it is read.
 */
#include "receivables/estadocuenta_cxc.h"

#include <QHash>
#include <QUuid>

#include "core/lookups/criterios.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "receivables/cargos_reglas.h"
#include "receivables/consultascxc.h"

namespace {

// The two table names differ only in singular and plural. Filling, reading and deleting all pick
// the table here, so a run key used with the other mode looks in a table that does not hold its
// rows.
QString tablaEstadoCxc(ModoEstadoCuentaCxc modo)
{
    return modo == ModoEstadoCuentaCxc::PorCuota ? QStringLiteral("transaccion_cxc_reporte")
                                                 : QStringLiteral("transacciones_cxc_reporte");
}

// The application lines of the location, bucketed by the invoice (and, by instalment, the
// instalment and the applying document's customer) they name, each bucket in date order.
QString claveLineaEstadoCxc(bool porCuota, const QString& tdo, qint64 cxc, const QString& pag,
                            const QString& clt)
{
    // The separator keeps neighbouring parts apart: without it, type A1 with number 23 and type
    // A12 with number 3 would both give A123. Codes are trimmed on both sides of the match, so
    // padding in one table cannot make a lookup miss.
    QString k = tdo.trimmed() + '\x1f' + QString::number(cxc);
    if (porCuota) k += '\x1f' + pag.trimmed() + '\x1f' + clt.trimmed();
    return k;
}

// Loads the lines once for the whole statement instead of querying per invoice. Document type,
// number range and customer classification are not applied here, so buckets may exist for invoices
// that are not on the statement; they are simply never looked up.
QHash<QString, QList<db::Row>> lineasEstadoCxc(db::Connection& c, const FiltroEstadoCuentaCxc& f,
                                               const QDate& corte)
{
    const bool porCuota = f.modo == ModoEstadoCuentaCxc::PorCuota;
    CriteriosReporte q(c, "cxc.cia_codigo", f.cia);
    // Here cxc is the document that applies, such as a payment, and the referencia columns name
    // the invoice it applies to. The pending filter looks at the applying document's state, while
    // the 'R' test looks at the line's own state.
    q.select("select cxc.clt_codigo, cxc.cob_codigo, cxc.cxc_estado, tcd.tdo_codigo,")
        .select("       tcd.cxc_codigo, tcd.dcc_fecha, tcd.tdo_codigo_referencia,")
        .select("       tcd.cxc_codigo_referencia,")
        .select("       coalesce(tcd.pag_codigo_referencia, '') as pag_codigo_referencia,")
        .select("       tcd.dcc_monto, tcd.dcc_descuento, tcd.dcc_cargo, tdo.tdo_debito_credito")
        // Item 1 carries the document; its lines hang on the document, not on each item.
        .from("transacciones_cxc cxc"
              " join transacciones_cxc_detalle tcd on tcd.cia_codigo = cxc.cia_codigo"
              "  and tcd.loc_codigo = cxc.loc_codigo and tcd.tdo_codigo = cxc.tdo_codigo"
              "  and tcd.cxc_codigo = cxc.cxc_codigo"
              " join tipos_documentos tdo on tdo.cia_codigo = tcd.cia_codigo"
              "  and tdo.tdo_codigo = tcd.tdo_codigo")
        .where("cxc.loc_codigo = :locl")
        .bind("locl", f.loc)
        .where("cxc.cxc_item = 1")
        .where("tcd.dcc_estado <> 'R'")
        .whereSi(!f.incluirPendientes, "cxc.cxc_estado = 'A'")
        .rangoFechas("tcd.dcc_fecha", f.doc.fechaDesde, corte);
    // By instalment the customer is part of the key, so lines of other customers could never match
    // and are left out early. By invoice the key has no customer, and a line from another
    // customer's document still reaches the invoice.
    if (porCuota) q.igual("cxc.clt_codigo", f.doc.clt_codigo);
    q.orden("tcd.dcc_fecha, tcd.tdo_codigo, tcd.cxc_codigo, tcd.dcc_item");
    QHash<QString, QList<db::Row>> lineas;
    // Rows arrive sorted and are appended, so each bucket keeps the query's order; the running
    // balance depends on it. The key takes the referenced type and number, not those of the
    // applying document.
    for (const db::Row& r : q.abrir().rows())
        lineas[claveLineaEstadoCxc(porCuota, r.str("tdo_codigo_referencia"),
                                   r.integer("cxc_codigo_referencia"),
                                   r.str("pag_codigo_referencia"), r.str("clt_codigo"))]
            << r;
    return lineas;
}

}  // namespace

QDate CorteEstadoCuentaCxc(const FiltroEstadoCuentaCxc& f)
{
    if (f.doc.fechaHasta.isValid()) return f.doc.fechaHasta;
    // When the filter carries neither date, the system's current date is the cut-off, so the
    // result is always a valid date.
    return f.hoy.isValid() ? f.hoy : QDate::currentDate();
}

// Each invoice row is followed at once by its lines, and the callers rely on that order because
// every balance continues from the row before it. The pending flag affects the lines only:
// invoices are dropped just for state 'R'.
QList<FilaEstadoCuentaCxc> CalcularEstadoCuentaCxc(db::Connection& c,
                                                   const FiltroEstadoCuentaCxc& f)
{
    const bool porCuota = f.modo == ModoEstadoCuentaCxc::PorCuota;
    const QDate corte = CorteEstadoCuentaCxc(f);

    CriteriosReporte q(c, "cxc.cia_codigo", f.cia);
    // Items of a group are folded into one row: original amounts and pending late interest are
    // summed, while the balance is the largest value. For example, three instalments of 500 give
    // three rows of 500 by instalment, but one row of 1500 by invoice. By invoice, pag_codigo is
    // not grouped, so it needs an aggregate to be selectable.
    q.select("select cxc.tdo_codigo, cxc.cxc_codigo,")
        .select(porCuota ? "       coalesce(cxc.pag_codigo, '') as pag_codigo,"
                         : "       max(coalesce(cxc.pag_codigo, '')) as pag_codigo,")
        .select("       max(cxc.cxc_item) as cxc_item, max(cxc.clt_codigo) as clt_codigo,")
        .select("       max(cxc.cob_codigo) as cob_codigo,")
        .select("       max(cxc.cxc_referencia) as cxc_referencia,")
        .select("       min(cxc.cxc_fecha) as cxc_fecha,")
        .select("       max(cxc.cxc_fecha_vence) as cxc_fecha_vence,")
        .select("       max(cxc.cxc_concepto) as cxc_concepto,")
        .select("       sum(cxc.cxc_monto_original) as cxc_monto_original,")
        .select("       max(cxc.cxc_balance) as cxc_balance,")
        .select("       max(cxc.cxc_estado) as cxc_estado,")
        .select("       sum(cxc.cxc_mora_pendiente) as cxc_mora_pendiente,")
        .select("       max(tdo.tdo_debito_credito) as tdo_debito_credito,")
        .select("       max(cgr.cgr_indicador_relacionado) as cgr_indicador_relacionado")
        .from("transacciones_cxc cxc"
              " join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo"
              "  and tdo.tdo_codigo = cxc.tdo_codigo"
              " left join clientes clt on clt.cia_codigo = cxc.cia_codigo"
              "  and clt.clt_codigo = cxc.clt_codigo"
              " left join clientes_grupos cgr on cgr.cia_codigo = clt.cia_codigo"
              "  and cgr.cgr_codigo = clt.cgr_codigo")
        .where("cxc.loc_codigo = :locd")
        .bind("locd", f.loc)
        .where("cxc.cxc_estado <> 'R'")
        .where("tdo.tdo_tipo = 'FT'")
        .igual("cxc.tdo_codigo", f.doc.tdo_codigo)
        .rangoNumeros("cxc.cxc_codigo", f.doc.numeroDesde, f.doc.numeroHasta)
        .rangoFechas("cxc.cxc_fecha", f.doc.fechaDesde, corte)
        .igual("cxc.clt_codigo", f.doc.clt_codigo);
    // These filters test the customer's record, reached through the left join, and apply to the
    // statement by invoice only.
    if (!porCuota)
        q.igual("clt.cgr_codigo", f.cgr_codigo)
            .igual("clt.tcl_codigo", f.tcl_codigo)
            .igual("clt.stc_codigo", f.stc_codigo)
            .igual("clt.cob_codigo", f.cob_codigo)
            .igual("clt.pro_codigo", f.pro_codigo)
            .igual("clt.sec_codigo", f.sec_codigo);
    // The grouping repeats the coalesce of the select, so null and blank instalment codes fall
    // into one group. The lines query does the same with the referenced instalment, which lets
    // those rows match.
    q.agrupar(porCuota ? "cxc.tdo_codigo, cxc.cxc_codigo, coalesce(cxc.pag_codigo, '')"
                       : "cxc.tdo_codigo, cxc.cxc_codigo")
        .orden(porCuota ? "cxc.tdo_codigo, cxc.cxc_codigo, coalesce(cxc.pag_codigo, '')"
                        : "cxc.tdo_codigo, cxc.cxc_codigo");
    const QList<db::Row> documentos = q.abrir().rows();
    // Stops before the lines are read; the message tells which of the two statements found
    // nothing.
    if (documentos.isEmpty()) throw Rechazo(porCuota ? kSinRegistrosCxc : kSinRegistrosFacturaCxc);

    const QHash<QString, QList<db::Row>> lineas = lineasEstadoCxc(c, f, corte);
    // Stays at its defaults unless late interest is wanted by instalment, the only case in which
    // CargoMoraLinea is called with it below.
    ParametrosCargo cargo;
    if (porCuota && f.incluirMora)
        cargo = LeerParametrosCargo(c, f.cia, f.loc, reglas_cargo::kEstadoCuenta);

    QList<FilaEstadoCuentaCxc> filas;
    for (const db::Row& d : documentos) {
        const bool docCredito = d.str("tdo_debito_credito").trimmed() == "C";
        const double monto = d.dbl("cxc_monto_original");
        FilaEstadoCuentaCxc doc;
        doc.tdo_codigo = d.str("tdo_codigo").trimmed();
        doc.cxc_codigo = d.integer("cxc_codigo");
        doc.cxc_item = d.toInt("cxc_item");
        // Blank by invoice, since the row stands for all the instalments and the query's max would
        // name just one of them.
        doc.pag_codigo = porCuota ? d.str("pag_codigo").trimmed() : QString();
        doc.clt_codigo = d.str("clt_codigo").trimmed();
        doc.cob_codigo = d.str("cob_codigo").trimmed();
        doc.cxc_referencia = porCuota ? d.str("cxc_referencia").trimmed()
                                      : QString::number(doc.cxc_codigo);
        doc.cxc_concepto = d.str("cxc_concepto").trimmed();
        doc.cxc_estado = d.str("cxc_estado").trimmed();
        doc.cxc_fecha = d.date("cxc_fecha");
        doc.cxc_fecha_vence = d.date("cxc_fecha_vence");

        // Running balance of this invoice alone. It starts from the original amount, not from the
        // stored cxc_balance, and the lines then bring it down or up.
        double b = 0;
        if (porCuota) {
            double m = 0;
            // Late interest is worked out for debit documents only; for credit ones m stays 0.
            // Being added to b below, it raises the opening balance but not monto_original: 1000
            // with 50 of interest opens at 1050.
            if (!docCredito && f.incluirMora) {
                LineaCargo l;
                l.fechaVence = doc.cxc_fecha_vence;
                l.balance = d.dbl("cxc_balance");  // the largest of the instalment group
                l.moraPendiente = d.dbl("cxc_mora_pendiente");
                l.grupoRelacionado = d.flag("cgr_indicador_relacionado");
                l.ultimoPagoDocumento = ObtenerFechaUltimoPago(c, doc.clt_codigo, doc.tdo_codigo,
                                                               f.loc, doc.cxc_codigo);
                m = CargoMoraLinea(cargo, l, corte);
            }
            if (docCredito) {
                // A credit document opens negative and shows its amount in the paid column; its
                // lines then move the balance up towards zero, so 300 with a line of 100 goes from
                // -300 to -200.
                b = -monto;
                doc.monto_pagado = monto;
            } else {
                b = monto;
                doc.monto_original = monto;
            }
            b += m;
            doc.mora = m;
            doc.balance_cliente = b;
        } else {
            b = monto;
            doc.monto_original = monto;
            doc.balance_cliente = monto;
        }
        doc.balance = b;
        filas << doc;

        // An invoice with no lines gets an empty list and stays as a single row. By invoice the
        // key ignores the instalment and customer passed here.
        const QList<db::Row> aplicadas =
            lineas.value(claveLineaEstadoCxc(porCuota, doc.tdo_codigo, doc.cxc_codigo,
                                             doc.pag_codigo, doc.clt_codigo));
        for (const db::Row& l : aplicadas) {
            const bool lineaCredito = l.str("tdo_debito_credito").trimmed() == "C";
            const bool lineaDebito = l.str("tdo_debito_credito").trimmed() == "D";
            const double dcc = l.dbl("dcc_monto");
            const double descuento = l.dbl("dcc_descuento");
            FilaEstadoCuentaCxc a;
            a.documento = false;
            a.tdo_codigo = l.str("tdo_codigo").trimmed();
            a.cxc_codigo = l.integer("cxc_codigo");
            // The lines query joins through item 1 of the applying document, so this is the item
            // the row stands for.
            a.cxc_item = 1;
            a.pag_codigo = l.str("pag_codigo_referencia").trimmed();
            // The customer comes from the invoice, not from the applying document. The report
            // sorts by customer before row index, so a line under another customer would be torn
            // away from its invoice.
            a.clt_codigo = doc.clt_codigo;
            a.cob_codigo = l.str("cob_codigo").trimmed();
            // The row's own type and number identify the applying document; the reference carries
            // the number of the invoice it applies to.
            a.cxc_referencia = QString::number(l.integer("cxc_codigo_referencia"));
            a.cxc_estado = l.str("cxc_estado").trimmed();
            a.cxc_fecha = l.date("dcc_fecha");
            // The line's charge is carried for display and does not move the running balance.
            a.mora = l.dbl("dcc_cargo");
            a.descuento = descuento;
            if (porCuota) {
                // On a debit invoice credit lines lower the balance and other lines raise it; on a
                // credit document every line raises it. Example: from 1050, a credit line of 400
                // with a discount of 20 leaves 650 here and 630 after the discount step, and its
                // balance_cliente is -420, which is the same drop.
                if (!lineaCredito) b += dcc;
                else if (!docCredito) b -= dcc;
                else b += dcc;
                if (lineaDebito || docCredito) {
                    a.monto_original = dcc;
                    a.balance_cliente = dcc;
                } else {
                    a.monto_pagado = dcc;
                    a.balance_cliente = -(dcc + descuento);
                }
            } else {
                // By invoice only the line's own sign counts, whatever the sign of the invoice's
                // document type.
                b += lineaCredito ? -dcc : dcc;
                a.monto_pagado = dcc;
                a.balance_cliente = lineaCredito ? -(dcc + descuento) : dcc;
            }
            if (descuento > 0) b -= descuento;
            a.balance = b;
            filas << a;
        }
    }
    return filas;
}

QString LlenarEstadoCuentaCxc(db::Connection& c, const FiltroEstadoCuentaCxc& f)
{
    // Calculated before the transaction opens, so an empty statement throws without anything
    // having been written.
    const QList<FilaEstadoCuentaCxc> filas = CalcularEstadoCuentaCxc(c, f);
    const QString corrida = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString sql =
        "insert into " + tablaEstadoCxc(f.modo) +
        " (cia_codigo, loc_codigo, rep_corrida, cxc_indice, tdo_codigo, cxc_codigo, cxc_item,"
        " pag_codigo, clt_codigo, cob_codigo, cxc_referencia, cxc_concepto, cxc_estado,"
        " cxc_fecha, cxc_fecha_vence, cxc_monto_original, cxc_monto_pagado, cxc_balance,"
        " cxc_mora, cxc_descuento, cxc_balance_cliente, usr_codigo)"
        " values (:cia, :loc, :run, :ind, :tdo, :cxc, :item, :pag, :clt, :cob, :ref, :con,"
        " :est, :fec, :ven, :ori, :pagado, :bal, :mora, :des, :bcl, :usr)";
    // An invalid date is bound as an empty QVariant. Application rows depend on this, as they have
    // no due date.
    const auto fecha = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    db::Transaction t(c);
    int indice = 0;
    for (const FilaEstadoCuentaCxc& r : filas) {
        db::Query q(c, sql);
        // The index starts at 1 and runs through the whole statement, not per invoice. It is the
        // only record of the calculated order, and the reader sorts by it to keep lines under
        // their invoice.
        q.bind("cia", f.cia).bind("loc", f.loc).bind("run", corrida).bind("ind", ++indice);
        q.bind("tdo", r.tdo_codigo).bind("cxc", r.cxc_codigo).bind("item", r.cxc_item);
        q.bind("pag", r.pag_codigo).bind("clt", r.clt_codigo).bind("cob", r.cob_codigo);
        // Longer texts are cut to 50 and 100 characters, so the stored reference or concept may be
        // shorter than the calculated one.
        q.bind("ref", r.cxc_referencia.left(50)).bind("con", r.cxc_concepto.left(100));
        q.bind("est", r.cxc_estado).bind("fec", fecha(r.cxc_fecha));
        q.bind("ven", fecha(r.cxc_fecha_vence));
        q.bind("ori", r.monto_original).bind("pagado", r.monto_pagado).bind("bal", r.balance);
        q.bind("mora", r.mora).bind("des", r.descuento).bind("bcl", r.balance_cliente);
        q.bind("usr", gs_usr_codigo.left(20));
        q.exec();
    }
    // Reached only when every insert has succeeded, so the key returned names a complete run.
    t.commit();
    return corrida;
}

report::Data LeerEstadoCuentaCxc(db::Connection& c, ModoEstadoCuentaCxc modo,
                                 const QString& corrida)
{
    // This flag drives the select list, the extra joins and the sort order; the three must change
    // together, because the columns chosen by invoice use aliases that only the extra joins
    // define.
    const bool porFactura = modo == ModoEstadoCuentaCxc::PorFactura;
    db::Query q(c);
    q.sql("select r.tdo_codigo, r.cxc_codigo, r.pag_codigo, r.clt_codigo, r.cxc_referencia,")
        .sql("       r.cxc_fecha, r.cxc_fecha_vence, r.cxc_monto_original, r.cxc_monto_pagado,")
        .sql("       r.cxc_balance, r.cxc_mora, r.cxc_descuento, r.cxc_balance_cliente,")
        .sql("       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))")
        .sql("           as nombre_cliente,")
        .sql("       clt.clt_direccion, clt.clt_telefono,")
        // By instalment the statement goes by mail; by invoice it heads collectors and zones.
        .sql(porFactura ? "       clt.clt_cedula, tdo.tdo_descripcion,"
                          " clt.cob_codigo as cob_codigo_cliente, cob.cob_nombre,"
                          " pro.pro_descripcion, sec.sec_descripcion"
                        : "       clt.clt_email")
        .sql("  from " + tablaEstadoCxc(modo) + " r")
        .sql("  left join clientes clt")
        .sql("    on clt.cia_codigo = r.cia_codigo and clt.clt_codigo = r.clt_codigo");
    // These joins hang on the customer's record, so they must follow the join to clientes. A
    // sector is matched by province and sector code together.
    if (porFactura)
        q.sql("  left join tipos_documentos tdo")
            .sql("    on tdo.cia_codigo = r.cia_codigo and tdo.tdo_codigo = r.tdo_codigo")
            .sql("  left join cobradores cob")
            .sql("    on cob.cia_codigo = clt.cia_codigo and cob.cob_codigo = clt.cob_codigo")
            .sql("  left join provincias_pueblos pro")
            .sql("    on pro.cia_codigo = clt.cia_codigo and pro.pro_codigo = clt.pro_codigo")
            .sql("  left join sectores sec on sec.cia_codigo = clt.cia_codigo")
            .sql("   and sec.pro_codigo = clt.pro_codigo and sec.sec_codigo = clt.sec_codigo");
    // The collector sorted on is the one in the customer's record, not the cob_codigo stored with
    // the row, so an invoice and its lines cannot be split by it. The coalesce gathers customers
    // without a collector under a blank code.
    q.sql(" where r.rep_corrida = :run")
        .sql(porFactura ? " order by coalesce(clt.cob_codigo, ''), r.clt_codigo, r.cxc_indice"
                        : " order by r.clt_codigo, r.cxc_indice")
        .bind("run", corrida);
    return report::Data::fromSelect(q);
}

void BorrarEstadoCuentaCxc(db::Connection& c, ModoEstadoCuentaCxc modo, const QString& corrida)
{
    // Filling always returns a generated key, so an empty one names no run; a caller that never
    // filled a statement can still call this.
    if (corrida.isEmpty()) return;
    db::Query q(c);
    q.sql("delete from " + tablaEstadoCxc(modo) + " where rep_corrida = :run")
        .bind("run", corrida)
        .exec();
}

void LineasBalanceClienteCxc(db::Connection& c, const FiltroBalanceClienteCxc& f,
                             const std::function<void(const FilaBalanceClienteCxc&)>& porFila)
{
    // The chosen column serves as the selected reference date and as the overdue filter, so the
    // two cannot disagree. The starting date, in contrast, is tested against the document date in
    // both cases.
    const QString referencia = f.porVence ? "cxc.cxc_fecha_vence" : "cxc.cxc_fecha";
    CriteriosReporte q(c, "cxc.cia_codigo", f.cia);
    q.select("select cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.clt_codigo,")
        .select("       cxc.cxc_balance, " + referencia + " as fecha_referencia,")
        .select("       coalesce(clt.cob_codigo, '') as cob_codigo, clt.clt_telefono,")
        .select("       clt.clt_direccion, cob.cob_nombre,")
        .select("       trim(coalesce(clt.clt_nombres, '') || ' ' ||")
        .select("            coalesce(clt.clt_apellidos, '')) as nombre_cliente")
        .from("transacciones_cxc cxc"
              " join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo"
              "  and tdo.tdo_codigo = cxc.tdo_codigo"
              " join clientes clt on clt.cia_codigo = cxc.cia_codigo"
              "  and clt.clt_codigo = cxc.clt_codigo"
              " left join cobradores cob on cob.cia_codigo = clt.cia_codigo"
              "  and cob.cob_codigo = clt.cob_codigo")
        .igual("cxc.loc_codigo", f.loc_codigo)
        .rangoFechas("cxc.cxc_fecha", f.desde, QDate());
    // Rows dated on the cut-off pass this filter but are not marked overdue below, where the
    // comparison is strict. With a cut-off of 31 March, a row of 31 March is listed with vencida
    // false and one of 30 March with vencida true.
    if (!f.incluirNoVencido) q.rangoFechas(referencia, QDate(), f.corte);
    q.where("cxc.cxc_balance > 0.05")
        .where("cxc.cxc_estado <> 'R'")
        .where("tdo.tdo_debito_credito = 'D'")
        .igual("clt.cgr_codigo", f.cgr_codigo)
        .igual("clt.pro_codigo", f.pro_codigo)
        .igual("clt.sec_codigo", f.sec_codigo)
        .igual("clt.cob_codigo", f.cob_codigo)
        .igual("cxc.clt_codigo", f.clt_codigo);
    // Each name list ends in a comma and a space so it can be spliced into the order. Any value
    // other than 1 or 2 sorts by code, and the customer code that follows keeps customers of the
    // same name from being mixed.
    const QString porNombre = f.orden == 2   ? "clt.clt_apellidos, clt.clt_nombres, "
                              : f.orden == 1 ? "clt.clt_nombres, clt.clt_apellidos, "
                                             : "";
    q.orden("coalesce(clt.cob_codigo, ''), " + porNombre +
            "cxc.clt_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.pag_codigo, cxc.cxc_item");

    // Article texts already built, by location, type and number. An invoice with several
    // instalments yields several rows, and its articles are then queried only for the first.
    QHash<QString, QString> productos;
    const qsizetype filas = q.consulta().forEach([&](const db::Cursor& r) {
        const QDate ref = r.date("fecha_referencia");
        // x refers to the live cursor instead of copying it, so a callback must take what it needs
        // before returning. If either date is invalid, the row is not overdue.
        FilaBalanceClienteCxc x{r, f.corte.isValid() && ref.isValid() && f.corte > ref, {}};
        if (f.productos) {
            const QString clave = r.str("loc_codigo").trimmed() + '\x1f' +
                                  r.str("tdo_codigo").trimmed() + '\x1f' + r.str("cxc_codigo");
            auto it = productos.find(clave);
            if (it == productos.end()) {
                QString t;
                // Runs on the same connection while the outer rows are still being walked.
                db::Query d(c);
                d.sql("select dfa.dfa_cantidad, dfa.art_codigo, art.art_descripcion")
                    .sql("  from facturas_detalle dfa")
                    .sql("  left join articulos art")
                    .sql("    on art.cia_codigo = dfa.cia_codigo and art.art_codigo = dfa.art_codigo")
                    .sql(" where dfa.cia_codigo = :cia and dfa.loc_codigo = :loc")
                    .sql("   and dfa.tdo_codigo = :tdo and dfa.fac_codigo = :fac")
                    .sql(" order by dfa.dfa_item")
                    .bind("cia", f.cia)
                    .bind("loc", r.str("loc_codigo").trimmed())
                    .bind("tdo", r.str("tdo_codigo").trimmed())
                    .bind("fac", r.integer("cxc_codigo"))
                    .open();
                // Two lines, 2 of A1 Mesa and 1 of B7 Silla, give "PRODUCTOS: (2)  A1  Mesa; (1)
                // B7  Silla". The heading goes in only while the text is empty, which marks the
                // first article.
                for (const db::Row& l : d.rows())
                    t += (t.isEmpty() ? QStringLiteral("PRODUCTOS: (") : QStringLiteral("; (")) +
                         QString::number(l.dbl("dfa_cantidad")) + ")  " +
                         l.str("art_codigo").trimmed() + "  " +
                         l.str("art_descripcion").trimmed();
                // An invoice without articles stores an empty text, so it too is not queried
                // again.
                it = productos.insert(clave, t);
            }
            x.productos = *it;
        }
        porFila(x);
    });
    // The count is known only after the walk; when this throws, porFila has not been called at
    // all.
    if (filas == 0) throw Rechazo(kSinRegistrosCxc);
}
