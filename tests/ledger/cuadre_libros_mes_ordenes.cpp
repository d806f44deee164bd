// The books' month (ledger/cuadre_libros_mes.h): purchase orders and the receptions that take
// their goods, and supplier invoices typed in payables.
#include "ledger/cuadre_libros_mes.h"

#include <algorithm>
#include <cmath>

#include "core/context/globals.h"
#include "payables/facturascxp.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "purchasing/ordenes_reglas.h"
#include "purchasing/posteocompras.h"
#include "purchasing/posteofacturascxp.h"
#include "purchasing/recepcion_reglas.h"

namespace cuadre_libros_mes {

void CuadreLibrosMes::escribirOrden()
{
    prueba::Sorteo& s = *s_;
    // An order OC of one to three articles, each once, from a new supplier of either type or
    // one the month bought from, in pesos or one time in three in dollars at a drawn rate;
    // saved and authorised as its windows do.
    const QList<LineaSorteada> ls = s.lineas(3);
    QStringList arts{"A1", "A2", "A3"};
    std::rotate(arts.begin(), arts.begin() + s.entero(0, 2), arts.end());
    const QString tsu = s.una(2) ? "TS" : "TB";
    ordenes::OrdenCompra o;
    o.tdo_codigo = "OC";
    o.fecha = dia_;
    o.alm_codigo = "01";
    o.sup_codigo = proveedorDe(tsu, false);
    o.cpa_codigo = "30";
    o.tasa = s.una(3) ? s.tasaCambio() : 1;
    o.mon_codigo = o.tasa == 1 ? "RD" : "US";
    o.concepto = "ORDEN";
    const ordenes::CondicionesOrden k{.tasaItbis = gr_cia_itbis};
    for (int i = 0; i < ls.size(); ++i) {
        ordenes::LineaOrden l;
        l.art_codigo = arts.at(i);
        l.art_descripcion = arts.at(i);
        l.cantidad = std::max(1.0, std::round(ls.at(i).cantidad));
        l.costoDigitado = std::max(0.01, ls.at(i).precio);
        l.descuento = ls.at(i).pdescuento;
        ordenes::CalcularLineaOrden(l, k);
        o.lineas << l;
    }
    s.anotar(QString("order of %1 (%2) %3 at %4: %5")
                 .arg(o.sup_codigo, tsu, o.mon_codigo).arg(o.tasa, 0, 'f', 4).arg(prueba::Texto(ls)));
    ASSERT_TRUE(ordenes::GrabarOrdenCompra(c(), o)) << mensajesTexto().toStdString();
    ASSERT_EQ(prueba::rechazo([&] { ordenes::AutorizarOrdenCompra(c(), "OC", o.numero); }), "");
    ordenes_ << Compra{"OC", o.numero, o.sup_codigo, tsu, o.mon_codigo, o.tasa, ls, arts.mid(0, ls.size()),
                       false, false};
}

void CuadreLibrosMes::escribirRecepcionOrden()
{
    prueba::Sorteo& s = *s_;
    // An order with goods still to come, as the reception window offers its lines.
    QList<int> conPendiente;
    for (qsizetype i = 0; i < ordenes_.size(); ++i)
        if (!ordenesCanceladas_.contains(ordenes_.at(i).numero) &&
            !LeerOrdenParaRecepcion(c(), "OC", ordenes_.at(i).numero).isEmpty())
            conPendiente << int(i);
    if (conPendiente.isEmpty()) return;
    const Compra o = ordenes_.at(s.de(conPendiente));
    const QList<db::Row> pendientes = LeerOrdenParaRecepcion(c(), "OC", o.numero);
    // Each line one time in three left for later, else all it waits for or a part of it; at
    // the order's rate or, in dollars, one time in two at the day's.
    QList<Linea> lineas;
    QList<int> items;
    QStringList nota;
    for (qsizetype i = 0; i < pendientes.size(); ++i) {
        const db::Row& f = pendientes.at(i);
        if (s.una(3) && !(i == pendientes.size() - 1 && lineas.isEmpty())) continue;
        const double falta = std::round(f.dbl("dti_cantidad_pendiente") * 1000) / 1000;
        const double cantidad =
            s.una(2) ? falta : std::max(0.001, std::floor(falta * 1000 * s.entero(1, 99) / 100) / 1000);
        lineas << Linea{.art = f.str("art_codigo").trimmed(), .cantidad = cantidad,
                        .costo = f.dbl("dti_costo_unitario"), .descuento = f.dbl("dti_descuento"),
                        .gravada = f.str("art_ind_impuesto").trimmed() == "S",
                        .tasa = gr_cia_itbis};
        items << int(f.integer("dti_item"));
        nota << QString("%1 of %2 at %3, %4 % off (line %5, %6 pending)")
                    .arg(cantidad, 0, 'f', 3).arg(lineas.last().art).arg(lineas.last().costo, 0, 'f', 4)
                    .arg(lineas.last().descuento, 0, 'f', 2).arg(items.last()).arg(falta, 0, 'f', 3);
    }
    const double tasa = o.mon != "RD" && s.una(2) ? s.otraTasa(o.tasa) : o.tasa;
    s.anotar(QString("reception of OC-%1 of %2 %3 at %4: %5")
                 .arg(o.numero).arg(o.sup, o.mon).arg(tasa, 0, 'f', 4).arg(nota.join(", ")));
    Recepcion r = recepcion(o.sup, lineas, tasa, false, s.entero(1, 3));
    r.tdo_codigo_orden = "OC";
    r.ord_codigo = o.numero;
    r.ord_fecha = pendientes.first().date("tri_fecha");
    for (qsizetype i = 0; i < r.lineas.size(); ++i) r.lineas[i].itemOrden = items.at(i);
    // Lines whose whole discount, or a cost of a fraction of a cent, leaves them nothing: the
    // window refuses the reception.
    bool conNeto = false;
    for (const LineaRecepcion& l : r.lineas) conNeto = conNeto || l.neto > 0;
    if (!conNeto) {
        foto_ = prueba::fotoDatos(c());
        EXPECT_FALSE(GrabarRecepcion(c(), r, false));
        rehusado(kRecepcionSinLineas,
                 mensajesTexto().contains(kRecepcionSinLineas) ? kRecepcionSinLineas : mensajesTexto());
        return;
    }
    ASSERT_TRUE(GrabarRecepcion(c(), r, false)) << mensajesTexto().toStdString();
    ASSERT_EQ(ActualizarCompra(c(), "CO", r.numero, false), Posteo::Actualizado);
    tasas_[QString("CO-%1").arg(r.numero)] = tasa;
    QList<LineaSorteada> ls;
    QStringList arts;
    for (const Linea& l : lineas) {
        ls << LineaSorteada{.cantidad = l.cantidad, .precio = l.costo, .pdescuento = l.descuento};
        arts << l.art;
    }
    compras_ << Compra{"CO", r.numero, o.sup, o.tsu, o.mon, tasa, ls, arts, false, false};
    ++escritos_["recepcion de orden"];
}

QMap<QString, CuadreLibrosMes::LineaOrdenMes> CuadreLibrosMes::lineasOrdenes()
{
    db::Query q(c());
    q.sql("select d.tri_codigo, d.dti_item, d.dti_cantidad, v.dti_cantidad_pendiente,")
        .sql("       d.dti_cantidad_cancelada,")
        .sql("       (select coalesce(sum(r.dti_cantidad), 0) from transacciones_inv_detalle r")
        .sql("          join transacciones_inv h on h.cia_codigo = r.cia_codigo")
        .sql("           and h.loc_codigo = r.loc_codigo and h.tdo_codigo = r.tdo_codigo")
        .sql("           and h.tri_codigo = r.tri_codigo")
        .sql("         where h.tdo_codigo = 'CO' and h.tri_estado = 'A' and h.tdo_codigo_orden = 'OC'")
        .sql("           and h.ord_codigo = d.tri_codigo and r.dti_item_orden = d.dti_item) as recibido,")
        .sql("       (select coalesce(sum(x.dti_cantidad), 0) from transacciones_inv_detalle x")
        .sql("          join transacciones_inv dv on dv.cia_codigo = x.cia_codigo")
        .sql("           and dv.loc_codigo = x.loc_codigo and dv.tdo_codigo = x.tdo_codigo")
        .sql("           and dv.tri_codigo = x.tri_codigo")
        .sql("          join transacciones_inv h on h.cia_codigo = dv.cia_codigo")
        .sql("           and h.loc_codigo = dv.loc_codigo and h.tdo_codigo = dv.tdo_codigo_orden")
        .sql("           and h.tri_codigo = dv.ord_codigo")
        .sql("          join transacciones_inv_detalle r on r.cia_codigo = h.cia_codigo")
        .sql("           and r.loc_codigo = h.loc_codigo and r.tdo_codigo = h.tdo_codigo")
        .sql("           and r.tri_codigo = h.tri_codigo and r.dti_item = x.dti_item_compra")
        .sql("         where dv.tdo_codigo = 'DC' and dv.tri_estado = 'A' and h.tdo_codigo = 'CO'")
        .sql("           and h.tri_estado = 'A' and h.tdo_codigo_orden = 'OC'")
        .sql("           and h.ord_codigo = d.tri_codigo and r.dti_item_orden = d.dti_item) as devuelto")
        .sql("  from orden_compra_detalle d join vieworden_compra_detalle v")
        .sql("    on v.cia_codigo = d.cia_codigo and v.loc_codigo = d.loc_codigo")
        .sql("   and v.tdo_codigo = d.tdo_codigo and v.tri_codigo = d.tri_codigo and v.dti_item = d.dti_item")
        .sql(" where d.tdo_codigo = 'OC'")
        .open();
    const auto milesimas = [](double x) { return std::llround(x * 1000); };
    QMap<QString, LineaOrdenMes> r;
    for (const db::Row& f : q.rows())
        r[QString("%1-%2").arg(f.integer("tri_codigo")).arg(f.integer("dti_item"))] = {
            milesimas(f.dbl("dti_cantidad")), milesimas(f.dbl("dti_cantidad_pendiente")),
            milesimas(f.dbl("dti_cantidad_cancelada")),
            milesimas(f.dbl("recibido")) - milesimas(f.dbl("devuelto"))};
    return r;
}

qint64 CuadreLibrosMes::desvioOrdenes()
{
    // Each order line: what it says it still waits for against what it ordered less what the
    // posted receptions naming it took in (less what posted returns of those reception lines
    // gave back) and less what its order's cancellation cancelled; and that cancelled quantity
    // against what the line still waited for then.
    qint64 r = 0;
    const QMap<QString, LineaOrdenMes> lineas = lineasOrdenes();
    for (auto it = lineas.cbegin(); it != lineas.cend(); ++it) {
        const qint64 cancelada = canceladas_.value(it.key(), 0);
        r += std::abs(it->pendiente - (it->pedido - it->tomado - cancelada)) + std::abs(it->cancelada - cancelada);
    }
    return r;
}

void CuadreLibrosMes::escribirCancelarOrden()
{
    prueba::Sorteo& s = *s_;
    // An order still pending with goods to come, cancelled where orders are authorised: each
    // line cancels what it still waits for; the reception window no longer takes it.
    QList<qint64> abiertas;
    for (const Compra& o : std::as_const(ordenes_))
        if (!ordenesCanceladas_.contains(o.numero) && !LeerOrdenParaRecepcion(c(), "OC", o.numero).isEmpty())
            abiertas << o.numero;
    if (abiertas.isEmpty()) return;
    const qint64 numero = s.de(abiertas);
    QStringList nota;
    const QMap<QString, LineaOrdenMes> lineas = lineasOrdenes();
    for (auto it = lineas.cbegin(); it != lineas.cend(); ++it)
        if (it.key().startsWith(QString::number(numero) + "-")) {
            canceladas_[it.key()] = std::max<qint64>(0, it->pedido - it->tomado);
            nota << QString("line %1 %2 of %3").arg(it.key()).arg(canceladas_[it.key()] / 1000.0, 0, 'f', 3)
                        .arg(it->pedido / 1000.0, 0, 'f', 3);
        }
    s.anotar(QString("OC-%1 cancelled: %2").arg(numero).arg(nota.join(", ")));
    ASSERT_EQ(prueba::rechazo([&] { ordenes::CancelarOrdenCompra(c(), "OC", numero); }), "");
    ordenesCanceladas_ << numero;
    ++escritos_["orden cancelada"];
}

void CuadreLibrosMes::escribirFacturaSuplidor()
{
    prueba::Sorteo& s = *s_;
    // A supplier invoice FG typed in payables (its window has no currency: pesos), from a new
    // supplier of either type or one the month dealt with in pesos: a drawn gross, its ITBIS at
    // a drawn rate, one time in three other charges and one in four 10 % of ISR withheld, in one
    // to three instalments; the accounting lines as the user types them, his type's account
    // credited with what is owed.
    QList<int> enPesos;
    for (qsizetype i = 0; i < compras_.size(); ++i)
        if (compras_.at(i).mon == "RD") enPesos << int(i);
    const bool previa = !enPesos.isEmpty() && s.una(2);
    const Compra x = previa ? compras_.at(s.de(enPesos)) : Compra{};
    const QString tsu = previa ? x.tsu : s.una(2) ? "TS" : "TB";
    const QString sup = previa ? x.sup : proveedorDe(tsu, false);
    const ImportesFactura k = importesFactura(s);
    FacturaCxp f = facturaSuplidor(sup, dia_, QString("FG-%1-%2").arg(semilla_).arg(documento_), k);
    // A net of fewer cents than instalments is owed in one.
    f.cantidadCuotas = k.neto() < 3 ? 1 : s.entero(1, 3);
    f.cuotas = GenerarCuotasFacturaCxp(f.montos.neto(), f.cantidadCuotas, f.fecha);
    s.anotar(QString("supplier invoice of %1 (%2): %3 + ITBIS %4 + other %5 - ISR %6 in %7")
                 .arg(sup, tsu).arg(DeCentavos(k.bruto), 0, 'f', 2).arg(DeCentavos(k.itbis), 0, 'f', 2)
                 .arg(DeCentavos(k.otros), 0, 'f', 2).arg(DeCentavos(k.isr), 0, 'f', 2).arg(f.cantidadCuotas));
    ASSERT_FALSE(f.cuotas.isEmpty()) << "a net of " << DeCentavos(k.neto());
    f.montoCuotas = f.cuotas.first().monto;
    f.contables = contablesFactura(k, tsu == "TS" ? "2101" : "2102");
    const ResultadoGrabarFcp r = GrabarFacturaCxp(c(), f);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(ActualizarFacturaCxp(c(), "FG", f.numero), PosteoCxp::Actualizado);
    tasas_[QString("FG-%1").arg(f.numero)] = 1;
    compras_ << Compra{"FG", f.numero, sup, tsu, "RD", 1, {}, {}, false, false};
    ++escritos_["factura suplidor"];
}

}  // namespace cuadre_libros_mes
