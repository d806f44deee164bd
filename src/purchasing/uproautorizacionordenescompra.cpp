/*
 * Loads a stored purchase order so that it can be corrected, authorised, cancelled or printed.
 * Header exits check their codes, and the supplier's exit also sets the two ITBIS flags that
 * condiciones() feeds into the line calculations. Leaving a grid cell validates it and
 * recalculates the row, with hidden cells carrying the unrounded cost, the typed cost, the tax
 * mark and the original item number. Authorising and cancelling act on the stored order by type
 * and number, while saving sends the grid and then reloads it. Button states follow the order's
 * state after each load or action.
 */
#include "purchasing/uproautorizacionordenescompra.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "core/busquedas.h"
#include "core/consultas.h"
#include "core/datamodulo.h"
#include "core/errores.h"
#include "core/globals.h"
#include "core/itbis.h"
#include "inventory/articulos_reglas.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/ordenes_impresion.h"

namespace {

// Put into gs_forma_activa on activation. It differs from the name given to the base constructor,
// so the two strings are not interchangeable.
const QString kForma = QStringLiteral("FProOrdenesCompras");
const QString kCantidad = QStringLiteral("#,###,##0.00");
const QString kCosto = QStringLiteral("#,###,##0.0000");

// Looks the connection up at each call, so nothing here holds on to it; fdatamodulo must be set
// before a database exit or action runs.
db::Connection& conexion()
{
    return fdatamodulo->principal();
}

// Reads a stored yes/no mark: "s " counts as yes, while "N", blank or other text counts as no.
bool esS(const QString& s)
{
    return s.trimmed().toUpper() == "S";
}

}  // namespace

std::function<void(report::Report&, QWidget*)>& TFProAutorizacionOrdenesCompras::mostrarReporte()
{
    // One static function shared by all windows of this class; the returned reference lets a
    // caller replace it. btnImprimirClick accepts an empty one and then shows nothing.
    static std::function<void(report::Report&, QWidget*)> f = [](report::Report& r, QWidget* w) {
        r.print(w);
    };
    return f;
}

TFProAutorizacionOrdenesCompras::TFProAutorizacionOrdenesCompras(QWidget* parent)
    : TFormaDocumento("FProAutorizacionOrdenesCompras",
                      "Autorizacion/Anulación de Ordenes de Compra", parent)
{
    // The header is split into two side-by-side widgets, each filled by its own Fields builder:
    // order data on the left; supplier, warehouse and payment terms on the right.
    auto* panel = cabecera();
    auto* l = new QHBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    auto* izquierda = new QWidget(panel);
    auto* derecha = new QWidget(panel);
    l->addWidget(izquierda);
    l->addWidget(derecha);

    ui::Fields f(izquierda);
    agregarTipoNumero(f, "Tipo Documento", "Número", "edittri_codigo");
    // Valid only after agregarTipoNumero has created the pair; the exits of both edits come
    // through the base, which is why they are missing from the onExit list below.
    edittri_codigo = editNumero;
    editTdo_codigo->setMaxLength(4);
    edittri_fecha = f.date("Fecha Orden", "edittri_fecha");
    edittri_concepto = f.edit("Concepto", "edittri_concepto", {.maxLength = 200});
    edi2tdo_codigo = f.edit("Requisición: Tipo", "edi2tdo_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editord_codigo = f.edit("Número", "editord_codigo", {.width = 90, .right = true});
    f.stretch();

    ui::Fields d(derecha);
    editsup_codigo = d.edit("Suplidor", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 90, .maxLength = 10});
    editSuplidor = d.beside("editSuplidor", {.readOnly = true, .width = 260});
    editalm_codigo = d.edit("Almacén", "editalm_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editAlmacen = d.beside("editAlmacen", {.readOnly = true, .width = 260});
    editcpa_codigo = d.edit("Condición Pago", "editcpa_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editCondicionPago = d.beside("editCondicionPago", {.readOnly = true, .width = 260});
    d.stretch();

    ui::onExit(edittri_fecha, [this] { edittri_fechaExit(); });
    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
    ui::onExit(editcpa_codigo, [this] { editcpa_codigoExit(); });
    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    ui::onExit(edi2tdo_codigo, [this] { edi2tdo_codigoExit(); });
    ui::onExit(editord_codigo, [this] { editord_codigoExit(); });

    using C = ColumnaDocumento;
    // Cells are addressed by column constants, so this order must agree with them. The four
    // untitled columns at the end hold what the visible cells cannot: tax mark, net cost, typed
    // cost and original item number.
    definirColumnas({{"Artículo", C::Codigo, 100, {}, false, "art_codigo"},
                     {"Descripción del Artículo", C::Texto, 280, {}, true},
                     {"Cantidad", C::Cantidad, 85, kCantidad},
                     {"Unidad", C::Codigo, 60, {}, false, "unm_codigo"},
                     {"Costo Unit.", C::Monto, 100, kCosto},
                     {"Descuento", C::Monto, 80, kCantidad},
                     {"Itbis", C::Monto, 90, kCantidad, true},
                     {"Importe", C::Monto, 100, kCantidad, true},
                     {QString(), C::Texto, -1, {}, true},
                     {QString(), C::Monto, -1, {}, true},
                     {QString(), C::Monto, -1, {}, true},
                     {QString(), C::Texto, -1, {}, true}});
    sgDetalle->setEnterColumns({cArticulo, cCantidad, cUnidad, cCosto, cDescuento});
    sgDetalle->onRowDone = [this](int row) { return filaTerminada(row); };

    btnGrabar->setText("Grabar Cambios");
    btnAutorizar = agregarBoton("Autorizar Orden", "btnAutorizar");
    btnCancelar = agregarBoton("Cancelar Orden", "btnCancelar");
    // The two added buttons need their own guarded wrapper, because their handlers throw Rechazo
    // and an exception must not escape into Qt's event loop.
    connect(btnAutorizar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnAutorizarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnCancelarClick(); }); });

    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { activar(); }); });
    connect(this, &ui::ChildWindow::closing, this, [] { gs_forma_activa.clear(); });
    edittri_fecha->setDate(QDate::currentDate());
    resize(1000, 600);
}

