#pragma once

// Rules of the ledger's masters (chart of accounts, journal codes and their per-location
// counters, fiscal calendars and periods, parameters): defaults of new rows and the checks
// before a row is posted or deleted, registered for AplicarReglasMaestro.

#include <QString>

namespace db {
class Connection;
}

inline const QString kCuentaNoEncontradaMayor =
    QStringLiteral("Cuenta no encontrada. Por favor verifique.");
inline const QString kLocalidadNoEncontrada =
    QStringLiteral("Localidad no encontrada. Por favor verifique.");
inline const QString kCuentaControlCiclo =
    QStringLiteral("STOP!!! La cuenta control no puede estar debajo de esta cuenta.");

// Code of the memorandum credit class, beside "8" of the memorandum debits.
inline const QString kClaseCreditosOrden = QStringLiteral("9");

// What an account takes from its control account: its level + 1 and its class.
struct CuentaControl {
    bool encontrada = false;
    QString descripcion;
    int nivel = 0;
    QString clase;
};
CuentaControl LeerCuentaControl(db::Connection& c, const QString& cat_codigo);

void RegistrarReglasMayor();
