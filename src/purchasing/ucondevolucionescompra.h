#pragma once

#include "core/uconsultadocumentosbase.h"

class QLineEdit;
namespace ui {
class DateEdit;
}

// "Consulta Devoluciones de Compras.": the purchase returns, pending or posted, of the working
// location; a double-click opens one read-only in the returns screen.
class TfConDevolucionesCompra : public TFConsultaDocumentosBase {
    Q_OBJECT
  public:
    explicit TfConDevolucionesCompra(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* edittri_codigod = nullptr;
    QLineEdit* edittri_codigoh = nullptr;
    ui::DateEdit* edittri_fechad = nullptr;
    ui::DateEdit* edittri_fechah = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editArticulo = nullptr;

    void edittdo_codigoExit();

  protected:
    QList<db::Row> leerDocumentos() override;
    QStringList celdasDocumento(const db::Row& fila) override;
    QStringList celdasDetalle(const db::Row& fila) override;
    void limpiarBusqueda() override;
};
