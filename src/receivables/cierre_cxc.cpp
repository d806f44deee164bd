/*
 * Stores a snapshot of the open receivables at a cut-off date in transacciones_cxc_historico. It
 * starts from the invoice rows as they stand now, takes back what later posted documents did to
 * each balance, and keeps the rows still owing more than the minimum. The later movements are
 * gathered in a hash by document and instalment, and the invoice rows look up their share with the
 * same key. Deleting the earlier snapshot of that date, inserting the new rows and recording the
 * process all come before the single commit.
 */
#include "receivables/cierre_cxc.h"

#include <QHash>
#include <QTime>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/procesos.h"
#include "payables/cierre_cxp.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "receivables/posteocxc.h"
#include "receivables/transaccionescxc.h"

namespace {

// Balances at or below this are settled for the snapshot.
constexpr double kCxcCierreMinimo = 0.5;

// The movements and the invoice rows must both build their keys here. Trimming makes padded codes
// match, and the separator keeps location A with type 12 apart from location A1 with type 2. A
// blank instalment gives the key of the document as a whole.
QString claveCuotaCierreCxc(const QString& loc, const QString& tdo, qint64 cxc, const QString& pag)
{
    return loc.trimmed() + '\x01' + tdo.trimmed() + '\x01' + QString::number(cxc) + '\x01' +
           pag.trimmed();
}

// What the posted documents dated after the cut-off took off (credit) or added (debit), per
// row named (instalment blank: the document): each line exactly what its posting moved the row
// by (a debit note's charge included, a discount taken off a charge left out), so the balance
// comes back to what it was at the cut-off.
QHash<QString, double> movimientosPosterioresCxc(db::Connection& c, const QDate& siguiente)
{
    db::Query q(c);
    q.sql("select d.loc_codigo, d.tdo_codigo_referencia, d.cxc_codigo_referencia,")
        .sql("       coalesce(d.pag_codigo_referencia, '') as pag, d.tdo_tipo, d.tdo_debito_credito,")
        .sql("       coalesce(d.dcc_monto, 0) as dcc_monto, coalesce(d.dcc_cargo, 0) as dcc_cargo,")
        .sql("       coalesce(d.dcc_descuento, 0) as dcc_descuento,")
        .sql("       coalesce(d.dcc_capital_pagado, 0) as dcc_capital_pagado,")
        .sql("       coalesce(d.dcc_interes_pagado, 0) as dcc_interes_pagado")
        .sql("  from viewtransacciones_cxc_detalle d")
        .sql(" where d.cia_codigo = :cia and d.cxc_estado = 'A' and d.cxc_fecha >= :sig")
        .bind("cia", gs_cia_codigo)
        .bind("sig", siguiente)
        .open();
    QHash<QString, double> r;
    for (const db::Row& f : q.rows()) {
        // Whatever is not marked D counts as a credit, and this one flag decides both the document
        // type and the sign applied below.
        const bool credito = f.str("tdo_debito_credito").trimmed() != "D";
        const TipoDocumentoCxc tipo = TipoDocumentoCxc::deRegla(f.str("tdo_tipo").trimmed(), credito);
        const double movido =
            MontoSaldadoLineaCxc(tipo, f.dbl("dcc_monto"), f.dbl("dcc_cargo"), f.dbl("dcc_descuento"),
                                 f.dbl("dcc_capital_pagado"), f.dbl("dcc_interes_pagado"));
        double& x = r[claveCuotaCierreCxc(f.str("loc_codigo"), f.str("tdo_codigo_referencia"),
                                          f.integer("cxc_codigo_referencia"), f.str("pag"))];
        // The signs undo the movement: a row at 700 now, with a later credit of 300 and a later
        // debit of 50, collects +250 and so stood at 950 at the cut-off.
        x = num::redondearMonto(x + (credito ? movido : -movido));
    }
    return r;
}

}  // namespace

// An empty text means the period is open. CerrarCuentasPorCobrar does not ask this itself, so a
// caller that wants the warning has to call it beforehand.
QString AdvertenciaFechaCierreCxc(db::Connection& c, const QDate& fecha)
{
    switch (PeriodoFechaCierre(c, QString(), fecha)) {
    case EstadoPeriodoCierre::SinDefinir: return kCxcCierreFechaNoValida;
    case EstadoPeriodoCierre::Cerrado: return kCxcCierrePeriodoCerrado;
    case EstadoPeriodoCierre::Abierto: break;
    }
    return {};
}

