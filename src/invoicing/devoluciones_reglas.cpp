#include "invoicing/devoluciones_reglas.h"

#include <QHash>
#include <algorithm>
#include <QSet>

#include "core/cambio.h"
#include "core/cuadrecontable.h"
#include "core/saldoscliente.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/documents/numeracion.h"
#include "fiscal/ncf.h"
#include "invoicing/contablefactura.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

using ClaveAlmacenArticulo = QPair<QString, QString>;  // warehouse, article

ClaveAlmacenArticulo clave(const QString& alm, const QString& art)
{
    return {alm.trimmed().toUpper(), art.trimmed().toUpper()};
}

db::Row leerTipoDevolucion(db::Connection& c, const QString& tdo_codigo)
{
    db::Query q(c);
    q.sql("select * from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo_codigo)
        .open();
    return q.isEmpty() ? db::Row() : q.row();
}

// A return whose type credits the customer's receivable instead of paying money back.
bool esDevolucionCredito(const db::Row& tipo)
{
    return tipo.str("tdo_afecta_cxc").trimmed().toUpper() == "S";
}

// One row of an invoice-keyed table of the current company and location; empty when missing.
db::Row leerPorFactura(db::Connection& c, const QString& seleccion, const QString& tdo_factura,
                       qint64 fac_codigo)
{
    db::Query q(c);
    q.sql(seleccion)
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and fac_codigo = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_factura)
        .bind("fac", fac_codigo)
        .open();
    return q.isEmpty() ? db::Row() : q.row();
}

db::Row leerFactura(db::Connection& c, const QString& tdo_factura, qint64 fac_codigo)
{
    return leerPorFactura(c, "select * from facturas", tdo_factura, fac_codigo);
}

db::Row leerParametrosFac(db::Connection& c)
{
    db::Query q(c);
    q.sql("select tdo_recibo_devolucion, par_fpa_codigo from parametros_fac where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    return q.isEmpty() ? db::Row() : q.row();
}

// The invoice's financing plan; empty when it has none.
db::Row leerDesglose(db::Connection& c, const QString& tdo_factura, qint64 fac_codigo)
{
    return leerPorFactura(c, "select fac_inicial, fac_anticipo from facturas_desglose", tdo_factura,
                          fac_codigo);
}

// What other returns of the invoice took. Per warehouse and article (a posted return counted once
// whether the invoice line already carries it or not), and, of that, what return lines that name
// their invoice line took of each line.
struct Devueltas {
    QHash<ClaveAlmacenArticulo, double> porArticulo;
    QHash<qint64, double> porLinea;  // by the invoice line's item, lines of the same article only
};

Devueltas cantidadesDevueltas(db::Connection& c, const QString& tdo_factura, qint64 fac_codigo,
                              const QString& tdo_devolucion, qint64 devolucion,
                              const QHash<ClaveAlmacenArticulo, double>& anotadas,
                              const QHash<qint64, ClaveAlmacenArticulo>& lineas)
{
    db::Query q(c);
    q.sql("select dde.alm_codigo, dde.art_codigo, dde.dfa_item, dev.dev_estado,")
        .sql("       sum(dde.dde_cantidad) as cantidad")
        .sql("  from devoluciones_ventas dev")
        .sql("  join devoluciones_ventas_detalle dde on dde.cia_codigo = dev.cia_codigo")
        .sql("       and dde.loc_codigo = dev.loc_codigo and dde.tdo_codigo = dev.tdo_codigo")
        .sql("       and dde.dev_codigo = dev.dev_codigo")
        .sql(" where dev.cia_codigo = :cia and dev.loc_codigo = :loc")
        .sql("   and dev.tdo_codigo_referencia = :tdo and dev.fac_codigo_referencia = :fac")
        .sql("   and dev.dev_estado in ('P', 'A')")
        .sql("   and not (dev.tdo_codigo = :tdo_dev and dev.dev_codigo = :dev)")
        .sql(" group by dde.alm_codigo, dde.art_codigo, dde.dfa_item, dev.dev_estado")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_factura)
        .bind("fac", fac_codigo)
        .bind("tdo_dev", tdo_devolucion)
        .bind("dev", devolucion)
        .open();
    QHash<ClaveAlmacenArticulo, double> pendientes;
    QHash<ClaveAlmacenArticulo, double> actualizadas;
    Devueltas out;
    for (const db::Row& r : q.rows()) {
        const ClaveAlmacenArticulo k = clave(r.str("alm_codigo"), r.str("art_codigo"));
        const double cantidad = r.dbl("cantidad");
        (r.str("dev_estado").trimmed() == "A" ? actualizadas : pendientes)[k] += cantidad;
        // A line naming an invoice line of another article (not one the save lets through) is
        // counted by its article alone.
        const qint64 item = r.isNull("dfa_item") ? 0 : r.integer("dfa_item");
        if (item > 0 && lineas.value(item) == k) out.porLinea[item] += cantidad;
    }
    out.porArticulo = pendientes;
    QSet<ClaveAlmacenArticulo> claves(actualizadas.keyBegin(), actualizadas.keyEnd());
    for (auto it = anotadas.keyBegin(); it != anotadas.keyEnd(); ++it) claves.insert(*it);
    for (const ClaveAlmacenArticulo& k : std::as_const(claves))
        out.porArticulo[k] += std::max(actualizadas.value(k), anotadas.value(k));
    return out;
}

// Whether the invoice line's price held the tax, read from what the line stored: a taxed line
// whose gross less discount is its net, or, where the tax rounded to 0.00 on a line of a few
// cents, a shown price above the price without the tax at which the line's gross was worked.
bool precioConItbis(const db::Row& r)
{
    const itbis::ImporteCentavos i = itbis::EnCentavos(
        itbis::ImporteDe(r.dbl("dfa_bruto"), r.dbl("dfa_descuento"), r.dbl("dfa_subtotal"),
                         r.dbl("dfa_impuesto"), r.dbl("dfa_neto")));
    if (i.conItbisIncluido()) return true;
    const double conItbis = r.dbl("dfa_precio_itbis");
    const double sinItbis = r.dbl("dfa_precio");
    if (i.impuesto != 0 || i.bruto - i.descuento != i.neto || !(sinItbis > 0) ||
        !(conItbis > sinItbis * (1 + 1e-9)))
        return false;
    return itbis::CalcularImporteCentavos(r.dbl("dfa_cantidad"), conItbis, 0, 0, false).bruto ==
           i.bruto;
}

