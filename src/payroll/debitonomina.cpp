/*
 * Turns the free lines of a posted payroll into a balanced set of accounting lines, then books
 * them as one bank debit. The preview reads the rows in a fixed order, folds them into department
 * blocks and transaction groups, adds the net and the employer's shares, and evens out the cents.
 * Generation takes that preview, checks its accounts, and inside a transaction reads the rows
 * again before marking them and writing the debit. Both steps share the same row query and filter,
 * and the row count and keys kept in the preview tie one to the other.
 */
#include "payroll/debitonomina.h"

#include <QMap>
#include <QSet>
#include <cmath>

#include "banks/bancos_reglas.h"
#include "core/cuadrecontable.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/procesos.h"
#include "ledger/lineascontables.h"
#include "payroll/netonomina.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// The conditions shared by the preview and the claim: the posted, free lines of the period and
// location. `n` is the alias (or the name) of the payroll table.
QString condicionesDebNom(const QString& n)
{
    // A null flag counts as not taken, so coalesce is needed: a bare comparison with 'S' would
    // silently drop those rows.
    return " where " + n + ".cia_codigo = :cia and " + n + ".tno_codigo = :tno and " + n +
           ".nom_ano = :ano and " + n + ".nom_periodo = :periodo and " + n +
           ".loc_codigo = :loc and " + n + ".nom_estado = 'A' and coalesce(" + n +
           ".nom_entrada_generada, 'N') <> 'S'";
}

// Fills the five parameters named in condicionesDebNom, so the two must change together. The year
// is that of the period's start date, not the typed one: a period typed as 2025 that starts on
// 30/12/2024 looks for lines of 2024.
void bindDebNom(db::Query& q, const PeriodoChequesNomina& p)
{
    q.bind("cia", gs_cia_codigo)
        .bind("tno", p.tno_codigo)
        .bind("ano", p.anoLineas())
        .bind("periodo", p.nom_periodo)
        .bind("loc", p.loc_codigo);
}

// The order by is part of the contract: BuscarDebitoNomina closes a group as soon as the salary
// account or the type changes, so unsorted rows would split one group into several lines. The
// department is a left join, so an employee without one still comes through, with a blank salary
// account.
QList<db::Row> lineasDebNom(db::Connection& c, const PeriodoChequesNomina& p)
{
    // The account by location is a subquery with limit 1 because a type may have several, one per
    // cco_codigo; a plain join would repeat the payroll line and pay it more than once.
    db::Query q(c);
    q.sql("select n.emp_codigo, n.ttr_codigo, n.nom_tipo, n.nom_monto, n.cia_afp, n.cia_sfs,")
        .sql("       n.cia_infotep, n.cia_accidente_trabajo, t.ttr_origen,")
        .sql("       t.cat_codigo as ttr_cat_codigo, coalesce(d.cat_sueldo, '') as cat_sueldo,")
        .sql("       (select tc.cat_codigo from tipos_transacciones_cuentas tc")
        .sql("         where tc.cia_codigo = n.cia_codigo and tc.ttr_codigo = n.ttr_codigo")
        .sql("           and tc.loc_codigo = n.loc_codigo order by tc.cco_codigo limit 1)")
        .sql("       as loc_cat_codigo")
        .sql("  from nomina_historico n")
        .sql("  join empleados emp")
        .sql("    on emp.cia_codigo = n.cia_codigo and emp.emp_codigo = n.emp_codigo")
        .sql("  join tipos_transacciones t")
        .sql("    on t.cia_codigo = n.cia_codigo and t.ttr_codigo = n.ttr_codigo")
        .sql("  left join departamentos d")
        .sql("    on d.cia_codigo = emp.cia_codigo and d.are_codigo = emp.are_codigo")
        .sql("   and d.dep_codigo = emp.dep_codigo")
        .sql(condicionesDebNom("n"))
        .sql("   and t.ttr_afecta_nomina = 'S' and " + CondicionPagoChequeNomina(false))
        .sql(" order by coalesce(d.cat_sueldo, ''), t.ttr_origen, n.ttr_codigo, n.emp_codigo,")
        .sql("          n.nom_tipo");
    bindDebNom(q, p);
    return q.open().rows();
}

