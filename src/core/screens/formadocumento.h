#pragma once

// Base of the "header + lines + totals" screens (adjustments, outputs, invoices, purchases ...):
// the document type and number that recall a stored document, the state and printed-document
// checks, the inquiry mode, the line grid described by a column list, and the buttons. The
// screen builds its own header fields and rules; saving goes through GrabadorDocumento.
//
//   TfproAjustes::TfproAjustes() : TFormaDocumento("FProAjustesInventario", "Entradas ...")
//   {
//       ui::Fields f(cabecera());
//       agregarTipoNumero(f, "Tipo Documento", "Número");
//       ...
//       definirColumnas({{"Producto", ColumnaDocumento::Codigo, 90, {}, false, "art_codigo"},
//                        {"Cantidad", ColumnaDocumento::Cantidad, 70, "###,##0.00"}, ...});
//   }

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/db/row.h"
#include "platform/ui/childwindow.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {
class Fields;
class StringGrid;
}  // namespace ui

// What a caller hands a document screen when it opens it: the document to show, whether only to
// look at it, and the customer and amount some screens start from.
struct ArgumentosDocumento {
    QString tdo_codigo;
    qint64 numero = 0;
    bool consulta = false;
    QString clt_codigo;
    double monto = 0;
};

// One column of the line grid.
struct ColumnaDocumento {
    // A Cantidad column holds a quantity: it takes up to three decimals (a fourth is refused)
    // and shows the decimals it carries, whatever its mask.
    enum Tipo { Codigo, Texto, Cantidad, Monto, Fecha };
    QString titulo;
    Tipo tipo = Texto;
    int ancho = 80;            // -1 hides the column
    QString mascara;           // numbers: shown with it once the cell is left
    bool soloLectura = false;  // typing refused
    QString campoBusqueda;     // field the lookup key searches from this column ("art_codigo")
};

// What closing a document screen that holds work not saved asks first (No by default).
inline const QString kCerrarSinGrabar =
    QStringLiteral("Existen cambios sin grabar. Desea cerrar y perder los cambios?");

class TFormaDocumento : public ui::ChildWindow {
    Q_OBJECT
  public:
    TFormaDocumento(const QString& nombreForma, const QString& titulo, QWidget* parent = nullptr);
    ~TFormaDocumento() override;

    QLineEdit* editTdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;  // the type's description
    QLineEdit* editNumero = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnLimpiar = nullptr;

    // Shows the document of the arguments (type and number, their exits run); in inquiry mode
    // saving and printing are hidden and every control is locked.
    virtual void abrirDocumento(const ArgumentosDocumento& a);
    bool modoConsulta() const { return consulta_; }
    const ArgumentosDocumento& argumentos() const { return argumentos_; }

    // ---- Lines ----
    const QList<ColumnaDocumento>& columnas() const { return columnas_; }
    // The number a cell holds as the user typed it; blank or unreadable is 0.
    double numero(int col, int row) const;
    // Writes a number into a cell with the column's mask.
    void escribirNumero(int col, int row, double valor);
    // Rows holding anything, in grid order.
    QList<int> filasConDatos() const;
    // Sum of a column over the rows, each line's value rounded as an amount first, so the total
    // is the total of what the lines show.
    double totalColumna(int col) const;

    // ---- Totals ----
    // The totals header under the grid: one read-only section per caption, holding its value
    // as the text the screen wrote (read back with numero of the text). Sections beyond the
    // captions are hidden ones (values kept without a caption).
    int seccionesTotales() const { return static_cast<int>(totales_.size()); }
    QString total(int seccion) const;
    double totalNumero(int seccion) const;
    void fijarTotal(int seccion, const QString& texto);

