/*
 * Turns the invoice receivables of customers marked for bureau reporting into the rows of the
 * credit bureau exports. One query feeds two paths: CuentasBuro folds the lines into accounts,
 * which small functions then turn into cells or typed values, while FilasDataCredito keeps one row
 * per line as a hash keyed by column name. Both paths drop annulled lines and return empty, before
 * reading other tables, when nothing is left. Side data is loaded into hashes and found by joined
 * text keys, so a key must be built alike where it is stored and where it is sought. Amounts and
 * status must be complete before the rows of guarantors and spouses are copied from the
 * customer's.
 */
#include "receivables/buro_reglas.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QtDebug>
#include <algorithm>
#include <tuple>

#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/office/xlsx.h"
#include "platform/ui/numeros.h"

namespace {

// Keeps the parts of a joined key apart: without it location "1" with number "23" and location
// "12" with number "3" would both give "123".
const QString kSep = QStringLiteral("\x1f");

// Receivable lines of invoices (debit documents of kind FT) of the customers marked for bureau
// reporting, with what every export reads of the customer and its masters.
QList<db::Row> LineasReportadas(db::Connection& c, const CriteriosBuro& k)
{
    // The joins to document type and customer are inner, so a line lacking either is not reported;
    // the other masters are left joins, so a missing one only leaves its columns null. Settled and
    // annulled lines and lines dated after the cut-off come back too: the callers sift those.
    db::Query q(c);
    q.sql("select cxc.cia_codigo, cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item,")
        .sql("       cxc.pag_codigo, cxc.clt_codigo, cxc.cxc_fecha, cxc.cxc_fecha_vence,")
        .sql("       cxc.cxc_monto_original, cxc.cxc_balance, cxc.cxc_estado,")
        .sql("       cxc.cxc_fecha_ultimo_pago, cxc.cxc_mora_pendiente, cxc.cxc_interes,")
        .sql("       cxc.cxc_interes_pagado, cxc.cxc_interes_pendiente, cxc.cxc_capital,")
        .sql("       cxc.cxc_capital_pagado, cxc.cxc_capital_pendiente, cxc.cxc_autorizada,")
        .sql("       cxc.mon_codigo, cxc.mon_tasa,")
        .sql("       tdo.tdo_descripcion, tdo.tdo_debito_credito, tdo.tdo_tipo,")
        .sql("       clt.clt_nombres, clt.clt_apellidos, clt.clt_telefono, clt.clt_cedula,")
        .sql("       clt.clt_rnc, clt.clt_direccion, clt.clt_descripcion, clt.clt_sexo,")
        .sql("       clt.clt_estado_civil, clt.pro_codigo, clt.sec_codigo, clt.tcl_codigo,")
        .sql("       clt.cgr_codigo, clt.cob_codigo, clt.stc_codigo, clt.clt_celular,")
        .sql("       clt.clt_fecha_ultimo_pago, clt.clt_indicador_datacredito,")
        .sql("       clt.clt_fecha_nacimiento,")
        .sql("       cia.cia_descripcion, loc.loc_descripcion, loc.div_codigo, loc.glo_codigo,")
        .sql("       cob.cob_nombre, pro.pro_descripcion, sec.sec_descripcion,")
        .sql("       stc.stc_descripcion, cgr.cgr_descripcion, cgr.cgr_indicador_relacionado,")
        .sql("       dv.descripcion as div_descripcion, dv.div_descripcion_corta,")
        .sql("       glo.glo_descripcion, pai.pai_descripcion, pai.pai_gentilicio")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql("  join clientes clt")
        .sql("    on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo")
        .sql("  left join companias cia on cia.cia_codigo = cxc.cia_codigo")
        .sql("  left join localidades loc")
        .sql("    on loc.cia_codigo = cxc.cia_codigo and loc.loc_codigo = cxc.loc_codigo")
        .sql("  left join cobradores cob")
        .sql("    on cob.cia_codigo = clt.cia_codigo and cob.cob_codigo = clt.cob_codigo")
        .sql("  left join provincias_pueblos pro")
        .sql("    on pro.cia_codigo = clt.cia_codigo and pro.pro_codigo = clt.pro_codigo")
        .sql("  left join sectores sec on sec.cia_codigo = clt.cia_codigo")
        .sql("   and sec.pro_codigo = clt.pro_codigo and sec.sec_codigo = clt.sec_codigo")
        .sql("  left join status_clientes stc")
        .sql("    on stc.cia_codigo = clt.cia_codigo and stc.stc_codigo = clt.stc_codigo")
        .sql("  left join clientes_grupos cgr")
        .sql("    on cgr.cia_codigo = clt.cia_codigo and cgr.cgr_codigo = clt.cgr_codigo")
        .sql("  left join divisiones dv")
        .sql("    on dv.cia_codigo = loc.cia_codigo and dv.div_codigo = loc.div_codigo")
        .sql("  left join grupo_localidad glo")
        .sql("    on glo.cia_codigo = loc.cia_codigo and glo.glo_codigo = loc.glo_codigo")
        .sql("  left join paises pai on pai.pai_codigo = clt.pai_codigo")
        .sql(" where cxc.cia_codigo = :cia")
        .sql("   and tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'D'")
        .sql("   and clt.clt_indicador_datacredito = 'S'")
        .bind("cia", k.cia);
    // Adds a condition only for a criterion that is not blank. Column and parameter names are the
    // literals of the calls below, and the user's value goes in as a bound parameter, never into
    // the SQL text.
    auto filtro = [&q](const QString& columna, const QString& nombre, const QString& valor) {
        if (valor.trimmed().isEmpty()) return;
        q.sql("   and " + columna + " = :" + nombre).bind(nombre, valor.trimmed());
    };
    filtro("loc.div_codigo", "div", k.div);
    filtro("cxc.loc_codigo", "loc", k.loc);
    filtro("cxc.clt_codigo", "clt", k.clt);
    filtro("clt.stc_codigo", "stc", k.stc);
    filtro("clt.cgr_codigo", "cgr", k.cgr);
    filtro("clt.cob_codigo", "cob", k.cob);
    // The text is joined in call order, so this must follow the last filter. It also sets which
    // line opens an account in CuentasBuro.
    q.sql(" order by cxc.cia_codigo, cxc.clt_codigo, cxc.loc_codigo, cxc.tdo_codigo,")
        .sql("          cxc.cxc_codigo, cxc.cxc_item");
    return q.open().rows();
}

// The outer trim removes the joining space when one part is blank, so "Ana" with no surname gives
// "Ana". Two blank parts give an empty string, which Conyuges takes to mean nobody is recorded.
QString NombreCompleto(const QString& nombres, const QString& apellidos)
{
    return QString(nombres.trimmed() + ' ' + apellidos.trimmed()).trimmed();
}

// The one person reported beside the customer: its identity as it goes into a row.
struct Persona {
    // Fiadores leaves apellidos empty, as the guarantor's table gives one name column. Conyuges
    // leaves estadoCivil, puesto and sueldo at their defaults.
    QString nombres, apellidos, cedula, telefono, direccion, telefonoTrabajo, estadoCivil;
    QString lugarTrabajo, direccionTrabajo, puesto;
    double sueldo = 0;
};

// One guarantor per customer, so an account is reported once for it whatever the number of
// guarantors on file: the greatest name, then cédula.
QHash<QString, Persona> Fiadores(db::Connection& c, const QString& cia)
{
    db::Query q(c);
    q.sql("select clt_codigo, fcl_nombre, fcl_cedula, fcl_telefono, fcl_direccion,")
        .sql("       fcl_telefono_trabajo, fcl_estado_civil, fcl_lugar_trabajo,")
        .sql("       fcl_direccion_trabajo, fcl_puesto, fcl_sueldo")
        .sql("  from fiadores_clientes where cia_codigo = :cia")
        .sql(" order by clt_codigo, fcl_nombre desc, fcl_cedula desc")
        .bind("cia", cia)
        .open();
    QHash<QString, Persona> r;
    for (const db::Row& f : q.rows()) {
        const QString clt = f.str("clt_codigo").trimmed();
        // The rows come in descending order, so the first one with a name wins and the rest are
        // passed over. A nameless row is skipped without taking the customer's place, so the
        // choice holds whether the engine sorts nulls first or last.
        if (r.contains(clt) || f.str("fcl_nombre").trimmed().isEmpty()) continue;
        Persona p;
        p.nombres = f.str("fcl_nombre").trimmed();
        p.cedula = f.str("fcl_cedula").trimmed();
        p.telefono = f.str("fcl_telefono").trimmed();
        p.direccion = f.str("fcl_direccion").trimmed();
        p.telefonoTrabajo = f.str("fcl_telefono_trabajo").trimmed();
        p.estadoCivil = f.str("fcl_estado_civil").trimmed();
        p.lugarTrabajo = f.str("fcl_lugar_trabajo").trimmed();
        p.direccionTrabajo = f.str("fcl_direccion_trabajo").trimmed();
        p.puesto = f.str("fcl_puesto").trimmed();
        p.sueldo = f.dbl("fcl_sueldo");
        r.insert(clt, p);
    }
    return r;
}

QHash<QString, Persona> Conyuges(db::Connection& c, const QString& cia)
{
    db::Query q(c);
    q.sql("select clt_codigo, clc_nombres, clc_apellidos, clc_cedula, clc_telefono,")
        .sql("       clc_direccion, clc_telefono_trabajo, clc_lugar_trabajo, clc_direccion_trabajo")
        .sql("  from clientes_conyuge where cia_codigo = :cia")
        .bind("cia", cia)
        .open();
    QHash<QString, Persona> r;
    for (const db::Row& f : q.rows()) {
        // A row with neither names nor surnames yields no spouse, so FilasDataCredito adds no
        // relation 3 row from it.
        if (NombreCompleto(f.str("clc_nombres"), f.str("clc_apellidos")).isEmpty()) continue;
        Persona p;
        p.nombres = f.str("clc_nombres").trimmed();
        p.apellidos = f.str("clc_apellidos").trimmed();
        p.cedula = f.str("clc_cedula").trimmed();
        p.telefono = f.str("clc_telefono").trimmed();
        p.direccion = f.str("clc_direccion").trimmed();
        p.telefonoTrabajo = f.str("clc_telefono_trabajo").trimmed();
        p.lugarTrabajo = f.str("clc_lugar_trabajo").trimmed();
        p.direccionTrabajo = f.str("clc_direccion_trabajo").trimmed();
        r.insert(f.str("clt_codigo").trimmed(), p);
    }
    return r;
}

// Invoice totals of the company: by location, customer and number, and by location and
// number; with soloCxc only invoices whose type affects receivables.
struct Facturas {
    QHash<QString, double> suma;             // loc, clt, number: sum of fac_neto
    QHash<QString, double> mayor;            // loc, clt, number: largest fac_neto
    QHash<QString, double> mayorSinCliente;  // loc, number
    QHash<QString, double> porCliente;       // clt: sum of every invoice
};
// One pass over the invoices fills all four totals, since the bureau models differ in which one
// they report: the grid models use suma, the per-customer model porCliente, Modelo4
// mayorSinCliente and the other templates mayor.
Facturas LeerFacturas(db::Connection& c, const QString& cia, bool soloCxc)
{
    db::Query q(c);
    q.sql("select f.loc_codigo, f.clt_codigo, f.fac_codigo, f.fac_neto").sql("  from facturas f");
    // The inner join is itself the filter: an invoice whose type does not affect receivables finds
    // no match and drops out.
    if (soloCxc)
        q.sql("  join tipos_documentos t on t.cia_codigo = f.cia_codigo")
            .sql("   and t.tdo_codigo = f.tdo_codigo and t.tdo_afecta_cxc = 'S'");
    q.sql(" where f.cia_codigo = :cia").bind("cia", cia).open();
    Facturas r;
    for (const db::Row& f : q.rows()) {
        const QString loc = f.str("loc_codigo").trimmed();
        const QString clt = f.str("clt_codigo").trimmed();
        const QString num = QString::number(f.integer("fac_codigo"));
        const double neto = f.dbl("fac_neto");
        const QString k = loc + kSep + clt + kSep + num;
        r.suma[k] += neto;
        // The contains test keeps a negative amount: for a single invoice of -50, comparing with
        // the zero of a fresh entry would give 0 instead of -50. C++17 evaluates the right side of
        // an assignment first, so the test runs before the left side creates the entry.
        r.mayor[k] = r.mayor.contains(k) ? std::max(r.mayor[k], neto) : neto;
        // This key leaves the customer out: if two customers have an invoice 7 in the same
        // location, the larger fac_neto stands for both.
        const QString k2 = loc + kSep + num;
        r.mayorSinCliente[k2] =
            r.mayorSinCliente.contains(k2) ? std::max(r.mayorSinCliente[k2], neto) : neto;
        r.porCliente[clt] += neto;
    }
    return r;
}

// Asks the engine's own catalogue through the dialect's statement, which takes the parameters
// table and column; a single row back means the column exists.
bool ExisteColumna(db::Connection& c, const QString& tabla, const QString& columna)
{
    db::Query q(c, c.dialect().columnExistsSql());
    q.bind("table", tabla).bind("column", columna).open();
    return !q.isEmpty();
}

// The financing plan of each invoice (location, number): instalment amount and count. Read
// only where the invoice records keep a financing plan.
QHash<QString, QPair<double, double>> PlanesFinanciamiento(db::Connection& c, const QString& cia)
{
    // With either column lacking, the empty hash is returned before the select below could fail on
    // it. CuentasBuro then reads an instalment amount and count of 0 for every account.
    QHash<QString, QPair<double, double>> r;
    if (!ExisteColumna(c, "facturas_desglose", "fac_monto_cuotas") ||
        !ExisteColumna(c, "facturas_desglose", "fac_cuotas"))
        return r;
    db::Query q(c);
    // An invoice may have several breakdown rows, so each value is its own maximum: rows of (500,
    // 12) and (0, 0) give 500 and 12. The two maxima need not come from the same row.
    q.sql(
         "select loc_codigo, fac_codigo, max(fac_monto_cuotas) as monto, max(fac_cuotas) as cuotas")
        .sql("  from facturas_desglose where cia_codigo = :cia")
        .sql(" group by loc_codigo, fac_codigo")
        .bind("cia", cia)
        .open();
    for (const db::Row& f : q.rows())
        r.insert(f.str("loc_codigo").trimmed() + kSep + QString::number(f.integer("fac_codigo")),
                 {f.dbl("monto"), f.dbl("cuotas")});
    return r;
}

// Overdue lines of every account of the company at the cut-off date (balance over 0.05):
// balance, count and earliest due date, by location, customer and number.
struct Atraso {
    double balance = 0;
    int cuotas = 0;
    QDate primerVence;
};
QHash<QString, Atraso> Atrasos(db::Connection& c, const CriteriosBuro& k)
{
    db::Query q(c);
    q.sql("select loc_codigo, clt_codigo, cxc_codigo, cxc_fecha_vence, cxc_balance")
        .sql("  from transacciones_cxc where cia_codigo = :cia and cxc_balance > 0.05")
        .bind("cia", k.cia);
    // Of the criteria only the customer narrows this read. The others are not needed, because
    // CuentasBuro looks up just the accounts it has already gathered.
    if (!k.clt.trimmed().isEmpty()) q.sql("   and clt_codigo = :clt").bind("clt", k.clt.trimmed());
    q.open();
    QHash<QString, Atraso> r;
    for (const db::Row& f : q.rows()) {
        const QDate vence = f.date("cxc_fecha_vence");
        // A line due on the cut-off day itself is not yet overdue: with a cut-off of 31 March, one
        // due on the 30th counts and one due on the 31st does not. A line without a due date never
        // counts.
        if (!vence.isValid() || vence >= k.corte) continue;
        // Indexing creates the entry, so it comes after the skip above. An account with nothing
        // overdue thus has no entry, and value() gives the caller zeros and an invalid date.
        Atraso& a = r[f.str("loc_codigo").trimmed() + kSep + f.str("clt_codigo").trimmed() + kSep +
                      QString::number(f.integer("cxc_codigo"))];
        a.balance += f.dbl("cxc_balance");
        ++a.cuotas;
        if (!a.primerVence.isValid() || vence < a.primerVence) a.primerVence = vence;
    }
    return r;
}

// An invalid date means no date was recorded, so the other one wins; two invalid dates give an
// invalid one.
QDate Mayor(const QDate& a, const QDate& b)
{
    if (!a.isValid()) return b;
    if (!b.isValid()) return a;
    return std::max(a, b);
}
// The checks matter more here than in Mayor: a null QDate sorts before every real date, so without
// them one undated line would erase the account's earliest date.
QDate Menor(const QDate& a, const QDate& b)
{
    if (!a.isValid()) return b;
    if (!b.isValid()) return a;
    return std::min(a, b);
}

// Splits the models into the two ways of reckoning in CuentasBuro: grid models take overdue
// figures from Atrasos, the others from the lines themselves in Acumular.
bool ModeloGrid(ModeloBuro m)
{
    return m == ModeloBuro::Modelo1 || m == ModeloBuro::Modelo2;
}

// Adds one line into its account. Template models count balances under 10 as nothing.
void Acumular(CuentaBuro& a, const db::Row& l, const CriteriosBuro& k, bool grid)
{
    // Called once for each line of the account. Sums, maxima and minima make the result the same
    // whatever order the lines come in.
    const double balance = l.dbl("cxc_balance");
    const QDate vence = l.date("cxc_fecha_vence");
    // The account key holds no document type, so lines of two types can meet in one account; the
    // code that sorts last as text is kept.
    a.tdo_codigo = std::max(a.tdo_codigo, l.str("tdo_codigo").trimmed());
    a.fac_fecha = Menor(a.fac_fecha, l.date("cxc_fecha"));
    a.monto_original += l.dbl("cxc_monto_original");
    a.fecha_ultimo_pago = Mayor(a.fecha_ultimo_pago, l.date("cxc_fecha_ultimo_pago"));
    a.fecha_vence = Mayor(a.fecha_vence, vence);
    a.cxc_codigo = std::max(a.cxc_codigo, l.integer("cxc_codigo"));
    // The grid models stop here with the plain sum, small balances included, since CuentasBuro
    // sets their overdue balance and days later.
    if (grid) {
        a.balance_real += balance;
        return;
    }
    // The limit applies to each line, not to the account: three lines of 9 add nothing, and the
    // account ends with a balance of 0 rather than 27.
    if (balance >= 10) {
        a.balance_real += balance;
        if (vence.isValid() && vence < k.corte) a.balance_atrazado += balance;
        // The oldest line sets the account's days: with a cut-off of 31 March, due dates of 1 and
        // 21 March give 30 and 10, and 30 stays. A line due after the cut-off gives a negative
        // number, which cannot raise a count of zero or more.
        const int dias = vence.isValid() ? static_cast<int>(vence.daysTo(k.corte)) : 0;
        a.dias_vencidos = std::max(a.dias_vencidos, dias);
    }
}

// Run only when an account is opened. Every account key contains the customer, so its later lines
// would bring the same identity.
void Identidad(CuentaBuro& a, const db::Row& l)
{
    a.clt_nombres = NombreCompleto(l.str("clt_nombres"), l.str("clt_apellidos"));
    a.clt_cedula = l.str("clt_cedula").trimmed();
    a.clt_telefono = l.str("clt_telefono").trimmed();
    a.clt_direccion = l.str("clt_direccion").trimmed();
    a.clt_celular = l.str("clt_celular").trimmed();
}

// The 'g' format drops trailing zeros, so 1500 prints as "1500" and not "1500.00". QString::number
// ignores the user's locale: the decimal sign is a point and thousands are not separated.
QString Texto(double v)
{
    return QString::number(num::redondearMonto(v), 'g', 15);
}
// A missing date becomes an empty cell.
QString Texto(const QDate& d)
{
    return d.isValid() ? d.toString("dd/MM/yyyy") : QString();
}

}  // namespace

