/*
 * Holds the rules and queries behind inventory transfers: checking the header, proposing lines
 * from a posted purchase or a requisition, saving the document as pending and reading it back for
 * printing. GrabarTransferencia is the centre: it drops unusable lines, totals the rest, and hands
 * a GrabadorDocumento both the data and callbacks that validate, guard changes and build
 * accounting entries. The callbacks refuse a save by throwing Rechazo, while the checking
 * functions return a message, empty when all is well. VerificarAlmacenDestino is not part of the
 * save, so the caller runs it separately. Company, and mostly location, come from the session
 * globals.
 */
#include "inventory/transferencias_reglas.h"

#include "core/context/errores.h"
#include "core/documents/existencias.h"
#include "core/context/globals.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/contableinventario.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// Gives an empty Row when the company has no such document type; GrabarTransferencia turns that
// into a rejection.
db::Row leerTipoTransferencia(db::Connection& c, const QString& tdo_codigo)
{
    db::Query q(c);
    q.sql("select tdo_ediario_banco, cat_codigo from tipos_documentos")
        .sql(" where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo_codigo)
        .open();
    return q.isEmpty() ? db::Row() : q.row();
}

}  // namespace

// Rounds each line by itself, so 12 units at 25.50 give 306.00, and the header total is a sum of
// rounded amounts rather than a rounded sum of raw products.
double LineaTransferencia::importe() const
{
    return num::redondearMonto(cantidad * costo);
}

// Stops at the first missing field and returns its message, so the order of the tests decides what
// the user is told first. Codes are trimmed, which makes one of only spaces count as missing. The
// lines are not looked at here.
QString VerificarTransferencia(const Transferencia& t)
{
    if (t.tdo_codigo.trimmed().isEmpty()) return "Debe especificar un tipo de documento";
    if (t.tdo_codigo_entrada.trimmed().isEmpty())
        return "Debe especificar un tipo de documento de entrada";
    // A default-constructed Qt date is invalid, so a date that was never set is caught here.
    if (!t.fecha.isValid()) return "Debe especificar una fecha.";
    if (t.alm_codigo.trimmed().isEmpty()) return "Debe especificar un almacén";
    if (t.loc_destino.trimmed().isEmpty()) return "Debe especificar una localidad destino";
    if (t.alm_destino.trimmed().isEmpty()) return "Debe especificar un almacén destino";
    if (t.mtr_codigo.trimmed().isEmpty()) return "Debe espeicificar un transporte.";
    if (t.cho_codigo.trimmed().isEmpty()) return "Debe espeicificar un chofer.";
    return {};
}

// Compares the trimmed codes first, so "01 " and "01" are the same warehouse and are refused
// before ValidarAlmacenLocalidad is asked whether the destination belongs to its location.
QString VerificarAlmacenDestino(const QString& alm_origen, const QString& alm_destino,
                                const QString& loc_destino)
{
    if (alm_destino.trimmed() == alm_origen.trimmed())
        return "Este almacén debe ser diferente al almacén origen.";
    if (!ValidarAlmacenLocalidad(alm_destino.trimmed(), loc_destino.trimmed()))
        return "Este almacén no es válido para la localidad actual.";
    return {};
}

