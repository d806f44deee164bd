// The reception as a whole: the screen cleared, an order picked up, a stored reception
// recalled and the reception saved. Above the line files, whose figures it reads.
#include "purchasing/screens/uprorecepcioncompras.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/lookups/busquedas.h"
#include "inventory/ajustes_reglas.h"
#include "platform/db/query.h"
#include "platform/report/format.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/screens/uprorecepcioncompras_celdas.h"
#include "purchasing/suplidores_reglas.h"

using recepcion_celdas::esS;
using recepcion_celdas::exacto;
using recepcion_celdas::r2;

void TFProRecepcionComprasII::btnLimpiarClick()
{
    limpiar();
}

// The base clears the form first and this screen's defaults go in afterwards, so that they are not
// wiped again. Both cached rows are dropped with the codes they belonged to; otherwise the next
// reception could be worked with the previous supplier's or type's data.
void TFProRecepcionComprasII::limpiar()
{
    TFormaDocumento::limpiar();
    tipo_ = {};
    suplidor_ = {};
    // The typed subtotal and ITBIS are open for entry only when the totals are to be validated;
    // articuloExit then asks for both before it takes an article.
    editSubtotal->setEnabled(validarTotales_);
    editItbis->setEnabled(validarTotales_);
    // Picking up an order may have locked the supplier; a cleared screen has no order, so it opens
    // again.
    editsup_codigo->setEnabled(true);
    editalm_codigo->setText(gs_alm_default);
    edittri_fecha->setDate(QDate::currentDate());
    editmon_codigo->setText(gs_mon_codigo);
    editmon_tasa->setText("1.00");
    // The history frame lies over the grid and may still be open. The pointer is null until
    // construirPaneles has run, hence the test.
    if (framecompras) framecompras->hide();
    calcularTotales();
}

// ---- Order pick-up ----

