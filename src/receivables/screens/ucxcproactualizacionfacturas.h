#pragma once

#include "core/screens/uproactualizacionbase.h"

class QLineEdit;
namespace ui {
class DateEdit;
}

// "Actualización de Facturas/Acuerdos de Pago": posts or rejects the pending receivable invoices
// with instalments and payment agreements of the working company and location. The rules live in
// facturascxc.
class TFcxcProActualizacionFacturas : public TFproActualizacionBase {
    Q_OBJECT
  public:
    explicit TFcxcProActualizacionFacturas(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* editcxc_codigod = nullptr;
    QLineEdit* editcxc_codigoh = nullptr;
    ui::DateEdit* editcxc_Fechad = nullptr;
    ui::DateEdit* editcxc_fechah = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editCliente = nullptr;

  protected:
    QList<db::Row> leerPendientes() override;
    QStringList celdasDocumento(const db::Row& fila) override;
    QStringList celdasDetalle(const db::Row& fila) override;
    int columnaConcepto() const override { return 10; }
    QString verificarActualizacion() override { return {}; }
    bool actualizarDocumento(const QString& tdo, qint64 numero, QString* articulo) override;
    void rechazarDocumentos(const QList<QPair<QString, qint64>>& documentos) override;
};
