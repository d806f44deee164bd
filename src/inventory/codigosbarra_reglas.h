#pragma once

// Bar codes for articles that have none: the article's own code, or an external code made of the
// company's bar-code prefix and the running number of its counter "CBE". The coded articles are
// marked so that the label printing can find the new codes.

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/query.h"

namespace db {
class Connection;
}

inline const QString kSinCodigoVerificador = QStringLiteral(
    "No se ha definido el código verificador en los parametros. Por favor verifíque!");
inline const QString kSinSecuenciaCodigosBarra =
    QStringLiteral("Secuencia de codigos de barra no encontrada. Por favor verifíque!");
inline const QString kArticuloNoEncontradoCB = QStringLiteral("Artículo no encontrado.!");
inline const QString kSecuenciaCodigosBarraAgotada = QStringLiteral(
    "La secuencia de codigos de barra pasó de 9999 y repetiría códigos. Por favor verifíque!");

// Digits of the running number in an external code.
inline constexpr int kDigitosCodigoExterno = 4;

// The prefix followed by the number filled on the left with zeros to four digits. A number that
// needs more digits would be cut and repeat codes already given: it throws Rechazo.
QString CodigoBarraExterno(const QString& prefijo, qint64 numero);

// The company's bar-code prefix (par_codigo_verificador) when it is a number above zero; empty
// otherwise.
QString PrefijoCodigoBarra(db::Connection& c);

// Active articles of the current company with no bar code, by code.
QList<db::Row> ArticulosSinCodigoBarra(db::Connection& c);

// Codes every listed article of the current company and inventory type that has no bar code yet,
// in order, in one transaction: all or nothing. An article that already has one keeps it and
// uses no number. A code already given to another article is refused before anything is saved.
// Throws Rechazo with the message to show (empty when it was shown already).
void GenerarCodigosBarra(db::Connection& c, const QStringList& codigos, bool externos);
