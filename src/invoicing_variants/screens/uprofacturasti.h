#pragma once

#include "invoicing/screens/uprofacturas.h"

// "Registro de Facturas - TI": the invoice screen of companies that disclose the financing
// interest. It is the invoice screen with three financing terms in the header (interest per
// instalment, initial amount, instalments) and a price before interest per line ("Precio S.I.")
// from which the line's price with interest is worked out; each line keeps its own ITBIS rate.
class TFProFacturasTI : public TFProFacturas {
    Q_OBJECT
  public:
    explicit TFProFacturasTI(QWidget* parent = nullptr);
    ~TFProFacturasTI() override;

    // The open TI screen, null when none is open.
    static TFProFacturasTI* FProFacturasTI();

    QLineEdit* editInteres = nullptr;       // percent per instalment
    QLineEdit* editMontoInicial = nullptr;  // initial amount (down payment)
    QLineEdit* editcuotas = nullptr;        // number of instalments

    // Columns beyond the invoice screen's; "Precio S.I." is shown just before "Precio".
    enum ColumnaTI {
        cPrecioSinInteres = kColumnas,
        cInicialUnidad,    // share of the initial amount in one unit
        cPorcientoItbis,   // the line's ITBIS rate
        cModificarPrecio,  // "N": the article's price may not be typed
        kColumnasTI
    };

    // The terms as typed.
    double interes() const;
    double montoInicial() const;
    int cuotas() const;

    void editInteresExit();
    void editMontoInicialExit();
    void editcuotasExit();
    // Every line priced again with the terms on screen: the invoice never carries prices worked
    // from other terms than the ones it shows and stores.
    void repreciarLineas();

    factura::Linea lineaDeFila(int row) const override;
    void escribirFila(int row, const factura::Linea& l) override;
    ContextoLineas contextoLineas() const override;
    OpcionesCliente opcionesCliente() const override;
    QString tituloDatosCliente() const override { return QStringLiteral("Datos del Cliente - TI"); }
    QString tituloDesglosePagos() const override { return QStringLiteral("Desglose Formas de Pago-TI"); }
    void editTdo_codigoExit() override;
    void btnDesgloseClick() override;
    void mostrarFactura(const factura::Factura& f) override;
    // A pro-forma that discloses its interest is taken only at the prices its stored terms give
    // its lines (one stored with other terms is refused).
    void verificarCarga(const factura::Factura& f, const referencias::Carga& r) const override;
    void documentoCargado(const referencias::Carga& r) override;
    void btnLimpiarClick() override;
    void btnGrabarClick() override;
    // The save asks nothing about the advances (they stand for the initial payment here) and
    // gives no notice of lines under their minimum (line entry asked about each).
    void completarGrabacion(GrabacionFactura& g) const override;
    VarianteFactura varianteFiscal() const override;
    OpcionesImpresion opcionesImpresion() const override
    {
        return {.interes = true, .marcarSiempre = true, .cerrarVista = false, .fiscalConVistaPrevia = true,
                .altoTodosLosModelos = true};
    }
    // A credit invoice's print is followed by its financing contract, where one is installed.
    void facturaImpresa(const QString& tdo, qint64 fac, bool credito) override;
    // "Pagare": the notarial promissory note at the note's paper height.
    void btnPagareClick();
    void completarEntradaPlan(EntradaPlanFinanciamiento& in) const override;
    // The amount the plan spreads: the net, or with the receivables carried outside the net with
    // the simple interest of its financed part.
    double montoPlan() const;

  protected:
    bool celdaExit(int col, int row) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // Every line shares the initial by its cost: the others are priced again too.
    void filaBorrada() override { repreciarLineas(); }

  private:
    void mostrarDocumento(const QString& ruta, double altoPulgadas);
    void construirTI();
    void construirGridTI();
    bool articuloExitTI(int row);
    bool precioSinInteresExit(int row);
    bool precioExitTI(int row);
    bool clientePorMayor() const;
    void terminosPorTipo();

    // The terms the lines were last priced with; leaving a term that differs reprices them.
    struct Terminos {
        double inicial = 0;
        double interes = 0;
        int cuotas = 0;
        bool operator==(const Terminos&) const = default;
    };
    Terminos terminosEnPantalla() const;
    void terminosExit();
    Terminos terminosLineas_;
    // The quantity of each row when the lines were last priced: the initial per unit depends on
    // it, so leaving a quantity that changed prices the lines again.
    QList<double> cantidadesLineas_;
    void recordarCantidades();

    double interesDefecto_ = 0;     // par_porciento_interes: fixed for credit types when positive
    bool precioAprobado_ = false;   // a supervisor let this line's price be typed
};
