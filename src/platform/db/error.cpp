#include "platform/db/error.h"

#include <QLoggingCategory>
#include <QSqlError>

#include "platform/db/dialect.h"

namespace db {

// The engines' own words go here, where a deployment can read or filter them
// (QT_LOGGING_RULES="quimbo.db.warning=false").
Q_LOGGING_CATEGORY(lcBaseDatos, "quimbo.db")

QString duplicateKeyText()
{
    return QStringLiteral("STOP!!! Ya existe un registro con estos datos.");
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
    if (detalle.isEmpty()) detalle = e.text().trimmed();
    if (!e.driverText().isEmpty() && !detalle.contains(e.driverText()))
        detalle += " (" + e.driverText() + ")";
    const QString codigo = e.nativeErrorCode();
    qCWarning(lcBaseDatos).noquote()
        << "Error de la base de datos" << codigo << ":" << detalle
        << (statement.isEmpty() ? QString() : "\n  sentencia: " + statement);
    if (dialect.isDuplicateKey(codigo)) return Error(duplicateKeyText(), Error::Kind::DuplicateKey);
    return Error(databaseFailureText(), Error::Kind::Database);
}

}  // namespace db
