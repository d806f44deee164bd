/*
 * Moves the stock for a delivery note and stamps the stages its lines pass through. The company's
 * parameters give the note type and decide whether notes move stock at all; when they do, the
 * note's lines are read back from the database, converted to base units, taken out of stock and
 * recorded as an inventory transaction under the note's own number. Stamping works on the stored
 * lines by note number and touches just those whose requested stage is still open, and the last
 * query lists lines by that same test. The company and location come from global context.
 */
#include "invoicing/conduces_reglas.h"

#include "core/filaclave.h"
#include "core/context/globals.h"
#include "invoicing/contablefactura.h"
#include "inventory/articulos_reglas.h"
#include "inventory/contableinventario.h"
#include "inventory/motorexistencias.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// Makes flag comparisons ignore case and surrounding blanks: " s " and "S" both count as "S".
QString mayus(const QString& s)
{
    return s.trimmed().toUpper();
}

}  // namespace

QString TipoConduces(db::Connection& c)
{
    db::Query q(c);
    q.sql("select par_tdo_codigo_conduces from parametros_fac where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    // A company without a parameter row yields an empty type instead of an error, so callers must
    // cope with an empty string.
    return q.isEmpty() ? QString() : q.str("par_tdo_codigo_conduces").trimmed();
}

ModoConduces LeerModoConduces(db::Connection& c)
{
    db::Query q(c);
    q.sql("select par_conduce_informativo, par_sf_conduce from parametros_fac")
        .sql(" where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    // Without a parameter row the defaults declared in ModoConduces decide the mode.
    if (q.isEmpty()) return {};
    // Just "S" turns a flag on; any other text reads as off.
    return {.informativo = mayus(q.str("par_conduce_informativo")) == "S",
            .alFacturar = mayus(q.str("par_sf_conduce")) == "S"};
}

// `valores` maps a note line's con_item to the total value its invoice booked for it, not a unit
// cost. A line missing from the map leaves by quantity. With `asientaDiferencia` false the stock
// still moves and the lines are still written, but no difference is booked. Writes happen step by
// step, so an exception midway relies on the caller's transaction to undo them.
int AfectaInventario(db::Connection& c, qint64 con_numero, const QHash<int, double>& valores,
                     bool asientaDiferencia)
{
    if (!LeerModoConduces(c).notasMuevenExistencia()) return 0;
    const QString tdo = TipoConduces(c);
    db::Query q(c);
    // The inner joins drop a line whose article or note type has no master row, and the conditions
    // keep just stock-controlled articles under a note type that affects stock. The invoice type
    // is a left join, so a missing one does not lose the line.
    q.sql("select con.con_item, con.con_fecha, con.alm_codigo, con.art_codigo, con.unm_codigo,")
        .sql("       coalesce(con.con_cantidad, 0) as con_cantidad, art.unm_codigo as unm_base,")
        .sql("       art.art_ind_ensamblado, tdf.tdo_afecta_cxc as fac_afecta_cxc,")
        .sql("       con.tdo_codigo_factura, con.fac_numero")
        .sql("  from conduces con")
        .sql("  join articulos art on art.cia_codigo = con.cia_codigo")
        .sql("   and art.tpi_codigo = con.tpi_codigo and art.art_codigo = con.art_codigo")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = con.cia_codigo")
        .sql("   and tdo.tdo_codigo = con.tdo_codigo")
        .sql("  left join tipos_documentos tdf on tdf.cia_codigo = con.cia_codigo")
        .sql("   and tdf.tdo_codigo = con.tdo_codigo_factura")
        .sql(" where con.cia_codigo = :cia and con.loc_codigo = :loc and con.tdo_codigo = :tdo")
        .sql("   and con.con_numero = :num and upper(art.art_controla_existencia) = 'S'")
        .sql("   and upper(tdo.tdo_afecta_existencia) = 'S'")
        .sql(" order by con.art_codigo, con.con_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("num", con_numero)
        .open();
    // Leaving here, before the header is saved, avoids a transaction without lines.
    if (q.isEmpty()) return 0;

    // Date and warehouse of the header, and the invoice used for differences, come from the first
    // row in article order; each line below still uses its own warehouse and date.
    const db::Row primera = q.rows().first();
    GuardarFilaPorClave(c, "transacciones_inv",
                        {{"cia_codigo", gs_cia_codigo},
                         {"loc_codigo", gs_loc_codigo},
                         {"tdo_codigo", tdo},
                         {"tri_codigo", con_numero},
                         {"tri_fecha", primera.value("con_fecha")},
                         {"alm_codigo", primera.value("alm_codigo")},
                         {"tri_costo_bruto", 0.0},
                         {"tri_costo_neto", 0.0},
                         {"tri_estado", "A"}},
                        {"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo"});

    // Where the note's invoice booked its goods' cost: read from its stored lines once, when a
    // difference is to be booked.
    std::optional<ContrapartidaSalida> costoFactura;
    // The account lookup waits until a line really has a difference and is then kept in
    // costoFactura, so several differing lines cost one lookup.
    const auto contrapartida = [&] {
        if (!costoFactura)
            costoFactura = ContrapartidaCostoFactura(c,
                                                     {.cia_codigo = gs_cia_codigo,
                                                      .loc_codigo = gs_loc_codigo,
                                                      .tdo_codigo = primera.str("tdo_codigo_factura").trimmed(),
                                                      .numero = primera.integer("fac_numero")},
                                                     mayus(primera.str("fac_afecta_cxc")) == "S");
        return *costoFactura;
    };

    int item = 0;
    for (const db::Row& r : q.rows()) {
        // The stock is kept in base units, whatever unit the note line was written in.
        const QString unmBase = r.str("unm_base").trimmed();
        const QString unm = r.str("unm_codigo").trimmed();
        double factor = 1;
        // When either unit is blank the quantity is taken as already in base units, with factor 1.
        if (!unm.isEmpty() && !unmBase.isEmpty()) {
            factor = FactorConversion(c, unm, unmBase);
            // A factor of zero or less means no usable conversion; stopping the whole note
            // prevents a wrong quantity from leaving stock.
            if (factor <= 0) throw ErrorMovimiento(kConversionesNoDefinidas);
        }
        const double cantidad = CantidadEnBase(r.dbl("con_cantidad"), factor);
        const QString alm = r.str("alm_codigo").trimmed();
        const QString art = r.str("art_codigo");
        // The goods leave at what their invoice booked for them: the invoice's posting took that
        // cost off the stock account. The row's last units take its whole value instead, and the
        // difference is booked beside the note, on the article's stock account against its cost
        // account, so the account keeps no value without units. Goods worth more than a row that
        // keeps units holds leave at its average, the difference booked alike: goods sold must
        // be delivered whatever the stock is worth now. An assembled
        // article's components, and goods the row lacks (a company that lets the stock go below
        // zero), leave by quantity at the average.
        const auto valor = valores.constFind(r.integer("con_item"));
        // Set only when the line can leave at the invoice's value; empty sends it down the
        // by-quantity path.
        std::optional<double> valorada;
        if (valor != valores.cend() && mayus(r.str("art_ind_ensamblado")) != "S") {
            const std::optional<db::Row> fila = LeerArticuloAlmacen(c, art, alm);
            // With 10 in the row, a line of 10 leaves 0 and keeps its value; with 8 it would leave
            // -2 and goes by quantity, as does an article without a row in that warehouse. The
            // balance is rounded before the test so floating-point residue does not count as a
            // shortage.
            if (fila && num::redondearExistencia(fila->dbl("ara_existencia") - cantidad) >= 0) valorada = *valor;
        }
        // Value that actually left. It stays 0 for goods leaving by quantity, so their transaction
        // line is stored with zero cost.
        double salio = 0;
        // The unit cost is derived from the total: a value of 120 for 12 units gives 10. The total
        // is passed too, and the guard avoids dividing by a zero quantity. The returned value may
        // differ from the one asked for; if 120 was booked and 117.50 left, -2.50 is booked
        // further down.
        if (valorada)
            salio = AplicarMovimiento(c, {.cia = gs_cia_codigo,
                                          .alm = alm,
                                          .tpi = gs_tpi_codigo,
                                          .art = art,
                                          .signo = -1,
                                          .cantidad = cantidad,
                                          .costo = cantidad > 0 ? *valorada / cantidad : 0,
                                          .valor = *valorada,
                                          .afectaCosto = false,
                                          .validarSalida = ControlaExistenciaVentas(c),
                                          .promedioSiNoAlcanza = true});
        else
            ActualizarExistenciaArticulo(c, alm, art, "S", false, cantidad);
        ++item;
        // The line carries what left the stock.
        GuardarFilaPorClave(c, "transacciones_inv_detalle",
                            {{"cia_codigo", gs_cia_codigo},
                             {"loc_codigo", gs_loc_codigo},
                             {"tdo_codigo", tdo},
                             {"tri_codigo", con_numero},
                             {"dti_item", item},
                             {"dti_fecha", r.value("con_fecha")},
                             {"alm_codigo", r.value("alm_codigo")},
                             {"tpi_codigo", gs_tpi_codigo},
                             {"art_codigo", r.value("art_codigo")},
                             {"unm_codigo", unmBase.isEmpty() ? unm : unmBase},
                             {"dti_cantidad", cantidad},
                             {"dti_costo_unitario", valorada && cantidad > 0 ? salio / cantidad : 0.0},
                             {"dti_costo_total", salio},
                             {"dti_costo_neto", salio},
                             {"dti_monto_descuento", 0.0},
                             {"dti_monto_itbis", 0.0},
                             {"dti_estado", "A"}},
                            {"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo", "dti_item"});
        // The difference goes where the invoice booked the goods' cost.
        if (valorada && num::centavos(salio - *valorada) != 0 && asientaDiferencia)
            AgregarDiferenciaSalida(c, {gs_cia_codigo, gs_loc_codigo, tdo, con_numero}, gs_tpi_codigo, art,
                                    contrapartida(), salio - *valorada,
                                    tdo + "-" + QString::number(con_numero),
                                    r.date("con_fecha"));
    }
    // Number of transaction lines written; 0 also covers informative notes and notes without
    // stock-controlled goods.
    return item;
}

// Stamps one stage on a note's lines, or on a single line when `item` is above 0, first filling in
// any earlier stage still open. Lines already stamped with the requested stage are left untouched,
// so repeating a call does not overwrite their user, date or time. The result is that of the last
// update alone; stages filled in on the way are not counted.
int SellarEtapaConduce(db::Connection& c, const SelloConduce& s)
{
    static const char* const kEtapas[] = {"iniciado", "enviado", "entregado"};
    static const char* const kUsuarios[] = {"usr_iniciado_por", "usr_enviado_por",
                                            "usr_entregado_por"};
    // Both name arrays are indexed from 0 in stage order, so the enumerators must run from 1 to 3
    // in that same order.
    const int etapa = static_cast<int>(s.etapa) - 1;
    const QString propia = QString("con_ind_") + kEtapas[etapa];

    // Shared by every update so that all pick the same lines. A null indicator counts as not
    // stamped.
    auto filtrar = [&](db::Query& q) {
        q.sql(" where cia_codigo = :cia and loc_codigo = :loc and con_numero = :num")
            .sql("   and coalesce(" + propia + ", 'N') <> 'S'")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("num", s.numero);
        if (s.item > 0) q.sql("   and con_item = :item").bind("item", s.item);
    };

    // Earlier stages first: the lines are still picked by their own stage being "N".
    for (int k = 0; k < etapa; ++k) {
        // Delivering a line that was begun but never sent changes nothing at k = 0 and stamps
        // "enviado" at k = 1. This loop must run before the final update: once the requested stage
        // is "S", the shared filter would no longer find the lines.
        const QString ind = QString("con_ind_") + kEtapas[k];
        db::Query q(c);
        q.sql("update conduces set " + ind + " = 'S',")
            .sql("       con_fecha_" + QString(kEtapas[k]) + " = :fecha,")
            .sql("       con_hora_" + QString(kEtapas[k]) + " = :hora,")
            .sql("       " + QString(kUsuarios[k]) + " = :usr");
        filtrar(q);
        // Keeps the original user and time of an earlier stage that was already stamped.
        q.sql("   and coalesce(" + ind + ", 'N') <> 'S'")
            .bind("fecha", s.ahora.date())
            .bind("hora", s.ahora.time().toString("hh:mm:ss"))
            .bind("usr", s.usuario)
            .exec();
    }

    const bool entrega = s.etapa == EtapaConduce::Entregado;
    db::Query q(c);
    q.sql("update conduces set " + propia + " = 'S',")
        .sql("       con_fecha_" + QString(kEtapas[etapa]) + " = :fecha,")
        .sql("       con_hora_" + QString(kEtapas[etapa]) + " = :hora,")
        .sql("       " + QString(kUsuarios[etapa]) + " = :usr");
    if (entrega) q.sql("     , con_entregado_a = :a").bind("a", s.entregadoA);
    // A blank address, transport or driver keeps what the line has stored, whereas a supplied
    // comment replaces the old one even when it is empty.
    if (entrega && !s.direccion.trimmed().isEmpty())
        q.sql("     , con_direccion = :dir").bind("dir", s.direccion.trimmed());
    if (s.comentario) q.sql("     , con_comentario = :com").bind("com", *s.comentario);
    if (!s.mtr.trimmed().isEmpty()) q.sql("     , mtr_codigo = :mtr").bind("mtr", s.mtr.trimmed());
    if (!s.cho.trimmed().isEmpty()) q.sql("     , cho_codigo = :cho").bind("cho", s.cho.trimmed());
    filtrar(q);
    // Delivery takes the date and time given for it, while the other stages, including those
    // filled in above during a delivery, take the current moment in `ahora`.
    q.bind("fecha", entrega ? QVariant(s.fechaEntrega) : QVariant(s.ahora.date()))
        .bind("hora", entrega ? s.horaEntrega : s.ahora.time().toString("hh:mm:ss"))
        .bind("usr", s.usuario);
    return q.exec();
}

// Picks the lines that SellarEtapaConduce would stamp for the whole note at that stage, null
// indicators included, so the list empties once the stage is stamped. The same 1 to 3 stage
// numbering applies.
QList<db::Row> LineasConduceSinEtapa(db::Connection& c, qint64 con_numero, EtapaConduce etapa)
{
    static const char* const kIndicadores[] = {"con_ind_iniciado", "con_ind_enviado",
                                               "con_ind_entregado"};
    db::Query q(c);
    q.sql("select * from viewconduces")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and con_numero = :num")
        .sql("   and coalesce(" + QString(kIndicadores[static_cast<int>(etapa) - 1]) +
             ", 'N') <> 'S'")
        .sql(" order by cia_codigo, loc_codigo, tdo_codigo, con_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("num", con_numero)
        .open();
    return q.rows();
}
