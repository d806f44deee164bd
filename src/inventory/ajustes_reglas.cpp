/*
 * Saves inventory transactions and keeps the stock rows' transit columns in step with them.
 * GrabarAjusteInventario describes the document as header and line fields and hangs its own rules
 * on a GrabadorDocumento, whose hooks share the document type row read during verification. One
 * hook moves goods in transit through ReservarTransitoInventario, another builds the accounting
 * lines. The remaining functions read a stored document, create a stock row, choose a cost, check
 * a permission or set the printed mark. Several of them take company, location or inventory type
 * from the global context, not from a parameter.
 */
#include "inventory/ajustes_reglas.h"

#include <map>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "inventory/contableinventario.h"
#include "platform/db/connection.h"
#include "platform/db/escalas.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// The document of the working context's company and location; alias names the header's table.
db::Query& dondeDocumento(db::Query& q, const QString& tdo_codigo, qint64 numero,
                          const QString& alias = {})
{
    // With alias "tri" the columns become tri.cia_codigo and so on. A statement that joins tables
    // sharing these column names needs that, or they would be ambiguous.
    const QString p = alias.isEmpty() ? QString() : alias + ".";
    q.sql(" where " + p + "cia_codigo = :cia and " + p + "loc_codigo = :loc")
        .sql("   and " + p + "tdo_codigo = :tdo and " + p + "tri_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("num", numero);
    // The same query comes back, so a caller can go on with an order by and open, or with exec.
    return q;
}

db::Row leerTipo(db::Connection& c, const QString& tdo_codigo)
{
    // An unknown type gives an empty row and no error; the caller decides what that means.
    db::Query q(c);
    q.sql("select tdo_entrada_salida, tdo_ediario_banco from tipos_documentos")
        .sql(" where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo_codigo)
        .open();
    return q.isEmpty() ? db::Row() : q.row();
}

}  // namespace

// Works in two steps on the same column. If the stored document holds 10 of an article and 7 are
// being saved in the same warehouse, the first step takes off 10 and the second adds 7, a net
// change of -3. If the warehouse changed, the 10 leave the old warehouse's row and the 7 go to the
// new one. The column name is joined into the SQL text, so it must be a fixed name such as the two
// literals GrabarAjusteInventario passes.
void ReservarTransitoInventario(db::Connection& c, const ClaveDocumento& k,
                                const QString& alm_codigo,
                                const QList<QPair<QString, double>>& cantidades,
                                const QString& columna)
{
    // A document without a number has no stored lines to take back.
    if (k.numero > 0) {
        // The exists clause must match on the same keys as the sum. Without it the update would
        // reach every stock row of the company, and for rows with no line in this document the sum
        // would be null.
        db::Query q(c);
        // The sum the engine makes, rounded at the column's scale.
        q.sql("update articulos_almacen")
            .sql("   set " + db::movedByScaled("articulos_almacen", columna,
                                             "- (select sum(d.dti_cantidad)"
                                             " from transacciones_inv_detalle d"
                                             " where d.cia_codigo = :cia and d.loc_codigo = :loc"
                                             " and d.tdo_codigo = :tdo and d.tri_codigo = :num"
                                             " and d.alm_codigo = articulos_almacen.alm_codigo"
                                             " and d.tpi_codigo = articulos_almacen.tpi_codigo"
                                             " and d.art_codigo = articulos_almacen.art_codigo)"))
            .sql(" where cia_codigo = :cia")
            .sql("   and exists (select 1 from transacciones_inv_detalle d")
            .sql("        where d.cia_codigo = :cia and d.loc_codigo = :loc")
            .sql("          and d.tdo_codigo = :tdo and d.tri_codigo = :num")
            .sql("          and d.alm_codigo = articulos_almacen.alm_codigo")
            .sql("          and d.tpi_codigo = articulos_almacen.tpi_codigo")
            .sql("          and d.art_codigo = articulos_almacen.art_codigo)")
            .bind("cia", k.cia_codigo)
            .bind("loc", k.loc_codigo)
            .bind("tdo", k.tdo_codigo)
            .bind("num", k.numero)
            .exec();
    }
    // One statement per article, whatever the number of its lines.
    std::map<QString, double> porArticulo;
    // Quantities of zero or less book nothing, and repeated articles are added up: lines of 2 and
    // 3 of one article become a single update of +5. The map also makes the updates run in article
    // code order, whatever the order of the lines.
    for (const auto& [art, cantidad] : cantidades)
        if (cantidad > 0) porArticulo[art] += cantidad;
    for (const auto& [art, cantidad] : porArticulo) {
        db::Query q(c);
        // This is an update only, so the stock row must already exist for the quantity to be
        // booked; CrearArticuloAlmacen is what inserts it.
        q.sql("update articulos_almacen")
            .sql("   set " + db::movedByScaled("articulos_almacen", columna, "+ :cantidad"))
            .sql(" where cia_codigo = :cia and alm_codigo = :alm")
            .sql("   and tpi_codigo = :tpi and art_codigo = :art")
            .bind("cantidad", cantidad)
            .bind("cia", k.cia_codigo)
            .bind("alm", alm_codigo)
            .bind("tpi", gs_tpi_codigo)
            .bind("art", art)
            .exec();
    }
}

// A function-local static, built on the first call, so the returned reference stays valid for the
// rest of the program.
const TablasDocumento& TablasTransaccionesInventario()
{
    static const TablasDocumento t{"transacciones_inv",         "tri_codigo", "transacciones_inv_detalle",
                                   "dti_item", "transacciones_inv_contable", "tdc_item"};
    return t;
}

// Either the caller's grabador or a local one does the saving, and the hooks assigned below
// replace any the caller had set in those fields. Several of them capture this function's locals
// and parameters by reference, so a caller's grabador must not run again with them after this
// function returns.
bool GrabarAjusteInventario(db::Connection& c, AjusteInventario& a, bool transito,
                            GrabadorDocumento* grabador)
{
    GrabadorDocumento propio(TablasTransaccionesInventario());
    GrabadorDocumento& g = grabador ? *grabador : propio;

    // Filled by verificar and read later by antesDeLineas and contables, which rely on verificar
    // having run first. Rechazo stops the save before them when the type does not exist.
    db::Row tipo;
    g.verificar = [&](db::Connection& cx) {
        tipo = leerTipo(cx, a.tdo_codigo);
        if (tipo.isEmpty()) throw Rechazo("Tipo de documento no valido.");
    };
    // These names must agree with the fields filled in below: quantity and unit cost belong to
    // each line, the date to the header.
    g.lineasDigitadas = ReglasLineasDigitadas{
        .cantidad = "dti_cantidad", .precio = "dti_costo_unitario", .fecha = "tri_fecha"};
    // Only a stored document in state "P" may be saved again. This save writes "P" itself, so a
    // document stays editable until something else changes its state.
    g.alModificar = [](const db::Row& existente) {
        if (existente.str("tri_estado").trimmed() != "P") throw Rechazo(kEstadoNoModificable);
    };
    g.antesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k) {
        if (!transito) return;
        // "E" books into the entries column; any other value, blank included, counts as an output.
        const QString direccion = tipo.str("tdo_entrada_salida").trimmed();
        QList<QPair<QString, double>> cantidades;
        for (const LineaAjuste& l : a.lineas) cantidades.append({l.art_codigo, l.cantidad});
        ReservarTransitoInventario(
            cx, k, a.alm_codigo, cantidades,
            direccion == "E" ? "ara_entradas_transito" : "ara_salidas_transito");
    };
    // Accounting lines are built only when tdo_ediario_banco is "E". The empty result is returned
    // in both cases, so no list of lines is handed back to the pipeline.
    g.contables = [&](db::Connection& cx,
                      const ClaveDocumento& k) -> std::optional<QList<CamposFila>> {
        // The inventory documents' one builder writes the lines itself, inside this save.
        if (tipo.str("tdo_ediario_banco").trimmed() == "E")
            GenerarDetalleContableInventario(cx, {k.cia_codigo, k.loc_codigo, k.tdo_codigo, k.numero});
        return std::nullopt;
    };

    DocumentoAGrabar d;
    d.tdo_codigo = a.tdo_codigo;
    d.numero = a.numero;
    // Anything but "S" or "N", an empty string included, is stored as "N".
    const QString autorizada = a.autorizada == "S" || a.autorizada == "N" ? a.autorizada : "N";
    d.encabezado = {{"cdc_codigo", a.cdc_codigo},   {"tri_fecha", a.fecha},
                    {"tri_referencia", a.referencia}, {"tri_concepto", a.concepto},
                    {"alm_codigo", a.alm_codigo},   {"tri_estado", "P"},
                    {"mon_codigo", a.mon_codigo},   {"mon_tasa", a.tasa},
                    {"tri_ind_autorizada", autorizada}, {"sup_codigo", a.sup_codigo}};
    // Set only for a new document. On a re-save the field is left out of the header, so this code
    // does not reset it to "N".
    if (a.numero <= 0) d.encabezado << qMakePair(QString("tri_entrada_generada"), QVariant("N"));
    // One of the two codes is enough to add all three fields, so an origin is passed on whole.
    // With both empty, none of the three is part of the save.
    if (!a.clt_codigo.isEmpty() || !a.tdo_codigo_entrada.isEmpty()) {
        d.encabezado << qMakePair(QString("clt_codigo"), QVariant(a.clt_codigo))
                     << qMakePair(QString("tdo_codigo_entrada"), QVariant(a.tdo_codigo_entrada))
                     << qMakePair(QString("tri_codigo_entrada"), QVariant(a.tri_codigo_entrada));
    }
    // Every line is checked, one of no quantity too: a window leaves its empty rows out itself.
    for (const LineaAjuste& l : a.lineas) {
        // The amount comes from the line and is not worked out again from quantity and cost. It
        // serves as both total and net because discount and tax are written as 0.
        const double importe = num::redondearMonto(l.importe);
        d.lineas << CamposFila{{"dti_fecha", a.fecha},
                               {"alm_codigo", a.alm_codigo},
                               {"tpi_codigo", gs_tpi_codigo},
                               {"art_codigo", l.art_codigo},
                               {"unm_codigo", l.unm_codigo},
                               {"dti_cantidad", l.cantidad},
                               {"dti_costo_unitario", num::redondearMonto(l.costo)},
                               {"dti_costo_total", importe},
                               {"dti_costo_neto", importe},
                               {"dti_monto_descuento", 0.0},
                               {"dti_monto_itbis", 0.0},
                               {"dti_estado", "P"}};
    }
    if (!a.aprobadoPor.isEmpty()) {
        // A printed document changed: the log keeps who let it.
        d.proceso = "MODIFICAR TRANSACCION IMPRESA";
        d.comentario = "Autorizado por: " + a.aprobadoPor;
    }
    // On failure a.numero keeps its value, so the same object can be saved again as it stands. On
    // success it takes the number from d, which replaces the 0 of a new document.
    if (!g.grabar(c, d)) return false;
    a.numero = d.numero;
    return true;
}

