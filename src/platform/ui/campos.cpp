#include "platform/ui/campos.h"
#include "platform/ui/salidas.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <optional>

#include "platform/db/error.h"
#include "platform/db/limites.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/limitecolumna.h"
#include "platform/ui/messages.h"

namespace ui {

int tag(const QObject* w)
{
    return w ? w->property("Tag").toInt() : 0;
}

void setTag(QObject* w, int t)
{
    if (w) w->setProperty("Tag", t);
}

QValidator::State UpperCaseValidator::validate(QString& input, int& pos) const
{
    (void)pos;
    input = input.toUpper();
    return Acceptable;
}

void setUpperCase(QLineEdit* e, bool on)
{
    if (!e) return;
    if (on) {
        e->setValidator(new UpperCaseValidator(e));
        e->setText(e->text().toUpper());
    } else if (qobject_cast<const UpperCaseValidator*>(e->validator())) {
        e->setValidator(nullptr);
    }
}

void limitarAColumna(QLineEdit* e, const QString& tabla, const QString& columna)
{
    if (!e) return;
    const int ancho = db::columnLimits(tabla, columna).width;
    if (ancho > 0 && ancho < e->maxLength()) e->setMaxLength(ancho);
}

bool guarded(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const db::Error& e) {
        if (!e.text().isEmpty()) mostrarError(e.text());
    } catch (const std::exception& e) {
        mostrarError(QString::fromUtf8(e.what()));
    }
    return false;
}

namespace {

// The window whose exit handlers take turns: the MDI child a field sits in, else its top-level
// window (a dialog of its own has its own turn).
QWidget* ventanaDeSalidas(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (p->isWindow() || qobject_cast<QMdiSubWindow*>(p)) return p;
    return w;
}

const char* const kSinSalidas = "quimbo_sinSalidaDeCampos";

// What a field holds, to tell whether it was changed while it had the focus.
QString valorDe(QObject* campo)
{
    if (auto* e = qobject_cast<QLineEdit*>(campo)) return e->text();
    if (auto* t = qobject_cast<QPlainTextEdit*>(campo)) return t->toPlainText();
    return {};
}

// Whether the focus leaving a field for destino is the user moving on within the field's window:
// to another of its controls, not to its frame, not to its clear button, and with the window
// still open. A control marked sinSalidaDeCampos counts only when the field was changed: what
// was typed there is then checked before the action uses it.
bool sigueEnLaVentana(QWidget* ventana, QWidget* destino, bool cambiado)
{
    if (!ventana || !destino || !ventana->isVisible() || destino == ventana) return false;
    if (ventanaDeSalidas(destino) != ventana) return false;
    // Every screen names its clear button the same way.
    if (destino->objectName() == QLatin1String("btnLimpiar")) return false;
    for (QWidget* p = destino; p && p != ventana; p = p->parentWidget())
        if (p->property(kSinSalidas).toBool()) return cambiado;
    return true;
}

// Windows with an exit handler running. A handler that refuses pulls the focus back to its field,
// which takes it from the field the user went to; that field's exit must not run then, or two
// refusing fields would pull the focus back and forth without end.
QSet<const QWidget*>& salidasEnCurso()
{
    static QSet<const QWidget*> enCurso;
    return enCurso;
}

class ExitFilter : public QObject {
  public:
    ExitFilter(QObject* parent, std::function<void()> h) : QObject(parent), handler_(std::move(h))
    {
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // Back from a dialog (the lookup's list) or a pop-up the field was never left: the
            // value from before it stays, so a value chosen there counts as changed, as typed.
            const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason &&
                r != Qt::MenuBarFocusReason)
                valorAlEntrar_ = valorDe(watched);
        }
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
            // Losing the window, opening a menu or a pop-up is not leaving the field.
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason &&
                r != Qt::MenuBarFocusReason) {
                // A click gives the clicked control the keys: a handler that moves the focus on
                // (the keyboard's way forward) must not take it from there; putting it back in
                // the field it checks still holds.
                QWidget* campo = qobject_cast<QWidget*>(watched);
                QWidget* ventana = campo ? ventanaDeSalidas(campo) : nullptr;
                if (ventana && salidasEnCurso().contains(ventana))
                    return QObject::eventFilter(watched, event);
                if (!sigueEnLaVentana(ventana, QApplication::focusWidget(),
                                      valorDe(watched) != valorAlEntrar_))
                    return QObject::eventFilter(watched, event);
                QPointer<QWidget> pulsado =
                    r == Qt::MouseFocusReason ? QApplication::focusWidget() : nullptr;
                if (ventana) salidasEnCurso().insert(ventana);
                // Focus changes made while the handler runs, and putting the focus back where the
                // user clicked, are not the user leaving a field.
                const auto fin = qScopeGuard([ventana] {
                    if (ventana) salidasEnCurso().remove(ventana);
                });
                // A value the exit refused, left again unchanged, is checked again (what it reads
                // may have been made meanwhile) but its refusal is not shown a second time: the
                // focus staying in the field says it.
                const QString valor = valorDe(watched);
                const bool repetido = rechazado_ && valor == valorRechazado_;
                {
                    std::optional<SilencioAvisos> silencio;
                    if (repetido) silencio.emplace();
                    guarded(handler_);
                }
                QWidget* ahora = QApplication::focusWidget();
                // The field its window gives the keys back to: after a message box the window
                // may not be active again yet, and the application's focus is then nobody's.
                QWidget* vuelta = campo ? campo->window()->focusWidget() : nullptr;
                rechazado_ = ahora == watched || (!ahora && vuelta == watched);
                valorRechazado_ = rechazado_ ? valorDe(watched) : QString();
                if (pulsado && ahora && ahora != pulsado && ahora != watched &&
                    pulsado->isVisible() && pulsado->isEnabled())
                    pulsado->setFocus(Qt::MouseFocusReason);
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> handler_;
    QString valorAlEntrar_;
    bool rechazado_ = false;  // the last exit took the focus back to the field
    QString valorRechazado_;
};

}  // namespace

