/*
 * Keeps attached files as blobs in documento_adjunto, one row for each file name under a record's
 * key. A chosen path is reduced to a bare name before it is stored, compared or used for a copy on
 * disk. Adding and changing run in a transaction that writes the descriptive columns and the
 * content with separate updates, so neither is committed without the other. Listing leaves the
 * content out; it is read one file at a time and can then be written to a temporary folder for
 * opening. AsegurarTablaDocumentos has to run before the other database functions on a connection
 * where the table may be missing.
 */
#include "customers/documentos_reglas.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/context/errores.h"
#include "core/schema.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

// The file name is part of the primary key, so the database itself refuses a second file of the
// same name for a record. No statement here writes fecha: it takes its default at the insert, and
// a later change of the file leaves it as it was.
void declarar(schema::Registro& r)
{
    // One attached file; the key names the record and the file.
    r.tabla("documento_adjunto")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("trs_numero", "integer")
        .col("nombre_archivo", "varchar(100)")
        .col("extension", "varchar(20)")
        .col("comentario", "varchar(200)")
        .col("usr_codigo", "varchar(20)")
        .col("fecha", "datetime", false, "current_timestamp")
        .col("archivo", "blob")
        .pk({"cia_codigo", "loc_codigo", "tdo_codigo", "trs_numero", "nombre_archivo"});
}

// Binds the four parameters named in kDondeClave and returns the same query, so callers can go on
// binding. The insert in AgregarDocumento uses the same parameter names for its values.
db::Query& clave(db::Query& q, const ClaveArchivos& k)
{
    return q.bind("cia", k.cia).bind("loc", k.loc).bind("tdo", k.tdo).bind("num", k.numero);
}

// Selects all the files of a record; a statement meant for one file must add the condition on
// nombre_archivo itself.
const char* kDondeClave =
    " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and trs_numero = :num";

bool existe(db::Connection& c, const ClaveArchivos& k, const QString& nombre)
{
    db::Query q(c);
    q.sql("select 1 as hay from documento_adjunto")
        .sql(kDondeClave)
        .sql(" and nombre_archivo = :n");
    clave(q, k).bind("n", nombre).open();
    return !q.isEmpty();
}

// Loads the whole file into memory. The log gets the full path and the system's reason, while the
// message for the user carries only the file's name.
QByteArray leerArchivo(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning() << "documento adjunto:" << ruta << f.errorString();
        throw Rechazo(kDocumentoNoLeido + NombreDocumento(ruta));
    }
    return f.readAll();
}

// Finds the row by name, so it must already exist under that name: an update that matches no row
// changes nothing and raises no error here.
void guardarContenido(db::Connection& c, const ClaveArchivos& k, const QString& nombre,
                      const QByteArray& contenido)
{
    db::Query q(c);
    q.sql("update documento_adjunto set archivo = :archivo")
        .sql(kDondeClave)
        .sql(" and nombre_archivo = :n");
    clave(q, k).bind("n", nombre).bind("archivo", contenido).exec();
}

}  // namespace

void AsegurarTablaDocumentos(db::Connection& c)
{
    // The declaration is built once, on the first call; the check against the database is made on
    // each call, since the connection may differ.
    static schema::Registro r = [] {
        schema::Registro x;
        declarar(x);
        return x;
    }();
    schema::CrearTablas(c, r);
}

QList<db::Row> ListarDocumentos(db::Connection& c, const ClaveArchivos& k)
{
    db::Query q(c);
    q.sql("select cia_codigo, loc_codigo, tdo_codigo, trs_numero, nombre_archivo, extension,")
        .sql(" comentario, usr_codigo, fecha from documento_adjunto")
        .sql(kDondeClave)
        .sql(" order by fecha desc, nombre_archivo");
    clave(q, k).open();
    return q.rows();
}

QString NombreDocumento(const QString& ruta)
{
    // For "C:\docs\cedula.pdf" the last slash is at -1 and the last backslash at 7, so the name
    // starts at position 8: "cedula.pdf". Without separators both are -1 and the text is kept
    // whole.
    QString nombre = ruta.trimmed();
    // Either kind of separator, whatever the workstation that chose the file.
    const qsizetype corte = std::max(nombre.lastIndexOf('/'), nombre.lastIndexOf('\\'));
    if (corte >= 0) nombre = nombre.mid(corte + 1);
    nombre.remove(':');
    // These two name folders, not files. They become empty, which the callers refuse.
    if (nombre == "." || nombre == "..") nombre.clear();
    // 100 is the width of the nombre_archivo column.
    return nombre.left(100);
}

QString ExtensionDocumento(const QString& ruta)
{
    const QString nombre = NombreDocumento(ruta);
    // Only the last dot counts: "informe.tar.gz" gives ".gz". A name that merely starts with a
    // dot, such as ".perfil", has it at position 0 and counts as having no extension.
    const qsizetype punto = nombre.lastIndexOf('.');
    return punto <= 0 ? QString() : nombre.mid(punto);
}

