/*
 * Reads and rewrites the due dates of receivable rows, within the working company and location
 * held in the globals. The move of a whole invoice locks its rows, applies the one-change rule,
 * lists the open instalments and works out a date for each; the single change locks one row and
 * takes the date as given. Both write through the same helper, which pairs the update with a log
 * entry of the former date, and both commit at the end.
 */
#include "receivables/fechapagocxc.h"

#include <QTime>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/procesos.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/query.h"

namespace {

// Balances of 0.5 or less count as settled: a row with 0.30 left is neither listed nor moved with
// its invoice.
constexpr double kAbiertoFechaPagoCxc = 0.5;

// February is 28 in leap years too, so the length depends on the month alone and gives a day that
// exists in any year.
int largoMesFechaPago(int mes)
{
    if (mes == 2) return 28;
    if (mes == 4 || mes == 6 || mes == 9 || mes == 11) return 30;
    return 31;
}

// Day 31 becomes 30 in April and 28 in February. The day has no lower check here;
// NuevaFechaPagoCxc has already refused anything under 1.
QDate enMesFechaPago(int anio, int mes, int dia)
{
    return QDate(anio, mes, std::min(dia, largoMesFechaPago(mes)));
}

// Appends the where clause to a statement whose select or update text is already in place. Callers
// add further conditions, the order or the lock after it, so it has to come before them.
db::Query& claveFechaPago(db::Query& q, const QString& tdo, qint64 cxc)
{
    return q.sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc);
}

// Stamps the row with its new due date and logs the former one.
void escribirVencimiento(db::Connection& c, const QString& tdo, qint64 cxc, int item,
                         const QString& pag, const QDate& anterior, const QDate& nueva)
{
    db::Query u(c);
    u.sql("update transacciones_cxc set cxc_fecha_vence = :vence, usr_codigo_mod = :usr,")
        .sql("       fecha_mod = :hoy, hora_mod = :hora")
        .bind("vence", nueva)
        .bind("usr", gs_usr_codigo)
        .bind("hoy", QDate::currentDate())
        .bind("hora", QTime::currentTime().toString("hh:mm:ss"));
    // The item narrows the update to one instalment; the document key alone would give the same
    // date to all its rows.
    claveFechaPago(u, tdo, cxc).sql("   and cxc_item = :item").bind("item", item).exec();
    RegistrarProcesoEjecutado(c, "modificacionfechapago", tdo.trimmed(), QString::number(cxc),
                              "Pagare: " + pag + " Fecha Vence Anterior: " +
                                  anterior.toString("dd/MM/yyyy"),
                              false);
}

}  // namespace

QList<CuotaFechaPagoCxc> CuotasFechaPagoCxc(db::Connection& c, const QString& tdo, qint64 cxc)
{
    db::Query q(c);
    q.sql("select cxc_item, tdo_codigo, cxc_codigo, pag_codigo, cxc_fecha, cxc_fecha_vence,")
        .sql("       cxc_monto_original, clt_codigo from transacciones_cxc");
    claveFechaPago(q, tdo, cxc)
        .sql("   and cxc_balance > :abierto order by cxc_item")
        .bind("abierto", kAbiertoFechaPagoCxc)
        .open();
    QList<CuotaFechaPagoCxc> out;
    for (const db::Row& r : q.rows())
        out.append({r.toInt("cxc_item"), r.str("tdo_codigo").trimmed(), r.integer("cxc_codigo"),
                    r.str("pag_codigo").trimmed(), r.date("cxc_fecha"), r.date("cxc_fecha_vence"),
                    r.dbl("cxc_monto_original"), r.str("clt_codigo").trimmed()});
    return out;
}

