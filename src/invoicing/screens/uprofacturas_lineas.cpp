// The invoice screen's line grid: cell exits, supervisor approvals, keys, and the totals.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/screens/formadocumento.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "fiscal/ncf.h"
#include "inventory/articulos_reglas.h"
#include "invoicing/encabezado_reglas.h"
#include "invoicing/screens/pantallafactura.h"
#include "invoicing/screens/uframeanticipos.h"
#include "invoicing/screens/uprofacturas.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

using factura::Linea;

namespace {

using pantallafactura::kMonto;
using pantallafactura::kTotal;
using pantallafactura::texto;

}  // namespace

// ---- Grid and lines ----

Linea TFProFacturas::lineaDeFila(int row) const
{
    // The cells of a row, the hidden columns included, are where the screen keeps a line between
    // exits. This read and escribirFila must cover the same columns: a field that only one of them
    // handles goes back to its default the next time the row is read.
    auto celda = [&](int c) { return sgDetalle->cells(c, row).trimmed(); };
    auto numeroDe = [&](int c) { return num::leer(sgDetalle->cells(c, row)); };
    Linea l;
    // Items count from 1 while grid rows count from 0, so row 0 gives item 1; mostrarFactura
    // undoes it with dfa_item - 1.
    l.dfa_item = row + 1;
    l.dfa_fecha = editfac_fecha->date();
    l.alm_codigo = celda(cAlm);
    l.tpi_codigo = gs_tpi_codigo;
    l.art_codigo = celda(cArt);
    l.art_descripcion = celda(cDescripcion);
    l.art_referencia = celda(cReferencia);
    l.sar_codigo = celda(cSerie);
    l.unm_codigo = celda(cUnm);
    l.dfa_cantidad = numeroDe(cCantidad);
    l.dfa_precio_itbis = numeroDe(cPrecio);
    // It has no column of its own, so at each read it starts again as the price cell.
    l.dfa_precio_sin_interes = l.dfa_precio_itbis;
    l.dfa_pdescuento = numeroDe(cPDescuento);
    l.dfa_impuesto = numeroDe(cImpuesto);
    l.dfa_neto = numeroDe(cTotal);
    l.art_despacho_conduce = celda(cRetiro) == "S" ? "S" : "N";
    l.art_controla_existencia = celda(cControla);
    l.ara_existencia = numeroDe(cExistencia);
    l.dfa_costo_unitario = numeroDe(cCosto);
    l.art_ind_impuesto = celda(cGravado);
    l.cantidad_base = numeroDe(cCantidadBase);
    l.ven_comision = numeroDe(cComision);
    // A row whose net price was never written takes the shown price: with 118.00 in the price cell
    // and this one blank, dfa_precio is 118.
    l.dfa_precio = celda(cPrecioNeto).isEmpty() ? l.dfa_precio_itbis : numeroDe(cPrecioNeto);
    l.lin_codigo = celda(cLin);
    l.sbl_codigo = celda(cSbl);
    l.dfa_comentario = sgDetalle->cells(cComentario, row);
    l.porciento_estandar = numeroDe(cEstandar);
    l.dfa_sin_existencia = celda(cSinExistencia) == "S" ? "S" : "N";
    l.dfa_debajo_precio_minimo = celda(cDebajoMinimo) == "S" ? "S" : "N";
    l.costo_base = numeroDe(cCostoBase);
    // A blank factor counts as 1, the same value cantidadExit gives a line held in the article's
    // own unit.
    l.factor_unidad = celda(cFactor).isEmpty() ? 1 : numeroDe(cFactor);
    l.dfa_clt_comision = estado.gr_clt_comision;
    // Worked out at each read and not kept in a cell: 3 units at a cost of 25.50 give 76.50.
    l.dfa_costo_total = l.dfa_costo_unitario * l.dfa_cantidad;
    return l;
}

