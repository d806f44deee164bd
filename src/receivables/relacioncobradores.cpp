/*
 * Builds, totals, stores and reads back the list of instalments a collector is to visit. One
 * search picks instalments across customers and leaves out customers already listed; the other
 * takes a single customer and offers what the list does not yet hold. Both produce the same row
 * type, which the save turns into detail lines under a header with the total. Reading a list back
 * goes through the print query, so the screen and the printed sheet start from the same rows. The
 * working company limits the queries, while a document keeps its own location, which may differ
 * from the location of the list.
 */
#include "receivables/relacioncobradores.h"

#include <QHash>

#include "core/documents/documento.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "receivables/recibo_reglas.h"

namespace {

// The last pair is empty because a list has no accounting table, only a header and its detail.
const TablasDocumento kTablasRelacionCobrador{"relacion_cobrador", "cre_codigo",
                                              "relacion_cobrador_detalle", "crd_item", {}, {}};

QString claveCuotaRelacion(const QString& clt, const QString& loc, const QString& tdo, qint64 cxc,
                           const QString& pag)
{
    // The separator keeps neighbouring codes apart: without it, type "A1" with number 2 and type
    // "A" with number 12 would give the same key. Codes are trimmed so that padding from the
    // database does not make one instalment look like two.
    return clt.trimmed() + '\x1f' + loc.trimmed() + '\x1f' + tdo.trimmed() + '\x1f' +
           QString::number(cxc) + '\x1f' + pag.trimmed();
}

}  // namespace

bool FiltroRelacionCobradorValido(const FiltroRelacionCobrador& f)
{
    // The sector is left out on purpose of the test: it narrows a search but cannot start one.
    return !f.pro.trimmed().isEmpty() || !f.cgr.trimmed().isEmpty() || !f.cob.trimmed().isEmpty() ||
           f.dias > 0;
}

QDate FechaFinDiasAtraso(int dias, const QDate& servidor)
{
    // With 30 days and a server date of 31 March the limit is 1 March, so an instalment due that
    // day is still found. An invalid date tells the search to add no limit.
    return dias > 0 && servidor.isValid() ? servidor.addDays(-dias) : QDate();
}

