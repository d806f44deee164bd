/*
 * Drives a modal dialog whose checks run when focus leaves a field and again on Aceptar. Leaving
 * the name field looks the user up through validador_ and enables btnAceptar only if it is found;
 * leaving the password field can fill in the name at the point of sale. btnAceptarClick passes
 * both texts to validador_.Aceptar and acts on the state returned: stay open, close and end the
 * application, or keep the user's row and accept. modo_ decides whether the session globals are
 * touched. fdatamodulo must exist before the dialog is built, because the constructor takes its
 * connection.
 */
#include "core/screens/upassword.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/ui/messages.h"

namespace {

// Holds the single replaceable action for denied access. It returns a reference, so
// setTerminarAplicacion can assign to it and btnAceptarClick can call it as terminar()().
std::function<void()>& terminar()
{
    static std::function<void()> f = [] { QCoreApplication::exit(1); };
    return f;
}

// What is typed goes in upper case, as users and passwords are stored.
void mayusculas(QLineEdit* e)
{
    // textEdited fires for the user's edits but not for setText, so the setText below does not
    // call this handler again.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const QString u = t.toUpper();
        if (u == t) return;
        // setText moves the cursor to the end; restoring it lets the user go on typing in the
        // middle of the text.
        const int cursor = e->cursorPosition();
        e->setText(u);
        e->setCursorPosition(cursor);
    });
}

}  // namespace

void TFPassWord::setTerminarAplicacion(std::function<void()> f)
{
    // An empty function restores the default exit with code 1, so terminar() does not hold an
    // empty function.
    terminar() = f ? std::move(f) : [] { QCoreApplication::exit(1); };
}

TFPassWord::TFPassWord(Modo modo, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      modo_(modo),
      validador_(fdatamodulo->principal())
{
    setObjectName("FPassWord");
    setWindowTitle("Acceso al Sistema");
    setModal(true);

    UserName = new QLineEdit(this);
    UserName->setObjectName("UserName");
    UserName->setMaxLength(20);
    mayusculas(UserName);
    Password = new QLineEdit(this);
    Password->setObjectName("Password");
    Password->setEchoMode(QLineEdit::Password);
    mayusculas(Password);
    chkShow = new QCheckBox(this);
    chkShow->setObjectName("chkShow");
    chkShow->setToolTip("Ocultar usuario");

    btnAceptar = new QPushButton("&Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    // Stays disabled until UserNameExit has found the user.
    btnAceptar->setEnabled(false);
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton("&Cancelar", this);
    btnCancelar->setObjectName("btnCancelar");

    auto* usuario = new QHBoxLayout;
    usuario->addWidget(UserName, 1);
    usuario->addWidget(chkShow);
    auto* campos = new QFormLayout;
    campos->addRow("Usuario", usuario);
    campos->addRow("Contraseña", Password);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addLayout(botones);
    setMinimumWidth(320);

    for (QWidget* w : {static_cast<QWidget*>(UserName), static_cast<QWidget*>(Password),
                       static_cast<QWidget*>(chkShow)})
        w->installEventFilter(this);
    connect(chkShow, &QCheckBox::toggled, this, [this] { chkShowExit(); });
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    UserName->setFocus();
}

bool TFPassWord::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Only a move to another control counts as leaving it, not the window losing focus.
        const auto motivo = static_cast<QFocusEvent*>(event)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) {
            if (watched == UserName) UserNameExit();
            if (watched == Password) PasswordExit();
            if (watched == chkShow) chkShowExit();
        }
    }
    // The event is only observed here; passing it on lets the field do its own focus handling.
    return QDialog::eventFilter(watched, event);
}

// Disables the button first, so an empty name, an unknown user or a database error leaves it
// disabled. Only a successful lookup turns it on.
void TFPassWord::UserNameExit()
{
    btnAceptar->setEnabled(false);
    const QString nombre = UserName->text().trimmed();
    if (nombre.isEmpty()) return;
    try {
        if (validador_.UsuarioExiste(nombre))
            btnAceptar->setEnabled(true);
        else
            ui::informar("Usuario no encontrado.");
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
    }
}

void TFPassWord::PasswordExit()
{
    // At the point of sale a cashier identifies by password alone.
    if (gs_forma_activa.toUpper() != "FPROPUNTOVENTA" || !UserName->text().trimmed().isEmpty())
        return;
    try {
        // No match ends silently, one match fills in the name, and two or more ask the cashier to
        // type it.
        const QStringList usuarios = UsuariosConClave(fdatamodulo->principal(), Password->text());
        if (usuarios.isEmpty()) return;
        if (usuarios.size() > 1) {
            // Shared by several users: the name tells which one.
            ui::informar(kClaveCompartida);
            UserName->setFocus();
            return;
        }
        UserName->setText(usuarios.first());
        // setText does not trigger the name check, so it is called here. It must run before
        // setFocus, as a disabled button cannot take the focus.
        UserNameExit();
        btnAceptar->setFocus();
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
    }
}

void TFPassWord::chkShowExit()
{
    // Ticked masks the user name; the password field is masked either way.
    UserName->setEchoMode(chkShow->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
}

void TFPassWord::btnAceptarClick()
{
    try {
        const ValidadorAcceso::Resultado r = validador_.Aceptar(UserName->text(), Password->text());
        switch (r.estado) {
            case ValidadorAcceso::Estado::Rechazado:
                if (r.usuarioNoEncontrado) UserName->setFocus();
                ui::mostrarError(r.mensaje);
                return;
            case ValidadorAcceso::Estado::Negado:
                // Set before the dialog closes, so a caller returning from exec() can already read
                // accesoNegado().
                negado_ = true;
                ui::mostrarError(r.mensaje);
                done(QDialog::Rejected);
                terminar()();
                return;
            case ValidadorAcceso::Estado::Aceptado:
                aprobado_ = r.usuario;
                // The session is started before accept(), so it is in place when exec() returns. A
                // supervisor approval skips this and only leaves the row in aprobado_.
                if (modo_ == Modo::Inicio) IniciarSesionUsuario(aprobado_);
                accept();
                return;
        }
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
    }
}

void TFPassWord::btnCancelarClick()
{
    reject();
}

void TFPassWord::reject()
{
    if (modo_ == Modo::Inicio) gs_usr_codigo.clear();
    QDialog::reject();
}
