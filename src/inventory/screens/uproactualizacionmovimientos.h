#pragma once

#include "core/screens/uproactualizacionbase.h"

class QLineEdit;
namespace ui {
class DateEdit;
}

// "Actualización de Movimientos": posts or rejects the pending inventory documents of the working
// company and location (entries, outputs, transfers, seizures, purchase returns). The rules live
// in posteoinventario.
class TFproActualizacionMovimientos : public TFproActualizacionBase {
    Q_OBJECT
  public:
    explicit TFproActualizacionMovimientos(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittdo_descripcion = nullptr;
    QLineEdit* edittri_codigod = nullptr;
    QLineEdit* edittri_codigoh = nullptr;
    ui::DateEdit* edittri_Fechad = nullptr;
    ui::DateEdit* edittri_fechah = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalm_descripcion = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editsup_nombre = nullptr;

    void edittdo_codigoExit();
    void editalm_codigoExit();
    void editsup_codigoExit();

  protected:
    // The cost update screen is this screen over the pending cost updates.
    TFproActualizacionMovimientos(const QString& nombreForma, const QString& titulo, bool costos,
                                  QWidget* parent);
    QList<db::Row> leerPendientes() override;
    QStringList celdasDocumento(const db::Row& fila) override;
    QStringList celdasDetalle(const db::Row& fila) override;
    bool actualizarDocumento(const QString& tdo, qint64 tri, QString* articulo) override;
    void rechazarDocumentos(const QList<QPair<QString, qint64>>& documentos) override;

  private:
    bool costos_ = false;
};

// "Actualización de Costos": applies or rejects the pending cost updates; it registers under
// the general posting screen's name, so the two never work at the same time.
class TFproActualizacioncostos : public TFproActualizacionMovimientos {
    Q_OBJECT
  public:
    explicit TFproActualizacioncostos(QWidget* parent = nullptr);
};
