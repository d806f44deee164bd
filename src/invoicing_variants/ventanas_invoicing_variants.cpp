// Screens of the invoice variants and pro-formas, registered for the opener and the menu.
#include "core/ventanas.h"
#include "invoicing_variants/uproanulacionprefacturas.h"
#include "invoicing_variants/uprofacturas_mv.h"
#include "invoicing_variants/uprofacturasmtr.h"
#include "invoicing_variants/uprofacturasti.h"
#include "invoicing_variants/uprogeneracionfacturas.h"
#include "invoicing_variants/uproprefacturas.h"
#include "invoicing_variants/uproprefacturas_mv.h"
#include "invoicing_variants/uproprefacturasti.h"

// Registration builds no window; it hands over one lambda per screen name. The lambdas capture
// nothing, so they stay valid after this function returns, and each call makes a separate,
// parentless screen.
void quimbo_ventanas_invoicing_variants()
{
    RegistrarVentana("TfproPrefacturas", [] { return new TfproPrefacturas; });
    // The two derived pro-forma screens get keys of their own and do not replace the base one;
    // whoever opens a screen chooses by name.
    RegistrarVentana("TfproPrefacturas_mv", [] { return new TfproPrefacturas_mv; });
    RegistrarVentana("TfproPrefacturasti", [] { return new TfproPrefacturasti; });
    RegistrarVentana("TFproGeneracionFacturas", [] { return new TFproGeneracionFacturas; });
    RegistrarVentana("Tfproanulacionprefacturas", [] { return new Tfproanulacionprefacturas; });
    RegistrarVentana("TFProFacturasTI", [] { return new TFProFacturasTI; });
    RegistrarVentana("TFProFacturas_mv", [] { return new TFProFacturas_mv; });
    RegistrarVentana("TFProFacturasMTR", [] { return new TFProFacturasMTR; });
}
