#pragma once

// "Reporte de Utilidad por Productos" ("Margen de Contribución"): sales against their stored cost
// as workbooks, summed by article or line by line, the detailed period cut into several files.

#include <QStringList>

#include "core/reports/ureportecriterios.h"

class QLineEdit;

class TFRepUtilidadProductos : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepUtilidadProductos(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editfac_codigod = nullptr;
    QLineEdit* editfac_codigoh = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editven_codigod = nullptr;
    QLineEdit* editven_codigoh = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editarticulo = nullptr;
    QLineEdit* editlin_codigo = nullptr;
    QLineEdit* editlinea = nullptr;
    QLineEdit* editsbl_codigo = nullptr;
    QLineEdit* editsublinea = nullptr;
    QLineEdit* editmar_codigo = nullptr;
    QLineEdit* editmarca = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* Editdiv_codigo = nullptr;
    QLineEdit* editdivision = nullptr;
    QLineEdit* editfile = nullptr;

    // The workbooks of the last print.
    const QStringList& archivos() const { return archivos_; }

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;

  private:
    void divisionDeTrabajo();
    QStringList archivos_;
};
