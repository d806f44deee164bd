/*
 * Turns inventory documents into balanced debit and credit rows of transacciones_inv_contable, and
 * reads those rows back for later saves and reversals. The database carries all the state: a
 * document is found by company, location, type and number, and its header and detail must be saved
 * before its accounting is built. Inserts go through insertarLinea, which rounds to the cent,
 * while the transfer routine only computes its lines and hands them back. AgregarDiferenciaSalida
 * takes its date and reference from lines already booked, so it runs after them. No transaction is
 * opened here, so a failure halfway is undone only by the caller's.
 */
#include "inventory/contableinventario.h"

#include <cstdlib>
#include <map>

#include "core/context/errores.h"
#include "core/cuadrecontable.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

// Binds the four key values of a document to :cia, :loc, :tdo and :tri. A suffix is added to each
// name, so one statement can hold two documents: "2" binds :cia2, :loc2 and so on.
void bindDoc(db::Query& q, const DocumentoInventario& d, const QString& sufijo = {})
{
    q.bind("cia" + sufijo, d.cia)
        .bind("loc" + sufijo, d.loc)
        .bind("tdo" + sufijo, d.tdo)
        .bind("tri" + sufijo, d.tri);
}

// Writes one accounting line under the item the caller chose; numbering, and keeping items unique
// within the document, is the caller's task.
void insertarLinea(db::Connection& c, const DocumentoInventario& d, int item, const QDate& fecha,
                   const QString& cuenta, double debito, double credito, const QString& referencia)
{
    db::Query q(c);
    // The cost centre goes in blank and the state as P. The reference is cut to 20 characters, and
    // LineasContablesReferencia cuts its search text the same way, so a longer reference still
    // finds its lines.
    q.sql("insert into transacciones_inv_contable (cia_codigo, loc_codigo, tdo_codigo,")
        .sql("  tri_codigo, tdc_item, tdc_fecha, cat_codigo, cco_codigo, tdc_debito, tdc_credito,")
        .sql("  tdc_referencia, tdc_estado)")
        .sql("values (:cia, :loc, :tdo, :tri, :item, :fecha, :cat, '', :debito, :credito,")
        .sql("  :referencia, 'P')")
        .bind("item", item)
        .bind("fecha", fecha)
        .bind("cat", cuenta)
        .bind("debito", num::redondearMonto(debito))
        .bind("credito", num::redondearMonto(credito))
        .bind("referencia", referencia.left(20));
    bindDoc(q, d);
    q.exec();
}

// Clears the document's lines before a rewrite, so items can start again at 1 and no line stays
// behind for an account the document no longer uses.
void borrarLineas(db::Connection& c, const DocumentoInventario& d)
{
    db::Query q(c);
    q.sql("delete from transacciones_inv_contable")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and tri_codigo = :tri");
    bindDoc(q, d);
    q.exec();
}

// The counter-account of a kind, as a column of AgregarDiferenciaSalida's query.
QString cuentaContrapartida(ContrapartidaSalida k)
{
    // The text returned is placed inside coalesce(..., ''), so it may be one column or several
    // separated by commas, tried from left to right.
    switch (k) {
        case ContrapartidaSalida::Concepto:
            return "cdc.cat_codigo";
        case ContrapartidaSalida::CostoArticulo:
            // nullif turns a blank sub-line account into null, which lets coalesce go on to the
            // company's account; a blank string would otherwise win.
            return "nullif(trim(sbl.cat_costo), ''), pc.cat_costo_ventas_contado";
        case ContrapartidaSalida::CostoArticuloCredito:
            return "nullif(trim(sbl.cat_costo), ''), pc.cat_costo_ventas_credito";
        case ContrapartidaSalida::CostoVentas:
            return "pc.cat_costo_ventas_contado";
        case ContrapartidaSalida::CostoVentasCredito:
            return "pc.cat_costo_ventas_credito";
        case ContrapartidaSalida::Tipo:
            // Leaves the switch for the document type's account, which is thus also the answer for
            // a value outside the enum.
            break;
    }
    return "tdo.cat_codigo";
}

}  // namespace