// Writes a line over its row, hidden columns included. Whoever changes a Linea must call this
// before anything that reads the grid again, because the copy in memory is dropped when the exit
// ends.
void TFProFacturas::escribirFila(int row, const Linea& l)
{
    auto poner = [&](int c, const QString& t) { sgDetalle->setCells(c, row, t); };
    poner(cAlm, l.alm_codigo);
    poner(cArt, l.art_codigo);
    poner(cDescripcion, l.art_descripcion);
    poner(cReferencia, l.art_referencia);
    poner(cSerie, l.sar_codigo);
    poner(cUnm, l.unm_codigo);
    // A quantity of zero or less is written as an empty cell, which is how a refused backorder
    // shows that the quantity must be typed again.
    poner(cCantidad, l.dfa_cantidad > 0 ? num::formatearCantidad(l.dfa_cantidad) : QString());
    poner(cPrecio, num::formatear(l.dfa_precio_itbis, kMonto));
    // The percentage goes back with two decimals, so finer digits are gone at the next read of the
    // row.
    poner(cPDescuento, num::formatear(l.dfa_pdescuento, "#,0.00"));
    poner(cImpuesto, num::formatear(l.dfa_impuesto, kMonto));
    poner(cTotal, num::formatear(l.dfa_neto, kMonto));
    poner(cRetiro, l.art_despacho_conduce);
    poner(cControla, l.art_controla_existencia);
    poner(cExistencia, texto(l.ara_existencia));
    poner(cCosto, texto(l.dfa_costo_unitario));
    poner(cGravado, l.art_ind_impuesto);
    poner(cCantidadBase, texto(l.cantidad_base));
    poner(cComision, texto(l.ven_comision));
    poner(cPrecioNeto, texto(l.dfa_precio));
    poner(cLin, l.lin_codigo);
    poner(cSbl, l.sbl_codigo);
    poner(cComentario, l.dfa_comentario);
    poner(cEstandar, texto(l.porciento_estandar));
    poner(cSinExistencia, l.dfa_sin_existencia);
    poner(cDebajoMinimo, l.dfa_debajo_precio_minimo);
    poner(cCostoBase, texto(l.costo_base));
    poner(cFactor, texto(l.factor_unidad));
}

// Rows without an article are skipped but the others keep their grid position: articles in rows 0
// and 2 come out as items 1 and 3. The entry row is included as soon as it has an article, unlike
// in showTotales.
QList<Linea> TFProFacturas::lineas() const
{
    QList<Linea> out;
    for (int r = 0; r < sgDetalle->rowCount(); ++r)
        if (!sgDetalle->cells(cArt, r).trimmed().isEmpty()) out << lineaDeFila(r);
    return out;
}

// Gathers what the line rules need from the header fields, the state and the globals. It is built
// anew for each use, so a change of customer, rate or price type counts from the next calculation
// on. Fields not set here, such as preguntarMinimo or buscarPorSerie, keep the value
// ContextoLineas starts them with.
ContextoLineas TFProFacturas::contextoLineas() const
{
    ContextoLineas k;
    k.fecha = editfac_fecha->date();
    k.clt_codigo = editclt_codigo->text().trimmed();
    k.clienteAplicaOferta = estado.gb_clt_aplica_oferta;
    k.clienteDescuento = estado.lr_clt_descuento;
    k.relacionado = estado.ls_cgr_relacionado == "S";
    k.precioPorMayor = rbPorMayor->isChecked();
    k.credito = esCredito();
    k.afectaExistencia = estado.ls_tdo_afecta_existencia;
    k.afectaCosto = estado.gb_tdo_afecta_costo;
    const double tasa = num::leer(editmon_tasa->text());
    // A zero or negative rate becomes 1, so the line rules never receive a rate that would void or
    // invert an amount.
    k.tasaMoneda = tasa > 0 ? tasa : 1;
    k.costoUtilizado = gs_costo_utilizado;
    k.backorder = gb_ind_backorder;
    k.itbis.tasa = gr_cia_itbis;
    k.itbis.clientePaga = estado.gs_clt_paga_itbis.trimmed() == "S";
    k.itbis.localidadNcf = gb_loc_ind_ncf;
    k.itbis.documentoNcf = estado.gb_tdo_ind_ncf;
    k.itbis.preciosIncluyen = estado.gb_transparentar_itbis;
    k.avance = estado.gr_avance;
    k.inicial = estado.gr_fac_inicial;
    k.porcientoInteres = estado.gr_porciento_interes;
    k.cuotas = estado.gi_fac_cuotas;
    return k;
}

// Reads the totals back from the screen instead of adding the lines. facturaEnPantalla fills the
// header from here, so whatever changes a line must also rewrite the totals before the invoice is
// gathered.
TotalesFactura TFProFacturas::totalesPantalla() const
{
    TotalesFactura t;
    t.lineas = static_cast<int>(totalNumero(tItems));
    t.bruto = totalNumero(tBruto);
    t.descuento = totalNumero(tDescuento);
    t.subtotal = totalNumero(tSubtotal);
    t.impuesto = totalNumero(tImpuesto);
    t.neto = totalNumero(tNeto);
    t.costo = totalNumero(tCosto);
    return t;
}

