#pragma once

#include "banks/posteobancos.h"
#include "platform/ui/childwindow.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
namespace ui {
class CodeCombo;
class DateEdit;
class StringGrid;
}  // namespace ui

// "Cambiar el estado de las transacciones": sets each listed transaction in transit or paid,
// with its paid date, as the bank reconciliation reads them.
class TFproCambiarEstadoTransaccion : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFproCambiarEstadoTransaccion(QWidget* parent = nullptr);
    ~TFproCambiarEstadoTransaccion() override;

    ui::DateEdit* editbat_Fechad = nullptr;
    ui::DateEdit* editbat_fechah = nullptr;
    QLineEdit* editban_codigo = nullptr;
    QLineEdit* editbanco = nullptr;
    QLineEdit* editcta_numero = nullptr;
    QLineEdit* editcta_descripcion = nullptr;
    QLineEdit* editbat_numerod = nullptr;
    QLineEdit* editbat_numeroh = nullptr;
    ui::CodeCombo* cbbat_tipo = nullptr;
    ui::CodeCombo* cbEstado = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QPushButton* btnGrabar = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
    QProgressBar* Gauge1 = nullptr;

    void editban_codigoExit();
    void editcta_numeroExit();
    void btnBuscarClick();
    // The state cell left: normalised, and paid back to transit refused inside a closed
    // reconciliation (the loaded value comes back). False keeps the cursor.
    bool estadoSalida(int row);
    void btnGrabarClick();
    void btnLimpiarClick();

  private:
    void valoresIniciales();
    QString tipoBuscado_;
    // The bank and account the grid was listed for: its rows are theirs, whatever the fields
    // hold when a state is checked or saved.
    QString banBuscado_;
    QString ctaBuscado_;
};
