#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "customers/documentos_reglas.h"

class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TImagen;
namespace db {
class Connection;
}

// Files attached to a record: the host fills the four keys, calls OpenDocumento and shows the
// frame, which then fills the host's window. "Nuevo" and "Editar" choose a file, "Guardar"
// stores it with its reference, "Ver" shows a picture here or opens a document with the
// desktop's program.
class Tframedocumentos : public QWidget {
    Q_OBJECT
  public:
    explicit Tframedocumentos(QWidget* parent = nullptr);

    QString aCompania;
    QString aLocalidad;
    QString aTipo;
    QString aNumero;

    // Connects the documents database when needed and lists the record's files. When it cannot
    // connect, shows a message and throws a silent refusal so the host stops.
    void OpenDocumento();

    void btnNuevoClick();
    void btnEditarClick();  // "Cancelar" while a row is being entered
    void btnGuardarClick();
    void btnVerClick() { MostrarDocumento(false); }
    void imgDocumentoDblClick() { MostrarDocumento(true); }
    void btnCloseClick();

    // The documents connection (tests give their own); the data module's when not set.
    void setConexion(db::Connection* c) { conexion_ = c; }
    // What chooses the file (tests answer without a dialog); returns the path, empty when
    // cancelled.
    std::function<QString()> elegirArchivo;

    bool editando() const { return modo_ != Modo::Consulta; }
    const QList<db::Row>& filas() const { return filas_; }
    const QString& rutaElegida() const { return ruta_; }

    QTableWidget* dbgDocumentos = nullptr;
    QPushButton* btnNuevo = nullptr;
    QPushButton* btnGuardar = nullptr;
    QPushButton* btnEditar = nullptr;
    QPushButton* btnVer = nullptr;
    QPushButton* btnClose = nullptr;
    TImagen* imgDocumento = nullptr;

  private:
    enum class Modo { Consulta, Nuevo, Editar };
    db::Connection& conexion();
    ClaveArchivos clave() const;
    void listar();
    void empezar(Modo m);
    void referenciaCambiada(QTableWidgetItem* item);
    void terminar();
    void MostrarDocumento(bool abrirExterno);
    int filaActual() const;

    db::Connection* conexion_ = nullptr;
    QList<db::Row> filas_;
    Modo modo_ = Modo::Consulta;
    QString ruta_;
    bool listando_ = false;  // the program fills the grid: no typing to react to
};
