#include "platform/ui/keyfilter.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace ui {

namespace {
QPointer<KeyFilter> g_instance;

// Qt's own dialogs keep Enter for their default button: the file name box saves with it.
bool inStandardDialog(const QWidget* w)
{
    static const char* const estandar[] = {
        "QFileDialog",     "QAbstractPrintDialog", "QPageSetupDialog", "QPrintPreviewDialog",
        "QMessageBox",     "QInputDialog",         "QColorDialog",     "QFontDialog",
        "QProgressDialog", "QErrorMessage",        "QWizard",
    };
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (!qobject_cast<const QDialog*>(p)) continue;
        for (const char* clase : estandar)
            if (p->inherits(clase)) return true;
        return false;  // the nearest dialog decides
    }
    return false;
}
}  // namespace

KeyFilter::KeyFilter(QObject* parent) : QObject(parent) {}

KeyFilter* KeyFilter::install()
{
    if (!g_instance) {
        g_instance = new KeyFilter(qApp);
        qApp->installEventFilter(g_instance);
    }
    return g_instance;
}

KeyFilter* KeyFilter::instance()
{
    return g_instance;
}

bool entersMoveOn(QWidget* w)
{
    auto* e = qobject_cast<QLineEdit*>(w);
    if (!e || e->property("enterKeepsKey").toBool()) return false;
    // The edit inside a drop-down, a spin box or a grid cell belongs to that control.
    for (QWidget* p = e->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) ||
            qobject_cast<QAbstractItemView*>(p))
            return false;
    return !inStandardDialog(e);
}

bool esCampoNumerico(const QLineEdit* e)
{
    if (e->isReadOnly() || !e->isEnabled()) return false;
    if (e->alignment() & Qt::AlignRight) return true;
    // An amount shown with its decimals ("0.00", "1,250.50"), wherever it is aligned.
    static const QRegularExpression monto(QStringLiteral("^\\s*-?[0-9,]*\\.[0-9]+\\s*$"));
    return monto.match(e->text()).hasMatch();
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (enabled_ && event->type() == QEvent::FocusIn) {
        // A number field entered by a click or Tab has its whole content selected, so what is
        // typed replaces it ("0.00" never becomes "450.00"). The click places the cursor after
        // the focus arrives, so the selection is made once the click is delivered.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        auto* e = qobject_cast<QLineEdit*>(watched);
        if (e && (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                  reason == Qt::BacktabFocusReason) &&
            esCampoNumerico(e))
            QTimer::singleShot(0, e, [campo = QPointer<QLineEdit>(e)] {
                if (campo && campo->hasFocus()) campo->selectAll();
            });
        return QObject::eventFilter(watched, event);
    }
    if (!enabled_ || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    QWidget* focused = QApplication::focusWidget();
    // Keys can reach a window the application does not hold active (a window manager that
    // gives the focus back late, or none): they go to that window's focus widget.
    if (!focused) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window()->focusWidget() == w) focused = w;
    }
    // Every key press passes each object on its way; act once, on the focused widget.
    if (watched != focused) return QObject::eventFilter(watched, event);
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if ((key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) &&
                entersMoveOn(focused)) {
                {
                    // Enter becomes Tab, so focus order stays the widgets' own.
                    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                    QCoreApplication::sendEvent(focused, &tab);
                }
                // QLineEdit would emit returnPressed; screens listen to field exit instead.
                return true;
            }
            break;
        case Qt::Key_F5:
            if (lookup_) {
                // The lookup is modal and may close the cell editor the key is addressed to, so
                // it runs once this key's delivery is over, and the key goes no further.
                if (!lookupPending_) {
                    lookupPending_ = true;
                    QTimer::singleShot(0, this, [this, campo = QPointer<QWidget>(focused)] {
                        lookupPending_ = false;
                        if (campo && lookup_) lookup_(campo);
                    });
                }
                return true;
            }
            break;
        case Qt::Key_F1:
            if (help_) help_(focused);
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
