// The pro-forma screen's line grid: cell exits, the price right, keys, and the totals.
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "invoicing/screens/pantallafactura.h"
#include "invoicing_variants/screens/uproprefacturas.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

namespace {

using pantallafactura::kMonto;
using pantallafactura::kTotal;
using pantallafactura::texto;

}  // namespace

// Sets up the columns first and then the handlers that refer to them by index. From here on,
// leaving a cell, finishing a row, deleting a row and leaving the grid each have their own route
// into the checks below.
void TfproPrefacturas::construirGrid()
{
    using C = ColumnaDocumento;
    QList<ColumnaDocumento> cols = {
        {"Artículo", C::Codigo, 100, {}, false, "art_codigo"},
        {"Descripción del Artículo", C::Texto, 250},
        {"Referencia", C::Texto, 90, {}, true},
        {"UNM", C::Codigo, 45, {}, true, "unm_codigo"},
        {"Cantidad", C::Cantidad, 70, "###,##0.00"},
        {"Precio", C::Monto, 90, kMonto},
        {"%D.", C::Monto, 50, "#,0.00"},
        {"Impuesto", C::Monto, 80, kMonto, true},
        {"Total", C::Monto, 95, kMonto, true},
        {"RETIRO", C::Texto, 50},
    };
    // The ten columns above are the ones the user sees. The others, such as cost, net price and
    // unit factor, hold per-line working values as text, so a line survives between one cell exit
    // and the next without a separate list in memory.
    definirColumnas(pantallafactura::ConColumnasOcultas(cols, kColumnas));
    sgDetalle->setEnterColumns({cArt, cCantidad, cPrecio, cPDescuento});
    sgDetalle->onRowDone = [this](int row) { return filaTerminada(row); };
    pantallafactura::RecalcularAlBorrar(*this, [this] { recalcular(false); });
    sgDetalle->verticalHeader()->setDefaultSectionSize(19);
    sgDetalle->installEventFilter(this);
    // Leaving the grid as a field is left; the cell editor taking the keys is not leaving it.
    ui::onExit(sgDetalle, [this] {
        // With no focused widget at all the ancestor test is false, so that also counts as leaving
        // the grid.
        if (!sgDetalle->isAncestorOf(QApplication::focusWidget())) sgDetalleExit();
    });
    connect(sgDetalle, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
        // Qt reports row -1 when the grid loses its current cell, for example when its last row
        // goes; there is nothing to remember then.
        if (row < 0) return;
        // What the cell held as it was entered: an article or unit left unchanged keeps its price.
        gs_art_codigo_clic_.clear();
        // Both remembered codes are cleared on every move. A value left from another row could
        // match the article found here and make articuloExit treat a new article as unchanged.
        gs_unm_codigo_clic_.clear();
        if (col == cArt)
            gs_art_codigo_clic_ = gs_art_codigo = sgDetalle->cells(cArt, row).trimmed();
        if (col == cUnm) {
            gs_unm_codigo_clic_ = sgDetalle->cells(cUnm, row).trimmed();
            gs_art_codigo = sgDetalle->cells(cArt, row).trimmed();
        }
        // The price cell opens for typing only to whom may change it; a key pressed there asks
        // for a supervisor otherwise.
        if (col == cPrecio) sgDetalle->setReadOnlyColumn(cPrecio, !precioLibre(row));
    });
    connect(sgDetalle, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        // Anything other than "N" turns into "N", so a blank cell becomes "N" on the first double
        // click and "S" on the second.
        if (col == cRetiro)
            sgDetalle->setCells(cRetiro, row,
                                sgDetalle->cells(cRetiro, row).trimmed() == "N" ? "S" : "N");
    });
}

// ---- Rows ----

