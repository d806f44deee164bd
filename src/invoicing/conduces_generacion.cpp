/*
 * Creates delivery notes from invoices and reads them back for printing. In the interactive path
 * an invoice is loaded with its pending lines, the caller marks lines and quantities, and the
 * generation validates the note, writes its rows, lowers the pending quantities on the invoice and
 * finally passes the note to the stock step. The other path copies a whole invoice into one note
 * and changes neither the invoice lines nor the stock. The printing functions share
 * con_ind_impreso, which decides whether a further print needs an authorization.
 */
#include "invoicing/conduces_generacion.h"

#include <QStringList>
#include <QTime>
#include <algorithm>

#include "core/context/errores.h"
#include "core/filaclave.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/context/parametros.h"
#include "core/documents/reimpresion.h"
#include "invoicing/conduces_reglas.h"
#include "invoicing/contablefactura.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// Quantities are compared at the three decimals an invoice line keeps them with.
constexpr double kMedioMilesimo = 0.0005;
// Half a thousandth of excess is tolerated, so binary rounding does not refuse a full delivery:
// 5.0004 against 5 is not greater, 5.001 is.
bool mayorQue(double a, double b)
{
    return a - b > kMedioMilesimo;
}

}  // namespace

// Fills the note's starting point from the database and writes nothing. It returns with at least
// one line or throws: for a type that is not an invoice, for an invoice with nothing pending, or
// for one that is not found.
FacturaPorEntregar CargarFacturaPorEntregar(db::Connection& c, const QString& tdo, qint64 fac)
{
    // The normalized code is also stored in the result, and GenerarConduce later uses that value
    // unchanged in its conditions.
    const QString tipo = tdo.trimmed().toUpper();
    {
        db::Query t(c);
        t.sql("select tdo_tipo from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo")
            .bind("cia", gs_cia_codigo)
            .bind("tdo", tipo)
            .open();
        if (t.isEmpty() || t.str("tdo_tipo").trimmed().toUpper() != "FT") throw Rechazo(kNoEsFactura);
    }
    db::Query q(c);
    // A null invoice state is read as 'A', so just 'R' shuts an invoice out. The inner join to
    // articulos means that a line whose article is not on file is not offered for delivery.
    q.sql("select fac.fac_fecha, fac.clt_codigo, tdo.tdo_afecta_cxc,")
        .sql("       fad.alm_codigo, fad.art_codigo, fad.dfa_entregadas, fad.dfa_entregar,")
        .sql("       fad.dfa_pendientes, fad.dfa_item,")
        .sql("       art.art_descripcion, art.art_referencia, art.art_control_serie_despacho")
        .sql("  from facturas fac")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo")
        .sql("   and tdo.tdo_codigo = fac.tdo_codigo")
        .sql("  join facturas_detalle fad on fad.cia_codigo = fac.cia_codigo")
        .sql("   and fad.loc_codigo = fac.loc_codigo and fad.tdo_codigo = fac.tdo_codigo")
        .sql("   and fad.fac_codigo = fac.fac_codigo")
        .sql("  join articulos art on art.cia_codigo = fad.cia_codigo")
        .sql("   and art.tpi_codigo = fad.tpi_codigo and art.art_codigo = fad.art_codigo")
        .sql(" where fac.cia_codigo = :cia and fac.loc_codigo = :loc and fac.tdo_codigo = :tdo")
        .sql("   and fac.fac_codigo = :fac and coalesce(fac.fac_estado, 'A') <> 'R'")
        .sql("   and fad.dfa_pendientes > :medio")
        .sql(" order by fad.dfa_item")
        .bind("medio", kMedioMilesimo)
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tipo)
        .bind("fac", fac)
        .open();
    if (q.isEmpty()) {
        // An invoice that is there with lines, none of them saved for delivery notes, was
        // delivered whole at its posting; one whose notes took everything has simply nothing
        // left.
        db::Query n(c);
        n.sql("select count(*) as lineas,")
            .sql("       sum(case when fad.art_despacho_conduce = 'S' then 1 else 0 end) as retiro")
            .sql("  from facturas fac join facturas_detalle fad")
            .sql("    on fad.cia_codigo = fac.cia_codigo and fad.loc_codigo = fac.loc_codigo")
            .sql("   and fad.tdo_codigo = fac.tdo_codigo and fad.fac_codigo = fac.fac_codigo")
            .sql(" where fac.cia_codigo = :cia and fac.loc_codigo = :loc and fac.tdo_codigo = :tdo")
            .sql("   and fac.fac_codigo = :fac and coalesce(fac.fac_estado, 'A') <> 'R'")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tipo)
            .bind("fac", fac)
            .open();
        // With three lines and none flagged the message names the invoice; with three lines and
        // two flagged the general one follows. An invoice that does not exist or is annulled
        // counts 0 lines, and testing that first matters because the sum over no rows is null.
        if (n.integer("lineas") > 0 && n.integer("retiro") == 0)
            throw Rechazo(kConducesSinPendientes.arg(tipo + "-" + QString::number(fac)));
        throw Rechazo(kConducesSinRegistros);
    }

    FacturaPorEntregar f;
    // The invoice columns repeat on each row, so the first one serves for the header. f.alm is
    // thus the warehouse of the first pending line; the other lines may have their own, kept in
    // l.alm.
    const db::Row primera = q.rows().first();
    f.tdo = tipo;
    f.fac = fac;
    f.fecha = primera.date("fac_fecha");
    f.clt = primera.str("clt_codigo").trimmed();
    f.alm = primera.str("alm_codigo").trimmed();
    if (!primera.flag("tdo_afecta_cxc")) {
        // A cash invoice names its customer on the invoice itself.
        db::Query k(c);
        k.sql("select clt_nombres, clt_direccion, clt_descripcion from facturas_clientes_contado")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and fac_codigo = :fac")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tipo)
            .bind("fac", fac)
            .open();
        // Without such a row the name and address keep their initial values, and the load still
        // succeeds.
        if (!k.isEmpty()) {
            f.nombreCliente = k.str("clt_nombres").trimmed();
            f.direccion = k.str("clt_direccion").trimmed() + " " + k.str("clt_descripcion").trimmed();
        }
    }
    for (const db::Row& r : q.rows()) {
        LineaPorEntregar l;
        l.item = r.toInt("dfa_item");
        l.alm = r.str("alm_codigo").trimmed();
        l.art = r.str("art_codigo").trimmed();
        l.descripcion = r.str("art_descripcion");
        l.referencia = r.str("art_referencia");
        l.pendientes = r.dbl("dfa_pendientes");
        l.entregadas = r.dbl("dfa_entregadas");
        // Proposes the quantity set aside in dfa_entregar, or else the whole remainder: with 10
        // pending, 4 set aside gives 4 and 0 gives 10. A figure above the remainder is not cut
        // here; ValidarConduce refuses it once the line is marked.
        l.cantidad = r.dbl("dfa_entregar") > 0 ? r.dbl("dfa_entregar") : l.pendientes;
        l.requiereSerie = r.flag("art_control_serie_despacho");
        f.lineas.append(l);
    }
    return f;
}

