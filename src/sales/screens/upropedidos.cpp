/*
 * Registers customer orders, from entry to printing. An order is typed in, read back by its number
 * or started from a quotation, and each way ends as text in the header edits, the grid and the
 * totals. Leaving a cell checks it through the pedido functions; calcularFila then works out the
 * row and recalcular adds the rows up. Saving gathers that same text into a pedido::Pedido. The
 * customer's exit sets gs_clt_paga_itbis, which the line calculation uses later. Refusals travel
 * as Rechazo, and ui::guarded is used where one must not stop the steps that follow.
 */
#include "sales/screens/upropedidos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "inventory/articulos_reglas.h"
#include "invoicing/screens/pantallafactura.h"
#include "invoicing/screens/udatoscliente.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "sales/cotizaciones.h"
#include "sales/reports/pedidos_impresion.h"
#include "platform/report/format.h"

namespace {

using pantallafactura::kMonto;
using pantallafactura::kTotal;
using pantallafactura::texto;

// A unit price shown with the decimals it was priced with (three, up to four), so saving the
// grid keeps it.
const QString kMascaraPrecioPedido = QStringLiteral("#,0.00##");
const QString kFormaPedidos = QStringLiteral("fpropedidos");

}  // namespace

// Returns a reference to one static function shared by all instances, so assigning to it changes
// how every order is shown from then on. The default previews or goes straight to the printer, as
// the last argument says.
std::function<void(report::Report&, QWidget*, bool)>& Tfpropedidos::mostrarReporte()
{
    static std::function<void(report::Report&, QWidget*, bool)> f =
        [](report::Report& r, QWidget* w, bool vistaPrevia) {
            if (vistaPrevia)
                r.print(w);
            else
                r.printToPrinter(w);
        };
    return f;
}

// The default opens the dialog filled from the customer name and the gs_contado_ fields. Those
// fields are written back only when it is accepted; cancelling returns false and leaves them as
// they were.
std::function<bool(Tfpropedidos&)>& Tfpropedidos::pedirDatosCliente()
{
    static std::function<bool(Tfpropedidos&)> f = [](Tfpropedidos& p) {
        TFDatosCliente d(&p);
        d.editclt_nombres->setText(p.editCliente->text());
        d.editclt_telefono->setText(p.gs_contado_telefono);
        d.editclt_direccion->setText(p.gs_contado_direccion);
        d.editclt_descripcion->setText(p.gs_contado_descripcion);
        d.editclt_cedula->setText(p.gs_contado_cedula);
        d.editclt_apodo->setText(p.gs_contado_apodo);
        if (d.exec() != QDialog::Accepted) return false;
        p.gs_contado_telefono = d.editclt_telefono->text();
        p.gs_contado_direccion = d.editclt_direccion->text();
        p.gs_contado_descripcion = d.editclt_descripcion->text();
        p.gs_contado_cedula = d.editclt_cedula->text();
        p.gs_contado_apodo = d.editclt_apodo->text();
        return true;
    };
    return f;
}

Tfpropedidos::Tfpropedidos(QWidget* parent)
    : TFormaDocumento(kFormaPedidos, "Registro de Pedidos.", parent)
{
    // The widgets must exist before anything below touches them, and the date is set before
    // ParametrosDefecto because filling in the currency can look up a rate at that date.
    construir();
    editPed_Fecha->setDate(QDate::currentDate());
    ui::guarded([this] { ParametrosDefecto(); });
    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { FormActivate(); }); });
    connect(this, &ui::ChildWindow::closing, this, [this] { FormClose(); });
    resize(960, 620);
}

Tfpropedidos::~Tfpropedidos() = default;

// ---- Layout ----

