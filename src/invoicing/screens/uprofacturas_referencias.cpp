// The invoice screen's reference documents: a quotation or pro-forma named in the reference
// fields, and a customer's credit application. Both load only into a new invoice.
#include <QGroupBox>
#include <algorithm>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "invoicing/encabezado_reglas.h"
#include "invoicing/referencias_reglas.h"
#include "invoicing/screens/uframeprefacturas.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "invoicing/screens/uprofacturas.h"

namespace {

bool facturaNueva(const TFProFacturas& w) { return w.editfac_codigo->text().trimmed().isEmpty(); }

// The picked-up document on screen with its customer: the customer's flags as the customer
// field's exit reads them, the buyer's name, address, telephone and RNC as the document has them.
void mostrarDocumento(TFProFacturas& w, const factura::Factura& f, const ClienteFactura& cf,
                      const referencias::Carga& r)
{
    w.mostrarFactura(f);
    w.tomarCliente(cf, true);
    const factura::Encabezado& e = f.encabezado;
    w.editcliente->setText(e.clt_nombres);
    w.estado.gs_clt_direccion = e.clt_direccion;
    w.estado.gs_clt_telefono = e.clt_telefono;
    if (!r.rnc.isEmpty()) w.editclt_rnc->setText(r.rnc);
}

void cargarReferencia(TFProFacturas& w)
{
    const QString tdo = w.edittdo_codigo_referencia->text().trimmed();
    const QString numero = w.editfac_codigo_referencia->text().trimmed();
    if (tdo.isEmpty() || numero.isEmpty() || !facturaNueva(w)) return;
    factura::Factura f = w.facturaEnPantalla();
    const referencias::Carga r =
        referencias::CargarReferencia(fdatamodulo->principal(), tdo, numero.toLongLong(), f,
                                      w.contextoLineas().itbis);
    ClienteFactura cf;
    try {
        if (!r.ok()) throw Rechazo(r.error);
        // Refused before anything on screen changes: the document's own terms, then its
        // customer as the customer field would take it.
        w.verificarCarga(f, r);
        cf = w.verificarClienteDocumento(f.encabezado.clt_codigo);
    } catch (const Rechazo&) {
        w.editfac_codigo_referencia->setFocus();
        throw;
    }
    w.estado.prefacturasFusionadas.clear();
    mostrarDocumento(w, f, cf, r);
    w.editven_codigo->setFocus();
    w.Recalcular(false);
    w.documentoCargado(r);
}

void importarSolicitud(TFProFacturas& w)
{
    const QString numero = w.editnumero_solicitud_credito->text().trimmed();
    if (numero.isEmpty() || !facturaNueva(w)) return;
    const EstadoFactura& e = w.estado;
    const referencias::ReglasSolicitud k{
        .requiereAprobacion = e.gb_requiere_aprobar_scr,
        .ncfLocalidad = gb_loc_ind_ncf,
        .ncfTipo = e.gb_tdo_ind_ncf,
        .clientePagaItbis = e.gs_clt_paga_itbis.trimmed().toUpper() == "S",
        .transparentarItbis = e.gb_transparentar_itbis,
        .tresD = gb_ind_tres_d,
        .itbis = gr_cia_itbis,
        .tipoAfectaExistencia = e.ls_tdo_afecta_existencia.trimmed().toUpper() != "N",
    };
    factura::Factura f = w.facturaEnPantalla();
    const referencias::Carga r =
        referencias::ImportarSolicitudCredito(fdatamodulo->principal(), numero, k, f);
    if (!r.ok()) {
        if (r.error == referencias::kSinCliente) {
            w.editnumero_solicitud_credito->clear();
            w.editclt_codigo->setFocus();
        } else {
            w.editnumero_solicitud_credito->setFocus();
        }
        throw Rechazo(r.error);
    }
    // Its lines replace any pro-formas merged before: those stay open.
    w.estado.prefacturasFusionadas.clear();
    w.mostrarFactura(f);
    // The financing plan reads the application's amount and instalments from the field.
    w.editnumero_solicitud_credito->setProperty("monto", r.monto);
    w.editnumero_solicitud_credito->setProperty("cuotas", r.cuotas);
    w.Recalcular(true);
    w.documentoCargado(r);
}

// "***": the pro-forma picker over the lines, for the invoice's customer when one is typed.
void mostrarPrefacturas(TFProFacturas& w)
{
    if (!facturaNueva(w)) return;
    if (w.edittdo_codigo_referencia->text().trimmed().isEmpty()) {
        w.edittdo_codigo_referencia->setFocus();
        throw Rechazo("Antes, debe seleccionar el tipo de documento de referencia.");
    }
    TFrameprefacturas& p = *w.Frameprefacturas1;
    if (!w.editclt_codigo->text().trimmed().isEmpty()) {
        p.editClt_Codigo->setText(w.editclt_codigo->text().trimmed());
        p.editClt_CodigoExit();
    }
    // Over the lines, taller when the criteria need the room.
    QRect g = w.sgDetalle->geometry();
    const int alto = std::max(g.height(), p.sizeHint().height());
    g.setTop(std::max(0, g.bottom() - alto));
    p.setGeometry(g);
    p.raise();
    p.show();
    p.pnlcriterio->show();
}

// "Aceptar" of the picker: the ticked pro-formas merged into the invoice.
void cargarPrefacturas(TFProFacturas& w)
{
    TFrameprefacturas& p = *w.Frameprefacturas1;
    const QString anterior = gs_prefactura;
    p.btn1Click();
    if (p.picks().isEmpty() || !facturaNueva(w)) return;
    if (!ui::preguntar("Desea generar una factura con las PRE-FACTURAS seleccionadas?")) {
        // Nothing merged: a save must not close the pro-formas ticked here.
        gs_prefactura = anterior;
        return;
    }
    factura::Factura f = w.facturaEnPantalla();
    const referencias::Carga r = referencias::FusionarPrefacturas(fdatamodulo->principal(), p.picks(), f);
    ClienteFactura cf;
    try {
        if (!r.ok()) throw Rechazo(r.error);
        cf = w.verificarClienteDocumento(f.encabezado.clt_codigo);
    } catch (const Rechazo&) {
        gs_prefactura = anterior;
        throw;
    }
    // The save closes exactly the pro-formas merged here.
    w.estado.prefacturasFusionadas = r.prefacturas;
    mostrarDocumento(w, f, cf, r);
    w.memOrden->setPlainText(p.memoOrden->toPlainText());
    p.hide();
    w.Recalcular(false);
    w.editven_codigo->setFocus();
}

}  // namespace

void ConectarReferenciasFactura(AccionesFactura& a)
{
    a.referencia = cargarReferencia;
    a.solicitud = importarSolicitud;
    a.prefacturas = mostrarPrefacturas;
    a.prefacturasElegidas = cargarPrefacturas;
}
