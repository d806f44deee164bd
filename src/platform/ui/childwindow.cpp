#include "platform/ui/childwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>

#include "platform/ui/campos.h"
#include "platform/ui/limitecolumna.h"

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
