#pragma once

// "Notas de Clientes": the notes of one customer, listed by state, entered and closed by their
// authors, and printed one at a time. The rules are in notasclientes_reglas.

#include <QList>
#include <QVariantHash>
#include <functional>
#include <memory>

#include "platform/db/row.h"
#include "platform/ui/childwindow.h"

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
namespace report {
class Report;
}
namespace ui {
class CodeCombo;
class DateEdit;
}  // namespace ui

// The radio group "Estado" of the note screens (0 "Activas", 1 "Cerradas", 2 "Todas"), on a row
// of its own; "Activas" chosen.
QButtonGroup* GrupoEstadoNotas(QWidget* padre);

// The one-page printout of a note (the row of DatosImpresionNota).
std::unique_ptr<report::Report> ReporteNotaCliente(const db::Row& nota);

class TFDefNotasClientes : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFDefNotasClientes(QWidget* parent = nullptr);
    ~TFDefNotasClientes() override;

    // Lists the customer's notes in the chosen state.
    void OpenCRM(const QString& clt_codigo);
    // Leaving "Cliente" or choosing a state: the customer's name and notes.
    void editclt_codigoExit();
    // Shows the note of that row of the list.
    void mostrarFila(int fila);

    void btnNuevoClick();
    void btnEditarClick();
    void btnGrabarClick();
    void btnCancelarClick();
    void btnContactoClick();
    void btnImprimirClick();
    // A double click on a related person adds them to the contacts of the note being edited.
    void agregarContacto(int fila);

    bool editando() const { return editando_; }
    const QList<db::Row>& notas() const { return notas_; }
    const QList<db::Row>& contactos() const { return contactos_; }

    // Shows the printout: the maximised preview. Tests look at the report instead.
    std::function<void(report::Report&)> presentar;

    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editNombre = nullptr;
    QButtonGroup* rgEstado = nullptr;
    QTableWidget* dbgNotas = nullptr;
    QLineEdit* editncl_codigo = nullptr;
    QLineEdit* editncl_fecha = nullptr;
    ui::CodeCombo* cmbTipo = nullptr;
    ui::CodeCombo* cmbEstado = nullptr;
    ui::DateEdit* dtpFechaRelacion = nullptr;
    QLineEdit* editUsuario = nullptr;
    QLineEdit* editReferencia = nullptr;
    ui::CodeCombo* cmbAccion = nullptr;
    QPlainTextEdit* memoComentario = nullptr;
    QPlainTextEdit* memoContacto = nullptr;
    QPushButton* btnContacto = nullptr;
    QWidget* pnlContactos = nullptr;
    QTableWidget* dbgContactos = nullptr;
    QPushButton* btnNuevo = nullptr;
    QPushButton* btnEditar = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnImprimir = nullptr;

  private:
    void mostrarNota(const QVariantHash& n);
    QVariantHash valoresPantalla() const;
    void ponerEdicion(bool on);

    QString cliente_;
    QList<db::Row> notas_;
    QList<db::Row> contactos_;
    QVariantHash actual_;
    bool editando_ = false;
};
