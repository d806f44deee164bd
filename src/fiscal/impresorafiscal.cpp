/*
 * Opens the fiscal printer of one window and routes its receipts, credit notes and cancellations
 * to the device of the chosen family. The constructor reads the workstation settings;
 * AbrirImpresoraFiscal then decides the family, stores it in apertura_ and creates the matching
 * device, and the later calls switch on that stored family. Fiscal printing therefore needs a
 * successful opening first, while the text receipt depends only on the settings. Cerrar releases
 * the device and clears gbImpresionFiscal, and runs both before each opening and on destruction.
 */
#include "fiscal/impresorafiscal.h"

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/identificacion.h"
#include "fiscal/textorecibo.h"
#include "platform/db/query.h"
#include "platform/devices/fiscal/dascom.h"
#include "platform/devices/fiscal/fabrica.h"
#include "platform/devices/fiscal/vmax.h"
#include "platform/ui/messages.h"

namespace {

// Factura and FacturaMv share the Factura reader, which is also the answer for a value outside the
// enum. The switch has no default, so a compiler can warn when a new form is added without a case
// here.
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

// The result selects which family's settings LeerAjustesFamilia reads, so these strings must agree
// with what that function expects.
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

// The RNC a fiscal printer is programmed for: the working company's, digits only; empty when
// the company has none or there is no database to read it from.
QString RncImpresora()
{
    if (!fdatamodulo) return {};
    try {
        db::Query q(Conexion());
        q.sql("select cia_rnc from companias where cia_codigo = :cia")
            .bind("cia", gs_cia_codigo)
            .open();
        return q.isEmpty() ? QString() : SinGuiones(q.str("cia_rnc"));
    } catch (const db::Error&) {
        // A failed query gives the same empty RNC as a company without one, so a database error
        // here does not interrupt the opening of the printer.
        return {};
    }
}

}  // namespace

ImpresoraFiscal::ImpresoraFiscal(FormaImpresion forma)
    : forma_(forma), cfg_(LeerArchivoPuertoPvta(lectorDe(forma)))
{
}

// Defined here because the header only forward-declares the device classes, and unique_ptr needs
// the complete types to delete them.
ImpresoraFiscal::~ImpresoraFiscal()
{
    Cerrar();
}

bool ImpresoraFiscal::AbrirImpresoraFiscal(const QString& loc_tipo_impresion)
{
    // Closing comes before the decision because Cerrar works on the device of the previous opening
    // and may write a notice into apertura_, which is replaced two lines below.
    Cerrar();
    gbImpresionFiscal = false;
    apertura_ = DecidirAperturaFiscal(forma_, cfg_.impresora_fiscal, loc_tipo_impresion);
    devices::fiscal::AjustesFamilia ajustes =
        devices::fiscal::LeerAjustesFamilia(gs_ruta, nombreFamilia(apertura_.familia));
    // Taken over even when nothing is opened, so esperaMs() reflects the workstation's settings
    // after every call that gets this far.
    esperaMs_ = ajustes.esperaMs;
    if (!apertura_.abrir) return false;
    // The RNC is queried only once a printer is really going to be opened.
    ajustes.rnc = RncImpresora();

    if (apertura_.familia == FamiliaFiscal::Dascom) return CargarDLLDascom(ajustes);
    if (apertura_.familia == FamiliaFiscal::Star) {
        vmax_ = devices::fiscal::CrearVmax(gs_ruta, cfg_.id_impresora, ajustes);
        if (!vmax_) return false;
        qint16 puerto = 1;
        // Zero means the port opened. The control is kept after this trial only if it did, so a
        // non-null vmax_ stands for a printer that answered, and that pointer is all the STAR
        // print branches test.
        gbImpresionFiscal = vmax_->AbrirPuerto(puerto) == 0;
        if (gbImpresionFiscal)
            vmax_->CerrarPuerto();
        else
            vmax_.reset();
        return gbImpresionFiscal;
    }

    epson_ = devices::fiscal::CrearEpson(gs_ruta, cfg_.id_impresora, ajustes);
    if (!epson_) return false;
    epson_->CommPort = 0;
    epson_->BaudRate = 3;
    epson_->ProtocolType = 1;
    gbImpresionFiscal = epson_->OpenPort();
    // Dropping the host on failure keeps the rule that a non-null epson_ has an open port; Cerrar
    // and the print branches rely on it.
    if (!gbImpresionFiscal) epson_.reset();
    return gbImpresionFiscal;
}

