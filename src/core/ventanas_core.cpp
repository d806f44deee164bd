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
#include "core/uautorizacionreimpresion.h"
#include "core/uayuda.h"
#include "core/ubackup.h"
#include "core/udefayuda.h"
#include "core/udefclasesdocumentos.h"
#include "core/udefclasificacioncostosgastos.h"
#include "core/udefcobradores.h"
#include "core/udefcomprobantesfiscales.h"
#include "core/udefconceptosanulacion.h"
#include "core/udefconceptosdebitoscreditos.h"
#include "core/udefcondicionespago.h"
#include "core/udefformaspago.h"
#include "core/udefmonedas.h"
#include "core/udefoficialescobros.h"
#include "core/udefotrassecuencias.h"
#include "core/udefprovinciassectores.h"
#include "core/udefvendedores.h"
#include "core/ugrupovendedores.h"
#include "core/uprosqlgeneral.h"
#include "core/uverificadores.h"
#include "core/udeftiposdocumentos.h"
#include "core/udefdocumentosinventariocompras.h"
#include "core/udefdocumentosfacturacionventas.h"
#include "core/udefdocumentoscuentascobrar.h"
#include "core/udefdocumentoscuentaspagar.h"
#include "core/urepdocumentos.h"
#include "core/ventanas.h"

// Each lambda captures nothing and builds its screen only when CrearVentana calls it, so
// registering creates none of these screens and every request gets a fresh instance. The name must
// keep the quimbo_ventanas_ prefix plus the module name, because the generated registrarVentanas
// calls it by that pattern. A new core screen needs its header included above and a line here;
// until it is registered, CrearVentana returns null for it.
void quimbo_ventanas_core()
{
    // The factory type returns a ui::ChildWindow pointer, so a class listed this way must derive
    // from ui::ChildWindow and be constructible without arguments; otherwise the line does not
    // compile.
    RegistrarVentana("TFDefPaises", [] { return new TFDefPaises; });
    RegistrarVentana("TFDefCompanias", [] { return new TFDefCompanias; });
    RegistrarVentana("TFSeguridad", [] { return new TFSeguridad; });
    RegistrarVentana("TFPerfilesUsuarios", [] { return new TFPerfilesUsuarios; });
    RegistrarVentana("TFCambiarClave", [] { return new TFCambiarClave; });
    // Nothing ties the text to the class after it: a misspelt string still compiles, but the
    // opener then finds no screen under the right name. Capitals do not matter, since the registry
    // stores this one as "tfmensage".
    RegistrarVentana("Tfmensage", [] { return new Tfmensage; });
    RegistrarVentana("TFAutorizacionReImpresionTransacciones",
                     [] { return new TFAutorizacionReImpresionTransacciones; });
    RegistrarVentana("TFdefComprobantesFiscales", [] { return new TFdefComprobantesFiscales; });
    RegistrarVentana("TFdefClasesDocumentos", [] { return new TFdefClasesDocumentos; });
    RegistrarVentana("TFDefMonedas", [] { return new TFDefMonedas; });
    // Names that differ only in capitals share one key, and a second registration under a key
    // replaces the first without notice, so each entry needs a name that stays distinct once
    // lower-cased.
    RegistrarVentana("Tfgrupovendedores", [] { return new Tfgrupovendedores; });
    RegistrarVentana("TFdefVendedores", [] { return new TFdefVendedores; });
    RegistrarVentana("TFdefCondicionesPago", [] { return new TFdefCondicionesPago; });
    RegistrarVentana("TFdefCobradores", [] { return new TFdefCobradores; });
    RegistrarVentana("TFdefoficialescobros", [] { return new TFdefoficialescobros; });
    RegistrarVentana("TFdefFormasPago", [] { return new TFdefFormasPago; });
    RegistrarVentana("TFDefProvinciasSectores", [] { return new TFDefProvinciasSectores; });
    RegistrarVentana("TFdefConceptosDebitosCreditos",
                     [] { return new TFdefConceptosDebitosCreditos; });
    RegistrarVentana("TFdefClasificacionCostosGastos",
                     [] { return new TFdefClasificacionCostosGastos; });
    RegistrarVentana("Tfdefconceptosanulacion", [] { return new Tfdefconceptosanulacion; });
    RegistrarVentana("TFVerificadores", [] { return new TFVerificadores; });
    RegistrarVentana("TFdefotrassecuencias", [] { return new TFdefotrassecuencias; });
    RegistrarVentana("TfdefAyuda", [] { return new TfdefAyuda; });
    RegistrarVentana("TFAyuda", [] { return new TFAyuda; });
    RegistrarVentana("TFBackup", [] { return new TFBackup; });
    RegistrarVentana("TFProSQLGeneral", [] { return new TFProSQLGeneral; });
    RegistrarVentana("TFDefTiposDocumentos", [] { return new TFDefTiposDocumentos; });
    RegistrarVentana("TFDefDocumentosInventarioCompras",
                     [] { return new TFDefDocumentosInventarioCompras; });
    RegistrarVentana("TFDefDocumentosFacturacionVentas",
                     [] { return new TFDefDocumentosFacturacionVentas; });
    RegistrarVentana("TFDefDocumentosCuentasCobrar", [] { return new TFDefDocumentosCuentasCobrar; });
    RegistrarVentana("TFDefDocumentosCuentasPagar", [] { return new TFDefDocumentosCuentasPagar; });
    RegistrarVentana("TfRepDocumentos", [] { return new TfRepDocumentos; });
    InstalarCampoGrid();
    InstalarConsultas();
    // Unlike the screens above, which are built without arguments, this dialog's factory takes the
    // parent widget and hands it to the constructor, so whoever opens the dialog decides its
    // parent.
    RegistrarDialogoCompartido("TFSeleccionarTipoInv",
                               [](QWidget* p) { return new TFSeleccionarTipoInv(p); });
}
