#pragma once

#include <functional>

#include "core/formadocumento.h"
#include "purchasing/ordenes_reglas.h"

namespace ui {
class DateEdit;
}
namespace report {
class Report;
}

// "Autorizacion/Anulación de Ordenes de Compra": a saved purchase order is authorised,
// cancelled, or its lines changed before it is authorised; only an authorised order prints.
class TFProAutorizacionOrdenesCompras : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFProAutorizacionOrdenesCompras(QWidget* parent = nullptr);

    // Shows the printed order: the maximised preview by default; tests replace it.
    static std::function<void(report::Report&, QWidget*)>& mostrarReporte();

    QLineEdit* edittri_codigo = nullptr;  // the base's number edit
    ui::DateEdit* edittri_fecha = nullptr;
    QLineEdit* edittri_concepto = nullptr;
    QLineEdit* edi2tdo_codigo = nullptr;
    QLineEdit* editord_codigo = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editAlmacen = nullptr;
    QLineEdit* editcpa_codigo = nullptr;
    QLineEdit* editCondicionPago = nullptr;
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

    void editTdo_codigoExit();
    void edittri_codigoExit();
    void edittri_fechaExit();
    void editsup_codigoExit();
    void editcpa_codigoExit();
    void editalm_codigoExit();
    void edi2tdo_codigoExit();
    void editord_codigoExit();
    void btnGrabarClick() override;
    void btnImprimirClick() override;
    void btnLimpiarClick() override;
    void btnAutorizarClick();
    void btnCancelarClick();

    ordenes::LineaOrden linea(int row) const;
    ordenes::CondicionesOrden condiciones() const;

  protected:
    void tipoExit() override { editTdo_codigoExit(); }
    void numeroExit() override { edittri_codigoExit(); }
    bool celdaExit(int col, int row) override;

  private:
    void activar();
    bool articuloExit(int row);
    void costoExit(int row);
    void recalcularFila(int row);
    bool filaTerminada(int row);
    // The three checks of every action; the order's number.
    qint64 verificarAccion();
    void habilitarAcciones(bool grabar, bool autorizar, bool cancelar);

    QString ls_ind_itbis = QStringLiteral("S");
    QString ls_transparentar = QStringLiteral("N");
};
