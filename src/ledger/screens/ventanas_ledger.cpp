// Screens of the general ledger, registered for the opener and the menu.
#include "core/screens/ventanas.h"
#include "ledger/screens/udefactivos.h"
#include "ledger/screens/udefinicionesmayor.h"
#include "ledger/screens/ugeneracionentradas.h"
#include "ledger/screens/ugeneracioncomun.h"
#include "ledger/screens/uprocierres.h"
#include "ledger/screens/uprodetallecontable.h"
#include "ledger/screens/umodificadetallecontable.h"
#include "ledger/screens/uproactivos.h"
#include "ledger/screens/uproentradasdiario.h"
#include "ledger/screens/upromayorizacion.h"
#include "ledger/reports/urepactivos.h"
#include "ledger/reports/urepconsultasmayor.h"
#include "ledger/reports/urepdetallecontable.h"
#include "ledger/reports/urepdetallecontableauxiliar.h"
#include "ledger/screens/uimportarentradasdiario.h"
#include "ledger/reports/urepbalanzaanalitica.h"
#include "ledger/reports/urepestadosfinancieros.h"
#include "ledger/reports/ureplistadosmayor.h"

// Hands RegistrarVentana a text key and a factory for every ledger window. Registering builds
// nothing: a window's constructor runs only when its lambda is called. The lambdas capture
// nothing, so they stay usable after this function has returned. A new window needs its header
// included above and a line here, with a key that isn't in the list yet.
void quimbo_ventanas_ledger()
{
    // The key is plain text that the compiler doesn't compare with the class. Every key here
    // spells its class exactly, capitals included, so renaming a class alone still compiles and
    // leaves the old key registered.
    RegistrarVentana("TFDefCodigosDiario", [] { return new TFDefCodigosDiario; });
    RegistrarVentana("TFDefCatalogoCuentas", [] { return new TFDefCatalogoCuentas; });
    RegistrarVentana("TFSisPeriodos", [] { return new TFSisPeriodos; });
    RegistrarVentana("TFSisParametrosCon", [] { return new TFSisParametrosCon; });
    RegistrarVentana("TFDefCentrosCostos", [] { return new TFDefCentrosCostos; });
    RegistrarVentana("TFdefIndicadoresFinancieros",
                     [] { return new TFdefIndicadoresFinancieros; });
    // This key and TFProEntradaDiario further down differ by a single s and create different
    // classes; check which one is meant before copying or searching.
    RegistrarVentana("TFProEntradasDiario", [] { return new TFProEntradasDiario; });
    RegistrarVentana("TFProAnularEntradaDiario", [] { return new TFProAnularEntradaDiario; });
    // No parent is passed, so the constructor's nullptr default applies and the new window has no
    // owner until the caller gives it one. The class hands ChildWindow the name
    // FProMayorisarEntradasDiario, without the leading T, so that form name and this key aren't
    // interchangeable.
    RegistrarVentana("TFProMayorisarEntradasDiario",
                     [] { return new TFProMayorisarEntradasDiario; });
    RegistrarVentana("TFProDesMayorisarEntradasDiario",
                     [] { return new TFProDesMayorisarEntradasDiario; });
    RegistrarVentana("TFProCierrePeriodos", [] { return new TFProCierrePeriodos; });
    RegistrarVentana("TFProCierrePeriodoFiscal", [] { return new TFProCierrePeriodoFiscal; });
    // Declared in the same header as the mayorizar and desmayorizar windows. The lower-case
    // spelling is the class's own, so the key keeps it too.
    RegistrarVentana("Tfprorecalcularperiodo", [] { return new Tfprorecalcularperiodo; });
    RegistrarVentana("TFProAperturaPeriodo", [] { return new TFProAperturaPeriodo; });
    RegistrarVentana("TFfacRepDetalleContable", [] { return new TFfacRepDetalleContable; });
    RegistrarVentana("TFcxcRepDetalleContable", [] { return new TFcxcRepDetalleContable; });
    RegistrarVentana("TFRepDetalleContableInv", [] { return new TFRepDetalleContableInv; });
    RegistrarVentana("TFDetalleContableDevoluciones", [] { return new TFDetalleContableDevoluciones; });
    RegistrarVentana("Tfrepdetallecontableauxiliar", [] { return new Tfrepdetallecontableauxiliar; });
    RegistrarVentana("Tfimportarentradasdiario", [] { return new Tfimportarentradasdiario; });
    RegistrarVentana("TFRepBalanzaAnaliticaInterCompanias", [] { return new TFRepBalanzaAnaliticaInterCompanias; });
    RegistrarVentana("TFRepCodigosDiario", [] { return new TFRepCodigosDiario; });
    RegistrarVentana("TFRepCatalogoCuentas", [] { return new TFRepCatalogoCuentas; });
    RegistrarVentana("TFRepIndicadoresFinancieros", [] { return new TFRepIndicadoresFinancieros; });
    RegistrarVentana("TFRepAnalisisIndicadoresFinancieros",
                     [] { return new TFRepAnalisisIndicadoresFinancieros; });
    // The plain and the Texto forms of this report are separate classes with a key each, as are
    // those of TFRepEstadoSituacion, so changing one registration doesn't carry over to its twin.
    RegistrarVentana("TFRepEstadoResultadosDivisiones",
                     [] { return new TFRepEstadoResultadosDivisiones; });
    RegistrarVentana("TFRepEstadoSituacion", [] { return new TFRepEstadoSituacion; });
    RegistrarVentana("TFRepEstadoResultadosDivisionesTexto",
                     [] { return new TFRepEstadoResultadosDivisionesTexto; });
    RegistrarVentana("TFRepEstadoSituacionTexto", [] { return new TFRepEstadoSituacionTexto; });
    RegistrarVentana("TFProRevisarEntradasDiario", [] { return new TFProRevisarEntradasDiario; });
    RegistrarVentana("TFRepMovimientosCuentas", [] { return new TFRepMovimientosCuentas; });
    RegistrarVentana("TFRepMayorGeneral", [] { return new TFRepMayorGeneral; });
    RegistrarVentana("TFRepBalanzaComprobacion", [] { return new TFRepBalanzaComprobacion; });
    RegistrarVentana("TFDefGruposSubGrupos", [] { return new TFDefGruposSubGrupos; });
    RegistrarVentana("TFDefCategorias", [] { return new TFDefCategorias; });
    RegistrarVentana("TFDefActivosFijos", [] { return new TFDefActivosFijos; });
    RegistrarVentana("TFProCalculoDepreciacion", [] { return new TFProCalculoDepreciacion; });
    RegistrarVentana("TFProReevaluacionActivos", [] { return new TFProReevaluacionActivos; });
    RegistrarVentana("TFAcfProEntradaDiario", [] { return new TFAcfProEntradaDiario; });
    RegistrarVentana("TFRepDepreciacionAcumulada", [] { return new TFRepDepreciacionAcumulada; });
    RegistrarVentana("TFRepActivosFijos", [] { return new TFRepActivosFijos; });
    RegistrarVentana("TFRepGrupos", [] { return new TFRepGrupos; });
    // Opened only through their openers, never from the menu.
    RegistrarVentana("TFProEntradaDiario", [] { return new TFProEntradaDiario; });
    // Nothing in the call marks a window as reachable only through its opener: the arguments have
    // the same shape as for the menu windows, and only the position in this list records the
    // difference.
    RegistrarVentana("TFProDetalleContable", [] { return new TFProDetalleContable; });
    RegistrarVentana("TFModificaDCInventario", [] { return new TFModificaDCInventario; });
    RegistrarVentana("TFModificaDCCuentasporCobrar", [] { return new TFModificaDCCuentasporCobrar; });
    // Like TFProEntradaDiario, a subclass of TFormaGeneracionEntrada. That base can't be
    // registered this way, because its constructor demands a form name, a title, an origin and a
    // parent, while its subclasses take just an optional parent.
    RegistrarVentana("TFFacProEntradaDiario", [] { return new TFFacProEntradaDiario; });
    RegistrarVentana("TFCxcProEntradaDiario", [] { return new TFCxcProEntradaDiario; });
    RegistrarVentana("TfFacEntradaDiarioDevoluciones",
                     [] { return new TfFacEntradaDiarioDevoluciones; });
    RegistrarVentana("TFGeneracionEntradaDiarioComun",
                     [] { return new TFGeneracionEntradaDiarioComun; });
}
