#pragma once

#include "core/screens/formamaestra.h"

class QLabel;

// "Equivalencias Impresion Fiscal": the company's NCF types above (read only), the fiscal
// printer's extension codes of the selected type below, edited through the shared navigator.
class Tfequivalenciasimpresionfiscal : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit Tfequivalenciasimpresionfiscal(QWidget* parent = nullptr);

    db::TableDataset* qryComprobantes = nullptr;
    db::TableDataset* qryEquivalencias = nullptr;
    ui::DataGrid* dbgModelos = nullptr;
    ui::DataGrid* dbgEquivalencias = nullptr;
};
