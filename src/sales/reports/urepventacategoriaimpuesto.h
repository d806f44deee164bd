#pragma once

// "Reporte de ventas por categoria de impuesto": sales split by tax rate, printed per day or
// written per invoice to a workbook of the month.

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"
#include "platform/report/data.h"

class QLineEdit;

std::unique_ptr<report::Report> ReporteVentaCategoriaImpuesto(const report::Data& filas, EncabezadoReporte e);
// The workbook of the invoices: from the template when it exists, else a plain sheet with the
// same columns; `localidad` and `fecha` as the template's values.
void EscribirVentaCategoriaImpuesto(const QList<db::Row>& filas, const QString& plantilla, const QString& salida,
                                    const QString& localidad, const QString& fecha);

class Tfrepventacategoriaimpuesto : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit Tfrepventacategoriaimpuesto(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editfac_codigod = nullptr;
    QLineEdit* editfac_codigoh = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editlin_codigo = nullptr;
    QLineEdit* editlinea = nullptr;
    QLineEdit* editsbl_codigo = nullptr;
    QLineEdit* editsublinea = nullptr;
    QLineEdit* editmar_codigo = nullptr;
    QLineEdit* editmarca = nullptr;

    // The workbook of the last "Detallado" run; empty otherwise.
    const QString& archivo() const { return archivo_; }

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;

  private:
    QString archivo_;
};
