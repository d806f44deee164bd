#pragma once

// The credit application screens: entry ("Solicitud de Crédito"), approval and annulment. The
// three show the application the same way; entry edits it and adds its goods, approval and
// annulment only act on it. The rules are in solicitudes_reglas.

#include <QVariantHash>

#include "platform/ui/childwindow.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class TFSolicitudCreditoBase : public ui::ChildWindow {
  public:
    // editable: the entry screen (customer fields and goods may be typed).
    TFSolicitudCreditoBase(const QString& forma, const QString& titulo, bool editable,
                           QWidget* parent = nullptr);

    // Shows the application of the company with that number; false (and the message) when none.
    bool mostrar(const QString& numero);
    QString numeroActual() const;

    QLineEdit* editNumero = nullptr;
    QLineEdit* editCliente = nullptr;
    QLineEdit* editNombres = nullptr;
    QLineEdit* editApellidos = nullptr;
    QLineEdit* editCedula = nullptr;
    QLineEdit* editTelefono = nullptr;
    QLineEdit* editDireccion = nullptr;
    QLineEdit* editTipo = nullptr;
    QLineEdit* editVendedor = nullptr;
    QLineEdit* editCobrador = nullptr;
    QLineEdit* editEstado = nullptr;
    QLineEdit* editMontoInicial = nullptr;
    QLineEdit* editMontoSolicitado = nullptr;
    QLineEdit* editMontoPendiente = nullptr;
    QLineEdit* editCuotas = nullptr;
    QLineEdit* editMontoCuota = nullptr;
    QPlainTextEdit* memoObservaciones = nullptr;
    QTableWidget* gridLineas = nullptr;
    QWidget* botones = nullptr;

  protected:
    // The values shown, with the typed ones put back (entry screen).
    QVariantHash valoresPantalla() const;
    void mostrarValores(const QVariantHash& s);
    void limpiar();

    QVariantHash actual_;

  private:
    void editNumeroExit();
    bool editable_;
};

class TFdefsolicitudcredito : public TFSolicitudCreditoBase {
  public:
    explicit TFdefsolicitudcredito(QWidget* parent = nullptr);

    void nueva();
    void grabar();
    void agregarLinea();
    void imprimirPagare();
    void editClienteExit();

    QLineEdit* editAlmacen = nullptr;
    QLineEdit* editArticulo = nullptr;
    QLineEdit* editCantidad = nullptr;
    QLineEdit* editPrecio = nullptr;
    QPushButton* btnNueva = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnAgregar = nullptr;
    QPushButton* btnPagare = nullptr;
};

class TFAprobacionsolicitudcredito : public TFSolicitudCreditoBase {
  public:
    explicit TFAprobacionsolicitudcredito(QWidget* parent = nullptr);
    void aprobar();
    QPushButton* btnAprobar = nullptr;
};

class TFanulacionsolicitudcredito : public TFSolicitudCreditoBase {
  public:
    explicit TFanulacionsolicitudcredito(QWidget* parent = nullptr);
    void anular();
    QPushButton* btnAnular = nullptr;
};
