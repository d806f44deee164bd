/*
 * Reads a pro-forma as one row per line, each repeating the header, and uses those rows to
 * authorise it, move its stock and book its cash. Control starts at a conditional update that
 * marks the header; only the call whose update changes a row goes on to convert quantities, check
 * stock and write the inventory transaction. The printing path wraps that in an outer transaction
 * and adds the cash-desk line. Refusals travel as exceptions, and their type decides how the last
 * functions show them.
 */
#include "invoicing_variants/prefacturas_autorizacion.h"

#include <QHash>
#include <algorithm>
#include <optional>

#include "core/filaclave.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "inventory/motorexistencias.h"
#include "invoicing/impresionfactura.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace {

// Only an S counts as set, whatever its case or padding; an empty column reads as not set.
bool marca(const db::Row& r, const QString& columna)
{
    return r.str(columna).trimmed().toUpper() == "S";
}

// A statement passed here must name its placeholders :cia, :loc, :tdo and :prf. The reading, the
// line count and the marking update share it, so all three address the same pro-forma.
void bindClave(db::Query& q, const ClaveDocumento& k)
{
    q.bind("cia", k.cia_codigo).bind("loc", k.loc_codigo).bind("tdo", k.tdo_codigo.trimmed());
    q.bind("prf", k.numero);
}

// A blank state counts as pending, as it does in the update that marks the pro-forma. The two must
// agree, because the result of a failed marking is worked out from this test.
bool pendiente(const db::Row& h)
{
    const QString estado = h.str("prf_estado").trimmed().toUpper();
    return estado.isEmpty() || estado == "P";
}

// Whether the line leaves (or enters) stock when the pro-forma is authorised.
bool lineaMueve(const db::Row& r)
{
    return marca(r, "art_controla_existencia") || marca(r, "art_ind_ensamblado");
}

// Gives how many base units one unit of the line holds. The engine's error is replaced by a
// RechazoProceso so that a missing conversion is reported as the authorisation's own refusal and
// not as one of the stock engine's.
double factorLinea(db::Connection& c, const db::Row& r)
{
    try {
        return FactorConversionLinea(c, r.str("unm_prefactura").trimmed(),
                                     r.str("unm_articulo").trimmed());
    } catch (const ErrorMovimiento&) {
        throw RechazoProceso(kPrfSinConversion);
    }
}

// The lines whose articles control stock and whose warehouse does not hold what they take, the
// same article on several lines counted together. An assembled article has no stock of its own:
// the engine checks its components as it moves them.
void comprobarExistencia(db::Connection& c, const QList<db::Row>& filas,
                         const QList<double>& factores)
{
    // Quantities are added up in base units per warehouse and article. Two lines of the same
    // article, 3 boxes of 12 and 5 loose units, ask for 41, so a stock of 40 is short although
    // each line alone would fit. The separator keeps codes apart that would otherwise join into
    // the same key, such as A1 with 2 and A with 12.
    QHash<QString, double> pedido;
    for (int i = 0; i < filas.size(); ++i) {
        const db::Row& r = filas[i];
        if (!marca(r, "art_controla_existencia") || marca(r, "art_ind_ensamblado")) continue;
        pedido[r.str("dpf_alm_codigo").trimmed() + '\x1f' + r.str("art_codigo").trimmed()] +=
            r.dbl("dpf_cantidad") * factores[i];
    }
    QStringList faltan;
    for (int i = 0; i < filas.size(); ++i) {
        const db::Row& r = filas[i];
        if (!marca(r, "art_controla_existencia") || marca(r, "art_ind_ensamblado")) continue;
        const QString art = r.str("art_codigo").trimmed();
        const QString alm = r.str("dpf_alm_codigo").trimmed();
        const std::optional<db::Row> fila = LeerArticuloAlmacen(c, art, alm);
        // An article with no row in that warehouse counts as having none in stock.
        const double existencia = fila ? fila->dbl("ara_existencia") : 0;
        // An article short on several lines or in several warehouses is named once.
        if (num::compararMontos(existencia, pedido.value(alm + '\x1f' + art)) < 0 &&
            !faltan.contains(art))
            faltan << art;
    }
    // Thrown only after every line has been looked at, so the message lists all the short articles
    // at once, and before anything has been moved.
    if (!faltan.isEmpty()) throw RechazoProceso(kPrfExistenciaInsuficiente + faltan.join("; "));
}