void AgregarDocumento(db::Connection& c, const ClaveArchivos& k, const QString& ruta,
                      const QString& comentario, const QString& usr_codigo)
{
    const QString nombre = NombreDocumento(ruta);
    if (nombre.isEmpty()) throw Rechazo(kDocumentoSinArchivo);
    // The file is read before the transaction begins, so a slow or unreadable file does not hold
    // it open.
    const QByteArray contenido = leerArchivo(ruta);
    db::Transaction t(c);
    // This check gives the user a clear message; if two workstations pass it at once, the primary
    // key still stops the second insert.
    if (existe(c, k, nombre)) throw Rechazo(kDocumentoRepetido);
    db::Query q(c);
    q.sql("insert into documento_adjunto (cia_codigo, loc_codigo, tdo_codigo, trs_numero,")
        .sql(" nombre_archivo, extension, comentario, usr_codigo)")
        .sql(" values (:cia, :loc, :tdo, :num, :n, :ext, :com, :usr)");
    clave(q, k)
        .bind("n", nombre)
        .bind("ext", ExtensionDocumento(ruta))
        .bind("com", comentario)
        .bind("usr", usr_codigo)
        .exec();
    guardarContenido(c, k, nombre, contenido);
    t.commit();
}

void ModificarDocumento(db::Connection& c, const ClaveArchivos& k, const QString& nombre,
                        const QString& ruta, const QString& comentario)
{
    db::Transaction t(c);
    // The name the row has at this moment. After a rename the later updates must look for the new
    // name, or they would match no row.
    QString actual = nombre;
    if (!ruta.trimmed().isEmpty()) {
        const QString nuevo = NombreDocumento(ruta);
        if (nuevo.isEmpty()) throw Rechazo(kDocumentoSinArchivo);
        const QByteArray contenido = leerArchivo(ruta);
        // Choosing a file with the row's own name is allowed and replaces the content; only a name
        // held by another row of the record is refused.
        if (nuevo != nombre && existe(c, k, nuevo)) throw Rechazo(kDocumentoRepetido);
        db::Query q(c);
        q.sql("update documento_adjunto set nombre_archivo = :nuevo, extension = :ext")
            .sql(kDondeClave)
            .sql(" and nombre_archivo = :n");
        clave(q, k).bind("nuevo", nuevo).bind("ext", ExtensionDocumento(ruta)).bind("n", nombre);
        q.exec();
        actual = nuevo;
        guardarContenido(c, k, actual, contenido);
    }
    db::Query q(c);
    q.sql("update documento_adjunto set comentario = :com")
        .sql(kDondeClave)
        .sql(" and nombre_archivo = :n");
    clave(q, k).bind("com", comentario).bind("n", actual).exec();
    t.commit();
}

QByteArray LeerDocumento(db::Connection& c, const ClaveArchivos& k, const QString& nombre)
{
    db::Query q(c);
    q.sql("select archivo from documento_adjunto").sql(kDondeClave).sql(" and nombre_archivo = :n");
    clave(q, k).bind("n", nombre).open();
    // An existing row with empty content gives the same result as a missing one.
    return q.isEmpty() ? QByteArray() : q.value("archivo").toByteArray();
}

bool EsImagenDocumento(const QString& extension)
{
    // The dot is part of the comparison: " .JPG " becomes ".jpg" and matches, "jpg" does not.
    const QString e = extension.trimmed().toLower().left(4);
    return e == ".jpg" || e == ".png" || e == ".bmp";
}

bool SePuedeAbrirDocumento(const QString& extension)
{
    // A list of what is allowed, so an unknown or empty extension is refused. New entries must be
    // in lower case and with their dot.
    static const QStringList permitidas = {
        ".pdf", ".txt",  ".rtf", ".csv", ".doc",  ".docx", ".xls", ".xlsx", ".odt", ".ods",
        ".ppt", ".pptx", ".odp", ".jpg", ".jpeg", ".png",  ".bmp", ".gif",  ".tif", ".tiff"};
    return permitidas.contains(extension.trimmed().toLower());
}

QString CopiaPrivadaDocumento(const QString& nombre, const QByteArray& contenido)
{
    // QTemporaryDir makes the folder readable by this user only.
    static QTemporaryDir carpeta;
    // The stored name is reduced again so that it cannot lead to a path outside the temporary
    // folder.
    const QString limpio = NombreDocumento(nombre);
    if (!carpeta.isValid() || limpio.isEmpty())
        throw db::Error("No se pudo preparar la carpeta temporal de documentos.");
    const QString ruta = carpeta.filePath(limpio);
    QFile f(ruta);
    // Truncate replaces an earlier copy of the same name, and a write of fewer bytes than asked
    // counts as a failure. The file is closed when f goes out of scope, before the caller uses the
    // path.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(contenido) != contenido.size())
        throw db::Error("No se pudo escribir el archivo " + limpio);
    // Readable, never executable.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return ruta;
}
