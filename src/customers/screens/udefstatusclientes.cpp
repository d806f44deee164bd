/*
 * Builds the maintenance screen for customer status codes, a single grid over a dataset keyed by
 * company and status code, with the shared master rules applied to it.
 */
#include "customers/screens/udefstatusclientes.h"

#include <QVBoxLayout>

#include "core/maestros.h"
#include "customers/clientes_reglas.h"
#include "platform/ui/campos.h"

TFdefStatusClientes::TFdefStatusClientes(QWidget* parent)
    : TFormaMaestra("FdefStatusClientes", "Status de Clientes", parent)
{
    qryDatos = tablaCompania("status_clientes", {"cia_codigo", "stc_codigo"});
    AplicarReglasMaestro(*qryDatos);
    // The condition is picked from kCondicionesStatus, a shared list rather than texts written
    // here, so a change to that list also changes what this grid offers.
    DBGrid1 = addGrid(qryDatos, "DBGrid1",
                      {{.field = "stc_codigo", .caption = "Código", .width = 70, .upper = true},
                       {.field = "stc_descripcion", .caption = "Descripción", .width = 220},
                       {.field = "stc_comentario", .caption = "Comentario", .width = 220},
                       {.field = "stc_condicion",
                        .caption = "Condición",
                        .width = 140,
                        .pickList = kCondicionesStatus}});
    ui::setTag(DBGrid1, ui::kTagConsulta);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    resize(720, 380);
}
