/*
 * Moves a pending sale or return to state 'R' and lists documents whose state is neither 'R' nor
 * 'A'. The annulment looks up the document type to choose between the invoice and return tables,
 * reads the pending header, then updates the dependent tables; an invoice with an initial payment
 * also goes through the credit step before its own state changes. Company, location and user come
 * from the gs_ globals, so these have to be set before a call.
 */
#include "invoicing/anulacionventas.h"

#include <QTime>

#include "core/context/errores.h"
#include "core/saldoscliente.h"
#include "core/filaclave.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/documents/numeracion.h"
#include "core/context/parametros.h"
#include "platform/db/query.h"

namespace {

QString mayusAnulacion(const QString& s)
{
    return s.trimmed().toUpper();
}

// Returns one row, or an empty Row when nothing matched. Each entry of p is bound by name, so p
// should hold just the names that occur in sql; the callers here keep to that.
db::Row fila(db::Connection& c, const QString& sql, const QVariantHash& p)
{
    db::Query q(c, sql);
    for (auto it = p.begin(); it != p.end(); ++it) q.bind(it.key(), it.value());
    q.open();
    return q.isEmpty() ? db::Row() : q.row();
}

// An empty row reads as an empty string, so a missing parameter row and a blank parameter need one
// isEmpty() test.
QString columnaAnulacion(const db::Row& r, const QString& columna)
{
    return r.isEmpty() ? QString() : r.str(columna);
}

// The result of exec() is dropped, so an update that matches no row passes silently, as with a
// document that has no accounting entries.
void ejecutar(db::Connection& c, const QString& sql, const QVariantHash& p)
{
    db::Query q(c, sql);
    for (auto it = p.begin(); it != p.end(); ++it) q.bind(it.key(), it.value());
    q.exec();
}

// The money of the initial payment goes back to the customer as an open credit, written once
// per invoice: annulling again finds it by its reference and rewrites it.
void creditoAnticipo(db::Connection& c, const db::Row& f, double monto, bool lineaCaja)
{
    const QString tdoFac = f.str("tdo_codigo").trimmed();
    const qint64 fac = f.integer("fac_codigo");
    const db::Row pf =
        fila(c, "select * from parametros_fac where cia_codigo = :cia", {{"cia", gs_cia_codigo}});
    // Checked before a number is drawn. For a same-day invoice the initial-payment document has
    // already been updated by now, so this refusal relies on the caller's rollback.
    const QString tdo = columnaAnulacion(pf, "tdo_recibo_devolucion").trimmed();
    if (tdo.isEmpty()) throw RechazoProceso(kSinTipoReciboDevolucion);
    // Ties the credit to its invoice: type FC and number 123 give FC-123. With another format a
    // repeat run would miss the existing credit and draw a new number.
    const QString referencia = tdoFac + "-" + QString::number(fac);
    const db::Row existente =
        fila(c,
             "select cxc_codigo from transacciones_cxc where cia_codigo = :cia"
             " and loc_codigo = :loc and tdo_codigo = :tdo"
             " and cxc_referencia = :ref",
             {{"cia", gs_cia_codigo}, {"loc", gs_loc_codigo}, {"tdo", tdo}, {"ref", referencia}});
    // The sequence advances for the first credit; a credit already found keeps its number, so the
    // saves below use the same keys.
    const qint64 numero = existente.isEmpty() ? IncrementarSecuenciaDocumento(c, tdo)
                                              : existente.integer("cxc_codigo");
    // The credit takes the server's date, while the same-day test in the caller uses the date
    // passed to it.
    const QDate fecha = MomentoServidor(c).date();
    const db::Row cob = fila(c, "select par_cob_codigo from parametros_cxc where cia_codigo = :cia",
                             {{"cia", gs_cia_codigo}});
    // Balance and original amount are both monto with nothing paid, which leaves the credit open
    // in full: 500.00 received gives 500.00 available.
    GuardarFilaPorClave(c, "transacciones_cxc",
                        {{"cia_codigo", gs_cia_codigo},
                         {"loc_codigo", gs_loc_codigo},
                         {"tdo_codigo", tdo},
                         {"cxc_codigo", numero},
                         {"cxc_item", 1},
                         {"pag_codigo", QString()},
                         {"clt_codigo", f.value("clt_codigo")},
                         {"caj_codigo", f.value("caj_codigo")},
                         {"mon_codigo", f.value("mon_codigo")},
                         {"cxc_fecha", fecha},
                         {"cxc_fecha_vence", fecha},
                         {"cxc_monto_pagado", 0.0},
                         {"cxc_monto_original", monto},
                         {"cxc_balance", monto},
                         {"cob_codigo", columnaAnulacion(cob, "par_cob_codigo").trimmed()},
                         {"cxc_estado", "A"},
                         {"cxc_dia_pago", 0},
                         {"cxc_referencia", referencia},
                         {"mon_tasa", 1.0},
                         {"ven_codigo", columnaAnulacion(pf, "par_ven_codigo").trimmed()},
                         {"cxc_concepto", QString("Anulación de la Factura " + referencia)},
                         {"cxc_entrada_generada", "S"},
                         {"cxc_ind_impresa", "N"},
                         {"usr_codigo_add", gs_usr_codigo},
                         {"hora_add", QTime::currentTime().toString("hh:mm:ss")}},
                        {"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo", "cxc_item"});

    const db::Row tipo = fila(c,
                              "select tdo_ediario_banco, cat_codigo from tipos_documentos"
                              " where cia_codigo = :cia and tdo_codigo = :tdo",
                              {{"cia", gs_cia_codigo}, {"tdo", tdo}});
    if (mayusAnulacion(columnaAnulacion(tipo, "tdo_ediario_banco")) == "E") {
        const db::Row con =
            fila(c, "select cat_efectivo from parametros_con where cia_codigo = :cia",
                 {{"cia", gs_cia_codigo}});
        // Two entries that balance: item 1 debits the account in cat_efectivo, item 2 credits the
        // type's own account. For monto 500.00 they hold 500.00 / 0 and 0 / 500.00. The item is
        // part of the key, so a repeat run replaces the pair instead of adding another.
        for (int item : {1, 2})
            GuardarFilaPorClave(
                c, "transacciones_cxc_contable",
                {{"cia_codigo", gs_cia_codigo},
                 {"loc_codigo", gs_loc_codigo},
                 {"tdo_codigo", tdo},
                 {"cxc_codigo", numero},
                 {"tdc_item", item},
                 {"tdc_fecha", fecha},
                 {"cat_codigo", item == 1 ? columnaAnulacion(con, "cat_efectivo") : columnaAnulacion(tipo, "cat_codigo")},
                 {"cco_codigo", QString()},
                 {"tdc_debito", item == 1 ? monto : 0.0},
                 {"tdc_credito", item == 2 ? monto : 0.0},
                 {"tdc_estado", "A"}},
                {"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo", "tdc_item"});
    }
    // The cash line is written under the credit's type and number, not the invoice's, because the
    // caller goes on to void the cash lines of the invoice itself.
    if (lineaCaja)
        EscribirMovimientosCaja(c, {gs_cia_codigo, gs_loc_codigo, tdo, numero},
                                {{.ccd_item = 1,
                                  .caj_codigo = f.str("caj_codigo"),
                                  .fpa_codigo = columnaAnulacion(pf, "par_fpa_codigo").trimmed(),
                                  .usr_codigo = gs_usr_codigo,
                                  .trs_fecha = fecha,
                                  .trs_monto = monto,
                                  .mon_codigo = f.str("mon_codigo"),
                                  .mon_tasa = 1.0,
                                  .cliente_suplidor_beneficiario = f.str("clt_nombres")}});
}

}  // namespace

