#pragma once

// "Reporte de Movimientos de Facturación": every invoice line and return line of a period,
// written to the workbook "movimientosfacturacion" under the documents folder.

#include "core/reports/ureportecriterios.h"

class QLineEdit;
class QPlainTextEdit;

class Tfrepmovimientosfacturacion : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit Tfrepmovimientosfacturacion(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editProducto = nullptr;
    QLineEdit* editlin_codigo = nullptr;
    QLineEdit* editlinea = nullptr;
    QLineEdit* editsbl_codigo = nullptr;
    QLineEdit* editsublinea = nullptr;
    QLineEdit* editmar_codigo = nullptr;
    QLineEdit* editmarca = nullptr;
    QPlainTextEdit* mmoLocalidad = nullptr;
    QLineEdit* editcia_codigo = nullptr;
    QLineEdit* editcompania = nullptr;

    // The workbook of the last run; empty before one.
    const QString& archivo() const { return archivo_; }

  protected:
    std::unique_ptr<report::Report> generarReporte() override;

  private:
    QString archivo_;
};
