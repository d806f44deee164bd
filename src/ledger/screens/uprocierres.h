#pragma once

#include "platform/ui/childwindow.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
namespace ui {
class DateEdit;
}

// What the monthly and the year close screens share: year and period with the period's dates,
// the gauge, "Cerrar" and "Limpiar", and the parameters read when the screen opens.
class TFormaCierreMayor : public ui::ChildWindow {
    Q_OBJECT
  public:
    TFormaCierreMayor(const QString& nombreForma, const QString& titulo, QWidget* parent);
    ~TFormaCierreMayor() override;

    QLineEdit* editpfi_ano = nullptr;
    QLineEdit* editdpf_codigo = nullptr;
    ui::DateEdit* editfechainicio = nullptr;
    ui::DateEdit* editfechafin = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QPushButton* btnCerrar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    // The closing journal code read from the parameters.
    QString cdi_codigo;

    void FormActivate();
    void btnLimpiarClick();
    void editdpf_codigoExit();
    void btnCerrarClick();

  protected:
    void showEvent(QShowEvent* e) override;
    virtual void verificarPeriodo(int ano, int periodo) = 0;
    // Runs the close; throws db::Error.
    virtual void cerrar(int ano, int periodo) = 0;
    // Checks of the screen's own fields before the questions.
    virtual void antesDePreguntar() {}
    QWidget* campos() const { return campos_; }

  private:
    QWidget* campos_ = nullptr;
    bool activada_ = false;
};

// "Cierre de Periodo": closes a month (1 to 11) for the company's locations, or those of a
// division, or one location.
class TFProCierrePeriodos : public TFormaCierreMayor {
    Q_OBJECT
  public:
    explicit TFProCierrePeriodos(QWidget* parent = nullptr);

    QLineEdit* editdiv_codigo = nullptr;
    QLineEdit* editdivision = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editLocalidad = nullptr;

  protected:
    void verificarPeriodo(int ano, int periodo) override;
    void cerrar(int ano, int periodo) override;
};

// "Cierre de Periodo Fiscal": closes period 12 of the fiscal year for the whole company.
class TFProCierrePeriodoFiscal : public TFormaCierreMayor {
    Q_OBJECT
  public:
    explicit TFProCierrePeriodoFiscal(QWidget* parent = nullptr);

  protected:
    void verificarPeriodo(int ano, int periodo) override;
    void cerrar(int ano, int periodo) override;
};

// "Apertura de Período": reopens a period closed at the current location, and every later one,
// for the whole company.
class TFProAperturaPeriodo : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProAperturaPeriodo(QWidget* parent = nullptr);
    ~TFProAperturaPeriodo() override;

    QLabel* lbllocalidad = nullptr;
    QLineEdit* editpfi_ano = nullptr;
    QLineEdit* editdpf_codigo = nullptr;
    ui::DateEdit* editDig_fechad = nullptr;
    ui::DateEdit* editdig_fechah = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QPushButton* BtnProcesar = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void FormActivate();
    void btnLimpiarClick();
    void editdpf_codigoExit();
    void BtnProcesarClick();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    bool activada_ = false;
};
