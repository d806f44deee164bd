#pragma once

#include "core/screens/udefdocumentosmodulo.h"

// "Configuración de Cuentas por Cobrar": the receivable document types and the company's
// receivables parameter row (late charges, prompt-payment discounts, process document types).
class TFDefDocumentosCuentasCobrar : public TFDefDocumentosModulo {
    Q_OBJECT
  public:
    explicit TFDefDocumentosCuentasCobrar(QWidget* parent = nullptr);

    QLineEdit* edittdo_comentario = nullptr;
    QPlainTextEdit* memotdo_msg_encabezado = nullptr;
    QCheckBox* chkcargo_base_ultimo_pago = nullptr;

  protected:
    void controlesModulo(ui::Fields& f, ui::FieldBinder* b) override;
    QWidget* crearTabParametros(ui::FieldBinder* b) override;
};