// Needs at least one row, and factores must run parallel to filas, one factor per line. The header
// goes in first, then each moving line is moved and recorded in turn; an error part way relies on
// the caller's transaction to undo the earlier lines.
void escribirTransaccion(db::Connection& c, const ClaveDocumento& k, const QList<db::Row>& filas,
                         const QList<double>& factores)
{
    const db::Row& h = filas.first();
    const QStringList clave = {"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo"};
    // The transaction takes the pro-forma's own type and number as its key. The annulment looks it
    // up by those same values to return the goods, so they must not change on one side alone.
    GuardarFilaPorClave(c, "transacciones_inv",
                        {{"cia_codigo", k.cia_codigo},
                         {"loc_codigo", k.loc_codigo},
                         {"tdo_codigo", k.tdo_codigo.trimmed()},
                         {"tri_codigo", k.numero},
                         {"tri_fecha", h.value("prf_fecha")},
                         {"alm_codigo", h.str("alm_codigo").trimmed()},
                         {"tri_costo_bruto", num::redondearMonto(h.dbl("prf_costo"))},
                         {"tri_costo_neto", num::redondearMonto(h.dbl("prf_costo"))},
                         {"mon_codigo", h.str("mon_codigo").trimmed()},
                         {"mon_tasa", h.dbl("mon_tasa")},
                         {"tri_estado", "A"}},
                        clave);
    // The direction comes from the document type and applies to the whole transaction, not to
    // single lines.
    const QString movimiento = h.str("tdo_entrada_salida").trimmed().toUpper();
    for (int i = 0; i < filas.size(); ++i) {
        const db::Row& r = filas[i];
        if (!lineaMueve(r)) continue;
        // Converted to the article's base unit: 3 boxes of 12 become 36. The same figure goes to
        // the engine and into dti_cantidad, which lets the annulment move it back without knowing
        // the factor.
        const double cantidad = r.dbl("dpf_cantidad") * factores[i];
        // The check above saw the stock before this transaction's own exits; the engine refuses
        // whatever would still leave a row below zero (components, or another workstation's
        // exit in between).
        MoverExistenciaVenta(c, {.alm = r.str("dpf_alm_codigo").trimmed(),
                                 .art = r.str("art_codigo"),
                                 .movimiento = movimiento,
                                 .ado = false,
                                 .cantidad = cantidad,
                                 .controlar = true});
        // The item number is the pro-forma line's own, so skipped lines leave gaps: with a service
        // at item 1 and goods at item 2, only item 2 is written.
        GuardarFilaPorClave(c, "transacciones_inv_detalle",
                            {{"cia_codigo", k.cia_codigo},
                             {"loc_codigo", k.loc_codigo},
                             {"tdo_codigo", k.tdo_codigo.trimmed()},
                             {"tri_codigo", k.numero},
                             {"dti_item", r.integer("dpf_item")},
                             {"dti_fecha", h.value("prf_fecha")},
                             {"alm_codigo", r.str("dpf_alm_codigo").trimmed()},
                             {"tpi_codigo", r.str("tpi_codigo").trimmed()},
                             {"art_codigo", r.str("art_codigo").trimmed()},
                             {"unm_codigo", r.str("unm_articulo").trimmed()},
                             {"dti_cantidad", cantidad},
                             {"dti_costo_unitario", r.dbl("dpf_costo_unitario")},
                             {"dti_costo_total", num::redondearMonto(r.dbl("dpf_costo_total"))},
                             {"dti_costo_neto", num::redondearMonto(r.dbl("dpf_costo_total"))},
                             {"dti_monto_descuento", 0.0},
                             {"dti_monto_itbis", 0.0},
                             {"dti_estado", "A"}},
                            clave + QStringList{"dti_item"});
    }
}

}  // namespace