// Throws at the first rule that fails and writes nothing. Quantities are compared with the pending
// figures held in n, which may be out of date, so GenerarConduce compares them again with the
// database.
void ValidarConduce(db::Connection& c, const NotaEntrega& n)
{
    if (n.factura.tdo.trimmed().isEmpty() || n.factura.fac <= 0) throw Rechazo(QString());
    if (n.mtr.trimmed().isEmpty()) throw Rechazo(kFaltaTransporte);
    if (n.cho.trimmed().isEmpty()) throw Rechazo(kFaltaChofer);
    // The article codes are gathered before refusing, so one message names them together instead
    // of one per attempt.
    QStringList sinSerie;
    for (const LineaPorEntregar& l : n.factura.lineas)
        if (l.requiereSerie && l.serie.trimmed().isEmpty()) sinSerie << l.art;
    if (!sinSerie.isEmpty())
        throw Rechazo("Estos productos: " + sinSerie.join(", ") +
                      ", requieren serie para el conduce.");
    if (TipoConduces(c).isEmpty()) throw Rechazo(kFaltaTipoConduces);
    bool alguna = false;
    for (const LineaPorEntregar& l : n.factura.lineas) {
        if (!l.marcada) continue;
        // A marked line with quantity 0 is not an error in itself, but it does not count as
        // content: a note with just such lines is refused below.
        if (l.cantidad > 0) alguna = true;
        if (mayorQue(l.cantidad, l.pendientes)) throw Rechazo(kCantidadNoValida);
    }
    // A note without lines would only consume a number.
    if (!alguna) throw Rechazo(kSinLineasMarcadas);
}

