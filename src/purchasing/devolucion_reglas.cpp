/*
 * Prices the lines of a purchase return and saves the return against what each purchase line still
 * has to give. LineasCompraDevolvibles reads the purchase and subtracts earlier returns; a return
 * line is then matched to one of those entries, takes a copy of it and is priced from the copy.
 * GrabarDevolucionCompra does this for the whole document before saving, then hands the rows to a
 * GrabadorDocumento whose hooks check the purchase and recount under a lock. Quantities are
 * compared in whole thousandths and amounts in whole cents, so binary fractions can't tip a limit.
 */
#include "purchasing/devolucion_reglas.h"

#include <QHash>
#include <cmath>

#include "core/cuadrecontable.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/itbis.h"
#include "inventory/ajustes_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "purchasing/recepcion_reglas.h"

namespace {

// Quantities become integers before they are compared or multiplied: 2.5 gives 2500, and two
// values that differ only by floating point noise come out equal.
qint64 milesimasDevolucion(double cantidad)
{
    return std::llround(cantidad * 1000);
}

// numerador / denominador to the unit, half away from zero.
qint64 dividirDevolucion(qint64 numerador, qint64 denominador)
{
    // The sign is set aside so both directions round alike: 7 / 2 leaves q = 3 and remainder 1,
    // and 2 * 1 >= 2 raises it to 4, while -7 / 2 gives -4. The denominator must be positive.
    const qint64 a = numerador < 0 ? -numerador : numerador;
    qint64 q = a / denominador;
    if (2 * (a % denominador) >= denominador) ++q;
    return numerador < 0 ? -q : q;
}

}  // namespace

// The item comparison rejects a copy of another purchase line left in compra after itemCompra
// changed. The bought quantity must reach one thousandth because it is the divisor in
// CalcularLineaDevolucion.
bool DevuelveComoComprada(const LineaDevolucionCompra& l)
{
    // Goods go back at what they cost, whatever cost is typed over them.
    return l.compra && l.compra->item == l.itemCompra && l.cantidad > 0 &&
           milesimasDevolucion(l.compra->cantidad) > 0;
}

void CalcularLineaDevolucion(LineaDevolucionCompra& l)
{
    l.descuento = 0;
    if (DevuelveComoComprada(l)) {
        // What the line cost: its share of the stored net and tax, or what is left of them.
        const LineaCompraDevolvible& x = *l.compra;
        const qint64 comprada = milesimasDevolucion(x.cantidad);
        const qint64 cantidad = milesimasDevolucion(l.cantidad);
        // What earlier returns left of the stored amounts, in cents. It is the starting value
        // below and also the ceiling for a partial return.
        const qint64 restoNeto = x.neto - x.netoDevuelto;
        const qint64 restoItbis = x.itbis - x.itbisDevuelto;
        qint64 neto = restoNeto, itbis = restoItbis;
        // The return that empties the line takes the remainder, so rounding never leaves a cent
        // behind. With 3 units bought for 100.00, returning them one at a time gives 10000 * 1000
        // / 3000 = 3333 cents, 3333 again, and then the 3334 left. A quantity above what is
        // pending also lands on the remainder; refusing it is up to GrabarDevolucionCompra.
        if (cantidad < milesimasDevolucion(x.pendiente())) {
            neto = std::min(restoNeto, dividirDevolucion(x.neto * cantidad, comprada));
            itbis = std::min(restoItbis, dividirDevolucion(x.itbis * cantidad, comprada));
        }
        l.itbis = cuadre::Monto(itbis);
        l.importe = cuadre::Monto(neto);
        return;
    }
    // The one line rule, without discount, at the line's own rate; a cost that holds the tax
    // has the tax as its share.
    const double tasa = l.tasaItbis > 0 ? l.tasaItbis : 0;
    // A cost is treated as holding tax only when there is a rate to take out of it; a flag set on
    // an untaxed line has no effect.
    const itbis::Importe i =
        itbis::CalcularImporte(l.cantidad, l.costo, 0, tasa, l.itbisIncluido && tasa > 0);
    l.itbis = i.impuesto;
    l.importe = i.neto;
}

