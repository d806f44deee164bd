#pragma once

// Rules of the warehouse transfer screen: the destination checks, the lines a transfer pulls
// from a posted purchase or from a requisition, and saving the transfer pending (header, lines
// and its accounting lines) through the document pipeline. Stock moves only when the
// transfer is posted. Company, location and inventory type are those of the working context.

#include <QDate>
#include <QList>
#include <QString>

#include "core/documents/documento.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kSinDetalleContableTransferencia =
    QStringLiteral("STOP!!! No se puede generar el detalle contable para esta transacción.");

// One grid line of a transfer.
struct LineaTransferencia {
    QString art_codigo;
    QString art_descripcion;
    QString art_referencia;
    double cantidad = 0;
    double costo = 0;  // unit cost, per unit of unm_codigo
    // The unit the quantity is counted in; empty: the article's base unit. Lines pulled from a
    // purchase keep the purchase's unit, so a box leaves as the units it holds.
    QString unm_codigo;
    double importe() const;  // quantity x cost, rounded as an amount
};

struct Transferencia {
    QString tdo_codigo;
    qint64 numero = 0;  // 0: the next free number of the type
    QDate fecha;
    QString referencia;
    QString concepto;
    QString alm_codigo;   // source warehouse, of the current location
    QString loc_destino;
    QString alm_destino;
    QString tdo_codigo_entrada;
    QString tdo_codigo_origen;     // purchase or requisition the lines came from
    qint64 tri_codigo_origen = 0;  // its number; 0: none
    qint64 requisicionid = 0;
    QString mtr_codigo;
    QString cho_codigo;
    QList<LineaTransferencia> lineas;  // lines with a code and a quantity above 0 are saved
};

// The first check the transfer fails, as the user reads it; empty when it may be saved.
QString VerificarTransferencia(const Transferencia& t);

// The check of a destination warehouse: different from the source and belonging to the
// destination location. Empty when it is valid.
QString VerificarAlmacenDestino(const QString& alm_origen, const QString& alm_destino,
                                const QString& loc_destino);

// The default warehouse of a location (alm_default, trimmed); empty when none.
QString AlmacenDefaultLocalidad(db::Connection& c, const QString& loc_codigo);

// Saves the transfer pending. The document total is the sum of the saved lines; a type that
// keeps accounting detail gets item 1 debiting its account and one credit per inventory account
// of the lines after it (DetalleContableTransferencia), any older item beyond removed. False
// when the save failed (the message was shown, nothing was written); the number is in t.numero
// on success.
bool GrabarTransferencia(db::Connection& c, Transferencia& t, GrabadorDocumento* grabador = nullptr);

// The lines of a posted purchase document of the current location, in item order; empty when
// it is not found or not posted.
QList<LineaTransferencia> LineasCompraTransferencia(db::Connection& c, const QString& tdo_codigo,
                                                    qint64 numero);

// The lines a requisition hands a transfer from the source warehouse: each line whose article has
// a stock row there, at the cost the company uses ("U" last cost, else the average cost).
struct RequisicionTransferencia {
    QString mensaje;  // non-empty: refused with this text
    qint64 requisicionid = 0;
    QList<LineaTransferencia> lineas;
};
RequisicionTransferencia LineasRequisicionTransferencia(db::Connection& c, const QString& cia,
                                                        const QString& loc, const QString& tdo,
                                                        qint64 numero, const QString& alm_origen);

// The transfer of the current location as it prints: header with company, location (name,
// phone, fax, address), source and destination warehouse names, the type's description, print
// format and print authorisation, transport (mtr_descripcion, mtr_placa) and driver
// (cho_nombres), and one row per line with the article's description and reference; the source
// warehouse must exist. Empty when not found.
QList<db::Row> LeerTransferenciaImpresion(db::Connection& c, const QString& tdo_codigo,
                                          qint64 numero);
