/*
 * Keeps the rows of one table in memory with a current row and an edit state, and writes a changed
 * record back with a single insert or update. Typed text passes through convert() and setValue()
 * into the current row, and modified_ records which columns differ. post() then checks the record,
 * writes it inside a transaction, reads the row back and returns to browsing. columns_, rows_,
 * pos_ and state_ must agree at each signal, because listeners read them. Linked details turn the
 * master's values into filters and reload when those values change.
 */
#include "platform/db/tabledataset.h"

#include <QRegularExpression>

#include "platform/db/limites.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace db {

QDate fechaDigitada(const QString& texto)
{
    const QString t = texto.trimmed();
    static const QRegularExpression soloDigitos("^[0-9]+$");
    if (soloDigitos.match(t).hasMatch()) {
        if (t.size() == 8) return QDate::fromString(t, "ddMMyyyy");
        // The century goes between month and year: "150324" becomes "1503" + "20" + "24", that is
        // 15 March 2024.
        if (t.size() == 6) return QDate::fromString(t.left(4) + "20" + t.mid(4), "ddMMyyyy");
        // Digits of another length, such as "1503", stop here and are not tried against the slash
        // formats.
        return {};
    }
    QDate d = QDate::fromString(t, "dd/MM/yyyy");
    // The first format wants two-digit days and months; this one also takes "5/3/2024".
    if (!d.isValid()) d = QDate::fromString(t, "d/M/yyyy");
    return d;
}

namespace {

// Table and column names are joined into the SQL text, where they cannot be bound as values, so a
// name must match this pattern before it gets there. The lower-cased result is what fields_,
// filters_, defaults_ and key_ store, which lets lookups compare with plain equality.
QString identificador(const QString& nombre)
{
    static const QRegularExpression valido("^[A-Za-z_][A-Za-z0-9_]*$");
    if (!valido.match(nombre).hasMatch())
        throw Error("Nombre de tabla o columna no válido: " + nombre);
    return nombre.toLower();
}

// Decides what a required field refuses: null, or text made only of blanks. A zero or any other
// non-text value counts as filled.
bool vacio(const QVariant& v)
{
    if (v.isNull()) return true;
    if (v.typeId() == QMetaType::QString) return v.toString().trimmed().isEmpty();
    return false;
}

// Picks the values that post() compares with the column's range; any other type skips that check.
bool esNumero(const QVariant& v)
{
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return true;
        default:
            return false;
    }
}

// Dates are handled before the final toString(), which would give them in ISO form.
QString comoTexto(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString("dd/MM/yyyy");
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString("dd/MM/yyyy hh:mm:ss");
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives "0.3", not
    // "0.30000000000000004".
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

}  // namespace

TableDataset::TableDataset(Connection& connection, const QString& table, const QStringList& key,
                           QObject* parent)
    : QObject(parent), c_(connection), table_(identificador(table))
{
    for (const QString& k : key) key_ << identificador(k);
    // The key order stands until setOrder() replaces it; an empty list there leaves the query
    // without an order by.
    order_ = key_;
}

// Unlinks both ways, so no detail keeps this object as its master and no master keeps it in its
// list. It runs before QObject's own destructor clears the guarded pointers, so removeAll() can
// still find this entry.
TableDataset::~TableDataset()
{
    for (const auto& d : details_)
        if (d) d->master_ = nullptr;
    if (master_) master_->details_.removeAll(QPointer<TableDataset>(this));
}

// Declaring a column again changes its kind and size but keeps its caption, mask and flags. The
// reference points into fields_, so use it at once: a later declaration may move the list's
// storage.
Field& TableDataset::field(const QString& name, FieldKind kind, int size)
{
    const QString n = identificador(name);
    for (Field& f : fields_)
        if (f.name == n) {
            f.kind = kind;
            f.size = size;
            return f;
        }
    fields_.append(Field{n, kind, size});
    return fields_.last();
}