double MontoSinItbisDevolucion(const LineaDevolucionCompra& l)
{
    // In these cases importe already contains the tax, so it is taken off in cents.
    // CalcularLineaDevolucion must have run first, since both amounts are read from the line.
    if (DevuelveComoComprada(l) || (l.itbisIncluido && l.tasaItbis > 0))
        return cuadre::Monto(cuadre::Centavos(l.importe) - cuadre::Centavos(l.itbis));
    return cuadre::Parte(l.cantidad * l.costo);
}

namespace {

double tasaArticuloDevolucion(const db::Row& articulo)
{
    // An empty row means the article wasn't found and, like an article not marked "S", it gives
    // rate 0. The company's rate stands in only for a taxed article without a positive rate of its
    // own.
    if (articulo.isEmpty() || articulo.str("art_ind_impuesto").trimmed().toUpper() != "S")
        return 0;
    const double propia = articulo.dbl("art_porciento_itbis");
    return propia > 0 ? propia : gr_cia_itbis;
}

}  // namespace

void TasaLineaCompraDevuelta(const db::Row& linea, LineaDevolucionCompra& l)
{
    l.tasaItbis = 0;
    l.itbisIncluido = false;
    // The stored tax amount decides, not the stored rate: a line whose tax rounds to zero cents
    // stays untaxed even if it carries a percentage.
    if (cuadre::Centavos(linea.dbl("dti_monto_itbis")) == 0) return;
    if (linea.dbl("dti_porciento_itbis") > 0) {
        l.tasaItbis = linea.dbl("dti_porciento_itbis");
        l.itbisIncluido = linea.str("dti_itbis_incluido").trimmed().toUpper() == "S";
        return;
    }
    // Stored before lines kept their rate: the rate the reception took, without the tax inside.
    const double articulo = linea.dbl("art_porciento_itbis");
    l.tasaItbis = articulo > 0 ? articulo : gr_cia_itbis;
}

void TasaArticuloDevolucion(const db::Row& articulo, LineaDevolucionCompra& l)
{
    l.tasaItbis = tasaArticuloDevolucion(articulo);
    l.itbisIncluido = false;
}

double CostoLineaCompraDevuelta(const db::Row& linea, bool devolucion)
{
    // With tax inside the price, the gross cost is the one that still holds it, so the discount is
    // applied to that: 118 at 10 percent discount gives 118 * 0.9 = 106.2.
    if (linea.str("dti_itbis_incluido").trimmed().toUpper() == "S" &&
        cuadre::Centavos(linea.dbl("dti_monto_itbis")) != 0)
        return num::redondear(linea.dbl("dti_costo_bruto") *
                                  (1 - linea.dbl("dti_descuento") / 100),
                              4);
    // A purchase line without a positive unit cost falls back to its gross cost. For a line of a
    // return the unit cost is used even when it is zero.
    return devolucion || linea.dbl("dti_costo_unitario") > 0 ? linea.dbl("dti_costo_unitario")
                                                               : linea.dbl("dti_costo_bruto");
}

// Subtracting in thousandths keeps 1.3 less 1.1 at exactly 200 thousandths. The result isn't
// clamped, so it goes negative if more was returned than bought.
double LineaCompraDevolvible::pendiente() const
{
    return static_cast<double>(std::llround(cantidad * 1000) -
                               std::llround(cantidadDevuelta * 1000)) /
           1000.0;
}

