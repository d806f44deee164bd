/*
 * Builds a one-grid screen over the company's counters, showing each code with its current value.
 * The dataset and its rules are set up first, then the grid that edits it.
 */
#include "core/screens/udefotrassecuencias.h"

#include <QVBoxLayout>

#include "core/maestros.h"
#include "platform/ui/campos.h"

TFdefotrassecuencias::TFdefotrassecuencias(QWidget* parent)
    : TFormaMaestra("Fdefotrassecuencias", "Otras Secuencias", parent)
{
    qrySecuencias = tablaCompania("secuencias", {"cia_codigo", "sec_codigo"});
    AplicarReglasMaestro(*qrySecuencias);
    DBGrid1 = addGrid(qrySecuencias, "DBGrid1",
                      {{.field = "sec_codigo", .caption = "Código", .width = 70, .upper = true},
                       {.field = "sec_ultimo", .caption = "Secuencia Actual", .width = 120}});
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    resize(300, 360);
}
