#pragma once

#include "core/screens/udefdocumentosmodulo.h"

// "Configuración de Facturación y Ventas": the sales document types and the company's invoicing
// parameter row.
class TFDefDocumentosFacturacionVentas : public TFDefDocumentosModulo {
    Q_OBJECT
  public:
    explicit TFDefDocumentosFacturacionVentas(QWidget* parent = nullptr);

    ui::CodeCombo* cbtdo_ediario_banco = nullptr;
    QLineEdit* edittdo_modelo_impresion = nullptr;
    QPushButton* btnVerModelos = nullptr;
    QPlainTextEdit* memotdo_msg_encabezado = nullptr;

  protected:
    void controlesModulo(ui::Fields& f, ui::FieldBinder* b) override;
    QWidget* crearTabParametros(ui::FieldBinder* b) override;
};