// A company without accounting parameters gives an empty string, not an error. Callers bind the
// result as :cat_inventario_cia, the last account tried before a line is left without one.
QString CuentaInventarioCompania(db::Connection& c, const QString& cia)
{
    db::Query q(c);
    q.sql("select cat_inventario from parametros_con where cia_codigo = :cia").bind("cia", cia).open();
    return q.isEmpty() ? QString() : q.str("cat_inventario").trimmed();
}

// The join is a left one, so goods whose sub-line is missing stay in the query and fall back on
// the company's account instead of dropping out of the totals. The alias is pasted into the SQL as
// text, so it must be one written in code.
QString UnirSublineaInventario(const QString& articulo)
{
    return QString("  left join sublineas sbl on sbl.cia_codigo = %1.cia_codigo"
                   " and sbl.lin_codigo = %1.lin_codigo and sbl.sbl_codigo = %1.sbl_codigo")
        .arg(articulo);
}

void GenerarDetalleContableInventario(db::Connection& c, const DocumentoInventario& doc)
{
    // Line by line: each line's amount is converted at the document's rate on its own, to the
    // cent, so the ledger is in the company's currency whatever the document's.
    db::Query q(c);
    // Only the detail is an inner join: no detail lines means no rows, while a missing type,
    // article, sub-line or concept merely leaves its columns null.
    q.sql("select tdo.tdo_entrada_salida, tri.tri_fecha, coalesce(tri.mon_tasa, 0) as mon_tasa,")
        .sql("       coalesce(dti.dti_costo_neto, 0) as dti_costo_neto,")
        .sql("       coalesce(" + kCuentaInventarioOCompania + ", '') as cat_inventario,")
        .sql("       cdc.cat_codigo as cat_concepto")
        .sql("  from transacciones_inv tri")
        .sql("  join transacciones_inv_detalle dti")
        .sql("    on dti.cia_codigo = tri.cia_codigo and dti.loc_codigo = tri.loc_codigo")
        .sql("   and dti.tdo_codigo = tri.tdo_codigo and dti.tri_codigo = tri.tri_codigo")
        .sql("  left join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = tri.cia_codigo and tdo.tdo_codigo = tri.tdo_codigo")
        .sql("  left join articulos art")
        .sql("    on art.cia_codigo = dti.cia_codigo and art.tpi_codigo = dti.tpi_codigo")
        .sql("   and art.art_codigo = dti.art_codigo")
        .sql(UnirSublineaInventario("art"))
        .sql("  left join conceptos_debitos_creditos cdc")
        .sql("    on cdc.cia_codigo = tri.cia_codigo and cdc.cdc_codigo = tri.cdc_codigo")
        .sql(" where tri.cia_codigo = :cia and tri.loc_codigo = :loc")
        .sql("   and tri.tdo_codigo = :tdo and tri.tri_codigo = :tri")
        .sql(" order by dti.dti_item")
        .bind("cat_inventario_cia", CuentaInventarioCompania(c, doc.cia));
    bindDoc(q, doc);
    q.open();
    if (q.isEmpty()) throw db::Error("No se puede generar el desglose contable.");

    // The header's columns repeat on each joined row, so the first row speaks for the whole
    // document.
    const db::Row primera = q.rows().first();
    // Whatever is not "E", a missing type included, is booked as an exit.
    const bool entrada = primera.str("tdo_entrada_salida").trimmed().toUpper() == "E";
    const QDate fecha = primera.date("tri_fecha");
    const QString concepto = primera.str("cat_concepto");
    const double tasa = primera.dbl("mon_tasa") > 0 ? primera.dbl("mon_tasa") : 1;
    const QString referencia = doc.tdo + "-" + QString::number(doc.tri);

    // One line per inventory account, in the accounts' order, each the sum of its lines in
    // pesos; the concept's line their sum.
    std::map<QString, qint64> porCuenta;
    // The cost is rounded first and then converted: 33.333 at a rate of 2 becomes 33.33, then
    // 66.66, kept as 6666. Whole cents add up without the drift of doubles.
    for (const db::Row& r : q.rows())
        porCuenta[r.str("cat_inventario")] +=
            num::centavos(num::redondearMonto(r.dbl("dti_costo_neto")) * tasa);
    // Deleting comes after the check for rows, so a document without detail throws with its
    // earlier accounting lines untouched.
    borrarLineas(c, doc);
    int item = 0;
    qint64 total = 0;
    for (const auto& [cuenta, centavos] : porCuenta) {
        const double monto = cuadre::Monto(centavos);
        total += centavos;
        // An entry with 100.00 on account A and 50.00 on account B gives item 1 debit A 100.00,
        // item 2 debit B 50.00 and item 3 credit of the concept 150.00; an exit swaps the sides.
        insertarLinea(c, doc, ++item, fecha, cuenta, entrada ? monto : 0, entrada ? 0 : monto,
                      referencia);
    }
    // The total is the sum of the same cents written above, so debits and credits agree exactly.
    insertarLinea(c, doc, ++item, fecha, concepto, entrada ? 0 : cuadre::Monto(total),
                  entrada ? cuadre::Monto(total) : 0, referencia);
}

