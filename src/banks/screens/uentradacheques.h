#pragma once

#include <memory>

#include "banks/entradacheques.h"
#include "platform/ui/childwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace db {
class Connection;
}
namespace ui {
class CodeCombo;
class DateEdit;
class StringGrid;
}  // namespace ui

// "Entrada de Diario de Cheques": the accounting lines of the posted transactions of one bank,
// account and type in a period, summarised per account and cost centre ("&Buscar Datos"),
// staged for printing ("&Grabar") and written as one journal entry ("&Generar") converted by
// the average rate. Offered by no menu; opened by its class name.
class TFEntradaCheques : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFEntradaCheques(QWidget* parent = nullptr);
    ~TFEntradaCheques() override;

    QLineEdit* editPfi_ano = nullptr;
    QLineEdit* editper_numero = nullptr;
    QLineEdit* editCDI_CODIGO = nullptr;
    ui::DateEdit* edidbat_fecha = nullptr;
    ui::DateEdit* edihbat_fecha = nullptr;
    QLineEdit* editban_codigo = nullptr;
    QLineEdit* editbanco = nullptr;
    QLineEdit* editcta_numero = nullptr;
    ui::CodeCombo* cbbat_tipo = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
    QLabel* lblDebito = nullptr;
    QLabel* lblCredito = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnGenerar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void FormActivate();
    void editban_codigoExit();
    void editcta_numeroExit();
    void cbbat_tipoChange();
    void editPER_NUMEROExit();
    void editmon_codigoExit();
    void btnLimpiarClick();
    void btnBuscarClick();
    void btnGrabarClick();
    void btnGenerarClick();
    void btnImprimirClick();

  private:
    db::Connection& c() const;
    CriterioGeneracion criterio() const;
    SeleccionCheques seleccion() const;
    void cuentasDeLocalidad();
    void limpiarDetalle();
    ResumenGeneracion resumen_;
    std::unique_ptr<OrigenCheques> origen_;  // the source of the last Buscar
    bool bloqueoCiaLoc_ = false;
};
