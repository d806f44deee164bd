#pragma once

#include "core/screens/formadocumento.h"
#include "receivables/facturascxc.h"

class QPlainTextEdit;
namespace ui {
class DateEdit;
}

// "Registro de Facturas/Cargos": a receivable invoice or charge with a flat-interest instalment
// plan, saved pending until "Actualizar/Anular Facturas-Acuerdos" posts it. "Imprimir" sends an
// authorisation request.
class TFcxcProFacturas : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFcxcProFacturas(QWidget* parent = nullptr);
    ~TFcxcProFacturas() override;

    QLineEdit* edittdo_codigo = nullptr;  // the base's type edit
    QLineEdit* editfcc_codigo = nullptr;  // the base's number edit
    ui::DateEdit* editfcc_fecha = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editCobrador = nullptr;
    QPlainTextEdit* editfcc_concepto = nullptr;
    QLineEdit* editsubtotal = nullptr;  // "Monto"
    QLineEdit* editinteres = nullptr;   // "%"
    QLineEdit* edittotalinteres = nullptr;
    QLineEdit* editfcc_cantidad_cuotas = nullptr;
    QLineEdit* editgracia = nullptr;
    QLineEdit* editfcc_monto = nullptr;  // "Total"
    QLineEdit* editfcc_monto_cuotas = nullptr;
    QLineEdit* editpcuota = nullptr;
    QLineEdit* editmontopcuota = nullptr;
    ui::DateEdit* editvencepcuota = nullptr;
    QPushButton* btnCalcular = nullptr;

    void edittdo_codigoExit();
    void editfcc_codigoExit();
    void editclt_codigoExit();
    void editcob_codigoExit();
    void recalcularTotales();
    void btnCalcularClick();
    void btnGrabarClick() override;
    void btnImprimirClick() override;

    // What the form holds, as the save takes it.
    FacturaCxcAGrabar documento() const;

  protected:
    void tipoExit() override { edittdo_codigoExit(); }
    void numeroExit() override { editfcc_codigoExit(); }
    void limpiar() override;
    bool cambiosSinGrabar() const override;

  private:
    CondicionesPlanCxc condiciones() const;
    QString grabado_;  // what the screen held when last cleared, loaded or saved
};
