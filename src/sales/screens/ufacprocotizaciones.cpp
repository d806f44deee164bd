/*
 * Enters, prices, saves, reloads, prints and closes quotations. The grid cells hold the lines as
 * text: leaving a cell prices its row and adds the totals again, and saving gathers header, rows
 * and displayed totals into one Cotizacion that the cotizacion functions check and store. Leaving
 * the number field runs the opposite way, clearing the form and filling it from the database.
 * Three remembered values decide when work is repeated: ls_art for the article of the row,
 * descuentoAplicado_ for the percentage the lines carry, and cltPropuesto_ for the customer whose
 * terms were proposed. Code that fills header fields calls their exit methods itself to bring in
 * the names.
 */
#include "sales/screens/ufacprocotizaciones.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "invoicing/screens/pantallafactura.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/limitecolumna.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "sales/reports/cotizaciones_impresion.h"

namespace {

using pantallafactura::kMonto;
using pantallafactura::kTotal;
using pantallafactura::texto;
// One name serves the base form, gs_forma_activa and SoltarEntrega, so it is kept here once and
// the three cannot drift apart.
const QString kForma = QStringLiteral("ffacprocotizaciones");

}  // namespace

// Hands out a reference to the function that shows a finished report, so a caller can put another
// in its place. The replacement then holds for every form of this class, since there is one shared
// object.
std::function<void(report::Report&, QWidget*)>& TFFacProCotizaciones::mostrarReporte()
{
    // Built on the first call and kept until the program ends; the default prints the report with
    // the form as its parent widget.
    static std::function<void(report::Report&, QWidget*)> f = [](report::Report& r,
                                                                  QWidget* w) { r.print(w); };
    return f;
}

// The order matters: construir creates the fields that the later steps write to, and the date must
// be in place before ParametrosDefecto, which looks up the currency's rate for that date.
TFFacProCotizaciones::TFFacProCotizaciones(QWidget* parent)
    : TFormaDocumento(kForma, "Cotizaciones", parent)
{
    construir();
    editcot_fecha->setDate(QDate::currentDate());
    ui::guarded([this] { ParametrosDefecto(); });
    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { FormActivate(); }); });
    connect(this, &ui::ChildWindow::closing, this, [this] { FormClose(); });
    resize(960, 620);
}

TFFacProCotizaciones::~TFFacProCotizaciones() = default;

// ---- Layout ----

