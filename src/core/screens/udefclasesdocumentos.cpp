/*
 * Edits document classes on one tab and their counters per location on the other. The location
 * dataset is a detail of the class dataset, so the class highlighted on the first tab decides
 * which rows the second one lists. Changing tabs also changes the active dataset, so the form's
 * commands act on the table in view.
 */
#include "core/screens/udefclasesdocumentos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/context/globals.h"
#include "core/maestros.h"
#include "platform/ui/enlaces.h"

TFdefClasesDocumentos::TFdefClasesDocumentos(QWidget* parent)
    : TFormaMaestra("FdefClasesDocumentos", "Clases de Documentos (Grupos)", parent)
{
    // The fiscal-type lookup is not limited to a class here.
    gs_cld_codigo.clear();

    // The class code last: it is the code the user types and the location rows refer to.
    qryClases = tablaCompania("clases_documentos", {"cia_codigo", "ncf_codigo", "cld_codigo"});
    // The sort differs from the key order above: rows are grouped by class code within the
    // company, and ncf_codigo only orders rows that share one.
    qryClases->setOrder({"cia_codigo", "cld_codigo", "ncf_codigo"});
    AplicarReglasMaestro(*qryClases);

    qryClasesLocalidad = tabla("clases_documentos_localidad",
                               {"cia_codigo", "cld_codigo", "loc_codigo", "ncf_codigo"});
    // The link uses company and class code but not ncf_codigo. If class "A" were listed under two
    // ncf_codigo values, both rows would show the same location rows.
    qryClasesLocalidad->setMaster(qryClases,
                                  {{"cia_codigo", "cia_codigo"}, {"cld_codigo", "cld_codigo"}});
    AplicarReglasMaestro(*qryClasesLocalidad);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");

    // Created without a parent because addTab() takes ownership of the page.
    auto* tabClases = new QWidget;
    tabClases->setObjectName("TabSheet1");
    DBGrid1 =
        addGrid(qryClases, "DBGrid1",
                {{.field = "cld_codigo", .caption = "Código", .width = 70, .upper = true},
                 {.field = "cld_descripcion", .caption = "Descripción", .width = 260},
                 {.field = "ncf_codigo", .caption = "NCF:Código", .width = 110, .readOnly = true},
                 {.field = "ncf_secuencia", .caption = "NCF:Secuencia", .width = 100},
                 {.field = "ncf_secuencia_final", .caption = "Secuencia Final", .width = 100}});
    auto* l1 = new QVBoxLayout(tabClases);
    l1->addWidget(DBGrid1);
    PageControl1->addTab(tabClases, "Clases Documentos");

    auto* tabLocalidad = new QWidget;
    tabLocalidad->setObjectName("TabSheet2");
    editcld_codigo = new QLineEdit;
    editcld_codigo->setObjectName("editcld_codigo");
    editcld_codigo->setReadOnly(true);
    editcld_codigo->setFixedWidth(70);
    editcld_descripcion = new QLineEdit;
    editcld_descripcion->setObjectName("editcld_descripcion");
    editcld_descripcion->setReadOnly(true);
    // These two boxes repeat the current class above the location grid. They are computed from
    // qryClases rather than bound for editing, so the class can be changed only on the first tab.
    binder(qryClases)->computed(editcld_codigo,
                                [](db::TableDataset& d) { return d.str("cld_codigo"); });
    binder(qryClases)->computed(editcld_descripcion,
                                [](db::TableDataset& d) { return d.str("cld_descripcion"); });
    DBGrid2 =
        addGrid(qryClasesLocalidad, "DBGrid2",
                {{.field = "loc_codigo", .caption = "Localidad", .width = 70, .upper = true},
                 {.field = "ncf_codigo", .caption = "NCF:Código", .width = 110, .readOnly = true},
                 {.field = "ncf_secuencia", .caption = "NCF:Secuencia", .width = 100},
                 {.field = "ncf_secuencia_final", .caption = "Secuencia Final", .width = 100}});
    auto* clase = new QHBoxLayout;
    clase->addWidget(new QLabel("Clase"));
    clase->addWidget(editcld_codigo);
    clase->addWidget(editcld_descripcion, 1);
    auto* l2 = new QVBoxLayout(tabLocalidad);
    l2->addLayout(clase);
    l2->addWidget(DBGrid2);
    PageControl1->addTab(tabLocalidad, "Clases Documentos Localidad");

    // Connected once both pages exist, so the currentChanged signal that QTabWidget emits for its
    // first page does not reach the handler.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(PageControl1);
    resize(640, 400);
}

void TFdefClasesDocumentos::PageControl1Change()
{
    // Index 0 is the classes tab and every other index counts as locations; a third tab, or
    // another order, needs this test changed.
    setActiveDataset(PageControl1->currentIndex() == 0 ? qryClases : qryClasesLocalidad);
}
