/*
 * Asks for a password and makes the operator it belongs to the current user of the program.
 * Identificar runs the dialog and reports whether it was accepted. Each press of OK looks up the
 * operators that match the password in the current company and location, and the number found
 * decides what follows: one is accepted, none asks for another try, and several bring up the user
 * box to tell them apart. The result is left in gs_usr_codigo, which changes only on acceptance.
 */
#include "core/screens/ugetpassword.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/usuarios_reglas.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

TFGetPassword::TFGetPassword(QWidget* parent) : QDialog(parent)
{
    setObjectName("FGetPassword");
    setWindowTitle("Control de Digitación");
    setModal(true);

    editPassword = new QLineEdit(this);
    editPassword->setObjectName("editPassword");
    editPassword->setEchoMode(QLineEdit::Password);
    ui::setUpperCase(editPassword);
    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnCancelar = new QPushButton("Cancelar", this);
    btnCancelar->setObjectName("btnCancelar");

    panelUsuario = new QWidget(this);
    panelUsuario->setObjectName("panelUsuario");
    editUsuario = new QLineEdit(panelUsuario);
    editUsuario->setObjectName("editUsuario");
    editUsuario->setMaxLength(20);
    ui::setUpperCase(editUsuario);
    auto* usuario = new QFormLayout(panelUsuario);
    usuario->setContentsMargins(0, 0, 0, 0);
    usuario->addRow("Usuario", editUsuario);
    // Hidden until a password turns out to be shared, so the first lookup normally carries an
    // empty user name.
    panelUsuario->hide();

    auto* campos = new QFormLayout;
    campos->addRow("Digite su Contraseña", editPassword);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnOK);
    botones->addWidget(btnCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addWidget(panelUsuario);
    todo->addLayout(botones);
    setMinimumWidth(300);

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    editPassword->setFocus();
}

// True means gs_usr_codigo already holds the identified operator; after a cancel it keeps its
// earlier value.
bool TFGetPassword::Identificar(QWidget* parent)
{
    TFGetPassword d(parent);
    return EjecutarDialogo(d) == QDialog::Accepted;
}

void TFGetPassword::btnOKClick()
{
    if (editPassword->text().trimmed().isEmpty()) {
        ui::advertir("STOP!!! Debe especificar una contraseña");
        editPassword->setFocus();
        return;
    }
    QStringList usuarios;
    // When the lookup fails, the dialog stays open with its boxes untouched and the current user
    // unchanged.
    if (!ui::guarded([&] {
            usuarios = IdentificarOperador(fdatamodulo->principal(), gs_cia_codigo, gs_loc_codigo,
                                           editPassword->text(), editUsuario->text());
        }))
        return;
    // If two operators share the password, the list has two entries and the user box appears; the
    // next OK sends that name along with the same password. Once shown, the box stays visible for
    // later attempts.
    if (usuarios.size() > 1) {
        ui::informar(kClaveCompartida);
        panelUsuario->show();
        editUsuario->setFocus();
        return;
    }
    if (usuarios.isEmpty()) {
        ui::informar("Identificación no Válida o no Existe. Por favor inténtelo nuevamente.");
        editPassword->selectAll();
        editPassword->setFocus();
        return;
    }
    // The two checks above leave exactly one entry, so first() is valid here.
    gs_usr_codigo = usuarios.first();
    accept();
}
