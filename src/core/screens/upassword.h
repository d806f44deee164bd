#pragma once

#include <QDialog>
#include <functional>

#include "core/context/seguridad.h"
#include "platform/db/row.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// "Acceso al Sistema": the log-in at start-up and the supervisor prompt of other screens.
// As a log-in it makes the accepted user the session's user; as a supervisor prompt it leaves
// the session alone and tells the caller who approved, with that user's row for the rights.
class TFPassWord : public QDialog {
    Q_OBJECT
  public:
    enum class Modo { Inicio, Supervisor };

    explicit TFPassWord(Modo modo = Modo::Supervisor, QWidget* parent = nullptr);

    // After an accepted prompt: the approving user's code and row (every permission column).
    QString usuarioAprobado() const
    {
        return aprobado_.isEmpty() ? QString() : aprobado_.str("usr_codigo");
    }
    const db::Row& filaUsuario() const { return aprobado_; }
    // The fifth failed attempt denied access; the application is being closed.
    bool accesoNegado() const { return negado_; }
    int intentos() const { return validador_.intentos(); }

    // What denying access does; by default it quits the application. Tests replace it.
    static void setTerminarAplicacion(std::function<void()> f);

    QLineEdit* UserName;
    QLineEdit* Password;
    QCheckBox* chkShow;
    QPushButton* btnAceptar;
    QPushButton* btnCancelar;

    void UserNameExit();
    void PasswordExit();
    void chkShowExit();
    void btnAceptarClick();
    void btnCancelarClick();

    // Closing without accepting (Cancel, Escape): a log-in leaves no user behind.
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Modo modo_;
    ValidadorAcceso validador_;
    db::Row aprobado_;
    bool negado_ = false;
};
