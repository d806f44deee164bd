#pragma once

#include <functional>

#include "core/formadocumento.h"
#include "purchasing/ordenes_reglas.h"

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
class TFProOrdenesCompras : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFProOrdenesCompras(QWidget* parent = nullptr);

    // Shows the printed order: the maximised preview by default; tests replace it.
    static std::function<void(report::Report&, QWidget*)>& mostrarReporte();

    QLineEdit* edittri_codigo = nullptr;  // the base's number edit
    ui::DateEdit* edittri_fecha = nullptr;
    QLineEdit* edittri_concepto = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editAlmacen = nullptr;
    QLineEdit* editcpa_codigo = nullptr;
    QLineEdit* editCondicionPago = nullptr;
    QLineEdit* edi2tdo_codigo = nullptr;
    QLineEdit* editord_codigo = nullptr;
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

    void editTdo_codigoExit();
    void edittri_codigoExit();
    void edittri_fechaExit();
    void editsup_codigoExit();
    void editcpa_codigoExit();
    void editalm_codigoExit();
    void editmon_codigoExit();
    void edi2tdo_codigoExit();
    void editord_codigoExit();
    void btnGrabarClick() override;
    void btnImprimirClick() override;
    void btnLimpiarClick() override;

    // Filling by another screen: the supplier (its exit runs), then each line's article,
    // quantity and cost written cell by cell through the rules of typing.
    void llenarSuplidor(const QString& sup_codigo);
    bool agregarLinea(const QString& art_codigo, double cantidad, double costo);

    // The grid row as the rules see it.
    ordenes::LineaOrden linea(int row) const;
    ordenes::CondicionesOrden condiciones() const;

  protected:
    void tipoExit() override { editTdo_codigoExit(); }
    void numeroExit() override { edittri_codigoExit(); }
    bool celdaExit(int col, int row) override;

  private:
    void activar();
    void cerrar();
    bool articuloExit(int row);
    void unidadExit(int row);
    void recalcularFila(int row);
    void calcularTotales();
    void mostrarCostos(int row);
    bool filaTerminada(int row);
    void limpiarTotales();

    QString ls_ind_itbis = QStringLiteral("S");
    QString ls_transparentar = QStringLiteral("N");
    int li_dias_entrega = 0;
    QString ls_articulo_clic;
};
