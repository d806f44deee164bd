#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTableView>

#include "platform/db/tabledataset.h"

namespace ui {

class DataGridModel;
class DataGridDelegate;

// One column of a data grid, as a screen's component table lists it.
struct GridColumn {
    QString field;
    QString caption;
    int width = 0;          // 0 = the default width; -1 hides the column
    bool readOnly = false;  // typing refused in this column
    // A drop-down of fixed entries; with codeLength only their leading characters are stored.
    QStringList pickList;
    int codeLength = 0;
    // Shown by description, stored by code (a seller's group shown by its name).
    QList<QPair<QString, QString>> lookupList;
    QString mask;        // display mask, overriding the field's
    bool upper = false;  // typed text goes in upper case
    bool skip = false;   // Enter and Tab pass it by
};

// Rows of a TableDataset in a table view. The grid's current row is the dataset's current row:
// moving in the grid moves the dataset (posting the record in hand first; a refusal is shown
// and keeps the row), typing starts editing (unless auto edit is off), Enter moves to the next
// column and then to the next row, Down on the last row appends a row, Insert inserts one,
// Escape cancels the record in hand and Ctrl+Delete deletes the row after asking. Text a
// column cannot take (letters in a number) is refused with a message and the user stays in
// the cell with the text.
class DataGrid : public QTableView {
    Q_OBJECT
  public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setDataset(db::TableDataset* ds, const QList<GridColumn>& columns);
    db::TableDataset* dataset() const { return ds_; }
    const QList<GridColumn>& gridColumns() const { return cols_; }
    // The field of the current column: the name the lookup key looks up.
    QString currentField() const;
    // Writes a value into the current column (the lookup's write-back).
    void setCurrentFieldText(const QString& text);
    // Off: rows change only after the navigator's edit button.
    void setAutoEdit(bool on) { autoEdit_ = on; }
    bool autoEdit() const { return autoEdit_; }

    // The grid a widget belongs to: the grid itself or its open cell editor; null otherwise.
    static DataGrid* fromWidget(QWidget* w);

  Q_SIGNALS:
    // The grid got the focus; the screen points the navigator at its dataset.
    void entered(db::TableDataset* ds);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* e) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    using QTableView::edit;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

  private:
    friend class DataGridModel;
    friend class DataGridDelegate;
    void followDataset();
    void moveNext();
    void commitEditor();
    bool guarded(const std::function<void()>& fn);
    void enfocarRetenido();
    static QString textoEditor(QWidget* editor);

    QPointer<db::TableDataset> ds_;
    QList<GridColumn> cols_;
    DataGridModel* model_ = nullptr;
    bool autoEdit_ = true;
    bool syncing_ = false;
    int updater_ = 0;
    QWidget* editor_ = nullptr;
    // A cell editor whose text the column refused (letters in a number): it stays open, with
    // the text and the refusal, until the text is mended or the edit escaped.
    QPointer<QWidget> retenido_;
    QString textoRetenido_;
    QString mensajeRetenido_;
    bool rechazado_ = false;
};

// The question asked before a row is deleted from a grid or the navigator.
QString preguntaBorrarRegistro();

}  // namespace ui
