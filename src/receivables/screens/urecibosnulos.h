#pragma once

#include <functional>
#include <memory>

#include "platform/db/row.h"
#include "receivables/screens/ureciboreducido.h"

class QLabel;
class TGridDetalleContable;
namespace report {
class Report;
}

// "Registro de Recibos Nulos": registers a receipt number as void. A new number gets the line
// "NULO"; a pending receipt called up is voided whole; a queued pre-receipt handed over is copied
// in and voided, closing its queue row. A void is stored rejected and can never be changed.
class TFrecibosnulos : public TFReciboReducido {
    Q_OBJECT
  public:
    explicit TFrecibosnulos(QWidget* parent = nullptr);

    // "Detalle Contable": the stored receipt's accounting lines, typed as on the receivable
    // document form.
    TGridDetalleContable* detalleContable = nullptr;
    // Where the printed receipt goes; tests replace them.
    std::function<void(report::Report&)> presentar;
    std::function<bool(report::Report&)> imprimir;

    void editcxc_codigoExit();
    void editNetoAplicarExit();
    void btnBalanceClick();
    void sgBalanceDblClick(int row);
    void btnGrabarClick() override;
    void btnImprimirClick() override;
    void btnLimpiarClick() override;
    // A queued pre-receipt handed over is copied in and voided (the three questions asked);
    // it is never loaded again by the screen itself.
    void anularPreRecibo(const QString& tdo, qint64 numero);
    // Every activation: the parameters and a stored receipt handed over.
    void FormActivate();
    qint64 preReciboEnAnulacion() const { return cxcCola_; }

  protected:
    void numeroExit() override { editcxc_codigoExit(); }
    void seleccionElegida(int row) override { sgBalanceDblClick(row); }

  private:
    void mostrarContable(qint64 numero);

    QList<FilaBalance> balance_;
    QString tdoCola_;
    qint64 cxcCola_ = 0;
};

// ---- Printing ----

// What the printing of a void receipt shows besides its rows.
struct PieReciboNulo {
    QString usuario;  // the printing user's name
    bool mediaPagina = false;  // 5.5 inches (tdo_formato_impresion "M"), else 11
    bool subrayado = false;    // the location's title flag
    QList<db::Row> formasPago;
};
// Report 1 (header, lines and the payment forms) or report 2 (header alone, kinds FT, RE, OI).
std::unique_ptr<report::Report> CrearReporteReciboNulo(const QList<db::Row>& filas, bool resumen,
                                                       const PieReciboNulo& pie);

// What "Imprimir" did.
enum class ImpresionNulo { Impreso, Vista, Cancelado };
// Prints the stored receipt of the type and number: report 1 on the printer (marking the
// receipt printed once it reached one) or on the screen when the type previews, report 2 for
// kinds FT, RE and OI on the screen, never marked. Throws Rechazo "Documento no encontrado.
// Por favor verifique." for a number not stored. `imprimir` returns whether the job reached a
// printer.
ImpresionNulo ImprimirReciboNulo(db::Connection& c, const QString& tdo, qint64 numero,
                                 const std::function<void(report::Report&)>& presentar,
                                 const std::function<bool(report::Report&)>& imprimir);
