#pragma once

// "Reporte de Antiguedad de Saldos por Suplidores": the aging of the purchase debts by
// supplier at a cut-off date, detailed by document row or one line per supplier, totalled per
// currency (each subtotal and total names its currency).

#include "core/reports/ureportecriterios.h"
#include "platform/report/data.h"

class QCheckBox;
class QLineEdit;

struct FormatoAntiguedadCxp {
    bool detallado = true;
    QString corte;   // the cut-off as typed
    QString tipoSuplidor;
};

std::unique_ptr<report::Report> ReporteAntiguedadCxp(const report::Data& filas,
                                                     EncabezadoReporte e,
                                                     const FormatoAntiguedadCxp& f);

class TFCxpRepAntiguedadSaldosCxp : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFCxpRepAntiguedadSaldosCxp(QWidget* parent = nullptr);

    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* edittsu_codigo = nullptr;
    QLineEdit* edittiposuplidor = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmoneda = nullptr;
    QLineEdit* editsimbolo = nullptr;
    ui::DateEdit* editcxp_fecha_corte = nullptr;
    QCheckBox* cbNovencido = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};
