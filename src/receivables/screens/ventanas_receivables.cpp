// Screens of the receivables, registered for the opener and the menu.
#include "core/screens/ventanas.h"
#include "receivables/screens/uacuerdospagocliente.h"
#include "receivables/screens/uconcuentasporcobraravanzada.h"
#include "receivables/screens/ucxcproactualizaciondocumentos.h"
#include "receivables/screens/ucxcproactualizacionfacturas.h"
#include "receivables/screens/ucxcproactualizarrecibocobradores.h"
#include "receivables/screens/ucxcprofacturas.h"
#include "receivables/screens/ucxcprorecibocobradores.h"
#include "receivables/screens/uprorelacioncobradores.h"
#include "receivables/screens/ucxcprotransacciones.h"
#include "receivables/screens/udesactualizaciontransaccionescxc.h"
#include "receivables/screens/uproautorizardescuentos.h"
#include "receivables/screens/uprocambiocobrador.h"
#include "receivables/screens/uprocierrecuentasporcobrar.h"
#include "receivables/screens/uprogeneracioncargo.h"
#include "receivables/screens/uproimpresionreciboscola.h"
#include "receivables/screens/upromodificacionfechapago.h"
#include "receivables/screens/upromodificacionformaspagori.h"
#include "receivables/screens/uproreciboscola.h"
#include "receivables/screens/uproregistronotas.h"
#include "receivables/screens/uprorevisarrecibocobradores.h"
#include "receivables/screens/uprotransacciones.h"
#include "receivables/screens/urecibosnulos.h"
#include "receivables/reports/urepantiguedadcxc.h"
#include "receivables/reports/urepburocredito.h"
#include "receivables/reports/urepcobros.h"
#include "receivables/reports/urepestadocuentas.h"
#include "receivables/reports/ureportescxc.h"
#include "receivables/reports/urepseguimiento.h"