void TFFacProCotizaciones::construir()
{
    // Two panels side by side, each with its own ui::Fields: document, warehouse, discount,
    // currency and price level on the left; customer, sellers, payment condition and comment on
    // the right.
    auto* panel = cabecera();
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(0, 0, 0, 0);
    auto* izquierda = new QWidget(panel);
    auto* derecha = new QWidget(panel);
    g->addWidget(izquierda, 0, 0);
    g->addWidget(derecha, 0, 1);

    ui::Fields f(izquierda);
    agregarTipoNumero(f, "Tipo Documento", "Número", "editcot_codigo");
    // A second name for the number field agregarTipoNumero has just made, not a new widget; text
    // set through either pointer shows in the same field.
    editcot_codigo = editNumero;
    editcot_fecha = f.date("Fecha", "editcot_fecha");
    // The longer entries span the code and description columns, so that neither half of the
    // header is wider than the screen allows (1366 pixels with "Grabar" in sight).
    f.label("Contacto");
    editclt_contacto = new QLineEdit(izquierda);
    editclt_contacto->setObjectName("editclt_contacto");
    editclt_contacto->setFixedWidth(200);
    ui::limitarAColumna(editclt_contacto, {}, "clt_contacto");
    f.add(editclt_contacto, 2);
    editalm_codigo =
        f.edit("Almacén", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editAlmacen = f.beside("editAlmacen", {.readOnly = true, .width = 180});
    editcot_porciento_descuento =
        f.edit("Descuento", "editcot_porciento_descuento", {.width = 70, .right = true});
    editmon_codigo =
        f.edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 60});
    editmon_tasa = f.edit("Tasa", "editmon_tasa", {.width = 90, .right = true});
    auto* grupo = new QGroupBox(izquierda);
    grupo->setObjectName("rgTipoPrecio");
    auto* lg = new QHBoxLayout(grupo);
    lg->setContentsMargins(4, 0, 4, 0);
    rbPorMayor = new QRadioButton("Por Mayor", grupo);
    rbPorMayor->setObjectName("rbPorMayor");
    rbDetalle = new QRadioButton("Detalle", grupo);
    rbDetalle->setObjectName("rbDetalle");
    lg->addWidget(rbPorMayor);
    lg->addWidget(rbDetalle);
    // A button group is exclusive by default, so checking one price level unchecks the other. That
    // is why the rest of the code just calls setChecked(true) on the wanted one.
    auto* botones = new QButtonGroup(grupo);
    botones->addButton(rbPorMayor);
    botones->addButton(rbDetalle);
    rbPorMayor->setChecked(true);
    f.wide(grupo);
    cbPrecio = f.check("Imprimir Precio", "cbPrecio");
    cbPrecio->setChecked(true);
    f.stretch();

    ui::Fields d(derecha);
    editclt_codigo =
        d.edit("Cliente", "editclt_codigo", {.lookup = true, .upper = true, .width = 90});
    editclt_nombres = d.beside("editclt_nombres", {.width = 180});
    d.label("Direccion");
    editclt_direccion = new QLineEdit(derecha);
    editclt_direccion->setObjectName("editclt_direccion");
    editclt_direccion->setFixedWidth(260);
    ui::limitarAColumna(editclt_direccion, {}, "clt_direccion");
    d.add(editclt_direccion, 2);
    editclt_telefono = d.edit("Telefono", "editclt_telefono", {.width = 140});
    editven_codigo =
        d.edit("Vendedor/Asesor", "editven_codigo", {.lookup = true, .upper = true, .width = 60});
    editvendedor = d.beside("editvendedor", {.readOnly = true, .width = 180});
    asesven_codigo =
        d.edit("Referido por", "asesven_codigo", {.lookup = true, .upper = true, .width = 60});
    editasesor = d.beside("editasesor", {.readOnly = true, .width = 180});
    editcpa_codigo =
        d.edit("Condicion Pago", "editcpa_codigo", {.lookup = true, .upper = true, .width = 60});
    editcondicionpago = d.beside("editcondicionpago", {.readOnly = true, .width = 180});
    editcot_concepto = d.memo("Comentario", "editcot_concepto", 44);
    d.stretch();

    // These handlers are ordinary methods because they have a second use: FormActivate,
    // ParametrosDefecto and mostrarCotizacion call several of them after filling the fields by
    // code.
    ui::onExit(editcot_fecha, [this] { editcot_fechaExit(); });
    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    ui::onExit(editclt_codigo, [this] { editclt_codigoExit(); });
    ui::onExit(editven_codigo, [this] { editven_codigoExit(); });
    ui::onExit(asesven_codigo, [this] { asesven_codigoExit(); });
    ui::onExit(editcpa_codigo, [this] { editcpa_codigoExit(); });
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });
    ui::onExit(editcot_porciento_descuento, [this] { editcot_porciento_descuentoExit(); });

    construirGrid();
    // The captions stand in the order in which escribirTotales fills the amounts; a change to one
    // list must be made in the other.
    definirTotales({"Monto Bruto", "Monto Descuento", "Sub Total", "Monto Impuesto", "Monto Neto"});
    escribirTotales({});

    btnCerrar = agregarBoton("Cerrar", "btnCerrar");
    connect(btnCerrar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnCerrarClick(); }); });
}

void TFFacProCotizaciones::construirGrid()
{
    using C = ColumnaDocumento;
    // The columns the user sees. Net price, discount, tax, cost, tax mark, line and subline also
    // live in cells of the row, so that lineaDeFila can rebuild a whole line from the grid, but
    // they have no heading in this list.
    QList<ColumnaDocumento> cols = {
        {"Artículo", C::Codigo, 100, {}, false, "art_codigo"},
        {"Descripción del Artículo", C::Texto, 280, {}, false, "art_codigo"},
        {"Referencia", C::Texto, 90},
        {"Unidad", C::Codigo, 60, {}, false, "unm_codigo"},
        {"Cantidad", C::Cantidad, 80, kMonto},
        {"Precio", C::Monto, 90, kMonto},
        {"Total", C::Monto, 100, kMonto, true},
    };
    definirColumnas(pantallafactura::ConColumnasOcultas(cols, kColumnas));
    // Total is left out because it is a result: montoExit writes it.
    sgDetalle->setEnterColumns({cArt, cDescripcion, cReferencia, cUnidad, cCantidad, cPrecio});
    sgDetalle->onRowDone = [this](int row) { return filaTerminada(row); };
    // The row now current and the totals follow the rows that moved up.
    pantallafactura::RecalcularAlBorrar(*this, [this] { recalcular(); });
    connect(sgDetalle, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // Remembers the article the row had on arrival, which lets articuloExit tell a changed
        // code from one merely passed over. A row of -1 means there is no current cell, and the
        // last article is then kept.
        if (row >= 0) ls_art = sgDetalle->cells(cArt, row).trimmed();
    });
}

// ---- Life cycle ----

