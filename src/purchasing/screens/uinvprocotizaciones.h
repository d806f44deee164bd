#pragma once

#include <functional>

#include "purchasing/screens/formacompras.h"

class QCheckBox;
namespace ui {
class DateEdit;
}
namespace report {
class Report;
}

// "Cotizaciones": requests for quotation sent to a supplier, articles and quantities without
// prices, typed or taken from a goods requisition; saved pending, loaded again and printed.
class TFInvProCotizaciones : public TFormaCompras {
    Q_OBJECT
  public:
    explicit TFInvProCotizaciones(QWidget* parent = nullptr);

    // Shows the printed request: the maximised preview by default; tests replace it.
    static std::function<void(report::Report&, QWidget*)>& mostrarReporte();

    QCheckBox* cbOtraDescripcion = nullptr;

    enum Columna { cProducto, cDescripcion, cReferencia, cCantidad };

    void edittri_codigoExit();
    void editord_codigoExit();
    void btnGrabarClick() override;
    void btnImprimirClick() override;
    void btnLimpiarClick() override;

  protected:
    void numeroExit() override { edittri_codigoExit(); }
    bool celdaExit(int col, int row) override;

  private:
    void activar();
    void cerrar();
    bool articuloExit(int row);
    bool filaTerminada(int row);
};
