#include "invoicing_variants/screens/uprofacturasti.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/existencias.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "customers/reports/reportessolicitudes.h"
#include "fiscal/impresorafiscal.h"
#include "inventory/articulos_reglas.h"
#include "invoicing/encabezado_reglas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/screens/pantallafactura.h"
#include "invoicing/pagares.h"
#include "invoicing/referencias_reglas.h"
#include "invoicing/screens/uimpresionfactura.h"
#include "invoicing/screens/uframeanticipos.h"
#include "invoicing/screens/uframeprefacturas.h"
#include "invoicing/screens/uprofacturasdesglose.h"
#include "invoicing_variants/facturasti_reglas.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

using factura::Linea;

namespace {

const QString kPreguntaSolicitudMinimo =
    QStringLiteral("Precio por debajo del mínimo. Desea enviar una solicitud de autorización?");
const QString kPreguntaSinInteres =
    QStringLiteral("No ha digitado el porciento de interés. Desea continuar de todos modos?");
const QString kPreguntaSinInicial =
    QStringLiteral("No ha digitado el monto del inicial. Desea continuar de todos modos?");
const QString kPreguntaSinCuotas =
    QStringLiteral("No ha digitado la cantidad de cuotas. Desea continuar de todos modos?");
const QString kPreguntaAnticipoInicial = QStringLiteral(
    "El total aplicado en anticipo(s) es diferente del inicial, desea continuar de todos modos?");
const QString kAntesInicial = QStringLiteral("Antes debe digiar el monto del inicial.");

const QString kPlantillaContrato = QStringLiteral("files/contrato de financiamiento.rtf");
const QString kSinPlantilla = QStringLiteral("No existe la plantilla del documento: ");
// The contract is a letter-size document.
constexpr double kAltoContrato = 11;

const QString kSeis = QStringLiteral("#0.000000");

TFProFacturasTI* g_abiertaTI = nullptr;

double valorDe(const QLineEdit* e)
{
    return num::leer(e->text());
}

}  // namespace

TFProFacturasTI* TFProFacturasTI::FProFacturasTI()
{
    return g_abiertaTI;
}

TFProFacturasTI::TFProFacturasTI(QWidget* parent)
    : TFProFacturas("FProFacturasTI", "Registro de Facturas - TI", FormaImpresion::FacturaInteres, parent)
{
    g_abiertaTI = this;
    gr_monto_inicial = 0;
    estado.gb_interes_en_precio = true;
    estado.gb_omitir_pagos_sin_forma = true;
    construirTI();
    construirGridTI();
    // What the screen hands the receipts screen lives only while it is open.
    connect(this, &ui::ChildWindow::closing, this, [] { gr_monto_inicial = 0; });
}

TFProFacturasTI::~TFProFacturasTI()
{
    if (g_abiertaTI == this) g_abiertaTI = nullptr;
}

double TFProFacturasTI::interes() const
{
    return valorDe(editInteres);
}

double TFProFacturasTI::montoInicial() const
{
    return valorDe(editMontoInicial);
}

int TFProFacturasTI::cuotas() const
{
    return static_cast<int>(valorDe(editcuotas));
}

// ---- Layout ----

