#pragma once

#include <functional>

#include "purchasing/screens/formacompras.h"

namespace ui {
class DateEdit;
}
namespace report {
class Report;
}

// "Autorizacion/Anulación de Ordenes de Compra": a saved purchase order is authorised,
// cancelled, or its lines changed before it is authorised; only an authorised order prints.
// Header and line rules are the order screen's, through the shared order base.
class TFProAutorizacionOrdenesCompras : public TFormaOrdenCompraBase {
    Q_OBJECT
  public:
    explicit TFProAutorizacionOrdenesCompras(QWidget* parent = nullptr);

    // Shows the printed order: the maximised preview by default; tests replace it.
    static std::function<void(report::Report&, QWidget*)>& mostrarReporte();

    QPushButton* btnAutorizar = nullptr;
    QPushButton* btnCancelar = nullptr;

    enum Columna {
        cArticulo,
        cDescripcion,
        cCantidad,
        cUnidad,
        cCosto,  // net of ITBIS
        cDescuento,
        cItbis,
        cImporte,
        cGravado,        // hidden: the article's tax flag
        cCostoNeto,      // hidden: the net cost last derived, to tell a cost typed anew
        cCostoDigitado,  // hidden: the cost as typed
        cItemOriginal    // hidden: the stored item a loaded line came from
    };

    void edittri_codigoExit();
    void btnGrabarClick() override;
    void btnImprimirClick() override;
    void btnLimpiarClick() override;
    void btnAutorizarClick();
    void btnCancelarClick();

    ordenes::LineaOrden linea(int row) const override;

  protected:
    void numeroExit() override { edittri_codigoExit(); }
    bool celdaExit(int col, int row) override;

  private:
    void activar();
    bool articuloExit(int row);
    void costoExit(int row);
    bool filaTerminada(int row);
    // The three checks of every action; the order's number.
    qint64 verificarAccion();
    void habilitarAcciones(bool grabar, bool autorizar, bool cancelar);
    // Runs an action on the stored order once asked. Done, only cancelling stays enabled when
    // `cancelarDespues`; refused (the order changed meanwhile), its state is shown and
    // cancelling stays enabled as `cancelarTrasRechazo` says; an engine failure is shown and
    // leaves the buttons alone.
    void ejecutarAccion(const QString& pregunta, const std::function<void(qint64)>& accion,
                        bool cancelarDespues,
                        const std::function<bool(const QString&)>& cancelarTrasRechazo);
};
