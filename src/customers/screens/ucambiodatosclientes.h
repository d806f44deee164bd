#pragma once

// The customer data change request screens: entry ("Solicitud de Cambio de Datos a Cliente"),
// approval and annulment, and the list frame they share. The three show a request the same
// way; entry edits it, approval revises only the remarks and the verifier, annulment only acts.
// The rules are in solicitudcambio_reglas.

#include <QHash>
#include <QList>
#include <QVariantHash>
#include <functional>

#include "platform/db/row.h"
#include "platform/ui/childwindow.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
namespace ui {
class CodeCombo;
class CodigoDescripcion;
class DateEdit;
}  // namespace ui

// The list of requests over the screen: filter by entry date, number and state; a double click
// hands the request's number to the host.
class TFrameCambioDatosCliente : public QWidget {
    Q_OBJECT
  public:
    explicit TFrameCambioDatosCliente(QWidget* parent = nullptr);

    // Lists the company's requests with the filter typed and the state index (0 all,
    // 1 pending, 2 approved, 3 annulled).
    void GetDatos(int estado);
    // Shown from a screen: pending requests; fijo keeps the state filter on them.
    void abrir(bool fijo);
    // A double click on a row: the host gets its number (nothing on an empty list).
    void elegir(int fila);
    const QList<db::Row>& filas() const { return filas_; }

    std::function<void(const QString& numero)> alElegir;
    std::function<void()> alCerrar;

    QTableWidget* dbgSolicitudes = nullptr;
    QPushButton* btnFiltro = nullptr;
    QWidget* pnlFiltro = nullptr;
    ui::DateEdit* editdfecha = nullptr;
    ui::DateEdit* edithfecha = nullptr;
    QLineEdit* editdnumero = nullptr;
    QLineEdit* edithnumero = nullptr;
    QGroupBox* rgEstado = nullptr;
    QButtonGroup* estados = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCerrarFiltro = nullptr;
    QPushButton* btnCerrar = nullptr;

  private:
    QList<db::Row> filas_;
};

class TFCambioDatosBase : public ui::ChildWindow {
    Q_OBJECT
  public:
    enum class Modo { Entrada, Aprobacion, Anulacion };
    TFCambioDatosBase(const QString& forma, const QString& titulo, Modo modo,
                      QWidget* parent = nullptr);

    // Shows the company's request with that number; false when there is none.
    bool openSC(const QString& numero);
    QString numeroActual() const;
    // The list frame over the screen, on pending requests.
    void btnBuscarClick();
    // The number picked in the list (or typed in the hidden edit) is loaded.
    void editclt_codigoExit();

    QLineEdit* editNumero = nullptr;
    QLineEdit* editFecha = nullptr;
    QLineEdit* editCodigoCliente = nullptr;
    QLineEdit* editclt_codigo = nullptr;  // hidden: receives the number picked in the list
    QLabel* lblestado = nullptr;
    QLabel* lblusuario = nullptr;
    QPushButton* btnBuscar = nullptr;
    QTabWidget* pcDatos = nullptr;
    QPlainTextEdit* memoObservaciones = nullptr;
    ui::CodigoDescripcion* verificador = nullptr;  // none in the annulment screen
    TFrameCambioDatosCliente* frame = nullptr;
    QWidget* botones = nullptr;  // the action buttons of the "Generales" tab

    QLineEdit* edit(const QString& columna) const { return edits_.value(columna); }

  protected:
    // The values shown, with what may be typed put back.
    QVariantHash valoresPantalla() const;
    void mostrarValores(const QVariantHash& s);
    void refrescarDescripciones();
    Modo modo() const { return modo_; }

    QVariantHash actual_;

  private:
    QWidget* crearGenerales();
    QWidget* crearOtras();
    void cerrarFrame();

    Modo modo_;
    QHash<QString, QLineEdit*> edits_;
    QHash<QString, ui::CodigoDescripcion*> codigos_;
    QHash<QString, ui::CodeCombo*> combos_;
    ui::DateEdit* editNacimiento = nullptr;
    QCheckBox* chkPagaItbis = nullptr;
    QSize tamano_;
};

class TfCambioDatosClientes : public TFCambioDatosBase {
    Q_OBJECT
  public:
    explicit TfCambioDatosClientes(QWidget* parent = nullptr);

    void btnNuevoClick();
    // A pending request shown may be edited; approved and annulled ones are final.
    void btnEditarClick();
    void btnGrabarClick();
    void btnCancelarClick();
    // Copies the customer's data into the request being entered.
    void editcodigo_clienteExit();
    void editclt_cedulaExit();
    void editclt_rncExit();
    bool editando() const { return editando_; }

    QPushButton* btnNuevo = nullptr;
    QPushButton* btnEditar = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnCancelar = nullptr;

  private:
    void ponerEdicion(bool on);
    bool editando_ = false;
    bool nueva_ = false;
};

class Tfaprobacionsolicitudcambiodatoscliente : public TFCambioDatosBase {
    Q_OBJECT
  public:
    explicit Tfaprobacionsolicitudcambiodatoscliente(QWidget* parent = nullptr);
    void btnAprobarClick();
    QPushButton* btnAprobar = nullptr;
};

class Tfanulacionsolicitudcambiodatoscliente : public TFCambioDatosBase {
    Q_OBJECT
  public:
    explicit Tfanulacionsolicitudcambiodatoscliente(QWidget* parent = nullptr);
    void btnAnularClick();
    QPushButton* btnAnular = nullptr;
};
