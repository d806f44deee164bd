#pragma once

#include <functional>

#include "core/formadocumento.h"
#include "purchasing/ordenes_reglas.h"

class QCheckBox;
namespace ui {
class DateEdit;
}
namespace report {
class Report;
}

// "Cotizaciones": requests for quotation sent to a supplier, articles and quantities without
// prices, typed or taken from a goods requisition; saved pending, loaded again and printed.
class TFInvProCotizaciones : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFInvProCotizaciones(QWidget* parent = nullptr);

    // Shows the printed request: the maximised preview by default; tests replace it.
    static std::function<void(report::Report&, QWidget*)>& mostrarReporte();

    QLineEdit* edittri_codigo = nullptr;  // the base's number edit
    ui::DateEdit* edittri_fecha = nullptr;
    QLineEdit* edittri_concepto = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editAlmacen = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editsuplidor = nullptr;
    QLineEdit* edi2tdo_codigo = nullptr;
    QLineEdit* editord_codigo = nullptr;
    QCheckBox* cbOtraDescripcion = nullptr;

    enum Columna { cProducto, cDescripcion, cReferencia, cCantidad };

    void editTdo_codigoExit();
    void edittri_codigoExit();
    void edittri_fechaExit();
    void editalm_codigoExit();
    void editsup_codigoExit();
    void edi2tdo_codigoExit();
    void editord_codigoExit();
    void btnGrabarClick() override;
    void btnImprimirClick() override;
    void btnLimpiarClick() override;

  protected:
    void tipoExit() override { editTdo_codigoExit(); }
    void numeroExit() override { edittri_codigoExit(); }
    bool celdaExit(int col, int row) override;

  private:
    void activar();
    void cerrar();
    bool articuloExit(int row);
    bool filaTerminada(int row);
};
