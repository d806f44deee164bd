#pragma once

// A printing window's fiscal printer: the workstation's receipt-printer settings as the window
// reads them, the family, whether the fiscal print path is open (gbImpresionFiscal), and the
// device it talks to. The print operations of each family build on it.

#include <QString>
#include <memory>

#include "core/puertopvta.h"
#include "fiscal/despacho.h"

namespace devices::fiscal {
class EpsonHost;
}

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
    // gbImpresionFiscal: the Epson port opened with CommPort 0, BaudRate 3, ProtocolType 1.
    // The families without a transport in this build leave it false.
    bool AbrirImpresoraFiscal(const QString& loc_tipo_impresion);
    void Cerrar();

    // The Epson host of an open Epson printer; null otherwise.
    devices::fiscal::EpsonHost* epson() const { return epson_.get(); }

    bool gbImpresionFiscal = false;

  private:
    FormaImpresion forma_;
    ConfiguracionPuertoPvta cfg_;
    AperturaFiscal apertura_;
    int esperaMs_ = 5000;
    std::unique_ptr<devices::fiscal::EpsonHost> epson_;
};