prefactura::Linea TfproPrefacturas::lineaDeFila(int row) const
{
    // Rebuilds a line from the cell texts of its row, with date and warehouse taken from the
    // header. escribirFila is the inverse: a field added to one must be added to the other, or it
    // is lost at the next recalculation.
    auto celda = [&](int c) { return sgDetalle->cells(c, row).trimmed(); };
    auto numeroDe = [&](int c) { return num::leer(sgDetalle->cells(c, row)); };
    prefactura::Linea x;
    factura::Linea& l = x.l;
    // The item number follows the grid position, so blank rows leave gaps: articles in rows 0 and
    // 2 become items 1 and 3.
    l.dfa_item = row + 1;
    l.dfa_fecha = editPrf_Fecha->date();
    l.alm_codigo = editAlm_Codigo->text().trimmed();
    l.tpi_codigo = gs_tpi_codigo;
    l.art_codigo = celda(cArt);
    l.art_descripcion = sgDetalle->cells(cDescripcion, row);
    l.art_referencia = celda(cReferencia);
    l.unm_codigo = celda(cUnm);
    l.dfa_cantidad = numeroDe(cCantidad);
    l.dfa_precio_itbis = numeroDe(cPrecio);
    l.dfa_pdescuento = numeroDe(cPDescuento);
    l.dfa_impuesto = numeroDe(cImpuesto);
    l.dfa_neto = numeroDe(cTotal);
    l.art_despacho_conduce = celda(cRetiro).toUpper() == "S" ? "S" : "N";
    l.art_controla_existencia = celda(cControla);
    l.ara_existencia = numeroDe(cExistencia);
    l.dfa_costo_unitario = numeroDe(cCosto);
    // A blank flag counts as "S", the same value articuloExit writes when the article is emptied.
    l.art_ind_impuesto = celda(cGravado).isEmpty() ? QStringLiteral("S") : celda(cGravado);
    l.cantidad_base = numeroDe(cCantidadBase);
    // Until a net price has been stored, the price in the visible cell stands in for it.
    l.dfa_precio = celda(cPrecioNeto).isEmpty() ? l.dfa_precio_itbis : numeroDe(cPrecioNeto);
    l.costo_base = numeroDe(cCostoBase);
    // A blank factor reads as 1 rather than 0, so the unit leaves quantities unscaled.
    l.factor_unidad = celda(cFactor).isEmpty() ? 1 : numeroDe(cFactor);
    // Derived on each read and never stored in a cell: 3 units at a unit cost of 12.50 give 37.50.
    l.dfa_costo_total = l.dfa_costo_unitario * l.dfa_cantidad;
    x.art_descuento_maximo = numeroDe(cDescuentoMaximo);
    // Column 18 holds the price-change flag until a minimum price replaces it.
    const QString marca = celda(cModificarPrecio).toUpper();
    // A cell holding "12.50" gives a minimum price of 12.5 and the flag "N"; one holding "S" gives
    // the flag and leaves the minimum untouched.
    if (marca.isEmpty() || marca == "S" || marca == "N") {
        x.art_modificar_precio = marca;
    } else {
        x.art_modificar_precio = "N";
        x.dpf_precio_minimo = num::leer(marca);
    }
    return x;
}

// Writes every field of the line back as text, so callers can change the Linea freely and show the
// result in one step. The reference price column is not among them and has to be set separately.
void TfproPrefacturas::escribirFila(int row, const prefactura::Linea& x)
{
    const factura::Linea& l = x.l;
    auto poner = [&](int c, const QString& t) { sgDetalle->setCells(c, row, t); };
    poner(cArt, l.art_codigo);
    poner(cDescripcion, l.art_descripcion);
    poner(cReferencia, l.art_referencia);
    poner(cUnm, l.unm_codigo);
    // A quantity of zero or less is shown as a blank cell, not as "0.00".
    poner(cCantidad, l.dfa_cantidad > 0 ? num::formatearCantidad(l.dfa_cantidad) : QString());
    poner(cPrecio, num::formatear(l.dfa_precio_itbis, kMonto));
    poner(cPDescuento, num::formatear(l.dfa_pdescuento, "#,0.00"));
    poner(cImpuesto, num::formatear(l.dfa_impuesto, kMonto));
    poner(cTotal, num::formatear(l.dfa_neto, kMonto));
    poner(cRetiro, l.art_despacho_conduce);
    poner(cControla, l.art_controla_existencia);
    poner(cExistencia, texto(l.ara_existencia));
    poner(cCosto, texto(l.dfa_costo_unitario));
    poner(cGravado, l.art_ind_impuesto);
    poner(cCantidadBase, texto(l.cantidad_base));
    poner(cPrecioNeto, texto(l.dfa_precio));
    poner(cDescuentoMaximo, texto(x.art_descuento_maximo));
    // A minimum above zero takes the place of the flag. From then on the cell no longer reads "S",
    // so precioLibre and the key filter refuse typing in that row's price.
    poner(cModificarPrecio, x.dpf_precio_minimo > 0 ? num::formatear(x.dpf_precio_minimo, "#0.00")
                                                    : x.art_modificar_precio);
    poner(cCostoBase, texto(l.costo_base));
    poner(cFactor, texto(l.factor_unidad));
}

