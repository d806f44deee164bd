#include "platform/ui/childwindow.h"

#include <QApplication>
#include <QCloseEvent>

#include "platform/ui/campos.h"

namespace ui {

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
    if (e->type() == QEvent::WindowActivate) Q_EMIT activated();
    return QWidget::event(e);
}

}  // namespace ui
