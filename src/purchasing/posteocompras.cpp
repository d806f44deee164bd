#include "purchasing/posteocompras.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/cambio.h"
#include "core/context/errores.h"
#include "core/documents/documento.h"
#include "core/documents/existencias.h"
#include "core/documents/funciones.h"
#include "core/documents/numeracion.h"
#include "core/context/globals.h"
#include "core/documents/procesos.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/contableinventario.h"
#include "inventory/articulos_reglas.h"
#include "inventory/motorexistencias.h"
#include "inventory/posteoinventario.h"
#include "inventory/precios_reglas.h"
#include "ledger/lineascontables.h"
#include "payables/cxp_filas.h"
#include "payables/cxp_reglas.h"
#include "payables/transaccionescxp.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "purchasing/cxp_compras.h"
#include "purchasing/recepcion_reglas.h"

namespace {

QString mayus(const QString& s)
{
    return s.trimmed().toUpper();
}

const char* const kWhereDoc =
    " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and tri_codigo = :tri";

void bindDoc(db::Query& q, const QString& tdo, qint64 tri)
{
    q.bind("cia", gs_cia_codigo).bind("loc", gs_loc_codigo).bind("tdo", tdo).bind("tri", tri);
}

// Locks the header and tells whether the purchase is still pending.
bool pendiente(db::Connection& c, const QString& tdo, qint64 tri)
{
    db::Query q(c);
    q.sql("select tri_estado from transacciones_inv").sql(kWhereDoc).sql(c.dialect().forUpdate());
    bindDoc(q, tdo, tri);
    q.open();
    return !q.isEmpty() && mayus(q.str("tri_estado")) == "P";
}

db::Row leerCompra(db::Connection& c, const QString& tdo, qint64 tri)
{
    db::Query q(c);
    q.sql("select tri.*, tdo.tdo_tipo, tdo.tdo_entrada_salida, tdo.tdo_afecta_cxp,")
        .sql("       tdo.tdo_afecta_existencia, tdo.tdo_ediario_banco, cpa.cpa_dias")
        .sql("  from transacciones_inv tri")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = tri.cia_codigo and tdo.tdo_codigo = tri.tdo_codigo")
        .sql("  left join condiciones_pago cpa")
        .sql("    on cpa.cia_codigo = tri.cia_codigo and cpa.cpa_codigo = tri.cpa_codigo")
        .sql(" where tri.cia_codigo = :cia and tri.loc_codigo = :loc")
        .sql("   and tri.tdo_codigo = :tdo and tri.tri_codigo = :tri");
    bindDoc(q, tdo, tri);
    q.open();
    return q.isEmpty() ? db::Row() : q.row();
}

QList<db::Row> leerLineas(db::Connection& c, const QString& tdo, qint64 tri)
{
    db::Query q(c);
    // Stock rows are taken in key order, the same for every posting, so two workstations
    // posting over the same articles wait for each other instead of deadlocking.
    q.sql("select d.tdo_codigo, d.tri_codigo, d.dti_item, d.tpi_codigo, d.art_codigo, d.unm_codigo,")
        .sql("       coalesce(d.dti_cantidad, 0) as dti_cantidad,")
        .sql("       coalesce(d.dti_cantidad_bonificada, 0) as dti_cantidad_bonificada,")
        .sql("       coalesce(d.dti_costo_unitario, 0) as dti_costo_unitario,")
        .sql("       coalesce(d.art_precio_sugerido, 0) as art_precio_sugerido,")
        .sql("       coalesce(d.art_markup, 0) as markup_linea,")
        .sql("       art.art_codigo as articulo, art.unm_codigo as unm_codigo_base,")
        .sql("       coalesce(art.art_markup, 0) as art_markup,")
        .sql("       coalesce(art.art_markup_costo, 0) as art_markup_costo,")
        .sql("       art.art_controla_existencia, d.dti_item_orden, d.dti_item_compra,")
        .sql("       d.dti_reparto_orden")
        .sql("  from transacciones_inv_detalle d")
        .sql("  left join articulos art")
        .sql("    on art.cia_codigo = d.cia_codigo and art.tpi_codigo = d.tpi_codigo")
        .sql("   and art.art_codigo = d.art_codigo")
        .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc")
        .sql("   and d.tdo_codigo = :tdo and d.tri_codigo = :tri")
        .sql(" order by d.tpi_codigo, d.art_codigo, d.dti_item");
    bindDoc(q, tdo, tri);
    q.open();
    return q.rows();
}

// The reception booked its quantities as goods on the way; they arrive (or never will).
void liberarTransito(db::Connection& c, const db::Row& compra, const QList<db::Row>& lineas)
{
    if (!CompaniaConTransito(c)) return;
    for (const db::Row& l : lineas)
        LiberarTransito(c, gs_cia_codigo, compra.str("alm_codigo").trimmed(), l.str("tpi_codigo"),
                        l.str("art_codigo"), l.dbl("dti_cantidad"), false);
}

void marcarEstado(db::Connection& c, const QString& tdo, qint64 tri, const QString& estado)
{
    db::Query h(c);
    h.sql("update transacciones_inv set tri_estado = :estado");
    if (estado == "A") h.sql("  , usr_codigo_actualiza = :usr").bind("usr", gs_usr_codigo);
    h.sql(kWhereDoc).bind("estado", estado);
    bindDoc(h, tdo, tri);
    h.exec();
    // The accounting lines wait in "P" for the journal; an annulled purchase takes its own back.
    QStringList tablas{"transacciones_inv_detalle"};
    if (estado == "R") tablas << "transacciones_inv_contable";
    for (const QString& tabla : tablas) {
        db::Query d(c);
        const QString columna =
            tabla == "transacciones_inv_detalle" ? "dti_estado" : "tdc_estado";
        d.sql("update " + tabla + " set " + columna + " = :estado")
            .sql(kWhereDoc)
            .bind("estado", estado);
        bindDoc(d, tdo, tri);
        // Accounting lines already summarised into a journal entry keep their mark.
        if (columna == "tdc_estado") d.sql(" and coalesce(tdc_estado, '') <> 'G'");
        d.exec();
    }
}

// The article's sale price from the line's suggestion, or from the margin over its cost.
void fijarPrecios(db::Connection& c, const db::Row& compra, const db::Row& l, double costo)
{
    if (l.str("articulo").trimmed().isEmpty()) return;
    double precio = 0, margen = 0;
    if (l.dbl("art_precio_sugerido") > 0) {
        precio = l.dbl("art_precio_sugerido");
        margen = l.dbl("markup_linea");
    } else {
        margen = l.dbl("art_markup") > 0 ? l.dbl("art_markup") : compra.dbl("tri_margen_venta");
        if (!(margen > 0)) return;
        precio = (margen / 100 + 1) * ((l.dbl("art_markup_costo") / 100 + 1) * costo);
    }
    db::Query q(c);
    q.sql("update articulos set art_precio = :precio, art_otro_precio = :precio,")
        .sql("       art_markup = :margen")
        .sql(" where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art")
        .bind("precio", precio)
        .bind("margen", margen)
        .bind("cia", gs_cia_codigo)
        .bind("tpi", l.str("tpi_codigo"))
        .bind("art", l.str("art_codigo"))
        .exec();
}

// The new costs of the purchase's warehouse reach every other warehouse of the article; what
// each had before is kept.
void copiarCostos(db::Connection& c, const QString& tdo, qint64 tri, const QString& alm,
                  const db::Row& l)
{
    const std::optional<db::Row> origen = [&]() -> std::optional<db::Row> {
        db::Query q(c);
        q.sql("select ara_ultimo_costo, ara_costo_promedio from articulos_almacen")
            .sql(" where cia_codigo = :cia and alm_codigo = :alm and tpi_codigo = :tpi")
            .sql("   and art_codigo = :art")
            .bind("cia", gs_cia_codigo)
            .bind("alm", alm)
            .bind("tpi", l.str("tpi_codigo"))
            .bind("art", l.str("art_codigo"))
            .open();
        if (q.isEmpty()) return std::nullopt;
        return q.row();
    }();
    if (!origen) return;
    db::Query otros(c);
    otros.sql("select alm_codigo, tpi_codigo, ara_ultimo_costo, ara_costo_promedio")
        .sql("  from articulos_almacen")
        .sql(" where cia_codigo = :cia and art_codigo = :art and alm_codigo <> :alm")
        .sql(" order by alm_codigo, tpi_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("art", l.str("art_codigo"))
        .bind("alm", alm)
        .open();
    for (const db::Row& o : otros.rows()) {
        db::Query borrar(c);
        borrar.sql("delete from articulo_almacen_afectado")
            .sql(kWhereDoc)
            .sql("   and alm_codigo = :alm and art_codigo = :art")
            .bind("alm", o.str("alm_codigo"))
            .bind("art", l.str("art_codigo"));
        bindDoc(borrar, tdo, tri);
        borrar.exec();
        db::Query q(c);
        q.sql("insert into articulo_almacen_afectado (cia_codigo, loc_codigo, tdo_codigo,")
            .sql("       tri_codigo, alm_codigo, art_codigo, alm_origen, ara_ultimo_costo,")
            .sql("       ara_costo_promedio, ara_ultimo_costo_anterior,")
            .sql("       ara_costo_promedio_anterior, usr_codigo_add)")
            .sql("values (:cia, :loc, :tdo, :tri, :alm, :art, :origen, :ultimo, :promedio,")
            .sql("        :ultimo_ant, :promedio_ant, :usr)")
            .bind("alm", o.str("alm_codigo"))
            .bind("art", l.str("art_codigo"))
            .bind("origen", alm)
            .bind("ultimo", origen->dbl("ara_ultimo_costo"))
            .bind("promedio", origen->dbl("ara_costo_promedio"))
            .bind("ultimo_ant", o.dbl("ara_ultimo_costo"))
            .bind("promedio_ant", o.dbl("ara_costo_promedio"))
            .bind("usr", gs_usr_codigo);
        bindDoc(q, tdo, tri);
        q.exec();
    }
    db::Query u(c);
    u.sql("update articulos_almacen set ara_ultimo_costo = :ultimo, ara_costo_promedio = :promedio")
        .sql(" where cia_codigo = :cia and art_codigo = :art and tpi_codigo = :tpi")
        .sql("   and alm_codigo <> :alm")
        .bind("ultimo", origen->dbl("ara_ultimo_costo"))
        .bind("promedio", origen->dbl("ara_costo_promedio"))
        .bind("cia", gs_cia_codigo)
        .bind("art", l.str("art_codigo"))
        .bind("tpi", l.str("tpi_codigo"))
        .bind("alm", alm)
        .exec();
}

}  // namespace

bool ComprasAfectanTodosAlmacenes(db::Connection& c)
{
    db::Query q(c);
    q.sql("select par_compras_todos_almacenes from parametros_inv where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    return !q.isEmpty() && mayus(q.str("par_compras_todos_almacenes")) == "S";
}

namespace {

// Documents of a type restricted to its users reach only the users it is granted to.
QList<db::Row> soloTiposDelUsuario(db::Connection& c, const QString& tdo, QList<db::Row> filas)
{
    db::Query t(c);
    t.sql("select tdo_restringido from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo.trimmed())
        .open();
    if (t.isEmpty() || t.str("tdo_restringido").trimmed().toLower() != "s") return filas;
    db::Query u(c);
    u.sql("select tdo_codigo from usuario_tipo_documento")
        .sql(" where cia_codigo = :cia and usr_codigo = :usr")
        .bind("cia", gs_cia_codigo)
        .bind("usr", gs_usr_codigo)
        .open();
    QSet<QString> concedidos;
    for (const db::Row& r : u.rows()) concedidos.insert(r.str("tdo_codigo").trimmed());
    filas.removeIf([&](const db::Row& r) { return !concedidos.contains(r.str("tdo_codigo").trimmed()); });
    return filas;
}

// The rows up to the first document whose warehouse the working location may not use; aviso
// then receives the message for the user.
QList<db::Row> hastaAlmacenAjeno(const QList<db::Row>& filas, QString* aviso)
{
    if (aviso) aviso->clear();
    QList<db::Row> validas;
    QString anterior;
    bool valido = true;
    for (const db::Row& r : filas) {
        const QString clave = r.str("tdo_codigo").trimmed() + '\x1f' + r.str("tri_codigo");
        if (clave != anterior) {
            anterior = clave;
            valido = ValidarAlmacenLocalidad(r.str("alm_codigo").trimmed(), gs_loc_codigo);
            if (!valido) {
                if (aviso) *aviso = kAlmacenOtraLocalidadCompras;
                break;
            }
        }
        validas << r;
    }
    return validas;
}

QList<db::Row> buscar(db::Connection& c, CriterioMovimientos k, const QString& clase,
                      const QString& estado, QString* aviso)
{
    k.clase = clase;
    k.estado = estado;
    return hastaAlmacenAjeno(BuscarMovimientosPendientes(c, k), aviso);
}

}  // namespace

QList<db::Row> BuscarComprasPendientes(db::Connection& c, const CriterioMovimientos& k,
                                       QString* aviso)
{
    CriterioMovimientos sin = k;
    sin.clase = "CO";
    sin.estado.clear();
    QList<db::Row> filas = BuscarMovimientosPendientes(c, sin);
    if (!k.tdo.trimmed().isEmpty()) filas = soloTiposDelUsuario(c, k.tdo, filas);
    return hastaAlmacenAjeno(filas, aviso);
}

QList<db::Row> BuscarComprasActualizadas(db::Connection& c, const CriterioMovimientos& k,
                                         QString* aviso)
{
    return buscar(c, k, "CO", "A", aviso);
}

QList<db::Row> BuscarDevolucionesPendientes(db::Connection& c, const CriterioMovimientos& k,
                                            QString* aviso)
{
    return buscar(c, k, "DC", QString(), aviso);
}

namespace {

// Open credits the purchase took, booked at other rates than the purchase: what the purchase was
// booked at for the part they took less what they were booked at leaves the suppliers' account
// as an exchange difference, in the purchase's own lines, so the account holds what its rows owe.
// (A purchase that took a credit is not unposted: the credit's line names it.)
void contabilizarCreditosTomados(db::Connection& c, const QString& tdo, qint64 tri,
                                 const db::Row& compra, double diferencia)
{
    if (num::esCero(diferencia)) return;
    const QString catDiferencia = CuentaDiferenciaCambio(c);
    if (catDiferencia.isEmpty()) throw Rechazo(cambio::kSinCuentaDiferencia);
    const auto suplidor = LeerSuplidorTransaccionCxp(c, compra.str("sup_codigo"));
    const QString catSuplidor = suplidor ? suplidor->cat_codigo : QString();
    if (catSuplidor.isEmpty()) throw Rechazo(kCuentaSuplidorNoValida);
    const double d = std::abs(diferencia);
    QList<LineaContableInventario> lineas;
    if (diferencia > 0)
        lineas = {{catSuplidor, d, 0}, {catDiferencia, 0, d}};
    else
        lineas = {{catDiferencia, d, 0}, {catSuplidor, 0, d}};
    AgregarLineasContablesInventario(c, {gs_cia_codigo, gs_loc_codigo, tdo, tri},
                                     compra.date("tri_fecha"), lineas,
                                     tdo + "-" + QString::number(tri));
}

// What a line brings into stock or takes out of it, as its document books it; none for a line
// without a value (its article missing).
std::optional<double> valorLinea(const QHash<int, double>& valores, const db::Row& l)
{
    const auto v = valores.constFind(l.toInt("dti_item"));
    if (v == valores.cend()) return std::nullopt;
    return *v;
}

// The purchases' own wording for a stock that cannot give the quantity.
void conTextoCompras(const std::function<void()>& mover)
{
    try {
        mover();
    } catch (const ErrorMovimiento& e) {
        if (e.text() == kExistenciaInsuficiente) throw ErrorMovimiento(kCantidadMayorExistenciaCompras);
        throw;
    }
}

}  // namespace

namespace {

// Moves q units of the reception line l (below 0: gives them back) on the purchase order: on the
// order line it names, converted into that line's unit, or over the order's lines of its
// article (ActualizarCantidadRecibidaOrden).
void moverEnOrden(db::Connection& c, const QString& tdoOrden, qint64 orden, const db::Row& l,
                  double q)
{
    const int item = l.isNull("dti_item_orden") ? 0 : l.toInt("dti_item_orden");
    double cantidad = q;
    if (item > 0) {
        db::Query u(c);
        u.sql("select unm_codigo from orden_compra_detalle")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and tri_codigo = :num and dti_item = :item")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tdoOrden)
            .bind("num", orden)
            .bind("item", item)
            .open();
        const QString unidad = u.isEmpty() ? QString() : u.str("unm_codigo").trimmed();
        const QString propia = l.str("unm_codigo").trimmed();
        if (!unidad.isEmpty() && unidad != propia) {
            const QString base = l.str("unm_codigo_base");
            cantidad = q * FactorConversionLinea(c, propia, base) / FactorConversionLinea(c, unidad, base);
        }
    }
    const QString reparto = l.str("dti_reparto_orden").trimmed();
    if (item <= 0 && q < 0 && !reparto.isEmpty()) {
        // Given back from the lines its posting reached, the last first, up to what each got.
        qint64 resto = std::llround(-q * 1000);
        QStringList partes = reparto.split(';', Qt::SkipEmptyParts);
        for (qsizetype i = partes.size() - 1; i >= 0 && resto > 0; --i) {
            const QStringList p = partes.at(i).split(':');
            if (p.size() != 2) continue;
            const qint64 tuvo = std::llround(p.at(1).toDouble() * 1000);
            const qint64 toma = i == 0 ? resto : std::min(resto, tuvo);
            if (toma <= 0) continue;
            ActualizarCantidadRecibidaOrden(tdoOrden, orden, l.str("art_codigo"),
                                            QString::number(-toma / 1000.0, 'f', 3), QString(),
                                            p.at(0).toInt());
            resto -= toma;
        }
        return;
    }
    const QList<QPair<int, qint64>> partes = ActualizarCantidadRecibidaOrden(
        tdoOrden, orden, l.str("art_codigo"), QString::number(cantidad, 'f', 3), QString(), item);
    if (item > 0 || q <= 0 || l.isNull("dti_item")) return;
    QStringList texto;
    for (const auto& [i, m] : partes) texto << QString::number(i) + ":" + QString::number(m / 1000.0, 'f', 3);
    db::Query u(c);
    u.sql("update transacciones_inv_detalle set dti_reparto_orden = :reparto")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and tri_codigo = :num and dti_item = :item")
        .bind("reparto", texto.join(';'))
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", l.str("tdo_codigo"))
        .bind("num", l.integer("tri_codigo"))
        .bind("item", l.toInt("dti_item"))
        .exec();
}

}  // namespace

Posteo ActualizarCompra(db::Connection& c, const QString& tdo, qint64 tri, bool todosAlmacenes,
                        QString* articulo)
{
    if (articulo) articulo->clear();
    db::Transaction t(c);
    if (!pendiente(c, tdo, tri)) return Posteo::Omitido;
    const db::Row compra = leerCompra(c, tdo, tri);
    if (mayus(compra.str("tdo_tipo")) != "CO") throw Rechazo(kTipoNoCompra);
    const int signo = mayus(compra.str("tdo_entrada_salida")) == "E" ? 1 : -1;
    const double tasa = compra.dbl("mon_tasa") > 0 ? compra.dbl("mon_tasa") : 1;
    const QString alm = compra.str("alm_codigo").trimmed();

    if (mayus(compra.str("tdo_afecta_cxp")) == "S") {
        // Without its payment condition the due dates of the debt are unknown.
        if (compra.isNull("cpa_dias")) throw Rechazo(kCompraSinCondicion);
        double diferencia = 0;
        EscribirCuotasCompra(c, tdo, tri, compra, static_cast<int>(compra.integer("cpa_dias")),
                             &diferencia);
        contabilizarCreditosTomados(c, tdo, tri, compra, diferencia);
    }

    const QString orden = compra.str("tdo_codigo_orden").trimmed();
    const qint64 ord = compra.integer("ord_codigo");
    const bool mueveExistencia = mayus(compra.str("tdo_afecta_existencia")) == "S";
    const QList<db::Row> lineas = leerLineas(c, tdo, tri);
    const QHash<int, double> valores =
        mueveExistencia ? ValoresLineasRecepcion(c, {gs_cia_codigo, gs_loc_codigo, tdo, tri})
                        : QHash<int, double>();
    for (const db::Row& l : lineas) {
        if (articulo) *articulo = l.str("art_codigo");
        const double q = l.dbl("dti_cantidad");
        const double b = l.dbl("dti_cantidad_bonificada");
        if (!orden.isEmpty() && ord > 0) moverEnOrden(c, orden, ord, l, signo * q);
        const double k = FactorConversionLinea(c, l.str("unm_codigo"), l.str("unm_codigo_base"));
        const double costo = l.dbl("dti_costo_unitario") / k;
        // Goods taken whole by their discount cost nothing: they set no price from it.
        if (costo > 0) fijarPrecios(c, compra, l, costo);
        if (!mueveExistencia) continue;
        MovimientoExistencia m;
        m.cia = gs_cia_codigo;
        m.alm = alm;
        m.tpi = l.str("tpi_codigo");
        m.art = l.str("art_codigo");
        m.signo = signo;
        m.cantidad = CantidadEnBase(q, k);
        m.bonificada = CantidadEnBase(b, k);
        m.costo = costo * tasa;
        // The goods enter at what their line books, free ones with them.
        if (signo > 0) m.valor = valorLinea(valores, l);
        // A line whose value is known weighs the average even at 0.00 (taken whole by its
        // discount): its units come in worth nothing.
        m.afectaCosto = signo > 0 && (costo > 0 || m.valor.has_value());
        m.promedioAbsoluto = true;
        conTextoCompras([&] { AplicarMovimiento(c, m); });
        if (todosAlmacenes) copiarCostos(c, tdo, tri, alm, l);
    }
    liberarTransito(c, compra, lineas);
    marcarEstado(c, tdo, tri, "A");
    RegistrarProcesoEjecutado(c, "actualizacion", tdo, QString::number(tri), {}, false);
    t.commit();
    return Posteo::Actualizado;
}

namespace {

// What an unposting booked for the last units it took waits on the purchase's lines to reach the
// ledger when it is posted again: it is a cost of the goods that left while the purchase was in
// their average. Annulled, the purchase never will be, so those lines go, as they are (their date
// and reference), to a posted document of the company's cost-update type holding no units, which
// the journal takes like any other; the purchase keeps its own, annulled with it.
void alojarDiferenciaDesactualizacion(db::Connection& c, const db::Row& compra, const QString& tdo,
                                      qint64 tri)
{
    const QString referencia = ReferenciaDiferenciaDesactualizacion(tdo, tri);
    QList<CamposFila> filas =
        LineasContablesReferencia(c, {gs_cia_codigo, gs_loc_codigo, tdo, tri}, referencia);
    if (filas.isEmpty()) return;
    db::Query p(c);
    p.sql("select par_tdo_ajuste_costos from parametros_inv where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    const QString tipo = p.isEmpty() ? QString() : p.str("par_tdo_ajuste_costos").trimmed();
    if (tipo.isEmpty()) throw Rechazo(kParametrosPrecioCosto);
    const qint64 numero = IncrementarSecuenciaDocumento(c, tipo, gs_loc_codigo);
    const QDateTime ahora = QDateTime::currentDateTime();
    db::Query h(c);
    h.sql("insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,")
        .sql("  tri_fecha, tri_referencia, tri_concepto, alm_codigo, mon_codigo, mon_tasa,")
        .sql("  tri_ind_autorizada, tri_estado, tri_lectura_inicial, tri_entrada_generada,")
        .sql("  tdo_codigo_origen, tri_codigo_origen, fecha_add, hora_add, usr_codigo_add)")
        .sql("values (:cia, :loc, :tdo, :tri, :fecha, :referencia, :concepto, :alm, :mon, 1,")
        .sql("  'S', 'A', 1, 'N', :tdo_origen, :tri_origen, :fecha_add, :hora_add, :usr)")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tipo)
        .bind("tri", numero)
        .bind("fecha", filas.first().first().second)
        .bind("referencia", referencia.left(20))
        .bind("concepto", QString("Diferencia de costo de la compra anulada " + tdo.trimmed() +
                                  " No.: " + QString::number(tri)))
        .bind("alm", compra.str("alm_codigo").trimmed())
        .bind("mon", gs_mon_codigo)
        .bind("tdo_origen", tdo.trimmed())
        .bind("tri_origen", tri)
        .bind("fecha_add", ahora.date())
        .bind("hora_add", ahora.time().toString("hh:mm:ss"))
        .bind("usr", gs_usr_codigo)
        .exec();
    for (CamposFila& f : filas)
        for (auto& [columna, valor] : f)
            if (columna == "tdc_estado") valor = QStringLiteral("P");
    ReescribirFilasDocumento(c, "transacciones_inv_contable", "tri_codigo", "tdc_item",
                             {gs_cia_codigo, gs_loc_codigo, tipo, numero}, filas, true);
}

}  // namespace

int AnularCompras(db::Connection& c, const QList<QPair<QString, qint64>>& documentos)
{
    db::Transaction t(c);
    int anuladas = 0;
    for (const auto& [tdo, tri] : documentos) {
        if (!pendiente(c, tdo, tri)) continue;
        const db::Row compra = leerCompra(c, tdo, tri);
        if (mayus(compra.str("tdo_tipo")) != "CO") throw Rechazo(kTipoNoCompra);
        liberarTransito(c, compra, leerLineas(c, tdo, tri));
        alojarDiferenciaDesactualizacion(c, compra, tdo, tri);
        marcarEstado(c, tdo, tri, "R");
        RegistrarProcesoEjecutado(c, "anulacion", tdo, QString::number(tri), {}, false);
        ++anuladas;
    }
    t.commit();
    return anuladas;
}

Posteo DesactualizarCompra(db::Connection& c, const QString& tdo, qint64 tri, QString* articulo)
{
    if (articulo) articulo->clear();
    db::Transaction t(c);
    db::Query e(c);
    e.sql("select tri_estado from transacciones_inv").sql(kWhereDoc).sql(c.dialect().forUpdate());
    bindDoc(e, tdo, tri);
    e.open();
    if (e.isEmpty() || mayus(e.str("tri_estado")) != "A") return Posteo::Omitido;
    const db::Row compra = leerCompra(c, tdo, tri);
    if (mayus(compra.str("tdo_tipo")) != "CO") throw Rechazo(kTipoNoCompra);

    // Saved again at another amount, its lines would replace those a journal entry summarised
    // while the ledger keeps the old amount.
    if (compra.flag("tri_entrada_generada") ||
        DocumentoConLineaTomada(c, "transacciones_inv_contable",
                                {gs_cia_codigo, gs_loc_codigo, tdo, tri}))
        throw Rechazo(kCompraEnDiario);
    // Deleting a debt that payments or notes were applied to would leave them naming nothing.
    if (CxpConAplicaciones(c, tdo, tri)) throw Rechazo(kCompraConAplicaciones);

    if (mayus(compra.str("tdo_afecta_existencia")) == "S") {
        const QString alm = compra.str("alm_codigo").trimmed();
        const QHash<int, double> valores =
            ValoresLineasRecepcion(c, {gs_cia_codigo, gs_loc_codigo, tdo, tri});
        for (const db::Row& l : leerLineas(c, tdo, tri)) {
            if (articulo) *articulo = l.str("art_codigo");
            const double k =
                FactorConversionLinea(c, l.str("unm_codigo"), l.str("unm_codigo_base"));
            if (!l.flag("art_controla_existencia")) continue;
            // A warehouse the article never had stays without its row.
            if (!LeerArticuloAlmacen(c, l.str("art_codigo"), alm)) continue;
            MovimientoExistencia m;
            m.cia = gs_cia_codigo;
            m.alm = alm;
            m.tpi = l.str("tpi_codigo");
            m.art = l.str("art_codigo");
            m.signo = -1;
            // What the posting moved: each quantity in base units on its own, and the value it
            // brought in, so posting again equals one posting. Refused, naming the article, when
            // the stock no longer holds them.
            m.cantidad = CantidadEnBase(l.dbl("dti_cantidad"), k);
            m.bonificada = CantidadEnBase(l.dbl("dti_cantidad_bonificada"), k);
            m.valor = valorLinea(valores, l);
            m.afectaCosto = false;
            double salio = 0;
            conTextoCompras([&] { salio = AplicarMovimiento(c, m); });
            // Taking the last units takes the row's whole value, while the purchase's lines only
            // ever book what it brought in: the rest, on its own lines, is a cost of the goods
            // that left in between, booked when it is posted again with them.
            // Marked apart: saving it again in the reception window writes its own lines anew
            // and must keep these, or the ledger would hold the value taken with no line for it.
            if (m.valor)
                AgregarDiferenciaSalida(c, {gs_cia_codigo, gs_loc_codigo, tdo, tri}, m.tpi, m.art,
                                        ContrapartidaSalida::CostoArticulo, salio - *m.valor,
                                        ReferenciaDiferenciaDesactualizacion(tdo, tri));
        }
    }
    // Posting raised the order's received quantities and let the goods arrive: pending again,
    // the order waits for them once more and they are on the way again.
    const QList<db::Row> lineas = leerLineas(c, tdo, tri);
    const QString orden = compra.str("tdo_codigo_orden").trimmed();
    const qint64 ord = compra.integer("ord_codigo");
    QList<QPair<QString, double>> transito;
    // The order gets back each line's quantity in the reverse of the order posting gave it, so
    // a line naming no order line finds the article's lines as its posting left them.
    if (!orden.isEmpty() && ord > 0)
        for (auto l = lineas.crbegin(); l != lineas.crend(); ++l)
            moverEnOrden(c, orden, ord, *l, -l->dbl("dti_cantidad"));
    for (const db::Row& l : lineas) transito.append({l.str("art_codigo"), l.dbl("dti_cantidad")});
    if (CompaniaConTransito(c))
        ReservarTransitoInventario(c, {gs_cia_codigo, gs_loc_codigo, tdo, 0},
                                   compra.str("alm_codigo").trimmed(), transito,
                                   "ara_entradas_transito");
    BorrarCuotasCompra(c, tdo, tri);
    marcarEstado(c, tdo, tri, "P");
    RegistrarProcesoEjecutado(c, "desactualizacion", tdo, QString::number(tri), {}, false);
    t.commit();
    return Posteo::Actualizado;
}

QString ReferenciaDiferenciaDesactualizacion(const QString& tdo, qint64 tri)
{
    return tdo.trimmed() + "-" + QString::number(tri) + " DIF";
}

// ---------------------------------------------------------------- purchase returns

namespace {

constexpr double kCentavoDevolucion = 0.005;

// Where the return's credit goes, as its posting applies it now: the purchase's open instalments
// in their order, then the supplier's other open debts of the location in the return's currency
// booked at its rate, earliest due first, so the supplier is not paid it again; what is still
// left stays open on the return's own row, a credit of the supplier. A debt booked at another
// rate is left alone: settling it would make an exchange difference the return's entry has no
// line for. Each document releases what it was booked at across its instalments
// (cambio::SaldosDocumentos), the credit left open is carried at the return's rate.
struct RepartoDevolucion {
    QList<AplicacionCxp> lineas;
    double abierto = 0;
    double pesos = 0;
};

RepartoDevolucion repartirDevolucion(db::Connection& c, const db::Row& dev, double neto,
                                     bool bloquear)
{
    const QString tdoCompra = dev.str("tdo_codigo_orden").trimmed();
    const qint64 compra = dev.integer("ord_codigo");
    const QString mon = dev.str("mon_codigo").trimmed();
    const auto tasaDe = [&](double t) {
        return mon.isEmpty() || mon == gs_mon_codigo.trimmed() || !(t > 0) ? 1.0 : t;
    };
    const double tasa = tasaDe(dev.dbl("mon_tasa"));
    const QString documento =
        "(select coalesce(sum(y.cxp_balance), 0) from transacciones_cxp y"
        "  where y.cia_codigo = x.cia_codigo and y.loc_codigo = x.loc_codigo"
        "    and y.tdo_codigo = x.tdo_codigo and y.cxp_codigo = x.cxp_codigo) as documento";
    db::Query abiertas(c);
    abiertas.sql("select x.tdo_codigo, x.cxp_codigo, x.pag_codigo, x.cxp_referencia, x.cxp_ncf,")
        .sql("       coalesce(x.cxp_balance, 0) as cxp_balance, coalesce(x.mon_tasa, 0) as tasa,")
        .sql("       " + documento)
        .sql("  from transacciones_cxp x")
        .sql(" where x.cia_codigo = :cia and x.loc_codigo = :loc and x.tdo_codigo = :tdo")
        .sql("   and x.cxp_codigo = :num and " + CondicionCxpConBalance("x"))
        .sql(" order by x.cxp_item")
        .sql(bloquear ? c.dialect().forUpdate() : QString())
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdoCompra)
        .bind("num", compra)
        .open();

    RepartoDevolucion r;
    const QDate fecha = dev.date("tri_fecha");
    cambio::SaldosDocumentos saldos;
    qint64 pesos = 0;
    double resta = neto;
    const auto tomar = [&](const db::Row& k) {
        const double monto = num::redondearMonto(std::min(resta, k.dbl("cxp_balance")));
        const QString tdoDeuda = k.str("tdo_codigo").trimmed();
        const qint64 numero = k.integer("cxp_codigo");
        r.lineas.append({.fecha = fecha,
                         .monto = monto,
                         .tdo_referencia = tdoDeuda,
                         .cxp_referencia = numero,
                         .pag_referencia = k.str("pag_codigo").trimmed(),
                         .referencia = k.str("cxp_referencia").trimmed(),
                         .ncf = k.str("cxp_ncf").trimmed()});
        pesos += num::centavos(saldos.Liberar(tdoDeuda + "|" + QString::number(numero),
                                              k.dbl("documento"), monto, tasaDe(k.dbl("tasa"))));
        resta -= monto;
    };
    for (const db::Row& k : abiertas.rows()) {
        if (resta <= kCentavoDevolucion) break;
        tomar(k);
    }
    if (resta > kCentavoDevolucion) {
        db::Query otras(c);
        otras.sql("select x.tdo_codigo, x.cxp_codigo, x.pag_codigo, x.cxp_referencia, x.cxp_ncf,")
            .sql("       coalesce(x.cxp_balance, 0) as cxp_balance, coalesce(x.mon_tasa, 0) as tasa,")
            .sql("       " + documento)
            .sql("  from transacciones_cxp x join tipos_documentos d")
            .sql("    on d.cia_codigo = x.cia_codigo and d.tdo_codigo = x.tdo_codigo")
            .sql(" where x.cia_codigo = :cia and x.loc_codigo = :loc and x.sup_codigo = :sup")
            .sql("   and x.cxp_estado = 'A' and " + CondicionCxpConBalance("x"))
            .sql("   and d.tdo_debito_credito = 'D' and d.tdo_afecta_cxp = 'S'")
            .sql("   and coalesce(x.mon_codigo, '') = :mon")
            .sql("   and not (x.tdo_codigo = :tdo and x.cxp_codigo = :num)")
            .sql(" order by x.cxp_fecha_vence, x.tdo_codigo, x.cxp_codigo, x.cxp_item")
            .sql(bloquear ? c.dialect().forUpdate() : QString())
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("sup", dev.str("sup_codigo").trimmed())
            .bind("mon", mon)
            .bind("tdo", tdoCompra)
            .bind("num", compra)
            .open();
        for (const db::Row& k : otras.rows()) {
            if (resta <= kCentavoDevolucion) break;
            if (std::llround(tasaDe(k.dbl("tasa")) * 10000) != std::llround(tasa * 10000)) continue;
            tomar(k);
        }
    }
    r.abierto = std::max(0.0, num::redondearMonto(resta));
    pesos += num::centavos(cambio::Pesos(r.abierto, tasa));
    r.pesos = pesos / 100.0;
    return r;
}

// The supplier's credit for the return as a posted payable row, applied where
// repartirDevolucion puts it; the row owes what was applied nowhere.
void acreditarDevolucion(db::Connection& c, const QString& tdo, qint64 tri, const db::Row& dev)
{
    const RepartoDevolucion reparto = repartirDevolucion(c, dev, dev.dbl("tri_costo_neto"), true);

    // The return's own row, written anew.
    db::Query borrar(c);
    borrar.sql("delete from transacciones_cxp")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxp_codigo = :tri and cxp_item = 1");
    bindDoc(borrar, tdo, tri);
    borrar.exec();
    const double neto = dev.dbl("tri_costo_neto");
    DocumentoCxp d;
    d.tdo_codigo = tdo;
    d.cxp_codigo = tri;
    d.sup_codigo = dev.str("sup_codigo").trimmed();
    d.referencia = dev.str("tri_referencia").trimmed();
    d.fecha = dev.date("tri_fecha");
    d.ncf = dev.str("tri_ncf").trimmed();
    d.ccg_codigo = dev.str("ccg_codigo").trimmed();
    d.mon_codigo = dev.str("mon_codigo").trimmed();
    d.mon_tasa = dev.dbl("mon_tasa");
    const QDate vence = dev.isNull("tri_fecha_vence") ? d.fecha : dev.date("tri_fecha_vence");
    EscribirFilasCxp(c, d, {{.item = 1, .vence = vence, .monto = neto,
                             .itbis = dev.dbl("tri_total_itbis")}});
    EscribirAplicacionesCxp(c, tdo, tri, true, reparto.lineas);
    db::Query saldo(c);
    saldo.sql("update transacciones_cxp set cxp_balance = :abierto, cxp_monto_pagado = :pagado")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxp_codigo = :tri and cxp_item = 1")
        .bind("abierto", reparto.abierto)
        .bind("pagado", num::redondearMonto(neto - reparto.abierto));
    bindDoc(saldo, tdo, tri);
    saldo.exec();
}

// The order line the purchase line raised waits for the returned quantity again: the return
// line's purchase line, read as its posting read it.
void devolverAOrden(db::Connection& c, const QString& tdoOrden, qint64 orden,
                    const QString& tdoCompra, qint64 compra, const db::Row& l)
{
    const int item = l.isNull("dti_item_compra") ? 0 : l.toInt("dti_item_compra");
    std::optional<db::Row> linea;
    if (item > 0)
        for (const db::Row& x : leerLineas(c, tdoCompra, compra))
            if (x.toInt("dti_item") == item) linea = x;
    if (!linea) {
        // A line saved before it named its purchase line: by its article.
        ActualizarCantidadRecibidaOrden(tdoOrden, orden, l.str("art_codigo"),
                                        QString::number(-l.dbl("dti_cantidad"), 'f', 3), QString());
        return;
    }
    // The quantity in the purchase line's unit, which the order line's conversion starts from.
    double q = l.dbl("dti_cantidad");
    const QString propia = l.str("unm_codigo").trimmed();
    const QString compraUnidad = linea->str("unm_codigo").trimmed();
    if (!propia.isEmpty() && !compraUnidad.isEmpty() && propia != compraUnidad) {
        const QString base = l.str("unm_codigo_base");
        q = q * FactorConversionLinea(c, propia, base) / FactorConversionLinea(c, compraUnidad, base);
    }
    moverEnOrden(c, tdoOrden, orden, *linea, -q);
}

bool filaExistencia(db::Connection& c, const QString& alm, const QString& tpi, const QString& art)
{
    db::Query q(c);
    q.sql("select 1 as hay from articulos_almacen")
        .sql(" where cia_codigo = :cia and alm_codigo = :alm and tpi_codigo = :tpi")
        .sql("   and art_codigo = :art")
        .bind("cia", gs_cia_codigo)
        .bind("alm", alm)
        .bind("tpi", tpi)
        .bind("art", art)
        .open();
    return !q.isEmpty();
}

}  // namespace

double PesosCreditoDevolucionCompra(db::Connection& c, const QString& tdo, qint64 tri, double neto)
{
    const db::Row dev = leerCompra(c, tdo, tri);
    if (dev.isEmpty()) return 0;
    return repartirDevolucion(c, dev, neto, false).pesos;
}

Posteo ActualizarDevolucionCompra(db::Connection& c, const QString& tdo, qint64 tri,
                                  QString* articulo)
{
    if (articulo) articulo->clear();
    db::Transaction t(c);
    if (!pendiente(c, tdo, tri)) return Posteo::Omitido;
    const db::Row dev = leerCompra(c, tdo, tri);
    if (mayus(dev.str("tdo_tipo")) != "DC") throw Rechazo(kTipoNoCompra);
    if (dev.isNull("cpa_dias")) throw Rechazo(kCompraSinCondicion);
    const double tasa = dev.dbl("mon_tasa") > 0 ? dev.dbl("mon_tasa") : 1;
    const QString alm = dev.str("alm_codigo").trimmed();

    // The purchase's own order, whose lines received the goods now going back.
    QString tdoOrden;
    qint64 orden = 0;
    {
        db::Query q(c);
        q.sql("select tdo_codigo_orden, ord_codigo from transacciones_inv")
            .sql(kWhereDoc);
        bindDoc(q, dev.str("tdo_codigo_orden").trimmed(), dev.integer("ord_codigo"));
        q.open();
        if (!q.isEmpty()) {
            tdoOrden = q.str("tdo_codigo_orden").trimmed();
            orden = q.integer("ord_codigo");
        }
    }

    // The entry and the goods' values as the credit applies now, before it moves the rows it
    // releases: the supplier's line is what they release.
    const ClaveDocumento clave{gs_cia_codigo, gs_loc_codigo, tdo, tri};
    if (mayus(dev.str("tdo_ediario_banco")) == "E")
        ReescribirFilasDocumento(c, "transacciones_inv_contable", "tri_codigo", "tdc_item", clave,
                                 DetalleContableRecepcion(c, clave, true));
    const bool mueveExistencia = mayus(dev.str("tdo_afecta_existencia")) == "S";
    const QHash<int, double> valores =
        mueveExistencia ? ValoresLineasRecepcion(c, clave, true) : QHash<int, double>();
    if (mayus(dev.str("tdo_afecta_cxp")) == "S") acreditarDevolucion(c, tdo, tri, dev);

    for (const db::Row& l : leerLineas(c, tdo, tri)) {
        if (articulo) *articulo = l.str("art_codigo");
        const double q = l.dbl("dti_cantidad");
        if (!tdoOrden.isEmpty() && orden > 0)
            devolverAOrden(c, tdoOrden, orden, dev.str("tdo_codigo_orden").trimmed(),
                           dev.integer("ord_codigo"), l);
        const double k = FactorConversionLinea(c, l.str("unm_codigo"), l.str("unm_codigo_base"));
        if (!mueveExistencia) continue;
        MovimientoExistencia m;
        m.cia = gs_cia_codigo;
        m.alm = alm;
        m.tpi = l.str("tpi_codigo");
        m.art = l.str("art_codigo");
        m.signo = -1;
        m.cantidad = CantidadEnBase(q, k);
        m.costo = l.dbl("dti_costo_unitario") / k * tasa;
        // The goods leave at what the return books, not at the average: what stays keeps the
        // cost of the other purchases. Refused, naming the article, below zero.
        m.valor = valorLinea(valores, l);
        m.afectaCosto = false;
        // Without a value (its article gone), a warehouse that never held the article owes it:
        // its row starts below zero.
        m.validarSalida = filaExistencia(c, alm, m.tpi, m.art);
        double salio = 0;
        conTextoCompras([&] { salio = AplicarMovimiento(c, m); });
        // The last units take the stock's whole value with them: what it was worth beyond what
        // the supplier takes back (or short of it) is a cost of the goods, not stock.
        if (m.valor)
            AgregarDiferenciaSalida(c, {gs_cia_codigo, gs_loc_codigo, tdo, tri}, m.tpi, m.art,
                                    ContrapartidaSalida::CostoArticulo, salio - *m.valor);
    }
    marcarEstado(c, tdo, tri, "A");
    t.commit();
    return Posteo::Actualizado;
}

int AnularDevolucionesCompra(db::Connection& c, const QList<QPair<QString, qint64>>& documentos)
{
    db::Transaction t(c);
    int anuladas = 0;
    for (const auto& [tdo, tri] : documentos) {
        if (!pendiente(c, tdo, tri)) continue;
        marcarEstado(c, tdo, tri, "R");
        ++anuladas;
    }
    t.commit();
    return anuladas;
}
