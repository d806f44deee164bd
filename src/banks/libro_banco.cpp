/*
 * Builds the running book of a bank account. The opening balance comes from the last
 * reconciliation that ended before the range plus the movements since then; the range's
 * transactions then move it one by one, and each line carries the balance after it. Both steps
 * take the direction of a movement from SumaEnLibroBanco and add in whole cents held in integers,
 * so long books gather no floating point error.
 */
#include "banks/libro_banco.h"

#include <cmath>

#include "banks/bancos_reglas.h"
#include "banks/transaccionbanco.h"
#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

// Deposits raise the balance under either effect. With effect "A" a debit note raises it and a
// credit note lowers it; with another value the two swap. Checks and other types lower it in both
// cases.
bool SumaEnLibroBanco(const QString& bat_tipo, const QString& efectoDebito)
{
    const QString t = bat_tipo.trimmed().toUpper();
    if (t == kBatDeposito) return true;
    return efectoDebito.trimmed() == "A" ? t == kBatDebito : t == kBatCredito;
}

// Collects the lines in a local list while the other overload reads them, and moves the list in at
// the end, since that overload returns its book with no lines.
LibroBanco LeerLibroBanco(db::Connection& c, const QString& ban_codigo, const QString& cta_numero,
                          const QDate& desde, const QDate& hasta, bool porFecha)
{
    QList<LineaLibroBanco> lineas;
    LibroBanco l = LeerLibroBanco(c, ban_codigo, cta_numero, desde, hasta, porFecha,
                                  [&lineas](const LineaLibroBanco& x) { lineas << x; });
    l.lineas = std::move(lineas);
    return l;
}

LibroBanco LeerLibroBanco(db::Connection& c, const QString& ban_codigo, const QString& cta_numero,
                          const QDate& desde, const QDate& hasta, bool porFecha,
                          const std::function<void(const LineaLibroBanco&)>& porLinea)
{
    LibroBanco l;
    l.ban_codigo = ban_codigo.trimmed();
    l.cta_numero = cta_numero.trimmed();
    const QString efecto = LeerParametrosBanco(c, gs_cia_codigo).efectoDebito;

    db::Query b(c);
    b.sql("select ban_descripcion from bancos where cia_codigo = :cia and ban_codigo = :ban")
        .bind("cia", gs_cia_codigo)
        .bind("ban", l.ban_codigo)
        .open();
    if (!b.isEmpty()) l.ban_descripcion = b.str("ban_descripcion").trimmed();

    // Without a start date the opening balance stays 0 and the book begins with the account's
    // first transaction.
    if (desde.isValid()) {
        // The last reconciliation before the range gives the book balance at its end; the
        // movements between that end and the range carry it to the range's start.
        db::Query s(c);
        s.sql("select con_fecha_fin, con_balance_libro from bancos_conciliacion")
            .sql(" where cia_codigo = :cia and ban_codigo = :ban and cta_numero = :cta")
            .sql("   and con_fecha_fin < :desde order by con_fecha_fin desc")
            .bind("cia", gs_cia_codigo)
            .bind("ban", l.ban_codigo)
            .bind("cta", l.cta_numero)
            .bind("desde", desde)
            .open();
        // Cents as an integer. Rounding, not truncating, is needed here: 1.15 * 100 comes out just
        // under 115 in floating point and would be cut to 114.
        qint64 apertura = 0;
        QDate finConciliada;
        if (!s.isEmpty()) {
            apertura = std::llround(num::redondearMonto(s.dbl("con_balance_libro")) * 100.0);
            finConciliada = s.date("con_fecha_fin");
        }
        db::Query m(c);
        m.sql("select bat_tipo, bat_monto from bancos_transacciones")
            .sql(" where cia_codigo = :cia and ban_codigo = :ban and cta_numero = :cta")
            .sql("   and bat_fecha < :desde and bat_estado <> 'R'")
            .bind("cia", gs_cia_codigo)
            .bind("ban", l.ban_codigo)
            .bind("cta", l.cta_numero)
            .bind("desde", desde);
        // Both ends are exclusive, so no movement counts twice. If the reconciliation ended on 31
        // January at 1,000.00 and the range starts on 10 February, a deposit of 200.00 on the 5th
        // and a check of 50.00 on the 9th open the book at 1,150.00. With no reconciliation, every
        // earlier movement is added up from 0.
        if (finConciliada.isValid()) m.sql("   and bat_fecha > :fin").bind("fin", finConciliada);
        // By position, as the select names them: the type and the amount.
        m.forEach([&](const db::Cursor& f) {
            const qint64 monto = std::llround(num::redondearMonto(f.dbl(1)) * 100.0);
            apertura += SumaEnLibroBanco(f.str(0), efecto) ? monto : -monto;
        });
        l.balanceInicial = apertura / 100.0;
    }

    db::Query q(c);
    q.sql("select bat_fecha, bat_tipo, bat_numero, bat_beneficiario, bat_monto")
        .sql("  from bancos_transacciones")
        .sql(" where cia_codigo = :cia and ban_codigo = :ban and cta_numero = :cta")
        .sql("   and bat_fecha <= :hasta and bat_estado <> 'R'")
        .bind("cia", gs_cia_codigo)
        .bind("ban", l.ban_codigo)
        .bind("cta", l.cta_numero)
        .bind("hasta", hasta);
    if (desde.isValid()) q.sql("   and bat_fecha >= :desde").bind("desde", desde);
    q.sql(porFecha ? " order by bat_fecha, bat_tipo, bat_numero" : " order by bat_tipo, bat_numero");
    qint64 balance = std::llround(l.balanceInicial * 100.0);
    // By position, as the select names them.
    LineaLibroBanco x;
    q.forEach([&](const db::Cursor& f) {
        x.fecha = f.date(0);
        x.bat_tipo = f.str(1).trimmed();
        x.bat_numero = f.integer(2);
        x.beneficiario = f.str(3);
        // The same object serves every row, so the column the previous row filled must be cleared.
        // For the same reason porLinea must copy what it wants to keep: the next row overwrites
        // the line it was given.
        x.debito = x.credito = 0;
        const qint64 monto = std::llround(num::redondearMonto(f.dbl(4)) * 100.0);
        if (SumaEnLibroBanco(x.bat_tipo, efecto)) {
            x.debito = monto / 100.0;
            balance += monto;
        } else {
            x.credito = monto / 100.0;
            balance -= monto;
        }
        x.balance = balance / 100.0;
        porLinea(x);
    });
    return l;
}
