#pragma once

#include <QDate>
#include <functional>

#include "core/screens/formadocumento.h"
#include "receivables/cargos_reglas.h"
#include "receivables/recibo_reglas.h"
#include "receivables/relacioncobradores.h"

namespace report {
class Report;
}
namespace ui {
class DateEdit;
}

// "Relación de Cobros por Cobradores": the list of instalments a collector is to collect on his
// route, searched by collector, group, province, sector and days overdue, moved in a customer at
// a time or typed, saved pending and printed as the route sheet.
class TFProRelacionCobradores : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFProRelacionCobradores(QWidget* parent = nullptr);
    ~TFProRelacionCobradores() override;

    // Columns of both grids.
    enum { cCliente, cNombre, cLoc, cTipo, cNumero, cCuota, cVence, cValor, cMora, cDescto, kColumnas };

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittrs = nullptr;
    QLineEdit* editcxc_codigo = nullptr;
    ui::DateEdit* editcxc_fecha = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editCobrador = nullptr;
    QLineEdit* editcgr_codigo = nullptr;
    QLineEdit* editgrupocliente = nullptr;
    QLineEdit* editpro_codigo = nullptr;
    QLineEdit* editprovincia = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editsector = nullptr;
    QLineEdit* editdias = nullptr;
    QLineEdit* editfechafin = nullptr;  // hidden: latest due date of the days filter
    QLineEdit* editaplicado = nullptr;  // "Monto Relacionado"
    QPushButton* btn1 = nullptr;        // "Buscar"
    ui::StringGrid* sgPendiente = nullptr;
    // Where the route sheet goes; tests replace it.
    std::function<void(report::Report&)> presentar;
    // The server's date; tests fix it.
    std::function<QDate()> fechaServidor;

    void edittdo_codigoExit();
    void editcxc_codigoExit();
    void editcob_codigoExit();
    void editcgr_codigoExit();
    void editpro_codigoExit();
    void editsec_codigoExit();
    void editdiasExit();
    void btn1Click();
    // The pending list of the row's customer.
    void pendiente(int row);
    // Moves the customer's block around the pending row into the list.
    void sgPendienteDblClick(int row);
    void btnGrabarClick() override;
    void btnImprimirClick() override;
    void btnLimpiarClick() override;

    // The list grid's rows that hold anything, in order.
    QList<FilaRelacionCobrador> filasLista() const;
    QList<FilaRelacionCobrador> filasPendientes() const;

  protected:
    void tipoExit() override { edittdo_codigoExit(); }
    void numeroExit() override { editcxc_codigoExit(); }
    bool celdaExit(int col, int row) override;
    void seleccionElegida(int row) override { sgPendienteDblClick(row); }
    void limpiar() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    QDate fecha() const;
    QDate servidor() const;
    void recalcular();
    FilaRelacionCobrador filaDe(const ui::StringGrid* g, int row) const;
    void escribirFila(ui::StringGrid* g, int row, const FilaRelacionCobrador& f);
    void mostrarPendientes(const QList<FilaRelacionCobrador>& filas);
    void mostrarRelacion(const RelacionCobrador& r);
    db::Row cuotaConBalance(const QString& loc, const QString& tdo, qint64 cxc,
                            const QString& pag) const;

    QString tipoPreset_;
    ParametrosCargo cargoBusqueda_;
    ParametrosCargo cargoPendiente_;
    ParametrosRecibo descuento_;
    bool activado_ = false;
};
