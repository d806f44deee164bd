// Screens of the point of sale and the cash desks, registered for the opener and the menu.
#include "core/screens/ventanas.h"
#include "pos/reports/ucajrepdetallecontable.h"
#include "pos/screens/udefcajas.h"
#include "pos/screens/udefconceptosdesembolsos.h"
#include "pos/screens/uproautorizardesembolsos.h"
#include "pos/screens/upropuntoventa.h"
#include "pos/screens/uproabrircaja.h"
#include "pos/screens/uprocerrarcaja.h"
#include "pos/screens/uprodesembolsoscaja.h"
#include "pos/screens/uproentradadesembolsos.h"
#include "pos/screens/uprorevisardesembolsoscaja.h"
#include "pos/reports/urepcuadrecajatipodocumento.h"
#include "pos/reports/urepcuadrecajaturno.h"
#include "pos/reports/urepcuadrecajaturno2.h"

// Pairs each screen's class name, as text, with a factory that builds it. Registering constructs
// no screen: the lambda runs later, when it is called, and hands back a raw pointer from new, so
// whoever calls it must take charge of the object. The text is not checked against the class by
// the compiler, so a renamed class needs its key, and whatever asks for that key, changed with it.
void quimbo_ventanas_pos()
{
    RegistrarVentana("TFDefCajas", [] { return new TFDefCajas; });
    RegistrarVentana("TFdefConceptosDesembolsos", [] { return new TFdefConceptosDesembolsos; });
    RegistrarVentana("TFCajRepDetalleContable", [] { return new TFCajRepDetalleContable; });
    RegistrarVentana("TFProAbrircaja", [] { return new TFProAbrircaja; });
    RegistrarVentana("TFProCerrarcaja", [] { return new TFProCerrarcaja; });
    RegistrarVentana("TFProDesembolsosCaja", [] { return new TFProDesembolsosCaja; });
    RegistrarVentana("TFproAutorizarDesembolsos", [] { return new TFproAutorizarDesembolsos; });
    // No header above is named for this class; its declaration comes in through one of the others,
    // so check this line before dropping an include that looks unused.
    RegistrarVentana("TFproAnularDesembolsos", [] { return new TFproAnularDesembolsos; });
    RegistrarVentana("TFproRevisarDesembolsosCaja", [] { return new TFproRevisarDesembolsosCaja; });
    RegistrarVentana("TFProEntradaDesembolsos", [] { return new TFProEntradaDesembolsos; });
    RegistrarVentana("TFRepCuadreCajaTurno", [] { return new TFRepCuadreCajaTurno; });
    RegistrarVentana("TFRepCuadreCajaTurno2", [] { return new TFRepCuadreCajaTurno2; });
    RegistrarVentana("TFRepCuadreCajaTipoDocumento", [] { return new TFRepCuadreCajaTipoDocumento; });
    RegistrarVentana("TFProPuntoVenta", [] { return new TFProPuntoVenta; });
}