db::Query& dondeDevolucion(db::Query& q, const QString& alias, const QString& tdo_codigo,
                           qint64 numero)
{
    q.sql(" where " + alias + ".cia_codigo = :cia and " + alias + ".loc_codigo = :loc")
        .sql("   and " + alias + ".tdo_codigo = :tdo and " + alias + ".dev_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("num", numero);
    return q;
}

// Refuses a return line that names a line of the invoice that is not there or is of another
// article, lines taken from one invoice line that ask more than that line has left, and lines of
// an article that ask more than the article has left.
void verificarCantidades(const FacturaDevolucion& f, const DevolucionVenta& d)
{
    QHash<qint64, const LineaFacturaDevolucion*> porItem;
    QHash<ClaveAlmacenArticulo, double> disponible;
    for (const LineaFacturaDevolucion& l : f.lineas) {
        porItem.insert(l.dfa_item, &l);
        disponible[clave(l.alm_codigo, l.art_codigo)] += l.disponible();
    }
    QHash<qint64, double> pedidoLinea;
    QList<qint64> orden;
    for (const LineaDevolucion& l : d.lineas) {
        if (l.dfa_item <= 0) continue;
        const LineaFacturaDevolucion* lf = porItem.value(l.dfa_item);
        if (!lf || clave(lf->alm_codigo, lf->art_codigo) != clave(l.alm_codigo, l.art_codigo))
            throw Rechazo(kLineaFacturaOtroArticulo + l.art_codigo.trimmed() + ".");
        if (!pedidoLinea.contains(l.dfa_item)) orden << l.dfa_item;
        pedidoLinea[l.dfa_item] += l.cantidad;
    }
    for (qint64 item : std::as_const(orden)) {
        const LineaFacturaDevolucion* lf = porItem.value(item);
        if (pedidoLinea.value(item) > lf->disponible() + 1e-9)
            throw Rechazo(TextoCantidadMayorDisponible(lf->art_codigo, lf->disponible()));
    }
    QHash<ClaveAlmacenArticulo, double> pedido;
    QList<ClaveAlmacenArticulo> articulos;
    for (const LineaDevolucion& l : d.lineas) {
        const ClaveAlmacenArticulo k = clave(l.alm_codigo, l.art_codigo);
        if (!pedido.contains(k)) articulos << k;
        pedido[k] += l.cantidad;
    }
    for (const ClaveAlmacenArticulo& k : std::as_const(articulos)) {
        const double queda = disponible.value(k);
        if (pedido.value(k) > queda + 1e-9) throw Rechazo(TextoCantidadMayorDisponible(k.second, queda));
    }
}

// The checks of a return against its invoice that the screen also makes, repeated with what
// the database holds when the return is saved.
void verificarContraFactura(db::Connection& c, const DevolucionVenta& d, const db::Row& tipo,
                            const TotalesDevolucion& t)
{
    if (d.tdo_factura.isEmpty() || d.factura <= 0)
        throw Rechazo("Debe especificar la factura que se devuelve.");
    const db::Row tipoFactura = leerTipoDevolucion(c, d.tdo_factura);
    if (tipoFactura.isEmpty() ||
        (tipoFactura.str("tdo_afecta_cxc").trimmed() == "S") !=
            (tipo.str("tdo_afecta_cxc").trimmed() == "S"))
        throw Rechazo(kTipoFacturaNoValido);
    const FacturaDevolucion f =
        LeerFacturaDevolucion(c, d.tdo_factura, d.factura, d.fecha, d.tdo_codigo, d.numero);
    // Returned before: none of its lines has anything left, whatever money other returns gave
    // back (an invoice of 0.00, goods given free, come back all the same).
    if (d.numero <= 0 && std::none_of(f.lineas.cbegin(), f.lineas.cend(), [](const auto& l) {
            return num::redondearCantidad(l.disponible()) > 0;
        }))
        throw Rechazo(kFacturaDevuelta);
    verificarCantidades(f, d);
    if (f.encabezado.str("clt_codigo").trimmed() != d.clt_codigo.trimmed())
        throw Rechazo("El cliente de la devolución no es el de la factura.");

    if (tipo.str("tdo_afecta_cxc").trimmed() == "S" && t.neto - f.balance > 0.1)
        throw Rechazo("STOP!!! Monto es mayor que el balance de la factura: " +
                      num::formatear(f.balance, "#,0.00"));
    const db::Row plan = leerDesglose(c, d.tdo_factura, d.factura);
    if (!plan.isEmpty() &&
        num::compararMontos(t.neto, plan.dbl("fac_inicial") + plan.dbl("fac_anticipo")) < 0)
        throw Rechazo("STOP. El monto del inicial es mayor que el total de la devolución!!!");
}

// The credit a financed invoice's refunded initial payment and advances leave for the customer.
void escribirCreditoCliente(db::Connection& c, const ClaveDocumento& k, const DevolucionVenta& d,
                            const QString& tdo_recibo, qint64 cxc_codigo, double monto)
{
    db::Query q(c);
    q.sql("insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item,")
        .sql("       cxc_concepto, mon_codigo, mon_tasa, cxc_fecha, cxc_fecha_vence, clt_codigo,")
        .sql("       caj_codigo, cxc_monto_original, cxc_monto_pagado, cxc_balance, cxc_estado)")
        .sql("values (:cia, :loc, :tdo, :cxc, 1, :concepto, :mon, 1, :fecha, :fecha, :clt, :caj,")
        .sql("        :monto, 0, :monto, 'A')")
        .sql("on conflict (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item) do update set")
        .sql("       cxc_concepto = excluded.cxc_concepto, mon_codigo = excluded.mon_codigo,")
        .sql("       mon_tasa = 1, cxc_fecha = excluded.cxc_fecha,")
        .sql("       cxc_fecha_vence = excluded.cxc_fecha_vence, clt_codigo = excluded.clt_codigo,")
        .sql("       caj_codigo = excluded.caj_codigo,")
        .sql("       cxc_monto_original = excluded.cxc_monto_original, cxc_monto_pagado = 0,")
        .sql("       cxc_balance = excluded.cxc_balance, cxc_estado = 'A'")
        .bind("cia", k.cia_codigo)
        .bind("loc", k.loc_codigo)
        .bind("tdo", tdo_recibo)
        .bind("cxc", cxc_codigo)
        .bind("concepto", QString("Devolucion de Venta: " + k.tdo_codigo + "-" + QString::number(k.numero)))
        .bind("mon", gs_mon_codigo)
        .bind("fecha", d.fecha)
        .bind("clt", d.clt_codigo.trimmed())
        .bind("caj", d.caj_codigo.trimmed())
        .bind("monto", num::redondearMonto(monto))
        .exec();
}

// The cash a cash return hands back, as one line of the desk's count under the return, in the
// company's cash form. It names who paid it out (with nobody logged in, the desk's cashier) and
// the buyer the invoice was made to, as the sale's own lines do. The money goes back in the
// invoice's currency: a foreign one at the invoice's rate, as the ledger credits it.
void escribirReembolso(db::Connection& c, const ClaveDocumento& k, const DevolucionVenta& d,
                       double monto)
{
    const QString usuario = UsuarioQueGraba(c, d.caj_codigo);
    db::Query f(c);
    f.sql("select clt_nombres, mon_codigo, mon_tasa from facturas")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and fac_codigo = :fac")
        .bind("cia", k.cia_codigo)
        .bind("loc", k.loc_codigo)
        .bind("tdo", d.tdo_factura.trimmed())
        .bind("fac", d.factura)
        .open();
    const QString mon = f.isEmpty() ? QString() : f.str("mon_codigo").trimmed();
    const bool extranjera = !mon.isEmpty() && mon != gs_mon_codigo.trimmed();
    MovimientoCaja m{.ccd_item = 1,
                     .caj_codigo = d.caj_codigo.trimmed(),
                     .fpa_codigo = FormaPagoEfectivo(c, k.cia_codigo),
                     .usr_codigo = usuario,
                     .trs_fecha = d.fecha,
                     .trs_monto = monto,
                     .mon_codigo = extranjera ? mon : gs_mon_codigo,
                     .ccd_turno = d.ccd_turno,
                     .cliente_suplidor_beneficiario = f.isEmpty() ? QString() : f.str("clt_nombres").trimmed()};
    if (extranjera && f.dbl("mon_tasa") > 0) m.mon_tasa = f.dbl("mon_tasa");
    EscribirMovimientosCaja(c, {k.cia_codigo, k.loc_codigo, k.tdo_codigo, k.numero}, {m});
}

}  // namespace