void TFProFacturasTI::construirTI()
{
    // The financing terms sit under the header, tabbed right after the date.
    auto* g = qobject_cast<QGridLayout*>(cabecera()->layout());
    auto* terminos = new QWidget(cabecera());
    terminos->setObjectName("pnlTerminos");
    if (g) g->addWidget(terminos, 1, 0, 1, 2);
    // One row, so the header grows by a single line.
    ui::Fields f(terminos);
    editInteres = f.edit("Interés", "editInteres", {.width = 60, .right = true});
    f.add(new QLabel("%", terminos));
    f.add(new QLabel("Monto Inicial", terminos));
    editMontoInicial = f.beside("editMontoInicial", {.width = 100, .right = true});
    f.add(new QLabel("Cuotas", terminos));
    editcuotas = f.beside("editcuotas", {.width = 50, .right = true});
    f.layout()->setColumnStretch(f.layout()->columnCount(), 1);
    for (QLineEdit* e : {editInteres, editMontoInicial, editcuotas}) e->setText("0");
    setTabOrder(editfac_fecha, editInteres);
    setTabOrder(editInteres, editMontoInicial);
    setTabOrder(editMontoInicial, editcuotas);
    setTabOrder(editcuotas, edittdo_codigo_referencia);
    ui::onExit(editInteres, [this] { editInteresExit(); });
    ui::onExit(editMontoInicial, [this] { editMontoInicialExit(); });
    ui::onExit(editcuotas, [this] { editcuotasExit(); });

    // The reference is a quotation or a pro-forma here.
    for (QLabel* l : cabecera()->findChildren<QLabel*>()) {
        if (l->text() == "Referencia") l->setText("Cotización/PreFactura");
    }
    edittdo_codigo_referencia->setToolTip("Tipo");

    // No order numbers, no pick of several pro-formas, no conditional sale here.
    btnOrden->hide();
    pnlOrden->hide();
    btnPrefacturas->hide();
    Frameprefacturas1->hide();
    botonFacturaYRecibo();
    // "Can IF" cancels the receipt left open on the fiscal printer.
    disconnect(btnCancelarIF, &QPushButton::clicked, this, nullptr);
    connect(btnCancelarIF, &QPushButton::clicked, this, [this] {
        ui::guarded([this] {
            if (impresoraFiscal()) impresoraFiscal()->CancelarIF(Conexion(), editTdo_codigo->text().trimmed());
        });
    });
    // The promissory note is the shared notarial one.
    disconnect(btnPagare, &QPushButton::clicked, this, nullptr);
    connect(btnPagare, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnPagareClick(); }); });
    // The advances stand for the initial payment of a credit invoice: it is typed first.
    disconnect(btnAnticipo, &QPushButton::clicked, this, nullptr);
    connect(btnAnticipo, &QPushButton::clicked, this, [this] {
        ui::guarded([this] {
            if (esCredito() && !(montoInicial() > 0)) {
                ui::advertir(kAntesInicial);
                editMontoInicial->setFocus();
                return;
            }
            accion(acciones().anticipo);
        });
    });
}

void TFProFacturasTI::construirGridTI()
{
    using C = ColumnaDocumento;
    QList<ColumnaDocumento> cols = columnas();
    cols[cReferencia] = {"Referencia", C::Texto, -1, {}, true};
    cols[cPrecio] = {"Precio", C::Monto, 59, report::kMascaraMonto};
    cols.append({"Precio S.I.", C::Monto, 69, report::kMascaraMonto});
    while (cols.size() < kColumnasTI) cols.append({QString(), C::Texto, -1, {}, true});
    definirColumnas(cols);
    // Shown between the quantity and the price with interest.
    QHeaderView* h = sgDetalle->horizontalHeader();
    h->moveSection(h->visualIndex(cPrecioSinInteres), h->visualIndex(cPrecio));
    sgDetalle->setEnterColumns({cAlm, cArt, cCantidad, cPrecioSinInteres, cPrecio, cPDescuento});
    for (int c = kColumnas; c < kColumnasTI; ++c)
        if (c != cPrecioSinInteres) sgDetalle->setColumnHidden(c, true);
    sgDetalle->setColumnHidden(cReferencia, true);
    connect(sgDetalle, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
        if (row < 0) return;
        if (col == cPrecio) sgDetalle->setReadOnlyColumn(cPrecio, true);
        if (col != cPrecioSinInteres) return;
        // Without the right to change prices the cell takes no typing until a supervisor allows it.
        const bool libre = estado.gs_usr_modifica_precio == "S" || precioAprobado_;
        sgDetalle->setReadOnlyColumn(cPrecioSinInteres,
                                     !libre || sgDetalle->cells(cModificarPrecio, row).trimmed() == "N");
    });
}

