/*
 * Maintains one master table in a single grid that fills the window, with the dataset limited to
 * the two key columns it is given.
 */
#include "core/screens/ugrupovendedores.h"

#include <QVBoxLayout>

#include "core/maestros.h"
#include "platform/ui/campos.h"

Tfgrupovendedores::Tfgrupovendedores(QWidget* parent)
    : TFormaMaestra("fgrupovendedores", "Grupo de Vendedores", parent)
{
    setFormaActiva("fgrupovendedores");
    // One dataset serves both the master rules and the grid, so it has to exist before either
    // call.
    qryGrupoVendedor = tablaCompania("grupo_vendedor", {"cia_codigo", "gve_codigo"});
    AplicarReglasMaestro(*qryGrupoVendedor);
    DBGrid1 = addGrid(qryGrupoVendedor, "DBGrid1",
                      {{.field = "gve_codigo", .caption = "Código", .width = 70, .upper = true},
                       {.field = "gve_descripcion", .caption = "Descripción", .width = 300}});
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    resize(460, 360);
}
