/*
 * Turns a failure reported by the engine into an Error with a fixed Spanish text, and sends the
 * engine's own words to the log. engineError logs first, then tries the native code against the
 * known causes and falls back to a general text. The functions that build an Error return it;
 * throwing it is left to the caller.
 */
#include "platform/db/error.h"

#include <QLoggingCategory>
#include <QSqlError>

#include "platform/db/causas.h"
#include "platform/db/dialect.h"

namespace db {

// The engines' own words go here, where a deployment can read or filter them
// (QT_LOGGING_RULES="quimbo.db.warning=false").
Q_LOGGING_CATEGORY(lcBaseDatos, "quimbo.db")

QString duplicateKeyText()
{
    return QStringLiteral("STOP!!! Ya existe un registro con estos datos.");
}

QString diskFullText()
{
    return QStringLiteral(
        "No queda espacio en el disco de la base de datos: la operación no se guardó. Libere "
        "espacio en el disco y trate nuevamente.");
}

QString readOnlyText()
{
    return QStringLiteral(
        "La base de datos no permite escribir: la operación no se guardó. Revise que el archivo y "
        "su carpeta permitan escribir, o los permisos del usuario en el servidor.");
}

QString connectionLostText()
{
    return QStringLiteral(
        "Se perdió la conexión con el servidor de la base de datos: la operación no se guardó. "
        "Revise la red y el servidor, y trate nuevamente.");
}

bool isDiskFull(const Dialect& dialect, const QString& nativeCode)
{
    // SQLITE_FULL (also the page limit reached); PostgreSQL's disk_full.
    const QString c = nativeCode.trimmed();
    if (dialect.isSqlite()) return c == "13";
    return c == "53100";
}

bool isReadOnly(const Dialect& dialect, const QString& nativeCode)
{
    // SQLITE_READONLY and its extended codes (the low byte is the primary code);
    // PostgreSQL's read_only_sql_transaction (a standby, or a read-only session).
    const QString c = nativeCode.trimmed();
    if (dialect.isSqlite()) {
        // Extended codes carry the primary one in the low byte: 264 is 256 + 8, so masking leaves
        // 8. An empty or non-numeric code fails the conversion and counts as not read-only.
        bool ok = false;
        const int n = c.toInt(&ok);
        return ok && (n & 0xff) == 8;
    }
    return c == "25006";
}

bool isConnectionLost(const Dialect& dialect, const QString& nativeCode)
{
    // PostgreSQL's connection-exception class; an embedded database has no connection to lose.
    if (dialect.isSqlite()) return false;
    // The first two characters of a SQLSTATE are its class, so 08006 and 08001 both match.
    return nativeCode.trimmed().startsWith("08");
}

Error missingColumnError(const QString& column)
{
    // Logged in the default category, so the rule that silences quimbo.db does not hide it. The
    // Error keeps the default kind, Message.
    qWarning("columna no encontrada: %s", qPrintable(column));
    return Error(QStringLiteral("No se encontró un dato que esta operación necesita. El detalle "
                                "quedó en la bitácora del sistema."));
}

QString databaseFailureText()
{
    return QStringLiteral(
        "La base de datos no pudo completar la operación. El detalle quedó en la bitácora del "
        "sistema.");
}

QString controlCharacterText()
{
    return QStringLiteral(
        "El texto contiene caracteres de control que no pueden guardarse ni buscarse. Por favor, "
        "revise y trate nuevamente.");
}

Error engineError(const Dialect& dialect, const QSqlError& e, const QString& statement)
{
    QString detalle = e.databaseText().trimmed();
    // Some failures carry no database text; the general text stands in, and it may already contain
    // the driver's words, which the next test keeps from appearing twice.
    if (detalle.isEmpty()) detalle = e.text().trimmed();
    if (!e.driverText().isEmpty() && !detalle.contains(e.driverText()))
        detalle += " (" + e.driverText() + ")";
    const QString codigo = e.nativeErrorCode();
    // Without noquote the strings would be printed in quotes and the line break before the
    // statement would be escaped.
    qCWarning(lcBaseDatos).noquote()
        << "Error de la base de datos" << codigo << ":" << detalle
        << (statement.isEmpty() ? QString() : "\n  sentencia: " + statement);
    // The only cause with a kind of its own, so callers can tell it apart through isDuplicateKey;
    // the ones below share Database and differ in text alone.
    if (dialect.isDuplicateKey(codigo)) return Error(duplicateKeyText(), Error::Kind::DuplicateKey);
    if (isDiskFull(dialect, codigo)) return Error(diskFullText(), Error::Kind::Database);
    if (isReadOnly(dialect, codigo)) return Error(readOnlyText(), Error::Kind::Database);
    // The error type also catches a PostgreSQL connection failure that arrives without a class 08
    // code. On SQLite a connection error gets the general text.
    if (isConnectionLost(dialect, codigo) ||
        (!dialect.isSqlite() && e.type() == QSqlError::ConnectionError))
        return Error(connectionLostText(), Error::Kind::Database);
    return Error(databaseFailureText(), Error::Kind::Database);
}

}  // namespace db
