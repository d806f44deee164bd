// Screens of the customers, registered for the opener and the menu.
#include "core/ventanas.h"
#include "customers/ucambiodatosclientes.h"
#include "customers/ucartas.h"
#include "customers/uconsultasolicitudcredito.h"
#include "customers/udefclientes.h"
#include "customers/udefnotasclientes.h"
#include "customers/uregistrocrm.h"
#include "customers/urepnotasclientes.h"
#include "customers/udefgruposclientes.h"
#include "customers/udefstatusclientes.h"
#include "customers/udeftiposclientes.h"
#include "customers/usolicitudcredito.h"
#include "customers/ustatusnota.h"

// Ties each screen's name to a function that creates it. Nothing is built during registration: the
// lambdas capture nothing and run new only when called. The windows are created without a parent,
// so whoever calls the function receives a pointer that no Qt parent will delete. Each key repeats
// the class name exactly; a renamed class needs its key checked against the places that open it by
// text.
void quimbo_ventanas_customers()
{
    RegistrarVentana("TFdefTiposClientes", [] { return new TFdefTiposClientes; });
    RegistrarVentana("TFdefGruposClientes", [] { return new TFdefGruposClientes; });
    RegistrarVentana("TFdefStatusClientes", [] { return new TFdefStatusClientes; });
    RegistrarVentana("TFdefClientes", [] { return new TFdefClientes; });
    RegistrarVentana("TFStatusNota", [] { return new TFStatusNota; });
    RegistrarVentana("Tfacciones", [] { return new Tfacciones; });
    // Creating this one can already query the database: its constructor starts a new application
    // when gs_clt_codigo holds a customer at that moment.
    RegistrarVentana("TFdefsolicitudcredito", [] { return new TFdefsolicitudcredito; });
    // The approval and annulment screens pass the same form name to their base as the entry
    // screen, so these keys are what tells the three apart here.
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
