#include "platform/ui/ventanamaestra.h"

#include <QApplication>

#include "platform/ui/campos.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/navegador.h"

namespace ui {

MasterWindow::MasterWindow(const QString& formName, QWidget* parent) : ChildWindow(formName, parent)
{
    connect(this, &ChildWindow::activated, this, [this] { attachNavigator(); });
    connect(this, &ChildWindow::closing, this, [this] { release(); });
    // Inside the main window's area a screen becomes the one in use when the focus enters it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) {
        if (ahora && isAncestorOf(ahora)) attachNavigator();
    });
}

MasterWindow::~MasterWindow()
{
    release();
}

void MasterWindow::setNavigator(Navegador* n)
{
    navigator_ = n;
    attachNavigator();
}

Navegador* MasterWindow::navigator() const
{
    return navigator_ ? navigator_.data() : Navegador::principal();
}

void MasterWindow::setActiveDataset(db::TableDataset* ds)
{
    active_ = ds;
    attachNavigator();
}

void MasterWindow::attachNavigator()
{
    if (released_ || !opened_) return;
    if (Navegador* n = navigator()) n->attach(active_);
}

db::TableDataset* MasterWindow::addDataset(db::TableDataset* ds)
{
    ds->setParent(this);
    datasets_.append(ds);
    if (!active_) active_ = ds;
    return ds;
}

DataGrid* MasterWindow::addGrid(db::TableDataset* ds, const QString& objectName,
                                const QList<GridColumn>& columns)
{
    auto* g = new DataGrid(this);
    g->setObjectName(objectName);
    g->setDataset(ds, columns);
    connect(g, &DataGrid::entered, this, [this, ds] { setActiveDataset(ds); });
    return g;
}

FieldBinder* MasterWindow::binder(db::TableDataset* ds)
{
    for (const auto& b : binders_)
        if (b.first == ds) return b.second;
    auto* b = new FieldBinder(ds, this);
    binders_.append({ds, b});
    return b;
}

bool MasterWindow::openDatasets()
{
    bool ok = true;
    for (db::TableDataset* ds : datasets_)
        if (!ds->isOpen() && !guarded([ds] { ds->open(); })) ok = false;
    return ok;
}

void MasterWindow::showEvent(QShowEvent* e)
{
    ChildWindow::showEvent(e);
    if (!opened_) {
        opened_ = true;
        openDatasets();
        guarded([this] { datasetsOpened(); });
    }
    attachNavigator();
}

bool MasterWindow::canClose()
{
    // What is being edited is posted, as moving to another row would; a refusal keeps the
    // window open with the record in hand.
    for (db::TableDataset* ds : datasets_)
        if (ds->isEditing() && !guarded([ds] { ds->checkBrowseMode(); })) return false;
    return true;
}

void MasterWindow::release()
{
    if (released_) return;
    released_ = true;
    if (Navegador* n = navigator())
        for (db::TableDataset* ds : datasets_) n->detach(ds);
    for (qsizetype i = datasets_.size() - 1; i >= 0; --i) datasets_[i]->close();
}

}  // namespace ui
