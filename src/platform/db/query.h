#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/db/connection.h"
#include "platform/db/row.h"

namespace db {

// A value the server works out as the statement runs, bound like any other value: the statement
// names it by its expression, whose own values are bound with it. A document's number drawn by a
// statement sent just before, whose answer is not read yet, reaches the rows that carry it so.
struct ValorEnServidor {
    QString sql;  // an expression; its values named ":name", names no statement uses otherwise
    QList<QPair<QString, QVariant>> valores;
};

// SQL built line by line with named parameters (":cia_codigo"); every value is bound, none is
// pasted into the text. open() reads the whole result so it can be walked, counted and re-read.
class Query {
public:
    explicit Query(Connection& connection);
    Query(Connection& connection, const QString& sql);

    Query& sql(const QString& line);  // appends one line
    Query& clear();                   // clears SQL, parameters and rows
    Query& bind(const QString& name, const QVariant& value);
    // Binds the next "?" of the text, in the order they are written. Statements of many rows
    // built by code bind so: no name to build per value, nor to find when it runs. A text may
    // mix both kinds.
    Query& bindNext(const QVariant& value);
    QString text() const { return lines_.join('\n'); }

    Query& open();  // select; throws Error
    // A select whose rows are handed to porFila one by one as the engine gives them, none kept
    // (eof() and rows() see nothing afterwards); returns how many there were. porFila may run
    // other statements on the connection, this one's text too; what it throws ends the walk and
    // goes on to the caller.
    qsizetype forEach(const std::function<void(const Cursor&)>& porFila);
    int exec();     // statement without result; returns rows affected; throws Error
    // A write whose count nobody reads. While the connection sends without waiting (a save
    // holding its counter, on PostgreSQL) it goes without waiting for the answer, and its
    // failure is thrown by the next statement that needs one or by the commit; otherwise exec().
    void send();
    // The same for a statement whose answer is wanted, on a connection that sends without
    // waiting: the rows, or the count, reach this object when the connection reads the answers
    // (Connection::flushPending, or the next statement that needs one), which must happen while
    // it lives. Elsewhere they run at once.
    Query& openLater();
    void execLater(int* affected);

    bool eof() const { return pos_ >= rows_.size(); }
    bool isEmpty() const { return rows_.isEmpty(); }
    int recordCount() const { return static_cast<int>(rows_.size()); }
    void first() { pos_ = 0; }
    void next()
    {
        if (pos_ < rows_.size()) ++pos_;
    }
    void moveTo(int index) { pos_ = index; }
    int position() const { return static_cast<int>(pos_); }

    Row row() const;  // the current row; throws Error at eof
    QList<Row> rows() const;
    bool has(const QString& column) const { return columns_ && columns_->indexOf(column) >= 0; }
    QStringList columnNames() const { return columns_ ? columns_->names() : QStringList(); }
    std::shared_ptr<const Columns> columns() const { return columns_; }
    QVariant value(const QString& c) const { return row().value(c); }
    bool isNull(const QString& c) const { return row().isNull(c); }
    QString str(const QString& c) const { return row().str(c); }
    double dbl(const QString& c) const { return row().dbl(c); }
    qint64 integer(const QString& c) const { return row().integer(c); }
    int toInt(const QString& c) const { return row().toInt(c); }
    QDate date(const QString& c) const { return row().date(c); }
    QDateTime dateTime(const QString& c) const { return row().dateTime(c); }
    bool flag(const QString& c) const { return row().flag(c); }

    Connection& connection() const { return c_; }

private:
    void run(bool select, int* affected, bool sinEsperar = false, bool conRespuesta = false);
    QVariantList boundValues(const QStringList& names);
    // Writes each value the server works out into the text as its expression, its own values
    // bound by name.
    void expandirValoresEnServidor();

    Connection& c_;
    QStringList lines_;
    // Few per statement: a short list searched in order costs less than a hash.
    QVarLengthArray<QPair<QString, QVariant>, 8> params_;
    QVariantList positional_;  // the values of the "?", in order
    bool enServidor_ = false;  // a ValorEnServidor is bound
    bool posicionalEnServidor_ = false;  // one of positional_ is
    std::shared_ptr<const Columns> columns_;
    QList<QVariantList> rows_;
    qsizetype pos_ = 0;
};

// Rewrites ":name" placeholders to "?" and returns the names in order; a "?" already in the
// text is a placeholder too, named "" (bound by position). Quoted text, quoted identifiers,
// comments and "::" casts are left alone.
QString positionalSql(const QString& sql, QStringList* names);

// Whether the text holds a control character other than tab and line ends; such text is never
// bound (Query refuses it).
bool hasControlCharacter(const QString& text);

// Escapes the LIKE wildcards of user text; use with "like :p escape '\'".
QString escapeLike(const QString& text);

}  // namespace db
