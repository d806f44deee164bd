// What the invoice screen's buttons and exits do with the saved records: save, recall, the
// financing plan, the payment breakdown and the advances grid.
#include <QLineEdit>
#include <QPushButton>

#include "core/screens/abrirformulario.h"
#include "core/context/datamodulo.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "invoicing/desglosepagos.h"
#include "invoicing/encabezado_reglas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/recuperarfactura.h"
#include "invoicing/screens/udesgloseformaspagos.h"
#include "invoicing/screens/uframeanticipos.h"
#include "invoicing/screens/uprofacturas.h"
#include "invoicing/screens/uprofacturasdesglose.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace {

const QString kDesgloseCancelado = QStringLiteral("Proceso cancelado en el desglose de pago.");

// The payment breakdown of types that ask for it, taken before the save opens its transaction
// (no dialog may wait on it). False when the user cancelled it.
bool TomarDesglose(TFProFacturas& w, factura::Factura& f)
{
    const factura::Encabezado& h = f.encabezado;
    EntradaDesglosePagos in;
    in.tdo_codigo = f.clave.tdo_codigo;
    in.numero = f.clave.fac_codigo;
    in.neto = h.fac_neto;
    in.mon_codigo = h.mon_codigo;
    in.mon_tasa = h.mon_tasa > 0 ? h.mon_tasa : 1;
    in.fecha = h.fac_fecha;
    in.titulo = w.tituloDesglosePagos();
    in.conTarjeta = w.desgloseConTarjeta();
    const std::optional<ResultadoDesglosePagos> r = TFDesgloseFormasPagos::Ejecutar(in, &w);
    if (!r) return false;
    const double razon = h.fac_subtotal > 0 ? h.fac_impuesto / h.fac_subtotal : 0;
    f.formasPago = FormasPagoDeDesglose(r->pagos, razon,
                                        gs_base_itbis_tarjeta.trimmed().toLower() == "subtotal",
                                        gs_mon_codigo);
    f.encabezado.fac_monto_recibido = r->recibido;
    f.encabezado.fac_monto_devuelto = r->devuelto;
    return true;
}

void Grabar(TFProFacturas& w)
{
    factura::Factura f = w.facturaEnPantalla();
    const TipoFactura t = LeerTipoFactura(Conexion(), f.clave.tdo_codigo);
    if (t.existe && t.presentarDesglose && !TomarDesglose(w, f)) {
        ui::advertir(kDesgloseCancelado);
        return;
    }
    GrabacionFactura g;
    g.clt_rnc = w.editclt_rnc->text().trimmed();
    // Every invoice form checks its lines' stock at the save, as its line rules have it.
    g.verificarExistencias = w.contextoLineas();
    w.completarGrabacion(g);
    if (GrabarFactura(Conexion(), f, w.estado, g)) {
        w.editfac_codigo->setText(QString::number(f.clave.fac_codigo));
        w.mostrarFactura(f);
        return;
    }
    // The lines give another net than the one shown: the screen shows the new one.
    if (g.totalCambiado) w.Recalcular(false);
    if (g.limpiarReferencia) {
        w.edittdo_codigo_referencia->clear();
        w.editdocumentoreferencia->clear();
    }
    if (!g.foco.isEmpty())
        if (auto* campo = w.findChild<QWidget*>(g.foco)) campo->setFocus();
}

// A blank number: the screen is ready for a new invoice of the type in hand.
void NuevaFactura(TFProFacturas& w)
{
    w.editncf_secuencia->clear();
    w.btnGrabar->setEnabled(true);
    w.btnDesglose->setEnabled(LeerTipoFactura(Conexion(), w.editTdo_codigo->text()).afectaPagares);
    for (QLineEdit* e : {w.edittdo_codigo_referencia, w.editfac_codigo_referencia}) {
        e->setReadOnly(false);
        e->setFocusPolicy(Qt::StrongFocus);
        e->clear();
    }
    w.editdocumentoreferencia->clear();
    w.frameAnticipos->limpiar();
    EstadoFactura& e = w.estado;
    e.gr_avance = e.gr_fac_inicial = e.gr_fac_inicial_no_pagado = e.gr_fac_completivo_inicial = 0;
    e.gr_fac_restante = e.gr_fac_monto_cuotas = 0;
    e.gi_fac_cuotas = e.gi_fac_dia_pago = 0;
    e.gs_fac_vence_completivo.clear();
    e.gs_fac_vence_inicial_npag.clear();
    e.gs_fac_vence_pcuota.clear();
}

