// Screens of accounts payable, registered for the opener and the menu.
#include "core/screens/ventanas.h"
#include "payables/screens/uactualizacionbalancessuplidores.h"
#include "payables/screens/uconsultacuentaporpagar.h"
#include "payables/screens/ucxpproregistrartransacciones.h"
#include "payables/reports/ucxprepantiguedadsaldoscxp.h"
#include "payables/screens/ucxpprorevisartransacciones.h"
#include "payables/reports/ucxprepmovimientosfacturas.h"
#include "payables/screens/uproactualizacionbalancedocumento.h"
#include "payables/screens/uproactualizartransaccionescxp.h"
#include "payables/screens/uprocierrecuentasporpagar.h"
#include "payables/screens/uprofacturascxp.h"
#include "payables/screens/uprorevisionfacturascxp.h"
#include "payables/reports/urepantiguedadsaldosmulticompaniascxp.h"
#include "payables/reports/ureportescxp.h"

// Fills the window registry for accounts payable by pairing a text name with a function that
// creates the window. Nothing is built here: a screen comes into being when its function is
// called, and a further call gives a further window. The names equal the class names letter for
// letter, including their uneven capitals, so a renamed class needs its text changed by hand, as
// the compiler does not compare the two. The function must run before a window is asked for by
// name.
void quimbo_ventanas_payables()
{
    // The window is created with new and without a parent, so whoever calls the function has to
    // take charge of its lifetime.
    RegistrarVentana("TFproActualizacionBalanceDocumento",
                     [] { return new TFproActualizacionBalanceDocumento; });
    RegistrarVentana("Tfactualizacionbalancessuplidores",
                     [] { return new Tfactualizacionbalancessuplidores; });
    RegistrarVentana("TFCxpProRegistrarTransacciones",
                     [] { return new TFCxpProRegistrarTransacciones; });
    RegistrarVentana("TFproActualizarTransaccionesCxp",
                     [] { return new TFproActualizarTransaccionesCxp; });
    // No header in the list above is named after this class; it arrives through one of the others,
    // so removing an include that seems unused can break this line.
    RegistrarVentana("TFproDesActualizarTransaccionesCxp",
                     [] { return new TFproDesActualizarTransaccionesCxp; });
    RegistrarVentana("TFProFacturascxp", [] { return new TFProFacturascxp; });
    RegistrarVentana("TFproRevisionFacturasCxp", [] { return new TFproRevisionFacturasCxp; });
    RegistrarVentana("TFCxpproRevisarTransacciones",
                     [] { return new TFCxpproRevisarTransacciones; });
    RegistrarVentana("TfprocierreCuentasporpagar",
                     [] { return new TfprocierreCuentasporpagar; });
    RegistrarVentana("TFCxpRepAntiguedadSaldosCxp",
                     [] { return new TFCxpRepAntiguedadSaldosCxp; });
    RegistrarVentana("Tfconsultacuentasporpagar",
                     [] { return new Tfconsultacuentasporpagar; });
    RegistrarVentana("TFRepAntiguedadSaldosMultiCompaniasCXP",
                     [] { return new TFRepAntiguedadSaldosMultiCompaniasCXP; });
    RegistrarVentana("TFCxpRepRelacionCuentasporPagar",
                     [] { return new TFCxpRepRelacionCuentasporPagar; });
    RegistrarVentana("TFCxpRepDetalleContable", [] { return new TFCxpRepDetalleContable; });
    RegistrarVentana("TFRepMaestroSuplidores", [] { return new TFRepMaestroSuplidores; });
    RegistrarVentana("TFCxpRepMovimientosFacturas",
                     [] { return new TFCxpRepMovimientosFacturas; });
}