bool ImpresoraFiscal::CargarDLLDascom(const devices::fiscal::AjustesFamilia& ajustes)
{
    // The simulated library stands on the printer of the id, as the receipts record it.
    dascom_ = devices::fiscal::CargarDascom(gs_ruta, cfg_.id_impresora, ajustes);
    // The library may load without this entry point. The opening then fails with dascom_ still set
    // and no port notice written.
    if (!dascom_ || !dascom_->OpenFpctrl) return false;
    dascomAbierto_ = dascom_->OpenFpctrl(cfg_.puerto_fiscal.toLatin1());
    if (!dascomAbierto_) apertura_.aviso = QStringLiteral("Puerto fiscal DASCOM NO ABIERTO!!!");
    gbImpresionFiscal = dascomAbierto_;
    return gbImpresionFiscal;
}

void ImpresoraFiscal::Cerrar()
{
    if (epson_) epson_->ClosePort();
    epson_.reset();
    vmax_.reset();
    // CloseFpctrl is called only for a port that did open and only if the library offers it; a
    // false result leaves the notice but does not stop the release below.
    if (dascom_ && dascomAbierto_ && dascom_->CloseFpctrl && !dascom_->CloseFpctrl())
        apertura_.aviso = QStringLiteral("Puerto Fiscal DASCOM NO CERRADO");
    // Ownership is shared, so this gives up only the window's hold on the library.
    dascom_.reset();
    dascomAbierto_ = false;
    gbImpresionFiscal = false;
}

ResultadoRecibo ImpresoraFiscal::ImprimirFactura(db::Connection& c, const FacturaImpresion& f,
                                                 const VentanaFactura& v,
                                                 const ContextoImpresion& ctx,
                                                 const VarianteFactura& variante)
{
    const QString& id = cfg_.id_impresora;
    switch (apertura_.familia) {
        case FamiliaFiscal::Dascom:
            return PuntoVenta_ifdascom(c, dascom_.get(), id, f, v, ctx, variante);
        case FamiliaFiscal::Star:
            // A null control leaves the switch and reaches the error message below, as a null
            // Epson host does, and the caller gets a default result.
            if (vmax_) {
                const ResultadoRecibo r = puntoVenta_ifStar(c, *vmax_, id, f, v, ctx);
                // Closed without a number from the printer: the invoice counts as printed, but
                // no printer number ties the receipt to it.
                if (r.impresa && r.nif.trimmed().isEmpty()) ui::advertir(recibos::kStarNoImpresa);
                return r;
            }
            break;
        case FamiliaFiscal::Epson:
            if (epson_) return PuntoVenta_if(c, *epson_, esperaMs_, id, f, v, ctx, variante);
            break;
    }
    ui::mostrarError(QStringLiteral("La impresora fiscal no está abierta en esta ventana."));
    return {};
}

bool ImpresoraFiscal::ImprimirNotaCredito(db::Connection& c, const DevolucionImpresion& d,
                                          VentanaDevolucion& v, const ContextoImpresion& ctx)
{
    const QString& id = cfg_.id_impresora;
    switch (apertura_.familia) {
        case FamiliaFiscal::Dascom:
            return NotaCreditoDascom(c, dascom_.get(), id, d, v, ctx);
        case FamiliaFiscal::Star:
            if (vmax_) return NotaCreditoStar(c, *vmax_, id, d, v, ctx);
            break;
        case FamiliaFiscal::Epson:
            if (epson_) return NotaCreditoEpson(c, *epson_, esperaMs_, id, d, v, ctx);
            break;
    }
    ui::mostrarError(QStringLiteral("La impresora fiscal no está abierta en esta ventana."));
    return false;
}

bool ImpresoraFiscal::ImprimirTextoRecibo(db::Connection& c, const FacturaImpresion& f,
                                          const VentanaFactura& v, const ContextoImpresion& ctx,
                                          bool interes)
{
    // Uses the receipt port from the settings and no fiscal device, so it works whether or not
    // AbrirImpresoraFiscal succeeded.
    return PuntoVenta(c, cfg_.puerto_pvta, f, v, ctx, interes);
}

void ImpresoraFiscal::CancelarIF(db::Connection& c, const QString& tdo_codigo)
{
    // Both the family and its device are checked, so a cancellation with no open printer does
    // nothing and shows no message.
    if (apertura_.familia == FamiliaFiscal::Epson && epson_)
        CancelarIFEpson(*epson_);
    else if (apertura_.familia == FamiliaFiscal::Star && vmax_)
        CancelarIFStar(c, *vmax_, tdo_codigo);
}
