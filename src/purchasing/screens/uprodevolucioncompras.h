#pragma once

#include <QMap>
#include <functional>

#include "core/screens/formadocumento.h"
#include "purchasing/devolucion_reglas.h"

class QLineEdit;
namespace report {
class Report;
}
namespace ui {
class DateEdit;
}

// "Devoluciones de Compras": goods sent back to the supplier of a posted purchase, saved
// pending; stock and the supplier's debt change when the return is posted.
class TFProdevolucioncompras : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFProdevolucioncompras(QWidget* parent = nullptr);

    QLineEdit* edittri_codigo = nullptr;
    ui::DateEdit* edittri_fecha = nullptr;
    QLineEdit* edittri_referencia = nullptr;
    QLineEdit* edittri_concepto = nullptr;
    QLineEdit* edittdo_codigo_orden = nullptr;
    QLineEdit* editDocumentoOrden = nullptr;
    QLineEdit* editord_codigo = nullptr;
    ui::DateEdit* editord_fecha = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    QLineEdit* editcpa_codigo = nullptr;
    QLineEdit* editCondicion = nullptr;
    QLineEdit* editSubTotal = nullptr;
    QLineEdit* editItbis = nullptr;
    QLineEdit* editTotal = nullptr;

    void editTdo_codigoExit();
    void edittri_codigoExit();
    void edittdo_codigo_ordenExit();
    void editord_codigoExit();
    void editalm_codigoExit();
    void btnGrabarClick() override;
    void btnImprimirClick() override;
    void abrirDocumento(const ArgumentosDocumento& a) override;
    void calcularTotales();
    void lineaBorrada() override { calcularTotales(); }

    // Shows the printed return; tests take the report instead.
    static std::function<void(report::Report&, QWidget*)>& mostrarReporte();

    // Hidden: cUnidad the unit the line's quantity is in; cTasa the ITBIS rate the line is
    // taxed at and cIncluido "S" when its cost holds the tax, both of the article in
    // cArticuloTasa (a line's own article, until another is typed over it).
    enum {
        cProducto,
        cDescripcion,
        cCantidad,
        cCosto,
        cDescuento,
        cItbis,
        cImporte,
        cUnidad,
        cTasa,
        cIncluido,
        cArticuloTasa,
        cItemCompra  // the purchase line the row gives back (blank: a line typed)
    };

  protected:
    void tipoExit() override { editTdo_codigoExit(); }
    void numeroExit() override { edittri_codigoExit(); }
    bool celdaExit(int col, int row) override;
    void limpiar() override;

  private:
    void cargarDevolvibles(const QString& tdoCompra, qint64 compra, const QString& tdo,
                           qint64 numero);
    void llenarLineasCompra();
    void llenarLineas(const QList<db::Row>& filas, bool devolucion);
    void mostrarCabecera();
    LineaDevolucionCompra linea(int row) const;
    void ponerTasa(int row, const QString& articulo, const LineaDevolucionCompra& l);
    // What each line of the purchase on the screen can still give back, by its item.
    QMap<int, LineaCompraDevolvible> devolvibles_;
};
