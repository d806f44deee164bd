#pragma once

#include <functional>
#include <memory>

#include "ledger/detalleinventario.h"
#include "platform/ui/childwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace report {
class Report;
}
namespace ui {
class StringGrid;
}

// "Detalle Contable por Transacción": the accounting lines of one inventory entry built from
// its article lines ("Buscar"), stored for the journal generation ("Grabar") and printed as a
// "Pre-Entrada". Opened with a document in hand (gs_tdo_codigo_doc, gi_numero_doc) or typed.
class TFProDetalleContable : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProDetalleContable(QWidget* parent = nullptr);
    ~TFProDetalleContable() override;

    QLineEdit* editTdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* edittri_codigo = nullptr;
    QLineEdit* edittri_fecha = nullptr;
    QLineEdit* editpfi_ano = nullptr;
    QLineEdit* editdpf_codigo = nullptr;
    QLineEdit* editCDI_CODIGO = nullptr;
    QLineEdit* editCdiDescripcion = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
    QLabel* lblDebito = nullptr;
    QLabel* lblCredito = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnLimpiar = nullptr;

    // Shows the printout: the maximised preview. Tests look at the report instead.
    std::function<void(report::Report&)> presentar;
    report::Report* ppReporte() const { return reporte_.get(); }

    void activar();
    void btnBuscarClick();
    void btnGrabarClick();
    void btnImprimirClick();
    void btnLimpiarClick();

  private:
    qint64 numero() const;
    QDate fecha_;
    std::unique_ptr<report::Report> reporte_;
};
