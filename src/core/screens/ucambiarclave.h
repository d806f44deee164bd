#pragma once

#include <functional>

#include "platform/ui/childwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TImagen;

// "Cambio de Contraseña": the logged-in user changes the own password and keeps a picture of
// the own signature.
class TFCambiarClave : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFCambiarClave(QWidget* parent = nullptr);

    // What ".." asks: a file dialog for JPEG files unless a test replaces it. Returns the chosen
    // path, empty when cancelled.
    using Selector = std::function<QString(QWidget* parent)>;
    static void setSelector(Selector s);

    QLabel* lblUsuario;
    QLineEdit* editClaveActual;
    QLineEdit* editClaveNueva;
    QLineEdit* editConfirmarClave;
    QLineEdit* editFirma;
    QPushButton* btnFirma;
    TImagen* imgFirma;
    QPushButton* btnAceptar;
    QPushButton* btnCancelar;

    void FormActivate();
    void btnFirmaClick();
    void btnAceptarClick();
    void btnCancelarClick();

  private:
    bool firmaMostrada_ = false;
};
