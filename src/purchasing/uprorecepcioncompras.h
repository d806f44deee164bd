#pragma once

#include "core/formadocumento.h"
#include "purchasing/recepcion_reglas.h"

class QLineEdit;
namespace ui {
class DateEdit;
}

// "Recepción de Compras": the goods a supplier delivers, entered against its invoice and saved
// pending as a purchase; stock, costs and the supplier's debt change when it is posted.
class TFProRecepcionComprasII : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFProRecepcionComprasII(QWidget* parent = nullptr);

    QLineEdit* edittri_codigo = nullptr;  // the base's number edit
    ui::DateEdit* edittri_fecha = nullptr;
    ui::DateEdit* edittri_fecha_recepcion = nullptr;
    ui::DateEdit* edittri_fecha_vence = nullptr;
    QLineEdit* edittri_referencia = nullptr;
    QLineEdit* edittri_ncf = nullptr;
    QLineEdit* edittdo_codigo_orden = nullptr;
    QLineEdit* editDocumentoOrden = nullptr;
    QLineEdit* editord_codigo = nullptr;
    ui::DateEdit* editord_fecha = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    QLineEdit* editcpa_codigo = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    QLineEdit* mmoConcepto = nullptr;
    QLineEdit* editcuotas = nullptr;
    QLineEdit* editMontoCuotas = nullptr;
    QLineEdit* editSubtotal = nullptr;
    QLineEdit* editItbis = nullptr;
    QLineEdit* edittotal = nullptr;

    void editTdo_codigoExit();
    void edittri_codigoExit();
    void editsup_codigoExit();
    void edittri_referenciaExit();
    void edittri_ncfExit();
    void editalm_codigoExit();
    void editcpa_codigoExit();
    void editmon_codigoExit();
    void btnGrabarClick() override;
    void btnLimpiarClick() override { limpiar(); }

    // The line of a grid row as the rules see it, and the totals of the grid.
    LineaRecepcion linea(int row) const;
    void calcularTotales();

    enum {
        cArtSup, cArticulo, cDescripcion, cUnm, cCantidad, cBonificada, cDescuento, cCosto,
        cItbis, cImporte, cMargen, cPrecioActual, cPrecioSugerido, cBruto, cMontoDescuento,
        cMontoItbis, cIndImpuesto, cIndSerial, cSerieAutomatica, cCostoUnitario, cMarkupCosto,
        cArticuloClic, cPorcientoItbis
    };

  protected:
    void tipoExit() override { editTdo_codigoExit(); }
    void numeroExit() override { edittri_codigoExit(); }
    bool celdaExit(int col, int row) override;
    void limpiar() override;

  private:
    void construir();
    void activar();
    CondicionesItbis condiciones() const;
    bool articuloExit(int row);
    bool unidadExit(int row);
    // The line's amounts into its cells; with precios the margin and the suggested price too.
    void recalcular(int row, bool precios);
    double factorUnidad(int row) const;
    bool filaTerminada(int row);
    void mostrarMontoCuota();

    QString ls_mod_imp = "S";
    QString ls_est;
    bool lbCtrlMargen = false;
    bool validarTotales_ = false;
    db::Row tipo_;
    db::Row suplidor_;
};