void TFFacProCotizaciones::FormActivate()
{
    // Runs at each activation, not just the first, so the price permission and the names beside
    // the codes are read again when the user comes back to the form.
    gs_forma_activa = kForma;
    // With no user code set, this "S" stands and the price column stays open.
    ls_usr_mod = "S";
    if (!gs_usr_codigo.trimmed().isEmpty()) {
        db::Query u(Conexion(), "select usr_modifica_precio from usuarios "
                                "where usr_codigo = :u and coalesce(usr_estado, 'A') = 'A'");
        u.bind("u", gs_usr_codigo.trimmed()).open();
        // A user who is missing or not active gets no row and counts as "N". An empty usr_estado
        // counts as active through the coalesce in the query.
        ls_usr_mod = u.isEmpty() ? "N" : u.str("usr_modifica_precio").trimmed().toUpper();
    }
    // A user who may not change prices takes the article's.
    sgDetalle->setReadOnlyColumn(cPrecio, !gs_usr_codigo.trimmed().isEmpty() && ls_usr_mod == "N");
    // ParametrosDefecto sets bare codes; these calls bring in the names. The customer goes first
    // because it may replace the payment condition, whose name is then looked up for the right
    // code.
    ui::guarded([this] { editclt_codigoExit(); });
    ui::guarded([this] { editven_codigoExit(); });
    ui::guarded([this] { editcpa_codigoExit(); });
    ui::guarded([this] { editalm_codigoExit(); });
    // In consultation mode the document to show arrives through globals. Both a type and a number
    // above 0 are needed, otherwise the form stays as a new quotation.
    if (gb_modo_consulta && !gs_tdo_codigo_doc.trimmed().isEmpty() && gi_numero_doc > 0) {
        ArgumentosDocumento a;
        a.tdo_codigo = gs_tdo_codigo_doc.trimmed();
        a.numero = gi_numero_doc;
        a.consulta = true;
        abrirDocumento(a);
    }
    cbPrecio->setVisible(!modoConsulta());
}

void TFFacProCotizaciones::FormClose()
{
    // The flag is global, so it is dropped on closing; left on, the next activation of a quotation
    // form would try to open a document again.
    gb_modo_consulta = false;
    pantallafactura::SoltarEntrega(kForma);
}

// Used for a new form and after each clear. Both callers set the date first, as the rate found
// below depends on it.
void TFFacProCotizaciones::ParametrosDefecto()
{
    // A new quotation is in the company's currency, as a new invoice is.
    editmon_codigo->setText(gs_mon_codigo);
    ui::guarded([this] { editmon_codigoExit(); });
    const db::Row par = AbrirParametrosModulo("FAC");
    // Without a parameter row the currency and its rate are already set, and the remaining fields
    // keep what they had.
    if (par.isEmpty()) return;
    // Asks whether the column exists before reading it, so a parameter absent from the row comes
    // out as an empty text.
    auto col = [&par](const char* c) {
        const QString n = QString::fromLatin1(c);
        return par.has(n) ? par.str(n).trimmed() : QString();
    };
    editclt_codigo->setText(col("par_clt_codigo"));
    editven_codigo->setText(col("par_ven_codigo"));
    editcpa_codigo->setText(col("par_cpa_codigo"));
    editalm_codigo->setText(col("par_alm_codigo"));
    // Reaches the line calculation through condiciones, as preciosIncluyen. The next value is used
    // later, when printing, to decide whether the lines are grouped.
    lb_trans_itbis = col("par_transparentar_itbis").toUpper() == "S";
    ls_ct_linea = col("par_agrupar_ct_linea");
}

// Save and close go together: a blocked quotation turns both off, and a clear turns both on again.
void TFFacProCotizaciones::habilitar(bool si)
{
    btnGrabar->setEnabled(si);
    btnCerrar->setEnabled(si);
}

void TFFacProCotizaciones::btnLimpiarClick()
{
    limpiar();
    editcot_concepto->clear();
    editcot_fecha->setDate(QDate::currentDate());
    rbPorMayor->setChecked(true);
    habilitar(true);
    clt_ind_impuesto = true;
    escribirTotales({});
    // The cleared form has no discount on its lines, so the remembered percentage goes back to 0
    // along with the totals.
    descuentoAplicado_ = 0;
    // Forgetting the customer lets the next exit from that field propose price level and payment
    // condition again, even for the same code as before.
    cltPropuesto_.clear();
    ParametrosDefecto();
    editTdo_codigo->setFocus();
}

void TFFacProCotizaciones::btnImprimirClick()
{
    // What is printed is the saved quotation, read again, never the grid.
    ObtenerTituloReporte(gs_loc_codigo);
    // A blank number gives an empty list without touching the database, and so ends in the same
    // refusal as a quotation that was not found.
    const QString numero = editcot_codigo->text().trimmed();
    const QList<db::Row> filas =
        numero.isEmpty() ? QList<db::Row>()
                         : cotizacion::LeerCotizacionReporte(
                               Conexion(), editTdo_codigo->text(), numero.toLongLong());
    if (filas.isEmpty()) throw Rechazo(cotizacion::kTransaccionNoEncontrada);
    OpcionesImpresionCotizacion o;
    // Grouping, price switch, currency and referrer come from the form as it stands; the
    // quotation's rows come from the database.
    o.agrupado = ls_ct_linea.trimmed().toUpper() == "S";
    o.imprimirPrecio = cbPrecio->isChecked();
    o.moneda = editmon_codigo->text();
    o.referidoCodigo = asesven_codigo->text();
    o.referidoNombre = editasesor->text();
    o.tituloSubrayado = gb_loc_indicador_rep;
    const auto r = CrearReporteCotizacion(filas, o);
    // The function is tested as well as the report, because a caller may have set it to an empty
    // one, and calling an empty std::function throws.
    if (r && mostrarReporte()) mostrarReporte()(*r, this);
}

