/*
 * Shows a TableDataset in a table view and keeps the two current rows in step. An edit goes from
 * the cell editor through the delegate to the model's setData, which writes it into the dataset;
 * dataset signals come back as model resets and followDataset. Moves made in the view reach the
 * dataset through currentChanged, and syncing_ stops the two directions from answering each other.
 * Text a column refuses keeps its editor in retenido_, which committing, closing and moving check
 * before they go on. An updater registered with the dataset brings the text of an open editor into
 * the record before a post.
 */
#include "platform/ui/datagrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimer>

#include "platform/db/abort.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/limitecolumna.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace ui {

QString preguntaBorrarRegistro()
{
    return "¿Borrar registro?";
}

// Holds no rows of its own: rows, values and columns are read from the grid's dataset and column
// list at each call. A change in the dataset therefore needs only resetAll or rowChanged to reach
// the view.
class DataGridModel : public QAbstractTableModel {
  public:
    explicit DataGridModel(DataGrid* g) : QAbstractTableModel(g), g_(g) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid() || !g_->ds_ || !g_->ds_->isOpen()) return 0;
        return g_->ds_->count();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(g_->cols_.size());
    }

    // The first source that applies wins: lookup description, pick list entry, the column's mask,
    // then the dataset's own display text. With codeLength 1, a stored "D" shows the entry
    // "Debito". A code that matches no entry is shown as stored, so an unexpected value stays
    // visible.
    QString shown(int row, const GridColumn& c) const
    {
        db::TableDataset* ds = g_->ds_;
        const QVariant v = ds->valueAt(row, c.field);
        if (!c.lookupList.isEmpty()) {
            const QString code = v.toString();
            for (const auto& e : c.lookupList)
                if (e.first == code || e.first.trimmed() == code.trimmed()) return e.second;
            return code;
        }
        if (!c.pickList.isEmpty() && c.codeLength > 0) {
            const QString code = v.toString();
            for (const QString& e : c.pickList)
                if (!code.isEmpty() && e.left(c.codeLength) == code) return e;
            return code;
        }
        if (!c.mask.isEmpty() && !v.isNull()) return num::formatear(v.toDouble(), c.mask);
        return ds->displayTextAt(row, c.field);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || !g_->ds_) return {};
        const GridColumn& c = g_->cols_.at(index.column());
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            // For a lookup column the edit role gives the stored code, not the description, so
            // that setData compares code with code when it decides whether the text changed.
            if (role == Qt::EditRole && !c.lookupList.isEmpty())
                return g_->ds_->valueAt(index.row(), c.field).toString();
            return shown(index.row(), c);
        }
        if (role == Qt::TextAlignmentRole) {
            const db::Field* f = g_->ds_->fieldDef(c.field);
            if (f && f->kind != db::FieldKind::Text && f->kind != db::FieldKind::Date &&
                f->kind != db::FieldKind::DateTime)
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && section < g_->cols_.size()) {
            if (role == Qt::DisplayRole) return g_->cols_.at(section).caption;
            // The lookup reads the column's field here.
            if (role == Qt::UserRole) return g_->cols_.at(section).field;
        }
        return QAbstractTableModel::headerData(section, o, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        // DataGrid::edit tests this same flag before it puts the dataset into edit, so a read-only
        // column does not start an edit.
        if (index.isValid() && g_->ds_ && !g_->ds_->isReadOnly() &&
            !g_->cols_.at(index.column()).readOnly)
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !g_->ds_) return false;
        const GridColumn& c = g_->cols_.at(index.column());
        db::TableDataset* ds = g_->ds_;
        return g_->guarded([&] {
            // setText writes to the dataset's current record, so the dataset must stand on the
            // edited row first. If the move was refused, nothing is written, since the value would
            // land in another record.
            if (ds->position() != index.row()) ds->moveTo(index.row());
            if (ds->position() != index.row()) return;
            // Text that did not change does not start an edit.
            if (!ds->isEditing() && value.toString() == data(index, Qt::EditRole).toString())
                return;
            try {
                ds->setText(c.field, value.toString());
            } catch (const db::Error& e) {
                // Only a value the column cannot read marks the text as refused. commitData looks
                // at the mark as soon as the base commit returns and then holds the editor; other
                // errors do not hold it. The error is thrown on so that guarded still deals with
                // it.
                if (e.kind() == db::Error::Kind::InvalidValue) {
                    g_->rechazado_ = true;
                    g_->mensajeRetenido_ = e.text();
                }
                throw;
            }
        });
    }

    void resetAll()
    {
        beginResetModel();
        endResetModel();
    }
    void rowChanged(int row)
    {
        // A row number outside the present count is ignored, so no index is built for a row the
        // view does not have.
        if (row >= 0 && row < rowCount())
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

  private:
    DataGrid* g_;
};

