/*
 * Posts pending inventory documents into stock, or rejects them, and lists those still waiting. A
 * posting runs in one transaction: it locks the header, reads header and lines, applies the lines
 * to stock, adds the follow-up records the type calls for (a payable, or the receiving entry of a
 * transfer) and marks the document A last. Documents that only set costs take a separate path that
 * moves no quantities, and a header flag decides which path a document belongs to. States A and R
 * are final: posting and rejecting both skip such documents, which keeps stock from being applied
 * twice. Company and location come from the working context, so a document is named here by its
 * type and number alone.
 */
#include "inventory/posteoinventario.h"

#include <QHash>

#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/cuadrecontable.h"
#include "core/documents/numeracion.h"
#include "core/context/parametros.h"
#include "core/documents/procesos.h"
#include "inventory/contableinventario.h"
#include "inventory/articulos_reglas.h"
#include "inventory/motorexistencias.h"
#include "payables/cxp_reglas.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// Codes and states are compared through this, so a stored "a " counts as "A" whatever its padding
// or case.
QString mayus(const QString& s) { return s.trimmed().toUpper(); }

// Fills the four placeholders of a document key. A statement that calls this has to name them
// :cia, :loc, :tdo and :tri and keep those names for the document itself; other values need names
// of their own.
void bindDoc(db::Query& q, const QString& tdo, qint64 tri)
{
    q.bind("cia", gs_cia_codigo).bind("loc", gs_loc_codigo).bind("tdo", tdo).bind("tri", tri);
}

// Goes with bindDoc. The leading space lets it follow a table name or a set list directly, and the
// unqualified columns suit statements over one table; the queries with joins spell out their own
// condition with the same placeholders.
const char* const kWhereDoc =
    " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and tri_codigo = :tri";

// Ordinario documents move quantities; Costos documents set article costs and leave quantities
// alone. The header's tri_lectura_inicial decides: 1 is Costos, any other value or null is
// Ordinario.
enum class Clase { Ordinario, Costos };

// Locks the header and tells whether the document is still waiting for this kind of posting.
bool pendiente(db::Connection& c, const QString& tdo, qint64 tri, Clase clase)
{
    db::Query q(c);
    q.sql("select tri_estado, coalesce(tri_lectura_inicial, 0) as lectura from transacciones_inv")
        .sql(kWhereDoc)
        .sql(c.dialect().forUpdate());
    // The row lock lasts as long as the caller's transaction, so this must be called inside one. A
    // second workstation posting the same document waits here, then reads the state A left by the
    // first and gets false.
    bindDoc(q, tdo, tri);
    q.open();
    if (q.isEmpty()) return false;
    const QString estado = mayus(q.str("tri_estado"));
    // Any state other than A and R counts as still waiting, whatever its letter.
    if (estado == "A" || estado == "R") return false;
    // Both sides must agree: flag 1 with Costos gives true, flag 0 with Ordinario gives true, flag
    // 1 with Ordinario gives false. A document sent to the wrong kind of posting is therefore
    // skipped without an error.
    return (q.integer("lectura") == 1) == (clase == Clase::Costos);
}

// The header row as stored, plus the values of its document type and rate already put in the form
// the posting steps work with.
struct Encabezado {
    db::Row fila;
    QString tipo;  // tdo_tipo
    // 1 adds to stock, -1 takes from it.
    int signo = 1;
    // Multiplier from the document's currency to pesos, kept above 0 by leerEncabezado.
    double tasa = 1;
    bool afectaExistencia = false;
    bool afectaCxp = false;
};

