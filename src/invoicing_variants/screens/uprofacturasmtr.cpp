#include "invoicing_variants/screens/uprofacturasmtr.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "core/lookups/busquedas.h"
#include "core/context/globals.h"
#include "fiscal/facturaimpresion.h"
#include "fiscal/impresorafiscal.h"
#include "fiscal/recibos.h"
#include "invoicing/grabarfactura.h"
#include "invoicing_variants/prefacturas_reglas.h"
#include "platform/db/row.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

namespace {

TFProFacturasMTR* g_abiertaMTR = nullptr;

// Columns of the Epson receipt's footer and comment lines.
constexpr int kAnchoTextosFiscalesMTR = 40;

bool esTransporte()
{
    return gs_cia_tipo_empresa.trimmed().toUpper() == "TORVENLA";
}

}  // namespace

void OpcionesGrabacionMTR(GrabacionFactura& g)
{
    g.ncfContadorCompania = true;
    g.contablePorIngreso =
        OpcionesContablePorIngreso{.porFormaPago = true, .primaSoloExtranjera = true, .protegerGeneradas = true};
}

VarianteFactura VarianteFiscalMTR()
{
    return {.precioSinItbis = true, .anchoTextos = kAnchoTextosFiscalesMTR};
}

TFProFacturasMTR* TFProFacturasMTR::FProFacturasMTR()
{
    return g_abiertaMTR;
}

TFProFacturasMTR::TFProFacturasMTR(QWidget* parent)
    : TFProFacturas("FProFacturasMTR", "Registro de Facturas", FormaImpresion::Factura, parent)
{
    g_abiertaMTR = this;
    construirMTR();
    botonesTransporte();
    // After the invoice screen's own activation, which shows its buttons again.
    connect(this, &ui::ChildWindow::activated, this, [this] { botonesTransporte(); });
}

TFProFacturasMTR::~TFProFacturasMTR()
{
    if (g_abiertaMTR == this) g_abiertaMTR = nullptr;
}

void TFProFacturasMTR::construirMTR()
{
    // The truck sits under the header, tabbed right after the customer.
    auto* g = qobject_cast<QGridLayout*>(cabecera()->layout());
    auto* medio = new QWidget(cabecera());
    medio->setObjectName("pnlMedio");
    if (g) g->addWidget(medio, 1, 0, 1, 2);
    ui::Fields f(medio);
    editmtr_codigo = f.edit("Placa", "editmtr_codigo",
                            {.lookup = true, .upper = true, .hint = "Placa", .width = 90, .maxLength = 10});
    editmedio = f.beside("editmedio", {.readOnly = true, .width = 360});
    f.layout()->setColumnStretch(f.layout()->columnCount(), 1);
    setTabOrder(editclt_codigo, editmtr_codigo);
    ui::onExit(editmtr_codigo, [this] { editmtr_codigoExit(); });

    // "Cancelar" of the orders panel asks before it empties typed order numbers.
    if (auto* b = findChild<QPushButton*>("btnOrdenCancelar")) {
        b->disconnect(this);
        connect(b, &QPushButton::clicked, this, [this] {
            if (!memOrden->toPlainText().trimmed().isEmpty() &&
                ui::preguntar(prefactura::kPreguntaBorrarOrdenes, false, "Confirmación"))
                memOrden->clear();
        });
    }

    btnAnticipo->setText("Prepago");
}

void TFProFacturasMTR::botonesTransporte()
{
    // The financing plan with its receipt and note belongs to other company types; the
    // conditional sale is not offered here.
    const bool plan = !gb_modo_consulta && !esTransporte();
    for (QPushButton* b : {btnDesglose, btnRecibo, btnPagare}) b->setVisible(plan);
    BitBtn1->setVisible(false);
    // "Can IF" only where this window's fiscal printer answered.
    btnCancelarIF->setVisible(estado.gb_impresora_fiscal_abierta);
}

void TFProFacturasMTR::mostrarMedio(const db::Row& m)
{
    const QString capacidad = m.str("mtr_capacidad").trimmed();
    editmedio->setText(m.str("mtr_descripcion").trimmed() + " " + m.str("mtr_color").trimmed() + " " +
                       m.str("mtr_modelo").trimmed() + " " + capacidad + "M3");
    capacidad_ = std::max(0.0, num::leer(capacidad));
}

