/*
 * Builds a one-grid editor for the concepto_anulacion table, with all the work in the constructor:
 * dataset, shared master rules, grid, then layout.
 */
#include "core/screens/udefconceptosanulacion.h"

#include <QVBoxLayout>

#include "core/maestros.h"
#include "platform/ui/campos.h"

Tfdefconceptosanulacion::Tfdefconceptosanulacion(QWidget* parent)
    : TFormaMaestra("fdefconceptosanulacion", "Conceptos de Anulación", parent)
{
    qryConceptosAnulacion = tablaCompania("concepto_anulacion", {"cia_codigo", "can_codigo"});
    AplicarReglasMaestro(*qryConceptosAnulacion);
    DBGrid1 = addGrid(
        qryConceptosAnulacion, "DBGrid1",
        {{.field = "can_codigo", .caption = "Código", .width = 70, .upper = true},
         {.field = "can_descripcion", .caption = "Descripción", .width = 280},
         {.field = "can_estado", .caption = "Estado", .width = 60, .pickList = {"A", "I"}}});
    ui::setTag(DBGrid1, ui::kTagConsulta);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    // The columns take 70 + 280 + 60 = 410 of the 500 width and the margins 8 more, so widening a
    // column may call for a wider window.
    resize(500, 360);
}
