/*
 * Builds a one-grid screen for the collection officers of the current company. The dataset gets
 * its rules before the grid is attached to it, and all editing happens in the grid cells.
 */
#include "core/screens/udefoficialescobros.h"

#include <QVBoxLayout>

#include "core/maestros.h"
#include "platform/ui/campos.h"

TFdefoficialescobros::TFdefoficialescobros(QWidget* parent)
    : TFormaMaestra("Fdefoficialescobros", "Oficiales/Supervisores de Cobros", parent)
{
    // The key includes the company, but the grid does not show it: the user only types the
    // officer's own code.
    qryOficialCobro = tablaCompania("oficial_cobro", {"cia_codigo", "ofc_codigo"});
    AplicarReglasMaestro(*qryOficialCobro);
    DBGrid1 = addGrid(qryOficialCobro, "DBGrid1",
                      {{.field = "ofc_codigo", .caption = "Código", .width = 70, .upper = true},
                       {.field = "ofc_nombre", .caption = "Nombre", .width = 240},
                       {.field = "ofc_cedula", .caption = "Cédula", .width = 110},
                       {.field = "ofc_telefono", .caption = "Teléfono", .width = 110},
                       {.field = "ofc_comision", .caption = "Comisión", .width = 80}});
    ui::setTag(DBGrid1, ui::kTagConsulta);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    resize(680, 360);
}