void Tfpropedidos::construir()
{
    auto* panel = cabecera();
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(0, 0, 0, 0);
    auto* izquierda = new QWidget(panel);
    auto* derecha = new QWidget(panel);
    g->addWidget(izquierda, 0, 0);
    g->addWidget(derecha, 0, 1);

    ui::Fields f(izquierda);
    agregarTipoNumero(f, "Tipo Documento", "Número", "editPed_Codigo");
    editPed_Codigo = editNumero;
    editPed_Fecha = f.date("Fecha", "editPed_Fecha");
    editPed_Concepto = f.edit("Concepto", "editPed_Concepto", {.maxLength = 255});
    editAlm_Codigo =
        f.edit("Almacén", "editAlm_Codigo", {.lookup = true, .upper = true, .width = 60});
    editAlmacen = f.beside("editAlmacen", {.readOnly = true, .width = 220});
    editTdo_Codigo_Referencia = f.edit("Referencia", "editTdo_Codigo_Referencia",
                                       {.lookup = true, .upper = true, .width = 60});
    editDocumentoReferencia = f.beside("editDocumentoReferencia", {.readOnly = true, .width = 160});
    editPed_Codigo_Referencia = f.beside("editPed_Codigo_Referencia", {.width = 80, .right = true});
    f.stretch();

    ui::Fields d(derecha);
    editClt_Codigo =
        d.edit("Cliente", "editClt_Codigo", {.lookup = true, .upper = true, .width = 90});
    editCliente = d.beside("editCliente", {.readOnly = true, .width = 200});
    btnDatosCliente = d.button("...", "btnDatosCliente", "Datos del Cliente.");
    d.add(btnDatosCliente);
    editVen_Codigo =
        d.edit("Vendedor", "editVen_Codigo", {.lookup = true, .upper = true, .width = 60});
    editVendedor = d.beside("editVendedor", {.readOnly = true, .width = 200});
    editCpa_Codigo =
        d.edit("Condicion", "editCpa_Codigo", {.lookup = true, .upper = true, .width = 60});
    editcondicionpago = d.beside("editcondicionpago", {.readOnly = true, .width = 200});
    editmon_codigo =
        d.edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 60});
    editmon_tasa = d.edit("Tasa", "editmon_tasa", {.width = 90, .right = true});
    d.stretch();

    ui::onExit(editPed_Fecha, [this] { editPed_FechaExit(); });
    ui::onExit(editAlm_Codigo, [this] { editAlm_CodigoExit(); });
    ui::onExit(editClt_Codigo, [this] { editClt_CodigoExit(); });
    ui::onExit(editVen_Codigo, [this] { editVen_CodigoExit(); });
    ui::onExit(editCpa_Codigo, [this] { editCpa_CodigoExit(); });
    ui::onExit(editTdo_Codigo_Referencia, [this] { editTdo_Codigo_ReferenciaExit(); });
    ui::onExit(editPed_Codigo_Referencia, [this] { editPed_Codigo_ReferenciaExit(); });
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });
    connect(btnDatosCliente, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnDatosClienteClick(); }); });

    construirGrid();

    auto* p = new QHBoxLayout(pie());
    p->setContentsMargins(0, 0, 0, 0);
    // Takes the label pointer by reference, so the member itself ends up pointing at the new
    // label.
    auto etiqueta = [&](QLabel*& l, const QString& nombre, const QString& titulo) {
        p->addWidget(new QLabel(titulo, pie()));
        l = new QLabel(pie());
        l->setObjectName(nombre);
        l->setMinimumWidth(90);
        p->addWidget(l);
    };
    etiqueta(lblotroprecio, "lblotroprecio", "Otro Precio");
    etiqueta(lblCosto, "lblCosto", "Costo");
    etiqueta(lblExistencia, "lblExistencia", "Existencia");
    p->addStretch();

    // The titles stand in the order in which escribirTotales fills the fields.
    definirTotales({"Total Items", "Monto Bruto", "Monto Descuento", "Sub Total", "Monto Impuesto",
                    "Monto Neto"});
    // The totals start out written rather than blank, because pedidoEnPantalla reads them back as
    // numbers.
    escribirTotales({});
    btnImprimir->setText("Pedido");
}

void Tfpropedidos::construirGrid()
{
    using C = ColumnaDocumento;
    QList<ColumnaDocumento> cols = {
        {"Artículo", C::Codigo, 100, {}, false, "art_codigo"},
        {"Descripción del Artículo", C::Texto, 250, {}, true},
        {"Referencia", C::Texto, 90},
        {"UNM", C::Codigo, 50, {}, false, "unm_codigo"},
        {"Cantidad", C::Cantidad, 70, kMonto},
        {"Precio", C::Monto, 90, kMonto},
        {"%Des", C::Monto, 50, "##0.00"},
        {"Impuesto", C::Monto, 80, kMonto, true},
        {"Total", C::Monto, 95, kMonto, true},
    };
    // The nine titled columns are what the user sees. The extra ones up to kColumnas hold working
    // values, such as cCostoBase and cCantidadBase, that the exits pass to one another through the
    // row.
    definirColumnas(pantallafactura::ConColumnasOcultas(cols, kColumnas));
    // Enter moves only through the cells the user fills in; description, reference, tax and total
    // are passed over.
    sgDetalle->setEnterColumns({cArt, cUnm, cCantidad, cPrecio, cPDescuento});
    sgDetalle->onRowDone = [this](int row) { return filaTerminada(row); };
    // Deleting a row leaves no cell exit to react to, so the totals are added up again from here.
    pantallafactura::RecalcularAlBorrar(*this, [this] { recalcular(); });
}

// ---- Life cycle ----

void Tfpropedidos::FormActivate()
{
    // Parameters are read at each activation, so a change to them reaches a window that was
    // already open.
    ParametrosDefecto();
    gs_forma_activa = kFormaPedidos;
    // Today's date for a new order; a loaded one keeps its own.
    if (editPed_Codigo->text().trimmed().isEmpty()) editPed_Fecha->setDate(QDate::currentDate());
}

void Tfpropedidos::FormClose()
{
    pantallafactura::SoltarEntrega(kFormaPedidos);
}

