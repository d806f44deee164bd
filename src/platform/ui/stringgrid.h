#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QTableWidget>
#include <functional>

namespace ui {

// The string grid of the document screens: every cell is text, addressed by column and row
// (cells(col, row), fixed rows and columns counted as the system counts them). A screen says
// per column what it is (hidden, right-aligned, typing refused, lookup field) and hooks its
// rules in; the grid does the walking:
//
//   - Enter moves to the next column of the Enter walk (by default the visible columns that
//     accept typing); at the end of the row it asks onRowDone, then goes to the first column of
//     the next row, appending one after the last.
//   - Leaving a cell (Enter, Tab, arrows, click, setCurrent) first asks onCellLeave for the cell
//     being left; false, or a db::Error it throws (its text is shown), keeps the cursor there.
//   - Ctrl+Delete removes the current row (removeGridRow) unless onDeleteRow refuses.
//   - With an entry row, the grid always ends with one empty row for the next line.
//   - The lookup field of the current column is published for F5 (lookupField(), the signal
//     lookupFieldChanged and the process-wide publisher the core installs).
//   - enterText fills a cell from code through the same leave hook, as if typed.
class StringGrid : public QTableWidget {
    Q_OBJECT
  public:
    explicit StringGrid(QWidget* parent = nullptr);

    // ---- Cells ----
    QString cells(int col, int row) const;
    // Out of range cells are ignored. Programmatic writes run no hook.
    void setCells(int col, int row, const QString& text);
    int col() const { return currentColumn(); }
    int row() const { return currentRow(); }
    // Moves the cursor as the user would: the leave hook of the current cell runs first.
    // Returns false when the move was refused.
    bool setCurrent(int col, int row);
    bool isRowEmpty(int row) const;  // every cell blank

    int fixedRows() const { return fixedRows_; }
    int fixedCols() const { return fixedCols_; }
    void setFixedRows(int n);
    void setFixedCols(int n);

    // ---- Columns ----
    // Header captions (the header control above the grid); no captions hides the header.
    void setCaptions(const QStringList& captions);
    // -1 hides the column (the system's width -1); any other value shows it with that width.
    void setColWidth(int col, int width);
    void setRightAligned(int col, bool on = true);
    bool isRightAligned(int col) const { return right_.contains(col); }
    // Typing is refused in the column; the cell can still be selected.
    void setReadOnlyColumn(int col, bool on = true);
    bool isReadOnlyColumn(int col) const { return readOnly_.contains(col); }
    // Field name the lookup key uses while the cursor is in the column ("art_codigo").
    void setLookupField(int col, const QString& field);
    QString lookupField() const;  // of the current column; empty when none
    // Columns the Enter walk visits, in order; empty restores the default.
    void setEnterColumns(const QList<int>& cols) { enterCols_ = cols; }
    QList<int> enterColumns() const;

    // ---- Rows ----
    void setEntryRow(bool on);
    bool hasEntryRow() const { return entryRow_; }
    // Appends an empty row when the last one is not empty (entry-row grids only).
    void ensureEntryRow();
    // Removes a row the system's way: the rows below move up and the count drops by one; with
    // renumber, column 0 of each moved row that holds an item number takes its new row number.
    // A grid with one row beyond the fixed ones only empties it; a row past the end does nothing.
    void removeGridRow(int row, bool renumber);
    // Every cell empty; the counts stay.
    void clearCells();
    // Every cell empty, one row, and the given fixed columns.
    void reset(int fixedCols);

    // ---- Hooks ----
    std::function<bool(int col, int row)> onCellLeave;
    // Whether one cell of an editable column takes keys (unset: every cell does).
    std::function<bool(int col, int row)> onCanEdit;
    std::function<bool(int row)> onRowDone;
    std::function<bool(int row)> onDeleteRow;
    // After Ctrl+Delete removed the row: the grid holds the rows left (totals follow them).
    std::function<void(int row)> onRowRemoved;
    bool renumberOnDelete = false;

    // Fills a cell from code: the cursor goes there (no hook for the cell it leaves), the text
    // is set and the leave hook runs for the cell as if the user had typed it and moved on.
    bool enterText(int col, int row, const QString& text);
    // The Enter walk, as the key does it.
    void pressEnter();
    // Ctrl+Delete, as the key does it.
    void deleteCurrentRow();
    // Writes the text of the current cell, into the open editor too (the lookup's write-back).
    void setCurrentCellText(const QString& text);

    // The grid a widget belongs to: the grid itself or its open cell editor; null otherwise.
    static StringGrid* fromWidget(QWidget* w);
    // Where every grid publishes the lookup field of its current column (the core points it at
    // the working context's grid field).
    static void setLookupPublisher(std::function<void(const QString&)> publisher);

  Q_SIGNALS:
    void lookupFieldChanged(const QString& field);

  protected:
    using QTableWidget::edit;
    void keyPressEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void focusInEvent(QFocusEvent* e) override;

  private:
    friend class StringGridDelegate;
    bool runLeave(int col, int row);
    bool runHook(const std::function<bool()>& hook);
    void moveQuietly(int col, int row);
    void commitEditor();
    void userEdited(int row);
    void publish();
    bool inFixedArea(int col, int row) const { return row < fixedRows_ || col < fixedCols_; }

    int fixedRows_ = 0;
    int fixedCols_ = 0;
    bool entryRow_ = false;
    bool quiet_ = false;
    QSet<int> right_;
    QSet<int> readOnly_;
    QHash<int, QString> lookups_;
    QList<int> enterCols_;
    QWidget* editor_ = nullptr;
};

}  // namespace ui
