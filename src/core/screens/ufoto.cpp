/*
 * Loads picture files, draws them in a scalable label and runs a dialog for choosing one.
 * CargarImagen decides whether a file is acceptable, and the label, the dialog's preview and its
 * OK button all go through it. The dialog keeps the path in its edit box and remembers in
 * mostrado_ the last path it handled, so leaving the box unchanged does no new load. ShowImage
 * sets the path and the permission to change it, and should be called before the dialog is run;
 * the caller then reads archivo().
 */
#include "core/screens/ufoto.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// One selector serves all dialogs of the process; while it is empty, elegirArchivo falls back to
// Qt's own file dialog.
TFoto::Selector& selectorFoto()
{
    static TFoto::Selector s;
    return s;
}

QString elegirArchivo(QWidget* parent, const QString& actual)
{
    if (selectorFoto()) return selectorFoto()(parent, actual);
    return QFileDialog::getOpenFileName(parent, "Abrir imagen", actual, kFiltroImagenes);
}

}  // namespace

bool CargarImagen(const QString& ruta, QImage& imagen, QString* error)
{
    // Emptied before any check, so after a failure the caller holds a null image and not the
    // previous picture.
    imagen = QImage();
    if (ruta.trimmed().isEmpty() || !QFileInfo::exists(ruta)) {
        if (error) *error = "El archivo \"" + ruta + "\" no existe.";
        return false;
    }
    // The format is judged by the file's contents, whatever its name says.
    QImageReader lector(ruta);
    lector.setDecideFormatFromContent(true);
    // The reader gives an empty format for contents it does not recognise, so a text file renamed
    // to .png is turned away here, before any decoding.
    const QByteArray formato = lector.format().toLower();
    static const QList<QByteArray> aceptados = {"jpeg", "jpg", "png", "bmp", "ico"};
    if (!aceptados.contains(formato)) {
        if (error) *error = kMensajeFormatoImagen;
        return false;
    }
    imagen = lector.read();
    // A recognised format does not mean a readable picture: a truncated or damaged file can still
    // fail at this point.
    if (imagen.isNull()) {
        if (error) *error = "No se pudo leer la imagen \"" + ruta + "\": " + lector.errorString();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- TImagen

TImagen::TImagen(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(120, 90);
    setToolTip("Doble Click Imagen");
}

// Three outcomes: a readable file is drawn, a blank or missing path leaves the box empty, and a
// file that exists but cannot be loaded leaves a text in it. The trimmed path is kept in ruta_ in
// every case, so ruta() alone does not prove that a picture is shown.
bool TImagen::cargar(const QString& ruta)
{
    ruta_ = ruta.trimmed();
    imagen_ = QImage();
    QString error;
    if (!ruta_.isEmpty() && !CargarImagen(ruta_, imagen_, &error) && QFileInfo::exists(ruta_))
        setText("Formato no soportado");
    else
        clear();
    mostrar();
    return !imagen_.isNull();
}

void TImagen::limpiar()
{
    ruta_.clear();
    imagen_ = QImage();
    clear();
}

// Scales from the full-size image each time, so repeated resizing does not degrade the picture. An
// 800x600 image in a 400x270 area uses the smaller factor, 270/600 = 0.45, and becomes 360x270.
// With no image it returns at once, which keeps the text that cargar may have set.
void TImagen::mostrar()
{
    if (imagen_.isNull()) return;
    setPixmap(QPixmap::fromImage(
        imagen_.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TImagen::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLabel::mouseDoubleClickEvent(e);
    Q_EMIT dobleClick();
}

void TImagen::resizeEvent(QResizeEvent* e)
{
    QLabel::resizeEvent(e);
    mostrar();
}

// ---------------------------------------------------------------- TFoto

void TFoto::setSelector(Selector s)
{
    selectorFoto() = std::move(s);
}

TFoto::TFoto(QWidget* parent) : QDialog(parent)
{
    setObjectName("FFoto");
    setWindowTitle("Fotografía Digitalizada");
    setModal(true);

    editArchivo = new QLineEdit(this);
    editArchivo->setObjectName("editArchivo");
    btnBuscar = new QPushButton("Buscar...", this);
    btnBuscar->setObjectName("btnBuscar");
    imgFoto = new TImagen(this);
    imgFoto->setObjectName("imgFoto");
    imgFoto->setMinimumSize(360, 270);
    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnCancelar = new QPushButton("Cancelar", this);
    btnCancelar->setObjectName("btnCancelar");

    auto* archivo = new QHBoxLayout;
    archivo->addWidget(new QLabel("Archivo", this));
    archivo->addWidget(editArchivo, 1);
    archivo->addWidget(btnBuscar);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnOK);
    botones->addWidget(btnCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(archivo);
    todo->addWidget(imgFoto, 1);
    todo->addLayout(botones);

    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
    connect(editArchivo, &QLineEdit::editingFinished, this, [this] { editArchivoExit(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Starts empty and locked, so the path cannot be edited until a caller allows it through
    // ShowImage.
    ShowImage({}, false);
}

void TFoto::ShowImage(const QString& archivo, bool permitirCambio)
{
    permitirCambio_ = permitirCambio;
    editArchivo->setEnabled(permitirCambio);
    btnBuscar->setEnabled(permitirCambio);
    editArchivo->setText(archivo);
    mostrado_ = archivo;
    imgFoto->limpiar();
    if (archivo.trimmed().isEmpty()) return;
    if (QFileInfo::exists(archivo)) {
        imgFoto->cargar(archivo);
        return;
    }
    // By now the box already holds the missing path, so answering yes keeps it there with an empty
    // preview.
    if (!ui::preguntar("El archivo \"" + archivo +
                           "\" No se encuentra en la ruta especificada, desea continuar?",
                       true))
        throw db::Error("Error cargando imagen...");
}

QString TFoto::archivo() const
{
    return editArchivo->text().trimmed();
}

void TFoto::mostrarArchivo(const QString& archivo)
{
    // Recorded before loading, so a file that is refused is warned about once and not again each
    // time the box loses focus, which the warning window itself can cause.
    mostrado_ = archivo;
    QImage imagen;
    QString error;
    imgFoto->limpiar();
    if (archivo.trimmed().isEmpty()) return;
    // This first load exists to obtain the reason for a failure, which TImagen does not report;
    // cargar then reads the file again for the preview.
    if (!CargarImagen(archivo, imagen, &error)) {
        ui::advertir(error);
        return;
    }
    imgFoto->cargar(archivo);
}

void TFoto::btnBuscarClick()
{
    if (!permitirCambio_) return;
    const QString elegido = elegirArchivo(this, archivo());
    // A cancelled choice comes back empty and leaves the current path and preview as they were.
    if (elegido.isEmpty()) return;
    editArchivo->setText(elegido);
    mostrarArchivo(elegido);
}

void TFoto::editArchivoExit()
{
    if (!permitirCambio_ || archivo() == mostrado_) return;
    mostrarArchivo(archivo());
}

void TFoto::btnOKClick()
{
    // A file of another format is never taken; a missing one may be, as ShowImage allows.
    const QString a = archivo();
    // Checked again here because the file may have changed since the preview, or its warning may
    // have been dismissed. A blank path is accepted, and archivo() then returns an empty string.
    if (permitirCambio_ && !a.isEmpty() && QFileInfo::exists(a)) {
        QImage imagen;
        QString error;
        if (!CargarImagen(a, imagen, &error)) {
            ui::advertir(error);
            editArchivo->setFocus();
            return;
        }
    }
    accept();
}
