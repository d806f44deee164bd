/*
 * Works out warehouse stock from posted inventory documents, for closings, for the kardex and for
 * correcting stock rows. CerrarInventario starts from today's stock and takes back what was posted
 * after the cut-off day, saving the result in articulos_almacen_historico. BalanceCierre reads
 * those saved closings, and MovimientosArticulos can open each article's running balance from one
 * of them. ReescribirExistencias takes the rows MovimientosArticulos lists, adds up their signed
 * quantities and writes the totals over the stock, provided ListadoCompleto accepts the filter.
 * Quantities are converted to the article's base unit before they are added, and company,
 * inventory type and user come from the global session values.
 */
#include "inventory/movimientos_reglas.h"

#include <QHash>
#include <QTime>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "inventory/motorexistencias.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

QString clave(const QString& a, const QString& b)
{
    // The separator keeps pairs apart that would otherwise join alike: "AB" with "C" and "A" with
    // "BC" give different keys. Trimming lets blank-padded codes from different tables match.
    // ReescribirExistencias splits its keys on this same character, so the two must change
    // together.
    return a.trimmed() + '\x1f' + b.trimmed();
}

// Base units per unit of each line unit of an article, looked up once per pair.
class Factores {
  public:
    explicit Factores(db::Connection& c) : c_(c) {}
    double operator()(const QString& unm_linea, const QString& unm_base)
    {
        const QString k = clave(unm_linea, unm_base);
        auto it = cache_.find(k);
        // A missing conversion throws out of FactorConversionLinea before anything is inserted, so
        // the error ends the caller's whole run and no factor is cached for that pair.
        if (it == cache_.end()) it = cache_.insert(k, FactorConversionLinea(c_, unm_linea, unm_base));
        return *it;
    }

  private:
    db::Connection& c_;
    QHash<QString, double> cache_;
};

}  // namespace

