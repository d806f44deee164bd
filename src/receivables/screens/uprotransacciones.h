#pragma once

#include <QDate>
#include <functional>
#include <memory>

#include "core/screens/formadocumento.h"
#include "receivables/contablerecibo.h"
#include "receivables/formaspagorecibo.h"
#include "receivables/recibo_reglas.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class TFrameFacturasporCliente;
class TPanelDesglose;
class TFrameSolicitudReImpresion;

namespace devices {
class CommandStream;
}
namespace report {
class Report;
}

namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

// What the printed receipt shows besides its rows.
struct PieRecibo {
    QString usuario;  // the printing user's name
    QString vendedor;
    QString cuotas;   // instalment count of the first invoice paid
    bool subrayado = false;
    bool mediaPagina = false;
    bool balanceTotal = true;
    bool presentarCargo = false;
    double balancePendiente = 0;
    double moraPendiente = 0;
    // "Imprimir balance FT": the footer of each document paid shows its open balance.
    bool balanceFactura = false;
    std::function<double(const QString& tdo, qint64 cxc)> balanceDocumento;
    // The receipt's payment lines (fpa_descripcion, mon_codigo, fpa_monto, chk_numero,
    // fpa_numero_aprobacion), printed under the documents of the detailed receipt.
    QList<db::Row> formasPago;
};
// The detailed receipt (documents paid) or the summary one (amount in words).
std::unique_ptr<report::Report> CrearReporteRecibo(const QList<db::Row>& filas, bool resumen,
                                                   const PieRecibo& pie);