// ---- Header exits ----

void TFFacProCotizaciones::editTdo_codigoExit()
{
    const QString tdo = editTdo_codigo->text().trimmed();
    // The old name goes before the check, so a refused type is not left with the description of
    // the previous one.
    editdocumento->clear();
    if (tdo.isEmpty()) return;
    try {
        editdocumento->setText(cotizacion::VerificarTipoCotizacion(Conexion(), tdo));
    } catch (const Rechazo&) {
        editTdo_codigo->setFocus();
        // Passed on after the focus is back in the field, so that the caller still gets the
        // refusal.
        throw;
    }
}

void TFFacProCotizaciones::editcot_fechaExit()
{
    pantallafactura::VerificarFecha(editcot_fecha, cotizacion::kFechaNoValida);
}

void TFFacProCotizaciones::editcot_porciento_descuentoExit()
{
    // The saved lines carry the header's percentage: a new one is applied to every line at once,
    // so the header and the lines never disagree.
    if (num::leer(editcot_porciento_descuento->text()) != descuentoAplicado_) recalcular();
    editcot_fechaExit();
}

void TFFacProCotizaciones::editalm_codigoExit()
{
    pantallafactura::NombreAlmacen(editalm_codigo, editAlmacen);
}

void TFFacProCotizaciones::editclt_codigoExit()
{
    const QString clt = editclt_codigo->text().trimmed();
    if (clt.isEmpty()) {
        // With no customer the lines are calculated as for one who pays the tax.
        clt_ind_impuesto = true;
        return;
    }
    db::Row r;
    const QString nombre = BuscarCliente(clt, &r);
    // An unknown code changes nothing: name, address, tax mark and proposed terms stay as they
    // were.
    if (r.isEmpty()) return;
    editclt_nombres->setText(nombre.trimmed());
    editclt_direccion->setText(r.str("clt_direccion"));
    editclt_telefono->setText(r.str("clt_telefono"));
    clt_ind_impuesto = r.str("clt_paga_itbis").trimmed().toUpper() == "S";
    // A customer chosen proposes its own price level and payment condition (a condition it has
    // none of leaves the one in place); the same customer again leaves what the user set.
    if (clt.toUpper() == cltPropuesto_) return;
    // Kept in upper case, so "c01" and "C01" are the same customer and the second does not bring
    // the proposals back over the user's choices.
    cltPropuesto_ = clt.toUpper();
    (r.str("clt_precio_pormayor").trimmed().toUpper() == "S" ? rbPorMayor : rbDetalle)
        ->setChecked(true);
    const QString cpa = r.str("cpa_codigo").trimmed();
    if (!cpa.isEmpty()) {
        editcpa_codigo->setText(cpa);
        ui::guarded([this] { editcpa_codigoExit(); });
    }
}

void TFFacProCotizaciones::editven_codigoExit()
{
    pantallafactura::NombreVendedor(editven_codigo, editvendedor);
}

void TFFacProCotizaciones::asesven_codigoExit()
{
    const QString ven = asesven_codigo->text().trimmed();
    // Cleared first so that no earlier name remains. An unknown seller sends the focus back here
    // without throwing a refusal.
    editasesor->clear();
    if (ven.isEmpty()) return;
    db::Row r;
    editasesor->setText(BuscarVendedor(ven, &r));
    if (r.isEmpty()) asesven_codigo->setFocus();
}

void TFFacProCotizaciones::editcpa_codigoExit()
{
    pantallafactura::NombreCondicionPago(editcpa_codigo, editcondicionpago);
}

void TFFacProCotizaciones::editmon_codigoExit()
{
    // An unknown currency takes the focus back with its refusal.
    pantallafactura::PonerTasaMoneda(Conexion(), editmon_codigo, editmon_tasa,
                                     editcot_fecha->text());
}

// ---- Lines ----

cotizacion::Condiciones TFFacProCotizaciones::condiciones() const
{
    // Gathers what CalcularLinea needs beyond the line itself: company tax rate, location,
    // customer, price mode and the discount now typed. Built afresh on each call, so a change in
    // the header counts from the next calculation on.
    cotizacion::Condiciones k;
    k.tasaItbis = gr_cia_itbis;
    k.localidadNcf = gb_loc_ind_ncf;
    k.clientePaga = clt_ind_impuesto;
    k.preciosIncluyen = lb_trans_itbis;
    k.porcientoDescuento = num::leer(editcot_porciento_descuento->text());
    return k;
}

