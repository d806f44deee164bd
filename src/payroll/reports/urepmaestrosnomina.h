#pragma once

// Listings of the payroll masters: transaction types, positions, and the area-department-section
// tree of the working company. They write nothing.

#include "core/reports/ureportecriterios.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// "Reporte de Tipos de Transacciones".
class TFrepTiposTransacciones : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFrepTiposTransacciones(QWidget* parent = nullptr);
    void FormActivate();

    QLineEdit* editttr_codigo = nullptr;
    QLineEdit* edittransaccion = nullptr;
    QComboBox* cbOrigen = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// "Reporte de Posiciones".
class TFrepPosiciones : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFrepPosiciones(QWidget* parent = nullptr);
    void FormActivate();

    QLineEdit* editpos_codigo = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// "Reporte de Divisiones".
class TFrepDivisiones : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFrepDivisiones(QWidget* parent = nullptr);
    void FormActivate();

    QLineEdit* editare_codigo = nullptr;
    QLineEdit* editArea = nullptr;
    QLineEdit* editdep_codigo = nullptr;
    QLineEdit* editDepartamento = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editSeccion = nullptr;
    QCheckBox* cbArea = nullptr;
    QCheckBox* cbDepto = nullptr;
    QCheckBox* cbSeccion = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
