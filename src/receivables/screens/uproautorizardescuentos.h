#pragma once

#include "core/screens/formamaestra.h"

class QLineEdit;
class QPushButton;

// "Autorización de Descuentos": a supervisor grants, in advance, discounts on the instalments
// of one customer's debt (on the instalment and on its late charge), one grid row each; rows
// are inserted, deleted and saved through the shared navigator, and "Distribuir Descto" spreads
// one amount over the open instalments.
class TFProAutorizarDescuentos : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFProAutorizarDescuentos(QWidget* parent = nullptr);
    ~TFProAutorizarDescuentos() override;

    // Leaving "Cliente": only a customer with open debt in the location; its rows in the grid.
    // False when refused.
    bool editclt_codigoExit();
    void btnDistribuirClick();
    // Leaving "Factura" (a number above 0) or "Pagaré" (not blank) of a row being typed: the
    // instalment must be open; its due date and balance fill the row at once. False when
    // refused (the message shown).
    bool dbgDescuentosColExit(int columna);

    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editclt_nombre = nullptr;
    QLineEdit* editmonto_descuento = nullptr;
    QPushButton* btnDistribuir = nullptr;
    db::TableDataset* qryDescuentos = nullptr;
    ui::DataGrid* dbgDescuentos = nullptr;
};
