/*
 * Asks for a backup file name and writes the database backup to it. A blank name is filled with
 * what ProponerArchivoRespaldo builds from the database data and the current time, either by
 * Aceptar or as the starting name of the file dialog. With a name present, Aceptar asks for
 * confirmation and runs RespaldarBaseDatos on the main connection. Success disables Aceptar until
 * Limpiar enables it again.
 */
#include "core/screens/ubackup.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/database/respaldo.h"
#include "core/screens/uformas.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

TFBackup::TFBackup(QWidget* parent) : ui::ChildWindow("FBackup", parent)
{
    setWindowTitle("Backup (Copia de Seguridad)");
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    editNombre = f.edit("Nombre", "editNombre", {.width = 460});
    btnArchivo = new QPushButton("...", panel);
    btnArchivo->setObjectName("btnArchivo");
    btnArchivo->setToolTip("Elegir el archivo del backup");
    btnArchivo->setFixedWidth(30);
    f.add(btnArchivo);
    f.stretch();

    btnAceptar = new QPushButton("Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    connect(btnArchivo, &QPushButton::clicked, this, [this] { btnArchivoClick(); });

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnLimpiar);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(panel);
    l->addLayout(botones);
    resize(620, 140);
}

void TFBackup::btnArchivoClick()
{
    // A name already in the box is where the dialog starts. Cancelling the dialog returns an empty
    // path, and the box then keeps what it had.
    QString inicial = editNombre->text().trimmed();
    if (inicial.isEmpty())
        inicial = ProponerArchivoRespaldo(LeerArchivoBaseDatos(), QDateTime::currentDateTime());
    const QString archivo = QFileDialog::getSaveFileName(this, "Backup (Copia de Seguridad)",
                                                         inicial, "Backup (*.bak);;Todos (*)");
    if (!archivo.isEmpty()) editNombre->setText(archivo);
}

void TFBackup::btnAceptarClick()
{
    const DatosBaseDatos datos = LeerArchivoBaseDatos();
    const QString archivo = editNombre->text().trimmed();
    // A name of spaces counts as none because the text was trimmed. The return lets the user
    // change the proposal before a second click writes anything.
    if (archivo.isEmpty()) {
        editNombre->setText(ProponerArchivoRespaldo(datos, QDateTime::currentDateTime()));
        editNombre->setFocus();
        return;
    }
    if (!ui::preguntar("Desea hacer el backup correspondiente al dia de hoy: 1?", false)) return;
    try {
        // Qt stacks override cursors, so this one needs its own restore on success and on failure,
        // in both cases before a message box opens.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        RespaldarBaseDatos(fdatamodulo->principal(), archivo);
        QApplication::restoreOverrideCursor();
    } catch (const db::Error& e) {
        QApplication::restoreOverrideCursor();
        ui::mostrarError("El backup <<< NO REALIZADO >>> debido al siguiente mensaje-1: " +
                         e.text());
        return;
    }
    ui::informar("Backup terminado satisfactoriamente. Por favor, revise el archivo: " + archivo);
    // Keeps a second click from repeating the backup. A failed backup returns earlier, so the
    // button stays enabled for another try.
    btnAceptar->setEnabled(false);
}

void TFBackup::btnLimpiarClick()
{
    LimpiarControles(this);
    btnAceptar->setEnabled(true);
}
