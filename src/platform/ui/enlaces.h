#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

#include "platform/db/tabledataset.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace ui {

class CodeCombo;

// Binds single controls to the columns of a dataset, as data-aware controls do: each control
// shows the current row's value, typing starts editing (the before-edit check can refuse), and
// the typed value goes into the record when the control is left or the record is posted.
// Check errors are shown and the control then shows the record's value again; a value that
// cannot be read as the column's (letters in a number) is shown, stays as typed and keeps the
// focus in the control.
class FieldBinder : public QObject {
    Q_OBJECT
  public:
    explicit FieldBinder(db::TableDataset* ds, QObject* parent = nullptr);
    ~FieldBinder() override;

    db::TableDataset* dataset() const { return ds_; }

    // An edit (or date edit) on a column; dates show dd/mm/yyyy, amounts their mask. The
    // field's size limits the length and its upper flag the case.
    void edit(QLineEdit* e, const QString& column);
    // A drop-down list: stores the entry's code (its leading characters, or its own code).
    void combo(CodeCombo* c, const QString& column);
    // A check box storing `checked` or `unchecked` ("S"/"N").
    void check(QCheckBox* c, const QString& column, const QString& checked = "S",
               const QString& unchecked = "N");
    void memo(QPlainTextEdit* m, const QString& column);
    // A read-only text worked out from the record (the name beside a code), refreshed on every
    // scroll and change.
    void computed(QLineEdit* e, std::function<QString(db::TableDataset&)> text);

    // The controls the user types the record into (computed ones left out), in binding order.
    QList<QWidget*> inputs() const;

    // Shows the record's values again in every bound control.
    void refresh();
    // Writes what is typed in the bound controls into the record (the dataset asks before a
    // post or a move).
    void flush();

  private:
    struct Binding {
        QPointer<QWidget> widget;
        QString column;
        int kind = 0;
        QString checked, unchecked;
        std::function<QString(db::TableDataset&)> text;
        bool dirty = false;
    };
    void show(Binding& b);
    void write(Binding& b);
    bool startEdit(Binding& b);
    Binding* find(QObject* w);

    QPointer<db::TableDataset> ds_;
    QList<Binding> bindings_;
    int updater_ = 0;
    bool showing_ = false;
};

}  // namespace ui
