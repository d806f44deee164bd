/*
 * Computes the figures of a supplier reception, saves it as a pending document with its accounting
 * lines, and reads receptions, orders and invoices back for screens and reports.
 * CondicionesSuplidor yields the tax conditions with which CalcularLineaRecepcion writes amounts
 * onto each line; the totals, the checks and the save then read those amounts without recomputing
 * them, so a changed line must be calculated first. GrabarRecepcion hangs its rules on a
 * GrabadorDocumento as callbacks that share local variables, and grabar drives them. The
 * accounting is built from the stored document, not from the typed lines, and the same builder
 * gives each line's stock value.
 */
#include "purchasing/recepcion_reglas.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <map>
#include <utility>

#include "core/cuadrecontable.h"
#include "core/cuotasplan.h"
#include "core/documents/ncfsuplidor.h"
#include "core/itbis.h"
#include "core/context/errores.h"
#include "core/documents/funciones.h"
#include "core/documents/lineasdigitadas.h"
#include "core/context/globals.h"
#include "fiscal/ncf.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/contableinventario.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "purchasing/posteocompras.h"
#include "purchasing/suplidores_reglas.h"

namespace {

// Used for the suggested prices and margins, where each step is rounded before the next one uses
// it. The line amounts don't pass through here: they come from itbis::CalcularLinea.
double r2(double v)
{
    return num::redondear(v, 2);
}

// Reads a yes/no column: blanks around it and lower case are accepted, and whatever is not "S", an
// empty value included, counts as no.
bool esS(const QString& s)
{
    return s.trimmed().toUpper() == "S";
}

}  // namespace

// Settles who pays the tax and whether costs contain it. With no supplier row both are taken as
// true; otherwise the supplier's own two flags decide. The forzarAdm case comes last because it
// overrides those flags when the location's print type is "adm".
CondicionesItbis CondicionesSuplidor(const db::Row& suplidor, bool tipoNcf, bool forzarAdm)
{
    CondicionesItbis k;
    k.localidadNcf = gb_loc_ind_ncf;
    k.tipoNcf = tipoNcf;
    if (suplidor.isEmpty()) {
        k.suplidorItbis = k.inclusivo = true;
    } else {
        k.suplidorItbis = esS(suplidor.str("sup_ind_itbis"));
        k.inclusivo = esS(suplidor.str("sup_transparentar_itbis"));
    }
    if (forzarAdm && gs_loc_tipo_impresion.trimmed().toLower() == "adm")
        k.suplidorItbis = k.inclusivo = true;
    return k;
}

// Reads quantity, cost, discount and rate from the line and writes the amounts back onto it. It
// must run again after any of those cells changes, since SumarRecepcion and GrabarRecepcion take
// the stored amounts as they are.
void CalcularLineaRecepcion(LineaRecepcion& l, const CondicionesItbis& k)
{
    // The company's rate is filled in only for a taxed line that has no rate above zero, so a rate
    // typed or brought by the article stands. The filled rate stays on the line even if no tax
    // ends up charged; the save then stores 0 for it.
    const bool gravada = k.suplidorItbis && esS(l.indImpuesto);
    if (gravada && !(l.porcientoItbis > 0)) l.porcientoItbis = gr_cia_itbis;
    // One rule whichever cell was left: ITBIS is charged on a taxed line when the location or
    // the document type works with fiscal receipts; an inclusive supplier's cost holds it then.
    itbis::Condiciones c;
    c.tasa = l.porcientoItbis;
    c.clientePaga = k.suplidorItbis;
    c.localidadNcf = k.localidadNcf || k.tipoNcf;
    c.preciosIncluyen = k.inclusivo;
    const itbis::Linea r =
        itbis::CalcularLinea(c, esS(l.indImpuesto), l.cantidad, l.costo, l.descuento);
    // The line rule's figures, gross and discount before the tax: the supplier's payable and
    // the reception's accounting both add up to the net. The unit cost keeps its own decimals.
    l.total = r.brutoSinItbis();
    l.montoDescuento = r.descuentoSinItbis();
    l.montoItbis = r.impuesto;
    l.neto = r.neto;
    // The unit cost is the net price less the line's discount percentage, left unrounded: a net
    // price of 80 with a discount of 12.5 gives 80 - 10 = 70.
    const double u = r.precioNeto;
    l.costoUnitario = u - u * l.descuento / 100;
}

// Builds the price in rounded steps: the cost markup, applied only when the line carries ITBIS,
// then the margin, then the division by factor. A unit cost of 100 with tax, markup 18 and margen
// 30 goes 118.00, then 153.40; a factor of 12 makes it 12.78. A factor of zero or less leaves the
// price undivided.
double PrecioSugeridoRecepcion(const LineaRecepcion& l, double factor)
{
    double p = l.montoItbis > 0 ? r2(l.costoUnitario * (1 + l.markupCosto / 100))
                                : r2(l.costoUnitario);
    p = r2(p * (1 + l.margen / 100));
    return factor > 0 ? r2(p / factor) : p;
}

// The margin is measured over the cost, not over the price: price 150 on cost 120 gives 30 / 120 =
// 25 %. A cost of zero or less returns 0 in place of a division by zero.
double MargenDePrecio(double precio, double costo)
{
    return costo > 0 ? r2((precio - costo) / costo * 100) : 0;
}

// A line the save keeps and the totals count: an article received at a cost. A line taken
// whole by its discount (net 0.00) is kept: its goods came in and enter the stock.
static bool lineaGuardada(const LineaRecepcion& l)
{
    // SumarRecepcion and GrabarRecepcion both filter with this test, which keeps the header's
    // totals equal to the sum of the lines written. A row with quantity or cost 0 is passed over
    // here without a message; negative ones are refused by VerificarLineasRecepcion.
    return !l.art_codigo.trimmed().isEmpty() && l.cantidad > 0 && l.costo > 0;
}

