#include "fiscal/impresorafiscal.h"

#include "core/globals.h"
#include "platform/devices/fiscal/fabrica.h"

namespace {

LectorPuertoPvta lectorDe(FormaImpresion forma)
{
    switch (forma) {
        case FormaImpresion::Devoluciones:
            return LectorPuertoPvta::Devoluciones;
        case FormaImpresion::FacturaInteres:
            return LectorPuertoPvta::FacturaInteres;
        case FormaImpresion::PuntoVenta:
            return LectorPuertoPvta::PuntoVenta;
        case FormaImpresion::Factura:
        case FormaImpresion::FacturaMv:
            break;
    }
    return LectorPuertoPvta::Factura;
}

QString nombreFamilia(FamiliaFiscal f)
{
    switch (f) {
        case FamiliaFiscal::Dascom:
            return QStringLiteral("dascom");
        case FamiliaFiscal::Star:
            return QStringLiteral("star");
        case FamiliaFiscal::Epson:
            break;
    }
    return QStringLiteral("epson");
}

}  // namespace

ImpresoraFiscal::ImpresoraFiscal(FormaImpresion forma)
    : forma_(forma), cfg_(LeerArchivoPuertoPvta(lectorDe(forma)))
{
}

ImpresoraFiscal::~ImpresoraFiscal()
{
    Cerrar();
}

bool ImpresoraFiscal::AbrirImpresoraFiscal(const QString& loc_tipo_impresion)
{
    Cerrar();
    gbImpresionFiscal = false;
    apertura_ = DecidirAperturaFiscal(forma_, cfg_.impresora_fiscal, loc_tipo_impresion);
    const devices::fiscal::AjustesFamilia ajustes =
        devices::fiscal::LeerAjustesFamilia(gs_ruta, nombreFamilia(apertura_.familia));
    esperaMs_ = ajustes.esperaMs;
    if (!apertura_.abrir || apertura_.familia != FamiliaFiscal::Epson) return false;

    epson_ = devices::fiscal::CrearEpson(gs_ruta, cfg_.id_impresora, ajustes);
    if (!epson_) return false;
    epson_->CommPort = 0;
    epson_->BaudRate = 3;
    epson_->ProtocolType = 1;
    gbImpresionFiscal = epson_->OpenPort();
    if (!gbImpresionFiscal) epson_.reset();
    return gbImpresionFiscal;
}

void ImpresoraFiscal::Cerrar()
{
    if (epson_) epson_->ClosePort();
    epson_.reset();
    gbImpresionFiscal = false;
}
