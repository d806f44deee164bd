#pragma once

// Which transport each fiscal-printer family uses on this workstation, and the printers the
// workstation's windows share. Settings come from files/impresora_fiscal.ini of the base folder,
// one section per family ([epson], [dascom], [star]):
//   transporte=simulada   the simulated printer (the one transport that exists today)
//   espera_ms=5000        how long a wait for the printer's ready state lasts

#include <QString>
#include <memory>

#include "platform/devices/fiscal/epson.h"
#include "platform/devices/fiscal/simulada.h"

namespace devices::fiscal {

struct AjustesFamilia {
    QString transporte = QStringLiteral("simulada");
    int esperaMs = 5000;
    // The taxpayer the printer is programmed for (the company's RNC, digits only); empty: the
    // printer keeps the one it has.
    QString rnc;
};

// familia: "epson", "dascom" or "star".
AjustesFamilia LeerAjustesFamilia(const QString& carpetaBase, const QString& familia);

// The printer of the id, one for every window of the workstation, so the documents of two
// windows go to the same numbers and totals; each command goes out whole, never mixed with
// another window's.
std::shared_ptr<ImpresoraSimulada> ImpresoraCompartida(const QString& carpetaBase,
                                                       const QString& id, const QString& rnc = {});

// An Epson host control on the workstation's printer of the id; null when the family's
// transport is not one this build has.
std::unique_ptr<EpsonHost> CrearEpson(const QString& carpetaBase, const QString& id,
                                      const AjustesFamilia& ajustes);

// The VMAX control of the STAR family on the workstation's printer of the id; null as above.
std::unique_ptr<VmaxControl> CrearVmax(const QString& carpetaBase, const QString& id,
                                       const AjustesFamilia& ajustes);

// The DASCOM family's library bound to the workstation's printer of the id; null when the
// library cannot be loaded (a transport this build does not have).
std::shared_ptr<DascomBiblioteca> CargarDascom(const QString& carpetaBase, const QString& id,
                                               const AjustesFamilia& ajustes);

}  // namespace devices::fiscal
