// Screens of accounts payable, registered for the opener and the menu.
#include "core/ventanas.h"
#include "payables/uactualizacionbalancessuplidores.h"
#include "payables/uconsultacuentaporpagar.h"
#include "payables/ucxpproregistrartransacciones.h"
#include "payables/ucxprepantiguedadsaldoscxp.h"
#include "payables/ucxpprorevisartransacciones.h"
#include "payables/ucxprepmovimientosfacturas.h"
#include "payables/uproactualizacionbalancedocumento.h"
#include "payables/uproactualizartransaccionescxp.h"
#include "payables/uprocierrecuentasporpagar.h"
#include "payables/uprofacturascxp.h"
#include "payables/uprorevisionfacturascxp.h"
#include "payables/urepantiguedadsaldosmulticompaniascxp.h"
#include "payables/ureportescxp.h"

// Ties the name of each accounts payable screen to a function that builds it, by handing
// RegistrarVentana a text key and a lambda per class. Nothing is returned or kept here, so a name
// can be found only after this function has run.
void quimbo_ventanas_payables()
{
    // The lambda is passed uncalled and captures nothing: the constructor runs when the lambda is
    // called, and each call makes another object, whose raw pointer goes to the caller.
    RegistrarVentana("TFproActualizacionBalanceDocumento",
                     [] { return new TFproActualizacionBalanceDocumento; });
    // The key repeats the class name letter for letter, here with a small f after the T. The
    // compiler doesn't compare the two, so renaming the class leaves the old key in place without
    // an error.
    RegistrarVentana("Tfactualizacionbalancessuplidores",
                     [] { return new Tfactualizacionbalancessuplidores; });
    RegistrarVentana("TFCxpProRegistrarTransacciones",
                     [] { return new TFCxpProRegistrarTransacciones; });
    RegistrarVentana("TFproActualizarTransaccionesCxp",
                     [] { return new TFproActualizarTransaccionesCxp; });
    RegistrarVentana("TFproDesActualizarTransaccionesCxp",
                     [] { return new TFproDesActualizarTransaccionesCxp; });
    RegistrarVentana("TFProFacturascxp", [] { return new TFProFacturascxp; });
    RegistrarVentana("TFproRevisionFacturasCxp", [] { return new TFproRevisionFacturasCxp; });
    // Small "pro" here, but "Pro" in TFCxpProRegistrarTransacciones: copy the spelling from the
    // class, not from a neighbouring entry.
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
    // No include is named after this class, so matching includes to entries by name doesn't show
    // which header it needs.
    RegistrarVentana("TFCxpRepRelacionCuentasporPagar",
                     [] { return new TFCxpRepRelacionCuentasporPagar; });
    RegistrarVentana("TFCxpRepDetalleContable", [] { return new TFCxpRepDetalleContable; });
    RegistrarVentana("TFRepMaestroSuplidores", [] { return new TFRepMaestroSuplidores; });
    RegistrarVentana("TFCxpRepMovimientosFacturas",
                     [] { return new TFCxpRepMovimientosFacturas; });
}
