#pragma once

#include <QStringList>

#include "core/screens/uproactualizacionbase.h"

class QLineEdit;
namespace ui {
class DateEdit;
}

// "Actualizar o Rechazar Liquidación": lists the pending import liquidations of the working
// company and location and posts the marked ones into payables, stock, costs and prices, or
// rejects them. The rules live in liquidacion_posteo.
class TFliqActualizarRechazar : public TFproActualizacionBase {
    Q_OBJECT
  public:
    explicit TFliqActualizarRechazar(QWidget* parent = nullptr);

    QLineEdit* edidliq_numero = nullptr;
    QLineEdit* edihliq_numero = nullptr;
    ui::DateEdit* edidliq_fecha = nullptr;
    ui::DateEdit* edihliq_fecha = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editAlmacen = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;

  protected:
    QList<db::Row> leerPendientes() override;
    QStringList celdasDocumento(const db::Row& fila) override;
    QStringList celdasDetalle(const db::Row& fila) override;
    bool actualizarDocumento(const QString& tdo, qint64 numero, QString* articulo) override;
    void rechazarDocumentos(const QList<QPair<QString, qint64>>& liquidaciones) override;
    QString verificarActualizacion() override;
    void trasActualizacion() override;

  private:
    QStringList alertas_;  // of the liquidations posted in the run, shown after it
};
