/*
 * Edits collectors in a single grid over a dataset keyed by company and collector code, with the
 * collection officer picked from a list.
 */
#include "core/screens/udefcobradores.h"

#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "platform/ui/campos.h"

TFdefCobradores::TFdefCobradores(QWidget* parent)
    : TFormaMaestra("FdefCobradores", "Cobradores", parent)
{
    qryCobradores = tablaCompania("cobradores", {"cia_codigo", "cob_codigo"});
    AplicarReglasMaestro(*qryCobradores);
    // Read once, while the form is built: officers added later appear only when it is opened
    // again. The data module must already exist, as it is used here without a check.
    const auto oficiales = ListaOficialesCobro(fdatamodulo->principal(), gs_cia_codigo);
    DBGrid1 = addGrid(
        qryCobradores, "DBGrid1",
        {{.field = "cob_codigo", .caption = "Código", .width = 60, .upper = true},
         {.field = "cob_nombre", .caption = "Nombre", .width = 220},
         {.field = "cob_cedula", .caption = "Cédula", .width = 100},
         {.field = "cob_telefono", .caption = "Teléfono", .width = 100},
         {.field = "cob_comision", .caption = "Comisión", .width = 70},
         {.field = "cob_minimo_cobro", .caption = "Monto Base", .width = 100},
         {.field = "ofc_codigo", .caption = "Oficial", .width = 180, .lookupList = oficiales}});
    ui::setTag(DBGrid1, ui::kTagConsulta);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    resize(900, 380);
}
