#pragma once

// The open pro-formas of the working location as the invoice generation and the pro-forma
// annulment list them, the invoices' closing of those an invoice already names as its
// reference, and the annulment of one.

#include <QDate>
#include <QList>
#include <QString>

#include "platform/db/row.h"

namespace db {
class Connection;
}

namespace prefacturasabiertas {

inline const QString kNoRevisadas =
    QStringLiteral("STOP!!! No se pueden revisar las prefacturas autorizadas.");
inline const QString kSinRegistros = QStringLiteral("No se encontraron registros.");
inline const QString kNoEsPrefactura = QStringLiteral("Este documento debe ser tipo Prefactura.");
inline const QString kActualizada = QStringLiteral("Esta Pre-Factura está actualizada.!");
inline const QString kRechazada = QStringLiteral("Este Pre-factura fué Rechazada.!");
inline const QString kDeseaAnular = QStringLiteral("Desea Anular esta transacción ?");
inline const QString kSeguroAnular = QStringLiteral("Está seguro(a) de Anular esta transacción ?");
inline const QString kTerminado = QStringLiteral("Proceso Terminado Satisfactoriamente.");
// "No existe la pre-factura 12."
QString NoExistePrefactura(qint64 prf_codigo);

struct Criterio {
    QString tdo_codigo;
    qint64 desdeNumero = 0;  // 0 leaves that end open
    qint64 hastaNumero = 0;
    QDate desde;  // both dates are required
    QDate hasta;
    QString clt_codigo;
};

// The pending pro-formas of the working company and location dated from desde to hasta that an
// invoice of the location already names as its reference become invoiced ('A'), with their
// lines, in one transaction. An invalid date or a failure changes nothing and throws a Rechazo
// with kNoRevisadas. Returns how many were closed.
int CerrarFacturadas(db::Connection& c, const QDate& desde, const QDate& hasta);

// The open pro-formas (neither invoiced, annulled nor void) of the working company and location
// that meet k, by type and number. An invalid date throws a Rechazo with kNoRevisadas.
QList<db::Row> Abiertas(db::Connection& c, const Criterio& k);

// Annuls an open pro-forma of the working location: header and lines 'R', all or nothing. An
// authorised one also gives back what its authorisation did: the goods of its inventory
// transaction return to (or leave) the warehouse, that transaction and its lines become 'R' and
// its cash-desk line is rejected; a refusal of the stock engine throws ErrorMovimiento and
// nothing changes. One that is no longer open (invoiced or annulled meanwhile) is refused with
// the text for its state and nothing changes; one that does not exist throws a Rechazo with
// NoExistePrefactura.
void Anular(db::Connection& c, const QString& tdo_codigo, qint64 prf_codigo);

}  // namespace prefacturasabiertas