// The header is the gate: it is selected in state 'P' with the dialect's for-update clause, and
// nothing is written before it is found. Where that clause locks the row, a second annulment of
// the same document waits and then no longer finds it pending.
void AnularDocumentoVenta(db::Connection& c, const QString& tdo_codigo, qint64 numero,
                          const QString& can_codigo, const QDate& hoy)
{
    const QString tdo = tdo_codigo.trimmed();
    const QVariantHash k{
        {"cia", gs_cia_codigo}, {"loc", gs_loc_codigo}, {"tdo", tdo}, {"num", numero}};
    const char* const donde =
        " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo";
    const db::Row tipo = fila(c,
                              "select tdo_tipo from tipos_documentos where cia_codigo = :cia"
                              " and tdo_codigo = :tdo",
                              {{"cia", gs_cia_codigo}, {"tdo", tdo}});
    // A type that is not on file reads as blank and takes the return branch, where it still needs
    // a pending return under that type to go on.
    const bool factura = mayusAnulacion(columnaAnulacion(tipo, "tdo_tipo")) == "FT";

    if (!factura) {
        if (fila(c,
                 QString("select dev_codigo from devoluciones_ventas") + donde +
                     " and dev_codigo = :num and dev_estado = 'P'" + c.dialect().forUpdate(),
                 k)
                .isEmpty())
            throw RechazoProceso(kDocumentoNoAnulable);
        ejecutar(c,
                 QString("update devoluciones_ventas set dev_estado = 'R'") + donde +
                     " and dev_codigo = :num",
                 k);
        ejecutar(c,
                 QString("update devoluciones_ventas_detalle set dde_estado = 'R'") + donde +
                     " and dev_codigo = :num",
                 k);
    } else {
        const db::Row f =
            fila(c,
                 QString("select * from facturas") + donde +
                     " and fac_codigo = :num and fac_estado = 'P'" + c.dialect().forUpdate(),
                 k);
        if (f.isEmpty()) throw RechazoProceso(kDocumentoNoAnulable);
        const db::Row plan = fila(
            c, QString("select * from facturas_desglose") + donde + " and fac_codigo = :num", k);
        const double inicial = plan.isEmpty() ? 0 : plan.dbl("fac_inicial");
        const QString tdoIni = columnaAnulacion(plan, "cxc_tdo_codigo").trimmed();
        const qint64 ini = plan.isEmpty() ? 0 : plan.integer("cxc_codigo");
        // An amount alone is not enough: an inicial of 500 with cxc_codigo 0 names no payment
        // document and gives no credit.
        if (inicial > 0 && !tdoIni.isEmpty() && ini > 0) {
            const bool mismoDia = f.date("fac_fecha") == hoy;
            if (mismoDia) {
                const QVariantHash ki{
                    {"cia", gs_cia_codigo}, {"loc", gs_loc_codigo}, {"tdo", tdoIni}, {"num", ini}};
                ejecutar(c,
                         QString("update transacciones_cxc set cxc_estado = 'R'") + donde +
                             " and cxc_codigo = :num",
                         ki);
                ejecutar(c,
                         QString("update transacciones_cxc_detalle set dcc_estado = 'R'") + donde +
                             " and cxc_codigo = :num",
                         ki);
                RechazarMovimientosCaja(c, {gs_cia_codigo, gs_loc_codigo, tdoIni, ini});
            }
            creditoAnticipo(c, f, inicial, mismoDia);
            // The initial payment given back is an open credit in the customer's favour.
            ActualizarSaldoCliente(c, gs_cia_codigo, f.str("clt_codigo"));
        }
        // Just the header update has a :can placeholder, so the concept goes into a copy and k
        // still fits the later statements.
        QVariantHash kc = k;
        kc.insert("can", can_codigo.trimmed());
        ejecutar(c,
                 QString("update facturas set fac_estado = 'R', can_codigo = :can") + donde +
                     " and fac_codigo = :num",
                 kc);
        ejecutar(c,
                 QString("update facturas_detalle set dfa_estado = 'R'") + donde +
                     " and fac_codigo = :num",
                 k);
    }
    // Runs for both kinds. A return's number is matched against fac_codigo too, and the document
    // type in the condition keeps it apart from an invoice with the same number.
    ejecutar(c,
             QString("update facturas_detalle_contable set tdc_estado = 'R'") + donde +
                 " and fac_codigo = :num",
             k);
    RechazarMovimientosCaja(c, {gs_cia_codigo, gs_loc_codigo, tdo, numero});
}

