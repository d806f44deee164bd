// Screens of the point of sale and the cash desks, registered for the opener and the menu.
#include "core/ventanas.h"
#include "pos/udefcajas.h"
#include "pos/upropuntoventa.h"
#include "pos/uproabrircaja.h"
#include "pos/uprocerrarcaja.h"
#include "pos/urepcuadrecajatipodocumento.h"
#include "pos/urepcuadrecajaturno.h"
#include "pos/urepcuadrecajaturno2.h"

void quimbo_ventanas_pos()
{
    RegistrarVentana("TFDefCajas", [] { return new TFDefCajas; });
    RegistrarVentana("TFProAbrircaja", [] { return new TFProAbrircaja; });
    RegistrarVentana("TFProCerrarcaja", [] { return new TFProCerrarcaja; });
    RegistrarVentana("TFRepCuadreCajaTurno", [] { return new TFRepCuadreCajaTurno; });
    RegistrarVentana("TFRepCuadreCajaTurno2", [] { return new TFRepCuadreCajaTurno2; });
    RegistrarVentana("TFRepCuadreCajaTipoDocumento", [] { return new TFRepCuadreCajaTipoDocumento; });
    RegistrarVentana("TFProPuntoVenta", [] { return new TFProPuntoVenta; });
}
