#pragma once

#include <functional>

#include "purchasing/screens/formacompras.h"

class QCheckBox;
class QLabel;
namespace ui {
class DateEdit;
}
namespace report {
class Report;
}

// "Ordenes de Compra": purchase orders to a supplier, typed or taken from a quotation request,
// each line costed as its cells are left; saved pending and not authorised, loaded again and
// printed. The suggested order fills it through llenarSuplidor and agregarLinea.
class TFProOrdenesCompras : public TFormaOrdenCompraBase {
    Q_OBJECT
  public:
    explicit TFProOrdenesCompras(QWidget* parent = nullptr);

    // Shows the printed order: the maximised preview by default; tests replace it.
    static std::function<void(report::Report&, QWidget*)>& mostrarReporte();

    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    ui::DateEdit* edittri_fecha_recepcion = nullptr;
    ui::DateEdit* edittri_fecha_cancelacion = nullptr;
    ui::DateEdit* edittri_fecha_estimada_entrega = nullptr;
    QCheckBox* cbOtraDescripcion = nullptr;
    QLineEdit* editcostopromedio = nullptr;
    QLineEdit* editultimocosto = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* lblItbis = nullptr;
    QLabel* lblneto = nullptr;

    enum Columna {
        cProducto,
        cDescripcion,
        cCentro,
        cCantidad,
        cUnidad,
        cCosto,
        cDescuento,
        cItbis,
        cImporte,
        cGravado,
        cCostoNeto,
        cCostoPromedio,
        cUltimoCosto,
        cItemOriginal
    };

    void edittri_codigoExit();
    void editmon_codigoExit();
    void btnGrabarClick() override;
    void btnImprimirClick() override;
    void btnLimpiarClick() override;

    // Filling by another screen: the supplier (its exit runs), then each line's article,
    // quantity and cost written cell by cell through the rules of typing.
    void llenarSuplidor(const QString& sup_codigo);
    bool agregarLinea(const QString& art_codigo, double cantidad, double costo);

    // The grid row as the rules see it.
    ordenes::LineaOrden linea(int row) const override;

  protected:
    void numeroExit() override { edittri_codigoExit(); }
    bool celdaExit(int col, int row) override;
    void suplidorLeido(const db::Row& fila) override;
    void solicitudCargada() override { calcularTotales(); }

  private:
    void activar();
    void cerrar();
    bool articuloExit(int row);
    void unidadExit(int row);
    void calcularTotales();
    void lineaBorrada() override { calcularTotales(); }
    void mostrarCostos(int row);
    bool filaTerminada(int row);
    void limpiarTotales();

    int li_dias_entrega = 0;
    QString ls_articulo_clic;
};