// Adds up the amounts already on the lines. The third amount handed over is the base net of
// discount, so a line with total 1000 and discount 100 contributes 900 there. With no line to
// keep, the totals are those of an empty sum.
TotalesRecepcion SumarRecepcion(const QList<LineaRecepcion>& lineas)
{
    itbis::SumaLineas suma;
    for (const LineaRecepcion& l : lineas) {
        if (!lineaGuardada(l)) continue;
        suma.agregar(itbis::ImporteDe(l.total, l.montoDescuento, l.total - l.montoDescuento,
                                      l.montoItbis, l.neto));
    }
    TotalesRecepcion t;
    suma.asignar(t);
    return t;
}

// Refuses a type the working company doesn't have, and one whose tdo_tipo is not "CO". The row
// returned is not only proof: GrabarRecepcion keeps it to decide on the fiscal receipt and on the
// accounting lines.
db::Row ValidarTipoRecepcion(db::Connection& c, const QString& tdo_codigo)
{
    db::Query q(c);
    q.sql("select * from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .open();
    if (q.isEmpty()) throw Rechazo("Tipo de documento no valido.");
    if (q.str("tdo_tipo").trimmed() != "CO") throw Rechazo(kNoEsCompra);
    return q.row();
}

// Compares the reception's ITBIS with what the order's rates would give on the same goods.
// Applying the rate to the received amount, and not comparing the two documents' totals, lets a
// partial reception or a changed cost agree. Without an order the default result is returned and
// no query runs.
ItbisContraOrden CompararItbisOrden(db::Connection& c, const Recepcion& r)
{
    ItbisContraOrden k;
    if (r.ord_codigo <= 0 || r.tdo_codigo_orden.trimmed().isEmpty()) return k;
    db::Query q(c);
    q.sql("select art_codigo, dti_costo_neto, dti_monto_itbis from orden_compra_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and tri_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", r.tdo_codigo_orden.trimmed())
        .bind("num", r.ord_codigo)
        .open();
    // The order's rate of each article: its ITBIS over its amount before ITBIS.
    QHash<QString, double> tasas;
    for (const db::Row& f : q.rows()) {
        const double itbis = f.dbl("dti_monto_itbis");
        // The order's net includes its tax, so the tax is taken off to get the base: net 118 with
        // ITBIS 18 gives 18 / 100 = 0.18. A base of zero or less counts as rate 0, which avoids
        // dividing by it.
        const double base = f.dbl("dti_costo_neto") - itbis;
        tasas.insert(f.str("art_codigo").trimmed(), base > 0 ? itbis / base : 0);
    }
    qint64 recepcion = 0, orden = 0;
    qint64 lineas = 0;
    for (const LineaRecepcion& l : r.lineas) {
        const QString art = l.art_codigo.trimmed();
        // An article that is not on the order has no rate to compare with, so it enters neither
        // sum and can't cause a difference by itself.
        if (art.isEmpty() || !(l.neto > 0) || !tasas.contains(art)) continue;
        const qint64 base = cuadre::Centavos(l.total) - cuadre::Centavos(l.montoDescuento);
        recepcion += cuadre::Centavos(l.montoItbis);
        // Works in cents and rounds line by line, as the tax itself is held per line: a base of
        // 200.00 at 0.18 is 20000 * 0.18 = 3600 cents expected.
        orden += std::llround(static_cast<double>(base) * tasas.value(art));
        ++lineas;
    }
    k.recepcion = cuadre::Monto(recepcion);
    k.orden = cuadre::Monto(orden);
    // One cent of rounding is allowed for each line compared: with three lines a gap of 3 cents
    // passes and one of 4 differs. With no line compared both sums are 0 and nothing differs.
    k.difiere = std::llabs(recepcion - orden) > lineas;
    return k;
}

// GrabarRecepcion does not compare the two taxes itself, so this question has to be put, and
// answered, before the save is called.
QString PreguntaItbisOrden(const ItbisContraOrden& k)
{
    return "El ITBIS de esta recepción (" + num::formatearMonto(k.recepcion) +
           ") difiere del ITBIS de la orden de compra (" + num::formatearMonto(k.orden) +
           "). ¿Desea grabarla de todos modos?";
}

// Stops at the first bad line and names it by its place in the list, counting from 1 and including
// blank rows, so that the number matches what the user sees. Rows without an article are ignored
// whatever else they hold.
void VerificarLineasRecepcion(const QList<LineaRecepcion>& lineas)
{
    bool alguna = false;
    for (int i = 0; i < lineas.size(); ++i) {
        const LineaRecepcion& l = lineas.at(i);
        const QString art = l.art_codigo.trimmed();
        if (art.isEmpty()) continue;
        if (l.cantidad < 0)
            throw Rechazo(QString("La línea %1 (%2) tiene una cantidad negativa.").arg(i + 1).arg(art));
        if (l.costo < 0)
            throw Rechazo(QString("La línea %1 (%2) tiene un costo negativo.").arg(i + 1).arg(art));
        // Past 100 % the line's amount falls below zero and the save would skip it unsaid.
        if (!(l.descuento >= 0 && l.descuento <= 100))
            throw Rechazo(QString("Línea %1: El descuento debe estar entre 0 y 100.").arg(i + 1));
        // At least one line must have a net above zero. A fully discounted line is accepted beside
        // others, but a reception made up only of such lines is refused.
        if (l.neto > 0) alguna = true;
    }
    if (!alguna) throw Rechazo(kRecepcionSinLineas);
}

// Returns false when grabar does not save; otherwise r takes the final number, receipt and due
// date. The callbacks set on the saver, the caller's own one included, capture this call's locals
// by reference, so they are valid only until this method returns. The verificar callback must run
// before completarEncabezado and contables, which read the tipo and suplidor it loads.
bool GrabarRecepcion(db::Connection& c, Recepcion& r, bool transito, GrabadorDocumento* grabador)
{
    GrabadorDocumento propio(TablasTransaccionesInventario());
    GrabadorDocumento& g = grabador ? *grabador : propio;
    g.mensajeCancelado = QStringLiteral("Proceso Cancelado debido al siguiente error: ");

    const TotalesRecepcion t = SumarRecepcion(r.lineas);
    // These are pointers into r.lineas, so that list must not be altered or resized until grabar
    // has finished with the callbacks.
    QList<const LineaRecepcion*> guardadas;
    QList<int> numeros;  // each kept line's place in the grid
    for (qsizetype i = 0; i < r.lineas.size(); ++i) {
        const LineaRecepcion& l = r.lineas.at(i);
        if (!lineaGuardada(l)) continue;
        guardadas << &l;
        // Keeps the place in the grid because skipped rows shift the saved order: if row 2 of
        // three is blank, the two lines kept carry 1 and 3, and a refusal can name the row the
        // user typed.
        numeros << int(i + 1);
    }
    // The kept lines as every typed document's: warehouse, quantity, cost, discount, date,
    // texts and figures their columns keep. VerificarLineasRecepcion names those left out.
    g.lineasDigitadas = ReglasLineasDigitadas{.cantidad = "dti_cantidad",
                                              .precio = "dti_costo_bruto",
                                              .descuento = "dti_descuento",
                                              .fecha = "tri_fecha",
                                              .numerosLinea = numeros};

    db::Row tipo;
    db::Row suplidor;
    // Starts as the typed due date and is replaced in verificar when none was typed. The header
    // takes it in completarEncabezado and not in the literal below, which is built before the
    // callbacks have run.
    QDate vence = r.fechaVence;
    g.verificar = [&](db::Connection& cx) {
        // The plain presence checks go first, so a missing field is reported before any query
        // runs. The older form is let through without the supplier's invoice reference.
        if (r.tdo_codigo.trimmed().isEmpty()) throw Rechazo(kFaltaTipoDocumentoRecepcion);
        if (!r.antigua && r.referencia.trimmed().isEmpty()) throw Rechazo(kFaltaFacturaRecepcion);
        if (!r.fechaRecepcion.isValid()) throw Rechazo(kFaltaFechaRecepcion);
        if (r.alm_codigo.trimmed().isEmpty()) throw Rechazo(kFaltaAlmacenRecepcion);
        if (r.cpa_codigo.trimmed().isEmpty()) throw Rechazo(kFaltaCondicionRecepcion);
        // The older form asks for the supplier too: posting makes the supplier's payable.
        if (r.sup_codigo.trimmed().isEmpty()) throw Rechazo(kFaltaSuplidorRecepcion);
        tipo = ValidarTipoRecepcion(cx, r.tdo_codigo);
        suplidor = LeerSuplidor(cx, r.sup_codigo);
        if (suplidor.isEmpty()) throw Rechazo("Suplidor no encontrado.");
        VerificarLineasRecepcion(r.lineas);
        // Due the date plus the condition's days, unless a due date was typed.
        if (!r.fechaVence.isValid()) {
            db::Query cpa(cx);
            cpa.sql("select cpa_dias from condiciones_pago where cia_codigo = :cia and cpa_codigo = :cpa")
                .bind("cia", gs_cia_codigo)
                .bind("cpa", r.cpa_codigo.trimmed())
                .open();
            // Counted from the document's date, not from the reception date. A payment condition
            // that isn't found adds 0 days, making the document due on its own date.
            vence = r.fecha.addDays(cpa.isEmpty() ? 0 : cpa.integer("cpa_dias"));
        }
        // Lines copied from another company's invoice keep its article codes; posting one the
        // working company lacks would make stock of an unknown article.
        if (!guardadas.isEmpty()) {
            // One query for every line's article.
            db::Query a(cx);
            a.sql("select art_codigo from articulos where cia_codigo = :cia and tpi_codigo = :tpi")
                .bind("cia", gs_cia_codigo)
                .bind("tpi", gs_tpi_codigo);
            QStringList marcas;
            for (int i = 0; i < guardadas.size(); ++i) {
                // Each code travels as a parameter of its own (:art0, :art1 and so on), and only
                // these markers are joined into the SQL text. An article present on two lines
                // simply appears twice in the list.
                marcas << ":art" + QString::number(i);
                a.bind("art" + QString::number(i), guardadas.at(i)->art_codigo.trimmed());
            }
            a.sql("   and art_codigo in (" + marcas.join(", ") + ")").open();
            QSet<QString> existen;
            for (const db::Row& f : a.rows()) existen.insert(f.str("art_codigo").trimmed());
            for (const LineaRecepcion* l : guardadas)
                if (!existen.contains(l->art_codigo.trimmed()))
                    throw Rechazo("El artículo " + l->art_codigo.trimmed() +
                                  " no existe en esta compañía.");
        }
        // The older form ends its checks here: neither the typed totals nor the search for the
        // same invoice or receipt on another document applies to it.
        if (r.antigua) return;
        if (r.validarTotales) {
            // The supplier's paper may round differently, so up to 0.99 is tolerated: 1000.00
            // typed against 999.10 computed passes, while 998.90 is refused.
            if (std::abs(r.subtotalDigitado - t.subtotal) > 0.99) throw Rechazo(kSubtotalNoValido);
            if (std::abs(r.itbisDigitado - t.impuesto) > 0.99) throw Rechazo(kItbisNoValido);
        }
        db::Row otra;
        if (ExisteFacturaSuplidor(r.sup_codigo, r.tdo_codigo, r.referencia, r.numero, r.ncf, &otra))
            throw Rechazo(kFacturaONcfExiste + otra.str("tdo_codigo").trimmed() + ": " +
                          otra.str("tri_codigo").trimmed());
        if (const auto otro = DocumentoConNcfSuplidor(
                cx, {.ncf = r.ncf, .sup_codigo = r.sup_codigo,
                             .origen = OrigenNcfSuplidor::Inventario, .loc_codigo = gs_loc_codigo,
                             .tdo_codigo = r.tdo_codigo, .numero = r.numero}))
            throw Rechazo(kFacturaONcfExiste + *otro);
    };
    // Cleared on every attempt, so a true value after the call speaks of this save and not of an
    // earlier one on the same object.
    r.numeroOcupado = false;
    // Only a document still in state "P" may be written over. The older form gets its own refusal
    // and leaves numeroOcupado false, so its number is not reported as taken.
    g.alModificar = [&r](const db::Row& existente) {
        if (existente.str("tri_estado").trimmed() == "P") return;
        if (r.antigua) throw Rechazo(kRecepcionNoGrabable);
        // A number typed over a posted or annulled reception: the screen blanks it and the
        // next save draws a free one.
        r.numeroOcupado = true;
        throw Rechazo(kSecuenciaRecepcionExiste);
    };
    // For a reception in transit, reserves the kept lines' quantities in the chosen warehouse
    // under the document's key. Bonus units are not part of the quantities passed.
    g.antesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k) {
        if (!transito) return;
        QList<QPair<QString, double>> cantidades;
        for (const LineaRecepcion* l : guardadas) cantidades.append({l->art_codigo, l->cantidad});
        ReservarTransitoInventario(cx, k, r.alm_codigo, cantidades, "ara_entradas_transito");
    };
    // A working copy: completarEncabezado may replace it with an issued receipt, and r.ncf
    // receives it only once the save has succeeded.
    QString ncf = r.ncf.trimmed();
    // Adds the header fields that depend on what verificar loaded or on whether the document
    // already exists. The generated-entry flag and ncf_codigo are set on new documents only, so
    // saving an existing one again leaves its stored values alone.
    g.completarEncabezado = [&](db::Connection& cx, const ClaveDocumento& k, bool existe,
                                CamposFila& encabezado) {
        encabezado << qMakePair(QString("tri_fecha_vence"), QVariant(vence));
        QString emitido;
        if (r.antigua) {
            // The older form issues no fiscal receipt and requires none.
            encabezado << qMakePair(QString("tri_ncf"), QVariant(ncf))
                       << qMakePair(QString("ncf_codigo"), QVariant(QString()));
            if (!existe) encabezado << qMakePair(QString("tri_entrada_generada"), QVariant("N"));
            return;
        }
        // An informal supplier gives no fiscal receipt: the reception issues it.
        if (!existe && esS(tipo.str("tdo_ind_ncf")) && gb_loc_ind_ncf &&
            esS(suplidor.str("sup_ind_informal"))) {
            // When this system issues the receipt, whatever was typed in the receipt field is used
            // as the class to draw from, and the type's own class serves when it is blank. The
            // number returned then takes the place of that text. An existing document draws no new
            // one.
            const QString clase = ncf.isEmpty() ? tipo.str("ncf_codigo").trimmed() : ncf;
            if (!clase.isEmpty()) {
                ncf = AsignarNCF(cx, k.loc_codigo, k.tdo_codigo, clase, QString(), QString());
                emitido = clase;
            }
        }
        // Must follow the issuing above: a receipt just drawn satisfies the requirement, whereas
        // testing earlier would refuse an informal supplier's reception for lacking one. The
        // location's mode decides whether a receipt is compulsory or not admitted.
        if (gb_loc_no_adm && ncf.isEmpty()) throw Rechazo(kFaltaNcfRecepcion);
        if (!gb_loc_no_adm && !ncf.isEmpty()) throw Rechazo(kNcfNoRequerido);
        encabezado << qMakePair(QString("tri_ncf"), QVariant(ncf));
        if (!existe) {
            encabezado << qMakePair(QString("ncf_codigo"), QVariant(emitido))
                       << qMakePair(QString("tri_entrada_generada"), QVariant("N"));
        }
        // Carries the class of the receipt issued, not its number, and is empty when none was
        // drawn.
        r.ncfEmitido = emitido;
    };
    // Runs against the stored document: DetalleContableRecepcion reads header and lines back
    // through cx, so both must already be written under this key or it refuses for lack of a
    // breakdown. A type whose tdo_ediario_banco is not "E" yields an empty list.
    g.contables = [&](db::Connection& cx,
                      const ClaveDocumento& k) -> std::optional<QList<CamposFila>> {
        if (tipo.str("tdo_ediario_banco").trimmed() != "E") return QList<CamposFila>();
        // What an unposting booked for the last units it took stays with the purchase: its lines
        // are written anew from the figures, those after them as they were.
        return DetalleContableRecepcion(cx, k, false, r.antigua) +
               LineasContablesReferencia(
                   cx, {k.cia_codigo, k.loc_codigo, k.tdo_codigo, k.numero},
                   ReferenciaDiferenciaDesactualizacion(k.tdo_codigo, k.numero));
    };

    // Zero or negative instalments mean a single one, so the instalment amount is never worked out
    // over zero.
    const int cuotas = r.cuotas > 0 ? r.cuotas : 1;
    DocumentoAGrabar d;
    d.tdo_codigo = r.tdo_codigo.trimmed();
    d.numero = r.numero;
    // The totals come from the kept lines, not from the typed subtotal and tax, which serve only
    // for the check. Without an order its number and date are stored as null, not as 0.
    d.encabezado = {{"tri_fecha", r.fecha},
                    {"tri_fecha_recepcion", r.fechaRecepcion},
                    {"tri_referencia", r.referencia.trimmed()},
                    {"tdo_codigo_orden", r.tdo_codigo_orden.trimmed()},
                    {"ord_codigo", r.ord_codigo > 0 ? QVariant(r.ord_codigo) : QVariant()},
                    {"ord_fecha", r.ord_codigo > 0 && r.ord_fecha.isValid() ? QVariant(r.ord_fecha)
                                                                           : QVariant()},
                    {"alm_codigo", r.alm_codigo.trimmed()},
                    {"sup_codigo", r.sup_codigo.trimmed()},
                    {"cpa_codigo", r.cpa_codigo.trimmed()},
                    {"tri_costo_bruto", t.bruto},
                    {"tri_total_descuento", t.descuento},
                    {"tri_total_itbis", t.impuesto},
                    {"tri_costo_neto", t.neto},
                    {"mon_codigo", r.mon_codigo.trimmed()},
                    {"mon_tasa", r.tasa},
                    {"tri_margen_venta", r.margen},
                    {"tri_estado", "P"},
                    {"tri_ind_autorizada", "S"},
                    {"tri_cantidad_cuotas", cuotas},
                    {"tri_monto_cuota", MontoCuotaRegular(t.neto, cuotas)},
                    {"tri_concepto", r.concepto}};
    for (const LineaRecepcion* l : guardadas) {
        // The rate is stored only when tax was really charged, because CalcularLineaRecepcion may
        // have filled it on a line that ended with none. The tax-included mark follows the same
        // rule, and the link to the order's line needs both an order and an item number.
        CamposFila f{{"dti_fecha", r.fecha},
                     {"alm_codigo", r.alm_codigo.trimmed()},
                     {"tpi_codigo", gs_tpi_codigo},
                     {"art_codigo", l->art_codigo.trimmed()},
                     {"unm_codigo", l->unm_codigo.trimmed()},
                     {"dti_cantidad", l->cantidad},
                     {"dti_costo_bruto", l->costo},
                     {"dti_costo_unitario", l->costoUnitario},
                     {"dti_costo_total", l->total},
                     {"dti_descuento", l->descuento},
                     {"dti_monto_descuento", l->montoDescuento},
                     {"dti_monto_itbis", l->montoItbis},
                     {"dti_costo_neto", l->neto},
                     {"dti_margen_venta", r.margen},
                     {"dti_porciento_itbis", l->montoItbis > 0 ? l->porcientoItbis : 0.0},
                     {"dti_itbis_incluido", r.itbisIncluido && l->montoItbis > 0 ? "S" : "N"},
                     {"dti_item_orden", r.ord_codigo > 0 && l->itemOrden > 0 ? QVariant(l->itemOrden)
                                                                             : QVariant()},
                     {"dti_estado", "P"}};
        // The older form does not handle these columns, so they are left out of its rows instead
        // of being written as blanks or zeros.
        if (!r.antigua)
            f << qMakePair(QString("art_codigo_suplidor"), QVariant(l->art_codigo_suplidor.trimmed()))
              << qMakePair(QString("dti_cantidad_bonificada"), QVariant(l->bonificada))
              << qMakePair(QString("art_markup"), QVariant(l->margen))
              << qMakePair(QString("art_markup_costo"), QVariant(l->markupCosto))
              << qMakePair(QString("art_precio_actual"), QVariant(l->precioActual))
              << qMakePair(QString("art_precio_sugerido"), QVariant(l->precioSugerido));
        d.lineas << f;
    }
    if (!r.aprobadoPor.isEmpty()) {
        // A printed reception changed: the log keeps who let it.
        d.proceso = "MODIFICAR TRANSACCION IMPRESA";
        d.comentario = "Autorizado por: " + r.aprobadoPor;
    }
    // On failure r keeps the typed number, receipt and due date, because the three are assigned
    // only after grabar returns true.
    if (!g.grabar(c, d)) return false;
    r.numero = d.numero;
    r.ncf = ncf;
    r.fechaVence = vence;
    return true;
}

