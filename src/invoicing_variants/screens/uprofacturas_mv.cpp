#include "invoicing_variants/screens/uprofacturas_mv.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "fiscal/despacho.h"
#include "fiscal/impresorafiscal.h"
#include "fiscal/recibos.h"
#include "invoicing/conduces_generacion.h"
#include "invoicing/encabezado_reglas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/screens/uprofacturasdesglose.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"

using factura::Linea;

namespace {

TFProFacturas_mv* g_abiertaMv = nullptr;

}  // namespace

void OpcionesGrabacionMv(GrabacionFactura& g)
{
    g.vendedorDeLinea = true;
    g.avisarDebajoMinimo = false;
    g.contablePorIngreso =
        OpcionesContablePorIngreso{.porFormaPago = true, .primaSoloExtranjera = true, .protegerGeneradas = true};
}

TFProFacturas_mv* TFProFacturas_mv::FProFacturas_mv()
{
    return g_abiertaMv;
}

TFProFacturas_mv::TFProFacturas_mv(QWidget* parent)
    : TFProFacturas("FProFacturas_mv", "Registro de Facturas", FormaImpresion::FacturaMv, parent)
{
    g_abiertaMv = this;
    construirMv();
    // A fiscal location whose printer did not open is told so once, as the window opens: this
    // form prints on Epson and DASCOM only, and names any other model.
    if (ImpresoraFiscal* i = impresoraFiscal(); i && !estado.gb_impresora_fiscal_abierta) {
        if (!i->aviso().isEmpty())
            ui::informar(i->aviso());
        else if (i->familia() == FamiliaFiscal::Epson)
            ui::informar(QStringLiteral("Puerto fiscal <<NO ABIERTO>> "));
    }
}

TFProFacturas_mv::~TFProFacturas_mv()
{
    if (g_abiertaMv == this) g_abiertaMv = nullptr;
}

void TFProFacturas_mv::construirMv()
{
    using C = ColumnaDocumento;
    QList<ColumnaDocumento> cols = columnas();
    cols[cVendedor] = {"Vendedor", C::Codigo, 60, {}, false, "ven_codigo"};
    // Only the tax and the total are worked out; every other shown cell takes typing.
    for (int c : {cDescripcion, cReferencia, cUnm, cRetiro}) cols[c].soloLectura = false;
    definirColumnas(cols);
    // Enter walks from the article to the seller, then on to the discount.
    sgDetalle->setEnterColumns({cAlm, cArt, cVendedor, cUnm, cCantidad, cPrecio, cPDescuento});
    connect(sgDetalle, &QTableWidget::cellClicked, this,
            [this](int row, int) { ui::guarded([this, row] { mostrarVendedorFila(row); }); });

    botonFacturaYRecibo();
    // The promissory note needs no template check here: its print says what is missing.
    btnPagare->setEnabled(true);
}

// ---- Lines ----

Linea TFProFacturas_mv::lineaDeFila(int row) const
{
    Linea l = TFProFacturas::lineaDeFila(row);
    l.ven_codigo = l.sar_codigo;
    l.sar_codigo.clear();
    return l;
}

void TFProFacturas_mv::escribirFila(int row, const Linea& l)
{
    TFProFacturas::escribirFila(row, l);
    sgDetalle->setCells(cVendedor, row, l.ven_codigo);
}

ContextoLineas TFProFacturas_mv::contextoLineas() const
{
    ContextoLineas k = TFProFacturas::contextoLineas();
    // A related group opens warehouses not marked for invoicing, not prices under the floors.
    k.relacionado = false;
    k.almacenRelacionado = true;
    k.almacenNoFacturable = kAlmacenNoValido;
    // Offers for every customer; no customer price; the quantity never reprices the line.
    k.clienteAplicaOferta = true;
    k.precioCliente = false;
    k.cantidadCambiaPrecio = false;
    k.buscarPorSerie = false;
    // Stock and cost come with the article only when the line controls stock.
    k.afectaCosto = false;
    // No back-orders, no price under the minimum, no expected-yield check.
    k.backorder = false;
    k.preguntarMinimo = false;
    k.verificarInteres = false;
    return k;
}

TFProFacturas::OpcionesCliente TFProFacturas_mv::opcionesCliente() const
{
    OpcionesCliente o;
    o.facturasPendientes = FacturasPendientes::SoloFerreteria;
    return o;
}

void TFProFacturas_mv::completarEntradaPlan(EntradaPlanFinanciamiento& in) const
{
    in.neto = totalNumero(tNeto);
    in.cuotasSolicitud = 0;
    in.gracia = false;
    in.graciaEditable = false;
}

OpcionesConduceImpresion TFProFacturas_mv::opcionesConduce() const
{
    return {.conVendedor = false, .conConcepto = false, .iniciado = false};
}

void TFProFacturas_mv::completarGrabacion(GrabacionFactura& g) const
{
    OpcionesGrabacionMv(g);
}

TFProFacturas::OpcionesImpresion TFProFacturas_mv::opcionesImpresion() const
{
    return {.marcarSiempre = true,
            .fiscalConVistaPrevia = true,
            .puntoVentaSoloTexto = true,
            .pagareNotarialCarta = true,
            .clienteMaestro = true,
            .firmaRevisado = true};
}

VarianteFactura TFProFacturas_mv::varianteFiscal() const
{
    return {.precioSinItbis = true, .comentariosTexto = true};
}

bool TFProFacturas_mv::celdaExit(int col, int row)
{
    switch (col) {
    case cVendedor:
        return vendedorExit(row);
    case cPrecio:
        // The minimum is the article's own margin: offers bring a price or a discount only.
        estado.gr_margen_minimo_oferta = 0;
        return TFProFacturas::celdaExit(col, row);
    default:
        return TFProFacturas::celdaExit(col, row);
    }
}

bool TFProFacturas_mv::vendedorExit(int row)
{
    const QString ven = sgDetalle->cells(cVendedor, row).trimmed();
    if (ven.isEmpty()) return true;
    const QString nombre = BuscarVendedor(ven);
    editvendedor->setText(nombre);
    if (nombre.isEmpty()) sgDetalle->setCells(cVendedor, row, QString());
    return true;
}

void TFProFacturas_mv::mostrarVendedorFila(int row)
{
    if (row < 0) return;
    const QString ven = sgDetalle->cells(cVendedor, row).trimmed();
    if (ven.isEmpty()) {
        editvendedor->clear();
        return;
    }
    db::Query q(Conexion(), "select ven_nombre from vendedores where cia_codigo = :cia and ven_codigo = :ven");
    q.bind("cia", gs_cia_codigo).bind("ven", ven).open();
    if (q.isEmpty()) {
        editvendedor->clear();
        sgDetalle->setCells(cVendedor, row, QString());
        return;
    }
    editvendedor->setText(q.rows().first().str("ven_nombre"));
}

bool TFProFacturas_mv::eventFilter(QObject* o, QEvent* e)
{
    if (o == sgDetalle && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter leaves the article only with an article in it.
        if (enter && sgDetalle->col() == cArt && sgDetalle->row() >= 0 &&
            sgDetalle->cells(cArt, sgDetalle->row()).trimmed().isEmpty()) {
            ui::advertir(kFaltaArticulo);
            return true;
        }
    }
    return TFProFacturas::eventFilter(o, e);
}
