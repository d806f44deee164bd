#pragma once

#include "core/screens/formadocumento.h"
#include "receivables/facturascxc.h"

class TFrameFacturasporCliente;
namespace ui {
class DateEdit;
}

// "Acuerdos de Pagos de Clientes": turns what a customer still owes on one posted invoice into a
// new plan of monthly instalments, saved pending under the agreement type of the receivable
// parameters; posting it closes the invoice with a credit note. "Imprimir" sends an
// authorisation request.
class TFAcuerdosPagoCliente : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFAcuerdosPagoCliente(QWidget* parent = nullptr);
    ~TFAcuerdosPagoCliente() override;

    QLineEdit* edittdo_codigo = nullptr;  // the invoice's type (the base's type edit)
    QLineEdit* editcxc_codigo = nullptr;  // the invoice's number (the base's number edit)
    QPushButton* btnFacturas = nullptr;
    ui::DateEdit* editfcc_fecha = nullptr;
    QLineEdit* editfcc_codigo = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editCobrador = nullptr;
    QLineEdit* editfcc_concepto = nullptr;
    QLineEdit* editfcc_monto = nullptr;
    QLineEdit* editinicial = nullptr;
    QLineEdit* editfcc_cantidad_cuotas = nullptr;
    QLineEdit* editfcc_monto_cuotas = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Calcular"
    TFrameFacturasporCliente* FrameFacturasporCliente1 = nullptr;

    void FormActivate();
    void edittdo_codigoExit();
    void editcxc_codigoExit();
    void editclt_codigoExit();
    void editcob_codigoExit();
    void editfcc_montoExit();
    void btnFacturasClick();
    void FrameFacturasporCliente1buttonAceptarClick();
    void BitBtn1Click();
    void editfcc_codigoExit();
    void btnGrabarClick() override;
    void btnImprimirClick() override;

    // The agreement type of the receivable parameters; empty disables saving.
    const QString& tipoAcuerdo() const { return gsTdo_; }
    // The minimum agreed amount: the invoice's open balance.
    double minimo() const { return minimo_; }
    FacturaCxcAGrabar documento() const;

  protected:
    void tipoExit() override { edittdo_codigoExit(); }
    void numeroExit() override { editcxc_codigoExit(); }
    void limpiar() override;
    bool cambiosSinGrabar() const override;

  private:
    QString gsTdo_;
    double minimo_ = 0;
    bool avisado_ = false;
    QString grabado_;  // what the screen held when last cleared, loaded or saved
};
