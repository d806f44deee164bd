#pragma once

#include "core/screens/formamaestra.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;

// "Registro de CRM": a customer's notes in an editable grid (dates, comment, state), filtered by
// state.
class TFRegistroCRM : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFRegistroCRM(QWidget* parent = nullptr);
    ~TFRegistroCRM() override;

    // Leaving "Cliente" or choosing a state: the customer's name and notes.
    void editclt_codigoExit();
    void btnLimpiarClick();

    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editNombre = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QButtonGroup* rgEstado = nullptr;
    db::TableDataset* qryNotas = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
};
