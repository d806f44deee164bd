#pragma once

// Fiscal receipts of a saved invoice, one driver per printer family, each run end to end: check,
// send, then record in one short transaction of its own (no transaction stays open while the
// printer is being talked to). The drivers show their messages themselves and answer whether
// the invoice now counts as printed.

#include <QString>
#include <QStringList>

#include "fiscal/facturaimpresion.h"

namespace db {
class Connection;
}
namespace devices::fiscal {
class EpsonHost;
class VmaxControl;
struct DascomBiblioteca;
}  // namespace devices::fiscal

// How a window's receipts differ from the invoice form's.
struct VarianteFactura {
    // The interest-disclosure form: descriptions always cut to 21, and its "Can IF" runs
    // through the receipt (cancelar).
    bool interes = false;
    bool cancelar = false;
    // The "_mv" and "MTR" forms: the DASCOM item takes the price without tax.
    bool precioSinItbis = false;
    // The "_mv" form: its text receipt carries the line comments.
    bool comentariosTexto = false;
    // The point of sale: the copy of an invoice printed before takes the point of sale's layout
    // (CopiaPuntoVenta).
    bool puntoVenta = false;
    // The NCF expiry the receipt prints on "VENCE NCF: " after the footer lines; empty: the
    // invoice's division's, when it has one.
    QString venceNcf;  // dd/mm/yyyy
    // The transport form: the Epson receipt's footer and line comments are laid out as its
    // memos lay them out, also broken where a line passes this many columns; 0 breaks them at
    // their own line breaks only.
    int anchoTextos = 0;
};

struct ResultadoRecibo {
    bool impresa = false;  // the invoice is marked printed
    QString nif;           // the printer's number recorded
};

// Texts the drivers show.
namespace recibos {
inline const QString kIdVacio = QStringLiteral(
    "Antes de continuar debe indicador el ID de su impresora en la 5ta linea del archivo "
    "c:\\belmoro\\puertopvta.txt");
inline const QString kSinEquivalencia =
    QStringLiteral("El NCF no es valido en relacion a la cantidad de copias!!!");
// kSinEquivalencia followed by what to fill, and where: the NCF type, the copies and the
// referenced type (credit notes) of the row "Equivalencia Impresión Fiscal" lacks.
QString SinEquivalencia(const QString& ncf_codigo, int copias, const QString& referencia = {});
inline const QString kNoResponde = QStringLiteral(
    "La impresora fiscal no responde. Verifique la impresora y cancele el comprobante (Can IF).");
inline const QString kNoConfirmado = QStringLiteral(
    "La impresora fiscal no confirmó el comprobante (su número no cambió). La factura queda sin "
    "imprimir.");
inline const QString kSinLibreriaDascom =
    QStringLiteral("STOP!!! Libreria tfhkaif.dll para DASCOM NO CARGADA.");
inline const QString kNoHayNif = QStringLiteral("No hay NIF por cancelar.");
inline const QString kStarNoImpresa = QStringLiteral(
    "TRANSACCION FISCAL <<NO IMPRESA>> <<NO IMPRESA>> <<NO IMPRESA>>");
}  // namespace recibos

// The Epson fiscal receipt (an invoice already recorded gets its non-fiscal copy instead).
ResultadoRecibo PuntoVenta_if(db::Connection& c, devices::fiscal::EpsonHost& h, int esperaMs,
                              const QString& id_impresora, const FacturaImpresion& f,
                              const VentanaFactura& v, const ContextoImpresion& ctx,
                              const VarianteFactura& variante = {});

// The DASCOM fiscal receipt; b is null when the library is not loaded.
ResultadoRecibo PuntoVenta_ifdascom(db::Connection& c, devices::fiscal::DascomBiblioteca* b,
                                    const QString& id_impresora, const FacturaImpresion& f,
                                    const VentanaFactura& v, const ContextoImpresion& ctx,
                                    const VarianteFactura& variante = {});
// The printer's id: 6 characters from position 12 of its status record S5.
QString GetIDImpresoraDascom(devices::fiscal::DascomBiblioteca& b);

// The STAR fiscal receipt (an invoice already recorded gets its non-fiscal copy instead).
ResultadoRecibo puntoVenta_ifStar(db::Connection& c, devices::fiscal::VmaxControl& vmax,
                                  const QString& id_impresora, const FacturaImpresion& f,
                                  const VentanaFactura& v, const ContextoImpresion& ctx);

// The DASCOM item's rate character, the same for every line whatever its tax.
char CaracterTasaDascom(const LineaFacturaImpresion& l);
// The STAR receipt's document type from the NCF type (its characters 10 and 11) and whether
// the customer id sent is blank.
int TipoComprobanteStar(const QString& ncf_codigo, const QString& id);
// The 20-character pieces of a STAR item description: sDescripcion3, 2, 1 and sDescripcion.
QStringList PartirDescripcionStar(const QString& descripcion);

// The two hand tests of a STAR printer (not offered on the forms): a sample fiscal receipt,
// answering the printer's number of it, and a sample non-fiscal document.
QString MuestraFiscalStar(devices::fiscal::VmaxControl& vmax);
void MuestraNoFiscalStar(devices::fiscal::VmaxControl& vmax);

// "Can IF" on each family: Epson cancels the open receipt and resets its port, STAR cancels
// through the control (logging and saying so when there is nothing to cancel).
void CancelarIFEpson(devices::fiscal::EpsonHost& h);
void CancelarIFStar(db::Connection& c, devices::fiscal::VmaxControl& vmax,
                    const QString& tdo_codigo);