// Reads the header together with its type. It expects the document to exist, which pendiente or
// the caller's own locked read has established before.
Encabezado leerEncabezado(db::Connection& c, const QString& tdo, qint64 tri)
{
    db::Query q(c);
    q.sql("select tri.tri_fecha, tri.tri_fecha_vence, tri.tri_referencia, tri.sup_codigo,")
        .sql("       tri.tri_costo_neto, tri.tri_total_itbis, tri.tri_ncf, tri.ccg_codigo,")
        .sql("       tri.ord_codigo, tri.tdo_codigo_orden, tri.mon_tasa, tri.tdo_codigo_entrada,")
        .sql("       tri.loc_destino, tri.alm_codigo, tri.alm_destino, tri.tdo_codigo_origen,")
        .sql("       coalesce(tri.tri_codigo_origen, 0) as tricodigoorigen,")
        .sql("       coalesce(tri.requisicionid, 0) as requisicionid, tri.tri_costo_bruto,")
        .sql("       tri.tri_total_descuento, tri.mon_codigo, tri.tri_estado,")
        .sql("       tdo.tdo_tipo, tdo.tdo_entrada_salida, tdo.tdo_afecta_existencia,")
        .sql("       tdo.tdo_afecta_cxp")
        .sql("  from transacciones_inv tri")
        .sql("  left join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = tri.cia_codigo and tdo.tdo_codigo = tri.tdo_codigo")
        .sql(" where tri.cia_codigo = :cia and tri.loc_codigo = :loc")
        .sql("   and tri.tdo_codigo = :tdo and tri.tri_codigo = :tri");
    bindDoc(q, tdo, tri);
    q.open();
    Encabezado e;
    e.fila = q.row();
    e.tipo = mayus(q.str("tdo_tipo"));
    // Only E is an entry; any other value, or a type row that the left join does not find, makes
    // the document an output.
    e.signo = mayus(q.str("tdo_entrada_salida")) == "E" ? 1 : -1;
    const double tasa = q.dbl("mon_tasa");
    // A rate of 0 or less becomes 1, so costs multiplied by it stay as typed instead of turning to
    // 0 or changing sign.
    e.tasa = tasa > 0 ? tasa : 1;
    e.afectaExistencia = q.flag("tdo_afecta_existencia");
    e.afectaCxp = q.flag("tdo_afecta_cxp");
    return e;
}

// Returns the lines with null quantities and costs read as 0. The left join keeps a line whose
// article is not on file, with its article columns null, and dti_item at the end of the order
// fixes the sequence of lines that share an article.
QList<db::Row> leerLineas(db::Connection& c, const QString& tdo, qint64 tri)
{
    db::Query q(c);
    // Stock rows are taken in key order, the same for every posting, so two workstations
    // posting documents over the same articles wait for each other instead of deadlocking.
    q.sql("select d.dti_item, d.alm_codigo, d.tpi_codigo, d.art_codigo, d.unm_codigo,")
        .sql("       coalesce(d.dti_cantidad, 0) as dti_cantidad,")
        .sql("       coalesce(d.dti_cantidad_bonificada, 0) as dti_cantidad_bonificada,")
        .sql("       coalesce(d.dti_costo_unitario, 0) as dti_costo_unitario,")
        .sql("       coalesce(d.dti_costo_neto, 0) as dti_costo_neto,")
        .sql("       art.unm_codigo as unm_codigo_base, art.art_ind_serial,")
        .sql("       art.art_serie_automatica")
        .sql("  from transacciones_inv_detalle d")
        .sql("  left join articulos art")
        .sql("    on art.cia_codigo = d.cia_codigo and art.tpi_codigo = d.tpi_codigo")
        .sql("   and art.art_codigo = d.art_codigo")
        .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc")
        .sql("   and d.tdo_codigo = :tdo and d.tri_codigo = :tri")
        .sql(" order by d.alm_codigo, d.tpi_codigo, d.art_codigo, d.dti_item");
    bindDoc(q, tdo, tri);
    q.open();
    return q.rows();
}

// Outputs saved while the company keeps goods in transit booked their quantities, as typed, in
// ara_salidas_transito; posting or rejecting the output gives them back.
void liberarTransitoSalida(db::Connection& c, const Encabezado& e, const QList<db::Row>& lineas)
{
    // Just adjustments that take stock out hold such a booking; entries, other types and companies
    // without goods in transit have nothing to give back. Both callers have already skipped
    // documents in state A or R, so the quantities are not given back twice.
    if (e.tipo != "AJ" || e.signo > 0 || !CompaniaConTransito(c)) return;
    for (const db::Row& l : lineas)
        LiberarTransito(c, gs_cia_codigo, l.str("alm_codigo"), l.str("tpi_codigo"),
                        l.str("art_codigo"), l.dbl("dti_cantidad"), true);
}

// Writes the final state on the header and its lines. With todas it reaches the serials and
// accounting lines as well: rejecting asks for that, posting does not.
void marcarEstado(db::Connection& c, const QString& tdo, qint64 tri, const QString& estado,
                  bool todas)
{
    db::Query h(c);
    h.sql("update transacciones_inv set tri_estado = :estado");
    // The updating user is recorded when posting; a rejection leaves that column as it was.
    if (estado == "A") h.sql("  , usr_codigo_actualiza = :usr").bind("usr", gs_usr_codigo);
    h.sql(kWhereDoc).bind("estado", estado);
    bindDoc(h, tdo, tri);
    h.exec();

    // Table and column names cannot be bound as parameters, so they are joined into the text below
    // from this fixed list. The state column is named differently in the accounting table, hence
    // the pairs.
    QList<QPair<QString, QString>> otras{{"transacciones_inv_detalle", "dti_estado"}};
    if (todas)
        otras << QPair<QString, QString>{"transacciones_inv_seriales", "dti_estado"}
              << QPair<QString, QString>{"transacciones_inv_contable", "tdc_estado"};
    for (const auto& [tabla, columna] : otras) {
        db::Query q(c);
        q.sql("update " + tabla + " set " + columna + " = :estado").sql(kWhereDoc).bind("estado", estado);
        bindDoc(q, tdo, tri);
        q.exec();
    }
}

