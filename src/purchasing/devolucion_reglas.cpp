#include "purchasing/devolucion_reglas.h"

#include "core/cuadrecontable.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/itbis.h"
#include "inventory/ajustes_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "purchasing/recepcion_reglas.h"

void CalcularLineaDevolucion(LineaDevolucionCompra& l)
{
    // The one line rule, without discount, at the line's own rate; a cost that holds the tax
    // has the tax as its share.
    const double tasa = l.tasaItbis > 0 ? l.tasaItbis : 0;
    const itbis::Importe i =
        itbis::CalcularImporte(l.cantidad, l.costo, 0, tasa, l.itbisIncluido && tasa > 0);
    l.itbis = i.impuesto;
    l.descuento = 0;
    l.importe = i.neto;
}

double MontoSinItbisDevolucion(const LineaDevolucionCompra& l)
{
    if (l.itbisIncluido && l.tasaItbis > 0)
        return cuadre::Monto(cuadre::Centavos(l.importe) - cuadre::Centavos(l.itbis));
    return cuadre::Parte(l.cantidad * l.costo);
}

namespace {

double tasaArticuloDevolucion(const db::Row& articulo)
{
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
    if (linea.str("dti_itbis_incluido").trimmed().toUpper() == "S" &&
        cuadre::Centavos(linea.dbl("dti_monto_itbis")) != 0)
        return num::redondear(linea.dbl("dti_costo_bruto") *
                                  (1 - linea.dbl("dti_descuento") / 100),
                              4);
    return devolucion || linea.dbl("dti_costo_unitario") > 0 ? linea.dbl("dti_costo_unitario")
                                                               : linea.dbl("dti_costo_bruto");
}

void ValidarTipoDevolucion(db::Connection& c, const QString& tdo_codigo)
{
    db::Query q(c);
    q.sql("select tdo_tipo, tdo_entrada_salida from tipos_documentos")
        .sql(" where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .open();
    if (q.isEmpty()) throw Rechazo("Tipo de documento no valido.");
    if (q.str("tdo_entrada_salida").trimmed() != "S") throw Rechazo(kNoEsSalida);
    if (q.str("tdo_tipo").trimmed() != "DC") throw Rechazo(kNoEsDevolucionCompra);
}

bool GrabarDevolucionCompra(db::Connection& c, DevolucionCompra& d, GrabadorDocumento* grabador)
{
    GrabadorDocumento propio(TablasTransaccionesInventario());
    GrabadorDocumento& g = grabador ? *grabador : propio;
    db::Row tipo;
    // The costs are copied from the purchase in its currency: the return carries it and its rate.
    QString moneda = gs_mon_codigo;
    double tasa = 1;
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
    g.alModificar = [](const db::Row& existente) {
        if (existente.str("tri_estado").trimmed() != "P") throw Rechazo(kEstadoNoModificable);
    };
    g.contables = [&](db::Connection& cx,
                      const ClaveDocumento& k) -> std::optional<QList<CamposFila>> {
        if (tipo.str("tdo_ediario_banco").trimmed() != "E") return QList<CamposFila>();
        return DetalleContableRecepcion(cx, k, true);
    };

    DocumentoAGrabar doc;
    doc.tdo_codigo = d.tdo_codigo.trimmed();
    doc.numero = d.numero;
    itbis::SumaLineas suma;
    for (LineaDevolucionCompra l : d.lineas) {
        if (l.art_codigo.trimmed().isEmpty()) continue;
        // The save works the line out by the rule too: what it stores is what the header adds.
        CalcularLineaDevolucion(l);
        const bool incluido = l.itbisIncluido && l.tasaItbis > 0;
        // A cost that holds the tax is kept as typed; the goods are worth the amount without it.
        const double total = MontoSinItbisDevolucion(l);
        const double unitario = incluido ? num::redondear(l.costo / (1 + l.tasaItbis / 100), 4)
                                         : l.costo;
        suma.agregar(itbis::ImporteDe(total, 0, total, l.itbis, l.importe));
        doc.lineas << CamposFila{{"dti_fecha", d.fecha},
                                 {"alm_codigo", d.alm_codigo.trimmed()},
                                 {"tpi_codigo", gs_tpi_codigo},
                                 {"art_codigo", l.art_codigo.trimmed()},
                                 {"unm_codigo", l.unm_codigo.trimmed()},
                                 {"dti_cantidad", l.cantidad},
                                 {"dti_costo_bruto", l.costo},
                                 {"dti_costo_unitario", unitario},
                                 {"dti_costo_total", total},
                                 {"dti_monto_descuento", l.descuento},
                                 {"dti_monto_itbis", l.itbis},
                                 {"dti_costo_neto", l.importe},
                                 {"dti_porciento_itbis", l.tasaItbis > 0 ? l.tasaItbis : 0.0},
                                 {"dti_itbis_incluido", incluido ? "S" : "N"},
                                 {"dti_estado", "P"}};
    }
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
    doc.encabezadoAlCrear = {{"tri_entrada_generada", "N"}};
    g.completarEncabezado = [&](db::Connection&, const ClaveDocumento&, bool, CamposFila& h) {
        h.append({"mon_codigo", moneda});
        h.append({"mon_tasa", tasa});
    };
    if (!g.grabar(c, doc)) return false;
    d.numero = doc.numero;
    return true;
}
