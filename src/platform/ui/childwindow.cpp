#include "platform/ui/childwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/ui/activacion.h"
#include "platform/ui/campos.h"
#include "platform/ui/limitecolumna.h"

namespace ui {

namespace {

const char* const kPantallaActiva = "quimbo_pantallaActiva";

QMdiSubWindow* subventana(const QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) return sub;
    return nullptr;
}

}  // namespace

void activarPantalla(ChildWindow* w)
{
    if (!w || pantallaActiva(w)) return;
    w->setProperty(kPantallaActiva, true);
    Q_EMIT w->activated();
}

void desactivarPantalla(ChildWindow* w)
{
    if (w) w->setProperty(kPantallaActiva, false);
}

bool pantallaActiva(const ChildWindow* w)
{
    return w && w->property(kPantallaActiva).toBool();
}

ChildWindow::ChildWindow(const QString& formName, QWidget* parent) : QWidget(parent)
{
    setObjectName(formName);
    setAttribute(Qt::WA_DeleteOnClose);
}

ChildWindow::~ChildWindow()
{
    disconnectHandlers();
}

void ChildWindow::disconnectHandlers()
{
    dropExitHandlers(this);
    QObject::disconnect(qApp, nullptr, this, nullptr);
    // The area's news of the active window (kept by the opener) no longer reach it.
    if (QMdiSubWindow* sub = subventana(this))
        if (QMdiArea* area = sub->mdiArea()) QObject::disconnect(area, nullptr, this, nullptr);
    QObject::disconnect(this, nullptr, this, nullptr);
    for (QObject* o : findChildren<QObject*>()) QObject::disconnect(o, nullptr, this, nullptr);
}

void ChildWindow::closeEvent(QCloseEvent* e)
{
    if (!canClose()) {
        e->ignore();
        return;
    }
    Q_EMIT closing();
    QWidget::closeEvent(e);
}

QSize ChildWindow::sizeHint() const
{
    if (testAttribute(Qt::WA_Resized)) return size().expandedTo(minimumSizeHint());
    return QWidget::sizeHint();
}

bool ChildWindow::event(QEvent* e)
{
    // The main window's activation reaches every screen it holds: only the area's current one
    // takes it. Inside the main window a dialog taking the keys leaves this the active screen;
    // only a window of its own stops being the active one with the window system's say.
    if (e->type() == QEvent::WindowActivate) {
        QMdiSubWindow* sub = isWindow() ? nullptr : subventana(this);
        if (!sub || (sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub))
            activarPantalla(this);
    }
    if (e->type() == QEvent::WindowDeactivate && isWindow()) desactivarPantalla(this);
    // Every entry of the screen bound to a column, or named after one ("edit" + its name), holds
    // no more than the column does, however the screen made it.
    if (e->type() == QEvent::Show)
        for (QLineEdit* campo : findChildren<QLineEdit*>()) {
            if (campo->isReadOnly()) continue;
            const QString columna = campo->property("DataField").toString();
            if (!columna.isEmpty())
                limitarAColumna(campo, campo->property("DataTable").toString(), columna);
            else if (campo->objectName().startsWith("edit", Qt::CaseInsensitive))
                limitarAColumna(campo, {}, campo->objectName().mid(4));
        }
    return QWidget::event(e);
}

}  // namespace ui
