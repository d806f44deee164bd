#pragma once

#include <memory>

#include "core/screens/uproactualizacionbase.h"

class QLineEdit;
namespace db {
class Transaction;
}
namespace ui {
class DateEdit;
}

// "Des-Actualización de Documentos": takes posted receivable documents of the working company
// and location back to pending, all marked documents in one run that is undone whole on a
// failure. The rules live in procesoscxc.
class TFDesActualizacionTransaccionesCXC : public TFproActualizacionBase {
    Q_OBJECT
  public:
    explicit TFDesActualizacionTransaccionesCXC(QWidget* parent = nullptr);
    ~TFDesActualizacionTransaccionesCXC() override;

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* editcxc_codigod = nullptr;
    QLineEdit* editcxc_codigoh = nullptr;
    ui::DateEdit* editcxc_Fechad = nullptr;
    ui::DateEdit* editcxc_fechah = nullptr;
    QLineEdit* editclt_codigo = nullptr;

  protected:
    QList<db::Row> leerPendientes() override;
    QStringList celdasDocumento(const db::Row& fila) override;
    QStringList celdasDetalle(const db::Row& fila) override;
    int columnaConcepto() const override { return 8; }
    QString verificarActualizacion() override { return {}; }
    bool actualizarDocumento(const QString& tdo, qint64 cxc, QString* articulo) override;
    void rechazarDocumentos(const QList<QPair<QString, qint64>>&) override {}
    void iniciarActualizacion() override;
    void terminarActualizacion(bool exito) override;
    void limpiarBusqueda() override;

  private:
    std::unique_ptr<db::Transaction> corrida_;
};
