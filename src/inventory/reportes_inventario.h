#pragma once

// Queries of the inventory reports: current stock and its value, stock levels and the master
// listings. Each takes the screen's criteria as typed (blank takes no part) and returns the
// query open, ordered as the report groups it.

#include <QDate>
#include <QString>
#include <memory>

#include "core/lookups/criterios.h"
#include "platform/office/xlsx.h"

namespace db {
class Connection;
class Query;
}  // namespace db

enum class OrdenReporte { Codigo, Descripcion, Referencia };

// Criteria shared by the stock reports.
struct FiltroExistencias {
    QString cia = "01";
    QString alm, tpi, art;
    QString descripcion;  // "contains" on the article's description when no article is given
    QString lin, sbl, mar;
    OrdenReporte orden = OrdenReporte::Codigo;
};

// The cost column of the stock row for the company's cost method: "P" average, "U" last,
// anything else standard.
QString ColumnaCosto(const QString& costoUtilizado);

// The rate typed on the screen: unreadable, 0 or negative reads as 1.
double TasaReporte(const QString& texto);

struct FiltroInventarioActual : FiltroExistencias {
    QString costoUtilizado;  // gs_costo_utilizado
    double tasa = 1;
    bool itbis = true;             // value with the article's own tax
    bool markupVendedor = false;   // value raised by the article's seller markup, no tax
    bool existenciaNegativa = false;  // only stock below zero (otherwise above zero)
    bool agrupadoLinea = false;
    QString desdeCosto, hastaCosto;  // on the stored cost, 0 or blank: no bound
    // Articles of one inventory document's lines.
    QString loc, tdo, tri;
    // Rows without a line or sub-line left out (the sellers' listing).
    bool requiereLinea = false;
    // A past closing: the stock as the closing of that day kept it, never recomputed. Invalid:
    // the current stock.
    QDate fechaCierre;
};

// Stock rows with their value: costo_articulo (cost / rate × factor) and costo_total
// (stock × cost / rate × factor), the factor being the tax or the seller markup; beside them
// only what the listing prints and breaks on (warehouse, article, stock, line and sub-line).
std::unique_ptr<CriteriosReporte> ConsultaInventarioActual(db::Connection& c,
                                                           const FiltroInventarioActual& f);

// Active articles' stock of every company (blank cia) or of one, valued as the current-stock
// report does with one factor for all (the current company's tax, or 1), with the date of the
// article's last entry into the warehouse and the name of the warehouse's location: only the
// columns the workbook writes.
std::unique_ptr<CriteriosReporte> ConsultaInventarioMultiCompanias(db::Connection& c,
                                                                   const FiltroInventarioActual& f,
                                                                   double factor);

struct FiltroArticulosAlmacen : FiltroExistencias {
    bool existenciaCero = false;  // zero and negative stock listed as well
};
std::unique_ptr<CriteriosReporte> ConsultaArticulosAlmacen(db::Connection& c,
                                                           const FiltroArticulosAlmacen& f);

struct FiltroNivelesExistencia : FiltroExistencias {
    bool existenciaCero = false;
    bool soloReorden = false;  // stock at or below the reorder point
};
std::unique_ptr<CriteriosReporte> ConsultaMinimaMaximaReorden(db::Connection& c,
                                                              const FiltroNivelesExistencia& f);
// Stock at zero or below.
std::unique_ptr<CriteriosReporte> ConsultaArticulosSinExistencia(db::Connection& c,
                                                                 const FiltroExistencias& f);

// Stock rows above zero in each unit of measure the article allows, one line per unit: the
// unit's factor to the article's base unit (1 for the base unit itself; a unit without a
// conversion to the base unit is left out), `existencia_unidad` (stock / factor), `costo_unidad`
// (average cost × factor), `costo_articulo` by the cost method and `costo_total` (stock × that
// cost).
struct FiltroInventarioUnidades : FiltroExistencias {
    QString costoUtilizado;  // gs_costo_utilizado
    QString unm;             // one unit
    QString ordenUnidad;     // the unit's order number among the article's units
};
std::unique_ptr<CriteriosReporte> ConsultaInventarioUnidades(db::Connection& c,
                                                             const FiltroInventarioUnidades& f);

// Rows of the view of stock, costs and prices; the description "contains" letter case ignored.
std::unique_ptr<CriteriosReporte> ConsultaExistenciasPreciosCostos(db::Connection& c,
                                                                   const FiltroExistencias& f,
                                                                   bool conExistencia);

// Inventory documents with their lines, of every location or one.
struct FiltroTransacciones {
    QString cia = "01";
    QString loc, tdo;
    QString desdeNumero, hastaNumero;
    QDate desdeFecha, hastaFecha;
    // "T" every state but rejected, "*" every state, "P" pending, "A" posted, "N" null,
    // "R" rejected.
    QString estado = "T";
    QString alm, art;  // of the lines
    QString almDestino;  // the lines' receiving warehouse
};
std::unique_ptr<CriteriosReporte> ConsultaTransaccionesInventario(db::Connection& c,
                                                                  const FiltroTransacciones& f);

// ---- Master listings ----

// The articles of the company with their type, line and sub-line names and their stock in
// every warehouse (existencia).
struct FiltroArticulos : FiltroExistencias {
    QString peso;    // "S" weighed only, "N" not weighed, empty all
    QString itbis;   // the tax rate as typed
    bool agruparLinea = false;
};
std::unique_ptr<CriteriosReporte> ConsultaArticulos(db::Connection& c, const FiltroArticulos& f);

// The rows of the scale's workbook: the weighed articles the filter selects (its weight and tax
// criteria do not apply), by type and code, with every article column and `codigo_bascula` (the
// code left-filled with zeros to 7), `codigo_articulo` (the code as a number), `cero` (0) and
// `otro` (99). Empty when none. The scale keys articles by number: a weighed article whose code
// is not a whole number is refused, naming it.
office::TemplateRows FilasBascula(db::Connection& c, FiltroArticulos f);

std::unique_ptr<CriteriosReporte> ConsultaLineasSubLineas(db::Connection& c, const QString& cia,
                                                          const QString& desdeLin,
                                                          const QString& hastaLin,
                                                          const QString& desdeSbl,
                                                          const QString& hastaSbl,
                                                          OrdenReporte orden);
std::unique_ptr<CriteriosReporte> ConsultaMarcasModelos(db::Connection& c, const QString& cia,
                                                        const QString& desde,
                                                        const QString& hasta, OrdenReporte orden);
std::unique_ptr<CriteriosReporte> ConsultaUnidadesMedidas(db::Connection& c, OrdenReporte orden);
std::unique_ptr<CriteriosReporte> ConsultaConversionUnidades(db::Connection& c,
                                                             OrdenReporte orden);
std::unique_ptr<CriteriosReporte> ConsultaAlmacenes(db::Connection& c, const QString& cia,
                                                    const QString& alm, OrdenReporte orden);