// ---- Financing terms ----

void TFProFacturasTI::editInteresExit()
{
    if (!(valorDe(editcuotas) > 0)) editcuotas->setText("1");
    terminosExit();
}

void TFProFacturasTI::editMontoInicialExit()
{
    editMontoInicial->setText(num::formatear(montoInicial(), report::kMascaraMonto));
    terminosExit();
}

void TFProFacturasTI::editcuotasExit()
{
    terminosExit();
}

TFProFacturasTI::Terminos TFProFacturasTI::terminosEnPantalla() const
{
    return {montoInicial(), interes(), cuotas()};
}

void TFProFacturasTI::terminosExit()
{
    if (terminosEnPantalla() == terminosLineas_) return;
    repreciarLineas();
}

void TFProFacturasTI::terminosPorTipo()
{
    const QString tdo = editTdo_codigo->text().trimmed();
    if (tdo.isEmpty() || gb_modo_consulta) return;
    const TipoFactura t = LeerTipoFactura(Conexion(), tdo);
    for (QLineEdit* e : {editInteres, editMontoInicial, editcuotas}) {
        e->setEnabled(t.afectaPagares);
        if (!t.afectaPagares) e->clear();
    }
    if (!t.afectaPagares) return;
    if (!t.credito) {
        editInteres->clear();
        return;
    }
    // A company rate fixes the interest of every credit invoice.
    if (interesDefecto_ > 0) editInteres->setText(QString::number(interesDefecto_));
    editInteres->setEnabled(!(interesDefecto_ > 0));
}

void TFProFacturasTI::editTdo_codigoExit()
{
    interesDefecto_ = estado.gr_porciento_interes;
    TFProFacturas::editTdo_codigoExit();
    terminosPorTipo();
}

void TFProFacturasTI::btnLimpiarClick()
{
    gr_monto_inicial = 0;
    precioAprobado_ = false;
    cantidadesLineas_.clear();
    TFProFacturas::btnLimpiarClick();
    for (QLineEdit* e : {editInteres, editMontoInicial, editcuotas})
        if (e->isEnabled() && e->text().trimmed().isEmpty()) e->setText("0");
    terminosLineas_ = terminosEnPantalla();
}

void TFProFacturasTI::btnDesgloseClick()
{
    terminosExit();
    verificarDesglose();
    if (!(interes() > 0) && !ui::preguntar(kPreguntaSinInteres)) {
        editInteres->setFocus();
        return;
    }
    if (!(montoInicial() > 0) && !ui::preguntar(kPreguntaSinInicial)) {
        editMontoInicial->setFocus();
        return;
    }
    if (!(cuotas() > 0)) {
        if (!ui::preguntar(kPreguntaSinCuotas)) {
            editcuotas->setFocus();
            return;
        }
        editcuotas->setText("1");
    }
    if (num::compararMontos(montoInicial(), frameAnticipos->total()) != 0 &&
        !ui::preguntar(kPreguntaAnticipoInicial))
        return;
    // The receipts screen turns it into the receipt of the initial payment.
    gr_monto_inicial = montoInicial();
    accion(acciones().desglose);
}

void TFProFacturasTI::btnGrabarClick()
{
    // F3 saves with the focus still in a term just typed: its exit has not run yet.
    if (!gb_modo_consulta && btnGrabar->isEnabled()) terminosExit();
    // The save keeps the terms with the plan, whatever it decides.
    estado.gr_fac_porciento_financiamiento = interes();
    estado.gr_terminos_inicial = montoInicial();
    estado.gi_terminos_cuotas = cuotas();
    TFProFacturas::btnGrabarClick();
}

void TFProFacturasTI::completarGrabacion(GrabacionFactura& g) const
{
    g.preguntarAnticipos = false;
    g.avisarDebajoMinimo = false;
}