void onExit(QWidget* w, std::function<void()> handler)
{
    if (w) w->installEventFilter(new ExitFilter(w, std::move(handler)));
}

void sinSalidaDeCampos(QWidget* w)
{
    if (w) w->setProperty(kSinSalidas, true);
}

void dropExitHandlers(QWidget* root)
{
    if (!root) return;
    for (QObject* o : root->findChildren<QObject*>())
        if (dynamic_cast<ExitFilter*>(o)) delete o;
}

// ---- DateEdit ----

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent)
{
    setTag(this, kTagFecha);
    setMaxLength(10);
    setPlaceholderText("dd/mm/aaaa");
    setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9/]{0,10}"), this));
}

QString DateEdit::normalize(const QString& text)
{
    const QDate d = db::fechaDigitada(text);
    return d.isValid() ? d.toString("dd/MM/yyyy") : text;
}

QDate DateEdit::date() const
{
    return QDate::fromString(normalize(text()), "dd/MM/yyyy");
}

void DateEdit::setDate(const QDate& d)
{
    setText(d.isValid() ? d.toString("dd/MM/yyyy") : QString());
}

void DateEdit::focusOutEvent(QFocusEvent* e)
{
    const QString n = normalize(text());
    if (n != text()) setText(n);
    QLineEdit::focusOutEvent(e);
}

// ---- Fields ----

Fields::Fields(QWidget* parent) : grid_(new QGridLayout(parent)), owner_(parent) {}

Fields::Fields(QGridLayout* layout, QWidget* owner) : grid_(layout), owner_(owner)
{
    row_ = grid_->rowCount() - 1;
}

void Fields::newRow(const QString& caption)
{
    ++row_;
    col_ = 0;
    if (!caption.isNull()) grid_->addWidget(new QLabel(caption, owner_), row_, col_);
    col_ = 1;
}

QLabel* Fields::label(const QString& caption)
{
    ++row_;
    auto* l = new QLabel(caption, owner_);
    grid_->addWidget(l, row_, 0);
    col_ = 1;
    return l;
}

void Fields::add(QWidget* w, int span)
{
    if (row_ < 0) newRow(QString());
    grid_->addWidget(w, row_, col_, 1, span);
    col_ += span;
}

void Fields::wide(QWidget* w)
{
    ++row_;
    grid_->addWidget(w, row_, 0, 1, qMax(2, grid_->columnCount()));
    col_ = grid_->columnCount();
}

void Fields::stretch()
{
    grid_->setRowStretch(row_ + 1, 1);
}

QLineEdit* Fields::makeEdit(QLineEdit* e, const QString& name, const EditOptions& o)
{
    setUpEdit(e, name, o);
    add(e);
    return e;
}