void Tfpropedidos::ParametrosDefecto()
{
    const db::Row par = AbrirParametrosModulo("FAC");
    // A missing parameter row or column gives an empty text. That is not "S", so the figure it
    // governs stays hidden.
    auto col = [&par](const char* c) {
        const QString n = QString::fromLatin1(c);
        return par.isEmpty() || !par.has(n) ? QString() : par.str(n).trimmed().toUpper();
    };
    gs_presentar_precios = col("par_presentar_precios");
    gs_presentar_costos = col("par_presentar_costos");
    gs_presentar_existencia = col("par_presentar_existencia");
    // The footer is shown if at least one of the three figures may be seen; articuloExit then
    // checks each flag before filling its own label.
    const bool cifras =
        gs_presentar_precios == "S" || gs_presentar_costos == "S" || gs_presentar_existencia == "S";
    pie()->setVisible(cifras);
    // An order without a currency is in the company's, as a new invoice is.
    if (editmon_codigo->text().trimmed().isEmpty()) {
        editmon_codigo->setText(gs_mon_codigo);
        // Brings in the rate that goes with the currency just set. Guarded, so a refused rate does
        // not stop the form from opening.
        ui::guarded([this] { editmon_codigoExit(); });
    }
}

void Tfpropedidos::limpiarContado()
{
    gs_contado_telefono.clear();
    gs_contado_direccion.clear();
    gs_contado_descripcion.clear();
    gs_contado_cedula.clear();
    gs_contado_apodo.clear();
}

// Read-only stops typing, and NoFocus also keeps Tab and clicks from entering the edits, so their
// exits do not run. The reference is locked once an order is loaded or saved, and opened again
// when the number is blank or the form is cleared.
void Tfpropedidos::bloquearReferencia(bool bloqueada)
{
    for (QLineEdit* e : {editTdo_Codigo_Referencia, editPed_Codigo_Referencia}) {
        e->setReadOnly(bloqueada);
        e->setFocusPolicy(bloqueada ? Qt::NoFocus : Qt::StrongFocus);
    }
}

void Tfpropedidos::btnLimpiarClick()
{
    limpiar();
    editPed_Fecha->setDate(QDate::currentDate());
    escribirTotales({});
    for (QLabel* l : {lblotroprecio, lblCosto, lblExistencia}) l->clear();
    bloquearReferencia(false);
    limpiarContado();
    // Back to the value that editClt_CodigoExit starts from, so the previous customer's tax flag
    // does not reach the next order's lines.
    gs_clt_paga_itbis = "N";
    gs_tdo_codigo_doc.clear();
    gi_numero_doc = 0;
    // Forgetting the last customer lets the same code propose its payment condition again on the
    // next order.
    cltPropuesto_.clear();
    // Must follow limpiar, since it fills in the company's currency only where the edit is blank.
    ParametrosDefecto();
    editTdo_codigo->setFocus();
}

void Tfpropedidos::btnDatosClienteClick()
{
    // The function can be replaced, so it is tested for being empty before the call.
    if (pedirDatosCliente()) pedirDatosCliente()(*this);
}

// ---- Header exits ----

void Tfpropedidos::editTdo_codigoExit()
{
    const QString tdo = editTdo_codigo->text().trimmed();
    editdocumento->clear();
    if (tdo.isEmpty()) return;
    // The name is written before the type is checked, so a type of the wrong kind is still named
    // on the screen when the refusal is thrown.
    editdocumento->setText(BuscarTipoDocumento(tdo));
    try {
        pedido::VerificarTipoPedido(Conexion(), tdo);
    } catch (const Rechazo&) {
        editTdo_codigo->setFocus();
        throw;
    }
}

void Tfpropedidos::editPed_FechaExit()
{
    pantallafactura::VerificarFecha(editPed_Fecha, pedido::kFechaNoValida);
}

void Tfpropedidos::editAlm_CodigoExit()
{
    pantallafactura::NombreAlmacen(editAlm_Codigo, editAlmacen);
}

