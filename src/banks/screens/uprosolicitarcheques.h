#pragma once

#include "banks/solicitudcheques.h"
#include "platform/ui/childwindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
namespace report {
class Report;
}
namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

// "Registro de Solicitudes de Cheques": a check request of a bank account, the payable documents
// it pays and its accounting lines, saved through the request writer (solicitudcheques.h) and
// handed to the approval screen by "Aprobar".
class TFProSolicitarCheques : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProSolicitarCheques(QWidget* parent = nullptr);

    QLineEdit* editban_codigo = nullptr;
    QLineEdit* editbanco = nullptr;
    QLineEdit* editcta_numero = nullptr;
    QLineEdit* editcta_descripcion = nullptr;
    QLineEdit* editbat_numero = nullptr;
    ui::DateEdit* editbat_fecha = nullptr;
    ui::DateEdit* editbat_fecha_vence = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    QLineEdit* editchk_numero = nullptr;
    QLineEdit* editncf_codigo = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editbat_beneficiario = nullptr;
    QCheckBox* cbbat_afecta_nomina = nullptr;
    QCheckBox* cbbat_avance_suplidor = nullptr;
    QLineEdit* editbat_concepto = nullptr;
    QLineEdit* editbat_monto = nullptr;
    QLineEdit* editaplicado = nullptr;
    QLineEdit* editpendienteaplicar = nullptr;
    QComboBox* cbbformato = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QLabel* lblLocalidadDocumento = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
    ui::StringGrid* sgBalance = nullptr;
    QLabel* lblLocalidadContable = nullptr;
    ui::StringGrid* sgDetalleContable = nullptr;
    QLabel* lblDebito = nullptr;
    QLabel* lblCredito = nullptr;
    QLabel* lblPendiente = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* BtnImprimir = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QPushButton* btnAprobar = nullptr;
    QPushButton* btnBalance = nullptr;

    // Handlers (public so tests drive the screen as the user does).
    void FormActivate();
    void btnLimpiarClick();
    void editban_codigoExit();
    void editcta_numeroExit();
    void editmon_codigoExit();
    void editsup_codigoExit();
    void cbbat_afecta_nominaClick();
    void editbat_numeroExit();
    void editchk_numeroExit();
    void editbat_montoExit();
    bool sgDetalleSelectCell(int col, int row);
    void btnBalanceClick();
    void sgBalanceDblClick();
    bool sgDetalleContableSelectCell(int col, int row);
    void btnGrabarClick();
    void BtnImprimirClick();
    void btnAprobarClick();

    // Tests receive the voucher here instead of the preview.
    std::function<void(report::Report&)> presentar;

  protected:
    bool canClose() override;

  private:
    SolicitudCheque solicitud() const;
    void mostrar(const SolicitudCheque& s);
    QList<DocumentoBanco> documentos() const;
    // The document's currency and rate into the row's hidden columns; refuses a document of
    // another currency without a rate.
    void documentoEnFila(const DocumentoBanco& d, int row);
    // The document's currency and rate into the row's hidden columns, unchecked.
    void monedaEnFila(const DocumentoBanco& d, int row);
    QList<DocumentoBanco> pendientes_;  // the rows of sgBalance, as read
    QList<LineaContableBanco> contables() const;
    void ponerContables(const QList<LineaContableBanco>& l);
    void totalesContables();
    void totalesDocumentos();
    // The check amount the documents give (validarNeto off): their applied total, documents in
    // another currency at the rate, less what an informal supplier's payment withholds.
    void montoDeDocumentos();
    RetencionesSolicitud retenciones(double aplicado) const;
    void enfocar(const QString& campo);
    void defectosLocalidad();
    db::Connection& c() const;

    bool validarNeto_ = false;
    // The lines last proposed: while the grid still holds them as they were, the proposal follows
    // the rows.
    QList<LineaContableBanco> propuestas_;
};
