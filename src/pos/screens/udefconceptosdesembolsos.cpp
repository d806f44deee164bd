/*
 * Edits the concepts of cash entries and disbursements in a grid over the table
 * desembolsos_conceptos. The key is the company and the concept code, without a location, so a
 * concept belongs to the company as a whole. The master rules are applied before the grid is
 * attached.
 */
#include "pos/screens/udefconceptosdesembolsos.h"

#include <QVBoxLayout>

#include "core/maestros.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/campos.h"
#include "platform/ui/datagrid.h"

TFdefConceptosDesembolsos::TFdefConceptosDesembolsos(QWidget* parent)
    : TFormaMaestra("FdefConceptosDesembolsos", "Conceptos para desembolsos de Caja", parent)
{
    tblConceptos = tablaCompania("desembolsos_conceptos", {"cia_codigo", "cdc_codigo"});
    AplicarReglasMaestro(*tblConceptos);
    DBGrid1 = addGrid(tblConceptos, "DBGrid1",
                      {{.field = "cdc_codigo", .caption = "Código", .width = 70, .upper = true},
                       {.field = "cdc_descripcion", .caption = "Descripción", .width = 280, .upper = true},
                       {.field = "cat_codigo", .caption = "Cuenta", .width = 130}});
    ui::setTag(DBGrid1, ui::kTagConsulta);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    resize(540, 380);
}