// Sets the customer's name, tax flag and contact data, proposes a payment condition, and for a
// saved order may replace the name and contact data with those of the walk-in buyer. mostrarPedido
// calls it too, so it has to work for a loaded order as well as for a typed code.
void Tfpropedidos::editClt_CodigoExit()
{
    // Set first, so a blank or unknown code leaves "N" and not the flag of the customer before.
    gs_clt_paga_itbis = "N";
    const QString clt = editClt_Codigo->text().trimmed();
    if (clt.isEmpty()) return;
    db::Row r;
    editCliente->setText(BuscarCliente(clt, &r).trimmed());
    if (r.isEmpty()) return;
    gs_clt_paga_itbis = r.str("clt_paga_itbis").trimmed().toUpper();
    gs_contado_telefono = r.str("clt_telefono");
    gs_contado_cedula = r.str("clt_cedula");
    gs_contado_direccion = r.str("clt_direccion");
    gs_contado_descripcion = r.str("clt_descripcion");
    gs_contado_apodo = r.str("clt_apodo");
    // A customer chosen proposes its payment condition (none leaves the one in place); the same
    // customer again leaves what the user set.
    if (clt.toUpper() != cltPropuesto_) {
        // Kept in upper case like the value it is compared with, so c001 followed by C001 is the
        // same customer. It is stored before the condition is looked up, so a refused condition is
        // not proposed again at the next exit.
        cltPropuesto_ = clt.toUpper();
        const QString cpa = r.str("cpa_codigo").trimmed();
        if (!cpa.isEmpty()) {
            editCpa_Codigo->setText(cpa);
            // Guarded so that a refused condition does not skip the walk-in data below.
            ui::guarded([this] { editCpa_CodigoExit(); });
        }
    }
    // A saved cash order shows the walk-in buyer it was taken for.
    const QString numero = editPed_Codigo->text().trimmed();
    // Without a number the order is not saved yet, so there is no walk-in buyer to look for.
    if (numero.isEmpty()) return;
    db::Row tipo;
    BuscarTipoDocumento(editTdo_codigo->text().trimmed(), &tipo);
    // A type marked "S" in tdo_afecta_cxc keeps the customer's own data; one with another mark, or
    // one that is not found, goes on to the query.
    if (!tipo.isEmpty() && tipo.str("tdo_afecta_cxc").trimmed().toUpper() == "S") return;
    // The order's type and number are matched against tdo_codigo and fac_codigo, within the
    // current company and location.
    db::Query q(Conexion());
    q.sql("select * from facturas_clientes_contado where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and fac_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", editTdo_codigo->text().trimmed())
        .bind("num", numero.toLongLong())
        .open();
    if (q.isEmpty()) return;
    // These overwrite the values taken from the customer's record above, so this block has to stay
    // after it.
    editCliente->setText(q.str("clt_nombres").trimmed());
    gs_contado_telefono = q.str("clt_telefono");
    gs_contado_cedula = q.str("clt_cedula");
    gs_contado_direccion = q.str("clt_direccion");
    gs_contado_descripcion = q.str("clt_descripcion");
    gs_contado_apodo = q.str("clt_apodo");
}

void Tfpropedidos::editVen_CodigoExit()
{
    pantallafactura::NombreVendedor(editVen_Codigo, editVendedor);
}

void Tfpropedidos::editCpa_CodigoExit()
{
    pantallafactura::NombreCondicionPago(editCpa_Codigo, editcondicionpago);
}

void Tfpropedidos::editTdo_Codigo_ReferenciaExit()
{
    const QString tdo = editTdo_Codigo_Referencia->text().trimmed();
    editDocumentoReferencia->setText(tdo.isEmpty() ? QString() : BuscarTipoDocumento(tdo));
}

// The company's own currency gets a rate of 1 with no lookup; another one is converted to it at
// the order's date. A blank currency leaves the rate in place.
void Tfpropedidos::editmon_codigoExit()
{
    const QString mon = editmon_codigo->text().trimmed();
    if (mon.isEmpty()) return;
    const double tasa =
        mon == gs_mon_codigo.trimmed() ? 1.0
                                       : ObtenerTasaConversion(mon, gs_mon_codigo, editPed_Fecha->text());
    editmon_tasa->setText(num::formatearTasa(tasa));
}

// ---- Lines ----

pedido::Linea Tfpropedidos::lineaDeFila(int row) const
{
    auto celda = [&](int c) { return sgDetalle->cells(c, row).trimmed(); };
    auto numeroDe = [&](int c) { return num::leer(sgDetalle->cells(c, row)); };
    pedido::Linea l;
    l.art_codigo = celda(cArt);
    l.art_descripcion = sgDetalle->cells(cDescripcion, row);
    l.art_referencia = celda(cReferencia);
    l.unm_codigo = celda(cUnm);
    l.cantidad = numeroDe(cCantidad);
    l.precio = numeroDe(cPrecio);
    l.pdescuento = numeroDe(cPDescuento);
    l.impuesto = numeroDe(cImpuesto);
    l.neto = numeroDe(cTotal);
    l.controla = celda(cControla);
    l.existencia = numeroDe(cExistencia);
    l.costo = numeroDe(cCosto);
    l.gravado = celda(cGravado).isEmpty() ? QStringLiteral("S") : celda(cGravado);
    l.cantidadBase = numeroDe(cCantidadBase);
    return l;
}

// The unit in the article's own record, which may differ from the one typed in the row. It is read
// from the database at each call, and is empty when the article is not found.
QString Tfpropedidos::unidadBase(int row) const
{
    const db::Row art = LeerArticulo(Conexion(), sgDetalle->cells(cArt, row).trimmed());
    return art.isEmpty() ? QString() : art.str("unm_codigo").trimmed();
}