QList<CuotaAcreditada> CuotasAcreditadas(db::Connection& c, const QString& cia_codigo,
                                         const QString& loc_codigo, const QString& tdo_factura,
                                         qint64 fac_codigo, double credito, bool bloquear)
{
    db::Query q(c);
    q.sql("select cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, pag_codigo,")
        .sql("       cxc_fecha, coalesce(cxc_balance, 0) as cxc_balance, clt_codigo, mon_codigo,")
        .sql("       mon_tasa")
        .sql("  from transacciones_cxc")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :fac")
        .sql(" order by cxc_item desc")
        .sql(bloquear ? c.dialect().forUpdate() : QString())
        .bind("cia", cia_codigo)
        .bind("loc", loc_codigo)
        .bind("tdo", tdo_factura.trimmed())
        .bind("fac", fac_codigo)
        .open();
    QList<CuotaAcreditada> r;
    double documento = 0;
    for (const db::Row& f : q.rows()) documento += f.dbl("cxc_balance");
    documento = num::redondearMonto(documento);
    double restante = num::redondearMonto(credito);
    for (const db::Row& f : q.rows()) {
        if (restante <= 0) break;
        if (f.str("pag_codigo").trimmed().toUpper() == "INI") continue;
        // A settled instalment takes nothing: an application of zero would only clutter the
        // customer's statement.
        const double balance = num::redondearMonto(f.dbl("cxc_balance"));
        if (balance <= 0) continue;
        const double monto = std::min(balance, restante);
        restante = num::redondearMonto(restante - monto);
        r << CuotaAcreditada{f, balance, monto, documento};
    }
    return r;
}

double PesosAcreditados(const QList<CuotaAcreditada>& cuotas, double credito, double tasa)
{
    double libera = 0, acreditado = 0;
    cambio::SaldosDocumentos saldos;
    for (const CuotaAcreditada& a : cuotas) {
        const double t = a.fila.dbl("mon_tasa") > 0 ? a.fila.dbl("mon_tasa") : tasa;
        libera += saldos.Liberar({}, a.documento, a.monto, t);
        acreditado += a.monto;
    }
    return libera + cambio::Pesos(credito - acreditado, tasa);
}

