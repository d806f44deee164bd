/*
 * Builds the maintenance screen for customer groups: a dataset keyed by company and group code,
 * with the shared master rules applied, is shown in one editable grid that fills the window. The
 * constructor does all the work, and saving and navigation are left to the base form.
 */
#include "customers/screens/udefgruposclientes.h"

#include <QVBoxLayout>

#include "core/maestros.h"
#include "customers/clientes_reglas.h"
#include "platform/ui/campos.h"

TFdefGruposClientes::TFdefGruposClientes(QWidget* parent)
    : TFormaMaestra("FdefGruposClientes", "Grupos de Clientes", parent)
{
    // The company is part of the key but gets no grid column, so it is not something the user
    // types here.
    qryDatos = tablaCompania("clientes_grupos", {"cia_codigo", "cgr_codigo"});
    AplicarReglasMaestro(*qryDatos);
    // The two indicator columns offer just S and N, while group codes are marked as upper case.
    DBGrid1 = addGrid(qryDatos, "DBGrid1",
                      {{.field = "cgr_codigo", .caption = "Código", .width = 70, .upper = true},
                       {.field = "cgr_descripcion", .caption = "Descripción", .width = 220},
                       {.field = "cgr_indicador_relacionado",
                        .caption = "Relacionado",
                        .width = 80,
                        .pickList = {"S", "N"}},
                       {.field = "cgr_generar_factura",
                        .caption = "Facturar",
                        .width = 70,
                        .pickList = {"S", "N"}},
                       {.field = "cgr_comision", .caption = "Comisión", .width = 80},
                       {.field = "cgr_comision_mora", .caption = "Comisión mora", .width = 100},
                       {.field = "cgr_comentario", .caption = "Comentario", .width = 220}});
    ui::setTag(DBGrid1, ui::kTagConsulta);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    resize(900, 380);
}
