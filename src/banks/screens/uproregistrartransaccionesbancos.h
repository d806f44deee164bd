#pragma once

#include "banks/transaccionbanco.h"
#include "platform/ui/childwindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
namespace ui {
class CodeCombo;
class DateEdit;
class StringGrid;
}  // namespace ui

// Transfers, deposits, debit and credit notes of a bank account ("Registro de Transacciones de
// Bancos"): the header, the payable documents a transfer pays and the accounting lines. The
// rules (proposed lines, checks of the documents, the save) are in transaccionbanco.h.
class TFProRegistrarTransaccionesBancos : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProRegistrarTransaccionesBancos(QWidget* parent = nullptr);
    ~TFProRegistrarTransaccionesBancos() override;

    // Loads the transaction of that key, as the inquiry hands it over.
    void abrirTransaccion(const ClaveTransaccionBanco& k);

    QLineEdit* editban_codigo = nullptr;
    QLineEdit* editbanco = nullptr;
    QLineEdit* editcta_numero = nullptr;
    QLineEdit* editcta_descripcion = nullptr;
    QLineEdit* editbat_numero = nullptr;
    ui::CodeCombo* cbbat_tipo = nullptr;
    ui::DateEdit* editbat_fecha = nullptr;
    ui::DateEdit* editbat_fecha_vence = nullptr;
    QLineEdit* editsol_numero = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editbat_beneficiario = nullptr;
    QCheckBox* cbbat_afecta_nomina = nullptr;
    QCheckBox* cbbat_avance_suplidor = nullptr;
    QPlainTextEdit* editbat_concepto = nullptr;
    QLineEdit* editcdc_codigo = nullptr;
    QLineEdit* editconcepto = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    QLineEdit* editbat_numero_formulario = nullptr;
    QLineEdit* editccg_codigo = nullptr;
    QLineEdit* editclasegasto = nullptr;
    QLineEdit* editncf_codigo = nullptr;
    QLineEdit* editbat_monto = nullptr;
    QLineEdit* editaplicado = nullptr;
    QLineEdit* editpendienteaplicar = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
    ui::StringGrid* sgBalance = nullptr;
    ui::StringGrid* sgDetalleContable = nullptr;
    QPushButton* btnBalance = nullptr;
    QLabel* lblDebito = nullptr;
    QLabel* lblCredito = nullptr;
    QLabel* lblPendiente = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QPushButton* BtnImprimir = nullptr;

    // Handlers (public so tests drive the screen as the user does).
    void FormActivate();
    void cbbat_tipoExit();
    void editban_codigoExit();
    void editcta_numeroExit();
    void editbat_numeroExit();
    void editbat_fechaExit();
    void editsup_codigoExit();
    void cbbat_afecta_nominaClick();
    void editcdc_codigoExit();
    void editmon_codigoExit();
    void editccg_codigoExit();
    void editbat_montoExit();
    bool sgDetalleSelectCell(int col, int row);
    void btnBalanceClick();
    void sgBalanceDblClick();
    bool sgDetalleContableSelectCell(int col, int row);
    void PageControl1Change();
    // The lines proposed again after a row's applied amount or discount changed, while they are
    // still as proposed (lines typed stand).
    void reproponer();
    void btnGrabarClick();
    void btnLimpiarClick();
    void BtnImprimirClick();

    bool lb_adicionar = true;
    QString ls_estado = QStringLiteral("P");
    QString bat_tipo;
    QString bat_automatica;
    bool indconcepto = true;

  protected:
    // The check register is this screen working on checks only ("CHK"), with its own form name.
    TFProRegistrarTransaccionesBancos(const QString& formName, bool registroCheques,
                                      QWidget* parent);
    bool canClose() override;
    // Told after a transaction is shown, and after "Limpiar".
    virtual void alMostrar(const TransaccionBanco&) {}
    virtual void alLimpiar() {}
    // A transfer, or a check of the check register: due date, documents, supplier lines.
    bool conDocumentos() const;
    bool registroCheques() const { return cheque_; }
    // What the print button prints.
    virtual void imprimir();

  private:
    // Columns of the documents grid; the last two hidden: the document's currency and the rate
    // it was booked at.
    enum ColDoc { dLoc, dTipo, dNumero, dCuota, dVence, dRef, dPendiente, dAplicado, dDescto,
                  dBalance, dMoneda, dTasa };
    void construir();
    TransaccionBanco transaccion() const;
    void mostrar(const TransaccionBanco& t);
    QList<DocumentoBanco> documentos() const;
    // The document's currency and the rate it was booked at into the row's hidden columns.
    void monedaEnFila(const DocumentoBanco& d, int row);
    QList<LineaContableBanco> contables() const;
    void ponerContables(const QList<LineaContableBanco>& l);
    void totalesContables();
    void totalesDocumentos();
    void enfocar(const QString& campo);
    double numero(QLineEdit* e) const;
    db::Connection& c() const;

    ParametrosBanco parametros_;
    CuentaBanco cuenta_;
    QString cat_debito_credito_;
    QString conceptoDeposito_;
    bool activado_ = false;
    // Set while the screen itself fills the accounting grid (a loaded transaction, the proposed
    // lines): the amount follows only the user's changes to the grid.
    bool llenandoContables_ = false;
    // The user was told the bank's ledger account stands on both sides of the lines; told
    // again only after it stopped doing so.
    bool avisoAmbosLados_ = false;
    bool cheque_ = false;
    // The user typed the amount: picking a document applies no more than what is left of it,
    // and the amount stays.
    bool montoTecleado_ = false;
    QList<DocumentoBanco> pendientes_;  // the rows of sgBalance, as read
    // The lines last proposed: while the grid still holds them as they were, the proposal
    // follows the documents applied since.
    QList<LineaContableBanco> propuestas_;
};

// Opens the entry screen through the opener on a transaction.
void AbrirTransaccionBancoMDI(const ClaveTransaccionBanco& k);
