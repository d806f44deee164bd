// Screens of the inventory, registered for the opener and the menu.
#include "core/ventanas.h"
#include "inventory/udefalmacenes.h"
#include "inventory/umaestrosinventario.h"
#include "inventory/uopearticulos.h"
#include "inventory/replistados.h"
#include "inventory/reptransacciones.h"
#include "inventory/urepexistencias.h"

void quimbo_ventanas_inventory()
{
    for (const DefinicionMaestroInventario& d : MaestrosInventario()) {
        const QString clase = d.clase;
        RegistrarVentana(clase, [clase] { return TFMaestroInventario::crear(clase); });
    }
    RegistrarVentana("TfdefAlmacenes", [] { return new TfdefAlmacenes; });
    RegistrarVentana("TFOpeArticulosAlmacen", [] { return new TFOpeArticulosAlmacen; });
    RegistrarVentana("TFOpeArticulos", [] { return new TFOpeArticulos; });
    RegistrarVentana("TFRepInventarioActual", [] { return new TFRepInventarioActual; });
    RegistrarVentana("TFRepInventarioActualVendedores",
                     [] { return new TFRepInventarioActualVendedores; });
    RegistrarVentana("TFRepInventarioActualMultiCompanias",
                     [] { return new TFRepInventarioActualMultiCompanias; });
    RegistrarVentana("TFRepArticulosAlmacen", [] { return new TFRepArticulosAlmacen; });
    RegistrarVentana("TFRepMinimaMaximaReorden", [] { return new TFRepMinimaMaximaReorden; });
    RegistrarVentana("TFRepArticulosSinExistencia",
                     [] { return new TFRepArticulosSinExistencia; });
    RegistrarVentana("TFRepExistenciasPreciosCostos",
                     [] { return new TFRepExistenciasPreciosCostos; });
    RegistrarVentana("TFRepTransaccionesInventario",
                     [] { return new TFRepTransaccionesInventario; });
    RegistrarVentana("TFRepArticulos", [] { return new TFRepArticulos; });
    RegistrarVentana("TFRepLineasSubLineas", [] { return new TFRepLineasSubLineas; });
    RegistrarVentana("TFRepMarcaModelo", [] { return new TFRepMarcaModelo; });
    RegistrarVentana("TFRepUnidadesMedidas", [] { return new TFRepUnidadesMedidas; });
    RegistrarVentana("TFRepConversionUnidades", [] { return new TFRepConversionUnidades; });
    RegistrarVentana("TFRepAlmacenes", [] { return new TFRepAlmacenes; });
}
