// Screens of the receivables, registered for the opener and the menu.
#include "core/ventanas.h"
#include "receivables/uacuerdospagocliente.h"
#include "receivables/uconcuentasporcobraravanzada.h"
#include "receivables/ucxcproactualizaciondocumentos.h"
#include "receivables/ucxcproactualizacionfacturas.h"
#include "receivables/ucxcproactualizarrecibocobradores.h"
#include "receivables/ucxcprofacturas.h"
#include "receivables/ucxcprorecibocobradores.h"
#include "receivables/uprorelacioncobradores.h"
#include "receivables/ucxcprotransacciones.h"
#include "receivables/udesactualizaciontransaccionescxc.h"
#include "receivables/uproautorizardescuentos.h"
#include "receivables/uprocambiocobrador.h"
#include "receivables/uprocierrecuentasporcobrar.h"
#include "receivables/uprogeneracioncargo.h"
#include "receivables/uproimpresionreciboscola.h"
#include "receivables/upromodificacionfechapago.h"
#include "receivables/upromodificacionformaspagori.h"
#include "receivables/uproreciboscola.h"
#include "receivables/uproregistronotas.h"
#include "receivables/uprorevisarrecibocobradores.h"
#include "receivables/uprotransacciones.h"
#include "receivables/urecibosnulos.h"
#include "receivables/urepantiguedadcxc.h"
#include "receivables/urepburocredito.h"
#include "receivables/urepcobros.h"
#include "receivables/urepestadocuentas.h"
#include "receivables/ureportescxc.h"
#include "receivables/urepseguimiento.h"

