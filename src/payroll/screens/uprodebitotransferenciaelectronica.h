#pragma once

#include <memory>

#include "payroll/debitonomina.h"
#include "platform/ui/childwindow.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
namespace ui {
class StringGrid;
}

// "Débito por Transferencia Electrónica al Banco": the payment of a posted pay period by the
// bank's transfer, previewed as accounting lines ("&Buscar") and written as one pending bank
// debit ("&Generar").
class TFproDebitoTransferenciaElectronica : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFproDebitoTransferenciaElectronica(QWidget* parent = nullptr);
    ~TFproDebitoTransferenciaElectronica() override;

    QLineEdit* edittno_codigo = nullptr;
    QLineEdit* editTipoNomina = nullptr;
    QLineEdit* editnom_ano = nullptr;
    QLineEdit* editnom_periodo = nullptr;
    QLineEdit* editnom_fecha_inicio = nullptr;
    QLineEdit* editnom_fecha_fin = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editLocalidad = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
    QLabel* lblDebito = nullptr;
    QLabel* lblCredito = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnGenerar = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void FormActivate();
    void edittno_codigoExit();
    void editloc_codigoExit();
    void editnom_periodoExit();
    void btnBuscarClick();
    void btnGenerarClick();
    void btnLimpiarClick();

  private:
    PeriodoChequesNomina preparar() const;
    QWidget* filaTotales_ = nullptr;
    std::unique_ptr<PeriodoChequesNomina> periodo_;
    VistaDebitoNomina vista_;
};
