#pragma once

#include <functional>

#include "purchasing/screens/formacompras.h"
#include "purchasing/liquidacion_reglas.h"

class QCheckBox;
class QPushButton;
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
    QCheckBox* chbPrecios = nullptr;
    QPushButton* btnRecalcular = nullptr;          // second format only
    QLineEdit* editliq_tdo_recepcion = nullptr;    // second format only

    // The type's rules of this document (entries of kind "CO", or "TR" with the supplier
    // locked), in place of the purchases' own.
    void editTdo_codigoExit();
    void editliq_numeroExit();
    void editliq_numero_ordenExit();
    void editcpa_codigoExit();
    void editliq_otro_precioExit();
    void editliq_precioExit();
    void btnGrabarClick() override;
    void btnImprimirClick() override;
    void btnLimpiarClick() override;
    // The second format's "Recalcular": every line and the totals computed again.
    void btnRecalcularClick();

    // The header amounts and a grid row as the rules see them.
    liqimp::MontosLiquidacion montos() const;
    liqimp::LineaLiquidacion linea(int row) const;
    // The header totals from the amounts and every grid row.
    void calcularTotales();
    // The second format leaves its totals to "Recalcular".
    void lineaBorrada() override
    {
        if (!formato2_) calcularTotales();
    }
    // The line step of a row, as leaving its FOB or tax cell runs it.
    void calcularLinea(int row, liqimp::CeldaLiquidacion celda);
    double factorDistribucion() const { return ld_factor_; }

    // The grid column of a logical column (the enum above); -1 where the format has none.
    int col(int columnaLogica) const;
    bool formato2() const { return formato2_; }

  protected:
    TFLiqLiquidacion(bool formato2, QWidget* parent);
    void tipoExit() override { editTdo_codigoExit(); }
    void numeroExit() override { editliq_numeroExit(); }
    bool celdaExit(int col, int row) override;

  private:
    int logicaDeColumna(int columna) const;
    QString celdaLiq(int columnaLogica, int row) const;
    void ponerLiq(int columnaLogica, int row, const QString& texto);
    void mostrarTotales(const liqimp::TotalesLiquidacion& t);
    QList<db::Row> recepcionTipoLiq(qint64 numero);
    void activar();
    void escribirLinea(int row, const liqimp::LineaLiquidacion& l);
    bool articuloExit(int row);
    void unidadExit(int row);
    void suplidorFilaExit(int row);
    bool filaTerminada(int row);
    void margenExit(QLineEdit* e, const QString& mensaje);

    bool formato2_ = false;
    QString ls_tdo_orden_;
    double ld_factor_ = 0;
};

// The second format of the same document: lines with a serial number instead of a unit, costs
// by value only, "Recalcular" before every save, no ITBIS and no accounting lines, prices
// printed while "Precios en Imp." is ticked, goods taken from a reception.
class TFLiqLiquidacion2 : public TFLiqLiquidacion {
    Q_OBJECT
  public:
    explicit TFLiqLiquidacion2(QWidget* parent = nullptr);
};
