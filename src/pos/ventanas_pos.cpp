// Screens of the point of sale and the cash desks, registered for the opener and the menu.
#include "core/ventanas.h"
#include "pos/ucajrepdetallecontable.h"
#include "pos/udefcajas.h"
#include "pos/udefconceptosdesembolsos.h"
#include "pos/uproautorizardesembolsos.h"
#include "pos/upropuntoventa.h"
#include "pos/uproabrircaja.h"
#include "pos/uprocerrarcaja.h"
#include "pos/uprodesembolsoscaja.h"
#include "pos/uproentradadesembolsos.h"
#include "pos/uprorevisardesembolsoscaja.h"
#include "pos/urepcuadrecajatipodocumento.h"
#include "pos/urepcuadrecajaturno.h"
#include "pos/urepcuadrecajaturno2.h"

// Links each window name, as text, to a small function that builds the window of that class, so a
// screen can be opened by name without its caller knowing the class. The text has to match what
// callers ask for letter by letter, uneven capitals included: TFProAbrircaja and
// TFdefConceptosDesembolsos are spelled that way in both places. The lambdas capture nothing and
// run new on each call, so registering builds no window and two openings give two separate
// objects. A new screen needs its header above and its own line here.
void quimbo_ventanas_pos()
{
    RegistrarVentana("TFDefCajas", [] { return new TFDefCajas; });
    RegistrarVentana("TFdefConceptosDesembolsos", [] { return new TFdefConceptosDesembolsos; });
    RegistrarVentana("TFCajRepDetalleContable", [] { return new TFCajRepDetalleContable; });
    RegistrarVentana("TFProAbrircaja", [] { return new TFProAbrircaja; });
    RegistrarVentana("TFProCerrarcaja", [] { return new TFProCerrarcaja; });
    RegistrarVentana("TFProDesembolsosCaja", [] { return new TFProDesembolsosCaja; });
    RegistrarVentana("TFproAutorizarDesembolsos", [] { return new TFproAutorizarDesembolsos; });
    RegistrarVentana("TFproAnularDesembolsos", [] { return new TFproAnularDesembolsos; });
    RegistrarVentana("TFproRevisarDesembolsosCaja", [] { return new TFproRevisarDesembolsosCaja; });
    RegistrarVentana("TFProEntradaDesembolsos", [] { return new TFProEntradaDesembolsos; });
    RegistrarVentana("TFRepCuadreCajaTurno", [] { return new TFRepCuadreCajaTurno; });
    RegistrarVentana("TFRepCuadreCajaTurno2", [] { return new TFRepCuadreCajaTurno2; });
    RegistrarVentana("TFRepCuadreCajaTipoDocumento", [] { return new TFRepCuadreCajaTipoDocumento; });
    RegistrarVentana("TFProPuntoVenta", [] { return new TFProPuntoVenta; });
}
