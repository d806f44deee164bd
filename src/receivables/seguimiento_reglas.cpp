/*
 * Reads the data for following up customers' debts: the list of documents to call about, the extra
 * contact lines of a customer, the portfolio statistics, and the option lists for their filters.
 * The call list and the statistics start from the same invoice selection and add their own
 * conditions to it. Stored dates are turned into plain days and mostly compared here, not in SQL.
 * The queries are limited to the session's company, so that global must be set before any of them
 * runs.
 */
#include "receivables/seguimiento_reglas.h"

#include <QHash>
#include <QSet>
#include <cmath>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

// Cuts first and trims afterwards, so leading blanks count towards n and a cut that ends in blanks
// comes out shorter: "ANA  PEREZ" with n = 5 gives "ANA".
QString corto(const db::Row& r, const QString& col, int n)
{
    return r.str(col).left(n).trimmed();
}

// Each value of the list bound as its own parameter.
void enLista(db::Query& q, const QString& columna, const QString& prefijo,
             const QStringList& valores)
{
    // An empty list adds no condition and so means every value, not none; "in ()" would not be
    // valid SQL either.
    if (valores.isEmpty()) return;
    QStringList marcas;
    for (int i = 0; i < valores.size(); ++i) {
        // Two values with prefix "loc" give "in (:loc0, :loc1)". Lists in the same query need
        // different prefixes, or their parameters would share names.
        const QString p = prefijo + QString::number(i);
        marcas << ":" + p;
        q.bind(p, valores[i].trimmed());
    }
    q.sql(" and " + columna + " in (" + marcas.join(", ") + ")");
}

// The day of a stored date, whether the engine hands it over as a date, a date and time or text.
QDate dia(const QVariant& v)
{
    // A null becomes an invalid QDate. Qt orders that below any valid date, and daysTo returns 0
    // for it; the comparisons further down follow from this.
    if (v.isNull()) return {};
    // The first ten characters are the yyyy-MM-dd part, so a time behind it is dropped.
    if (v.typeId() == QMetaType::QString) return QDate::fromString(v.toString().left(10), Qt::ISODate);
    return v.toDate();
}

// The open invoice documents of the company, with their customers.
void desdeCartera(db::Query& q)
{
    // Goes after the caller's select list and leaves the where clause open, so callers continue
    // with "and ..." and rely on the aliases cxc, clt and tdo. The balance is not tested here,
    // that is left to them. A null cxc_estado is dropped too, because null <> 'R' is not true in
    // SQL.
    q.sql("  from transacciones_cxc cxc")
        .sql("  join clientes clt on clt.cia_codigo = cxc.cia_codigo")
        .sql("   and clt.clt_codigo = cxc.clt_codigo")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo")
        .sql("   and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(" where cxc.cia_codigo = :cia")
        .sql("   and cxc.cxc_estado <> 'R'")
        .sql("   and tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'D'")
        .bind("cia", gs_cia_codigo);
}

}  // namespace

