/*
 * Takes a dated snapshot of purchase balances and tells whether an accounting period is closed.
 * CerrarCuentasPorPagar clears the date's earlier snapshot, reads the posted purchases with their
 * present balances, adds back what deshacerPosteriores found applied after the cut-off, and
 * inserts the rows still open. Amounts and rows are matched in memory through two text keys, one
 * with the instalment and one for the document alone. The steps from the delete to the process log
 * run under one transaction, committed at the very end.
 */
#include "payables/cierre_cxp.h"

#include <QHash>
#include <QTime>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/procesos.h"
#include "payables/cxp_reglas.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// A blank instalment is a valid part: the key then ends in the separator, and under it are kept
// the applications made to the document as a whole.
QString claveCierreCxp(const QString& loc, const QString& tdo, qint64 cxp, const QString& pag)
{
    return loc.trimmed() + '\x01' + tdo.trimmed() + '\x01' + QString::number(cxp) + '\x01' +
           pag.trimmed();
}

QString claveDocumentoCxp(const QString& loc, const QString& tdo, qint64 cxp)
{
    return loc.trimmed() + '\x01' + tdo.trimmed() + '\x01' + QString::number(cxp);
}

// What the posted applications dated after the cut-off took off (credit) or added (debit),
// per document and instalment named (blank: the document), in one grouped query.
QHash<QString, double> deshacerPosteriores(db::Connection& c, const QString& loc,
                                           const QDate& siguiente)
{
    // siguiente is the day after the cut-off, so an application dated on the cut-off day itself,
    // at whatever hour, is not undone.
    db::Query q(c);
    q.sql("select d.loc_codigo, d.tdo_codigo_referencia, d.cxp_codigo_referencia,")
        .sql("       coalesce(d.pag_codigo_referencia, '') as pag,")
        .sql("       sum(case when d.tdo_debito_credito = 'C'")
        .sql("                then coalesce(d.dcp_monto, 0) + coalesce(d.dcp_monto_descuento, 0)")
        .sql("                else 0 end) as credito,")
        .sql("       sum(case when d.tdo_debito_credito = 'D'")
        .sql("                then coalesce(d.dcp_monto, 0) + coalesce(d.dcp_monto_descuento, 0)")
        .sql("                else 0 end) as debito")
        .sql("  from viewtransacciones_cxp_detalle d")
        .sql(" where d.cia_codigo = :cia and d.cxp_estado = 'A' and d.cxp_fecha >= :sig")
        .bind("cia", gs_cia_codigo)
        .bind("sig", siguiente);
    if (!loc.isEmpty()) q.sql("   and d.loc_codigo = :loc").bind("loc", loc);
    q.sql(" group by d.loc_codigo, d.tdo_codigo_referencia, d.cxp_codigo_referencia,")
        .sql("          coalesce(d.pag_codigo_referencia, '')")
        .open();
    QHash<QString, double> r;
    for (const db::Row& f : q.rows()) {
        const QString k = claveCierreCxp(f.str("loc_codigo"), f.str("tdo_codigo_referencia"),
                                         f.integer("cxp_codigo_referencia"), f.str("pag"));
        // The sign is the reverse of the posting: a later credit of 300 and a later debit of 50
        // give +250, so a balance of 700 goes back to 950. The amount is accumulated because
        // groups whose codes differ only in padding trim to the same key.
        r[k] += f.dbl("credito") - f.dbl("debito");
    }
    return r;
}

}  // namespace

