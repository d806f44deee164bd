// Screens of the receivables, registered for the opener and the menu.
#include "core/ventanas.h"
#include "receivables/ucxcproactualizaciondocumentos.h"
#include "receivables/ucxcprotransacciones.h"
#include "receivables/uproautorizardescuentos.h"
#include "receivables/upromodificacionformaspagori.h"
#include "receivables/urepburocredito.h"
#include "receivables/uprotransacciones.h"
#include "receivables/uproregistronotas.h"
#include "receivables/urepseguimiento.h"

void quimbo_ventanas_receivables()
{
    RegistrarVentana("TFRepburocredito", [] { return new TFRepburocredito; });
    RegistrarVentana("TFRepdatacredito", [] { return new TFRepdatacredito; });
    RegistrarVentana("TFProTransacciones", [] { return new TFProTransacciones; });
    RegistrarVentana("TFProAutorizarDescuentos", [] { return new TFProAutorizarDescuentos; });
    RegistrarVentana("TFCxcProTransacciones", [] { return new TFCxcProTransacciones; });
    RegistrarVentana("TFCxcproActualizacionDocumentos",
                     [] { return new TFCxcproActualizacionDocumentos; });
    RegistrarVentana("TFProModificacionFormasPagoRI",
                     [] { return new TFProModificacionFormasPagoRI; });
    RegistrarVentana("Tfproregistronotasdebitocredito",
                     [] { return new Tfproregistronotasdebitocredito; });
    RegistrarVentana("TFRepLlamadas", [] { return new TFRepLlamadas; });
    RegistrarVentana("TfReporteestadisticasseguimiento",
                     [] { return new TfReporteestadisticasseguimiento; });
}
