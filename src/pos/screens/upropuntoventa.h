#pragma once

// "Punto de Venta": the cashier's full-screen window. A header (document type, customer,
// seller, cash desk, NCF class), the entry row and the line grid with its totals, the payment
// panel, the held-sales panel and the price inquiry. The rules live in pos/ventapos.h.

#include <QList>
#include <functional>
#include <memory>
#include <optional>

#include "invoicing/factura.h"
#include "platform/ui/childwindow.h"
#include "pos/ventapos.h"

struct PagoCaja;

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class ImpresoraFiscal;
class TFrameSolicitudReImpresion;
namespace pvta {
struct DocumentoPvta;
class TerminalTarjetaPvta;
}

class TFProPuntoVenta : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProPuntoVenta(QWidget* parent = nullptr);
    ~TFProPuntoVenta() override;

    // Header
    QLineEdit *editTdo_codigo, *editdocumento, *edittrs, *editclt_codigo, *editcliente;
    QLineEdit *editven_codigo, *editvendedor, *editcaj_codigo, *editncf_codigo, *editrnc;
    QLineEdit *editfac_fecha, *editfac_codigo, *editncf_secuencia;
    QLabel* lbrnc;
    QPushButton* Button1;  // "NCF"
    QCheckBox* cbTarjeta;
    // Entry row
    QLineEdit *editart_codigo, *editcantidad, *editprecio, *editdescuento, *editprecioneto,
        *editsubtotal, *editdfa_comentario;
    QPushButton* btn1;  // "..." beside the discount: unlocks it
    QLabel* Image1;     // logo.jpg of the fixed folder
    QTableWidget* sgDetalle;
    QList<QLabel*> HeaderControl3;  // totals sections 0..5
    QLineEdit *edittotal, *editcantidadproductos;
    // Buttons
    QPushButton *btnGrabar, *btnImprimir, *btnLimpiar, *btnHold, *btnBorrar, *btndescto,
        *btnAnticipo, *btnDesglose, *BitBtn5, *BitBtn8;
    QFrame* panelDescto;
    QLineEdit* editdescuentogbl;
    // Payment panel
    QFrame* panelfpa;
    QTableWidget* sgDesglose;
    QLineEdit *EditMontoFactura, *editValorPagado, *EditDevuelta, *editpendiente;
    QPushButton *btnAceptar, *BitBtn2;
    // Advances panel
    QFrame* pnlanticipo;
    QTableWidget* sgAnticipo;
    QLabel* lblTotalAnticipo;  // the total beside "Total Aplicado"
    // Held sales
    QFrame* panelHold;
    QTableWidget* dbg1;
    QPushButton* btn2;
    // Price inquiry
    QFrame* panelprecio;
    QLineEdit *edipart_codigo, *editarticulop, *editpreciop, *editpreciopm;
    // Reprint: "..." asks a supervisor and opens the panel; "FT/RC" prints invoice and receipt;
    // "Recibo" prints only the initial-payment receipt and "Pagare" previews the promissory
    // notes of the sale in the number field (types with promissory notes).
    QPushButton *BitBtn6, *BitBtn1, *btnRecibo, *btnPagare;
    QFrame* PanelReImpresion;
    QLineEdit *editfac_codigo2, *Editmonto;
    QPushButton *BitBtn7, *btncancelreimpresion, *btnRefresh;
    TFrameSolicitudReImpresion* FrameSolicitudReImpresion1;
    // Card terminal: one button per terminal model on the payment panel (hidden without a
    // model in the workstation's settings) and "Reimprimir Voucher"; the voucher section of the
    // reprint panel with return, annulment and the batch closing.
    QFrame* bgverifon;
    QCheckBox *cbReimprimir, *cbReimprimir2;
    QLineEdit *editaprobacionv, *edithostv, *editreferenciav, *editmontov, *edititbisv, *editnumerocierre;
    QPushButton *btnanularv, *btndevolverv, *BitBtn9;

    // ---- Operations (also the keys' and buttons') ----
    void ParametrosDefecto();
    bool editTdo_codigoExit();
    bool editclt_codigoExit();
    bool editcaj_codigoExit();
    bool editven_codigoExit();
    void editncf_codigoExit();
    void editrncExit();
    bool editart_codigoExit();  // the article entry
    void btnBorrarClick();
    void btnGrabarClick();
    void btnImprimirClick();
    void btnAceptarClick();
    void BitBtn2Click();
    void btnLimpiarClick();
    void btnHoldClick();
    void RecuperarRetenida(const QString& tdo_codigo, qint64 fac_codigo);
    void editfac_codigoExit();
    void editfac_fechaExit();
    void editdescuentogblExit();
    void BitBtn8Click();
    void cbTarjetaClick();
    void editValorPagadoExit();
    void getAnticipoCliente();
    void edipart_codigoExit();
    void btnDesgloseClick();
    void btn1Click();
    // A keystroke in the line grid's current cell; false when it is dropped.
    bool sgDetalleKeyPress();
    // F2 in the article code: the initial-payment receipt.
    void reciboInicial();
    // Printing
    void dlgImprimirClick();
    void BitBtn6Click();
    void BitBtn7Click();
    void btncancelreimpresionClick();
    void btnRefreshClick();
    bool editfac_codigo2Exit();
    void BitBtn1Click();
    void btnReciboClick();
    void btnPagareClick();
    // Card terminal
    void bgverifonClick();
    void btndevolvervClick();
    void btnanularvClick();
    void BitBtn9Click();
    // Leaving approval, host or reference: the voucher's amount and tax.
    void getVoucherExit();
    pvta::TerminalTarjetaPvta* terminalTarjeta() const { return terminal_.get(); }
    // The vouchers charged for the sale in hand (transaccion_tarjeta ids).
    const QList<qint64>& vouchers() const { return vouchers_; }
    // The tickets of a sale read back (text ticket on the port and its copy file; memo ticket
    // on the default printer); true when the sale was printed and marked.
    bool PuntoVenta(const pvta::DocumentoPvta& d);
    bool PuntoVentaMemo(const pvta::DocumentoPvta& d);

    // The fiscal printer opened at creation (Epson at a fiscal location).
    bool puertoFiscalAbierto() const { return puertoFiscalAbierto_; }
    ImpresoraFiscal* impresoraFiscal() const { return impresoraFiscal_.get(); }
    const QString& puertoTicket() const { return puertoTicket_; }
    // The workstation's default printer by name (empty without one); a test puts its own.
    static std::function<QString()>& impresoraPredeterminada();

    // The financing plan "Desglose" gave the sale on screen, if any.
    const std::optional<factura::PlanFinanciamiento>& plan() const { return plan_; }
    // The sale defaults have been applied at least once.
    bool parametrosAplicados() const { return modoPvta_; }

    const QList<pvta::LineaPvta>& lineas() const { return lineas_; }
    const pvta::TotalesPvta& totales() const { return totales_; }
    const pvta::ClientePvta& cliente() const { return cliente_; }
    // The fields the last refusal named.
    QString ultimoFoco() const { return foco_; }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    bool canClose() override;
    void showEvent(QShowEvent* e) override;

  private:
    void imprimirSolicitud();
    void reciboTrasImpresion();
    void crear();
    void leerUsuario();
    void mostrarLineas();
    void mostrarTotales(const pvta::TotalesPvta& t);
    void limpiarEntrada();
    void bloquearPrecio();
    void bloquearDescuento();
    void seleccionarLinea(int fila);
    void enfocar(const QString& nombre);
    void rechazo(const pvta::RechazoPvta& r);
    pvta::CondicionesPvta condiciones() const;
    void prepararPagos();
    void pagoCeldaCambiada(int fila, int col);
    double montoDesglosado() const;
    QList<PagoCaja> pagosEnGrid() const;
    std::optional<qint64> cambioEnGrid() const;
    void anticipoCeldaCambiada(int fila, int col);
    // Enter in the payment grid and in the advances grid: the next column, or the row checked
    // and the next row.
    void sgDesgloseEnter();
    void sgAnticipoEnter();
    // True when the sale was saved (false also when the payment panel opened instead).
    bool grabar(bool imprimir);
    void abrirImpresoraFiscal();
    void crearTarjeta();
    void llenarVerifon();
    // The page layouts of the invoice form for a sale; true when one went to a printer or the
    // preview.
    bool imprimirPaginas(const pvta::DocumentoPvta& d, int salida, double altoPulgadas);
    void abrirGaveta();
    void mostrarLogo();
    void recalcular();
    void mostrarContado();

    QList<pvta::LineaPvta> lineas_;
    pvta::TotalesPvta totales_;
    pvta::TipoPvta tipo_;
    bool tipoLeido_ = false;
    pvta::ClientePvta cliente_;
    pvta::ArchivosPvta archivos_;
    QString clienteAnterior_;
    // The NCF type typed on the sale (or stored with it), which the type and customer never
    // replace; true while the window itself writes the field.
    QString ncfElegido_;
    bool tipoNcfPropio_ = false;
    void elegirTipoNcf();
    void seguirTipoNcfElegido();
    QString cajTurno_;
    QString foco_;
    int filaEditada_ = -1;  // the line being changed, -1: a new line
    bool mostrarPago_ = true;
    bool retroceder_ = false;  // a move back with F7 is under way
    bool imprimirSolicitado_ = false;
    bool retenerSolicitado_ = false;
    bool llenandoGrid_ = false;
    bool aplicarParametros_ = true;
    bool modoPvta_ = false;  // the sale defaults have run once
    pvta::AprobacionPrecioPvta aprobacionPrecio_;
    std::optional<factura::PlanFinanciamiento> plan_;
    int venta_ = 0;  // counts the clearings: a plan accepted late never reaches the next sale
    // Working state read at creation
    QString usrModificaPrecio_ = "S", usrBorraItem_ = "S", usrCaja_, usrVendedor_, tdoDefault_;
    QString tdoValorFiscal_, cltDefecto_, cpaCodigo_, fpaDefecto_, venDefecto_, cajDefecto_,
        tdoDefecto_, almacen_, puertoTicket_;
    std::unique_ptr<ImpresoraFiscal> impresoraFiscal_;
    bool puertoFiscalAbierto_ = false;
    bool sinPuertoTicket_ = false;
    bool facturaImpresa_ = false;  // a print just ended: the clearing asks for no right
    // The sale the last print request read ("FT/RC" prints its receipt after the clearing).
    QString ultimoTdo_;
    qint64 ultimoFac_ = 0;
    bool reciboPendiente_ = false;  // "FT/RC": the receipt follows the print request
    std::unique_ptr<pvta::TerminalTarjetaPvta> terminal_;
    QList<qint64> vouchers_;
    bool ncfPorCompania_ = false, controlarExistencia_ = false, transparentarItbis_ = false,
         inicialesPvta_ = false;
};
