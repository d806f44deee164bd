#pragma once

#include "platform/ui/childwindow.h"

class QLineEdit;
class QPushButton;

// "Cambio de Markup de Vendedores": sets the seller markup of every article of the company that
// matches the criteria given (article, warehouse, line, sub-line, brand), keeping the statement
// in an audit file.
class TFCambiarMarkupVendedor : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFCambiarMarkupVendedor(QWidget* parent = nullptr);
    ~TFCambiarMarkupVendedor() override;

    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editart_descripcion = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalm_descripcion = nullptr;
    QLineEdit* editlin_codigo = nullptr;
    QLineEdit* editlin_descripcion = nullptr;
    QLineEdit* editsbl_codigo = nullptr;
    QLineEdit* editsbl_descripcion = nullptr;
    QLineEdit* editmar_codigo = nullptr;
    QLineEdit* editmar_descripcion = nullptr;
    QLineEdit* editmarkup = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void btnAceptarClick();
    void btnLimpiarClick();
    // The folder of the audit files: "files" below the working folder.
    QString carpetaAuditoria;
};
