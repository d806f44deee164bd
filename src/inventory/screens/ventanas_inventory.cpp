// Screens of the inventory, registered for the opener and the menu.
#include "core/screens/ventanas.h"
#include "inventory/screens/framerequisiciones.h"
#include "inventory/reports/repcomprasventas.h"
#include "inventory/reports/replistados.h"
#include "inventory/reports/repmovimientos.h"
#include "inventory/reports/reprevisionconteo.h"
#include "inventory/reports/reptransacciones.h"
#include "inventory/screens/uconarticulos.h"
#include "inventory/screens/uarticulosporclientes.h"
#include "inventory/screens/ucambiarmarkupvendedor.h"
#include "inventory/screens/udefalmacenes.h"
#include "inventory/screens/uinvetiquetacompletivo.h"
#include "inventory/screens/uinvetiquetasproductos.h"
#include "inventory/screens/umaestrosinventario.h"
#include "inventory/screens/uofertaarticulos.h"
#include "inventory/screens/uopearticulos.h"
#include "inventory/screens/uopearticuloscomun.h"
#include "inventory/screens/uproactualizacionmovimientos.h"
#include "inventory/screens/uproactualizarinvfisico.h"
#include "inventory/screens/uproactualizarpreciocosto.h"
#include "inventory/screens/uproajustesinventario.h"
#include "inventory/screens/uproentradaincaute.h"
#include "inventory/screens/uproanulacionseriales.h"
#include "inventory/screens/uprogenerarcodigosbarra.h"
#include "inventory/screens/uprocierreinventario.h"
#include "inventory/screens/uproinventariofisico.h"
#include "inventory/screens/uprorequisicionmercancia.h"
#include "inventory/screens/uprotransferenciainventario.h"
#include "inventory/reports/urepexistencias.h"
#include "inventory/reports/urepimpresionetiquetas.h"

