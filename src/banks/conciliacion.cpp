/*
 * Works out, saves and closes the reconciliation of a bank account over a date range. calcular
 * sums the range's transactions into a book balance and adjusts the bank's balance by what is in
 * transit; the difference between the two is what must balance. Saving stores those figures and
 * rebuilds the detail, while closing works them out again, refuses when they no longer match the
 * stored ones, and then completes the detail. Both lock the account inside their own transaction
 * before reading the state they decide on. A closed reconciliation cannot be saved again, and none
 * can be saved while one with a lower number is open.
 */
#include "banks/conciliacion.h"

#include <cmath>

#include "banks/bancos_reglas.h"
#include "banks/transaccionbanco.h"
#include "core/context/errores.h"
#include "core/filaclave.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// Adds the where clause, so it must follow directly after the from; further conditions are chained
// on the returned query and begin with "and". The company is the current one, and the keys are
// trimmed here so callers may pass them raw.
db::Query& deLaCuenta(db::Query& q, const QString& ban, const QString& cta)
{
    return q.sql(" where cia_codigo = :cia and ban_codigo = :ban and cta_numero = :cta")
        .bind("cia", gs_cia_codigo)
        .bind("ban", ban.trimmed())
        .bind("cta", cta.trimmed());
}

// Adds the amount to the sum of its type, rounded to cents as it goes. A transfer always takes
// money out of the account: where debits raise the book balance (effect "A") it counts with the
// checks, otherwise with the debits, which lower it there.
void sumarPorTipo(double& dep, double& deb, double& chk, double& cre, const QString& tipo,
                  double monto, bool debitosSuman)
{
    const QString t = tipo.trimmed().toUpper();
    double* destino = nullptr;
    // This test must stay before the debit one, which takes whatever transfers are left. With
    // debitosSuman a transfer of 100.00 goes to chk, otherwise to deb; both are subtracted from
    // the book balance in their case.
    if (t == kBatCheque || (t == kBatTransferencia && debitosSuman)) destino = &chk;
    else if (t == kBatDeposito) destino = &dep;
    else if (t == kBatDebito || t == kBatTransferencia) destino = &deb;
    else if (t == kBatCredito) destino = &cre;
    // A type outside the five leaves destino null and its amount is ignored. Rounding the running
    // sum at each step keeps binary fractions from building up.
    if (destino) *destino = num::redondearMonto(*destino + num::redondearMonto(monto));
}

// The transactions in transit at the end date: what the figures count in transit and what an
// open reconciliation's detail lists.
const char* const kEnTransito =
    "   and bat_fecha <= :hasta and bat_ind_transito_pagada = 'T' and bat_estado <> 'R'";