// The name is lower-cased but not validated, so a malformed one gives null instead of an
// exception.
const Field* TableDataset::fieldDef(const QString& name) const
{
    const QString n = name.toLower();
    for (const Field& f : fields_)
        if (f.name == n) return &f;
    return nullptr;
}

// Holds one value per column, the last one set. The rows already loaded do not change until the
// next load().
void TableDataset::setFilter(const QString& column, const QVariant& value)
{
    const QString n = identificador(column);
    for (auto& f : filters_)
        if (f.first == n) {
            f.second = value;
            return;
        }
    filters_.append({n, value});
}

void TableDataset::clearFilter(const QString& column)
{
    const QString n = column.toLower();
    filters_.removeIf([&](const auto& f) { return f.first == n; });
}

// Null means either that the column has no filter or that its filter value is null.
QVariant TableDataset::filterValue(const QString& column) const
{
    const QString n = column.toLower();
    for (const auto& f : filters_)
        if (f.first == n) return f.second;
    return {};
}

void TableDataset::setOrder(const QStringList& columns)
{
    order_.clear();
    for (const QString& c : columns) order_ << identificador(c);
}

void TableDataset::setDefault(const QString& column, const QVariant& value)
{
    const QString n = identificador(column);
    for (auto& d : defaults_)
        if (d.first == n) {
            d.second = value;
            return;
        }
    defaults_.append({n, value});
}

void TableDataset::setReadOnly(bool on)
{
    readOnly_ = on;
    Q_EMIT stateChanged();
}

// Only records the link and loads nothing; load() later copies the master's values into filters.
// The old master's list is left first, so a dataset is never notified by two masters. A null
// master detaches it.
void TableDataset::setMaster(TableDataset* master, const QList<QPair<QString, QString>>& links)
{
    if (master_) master_->details_.removeAll(QPointer<TableDataset>(this));
    master_ = master;
    links_.clear();
    for (const auto& l : links) links_.append({identificador(l.first), identificador(l.second)});
    if (master_) master_->details_.append(this);
}

// ---- Loading ----

int TableDataset::col(const QString& column) const
{
    // Before the first load there is no column list, so any name fails here. close() keeps the
    // list, so names still resolve after it.
    const int i = columns_ ? columns_->indexOf(column) : -1;
    if (i < 0) throw missingColumnError(column);
    return i;
}

QStringList TableDataset::columns() const
{
    return columns_ ? columns_->names() : QStringList();
}

bool TableDataset::hasColumn(const QString& column) const
{
    return columns_ && columns_->indexOf(column) >= 0;
}

// Replaces the rows but leaves pos_ and state_ alone: each caller must set pos_ again before it
// emits a signal, since the old index may lie beyond the new rows.
void TableDataset::load()
{
    if (master_) {
        for (const auto& l : links_) {
            QVariant v;
            // Without a current master row the value stays null. In SQL an equality with null is
            // never true, so the detail loads no rows instead of those of every master.
            if (master_->isOpen() && master_->position() >= 0) v = master_->value(l.second);
            setFilter(l.first, v);
        }
    }
    Query q(c_);
    q.sql("select * from " + table_);
    for (int i = 0; i < filters_.size(); ++i) {
        // The index keeps parameter names distinct: two filters a and b give "where a = :f0 and b
        // = :f1".
        q.sql(QString(i == 0 ? " where " : "   and ") + filters_[i].first + " = :f" +
              QString::number(i));
        q.bind("f" + QString::number(i), filters_[i].second);
    }
    if (!order_.isEmpty()) q.sql(" order by " + order_.join(", "));
    q.open();
    columns_ = q.columns();
    // The old rows go only after the query has run, so a failure in open() leaves them in place.
    rows_.clear();
    for (const Row& r : q.rows()) rows_.append(r.values());
    modified_.clear();
    original_.clear();
}

// Does nothing when already open; refresh() is the call that reloads. The state is set before
// reset() is emitted, so listeners already see an open dataset.
void TableDataset::open()
{
    if (isOpen()) return;
    load();
    pos_ = rows_.isEmpty() ? -1 : 0;
    setState(State::Browse);
    Q_EMIT reset();
    scrolled();
}

