#pragma once

#include <QWidget>

namespace ui {

// Base of every screen shown inside the main window. A child window frees itself when closed.
// Its object name is the screen's form name ("FdefClientes"), which the opener, the help texts
// and the process forms read.
class ChildWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ChildWindow(const QString& formName, QWidget* parent = nullptr);
    ~ChildWindow() override;
    QString formName() const { return objectName(); }
    // A screen resized in its constructor (its design size) opens at that size inside the main
    // window, which sizes child windows by their hint.
    QSize sizeHint() const override;

  Q_SIGNALS:
    void activated();
    void closing();

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    // Called when the window is about to close; returning false keeps it open.
    virtual bool canClose() { return true; }
    // Cuts the screen's handlers off its own components and the application's signals. Once
    // the screen's own part is destroyed nothing may call it: its components, still alive until
    // the base destructor frees them, signal as they are closed and destroyed.
    void disconnectHandlers();
};

}  // namespace ui
