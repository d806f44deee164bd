// Screens of the payroll, registered for the opener and the menu.
#include "core/ventanas.h"
#include "payroll/udefempleados.h"
#include "payroll/udefnomina.h"
#include "payroll/udeftiposnominas.h"
#include "payroll/uprocesosnomina.h"
#include "payroll/uprodebitotransferenciaelectronica.h"
#include "payroll/uprogenerarcheque.h"
#include "payroll/uprogenerarentrada.h"
#include "payroll/uproprestaciones.h"
#include "payroll/uprotransaccionesnomina.h"
#include "payroll/ureplistadosnomina.h"
#include "payroll/urepmaestrosnomina.h"
#include "payroll/urepnomina.h"
#include "payroll/urepnominaelectronica.h"
#include "payroll/urepvolantespago.h"

// Pairs the class name of every payroll screen listed here, as text, with a small function that
// creates that screen. No screen is built while this runs: each `new` sits inside a lambda, so an
// object comes into being only when that lambda is called. The entries don't depend on one
// another, and no name is repeated among them.
void quimbo_ventanas_payroll()
{
    // The compiler checks the class after `new` but not the text beside it, so a misspelt name
    // still builds. Renaming a class means changing both by hand.
    RegistrarVentana("TFParametrosNom", [] { return new TFParametrosNom; });
    RegistrarVentana("TFDefEscalasISR", [] { return new TFDefEscalasISR; });
    RegistrarVentana("TFDefTablaSeguroMedico", [] { return new TFDefTablaSeguroMedico; });
    RegistrarVentana("TFDefTiposNominas", [] { return new TFDefTiposNominas; });
    RegistrarVentana("TFDefTiposTransacciones", [] { return new TFDefTiposTransacciones; });
    RegistrarVentana("TFDefEquivalenciasTransacciones",
                     [] { return new TFDefEquivalenciasTransacciones; });
    RegistrarVentana("TFDefDivisiones", [] { return new TFDefDivisiones; });
    RegistrarVentana("TFDefPosiciones", [] { return new TFDefPosiciones; });
    RegistrarVentana("TFDefEmpleados", [] { return new TFDefEmpleados; });
    // The lambdas capture nothing, so they stay valid after this function has returned. Each call
    // makes a separate object and hands back a bare pointer, which the lambda itself never frees.
    RegistrarVentana("TFproRegistrarTransacciones", [] { return new TFproRegistrarTransacciones; });
    RegistrarVentana("TFproAcumuladosEmpleado", [] { return new TFproAcumuladosEmpleado; });
    RegistrarVentana("TFproGenerarNomina", [] { return new TFproGenerarNomina; });
    RegistrarVentana("TFproActualizarNomina", [] { return new TFproActualizarNomina; });
    RegistrarVentana("TFproExclusionEmpleadoNomina",
                     [] { return new TFproExclusionEmpleadoNomina; });
    RegistrarVentana("TFproGeneraRegalia", [] { return new TFproGeneraRegalia; });
    // Written TFPro with a capital P, unlike the TFpro names around it; the text follows the
    // class's own spelling.
    RegistrarVentana("TFProCalcularPrestaciones", [] { return new TFProCalcularPrestaciones; });
    RegistrarVentana("TFproGenerarEntrada", [] { return new TFproGenerarEntrada; });
    RegistrarVentana("TFproGenerarCheque", [] { return new TFproGenerarCheque; });
    // A separate class from TFproGenerarCheque, whose name is only the beginning of this one, so
    // the two need their own entries.
    RegistrarVentana("TFproGenerarChequeEmpleados", [] { return new TFproGenerarChequeEmpleados; });
    RegistrarVentana("TFproDebitoTransferenciaElectronica",
                     [] { return new TFproDebitoTransferenciaElectronica; });
    // As with the entries above, the class needs its full definition included and a constructor
    // callable without arguments, or the lambda does not compile.
    RegistrarVentana("TFrepNomina", [] { return new TFrepNomina; });
    RegistrarVentana("TFrepNominaElectronica", [] { return new TFrepNominaElectronica; });
    RegistrarVentana("TFrepVolantesPago", [] { return new TFrepVolantesPago; });
    RegistrarVentana("TFrepTransacciones", [] { return new TFrepTransacciones; });
    RegistrarVentana("TFrepRetencionesAcumulaciones",
                     [] { return new TFrepRetencionesAcumulaciones; });
    RegistrarVentana("TFrepTransaccionesEmpleados", [] { return new TFrepTransaccionesEmpleados; });
    RegistrarVentana("TFrepEmpleados", [] { return new TFrepEmpleados; });
    RegistrarVentana("TFrepTiposTransacciones", [] { return new TFrepTiposTransacciones; });
    RegistrarVentana("TFrepPosiciones", [] { return new TFrepPosiciones; });
    RegistrarVentana("TFrepDivisiones", [] { return new TFrepDivisiones; });
}