namespace {

// A reception's (or a return's) accounting lines as its figures give them, to the cent: the
// inventory lines first, one per account in account order, each with the lines it stands for.
// exigirCuentas: a missing account refuses, as the save must; the stock's values need only the
// amounts.
struct ContableRecepcion {
    // Their order matters: position i here is the account of inventario's entry i, and the
    // supplier's line closes the list. Whoever reads a line by position depends on it.
    QList<CamposFila> lineas;
    struct Grupo {
        QList<int> items;       // the document's lines on the account
        QList<double> montos;   // their amount less discount, in the document's currency
        double descuento = 0;   // their discount
    };
    QList<Grupo> inventario;    // lines 0 .. n-1
    qsizetype descuento = -1;   // the purchase-discount line, or none
};

// Groups the stored lines by inventory account and books gross and ITBIS against discount and net.
// Gross 1000, discount 100, ITBIS 162 and net 1062 give debits of 1000 + 162 and credits of 100 +
// 1062, 1162 on each side; with periodic inventory 900 + 162 stands against 1062 and there is no
// discount line. For a return the sides are swapped.
ContableRecepcion armarContableRecepcion(db::Connection& c, const ClaveDocumento& k,
                                         bool devolucion, bool sinPeriodico, bool exigirCuentas)
{
    db::Query h(c);
    // The supplier and the accounting parameters are left joins, so a missing one still returns
    // the header with blank accounts. The refusal can then name the account that is lacking
    // instead of reporting that there is no document.
    h.sql("select t.tri_fecha, t.mon_tasa, s.cat_codigo as sup_cuenta,")
        .sql("       d.cat_codigo as tdo_cuenta, d.tdo_afecta_cxp,")
        .sql("       p.cat_itbis_pagado, p.cat_descuento_compras, p.cat_inventario,")
        .sql("       p.inventario_periodico")
        .sql("  from transacciones_inv t")
        .sql("  join tipos_documentos d on d.cia_codigo = t.cia_codigo and d.tdo_codigo = t.tdo_codigo")
        .sql("  left join suplidores s on s.cia_codigo = t.cia_codigo and s.sup_codigo = t.sup_codigo")
        .sql("  left join parametros_con p on p.cia_codigo = t.cia_codigo")
        .sql(" where t.cia_codigo = :cia and t.loc_codigo = :loc")
        .sql("   and t.tdo_codigo = :tdo and t.tri_codigo = :num")
        .bind("cia", k.cia_codigo)
        .bind("loc", k.loc_codigo)
        .bind("tdo", k.tdo_codigo)
        .bind("num", k.numero)
        .open();
    // Each article's own sub-line account, the company's inventory account when it has none.
    db::Query q(c);
    q.sql("select dti.dti_item, " + kCuentaInventarioOCompania + " as cuenta,")
        .sql("       dti.dti_costo_total as bruto, dti.dti_monto_descuento as descuento,")
        .sql("       dti.dti_monto_itbis as itbis, dti.dti_costo_neto as neto")
        .sql("  from transacciones_inv_detalle dti")
        .sql("  join articulos art on art.cia_codigo = dti.cia_codigo")
        .sql("       and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo")
        .sql(UnirSublineaInventario("art"))
        .sql(" where dti.cia_codigo = :cia and dti.loc_codigo = :loc")
        .sql("   and dti.tdo_codigo = :tdo and dti.tri_codigo = :num")
        .sql(" order by dti.dti_item")
        .bind("cat_inventario_cia", h.isEmpty() ? QString() : h.str("cat_inventario").trimmed())
        .bind("cia", k.cia_codigo)
        .bind("loc", k.loc_codigo)
        .bind("tdo", k.tdo_codigo)
        .bind("num", k.numero)
        .open();
    // Values only: lines whose articles are gone bring nothing the books know of.
    if (!exigirCuentas && (h.isEmpty() || q.isEmpty())) return {};
    // A save can't go on without lines to book, while a request for values only has already left
    // above with an empty result.
    if (h.isEmpty() || q.isEmpty()) throw Rechazo(kSinDesgloseContable);
    // Summed in cents, as the lines store them.
    struct Suma {
        qint64 bruto = 0, descuento = 0, itbis = 0, neto = 0;
        ContableRecepcion::Grupo grupo;
    };
    // The map's key order is what puts the inventory lines in account order. Lines without an
    // account gather under the empty key, which the loop below refuses when accounts are required.
    std::map<QString, Suma> porCuenta;
    for (const db::Row& l : q.rows()) {
        Suma& x = porCuenta[l.str("cuenta").trimmed()];
        const qint64 bruto = cuadre::Centavos(l.dbl("bruto"));
        const qint64 descuentoLinea = cuadre::Centavos(l.dbl("descuento"));
        x.bruto += bruto;
        x.descuento += descuentoLinea;
        x.itbis += cuadre::Centavos(l.dbl("itbis"));
        x.neto += cuadre::Centavos(l.dbl("neto"));
        x.grupo.items << l.toInt("dti_item");
        x.grupo.montos << cuadre::Monto(bruto - descuentoLinea);
        x.grupo.descuento += cuadre::Monto(descuentoLinea);
    }
    const db::Row e = h.row();
    // A missing or zero rate counts as 1, so the amounts are booked as they stand instead of
    // vanishing.
    const double tasa = e.dbl("mon_tasa") > 0 ? e.dbl("mon_tasa") : 1;
    // Net booking applies to receptions only. A return, or a caller that passes sinPeriodico as
    // the older form's save does, keeps gross and discount on separate lines even if the company
    // uses periodic inventory.
    const bool periodico = !devolucion && !sinPeriodico && esS(e.str("inventario_periodico"));
    const QString referencia = k.tdo_codigo + "-" + QString::number(k.numero);
    const QDate fecha = e.date("tri_fecha");
    const auto exigir = [&](const QString& cuenta, const QString& rechazo) {
        if (exigirCuentas && cuenta.isEmpty()) throw Rechazo(rechazo);
        return cuenta;
    };
    // Exact amounts at the rate; cuadre::Cuadrar below takes them to the cent, the largest
    // inventory line taking the rounding so that the supplier line stays the document's net.
    ContableRecepcion r;
    QList<CamposFila>& lineas = r.lineas;
    // The calls below state the sides of a reception; a return swaps them here, in one place, so
    // the rest of the builder needs no second version.
    auto linea = [&](const QString& cuenta, double debito, double credito) {
        if (devolucion) std::swap(debito, credito);
        lineas << CamposFila{{"tdc_fecha", fecha},      {"cat_codigo", cuenta},
                             {"cco_codigo", QString()}, {"tdc_debito", debito},
                             {"tdc_credito", credito},  {"tdc_referencia", referencia},
                             {"tdc_estado", "P"}};
    };
    qint64 descuento = 0, itbis = 0, neto = 0;
    qsizetype resto = -1;
    double mayor = 0;
    for (const auto& [cuenta, g] : porCuenta) {
        exigir(cuenta, kCuentaInventarioNoValida);
        // Periodic inventory takes the goods net of discount, so each account's own share
        // keeps the entry balanced.
        const double monto = cuadre::Monto(periodico ? g.bruto - g.descuento : g.bruto);
        // Finds the largest inventory line, which will absorb the rounding. The first one is taken
        // even at amount 0, so resto is set as soon as there is an account; on a tie the earlier
        // one stays.
        if (resto < 0 || std::abs(monto) > mayor) {
            resto = lineas.size();
            mayor = std::abs(monto);
        }
        linea(cuenta, tasa * monto, 0);
        // Appended in step with the line above, so both lists share their index. An accounting
        // line of another kind added before or inside this loop would break
        // ValoresLineasRecepcion.
        r.inventario << g.grupo;
        descuento += g.descuento;
        itbis += g.itbis;
        neto += g.neto;
    }
    if (itbis > 0)
        linea(exigir(e.str("cat_itbis_pagado").trimmed(), kCuentaItbisNoValida),
              tasa * cuadre::Monto(itbis), 0);
    if (descuento > 0 && !periodico) {
        // The position is noted before the line is appended, so it is that line's own index. It
        // stays -1 when there is no discount or when it is already netted into the inventory
        // lines.
        r.descuento = lineas.size();
        linea(exigir(e.str("cat_descuento_compras").trimmed(), kCuentaDescuentoNoValida), 0,
              tasa * cuadre::Monto(descuento));
    }
    // A type that affects payables credits the supplier's account; any other credits the account
    // set on the document type.
    const QString acreedora =
        (esS(e.str("tdo_afecta_cxp")) ? e.str("sup_cuenta") : e.str("tdo_cuenta")).trimmed();
    linea(exigir(acreedora, kCuentaSuplidorNoValida), 0, tasa * cuadre::Monto(neto));
    // Has to come before the return's adjustment below, which moves whole cents between lines that
    // are already rounded and balanced.
    cuadre::Cuadrar(lineas, resto);
    // A return's credit takes off the supplier's rows what they were booked at, not its net at
    // the rate: the supplier's line is that, and the largest inventory line takes the cent
    // between the two, as it takes the conversion's rounding.
    if (devolucion && esS(e.str("tdo_afecta_cxp")) && resto >= 0) {
        // Shifts one column of a line by a number of cents, working through whole cents so the
        // result keeps no stray decimals.
        const auto mover = [](CamposFila& f, const char* columna, qint64 centavos) {
            for (auto& [col, v] : f)
                if (col == columna) v = cuadre::Monto(cuadre::Centavos(v.toDouble()) + centavos);
        };
        // Relies on the supplier's line being the last one appended; a line added after it would
        // receive the adjustment in its place.
        CamposFila& suplidor = lineas.last();
        qint64 debito = 0;
        for (const auto& [col, v] : suplidor)
            if (col == "tdc_debito") debito = cuadre::Centavos(v.toDouble());
        // If the supplier's line came to 5900.00 and the rows were booked at 5900.03, the
        // difference is 3 cents: the supplier's debit and the largest inventory credit both rise
        // by 0.03, so the entry stays balanced. A negative difference lowers both alike.
        const qint64 diferencia =
            cuadre::Centavos(PesosCreditoDevolucionCompra(c, k.tdo_codigo, k.numero,
                                                          cuadre::Monto(neto))) -
            debito;
        mover(suplidor, "tdc_debito", diferencia);
        mover(lineas[resto], "tdc_credito", diferencia);
    }
    if (exigirCuentas) cuadre::Exigir(lineas, kSinDesgloseContable);
    return r;
}

// A line's amount on its side, to the cent.
double montoLinea(const CamposFila& f)
{
    // An accounting line carries its amount on one side and 0 on the other, so adding the two
    // gives the amount for receptions and returns alike.
    double m = 0;
    for (const auto& [columna, valor] : f)
        if (columna == "tdc_debito" || columna == "tdc_credito") m += valor.toDouble();
    return m;
}

}  // namespace