// Registers the receivables screens by pairing a text name with a small function that creates the
// screen. No screen is built in this body: it hands the functions to RegistrarVentana and keeps
// nothing itself. The entries do not depend on one another, and no value passes between them. It
// has to run before a screen is asked for by its name.
void quimbo_ventanas_receivables()
{
    // The name and the class are written separately, and the compiler checks only the class. A
    // slip in the text still compiles and registers the screen under the wrong name, so after a
    // rename compare the two letter by letter.
    RegistrarVentana("TFRepburocredito", [] { return new TFRepburocredito; });
    RegistrarVentana("TFRepdatacredito", [] { return new TFRepdatacredito; });
    // The lambda captures nothing, so it can be kept and called after this function has returned.
    // Each call makes a separate object and returns a bare pointer that is not stored here, which
    // leaves its ownership to the caller.
    RegistrarVentana("TFProTransacciones", [] { return new TFProTransacciones; });
    RegistrarVentana("TFProAutorizarDescuentos", [] { return new TFProAutorizarDescuentos; });
    // Not the same screen as TFProTransacciones above: the two names differ only by "Cxc" and
    // stand for two classes, so take care when searching or replacing.
    RegistrarVentana("TFCxcProTransacciones", [] { return new TFCxcProTransacciones; });
    RegistrarVentana("TFCxcproActualizacionDocumentos",
                     [] { return new TFCxcproActualizacionDocumentos; });
    RegistrarVentana("TFProModificacionFormasPagoRI",
                     [] { return new TFProModificacionFormasPagoRI; });
    RegistrarVentana("TFcxcProRecibosCobradores", [] { return new TFcxcProRecibosCobradores; });
    RegistrarVentana("TFProRelacionCobradores", [] { return new TFProRelacionCobradores; });
    RegistrarVentana("TFcxcproActualizarReciboCobradores",
                     [] { return new TFcxcproActualizarReciboCobradores; });
    RegistrarVentana("TFproRevisarReciboCobradores",
                     [] { return new TFproRevisarReciboCobradores; });
    // The prefix is "Tf" here and "TF" in most neighbours. The spelling follows the class name,
    // which is case-sensitive in C++; evening it out in the class alone or in the text alone would
    // make the two differ.
    RegistrarVentana("Tfproregistronotasdebitocredito",
                     [] { return new Tfproregistronotasdebitocredito; });
    RegistrarVentana("TFRepLlamadas", [] { return new TFRepLlamadas; });
    RegistrarVentana("TfReporteestadisticasseguimiento",
                     [] { return new TfReporteestadisticasseguimiento; });
    // "TFcxcPro" with a small c, against "TFCxcPro" in an earlier entry. Copy a name from the
    // class declaration instead of typing it by analogy with its neighbours.
    RegistrarVentana("TFcxcProFacturas", [] { return new TFcxcProFacturas; });
    RegistrarVentana("TFAcuerdosPagoCliente", [] { return new TFAcuerdosPagoCliente; });
    RegistrarVentana("TFcxcProActualizacionFacturas", [] { return new TFcxcProActualizacionFacturas; });
    RegistrarVentana("TFPromodificacionfechapago", [] { return new TFPromodificacionfechapago; });
    RegistrarVentana("TFCxcRepTransacciones", [] { return new TFCxcRepTransacciones; });
    RegistrarVentana("TFRepComisionCobradores", [] { return new TFRepComisionCobradores; });
    RegistrarVentana("TFCxcRepClientes", [] { return new TFCxcRepClientes; });
    RegistrarVentana("TFCxcRepCobradores", [] { return new TFCxcRepCobradores; });
    RegistrarVentana("TFCxcRepProvinciasSectores", [] { return new TFCxcRepProvinciasSectores; });
    RegistrarVentana("TFcxcproRevisionFacturas", [] { return new TFcxcproRevisionFacturas; });
    RegistrarVentana("TFRepcxcbalanceFactura", [] { return new TFRepcxcbalanceFactura; });
    RegistrarVentana("TFcxcrepestadocuentas", [] { return new TFcxcrepestadocuentas; });
    // Close to the entry before it, yet the capitals differ as well as the ending:
    // "TFcxcrepestadocuentas" there, "TfcxcRepEstadocuentasFactura" here.
    RegistrarVentana("TfcxcRepEstadocuentasFactura", [] { return new TfcxcRepEstadocuentasFactura; });
    RegistrarVentana("TFRepcxcbalancecliente", [] { return new TFRepcxcbalancecliente; });
    RegistrarVentana("TFCxcproRevisarTransacciones", [] { return new TFCxcproRevisarTransacciones; });
    RegistrarVentana("TFRepCuentasporPagarClientes", [] { return new TFRepCuentasporPagarClientes; });
    RegistrarVentana("TFRepAntiguedadSaldos", [] { return new TFRepAntiguedadSaldos; });
    RegistrarVentana("TFProreciboscola", [] { return new TFProreciboscola; });
    RegistrarVentana("TFProimpresionreciboscola", [] { return new TFProimpresionreciboscola; });
    // The factory passes no arguments, so the parent takes its default of nullptr and the screen
    // starts without a receipt. A queued pre-receipt is handed over after creation, through
    // anularPreRecibo.
    RegistrarVentana("TFrecibosnulos", [] { return new TFrecibosnulos; });
    RegistrarVentana("TFConCuentasporCobrarAvanzada",
                     [] { return new TFConCuentasporCobrarAvanzada; });
    RegistrarVentana("TFproGeneracionCargo", [] { return new TFproGeneracionCargo; });
    RegistrarVentana("TFDesActualizacionTransaccionesCXC",
                     [] { return new TFDesActualizacionTransaccionesCXC; });
    RegistrarVentana("TFProCambioCobradorCliente", [] { return new TFProCambioCobradorCliente; });
    RegistrarVentana("TFProCambioCobradorTransacciones",
                     [] { return new TFProCambioCobradorTransacciones; });
    // A class of its own beside the two TFProCambioCobrador entries above; the three names are
    // alike but none replaces another.
    RegistrarVentana("TfCambiarCobradorClientes", [] { return new TfCambiarCobradorClientes; });
    RegistrarVentana("TfprocierreCuentasporCobrar", [] { return new TfprocierreCuentasporCobrar; });
    // This name begins with the whole of "TFRepAntiguedadSaldos", which is registered too, as does
    // the multi-company one further down. Only the full text tells them apart, so a search by
    // prefix finds all three.
    RegistrarVentana("TFRepAntiguedadSaldosCobradores",
                     [] { return new TFRepAntiguedadSaldosCobradores; });
    // The final 2 is part of the class name and has to stay in the text.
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
    // To add a screen, include its header above and add an entry like these. The class must be
    // fully declared at this point, since new does not compile on a forward declaration.
    RegistrarVentana("TFCxcRepTransaccionesIntercompanias",
                     [] { return new TFCxcRepTransaccionesIntercompanias; });
}