QList<FilaRelacionCobrador> BuscarRelacionCobrador(db::Connection& c, const ParametrosCargo& p,
                                                   const FiltroRelacionCobrador& f,
                                                   const QDate& fechaLista,
                                                   const QDate& servidor,
                                                   const QSet<QString>& enLista)
{
    db::Query q(c);
    q.sql("select cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, pag_codigo,")
        .sql("       cxc_fecha, cxc_fecha_vence, clt_codigo, cxc_balance, cxc_mora_pendiente,")
        .sql("       cxc_fecha_ultimo_pago, cob_codigo, pro_codigo, sec_codigo, cgr_codigo,")
        .sql("       clt_nombre_completo")
        .sql("  from vwtransacciones_cxc")
        .sql(" where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo);
    // The column name doubles as the parameter name, so each column can be filtered once. A blank
    // value adds nothing. These conditions have to be added before the "order by" below.
    const auto filtro = [&](const QString& columna, const QString& valor) {
        if (!valor.trimmed().isEmpty())
            q.sql("   and " + columna + " = :" + columna).bind(columna, valor.trimmed());
    };
    filtro("cob_codigo", f.cob);
    filtro("pro_codigo", f.pro);
    filtro("sec_codigo", f.sec);
    filtro("cgr_codigo", f.cgr);
    const QDate fin = FechaFinDiasAtraso(f.dias, servidor);
    if (fin.isValid()) q.sql("   and cxc_fecha_vence <= :fechafin").bind("fechafin", fin);
    q.sql("   and cxc_balance > 0.5 and tdo_tipo = 'FT' and tdo_debito_credito = 'D'")
        .sql("   and cxc_estado = 'A'")
        .sql(" order by clt_nombre_completo, tdo_codigo, cxc_codigo, pag_codigo")
        .open();
    QList<FilaRelacionCobrador> filas;
    for (const db::Row& r : q.rows()) {
        FilaRelacionCobrador x;
        x.clt = r.str("clt_codigo").trimmed();
        // The whole customer is skipped, not just the instalment, so a repeated search does not
        // add a customer twice. Within one search a customer can still bring several rows, since
        // enLista is not changed here.
        if (enLista.contains(x.clt)) continue;
        x.nombre = r.str("clt_nombre_completo").trimmed();
        x.loc = r.str("loc_codigo").trimmed();
        x.tdo = r.str("tdo_codigo").trimmed();
        x.cxc = r.integer("cxc_codigo");
        x.pag = r.str("pag_codigo").trimmed();
        x.vence = r.date("cxc_fecha_vence");
        x.valor = num::redondearMonto(r.dbl("cxc_balance"));
        // Only the due date and the balance are filled in; the last payment, pending charge and
        // related group stay at their defaults. PendientesRelacionCobrador fills those too, so the
        // two searches can give different charges for one instalment.
        LineaCargo l;
        l.fechaVence = x.vence;
        l.balance = x.valor;
        x.mora = CargoMoraLinea(p, l, fechaLista);
        filas << x;
    }
    return filas;
}

QList<FilaRelacionCobrador> PendientesRelacionCobrador(
    db::Connection& c, const ParametrosCargo& p, const ParametrosRecibo& d, const QString& clt,
    const QString& nombre, const QString& tdo, const QString& loc, const QDate& fechaLista,
    const QDate& servidor, const QList<FilaRelacionCobrador>& lista)
{
    // The left joins keep an instalment whose customer has no group; an inner join would drop it
    // from the list. The customer's last payment and the group's related mark are fetched here
    // because the charge calculation below takes them.
    db::Query q(c);
    q.sql("select cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.pag_codigo,")
        .sql("       cxc.cxc_fecha_vence, cxc.cxc_balance,")
        .sql("       coalesce(cxc.cxc_mora_pendiente, 0) as cxc_mora_pendiente,")
        .sql("       clt.clt_fecha_ultimo_pago, cgr.cgr_indicador_relacionado")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql("  left join clientes clt")
        .sql("    on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo")
        .sql("  left join clientes_grupos cgr")
        .sql("    on cgr.cia_codigo = clt.cia_codigo and cgr.cgr_codigo = clt.cgr_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.clt_codigo = :clt and tdo.tdo_tipo = 'FT'")
        .sql("   and cxc.cxc_balance > 0.05 and cxc.cxc_fecha_vence <= :fecha")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt.trimmed())
        .bind("fecha", fechaLista);
    if (!tdo.trimmed().isEmpty()) q.sql("   and cxc.tdo_codigo = :tdo").bind("tdo", tdo.trimmed());
    if (!loc.trimmed().isEmpty()) q.sql("   and cxc.loc_codigo = :loc").bind("loc", loc.trimmed());
    q.sql(" order by cxc.cia_codigo, cxc.loc_codigo, cxc.cxc_referencia, cxc.cxc_codigo,")
        .sql("          cxc.cxc_item")
        .open();

    // Sums what the list already holds per instalment, since the same instalment may appear in
    // more than one row. A key seen for the first time starts at 0.
    QHash<QString, double> enLista;
    for (const FilaRelacionCobrador& f : lista)
        enLista[claveCuotaRelacion(f.clt, f.loc, f.tdo, f.cxc, f.pag)] += f.valor;

    QList<FilaRelacionCobrador> filas;
    for (const db::Row& r : q.rows()) {
        FilaRelacionCobrador x;
        x.clt = clt.trimmed();
        x.nombre = nombre;
        x.loc = r.str("loc_codigo").trimmed();
        x.tdo = r.str("tdo_codigo").trimmed();
        x.cxc = r.integer("cxc_codigo");
        x.pag = r.str("pag_codigo").trimmed();
        x.vence = r.date("cxc_fecha_vence");
        // With a balance of 1000 and list rows of 400 and 250 for the instalment, 350 is pending.
        // An instalment not in the list subtracts 0 and keeps its full balance. Rounding comes
        // first so that a tiny floating-point remainder does not pass the limit below.
        const double pendiente = num::redondearMonto(
            r.dbl("cxc_balance") - enLista.value(claveCuotaRelacion(x.clt, x.loc, x.tdo, x.cxc, x.pag)));
        if (!(pendiente > 0.05)) continue;
        x.valor = pendiente;
        // The charge is worked out on the pending part, not on the full balance, so the part
        // already listed is not charged again.
        LineaCargo l;
        l.fechaVence = x.vence;
        l.ultimoPagoCliente = r.date("clt_fecha_ultimo_pago");
        l.balance = pendiente;
        l.moraPendiente = r.dbl("cxc_mora_pendiente");
        l.grupoRelacionado = r.flag("cgr_indicador_relacionado");
        x.mora = CargoMoraLinea(p, l, servidor);
        // The charge above runs to the server date, while the discount is judged at the list date;
        // the two dates must not be swapped when this is changed.
        x.descuento = DescuentoProntoPago(d, pendiente, x.vence, fechaLista);
        filas << x;
    }
    return filas;
}

