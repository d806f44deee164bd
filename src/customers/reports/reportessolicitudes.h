#pragma once

// Printed documents of the credit applications and letters: the inquiry's list and its
// acknowledgement of receipt, the printed application, and a filled RTF document (promissory
// note, letter) laid out in a report band.

#include <QByteArray>
#include <QList>
#include <memory>

#include "customers/consultasolicitudes_reglas.h"

namespace report {
class Report;
}

// The inquiry's printouts over its rows (one per application line). acuse: the acknowledgement
// of receipt ("enviadas a Cobros") instead of the list.
struct CabeceraConsultaSolicitudes {
    QString compania, slogan;
    QString filtro;  // "Todas", "Pendientes", ...
    QString rango;   // RangoFechasSolicitudes
    QString usuario;
};
std::unique_ptr<report::Report> ReporteConsultaSolicitudes(const QList<db::Row>& filas, bool acuse,
                                                           const CabeceraConsultaSolicitudes& cab);

// "SOLICITUD DE CREDITO", underlined when the location's report-title flag is set.
std::unique_ptr<report::Report> ReporteSolicitudCredito(const SolicitudImpresa& s,
                                                        bool tituloSubrayado,
                                                        const QString& usuario);

// A filled RTF document in one stretching band, on paper of the given height in inches.
std::unique_ptr<report::Report> ReporteDocumentoRtf(const QString& nombre, const QByteArray& rtf,
                                                    double altoPulgadas);
// The promissory note's paper height: the first line of "pagarenotarialconfig.txt" in the base
// folder, 14 when the file is missing or unreadable.
double AltoPagareNotarial(const QString& carpetaBase);
