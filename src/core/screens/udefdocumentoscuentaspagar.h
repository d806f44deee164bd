#pragma once

#include "core/screens/udefdocumentosmodulo.h"

// "Configuración de Cuentas por Pagar": the payable document types (notes and charges) and the
// company's payables parameter row.
class TFDefDocumentosCuentasPagar : public TFDefDocumentosModulo {
    Q_OBJECT
  public:
    explicit TFDefDocumentosCuentasPagar(QWidget* parent = nullptr);

    QLineEdit* edittdo_comentario = nullptr;

  protected:
    void controlesModulo(ui::Fields& f, ui::FieldBinder* b) override;
    QWidget* crearTabParametros(ui::FieldBinder* b) override;
};