TablaStatusBuro TablaStatusBuro::leer(db::Connection& c, const QString& cia)
{
    db::Query q(c);
    // Both lookups return the first row that fits, so the ascending order is part of their result:
    // unsorted, codigoDesde could skip over the nearest limit.
    q.sql("select dias, hasta_dias, codigo from status_buro_credito")
        .sql(" where cia_codigo = :cia order by dias")
        .bind("cia", cia)
        .open();
    TablaStatusBuro t;
    for (const db::Row& f : q.rows())
        t.filas << Fila{f.toInt("dias"), f.toInt("hasta_dias"), f.str("codigo").trimmed()};
    return t;
}

// Treats dias as the upper border of each step and ignores hasta. With rows at 0, 30 and 60, 0
// days takes the first, 1 to 30 the second, 45 the third, and 61 finds none and gives an empty
// code.
QString TablaStatusBuro::codigoDesde(int dias) const
{
    for (const Fila& f : filas)
        if (f.dias >= dias) return f.codigo;
    return {};
}

// Both ends belong to the range: with rows 1-30 and 31-60, day 30 takes the first and day 31 the
// second. Days in a gap between rows give an empty code, and where ranges overlap the one that
// starts lower wins.
QString TablaStatusBuro::codigoRango(int dias) const
{
    for (const Fila& f : filas)
        if (dias >= f.dias && dias <= f.hasta) return f.codigo;
    return {};
}

