#pragma once

#include <QList>
#include <QPair>
#include <QStringList>

#include "platform/db/row.h"
#include "core/screens/ulistadocumentosbase.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// Base of the posting screens ("Actualización de ..."): the search, list and detail tabs of
// TFListaDocumentosBase listing the pending documents (a "#" in column 0 marks a row), and the
// two actions. "Actualizar" walks the marked rows (from the last to the first unless the screen
// says otherwise) and posts
// each document in its own transaction; a failure stops the walk there, the documents already
// posted stay posted. "Rechazar" rejects every marked document at once, all or nothing. Rows
// done leave the list. The screen works only while no other process screen is registered in
// gs_forma_activa, and registers itself there while it is in use.
class TFproActualizacionBase : public TFListaDocumentosBase {
    Q_OBJECT
  public:
    TFproActualizacionBase(const QString& nombreForma, const QString& titulo,
                           const QString& nombreRegistro, QWidget* parent = nullptr);
    ~TFproActualizacionBase() override;

    QPlainTextEdit* mmConcepto = nullptr;
    QPushButton* btnActualizar = nullptr;
    QPushButton* btnRechazar = nullptr;
    QCheckBox* cbSeleccionar = nullptr;
    QProgressBar* pbProgreso = nullptr;

    void FormActivate();
    void sgTransaccionesDblClick();
    void sgTransaccionesClick();
    void cbSeleccionarClick();
    void btnActualizarClick();
    void btnRechazarClick();

  protected:
    // The pending documents, one row per line, ordered by document.
    virtual QList<db::Row> leerPendientes() = 0;
    QList<db::Row> leerDocumentos() final { return leerPendientes(); }
    void dobleClicLista() override { sgTransaccionesDblClick(); }
    void trasBuscar() override;
    // Concept shown under the list for the row.
    virtual int columnaConcepto() const { return 4; }
    // Posts one document in a transaction of its own; false when it was no longer pending.
    // Throws on failure; articulo receives the article of the line in hand.
    virtual bool actualizarDocumento(const QString& tdo, qint64 tri, QString* articulo) = 0;
    // Rejects every document given, all or nothing.
    virtual void rechazarDocumentos(const QList<QPair<QString, qint64>>& documentos) = 0;
    // "Actualizar" walks the marked rows from the last to the first, or the other way.
    bool deUltimaAPrimera = true;
    // With todoONada the marked documents are done as one run that the screen opens and closes
    // around the walk (iniciarActualizacion, then terminarActualizacion with true to keep it or
    // false to undo it): a failure undoes every document of the run and no row leaves the list.
    bool todoONada = false;
    virtual void iniciarActualizacion() {}
    virtual void terminarActualizacion(bool /*exito*/) {}
    // After a run of "Actualizar" and its closing message, whether it ended well or not: what
    // the documents committed left to say (alerts gathered during the run).
    virtual void trasActualizacion() {}
    // Posting waits for the cost method of the inventory parameters (documents that move
    // stock); screens of other documents turn it off.
    bool verificarMetodoCosto = true;
    // Rejection removes rows renumbering column 0 (the general posting) or not.
    bool renumerarAlRechazar = true;
    // Caption of the questions of both actions.
    QString tituloPreguntas = QStringLiteral("Confirmación !!!");
    // What "Actualizar" asks and says; a screen words it for its own documents. With
    // enVentanaMensaje the closing text, and on a failure the text of fallo (%1 the document's
    // type-number) before the failure's own, go to the system message window.
    struct TextosActualizacion {
        QString desea = QStringLiteral("Desea actualizar este documento ?");
        QString seguro = QStringLiteral("Está seguro(a) de actualizar este documento ?");
        QString terminado = QStringLiteral("Proceso Terminado Satisfactoriamente.");
        bool enVentanaMensaje = false;
        QString fallo;
        // Before the failure's own text; with conArticulo the article in hand follows it.
        QString cancelado = QStringLiteral("Proceso Cancelado debido al siguiente error: ");
        bool conArticulo = true;
        // Shown when a question is answered No.
        QString alNegar = QStringLiteral("Proceso Cancelado.");
        // With it, the failure's message instead: %1 the document's type and %2 its number, the
        // reason after it (in a box of its own with motivoAparte).
        QString canceladoDocumento;
        bool motivoAparte = false;
    };
    TextosActualizacion textosActualizacion;
    // What "Rechazar" asks and says; a screen words it for its own documents.
    struct TextosRechazo {
        QString desea = QStringLiteral("Desea ANULAR esta transferencia ?");
        QString seguro = QStringLiteral("Está seguro(a) de ANULA esta transferencia ?");
        QString cancelado = QStringLiteral("Proceso Cancelado debido al siguiente mensaje: ");
        QString terminado = QStringLiteral("Proceso Terminado Satisfactoriamente.");
        // Shown when a question is answered No.
        QString alNegar = QStringLiteral("Proceso Cancelado.");
    };
    TextosRechazo textosRechazo;

    // Checks run before the questions of each action; a text refuses the action (shown as
    // information, nothing asked). Posting refuses by default while the cost method is not set
    // (verificarMetodoCosto).
    virtual QString verificarActualizacion();
    virtual QString verificarRechazo() { return {}; }
    // Asks before posting; false stops. A screen may answer in its own way, e.g. with a panel
    // whose "Si" calls actualizarMarcadas(false).
    virtual bool confirmarActualizacion();
    // Posts the marked rows: the check, the questions when preguntar, then the run.
    void actualizarMarcadas(bool preguntar);
    // The text in the system message window (a message box where there is no main window).
    // aviso: the text tells of a process ended well, not of a refusal.
    void mostrarEnVentanaMensaje(const QString& texto, bool aviso = false);

  private:
    void habilitar(bool on);
    QList<int> filasMarcadas() const;

    QString nombreRegistro_;
    QString formaAlCrear_;
    QString detenidaPor_;  // the screen whose being open stopped this one
    bool primeraActivacion_ = true;
    bool registrada_ = false;
};