QList<LineaContableInventario> DetalleContableTransferencia(db::Connection& c,
                                                            const DocumentoInventario& doc,
                                                            const QString& cuentaTipo, double total)
{
    // One credit per inventory account, not the whole total on whichever account came first:
    // goods of sublines with different accounts leave each account with its own cost, at this
    // location and, mirrored at posting, at the receiving one. A line whose subline names no
    // account is credited on the company's, where its stock was booked when it came in; without
    // that either, without account, so the credits always make up the debit.
    db::Query q(c);
    // The inner query settles each line's account, fallback included, and only then does the outer
    // one group, so lines that reach the same account by different routes share one credit.
    q.sql("select x.cat_inventario, sum(x.dti_costo_neto) as dti_costo_neto from (")
        .sql("select coalesce(" + kCuentaInventarioOCompania + ", '') as cat_inventario,")
        .sql("       coalesce(dti.dti_costo_neto, 0) as dti_costo_neto")
        .sql("  from transacciones_inv_detalle dti")
        .sql("  left join articulos art on art.cia_codigo = dti.cia_codigo")
        .sql("       and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo")
        .sql(UnirSublineaInventario("art"))
        .sql(" where dti.cia_codigo = :cia and dti.loc_codigo = :loc")
        .sql("   and dti.tdo_codigo = :tdo and dti.tri_codigo = :tri) x")
        .sql(" group by x.cat_inventario")
        .sql(" order by x.cat_inventario")
        .bind("cat_inventario_cia", CuentaInventarioCompania(c, doc.cia));
    bindDoc(q, doc);
    q.open();
    if (q.isEmpty()) return {};
    // The credits are shares of the total, each to the cent; the largest takes the rest.
    const QList<db::Row> filas = q.rows();
    // Row 0 is the debit and row i + 1 the credit of filas[i]; the loops below depend on that
    // shift and on debit being field 0 and credit field 1.
    QList<CamposFila> montos{{{"tdc_debito", total}, {"tdc_credito", 0.0}}};
    for (const db::Row& f : filas)
        montos << CamposFila{{"tdc_debito", 0.0}, {"tdc_credito", f.dbl("dti_costo_neto")}};
    // LineaMayor searches the list without its debit row, so its index is one short: the second
    // credit is 1 there but 2 in montos.
    cuadre::Cuadrar(montos, cuadre::LineaMayor(montos.mid(1)) + 1);
    QList<LineaContableInventario> r{{cuentaTipo, montos[0].at(0).second.toDouble(), 0}};
    for (qsizetype i = 0; i < filas.size(); ++i)
        r << LineaContableInventario{filas.at(i).str("cat_inventario"), 0,
                                     montos[i + 1].at(1).second.toDouble()};
    return r;
}

