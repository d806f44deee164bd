// Screens of the receivables, registered for the opener and the menu.
#include "core/ventanas.h"
#include "receivables/urepburocredito.h"

void quimbo_ventanas_receivables()
{
    RegistrarVentana("TFRepburocredito", [] { return new TFRepburocredito; });
    RegistrarVentana("TFRepdatacredito", [] { return new TFRepdatacredito; });
}
