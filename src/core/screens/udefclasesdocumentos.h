#pragma once

#include "core/screens/formamaestra.h"

class QLineEdit;
class QTabWidget;

// Document classes with their company-level fiscal counter, and the counters of each class per
// location ("Clases de Documentos (Grupos)"). The navigator follows the visible tab.
class TFdefClasesDocumentos : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefClasesDocumentos(QWidget* parent = nullptr);

    db::TableDataset* qryClases = nullptr;
    db::TableDataset* qryClasesLocalidad = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
    ui::DataGrid* DBGrid2 = nullptr;
    QLineEdit* editcld_codigo = nullptr;
    QLineEdit* editcld_descripcion = nullptr;

  private:
    void PageControl1Change();
};
