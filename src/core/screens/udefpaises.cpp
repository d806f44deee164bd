/*
 * Builds a one-grid screen for countries, a table keyed by country code alone, with no company in
 * the key.
 */
#include "core/screens/udefpaises.h"

#include <QVBoxLayout>

TFDefPaises::TFDefPaises(QWidget* parent)
    : TFormaMaestra("FDefPaises", "Definición de Paises", parent)
{
    // The field types and lengths are declared here by hand, before the grid is attached; the
    // country code, for example, takes at most 4 characters.
    qryPaises = tabla("paises", {"pai_codigo"});
    qryPaises->setOrder({"pai_codigo"});
    qryPaises->field("pai_codigo", db::FieldKind::Text, 4).withCaption("Código");
    qryPaises->field("pai_descripcion", db::FieldKind::Text, 50);
    qryPaises->field("pai_gentilicio", db::FieldKind::Text, 30);
    qryPaises->field("mon_codigo", db::FieldKind::Text, 4);

    DBGrid1 = addGrid(qryPaises, "DBGrid1",
                      {{"pai_codigo", "Código", 70},
                       {"pai_descripcion", "Descripción", 260},
                       {"pai_gentilicio", "Gentilicio", 160},
                       {"mon_codigo", "Moneda", 70}});
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    resize(600, 380);
}
