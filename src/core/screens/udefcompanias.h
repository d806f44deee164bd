#pragma once

#include "core/screens/formamaestra.h"

class QCheckBox;
class QLineEdit;
class QTabWidget;
class TImagen;

namespace ui {
class CodeCombo;
}

// "Definición de Compañías": companies with their parameters, divisions, location groups and
// locations, each edited through the shared navigator. Browsing companies here leaves the
// working context alone: the lists of the other tabs follow the company shown.
class TFDefCompanias : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefCompanias(QWidget* parent = nullptr);

    db::TableDataset* qryCompanias = nullptr;
    db::TableDataset* qryDivisiones = nullptr;
    db::TableDataset* qryGrupoLocalidad = nullptr;
    db::TableDataset* qryLocalidades = nullptr;

    QTabWidget* pcCompanias = nullptr;
    ui::DataGrid* dbgCompanias = nullptr;
    QLineEdit* editcia_codigo = nullptr;
    QLineEdit* editcia_descripcion = nullptr;
    TImagen* imgcia_logo = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    ui::CodeCombo* cbcia_ncf_tiposecuencia = nullptr;
    ui::CodeCombo* cbcia_secuencia_clt = nullptr;
    ui::CodeCombo* cbcia_ncf_cialoc = nullptr;
    ui::DataGrid* dbgDivisiones = nullptr;
    ui::DataGrid* dbgGrupoLocalidad = nullptr;
    ui::DataGrid* dbgLocalidades = nullptr;
    ui::CodeCombo* cbalm_default = nullptr;
    ui::CodeCombo* cbglo_codigo = nullptr;
    TImagen* imgloc_logo = nullptr;
    TImagen* imgloc_template = nullptr;

    // A double click on a picture: TFoto with the current path; a new path goes into the row.
    void imgcia_logoDblClick();
    void imgloc_logoDblClick();
    void imgloc_templateDblClick();
    void pcCompaniasChange(int tab);

  private:
    void declararTablas();
    QWidget* crearTabDatos();
    QWidget* crearTabParametros();
    QWidget* crearTabDivisiones();
    QWidget* crearTabGrupos();
    QWidget* crearTabLocalidades();
    QWidget* crearCompaniaSoloLectura(QWidget* padre);
    void companiaMostrada();
    void localidadMostrada();
    void cambiarImagen(db::TableDataset* ds, const QString& columna, TImagen* imagen);

    QString ciaListas_;  // company whose warehouses and groups the drop-downs hold
    bool listasCargadas_ = false;
};
