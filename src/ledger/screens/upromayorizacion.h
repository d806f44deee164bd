#pragma once

#include "platform/ui/childwindow.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
namespace ui {
class DateEdit;
}

// "Mayorizar Entradas de Diario": posts the pending entries of a period, optionally of one
// journal code, a range of numbers and the locations of a division, group or one location.
class TFProMayorisarEntradasDiario : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProMayorisarEntradasDiario(QWidget* parent = nullptr);
    ~TFProMayorisarEntradasDiario() override;

    QLineEdit* editCdi_codigo = nullptr;
    QLineEdit* editCodigodiario = nullptr;
    QLineEdit* editDig_codigod = nullptr;
    QLineEdit* editdig_codigoh = nullptr;
    ui::DateEdit* editDig_fechad = nullptr;
    ui::DateEdit* editdig_fechah = nullptr;
    QLineEdit* editpfi_ano = nullptr;
    QLineEdit* editdpf_codigo = nullptr;
    QLineEdit* editdiv_codigo = nullptr;
    QLineEdit* editdivision = nullptr;
    QLineEdit* editglo_codigo = nullptr;
    QLineEdit* editgrupolocalidad = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editLocalidad = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QPushButton* BtnProcesar = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void btnLimpiarClick();
    void editdpf_codigoExit();
    void BtnProcesarClick();
};

// "DesMayorizar Entradas de Diario": takes one posted entry of the current location back out of
// the balances.
class TFProDesMayorisarEntradasDiario : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProDesMayorisarEntradasDiario(QWidget* parent = nullptr);
    ~TFProDesMayorisarEntradasDiario() override;

    QLineEdit* editCdi_codigo = nullptr;
    QLineEdit* editCodigodiario = nullptr;
    QLineEdit* editDig_codigod = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QPushButton* BtnProcesar = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void btnLimpiarClick();
    void BtnProcesarClick();
};

// "Recalcular Período": rebuilds the balances and the profit of one period of the company from
// its posted entries. The whole period is always re-posted, so the entry range and the location
// filters are shown disabled.
class Tfprorecalcularperiodo : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit Tfprorecalcularperiodo(QWidget* parent = nullptr);
    ~Tfprorecalcularperiodo() override;

    QLineEdit* editpfi_ano = nullptr;
    QLineEdit* editdpf_codigo = nullptr;
    ui::DateEdit* editDig_fechad = nullptr;
    ui::DateEdit* editdig_fechah = nullptr;
    QLineEdit* editDig_codigod = nullptr;
    QLineEdit* editdig_codigoh = nullptr;
    QLineEdit* editdiv_codigo = nullptr;
    QLineEdit* editdivision = nullptr;
    QLineEdit* editglo_codigo = nullptr;
    QLineEdit* editgrupolocalidad = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editLocalidad = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QPushButton* BtnProcesar = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void btnLimpiarClick();
    void editdpf_codigoExit();
    void BtnProcesarClick();
};
