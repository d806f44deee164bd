/*
 * Computes sellers' commissions from invoice lines and records their payment. LineasEscalas reads
 * the lines and adds each one's surcharge share and commission; Vendedores sums them by seller
 * and, for a second fortnight, applies the scale deduction; Cerrar stores the result in
 * vendedor_comision. That table closes the circle: the row a first fortnight's closing writes is
 * what the second run reads back, so the first must be closed before the second is calculated. The
 * company comes from the global gs_cia_codigo throughout.
 */
#include "sales/comisiones.h"

#include <QHash>
#include <cmath>
#include <memory>

#include "core/lookups/criterios.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "sales/estadoventa.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "sales/reportesventas.h"

namespace comisiones {

// Returns one share per subtotal, in the same order. A charge of 10 over three lines of 100 gives
// 3.33, 3.33 and, as the remainder, 3.34. A single line takes the whole charge.
QList<double> ProrratearCargo(double cargo, const QList<double>& subtotales)
{
    QList<double> partes;
    if (subtotales.isEmpty()) return partes;
    double total = 0;
    for (double s : subtotales) total += s;
    double repartido = 0;
    for (int i = 0; i < subtotales.size(); ++i) {
        double parte;
        // The remainder case comes first so that it also closes the equal split. The near-zero
        // test avoids dividing by a total that cancels out, as with lines of 50 and -50.
        if (i == subtotales.size() - 1)
            parte = cargo - repartido;
        else if (std::abs(total) < 0.005)
            parte = cargo / subtotales.size();
        else
            parte = cargo * subtotales[i] / total;
        parte = num::redondearMonto(parte);
        repartido += parte;
        partes << parte;
    }
    return partes;
}

// The surcharge comes from a subquery because joining the payment rows would repeat every invoice
// line once per payment. Customers are left-joined, so an invoice without one keeps its lines and
// shows an empty name.
QList<db::Row> LineasEscalas(db::Connection& c, const FiltroEscalas& f)
{
    CriteriosReporte q(c, "fac.cia_codigo", gs_cia_codigo);
    q.select("select fac.cia_codigo, fac.loc_codigo, fac.tdo_codigo, fac.fac_codigo, fac.fac_fecha,")
        .select("       fac.clt_codigo, fac.ven_codigo, fac.mon_tasa, fad.dfa_item, fad.art_codigo,")
        .select("       fad.dfa_bruto * fac.mon_tasa as dfa_bruto,")
        .select("       fad.dfa_subtotal * fac.mon_tasa as dfa_subtotal,")
        .select("       fad.dfa_impuesto * fac.mon_tasa as dfa_impuesto,")
        .select("       fad.dfa_neto * fac.mon_tasa as dfa_neto,")
        .select("       coalesce(fad.ven_comision, 0) as dfa_comision,")
        .select("       art.art_descripcion, ven.ven_nombre, ven.ven_minimo_venta,")
        .select("       ven.ven_comision as ven_comision_v, tdo.tdo_descripcion,")
        .select("       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, '')) as nombre_cliente,")
        .select("       (select coalesce(sum(fpa.fpa_monto_cargo * fpa.mon_tasa), 0)")
        .select("          from facturas_formas_pago fpa")
        .select("         where fpa.cia_codigo = fac.cia_codigo and fpa.loc_codigo = fac.loc_codigo")
        .select("           and fpa.tdo_codigo = fac.tdo_codigo and fpa.fac_codigo = fac.fac_codigo)")
        .select("         as fac_cargo_tarjeta")
        .from("facturas fac"
              " join facturas_detalle fad on fad.cia_codigo = fac.cia_codigo and fad.loc_codigo = fac.loc_codigo"
              "  and fad.tdo_codigo = fac.tdo_codigo and fad.fac_codigo = fac.fac_codigo"
              " join articulos art on art.cia_codigo = fad.cia_codigo and art.tpi_codigo = fad.tpi_codigo"
              "  and art.art_codigo = fad.art_codigo"
              " join vendedores ven on ven.cia_codigo = fac.cia_codigo and ven.ven_codigo = fac.ven_codigo"
              " join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo and tdo.tdo_codigo = fac.tdo_codigo"
              " left join clientes clt on clt.cia_codigo = fac.cia_codigo and clt.clt_codigo = fac.clt_codigo")
        .igual("fac.loc_codigo", f.loc_codigo);
    reportesventas::LocalidadesDelUsuario(q, "fac.loc_codigo");
    q.rangoFechas("fac.fac_fecha", f.fechaDesde, f.fechaHasta)
        .igual("fac.ven_codigo", f.ven_codigo)
        .where(reportesventas::EsVenta("fac.fac_estado"))
        .igual("art.lin_codigo", f.lin_codigo)
        // A seller is paid once for the run, so a seller's lines stay together whatever the location.
        .orden("fac.cia_codigo, fac.ven_codigo, fac.loc_codigo, fac.tdo_codigo, fac.fac_codigo, fad.dfa_item");
    const QList<db::Row> filas = q.abrir().rows();
    if (filas.isEmpty()) return filas;

    // Each invoice's surcharge shared over its own lines.
    QList<double> cargos;
    cargos.reserve(filas.size());
    // Walks the rows one invoice at a time, which works only because the order keeps an invoice's
    // lines adjacent. The first row always matches itself, so j moves past i and the loop ends.
    // Shares are appended in row order, leaving cargos[i] paired with filas[i].
    for (int i = 0; i < filas.size();) {
        int j = i;
        QList<double> subtotales;
        auto mismaFactura = [&](const db::Row& a, const db::Row& b) {
            return a.str("loc_codigo") == b.str("loc_codigo") && a.str("tdo_codigo") == b.str("tdo_codigo") &&
                   a.integer("fac_codigo") == b.integer("fac_codigo");
        };
        while (j < filas.size() && mismaFactura(filas[i], filas[j])) subtotales << filas[j++].dbl("dfa_subtotal");
        // Every line of the invoice carries the same full surcharge, so it is taken from the first
        // one and not summed.
        cargos << ProrratearCargo(num::redondearMonto(filas[i].dbl("fac_cargo_tarjeta")), subtotales);
        i = j;
    }
    // All output rows share one column list. The two names added here must stay in the order in
    // which the values are appended below.
    auto columnas = std::make_shared<const db::Columns>(filas.first().columnNames()
                                                        << "dfa_cargo_tarjeta" << "comision_vendedor");
    QList<db::Row> out;
    out.reserve(filas.size());
    for (int i = 0; i < filas.size(); ++i) {
        const db::Row& r = filas[i];
        // A subtotal of 1000 with a share of 30 and a rate of 5 earns (1000 - 30) × 5 / 100 =
        // 48.50.
        const double base = num::redondearMonto(r.dbl("dfa_subtotal")) - cargos[i];
        QVariantList v = r.values();
        v << cargos[i] << num::redondearMonto(base * r.dbl("dfa_comision") / 100);
        out << db::Row(columnas, v);
    }
    return out;
}

namespace {

// The seller's closed first fortnight of the month `desde` falls in: the latest closing before it.
void PrimeraQuincena(db::Connection& c, Vendedor& v, const QDate& desde)
{
    // For a run starting on the 16th, closings up to the 15th are considered and the newest is
    // taken. If there is none, or it belongs to another month, the seller's first-fortnight
    // figures stay at 0.
    db::Query q(c);
    q.sql("select vec_fecha, vec_monto, ven_comision_pagada from vendedor_comision")
        .sql(" where cia_codigo = :cia and ven_codigo = :ven and vec_fecha <= :hasta and vec_estado = 'A'")
        .sql(" order by vec_fecha desc")
        .bind("cia", gs_cia_codigo)
        .bind("ven", v.ven_codigo)
        .bind("hasta", desde.addDays(-1))
        .open();
    if (q.isEmpty()) return;
    const QDate fecha = q.rows().first().date("vec_fecha");
    // The same month of the same year: an older year's closing of that month is no part of this one.
    if (fecha.year() != desde.year() || fecha.month() != desde.month()) return;
    v.ventasPrimera = q.rows().first().dbl("vec_monto");
    v.comisionPrimera = q.rows().first().dbl("ven_comision_pagada");
}

// Both borders of a band are inclusive, and if bands overlap the one with the lowest start wins.
// Sales outside every band give 0, hence no deduction. The amount is rounded to cents so that a
// stray fraction does not fall between two bands.
double PorcientoEscala(db::Connection& c, const QString& ven_codigo, double ventasMes)
{
    db::Query q(c);
    q.sql("select vev_cargo from vendedor_escala_venta")
        .sql(" where cia_codigo = :cia and ven_codigo = :ven and vev_desde <= :monto and vev_hasta >= :monto")
        .sql(" order by vev_desde")
        .bind("cia", gs_cia_codigo)
        .bind("ven", ven_codigo)
        .bind("monto", num::redondearMonto(ventasMes))
        .open();
    return q.isEmpty() ? 0.0 : q.rows().first().dbl("vev_cargo");
}

}  // namespace

QList<Vendedor> Vendedores(db::Connection& c, const QList<db::Row>& lineas, bool segundaQuincena,
                           const QDate& desde)
{
    QList<Vendedor> out;
    // Holds positions in the list and not pointers, since appending a seller can move the
    // elements.
    QHash<QString, int> indice;
    QHash<QString, bool> facturaContada;
    for (const db::Row& r : lineas) {
        const QString ven = r.str("ven_codigo").trimmed();
        auto it = indice.constFind(ven);
        if (it == indice.constEnd()) {
            it = indice.insert(ven, out.size());
            out << Vendedor{.ven_codigo = ven, .ven_nombre = r.str("ven_nombre").trimmed()};
        }
        Vendedor& v = out[*it];
        v.ventas += r.dbl("dfa_subtotal");
        v.tarjeta += r.dbl("dfa_cargo_tarjeta");
        v.comision += r.dbl("comision_vendedor");
    }
    // Rounding waits until all lines are summed. In a first fortnight the percentage and deduction
    // remain 0, so the whole commission is payable.
    for (Vendedor& v : out) {
        v.tarjeta = num::redondearMonto(v.tarjeta);
        v.comision = num::redondearMonto(v.comision);
        if (segundaQuincena) {
            // The first fortnight must be loaded before the scale is looked up, as ventasMes() and
            // comisionMes() include it. With 400 earned first, 600 now and a scale of 10, the
            // deduction is 100 and 500 is left to pay.
            PrimeraQuincena(c, v, desde);
            v.porciento = PorcientoEscala(c, v.ven_codigo, v.ventasMes());
            v.descuento = num::redondearMonto(v.comisionMes() * v.porciento / 100);
        }
        v.aPagar = num::redondearMonto(v.comision - v.descuento);
    }
    return out;
}

// Checks and inserts seller by seller inside one transaction; a refusal throws before the commit
// is reached, even if earlier sellers were already inserted.
void Cerrar(db::Connection& c, const QList<Vendedor>& vendedores, const QDate& hasta, bool segundaQuincena)
{
    if (!hasta.isValid()) throw Rechazo("Indique la fecha Hasta para cerrar la comisión.");
    db::Transaction tr(c);
    for (const Vendedor& v : vendedores) {
        db::Query e(c);
        e.sql("select ven_codigo from vendedor_comision")
            .sql(" where cia_codigo = :cia and ven_codigo = :ven and vec_fecha = :fecha")
            .bind("cia", gs_cia_codigo)
            .bind("ven", v.ven_codigo)
            .bind("fecha", hasta)
            .open();
        // The check ignores vec_estado, so a row in any state on that date blocks the closing.
        if (!e.isEmpty())
            throw Rechazo(QString("La comisión del vendedor %1 al %2 ya fue cerrada.")
                              .arg(v.ven_codigo, hasta.toString("dd/MM/yyyy")));
        db::Query i(c);
        // PrimeraQuincena later reads vec_monto and ven_comision_pagada from this row, and only
        // finds it with state 'A'.
        i.sql("insert into vendedor_comision (cia_codigo, ven_codigo, vec_fecha, vec_monto, vec_descuento,")
            .sql("  ven_comision_pagada, vec_estado)")
            .sql(" values (:cia, :ven, :fecha, :monto, :descuento, :pagada, 'A')")
            .bind("cia", gs_cia_codigo)
            .bind("ven", v.ven_codigo)
            .bind("fecha", hasta)
            .bind("monto", v.ventas)
            .bind("descuento", segundaQuincena ? v.descuento : 0.0)
            .bind("pagada", segundaQuincena ? v.aPagar : v.comision);
        i.exec();
    }
    tr.commit();
}

}  // namespace comisiones
