// Screens of invoicing, registered for the opener and the menu.
#include "core/ventanas.h"
#include "invoicing/upromodificaciondetallecontable.h"
#include "invoicing/posteodevolucion.h"
#include "invoicing/udefmediostransporte.h"
#include "invoicing/udeftransporte.h"
#include "invoicing/uframeconduces.h"
#include "invoicing/uetapasconduces.h"
#include "invoicing/uproactualizacionfacdev.h"
#include "invoicing/uprodesactualizacionfacturas.h"
#include "invoicing/uprodespachomercanciaclientes.h"
#include "invoicing/uprodevoluciones.h"
#include "invoicing/uprofacturas.h"
#include "invoicing/uprogeneracionconduces.h"
#include "invoicing/uproimprimirconduces.h"
#include "invoicing/reportestransporte.h"
#include "invoicing/urepconduces.h"
#include "invoicing/urepdevolucionesncf.h"
#include "invoicing/urepdior.h"
#include "invoicing/urepfacturasncf.h"

// A bare declaration of a function defined in another source file. It takes no arguments because
// it fetches the invoice screen's actions by itself; a different signature here would fail at link
// time.
void ConectarReferenciasFactura();  // uprofacturas_referencias.cpp

// Registers the windows under the names by which they are later requested. What is stored is a way
// to create each window, not the window itself, so nothing is built here and opening the same
// screen twice through its factory yields two separate objects. None gets a parent at creation, so
// the code that calls the factory has to take charge of it.
void quimbo_ventanas_invoicing()
{
    // Installed along with the windows although it registers none, so it is in place before any
    // screen from this list can be opened.
    InstalarActualizacionDevolucionVenta();
    RegistrarVentana("TFProDevoluciones", [] { return new TFProDevoluciones; });
    RegistrarVentana("TFproActualizacionFacDev", [] { return new TFproActualizacionFacDev; });
    RegistrarVentana("TFProFacturas", [] { return new TFProFacturas; });
    RegistrarVentana("TFProModificacionDetalleContable", [] { return new TFProModificacionDetalleContable; });
    RegistrarVentana("TFRepFacturasComprobantesFiscales",
                     [] { return new TFRepFacturasComprobantesFiscales; });
    RegistrarVentana("TFRepDevolucionesComprobantesFiscales",
                     [] { return new TFRepDevolucionesComprobantesFiscales; });
    RegistrarVentana("TfrepDIOR", [] { return new TfrepDIOR; });
    // Puts the quotation and credit application loaders into the invoice screen's actions. It
    // needs no open window, and it must run before a user can enter a reference in an invoice.
    ConectarReferenciasFactura();
    RegistrarVentana("TFproGeneracionConduces", [] { return new TFproGeneracionConduces; });
    RegistrarVentana("TFInicializaciondeconduces", [] { return new TFInicializaciondeconduces; });
    RegistrarVentana("TFEnviodeconduces", [] { return new TFEnviodeconduces; });
    RegistrarVentana("TFEntregadeconduces", [] { return new TFEntregadeconduces; });
    // The key keeps the T of the class name, but the window's own name, given in its constructor,
    // is "FproImprimirConduces". A search by one will not match the other.
    RegistrarVentana("TFproImprimirConduces", [] { return new TFproImprimirConduces; });
    RegistrarVentana("TFdefchoferes", [] { return new TFdefchoferes; });
    RegistrarVentana("TFdefGruposMediosTransporte", [] { return new TFdefGruposMediosTransporte; });
    RegistrarVentana("TFdefTiposMediosTransporte", [] { return new TFdefTiposMediosTransporte; });
    RegistrarVentana("TfReportefacturassinconduces",
                     [] { return new TfReportefacturassinconduces; });
    // Report screens are registered in the same way as data entry screens: the factory opens the
    // criteria window, and the report itself is produced later from there.
    RegistrarVentana("TFRepConduces", [] { return new TFRepConduces; });
    RegistrarVentana("TFDefMediosTransporte", [] { return new TFDefMediosTransporte; });
    RegistrarVentana("TFRepGastosMediosTransporte", [] { return new TFRepGastosMediosTransporte; });
    RegistrarVentana("TFRepFacturasMediosTransporte",
                     [] { return new TFRepFacturasMediosTransporte; });
    RegistrarVentana("TfConsultadeconduces", [] { return new TfConsultadeconduces; });
    // Opened only from code: no menu entry leads to it.
    RegistrarVentana("TFprodespachomercanciaclientes",
                     [] { return new TFprodespachomercanciaclientes; });
    // A new screen needs its header included above and a line like this one; its constructor must
    // be callable without arguments, as the parent defaults to null in the others.
    RegistrarVentana("TFProDesActualizacionFacturas",
                     [] { return new TFProDesActualizacionFacturas; });
}
