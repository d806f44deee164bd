#pragma once

#include <QList>
#include <QStringList>

#include "platform/db/row.h"
#include "platform/ui/childwindow.h"

class QPushButton;
class QTabWidget;
class QVBoxLayout;
namespace ui {
class Fields;
class StringGrid;
}  // namespace ui

// What the posting screens and the inquiry screens share: the tabs "Criterio de Busqueda" (the
// screen's search fields, then "Buscar" and "Limpiar"), "Transacciones" (one row per document:
// column 0 a mark, then the document's type and number and the screen's columns) and "Detalle de
// Transacciones" (the lines of the document in hand). The search returns one row per document
// line, ordered by document; the lines of the same type and number make one list row.
class TFListaDocumentosBase : public ui::ChildWindow {
    Q_OBJECT
  public:
    TFListaDocumentosBase(const QString& nombreForma, const QString& titulo,
                          QWidget* parent = nullptr);
    ~TFListaDocumentosBase() override;

    QTabWidget* pcPrincipal = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    ui::StringGrid* sgTransacciones = nullptr;
    ui::StringGrid* sgDetalle = nullptr;

    // Type and number of the document last listed or last left in the list.
    QString tdocodigo;
    qint64 tricodigo = 0;

    void btnBuscarClick();
    // Leaving the list: the detail tab shows the current row's lines.
    void sgTransaccionesExit();

  protected:
    // The search fields go here, in the order the screen lists them; the buttons follow.
    ui::Fields& criterio() { return *criterio_; }
    // Under the list, where a screen puts its own controls.
    QVBoxLayout* pieLista() const { return pieLista_; }
    // Builds the search buttons and the grids' captions: call at the end of the constructor.
    void terminarDiseno(const QStringList& columnasDocumento, const QStringList& columnasDetalle);

    // The documents found, one row per line, ordered by document; throws db::Error to refuse.
    virtual QList<db::Row> leerDocumentos() = 0;
    // Cells 1 .. n of the document's list row (type and number first), and of a detail row
    // (none for a document listed without lines).
    virtual QStringList celdasDocumento(const db::Row& fila) = 0;
    virtual QStringList celdasDetalle(const db::Row& fila) = 0;
    // A double-click on a list row.
    virtual void dobleClicLista() {}
    // After a search has filled the list.
    virtual void trasBuscar() {}
    // "Limpiar"; nothing by default.
    virtual void limpiarBusqueda() {}
    // The list after a search: true shows every listed line on the detail tab until a row is
    // left, false the first document's lines.
    bool detalleCompletoAlBuscar = true;

  private:
    void mostrarDetalle();

    ui::Fields* criterio_ = nullptr;
    QWidget* pnlCriterio_ = nullptr;
    QVBoxLayout* pieLista_ = nullptr;
    // Every listed line, as the detail grid shows it, with the type and number of its document.
    struct LineaDetalle {
        QString tdo;
        qint64 tri = 0;
        QStringList celdas;
    };
    QList<LineaDetalle> detalle_;
};
