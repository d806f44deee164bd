#pragma once

// Help texts per screen: table ayuda, keyed by the form name in upper case.

#include <QString>

#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kAyudaNoDisponible =
    QStringLiteral("La ayuda para esta pantalla no esta disponible.!");
inline const QString kTituloAyudaGeneral = QStringLiteral("Ayuda para el Sistema Quimbo.");
inline const QString kAyudaNoEncontrada = QStringLiteral("Ayuda no encontrada.!");
inline const QString kPantallaNoEncontrada = QStringLiteral("Pantalla no encontrada.");

// The key of the help of a screen: its form name in upper case; no screen in front means the
// main window's help.
QString ClaveAyuda(const QString& nombreForma);

// The help row of the key; empty when the screen has none.
db::Row LeerAyuda(db::Connection& c, const QString& clave);
