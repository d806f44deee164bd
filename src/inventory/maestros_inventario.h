#pragma once

// The inventory's master rules as core's master rules see them: which inventory tables hold the
// codes of a master (so deleting or renaming a code in use is refused) and the field kinds,
// defaults and checks of each classification table. Registered once at start-up with the
// inventory's tables; the screens then call AplicarReglasMaestro like any core master.

#include <QString>

inline const QString kGuardarLineaAntes =
    QStringLiteral("Antes debe continuar, debe guardar los cambios en la linea seleccionada.");

void RegistrarReglasInventario();
