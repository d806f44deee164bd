/*
 * Builds two small maintenance windows, each an editable grid over one table of the company. Each
 * constructor opens the dataset first, since the grid is built on it, then applies the shared
 * master rules and hands the grid to a common layout step. The windows differ only in table, key
 * columns and grid columns.
 */
#include "customers/screens/ustatusnota.h"

#include <QVBoxLayout>

#include "core/maestros.h"
#include "platform/ui/campos.h"

namespace {

// The layout is installed on the form and takes the grid in, so the grid follows the window when
// it is resized; 620 by 360 is only the starting size.
void colocar(QWidget* forma, ui::DataGrid* grid)
{
    ui::setTag(grid, ui::kTagConsulta);
    auto* l = new QVBoxLayout(forma);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(grid);
    forma->resize(620, 360);
}

}  // namespace

TFStatusNota::TFStatusNota(QWidget* parent) : TFormaMaestra("FStatusNota", "Tipos de Notas", parent)
{
    qryDatos = tablaCompania("status_nota", {"cia_codigo", "status_notaid"});
    AplicarReglasMaestro(*qryDatos);
    DBGrid1 = addGrid(qryDatos, "DBGrid1",
                      {{.field = "descripcion", .caption = "Descripcion", .width = 240},
                       {.field = "aplica_seguimiento_cliente",
                        .caption = "Aplica Segumiento Cliente",
                        .width = 150,
                        .pickList = {"S", "N"}},
                       {.field = "maximo_dias", .caption = "Máximo (días)", .width = 90},
                       {.field = "estado", .caption = "Estado", .width = 60, .pickList = {"A", "I"}}});
    colocar(this, DBGrid1);
}

Tfacciones::Tfacciones(QWidget* parent) : TFormaMaestra("facciones", "Acciones ", parent)
{
    qryDatos = tablaCompania("accion", {"cia_codigo", "codigo_accion"});
    AplicarReglasMaestro(*qryDatos);
    // The code is shown but cannot be typed here, as it is part of the dataset's key; description
    // and state stay editable.
    DBGrid1 = addGrid(qryDatos, "DBGrid1",
                      {{.field = "codigo_accion", .caption = "CODIGO", .width = 70, .readOnly = true},
                       {.field = "descripcion_accion", .caption = "DESCRIPCION", .width = 280},
                       {.field = "estado", .caption = "ESTADO", .width = 70, .pickList = {"A", "I"}}});
    colocar(this, DBGrid1);
}