QList<CamposFila> DetalleContableDevolucion(db::Connection& c, const ClaveDocumento& k)
{
    db::Query q(c);
    // Line by line: a line whose price held the tax keeps its gross and discount with it, and
    // the income and discount lines take them before the tax.
    q.sql("select par.cat_itbis_retenido as cat_itbis,")
        .sql("       par.cat_descto_ventas as cat_descuento,")
        .sql("       par.cat_efectivo as cat_efectivo, par.cat_cxc_clientes as cat_cxc,")
        .sql("       par.cat_inventario as cat_inventario,")
        .sql("       par.cat_costo_ventas_credito as cat_costo_credito,")
        .sql("       par.cat_costo_ventas_contado as cat_costo_contado,")
        .sql("       tcl.cat_codigo as clt_cuenta, tdo.cat_codigo as tdo_cuenta,")
        .sql("       tdo.tdo_afecta_cxc as tdo_afecta_cxc, dev.dev_fecha as dev_fecha,")
        .sql("       dde.dde_bruto as bruto, dde.dde_descuento as descuento,")
        .sql("       dde.dde_subtotal as subtotal, dde.dde_impuesto as impuesto,")
        .sql("       dde.dde_neto as neto, dde.dde_costo_total as costo, art.cat_ingresos,")
        .sql("       tcl.cat_codigo_prima as clt_cuenta_prima, fac.mon_codigo, fac.mon_tasa,")
        .sql("       dev.tdo_codigo_referencia, dev.fac_codigo_referencia, dev.dev_neto,")
        .sql("       coalesce(trim(sbl.cat_inventario), '') as inventario")
        .sql("  from devoluciones_ventas dev")
        .sql("  join devoluciones_ventas_detalle dde on dde.cia_codigo = dev.cia_codigo")
        .sql("   and dde.loc_codigo = dev.loc_codigo and dde.tdo_codigo = dev.tdo_codigo")
        .sql("   and dde.dev_codigo = dev.dev_codigo")
        .sql("  join articulos art on art.cia_codigo = dde.cia_codigo")
        .sql("   and art.tpi_codigo = dde.tpi_codigo and art.art_codigo = dde.art_codigo")
        // The sub-line the sale line was booked under (the article's when the line is not named):
        // its inventory account is the one the sale took the goods from.
        .sql("  left join facturas_detalle dfl on dfl.cia_codigo = dev.cia_codigo")
        .sql("   and dfl.loc_codigo = dev.loc_codigo and dfl.tdo_codigo = dev.tdo_codigo_referencia")
        .sql("   and dfl.fac_codigo = dev.fac_codigo_referencia and dfl.dfa_item = dde.dfa_item")
        .sql("   and dfl.art_codigo = dde.art_codigo")
        .sql("  left join sublineas sbl on sbl.cia_codigo = dde.cia_codigo")
        .sql("   and sbl.lin_codigo = coalesce(dfl.lin_codigo, art.lin_codigo)")
        .sql("   and sbl.sbl_codigo = coalesce(dfl.sbl_codigo, art.sbl_codigo)")
        .sql("  join parametros_con par on par.cia_codigo = dev.cia_codigo")
        .sql("  join clientes clt on clt.cia_codigo = dev.cia_codigo and clt.clt_codigo = dev.clt_codigo")
        .sql("  left join tipos_clientes tcl on tcl.cia_codigo = clt.cia_codigo")
        .sql("   and tcl.tcl_codigo = clt.tcl_codigo")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = dev.cia_codigo")
        .sql("   and tdo.tdo_codigo = dev.tdo_codigo")
        .sql("  left join facturas fac on fac.cia_codigo = dev.cia_codigo")
        .sql("   and fac.loc_codigo = dev.loc_codigo and fac.tdo_codigo = dev.tdo_codigo_referencia")
        .sql("   and fac.fac_codigo = dev.fac_codigo_referencia")
        .sql(" where dev.cia_codigo = :cia and dev.loc_codigo = :loc and dev.tdo_codigo = :tdo")
        .sql("   and dev.dev_codigo = :dev")
        .sql(" order by art.cat_ingresos, dde.dde_item")
        .bind("cia", k.cia_codigo)
        .bind("loc", k.loc_codigo)
        .bind("tdo", k.tdo_codigo)
        .bind("dev", k.numero)
        .open();
    if (q.isEmpty()) {
        // The lines and the return's own rows were checked by the save; what the join still
        // needs is the company's accounting parameters.
        db::Query par(c);
        par.sql("select count(*) as n from parametros_con where cia_codigo = :cia")
            .bind("cia", k.cia_codigo)
            .open();
        throw Rechazo(par.integer("n") == 0 ? ConPantallaParametrosContables(kSinParametrosContables)
                                            : kSinDesgloseContable);
    }

    const db::Row p = q.rows().first();
    const bool credito = p.str("tdo_afecta_cxc").trimmed() == "S";
    // A credit return takes back what its sale put on the customer's receivable, on the account
    // the sale booked it on.
    const QString cuentaDinero =
        !credito ? p.str("cat_efectivo")
                 : CuentaCobrarVenta(p.str("clt_cuenta"), p.str("clt_cuenta_prima"), p.str("cat_cxc"));
    const QString cuentaCosto = credito ? p.str("cat_costo_credito") : p.str("cat_costo_contado");
    const QString referencia = k.tdo_codigo + "-" + QString::number(k.numero);
    const QDate fecha = p.date("dev_fecha");

    QList<CamposFila> filas;
    auto linea = [&](const QString& cuenta, double debito, double haber) {
        filas << CamposFila{{"tdc_fecha", fecha},
                            {"cat_codigo", cuenta.trimmed()},
                            {"cco_codigo", QString()},
                            {"tdc_debito", num::redondearMonto(debito)},
                            {"tdc_credito", num::redondearMonto(haber)},
                            {"tdc_referencia", referencia},
                            {"tdc_estado", "P"}};
    };
    const QString mon = p.str("mon_codigo").trimmed();
    const double tasa = !mon.isEmpty() && mon != gs_mon_codigo.trimmed() && p.dbl("mon_tasa") > 0
                            ? p.dbl("mon_tasa")
                            : 1;
    // Rows of one income account (the type's own when the article names none) make one block.
    // The goods go back, in pesos, onto the inventory account their sale took them from (the
    // sub-line's, else the company's), each line at its cost at the sale's rate to the cent: what
    // the posting enters them into the stock at.
    struct Bloque {
        QString ingresos;
        double bruto = 0, descuento = 0, impuesto = 0, neto = 0;
        QMap<QString, qint64> inventarios;  // pesos in cents by inventory account
    };
    QList<Bloque> bloques;
    for (const db::Row& r : q.rows()) {
        QString ingresos = r.str("cat_ingresos").trimmed();
        if (ingresos.isEmpty()) ingresos = r.str("tdo_cuenta").trimmed();
        if (bloques.isEmpty() || bloques.last().ingresos != ingresos) bloques << Bloque{ingresos};
        Bloque& b = bloques.last();
        const itbis::Importe i = itbis::ImporteDe(r.dbl("bruto"), r.dbl("descuento"),
                                                  r.dbl("subtotal"), r.dbl("impuesto"),
                                                  r.dbl("neto"));
        b.bruto += i.brutoSinItbis();
        b.descuento += i.descuentoSinItbis();
        b.impuesto += i.impuesto;
        b.neto += i.neto;
        const QString inventario = r.str("inventario").isEmpty() ? p.str("cat_inventario").trimmed()
                                                                  : r.str("inventario");
        b.inventarios[inventario] += cuadre::Centavos(CostoLineaEnPesos(r.dbl("costo"), tasa));
    }
    // Goods of no cost book nothing; a block of none keeps its one line on the company's account.
    for (Bloque& b : bloques) {
        b.inventarios.removeIf([](const auto& x) { return x.value() == 0; });
        if (b.inventarios.isEmpty()) b.inventarios.insert(p.str("cat_inventario").trimmed(), 0);
    }
    // Each account a line needs is named when it is blank, as the sale's own lines do.
    auto exigir = [](const QString& cuenta, const QString& mensaje) {
        if (cuenta.trimmed().isEmpty()) throw Rechazo(mensaje);
    };
    exigir(cuentaDinero, kSinCuentaEfectivo);
    exigir(cuentaCosto, kSinCuentaCostoVentas);
    for (const Bloque& b : bloques) {
        for (auto it = b.inventarios.cbegin(); it != b.inventarios.cend(); ++it)
            exigir(it.key(), kSinCuentaInventario);
        exigir(b.ingresos, kSinCuentaIngreso);
        if (num::redondearMonto(b.descuento) > 0) exigir(p.str("cat_descuento"), kSinCuentaDescuento);
        if (num::redondearMonto(b.impuesto) > 0) exigir(p.str("cat_itbis"), kSinCuentaItbis);
    }
    QList<qsizetype> dinero;
    QSet<qsizetype> enPesos;  // the cost lines, worked in pesos already
    qsizetype ingreso = -1;
    double ingresoMayor = 0;
    for (const Bloque& b : bloques) {
        dinero << filas.size();
        linea(cuentaDinero, 0, b.neto);
        qint64 costo = 0;
        for (const qint64 x : b.inventarios) costo += x;
        enPesos << filas.size();
        linea(cuentaCosto, 0, cuadre::Monto(costo));
        if (num::redondearMonto(b.descuento) > 0) linea(p.str("cat_descuento"), 0, b.descuento);
        if (num::redondearMonto(b.impuesto) > 0) linea(p.str("cat_itbis"), b.impuesto, 0);
        if (ingreso < 0 || b.bruto > ingresoMayor) {
            ingreso = filas.size();
            ingresoMayor = b.bruto;
        }
        linea(b.ingresos, b.bruto, 0);
        for (auto it = b.inventarios.cbegin(); it != b.inventarios.cend(); ++it) {
            enPesos << filas.size();
            linea(it.key(), cuadre::Monto(it.value()), 0);
        }
    }
    if (tasa != 1) {
        // The ledger is in pesos: a return of a foreign sale takes back each amount at the rate
        // the sale was booked at. A credit return's receivable keeps its face on its account and
        // its premium account takes what the instalments it credits release over it: the whole
        // invoice's value before less after, at the rate it was booked at (a credit left over at
        // the sale's), so the two still carry the invoice at its rate; the largest income line
        // takes what rounding leaves.
        double cara = 0;
        for (qsizetype i = 0; i < filas.size(); ++i) {
            const bool aCobrar = credito && dinero.contains(i);
            if (enPesos.contains(i)) continue;
            for (auto& [columna, v] : filas[i]) {
                if (columna != "tdc_debito" && columna != "tdc_credito") continue;
                if (aCobrar) cara += v.toDouble();
                else v = cambio::Pesos(v.toDouble(), tasa);
            }
        }
        if (credito) {
            const bool externa = gb_ind_tres_d && !gs_cia_codigo_externa.trimmed().isEmpty();
            const double devuelto = num::redondearMonto(p.dbl("dev_neto"));
            const double libera = PesosAcreditados(
                CuotasAcreditadas(c, externa ? gs_cia_codigo_externa : k.cia_codigo,
                                  externa ? gs_loc_codigo_externa : k.loc_codigo,
                                  p.str("tdo_codigo_referencia"), p.integer("fac_codigo_referencia"),
                                  devuelto, false),
                devuelto, tasa);
            const double prima = cambio::Diferencia(libera, num::redondearMonto(cara));
            // Without a premium account the sale put all its pesos on the receivable's own.
            const QString cuentaPrima = p.str("clt_cuenta_prima").trimmed();
            if (!num::esCero(prima))
                linea(cuentaPrima.isEmpty() ? cuentaDinero : cuentaPrima, prima < 0 ? -prima : 0,
                      prima > 0 ? prima : 0);
        }
        cuadre::Asignar(filas, ingreso, filas.size());
    }
    cuadre::Exigir(filas, kSinDesgloseContable);
    return filas;
}