// The strict use of the builder: a missing account, a document without lines or an entry that
// doesn't balance throws, so what is returned can be stored as it is.
QList<CamposFila> DetalleContableRecepcion(db::Connection& c, const ClaveDocumento& k,
                                           bool devolucion, bool sinPeriodico)
{
    return armarContableRecepcion(c, k, devolucion, sinPeriodico, true).lineas;
}

// Gives, by dti_item, what each line's goods are worth at the document's rate, matching the ledger
// to the cent. Missing accounts don't stop it, and a document with nothing to read returns an
// empty hash.
QHash<int, double> ValoresLineasRecepcion(db::Connection& c, const ClaveDocumento& k,
                                          bool devolucion)
{
    // The lines as the ledger books them: with periodic inventory each account's line is already
    // its goods net of discount, taken to the cent on its own, and its goods must be worth that.
    const ContableRecepcion r = armarContableRecepcion(c, k, devolucion, false, false);
    // The discount booked apart is shared by the accounts in proportion to their discounts; each
    // account's goods are worth its line less its share, shared by its lines in proportion to
    // what each cost less its discount.
    QList<double> descuentos;
    for (const ContableRecepcion::Grupo& g : r.inventario) descuentos << g.descuento;
    // When the discount was netted or there is none, 0 is shared out and each account keeps its
    // whole line.
    const QList<double> partes = cuadre::Repartir(
        r.descuento >= 0 ? montoLinea(r.lineas.at(r.descuento)) : 0.0, descuentos);
    QHash<int, double> valores;
    for (qsizetype i = 0; i < r.inventario.size(); ++i) {
        const ContableRecepcion::Grupo& g = r.inventario.at(i);
        // At rate 50, an account with gross 1000 and discount 100 has a line of 50000 and a
        // discount share of 5000, leaving 45000. Two lines costing 600 and 300 after discount then
        // get 30000 and 15000. Sharing out the account's figure, and not converting each line
        // alone, keeps the sum equal to the books.
        const double cuenta = cuadre::Parte(montoLinea(r.lineas.at(i)) - partes.value(i));
        const QList<double> montos = cuadre::Repartir(cuenta, g.montos);
        for (qsizetype j = 0; j < g.items.size(); ++j) valores.insert(g.items.at(j), montos.at(j));
    }
    return valores;
}

