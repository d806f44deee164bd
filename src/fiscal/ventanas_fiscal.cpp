// Screens of the fiscal receipts and printers, registered for the opener and the menu.
#include "core/ventanas.h"
#include "fiscal/ufdascom.h"
#include "fiscal/ufequivalenciasimpresionfiscal.h"
#include "fiscal/ufjornadafiscal.h"
#include "fiscal/urepcostosgastos.h"
#include "fiscal/uverifon.h"

// Hands RegistrarVentana one name and one factory lambda for each of six windows. A factory
// captures nothing and returns a newly allocated object on every call, so two calls give two
// separate windows. The string repeats the class name given to new.
void quimbo_ventanas_fiscal()
{
    RegistrarVentana("Tfequivalenciasimpresionfiscal",
                     [] { return new Tfequivalenciasimpresionfiscal; });
    RegistrarVentana("TFcxpRepRelacionCostosGastos",
                     [] { return new TFcxpRepRelacionCostosGastos; });
    RegistrarVentana("Tfverifon", [] { return new Tfverifon; });
    RegistrarVentana("Tfconfiguracionverifon", [] { return new Tfconfiguracionverifon; });
    RegistrarVentana("Tfjornadafiscal", [] { return new Tfjornadafiscal; });
    RegistrarVentana("Tfdascom", [] { return new Tfdascom; });
}