QList<db::Row> LeerPrefacturaReporte(db::Connection& c, const ClaveDocumento& k)
{
    db::Query q(c);
    // The header comes in whole, so line columns that share a name with it get an alias:
    // alm_codigo is the header's warehouse and dpf_alm_codigo the line's. Code that moves stock
    // must use the second.
    q.sql("select prf.*,")
        .sql(
            "       dpf.dpf_item, dpf.alm_codigo as dpf_alm_codigo, dpf.tpi_codigo, "
            "dpf.art_codigo,")
        .sql("       dpf.art_descripcion, dpf.art_referencia, dpf.unm_codigo as unm_prefactura,")
        .sql(
            "       dpf.dpf_cantidad, dpf.dpf_precio, dpf.dpf_precio_itbis, dpf.dpf_precio_minimo,")
        .sql("       dpf.dpf_pdescuento, dpf.dpf_bruto, dpf.dpf_impuesto, dpf.dpf_neto,")
        .sql("       dpf.dpf_costo_unitario, dpf.dpf_costo_total, dpf.dpf_estado,")
        .sql("       dpf.dpf_descuento, ven.ven_codigo as ven_codigo_detalle,")
        .sql("       art.unm_codigo as unm_articulo, art.art_controla_existencia,")
        .sql("       art.art_ind_ensamblado, art.art_ind_impuesto, art.art_descuento_maximo,")
        .sql("       art.art_modificar_precio,")
        .sql("       tdo.tdo_descripcion, tdo.tdo_msg_pie_pagina, tdo.tdo_vista_previa,")
        .sql("       tdo.tdo_afecta_existencia, tdo.tdo_entrada_salida, tdo.tdo_autorizar,")
        .sql("       tdo.tdo_autorizar_imprimir, tdo.tdo_ind_cuadre_caja, tdo.tdo_afecta_cxc,")
        .sql("       ven.ven_nombre, cia.cia_descripcion, cia.cia_slogan,")
        .sql("       loc.loc_descripcion, loc.loc_telefono, loc.loc_direccion,")
        .sql("       cl.clt_nombres as cl_nombres, cl.clt_apellidos as cl_apellidos,")
        .sql("       cl.clt_direccion as cl_direccion")
        .sql("  from prefacturas prf")
        .sql("  join companias cia on cia.cia_codigo = prf.cia_codigo")
        .sql("  join localidades loc on loc.cia_codigo = prf.cia_codigo")
        .sql("   and loc.loc_codigo = prf.loc_codigo")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = prf.cia_codigo")
        .sql("   and tdo.tdo_codigo = prf.tdo_codigo")
        .sql("  join prefacturas_detalle dpf on dpf.cia_codigo = prf.cia_codigo")
        .sql("   and dpf.loc_codigo = prf.loc_codigo and dpf.tdo_codigo = prf.tdo_codigo")
        .sql("   and dpf.prf_codigo = prf.prf_codigo")
        // A line's own seller, else the header's.
        .sql("  left join vendedores ven on ven.cia_codigo = prf.cia_codigo")
        .sql("   and ven.ven_codigo = coalesce(nullif(trim(dpf.ven_codigo), ''), prf.ven_codigo)")
        .sql("  join articulos art on art.cia_codigo = dpf.cia_codigo")
        .sql("   and art.tpi_codigo = dpf.tpi_codigo and art.art_codigo = dpf.art_codigo")
        .sql("  left join clientes cl on cl.cia_codigo = prf.cia_codigo")
        .sql("   and cl.clt_codigo = prf.clt_codigo")
        .sql(" where prf.cia_codigo = :cia and prf.loc_codigo = :loc")
        .sql("   and prf.tdo_codigo = :tdo and prf.prf_codigo = :prf")
        // A header seller that is gone leaves the pro-forma unread; lines that carry their own
        // seller read without one rather than drop out.
        .sql("   and (ven.ven_codigo is not null or coalesce(trim(prf.ven_codigo), '') = '')")
        .sql(" order by dpf.art_codigo, dpf.dpf_item");
    bindClave(q, k);
    q.open();

    db::Query n(c);
    n.sql("select count(*) as lineas from prefacturas_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and prf_codigo = :prf");
    bindClave(n, k);
    n.open();
    // The join with the articles drops a line whose article is gone. If 3 lines are stored and 2
    // come back, the result is empty, so callers never work on part of a pro-forma.
    if (n.integer("lineas") != q.rows().size()) return {};
    return q.rows();
}

