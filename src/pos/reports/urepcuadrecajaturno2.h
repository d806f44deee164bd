#pragma once

#include <memory>

#include "platform/ui/childwindow.h"
#include "pos/conteocaja.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace report {
class Report;
}
namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

// "Cuadre de Caja - Modelo 2": the cashier counts the banknotes and coins of a shift and
// declares the other totals; saving puts them on the shift's opening, which the reconciliation
// compares with the expected balance. The screen also prints the count, opens the
// reconciliation of the closed movements and closes one shift.
class TFRepCuadreCajaTurno2 : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFRepCuadreCajaTurno2(QWidget* parent = nullptr);
    ~TFRepCuadreCajaTurno2() override;

    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfechah = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editcaj_turno = nullptr;
    QLineEdit* editcaj_codigo = nullptr;
    QLineEdit* editcaja = nullptr;
    QLineEdit* editusr_codigo = nullptr;
    QPlainTextEdit* memoLocalidad = nullptr;
    QLineEdit* editdiv_codigo = nullptr;
    ui::StringGrid* sgEfectivo = nullptr;
    QLineEdit* editefectivo = nullptr;
    QLineEdit* edittarjeta = nullptr;
    QLineEdit* editcheque = nullptr;
    QLineEdit* edittransferencia = nullptr;
    QLineEdit* editotros = nullptr;
    QLineEdit* edittotaldigitado = nullptr;
    QLineEdit* editus = nullptr;
    QLineEdit* editeu = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnImprimirDesglose = nullptr;
    QPushButton* btnImprimirDetalle = nullptr;
    QPushButton* btnCerrar = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void FormActivate();
    void editcaj_codigoExit();
    void buscarApertura();
    void editfac_fechadExit();
    void btnGrabarClick();
    void btnImprimirDesgloseClick();
    void btnImprimirDetalleClick();
    void btnCerrarClick();
    void btnLimpiarClick();

    // Shows the count's layout; tests look at the report instead.
    std::function<void(report::Report&)> presentar;
    report::Report* ppReporte() const { return reporte_.get(); }

  private:
    TurnoCaja turno() const;
    void inicializarGrid();
    void recalcularFila(int row);
    void recalcularTotal();
    void valoresIniciales();

    std::unique_ptr<report::Report> reporte_;
};
