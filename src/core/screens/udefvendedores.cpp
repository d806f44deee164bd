/*
 * Builds a two-tab screen over two linked datasets: the sellers, and the scale rows of whichever
 * seller is current. The constructor creates the seller dataset first, since the scale dataset
 * takes it as master, and then hangs the grids and the read-only heading boxes on them. The
 * widgets share these two datasets, so moving to another seller in the first tab changes what the
 * second tab shows. A change of tab tells the base form which dataset is the active one.
 */
#include "core/screens/udefvendedores.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "platform/ui/campos.h"
#include "platform/ui/enlaces.h"

TFdefVendedores::TFdefVendedores(QWidget* parent)
    : TFormaMaestra("FdefVendedores", "Vendedores", parent)
{
    qryVendedores = tablaCompania("vendedores", {"cia_codigo", "ven_codigo"});
    AplicarReglasMaestro(*qryVendedores);
    qryEscalas = tabla("vendedor_escala_venta", {"cia_codigo", "ven_codigo", "vev_desde"});
    // Company and seller code must both match, so scales of another company's seller with the same
    // code stay out. vev_desde is not part of the link, which lets one seller own several scale
    // rows.
    qryEscalas->setMaster(qryVendedores,
                          {{"cia_codigo", "cia_codigo"}, {"ven_codigo", "ven_codigo"}});
    AplicarReglasMaestro(*qryEscalas);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");

    auto* tabGenerales = new QWidget;
    tabGenerales->setObjectName("TabSheet1");
    // Read once, for the company that is current while the screen is built; nothing here reloads
    // the list later.
    const auto grupos = ListaGruposVendedores(fdatamodulo->principal(), gs_cia_codigo);
    DBGrid1 =
        addGrid(qryVendedores, "DBGrid1",
                {{.field = "ven_codigo", .caption = "Código", .width = 60, .upper = true},
                 {.field = "ven_nombre", .caption = "Nombre", .width = 220},
                 {.field = "ven_cedula", .caption = "Cédula", .width = 100},
                 {.field = "ven_telefono", .caption = "Teléfono", .width = 100},
                 {.field = "ven_comision", .caption = "Comisión", .width = 70},
                 {.field = "ven_minimo_venta", .caption = "Venta Mínima", .width = 100},
                 {.field = "gve_codigo", .caption = "Grupo", .width = 160, .lookupList = grupos}});
    ui::setTag(DBGrid1, ui::kTagConsulta);
    auto* l1 = new QVBoxLayout(tabGenerales);
    l1->addWidget(DBGrid1);
    PageControl1->addTab(tabGenerales, "Generales");

    auto* tabEscalas = new QWidget;
    tabEscalas->setObjectName("TabSheet2");
    editven_codigo = new QLineEdit;
    editven_codigo->setObjectName("editven_codigo");
    editven_codigo->setReadOnly(true);
    editven_codigo->setFixedWidth(60);
    editven_nombre = new QLineEdit;
    editven_nombre->setObjectName("editven_nombre");
    editven_nombre->setReadOnly(true);
    // Both boxes take their text from the seller dataset through a function, so they tell the user
    // whose scales are listed below without offering a field to edit.
    binder(qryVendedores)->computed(editven_codigo, [](db::TableDataset& d) {
        return d.str("ven_codigo");
    });
    binder(qryVendedores)->computed(editven_nombre, [](db::TableDataset& d) {
        return d.str("ven_nombre");
    });
    DBGrid2 = addGrid(qryEscalas, "DBGrid2",
                      {{.field = "vev_desde", .caption = "Desde", .width = 120},
                       {.field = "vev_hasta", .caption = "Hasta", .width = 120},
                       {.field = "vev_cargo", .caption = "Cargo", .width = 120}});
    ui::setTag(DBGrid2, ui::kTagConsulta);
    auto* vendedor = new QHBoxLayout;
    vendedor->addWidget(new QLabel("Vendedor"));
    vendedor->addWidget(editven_codigo);
    vendedor->addWidget(editven_nombre, 1);
    auto* l2 = new QVBoxLayout(tabEscalas);
    l2->addLayout(vendedor);
    l2->addWidget(DBGrid2);
    PageControl1->addTab(tabEscalas, "Escalas de Ventas");

    // Connected after both tabs are in place, because Qt also signals a change when the first tab
    // enters an empty tab widget.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(PageControl1);
    resize(900, 400);
}

// Relies on the order of the addTab calls: index 0 is the sellers, and any other index selects the
// scales. Inserting or moving a tab means changing this test too.
void TFdefVendedores::PageControl1Change()
{
    setActiveDataset(PageControl1->currentIndex() == 0 ? qryVendedores : qryEscalas);
}
