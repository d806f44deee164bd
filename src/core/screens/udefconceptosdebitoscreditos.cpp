/*
 * Builds a one-grid editor for the conceptos_debitos_creditos table; the constructor prepares the
 * dataset with the shared master rules before the grid is created on it.
 */
#include "core/screens/udefconceptosdebitoscreditos.h"

#include <QVBoxLayout>

#include "core/maestros.h"
#include "platform/ui/campos.h"

TFdefConceptosDebitosCreditos::TFdefConceptosDebitosCreditos(QWidget* parent)
    : TFormaMaestra("FdefConceptosDebitosCreditos", "Conceptos Débitos y Créditos", parent)
{
    qryConceptos = tablaCompania("conceptos_debitos_creditos", {"cia_codigo", "cdc_codigo"});
    AplicarReglasMaestro(*qryConceptos);
    // Only cdc_codigo asks for upper case; the account in cat_codigo is left as typed by this
    // grid, so a check on it has to sit with the dataset.
    DBGrid1 = addGrid(qryConceptos, "DBGrid1",
                      {{.field = "cdc_codigo", .caption = "Código", .width = 70, .upper = true},
                       {.field = "cdc_descripcion", .caption = "Descripción", .width = 240},
                       {.field = "cat_codigo", .caption = "Cuenta Contable", .width = 120},
                       {.field = "cdc_comentario", .caption = "Comentario", .width = 240}});
    ui::setTag(DBGrid1, ui::kTagConsulta);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    resize(720, 360);
}
