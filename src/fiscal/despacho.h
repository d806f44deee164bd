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