void TFProAutorizacionOrdenesCompras::activar()
{
    gs_forma_activa = kForma;
    // Today goes into an empty date only: a loaded order keeps its own.
    if (edittri_fecha->isBlank()) edittri_fecha->setDate(QDate::currentDate());
}

// Sets the three order actions together so that a state cannot leave one of them behind from the
// previous order. Printing is not covered; btnImprimirClick makes its own check.
void TFProAutorizacionOrdenesCompras::habilitarAcciones(bool grabar, bool autorizar,
                                                        bool cancelar)
{
    btnGrabar->setEnabled(grabar);
    btnAutorizar->setEnabled(autorizar);
    btnCancelar->setEnabled(cancelar);
}

// ---- Header exits ----

void TFProAutorizacionOrdenesCompras::editTdo_codigoExit()
{
    const QString tdo = editTdo_codigo->text().trimmed();
    editdocumento->clear();
    if (tdo.isEmpty()) return;
    db::Row fila;
    editdocumento->setText(BuscarTipoDocumentoEdit(tdo, &fila));
    // Stricter than a plain lookup: a type that gives back no row is refused just like one whose
    // kind is not "OC".
    if (fila.isEmpty() || fila.str("tdo_tipo").trimmed().toUpper() != "OC") {
        editTdo_codigo->setFocus();
        throw Rechazo(ordenes::kNoEsOrdenAutorizacion);
    }
}

void TFProAutorizacionOrdenesCompras::edittri_fechaExit()
{
    // Only a filled but invalid date is refused; a blank one lets the user leave the field.
    if (!edittri_fecha->isBlank() && !edittri_fecha->date().isValid()) {
        edittri_fecha->setFocus();
        throw Rechazo(ordenes::kFechaNoValida);
    }
}

void TFProAutorizacionOrdenesCompras::editsup_codigoExit()
{
    editSuplidor->clear();
    const QString sup = editsup_codigo->text().trimmed();
    // The defaults, ITBIS charged and prices without it, are set before the lookup. A blank
    // supplier, or a lookup that throws, therefore leaves these values and not those of the
    // previous supplier.
    ls_ind_itbis = "S";
    ls_transparentar = "N";
    if (sup.isEmpty()) return;
    db::Row fila;
    editSuplidor->setText(BuscarSuplidorEdit(
        sup, [this] { editsup_codigo->setFocus(); }, &fila));
    ls_ind_itbis = esS(fila.str("sup_ind_itbis")) ? "S" : "N";
    ls_transparentar = esS(fila.str("sup_transparentar_itbis")) ? "S" : "N";
}

