/*
 * Ties the pro-forma screen to its printing and its authorisation. Printing copies the screen's
 * fields into a request, lets PrepararImpresionPrefactura decide, and applies the answer to the
 * screen. Authorising at save goes through AfectarInventarioPrefactura instead. Both paths finish
 * an authorisation in trasAutorizar, which disables saving.
 */
#include "invoicing_variants/screens/uimpresionprefactura.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "invoicing_variants/prefacturas_autorizacion.h"
#include "invoicing_variants/reports/prefacturas_impresion.h"
#include "invoicing_variants/screens/uproprefacturas.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// Its goods have left stock: the pro-forma is never saved again from this screen.
void trasAutorizar(TfproPrefacturas& f)
{
    f.ls_estado_documento = "A";
    f.btnGrabar->setEnabled(false);
    f.btngrabarlimpiar->setEnabled(false);
}

}  // namespace

void ImprimirPrefacturaPantalla(TfproPrefacturas& f)
{
    ui::guarded([&f] {
        PeticionImpresionPrefactura p;
        p.tdo_codigo = f.editTdo_codigo->text();
        p.numero = f.editPrf_Codigo->text();
        p.caj_codigo = f.editcaj_codigo->text();
        p.cajaUsuario = f.ls_caja_usuario;
        p.ccd_turno = f.gs_caj_turno;
        p.formato = f.gs_formato_impresion;
        p.imprimirPrecio = f.cbprecio->isChecked();
        p.vendedorPorLinea = f.vendedorPorLinea();
        ImpresionPrefactura r = PrepararImpresionPrefactura(Conexion(), p);
        // When the answer asks for the cash desk, the focus goes there and nothing is printed or
        // changed on the screen.
        if (r.enfocarCaja) {
            f.editcaj_codigo->setFocus();
            return;
        }
        f.editcaj_codigo->setText(r.caj_codigo);
        // Comes before the report check, so a pro-forma authorised just now is locked even when
        // there is no report to print.
        if (r.autorizadaAhora) trasAutorizar(f);
        if (!r.reporte) return;
        if (r.vistaPrevia)
            r.reporte->print(&f);
        else
            r.reporte->printToPrinter(&f);
    });
}

// Errors that are not the authorisation's own refusals pass to the caller unchanged. In either
// case the throw skips trasAutorizar, so the save buttons stay as they were.
void AutorizarPrefacturaPantalla(TfproPrefacturas& f)
{
    const ClaveDocumento k{gs_cia_codigo, gs_loc_codigo, f.editTdo_codigo->text().trimmed(),
                           static_cast<qint64>(ConvertirTextoANumero(f.editPrf_Codigo->text()))};
    try {
        AfectarInventarioPrefactura(Conexion(), k, f.editcaj_codigo->text());
    } catch (const db::Error& e) {
        // The save names the failure after its cancellation message; an own refusal has been
        // shown by then and leaves the reason empty.
        if (!EsRechazoPropioAutorizacion(e)) throw;
        ui::informar(e.text());
        throw Rechazo(QString());
    }
    trasAutorizar(f);
}

// Must run on the screen's actions before they are used, as it fills in the two handlers.
void ConectarImpresionPrefactura(AccionesPrefactura& a)
{
    a.imprimir = ImprimirPrefacturaPantalla;
    a.autorizarAlGrabar = AutorizarPrefacturaPantalla;
}
