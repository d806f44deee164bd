/*
 * Builds a two-tab screen for provinces and the sectors inside each one. The sectors dataset is
 * linked to the provinces dataset, so the row selected on the first tab decides what the second
 * tab lists and where a new sector belongs. Changing tab also switches the active dataset between
 * the two.
 */
#include "core/screens/udefprovinciassectores.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/maestros.h"
#include "platform/ui/enlaces.h"

TFDefProvinciasSectores::TFDefProvinciasSectores(QWidget* parent)
    : TFormaMaestra("FDefProvinciasSectores", "Definición de Provincias y Sectores", parent)
{
    qryProvincias = tablaCompania("provincias_pueblos", {"cia_codigo", "pro_codigo"});
    AplicarReglasMaestro(*qryProvincias);
    // The sectors are declared with the plain tabla() call although their key has a company: both
    // cia_codigo and pro_codigo come from the selected province through the link. Neither is a
    // column of the sectors grid, so that grid only asks for the sector's code and description.
    qrySectores = tabla("sectores", {"cia_codigo", "pro_codigo", "sec_codigo"});
    qrySectores->setMaster(qryProvincias,
                           {{"cia_codigo", "cia_codigo"}, {"pro_codigo", "pro_codigo"}});
    AplicarReglasMaestro(*qrySectores);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");

    auto* tabProvincias = new QWidget;
    tabProvincias->setObjectName("TabSheet1");
    DBGrid1 = addGrid(qryProvincias, "DBGrid1",
                      {{.field = "pro_codigo", .caption = "Provincia", .width = 90, .upper = true},
                       {.field = "pro_descripcion", .caption = "Descripcion", .width = 260}});
    auto* l1 = new QVBoxLayout(tabProvincias);
    l1->addWidget(DBGrid1);
    PageControl1->addTab(tabProvincias, "Provincias/Pueblos");

    auto* tabSectores = new QWidget;
    tabSectores->setObjectName("TabSheet2");
    editpro_codigo = new QLineEdit;
    editpro_codigo->setObjectName("editpro_codigo");
    editpro_codigo->setReadOnly(true);
    editpro_codigo->setFixedWidth(90);
    editpro_descripcion = new QLineEdit;
    editpro_descripcion->setObjectName("editpro_descripcion");
    editpro_descripcion->setReadOnly(true);
    // The header of the sectors tab is bound to the provinces dataset, so it names the province
    // whose sectors are listed. It is computed and read-only, and cannot rename the province.
    binder(qryProvincias)->computed(editpro_codigo, [](db::TableDataset& d) {
        return d.str("pro_codigo");
    });
    binder(qryProvincias)->computed(editpro_descripcion, [](db::TableDataset& d) {
        return d.str("pro_descripcion");
    });
    DBGrid2 = addGrid(qrySectores, "DBGrid2",
                      {{.field = "sec_codigo", .caption = "Codigo", .width = 90, .upper = true},
                       {.field = "sec_descripcion", .caption = "Descripcion", .width = 260}});
    auto* provincia = new QHBoxLayout;
    provincia->addWidget(new QLabel("Provincia"));
    provincia->addWidget(editpro_codigo);
    provincia->addWidget(editpro_descripcion, 1);
    auto* l2 = new QVBoxLayout(tabSectores);
    l2->addLayout(provincia);
    l2->addWidget(DBGrid2);
    PageControl1->addTab(tabSectores, "Sectores");

    // Connected once both pages exist, since adding the first page to a QTabWidget already emits
    // currentChanged.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(PageControl1);
    resize(480, 380);
}

// Relies on the provinces page being added first: index 0 selects the provinces and the other page
// the sectors.
void TFDefProvinciasSectores::PageControl1Change()
{
    setActiveDataset(PageControl1->currentIndex() == 0 ? qryProvincias : qrySectores);
}