QList<db::Row> LeerTransaccionInventario(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    // The header columns repeat on every row. Because of the left joins, a header without lines
    // still gives one row, with null line columns, and a line whose article is missing keeps its
    // place with a null description. An empty list therefore means that the header itself was not
    // found.
    db::Query q(c);
    q.sql("select tri.*, dti.dti_item, dti.art_codigo, dti.unm_codigo, dti.dti_cantidad,")
        .sql("       dti.dti_costo_unitario, dti.dti_costo_neto,")
        .sql("       art.art_descripcion, art.art_referencia")
        .sql("  from transacciones_inv tri")
        .sql("  left join transacciones_inv_detalle dti on dti.cia_codigo = tri.cia_codigo")
        .sql("       and dti.loc_codigo = tri.loc_codigo and dti.tdo_codigo = tri.tdo_codigo")
        .sql("       and dti.tri_codigo = tri.tri_codigo")
        .sql("  left join articulos art on art.cia_codigo = dti.cia_codigo")
        .sql("       and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo");
    dondeDocumento(q, tdo_codigo, numero, "tri").sql(" order by dti.dti_item").open();
    return q.rows();
}

// An existing row is left exactly as it is, quantities and costs included, so calling this again
// does no harm. The conflict clause needs a unique key over the same four columns.
void CrearArticuloAlmacen(db::Connection& c, const QString& alm_codigo, const QString& art_codigo)
{
    db::Query q(c);
    q.sql("insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo,")
        .sql("       ara_entradas_transito, ara_salidas_transito, ara_existencia,")
        .sql("       ara_costo_estandar, ara_costo_promedio, ara_ultimo_costo)")
        .sql("values (:cia, :alm, :tpi, :art, 0, 0, 0, 0, 0, 0)")
        .sql("on conflict (cia_codigo, alm_codigo, tpi_codigo, art_codigo) do nothing")
        .bind("cia", gs_cia_codigo)
        .bind("alm", alm_codigo)
        .bind("tpi", gs_tpi_codigo)
        .bind("art", art_codigo)
        .exec();
}

