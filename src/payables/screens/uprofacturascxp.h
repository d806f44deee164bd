#pragma once

#include <functional>
#include <memory>

#include "core/screens/formadocumento.h"
#include "payables/facturascxp.h"

class QLabel;
class QTabWidget;

namespace report {
class Report;
}
namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

// The printed supplier invoice: its instalments, then its accounting lines by location.
std::unique_ptr<report::Report> CrearReporteFacturaCxp(const QList<db::Row>& filas,
                                                       const QList<db::Row>& contables,
                                                       const QString& clase,
                                                       const QString& realizadoPor);

// "Registro de Facturas": supplier invoices and expenses with their taxes, withholdings,
// instalments (each owed by a location), accounting lines and article lines. Saved pending;
// posted by the supplier-invoice posting.
class TFProFacturascxp : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFProFacturascxp(QWidget* parent = nullptr);
    ~TFProFacturascxp() override;

    // Columns of the three grids.
    enum { cFactura, cFecha, cCuota, cVence, cMonto, cLocalidad, cDescLocalidad, kColumnasCuotas };
    enum { kLocalidad, kCuenta, kDescripcion, kCentro, kDebito, kCredito, kColumnasContables };
    enum { aProducto, aDescripcion, aReferencia, aCantidad, aCosto, aTotal, kColumnasArticulos };

    QLineEdit* edittdo_codigo = nullptr;  // the base's type edit
    QLineEdit* editfcc_codigo = nullptr;  // the base's number edit
    ui::DateEdit* editfcc_fecha = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editsuplidor = nullptr;
    QLineEdit* editfcc_concepto = nullptr;
    QLineEdit* editfcp_referencia = nullptr;
    QLineEdit* editfcp_ncf = nullptr;
    QLineEdit* editfcp_monto_bruto = nullptr;
    QLineEdit* editfcp_monto_itbis = nullptr;
    QLineEdit* editisc = nullptr;
    QLineEdit* editotrosimpueuestos = nullptr;
    QLineEdit* editfcp_itbis_retenido = nullptr;
    QLineEdit* editisrretenido = nullptr;
    QLineEdit* editfcc_monto = nullptr;
    QLineEdit* editfcc_cantidad_cuotas = nullptr;
    QLineEdit* editfcc_monto_cuotas = nullptr;
    QLineEdit* editccg_codigo = nullptr;
    QLineEdit* editclasegasto = nullptr;
    QLineEdit* editcpa_codigo = nullptr;
    QLineEdit* editcondicion = nullptr;
    QLineEdit* editusuario = nullptr;
    QTabWidget* pcDetalle = nullptr;
    ui::StringGrid* sgDetalleContable = nullptr;
    QLabel* lblDebito = nullptr;
    QLabel* lblCredito = nullptr;
    ui::StringGrid* sgDetallea = nullptr;
    // Where the printout goes (a maximised preview); tests replace it.
    std::function<void(report::Report&)> presentar;

    void edittdo_codigoExit();
    void editfcc_codigoExit();
    void editsup_codigoExit();
    void editccg_codigoExit();
    void editcpa_codigoExit();
    // Leaving any amount field: the totals and the instalments again.
    void GetTotal();
    void editfcc_cantidad_cuotasExit();
    void btnGrabarClick() override;
    void btnImprimirClick() override;

    // The net amount payable the instalments must add up to.
    const QString& neto() const { return neto_; }
    // The document as the screen holds it.
    FacturaCxp factura() const;

  protected:
    void tipoExit() override { edittdo_codigoExit(); }
    void numeroExit() override { editfcc_codigoExit(); }
    bool celdaExit(int col, int row) override;
    void limpiar() override;

  private:
    MontosFacturaCxp montos() const;
    bool celdaContable(int col, int row);
    bool filaContableTerminada(int row);
    bool celdaArticulo(int col, int row);
    bool filaArticuloTerminada(int row);
    void recalcularContable();
    // The accounting block of the first location repeated for a location new to the grid.
    void detallecontable(const QString& loc);
    void enfocar(CampoFacturaCxp campo);
    void mostrar(const FacturaCxpGuardada& g);
    void mostrarContables(const QList<ContableFacturaCxp>& contables);
    void reiniciarGrids();

    bool exigeContable_ = false;
    QString ncf_codigo_;
    QString neto_ = QStringLiteral("0.00");
};