// Adds up the lines without touching their cells: each one is calculated on a copy that is thrown
// away. With four rows it sums rows 0 to 2.
void TFProFacturas::showTotales()
{
    QList<Linea> ls;
    const ContextoLineas k = contextoLineas();
    // The last row is the one being entered: it is left out. Each line's figures by the line
    // rule, as the save will store them.
    for (int r = 0; r + 1 < sgDetalle->rowCount(); ++r) {
        Linea l = lineaDeFila(r);
        CalcularLineaFactura(l, CondicionesLinea(k, l));
        ls << l;
    }
    escribirTotales(SumarTotales(ls));
    // Set after escribirTotales so that the count of rows holding an article is the one left on
    // screen, not the number of rows summed above.
    fijarTotal(tItems, itemsConArticulo());
}

// Applies the line rule to every row with an article, the last one too, and writes the results
// back. Unlike Recalcular it passes no connection, checks no stock and shows no warnings, so it
// suits an invoice that has just been loaded.
void TFProFacturas::recalcularImportes()
{
    const ContextoLineas k = contextoLineas();
    QList<Linea> ls;
    for (int r = 0; r < sgDetalle->rowCount(); ++r) {
        if (sgDetalle->cells(cArt, r).trimmed().isEmpty()) continue;
        Linea l = lineaDeFila(r);
        CalcularLineaFactura(l, CondicionesLinea(k, l));
        escribirFila(r, l);
        ls << l;
    }
    escribirTotales(SumarTotales(ls));
    fijarTotal(tItems, itemsConArticulo());
}

// "Total Items": the lines that hold an article, the entry row included once it has one.
QString TFProFacturas::itemsConArticulo() const
{
    int n = 0;
    for (int r = 0; r < sgDetalle->rowCount(); ++r)
        if (!sgDetalle->cells(cArt, r).trimmed().isEmpty()) ++n;
    return num::formatear(n, "###,###,##0");
}

// Runs from the event queue after borrarFila has allowed the deletion, when the totals can be made
// from the rows that remain. No stock check is asked for, since removing a line cannot need more
// stock.
void TFProFacturas::filaBorrada()
{
    Recalcular(false);
}

// Collects the filled rows, lets the free function of the same name rework them together, and puts
// each one back in its row. The :: in that call is needed, as the member would otherwise hide the
// free function.
void TFProFacturas::Recalcular(bool validaexistencia)
{
    QList<Linea> ls;
    QList<int> filas;
    for (int r = 0; r < sgDetalle->rowCount(); ++r) {
        if (sgDetalle->cells(cArt, r).trimmed().isEmpty()) continue;
        ls << lineaDeFila(r);
        // ls has no gaps while the grid may have them. With articles in rows 0 and 2, filas holds
        // 0 and 2, so the second line returns to row 2 and not to row 1.
        filas << r;
    }
    const ResultadoRecalculo res = ::Recalcular(Conexion(), contextoLineas(), ls, validaexistencia);
    for (int i = 0; i < ls.size(); ++i) escribirFila(filas.at(i), ls.at(i));
    // The entry row shows nothing owed.
    const int ultima = sgDetalle->rowCount() - 1;
    if (ultima >= 0 && sgDetalle->cells(cArt, ultima).trimmed().isEmpty()) {
        sgDetalle->setCells(cImpuesto, ultima, "0.00");
        sgDetalle->setCells(cTotal, ultima, "0.00");
    }
    // Replaced on every pass, so an empty result also clears the list left by an earlier one.
    estado.gs_articulos_sin_existencia = res.sinExistencia.join(", ");
    // These are positions in ls, not grid rows, so the article code must be taken from ls.
    for (int i : res.sinConversion) ui::advertir(kSinConversiones + QString(" (%1)").arg(ls.at(i).art_codigo));
    // The warning is for an invoice that can still be saved; otherwise the list is only kept in
    // the state.
    if (btnGrabar->isEnabled() && !res.sinExistencia.isEmpty())
        ui::advertir(kSinExistenciaLista + estado.gs_articulos_sin_existencia);
    escribirTotales(res.totales);
    fijarTotal(tItems, itemsConArticulo());
    if (res.interesMenor) ui::advertir(kInteresMenor);
}

// ---- Cell exits ----

