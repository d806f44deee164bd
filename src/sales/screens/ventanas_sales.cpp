// Screens of quotations, customer orders and sales reports, registered for the opener and the menu.
#include "core/screens/ventanas.h"
#include "sales/screens/ucambiovendedorfactura.h"
#include "sales/screens/uconfacturas.h"
#include "sales/reports/urepcomisionclientes.h"
#include "sales/reports/urepcomisionescalas.h"
#include "sales/reports/urepcomisionvendedores.h"
#include "sales/reports/urepcomisionvendedores_mv.h"
#include "sales/screens/uresumenoperacionalventas.h"
#include "sales/reports/urepcostosdevoluciones.h"
#include "sales/reports/urepcostosventas.h"
#include "sales/reports/ureputilidadproductos.h"
#include "sales/reports/urepcotizaciones.h"
#include "sales/reports/urepdevoluciones.h"
#include "sales/reports/urepfacturas.h"
#include "sales/reports/urepfacturascondicionespago.h"
#include "sales/reports/urepfacturasformaspago.h"
#include "sales/reports/urepfacturaspendienteexistencia.h"
#include "sales/reports/urepventacategoriaimpuesto.h"
#include "sales/reports/urepventasfinanciamiento.h"
#include "sales/reports/urepventasvendedores.h"
#include "sales/reports/urepvendedores.h"
#include "sales/reports/urepmovimientosfacturacion.h"
#include "sales/reports/urepprefacturas.h"
#include "sales/reports/urepventasclientes.h"
#include "sales/reports/urepventasproductos.h"
#include "sales/screens/ufacprocotizaciones.h"
#include "sales/screens/upromodificacionformaspagoft.h"
#include "sales/screens/upropedidos.h"

// Hands RegistrarVentana a name and a small function for each screen. No screen is built here:
// each function makes a new one when it is called and returns a bare pointer, so the caller has to
// see to its lifetime. The names are plain strings that the compiler does not check against the
// classes, so renaming a class leaves its string behind. A new screen needs both its include above
// and an entry here.
void quimbo_ventanas_sales()
{
    RegistrarVentana("TFFacProCotizaciones", [] { return new TFFacProCotizaciones; });
    // Created without a parent, since the constructor's parent defaults to null.
    RegistrarVentana("Tfpropedidos", [] { return new Tfpropedidos; });
    RegistrarVentana("TFProModificacionFormasPagoFT",
                     [] { return new TFProModificacionFormasPagoFT; });
    // Prefixes are not uniform across the entries (Tf, TF, TfRep, Tfrep), so copy a name exactly
    // instead of inferring it from its neighbours.
    RegistrarVentana("Tfcambiovendedorfactura", [] { return new Tfcambiovendedorfactura; });
    RegistrarVentana("TFconFacturas", [] { return new TFconFacturas; });
    // From here to the entry before the last, the classes come from the sales/reports headers.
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
    // A class of its own, registered beside TFRepComisionVendedores; the suffix is what keeps the
    // two names apart.
    RegistrarVentana("TFRepComisionVendedores_mv", [] { return new TFRepComisionVendedores_mv; });
    RegistrarVentana("TFRepComisionEscalas", [] { return new TFRepComisionEscalas; });
    RegistrarVentana("TFRepUtilidadProductos", [] { return new TFRepUtilidadProductos; });
    RegistrarVentana("TFRepCostosVentas", [] { return new TFRepCostosVentas; });
    RegistrarVentana("TFRepCostosDevoluciones", [] { return new TFRepCostosDevoluciones; });
    // Deferring construction matters here: this constructor looks up the working location and the
    // user's locations, so it needs the session's context in place, which registering the name
    // does not.
    RegistrarVentana("TFResumenOperacionalVentas", [] { return new TFResumenOperacionalVentas; });
}
