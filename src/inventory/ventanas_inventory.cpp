// Screens of the inventory, registered for the opener and the menu.
#include "core/ventanas.h"
#include "inventory/udefalmacenes.h"
#include "inventory/umaestrosinventario.h"
#include "inventory/uopearticulos.h"

void quimbo_ventanas_inventory()
{
    for (const DefinicionMaestroInventario& d : MaestrosInventario()) {
        // Copied into the lambda because the window is created after this loop has ended, when a
        // reference to d or clase could dangle. The same name tells crear which master to build.
        const QString clase = d.clase;
        RegistrarVentana(clase, [clase] { return TFMaestroInventario::crear(clase); });
    }
    RegistrarVentana("TfdefAlmacenes", [] { return new TfdefAlmacenes; });
    RegistrarVentana("TFOpeArticulosAlmacen", [] { return new TFOpeArticulosAlmacen; });
    RegistrarVentana("TFOpeArticulos", [] { return new TFOpeArticulos; });
}
