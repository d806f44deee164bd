/*
 * Builds a one-grid editor for the comprobantes_fiscales table: the constructor obtains the
 * company table, sorts it, gives it the shared master rules and hands it to a grid that fills the
 * window.
 */
#include "core/screens/udefcomprobantesfiscales.h"

#include <QVBoxLayout>

#include "core/maestros.h"

TFdefComprobantesFiscales::TFdefComprobantesFiscales(QWidget* parent)
    : TFormaMaestra("FdefComprobantesFiscales", "Comprantes Fiscales", parent)
{
    // cia_codigo is listed here and leads the sort order but has no grid column, so the user
    // neither sees nor types it.
    qryComprobantes = tablaCompania("comprobantes_fiscales", {"cia_codigo", "ncf_codigo"});
    qryComprobantes->setOrder({"cia_codigo", "ncf_codigo"});
    AplicarReglasMaestro(*qryComprobantes);

    DBGrid1 = addGrid(qryComprobantes, "DBGrid1",
                      {{.field = "ncf_codigo", .caption = "Código", .width = 110, .upper = true},
                       {.field = "ncf_descripcion", .caption = "Descripción", .width = 260},
                       {.field = "ncf_ind_credito_fiscal",
                        .caption = "Requiere RNC",
                        .width = 90,
                        .pickList = {"S", "N"}},
                       {.field = "ncf_comentario", .caption = "Comentario", .width = 260}});
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    resize(760, 380);
}
