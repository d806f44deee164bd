#pragma once

#include <functional>
#include <memory>

#include "ledger/generacion.h"
#include "platform/ui/childwindow.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class OrigenNomina;
namespace report {
class Report;
}
namespace ui {
class StringGrid;
}

// "Generar Entrada de Diario": the journal entry of a posted pay period of one payroll type and
// location, previewed ("&Buscar"), staged for printing ("&Grabar") and written ("&Generar").
class TFproGenerarEntrada : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFproGenerarEntrada(QWidget* parent = nullptr);
    ~TFproGenerarEntrada() override;

    QLineEdit* edittno_codigo = nullptr;
    QLineEdit* editTipoNomina = nullptr;
    QLineEdit* editnom_ano = nullptr;
    QLineEdit* editnom_periodo = nullptr;
    QLineEdit* editnom_fecha_inicio = nullptr;
    QLineEdit* editnom_fecha_fin = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editLocalidad = nullptr;
    QLineEdit* editCdi_codigo = nullptr;
    QLineEdit* editCdiDescripcion = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
    QLabel* lblDebito = nullptr;
    QLabel* lblCredito = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnGenerar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QPushButton* btnImprimir = nullptr;
    // Shows the printout; tests replace it.
    std::function<void(report::Report&)> presentar;

    void FormActivate();
    void edittno_codigoExit();
    void editnom_periodoExit();
    void btnBuscarClick();
    void btnGrabarClick();
    void btnGenerarClick();
    void btnImprimirClick();
    void btnLimpiarClick();

  private:
    std::unique_ptr<OrigenNomina> preparar() const;
    std::unique_ptr<OrigenNomina> origen_;
    ResumenGeneracion resumen_;
};