// The descending order puts the highest instalment code first, and the result is read from that
// row. Balances are not looked at, so a settled last instalment still decides. With a plan fixed
// on day 15 and a last due date on the 20th, the answer is true.
bool FechaPagoYaCambiadaCxc(db::Connection& c, const QString& tdo, qint64 cxc)
{
    db::Query q(c);
    q.sql("select cxc.pag_codigo, cxc.cxc_fecha_vence, fd.fac_dia_pago")
        .sql("  from transacciones_cxc cxc")
        .sql("  join facturas_desglose fd on fd.cia_codigo = cxc.cia_codigo")
        .sql("   and fd.loc_codigo = cxc.loc_codigo and fd.tdo_codigo = cxc.tdo_codigo")
        .sql("   and fd.fac_codigo = cxc.cxc_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.tdo_codigo = :tdo")
        .sql("   and cxc.cxc_codigo = :cxc")
        .sql(" order by cxc.pag_codigo desc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc)
        .open();
    // The inner join yields nothing for an invoice without a plan row, which is how it counts as
    // unchanged.
    if (q.isEmpty()) return false;
    return q.toInt("fac_dia_pago") != q.date("cxc_fecha_vence").day();
}

// Due 20 March, day 25 gives 25 March and day 10 gives 10 April. An invalid date or a day out of
// range gives an invalid result, which the caller skips.
QDate NuevaFechaPagoCxc(const QDate& vence, int dia)
{
    if (!vence.isValid() || dia < 1 || dia > 31) return {};
    if (dia >= vence.day()) return enMesFechaPago(vence.year(), vence.month(), dia);
    // Counting from the 1st keeps the month step independent of the old day; December rolls into
    // January of the next year.
    const QDate siguiente = QDate(vence.year(), vence.month(), 1).addMonths(1);
    return enMesFechaPago(siguiente.year(), siguiente.month(), dia);
}

int CambiarFechaPagoCxc(db::Connection& c, const QString& tdo, qint64 cxc, int dia, bool administrador)
{
    if (dia < 1 || dia > 31) throw Rechazo(kDiaPagoFueraDeRango);
    db::Transaction t(c);
    // The invoice's rows stay locked until the commit, so two changes cannot both pass the rule.
    db::Query bloqueo(c);
    bloqueo.sql("select cxc_item from transacciones_cxc");
    claveFechaPago(bloqueo, tdo, cxc).sql(c.dialect().forUpdate()).open();
    if (!administrador && FechaPagoYaCambiadaCxc(c, tdo, cxc)) throw Rechazo(kFechaPagoYaCambiada);
    int cambiadas = 0;
    for (const CuotaFechaPagoCxc& q : CuotasFechaPagoCxc(c, tdo, cxc)) {
        const QDate nueva = NuevaFechaPagoCxc(q.vence, dia);
        // Rows skipped here get no stamp and no log entry, and do not count in the result.
        if (!nueva.isValid() || nueva == q.vence) continue;
        escribirVencimiento(c, tdo, cxc, q.item, q.pag, q.vence, nueva);
        ++cambiadas;
    }
    t.commit();
    return cambiadas;
}

void CambiarVencimientoCuotaCxc(db::Connection& c, const QString& tdo, qint64 cxc, int item,
                                const QDate& nueva)
{
    if (!nueva.isValid()) throw Rechazo("Fecha no válida.");
    db::Transaction t(c);
    db::Query q(c);
    q.sql("select pag_codigo, cxc_fecha_vence from transacciones_cxc");
    // The item condition goes before the locking clause, which closes the statement.
    claveFechaPago(q, tdo, cxc).sql("   and cxc_item = :item").bind("item", item).sql(c.dialect().forUpdate()).open();
    if (q.isEmpty()) throw Rechazo("Este documento no existe o no tiene balance pendiente!!!");
    const QDate anterior = q.date("cxc_fecha_vence");
    // Giving the date the row already has writes nothing, so the log holds real changes.
    if (anterior != nueva)
        escribirVencimiento(c, tdo, cxc, item, q.str("pag_codigo").trimmed(), anterior, nueva);
    t.commit();
}