// A record in hand is discarded here, not posted; a caller that wants it saved must post first.
void TableDataset::close()
{
    if (!isOpen()) return;
    rows_.clear();
    pos_ = -1;
    modified_.clear();
    original_.clear();
    setState(State::Inactive);
    Q_EMIT reset();
    // The state is already Inactive, so details read null link values and reload as empty.
    for (const auto& d : details_)
        if (d && d->isOpen()) d->followMaster();
}

QVariantList TableDataset::keyOf(const QVariantList& row) const
{
    QVariantList k;
    for (const QString& c : key_) k << row.value(col(c));
    return k;
}

void TableDataset::refresh()
{
    if (!isOpen()) return;
    checkBrowseMode();
    // The key is read after checkBrowseMode(), because that call can post a changed key or drop a
    // new row.
    const QVariantList clave = pos_ >= 0 ? keyOf(rows_[pos_]) : QVariantList();
    load();
    pos_ = rows_.isEmpty() ? -1 : 0;
    // If the row with that key is gone, the position stays at the first row. An empty key, from no
    // current row, skips the search.
    for (int i = 0; i < rows_.size() && !clave.isEmpty(); ++i)
        if (keyOf(rows_[i]) == clave) {
            pos_ = i;
            break;
        }
    Q_EMIT reset();
    scrolled();
}

void TableDataset::setState(State s)
{
    if (state_ == s) return;
    state_ = s;
    Q_EMIT stateChanged();
}

// Details reload before afterScroll runs, so the hook finds them on the new master row.
void TableDataset::scrolled()
{
    Q_EMIT currentChanged(pos_);
    for (const auto& d : details_)
        if (d && d->isOpen()) d->followMaster();
    if (afterScroll) afterScroll(*this);
}

// Compares the master's link values with the filters of the last load, and reloads only on a
// difference. This lets the master call it after each change: editing a column outside the links
// leaves the detail's rows, position and record in hand untouched.
void TableDataset::followMaster()
{
    if (!master_) return;
    bool cambia = false;
    for (const auto& l : links_) {
        QVariant v;
        if (master_->isOpen() && master_->position() >= 0) v = master_->value(l.second);
        if (filterValue(l.first) != v) cambia = true;
    }
    if (!cambia) return;
    // The detail's record in hand belongs to the old master row: it goes first.
    checkBrowseMode();
    load();
    pos_ = rows_.isEmpty() ? -1 : 0;
    Q_EMIT reset();
    scrolled();
}

// ---- Moving ----

int TableDataset::addUpdater(std::function<void()> fn)
{
    // Ids start at 1 and are not reused after a removal, so a stale id cannot remove another
    // widget's updater.
    updaters_.append({++nextUpdater_, std::move(fn)});
    return nextUpdater_;
}

void TableDataset::removeUpdater(int id)
{
    updaters_.removeIf([id](const auto& u) { return u.first == id; });
}

void TableDataset::updateRecord()
{
    if (!isEditing()) return;
    // Runs over a copy, so an updater may register or remove updaters without disturbing the loop.
    const auto copia = updaters_;
    for (const auto& u : copia) u.second();
}

void TableDataset::checkBrowseMode()
{
    // Pending typed text goes in first, because modified_ decides below whether a new row is
    // posted or dropped. Details being edited are settled before the master's own record.
    updateRecord();
    for (const auto& d : details_)
        if (d && d->isEditing()) d->checkBrowseMode();
    if (state_ == State::Insert && modified_.isEmpty()) {
        cancel();
    } else if (isEditing()) {
        post();
    }
}

