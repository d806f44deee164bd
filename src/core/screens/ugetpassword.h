#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Control de Digitación": the operator about to type a document identifies by password alone
// among the active users of the working location, and becomes the current user. A password that
// several users share brings up the user name, which then decides.
class TFGetPassword : public QDialog {
    Q_OBJECT
  public:
    explicit TFGetPassword(QWidget* parent = nullptr);

    // Shows the dialog; true (with gs_usr_codigo set) when someone identified.
    static bool Identificar(QWidget* parent = nullptr);

    QLineEdit* editPassword;
    QWidget* panelUsuario;  // hidden until a password turns out to be shared
    QLineEdit* editUsuario;
    QPushButton* btnOK;
    QPushButton* btnCancelar;

    void btnOKClick();
};
