#pragma once

// Sales with fiscal receipt numbers (NCF) for the tax authority: the invoice selection behind
// the printed list and the file of annulled receipts (608), and the rows of the monthly sales
// workbook (607) read from view607.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/lookups/criterios.h"

namespace db {
class Connection;
class Query;
}  // namespace db

struct FiltroNCF {
    QString cia;
    QDate desde, hasta;  // invalid: no bound
    QString localidades;  // one code per line; empty: every location
    QString ncf;          // NCF type; empty: every type
    bool rechazadas = false;
    bool ordenFactura = false;  // by invoice number instead of by NCF
};

// Invoices of fiscal and non-fiscal locations whose document type takes an NCF, amounts in
// pesos. Columns: company and location names, the invoice key, fac_fecha, fac_ncf, ncf_codigo,
// ncf_descripcion, clt_codigo, clt_nombres, identificacion, fac_bruto ... fac_neto.
std::unique_ptr<CriteriosReporte> ConsultaFacturasNCF(db::Connection& c, const FiltroNCF& f);

// The 608 file's lines: header with the company's RNC, the period (yyyymm of `hasta`) and the
// count, then one line per receipt (NCF and date).
struct ComprobanteAnulado {
    QString ncf;
    QDate fecha;
};
QStringList Lineas608(const QString& rnc, const QDate& hasta,
                      const QList<ComprobanteAnulado>& comprobantes);
// documentos/608yyyymmdd in the fixed base folder, the folder created when missing.
QString Archivo608(const QDate& hasta);

// view607 rows of the period; ncf_codigo and the location list filter when given.
std::unique_ptr<CriteriosReporte> Consulta607(db::Connection& c, const FiltroNCF& f);
// The declared columns in the file's order.
const QStringList& Columnas607();
// documentos/607-yyyymm.xlsx in the fixed base folder, the folder created when missing.
QString Archivo607(const QDate& hasta);
// Writes the rows through the template when it exists, else a plain sheet with a header row.
// Throws office::Error.
void EscribirLibro607(const QString& plantilla, const QString& salida, const db::Query& filas);

// The IT-1 annex lines of the month of `hasta` (viewanexoit1), summed per company, line group
// and code; every company's when `todas`, else only f.cia's. The location list filters.
std::unique_ptr<CriteriosReporte> ConsultaAnexoIT1(db::Connection& c, const FiltroNCF& f,
                                                   bool todas);
// Returns made between the two dates of invoices dated before `desde`, of f.cia: their count and
// their subtotal in pesos. The NCF type is the invoice's; the location list the return's.
struct DevolucionesAnteriores {
    qint64 cantidad = 0;
    double monto = 0;
};
DevolucionesAnteriores DevolucionesMesesAnteriores(db::Connection& c, const FiltroNCF& f);