// "U" selects the last cost and "P" the average; every other setting, an empty one included, falls
// back to the standard cost. The row must carry the column that is chosen.
double CostoSegunMetodo(const db::Row& r)
{
    if (gs_costo_utilizado == "U") return r.dbl("ara_ultimo_costo");
    if (gs_costo_utilizado == "P") return r.dbl("ara_costo_promedio");
    return r.dbl("ara_costo_estandar");
}

bool PuedeModificarImpreso(db::Connection& c, const QString& usr_codigo)
{
    if (usr_codigo.trimmed().isEmpty()) return true;
    db::Query q(c, "select usr_modificar_imprimir from usuarios where usr_codigo = :u");
    q.bind("u", usr_codigo).open();
    // The emptiness test comes first, so the field is read only when a user row exists.
    return !q.isEmpty() && q.str("usr_modificar_imprimir").trimmed() == "S";
}

QList<db::Row> LineasImpresionInventario(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    db::Query q(c);
    q.sql("select * from vwtransacciones_inv_detalle");
    // No alias is needed, since the view is the only source. It must offer the four key columns
    // and dti_item under these names.
    dondeDocumento(q, tdo_codigo, numero).sql(" order by dti_item").open();
    return q.rows();
}

// Setting the mark again changes nothing, and a number that matches no document updates no row.
// The commit is reached only if the update did not throw.
void MarcarTransaccionImpresa(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    db::Transaction t(c);
    db::Query q(c);
    q.sql("update transacciones_inv set tri_ind_impresa = 'S'");
    dondeDocumento(q, tdo_codigo, numero).exec();
    t.commit();
}
