#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/db/row.h"

namespace db {

class Connection;

// How a column's value is read from what the user typed and how it is written.
enum class FieldKind {
    Text,      // text; optionally upper-cased and cut to its size
    Integer,   // whole number
    Number,    // free floating point (quantities, rates, percentages)
    Amount,    // money: rounded to 2 decimals before every write, shown "#,0.00"
    Date,      // shown and typed dd/mm/yyyy, bound as QDate
    DateTime,  // shown dd/mm/yyyy hh:mm:ss, bound as QDateTime
};

// A column the screen declares. Undeclared columns are still loaded (select *) and may be
// read and set; declaring one gives it a kind, a caption and its checks.
struct Field {
    QString name;
    FieldKind kind = FieldKind::Text;
    int size = 0;        // longest text; 0 = no limit
    bool upper = false;  // text is stored in upper case
    bool required = false;
    QString caption;  // what the required message calls it; the name when empty
    QString mask;     // display mask (num::formatear); Amount defaults to "#,0.00"

    Field& asUpper(bool on = true)
    {
        upper = on;
        return *this;
    }
    Field& asRequired(bool on = true)
    {
        required = on;
        return *this;
    }
    Field& withCaption(const QString& c)
    {
        caption = c;
        return *this;
    }
    Field& withMask(const QString& m)
    {
        mask = m;
        return *this;
    }
};

// A date as users type it: dd/mm/yyyy (or d/m/yyyy), or the digits alone, ddmmyyyy or ddmmyy
// (20yy). An invalid date for anything else. Date fields and grid cells read it alike.
QDate fechaDigitada(const QString& texto);

// The rows of one table that a master screen edits: loaded with bound equality filters (the
// current company, the selected master row), a current row, and the edit state of the record
// in hand. Every write is one statement with bound values inside one transaction, so a refused
// or failed post leaves the database as it was and keeps the user's input for correction.
//
// Checks are hooks that throw db::Error with the user's message (or db::Abort after showing a
// message themselves) to refuse the operation. The dataset shows nothing itself; the widgets
// that drive it (navigator, grid, bound edits) report the refusal.
//
// Moving to another row while a record is in hand posts it first (an inserted row nobody
// touched is dropped instead), so a failed check also refuses the move. A post refuses, by the
// field's name, a changed text longer than its column or a whole number beyond its range
// (db::columnLimits), whatever path it came by: nothing reaches the database.
class TableDataset : public QObject {
    Q_OBJECT
  public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Hook = std::function<void(TableDataset&)>;

    // table and key columns are identifiers chosen by the program; anything else is refused.
    TableDataset(Connection& connection, const QString& table, const QStringList& key,
                 QObject* parent = nullptr);
    ~TableDataset() override;

    // ---- Definition (before open) ----
    Field& field(const QString& name, FieldKind kind = FieldKind::Text, int size = 0);
    const Field* fieldDef(const QString& name) const;  // null when not declared
    // The caption the user sees for a column (its field's, else the first a grid column or
    // a labelled edit gave it, else its name): what messages about the column call it.
    void setCaption(const QString& column, const QString& text);
    QString caption(const QString& column) const;
    // Only rows whose column equals the value are loaded; new rows take the value.
    void setFilter(const QString& column, const QVariant& value);
    void clearFilter(const QString& column);
    QVariant filterValue(const QString& column) const;
    void setOrder(const QStringList& columns);  // default: the key
    // Value a new row starts with (before onNewRecord runs).
    void setDefault(const QString& column, const QVariant& value);
    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }
    // Detail of another dataset: each pair is (column here, column of the master). The rows
    // follow the master's current row, and new rows take the master's values.
    void setMaster(TableDataset* master, const QList<QPair<QString, QString>>& links);
    TableDataset* master() const { return master_; }

    // Hooks. A hook that throws refuses the step; after* hooks of a write run inside the
    // transaction, before the commit, so what they write (the process log) goes with it.
    Hook beforeEdit;
    Hook beforeInsert;
    Hook onNewRecord;  // defaults of a new row; does not count as a change
    Hook beforePost;
    // After the checks, inside the write's transaction, just before the row is written: where a
    // save draws its number from a counter, so a refused or failed save gives the number back.
    Hook beforeWrite;
    Hook afterPost;
    Hook beforeDelete;
    Hook afterDelete;
    Hook afterScroll;  // the current row changed (also after open and refresh)
    Hook afterCancel;

    // ---- Use ----
    void open();  // throws Error
    void close();
    bool isOpen() const { return state_ != State::Inactive; }
    void refresh();  // posts the record in hand, reloads and keeps the current row by its key

