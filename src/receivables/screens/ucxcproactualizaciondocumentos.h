#pragma once

#include "core/screens/uproactualizacionbase.h"

class QLineEdit;
namespace ui {
class DateEdit;
}

// "Actualización de Documentos": posts or rejects the pending receivable documents of the
// working company and location. The rules live in actualizacioncxc.
class TFCxcproActualizacionDocumentos : public TFproActualizacionBase {
    Q_OBJECT
  public:
    explicit TFCxcproActualizacionDocumentos(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* editcxc_codigod = nullptr;
    QLineEdit* editcxc_codigoh = nullptr;
    ui::DateEdit* editcxc_fechad = nullptr;
    ui::DateEdit* editcxc_fechah = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editCliente = nullptr;

  protected:
    QList<db::Row> leerPendientes() override;
    QStringList celdasDocumento(const db::Row& fila) override;
    QStringList celdasDetalle(const db::Row& fila) override;
    // The list has no concept column: the memo under it stays empty.
    int columnaConcepto() const override { return 8; }
    QString verificarActualizacion() override { return {}; }
    bool actualizarDocumento(const QString& tdo, qint64 cxc, QString* articulo) override;
    void rechazarDocumentos(const QList<QPair<QString, qint64>>& documentos) override;
};
