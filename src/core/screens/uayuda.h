#pragma once

#include "platform/ui/childwindow.h"

class QPlainTextEdit;
class QPushButton;

// The help viewer that F1 opens ("Ayuda del Sistema."): the text of the screen that was in front,
// or of the main window when none was, and its printout.
class TFAyuda : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFAyuda(QWidget* parent = nullptr);

    // Shows the help of the screen in front; what every activation does.
    void FormActivate();
    void btnImprimirClick();

    // The key of the text shown (the form name in upper case).
    QString clave() const { return clave_; }

    QPlainTextEdit* memoAyuda = nullptr;
    QPushButton* btnImprimir = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    QString clave_;
    QString formaAnterior_;  // the screen that was in front before this one
    bool colocada_ = false;
};
