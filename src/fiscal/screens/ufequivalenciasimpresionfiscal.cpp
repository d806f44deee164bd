/*
 * Builds a master-detail screen over two tables: the fiscal receipt types above and, below, the
 * equivalences of the type selected there. Both datasets are made first, then linked, then given
 * their grids. Only the lower one can be edited, and it is the one the navigator acts on.
 */
#include "fiscal/screens/ufequivalenciasimpresionfiscal.h"

#include <QLabel>
#include <QVBoxLayout>

#include "fiscal/equivalencias.h"

Tfequivalenciasimpresionfiscal::Tfequivalenciasimpresionfiscal(QWidget* parent)
    : TFormaMaestra("Fequivalenciasimpresionfiscal", "Equivalencias Impresion Fiscal", parent)
{
    qryComprobantes = tablaCompania("comprobantes_fiscales", {"cia_codigo", "ncf_codigo"});
    // Closed at the dataset as well as in the grid's columns, so the types cannot be changed from
    // this screen by another path.
    qryComprobantes->setReadOnly(true);

    qryEquivalencias =
        tabla("equivalencia_impresion_fiscal",
              {"cia_codigo", "ncf_codigo", "cantidad_copia", "ncf_codigo_referencia"});
    // Both key fields take part in the link: moving to another type above shows below only the
    // rows with the same company and the same ncf_codigo.
    qryEquivalencias->setMaster(qryComprobantes,
                                {{"cia_codigo", "cia_codigo"}, {"ncf_codigo", "ncf_codigo"}});
    ReglasEquivalenciaImpresionFiscal(*qryEquivalencias);

    dbgModelos = addGrid(
        qryComprobantes, "dbgModelos",
        {{.field = "ncf_codigo", .caption = "Código", .width = 110, .readOnly = true},
         {.field = "ncf_descripcion", .caption = "Descripción", .width = 300, .readOnly = true}});
    dbgEquivalencias =
        addGrid(qryEquivalencias, "dbgEquivalencias",
                {{.field = "cantidad_copia", .caption = "Cantidad de Copias", .width = 110},
                 {.field = "chr1", .caption = "Primer Decimal", .width = 100},
                 {.field = "chr2", .caption = "Segundo Decimal", .width = 100},
                 {.field = "ncf_codigo_referencia",
                  .caption = "NCF Referencia",
                  .width = 110,
                  .upper = true}});
    // The navigator works on the equivalences, also while the list above chooses the type.
    disconnect(dbgModelos, &ui::DataGrid::entered, this, nullptr);
    setActiveDataset(qryEquivalencias);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(new QLabel("Modelos"));
    l->addWidget(dbgModelos, 1);
    l->addWidget(dbgEquivalencias, 1);
    resize(560, 420);
}