// Works in stages that depend on each other: gather the accounts, fill amounts and status from the
// side tables, add the late charges, copy the guarantors' rows, then sort. Age is measured at
// k.corte, while hoy serves only the late charges.
QList<CuentaBuro> CuentasBuro(db::Connection& c, const CriteriosBuro& k, const OpcionesBuro& o,
                              const ParametrosCargo& cargos, const QDate& hoy)
{
    const bool grid = ModeloGrid(o.modelo);
    const bool porCliente = o.modelo == ModeloBuro::PorCliente;
    const bool numeroCompania = o.modelo == ModeloBuro::Modelo4 || o.modelo == ModeloBuro::Modelo5;
    // For Modelo4 and PorCliente the option to include guarantors has no effect.
    const bool conFiadores = o.incluirFiadores && (grid || o.modelo == ModeloBuro::Modelo3 ||
                                                   o.modelo == ModeloBuro::Modelo5);

    // Accounts in the order their first line came.
    QList<CuentaBuro> cuentas;
    // Holds positions in the list rather than pointers, since appending an account may move the
    // ones already there.
    QHash<QString, int> indice;
    for (const db::Row& l : LineasReportadas(c, k)) {
        // An annulled line is no debt of the customer: no model reports it.
        if (l.str("cxc_estado").trimmed() == "R") continue;
        if (grid) {
            // The grid models leave out lines dated after the cut-off; the template models
            // report today's balances.
            const QDate fecha = l.date("cxc_fecha");
            // A line without a date cannot be placed after the cut-off, so it stays in.
            if (fecha.isValid() && fecha > k.corte) continue;
        }
        const QString loc = l.str("loc_codigo").trimmed();
        const QString clt = l.str("clt_codigo").trimmed();
        const QString num = QString::number(l.integer("cxc_codigo"));
        // The per-customer model merges all locations and invoices of a customer into one account.
        // Elsewhere an account is one invoice number of a customer in a location.
        const QString clave = porCliente ? clt : loc + kSep + clt + kSep + num;
        auto it = indice.find(clave);
        if (it == indice.end()) {
            CuentaBuro a;
            a.cia_codigo = l.str("cia_codigo").trimmed();
            a.loc_codigo = loc;
            a.clt_codigo = clt;
            Identidad(a, l);
            if (porCliente)
                a.numero_cuenta = a.clt_cedula;
            else
                a.numero_cuenta = (numeroCompania ? a.cia_codigo : loc) + '-' + clt + '-' + num;
            it = indice.insert(clave, static_cast<int>(cuentas.size()));
            cuentas << a;
        }
        // The reference is taken only after the append above, which could have left an earlier one
        // dangling.
        CuentaBuro& a = cuentas[*it];
        // The location is not part of the per-customer key, so the greatest code among the
        // customer's lines is kept.
        if (porCliente) a.loc_codigo = std::max(a.loc_codigo, loc);
        Acumular(a, l, k, grid);
    }
    if (cuentas.isEmpty()) return {};

    const TablaStatusBuro status = TablaStatusBuro::leer(c, k.cia);
    if (grid) {
        const Facturas fac = LeerFacturas(c, k.cia, true);
        const QHash<QString, Atraso> atrasos = Atrasos(c, k);
        for (CuentaBuro& a : cuentas) {
            const QString clave =
                a.loc_codigo + kSep + a.clt_codigo + kSep + QString::number(a.cxc_codigo);
            // An account without a matching invoice gets 0 here, and CeldasModelo1 then prints the
            // original amount of the lines instead.
            a.fac_neto = fac.suma.value(clave);
            const Atraso at = atrasos.value(clave);
            a.balance_atrazado = at.balance;
            a.cuotas_atrasadas = at.cuotas;
            // The earliest overdue instalment sets the days; an account with nothing overdue has
            // an invalid date here and gets 0.
            a.dias_atrasados =
                at.primerVence.isValid() ? static_cast<int>(at.primerVence.daysTo(k.corte)) : 0;
            // Zero days is asked for only when the account counts as paid, so an open one asks for
            // at least 1. With table rows at 0 and 30, a balance of 0.50 takes the first row,
            // while 800 not yet due takes the second, the same as 800 overdue by 10 days.
            if (a.balance_real <= 0.99)
                a.status = status.codigoDesde(0);
            else
                a.status = status.codigoDesde(a.dias_atrasados > 0 ? a.dias_atrasados : 1);
            // An account just overdue can share its table row with one that is up to date. Where
            // that row's code is N, Modelo2 tells them apart by the overdue balance, ignoring up
            // to 0.99.
            if (o.modelo == ModeloBuro::Modelo2 && a.status == "N" && a.balance_atrazado > 0.99)
                a.status = "A";
        }
    } else {
        // Unlike the grid branch, this counts invoices of every type, whether or not the type
        // affects receivables.
        const Facturas fac = LeerFacturas(c, k.cia, false);
        const auto planes = PlanesFinanciamiento(c, k.cia);
        QHash<QString, double> cuotaCliente;
        if (porCliente) {
            db::Query q(c);
            // The customer's instalment is the largest original amount among its active lines. The
            // three excluded payment codes are the ones Inicial tests, so the two lists must
            // change together.
            q.sql("select clt_codigo, max(cxc_monto_original) as monto from transacciones_cxc")
                .sql(" where cia_codigo = :cia and pag_codigo not in ('INI', 'INP', 'CIN')")
                .sql("   and cxc_estado = 'A' group by clt_codigo")
                .bind("cia", k.cia)
                .open();
            for (const db::Row& f : q.rows())
                cuotaCliente.insert(f.str("clt_codigo").trimmed(), f.dbl("monto"));
        }
        for (CuentaBuro& a : cuentas) {
            const QString num = QString::number(a.cxc_codigo);
            if (porCliente) {
                a.monto_facturado = fac.porCliente.value(a.clt_codigo);
                a.monto_cuota = cuotaCliente.value(a.clt_codigo);
                a.cuotas = 0;
            } else {
                // Modelo4 finds the invoice by location and number alone; the other models also
                // need the customer on the invoice to match the one on the line.
                a.monto_facturado =
                    o.modelo == ModeloBuro::Modelo4
                        ? fac.mayorSinCliente.value(a.loc_codigo + kSep + num)
                        : fac.mayor.value(a.loc_codigo + kSep + a.clt_codigo + kSep + num);
                // An invoice without a plan gives a pair of zeros.
                const auto plan = planes.value(a.loc_codigo + kSep + num);
                a.monto_cuota = plan.first;
                a.cuotas = plan.second;
            }
            // With no invoice amount to show, the sum of the lines' original amounts stands in for
            // it.
            a.fac_neto = num::esCero(a.monto_facturado) ? a.monto_original : a.monto_facturado;
            // The order of the tests matters. The balance already leaves out lines under 10, so an
            // account with only such remainders is settled and gets S before its age is looked at.
            // A positive overdue balance implies at least one overdue day for codigoDesde.
            if (num::esCero(a.balance_real))
                a.status = "S";
            else if (a.balance_atrazado > 0)
                a.status = status.codigoDesde(a.dias_vencidos);
            else
                a.status = "N";
        }
        // Only the template models carry late charges; for the grid models the option is not read.
        if (o.incluirMora) {
            QHash<QString, double> mora;
            QHash<QString, double> ultimoPago;
            const bool conPago = porCliente || o.modelo == ModeloBuro::Modelo5;
            if (conPago) {
                db::Query q(c);
                // Newest first within each customer, with the higher number ahead on equal dates,
                // so the first row met below is the latest active RI document.
                q.sql("select cxc.clt_codigo, cxc.cxc_monto_original, cxc.cxc_fecha")
                    .sql("  from transacciones_cxc cxc join tipos_documentos tdo")
                    .sql(
                        "    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = "
                        "cxc.tdo_codigo")
                    .sql(
                        " where cxc.cia_codigo = :cia and tdo.tdo_tipo = 'RI' and cxc.cxc_estado = "
                        "'A'")
                    .sql(" order by cxc.clt_codigo, cxc.cxc_fecha desc, cxc.cxc_codigo desc")
                    .bind("cia", k.cia)
                    .open();
                for (const db::Row& f : q.rows()) {
                    const QString clt = f.str("clt_codigo").trimmed();
                    // Without this test insert would replace the value, leaving the oldest amount
                    // instead of the latest.
                    if (!ultimoPago.contains(clt))
                        ultimoPago.insert(clt, f.dbl("cxc_monto_original"));
                }
            }
            for (CuentaBuro& a : cuentas) {
                // The charges are reckoned for the whole customer, so they are asked for once and
                // reused for its other accounts. A customer with three invoices and charges of 120
                // shows 120 on each of them.
                if (!mora.contains(a.clt_codigo))
                    mora.insert(a.clt_codigo,
                                TotalCargos(CargosMoraCliente(c, cargos, a.cia_codigo, a.clt_codigo,
                                                              {}, 0, hoy)));
                a.mora = mora.value(a.clt_codigo);
                a.monto_ultimo_pago = ultimoPago.value(a.clt_codigo);
            }
        }
    }

    if (conFiadores) {
        const QHash<QString, Persona> fiadores = Fiadores(c, k.cia);
        // A second list is built because appending to cuentas while walking it would invalidate
        // the loop.
        QList<CuentaBuro> todas;
        for (const CuentaBuro& a : std::as_const(cuentas)) {
            todas << a;
            const auto f = fiadores.constFind(a.clt_codigo);
            if (f == fiadores.constEnd()) continue;
            // The copy brings over every amount, date and status of the customer's account, so
            // only the person's details and the exceptions below need setting. This is why the
            // amounts above must be final by now.
            CuentaBuro g = a;
            g.tipo = 2;
            g.clt_nombres = f->nombres;
            g.clt_cedula = f->cedula;
            g.clt_telefono = f->telefono;
            g.clt_direccion = f->direccion;
            // The grid models give the customer's mobile, the template models the
            // guarantor's work phone.
            if (!grid) {
                g.clt_celular = f->telefonoTrabajo;
                g.cuotas = 0;
                // The customer's own row is numbered by company in this model and the guarantor's
                // by location: "1-C5-120" beside "01-C5-120".
                if (o.modelo == ModeloBuro::Modelo5)
                    g.numero_cuenta =
                        a.loc_codigo + '-' + a.clt_codigo + '-' + QString::number(a.cxc_codigo);
            }
            todas << g;
        }
        cuentas = todas;
    }
    // The type comes last in the key, so the rows of one invoice stay together. Codes compare as
    // text, which puts location "10" before "2", but invoice numbers compare as numbers. The sort
    // is stable, so rows with equal keys keep their order.
    std::stable_sort(cuentas.begin(), cuentas.end(), [](const CuentaBuro& x, const CuentaBuro& y) {
        return std::tie(x.cia_codigo, x.loc_codigo, x.clt_codigo, x.cxc_codigo, x.tipo) <
               std::tie(y.cia_codigo, y.loc_codigo, y.clt_codigo, y.cxc_codigo, y.tipo);
    });
    return cuentas;
}