void TFProFacturas::celdaEntrada(int row, int col)
{
    // Keeps what the cell held before the user types, for the exits to compare with. Both
    // remembered values are cleared first, so that one left by another row or column is not taken
    // for this cell's.
    if (row < 0) return;
    editdfa_comentario->setText(sgDetalle->cells(cComentario, row));
    estado.gs_unm_codigo_anterior.clear();
    gs_art_codigo_fila.clear();
    if (col == cUnm) {
        estado.gs_unm_codigo_anterior = sgDetalle->cells(cUnm, row).trimmed();
        gs_art_codigo = sgDetalle->cells(cArt, row).trimmed();
    } else if (col == cArt) {
        // The default warehouse is put in before the article is typed, so that articuloExit
        // already finds it when it reads the row.
        if (sgDetalle->cells(cAlm, row).trimmed().isEmpty()) sgDetalle->setCells(cAlm, row, gs_alm_default);
        gs_art_codigo = gs_art_codigo_fila = sgDetalle->cells(cArt, row).trimmed();
    } else if (col == cPrecio) {
        // Without the right to change prices the cell takes no typing until approved.
        const bool libre = estado.gs_usr_modifica_precio == "S" || estado.gb_autorizar_precio;
        // The lock belongs to the whole column, so it is decided again at each entry into a price
        // cell; precioExit takes the approval back and the next entry locks it.
        sgDetalle->setReadOnlyColumn(cPrecio, !libre);
    }
}

