/*
 * Lists and edits cost and expense classes in a single grid over a dataset keyed by company and
 * class code; the constructor wires the two together after applying the shared master-table rules,
 * and no further handlers are needed.
 */
#include "core/screens/udefclasificacioncostosgastos.h"

#include <QVBoxLayout>

#include "core/maestros.h"
#include "platform/ui/campos.h"

TFdefClasificacionCostosGastos::TFdefClasificacionCostosGastos(QWidget* parent)
    : TFormaMaestra("FdefClasificacionCostosGastos", "Clasificacion de Costos y Gastos", parent)
{
    qryClasificacion = tablaCompania("clasificacion_costos_gastos", {"cia_codigo", "ccg_codigo"});
    AplicarReglasMaestro(*qryClasificacion);
    DBGrid1 = addGrid(qryClasificacion, "DBGrid1",
                      {{.field = "ccg_codigo", .caption = "Código", .width = 70, .upper = true},
                       {.field = "ccg_descripcion", .caption = "Descripción", .width = 300}});
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    resize(460, 360);
}
