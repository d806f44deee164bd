// The point of sale's save: a sale made an invoice and written through the invoice save.

#include "pos/ventapos.h"

#include <QFile>
#include <QScopeGuard>
#include <QTextStream>
#include <cmath>

#include "core/context/globals.h"
#include "core/cuadrecontable.h"
#include "core/itbis.h"
#include "core/movimientoscaja.h"
#include "inventory/articulos_reglas.h"
#include "inventory/precios_reglas.h"
#include "invoicing/estadofactura.h"
#include "invoicing/financiamiento.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteofactura.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "pos/tarjetapvta.h"
#include "pos/ventapos_comun.h"

namespace pvta {

namespace {

// The operator of a sale made with nobody logged in: the user of the seller, else of the desk.
QString OperadorVenta(db::Connection& c, const QString& ven_codigo, const QString& caj_codigo)
{
    for (const auto& [columna, valor] : {std::pair{QStringLiteral("ven_codigo"), ven_codigo},
                                         std::pair{QStringLiteral("caj_codigo"), caj_codigo}}) {
        if (blanco(valor)) continue;
        db::Query q(c);
        q.sql("select usr_codigo from usuarios where " + columna + " = :v")
            .sql(" order by usr_codigo")
            .bind("v", valor.trimmed());
        const db::Row u = primeraFila(q);
        if (!u.isEmpty() && !blanco(u.str("usr_codigo"))) return u.str("usr_codigo").trimmed();
    }
    return {};
}

factura::Factura aFactura(const VentaPvta& v, const ContextoGrabacion& k)
{
    factura::Factura f;
    f.clave.tdo_codigo = v.tdo_codigo.trimmed().toUpper();
    f.clave.fac_codigo = v.fac_codigo;
    factura::Encabezado& h = f.encabezado;
    h.fac_fecha = v.fecha;
    h.clt_codigo = v.clt_codigo.trimmed();
    h.clt_nombres = v.cliente.trimmed();
    h.ven_codigo = v.ven_codigo.trimmed();
    h.cpa_codigo = k.cpa_codigo.trimmed();
    h.fac_concepto = QStringLiteral("VENTA PUNTO DE VENTA");
    h.fac_bruto = v.totales.bruto;
    h.fac_descuento = v.totales.descuento;
    h.fac_subtotal = v.totales.subtotal;
    h.fac_impuesto = v.totales.impuesto;
    h.fac_neto = v.totales.neto;
    h.fac_costo = v.totales.costo;
    h.mon_codigo = gs_mon_codigo;
    h.mon_tasa = 1;
    h.caj_codigo = v.caj_codigo.trimmed();
    h.ncf_codigo = v.ncf_codigo.trimmed();
    h.fac_ncf = v.fac_ncf;
    h.fac_monto_recibido = v.recibido;
    h.fac_monto_devuelto = v.devuelto;
    for (const LineaPvta& l : v.lineas) {
        if (l.vacia()) continue;
        factura::Linea d;
        d.alm_codigo = k.almacen;
        d.art_codigo = l.art_codigo.trimmed();
        d.sar_codigo = l.sar_codigo;
        d.unm_codigo = l.unm_codigo;
        d.dfa_cantidad = l.cantidad;
        d.dfa_precio = l.precioSinItbis;
        d.dfa_precio_itbis = l.precio;  // as shown: the recall shows it again
        d.dfa_porciento_itbis = l.porcientoItbis;
        d.dfa_pdescuento = l.pdescuento;
        d.dfa_bruto = l.bruto;
        d.dfa_descuento = l.descuento;
        d.dfa_subtotal = l.subtotal;
        d.dfa_impuesto = l.impuesto;
        d.dfa_neto = l.neto;
        d.dfa_costo_unitario = l.costo;
        d.ven_comision = l.comision;
        d.lin_codigo = l.lin_codigo;
        d.sbl_codigo = l.sbl_codigo;
        d.dfa_comentario = l.comentario;
        d.art_despacho_conduce = QStringLiteral("N");
        f.lineas << d;
    }
    f.formasPago = v.pagos;
    for (factura::FormaPago& p : f.formasPago)
        if (blanco(p.usr_codigo)) p.usr_codigo = gs_usr_codigo;  // the sale's operator
    f.anticipos = v.anticipos;
    // The advances grid holds type and number: its documents are of the working location.
    for (factura::AnticipoAplicado& a : f.anticipos)
        if (blanco(a.loc_codigo)) a.loc_codigo = gs_loc_codigo;
    return f;
}

}  // namespace

ResultadoGrabacion GrabarVentaPvta(db::Connection& c, VentaPvta& v, const ContextoGrabacion& k)
{
    ResultadoGrabacion r;
    auto rehusar = [&](const QString& foco, const QString& texto) {
        r.foco = foco;
        if (!texto.isEmpty()) ui::advertir(texto);
        return r;
    };
    const QString tdo = v.tdo_codigo.trimmed().toUpper();
    // With nobody logged in the sale's rows carry its operator (the seller's or the desk's
    // user); the working user stays blank, so what is typed and listed afterwards is not the
    // cashier's.
    const QString usuarioTrabajo = gs_usr_codigo;
    const auto restaurarUsuario = qScopeGuard([&] { gs_usr_codigo = usuarioTrabajo; });
    if (blanco(gs_usr_codigo)) gs_usr_codigo = OperadorVenta(c, v.ven_codigo, v.caj_codigo);
    // The NCF class and what the posting needs are read in one statement, each checked where it
    // always was.
    const bool sinRnc = blanco(v.clt_rnc) && !blanco(v.ncf_codigo);
    QString faltaParaPostear;
    QString creditoFiscal;
    bool autorizar = false;
    if (!v.retenida)
        faltaParaPostear = FaltaParaPostearFactura(c, k.cpa_codigo, v.ncf_codigo, tdo, &autorizar,
                                                   &creditoFiscal);
    else if (sinRnc)
        creditoFiscal = CreditoFiscalClase(c, v.ncf_codigo);
    if (sinRnc && creditoFiscal == "S")
        return rehusar("editclt_codigo", "STOP!!! Le falta el RNC al cliente.");
    if (!blanco(k.tdoDefault) && tdo != k.tdoDefault.trimmed().toUpper() &&
        !blanco(k.tdoValorFiscal) && tdo != k.tdoValorFiscal.trimmed().toUpper())
        return rehusar("editTdo_codigo",
                       "Usted no puede facturar con el tipo de documento seleccionado.");
    if (!blanco(k.usrCaja) && v.caj_codigo.trimmed().toUpper() != k.usrCaja.trimmed().toUpper())
        return rehusar("editcaj_codigo", "Usted no puede facturar desde la caja seleccionada.");
    if (v.retenida && !v.vouchers.isEmpty()) return rehusar({}, kRetenidaConTarjeta);
    if (blanco(tdo)) return rehusar("editTdo_codigo", "Debe especificar un tipo de documento.!");
    if (blanco(k.almacen)) return rehusar({}, "Debe especificar un almacen.!");
    if (!v.fecha.isValid()) v.fecha = QDate::currentDate();
    if (v.totales.lineas <= 0 && !v.retenida)
        return rehusar("editart_codigo", "Debe especificar un artículo.!");

    RecalculoPvta rc = RecalcularPvta(c, v.lineas, k.itbis, k.descuentoGlobal,
                                      k.controlarExistencia, k.almacen, k.costoUtilizado);
    rc.totales.filas = v.totales.filas;
    rc.totales.lineas = v.totales.lineas;
    // What was shown is what was paid: a net that the lines no longer give is not stored under
    // the payments made for it (a held sale holds none and takes the new one).
    const bool cambio = cuadre::Centavos(rc.totales.neto) != cuadre::Centavos(v.totales.neto);
    v.totales = rc.totales;
    if (cambio && !v.retenida) {
        r.totalCambiado = true;
        return rehusar({}, TotalCambiado(v.totales.neto));
    }
    if (!rc.sinConversion.isEmpty()) return rehusar("sgDetalle", kSinConversionUnidad);
    if (!rc.sinExistencia.isEmpty() && k.controlarExistencia) {
        ui::advertir("No hay existencia suficiente para los siguientes codigos de productos:");
        ui::advertir(rc.sinExistencia.join(", "));
        return rehusar("editart_codigo", {});
    }

    // What the posting reads is checked before anything is written: a paid sale never stays
    // pending for want of a setting. A held sale is not posted, so it needs none of it.
    // A type that asks for authorisation is posted when printed.
    bool postear = false;
    if (!v.retenida) {
        if (!faltaParaPostear.isEmpty()) return rehusar({}, faltaParaPostear);
        postear = !autorizar;
    }

    // A sale saved before (held, or recalled) keeps the NCF it was given: it is never drawn twice.
    if (v.fac_codigo > 0 && blanco(v.fac_ncf)) {
        db::Query q(c);
        q.sql("select fac_ncf from facturas where cia_codigo = :cia and loc_codigo = :loc")
            .sql("   and tdo_codigo = :tdo and fac_codigo = :fac")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tdo)
            .bind("fac", v.fac_codigo);
        v.fac_ncf = primeraFila(q).str("fac_ncf").trimmed();
    }
    factura::Factura f = aFactura(v, k);
    EstadoFactura e;
    e.gs_loc_codigo_factura = gs_loc_codigo;
    e.gs_clt_telefono = v.telefono;
    e.gs_clt_direccion = v.direccion;
    e.gs_clt_descripcion = v.descripcion;
    e.gs_clt_cedula = v.cedula;
    e.gs_clt_apodo = v.apodo;
    e.gs_pro_codigo = v.pro_codigo;
    e.gs_sec_codigo = v.sec_codigo;
    e.gr_clt_comision = v.cltComision;
    e.gs_ccd_turno = v.caj_turno;
    e.gb_fac_ncf_por_compania = k.ncfPorCompania;
    if (v.plan && !v.retenida) {
        f.plan = *v.plan;
        PlanAEstadoFactura(*v.plan, e);
    }
    GrabacionFactura g;
    g.clt_rnc = v.clt_rnc;
    g.retenida = v.retenida;
    g.puntoVenta = true;
    g.trasPaso = k.trasPaso;
    g.trasPasoDocumento = k.trasPasoDocumento;
    g.trasFormasPago = [&v, tdo](db::Connection& cx, qint64 numero) {
        PostTransaccionTarjeta(cx, gs_cia_codigo, gs_loc_codigo, tdo, numero, v.vouchers);
    };
    // Posted in the save's commit, one flush of the disk for both; a refused posting leaves the
    // sale saved and pending.
    PosteoAlGrabar posteo;
    if (postear) PostearAlGrabar(g, posteo);
    if (!GuardarFactura(c, f, e, g)) {
        r.foco = g.foco;
        return r;
    }
    if (!g.advertenciaNCF.isEmpty()) ui::advertir(g.advertenciaNCF);
    v.fac_codigo = f.clave.fac_codigo;
    v.fac_ncf = f.encabezado.fac_ncf;
    r.grabada = true;
    if (!postear) return r;
    if (posteo.posteada) {
        AplicarPosteoFactura(posteo.resultado);
        r.posteada = true;
    } else {
        ui::advertir(kCanceladoFactura);
        if (posteo.rechazo && !posteo.rechazo->isEmpty()) ui::advertir(*posteo.rechazo);
    }
    return r;
}

}  // namespace pvta