// Returns the type mapped to equivalence '1', or an empty string when there is none; the caller
// then books every type on its own account and builds no salary line.
QString tipoSueldoDebNom(db::Connection& c)
{
    db::Query s(c);
    s.sql("select ttr_codigo from equivalencias_transacciones")
        .sql(" where cia_codigo = :cia and etr_codigo = '1'")
        .bind("cia", gs_cia_codigo)
        .open();
    return s.isEmpty() ? QString() : s.str("ttr_codigo").trimmed();
}

// Blank results are cached too, so an account missing from the catalogue is looked up once per
// preview. A blank code runs no query.
QString descripcionCuentaDebNom(db::Connection& c, QMap<QString, QString>& cache,
                                const QString& cat)
{
    auto it = cache.find(cat);
    if (it != cache.end()) return *it;
    QString d;
    if (!cat.isEmpty()) {
        db::Query q(c);
        q.sql("select cat_descripcion from catalogo_cuentas where cia_codigo = :cia and cat_codigo = :cat")
            .bind("cia", gs_cia_codigo)
            .bind("cat", cat)
            .open();
        if (!q.isEmpty()) d = q.str("cat_descripcion").trimmed();
    }
    cache.insert(cat, d);
    return d;
}

// The keys of the lines, to compare what is claimed with what was summarised.
QSet<QString> clavesDebNom(const QList<db::Row>& filas)
{
    // The separator keeps different keys apart: without it, employee 1 with type 23 and employee
    // 12 with type 3 would both read 123. A set drops repeats, which is why the callers compare
    // the row count as well.
    QSet<QString> k;
    for (const db::Row& f : filas)
        k.insert(f.str("emp_codigo").trimmed() + '\x1f' + f.str("ttr_codigo").trimmed() + '\x1f' +
                 f.str("nom_tipo").trimmed());
    return k;
}

}  // namespace

// Adds in whole cents, so binary fractions cannot create a false difference. Running it again on a
// view it has already balanced changes nothing, which lets generation repeat it.
void BalancearDebitoNomina(VistaDebitoNomina& v)
{
    qint64 debito = 0, credito = 0;
    for (const LineaChequeNomina& l : v.lineas) {
        debito += num::centavos(l.debito);
        credito += num::centavos(l.credito);
    }
    const qint64 dif = debito - credito;
    if (dif != 0) {
        // The tolerance grows with the number of lines: with 3 lines, debits of 100.02 against
        // credits of 100.00 differ by 2 cents and pass, while a difference of 4 cents is refused.
        if (v.lineas.isEmpty() || std::llabs(dif) > v.lineas.size())
            throw Rechazo(kBcoNoBalanceado + num::formatear(dif / 100.0, "###,###,##0.0000"));
        // The difference is signed: 2 cents of excess debit raise the last credit from 50.00 to
        // 50.02, and 2 cents of excess credit lower it to 49.98.
        v.lineas.last().credito = (num::centavos(v.lineas.last().credito) + dif) / 100.0;
        credito += dif;
    }
    v.debito = debito / 100.0;
    v.credito = credito / 100.0;
}