// Ties window class names to the code that creates them, so that an inventory screen or report can
// be opened from a string. Names and factories go to RegistrarVentana in one pass: first the
// classes listed by MaestrosInventario(), which share the creator TFMaestroInventario::crear, then
// a fixed run of classes whose lambdas call new directly. Registration itself builds no window; a
// widget comes into being when its lambda is called, and another call makes another instance. The
// function has to run before a name is looked up, and a new screen needs its class visible through
// the includes above.
void quimbo_ventanas_inventory()
{
    // The master screens are driven by data: an entry added to the list that MaestrosInventario()
    // returns is registered here with no edit to this function, provided
    // TFMaestroInventario::crear accepts its name.
    for (const DefinicionMaestroInventario& d : MaestrosInventario()) {
        // Copying the name into a local QString frees the lambda from d, which refers to a list
        // element, and from the list itself once the loop has ended.
        const QString clase = d.clase;
        // clase is captured by value because the factory outlives this iteration; a reference
        // capture would dangle. The same text serves as registered name and as argument, so an
        // entry named X is registered as X and later built by crear(X).
        RegistrarVentana(clase, [clase] { return TFMaestroInventario::crear(clase); });
    }
    // From here on the string and the class after new are written separately, and the compiler
    // does not compare them: a misspelt string still builds, but registers the window under the
    // wrong name. Change both together when renaming a class, and copy the letter case exactly,
    // since it varies between entries (Tfdef here, TFOpe below).
    RegistrarVentana("TfdefAlmacenes", [] { return new TfdefAlmacenes; });
    RegistrarVentana("TFOpeArticulosAlmacen", [] { return new TFOpeArticulosAlmacen; });
    RegistrarVentana("TFOpeArticulos", [] { return new TFOpeArticulos; });
    RegistrarVentana("TFConArticulos", [] { return new TFConArticulos; });
    RegistrarVentana("TFConExistenciaPrecioCosto", [] { return new TFConExistenciaPrecioCosto; });
    // Variants are told apart by class, not by an argument: this one and
    // TFConExistenciaPrecioCosto are separate types, so the lambdas have nothing to pass on and
    // capture nothing.
    RegistrarVentana("TFConExistenciaPrecioCostoVendedores",
                     [] { return new TFConExistenciaPrecioCostoVendedores; });
    RegistrarVentana("TFRepImpresionEtiquetas", [] { return new TFRepImpresionEtiquetas; });
    RegistrarVentana("TFInvEtiquetasProductos", [] { return new TFInvEtiquetasProductos; });
    RegistrarVentana("TFInvEtiquetaCompletivo", [] { return new TFInvEtiquetaCompletivo; });
    RegistrarVentana("TFProGenerarCodigosBarra", [] { return new TFProGenerarCodigosBarra; });
    RegistrarVentana("TFProAnulacionSeriales", [] { return new TFProAnulacionSeriales; });
    RegistrarVentana("Tfproajustesinventario", [] { return new Tfproajustesinventario; });
    // The parent argument of this constructor defaults to nullptr, so the window starts without a
    // Qt owner; the code that calls the factory must give it a parent or arrange its deletion.
    RegistrarVentana("TFProTransferenciaInventario", [] { return new TFProTransferenciaInventario; });
    RegistrarVentana("TFProRequisicionMercancia", [] { return new TFProRequisicionMercancia; });
    RegistrarVentana("Tfconsultaquisicionesinventario",
                     [] { return new Tfconsultaquisicionesinventario; });
    RegistrarVentana("Tfprosalidasinventario", [] { return new Tfprosalidasinventario; });
    RegistrarVentana("TfproEntradaIncaute", [] { return new TfproEntradaIncaute; });
    RegistrarVentana("TFproActualizacionMovimientos",
                     [] { return new TFproActualizacionMovimientos; });
    RegistrarVentana("TFProInventarioFisico", [] { return new TFProInventarioFisico; });
    RegistrarVentana("TFProActualizarInvFisico", [] { return new TFProActualizarInvFisico; });
    RegistrarVentana("TFproActualizacioncostos", [] { return new TFproActualizacioncostos; });
    RegistrarVentana("TFproActualizarPrecioCosto", [] { return new TFproActualizarPrecioCosto; });
    RegistrarVentana("TFCambiarMarkupVendedor", [] { return new TFCambiarMarkupVendedor; });
    RegistrarVentana("Tfofertaarticulos", [] { return new Tfofertaarticulos; });
    RegistrarVentana("TFarticulosporclientes", [] { return new TFarticulosporclientes; });
    RegistrarVentana("Tfreportepreciosporclientes", [] { return new Tfreportepreciosporclientes; });
    RegistrarVentana("TFOpeArticulosComun", [] { return new TFOpeArticulosComun; });
    // The TFRep classes take the same route as the other windows, so opening a report by name
    // works just like opening a screen.
    RegistrarVentana("TFRepInventarioActual", [] { return new TFRepInventarioActual; });
    RegistrarVentana("TFRepInventarioActualVendedores",
                     [] { return new TFRepInventarioActualVendedores; });
    RegistrarVentana("TFRepInventarioActualMultiCompanias",
                     [] { return new TFRepInventarioActualMultiCompanias; });
    RegistrarVentana("TFRepArticulosAlmacen", [] { return new TFRepArticulosAlmacen; });
    RegistrarVentana("TFRepInventarioUnidades", [] { return new TFRepInventarioUnidades; });
    RegistrarVentana("TFRepMinimaMaximaReorden", [] { return new TFRepMinimaMaximaReorden; });
    RegistrarVentana("TFRepArticulosSinExistencia",
                     [] { return new TFRepArticulosSinExistencia; });
    RegistrarVentana("TFRepArticulosSinMovimientos",
                     [] { return new TFRepArticulosSinMovimientos; });
    RegistrarVentana("TFRepComprasvsventas", [] { return new TFRepComprasvsventas; });
    RegistrarVentana("TFRepExistenciasPreciosCostos",
                     [] { return new TFRepExistenciasPreciosCostos; });
    RegistrarVentana("TFRepTransaccionesInventario",
                     [] { return new TFRepTransaccionesInventario; });
    RegistrarVentana("TFRepTransferencias", [] { return new TFRepTransferencias; });
    RegistrarVentana("TfRepMovimientos", [] { return new TfRepMovimientos; });
    // No lambda refers to a window made by another, so an entry can be removed without touching
    // its neighbours.
    RegistrarVentana("Tfprocierreinventario", [] { return new Tfprocierreinventario; });
    RegistrarVentana("TFProRevisionInventarioFisico",
                     [] { return new TFProRevisionInventarioFisico; });
    RegistrarVentana("TFProComparacionFisicoPerpetuo",
                     [] { return new TFProComparacionFisicoPerpetuo; });
    RegistrarVentana("TFRepHojaConteo", [] { return new TFRepHojaConteo; });
    RegistrarVentana("TFRepArticulos", [] { return new TFRepArticulos; });
    RegistrarVentana("TFRepLineasSubLineas", [] { return new TFRepLineasSubLineas; });
    RegistrarVentana("TFRepMarcaModelo", [] { return new TFRepMarcaModelo; });
    RegistrarVentana("TFRepUnidadesMedidas", [] { return new TFRepUnidadesMedidas; });
    RegistrarVentana("TFRepConversionUnidades", [] { return new TFRepConversionUnidades; });
    RegistrarVentana("TFRepAlmacenes", [] { return new TFRepAlmacenes; });
}