// The cells carry no names, so their order alone tells what each one is. Balances up to 0.99 print
// as "0.00", the same limit under which CuentasBuro gives the account its zero-day status.
QStringList CeldasModelo1(const CuentaBuro& r)
{
    return {r.clt_nombres,
            r.clt_cedula,
            r.clt_direccion,
            r.clt_telefono,
            r.clt_celular,
            r.loc_codigo + '-' + QString::number(r.cxc_codigo),
            Texto(r.fac_fecha),
            Texto(num::esCero(r.fac_neto) ? r.monto_original : r.fac_neto),
            r.status,
            r.balance_real <= 0.99 ? QStringLiteral("0.00") : Texto(r.balance_real),
            Texto(r.balance_atrazado),
            Texto(r.fecha_ultimo_pago),
            Texto(r.fecha_vence)};
}

// The days cell stays empty unless an instalment is overdue. Unlike in CeldasModelo1, a remainder
// of 0.99 or less is printed with its real amount, and balance_real fills two neighbouring cells.
QStringList CeldasModelo2(const CuentaBuro& r)
{
    return {r.clt_codigo,
            r.loc_codigo + '-' + QString::number(r.cxc_codigo),
            r.clt_nombres,
            r.clt_cedula,
            r.clt_direccion,
            r.clt_telefono,
            QStringLiteral("0"),
            Texto(r.fac_fecha),
            QString::number(r.cuotas_atrasadas),
            r.cuotas_atrasadas > 0 ? QString::number(r.dias_atrasados) : QString(),
            Texto(r.balance_atrazado),
            Texto(r.balance_real),
            Texto(r.balance_real),
            Texto(r.fecha_ultimo_pago),
            r.status,
            QString::number(r.tipo)};
}

