#pragma once

#include <functional>
#include <memory>

#include "core/screens/formadocumento.h"
#include "receivables/cargos_reglas.h"
#include "receivables/documentocxc.h"

class QCheckBox;
class QPushButton;
class TGridDetalleContable;

namespace report {
class Report;
}
namespace ui {
class DateEdit;
}

// What the printed document shows besides its rows.
struct PieDocumentoCxc {
    QString usuario;  // the printing user's name
    bool imprimirBalance = true;
    double balancePendiente = 0;
};
// The document with its application lines, or its header alone (advances, charges, other
// income); half a page for types printed on half sheets; the preview opens maximised.
std::unique_ptr<report::Report> CrearReporteDocumentoCxc(const QList<db::Row>& filas, bool conLineas,
                                                         const PieDocumentoCxc& pie);

// "Registro de Transacciones": a receivable document typed by hand (advance or charge, receipt
// applied to documents, other income, debit or credit note, bounced cheque), with its
// application lines and its accounting lines, saved pending and posted at once when its type
// does not wait for the posting screen. Opened on a document by AbrirDocumentoMDI.
class TFCxcProTransacciones : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFCxcProTransacciones(QWidget* parent = nullptr);
    ~TFCxcProTransacciones() override;

    // Columns of the application grid.
    enum { cTipo, cNumero, cPagare, cVence, cPendiente, cCargo, cDescto, cAplicado, cBalance, kColumnas };

    QLineEdit* edittdo_codigo = nullptr;  // the base's type edit
    QLineEdit* editcxc_codigo = nullptr;  // the base's number edit
    ui::DateEdit* editcxc_fecha = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editclt_nombre = nullptr;
    QLineEdit* editclt_direccion = nullptr;
    QLineEdit* editclt_cedula = nullptr;
    QLineEdit* editclt_telefono = nullptr;
    QLineEdit* editclt_balance = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editCobrador = nullptr;
    QLineEdit* editcxc_concepto = nullptr;
    QLineEdit* editneto = nullptr;  // "Neto Aplicar"
    QLineEdit* editcxc_referencia = nullptr;
    ui::DateEdit* editcxc_fecha_vence = nullptr;
    QLineEdit* editcaj_codigo = nullptr;
    QLineEdit* editcaja = nullptr;
    QLineEdit* editncf = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    QLineEdit* editaplicado = nullptr;
    QLineEdit* editpendiente = nullptr;  // "Pendiente Aplicar"
    QCheckBox* cbBalance = nullptr;       // "Imprimir Balance"
    QPushButton* btnBalance = nullptr;    // "Bal. Docmto"
    TGridDetalleContable* detalleContable = nullptr;
    // Where the printed document goes; tests replace it.
    std::function<void(report::Report&)> presentar;

    // ---- Header ----
    void edittdo_codigoExit();
    void editcxc_codigoExit();
    void editcxc_fechaExit();
    void editclt_codigoExit();
    void editcob_codigoExit();
    void editcaj_codigoExit();
    void editmon_codigoExit();
    void editnetoExit();

    // ---- Lines ----
    void btnBalanceClick();

    // ---- Save and print ----
    void btnGrabarClick() override;
    void btnImprimirClick() override;

    // What the form holds, as the save takes it.
    DocumentoCxcAGrabar documento() const;
    const QString& turno() const { return ls_turno_; }

  protected:
    void tipoExit() override { edittdo_codigoExit(); }
    void numeroExit() override { editcxc_codigoExit(); }
    bool celdaExit(int col, int row) override;
    void seleccionElegida(int row) override;
    void limpiar() override;

  private:
    QDate fecha() const;
    double leer(const QLineEdit* e) const;
    void ponerMonto(QLineEdit* e, double valor, const QString& mascara = "#,###,##0.00");
    bool credito() const { return tdo_debcre_ == "C"; }
    bool sinAplicaciones() const { return tdo_tipo_ == "FT" || tdo_tipo_ == "RE" || tdo_tipo_ == "OI"; }
    // The document's kind and side, which pick the line rule of the grid.
    TipoDocumentoCxc reglaLinea() const { return TipoDocumentoCxc::deRegla(tdo_tipo_, credito()); }
    void recalcularAplicado();
    void ncfActivo(bool activo);
    AplicacionDocumentoCxc linea(int row) const;
    QList<AplicacionDocumentoCxc> lineas(int exceptoFila = -1) const;
    void mostrarDocumento(const DocumentoCxcLeido& d);

    QString tdo_tipo_;
    QString tdo_debcre_;
    QString ls_turno_;
    ParametrosCargo cargo_;
    QList<QStringList> seleccion_;  // rows of the pick list
    bool ncfActivo_ = false;
    bool abierto_ = false;
};
