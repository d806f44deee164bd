// Screens of the customers, registered for the opener and the menu.
#include "core/screens/ventanas.h"
#include "customers/screens/ucambiodatosclientes.h"
#include "customers/screens/ucartas.h"
#include "customers/screens/uconsultasolicitudcredito.h"
#include "customers/screens/udefclientes.h"
#include "customers/screens/udefnotasclientes.h"
#include "customers/screens/uregistrocrm.h"
#include "customers/reports/urepnotasclientes.h"
#include "customers/screens/udefgruposclientes.h"
#include "customers/screens/udefstatusclientes.h"
#include "customers/screens/udeftiposclientes.h"
#include "customers/screens/usolicitudcredito.h"
#include "customers/screens/ustatusnota.h"

// Pairs each screen's name with a function that creates it. Nothing is built here: the window
// comes into being only when its function is called, and each call makes a new one. The function
// must have run before a screen can be opened by name. A new screen needs its header included
// above and a line here.
void quimbo_ventanas_customers()
{
    RegistrarVentana("TFdefTiposClientes", [] { return new TFdefTiposClientes; });
    RegistrarVentana("TFdefGruposClientes", [] { return new TFdefGruposClientes; });
    RegistrarVentana("TFdefStatusClientes", [] { return new TFdefStatusClientes; });
    RegistrarVentana("TFdefClientes", [] { return new TFdefClientes; });
    // The name is plain text that the compiler does not compare with the class, so a misspelling
    // still builds and shows only when the screen is looked up.
    RegistrarVentana("TFStatusNota", [] { return new TFStatusNota; });
    RegistrarVentana("Tfacciones", [] { return new Tfacciones; });
    // The entry, approval and annulment screens derive from one base but are registered one by
    // one. The base is left out: its constructor needs a form name, a title and the editable flag,
    // which these classes supply themselves.
    RegistrarVentana("TFdefsolicitudcredito", [] { return new TFdefsolicitudcredito; });
    RegistrarVentana("TFAprobacionsolicitudcredito",
                     [] { return new TFAprobacionsolicitudcredito; });
    RegistrarVentana("TFanulacionsolicitudcredito", [] { return new TFanulacionsolicitudcredito; });
    RegistrarVentana("TFDefNotasClientes", [] { return new TFDefNotasClientes; });
    RegistrarVentana("TFRegistroCRM", [] { return new TFRegistroCRM; });
    RegistrarVentana("TFReporteCRM", [] { return new TFReporteCRM; });
    RegistrarVentana("TFRepNotasClientes", [] { return new TFRepNotasClientes; });
    RegistrarVentana("TfCambioDatosClientes", [] { return new TfCambioDatosClientes; });
    RegistrarVentana("Tfaprobacionsolicitudcambiodatoscliente",
                     [] { return new Tfaprobacionsolicitudcambiodatoscliente; });
    RegistrarVentana("Tfanulacionsolicitudcambiodatoscliente",
                     [] { return new Tfanulacionsolicitudcambiodatoscliente; });
    RegistrarVentana("TFconsultasolicitudcredito", [] { return new TFconsultasolicitudcredito; });
    RegistrarVentana("Tfdocumentosexternos", [] { return new Tfdocumentosexternos; });
    RegistrarVentana("TFRepCartas", [] { return new TFRepCartas; });
}
