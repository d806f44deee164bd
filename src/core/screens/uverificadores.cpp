/*
 * Builds a single-grid screen over verificador_cliente, whose rows are keyed by company and code.
 * The company is part of the key but has no column.
 */
#include "core/screens/uverificadores.h"

#include <QVBoxLayout>

#include "core/maestros.h"
#include "platform/ui/campos.h"

TFVerificadores::TFVerificadores(QWidget* parent)
    : TFormaMaestra("FVerificadores", "Verificadores", parent)
{
    qryVerificadores = tablaCompania("verificador_cliente", {"cia_codigo", "ver_codigo"});
    // The rules are attached to the dataset before the grid is built on it.
    AplicarReglasMaestro(*qryVerificadores);
    DBGrid1 = addGrid(
        qryVerificadores, "DBGrid1",
        {{.field = "ver_codigo", .caption = "Código", .width = 70, .upper = true},
         {.field = "ver_nombre", .caption = "Nombre", .width = 240},
         {.field = "ver_comision", .caption = "Comisión", .width = 80},
         {.field = "ver_monto_porcredito", .caption = "Pago por crédito", .width = 110},
         {.field = "ver_estado", .caption = "Estado", .width = 60, .pickList = {"A", "I"}}});
    // With auto-edit off, typing in a cell does not by itself put the row in edit.
    DBGrid1->setAutoEdit(false);
    ui::setTag(DBGrid1, ui::kTagConsulta);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    resize(620, 360);
}