VistaDebitoNomina BuscarDebitoNomina(db::Connection& c, const PeriodoChequesNomina& p)
{
    if (p.tno_codigo.isEmpty()) throw Rechazo(kChqNomFaltaTipo);
    if (p.nom_periodo <= 0) throw Rechazo(kChqNomFaltaPeriodo);
    if (p.loc_codigo.isEmpty()) throw Rechazo(kDebNomFaltaLocalidad);

    const QList<db::Row> filas = lineasDebNom(c, p);
    if (filas.isEmpty()) throw Rechazo(kChqNomSinRegistros);
    const QString sueldo = tipoSueldoDebNom(c);
    QMap<QString, QString> descripciones;
    const auto descripcion = [&](const QString& cat) {
        return descripcionCuentaDebNom(c, descripciones, cat);
    };

    VistaDebitoNomina v;
    v.filas = static_cast<int>(filas.size());
    v.claves = clavesDebNom(filas);
    const auto agregar = [&](const QString& cat, const QString& texto, double debito,
                             double credito) {
        // Rounding comes before the zero test, so an amount that rounds to nothing is dropped as
        // well.
        debito = num::redondearMonto(debito);
        credito = num::redondearMonto(credito);
        if (debito == 0 && credito == 0) return;  // the bank writer stores no empty line
        v.lineas << LineaChequeNomina{cat, texto, debito, credito};
    };

    double neto = 0;
    AportesNomina aportes;
    for (qsizetype i = 0; i < filas.size();) {
        // A department block: the rows of one salary account.
        const QString catSueldo = filas[i].str("cat_sueldo").trimmed();
        double sueldoBloque = 0;
        QString catTipoSueldo, empSueldo;  // the salary type's account, for employees without one
        // The three loops advance the same index. The innermost one takes at least the row that
        // opened its group, so the outer ones always move forward.
        while (i < filas.size() && filas[i].str("cat_sueldo").trimmed() == catSueldo) {
            // A transaction group: the rows of one type inside the block.
            const db::Row& g = filas[i];
            const QString ttr = g.str("ttr_codigo").trimmed();
            const QString origen = g.str("ttr_origen");
            double monto = 0;
            while (i < filas.size() && filas[i].str("cat_sueldo").trimmed() == catSueldo &&
                   filas[i].str("ttr_codigo").trimmed() == ttr) {
                const db::Row& f = filas[i];
                // Each line in cents, as the net counts it (netonomina.h).
                monto += cuadre::Parte(f.dbl("nom_monto"));
                // The employer's shares are gathered from every row, salary rows included, before
                // the salary group leaves the loop below.
                aportes.sumar(f);
                ++i;
            }
            neto += NetoLineaNomina(origen, monto);
            // The salary is held back until the block ends, to be booked on the department's
            // account instead of the type's. It has already entered the net above.
            if (!sueldo.isEmpty() && ttr == sueldo) {
                sueldoBloque += monto;
                catTipoSueldo = g.str("ttr_cat_codigo").trimmed();
                empSueldo = g.str("emp_codigo").trimmed();
                continue;
            }
            // The account set for the location wins over the type's general one.
            const QString loc = g.str("loc_cat_codigo").trimmed();
            const QString cat = loc.isEmpty() ? g.str("ttr_cat_codigo").trimmed() : loc;
            const QString texto = descripcion(cat) + " (" + ttr + ")";
            // Origin "I" is debited and anything else credited. With a salary of 30,000 and a
            // deduction of 900, the net credit has to be 29,100 for both sides to reach 30,000.
            if (origen.trimmed() == "I") agregar(cat, texto, monto, 0);
            else agregar(cat, texto, 0, monto);
        }
        if (!num::esCero(sueldoBloque)) {
            const QString cat = CuentaSueldoNomina(catSueldo, catTipoSueldo, empSueldo);
            agregar(cat, descripcion(cat) + " (Sueldo)", sueldoBloque, 0);
        }
    }
    v.neto = num::redondearMonto(neto);
    // Appended directly rather than through agregar, so the net line stays even at zero. The
    // employer's shares follow it, and balancing adjusts whichever line is last, so the order
    // matters.
    v.lineas << LineaChequeNomina{p.tno_cat_codigo, descripcion(p.tno_cat_codigo), 0, v.neto};
    for (const LineaAporteNomina& l : aportes.lineas(aportes.cuentas(c)))
        agregar(l.cat_codigo, descripcion(l.cat_codigo), l.debito / 100.0, l.credito / 100.0);
    BalancearDebitoNomina(v);
    return v;
}