void TableDataset::moveTo(int row)
{
    if (!isOpen() || rows_.isEmpty()) return;
    row = qBound(0, row, count() - 1);
    if (row == pos_) return;
    // With an untouched new row at 2 and a target of 5, dropping row 2 leaves the wanted row at 4.
    if (state_ == State::Insert && modified_.isEmpty() && row > pos_) --row;  // the row goes
    checkBrowseMode();
    if (rows_.isEmpty()) return;
    // Settling the record can shorten the list, so the target is clamped again.
    row = qBound(0, row, count() - 1);
    // Calling next() from an untouched new row at 2 ends here: the target 3 became 2, and cancel()
    // has already left the position at 2.
    if (row == pos_) {
        Q_EMIT currentChanged(pos_);
        return;
    }
    pos_ = row;
    scrolled();
}

// ---- Values ----

QVariant TableDataset::value(const QString& column) const
{
    if (pos_ < 0) {
        col(column);  // unknown columns still fail
        return {};
    }
    return rows_[pos_].value(col(column));
}

// A row out of range gives null before the column name is looked at, so here an unknown column
// fails only for an existing row.
QVariant TableDataset::valueAt(int row, const QString& column) const
{
    if (row < 0 || row >= count()) return {};
    return rows_[row].value(col(column));
}

QString TableDataset::str(const QString& column) const
{
    return comoTexto(value(column));
}

double TableDataset::dbl(const QString& column) const
{
    const QVariant v = value(column);
    return v.isNull() ? 0.0 : v.toDouble();
}

qint64 TableDataset::integer(const QString& column) const
{
    return variantToInteger(value(column));
}

QDate TableDataset::date(const QString& column) const
{
    return variantToDate(value(column));
}

QString TableDataset::displayText(const QString& column) const
{
    return displayTextAt(pos_, column);
}

QString TableDataset::displayTextAt(int row, const QString& column) const
{
    const QVariant v = valueAt(row, column);
    if (v.isNull()) return {};
    const Field* f = fieldDef(column);
    if (!f) return comoTexto(v);
    switch (f->kind) {
        case FieldKind::Date: {
            const QDate d = variantToDate(v);
            // A value that cannot be read as a date is shown as its plain text instead of a blank.
            return d.isValid() ? d.toString("dd/MM/yyyy") : comoTexto(v);
        }
        case FieldKind::DateTime: {
            const QDateTime d = variantToDateTime(v);
            return d.isValid() ? d.toString("dd/MM/yyyy hh:mm:ss") : comoTexto(v);
        }
        case FieldKind::Integer:
            return f->mask.isEmpty()
                       ? QString::number(variantToInteger(v))
                       : num::formatear(static_cast<double>(variantToInteger(v)), f->mask);
        case FieldKind::Number:
        case FieldKind::Amount: {
            const QString mascara =
                !f->mask.isEmpty() ? f->mask : (f->kind == FieldKind::Amount ? "#,0.00" : "");
            return num::formatear(v.toDouble(), mascara);
        }
        case FieldKind::Text:
            break;
    }
    return comoTexto(v);
}

// Built from the row in memory, so it includes changes not yet posted.
Row TableDataset::record() const
{
    if (pos_ < 0 || !columns_) return {};
    return Row(columns_, rows_[pos_]);
}

FieldKind TableDataset::columnKind(const QString& column) const
{
    if (const Field* f = fieldDef(column)) return f->kind;
    // An undeclared column is read by the type the engine gives it.
    switch (columns_ ? columns_->typeOf(column) : QMetaType::UnknownType) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return FieldKind::Integer;
        case QMetaType::Double:
        case QMetaType::Float:
            return FieldKind::Number;
        default:
            return FieldKind::Text;
    }
}

void TableDataset::setCaption(const QString& column, const QString& text)
{
    const QString c = column.toLower();
    // The first text given wins; a blank one does not take the place.
    if (text.trimmed().isEmpty() || captions_.contains(c)) return;
    captions_.insert(c, text.trimmed());
}

QString TableDataset::caption(const QString& column) const
{
    if (const Field* f = fieldDef(column); f && !f->caption.isEmpty()) return f->caption;
    return captions_.value(column.toLower(), column);
}

