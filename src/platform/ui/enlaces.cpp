/*
 * Ties controls to columns of a dataset's current record. A change by the user marks the binding
 * dirty and puts the dataset into edit; the value is written when the control is left or chosen,
 * or by flush before a post. Dataset signals bring the record's values back into the controls that
 * are not dirty. showing_ keeps values set by show from being taken for typing.
 */
#include "platform/ui/enlaces.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/limitecolumna.h"
#include "platform/ui/codecombo.h"

namespace ui {

namespace {
// show and poner cast the widget by this kind without checking, so it has to match the class of
// the control stored with it.
enum Kind { kEdit, kCombo, kCheck, kMemo, kComputed };
}

FieldBinder::FieldBinder(db::TableDataset* ds, QObject* parent) : QObject(parent), ds_(ds)
{
    auto todo = [this] { refresh(); };
    connect(ds, &db::TableDataset::reset, this, todo);
    connect(ds, &db::TableDataset::currentChanged, this, todo);
    connect(ds, &db::TableDataset::rowChanged, this, todo);
    connect(ds, &db::TableDataset::stateChanged, this, [this] {
        // Leaving the edit (post or cancel) ends whatever was typed.
        if (ds_ && !ds_->isEditing())
            for (Binding& b : bindings_) b.dirty = false;
        // Runs after the dirty marks are cleared, since refresh passes over dirty controls; in the
        // other order a cancel would leave the typed text on screen.
        refresh();
    });
    // flush is not guarded: what it throws has to reach the dataset to stop the post.
    updater_ = ds->addUpdater([this] { flush(); });
}

FieldBinder::~FieldBinder()
{
    if (ds_) ds_->removeUpdater(updater_);
}

// Handlers look their binding up again at each signal instead of keeping its address, which can
// change when the list grows.
FieldBinder::Binding* FieldBinder::find(QObject* w)
{
    for (Binding& b : bindings_)
        if (b.widget == w) return &b;
    return nullptr;
}

bool FieldBinder::startEdit(Binding& b)
{
    (void)b;
    if (!ds_ || !ds_->isOpen()) return false;
    if (ds_->isEditing()) return true;
    // A refused edit comes back as false, and the caller then restores the record's value in the
    // control.
    return guarded([this] { ds_->edit(); });
}

void FieldBinder::edit(QLineEdit* e, const QString& column)
{
    ds_->setCaption(column, e->property(kPropiedadRotulo).toString());
    if (const db::Field* f = ds_->fieldDef(column)) {
        if (f->size > 0) e->setMaxLength(f->size);
        if (f->upper) setUpperCase(e);
    }
    limitarAColumna(e, ds_->table(), column);
    // What the lookup reads to name the field of a data-aware edit.
    e->setProperty("DataField", column);
    e->setProperty("DataTable", ds_->table());
    bindings_.append({e, column, kEdit});
    // textChanged, not textEdited: the lookup writes its chosen code with setText.
    connect(e, &QLineEdit::textChanged, this, [this, e] {
        Binding* b = find(e);
        if (!b || showing_) return;
        // Dirty first: starting the edit refreshes the other controls, not this one.
        b->dirty = true;
        if (!startEdit(*b)) {
            b->dirty = false;
            show(*b);
        }
    });
    // Written when the user leaves or presses Enter, not at each key, so a half-typed number is
    // not converted.
    connect(e, &QLineEdit::editingFinished, this, [this, e] {
        if (Binding* b = find(e)) write(*b);
    });
    show(bindings_.last());
}

void FieldBinder::combo(CodeCombo* c, const QString& column)
{
    ds_->setCaption(column, c->property(kPropiedadRotulo).toString());
    c->setProperty("DataField", column);
    bindings_.append({c, column, kCombo});
    // activated comes only from a choice made by the user, so setCode in show does not trigger it.
    // A choice is complete in itself and is written at once.
    connect(c, &QComboBox::activated, this, [this, c] {
        Binding* b = find(c);
        if (!b || showing_) return;
        b->dirty = true;
        if (!startEdit(*b)) {
            b->dirty = false;
            show(*b);
            return;
        }
        write(*b);
    });
    show(bindings_.last());
}

void FieldBinder::check(QCheckBox* c, const QString& column, const QString& checked,
                        const QString& unchecked)
{
    ds_->setCaption(column, c->text());
    c->setProperty("DataField", column);
    Binding b{c, column, kCheck};
    b.checked = checked;
    b.unchecked = unchecked;
    bindings_.append(b);
    // clicked, unlike toggled, is not emitted by setChecked, so showing a record cannot start an
    // edit.
    connect(c, &QCheckBox::clicked, this, [this, c] {
        Binding* bb = find(c);
        if (!bb || showing_) return;
        bb->dirty = true;
        if (!startEdit(*bb)) {
            bb->dirty = false;
            show(*bb);
            return;
        }
        write(*bb);
    });
    show(bindings_.last());
}

void FieldBinder::memo(QPlainTextEdit* m, const QString& column)
{
    m->setProperty("DataField", column);
    bindings_.append({m, column, kMemo});
    connect(m, &QPlainTextEdit::textChanged, this, [this, m] {
        Binding* b = find(m);
        if (!b || showing_) return;
        // Dirty first: starting the edit refreshes the other controls, not this one.
        b->dirty = true;
        if (!startEdit(*b)) {
            b->dirty = false;
            show(*b);
        }
    });
    // QPlainTextEdit has no editingFinished signal, so leaving the control is watched instead.
    onExit(m, [this, m] {
        if (Binding* b = find(m)) write(*b);
    });
    show(bindings_.last());
}

// Nothing here marks this binding dirty, so each refresh works the text out again. It has no
// column and does not write to the record.
void FieldBinder::computed(QLineEdit* e, std::function<QString(db::TableDataset&)> text)
{
    Binding b{e, QString(), kComputed};
    b.text = std::move(text);
    e->setReadOnly(true);
    bindings_.append(b);
    show(bindings_.last());
}

QList<QWidget*> FieldBinder::inputs() const
{
    QList<QWidget*> out;
    for (const Binding& b : bindings_)
        if (b.widget && b.kind != kComputed) out << b.widget;
    return out;
}

void FieldBinder::show(Binding& b)
{
    if (!b.widget || !ds_) return;
    const bool hay = ds_->isOpen() && ds_->position() >= 0;
    showing_ = true;
    switch (b.kind) {
        case kEdit: {
            auto* e = static_cast<QLineEdit*>(b.widget.data());
            const QString t = hay ? ds_->displayText(b.column) : QString();
            // Equal text is not set again, because setText would move the cursor to the end. The
            // memo below is spared for the same reason.
            if (e->text() != t) e->setText(t);
            break;
        }
        case kCombo: {
            auto* c = static_cast<CodeCombo*>(b.widget.data());
            c->setCode(hay ? ds_->str(b.column) : QString());
            break;
        }
        case kCheck: {
            auto* c = static_cast<QCheckBox*>(b.widget.data());
            // The stored value is trimmed, so with "S" as the checked value a padded "S " also
            // ticks the box. Other values show it clear.
            c->setChecked(hay && ds_->str(b.column).trimmed() == b.checked);
            break;
        }
        case kMemo: {
            auto* m = static_cast<QPlainTextEdit*>(b.widget.data());
            const QString t = hay ? ds_->str(b.column) : QString();
            if (m->toPlainText() != t) m->setPlainText(t);
            break;
        }
        case kComputed: {
            auto* e = static_cast<QLineEdit*>(b.widget.data());
            QString t;
            if (hay && b.text) guarded([&] { t = b.text(*ds_); });
            e->setText(t);
            break;
        }
        default:
            break;
    }
    showing_ = false;
}

void FieldBinder::refresh()
{
    // Starting an edit or writing one control can signal a refresh; skipping dirty bindings keeps
    // it from wiping text not yet written.
    for (Binding& b : bindings_)
        if (!b.dirty) show(b);
}

// Puts the control's value into the record; throws the conversion error.
static void poner(db::TableDataset& ds, const QWidget* w, int kind, const QString& column,
                  const QString& checked, const QString& unchecked)
{
    switch (kind) {
        case kEdit:
            ds.setText(column, static_cast<const QLineEdit*>(w)->text());
            break;
        case kCombo: {
            const QString code = static_cast<const CodeCombo*>(w)->code();
            // No choice is stored as null, not as an empty string.
            ds.setValue(column, code.isEmpty() ? QVariant() : QVariant(code));
            break;
        }
        case kCheck:
            ds.setValue(column,
                        static_cast<const QCheckBox*>(w)->isChecked() ? checked : unchecked);
            break;
        case kMemo:
            ds.setText(column, static_cast<const QPlainTextEdit*>(w)->toPlainText());
            break;
        default:
            break;
    }
}

void FieldBinder::write(Binding& b)
{
    if (!b.dirty || !b.widget || !ds_) return;
    // Cleared before the write, so a refresh raised by it also updates this control to the
    // record's form of the value.
    b.dirty = false;
    if (!ds_->isEditing()) return;
    // Copies are taken because the guarded call can show a message, and the bindings may have
    // changed when it returns. That is also why the binding is looked up again below.
    const QPointer<QWidget> w = b.widget;
    const QString column = b.column;
    const int kind = b.kind;
    const QString si = b.checked, no = b.unchecked;
    bool invalido = false;
    const bool puesto = guarded([&] {
        try {
            poner(*ds_, w, kind, column, si, no);
        } catch (const db::Error& e) {
            invalido = e.kind() == db::Error::Kind::InvalidValue;
            throw;
        }
    });
    if (puesto) return;
    Binding* again = find(w);
    if (!again) return;
    // The value was readable but refused for another reason, so the control goes back to what the
    // record holds.
    if (!invalido) {
        show(*again);
        return;
    }
    // What cannot be read as the column's value stays as typed, and the user stays in the
    // control to mend it; a post meanwhile meets the same refusal.
    again->dirty = true;
    QTimer::singleShot(0, w, [w] {
        if (!w) return;
        w->setFocus(Qt::OtherFocusReason);
        if (auto* e = qobject_cast<QLineEdit*>(w.data())) e->selectAll();
    });
}

// Called by the dataset before a post, to bring in values whose control has not been left yet. The
// first refusal throws out of the loop, leaving that binding and the later ones pending.
void FieldBinder::flush()
{
    for (int i = 0; i < bindings_.size(); ++i) {
        Binding& b = bindings_[i];
        if (!b.dirty || !b.widget || !ds_) continue;
        // A refused value stays typed (and pending) while the post it stopped is shown.
        poner(*ds_, b.widget, b.kind, b.column, b.checked, b.unchecked);
        // Cleared only after the value went in, unlike in write. The binding is reached by index
        // again, since signals raised by the write may have changed the list.
        bindings_[i].dirty = false;
    }
}

}  // namespace ui
