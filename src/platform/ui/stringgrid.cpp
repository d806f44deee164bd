/*
 * Keeps a table of plain text in step with per-cell and per-row checks while the user types, walks
 * and deletes. A key typed in an open editor reaches the delegate first, which commits the text
 * and calls the same walk or delete method as the grid's own key handler. Ordinary cursor moves
 * end in currentChanged, which runs the leave check and undoes a refused move. Moves made by the
 * grid itself set quiet_ to skip that check, so code using them must run any check it needs. Code
 * that reads cells or changes rows must commit the open editor first, because the typed text is
 * not in the table until then.
 */
#include "platform/ui/stringgrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

#include "platform/db/error.h"
#include "platform/ui/messages.h"

namespace ui {

namespace {
// Holds the one publisher shared by every grid in the process, built on first use so no static
// initialization order matters.
std::function<void(const QString&)>& publicador()
{
    static std::function<void(const QString&)> p;
    return p;
}
}  // namespace

// Draws right-aligned and fixed cells, and hands Enter and Ctrl+Delete typed in a cell editor
// back to the grid, so the walk is the same whether a cell is being edited or not.
class StringGridDelegate : public QStyledItemDelegate {
  public:
    explicit StringGridDelegate(StringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    // Records the new editor in the grid's editor_, which is how commitEditor and
    // setCurrentCellText reach text not yet committed.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        // Enter belongs to the grid, not to the application's Enter-moves-on.
        e->setProperty("enterKeepsKey", true);
        if (grid_->isRightAligned(index.column())) e->setAlignment(Qt::AlignRight);
        (void)option;
        grid_->editor_ = e;
        return e;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // Cleared only when it still points at this editor, so destroying an old editor late does
        // not lose track of a newer one.
        if (grid_->editor_ == editor) grid_->editor_ = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    // Runs when an editor's text is committed, unlike setCells, so typing in the last row makes
    // the next entry row appear.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        QStyledItemDelegate::setModelData(editor, model, index);
        grid_->userEdited(index.row());
    }

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (grid_->isRightAligned(index.column()))
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        if (grid_->inFixedArea(index.column(), index.row()))
            option->backgroundBrush = grid_->palette().button();
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            // The keypad's Enter carries KeypadModifier, so that one is let through; Enter with
            // Shift, Ctrl or Alt keeps its default handling.
            const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                               !(k->modifiers() & ~Qt::KeypadModifier);
            const bool borrar =
                k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier);
            if (enter || borrar) {
                // Committing can run handlers connected to the table's signals, and one of them
                // could destroy the grid; the guarded pointer turns null in that case.
                QPointer<StringGrid> g = grid_;
                grid_->commitEditor();
                if (g) {
                    if (enter)
                        g->pressEnter();
                    else
                        g->deleteCurrentRow();
                }
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

  private:
    StringGrid* grid_;
};

StringGrid::StringGrid(QWidget* parent) : QTableWidget(parent)
{
    setItemDelegate(new StringGridDelegate(this));
    verticalHeader()->hide();
    horizontalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(19);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked);
    setTabKeyNavigation(true);
    setColumnCount(1);
    setRowCount(1);
}

// Takes column then row, while QTableWidget takes row then column. A cell without an item, or out
// of range, reads as empty text.
QString StringGrid::cells(int c, int r) const
{
    const QTableWidgetItem* it = item(r, c);
    return it ? it->text() : QString();
}

void StringGrid::setCells(int c, int r, const QString& text)
{
    if (c < 0 || r < 0 || c >= columnCount() || r >= rowCount()) return;
    QTableWidgetItem* it = item(r, c);
    if (!it) {
        // A blank cell needs no item because cells() reads a missing one as empty, so clearing a
        // large grid allocates nothing.
        if (text.isEmpty()) return;
        setItem(r, c, new QTableWidgetItem(text));
        return;
    }
    it->setText(text);
}

// Spaces alone count as blank, so a row holding only spaces can still serve as the entry row.
bool StringGrid::isRowEmpty(int r) const
{
    for (int c = 0; c < columnCount(); ++c)
        if (!cells(c, r).trimmed().isEmpty()) return false;
    return true;
}