// Streams the rows to porFila as they are read and returns how many were passed on, which can be
// fewer than the query yields once the day range is applied. A missing collector or cut-off date
// throws before any query is built.
qsizetype ConsultaLlamadas(db::Connection& c, const FiltroLlamadas& f,
                           const std::function<void(const db::Cursor&)>& porFila)
{
    if (f.cobrador.trimmed().isEmpty()) throw Rechazo(kFaltaCobradorLlamadas);
    if (!f.corte.isValid()) throw Rechazo(kFaltaFechaCorte);
    db::Query q(c);
    q.sql("select cxc.cia_codigo, cxc.clt_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.pag_codigo,")
        .sql("       cxc.cxc_fecha, cxc.cxc_fecha_vence, cxc.cxc_balance, clt.clt_nombres,")
        .sql("       clt.clt_telefono, clt.pro_codigo, clt.sec_codigo");
    desdeCartera(q);
    // Without coalesce, documents with a null pag_codigo would vanish, as null <> 'INI' is not
    // true in SQL.
    q.sql("   and cxc.cxc_fecha < :corte")
        .sql("   and coalesce(cxc.pag_codigo, '') <> 'INI'")
        .sql("   and cxc.cob_codigo = :cob")
        .bind("corte", f.corte.addDays(1))  // the whole cut-off day, whatever its time
        .bind("cob", f.cobrador.trimmed());
    if (!f.localidad.trimmed().isEmpty())
        q.sql("   and cxc.loc_codigo = :loc").bind("loc", f.localidad.trimmed());
    if (!f.cliente.trimmed().isEmpty())
        q.sql("   and cxc.clt_codigo = :clt").bind("clt", f.cliente.trimmed());
    // As of today only what is still owed; an earlier cut-off lists paid-off documents too.
    if (f.corte == f.hoy) q.sql("   and cxc.cxc_balance > 0.05");
    if (!f.provincia.trimmed().isEmpty())
        q.sql("   and clt.pro_codigo = :pro").bind("pro", f.provincia.trimmed());
    if (!f.sector.trimmed().isEmpty())
        q.sql("   and clt.sec_codigo = :sec").bind("sec", f.sector.trimmed());
    // The conditions must all be added before this point. The province and sector go ahead of the
    // other sort keys so that rows of one sector arrive together.
    q.sql(" order by cxc.cia_codigo,");
    if (f.porSector) q.sql(" clt.pro_codigo, clt.sec_codigo,");
    q.sql(" cxc.loc_codigo, cxc.clt_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item");
    // Days overdue from the due date, compared here rather than in engine-specific SQL.
    const bool porDias = f.diasDesde >= 0 && f.diasHasta >= 0;
    qsizetype filas = 0;
    q.forEach([&](const db::Cursor& r) {
        // The range applies only when both bounds are zero or more; one negative bound switches it
        // off. Both ends are included: due on the 10th with a cut-off on the 25th gives 15 days,
        // which passes 15 to 30. Documents not yet due give negative days and never pass, while
        // one without a due date counts as 0 days.
        if (porDias) {
            const qint64 dias = dia(r.value("cxc_fecha_vence")).daysTo(f.corte);
            if (dias < f.diasDesde || dias > f.diasHasta) return;
        }
        ++filas;
        porFila(r);
    });
    return filas;
}

// Returns 0 for what is not overdue, then the position of the first limit not exceeded, and one
// past the last for anything older. With 30, 60, 90, 120: 45 exceeds 30 and fits 60, giving 2; 120
// gives 4 and 121 gives 5. The limits must be in ascending order, since the first match wins.
int TramoAntiguedad(qint64 dias, const QList<int>& limites)
{
    if (dias <= 0) return 0;
    int tramo = 1;
    for (const int limite : limites) {
        if (dias <= limite) return tramo;
        ++tramo;
    }
    return tramo;
}

// Gives columns 0 to 5. A date on or after the cut-off falls in column 0, and so does an invalid
// one, because daysTo returns 0 for it.
int ColumnaAntiguedad(const QDate& corte, const QDate& fecha)
{
    return TramoAntiguedad(fecha.daysTo(corte), {30, 60, 90, 120});
}

// Three independent lookups; one that finds nothing leaves its field as constructed, so a customer
// may have any mix of them.
ExtrasLlamada LeerExtrasLlamada(db::Connection& c, const QString& clt_codigo)
{
    ExtrasLlamada x;
    db::Query r(c);
    r.sql("select rcl_nombre, rcl_telefono from referencias_clientes")
        .sql(" where cia_codigo = :cia and clt_codigo = :clt order by rcl_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt_codigo.trimmed())
        .open();
    for (const db::Row& k : r.rows()) {
        // Keeps the three references with the lowest rcl_codigo. Only the first carries the
        // heading, which is why the list is tested for emptiness before each append.
        if (x.referencias.size() == 3) break;
        const QString linea = corto(k, "rcl_nombre", 30) + "  " + corto(k, "rcl_telefono", 15);
        x.referencias << (x.referencias.isEmpty() ? "REFERENCIAS: " + linea : linea);
    }
    db::Query g(c);
    g.sql("select fcl_nombre, fcl_telefono from fiadores_clientes")
        .sql(" where cia_codigo = :cia and clt_codigo = :clt limit 1")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt_codigo.trimmed())
        .open();
    if (!g.isEmpty())
        x.fiador = "FIADOR(A): " + corto(g.row(), "fcl_nombre", 30) + "  " +
                   corto(g.row(), "fcl_telefono", 15);
    db::Query t(c);
    t.sql("select tra_descripcion, tra_telefono1, tra_telefono2 from clientes_trabajos")
        .sql(" where cia_codigo = :cia and clt_codigo = :clt order by tra_codigo limit 1")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt_codigo.trimmed())
        .open();
    if (!t.isEmpty())
        x.trabajo = "TRABAJO: " + corto(t.row(), "tra_descripcion", 30) + "  " +
                    corto(t.row(), "tra_telefono1", 30) + " , " +
                    t.row().str("tra_telefono2").trimmed();
    return x;
}

