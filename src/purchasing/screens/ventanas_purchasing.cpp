// Screens of purchasing, registered for the opener and the menu.
#include "core/screens/ventanas.h"
#include "purchasing/screens/ucondevolucionescompra.h"
#include "purchasing/screens/uconordenescompras.h"
#include "purchasing/screens/uconrecepciones.h"
#include "purchasing/screens/udeftipossuplidores.h"
#include "purchasing/screens/uliqactualizarrechazar.h"
#include "purchasing/screens/uliqliquidacion.h"
#include "purchasing/screens/uliqrevisarliquidacion.h"
#include "purchasing/screens/upedidosugerido.h"
#include "purchasing/screens/uinvprocotizaciones.h"
#include "purchasing/screens/uopesuplidores.h"
#include "purchasing/screens/uproactualizacioncompras.h"
#include "purchasing/screens/uproactualizacionfacturascxp.h"
#include "purchasing/screens/uproautorizacionordenescompra.h"
#include "purchasing/screens/uprodevolucioncompras.h"
#include "purchasing/screens/uproordenescompra.h"
#include "purchasing/screens/uprorecepcioncompras.h"
#include "purchasing/reports/ureparticulossuplidor.h"
#include "purchasing/reports/urepcompra.h"
#include "purchasing/reports/urepdevolucionescompra.h"
#include "purchasing/reports/urepordenescompras.h"

// Fills the table the opener searches with pairs of class name and maker. No window is built here:
// each lambda runs when its screen is asked for and returns a new one without a parent, so opening
// a screen twice makes two objects. This must run before the first screen is opened by name.
void quimbo_ventanas_purchasing()
{
    // No menu item: opened by its class name.
    RegistrarVentana("TFRepArticulosSuplidor", [] { return new TFRepArticulosSuplidor; });
    RegistrarVentana("TFRepCompra", [] { return new TFRepCompra; });
    RegistrarVentana("TFConOrdenesCompras", [] { return new TFConOrdenesCompras; });
    // The text is the key and is separate from the C++ type: the compiler does not notice if the
    // two drift apart. The names mix TF, Tf and TFdef spellings, so copy them exactly as they
    // stand, and change callers along with them.
    RegistrarVentana("TfConCotizacionesCompras", [] { return new TfConCotizacionesCompras; });
    RegistrarVentana("TFdefTiposSuplidores", [] { return new TFdefTiposSuplidores; });
    RegistrarVentana("TFLiqLiquidacion", [] { return new TFLiqLiquidacion; });
    // A separate class with its own key, so each of the two liquidation screens is opened by its
    // full name.
    RegistrarVentana("TFLiqLiquidacion2", [] { return new TFLiqLiquidacion2; });
    RegistrarVentana("TFliqActualizarRechazar", [] { return new TFliqActualizarRechazar; });
    RegistrarVentana("TFLiqRevisarLiquidacion", [] { return new TFLiqRevisarLiquidacion; });
    RegistrarVentana("TFInvProCotizaciones", [] { return new TFInvProCotizaciones; });
    RegistrarVentana("TFopesuplidores", [] { return new TFopesuplidores; });
    RegistrarVentana("TFproActualizacionCompras", [] { return new TFproActualizacionCompras; });
    RegistrarVentana("TFproActualizacionDevolucionesCompras",
                     [] { return new TFproActualizacionDevolucionesCompras; });
    RegistrarVentana("TFproActualizacionFacturasCxp",
                     [] { return new TFproActualizacionFacturasCxp; });
    RegistrarVentana("TFproDesActualizacionCompras",
                     [] { return new TFproDesActualizacionCompras; });
    RegistrarVentana("TFProAutorizacionOrdenesCompras",
                     [] { return new TFProAutorizacionOrdenesCompras; });
    RegistrarVentana("Tfpedidosugerido", [] { return new Tfpedidosugerido; });
    RegistrarVentana("TFProdevolucioncompras", [] { return new TFProdevolucioncompras; });
    RegistrarVentana("TFProOrdenesCompras", [] { return new TFProOrdenesCompras; });
    RegistrarVentana("TFRepCotizacionesCompras", [] { return new TFRepCotizacionesCompras; });
    RegistrarVentana("TFRepOrdenesCompras", [] { return new TFRepOrdenesCompras; });
    // The newer reception layout; its default constructor leaves the older-form flag alone.
    RegistrarVentana("TFProRecepcionComprasII", [] { return new TFProRecepcionComprasII; });
    // Derived from the class registered just above, but its constructor selects the older layout.
    // Swapping the two makers would compile and open the wrong form.
    RegistrarVentana("TFProRecepcionInventario", [] { return new TFProRecepcionInventario; });
    RegistrarVentana("TfConRecepciones", [] { return new TfConRecepciones; });
    RegistrarVentana("TfConDevolucionesCompra", [] { return new TfConDevolucionesCompra; });
    // A screen added to this list also needs its header included above, since the maker must see
    // the complete class to create it.
    RegistrarVentana("TFRepDevolucionesCompra", [] { return new TFRepDevolucionesCompra; });
}