// Returns one row per line, with the header's columns repeated on each. The lines are left-joined,
// so a header without lines still gives one row with its line columns null; an empty list means
// there is no such document here.
QList<db::Row> LeerRecepcion(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    db::Query q(c);
    q.sql("select tri.*, dti.dti_item, dti.art_codigo, dti.art_codigo_suplidor, dti.unm_codigo,")
        .sql("       dti.dti_cantidad, dti.dti_cantidad_bonificada, dti.dti_costo_bruto,")
        .sql("       dti.dti_descuento, dti.dti_monto_itbis, dti.dti_costo_neto,")
        .sql("       dti.dti_costo_unitario, dti.dti_costo_total, dti.dti_monto_descuento,")
        .sql("       dti.art_markup, dti.art_markup_costo, dti.art_precio_actual,")
        .sql("       dti.art_precio_sugerido, dti.dti_porciento_itbis, dti.dti_itbis_incluido,")
        .sql("       dti.dti_item_compra, dti.dti_item_orden,")
        .sql("       art.art_descripcion, art.art_referencia,")
        .sql("       art.art_ind_impuesto, art.art_porciento_itbis")
        .sql("  from transacciones_inv tri")
        .sql("  left join transacciones_inv_detalle dti on dti.cia_codigo = tri.cia_codigo")
        .sql("       and dti.loc_codigo = tri.loc_codigo and dti.tdo_codigo = tri.tdo_codigo")
        .sql("       and dti.tri_codigo = tri.tri_codigo")
        .sql("  left join articulos art on art.cia_codigo = dti.cia_codigo")
        .sql("       and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo")
        .sql(" where tri.cia_codigo = :cia and tri.loc_codigo = :loc")
        .sql("   and tri.tdo_codigo = :tdo and tri.tri_codigo = :num")
        .sql(" order by dti.dti_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", numero)
        .open();
    return q.rows();
}

