#pragma once

#include "core/screens/udefdocumentosmodulo.h"

// "Configuración de Inventario y Compras": the inventory and purchase document types and the
// company's inventory parameter row.
class TFDefDocumentosInventarioCompras : public TFDefDocumentosModulo {
    Q_OBJECT
  public:
    explicit TFDefDocumentosInventarioCompras(QWidget* parent = nullptr);

    void editccg_codigoExit();
    void editcdc_codigo_fisicoExit();

    QLineEdit* edittdo_modelo_impresion = nullptr;
    QLineEdit* editccg_codigo = nullptr;
    QLineEdit* editccg_descripcion = nullptr;
    QLineEdit* edittdo_comentario = nullptr;
    QLineEdit* editcdc_codigo_fisico = nullptr;
    QLineEdit* editcdc_descripcion_fisico = nullptr;

  protected:
    void controlesModulo(ui::Fields& f, ui::FieldBinder* b) override;
    QWidget* crearTabParametros(ui::FieldBinder* b) override;
    void tipoMostrado() override;
    void entradaElegida(const EntradaTipoDocumento& e) override;
};
