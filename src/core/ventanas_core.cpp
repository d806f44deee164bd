// Screens of the application core, registered for the opener and the menu.
#include "core/ventanas.h"

void quimbo_ventanas_core()
{
}
