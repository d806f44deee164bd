#pragma once

// The credit application screens: entry ("Solicitud de Crédito"), approval and annulment. The
// three show the application the same way (header, "Generales", "Otras Informaciones",
// "Mercancía(s)") and browse the applications with the main window's navigator; entry edits it
// and adds its goods, approval and annulment only act on it. The rules are in
// solicitudes_reglas.

#include <QHash>
#include <QVariantHash>
#include <functional>

#include "platform/db/row.h"
#include "platform/ui/childwindow.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class Tframedocumentos;
namespace db {
class TableDataset;
}
namespace report {
class Report;
}

inline const QString kNoBorrarSolicitud =
    QStringLiteral("No se puede borrar ningun registro en esta pantalla.");
inline const QString kNoInsertarSolicitud =
    QStringLiteral("No se puede insertar ningun registro en esta pantalla.");
inline const QString kSolicitudSinGrabarPagina =
    QStringLiteral("Antes debe grabar los datos generales la solicitud!!!");
inline const QString kDocumentosSolicitudSinGrabar =
    QStringLiteral("STOP!!! Antes de continuar, debe grabar los datos de este cliente.");
inline const QString kDocumentosSolicitudSinCliente =
    QStringLiteral("STOP!!! Debe elegir un cliente.");

class TFSolicitudCreditoBase : public ui::ChildWindow {
  public:
    // editable: the entry screen (customer fields and goods may be typed).
    TFSolicitudCreditoBase(const QString& forma, const QString& titulo, bool editable,
                           QWidget* parent = nullptr);
    ~TFSolicitudCreditoBase() override;

    // Shows the application of the company with that number; false (and the message) when none
    // or when this screen does not reach it.
    bool mostrar(const QString& numero);
    QString numeroActual() const;
    // The edit of a column of the application (every field shown); null when not shown.
    QLineEdit* campo(const QString& columna) const { return edits_.value(columna); }
    // A description beside a code ("ven_codigo" -> the seller's name).
    QLineEdit* descripcion(const QString& columna) const { return descripciones_.value(columna); }
    // The invoicing parameters of the working company, read when the screen is created and on
    // each activation (the pro-forma document type comes from them).
    const db::Row& parametrosFacturacion() const { return parametrosFac_; }

    // The applications this screen browses, for the main window's navigator: deleting is
    // refused always, inserting begins a new application on the entry screen only.
    db::TableDataset* qrySolicitudes = nullptr;

    QLineEdit* editNumero = nullptr;
    QLineEdit* editCliente = nullptr;
    QLineEdit* editNombres = nullptr;
    QLineEdit* editApellidos = nullptr;
    QLineEdit* editCedula = nullptr;
    QLineEdit* editRnc = nullptr;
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
    QTabWidget* paginas = nullptr;
    QWidget* botones = nullptr;

  protected:
    // The values shown, with the typed ones put back (entry screen).
    QVariantHash valoresPantalla() const;
    void mostrarValores(const QVariantHash& s);
    // Whether this screen reaches the application (annulment: pending ones of the location).
    virtual bool alcanza(const db::Row&) const { return true; }
    // The navigator's insert: refused unless the screen begins applications.
    virtual void insertar();
    void refrescarNavegador();
    void mostrarPrimera();

    QVariantHash actual_;
    QWidget* pagMercancias = nullptr;
    QWidget* pnlSolicitud = nullptr;  // everything but the documents frame
    QPushButton* btnPrefactura_ = nullptr;  // beside "No. Prefactura", entry screen only
    bool editando_ = false;  // typed changes, or a new application, not yet saved

  private:
    void editNumeroExit();
    void navegado();
    void cargarParametros();
    db::Row parametrosFac_;
    bool editable_;
    bool navegando_ = false;
    QHash<QString, QLineEdit*> edits_;
    QHash<QString, QLineEdit*> descripciones_;
};

class TFdefsolicitudcredito : public TFSolicitudCreditoBase {
  public:
    explicit TFdefsolicitudcredito(QWidget* parent = nullptr);

    void nueva();
    void grabar();
    void agregarLinea();
    void imprimirSolicitud();
    void imprimirPagare();
    void documentos();
    void editClienteExit();
    // Identity checks: a number that belongs to another customer is blanked.
    void editCedulaExit();
    void editRncExit();
    // "No. Prefactura": the pro-forma's amounts and lines; closed when the application is saved.
    void editPrefacturaExit();
    // Opens the pro-forma screen on the pro-forma of "No. Prefactura"; nothing when blank.
    void verPrefactura();

    // Shows a printout (the preview); tests take the report instead.
    std::function<void(report::Report&)> presentar;

    QLineEdit* editAlmacen = nullptr;
    QLineEdit* editArticulo = nullptr;
    QLineEdit* editCantidad = nullptr;
    QLineEdit* editPrecio = nullptr;
    QPushButton* btnNueva = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnAgregar = nullptr;
    QPushButton* btnImprimirSolicitud = nullptr;
    QPushButton* btnPagare = nullptr;
    QPushButton* btnDocumentos = nullptr;
    QPushButton* btnPrefactura = nullptr;
    Tframedocumentos* frameDocumentos = nullptr;

  protected:
    void insertar() override;

  private:
    void paginaCambiada(int pagina);
    double altoPagare_ = 14;
    QString prefacturaTomada_;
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

  protected:
    bool alcanza(const db::Row& s) const override;
};
