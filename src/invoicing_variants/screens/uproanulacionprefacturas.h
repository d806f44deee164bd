#pragma once

#include "invoicing_variants/screens/uprolistaprefacturas.h"

// "Anulación de PreFacturas": the open pro-formas of the working location; "Anular" annuls the
// one in hand, header and lines, after two confirmations; what an earlier authorisation moved
// (stock, cash desk) goes back with it.
class Tfproanulacionprefacturas : public TFproListaPrefacturas {
    Q_OBJECT
  public:
    explicit Tfproanulacionprefacturas(QWidget* parent = nullptr);

    QPushButton* btnAnular = nullptr;  // above and below the list
    QPushButton* btnAnular2 = nullptr;

    void btnAnularClick();

  protected:
    void accion() override { btnAnularClick(); }
};
