// Screens of the point of sale and cash desks, registered for the opener and the menu.
#include "core/ventanas.h"
#include "pos/upropuntoventa.h"

void quimbo_ventanas_pos()
{
    RegistrarVentana("TFProPuntoVenta", [] { return new TFProPuntoVenta; });
}
