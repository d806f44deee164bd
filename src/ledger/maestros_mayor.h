#pragma once

// Rules of the ledger's masters (chart of accounts, journal codes and their per-location
// counters, fiscal calendars and periods, parameters): defaults of new rows and the checks
// before a row is posted or deleted, registered for AplicarReglasMaestro.

#include <QList>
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

// What a writer of accounting lines cannot go on without: the company's accounting parameters,
// and the account a sale's coins-short difference is booked on. Each refusal names the screen
// where it is set.
inline const QString kSinParametrosContables =
    QStringLiteral("No se han definido los parametros en contabilidad.");
inline const QString kSinCuentaRedondeo = QStringLiteral(
    "Debe definir la cuenta \"Diferencia Redondeo\" en los Parámetros de Contabilidad.");
// The text followed by "Se define en «... > Mayor General > Definición > Parámetros»."
QString ConPantallaParametrosContables(const QString& texto);

// Code of the memorandum credit class, beside "8" of the memorandum debits.
inline const QString kClaseCreditosOrden = QStringLiteral("9");

// The account classes (cat_clase): the chart screen, the balance views and the ledger reports
// all name a class from this one table. Statements take income as "4" to "6" and the balance
// sheet up to "3", so the memorandum classes "8" and "9" stay out of both.
struct ClaseCuenta {
    QString codigo;
    QString nombre;
    QString opcionListado;  // choice of the chart listing's "Clase de Cuentas"
    QString nombreListado;  // the name the chart listing prints
};
const QList<ClaseCuenta>& ClasesCuenta();
// The class's name; a class outside the table is given back as stored.
QString NombreClaseCuenta(const QString& cat_clase);
// The name the chart listing prints; a class outside the table is given back as stored.
QString NombreListadoClaseCuenta(const QString& cat_clase);
// SQL expression naming the class held by `columna` (the program's own column text), the
// stored value when it is outside the table.
QString ExpresionNombreClase(const QString& columna);

// What an account takes from its control account: its level + 1 and its class.
struct CuentaControl {
    bool encontrada = false;
    QString descripcion;
    int nivel = 0;
    QString clase;
};
CuentaControl LeerCuentaControl(db::Connection& c, const QString& cat_codigo);

void RegistrarReglasMayor();