const TablasDocumento& TablasDevolucionesVentas()
{
    static const TablasDocumento t{"devoluciones_ventas", "dev_codigo",
                                   "devoluciones_ventas_detalle", "dde_item", {}, {}};
    return t;
}

void VerificarAntiguedadFactura(const QDate& fechaFactura, const QDate& fechaDevolucion)
{
    if (fechaFactura.isValid() && fechaDevolucion.isValid() &&
        fechaFactura.daysTo(fechaDevolucion) > 30)
        throw Rechazo(kFacturaMas30Dias);
}

FacturaDevolucion LeerFacturaDevolucion(db::Connection& c, const QString& tdo_factura,
                                        qint64 fac_codigo, const QDate& fechaDevolucion,
                                        const QString& tdo_devolucion, qint64 devolucion)
{
    FacturaDevolucion f;
    f.encabezado = leerFactura(c, tdo_factura, fac_codigo);
    if (f.encabezado.isEmpty()) throw Rechazo("Factura no encontrada.");
    const QString estado = f.encabezado.str("fac_estado").trimmed();
    if (estado == "R") throw Rechazo("Esta factura está Rechazada.");
    if (estado == "N") throw Rechazo("Esta factura está Nula.");
    if (estado != "A") throw Rechazo("Esta factura no ha sido actualizada.");
    if (gs_loc_tipo_impresion.trimmed().toLower() != "adm")
        VerificarAntiguedadFactura(f.encabezado.date("fac_fecha"), fechaDevolucion);

    db::Query q(c);
    q.sql("select dfa.*, art.art_descripcion, art.art_porciento_itbis")
        .sql("  from facturas_detalle dfa")
        .sql("  left join articulos art on art.cia_codigo = dfa.cia_codigo")
        .sql("       and art.tpi_codigo = dfa.tpi_codigo and art.art_codigo = dfa.art_codigo")
        .sql(" where dfa.cia_codigo = :cia and dfa.loc_codigo = :loc")
        .sql("   and dfa.tdo_codigo = :tdo and dfa.fac_codigo = :fac")
        .sql(" order by dfa.dfa_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_factura)
        .bind("fac", fac_codigo)
        .open();
    QHash<ClaveAlmacenArticulo, double> anotadas;  // returned quantities the posted returns wrote on the lines
    QHash<qint64, ClaveAlmacenArticulo> articuloLinea;
    for (const db::Row& r : q.rows()) {
        LineaFacturaDevolucion l;
        l.dfa_item = r.integer("dfa_item");
        l.alm_codigo = r.str("alm_codigo").trimmed();
        l.art_codigo = r.str("art_codigo").trimmed();
        l.art_descripcion = r.str("art_descripcion").trimmed();
        l.unm_codigo = r.str("unm_codigo").trimmed();
        l.cantidad = r.dbl("dfa_cantidad");
        l.precio = r.dbl("dfa_precio");
        l.pdescuento = r.dbl("dfa_pdescuento");
        l.impuesto = r.dbl("dfa_impuesto");
        l.neto = r.dbl("dfa_neto");
        l.costo_unitario = r.dbl("dfa_costo_unitario");
        l.porciento_itbis = r.has("dfa_porciento_itbis") ? r.dbl("dfa_porciento_itbis") : 0;
        if (!(l.porciento_itbis > 0)) l.porciento_itbis = r.dbl("art_porciento_itbis");
        // A price that held the tax is offered as the invoice showed it, and the return worked
        // out from it as the sale was: from the price without it, the lines would differ by
        // cents from what was sold.
        l.incluido = precioConItbis(r);
        l.gravada = l.impuesto > 0 || l.incluido;
        if (l.incluido) l.precio = r.dbl("dfa_precio_itbis");
        if (l.gravada && !(l.porciento_itbis > 0)) l.porciento_itbis = gr_cia_itbis;
        anotadas[clave(l.alm_codigo, l.art_codigo)] += r.dbl("dfa_cantidad_devuelta");
        articuloLinea.insert(l.dfa_item, clave(l.alm_codigo, l.art_codigo));
        f.lineas << l;
    }

    // What other returns took of a line they name stays on that line; the rest of what they took
    // of the article (lines saved before returns kept their invoice line) is spread over the
    // article's lines in order, over what each has left.
    const Devueltas devueltas = cantidadesDevueltas(c, tdo_factura, fac_codigo, tdo_devolucion,
                                                    devolucion, anotadas, articuloLinea);
    QHash<ClaveAlmacenArticulo, double> resto = devueltas.porArticulo;
    for (LineaFacturaDevolucion& l : f.lineas) {
        l.devuelta = std::min(l.cantidad, devueltas.porLinea.value(l.dfa_item));
        resto[clave(l.alm_codigo, l.art_codigo)] -= l.devuelta;
    }
    for (LineaFacturaDevolucion& l : f.lineas) {
        double& queda = resto[clave(l.alm_codigo, l.art_codigo)];
        const double toma = std::min(l.cantidad - l.devuelta, queda);
        if (toma <= 0) continue;
        l.devuelta += toma;
        queda -= toma;
    }

    f.neto = f.encabezado.dbl("fac_neto");
    f.balance = f.neto;
    const QString ciaCxc = gs_cia_codigo_externa.trimmed().isEmpty() ? gs_cia_codigo : gs_cia_codigo_externa;
    const QString locCxc = gs_loc_codigo_externa.trimmed().isEmpty() ? gs_loc_codigo : gs_loc_codigo_externa;
    db::Query b(c);
    b.sql("select sum(cxc_balance) as cxc_balance from transacciones_cxc")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and cxc_codigo = :fac")
        .sql("   and coalesce(pag_codigo, '') <> 'INI'")
        .bind("cia", ciaCxc)
        .bind("loc", locCxc)
        .bind("tdo", tdo_factura)
        .bind("fac", fac_codigo)
        .open();
    f.balance = b.isEmpty() ? 0 : b.row().dbl("cxc_balance");
    const db::Row plan = leerDesglose(c, tdo_factura, fac_codigo);
    if (!plan.isEmpty()) f.balance += plan.dbl("fac_anticipo") + plan.dbl("fac_inicial");
    return f;
}

bool TieneConduce(db::Connection& c, const QString& tdo_factura, qint64 fac_codigo)
{
    db::Query t(c, c.dialect().tableExistsSql());
    t.bind("table", "conduces").open();
    if (t.isEmpty()) return false;
    db::Query q(c);
    q.sql("select 1 as hay from conduces")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo_factura = :tdo and fac_numero = :fac")
        .sql(" limit 1")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_factura)
        .bind("fac", fac_codigo)
        .open();
    return !q.isEmpty();
}