void Recuperar(TFProFacturas& w)
{
    gi_numero_doc = 0;
    const QString texto = w.editfac_codigo->text().trimmed();
    if (texto.isEmpty()) {
        NuevaFactura(w);
        return;
    }
    factura::Factura f = w.facturaEnPantalla();
    ModoFactura modo;
    const Recuperacion r = RecuperarFactura(Conexion(), w.editTdo_codigo->text(),
                                            texto.toLongLong(), f, w.estado, &modo);
    if (r != Recuperacion::Cargada) {
        w.editfac_codigo->setFocus();
        return;
    }
    // Its customer's flags as they are today, without the exit's refusals: an invoice that has
    // its number is not refused. Buyer and commission stay as the invoice was saved with.
    const ClienteFactura cliente = LeerClienteFactura(Conexion(), f.encabezado.clt_codigo);
    w.mostrarFactura(f);
    w.conservarTipoNcf(f.encabezado.ncf_codigo);
    w.tomarCliente(cliente, false);
    // Descriptions of the seller and the payment condition as they are today.
    ui::guarded([&w] { w.editven_codigoExit(); });
    ui::guarded([&w] { w.editcpa_codigoExit(); });
    w.btnGrabar->setEnabled(modo.grabar);
    // An invoice that may still be saved is worked out again by the line rule, so what is shown
    // is what its save will store; one posted or annulled shows what it stored.
    if (modo.grabar) w.recalcularImportes();
    w.btnDesglose->setEnabled(modo.desglose &&
                              LeerTipoFactura(Conexion(), w.editTdo_codigo->text()).afectaPagares);
    for (QPushButton* b : {w.btnGrabar, w.btnImprimir, w.btnDesglose, w.btnAnticipo, w.btnRecibo,
                           w.btnPagare, w.BitBtn1})
        b->setVisible(modo.botonesVisibles);
    w.editclt_codigo->setFocus();
}

void PlanFinanciamiento(TFProFacturas& w)
{
    const factura::Factura f = w.facturaEnPantalla();
    EntradaPlanFinanciamiento in;
    in.neto = f.encabezado.fac_neto;
    in.avance = f.totalAnticipos();
    in.fechaFactura = f.encabezado.fac_fecha;
    in.diasCondicion = w.estado.li_cpa_dias;
    in.cuotasSolicitud = w.estado.li_scr_cuotas;
    // A saved invoice shows the plan it holds.
    in.documentoGrabado = f.clave.fac_codigo > 0 && w.estado.gi_fac_cuotas > 0;
    if (in.documentoGrabado) in.guardado = PlanDeEstadoFactura(w.estado);
    w.completarEntradaPlan(in);
    AbrirPlanFinanciamiento(in, &w, &w.estado);
}

}  // namespace

AccionesFactura AccionesFacturaPredeterminadas()
{
    AccionesFactura a;
    a.grabar = Grabar;
    a.recuperar = Recuperar;
    a.desglose = PlanFinanciamiento;
    a.anticipo = [](TFProFacturas& w) { w.frameAnticipos->btnAnticipoClick(); };
    // The customer's pending credit applications; the one chosen comes back through the
    // activation (gs_numero_solicitud_credito).
    a.solicitudes = [](TFProFacturas& w) {
        gs_clt_codigo = w.editclt_codigo->text().trimmed();
        AbrirFormularioMDI(QStringLiteral("TFconsultasolicitudcredito"));
    };
    return a;
}