void TFProRecepcionComprasII::editord_codigoExit()
{
    // Without an order the supplier is the user's to choose, so the lock an earlier pick-up may
    // have left is lifted. The grid keeps its lines.
    const QString texto = editord_codigo->text().trimmed();
    if (texto.isEmpty()) {
        editsup_codigo->setEnabled(true);
        return;
    }
    // Text that is not a whole number is not searched for: ok stays false, the list stays empty
    // and the user gets the same rejection as for an unknown order.
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    const QList<db::Row> filas =
        ok ? LeerOrdenParaRecepcion(Conexion(), edittdo_codigo_orden->text().trimmed(), numero)
           : QList<db::Row>();
    // Thrown before any field or line is touched, so a mistyped number leaves what was already
    // entered as it was.
    if (filas.isEmpty()) {
        editord_codigo->setFocus();
        throw Rechazo(kOrdenNoEncontradaRecepcion);
    }
    const db::Row& h = filas.first();
    // An order in state R or A is still shown in full after the message, but with the save button
    // disabled.
    const QString estado = h.str("tri_estado").trimmed().toUpper();
    if (estado == "R" || estado == "A") {
        ui::informar(estado == "R" ? kOrdenRechazadaRecepcion : kOrdenActualizadaRecepcion);
        btnGrabar->setEnabled(false);
    }
    editord_fecha->setDate(h.date("tri_fecha"));
    // The supplier goes in first and its exit runs at once. Terms, warehouse, currency and rate
    // are written after it, so the order's own values stand whatever that exit put in those
    // fields. Each exit has its own ui::guarded call, so that a code turned down by one does not
    // keep the rest of the order from loading.
    editsup_codigo->setText(h.str("sup_codigo").trimmed());
    ui::guarded([this] { editsup_codigoExit(); });
    editcpa_codigo->setText(h.str("cpa_codigo").trimmed());
    ui::guarded([this] { editcpa_codigoExit(); });
    editalm_codigo->setText(h.str("alm_codigo").trimmed());
    ui::guarded([this] { editalm_codigoExit(); });
    editmon_codigo->setText(h.str("mon_codigo").trimmed());
    editmon_tasa->setText(num::formatearTasa(h.dbl("mon_tasa")));
    // The supplier is the order's (the older form leaves it editable).
    if (!antigua_) editsup_codigo->setEnabled(false);

    // The conditions are taken once for all the lines, and only now, when the order's supplier is
    // in place. Asked for earlier, they could be those of the supplier shown before.
    sgDetalle->reset(0);
    const CondicionesItbis k = condiciones();
    int r = 0;
    for (const db::Row& l : filas) {
        // The grid was reset to no rows and grows as lines arrive; a row must exist before fijar
        // writes to it.
        if (r >= sgDetalle->rowCount()) sgDetalle->setRowCount(r + 1);
        const QString art = l.str("art_codigo").trimmed();
        fijar(cArticulo, r, art);
        // Marks the row as already holding this article, so that leaving the article cell again
        // keeps its margin and cost if they are above zero.
        fijar(cArticuloClic, r, art);
        // The order line the row receives.
        fijar(cItemOrden, r, l.str("dti_item"));
        fijar(cDescripcion, r, l.str("art_descripcion").trimmed());
        // The unit the order line was bought in: its cost and quantity are in it.
        fijar(cUnm, r, l.str("unm_codigo").trimmed());
        fijar(cCantidad, r, num::formatearCantidad(l.dbl("dti_cantidad_pendiente")));
        fijar(cDescuento, r, num::formatear(l.dbl("dti_descuento"), report::kMascaraCosto));
        fijar(cIndImpuesto, r, l.str("art_ind_impuesto").trimmed());
        fijar(cMargen, r, num::formatear(l.dbl("art_markup"), "#,0.00"));
        fijar(cMarkupCosto, r, num::formatear(l.dbl("art_markup_costo"), "#,0.00"));
        fijar(cPrecioActual, r, num::formatear(l.dbl("art_precio"), "#,0.00"));
        // A taxed article without a percentage of its own takes the company's, gr_cia_itbis. An
        // untaxed one keeps what it has, normally zero.
        double porciento = l.dbl("art_porciento_itbis");
        if (!(porciento > 0) && esS(l.str("art_ind_impuesto"))) porciento = gr_cia_itbis;
        fijar(cPorcientoItbis, r, exacto(porciento));
        // The order's cost is without ITBIS; a supplier invoicing with it inside is shown the
        // cost as it will invoice it.
        double costo = l.dbl("dti_costo_unitario");
        const bool gravada = k.suplidorItbis && esS(l.str("art_ind_impuesto"));
        // All of these must hold before ITBIS goes into the cost: prices that include it, a
        // supplier and an article subject to it, a location or a type with NCF, and a percentage
        // above zero. With 18 %, an order cost of 100.00 is then shown as 118.00; otherwise it
        // stays 100.00.
        if (k.inclusivo && gravada && (k.localidadNcf || k.tipoNcf) && porciento > 0)
            costo *= 1 + porciento / 100;
        // The cost cell has to be written before recalcular, which reads the line back from the
        // cells and not from the order row.
        fijar(cCosto, r, num::formatear(costo, report::kMascaraCosto));
        // The amounts are those of the quantity still to receive, not of the whole order line.
        recalcular(r, false);
        // Uses the unit cost recalcular has just left in its hidden cell, so it cannot move above
        // that call. The markup is applied and rounded to cents first, then the margin: a unit
        // cost of 100.00 with a markup of 10 and a margin of 20 gives 110.00 and then 132.00.
        const double sugerido = r2(r2(valor(cCostoUnitario, r) * (1 + valor(cMarkupCosto, r) / 100)) *
                                   (1 + valor(cMargen, r) / 100));
        fijarNumero(cPrecioSugerido, r, sugerido);
        ++r;
    }
    sgDetalle->ensureEntryRow();
    calcularTotales();
}

// ---- Stored reception ----

void TFProRecepcionComprasII::numeroExit()
{
    edittri_codigoExit();
}