// Built anew on each call from the header and the session values, so a change of customer, date or
// warehouse takes effect at the next check without any refresh.
prefactura::ContextoPrefactura TfproPrefacturas::contexto() const
{
    prefactura::ContextoPrefactura k;
    k.fecha = editPrf_Fecha->date();
    k.clienteAplicaOferta = gb_aplica_oferta;
    k.clientePagaItbis = gs_clt_paga_itbis.trimmed().toUpper() == "S";
    k.transparentarItbis = gb_transparentar_itbis;
    k.controlarExistencia = ls_controlar_existencia;
    k.credito = ls_dias_condicion > 0;
    k.costoUtilizado = gs_costo_utilizado;
    k.almacen = editAlm_Codigo->text().trimmed();
    return k;
}

void TfproPrefacturas::escribirTotales(const TotalesFactura& t)
{
    // The shared writer receives no positions from here, so the order of the total labels is
    // pinned at compile time; reordering these constants stops the build instead of putting
    // amounts under the wrong labels.
    static_assert(tItems == 0 && tBruto == 1 && tDescuento == 2 && tSubtotal == 3 &&
                  tImpuesto == 4 && tNeto == 5 && tCosto == 6);
    pantallafactura::EscribirTotales(*this, t);
}

// Recalculates the whole document, not just one row, and rewrites every row that has an article.
// The result is false only when aMinimo is set, the sale is on credit and the user declines the
// question; the cell exits pass false and ignore it.
bool TfproPrefacturas::recalcular(bool aMinimo)
{
    QList<prefactura::Linea> ls;
    // Remembers which grid row each line came from, because blank rows are skipped. With articles
    // in rows 0 and 2, the second line has index 1 but must be written back to row 2.
    QList<int> filas;
    for (int r = 0; r < sgDetalle->rowCount(); ++r) {
        if (sgDetalle->cells(cArt, r).trimmed().isEmpty()) continue;
        ls << lineaDeFila(r);
        filas << r;
    }
    const prefactura::ContextoPrefactura k = contexto();
    prepararRecalculo(ls);
    const TotalesFactura t = prefactura::RecalcularPrefactura(k, ls);
    for (int i = 0; i < ls.size(); ++i) escribirFila(filas.at(i), ls.at(i));
    escribirTotales(t);
    editmon_tasaExit();
    // Sales with no credit days have no expected minimum, so they end here even when the check was
    // asked for.
    if (!aMinimo || ls_dias_condicion <= 0) return true;
    const double iniciales = num::leer(editinicial->text()) +
                             num::leer(editcompletivoinicial->text()) +
                             num::leer(editinicialnopagado->text());
    const double esperado = prefactura::MinimoEsperado(
        Conexion(), k, ls, iniciales, editcuotas->text().trimmed().toInt(), gr_porciento_interes);
    // A net of 1,000.00 against an expected 1,050.00 brings up the question, while an equal amount
    // passes silently. Answering yes lets the lower total stand.
    if (num::compararMontos(t.neto, esperado) < 0 &&
        !ui::preguntar(prefactura::kInteresMenor, false))
        return false;
    return true;
}

// ---- Cell exits ----

