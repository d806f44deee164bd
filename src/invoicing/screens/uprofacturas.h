#pragma once

#include <functional>
#include <memory>

#include "core/screens/formadocumento.h"
#include "invoicing/estadofactura.h"
#include "invoicing/factura.h"
#include "invoicing/lineas_reglas.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

namespace ui {
class DateEdit;
}
namespace referencias {
struct Carga;
}

struct ClienteFactura;
struct ContextoCliente;
struct EntradaPlanFinanciamiento;
enum class FacturasPendientes : int;  // invoicing/encabezado_reglas.h
struct GrabacionFactura;
struct OpcionesConduceImpresion;
struct VarianteFactura;
struct VentanaFactura;
enum class FormaImpresion;
class ImpresoraFiscal;
// What clearing a new invoice that holds lines asks first (No by default).
inline const QString kLimpiarSinGrabar =
    QStringLiteral("Existen cambios sin grabar. Desea limpiar la pantalla y perder los cambios?");

class TFProFacturas;
class TFrameAnticipos;
class TFrameprefacturas;
class TFrameSolicitudReImpresion;

// What other parts of invoicing connect to the invoice screen: saving, printing, the advances,
// financing-plan and payment dialogs, recall and reference documents. Each takes the open screen;
// an action nobody connected does nothing.
struct AccionesFactura {
    std::function<void(TFProFacturas&)> grabar;            // "Grabar(F3)"
    std::function<void(TFProFacturas&)> imprimir;          // "Factura(F4)"
    std::function<void(TFProFacturas&)> imprimirTexto;     // F4 without the print button
    std::function<void(TFProFacturas&)> recibo;            // "Recibo"
    std::function<void(TFProFacturas&)> pagare;            // "Pagare"
    std::function<void(TFProFacturas&)> ventaCondicional;  // "Venta C."
    std::function<void(TFProFacturas&)> anticipo;          // "Anticipo"
    std::function<void(TFProFacturas&)> desglose;          // financing plan, after its checks
    std::function<void(TFProFacturas&)> recuperar;         // the number field was left
    std::function<void(TFProFacturas&)> referencia;        // the reference number was left
    std::function<void(TFProFacturas&)> solicitud;         // credit application entered
    std::function<void(TFProFacturas&)> solicitudes;       // pending credit applications
    std::function<void(TFProFacturas&)> prefacturas;       // pro-forma pick
    std::function<void(TFProFacturas&)> prefacturasElegidas;  // "Aceptar" of the pick
    std::function<void(TFProFacturas&)> cancelarComprobante;
};

// The invoice screen's own handling of saving, recall, the financing plan and the advances grid;
// every screen starts with these, and a test may replace any of them.
AccionesFactura AccionesFacturaPredeterminadas();

