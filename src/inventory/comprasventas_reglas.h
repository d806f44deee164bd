#pragma once

// Queries of the reports that set an article's stock against its sales: articles without
// movement in a period, and purchases versus sales with the coverage of the stock. Both read the
// purchase and invoice lines through the view `viewcompra_venta`.

#include <QDate>
#include <QString>
#include <memory>

#include "core/lookups/criterios.h"
#include "inventory/reportes_inventario.h"
#include "platform/report/data.h"

namespace db {
class Connection;
}

// Articles with stock in a warehouse that no invoice took out of it in the period (purchases,
// adjustments, transfers and returns are not movement), each with `fac_fecha`, the date of its
// last sale from that warehouse ever (null when never sold). A blank warehouse finds nothing.
struct FiltroSinMovimientos {
    QString cia = "01";
    QString alm;
    QDate desde, hasta;  // both ends included
    QString art, lin, sbl;
    OrdenReporte orden = OrdenReporte::Codigo;
};
std::unique_ptr<CriteriosReporte> ConsultaArticulosSinMovimientos(db::Connection& c,
                                                                  const FiltroSinMovimientos& f);

struct FiltroComprasVentas {
    QString cia = "01";
    QString loc, tdo, sup;
    QString desdeNumero, hastaNumero;  // document numbers as typed
    QDate desde, hasta;
    QString mon, alm, art;
};

// Days from one date to the other; never below 1, so the daily sale always divides.
int DiasTranscurridos(const QDate& desde, const QDate& hasta);

// How long the stock lasts at the period's rate of sale: in days (the whole period when nothing
// sold, 0 without stock) and as a percentage of the period. A negative stock counts as none.
struct Cobertura {
    double existencia = 0;
    double ventaDiaria = 0;
    double dias = 0;
    double porciento = 0;
};
Cobertura CoberturaArticulo(double vendida, double existencia, int dias);

// One row per article: quantities bought and sold in the period net of returns
// (`cantidad_comprada`, `cantidad_vendida`), its stock in the warehouse given or in every
// warehouse of the company (`existencia`, never below 0), `venta_diaria`, `cobertura_dias` and
// `cobertura_porciento`. Ordered by description. A document number that is not a number throws
// db::Error naming it.
report::Data DatosComprasVentas(db::Connection& c, const FiltroComprasVentas& f);

// The date of the supplier's last purchase within the criteria (location, document type, numbers,
// warehouse, article); invalid when there is none.
QDate UltimaCompraSuplidor(db::Connection& c, const FiltroComprasVentas& f);
