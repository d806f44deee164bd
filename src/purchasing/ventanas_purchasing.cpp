// Screens of purchasing, registered for the opener and the menu.
#include "core/ventanas.h"
#include "purchasing/ucondevolucionescompra.h"
#include "purchasing/uconordenescompras.h"
#include "purchasing/uconrecepciones.h"
#include "purchasing/udeftipossuplidores.h"
#include "purchasing/uliqactualizarrechazar.h"
#include "purchasing/uliqliquidacion.h"
#include "purchasing/uliqrevisarliquidacion.h"
#include "purchasing/upedidosugerido.h"
#include "purchasing/uinvprocotizaciones.h"
#include "purchasing/uopesuplidores.h"
#include "purchasing/uproactualizacioncompras.h"
#include "purchasing/uproactualizacionfacturascxp.h"
#include "purchasing/uproautorizacionordenescompra.h"
#include "purchasing/uprodevolucioncompras.h"
#include "purchasing/uproordenescompra.h"
#include "purchasing/uprorecepcioncompras.h"
#include "purchasing/ureparticulossuplidor.h"
#include "purchasing/urepcompra.h"
#include "purchasing/urepdevolucionescompra.h"
#include "purchasing/urepordenescompras.h"

// Ties each screen's class name, as text, to a lambda that makes the screen. No screen is built in
// this function itself: each lambda captures nothing and returns a new object on every call, so
// two calls give two separate windows with their own state. The text is the key a caller has to
// give, and the compiler does not check it against the class in the lambda, so a copied line with
// only one half changed still builds and opens the wrong screen. A new screen needs its header
// included above and a line here.
void quimbo_ventanas_purchasing()
{
    // No menu item: opened by its class name.
    RegistrarVentana("TFRepArticulosSuplidor", [] { return new TFRepArticulosSuplidor; });
    RegistrarVentana("TFRepCompra", [] { return new TFRepCompra; });
    RegistrarVentana("TFConOrdenesCompras", [] { return new TFConOrdenesCompras; });
    // The capitals of the prefix differ from class to class (TF here, Tf there); each key repeats
    // its class's own spelling, so copy it exactly.
    RegistrarVentana("TfConCotizacionesCompras", [] { return new TfConCotizacionesCompras; });
    RegistrarVentana("TFdefTiposSuplidores", [] { return new TFdefTiposSuplidores; });
    RegistrarVentana("TFLiqLiquidacion", [] { return new TFLiqLiquidacion; });
    RegistrarVentana("TFLiqLiquidacion2", [] { return new TFLiqLiquidacion2; });
    RegistrarVentana("TFliqActualizarRechazar", [] { return new TFliqActualizarRechazar; });
    RegistrarVentana("TFLiqRevisarLiquidacion", [] { return new TFLiqRevisarLiquidacion; });
    RegistrarVentana("TFInvProCotizaciones", [] { return new TFInvProCotizaciones; });
    RegistrarVentana("TFopesuplidores", [] { return new TFopesuplidores; });
    RegistrarVentana("TFproActualizacionCompras", [] { return new TFproActualizacionCompras; });
    // This name and the one for purchases share a long beginning; key and class must be changed
    // together when either is renamed.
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
    // The constructor's parent defaults to nullptr, so the screen starts without a Qt parent that
    // would delete it; whoever calls the lambda receives the bare pointer and has to see to its
    // lifetime.
    RegistrarVentana("TFProRecepcionComprasII", [] { return new TFProRecepcionComprasII; });
    RegistrarVentana("TFProRecepcionInventario", [] { return new TFProRecepcionInventario; });
    RegistrarVentana("TfConRecepciones", [] { return new TfConRecepciones; });
    RegistrarVentana("TfConDevolucionesCompra", [] { return new TfConDevolucionesCompra; });
    RegistrarVentana("TFRepDevolucionesCompra", [] { return new TFRepDevolucionesCompra; });
}
