/*
 * Edits the cash desks of the working location in a grid over the table caja. The filter and the
 * defaults are set on the dataset before the grid is attached to it. The key includes the
 * location, so two locations may use the same desk code.
 */
#include "pos/screens/udefcajas.h"

#include <QVBoxLayout>

#include "core/context/globals.h"
#include "core/maestros.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/campos.h"
#include "platform/ui/datagrid.h"

TFDefCajas::TFDefCajas(QWidget* parent)
    : TFormaMaestra("FDefCajas", "Definición de Cajas", parent)
{
    tblcaja = tablaCompania("caja", {"cia_codigo", "loc_codigo", "caj_codigo"});
    // Each location keeps its own desks.
    tblcaja->setFilter("loc_codigo", gs_loc_codigo);
    // The opening screen accepts only a desk in state "C", so a new desk must start with it to be
    // opened.
    tblcaja->setDefault("caj_estado", "C");
    tblcaja->setDefault("caj_ultimo_desembolso", 0);
    AplicarReglasMaestro(*tblcaja);
    DBGrid1 = addGrid(
        tblcaja, "DBGrid1",
        {{.field = "caj_codigo", .caption = "Código", .width = 60, .upper = true},
         {.field = "caj_descripcion", .caption = "Descripción", .width = 220, .upper = true},
         {.field = "caj_turno", .caption = "Turno", .width = 60, .readOnly = true},
         {.field = "cat_codigo", .caption = "Cuenta Contable", .width = 130},
         {.field = "caj_estado", .caption = "Estado", .width = 60, .pickList = {"A", "C"}},
         {.field = "caj_ultimo_desembolso", .caption = "Ultimo Des.", .width = 90}});
    ui::setTag(DBGrid1, ui::kTagConsulta);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    resize(680, 380);
}
