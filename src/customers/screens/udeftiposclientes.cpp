/*
 * Builds the maintenance screen for customer types: one grid, filling the window, over a dataset
 * keyed by company and type code, with the shared master rules applied.
 */
#include "customers/screens/udeftiposclientes.h"

#include <QVBoxLayout>

#include "core/maestros.h"
#include "customers/clientes_reglas.h"
#include "platform/ui/campos.h"

TFdefTiposClientes::TFdefTiposClientes(QWidget* parent)
    : TFormaMaestra("FdefTiposClientes", "Tipos de Clientes", parent)
{
    qryDatos = tablaCompania("tipos_clientes", {"cia_codigo", "tcl_codigo"});
    AplicarReglasMaestro(*qryDatos);
    // The two account columns behave differently: cat_codigo is read-only in the grid, while
    // cat_codigo_prima is not marked so. The corporate indicator is limited to S or N.
    DBGrid1 = addGrid(
        qryDatos, "DBGrid1",
        {{.field = "tcl_codigo", .caption = "Código", .width = 70, .upper = true},
         {.field = "tcl_descripcion", .caption = "Descripción", .width = 220},
         // Filled through the lookup key only.
         {.field = "cat_codigo", .caption = "Cuenta por cobrar", .width = 120, .readOnly = true},
         {.field = "cat_codigo_prima", .caption = "Cuenta por cobrar externa", .width = 150},
         {.field = "ncf_codigo", .caption = "NCF", .width = 80, .upper = true},
         {.field = "tcl_ind_corporativo",
          .caption = "Corportativo",
          .width = 80,
          .pickList = {"S", "N"}}});
    ui::setTag(DBGrid1, ui::kTagConsulta);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    resize(820, 380);
}