QPair<int, int> BloqueClienteRelacion(const QStringList& clientes, int fila)
{
    // An index outside the list, including -1 for no selection, gives the same answer as a row
    // without a customer.
    if (fila < 0 || fila >= clientes.size()) return {-1, -1};
    const QString clt = clientes.at(fila).trimmed();
    if (clt.isEmpty()) return {-1, -1};
    // Both ends start at the row and move outwards while the neighbour has the same code. For
    // customers A, B, B, C and row 2 the result is {1, 2}. Rows of the same customer further away,
    // behind another customer, are not included.
    int desde = fila, hasta = fila;
    while (desde > 0 && clientes.at(desde - 1).trimmed() == clt) --desde;
    while (hasta + 1 < clientes.size() && clientes.at(hasta + 1).trimmed() == clt) ++hasta;
    return {desde, hasta};
}

double MontoRelacionCobrador(const QList<FilaRelacionCobrador>& filas)
{
    double total = 0;
    // Each part is rounded before adding, with the same rounding the save applies to the stored
    // columns. A value of 1000 with a charge of 50 and a discount of 20 adds 1030. The last
    // rounding removes what floating-point addition may leave behind.
    for (const FilaRelacionCobrador& f : filas)
        total += num::redondearMonto(f.valor) + num::redondearMonto(f.mora) -
                 num::redondearMonto(f.descuento);
    return num::redondearMonto(total);
}

bool GrabarRelacionCobrador(db::Connection& c, RelacionCobrador& r)
{
    // These checks throw before the writer is set up, so the caller must be ready to catch Rechazo
    // as well as to handle a false result.
    if (r.tdo.trimmed().isEmpty()) throw Rechazo("Debe especificar un tipo de documento.");
    if (r.cob.trimmed().isEmpty()) throw Rechazo("Debe especificar un cobrador.");
    if (!r.fecha.isValid()) throw Rechazo("Debe especificar una fecha.");

    GrabadorDocumento g(kTablasRelacionCobrador);
    g.mensajeCancelado = kRelacionError + "\n";
    g.relojServidor = true;
    DocumentoAGrabar d;
    d.tdo_codigo = r.tdo.trimmed();
    d.numero = r.numero;
    // The state is "P" on each save, whatever r.estado holds, and the total is worked out again
    // from the rows rather than taken from the caller.
    d.encabezado = {{"cre_fecha", r.fecha},
                    {"cob_codigo", r.cob.trimmed()},
                    {"cre_monto", MontoRelacionCobrador(r.filas)},
                    {"caj_turno", QString()},
                    {"cre_estado", "P"}};
    for (const FilaRelacionCobrador& f : r.filas) {
        // Rows without a value stay in r.filas but are not stored, so the stored list can be
        // shorter than the grid.
        if (!f.seGraba()) continue;
        // Two locations are stored: loc_codigo_referencia takes the working location, and
        // loc_referencia the document's own. The print query finds the document through
        // loc_referencia, so that one has to come from the row.
        d.lineas.append({{"clt_codigo", f.clt.trimmed()},
                         {"loc_codigo_referencia", gs_loc_codigo},
                         {"loc_referencia", f.loc.trimmed()},
                         {"tdo_codigo_referencia", f.tdo.trimmed()},
                         {"cxc_codigo_referencia", f.cxc},
                         {"pag_codigo_referencia", f.pag.trimmed()},
                         {"crd_monto", num::redondearMonto(f.valor)},
                         {"crd_cargo_mora", num::redondearMonto(f.mora)},
                         {"crd_descuento", num::redondearMonto(f.descuento)},
                         {"crd_estado", "P"}});
    }
    if (!g.grabar(c, d)) return false;
    // The number is handed back only after success; a caller that saves again with the same r then
    // changes this list instead of taking another number.
    r.numero = d.numero;
    return true;
}