// Pairs by position with ValoresPlantillaBuro: a column added, removed or moved here needs the
// same change there, or the values after it land under the wrong name.
QStringList ColumnasPlantillaBuro()
{
    return {"tipo",
            "cia_codigo",
            "loc_codigo",
            "clt_codigo",
            "cxc_codigo",
            "tdo_codigo",
            "numero_cuenta",
            "fac_fecha",
            "monto_original",
            "balance_real",
            "fecha_ultimo_pago",
            "fecha_vence",
            "clt_nombres",
            "clt_cedula",
            "clt_telefono",
            "clt_direccion",
            "clt_celular",
            "balance_atrazado",
            "monto_facturado",
            "dias_vencidos",
            "monto_cuota",
            "cuotas",
            "status",
            "fac_neto",
            "mora",
            "monto_ultimo_pago"};
}

QVariantList ValoresPlantillaBuro(const CuentaBuro& r)
{
    // A missing date becomes an invalid QVariant, so it stays apart from a real value. Dates and
    // numbers keep their types here, unlike the text cells of the two grid models.
    auto fecha = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    auto m = [](double v) { return QVariant(num::redondearMonto(v)); };
    return {r.tipo,
            r.cia_codigo,
            r.loc_codigo,
            r.clt_codigo,
            r.cxc_codigo,
            r.tdo_codigo,
            r.numero_cuenta,
            fecha(r.fac_fecha),
            m(r.monto_original),
            m(r.balance_real),
            fecha(r.fecha_ultimo_pago),
            fecha(r.fecha_vence),
            r.clt_nombres,
            r.clt_cedula,
            r.clt_telefono,
            r.clt_direccion,
            r.clt_celular,
            m(r.balance_atrazado),
            m(r.monto_facturado),
            r.dias_vencidos,
            m(r.monto_cuota),
            m(r.cuotas),
            r.status,
            m(r.fac_neto),
            m(r.mora),
            m(r.monto_ultimo_pago)};
}

