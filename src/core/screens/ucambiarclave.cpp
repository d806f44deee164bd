/*
 * Lets the logged-in user, gs_usr_codigo, change the password and attach a JPEG signature. The
 * constructor builds the form and shows the user's name; the first activation loads the stored
 * signature. The ".." button puts a path in editFirma and previews the picture, but the file's
 * bytes are read when Aceptar is pressed. Aceptar gathers passwords and signature into one
 * CambioClave and hands it to CambiarClaveUsuario, whose answer decides the message and which box
 * gets the focus.
 */
#include "core/screens/ucambiarclave.h"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/screens/ufoto.h"
#include "core/usuarios_reglas.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// Holds the one selector shared by all windows of this class. Being a local static, it is built on
// first use, so setSelector can be called at any time; until then it is an empty function and
// btnFirmaClick falls back to the file dialog.
TFCambiarClave::Selector& selectorClave()
{
    static TFCambiarClave::Selector s;
    return s;
}

// Builds the three password boxes alike: hidden characters and upper-case input. The three must
// share the same case rule, or equal typing could give a new password and a confirmation that
// differ.
QLineEdit* clave(QWidget* padre, const QString& nombre)
{
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    e->setEchoMode(QLineEdit::Password);
    ui::setUpperCase(e);
    return e;
}

const QString kPrefijoError = QStringLiteral("Proceso cancelado debido al siguiente mensaje: ");

}  // namespace

void TFCambiarClave::setSelector(Selector s)
{
    selectorClave() = std::move(s);
}

TFCambiarClave::TFCambiarClave(QWidget* parent) : ui::ChildWindow("FCambiarClave", parent)
{
    setWindowTitle("Cambio de Contraseña");

    lblUsuario = new QLabel(this);
    lblUsuario->setObjectName("lblUsuario");
    QFont negrita = lblUsuario->font();
    negrita.setBold(true);
    lblUsuario->setFont(negrita);
    ui::guarded([this] { lblUsuario->setText(ObtenerNombreUsuario(gs_usr_codigo)); });

    editClaveActual = clave(this, "editClaveActual");
    editClaveNueva = clave(this, "editClaveNueva");
    editConfirmarClave = clave(this, "editConfirmarClave");
    // A file path keeps its letters as they are: names differ by case on this system.
    editFirma = new QLineEdit(this);
    editFirma->setObjectName("editFirma");
    btnFirma = new QPushButton("..", this);
    btnFirma->setObjectName("btnFirma");
    btnFirma->setFixedWidth(30);
    imgFirma = new TImagen(this);
    imgFirma->setObjectName("imgFirma");
    imgFirma->setFixedSize(260, 120);
    imgFirma->setToolTip({});
    btnAceptar = new QPushButton("Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    btnCancelar = new QPushButton("Cancelar", this);
    btnCancelar->setObjectName("btnCancelar");

    auto* g = new QGridLayout;
    g->addWidget(new QLabel("Contraseña Actual", this), 0, 0);
    g->addWidget(editClaveActual, 0, 1, 1, 2);
    g->addWidget(new QLabel("Nueva Contraseña", this), 1, 0);
    g->addWidget(editClaveNueva, 1, 1, 1, 2);
    g->addWidget(new QLabel("Confirmar Contraseña", this), 2, 0);
    g->addWidget(editConfirmarClave, 2, 1, 1, 2);
    g->addWidget(new QLabel("Firma", this), 3, 0);
    g->addWidget(editFirma, 3, 1);
    g->addWidget(btnFirma, 3, 2);
    g->addWidget(imgFirma, 4, 1, 1, 2);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lblUsuario);
    todo->addLayout(g);
    todo->addStretch(1);
    todo->addLayout(botones);
    resize(460, 330);

    connect(btnFirma, &QPushButton::clicked, this, [this] { btnFirmaClick(); });
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
}