// Saves one history row per stock row of the warehouse, across its inventory types, and returns
// how many were written. It throws Rechazo when the warehouse has no stock rows, when it already
// has a closing on that date or when the progress callback cancels. The commit comes after the
// last row, so a throw on the way skips it.
int CerrarInventario(db::Connection& c, const QString& alm_codigo, const QDate& corte,
                     const QDate& hoy, const ProgresoCierre& progreso)
{
    const QString alm = alm_codigo.trimmed();
    db::Query filas(c);
    filas.sql("select * from articulos_almacen where cia_codigo = :cia and alm_codigo = :alm")
        .sql(" order by tpi_codigo, art_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("alm", alm)
        .open();
    if (filas.isEmpty()) throw Rechazo("No se encontraron registros.");

    db::Transaction tr(c);
    db::Query existe(c);
    existe.sql("select count(*) as n from articulos_almacen_historico")
        .sql(" where cia_codigo = :cia and alm_codigo = :alm and fecha_cierre = :fecha")
        .bind("cia", gs_cia_codigo)
        .bind("alm", alm)
        .bind("fecha", corte)
        .open();
    // One closing per warehouse and date: a single history row of any inventory type is enough to
    // refuse.
    if (existe.integer("n") > 0) throw Rechazo(kCierreDuplicado);

    // Posted movements after the cut-off day, per type and article, in base units.
    QHash<QString, double> netoPosterior;
    // With a cut-off of today or later there is nothing to take back, so the hash stays empty and
    // the stock is saved as it stands.
    if (hoy > corte) {
        // Quantities are summed per line unit as well as per article, because each unit needs its
        // own factor before the sums can be added. The range starts at midnight of the day after
        // the cut-off, so documents of the cut-off day count as inside the closing whatever their
        // time.
        db::Query m(c);
        m.sql("select dti.tpi_codigo, dti.art_codigo, dti.unm_codigo, art.unm_codigo as unm_base,")
            .sql("       tdo.tdo_entrada_salida, sum(dti.dti_cantidad) as cantidad")
            .sql("  from transacciones_inv tri")
            .sql("  join transacciones_inv_detalle dti on dti.cia_codigo = tri.cia_codigo")
            .sql("       and dti.loc_codigo = tri.loc_codigo and dti.tdo_codigo = tri.tdo_codigo")
            .sql("       and dti.tri_codigo = tri.tri_codigo")
            .sql("  join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo")
            .sql("       and tdo.tdo_codigo = tri.tdo_codigo")
            .sql("  left join articulos art on art.cia_codigo = dti.cia_codigo")
            .sql("       and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo")
            .sql(" where tri.cia_codigo = :cia and dti.alm_codigo = :alm and tri.tri_estado = 'A'")
            .sql("   and upper(tdo.tdo_afecta_existencia) = 'S' and tri.tri_fecha >= :despues")
            .sql(" group by dti.tpi_codigo, dti.art_codigo, dti.unm_codigo, art.unm_codigo,")
            .sql("          tdo.tdo_entrada_salida")
            .bind("cia", gs_cia_codigo)
            .bind("alm", alm)
            .bind("despues", corte.addDays(1))
            .open();
        Factores factor(c);
        for (const db::Row& r : m.rows()) {
            const double base = r.dbl("cantidad") * factor(r.str("unm_codigo"), r.str("unm_base"));
            const bool entrada = r.str("tdo_entrada_salida").trimmed() == "E";
            // Entries add and any other code subtracts. Two boxes of 12 entered and 6 single units
            // taken out after the cut-off leave a net of 24 - 6 = 18.
            netoPosterior[clave(r.str("tpi_codigo"), r.str("art_codigo"))] += entrada ? base : -base;
        }
    }

    // Date and time are taken once, before the loop, so that the rows of one closing carry the
    // same processing stamp.
    const QDate fechaProceso = QDate::currentDate();
    const QString horaProceso = QTime::currentTime().toString("hh:mm");
    // These names serve both as columns and as bind names, so each must exist in the stock table
    // and in the history table. Their values are copied as they stand when the closing runs; only
    // ara_existencia is worked back to the cut-off day.
    const QStringList copiadas = {"ara_existencia_maxima", "ara_punto_reorden", "ara_entradas_transito",
                                  "ara_salidas_transito",  "art_ind_toma_fisica", "ara_costo_estandar",
                                  "ara_costo_promedio",    "ara_ultimo_costo",  "ara_backorder",
                                  "ara_fecha_fin_existencia", "ara_existencia_minima"};
    const int total = int(filas.rows().size());
    int hechas = 0;
    for (const db::Row& r : filas.rows()) {
        // Later movements are undone by subtracting their net: 100 in stock now with a net of +18
        // since the cut-off gives 82. An article without later movements is not in the hash, and
        // value() then gives 0.
        const double existencia = num::redondear(
            r.dbl("ara_existencia") - netoPosterior.value(clave(r.str("tpi_codigo"), r.str("art_codigo"))), 4);
        db::Query ins(c);
        ins.sql("insert into articulos_almacen_historico (cia_codigo, alm_codigo, tpi_codigo,")
            .sql(" art_codigo, fecha_cierre, fecha_proceso, hora_proceso, ara_existencia, usr_codigo, " +
                 copiadas.join(", ") + ")")
            .sql(" values (:cia, :alm, :tpi, :art, :fecha, :proceso, :hora, :existencia, :usr, :" +
                 copiadas.join(", :") + ")")
            .bind("cia", gs_cia_codigo)
            .bind("alm", alm)
            .bind("tpi", r.value("tpi_codigo"))
            .bind("art", r.value("art_codigo"))
            .bind("fecha", corte)
            .bind("proceso", fechaProceso)
            .bind("hora", horaProceso)
            .bind("existencia", existencia)
            .bind("usr", gs_usr_codigo);
        for (const QString& col : copiadas) ins.bind(col, r.value(col));
        ins.exec();
        ++hechas;
        // The callback is optional and runs after each insert, so returning false cancels the
        // closing even on the last row.
        if (progreso && !progreso(hechas, total)) throw Rechazo("Proceso Cancelado.");
    }
    tr.commit();
    return hechas;
}

namespace {

// Who a movement was with, as the kardex prints it.
QString clienteSuplidor(const db::Row& r)
{
    // The document type picks the column that names the other party; a type outside these four
    // leaves the text blank.
    const QString tipo = r.str("tdo_tipo").trimmed();
    if (tipo == "FT") return r.str("fac_clt_nombres").trimmed();
    if (tipo == "CO") return r.str("sup_nombre").trimmed();
    if (tipo == "AJ") return r.str("tri_referencia").trimmed();
    if (tipo == "TR") {
        // The receiving side of a transfer shows its reference and concept, while the sending side
        // names the destination warehouse.
        if (r.str("tdo_entrada_salida").trimmed() == "E")
            return r.str("tri_referencia").trimmed() + ": " + r.str("tri_concepto").trimmed();
        const QString destino = r.str("alm_destino").trimmed();
        if (destino.isEmpty()) return "Enviado al almacén (): ";
        return "Enviado al almacén (" + destino + ") " + r.str("destino_descripcion").trimmed();
    }
    return {};
}

}  // namespace

// Lists the posted lines of the current company and inventory type, adding to each its entry,
// exit, signed quantity and running balance. The inner joins drop a line whose document type,
// warehouse, article or location is not on file; supplier, invoice, destination and stock row are
// optional.
QList<db::Row> MovimientosArticulos(db::Connection& c, const FiltroMovimientos& f)
{
    db::Query q(c);
    q.sql("select cia.cia_descripcion, cia.cia_rnc, tri.sup_codigo, tri.tri_referencia,")
        .sql("       tri.tri_concepto, tri.alm_destino, tri.loc_destino, tri.hora_add, tri.fecha_add,")
        .sql("       tdo.tdo_tipo, tdo.tdo_descripcion, tdo.tdo_entrada_salida,")
        .sql("       tdo.tdo_afecta_existencia, dti.cia_codigo, dti.loc_codigo, dti.tdo_codigo,")
        .sql("       dti.tri_codigo, dti.dti_item, dti.dti_fecha, dti.alm_codigo, dti.tpi_codigo,")
        .sql("       dti.art_codigo, dti.unm_codigo, dti.dti_cantidad, alm.alm_descripcion,")
        .sql("       art.art_descripcion, art.art_referencia, art.art_precio,")
        .sql("       art.unm_codigo as unm_base, sup.sup_nombre, fac.clt_nombres as fac_clt_nombres,")
        .sql("       dst.alm_descripcion as destino_descripcion,")
        .sql("       coalesce(ara.ara_existencia, 0) as existencia_actual")
        .sql("  from companias cia")
        .sql("  join transacciones_inv tri on tri.cia_codigo = cia.cia_codigo")
        .sql("  join transacciones_inv_detalle dti on dti.cia_codigo = tri.cia_codigo")
        .sql("       and dti.loc_codigo = tri.loc_codigo and dti.tdo_codigo = tri.tdo_codigo")
        .sql("       and dti.tri_codigo = tri.tri_codigo")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo")
        .sql("       and tdo.tdo_codigo = tri.tdo_codigo")
        .sql("  join almacenes alm on alm.cia_codigo = dti.cia_codigo and alm.alm_codigo = dti.alm_codigo")
        .sql("  join articulos art on art.cia_codigo = dti.cia_codigo")
        .sql("       and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo")
        .sql("  join localidades loc on loc.cia_codigo = tri.cia_codigo and loc.loc_codigo = tri.loc_codigo")
        .sql("  left join suplidores sup on sup.cia_codigo = tri.cia_codigo and sup.sup_codigo = tri.sup_codigo")
        .sql("  left join facturas fac on fac.cia_codigo = tri.cia_codigo and fac.loc_codigo = tri.loc_codigo")
        .sql("       and fac.tdo_codigo = tri.tdo_codigo and fac.fac_codigo = tri.tri_codigo")
        .sql("  left join almacenes dst on dst.cia_codigo = tri.cia_codigo")
        .sql("       and dst.alm_codigo = tri.alm_destino")
        .sql("  left join articulos_almacen ara on ara.cia_codigo = dti.cia_codigo")
        .sql("       and ara.tpi_codigo = :tpi and ara.alm_codigo = dti.alm_codigo")
        .sql("       and ara.art_codigo = dti.art_codigo")
        // One stock row per inventory type: the balance is the current type's.
        .sql(" where cia.cia_codigo = :cia and tri.tri_estado = 'A' and dti.tpi_codigo = :tpi2")
        .bind("tpi2", gs_tpi_codigo)
        .bind("tpi", gs_tpi_codigo)
        .bind("cia", gs_cia_codigo);
    if (!f.loc.trimmed().isEmpty()) q.sql(" and tri.loc_codigo = :loc").bind("loc", f.loc.trimmed());
    bool ok = true;
    if (!f.desdeNumero.trimmed().isEmpty()) {
        // The number is checked after the bind, which does no harm because the query is not opened
        // until every filter has been added.
        q.sql(" and tri.tri_codigo >= :desden").bind("desden", f.desdeNumero.trimmed().toLongLong(&ok));
        if (!ok) throw Rechazo("'" + f.desdeNumero.trimmed() + "' no es un número válido.");
    }
    if (!f.hastaNumero.trimmed().isEmpty()) {
        q.sql(" and tri.tri_codigo <= :hastan").bind("hastan", f.hastaNumero.trimmed().toLongLong(&ok));
        if (!ok) throw Rechazo("'" + f.hastaNumero.trimmed() + "' no es un número válido.");
    }
    if (f.desdeFecha.isValid()) q.sql(" and tri.tri_fecha >= :desdef").bind("desdef", f.desdeFecha);
    // A strict comparison with the following day takes in the whole last day, even where the date
    // carries a time.
    if (f.hastaFecha.isValid())
        q.sql(" and tri.tri_fecha < :hastaf").bind("hastaf", f.hastaFecha.addDays(1));
    if (!f.tdo.trimmed().isEmpty()) q.sql(" and tdo.tdo_codigo = :tdo").bind("tdo", f.tdo.trimmed());
    if (!f.alm.trimmed().isEmpty()) q.sql(" and alm.alm_codigo = :alm").bind("alm", f.alm.trimmed());
    if (!f.art.trimmed().isEmpty()) q.sql(" and art.art_codigo = :art").bind("art", f.art.trimmed());
    if (!f.div.trimmed().isEmpty()) q.sql(" and loc.div_codigo = :div").bind("div", f.div.trimmed());
    // Article and warehouse must lead the order in both layouts, since the loop below restarts the
    // balance whenever that pair changes.
    q.sql(" order by dti.cia_codigo, dti.art_codigo, dti.alm_codigo,");
    // The summarised layout keeps each document type together, so its running balance advances
    // type by type instead of by date. The last balance of the group is the same either way.
    q.sql(f.resumido ? " tdo.tdo_codigo, dti.dti_fecha, dti.tri_codigo, dti.dti_item"
                     : " dti.dti_fecha, tdo.tdo_entrada_salida, tdo.tdo_codigo, dti.tri_codigo,"
                       " dti.dti_item");
    q.open();

    Factores factor(c);
    QList<db::Row> out;
    std::shared_ptr<const db::Columns> columnas;
    QString grupo;
    BalanceInicial inicial;
    double balance = 0;
    for (const db::Row& r : q.rows()) {
        // The column list is built from the first row and shared by the rest. The values appended
        // further down must follow the order of these added names.
        if (!columnas)
            columnas = std::make_shared<db::Columns>(
                r.columnNames() + QStringList{"dti_entrada", "dti_salida", "dti_balance",
                                              "cliente_suplidor", "balance_inicial",
                                              "rotulo_balance", "balance"});
        // Each article and warehouse starts from its last closing before the period, or 0.
        const QString g = clave(r.str("art_codigo"), r.str("alm_codigo"));
        // A key holds at least the separator, so it never equals the empty starting value and the
        // first row opens a group even when its codes are blank.
        if (g != grupo) {
            grupo = g;
            inicial = {};
            if (f.considerarCierre)
                inicial = BalanceCierre(c, r.str("alm_codigo"), r.str("art_codigo"), f.desdeFecha);
            balance = inicial.existencia;
        }
        // The balance follows the stock: base units, and nothing for types that do not move it.
        double base = 0;
        // The factor is looked up only for types that move stock, so a missing conversion on any
        // other type does not stop the listing. Three boxes of 12 give 36 base units.
        if (r.flag("tdo_afecta_existencia"))
            base = r.dbl("dti_cantidad") * factor(r.str("unm_codigo"), r.str("unm_base"));
        const bool entrada = r.str("tdo_entrada_salida").trimmed() == "E";
        balance += entrada ? base : -base;
        // Without an earlier closing the balance starts at zero and the label carries the period's
        // first day instead.
        const QDate fechaBalance = inicial.fecha.isValid() ? inicial.fecha : f.desdeFecha;
        // dti_balance is this line's own signed quantity, the one ReescribirExistencias adds up,
        // while the last column is the running total. Only the listed figure is rounded; the total
        // carried to the next row is not, so rounding does not build up.
        out << db::Row(columnas,
                       r.values() + QVariantList{entrada ? base : 0.0, entrada ? 0.0 : base,
                                                 entrada ? base : -base, clienteSuplidor(r),
                                                 inicial.existencia,
                                                 f.considerarCierre
                                                     ? "Balance al " + fechaBalance.toString("dd/MM/yyyy")
                                                     : QString(),
                                                 num::redondear(balance, 4)});
    }
    return out;
}

// Finds the latest closing strictly before the given day. A closing already includes the movements
// of its own day, so one dated on the first day of the period would count that day twice: a
// listing from 1 February can start from the closing of 31 January, not from that of 1 February.
BalanceInicial BalanceCierre(db::Connection& c, const QString& alm_codigo,
                             const QString& art_codigo, const QDate& antesDe)
{
    db::Query q(c);
    // The stock row of the current inventory type, as the kardex lists it.
    q.sql("select ara_existencia, fecha_cierre from articulos_almacen_historico")
        .sql(" where cia_codigo = :cia and alm_codigo = :alm and tpi_codigo = :tpi")
        .sql("   and art_codigo = :art and fecha_cierre < :antes")
        .sql(" order by fecha_cierre desc")
        .bind("cia", gs_cia_codigo)
        .bind("alm", alm_codigo.trimmed())
        .bind("tpi", gs_tpi_codigo)
        .bind("art", art_codigo.trimmed())
        .bind("antes", antesDe)
        .open();
    // The empty result has an invalid date, which is how MovimientosArticulos tells that there was
    // no closing.
    if (q.isEmpty()) return {};
    return {q.dbl("ara_existencia"), q.row().date("fecha_cierre")};
}

// Tells whether the filter lets through the full history of each article it lists, without which
// the sum of the movements is not the stock. Warehouse and article filters are not tested because
// they leave out whole stock rows, not part of one's movements; the summarised layout only changes
// the order. A closing is refused because the balance would not start from zero.
bool ListadoCompleto(const FiltroMovimientos& f)
{
    return f.tdo.trimmed().isEmpty() && f.desdeNumero.trimmed().isEmpty() &&
           f.hastaNumero.trimmed().isEmpty() && f.loc.trimmed().isEmpty() &&
           f.div.trimmed().isEmpty() && !f.desdeFecha.isValid() && !f.considerarCierre &&
           (!f.hastaFecha.isValid() || f.hastaFecha >= QDate::currentDate());
}

// Replaces the stock of each warehouse and article in the listing with the sum of its signed
// movements. The rows must come from MovimientosArticulos run with this same filter, since only
// the filter is checked here. Articles without a listed movement keep their stock, and the result
// counts the pairs found in the listing.
int ReescribirExistencias(db::Connection& c, const FiltroMovimientos& f, const QList<db::Row>& filas)
{
    if (!ListadoCompleto(f))
        throw Rechazo("La existencia solo se puede actualizar desde un listado con todos los "
                      "movimientos del artículo (sin filtros de tipo, número, localidad, división "
                      "ni fecha inicial, y sin considerar cierre).");
    // The hash has no order of its own, so this list keeps the pairs in the order the listing
    // first shows them, and the updates follow it.
    QList<QString> orden;
    QHash<QString, double> neto;
    for (const db::Row& r : filas) {
        const QString k = clave(r.str("alm_codigo"), r.str("art_codigo"));
        // This test has to come before the addition, because neto[k] creates the entry.
        if (!neto.contains(k)) orden << k;
        neto[k] += r.dbl("dti_balance");
    }
    db::Transaction tr(c);
    for (const QString& k : orden) {
        // The key was built with the warehouse first and the article second, the reverse of the
        // grouping key in MovimientosArticulos, and the binds below rely on that order.
        const QStringList partes = k.split('\x1f');
        db::Query u(c);
        u.sql("update articulos_almacen set ara_existencia = :existencia")
            .sql(" where cia_codigo = :cia and tpi_codigo = :tpi and alm_codigo = :alm")
            .sql("   and art_codigo = :art")
            .bind("existencia", num::redondear(neto.value(k), 2))
            .bind("cia", gs_cia_codigo)
            .bind("tpi", gs_tpi_codigo)
            .bind("alm", partes.at(0))
            .bind("art", partes.at(1))
            .exec();
    }
    tr.commit();
    return int(orden.size());
}
