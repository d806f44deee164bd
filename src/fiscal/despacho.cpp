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
        case FormaImpresion::PuntoVenta:
            // This form has no STAR driver: sending Epson commands to a STAR printer would print
            // nothing fiscal, so fiscal printing stays off and the user is told why.
            if (r.familia == FamiliaFiscal::Star) {
                r.abrir = false;
                r.aviso = "La impresora fiscal " + impresora_fiscal +
                          " no imprime comprobantes fiscales desde esta factura.";
            }
            // The point of sale drives the Epson family alone and never opens DASCOM.
            if (forma == FormaImpresion::PuntoVenta && r.familia == FamiliaFiscal::Dascom)
                r.abrir = false;
            break;
        case FormaImpresion::FacturaInteres:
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

DecisionImpresionPvta DecidirImpresionPvta(const DatosImpresionPvta& d)
{
    using Salida = DecisionImpresionPvta::Salida;
    DecisionImpresionPvta r;
    const QString modelo = d.tdo_modelo_impresion.trimmed();
    const QString formato = d.tdo_formato_impresion.trimmed();
    if (modelo == "3" || modelo == "4") {
        r.salida = modelo == "3" ? Salida::Formato0001 : Salida::Formato0004;
        r.limpiar = false;
        return r;
    }
    if (LocalidadFiscal(d.loc_tipo_impresion)) {
        if (!d.puertoFiscalAbierto) {
            // Never a non-fiscal ticket in place of the fiscal receipt: the sale stays saved
            // and unprinted until the fiscal printer answers; the window goes on to the next.
            r.salida = Salida::FiscalNoDisponible;
            return r;
        }
        r.salida = num::compararMontos(d.fac_neto, 0) > 0 ? Salida::Fiscal : Salida::FiscalNada;
        return r;
    }
    const double alto = formato == "M" ? 5.5 : 11;
    auto pagina = [&](bool otroEsUno) {
        r.altoPulgadas = alto;
        if (modelo == "11")
            r.salida = Salida::Reporte11;
        else if (modelo == "10")
            r.salida = Salida::Reporte10;
        else if (modelo == "1" || otroEsUno)
            r.salida = Salida::Reporte1;
        else
            r.salida = Salida::Nada;
    };
    if (d.tdo_afecta_cxc.trimmed() == "S" && formato != "P") {
        pagina(true);
        // The credit branch leaves the height of model 10 as the layout has it.
        if (r.salida == Salida::Reporte10) r.altoPulgadas = 0;
        return r;
    }
    if (formato == "P") {
        r.salida = d.sinPuertoTicket || d.tdo_formato.trimmed() == "G" ? Salida::TicketMemo
                                                                       : Salida::TicketTexto;
        return r;
    }
    pagina(false);
    if (r.salida == Salida::Nada) r.altoPulgadas = 0;
    return r;
}
