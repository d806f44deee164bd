/*
 * Turns the posted payroll lines of employees paid by cheque into cheque requests with their
 * accounting lines. A caller first checks the period and gets its dates and ledger account, then
 * builds a preview from the lines still free, and last hands both to the generation step, which
 * marks those lines as taken and writes the requests. The preview works in two modes, one request
 * per employee or one for the whole payroll, and generation must be called with the same mode,
 * since each fills different line lists. Company, location and currency come from the session
 * globals, and a refusal is thrown as Rechazo.
 */
#include "payroll/chequesnomina.h"

#include <QMap>

#include "banks/solicitudcheques.h"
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

const QString kChqNomPeriodoNoEncontrado =
    QStringLiteral("Periodo no encontrado. Por favor verifique.");

// A blank account returns at once without a query, and an account the company's catalogue lacks
// gives an empty text, so a missing description never stops a preview.
QString descripcionCuentaCheque(db::Connection& c, const QString& cat)
{
    if (cat.trimmed().isEmpty()) return {};
    db::Query q(c);
    q.sql("select cat_descripcion from catalogo_cuentas where cia_codigo = :cia and cat_codigo = :cat")
        .bind("cia", gs_cia_codigo)
        .bind("cat", cat.trimmed())
        .open();
    return q.isEmpty() ? QString() : q.str("cat_descripcion").trimmed();
}

// Finds the type tied to role '1', the salary. An empty result means the role has no type;
// BuscarChequesNomina then treats no line as salary and books each on its location's or type's
// account.
QString tipoSueldoCheque(db::Connection& c)
{
    db::Query s(c);
    s.sql("select ttr_codigo from equivalencias_transacciones")
        .sql(" where cia_codigo = :cia and etr_codigo = '1'")
        .bind("cia", gs_cia_codigo)
        .open();
    return s.isEmpty() ? QString() : s.str("ttr_codigo").trimmed();
}

// The posted, free lines of the employees paid by cheque, by employee and type.
QList<db::Row> lineasChequeNomina(db::Connection& c, const PeriodoChequesNomina& p)
{
    db::Query q(c);
    // The order by employee is a requirement: BuscarChequesNomina starts a new cheque whenever the
    // employee code changes. The department is a left join, so a line without a matching
    // department is still paid, only with cat_sueldo null. The subselect takes at most one account
    // of the type at this location, the one with the lowest cco_codigo. A null
    // nom_entrada_generada counts as 'N', that is, free.
    q.sql("select n.emp_codigo, n.ttr_codigo, n.dep_codigo, n.nom_monto, n.cia_afp, n.cia_sfs,")
        .sql("       n.cia_infotep, n.cia_accidente_trabajo, t.ttr_origen,")
        .sql("       t.cat_codigo as ttr_cat_codigo, d.cat_sueldo, emp.emp_nombres,")
        .sql("       emp.emp_apellidos,")
        .sql("       (select tc.cat_codigo from tipos_transacciones_cuentas tc")
        .sql("         where tc.cia_codigo = n.cia_codigo and tc.ttr_codigo = n.ttr_codigo")
        .sql("           and tc.loc_codigo = :loc order by tc.cco_codigo limit 1)")
        .sql("       as loc_cat_codigo")
        .sql("  from nomina_historico n")
        .sql("  join empleados emp")
        .sql("    on emp.cia_codigo = n.cia_codigo and emp.emp_codigo = n.emp_codigo")
        .sql("  join tipos_transacciones t")
        .sql("    on t.cia_codigo = n.cia_codigo and t.ttr_codigo = n.ttr_codigo")
        .sql("  left join departamentos d")
        .sql("    on d.cia_codigo = n.cia_codigo and d.are_codigo = n.are_codigo")
        .sql("   and d.dep_codigo = n.dep_codigo")
        .sql(" where n.cia_codigo = :cia and n.tno_codigo = :tno and n.nom_ano = :ano")
        .sql("   and n.nom_periodo = :periodo and n.loc_codigo = :loc and n.nom_tipo = :tipo")
        .sql("   and n.nom_estado = 'A' and coalesce(n.nom_entrada_generada, 'N') <> 'S'")
        .sql("   and t.ttr_afecta_nomina = 'S' and " + CondicionPagoChequeNomina(true))
        .sql(" order by n.emp_codigo, t.ttr_origen, n.ttr_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("tno", p.tno_codigo)
        .bind("ano", p.anoLineas())
        .bind("periodo", p.nom_periodo)
        .bind("loc", p.loc_codigo)
        .bind("tipo", p.nom_tipo)
        .open();
    return q.rows();
}

// Whether the period's Christmas-salary lines (at the location, when one is given) are posted:
// some posted and none still waiting for the posting.
bool regaliaPosteada(db::Connection& c, const PeriodoChequesNomina& p)
{
    // The table name is joined into the SQL text because a name cannot be bound as a parameter;
    // pass only literals here, as the two calls below do.
    const auto cuenta = [&](const QString& tabla, const QString& estado) {
        db::Query q(c);
        q.sql("select count(*) as n from " + tabla)
            .sql(" where cia_codigo = :cia and tno_codigo = :tno and nom_ano = :ano")
            .sql("   and nom_periodo = :periodo and nom_tipo = 'R' and nom_estado = :estado")
            .bind("cia", gs_cia_codigo)
            .bind("tno", p.tno_codigo)
            .bind("ano", p.anoLineas())
            .bind("periodo", p.nom_periodo)
            .bind("estado", estado);
        // Without a location the count covers every location, so one location still waiting holds
        // back the whole period.
        if (!p.loc_codigo.isEmpty()) q.sql("   and loc_codigo = :loc").bind("loc", p.loc_codigo);
        return q.open().integer("n");
    };
    // Both counts matter: with 40 lines posted in nomina_historico and 1 still at 'G' in nominas
    // the answer is false, and with no lines in either table it is false too.
    return cuenta("nomina_historico", "A") > 0 && cuenta("nominas", "G") == 0;
}

// Origin "D" goes to the credit side and any other origin to the debit. With earnings of 10,000
// and a "D" line of 700, the callers close the entry with a credit of 9,300 for the net, and both
// sides come to 10,000.
void agregarLinea(QList<LineaChequeNomina>& lineas, const QString& cat, const QString& descripcion,
                  const QString& origen, double monto)
{
    LineaChequeNomina l{cat, descripcion};
    if (origen.trimmed() == "D") l.credito = monto;
    else l.debito = monto;
    lineas << l;
}

}  // namespace

