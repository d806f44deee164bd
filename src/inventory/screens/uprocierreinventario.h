#pragma once

#include "platform/ui/childwindow.h"

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ui {
class DateEdit;
}

// "Cierre de Inventario": stores the stock of a warehouse as it stood at a cut-off date, the
// opening balance of the movements report.
class Tfprocierreinventario : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit Tfprocierreinventario(QWidget* parent = nullptr);
    ~Tfprocierreinventario() override;

    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalm_descripcion = nullptr;
    ui::DateEdit* editfecha = nullptr;
    QPushButton* btnCerrar = nullptr;
    QProgressBar* pbGauge = nullptr;

    void editalm_codigoExit();
    void btnCerrarClick();
};
