#include "platform/ui/childwindow.h"

#include <QCloseEvent>

namespace ui {

ChildWindow::ChildWindow(const QString& formName, QWidget* parent) : QWidget(parent)
{
    setObjectName(formName);
    setAttribute(Qt::WA_DeleteOnClose);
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
