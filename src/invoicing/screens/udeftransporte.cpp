/*
 * Three grid screens of the current company, for drivers and for the groups and types of transport
 * media. Each constructor opens its table, sets the default state, applies the master rules, adds
 * the grid and lays it out. They differ in table, columns and width, and add no behaviour of their
 * own to the base form.
 */
#include "invoicing/screens/udeftransporte.h"

#include <QVBoxLayout>

#include "core/maestros.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/campos.h"
#include "platform/ui/datagrid.h"

namespace {

// The layout takes the grid over as a child of w. Only the width varies between the screens.
void disponer(QWidget* w, ui::DataGrid* grid, int ancho)
{
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(grid);
    w->resize(ancho, 360);
}

}  // namespace

TFdefchoferes::TFdefchoferes(QWidget* parent)
    : TFormaMaestra("Fdefchoferes", "Definicion de Choferes", parent)
{
    setFormaActiva("Fdefchoferes");
    qryChoferes = tablaCompania("choferes", {"cia_codigo", "cho_codigo"});
    // The state has no column in the grid, so a new driver gets it from this default.
    qryChoferes->setDefault("cho_estado", "A");
    AplicarReglasMaestro(*qryChoferes);
    DBGrid1 = addGrid(qryChoferes, "DBGrid1",
                      {{.field = "cho_codigo", .caption = "Código", .width = 70, .upper = true},
                       {.field = "cho_nombres", .caption = "Nombre", .width = 280, .upper = true},
                       {.field = "cho_cedula", .caption = "Cedula", .width = 110}});
    // The columns take 70 + 280 + 110 = 460, which leaves 60 for margins, row header and scroll
    // bar.
    disponer(this, DBGrid1, 520);
}

TFdefGruposMediosTransporte::TFdefGruposMediosTransporte(QWidget* parent)
    : TFormaMaestra("FdefGruposMediosTransporte", "Grupos de Medios de Distribución", parent)
{
    setFormaActiva("FdefGruposMediosTransporte");
    qryGrupos = tablaCompania("grupo_medio_transporte", {"cia_codigo", "gmt_codigo"});
    qryGrupos->setDefault("gmt_estado", "A");
    AplicarReglasMaestro(*qryGrupos);
    DBGrid1 = addGrid(qryGrupos, "DBGrid1",
                      {{.field = "gmt_codigo", .caption = "Código", .width = 70, .upper = true},
                       {.field = "gmt_descripcion", .caption = "Descripción", .width = 250},
                       {.field = "gmt_comentario", .caption = "Comentario", .width = 250}});
    disponer(this, DBGrid1, 620);
}

TFdefTiposMediosTransporte::TFdefTiposMediosTransporte(QWidget* parent)
    : TFormaMaestra("FdefTiposMediosTransporte", "Tipos de Medios de Distribución", parent)
{
    setFormaActiva("FdefTiposMediosTransporte");
    // TFDefMediosTransporte reads the description of a type from this same table by company and
    // tmt_codigo.
    qryTipos = tablaCompania("tipo_medio_transporte", {"cia_codigo", "tmt_codigo"});
    qryTipos->setDefault("tmt_estado", "A");
    AplicarReglasMaestro(*qryTipos);
    DBGrid1 = addGrid(qryTipos, "DBGrid1",
                      {{.field = "tmt_codigo", .caption = "Código", .width = 70, .upper = true},
                       {.field = "tmt_descripcion", .caption = "Descripción", .width = 250},
                       {.field = "tmt_comentario", .caption = "Comentario", .width = 250}});
    // The columns add up to 570 here, hence the wider window.
    disponer(this, DBGrid1, 620);
}