// Builds the cell editors and carries values between them and the model. It also keeps the grid's
// editor_ and retenido_ true: the first is set when an editor is created, and both are cleared
// when the editor they name is destroyed.
class DataGridDelegate : public QStyledItemDelegate {
  public:
    explicit DataGridDelegate(DataGrid* g) : QStyledItemDelegate(g), g_(g) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        const GridColumn& c = g_->cols_.at(index.column());
        QWidget* w = nullptr;
        if (!c.pickList.isEmpty() || !c.lookupList.isEmpty()) {
            auto* combo = new CodeCombo(parent);
            combo->setCodeLength(c.codeLength);
            // The lookup list goes before the pick list, in the same order as shown(), so a column
            // with both offers the texts it displays.
            if (!c.lookupList.isEmpty()) {
                for (const auto& e : c.lookupList) combo->addEntry(e.first, e.second);
            } else {
                combo->addItems(c.pickList);
            }
            w = combo;
        } else {
            auto* e = new QLineEdit(parent);
            e->setFrame(false);
            const db::Field* f = g_->ds_ ? g_->ds_->fieldDef(c.field) : nullptr;
            // A size of 0 sets no length limit from the field definition.
            if (f && f->size > 0) e->setMaxLength(f->size);
            if (g_->ds_) limitarAColumna(e, g_->ds_->table(), c.field);
            if (c.upper || (f && f->upper)) setUpperCase(e);
            w = e;
        }
        w->setProperty("enterKeepsKey", true);
        g_->editor_ = w;
        return w;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // Each pointer is cleared only if it names this editor, so a newer editor already recorded
        // in editor_ is left alone.
        if (g_->editor_ == editor) g_->editor_ = nullptr;
        if (g_->retenido_ == editor) g_->retenido_ = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<CodeCombo*>(editor)) {
            const GridColumn& c = g_->cols_.at(index.column());
            // Read from the dataset rather than from the edit role, which for a pick list gives
            // the whole displayed entry and not its code.
            combo->setCode(g_->ds_->valueAt(index.row(), c.field).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<CodeCombo*>(editor)) {
            // With no entry chosen the field is left as it is. A stored code missing from the list
            // opens the combo with nothing selected, and committing that must not blank the
            // record.
            if (combo->currentIndex() >= 0) model->setData(index, combo->code(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            // Enter on the keypad carries KeypadModifier, so that one is masked out of the test.
            // With Shift, Ctrl or Alt held, the key goes on to the base filter.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                !(k->modifiers() & ~Qt::KeypadModifier)) {
                // Committing can show a message, and the grid may be gone when it returns; the
                // QPointer tells. If the text was refused, retenido_ is set and the cursor stays
                // in the cell.
                QPointer<DataGrid> g = g_;
                g_->commitEditor();
                if (g && !g->retenido_) g->moveNext();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

  private:
    DataGrid* g_;
};

DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    // Marks the view as data-aware for the lookup key.
    setProperty("DataGrid", true);
    model_ = new DataGridModel(this);
    setModel(model_);
    setItemDelegate(new DataGridDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(19);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // CurrentChanged is left out, so arriving at a cell does not open its editor.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    // With this on, the view passes Tab to keyPressEvent instead of letting the focus leave, and
    // moveNext takes it from there.
    setTabKeyNavigation(true);
}

DataGrid::~DataGrid()
{
    // ds_ is a QPointer, so a dataset destroyed before the grid reads as null here and is skipped.
    if (ds_ && updater_) ds_->removeUpdater(updater_);
    // The dataset may outlive the grid: its signals must not reach a grid half torn down.
    if (ds_) disconnect(ds_, nullptr, this, nullptr);
}

void DataGrid::setDataset(db::TableDataset* ds, const QList<GridColumn>& columns)
{
    // Can be called again with another dataset, or with null to detach. The old one is cut off
    // first, so two datasets do not drive the same grid and the old one does not keep an updater
    // that calls it.
    if (ds_) {
        disconnect(ds_, nullptr, this, nullptr);
        if (updater_) ds_->removeUpdater(updater_);
        updater_ = 0;
    }
    ds_ = ds;
    cols_ = columns;
    if (ds_)
        for (const GridColumn& c : cols_) ds_->setCaption(c.field, c.caption);
    // The model takes its columns from cols_, so the reset comes after the list is replaced and
    // before columns are hidden or sized by number.
    model_->resetAll();
    if (ds_) {
        // A model reset drops the view's current cell, so followDataset has to come after it to
        // take the current row back from the dataset.
        connect(ds_, &db::TableDataset::reset, this, [this] {
            model_->resetAll();
            followDataset();
        });
        connect(ds_, &db::TableDataset::rowInserted, this, [this] {
            model_->resetAll();
            followDataset();
        });
        connect(ds_, &db::TableDataset::rowRemoved, this, [this] {
            model_->resetAll();
            followDataset();
        });
        connect(ds_, &db::TableDataset::rowChanged, this, [this](int r) { model_->rowChanged(r); });
        connect(ds_, &db::TableDataset::currentChanged, this, [this] { followDataset(); });
        // The navigator's post reaches the dataset without taking the focus: the text in an
        // open cell editor must go into the record first, and text the column refuses stops
        // the post (the refusal is shown).
        updater_ = ds_->addUpdater([this] {
            commitEditor();
            if (retenido_) throw db::Abort();
        });
        // Cancelling the record ends a refused text as Escape does.
        connect(ds_, &db::TableDataset::stateChanged, this, [this] {
            if (retenido_ && ds_ && !ds_->isEditing())
                closeEditor(retenido_, QAbstractItemDelegate::RevertModelCache);
        });
    }
    for (int i = 0; i < cols_.size(); ++i) {
        if (cols_[i].width < 0) {
            setColumnHidden(i, true);
        } else {
            // Shown again explicitly, because an earlier column list may have hidden the same
            // position.
            setColumnHidden(i, false);
            if (cols_[i].width > 0) setColumnWidth(i, cols_[i].width);
        }
    }
    followDataset();
}

QString DataGrid::currentField() const
{
    const int c = currentIndex().isValid() ? currentIndex().column() : -1;
    return (c >= 0 && c < cols_.size()) ? cols_[c].field : QString();
}

void DataGrid::setCurrentFieldText(const QString& text)
{
    if (!ds_) return;
    const QString f = currentField();
    if (f.isEmpty()) return;
    // With a line editor open, the text takes the same path as typed text, refusal included.
    // Written straight to the record, it would be overwritten when the editor is committed.
    if (auto* e = qobject_cast<QLineEdit*>(editor_)) {
        e->setText(text);
        commitEditor();
        return;
    }
    guarded([&] { ds_->setText(f, text); });
}

DataGrid* DataGrid::fromWidget(QWidget* w)
{
    // A cell editor is a child of the viewport, and the viewport of the grid, so the grid is found
    // at the third look. Four looks also allow for one more level of nesting.
    for (int i = 0; w && i < 4; ++i, w = w->parentWidget())
        if (auto* g = qobject_cast<DataGrid*>(w)) return g;
    return nullptr;
}

bool DataGrid::guarded(const std::function<void()>& fn)
{
    return ui::guarded(fn);
}

// Commits first and closes only if the column took the text. The repeat test runs before
// commitData, which stores newly refused text; made afterwards it would match each time. If "12x"
// is refused and committed again unchanged, commitData returns at once and the stored message is
// shown here. If it became "12y", the new commit reports its own refusal and repetido is false.
void DataGrid::commitEditor()
{
    if (!editor_) return;
    QWidget* e = editor_;
    // Committing the same refused text again (Enter, a post) says so again.
    const bool repetido = e == retenido_ && textoEditor(e) == textoRetenido_;
    commitData(e);
    if (e == retenido_) {
        if (repetido) mostrarError(mensajeRetenido_);
        enfocarRetenido();
        return;
    }
    closeEditor(e, QAbstractItemDelegate::NoHint);
}

QString DataGrid::textoEditor(QWidget* editor)
{
    auto* e = qobject_cast<QLineEdit*>(editor);
    return e ? e->text() : QString();
}

void DataGrid::commitData(QWidget* editor)
{
    // Leaving a refused cell commits it from several places (the focus leaving, the current
    // cell changing): the same text is refused once and said once.
    const bool lineEdit = qobject_cast<QLineEdit*>(editor) != nullptr;
    if (lineEdit && editor == retenido_ && textoEditor(editor) == textoRetenido_) return;
    // A mark for one call: cleared here, raised by setData inside the base commit and read right
    // after it. Only line editors are held; an accepted commit lets go of an editor held before.
    rechazado_ = false;
    QTableView::commitData(editor);
    if (rechazado_ && lineEdit) {
        retenido_ = editor;
        textoRetenido_ = textoEditor(editor);
    } else if (editor == retenido_) {
        retenido_ = nullptr;
    }
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Text the column refused keeps the user in the cell, until it is mended or escaped.
    if (editor && editor == retenido_ && hint != QAbstractItemDelegate::RevertModelCache) {
        enfocarRetenido();
        return;
    }
    // A held editor gets this far only when the edit is being reverted, so it is let go before the
    // view closes it.
    if (editor == retenido_) retenido_ = nullptr;
    // Tab out of a cell editor: the view's own step opens the next cell through its public
    // edit(), which logs a warning each time the cell takes no editor. The same step, quietly.
    if (hint != QAbstractItemDelegate::EditNextItem &&
        hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Moving the current cell can post the record and reset the model, which voids a persistent
    // index. The test below then fails and no editor is opened on a stale cell.
    const QPersistentModelIndex siguiente(moveCursor(
        hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier));
    if (!siguiente.isValid()) return;
    setCurrentIndex(siguiente);
    if (currentIndex() == siguiente && (siguiente.flags() & Qt::ItemIsEditable) &&
        !(editTriggers() & QAbstractItemView::CurrentChanged))
        edit(siguiente, QAbstractItemView::AllEditTriggers, nullptr);
}

void DataGrid::enfocarRetenido()
{
    // After the focus change in progress, if any, has ended.
    QTimer::singleShot(0, this, [w = retenido_] {
        // The editor may have been closed before the timer fires; the copied QPointer is then
        // null.
        if (!w) return;
        w->setFocus(Qt::OtherFocusReason);
        if (auto* e = qobject_cast<QLineEdit*>(w.data())) e->selectAll();
    });
}

void DataGrid::followDataset()
{
    // While syncing_ is set, currentChanged does not move the dataset in reply to the
    // setCurrentIndex below, and a nested call returns here. The column stays where it was; with
    // no current record the view is left alone.
    if (syncing_) return;
    syncing_ = true;
    if (ds_ && ds_->isOpen() && ds_->position() >= 0) {
        const int c = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex i = model_->index(ds_->position(), qMax(0, c));
        if (i != currentIndex()) setCurrentIndex(i);
        scrollTo(i);
    }
    syncing_ = false;
}

// The view calls this after the current cell has changed, so a refused move has to be put back
// rather than prevented. Setting the cell again re-enters this method, and syncing_ makes that
// inner call return early.
void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (retenido_ && !syncing_ && previous.isValid() && current != previous) {
        // A refused cell keeps the current cell where it is.
        syncing_ = true;
        setCurrentIndex(previous);
        syncing_ = false;
        return;
    }
    if (syncing_ || !ds_ || !ds_->isOpen() || !current.isValid()) return;
    // A move to another column of the same row leaves the record in hand unposted.
    if (current.row() == ds_->position()) return;
    // Copied first, because moveTo can reset the model, after which the index would no longer
    // describe a cell.
    const int destino = current.row();
    const int columna = current.column();
    guarded([&] { ds_->moveTo(destino); });
    // Whether it moved, stayed (a refused post) or shifted (a dropped new row), the view
    // shows the dataset's row, in the column the user chose.
    syncing_ = true;
    if (ds_->position() >= 0) setCurrentIndex(model_->index(ds_->position(), columna));
    syncing_ = false;
}

bool DataGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!ds_ || !index.isValid() || !(model_->flags(index) & Qt::ItemIsEditable))
        return QTableView::edit(index, trigger, event);
    // A mere change of the current cell must not put the dataset into edit, so this trigger stops
    // here.
    if (trigger == QAbstractItemView::CurrentChanged) return false;
    if (!ds_->isEditing()) {
        // With auto edit off, a cell opens only if the dataset is already in edit.
        if (!autoEdit_) return false;
        // The dataset goes into edit at the first key, so a before-edit check refuses typing.
        if (ds_->position() != index.row()) return false;
        if (!guarded([&] { ds_->edit(); })) return false;
    }
    return QTableView::edit(index, trigger, event);
}

// Tries the next column that is neither hidden nor marked skip, then the next row, then a new row.
// With columns 0, 1 (skip) and 2, Enter goes from 0 to 2 and from there to the following row.
void DataGrid::moveNext()
{
    if (!ds_ || !ds_->isOpen()) return;
    const QModelIndex cur = currentIndex();
    int c = cur.isValid() ? cur.column() : -1;
    for (int k = c + 1; k < cols_.size(); ++k)
        if (!isColumnHidden(k) && !cols_.at(k).skip) {
            setCurrentIndex(model_->index(cur.row(), k));
            return;
        }
    int primera = 0;
    while (primera < cols_.size() && isColumnHidden(primera)) ++primera;
    if (ds_->position() < ds_->count() - 1) {
        // The dataset is not moved here: changing the current cell reaches currentChanged, which
        // moves it and handles a refusal.
        setCurrentIndex(model_->index(ds_->position() + 1, primera));
        return;
    }
    // Past the last row: a new row, as Down does.
    const bool nuevoIntacto = ds_->state() == db::TableDataset::State::Insert && !ds_->isModified();
    // A new row that is still untouched is not followed by another, so repeated Enter does not
    // pile up blank rows. append comes last in the condition and runs only when the other tests
    // have passed.
    if (!ds_->isReadOnly() && autoEdit_ && !nuevoIntacto && guarded([&] { ds_->append(); })) {
        if (ds_->position() >= 0) setCurrentIndex(model_->index(ds_->position(), primera));
    }
}

void DataGrid::keyPressEvent(QKeyEvent* e)
{
    const bool sinModificador = !(e->modifiers() & ~Qt::KeypadModifier);
    if (ds_ && ds_->isOpen()) {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Tab) &&
            sinModificador) {
            moveNext();
            e->accept();
            return;
        }
        // With no rows and a position of -1 this also holds (-1 equals 0 - 1), so Down can start
        // the first row. The key is accepted even when no row may be added.
        if (e->key() == Qt::Key_Down && sinModificador && ds_->position() == ds_->count() - 1) {
            const bool nuevoIntacto =
                ds_->state() == db::TableDataset::State::Insert && !ds_->isModified();
            if (!ds_->isReadOnly() && autoEdit_ && !nuevoIntacto) guarded([&] { ds_->append(); });
            e->accept();
            return;
        }
        if (e->key() == Qt::Key_Insert && sinModificador && !ds_->isReadOnly()) {
            guarded([&] { ds_->insert(); });
            e->accept();
            return;
        }
        // Taken only while a record is being edited; otherwise Escape goes on to the base class.
        if (e->key() == Qt::Key_Escape && ds_->isEditing()) {
            guarded([&] { ds_->cancel(); });
            e->accept();
            return;
        }
        if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) {
            // The question is asked last, so the user is not asked about a deletion that cannot
            // take place.
            if (!ds_->isReadOnly() && !ds_->isEmpty() && preguntar(preguntaBorrarRegistro()))
                guarded([&] { ds_->remove(); });
            e->accept();
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

void DataGrid::focusInEvent(QFocusEvent* e)
{
    QTableView::focusInEvent(e);
    // The pointer is null when the grid has no dataset, so a receiver has to allow for that.
    Q_EMIT entered(ds_);
}

}  // namespace ui