// Today's figures. Each type's amounts are summed by the engine: they are stored in cents, so the
// sum is the one the amounts give rounded one by one.
CifrasConciliacion calcular(db::Connection& c, const ConciliacionBanco& x, const QString& efecto)
{
    CifrasConciliacion r;
    // An opening takes its two balances as entered and returns before any transaction is read.
    if (x.esApertura()) {
        r.libro = num::redondearMonto(x.balanceInicial);
        r.conciliacion = num::redondearMonto(x.balanceBanco);
        return r;
    }
    // Just "A" makes debits raise the book balance; any other value, empty included, makes them
    // lower it.
    const bool debitosSuman = efecto.trimmed() == "A";
    db::Query t(c);
    // There is no lower date here: an item from before the range that is still in transit has not
    // reached the bank, so it must adjust the bank's balance too.
    t.sql("select bat_tipo, sum(bat_monto) as monto from bancos_transacciones");
    deLaCuenta(t, x.ban_codigo, x.cta_numero)
        .sql(kEnTransito)
        .sql(" group by bat_tipo")
        .bind("hasta", x.fechaFin)
        .open();
    // The engine groups by the type as stored; sumarPorTipo trims and upper-cases it, so rows that
    // differ just in that still meet in one sum.
    for (; !t.eof(); t.next())
        sumarPorTipo(r.depositosT, r.debitosT, r.chequesT, r.creditosT, t.str("bat_tipo"),
                     t.dbl("monto"), debitosSuman);

    db::Query m(c);
    // Both ends of the range count. A transaction of the range that is in transit enters this sum
    // and the one above, and so cancels out: initial and bank balance 1000 with a deposit of 200
    // in transit give 1200 on both sides and a difference of 0.
    m.sql("select bat_tipo, sum(bat_monto) as monto from bancos_transacciones");
    deLaCuenta(m, x.ban_codigo, x.cta_numero)
        .sql("   and bat_fecha >= :desde and bat_fecha <= :hasta and bat_estado <> 'R'")
        .sql(" group by bat_tipo")
        .bind("desde", x.fechaInicio)
        .bind("hasta", x.fechaFin)
        .open();
    for (; !m.eof(); m.next())
        sumarPorTipo(r.depositos, r.debitos, r.cheques, r.creditos, m.str("bat_tipo"),
                     m.dbl("monto"), debitosSuman);

    const double ini = num::redondearMonto(x.balanceInicial);
    const double banco = num::redondearMonto(x.balanceBanco);
    // The two branches swap the signs of debits and credits. With initial 1000, deposits 500,
    // debits 50, checks 300 and credits 20, the book balance is 1230 when debits raise it and 1170
    // when they lower it. The transit sums must keep the same signs as the book, or items in
    // transit would no longer cancel out.
    if (debitosSuman) {
        r.libro = r.depositos + r.debitos + ini - (r.cheques + r.creditos);
        r.conciliacion = banco + r.debitosT + r.depositosT - (r.creditosT + r.chequesT);
    } else {
        r.libro = r.depositos + r.creditos + ini - (r.cheques + r.debitos);
        r.conciliacion = banco + r.creditosT + r.depositosT - r.debitosT - r.chequesT;
    }
    r.libro = num::redondearMonto(r.libro);
    r.conciliacion = num::redondearMonto(r.conciliacion);
    // The sign is kept here: positive means that the book is above the adjusted bank balance.
    r.conciliado = num::redondearMonto(r.libro - r.conciliacion);
    return r;
}

bool mismoMonto(double a, double b)
{
    // Compares whole cents, because sums of doubles seldom match exactly: 0.1 + 0.2 and 0.3 both
    // become 30.
    return std::llround(a * 100.0) == std::llround(b * 100.0);
}

// Whether the stored figures are today's (the difference is stored without sign).
bool mismasCifras(const CifrasConciliacion& a, const CifrasConciliacion& b)
{
    // The parts are compared as well as the balances, since changes can offset each other: a new
    // deposit of 100 and a new check of 100 leave the book balance as it was.
    return mismoMonto(a.depositos, b.depositos) && mismoMonto(a.debitos, b.debitos) &&
           mismoMonto(a.cheques, b.cheques) && mismoMonto(a.creditos, b.creditos) &&
           mismoMonto(a.depositosT, b.depositosT) && mismoMonto(a.debitosT, b.debitosT) &&
           mismoMonto(a.chequesT, b.chequesT) && mismoMonto(a.creditosT, b.creditosT) &&
           mismoMonto(a.libro, b.libro) && mismoMonto(a.conciliacion, b.conciliacion) &&
           mismoMonto(std::fabs(a.conciliado), std::fabs(b.conciliado));
}

// One set of transactions for the detail, numbered from 1 in their order; `condicion` follows
// the account's.
QString trsParaDetalle(const QString& condicion)
{
    // The aliases are the columns that escribirDetalle reads from each set. The condition is
    // appended as it stands, so it must begin with a blank and "and". A null transit mark or state
    // becomes empty text.
    return "select row_number() over (order by bat_fecha, bat_tipo, bat_numero) as item,"
           "       trim(bat_tipo) as tipo, bat_numero as numero,"
           "       coalesce(trim(bat_ind_transito_pagada), '') as transito,"
           "       coalesce(trim(bat_estado), '') as estado"
           "  from bancos_transacciones"
           " where cia_codigo = :cia and ban_codigo = :ban and cta_numero = :cta" +
           condicion;
}