void TableDataset::verificarRango(const QString& column, double valor) const
{
    const ColumnLimits l = columnLimits(table_, column);
    // Columns without whole-number limits accept any value here. Both bounds are inclusive: with
    // limits 0 and 255, 255 passes and 256 throws.
    if (!l.whole) return;
    if (valor >= static_cast<double>(l.minimum) && valor <= static_cast<double>(l.maximum)) return;
    throw Error("El campo '" + caption(column) + "' está fuera del rango permitido (" +
                    QString::number(l.minimum) + " a " + QString::number(l.maximum) + ").",
                Error::Kind::InvalidValue);
}

QVariant TableDataset::convert(const QString& column, const QString& text) const
{
    const Field* f = fieldDef(column);
    if (!f) {
        const FieldKind kind = columnKind(column);
        // Undeclared text is kept exactly as typed, blanks included; only an empty text becomes
        // null.
        if (kind == FieldKind::Text) return text.isEmpty() ? QVariant() : QVariant(text);
        // A temporary field carries the inferred kind, so undeclared numbers go through the same
        // parsing and range checks as declared ones.
        const Field inferido{column.toLower(), kind};
        return convert(&inferido, text);
    }
    return convert(f, text);
}

QVariant TableDataset::convert(const Field* f, const QString& text) const
{
    const QString t = text.trimmed();
    switch (f->kind) {
        case FieldKind::Text: {
            // Upper-casing comes before the cut because it can lengthen text: with size 3, "maß"
            // becomes "MASS" and then "MAS".
            QString v = f->upper ? text.toUpper() : text;
            if (f->size > 0) v = v.left(f->size);
            return v.isEmpty() ? QVariant() : QVariant(v);
        }
        // Text that is no number is refused: read as 0 it would be saved as 0 without a word.
        case FieldKind::Integer: {
            if (t.isEmpty()) return {};
            bool ok = false;
            const double d = num::leerCampo(t, &ok);
            // A fraction is refused, not truncated: 12.5 differs from its whole part 12 and
            // throws, while 12.0 passes.
            if (!ok || d != static_cast<double>(static_cast<qint64>(d)))
                throw Error("'" + text + "' no es un valor entero válido.",
                            Error::Kind::InvalidValue);
            // Refused here rather than by the server, which names no field.
            verificarRango(f->name, d);
            return static_cast<qint64>(d);
        }
        case FieldKind::Number:
        case FieldKind::Amount: {
            if (t.isEmpty()) return {};
            bool ok = false;
            const double d = num::leerCampo(t, &ok);
            if (!ok) throw Error(num::textoNoNumerico(text), Error::Kind::InvalidValue);
            return f->kind == FieldKind::Amount ? num::redondearMonto(d) : d;
        }
        case FieldKind::Date: {
            if (t.isEmpty()) return {};
            const QDate d = fechaDigitada(t);
            if (!d.isValid())
                throw Error("'" + text + "' no es una fecha válida.", Error::Kind::InvalidValue);
            return d;
        }
        case FieldKind::DateTime: {
            if (t.isEmpty()) return {};
            // Each format must match the whole text: "15/03/2024 08:30" is read by the second, and
            // a date alone by the third, at midnight.
            for (const char* formato : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "dd/MM/yyyy"}) {
                const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(formato));
                if (d.isValid()) return d;
            }
            throw Error("'" + text + "' no es una fecha válida.", Error::Kind::InvalidValue);
        }
    }
    return text;
}

