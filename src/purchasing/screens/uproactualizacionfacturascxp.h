#pragma once

#include "core/screens/uproactualizacionbase.h"
#include "purchasing/posteofacturascxp.h"

class QLineEdit;
namespace ui {
class DateEdit;
}

// "Actualización de Facturas (CXP)": posts the pending supplier invoices and expenses into
// payables and article costs, or rejects them. The rules live in posteofacturascxp.
class TFproActualizacionFacturasCxp : public TFproActualizacionBase {
    Q_OBJECT
  public:
    explicit TFproActualizacionFacturasCxp(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* editcxc_codigod = nullptr;
    QLineEdit* editcxc_codigoh = nullptr;
    ui::DateEdit* editcxc_Fechad = nullptr;
    ui::DateEdit* editcxc_fechah = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editsuplidor = nullptr;

  protected:
    QList<db::Row> leerPendientes() override;
    QStringList celdasDocumento(const db::Row& fila) override;
    QStringList celdasDetalle(const db::Row&) override { return {}; }
    bool actualizarDocumento(const QString& tdo, qint64 fcp, QString* articulo) override;
    void rechazarDocumentos(const QList<QPair<QString, qint64>>& documentos) override;
};