QString PeriodoChequesNomina::concepto() const
{
    return "Pago Nomina Desde el : " + inicio.toString("dd/MM/yyyy") +
           " Hasta el : " + fin.toString("dd/MM/yyyy");
}

// Normalises the codes before testing them, so a type made only of spaces is refused like an empty
// one. The struct it returns is what the preview and the generation take as their period, and it
// only comes back when the period exists and counts as posted.
PeriodoChequesNomina PrepararChequesNomina(db::Connection& c, const QString& tno_codigo,
                                           int nom_ano, int nom_periodo,
                                           const QString& loc_codigo, const QString& nom_tipo)
{
    PeriodoChequesNomina p;
    p.tno_codigo = tno_codigo.trimmed().toUpper();
    p.nom_ano = nom_ano;
    p.nom_periodo = nom_periodo;
    p.loc_codigo = loc_codigo.trimmed();
    // Three outcomes: "R" stays, empty stays empty, and any other value becomes "N". Empty is kept
    // apart because the posting test below then accepts either the normal payroll or the Christmas
    // salary.
    p.nom_tipo = nom_tipo == "R" ? QStringLiteral("R")
                 : nom_tipo.isEmpty() ? QString()
                                      : QStringLiteral("N");
    if (p.tno_codigo.isEmpty()) throw Rechazo(kChqNomFaltaTipo);
    if (nom_periodo <= 0) throw Rechazo(kChqNomFaltaPeriodo);
    db::Query q(c);
    // Several locations may have a row for the same period. The ordering puts the requested
    // location first and otherwise falls back to the lowest location code, whose dates and state
    // are then used.
    q.sql("select tno_fecha_inicio, tno_fecha_fin, tno_estado from tipos_nominas_periodos")
        .sql(" where cia_codigo = :cia and tno_codigo = :tno and tno_ano = :ano")
        .sql("   and tno_periodo = :periodo")
        .sql(" order by case when loc_codigo = :loc then 0 else 1 end, loc_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("tno", p.tno_codigo)
        .bind("ano", nom_ano)
        .bind("periodo", nom_periodo)
        .bind("loc", p.loc_codigo)
        .open();
    if (q.isEmpty()) throw Rechazo(kChqNomPeriodoNoEncontrado);
    p.inicio = q.date("tno_fecha_inicio");
    p.fin = q.date("tno_fecha_fin");
    p.estado = q.str("tno_estado").trimmed();
    // A Christmas salary is paid once its own lines are posted: the period row closes only with
    // the normal payroll of the period, which may come after the day the law sets for it.
    const bool posteado = p.nom_tipo == "N" ? p.estado == "A"
                          : p.nom_tipo == "R" ? regaliaPosteada(c, p)
                                              : p.estado == "A" || regaliaPosteada(c, p);
    if (!posteado) throw Rechazo(kChqNomNoActualizado);
    db::Query t(c);
    t.sql("select cat_codigo from tipos_nominas where cia_codigo = :cia and tno_codigo = :tno")
        .bind("cia", gs_cia_codigo)
        .bind("tno", p.tno_codigo)
        .open();
    p.tno_cat_codigo = t.isEmpty() ? QString() : t.str("cat_codigo").trimmed();
    return p;
}

// Reads the rows once and walks them twice: first to build each employee's net and lines, then,
// for the payroll mode only, to group the lines of those who are paid. The net decides who is
// paid, so the grouping cannot be done in the first pass.
VistaChequesNomina BuscarChequesNomina(db::Connection& c, const PeriodoChequesNomina& p,
                                       bool porEmpleado)
{
    const QList<db::Row> filas = lineasChequeNomina(c, p);
    const QString sueldo = tipoSueldoCheque(c);
    QMap<QString, QString> descripciones;
    // Keeps each description after its first lookup, so many lines on the same account cost one
    // query. An empty description is kept as well and not asked for again.
    const auto descripcion = [&](const QString& cat) {
        auto it = descripciones.find(cat);
        if (it == descripciones.end())
            it = descripciones.insert(cat, descripcionCuentaCheque(c, cat));
        return *it;
    };
    const QString netoDescripcion = descripcion(p.tno_cat_codigo);

    // Employees first: who is paid at all.
    VistaChequesNomina v;
    QList<ChequeEmpleadoNomina> todos;
    QMap<QString, AportesNomina> aportes;  // the employer's shares, by employee
    for (const db::Row& f : filas) {
        const QString emp = f.str("emp_codigo").trimmed();
        // Comparing with the last employee is enough because the rows come ordered by employee; in
        // another order one person would be split over several cheques.
        if (todos.isEmpty() || todos.last().emp_codigo != emp) {
            ChequeEmpleadoNomina e;
            e.emp_codigo = emp;
            e.nombre = f.str("emp_nombres").trimmed() + " " + f.str("emp_apellidos").trimmed();
            todos << e;
        }
        // Taken after the append, since growing the list may move its elements and leave an
        // earlier reference dangling.
        ChequeEmpleadoNomina& e = todos.last();
        const QString ttr = f.str("ttr_codigo").trimmed();
        // Each line in cents, as the net counts it: the request balances to the cent.
        const double monto = cuadre::Parte(f.dbl("nom_monto"));
        e.neto += NetoLineaNomina(f.str("ttr_origen"), monto);
        // The key holds the values as read, not trimmed, because GenerarChequesNomina binds them
        // to find the same rows again.
        e.claves << QVariantList{f.value("emp_codigo"), f.value("ttr_codigo")};
        aportes[emp].sumar(f);
        const QString cat = f.str("ttr_cat_codigo").trimmed();
        agregarLinea(e.lineas, cat, descripcion(cat) + " (" + ttr + ")", f.str("ttr_origen"),
                     monto);
    }
    QMap<QString, bool> pagados;
    AportesNomina aportesPagados;
    for (ChequeEmpleadoNomina& e : todos) {
        // Rounded before the comparison, so the tiny remainder of adding and subtracting doubles
        // does not turn a net of 0 into a cheque.
        e.neto = num::redondearMonto(e.neto);
        // An employee whose deductions use up the pay is only listed in sinCheque. He never
        // reaches v.empleados, so his lines are not claimed, and neither his lines nor his
        // employer shares enter the totals.
        if (e.neto <= 0) {
            v.sinCheque << e.emp_codigo;
            continue;
        }
        e.lineas << LineaChequeNomina{p.tno_cat_codigo, netoDescripcion, 0, e.neto};
        pagados[e.emp_codigo] = true;
        for (int k = 0; k < AportesNomina::kTipos; ++k)
            aportesPagados.centavos[k] += aportes[e.emp_codigo].centavos[k];
        v.neto += e.neto;
        v.empleados << e;
    }
    v.neto = num::redondearMonto(v.neto);
    if (v.empleados.isEmpty()) throw Rechazo(kChqNomSinRegistros);
    // The employer's shares of the lines paid, expense against liability, as the bank debit and
    // the journal entry book them for the lines they take.
    const CuentasAportesNomina cuentasAportes = aportesPagados.cuentas(c);
    // The shares are held in centavos and divided only here: 12345 becomes 123.45.
    const auto agregarAportes = [&](QList<LineaChequeNomina>& lineas, const AportesNomina& a) {
        for (const LineaAporteNomina& l : a.lineas(cuentasAportes))
            lineas << LineaChequeNomina{l.cat_codigo, descripcion(l.cat_codigo), l.debito / 100.0,
                                        l.credito / 100.0};
    };
    // In this mode each employee carries his own shares and v.lineas stays empty. In the payroll
    // mode it is the reverse: the shares go to v.lineas and the employees' own lines lack them.
    if (porEmpleado) {
        for (ChequeEmpleadoNomina& e : v.empleados) agregarAportes(e.lineas, aportes[e.emp_codigo]);
        return v;
    }

    // Per payroll: per department block, one line per type; the salary on the department's
    // account, a location account of the type preferred.
    struct Grupo {
        QString dep, ttr, origen, cat;
        double monto = 0;
    };
    // The map's key order gives the order of the entry: department blocks, and within each one the
    // types of the same origin together.
    QMap<QPair<QString, QString>, Grupo> grupos;  // by department, origin and type
    for (const db::Row& f : filas) {
        if (!pagados.contains(f.str("emp_codigo").trimmed())) continue;
        const QString dep = f.str("dep_codigo").trimmed();
        const QString ttr = f.str("ttr_codigo").trimmed();
        const QString origen = f.str("ttr_origen").trimmed();
        const QPair<QString, QString> k{dep, origen + "|" + ttr};
        auto it = grupos.find(k);
        if (it == grupos.end()) {
            // The account is settled by the first paid row of the group, and later rows only add
            // their amount. A location account wins, then the department's salary account for the
            // salary type, then the type's own account.
            Grupo g{dep, ttr, origen};
            const QString loc = f.str("loc_cat_codigo").trimmed();
            g.cat = !loc.isEmpty() ? loc
                    : (!sueldo.isEmpty() && ttr == sueldo)
                        ? CuentaSueldoNomina(f.str("cat_sueldo"), f.str("ttr_cat_codigo"),
                                             f.str("emp_codigo"))
                        : f.str("ttr_cat_codigo").trimmed();
            it = grupos.insert(k, g);
        }
        // Each row is brought to cents before adding, just as in the net, so the groups add up to
        // the same total as the employees' cheques.
        it->monto += cuadre::Parte(f.dbl("nom_monto"));
    }
    for (const Grupo& g : grupos)
        agregarLinea(v.lineas, g.cat, descripcion(g.cat) + " (" + g.ttr + ")", g.origen,
                     cuadre::Parte(g.monto));
    v.lineas << LineaChequeNomina{p.tno_cat_codigo, netoDescripcion, 0, v.neto};
    agregarAportes(v.lineas, aportesPagados);
    return v;
}

// An account number set on the payroll type takes precedence over its ledger account. If that
// number is not among the company's bank accounts the call is refused with its own message, and
// the ledger account is not tried instead.
CuentaPagoNomina LeerCuentaPagoNomina(db::Connection& c, const QString& tno_codigo,
                                      const QString& tno_cat_codigo)
{
    const QString tno = tno_codigo.trimmed().toUpper();
    db::Query t(c);
    t.sql("select tno_cta_banco from tipos_nominas where cia_codigo = :cia and tno_codigo = :tno")
        .bind("cia", gs_cia_codigo)
        .bind("tno", tno)
        .open();
    const QString numero = t.isEmpty() ? QString() : t.str("tno_cta_banco").trimmed();
    const QString cat = tno_cat_codigo.trimmed();
    if (numero.isEmpty() && cat.isEmpty())
        throw Rechazo(kChqNomSinCuentaBanco + kChqNomIndiqueCuentaTipo.arg(tno));
    db::Query cta(c);
    cta.sql("select ban_codigo, cta_numero, mon_codigo from bancos_cuentas")
        .sql(" where cia_codigo = :cia");
    // The account the user named for the payroll; without one, the account of its ledger account.
    if (!numero.isEmpty()) cta.sql("   and cta_numero = :cta").bind("cta", numero);
    else cta.sql("   and cat_codigo = :cat").bind("cat", cat);
    // More than one bank account can share a ledger account; the ordering makes the choice
    // repeatable, taking the lowest bank code and then the lowest account number.
    cta.sql(" order by ban_codigo, cta_numero").bind("cia", gs_cia_codigo).open();
    if (cta.isEmpty())
        throw Rechazo(numero.isEmpty() ? kChqNomSinCuentaBanco + kChqNomIndiqueCuentaTipo.arg(tno)
                                       : kChqNomCuentaTipoNoExiste.arg(tno, numero));
    return {cta.str("ban_codigo").trimmed(), cta.str("cta_numero").trimmed(),
            cta.str("mon_codigo").trimmed()};
}

// Returns the request numbers: one per employee in the order of v.empleados, or a single one for
// the payroll. The bank account is read before the transaction opens, so a payroll type without
// one is refused before any line is claimed.
QList<qint64> GenerarChequesNomina(db::Connection& c, const PeriodoChequesNomina& p,
                                   const VistaChequesNomina& v, bool porEmpleado)
{
    if (p.nom_periodo <= 0) throw Rechazo(kChqNomFaltaPeriodoGenerar);
    if (v.empleados.isEmpty()) throw Rechazo(kChqNomSinRegistros);
    const CuentaPagoNomina cta = LeerCuentaPagoNomina(c, p.tno_codigo, p.tno_cat_codigo);
    const QString ban = cta.ban_codigo;
    const QString cuenta = cta.cta_numero;

    // Used by both modes, so the requests differ only in beneficiary, amount and lines. They are
    // dated on the last day of the period, and the beneficiary is cut to 100 characters.
    const auto solicitud = [&](const QString& beneficiario, double monto,
                               const QList<LineaChequeNomina>& lineas) {
        SolicitudCheque s;
        s.ban_codigo = ban;
        s.cta_numero = cuenta;
        s.fecha = p.fin;
        s.beneficiario = beneficiario.left(100);
        s.monto = monto;
        s.concepto = p.concepto();
        s.mon_codigo = gs_mon_codigo.trimmed();
        for (const LineaChequeNomina& l : lineas)
            s.contables << LineaContableBanco{.loc_codigo = gs_loc_codigo,
                                              .cat_codigo = l.cat_codigo,
                                              .debito = l.debito,
                                              .credito = l.credito};
        return EscribirSolicitudCheque(c, s, gs_loc_codigo);
    };

    QList<qint64> numeros;
    // Claims, requests and the process record share this transaction, so lines are not left marked
    // as taken without a request to pay them.
    db::Transaction t(c);
    // Claims first: a line another workstation took since the preview stops the whole run.
    for (const ChequeEmpleadoNomina& e : v.empleados)
        for (const QVariantList& k : e.claves)
            for (const char* tabla : {"nomina_historico", "nominas"}) {
                // The condition on nom_entrada_generada makes the claim exclusive: once another
                // run has committed its 'S', this update touches 0 rows.
                db::Query q(c);
                q.sql(QString("update ") + tabla + " set nom_entrada_generada = 'S'")
                    .sql(" where cia_codigo = :cia and tno_codigo = :tno and nom_ano = :ano")
                    .sql("   and nom_periodo = :periodo and emp_codigo = :emp")
                    .sql("   and ttr_codigo = :ttr and nom_tipo = :tipo")
                    .sql("   and coalesce(nom_entrada_generada, 'N') <> 'S'")
                    .bind("cia", gs_cia_codigo)
                    .bind("tno", p.tno_codigo)
                    .bind("ano", p.anoLineas())
                    .bind("periodo", p.nom_periodo)
                    .bind("emp", k.value(0))
                    .bind("ttr", k.value(1))
                    .bind("tipo", p.nom_tipo);
                // The update must stay on the left of the &&, as it has to run for both tables
                // while only the count of nomina_historico is judged. A line with no free row in
                // nominas therefore passes, but one already taken in the history ends the run.
                if (q.exec() != 1 && QLatin1String(tabla) == QLatin1String("nomina_historico"))
                    throw db::Error(kLineasYaGeneradas);
            }
    if (porEmpleado) {
        for (const ChequeEmpleadoNomina& e : v.empleados)
            numeros << solicitud(e.nombre, e.neto, e.lineas);
    } else {
        numeros << solicitud(kChqNomBeneficiario, v.neto, v.lineas);
    }
    // Recorded before the commit, under a different process name for each mode.
    RegistrarProcesoEjecutado(c, porEmpleado ? "chequeempleadonomina" : "chequenomina",
                              QString::number(p.anoLineas()), QString::number(p.nom_periodo),
                              "Tipo de nomina: " + p.tno_codigo + " Localidad: " + p.loc_codigo,
                              false);
    t.commit();
    return numeros;
}
