#pragma once

// Annulment of pending sales documents: an invoice or a return that was saved but never posted
// passes with its lines and accounting lines to state "R" and its cash-desk lines are voided.
// An invoice whose financing plan took an initial payment gives that money back to the customer
// as an advance credit. No transaction of its own: the caller runs all documents of one
// annulment in one transaction and rolls it back on any exception.

#include <QDate>
#include <QList>
#include <QString>

#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kDocumentoNoAnulable =
    QStringLiteral("Documento no encontrado o ya procesado. Por favor verifique.");
// Without the document type of the advance credit the money of the initial payment would be
// credited under no type at all.
inline const QString kSinTipoReciboDevolucion = QStringLiteral(
    "Debe definir el tipo de documento de recibo de devolución en los parámetros de facturación.");

// Annuls the pending invoice (tdo_tipo "FT") or return of the working company and location with
// the annulment concept; `hoy` is the workstation's date. An invoice dated today has its
// initial-payment document and cash line voided and the advance credit written with a cash line
// of its own; an older one keeps them (the money stayed in that day's cash count) and gets the
// advance credit alone. Only the initial payment actually received is credited: the advances
// applied to a never posted invoice were never consumed and keep their own balance.
// A document not pending is refused with kDocumentoNoAnulable.
void AnularDocumentoVenta(db::Connection& c, const QString& tdo_codigo, qint64 numero,
                          const QString& can_codigo, const QDate& hoy);

// What the posting and annulment screen searches: the pending documents of one type at the
// working company and location, within the limits given (empty or zero: no limit).
struct CriterioFacDev {
    QString tdo_codigo;
    bool facturas = true;  // the type's kind is "FT"; otherwise returns (the customer is ignored)
    qint64 desde = 0;
    qint64 hasta = 0;
    QDate fechaDesde;
    QDate fechaHasta;
    QString alm_codigo;
    QString clt_codigo;
};

// One row per document line, ordered by number: tdo_codigo, fad_codigo, fad_fecha, clt_codigo,
// clt_nombre, fad_neto, art_codigo, art_descripcion, dfd_cantidad, dfd_precio, dfd_neto,
// dfa_debajo_precio_minimo (invoices only).
QList<db::Row> BuscarFacDevPendientes(db::Connection& c, const CriterioFacDev& k);
