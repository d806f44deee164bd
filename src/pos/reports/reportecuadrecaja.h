#pragma once

// Layouts of the cash reconciliation: the large report grouped by currency, desk, payment form
// and document type; the small one for narrow paper; the summary by document type.

#include <QString>
#include <memory>

#include "pos/cuadrecaja.h"

namespace report {
class Report;
}

struct EncabezadoCuadre {
    QString rango;    // "Desde: dd/mm/yyyy    Hasta: dd/mm/yyyy"
    QString desde, hasta;
    QString turno;
    QString cajero;   // typed cashier: signs the report
    QString fechaServidor, horaServidor;
};

std::unique_ptr<report::Report> ReporteCuadreGrande(const ResultadoCuadre& r,
                                                    const EncabezadoCuadre& e, bool resumen,
                                                    bool creditos);
std::unique_ptr<report::Report> ReporteCuadrePequeno(const ResultadoCuadre& r,
                                                     const EncabezadoCuadre& e, bool resumen);
std::unique_ptr<report::Report> ReporteCuadrePorTipo(const ResultadoCuadreTipo& r,
                                                     const EncabezadoCuadre& e);
