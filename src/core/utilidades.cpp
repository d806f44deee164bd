#include "core/utilidades.h"

#include <QStandardPaths>

#include "core/datamodulo.h"
#include "platform/db/connection.h"
#include "platform/ui/messages.h"

bool ConfirmarCambios()
{
    if (!fdatamodulo) return false;
    return ConfirmarCambios(fdatamodulo->principal());
}

bool ConfirmarCambios(db::Connection& c)
{
    try {
        if (!c.inTransaction()) c.begin();
        while (c.inTransaction()) c.commit();
        return true;
    } catch (const db::Error& e) {
        ui::mostrarError("Cambios no aplicados debido al siguiente mensaje: " + e.text());
        while (c.inTransaction()) c.rollback();
    }
    return false;
}

QString ObtenerCarpetaDocumentos(QObject* ventana)
{
    (void)ventana;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
