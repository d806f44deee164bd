#pragma once

// Replacing the seller of a saved invoice: only the header's seller changes.

#include <QDate>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace vendedorfactura {

inline const QString kFaltaTipo = QStringLiteral("Debe especificar un tipo de documento");
inline const QString kFaltaNumero = QStringLiteral("Debe especificar un numero de factura");
inline const QString kFaltaVendedor = QStringLiteral("Debe especificar un vendedor");
inline const QString kFacturaNoEncontrada = QStringLiteral("Factura no encontrada.");
inline const QString kVendedorNoEncontrado =
    QStringLiteral("Vendedor no encontrado. Por favor verifique.");
inline const QString kPregunta = QStringLiteral("Desea hacer este cambio de vendedor?");
inline const QString kSeguro = QStringLiteral("Esta seguro(a) de hacer este cambio de vendedor?");
inline const QString kHecho = QStringLiteral("Proceso terminado satisfactoriamente.");
inline const QString kCancelado = QStringLiteral("Proceso cancelado debido al siguiente mensaje: ");

struct Factura {
    QDate fac_fecha;
    QString clt_codigo, cliente;  // the customer's names joined
    QString ven_codigo, ven_nombre;
};

// The invoice of the working company and location; nullopt when there is none.
std::optional<Factura> LeerFactura(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo);

// Sets the invoice's seller in a transaction of its own. The invoice and the seller must exist
// (kFacturaNoEncontrada, kVendedorNoEncontrado); any state of the invoice is accepted.
void CambiarVendedor(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo,
                     const QString& ven_codigo);

}  // namespace vendedorfactura