ClaveTransaccionBanco GenerarDebitoNomina(db::Connection& c, const PeriodoChequesNomina& p,
                                          const VistaDebitoNomina& vista)
{
    if (p.nom_periodo <= 0) throw Rechazo(kChqNomFaltaPeriodoGenerar);
    if (p.loc_codigo.isEmpty()) throw Rechazo(kDebNomFaltaLocalidad);
    if (vista.lineas.isEmpty() || vista.filas == 0) throw Rechazo(kChqNomSinRegistros);
    // Works on a copy, since balancing may change the last line and the caller's preview is const.
    VistaDebitoNomina v = vista;
    BalancearDebitoNomina(v);
    const CuentaPagoNomina cta = LeerCuentaPagoNomina(c, p.tno_codigo, p.tno_cat_codigo);
    // Every line with an amount needs an account of the catalogue: the books must balance as
    // the preview does.
    for (const LineaChequeNomina& l : v.lineas) {
        // Runs before the transaction opens, so a missing account is refused with nothing yet
        // marked or written.
        db::Query q(c);
        q.sql("select 1 as x from catalogo_cuentas where cia_codigo = :cia and cat_codigo = :cat")
            .bind("cia", gs_cia_codigo)
            .bind("cat", l.cat_codigo.trimmed())
            .open();
        if (l.cat_codigo.trimmed().isEmpty() || q.isEmpty())
            throw Rechazo(kBcoCuentaNoCatalogo +
                          (l.cat_codigo.trimmed().isEmpty() ? QString() : " " + l.cat_codigo));
    }
    db::Query b(c);
    b.sql("select ban_descripcion from bancos where cia_codigo = :cia and ban_codigo = :ban")
        .bind("cia", gs_cia_codigo)
        .bind("ban", cta.ban_codigo)
        .open();

    TransaccionBanco t;
    t.ban_codigo = cta.ban_codigo;
    t.cta_numero = cta.cta_numero;
    t.bat_tipo = kBatDebito;
    t.fecha = p.fin;
    t.beneficiario = b.isEmpty() ? QString() : b.str("ban_descripcion").trimmed();
    t.monto = v.neto;
    // An account without a currency works in the company's own.
    t.mon_codigo = cta.mon_codigo.isEmpty() ? gs_mon_codigo.trimmed() : cta.mon_codigo;
    t.mon_tasa = 1;
    t.concepto = "Transferencia " + p.concepto();
    t.indconcepto = false;
    for (const LineaChequeNomina& l : v.lineas)
        t.contables << LineaContableBanco{.loc_codigo = p.loc_codigo,
                                          .cat_codigo = l.cat_codigo,
                                          .debito = l.debito,
                                          .credito = l.credito};

    db::Transaction tr(c);
    // The lines summarised must still be the free lines of the period: another payment or entry
    // taking one since the preview stops the whole run.
    const QList<db::Row> ahora = lineasDebNom(c, p);
    // Both tests are needed: the count notices a repeated key that the set would hide, and the set
    // notices one line replaced by another.
    if (ahora.size() != v.filas || clavesDebNom(ahora) != v.claves)
        throw db::Error(kLineasYaGeneradas);
    // The update has no alias, so the table's own name prefixes the shared conditions. These must
    // select the same rows as lineasDebNom, or the count below will not match.
    for (const QString& tabla : {QStringLiteral("nomina_historico"), QStringLiteral("nominas")}) {
        db::Query u(c);
        u.sql("update " + tabla + " set nom_entrada_generada = 'S'")
            .sql(condicionesDebNom(tabla))
            .sql("   and exists (select 1 from empleados emp")
            .sql("                where emp.cia_codigo = " + tabla + ".cia_codigo")
            .sql("                  and emp.emp_codigo = " + tabla + ".emp_codigo")
            .sql("                  and " + CondicionPagoChequeNomina(false) + ")")
            .sql("   and exists (select 1 from tipos_transacciones t")
            .sql("                where t.cia_codigo = " + tabla + ".cia_codigo")
            .sql("                  and t.ttr_codigo = " + tabla + ".ttr_codigo")
            .sql("                  and t.ttr_afecta_nomina = 'S')");
        bindDebNom(u, p);
        const int marcadas = u.exec();
        // Only nomina_historico is held to the count, because the summarised rows were read from
        // it. If 40 were summarised and 39 are marked, the run stops before the commit.
        if (tabla == QLatin1String("nomina_historico") && marcadas != v.filas)
            throw db::Error(kLineasYaGeneradas);
    }
    GrabadorTransaccionBanco g;
    // Must run before the return, which reads bat_numero from t; nothing else in this function
    // sets it.
    g.escribirEnCurso(c, t);
    RegistrarProcesoEjecutado(c, "debitoelectroniconomina", QString::number(p.anoLineas()),
                              QString::number(p.nom_periodo),
                              "Tipo de nomina: " + p.tno_codigo + " Localidad: " + p.loc_codigo,
                              false);
    tr.commit();
    return {t.ban_codigo, t.cta_numero, t.bat_tipo, t.bat_numero};
}