QString ClaseNCFSecuencia(db::Connection& c, const QString& loc_codigo, const QString& tdo_codigo)
{
    db::Query q(c);
    q.sql("select ncf_codigo from secuencia_documentos_loc")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc_codigo)
        .bind("tdo", tdo_codigo)
        .open();
    return q.isEmpty() ? QString() : q.str("ncf_codigo").trimmed();
}

QString ClaseNCFDevolucion(db::Connection& c, const QString& loc_codigo, const QString& tdo_codigo)
{
    const QString deLaSecuencia = ClaseNCFSecuencia(c, loc_codigo, tdo_codigo);
    if (!deLaSecuencia.isEmpty()) return deLaSecuencia;
    const db::Row tipo = leerTipoDevolucion(c, tdo_codigo);
    return tipo.isEmpty() ? QString() : tipo.str("ncf_codigo").trimmed();
}

QString NombreClienteContado(db::Connection& c, const QString& tdo_factura, qint64 fac_codigo)
{
    const db::Row r =
        leerPorFactura(c, "select clt_nombres from facturas_clientes_contado", tdo_factura, fac_codigo);
    return r.isEmpty() ? QString() : r.str("clt_nombres").trimmed();
}

QString TextoCantidadMayorDisponible(const QString& art_codigo, double disponible)
{
    return "La cantidad a devolver del artículo " + art_codigo.trimmed() +
           " es mayor que la disponible en la factura: " + num::formatear(disponible, "#,0.00");
}

ImportesLinea CalcularLineaDevolucion(double cantidad, double precio, double pdescuento,
                                      double porcientoItbis, bool gravada, bool incluido)
{
    return itbis::CalcularImporte(cantidad, precio, pdescuento, gravada ? porcientoItbis : 0,
                                  gravada && incluido);
}

itbis::Importe LineaDevolucion::importe() const
{
    itbis::Importe i = itbis::CalcularImporte(cantidad, precio, pdescuento, 0, false);
    i.impuesto = impuesto;
    i.neto = neto;
    if (i.conItbisIncluido()) i.subtotal = cuadre::Monto(cuadre::Centavos(neto) - cuadre::Centavos(impuesto));
    return i;
}

TotalesDevolucion TotalizarDevolucion(const QList<LineaDevolucion>& lineas)
{
    TotalesDevolucion t;
    itbis::SumaLineas suma;
    for (const LineaDevolucion& l : lineas) {
        if (l.art_codigo.trimmed().isEmpty()) continue;
        ++t.items;
        suma.agregar(l.importe());
        t.costo += l.costo_unitario * l.cantidad;
    }
    suma.asignar(t);
    t.costo = num::redondearMonto(t.costo);
    return t;
}

double MontoDevuelto(db::Connection& c, const QString& tdo_factura, qint64 fac_codigo,
                     const QString& tdo_devolucion, qint64 devolucion)
{
    db::Query q(c);
    q.sql("select sum(dev_neto) as dev_neto from devoluciones_ventas")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo_referencia = :tdo and fac_codigo_referencia = :fac")
        .sql("   and dev_estado in ('P', 'A')")
        .sql("   and not (tdo_codigo = :tdo_dev and dev_codigo = :dev)")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_factura)
        .bind("fac", fac_codigo)
        .bind("tdo_dev", tdo_devolucion)
        .bind("dev", devolucion)
        .open();
    return q.isEmpty() ? 0 : q.row().dbl("dev_neto");
}

