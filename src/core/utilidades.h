#pragma once

// Form utilities of the common unit that need no widgets.

#include <QString>

class QObject;

namespace db {
class Connection;
}

// Commits what a master record's post left pending: opens a transaction when none is open, then
// commits every level (the two access layers of the original design are one connection here).
// A failure shows "Cambios no aplicados debido al siguiente mensaje: " + the error's text, rolls
// the whole back and returns false. Without a connection, the data module's.
bool ConfirmarCambios();
bool ConfirmarCambios(db::Connection& c);

// The user's documents folder; empty when the system names none.
QString ObtenerCarpetaDocumentos(QObject* ventana = nullptr);
