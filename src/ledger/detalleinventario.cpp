/*
 * Proposes the journal lines of an inventory entry document and stores the lines it is given for
 * one. ArmarDetalleInventario only reads: it groups the document's articles by account and turns
 * each group into debits for goods and tax and credits for the net and the discount.
 * GrabarDetalleInventario takes the full list, numbers it from 1 and replaces what is stored, in
 * one transaction. Company and location come from globals, so both calls need the same ones set to
 * reach the same document.
 */
#include "ledger/detalleinventario.h"

#include <QtGlobal>
#include <algorithm>

#include "core/lookups/busquedas.h"
#include "core/cuadrecontable.h"
#include "core/context/globals.h"
#include "ledger/lineascontables.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/row.h"

namespace {

const QString kErrorGrabar = QStringLiteral("Error al grabar registro. Por favor verifique.");

// Gives a blank name both for a blank account, without a query, and for one the catalogue does not
// hold.
QString nombreCuenta(db::Connection& c, const QString& cat)
{
    if (cat.isEmpty()) return {};
    db::Query q(c);
    q.sql("select cat_descripcion from catalogo_cuentas where cia_codigo = :cia")
        .sql("   and cat_codigo = :cat")
        .bind("cia", gs_cia_codigo)
        .bind("cat", cat)
        .open();
    return q.isEmpty() ? QString() : q.str("cat_descripcion");
}

// Posted and not yet summarised into an entry, read again at the moment of storing.
bool grabable(const QString& estado, const QString& generada)
{
    return estado.trimmed() == "A" && generada.trimmed() != "S";
}

// Some line of the transaction is already in a journal entry (by the inventory generation or by
// the common one, which marks lines without the header's flag).
bool lineaTomada(db::Connection& c, const QString& tdo_codigo, qint64 tri_codigo)
{
    return DocumentoConLineaTomada(c, "transacciones_inv_contable",
                                   {gs_cia_codigo, gs_loc_codigo, tdo_codigo, tri_codigo});
}

}  // namespace