// Makes two passes: the notes are sorted into sets of customers, then each document is checked
// against those sets. Amounts add up per document while customers are counted through sets, so one
// with three invoices counts once.
EstadisticasSeguimiento CalcularEstadisticas(db::Connection& c, const FiltroEstadisticas& f)
{
    if (!f.corte.isValid()) throw Rechazo(kFaltaFechaCorte);
    db::Query q(c);
    q.sql("select cxc.clt_codigo, cxc.cxc_balance, cxc.cxc_fecha_vence");
    desdeCartera(q);
    // A higher threshold than the 0.05 of the call list: a balance of 0.30 can be listed there for
    // today but is left out here.
    q.sql("   and cxc.cxc_balance > 0.5");
    enLista(q, "cxc.loc_codigo", "loc", f.localidades);
    enLista(q, "cxc.cob_codigo", "cob", f.cobradores);
    // With no currency chosen, the sums below add the balances as stored, whatever their currency.
    if (!f.moneda.trimmed().isEmpty())
        q.sql(" and cxc.mon_codigo = :mon").bind("mon", f.moneda.trimmed());
    if (!f.grupo.trimmed().isEmpty())
        q.sql(" and clt.cgr_codigo = :cgr").bind("cgr", f.grupo.trimmed());

    // The customers' notes first, so that the portfolio is summed as its rows are read.
    db::Query n(c);
    // Reads the notes of the whole company, without the filters on the portfolio. Customers
    // outside the selection do no harm, since the sets are only consulted for documents the other
    // query returns.
    n.sql("select clt_codigo, ncl_fecha, ncl_fecha_relacion, codigo_accion from nota_cliente")
        .sql(" where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo);
    QSet<QString> comprometidos;  // a note written before the cut-off promising a later date
    QSet<QString> contactados;    // a note dated on the cut-off
    QHash<int, QSet<QString>> porAccion;
    n.forEach([&](const db::Cursor& r) {
        const QString clt = r.str("clt_codigo").trimmed();
        const QDate fecha = dia(r.value("ncl_fecha"));
        // Both comparisons are strict: a note written on the cut-off itself is a contact, not a
        // commitment. A null promised date is invalid, sorts below the cut-off and so promises
        // nothing.
        if (fecha < f.corte && dia(r.value("ncl_fecha_relacion")) > f.corte)
            comprometidos.insert(clt);
        if (fecha == f.corte) {
            contactados.insert(clt);
            // A note without an action still counts as a contact; it is only left out of the
            // breakdown by action.
            if (!r.isNull("codigo_accion"))
                porAccion[static_cast<int>(r.integer("codigo_accion"))].insert(clt);
        }
    });

    EstadisticasSeguimiento e;
    QSet<QString> clientes, vencidos, porContactar, contactadosCartera;
    QHash<int, QSet<QString>> clientesAccion;
    QHash<int, double> montoAccion;
    q.forEach([&](const db::Cursor& r) {
        const QString clt = r.str("clt_codigo").trimmed();
        const double balance = r.dbl("cxc_balance");
        // Due on the cut-off day already counts as overdue here, whereas TramoAntiguedad puts 0
        // days in column 0. A document without a due date compares as earlier and is overdue too.
        const bool vencido = dia(r.value("cxc_fecha_vence")) <= f.corte;
        clientes.insert(clt);
        e.totalCartera += balance;
        if (vencido) {
            vencidos.insert(clt);
            e.carteraVencida += balance;
            // An overdue customer who has promised a later date stays in the overdue figures but
            // not in those still to be contacted. With overdue balances of 100, and 60 under a
            // promise, carteraVencida is 160 and carteraPorContactar 100.
            if (!comprometidos.contains(clt)) {
                porContactar.insert(clt);
                e.carteraPorContactar += balance;
            }
        } else {
            e.carteraNoVencida += balance;
        }
        // Independent of the due date: a contacted customer's whole selected balance is added, due
        // or not.
        if (contactados.contains(clt)) {
            contactadosCartera.insert(clt);
            e.carteraContactada += balance;
        }
        // A customer with notes under two actions adds the full balance to both: 100 becomes 100
        // in each. The amounts by action therefore need not add up to carteraContactada.
        for (auto it = porAccion.cbegin(); it != porAccion.cend(); ++it)
            if (it.value().contains(clt)) {
                clientesAccion[it.key()].insert(clt);
                montoAccion[it.key()] += balance;
            }
    });
    e.totalClientes = static_cast<int>(clientes.size());
    e.clientesVencidos = static_cast<int>(vencidos.size());
    e.clientesPorContactar = static_cast<int>(porContactar.size());
    e.clientesContactados = static_cast<int>(contactadosCartera.size());
    e.carteraNoContactada = e.carteraPorContactar - e.carteraContactada;

    db::Query a(c);
    a.sql("select codigo_accion, descripcion_accion from accion where cia_codigo = :cia")
        .sql(" order by codigo_accion")
        .bind("cia", gs_cia_codigo)
        .open();
    // The table of actions drives the list, so an action nobody used appears with zeros, the
    // default QHash::value gives for a missing key. A code found only in notes gets no line.
    for (const db::Row& r : a.rows()) {
        const int codigo = r.toInt("codigo_accion");
        e.acciones.append({codigo, r.str("descripcion_accion").trimmed(),
                           static_cast<int>(clientesAccion.value(codigo).size()),
                           montoAccion.value(codigo)});
    }
    return e;
}

// A total of zero gives 0 instead of a division by zero; otherwise 25 of 200 gives 12.5.
double PorcentajeSeguimiento(double parte, double total)
{
    return total == 0 ? 0 : parte / total * 100;
}

QList<OpcionLista> LocalidadesSeguimiento(db::Connection& c)
{
    db::Query q(c);
    // Premarks the locations in the same division as the session's location. If that location is
    // not found or has no division, the comparison is with null and nothing is marked.
    q.sql("select l.loc_codigo, l.loc_descripcion,")
        .sql("       case when l.div_codigo = (select a.div_codigo from localidades a")
        .sql("                                  where a.cia_codigo = l.cia_codigo")
        .sql("                                    and a.loc_codigo = :actual)")
        .sql("            then 1 else 0 end as marcada")
        .sql("  from localidades l where l.cia_codigo = :cia order by l.loc_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("actual", gs_loc_codigo)
        .open();
    QList<OpcionLista> l;
    for (const db::Row& r : q.rows())
        l.append({r.str("loc_codigo").trimmed(), r.str("loc_descripcion").trimmed(),
                  r.toInt("marcada") == 1});
    return l;
}

// Nobody starts marked. An empty collector list passed to CalcularEstadisticas adds no filter, so
// it covers them all.
QList<OpcionLista> CobradoresSeguimiento(db::Connection& c)
{
    db::Query q(c);
    q.sql("select cob_codigo, cob_nombre from cobradores where cia_codigo = :cia")
        .sql(" order by cob_codigo")
        .bind("cia", gs_cia_codigo)
        .open();
    QList<OpcionLista> l;
    for (const db::Row& r : q.rows())
        l.append({r.str("cob_codigo").trimmed(), r.str("cob_nombre").trimmed(), false});
    return l;
}
