#pragma once

#include "invoicing_variants/screens/uprolistaprefacturas.h"

// "Generación de Facturas": the open pro-formas of the working location, after closing those an
// invoice already names as its reference. "Generar Factura" (or a double-click) opens the
// invoice form with the pro-forma in hand as its reference document; the invoice form imports
// it and its save closes it, in the same transaction as the invoice.
class TFproGeneracionFacturas : public TFproListaPrefacturas {
    Q_OBJECT
  public:
    explicit TFproGeneracionFacturas(QWidget* parent = nullptr);

    QPushButton* btnGenerar = nullptr;  // "Generar Factura", above and below the list
    QPushButton* btnGenerar2 = nullptr;

    void btnGenerarClick();
    // The invoice form the installation invoices with, as the menu chooses it: a pro-forma that
    // discloses its interest, or a transport company's, goes to the form that keeps what it holds.
    QString claseFactura() const;

  protected:
    void antesDeBuscar(const QDate& desde, const QDate& hasta) override;
    void accion() override { btnGenerarClick(); }
};
