#pragma once

// Which way an invoice is printed, decided from the workstation's printer settings, the
// location's print mode and the invoice form's state. Pure rules: the invoice windows apply the
// decision.

#include <QString>

// The fiscal-printer families; the model of the settings file compares exactly
// (case-sensitive, untrimmed): "STAR" and "DASCOM", anything else Epson.
enum class FamiliaFiscal { Epson, Dascom, Star };
FamiliaFiscal FamiliaDeModelo(const QString& impresora_fiscal);

// Whether the location prints fiscal receipts (its print mode, trimmed, in any case).
bool LocalidadFiscal(const QString& loc_tipo_impresion);

// The printing forms, which open the fiscal printer each in their own way.
enum class FormaImpresion {
    Factura,         // invoice form and its "MTR" variant
    FacturaMv,       // the "_mv" invoice form: no STAR branch
    Devoluciones,    // returns form
    FacturaInteres,  // interest-disclosure form: always Epson
    PuntoVenta,      // point of sale: Epson only, never DASCOM
};

// Whether the form opens a fiscal printer, of which family, and what it says when a model has
// no fiscal print path on that form.
struct AperturaFiscal {
    bool abrir = false;
    FamiliaFiscal familia = FamiliaFiscal::Epson;
    QString aviso;
};
AperturaFiscal DecidirAperturaFiscal(FormaImpresion forma, const QString& impresora_fiscal,
                                     const QString& loc_tipo_impresion);

struct DatosImpresionFactura {
    bool gbImpresionFiscal = false;
    QString loc_tipo_impresion;
    bool vistaPrevia = false;  // "V.P." ticked
    double fac_neto = 0;
    QString impresora_fiscal;       // the model
    QString tdo_formato_impresion;  // "P": point-of-sale formats
    QString tdo_formato;            // "P": the report layout, else the text receipt
    QString copias;                 // the "Copias" edit
    bool fiscalConVistaPrevia = false;  // the form sends to the fiscal printer even with "V.P."
};

struct DecisionImpresion {
    enum class Forma {
        Fiscal,       // the fiscal receipt of the family
        Nada,         // a fiscal location's invoice of no amount: nothing, no message
        ReportePvta,  // the point-of-sale report layout
        TextoRecibo,  // the text receipt, veces times
        Paginas,      // the form's page layouts
    };
    Forma forma = Forma::Paginas;
    FamiliaFiscal familia = FamiliaFiscal::Epson;
    int veces = 1;
};

DecisionImpresion DecidirImpresionFactura(const DatosImpresionFactura& d);

// The point of sale's print request: what one saved sale prints on, from the location's print
// mode, whether the window's fiscal port opened, the document type's print columns, the net
// and whether a ticket port is set.
struct DatosImpresionPvta {
    QString loc_tipo_impresion;
    bool puertoFiscalAbierto = false;
    QString tdo_formato_impresion;  // "C" full page, "M" half page, "P" point of sale
    QString tdo_modelo_impresion;   // "1", "3", "4", "10", "11"
    QString tdo_formato;            // "G": the ticket goes through the memo layout
    QString tdo_afecta_cxc;         // "S": credit document
    bool sinPuertoTicket = false;
    double fac_neto = 0;
};

struct DecisionImpresionPvta {
    enum class Salida {
        Fiscal,              // the fiscal receipt
        FiscalNada,          // a fiscal location's sale of no amount: nothing
        FiscalNoDisponible,  // a fiscal location whose printer is closed: nothing, the sale waits
        Formato0001,         // statement layouts: the sale stays on screen
        Formato0004,
        Reporte1,
        Reporte10,
        Reporte11,
        TicketTexto,  // the drawer opens first
        TicketMemo,   // the drawer opens first
        Nada,         // a page model outside 1, 10 and 11
    };
    Salida salida = Salida::Nada;
    double altoPulgadas = 0;  // paper height of the page layouts; 0 keeps the layout's
    // The window is cleared afterwards (all but the statement layouts), and a reprint
    // authorisation marked used when something printed.
    bool limpiar = true;
};
DecisionImpresionPvta DecidirImpresionPvta(const DatosImpresionPvta& d);
