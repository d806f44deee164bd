// Screens of the fiscal receipts and printers, registered for the opener and the menu.
#include "core/screens/ventanas.h"
#include "fiscal/screens/ufdascom.h"
#include "fiscal/screens/ufequivalenciasimpresionfiscal.h"
#include "fiscal/screens/ufjornadafiscal.h"
#include "fiscal/reports/urepcostosgastos.h"
#include "fiscal/screens/uverifon.h"

// Pairs six names with captureless lambdas, each of which builds a new window object whenever it
// is called. Creating the lambdas constructs no window, so this function does nothing beyond the
// registrations. Each name is spelled exactly like the class its lambda creates.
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