// Each editable column has its own exit. A value is refused by throwing, so reaching the end means
// that the cell may be left.
bool Tfpropedidos::celdaExit(int col, int row)
{
    switch (col) {
        case cArt:
            articuloExit(row);
            break;
        case cUnm:
            unidadExit(row);
            break;
        case cCantidad:
            cantidadExit(row);
            break;
        case cPrecio:
            precioExit(row);
            break;
        case cPDescuento:
            descuentoExit(row);
            break;
        default:
            break;
    }
    return true;
}

void Tfpropedidos::articuloExit(int row)
{
    if (sgDetalle->cells(cArt, row).trimmed().isEmpty()) return;
    // Cleared before the lookup, so the figures of the previous article do not stay beside one
    // that is not found.
    for (QLabel* l : {lblotroprecio, lblCosto, lblExistencia}) l->clear();
    const db::Row art = pantallafactura::BuscarArticuloCelda(Conexion(), sgDetalle, cArt, row);
    if (art.isEmpty()) return;
    // Starts from the row as it stands, and only the cells written below change; a quantity or
    // discount already entered is kept.
    pedido::Linea l = lineaDeFila(row);
    pedido::LlenarArticulo(Conexion(), art, editAlm_Codigo->text(), gs_costo_utilizado, l);
    auto poner = [&](int c, const QString& t) { sgDetalle->setCells(c, row, t); };
    poner(cArt, l.art_codigo);
    poner(cDescripcion, l.art_descripcion);
    poner(cReferencia, l.art_referencia);
    poner(cUnm, l.unm_codigo);
    poner(cPrecio, num::formatear(l.precio, kMonto));
    poner(cGravado, l.gravado);
    poner(cControla, l.controla);
    const bool controla = l.controla == "S";
    // Stock and cost are kept only for an article with controla "S"; for others the cells are
    // blanked, which also removes what an earlier article left there.
    poner(cExistencia, controla ? texto(l.existencia) : QString());
    poner(cCosto, controla ? texto(l.costo) : QString());
    // The same cost goes into two cells on purpose. cantidadExit overwrites cCosto but starts from
    // cCostoBase each time, so entering the quantity again does not build on a cost that was
    // already converted.
    poner(cCostoBase, controla ? texto(l.costo) : QString());
    if (gs_presentar_precios == "S")
        lblotroprecio->setText(num::formatear(art.dbl("art_otro_precio"), kTotal));
    if (gs_presentar_costos == "S") lblCosto->setText(num::formatear(l.costo, kTotal));
    if (gs_presentar_existencia == "S")
        lblExistencia->setText(num::formatear(l.existencia, kTotal));
}

void Tfpropedidos::unidadExit(int row)
{
    const QString unm = sgDetalle->cells(cUnm, row).trimmed();
    if (unm.isEmpty()) return;
    try {
        pedido::VerificarUnidad(Conexion(), unm, unidadBase(row));
    } catch (const Rechazo& e) {
        // Only a missing conversion blanks the unit; after another refusal the typed text stays
        // for the user to correct.
        if (e.text() == pedido::kConversionNoDefinida) sgDetalle->setCells(cUnm, row, QString());
        throw;
    }
}

void Tfpropedidos::cantidadExit(int row)
{
    pedido::Linea l = lineaDeFila(row);
    // A quantity that is blank, zero or negative is let through here without a message;
    // filaTerminada refuses it when the row is finished.
    if (!(l.cantidad > 0)) return;
    // Reset before the check, so a refusal leaves a factor of 1 and not the one from an earlier
    // row.
    gr_factor_unidad = 1;
    try {
        gr_factor_unidad = pedido::VerificarCantidad(Conexion(), l, unidadBase(row),
                                                     num::leer(sgDetalle->cells(cCostoBase, row)));
    } catch (const Rechazo& e) {
        if (e.text() == pedido::kSinConversiones) sgDetalle->setCells(cUnm, row, QString());
        // cCantidadBase is written on a refusal as well, so the hidden cell follows the quantity
        // just tried. The cost, the tax and the total are left alone.
        sgDetalle->setCells(cCantidadBase, row, texto(l.cantidadBase));
        throw;
    }
    sgDetalle->setCells(cCosto, row, texto(l.costo));
    sgDetalle->setCells(cCantidadBase, row, texto(l.cantidadBase));
    calcularFila(row);
}

void Tfpropedidos::precioExit(int row)
{
    if (sgDetalle->cells(cPrecio, row).trimmed().isEmpty()) return;
    // Checked before the calculation, so a refused price throws with the row's tax and total still
    // at their last values.
    pedido::VerificarPrecio(Conexion(), lineaDeFila(row));
    calcularFila(row);
}

void Tfpropedidos::descuentoExit(int row)
{
    pedido::VerificarDescuento(Conexion(), num::leer(sgDetalle->cells(cPDescuento, row)));
    calcularFila(row);
}