void TFProAutorizacionOrdenesCompras::editcpa_codigoExit()
{
    editCondicionPago->clear();
    const QString cpa = editcpa_codigo->text().trimmed();
    if (cpa.isEmpty()) return;
    editCondicionPago->setText(
        BuscarCondicionPagoEdit(cpa, [this] { editcpa_codigo->setFocus(); }));
}

void TFProAutorizacionOrdenesCompras::editalm_codigoExit()
{
    editAlmacen->clear();
    const QString alm = editalm_codigo->text().trimmed();
    if (alm.isEmpty()) return;
    // Only the name is looked up here; no further check against the working location follows.
    editAlmacen->setText(BuscarAlmacenEdit(alm, false, [this] { editalm_codigo->setFocus(); }));
}

void TFProAutorizacionOrdenesCompras::edi2tdo_codigoExit()
{
    const QString tdo = edi2tdo_codigo->text().trimmed();
    if (tdo.isEmpty()) return;
    // Requests are saved with types of kind "SC".
    const auto tipo = ordenes::TipoDeClase(conexion(), tdo, "SC");
    if (!tipo || tipo->isEmpty()) {
        edi2tdo_codigo->setFocus();
        // A missing value means that the type was not found; an empty one means that it exists but
        // is of another kind.
        throw Rechazo(tipo ? ordenes::kTipoRefNoValido : ordenes::kTipoRefNoEncontrado);
    }
}

void TFProAutorizacionOrdenesCompras::editord_codigoExit()
{
    const QString texto = editord_codigo->text().trimmed();
    const QString tdo = edi2tdo_codigo->text().trimmed();
    // Both halves of the reference are needed to find a request, so with either one blank the exit
    // does nothing and the screen stays as it is.
    if (texto.isEmpty() || tdo.isEmpty()) return;
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    const QList<db::Row> filas = ok && numero > 0
                                     ? ordenes::LeerSolicitudCotizacion(conexion(), tdo, numero)
                                     : QList<db::Row>();
    if (filas.isEmpty()) {
        editord_codigo->setFocus();
        throw Rechazo(ordenes::kNoEncontrada);
    }
    const db::Row& h = filas.first();
    // Checked before anything is written, so a rejected request leaves the header and grid
    // untouched.
    if (h.str("tri_estado").trimmed().toUpper() == "R") {
        editord_codigo->setFocus();
        throw Rechazo(ordenes::kRechazada);
    }
    edittri_fecha->setDate(h.date("tri_fecha"));
    edittri_concepto->setText(h.str("tri_concepto"));
    editsup_codigo->setText(h.str("sup_codigo").trimmed());
    // Runs the exit by hand, since setting the text from code is not leaving the field: it brings
    // the supplier's name and ITBIS flags. Under guarded, a refusal does not stop the rest of the
    // load.
    ui::guarded([this] { editsup_codigoExit(); });
    editalm_codigo->setText(h.str("alm_codigo").trimmed());
    ui::guarded([this] { editalm_codigoExit(); });
    // The grid is replaced, not extended. The request supplies article, description and quantity;
    // filaTerminada still asks for a cost. The original item cell stays blank, so linea() gives
    // these lines itemOriginal 0.
    sgDetalle->reset(0);
    int r = 0;
    for (const db::Row& l : filas) {
        if (l.isNull("dti_item")) continue;
        sgDetalle->setRowCount(r + 1);
        sgDetalle->setCells(cArticulo, r, l.str("art_codigo").trimmed());
        sgDetalle->setCells(cDescripcion, r, l.str("art_descripcion").trimmed());
        escribirNumero(cCantidad, r, l.dbl("dti_cantidad"));
        ++r;
    }
    sgDetalle->ensureEntryRow();
}

// ---- Stored order ----