// Company and location periods are in separate tables, so a blank location changes the table read
// and not just the filter. An invalid date and a day on which no period ends both give SinDefinir.
EstadoPeriodoCierre PeriodoFechaCierre(db::Connection& c, const QString& loc_codigo, const QDate& fecha)
{
    if (!fecha.isValid()) return EstadoPeriodoCierre::SinDefinir;
    const QString loc = loc_codigo.trimmed();
    db::Query q(c);
    if (loc.isEmpty())
        q.sql("select dpf_estado from periodo_fiscal_detalle where cia_codigo = :cia");
    else
        q.sql("select dpf_estado from periodo_fiscal_localidad")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc")
            .bind("loc", loc);
    // The end date may carry a time of day on either engine.
    q.sql("   and dpf_fecha_fin >= :f and dpf_fecha_fin < :sig")
        .bind("cia", gs_cia_codigo)
        .bind("f", fecha)
        .bind("sig", fecha.addDays(1))
        .open();
    if (q.isEmpty()) return EstadoPeriodoCierre::SinDefinir;
    // One closed row decides the answer, even when other periods ending that day are open.
    for (const db::Row& r : q.rows())
        if (r.str("dpf_estado").trimmed() == "C") return EstadoPeriodoCierre::Cerrado;
    return EstadoPeriodoCierre::Abierto;
}

// An undefined period gives false here, the same as an open one; a caller that must tell them
// apart needs PeriodoFechaCierre.
bool PeriodoCierreCxpCerrado(db::Connection& c, const QString& loc_codigo, const QDate& fecha)
{
    return PeriodoFechaCierre(c, loc_codigo, fecha) == EstadoPeriodoCierre::Cerrado;
}