// Fixed rows are ordinary table rows: only the painting, the editing refusal and the cursor rule
// treat them apart, so a change needs just a repaint.
void StringGrid::setFixedRows(int n)
{
    fixedRows_ = qMax(0, n);
    viewport()->update();
}

void StringGrid::setFixedCols(int n)
{
    fixedCols_ = qMax(0, n);
    viewport()->update();
}

void StringGrid::setCaptions(const QStringList& captions)
{
    // The column count only grows here: fewer captions than columns leave the extra columns in
    // place.
    if (captions.size() > columnCount()) setColumnCount(static_cast<int>(captions.size()));
    setHorizontalHeaderLabels(captions);
    horizontalHeader()->setVisible(!captions.isEmpty());
}

void StringGrid::setColWidth(int c, int width)
{
    if (width < 0) {
        setColumnHidden(c, true);
        return;
    }
    setColumnHidden(c, false);
    setColumnWidth(c, width);
}

void StringGrid::setRightAligned(int c, bool on)
{
    if (on)
        right_.insert(c);
    else
        right_.remove(c);
    viewport()->update();
}

void StringGrid::setReadOnlyColumn(int c, bool on)
{
    if (on)
        readOnly_.insert(c);
    else
        readOnly_.remove(c);
}

void StringGrid::setLookupField(int c, const QString& field)
{
    if (field.isEmpty())
        lookups_.remove(c);
    else
        lookups_.insert(c, field);
}

QString StringGrid::lookupField() const
{
    return lookups_.value(currentColumn());
}

// The default list is worked out at each call, so hiding a column or making it read-only changes
// the walk at once. A list set explicitly is returned as it stands, without those filters.
QList<int> StringGrid::enterColumns() const
{
    if (!enterCols_.isEmpty()) return enterCols_;
    QList<int> out;
    for (int c = fixedCols_; c < columnCount(); ++c)
        if (!isColumnHidden(c) && !readOnly_.contains(c)) out << c;
    return out;
}

void StringGrid::setEntryRow(bool on)
{
    entryRow_ = on;
    ensureEntryRow();
}

void StringGrid::ensureEntryRow()
{
    if (!entryRow_) return;
    // With one fixed row and a row count of 1 there is no row to type in, so the count becomes 2.
    // An empty last row is enough, and repeated calls add nothing.
    if (rowCount() <= fixedRows_ || !isRowEmpty(rowCount() - 1)) setRowCount(rowCount() + 1);
}

void StringGrid::removeGridRow(int r, bool renumber)
{
    const bool antes = quiet_;
    // Dropping a row can move the current cell, which would otherwise run the leave check on a row
    // that is being removed.
    quiet_ = true;
    if (rowCount() - fixedRows_ == 1) {
        if (r >= 0 && r < rowCount())
            for (int c = 0; c < columnCount(); ++c) setCells(c, r, QString());
    } else if (r >= 0 && r < rowCount()) {
        const int ultima = rowCount() - 1;
        // Going downwards reads each row before it is overwritten. Only text moves up; fonts,
        // colours and other item data stay at their old positions.
        for (int f = r; f <= ultima; ++f) {
            for (int c = 0; c < columnCount(); ++c) {
                QString t = f < ultima ? cells(c, f + 1) : QString();
                // With one fixed row, deleting row 2 moves the line numbered 3 from row 3 to row
                // 2, where it becomes 2. A blank column 0 stays blank, so the entry row gets no
                // number.
                if (renumber && c == 0 && f < ultima && !cells(0, f + 1).isEmpty())
                    t = QString::number(f);
                setCells(c, f, t);
            }
        }
        setRowCount(rowCount() - 1);
    }
    ensureEntryRow();
    quiet_ = antes;
}

void StringGrid::clearCells()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) setCells(c, r, QString());
}

void StringGrid::reset(int fixedColumns)
{
    const bool antes = quiet_;
    quiet_ = true;
    // Committed before clearing, so text still in an editor is wiped with the rest instead of
    // being written into the emptied grid later.
    commitEditor();
    clearCells();
    setRowCount(1);
    setFixedCols(fixedColumns);
    ensureEntryRow();
    quiet_ = antes;
}

