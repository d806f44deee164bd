#pragma once

#include <QDate>

#include "platform/ui/childwindow.h"

class QProgressBar;
class QPushButton;
namespace ui {
class DateEdit;
}

// "Cierre de Cuentas por Cobrar": stores the snapshot of the customers' debt at a cut-off date,
// every location of the working company. The rules live in cierre_cxc.
class TfprocierreCuentasporCobrar : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TfprocierreCuentasporCobrar(QWidget* parent = nullptr);
    ~TfprocierreCuentasporCobrar() override;

    void editfechaExit();
    void btnCerrarClick();

    ui::DateEdit* editfecha = nullptr;
    QPushButton* btnCerrar = nullptr;
    QProgressBar* Gauge1 = nullptr;
};