// Ends the quantity, price and discount exits. Tax depends on the company's rate gr_cia_itbis and
// on whether the customer's flag is "S". Both results must be in their cells before recalcular,
// which reads the rows again from the grid.
void Tfpropedidos::calcularFila(int row)
{
    pedido::Linea l = lineaDeFila(row);
    pedido::CalcularLinea(l, {gr_cia_itbis, gs_clt_paga_itbis == "S"});
    sgDetalle->setCells(cImpuesto, row, num::formatear(l.impuesto, kMonto));
    sgDetalle->setCells(cTotal, row, num::formatear(l.neto, kMonto));
    recalcular();
}

// Adds up every row from its cells, including one still being entered, so the totals follow each
// edit without waiting for the row to be finished.
void Tfpropedidos::recalcular()
{
    QList<pedido::Linea> lineas;
    for (int r = 0; r < sgDetalle->rowCount(); ++r) lineas << lineaDeFila(r);
    pedido::Totales t = pedido::SumarTotales(lineas);
    escribirTotales(t);
}

// Checks article, quantity and price in that order and puts the cursor on the first one missing. A
// row with an article, quantity 2 and price 0 stops at cPrecio with kFaltaPrecio, so a line cannot
// be finished at no charge.
bool Tfpropedidos::filaTerminada(int row)
{
    const pedido::Linea l = lineaDeFila(row);
    if (l.art_codigo.isEmpty()) {
        sgDetalle->setCurrent(cArt, row);
        throw Rechazo(pedido::kFaltaArticulo);
    }
    if (!(l.cantidad > 0)) {
        sgDetalle->setCurrent(cCantidad, row);
        throw Rechazo(pedido::kFaltaCantidad);
    }
    if (!(l.precio > 0)) {
        sgDetalle->setCurrent(cPrecio, row);
        throw Rechazo(pedido::kFaltaPrecio);
    }
    return true;
}

void Tfpropedidos::escribirTotales(const pedido::Totales& t)
{
    fijarTotal(tItems, num::formatear(t.items, "###,###,##0"));
    fijarTotal(tBruto, num::formatear(t.bruto, kTotal));
    fijarTotal(tDescuento, num::formatear(t.descuento, kTotal));
    fijarTotal(tSubtotal, num::formatear(t.subtotal, kTotal));
    fijarTotal(tImpuesto, num::formatear(t.impuesto, kTotal));
    fijarTotal(tNeto, num::formatear(t.neto, kTotal));
}

// ---- Save, load, import and printing ----

pedido::Pedido Tfpropedidos::pedidoEnPantalla() const
{
    pedido::Pedido p;
    p.tdo_codigo = editTdo_codigo->text().trimmed();
    p.ped_codigo = editPed_Codigo->text().trimmed().toLongLong();
    p.tdo_codigo_referencia = editTdo_Codigo_Referencia->text().trimmed();
    p.ped_codigo_referencia = editPed_Codigo_Referencia->text().trimmed().toLongLong();
    p.ped_fecha = editPed_Fecha->date();
    p.clt_codigo = editClt_Codigo->text().trimmed();
    p.ven_codigo = editVen_Codigo->text().trimmed();
    p.cpa_codigo = editCpa_Codigo->text().trimmed();
    p.alm_codigo = editAlm_Codigo->text().trimmed();
    p.ped_concepto = editPed_Concepto->text();
    p.mon_codigo = editmon_codigo->text().trimmed();
    p.mon_tasa = num::leer(editmon_tasa->text());
    // Totals are taken from their fields and not summed here, so a loaded order keeps its stored
    // totals until a row is worked out again.
    p.totales = {static_cast<int>(totalNumero(tItems)), totalNumero(tBruto),
                 totalNumero(tDescuento),               totalNumero(tSubtotal),
                 totalNumero(tImpuesto),                totalNumero(tNeto)};
    for (int r = 0; r < sgDetalle->rowCount(); ++r) p.lineas << lineaDeFila(r);
    return p;
}

void Tfpropedidos::btnGrabarClick()
{
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editTdo_codigo->setFocus();
        throw Rechazo(pedido::kFaltaTipo);
    }
    // A type of another kind is named, but does not stop the save.
    ui::guarded([this] { editTdo_codigoExit(); });
    pedido::Pedido p = pedidoEnPantalla();
    const QString numero = editPed_Codigo->text().trimmed();
    bool ok = true;
    // The conversion runs first and sets ok, which is then tested. So 0, -3 and abc are refused,
    // while a blank number passes as a new order.
    if (!numero.isEmpty() && !(numero.toLongLong(&ok) > 0 && ok)) {
        editPed_Codigo->setFocus();
        throw Rechazo(pedido::kNoEncontrado);
    }
    // VerificarPedido names the first field at fault; the focus goes there before its text is
    // thrown, so the user lands on the edit to correct.
    if (const auto falta = pedido::VerificarPedido(Conexion(), p)) {
        using C = pedido::Campo;
        switch (falta->campo) {
            case C::Tipo:
                editTdo_codigo->setFocus();
                break;
            case C::Fecha:
                editPed_Fecha->setFocus();
                break;
            case C::Almacen:
                editAlm_Codigo->setFocus();
                break;
            case C::Cliente:
                editClt_Codigo->setFocus();
                break;
            case C::Vendedor:
                editVen_Codigo->setFocus();
                break;
            case C::Moneda:
                editmon_codigo->setFocus();
                break;
            case C::Tasa:
                editmon_tasa->setFocus();
                break;
        }
        throw Rechazo(falta->texto);
    }
    // When it returns false the screen stays as it was, with no message and no signal.
    if (!pedido::GrabarPedido(Conexion(), p)) return;
    // With the number on the screen, another save refers to this order instead of making a new
    // one.
    editPed_Codigo->setText(QString::number(p.ped_codigo));
    bloquearReferencia(true);
    ui::informar(pedido::kGrabado);
    Q_EMIT documentoGrabado(p.ped_codigo);
}