// Turns an exception into a refusal, since one must not escape into Qt's event handling. A
// db::Error with empty text refuses without showing a message.
bool StringGrid::runHook(const std::function<bool()>& hook)
{
    try {
        return hook();
    } catch (const db::Error& e) {
        if (!e.text().isEmpty()) mostrarError(e.text());
    } catch (const std::exception& e) {
        mostrarError(QString::fromUtf8(e.what()));
    }
    return false;
}

bool StringGrid::runLeave(int c, int r)
{
    if (!onCellLeave || c < 0 || r < 0) return true;
    return runHook([&] { return onCellLeave(c, r); });
}

void StringGrid::moveQuietly(int c, int r)
{
    // The former value is restored rather than false, so a call made inside another quiet section
    // does not end it early.
    const bool antes = quiet_;
    quiet_ = true;
    setCurrentCell(r, c);
    quiet_ = antes;
    // currentChanged returns before publishing while quiet_ is set, so the lookup field of the new
    // column is published here.
    publish();
}

bool StringGrid::setCurrent(int c, int r)
{
    if (r < 0 || c < 0 || r >= rowCount() || c >= columnCount()) return false;
    if (c == col() && r == row()) return true;
    setCurrentCell(r, c);
    // The leave check may have put the cursor back, or a fixed cell may have sent it elsewhere, so
    // success is judged by where it ended up.
    return col() == c && row() == r;
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The base commits the editor of the cell being left, so the hook sees the typed text.
    QTableWidget::currentChanged(current, previous);
    if (quiet_) return;
    if (previous.isValid() && current != previous && !runLeave(previous.column(), previous.row())) {
        // Without quiet_, going back would count as leaving the new cell and run its check too.
        quiet_ = true;
        selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
        quiet_ = false;
        return;
    }
    // Fixed cells are headings: the cursor never rests there.
    if (current.isValid() && inFixedArea(current.column(), current.row()) &&
        rowCount() > fixedRows_ && columnCount() > fixedCols_) {
        // With one fixed row and one fixed column, a click on column 0, row 0 lands on column 1,
        // row 1. The cell left has already passed its check.
        moveQuietly(qMax(current.column(), fixedCols_), qMax(current.row(), fixedRows_));
        return;
    }
    publish();
}

bool StringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (index.isValid() &&
        (readOnly_.contains(index.column()) || inFixedArea(index.column(), index.row())))
        return false;
    if (index.isValid() && onCanEdit && !onCanEdit(index.column(), index.row())) return false;
    return QTableWidget::edit(index, trigger, event);
}

void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab out of a cell editor: the view's own step opens the next cell through its public
    // edit(), which logs a warning each time the cell takes no editor (a read-only column).
    // The same step, asking the cell quietly.
    if (hint != QAbstractItemDelegate::EditNextItem &&
        hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableWidget::closeEditor(editor, hint);
        return;
    }
    QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    // The index is persistent because the move below can run the leave hook, which may insert or
    // remove rows.
    const QPersistentModelIndex siguiente(moveCursor(
        hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier));
    if (!siguiente.isValid()) return;
    setCurrentIndex(siguiente);
    // Editing opens only if the cursor really arrived, not after a refusal or a redirect. With the
    // CurrentChanged trigger the view opens the editor itself.
    if (currentIndex() == siguiente && (siguiente.flags() & Qt::ItemIsEditable) &&
        !(editTriggers() & QAbstractItemView::CurrentChanged))
        edit(siguiente, QAbstractItemView::AllEditTriggers, nullptr);
}

void StringGrid::focusInEvent(QFocusEvent* e)
{
    QTableWidget::focusInEvent(e);
    // Another grid may have published its own field meanwhile, so coming back publishes this one
    // again even though the cell has not changed.
    publish();
}

void StringGrid::publish()
{
    // A grid without lookup columns leaves the published field alone. In one that has them, a
    // column without a field publishes empty text, replacing the previous name.
    if (lookups_.isEmpty()) return;
    const QString f = lookupField();
    Q_EMIT lookupFieldChanged(f);
    if (publicador()) publicador()(f);
}