void TFProAutorizacionOrdenesCompras::edittri_codigoExit()
{
    const QString texto = edittri_codigo->text().trimmed();
    if (texto.isEmpty()) return;
    bool ok = false;
    const qint64 numeroOrden = texto.toLongLong(&ok);
    const QList<db::Row> filas =
        ok && numeroOrden > 0
            ? ordenes::LeerOrdenCompra(conexion(), editTdo_codigo->text().trimmed(), numeroOrden)
            : QList<db::Row>();
    if (filas.isEmpty()) {
        edittri_codigo->setFocus();
        throw Rechazo(ordenes::kNoEncontrada);
    }
    const db::Row& h = filas.first();
    const QString estado = h.str("tri_estado").trimmed().toUpper();
    // The three checks add up. State "A" without authorisation blocks saving only; an authorised
    // order can still be cancelled; state "R" blocks all three actions, whatever the earlier
    // checks left enabled.
    bool grabar = true, autorizar = true, cancelar = true;
    if (estado == "A") {
        ui::informar(ordenes::kActualizada);
        grabar = false;
    }
    if (esS(h.str("tri_ind_autorizada"))) {
        ui::informar(ordenes::kAutorizada);
        grabar = autorizar = false;
    }
    if (estado == "R") {
        ui::informar(ordenes::kRechazada);
        grabar = autorizar = cancelar = false;
    }
    // In query mode the buttons are left as the base has them, so loading an order cannot enable
    // an action there.
    if (!modoConsulta()) habilitarAcciones(grabar, autorizar, cancelar);

    edittri_fecha->setDate(h.date("tri_fecha"));
    edittri_concepto->setText(h.str("tri_concepto"));
    editsup_codigo->setText(h.str("sup_codigo").trimmed());
    ui::guarded([this] { editsup_codigoExit(); });
    editcpa_codigo->setText(h.str("cpa_codigo").trimmed());
    ui::guarded([this] { editcpa_codigoExit(); });
    editalm_codigo->setText(h.str("alm_codigo").trimmed());
    ui::guarded([this] { editalm_codigoExit(); });
    edi2tdo_codigo->setText(h.str("tdo_codigo_orden").trimmed());
    editord_codigo->setText(h.isNull("ord_codigo") ? QString() : h.str("ord_codigo").trimmed());

    sgDetalle->reset(0);
    int r = 0;
    for (const db::Row& l : filas) {
        // The query repeats the header on each line, and an order without lines comes back with a
        // null item. That row still fills the header but must not become a grid line.
        if (l.isNull("dti_item")) continue;
        sgDetalle->setRowCount(r + 1);
        sgDetalle->setCells(cArticulo, r, l.str("art_codigo").trimmed());
        // A line whose article is gone shows the description it was saved with.
        sgDetalle->setCells(cDescripcion, r,
                            l.isNull("art_descripcion_articulo")
                                ? l.str("art_descripcion").trimmed()
                                : l.str("art_descripcion_articulo").trimmed());
        escribirNumero(cCantidad, r, l.dbl("dti_cantidad"));
        sgDetalle->setCells(cUnidad, r, l.str("unm_codigo").trimmed());
        escribirNumero(cCosto, r, l.dbl("dti_costo_unitario"));
        escribirNumero(cDescuento, r, l.dbl("dti_descuento"));
        escribirNumero(cItbis, r, l.dbl("dti_monto_itbis"));
        escribirNumero(cImporte, r, l.dbl("dti_costo_neto"));
        // Without the article's own tax mark, the mark is deduced from the stored tax: an amount
        // of 18.00 gives "S" and 0 gives "N".
        sgDetalle->setCells(cGravado, r,
                            l.isNull("art_ind_impuesto")
                                ? QString(l.dbl("dti_monto_itbis") > 0 ? "S" : "N")
                                : l.str("art_ind_impuesto").trimmed().toUpper());
        // Kept with 15 significant digits, because the visible cost is formatted to four decimals;
        // costoExit compares the two to tell a retyped cost from an untouched one.
        sgDetalle->setCells(cCostoNeto, r, QString::number(l.dbl("dti_costo_unitario"), 'g', 15));
        // A line stored without a typed cost falls back to its unit cost, so the cell holds the
        // cost of the line in either case.
        const double digitado = l.dbl("dti_costo_digitado");
        sgDetalle->setCells(cCostoDigitado, r,
                            QString::number(digitado > 0 ? digitado : l.dbl("dti_costo_unitario"),
                                            'g', 15));
        // Remembers which stored line the row came from; linea() sends it back on saving. A row
        // typed by the user has no number here and reads as 0.
        sgDetalle->setCells(cItemOriginal, r, QString::number(l.integer("dti_item")));
        ++r;
    }
    sgDetalle->ensureEntryRow();
}