// Returns the new note's number. It opens no transaction of its own, and a line can still be
// refused inside the loop after the number was drawn and earlier lines were written, so the caller
// has to run it in a transaction and roll back on an exception.
qint64 GenerarConduce(db::Connection& c, const NotaEntrega& n)
{
    // Has to come before the sequence is advanced, so that a note refused here uses up no number.
    ValidarConduce(c, n);
    const QString tdo = TipoConduces(c);
    if (tdo.isEmpty()) throw Rechazo(kFaltaTipoConduces);
    const qint64 numero = IncrementarSecuenciaDocumento(c, tdo, gs_loc_codigo);
    const QString hora = n.ahora.time().toString("hh:mm:ss");
    // Counts the lines written, not the invoice's items: delivering invoice items 2 and 5 gives
    // note items 1 and 2. The same number is the key in valores.
    int item = 0;
    QHash<int, double> valores;
    for (const LineaPorEntregar& l : n.factura.lineas) {
        if (!l.marcada || l.cantidad <= 0) continue;
        // The pending quantity as it stands now, not as it was loaded: another note may have
        // taken the goods since.
        db::Query d(c);
        // The note line counts in the invoice line's unit, so the stock moves its base units.
        d.sql("select fad.dfa_pendientes, fad.dfa_entregadas, coalesce(fad.dfa_cantidad, 0) as dfa_cantidad,")
            .sql("       coalesce(fad.dfa_costo_total, 0) as dfa_costo_total, fac.mon_codigo,")
            .sql("       coalesce(fac.mon_tasa, 0) as mon_tasa,")
            .sql("       coalesce(nullif(trim(fad.unm_codigo), ''), art.unm_codigo) as unm_codigo")
            .sql("  from facturas_detalle fad")
            .sql("  join facturas fac on fac.cia_codigo = fad.cia_codigo and fac.loc_codigo = fad.loc_codigo")
            .sql("   and fac.tdo_codigo = fad.tdo_codigo and fac.fac_codigo = fad.fac_codigo")
            .sql("  left join articulos art on art.cia_codigo = fad.cia_codigo")
            .sql("   and art.tpi_codigo = fad.tpi_codigo and art.art_codigo = fad.art_codigo")
            .sql(" where fad.cia_codigo = :cia and fad.loc_codigo = :loc")
            .sql("   and fad.tdo_codigo = :tdo and fad.fac_codigo = :fac and fad.dfa_item = :item")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", n.factura.tdo)
            .bind("fac", n.factura.fac)
            .bind("item", l.item)
            .open();
        if (d.isEmpty()) throw Rechazo(kCantidadNoValida);
        const double pendientes = d.dbl("dfa_pendientes");
        const double entregadas = d.dbl("dfa_entregadas");
        // Repeats the check of ValidarConduce against the row just read, which includes what other
        // notes have delivered since the load.
        if (mayorQue(l.cantidad, pendientes)) throw Rechazo(kCantidadNoValida);
        // At the line's scale: what is delivered in parts adds up to the line, never below 0.
        const double cantidad = num::redondearCantidad(l.cantidad);
        // With 10 pending, 2 delivered before and 4 on this note, 6 remain and 6 have been
        // delivered. The floor of 0 covers an excess that the tolerance let through.
        const double quedan = std::max(0.0, num::redondearCantidad(pendientes - cantidad));
        const double llevan = num::redondearCantidad(entregadas + cantidad);

        ++item;
        // The invoice's posting booked the line's whole cost out of the stock account: its
        // deliveries take that cost out of the stock, share by share, the last one what is left,
        // so the account and the stock stay together whatever the average did in between.
        {
            const double total =
                CostoLineaEnPesos(d.dbl("dfa_costo_total"), TasaFactura(d.str("mon_codigo"), d.dbl("mon_tasa")));
            const double vendidas = d.dbl("dfa_cantidad");
            // Takes the rounded cost up to this delivery minus the rounded cost up to the previous
            // one, so the rounding differences cancel out. With amounts rounded to cents, a cost
            // of 100.00 over 3 units delivered one by one gives 33.33, 33.34 and 33.33. The caps
            // at vendidas keep the sum from passing the total, and a sold quantity of 0 leaves the
            // item without a value instead of dividing by it.
            if (vendidas > 0)
                valores.insert(item, num::redondearMonto(total * std::min(llevan, vendidas) / vendidas) -
                                         num::redondearMonto(total * std::min(entregadas, vendidas) / vendidas));
        }
        // con_cantidad is what this note delivers, while con_entregadas and con_pendientes are the
        // running figures of the invoice line after it. In the example above they would be 4, 6
        // and 6.
        QVariantHash fila{{"cia_codigo", gs_cia_codigo},
                          {"loc_codigo", gs_loc_codigo},
                          {"tdo_codigo", tdo},
                          {"con_numero", numero},
                          {"con_item", item},
                          {"tdo_codigo_factura", n.factura.tdo},
                          {"fac_numero", n.factura.fac},
                          {"fac_fecha", n.factura.fecha},
                          {"clt_codigo", n.factura.clt},
                          {"con_fecha", n.ahora.date()},
                          {"hora_add", hora},
                          {"alm_codigo", l.alm},
                          {"tpi_codigo", gs_tpi_codigo},
                          {"art_codigo", l.art},
                          {"unm_codigo", d.str("unm_codigo").trimmed()},
                          {"con_cantidad", cantidad},
                          {"con_entregadas", llevan},
                          {"con_pendientes", quedan},
                          {"art_serie", l.serie.trimmed()},
                          {"con_comentario", n.comentario},
                          {"con_estado", "A"},
                          {"usr_codigo_add", n.usuario},
                          {"mtr_codigo", n.mtr.trimmed()},
                          {"cho_codigo", n.cho.trimmed()},
                          {"con_ind_entregado", "N"},
                          {"con_ind_impreso", "N"},
                          {"con_direccion", n.direccion},
                          {"con_ind_iniciado", n.iniciar ? "S" : "N"},
                          {"con_ind_enviado", n.enviar ? "S" : "N"}};
        // The date, time and user of a stage enter the row together with its flag; for a stage not
        // yet reached the columns are left out of the save.
        if (n.iniciar) {
            fila.insert("con_fecha_iniciado", n.ahora.date());
            fila.insert("con_hora_iniciado", hora);
            fila.insert("usr_iniciado_por", n.usuario);
        }
        if (n.enviar) {
            fila.insert("con_fecha_enviado", n.ahora.date());
            fila.insert("con_hora_enviado", hora);
            fila.insert("usr_enviado_por", n.usuario);
        }
        GuardarFilaPorClave(c, "conduces", fila,
                            {"cia_codigo", "loc_codigo", "tdo_codigo", "con_numero", "con_item"});

        // Stores the same two figures as the note row, as absolute values worked out from the row
        // read in this pass. Doing it inside the loop means that a second entry for the same
        // invoice item would see the reduced remainder.
        db::Query u(c);
        u.sql("update facturas_detalle")
            .sql("   set dfa_pendientes = :pend, dfa_entregadas = :entr")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and fac_codigo = :fac and dfa_item = :item")
            .bind("pend", quedan)
            .bind("entr", llevan)
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", n.factura.tdo)
            .bind("fac", n.factura.fac)
            .bind("item", l.item)
            .exec();
    }
    // Moves no stock where notes are informative or the invoice posting issued the goods. What the
    // goods are worth beyond what the invoice booked goes to the ledger only where it booked them.
    db::Query contable(c);
    contable.sql("select count(*) as n from facturas_detalle_contable")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and fac_codigo = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", n.factura.tdo)
        .bind("fac", n.factura.fac)
        .open();
    // Called once after the loop, when the note's rows are in place and valores is complete. The
    // last argument is true when the invoice has at least one accounting line.
    AfectaInventario(c, numero, valores, contable.integer("n") > 0);
    return numero;
}