AutorizacionPrefactura AfectarInventarioPrefactura(db::Connection& c, const ClaveDocumento& k,
                                                   const QString& caj_codigo)
{
    db::Transaction t(c);
    // Marking first takes the pro-forma's row: a second workstation authorising the same
    // pro-forma waits here and then finds it marked, so its goods never leave twice.
    const QString caja = caj_codigo.trimmed();
    db::Query m(c);
    m.sql("update prefacturas").sql("   set prf_indicador_autorizada = 'S'");
    // Without a cash desk, the one already stored on the pro-forma is left as it is.
    if (!caja.isEmpty()) m.sql("      ,caj_codigo = :caj").bind("caj", caja);
    m.sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and prf_codigo = :prf")
        .sql("   and coalesce(prf_indicador_autorizada, 'N') <> 'S'")
        // An invoice took the goods of an invoiced one; an annulled one releases nothing.
        .sql("   and coalesce(nullif(trim(prf_estado), ''), 'P') = 'P'");
    bindClave(m, k);
    // The update's own conditions decide, not an earlier read: a changed row means this call did
    // the marking and owes the stock movement.
    const bool marcada = m.exec() > 0;

    const QList<db::Row> filas = LeerPrefacturaReporte(c, k);
    // The exception leaves before the commit, so a mark just set on a pro-forma that cannot be
    // read in full is not kept.
    if (filas.isEmpty()) throw Rechazo(kImpresionNoEncontrada);
    if (!marcada) {
        t.commit();  // nothing written; a caller's open transaction goes on
        // The update skips a pro-forma for being marked already or for not being pending. If it is
        // still pending, the mark must have been the reason.
        return pendiente(filas.first()) ? AutorizacionPrefactura::YaAutorizada
                                        : AutorizacionPrefactura::NoPendiente;
    }

    // Each line decides for itself: a service on the first line does not keep the goods of
    // the others in the warehouse.
    const bool mueve = std::any_of(filas.begin(), filas.end(),
                                   [](const db::Row& r) { return lineaMueve(r); });
    // A type that does not affect stock, or a pro-forma with no moving line, still ends up
    // authorised, just without an inventory transaction.
    if (marca(filas.first(), "tdo_afecta_existencia") && mueve) {
        QList<double> factores;
        // Lines that do not move get a factor of 1.0, which keeps the list aligned with filas and
        // spares a service from being refused for lack of a unit conversion.
        for (const db::Row& r : filas) factores << (lineaMueve(r) ? factorLinea(c, r) : 1.0);
        comprobarExistencia(c, filas, factores);
        escribirTransaccion(c, k, filas, factores);
    }
    t.commit();
    return AutorizacionPrefactura::Autorizada;
}

// The amount goes in as the pro-forma's net, unconverted, with its currency and rate beside it.
// The user is the one of the current session.
void EscribirCajaPrefactura(db::Connection& c, const db::Row& h, const QString& caj_codigo,
                            const QString& ccd_turno)
{
    const double tasa = h.dbl("mon_tasa");
    EscribirMovimientosCaja(c,
                            {h.str("cia_codigo").trimmed(), h.str("loc_codigo").trimmed(),
                             h.str("tdo_codigo").trimmed(), h.integer("prf_codigo")},
                            {{.ccd_item = 1,
                              .caj_codigo = caj_codigo.trimmed(),
                              .fpa_codigo = FormaPagoEfectivo(c, h.str("cia_codigo").trimmed()),
                              .usr_codigo = gs_usr_codigo,
                              .trs_fecha = h.date("prf_fecha"),
                              .trs_monto = h.dbl("prf_neto"),
                              .mon_codigo = h.str("mon_codigo").trimmed(),
                              .mon_tasa = tasa > 0 ? tasa : 1.0,
                              .ccd_turno = ccd_turno.trimmed()}});
}

bool AutorizarPrefacturaAlImprimir(db::Connection& c, const ClaveDocumento& k,
                                   const QString& caj_codigo, const QString& ccd_turno)
{
    const QList<db::Row> filas = LeerPrefacturaReporte(c, k);
    if (filas.isEmpty()) throw Rechazo(kImpresionNoEncontrada);
    const db::Row& h = filas.first();
    // This early exit spares an update when there is nothing to do, but it reads before the
    // transaction opens, so it does not settle who authorises. The marking update does that.
    if (marca(h, "prf_indicador_autorizada") || !pendiente(h) ||
        !marca(h, "tdo_autorizar_imprimir"))
        return false;
    db::Transaction t(c);
    // Another workstation may have authorised or closed the pro-forma since the read above.
    // Returning here keeps the cash line to the call that did the marking.
    if (AfectarInventarioPrefactura(c, k, caj_codigo) != AutorizacionPrefactura::Autorizada) {
        t.commit();
        return false;
    }
    // The amount booked is the stored pro-forma's, the one the layout prints.
    if (marca(h, "tdo_ind_cuadre_caja")) EscribirCajaPrefactura(c, h, caj_codigo, ccd_turno);
    // Stock and cash are kept together: an error while writing the cash line also undoes the mark
    // and the stock movement.
    t.commit();
    return true;
}

bool EsRechazoPropioAutorizacion(const db::Error& e)
{
    // The second test rules out an engine refusal even if it can also be caught as a
    // RechazoProceso, so the order of types in the hierarchy does not change the answer.
    return dynamic_cast<const RechazoProceso*>(&e) != nullptr &&
           dynamic_cast<const ErrorMovimiento*>(&e) == nullptr;
}

void InformarRechazoAutorizacion(const db::Error& e, const QString& prefijo)
{
    const bool propio = EsRechazoPropioAutorizacion(e);
    if (propio) ui::informar(e.text());
    // For an own refusal the text has just been shown, so the prefix stands alone; otherwise this
    // is the only message and must carry the reason.
    ui::mostrarError(prefijo + (propio ? QString() : e.text()));
}