// "Registro de Recibos de Ingresos": the cashier records money received from a customer. A
// receipt (RI) is applied to the customer's open instalments with late charges and discounts;
// other income (OI) and a credit in the customer's favour (FT / C) carry only the amount. Saved
// pending; posting moves the balances.
class TFProTransacciones : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFProTransacciones(QWidget* parent = nullptr);
    ~TFProTransacciones() override;

    // Columns of the documents grid.
    enum {
        cTipo, cNumero, cPag, cVence, cPendiente, cMora, cDesctoMora, cMoraCobrada, cDescto,
        cAplicado, cBalance, c11, cMoneda, c13, cBalanceFactura, cAutorizar, kColumnas
    };

    QLineEdit* edittdo_codigo = nullptr;  // the base's type edit
    QLineEdit* edittrs = nullptr;         // next number of the type
    QLineEdit* editcxc_codigo = nullptr;  // the base's number edit
    QLineEdit* editcxc_referencia = nullptr;
    ui::DateEdit* editcxc_fecha = nullptr;
    ui::DateEdit* editcxc_fecha_vence = nullptr;
    QLineEdit* editcaj_codigo = nullptr;
    QLineEdit* editcaja = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editclt_nombre = nullptr;
    QLineEdit* editclt_telefono = nullptr;
    QLineEdit* editclt_direccion = nullptr;
    QLineEdit* editclt_rnc = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editCobrador = nullptr;
    QLineEdit* editven_codigo = nullptr;
    QLineEdit* editvendedor = nullptr;
    QCheckBox* cbFactura = nullptr;
    QPushButton* btnBalance = nullptr;
    QPlainTextEdit* mmoconcepto = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    QLineEdit* editmonto = nullptr;
    QLineEdit* editNetoAplicar = nullptr;  // hidden
    QLineEdit* editaplicado = nullptr;
    QLineEdit* editpendienteaplicar = nullptr;
    QLabel* lblNotas = nullptr;
    QCheckBox* cbBalance = nullptr;    // "Imprimir Balance total"
    QCheckBox* cbbalanceft = nullptr;  // "Imprimir balance FT"
    QCheckBox* cbvistaprevia = nullptr;
    TFrameSolicitudReImpresion* FrameSolicitudReImpresion1 = nullptr;
    // Where the printed receipt and the ticket go; tests replace them.
    std::function<void(report::Report&)> presentar;
    std::function<void(const devices::CommandStream&, const QString& puerto)> enviarTicket;
    // Straight to the printer (a type without preview); true when the job reached a printer.
    std::function<bool(report::Report&)> imprimir;
    // Brings the point of sale back when the receipt was opened from it (closing).
    std::function<void()> volverPuntoVenta;
    ui::StringGrid* sgBalance = nullptr;
    ui::StringGrid* sgDetalleContable = nullptr;
    QLabel* lblDebito = nullptr;
    QLabel* lblCredito = nullptr;
    TFrameFacturasporCliente* framefacturas = nullptr;
    // Payment breakdown, shown by the save of types that present one.
    QGroupBox* pnlformas_pago = nullptr;
    QLineEdit* editMontoFactura = nullptr;
    QLineEdit* editValorPagado = nullptr;
    QLineEdit* editDevuelta = nullptr;
    TPanelDesglose* desglose = nullptr;
    ui::StringGrid* sgDesglose = nullptr;  // the panel's grid
    QPushButton* btnAceptar = nullptr;
    QPushButton* btn1 = nullptr;  // "Cancelar"
    enum { dCodigo, dDescripcion, dMonto, dMoneda, dTasa, dNumero, dAprobacion, dPItbis, dItbis,
           dPCargo, dCargo, dCuenta, dCuentaPrima, kColumnasDesglose };

    // ---- Header ----
    void edittdo_codigoExit();
    void editcxc_codigoExit();
    void editcxc_fechaExit();
    void editclt_codigoExit();
    void editcob_codigoExit();
    void editven_codigoExit();
    void editcaj_codigoExit();
    void editmon_codigoExit();
    void GetCajaLocalidad();
    void btnLimpiarClick() override;

    // ---- Documents ----
    void btnBalanceClick();
    void sgDetalleExit();
    void sgBalanceDblClick(int row);
    void editmontoExit();
    void distribuirpago(double monto);
    void editNetoAplicarExit();
    void framefacturasbuttonAceptarClick();

    // ---- Payment breakdown ----
    void abrirDesglose();
    void sgDesgloseExit();
    void editValorPagadoExit();
    void btnAceptarClick();
    void btn1Click();
    QList<FormaPagoRecibo> formasPago() const;
    // Shows accounting lines on "Detalle Contable" with their totals.
    void mostrarContable(const QList<LineaContableRecibo>& lineas);

    // A queued pre-receipt handed over ("Cobrar" of the queue list) is copied in and saved at
    // once; a receipt already in hand is never replaced (the user is told).
    void tomarPreRecibo(const QString& tdo, qint64 numero);
    void cobrarPreRecibo(const QString& tdo, qint64 numero);
    // The pre-receipt being collected (0: none).
    qint64 preReciboEnCobro() const { return cxcCola_; }

    // ---- Save and print ----
    void btnGrabarClick() override;
    void btnImprimirClick() override;

    // The form's state that the save and the tests read.
    const QString& tdoTipo() const { return tdo_tipo_; }
    bool credito() const { return tdo_debcre_ == "C"; }
    bool actualizada() const { return lbActualizada_; }
    const ParametrosRecibo& parametros() const { return p_; }
    const QString& turno() const { return ls_turno_; }
    // The lines of the documents grid with an amount.
    QList<LineaRecibo> lineas() const;

  protected:
    void tipoExit() override { edittdo_codigoExit(); }
    void numeroExit() override { editcxc_codigoExit(); }
    bool celdaExit(int col, int row) override;
    void seleccionElegida(int row) override { sgBalanceDblClick(row); }
    void limpiar() override;

  private:
    void FormActivate();
    QDate fecha() const;
    double tasa() const;
    double leer(const QLineEdit* e) const;
    void ponerMonto(QLineEdit* e, double valor, const QString& mascara = "#,0.00");
    void colorMonto();
    void recalcularAplicado();
    bool celdaTipo(int row);
    bool celdaNumero(int row);
    bool celdaPag(int row);
    bool celdaDescuento(int row);
    bool celdaDesctoMora(int row);
    bool celdaAplicado(int row);
    void escribirLinea(int row, const LineaRecibo& l);
    void crearDesglose();
    QList<AplicadoCuota> aplicadoEnLineas(int exceptoFila = -1) const;
    bool aplicadoPorOtras(int row) const;

    ParametrosRecibo p_;
    QString tdo_tipo_;
    QString tdo_debcre_;
    QString ls_turno_;
    QString ls_usr_modimp_ = "S";
    QString tdoDesglose_;  // type of the last receipt saved with a breakdown: "Limpiar" keeps it
    QString aTipoFactura_;
    qint64 aNumeroFactura_ = 0;
    QString clienteAnterior_;
    bool lbActualizada_ = false;
    bool lineaInvalida_ = false;  // "Grabar" was disabled for a line of an unknown type
    bool aCreada_ = false;
    bool aShowBalance_ = false;
    bool aImprimiendo_ = false;
    bool aDistribuir_ = false;
    // The amount last spread and the detail it wrote: leaving the amount again unchanged spreads
    // nothing, a new amount replaces a detail still as the spread wrote it.
    double montoDistribuido_ = 0;
    QString detalleDistribuido_;
    QString firmaDetalle() const;
    bool bloqueoCiaLoc_ = false;
    QList<FilaBalance> balance_;
    QString tdoCola_;
    qint64 cxcCola_ = 0;
};
