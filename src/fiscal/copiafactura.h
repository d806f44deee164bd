#pragma once

// The non-fiscal copy of an invoice already printed fiscally: the same rows on the Epson
// printer (with its 13-blank margin) and on the STAR printer (no margin, its own texts).

#include <QString>
#include <QList>
#include <QStringList>
#include <QTime>
#include <optional>

#include "fiscal/facturaimpresion.h"

namespace db {
class Connection;
}
namespace devices::fiscal {
class EpsonHost;
class VmaxControl;
}  // namespace devices::fiscal

// A credit note's copy: the invoice it returns, whose NCF prints under the note's, and one
// payment line without the paid and change lines.
struct CopiaDevolucion {
    QString ncfAfectado;
    qint64 facturaDevuelta = 0;
};

// The copy's lines; a missing NCF type or payment form gives none, with its text in error.
std::optional<QStringList> LineasCopiaFactura(const FacturaImpresion& f, const VentanaFactura& v,
                                              const ContextoImpresion& ctx, bool star,
                                              QString& error,
                                              const CopiaDevolucion* devolucion = nullptr);

// The point of sale's copy: the number with the location, the time under the date, the NCF
// expiry under the NCF type, prices with tax and line nets, and pages of 60 counted lines, each
// a document of its own with the header again.
struct CopiaPuntoVenta {
    QString venceNcf;  // dd/mm/yyyy or empty
    QTime hora;
};
inline const QString kContinuaCopiaPvta =
    QStringLiteral("             ***CONTINUA EN LA STE PAGINA*** ");
std::optional<QList<QStringList>> PaginasCopiaPuntoVenta(const FacturaImpresion& f,
                                                         const VentanaFactura& v,
                                                         const ContextoImpresion& ctx,
                                                         const CopiaPuntoVenta& p, QString& error);

// Epson: opens a non-fiscal document, prints the lines, closes it whatever happens; the point
// of sale's copy (pvta) prints each page as a document of its own.
void PuntoVentaDNV(db::Connection& c, devices::fiscal::EpsonHost& h, int esperaMs,
                   const FacturaImpresion& f, const VentanaFactura& v,
                   const ContextoImpresion& ctx, const CopiaPuntoVenta* pvta = nullptr);
// Epson: one non-fiscal document of the given lines (card vouchers, closing reports), closed
// whatever happens; false when the printer did not answer.
bool DocumentoNoFiscalEpson(devices::fiscal::EpsonHost& h, int esperaMs, const QStringList& lineas);
// STAR, through the control's non-fiscal document (a credit note's closed with CerrarDNF_2).
void puntoventadnvStar(devices::fiscal::VmaxControl& vmax, const FacturaImpresion& f,
                       const VentanaFactura& v, const ContextoImpresion& ctx,
                       const CopiaDevolucion* devolucion = nullptr);
