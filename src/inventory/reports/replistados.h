#pragma once

// Listings of the inventory masters: lines and sub-lines, brands and models, units, unit
// conversions and warehouses.

#include "core/reports/ureportecriterios.h"
#include "inventory/reportes_inventario.h"

class QLineEdit;

class QCheckBox;

// "Reporte de Artículos".
class TFRepArticulos : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepArticulos(QWidget* parent = nullptr);
    QLineEdit* edittpi_codigo = nullptr;
    QLineEdit* edittipoinventario = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editarticulo = nullptr;
    QLineEdit* editlin_codigo = nullptr;
    QLineEdit* editsbl_codigo = nullptr;
    QLineEdit* editmar_codigo = nullptr;
    QLineEdit* editporciento_itbis = nullptr;
    QCheckBox* cbLinea = nullptr;       // "Agrupar por linea"
    QCheckBox* cbExistencia = nullptr;  // "Incluir Existencia"
    QPushButton* btnBascula = nullptr;

    // Writes the weighed articles into the scale's workbook and opens it.
    void btnBasculaClick();

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;

  private:
    FiltroArticulos filtro();
};

// "Listado de Lineas y Sub-Lineas".
class TFRepLineasSubLineas : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepLineasSubLineas(QWidget* parent = nullptr);
    QLineEdit* editlin_codigod = nullptr;
    QLineEdit* editlin_codigoh = nullptr;
    QLineEdit* editsbl_codigod = nullptr;
    QLineEdit* editsbl_codigoh = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// "Listado de Marcas y Modelos".
class TFRepMarcaModelo : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepMarcaModelo(QWidget* parent = nullptr);
    QLineEdit* editmar_codigod = nullptr;
    QLineEdit* editmar_codigoh = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// "Reporte de Unidades de Medidas" and "Reporte de Conversión de Unidades".
class TFRepUnidadesMedidas : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepUnidadesMedidas(QWidget* parent = nullptr) : TFRepUnidadesMedidas(false, parent) {}

  protected:
    TFRepUnidadesMedidas(bool conversiones, QWidget* parent);
    std::unique_ptr<report::Report> generarReporte() override;

  private:
    bool conversiones_;
};

class TFRepConversionUnidades : public TFRepUnidadesMedidas {
    Q_OBJECT
  public:
    explicit TFRepConversionUnidades(QWidget* parent = nullptr) : TFRepUnidadesMedidas(true, parent)
    {
    }
};

// "Reporte de Almacenes".
class TFRepAlmacenes : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepAlmacenes(QWidget* parent = nullptr);
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
