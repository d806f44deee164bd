// Screens of the inventory, registered for the opener and the menu.
#include "core/ventanas.h"
#include "inventory/udefalmacenes.h"
#include "inventory/uinvetiquetacompletivo.h"
#include "inventory/uinvetiquetasproductos.h"
#include "inventory/umaestrosinventario.h"
#include "inventory/uopearticulos.h"
#include "inventory/uproactualizacionmovimientos.h"
#include "inventory/uproanulacionseriales.h"
#include "inventory/uprogenerarcodigosbarra.h"
#include "inventory/urepimpresionetiquetas.h"

void quimbo_ventanas_inventory()
{
    for (const DefinicionMaestroInventario& d : MaestrosInventario()) {
        const QString clase = d.clase;
        RegistrarVentana(clase, [clase] { return TFMaestroInventario::crear(clase); });
    }
    RegistrarVentana("TfdefAlmacenes", [] { return new TfdefAlmacenes; });
    RegistrarVentana("TFOpeArticulosAlmacen", [] { return new TFOpeArticulosAlmacen; });
    RegistrarVentana("TFOpeArticulos", [] { return new TFOpeArticulos; });
    RegistrarVentana("TFRepImpresionEtiquetas", [] { return new TFRepImpresionEtiquetas; });
    RegistrarVentana("TFInvEtiquetasProductos", [] { return new TFInvEtiquetasProductos; });
    RegistrarVentana("TFInvEtiquetaCompletivo", [] { return new TFInvEtiquetaCompletivo; });
    RegistrarVentana("TFProGenerarCodigosBarra", [] { return new TFProGenerarCodigosBarra; });
    RegistrarVentana("TFProAnulacionSeriales", [] { return new TFProAnulacionSeriales; });
    RegistrarVentana("TFproActualizacionMovimientos",
                     [] { return new TFproActualizacionMovimientos; });
    RegistrarVentana("TFproActualizacioncostos", [] { return new TFproActualizacioncostos; });
}
