// Screens of accounts payable, registered for the opener and the menu.
#include "core/ventanas.h"
#include "payables/uactualizacionbalancessuplidores.h"
#include "payables/ucxpproregistrartransacciones.h"
#include "payables/uproactualizacionbalancedocumento.h"

void quimbo_ventanas_payables()
{
    RegistrarVentana("TFproActualizacionBalanceDocumento",
                     [] { return new TFproActualizacionBalanceDocumento; });
    RegistrarVentana("Tfactualizacionbalancessuplidores",
                     [] { return new Tfactualizacionbalancessuplidores; });
    RegistrarVentana("TFCxpProRegistrarTransacciones",
                     [] { return new TFCxpProRegistrarTransacciones; });
}
