#pragma once

#include <QString>

namespace db {
class Connection;
}

// Rules of the screen opener that need no widgets.

// Records the form once in the help table `ayuda` (upper-cased name and caption), so the
// help writers find every screen that was ever opened. Best effort: any failure is rolled back
// and ignored, and nothing is written while the caller has a transaction open, so a failed
// help row can never undo the caller's work.
void RegistrarFormularioAyuda(db::Connection& c, const QString& nombre, const QString& titulo);

// The refusal of the screens that must run alone: the "STOP!!! ..." text naming by its title the
// screen still marked active (the user never sees its internal name: without a title the text
// names none), or empty when the way is free.
QString RechazoFormaActiva(const QString& formaActiva, const QString& titulo = {});
