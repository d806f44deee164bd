#pragma once

// Printing a saved pro-forma: the checks before it prints, the authorisation its type asks for
// at printing (with the cash-desk line), and its two page layouts, the standard one and the
// customer layout of print format "KESTA". The pro-forma always prints from the database.

#include <QList>
#include <QString>
#include <memory>

#include "core/documents/documento.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}
namespace report {
class Report;
}

inline const QString kPrfImprimirSinTipo = QStringLiteral("Debe especificar un tipo de documento.");
inline const QString kPrfImprimirSinNumero =
    QStringLiteral("Debe especificar un número de Pre-Factura.");
inline const QString kPrfImprimirSinCaja = QStringLiteral("Debe especificar una caja.");

// The standard layout (repPrefacturas) over the rows of LeerPrefactura; without prices the
// price and amount columns and the totals are hidden. vendedorPorLinea: the single-note
// screen's layout, with the line's seller in the page header, the price before tax, the
// discount and tax of each line, and subtotal, discount, tax and total at the foot. Null
// without rows.
std::unique_ptr<report::Report> CrearReportePrefactura(const QList<db::Row>& filas,
                                                       bool imprimirPrecio,
                                                       bool vendedorPorLinea = false);
// The customer layout (repKesta). Null without rows.
std::unique_ptr<report::Report> CrearReporteKesta(const QList<db::Row>& filas);

// Whether the print format chooses the customer layout.
bool EsFormatoKesta(const QString& formato);

// The layout the print format chooses, for the stored pro-forma; null when it is not found.
std::unique_ptr<report::Report> ReportePrefactura(db::Connection& c, const ClaveDocumento& k,
                                                  const QString& formato, bool imprimirPrecio,
                                                  bool vendedorPorLinea = false);

// What the screen hands to the printing.
struct PeticionImpresionPrefactura {
    QString tdo_codigo;
    QString numero;       // as typed
    QString caj_codigo;   // the cash-desk edit
    QString cajaUsuario;  // the operator's cash desk
    QString ccd_turno;    // shift of the cash desk in the edit
    QString formato;      // the invoicing parameters' print format
    bool imprimirPrecio = true;
    bool vendedorPorLinea = false;  // the single-note screen's layout
};

struct ImpresionPrefactura {
    std::unique_ptr<report::Report> reporte;  // null: stopped, with its message shown
    bool vistaPrevia = false;                 // to the preview window, else to the printer
    bool autorizadaAhora = false;             // the screen stops further saves
    bool enfocarCaja = false;                 // refused for want of a cash desk
    QString caj_codigo;                       // the cash desk used, for the screen's edit
};

// Runs everything before the layout prints, in the working company and location: the type,
// number and cash-desk checks, the reading of the pro-forma and, for one not yet authorised,
// the authorisation at printing. Each refusal shows its message and returns no report; a
// failed authorisation leaves the database as it was.
ImpresionPrefactura PrepararImpresionPrefactura(db::Connection& c,
                                                const PeticionImpresionPrefactura& p);
