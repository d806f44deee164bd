#pragma once

#include "purchasing/screens/uconrecepciones.h"

// "Consulta Devoluciones de Compras.": the purchase returns, pending or posted, of the working
// location, with the receptions inquiry's criteria and lists; a double-click opens one read-only
// in the returns screen.
class TfConDevolucionesCompra : public TfConRecepciones {
    Q_OBJECT
  public:
    explicit TfConDevolucionesCompra(QWidget* parent = nullptr);

  protected:
    QList<db::Row> consultar(const consultascompras::FiltroCompras& filtro) override;
};
