#pragma once

#include <QList>
#include <functional>
#include <memory>

#include "core/screens/formadocumento.h"
#include "invoicing/devoluciones_reglas.h"

class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

namespace report {
class Report;
}

// "Devoluciones de Ventas": a return of goods taken from one posted invoice. The user names the
// return type and the invoice, picks the invoice lines in the selection panel and adjusts the
// quantities; the return is saved pending and posted elsewhere.
class TFProDevoluciones : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFProDevoluciones(QWidget* parent = nullptr);

    ui::DateEdit* editdev_fecha = nullptr;
    QLineEdit* editdev_codigo = nullptr;  // the base's number edit
    QLineEdit* editdev_concepto = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editAlmacen = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    QLineEdit* editdireccion = nullptr;
    QLineEdit* edittelefono = nullptr;
    QLineEdit* editrnc = nullptr;
    QLineEdit* editven_codigo = nullptr;
    QLineEdit* editvendedor = nullptr;
    QLineEdit* editcpa_codigo = nullptr;
    QLineEdit* editcondicionpago = nullptr;
    QLineEdit* edittdo_codigo_referencia = nullptr;
    QLineEdit* editdocumentoreferencia = nullptr;
    QLineEdit* editfac_codigo_referencia = nullptr;
    QLineEdit* editfac_fecha = nullptr;
    QLineEdit* editfac_ncf = nullptr;
    QLineEdit* editncf_codigo = nullptr;
    QLineEdit* editcaj_codigo = nullptr;
    QLineEdit* editCaja = nullptr;
    QLineEdit* Editfpa_codigo = nullptr;
    QLineEdit* Editformapago = nullptr;
    QLineEdit* editcopias = nullptr;
    QList<QLineEdit*> HeaderControl3;  // totals: items, gross, discount, subtotal, ITBIS, net, cost

    QWidget* pnldetalle = nullptr;  // invoice-line selection panel
    ui::StringGrid* sgFactura = nullptr;
    QPushButton* btnseleccion = nullptr;
    QPushButton* BitBtn2 = nullptr;  // Aceptar
    QPushButton* BitBtn3 = nullptr;  // Cancelar
    QPushButton* btnCancelarIF = nullptr;

    void editTdo_codigoExit();
    void editdev_codigoExit();
    void edittdo_codigo_referenciaExit();
    void editfac_codigo_referenciaExit();
    void editdev_fechaExit();
    void editalm_codigoExit();
    void editclt_codigoExit();
    void editven_codigoExit();
    void editcpa_codigoExit();
    void Editfpa_codigoExit();
    void editcaj_codigoExit();
    void sgFacturaDblClick(int row);
    void btnseleccionClick();
    void BitBtn2Click();
    void BitBtn3Click();
    void btnGrabarClick() override;
    void btnImprimirClick() override;
    void btnLimpiarClick() override;

    // Recomputes every line and the totals.
    void Recalcular();
    // The printout of the saved return in hand; refuses when it is not saved.
    std::unique_ptr<report::Report> crearReporte();

    // The loaded invoice's limits.
    double balanceFactura() const { return gr_balance_factura; }
    double netoFactura() const { return gr_fac_neto; }
    bool impresionFiscal() const { return gbImpresionFiscal; }

    // The fiscal printer's part: whether the window's printer answers (asked at creation, the
    // printer then stays open for the window's life), the credit note of a saved return (the
    // rows of its printout) and the cancellation of an open fiscal receipt. Set to the fiscal
    // credit notes (notacreditodevolucion.cpp); unset, returns print on the report.
    struct NotaCreditoFiscal {
        std::function<bool(TFProDevoluciones&)> disponible;
        std::function<void(TFProDevoluciones&, const QList<db::Row>&)> imprimir;
        std::function<void(TFProDevoluciones&)> cancelar;
    };
    static NotaCreditoFiscal& notaCreditoFiscal();

    // Return grid columns (9 to 14 hidden; cItem: the invoice line the line was taken from).
    enum {
        cAlm, cArticulo, cDescripcion, cUnidad, cCantidad, cPrecio, cDescuento, cImpuesto, cTotal,
        cControlaExistencia, cExistencia, cCosto, cGravado, cPorcientoItbis, cItem
    };
    // Selection grid columns.
    enum {
        fSel, fAlm, fArticulo, fDescripcion, fUnidad, fCantidad, fPrecio, fDescuento, fImpuesto,
        fTotal, fCosto = 12, fGravado = 13, fPorcientoItbis = 14, fItem = 15
    };

  protected:
    void tipoExit() override { editTdo_codigoExit(); }
    void numeroExit() override { editdev_codigoExit(); }
    bool celdaExit(int col, int row) override;
    void limpiar() override;

  private:
    void construir();
    void referenciaEditable(bool editable);
    void cargarLimites(const FacturaDevolucion& f);
    void calcularLinea(int row);
    void totalizar();
    bool filaTerminada(int row);
    LineaDevolucion linea(int row) const;
    double disponible(const QString& alm, const QString& art) const;
    // The invoice line the row was taken from, when it still holds the row's article; null for a
    // line typed by hand.
    const LineaFacturaDevolucion* lineaFactura(int row) const;
    // The invoice line the row's figures follow: its own, else (a line typed by hand or saved
    // before returns kept their invoice line) the first of its warehouse and article.
    const LineaFacturaDevolucion* lineaDeReferencia(int row) const;

    bool gbImpresionFiscal = false;
    bool bAfectaCXC = false;
    bool lbTdoNcf = false;
    QString gs_ind_cuadre_caja = "N";
    QString gs_ccd_turno;
    QString gs_clt_paga_itbis;
    QString gs_utiliza_conduces;
    QString gs_par_fpa_codigo;
    double gr_balance_factura = 0;
    double gr_fac_neto = 0;
    FacturaDevolucion factura_;  // the invoice whose lines the return may take
};

// The credit notes of the fiscal printers as the returns window's fiscal part.
TFProDevoluciones::NotaCreditoFiscal NotaCreditoFiscalImpresora();