bool GrabarDevolucionVenta(db::Connection& c, DevolucionVenta& d, GrabadorDocumento* grabador)
{
    GrabadorDocumento propio(TablasDevolucionesVentas());
    GrabadorDocumento& g = grabador ? *grabador : propio;
    g.mensajeCancelado = QStringLiteral("Proceso Cancelado debido al siguiente error: ");

    db::Row tipo;
    db::Row plan;       // financing plan of the invoice, read for credit returns at a cash desk
    QString tdoRecibo;  // document type of the customer's credit
    qint64 cxcExistente = 0;
    qint64 cxc = 0;
    const TotalesDevolucion t = TotalizarDevolucion(d.lineas);
    g.verificar = [&](db::Connection& cx) {
        if (d.tdo_codigo.trimmed().isEmpty()) throw Rechazo("Debe especificar un tipo de documento");
        tipo = leerTipoDevolucion(cx, d.tdo_codigo);
        if (tipo.isEmpty() || tipo.str("tdo_tipo").trimmed() != "DV") throw Rechazo(kTipoNoDevolucion);
        if (!d.fecha.isValid()) throw Rechazo("Debe especificar una fecha.");
        if (d.alm_codigo.trimmed().isEmpty()) throw Rechazo("Debe especificar un almacén");
        // A credit return credits the receivable: no money changes hands, so no payment form.
        if (d.fpa_codigo.trimmed().isEmpty() && !esDevolucionCredito(tipo))
            throw Rechazo("Debe especificar una forma de pago");
        if (d.concepto.trimmed().isEmpty())
            throw Rechazo("STOP!!! Antes de continuar, debe digitar el concepto para esta devolución.");
        if (tipo.str("tdo_ind_cuadre_caja").trimmed() == "S" && d.caj_codigo.trimmed().isEmpty())
            throw Rechazo("Debe especificar una caja.!");
        if (t.items == 0) throw Rechazo("Debe especificar un articulo");
        for (const LineaDevolucion& l : d.lineas)
            if (!(l.cantidad > 0)) throw Rechazo(kCantidadesEnCero);
        verificarContraFactura(cx, d, tipo, t);
        // A credit return of a financed invoice, at a cash desk, gives back the initial payment
        // and the advances as a credit in the customer's favour.
        if (tipo.str("tdo_afecta_cxc").trimmed() == "S" &&
            tipo.str("tdo_ind_cuadre_caja").trimmed() == "S") {
            plan = leerDesglose(cx, d.tdo_factura, d.factura);
            const db::Row par = leerParametrosFac(cx);
            tdoRecibo = par.isEmpty() ? QString() : par.str("tdo_recibo_devolucion").trimmed();
        }
    };
    g.lineasDigitadas = ReglasLineasDigitadas{
        .cantidad = "dde_cantidad", .precio = "dde_precio", .fecha = "dev_fecha"};
    g.alModificar = [&](const db::Row& existente) {
        cxcExistente = existente.integer("cxc_codigo");
        if (!existente.str("tdo_codigo_recibo").trimmed().isEmpty())
            tdoRecibo = existente.str("tdo_codigo_recibo").trimmed();
        const QString estado = existente.str("dev_estado").trimmed();
        if (estado == "A") throw Rechazo("Esta Devolución está actualizada.");
        if (estado == "R") throw Rechazo("Esta Devolución está Rechazada.");
    };
    QString ncf;
    g.completarEncabezado = [&](db::Connection& cx, const ClaveDocumento& k, bool existe,
                                CamposFila& encabezado) {
        // Only a type that enters the cash count names the desk.
        if (tipo.str("tdo_ind_cuadre_caja").trimmed() != "S") {
            for (auto& [col, valor] : encabezado)
                if (col == "caj_codigo") valor = QString();
        }
        // Another workstation may have returned from the invoice since the checks; saves of the
        // type wait on its counter, so looking again now sees what they saved.
        verificarCantidades(
            LeerFacturaDevolucion(cx, d.tdo_factura, d.factura, d.fecha, d.tdo_codigo, d.numero), d);
        // The customer's credit takes its number once, with the return's.
        cxc = cxcExistente;
        if (!plan.isEmpty() && plan.dbl("fac_anticipo") > 0 && cxc <= 0 && !tdoRecibo.isEmpty()) {
            cxc = SiguienteNumeroDocumento(cx, tdoRecibo, false);
            encabezado << qMakePair(QString("cxc_codigo"), QVariant(cxc))
                       << qMakePair(QString("tdo_codigo_recibo"), QVariant(tdoRecibo));
        }
        // A return keeps the credit note's number it received when first saved.
        if (existe) return;
        ncf.clear();
        if (tipo.str("tdo_ind_ncf").trimmed() == "S") {
            // A return given no class draws from the one its screen would have offered.
            QString clase = d.ncf_codigo.trimmed();
            if (clase.isEmpty()) clase = ClaseNCFDevolucion(cx, k.loc_codigo, k.tdo_codigo);
            ncf = AsignarNCF(cx, k.loc_codigo, k.tdo_codigo, clase, "FAC", {});
        }
        encabezado << qMakePair(QString("dev_entrada_generada"), QVariant("N"))
                   << qMakePair(QString("ncf_codigo"), QVariant(TipoDeNCF(ncf)))
                   << qMakePair(QString("dev_ncf"), QVariant(ncf));
    };

    g.despuesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k, bool) {
        // Money goes back only through a type that enters the cash count: a cash return is
        // refunded its net at the desk; a credit return's receivable is credited when posted.
        if (tipo.str("tdo_ind_cuadre_caja").trimmed() == "S" &&
            tipo.str("tdo_afecta_cxc").trimmed() != "S" && t.neto > 0)
            escribirReembolso(cx, k, d, t.neto);
        if (!plan.isEmpty() && cxc > 0 && !tdoRecibo.isEmpty()) {
            const double monto = plan.dbl("fac_inicial") + plan.dbl("fac_anticipo");
            if (monto > 0) {
                escribirCreditoCliente(cx, k, d, tdoRecibo, cxc, monto);
                ActualizarSaldoCliente(cx, k.cia_codigo, d.clt_codigo);
            }
        }
        // Types booked through journal entries carry the return's accounting lines, written in
        // the same transaction so a return is never left without the lines its posting needs.
        // A sale whose type books none has no entry for its return to undo: the return writes
        // none either.
        if (tipo.str("tdo_ediario_banco").trimmed().toUpper() == "E" &&
            leerTipoDevolucion(cx, d.tdo_factura).str("tdo_ediario_banco").trimmed().toUpper() == "E")
            ReescribirFilasDocumento(cx, kTablaContableFacturas, "fac_codigo", "tdc_item", k,
                                     DetalleContableDevolucion(cx, k));
    };

    DocumentoAGrabar doc;
    doc.tdo_codigo = d.tdo_codigo.trimmed();
    doc.numero = d.numero;
    doc.encabezado = {{"tdo_codigo_referencia", d.tdo_factura.trimmed()},
                      {"fac_codigo_referencia", d.factura},
                      {"dev_fecha", d.fecha},
                      {"clt_codigo", d.clt_codigo.trimmed()},
                      {"ven_codigo", d.ven_codigo.trimmed()},
                      {"cpa_codigo", d.cpa_codigo.trimmed()},
                      {"alm_codigo", d.alm_codigo.trimmed()},
                      {"dev_concepto", d.concepto},
                      {"dev_bruto", t.bruto},
                      {"dev_descuento", t.descuento},
                      {"dev_subtotal", t.subtotal},
                      {"dev_impuesto", t.impuesto},
                      {"dev_neto", t.neto},
                      {"dev_costo", t.costo},
                      {"dev_estado", "P"},
                      {"fpa_codigo", d.fpa_codigo.trimmed()},
                      {"caj_codigo", d.caj_codigo.trimmed()},
                      {"usr_codigo", UsuarioQueGraba(c, d.caj_codigo)}};
    for (const LineaDevolucion& l : d.lineas) {
        if (l.art_codigo.trimmed().isEmpty()) continue;
        const itbis::Importe i = l.importe();
        doc.lineas << CamposFila{{"dfa_item", l.dfa_item > 0 ? QVariant(l.dfa_item)
                                                             : QVariant(QMetaType::fromType<qint64>())},
                                 {"dde_fecha", d.fecha},
                                 {"alm_codigo", l.alm_codigo.trimmed()},
                                 {"tpi_codigo", gs_tpi_codigo},
                                 {"art_codigo", l.art_codigo.trimmed()},
                                 {"unm_codigo", l.unm_codigo.trimmed()},
                                 {"dde_cantidad", l.cantidad},
                                 {"dde_precio", l.precio},
                                 {"dde_bruto", i.bruto},
                                 {"dde_descuento", i.descuento},
                                 {"dde_subtotal", i.subtotal},
                                 {"dde_impuesto", num::redondearMonto(i.impuesto)},
                                 {"dde_neto", num::redondearMonto(i.neto)},
                                 {"dde_costo_unitario", l.costo_unitario},
                                 {"dde_costo_total", num::redondearMonto(l.costo_unitario * l.cantidad)},
                                 {"dde_estado", "P"},
                                 {"dde_porciento_itbis", l.porciento_itbis}};
    }
    if (!g.grabar(c, doc)) return false;
    d.numero = doc.numero;
    d.totales = t;
    if (!ncf.isEmpty()) d.ncf = ncf;
    return true;
}