// The reverse of the cell writes in montoExit and mostrarCotizacion; a value added to the line has
// to be handled in all three, or it is lost between grid and database.
cotizacion::Linea TFFacProCotizaciones::lineaDeFila(int row) const
{
    auto celda = [&](int c) { return sgDetalle->cells(c, row).trimmed(); };
    auto numeroDe = [&](int c) { return num::leer(sgDetalle->cells(c, row)); };
    cotizacion::Linea l;
    l.art_codigo = celda(cArt);
    l.art_descripcion = sgDetalle->cells(cDescripcion, row);
    l.unm_codigo = celda(cUnidad);
    l.lin_codigo = celda(cLinea);
    l.sbl_codigo = celda(cSublinea);
    // A row with no tax mark yet counts as taxed, which agrees with the "S" articuloExit writes
    // for a blank article.
    l.gravado = celda(cGravado).isEmpty() ? QStringLiteral("S") : celda(cGravado).toUpper();
    l.cantidad = numeroDe(cCantidad);
    // The price typed in the grid is precio_itbis; precio is the one CalcularLinea worked out and
    // montoExit stored in cPrecioNeto.
    l.precio_itbis = numeroDe(cPrecio);
    l.precio = numeroDe(cPrecioNeto);
    l.bruto = numeroDe(cTotal);
    l.descuento = numeroDe(cDescuento);
    l.impuesto = numeroDe(cImpuesto);
    l.costo_unitario = numeroDe(cCosto);
    l.costo_total = numeroDe(cCostoTotal);
    return l;
}

// Leaving the article fills the row but does not total it; the amounts follow when quantity or
// price is left. The other columns need no work.
bool TFFacProCotizaciones::celdaExit(int col, int row)
{
    if (col == cArt) return articuloExit(row);
    if (col == cCantidad || col == cPrecio) montoExit(row);
    return true;
}

bool TFFacProCotizaciones::articuloExit(int row)
{
    auto poner = [&](int c, const QString& t) { sgDetalle->setCells(c, row, t); };
    // A row whose article was erased loses its cost and goes back to taxed, so nothing of the old
    // article weighs on it.
    if (sgDetalle->cells(cArt, row).trimmed().isEmpty()) {
        poner(cGravado, "S");
        poner(cCosto, QString());
        poner(cCostoTotal, QString());
        return true;
    }
    const db::Row art = pantallafactura::BuscarArticuloCelda(Conexion(), sgDetalle, cArt, row);
    if (art.isEmpty()) return true;
    const QString codigo = art.str("art_codigo").trimmed();
    // The code as the article record has it replaces what was typed, and it is this form that is
    // compared with ls_art. If A1 is left again with 150.00 in the price, the 150.00 stays;
    // changing A1 to A2 brings in the price of A2.
    poner(cArt, codigo);
    poner(cDescripcion, art.str("art_descripcion"));
    // A price already typed for the same article stays.
    if (!(num::leer(sgDetalle->cells(cPrecio, row)) > 0 && codigo == ls_art)) {
        // art_precio is the retail price and art_otro_precio the wholesale one.
        double precio = art.dbl(rbDetalle->isChecked() ? "art_precio" : "art_otro_precio");
        // An article without a wholesale price is quoted at its retail one, and the user told,
        // never at 0.00.
        if (!rbDetalle->isChecked() && !(precio > 0)) {
            precio = art.dbl("art_precio");
            ui::informar("El artículo " + codigo +
                         " no tiene precio Por Mayor; se cotiza a su precio Detalle.");
        }
        poner(cPrecio, texto(precio));
    }
    poner(cUnidad, art.str("unm_codigo").trimmed());
    poner(cGravado, art.str("art_ind_impuesto").trimmed().toUpper());
    poner(cLinea, art.str("lin_codigo").trimmed());
    poner(cSublinea, art.str("sbl_codigo").trimmed());
    // A generic article is classed as the line above it.
    if (art.str("art_ind_generico").trimmed().toUpper() == "S" && row > 0) {
        // Takes the place of the article's own line and subline written just above. The first row
        // has nothing above it and keeps its own.
        poner(cLinea, sgDetalle->cells(cLinea, row - 1));
        poner(cSublinea, sgDetalle->cells(cSublinea, row - 1));
    }
    const double costo =
        cotizacion::CostoUnitario(Conexion(), art, editalm_codigo->text(), gs_costo_utilizado,
                                  num::leer(editmon_tasa->text()));
    poner(cCosto, texto(costo));
    // A first figure from the quantity already in the row: 3 units at a cost of 40 give 120.
    // montoExit works it out again.
    poner(cCostoTotal, texto(num::leer(sgDetalle->cells(cCantidad, row)) * costo));
    // Set last, since the price test above needs the previous article.
    ls_art = codigo;
    return true;
}

