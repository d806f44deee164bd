#pragma once

// Form utilities of the common unit that need no widgets.

#include <QString>

class QObject;

namespace db {
class Connection;
}

// Commits what a master record's post left pending: opens a transaction when none is open, then
// commits the levels the caller's screen holds (the two access layers of the original design are
// one connection here), never a level an enclosing unit of work (db::Transaction) opened: those
// close with that unit. A failure shows "Cambios no aplicados debido al siguiente mensaje: " +
// the error's text, rolls the caller's levels back (which dooms an enclosing unit too) and returns
// false. Without a connection, the data module's.
bool ConfirmarCambios();
bool ConfirmarCambios(db::Connection& c);

// The user's documents folder; empty when the system names none.
QString ObtenerCarpetaDocumentos(QObject* ventana = nullptr);
