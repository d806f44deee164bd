// Screens of the application core, registered for the opener and the menu.
#include "core/consultas.h"
#include "core/dialogoscompartidos.h"
#include "core/useleccionartipoinv.h"
#include "core/udefpaises.h"
#include "core/ucambiarclave.h"
#include "core/udefcompanias.h"
#include "core/udefusuarios.h"
#include "core/uperfilesusuarios.h"
#include "core/uformas.h"
#include "core/umensage.h"
#include "core/ventanas.h"

void quimbo_ventanas_core()
{
    RegistrarVentana("TFDefPaises", [] { return new TFDefPaises; });
    RegistrarVentana("TFDefCompanias", [] { return new TFDefCompanias; });
    RegistrarVentana("TFSeguridad", [] { return new TFSeguridad; });
    RegistrarVentana("TFPerfilesUsuarios", [] { return new TFPerfilesUsuarios; });
    RegistrarVentana("TFCambiarClave", [] { return new TFCambiarClave; });
    RegistrarVentana("Tfmensage", [] { return new Tfmensage; });
    InstalarCampoGrid();
    InstalarConsultas();
    RegistrarDialogoCompartido("TFSeleccionarTipoInv",
                               [](QWidget* p) { return new TFSeleccionarTipoInv(p); });
}
