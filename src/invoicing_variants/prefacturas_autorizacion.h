#pragma once

// Authorising a pro-forma releases its goods before the invoice exists: the pro-forma is marked
// authorised and, when its type moves stock, an inventory transaction under the pro-forma's own
// type and number takes its lines out of (or into) the warehouse through the stock engine. The
// printing path also books the pro-forma's net amount on the cash desk. Every step runs inside
// one transaction, so a refusal leaves the database as it was.

#include <QList>
#include <QString>

#include "core/documents/documento.h"
#include "core/context/errores.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kPrfExistenciaInsuficiente =
    QStringLiteral("Existencia insuficiente para los siguientes articulos: ");
inline const QString kPrfSinConversion =
    QStringLiteral("No ha definido las conversiones de unidades de medidas.");
// Prefixes of the failure as the save and the printing report it.
inline const QString kPrfCanceladoGrabar =
    QStringLiteral("Proceso Cancelado debido al siguiente mensaje: ");
inline const QString kPrfCanceladoImprimir =
    QStringLiteral("No se puede actualizar debido al siguiente mensaje: ");

// The pro-forma as its screen, its printing and its authorisation read it: one row per line,
// ordered by article code, with the header, the line, the article (unm_articulo its base unit,
// unm_prefactura the line's unit), the document type, the seller (the line's own when it has
// one: ven_codigo_detalle), the company and the location. Empty when the pro-forma is missing,
// has no lines, or a line's article or the header's seller is gone (the pro-forma would
// otherwise print or move stock short of that line).
QList<db::Row> LeerPrefacturaReporte(db::Connection& c, const ClaveDocumento& k);

// What an authorisation did.
enum class AutorizacionPrefactura {
    Autorizada,    // marked now, stock moved when the type asks for it
    YaAutorizada,  // another workstation authorised it meanwhile: nothing done
    NoPendiente,   // invoiced or annulled: its goods are not released again, nothing done
};

// Marks a pending pro-forma authorised (with the cash desk when one is given) and, when its type
// affects stock, checks the stock of the lines whose articles control stock and writes the
// inventory transaction with its lines (state "A"), moving each line whose article controls
// stock or is assembled by quantity x unit factor in base units; other lines do not move. A shortage or a
// missing unit conversion throws RechazoProceso with its message; the engine's refusals throw
// ErrorMovimiento. Runs in the caller's transaction when one is open, else in its own; on a
// throw nothing of it remains.
AutorizacionPrefactura AfectarInventarioPrefactura(db::Connection& c, const ClaveDocumento& k,
                                                   const QString& caj_codigo);

// The cash-desk line of an authorised pro-forma: its net amount, in cash, under its type and
// number, written or rewritten at item 1.
void EscribirCajaPrefactura(db::Connection& c, const db::Row& prefactura, const QString& caj_codigo,
                            const QString& ccd_turno);

// What printing does before the layout: a pending pro-forma not yet authorised whose type
// authorises at
// printing is authorised, and its cash-desk line written when the type enters the cash count,
// all in one transaction. True when it was authorised now (the screen stops further saves).
bool AutorizarPrefacturaAlImprimir(db::Connection& c, const ClaveDocumento& k,
                                   const QString& caj_codigo, const QString& ccd_turno);

// Whether the failure is the authorisation's own refusal (shortage, missing conversion), whose
// message is shown on its own before the cancellation; the stock engine's refusals and any
// other failure are the reason the cancellation names.
bool EsRechazoPropioAutorizacion(const db::Error& e);
// Shows a failed authorisation: an own refusal shows its message first and then the prefix
// alone; any other failure shows the prefix followed by its text.
void InformarRechazoAutorizacion(const db::Error& e, const QString& prefijo);