VarianteFactura TFProFacturasTI::varianteFiscal() const
{
    VarianteFactura v;
    v.interes = true;
    return v;
}

double TFProFacturasTI::montoPlan() const
{
    const double neto = totalNumero(tNeto);
    if (!gb_ind_tres_d) return neto;
    const double inicial = montoInicial();
    return inicial + (neto - inicial) * (1 + cuotas() * interes() / 100.0);
}

void TFProFacturasTI::completarEntradaPlan(EntradaPlanFinanciamiento& in) const
{
    in.neto = montoPlan();
    in.cuotasSolicitud = cuotas();
    in.gracia = true;
    in.graciaEditable = gs_cia_tipo_empresa.trimmed().toLower() == "dealer";
}

// ---- Printing ----

void TFProFacturasTI::mostrarDocumento(const QString& ruta, double altoPulgadas)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) throw Rechazo("No se pudo leer el documento " + ruta);
    estado.gs_archivo_pagare = ruta;
    std::unique_ptr<report::Report> r =
        ReporteDocumentoRtf(QFileInfo(ruta).completeBaseName(), archivo.readAll(), altoPulgadas);
    MaximizarVistaPrevia(*r);
    PresentacionFactura()(*r, true, this);
}

void TFProFacturasTI::btnPagareClick()
{
    const QString tdo = editTdo_codigo->text().trimmed();
    const qint64 fac = static_cast<qint64>(num::leer(editfac_codigo->text()));
    db::Connection& c = Conexion();
    if (!tdo.isEmpty() && fac > 0) {
        // A note without its template would print blank: the missing file is named instead.
        const bool garante = ValoresPagareFactura(c, tdo, fac, true, gs_ruta).conGarante;
        const QString plantilla = ArchivosDocumentoFactura(QString(), garante, tdo, fac).plantilla;
        if (!QFile::exists(QDir(gs_ruta).filePath(plantilla))) throw Rechazo(kSinPlantilla + plantilla);
    }
    mostrarDocumento(GenerarPagareNotarial(c, tdo, fac, QString(), gs_ruta), estado.gi_alto_pagare);
}

void TFProFacturasTI::facturaImpresa(const QString& tdo, qint64 fac, bool credito)
{
    if (!credito || !QFile::exists(QDir(gs_ruta).filePath(kPlantillaContrato))) return;
    mostrarDocumento(GenerarContratoFinanciamiento(Conexion(), tdo, fac, gs_ruta), kAltoContrato);
}

// ---- Lines ----

Linea TFProFacturasTI::lineaDeFila(int row) const
{
    Linea l = TFProFacturas::lineaDeFila(row);
    l.dfa_precio_sin_interes = num::leer(sgDetalle->cells(cPrecioSinInteres, row));
    l.dfa_proporcion_inicial = num::leer(sgDetalle->cells(cInicialUnidad, row));
    l.dfa_porciento_itbis = num::leer(sgDetalle->cells(cPorcientoItbis, row));
    return l;
}

void TFProFacturasTI::escribirFila(int row, const Linea& l)
{
    // The price before interest is what the user typed: the line rules never write it. A row
    // filled from elsewhere (a stored invoice, a picked-up document) takes the line's own.
    const bool sinPrecio = sgDetalle->cells(cPrecioSinInteres, row).trimmed().isEmpty();
    TFProFacturas::escribirFila(row, l);
    if (sinPrecio && !l.art_codigo.trimmed().isEmpty()) {
        const double precio = l.dfa_precio_sin_interes > 0 ? l.dfa_precio_sin_interes : l.dfa_precio_itbis;
        sgDetalle->setCells(cPrecioSinInteres, row, num::formatear(precio, report::kMascaraMonto));
    }
    sgDetalle->setCells(cInicialUnidad, row, num::formatear(l.dfa_proporcion_inicial, kSeis));
    sgDetalle->setCells(cPorcientoItbis, row, pantallafactura::texto(l.dfa_porciento_itbis));
}