QList<LineaCompraDevolvible> LineasCompraDevolvibles(db::Connection& c, const QString& tdoCompra,
                                                     qint64 compra, const QString& tdoDevolucion,
                                                     qint64 devolucion)
{
    QList<LineaCompraDevolvible> r;
    for (const db::Row& l : LeerRecepcion(c, tdoCompra, compra)) {
        // A row without an item number holds no purchase line that a return could name.
        if (l.isNull("dti_item")) continue;
        LineaCompraDevolvible x;
        x.item = static_cast<int>(l.integer("dti_item"));
        x.art_codigo = l.str("art_codigo").trimmed();
        x.art_descripcion = l.str("art_descripcion").trimmed();
        x.unm_codigo = l.str("unm_codigo").trimmed();
        x.cantidad = l.dbl("dti_cantidad");
        x.neto = cuadre::Centavos(l.dbl("dti_costo_neto"));
        x.itbis = cuadre::Centavos(l.dbl("dti_monto_itbis"));
        x.costo = CostoLineaCompraDevuelta(l, false);
        // A scratch line, used only to run the stored line through the same rate rule as a return
        // line.
        LineaDevolucionCompra tasa;
        TasaLineaCompraDevuelta(l, tasa);
        x.tasaItbis = tasa.tasaItbis;
        x.itbisIncluido = tasa.itbisIncluido;
        r << x;
    }
    if (r.isEmpty()) return r;
    db::Query q(c);
    // Returns still pending count as well, because only state 'R' is left out; coalesce keeps a
    // return with a null state in the count. The last condition drops the return being saved
    // again, whose old lines would otherwise use up the quantity it is asking for.
    q.sql("select d.dti_item_compra, d.art_codigo, d.dti_cantidad, d.dti_costo_neto,")
        .sql("       d.dti_monto_itbis")
        .sql("  from transacciones_inv h")
        .sql("  join tipos_documentos t on t.cia_codigo = h.cia_codigo and t.tdo_codigo = h.tdo_codigo")
        .sql("  join transacciones_inv_detalle d on d.cia_codigo = h.cia_codigo")
        .sql("       and d.loc_codigo = h.loc_codigo and d.tdo_codigo = h.tdo_codigo")
        .sql("       and d.tri_codigo = h.tri_codigo")
        .sql(" where h.cia_codigo = :cia and h.loc_codigo = :loc and t.tdo_tipo = 'DC'")
        .sql("   and h.tdo_codigo_orden = :tdo and h.ord_codigo = :num")
        .sql("   and coalesce(h.tri_estado, '') <> 'R'")
        .sql("   and not (h.tdo_codigo = :dev and h.tri_codigo = :ndev)")
        .sql(" order by h.tdo_codigo, h.tri_codigo, d.dti_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdoCompra.trimmed())
        .bind("num", compra)
        .bind("dev", tdoDevolucion.trimmed())
        .bind("ndev", devolucion)
        .open();
    for (const db::Row& d : q.rows()) {
        LineaCompraDevolvible* x = nullptr;
        // 0 marks a return line that names no purchase line and switches the search below to the
        // article code. That search stops at the first match, so a repeated article isn't charged
        // twice.
        const int item = d.isNull("dti_item_compra") ? 0 : static_cast<int>(d.integer("dti_item_compra"));
        for (LineaCompraDevolvible& l : r)
            if (item > 0 ? l.item == item : l.art_codigo == d.str("art_codigo").trimmed()) {
                x = &l;
                break;
            }
        if (!x) continue;
        x->cantidadDevuelta = static_cast<double>(std::llround(x->cantidadDevuelta * 1000) +
                                                  std::llround(d.dbl("dti_cantidad") * 1000)) /
                              1000.0;
        // The amounts are added as they were stored, not recalculated, so the remainder matches
        // what the earlier returns really took.
        x->netoDevuelto += cuadre::Centavos(d.dbl("dti_costo_neto"));
        x->itbisDevuelto += cuadre::Centavos(d.dbl("dti_monto_itbis"));
    }
    return r;
}

QString ArticuloFueraDeCompra(int linea, const QString& art, const QString& tdoCompra, qint64 compra)
{
    return QString("Línea %1: El artículo %2 no está en la compra %3-%4.")
        .arg(linea)
        .arg(art.trimmed(), tdoCompra.trimmed())
        .arg(compra);
}

const LineaCompraDevolvible* LineaCompraDeDevolucion(const QList<LineaCompraDevolvible>& compra,
                                                     const QString& art, int itemCompra,
                                                     double tomado)
{
    const QString a = art.trimmed();
    // The item must also carry the same article. If the article was changed after the item was
    // set, the named item is passed over and the search goes on by article.
    for (const LineaCompraDevolvible& x : compra)
        if (itemCompra > 0 && x.item == itemCompra && x.art_codigo == a) return &x;
    const LineaCompraDevolvible* primera = nullptr;
    for (const LineaCompraDevolvible& x : compra) {
        if (x.art_codigo != a) continue;
        if (!primera) primera = &x;
        // Strictly more, so a used up line is skipped: with 5 and 10 left and tomado at 5, the
        // first line fails 5 > 5 and the second is returned. The pointer refers into the caller's
        // list and lasts only as long as that list is unchanged.
        if (std::llround(x.pendiente() * 1000) > std::llround(tomado * 1000)) return &x;
    }
    return primera;
}

void AsignarLineaCompra(LineaDevolucionCompra& l, const LineaCompraDevolvible& x)
{
    l.itemCompra = x.item;
    // A copy, so later changes to x don't reach this line. The item and the copy are set together
    // because DevuelveComoComprada requires them to agree.
    l.compra = x;
    l.costo = x.costo;
    l.tasaItbis = x.tasaItbis;
    l.itbisIncluido = x.itbisIncluido;
    // The cost and rate are overwritten, but a unit already on the line is kept.
    if (l.unm_codigo.trimmed().isEmpty()) l.unm_codigo = x.unm_codigo;
}

LineaDevolucionCompra LineaDevolucionDeCompra(const LineaCompraDevolvible& x)
{
    LineaDevolucionCompra l;
    l.art_codigo = x.art_codigo;
    l.unm_codigo = x.unm_codigo;
    l.cantidad = x.pendiente();
    l.costo = x.costo;
    l.tasaItbis = x.tasaItbis;
    l.itbisIncluido = x.itbisIncluido;
    l.itemCompra = x.item;
    l.compra = x;
    // Runs last because it needs the quantity, the item and the copy. If nothing is pending the
    // quantity is 0, the line isn't priced as bought, and the typed rule works from quantity 0.
    CalcularLineaDevolucion(l);
    return l;
}

void ValidarTipoDevolucion(db::Connection& c, const QString& tdo_codigo)
{
    db::Query q(c);
    q.sql("select tdo_tipo, tdo_entrada_salida from tipos_documentos")
        .sql(" where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .open();
    // Checked in this order so that an unknown type, a type that isn't an outgoing one and an
    // outgoing type of another kind each get their own message.
    if (q.isEmpty()) throw Rechazo("Tipo de documento no valido.");
    if (q.str("tdo_entrada_salida").trimmed() != "S") throw Rechazo(kNoEsSalida);
    if (q.str("tdo_tipo").trimmed() != "DC") throw Rechazo(kNoEsDevolucionCompra);
}

bool GrabarDevolucionCompra(db::Connection& c, DevolucionCompra& d, GrabadorDocumento* grabador)
{
    GrabadorDocumento propio(TablasTransaccionesInventario());
    // The caller's saver is used when given, and its hooks are then set here. They read locals of
    // this call by reference, so they must run inside g.grabar, before this function returns.
    GrabadorDocumento& g = grabador ? *grabador : propio;
    db::Row tipo;
    // The costs are copied from the purchase in its currency: the return carries it and its rate.
    QString moneda = gs_mon_codigo;
    double tasa = 1;
    // Besides refusing, this hook fills moneda, tasa and tipo, which completarEncabezado and
    // contables read later. It has to run before both of them.
    g.verificar = [&](db::Connection& cx) {
        if (d.tdo_codigo.trimmed().isEmpty())
            throw Rechazo("Debe especificar un tipo de documento");
        if (d.alm_codigo.trimmed().isEmpty()) throw Rechazo("Debe especificar un almacen");
        if (d.tdo_compra.trimmed().isEmpty()) throw Rechazo(kFaltaTipoCompraDevolucion);
        if (d.numeroCompra <= 0) throw Rechazo(kFaltaNumeroCompraDevolucion);
        ValidarTipoDevolucion(cx, d.tdo_codigo);
        // Goods go back only from a purchase that brought them in.
        const QList<db::Row> compra = LeerRecepcion(cx, d.tdo_compra, d.numeroCompra);
        if (compra.isEmpty()) throw Rechazo(kTransaccionNoEncontrada);
        if (compra.first().str("tri_estado").trimmed() != "A") throw Rechazo(kCompraNoActualizada);
        // A purchase with a blank currency or no positive rate leaves the defaults standing: the
        // base currency, and a rate of 1.
        if (!compra.first().str("mon_codigo").trimmed().isEmpty())
            moneda = compra.first().str("mon_codigo").trimmed();
        if (compra.first().dbl("mon_tasa") > 0) tasa = compra.first().dbl("mon_tasa");
        db::Query t(cx);
        t.sql("select tdo_ediario_banco from tipos_documentos")
            .sql(" where cia_codigo = :cia and tdo_codigo = :tdo")
            .bind("cia", gs_cia_codigo)
            .bind("tdo", d.tdo_codigo.trimmed())
            .open();
        tipo = t.row();
    };
    // A return of more than a purchase line has left, found as the lines are worked out below.
    QString excede;
    // The lines that return a purchase line, to be counted again under the purchase's lock.
    struct Devuelta {
        int numero;
        QString art;
        int item;
        double cantidad;
    };
    QList<Devuelta> devueltas;
    // The first hook is copied before g.verificar is replaced, since calling g.verificar from
    // inside the new one would recurse. Running the copy first lets a missing or unposted purchase
    // be reported ahead of a quantity problem.
    const auto verificarCompra = g.verificar;
    g.verificar = [&, verificarCompra](db::Connection& cx) {
        verificarCompra(cx);
        if (!excede.isEmpty()) throw Rechazo(excede);
    };
    // Only a return still in state "P" may be saved again.
    g.alModificar = [](const db::Row& existente) {
        if (existente.str("tri_estado").trimmed() != "P") throw Rechazo(kEstadoNoModificable);
    };
    // Two workstations returning the same purchase line: each counted what was left before
    // either wrote. The purchase's row is locked (SQLite has one writer) and what its lines
    // still have is counted again, with every return committed by then.
    g.antesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k) {
        // With no line taking a positive quantity from the purchase, there is nothing to lock or
        // recount.
        if (devueltas.isEmpty()) return;
        db::Query bloqueo(cx);
        bloqueo.sql("select tri_estado from transacciones_inv")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc")
            .sql("   and tdo_codigo = :tdo and tri_codigo = :num")
            .sql(cx.dialect().forUpdate())
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", d.tdo_compra.trimmed())
            .bind("num", d.numeroCompra)
            .open();
        // Filled after the lock is taken; reading before it could miss a return that another
        // session was about to commit. The key k keeps this document's own stored lines out of the
        // count.
        QHash<int, qint64> quedan;  // thousandths left on each purchase line
        for (const LineaCompraDevolvible& x :
             LineasCompraDevolvibles(cx, d.tdo_compra, d.numeroCompra, k.tdo_codigo, k.numero))
            quedan.insert(x.item, std::llround(x.pendiente() * 1000));
        for (const Devuelta& l : devueltas) {
            const qint64 pide = std::llround(l.cantidad * 1000);
            // An item no longer in the purchase reads as 0, so any quantity asked of it is
            // refused.
            const qint64 hay = quedan.value(l.item);
            if (pide > hay)
                throw Rechazo(QString("La línea %1 (%2) devuelve %3 y a la línea de la compra solo"
                                      " le quedan %4.")
                                  .arg(l.numero)
                                  .arg(l.art, num::formatear(l.cantidad, "#,0.000"),
                                       num::formatear(static_cast<double>(hay) / 1000.0, "#,0.000")));
            // Lines that share a purchase line draw it down in turn: with 5 left and two lines of
            // 3, the first leaves 2 and the second is refused.
            quedan.insert(l.item, hay - pide);
        }
    };
    g.contables = [&](db::Connection& cx,
                      const ClaveDocumento& k) -> std::optional<QList<CamposFila>> {
        // Types not marked "E" get an empty list, so no accounting lines are built for them.
        if (tipo.str("tdo_ediario_banco").trimmed() != "E") return QList<CamposFila>();
        return DetalleContableRecepcion(cx, k, true);
    };

    DocumentoAGrabar doc;
    doc.tdo_codigo = d.tdo_codigo.trimmed();
    doc.numero = d.numero;
    // What each line of the purchase can still give back, as stored now; each line of this
    // return takes its part in turn.
    QList<LineaCompraDevolvible> devolvibles;
    // Without a type or number the list stays empty and nothing is refused here; g.verificar gives
    // the proper message when the save runs.
    if (!d.tdo_compra.trimmed().isEmpty() && d.numeroCompra > 0)
        devolvibles = LineasCompraDevolvibles(c, d.tdo_compra, d.numeroCompra, d.tdo_codigo, d.numero);
    // The quantity as its column keeps it: the amounts are worked out for what is stored.
    const int escala = db::columnLimits("transacciones_inv_detalle", "dti_cantidad").scale;
    itbis::SumaLineas suma;
    int numeroLinea = 0;
    QList<int> numeros;
    // Each line is taken by value, so the rounding, matching and pricing below leave d.lineas as
    // the caller passed it.
    for (LineaDevolucionCompra l : d.lineas) {
        if (l.art_codigo.trimmed().isEmpty()) continue;
        // Counted before zero quantities are skipped, so messages use the position among the lines
        // with an article. If the second of three is zero, numeros holds 1 and 3.
        ++numeroLinea;
        // A line proposed and not returned stays behind.
        if (l.cantidad == 0) continue;
        numeros << numeroLinea;
        // The amounts are worked out for what is stored; a quantity beyond the column's
        // decimals is refused by the lines' check.
        const double cantidad = l.cantidad;
        if (escala >= 0) l.cantidad = num::redondear(l.cantidad, escala);
        // The copy that came with the line may be out of date; AsignarLineaCompra sets it again
        // from the figures just read.
        l.compra.reset();
        // Every line gives back a line of the purchase: the one it names, else the first of its
        // article with something left.
        const LineaCompraDevolvible* hallada =
            LineaCompraDeDevolucion(devolvibles, l.art_codigo, l.itemCompra, 0);
        // The search returns a pointer to const, so the same entry is found again here in a form
        // that can be updated.
        LineaCompraDevolvible* origen = nullptr;
        for (LineaCompraDevolvible& x : devolvibles)
            if (hallada && x.item == hallada->item) origen = &x;
        if (!origen) {
            l.itemCompra = 0;
            // Only the first problem is kept, and it is thrown later by g.verificar. An empty list
            // is left alone because the cause is then the purchase itself, which that hook
            // reports.
            if (excede.isEmpty() && !devolvibles.isEmpty())
                excede = ArticuloFueraDeCompra(numeroLinea, l.art_codigo, d.tdo_compra, d.numeroCompra);
        } else {
            AsignarLineaCompra(l, *origen);
        }
        if (origen && l.cantidad > 0) {
            // Kept for the recount in antesDeLineas, which may find less than the list read at the
            // start.
            devueltas.append({numeroLinea, l.art_codigo.trimmed(), l.itemCompra, l.cantidad});
            l.compra = *origen;
            if (std::llround(l.cantidad * 1000) > std::llround(origen->pendiente() * 1000) &&
                excede.isEmpty())
                excede = QString("La línea %1 (%2) devuelve %3 y a la línea de la compra solo le"
                                 " quedan %4.")
                             .arg(numeroLinea)
                             .arg(l.art_codigo.trimmed(), num::formatear(l.cantidad, "#,0.000"),
                                  num::formatear(origen->pendiente(), "#,0.000"));
        }
        // The save works the line out by the rule too: what it stores is what the header adds.
        CalcularLineaDevolucion(l);
        // Moves the entry forward with the amounts just worked out, so the next line sees only
        // what this one left. That is why the search above passes 0 as tomado: the quantity is
        // already discounted. Two lines that together empty a purchase line therefore add up to
        // its exact net and tax.
        if (origen) {
            origen->cantidadDevuelta =
                (std::llround(origen->cantidadDevuelta * 1000) + std::llround(l.cantidad * 1000)) /
                1000.0;
            origen->netoDevuelto += cuadre::Centavos(l.importe);
            origen->itbisDevuelto += cuadre::Centavos(l.itbis);
        }
        const bool incluido = l.itbisIncluido && l.tasaItbis > 0;
        // A cost that holds the tax is kept as typed; the goods are worth the amount without it.
        const double total = MontoSinItbisDevolucion(l);
        // Takes the tax out of one unit: a cost of 118 at 18 percent gives 118 / 1.18 = 100.
        const double unitario = incluido ? num::redondear(l.costo / (1 + l.tasaItbis / 100), 4)
                                         : l.costo;
        suma.agregar(itbis::ImporteDe(total, 0, total, l.itbis, l.importe));
        // A line without a purchase line stores a null dti_item_compra, which
        // LineasCompraDevolvibles reads as a match by article.
        doc.lineas << CamposFila{{"dti_fecha", d.fecha},
                                 {"alm_codigo", d.alm_codigo.trimmed()},
                                 {"tpi_codigo", gs_tpi_codigo},
                                 {"art_codigo", l.art_codigo.trimmed()},
                                 {"unm_codigo", l.unm_codigo.trimmed()},
                                 {"dti_cantidad", cantidad},
                                 {"dti_costo_bruto", l.costo},
                                 {"dti_costo_unitario", unitario},
                                 {"dti_costo_total", total},
                                 {"dti_monto_descuento", l.descuento},
                                 {"dti_monto_itbis", l.itbis},
                                 {"dti_costo_neto", l.importe},
                                 {"dti_porciento_itbis", l.tasaItbis > 0 ? l.tasaItbis : 0.0},
                                 {"dti_itbis_incluido", incluido ? "S" : "N"},
                                 {"dti_item_compra", l.itemCompra > 0 ? QVariant(l.itemCompra)
                                                                      : QVariant()},
                                 {"dti_estado", "P"}};
    }
    // The header totals come from the same figures the rows store, so the two agree without a
    // second calculation.
    const itbis::Totales t = suma.totales();
    doc.encabezado = {{"tri_fecha", d.fecha},
                      {"tri_referencia", d.referencia.trimmed()},
                      {"tri_concepto", d.concepto},
                      {"tdo_codigo_orden", d.tdo_compra.trimmed()},
                      {"ord_codigo", d.numeroCompra},
                      {"ord_fecha", d.fechaCompra.isValid() ? QVariant(d.fechaCompra) : QVariant()},
                      {"alm_codigo", d.alm_codigo.trimmed()},
                      {"sup_codigo", d.sup_codigo.trimmed()},
                      {"cpa_codigo", d.cpa_codigo.trimmed()},
                      {"tri_costo_bruto", t.bruto},
                      {"tri_total_descuento", t.descuento},
                      {"tri_total_itbis", t.impuesto},
                      {"tri_costo_neto", t.neto},
                      {"tri_estado", "P"}};
    // Written only when the document is created; saving it again leaves the stored value as it is.
    doc.encabezadoAlCrear = {{"tri_entrada_generada", "N"}};
    // numeros runs parallel to doc.lineas, one entry for each stored row, so the lines' check can
    // name the typed line even when zero lines were dropped before it.
    g.lineasDigitadas = ReglasLineasDigitadas{
        .cantidad = "dti_cantidad", .fecha = "tri_fecha", .numerosLinea = numeros};
    // Added through a hook because the currency and rate aren't known when doc.encabezado is
    // built; g.verificar reads them from the purchase during the save.
    g.completarEncabezado = [&](db::Connection&, const ClaveDocumento&, bool, CamposFila& h) {
        h.append({"mon_codigo", moneda});
        h.append({"mon_tasa", tasa});
    };
    // The number reaches d only after a successful save, so a refused new return keeps 0 and can
    // be tried again as new.
    if (!g.grabar(c, doc)) return false;
    d.numero = doc.numero;
    return true;
}