void Tfpropedidos::editPed_CodigoExit()
{
    const QString texto = editPed_Codigo->text().trimmed();
    // A blank number means a new order, so the reference is opened for bringing in a quotation.
    if (texto.isEmpty()) {
        bloquearReferencia(false);
        return;
    }
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    std::optional<pedido::Pedido> p;
    // Text that is not a positive number never reaches the database; p stays empty and is reported
    // just like an order that does not exist.
    if (ok && numero > 0) p = pedido::LeerPedido(Conexion(), editTdo_codigo->text(), numero);
    if (!p) {
        editPed_Codigo->setFocus();
        throw Rechazo(pedido::kNoEncontrado);
    }
    mostrarPedido(*p);
}

void Tfpropedidos::mostrarPedido(const pedido::Pedido& p)
{
    bloquearReferencia(true);
    // Enabled first because the order shown before may have been blocked. A state with a Bloqueo
    // text still shows the order, but turns saving off.
    btnGrabar->setEnabled(true);
    const QString bloqueo = pedido::Bloqueo(p.ped_estado);
    if (!bloqueo.isEmpty()) {
        ui::informar(bloqueo);
        btnGrabar->setEnabled(false);
    }
    editTdo_Codigo_Referencia->setText(p.tdo_codigo_referencia);
    editTdo_Codigo_ReferenciaExit();
    editPed_Codigo_Referencia->setText(
        p.ped_codigo_referencia > 0 ? QString::number(p.ped_codigo_referencia) : QString());
    editPed_Fecha->setDate(p.ped_fecha);
    // Set before the customer's exit runs, so that exit sees a customer already proposed and does
    // not offer its condition over the one the order was saved with.
    cltPropuesto_ = p.clt_codigo.trimmed().toUpper();
    editClt_Codigo->setText(p.clt_codigo);
    // This and the guarded exits below only fill in names and related data; a code that is now
    // refused is reported and the rest of the order still loads.
    ui::guarded([this] { editClt_CodigoExit(); });
    editVen_Codigo->setText(p.ven_codigo);
    ui::guarded([this] { editVen_CodigoExit(); });
    editCpa_Codigo->setText(p.cpa_codigo);
    ui::guarded([this] { editCpa_CodigoExit(); });
    editAlm_Codigo->setText(p.alm_codigo);
    ui::guarded([this] { editAlm_CodigoExit(); });
    editPed_Concepto->setText(p.ped_concepto);
    editmon_codigo->setText(p.mon_codigo);
    // The stored rate is written directly. Calling editmon_codigoExit here would replace it with a
    // newly looked-up one.
    editmon_tasa->setText(num::formatearTasa(p.mon_tasa));

    sgDetalle->reset(0);
    // At least one row, so an order without lines still has somewhere to type.
    sgDetalle->setRowCount(std::max<int>(1, static_cast<int>(p.lineas.size())));
    for (int i = 0; i < p.lineas.size(); ++i) {
        const pedido::Linea& l = p.lineas.at(i);
        auto poner = [&](int c, const QString& t) { sgDetalle->setCells(c, i, t); };
        poner(cArt, l.art_codigo);
        poner(cDescripcion, l.art_descripcion);
        poner(cReferencia, l.art_referencia);
        poner(cUnm, l.unm_codigo);
        poner(cCantidad, num::formatearCantidad(l.cantidad));
        // This mask shows two to four decimals: 12.5 appears as 12.50 and 12.3456 stays whole.
        // lineaDeFila reads the price back from this text, so a shorter mask would change it at
        // the next save.
        poner(cPrecio, num::formatear(l.precio, kMascaraPrecioPedido));
        poner(cPDescuento, num::formatear(l.pdescuento, "##0.00"));
        poner(cImpuesto, num::formatear(l.impuesto, kMonto));
        poner(cTotal, num::formatear(l.neto, report::kMascaraMonto));
        poner(cGravado, l.gravado);
    }
    // Stored totals are shown as saved, not summed again from the lines.
    escribirTotales(p.totales);
    editClt_Codigo->setFocus();
}

