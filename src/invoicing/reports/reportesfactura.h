#pragma once

// The invoice's page layouts: the 88.9 mm roll, the letter layouts of models 1, 10 and 11 and
// the two statement layouts that add the customer's balance by age. Each reads the rows of
// LeerFacturaReporte (one per invoice line).

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "invoicing/impresionfactura.h"
#include "platform/db/row.h"

namespace report {
class Report;
}

// What the invoice screen adds to the stored invoice.
struct TextosFactura {
    QString cliente;          // the customer name as the screen shows it
    QString vendedor;         // the seller's name
    QString moneda;           // currency code of the totals' captions
    bool conNcf = false;      // the type prints the fiscal number and the location issues them
    QString ncfDescripcion;   // description of the invoice's NCF type
    QString rncCliente;       // the receipt's customer RNC line
    QString usuario;          // who created the invoice
    QString labelCantidad = QStringLiteral("Cant.");
    bool agruparLinea = false;  // group model 1 and 10 lines by product line
    bool desglozarUnm = false;  // model 11 leaves out its unit column
    bool locIndicador = true;   // the location shows the company name
    bool reimpresion = false;   // printed before
    BalanceAntiguedad balance;  // statement layouts
    db::Row plan;               // the financing plan, empty without one
    // The screen discloses the financing interest: model 1 prints the price before interest
    // and its amount, "Importe:" and "Monto Financiado:".
    bool interes = false;
    // The point of sale's band rules for models 1 and 11: the type's title underlined when the
    // fiscal labels are off, and with desglozarUnm the "ArtIculos" column (each line's quantity
    // in the article's base unit) and the unit code beside the unit's description.
    bool puntoVenta = false;
    QString labelCantDesglosada = QStringLiteral("ArtIculos");
    // Base units in one unit of the line, by article code + "|" + unit code; a line whose
    // conversion is missing prints no base quantity.
    QHash<QString, double> factorBase;
    // The walk-in buyer of a cash sale at the point of sale (its row of the invoice's walk-in
    // data; empty without one): model 1's customer block and model 10's customer lines.
    db::Row contado;
    bool descuento = true;  // model 1 at the point of sale prints the discount pair
    // Model 1 of a credit invoice names its customer from the master alone: nickname, address
    // with its description, sector and province, telephones and contact.
    bool clienteMaestro = false;
    // Model 1's middle signature reads "Revisado por" instead of "Cajero".
    bool firmaRevisado = false;
    // The invoice's truck: model 1's invoice header and the roll print "Placa: " with its code
    // and, beside or under it, the truck's text.
    bool conPlaca = false;
    QString placa;
    QString medio;
    // The roll prints a credit customer's registered address and telephone in place of the
    // walk-in ones.
    bool rolloClienteMaestro = false;
    bool logoSiempre0004 = false;  // model 4 shows the location's logo whatever the type says
    // Model 1 words a cash sale's identity "RNC/Ced.: " (the walk-in buyer's number, else the
    // customer's RNC, else its cédula), puts three blanks after "Teléfono:" and takes a credit
    // sale's telephones from the customer.
    bool identidadRncCed = false;
};

// The layout for the output; null for outputs that are not page layouts. marcarImpresa runs
// when model 1 goes to a printer (a preview does not mark the invoice printed). altoPapel in
// millimetres, 0 keeps the layout's height.
std::unique_ptr<report::Report> CrearReporteFactura(SalidaFactura salida,
                                                    const QList<db::Row>& filas,
                                                    const TextosFactura& t, double altoPapel = 0,
                                                    std::function<void()> marcarImpresa = {});

// The customer lines the layouts print, from the invoice row and its registered customer.
struct BloqueCliente {
    QString nombre;     // with " (nickname)" when there is one
    QString rncCedula;  // "RNC: ..." or "CEDULA: ..." or empty
    QString direccion;  // address, then ", description"
    QString telefonos;  // "Teléfono: ..." with mobile and fax
    QString contacto;
    QString sector;     // of the registered customer with province and sector; empty otherwise
    QString provincia;  // of the registered customer with a province
    // The sector line: the sector, then the province when asked.
    QString lineaSector(bool conProvincia) const;
};
BloqueCliente BloqueDeCliente(const db::Row& factura, const QString& nombrePantalla);
// The credit customer of the interest-disclosing model 1, all from the customer master: the
// master's nickname, address with its description and province, telephones. conSector puts the
// sector before the province (when both are set) and keeps the master's contact.
BloqueCliente BloqueClienteMaestro(const db::Row& factura, const QString& nombrePantalla,
                                   bool conSector = false);

// The receipt of a financed invoice's initial payment, on half-letter paper: the simple layout
// (repRecibo) or the one with the detail of the invoice (ppReport2).
struct TextosRecibo {
    bool simple = false;         // the invoicing parameter asks for the simple layout
    QString usuario;             // the cashier's name
    QString fechaFactura;        // as the screen shows it
    bool encabezados = true;     // the invoice type prints the company headings
    bool locIndicador = true;    // the location shows the company name
    bool puntoVenta = false;     // the point of sale's receipt of income (the detailed layout)
};
std::unique_ptr<report::Report> CrearReciboPago(const QList<db::Row>& filas, const TextosRecibo& t);
