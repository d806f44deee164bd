#pragma once

#include "banks/posteobancos.h"
#include "core/screens/uproactualizacionbase.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
namespace ui {
class DateEdit;
}

// A radio group of the transaction types, items in the order "Cheque", "Deposito", "Debito",
// "Credito", and transfers last, the first one checked.
QButtonGroup* GrupoTiposBanco(QGroupBox* caja, const QStringList& textos, int columnas);
// The type of the checked item: "CHK", "DPT", "DEB", "CRE", any other "TRA".
QString CodigoTipoBanco(const QButtonGroup* grupo);
void MarcarTipoBanco(QButtonGroup* grupo, const QString& bat_tipo);

// "Actualización de Transacciones de Banco": posts or rejects the pending transactions of one
// bank account. The rules live in posteobancos.
class TFproActualizarTransaccionesBanco : public TFproActualizacionBase {
    Q_OBJECT
  public:
    explicit TFproActualizarTransaccionesBanco(QWidget* parent = nullptr);

    QLineEdit* editban_codigo = nullptr;
    QLineEdit* editbanco = nullptr;
    QLineEdit* editcta_numero = nullptr;
    QLineEdit* editcta_descripcion = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editbat_beneficiario = nullptr;
    QLineEdit* editbat_numerod = nullptr;
    QLineEdit* editbat_numeroh = nullptr;
    ui::DateEdit* editbat_fechad = nullptr;
    ui::DateEdit* editbat_fechah = nullptr;
    QButtonGroup* rgbat_tipo = nullptr;

    void editban_codigoExit();
    void editcta_numeroExit();
    // A check another screen handed over: listed and marked while it is still pending; posting
    // it is the user's "Actualizar".
    void tomarTraspaso();

  protected:
    TFproActualizarTransaccionesBanco(const QString& nombreForma, const QString& titulo,
                                      const QString& nombreRegistro, bool posteo, QWidget* parent);
    CriterioTransaccionesBanco criterioPantalla() const;
    ClaveTransaccionBanco clave(const QString& tipo, qint64 numero) const;
    QList<db::Row> leerPendientes() override;
    QStringList celdasDocumento(const db::Row& fila) override;
    QStringList celdasDetalle(const db::Row& fila) override;
    QString verificarActualizacion() override;
    bool actualizarDocumento(const QString& tdo, qint64 tri, QString* articulo) override;
    void rechazarDocumentos(const QList<QPair<QString, qint64>>& documentos) override;

    // The bank and account of the last search: every action on the listed rows acts on them,
    // whatever the fields hold by then.
    QString banLista_;
    QString ctaLista_;

  private:
    bool posteo_;
};

// "DesActualización de transacciones de bancos": takes posted transactions that no journal
// entry took back to pending, with what their posting wrote.
class Tfprodesactualizartrsbanco : public TFproActualizarTransaccionesBanco {
    Q_OBJECT
  public:
    explicit Tfprodesactualizartrsbanco(QWidget* parent = nullptr);

  protected:
    QList<db::Row> leerPendientes() override;
    bool actualizarDocumento(const QString& tdo, qint64 tri, QString* articulo) override;
    void rechazarDocumentos(const QList<QPair<QString, qint64>>&) override {}
};