// Writes the detail lines of the sets of transactions (each numbered from 1) in one statement
// run by the engine: the line of a transaction's key takes the values, otherwise it is added
// (nuevo: the reconciliation has no lines, they are added). The sets hold no transaction twice.
void escribirDetalle(db::Connection& c, const ConciliacionBanco& x, const QStringList& conjuntos,
                     const QVariantHash& valores, bool nuevo = false)
{
    db::Query q(c);
    // The sets are joined with union all, which drops no repeats. They must not overlap, because
    // an upsert on some engines, PostgreSQL among them, fails when one statement reaches the same
    // row twice.
    q.sql("insert into bancos_conciliacion_detalle (cia_codigo, ban_codigo, cta_numero,")
        .sql("       con_codigo, bcd_item, bat_tipo, bat_numero, bat_transito_pagada, bat_estado)")
        .sql("select :cia, :ban, :cta, cast(:con as integer), t.item, t.tipo, t.numero,")
        .sql("       t.transito, t.estado")
        .sql("  from (" + conjuntos.join(" union all ") + ") t")
        // The condition keeps an upsert's conflict clause from reading as the join's.
        .sql(" where 1 = 1");
    // The conflict key holds the transaction but not bcd_item, so a line written by an earlier
    // save is renumbered and updated in place instead of being added again.
    if (!nuevo)
        q.sql(c.dialect().onConflictUpdate({"cia_codigo", "ban_codigo", "cta_numero", "con_codigo",
                                            "bat_tipo", "bat_numero"},
                                           {"bat_estado", "bat_transito_pagada", "bcd_item"}));
    q.bind("cia", gs_cia_codigo)
        .bind("ban", x.ban_codigo.trimmed())
        .bind("cta", x.cta_numero.trimmed())
        .bind("con", x.con_codigo);
    // The names must be those used in the conditions of the sets, such as "hasta" for the transit
    // condition.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) q.bind(it.key(), it.value());
    q.exec();
}

// Holds the account against a second reconciliation written at the same time.
void bloquearCuenta(db::Connection& c, const QString& ban_codigo, const QString& cta_numero)
{
    // The account's row is locked rather than the reconciliations, as a first reconciliation has
    // no row to lock yet. The lock lasts until the transaction ends, so this must be called inside
    // one.
    db::Query q(c);
    q.sql("select cta_numero from bancos_cuentas");
    deLaCuenta(q, ban_codigo, cta_numero).sql(c.dialect().forUpdate()).open();
}

void validarClave(const ConciliacionBanco& x)
{
    if (x.ban_codigo.trimmed().isEmpty()) throw Rechazo(kBcoFaltaBanco);
    if (x.cta_numero.trimmed().isEmpty())
        throw Rechazo(QStringLiteral("Debe especificar una cuenta de banco."));
    // Both dates are checked before they are compared: an invalid QDate sorts before the valid
    // ones, so a missing start would pass the range test. Equal dates are accepted.
    if (!x.fechaFin.isValid()) throw Rechazo(QStringLiteral("Debe especificar una fecha de fin."));
    if (!x.fechaInicio.isValid()) throw Rechazo(kBcoConciliacionFaltaInicio);
    if (x.fechaInicio > x.fechaFin) throw Rechazo(kBcoConciliacionInicioPosterior);
}

}  // namespace

SituacionConciliacion LeerSituacionConciliacion(db::Connection& c, const QString& ban_codigo,
                                                const QString& cta_numero)
{
    SituacionConciliacion s;
    db::Query a(c);
    a.sql("select con_codigo from bancos_conciliacion");
    // Sorted by number, so the lowest open reconciliation is the one reported.
    deLaCuenta(a, ban_codigo, cta_numero).sql("   and con_estado = 'A' order by con_codigo").open();
    if (!a.isEmpty()) s.abierta = a.integer("con_codigo");

    db::Query u(c);
    u.sql("select con_fecha_fin, con_balance_libro from bancos_conciliacion");
    // The latest end date comes first and the higher number wins a tie. Open reconciliations count
    // too, so the balance carried forward may come from one that is not closed yet.
    deLaCuenta(u, ban_codigo, cta_numero).sql(" order by con_fecha_fin desc, con_codigo desc").open();
    if (!u.isEmpty()) {
        s.hayAnterior = true;
        // The next range starts the day after, so no transaction falls in two ranges: an end of
        // 31/01 gives a start of 01/02.
        s.inicioSiguiente = u.date("con_fecha_fin").addDays(1);
        s.balanceAnterior = num::redondearMonto(u.dbl("con_balance_libro"));
    }
    // The query above lists all the account's reconciliations, and an open one is not counted. A
    // single open row gives 1 - 1 = 0 and is still the first; two rows with one open give 1 and
    // are not.
    s.primera = u.rows().size() - (s.abierta > 0 ? 1 : 0) <= 0;

    db::Query t(c);
    t.sql("select min(bat_fecha) as primera from bancos_transacciones");
    deLaCuenta(t, ban_codigo, cta_numero).sql("   and bat_estado <> 'R'").open();
    // min() returns a row even when no transaction matches, with a null in it, so the null test is
    // the one that matters.
    if (!t.isEmpty() && !t.isNull("primera")) s.primeraTransaccion = t.date("primera");
    return s;
}

