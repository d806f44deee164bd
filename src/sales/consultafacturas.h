#pragma once

// The invoice inquiry: the invoices of the locations of a division that match the filters, one
// row per invoice, and the lines of one of them. Reads only.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "platform/db/row.h"

namespace db {
class Connection;
}

namespace consultafacturas {

inline const QString kNoEsFactura =
    QStringLiteral("Este documento debe ser de tipo Factura o Devolución");
inline const QString kSinRegistros = QStringLiteral("No se encontraron registros.");
// A listed invoice of another location than the working one, which the invoice form cannot open.
inline QString OtraLocalidad(const QString& loc_codigo)
{
    return "La factura pertenece a la localidad " + loc_codigo.trimmed() + ".";
}

struct Filtro {
    QString div_codigo;  // the division whose locations are searched; blank: the working
                         // location and the locations without a division
    QString tdo_codigo;
    std::optional<qint64> desde, hasta;
    QDate fechaDesde, fechaHasta;
    QString cliente;  // a customer code, or text in the invoice's customer name
    QString ven_codigo;
    QString caj_codigo;
    QString ncf;
    QString hora;  // "06" to "23"; blank: any
    bool pendientes = false;  // only invoices with lines still to be picked up
};

struct Factura {
    QString loc_codigo;
    QString tdo_codigo;
    qint64 fac_codigo = 0;
    QDate fac_fecha;
    QString clt_codigo;
    QString nombre;  // the customer's, or the walk-in buyer's on cash invoices
    QString ven_codigo;
    QString ven_nombre;
    QString caj_codigo;
    double fac_neto = 0;
    QString fac_estado;
    QString hora_add;
};

// A type of kind "FT" or "DV"; throws kNoEsFactura otherwise. Returns its description.
QString VerificarTipo(db::Connection& c, const QString& tdo_codigo);

// Newest date first, and within a date (and hour, when filtered by it) highest number first.
// Annulled invoices and invoices without lines are never listed.
QList<Factura> Buscar(db::Connection& c, const Filtro& f);

// The lines of one invoice of the working company.
QList<db::Row> Lineas(db::Connection& c, const QString& loc_codigo, const QString& tdo_codigo,
                      qint64 fac_codigo);

}  // namespace consultafacturas