// ---- Lines ----

ordenes::CondicionesOrden TFProAutorizacionOrdenesCompras::condiciones() const
{
    // Gathers the company's rate and the supplier's flags afresh for each calculation, so a
    // supplier changed in the header counts from the next calculation on.
    ordenes::CondicionesOrden k;
    k.tasaItbis = gr_cia_itbis;
    k.suplidorItbis = ls_ind_itbis == "S";
    k.preciosIncluyen = ls_transparentar == "S";
    // Here a line without an article carries no ITBIS.
    k.sinArticuloGravado = false;
    return k;
}

ordenes::LineaOrden TFProAutorizacionOrdenesCompras::linea(int row) const
{
    auto celda = [&](int c) { return sgDetalle->cells(c, row).trimmed(); };
    ordenes::LineaOrden l;
    l.art_codigo = celda(cArticulo);
    l.art_descripcion = celda(cDescripcion);
    l.unm_codigo = celda(cUnidad);
    l.gravado = celda(cGravado).toUpper();
    l.cantidad = numero(cCantidad, row);
    l.costoUnitario = numero(cCosto, row);
    l.costoDigitado = numero(cCostoDigitado, row);
    // A row whose typed cost is blank or zero takes the visible unit cost, so the rules get the
    // same figure in both fields.
    if (!(l.costoDigitado > 0)) l.costoDigitado = l.costoUnitario;
    l.descuento = numero(cDescuento, row);
    l.itemOriginal = celda(cItemOriginal).toInt();
    return l;
}

bool TFProAutorizacionOrdenesCompras::celdaExit(int col, int row)
{
    // The supplier is required before any cell can be left, because its flags decide whether ITBIS
    // applies and whether a typed cost already includes it.
    if (editsup_codigo->text().trimmed().isEmpty()) {
        editsup_codigo->setFocus();
        throw Rechazo(ordenes::kFaltaSuplidor);
    }
    switch (col) {
        case cArticulo:
            if (!articuloExit(row)) return false;
            break;
        case cUnidad:
            ordenes::VerificarUnidadOrden(conexion(), sgDetalle->cells(cArticulo, row),
                                          sgDetalle->cells(cUnidad, row));
            break;
        case cCosto:
            // Must run before recalcularFila, which reads the cost cell: costoExit may replace the
            // typed cost with the net one, and the row's tax and amount have to be based on that.
            costoExit(row);
            break;
        default:
            break;
    }
    recalcularFila(row);
    return true;
}

bool TFProAutorizacionOrdenesCompras::articuloExit(int row)
{
    // If the code is unknown, the article search opens on the grid, with the text and field name
    // passed in globals. The cell is read again afterwards because the chosen code arrives there.
    // When no article results, false is returned and celdaExit skips the recalculation.
    QString codigo = sgDetalle->cells(cArticulo, row).trimmed();
    if (codigo.isEmpty()) return true;
    db::Row art = LeerArticulo(conexion(), codigo);
    if (art.isEmpty()) {
        gs_texto_buscar = codigo;
        gs_campo_grid = "art_codigo";
        ConsultarControlActivo(sgDetalle);
        gs_texto_buscar.clear();
        codigo = sgDetalle->cells(cArticulo, row).trimmed();
        art = LeerArticulo(conexion(), codigo);
        if (art.isEmpty()) return false;
    }
    sgDetalle->setCells(cDescripcion, row, art.str("art_descripcion").trimmed());
    // Stores the article's tax mark in its hidden cell, from where linea() hands it to the ITBIS
    // calculation that celdaExit starts next.
    sgDetalle->setCells(cGravado, row, art.str("art_ind_impuesto").trimmed().toUpper());
    return true;
}

void TFProAutorizacionOrdenesCompras::costoExit(int row)
{
    const double mostrado = numero(cCosto, row);
    // A blank, zero or negative cost is left alone here; filaTerminada refuses it when the row is
    // finished.
    if (!(mostrado > 0)) return;
    // Leaving the cell again without retyping it keeps the net cost already derived.
    if (num::redondear(mostrado, 4) == num::redondear(numero(cCostoNeto, row), 4)) return;
    // For example, a net cost of 84.7457627118644 shows as 84.7458; both round to 84.7458, so the
    // exit returns above. Typing 100 differs, so 100 becomes the typed cost and the rules derive
    // the net one from it. The net cost is then kept in full in its hidden cell and shown
    // formatted in the visible one.
    ordenes::LineaOrden l = linea(row);
    l.costoDigitado = mostrado;
    ordenes::CalcularLineaOrden(l, condiciones());
    sgDetalle->setCells(cCostoDigitado, row, QString::number(mostrado, 'g', 15));
    sgDetalle->setCells(cCostoNeto, row, QString::number(l.costoUnitario, 'g', 15));
    escribirNumero(cCosto, row, l.costoUnitario);
}

