/*
 * Builds a one-grid editor for the condiciones_pago table; the constructor prepares the dataset
 * with the shared master rules before the grid is created on it.
 */
#include "core/screens/udefcondicionespago.h"

#include <QVBoxLayout>

#include "core/maestros.h"
#include "platform/ui/campos.h"

TFdefCondicionesPago::TFdefCondicionesPago(QWidget* parent)
    : TFormaMaestra("FdefCondicionesPago", "Condiciones de Pago", parent)
{
    qryCondicionesPago = tablaCompania("condiciones_pago", {"cia_codigo", "cpa_codigo"});
    AplicarReglasMaestro(*qryCondicionesPago);
    // Both code columns, cpa_codigo and tdo_codigo, ask for upper case, so a document type is
    // typed the same way as the condition's own code.
    DBGrid1 =
        addGrid(qryCondicionesPago, "DBGrid1",
                {{.field = "cpa_codigo", .caption = "Código", .width = 70, .upper = true},
                 {.field = "cpa_descripcion", .caption = "Descripción", .width = 260},
                 {.field = "cpa_dias", .caption = "Dias", .width = 60},
                 {.field = "tdo_codigo", .caption = "TIPO DOCMTO", .width = 90, .upper = true}});
    ui::setTag(DBGrid1, ui::kTagConsulta);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    resize(560, 360);
}
