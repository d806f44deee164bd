#pragma once

#include "inventory/screens/formacriterioarticulos.h"

class QLineEdit;
class QPushButton;

// "Cambio de Markup de Vendedores": sets the seller markup of every article of the company that
// matches the criteria given (article, warehouse, line, sub-line, brand), keeping the statement
// in an audit file.
class TFCambiarMarkupVendedor : public TFormaCriterioArticulos {
    Q_OBJECT
  public:
    explicit TFCambiarMarkupVendedor(QWidget* parent = nullptr);

    QLineEdit* editmarkup = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void btnAceptarClick();
    void btnLimpiarClick();
    // The folder of the audit files: "files" below the working folder.
    QString carpetaAuditoria;
};