// These names are also the keys of the hashes FilasDataCredito builds, partly from the column
// names of its query, so a name changed on one side only finds no value. A hash keeps no order:
// the order of the columns exists only here.
QStringList ColumnasDataCredito()
{
    return {"cia_descripcion",
            "loc_descripcion",
            "cia_codigo",
            "loc_codigo",
            "tdo_codigo",
            "cxc_codigo",
            "pag_codigo",
            "clt_codigo",
            "cxc_item",
            "cxc_fecha",
            "cxc_fecha_vence",
            "cxc_monto_original",
            "cxc_interes",
            "cxc_interes_pagado",
            "cxc_interes_pendiente",
            "cxc_mora_pendiente",
            "mon_codigo",
            "mon_tasa",
            "tdo_descripcion",
            "tdo_debito_credito",
            "tdo_tipo",
            "clt_tipo_entidad",
            "clt_nombres",
            "clt_apellidos",
            "clt_telefono",
            "clt_cedula",
            "clt_rnc",
            "clt_direccion",
            "clt_descripcion",
            "clt_sexo",
            "clt_estado_civil",
            "pro_codigo",
            "sec_codigo",
            "tcl_codigo",
            "cgr_codigo",
            "cob_codigo",
            "stc_codigo",
            "cob_nombre",
            "pro_descripcion",
            "sec_descripcion",
            "stc_descripcion",
            "cgr_descripcion",
            "clt_celular",
            "clt_nombre_completo",
            "div_descripcion",
            "div_codigo",
            "div_descripcion_corta",
            "glo_descripcion",
            "glo_codigo",
            "cxc_fecha_ultimo_pago",
            "clt_fecha_ultimo_pago",
            "cgr_indicador_relacionado",
            "cxc_capital",
            "cxc_capital_pagado",
            "cxc_capital_pendiente",
            "clt_indicador_datacredito",
            "cxc_autorizada",
            "clt_fecha_nacimiento",
            "clt_lugar_trabajo",
            "clt_puesto_trabajo",
            "clt_direccion_trabajo",
            "clt_sueldo",
            "clt_tipo_relacion",
            "fac_cuotas",
            "cxc_cuotas",
            "dias_vencidos",
            "cxc_balance",
            "novencido",
            "vencido130dias",
            "vencido3160dias",
            "vencido6190dias",
            "vencido91120dias",
            "vencido121150dias",
            "vencido151180dias",
            "vencidomas180dias",
            "pai_descripcion",
            "pai_gentilicio",
            "cxc_monto_ultimo_pago",
            "numero_cuenta",
            "fac_monto_cuota",
            "cxc_monto_cuota",
            "forma_pago",
            "tasa_interes",
            "status",
            "mora",
            "mora130dias",
            "mora3160dias",
            "mora6190dias",
            "mora91120dias",
            "mora121150dias",
            "mora151180dias",
            "moramas180dias"};
}