void AgregarLineasContablesInventario(db::Connection& c, const DocumentoInventario& doc,
                                      const QDate& fecha,
                                      const QList<LineaContableInventario>& lineas,
                                      const QString& referencia)
{
    db::Query q(c);
    // coalesce makes a document without lines start at item 1; one whose last item is 3 goes on
    // with 4.
    q.sql("select coalesce(max(tdc_item), 0) as item from transacciones_inv_contable")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and tri_codigo = :tri");
    bindDoc(q, doc);
    q.open();
    int item = static_cast<int>(q.integer("item"));
    for (const LineaContableInventario& l : lineas)
        insertarLinea(c, doc, ++item, fecha, l.cat_codigo, l.debito, l.credito, referencia);
}

// Books a balanced pair of lines for one article of the document. The header must already be
// saved, since the accounts are looked up starting from it.
void AgregarDiferenciaSalida(db::Connection& c, const DocumentoInventario& doc,
                             const QString& tpi_codigo, const QString& art_codigo,
                             ContrapartidaSalida contrapartida, double diferencia,
                             const QString& referencia, const QDate& fecha)
{
    // Compared in whole cents, so a leftover of double arithmetic such as 0.0000001 adds no pair
    // of zero lines.
    const qint64 centavos = num::centavos(diferencia);
    if (centavos == 0) return;
    db::Query lineas(c);
    // Only the first line by item is used: it lends the new pair its date and reference.
    lineas.sql("select tdc_fecha, tdc_referencia from transacciones_inv_contable")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and tri_codigo = :tri order by tdc_item");
    bindDoc(lineas, doc);
    lineas.open();
    // A type that books no lines has no entry to keep whole, unless the caller dates one.
    if (lineas.isEmpty() && !fecha.isValid()) return;

    db::Query q(c);
    // The article is joined by the codes bound here, not through the detail, so the header's row
    // comes back even when the article is not found.
    q.sql("select coalesce(" + kCuentaInventarioOCompania + ", '') as cat_inventario,")
        .sql("       coalesce(" + cuentaContrapartida(contrapartida) + ", '') as cat_contrapartida")
        .sql("  from transacciones_inv tri")
        .sql("  left join articulos art on art.cia_codigo = tri.cia_codigo")
        .sql("       and art.tpi_codigo = :tpi and art.art_codigo = :art")
        .sql(UnirSublineaInventario("art"))
        .sql("  left join parametros_con pc on pc.cia_codigo = tri.cia_codigo")
        .sql("  left join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = tri.cia_codigo and tdo.tdo_codigo = tri.tdo_codigo")
        .sql("  left join conceptos_debitos_creditos cdc")
        .sql("    on cdc.cia_codigo = tri.cia_codigo and cdc.cdc_codigo = tri.cdc_codigo")
        .sql(" where tri.cia_codigo = :cia and tri.loc_codigo = :loc")
        .sql("   and tri.tdo_codigo = :tdo and tri.tri_codigo = :tri")
        .bind("tpi", tpi_codigo)
        .bind("art", art_codigo)
        .bind("cat_inventario_cia", CuentaInventarioCompania(c, doc.cia));
    bindDoc(q, doc);
    q.open();
    if (q.isEmpty()) return;
    const QString inventario = q.str("cat_inventario").trimmed();
    const QString otra = q.str("cat_contrapartida").trimmed();
    // Refused before either line is written, so no half pair is left.
    if (otra.isEmpty() && contrapartida != ContrapartidaSalida::Tipo)
        throw RechazoProceso("Cuenta contable de costo de ventas.");
    // The amount is kept positive and the sign decides the side: -5.00 debits inventory 5.00 and
    // credits the other account 5.00.
    const double monto = cuadre::Monto(std::llabs(centavos));
    const bool sale = centavos > 0;
    // The inventory line goes first because DiferenciasSalidaAsentadas reads the first line of a
    // reference as the inventory one. The date of existing lines wins over fecha, whereas a given
    // referencia wins over theirs.
    AgregarLineasContablesInventario(
        c, doc, lineas.isEmpty() ? fecha : lineas.date("tdc_fecha"),
        {{inventario, sale ? 0 : monto, sale ? monto : 0}, {otra, sale ? monto : 0, sale ? 0 : monto}},
        referencia.isEmpty() ? lineas.str("tdc_referencia").trimmed() : referencia);
}

