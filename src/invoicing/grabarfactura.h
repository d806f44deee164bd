#pragma once

// Saving the invoice in hand ("Grabar(F3)"): first the checks, which write nothing and stop at
// the first refusal with its message; then one transaction for the header, the lines, the
// walk-in buyer, the financing plan with its initial-payment number, the applied advances, the
// payment forms with their cash-desk lines, the credit application's mark, the fiscal receipt
// number (NCF) and the accounting lines, with the invoice number drawn as late as the rows that
// carry it allow. Any failure rolls all of it back: no row, no invoice number and no NCF is
// consumed, and the cancellation message is shown with the reason.
//
// The payment breakdown is asked by the screen before the save (no dialog may wait on the
// open transaction) and handed over in the invoice's formasPago.
//
// The pro-formas merged into the invoice come by key in the working state
// (EstadoFactura::prefacturasFusionadas); each, and a pro-forma named as the reference, is closed
// by its key only while still pending or already closed by this same invoice (its re-save), and
// one invoiced by another document or annulled meanwhile refuses the save.
//
// Company and location are the working ones; the screen's working state (EstadoFactura) gives
// the plan, the walk-in buyer data and the cash-desk shift.

#include <QString>
#include <functional>
#include <optional>

#include "core/documents/documento.h"
#include "invoicing/contablefactura.h"
#include "invoicing/estadofactura.h"
#include "invoicing/factura.h"
#include "invoicing/lineas_reglas.h"

namespace db {
class Connection;
}

inline const QString kCanceladoFactura =
    QStringLiteral("Proceso Cancelado debido al siguiente error: ");
inline const QString kFacturaGrabada = QStringLiteral("Proceso terminado satisfactoriamente.");
inline const QString kFacturaActualizada = QStringLiteral("Esta factura está actualizada.!");
inline const QString kFacturaRechazada = QStringLiteral("Esta factura está Rechazada.!");

// Steps of the dependent rows, in the order they are written; GrabacionFactura::trasPaso is told
// after each one.
enum class PasoFactura {
    ClienteContado,
    Seriales,
    Solicitud,
    Plan,
    Anticipos,
    FormasPago,
    CuadreCaja,
    Origenes,  // picked pro-formas and the reference quotation or pro-forma closed
    NCF,
};

// What the screen passes besides the invoice, and what it gets back.
struct GrabacionFactura {
    // RNC or identity number shown for the customer: an NCF type that grants tax credit needs it.
    QString clt_rnc;
    // A sale put aside at the point of sale: written in state "H" with its lines, without
    // financing plan, advances, payments or cash-desk lines.
    bool retenida = false;

    // A point-of-sale sale: its lines stay pending delivery (pendientes = quantity, nothing
    // delivered) while posting still moves their stock, the serial numbers of its lines are
    // kept in facturas_seriales, and its accounting lines are built by income account
    // (DetalleContableFacturaPorIngreso) for types that ask for them.
    bool puntoVenta = false;

    // A screen with a seller on every line ("_mv"): the header without a seller takes the first
    // line's, the walk-in buyer's data goes to facturas_clientes_contado only, the NCF counter is
    // the company's whenever the company numbers company-wide (fiscal printer or not), and the
    // accounting lines are built by income account with these options.
    bool vendedorDeLinea = false;
    std::optional<OpcionesContablePorIngreso> contablePorIngreso;
    // The NCF counter is the company's whenever the company numbers company-wide, fiscal
    // printer or not (as vendedorDeLinea has it), without the rest of that option.
    bool ncfContadorCompania = false;
    // The screen's rules for its lines. Last of the checks: every line worked out again with the
    // stock check under this context; an article short of stock, or a unit without its
    // conversion, refuses the save. The save then stores every line as the line rule works it
    // out under this context and the header as the sum of those lines; a net other than the one
    // the invoice came with (what its screen showed and its payments were made for) refuses the
    // save with TotalCambiado's text, except for a held sale. Without it the lines and header are
    // stored as the caller worked them out (the point of sale works its own out by the rule).
    std::optional<ContextoLineas> verificarExistencias;
    // With advances applied, the difference to the invoice is asked about before saving.
    bool preguntarAnticipos = true;
    // Lines sold under their minimum price are listed in a notice before saving.
    bool avisarDebajoMinimo = true;

