/*
 * Declares the window that changes an invoice's seller; three typed codes drive it and the
 * remaining fields display what they refer to.
 */
#pragma once

#include "platform/ui/childwindow.h"

class QLineEdit;
class QPushButton;
namespace ui {
class DateEdit;
}

// "Cambio de vendedor por factura": the seller of one saved invoice is replaced.
class Tfcambiovendedorfactura : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit Tfcambiovendedorfactura(QWidget* parent = nullptr);
    // Disconnects the handlers while the members they use still exist.
    ~Tfcambiovendedorfactura() override;

    QLineEdit* editTdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editfac_codigo = nullptr;
    ui::DateEdit* editfac_fecha = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    // Seller the invoice has now, for display; the replacement is typed in editven_codigo.
    QLineEdit* ediaven_codigo = nullptr;
    QLineEdit* editvendedoractual = nullptr;
    QLineEdit* editven_codigo = nullptr;
    QLineEdit* editvendedor = nullptr;
    QPushButton* btnGrabar = nullptr;

    void editTdo_codigoExit();
    void editfac_codigoExit();
    void editven_codigoExit();
    void btnGrabarClick();
};
