// Screens of banks, registered for the opener and the menu.
#include "banks/screens/ubcocontransacciones.h"
#include "banks/reports/ubcorepdetallecontable.h"
#include "banks/reports/ubcoreptransacciones.h"
#include "banks/screens/udefbancos.h"
#include "banks/screens/uentradacheques.h"
#include "banks/reports/urepbancos.h"
#include "banks/reports/ureplibrobanco.h"
#include "banks/screens/uproaprobarsolicitudescheques.h"
#include "banks/screens/uprorevisarsolicitudescheques.h"
#include "banks/screens/uprosolicitarcheques.h"
#include "banks/screens/uprocambiarestadotransaccion.h"
#include "banks/screens/uproconciliarbancos.h"
#include "banks/screens/uproactualizartransaccionesbanco.h"
#include "banks/screens/uprorecuperacion.h"
#include "banks/screens/udefparametrosbco.h"
#include "banks/screens/uproregistrartransaccionesbancos.h"
#include "banks/screens/uproregistrocheque.h"
#include "banks/screens/uproimprimircheques.h"
#include "core/screens/ventanas.h"

// Fills the window registry with the bank screens and reports, pairing a text key with a lambda
// that builds the window. No window is built while this runs: a lambda creates its object only
// when it is called, so registering costs no screen set-up or database work. The key is the class
// name as text and nothing ties it to the type at compile time, so a renamed class still builds
// here while whoever asks for the old key must be changed by hand. The calls do not depend on one
// another, and each lambda hands back a newly allocated object that its caller must take over.
void quimbo_ventanas_banks()
{
    RegistrarVentana("TFdefBancos", [] { return new TFdefBancos; });
    RegistrarVentana("TFDefParametrosBco", [] { return new TFDefParametrosBco; });
    RegistrarVentana("TFProRegistrarTransaccionesBancos",
                     [] { return new TFProRegistrarTransaccionesBancos; });
    RegistrarVentana("TFBcoConTransacciones", [] { return new TFBcoConTransacciones; });
    RegistrarVentana("TFRepLibroBanco", [] { return new TFRepLibroBanco; });
    RegistrarVentana("TFRepBancos", [] { return new TFRepBancos; });
    RegistrarVentana("TFBcoRepTransacciones", [] { return new TFBcoRepTransacciones; });
    RegistrarVentana("TFBcoRepDetalleContable", [] { return new TFBcoRepDetalleContable; });
    // No menu item: opened by its class name.
    RegistrarVentana("TFEntradaCheques", [] { return new TFEntradaCheques; });
    RegistrarVentana("TFProRegistroCheque", [] { return new TFProRegistroCheque; });
    RegistrarVentana("TFproImprimirCheques", [] { return new TFproImprimirCheques; });
    RegistrarVentana("TFproActualizarTransaccionesBanco",
                     [] { return new TFproActualizarTransaccionesBanco; });
    // The key repeats the class's own spelling, with a small f unlike its neighbours, so copy it
    // exactly when asking for this window.
    RegistrarVentana("Tfprodesactualizartrsbanco", [] { return new Tfprodesactualizartrsbanco; });
    RegistrarVentana("TFproRecuperacion", [] { return new TFproRecuperacion; });
    RegistrarVentana("TFproCambiarEstadoTransaccion",
                     [] { return new TFproCambiarEstadoTransaccion; });
    RegistrarVentana("TFproConciliarBancos", [] { return new TFproConciliarBancos; });
    // Built without an argument, so the constructor's default leaves the parent null.
    RegistrarVentana("TFProSolicitarCheques", [] { return new TFProSolicitarCheques; });
    RegistrarVentana("TFproAprobarSolicitudesCheques",
                     [] { return new TFproAprobarSolicitudesCheques; });
    RegistrarVentana("TFProRevisarSolicitudesCheques",
                     [] { return new TFProRevisarSolicitudesCheques; });
}
