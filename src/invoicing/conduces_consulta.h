#pragma once

// Finding delivery notes: by invoice (the invoices of the company sent by delivery, then the
// notes of the chosen one) or by the notes' own criteria, one row per note with where it stands.

#include <QDate>
#include <QList>
#include <QString>

#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kConsultaConducesVacia = QStringLiteral(
    "No se encontraron registros. Revise su criterio de búsqueda y trate nuevamente.");

struct FiltroListaConduces {
    // Which notes by their stage; the negative items list what a stage screen still has to do.
    enum Estado {
        Todos = 0,
        Iniciados,
        Enviados,
        Entregados,
        NoIniciados,
        NoEnviados,
        NoEntregados
    };
    // Invoice criteria.
    QString tdo;
    QString factura;  // number as typed
    QDate desdeFactura, hastaFactura;
    QString cliente;  // part of the name
    bool soloPendientes = true;  // invoices with a line still to deliver
    // Note criteria.
    QString conduce;  // number as typed
    QDate desdeConduce, hastaConduce;
    Estado estado = Todos;
    // The further dates: of sending (false) or of delivery (true).
    bool porEntrega = false;
    QDate desde, hasta;

    // Whether the search goes by invoice.
    bool porFactura() const;
};

// The invoices of the company sent by delivery that match the invoice criteria.
QList<db::Row> FacturasParaConduces(db::Connection& c, const FiltroListaConduces& f);
// The notes of the working location that match; with every date blank, today's notes.
QList<db::Row> ResumenConduces(db::Connection& c, FiltroListaConduces f);
// The notes of one invoice, and its lines with what was delivered and is still to deliver.
QList<db::Row> ConducesDeFactura(db::Connection& c, const QString& loc, const QString& tdo,
                                 qint64 fac);
QList<db::Row> LineasDeFactura(db::Connection& c, const QString& loc, const QString& tdo,
                               qint64 fac);
// The lines of one note of the working location.
QList<db::Row> LineasDeConduce(db::Connection& c, qint64 con_numero);
