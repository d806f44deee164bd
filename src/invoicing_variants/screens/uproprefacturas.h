#pragma once

#include <functional>

#include "core/screens/formadocumento.h"
#include "invoicing_variants/prefacturas_reglas.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace ui {
class DateEdit;
}

class TfproPrefacturas;
class Tfframeprefacturas;

// What other parts connect to the pro-forma screen: printing and the authorisation a type asks
// for at save. An action nobody connected does nothing.
struct AccionesPrefactura {
    std::function<void(TfproPrefacturas&)> imprimir;           // "Prefactura (F4)"
    std::function<void(TfproPrefacturas&)> autorizarAlGrabar;  // saved under a type that authorises
};

// "Registro de Prefacturas.": the pro-forma invoice. Every new pro-forma starts with the typing
// operator's identification; a pro-forma handed over in gs_tdo_codigo_doc / gi_numero_doc is
// shown instead. Header fields are checked as they are left, lines cell by cell; the totals
// follow the lines; the save writes the pro-forma pending.
class TfproPrefacturas : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TfproPrefacturas(QWidget* parent = nullptr);
    ~TfproPrefacturas() override;

    static AccionesPrefactura& acciones();
    // The operator identification; the password dialog by default, tests replace it.
    static std::function<bool(QWidget*)>& identificarOperador();

    // ---- Header ----
    ui::DateEdit* editPrf_Fecha = nullptr;
    QLineEdit* editPrf_Codigo = nullptr;  // the base's number edit
    QLineEdit* edittrs = nullptr;
    QLineEdit* editTdo_Codigo_Referencia = nullptr;
    QLineEdit* editDocumentoReferencia = nullptr;
    QLineEdit* editPrf_Codigo_Referencia = nullptr;
    QLineEdit* editClt_Codigo = nullptr;
    QLineEdit* editCliente = nullptr;
    QLineEdit* editclt_telefono = nullptr;
    QLineEdit* editclt_direccion = nullptr;
    QLineEdit* editclt_rnc = nullptr;
    QLineEdit* editPrf_Concepto = nullptr;
    QLineEdit* editCpa_Codigo = nullptr;
    QLineEdit* editcondicionpago = nullptr;
    QLineEdit* editAlm_Codigo = nullptr;
    QLineEdit* editAlmacen = nullptr;
    QLineEdit* editVen_Codigo = nullptr;
    QLineEdit* editVendedor = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    QLineEdit* editcaj_codigo = nullptr;
    QCheckBox* cbprecio = nullptr;

    // ---- Under the grid ----
    QLabel* lblotroprecio = nullptr;
    QLabel* lblCosto = nullptr;
    QLabel* lblExistencia = nullptr;
    QLabel* lblConversion = nullptr;

    // ---- Buttons and panels ----
    QPushButton* btngrabarlimpiar = nullptr;
    QPushButton* btnOrden = nullptr;
    QPushButton* btnver = nullptr;
    Tfframeprefacturas* fraprefacturas = nullptr;
    QPushButton* btndesglose = nullptr;
    QWidget* pnlOrden = nullptr;
    QPlainTextEdit* mmoOrden = nullptr;
    QWidget* pnldelivery = nullptr;
    QCheckBox* chkdelivery = nullptr;
    QWidget* pnldesglose = nullptr;
    QLineEdit* editinicial = nullptr;
    QLineEdit* editcompletivoinicial = nullptr;
    ui::DateEdit* editvencecompletivo = nullptr;
    QLineEdit* editinicialnopagado = nullptr;
    ui::DateEdit* editvenceinicialnopagado = nullptr;
    QLineEdit* editrestante = nullptr;
    QLineEdit* editcuotas = nullptr;
    QLineEdit* editmontocuota = nullptr;

    // Line grid columns; from cControla on they are hidden working columns. The last two keep the
    // cost of one base unit and the unit factor, so a cost is never converted twice.
    enum Columna {
        cArt,
        cDescripcion,
        cReferencia,
        cUnm,
        cCantidad,
        cPrecio,
        cPDescuento,
        cImpuesto,
        cTotal,
        cRetiro,
        cControla,
        cExistencia,
        cCosto,
        cGravado,
        cCantidadBase,
        cPrecioNeto,
        cPrecioReferencia,
        cDescuentoMaximo,
        cModificarPrecio,
        cLibre,
        cCostoBase,
        cFactor,
        kColumnas
    };
    // Totals sections; the cost one is hidden.
    enum Total { tItems, tBruto, tDescuento, tSubtotal, tImpuesto, tNeto, tCosto };

    // Document state: "P" editable, "A" authorised or invoiced, "N" annulled.
    QString ls_estado_documento = QStringLiteral("P");
    QString ls_cliente_defecto;
    QString ls_caja_usuario;
    int ls_dias_condicion = 0;
    bool ls_controlar_existencia = false;
    double gr_porciento_interes = 0;
    QString gs_presentar_precios, gs_presentar_costos, gs_presentar_existencia;
    QString gs_formato_impresion;
    bool gb_conduce_informativo = false;
    bool gb_transparentar_itbis = false;
    QString gs_usr_modifica_precio = QStringLiteral("N");
    QString gs_clt_paga_itbis = QStringLiteral("S");
    bool gb_aplica_oferta = true;
    QString gs_caj_turno;
    prefactura::DatosContado contado;
    bool gb_operador_identificado = false;
    bool gb_grabado = false;
    bool gb_tdo_autorizar = false;
    // The currency the entered prices of the pro-forma in hand are kept in (the grid's reference
    // price column): set as the pro-forma is begun, loaded or imported, emptied with it.
    QString ls_mon_referencia;

    // ---- Header exits ----
    void editTdo_codigoExit();
    void editPrf_FechaExit();
    void editPrf_CodigoExit();
    virtual void editClt_CodigoExit();
    virtual void editclt_rncExit();
    virtual void editCpa_CodigoExit();
    void editAlm_CodigoExit();
    void editVen_CodigoExit();
    void editcaj_codigoExit();
    void editmon_codigoExit();
    void editmon_tasaExit();
    void editTdo_Codigo_ReferenciaExit();
    void editPrf_Codigo_ReferenciaExit();

    void btnGrabarClick() override;
    void btngrabarlimpiarClick();
    void btnImprimirClick() override;
    void btnLimpiarClick() override;
    virtual void btndesgloseClick();
    // "...": the search frame over the screen with its search run; its pick is loaded here.
    void btnverClick();
    void chkdeliveryClick();
    void GetTotalDesglose();
    void RecalcularTasa();
    // Recalculates lines and totals; with aMinimo a credit pro-forma below its expected minimum
    // asks whether to go on (false: stop).
    bool recalcular(bool aMinimo);

    // The grid left: the current line's price checked again, then the first line with an
    // article and a quantity or price not above 0 refused; false (focus back on that line)
    // when something is refused. A pro-forma that can no longer be saved is not checked.
    bool sgDetalleExit();

    // Shows a stored pro-forma as if its type and number were typed and left (the search
    // frame's pick, a hand-over); the checks say what they refuse.
    void abrirPrefactura(const QString& tdo_codigo, qint64 prf_codigo);

    // ---- The pro-forma in hand ----
    virtual prefactura::Linea lineaDeFila(int row) const;
    virtual void escribirFila(int row, const prefactura::Linea& l);
    virtual prefactura::Prefactura prefacturaEnPantalla() const;
    void mostrarPrefactura(const prefactura::Prefactura& p);
    virtual prefactura::ContextoPrefactura contexto() const;

    // ---- What the variants of this screen change ----
    // Whether the save recalculates first, with the minimum-interest question of credit.
    virtual bool recalcularAntesDeGrabar() const { return true; }
    // Whether an article's maximum discount of 0 refuses every discount.
    virtual bool descuentoMaximoCeroNiega() const { return false; }
    // Whether every line names its own seller (printing shows the line's).
    virtual bool vendedorPorLinea() const { return false; }
    // The lines about to be recalculated, as the grid holds them (prices may be reworked).
    virtual void prepararRecalculo(QList<prefactura::Linea>& lineas) const { (void)lineas; }
    // After a stored pro-forma is shown, and after a quotation filled a new one.
    virtual void trasMostrarPrefactura(const prefactura::Prefactura& p) { (void)p; }
    virtual void trasImportarCotizacion() {}
    // Whether the clearing shows a pro-forma handed over by another screen (otherwise the
    // hand-over is dropped and a new pro-forma begins).
    virtual bool cargaDocumentoEntregado() const { return true; }
    // Whether an article entered without a payment condition only warns and lets the cursor
    // go on (the line is not filled) instead of stopping there.
    virtual bool articuloSinCondicionSigue() const { return false; }

  protected:
    void tipoExit() override { editTdo_codigoExit(); }
    void numeroExit() override { editPrf_CodigoExit(); }
    bool celdaExit(int col, int row) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // Enter on a line's last column: the line must be complete.
    virtual bool filaTerminada(int row);
    // The constructor's work for a variant: the window's object name and caption.
    TfproPrefacturas(const QString& nombre, const QString& titulo, QWidget* parent);

  private:
    // The loaded customer's tax and offer flags, without the checks of the customer's exit.
    void leerMarcasCliente(const QString& clt_codigo);
    bool hayPreciosReferencia() const;
    // The article's other price, cost and stock under the grid show only where the parameters
    // ask for one of them; otherwise the grid keeps their room.
    void mostrarInformacionArticulo();
    QList<QLabel*> informacionArticulo_;
    void construir();
    void construirPaneles();
    void construirGrid();
    void FormActivate();
    void FormClose();
    bool GetContrasena();
    void CargarParametros();
    void ParametrosDefecto();
    void bloquearReferencia(bool bloqueada);
    void habilitarGrabar(bool si);
    void escribirTotales(const TotalesFactura& t);
    void mostrarEtiquetas(int row, double otroPrecio);
    bool articuloExit(int row);
    bool unidadExit(int row);
    bool cantidadExit(int row);
    bool precioExit(int row);
    bool descuentoExit(int row);
    bool aprobarPrecio();
    bool precioLibre(int row) const;
    bool grabar();
    void accion(const std::function<void(TfproPrefacturas&)>& a);

    QString gs_art_codigo_clic_;
    QString gs_unm_codigo_clic_;
    bool gb_verificar_precio_ = false;
    bool gb_precio_armado_ = false;
    bool activado_ = false;
};
