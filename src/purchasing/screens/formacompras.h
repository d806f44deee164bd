#pragma once

#include <functional>
#include <utility>

#include "core/screens/formadocumento.h"
#include "purchasing/ordenes_reglas.h"

namespace ui {
class DateEdit;
class Fields;
}

// The purchasing documents typed against a supplier and a warehouse (quotation requests, purchase
// orders and the orders' authorisation): the header fields and exits they share, the article
// cell's lookup, reading a stored document by its number and laying its lines into the grid.
// Each screen lays out the fields itself and then calls conectarCabecera.
class TFormaCompras : public TFormaDocumento {
    Q_OBJECT
  public:
    QLineEdit* edittri_codigo = nullptr;  // the base's number edit
    ui::DateEdit* edittri_fecha = nullptr;
    QLineEdit* edittri_concepto = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editAlmacen = nullptr;
    // The document this one comes from: its type and number.
    QLineEdit* edi2tdo_codigo = nullptr;
    QLineEdit* editord_codigo = nullptr;

    void editTdo_codigoExit();
    void edittri_fechaExit();
    void editsup_codigoExit();
    void editalm_codigoExit();
    void edi2tdo_codigoExit();

  protected:
    struct ReglasCompras {
        QString claseTipo;    // tdo_tipo of the screen's own documents
        QString mensajeTipo;  // the refusal of a type of another kind
        bool tipoDesconocidoPasa = false;  // an unknown type only leaves the description blank
        // The warehouse is looked up with the user's access and must belong to the working
        // location.
        bool almacenDeLocalidad = true;
        QString claseReferencia;  // tdo_tipo of the document it comes from
    };
    TFormaCompras(const QString& nombreForma, const QString& titulo, const ReglasCompras& reglas,
                  QWidget* parent);

    void tipoExit() override { editTdo_codigoExit(); }
    // The header panel split in two columns, left and right.
    std::pair<QWidget*, QWidget*> columnasCabecera();
    // Type and number (the number edit is edittri_codigo), date and concept.
    void agregarDocumento(ui::Fields& f, const QString& tituloFecha);
    // The exits of the shared header fields, once the screen has built them.
    void conectarCabecera();
    // The supplier's row after its exit; empty when the code is blank.
    virtual void suplidorLeido(const db::Row& /*fila*/) {}

    // A stored document by the number typed in `numero`; refused with "Transacción no
    // encontrada." (focus on `foco`) when the text is no positive number or nothing is found.
    QList<db::Row> leerPorNumero(QLineEdit* numero, QWidget* foco,
                                 const std::function<QList<db::Row>(qint64)>& leer);
    // The grid from a document's rows: one line per row whose item column is not null, written
    // by `escribir`; the entry row last.
    void llenarLineas(const QList<db::Row>& filas, const QString& campoItem,
                      const std::function<void(const db::Row&, int)>& escribir);
    // The article typed in a cell, through the lookup when the code is unknown. False when none
    // was chosen; `art` is left empty when the cell is blank.
    bool leerArticuloCelda(int col, int row, db::Row& art);
    // The rows of the document to print, after the checks of type and number; refused with
    // "Transacción no encontrada." when there are none.
    QList<db::Row> leerParaImprimir(
        const std::function<QList<db::Row>(const QString&, qint64)>& leer);

  private:
    ReglasCompras reglas_;
};

// Purchase orders as typed on the order screen and changed where orders are authorised: the
// payment condition, the supplier's tax flags, a line's amounts, the quotation request taken
// into the grid, the stored header shown, and the order as the screen holds it.
class TFormaOrdenCompraBase : public TFormaCompras {
    Q_OBJECT
  public:
    QLineEdit* editcpa_codigo = nullptr;
    QLineEdit* editCondicionPago = nullptr;

    void editcpa_codigoExit();
    // The quotation request of the reference type and number: its header and lines.
    void editord_codigoExit();

    // The grid row as the rules see it.
    virtual ordenes::LineaOrden linea(int row) const = 0;
    ordenes::CondicionesOrden condiciones() const;

  protected:
    // The grid columns the shared line rules touch; articulo..descuento are the typed ones.
    struct ColumnasOrden {
        int articulo, descripcion, cantidad, descuento, itbis, importe;
    };
    TFormaOrdenCompraBase(const QString& nombreForma, const QString& titulo,
                          const ReglasCompras& reglas, const ColumnasOrden& columnas,
                          bool sinArticuloGravado, QWidget* parent);

    void conectarCabecera();
    // Supplier, warehouse and payment condition, each with its description beside it.
    void agregarSuplidorAlmacenCondicion(ui::Fields& f);
    void suplidorLeido(const db::Row& fila) override;
    // After the request's lines were laid into the grid.
    virtual void solicitudCargada() {}
    // Supplier required before any cell.
    void exigirSuplidor();
    // Quantity and discount shown with their masks, ITBIS and amount from the line.
    void recalcularFila(int row);
    // A stored order's header: date, concept, supplier, payment condition, warehouse and the
    // request it came from.
    void mostrarCabeceraOrden(const db::Row& h);
    // The order as the screen holds it: header and every grid row with the amounts it shows.
    ordenes::OrdenCompra ordenDePantalla() const;
    void limpiarSuplidor();

    QString ls_ind_itbis = QStringLiteral("S");
    QString ls_transparentar = QStringLiteral("N");

  private:
    ColumnasOrden col_;
    bool sinArticuloGravado_;
};