bool TfproPrefacturas::celdaExit(int col, int row)
{
    // Sends the exit to the check of its column. A check accepts by returning true and mostly
    // refuses by throwing Rechazo with the message; columns without a rule are accepted as they
    // are.
    switch (col) {
        case cArt:
            return articuloExit(row);
        case cUnm:
            return unidadExit(row);
        case cCantidad:
            return cantidadExit(row);
        case cPrecio:
            return precioExit(row);
        case cPDescuento:
            return descuentoExit(row);
        default:
            return true;
    }
}

// Cost and stock are read from the row's cells, so the row must be written before this is called.
// Each label stays blank unless its own session setting is "S".
void TfproPrefacturas::mostrarEtiquetas(int row, double otroPrecio)
{
    lblotroprecio->setText(gs_presentar_precios == "S" ? num::formatear(otroPrecio, kTotal)
                                                       : QString());
    lblCosto->setText(gs_presentar_costos == "S"
                          ? num::formatear(num::leer(sgDetalle->cells(cCosto, row)), kTotal)
                          : QString());
    lblExistencia->setText(
        gs_presentar_existencia == "S"
            ? num::formatear(num::leer(sgDetalle->cells(cExistencia, row)), kTotal)
            : QString());
}

// Turns a typed code into a full line: the payment condition and repeated articles are checked
// first, then the article is looked up, the line filled and written, and the document
// recalculated.
bool TfproPrefacturas::articuloExit(int row)
{
    const QString codigo = sgDetalle->cells(cArt, row).trimmed();
    if (codigo.isEmpty()) {
        sgDetalle->setCells(cGravado, row, "S");
        return true;
    }
    // Without a payment condition no article is looked up in either case. The focus moves to that
    // field, and sigue only decides which message appears and whether the cell may be left.
    if (editCpa_Codigo->text().trimmed().isEmpty()) {
        const bool sigue = articuloSinCondicionSigue();
        ui::informar(sigue ? prefactura::kAntesCondicion : prefactura::kFaltaCondicion);
        editCpa_Codigo->setFocus();
        return sigue;
    }
    gb_verificar_precio_ = false;
    if (ExisteValorRepetidoGrid(sgDetalle, cArt, row)) throw Rechazo(kArticuloRepetido);
    for (QLabel* l : {lblotroprecio, lblCosto, lblExistencia}) l->clear();

    const db::Row art = pantallafactura::BuscarArticuloCelda(Conexion(), sgDetalle, cArt, row,
                                                              contexto().lineas().buscarPorSerie);
    // The code is removed before refusing, since recalcular treats any row with a code as a real
    // line.
    if (art.isEmpty()) {
        sgDetalle->setCells(cArt, row, QString());
        throw Rechazo(prefactura::kArticuloNoEncontrado);
    }
    prefactura::Linea x = lineaDeFila(row);
    // The comparison uses the code of the article found, not the text typed, so another way of
    // naming the same article still counts as unchanged. The empty test keeps a new row from ever
    // matching.
    const bool mismo =
        !gs_art_codigo_clic_.isEmpty() && art.str("art_codigo").trimmed() == gs_art_codigo_clic_;
    try {
        prefactura::LlenarLineaPrefactura(Conexion(), contexto(), art, x, mismo,
                                          chkdelivery->isChecked());
    } catch (const Rechazo&) {
        // Only the code is removed. The filling worked on x, a copy, so the other cells still hold
        // what they had before.
        sgDetalle->setCells(cArt, row, QString());
        throw;
    }
    escribirFila(row, x);
    // Copied before recalcular, so it holds the price as the article brought it even if the
    // recalculation then rewrites the price cell.
    sgDetalle->setCells(cPrecioReferencia, row, sgDetalle->cells(cPrecio, row));
    recalcular(false);
    mostrarEtiquetas(row, art.dbl("art_otro_precio"));
    return true;
}