// Recalls a reception by type and number. An empty number means a new reception, so saving is
// enabled again in case a reception seen before had disabled it.
void TFProRecepcionComprasII::edittri_codigoExit()
{
    const QString texto = edittri_codigo->text().trimmed();
    if (texto.isEmpty()) {
        btnGrabar->setEnabled(true);
        return;
    }
    const QList<db::Row> filas =
        LeerRecepcion(Conexion(), editTdo_codigo->text().trimmed(), texto.toLongLong());
    // As with the order, the rejection comes before anything on the screen is replaced.
    if (filas.isEmpty()) {
        edittri_codigo->setFocus();
        throw Rechazo(kTransaccionNoEncontrada);
    }
    const db::Row& h = filas.first();
    // The stored state is applied only if permitirModificarImpreso lets the reception through,
    // given whether it was printed and whether ls_mod_imp allows changing printed ones.
    if (permitirModificarImpreso(esS(h.str("tri_ind_impresa")), ls_mod_imp == "S"))
        aplicarEstado(h.str("tri_estado"));
    editsup_codigo->setEnabled(true);
    // The type's exit runs before the stored fields are written, so the NCF and dates of the
    // reception replace anything that exit may propose.
    ui::guarded([this] { editTdo_codigoExit(); });
    edittri_ncf->setText(h.str("tri_ncf").trimmed());
    edittri_fecha->setDate(h.date("tri_fecha"));
    edittri_fecha_vence->setDate(h.date("tri_fecha_vence"));
    edittri_fecha_recepcion->setDate(h.date("tri_fecha_recepcion"));
    edittri_referencia->setText(h.str("tri_referencia").trimmed());
    edittdo_codigo_orden->setText(h.str("tdo_codigo_orden").trimmed());
    // A reception without an order shows an empty field and not a 0, which editord_codigoExit
    // would try to find.
    editord_codigo->setText(h.isNull("ord_codigo") ? QString() : h.str("ord_codigo").trimmed());
    editord_fecha->setDate(h.date("ord_fecha"));
    editsup_codigo->setText(h.str("sup_codigo").trimmed());
    editcpa_codigo->setText(h.str("cpa_codigo").trimmed());
    editalm_codigo->setText(h.str("alm_codigo").trimmed());
    // The supplier is looked up directly and not through editsup_codigoExit, and only its name and
    // cached row are refreshed. The row is emptied first so that a failed search does not leave
    // the previous supplier's data in use.
    ui::guarded([this] {
        suplidor_ = {};
        editSuplidor->setText(BuscarSuplidor(editsup_codigo->text().trimmed(), &suplidor_));
    });
    ui::guarded([this] { editalm_codigoExit(); });
    editmon_codigo->setText(h.str("mon_codigo").trimmed());
    // Kept as stored: the older form shows it, saving here writes it back.
    edittri_margen_venta->setText(
        h.dbl("tri_margen_venta") != 0 ? num::formatear(h.dbl("tri_margen_venta"), "##0.00")
                                       : QString());
    mmoConcepto->setText(h.str("tri_concepto"));
    editmon_tasa->setText(num::formatearTasa(h.dbl("mon_tasa")));
    editcuotas->setText(QString::number(h.integer("tri_cantidad_cuotas")));

    sgDetalle->reset(0);
    int r = 0;
    for (const db::Row& l : filas) {
        // A row without dti_item carries header data only. It is skipped without advancing r, so
        // it leaves no blank row in the grid.
        if (l.isNull("dti_item")) continue;
        if (r >= sgDetalle->rowCount()) sgDetalle->setRowCount(r + 1);
        fijar(cArtSup, r, l.str("art_codigo_suplidor").trimmed());
        fijar(cArticulo, r, l.str("art_codigo").trimmed());
        fijar(cArticuloClic, r, l.str("art_codigo").trimmed());
        fijar(cDescripcion, r,
                            l.str("art_descripcion").trimmed() + "  " +
                                l.str("art_referencia").trimmed());
        fijar(cUnm, r, l.str("unm_codigo").trimmed());
        // The amounts are the stored ones and recalcular is not called: a recalled reception shows
        // what was saved, even if the article's tax or the supplier's conditions have changed
        // since.
        fijarNumero(cCantidad, r, l.dbl("dti_cantidad"));
        fijarNumero(cBonificada, r, l.dbl("dti_cantidad_bonificada"));
        fijarNumero(cCosto, r, l.dbl("dti_costo_bruto"));
        fijarNumero(cDescuento, r, l.dbl("dti_descuento"));
        fijarNumero(cItbis, r, l.dbl("dti_monto_itbis"));
        fijarNumero(cImporte, r, l.dbl("dti_costo_neto"));
        fijarNumero(cMargen, r, l.dbl("art_markup"));
        fijarNumero(cPrecioActual, r, l.dbl("art_precio_actual"));
        fijarNumero(cPrecioSugerido, r, l.dbl("art_precio_sugerido"));
        // The ITBIS goes into two cells: the visible one formatted, and this hidden one with its
        // decimals, which is the one linea reads for the totals and for saving.
        fijar(cMontoItbis, r, exacto(l.dbl("dti_monto_itbis")));
        fijar(cCostoUnitario, r, exacto(l.dbl("dti_costo_unitario")));
        fijar(cBruto, r, exacto(l.dbl("dti_costo_total")));
        fijar(cMontoDescuento, r, exacto(l.dbl("dti_monto_descuento")));
        fijar(cIndImpuesto, r, l.str("art_ind_impuesto").trimmed());
        fijar(cMarkupCosto, r, exacto(l.dbl("art_markup_costo")));
        fijar(cPorcientoItbis, r, exacto(l.dbl("art_porciento_itbis")));
        // An empty cell is read back by linea as 0, which stands for a line that belongs to no
        // order line.
        fijar(cItemOrden, r, l.isNull("dti_item_orden") ? QString() : l.str("dti_item_orden"));
        ++r;
    }
    sgDetalle->ensureEntryRow();
    calcularTotales();
}

