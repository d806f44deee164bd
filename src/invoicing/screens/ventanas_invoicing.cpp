// Screens of invoicing, registered for the opener and the menu.
#include "core/screens/ventanas.h"
#include "invoicing/screens/upromodificaciondetallecontable.h"
#include "invoicing/posteodevolucion.h"
#include "invoicing/screens/udefmediostransporte.h"
#include "invoicing/screens/udeftransporte.h"
#include "invoicing/screens/uframeconduces.h"
#include "invoicing/screens/uetapasconduces.h"
#include "invoicing/screens/uproactualizacionfacdev.h"
#include "invoicing/screens/uprodesactualizacionfacturas.h"
#include "invoicing/screens/uprodespachomercanciaclientes.h"
#include "invoicing/screens/uprodevoluciones.h"
#include "invoicing/screens/uprofacturas.h"
#include "invoicing/screens/uprogeneracionconduces.h"
#include "invoicing/screens/uproimprimirconduces.h"
#include "invoicing/reports/reportestransporte.h"
#include "invoicing/reports/urepconduces.h"
#include "invoicing/reports/urepdevolucionesncf.h"
#include "invoicing/reports/urepdior.h"
#include "invoicing/reports/urepfacturasncf.h"

// Declared by hand because no header included here is named as its source. The parameter type is
// part of the linked name, so this line must change together with the definition.
void ConectarReferenciasFactura(AccionesFactura& a);  // uprofacturas_referencias.cpp

// Fills the window registry with pairs of a name and a factory. The factories capture nothing and
// build a window just when they are called, so registering costs no widget creation and needs no
// screen state. Each call gives a new window without a parent, which passes to the caller.
void quimbo_ventanas_invoicing()
{
    // This call and ConectarReferenciasFactura register no window: they install behaviour that
    // screens use later. They belong to the same start-up step, so a program that skips this
    // function loses them as well as the windows.
    InstalarActualizacionDevolucionVenta();
    RegistrarVentana("TFProDevoluciones", [] { return new TFProDevoluciones; });
    RegistrarVentana("TFproActualizacionFacDev", [] { return new TFproActualizacionFacDev; });
    RegistrarVentana("TFProFacturas", [] { return new TFProFacturas; });
    // The registry name is the class name with its leading T, while the constructor of this class
    // names the window "FProModificacionDetalleContable". Don't use one in place of the other.
    RegistrarVentana("TFProModificacionDetalleContable", [] { return new TFProModificacionDetalleContable; });
    RegistrarVentana("TFRepFacturasComprobantesFiscales",
                     [] { return new TFRepFacturasComprobantesFiscales; });
    RegistrarVentana("TFRepDevolucionesComprobantesFiscales",
                     [] { return new TFRepDevolucionesComprobantesFiscales; });
    RegistrarVentana("TfrepDIOR", [] { return new TfrepDIOR; });
    // acciones() is called without a window, so the reference actions are wired before any invoice
    // screen is opened, not separately for each one.
    ConectarReferenciasFactura(TFProFacturas::acciones());
    // The compiler checks the class in the lambda but not the string beside it. The spelling
    // varies between TFpro, TFPro and Tfrep, so copy the class name exactly when adding or
    // renaming an entry.
    RegistrarVentana("TFproGeneracionConduces", [] { return new TFproGeneracionConduces; });
    RegistrarVentana("TFInicializaciondeconduces", [] { return new TFInicializaciondeconduces; });
    RegistrarVentana("TFEnviodeconduces", [] { return new TFEnviodeconduces; });
    RegistrarVentana("TFEntregadeconduces", [] { return new TFEntregadeconduces; });
    RegistrarVentana("TFproImprimirConduces", [] { return new TFproImprimirConduces; });
    RegistrarVentana("TFdefchoferes", [] { return new TFdefchoferes; });
    RegistrarVentana("TFdefGruposMediosTransporte", [] { return new TFdefGruposMediosTransporte; });
    RegistrarVentana("TFdefTiposMediosTransporte", [] { return new TFdefTiposMediosTransporte; });
    RegistrarVentana("TfReportefacturassinconduces",
                     [] { return new TfReportefacturassinconduces; });
    RegistrarVentana("TFRepConduces", [] { return new TFRepConduces; });
    RegistrarVentana("TFDefMediosTransporte", [] { return new TFDefMediosTransporte; });
    RegistrarVentana("TFRepGastosMediosTransporte", [] { return new TFRepGastosMediosTransporte; });
    RegistrarVentana("TFRepFacturasMediosTransporte",
                     [] { return new TFRepFacturasMediosTransporte; });
    RegistrarVentana("TfConsultadeconduces", [] { return new TfConsultadeconduces; });
    // Opened only from code: no menu entry leads to it.
    RegistrarVentana("TFprodespachomercanciaclientes",
                     [] { return new TFprodespachomercanciaclientes; });
    RegistrarVentana("TFProDesActualizacionFacturas",
                     [] { return new TFProDesActualizacionFacturas; });
}