namespace {

// The ageing bucket of days overdue: 0 not due, 1 for 1-30 ... 7 for more than 180.
int Tramo(int dias)
{
    if (dias <= 0) return 0;
    // Subtracting 1 makes each step end on a multiple of 30: day 30 gives 29/30+1 = 1 and day 31
    // gives 30/30+1 = 2. Day 180 gives 6 and day 181 gives 7, where min holds everything older.
    return std::min(7, (dias - 1) / 30 + 1);
}

// Indexed by the result of Tramo, so the order and the eight entries must follow its numbers.
const char* const kVencido[] = {"novencido",         "vencido130dias",   "vencido3160dias",
                                "vencido6190dias",   "vencido91120dias", "vencido121150dias",
                                "vencido151180dias", "vencidomas180dias"};
// Lines not yet due have no charge column, hence the null at 0. Whoever indexes this must start at
// 1, as FilasDataCredito does.
const char* const kMora[] = {nullptr,         "mora130dias",    "mora3160dias",   "mora6190dias",
                             "mora91120dias", "mora121150dias", "mora151180dias", "moramas180dias"};

// The first employment record of each customer.
QHash<QString, db::Row> Trabajos(db::Connection& c, const QString& cia)
{
    db::Query q(c);
    q.sql("select clt_codigo, tra_descripcion, tra_puesto, tra_direccion, tra_sueldo")
        .sql("  from clientes_trabajos where cia_codigo = :cia order by clt_codigo, tra_codigo")
        .bind("cia", cia)
        .open();
    QHash<QString, db::Row> r;
    for (const db::Row& f : q.rows()) {
        const QString clt = f.str("clt_codigo").trimmed();
        // The rows come ordered by tra_codigo, so the first one stays; an unguarded insert would
        // leave the last.
        if (!r.contains(clt)) r.insert(clt, f);
    }
    return r;
}

// FilasDataCredito reads these columns as numbers. An amount added to the query but not listed
// here would come out as text.
const QSet<QString> kNumeros = {"cxc_monto_original",    "cxc_balance",
                                "cxc_mora_pendiente",    "cxc_interes",
                                "cxc_interes_pagado",    "cxc_interes_pendiente",
                                "cxc_capital",           "cxc_capital_pagado",
                                "cxc_capital_pendiente", "mon_tasa"};

// Lines with these payment codes are not counted as instalments of an account.
bool Inicial(const QString& pag)
{
    return pag == "INI" || pag == "INP" || pag == "CIN";
}

}  // namespace