// Sends the exit to the rule of its column. The rules called here refuse by throwing Rechazo and
// return true in all other cases; a column without a rule can be left freely.
bool TFProFacturas::celdaExit(int col, int row)
{
    switch (col) {
    case cAlm:
        return almacenExit(row);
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

bool TFProFacturas::almacenExit(int row)
{
    const QString alm = sgDetalle->cells(cAlm, row).trimmed();
    if (alm.isEmpty()) return true;
    try {
        const ContextoLineas k = contextoLineas();
        // The related-customer argument is true only when both the context and the customer's
        // group say so. If the warehouse is refused, its cell is emptied before the exception goes
        // on, so the line does not keep the code.
        VerificarAlmacenFactura(Conexion(), alm, k.almacenNoFacturable,
                                k.almacenRelacionado && estado.ls_cgr_relacionado.trimmed() == "S");
    } catch (const Rechazo&) {
        sgDetalle->setCells(cAlm, row, QString());
        throw;
    }
    return true;
}

// A figure whose flag is not "S" is written as empty text, which also wipes the one shown for the
// previous article.
void TFProFacturas::mostrarEtiquetas(const Linea& l, double otroPrecio)
{
    lblotroprecio->setText(estado.gs_presentar_precios == "S" ? num::formatear(otroPrecio, kTotal) : QString());
    lblCosto->setText(estado.gs_presentar_costos == "S" ? num::formatear(l.dfa_costo_unitario, kTotal)
                                                        : QString());
    lblExistencia->setText(estado.gs_presentar_existencia == "S"
                               ? num::formatear(l.ara_existencia, kTotal)
                               : QString());
}

// Checks run from cheap to costly: repeated article, header data, then the lookup. Only after
// those is the line filled, written, and the whole grid recalculated. A refusal of the article
// itself empties the cell before it is thrown, while a repeated one stays as typed.
bool TFProFacturas::articuloExit(int row)
{
    const QString codigo = sgDetalle->cells(cArt, row).trimmed();
    if (codigo.isEmpty()) return true;
    if (ExisteValorRepetidoGrid(sgDetalle, cArt, row)) throw Rechazo(kArticuloRepetido);
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        // A missing document type is no fault of the article: the user is sent to that field and
        // the typed code stays, with the line not yet filled or priced.
        ui::advertir(kSinTipoDocumento);
        editTdo_codigo->setFocus();
        return true;
    }
    if (editnumero_solicitud_credito->text().trimmed().isEmpty() && esCredito() &&
        LeerTipoFactura(Conexion(), editTdo_codigo->text()).requiereScr) {
        editnumero_solicitud_credito->setFocus();
        throw Rechazo(kFaltaSolicitud);
    }
    // Cleared before the lookup, so a refused article does not leave the previous one's price,
    // cost and stock on view.
    lblotroprecio->clear();
    lblCosto->clear();
    lblExistencia->clear();

    const db::Row art = pantallafactura::BuscarArticuloCelda(Conexion(), sgDetalle, cArt, row,
                                                             contextoLineas().buscarPorSerie);
    if (art.isEmpty()) {
        sgDetalle->setCells(cArt, row, QString());
        throw Rechazo(kArticuloStatus);
    }
    Linea l = lineaDeFila(row);
    // True when the user leaves the cell with the article it had on entry, which
    // LlenarLineaArticulo is told. On a new row the remembered code is blank, and that never
    // counts as the same article.
    const bool mismo = art.str("art_codigo").trimmed() == gs_art_codigo_fila.trimmed() &&
                       !gs_art_codigo_fila.trimmed().isEmpty();
    const Linea anterior = row >= 2 ? lineaDeFila(row - 1) : Linea();
    ResultadoArticulo r;
    try {
        r = LlenarLineaArticulo(Conexion(), contextoLineas(), art, l, mismo, row >= 2 ? &anterior : nullptr);
    } catch (const Rechazo&) {
        sgDetalle->setCells(cArt, row, QString());
        throw;
    }
    // Kept for the later exits of the row: precioExit checks the typed price against this margin.
    estado.gr_margen_minimo_oferta = r.margenMinimoOferta;
    escribirFila(row, l);
    // It reads the cells, so the filled line must be in the grid by now. It may also change the
    // figures, which is why the labels below read the row again instead of using l.
    Recalcular(false);
    const QString scr = editnumero_solicitud_credito->text().trimmed();
    // An article outside the credit application only brings a warning; the line stays.
    if (!scr.isEmpty() && !ArticuloEnSolicitud(Conexion(), scr, l.art_codigo))
        ui::advertir(kArticuloFueraSolicitud);
    mostrarEtiquetas(lineaDeFila(row), r.otroPrecio);
    return true;
}

// The check receives the unit the cell held on entry, as celdaEntrada kept it. If it refuses, the
// line is written back as the check left it and the refusal goes on to the grid.
bool TFProFacturas::unidadExit(int row)
{
    if (sgDetalle->cells(cArt, row).trimmed().isEmpty()) return true;
    Linea l = lineaDeFila(row);
    try {
        VerificarUnidadLinea(Conexion(), l, estado.gs_unm_codigo_anterior);
    } catch (const Rechazo&) {
        escribirFila(row, l);
        throw;
    }
    estado.gr_unm_cantidad = l.factor_unidad;
    // Must come before calcularFila, which starts from the cells: without it the new factor in l
    // would be lost.
    escribirFila(row, l);
    calcularFila(row);
    return true;
}

// The line priced and the totals written from what its cells hold now: whichever cell the user
// leaves next (another column, another row, a double click on RETIRO), the line is counted.
void TFProFacturas::calcularFila(int row)
{
    // Starts from the cells, not from any Linea the caller holds, so callers write their changes
    // first. A row without an article is not priced, but the totals are still redone.
    Linea l = lineaDeFila(row);
    if (!l.art_codigo.isEmpty()) {
        CalcularLineaFactura(l, CondicionesLinea(contextoLineas(), l));
        escribirFila(row, l);
    }
    showTotales();
}

bool TFProFacturas::cantidadExit(int row)
{
    Linea l = lineaDeFila(row);
    // With no quantity or no article there is nothing to check against stock; the row is
    // recalculated so that its amounts follow the cleared cell.
    if (!(l.dfa_cantidad > 0) || l.art_codigo.isEmpty()) {
        calcularFila(row);
        return true;
    }
    if (!l.unm_codigo.isEmpty()) {
        const db::Row art = LeerArticulo(Conexion(), l.art_codigo);
        // Back in the article's own unit the factor must be 1 before the check uses it: a factor
        // of 12 left from a box would make 2 units count as 24.
        if (!art.isEmpty() && art.str("unm_codigo").trimmed() == l.unm_codigo) l.factor_unidad = 1;
    }
    bool preguntar = false;
    try {
        // Throws when the quantity is not accepted and returns true when the user has to decide on
        // a backorder. It also receives the margin kept in the state, the one precioExit uses.
        preguntar = VerificarCantidadLinea(Conexion(), contextoLineas(), l, &estado.gr_margen_minimo_oferta);
    } catch (const Rechazo&) {
        escribirFila(row, l);
        throw;
    }
    estado.gr_unm_cantidad = l.factor_unidad;
    if (preguntar) {
        if (!ui::preguntar(kPreguntaBackorder)) {
            // Saying no empties the quantity before the refusal is thrown, so the line cannot go
            // on with an amount the user turned down.
            l.dfa_cantidad = 0;
            escribirFila(row, l);
            throw Rechazo("STOP!!!");
        }
        // The mark travels in the hidden column, so it must be written before calcularFila reads
        // the row again.
        l.dfa_sin_existencia = "S";
    }
    escribirFila(row, l);
    calcularFila(row);
    return true;
}

bool TFProFacturas::precioExit(int row)
{
    if (sgDetalle->cells(cPrecio, row).trimmed().isEmpty()) return true;
    Linea l = lineaDeFila(row);
    if (l.art_codigo.isEmpty()) {
        // The cursor moves to the article cell before the refusal, since a price means nothing
        // until the line has an article.
        sgDetalle->setCurrent(cArt, row);
        throw Rechazo(kFaltaArticulo);
    }
    const ContextoLineas k = contextoLineas();
    // Returns true for a price below the minimum. It then passes only if the context allows asking
    // and the user agrees; otherwise the cell goes to 0.00 and the exit is refused.
    const bool debajo = VerificarPrecioLinea(Conexion(), k, l, estado.gr_margen_minimo_oferta);
    if (debajo) {
        if (!k.preguntarMinimo || !ui::preguntar(kPreguntaMinimo)) {
            sgDetalle->setCells(cPrecio, row, "0.00");
            throw Rechazo(kPrecioNoValido);
        }
        l.dfa_debajo_precio_minimo = "S";
    }
    escribirFila(row, l);
    calcularFila(row);
    estado.gb_precio_editado = false;
    // An approval is good for one accepted price. The refusals above leave before this point, so
    // the user can type another price without calling the supervisor again.
    estado.gb_autorizar_precio = false;
    return true;
}

// Nothing is caught here: if the check throws, the percentage stays in the cell as typed and
// neither the line nor the totals are recalculated.
bool TFProFacturas::descuentoExit(int row)
{
    Linea l = lineaDeFila(row);
    VerificarDescuentoLinea(Conexion(), l.dfa_pdescuento);
    calcularFila(row);
    return true;
}

// LineaIncompleta names the first thing wrong with its column and text; the cursor goes to that
// column before the refusal, so the user lands where data is missing. A complete row only
// refreshes the item count.
bool TFProFacturas::filaTerminada(int row)
{
    if (const std::optional<RechazoLinea> falta = LineaIncompleta(lineaDeFila(row))) {
        sgDetalle->setCurrent(falta->columna, row);
        throw Rechazo(falta->texto);
    }
    fijarTotal(tItems, itemsConArticulo());
    return true;
}

// Returning true lets the grid delete the row. A user without the right needs a supervisor; when
// none is given, or no way to ask for one is set, the row is kept without a message.
bool TFProFacturas::borrarFila(int)
{
    if (estado.gs_usr_borra_item != "S") {
        const db::Row sup = pedirSupervisor() ? pedirSupervisor()() : db::Row();
        if (sup.isEmpty()) return false;
        // The approver only allows this deletion; the session stays the user's.
        if (sup.str("usr_borra_item").trimmed() != "S") throw Rechazo(kNoBorraItem);
    }
    // The row is still in the grid while this runs, so recalculating now would include it. Queued,
    // the call waits for the event loop, by which time the row is gone.
    QMetaObject::invokeMethod(this, [this] { filaBorrada(); }, Qt::QueuedConnection);
    return true;
}

bool TFProFacturas::aprobarPrecio()
{
    if (estado.gs_usr_modifica_precio == "S" || estado.gb_autorizar_precio) return true;
    const db::Row sup = pedirSupervisor() ? pedirSupervisor()() : db::Row();
    // A cancelled supervisor dialog and a supervisor without the right end the same way: the
    // message is shown and the price stays locked.
    if (sup.isEmpty() || sup.str("usr_modifica_precio").trimmed() != "S") {
        ui::advertir(kNoModificaPrecio);
        return false;
    }
    estado.gb_autorizar_precio = estado.gb_precio_editado = true;
    // celdaEntrada locked the column when the cell was entered, so it is opened here for typing to
    // start without leaving and coming back.
    sgDetalle->setReadOnlyColumn(cPrecio, false);
    return true;
}

void TFProFacturas::editdfa_comentarioExit()
{
    // The text goes to the row that is current when the field is left; celdaEntrada does the
    // opposite and loads the field from the row entered.
    const int row = sgDetalle->row();
    if (row >= 0) sgDetalle->setCells(cComentario, row, editdfa_comentario->text());
}

bool TFProFacturas::eventFilter(QObject* o, QEvent* e)
{
    if (o == sgDetalle && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int col = sgDetalle->col();
        const bool caracter = !k->text().isEmpty() && k->text().at(0).isPrint();
        // Printable keys are stopped before the cell editor gets them; returning true swallows the
        // key. The article is looked at first: one marked "N" keeps its price for everybody, so no
        // supervisor is asked for an approval that could not be used.
        if (col == cPrecio && caracter) {
            const db::Row art = LeerArticulo(Conexion(), sgDetalle->cells(cArt, sgDetalle->row()).trimmed());
            if (!art.isEmpty() && art.str("art_modificar_precio").trimmed().toUpper() == "N") return true;
            if (!aprobarPrecio()) return true;
        }
    }
    if (o == sgDetalle && e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F4) {
            // Qt does not support exceptions leaving an event handler, and these actions can
            // throw, so each one runs inside ui::guarded.
            ui::guarded([this] {
                if (btnImprimir->isVisible())
                    btnImprimirClick();
                else if (accionesRegistradas().imprimirTexto)
                    accionesRegistradas().imprimirTexto(*this);
            });
            return true;
        }
        if (k->key() == Qt::Key_F9) {
            ui::guarded([this] { limpiarSiSeConfirma(); });
            return true;
        }
        if (k->key() == Qt::Key_F6) {
            ui::guarded([this] { ConsultarControlActivo(sgDetalle); });
            return true;
        }
    }
    // Only informs: the event still goes on to the base class, so the grid takes the focus even
    // without a currency or rate.
    if (o == sgDetalle && e->type() == QEvent::FocusIn) {
        if (editmon_codigo->text().trimmed().isEmpty())
            ui::informar("Debe especificar un código de moneda.!");
        else if (!(num::leer(editmon_tasa->text()) > 0))
            ui::informar("Conversión de moneda invalido.!");
    }
    return TFormaDocumento::eventFilter(o, e);
}