ContextoLineas TFProFacturasTI::contextoLineas() const
{
    ContextoLineas k = TFProFacturas::contextoLineas();
    k.interesEnPrecio = true;
    k.relacionado = false;
    // The price before interest is the list or offer price: no customer price or discount, and
    // the quantity only brings the offer's minimum margin.
    k.clienteDescuento = 0;
    k.precioCliente = false;
    k.cantidadCambiaPrecio = false;
    k.buscarPorSerie = false;
    // Stock and cost come with the article only when the line controls stock.
    k.afectaCosto = false;
    k.almacenNoFacturable = kAlmacenNoValido;
    return k;
}

TFProFacturas::OpcionesCliente TFProFacturasTI::opcionesCliente() const
{
    OpcionesCliente o;
    o.incompletoTodoTipo = true;
    o.facturasPendientes = FacturasPendientes::Nunca;
    o.vendedorDelCliente = false;
    o.descuentoYRelacionado = false;
    return o;
}

void TFProFacturasTI::mostrarFactura(const factura::Factura& f)
{
    TFProFacturas::mostrarFactura(f);
    if (f.plan) {
        // The initial the terms were typed with took the advances in.
        estado.gr_fac_porciento_financiamiento = f.plan->fac_porciento_financiamiento;
        editInteres->setText(num::formatear(f.plan->fac_porciento_financiamiento, report::kMascaraMonto));
        editMontoInicial->setText(num::formatear(f.plan->fac_inicial + f.plan->fac_anticipo, report::kMascaraMonto));
        editcuotas->setText(QString::number(f.plan->fac_cuotas));
    }
    for (const Linea& l : f.lineas)
        if (l.dfa_item > 0)
            sgDetalle->setCells(cPrecioSinInteres, l.dfa_item - 1, num::formatear(l.dfa_precio_sin_interes, report::kMascaraMonto));
    // A stored invoice's lines were priced with the terms and quantities it shows.
    terminosLineas_ = terminosEnPantalla();
    recordarCantidades();
}

void TFProFacturasTI::verificarCarga(const factura::Factura& f, const referencias::Carga& r) const
{
    if (!r.preciosSinInteres) return;
    QList<facturasti::LineaInteres> ls;
    QList<double> guardados;
    for (const Linea& l : f.lineas) {
        ls << facturasti::LineaInteres{l.dfa_cantidad, l.dfa_costo_unitario, l.dfa_precio_sin_interes};
        guardados << l.dfa_precio_itbis;
    }
    // The pro-forma's own rule: the interest always goes into its prices.
    const facturasti::TerminosInteres t{r.inicial, r.interes.value_or(0), r.cuotas, false};
    if (!facturasti::PreciosCorresponden(ls, guardados, t)) throw Rechazo(facturasti::kPreciosNoCorresponden);
}

void TFProFacturasTI::documentoCargado(const referencias::Carga& r)
{
    // The terms the document was made with come along where the screen lets them be typed;
    // every line is then priced with the terms shown, whatever price the document stored.
    if (r.terminos && editMontoInicial->isEnabled()) {
        editMontoInicial->setText(num::formatear(r.inicial, report::kMascaraMonto));
        editcuotas->setText(QString::number(r.cuotas));
        if (r.interes && editInteres->isEnabled()) editInteres->setText(num::formatear(*r.interes, report::kMascaraMonto));
    }
    repreciarLineas();
}

bool TFProFacturasTI::celdaExit(int col, int row)
{
    switch (col) {
    case cArt:
        return articuloExitTI(row);
    case cCantidad: {
        TFProFacturas::celdaExit(col, row);
        const double cantidad = num::leer(sgDetalle->cells(cCantidad, row));
        if (row >= cantidadesLineas_.size() || num::compararMontos(cantidadesLineas_.at(row), cantidad) != 0)
            repreciarLineas();
        return true;
    }
    case cPrecioSinInteres:
        return precioSinInteresExit(row);
    case cPrecio:
        return precioExitTI(row);
    default:
        return TFProFacturas::celdaExit(col, row);
    }
}

