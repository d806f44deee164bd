// Screens of the invoice variants and pro-formas, registered for the opener and the menu.
#include "core/screens/ventanas.h"
#include "invoicing_variants/screens/uproanulacionprefacturas.h"
#include "invoicing_variants/screens/uprofacturas_mv.h"
#include "invoicing_variants/screens/uprofacturasmtr.h"
#include "invoicing_variants/screens/uprofacturasti.h"
#include "invoicing_variants/screens/uprogeneracionfacturas.h"
#include "invoicing_variants/screens/uproprefacturas.h"
#include "invoicing_variants/screens/uproprefacturas_mv.h"
#include "invoicing_variants/screens/uproprefacturasti.h"

// Ties each class name to a lambda that builds the screen. No window is created here: each call of
// a lambda returns a new one without a parent. The string is the key, so it must stay as the
// callers spell it.
void quimbo_ventanas_invoicing_variants()
{
    RegistrarVentana("TfproPrefacturas", [] { return new TfproPrefacturas; });
    // This variant and the next derive from TfproPrefacturas but have their own names, so the
    // three pro-forma screens are registered side by side.
    RegistrarVentana("TfproPrefacturas_mv", [] { return new TfproPrefacturas_mv; });
    RegistrarVentana("TfproPrefacturasti", [] { return new TfproPrefacturasti; });
    RegistrarVentana("TFproGeneracionFacturas", [] { return new TFproGeneracionFacturas; });
    RegistrarVentana("Tfproanulacionprefacturas", [] { return new Tfproanulacionprefacturas; });
    RegistrarVentana("TFProFacturasTI", [] { return new TFProFacturasTI; });
    RegistrarVentana("TFProFacturas_mv", [] { return new TFProFacturas_mv; });
    RegistrarVentana("TFProFacturasMTR", [] { return new TFProFacturasMTR; });
}
