#pragma once

#include <functional>

#include "core/screens/formadocumento.h"
#include "sales/pedidos.h"

class QLabel;

namespace report {
class Report;
}
namespace ui {
class DateEdit;
}

// "Registro de Pedidos.": customer orders. Lines are checked against units, stock, cost and the
// location's discount limit as their cells are left; a new order may start from a quotation; a
// saved order is reloaded by type and number and saved again while pending.
class Tfpropedidos : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit Tfpropedidos(QWidget* parent = nullptr);
    ~Tfpropedidos() override;

    // Shows or prints the order (preview or straight to the printer); tests replace it.
    static std::function<void(report::Report&, QWidget*, bool vistaPrevia)>& mostrarReporte();
    // The walk-in customer dialog; true when accepted. Tests replace it.
    static std::function<bool(Tfpropedidos&)>& pedirDatosCliente();

    // ---- Header ----
    QLineEdit* editPed_Codigo = nullptr;  // the base's number edit
    ui::DateEdit* editPed_Fecha = nullptr;
    QLineEdit* editPed_Concepto = nullptr;
    QLineEdit* editAlm_Codigo = nullptr;
    QLineEdit* editAlmacen = nullptr;
    QLineEdit* editClt_Codigo = nullptr;
    QLineEdit* editCliente = nullptr;
    QLineEdit* editVen_Codigo = nullptr;
    QLineEdit* editVendedor = nullptr;
    QLineEdit* editCpa_Codigo = nullptr;
    QLineEdit* editcondicionpago = nullptr;
    QLineEdit* editTdo_Codigo_Referencia = nullptr;
    QLineEdit* editDocumentoReferencia = nullptr;
    QLineEdit* editPed_Codigo_Referencia = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    QPushButton* btnDatosCliente = nullptr;
    QLabel* lblotroprecio = nullptr;
    QLabel* lblCosto = nullptr;
    QLabel* lblExistencia = nullptr;

    // Line grid columns; from cControla on they are hidden working columns. The last keeps the
    // cost of one base unit, so a line's cost is never converted twice.
    enum Columna {
        cArt,
        cDescripcion,
        cReferencia,
        cUnm,
        cCantidad,
        cPrecio,
        cPDescuento,
        cImpuesto,
        cTotal,
        cControla,
        cExistencia,
        cCosto,
        cGravado,
        cCantidadBase,
        cCostoBase,
        kColumnas
    };
    enum Total { tItems, tBruto, tDescuento, tSubtotal, tImpuesto, tNeto };

    QString gs_clt_paga_itbis = QStringLiteral("N");
    QString gs_presentar_precios, gs_presentar_costos, gs_presentar_existencia;
    double gr_factor_unidad = 1;
    // The walk-in customer's data: kept on the screen only.
    QString gs_contado_telefono, gs_contado_direccion, gs_contado_descripcion,
        gs_contado_cedula, gs_contado_apodo;
    // The customer whose condition was last proposed (or that a loaded order or quotation
    // carries): leaving the same customer again proposes nothing.
    QString cltPropuesto_;

    // ---- Handlers ----
    void editTdo_codigoExit();
    void editPed_CodigoExit();
    void editPed_FechaExit();
    void editAlm_CodigoExit();
    void editClt_CodigoExit();
    void editVen_CodigoExit();
    void editCpa_CodigoExit();
    void editTdo_Codigo_ReferenciaExit();
    void editPed_Codigo_ReferenciaExit();
    void editmon_codigoExit();
    void btnGrabarClick() override;
    void btnImprimirClick() override;
    void btnLimpiarClick() override;
    void btnDatosClienteClick();

    pedido::Linea lineaDeFila(int row) const;
    pedido::Pedido pedidoEnPantalla() const;
    void mostrarPedido(const pedido::Pedido& p);
    // The totals of every line as the grid holds them.
    void recalcular();

  protected:
    void tipoExit() override { editTdo_codigoExit(); }
    void numeroExit() override { editPed_CodigoExit(); }
    bool celdaExit(int col, int row) override;

  private:
    void construir();
    void construirGrid();
    void FormActivate();
    void FormClose();
    void ParametrosDefecto();
    void bloquearReferencia(bool bloqueada);
    void limpiarContado();
    void escribirTotales(const pedido::Totales& t);
    void articuloExit(int row);
    void unidadExit(int row);
    void cantidadExit(int row);
    void precioExit(int row);
    void descuentoExit(int row);
    void calcularFila(int row);
    bool filaTerminada(int row);
    QString unidadBase(int row) const;
};
