#pragma once

#include <functional>

#include "core/screens/formadocumento.h"
#include "sales/cotizaciones.h"

class QCheckBox;
class QPlainTextEdit;
class QRadioButton;

namespace ui {
class DateEdit;
}

namespace report {
class Report;
}

// "Cotizaciones": sales quotations. The header and the lines are entered as on the invoice, the
// lines worked out as each cell is left; a saved quotation is reloaded by type and number,
// saved again while pending, and closed by hand.
class TFFacProCotizaciones : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFFacProCotizaciones(QWidget* parent = nullptr);
    ~TFFacProCotizaciones() override;

    // Shows the printed quotation: the maximised preview by default; tests replace it.
    static std::function<void(report::Report&, QWidget*)>& mostrarReporte();

    // ---- Header ----
    QLineEdit* editcot_codigo = nullptr;  // the base's number edit
    ui::DateEdit* editcot_fecha = nullptr;
    QLineEdit* editclt_contacto = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editAlmacen = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editclt_nombres = nullptr;
    QLineEdit* editclt_direccion = nullptr;
    QLineEdit* editclt_telefono = nullptr;
    QLineEdit* editven_codigo = nullptr;
    QLineEdit* editvendedor = nullptr;
    QLineEdit* asesven_codigo = nullptr;
    QLineEdit* editasesor = nullptr;
    QLineEdit* editcpa_codigo = nullptr;
    QLineEdit* editcondicionpago = nullptr;
    QLineEdit* editcot_porciento_descuento = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    QRadioButton* rbPorMayor = nullptr;
    QRadioButton* rbDetalle = nullptr;
    QCheckBox* cbPrecio = nullptr;
    QPlainTextEdit* editcot_concepto = nullptr;
    QPushButton* btnCerrar = nullptr;

    // Line grid columns; from cImpuesto on they are hidden working columns.
    enum Columna {
        cArt,
        cDescripcion,
        cReferencia,
        cUnidad,
        cCantidad,
        cPrecio,
        cTotal,
        cImpuesto,
        cGravado,
        cPrecioNeto,
        cDescuento,
        cLinea,
        cSublinea,
        cCosto,
        cCostoTotal,
        kColumnas
    };
    enum Total { tBruto, tDescuento, tSubtotal, tImpuesto, tNeto };

    bool clt_ind_impuesto = true;
    bool lb_trans_itbis = false;
    QString ls_ct_linea;
    QString ls_usr_mod = QStringLiteral("S");
    QString ls_art;  // article of the row last entered

    // ---- Handlers ----
    void editTdo_codigoExit();
    void editcot_codigoExit();
    void editcot_fechaExit();
    // A changed percentage works every line and the totals out again; then the date check.
    void editcot_porciento_descuentoExit();
    void editalm_codigoExit();
    void editclt_codigoExit();
    void editven_codigoExit();
    void asesven_codigoExit();
    void editcpa_codigoExit();
    void editmon_codigoExit();
    void btnGrabarClick() override;
    void btnCerrarClick();
    void btnLimpiarClick() override;
    void btnImprimirClick() override;

    // ---- The quotation in hand ----
    cotizacion::Linea lineaDeFila(int row) const;
    cotizacion::Cotizacion cotizacionEnPantalla() const;
    void mostrarCotizacion(const cotizacion::Cotizacion& q);
    cotizacion::Condiciones condiciones() const;
    // Every line worked out again with the totals.
    void recalcular();

  protected:
    void tipoExit() override { editTdo_codigoExit(); }
    void numeroExit() override { editcot_codigoExit(); }
    bool celdaExit(int col, int row) override;

  private:
    void construir();
    void construirGrid();
    void FormActivate();
    void FormClose();
    void ParametrosDefecto();
    void habilitar(bool si);
    void escribirTotales(const cotizacion::Totales& t);
    bool articuloExit(int row);
    void montoExit(int row);
    bool filaTerminada(int row);

    double descuentoAplicado_ = 0;  // the percentage the lines were last worked out with
    // The customer whose price level and condition were last proposed (or that a loaded
    // quotation carries): leaving the same customer again proposes nothing.
    QString cltPropuesto_;
};
