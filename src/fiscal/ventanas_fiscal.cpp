// Screens of the fiscal receipts and printers, registered for the opener and the menu.
#include "core/ventanas.h"
#include "fiscal/ufequivalenciasimpresionfiscal.h"
#include "fiscal/urepcostosgastos.h"

void quimbo_ventanas_fiscal()
{
    RegistrarVentana("Tfequivalenciasimpresionfiscal",
                     [] { return new Tfequivalenciasimpresionfiscal; });
    RegistrarVentana("TFcxpRepRelacionCostosGastos",
                     [] { return new TFcxpRepRelacionCostosGastos; });
}