bool TFProFacturasTI::articuloExitTI(int row)
{
    const QString antes = gs_art_codigo_fila.trimmed();
    const bool teniaPrecio = num::leer(sgDetalle->cells(cPrecioSinInteres, row)) > 0;
    TFProFacturas::celdaExit(cArt, row);
    const QString codigo = sgDetalle->cells(cArt, row).trimmed();
    if (codigo.isEmpty()) return true;
    const db::Row art = LeerArticulo(Conexion(), codigo);
    if (art.isEmpty()) return true;
    const double tasa = art.dbl("art_porciento_itbis");
    sgDetalle->setCells(cPorcientoItbis, row, pantallafactura::texto(tasa > 0 ? tasa : gr_cia_itbis));
    const QString modificar = art.str("art_modificar_precio").trimmed().toUpper();
    sgDetalle->setCells(cModificarPrecio, row, modificar.isEmpty() ? QStringLiteral("S") : modificar);
    // The list or offer price the line took is the price before interest; the same article
    // left again keeps a price already there.
    if (!(codigo == antes && teniaPrecio))
        sgDetalle->setCells(cPrecioSinInteres, row,
                            num::formatear(num::leer(sgDetalle->cells(cPrecio, row)), report::kMascaraMonto));
    Recalcular(false);
    return true;
}

bool TFProFacturasTI::precioSinInteresExit(int row)
{
    if (!(num::leer(sgDetalle->cells(cPrecioSinInteres, row)) > 0)) return true;
    const QString alm = sgDetalle->cells(cAlm, row).trimmed();
    const QString art = sgDetalle->cells(cArt, row).trimmed();
    if (!art.isEmpty())
        sgDetalle->setCells(cCosto, row, num::formatear(ObtenerCostoArticulo(alm, art, "COSTO"), "#0.00"));
    repreciarLineas();
    return true;
}

void TFProFacturasTI::recordarCantidades()
{
    cantidadesLineas_.clear();
    for (int r = 0; r < sgDetalle->rowCount(); ++r) cantidadesLineas_ << num::leer(sgDetalle->cells(cCantidad, r));
}

void TFProFacturasTI::repreciarLineas()
{
    terminosLineas_ = terminosEnPantalla();
    recordarCantidades();
    QList<facturasti::LineaInteres> ls;
    for (int r = 0; r < sgDetalle->rowCount(); ++r) {
        // A line picked up or loaded has no cost yet: the initial is spread by what it costs.
        const QString art = sgDetalle->cells(cArt, r).trimmed();
        if (!art.isEmpty() && !(num::leer(sgDetalle->cells(cCosto, r)) > 0))
            sgDetalle->setCells(cCosto, r,
                                num::formatear(ObtenerCostoArticulo(sgDetalle->cells(cAlm, r).trimmed(), art,
                                                                    "COSTO"),
                                               "#0.00"));
        ls << facturasti::LineaInteres{num::leer(sgDetalle->cells(cCantidad, r)),
                                       num::leer(sgDetalle->cells(cCosto, r)),
                                       num::leer(sgDetalle->cells(cPrecioSinInteres, r))};
    }
    const facturasti::TerminosInteres t{montoInicial(), interes(), cuotas(), gb_ind_tres_d};
    const QList<facturasti::PrecioInteres> precios = facturasti::PreciosConInteres(ls, t);
    for (int r = 0; r < precios.size(); ++r) {
        // A row still waiting for its price before interest stays as it is.
        if (!precios.at(r).cambiada || !(ls.at(r).precioSinInteres > 0)) continue;
        sgDetalle->setCells(cInicialUnidad, r, num::formatear(precios.at(r).inicialUnidad, kSeis));
        sgDetalle->setCells(cPrecio, r, num::formatear(precios.at(r).precioConInteres, report::kMascaraMonto));
    }
    Recalcular(false);
}