void TableDataset::setValue(const QString& column, const QVariant& v)
{
    if (!isOpen()) throw Error("La tabla " + table_ + " no está abierta.");
    // The column is resolved before edit(), so an unknown name fails without starting an edit.
    const int i = col(column);
    if (!isEditing()) edit();
    QVariant nuevo = v;
    // Only declared text fields are adjusted here. Values of other kinds are stored as given;
    // setText() is the path that parses them.
    if (const Field* f = fieldDef(column); f && f->kind == FieldKind::Text && !v.isNull()) {
        QString t = comoTexto(v);
        if (f->upper) t = t.toUpper();
        if (f->size > 0) t = t.left(f->size);
        nuevo = t.isEmpty() ? QVariant() : QVariant(t);
    }
    // Taken after edit(), which on an empty dataset inserts a row and sets pos_.
    QVariant& actual = rows_[pos_][i];
    // A null integer and 0 can compare equal, so nullness is compared too; otherwise a change from
    // null to 0 would be lost.
    if (actual == nuevo && actual.isNull() == nuevo.isNull()) return;
    actual = nuevo;
    modified_.insert(i);
    Q_EMIT rowChanged(pos_);
    for (const auto& d : details_)
        if (d && d->isOpen()) d->followMaster();
}

void TableDataset::setText(const QString& column, const QString& text)
{
    setValue(column, convert(column, text));
}

void TableDataset::setDuplicateKeyMessage(const QString& text)
{
    duplicateKeyMessage_ = text;
}

// ---- Editing ----

void TableDataset::edit()
{
    if (!isOpen()) throw Error("La tabla " + table_ + " no está abierta.");
    if (isEditing()) return;
    // With no row to edit, editing starts a new record instead.
    if (rows_.isEmpty()) {
        insert();
        return;
    }
    if (readOnly_) throw Error("Los datos no pueden ser modificados.");
    if (beforeEdit) beforeEdit(*this);
    // This copy serves twice: cancel() restores it, and writeRecord() takes the old key from it.
    original_ = rows_[pos_];
    modified_.clear();
    setState(State::Edit);
}

void TableDataset::insert()
{
    // The new row takes the current index: inserted at 3, it pushes the old row 3 to 4.
    startRecord(pos_ < 0 ? 0 : pos_);
}

void TableDataset::append()
{
    // Settling the record first matters because it may drop an untouched new row, and count() must
    // be read after that. A closed dataset is left for startRecord() to refuse.
    if (isOpen()) checkBrowseMode();
    startRecord(count());
}

void TableDataset::startRecord(int at)
{
    if (!isOpen()) throw Error("La tabla " + table_ + " no está abierta.");
    if (readOnly_) throw Error("Los datos no pueden ser modificados.");
    checkBrowseMode();
    // checkBrowseMode() may have removed a row since the caller chose the index.
    at = qBound(0, at, count());
    if (beforeInsert) beforeInsert(*this);
    QVariantList fila(columns_->names().size());
    auto poner = [&](const QString& c, const QVariant& v) {
        const int i = columns_->indexOf(c);
        if (i >= 0) fila[i] = v;
    };
    // Filter values go in first, so a default for the same column replaces them. Names the table
    // lacks are skipped.
    for (const auto& f : filters_) poner(f.first, f.second);
    for (const auto& d : defaults_) poner(d.first, d.second);
    rows_.insert(at, fila);
    pos_ = at;
    original_.clear();
    modified_.clear();
    // The state changes before onNewRecord runs, so setValue() calls in that hook write to this
    // row instead of starting another edit.
    setState(State::Insert);
    Q_EMIT rowInserted(at);
    try {
        if (onNewRecord) onNewRecord(*this);
    } catch (...) {
        // A hook that throws takes the new row back out, and the exception goes on to the caller.
        // afterCancel does not run on this path.
        rows_.removeAt(at);
        pos_ = rows_.isEmpty() ? -1 : qMin(at, count() - 1);
        setState(State::Browse);
        Q_EMIT rowRemoved(at);
        Q_EMIT currentChanged(pos_);
        throw;
    }
    // Values set by the hook are forgotten as changes, so a new row the user leaves untouched is
    // still dropped by checkBrowseMode().
    modified_.clear();
    Q_EMIT currentChanged(pos_);
    for (const auto& d : details_)
        if (d && d->isOpen()) d->followMaster();
}

