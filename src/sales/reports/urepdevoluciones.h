#pragma once

// "Reporte Devoluciones en Ventas": the sales returns of the criteria, by return type.

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"

class QLineEdit;
class QPlainTextEdit;

// The listing of the rows reportesventas::Devoluciones read.
std::unique_ptr<report::Report> ReporteDevoluciones(const report::Data& filas,
                                                    EncabezadoReporte e);

class TFRepDevoluciones : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepDevoluciones(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editdev_codigod = nullptr;
    QLineEdit* editdev_codigoh = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    QLineEdit* editven_codigo = nullptr;
    QLineEdit* editvendedor = nullptr;
    QLineEdit* edi2tdo_codigo = nullptr;
    QLineEdit* editdocumentoreferencia = nullptr;
    QPlainTextEdit* memoLocalidad = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    // "Limpiar" dates the period today; the screen itself starts with every criterion blank.
    void valoresIniciales() override;
};
