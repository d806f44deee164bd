#pragma once

// Files attached to a record (customers, credit applications): stored whole in
// documento_adjunto of the documents database, listed by the record's key, and handed back to
// be shown. Only documents and pictures are ever opened, always from a private copy, and a
// stored file is never run.

#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kDocumentoSinArchivo = QStringLiteral("Debe elegir un archivo.");
inline const QString kDocumentoRepetido =
    QStringLiteral("Ya existe un documento con ese nombre para este registro.");
inline const QString kDocumentoNoAbrible =
    QStringLiteral("STOP!!! Este tipo de archivo no puede abrirse desde aquí.");
inline const QString kDocumentoNoLeido = QStringLiteral("No se pudo leer el archivo ");

// The record the files belong to: company, location, document type and number.
struct ClaveArchivos {
    QString cia;
    QString loc;
    QString tdo;
    qint64 numero = 0;
};

// Creates documento_adjunto in the documents database when it is missing.
void AsegurarTablaDocumentos(db::Connection& c);

// The record's rows without their content, newest first, then by name.
QList<db::Row> ListarDocumentos(db::Connection& c, const ClaveArchivos& k);

// The name a chosen file is stored under: its name without the folder, with no separator or
// drive letter left in it. The extension with its dot as chosen (".JPG"), empty when none.
QString NombreDocumento(const QString& ruta);
QString ExtensionDocumento(const QString& ruta);

// Stores a new row with the file's bytes, in one transaction. Refuses a missing path, a name
// the record already has and a file that cannot be read.
void AgregarDocumento(db::Connection& c, const ClaveArchivos& k, const QString& ruta,
                      const QString& comentario, const QString& usr_codigo);
// Changes a row: its reference, and, when a file is given, its name, extension and content.
void ModificarDocumento(db::Connection& c, const ClaveArchivos& k, const QString& nombre,
                        const QString& ruta, const QString& comentario);
// The stored content; empty when the row does not exist.
QByteArray LeerDocumento(db::Connection& c, const ClaveArchivos& k, const QString& nombre);

// Whether the extension (compared in lower case) is a picture the frame shows itself, and
// whether it is a document or picture the desktop may open. Anything else (programs, scripts,
// links) is never opened.
bool EsImagenDocumento(const QString& extension);
bool SePuedeAbrirDocumento(const QString& extension);

// Writes the content under a folder only this user can read, removed when the program ends;
// returns the path. Throws db::Error when it cannot be written.
QString CopiaPrivadaDocumento(const QString& nombre, const QByteArray& contenido);
