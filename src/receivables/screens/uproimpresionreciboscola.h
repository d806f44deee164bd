#pragma once

#include <QList>

#include "platform/db/row.h"
#include "platform/ui/childwindow.h"

class QPushButton;
namespace ui {
class StringGrid;
}

// "Impresion de Recibos en Cola": the cash desk's view of the location's pending pre-receipts,
// oldest first. "Cobrar" hands the selected one to the receipt form, which takes the money;
// "Rechazar" takes it out of the queue when the customer will not pay.
class TFProimpresionreciboscola : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProimpresionreciboscola(QWidget* parent = nullptr);

    ui::StringGrid* DBAdvGrid1 = nullptr;
    QPushButton* Button1 = nullptr;  // "Cobrar"
    QPushButton* btnrefrescar = nullptr;
    QPushButton* btnRechazar = nullptr;

    void btnrefrescarClick();
    void Button1Click();
    void btnRechazarClick();
    // The pre-receipts listed, in grid order.
    const QList<db::Row>& filas() const { return filas_; }

  private:
    // The selected pre-receipt's row; nullptr when the list is empty.
    const db::Row* seleccionada() const;

    QList<db::Row> filas_;
};
