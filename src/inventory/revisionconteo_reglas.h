#pragma once

// Queries of the count review and of the count sheet printed before a count. Company and
// location are those of the working context.

#include <QDate>
#include <QString>
#include <memory>

#include "core/lookups/criterios.h"

namespace db {
class Connection;
}

// The lines of the counts whose take saved last is `toma`, with company and location names, the
// count's header, the article's description and reference, and `cantidad` (the take's
// quantity); ordered by count, then article code or description. A take other than 1, 2 or 3
// is refused ("Numero de toma no valida.").
struct CriterioRevisionConteo {
    QString numero;  // blank: every count
    int toma = 1;
    QDate fecha;
    QString alm, art, lin, sbl, mar;
    bool porDescripcion = false;
};
std::unique_ptr<CriteriosReporte> ConsultaRevisionConteo(db::Connection& c,
                                                         const CriterioRevisionConteo& k);

// The articles of the count sheet, by inventory type and then code or description, with the
// type's description; with conExistencia only those with stock above 0 in the warehouse, with
// it as existencia_actual.
struct CriterioHojaConteo {
    QString tpi, alm, art;
    QString descripcion;  // "contains", when no article is given
    QString lin, sbl, mar;
    bool conExistencia = false;
    bool porCodigo = false;
};
std::unique_ptr<CriteriosReporte> ConsultaHojaConteo(db::Connection& c, const CriterioHojaConteo& k);
