#pragma once

#include <QFrame>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The reprint-request panel that printing screens embed, hidden until the host shows it. Before
// a reprint the host fills the boxes and asks GetSolicitudPendiente: true, it prints and then
// calls UpdateAutorizacionReImpresion; false, it shows the panel, where the user states a cause
// and sends a request for a supervisor to decide.
class TFrameSolicitudReImpresion : public QFrame {
    Q_OBJECT
  public:
    explicit TFrameSolicitudReImpresion(QWidget* parent = nullptr);

    // Fills the boxes as the hosts do (date as dd/mm/yyyy, amount as shown) and empties the
    // cause.
    void Preparar(const QString& tdo_codigo, const QString& tdo_descripcion, qint64 numero,
                  const QString& fecha, const QString& cliente, const QString& monto);

    // True when the current user has an authorised, not yet used request for the document in
    // the boxes (current company and location).
    bool GetSolicitudPendiente();
    // After the reprint: the authorised request becomes used.
    void UpdateAutorizacionReImpresion();
    // The reprint gate every host runs once the boxes are filled: true when an authorised request
    // lets the print go on (the panel stays hidden); otherwise the panel is shown over the host,
    // waiting for a cause, and the host prints nothing.
    bool PermiteReImpresion();

    void btnEnviarClick();
    void btnCancelarClick();

    QLineEdit* editTdo_codigo = nullptr;
    QLineEdit* editTdo_descripcion = nullptr;
    QLineEdit* editNumero_transaccion = nullptr;
    QLineEdit* editFecha_transaccion = nullptr;
    QLineEdit* editCliente = nullptr;
    QLineEdit* editMonto_transaccion = nullptr;
    QPlainTextEdit* memoCausa = nullptr;
    QPushButton* btnEnviar = nullptr;
    QPushButton* btnCancelar = nullptr;

  Q_SIGNALS:
    // The request went to the database (a host may close itself then).
    void enviada();
};
