#pragma once

// Document numbers, journal-entry numbers and named counters. None of these functions starts or
// ends a transaction: callers draw numbers inside their own save, so rolling the save back also
// gives the number back. Each counter is read and advanced in one statement, which holds the
// counter row locked until the caller's transaction ends, so two workstations never receive the
// same number.
//
// The company is always gs_cia_codigo; a blank location means gs_loc_codigo. The functions
// without a connection use the data module's connection.
//
// A db::Error carries the text to show. A Rechazo with an empty text means the message was
// already shown and the caller only stops.

#include <functional>

#include <QString>

namespace db {
class Connection;
class Query;
struct ValorEnServidor;
}

// "Secuencia de documento no encontrada." naming the type, the location and the tab where the
// counter is made: every refusal of a missing counter says it.
QString TextoSinSecuenciaDocumento(const QString& tdo_codigo, const QString& loc_codigo);

// Next number of the document type at the current location, consumed. A blank type is refused
// before any database access; a missing counter shows TextoSinSecuenciaDocumento and then
// throws it (the screen puts the focus back on its type field). A saver that reports the error of its own transaction passes avisar false:
// the one message the user sees is then the saver's.
qint64 SiguienteNumeroDocumento(const QString& tdo_codigo);
qint64 SiguienteNumeroDocumento(db::Connection& c, const QString& tdo_codigo, bool avisar = true);

// The same number drawn together with a row that takes it, in one round trip where the
// connection sends without waiting (PostgreSQL): fila is sent right after the counter's update
// and names the number it drew as the text NumeroDelContador gives (bound into fila). Returns
// the number and puts in *filas the rows fila wrote; a missing counter throws as above (avisar
// false), whatever fila's own failure.
QString NumeroDelContador(db::Query& fila, const QString& tdo_codigo);
// The same as a value the rows that carry the number bind (ClaveDocumento::numeroPorLeer).
db::ValorEnServidor NumeroDelContadorEnServidor(const QString& tdo_codigo);
// The counter's update of SiguienteNumeroDocumento as a part of another statement's "with"
// (PostgreSQL), its values bound into q under names of their own: it gives the number drawn as
// tdo_secuencia, and no row when the counter is missing (TextoSinSecuenciaDocumento).
QString AvanceContadorEnSentencia(db::Query& q, const QString& tdo_codigo);
// junto runs after fila is sent and before the answers are read: its first statement that
// waits for an answer travels with them.
qint64 SiguienteNumeroDocumentoCon(db::Connection& c, const QString& tdo_codigo, db::Query& fila,
                                   int* filas, const std::function<void()>& junto = {});

// Advances the counter of the type at the location and returns its new value. A missing counter
// shows TextoSinSecuenciaDocumento and stops the caller silently.
qint64 IncrementarSecuenciaDocumento(const QString& tdo_codigo, const QString& loc_codigo = {});
qint64 IncrementarSecuenciaDocumento(db::Connection& c, const QString& tdo_codigo,
                                     const QString& loc_codigo = {});

// Preview of the next free number of the type at the current location. Numbers already taken by
// a document of that type and location in the document table (invoices unless told otherwise)
// are consumed on the way, so the counter moves past them.
qint64 ConsultarSiguienteNumero(const QString& tdo_codigo);
qint64 ConsultarSiguienteNumero(db::Connection& c, const QString& tdo_codigo,
                                const QString& tabla = QStringLiteral("facturas"),
                                const QString& columnaNumero = QStringLiteral("fac_codigo"));

// Next journal-entry number of the journal code at the location; the counter row is created
// (with 1) the first time the code is used there.
qint64 SiguienteSecuenciaDiario(const QString& cdi_codigo, const QString& loc_codigo = {});
qint64 SiguienteSecuenciaDiario(db::Connection& c, const QString& cdi_codigo,
                                const QString& loc_codigo = {});

// Next value of the company's named counter ("ART", "CLT", "CRM" ...). A missing counter is
// created when crear is set (so it hands out 1 first); otherwise "Error buscando la secuencia: "
// + code is shown and the caller stops silently.
qint64 SiguienteSecuencia(const QString& sec_codigo, bool crear);
qint64 SiguienteSecuencia(db::Connection& c, const QString& sec_codigo, bool crear);
