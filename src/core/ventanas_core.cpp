// Screens of the application core, registered for the opener and the menu.
#include "core/dialogoscompartidos.h"
#include "core/useleccionartipoinv.h"
#include "core/udefpaises.h"
#include "core/uformas.h"
#include "core/umensage.h"
#include "core/ventanas.h"

void quimbo_ventanas_core()
{
    RegistrarVentana("TFDefPaises", [] { return new TFDefPaises; });
    RegistrarVentana("Tfmensage", [] { return new Tfmensage; });
    InstalarCampoGrid();
    RegistrarDialogoCompartido("TFSeleccionarTipoInv",
                               [](QWidget* p) { return new TFSeleccionarTipoInv(p); });
}
