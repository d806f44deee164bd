#pragma once

// "Modificación Detalle Contable por Factura": corrects one invoice's or return's accounting
// lines, and "Recalcular" rebuilds those of a location's posted invoices or returns of one type
// and period.

#include "ledger/screens/umodificadetallecontable.h"

class QProgressBar;

class TFProModificacionDetalleContable : public TFormaModificaDetalleContable {
    Q_OBJECT
  public:
    explicit TFProModificacionDetalleContable(QWidget* parent = nullptr);

    ui::DateEdit* editfechafin = nullptr;
    QPushButton* btnRecalcular = nullptr;
    QProgressBar* Gauge1 = nullptr;

    void btnRecalcularClick();
};