bool TfproPrefacturas::unidadExit(int row)
{
    if (sgDetalle->cells(cArt, row).trimmed().isEmpty()) return true;
    prefactura::Linea x = lineaDeFila(row);
    try {
        prefactura::VerificarUnidadPrefactura(Conexion(), x, gs_unm_codigo_clic_);
    } catch (const Rechazo&) {
        // The check works on x directly, so the row is written on refusal too; the user then sees
        // the values it left next to the message.
        escribirFila(row, x);
        throw;
    }
    escribirFila(row, x);
    sgDetalle->setCells(cPrecioReferencia, row, sgDetalle->cells(cPrecio, row));
    return true;
}

// Checks against stock only when there is both a quantity and an article; the totals are
// recalculated either way, so clearing a quantity also lowers them.
bool TfproPrefacturas::cantidadExit(int row)
{
    prefactura::Linea x = lineaDeFila(row);
    if (x.l.dfa_cantidad > 0 && !x.l.art_codigo.isEmpty()) {
        try {
            prefactura::VerificarCantidadPrefactura(Conexion(), contexto(), x);
        } catch (const Rechazo& e) {
            escribirFila(row, x);
            // The text of the refusal is what tells this case apart. Other refusals leave the save
            // button as it was.
            if (e.text() == prefactura::kCantidadMayorExistencia) {
                // Saving waits for a quantity within stock.
                habilitarGrabar(false);
                // Must follow escribirFila, which would put the refused quantity back. The zero
                // also makes filaTerminada hold the user on this row.
                sgDetalle->setCells(cCantidad, row, "0");
            }
            throw;
        }
        escribirFila(row, x);
        sgDetalle->setCells(cPrecioReferencia, row, sgDetalle->cells(cPrecio, row));
        // Only a quantity that passed the check gives saving back, and only while the document is
        // in state "P".
        if (ls_estado_documento == "P") habilitarGrabar(true);
    }
    recalcular(false);
    return true;
}

bool TfproPrefacturas::precioExit(int row)
{
    if (sgDetalle->cells(cPrecio, row).trimmed().isEmpty()) return true;
    prefactura::Linea x = lineaDeFila(row);
    if (!x.l.art_codigo.isEmpty()) {
        try {
            prefactura::VerificarPrecioPrefactura(Conexion(), contexto(), x);
        } catch (const Rechazo&) {
            escribirFila(row, x);
            sgDetalle->setCells(cPrecioReferencia, row, sgDetalle->cells(cPrecio, row));
            throw;
        }
        escribirFila(row, x);
        sgDetalle->setCells(cPrecioReferencia, row, sgDetalle->cells(cPrecio, row));
    }
    // Ends the supervisor's approval once a price is accepted. A refusal throws before this point,
    // so the price can be corrected without asking again.
    gb_precio_armado_ = false;
    recalcular(false);
    return true;
}

// A discount of zero needs no check. When anulado comes back true the line is still accepted, with
// a warning, and the row shows the discount the check left in it.
bool TfproPrefacturas::descuentoExit(int row)
{
    prefactura::Linea x = lineaDeFila(row);
    if (x.l.dfa_pdescuento > 0) {
        bool anulado = false;
        try {
            anulado = prefactura::VerificarDescuentoPrefactura(Conexion(), x,
                                                               descuentoMaximoCeroNiega());
        } catch (const Rechazo&) {
            escribirFila(row, x);
            throw;
        }
        escribirFila(row, x);
        if (anulado) ui::advertir(prefactura::kDescuentoMaximo);
    }
    recalcular(false);
    return true;
}

// Both messages may appear, but only a missing quantity stops the row. A missing price is merely
// announced here and is enforced by sgDetalleExit.
bool TfproPrefacturas::filaTerminada(int row)
{
    const prefactura::Linea x = lineaDeFila(row);
    if (!(x.l.dfa_cantidad > 0)) ui::informar(prefactura::kFaltaCantidad);
    if (!(x.l.dfa_precio_itbis > 0)) ui::informar(prefactura::kFaltaPrecio);
    if (!(x.l.dfa_cantidad > 0)) {
        sgDetalle->setCurrent(cCantidad, row);
        throw Rechazo(prefactura::kCantidadNoValida);
    }
    if (row == sgDetalle->rowCount() - 1)
        fijarTotal(tItems, num::formatear(sgDetalle->rowCount(), "###,###,##0"));
    return true;
}