void TFProAutorizacionOrdenesCompras::recalcularFila(int row)
{
    // A row with nothing from article to discount is left alone; otherwise merely passing through
    // the entry row would write zero tax and amount into it.
    bool vacia = true;
    for (int c = cArticulo; c <= cDescuento; ++c)
        if (!sgDetalle->cells(c, row).trimmed().isEmpty()) vacia = false;
    if (vacia) return;
    // Rewrites the typed quantity in the column's format before linea() reads it, so the amounts
    // agree with the figures on screen. A blank cell stays blank instead of turning into 0.00; the
    // discount is treated the same way.
    if (!sgDetalle->cells(cCantidad, row).trimmed().isEmpty())
        escribirNumero(cCantidad, row, numero(cCantidad, row));
    if (!sgDetalle->cells(cDescuento, row).trimmed().isEmpty())
        escribirNumero(cDescuento, row, numero(cDescuento, row));
    ordenes::LineaOrden l = linea(row);
    ordenes::CalcularMontosOrden(l, condiciones());
    escribirNumero(cItbis, row, l.itbis);
    escribirNumero(cImporte, row, l.neto);
}

bool TFProAutorizacionOrdenesCompras::filaTerminada(int row)
{
    if (sgDetalle->cells(cArticulo, row).trimmed().isEmpty())
        throw Rechazo(ordenes::kFaltaArticulo);
    if (!(numero(cCantidad, row) > 0)) throw Rechazo(ordenes::kFaltaCantidad);
    // The negated comparisons refuse zero, negative and NaN values alike, for quantity as well as
    // cost.
    if (!(numero(cCosto, row) > 0)) throw Rechazo(ordenes::kFaltaCosto);
    return true;
}

// ---- Actions ----

qint64 TFProAutorizacionOrdenesCompras::verificarAccion()
{
    // Common gate for saving, authorising and cancelling: it returns the order number or throws
    // with focus on the missing field. Non-numeric text converts to 0 and is refused as a missing
    // number, so these actions cannot create a new order.
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editTdo_codigo->setFocus();
        throw Rechazo(ordenes::kFaltaTipo);
    }
    const qint64 numeroOrden = edittri_codigo->text().trimmed().toLongLong();
    if (numeroOrden <= 0) {
        edittri_codigo->setFocus();
        throw Rechazo(ordenes::kFaltaNumeroOrden);
    }
    if (editalm_codigo->text().trimmed().isEmpty()) {
        editalm_codigo->setFocus();
        throw Rechazo(ordenes::kFaltaAlmacen);
    }
    return numeroOrden;
}

void TFProAutorizacionOrdenesCompras::btnAutorizarClick()
{
    const qint64 numeroOrden = verificarAccion();
    // The question comes after the checks, so the user confirms only an action that can be
    // attempted; false is passed as its second argument.
    if (!ui::preguntar(ordenes::kDeseaAutorizar, false)) return;
    try {
        // Receives just the type and number: it acts on the stored order, and edits still in the
        // grid are not sent along.
        ordenes::AutorizarOrdenCompra(conexion(), editTdo_codigo->text(), numeroOrden);
    } catch (const Rechazo& e) {
        // Cancelled, posted or gone meanwhile: its state is what the user needs to know.
        ui::informar(e.text());
        // Cancelling stays available unless the order turned out to be rejected or not found. An
        // order posted meanwhile, for instance, disables saving and authorising but keeps
        // cancelling.
        habilitarAcciones(false, false, e.text() != ordenes::kRechazada &&
                                            e.text() != ordenes::kNoEncontrada);
        return;
    } catch (const db::Error& e) {
        // A database error leaves the buttons as they were, so the action can be tried again.
        ui::mostrarError(ordenes::kCanceladoAutorizacion + e.text());
        return;
    }
    // The same button state that loading an authorised order gives: cancelling is all that
    // remains.
    habilitarAcciones(false, false, true);
    ui::informar(ordenes::kTerminadoAutorizacion);
}

