#pragma once

// Customer notes: the commitment-date limit of the note type, the note number drawn from the
// company's counter "CRM" inside the save, the default reference, the author-only edit, and the
// number of a new action. Nothing here shows a window.

#include <QDate>
#include <QString>
#include <QVariantHash>

#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kFechaCompromisoNoPermitida =
    QStringLiteral("STOP!!! Fecha de compromiso no permitida.");
inline const QString kNotaDeOtroUsuario =
    QStringLiteral("Esta nota no puede ser modificada por usted!!!");
inline const QString kNotaSinTipo = QStringLiteral("Debe especificar el tipo de nota.");

// The values of a new note of the customer: active, number 0 (given at the first save), written
// today (the server's date) by the logged-in user at the current location.
QVariantHash NuevaNotaCliente(const QString& clt_codigo, const QDate& hoy);

// Refuses the edit of a note written by another user.
void VerificarAutorNota(const db::Row& nota);

// Stores the note: the commitment date may be at most the type's maximo_dias after the note
// date; a note without a number takes the next value of "CRM" (created when missing) in the same
// transaction, so two workstations never get one number; a blank reference becomes type-number.
// Returns the note number.
qint64 GrabarNotaCliente(db::Connection& c, QVariantHash& nota);

// The company's highest action number plus 1 (1 for the first).
int SiguienteCodigoAccion(db::Connection& c);

// parte / total × 100, and 0 when the total is 0: a report over an empty selection prints
// zeros rather than failing.
double PorcentajeDe(double parte, double total);

// Field kinds, defaults and numbering of status_nota and accion for AplicarReglasMaestro: a new
// type or action takes the company's highest number plus 1 inside the save; a new type follows
// up customers with no days of grace, both start active. Called once with the schema.
void RegistrarReglasNotas();