// "Registro de Facturas": the sales invoice screen. The header is checked field by field as it
// is left, the lines cell by cell; the totals follow the lines. The invoice in hand lives in the
// fields, the grid and `estado`; facturaEnPantalla() hands it over as the in-memory invoice and
// mostrarFactura() shows a stored one.
class TFProFacturas : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFProFacturas(QWidget* parent = nullptr);
    ~TFProFacturas() override;

    // The open invoice screen (the dialogs reach it), null when none is open.
    static TFProFacturas* FProFacturas();
    // The actions every invoice screen shares, filled at the first call.
    static AccionesFactura& acciones();

    EstadoFactura estado;

    // ---- Header ----
    ui::DateEdit* editfac_fecha = nullptr;
    QLineEdit* editfac_codigo = nullptr;  // the base's number edit
    QLineEdit* edittrs = nullptr;
    QLineEdit* edittdo_codigo_referencia = nullptr;
    QLineEdit* editdocumentoreferencia = nullptr;
    QLineEdit* editfac_codigo_referencia = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    QLineEdit* editclt_rnc = nullptr;
    QPushButton* btnDatosCliente = nullptr;
    QLineEdit* editven_codigo = nullptr;
    QLineEdit* editvendedor = nullptr;
    QLineEdit* editfac_concepto = nullptr;
    QLineEdit* editnumero_solicitud_credito = nullptr;
    QPushButton* btn1 = nullptr;
    QLineEdit* editcpa_codigo = nullptr;
    QLineEdit* editcondicionpago = nullptr;
    QLineEdit* editcaj_codigo = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    QLineEdit* editncf_codigo = nullptr;
    QLineEdit* editncf_secuencia = nullptr;
    QLineEdit* editcopias = nullptr;
    QRadioButton* rbPorMayor = nullptr;  // rgTipoPrecio item 0
    QRadioButton* rbDetalle = nullptr;   // rgTipoPrecio item 1
    QLineEdit* editdfa_comentario = nullptr;
    QCheckBox* chkVistaPrevia = nullptr;

    // ---- Under the grid ----
    QLabel* lblotroprecio = nullptr;
    QLabel* lblCosto = nullptr;
    QLabel* lblExistencia = nullptr;
    QLabel* lblConversion = nullptr;
    TFrameAnticipos* frameAnticipos = nullptr;  // shown by "Anticipo", hidden by Esc
    TFrameprefacturas* Frameprefacturas1 = nullptr;  // over the lines while pro-formas are picked
    // The reprint request, at the top-left corner while the print's reprint gate waits for a cause.
    TFrameSolicitudReImpresion* FrameSolicitudReImpresion1 = nullptr;
    ui::StringGrid* sgAnticipo = nullptr;        // the frame's grid
    QWidget* pnlOrden = nullptr;          // "No. Orden": the customer's order numbers
    QPlainTextEdit* memOrden = nullptr;   // one number per line, saved as fac_orden

    // ---- Buttons ----
    QPushButton* btnDesglose = nullptr;
    QPushButton* btnAnticipo = nullptr;
    QPushButton* btnRecibo = nullptr;
    QPushButton* btnPagare = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Venta C."
    QPushButton* btnOrden = nullptr;
    QPushButton* btnPrefacturas = nullptr;
    QPushButton* btnCancelarIF = nullptr;

    // Line grid columns; the last two are the line's base-unit cost and unit factor.
    enum Columna {
        cAlm, cArt, cDescripcion, cReferencia, cSerie, cUnm, cCantidad, cPrecio, cPDescuento,
        cImpuesto, cTotal, cRetiro, cControla, cExistencia, cCosto, cGravado, cCantidadBase,
        cComision, cPrecioNeto, cLin, cSbl, cComentario, cEstandar, cSinExistencia,
        cDebajoMinimo, cCostoBase, cFactor, kColumnas
    };
    // Totals sections.
    enum Total { tItems, tBruto, tDescuento, tSubtotal, tImpuesto, tNeto, tCosto };

    // ---- Header exits ----
    virtual void editTdo_codigoExit();
    void editfac_fechaExit();
    void editclt_codigoExit();
    void editven_codigoExit();
    void editcpa_codigoExit();
    void editcaj_codigoExit();
    void editmon_codigoExit();
    void editmon_tasaExit();
    void editncf_codigoExit();
    void editdfa_comentarioExit();
    void btnDatosClienteClick();
    virtual void btnDesgloseClick();

    // Captions a variant gives the walk-in buyer and payment-form dialogs; blank keeps theirs.
    virtual QString tituloDatosCliente() const { return {}; }
    virtual QString tituloDesglosePagos() const { return {}; }
    // The payment-form breakdown asks for the card number and approval.
    virtual bool desgloseConTarjeta() const { return true; }

    // What a variant changes in "Factura(F4)".
    struct OpcionesImpresion {
        bool interes = false;        // model 1 discloses the financing interest
        bool marcarSiempre = false;  // every output that reaches a printer marks the invoice printed
        bool cerrarVista = true;     // model 1's preview closes once printed from it
        bool fiscalConVistaPrevia = false;  // "V.P." does not keep a fiscal location off the fiscal printer
        bool altoTodosLosModelos = false;   // credit model 10 also takes the half/full page height
        bool puntoVentaSoloTexto = false;   // the point-of-sale format always prints the text receipt
        // "Pagare" fills the shared notarial note and prints it at letter height (279.4 mm),
        // whatever the workstation's note height says.
        bool pagareNotarialCarta = false;
        // Model 1: a credit invoice's customer all from the master (with sector and contact),
        // and the middle signature "Revisado por".
        bool clienteMaestro = false;
        bool firmaRevisado = false;
        // A fiscal location's invoice of no amount says why nothing printed.
        bool avisarFiscalSinMonto = false;
        // Model 1 written to a PDF file marks the invoice printed, as a printer does.
        bool marcarEnPdf = false;
        // "Pagare" fills the shared notarial note at the workstation's note height.
        bool pagareNotarial = false;
        // The layouts print the truck ("Placa:", its code and text), taken from the window
        // values completarVentanaImpresion gives.
        bool placa = false;
        // The roll prints a credit customer's registered address and telephone.
        bool rolloClienteMaestro = false;
        // Model 4 shows the location's logo whatever the type says.
        bool logoSiempre0004 = false;
        // Model 1 words a cash sale's identity "RNC/Ced.: ".
        bool identidadRncCed = false;
    };
    virtual OpcionesImpresion opcionesImpresion() const { return {}; }
    // A print reached its page layout, roll layout or text receipt (not the fiscal printer nor
    // the statement layouts); credito: the type affects receivables.
    virtual void facturaImpresa(const QString& /*tdo*/, qint64 /*fac*/, bool /*credito*/) {}

    // What a variant changes in the customer exit.
    struct OpcionesCliente {
        bool incompletoTodoTipo = false;    // incomplete customers refused on credit, any company type
        // Company types that refuse customers with a pending invoice here (value-initialised:
        // every type but "FERRETERIA").
        FacturasPendientes facturasPendientes{};
        bool vendedorDelCliente = true;     // an empty seller field takes the customer's
        bool descuentoYRelacionado = true;  // the customer's default discount and related group
    };
    virtual OpcionesCliente opcionesCliente() const { return {}; }
    // The checks of the customer field's exit for the customer a picked-up document brings;
    // throws the refusal and changes nothing on screen.
    ClienteFactura verificarClienteDocumento(const QString& clt_codigo) const;
    // What the invoice takes of its customer, the exit's own reading: the tax, offer,
    // related-group and discount flags, the RNC, the customer's NCF type and the advances
    // button; with comprador also the name, buyer data, province, sector and commission (a
    // recalled invoice keeps those it was saved with). An empty row clears the flags.
    void tomarCliente(const ClienteFactura& cf, bool comprador);
    // The NCF type a saved invoice brought back was chosen with it: it stays.
    void conservarTipoNcf(const QString& ncf_codigo) { ncfElegido_ = ncf_codigo.trimmed(); }
    // Writes the NCF type's field as the screen's own doing, not the user's choice.
    void ponerTipoNcf(const QString& ncf_codigo);

    // How the print writes the invoice's delivery note where goods leave at invoicing.
    virtual OpcionesConduceImpresion opcionesConduce() const;

    // What a variant changes in the save ("Grabar(F3)").
    virtual void completarGrabacion(GrabacionFactura&) const {}

    // What a variant changes in the financing plan the "Desglose" button opens.
    virtual void completarEntradaPlan(EntradaPlanFinanciamiento&) const {}

    // The defaults of a new invoice from the invoicing parameters.
    void ParametrosDefecto();
    void btnLimpiarClick() override;
    // "Limpiar" and F9: a new invoice with lines asks before it is lost.
    void limpiarSiSeConfirma();
    // A new invoice holding lines: closing or clearing it loses them.
    bool cambiosSinGrabar() const override;
    void btnGrabarClick() override;
    void btnImprimirClick() override;

    // ---- Lines and totals ----
    // A variant with columns of its own reads and writes them here.
    virtual factura::Linea lineaDeFila(int row) const;
    virtual void escribirFila(int row, const factura::Linea& l);
    QList<factura::Linea> lineas() const;  // rows with an article, item = row + 1
    virtual ContextoLineas contextoLineas() const;
    void Recalcular(bool validaexistencia);
    // Every line's figures again by the line rule, and the totals; nothing else is reloaded.
    void recalcularImportes();
    void showTotales();
    TotalesFactura totalesPantalla() const;

    // The fiscal printer opened when the location prints fiscally; null otherwise. Printing and
    // "Can IF" use it.
    ImpresoraFiscal* impresoraFiscal() const { return impresora_.get(); }
    // How this screen's invoices go to the fiscal printer and the text receipt.
    FormaImpresion formaImpresion() const { return formaImpresion_; }
    virtual VarianteFactura varianteFiscal() const;
    // What a variant adds to the window values its text receipt prints.
    virtual void completarVentanaImpresion(VentanaFactura&) const {}

    // ---- The invoice in hand ----
    factura::Factura facturaEnPantalla() const;
    // What a variant adds to the invoice in hand from fields of its own.
    virtual void completarFactura(factura::Factura&) const {}
    virtual void mostrarFactura(const factura::Factura& f);
    // A quotation or pro-forma about to be picked up into the new invoice (f as it would be
    // shown); a throw refuses it before anything on screen changes.
    virtual void verificarCarga(const factura::Factura& /*f*/, const referencias::Carga&) const {}
    // A quotation, pro-forma or credit application was just picked up into the new invoice.
    virtual void documentoCargado(const referencias::Carga&) {}

  protected:
    // A variant of the invoice screen: its own window name (also its gs_forma_activa) and caption.
    TFProFacturas(const QString& nombre, const QString& titulo, FormaImpresion forma, QWidget* parent);
    bool esCredito() const { return estado.ls_tdo_afecta_cxc == "S"; }
    // "FT/RC" in place of "Venta C.": the invoice, then the receipt of the initial payment.
    void botonFacturaYRecibo();
    // A plan needs a date, a payment condition and something to split.
    void verificarDesglose();
    void accion(const std::function<void(TFProFacturas&)>& a);

    // A line was deleted: the lines and totals are worked out again.
    virtual void filaBorrada();

    void tipoExit() override { editTdo_codigoExit(); }
    void numeroExit() override;
    bool celdaExit(int col, int row) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    // Where acciones() keeps them: the handlers read it here, once a screen's construction has
    // filled it.
    static AccionesFactura& accionesRegistradas();
    ContextoCliente contextoCliente(const QString& clt_codigo) const;
    void construir();
    void construirGrid();
    void FormCreate();
    void FormActivate();
    void FormClose();
    void leerArchivosLocales();
    void celdaEntrada(int row, int col);
    bool almacenExit(int row);
    bool articuloExit(int row);
    bool unidadExit(int row);
    void calcularFila(int row);
    bool cantidadExit(int row);
    bool precioExit(int row);
    bool descuentoExit(int row);
    bool filaTerminada(int row);
    bool borrarFila(int row);
    bool aprobarPrecio();
    void escribirTotales(const TotalesFactura& t);
    void mostrarEtiquetas(const factura::Linea& l, double otroPrecio);

    QString formaActiva_;
    FormaImpresion formaImpresion_;
    bool bloqueoCiaLoc_ = false;  // this screen turned the main window's switch off
    // The NCF types the invoice's type and customer ask for, as their exits last read them; the
    // one typed or looked up on the invoice (or stored with it), which they never replace; the
    // customer's RNC, and the customer and type last warned of a consumer receipt.
    QString ncfTipoDocumento_;
    QString ncfCliente_;
    QString ncfTipoCliente_;
    QString ncfElegido_;
    QString rncCliente_;
    QString ncfAvisado_;
    bool tipoNcfPropio_ = false;  // the screen itself is writing the NCF type's field
    void avisarConsumidorFinal();
    // Type and number of the saved invoice on screen (loaded or just saved); empty when none.
    QString tipoEnMano_;
    qint64 numeroEnMano_ = 0;
    void derivarTipoNcf();
    // The payment condition the screen itself proposed (the parameters' default, the customer's
    // own): one that does not fit the type gives way to the next proposal instead of stopping
    // the user; a condition typed or looked up stays and is checked.
    QString cpaPropuesto_;
    void proponerCondicion(const QString& cpa_codigo);
    bool condicionPropuesta() const;
    void quitarCondicion();
    QString itemsConArticulo() const;
    std::unique_ptr<ImpresoraFiscal> impresora_;
};
