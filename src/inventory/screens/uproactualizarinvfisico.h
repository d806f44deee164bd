#pragma once

#include "core/screens/uproactualizacionbase.h"

class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace ui {
class DateEdit;
}

// "Actualizar Inventario Físico": posts or rejects the pending physical counts of the working
// company and location whose take saved last is the one asked for. The list shows the take and
// the count number first; the rules live in conteo_reglas.
class TFProActualizarInvFisico : public TFproActualizacionBase {
    Q_OBJECT
  public:
    explicit TFProActualizarInvFisico(QWidget* parent = nullptr);

    QLineEdit* editcon_codigo = nullptr;
    QLineEdit* editcon_toma = nullptr;
    ui::DateEdit* editcon_fecha = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editAlmacen = nullptr;
    // The warning shown instead of the questions when a general count is posted.
    QFrame* pnlAdvertencia = nullptr;
    QPlainTextEdit* mmAdvertencia = nullptr;
    QPushButton* btnaceptar = nullptr;
    QPushButton* btnsalir = nullptr;

    void editalm_codigoExit();
    void btnaceptarClick();
    void btnsalirClick();

  protected:
    QList<db::Row> leerPendientes() override;
    QStringList celdasDocumento(const db::Row& fila) override;
    QStringList celdasDetalle(const db::Row& fila) override;
    int columnaConcepto() const override { return 5; }
    bool actualizarDocumento(const QString& toma, qint64 numero, QString* articulo) override;
    void rechazarDocumentos(const QList<QPair<QString, qint64>>& conteos) override;
    QString verificarActualizacion() override;
    bool confirmarActualizacion() override;
};