bool TFProFacturasTI::clientePorMayor() const
{
    const QString clt = editclt_codigo->text().trimmed();
    if (clt.isEmpty()) return false;
    db::Query q(Conexion(), "select clt_precio_pormayor from clientes where clt_codigo = :clt");
    q.bind("clt", clt).open();
    return !q.isEmpty() && q.rows().first().str("clt_precio_pormayor").trimmed().toUpper() == "S";
}

bool TFProFacturasTI::precioExitTI(int row)
{
    if (sgDetalle->cells(cPrecio, row).trimmed().isEmpty()) return true;
    Linea l = lineaDeFila(row);
    if (!(l.dfa_precio_itbis > 0)) {
        // The cell takes no typing: keeping the cursor in it would leave no way back to the
        // price before interest. The line stays incomplete until it is priced.
        if (l.dfa_precio_sin_interes > 0) ui::advertir(kPrecioCero);
        return true;
    }
    if (l.art_codigo.isEmpty()) {
        sgDetalle->setCurrent(cArt, row);
        throw Rechazo(kFaltaArticulo);
    }
    ContextoLineas k = contextoLineas();
    if (l.dfa_porciento_itbis > 0) k.itbis.tasa = l.dfa_porciento_itbis;
    const double costo = l.dfa_costo_unitario;
    // Cost floor, net price, commission and standard cost are the invoice's own rules; the
    // minimum here holds for every article and customer, wholesale customers at their margin.
    VerificarPrecioLinea(Conexion(), k, l, estado.gr_margen_minimo_oferta);
    const db::Row art = LeerArticulo(Conexion(), l.art_codigo);
    const double minimo =
        PrecioMinimo(art, costo, esCredito(), estado.gr_margen_minimo_oferta, clientePorMayor());
    if (num::compararMontos(l.dfa_precio_itbis, minimo) < 0) {
        if (!ui::preguntar(kPreguntaSolicitudMinimo)) {
            sgDetalle->setCells(cPrecio, row, "0.00");
            sgDetalle->setCells(cPrecioSinInteres, row, "0.00");
            // Back to the price before interest once this refusal has kept the cursor here.
            QMetaObject::invokeMethod(
                this, [this, row] { sgDetalle->setCurrent(cPrecioSinInteres, row); }, Qt::QueuedConnection);
            throw Rechazo(kPrecioNoValido);
        }
        l.dfa_debajo_precio_minimo = "S";
    }
    escribirFila(row, l);
    precioAprobado_ = false;
    return true;
}

bool TFProFacturasTI::eventFilter(QObject* o, QEvent* e)
{
    if (o == sgDetalle && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int col = sgDetalle->col();
        const int row = sgDetalle->row();
        const bool caracter = !k->text().isEmpty() && k->text().at(0).isPrint();
        // The price with interest, the tax and the total are worked out, never typed.
        if (caracter && (col == cPrecio || col == cImpuesto || col == cTotal)) return true;
        if (caracter && col == cPrecioSinInteres && row >= 0) {
            if (sgDetalle->cells(cModificarPrecio, row).trimmed() == "N") return true;
            if (estado.gs_usr_modifica_precio != "S" && !precioAprobado_) {
                const db::Row sup = pedirSupervisor() ? pedirSupervisor()() : db::Row();
                // The approver only allows this price; the session stays the user's.
                if (sup.isEmpty() || sup.str("usr_modifica_precio").trimmed() != "S") {
                    ui::advertir(kNoModificaPrecio);
                    return true;
                }
                precioAprobado_ = true;
                sgDetalle->setReadOnlyColumn(cPrecioSinInteres, false);
            }
        }
    }
    return TFProFacturas::eventFilter(o, e);
}