QList<db::Row> BuscarFacDevPendientes(db::Connection& c, const CriterioFacDev& k)
{
    // For invoices these give h.fac_codigo and l.dfa_cantidad, for returns h.dev_codigo and
    // l.dde_cantidad. The h and l inside the SQL text are table aliases, unrelated to these
    // variables.
    const QString h = k.facturas ? "fac" : "dev";
    const QString d = k.facturas ? "dfa" : "dde";
    // fad_neto is the header's total repeated on each line: an invoice of 300 with three lines
    // shows 300 three times, so the column must not be summed. The inner joins drop documents
    // without lines and lines whose article is not on file, while a missing customer just leaves
    // the name blank. A null state fails the "not in" test and stays out.
    db::Query q(c);
    q.sql("select h.tdo_codigo, h." + h + "_codigo as fad_codigo, h." + h + "_fecha as fad_fecha,")
        .sql("       h.clt_codigo, trim(coalesce(cl.clt_nombres, '') || ' ' ||")
        .sql("       coalesce(cl.clt_apellidos, '')) as clt_nombre,")
        .sql("       coalesce(h." + h + "_neto, 0) as fad_neto, l.art_codigo, a.art_descripcion,")
        .sql("       coalesce(l." + d + "_cantidad, 0) as dfd_cantidad,")
        .sql("       coalesce(l." + d + "_precio, 0) as dfd_precio,")
        .sql("       coalesce(l." + d + "_neto, 0) as dfd_neto,")
        .sql(k.facturas ? "       l.dfa_debajo_precio_minimo"
                        : "       '' as dfa_debajo_precio_minimo")
        .sql(k.facturas ? "  from facturas h join facturas_detalle l"
                        : "  from devoluciones_ventas h join devoluciones_ventas_detalle l")
        .sql("    on l.cia_codigo = h.cia_codigo and l.loc_codigo = h.loc_codigo")
        .sql("   and l.tdo_codigo = h.tdo_codigo and l." + h + "_codigo = h." + h + "_codigo")
        .sql("  join articulos a on a.cia_codigo = l.cia_codigo and a.tpi_codigo = l.tpi_codigo")
        .sql("   and a.art_codigo = l.art_codigo")
        .sql("  left join clientes cl on cl.cia_codigo = h.cia_codigo")
        .sql("   and cl.clt_codigo = h.clt_codigo")
        .sql(" where h.cia_codigo = :cia and h.loc_codigo = :loc and h.tdo_codigo = :tdo")
        .sql("   and h." + h + "_estado not in ('R', 'A')")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", k.tdo_codigo.trimmed());
    if (k.desde > 0) q.sql("   and h." + h + "_codigo >= :desde").bind("desde", k.desde);
    if (k.hasta > 0) q.sql("   and h." + h + "_codigo <= :hasta").bind("hasta", k.hasta);
    if (k.fechaDesde.isValid())
        q.sql("   and h." + h + "_fecha >= :fdesde").bind("fdesde", k.fechaDesde);
    // The last day becomes "before the next day", so a limit on the 5th still takes in a document
    // stamped 17:30 on the 5th.
    if (k.fechaHasta.isValid())
        q.sql("   and h." + h + "_fecha < :fhasta").bind("fhasta", k.fechaHasta.addDays(1));
    if (!k.alm_codigo.trimmed().isEmpty())
        q.sql("   and h.alm_codigo = :alm").bind("alm", k.alm_codigo.trimmed());
    if (k.facturas && !k.clt_codigo.trimmed().isEmpty())
        q.sql("   and h.clt_codigo = :clt").bind("clt", k.clt_codigo.trimmed());
    q.sql(" order by h." + h + "_codigo, l." + d + "_item");
    q.open();
    return q.rows();
}