QLineEdit* Fields::setUpEdit(QLineEdit* e, const QString& name, const EditOptions& o)
{
    e->setObjectName(name);
    if (o.lookup) setTag(e, kTagConsulta);
    if (o.upper) setUpperCase(e);
    e->setReadOnly(o.readOnly);
    if (!o.hint.isEmpty()) e->setToolTip(o.hint);
    if (o.width > 0) e->setFixedWidth(o.width);
    if (o.maxLength > 0) e->setMaxLength(o.maxLength);
    if (o.digits > 0) {
        e->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(o.digits)), e));
        e->setMaxLength(o.digits);
    }
    // An entry named after a column ("edit" + its name) holds no more than the column does.
    if (!o.readOnly && name.startsWith("edit", Qt::CaseInsensitive))
        limitarAColumna(e, {}, name.mid(4));
    if (o.right) e->setAlignment(Qt::AlignRight);
    return e;
}

void Fields::addCaptioned(const QString& caption, QLineEdit* e)
{
    auto* celda = new QWidget(owner_);
    auto* l = new QHBoxLayout(celda);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(caption, celda));
    e->setParent(celda);
    l->addWidget(e);
    l->addStretch(1);
    e->setProperty(kPropiedadRotulo, caption);
    add(celda);
}

QLineEdit* Fields::editBeside(const QString& caption, const QString& name, const EditOptions& o)
{
    QLineEdit* e = setUpEdit(new QLineEdit(owner_), name, o);
    addCaptioned(caption, e);
    return e;
}

DateEdit* Fields::dateBeside(const QString& caption, const QString& name, const EditOptions& o)
{
    auto* d = new DateEdit(owner_);
    EditOptions sinMayusculas = o;
    sinMayusculas.upper = false;
    if (sinMayusculas.width == 0) sinMayusculas.width = 90;
    setUpEdit(d, name, sinMayusculas);
    if (!o.lookup) setTag(d, kTagFecha);
    addCaptioned(caption, d);
    return d;
}

QLineEdit* Fields::edit(const QString& caption, const QString& name, const EditOptions& o)
{
    newRow(caption);
    QLineEdit* e = makeEdit(new QLineEdit(owner_), name, o);
    e->setProperty(kPropiedadRotulo, caption);
    return e;
}

QLineEdit* Fields::beside(const QString& name, const EditOptions& o)
{
    return makeEdit(new QLineEdit(owner_), name, o);
}

DateEdit* Fields::date(const QString& caption, const QString& name, const EditOptions& o)
{
    newRow(caption);
    auto* d = new DateEdit(owner_);
    EditOptions sinMayusculas = o;
    sinMayusculas.upper = false;
    if (sinMayusculas.width == 0) sinMayusculas.width = 90;
    makeEdit(d, name, sinMayusculas);
    d->setProperty(kPropiedadRotulo, caption);
    if (!o.lookup) setTag(d, kTagFecha);
    return d;
}

CodeCombo* Fields::combo(const QString& caption, const QString& name, const QStringList& entries,
                         int codeLength)
{
    newRow(caption);
    auto* c = new CodeCombo(owner_);
    c->setObjectName(name);
    c->setProperty(kPropiedadRotulo, caption);
    c->setCodeLength(codeLength);
    c->addItems(entries);
    add(c);
    return c;
}

QCheckBox* Fields::check(const QString& caption, const QString& name)
{
    newRow(QString());
    auto* c = new QCheckBox(caption, owner_);
    c->setObjectName(name);
    add(c);
    return c;
}

QListWidget* Fields::checkList(const QString& caption, const QString& name, int height)
{
    newRow(caption);
    auto* l = new QListWidget(owner_);
    l->setObjectName(name);
    l->setMinimumHeight(height);
    add(l, 3);
    return l;
}

void addCheckItem(QListWidget* list, const QString& text, const QString& code, bool checked)
{
    auto* item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, code);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QStringList checkedCodes(const QListWidget* list)
{
    QStringList k;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) k << list->item(i)->data(Qt::UserRole).toString();
    return k;
}

QPlainTextEdit* Fields::memo(const QString& caption, const QString& name, int height)
{
    newRow(caption);
    auto* m = new QPlainTextEdit(owner_);
    m->setObjectName(name);
    m->setFixedHeight(height);
    add(m, 3);
    return m;
}

QPushButton* Fields::button(const QString& caption, const QString& name, const QString& hint)
{
    auto* b = new QPushButton(caption, owner_);
    b->setObjectName(name);
    if (!hint.isEmpty()) b->setToolTip(hint);
    add(b);
    return b;
}

}  // namespace ui
