#pragma once

#include "core/screens/uproactualizacionbase.h"
#include "payables/posteotransaccionescxp.h"

class QLineEdit;
namespace ui {
class DateEdit;
}

// "Actualización de Documentos": posts or rejects the pending payable transactions of the
// working company and location, one list row per document. The rules live in
// posteotransaccionescxp.
class TFproActualizarTransaccionesCxp : public TFproActualizacionBase {
    Q_OBJECT
  public:
    explicit TFproActualizarTransaccionesCxp(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* editcxp_codigod = nullptr;
    QLineEdit* editcxp_codigoh = nullptr;
    ui::DateEdit* editcxp_Fechad = nullptr;
    ui::DateEdit* editcxp_fechah = nullptr;
    QLineEdit* editsup_codigo = nullptr;

  protected:
    TFproActualizarTransaccionesCxp(const QString& nombreForma, const QString& titulo,
                                    QWidget* parent);
    // The search fields as the rules take them; a date that is no date is refused.
    CriterioTransaccionesCxp criterioPantalla() const;
    QList<db::Row> leerPendientes() override;
    QStringList celdasDocumento(const db::Row& fila) override;
    QStringList celdasDetalle(const db::Row& fila) override;
    bool actualizarDocumento(const QString& tdo, qint64 cxp, QString* articulo) override;
    void rechazarDocumentos(const QList<QPair<QString, qint64>>& documentos) override;

    QString estadoListado_ = kCxpPendiente;
    QString tdoCompras_;  // the purchases type of the parameters, as the list shows it
};

// "DesActualización de Documentos": takes one posted payable transaction back to pending, or
// rejects it (unposted first).
class TFproDesActualizarTransaccionesCxp : public TFproActualizarTransaccionesCxp {
    Q_OBJECT
  public:
    explicit TFproDesActualizarTransaccionesCxp(QWidget* parent = nullptr);

    // One number at a time: "Hasta Número" follows "Desde Número".
    void editcxp_codigodExit();

  protected:
    QList<db::Row> leerPendientes() override;
    bool actualizarDocumento(const QString& tdo, qint64 cxp, QString* articulo) override;
};
