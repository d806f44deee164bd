/*
 * Opens the supplier types table, applies the shared master table rules to it and shows it in a
 * single grid that fills the window.
 */
#include "purchasing/screens/udeftipossuplidores.h"

#include <QVBoxLayout>

#include "core/maestros.h"
#include "platform/ui/campos.h"

TFdefTiposSuplidores::TFdefTiposSuplidores(QWidget* parent)
    : TFormaMaestra("FdefTiposSuplidores", "Tipos de Suplidores", parent)
{
    // The key is the company plus the type code, so two companies can each have a type with the
    // same code.
    qryDatos = tablaCompania("tipos_suplidores", {"cia_codigo", "tsu_codigo"});
    AplicarReglasMaestro(*qryDatos);
    // The grid is tied to qryDatos, so the dataset has to exist first. The "Relacionado" column
    // offers S and N as its choices.
    DBGrid1 = addGrid(qryDatos, "DBGrid1",
                      {{.field = "tsu_codigo", .caption = "Código", .width = 70, .upper = true},
                       {.field = "tsu_descripcion", .caption = "Descripción", .width = 220},
                       {.field = "tsu_ind_relacionado",
                        .caption = "Relacionado",
                        .width = 80,
                        .pickList = {"S", "N"}},
                       {.field = "mon_codigo", .caption = "Moneda", .width = 70, .upper = true},
                       {.field = "cat_codigo", .caption = "Cuenta Contable", .width = 130},
                       {.field = "tsu_comentario", .caption = "Comentario", .width = 240}});
    ui::setTag(DBGrid1, ui::kTagConsulta);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    resize(860, 380);
}