// modified_, original_ and the state change only after the commit, so an exception before it
// leaves the record in hand, still being edited.
void TableDataset::post()
{
    if (!isEditing()) return;
    updateRecord();
    // Runs ahead of the checks, so values this hook fills in are checked as well.
    if (beforePost) beforePost(*this);
    // Required: the key, and the declared required fields.
    auto exigir = [&](const QString& c) {
        if (vacio(rows_[pos_].value(col(c))))
            throw Error("El campo '" + caption(c) + "' debe tener un valor.");
    };
    for (const QString& k : key_) exigir(k);
    for (const Field& f : fields_)
        if (f.required && hasColumn(f.name)) exigir(f.name);
    // A text longer than its column (pasted into a cell, set by code past the entry's bound) is
    // refused here, named, before the database: SQLite would store it whole and PostgreSQL
    // answer with its own error.
    for (const int i : std::as_const(modified_)) {
        const QVariant v = rows_[pos_].value(i);
        if (v.isNull()) continue;
        const QString nombre = columns_->names().value(i);
        // A whole number set by code past its column's range, the same way.
        if (esNumero(v)) verificarRango(nombre, v.toDouble());
        if (v.typeId() != QMetaType::QString) continue;
        const int ancho = columnLimits(table_, nombre).width;
        if (ancho <= 0 || v.toString().size() <= ancho) continue;
        throw Error("El campo '" + caption(nombre) + "' no puede tener más de " +
                        QString::number(ancho) + " caracteres.",
                    Error::Kind::InvalidValue);
    }
    // Amounts go to the database rounded to cents.
    for (const Field& f : fields_) {
        if (f.kind != FieldKind::Amount || !hasColumn(f.name)) continue;
        QVariant& v = rows_[pos_][col(f.name)];
        if (!v.isNull()) {
            const double r = num::redondearMonto(v.toDouble());
            // A whole number or a text in an amount column is also replaced by a double. Marking
            // the column as modified is what puts the rounded value into the update.
            if (v.typeId() != QMetaType::Double || v.toDouble() != r) {
                v = r;
                modified_.insert(col(f.name));
            }
        }
    }
    Transaction t(c_);
    if (beforeWrite) beforeWrite(*this);
    try {
        writeRecord();
    } catch (const Error& e) {
        // The key the checks let through was taken meanwhile, or the table has no check: the
        // screen's own words for it.
        if (e.isDuplicateKey() && !duplicateKeyMessage_.isEmpty())
            throw Error(duplicateKeyMessage_, Error::Kind::DuplicateKey);
        throw;
    }
    // Reads back, inside the transaction, what the database stored, including columns it filled
    // itself, so afterPost sees the final row.
    reloadRow(keyOf(rows_[pos_]));
    if (afterPost) afterPost(*this);
    t.commit();
    modified_.clear();
    original_.clear();
    setState(State::Browse);
    Q_EMIT rowChanged(pos_);
    for (const auto& d : details_)
        if (d && d->isOpen()) d->followMaster();
}

void TableDataset::writeRecord()
{
    const QStringList nombres = columns_->names();
    Query q(c_);
    if (state_ == State::Insert) {
        QStringList cols;
        QStringList marcas;
        int n = 0;
        for (int i = 0; i < nombres.size(); ++i) {
            const QVariant& v = rows_[pos_][i];
            // Null columns are left out of the insert, so the database applies its own defaults.
            // The counter advances only for bound values: (5, null, "A") uses :v0 and :v1.
            if (v.isNull()) continue;
            const QString p = ":v" + QString::number(n++);
            cols << identificador(nombres[i]);
            marcas << p;
            q.bind(p.mid(1), v);
        }
        q.sql("insert into " + table_ + " (" + cols.join(", ") + ")");
        q.sql("values (" + marcas.join(", ") + ")");
        q.exec();
        return;
    }
    // A post without changes sends no update.
    if (modified_.isEmpty()) return;
    QStringList sets;
    int n = 0;
    for (int i = 0; i < nombres.size(); ++i) {
        if (!modified_.contains(i)) continue;
        const QString p = ":v" + QString::number(n++);
        sets << identificador(nombres[i]) + " = " + p;
        // Unlike the insert, an update binds nulls too; that is how a cleared column reaches the
        // table.
        q.bind(p.mid(1), rows_[pos_][i]);
    }
    q.sql("update " + table_ + " set " + sets.join(", "));
    for (int k = 0; k < key_.size(); ++k) {
        const QString p = ":k" + QString::number(k);
        q.sql(QString(k == 0 ? " where " : "   and ") + key_[k] + " = " + p);
        // The key comes from the row as it was before editing, so a record whose key was changed
        // is still found.
        q.bind(p.mid(1), original_.value(col(key_[k])));
    }
    // No affected row means that none has the original key any more.
    if (q.exec() == 0) throw Error("El registro fue modificado o borrado por otro usuario.");
}