// There is no filter on the kind of line, so the document's ordinary lines show up too, under
// their own reference; the caller must look up the references it booked differences with.
QHash<QString, double> DiferenciasSalidaAsentadas(db::Connection& c, const DocumentoInventario& doc)
{
    db::Query q(c);
    q.sql("select tdc_referencia, coalesce(tdc_debito, 0) as tdc_debito,")
        .sql("       coalesce(tdc_credito, 0) as tdc_credito")
        .sql("  from transacciones_inv_contable")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and tri_codigo = :tri order by tdc_item");
    bindDoc(q, doc);
    q.open();
    QHash<QString, double> r;
    for (const db::Row& l : q.rows()) {
        const QString referencia = l.str("tdc_referencia").trimmed();
        // Later lines of a reference are skipped, since adding the counter-line would bring the
        // result to zero. A first line crediting 12.34 gives 12.34, one debiting it gives -12.34.
        if (!r.contains(referencia)) r.insert(referencia, l.dbl("tdc_credito") - l.dbl("tdc_debito"));
    }
    return r;
}

// The item is left out of the returned fields, so whoever writes the rows again has to number
// them.
QList<CamposFila> LineasContablesReferencia(db::Connection& c, const DocumentoInventario& doc,
                                            const QString& referencia)
{
    db::Query q(c);
    q.sql("select tdc_fecha, cat_codigo, cco_codigo, coalesce(tdc_debito, 0) as tdc_debito,")
        .sql("       coalesce(tdc_credito, 0) as tdc_credito, tdc_referencia, tdc_estado")
        .sql("  from transacciones_inv_contable")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and tri_codigo = :tri and tdc_referencia = :referencia")
        .sql(" order by tdc_item")
        .bind("referencia", referencia.left(20));
    bindDoc(q, doc);
    q.open();
    QList<CamposFila> filas;
    for (const db::Row& r : q.rows())
        filas << CamposFila{{"tdc_fecha", r.value("tdc_fecha")},
                            {"cat_codigo", r.value("cat_codigo")},
                            {"cco_codigo", r.value("cco_codigo")},
                            {"tdc_debito", r.dbl("tdc_debito")},
                            {"tdc_credito", r.dbl("tdc_credito")},
                            {"tdc_referencia", r.value("tdc_referencia")},
                            {"tdc_estado", r.value("tdc_estado")}};
    return filas;
}

// Nothing is deleted at the destination and the items are copied as they are, so the destination
// should not already hold lines under those items.
void CopiarDetalleContableInvertido(db::Connection& c, const DocumentoInventario& origen,
                                    const DocumentoInventario& destino, const QDate& fecha,
                                    const QString& referencia)
{
    db::Query q(c);
    q.sql("select tdc_item, cat_codigo, coalesce(tdc_debito, 0) as tdc_debito,")
        .sql("       coalesce(tdc_credito, 0) as tdc_credito")
        .sql("  from transacciones_inv_contable")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and tri_codigo = :tri")
        .sql(" order by tdc_item");
    bindDoc(q, origen);
    q.open();
    for (const db::Row& r : q.rows()) {
        const double debito = r.dbl("tdc_debito");
        // The debit alone decides: debit 100.00 becomes credit 100.00, and a line with debit 0 and
        // credit 100.00 becomes debit 100.00.
        const bool eraDebito = debito > 0;
        insertarLinea(c, destino, r.toInt("tdc_item"), fecha, r.str("cat_codigo"),
                      eraDebito ? 0 : r.dbl("tdc_credito"), eraDebito ? debito : 0, referencia);
    }
}
