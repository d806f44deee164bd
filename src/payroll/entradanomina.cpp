/*
 * Turns the posted payroll lines of one pay period into the rows of a journal entry, and marks
 * those lines once the entry takes them. PrepararEntradaNomina gathers the period, its fiscal
 * period and the accounts into an EntradaNomina, which an OrigenNomina then holds as the source
 * for the ledger's generation. ResumirEntradaNomina checks it, reads the lines and groups them
 * into rows; GenerarEntradaNomina takes that same summary, and marcar works from the line keys
 * inside it instead of querying again. The order of kClaveLineaNomina ties the two ends together:
 * resumir fills the keys in that order and marcar binds them by position.
 */
#include "payroll/entradanomina.h"

#include <QMap>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "ledger/lineascontables.h"
#include "ledger/mayorizacion.h"
#include "payroll/netonomina.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

const QString kPeriodoNominaNoEncontrado =
    QStringLiteral("Periodo no encontrado. Por favor verifique.");

// The payroll line's key after the company.
const QStringList kClaveLineaNomina = {"tno_codigo", "nom_periodo", "nom_ano",
                                       "emp_codigo", "ttr_codigo",  "nom_tipo"};

// A blank code gives an empty description without a query, and a code that the company's catalogue
// lacks gives the same, so callers can't tell the two apart.
QString descripcionCuenta(db::Connection& c, const QString& cat)
{
    if (cat.trimmed().isEmpty()) return {};
    db::Query q(c);
    q.sql("select cat_descripcion from catalogo_cuentas where cia_codigo = :cia and cat_codigo = :cat")
        .bind("cia", gs_cia_codigo)
        .bind("cat", cat.trimmed())
        .open();
    return q.isEmpty() ? QString() : q.str("cat_descripcion").trimmed();
}

// A share's line of the summary carries its payroll line's key and its place among the
// shares' lines: the expenses (0-3) before the liabilities (4-7).
int claveAporte(const LineaAporteNomina& a)
{
    // Share 2 gives 2 as an expense and 6 as a liability, so agrupar's sorted map lists the
    // expenses before the first liability.
    return (a.pasivo ? AportesNomina::kTipos : 0) + a.aporte;
}
bool esLineaAporte(const LineaResumida& l)
{
    // A payroll line's key has six values and a share's has the same six plus the number from
    // claveAporte, so a seventh value is what tells them apart.
    return l.clave.size() > kClaveLineaNomina.size();
}

// The order decides which refusal the user sees: a period not posted, then no fiscal period, then
// a closed one. estadoFiscal is filled only when a fiscal period was found, so its test comes
// last.
void periodoNominaUtilizable(const EntradaNomina& e)
{
    if (e.estadoNomina != "A") throw Rechazo(kPeriodoNoActualizadoEntrada);
    if (!e.fiscalEncontrado) throw Rechazo(kPeriodoFiscalNoDefinidoNomina);
    if (e.estadoFiscal == "C") throw Rechazo(kPeriodoFiscalCerradoNomina);
}

}  // namespace

// The codes are normalised again, so an EntradaNomina whose fields were set by hand gives the same
// criterion. Without a fiscal period pfi_ano and dpf_codigo are 0 here, which is why verificar has
// to run before the criterion is used.
CriterioGeneracion EntradaNomina::criterio() const
{
    CriterioGeneracion k;
    k.pfi_ano = pfi_ano;
    k.dpf_codigo = dpf_codigo;
    k.cdi_codigo = cdi_codigo.trimmed().toUpper();
    k.desde = inicio;
    k.hasta = fin;
    k.loc_codigo = loc_codigo.trimmed();
    return k;
}

QString EntradaNomina::concepto() const
{
    return "Nóminas: Tipo '" + tno_codigo + "' Período " + QString::number(nom_periodo) +
           " desde e el: " + inicio.toString("dd/MM/yyyy") +
           "  Hasta el: " + fin.toString("dd/MM/yyyy");
}

