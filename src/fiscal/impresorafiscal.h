#pragma once

// A printing window's fiscal printer: the workstation's receipt-printer settings as the window
// reads them, the family, whether the fiscal print path is open (gbImpresionFiscal), and the
// device it talks to. The print operations of each family build on it.

#include <QString>
#include <memory>

#include "core/context/puertopvta.h"
#include "fiscal/despacho.h"
#include "fiscal/notacredito.h"
#include "fiscal/recibos.h"

namespace devices::fiscal {
struct AjustesFamilia;
class EpsonHost;
class VmaxControl;
struct DascomBiblioteca;
}  // namespace devices::fiscal

class ImpresoraFiscal {
  public:
    // Reads the settings file as the form does.
    explicit ImpresoraFiscal(FormaImpresion forma);
    ~ImpresoraFiscal();
    ImpresoraFiscal(const ImpresoraFiscal&) = delete;
    ImpresoraFiscal& operator=(const ImpresoraFiscal&) = delete;

    const ConfiguracionPuertoPvta& configuracion() const { return cfg_; }
    FamiliaFiscal familia() const { return apertura_.familia; }
    // What the window shows when its form has no fiscal print path for the model; empty
    // otherwise.
    const QString& aviso() const { return apertura_.aviso; }
    // How long a wait for the printer lasts, from the workstation's device settings.
    int esperaMs() const { return esperaMs_; }

    // Opens the printer of the family when the location prints fiscally, and sets
    // gbImpresionFiscal: the Epson port opened with CommPort 0, BaudRate 3, ProtocolType 1 and
    // left open; the STAR port 1 opened and closed again at once (each receipt opens it); the
    // DASCOM library loaded (CargarDLLDascom) and its port puerto_fiscal opened, saying "Puerto
    // fiscal DASCOM NO ABIERTO!!!" through aviso() when it does not open.
    bool AbrirImpresoraFiscal(const QString& loc_tipo_impresion);
    // Closes the port the window holds; for DASCOM, aviso() then says "Puerto Fiscal DASCOM NO
    // CERRADO" when the library could not close it.
    void Cerrar();

    // The Epson host of an open Epson printer; null otherwise.
    devices::fiscal::EpsonHost* epson() const { return epson_.get(); }
    // The VMAX control of a reachable STAR printer; null otherwise.
    devices::fiscal::VmaxControl* vmax() const { return vmax_.get(); }
    // The DASCOM library when it loaded (also when its port did not open); null otherwise.
    devices::fiscal::DascomBiblioteca* dascom() const { return dascom_.get(); }

    // The invoice's fiscal receipt on the window's family (an invoice already recorded gets its
    // non-fiscal copy on Epson and STAR); the window has read everything before.
    ResultadoRecibo ImprimirFactura(db::Connection& c, const FacturaImpresion& f,
                                    const VentanaFactura& v, const ContextoImpresion& ctx,
                                    const VarianteFactura& variante = {});
    // The return's credit note on the window's family; v.copias comes back as the note left
    // it. True when the note's printer number was recorded.
    bool ImprimirNotaCredito(db::Connection& c, const DevolucionImpresion& d,
                             VentanaDevolucion& v, const ContextoImpresion& ctx);
    // The forty-column text receipt on the window's receipt port (puerto_pvta); interes: the
    // interest-disclosure form's, which records nothing.
    bool ImprimirTextoRecibo(db::Connection& c, const FacturaImpresion& f, const VentanaFactura& v,
                             const ContextoImpresion& ctx, bool interes = false);
    // "Can IF": Epson cancels the open receipt and resets its port; STAR cancels through its
    // control; DASCOM does nothing.
    void CancelarIF(db::Connection& c, const QString& tdo_codigo);

    bool gbImpresionFiscal = false;

  private:
    FormaImpresion forma_;
    ConfiguracionPuertoPvta cfg_;
    AperturaFiscal apertura_;
    int esperaMs_ = 5000;
    bool CargarDLLDascom(const devices::fiscal::AjustesFamilia& ajustes);

    std::unique_ptr<devices::fiscal::EpsonHost> epson_;
    std::unique_ptr<devices::fiscal::VmaxControl> vmax_;
    std::shared_ptr<devices::fiscal::DascomBiblioteca> dascom_;
    bool dascomAbierto_ = false;
};