// ---- The invoice in hand ----

factura::Factura TFProFacturas::facturaEnPantalla() const
{
    factura::Factura f;
    // A blank number converts to 0, which marks an invoice not yet saved.
    f.clave = {gs_cia_codigo, gs_loc_codigo, editTdo_codigo->text().trimmed(),
               editfac_codigo->text().trimmed().toLongLong()};
    factura::Encabezado& e = f.encabezado;
    e.fac_fecha = editfac_fecha->date();
    e.clt_codigo = editclt_codigo->text().trimmed();
    e.clt_nombres = editcliente->text();
    e.clt_apodo = estado.gs_clt_apodo;
    e.clt_direccion = estado.gs_clt_direccion;
    e.clt_descripcion = estado.gs_clt_descripcion;
    e.clt_telefono = estado.gs_clt_telefono;
    e.ven_codigo = editven_codigo->text().trimmed();
    e.cpa_codigo = editcpa_codigo->text().trimmed();
    e.fac_concepto = editfac_concepto->text();
    const TotalesFactura t = totalesPantalla();
    e.fac_bruto = t.bruto;
    e.fac_descuento = t.descuento;
    e.fac_subtotal = t.subtotal;
    e.fac_impuesto = t.impuesto;
    e.fac_neto = t.neto;
    e.fac_costo = t.costo;
    e.pro_codigo = estado.gs_pro_codigo;
    e.sec_codigo = estado.gs_sec_codigo;
    e.mon_codigo = editmon_codigo->text().trimmed().isEmpty() ? gs_mon_codigo : editmon_codigo->text().trimmed();
    // Without a currency the invoice is in gs_mon_codigo at a rate of 1, whatever the rate field
    // shows.
    e.mon_tasa = editmon_codigo->text().trimmed().isEmpty() ? 1 : num::leer(editmon_tasa->text());
    e.caj_codigo = editcaj_codigo->text().trimmed();
    e.usr_codigo = gs_usr_codigo;
    e.fac_tipo_precio = rbPorMayor->isChecked() ? "1" : "2";
    e.fac_delivery = estado.ls_fac_delivery;
    e.fac_orden = memOrden->toPlainText();
    e.numero_solicitud_credito = editnumero_solicitud_credito->text().trimmed();
    e.fac_codigo_referencia = editfac_codigo_referencia->text().trimmed().toLongLong();
    // A reference type without a number points to no document, so it is dropped.
    e.tdo_codigo_referencia = e.fac_codigo_referencia > 0 ? edittdo_codigo_referencia->text().trimmed() : QString();
    e.ncf_codigo = editncf_codigo->text().trimmed();
    // A number already given stays with the invoice: a re-save must not draw another one.
    if (!editncf_secuencia->text().trimmed().isEmpty())
        e.fac_ncf = e.ncf_codigo + editncf_secuencia->text().trimmed();
    f.lineas = lineas();
    // The header takes the plain average over the lines that have a commission, not weighted by
    // amount. Lines at 5, 3 and 0 give (5 + 3) / 2 = 4, and with none the result is 0, which
    // avoids a division by zero.
    double comision = 0;
    int conComision = 0;
    for (const Linea& l : f.lineas) {
        if (l.ven_comision > 0) {
            comision += l.ven_comision;
            ++conComision;
        }
    }
    e.ven_comision = conComision ? num::redondearMonto(comision / conComision) : 0;
    // A cash invoice carries its own copy of the customer's data; on credit it stays unset, and
    // mostrarFactura tests for that.
    if (!esCredito()) {
        f.clienteContado = factura::ClienteContado{e.clt_codigo, e.clt_nombres, e.clt_apodo, e.clt_direccion,
                                                   e.clt_descripcion, e.clt_telefono, estado.gs_clt_cedula};
    }
    for (int r = 0; r < sgAnticipo->rowCount(); ++r) {
        const double monto = num::leer(sgAnticipo->cells(3, r));
        // Advances with nothing applied are left out, so the total of the advances and the save
        // see only rows with a positive amount.
        if (!(monto > 0)) continue;
        f.anticipos << factura::AnticipoAplicado{sgAnticipo->cells(0, r).trimmed(), sgAnticipo->cells(1, r).trimmed(),
                                                 sgAnticipo->cells(2, r).trimmed().toLongLong(), monto,
                                                 num::leer(sgAnticipo->cells(4, r))};
    }
    // Called last, with header, lines and advances in place, so that it can work from or replace
    // any of them.
    completarFactura(f);
    return f;
}

