// Screens of the payroll, registered for the opener and the menu.
#include "core/screens/ventanas.h"
#include "payroll/screens/udefempleados.h"
#include "payroll/screens/udefnomina.h"
#include "payroll/screens/udeftiposnominas.h"
#include "payroll/screens/uprocesosnomina.h"
#include "payroll/screens/uprodebitotransferenciaelectronica.h"
#include "payroll/screens/uprogenerarcheque.h"
#include "payroll/screens/uprogenerarentrada.h"
#include "payroll/screens/uproimportarnomina.h"
#include "payroll/screens/uproprestaciones.h"
#include "payroll/screens/uprotransaccionesnomina.h"
#include "payroll/reports/ureplistadosnomina.h"
#include "payroll/reports/urepmaestrosnomina.h"
#include "payroll/reports/urepnomina.h"
#include "payroll/reports/urepnominaelectronica.h"
#include "payroll/reports/urepvolantespago.h"

// Pairs the name of each payroll window, from the setup screens through the processes to the
// reports, with a function that creates it. Nothing is built while this runs: a window comes into
// being only when its function is called, and a new one on each call. The lambdas capture nothing,
// so they stay valid after this function returns. In each entry the text repeats the class name
// exactly, and a new screen needs both its header above and an entry here.
void quimbo_ventanas_payroll()
{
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
    // Created without a parent, as in the other entries. The constructor has already built the
    // fields, the grid and the connections when the pointer is returned, while the check for a
    // working company waits until the window is activated.
    RegistrarVentana("TFproRegistrarTransacciones", [] { return new TFproRegistrarTransacciones; });
    RegistrarVentana("TFproAcumuladosEmpleado", [] { return new TFproAcumuladosEmpleado; });
    RegistrarVentana("TFproImportarHorasPrestamos", [] { return new TFproImportarHorasPrestamos; });
    RegistrarVentana("TFproGenerarNomina", [] { return new TFproGenerarNomina; });
    RegistrarVentana("TFproActualizarNomina", [] { return new TFproActualizarNomina; });
    RegistrarVentana("TFproExclusionEmpleadoNomina",
                     [] { return new TFproExclusionEmpleadoNomina; });
    RegistrarVentana("TFproGeneraRegalia", [] { return new TFproGeneraRegalia; });
    // Spelled TFPro, while the neighbouring processes begin with TFpro. The class is written the
    // same way, and names differing only in case are different strings, so keep the capital.
    RegistrarVentana("TFProCalcularPrestaciones", [] { return new TFProCalcularPrestaciones; });
    RegistrarVentana("TFproGenerarEntrada", [] { return new TFproGenerarEntrada; });
    RegistrarVentana("TFproGenerarCheque", [] { return new TFproGenerarCheque; });
    // This name begins with the whole of the previous one, so the two are told apart only by
    // comparing complete names.
    RegistrarVentana("TFproGenerarChequeEmpleados", [] { return new TFproGenerarChequeEmpleados; });
    RegistrarVentana("TFproDebitoTransferenciaElectronica",
                     [] { return new TFproDebitoTransferenciaElectronica; });
    // Reports are registered in the same way as the data screens, so they are opened by name like
    // any other window.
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
