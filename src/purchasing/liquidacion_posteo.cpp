#include "purchasing/liquidacion_posteo.h"

#include <optional>

#include "core/context/errores.h"
#include "core/cuadrecontable.h"
#include "core/documents/existencias.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "inventory/motorexistencias.h"
#include "payables/cxp_filas.h"
#include "purchasing/liquidacion_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace liqimp {

namespace {

const char* const kWhereLiq =
    " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and liq_numero = :num";

QString mayusPosteoLiq(const QString& s)
{
    return s.trimmed().toUpper();
}

void bindLiq(db::Query& q, const QString& tdo, qint64 numero)
{
    q.bind("cia", gs_cia_codigo).bind("loc", gs_loc_codigo).bind("tdo", tdo).bind("num", numero);
}

// Locks the header and tells whether the liquidation is still pending.
bool liquidacionPendiente(db::Connection& c, const QString& tdo, qint64 numero)
{
    db::Query q(c);
    q.sql("select liq_estado from liquidacion").sql(kWhereLiq).sql(c.dialect().forUpdate());
    bindLiq(q, tdo, numero);
    q.open();
    return !q.isEmpty() && mayusPosteoLiq(q.str("liq_estado")) == "P";
}

db::Row leerCabeceraLiq(db::Connection& c, const QString& tdo, qint64 numero)
{
    db::Query q(c);
    q.sql("select liq.*, tdo.tdo_tipo, tdo.tdo_entrada_salida, tdo.tdo_afecta_cxp,")
        .sql("       tdo.tdo_afecta_existencia")
        .sql("  from liquidacion liq")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = liq.cia_codigo and tdo.tdo_codigo = liq.tdo_codigo")
        .sql(" where liq.cia_codigo = :cia and liq.loc_codigo = :loc")
        .sql("   and liq.tdo_codigo = :tdo and liq.liq_numero = :num");
    bindLiq(q, tdo, numero);
    q.open();
    return q.isEmpty() ? db::Row() : q.row();
}

// The lines in item order with their article (absent when it is not in the master).
QList<db::Row> leerLineasLiq(db::Connection& c, const QString& tdo, qint64 numero)
{
    db::Query q(c);
    q.sql("select d.lid_item, d.tpi_codigo, d.art_codigo, d.unm_codigo, d.sar_codigo,")
        .sql("       coalesce(d.lid_cantidad, 0) as lid_cantidad,")
        .sql("       coalesce(d.lid_costo_unitario, 0) as lid_costo_unitario,")
        .sql("       coalesce(d.lid_costo_fob, 0) as lid_costo_fob,")
        .sql("       coalesce(d.lid_total, 0) as lid_total,")
        .sql("       coalesce(d.lid_precio, 0) as lid_precio,")
        .sql("       coalesce(d.lid_otro_precio, 0) as lid_otro_precio,")
        .sql("       coalesce(d.lid_total_fob, 0) as lid_total_fob,")
        .sql("       art.art_codigo as articulo, art.unm_codigo as unm_base,")
        .sql("       art.art_ind_ensamblado, coalesce(art.art_factor_dimension, 0)")
        .sql("         as art_factor_dimension")
        .sql("  from liquidacion_detalle d")
        .sql("  left join articulos art on art.cia_codigo = d.cia_codigo")
        .sql("   and art.tpi_codigo = d.tpi_codigo and art.art_codigo = d.art_codigo")
        .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc")
        .sql("   and d.tdo_codigo = :tdo and d.liq_numero = :num")
        .sql(" order by d.lid_item");
    bindLiq(q, tdo, numero);
    q.open();
    return q.rows();
}

void escribirCxpLiq(db::Connection& c, const QString& tdo, qint64 numero, const db::Row& liq)
{
    db::Query e(c);
    e.sql("select 1 from transacciones_cxp")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxp_codigo = :num and cxp_item = 1");
    bindLiq(e, tdo, numero);
    e.open();
    if (!e.isEmpty()) throw RechazoProceso(kLiqCxpYaExiste);
    DocumentoCxp d;
    d.tdo_codigo = tdo;
    d.cxp_codigo = numero;
    d.sup_codigo = liq.str("sup_codigo").trimmed();
    d.referencia = liq.str("liq_numero_factura").trimmed();
    d.fecha = liq.date("liq_fecha");
    d.cpa_codigo = liq.str("cpa_codigo").trimmed();
    // The total is in pesos: the payable carries the base currency at rate 1.
    d.mon_codigo = gs_mon_codigo;
    d.mon_tasa = 1;
    const QDate vence = liq.date("liq_fecha_vence").isValid() ? liq.date("liq_fecha_vence") : d.fecha;
    EscribirFilasCxp(c, d, {{.item = 1, .vence = vence, .monto = liq.dbl("liq_total")}});
}

void escribirEntradaLiq(db::Connection& c, const QString& tdo, qint64 numero, const db::Row& liq)
{
    const QDateTime ahora = MomentoServidor(c);
    const QDate vence = liq.date("liq_fecha_vence").isValid() ? liq.date("liq_fecha_vence")
                                                              : liq.date("liq_fecha");
    // A plain insert: an inventory document already under this key refuses the posting.
    db::Query q(c);
    q.sql("insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,")
        .sql("  tri_fecha, tri_fecha_vence, tri_referencia, alm_codigo, sup_codigo,")
        .sql("  tri_costo_bruto, tri_total_descuento, tri_total_itbis, tri_costo_neto, tri_estado,")
        .sql("  fecha_add, hora_add)")
        .sql("values (:cia, :loc, :tdo, :num, :fecha, :vence, :ref, :alm, :sup,")
        .sql("  :bienes, 0, :itbis, :total, 'A', :hoy, :hora)")
        .bind("fecha", liq.value("liq_fecha"))
        .bind("vence", vence)
        .bind("ref", liq.str("liq_numero_factura").trimmed())
        .bind("alm", liq.str("alm_codigo").trimmed())
        .bind("sup", liq.str("sup_codigo").trimmed())
        .bind("total", liq.dbl("liq_total"))
        .bind("bienes", ValorMercanciaLiquidacion(liq.dbl("liq_total"), liq.dbl("liq_itbis")))
        .bind("itbis", cuadre::Parte(liq.dbl("liq_itbis")))
        .bind("hoy", ahora.date())
        .bind("hora", ahora.time().toString("hh:mm:ss"));
    bindLiq(q, tdo, numero);
    q.exec();
}

// Last cost, FOB cost and prices of the article in one statement; the prices overwrite only
// when the company says so, else they fill an article without price.
void actualizarArticuloLiq(db::Connection& c, const db::Row& l, bool afectaPrecios)
{
    db::Query q(c);
    q.sql("update articulos set art_ultimo_costo = :costo, art_otro_costo = :fob,");
    if (afectaPrecios) {
        q.sql("  art_precio = :precio, art_otro_precio = :otro");
    } else {
        q.sql("  art_precio = case when coalesce(art_precio, 0) > 0 then art_precio else :precio end,")
            .sql("  art_otro_precio = case when coalesce(art_otro_precio, 0) > 0")
            .sql("       then art_otro_precio else :otro end");
    }
    q.sql(" where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art")
        .bind("costo", l.dbl("lid_costo_unitario"))
        .bind("fob", l.dbl("lid_costo_fob"))
        .bind("precio", l.dbl("lid_precio"))
        .bind("otro", l.dbl("lid_otro_precio"))
        .bind("cia", gs_cia_codigo)
        .bind("tpi", l.str("tpi_codigo"))
        .bind("art", l.str("art_codigo"));
    q.exec();
}

// The line's goods at their stock value, its ITBIS what the line owes beyond them.
void escribirLineaLiq(db::Connection& c, const QString& tdo, qint64 numero, int item,
                      const db::Row& liq, const db::Row& l, double valor, double neto)
{
    // The quantity stands in the line's own unit; a line without one is in the base unit.
    QString unm = l.str("unm_codigo").trimmed();
    if (unm.isEmpty()) unm = l.str("unm_base").trimmed();
    db::Query q(c);
    q.sql("insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,")
        .sql("  dti_item, dti_fecha, alm_codigo, tpi_codigo, art_codigo, unm_codigo, dti_cantidad,")
        .sql("  dti_costo_unitario, dti_monto_descuento, dti_monto_itbis, dti_costo_total,")
        .sql("  dti_costo_neto)")
        .sql("values (:cia, :loc, :tdo, :num, :item, :fecha, :alm, :tpi, :art, :unm, :cantidad,")
        .sql("  :costo, 0, :itbis, :valor, :neto)")
        .bind("item", item)
        .bind("fecha", liq.value("liq_fecha"))
        .bind("alm", liq.str("alm_codigo").trimmed())
        .bind("tpi", l.str("tpi_codigo"))
        .bind("art", l.str("art_codigo"))
        .bind("unm", unm)
        .bind("cantidad", l.dbl("lid_cantidad"))
        .bind("costo", l.dbl("lid_costo_unitario"))
        .bind("itbis", cuadre::Resto(neto, {valor}))
        .bind("valor", valor)
        .bind("neto", neto);
    bindLiq(q, tdo, numero);
    q.exec();
}

// One article the line's goods reach: the article itself, or a component of it.
struct DestinoLiq {
    QString art;
    double cantidad = 0;  // in the line's unit (components: times their share)
    double costo = 0;     // per base unit
};

QList<DestinoLiq> destinosLiq(db::Connection& c, const db::Row& l, double costoBase)
{
    const double q = l.dbl("lid_cantidad");
    if (mayusPosteoLiq(l.str("art_ind_ensamblado")) != "S")
        return {{l.str("art_codigo"), q, costoBase}};
    db::Query k(c);
    k.sql("select art_codigo_componente, coalesce(art_cantidad, 0) as art_cantidad,")
        .sql("       coalesce(art_costo, 0) as art_costo")
        .sql("  from articulos_ensamblados")
        .sql(" where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art")
        .sql(" order by art_codigo_componente")
        .bind("cia", gs_cia_codigo)
        .bind("tpi", l.str("tpi_codigo"))
        .bind("art", l.str("art_codigo"))
        .open();
    QList<DestinoLiq> out;
    for (const db::Row& r : k.rows())
        out << DestinoLiq{r.str("art_codigo_componente"), q * r.dbl("art_cantidad"),
                          r.dbl("art_costo")};
    return out;
}

std::optional<db::Row> filaAlmacenLiq(db::Connection& c, const QString& tabla, const QString& alm,
                                      const QString& tpi, const QString& art,
                                      const QString& sar = {})
{
    db::Query q(c);
    q.sql("select coalesce(ara_existencia, 0) as ara_existencia,")
        .sql("       coalesce(ara_costo_promedio, 0) as ara_costo_promedio")
        .sql("  from " + tabla)
        .sql(" where cia_codigo = :cia and alm_codigo = :alm and tpi_codigo = :tpi")
        .sql("   and art_codigo = :art")
        .bind("cia", gs_cia_codigo)
        .bind("alm", alm)
        .bind("tpi", tpi)
        .bind("art", art);
    if (!sar.isNull()) q.sql("   and sar_codigo = :sar").bind("sar", sar);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    return q.row();
}

// The goods of one line into stock: the article or each component, alerts collected.
void moverExistenciasLiq(db::Connection& c, const db::Row& liq, const db::Row& l, double k,
                         double costoBase, double valor, QStringList* alertas)
{
    const int signo = mayusPosteoLiq(liq.str("tdo_entrada_salida")) == "E" ? 1 : -1;
    const bool compra = mayusPosteoLiq(liq.str("tdo_tipo")) == "CO";
    const QString alm = liq.str("alm_codigo").trimmed();
    const QString tpi = l.str("tpi_codigo");
    const QString sar = l.str("sar_codigo").trimmed();
    const bool ensamblado = mayusPosteoLiq(l.str("art_ind_ensamblado")) == "S";
    const QList<DestinoLiq> destinos = destinosLiq(c, l, costoBase);
    // The warehouse rows as they stood before the entry, for the serial rows' average.
    QList<std::optional<db::Row>> antes;
    for (const DestinoLiq& d : destinos) {
        antes << filaAlmacenLiq(c, "articulos_almacen", alm, tpi, d.art);
        const double cambio = signo * d.cantidad * k;
        if (!antes.last() || !alertas) continue;
        // Alerts only: an entry that still leaves the stock short is posted all the same.
        if (!ValidarPuntoReorden(alm, d.art, cambio))
            *alertas << "Alerta de Punto de Reorden para el articulo: '" + d.art + "'" +
                            " en el Almacen: " + "'" + alm + "'";
        if (!ValidarExistenciaMinima(alm, d.art, cambio))
            *alertas << "Alerta de Existencia Minima para el articulo: '" + d.art + "'" +
                            " en el Almacen: " + "'" + alm + "'";
    }
    if (destinos.isEmpty()) return;

    MovimientoExistencia m;
    m.cia = gs_cia_codigo;
    m.alm = alm;
    m.tpi = tpi;
    m.art = l.str("art_codigo");
    m.signo = signo;
    m.cantidad = l.dbl("lid_cantidad") * k;
    m.costo = costoBase;
    // The goods enter at the line's value as booked, not at its cost of four decimals times the
    // quantity: the stock's value moves by what the entry books.
    if (signo > 0 && m.cantidad > 0) m.valor = valor;
    m.afectaCosto = signo > 0 && costoBase > 0;
    m.promedioComoGuardado = true;
    m.atenderBackorder = compra;
    m.costoComponentes = true;
    try {
        if (ensamblado)
            AplicarMovimientoEnsamblado(c, m);
        else
            AplicarMovimiento(c, m);
    } catch (const ErrorMovimiento& e) {
        if (e.text() == kExistenciaInsuficiente) throw ErrorMovimiento(kLiqCantidadMayorExistencia);
        throw;
    }
    if (sar.isEmpty()) return;
    for (int i = 0; i < destinos.size(); ++i) {
        const DestinoLiq& d = destinos.at(i);
        MovimientoExistencia s;
        s.cia = gs_cia_codigo;
        s.alm = alm;
        s.tpi = tpi;
        s.art = d.art;
        s.signo = signo;
        s.cantidad = d.cantidad;
        s.costo = d.costo;
        s.afectaCosto = signo > 0 && d.costo > 0;
        s.promedioComoGuardado = true;
        // A serial already in the warehouse is averaged from the warehouse row as it stood;
        // a new one starts at the entry's cost.
        if (filaAlmacenLiq(c, "seriales_almacen", alm, tpi, d.art, sar)) {
            const std::optional<db::Row>& a = antes.at(i);
            s.existenciaPrevia = a ? a->dbl("ara_existencia") : 0;
            s.promedioPrevio = a ? a->dbl("ara_costo_promedio") : 0;
            s.pesoPromedio = d.cantidad * k;
        }
        MoverSerial(c, s, sar);
    }
}

// The company liquidates in the second format (its menu opens that screen).
bool segundoFormatoLiq(db::Connection& c)
{
    db::Query q(c);
    q.sql("select cia_formato_liquidacion from companias where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    return !q.isEmpty() && q.str("cia_formato_liquidacion").trimmed() == "2";
}

void marcarLiq(db::Connection& c, const QString& tdo, qint64 numero, const QString& estado)
{
    db::Query q(c);
    q.sql("update liquidacion set liq_estado = :estado").sql(kWhereLiq).sql("   and liq_estado = 'P'");
    q.bind("estado", estado);
    bindLiq(q, tdo, numero);
    q.exec();
}

}  // namespace

QList<db::Row> BuscarLiquidacionesPendientes(db::Connection& c, const CriterioLiquidaciones& k)
{
    db::Query q(c);
    q.sql("select liq.tdo_codigo, liq.liq_numero, liq.liq_fecha, liq.sup_codigo, sup.sup_nombre,")
        .sql("       liq.alm_codigo, d.lid_item, d.art_codigo, art.art_descripcion,")
        .sql("       coalesce(d.lid_cantidad, 0) as lid_cantidad,")
        .sql("       coalesce(d.lid_costo_unitario, 0) as lid_costo_unitario,")
        .sql("       coalesce(d.lid_total, 0) as lid_total")
        .sql("  from liquidacion liq")
        .sql("  join liquidacion_detalle d on d.cia_codigo = liq.cia_codigo")
        .sql("   and d.loc_codigo = liq.loc_codigo and d.tdo_codigo = liq.tdo_codigo")
        .sql("   and d.liq_numero = liq.liq_numero")
        .sql("  left join suplidores sup")
        .sql("    on sup.cia_codigo = liq.cia_codigo and sup.sup_codigo = liq.sup_codigo")
        .sql("  left join articulos art on art.cia_codigo = d.cia_codigo")
        .sql("   and art.tpi_codigo = d.tpi_codigo and art.art_codigo = d.art_codigo")
        .sql(" where liq.cia_codigo = :cia and liq.loc_codigo = :loc")
        .sql("   and coalesce(liq.liq_estado, '') not in ('R', 'A')")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo);
    bool ok = false;
    const qint64 desde = k.desdeNumero.trimmed().toLongLong(&ok);
    if (ok) q.sql("   and liq.liq_numero >= :desde").bind("desde", desde);
    const qint64 hasta = k.hastaNumero.trimmed().toLongLong(&ok);
    if (ok) q.sql("   and liq.liq_numero <= :hasta").bind("hasta", hasta);
    if (k.desdeFecha.isValid()) q.sql("   and liq.liq_fecha >= :fd").bind("fd", k.desdeFecha);
    // The whole last day counts, whatever time a date carries.
    if (k.hastaFecha.isValid())
        q.sql("   and liq.liq_fecha < :fh").bind("fh", k.hastaFecha.addDays(1));
    if (!k.alm.trimmed().isEmpty()) q.sql("   and liq.alm_codigo = :alm").bind("alm", k.alm.trimmed());
    if (!k.sup.trimmed().isEmpty()) q.sql("   and liq.sup_codigo = :sup").bind("sup", k.sup.trimmed());
    q.sql(" order by liq.tdo_codigo, liq.liq_numero, d.lid_item");
    q.open();
    return q.rows();
}

