#pragma once

// The fixed-asset masters: groups with their sub-groups, depreciation categories, and the assets.

#include "core/screens/formamaestra.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
namespace ui {
class CodeCombo;
class DataGrid;
class DateEdit;
}  // namespace ui

// "Grupos y SubGrupos de Activos": the sub-group page shows and creates the sub-groups of the
// group selected on the group page; the navigator works on the page shown.
class TFDefGruposSubGrupos : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefGruposSubGrupos(QWidget* parent = nullptr);

    db::TableDataset* tblGrupos = nullptr;
    db::TableDataset* tblSubGrupos = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
    ui::DataGrid* DBGrid2 = nullptr;

    void FormActivate();
    void PageControl1Change(int tab);
};

// "Categorias de Activos Fijos".
class TFDefCategorias : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefCategorias(QWidget* parent = nullptr);

    db::TableDataset* tblCategorias = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;

    void FormActivate();
};

// "Activos Fijos": one asset per record, its code drawn when it is first saved.
class TFDefActivosFijos : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefActivosFijos(QWidget* parent = nullptr);

    db::TableDataset* tblActivos = nullptr;
    QLineEdit* DBEdit1 = nullptr;  // code, read-only
    QLineEdit* editacf_codigo = nullptr;  // the search
    QPushButton* btnBuscar = nullptr;
    QLineEdit* editacf_descripcion = nullptr;
    QLineEdit* editcaf_codigo = nullptr;
    QLineEdit* editcategoria = nullptr;
    QLineEdit* editporciento = nullptr;
    QLineEdit* editvida_util = nullptr;
    QLineEdit* editacf_valor_original = nullptr;
    QLineEdit* editacf_dep_acumulada = nullptr;
    QLineEdit* editacf_valor_libro = nullptr;
    ui::CodeCombo* cbacf_estado = nullptr;
    QLineEdit* editafg_codigo = nullptr;
    QLineEdit* editgrupo = nullptr;
    QLineEdit* editafs_codigo = nullptr;
    QLineEdit* editsubgrupo = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editare_codigo = nullptr;
    QLineEdit* editarea = nullptr;
    QLineEdit* editdep_codigo = nullptr;
    QLineEdit* editdepartamento = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editseccion = nullptr;
    QLineEdit* editemp_codigo = nullptr;
    QLineEdit* editemp_nombres = nullptr;
    QLineEdit* editemp_direccion = nullptr;
    QLineEdit* editemp_cedula = nullptr;
    QLineEdit* editemp_telefono = nullptr;
    QLineEdit* editcat_valor_original = nullptr;
    QLineEdit* editcat_dep_acumulada = nullptr;
    QLineEdit* editcat_gasto_dep = nullptr;

    void FormActivate();
    void btnBuscarClick();
    void editacf_codigoExit();
    void editcaf_codigoExit();
    void editafg_codigoExit();
    void editafs_codigoExit();
    void editemp_codigoExit();
};
