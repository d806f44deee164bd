#pragma once

#include "core/screens/uproactualizacionbase.h"

class QLineEdit;
namespace ui {
class DateEdit;
}

// "Actualización de Recibos por Cobradores": posts the pending collector batches of the working
// location into receipts, one per paper receipt, or rejects them. The rules live in
// cobradores_reglas.
class TFcxcproActualizarReciboCobradores : public TFproActualizacionBase {
    Q_OBJECT
  public:
    explicit TFcxcproActualizarReciboCobradores(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* editcxc_codigod = nullptr;
    QLineEdit* editcxc_codigoh = nullptr;
    ui::DateEdit* editcxc_Fechad = nullptr;
    ui::DateEdit* editcxc_fechah = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editCobrador = nullptr;

  protected:
    QList<db::Row> leerPendientes() override;
    QStringList celdasDocumento(const db::Row& fila) override;
    QStringList celdasDetalle(const db::Row& fila) override;
    int columnaConcepto() const override { return 8; }
    QString verificarActualizacion() override;
    bool actualizarDocumento(const QString& tdo, qint64 numero, QString* articulo) override;
    void rechazarDocumentos(const QList<QPair<QString, qint64>>& lotes) override;
};