// Recalculates one row and then the totals of the whole grid. The order is cost, formatting,
// calculation: lineaDeFila reads the cells, so they must hold their final inputs before it runs.
void TFFacProCotizaciones::montoExit(int row)
{
    auto poner = [&](int c, const QString& t) { sgDetalle->setCells(c, row, t); };
    const QString codigo = sgDetalle->cells(cArt, row).trimmed();
    if (!codigo.isEmpty()) {
        db::Query a(Conexion(), "select art_porciento_estandar from articulos where cia_codigo = "
                                ":cia and tpi_codigo = :tpi and art_codigo = :art");
        a.bind("cia", gs_cia_codigo).bind("tpi", gs_tpi_codigo).bind("art", codigo).open();
        // An article that is not found gives 0 and keeps the cost articuloExit wrote. With 35
        // percent and a price of 200 the cost becomes 70, and it follows each change of price.
        const double estandar = a.isEmpty() ? 0 : a.dbl("art_porciento_estandar");
        // Articles costed as a share of their price.
        if (estandar > 0)
            poner(cCosto, texto(num::leer(sgDetalle->cells(cPrecio, row)) * estandar / 100.0));
    }
    // Quantity and price are rewritten in their display format before the line is read, so the
    // total agrees with the figures on screen. Blank cells stay blank.
    for (int c : {cCantidad, cPrecio})
        if (!sgDetalle->cells(c, row).trimmed().isEmpty())
            poner(c, num::formatear(num::leer(sgDetalle->cells(c, row)), kMonto));
    cotizacion::Linea l = lineaDeFila(row);
    cotizacion::CalcularLinea(l, condiciones());
    poner(cCostoTotal, texto(l.costo_total));
    poner(cPrecioNeto, texto(l.precio));
    poner(cTotal, num::formatear(l.bruto, kMonto));
    poner(cDescuento, texto(l.descuento));
    poner(cImpuesto, num::formatear(l.impuesto, kMonto));
    QList<cotizacion::Linea> lineas;
    // Totals are added from the rows afresh, not adjusted by a difference, so changed or deleted
    // rows leave no remainder behind.
    for (int r = 0; r < sgDetalle->rowCount(); ++r) lineas << lineaDeFila(r);
    escribirTotales(cotizacion::SumarTotales(lineas));
}

// Applies the current header terms to the rows in use. Each montoExit makes a query for its
// article and sums the grid again: 10 filled rows and a blank one mean 10 queries and 110 row
// readings.
void TFFacProCotizaciones::recalcular()
{
    // Noted before the rows are done, as they are calculated with this same percentage; the
    // discount exit and the save compare against it to see whether anything changed.
    descuentoAplicado_ = num::leer(editcot_porciento_descuento->text());
    for (int r = 0; r < sgDetalle->rowCount(); ++r)
        if (!sgDetalle->isRowEmpty(r)) montoExit(r);
    // With just one blank row montoExit did not run, and the totals of the deleted lines would
    // remain on display.
    if (sgDetalle->rowCount() == 1 && sgDetalle->isRowEmpty(0)) escribirTotales({});
}

bool TFFacProCotizaciones::filaTerminada(int row)
{
    // Warnings only: a line without a total is simply not saved.
    if (!(num::leer(sgDetalle->cells(cCantidad, row)) > 0)) ui::advertir(cotizacion::kSinCantidad);
    if (!(num::leer(sgDetalle->cells(cPrecio, row)) > 0)) ui::advertir(cotizacion::kSinPrecio);
    return true;
}

void TFFacProCotizaciones::escribirTotales(const cotizacion::Totales& t)
{
    fijarTotal(tBruto, num::formatear(t.bruto, kTotal));
    fijarTotal(tDescuento, num::formatear(t.descuento, kTotal));
    fijarTotal(tSubtotal, num::formatear(t.subtotal, kTotal));
    fijarTotal(tImpuesto, num::formatear(t.impuesto, kTotal));
    fijarTotal(tNeto, num::formatear(t.neto, kTotal));
}

// ---- Save, load and closing ----