QDate InicioPrimeraConciliacion(const QDate& primeraTransaccion, const QDate& fin)
{
    // With an end of 31/01, a first transaction on 05/01 starts the range that day; none at all,
    // or one in February, gives 31/01, a range of a single date, which CoberturaConciliacion
    // describes as an opening.
    if (!primeraTransaccion.isValid() || primeraTransaccion > fin) return fin;
    // A first transaction on the end date itself moves the start back a day, to 30/01 for 31/01,
    // since equal dates would read as an opening and leave that transaction out.
    if (primeraTransaccion == fin) return fin.addDays(-1);
    return primeraTransaccion;
}

QString CoberturaConciliacion(const QDate& inicio, const QDate& fin, bool primera)
{
    // An incomplete or reversed range has no description, just an empty text.
    if (!inicio.isValid() || !fin.isValid() || inicio > fin) return {};
    const QString desde = inicio.toString(QStringLiteral("dd/MM/yyyy"));
    const QString hasta = fin.toString(QStringLiteral("dd/MM/yyyy"));
    if (inicio == fin)
        return "Conciliación de apertura: solo registra el balance inicial al " + hasta +
               "; no incluye transacciones.";
    return QString(primera ? "Primera conciliación de la cuenta: cubre" : "Cubre") +
           " las transacciones del " + desde + " al " + hasta + ".";
}

std::optional<ConciliacionBanco> CargarConciliacion(db::Connection& c, const QString& ban_codigo,
                                                    const QString& cta_numero, qint64 con_codigo)
{
    db::Query q(c);
    q.sql("select * from bancos_conciliacion");
    deLaCuenta(q, ban_codigo, cta_numero).sql("   and con_codigo = :con").bind("con", con_codigo).open();
    if (q.isEmpty()) return std::nullopt;
    ConciliacionBanco x;
    // The keys are the trimmed arguments, ready to be passed on to the queries that write.
    x.ban_codigo = ban_codigo.trimmed();
    x.cta_numero = cta_numero.trimmed();
    x.con_codigo = con_codigo;
    x.fechaInicio = q.date("con_fecha_inicio");
    x.fechaFin = q.date("con_fecha_fin");
    x.balanceInicial = q.dbl("con_balance_inicial");
    x.balanceBanco = q.dbl("con_balance_banco");
    // These are the figures as last saved, not worked out again, which lets CerrarConciliacion
    // compare them with today's.
    CifrasConciliacion& k = x.cifras;
    k.depositos = q.dbl("con_depositos_pagados");
    k.debitos = q.dbl("con_debitos_pagados");
    k.cheques = q.dbl("con_cheques_pagados");
    k.creditos = q.dbl("con_creditos_pagados");
    k.depositosT = q.dbl("con_depositos_transito");
    k.debitosT = q.dbl("con_debitos_transito");
    k.chequesT = q.dbl("con_cheques_transito");
    k.creditosT = q.dbl("con_creditos_transito");
    k.libro = q.dbl("con_balance_libro");
    k.conciliacion = q.dbl("con_balance_conciliacion");
    // GrabarConciliacion stores this without its sign, so which side was higher has to be read
    // from the two balances.
    k.conciliado = q.dbl("con_balance_conciliado");
    x.estado = q.str("con_estado").trimmed();
    return x;
}

CifrasConciliacion CalcularConciliacion(db::Connection& c, const ConciliacionBanco& x,
                                        const QString& efectoDebito)
{
    return calcular(c, x, efectoDebito);
}