    // ---- Stored document ----
    // The state rule every document screen shares: a pending document may be saved; a state
    // among cerrados (posted "A", rejected "R" by default) shows its message and disables
    // saving. Returns whether the document may be changed.
    bool aplicarEstado(const QString& estado,
                       const QList<QPair<QString, QString>>& cerrados = {
                           {"A", QStringLiteral("Esta transacción está actualizada.")},
                           {"R", QStringLiteral("Esta transacción está Rechazada.")}});
    // The printed lock: a printed document changes only when the user may change printed
    // documents or a supervisor approves it. Shows the refusal, asks for the supervisor and
    // returns whether saving may go on; the approver is kept (aprobadoPor).
    bool permitirModificarImpreso(bool impreso, bool usuarioPuede,
                                  const QString& mensaje =
                                      QStringLiteral("Usted no puede modificar una transaccion impresa."));
    const QString& aprobadoPor() const { return aprobadoPor_; }
    // The supervisor prompt: returns the approving user's row, empty when cancelled. By default
    // the log-in dialog in supervisor mode; tests replace it.
    static std::function<db::Row()>& pedirSupervisor();

    // ---- Pick list ----
    // A list laid under the line grid for the user to pick a row of it ("Haga Doble Click para
    // seleccionar o Retornar"): a double click or Enter hands the row to seleccionElegida and
    // hides the list, Esc hides it. Made hidden on the first call; the screen fills and shows it.
    ui::StringGrid* listaSeleccion();

  Q_SIGNALS:
    void documentoGrabado(qint64 numero);

  protected:
    // The panel above the grid where the screen lays out its header fields.
    QWidget* cabecera() const { return cabecera_; }
    // The totals header: captions of the shown sections, and how many hidden ones follow.
    void definirTotales(const QStringList& titulos, int ocultas = 0);
    // A strip between the grid and the totals where a screen puts its own labels.
    QWidget* pie();
    // One more button on the button row, after the base's.
    QPushButton* agregarBoton(const QString& texto, const QString& nombre,
                              const QString& hint = {});
    // Adds the document-type edit (F5, upper case) with its description, and the number edit.
    void agregarTipoNumero(ui::Fields& f, const QString& tituloTipo, const QString& tituloNumero,
                           const QString& nombreNumero = QStringLiteral("editNumero"));
    // Sets the grid's columns: captions, widths, hidden and read-only columns, alignment and
    // lookup fields; numeric cells take their mask when left.
    void definirColumnas(const QList<ColumnaDocumento>& columnas);
    // Screen hooks: exits of type and number, and the cell rule run when a cell is left
    // (after the mask is applied). Return false / throw db::Error to keep the cursor.
    virtual void tipoExit() {}
    virtual void numeroExit() {}
    virtual bool celdaExit(int /*col*/, int /*row*/) { return true; }
    // After Ctrl+Delete removed a line, with the lines left: the screen recomputes its totals.
    virtual void lineaBorrada() {}
    // The row of the pick list the user chose; the list is hidden afterwards.
    virtual void seleccionElegida(int /*row*/) {}
    // The buttons; "Limpiar" clears by default.
    virtual void btnGrabarClick() {}
    virtual void btnImprimirClick() {}
    virtual void btnLimpiarClick() { limpiar(); }
    // The empty form: every edit and the grid cleared, "Grabar" enabled.
    virtual void limpiar();
    // Whether the screen holds work that is not saved yet (none by default): closing it then
    // asks before the work is lost, however the window is closed. Never asked in inquiry mode.
    virtual bool cambiosSinGrabar() const { return false; }
    bool canClose() override;
    // Locks or unlocks every input of the screen (inquiry mode).
    void bloquear(bool bloqueado);

    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    bool salirCelda(int col, int row);
    void elegirSeleccion(int row);

    QWidget* cabecera_ = nullptr;
    QWidget* pie_ = nullptr;
    QWidget* panelTotales_ = nullptr;
    QHBoxLayout* botones_ = nullptr;
    QList<QLineEdit*> totales_;
    QList<ColumnaDocumento> columnas_;
    ArgumentosDocumento argumentos_;
    bool consulta_ = false;
    QString aprobadoPor_;
    QList<QPointer<QLineEdit>> bloqueados_;
    ui::StringGrid* seleccion_ = nullptr;
};

// Opens a document screen through the opener and hands it its arguments; null when the class is
// not registered or is no document screen.
TFormaDocumento* AbrirDocumentoMDI(const QString& clase, const ArgumentosDocumento& a);