// Makes one row per receivable line, with a copy for the guarantor and another for the spouse when
// asked for. No line is left out for being dated after the cut-off; k.corte serves to count
// overdue days and hoy to reckon late charges.
QList<QVariantHash> FilasDataCredito(db::Connection& c, const CriteriosBuro& k,
                                     const OpcionesEstandar& o, const ParametrosCargo& cargos,
                                     const QDate& hoy)
{
    // The lines are kept in a list because they are walked up to three times: for the instalments,
    // for the charges and for the rows. Annulled ones go first, so that none of these counts them.
    QList<db::Row> lineas;
    for (const db::Row& l : LineasReportadas(c, k))
        if (l.str("cxc_estado").trimmed() != "R") lineas << l;
    if (lineas.isEmpty()) return {};

    const TablaStatusBuro status = TablaStatusBuro::leer(c, k.cia);
    const QHash<QString, db::Row> trabajos = Trabajos(c, k.cia);
    // With the option off the hash stays empty, and the lookup at the end of each row finds nobody
    // to add.
    const QHash<QString, Persona> fiadores =
        o.codeudor ? Fiadores(c, k.cia) : QHash<QString, Persona>();
    const QHash<QString, Persona> conyuges =
        o.conyuge ? Conyuges(c, k.cia) : QHash<QString, Persona>();

    // Instalments of each account: their count and largest amount.
    QHash<QString, QPair<int, double>> cuotas;
    for (const db::Row& l : std::as_const(lineas)) {
        // With an INI line of 2000 and twelve others of 500, the account has 12 instalments and a
        // largest one of 500, not 13 and 2000.
        if (Inicial(l.str("pag_codigo").trimmed())) continue;
        auto& cu = cuotas[l.str("loc_codigo").trimmed() + kSep + l.str("tdo_codigo").trimmed() +
                          kSep + QString::number(l.integer("cxc_codigo"))];
        ++cu.first;
        cu.second = std::max(cu.second, l.dbl("cxc_monto_original"));
    }
    // Late charges of each account's lines, by line.
    QHash<QString, double> cargoLinea;
    if (o.incluirMora) {
        QSet<QString> vistas;
        for (const db::Row& l : std::as_const(lineas)) {
            const QString clt = l.str("clt_codigo").trimmed();
            // One call returns the charges of all the customer's lines, so each customer is asked
            // for once however many lines it has.
            if (vistas.contains(clt)) continue;
            vistas.insert(clt);
            for (const LineaConCargo& x : CargosMoraCliente(c, cargos, k.cia, clt, {}, 0, hoy))
                cargoLinea.insert(x.loc_codigo + kSep + x.tdo_codigo + kSep +
                                      QString::number(x.cxc_codigo) + kSep +
                                      QString::number(x.cxc_item),
                                  x.cargo);
        }
    }

    QList<QVariantHash> filas;
    for (const db::Row& l : std::as_const(lineas)) {
        QVariantHash f;
        // Dates and amounts typed, as each engine returns them differently.
        for (const QString& col : l.columnNames()) {
            // The name decides the type, dates first. A null stays an invalid QVariant, whereas a
            // blank text becomes an empty string.
            if (col.contains("fecha"))
                f.insert(col, l.isNull(col) ? QVariant() : QVariant(l.date(col)));
            else if (kNumeros.contains(col))
                f.insert(col, l.isNull(col) ? QVariant() : QVariant(l.dbl(col)));
            else if (col == "cxc_codigo" || col == "cxc_item")
                f.insert(col, l.integer(col));
            else
                f.insert(col, l.isNull(col) ? QVariant() : QVariant(l.str(col).trimmed()));
        }
        const QString loc = l.str("loc_codigo").trimmed();
        const QString tdo = l.str("tdo_codigo").trimmed();
        const QString clt = l.str("clt_codigo").trimmed();
        const QString num = QString::number(l.integer("cxc_codigo"));
        const QString cuenta = loc + kSep + tdo + kSep + num;
        // Rounded once, so that the status limit, the age column and the printed balance all work
        // from the same figure.
        const double balance = num::redondearMonto(l.dbl("cxc_balance"));
        const QDate vence = l.date("cxc_fecha_vence");
        // A line not yet due gives a negative number, held at 0 so that Tramo puts it in the
        // column for not due. A line without a due date goes there as well.
        const int dias = vence.isValid() ? std::max<qint64>(0, vence.daysTo(k.corte)) : 0;

        // J needs an RNC and no cédula. A customer with both, or with neither, is reported as F.
        f["clt_tipo_entidad"] =
            l.str("clt_cedula").trimmed().isEmpty() && !l.str("clt_rnc").trimmed().isEmpty() ? "J"
                                                                                             : "F";
        f["clt_nombre_completo"] = NombreCompleto(l.str("clt_nombres"), l.str("clt_apellidos"));
        // A customer without an employment record gets an empty row here, and the four work
        // columns stay null.
        const db::Row t = trabajos.value(clt);
        f["clt_lugar_trabajo"] =
            t.isEmpty() ? QVariant() : QVariant(t.str("tra_descripcion").trimmed());
        f["clt_puesto_trabajo"] =
            t.isEmpty() ? QVariant() : QVariant(t.str("tra_puesto").trimmed());
        f["clt_direccion_trabajo"] =
            t.isEmpty() ? QVariant() : QVariant(t.str("tra_direccion").trimmed());
        f["clt_sueldo"] = t.isEmpty() ? QVariant() : QVariant(t.dbl("tra_sueldo"));
        // 1 marks the customer itself; the copies made further down carry 2 for the guarantor and
        // 3 for the spouse.
        f["clt_tipo_relacion"] = 1;
        const auto cu = cuotas.value(cuenta);
        // An account that has only lines with the excluded payment codes finds no entry and shows
        // 0 instalments of 0.
        f["fac_cuotas"] = cu.first;
        f["cxc_cuotas"] = cu.first;
        f["fac_monto_cuota"] = cu.second;
        f["cxc_monto_cuota"] = cu.second;
        f["dias_vencidos"] = dias;
        f["cxc_balance"] = balance;
        // All the age columns start at zero and the whole balance goes into one: 800 overdue by 45
        // days gives Tramo 2 and lands in vencido3160dias.
        for (int i = 0; i < 8; ++i) f[kVencido[i]] = 0.0;
        f[kVencido[Tramo(dias)]] = balance;
        f["cxc_monto_ultimo_pago"] = QVariant();
        f["numero_cuenta"] = QString(loc + '-' + clt + '-' + num);
        f["forma_pago"] = QStringLiteral("CREDITO");
        f["tasa_interes"] = QVariant();
        // Balances of 100 or less are reported as settled.
        f["status"] = balance <= 100 ? QStringLiteral("S") : status.codigoRango(dias);
        f["mora"] = QVariant();
        for (int i = 1; i < 8; ++i) f[kMora[i]] = 0.0;
        // A charge fills mora whenever it is positive, but an age column only when the line is
        // overdue and still has a balance. A charge of 35 at 45 days shows in both mora and
        // mora3160dias.
        if (o.incluirMora) {
            const double cargo =
                cargoLinea.value(cuenta + kSep + QString::number(l.toInt("cxc_item")));
            if (cargo > 0) {
                f["mora"] = cargo;
                if (dias >= 1 && balance > 0) f[kMora[Tramo(dias)]] = cargo;
            }
        }
        filas << f;

        // Copies the finished row, amounts included, and puts the other person's details in. What
        // a Persona does not hold, such as sex and birth date, is blanked so the customer's is not
        // reported as theirs; province, sector and the other customer codes stay.
        auto otra = [&](const Persona& p, int relacion) {
            QVariantHash g = f;
            g["clt_tipo_relacion"] = relacion;
            g["clt_tipo_entidad"] = QStringLiteral("F");
            g["clt_nombres"] = p.nombres;
            g["clt_apellidos"] = p.apellidos;
            g["clt_nombre_completo"] = NombreCompleto(p.nombres, p.apellidos);
            g["clt_cedula"] = p.cedula;
            g["clt_rnc"] = QString();
            g["clt_telefono"] = p.telefono;
            g["clt_celular"] = p.telefonoTrabajo;
            g["clt_direccion"] = p.direccion;
            g["clt_descripcion"] = QString();
            g["clt_sexo"] = QString();
            g["clt_estado_civil"] = p.estadoCivil;
            g["clt_fecha_nacimiento"] = QVariant();
            g["clt_lugar_trabajo"] = p.lugarTrabajo;
            g["clt_puesto_trabajo"] = p.puesto;
            g["clt_direccion_trabajo"] = p.direccionTrabajo;
            g["clt_sueldo"] = p.sueldo;
            filas << g;
        };
        if (const auto it = fiadores.constFind(clt); it != fiadores.constEnd()) otra(*it, 2);
        if (const auto it = conyuges.constFind(clt); it != conyuges.constEnd()) otra(*it, 3);
    }
    // By customer, account and relation, the lines of an account together.
    std::stable_sort(filas.begin(), filas.end(), [](const QVariantHash& x, const QVariantHash& y) {
        // The relation comes before the item, so with two instalments the customer's two lines
        // come first, then the guarantor's two, then the spouse's. Number and item are compared as
        // numbers, since as text item 10 would come before item 2.
        auto clave = [](const QVariantHash& h) {
            return std::make_tuple(
                h.value("cia_codigo").toString(), h.value("clt_codigo").toString(),
                h.value("loc_codigo").toString(), h.value("tdo_codigo").toString(),
                h.value("cxc_codigo").toLongLong(), h.value("clt_tipo_relacion").toInt(),
                h.value("cxc_item").toInt());
        };
        return clave(x) < clave(y);
    });
    return filas;
}