void GrabarConciliacion(db::Connection& c, ConciliacionBanco& x)
{
    validarClave(x);
    x.ban_codigo = x.ban_codigo.trimmed();
    x.cta_numero = x.cta_numero.trimmed();
    // Tells which way debits move the book balance, which calcular needs for its signs.
    const QString efecto = LeerParametrosBanco(c, gs_cia_codigo).efectoDebito;
    db::Transaction tx(c);
    // Must come before the highest number is read; otherwise two saves at once could both take the
    // same next number.
    bloquearCuenta(c, x.ban_codigo, x.cta_numero);
    qint64 numero = x.con_codigo;
    // Zero or less marks a new reconciliation, which takes the account's highest number plus one:
    // after 4 comes 5. A given number is kept, and refused when it is already closed.
    if (numero <= 0) {
        db::Query n(c);
        n.sql("select max(con_codigo) as ultimo from bancos_conciliacion");
        deLaCuenta(n, x.ban_codigo, x.cta_numero).open();
        numero = (n.isEmpty() ? 0 : n.integer("ultimo")) + 1;
    } else if (const auto guardada = CargarConciliacion(c, x.ban_codigo, x.cta_numero, numero);
               guardada && guardada->estado == "C") {
        throw Rechazo(kBcoConciliacionCerrada);
    }
    db::Query antes(c);
    // An earlier open reconciliation can still change its book balance, the one the next starts
    // from, so it has to be closed first.
    antes.sql("select con_codigo from bancos_conciliacion");
    deLaCuenta(antes, x.ban_codigo, x.cta_numero)
        .sql("   and con_codigo < :con and con_estado = 'A' order by con_codigo")
        .bind("con", numero)
        .open();
    if (!antes.isEmpty())
        throw Rechazo(kBcoConciliacionAbiertaAntes + QString::number(antes.integer("con_codigo")));

    // Number and figures go into a copy, and x takes them after the commit, so a save that fails
    // does not leave the caller with a number that was never stored.
    ConciliacionBanco y = x;
    y.con_codigo = numero;
    y.cifras = calcular(c, y, efecto);
    const CifrasConciliacion& k = y.cifras;

    // The update and the insert use the same parameter names, so one set of binds serves both. The
    // figures are those calcular has just given, not the ones that came in x; the difference loses
    // its sign here.
    auto valores = [&](db::Query& q) {
        q.bind("cia", gs_cia_codigo)
            .bind("ban", y.ban_codigo)
            .bind("cta", y.cta_numero)
            .bind("con", numero)
            .bind("ini", y.fechaInicio)
            .bind("fin", y.fechaFin)
            .bind("bini", num::redondearMonto(y.balanceInicial))
            .bind("dep", k.depositos)
            .bind("deb", k.debitos)
            .bind("chk", k.cheques)
            .bind("cre", k.creditos)
            .bind("dept", k.depositosT)
            .bind("debt", k.debitosT)
            .bind("chkt", k.chequesT)
            .bind("cret", k.creditosT)
            .bind("libro", k.libro)
            .bind("banco", num::redondearMonto(y.balanceBanco))
            .bind("conc", k.conciliacion)
            .bind("dif", std::fabs(k.conciliado));
    };
    // Tried first for new numbers too: with no row to update, the insert below adds it. A given
    // number that has no row is added the same way. Either path leaves the state at "A".
    db::Query u(c);
    u.sql("update bancos_conciliacion")
        .sql("   set con_fecha_inicio = :ini, con_fecha_fin = :fin, con_balance_inicial = :bini,")
        .sql("       con_depositos_pagados = :dep, con_debitos_pagados = :deb,")
        .sql("       con_cheques_pagados = :chk, con_creditos_pagados = :cre,")
        .sql("       con_depositos_transito = :dept, con_debitos_transito = :debt,")
        .sql("       con_cheques_transito = :chkt, con_creditos_transito = :cret,")
        .sql("       con_balance_libro = :libro, con_balance_banco = :banco,")
        .sql("       con_balance_conciliacion = :conc, con_balance_conciliado = :dif,")
        .sql("       con_estado = 'A'")
        .sql(" where cia_codigo = :cia and ban_codigo = :ban and cta_numero = :cta")
        .sql("   and con_codigo = :con");
    valores(u);
    if (u.exec() == 0) {
        db::Query i(c);
        i.sql("insert into bancos_conciliacion (cia_codigo, ban_codigo, cta_numero, con_codigo,")
            .sql("       con_fecha_inicio, con_fecha_fin, con_balance_inicial,")
            .sql("       con_depositos_pagados, con_debitos_pagados, con_cheques_pagados,")
            .sql("       con_creditos_pagados, con_depositos_transito, con_debitos_transito,")
            .sql("       con_cheques_transito, con_creditos_transito, con_balance_libro,")
            .sql("       con_balance_banco, con_balance_conciliacion, con_balance_conciliado,")
            .sql("       con_estado)")
            .sql("values (:cia, :ban, :cta, :con, :ini, :fin, :bini, :dep, :deb, :chk, :cre,")
            .sql("        :dept, :debt, :chkt, :cret, :libro, :banco, :conc, :dif, 'A')");
        valores(i);
        i.exec();
    }
    // The detail of an open reconciliation is what is in transit now; lines of transactions paid
    // since the last save go.
    db::Query d(c);
    // With the old lines gone, escribirDetalle can run with nuevo set and needs no conflict
    // clause. An opening stops after the delete, as it has no detail.
    d.sql("delete from bancos_conciliacion_detalle");
    deLaCuenta(d, y.ban_codigo, y.cta_numero).sql("   and con_codigo = :con").bind("con", numero).exec();
    if (!y.esApertura())
        escribirDetalle(c, y, {trsParaDetalle(kEnTransito)}, {{"hasta", y.fechaFin}}, true);
    // Header and detail are committed together, so the stored figures and the listed transactions
    // belong to the same moment.
    tx.commit();
    y.estado = QStringLiteral("A");
    x = y;
}