Posteo ActualizarLiquidacion(db::Connection& c, const QString& tdo, qint64 numero,
                             QStringList* alertas, QString* articulo)
{
    if (articulo) articulo->clear();
    QStringList avisos;
    db::Transaction t(c);
    if (!liquidacionPendiente(c, tdo, numero)) return Posteo::Omitido;
    db::Query par(c);
    par.sql("select par_liquidacion_afecta_precios from parametros_inv where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    if (par.isEmpty()) throw RechazoProceso(kLiqSinParametrosInv);
    const bool afectaPrecios = mayusPosteoLiq(par.str("par_liquidacion_afecta_precios")) == "S";
    const db::Row liq = leerCabeceraLiq(c, tdo, numero);
    if (liq.isEmpty()) return Posteo::Omitido;

    if (mayusPosteoLiq(liq.str("tdo_afecta_cxp")) == "S") escribirCxpLiq(c, tdo, numero, liq);
    escribirEntradaLiq(c, tdo, numero, liq);
    const bool mueveExistencia = mayusPosteoLiq(liq.str("tdo_afecta_existencia")) == "S";
    const QList<db::Row> lineas = leerLineasLiq(c, tdo, numero);
    // The costs are spread over the goods by their FOB: lines whose FOB is not the header's
    // would take costs that belong to goods not on them, or leave some on none.
    // The second format shares them by each line's FOB unit price and keeps its own figures.
    if (!segundoFormatoLiq(c)) {
        qint64 fobLineas = 0;
        for (const db::Row& l : lineas) {
            LineaLiquidacion x;
            x.costoFob = l.dbl("lid_costo_fob");
            x.cantidad = l.dbl("lid_cantidad");
            x.totalFob = l.dbl("lid_total_fob");
            x.factorDimension = l.dbl("art_factor_dimension");
            fobLineas += cuadre::Centavos(FobLineaLiquidacion(x));
        }
        const QString fob =
            DiferenciaFobLiquidacion(cuadre::Monto(fobLineas), liq.dbl("liq_costo_fob"));
        if (!fob.isEmpty()) throw RechazoProceso(fob);
    }
    // lid_total is the landed cost of one unit of the quantity, rounded: the lines owe their
    // shares of the liquidation's total in proportion to it, to the cent, so they add up to the
    // entry's header and to the payable; their goods enter stock at the value the save booked
    // them at (the total less the ITBIS paid, shared alike).
    QList<double> pesos;
    for (const db::Row& l : lineas) pesos << l.dbl("lid_cantidad") * l.dbl("lid_total");
    const QList<double> netos = cuadre::Repartir(liq.dbl("liq_total"), pesos);
    const QList<ValorLineaLiquidacion> valores = ValoresLineasLiquidacion(
        c, gs_cia_codigo, gs_loc_codigo, tdo, numero, liq.dbl("liq_total"), liq.dbl("liq_itbis"));
    int item = 0;
    for (const db::Row& l : lineas) {
        if (articulo) *articulo = l.str("art_codigo");
        if (l.isNull("articulo")) throw RechazoProceso(kLiqArticuloNoEncontrado);
        actualizarArticuloLiq(c, l, afectaPrecios);
        const double k = FactorConversionLinea(c, l.str("unm_codigo"), l.str("unm_base"));
        const double cantidad = l.dbl("lid_cantidad");
        const double valor = valores.at(item).valor;
        // The goods enter stock at the line's value, so stock, payable and entry agree.
        const double costoBase = cantidad * k > 0 ? num::redondear(valor / (cantidad * k), 4)
                                                  : l.dbl("lid_costo_unitario") / k;
        escribirLineaLiq(c, tdo, numero, item + 1, liq, l, valor, netos.at(item));
        ++item;
        if (mueveExistencia) moverExistenciasLiq(c, liq, l, k, costoBase, valor, &avisos);
    }
    marcarLiq(c, tdo, numero, "A");
    t.commit();
    if (alertas) *alertas << avisos;
    return Posteo::Actualizado;
}

int RechazarLiquidaciones(db::Connection& c, const QList<QPair<QString, qint64>>& liquidaciones)
{
    db::Transaction t(c);
    int rechazadas = 0;
    for (const auto& [tdo, numero] : liquidaciones) {
        if (!liquidacionPendiente(c, tdo, numero)) continue;
        marcarLiq(c, tdo, numero, "R");
        ++rechazadas;
    }
    t.commit();
    return rechazadas;
}

}  // namespace liqimp