// Books the payable under the inventory document's own type and number, as a single item for the
// whole net cost. The one :monto value fills both the original amount and the balance, so it
// starts fully open, in state P.
void crearCxpDevolucion(db::Connection& c, const QString& tdo, qint64 tri, const db::Row& h)
{
    // Without a due date of its own the payable falls due on the document's date.
    const QVariant vence = h.isNull("tri_fecha_vence") ? h.value("tri_fecha") : h.value("tri_fecha_vence");
    db::Query q(c);
    q.sql("insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo,")
        .sql("  cxp_item, sup_codigo, cxp_referencia, cxp_fecha, cxp_fecha_vence,")
        .sql("  cxp_monto_original, cxp_balance, cxp_estado, cxp_itbis, cxp_itbis_retenido,")
        .sql("  cxp_ncf, ccg_codigo)")
        .sql("values (:cia, :loc, :tdo, :tri, 1, :sup, :ref, :fecha, :vence, :monto, :monto, 'P',")
        .sql("  :itbis, 0, :ncf, :ccg)")
        .bind("sup", h.value("sup_codigo"))
        .bind("ref", h.value("tri_referencia"))
        .bind("fecha", h.value("tri_fecha"))
        .bind("vence", vence)
        .bind("monto", h.dbl("tri_costo_neto"))
        .bind("itbis", h.dbl("tri_total_itbis"))
        .bind("ncf", h.value("tri_ncf"))
        .bind("ccg", h.value("ccg_codigo"));
    bindDoc(q, tdo, tri);
    q.exec();

    // The detail points to an order only when the header carries an order number above 0;
    // otherwise both reference columns are stored as null.
    const bool conCompra = h.dbl("ord_codigo") > 0;
    db::Query d(c);
    d.sql("insert into transacciones_cxp_detalle (cia_codigo, loc_codigo, tdo_codigo,")
        .sql("  cxp_codigo, dcp_item, dcp_fecha, dcp_monto, tdo_codigo_referencia,")
        .sql("  cxp_codigo_referencia, dcp_balance_actual, dcp_monto_descuento, dcp_cargo,")
        .sql("  dcp_estado)")
        .sql("values (:cia, :loc, :tdo, :tri, 1, :fecha, :monto, :tdoref, :cxpref, 0, 0, 0, 'P')")
        .bind("fecha", h.value("tri_fecha"))
        .bind("monto", h.dbl("tri_costo_neto"))
        .bind("tdoref", conCompra ? h.value("tdo_codigo_orden") : QVariant())
        .bind("cxpref", conCompra ? QVariant(h.integer("ord_codigo")) : QVariant());
    bindDoc(d, tdo, tri);
    d.exec();

    // Comes after both inserts because it works on the payable by the same key, whose header and
    // detail must be there by then.
    ActualizarTransaccionCxp(c, tdo, tri);
}

