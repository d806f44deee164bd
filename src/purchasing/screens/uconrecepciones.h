#pragma once

#include "core/screens/uconsultadocumentosbase.h"
#include "purchasing/consultascompras.h"

class QLineEdit;
namespace ui {
class DateEdit;
}

// "Consulta de Compras y Recepciones.": the purchase receptions, pending or posted, of the
// working location; a double-click opens one read-only in the older reception form.
class TfConRecepciones : public TFConsultaDocumentosBase {
    Q_OBJECT
  public:
    explicit TfConRecepciones(QWidget* parent = nullptr);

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
    // An inquiry of the same shape over another kind of purchase document: its own window, the
    // kind its type must be and the message when it is not.
    TfConRecepciones(const QString& nombreForma, const QString& titulo,
                     const QString& formaDocumento, const QString& claseTipo,
                     const QString& mensajeTipo, QWidget* parent);
    virtual QList<db::Row> consultar(const consultascompras::FiltroCompras& filtro);
    QList<db::Row> leerDocumentos() override;
    QStringList celdasDocumento(const db::Row& fila) override;
    QStringList celdasDetalle(const db::Row& fila) override;
    void limpiarBusqueda() override;

  private:
    QString claseTipo_;
    QString mensajeTipo_;
};
