#pragma once

#include <memory>

#include "core/reports/ureportecriterios.h"
#include "pos/cuadrecaja.h"

class QLineEdit;
class QPlainTextEdit;

// "Cuadre de Caja por Tipo de Documento": the reconciliation's movements summed by document
// type, with each desk's balances and no verdict.
class TFRepCuadreCajaTipoDocumento : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepCuadreCajaTipoDocumento(QWidget* parent = nullptr);

    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editcaj_turno = nullptr;
    QLineEdit* editcaj_codigo = nullptr;
    QLineEdit* editcaja = nullptr;
    QLineEdit* editusr_codigo = nullptr;
    QPlainTextEdit* mmoLocalidad = nullptr;

    void editcaj_codigoExit();
    const ResultadoCuadreTipo& resultado() const { return resultado_; }

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;

  private:
    ResultadoCuadreTipo resultado_;
};