// Searches by key alone, without the filters or the order: a record that no longer matches a
// filter stays in its place until the next load().
void TableDataset::reloadRow(const QVariantList& keyValues)
{
    Query q(c_);
    q.sql("select * from " + table_);
    for (int k = 0; k < key_.size(); ++k) {
        const QString p = ":k" + QString::number(k);
        q.sql(QString(k == 0 ? " where " : "   and ") + key_[k] + " = " + p);
        q.bind(p.mid(1), keyValues.value(k));
    }
    q.open();
    // If no row has this key, the values in memory stay as they are.
    if (q.isEmpty()) return;
    const Row r = q.row();
    QVariantList fila(columns_->names().size());
    for (int i = 0; i < fila.size(); ++i) {
        const QString n = columns_->names()[i];
        // Values are matched by name, so each lands at its index in columns_ whatever order this
        // query returns.
        if (r.has(n)) fila[i] = r.value(n);
    }
    rows_[pos_] = fila;
}

void TableDataset::cancel()
{
    if (!isEditing()) return;
    if (state_ == State::Insert) {
        const int at = pos_;
        rows_.removeAt(at);
        // The row that moved into the gap becomes current, or the last one: cancelling row 4 of 0
        // to 4 leaves the position at 3.
        pos_ = rows_.isEmpty() ? -1 : qMin(at, count() - 1);
        modified_.clear();
        setState(State::Browse);
        Q_EMIT rowRemoved(at);
        if (afterCancel) afterCancel(*this);
        scrolled();
        return;
    }
    rows_[pos_] = original_;
    original_.clear();
    modified_.clear();
    setState(State::Browse);
    Q_EMIT rowChanged(pos_);
    // Link columns may have been changed during the edit, so details return to the restored
    // values.
    for (const auto& d : details_)
        if (d && d->isOpen()) d->followMaster();
    if (afterCancel) afterCancel(*this);
}

void TableDataset::remove()
{
    if (!isOpen() || rows_.isEmpty()) return;
    // A new row is not in the table yet, so dropping it from memory is enough.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (readOnly_) throw Error("Los datos no pueden ser modificados.");
    // Cancelling first restores the stored values; otherwise the delete would search by a key
    // changed in memory.
    if (state_ == State::Edit) cancel();
    if (beforeDelete) beforeDelete(*this);
    {
        // The row leaves memory only after this block commits, so an exception inside keeps it
        // listed, and afterDelete can still read its values.
        Transaction t(c_);
        Query q(c_);
        q.sql("delete from " + table_);
        for (int k = 0; k < key_.size(); ++k) {
            const QString p = ":k" + QString::number(k);
            q.sql(QString(k == 0 ? " where " : "   and ") + key_[k] + " = " + p);
            q.bind(p.mid(1), rows_[pos_].value(col(key_[k])));
        }
        q.exec();
        if (afterDelete) afterDelete(*this);
        t.commit();
    }
    const int at = pos_;
    rows_.removeAt(at);
    pos_ = rows_.isEmpty() ? -1 : qMin(at, count() - 1);
    Q_EMIT rowRemoved(at);
    // The position may hold the same number but now points to another record, so details and
    // listeners must be told.
    scrolled();
}

}  // namespace db
