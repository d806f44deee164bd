// The reception's grid lines: a row read as the rules see it, its amounts worked again as a
// cell is left, the article and unit checks, and the totals.

#include "purchasing/screens/uprorecepcioncompras.h"

#include <optional>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/existencias.h"
#include "core/documents/funciones.h"
#include "core/screens/uformas.h"
#include "core/context/globals.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/articulos_reglas.h"
#include "inventory/motorexistencias.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/screens/uprorecepcioncompras_celdas.h"
#include "purchasing/suplidores_reglas.h"
#include "platform/report/format.h"

using recepcion_celdas::esS;
using recepcion_celdas::exacto;

// The single reading of a row for the calculations, the totals and the save. It computes nothing:
// the amounts are those recalcular or a load left in the cells, so they must be up to date before
// it is called.
LineaRecepcion TFProRecepcionComprasII::linea(int row) const
{
    LineaRecepcion l;
    l.art_codigo_suplidor = celda(cArtSup, row).trimmed();
    l.art_codigo = celda(cArticulo, row).trimmed();
    l.unm_codigo = celda(cUnm, row).trimmed();
    l.cantidad = valor(cCantidad, row);
    l.bonificada = valor(cBonificada, row);
    l.descuento = valor(cDescuento, row);
    l.costo = valor(cCosto, row);
    l.margen = valor(cMargen, row);
    l.precioActual = valor(cPrecioActual, row);
    l.precioSugerido = valor(cPrecioSugerido, row);
    l.indImpuesto = celda(cIndImpuesto, row).trimmed();
    l.porcientoItbis = valor(cPorcientoItbis, row);
    l.markupCosto = valor(cMarkupCosto, row);
    l.costoUnitario = valor(cCostoUnitario, row);
    l.total = valor(cBruto, row);
    l.montoDescuento = valor(cMontoDescuento, row);
    l.montoItbis = valor(cMontoItbis, row);
    l.neto = valor(cImporte, row);
    // An empty or non-numeric cell gives 0, meaning no order line.
    l.itemOrden = celda(cItemOrden, row).trimmed().toInt();
    return l;
}

// Gives the unm_cantidad of the conversion from the row's unit to the article's base unit: 12 if a
// box is recorded as 12 of them. Only that direction is searched, not the inverse. If it is
// missing or not above zero, the unit cell is emptied and the call throws, so callers should
// expect both effects even though the method is const.
double TFProRecepcionComprasII::factorUnidad(int row) const
{
    const QString unm = celda(cUnm, row).trimmed();
    const db::Row art = LeerArticulo(Conexion(), celda(cArticulo, row).trimmed());
    const QString base = art.isEmpty() ? QString() : art.str("unm_codigo").trimmed();
    // No unit, an unknown article or the base unit itself need no conversion and count as 1.
    if (unm.isEmpty() || base.isEmpty() || unm == base) return 1;
    db::Query q(Conexion());
    q.sql("select unm_cantidad from unidades_medidas_conversion")
        .sql(" where unm_codigo = :u and unm_codigo_base = :b")
        .bind("u", unm)
        .bind("b", base)
        .open();
    if (q.isEmpty() || !(q.dbl("unm_cantidad") > 0)) {
        fijar(cUnm, row, QString());
        throw Rechazo("Conversion no definida para esta unidad.");
    }
    return q.dbl("unm_cantidad");
}