EntradaNomina PrepararEntradaNomina(db::Connection& c, const QString& tno_codigo, int nom_ano,
                                    int nom_periodo, const QString& loc_codigo,
                                    const QString& cdi_codigo)
{
    EntradaNomina e;
    // The normalised codes, not the parameters, go into the queries below, so a type typed as "
    // quin " finds the rows stored under "QUIN".
    e.tno_codigo = tno_codigo.trimmed().toUpper();
    e.nom_ano = nom_ano;
    e.nom_periodo = nom_periodo;
    e.loc_codigo = loc_codigo.trimmed();
    e.cdi_codigo = cdi_codigo.trimmed().toUpper();
    if (e.tno_codigo.isEmpty()) throw Rechazo(kFaltaTipoNominaEntrada);
    if (nom_periodo <= 0) throw Rechazo(kFaltaPeriodoEntrada);

    db::Query p(c);
    p.sql("select tno_fecha_inicio, tno_fecha_fin, tno_estado from tipos_nominas_periodos")
        .sql(" where cia_codigo = :cia and tno_codigo = :tno and tno_ano = :ano")
        .sql("   and tno_periodo = :periodo")
        .bind("cia", gs_cia_codigo)
        .bind("tno", e.tno_codigo)
        .bind("ano", nom_ano)
        .bind("periodo", nom_periodo);
    // Any location's period, the screen's own first when it has one.
    p.sql(" order by case when loc_codigo = :loc then 0 else 1 end, loc_codigo")
        .bind("loc", e.loc_codigo)
        .open();
    if (p.isEmpty()) throw Rechazo(kPeriodoNominaNoEncontrado);
    e.inicio = p.date("tno_fecha_inicio");
    e.fin = p.date("tno_fecha_fin");
    e.estadoNomina = p.str("tno_estado").trimmed();
    // The typed year finds the pay period, but its lines are filed under the year of the first
    // day: a period of 2025 running from 30/12/2024 to 12/01/2025 gives 2024, and resumir then
    // asks for lines of 2024.
    e.anoLineas = e.inicio.year();

    // The fiscal period holding the whole pay period (never the year-end closing period).
    db::Query f(c);
    // Both ends have to fall inside one fiscal row: a pay period from 25/01 to 07/02 doesn't fit a
    // row ending on 31/01 and leaves fiscalEncontrado false. The fiscal year must also equal the
    // year of the first day.
    f.sql("select pfi_ano, dpf_codigo, dpf_estado from periodo_fiscal_detalle")
        .sql(" where cia_codigo = :cia and pfi_ano = :ano and dpf_codigo <> 13")
        .sql("   and dpf_fecha_inicio <= :inicio and dpf_fecha_fin >= :fin")
        .sql(" order by dpf_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("ano", e.anoLineas)
        .bind("inicio", e.inicio)
        .bind("fin", e.fin)
        .open();
    if (!f.isEmpty()) {
        e.fiscalEncontrado = true;
        e.pfi_ano = f.toInt("pfi_ano");
        e.dpf_codigo = f.toInt("dpf_codigo");
        e.estadoFiscal = f.str("dpf_estado").trimmed();
        // The state can only get stricter from here: a row already "C" stays so, and an open one
        // becomes "C" when the location has closed it. Without a location typed, the session's own
        // is asked about.
        PeriodoContable fiscal;
        fiscal.pfi_ano = e.pfi_ano;
        fiscal.dpf_codigo = e.dpf_codigo;
        fiscal.estado = e.estadoFiscal;
        // The month closed at the entry's location is closed for the entry too.
        if (PeriodoCerradoGeneracion(c, fiscal,
                                     e.loc_codigo.isEmpty() ? gs_loc_codigo : e.loc_codigo))
            e.estadoFiscal = "C";
    }

    db::Query t(c);
    // This account takes the balancing line. A payroll type that isn't found leaves both the
    // account and its description empty.
    t.sql("select cat_codigo from tipos_nominas where cia_codigo = :cia and tno_codigo = :tno")
        .bind("cia", gs_cia_codigo)
        .bind("tno", e.tno_codigo)
        .open();
    e.tno_cat_codigo = t.isEmpty() ? QString() : t.str("cat_codigo").trimmed();
    e.tno_cat_descripcion = descripcionCuenta(c, e.tno_cat_codigo);

    db::Query s(c);
    // Without a type for role "1" ttr_sueldo stays empty, and resumir then treats no line as
    // salary.
    s.sql("select ttr_codigo from equivalencias_transacciones")
        .sql(" where cia_codigo = :cia and etr_codigo = '1'")
        .bind("cia", gs_cia_codigo)
        .open();
    e.ttr_sueldo = s.isEmpty() ? QString() : s.str("ttr_codigo").trimmed();
    return e;
}

// Tests the states that PrepararEntradaNomina stored and runs no query, so seeing a later change
// of state takes a newly prepared entry. The location is the one of the criterion.
void OrigenNomina::verificar(db::Connection&, const CriterioGeneracion& k) const
{
    if (k.loc_codigo.trimmed().isEmpty()) throw Rechazo(kFaltaLocalidadEntrada);
    periodoNominaUtilizable(e_);
}

// Goes over the same rows twice: first to add up the employer's shares and settle their accounts,
// then to make one summary line per payroll row, followed by the lines of that row's own shares.
ResumenGeneracion OrigenNomina::resumir(db::Connection& c, const CriterioGeneracion& k) const
{
    db::Query q(c);
    q.sql("select n.tno_codigo, n.nom_periodo, n.nom_ano, n.emp_codigo, n.ttr_codigo,")
        .sql("       n.nom_tipo, n.nom_monto, n.cia_afp, n.cia_sfs, n.cia_infotep,")
        .sql("       n.cia_accidente_trabajo, t.ttr_origen, t.ttr_ind_cxc,")
        .sql("       t.cat_codigo as ttr_cat_codigo, d.cat_sueldo, d.cat_cxc")
        .sql("  from nominas n")
        .sql("  join empleados emp")
        .sql("    on emp.cia_codigo = n.cia_codigo and emp.emp_codigo = n.emp_codigo")
        .sql("  join tipos_transacciones t")
        .sql("    on t.cia_codigo = n.cia_codigo and t.ttr_codigo = n.ttr_codigo")
        // An employee without area or department is summed under blank ones.
        .sql("  left join departamentos d")
        .sql("    on d.cia_codigo = n.cia_codigo and d.are_codigo = n.are_codigo")
        .sql("   and d.dep_codigo = n.dep_codigo")
        .sql(" where n.cia_codigo = :cia and n.tno_codigo = :tno and n.nom_ano = :ano")
        .sql("   and n.nom_periodo = :periodo and n.loc_codigo = :loc and n.nom_estado = 'A'")
        .sql("   and coalesce(n.nom_entrada_generada, 'N') <> 'S'")
        .sql(" order by n.ttr_codigo, n.emp_codigo, n.nom_tipo")
        .bind("cia", gs_cia_codigo)
        .bind("tno", e_.tno_codigo)
        .bind("ano", e_.anoLineas)
        .bind("periodo", e_.nom_periodo)
        .bind("loc", k.loc_codigo.trimmed())
        .open();

    // Keeps each description once read, empty ones included, so many lines on one account cost one
    // query.
    QMap<QString, QString> descripciones;
    const auto descripcion = [&](const QString& cat) {
        auto it = descripciones.find(cat);
        if (it == descripciones.end()) it = descripciones.insert(cat, descripcionCuenta(c, cat));
        return *it;
    };
    ResumenGeneracion r;
    r.tablaLineas = QStringLiteral("nominas");
    // The employer's shares of the lines taken go with them: the accounts are checked once for
    // the whole entry.
    AportesNomina aportes;
    for (const db::Row& f : q.rows()) aportes.sumar(f);
    // A share with an amount but no account is refused at this point, before any line is built.
    // The accounts found serve every row below.
    const CuentasAportesNomina cuentasAportes = aportes.cuentas(c);
    for (const db::Row& f : q.rows()) {
        LineaResumida l;
        // The values are kept as read, untrimmed, because marcar compares them with the stored
        // columns again.
        for (const QString& col : kClaveLineaNomina) l.clave << f.value(col);
        const QString ttr = f.str("ttr_codigo").trimmed();
        l.tdo_codigo = ttr;
        const double monto = f.dbl("nom_monto");
        // Salary is debited whatever ttr_origen says; the other types follow their origin.
        if (!e_.ttr_sueldo.isEmpty() && ttr == e_.ttr_sueldo) {
            l.cat_codigo = CuentaSueldoNomina(f.str("cat_sueldo"), f.str("ttr_cat_codigo"),
                                              f.str("emp_codigo"));
            l.debito = monto;
        } else {
            // Receivable types go to each line's department account when it has one.
            const QString cxc = f.str("cat_cxc").trimmed();
            l.cat_codigo = f.flag("ttr_ind_cxc") && !cxc.isEmpty()
                               ? cxc
                               : f.str("ttr_cat_codigo").trimmed();
            // A deduction of 500.00 has origin "D" and credits its account with 500.00; any other
            // origin debits.
            if (f.str("ttr_origen").trimmed() == "D") l.credito = monto;
            else l.debito = monto;
        }
        l.cat_descripcion = descripcion(l.cat_codigo) + " (" + ttr + ")";
        r.lineas << l;

        // A fresh accumulator for each row gives the shares of that line alone, so they can carry
        // its key.
        AportesNomina deLinea;
        deLinea.sumar(f);
        for (const LineaAporteNomina& a : deLinea.lineas(cuentasAportes)) {
            LineaResumida la;
            la.clave = l.clave;
            la.clave << claveAporte(a);
            la.cat_codigo = a.cat_codigo;
            la.cat_descripcion = descripcion(a.cat_codigo);
            // The share amounts are in cents: 12345 becomes 123.45.
            la.debito = a.debito / 100.0;
            la.credito = a.credito / 100.0;
            r.lineas << la;
        }
    }
    r.filas = agrupar(r.lineas);
    return r;
}

// A salary of 1,000.00 and a deduction of 59.10 give a debit of 1,000.00, a credit of 59.10 and a
// balancing credit of 940.90. Within each block the maps sort the rows by their keys.
QList<FilaGeneracion> OrigenNomina::agrupar(const QList<LineaResumida>& lineas) const
{
    struct Suma {
        QString descripcion;
        double debito = 0;
        double credito = 0;
    };
    // Salary per account first, then each other type per account.
    QMap<QString, Suma> sueldos;
    QMap<QPair<QString, QString>, Suma> otros;
    QMap<QPair<int, QString>, Suma> aportes;  // after the balancing line, as the debit books them
    for (const LineaResumida& l : lineas) {
        // Shares are grouped apart, by place and account, so that they stay out of the salary and
        // type rows.
        if (esLineaAporte(l)) {
            Suma& s = aportes[{l.clave.last().toInt(), l.cat_codigo}];
            s.descripcion = l.cat_descripcion;
            s.debito += l.debito;
            s.credito += l.credito;
            continue;
        }
        Suma& s = l.tdo_codigo == e_.ttr_sueldo ? sueldos[l.cat_codigo]
                                                : otros[{l.tdo_codigo, l.cat_codigo}];
        s.descripcion = l.cat_descripcion;
        s.debito += l.debito;
        s.credito += l.credito;
    }
    QList<FilaGeneracion> filas;
    double debitos = 0;
    double creditos = 0;
    // Nets a group onto one side: debits of 300.00 and credits of 100.00 give a debit of 200.00. A
    // group that nets to zero gives no row. The totals it updates are what the balancing line is
    // taken from.
    const auto agregar = [&](const QString& ttr, const QString& cat, const Suma& s) {
        const double neto = num::redondearMonto(s.debito - s.credito);
        if (num::redondearMonto(neto) == 0) return;
        FilaGeneracion f;
        f.tdo_codigo = ttr;
        f.cat_codigo = cat;
        f.cat_descripcion = s.descripcion;
        if (neto > 0) f.debito = neto;
        else f.credito = -neto;
        debitos += f.debito;
        creditos += f.credito;
        filas << f;
    };
    for (auto it = sueldos.cbegin(); it != sueldos.cend(); ++it)
        agregar(e_.ttr_sueldo, it.key(), *it);
    for (auto it = otros.cbegin(); it != otros.cend(); ++it)
        agregar(it.key().first, it.key().second, *it);
    if (filas.isEmpty()) return filas;
    // Has to be taken before the shares are added below, since agregar adds them to the same
    // totals.
    const double saldo = num::redondearMonto(debitos - creditos);
    FilaGeneracion cuadre;
    cuadre.cat_codigo = e_.tno_cat_codigo;
    cuadre.cat_descripcion = e_.tno_cat_descripcion;
    if (saldo >= 0) cuadre.credito = saldo;
    else cuadre.debito = -saldo;
    filas << cuadre;
    // Each share's expense against its liability: they balance by themselves.
    for (auto it = aportes.cbegin(); it != aportes.cend(); ++it) agregar({}, it.key().second, *it);
    return filas;
}

// Opens no transaction, so undoing the marks made before a throw is up to the caller's.
void OrigenNomina::marcar(db::Connection& c, const ResumenGeneracion& r, const QString&,
                          qint64) const
{
    const QString donde =
        " where cia_codigo = :cia and tno_codigo = :tno and nom_periodo = :periodo"
        " and nom_ano = :ano and emp_codigo = :emp and ttr_codigo = :ttr and nom_tipo = :tipo";
    for (const LineaResumida& l : r.lineas) {
        if (esLineaAporte(l)) continue;  // its payroll line is marked
        for (const char* tabla : {"nominas", "nomina_historico"}) {
            db::Query q(c);
            q.sql(QString("update ") + tabla + " set nom_entrada_generada = 'S'" + donde)
                .sql(" and coalesce(nom_entrada_generada, 'N') <> 'S'")
                .bind("cia", gs_cia_codigo);
            const QStringList nombres = {"tno", "periodo", "ano", "emp", "ttr", "tipo"};
            // Binds by position: value 0 of the key is tno_codigo for :tno, value 5 is nom_tipo
            // for :tipo. This list and kClaveLineaNomina have to change together.
            for (int i = 0; i < nombres.size(); ++i) q.bind(nombres[i], l.clave.value(i));
            // The condition on the mark makes the update a check as well: a line taken since the
            // summary was read changes 0 rows.
            const int n = q.exec();
            // The line itself must still be free; its posted copy follows it.
            if (QLatin1String(tabla) == QLatin1String("nominas") && n != 1)
                throw db::Error(kLineasYaGeneradas);
        }
    }
}

// The checks come before the lines are read, so a closed period is reported as such even when it
// has no free lines.
ResumenGeneracion ResumirEntradaNomina(db::Connection& c, const OrigenNomina& o)
{
    const CriterioGeneracion k = o.entrada().criterio();
    o.verificar(c, k);
    ResumenGeneracion r = o.resumir(c, k);
    if (r.filas.isEmpty()) throw Rechazo(kSinRegistrosMayor);
    return r;
}

qint64 GenerarEntradaNomina(db::Connection& c, const OrigenNomina& o, const ResumenGeneracion& r)
{
    const CriterioGeneracion k = o.entrada().criterio();
    // Only the entry needs a journal code; the preview runs without one.
    if (k.cdi_codigo.isEmpty()) throw Rechazo(kFaltaCodigoDiario);
    o.verificar(c, k);
    return GenerarEntradaContable(c, o, k, r);
}