QList<db::Row> FilasRelacionCobrador(db::Connection& c, const QString& tdo, qint64 numero)
{
    // The document of a line at its own location; a blank instalment code stands for the
    // document's first row.
    const char* kCuotaLinea =
        "  from transacciones_cxc t"
        " where t.cia_codigo = cxd.cia_codigo and t.loc_codigo = cxd.loc_referencia"
        "   and t.tdo_codigo = cxd.tdo_codigo_referencia"
        "   and t.cxc_codigo = cxd.cxc_codigo_referencia";
    // coalesce keeps the engine on the key: a bare min or max of an indexed date would walk the
    // company's whole date index for each line.
    db::Query q(c);
    // Each row repeats the header next to one line, so a list without lines returns nothing.
    // Company, location, collector, type and sector are left joins, and a missing name there does
    // not lose the line. The last payment, due date and instalment count come from subqueries
    // because joining those tables directly would repeat a line for each matching row and inflate
    // the totals. The header is sought at the working location, the documents at loc_referencia.
    q.sql("select cia.cia_descripcion, loc.loc_descripcion, loc.loc_telefono, loc.loc_fax,")
        .sql("       cre.cre_fecha, cre.cob_codigo, cre.cre_monto, cre.cre_estado,")
        .sql("       cob.cob_nombre, tdo.tdo_descripcion,")
        .sql("       cxd.cia_codigo, cxd.loc_codigo, cxd.tdo_codigo, cxd.cre_codigo, cxd.crd_item,")
        .sql("       cxd.clt_codigo, cxd.loc_referencia, cxd.tdo_codigo_referencia,")
        .sql("       cxd.cxc_codigo_referencia, cxd.pag_codigo_referencia, cxd.crd_monto,")
        .sql("       cxd.crd_cargo_mora, cxd.crd_descuento, cxd.crd_estado,")
        .sql("       coalesce(cxd.crd_monto, 0) + coalesce(cxd.crd_cargo_mora, 0)")
        .sql("         - coalesce(cxd.crd_descuento, 0) as total_factura,")
        .sql("       clt.clt_nombres, clt.clt_apellidos, clt.clt_cedula, clt.clt_telefono,")
        .sql("       clt.clt_apodo, clt.clt_direccion, clt.clt_descripcion, clt.pro_codigo,")
        .sql("       clt.sec_codigo, sec.sec_descripcion,")
        .sql(QString("       (select max(coalesce(t.cxc_fecha_ultimo_pago, t.cxc_fecha_ultimo_pago)) ") + kCuotaLinea + ")")
        .sql("         as fecha_ultimo_pago,")
        .sql(QString("       (select min(coalesce(t.cxc_fecha_vence, t.cxc_fecha_vence)) ") + kCuotaLinea)
        .sql("           and (coalesce(cxd.pag_codigo_referencia, '') = ''")
        .sql("                or t.pag_codigo = cxd.pag_codigo_referencia)) as fecha_vence,")
        .sql("       (select max(fd.fac_cuotas) from facturas_desglose fd")
        .sql("         where fd.cia_codigo = cxd.cia_codigo and fd.loc_codigo = cxd.loc_referencia")
        .sql("           and fd.tdo_codigo = cxd.tdo_codigo_referencia")
        .sql("           and fd.fac_codigo = cxd.cxc_codigo_referencia) as fac_cuotas")
        .sql("  from relacion_cobrador cre")
        .sql("  join relacion_cobrador_detalle cxd")
        .sql("    on cxd.cia_codigo = cre.cia_codigo and cxd.loc_codigo = cre.loc_codigo")
        .sql("   and cxd.tdo_codigo = cre.tdo_codigo and cxd.cre_codigo = cre.cre_codigo")
        .sql("  join clientes clt")
        .sql("    on clt.cia_codigo = cxd.cia_codigo and clt.clt_codigo = cxd.clt_codigo")
        .sql("  left join companias cia on cia.cia_codigo = cre.cia_codigo")
        .sql("  left join localidades loc")
        .sql("    on loc.cia_codigo = cre.cia_codigo and loc.loc_codigo = cre.loc_codigo")
        .sql("  left join cobradores cob")
        .sql("    on cob.cia_codigo = cre.cia_codigo and cob.cob_codigo = cre.cob_codigo")
        .sql("  left join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cre.cia_codigo and tdo.tdo_codigo = cre.tdo_codigo")
        .sql("  left join sectores sec on sec.cia_codigo = clt.cia_codigo")
        .sql("   and sec.pro_codigo = clt.pro_codigo and sec.sec_codigo = clt.sec_codigo")
        .sql(" where cre.cia_codigo = :cia and cre.loc_codigo = :loc and cre.tdo_codigo = :tdo")
        .sql("   and cre.cre_codigo = :num")
        .sql(" order by cxd.cia_codigo, cxd.loc_codigo, cxd.tdo_codigo, cxd.cre_codigo,")
        .sql("          cxd.crd_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("num", numero)
        .open();
    return q.rows();
}

std::optional<RelacionCobrador> LeerRelacionCobrador(db::Connection& c, const QString& tdo,
                                                     qint64 numero)
{
    const QList<db::Row> filas = FilasRelacionCobrador(c, tdo, numero);
    if (filas.isEmpty()) return std::nullopt;
    // The header columns are the same in each row, so the first is enough; the empty case has to
    // be ruled out before this.
    const db::Row& h = filas.first();
    RelacionCobrador r;
    r.tdo = tdo.trimmed();
    r.numero = numero;
    r.fecha = h.date("cre_fecha");
    r.cob = h.str("cob_codigo").trimmed();
    r.cobNombre = h.str("cob_nombre").trimmed();
    r.estado = h.str("cre_estado").trimmed();
    for (const db::Row& f : filas) {
        FilaRelacionCobrador x;
        x.clt = f.str("clt_codigo").trimmed();
        x.nombre = f.str("clt_nombres").trimmed() + "  " + f.str("clt_apellidos").trimmed();
        x.loc = f.str("loc_referencia").trimmed();
        x.tdo = f.str("tdo_codigo_referencia").trimmed();
        x.cxc = f.integer("cxc_codigo_referencia");
        x.pag = f.str("pag_codigo_referencia").trimmed();
        x.vence = f.date("fecha_vence");
        // The amounts are those stored with the list, not worked out again, so a list called up
        // later shows the charge and discount of the day it was saved. The due date, in contrast,
        // comes from the document as it is now.
        x.valor = f.dbl("crd_monto");
        x.mora = f.dbl("crd_cargo_mora");
        x.descuento = f.dbl("crd_descuento");
        r.filas << x;
    }
    return r;
}
