/*
 * Builds a two-tab screen where the second tab is the detail of the first: currencies, then the
 * dated rates of the currency selected there. The two datasets are joined by a master link, so
 * moving in the first grid decides which rates the second one lists. Changing tab also changes the
 * active dataset, which is the one the navigator works on.
 */
#include "core/screens/udefmonedas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/maestros.h"
#include "platform/ui/campos.h"
#include "platform/ui/enlaces.h"

TFDefMonedas::TFDefMonedas(QWidget* parent)
    : TFormaMaestra("FDefMonedas", "Definicion de Monedas", parent)
{
    qryMonedas = tabla("monedas", {"mon_codigo"});
    qryMonedas->setOrder({"mon_codigo"});
    AplicarReglasMaestro(*qryMonedas);

    // The key allows one rate per currency, base currency and date. The link supplies mon_codigo
    // from the selected currency, which is why the rates grid has no column for it.
    qryMonedasConversion = tabla("monedas_conversion", {"mon_codigo", "mon_codigo_base", "fecha"});
    qryMonedasConversion->setMaster(qryMonedas, {{"mon_codigo", "mon_codigo"}});
    qryMonedasConversion->setOrder({"mon_codigo_base", "fecha"});
    AplicarReglasMaestro(*qryMonedasConversion);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");

    // The page and the edits are created without a parent; Qt gives them one when they are added
    // to the tab widget or to a layout that belongs to a page.
    auto* tabMonedas = new QWidget;
    tabMonedas->setObjectName("TabSheet1");
    DBGrid1 = addGrid(qryMonedas, "DBGrid1",
                      {{.field = "mon_codigo", .caption = "Código", .width = 70, .upper = true},
                       {.field = "mon_descripcion", .caption = "Descripción", .width = 260},
                       {.field = "mon_simbolo", .caption = "Símbolo", .width = 70}});
    auto* l1 = new QVBoxLayout(tabMonedas);
    l1->addWidget(DBGrid1);
    PageControl1->addTab(tabMonedas, "Monedas");

    auto* tabConversion = new QWidget;
    tabConversion->setObjectName("TabSheet2");
    editmon_codigo = new QLineEdit;
    editmon_codigo->setObjectName("editmon_codigo");
    editmon_codigo->setReadOnly(true);
    editmon_codigo->setFixedWidth(70);
    editmon_descripcion = new QLineEdit;
    editmon_descripcion->setObjectName("editmon_descripcion");
    editmon_descripcion->setReadOnly(true);
    // These two edits repeat the selected currency on the rates tab, where the currencies grid is
    // out of sight. They are bound to the master dataset, not to the rates.
    binder(qryMonedas)->computed(editmon_codigo, [](db::TableDataset& d) {
        return d.str("mon_codigo");
    });
    binder(qryMonedas)->computed(editmon_descripcion, [](db::TableDataset& d) {
        return d.str("mon_descripcion");
    });
    DBGrid2 =
        addGrid(qryMonedasConversion, "DBGrid2",
                {{.field = "fecha", .caption = "Fecha", .width = 90},
                 {.field = "mon_codigo_base", .caption = "Moneda", .width = 70, .upper = true},
                 {.field = "mon_tasa", .caption = "Tasa", .width = 100},
                 {.field = "mon_operador", .caption = "Operador", .width = 70}});
    ui::setTag(DBGrid2, ui::kTagConsulta);
    auto* moneda = new QHBoxLayout;
    moneda->addWidget(new QLabel("Moneda"));
    moneda->addWidget(editmon_codigo);
    moneda->addWidget(editmon_descripcion, 1);
    auto* l2 = new QVBoxLayout(tabConversion);
    l2->addLayout(moneda);
    l2->addWidget(DBGrid2);
    PageControl1->addTab(tabConversion, "Conversion");

    // Connected after both pages are added, because QTabWidget also emits currentChanged when its
    // first page goes in.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(PageControl1);
    resize(560, 380);
}

// Index 0 is the page added first, so the order of the addTab calls and this test must agree.
void TFDefMonedas::PageControl1Change()
{
    setActiveDataset(PageControl1->currentIndex() == 0 ? qryMonedas : qryMonedasConversion);
}