// The transfer's lines have left the sending warehouse: the entry that receives them waits,
// pending, at the receiving location. salidas: by item, what each line took out of the sending
// warehouse, which its entry line brings in (the transfer's lines book it too), so a transfer
// moves the stock's value and never makes or loses any.
void crearEntradaTransferencia(db::Connection& c, const QString& tdo, qint64 tri, const db::Row& h,
                               const QHash<int, double>& salidas)
{
    // The type of the entry comes from the transfer's header. When it is blank the error leaves
    // the caller's transaction uncommitted, so the stock already taken out for this transfer is
    // not lost.
    const QString tdoEntrada = h.str("tdo_codigo_entrada").trimmed();
    if (tdoEntrada.isEmpty())
        throw ErrorMovimiento("Error. Debe especificar un documento de entrada.");
    const QString locDestino = h.str("loc_destino").trimmed();
    const qint64 numero = IncrementarSecuenciaDocumento(c, tdoEntrada, locDestino);
    // With no destination location the entry is stored at the current one, as for a transfer
    // between two warehouses of the same place.
    const QString loc = locDestino.isEmpty() ? gs_loc_codigo : locDestino;
    // Type and number of the transfer, for example "TR-15". The entry's header, its accounting
    // lines and the process log all carry it, which is how an entry is traced back to its
    // transfer.
    const QString referencia = tdo + "-" + QString::number(tri);

    db::Query alm(c);
    alm.sql("select alm_descripcion from almacenes where cia_codigo = :cia and alm_codigo = :alm")
        .bind("cia", gs_cia_codigo)
        .bind("alm", h.value("alm_codigo"))
        .open();
    const QString concepto = "Enviada desde el almacén (" + h.str("alm_codigo") + ") " +
                             (alm.isEmpty() ? QString() : alm.str("alm_descripcion"));

    // Used for when the entry was added and for its accounting lines; the movement itself keeps
    // the transfer's own date.
    const QDateTime ahora = MomentoServidor(c);

    // Each line's worth as it arrives: what left for it, else (a line that moved no stock) its
    // amount.
    db::Query l(c);
    l.sql("select dti_item, dti_fecha, alm_destino, tpi_codigo, art_codigo, unm_codigo,")
        .sql("       dti_cantidad, dti_costo_unitario, dti_costo_total, dti_monto_descuento,")
        .sql("       dti_monto_itbis, dti_costo_neto, dti_estado")
        .sql("  from transacciones_inv_detalle")
        .sql(kWhereDoc)
        .sql(" order by dti_item");
    bindDoc(l, tdo, tri);
    l.open();
    QHash<int, QVariant> valores;
    // Added up in whole cents, so that binary fractions cannot drift: 10.10 and 20.20 are summed
    // as 1010 + 2020 = 3030 and turned back into 30.30.
    qint64 total = 0;
    for (const db::Row& r : l.rows()) {
        const int item = r.toInt("dti_item");
        // Tests for the item, not for a value above 0: goods that left at a worth of 0 must arrive
        // at 0, while a line absent from salidas falls back to its own amount.
        const QVariant v = salidas.contains(item) ? QVariant(salidas.value(item))
                                                  : r.value("dti_costo_neto");
        valores.insert(item, v);
        total += num::centavos(v.toDouble());
    }
    // When no line moved stock the entry keeps the transfer's header amounts. Otherwise net and
    // gross are both the sum of the line values, so the header agrees with the lines inserted
    // below.
    const QVariant totalEntrada = salidas.isEmpty() ? h.value("tri_costo_neto")
                                                    : QVariant(cuadre::Monto(total));

    // The currency and rate go along: the line costs are in the transfer's currency.
    db::Query e(c);
    // The state is copied from the row read before the transfer was marked, so the entry starts
    // out pending like the transfer was, and its goods reach the stock when it is posted in turn.
    e.sql("insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,")
        .sql("  tri_fecha, tri_referencia, tri_concepto, alm_codigo, tdo_codigo_entrada,")
        .sql("  tri_costo_bruto, tri_total_descuento, tri_total_itbis, tri_costo_neto,")
        .sql("  mon_codigo, mon_tasa, fecha_add, hora_add, usr_codigo_add, tri_entrada_generada,")
        .sql("  tri_estado)")
        .sql("values (:cia, :locd, :tdoe, :trie, :fecha, :ref, :concepto, :alm, :tdoe,")
        .sql("  :bruto, :descuento, :itbis, :neto, :mon, :tasa, :fecha_add, :hora_add, :usr, 'N',")
        .sql("  :estado)")
        .bind("cia", gs_cia_codigo)
        .bind("locd", loc)
        .bind("tdoe", tdoEntrada)
        .bind("trie", numero)
        .bind("fecha", h.value("tri_fecha"))
        .bind("ref", referencia)
        .bind("concepto", concepto.left(200))
        .bind("alm", h.value("alm_destino"))
        .bind("bruto", salidas.isEmpty() ? h.value("tri_costo_bruto") : totalEntrada)
        .bind("descuento", h.value("tri_total_descuento"))
        .bind("itbis", h.value("tri_total_itbis"))
        .bind("neto", totalEntrada)
        .bind("mon", h.value("mon_codigo"))
        .bind("tasa", h.value("mon_tasa"))
        .bind("fecha_add", ahora.date())
        .bind("hora_add", ahora.time().toString("hh:mm:ss"))
        .bind("usr", gs_usr_codigo)
        .bind("estado", h.value("tri_estado"))
        .exec();

    // Each line keeps its unit, so 2 boxes that leave arrive as 2 boxes (and cost per box), and
    // is worth what left. A line without a receiving warehouse of its own goes to the header's.
    for (const db::Row& r : l.rows()) {
        // Decides the receiving warehouse line by line, so one transfer can feed several.
        const QString almLinea = r.str("alm_destino").trimmed();
        db::Query i(c);
        i.sql("insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo,")
            .sql("  tri_codigo, dti_item, dti_fecha, alm_codigo, tpi_codigo, art_codigo,")
            .sql("  unm_codigo, dti_cantidad, dti_costo_unitario, dti_costo_total,")
            .sql("  dti_monto_descuento, dti_monto_itbis, dti_costo_neto, dti_estado)")
            .sql("values (:cia, :locd, :tdoe, :trie, :item, :fecha, :alm, :tpi, :art, :unm,")
            .sql("  :cantidad, :costo, :total, :descuento, :itbis, :neto, :estado)")
            .bind("cia", gs_cia_codigo)
            .bind("locd", loc)
            .bind("tdoe", tdoEntrada)
            .bind("trie", numero)
            .bind("item", r.value("dti_item"))
            .bind("fecha", r.value("dti_fecha"))
            .bind("alm", almLinea.isEmpty() ? h.value("alm_destino") : QVariant(almLinea))
            .bind("tpi", r.value("tpi_codigo"))
            .bind("art", r.value("art_codigo"))
            .bind("unm", r.value("unm_codigo"))
            .bind("cantidad", r.value("dti_cantidad"))
            .bind("costo", r.value("dti_costo_unitario"))
            .bind("total", valores.value(r.toInt("dti_item")))
            .bind("descuento", r.value("dti_monto_descuento"))
            .bind("itbis", r.value("dti_monto_itbis"))
            .bind("neto", valores.value(r.toInt("dti_item")))
            .bind("estado", r.value("dti_estado"))
            .exec();
    }

    // aplicarLineas has already booked its differences on the transfer by this point, so the
    // source lines are in their final form when they are copied.
    CopiarDetalleContableInvertido(c, {gs_cia_codigo, gs_loc_codigo, tdo, tri},
                                   {gs_cia_codigo, loc, tdoEntrada, numero}, ahora.date(),
                                   referencia);

    // Just a transfer that names an origin document has a requisition to close.
    if (h.integer("tricodigoorigen") > 0) {
        // The requisition is found by its id when the transfer has it (the transfer may fulfil
        // a requisition of another location), else by type and number at this location.
        db::Query r(c);
        r.sql("select cia_codigo, loc_codigo, tdo_codigo, rem_codigo from requisicion_mercancia")
            .sql(" where cia_codigo = :cia");
        // The two branches bind different names, and :cia is bound after them because both use it.
        if (h.integer("requisicionid") > 0)
            r.sql("   and requisicionid = :id").bind("id", h.integer("requisicionid"));
        else
            r.sql("   and loc_codigo = :loc and tdo_codigo = :tdor and rem_codigo = :rem")
                .bind("loc", gs_loc_codigo)
                .bind("tdor", h.value("tdo_codigo_origen"))
                .bind("rem", h.integer("tricodigoorigen"));
        r.bind("cia", gs_cia_codigo).open();
        for (const db::Row& req : r.rows()) {
            // Header and detail are closed by the key of the requisition found, not by the current
            // location, since a match by id may belong to another one.
            for (const auto& [tabla, columna] :
                 {QPair<QString, QString>{"requisicion_mercancia", "rem_estado"},
                  QPair<QString, QString>{"requisicion_mercancia_detalle", "rmd_estado"}}) {
                db::Query u(c);
                u.sql("update " + tabla + " set " + columna + " = 'A'")
                    .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
                    .sql("   and rem_codigo = :rem")
                    .bind("cia", req.value("cia_codigo"))
                    .bind("loc", req.value("loc_codigo"))
                    .bind("tdo", req.value("tdo_codigo"))
                    .bind("rem", req.value("rem_codigo"))
                    .exec();
            }
        }
    }

    RegistrarProcesoEjecutado(c, "insertando", tdoEntrada, QString::number(numero),
                              "Origen: " + referencia + "  Destino: Localidad: " + loc +
                                  " Almacén: " + h.str("alm_destino"),
                              false);
}

