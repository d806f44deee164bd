#pragma once

#include "core/screens/formamaestra.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ui {
class CodeCombo;
}

// "Seguridad del Sistema": the users, their permission flags and defaults, the companies they
// enter with their profile, and per company their locations, warehouses and restricted
// document types. Passwords are set or reset here, never shown: the row keeps only a hash.
// While a log-in is in force only an administrator changes anything, and every change is
// logged in the process log.
class TFSeguridad : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFSeguridad(QWidget* parent = nullptr);

    db::TableDataset* qryUsuarios = nullptr;
    db::TableDataset* qryUsuarioCompania = nullptr;
    db::TableDataset* qryUsuariosLocalidades = nullptr;
    db::TableDataset* qryUsuariosAlmacenes = nullptr;
    db::TableDataset* qryUsuarioTipoDocumento = nullptr;

    QTabWidget* pcSeguridad = nullptr;
    // "Usuarios"
    QLineEdit* editusr_codigo = nullptr;
    QLineEdit* editusr_nombre = nullptr;
    QLineEdit* editusr_password = nullptr;
    QLineEdit* editConfirmacion = nullptr;
    QCheckBox* chkCambiarPassword = nullptr;
    QPushButton* btnEstado = nullptr;
    QPushButton* btnBuscar = nullptr;
    QLineEdit* editBuscar = nullptr;
    // "Datos por Defecto"
    QLineEdit* editven_codigo = nullptr;
    QLineEdit* editcaj_codigo = nullptr;
    QLineEdit* editcia_defecto = nullptr;
    QLineEdit* editloc_defecto = nullptr;
    QLineEdit* edittpi_defecto = nullptr;
    QLineEdit* editven_nombre = nullptr;
    QLineEdit* editcaj_descripcion = nullptr;
    QLineEdit* editcia_descripcion = nullptr;
    QLineEdit* editloc_descripcion = nullptr;
    QLineEdit* edittpi_descripcion = nullptr;
    // "Compañía(s)"
    ui::DataGrid* dbgUsuarioCompania = nullptr;
    ui::CodeCombo* cbCompania = nullptr;
    ui::CodeCombo* cbPerfil = nullptr;
    QPushButton* btnAceptar = nullptr;
    // Whether the program asks for a user and password when it starts in the working company.
    QCheckBox* chkAccesoSistema = nullptr;
    // "Localidad/Almacenes" and "Tipos de Documentos"
    ui::DataGrid* dbgLocalidades = nullptr;
    ui::DataGrid* dbgAlmacenes = nullptr;
    ui::DataGrid* dbgTiposDocumentos = nullptr;

    void btnEstadoClick();
    void btnBuscarClick();
    void editBuscarExit();
    void chkCambiarPasswordClick();
    void editven_codigoExit();
    void editcaj_codigoExit();
    void editcia_defectoExit();
    void editloc_defectoExit();
    void edittpi_defectoExit();
    void cbCompaniaExit();
    void btnAceptarClick();
    void chkAccesoSistemaClick();
    void pcSeguridadChange(int tab);

  protected:
    void datasetsOpened() override;

  private:
    void declararTablas();
    void declararDetalles();
    QWidget* crearTabUsuarios();
    QWidget* crearTabDefectos();
    QWidget* crearTabCompanias();
    QWidget* crearTabLocalidades();
    QWidget* crearTabTiposDocumentos();
    QWidget* crearUsuarioSoloLectura(QWidget* padre);
    // The rights check and the process log on a detail table of the user.
    // maestro: the row the detail belongs to, posted before a detail row is added.
    void vigilarDetalle(db::TableDataset* ds, db::TableDataset* maestro,
                        const QString& faltaMaestro,
                        const std::function<QString(db::TableDataset&)>& que);
    void usuariosEstado();
    void usuarioCompaniaEstado();
    void cargarPerfiles(const QString& cia_codigo);
    void cargarNombresCompania(bool forzar = false);
    void registrar(const QString& accion, const QString& comentario);

    QString imagenAntes_;
    QString accion_;
    QString ciaNombres_;  // company whose location, warehouse and type names the grids show
    bool nombresCargados_ = false;
    db::TableDataset::State estadoAnterior_ = db::TableDataset::State::Inactive;
};
