#pragma once

#include "pos/screens/formadesembolsos.h"

// "Autorizar Desembolsos de Caja": posts the marked pending documents of a desk.
class TFproAutorizarDesembolsos : public TFormaListaDesembolsos {
    Q_OBJECT
  public:
    explicit TFproAutorizarDesembolsos(QWidget* parent = nullptr);

  protected:
    void accion() override;
};

// "Anulación Desembolsos de Caja": annuls the marked pending documents of a desk.
class TFproAnularDesembolsos : public TFormaListaDesembolsos {
    Q_OBJECT
  public:
    explicit TFproAnularDesembolsos(QWidget* parent = nullptr);

  protected:
    void accion() override;
};
