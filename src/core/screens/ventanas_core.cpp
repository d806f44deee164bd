// Screens of the application core, registered for the opener and the menu.
#include "core/screens/consultas.h"
#include "core/screens/dialogoscompartidos.h"
#include "core/screens/useleccionartipoinv.h"
#include "core/screens/udefpaises.h"
#include "core/screens/ucambiarclave.h"
#include "core/screens/udefcompanias.h"
#include "core/screens/udefusuarios.h"
#include "core/screens/uperfilesusuarios.h"
#include "core/screens/uformas.h"
#include "core/screens/umensage.h"
#include "core/screens/uautorizacionreimpresion.h"
#include "core/screens/uayuda.h"
#include "core/screens/ubackup.h"
#include "core/screens/udefayuda.h"
#include "core/screens/udefclasesdocumentos.h"
#include "core/screens/udefclasificacioncostosgastos.h"
#include "core/screens/udefcobradores.h"
#include "core/screens/udefcomprobantesfiscales.h"
#include "core/screens/udefconceptosanulacion.h"
#include "core/screens/udefconceptosdebitoscreditos.h"
#include "core/screens/udefcondicionespago.h"
#include "core/screens/udefformaspago.h"
#include "core/screens/udefmonedas.h"
#include "core/screens/udefoficialescobros.h"
#include "core/screens/udefotrassecuencias.h"
#include "core/screens/udefprovinciassectores.h"
#include "core/screens/udefvendedores.h"
#include "core/screens/ugrupovendedores.h"
#include "core/screens/uprosqlgeneral.h"
#include "core/screens/uverificadores.h"
#include "core/screens/udeftiposdocumentos.h"
#include "core/screens/udefdocumentosinventariocompras.h"
#include "core/screens/udefdocumentosfacturacionventas.h"
#include "core/screens/udefdocumentoscuentascobrar.h"
#include "core/screens/udefdocumentoscuentaspagar.h"
#include "core/reports/urepdocumentos.h"
#include "core/screens/ventanas.h"

// Adds the core screens to the registry, then runs two installers and registers one shared dialog.
// The signature fits the registrar argument of RegistrarVentanasDelModulo; called that way, the
// screens are recorded under the module named there, while a direct call made outside it records
// them with no module. To add a screen, include its header and add a line with its class name.
void quimbo_ventanas_core()
{
    // The lambda only stores how to build the screen: the constructor runs when CrearVentana calls
    // the factory, and each call gives a new object. No parent is passed, so whoever asked for the
    // window has to see to its lifetime. The class must derive from ui::ChildWindow, or the lambda
    // would not convert to FabricaVentana.
    RegistrarVentana("TFDefPaises", [] { return new TFDefPaises; });
    RegistrarVentana("TFDefCompanias", [] { return new TFDefCompanias; });
    RegistrarVentana("TFSeguridad", [] { return new TFSeguridad; });
    RegistrarVentana("TFPerfilesUsuarios", [] { return new TFPerfilesUsuarios; });
    RegistrarVentana("TFCambiarClave", [] { return new TFCambiarClave; });
    RegistrarVentana("Tfmensage", [] { return new Tfmensage; });
    RegistrarVentana("TFAutorizacionReImpresionTransacciones",
                     [] { return new TFAutorizacionReImpresionTransacciones; });
    RegistrarVentana("TFdefComprobantesFiscales", [] { return new TFdefComprobantesFiscales; });
    RegistrarVentana("TFdefClasesDocumentos", [] { return new TFdefClasesDocumentos; });
    RegistrarVentana("TFDefMonedas", [] { return new TFDefMonedas; });
    // The mixed capitals follow the class names and do not affect lookups, since RegistrarVentana
    // and CrearVentana both lower-case the key.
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
    // Keys must differ in more than case, because a second insert replaces the first factory. This
    // one becomes "tfdefayuda" and the next "tfayuda", so both remain.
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
    // A report window goes through the same registry as the definition screens, so it is opened by
    // class name in the same way.
    RegistrarVentana("TfRepDocumentos", [] { return new TfRepDocumentos; });
    InstalarCampoGrid();
    InstalarConsultas();
    // This class is a QDialog, not a ui::ChildWindow, so its factory does not fit
    // RegistrarVentana. Here the factory takes the parent widget and hands it to the constructor.
    // As an instance may be shown again after the company changes, the dialog re-reads its list in
    // showEvent.
    RegistrarDialogoCompartido("TFSeleccionarTipoInv",
                               [](QWidget* p) { return new TFSeleccionarTipoInv(p); });
}
