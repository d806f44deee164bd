#pragma once

#include <QDate>
#include <functional>
#include <memory>

#include "payroll/prestaciones.h"
#include "platform/ui/childwindow.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
namespace report {
class Report;
}
namespace ui {
class DateEdit;
}

// The figures of the severance sheet as the screen shows them.
struct HojaPrestaciones {
    QString tiempo;
    double diarioPromedio = 0;
    double diasPreaviso = 0, diasCesantia = 0, diasVacaciones = 0;
    double preaviso = 0, cesantia = 0, vacaciones = 0, pendiente = 0, regalia = 0,
           bonificacion = 0;
};

// The letter to the labour authority certifying the payment, and the calculation sheet.
std::unique_ptr<report::Report> CrearCartaPrestaciones(const db::Row& datos, double total,
                                                       const QDate& salida, const QString& rnl,
                                                       const QDate& hoy = QDate::currentDate());
std::unique_ptr<report::Report> CrearHojaPrestaciones(const db::Row& datos,
                                                      const HojaPrestaciones& h,
                                                      const QString& rnl,
                                                      const QDate& hoy = QDate::currentDate());

// "Calcular de Prestaciones Laborales": notice, severance, vacation, Christmas salary and bonus
// of an employee who leaves (or of figures typed by hand), the settlement with its cheque
// request, and the letter with the calculation sheet.
class TFProCalcularPrestaciones : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProCalcularPrestaciones(QWidget* parent = nullptr);
    ~TFProCalcularPrestaciones() override;

    QLineEdit* editemp_codigo = nullptr;
    QLineEdit* editempleado = nullptr;
    ui::DateEdit* editIngreso = nullptr;
    ui::DateEdit* editsalida = nullptr;
    QLineEdit* editSalario = nullptr;
    QLineEdit* EditAcum12Meses = nullptr;
    QLineEdit* EditAcumAnoActual = nullptr;
    QLineEdit* EditTiempoLab = nullptr;
    QLineEdit* editsalariopromedio = nullptr;
    QLineEdit* EditDiarioActual = nullptr;
    QLineEdit* EditDiasPreaviso = nullptr;
    QLineEdit* EditPreaviso = nullptr;
    QLineEdit* EditDiasCesantia = nullptr;
    QLineEdit* EditCesantia = nullptr;
    QLineEdit* EditDiasVacaciones = nullptr;
    QLineEdit* EditVacaciones = nullptr;
    QLineEdit* EditRegalia = nullptr;
    QLineEdit* EditBonificacion = nullptr;
    QLineEdit* EditSalarioPendiente = nullptr;
    QLineEdit* EditTotal = nullptr;
    QCheckBox* ckPreaviso = nullptr;
    QCheckBox* ckCesantia = nullptr;
    QCheckBox* ckVacaciones = nullptr;
    QCheckBox* ckRegalia = nullptr;
    QCheckBox* ckBonificacion = nullptr;
    QCheckBox* ckPendiente = nullptr;
    QLineEdit* editban_codigo = nullptr;
    QLineEdit* editbanco = nullptr;
    QLineEdit* editcta_numero = nullptr;
    QPushButton* btnCalcular = nullptr;
    QPushButton* btnLiquidar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QPushButton* btnImprimir = nullptr;
    // Shows a printout; tests replace it.
    std::function<void(report::Report&)> presentar;

    void editemp_codigoExit();
    void editsalidaExit();
    void EditAcum12MesesExit();
    void EditAcumAnoActualExit();
    void btnCalcularClick();
    void btnLiquidarClick();
    void btnImprimirClick();
    void LimpiarCampos();
    void calculartotal();
    void editban_codigoExit();
    void editcta_numeroExit();
    void EditDiasPreavisoExit() { montoDesdeDias(Preaviso); }
    void EditDiasCesantiaExit() { montoDesdeDias(Cesantia); }
    void EditDiasVacacionesExit() { montoDesdeDias(Vacaciones); }

  private:
    // One item of the total: its box, amount field, days field (or none) and amount.
    struct Item {
        QCheckBox* caja = nullptr;
        QLineEdit* monto = nullptr;
        QLineEdit* dias = nullptr;
        double valor = 0;
    };
    enum Items { Preaviso, Cesantia, Vacaciones, Regalia, Bonificacion, Pendiente, NItems };
    Item items_[NItems];
    bool manual_ = false;
    double acum12Meses_ = 0;
    double acumAnoActual_ = 0;
    // The twelve-month base was proposed over a short payroll history and the user has not yet
    // confirmed it: the letter waits for that.
    bool acumuladoPorConfirmar_ = false;
    // The same for the year's salary ("Acumulado Año").
    bool acumuladoAnoPorConfirmar_ = false;

    void mostrarMonto(Items i);
    void montoDesdeDias(Items i);
    QDate fecha(ui::DateEdit* e) const;
    void basesDeIngreso();
};