DetalleInventario ArmarDetalleInventario(db::Connection& c, const QString& tdo_codigo,
                                         qint64 tri_codigo)
{
    // These stay blank when the company has no row in parametros_con; the inventory account is
    // checked further down, once a group needs it.
    QString catInventario, catItbis, catDescuento;
    {
        db::Query p(c);
        p.sql("select cat_inventario, cat_itbis_pagado, cat_descuento_compras from parametros_con")
            .sql(" where cia_codigo = :cia")
            .bind("cia", gs_cia_codigo)
            .open();
        if (!p.isEmpty()) {
            catInventario = p.str("cat_inventario").trimmed();
            catItbis = p.str("cat_itbis_pagado").trimmed();
            catDescuento = p.str("cat_descuento_compras").trimmed();
        }
    }

    // Header and document type values are the same on every row of one transaction, so max() only
    // carries them through the grouping. The left join to articulos keeps the amounts of a line
    // whose article is not found, in the group without an account.
    db::Query q(c);
    // Articles without an account form one group, listed after those with one.
    q.sql("select max(tri.tri_fecha) as tri_fecha, max(tri.sup_codigo) as sup_codigo,")
        .sql("       max(tri.tri_estado) as tri_estado,")
        .sql("       max(tri.tri_entrada_generada) as tri_entrada_generada,")
        .sql("       max(tdo.cat_codigo) as tdo_cat_codigo,")
        .sql("       max(tdo.tdo_afecta_cxp) as tdo_afecta_cxp,")
        .sql("       max(tdo.tdo_entrada_salida) as tdo_entrada_salida,")
        .sql("       coalesce(trim(art.cat_codigo), '') as cat_codigo,")
        .sql("       sum(coalesce(dti.dti_costo_total, 0)) as costo_bruto,")
        .sql("       sum(coalesce(dti.dti_monto_itbis, 0)) as itbis,")
        .sql("       sum(coalesce(dti.dti_monto_descuento, 0)) as descuento,")
        .sql("       sum(coalesce(dti.dti_costo_neto, 0)) as costo_neto")
        .sql("  from transacciones_inv tri")
        .sql("  join transacciones_inv_detalle dti on dti.cia_codigo = tri.cia_codigo")
        .sql("   and dti.loc_codigo = tri.loc_codigo and dti.tdo_codigo = tri.tdo_codigo")
        .sql("   and dti.tri_codigo = tri.tri_codigo")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo")
        .sql("   and tdo.tdo_codigo = tri.tdo_codigo")
        .sql("  left join articulos art on art.cia_codigo = dti.cia_codigo")
        .sql("   and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo")
        .sql(" where tri.cia_codigo = :cia and tri.loc_codigo = :loc")
        .sql("   and tri.tdo_codigo = :tdo and tri.tri_codigo = :tri")
        .sql(" group by tri.cia_codigo, tri.loc_codigo, coalesce(trim(art.cat_codigo), '')")
        .sql(" order by case when coalesce(trim(art.cat_codigo), '') = '' then 1 else 0 end,")
        .sql("          coalesce(trim(art.cat_codigo), '')")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("tri", tri_codigo)
        .open();
    // Also the outcome for a transaction that exists but has no detail lines, since these come
    // through an inner join.
    if (q.isEmpty()) throw db::Error("No se encontraron registros.");

    const QList<db::Row> grupos = q.rows();
    const db::Row& primero = grupos.first();
    // Only entries have a defined layout; an exit's amounts and names are not in the summary.
    if (primero.str("tdo_entrada_salida").trimmed() != "E")
        throw db::Error("El detalle contable solo se genera para documentos de entrada.");

    DetalleInventario d;
    d.fecha = primero.date("tri_fecha");
    // A document that cannot be stored still gets its lines built; the flag only tells the caller.
    d.grabable = grabable(primero.str("tri_estado"), primero.str("tri_entrada_generada")) &&
                 !lineaTomada(c, tdo_codigo, tri_codigo);

    // The credit account is the same for every group: look the supplier up once.
    QString cuentaCredito;
    // A document type with 'S' in tdo_afecta_cxp credits the supplier's account; any other credits
    // the account set on the type itself.
    if (primero.str("tdo_afecta_cxp").trimmed() == "S") {
        db::Row sup;
        BuscarSuplidor(primero.str("sup_codigo"), &sup);
        cuentaCredito = sup.str("cat_codigo").trimmed();
    } else {
        cuentaCredito = primero.str("tdo_cat_codigo").trimmed();
    }
    const QString nombreCredito = nombreCuenta(c, cuentaCredito);

    for (const db::Row& g : grupos) {
        QString cat = g.str("cat_codigo").trimmed();
        // Articles without an account take the company's inventory account. If other articles name
        // that same account, the two groups still stay apart, each with its own lines.
        if (cat.isEmpty()) cat = catInventario;
        if (cat.isEmpty()) throw db::Error("No se encuentra cuenta de inventario.");
        // In cents: tax, discount and net each to the cent, the goods taking the rest, so the
        // group balances whatever decimals its lines were stored with.
        const double itbis = cuadre::Parte(g.dbl("itbis"));
        const double neto = cuadre::Parte(g.dbl("costo_neto"));
        const double descuento = cuadre::Parte(g.dbl("descuento"));
        // Net 106.20 with discount 10.00 and tax 16.20 gives goods of 106.20 + 10.00 - 16.20 =
        // 100.00. Debits are then 100.00 + 16.20 and credits 106.20 + 10.00, both 116.20. A tax or
        // discount of zero or below is left out here just as it gets no line below, which keeps
        // the two sides equal.
        const double bruto = cuadre::Resto(neto + std::max(descuento, 0.0), {itbis > 0 ? itbis : 0});
        d.lineas.append({cat, nombreCuenta(c, cat), {}, bruto, 0});
        d.debito += bruto;
        if (itbis > 0) {
            d.lineas.append({catItbis, nombreCuenta(c, catItbis), {}, itbis, 0});
            d.debito += itbis;
        }
        // Each group has its own credit line, so a document with three groups credits the same
        // account three times.
        d.lineas.append({cuentaCredito, nombreCredito, {}, 0, neto});
        d.credito += neto;
        // The net is gross - discount + tax: the discount earned is credited on its own, or the
        // lines would fall short by it.
        if (descuento > 0) {
            d.lineas.append({catDescuento, nombreCuenta(c, catDescuento), {}, 0, descuento});
            d.credito += descuento;
        }
    }
    return d;
}