// Reads the row once, has CalcularLineaRecepcion work it in memory and writes the results back.
// Everything that depends on the line's amounts follows from here, the totals last.
void TFProRecepcionComprasII::recalcular(int row, bool precios)
{
    // Remembers what the caller asked for, because the older form switches precios off just below
    // and must still get its cost cell rewritten.
    const bool costo = precios;
    LineaRecepcion l = linea(row);
    // The older form has no unit conversion, margin or suggested price.
    if (antigua_) precios = false;
    // Obtained before any amount is written: if the unit has no conversion this throws, and the
    // row keeps its previous amounts.
    const double factor = precios ? factorUnidad(row) : 1;
    CalcularLineaRecepcion(l, condiciones());
    // These cells keep the decimals, since the next reading of the line starts from them; the
    // ITBIS and the net are also written formatted for display.
    fijar(cPorcientoItbis, row, exacto(l.porcientoItbis));
    fijar(cCostoUnitario, row, exacto(l.costoUnitario));
    fijar(cBruto, row, exacto(l.total));
    fijar(cMontoDescuento, row, exacto(l.montoDescuento));
    fijar(cMontoItbis, row, exacto(l.montoItbis));
    fijarNumero(cItbis, row, l.montoItbis);
    fijarNumero(cImporte, row, l.neto);
    if (precios) {
        // A line without a margin gets the one its current price yields over the new unit cost,
        // provided both are above zero. A margin already there is respected, and the suggested
        // price is then built on it.
        if (!(l.margen > 0) && l.precioActual > 0 && l.costoUnitario > 0) {
            l.margen = MargenDePrecio(l.precioActual, l.costoUnitario);
            fijarNumero(cMargen, row, l.margen);
        }
        fijarNumero(cPrecioSugerido, row, PrecioSugeridoRecepcion(l, factor));
    }
    if (costo) fijarNumero(cCosto, row, l.costo);
    calcularTotales();
}

bool TFProRecepcionComprasII::celdaExit(int columna, int row)
{
    // In the older form the grid's column is translated to this screen's; one with no counterpart
    // becomes -1 and falls to the default, which accepts it.
    const int col = antigua_ ? inverso_.value(columna, -1) : columna;
    switch (col) {
    case cArtSup: {
        // The supplier's code is only translated into the article cell; the article's own checks
        // belong to articuloExit.
        const QString codigo = celda(cArtSup, row).trimmed();
        if (!codigo.isEmpty())
            fijar(cArticulo, row,
                                ObtenerArticuloPorCodigoSuplidor(
                                    editsup_codigo->text().trimmed(), codigo));
        return true;
    }
    case cArticulo:
        return articuloExit(row);
    case cUnm:
        return unidadExit(row);
    case cCantidad:
    case cBonificada:
    case cDescuento:
        // Only the amounts are worked again; margin, suggested price and cost cell stay as they
        // are.
        recalcular(row, false);
        return true;
    case cCosto:
        // A new cost also moves the suggested price, and the margin if there was none, hence true.
        if (valor(cCosto, row) > 0) recalcular(row, true);
        return true;
    case cMargen: {
        // A margin alters only the suggested price, so the amounts and totals need no new
        // calculation.
        const LineaRecepcion l = linea(row);
        fijarNumero(cPrecioSugerido, row, PrecioSugeridoRecepcion(l, factorUnidad(row)));
        return true;
    }
    case cPrecioSugerido: {
        const double precio = valor(cPrecioSugerido, row);
        if (precio > 0)
            fijarNumero(cMargen, row, MargenDePrecio(precio, valor(cCosto, row)));
        return true;
    }
    default:
        return true;
    }
}

