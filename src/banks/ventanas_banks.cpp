// Screens of banks, registered for the opener and the menu.
#include "banks/ubcocontransacciones.h"
#include "banks/ubcorepdetallecontable.h"
#include "banks/ubcoreptransacciones.h"
#include "banks/udefbancos.h"
#include "banks/uentradacheques.h"
#include "banks/urepbancos.h"
#include "banks/ureplibrobanco.h"
#include "banks/uproaprobarsolicitudescheques.h"
#include "banks/uprorevisarsolicitudescheques.h"
#include "banks/uprosolicitarcheques.h"
#include "banks/uprocambiarestadotransaccion.h"
#include "banks/uproconciliarbancos.h"
#include "banks/uproactualizartransaccionesbanco.h"
#include "banks/uprorecuperacion.h"
#include "banks/udefparametrosbco.h"
#include "banks/uproregistrartransaccionesbancos.h"
#include "banks/uproregistrocheque.h"
#include "banks/uproimprimircheques.h"
#include "core/ventanas.h"

// Pairs each screen's class name with a factory that builds it. The string must match the class's
// metaObject()->className() letter for letter, because AbrirFormularioMDI compares the two to find
// a window already open; with a mismatch, each request would build another copy instead of
// bringing the first forward.
void quimbo_ventanas_banks()
{
    // The factory captures nothing and gives the window no parent; AbrirFormularioMDI then puts it
    // in a sub window, which owns it and deletes it on close.
    RegistrarVentana("TFdefBancos", [] { return new TFdefBancos; });
    // Prefixes vary in case between classes (TFDef here, TFdef above), and the comparison is
    // case-sensitive, so copy the spelling from the class.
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
    // No include above is named after this class, so its declaration arrives through one of the
    // others; check for that before removing a header that looks unneeded.
    RegistrarVentana("Tfprodesactualizartrsbanco", [] { return new Tfprodesactualizartrsbanco; });
    RegistrarVentana("TFproRecuperacion", [] { return new TFproRecuperacion; });
    RegistrarVentana("TFproCambiarEstadoTransaccion",
                     [] { return new TFproCambiarEstadoTransaccion; });
    RegistrarVentana("TFproConciliarBancos", [] { return new TFproConciliarBancos; });
    RegistrarVentana("TFProSolicitarCheques", [] { return new TFProSolicitarCheques; });
    RegistrarVentana("TFproAprobarSolicitudesCheques",
                     [] { return new TFproAprobarSolicitudesCheques; });
    RegistrarVentana("TFProRevisarSolicitudesCheques",
                     [] { return new TFProRevisarSolicitudesCheques; });
}
