#pragma once

#include <QList>

#include "platform/ui/childwindow.h"
#include "receivables/fechapagocxc.h"

class QLineEdit;
class QPushButton;
class TFrameFacturasporCliente;
namespace ui {
class StringGrid;
}

// "Modificación de Fecha de Pago": moves the pending instalments of one receivable invoice to
// another day of the month. A user who is not an administrator may do it once per invoice; an
// administrator may also change one due date in the grid. Rules in fechapagocxc.
class TFPromodificacionfechapago : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFPromodificacionfechapago(QWidget* parent = nullptr);
    ~TFPromodificacionfechapago() override;

    enum { cTipo, cFactura, cPagare, cFecha, cVence, cMonto, kColumnasFechaPago };

    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editclt_nombre = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editfactura = nullptr;
    QPushButton* btnFacturas = nullptr;
    QLineEdit* editdiapago = nullptr;
    QPushButton* btnCambiar = nullptr;
    ui::StringGrid* DBGrid1 = nullptr;
    TFrameFacturasporCliente* FrameFacturasporCliente1 = nullptr;

    void editclt_codigoExit();
    void edittdo_codigoExit();
    void editfacturaExit();
    void editdiapagoExit();
    void btnCambiarClick();
    void btnFacturasClick();
    void FrameFacturasporCliente1buttonAceptarClick();

    const QList<CuotaFechaPagoCxc>& cuotas() const { return cuotas_; }

  private:
    void mostrarCuotas();
    bool salirCelda(int col, int row);

    QList<CuotaFechaPagoCxc> cuotas_;
    QString tdo_;  // the invoice shown
    qint64 cxc_ = 0;
};