cotizacion::Cotizacion TFFacProCotizaciones::cotizacionEnPantalla() const
{
    cotizacion::Cotizacion q;
    q.tdo_codigo = editTdo_codigo->text().trimmed();
    // A blank number converts to 0, the value a new quotation carries into the save.
    q.cot_codigo = editcot_codigo->text().trimmed().toLongLong();
    q.cot_fecha = editcot_fecha->date();
    q.clt_codigo = editclt_codigo->text().trimmed();
    q.clt_nombres = editclt_nombres->text();
    q.clt_direccion = editclt_direccion->text();
    q.clt_telefono = editclt_telefono->text();
    q.clt_contacto = editclt_contacto->text();
    q.ven_codigo = editven_codigo->text().trimmed();
    q.ven_codigo_asesor = asesven_codigo->text().trimmed();
    q.cpa_codigo = editcpa_codigo->text().trimmed();
    q.alm_codigo = editalm_codigo->text().trimmed();
    q.cot_concepto = editcot_concepto->toPlainText();
    q.cot_porciento_descuento = num::leer(editcot_porciento_descuento->text());
    q.mon_codigo = editmon_codigo->text().trimmed();
    q.mon_tasa = num::leer(editmon_tasa->text());
    // "1" is wholesale and "2" retail. mostrarCotizacion reads it back the same way, taking
    // whatever is not "1" as retail.
    q.cot_tipo_precio = rbDetalle->isChecked() ? "2" : "1";
    // The totals are read back from the display, so the saved header has the amounts the user saw,
    // in their displayed precision. They must be up to date before this is called.
    q.totales = {totalNumero(tBruto), totalNumero(tDescuento), totalNumero(tSubtotal),
                 totalNumero(tImpuesto), totalNumero(tNeto)};
    for (int r = 0; r < sgDetalle->rowCount(); ++r) q.lineas << lineaDeFila(r);
    return q;
}

// The discount is settled first, then the form is read once into q; checks and save both work on
// that copy.
void TFFacProCotizaciones::btnGrabarClick()
{
    // A percentage typed without leaving the field reaches the lines before they are saved.
    if (num::leer(editcot_porciento_descuento->text()) != descuentoAplicado_) recalcular();
    cotizacion::Cotizacion q = cotizacionEnPantalla();
    const QString numero = editcot_codigo->text().trimmed();
    bool ok = true;
    // A text such as "12a" also converts to 0, and without this test it would go on to the save
    // looking like a new quotation. Zero and negative numbers are refused too.
    if (!numero.isEmpty() && !(numero.toLongLong(&ok) > 0 && ok)) {
        editcot_codigo->setFocus();
        throw Rechazo(cotizacion::NoEncontrada(q.tdo_codigo, numero));
    }
    // The first thing found missing gets the focus before the refusal is thrown, so the user lands
    // on the field to fill in.
    if (const auto falta = cotizacion::VerificarCotizacion(q)) {
        using C = cotizacion::Campo;
        switch (falta->campo) {
            case C::Vendedor:
                editven_codigo->setFocus();
                break;
            case C::Condicion:
                editcpa_codigo->setFocus();
                break;
            case C::Tipo:
                editTdo_codigo->setFocus();
                break;
            case C::Fecha:
                editcot_fecha->setFocus();
                break;
            // Both lead to the currency, because leaving that field is what looks up the rate.
            case C::Moneda:
            case C::Tasa:
                editmon_codigo->setFocus();
                break;
        }
        throw Rechazo(falta->texto);
    }
    // A false result ends quietly: no message, no signal, and the number field stays as it was.
    if (!cotizacion::GrabarCotizacion(Conexion(), q)) return;
    // Taken from q after the save, so a quotation entered without a number now shows its own. The
    // signal comes last, when the field already has it.
    editcot_codigo->setText(QString::number(q.cot_codigo));
    ui::informar(cotizacion::kGrabada);
    Q_EMIT documentoGrabado(q.cot_codigo);
}

void TFFacProCotizaciones::editcot_codigoExit()
{
    // Held in a local, like the type below, because btnLimpiarClick empties the form before the
    // quotation is read; both are written back afterwards. Within this method the name hides the
    // texto function used for cell values.
    const QString texto = editcot_codigo->text().trimmed();
    if (texto.isEmpty()) {
        editcot_fecha->setDate(QDate::currentDate());
        // Leaving the number blank means a new quotation, so the buttons come back, except in
        // consultation mode.
        if (!modoConsulta()) habilitar(true);
        return;
    }
    const QString tdo = editTdo_codigo->text().trimmed();
    // Clears before reading, so nothing of the previous quotation mixes with the new one. It also
    // turns the buttons on, and mostrarCotizacion may then turn them off.
    btnLimpiarClick();
    editTdo_codigo->setText(tdo);
    editdocumento->setText(BuscarTipoDocumento(tdo));
    editcot_codigo->setText(texto);
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    std::optional<cotizacion::Cotizacion> q;
    // A text that is not a number above 0 skips the reading and leaves q empty, so it gets the
    // same refusal as a number that does not exist.
    if (ok && numero > 0) q = cotizacion::LeerCotizacion(Conexion(), tdo, numero);
    if (!q) {
        editcot_codigo->setFocus();
        throw Rechazo(cotizacion::NoEncontrada(tdo, texto));
    }
    mostrarCotizacion(*q);
}

