#pragma once

#include <QDate>
#include <memory>

#include "core/reports/ureportecriterios.h"
#include "pos/cuadrecaja.h"

class QLineEdit;
class QPlainTextEdit;

// Criteria shared by both reconciliation screens: a blank date is no bound, a date that cannot
// be read stops the print with "Fecha no válida." and the focus on it.
QDate FechaCuadre(ui::DateEdit* e);

// "Cuadre de Caja": the movements of the desks over a period with, per desk and currency, the
// opening float, the net, the expected balance and the verdict against the counted total.
// Opened from the counting screen (gs_modo_cuadre "C") it lists closed movements only.
class TFRepCuadreCajaTurno : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepCuadreCajaTurno(QWidget* parent = nullptr);
    ~TFRepCuadreCajaTurno() override;

    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editcaj_turno = nullptr;
    QLineEdit* editcaj_codigo = nullptr;
    QLineEdit* editcaja = nullptr;
    QLineEdit* editusr_codigo = nullptr;
    QPlainTextEdit* mmoLocalidad = nullptr;
    QLineEdit* editdiv_codigo = nullptr;
    QLineEdit* editdivision = nullptr;
    QPushButton* btnPorTipo = nullptr;

    void editdiv_codigoExit();
    void editcaj_codigoExit();

    // The figures of the last print.
    const ResultadoCuadre& resultado() const { return resultado_; }

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;

  private:
    CriteriosCuadre criterios(bool validarFechas);

    bool ashowfcr = true;
    ResultadoCuadre resultado_;
};
