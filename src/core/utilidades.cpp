/*
 * Closes the transaction levels a form left pending, reporting a failed commit to the user, and
 * looks up the documents folder.
 */
#include "core/utilidades.h"

#include <QStandardPaths>

#include "core/context/datamodulo.h"
#include "platform/db/connection.h"
#include "platform/ui/messages.h"

bool ConfirmarCambios()
{
    if (!fdatamodulo) return false;
    return ConfirmarCambios(fdatamodulo->principal());
}

// With two levels open and one of them the enclosing unit's, ajenos is 1, so the loop commits once
// and leaves depth 1.
bool ConfirmarCambios(db::Connection& c)
{
    // Levels an enclosing unit of work opened are its own to commit or roll back.
    const int ajenos = qMin(c.unitDepth(), c.depth());
    try {
        if (!c.inTransaction()) c.begin();
        while (c.depth() > ajenos) c.commit();
        return true;
    } catch (const db::Error& e) {
        ui::mostrarError("Cambios no aplicados debido al siguiente mensaje: " + e.text());
        while (c.depth() > ajenos) c.rollback();
    }
    return false;
}

QString ObtenerCarpetaDocumentos(QObject* ventana)
{
    (void)ventana;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
