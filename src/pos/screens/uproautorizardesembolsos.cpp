/*
 * Puts two actions on the list of a desk's pending disbursements, one that authorizes the marked
 * documents and one that annuls them. Both classes take the list, the desk field and the marks
 * from TFormaListaDesembolsos and supply titles, a constructor flag and accion(). Each accion()
 * asks twice, then hands the company, locality, desk and marked() to one database call.
 */
#include "pos/screens/uproautorizardesembolsos.h"

#include <QLineEdit>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/ui/messages.h"

TFproAutorizarDesembolsos::TFproAutorizarDesembolsos(QWidget* parent)
    : TFormaListaDesembolsos("FproAutorizarDesembolsos", "Autorizar Desembolsos de Caja", "Autorizar",
                             false, parent)
{
}

void TFproAutorizarDesembolsos::accion()
{
    // A No to the first question skips the second, and nothing has been sent to the database yet.
    if (!ui::preguntar("Desea AUTORIZAR esta transacción.?") ||
        !ui::preguntar("Está seguro(a) de AUTORIZAR esta transacción.?"))
        return;
    try {
        AutorizarDesembolsos(fdatamodulo->principal(), gs_cia_codigo, gs_loc_codigo,
                             editcaj_codigo->text(), marcados());
    } catch (const db::Error& e) {
        qWarning("autorizacion de desembolsos: %s", qPrintable(e.text()));
        ui::mostrarError("Ha ocurrido un error inesperado durante el proceso.");
        return;
    }
    ui::informar("Proceso Terminado Satisfactoriamente.");
}

TFproAnularDesembolsos::TFproAnularDesembolsos(QWidget* parent)
    : TFormaListaDesembolsos("FproAnularDesembolsos", "Anulación Desembolsos de Caja", "Anular", true,
                             parent)
{
}

void TFproAnularDesembolsos::accion()
{
    if (!ui::preguntar("Desea ANULAR este Desembolso.?") ||
        !ui::preguntar("Está seguro(a) de ANULAR este Desembolso.?"))
        return;
    try {
        AnularDesembolsos(fdatamodulo->principal(), gs_cia_codigo, gs_loc_codigo,
                          editcaj_codigo->text(), marcados());
    } catch (const db::Error& e) {
        qWarning("anulacion de desembolsos: %s", qPrintable(e.text()));
        // Unlike the authorization, which shows a fixed text and leaves the detail to the log,
        // this shows the database's message to the user.
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    ui::informar("Proceso Terminado Satisfactoriamente.");
}
