#pragma once

// Rules of merchandise requisitions: a request of this location for goods from warehouses, with
// no stock or accounting effect. A transfer pulls its lines; posting that transfer marks it
// fulfilled. Company, location and inventory type are those of the working context.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include "platform/db/row.h"

namespace db {
class Connection;
}

struct LineaRequisicion {
    QString alm_codigo;  // warehouse asked
    QString art_codigo;  // may be a code outside the catalogue
    QString art_descripcion;
    QString art_referencia;
    double cantidad = 0;
};

struct Requisicion {
    QString tdo_codigo;
    qint64 numero = 0;  // 0: the next number of the type
    QDate fecha;
    QString concepto;  // the addressee ("Solicitado A:")
    QList<LineaRequisicion> lineas;  // lines with a description and a quantity above 0 are saved
};

// Saves the requisition pending in one transaction: header (its warehouse that of the first
// saved line), lines numbered 1, 2 ... without gaps, older items beyond removed. A new
// requisition gets its identifier, which transfers keep. A type of another kind than "RM" and a
// requisition no longer pending are refused. False when the save failed (the message was shown, nothing was written); the number
// is in r.numero on success.
bool GrabarRequisicion(db::Connection& c, Requisicion& r);

// The requisition of the current location with its lines in item order, each with its
// warehouse's name (alm_detalle); lines whose warehouse no longer exists are left out. Empty
// when it is not found.
QList<db::Row> LeerRequisicion(db::Connection& c, const QString& tdo_codigo, qint64 numero);

// What the requisition search lists: blank criteria do not filter; estado "" all, else "P",
// "A" or "N".
struct CriterioRequisiciones {
    QDate desde, hasta;
    QString cia, loc, alm;
    QString estado;
};
QList<db::Row> BuscarRequisiciones(db::Connection& c, const CriterioRequisiciones& criterio);

// Codes and names for the search's lists, ordered by name: "companias" (every company),
// "localidades" or "almacenes" of the company.
QList<QPair<QString, QString>> ListaBusquedaRequisiciones(db::Connection& c, const QString& tabla,
                                                          const QString& cia = {});
