#include "platform/ui/keyfilter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

namespace ui {

namespace {
QPointer<KeyFilter> g_instance;
}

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
    if (!w) return false;
    if (w->property("enterKeepsKey").toBool()) return false;
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QCheckBox*>(w) ||
           qobject_cast<QRadioButton*>(w);
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!enabled_ || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    QWidget* focused = QApplication::focusWidget();
    // Every key press passes each object on its way; act once, on the focused widget.
    if (watched != focused) return QObject::eventFilter(watched, event);
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
                if (entersMoveOn(focused)) {
                    auto* combo = qobject_cast<QComboBox*>(focused);
                    if (combo && combo->view() && combo->view()->isVisible()) break;
                    {
                        // Enter becomes Tab, so focus order stays the widgets' own.
                        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                        QCoreApplication::sendEvent(focused, &tab);
                    }
                    // QLineEdit would emit returnPressed; screens listen to field exit instead.
                    return true;
                }
            }
            break;
        case Qt::Key_F5:
            if (lookup_) lookup_(focused);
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
