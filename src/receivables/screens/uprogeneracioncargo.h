#pragma once

#include "platform/ui/childwindow.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
namespace ui {
class DateEdit;
}

// "Generación de Cargos": records the late charge of the overdue invoice rows of the working
// company. The main window opens it once a day and it runs by itself on that first activation;
// the user may narrow the run and start it again with "Generar". The rules live in procesoscxc.
class TFproGeneracionCargo : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFproGeneracionCargo(QWidget* parent = nullptr);
    ~TFproGeneracionCargo() override;

    void FormActivate();
    void btnGenerarClick();
    void btnLimpiarClick();

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* editcxc_codigod = nullptr;
    QLineEdit* editcxc_codigoh = nullptr;
    ui::DateEdit* editcxc_Fechad = nullptr;
    ui::DateEdit* editcxc_fechah = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editCliente = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QPushButton* btnGenerar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QProgressBar* Gauge1 = nullptr;

  private:
    // The run; automatico when the main window asked for it.
    void generar(bool automatico);
    // The day's run the main window asked for has not yet gone through: a "Generar" that
    // succeeds stands for it and stamps the company's date.
    bool diaPendiente_ = false;
};
