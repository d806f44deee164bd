#pragma once

#include <QDate>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/screens/formadocumento.h"
#include "receivables/cargos_reglas.h"
#include "receivables/cobradores_reglas.h"
#include "receivables/recibo_reglas.h"

class QCheckBox;

namespace report {
class Report;
}
namespace ui {
class DateEdit;
}

// The collector's receipt of a batch, on half a page or a full one.
std::unique_ptr<report::Report> CrearReporteLoteCobrador(const QList<db::Row>& filas,
                                                         bool paginaCompleta,
                                                         const QString& usuario, bool subrayado);

// "Recibos por Cobradores": the paper receipts a collector brings back, typed or picked from the
// customer's pending instalments as one batch. Saving stores it pending and books its money in
// the cash desk at once; the balances move when the batch is posted.
class TFcxcProRecibosCobradores : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFcxcProRecibosCobradores(QWidget* parent = nullptr);
    ~TFcxcProRecibosCobradores() override;

    // Columns of the batch grid; the last two are hidden.
    enum {
        cManual, cCliente, cNombre, cTipo, cNumero, cCuota, cVence, cCargo, cDescto, cAplicado,
        cFpa, cBalance, cBalanceFactura, kColumnas
    };
    // Columns of the pending list.
    enum { pTipo, pNumero, pPagare, pVence, pPendiente, pCargo, pAplicado, pFpa, kColumnasLista };

    QLineEdit* edittdo_codigo = nullptr;  // the base's type edit
    QLineEdit* edittrs = nullptr;         // next number of the type
    QLineEdit* editcxc_codigo = nullptr;  // the base's number edit
    ui::DateEdit* editcxc_fecha = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editCobrador = nullptr;
    QLineEdit* editcxc_concepto = nullptr;
    QLineEdit* editcaj_codigo = nullptr;
    QLineEdit* editaplicado = nullptr;
    QCheckBox* cbPagina = nullptr;  // "Página Completa"
    ui::StringGrid* sgPendiente = nullptr;
    // Where the printed batch goes; tests replace it.
    std::function<void(report::Report&)> presentar;

    void edittdo_codigoExit();
    void editcxc_codigoExit();
    void editcob_codigoExit();
    void editcaj_codigoExit();
    // Fills and shows the pending list for the row's customer.
    void pendiente(int row);
    // Takes the list's rows with an amount into the grid.
    void sgPendienteDblClick();
    void btnGrabarClick() override;
    void btnImprimirClick() override;
    void btnLimpiarClick() override;

    // What the form holds, as the save takes it.
    LoteCobrador lote() const;
    const QString& turno() const { return ls_turno_; }
    const QString& tipoPreset() const { return tipoPreset_; }

  protected:
    void tipoExit() override { edittdo_codigoExit(); }
    void numeroExit() override { editcxc_codigoExit(); }
    bool celdaExit(int col, int row) override;
    void seleccionElegida(int) override { sgPendienteDblClick(); }
    void limpiar() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    QDate fecha() const;
    // The grid's rows that hold anything, in order.
    QList<LineaLoteCobrador> filasGrid() const;
    void recalcular();
    void celdaCliente(int row);
    void celdaNumero(int row);
    void celdaCuota(int row);
    void celdaAplicado(int row);
    // The row's instalment with a balance (pag blank: the document's first such row).
    db::Row cuotaConBalance(const QString& tdo, qint64 cxc, const QString& pag) const;
    // Late charge and discount of a typed line on the instalment's balance.
    void cargoYDescuento(int row, const QDate& vence, double balance);
    void mostrarLote(const LoteCobradorLeido& l);
    void clienteDeFila(int row, const QString& clt);

    QString tipoPreset_;
    QString ls_turno_;
    QDate aFechaUltPago_;
    ParametrosCargo cargoLinea_;
    ParametrosCargo cargoLista_;
    ParametrosRecibo recibo_;  // discount settings and the cash payment form
    QStringList clienteFila_;  // the customer each grid row was accepted with
    int filaLista_ = -1;       // the grid row the pending list was opened from
    QList<double> pendienteLista_;
    bool activado_ = false;
};
