// Screens of the invoice variants, registered for the opener and the menu.
#include "core/ventanas.h"
#include "invoicing_variants/uproprefacturas.h"

void quimbo_ventanas_invoicing_variants()
{
    RegistrarVentana("TfproPrefacturas", [] { return new TfproPrefacturas; });
}
