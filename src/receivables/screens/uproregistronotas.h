#pragma once

#include <functional>
#include <memory>

#include "core/screens/formadocumento.h"
#include "receivables/notascxc.h"

class QCheckBox;
class QPushButton;
class TGridDetalleContable;
class TFrameSolicitudReImpresion;

namespace report {
class Report;
}
namespace ui {
class DateEdit;
}

// What a printed note shows besides its rows.
struct PieNotaCxc {
    QString usuario;       // who created the note
    QString reimpresaPor;  // "ReImpresa por: ..." on a reprint; empty otherwise
    bool imprimirBalance = true;
    double balancePendiente = 0;
    QString montoLetras;
};
// The detailed note (its application lines, the customer's pending balance) or the summary of
// an advance, charge or income; 5.5 inches high for the types printed on half sheets, 11 else.
std::unique_ptr<report::Report> CrearReporteNotaCxc(const QList<db::Row>& filas, bool detallado,
                                                    const PieNotaCxc& pie);

// "Registro de Notas de Debitos y Creditos": a customer's debit or credit note against his
// invoices and instalments, with its accounting lines, its NCF, saved pending and posted at once
// when its type does not wait. Opened with a preset type (the return of an initial payment) the
// type is fixed and the caption is the type's description.
class Tfproregistronotasdebitocredito : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit Tfproregistronotasdebitocredito(QWidget* parent = nullptr);
    ~Tfproregistronotasdebitocredito() override;

    enum { cTipo, cNumero, cPagare, cVence, cPendiente, cCargo, cDescto, cAplicado, cBalance, cReferencia,
           cNcf, kColumnas };

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editcxc_codigo = nullptr;
    QLineEdit* edittrs = nullptr;  // the next number of the type
    ui::DateEdit* editcxc_fecha = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editclt_nombre = nullptr;
    QLineEdit* editclt_direccion = nullptr;
    QLineEdit* editclt_rnc = nullptr;
    QLineEdit* editclt_telefono = nullptr;
    QLineEdit* editclt_balance = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editCobrador = nullptr;
    QLineEdit* editven_codigo = nullptr;
    QLineEdit* editvendedor = nullptr;
    QLineEdit* editcxc_concepto = nullptr;
    QLineEdit* editNetoAplicar = nullptr;
    QLineEdit* editcxc_referencia = nullptr;
    ui::DateEdit* editcxc_fecha_vence = nullptr;
    QLineEdit* editcaj_codigo = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    QLineEdit* editncf_codigo = nullptr;
    QLineEdit* editaplicado = nullptr;
    QLineEdit* editpendienteaplicar = nullptr;
    QPushButton* btnBalance = nullptr;
    QPushButton* btnNotas = nullptr;
    QCheckBox* cbBalance = nullptr;
    TGridDetalleContable* detalleContable = nullptr;
    TFrameSolicitudReImpresion* FrameSolicitudReImpresion1 = nullptr;
    // Where a printed note goes (the preview); tests replace it.
    std::function<void(report::Report&)> presentar;

    bool modoPreajustado() const { return !preajuste_.isEmpty(); }

    // ---- Header ----
    void edittdo_codigoExit();
    void editcxc_codigoExit();
    void editcxc_fechaExit();
    void editclt_codigoExit();
    void editcob_codigoExit();
    void editven_codigoExit();
    void editcaj_codigoExit();
    void editmon_codigoExit();
    void btnNotasClick();

    // ---- Lines ----
    void btnBalanceClick();
    void editNetoAplicarExit();
    void distribuirpago(double monto);
    bool hayDuplicado() const;
    void DetalleContable();

    // ---- Save and print ----
    void btnGrabarClick() override;
    void btnImprimirClick() override;
    bool UsrReImprimeCXC() const;

    NotaCxcAGrabar nota() const;
    QList<LineaNotaCxc> lineas(int exceptoFila = -1) const;

  protected:
    void tipoExit() override { edittdo_codigoExit(); }
    void numeroExit() override { editcxc_codigoExit(); }
    bool celdaExit(int col, int row) override;
    void seleccionElegida(int row) override;
    void limpiar() override;

  private:
    void activar();
    double leer(const QLineEdit* e) const;
    void ponerMonto(QLineEdit* e, double valor, const QString& mascara = "#,###,##0.00");
    bool credito() const { return tdo_debcre_ == "C"; }
    bool sinAplicaciones() const { return tdo_tipo_ == "FT" || tdo_tipo_ == "RE" || tdo_tipo_ == "OI"; }
    void ncfActivo(bool activo);
    // The document's kind and side, which pick the line rule of the grid.
    TipoDocumentoCxc reglaLinea() const { return TipoDocumentoCxc::deRegla(tdo_tipo_, credito()); }
    void recalcularAplicado();
    LineaNotaCxc linea(int row) const;
    void escribirLinea(int row, const LineaNotaCxc& l);
    void mostrarNota(const NotaCxcLeida& l);
    void ponerTasa();
    void imprimirReporte(report::Report& r, const QString& tdo, qint64 numero);

    QString preajuste_;  // the preset type; empty in the plain mode
    QString tdo_tipo_;
    QString tdo_debcre_;
    QString ls_estado_;
    QString ls_turno_;
    QString ls_usr_modimp_ = "S";
    QString lsFpa_;
    bool ncfActivo_ = false;
    bool abierto_ = false;
    bool bloqueoCiaLoc_ = false;
    QList<LineaNotaCxc> seleccion_;
};