void GrabarDetalleInventario(db::Connection& c, const QString& tdo_codigo, qint64 tri_codigo,
                             const QDate& fecha, const QList<LineaDetalleInventario>& lineas)
{
    // Amounts are turned into cents one by one before they are added. The check stands outside the
    // try, so an error it raises keeps its own text instead of becoming kErrorGrabar.
    cuadre::Suma suma;
    for (const LineaDetalleInventario& l : lineas) {
        suma.debitos += cuadre::Centavos(l.debito);
        suma.creditos += cuadre::Centavos(l.credito);
    }
    cuadre::Exigir(suma, kDescuadreDetalleInventario);
    try {
        db::Transaction t(c);
        db::Query e(c);
        e.sql("select tri_estado, tri_entrada_generada from transacciones_inv")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and tri_codigo = :tri")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tdo_codigo)
            .bind("tri", tri_codigo)
            .open();
        // The state is read inside the transaction because it may have changed since the lines
        // were proposed. A document that is no longer there is refused as well.
        if (e.isEmpty() || !grabable(e.str("tri_estado"), e.str("tri_entrada_generada")))
            throw db::Error(kErrorGrabar);
        // A line another generation already took is never rewritten.
        if (lineaTomada(c, tdo_codigo, tri_codigo)) throw db::Error(kErrorGrabar);

        // The position in the list decides the item number: with 2 lines stored and 3 given, items
        // 1 and 2 are updated and item 3 is inserted.
        for (int i = 0; i < lineas.size(); ++i) {
            const LineaDetalleInventario& l = lineas[i];
            db::Query u(c);
            u.sql("update transacciones_inv_contable set tdc_fecha = :fecha, cat_codigo = :cat,")
                .sql("       cco_codigo = :cco, tdc_debito = :deb, tdc_credito = :cre")
                .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
                .sql("   and tri_codigo = :tri and tdc_item = :item");
            u.bind("fecha", fecha)
                .bind("cat", l.cat_codigo)
                .bind("cco", l.cco_codigo)
                .bind("deb", l.debito)
                .bind("cre", l.credito)
                .bind("cia", gs_cia_codigo)
                .bind("loc", gs_loc_codigo)
                .bind("tdo", tdo_codigo)
                .bind("tri", tri_codigo)
                .bind("item", i + 1);
            // No row updated means the item does not exist yet, so it is inserted as pending
            // ('P'). An update leaves tdc_estado as it was.
            if (u.exec() > 0) continue;
            db::Query n(c);
            n.sql("insert into transacciones_inv_contable (cia_codigo, loc_codigo, tdo_codigo,")
                .sql("       tri_codigo, tdc_item, tdc_fecha, cat_codigo, cco_codigo, tdc_debito,")
                .sql("       tdc_credito, tdc_estado)")
                .sql(" values (:cia, :loc, :tdo, :tri, :item, :fecha, :cat, :cco, :deb, :cre, 'P')")
                .bind("cia", gs_cia_codigo)
                .bind("loc", gs_loc_codigo)
                .bind("tdo", tdo_codigo)
                .bind("tri", tri_codigo)
                .bind("item", i + 1)
                .bind("fecha", fecha)
                .bind("cat", l.cat_codigo)
                .bind("cco", l.cco_codigo)
                .bind("deb", l.debito)
                .bind("cre", l.credito)
                .exec();
        }
        // Removes the tail of a longer earlier list: with 5 lines stored and 3 given, items 4 and
        // 5 go. An empty list gives n = 0 and clears every line.
        db::Query d(c);
        d.sql("delete from transacciones_inv_contable")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and tri_codigo = :tri and tdc_item > :n")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tdo_codigo)
            .bind("tri", tri_codigo)
            .bind("n", static_cast<int>(lineas.size()))
            .exec();
        t.commit();
    } catch (const db::Error& e) {
        // The refusals thrown above land here too. The cause goes to the log only; the caller gets
        // one general message.
        qWarning("detalle contable de inventario: %s", qPrintable(e.text()));
        throw db::Error(kErrorGrabar);
    }
}