void StringGrid::setLookupPublisher(std::function<void(const QString&)> publisher)
{
    publicador() = std::move(publisher);
}

void StringGrid::commitEditor()
{
    if (!editor_) return;
    // Kept in a local because closing the editor resets editor_ through destroyEditor.
    QWidget* e = editor_;
    commitData(e);
    closeEditor(e, QAbstractItemDelegate::NoHint);
}

void StringGrid::userEdited(int r)
{
    if (entryRow_ && r == rowCount() - 1) ensureEntryRow();
}

void StringGrid::keyPressEvent(QKeyEvent* e)
{
    const bool enter = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
                       !(e->modifiers() & ~Qt::KeypadModifier);
    if (enter) {
        pressEnter();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) {
        deleteCurrentRow();
        e->accept();
        return;
    }
    QTableWidget::keyPressEvent(e);
}

void StringGrid::pressEnter()
{
    commitEditor();
    const int c = col();
    const int r = row();
    if (c < 0 || r < 0) return;
    const QList<int> cols = enterColumns();
    if (cols.isEmpty()) return;
    int siguiente = -1;
    // With a walk of 1, 3, 4, Enter goes from 3 to 4. From column 2, outside the walk, it goes to
    // 3, and from 4 the row is finished.
    const qsizetype i = cols.indexOf(c);
    if (i >= 0) {
        if (i + 1 < cols.size()) siguiente = cols[i + 1];
    } else {
        for (int k : cols)
            if (k > c) {
                siguiente = k;
                break;
            }
    }
    if (siguiente >= 0) {
        // The leave check runs inside this move, through currentChanged, so it is not called here
        // as well.
        setCurrent(siguiente, r);
        return;
    }
    // End of the row: the cell, then the row, are checked before moving down.
    if (!runLeave(c, r)) return;
    if (onRowDone && !runHook([&] { return onRowDone(r); })) return;
    // The count is read after the hooks, which may have added rows. On row 4 of a five-row grid it
    // becomes 6, so row 5 exists for the move.
    if (r + 1 >= rowCount()) setRowCount(r + 2);
    moveQuietly(cols.first(), r + 1);
    ensureEntryRow();
}

void StringGrid::deleteCurrentRow()
{
    commitEditor();
    const int r = row();
    // Also covers the case of no current cell, where the row is -1.
    if (r < fixedRows_) return;
    if (onDeleteRow && !runHook([&] { return onDeleteRow(r); })) return;
    const int c = qMax(col(), fixedCols_);
    removeGridRow(r, renumberOnDelete);
    // The row that moved up takes the cursor. After deleting the last of five rows, row 4, it goes
    // to row 3.
    moveQuietly(c, qBound(fixedRows_, r, rowCount() - 1));
    // The row is already gone, so an error here is only shown and cannot bring it back.
    if (onRowRemoved) runHook([&] {
            onRowRemoved(r);
            return true;
        });
}

bool StringGrid::enterText(int c, int r, const QString& text)
{
    if (r < 0 || c < 0 || r >= rowCount() || c >= columnCount()) return false;
    commitEditor();
    moveQuietly(c, r);
    setCells(c, r, text);
    userEdited(r);
    // A refusal returns false but undoes nothing: the text stays in the cell and the cursor stays
    // on it.
    return runLeave(c, r);
}

void StringGrid::setCurrentCellText(const QString& text)
{
    // An open editor must receive the text itself; written only to the cell, it would be
    // overwritten by the editor's old text at the next commit.
    if (auto* e = qobject_cast<QLineEdit*>(editor_)) {
        e->setText(text);
        commitEditor();
        return;
    }
    setCells(col(), row(), text);
    userEdited(row());
}

StringGrid* StringGrid::fromWidget(QWidget* w)
{
    // An editor is a child of the viewport, which is a child of the grid, so the grid is found on
    // the third step.
    for (int i = 0; w && i < 4; ++i, w = w->parentWidget())
        if (auto* g = qobject_cast<StringGrid*>(w)) return g;
    return nullptr;
}

}  // namespace ui
