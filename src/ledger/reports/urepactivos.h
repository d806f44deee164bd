#pragma once

// The fixed-asset reports: accumulated depreciation of a period, the asset register and the
// groups with their sub-groups.

#include "core/reports/ureportecriterios.h"

class QCheckBox;
class QLineEdit;

// "Reporte de Depreciación Acumulada".
class TFRepDepreciacionAcumulada : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepDepreciacionAcumulada(QWidget* parent = nullptr);

    QLineEdit* editpfi_ano = nullptr;
    QLineEdit* editdpf_codigo = nullptr;
    QLineEdit* editfechad = nullptr;
    QLineEdit* editfechah = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editafg_codigo = nullptr;
    QLineEdit* editgrupo = nullptr;
    QLineEdit* editcat_valor_original = nullptr;
    QLineEdit* editcuenta = nullptr;

    void editdpf_codigoExit();

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// "Reporte de Activos Fijos": the register, each asset with its original value as of the start.
class TFRepActivosFijos : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepActivosFijos(QWidget* parent = nullptr);

    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    ui::DateEdit* dfecha = nullptr;
    ui::DateEdit* hfecha = nullptr;
    QLineEdit* editcaf_codigo = nullptr;
    QLineEdit* editcategoria = nullptr;
    QLineEdit* editafg_codigo = nullptr;
    QLineEdit* editgrupo = nullptr;
    QLineEdit* editafs_codigo = nullptr;
    QLineEdit* editsubgrupo = nullptr;
    QLineEdit* editcatoriginal = nullptr;
    QLineEdit* editcuenta = nullptr;
    QCheckBox* cbIncluirGrupo = nullptr;
    QCheckBox* cbIncluirSubGrupo = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// "Reporte de Grupos".
class TFRepGrupos : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepGrupos(QWidget* parent = nullptr);

    QLineEdit* editafg_codigo = nullptr;
    QLineEdit* editgrupo = nullptr;
    QLineEdit* editafs_codigo = nullptr;
    QLineEdit* editsubgrupo = nullptr;
    QCheckBox* cbIncluirSubGrupo = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