// Returns the rows stored, which can be 0 when every restored balance is settled. An invalid date
// or a company with no matching invoices throws before the deletion, leaving an earlier snapshot
// as it was.
int CerrarCuentasPorCobrar(db::Connection& c, const QDate& fecha,
                           const std::function<void(int, int)>& avance)
{
    if (!fecha.isValid()) throw Rechazo("Debe especficar una fecha de cierre");
    const QDate siguiente = fecha.addDays(1);
    db::Query q(c);
    // The query sets no condition on the balance, because an invoice paid off after the cut-off
    // stands at 0 now but was still owed then. The minimum can be tested only once the balance is
    // restored.
    q.sql("select cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item, cxc.pag_codigo,")
        .sql("       cxc.cxc_fecha, cxc.cxc_fecha_vence, cxc.cxc_concepto, cxc.cxc_referencia,")
        .sql("       cxc.cob_codigo, cxc.ven_codigo, cxc.cxc_monto_original, cxc.cxc_monto_pagado,")
        .sql("       cxc.cxc_balance, cxc.clt_codigo, cxc.mon_codigo, cxc.mon_tasa, cxc.cxc_estado")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.cxc_fecha < :sig and cxc.cxc_estado = 'A'")
        .sql("   and tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'D'")
        .sql(" order by cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item")
        .bind("cia", gs_cia_codigo)
        .bind("sig", siguiente)
        .open();
    const QList<db::Row> filas = q.rows();
    if (filas.isEmpty()) throw Rechazo("No se encontraron registros.");

    // The snapshot is replaced whole or not at all.
    db::Transaction t(c);
    {
        db::Query d(c);
        // The range from the date up to the next day also catches a fecha_cierre with a time of
        // day, so closing the same date again replaces its rows instead of doubling them.
        d.sql("delete from transacciones_cxc_historico")
            .sql(" where cia_codigo = :cia and fecha_cierre >= :f and fecha_cierre < :sig")
            .bind("cia", gs_cia_codigo)
            .bind("f", fecha)
            .bind("sig", siguiente)
            .exec();
    }
    const QHash<QString, double> posteriores = movimientosPosterioresCxc(c, siguiente);
    // A line naming no instalment moved the document's first row other than the initial payment.
    QHash<QString, qint64> primerItem;
    // Rows come in cxc_item order within a document and the first one met is kept, so changing the
    // query's order would change which row takes the document's movements.
    for (const db::Row& r : filas) {
        if (r.str("pag_codigo").trimmed() == "INI") continue;
        const QString k = claveCuotaCierreCxc(r.str("loc_codigo"), r.str("tdo_codigo"),
                                              r.integer("cxc_codigo"), QString());
        if (!primerItem.contains(k)) primerItem.insert(k, r.integer("cxc_item"));
    }

    const QDate hoy = QDate::currentDate();
    const QString hora = QTime::currentTime().toString("HH:mm");
    const int total = static_cast<int>(filas.size());
    int hechas = 0, guardadas = 0;
    for (const db::Row& r : filas) {
        const QString loc = r.str("loc_codigo").trimmed();
        const QString tdo = r.str("tdo_codigo").trimmed();
        const qint64 cxc = r.integer("cxc_codigo");
        const qint64 item = r.integer("cxc_item");
        const QString pag = r.str("pag_codigo").trimmed();
        double balance = r.dbl("cxc_balance");
        // A blank instalment has the same key as the whole document; without this test such a row
        // could take the document's amount twice, here and below.
        if (!pag.isEmpty()) balance += posteriores.value(claveCuotaCierreCxc(loc, tdo, cxc, pag), 0);
        const QString doc = claveCuotaCierreCxc(loc, tdo, cxc, QString());
        // Only one row takes the document's amount: a payment of 300 added back to each of three
        // instalments would restore 900. The -1 is the answer for a document that has no entry.
        if (primerItem.value(doc, -1) == item) balance += posteriores.value(doc, 0);
        balance = num::redondearMonto(balance);
        ++hechas;
        // The test comes after rounding: a balance of 0.50 is left out and one of 0.51 is stored.
        if (balance > kCxcCierreMinimo) {
            db::Query i(c);
            i.sql("insert into transacciones_cxc_historico (cia_codigo, loc_codigo, fecha_cierre,")
                .sql("  fecha_proceso, hora_proceso, usr_codigo_cierre, tdo_codigo, cxc_codigo,")
                .sql("  cxc_item, pag_codigo, clt_codigo, cob_codigo, cxc_referencia, cxc_fecha,")
                .sql("  cxc_fecha_vence, cxc_concepto, cxc_monto_original, cxc_monto_pagado,")
                .sql("  cxc_balance, mon_codigo, mon_tasa, cxc_estado, ven_codigo)")
                .sql(" values (:cia, :loc, :fc, :fp, :hora, :usr, :tdo, :cxc, :item, :pag, :clt,")
                .sql("  :cob, :ref, :fecha, :vence, :concepto, :original, :pagado, :balance, :mon,")
                .sql("  :tasa, :estado, :ven)")
                .bind("cia", gs_cia_codigo)
                .bind("loc", r.value("loc_codigo"))
                .bind("fc", fecha)
                .bind("fp", hoy)
                .bind("hora", hora)
                .bind("usr", gs_usr_codigo)
                .bind("tdo", r.value("tdo_codigo"))
                .bind("cxc", cxc)
                .bind("item", item)
                .bind("pag", r.value("pag_codigo"))
                .bind("clt", r.value("clt_codigo"))
                .bind("cob", r.value("cob_codigo"))
                .bind("ref", r.value("cxc_referencia"))
                .bind("fecha", r.value("cxc_fecha"))
                .bind("vence", r.value("cxc_fecha_vence"))
                .bind("concepto", r.value("cxc_concepto"))
                .bind("original", r.value("cxc_monto_original"))
                .bind("pagado", r.value("cxc_monto_pagado"))
                .bind("balance", balance)
                .bind("mon", r.value("mon_codigo"))
                .bind("tasa", r.value("mon_tasa"))
                .bind("estado", r.value("cxc_estado"))
                .bind("ven", r.value("ven_codigo"))
                .exec();
            ++guardadas;
        }
        // Progress counts rows examined, not rows stored: 450 rows report at 200, 400 and 450.
        if (avance && (hechas % 200 == 0 || hechas == total)) avance(hechas, total);
    }
    RegistrarProcesoEjecutado(c, "cierrecxc", QString(), "0",
                              "Fecha: " + fecha.toString("dd/MM/yyyy"), false);
    t.commit();
    return guardadas;
}