// Checks the article and fills its row. Breaking a rule throws; false is returned only when the
// code is still unknown after the searches. An empty cell is accepted, so the user can pass over
// the entry row.
bool TFProRecepcionComprasII::articuloExit(int row)
{
    QString codigo = celda(cArticulo, row).trimmed();
    if (codigo.isEmpty()) return true;
    // When totals are validated, the invoice's figures must be typed before its lines. The
    // subtotal has to be above zero, but the ITBIS only has to be present, since 0 is a valid
    // amount for an untaxed invoice.
    if (validarTotales_) {
        if (!(num::leer(editSubtotal->text()) > 0)) {
            editSubtotal->setFocus();
            throw Rechazo("Antes de continuar, debe digitar un SUBTOTAL para ser validado");
        }
        if (editItbis->text().trimmed().isEmpty()) {
            editItbis->setFocus();
            throw Rechazo("Antes de continuar, debe digitar un ITBIS para ser validado");
        }
    }
    const QString alm = editalm_codigo->text().trimmed();
    // The warehouse is needed further down to find the article's stock and cost.
    if (alm.isEmpty()) {
        editalm_codigo->setFocus();
        throw Rechazo("Debe indicar un almacen.");
    }
    if (ExisteValorRepetidoGrid(sgDetalle, columnaGrid(cArticulo), row))
        throw Rechazo("Este producto ya fue digitado en esta transaccion!!!");
    db::Row art = LeerArticulo(Conexion(), codigo);
    if (art.isEmpty()) {
        // A code that is not an article's is tried as a bar code or serial, and failing that in
        // the lookup, which starts from the typed text.
        const QString otro = BuscarArticuloPorBarraOSerie(codigo);
        if (!otro.isEmpty()) {
            fijar(cArticulo, row, otro);
        } else {
            gs_texto_buscar = codigo;
            gs_campo_grid = "art_codigo";
            ConsultarControlActivo(sgDetalle);
            // The search text is global; left filled, it would carry over into the next lookup.
            gs_texto_buscar.clear();
        }
        // Both ways leave the chosen article in the cell, so the code is read again from there. If
        // it is still unknown, the lookup gave no usable article.
        codigo = celda(cArticulo, row).trimmed();
        art = LeerArticulo(Conexion(), codigo);
        if (art.isEmpty()) return false;
    }
    if (art.str("art_controla_existencia").trimmed() != "S")
        throw Rechazo("Este articulo o producto no controla existencia por lo tanto no puede ser "
                      "recepcionado.");
    if (art.str("art_estado").trimmed() != "A") {
        fijar(cArticulo, row, QString());
        throw Rechazo("STOP!!! Este artículo no puede ser usado debido a su STATUS.");
    }
    fijar(cDescripcion, row,
                        art.str("art_descripcion").trimmed() + "  " +
                            art.str("art_referencia").trimmed());
    fijar(cUnm, row, art.str("unm_codigo").trimmed());
    fijar(cIndImpuesto, row, art.str("art_ind_impuesto").trimmed());
    fijar(cIndSerial, row, art.str("art_ind_serial").trimmed());
    fijar(cSerieAutomatica, row, art.str("art_serie_automatica").trimmed());
    // A line typed again for the article in hand keeps the margin the user gave it.
    const bool mismo = celda(cArticuloClic, row).trimmed() == codigo;
    // A margin of 35 typed by the user survives leaving the same article again, whereas another
    // article, or a margin of zero, loads the price, margin and markup on file.
    if (!(mismo && valor(cMargen, row) > 0)) {
        fijarNumero(cPrecioActual, row, art.dbl("art_precio"));
        fijar(cMargen, row, num::formatear(art.dbl("art_markup"), "#0.00"));
        fijar(cMarkupCosto, row, num::formatear(art.dbl("art_markup_costo"), "#0.00"));
    }
    double porciento = art.dbl("art_porciento_itbis");
    // Same rule as in the order pick-up: a taxed article without its own percentage takes the
    // company's.
    if (!(porciento > 0) && esS(art.str("art_ind_impuesto"))) porciento = gr_cia_itbis;
    fijar(cPorcientoItbis, row, exacto(porciento));
    fijar(cArticuloClic, row, codigo);

    const std::optional<db::Row> stock = LeerArticuloAlmacen(Conexion(), codigo, alm);
    if (!stock) {
        // The article's first entry in the warehouse: its stock row starts empty.
        CrearArticuloAlmacen(Conexion(), alm, codigo);
        // A new stock row has no last or average cost to propose, so the cost is left for the user
        // to type.
        return true;
    }
    // The older form fills only an empty cost.
    if (antigua_ ? !(valor(cCosto, row) > 0) : !(mismo && valor(cCosto, row) > 0)) {
        // U proposes the last cost and P the average one; with another setting the cell's own
        // value goes on.
        double costo = valor(cCosto, row);
        if (gs_costo_utilizado == "U") costo = stock->dbl("ara_ultimo_costo");
        if (gs_costo_utilizado == "P") costo = stock->dbl("ara_costo_promedio");
        costo = num::redondearMonto(costo);
        // Stock costs are taken as being without ITBIS. If the supplier's prices include it,
        // 100.00 at 18 % is proposed as 118.00.
        if (condiciones().inclusivo) costo = num::redondearMonto(costo * (1 + porciento / 100));
        fijarNumero(cCosto, row, costo);
    }
    // Only a notice: the line is accepted all the same.
    if (!antigua_ && stock->dbl("ara_existencia") < 0)
        ui::informar("INFORMACION: Este producto tiene existencia negativa por lo que "
                     "recomendamos que haga una revisión física antes de actualizar esta compra.");
    return true;
}

