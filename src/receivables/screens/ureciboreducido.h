#pragma once

// The reduced receipt screens (the pre-receipt of the queue and the void receipt): the receipt's
// header with its lookups, the documents grid with the pick list of open instalments, the
// payment-form breakdown panel and what the save gathers. Each screen states its own numbering,
// grid rules, loading and save.

#include <QDate>
#include <QList>

#include "core/screens/formadocumento.h"
#include "receivables/formaspagorecibo.h"
#include "receivables/grabarrecibo.h"
#include "receivables/recibo_reglas.h"

class QGroupBox;
class TPanelDesglose;

namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

class TFReciboReducido : public TFormaDocumento {
    Q_OBJECT
  public:
    TFReciboReducido(const QString& nombreForma, const QString& titulo, QWidget* parent = nullptr);
    ~TFReciboReducido() override;

    // Columns of the documents grid.
    enum {
        cTipo, cNumero, cPag, cVence, cPendiente, cCargo, cDescto, cAplicado, cBalance, c9,
        cMoneda, c11, cBalanceFactura, kColumnasReducido
    };

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editcxc_codigo = nullptr;
    ui::DateEdit* editcxc_fecha = nullptr;
    QLineEdit* editcxc_concepto = nullptr;
    QLineEdit* editNetoAplicar = nullptr;
    QLineEdit* editcxc_referencia = nullptr;
    ui::DateEdit* editcxc_fecha_vence = nullptr;
    QLineEdit* editaplicado = nullptr;
    QLineEdit* editpendienteaplicar = nullptr;
    QLineEdit* editcaj_codigo = nullptr;
    QLineEdit* editcaja = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editclt_nombre = nullptr;
    QLineEdit* editclt_direccion = nullptr;
    QLineEdit* editclt_rnc = nullptr;
    QLineEdit* editclt_telefono = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editCobrador = nullptr;
    QLineEdit* editven_codigo = nullptr;
    QLineEdit* editvendedor = nullptr;
    QPushButton* btnBalance = nullptr;
    ui::StringGrid* sgBalance = nullptr;
    // Payment breakdown.
    QGroupBox* panelFormas_pago = nullptr;
    QLineEdit* editMontoFactura = nullptr;
    QLineEdit* editValorPagado = nullptr;
    QLineEdit* editDevuelta = nullptr;
    TPanelDesglose* desglose = nullptr;
    ui::StringGrid* sgDesglose = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

    // ---- Header ----
    void edittdo_codigoExit();
    void editcxc_fechaExit();
    void editclt_codigoExit();
    void editcob_codigoExit();
    void editven_codigoExit();
    void editcaj_codigoExit();
    void editmon_codigoExit();

    // ---- Payment breakdown ----
    // Shows the panel with the amount; the stored payment lines given fill the grid.
    void abrirDesglose(const QList<FormaPagoRecibo>& guardadas);
    void sgDesgloseExit();
    void editValorPagadoExit();
    void btnAceptarClick();
    void btnCancelarClick();

    const QString& tdoTipo() const { return tdo_tipo_; }
    bool credito() const { return tdo_debcre_ == "C"; }
    const QString& turno() const { return ls_turno_; }
    // The lines of the grid holding anything, in grid order.
    QList<LineaRecibo> lineas() const;

  protected:
    void tipoExit() override { edittdo_codigoExit(); }
    void limpiar() override;

    QDate fecha() const;
    double tasa() const;
    double leer(const QLineEdit* e) const;
    void ponerMonto(QLineEdit* e, double valor, const QString& mascara = "#,###,##0.00");
    void escribirLinea(int row, const LineaRecibo& l);
    // What the screen holds, as the saves take it (the type looked up; nullopt when unknown).
    std::optional<ReciboAGrabar> recoger();
    // Moves the cursor to the field a refusal names and raises it.
    [[noreturn]] void rechazar(const RechazoRecibo& r);
    // Fills the header from a queued pre-receipt or a stored receipt (its exits run) and, for
    // kinds other than FT and OI, the grid from the lines; the amount is the applied plus the
    // charge of the lines.
    void mostrarDocumento(const db::Row& h, const QList<LineaRecibo>& lineas);
    // The read of usr_modificar_imprimir and the card ITBIS percent, at every activation.
    void leerUsuarioYTarjeta();

    QString tdo_tipo_;
    QString tdo_debcre_;
    QString ls_turno_;
    QString ls_usr_modimp_ = "S";
    double lr_itbis_tarjeta_ = 0;
    QDate aFechaUltPago_;
};
