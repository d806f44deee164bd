/*
 * Annuls the pro-forma in hand from the list kept by the base class. After the confirmations,
 * Anular does the work on the database and the grid row is removed without reloading the list. The
 * kind of exception decides whether a failed attempt also removes the row.
 */
#include "invoicing_variants/screens/uproanulacionprefacturas.h"

#include <QDebug>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/screens/uformas.h"
#include "invoicing_variants/prefacturas_abiertas.h"
#include "platform/ui/botonespregunta.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"

Tfproanulacionprefacturas::Tfproanulacionprefacturas(QWidget* parent)
    : TFproListaPrefacturas("fproanulacionprefacturas", "Anulación de PreFacturas", "Anular",
                            "btnAnular", parent)
{
    // The base class owns the two action buttons; these are second names for the same widgets.
    btnAnular = btnAccion;
    btnAnular2 = btnAccion2;
    quitarAlImprimir = false;
}

void Tfproanulacionprefacturas::btnAnularClick()
{
    QString tdo;
    qint64 numero = 0;
    if (!filaActual(&tdo, &numero)) return;
    if (!ui::confirmarDosVeces(prefacturasabiertas::kDeseaAnular, prefacturasabiertas::kSeguroAnular,
                               ui::BotonesPregunta::AceptarCancelar, ui::kConfirmacionEnfatica))
        return;
    // The row number is taken before the call because both success and a Rechazo remove that row.
    const int fila = sgTransacciones->row();
    try {
        prefacturasabiertas::Anular(fdatamodulo->principal(), tdo, numero);
    } catch (const db::Error& e) {
        // Invoiced or annulled meanwhile: it is no longer open, so it leaves the list.
        if (dynamic_cast<const Rechazo*>(&e)) {
            if (!e.text().isEmpty()) ui::advertir(e.text());
            EliminarFilaGrid(sgTransacciones, fila, false);
        } else if (dynamic_cast<const RechazoProceso*>(&e)) {
            // The stock engine refused to take back the goods: the pro-forma stays as it was.
            ui::advertir(e.text());
        } else {
            // Other database errors go to the log only; the row stays and the user sees just the
            // cancellation message below.
            qWarning() << "anulación de prefactura:" << e.text();
        }
        ui::informar(ui::kProcesoCancelado);
        return;
    }
    EliminarFilaGrid(sgTransacciones, fila, false);
    ui::informar(prefacturasabiertas::kTerminado);
}