void TFProFacturas::mostrarFactura(const factura::Factura& f)
{
    tipoEnMano_ = f.clave.tdo_codigo.trimmed();
    numeroEnMano_ = f.clave.fac_codigo;
    const factura::Encabezado& e = f.encabezado;
    editfac_fecha->setDate(e.fac_fecha);
    editclt_codigo->setText(e.clt_codigo);
    editcliente->setText(e.clt_nombres);
    estado.ls_clt_anterior = e.clt_codigo;
    estado.gs_clt_apodo = e.clt_apodo;
    estado.gs_clt_direccion = e.clt_direccion;
    estado.gs_clt_descripcion = e.clt_descripcion;
    estado.gs_clt_telefono = e.clt_telefono;
    estado.gs_pro_codigo = e.pro_codigo;
    estado.gs_sec_codigo = e.sec_codigo;
    editven_codigo->setText(e.ven_codigo);
    editcpa_codigo->setText(e.cpa_codigo);
    editfac_concepto->setText(e.fac_concepto);
    editmon_codigo->setText(e.mon_codigo);
    editmon_tasa->setText(num::formatearTasa(e.mon_tasa));
    editcaj_codigo->setText(e.caj_codigo);
    (e.fac_tipo_precio == "1" ? rbPorMayor : rbDetalle)->setChecked(true);
    estado.ls_fac_delivery = e.fac_delivery;
    memOrden->setPlainText(e.fac_orden);
    editnumero_solicitud_credito->setText(e.numero_solicitud_credito);
    edittdo_codigo_referencia->setText(e.tdo_codigo_referencia);
    editfac_codigo_referencia->setText(e.fac_codigo_referencia > 0 ? QString::number(e.fac_codigo_referencia)
                                                                   : QString());
    ponerTipoNcf(e.ncf_codigo);
    editncf_secuencia->setText(SecuenciaNCF(e.fac_ncf));
    // The name kept for the cash sale wins over the one in the header set above.
    if (f.clienteContado) {
        editcliente->setText(f.clienteContado->clt_nombres);
        estado.gs_clt_cedula = f.clienteContado->clt_cedula;
    }
    sgDetalle->reset(0);
    sgDetalle->setRowCount(1);
    int filas = 0;
    // The grid is sized by the highest item, not by the number of lines, because items may have
    // gaps. Items 1 and 3 give four rows: row 1 stays blank and row 3 is the entry row.
    for (const Linea& l : f.lineas) filas = std::max(filas, l.dfa_item);
    sgDetalle->setRowCount(filas + 1);
    for (const Linea& l : f.lineas)
        if (l.dfa_item > 0) escribirFila(l.dfa_item - 1, l);
    frameAnticipos->mostrar(f.anticipos);
    // The totals come from the header as it was given, not from adding the lines, so the stored
    // amounts are shown even where today's line rule would give others.
    TotalesFactura t;
    t.lineas = static_cast<int>(f.lineas.size());
    t.bruto = e.fac_bruto;
    t.descuento = e.fac_descuento;
    t.subtotal = e.fac_subtotal;
    t.impuesto = e.fac_impuesto;
    t.neto = e.fac_neto;
    t.costo = e.fac_costo;
    escribirTotales(t);
}