void TFProRecepcionComprasII::btnGrabarClick()
{
    // Besides refreshing the totals, this puts 1 in an empty instalments field, so the count read
    // further down is not blank.
    calcularTotales();
    Recepcion r;
    r.tdo_codigo = editTdo_codigo->text().trimmed();
    r.numero = edittri_codigo->text().trimmed().toLongLong();
    r.fecha = edittri_fecha->date();
    r.fechaRecepcion = edittri_fecha_recepcion->date();
    r.fechaVence = edittri_fecha_vence->date();
    r.referencia = edittri_referencia->text().trimmed();
    r.ncf = edittri_ncf->text().trimmed();
    r.tdo_codigo_orden = edittdo_codigo_orden->text().trimmed();
    r.ord_codigo = editord_codigo->text().trimmed().toLongLong();
    r.ord_fecha = editord_fecha->date();
    r.sup_codigo = editsup_codigo->text().trimmed();
    r.alm_codigo = editalm_codigo->text().trimmed();
    r.cpa_codigo = editcpa_codigo->text().trimmed();
    r.mon_codigo = editmon_codigo->text().trimmed();
    r.tasa = num::leer(editmon_tasa->text());
    // A missing, zero or negative rate is saved as 1, the same rate limpiar proposes.
    if (!(r.tasa > 0)) r.tasa = 1;
    r.itbisIncluido = condiciones().inclusivo;
    r.concepto = mmoConcepto->text();
    r.margen = num::leer(edittri_margen_venta->text());
    r.antigua = antigua_;
    r.cuotas = static_cast<int>(num::leer(editcuotas->text()));
    r.validarTotales = validarTotales_;
    r.subtotalDigitado = num::leer(editSubtotal->text());
    r.itbisDigitado = num::leer(editItbis->text());
    r.aprobadoPor = aprobadoPor();
    // Lines are read from the cells, hidden amounts included, so what is saved is what the last
    // recalculation or load left there.
    for (int row : filasConDatos()) r.lineas << linea(row);
    // A reception taxed otherwise than its order (a type without fiscal receipts leaves the
    // ITBIS out) is saved only when the user confirms it.
    if (!antigua_) {
        const ItbisContraOrden k = CompararItbisOrden(Conexion(), r);
        if (k.difiere && !ui::preguntar(PreguntaItbisOrden(k))) return;
    }
    // A refused save leaves the screen as it is for correcting and trying again. Only an occupied
    // number is cleared, since keeping it would make every new attempt fail the same way.
    if (!GrabarRecepcion(Conexion(), r, ls_est == "S")) {
        if (r.numeroOcupado) {
            // The number belongs to a posted or annulled reception: the next save draws one.
            edittri_codigo->clear();
            edittri_codigo->setFocus();
        }
        return;
    }
    // The number, NCF and due date are read back from r because saving can fill or change them.
    // With the number on screen, a further save refers to this same reception and not to a new
    // one.
    edittri_codigo->setText(QString::number(r.numero));
    edittri_ncf->setText(r.ncf);
    edittri_fecha_vence->setDate(r.fechaVence);
    ui::informar("Proceso terminado satisfactoriamente.");
    // Emitted last, when the screen already shows the final number, so that a listener reading the
    // form finds it complete.
    Q_EMIT documentoGrabado(r.numero);
}
