// Screens of purchasing, registered for the opener and the menu.
#include "core/ventanas.h"
#include "purchasing/udeftipossuplidores.h"
#include "purchasing/uinvprocotizaciones.h"
#include "purchasing/uopesuplidores.h"
#include "purchasing/uproactualizacioncompras.h"
#include "purchasing/uproactualizacionfacturascxp.h"
#include "purchasing/uprodevolucioncompras.h"
#include "purchasing/uproordenescompra.h"
#include "purchasing/uprorecepcioncompras.h"

void quimbo_ventanas_purchasing()
{
    RegistrarVentana("TFdefTiposSuplidores", [] { return new TFdefTiposSuplidores; });
    RegistrarVentana("TFInvProCotizaciones", [] { return new TFInvProCotizaciones; });
    RegistrarVentana("TFopesuplidores", [] { return new TFopesuplidores; });
    RegistrarVentana("TFproActualizacionCompras", [] { return new TFproActualizacionCompras; });
    RegistrarVentana("TFproActualizacionDevolucionesCompras",
                     [] { return new TFproActualizacionDevolucionesCompras; });
    RegistrarVentana("TFproActualizacionFacturasCxp",
                     [] { return new TFproActualizacionFacturasCxp; });
    RegistrarVentana("TFproDesActualizacionCompras",
                     [] { return new TFproDesActualizacionCompras; });
    RegistrarVentana("TFProdevolucioncompras", [] { return new TFProdevolucioncompras; });
    RegistrarVentana("TFProOrdenesCompras", [] { return new TFProOrdenesCompras; });
    RegistrarVentana("TFProRecepcionComprasII", [] { return new TFProRecepcionComprasII; });
}
