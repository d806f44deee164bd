#pragma once

#include <functional>
#include <memory>

#include "core/screens/formadocumento.h"

class QLineEdit;
class TFramerequisicionesinventario;

namespace report {
class Report;
}
namespace ui {
class DateEdit;
}

// The printout of a requisition from the rows of LeerRequisicion (lines only); subrayado
// underlines the document type's title.
std::unique_ptr<report::Report> CrearReporteRequisicion(const QList<db::Row>& filas, bool subrayado);

// "Requisición de Mercancía": this location asks warehouses for goods, one warehouse per line.
// Saved pending; a transfer pulls it and posting that transfer fulfils it.
class TFProRequisicionMercancia : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFProRequisicionMercancia(QWidget* parent = nullptr);
    ~TFProRequisicionMercancia() override;

    QLineEdit* editrem_codigo = nullptr;  // the base's number edit
    ui::DateEdit* editrem_fecha = nullptr;
    QLineEdit* editrem_concepto = nullptr;
    QPushButton* btnfiltrar = nullptr;
    TFramerequisicionesinventario* Framerequisicionesinventario1 = nullptr;

    void editTdo_codigoExit();
    void editrem_codigoExit();
    void editrem_fechaExit();
    void btnGrabarClick() override;
    void btnImprimirClick() override;
    void btnLimpiarClick() override;
    void btnfiltrarClick();
    void Framerequisicionesinventario1btncerrarClick();

    // The printout of the requisition on screen; tests replace it to receive the report.
    std::function<void(report::Report&)> presentar;

    enum { cAlmacen, cCodigo, cDescripcion, cReferencia, cCantidad };

  protected:
    void tipoExit() override { editTdo_codigoExit(); }
    void numeroExit() override { editrem_codigoExit(); }
    bool celdaExit(int col, int row) override;
    void limpiar() override;

  private:
    void FormActivate();
    bool filaTerminada(int row);
};
