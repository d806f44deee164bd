#pragma once

#include "platform/ui/childwindow.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
namespace ui {
class DateEdit;
}

// "Cierre de Cuentas por pagar": stores the snapshot of the purchase debts at a cut-off date.
class TfprocierreCuentasporpagar : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TfprocierreCuentasporpagar(QWidget* parent = nullptr);
    ~TfprocierreCuentasporpagar() override;

    void editloc_codigoExit();
    void editfechaExit();
    void btnImprimirClick();  // "Cerrar"

    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editLocalidad = nullptr;
    ui::DateEdit* editfecha = nullptr;
    QPushButton* btnImprimir = nullptr;
    QProgressBar* Gauge1 = nullptr;
};