void TFProFacturasMTR::editmtr_codigoExit()
{
    editmedio->clear();
    capacidad_ = 0;
    const QString codigo = editmtr_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Row m;
    if (BuscarMedioTransporte(codigo, &m).isEmpty() || m.isEmpty()) return;
    mostrarMedio(m);
    const QString clt = m.str("clt_codigo").trimmed();
    if (!clt.isEmpty()) {
        editclt_codigo->setText(clt);
        editclt_codigoExit();
    }
}

ContextoLineas TFProFacturasMTR::contextoLineas() const
{
    ContextoLineas k = TFProFacturas::contextoLineas();
    k.cantidadInicial = capacidad_;
    // Offers for every customer, found by code or barcode only; the quantity never reprices the
    // line.
    k.clienteAplicaOferta = true;
    k.buscarPorSerie = false;
    k.cantidadCambiaPrecio = false;
    // Stock and the minimum price are refused outright, never asked about; no expected yield.
    k.backorder = false;
    k.preguntarMinimo = false;
    k.verificarInteres = false;
    return k;
}

void TFProFacturasMTR::escribirFila(int row, const factura::Linea& l)
{
    TFProFacturas::escribirFila(row, l);
    if (l.dfa_cantidad > 0) sgDetalle->setCells(cCantidad, row, num::formatearCantidad(l.dfa_cantidad));
}

void TFProFacturasMTR::completarFactura(factura::Factura& f) const
{
    f.encabezado.mtr_codigo = editmtr_codigo->text().trimmed();
}

void TFProFacturasMTR::mostrarFactura(const factura::Factura& f)
{
    TFProFacturas::mostrarFactura(f);
    // The truck as it is stored with the invoice; its registered customer does not replace the
    // invoice's.
    editmtr_codigo->setText(f.encabezado.mtr_codigo);
    editmedio->clear();
    capacidad_ = 0;
    db::Row m;
    if (!f.encabezado.mtr_codigo.trimmed().isEmpty() &&
        !BuscarMedioTransporte(f.encabezado.mtr_codigo.trimmed(), &m).isEmpty() && !m.isEmpty())
        mostrarMedio(m);
}

void TFProFacturasMTR::completarGrabacion(GrabacionFactura& g) const
{
    OpcionesGrabacionMTR(g);
}

void TFProFacturasMTR::completarVentanaImpresion(VentanaFactura& v) const
{
    v.encabezadoLocalidad = true;
    v.placa = editmtr_codigo->text().trimmed();
    v.medio = editmedio->text();
    // The order numbers as typed in the memo, one per line; a trailing empty line is no order.
    QStringList orden = memOrden->toPlainText().split('\n');
    while (!orden.isEmpty() && orden.last().trimmed().isEmpty()) orden.removeLast();
    v.orden = orden;
    // The advances applied on the "Prepago" panel: a row with a document number and an amount.
    v.anticipos.clear();
    for (int r = 0; r < sgAnticipo->rowCount(); ++r) {
        const qint64 numero = sgAnticipo->cells(2, r).trimmed().toLongLong();
        if (numero <= 0 || !(num::leer(sgAnticipo->cells(3, r)) > 0)) continue;
        v.anticipos << AnticipoImpresion{sgAnticipo->cells(0, r).trimmed(), sgAnticipo->cells(1, r).trimmed(),
                                         numero};
    }
}

TFProFacturas::OpcionesImpresion TFProFacturasMTR::opcionesImpresion() const
{
    OpcionesImpresion o;
    // Model 1 and the roll name the truck; the roll shows a credit customer where the master
    // has it, and model 4 always carries the location's logo.
    o.placa = true;
    o.rolloClienteMaestro = true;
    o.logoSiempre0004 = true;
    o.identidadRncCed = true;
    // A fiscal invoice of no amount, and a model-1 print written to a PDF file, are not left
    // unexplained or unmarked.
    o.avisarFiscalSinMonto = true;
    o.marcarEnPdf = true;
    // "Pagare" is the notarial note at the workstation's note height.
    o.pagareNotarial = true;
    return o;
}

VarianteFactura TFProFacturasMTR::varianteFiscal() const
{
    return VarianteFiscalMTR();
}

void TFProFacturasMTR::numeroExit()
{
    // The recall shows the invoice buttons again for an invoice that may be saved.
    struct Despues {
        TFProFacturasMTR* w;
        ~Despues() { w->botonesTransporte(); }
    } despues{this};
    TFProFacturas::numeroExit();
}

void TFProFacturasMTR::btnLimpiarClick()
{
    capacidad_ = 0;
    TFProFacturas::btnLimpiarClick();
    editmedio->clear();
    botonesTransporte();
}