    const QString& table() const { return table_; }
    const QStringList& key() const { return key_; }
    QStringList columns() const;  // every loaded column, in table order
    bool hasColumn(const QString& column) const;
    Connection& connection() const { return c_; }

    int count() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }
    int position() const { return pos_; }  // -1 when empty
    bool atFirst() const { return pos_ <= 0; }
    bool atLast() const { return pos_ < 0 || pos_ >= count() - 1; }
    void first() { moveTo(0); }
    void prior() { moveTo(pos_ - 1); }
    void next() { moveTo(pos_ + 1); }
    void last() { moveTo(count() - 1); }
    void moveTo(int row);  // clamps; posts the record in hand first

    State state() const { return state_; }
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }
    bool isModified() const { return !modified_.isEmpty(); }

    // Values of the current row (the record in hand while editing).
    QVariant value(const QString& column) const;
    QString str(const QString& column) const;
    double dbl(const QString& column) const;
    qint64 integer(const QString& column) const;
    QDate date(const QString& column) const;
    QVariant valueAt(int row, const QString& column) const;
    // Text as shown: dates dd/mm/yyyy, numbers through the field's mask.
    QString displayText(const QString& column) const;
    QString displayTextAt(int row, const QString& column) const;
    // The current row with every column, for the process log's record images.
    Row record() const;

    // Sets a value of the record in hand; while browsing it starts editing first.
    void setValue(const QString& column, const QVariant& value);
    // Sets a value from what the user typed, converted by the field's kind (an undeclared
    // column by the type the engine gives it); throws Error of kind InvalidValue for a number
    // or date that cannot be read, text with letters in a numeric column among them.
    void setText(const QString& column, const QString& text);

    // What a post shows when the engine refuses the row for a duplicate key; empty leaves the
    // layer's own text.
    void setDuplicateKeyMessage(const QString& text);
    const QString& duplicateKeyMessage() const { return duplicateKeyMessage_; }

    void edit();
    void insert();  // a new row before the current one
    void append();  // a new row at the end
    void post();
    void cancel();
    void remove();  // deletes the current row
    // Posts a record in hand (drops an untouched new row); what every move does first.
    void checkBrowseMode();

    // Widgets that hold typed text not yet in the record register here; every post and move
    // asks them to write it first (a conversion error stops the post).
    int addUpdater(std::function<void()> fn);
    void removeUpdater(int id);
    void updateRecord();

  Q_SIGNALS:
    void reset();  // rows reloaded, or the dataset closed
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged();

  private:
    int col(const QString& column) const;  // throws Error on an unknown column
    void load();
    void setState(State s);
    void startRecord(int at);
    void writeRecord();
    void reloadRow(const QVariantList& keyValues);
    void scrolled();
    void followMaster();
    FieldKind columnKind(const QString& column) const;
    QVariant convert(const QString& column, const QString& text) const;
    QVariant convert(const Field* f, const QString& text) const;
    // Refuses, by the field's caption, a number beyond the range of a whole-number column.
    void verificarRango(const QString& column, double valor) const;
    QVariantList keyOf(const QVariantList& row) const;

    Connection& c_;
    QString table_;
    QStringList key_;
    QList<Field> fields_;
    QHash<QString, QString> captions_;  // by lower-case column, from grids and labelled edits
    QList<QPair<QString, QVariant>> filters_;
    QList<QPair<QString, QVariant>> defaults_;
    QStringList order_;
    bool readOnly_ = false;
    QString duplicateKeyMessage_;
    QPointer<TableDataset> master_;
    QList<QPair<QString, QString>> links_;
    QList<QPointer<TableDataset>> details_;

    std::shared_ptr<const Columns> columns_;
    QList<QVariantList> rows_;
    int pos_ = -1;
    State state_ = State::Inactive;
    QVariantList original_;  // the row as loaded, for the key of an update
    QSet<int> modified_;
    QList<QPair<int, std::function<void()>>> updaters_;
    int nextUpdater_ = 0;
};

// Adds a step to a hook that may already hold one: the earlier step runs first and a refusal
// from it stops the later ones. Screens, core's master rules and a subsystem's own rules all add
// to the same hooks this way, so none replaces another's check.
//   db::chain(t->beforePost, [](db::TableDataset& d) { ... });
inline void chain(TableDataset::Hook& hook, TableDataset::Hook extra)
{
    if (!extra) return;
    if (!hook) {
        hook = std::move(extra);
        return;
    }
    hook = [previous = std::move(hook), extra = std::move(extra)](TableDataset& d) {
        previous(d);
        extra(d);
    };
}

}  // namespace db
