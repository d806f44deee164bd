#pragma once

// Deleting the serial numbers recorded for a purchase that is not posted yet, so that they can
// be entered again. The purchase, its lines and the stock stay as they are.

#include <QList>
#include <QString>
#include <optional>

#include "platform/db/query.h"

namespace db {
class Connection;
}

inline const QString kTipoNoEsCompras =
    QStringLiteral("Error!!! Este tipo de documento no es compras.");
inline const QString kCompraNoEncontrada = QStringLiteral("Compra no encontrada.");

// Whether the document type of the current company is a purchase type ("CO").
bool EsTipoCompras(db::Connection& c, const QString& tdo_codigo);

// A pending purchase of the current company and location: its header and its lines with their
// articles.
struct CompraPendiente {
    db::Row encabezado;
    QList<db::Row> lineas;
};
// None when the type is no purchase type, or the purchase does not exist at the current
// location, or is posted or annulled.
std::optional<CompraPendiente> LeerCompraPendiente(db::Connection& c, const QString& tdo_codigo,
                                                   qint64 numero);

// Deletes the purchase's serial rows in one transaction and says how many went. The purchase is
// checked again inside it: a type of another kind throws Rechazo(kTipoNoEsCompras), a purchase
// that is not pending at the current location throws Rechazo(kCompraNoEncontrada).
int AnularSeriesCompra(db::Connection& c, const QString& tdo_codigo, qint64 numero);
