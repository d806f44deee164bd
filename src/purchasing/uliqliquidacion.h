#pragma once

#include <functional>

#include "purchasing/formacompras.h"
#include "purchasing/liquidacion_reglas.h"

namespace ui {
class DateEdit;
}
namespace report {
class Report;
}

// "Liquidación de Mercancías.": an imported shipment's supplier invoice, its US$ and RD$ costs
// and the articles received, each line given its landed unit cost and suggested prices as its
// FOB or tax cell is left. Lines are typed, taken from a purchase order or loaded from a saved
// liquidation; saved pending with its accounting lines and printed on its sheet.
class TFLiqLiquidacion : public TFormaCompras {
    Q_OBJECT
  public:
    explicit TFLiqLiquidacion(QWidget* parent = nullptr);

    // Shows the printed liquidation: the maximised preview by default; tests replace it.
    static std::function<void(report::Report&, QWidget*)>& mostrarReporte();

    enum Columna {
        cItem,
        cArticulo,
        cDescripcion,
        cUnidad,
        cCantidad,
        cFob,
        cImpuestoU,
        cSuplidor,
        cCostoU,
        cPrecioPm,
        cPrecioDet,
        cCostoCf,
        cImpuestos,
        cTotal,
        cFlete,
        cOtroCosto,
        cSubtotal,
        cOtrosGastos,
        cGastosAduana,
        cSeguro,
        cGastosFinancieros,
        cTotalUs,
        cTotalFob,
        cIndSerial,
        cSerieAutomatica,
        cFactorDimension,
        cCantidadConversion,
        cBaseFlete
    };

    QLineEdit* editliq_numero = nullptr;  // the base's number edit
    ui::DateEdit* editliq_fecha = nullptr;
    QLineEdit* editliq_numero_orden = nullptr;
    QLineEdit* editliq_numero_importacion = nullptr;
    QLineEdit* editliq_numero_factura = nullptr;
    ui::DateEdit* editliq_fecha_factura = nullptr;
    ui::DateEdit* editliq_fecha_vence = nullptr;
    ui::DateEdit* editliq_fecha_recibido = nullptr;
    QLineEdit* editLiq_Datos_Transporte = nullptr;
    QLineEdit* editcpa_codigo = nullptr;

    QLineEdit* editmon_tasa = nullptr;
    QLineEdit* editliq_costo_fob = nullptr;
    QLineEdit* editliq_costo_flete = nullptr;
    QLineEdit* editliq_otro_costo = nullptr;
    QLineEdit* editliq_gasto_ley = nullptr;
    QLineEdit* editliq_gastos_aduana = nullptr;
    QLineEdit* editliq_otros_gastos = nullptr;
    QLineEdit* editliq_seguro = nullptr;
    QLineEdit* editliq_gastos_financieros = nullptr;
    QLineEdit* editliq_otro_precio = nullptr;
    QLineEdit* editliq_precio = nullptr;

    QLineEdit* editsubtotal = nullptr;
    QLineEdit* editliq_costo_cf = nullptr;
    QLineEdit* edittotalus = nullptr;
    QLineEdit* editliq_subtotal = nullptr;
    QLineEdit* editliq_impuestos_aduanales = nullptr;
    QLineEdit* editliq_total = nullptr;
    QLineEdit* editliq_factor_cf = nullptr;
    QLineEdit* editliq_factor_fob = nullptr;
    QLineEdit* editliq_itbis = nullptr;

    void editliq_numeroExit();
    void editliq_numero_ordenExit();
    void editcpa_codigoExit();
    void btnGrabarClick() override;
    void btnImprimirClick() override;
    void btnLimpiarClick() override;

    // The header amounts and a grid row as the rules see them.
    liqimp::MontosLiquidacion montos() const;
    liqimp::LineaLiquidacion linea(int row) const;
    // The header totals from the amounts and every grid row.
    void calcularTotales();
    // The line step of a row, as leaving its FOB or tax cell runs it.
    void calcularLinea(int row, liqimp::CeldaLiquidacion celda);
    double factorDistribucion() const { return ld_factor_; }

  protected:
    void tipoExit() override;
    void numeroExit() override { editliq_numeroExit(); }
    bool celdaExit(int col, int row) override;

  private:
    void activar();
    void escribirLinea(int row, const liqimp::LineaLiquidacion& l);
    bool articuloExit(int row);
    void unidadExit(int row);
    void suplidorFilaExit(int row);
    bool filaTerminada(int row);
    void margenExit(QLineEdit* e, const QString& mensaje);

    QString ls_tdo_orden_;
    double ld_factor_ = 0;
};