// An empty result means either that the location was not found or that its default is blank; the
// caller cannot tell which.
QString AlmacenDefaultLocalidad(db::Connection& c, const QString& loc_codigo)
{
    db::Query q(c);
    q.sql("select alm_default from localidades where cia_codigo = :cia and loc_codigo = :loc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc_codigo)
        .open();
    return q.isEmpty() ? QString() : q.str("alm_default").trimmed();
}

bool GrabarTransferencia(db::Connection& c, Transferencia& t, GrabadorDocumento* grabador)
{
    GrabadorDocumento propio(TablasTransaccionesInventario());
    // A recorder passed by the caller has its callbacks replaced on each call. They capture locals
    // of this function by reference, so they are valid only until it returns.
    GrabadorDocumento& g = grabador ? *grabador : propio;

    QList<LineaTransferencia> guardadas;
    double total = 0;
    for (const LineaTransferencia& l : t.lineas) {
        // Written as !(cantidad > 0) so that zero, negative and NaN quantities are all skipped. Of
        // three lines with quantities 5, 0 and -1, just the first is saved and counted.
        if (l.art_codigo.trimmed().isEmpty() || !(l.cantidad > 0)) continue;
        guardadas << l;
        total += l.importe();
    }
    // Rounding again removes the binary residue that adding doubles leaves, as when 0.1 + 0.2
    // gives 0.30000000000000004.
    total = num::redondearMonto(total);

    // Shared by two callbacks: verificar fills it and contables reads it, so verificar must run
    // first.
    db::Row tipo;
    g.verificar = [&](db::Connection& cx) {
        // Blank fields are tested before the query, so an empty document type gets its own message
        // instead of the one for an unknown type.
        const QString falta = VerificarTransferencia(t);
        if (!falta.isEmpty()) throw Rechazo(falta);
        tipo = leerTipoTransferencia(cx, t.tdo_codigo);
        if (tipo.isEmpty()) throw Rechazo("Tipo de documento no valido.");
    };
    g.alModificar = [](const db::Row& existente) {
        // Only a document still in state P may be overwritten; trimming allows for a padded
        // column.
        if (existente.str("tri_estado").trimmed() != "P") throw Rechazo(kEstadoNoModificable);
    };
    // These are column names, not values, and must match the keys used below: tri_fecha in the
    // header, the other three in the lines.
    g.lineasDigitadas = ReglasLineasDigitadas{.almacenDestino = "alm_destino",
                                              .cantidad = "dti_cantidad",
                                              .precio = "dti_costo_unitario",
                                              .fecha = "tri_fecha"};
    g.contables = [&](db::Connection& cx,
                      const ClaveDocumento& k) -> std::optional<QList<CamposFila>> {
        // Types not flagged E return nullopt, which is distinct from an empty list: for a type
        // flagged E, having no accounting lines is a rejection.
        if (tipo.str("tdo_ediario_banco").trimmed() != "E") return std::nullopt;
        const QList<LineaContableInventario> lineas =
            DetalleContableTransferencia(cx, {k.cia_codigo, k.loc_codigo, k.tdo_codigo, k.numero},
                                         tipo.str("cat_codigo"), total);
        if (lineas.isEmpty()) throw Rechazo(kSinDetalleContableTransferencia);
        // Type TR with number 125 gives the reference TR-125.
        const QString referencia = k.tdo_codigo + "-" + QString::number(k.numero);
        QList<CamposFila> filas;
        for (const LineaContableInventario& l : lineas)
            filas << CamposFila{{"tdc_fecha", t.fecha},     {"cat_codigo", l.cat_codigo},
                                {"cco_codigo", QString()},  {"tdc_debito", l.debito},
                                {"tdc_credito", l.credito}, {"tdc_referencia", referencia},
                                {"tdc_estado", "P"}};
        return filas;
    };

    DocumentoAGrabar d;
    d.tdo_codigo = t.tdo_codigo;
    d.numero = t.numero;
    // Gross and net cost are the same total because discount and tax are fixed at zero. The state
    // is set to P on each save.
    d.encabezado = {{"requisicionid", t.requisicionid},
                    {"tri_fecha", t.fecha},
                    {"tri_referencia", t.referencia},
                    {"tri_concepto", t.concepto},
                    {"alm_codigo", t.alm_codigo},
                    {"loc_destino", t.loc_destino},
                    {"alm_destino", t.alm_destino},
                    {"tdo_codigo_entrada", t.tdo_codigo_entrada},
                    {"tri_costo_bruto", total},
                    {"tri_costo_neto", total},
                    {"tri_total_descuento", 0.0},
                    {"tri_total_itbis", 0.0},
                    {"tri_estado", "P"},
                    {"mtr_codigo", t.mtr_codigo},
                    {"cho_codigo", t.cho_codigo},
                    {"tdo_codigo_origen", t.tdo_codigo_origen}};
    // The source number is sent only when there is one; otherwise the column is left out rather
    // than written as 0.
    if (t.tri_codigo_origen > 0)
        d.encabezado << qMakePair(QString("tri_codigo_origen"), QVariant(t.tri_codigo_origen));
    for (const LineaTransferencia& l : guardadas) {
        // The same importe() that fed the total, so the stored lines agree with the header.
        const double importe = l.importe();
        d.lineas << CamposFila{{"dti_fecha", t.fecha},
                               {"alm_codigo", t.alm_codigo},
                               {"alm_destino", t.alm_destino},
                               {"tpi_codigo", gs_tpi_codigo},
                               {"art_codigo", l.art_codigo.trimmed()},
                               {"unm_codigo", l.unm_codigo.trimmed()},
                               {"dti_cantidad", l.cantidad},
                               {"dti_costo_unitario", l.costo},
                               {"dti_costo_total", importe},
                               {"dti_costo_neto", importe},
                               {"dti_monto_descuento", 0.0},
                               {"dti_monto_itbis", 0.0},
                               {"dti_estado", "P"}};
    }
    if (!g.grabar(c, d)) return false;
    // Read back from d, since the recorder may have set the number while saving.
    t.numero = d.numero;
    return true;
}

// Only a document in state A of the current company and location yields lines. An empty list
// covers an unknown number, another state and a document without matching articles alike.
// Quantity, cost and unit are taken as the purchase recorded them.
QList<LineaTransferencia> LineasCompraTransferencia(db::Connection& c, const QString& tdo_codigo,
                                                    qint64 numero)
{
    db::Query q(c);
    q.sql("select dti.art_codigo, art.art_descripcion, art.art_referencia, dti.dti_cantidad,")
        .sql("       dti.dti_costo_unitario, dti.unm_codigo")
        .sql("  from transacciones_inv tri")
        .sql("  join transacciones_inv_detalle dti on dti.cia_codigo = tri.cia_codigo")
        .sql("       and dti.loc_codigo = tri.loc_codigo and dti.tdo_codigo = tri.tdo_codigo")
        .sql("       and dti.tri_codigo = tri.tri_codigo")
        .sql("  join articulos art on art.cia_codigo = dti.cia_codigo")
        .sql("       and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo")
        .sql(" where tri.cia_codigo = :cia and tri.loc_codigo = :loc")
        .sql("   and tri.tdo_codigo = :tdo and tri.tri_codigo = :num and tri.tri_estado = 'A'")
        .sql(" order by dti.dti_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("num", numero)
        .open();
    QList<LineaTransferencia> out;
    for (const db::Row& r : q.rows())
        out << LineaTransferencia{r.str("art_codigo").trimmed(), r.str("art_descripcion"),
                                  r.str("art_referencia"), r.dbl("dti_cantidad"),
                                  r.dbl("dti_costo_unitario"), r.str("unm_codigo").trimmed()};
    return out;
}

// Reports trouble through mensaje and then returns no lines. Company and location are parameters,
// so the requisition may belong to a location other than the current one.
RequisicionTransferencia LineasRequisicionTransferencia(db::Connection& c, const QString& cia,
                                                        const QString& loc, const QString& tdo,
                                                        qint64 numero, const QString& alm_origen)
{
    RequisicionTransferencia r;
    // The origin warehouse is needed before the query because the costs are read from its
    // articulos_almacen rows.
    if (alm_origen.trimmed().isEmpty()) {
        r.mensaje = "Antes debe especificar un almacén.";
        return r;
    }
    db::Query q(c);
    q.sql("select rem.rem_estado, rem.requisicionid, rmd.art_codigo, rmd.art_descripcion,")
        .sql("       rmd.art_referencia, rmd.rmd_cantidad, ara.ara_ultimo_costo,")
        .sql("       ara.ara_costo_promedio")
        .sql("  from requisicion_mercancia rem")
        .sql("  join requisicion_mercancia_detalle rmd on rmd.cia_codigo = rem.cia_codigo")
        .sql("       and rmd.loc_codigo = rem.loc_codigo and rmd.tdo_codigo = rem.tdo_codigo")
        .sql("       and rmd.rem_codigo = rem.rem_codigo")
        .sql("  join articulos_almacen ara on ara.cia_codigo = rmd.cia_codigo")
        .sql("       and ara.alm_codigo = :alm and ara.tpi_codigo = rmd.tpi_codigo")
        .sql("       and ara.art_codigo = rmd.art_codigo")
        .sql(" where rem.cia_codigo = :cia and rem.loc_codigo = :loc")
        .sql("   and rem.tdo_codigo = :tdo and rem.rem_codigo = :num")
        .sql(" order by rmd.rmd_item")
        .bind("alm", alm_origen.trimmed())
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo)
        .bind("num", numero)
        .open();
    // The inner join drops articles with no row in the origin warehouse, so this message also
    // appears when the requisition exists but none of its articles do there.
    if (q.isEmpty()) {
        r.mensaje = "Requisición no encontrada.";
        return r;
    }
    // The state comes from the header and repeats on each row, so the first row is enough. R and A
    // are refused; other states go through.
    const QString estado = q.str("rem_estado").trimmed();
    if (estado == "R") {
        r.mensaje = "STOP!!! Esta transacción está Rechazada.";
        return r;
    }
    if (estado == "A") {
        r.mensaje = "STOP!!! Esta transacción fue despachada anteriormente";
        return r;
    }
    r.requisicionid = q.row().integer("requisicionid");
    for (const db::Row& f : q.rows()) {
        // With last cost 120 and average 100, "U" gives 120 and any other setting gives 100.
        const double costo = gs_costo_utilizado == "U" ? f.dbl("ara_ultimo_costo")
                                                       : f.dbl("ara_costo_promedio");
        // No unit is given, so unm_codigo keeps its default, unlike lines pulled from a purchase.
        r.lineas << LineaTransferencia{f.str("art_codigo").trimmed(), f.str("art_descripcion"),
                                       f.str("art_referencia"), f.dbl("rmd_cantidad"), costo};
    }
    return r;
}

// Returns one row per line with the header repeated on each, in dti_item order, whatever the state
// of the document. The list is empty if the transfer is not found or has no lines.
QList<db::Row> LeerTransferenciaImpresion(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    db::Query q(c);
    // The destination, transport, driver and article are left joins, so a missing one leaves its
    // columns null instead of removing the row. The alias keeps the destination description apart
    // from the origin's, which has the same column name.
    q.sql("select tri.*, cia.cia_descripcion, loc.loc_descripcion, loc.loc_telefono, loc.loc_fax,")
        .sql("       loc.loc_direccion, ori.alm_descripcion, des.alm_descripcion as alm_descripcion_destino,")
        .sql("       tdo.tdo_descripcion, tdo.tdo_formato_impresion, tdo.tdo_autorizar_imprimir,")
        .sql("       mtr.mtr_descripcion, mtr.mtr_placa, cho.cho_nombres, dti.dti_item,")
        .sql("       dti.art_codigo, dti.dti_cantidad, dti.dti_costo_unitario, dti.dti_costo_neto,")
        .sql("       art.art_descripcion, art.art_referencia")
        .sql("  from transacciones_inv tri")
        .sql("  join companias cia on cia.cia_codigo = tri.cia_codigo")
        .sql("  join localidades loc on loc.cia_codigo = tri.cia_codigo and loc.loc_codigo = tri.loc_codigo")
        .sql("  join almacenes ori on ori.cia_codigo = tri.cia_codigo and ori.alm_codigo = tri.alm_codigo")
        .sql("  left join almacenes des on des.cia_codigo = tri.cia_codigo")
        .sql("       and des.alm_codigo = tri.alm_destino")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo")
        .sql("       and tdo.tdo_codigo = tri.tdo_codigo")
        .sql("  left join medios_transporte mtr on mtr.cia_codigo = tri.cia_codigo")
        .sql("       and mtr.mtr_codigo = tri.mtr_codigo")
        .sql("  left join choferes cho on cho.cia_codigo = tri.cia_codigo")
        .sql("       and cho.cho_codigo = tri.cho_codigo")
        .sql("  join transacciones_inv_detalle dti on dti.cia_codigo = tri.cia_codigo")
        .sql("       and dti.loc_codigo = tri.loc_codigo and dti.tdo_codigo = tri.tdo_codigo")
        .sql("       and dti.tri_codigo = tri.tri_codigo")
        .sql("  left join articulos art on art.cia_codigo = dti.cia_codigo")
        .sql("       and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo")
        .sql(" where tri.cia_codigo = :cia and tri.loc_codigo = :loc")
        .sql("   and tri.tdo_codigo = :tdo and tri.tri_codigo = :num")
        .sql(" order by dti.dti_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", numero)
        .open();
    return q.rows();
}
