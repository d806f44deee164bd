#pragma once

// The invoice screen's prints: "Factura(F4)" and the plain-text receipt of F4 in inquiry mode.

#include <QString>
#include <functional>

struct AccionesFactura;
class QWidget;
class TFProFacturas;

namespace report {
class Report;
}

// How the screen's prints reach the user: the preview (from which the user may print) or
// straight to the printer. A test puts its own in place to read the pages.
using PresentarReporteFactura = std::function<void(report::Report&, bool vistaPrevia, QWidget* padre)>;
PresentarReporteFactura& PresentacionFactura();

void ConectarImpresionFactura(AccionesFactura& a);

// "Factura(F4)": saves an unsaved invoice, checks the authorisations of a pending one, posts it
// when its type posts on print, asks for a reprint authorisation when it was printed before and
// sends it to the output its type chooses.
void ImprimirFacturaPantalla(TFProFacturas& f);

// "Recibo": the receipt of the initial payment of a financed invoice, in the preview.
void ImprimirReciboPantalla(TFProFacturas& f);

// F4 while the invoice is only consulted: the plain-text receipt on the receipt port.
void ImprimirTextoPantalla(TFProFacturas& f);

// "Pagare" (documento empty) and "Venta C." ("venta condicional"): fills the invoice's document
// from its template and shows it in the preview.
void ImprimirPagarePantalla(TFProFacturas& f, const QString& documento);
