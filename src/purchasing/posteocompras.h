#pragma once

// Posting, annulment and unposting of purchases (receptions of kind "CO") of the working
// company and location. Each posting is one transaction: the purchase is read again under a
// lock and taken only while still pending, so one posted or annulled meanwhile by another
// workstation is skipped, never applied twice.

#include <QList>
#include <QPair>
#include <QString>

#include "inventory/posteoinventario.h"

namespace db {
class Connection;
}

inline const QString kTipoNoCompra =
    QStringLiteral("Tipo de documento no valido para esta opcion.");
inline const QString kCompraSinCondicion = QStringLiteral("Condición no encontrada.");

inline const QString kAlmacenOtraLocalidadCompras =
    QStringLiteral("Este almacén no es válido para la localidad actual.");
inline const QString kCantidadMayorExistenciaCompras =
    QStringLiteral("Error. Cantidad Mayor que existencia.");

// The pending purchases matching the criteria, one row per line (with the article's
// description), ordered by document. A type restricted to its users ("s") lists only when the
// working user is granted it. The search stops before the first document whose warehouse the
// working location may not use: aviso then receives the message (the rows found before it are
// returned). The same stop holds for the other searches below.
QList<db::Row> BuscarComprasPendientes(db::Connection& c, const CriterioMovimientos& criterio,
                                       QString* aviso = nullptr);

// Posts one pending purchase: the supplier's payable instalments, the received quantities of
// its purchase order, the articles' sale prices, stock and costs in its warehouse (copied to
// the article's other warehouses when todosAlmacenes), goods in transit released, states "A"
// and the process log. Each line's goods, free ones with them, enter at what the line books
// (ValoresLineasRecepcion). Commits on success; on failure rolls back and throws. articulo receives
// the article of the line in hand.
Posteo ActualizarCompra(db::Connection& c, const QString& tdo_codigo, qint64 tri_codigo,
                        bool todosAlmacenes, QString* articulo = nullptr);

// Annuls the pending purchases in one transaction, all or nothing: states "R" (their accounting
// lines too), their goods in transit released, the process log. The lines an unposting added
// (ReferenciaDiferenciaDesactualizacion) go, as they are, to a posted document of the company's
// cost-update type (par_tdo_ajuste_costos) without units, so the ledger keeps what the stock
// really moved by; without that type such a purchase is refused with kParametrosPrecioCosto.
// Returns how many were annulled.
int AnularCompras(db::Connection& c, const QList<QPair<QString, qint64>>& documentos);

inline const QString kCompraConAplicaciones = QStringLiteral(
    "STOP!!! Esta compra tiene pagos o notas aplicadas y no puede ser desactualizada.");
inline const QString kCompraEnDiario = QStringLiteral(
    "Este documento ya fue incluido en una entrada de diario y no puede ser desactualizado.");

// The posted purchases matching the criteria, one row per line.
QList<db::Row> BuscarComprasActualizadas(db::Connection& c, const CriterioMovimientos& criterio,
                                         QString* aviso = nullptr);

// The pending purchase returns (kind "DC") matching the criteria, one row per line.
QList<db::Row> BuscarDevolucionesPendientes(db::Connection& c, const CriterioMovimientos& criterio,
                                            QString* aviso = nullptr);

// Takes a posted purchase back to pending: its stock leaves the warehouse again with the value
// its posting brought in (ValoresLineasRecepcion), the average of what stays worked again from
// it, so posting it again equals one posting; one that would leave an article's quantity or
// value below zero is refused naming the article (ErrorMovimiento). Where it takes the last units
// of a row, their whole value leaves: what that differs from what the line brought in is added to
// the purchase's own accounting lines (AgregarDiferenciaSalida, against the article's cost
// account) under ReferenciaDiferenciaDesactualizacion, which the reception's save keeps when it
// writes the purchase's lines anew, so they reach the ledger with it when it is posted again
// whatever it was saved again with. Its payable rows are deleted,
// states "P" and the process log. Sale prices and the last cost stay as the posting left them. A
// purchase already in a journal entry (its flag, or a line taken) is refused with
// kCompraEnDiario, one whose debt was paid or had notes applied with kCompraConAplicaciones;
// nothing moves then. The order's received quantities go back down and, with goods in transit,
// the quantities are on the way again. Commits on success; Omitido when no longer posted.
Posteo DesactualizarCompra(db::Connection& c, const QString& tdo_codigo, qint64 tri_codigo,
                           QString* articulo = nullptr);

// The reference of the accounting lines an unposting adds to the purchase's own: its type and
// number marked apart ("CO-12 DIF"), so that a save writing its lines anew can tell them.
QString ReferenciaDiferenciaDesactualizacion(const QString& tdo_codigo, qint64 tri_codigo);

// Whether the company's purchases copy their new costs to every warehouse of the article.
bool ComprasAfectanTodosAlmacenes(db::Connection& c);

// Posts one pending purchase return in one transaction (read again under a lock, taken only
// while pending): with a type that moves payables, the supplier's credit as a posted payable row
// applied to the purchase's open instalments in instalment order, then to the supplier's other
// open debts in its currency booked at its rate (the rest stays open on the return's row);
// per line the purchase order's first line of the article gives back the quantity, and with a
// type that moves stock the goods leave the warehouse in base units at what the return books
// (ValoresLineasRecepcion), the average of what stays worked again from it; one that would leave
// an article's quantity or value below zero is refused naming the article (ErrorMovimiento).
// States "A". Omitido when no longer pending; throws on failure, having rolled back.
Posteo ActualizarDevolucionCompra(db::Connection& c, const QString& tdo_codigo, qint64 tri_codigo,
                                  QString* articulo = nullptr);

// In pesos, what a credit of `neto` (the return's currency) of the pending return takes off the
// supplier's open rows if posted now: each document it reaches releases what it was booked at
// across its instalments, the credit left open counts at the return's rate. The return's entry
// debits the supplier this for its net.
double PesosCreditoDevolucionCompra(db::Connection& c, const QString& tdo_codigo, qint64 tri_codigo,
                                    double neto);

// Annuls the pending returns in one transaction, all or nothing: states "R". Returns how many.
int AnularDevolucionesCompra(db::Connection& c, const QList<QPair<QString, qint64>>& documentos);
