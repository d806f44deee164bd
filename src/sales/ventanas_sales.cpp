// Screens of quotations, customer orders and sales reports, registered for the opener and the menu.
#include "core/ventanas.h"
#include "sales/ucambiovendedorfactura.h"
#include "sales/uconfacturas.h"
#include "sales/urepcomisionclientes.h"
#include "sales/urepcomisionescalas.h"
#include "sales/urepcomisionvendedores.h"
#include "sales/urepcomisionvendedores_mv.h"
#include "sales/uresumenoperacionalventas.h"
#include "sales/urepcostosdevoluciones.h"
#include "sales/urepcostosventas.h"
#include "sales/ureputilidadproductos.h"
#include "sales/urepcotizaciones.h"
#include "sales/urepdevoluciones.h"
#include "sales/urepfacturas.h"
#include "sales/urepfacturascondicionespago.h"
#include "sales/urepfacturasformaspago.h"
#include "sales/urepfacturaspendienteexistencia.h"
#include "sales/urepventacategoriaimpuesto.h"
#include "sales/urepventasfinanciamiento.h"
#include "sales/urepventasvendedores.h"
#include "sales/urepvendedores.h"
#include "sales/urepmovimientosfacturacion.h"
#include "sales/urepprefacturas.h"
#include "sales/urepventasclientes.h"
#include "sales/urepventasproductos.h"
#include "sales/ufacprocotizaciones.h"
#include "sales/upromodificacionformaspagoft.h"
#include "sales/upropedidos.h"

// Hands RegistrarVentana a text key and a small factory for each sales screen. The function builds
// no screen itself: it passes lambdas, and a constructor runs when one of them is called. In every
// pair the key repeats the class name as declared, and nothing but that spelling ties the two,
// since the compiler checks the class and not the text. The calls do not depend on one another,
// but they have to run before a screen is looked up by its key.
void quimbo_ventanas_sales()
{
    // The lambda returns a bare pointer and gives the screen no parent, so whoever calls the
    // factory takes charge of the new object. Calling it again gives another, separate instance.
    RegistrarVentana("TFFacProCotizaciones", [] { return new TFFacProCotizaciones; });
    // The prefix is Tf in some names and TF in others. Copy it from the class: a key with the
    // wrong case still compiles and is a different string.
    RegistrarVentana("Tfpropedidos", [] { return new Tfpropedidos; });
    RegistrarVentana("TFProModificacionFormasPagoFT",
                     [] { return new TFProModificacionFormasPagoFT; });
    RegistrarVentana("Tfcambiovendedorfactura", [] { return new Tfcambiovendedorfactura; });
    RegistrarVentana("TFconFacturas", [] { return new TFconFacturas; });
    RegistrarVentana("TFRepCotizaciones", [] { return new TFRepCotizaciones; });
    RegistrarVentana("TfRepPreFacturas", [] { return new TfRepPreFacturas; });
    RegistrarVentana("TFRepDevoluciones", [] { return new TFRepDevoluciones; });
    RegistrarVentana("TFRepFacturas", [] { return new TFRepFacturas; });
    RegistrarVentana("TFRepVentasProductos", [] { return new TFRepVentasProductos; });
    RegistrarVentana("TFRepVentasClientes", [] { return new TFRepVentasClientes; });
    RegistrarVentana("Tfrepmovimientosfacturacion", [] { return new Tfrepmovimientosfacturacion; });
    RegistrarVentana("TFRepFacturasFormasPago", [] { return new TFRepFacturasFormasPago; });
    RegistrarVentana("TFRepFacturasCondicionesPago", [] { return new TFRepFacturasCondicionesPago; });
    RegistrarVentana("TFRepVentasFinanciamiento", [] { return new TFRepVentasFinanciamiento; });
    RegistrarVentana("TFRepFacturasPendienteExistencia", [] { return new TFRepFacturasPendienteExistencia; });
    RegistrarVentana("Tfrepventacategoriaimpuesto", [] { return new Tfrepventacategoriaimpuesto; });
    RegistrarVentana("TFRepVentasVendedores", [] { return new TFRepVentasVendedores; });
    RegistrarVentana("TfRepVendedores", [] { return new TfRepVendedores; });
    RegistrarVentana("TFRepComisionVendedores", [] { return new TFRepComisionVendedores; });
    RegistrarVentana("TFRepComisionClientes", [] { return new TFRepComisionClientes; });
    // Key and class differ from TFRepComisionVendedores, two calls above, just by the _mv ending.
    // Crossing the two would compile and build the other screen under this name.
    RegistrarVentana("TFRepComisionVendedores_mv", [] { return new TFRepComisionVendedores_mv; });
    RegistrarVentana("TFRepComisionEscalas", [] { return new TFRepComisionEscalas; });
    RegistrarVentana("TFRepUtilidadProductos", [] { return new TFRepUtilidadProductos; });
    RegistrarVentana("TFRepCostosVentas", [] { return new TFRepCostosVentas; });
    RegistrarVentana("TFRepCostosDevoluciones", [] { return new TFRepCostosDevoluciones; });
    RegistrarVentana("TFResumenOperacionalVentas", [] { return new TFResumenOperacionalVentas; });
}
