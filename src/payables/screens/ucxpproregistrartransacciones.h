#pragma once

#include <functional>
#include <memory>

#include "core/screens/formadocumento.h"
#include "payables/transaccionescxp.h"

class QCheckBox;
class QTabWidget;
class TGridDetalleContable;

namespace db {
class Row;
}
namespace report {
class Report;
}
namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

// The three printed layouts of a payable transaction, from the rows the print reads.
// The letter layout of a document applied to others, its page footer summing the accounting
// lines by runs of equal accounts.
std::unique_ptr<report::Report> CrearReporteDetalleCxp(const QList<db::Row>& filas,
                                                       const QList<db::Row>& contables,
                                                       const QString& titulo);
// The half-letter layout of a charge.
std::unique_ptr<report::Report> CrearReporteDetalleArticulosCxp(const QList<db::Row>& filas,
                                                                const QString& titulo);
// The accounting layout of a charge.
std::unique_ptr<report::Report> CrearReporteContableCxp(const QList<db::Row>& filas,
                                                        const QString& titulo);
// The accounting summary of the letter layout's footer: consecutive lines of one account merged.
struct ResumenContableCxp {
    QString cuentas, descripciones, debitos, creditos;  // one entry per line
    int entradas = 0;
};
ResumenContableCxp ResumirContablesCxp(const QList<db::Row>& contables);

// "Registro de Transacciones": charges, debit and credit notes, payments from a cash desk and
// reclassifications of supplier debt. Saved pending (or posted, for types posted on save).
class TFCxpProRegistrarTransacciones : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFCxpProRegistrarTransacciones(QWidget* parent = nullptr);
    ~TFCxpProRegistrarTransacciones() override;

    // Columns of the application lines and of the supplier's balance grid.
    enum { cTipo, cNumero, cCuota, cVence, cReferencia, cPendiente, cAplicado, cBalance, cNcf,
           kColumnas };

    QLineEdit* edittdo_codigo = nullptr;  // the base's type edit
    QLineEdit* editcxp_codigo = nullptr;  // the base's number edit
    ui::DateEdit* editcxp_fecha = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editsup_nombre = nullptr;
    QLineEdit* editcxp_concepto = nullptr;
    QLineEdit* editNetoAplicar = nullptr;
    QPushButton* btnBalance = nullptr;
    ui::DateEdit* editcxp_fecha_vence = nullptr;
    QLineEdit* editcxp_referencia = nullptr;
    QLineEdit* editaplicado = nullptr;
    QLineEdit* editpendienteaplicar = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmoneda = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    QLineEdit* editcxp_ncf = nullptr;
    QLineEdit* editccg_codigo = nullptr;
    QLineEdit* editclasegasto = nullptr;
    QLineEdit* editcxp_itbis = nullptr;
    QLineEdit* editcxp_itbis_retenido = nullptr;
    QLineEdit* editcaj_codigo = nullptr;
    QCheckBox* cbContable = nullptr;
    QTabWidget* pcDetalle = nullptr;
    ui::StringGrid* sgBalance = nullptr;
    TGridDetalleContable* detalleContable = nullptr;
    ui::StringGrid* sgDesglose = nullptr;
    QLineEdit* editcantidadcuotas = nullptr;
    ui::StringGrid* sgreclasificacion = nullptr;
    // Where a printed layout goes (a maximised preview); tests replace it.
    std::function<void(report::Report&)> presentar;

    // ---- Header ----
    void edittdo_codigoExit();
    void editcxp_codigoExit();
    void editsup_codigoExit();
    void editmon_codigoExit();
    void editmon_tasaExit();
    void editcxp_fechaExit();
    void editccg_codigoExit();
    void editcaj_codigoExit();
    void editNetoAplicarExit();
    void editcantidadcuotasExit();
    void btnBalanceClick();
    void sgBalanceSeleccionar(int row);
    void btnLimpiarClick() override;
    void btnGrabarClick() override;
    void btnImprimirClick() override;

    // The form's state that the save and the tests read.
    const QString& estado() const { return ls_estado_; }
    const QString& turno() const { return ls_turno_; }
    const QString& ncfCodigo() const { return ncf_codigo_; }
    // The document as the screen holds it.
    TransaccionCxp transaccion() const;

  protected:
    void tipoExit() override { edittdo_codigoExit(); }
    void numeroExit() override { editcxp_codigoExit(); }
    bool celdaExit(int col, int row) override;
    void limpiar() override;

  private:
    void FormActivate();
    void monedaBase();
    void recalcularAplicado();
    void celdaTipo(int row);
    void celdaNumero(int row);
    void celdaCuota(int row);
    void celdaAplicado(int row);
    bool celdaDesglose(int col, int row);
    bool filaDesgloseTerminada(int row);
    bool filaReclasificacionTerminada(int row);
    void reiniciarGrids();
    void mostrarDocumento(const TransaccionCxpGuardada& g);
    void enfocarCampo(CampoTransaccionCxp campo);
    bool documentoNuevo() const;
    // The accounting lines proposed for the net at the rate on the screen; false when the type,
    // the supplier or the net is missing.
    bool proponerContables();
    // After a change of currency or rate: lines proposed at another rate are proposed again,
    // at once while nobody changed them, else when the user says so.
    void tasaCambiada();

    QString tdo_tipo_;
    QString tdo_debcre_;
    QString ncf_codigo_;
    QString ls_estado_ = "P";
    QString ls_turno_;
    bool cargado_ = false;  // a stored document is on the screen
    // The accounting lines last proposed and the rate they were proposed at: while the grid
    // still holds them, a change of rate or a desk chosen after the amount proposes them again.
    QList<LineaContableCxp> propuestas_;
    double tasaPropuesta_ = 0;
};