void CerrarConciliacion(db::Connection& c, const QString& ban_codigo, const QString& cta_numero,
                        qint64 con_codigo)
{
    if (con_codigo <= 0) throw Rechazo(kBcoConciliacionFaltaNumero);
    const ParametrosBanco parametros = LeerParametrosBanco(c, gs_cia_codigo);

    db::Transaction tx(c);
    bloquearCuenta(c, ban_codigo, cta_numero);
    // Read after the lock, so a save that was under way has finished and its state and figures are
    // the ones checked here.
    const auto x = CargarConciliacion(c, ban_codigo, cta_numero, con_codigo);
    if (!x) throw Rechazo(QStringLiteral("No se encontraron registros."));
    if (x->estado == "C") throw Rechazo(kBcoConciliacionCerrada);
    if (!x->fechaInicio.isValid()) throw Rechazo(kBcoConciliacionFaltaInicio);
    // The closed book balance opens the next reconciliation: it must be today's.
    if (!mismasCifras(calcular(c, *x, parametros.efectoDebito), x->cifras))
        throw Rechazo(kBcoConciliacionCambio);
    // The difference must be zero to the cent unless the parameters allow closing without
    // balancing. It is the stored one, which the check above has just matched with today's.
    if (!parametros.conciliarSinBalancear && !mismoMonto(x->cifras.conciliado, 0))
        throw Rechazo(kBcoConciliacionNoBalanceada);

    db::Query u(c);
    // Just the state changes: the figures already match today's, so they need no rewriting.
    u.sql("update bancos_conciliacion set con_estado = 'C'");
    deLaCuenta(u, x->ban_codigo, x->cta_numero).sql("   and con_codigo = :con").bind("con", con_codigo).exec();

    // Items still in transit from before the range (one in transit is never one paid, so the
    // two sets share no transaction); then the range's transactions in any state, and the
    // earlier ones paid within the range. Each set is numbered from 1.
    escribirDetalle(c, *x,
                    {trsParaDetalle("   and bat_fecha < :desde and bat_ind_transito_pagada = 'T'"
                                    "   and bat_estado <> 'N' and bat_estado <> 'D'"
                                    "   and bat_estado <> 'R'"),
                     trsParaDetalle("   and ((bat_fecha >= :desde and bat_fecha <= :hasta)"
                                    "     or (bat_fecha < :desde and bat_fecha_pago >= :desde"
                                    "         and bat_fecha_pago <= :hasta"
                                    "         and bat_ind_transito_pagada = 'P'"
                                    "         and bat_estado <> 'N' and bat_estado <> 'D'))")},
                    {{"desde", x->fechaInicio}, {"hasta", x->fechaFin}});
    // The closed state and the completed detail take effect together; an error while the lines are
    // written leaves the closing uncommitted.
    tx.commit();
}
