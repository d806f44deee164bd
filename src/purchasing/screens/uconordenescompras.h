#pragma once

#include "core/screens/uconsultadocumentosbase.h"
#include "purchasing/consultascompras.h"

class QLineEdit;
namespace ui {
class DateEdit;
}

// "Consulta Ordenes de Compras": the pending purchase orders of the working location; a
// double-click opens one read-only in "Ordenes de Compra".
class TFConOrdenesCompras : public TFConsultaDocumentosBase {
    Q_OBJECT
  public:
    explicit TFConOrdenesCompras(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;
    QLineEdit* edittri_codigod = nullptr;
    QLineEdit* edittri_codigoh = nullptr;
    ui::DateEdit* edittri_fechad = nullptr;
    ui::DateEdit* edittri_fechah = nullptr;

  protected:
    QList<db::Row> leerDocumentos() override;
    QStringList celdasDocumento(const db::Row& fila) override;
    QStringList celdasDetalle(const db::Row& fila) override;
};

// "Consulta de Cotizaciones.": the quotation requests not rejected of the working location; a
// double-click opens one read-only in its own screen.
class TfConCotizacionesCompras : public TFConsultaDocumentosBase {
    Q_OBJECT
  public:
    explicit TfConCotizacionesCompras(QWidget* parent = nullptr);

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