// Brings only what is still to be received: 10 ordered with 4 received gives 6, and nulls count as
// 0. An order fully received returns an empty list, just as an unknown one does. The order's state
// is returned but not filtered on, so judging it is left to the caller.
QList<db::Row> LeerOrdenParaRecepcion(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    db::Query q(c);
    q.sql("select h.tri_fecha, h.tri_estado, h.sup_codigo, h.cpa_codigo, h.alm_codigo,")
        .sql("       h.mon_codigo, h.mon_tasa, h.tri_costo_bruto, h.tri_total_descuento,")
        .sql("       h.tri_total_itbis, h.tri_costo_neto, d.dti_item, d.art_codigo, d.unm_codigo,")
        .sql("       coalesce(d.dti_cantidad, 0) - coalesce(d.dti_cantidad_recibida, 0)")
        .sql("         as dti_cantidad_pendiente,")
        .sql("       d.dti_costo_unitario, d.dti_descuento, d.dti_monto_itbis, d.dti_costo_neto,")
        .sql("       d.dti_costo_total, coalesce(art.art_descripcion, d.art_descripcion)")
        .sql("         as art_descripcion, art.art_ind_impuesto, art.art_markup,")
        .sql("       art.art_markup_costo, art.art_precio, art.art_porciento_itbis")
        .sql("  from orden_compra h")
        .sql("  join orden_compra_detalle d on d.cia_codigo = h.cia_codigo")
        .sql("       and d.loc_codigo = h.loc_codigo and d.tdo_codigo = h.tdo_codigo")
        .sql("       and d.tri_codigo = h.tri_codigo")
        .sql("  left join articulos art on art.cia_codigo = d.cia_codigo")
        .sql("       and art.tpi_codigo = d.tpi_codigo and art.art_codigo = d.art_codigo")
        .sql(" where h.cia_codigo = :cia and h.loc_codigo = :loc")
        .sql("   and h.tdo_codigo = :tdo and h.tri_codigo = :num")
        .sql("   and coalesce(d.dti_cantidad, 0) - coalesce(d.dti_cantidad_recibida, 0) > 0")
        .sql(" order by d.dti_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", numero)
        .open();
    return q.rows();
}