// Writes one note for the whole invoice, for printing along with it, and returns its number, or 0
// if the invoice already has a note. It does not read or change dfa_pendientes and does not call
// AfectaInventario, unlike GenerarConduce.
qint64 GenerarConduceImpresion(db::Connection& c, const QString& tdo, qint64 fac,
                               const QString& usuario, const QDateTime& ahora,
                               const OpcionesConduceImpresion& opciones)
{
    // Notes are counted whatever their type or state, so one partial note is enough to prevent
    // this one.
    db::Query ya(c);
    ya.sql("select count(*) as notas from conduces where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo_factura = :tdo and fac_numero = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("fac", fac)
        .open();
    if (ya.integer("notas") > 0) return 0;
    const QString tipo = TipoConduces(c);
    if (tipo.isEmpty()) throw Rechazo(kFaltaTipoConduces);

    db::Query l(c);
    l.sql("select fac.ven_codigo, fac.fac_fecha, fac.clt_codigo, fac.fac_concepto,")
        .sql("       dfa.alm_codigo, dfa.art_codigo, dfa.unm_codigo, dfa.dfa_cantidad")
        .sql("  from facturas fac join facturas_detalle dfa on dfa.cia_codigo = fac.cia_codigo")
        .sql("   and dfa.loc_codigo = fac.loc_codigo and dfa.tdo_codigo = fac.tdo_codigo")
        .sql("   and dfa.fac_codigo = fac.fac_codigo")
        .sql(" where fac.cia_codigo = :cia and fac.loc_codigo = :loc")
        .sql("   and fac.tdo_codigo = :tdo and fac.fac_codigo = :fac")
        .sql(" order by dfa.dfa_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("fac", fac)
        .open();
    if (l.isEmpty()) throw Rechazo(kConducesSinRegistros);

    const qint64 numero = IncrementarSecuenciaDocumento(c, tipo, gs_loc_codigo);
    // The starting time comes from the server, while hora_add uses the time passed in and the
    // note's dates are the invoice's date.
    const QString horaServidor = MomentoServidor(c).time().toString("hh:mm:ss");
    int item = 0;
    for (const db::Row& r : l.rows()) {
        ++item;  // the line's place in the invoice, counted from 1
        // A line without an article is skipped after the count has moved on, so a blank second
        // line of three leaves note items 1 and 3.
        if (r.str("art_codigo").trimmed().isEmpty()) continue;
        const QDate fecha = r.date("fac_fecha");
        // The note shows the line as delivered in full: a quantity of 8 gives 8 delivered and 0
        // pending. When the note does not start at once, the starting date, time and user are
        // saved as null and the flag as 'N'.
        GuardarFilaPorClave(c, "conduces",
                            {{"cia_codigo", gs_cia_codigo},
                             {"loc_codigo", gs_loc_codigo},
                             {"tdo_codigo", tipo},
                             {"con_numero", numero},
                             {"con_item", item},
                             {"ven_codigo", opciones.conVendedor ? r.str("ven_codigo").trimmed() : QString()},
                             {"tdo_codigo_factura", tdo.trimmed()},
                             {"fac_numero", fac},
                             {"fac_fecha", fecha},
                             {"clt_codigo", r.str("clt_codigo").trimmed()},
                             {"con_fecha", fecha},
                             {"con_fecha_iniciado", opciones.iniciado ? QVariant(fecha) : QVariant()},
                             {"hora_add", ahora.time().toString("hh:mm:ss")},
                             {"alm_codigo", r.str("alm_codigo").trimmed()},
                             {"art_codigo", r.str("art_codigo").trimmed()},
                             {"unm_codigo", r.str("unm_codigo").trimmed()},
                             {"tpi_codigo", gs_tpi_codigo},
                             {"con_cantidad", r.dbl("dfa_cantidad")},
                             {"con_entregadas", r.dbl("dfa_cantidad")},
                             {"con_pendientes", 0},
                             {"art_serie", QString()},
                             {"mtr_codigo", QString()},
                             {"cho_codigo", QString()},
                             {"con_comentario", opciones.conConcepto ? r.str("fac_concepto") : QString()},
                             {"con_estado", "A"},
                             {"usr_codigo_add", usuario},
                             {"usr_iniciado_por", opciones.iniciado ? QVariant(usuario) : QVariant()},
                             {"con_ind_iniciado", opciones.iniciado ? "S" : "N"},
                             {"con_hora_iniciado", opciones.iniciado ? QVariant(horaServidor) : QVariant()},
                             {"con_ind_enviado", "N"},
                             {"con_ind_entregado", "N"},
                             {"con_ind_impreso", "N"}},
                            {"cia_codigo", "loc_codigo", "tdo_codigo", "con_numero", "con_item"});
    }
    return numero;
}

// Reads the invoice and customer from the first line. That is enough because both generating
// functions write the same invoice and customer on all lines of a note.
ConduceEncontrado BuscarConduce(db::Connection& c, qint64 con_numero)
{
    db::Query q(c);
    q.sql("select tdo_codigo_factura, fac_numero, clt_codigo from conduces")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and con_numero = :num")
        .sql(" order by con_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", TipoConduces(c))
        .bind("num", con_numero)
        .open();
    if (q.isEmpty()) throw Rechazo(kConduceNoEncontrado);
    return {q.str("tdo_codigo_factura").trimmed(), q.row().integer("fac_numero"),
            q.str("clt_codigo").trimmed()};
}

// The first line answers for the note, since notes are created with 'N' throughout and marked as a
// whole. A number that is not found gives false, the same as an unprinted note.
bool ConduceImpreso(db::Connection& c, qint64 con_numero)
{
    db::Query q(c);
    q.sql("select con_ind_impreso from conduces")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and con_numero = :num")
        .sql(" order by con_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", TipoConduces(c))
        .bind("num", con_numero)
        .open();
    return !q.isEmpty() && q.flag("con_ind_impreso");
}

// Updates just the lines not yet marked, counting a null flag as unmarked, so a repeated call
// finds nothing left to change.
int MarcarConduceImpreso(db::Connection& c, qint64 con_numero)
{
    db::Query q(c);
    q.sql("update conduces set con_ind_impreso = 'S'")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and con_numero = :num and coalesce(con_ind_impreso, 'N') <> 'S'")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", TipoConduces(c))
        .bind("num", con_numero);
    return q.exec();
}

// The first print is free and later ones need a reprint authorization for this user. Nothing is
// marked here: if MarcarConduceImpreso is not called after printing, the next print passes as a
// first one again. An unknown number also returns true.
bool PuedeImprimirConduce(db::Connection& c, qint64 con_numero, const QString& usr_codigo)
{
    if (!ConduceImpreso(c, con_numero)) return true;
    return ExisteReImpresionAutorizada(
        c, {gs_cia_codigo, gs_loc_codigo, TipoConduces(c), con_numero},
        usr_codigo);
}

QList<db::Row> LeerConducesParaImprimir(db::Connection& c, const CriterioImpresionConduces& k)
{
    // A note number is sufficient by itself; without one, both the invoice's type and its number
    // are needed. With just the invoice number the refusal is about the type, with just the type
    // it is about the number.
    if (k.tdoFactura.trimmed().isEmpty() && k.con_numero <= 0)
        throw Rechazo(kFaltaTipoFacturaImpresion);
    if (k.fac <= 0 && k.con_numero <= 0) throw Rechazo(kFaltaNumeroFacturaImpresion);
    db::Query q(c);
    // The left joins keep a note line that has no driver, vehicle or seller. Customer data comes
    // first from facturas_clientes_contado and then from clientes; an address that turns out blank
    // is made null by nullif, so that the one written on the note takes its place. ven_factura has
    // its own name because con.* already brings the note's ven_codigo, and the seller's name
    // follows the invoice, not the note.
    q.sql("select loc.loc_descripcion, loc.loc_direccion, loc.loc_telefono, loc.loc_fax, con.*,")
        .sql("       tdo.tdo_descripcion, tdo.tdo_ind_encabezados, tdo.tdo_msg_pie_pagina,")
        .sql("       tdf.tdo_descripcion as tdo_descripcion_factura, alm.alm_descripcion,")
        .sql("       art.art_descripcion, art.art_referencia, mtr.mtr_descripcion, mtr.mtr_placa,")
        .sql("       cho.cho_nombres, ven.ven_nombre, fac.ven_codigo as ven_factura,")
        .sql("       coalesce(fcc.clt_nombres, trim(coalesce(clt.clt_nombres, '') || ' ' ||")
        .sql("                coalesce(clt.clt_apellidos, ''))) as nombre_cliente,")
        .sql("       coalesce(fcc.clt_apodo, clt.clt_apodo) as apodo_cliente,")
        .sql("       coalesce(nullif(trim(coalesce(fcc.clt_direccion, clt.clt_direccion, '')), ''),")
        .sql("                con.con_direccion) as direccion_cliente,")
        .sql("       coalesce(fcc.clt_telefono, clt.clt_telefono) as telefono_cliente")
        .sql("  from conduces con")
        .sql("  left join localidades loc on loc.cia_codigo = con.cia_codigo")
        .sql("   and loc.loc_codigo = con.loc_codigo")
        .sql("  left join tipos_documentos tdo on tdo.cia_codigo = con.cia_codigo")
        .sql("   and tdo.tdo_codigo = con.tdo_codigo")
        .sql("  left join tipos_documentos tdf on tdf.cia_codigo = con.cia_codigo")
        .sql("   and tdf.tdo_codigo = con.tdo_codigo_factura")
        .sql("  left join almacenes alm on alm.cia_codigo = con.cia_codigo")
        .sql("   and alm.alm_codigo = con.alm_codigo")
        .sql("  left join articulos art on art.cia_codigo = con.cia_codigo")
        .sql("   and art.tpi_codigo = con.tpi_codigo and art.art_codigo = con.art_codigo")
        .sql("  left join medios_transporte mtr on mtr.cia_codigo = con.cia_codigo")
        .sql("   and mtr.mtr_codigo = con.mtr_codigo")
        .sql("  left join choferes cho on cho.cia_codigo = con.cia_codigo")
        .sql("   and cho.cho_codigo = con.cho_codigo")
        .sql("  left join facturas fac on fac.cia_codigo = con.cia_codigo")
        .sql("   and fac.loc_codigo = con.loc_codigo and fac.tdo_codigo = con.tdo_codigo_factura")
        .sql("   and fac.fac_codigo = con.fac_numero")
        .sql("  left join vendedores ven on ven.cia_codigo = fac.cia_codigo")
        .sql("   and ven.ven_codigo = fac.ven_codigo")
        .sql("  left join clientes clt on clt.cia_codigo = con.cia_codigo")
        .sql("   and clt.clt_codigo = con.clt_codigo")
        .sql("  left join facturas_clientes_contado fcc on fcc.cia_codigo = con.cia_codigo")
        .sql("   and fcc.loc_codigo = con.loc_codigo and fcc.tdo_codigo = con.tdo_codigo_factura")
        .sql("   and fcc.fac_codigo = con.fac_numero")
        .sql(" where con.cia_codigo = :cia and con.loc_codigo = :loc and con.tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", TipoConduces(c));
    if (!k.tdoFactura.trimmed().isEmpty())
        q.sql("   and con.tdo_codigo_factura = :tdf").bind("tdf", k.tdoFactura.trimmed().toUpper());
    if (k.fac > 0) q.sql("   and con.fac_numero = :fac").bind("fac", k.fac);
    if (k.con_numero > 0) q.sql("   and con.con_numero = :num").bind("num", k.con_numero);
    // An invoice may bring back several notes, and this order keeps the lines of each together for
    // printing.
    q.sql(" order by con.con_numero, con.con_item").open();
    if (q.isEmpty()) throw Rechazo(kSinConducesImpresion);
    return q.rows();
}
