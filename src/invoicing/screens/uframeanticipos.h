#pragma once

#include <QWidget>
#include <functional>

#include "invoicing/anticipos.h"

class QLabel;
class QLineEdit;

namespace ui {
class StringGrid;
}

// The advances applied to an invoice: a small grid the invoice form shows under its lines with
// "Anticipo" and hides with Esc (the rows stay). Each row names an advance document of the
// invoice's customer and the amount taken from it; the total is shown below. The form gives it
// the customer and reads the rows back for its totals and its save.
class TFrameAnticipos : public QWidget {
    Q_OBJECT
  public:
    explicit TFrameAnticipos(QWidget* parent = nullptr);

    // The invoice's customer code, asked whenever a document number is checked.
    std::function<QString()> clienteFactura;

    QLabel* hcAnticipo;
    QLabel* hcAnticipoC;
    ui::StringGrid* sgAnticipo;
    QLineEdit* hcanticipot;  // the applied total, "###,###,##0.00"

    // "Anticipo": shows the grid with its cursor, proposing the working location and the
    // receivables' advance-receipt type on an empty first row.
    void btnAnticipoClick();
    // Esc: hides the grid and its headers; the rows stay.
    void ocultar();
    // "Limpiar(F9)" of the invoice: one empty row and a total of 0.
    void limpiar();

    bool sgAnticipoSelectCell(int col, int row);
    bool sgAnticipoRowDone(int row);
    void recalcularTotal();

    // Rows with an amount, as entered.
    QList<factura::AnticipoAplicado> anticipos() const;
    double total() const;
    // Some row holds an amount above 0: the invoice's customer may not change.
    bool hayAnticipo() const;
    // Shows the advances of a recalled invoice.
    void mostrar(const QList<factura::AnticipoAplicado>& filas);

  Q_SIGNALS:
    void totalCambiado(double total);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    double monto(int row) const;
};