int CerrarCuentasPorPagar(db::Connection& c, const QString& loc_codigo, const QDate& fecha,
                          const std::function<void(int, int)>& avance)
{
    if (!fecha.isValid()) throw Rechazo("Fecha no válida.");
    const QString loc = loc_codigo.trimmed();
    const QDate siguiente = fecha.addDays(1);
    db::Transaction t(c);
    {
        // Clearing first makes a second closing of the same date replace its rows instead of
        // doubling them. With a location given, the other locations' rows of that date stay.
        db::Query d(c);
        d.sql("delete from transacciones_cxp_historico")
            .sql(" where cia_codigo = :cia and fecha_cierre >= :f and fecha_cierre < :sig")
            .bind("cia", gs_cia_codigo)
            .bind("f", fecha)
            .bind("sig", siguiente);
        if (!loc.isEmpty()) d.sql("   and loc_codigo = :loc").bind("loc", loc);
        d.exec();
    }
    db::Query q(c);
    q.sql("select cia_codigo, loc_codigo, tdo_codigo, cxp_codigo, cxp_item, pag_codigo,")
        .sql("       sup_codigo, cxp_referencia, cxp_fecha, cxp_fecha_vence, cxp_concepto,")
        .sql("       cxp_monto_original, cxp_balance, mon_codigo, mon_tasa, ncf_codigo,")
        .sql("       cxp_ncf, cxp_estado")
        .sql("  from viewtransacciones_cxp")
        .sql(" where cia_codigo = :cia and tdo_tipo = 'CO' and cxp_estado = 'A'")
        .sql("   and cxp_fecha < :sig")
        .bind("cia", gs_cia_codigo)
        .bind("sig", siguiente);
    if (!loc.isEmpty()) q.sql("   and loc_codigo = :loc").bind("loc", loc);
    q.sql(" order by cia_codigo, loc_codigo, tdo_codigo, cxp_codigo, pag_codigo, cxp_item").open();
    const QList<db::Row> filas = q.rows();
    // The earlier snapshot has already been deleted at this point; leaving without the commit is
    // what keeps it.
    if (filas.isEmpty()) throw Rechazo(kCxpCierreSinRegistros);

    const QHash<QString, double> posteriores = deshacerPosteriores(c, loc, siguiente);
    // A line naming no instalment moved the document's lowest row.
    QHash<QString, qint64> primerItem;
    // The query sorts by instalment code before item, so a document's first row need not be its
    // lowest item; the minimum takes a full pass before any balance is worked out.
    for (const db::Row& r : filas) {
        const QString k = claveDocumentoCxp(r.str("loc_codigo"), r.str("tdo_codigo"),
                                            r.integer("cxp_codigo"));
        const qint64 item = r.integer("cxp_item");
        if (!primerItem.contains(k) || item < primerItem.value(k)) primerItem.insert(k, item);
    }

    // Date and time are taken once, so all the rows of a run carry the same stamp.
    const QDate hoy = QDate::currentDate();
    const QString hora = QTime::currentTime().toString("HH:mm:ss");
    const int total = static_cast<int>(filas.size());
    int hechas = 0, guardadas = 0;
    for (const db::Row& r : filas) {
        const QString rloc = r.str("loc_codigo").trimmed();
        const QString tdo = r.str("tdo_codigo").trimmed();
        const qint64 cxp = r.integer("cxp_codigo");
        const qint64 item = r.integer("cxp_item");
        const QString pag = r.str("pag_codigo").trimmed();
        double balance = r.dbl("cxp_balance");
        const bool primera = primerItem.value(claveDocumentoCxp(rloc, tdo, cxp)) == item;
        // Both steps can apply to one row. If 100 was later applied to the first instalment by its
        // code and 40 to the document with no code, the first instalment gets 140 back and the
        // second nothing. A row without an instalment code uses only the second step.
        if (!pag.isEmpty()) balance += posteriores.value(claveCierreCxp(rloc, tdo, cxp, pag), 0);
        if (pag.isEmpty() || primera)
            balance += posteriores.value(claveCierreCxp(rloc, tdo, cxp, QString()), 0);
        // Rounding comes before the test, so the residue of adding doubles cannot decide whether
        // the row is open, and the value tested is the value stored.
        balance = num::redondearMonto(balance);
        // This counts rows examined and guardadas rows inserted, so the progress reaches the total
        // even when settled rows are skipped.
        ++hechas;
        // Every cent still owed goes into the snapshot the aging reads.
        if (CxpAbiertoAntiguedad(balance)) {
            db::Query i(c);
            // Columns bound through r.value keep the value as read; the trimmed copies above serve
            // the keys. The hour and the user each fill two columns.
            i.sql("insert into transacciones_cxp_historico (cia_codigo, loc_codigo, fecha_cierre,")
                .sql("  fecha_proceso, hora_proceso, hora_cierre, usuario_cierre, usr_codigo_cierre,")
                .sql("  tdo_codigo, cxp_codigo, cxp_item, pag_codigo, sup_codigo, cxp_referencia,")
                .sql("  cxp_fecha, cxp_fecha_vence, cxp_concepto, cxp_monto_original, mon_codigo,")
                .sql("  mon_tasa, ncf_codigo, cxp_ncf, cxp_estado, cxp_balance)")
                .sql(" values (:cia, :loc, :fc, :fp, :hora, :hora, :usr, :usr, :tdo, :cxp, :item,")
                .sql("  :pag, :sup, :ref, :fecha, :vence, :concepto, :original, :mon, :tasa, :ncf,")
                .sql("  :cxpncf, :estado, :balance)")
                .bind("cia", gs_cia_codigo)
                .bind("loc", r.value("loc_codigo"))
                .bind("fc", fecha)
                .bind("fp", hoy)
                .bind("hora", hora)
                .bind("usr", gs_usr_codigo)
                .bind("tdo", r.value("tdo_codigo"))
                .bind("cxp", cxp)
                .bind("item", item)
                .bind("pag", r.value("pag_codigo"))
                .bind("sup", r.value("sup_codigo"))
                .bind("ref", r.value("cxp_referencia"))
                .bind("fecha", r.value("cxp_fecha"))
                .bind("vence", r.value("cxp_fecha_vence"))
                .bind("concepto", r.value("cxp_concepto"))
                .bind("original", r.value("cxp_monto_original"))
                .bind("mon", r.value("mon_codigo"))
                .bind("tasa", r.value("mon_tasa"))
                .bind("ncf", r.value("ncf_codigo"))
                .bind("cxpncf", r.value("cxp_ncf"))
                .bind("estado", r.value("cxp_estado"))
                .bind("balance", balance)
                .exec();
            ++guardadas;
        }
        if (avance) avance(hechas, total);
    }
    // The process is logged before the commit, so an exception here undoes the snapshot too.
    RegistrarProcesoEjecutado(c, "cierrecxp", QString(), "0",
                              "Fecha: " + fecha.toString("dd/MM/yyyy"), false);
    t.commit();
    return guardadas;
}
