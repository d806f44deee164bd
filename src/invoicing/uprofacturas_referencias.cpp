// The invoice screen's reference documents: a quotation or pro-forma named in the reference
// fields, and a customer's credit application. Both load only into a new invoice.
#include <QLineEdit>

#include "core/datamodulo.h"
#include "core/errores.h"
#include "core/globals.h"
#include "invoicing/referencias_reglas.h"
#include "invoicing/uprofacturas.h"

namespace {

// An invoice counts as new while its number field is blank. Both loaders test this, so they cannot
// overwrite an invoice that already has a number.
bool facturaNueva(const TFProFacturas& w) { return w.editfac_codigo->text().trimmed().isEmpty(); }

void cargarReferencia(TFProFacturas& w)
{
    const QString tdo = w.edittdo_codigo_referencia->text().trimmed();
    const QString numero = w.editfac_codigo_referencia->text().trimmed();
    if (tdo.isEmpty() || numero.isEmpty() || !facturaNueva(w)) return;
    // The load works on a copy of the screen's invoice. If it is refused, the copy is dropped and
    // the user's data stays as typed, with the cursor on the reference number.
    factura::Factura f = w.facturaEnPantalla();
    const referencias::Carga r =
        referencias::CargarReferencia(fdatamodulo->principal(), tdo, numero.toLongLong(), f);
    if (!r.ok()) {
        w.editfac_codigo_referencia->setFocus();
        throw Rechazo(r.error);
    }
    w.mostrarFactura(f);
    // Set after mostrarFactura so that showing the invoice cannot replace it; a blank one leaves
    // the field alone.
    if (!r.rnc.isEmpty()) w.editclt_rnc->setText(r.rnc);
    w.editven_codigo->setFocus();
    w.Recalcular(false);
}

void importarSolicitud(TFProFacturas& w)
{
    const QString numero = w.editnumero_solicitud_credito->text().trimmed();
    if (numero.isEmpty() || !facturaNueva(w)) return;
    const EstadoFactura& e = w.estado;
    // The rules are gathered here from the screen's state and the globals, so the import takes
    // them as plain values. Blank settings fall on different sides: the customer pays ITBIS just
    // with "S", while the type affects stock with anything but "N".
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
        // With no customer the number is cleared and the cursor goes to the customer field; other
        // refusals keep the number so it can be corrected.
        if (r.error == referencias::kSinCliente) {
            w.editnumero_solicitud_credito->clear();
            w.editclt_codigo->setFocus();
        } else {
            w.editnumero_solicitud_credito->setFocus();
        }
        throw Rechazo(r.error);
    }
    w.mostrarFactura(f);
    // The financing plan reads the application's amount and instalments from the field.
    w.editnumero_solicitud_credito->setProperty("monto", r.monto);
    w.editnumero_solicitud_credito->setProperty("cuotas", r.cuotas);
    w.Recalcular(true);
}

}  // namespace

// Stores both loaders in the invoice screen's actions. They are private to this file, so other
// code reaches them through these two hooks.
void ConectarReferenciasFactura()
{
    AccionesFactura& a = TFProFacturas::acciones();
    a.referencia = cargarReferencia;
    a.solicitud = importarSolicitud;
}
