#pragma once

#include <QPointer>

#include "platform/ui/childwindow.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The system's message form ("Mensage del Sistema"): a borderless child window centred on the
// main window that shows the refusal in gs_mensaje. The caller sets gs_mensaje, opens the class
// "Tfmensage" with AbrirFormularioMDI and stops its own handler; opening it again while it is
// open brings it forward with the new text. Closing empties gs_mensaje.
class Tfmensage : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit Tfmensage(QWidget* parent = nullptr);
    ~Tfmensage() override;

    void FormActivate();
    void sbAceptarClick();
    // The form also tells of a process ended well: then it carries no "Stop" in red.
    void mostrarComoAviso(bool aviso);

    QLabel* lblStop = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QPushButton* sbAceptar = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};

// The open message form, if any.
inline QPointer<Tfmensage> fmensage;