bool TFProRecepcionComprasII::unidadExit(int row)
{
    const QString unm = celda(cUnm, row).trimmed();
    if (unm.isEmpty()) return true;
    db::Query u(Conexion(), "select unm_codigo from unidades_medidas where unm_codigo = :u");
    u.bind("u", unm).open();
    if (u.isEmpty()) {
        fijar(cUnm, row, QString());
        throw Rechazo("Unidad de medida no encontrada.");
    }
    // Called for its check alone: it throws and empties the cell if the unit exists but does not
    // convert to the article's base unit.
    factorUnidad(row);
    return true;
}

// Either returns true or throws with the first thing missing, never false. The margin is demanded
// only under lbCtrlMargen and only with an article present, so that a row without one is told
// about the article first.
bool TFProRecepcionComprasII::filaTerminada(int row)
{
    const bool hayArticulo = !celda(cArticulo, row).trimmed().isEmpty();
    if (lbCtrlMargen && hayArticulo && !(valor(cMargen, row) > 0))
        throw Rechazo("STOP!!! El margen debe ser mayor que cero.");
    if (!hayArticulo) throw Rechazo(kSinArticuloLinea);
    if (!(valor(cCantidad, row) > 0)) throw Rechazo(kSinCantidadLinea);
    if (!(valor(cCosto, row) > 0)) throw Rechazo(kSinCostoLinea);
    return true;
}

// No running sums are kept, so adding up the remaining rows is enough after a deletion.
void TFProRecepcionComprasII::lineaBorrada()
{
    calcularTotales();
}

// Adds up the rows from their cells each time, which makes it harmless to call repeatedly, as
// recalcular does for every line of an order.
void TFProRecepcionComprasII::calcularTotales()
{
    QList<LineaRecepcion> lineas;
    for (int r : filasConDatos()) lineas << linea(r);
    const TotalesRecepcion t = SumarRecepcion(lineas);
    // Money in cents, as the line rule works it; only the unit cost keeps four decimals.
    fijarTotal(0, num::formatear(t.bruto, report::kMascaraMonto));
    fijarTotal(1, num::formatear(t.descuento, report::kMascaraMonto));
    fijarTotal(2, num::formatear(t.subtotal, report::kMascaraMonto));
    fijarTotal(3, num::formatear(t.impuesto, report::kMascaraMonto));
    fijarTotal(4, num::formatear(t.neto, report::kMascaraMonto));
    // Goes last because it divides total 4, the net, which has just been set.
    mostrarMontoCuota();
}

void TFProRecepcionComprasII::mostrarMontoCuota()
{
    // An empty count becomes 1 in the field itself, and btnGrabarClick relies on that when it
    // reads it.
    if (editcuotas->text().trimmed().isEmpty()) editcuotas->setText("1");
    const double cuotas = num::leer(editcuotas->text());
    // With 10,000.00 and 3 instalments it shows 3,333.33. A count of zero or less shows the whole
    // net, which also avoids dividing by zero. The figure is for display only and is not part of
    // what is saved.
    editMontoCuotas->setText(
        num::formatear(cuotas > 0 ? totalNumero(4) / cuotas : totalNumero(4), "#,0.00"));
}
