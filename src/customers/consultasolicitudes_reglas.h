#pragma once

// Reading credit applications for the inquiry and for the printed application: the inquiry's
// conditions (its first list, pick mode for the invoice forms, the filter panel) and what the
// printed application shows. Nothing here shows a window.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kSinDatosCriterio =
    QStringLiteral("No existen datos con el criterio seleccionado.");
inline const QString kSolicitudSinLineas = QStringLiteral("Cliente no encontrado.!");

// Choices of the filter panel, as captioned.
inline const QStringList kEstadosConsultaSolicitud = {"Todas", "Pendientes", "Aprobadas",
                                                      "Facturadas", "Nulas"};
inline const QStringList kOrdenesConsultaSolicitud = {"Fecha", "Codigo de Cliente", "Numero",
                                                      "Nombres", "Apellidos"};

// Whether the window that was active names one of the invoice forms, which open the inquiry to
// pick an application.
bool EsFormaFactura(const QString& formaActiva);

struct FiltroSolicitudes {
    QString cliente;
    QDate desde, hasta;
    QString numeroDesde, numeroHasta;  // blank: no bound
    QString estado = QStringLiteral("Pendientes");
    QString orden = QStringLiteral("Nombres");
    // The first list: only the working location. The panel's "Consultar" looks at the company.
    bool soloLocalidad = false;
    // Pick mode: applications neither annulled nor invoiced, whatever the state chosen.
    bool paraFactura = false;
};

// One row per application line (applications without lines are left out), with the company's
// name and slogan, every column of the application (its state also as cltestado, its invoiced
// flag as cltindfacturada) and of the line. Ordered by company, date, then the chosen column.
QList<db::Row> ConsultarSolicitudes(db::Connection& c, const FiltroSolicitudes& f);

// "Desde el dd/mm/yyyy Hasta el dd/mm/yyyy", either half only when its date is given.
QString RangoFechasSolicitudes(const QDate& desde, const QDate& hasta);
// "Si" for an invoiced application, else "No".
QString TextoFacturada(const QString& clt_ind_facturada);

// What the printed application shows.
struct SolicitudImpresa {
    QList<db::Row> filas;  // the application with each line and its article; empty: no lines
    db::Row localidad;     // the application's location, with the company's name
    QString cobrador;      // "(" + code + ") " + name
    QString vendedor;
    QString sector;        // "NO ENCONTRADO" when the lookup gives nothing
    db::Row trabajo;       // the customer's first employment record; empty when none
};
SolicitudImpresa LeerSolicitudImpresa(db::Connection& c, const QString& numero);