void TFCambiarClave::FormActivate()
{
    // Activation happens each time the window comes to the front. The flag limits the load to the
    // first time, so coming back from another window does not replace a picture just chosen with
    // the stored one. It is set before the load, so a failed load is not repeated either.
    if (firmaMostrada_) return;
    firmaMostrada_ = true;
    ui::guarded([this] {
        const QString ruta = ObtenerFirmaDigitalUsuario(gs_usr_codigo);
        if (ruta.isEmpty()) return;
        imgFirma->cargar(ruta);
        // The path is released after cargar has used it; releasing it first could leave nothing to
        // load.
        LiberarFirmaDigitalUsuario(ruta);
    });
}

void TFCambiarClave::btnFirmaClick()
{
    // An installed selector takes the place of the dialog and gets this window as parent. Both
    // return an empty path for a cancelled choice, so the code below treats them alike.
    const QString archivo =
        selectorClave() ? selectorClave()(this)
                   : QFileDialog::getOpenFileName(this, "Firma", QString(), "Firma (*.jpg *.jpeg)");
    // Choosing nothing leaves the box empty and no picture to load.
    editFirma->setText(archivo);
    if (archivo.isEmpty()) {
        imgFirma->limpiar();
        return;
    }
    imgFirma->cargar(archivo);
}

void TFCambiarClave::btnAceptarClick()
{
    CambioClave cambio;
    cambio.actual = editClaveActual->text();
    cambio.nueva = editClaveNueva->text();
    cambio.confirmacion = editConfirmarClave->text();

    const QString archivo = editFirma->text().trimmed();
    // Without a path, cambio.firma keeps its default value and the request carries the passwords
    // alone. The path may have been typed by hand, so the file can be missing or unreadable.
    if (!archivo.isEmpty()) {
        // The signature is kept as a JPEG file's bytes, as the printing screens expect.
        QFile f(archivo);
        if (!f.open(QIODevice::ReadOnly)) {
            ui::mostrarError(kPrefijoError + "No se puede leer el archivo \"" + archivo + "\".");
            editFirma->setFocus();
            return;
        }
        const QByteArray bytes = f.readAll();
        // The format is detected from the file's contents, not from its extension: a PNG renamed
        // to .jpg gives "png" and is turned down. The bytes go into the request after this test.
        if (QImageReader::imageFormat(archivo) != "jpeg") {
            ui::advertir("STOP!!! La firma debe ser una imagen JPEG.");
            editFirma->setFocus();
            return;
        }
        cambio.firma = bytes;
    }

    // Declared outside the try because the result is examined after it. A database error is
    // reported and ends here, while a refused change comes back as a result with aceptado false.
    ResultadoCambioClave r;
    try {
        r = CambiarClaveUsuario(fdatamodulo->principal(), gs_usr_codigo, cambio);
    } catch (const db::Error& e) {
        ui::mostrarError(kPrefijoError + e.text());
        return;
    }
    if (!r.aceptado) {
        using Campo = ResultadoCambioClave::Campo;
        // A refusal tied to one of the password boxes is shown as information, any other as a
        // warning. The message comes before the focus change, so the cursor is in the box to
        // correct once the message is closed.
        if (r.foco == Campo::Actual || r.foco == Campo::Nueva || r.foco == Campo::Confirmacion)
            ui::informar(r.mensaje);
        else
            ui::advertir(r.mensaje);
        switch (r.foco) {
            case Campo::Actual:
                editClaveActual->setFocus();
                break;
            case Campo::Nueva:
                editClaveNueva->setFocus();
                break;
            case Campo::Confirmacion:
                editConfirmarClave->setFocus();
                break;
            case Campo::Ninguno:
                break;
        }
        return;
    }
    ui::informar("Contraseña cambiada correctamente.");
    // One successful change per window: btnCancelarClick empties the boxes but does not enable
    // this button again. Each failure above returns before this line and leaves it usable.
    btnAceptar->setEnabled(false);
}

void TFCambiarClave::btnCancelarClick()
{
    // Empties the passwords alone. The signature path and its preview stay, and the window remains
    // open.
    editClaveActual->clear();
    editClaveNueva->clear();
    editConfirmarClave->clear();
}