// Returns, by item, what the lines of a transfer took out of the sending warehouse.
QHash<int, double> aplicarLineas(db::Connection& c, const QString& tdo, qint64 tri,
                                 const Encabezado& e, const QList<db::Row>& lineas,
                                 QString* articulo)
{
    // Filled by transfers going out; for other documents it stays empty, and nothing reads it.
    QHash<int, double> salidas;
    for (const db::Row& l : lineas) {
        const QString art = l.str("art_codigo");
        // Set before the line is worked, so that after an exception the caller still knows which
        // article stopped the posting.
        if (articulo) *articulo = art;
        const double f = FactorConversionLinea(c, l.str("unm_codigo"), l.str("unm_codigo_base"));
        // A type that does not affect stock also skips the serial check below and leaves salidas
        // empty, which makes a transfer's entry fall back to the line amounts.
        if (!e.afectaExistencia) continue;
        MovimientoExistencia m;
        m.cia = gs_cia_codigo;
        m.alm = l.str("alm_codigo");
        m.tpi = l.str("tpi_codigo");
        m.art = art;
        m.signo = e.signo;
        // Stock is kept in the article's base unit: with a factor of 12, 2 boxes become 24 units.
        // Bonus quantities are converted the same way but travel apart.
        m.cantidad = CantidadEnBase(l.dbl("dti_cantidad"), f);
        m.bonificada = CantidadEnBase(l.dbl("dti_cantidad_bonificada"), f);
        // Cost per base unit in pesos. A box of 12 at 120.00 with a rate of 58 gives 120 / 12 * 58
        // = 580.00 a unit.
        m.costo = l.dbl("dti_costo_unitario") / f * e.tasa;
        // An entry adds what its line is worth in pesos, its amount at the rate to the cent, as
        // its accounting lines book it: quantity x unit cost x rate would leave the stock's value
        // cents (a rate of 58 makes them tens of cents) away from the inventory account.
        const qint64 valor = num::centavos(num::redondearMonto(l.dbl("dti_costo_neto")) * e.tasa);
        // A transfer's entry brings what left the sending warehouse, even nothing.
        if (e.signo > 0 && (valor > 0 || e.tipo == "TR") && m.cantidad > 0)
            m.valor = cuadre::Monto(valor);
        // An output leaves at its line's amount, the cost the window showed, as its accounting
        // lines book it; the average of what stays is worked again from the rest. One that takes
        // the last units takes their whole value, and the difference is booked beside its lines.
        const bool salida = e.signo < 0 && e.tipo == "AJ" && m.cantidad > 0;
        // Set even when the amount is 0, because the difference worked out after the movement
        // reads this value for each output of this kind.
        if (salida) m.valor = cuadre::Monto(valor);
        // A transfer's goods leave at the sending warehouse's average (all it holds, their whole
        // value) and their entry takes in just that: at the line's cost, which may be the last
        // cost or typed, the stock's value would change with no line in the ledger. Its lines
        // book what left beside their amount, against the type's account where the goods wait.
        const bool transferencia = e.signo < 0 && e.tipo == "TR" && m.cantidad > 0;
        m.alPromedio = transferencia;
        // What the movement really took from the stock's value, which may differ from the line's
        // amount.
        double salio = 0;
        try {
            salio = AplicarMovimiento(c, m);
        } catch (const ErrorMovimiento& x) {
            // The inventory screens' own wording for a stock that cannot give the quantity.
            if ((salida || transferencia) && x.text() == kExistenciaArticulo.arg(art.trimmed()))
                throw ErrorMovimiento(kExistenciaInsuficiente);
            // Other refusals keep their own text. Either way the posting ends before its commit,
            // so lines already applied are undone with it.
            throw;
        }
        // Books what left minus the line's amount. If the line says 100.00 and the last units
        // carried 100.05 of value, the difference is 0.05.
        if (salida)
            AgregarDiferenciaSalida(c, {gs_cia_codigo, gs_loc_codigo, tdo, tri}, m.tpi, art,
                                    ContrapartidaSalida::Concepto, salio - *m.valor);
        // If the line says 100.00 and the goods left at an average worth 96.00, the entry will
        // bring in 96.00 and the difference booked here is -4.00.
        if (transferencia) {
            salidas.insert(l.toInt("dti_item"), salio);
            AgregarDiferenciaSalida(c, {gs_cia_codigo, gs_loc_codigo, tdo, tri}, m.tpi, art,
                                    ContrapartidaSalida::Tipo, salio - cuadre::Monto(valor));
        }

        // Articles with automatic serials must have at least one serial row in this document for
        // the same warehouse, inventory type and article. The check follows the stock movement,
        // which is undone with the transaction when it fails.
        if (l.flag("art_ind_serial") && l.flag("art_serie_automatica")) {
            db::Query s(c);
            s.sql("select count(*) as n from transacciones_inv_seriales")
                .sql(kWhereDoc)
                .sql("   and alm_codigo = :alm and tpi_codigo = :tpi and art_codigo = :art")
                .bind("alm", m.alm)
                .bind("tpi", m.tpi)
                .bind("art", art);
            bindDoc(s, tdo, tri);
            s.open();
            if (s.integer("n") == 0)
                throw ErrorMovimiento("Error!!! Transaccion no tiene seriales para el articulo: " +
                                      art);
        }
    }
    return salidas;
}

}  // namespace

