#include "fiscal/despacho.h"

#include "platform/ui/numeros.h"

FamiliaFiscal FamiliaDeModelo(const QString& impresora_fiscal)
{
    if (impresora_fiscal == "STAR") return FamiliaFiscal::Star;
    if (impresora_fiscal == "DASCOM") return FamiliaFiscal::Dascom;
    return FamiliaFiscal::Epson;
}

bool LocalidadFiscal(const QString& loc_tipo_impresion)
{
    return loc_tipo_impresion.trimmed().toUpper() == "FISCAL";
}

AperturaFiscal DecidirAperturaFiscal(FormaImpresion forma, const QString& impresora_fiscal,
                                     const QString& loc_tipo_impresion)
{
    AperturaFiscal r;
    if (!LocalidadFiscal(loc_tipo_impresion)) return r;
    r.familia = FamiliaDeModelo(impresora_fiscal);
    r.abrir = true;
    switch (forma) {
        case FormaImpresion::Factura:
        case FormaImpresion::Devoluciones:
            break;
        case FormaImpresion::FacturaMv:
            // This form has no STAR driver: sending Epson commands to a STAR printer would print
            // nothing fiscal, so fiscal printing stays off and the user is told why.
            if (r.familia == FamiliaFiscal::Star) {
                r.abrir = false;
                r.aviso = "La impresora fiscal " + impresora_fiscal +
                          " no imprime comprobantes fiscales desde esta factura.";
            }
            break;
        case FormaImpresion::FacturaInteres:
            r.familia = FamiliaFiscal::Epson;
            break;
        case FormaImpresion::PuntoVenta:
            if (r.familia == FamiliaFiscal::Dascom) r.abrir = false;
            r.familia = FamiliaFiscal::Epson;
            break;
    }
    return r;
}

DecisionImpresion DecidirImpresionFactura(const DatosImpresionFactura& d)
{
    using Forma = DecisionImpresion::Forma;
    DecisionImpresion r;
    r.familia = FamiliaDeModelo(d.impresora_fiscal);
    if (d.gbImpresionFiscal && LocalidadFiscal(d.loc_tipo_impresion) &&
        (!d.vistaPrevia || d.fiscalConVistaPrevia)) {
        // Nothing else follows a fiscal print, whatever the amount.
        r.forma = num::compararMontos(d.fac_neto, 0) > 0 ? Forma::Fiscal : Forma::Nada;
        return r;
    }
    if (d.tdo_formato_impresion == "P" && !d.vistaPrevia) {
        if (d.tdo_formato == "P") {
            r.forma = Forma::ReportePvta;
        } else {
            r.forma = Forma::TextoRecibo;
            const QString copias = d.copias.trimmed();
            r.veces = copias.isEmpty() || copias == "0" ? 1 : copias.toInt() + 1;
        }
        return r;
    }
    r.forma = Forma::Paginas;
    return r;
}
