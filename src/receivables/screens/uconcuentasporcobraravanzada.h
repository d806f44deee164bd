#pragma once

#include <QList>

#include "platform/db/row.h"
#include "platform/ui/childwindow.h"
#include "receivables/consultaavanzadacxc.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TFcxcrepestadocuentas;
class QPushButton;
class QTabWidget;
class QWidget;
namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

// "Cuentas por Cobrar": the collection department's inquiry. The filters find customers with
// posted invoice balances; a customer's notes and summary with late interest show beside the
// list, and the tabs drill down to companies, locations, invoices, instalments, the history of
// an invoice (a double click opens its document) and the invoice's articles. Reads only; the
// rules live in consultaavanzadacxc.
class TFConCuentasporCobrarAvanzada : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFConCuentasporCobrarAvanzada(QWidget* parent = nullptr);
    ~TFConCuentasporCobrarAvanzada() override;

    void FormActivate();
    void editclt_codigoExit();
    void editclt_cedulaExit();
    bool editcia_codigoExit();
    bool editloc_codigoExit();
    void editcgr_codigoExit();
    void cbNotasClick();
    void btn1Click();  // "Buscar"
    void dbgClientesClick();
    void btnLimpiarClick();
    void PageControl1Change(int indice);
    void sgDetalleDblClick();
    // "Estado Cuenta": the account statement of the customer in hand, opened with it.
    TFcxcrepestadocuentas* btnEstadoCuentaClick();
    // Counts the follow-up figures of the customers listed.
    void actualizarSeguimiento();

    // Top panel.
    QLineEdit* editNombreCliente = nullptr;
    QLineEdit* editNombreCompania = nullptr;
    QLineEdit* editNombreLocalidad = nullptr;
    QPushButton* btnBuscar = nullptr;  // "Filtro"
    // Filter panels.
    QWidget* panelFiltro = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editCliente = nullptr;
    QLineEdit* editclt_cedula = nullptr;
    QLineEdit* editcxc_codigo = nullptr;
    QLineEdit* editcxc_referencia = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editcia_codigo = nullptr;
    QLineEdit* editCompania = nullptr;
    ui::DateEdit* editFechaInicio = nullptr;
    ui::DateEdit* editFechaFin = nullptr;
    QLineEdit* editDesdeDia = nullptr;
    QLineEdit* edithastaDia = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QCheckBox* chkBalanceCero = nullptr;
    QCheckBox* cbSeguimiento = nullptr;
    QCheckBox* cbNotas = nullptr;
    QPushButton* btn1 = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QPushButton* btnfiltro2 = nullptr;
    QWidget* panelFiltro2 = nullptr;
    QLineEdit* editcgr_codigo = nullptr;
    QLineEdit* editgrupo = nullptr;
    QCheckBox* cbsinpago = nullptr;
    QPushButton* btn2 = nullptr;
    // Tabs.
    QTabWidget* PageControl1 = nullptr;
    ui::StringGrid* dbgClientes = nullptr;
    ui::StringGrid* DBAdvGrid4 = nullptr;
    ui::StringGrid* DBAdvGrid5 = nullptr;
    ui::StringGrid* DBAdvGrid1 = nullptr;
    ui::StringGrid* gridpagares = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
    ui::StringGrid* DBAdvGrid2 = nullptr;
    // Notes and summary.
    ui::StringGrid* dbg1 = nullptr;
    QLineEdit* editmontonovencido = nullptr;
    QLineEdit* editmontovencido = nullptr;
    QLineEdit* editmora = nullptr;
    QLineEdit* editbalancesinmora = nullptr;
    QLineEdit* editbalancetotal = nullptr;
    QLineEdit* editcuotasnovencidas = nullptr;
    QLineEdit* editcuotasvencidas = nullptr;
    QLineEdit* editcantidadcuotas = nullptr;
    QPushButton* btnEstadoCuenta = nullptr;
    // Follow-up statistics of the customers listed.
    QWidget* pnlSeguimiento = nullptr;
    QLabel* lblDivision = nullptr;
    QLineEdit* editNoContactados = nullptr;
    QLineEdit* editContactadosAyer = nullptr;
    QLineEdit* editContactadosHoy = nullptr;
    QLineEdit* editNoVencidos = nullptr;
    QLineEdit* editVencidos = nullptr;
    QLineEdit* editAcuerdosFuturos = nullptr;
    QPushButton* btnActualizarSeguimiento = nullptr;

    // The filters as the rules take them; throws naming a field that does not parse.
    FiltroConsultaCxc filtro() const;
    // The history rows shown, with the document each opens.
    const QList<FilaHistorialCxc>& historial() const { return historial_; }

  private:
    void resumen(const QString& clt);
    void cerrarPestanas();
    static void llenar(ui::StringGrid* g, const QList<db::Row>& filas, const QStringList& campos,
                       const QList<int>& montos);

    QList<db::Row> clientes_, companias_, localidades_, facturas_, pagares_;
    QList<FilaHistorialCxc> historial_;
    int pestanaAnterior_ = 0;
    bool cambiando_ = false;
};
