#pragma once

#include "core/screens/formamaestra.h"

class QCheckBox;
class QLineEdit;

// Payment forms of the current company ("Definición de Formas de Pago"): the list, and the
// fields of the selected form with the names of its bank, bank account and ledger accounts.
class TFdefFormasPago : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFdefFormasPago(QWidget* parent = nullptr);

    db::TableDataset* qryFormasPago = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
    QLineEdit* editfpa_codigo = nullptr;
    QLineEdit* editfpa_descripcion = nullptr;
    QLineEdit* editfpa_porciento_cargo = nullptr;
    QLineEdit* editFPA_PORCIENTO_ITBIS = nullptr;
    QLineEdit* editcat_codigo = nullptr;
    QLineEdit* editcat_descripcion = nullptr;
    QLineEdit* editban_codigo = nullptr;
    QLineEdit* editban_descripcion = nullptr;
    QLineEdit* editcta_numero = nullptr;
    QLineEdit* editcta_descripcion = nullptr;
    QLineEdit* editCAT_CODIGO_PRIMA = nullptr;
    QLineEdit* editcat_descripcion_prima = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    // What the point of sale and the fiscal printer read of the form: its kind ("TARJETA" marks a
    // card) and the printer's payment type.
    QLineEdit* editfpa_tipo = nullptr;
    QLineEdit* editfpa_tipo_impresion_fiscal = nullptr;
    QCheckBox* chkfpa_afecta_cxc = nullptr;

    void editban_codigoExit();
};
