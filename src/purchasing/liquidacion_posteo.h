#pragma once

// Posting and rejection of saved import liquidations of the working company and location, each
// known by its full key (type and number). Posting one liquidation is one transaction: it is
// read again under a lock and taken only while pending, so one posted or rejected meanwhile by
// another workstation is skipped, never applied twice; any failure undoes all of it.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "inventory/posteoinventario.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

namespace liqimp {

inline const QString kLiqCxpYaExiste =
    QStringLiteral("Esta transacción ya existe en cuentas por pagar.!");
inline const QString kLiqArticuloNoEncontrado =
    QStringLiteral("Artículo no encontrado en el maestro. Por favor verifíque.!");
inline const QString kLiqSinParametrosInv =
    QStringLiteral("Parametros de inventario no encontrados. Por favor verifíque.!");
inline const QString kLiqCantidadMayorExistencia =
    QStringLiteral("Error. Cantidad Mayor que existencia.!");
inline const QString kLiqPosteoTerminado = QStringLiteral("Proceso Terminado Satisfactoriamente!");

struct CriterioLiquidaciones {
    QString desdeNumero, hastaNumero;  // blank: no bound
    QDate desdeFecha, hastaFecha;      // invalid: no bound
    QString alm, sup;                  // blank: any
};

// The pending liquidations of the working company and location matching the criteria, one row
// per line (tdo_codigo, liq_numero, liq_fecha, sup_codigo, sup_nombre, alm_codigo, art_codigo,
// art_descripcion, lid_cantidad, lid_costo_unitario, lid_total), ordered by type, number, item.
QList<db::Row> BuscarLiquidacionesPendientes(db::Connection& c, const CriterioLiquidaciones& k);

// Posts one pending liquidation: the supplier's payable when its type moves payables (posted,
// in the base currency at rate 1), the posted inventory entry with one line per liquidation
// line in the line's own unit (its value the quantity times the landed unit cost), each article's
// last cost, FOB cost and (by par_liquidacion_afecta_precios) prices, and, when the type moves
// stock, the goods into the warehouse (an assembled article's components at their own cost), back
// orders served for purchase types, serial rows; state "A". The minimum-stock and reorder-point
// alerts of the entries are appended to alertas, for the caller to show after the commit. Commits
// on success; Omitido when no longer pending; on failure rolls back and throws with the message for
// the user. articulo receives the article of the line in hand.
Posteo ActualizarLiquidacion(db::Connection& c, const QString& tdo_codigo, qint64 liq_numero,
                             QStringList* alertas = nullptr, QString* articulo = nullptr);

// Rejects the pending liquidations given in one transaction, all or nothing: state "R". Returns
// how many were rejected (those no longer pending are skipped).
int RechazarLiquidaciones(db::Connection& c, const QList<QPair<QString, qint64>>& liquidaciones);

}  // namespace liqimp