void TFProAutorizacionOrdenesCompras::btnCancelarClick()
{
    const qint64 numeroOrden = verificarAccion();
    if (!ui::preguntar(ordenes::kDeseaCancelar, false)) return;
    try {
        ordenes::CancelarOrdenCompra(conexion(), editTdo_codigo->text(), numeroOrden);
    } catch (const Rechazo& e) {
        ui::informar(e.text());
        // After any refusal all three actions go off; the order has to be loaded again to get them
        // back.
        habilitarAcciones(false, false, false);
        return;
    } catch (const db::Error& e) {
        ui::mostrarError(ordenes::kCanceladoAutorizacion + e.text());
        return;
    }
    habilitarAcciones(false, false, false);
    ui::informar(ordenes::kTerminadoAutorizacion);
}

void TFProAutorizacionOrdenesCompras::btnGrabarClick()
{
    const qint64 numeroOrden = verificarAccion();
    ordenes::OrdenCompra o;
    // Tells the rules that this is a change to an existing order; verificarAccion has already
    // guaranteed a positive number.
    o.soloCambios = true;
    o.tdo_codigo = editTdo_codigo->text().trimmed();
    o.numero = numeroOrden;
    o.fecha = edittri_fecha->date();
    o.concepto = edittri_concepto->text();
    o.alm_codigo = editalm_codigo->text().trimmed();
    o.sup_codigo = editsup_codigo->text().trimmed();
    o.cpa_codigo = editcpa_codigo->text().trimmed();
    o.tdo_codigo_orden = edi2tdo_codigo->text().trimmed();
    o.ord_codigo = editord_codigo->text().trimmed().toLongLong();
    for (int r = 0; r < sgDetalle->rowCount(); ++r) {
        ordenes::LineaOrden l = linea(r);
        // Computes the line's figures from the cells first; the tax and net amounts are then
        // replaced by those in the grid, so a stored amount on an untouched row is not altered by
        // recalculation.
        ordenes::CalcularMontosOrden(l, condiciones());
        // What the grid shows is what is saved.
        l.itbis = numero(cItbis, r);
        l.neto = numero(cImporte, r);
        o.lineas << l;
    }
    // A false result ends without a message or reload, leaving the user's edits in the grid.
    if (!ordenes::GrabarOrdenCompra(conexion(), o)) return;
    // The lines as now stored, renumbered.
    edittri_codigoExit();
    ui::informar(ordenes::kGrabado);
    Q_EMIT documentoGrabado(o.numero);
}

void TFProAutorizacionOrdenesCompras::btnLimpiarClick()
{
    limpiar();
    sgDetalle->ensureEntryRow();
    // An order loaded earlier may have disabled some actions, and the supplier flags may be those
    // of its supplier, so both go back to their starting values along with the fields.
    habilitarAcciones(true, true, true);
    ls_ind_itbis = "S";
    ls_transparentar = "N";
    edittri_fecha->setDate(QDate::currentDate());
    editTdo_codigo->setFocus();
}

void TFProAutorizacionOrdenesCompras::btnImprimirClick()
{
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editTdo_codigo->setFocus();
        throw Rechazo(ordenes::kFaltaTipoImprimir);
    }
    const QString texto = edittri_codigo->text().trimmed();
    if (texto.isEmpty()) {
        edittri_codigo->setFocus();
        throw Rechazo(ordenes::kFaltaNumeroImprimir);
    }
    const QList<db::Row> filas =
        ordenes::LeerOrdenReporte(conexion(), editTdo_codigo->text().trimmed(), texto.toLongLong());
    if (filas.isEmpty()) throw Rechazo(ordenes::kNoEncontrada);
    // The authorisation mark comes from the rows just read, not from the button states, so an
    // order authorised from another workstation can be printed without reloading it here.
    if (!esS(filas.first().str("tri_ind_autorizada"))) throw Rechazo(ordenes::kAntesDeImprimir);
    const auto r = CrearReporteOrdenAutorizada(
        filas, ObtenerNombreUsuario(filas.first().str("usr_codigo_add").trimmed()));
    if (r && mostrarReporte()) mostrarReporte()(*r, this);
}