// A typed price needs the operator's right or a supervisor who has it; the approval lasts until
// the price cell is left.
bool TfproPrefacturas::aprobarPrecio()
{
    if (gs_usr_modifica_precio == "S" || gb_precio_armado_) return true;
    // The supervisor prompt is a callable that may not be set; without one the empty row leads to
    // the same refusal as a cancelled prompt.
    const db::Row sup = pedirSupervisor() ? pedirSupervisor()() : db::Row();
    if (sup.isEmpty() || sup.str("usr_modifica_precio").trimmed().toUpper() != "S") {
        ui::advertir(kNoModificaPrecio);
        return false;
    }
    gb_precio_armado_ = true;
    return true;
}

// The article's flag comes first: neither the operator's right nor an approval opens a price whose
// article does not allow changes.
bool TfproPrefacturas::precioLibre(int row) const
{
    return sgDetalle->cells(cModificarPrecio, row).trimmed().toUpper() == "S" &&
           (gs_usr_modifica_precio == "S" || gb_precio_armado_);
}

// Runs only for documents in state "P". It tests the current row's price and then every line for
// zeros; a failure returns the focus to the cell at fault and shows a warning rather than
// throwing.
bool TfproPrefacturas::sgDetalleExit()
{
    if (ls_estado_documento != "P") return true;
    const int actual = sgDetalle->row();
    if (actual >= 0 && actual < sgDetalle->rowCount() &&
        !sgDetalle->cells(cArt, actual).trimmed().isEmpty() &&
        num::leer(sgDetalle->cells(cPrecio, actual)) > 0) {
        prefactura::Linea x = lineaDeFila(actual);
        try {
            prefactura::VerificarPrecioPrefactura(Conexion(), contexto(), x);
        } catch (const Rechazo& e) {
            escribirFila(actual, x);
            sgDetalle->setCells(cPrecioReferencia, actual, sgDetalle->cells(cPrecio, actual));
            recalcular(false);
            sgDetalle->setCurrent(cPrecio, actual);
            sgDetalle->setFocus();
            ui::advertir(e.text());
            return false;
        }
    }
    // Stops at the first row with an article but no positive quantity or price. The cursor goes to
    // the quantity even when only the price is missing.
    for (int r = 0; r < sgDetalle->rowCount(); ++r) {
        if (sgDetalle->cells(cArt, r).trimmed().isEmpty()) continue;
        if (num::leer(sgDetalle->cells(cCantidad, r)) > 0 &&
            num::leer(sgDetalle->cells(cPrecio, r)) > 0)
            continue;
        sgDetalle->setCurrent(cCantidad, r);
        sgDetalle->setFocus();
        ui::advertir(prefactura::kCerosEnLineas);
        return false;
    }
    return true;
}

bool TfproPrefacturas::eventFilter(QObject* o, QEvent* e)
{
    if (o == sgDetalle && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Arrows, Enter and other keys without printable text pass through, so moving across the
        // price column never asks for a supervisor.
        const bool caracter = !k->text().isEmpty() && k->text().at(0).isPrint();
        if (sgDetalle->col() == cPrecio && caracter) {
            // Only an article whose price may change takes a typed one.
            if (sgDetalle->cells(cModificarPrecio, sgDetalle->row()).trimmed().toUpper() != "S")
                return true;
            if (!aprobarPrecio()) return true;
            // The column is opened before the key goes on to the base class, so the same key press
            // can start the edit.
            sgDetalle->setReadOnlyColumn(cPrecio, false);
        }
    }
    if (o == sgDetalle && e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F4) {
            ui::guarded([this] { btnImprimirClick(); });
            return true;
        }
        if (k->key() == Qt::Key_F9) {
            ui::guarded([this] { btnLimpiarClick(); });
            return true;
        }
    }
    return TFormaDocumento::eventFilter(o, e);
}