void Tfpropedidos::editPed_Codigo_ReferenciaExit()
{
    const QString tdo = editTdo_Codigo_Referencia->text().trimmed();
    const QString texto = editPed_Codigo_Referencia->text().trimmed();
    // Imports only into an order without a number, so a saved order is never overwritten by a
    // quotation.
    if (tdo.isEmpty() || texto.isEmpty() || !editPed_Codigo->text().trimmed().isEmpty()) return;
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    std::optional<cotizacion::Cotizacion> q;
    if (ok && numero > 0) q = cotizacion::LeerCotizacion(Conexion(), tdo, numero);
    // A quotation without lines is treated as not found, since it has nothing to order.
    if (!q || q->lineas.isEmpty()) {
        editPed_Codigo_Referencia->setFocus();
        throw Rechazo(pedido::kReferenciaNoEncontrada);
    }
    // Pending, invoiced and closed quotations may all be ordered.
    if (q->cot_estado == "R") throw Rechazo(pedido::kCotizacionRechazada);
    editPed_Fecha->setDate(q->cot_fecha);
    // Marks the customer as already proposed, so leaving that edit later keeps the quotation's
    // payment condition.
    cltPropuesto_ = q->clt_codigo.trimmed().toUpper();
    editClt_Codigo->setText(q->clt_codigo);
    // The name comes from the quotation itself, which may differ from the one in the customer's
    // record.
    editCliente->setText(q->clt_nombres);
    editVen_Codigo->setText(q->ven_codigo);
    ui::guarded([this] { editVen_CodigoExit(); });
    editCpa_Codigo->setText(q->cpa_codigo);
    ui::guarded([this] { editCpa_CodigoExit(); });
    editAlm_Codigo->setText(q->alm_codigo);
    ui::guarded([this] { editAlm_CodigoExit(); });
    editPed_Concepto->setText(q->cot_concepto);

    sgDetalle->reset(0);
    const QList<pedido::Linea> lineas = pedido::LineasDeCotizacion(*q);
    // One row beyond the lines for adding an article: three quoted lines give four rows.
    sgDetalle->setRowCount(static_cast<int>(lineas.size()) + 1);
    for (int i = 0; i < lineas.size(); ++i) {
        const pedido::Linea& l = lineas.at(i);
        // Every column the order's line is read back from, as a stored order fills them; the
        // price keeps the decimals the quotation priced it with.
        sgDetalle->setCells(cArt, i, l.art_codigo);
        sgDetalle->setCells(cDescripcion, i, l.art_descripcion);
        sgDetalle->setCells(cUnm, i, l.unm_codigo);
        sgDetalle->setCells(cCantidad, i, num::formatearCantidad(l.cantidad));
        sgDetalle->setCells(cPrecio, i, num::formatear(l.precio, kMascaraPrecioPedido));
        sgDetalle->setCells(cPDescuento, i, num::formatear(l.pdescuento, "##0.00"));
        sgDetalle->setCells(cImpuesto, i, num::formatear(l.impuesto, kMonto));
        sgDetalle->setCells(cTotal, i, num::formatear(l.neto, report::kMascaraMonto));
        sgDetalle->setCells(cGravado, i, l.gravado);
    }
    pedido::Totales t;
    // Counts the quotation's lines, not the grid's rows, which include the extra one.
    t.items = static_cast<int>(q->lineas.size());
    t.bruto = q->totales.bruto;
    t.descuento = q->totales.descuento;
    // The subtotal is derived here and the other amounts are copied: a gross of 1,000.00 less a
    // discount of 50.00 gives 950.00.
    t.subtotal = num::redondearMonto(t.bruto - t.descuento);
    t.impuesto = q->totales.impuesto;
    t.neto = q->totales.neto;
    escribirTotales(t);
}

// Prints the stored order, read by type and number, so changes on the screen that were not saved
// do not appear.
void Tfpropedidos::btnImprimirClick()
{
    const QString tdo = editTdo_codigo->text().trimmed();
    if (tdo.isEmpty()) throw Rechazo(pedido::kImprimirSinTipo);
    const QString numero = editPed_Codigo->text().trimmed();
    if (numero.isEmpty()) throw Rechazo(pedido::kImprimirSinNumero);
    const QList<db::Row> filas = pedido::LeerPedidoReporte(Conexion(), tdo, numero.toLongLong());
    if (filas.isEmpty()) throw Rechazo(pedido::kImprimirNoEncontrado);
    const auto r = CrearReportePedido(filas);
    // The document type decides between preview and printer. Its flag is read from the first row,
    // and filas is known not to be empty by now.
    const bool vistaPrevia = filas.first().str("tdo_vista_previa").trimmed().toUpper() == "S";
    if (r && mostrarReporte()) mostrarReporte()(*r, this, vistaPrevia);
}