void TFFacProCotizaciones::mostrarCotizacion(const cotizacion::Cotizacion& q)
{
    // An empty text means the quotation may be changed. Otherwise the user is told why not and the
    // buttons go off, but loading goes on so that it can be looked at.
    const QString bloqueo = cotizacion::Bloqueo(q.cot_estado, q.cot_ind_cerrada);
    if (!bloqueo.isEmpty()) {
        ui::informar(bloqueo);
        habilitar(false);
    }
    editcot_fecha->setDate(q.cot_fecha);
    // The saved customer counts as already proposed. The focus ends in that field, and leaving it
    // would otherwise replace the saved price level and payment condition with the customer's
    // current ones.
    cltPropuesto_ = q.clt_codigo.trimmed().toUpper();
    editclt_codigo->setText(q.clt_codigo);
    editclt_nombres->setText(q.clt_nombres);
    editclt_telefono->setText(q.clt_telefono);
    editclt_direccion->setText(q.clt_direccion);
    editven_codigo->setText(q.ven_codigo);
    ui::guarded([this] { editven_codigoExit(); });
    asesven_codigo->setText(q.ven_codigo_asesor);
    ui::guarded([this] { asesven_codigoExit(); });
    editcpa_codigo->setText(q.cpa_codigo);
    ui::guarded([this] { editcpa_codigoExit(); });
    editalm_codigo->setText(q.alm_codigo);
    ui::guarded([this] { editalm_codigoExit(); });
    editclt_contacto->setText(q.clt_contacto);
    editcot_concepto->setPlainText(q.cot_concepto);
    editcot_porciento_descuento->setText(num::formatear(q.cot_porciento_descuento, "##0.00"));
    // Read back from the field, not from q: a stored 3.333 shows as 3.33, and comparing 3.33 with
    // 3.333 later would recalculate a quotation nobody had touched.
    descuentoAplicado_ = num::leer(editcot_porciento_descuento->text());
    // The saved rate is kept by not calling editmon_codigoExit here, which would look the rate up
    // again.
    editmon_tasa->setText(num::formatearTasa(q.mon_tasa));
    editmon_codigo->setText(q.mon_codigo);
    (q.cot_tipo_precio == "1" ? rbPorMayor : rbDetalle)->setChecked(true);
    // Totals and lines are shown as saved and do not pass through montoExit, so opening a
    // quotation does not reprice it under today's parameters.
    escribirTotales(q.totales);

    sgDetalle->reset(0);
    // One row more than the lines leaves a blank one for the next entry: 3 lines give 4 rows.
    sgDetalle->setRowCount(static_cast<int>(q.lineas.size()) + 1);
    for (int i = 0; i < q.lineas.size(); ++i) {
        const cotizacion::Linea& l = q.lineas.at(i);
        auto poner = [&](int c, const QString& t) { sgDetalle->setCells(c, i, t); };
        poner(cArt, l.art_codigo);
        poner(cDescripcion, l.art_descripcion);
        poner(cUnidad, l.unm_codigo);
        poner(cCantidad, num::formatearCantidad(l.cantidad));
        poner(cPrecioNeto, texto(l.precio));
        poner(cTotal, num::formatear(l.bruto, kMonto));
        poner(cDescuento, texto(l.descuento));
        poner(cImpuesto, num::formatear(l.impuesto, kMonto));
        poner(cGravado, l.gravado);
        poner(cPrecio, num::formatear(l.precio_itbis, kMonto));
        poner(cLinea, l.lin_codigo);
        poner(cSublinea, l.sbl_codigo);
        poner(cCosto, texto(l.costo_unitario));
        poner(cCostoTotal, texto(l.costo_total));
    }
    editclt_codigo->setFocus();
}

void TFFacProCotizaciones::btnCerrarClick()
{
    // Type and number are all that closing uses; changes on the form that were not saved take no
    // part in it.
    const QString tdo = editTdo_codigo->text().trimmed();
    if (tdo.isEmpty()) {
        editTdo_codigo->setFocus();
        throw Rechazo(cotizacion::kFaltaTipo);
    }
    const QString numero = editcot_codigo->text().trimmed();
    if (numero.isEmpty()) {
        editcot_codigo->setFocus();
        throw Rechazo(cotizacion::kFaltaNumero);
    }
    // Asked before the database is touched, so declining leaves the quotation as it was.
    if (!ui::confirmarDosVeces(cotizacion::kPreguntaCerrar, cotizacion::kSeguroCerrar, false))
        return;
    bool cerrada = false;
    try {
        cerrada = cotizacion::CerrarCotizacion(Conexion(), tdo, numero.toLongLong());
    } catch (const db::Error& e) {
        // A database error is shown here with the notice that closing was cancelled, and the
        // method ends; refusals are thrown to the caller instead.
        ui::mostrarError(cotizacion::kCierreCancelado + e.text());
        return;
    }
    // False without an error means that no quotation had this type and number.
    if (!cerrada) {
        editcot_codigo->setFocus();
        throw Rechazo(cotizacion::NoEncontrada(tdo, numero));
    }
    ui::informar(cotizacion::kCerradaBien);
}
