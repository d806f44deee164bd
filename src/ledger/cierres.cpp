/*
 * Closes and reopens accounting periods by writing the opening balances of the period that
 * follows. A monthly close carries each account's balance into the next month; a year close
 * carries only the balance-sheet accounts, adds the profit to the profit account's chain and
 * writes one closing entry per location in period 13. Balances are kept at two levels, company and
 * location, and both closes write the two through fijarApertura. Closes go in date order, after
 * everything is posted, and a reopening undoes the carry from the chosen period onward. The checks
 * on periods and pending entries come first, then the changes run in one transaction that also
 * records the process.
 */
#include "ledger/cierres.h"

#include <QList>
#include <cmath>
#include <utility>

#include "core/context/errores.h"
#include "core/cuadrecontable.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/documents/procesos.h"
#include "ledger/diario.h"
#include "ledger/mayorizacion.h"
#include "platform/db/connection.h"
#include "platform/db/escalas.h"
#include "platform/db/query.h"
#include "platform/db/row.h"
#include "platform/ui/numeros.h"

namespace {

// Classes 4, 5 and 6 are result accounts, which the year close cancels against the profit account;
// another class, a blank one included, counts as balance sheet and is carried. The comparison is
// exact, so callers trim the class first.
bool esResultadoCierre(const QString& clase)
{
    return clase == "4" || clase == "5" || clase == "6";
}

// Checks shared by both closes, for the current location: the period exists, is not closed, and
// the lower-numbered periods of the same pfi_ano are closed. In a year that starts in July, period
// 7 is January and periods 1 to 6 carry the previous pfi_ano, so they are not seen here;
// hayAnteriorAbierto compares dates and does see them. The dates returned set the cutoff for
// pending entries and the year of the next period.
PeriodoCierre verificarPeriodo(db::Connection& c, int pfi_ano, int dpf_codigo,
                               const QString& noEncontrado, const QString& cerrado)
{
    const ParametrosCierre par = LeerParametrosCierre(c);
    if (par.pfi_codigo <= 0) throw Rechazo(kSinParametrosCierre);
    db::Query q(c);
    q.sql("select dpf_codigo, dpf_estado, dpf_fecha_inicio, dpf_fecha_fin")
        .sql("  from periodo_fiscal_localidad")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and pfi_codigo = :pfi and pfi_ano = :ano and dpf_codigo <= :periodo")
        .sql(" order by dpf_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("pfi", par.pfi_codigo)
        .bind("ano", pfi_ano)
        .bind("periodo", dpf_codigo)
        .open();
    std::optional<db::Row> propio;
    // The query returns the period and those before it. An open earlier period throws inside the
    // loop, so its message wins over "not found" and "already closed".
    for (const db::Row& r : q.rows()) {
        if (r.toInt("dpf_codigo") == dpf_codigo) {
            propio = r;
        } else if (r.str("dpf_estado").trimmed() != "C") {
            throw Rechazo(kCerrarAnterior);
        }
    }
    if (!propio) throw Rechazo(noEncontrado);
    if (propio->str("dpf_estado").trimmed() == "C") throw Rechazo(cerrado);
    return {propio->date("dpf_fecha_inicio"), propio->date("dpf_fecha_fin")};
}

// A period of the calendar at the location that starts before the date and is still open. Periods
// are ordered by their dates: a fiscal year that starts in July numbers its months from July.
bool hayAnteriorAbierto(db::Connection& c, const QString& loc, int pfi, const QDate& inicio)
{
    db::Query q(c);
    // Period 13 is not a month and must not hold a close back. A null state counts as open; a bare
    // comparison with 'C' would give null and skip that row.
    q.sql("select 1 as hay from periodo_fiscal_localidad")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and pfi_codigo = :pfi")
        .sql("   and dpf_codigo <> 13 and dpf_fecha_inicio < :inicio")
        .sql("   and coalesce(dpf_estado, 'A') <> 'C'")
        .sql(" limit 1")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("pfi", pfi)
        .bind("inicio", inicio)
        .open();
    return !q.isEmpty();
}

// Annuls the year's closing entries (period 13 of the closing journal code, every location).
void anularEntradasCierre(db::Connection& c, const QString& cdi, int ano)
{
    // Lines and header are both marked, so an entry is never left half annulled. The rows stay in
    // the tables with their numbers.
    for (const auto& [tabla, estado] : {std::pair{"diario_general_detalle", "dgd_estado"},
                                        std::pair{"diario_general", "dig_estado"}}) {
        db::Query u(c);
        u.sql(QString("update ") + tabla + " set " + estado + " = 'N'")
            .sql(" where cia_codigo = :cia and cdi_codigo = :cdi")
            .sql("   and pfi_ano = :ano and dpf_codigo = 13")
            .bind("cia", gs_cia_codigo)
            .bind("cdi", cdi)
            .bind("ano", ano)
            .exec();
    }
}

// Pending entries dated up to the date, of the location or (blank) the whole company.
bool hayPendientes(db::Connection& c, const QString& loc, const QDate& hasta)
{
    db::Query q(c);
    q.sql("select 1 as hay from diario_general")
        .sql(" where cia_codigo = :cia and dig_estado = 'P' and dig_fecha <= :fecha")
        .bind("cia", gs_cia_codigo)
        .bind("fecha", hasta);
    // The condition is added only for a location: the monthly close asks location by location, the
    // year close once for the whole company.
    if (!loc.isEmpty()) q.sql("   and loc_codigo = :loc").bind("loc", loc);
    q.sql(" limit 1").open();
    return !q.isEmpty();
}

// The balance rows of a closed period: the company's (loc blank) or a location's.
QList<db::Row> saldosPeriodo(db::Connection& c, const QString& loc, int ano, int periodo)
{
    db::Query q(c);
    if (loc.isEmpty()) {
        q.sql("select * from viewacumulado_cuenta_compania")
            .sql(" where cia_codigo = :cia and pfi_ano = :ano and dpf_codigo = :periodo");
    } else {
        q.sql("select * from viewacumulados_cuentas_localidad")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc")
            .sql("   and pfi_ano = :ano and dpf_codigo = :periodo")
            .bind("loc", loc);
    }
    // A period without movement gives an empty list, not a rejection; both closes accept that and
    // carry nothing.
    q.sql(" order by cat_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("ano", ano)
        .bind("periodo", periodo)
        .open();
    return q.rows();
}

// Sets the opening balance of the row (company level when loc is blank), keeping the movement
// already posted into it; with sumar the amount is added to the opening instead.
void fijarApertura(db::Connection& c, const QString& loc, int ano, int periodo,
                   const QString& cuenta, double balance, bool sumar = false)
{
    // The two levels differ only in table and key. The key columns also serve as the conflict
    // target, so they must match a unique key of the table.
    const QString tabla = loc.isEmpty() ? "acumulados_cuentas" : "acumulados_cuentas_localidad";
    const QString clave = loc.isEmpty() ? "cia_codigo, pfi_ano, dpf_codigo, cat_codigo"
                                        : "cia_codigo, loc_codigo, pfi_ano, dpf_codigo, cat_codigo";
    const QString valores = loc.isEmpty() ? ":cia, :ano, :periodo, :cat"
                                          : ":cia, :loc, :ano, :periodo, :cat";
    // The column carries the table name because in an "on conflict" update a bare name could mean
    // the existing row or the proposed one. Setting can be repeated with the same result; adding
    // cannot, so a caller that uses sumar must be sure it runs once.
    const QString apertura =
        sumar ? db::roundedToScale(tabla, "acc_balance_anterior",
                                   "coalesce(" + tabla + ".acc_balance_anterior, 0) + :balance")
              : QString(":balance");
    db::Query q(c);
    // A new row starts with no movement, so its balance equals its opening. An existing row gets
    // opening + debits - credits: opening 100, debits 50 and credits 20 give 130. Both assignments
    // read the row as it was before the update, so with sumar the amount enters the balance once,
    // although the expression appears twice.
    q.sql("insert into " + tabla + " (" + clave + ",")
        .sql("  acc_balance_anterior, acc_debito, acc_credito, acc_balance_actual)")
        .sql("values (" + valores + ", :balance, 0, 0, :balance)")
        .sql("on conflict (" + clave + ") do update")
        .sql("   set acc_balance_anterior = " + apertura + ",")
        .sql("       acc_balance_actual = " +
             db::roundedToScale(tabla, "acc_balance_actual",
                                apertura + " + coalesce(" + tabla +
                                    ".acc_debito, 0) - coalesce(" + tabla + ".acc_credito, 0)"))
        .bind("cia", gs_cia_codigo)
        .bind("ano", ano)
        .bind("periodo", periodo)
        .bind("cat", cuenta)
        .bind("balance", num::redondearMonto(balance));
    if (!loc.isEmpty()) q.bind("loc", loc);
    q.exec();
}

// Marks one location's period 'C'. It runs in the caller's transaction, so the mark and the
// openings carried from that period are committed together.
void cerrarPeriodoLocalidad(db::Connection& c, const QString& loc, int pfi, int ano, int periodo)
{
    db::Query q(c);
    q.sql("update periodo_fiscal_localidad set dpf_estado = 'C'")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and pfi_codigo = :pfi")
        .sql("   and pfi_ano = :ano and dpf_codigo = :periodo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("pfi", pfi)
        .bind("ano", ano)
        .bind("periodo", periodo)
        .exec();
}

// Minus the sum of the level-1 result accounts: a profit is positive.
double utilidad(const QList<db::Row>& saldos)
{
    double suma = 0;
    // Only level 1 is summed: the deeper accounts are detail of the same amounts and would count
    // them again.
    for (const db::Row& r : saldos)
        if (r.toInt("cat_nivel") == 1 && esResultadoCierre(r.str("cat_clase").trimmed()))
            suma += r.dbl("acc_balance_actual");
    // Balances are debits minus credits, so income is negative. Income of -1000 and expenses of
    // 700 add up to -300, which is returned as a profit of 300; a loss comes back negative.
    return num::redondearMonto(-suma);
}

}  // namespace

// A company without a parameter row gets the default values instead of a rejection; the callers
// decide what is required, and verificarPeriodo refuses a pfi_codigo of 0 or less.
ParametrosCierre LeerParametrosCierre(db::Connection& c)
{
    ParametrosCierre p;
    db::Query q(c);
    q.sql("select cat_utilidad, cdi_cierre, pfi_codigo from parametros_con")
        .sql(" where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    if (q.isEmpty()) return p;
    p.cat_utilidad = q.str("cat_utilidad").trimmed();
    p.cdi_cierre = q.str("cdi_cierre").trimmed();
    p.pfi_codigo = q.toInt("pfi_codigo");
    return p;
}

// Returns the message of the first missing parameter, or an empty string when both are present.
// Only the year close needs them, since a monthly close writes no entry.
QString FaltaParametroCierre(const ParametrosCierre& p)
{
    if (p.cat_utilidad.isEmpty()) return kFaltaCuentaUtilidad;
    if (p.cdi_cierre.isEmpty()) return kFaltaDiarioCierre;
    return {};
}

// Accepts periods 1 to 11. Period 12 has to go through the year close, which cancels the result
// accounts instead of carrying them.
PeriodoCierre VerificarPeriodoMensual(db::Connection& c, int pfi_ano, int dpf_codigo)
{
    if (dpf_codigo >= 12 || dpf_codigo < 1) throw Rechazo(kPeriodoNoValido);
    return verificarPeriodo(c, pfi_ano, dpf_codigo, kPeriodoNoEncontradoCierre, kPeriodoYaCerrado);
}

PeriodoCierre VerificarPeriodoAnual(db::Connection& c, int pfi_ano, int dpf_codigo)
{
    if (dpf_codigo != 12) throw Rechazo(kNoEsFinFiscal);
    return verificarPeriodo(c, pfi_ano, dpf_codigo, kPeriodoNoEnLocalidad, kPeriodoYaCerradoAno);
}

// Closes a month for the locations chosen by division and location; a blank filter selects all,
// and two filters must both match. The period is validated at the current location, then each
// selected location is checked for pending entries and earlier open months before anything is
// written.
void CierreMensual(db::Connection& c, int pfi_ano, int dpf_codigo, const QString& div_codigo,
                   const QString& loc_codigo, const std::function<void(int, int)>& progreso)
{
    const ParametrosCierre par = LeerParametrosCierre(c);
    const PeriodoCierre periodo = VerificarPeriodoMensual(c, pfi_ano, dpf_codigo);

    db::Query l(c);
    l.sql("select loc_codigo from localidades where cia_codigo = :cia").bind("cia", gs_cia_codigo);
    if (!div_codigo.trimmed().isEmpty())
        l.sql("   and div_codigo = :div").bind("div", div_codigo.trimmed());
    if (!loc_codigo.trimmed().isEmpty())
        l.sql("   and loc_codigo = :loc").bind("loc", loc_codigo.trimmed());
    l.sql(" order by loc_codigo").open();
    QStringList localidades;
    for (const db::Row& r : l.rows()) localidades << r.str("loc_codigo").trimmed();
    if (localidades.isEmpty()) throw Rechazo(kSinLocalidadesCierre);

    // Every location closed, not only the current one, must have its month posted: a pending
    // entry posted after the carry would never reach the next period's opening.
    for (const QString& loc : localidades)
        if (hayPendientes(c, loc, periodo.fin)) throw Rechazo(kMayorizarAntes);
    // A location whose earlier month is open would carry a month whose own opening is missing.
    for (const QString& loc : localidades)
        if (hayAnteriorAbierto(c, loc, par.pfi_codigo, periodo.inicio)) throw Rechazo(kCerrarAnterior);

    db::Transaction t(c);
    // A month before the first movement has no balance rows: it closes with nothing to carry,
    // so the months after it can close too.
    const QList<db::Row> compania = saldosPeriodo(c, QString(), pfi_ano, dpf_codigo);
    // pfi_ano follows the calendar year of the month, not the fiscal year. With a year that starts
    // in July, period 6 is December 2024 and its balances go to period 7 of 2025; from other
    // months the year stays the same.
    const int anoSiguiente = pfi_ano + (periodo.inicio.month() == 12 ? 1 : 0);
    const int siguiente = dpf_codigo + 1;
    int hechas = 0;
    // The company level is carried whole even when only some locations close. The opening is set,
    // not added, so closing the remaining locations later repeats this step without doubling it.
    // Result accounts are carried too, because they accumulate until the year close.
    for (const db::Row& r : compania) {
        fijarApertura(c, QString(), anoSiguiente, siguiente, r.str("cat_codigo").trimmed(),
                      r.dbl("acc_balance_actual"));
        if (progreso) progreso(++hechas, static_cast<int>(compania.size()));
    }
    for (const QString& loc : localidades) {
        const QList<db::Row> saldos = saldosPeriodo(c, loc, pfi_ano, dpf_codigo);
        // The count starts again for each location, so the callback sees one run for the company
        // and one more for each location with balances.
        hechas = 0;
        for (const db::Row& r : saldos) {
            fijarApertura(c, loc, anoSiguiente, siguiente, r.str("cat_codigo").trimmed(),
                          r.dbl("acc_balance_actual"));
            if (progreso) progreso(++hechas, static_cast<int>(saldos.size()));
        }
        cerrarPeriodoLocalidad(c, loc, par.pfi_codigo, pfi_ano, dpf_codigo);
    }
    RegistrarProcesoEjecutado(c, "cierreperiodomensual", QString::number(pfi_ano),
                              QString::number(dpf_codigo), QString(), false);
    t.commit();
}

// Closes the fiscal year for the whole company, whatever the current location. Each location with
// balances gets its own closing entry and its own profit; the company level is built from the
// company's balances, not by adding up the locations.
void CierreAnoFiscal(db::Connection& c, int pfi_ano, int dpf_codigo,
                     const std::function<void(int, int)>& progreso)
{
    const ParametrosCierre par = LeerParametrosCierre(c);
    if (par.pfi_codigo <= 0) throw Rechazo(kSinParametrosCierre);
    const QString falta = FaltaParametroCierre(par);
    if (!falta.isEmpty()) throw Rechazo(falta);
    const PeriodoCierre periodo = VerificarPeriodoAnual(c, pfi_ano, dpf_codigo);
    // The current location's own row may stay open when it had no balances: the calendar and the
    // company's period tell whether the year was closed, so a second run cannot add the profit
    // to the profit account again.
    {
        db::Query q(c);
        // Selecting two subqueries without a from clause gives one row even when neither finds
        // anything. Between 'A' and 'C', max returns 'C', so one closed row is enough to refuse
        // the close.
        q.sql("select (select pfi_estado from periodo_fiscal")
            .sql("          where cia_codigo = :cia and pfi_codigo = :pfi) as calendario,")
            .sql("       (select max(dpf_estado) from periodo_fiscal_detalle")
            .sql("          where cia_codigo = :cia and pfi_codigo = :pfi and pfi_ano = :ano")
            .sql("            and dpf_codigo = :periodo) as periodo")
            .bind("cia", gs_cia_codigo)
            .bind("pfi", par.pfi_codigo)
            .bind("ano", pfi_ano)
            .bind("periodo", dpf_codigo)
            .open();
        if (q.str("calendario").trimmed() == "C" || q.str("periodo").trimmed() == "C")
            throw Rechazo(kPeriodoYaCerradoAno);
    }
    if (hayPendientes(c, QString(), periodo.fin)) throw Rechazo(kMayorizarAntes);
    {
        db::Query q(c);
        // Only locations with balances in the last period can stop the close here. One without
        // balances and with an earlier month open is passed over in the loop below and its last
        // month stays open.
        q.sql("select distinct loc_codigo from acumulados_cuentas_localidad")
            .sql(" where cia_codigo = :cia and pfi_ano = :ano and dpf_codigo = :periodo")
            .sql(" order by loc_codigo")
            .bind("cia", gs_cia_codigo)
            .bind("ano", pfi_ano)
            .bind("periodo", dpf_codigo)
            .open();
        for (const db::Row& r : q.rows())
            if (hayAnteriorAbierto(c, r.str("loc_codigo").trimmed(), par.pfi_codigo, periodo.inicio))
                throw Rechazo(kCerrarAnterior);
    }

    db::Transaction t(c);
    // A year without movement closes too, with nothing to carry.
    const QList<db::Row> compania = saldosPeriodo(c, QString(), pfi_ano, dpf_codigo);
    // Period 1 of the new year falls in the next calendar year only when this one ends in
    // December. A year from July 2024 to June 2025 opens its successor in July 2025, so pfi_ano
    // does not change.
    const int anoNuevo = pfi_ano + (periodo.fin.month() == 12 ? 1 : 0);
    const QStringList cadenaUtilidad = CadenaCuentas(c, par.cat_utilidad);

    // Company level: balance-sheet accounts carried, the year's profit into the profit chain.
    const double u = utilidad(compania);
    for (const db::Row& r : compania)
        if (!esResultadoCierre(r.str("cat_clase").trimmed()))
            fijarApertura(c, QString(), anoNuevo, 1, r.str("cat_codigo").trimmed(),
                          r.dbl("acc_balance_actual"));
    // This must come after the carry above, which sets the openings and would overwrite the
    // profit. A profit account at -5000 is first carried as -5000, then a profit of 300 adds -300
    // and leaves -5300.
    if (!compania.isEmpty())
        for (const QString& cuenta : cadenaUtilidad)
            fijarApertura(c, QString(), anoNuevo, 1, cuenta, -u, true);

    db::Query l(c);
    l.sql("select loc_codigo from localidades where cia_codigo = :cia order by loc_codigo")
        .bind("cia", gs_cia_codigo)
        .open();
    const QList<db::Row> localidades = l.rows();
    int hechas = 0;
    for (const db::Row& fl : localidades) {
        const QString loc = fl.str("loc_codigo").trimmed();
        const QList<db::Row> saldos = saldosPeriodo(c, loc, pfi_ano, dpf_codigo);
        // A location without balances has no closing entry, but its last month closes with the
        // year once the months before it are closed: left open, it would hold later closes back.
        if (saldos.isEmpty()) {
            if (!hayAnteriorAbierto(c, loc, par.pfi_codigo, periodo.inicio))
                cerrarPeriodoLocalidad(c, loc, par.pfi_codigo, pfi_ano, dpf_codigo);
            continue;
        }
        const double v = utilidad(saldos);
        const qint64 numero = SiguienteNumeroEntrada(c, par.cdi_cierre, loc);

        struct Linea {
            QString cuenta;
            double debito;
            double credito;
        };
        QList<Linea> lineas;
        // Each account takes one of three ways: balance-sheet accounts are carried to period 1,
        // result accounts of type "D" get a line that cancels their balance, and other result
        // accounts get neither, so the new year starts without results.
        for (const db::Row& r : saldos) {
            const QString cuenta = r.str("cat_codigo").trimmed();
            if (!esResultadoCierre(r.str("cat_clase").trimmed())) {
                fijarApertura(c, loc, anoNuevo, 1, cuenta, r.dbl("acc_balance_actual"));
            } else if (r.str("cat_tipo").trimmed() == "D") {
                const double b = num::redondearMonto(r.dbl("acc_balance_actual"));
                // The line goes on the side opposite to the balance, and amounts stay positive.
                // Income of -1000 becomes a debit of 1000, expenses of 700 a credit of 700.
                lineas.append(b >= 0 ? Linea{cuenta, 0, b} : Linea{cuenta, -b, 0});
            }
        }
        // The profit balances the entry: with those amounts, a credit of 300 makes 1000 on both
        // sides. A loss goes to the debit: income of 500 and expenses of 700 give v = -200, and
        // 500 + 200 equals the 700 credited.
        lineas.append(v >= 0 ? Linea{par.cat_utilidad, 0, v} : Linea{par.cat_utilidad, -v, 0});
        // As at company level, the profit is added after this location's accounts have been
        // carried, or the carry would erase it.
        for (const QString& cuenta : cadenaUtilidad)
            fijarApertura(c, loc, anoNuevo, 1, cuenta, -v, true);

        // A closing entry that does not balance in cents (balances the ledger holds apart from
        // its control accounts) stops the whole close before it is written.
        cuadre::Suma suma;
        for (const Linea& x : lineas) {
            suma.debitos += cuadre::Centavos(x.debito);
            suma.creditos += cuadre::Centavos(x.credito);
        }
        if (!suma.cuadra())
            throw Rechazo(kNoBalanceada + num::formatear(std::abs(cuadre::Monto(suma.diferencia())),
                                                         "###,###,##0.00"));
        // Written already posted: the new year's openings were built directly above.
        const DestinoLineasDiario destino{loc, par.cdi_cierre, numero, periodo.fin, pfi_ano, 13,
                                          QStringLiteral("M")};
        double debitos = 0;
        double creditos = 0;
        // Lines are numbered from 1. The header is inserted after them, with the totals of the
        // lines just passed on.
        for (int i = 0; i < lineas.size(); ++i) {
            debitos += lineas[i].debito;
            creditos += lineas[i].credito;
            InsertarLineaDiario(c, destino, i + 1, lineas[i].cuenta, QString(), lineas[i].debito,
                                lineas[i].credito);
        }
        db::Query h(c);
        // The entry has the date of the year's last day but belongs to period 13, apart from the
        // movement of period 12. A reopening finds it by that period and the closing journal code.
        h.sql("insert into diario_general (cia_codigo, loc_codigo, cdi_codigo, dig_codigo,")
            .sql("  dig_fecha, pfi_ano, dpf_codigo, dig_concepto, dig_total_debito,")
            .sql("  dig_total_credito, dig_estado)")
            .sql("values (:cia, :loc, :cdi, :dig, :fecha, :ano, 13, :concepto, :debito,")
            .sql("  :credito, 'M')")
            .bind("cia", gs_cia_codigo)
            .bind("loc", loc)
            .bind("cdi", par.cdi_cierre)
            .bind("dig", numero)
            .bind("fecha", periodo.fin)
            .bind("ano", pfi_ano)
            .bind("concepto", QString("Cierre de ano correspondiente al ano '" +
                                      QString::number(pfi_ano) + "'"))
            .bind("debito", num::redondearMonto(debitos))
            .bind("credito", num::redondearMonto(creditos))
            .exec();
        cerrarPeriodoLocalidad(c, loc, par.pfi_codigo, pfi_ano, dpf_codigo);
        if (progreso) progreso(++hechas, static_cast<int>(localidades.size()));
    }

    // The company's period and its calendar are closed last. These are the two marks the check
    // before the transaction reads to refuse a second run.
    db::Query pd(c);
    pd.sql("update periodo_fiscal_detalle set dpf_estado = 'C'")
        .sql(" where cia_codigo = :cia and pfi_codigo = :pfi and pfi_ano = :ano")
        .sql("   and dpf_codigo = :periodo")
        .bind("cia", gs_cia_codigo)
        .bind("pfi", par.pfi_codigo)
        .bind("ano", pfi_ano)
        .bind("periodo", dpf_codigo)
        .exec();
    db::Query pf(c);
    pf.sql("update periodo_fiscal set pfi_estado = 'C'")
        .sql(" where cia_codigo = :cia and pfi_codigo = :pfi")
        .bind("cia", gs_cia_codigo)
        .bind("pfi", par.pfi_codigo)
        .exec();
    RegistrarProcesoEjecutado(c, "cierreañofiscal", QString::number(pfi_ano),
                              QString::number(dpf_codigo), QString(), false);
    t.commit();
}

// Returns the dates of a closed period of the current location and changes nothing. ReabrirPeriodo
// repeats both checks, so it does not depend on this call.
PeriodoCierre VerificarPeriodoApertura(db::Connection& c, int pfi_ano, int dpf_codigo)
{
    const auto p = PeriodoLocalidad(c, gs_loc_codigo, pfi_ano, dpf_codigo);
    if (!p) throw Rechazo(kPeriodoNoEncontradoCierre);
    if (p->estado.trimmed() != "C") throw Rechazo(kPeriodoNoCerrado);
    return {p->inicio, p->fin};
}

// Reopens a period and everything that starts on or after its first day, at company level and at
// all locations. Reopening March takes the carried openings away from April onward; March and the
// months after it must then be closed again in order. Only the current location's state is
// checked.
void ReabrirPeriodo(db::Connection& c, int pfi_ano, int dpf_codigo)
{
    const auto propio = PeriodoLocalidad(c, gs_loc_codigo, pfi_ano, dpf_codigo);
    if (!propio) throw Rechazo(kPeriodoNoEncontradoCierre);
    if (propio->estado.trimmed() != "C") throw Rechazo(kPeriodoNoCerrado);
    const QDate inicio = propio->inicio;
    const ParametrosCierre par = LeerParametrosCierre(c);

    // The later periods, by their dates at company level or at any location.
    db::Query p(c);
    // The chosen period is in the list as well, because its own date meets the condition. The
    // union drops duplicates, so a period found in both tables is handled once.
    p.sql("select pfi_ano, dpf_codigo from periodo_fiscal_detalle")
        .sql(" where cia_codigo = :cia and dpf_fecha_inicio >= :inicio")
        .sql(" union")
        .sql("select pfi_ano, dpf_codigo from periodo_fiscal_localidad")
        .sql(" where cia_codigo = :cia and dpf_fecha_inicio >= :inicio")
        .bind("cia", gs_cia_codigo)
        .bind("inicio", inicio)
        .open();
    const QList<db::Row> periodos = p.rows();

    db::Transaction t(c);
    // The annulment comes before the skip on purpose: when the reopened period is itself number
    // 12, its closing entries must go although its opening is kept.
    for (const db::Row& r : periodos) {
        const int ano = r.toInt("pfi_ano");
        const int numero = r.toInt("dpf_codigo");
        // A year close wrote closing entries in period 13; closing again writes them anew.
        if (numero == 12 && !par.cdi_cierre.isEmpty()) anularEntradasCierre(c, par.cdi_cierre, ano);
        // The reopened period keeps its own opening; the later ones lose what was carried.
        if (ano == pfi_ano && numero == dpf_codigo) continue;
        // Posted movement is kept and only the carried part goes: a row with opening 400, debits
        // 50 and credits 20 drops from 430 to 30. The next close of the period before sets the
        // opening again.
        for (const char* tabla :
             {"acumulados_cuentas", "acumulados_cuentas_localidad", "acumulados_cuentas_centros"}) {
            db::Query u(c);
            u.sql(QString("update ") + tabla)
                .sql("   set acc_balance_anterior = 0,")
                .sql("       acc_balance_actual = " +
                     db::roundedToScale(tabla, "acc_balance_actual",
                                        "coalesce(acc_debito, 0) - coalesce(acc_credito, 0)"))
                .sql(" where cia_codigo = :cia and pfi_ano = :ano and dpf_codigo = :periodo")
                .bind("cia", gs_cia_codigo)
                .bind("ano", ano)
                .bind("periodo", numero)
                .exec();
        }
    }
    // The filter is by date alone, without location or calendar, so the company's periods and
    // those of every location return to 'A' together.
    for (const char* tabla : {"periodo_fiscal_detalle", "periodo_fiscal_localidad"}) {
        db::Query u(c);
        u.sql(QString("update ") + tabla + " set dpf_estado = 'A'")
            .sql(" where cia_codigo = :cia and dpf_fecha_inicio >= :inicio")
            .bind("cia", gs_cia_codigo)
            .bind("inicio", inicio)
            .exec();
    }
    // The period's own calendar and every one that starts later.
    db::Query cal(c);
    // A closed calendar would make CierreAnoFiscal refuse to close the year again. The calendar is
    // taken from the reopened period, not from the closing parameters.
    cal.sql("update periodo_fiscal set pfi_estado = 'A'")
        .sql(" where cia_codigo = :cia")
        .sql("   and (pfi_codigo = :pfi")
        .sql("        or pfi_fecha_inicio > (select pfi_fecha_inicio from periodo_fiscal")
        .sql("                                where cia_codigo = :cia and pfi_codigo = :pfi))")
        .bind("cia", gs_cia_codigo)
        .bind("pfi", propio->pfi_codigo)
        .exec();
    RegistrarProcesoEjecutado(c, "aperturaperiodo", QString::number(pfi_ano),
                              QString::number(dpf_codigo), QString(), false);
    t.commit();
}
