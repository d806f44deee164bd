#pragma once

#include "core/screens/formamaestra.h"
#include "core/usuarios_reglas.h"

class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
class QTabWidget;

// "Seguridad del Sistema" (menu entry "Perfiles de Usuarios"): the profiles of the current
// company and module, the whole main menu as a check list of what each profile shows, and the
// users linked to the profile. A profile's rights are stored when the profile row is posted.
class TFPerfilesUsuarios : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFPerfilesUsuarios(QWidget* parent = nullptr);

    // The menu whose entries are listed: the main window's unless one is given (tests).
    void setMenu(QMenuBar* menu);
    // The entries listed, in menu order, and which are ticked.
    const QList<OpcionMenu>& opciones() const { return opciones_; }
    QSet<QString> marcadas() const;

    db::TableDataset* qryGrupoOpciones = nullptr;
    db::TableDataset* qryGrupoOpcionesUsuario = nullptr;

    QTabWidget* pcPerfiles = nullptr;
    QLineEdit* editmodulo = nullptr;
    QLineEdit* editcodigo = nullptr;
    QLineEdit* editdescripcion = nullptr;
    QPushButton* btnTodo = nullptr;
    QListWidget* clbOpciones = nullptr;
    ui::DataGrid* dbgUsuarios = nullptr;

    void btnTodoClick();
    void pcPerfilesChange(int tab);

  protected:
    void datasetsOpened() override;

  private:
    QWidget* crearTabOpciones();
    QWidget* crearTabUsuarios();
    // Walks the menu bar to five levels into the listed entries.
    void listarOpciones();
    void construirLista();
    void mostrarPerfil();
    void cargarUsuarios();

    QMenuBar* menu_ = nullptr;
    QList<OpcionMenu> opciones_;
    QString imagenAntes_;
    bool mostrando_ = false;
};