// The key is taken from the parameters and not from the working company and location. The
// article's description and tax mark also come from the invoice's company, so a code read here may
// not exist in the working one; GrabarRecepcion checks that before saving.
QList<db::Row> LeerFacturaOtraCompania(db::Connection& c, const QString& cia_codigo,
                                       const QString& loc_codigo, const QString& tdo_codigo,
                                       qint64 numero)
{
    db::Query q(c);
    q.sql("select f.fac_codigo, f.fac_fecha, f.fac_ncf, d.dfa_item, d.art_codigo, d.unm_codigo,")
        .sql("       d.dfa_cantidad, d.dfa_precio, d.dfa_precio_itbis, d.dfa_pdescuento,")
        .sql("       d.dfa_descuento, d.dfa_impuesto, d.dfa_neto, art.art_descripcion,")
        .sql("       art.art_ind_impuesto")
        .sql("  from facturas f")
        .sql("  join facturas_detalle d on d.cia_codigo = f.cia_codigo")
        .sql("       and d.loc_codigo = f.loc_codigo and d.tdo_codigo = f.tdo_codigo")
        .sql("       and d.fac_codigo = f.fac_codigo")
        .sql("  left join articulos art on art.cia_codigo = d.cia_codigo")
        .sql("       and art.tpi_codigo = d.tpi_codigo and art.art_codigo = d.art_codigo")
        .sql(" where f.cia_codigo = :cia and f.loc_codigo = :loc")
        .sql("   and f.tdo_codigo = :tdo and f.fac_codigo = :num")
        .sql(" order by d.dfa_item")
        .bind("cia", cia_codigo.trimmed())
        .bind("loc", loc_codigo.trimmed())
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", numero)
        .open();
    return q.rows();
}