QList<db::Row> LeerDevolucionVenta(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    db::Query q(c);
    q.sql("select dev.*, dde.dde_item, dde.art_codigo, dde.unm_codigo, dde.dde_cantidad,")
        .sql("       dde.dde_precio, dde.dde_impuesto, dde.dde_neto, dde.dde_costo_unitario,")
        .sql("       dde.dde_porciento_itbis, dde.dfa_item, dde.alm_codigo as alm_codigo_detalle,")
        .sql("       art.art_descripcion")
        .sql("  from devoluciones_ventas dev")
        .sql("  left join devoluciones_ventas_detalle dde on dde.cia_codigo = dev.cia_codigo")
        .sql("       and dde.loc_codigo = dev.loc_codigo and dde.tdo_codigo = dev.tdo_codigo")
        .sql("       and dde.dev_codigo = dev.dev_codigo")
        .sql("  left join articulos art on art.cia_codigo = dde.cia_codigo")
        .sql("       and art.tpi_codigo = dde.tpi_codigo and art.art_codigo = dde.art_codigo");
    dondeDevolucion(q, "dev", tdo_codigo, numero).sql(" order by dde.dde_item").open();
    return q.rows();
}

QList<db::Row> LineasImpresionDevolucion(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    db::Query q(c);
    q.sql("select cia.cia_descripcion, cia.cia_rnc, cia.cia_slogan,")
        .sql("       loc.loc_descripcion, loc.loc_direccion, loc.loc_telefono,")
        .sql("       dev.*,")
        .sql("       clt.clt_nombres as nombre_cliente, clt.clt_apellidos,")
        .sql("       clt.clt_direccion, clt.clt_telefono, clt.clt_cedula,")
        .sql("       ven.ven_nombre, cpa.cpa_descripcion,")
        .sql("       tdo.tdo_descripcion, tdo.tdo_autorizar_imprimir, tdo.tdo_autorizar,")
        .sql("       tdo.tdo_ind_ncf, tdo.tdo_msg_pie_pagina,")
        .sql("       dvd.dde_item, dvd.art_codigo, dvd.unm_codigo, dvd.dde_cantidad, dvd.dde_precio,")
        .sql("       dvd.dde_bruto, dvd.dde_descuento, dvd.dde_impuesto, dvd.dde_neto,")
        .sql("       art.art_descripcion, art.art_referencia, art.art_porciento_itbis as art_itbis,")
        // The NCF the note modifies: the returned invoice's.
        .sql("       (select fac.fac_ncf from facturas fac where fac.cia_codigo = dev.cia_codigo")
        .sql("           and fac.loc_codigo = dev.loc_codigo")
        .sql("           and fac.tdo_codigo = dev.tdo_codigo_referencia")
        .sql("           and fac.fac_codigo = dev.fac_codigo_referencia) as ncf_modificado")
        .sql("  from devoluciones_ventas dev")
        .sql("  join companias cia on cia.cia_codigo = dev.cia_codigo")
        .sql("  join localidades loc on loc.cia_codigo = dev.cia_codigo and loc.loc_codigo = dev.loc_codigo")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = dev.cia_codigo")
        .sql("       and tdo.tdo_codigo = dev.tdo_codigo and tdo.tdo_tipo = 'DV'")
        .sql("  join devoluciones_ventas_detalle dvd on dvd.cia_codigo = dev.cia_codigo")
        .sql("       and dvd.loc_codigo = dev.loc_codigo and dvd.tdo_codigo = dev.tdo_codigo")
        .sql("       and dvd.dev_codigo = dev.dev_codigo")
        // A customer, seller or condition removed since keeps the return printable.
        .sql("  left join clientes clt on clt.cia_codigo = dev.cia_codigo and clt.clt_codigo = dev.clt_codigo")
        .sql("  left join vendedores ven on ven.cia_codigo = dev.cia_codigo and ven.ven_codigo = dev.ven_codigo")
        .sql("  left join condiciones_pago cpa on cpa.cia_codigo = dev.cia_codigo")
        .sql("       and cpa.cpa_codigo = dev.cpa_codigo")
        .sql("  left join articulos art on art.cia_codigo = dvd.cia_codigo")
        .sql("       and art.tpi_codigo = dvd.tpi_codigo and art.art_codigo = dvd.art_codigo");
    dondeDevolucion(q, "dev", tdo_codigo, numero).sql(" order by dvd.dde_item").open();
    return q.rows();
}

std::function<void(db::Connection&, const QString&, qint64)>& ActualizacionDevolucionVenta()
{
    static std::function<void(db::Connection&, const QString&, qint64)> f;
    return f;
}
