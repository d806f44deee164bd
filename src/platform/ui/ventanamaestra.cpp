#include "platform/ui/ventanamaestra.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/ui/campos.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/messages.h"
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
    // The screen's own part is gone: closing the datasets must reach none of its handlers, nor
    // the controls that show them, which go with the screen.
    disconnectHandlers();
    for (db::TableDataset* ds : datasets_) ds->blockSignals(true);
    release();
    for (db::TableDataset* ds : datasets_) ds->blockSignals(false);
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
    if (Navegador* n = navigator()) {
        // Set before the attach, which judges the buttons with it.
        n->setPuedeInsertar([self = QPointer<MasterWindow>(this)](db::TableDataset* ds) {
            return !self || self->muestraDataset(ds);
        });
        n->attach(active_);
        connect(n, &Navegador::insertando, this, &MasterWindow::beforeNavigatorInsert,
                Qt::UniqueConnection);
        connect(n, &Navegador::insertado, this, &MasterWindow::afterNavigatorInsert,
                Qt::UniqueConnection);
    }
}

bool MasterWindow::muestraDataset(db::TableDataset* ds) const
{
    bool conControles = false;
    for (const QPointer<DataGrid>& g : grids_)
        if (g && g->dataset() == ds) {
            conControles = true;
            if (g->isVisible()) return true;
        }
    for (const auto& b : binders_)
        if (b.first == ds)
            for (QWidget* w : b.second->inputs()) {
                conControles = true;
                if (w->isVisible()) return true;
            }
    return !conControles;
}

void MasterWindow::beforeNavigatorInsert(db::TableDataset* ds)
{
    if (datasets_.contains(ds)) focusBeforeInsert_ = focusWidget();
}

void MasterWindow::afterNavigatorInsert(db::TableDataset* ds)
{
    if (!datasets_.contains(ds) || released_) return;
    if (focusWidget() != focusBeforeInsert_) return;
    focusFirstInput(ds);
}

namespace {

// A control the user can type into now: shown, enabled, reached by the keyboard, not read-only.
bool writable(QWidget* w)
{
    if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) return false;
    if (auto* e = qobject_cast<QLineEdit*>(w)) return !e->isReadOnly();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return !m->isReadOnly();
    return true;
}

// The first column of the grid where typing is taken, or -1.
int firstInputColumn(const DataGrid* g)
{
    if (!g->autoEdit() || !g->dataset() || g->dataset()->isReadOnly()) return -1;
    const QList<GridColumn>& cols = g->gridColumns();
    for (int k = 0; k < cols.size(); ++k)
        if (!g->isColumnHidden(k) && !cols[k].readOnly) return k;
    return -1;
}

}  // namespace

bool MasterWindow::focusFirstInput(db::TableDataset* ds)
{
    QList<QWidget*> inputs;
    for (const QPointer<DataGrid>& g : grids_)
        if (g && g->dataset() == ds) inputs << g.data();
    for (const auto& b : binders_)
        if (b.first == ds) inputs << b.second->inputs();
    // In the order the keyboard walks them.
    QWidget* w = this;
    for (int paso = 0; paso < 100000; ++paso) {
        w = w->nextInFocusChain();
        if (!w || w == this) break;
        if (!inputs.contains(w) || !writable(w)) continue;
        if (auto* g = qobject_cast<DataGrid*>(w)) {
            const int columna = firstInputColumn(g);
            if (columna < 0 || ds->position() < 0) continue;
            g->setCurrentIndex(g->model()->index(ds->position(), columna));
        }
        w->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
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
    grids_ << g;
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
    // A record in hand with changes is the user's to keep or drop: closing asks. Text typed
    // into a bound control counts too, so it is taken into the record first; text the record
    // cannot take counts as a change (saving it then says why it is refused).
    bool cambios = false;
    for (db::TableDataset* ds : datasets_) {
        if (!ds->isEditing()) continue;
        try {
            ds->updateRecord();
            cambios = cambios || ds->isModified();
        } catch (const std::exception&) {
            cambios = true;
        }
    }
    if (cambios) {
        switch (elegir(kCambiosSinGrabar, QStringLiteral("Grabar"), QStringLiteral("Descartar"))) {
        case Messages::Choice::Cancel:
            return false;
        case Messages::Choice::No:
            // Details before their masters, so nothing of a dropped master is left behind.
            for (qsizetype i = datasets_.size() - 1; i >= 0; --i) datasets_[i]->cancel();
            return true;
        case Messages::Choice::Yes:
            break;
        }
    }
    // Posted as moving to another row would (an untouched new row is dropped); a refusal keeps
    // the window open with the record in hand.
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
