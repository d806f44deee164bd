#pragma once

// "Reporte de Libro de Banco": the bank book of one account between two dates.

#include "core/reports/ureportecriterios.h"

class QLineEdit;

inline const QString kBcoLibroFaltaFechaFinal = QStringLiteral("Debe especificar una fecha final.");

class TFRepLibroBanco : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepLibroBanco(QWidget* parent = nullptr);

    QLineEdit* editban_codigo = nullptr;
    QLineEdit* editbanco = nullptr;
    QLineEdit* editcta_numero = nullptr;
    QLineEdit* editcta_descripcion = nullptr;
    ui::DateEdit* editbat_Fechad = nullptr;
    ui::DateEdit* editbat_Fechah = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    // The company's default bank and account of the bank parameters, the end date today.
    void valoresIniciales() override;
};