// Purchases of one article from one supplier, newest first and, within a day, highest number
// first. There is no filter by location, so the history covers the whole company.
QList<db::Row> HistorialComprasSuplidor(db::Connection& c, const QString& sup_codigo,
                                        const QString& art_codigo)
{
    db::Query q(c);
    q.sql("select tri_fecha, tdo_codigo, tri_codigo, art_codigo, art_descripcion,")
        .sql("       dti_costo_unitario, dti_costo_masitbis")
        .sql("  from vwtransacciones_inv_detalle")
        .sql(" where cia_codigo = :cia and sup_codigo = :sup and art_codigo = :art")
        .sql("   and tdo_tipo = 'CO'")
        .sql(" order by tri_fecha desc, tri_codigo desc")
        .bind("cia", gs_cia_codigo)
        .bind("sup", sup_codigo.trimmed())
        .bind("art", art_codigo.trimmed())
        .open();
    return q.rows();
}

// The lines are an inner join here, unlike in LeerRecepcion: a reception without lines prints
// nothing. Warehouse, supplier, type, payment condition and article are left joins, so one that is
// gone leaves blanks in the report instead of dropping rows.
QList<db::Row> LeerRecepcionReporte(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    db::Query q(c);
    q.sql("select cia.cia_descripcion, cia.cia_slogan, loc.loc_descripcion, tri.*,")
        .sql("       alm.alm_descripcion, sup.sup_nombre, sup.sup_direccion, sup.sup_telefono,")
        .sql("       sup.sup_fax, tdo.tdo_descripcion, tdo.tdo_formato_impresion,")
        .sql("       cpa.cpa_descripcion, dti.dti_item, dti.art_codigo, dti.dti_cantidad,")
        .sql("       dti.dti_cantidad_bonificada, dti.dti_costo_bruto, dti.dti_descuento,")
        .sql("       dti.dti_costo_neto, art.art_descripcion, art.art_referencia")
        .sql("  from transacciones_inv tri")
        .sql("  join companias cia on cia.cia_codigo = tri.cia_codigo")
        .sql("  left join localidades loc on loc.cia_codigo = tri.cia_codigo")
        .sql("       and loc.loc_codigo = tri.loc_codigo")
        .sql("  left join almacenes alm on alm.cia_codigo = tri.cia_codigo")
        .sql("       and alm.alm_codigo = tri.alm_codigo")
        .sql("  left join suplidores sup on sup.cia_codigo = tri.cia_codigo")
        .sql("       and sup.sup_codigo = tri.sup_codigo")
        .sql("  left join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo")
        .sql("       and tdo.tdo_codigo = tri.tdo_codigo")
        .sql("  left join condiciones_pago cpa on cpa.cia_codigo = tri.cia_codigo")
        .sql("       and cpa.cpa_codigo = tri.cpa_codigo")
        .sql("  join transacciones_inv_detalle dti on dti.cia_codigo = tri.cia_codigo")
        .sql("       and dti.loc_codigo = tri.loc_codigo and dti.tdo_codigo = tri.tdo_codigo")
        .sql("       and dti.tri_codigo = tri.tri_codigo")
        .sql("  left join articulos art on art.cia_codigo = dti.cia_codigo")
        .sql("       and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo")
        .sql(" where tri.cia_codigo = :cia and tri.loc_codigo = :loc")
        .sql("   and tri.tdo_codigo = :tdo and tri.tri_codigo = :num")
        .sql(" order by dti.dti_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", numero)
        .open();
    return q.rows();
}
