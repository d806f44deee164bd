#pragma once

// The printed quotation: its page layout, in the plain mode or grouped by quotation (the
// invoicing parameter par_agrupar_ct_linea "S"), with or without prices.

#include <QList>
#include <QString>
#include <memory>

#include "platform/db/row.h"

namespace report {
class Report;
}

struct OpcionesImpresionCotizacion {
    bool agrupado = false;
    bool imprimirPrecio = true;
    QString moneda;  // the currency code the amount captions carry
    QString referidoCodigo, referidoNombre;  // "Referido por:", as the screen shows it
    bool tituloSubrayado = false;  // the location marks its report titles
};

// The report of the rows LeerCotizacionReporte read; null without rows.
std::unique_ptr<report::Report> CrearReporteCotizacion(const QList<db::Row>& filas,
                                                       const OpcionesImpresionCotizacion& o);