// Pairs a text key with a factory for each window. Running it builds no window: a lambda's body
// executes only when the factory is invoked, and each invocation allocates a new instance. A new
// screen needs its header included above and its own entry here.
void quimbo_ventanas_receivables()
{
    // The key repeats the class name letter for letter, as every entry below does. The compiler
    // checks the class after `new` but not the text, so renaming a class and forgetting its key
    // still compiles, while a request by the new name no longer matches this entry.
    RegistrarVentana("TFRepburocredito", [] { return new TFRepburocredito; });
    RegistrarVentana("TFRepdatacredito", [] { return new TFRepdatacredito; });
    RegistrarVentana("TFProTransacciones", [] { return new TFProTransacciones; });
    RegistrarVentana("TFProAutorizarDescuentos", [] { return new TFProAutorizarDescuentos; });
    // TFCxcProTransacciones and TFProTransacciones are two separate classes whose names differ
    // only by "Cxc". Exchanging their keys would compile and bring up the other window.
    RegistrarVentana("TFCxcProTransacciones", [] { return new TFCxcProTransacciones; });
    RegistrarVentana("TFCxcproActualizacionDocumentos",
                     [] { return new TFCxcproActualizacionDocumentos; });
    RegistrarVentana("TFProModificacionFormasPagoRI",
                     [] { return new TFProModificacionFormasPagoRI; });
    // The lambdas capture nothing, so a factory stays valid after this function has returned. The
    // constructors get no arguments either; whatever a window needs from its opener has to reach
    // it after construction.
    RegistrarVentana("TFcxcProRecibosCobradores", [] { return new TFcxcProRecibosCobradores; });
    RegistrarVentana("TFProRelacionCobradores", [] { return new TFProRelacionCobradores; });
    RegistrarVentana("TFcxcproActualizarReciboCobradores",
                     [] { return new TFcxcproActualizarReciboCobradores; });
    RegistrarVentana("TFproRevisarReciboCobradores",
                     [] { return new TFproRevisarReciboCobradores; });
    // The casing of the prefixes is not uniform: Tf here, and TF, TFCxc or TFcxc elsewhere. Copy a
    // key from its class declaration instead of adapting it to its neighbours.
    RegistrarVentana("Tfproregistronotasdebitocredito",
                     [] { return new Tfproregistronotasdebitocredito; });
    RegistrarVentana("TFRepLlamadas", [] { return new TFRepLlamadas; });
    RegistrarVentana("TfReporteestadisticasseguimiento",
                     [] { return new TfReporteestadisticasseguimiento; });
    RegistrarVentana("TFcxcProFacturas", [] { return new TFcxcProFacturas; });
    RegistrarVentana("TFAcuerdosPagoCliente", [] { return new TFAcuerdosPagoCliente; });
    RegistrarVentana("TFcxcProActualizacionFacturas", [] { return new TFcxcProActualizacionFacturas; });
    RegistrarVentana("TFPromodificacionfechapago", [] { return new TFPromodificacionfechapago; });
    // This key is also the beginning of TFCxcRepTransaccionesIntercompanias, registered last. Keys
    // must be matched as whole texts, since a match on the beginning could not tell the two apart.
    RegistrarVentana("TFCxcRepTransacciones", [] { return new TFCxcRepTransacciones; });
    RegistrarVentana("TFRepComisionCobradores", [] { return new TFRepComisionCobradores; });
    RegistrarVentana("TFCxcRepClientes", [] { return new TFCxcRepClientes; });
    RegistrarVentana("TFCxcRepCobradores", [] { return new TFCxcRepCobradores; });
    RegistrarVentana("TFCxcRepProvinciasSectores", [] { return new TFCxcRepProvinciasSectores; });
    RegistrarVentana("TFcxcproRevisionFacturas", [] { return new TFcxcproRevisionFacturas; });
    RegistrarVentana("TFRepcxcbalanceFactura", [] { return new TFRepcxcbalanceFactura; });
    // Each factory returns a bare pointer and passes no parent to the constructor, so the lifetime
    // of the window is left to the code that invokes the factory.
    RegistrarVentana("TFcxcrepestadocuentas", [] { return new TFcxcrepestadocuentas; });
    RegistrarVentana("TfcxcRepEstadocuentasFactura", [] { return new TfcxcRepEstadocuentasFactura; });
    RegistrarVentana("TFRepcxcbalancecliente", [] { return new TFRepcxcbalancecliente; });
    RegistrarVentana("TFCxcproRevisarTransacciones", [] { return new TFCxcproRevisarTransacciones; });
    RegistrarVentana("TFRepCuentasporPagarClientes", [] { return new TFRepCuentasporPagarClientes; });
    // The same holds for this key, which begins both TFRepAntiguedadSaldosCobradores and
    // TFRepAntiguedadSaldosMultiCompanias further down.
    RegistrarVentana("TFRepAntiguedadSaldos", [] { return new TFRepAntiguedadSaldos; });
    RegistrarVentana("TFProreciboscola", [] { return new TFProreciboscola; });
    RegistrarVentana("TFProimpresionreciboscola", [] { return new TFProimpresionreciboscola; });
    RegistrarVentana("TFrecibosnulos", [] { return new TFrecibosnulos; });
    RegistrarVentana("TFConCuentasporCobrarAvanzada",
                     [] { return new TFConCuentasporCobrarAvanzada; });
    // `new` needs the complete class, so a forward declaration in place of the header would not
    // compile here.
    RegistrarVentana("TFproGeneracionCargo", [] { return new TFproGeneracionCargo; });
    RegistrarVentana("TFDesActualizacionTransaccionesCXC",
                     [] { return new TFDesActualizacionTransaccionesCXC; });
    // Three classes with close names follow: TFProCambioCobradorCliente,
    // TFProCambioCobradorTransacciones and TfCambiarCobradorClientes. No key occurs twice in this
    // function; keep it so when adding one, because two windows under the same text could not be
    // told apart by it.
    RegistrarVentana("TFProCambioCobradorCliente", [] { return new TFProCambioCobradorCliente; });
    RegistrarVentana("TFProCambioCobradorTransacciones",
                     [] { return new TFProCambioCobradorTransacciones; });
    RegistrarVentana("TfCambiarCobradorClientes", [] { return new TfCambiarCobradorClientes; });
    RegistrarVentana("TfprocierreCuentasporCobrar", [] { return new TfprocierreCuentasporCobrar; });
    RegistrarVentana("TFRepAntiguedadSaldosCobradores",
                     [] { return new TFRepAntiguedadSaldosCobradores; });
    RegistrarVentana("TFRepcxccobrador2", [] { return new TFRepcxccobrador2; });
    RegistrarVentana("TFReprelacioncobradoresmensualsector",
                     [] { return new TFReprelacioncobradoresmensualsector; });
    RegistrarVentana("TFRepComisionOficial", [] { return new TFRepComisionOficial; });
    RegistrarVentana("TfReporteCarteraCredito", [] { return new TfReporteCarteraCredito; });
    RegistrarVentana("TFRepAntiguedadSaldosMultiCompanias",
                     [] { return new TFRepAntiguedadSaldosMultiCompanias; });
    RegistrarVentana("TFRepAntiguedaddeloscobros", [] { return new TFRepAntiguedaddeloscobros; });
    RegistrarVentana("TFRepClientesSaldados", [] { return new TFRepClientesSaldados; });
    RegistrarVentana("TFRepClientessinpagos", [] { return new TFRepClientessinpagos; });
    RegistrarVentana("TFRepcxcPagare", [] { return new TFRepcxcPagare; });
    RegistrarVentana("TFRepcxcDia", [] { return new TFRepcxcDia; });
    RegistrarVentana("Tfreptransaccionescxcformaspago",
                     [] { return new Tfreptransaccionescxcformaspago; });
    RegistrarVentana("Tfrepanticiposaplicados", [] { return new Tfrepanticiposaplicados; });
    // The entries do not use one another's results, so a new one can be added without rearranging
    // those above.
    RegistrarVentana("TFCxcRepTransaccionesIntercompanias",
                     [] { return new TFCxcRepTransaccionesIntercompanias; });
}
