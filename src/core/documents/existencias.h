#pragma once

// Stock and cost checks the document screens make while lines are entered or saved. They read the
// stock rows of the current company and inventory type (gs_cia_codigo, gs_tpi_codigo) and never
// write. Quantities are compared within half a hundredth, as they are stored with two decimals.

#include <QString>

#include "platform/db/row.h"

// A value of the article's stock row in the warehouse: "costo" (any letter case) means the cost
// of the company's method (gs_costo_utilizado: "U" last, "P" average, else standard); any other
// name reads that column. No stock row, or a blank name: 0. A column the row lacks throws.
double ObtenerCostoArticulo(const QString& alm_codigo, const QString& art_codigo,
                            const QString& columna);

// Whether the stock in the warehouse covers the quantity (no stock row counts as 0). fila
// receives the stock row (callers read its costs).
bool HayExistenciaArticulo(const QString& alm_codigo, const QString& art_codigo, double cantidad,
                           db::Row* fila = nullptr);

// Stops the caller (message, then Rechazo with empty text) when the article has no components or
// one of them lacks a stock row or enough stock in the warehouse for the quantity.
void ValidarExistenciaComponentes(const QString& alm_codigo, const QString& art_codigo,
                                  double cantidad);

// Whether stock + change stays at or above the minimum; true without a stock row.
bool ValidarExistenciaMinima(const QString& alm_codigo, const QString& art_codigo, double cambio);
// Whether stock + change stays above a positive reorder point; true without a stock row or
// without a reorder point.
bool ValidarPuntoReorden(const QString& alm_codigo, const QString& art_codigo, double cambio);

// Whether the serial is in stock in the warehouse; with verificarCantidad, whether its stock also
// covers the quantity (as typed).
bool ExisteSerialAlmacen(const QString& alm_codigo, const QString& art_codigo,
                         const QString& sar_codigo, const QString& cantidad,
                         bool verificarCantidad);

// Whether documents of the location may use the warehouse.
bool ValidarAlmacenLocalidad(const QString& alm_codigo, const QString& loc_codigo);

// The customer's agreed price for the article; 0 when none. fila receives the row.
double ObtenerPrecioArticuloCliente(const QString& clt_codigo, const QString& art_codigo,
                                    db::Row* fila = nullptr);

// The article whose barcode is the code, else the article of the serial number; empty when
// neither. Any inventory type. fila receives the article's row when found by barcode.
QString BuscarArticuloPorBarraOSerie(const QString& codigo, db::Row* fila = nullptr);

// The article the supplier calls by its own code; empty when none.
QString ObtenerArticuloPorCodigoSuplidor(const QString& sup_codigo,
                                         const QString& art_codigo_suplidor);
