#pragma once

#include "core/screens/formamaestra.h"
#include "core/reports/ureportecriterios.h"

class QLineEdit;
class QPushButton;

// "Asignacion de precios por cliente": one customer's agreed prices in a grid edited through
// the shared navigator, and the copy of that list to the other customers with the same RNC.
class TFarticulosporclientes : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFarticulosporclientes(QWidget* parent = nullptr);
    ~TFarticulosporclientes() override;

    db::TableDataset* qryPrecios = nullptr;
    ui::DataGrid* dbgPrecios = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editclt_nombre = nullptr;
    QPushButton* btnCopiar = nullptr;

    void editclt_codigoExit();
    void btnCopiarClick();
};

// "Reporte Precios por Clientes": the customers' agreed prices, by customer, line and sub-line.
class Tfreportepreciosporclientes : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit Tfreportepreciosporclientes(QWidget* parent = nullptr);
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editart_descripcion = nullptr;
    QLineEdit* editlin_codigo = nullptr;
    QLineEdit* editsbl_codigo = nullptr;
    QLineEdit* editmar_codigo = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