    // Inside the save's transaction, after the payments of a type that presents the payment
    // breakdown (not for a held sale): the point of sale binds its card vouchers to the invoice.
    // A throw fails the save.
    std::function<void(db::Connection&, qint64 fac_codigo)> trasFormasPago;
    // Work inside the save's transaction before the invoice's number is drawn, given whether the
    // invoice is stored already and the header and lines as the save is about to write them
    // (the lines are items 1, 2, ...): what the posting of a sale posted at once can do without
    // the number. A throw fails the save. See PostearAlGrabar.
    std::function<void(db::Connection&, const ClaveDocumento&, bool existente,
                       const factura::Factura& enMano, const DocumentoAGrabar& documento)>
        antesDelNumero;
    // Reads of antesDelNumero's work sent without waiting for their answers, given the same as
    // antesDelNumero: they travel with the save's read of the accounts (antesDelNumero then has
    // their answers).
    std::function<void(db::Connection&, const ClaveDocumento&, bool existente,
                       const factura::Factura& enMano, const DocumentoAGrabar& documento)>
        conLasCuentas;
    // Set by antesDelNumero when the posting that follows the save is decided: the header, the
    // lines and the accounting lines are written in the posted state ("A") at once.
    bool escribirActualizada = false;
    // Set by antesDelNumero: antesDeConfirmar reads the stored invoice by its number (a posting
    // run from the stored rows), so the rows that carry the number wait for it to be read.
    bool confirmarLeeElNumero = true;
    // A new invoice's work sent ahead of the statement that draws its number, in its round trip
    // (GrabadorDocumento::antesDelContador): a posting's stock exit.
    std::function<std::function<void()>(db::Connection&)> antesDelContador;
    // Work that commits with the save, inside its transaction once the invoice is written (the
    // posting of a sale posted at once); a throw fails the save. See PostearAlGrabar.
    std::function<void(db::Connection&, const ClaveDocumento&)> antesDeConfirmar;

    // Out: the field to focus after a refusal of the checks (the screen's component name).
    QString foco;
    // Out: the reference type must be cleared (it was given without a number).
    bool limpiarReferencia = false;
    // Out: the NCF range is running out; shown after the commit.
    QString advertenciaNCF;
    // Out: what the process log recorded ("insertando" or "modificacion").
    QString proceso;
    // Out: the save was refused because the lines give another net (see verificarExistencias).
    bool totalCambiado = false;

    // Tests: told after each step of the pipeline and of the dependent rows; a throw fails the
    // save there.
    std::function<void(GrabadorDocumento::Paso)> trasPasoDocumento;
    std::function<void(PasoFactura)> trasPaso;
};

// "El total de la venta cambió a {nuevo total}. Verifique los pagos antes de grabar."
QString TotalCambiado(double neto);

// Saves the invoice. On success clave.fac_codigo holds its number, the header its NCF
// (fac_ncf) and the lines their stored item numbers, gi_numero_doc is the number and true is
// returned. A refusal or a failure leaves the database as it was, shows its message(s) and
// returns false; a new invoice keeps number 0.
bool GrabarFactura(db::Connection& c, factura::Factura& f, EstadoFactura& e, GrabacionFactura& g);

// The same save without what the screen sees afterwards: no completion or NCF warning is shown
// and no working-context variable is written (batches and other workstations' threads use it).
bool GuardarFactura(db::Connection& c, factura::Factura& f, EstadoFactura& e, GrabacionFactura& g);

// The checks alone, in their order (nothing is written). Throws a Rechazo with the text to show
// (empty when the message was already shown or the user declined); g.foco tells the field.
void VerificarFactura(db::Connection& c, factura::Factura& f, const EstadoFactura& e,
                      GrabacionFactura& g);
