#pragma once

// Customer notes: the commitment-date limit of the note type, the note number drawn from the
// company's counter "CRM" inside the save, the default reference, the author-only edit, and the
// number of a new action. Nothing here shows a window.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantHash>

#include "platform/db/row.h"

namespace report {
class Data;
}

namespace db {
class Connection;
class TableDataset;
}  // namespace db

inline const QString kFechaCompromisoNoPermitida =
    QStringLiteral("STOP!!! Fecha de compromiso no permitida.");
inline const QString kNotaDeOtroUsuario =
    QStringLiteral("Esta nota no puede ser modificada por usted!!!");
inline const QString kNotaSinTipo = QStringLiteral("Debe especificar el tipo de nota.");
inline const QString kNotaNoEncontrada = QStringLiteral("Nota de cliente no encontrada.");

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

// The customer's notes, newest first, each with its type's description
// (descripcion_status_nota). estado: 0 active, 1 closed, 2 all.
QList<db::Row> ListaNotasCliente(db::Connection& c, const QString& clt_codigo, int estado);
db::Row LeerNotaCliente(db::Connection& c, const QString& clt_codigo, qint64 ncl_codigo);

// (code, description) of the company's active note types, and of all its actions by description.
QList<QPair<QString, QString>> TiposNotaActivos(db::Connection& c);
QList<QPair<QString, QString>> AccionesNota(db::Connection& c);

// The people related to the customer (tipo, nombre, apodo, telefono, telefono_trabajo), by type
// and name.
QList<db::Row> ContactosRelacionados(db::Connection& c, const QString& clt_codigo);
// "name Tel: phone Tel. Trabajo: work phone"
QString LineaContacto(const db::Row& contacto);
// An empty memo takes the line and a line break; otherwise the line goes right after the text.
QString AgregarContacto(const QString& memo, const QString& linea);

// What the printout of a note shows: company, note, customer, type, author and action. Empty
// when the note is missing, or has no action, or its author is not a user of the company.
db::Row DatosImpresionNota(db::Connection& c, const QString& clt_codigo, qint64 ncl_codigo);

// The notes of the reports, each kept as the engine hands it over, with only what the reports
// print, group or count on: the note's number, customer, author, type, dates, state and comment,
// the customer's names (clt_nombres, clt_apellidos) and the type's description.
struct FiltroNotas {
    QDate desde, hasta;           // blank: no bound
    bool porCompromiso = false;   // the dates bound ncl_fecha_relacion instead of ncl_fecha
    QString clienteDesde, clienteHasta;  // codes compared as text; blank: no bound
    int estado = 2;               // 0 active, 1 closed, 2 all
    QString usuario;              // author
    QString cobrador;             // the customer's collector
    QString tipo;                 // note type number
    enum class Orden { Cliente, Usuario, Tipo } orden = Orden::Cliente;
};
report::Data ConsultaNotasClientes(db::Connection& c, const FiltroNotas& f);

// Notes entered in the "Registro de CRM" grid: a new one is active, written today by the
// logged-in user at the current location, and takes its number from "CRM" inside the save, as
// "Notas de Clientes" does, so the two screens never give one customer the same number twice.
void AplicarReglasRegistroCRM(db::TableDataset& t);

// Field kinds, defaults and numbering of status_nota and accion for AplicarReglasMaestro: a new
// type or action takes the company's highest number plus 1 inside the save; a new type follows
// up customers with no days of grace, both start active. Called once with the schema.
void RegistrarReglasNotas();