bool CompaniaConTransito(db::Connection& c)
{
    db::Query q(c);
    q.sql("select par_ind_es_transito from parametros_inv where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    // A company with no parameters row counts as one without goods in transit.
    return !q.isEmpty() && q.flag("par_ind_es_transito");
}

// Returns one row per document line, so header columns repeat. A document without lines does not
// appear, while a line whose article is not on file does. Blank criteria add no condition, and
// number and date limits are both inclusive.
QList<db::Row> BuscarMovimientosPendientes(db::Connection& c, const CriterioMovimientos& k)
{
    db::Query q(c);
    q.sql("select tri.cia_codigo, tri.loc_codigo, tri.tdo_codigo, tri.tri_codigo, tri.tri_fecha,")
        .sql("       tri.tri_concepto, tri.alm_codigo, tri.alm_destino, tri.sup_codigo,")
        .sql("       tid.dti_item, tid.art_codigo, tid.dti_cantidad, tid.dti_costo_unitario,")
        .sql("       tid.dti_costo_neto, art.art_descripcion, art.mod_codigo, art.art_referencia")
        .sql("  from transacciones_inv tri")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = tri.cia_codigo and tdo.tdo_codigo = tri.tdo_codigo")
        .sql("  join transacciones_inv_detalle tid")
        .sql("    on tid.cia_codigo = tri.cia_codigo and tid.loc_codigo = tri.loc_codigo")
        .sql("   and tid.tdo_codigo = tri.tdo_codigo and tid.tri_codigo = tri.tri_codigo")
        .sql("  left join articulos art")
        .sql("    on art.cia_codigo = tid.cia_codigo and art.tpi_codigo = tid.tpi_codigo")
        .sql("   and art.art_codigo = tid.art_codigo")
        .sql(" where tri.cia_codigo = :cia and tri.loc_codigo = :loc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo);
    if (!k.tdo.trimmed().isEmpty()) q.sql("   and tri.tdo_codigo = :tdo").bind("tdo", k.tdo.trimmed());
    if (!k.desdeNumero.trimmed().isEmpty())
        q.sql("   and tri.tri_codigo >= :desde").bind("desde", EnteroDeTexto(k.desdeNumero));
    if (!k.hastaNumero.trimmed().isEmpty())
        q.sql("   and tri.tri_codigo <= :hasta").bind("hasta", EnteroDeTexto(k.hastaNumero));
    if (k.desdeFecha.isValid()) q.sql("   and tri.tri_fecha >= :fd").bind("fd", k.desdeFecha);
    // The whole last day counts, whatever time a document carries.
    if (k.hastaFecha.isValid())
        q.sql("   and tri.tri_fecha < :fh").bind("fh", k.hastaFecha.addDays(1));
    if (!k.alm.trimmed().isEmpty()) q.sql("   and tri.alm_codigo = :alm").bind("alm", k.alm.trimmed());
    if (!k.sup.trimmed().isEmpty()) q.sql("   and tri.sup_codigo = :sup").bind("sup", k.sup.trimmed());
    // The same split that pendiente makes, so what is listed for one kind of posting is what that
    // posting accepts.
    q.sql(k.costos ? "   and coalesce(tri.tri_lectura_inicial, 0) = 1"
                   : "   and coalesce(tri.tri_lectura_inicial, 0) <> 1");
    // With no state given, whatever is not final is listed. The coalesce matters: a null state
    // compared with "not in" would give null and drop the document.
    if (k.estado.trimmed().isEmpty())
        q.sql("   and coalesce(tri.tri_estado, '') not in ('R', 'A')");
    else
        q.sql("   and coalesce(tri.tri_estado, '') = :estado").bind("estado", k.estado.trimmed());
    // Type CO is left out unless asked for by name, since ActualizarMovimiento refuses it. The
    // coalesce keeps types whose tdo_tipo is null.
    if (k.clase.trimmed().isEmpty())
        q.sql("   and coalesce(tdo.tdo_tipo, '') <> 'CO'");
    else
        q.sql("   and tdo.tdo_tipo = :clase").bind("clase", k.clase.trimmed());
    q.sql(" order by tri.cia_codigo, tri.loc_codigo, tri.tdo_codigo, tri.tri_codigo, tid.dti_item");
    q.open();
    return q.rows();
}

// Omitido means nothing was written: the document is missing, already final, or of the
// cost-setting kind. An exception leaves the transaction uncommitted and articulo naming the line
// reached, or empty if the failure came before the lines.
Posteo ActualizarMovimiento(db::Connection& c, const QString& tdo, qint64 tri, QString* articulo)
{
    if (articulo) articulo->clear();
    db::Transaction t(c);
    if (!pendiente(c, tdo, tri, Clase::Ordinario)) return Posteo::Omitido;
    const Encabezado e = leerEncabezado(c, tdo, tri);
    // Purchases are posted by purchasing, with their own payable and prices.
    if (e.tipo == "CO") throw db::Error("Tipo de documento no valido para esta opcion.");
    if (e.tipo == "DC" && e.afectaCxp) crearCxpDevolucion(c, tdo, tri, e.fila);

    const QList<db::Row> lineas = leerLineas(c, tdo, tri);
    const QHash<int, double> salidas = aplicarLineas(c, tdo, tri, e, lineas, articulo);
    liberarTransitoSalida(c, e, lineas);
    // Needs salidas from aplicarLineas, and must run before marcarEstado: it reads the transfer's
    // lines again and copies their state, so marking them first would create entry lines already
    // in state A.
    if (e.tipo == "TR" && e.signo < 0) crearEntradaTransferencia(c, tdo, tri, e.fila, salidas);

    marcarEstado(c, tdo, tri, "A", false);
    RegistrarProcesoEjecutado(c, "actualizacion", tdo, QString::number(tri), {}, false);
    t.commit();
    return Posteo::Actualizado;
}

// Sets article costs from the lines without moving quantities. The whole document applies to the
// header's warehouse, and the order by item means that when an article is repeated its highest
// item is handed over last.
Posteo ActualizarCostos(db::Connection& c, const QString& tdo, qint64 tri, QString* articulo)
{
    if (articulo) articulo->clear();
    db::Transaction t(c);
    if (!pendiente(c, tdo, tri, Clase::Costos)) return Posteo::Omitido;
    const Encabezado e = leerEncabezado(c, tdo, tri);
    const QString alm = e.fila.str("alm_codigo");

    db::Query q(c);
    q.sql("select tpi_codigo, art_codigo, coalesce(dti_costo_unitario, 0) as costo")
        .sql("  from transacciones_inv_detalle")
        .sql(kWhereDoc)
        .sql(" order by tpi_codigo, art_codigo, dti_item");
    bindDoc(q, tdo, tri);
    q.open();
    for (const db::Row& l : q.rows()) {
        if (articulo) *articulo = l.str("art_codigo");
        FijarCosto(c, gs_cia_codigo, alm, l.str("tpi_codigo"), l.str("art_codigo"), l.dbl("costo"),
                   e.signo < 0);
    }

    marcarEstado(c, tdo, tri, "A", false);
    RegistrarProcesoEjecutado(c, "actualizacion", tdo, QString::number(tri), {}, false);
    t.commit();
    return Posteo::Actualizado;
}

// Rejects the list as one unit: an error in any document undoes them all. The result counts those
// really rejected, so three documents of which one is already posted give 2, and a document listed
// twice counts once because the second pass reads its new state R.
int RechazarMovimientos(db::Connection& c, const QList<QPair<QString, qint64>>& documentos)
{
    db::Transaction t(c);
    int rechazados = 0;
    for (const auto& [tdo, tri] : documentos) {
        db::Query q(c);
        // Locks and checks the state directly instead of through pendiente, because both ordinary
        // and cost documents can be rejected.
        q.sql("select tri_estado from transacciones_inv").sql(kWhereDoc).sql(c.dialect().forUpdate());
        bindDoc(q, tdo, tri);
        q.open();
        if (q.isEmpty()) continue;
        const QString estado = mayus(q.str("tri_estado"));
        if (estado == "A" || estado == "R") continue;

        const Encabezado e = leerEncabezado(c, tdo, tri);
        // Stock was never moved for a pending document, so the goods in transit are all there is
        // to give back.
        liberarTransitoSalida(c, e, leerLineas(c, tdo, tri));
        marcarEstado(c, tdo, tri, "R", true);
        RegistrarProcesoEjecutado(c, "anulacion", tdo, QString::number(tri), {}, false);
        ++rechazados;
    }
    t.commit();
    return rechazados;
}
