#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <functional>

class QLineEdit;
class QPushButton;

// Pictures are kept by file path and shown from the file. The formats the system accepts.
inline const QString kFormatosImagen = QStringLiteral("JPEG, PNG, BMP o ICO");
inline const QString kFiltroImagenes = QStringLiteral("Imágenes (*.jpg *.jpeg *.png *.bmp *.ico)");
inline const QString kMensajeFormatoImagen = QStringLiteral(
    "STOP!!! El formato de la imagen no es soportado. Use archivos JPEG, PNG, BMP o ICO.");

// Reads a picture file of an accepted format. False, with the reason in error, when the file
// is missing, unreadable or of another format.
bool CargarImagen(const QString& ruta, QImage& imagen, QString* error = nullptr);

// A picture box that tells when it is double-clicked ("Doble Click Imagen").
class TImagen : public QLabel {
    Q_OBJECT
  public:
    explicit TImagen(QWidget* parent = nullptr);
    // Shows the file's picture scaled into the box; a blank path or an unreadable file clears
    // it. Returns whether a picture is shown.
    bool cargar(const QString& ruta);
    void limpiar();
    const QString& ruta() const { return ruta_; }

  Q_SIGNALS:
    void dobleClick();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void mostrar();
    QString ruta_;
    QImage imagen_;
};

// "Fotografía Digitalizada": shows a picture file and lets the user choose another.
class TFoto : public QDialog {
    Q_OBJECT
  public:
    explicit TFoto(QWidget* parent = nullptr);

    // Shows the file (asking whether to go on when it is missing; No throws
    // "Error cargando imagen..."); "Archivo" and "Buscar..." work only when changes are allowed.
    void ShowImage(const QString& archivo, bool permitirCambio);
    // The file chosen (the "Archivo" box).
    QString archivo() const;

    // What "Buscar..." asks: the program's file dialog unless a test replaces it. Returns the
    // chosen path, empty when cancelled.
    using Selector = std::function<QString(QWidget* parent, const QString& actual)>;
    static void setSelector(Selector s);

    QLineEdit* editArchivo;
    QPushButton* btnBuscar;
    TImagen* imgFoto;
    QPushButton* btnOK;
    QPushButton* btnCancelar;

    void btnBuscarClick();
    void editArchivoExit();
    void btnOKClick();

  private:
    void mostrarArchivo(const QString& archivo);
    bool permitirCambio_ = false;
    QString mostrado_;
};
