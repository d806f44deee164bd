// Screens of banks, registered for the opener and the menu.
#include "banks/udefbancos.h"
#include "banks/udefparametrosbco.h"
#include "banks/uproregistrartransaccionesbancos.h"
#include "core/ventanas.h"

void quimbo_ventanas_banks()
{
    RegistrarVentana("TFdefBancos", [] { return new TFdefBancos; });
    RegistrarVentana("TFDefParametrosBco", [] { return new TFDefParametrosBco; });
    RegistrarVentana("TFProRegistrarTransaccionesBancos",
                     [] { return new TFProRegistrarTransaccionesBancos; });
}
