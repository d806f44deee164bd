#pragma once

#include <functional>
#include <memory>

#include "platform/ui/childwindow.h"
#include "pos/desembolsos.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace report {
class Report;
}
namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

// "Entradas y Salidas de Caja": records money entering or leaving a desk outside the sales, with
// its accounting lines, and prints the receipt or voucher (which posts a pending document).
class TFProDesembolsosCaja : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProDesembolsosCaja(QWidget* parent = nullptr);
    ~TFProDesembolsosCaja() override;

    QLineEdit* editcaj_codigo = nullptr;
    QLineEdit* editcaja = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* editdec_codigo = nullptr;
    ui::DateEdit* editdec_fecha = nullptr;
    QLineEdit* editrnc = nullptr;
    QLineEdit* editdec_beneficiario = nullptr;
    QLineEdit* editcde_codigo = nullptr;
    QLineEdit* editdec_concepto = nullptr;
    QLineEdit* editccg_codigo = nullptr;
    QLineEdit* editClaseCostoGasto = nullptr;
    QLineEdit* editfpa_codigo = nullptr;
    QLineEdit* editformapago = nullptr;
    QLineEdit* editsubtotal = nullptr;
    QLineEdit* editItbis = nullptr;
    QLineEdit* editotrosImpuestos = nullptr;
    QLineEdit* editdec_monto = nullptr;
    QLineEdit* editdec_ncf = nullptr;
    ui::StringGrid* sgDetalleContable = nullptr;
    QLabel* lblDebito = nullptr;
    QLabel* lblCredito = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QPushButton* btnImprimir = nullptr;

    void editcaj_codigoExit();
    void edittdo_codigoExit();
    void editdec_codigoExit();
    void editrncExit();
    void editcde_codigoExit();
    void editccg_codigoExit();
    void editfpa_codigoExit();
    void CalTotal();
    void editdec_montoExit();
    void btnGrabarClick();
    void btnImprimirClick();
    void btnLimpiarClick();
    void recalcularTotalesGrid();

    const QString& estado() const { return estado_; }
    std::function<void(report::Report&)> presentar;
    report::Report* ppReporte() const { return reporte_.get(); }

  private:
    bool sgDetalleCellLeave(int col, int row);
    bool sgDetalleRowDone(int row);
    void formatearMontosFila(int row);
    void recordarUltimos();

    QString ls_turno, catcaja, catdebito, tipo, ncfTipo, cajaUsuario;
    QString estado_ = "P";
    struct Ultimos {
        QString tdo, caj, ccg, cde, fpa;
    } ultimos_;
    std::unique_ptr<report::Report> reporte_;
};

// The printed receipt or voucher of a saved document (layout by the type's print format and kind).
std::unique_ptr<report::Report> ReporteDesembolso(db::Connection& c, const Desembolso& d);
