#pragma once

// The process log: every save, change, posting or annulment that matters leaves a row in
// proceso_ejecutado (what, which document, who, on which computer, when), with the record's
// image before and after the change for master records. There is no log file.

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include "platform/db/row.h"

namespace db {
class Connection;
}
struct ClaveDocumento;

// Writes one log row on the data module's connection, inside whatever transaction the caller has
// open there, so it commits or rolls back with the save. numero is the document number as text
// (a text that is not a whole number throws before anything is written). gs_before_edit and
// gs_after_post go with the row when not blank; afterwards they and gs_accion are emptied.
//
// With notificar (and a program version of 13 or later) the row is marked for notification and a
// copy addressed to the recipients of the location's division is queued in the notification
// database's proceso_ejecutado, where the mail sender reads it, in a transaction of its own; a
// failure there is swallowed and never undoes the caller's save.
void RegistrarProcesoEjecutado(const QString& proceso, const QString& tdo_codigo,
                               const QString& numero, const QString& comentario, bool notificar);
// The same on the given connection, inside the transaction open there (batch postings that run
// on a connection of their own).
void RegistrarProcesoEjecutado(db::Connection& c, const QString& proceso,
                               const QString& tdo_codigo, const QString& numero,
                               const QString& comentario, bool notificar);
// The same with the server's moment read beforehand (a save that records it elsewhere too); an
// invalid moment has the row take the server's clock in its own insert, no round trip apart.
void RegistrarProcesoEjecutado(db::Connection& c, const QString& proceso,
                               const QString& tdo_codigo, const QString& numero,
                               const QString& comentario, bool notificar,
                               const QDateTime& momentoServidor);

// The same for the document k names, its number as the rows that carry it bind it (a number
// still being drawn by a statement whose answer is not read yet, ClaveDocumento::numeroPorLeer),
// inside the save's transaction on c, without notification.
void RegistrarProcesoDocumento(db::Connection& c, const QString& proceso, const ClaveDocumento& k,
                               const QString& comentario, const QDateTime& momentoServidor);

// The same for a master record whose code need not be a whole number (articles, customers): the
// log's number column is numeric, so a code with letters is logged as 0 and named in the comment
// as etiqueta + ": " + code.
void RegistrarProcesoCodigo(const QString& proceso, const QString& tdo_codigo,
                            const QString& codigo, const QString& comentario,
                            const QString& etiqueta);

// Image of a record: for every field in order its name, " : " and its display text, the entries
// joined by " | ". Dates show as dd/mm/yyyy.
QString ConvertirRegistroATexto(const db::Row& registro);
// The same from the names and texts a screen shows (data-aware controls).
QString ConvertirRegistroATexto(const QList<QPair<QString, QString>>& campos);
