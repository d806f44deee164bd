/*
 * Replaces the payment breakdown of a saved invoice and carries the change through to the
 * cash-desk and accounting lines. LeerFactura supplies the currency, rate, net, date and desk that
 * GrabarFormasPago then takes from the Factura it is given. The percentages AplicarCargo puts on a
 * row become amounts when the row is saved. Company and location come from the globals in reading
 * and in saving, so both must run under the same ones. The save works in a fixed order: check the
 * total, find the accounting rule, log, write payments, write the desk, rebuild the ledger lines,
 * commit.
 */
#include "sales/formaspago_factura.h"

#include <QTime>

#include "core/documents/documento.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/documents/procesos.h"
#include "invoicing/contablefactura.h"
#include "ledger/lineascontables.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace formaspago {

namespace {

// Appends the key to the text the query already holds, so it goes after the select, update or
// delete and before any further "and". columnaNumero becomes part of the SQL itself, as a column
// name cannot be bound; pass a fixed column name, not input.
db::Query& clave(db::Query& q, const Factura& f, const QString& columnaNumero)
{
    q.sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and " + columnaNumero + " = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", f.tdo_codigo)
        .bind("num", f.fac_codigo);
    return q;
}

// Changes the item's row of the invoice in tabla, or inserts it with its key and alCrear too.
void escribirItem(db::Connection& c, const Factura& f, const QString& tabla,
                  const QString& columnaNumero, const QString& columnaItem, int item,
                  const CamposFila& campos, const CamposFila& alCrear)
{
    db::Query u(c);
    QStringList sets;
    // Each placeholder is named after its column. A column called cia, loc, tdo, num or item would
    // clash with the key's own placeholders, and an empty campos would leave "set" with nothing
    // after it.
    for (const auto& [col, valor] : campos) {
        sets << col + " = :" + col;
        u.bind(col, valor);
    }
    u.sql("update " + tabla + " set " + sets.join(", "));
    clave(u, f, columnaNumero).sql("   and " + columnaItem + " = :item").bind("item", item);
    // The insert below runs only when the update reports no row for this item number.
    if (u.exec() > 0) return;
    // The insert needs the key columns as values too, since the update had them only in its
    // condition. alCrear enters here alone, so its values do not reach a row that was already
    // there.
    const CamposFila fila = CamposFila{{"cia_codigo", gs_cia_codigo},
                                       {"loc_codigo", gs_loc_codigo},
                                       {"tdo_codigo", f.tdo_codigo},
                                       {columnaNumero, f.fac_codigo},
                                       {columnaItem, item}} +
                            campos + alCrear;
    db::Query i(c);
    QStringList cols;
    for (const auto& [col, valor] : fila) {
        cols << col;
        i.bind(col, valor);
    }
    // The first colon stands in the text and the others come from the separator: columns a and b
    // give "values (:a, :b)".
    i.sql("insert into " + tabla + " (" + cols.join(", ") + ")")
        .sql("values (:" + cols.join(", :") + ")")
        .exec();
}

// The payment forms as the process log keeps them: "item: form amount currency x rate" each.
QString textoFormas(const QList<PagoDesglose>& pagos)
{
    // Rows are numbered by their place in the list, not by a stored item number. A row with form
    // "ef", amount 1500, currency DOP and rate 1 reads "EF 1,500.00 DOP x 1.0000" under item 1.
    QList<QPair<QString, QString>> campos;
    for (qsizetype i = 0; i < pagos.size(); ++i) {
        const PagoDesglose& p = pagos.at(i);
        // All four values go into one arg call, so a code that happened to contain "%2" would not
        // be taken for a place marker.
        campos.append({QString::number(i + 1),
                       QString("%1 %2 %3 x %4")
                           .arg(p.fpa_codigo.trimmed().toUpper(),
                                num::formatear(p.monto, "#,0.00"), p.mon_codigo.trimmed(),
                                QString::number(p.tasa, 'f', 4))});
    }
    return ConvertirRegistroATexto(campos);
}

// Whether the invoice's type keeps accounting lines (tdo_ediario_banco "E").
bool tipoContable(db::Connection& c, const QString& tdo_codigo)
{
    // A type that is not found counts as one without accounting lines.
    db::Query q(c, "select tdo_ediario_banco from tipos_documentos "
                   "where cia_codigo = :cia and tdo_codigo = :tdo");
    q.bind("cia", gs_cia_codigo).bind("tdo", tdo_codigo).open();
    return !q.isEmpty() && q.str("tdo_ediario_banco").trimmed().toUpper() == "E";
}

// The state the invoice's stored accounting lines have ("P", or "A" once posted); empty when it
// has none.
QString estadoContable(db::Connection& c, const ClaveDocumento& k)
{
    // The line with the lowest item speaks for the whole invoice. A blank state is given as "P",
    // which leaves the empty string free to mean that there are no lines; GrabarFormasPago depends
    // on that difference.
    db::Query q(c);
    q.sql("select tdc_estado from facturas_detalle_contable")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and fac_codigo = :num order by tdc_item limit 1")
        .bind("cia", k.cia_codigo)
        .bind("loc", k.loc_codigo)
        .bind("tdo", k.tdo_codigo)
        .bind("num", k.numero)
        .open();
    if (q.isEmpty()) return {};
    const QString e = q.str("tdc_estado").trimmed().toUpper();
    return e.isEmpty() ? QStringLiteral("P") : e;
}

}  // namespace

// An unknown type is refused with the same message as one that shows no breakdown.
QString VerificarTipoDesglose(db::Connection& c, const QString& tdo_codigo)
{
    db::Query q(c, "select tdo_descripcion, tdo_presentar_desglose from tipos_documentos "
                   "where cia_codigo = :cia and tdo_codigo = :tdo");
    q.bind("cia", gs_cia_codigo).bind("tdo", tdo_codigo.trimmed()).open();
    if (q.isEmpty() || q.str("tdo_presentar_desglose").trimmed().toUpper() != "S")
        throw Rechazo(kNoAfectaFormasPago);
    return q.str("tdo_descripcion").trimmed();
}

// An invoice without payment rows still comes back, with pagos empty; nullopt is kept for a
// missing header.
std::optional<Factura> LeerFactura(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo)
{
    Factura f;
    f.tdo_codigo = tdo_codigo.trimmed();
    f.fac_codigo = fac_codigo;
    db::Query h(c);
    h.sql("select fac_fecha, mon_codigo, mon_tasa, fac_neto, clt_nombres, caj_codigo from facturas");
    clave(h, f, "fac_codigo").open();
    if (h.isEmpty()) return std::nullopt;
    f.fac_fecha = h.date("fac_fecha");
    f.mon_codigo = h.str("mon_codigo").trimmed();
    f.mon_tasa = h.dbl("mon_tasa");
    f.fac_neto = h.dbl("fac_neto");
    f.clt_nombres = h.str("clt_nombres");
    f.caj_codigo = h.str("caj_codigo").trimmed();

    // The left join keeps a payment whose form is no longer in formas_pago. The coalesce matters
    // because "null not in (...)" is not true in SQL, so a row with a null state would otherwise
    // drop out.
    db::Query d(c);
    d.sql("select fpp.*, fpa.fpa_descripcion from facturas_formas_pago fpp")
        .sql("  left join formas_pago fpa on fpa.cia_codigo = fpp.cia_codigo")
        .sql("   and fpa.fpa_codigo = fpp.fpa_codigo")
        .sql(" where fpp.cia_codigo = :cia and fpp.loc_codigo = :loc and fpp.tdo_codigo = :tdo")
        .sql("   and fpp.fac_codigo = :num and coalesce(fpp.fpa_estado, 'P') not in ('N', 'R')")
        .sql(" order by fpp.fpa_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", f.tdo_codigo)
        .bind("num", fac_codigo)
        .open();
    // The stored fpa_item is not kept, only the order. If items 1 and 3 are in force they become
    // rows 1 and 2 of the list, and the save numbers them so.
    for (const db::Row& r : d.rows()) {
        PagoDesglose p;
        p.fpa_codigo = r.str("fpa_codigo").trimmed();
        p.descripcion = r.str("fpa_descripcion").trimmed();
        p.monto = r.dbl("fpa_monto");
        p.mon_codigo = r.str("mon_codigo").trimmed();
        p.tasa = r.dbl("mon_tasa");
        p.porcientoCargo = r.dbl("fpa_porciento_cargo");
        p.porcientoItbis = r.dbl("fpa_porciento_itbis");
        f.pagos << p;
    }
    return f;
}

// Both percentages are cleared first, so a row changed from a form with a surcharge to one without
// does not keep the old ones. A blank or unknown form leaves them at zero.
void AplicarCargo(db::Connection& c, PagoDesglose& p, double itbisTarjeta)
{
    p.porcientoCargo = 0;
    p.porcientoItbis = 0;
    if (p.fpa_codigo.trimmed().isEmpty()) return;
    db::Query q(c, "select fpa_aplicar_cargo, fpa_porciento_cargo from formas_pago "
                   "where cia_codigo = :cia and fpa_codigo = :fpa");
    q.bind("cia", gs_cia_codigo).bind("fpa", p.fpa_codigo.trimmed().toUpper()).open();
    if (q.isEmpty() || q.str("fpa_aplicar_cargo").trimmed().toUpper() != "S") return;
    p.porcientoCargo = q.dbl("fpa_porciento_cargo");
    p.porcientoItbis = itbisTarjeta;
}

// The operator is chosen by each row's currency: Inverso for the company's own, Directo for the
// others. Only the company's code is trimmed here, so mon has to arrive without padding to match
// it.
double TotalDesglosado(const Factura& f, const QList<PagoDesglose>& pagos)
{
    return MontoDesglosado(pagos, f.mon_codigo, f.mon_tasa, [](const QString& mon) {
        return mon == gs_mon_codigo.trimmed() ? OperadorTasa::Inverso : OperadorTasa::Directo;
    });
}

// Returns false after showing the reason, both for a breakdown that does not balance and for a
// database error or refusal inside the transaction.
bool GrabarFormasPago(db::Connection& c, const Factura& f, const QList<PagoDesglose>& pagos)
{
    // Rows without a form are dropped before the total is taken, so their amounts do not count:
    // 600 and 400 with forms plus 50 without one add up to 1000.
    QList<PagoDesglose> filas;
    for (const PagoDesglose& p : pagos)
        if (!p.fpa_codigo.trimmed().isEmpty()) filas << p;
    // Checked here too: a save reached without the grid's check would leave the invoice paid by
    // a breakdown that does not match it, or by none.
    if (filas.isEmpty() || !DesgloseCuadra(TotalDesglosado(f, filas), f.fac_neto)) {
        ui::mostrarError(kDesgloseNoCuadra);
        return false;
    }
    const ClaveDocumento documento{gs_cia_codigo, gs_loc_codigo, f.tdo_codigo, f.fac_codigo};
    try {
        db::Transaction tr(c);
        // A journal entry that took the sale's lines keeps what they booked: a change of how it
        // was paid would part the desk from the ledger.
        if (DocumentoConLineaTomada(c, kTablaContableFacturas, documento))
            throw Rechazo(kFacturaEnDiario);
        // The lines are built again by the rule that built them, found while the stored rows
        // are still those it built them from.
        const QString estadoLineas =
            tipoContable(c, f.tdo_codigo) ? estadoContable(c, documento) : QString();
        // A type that keeps accounting lines does not gain them here: an invoice stored without
        // any stays without. When this is false the Factura value of regla is just a filler, as
        // the rebuild that would use it is skipped.
        const bool reconstruir = !estadoLineas.isEmpty();
        const ReglaContableFactura regla =
            reconstruir ? ReglaContableGuardada(c, documento) : ReglaContableFactura::Factura;
        // The log call gets neither text as an argument, so both globals must be set before it.
        // The earlier forms have to be read now, before the loop below overwrites them.
        gs_before_edit = textoFormas(
            LeerFormasPagoFactura(c, gs_cia_codigo, gs_loc_codigo, f.tdo_codigo, f.fac_codigo));
        gs_after_post = textoFormas(filas);
        RegistrarProcesoEjecutado(c, kProceso, f.tdo_codigo, QString::number(f.fac_codigo), {},
                                  false);
        // Taken once, so the lines of one save share the same time; five past two in the afternoon
        // gives "1405".
        const QString hora = QTime::currentTime().toString("hhmm");
        // A line added now belongs to the shift the invoice's desk has open; lines that exist
        // stay in the shift that took them.
        const std::optional<Caja> caja = LeerCaja(c, gs_cia_codigo, gs_loc_codigo, f.caj_codigo);
        // A desk that is not found, or one with a blank shift, counts as shift "1".
        const QString turno = caja && !caja->caj_turno.trimmed().isEmpty()
                                  ? caja->caj_turno.trimmed()
                                  : QStringLiteral("1");
        // The advances applied to the invoice stay off the till, as when it was sold: in the
        // company's currency, off its rows first.
        QList<PagoCaja> montos;
        // One amount per row of filas, in the same order: enCaja is read below by item - 1, so a
        // row skipped here would shift the amounts of those after it.
        for (const PagoDesglose& p : filas)
            montos << PagoCajaDe(p.monto, p.mon_codigo, p.tasa, f.mon_codigo, f.mon_tasa,
                                 gs_mon_codigo);
        const QList<double> enCaja = MontosCajaVenta(
            montos, AnticiposEnMonedaCompania(
                        ObtenerMontoAnticiposAplicados(
                            c, {gs_cia_codigo, gs_loc_codigo, f.tdo_codigo, f.fac_codigo}),
                        f.mon_codigo, f.mon_tasa, gs_mon_codigo));
        QList<MovimientoCaja> movimientos;
        int item = 0;
        for (const PagoDesglose& p : filas) {
            ++item;
            const QString fpa = p.fpa_codigo.trimmed().toUpper();
            const double monto = num::redondearMonto(p.monto);
            // Surcharge and tax are each worked out on the row's amount and stored beside it, not
            // added to it: 200.00 at 5 percent stores 200.00 in fpa_monto and 10.00 in
            // fpa_monto_cargo.
            escribirItem(c, f, "facturas_formas_pago", "fac_codigo", "fpa_item", item,
                         {{"fpa_codigo", fpa},
                          {"fac_fecha", f.fac_fecha},
                          {"fpa_monto", monto},
                          {"mon_codigo", p.mon_codigo.trimmed()},
                          {"mon_tasa", p.tasa},
                          {"fpa_porciento_cargo", p.porcientoCargo},
                          {"fpa_monto_cargo",
                           num::redondearMonto(p.monto * p.porcientoCargo / 100.0)},
                          {"fpa_porciento_itbis", p.porcientoItbis},
                          {"fpa_monto_itbis",
                           num::redondearMonto(p.monto * p.porcientoItbis / 100.0)},
                          {"fpa_estado", "P"}},
                         {});
            // The desk line takes the same item number as its payment row. Its amount comes from
            // enCaja and not from monto, so the two differ where an advance was taken off.
            movimientos << MovimientoCaja{.ccd_item = item,
                                          .caj_codigo = f.caj_codigo,
                                          .fpa_codigo = fpa,
                                          .usr_codigo = gs_usr_codigo,
                                          .trs_fecha = f.fac_fecha,
                                          .trs_hora = hora,
                                          .trs_monto = enCaja.at(item - 1),
                                          .mon_codigo = p.mon_codigo.trimmed(),
                                          .mon_tasa = p.tasa,
                                          .ccd_turno = turno,
                                          .ccd_estado = "A",
                                          .cliente_suplidor_beneficiario = f.clt_nombres};
        }
        // After the loop item holds the number of rows written. Going from three forms to two
        // leaves it at 2, and row 3 is deleted. It is at least 1, since an empty breakdown was
        // refused above.
        db::Query b(c);
        b.sql("delete from facturas_formas_pago");
        clave(b, f, "fac_codigo").sql("   and fpa_item > :item").bind("item", item).exec();
        // A cash-desk line that exists keeps who took it, where, when, its state and shift.
        EscribirMovimientosCaja(c, {gs_cia_codigo, gs_loc_codigo, f.tdo_codigo, f.fac_codigo},
                                movimientos, FilaExistente::Conservar);
        if (reconstruir) {
            // The builder is given the key and the rule but not the rows, so the new payment rows
            // must be in the tables by now.
            QList<CamposFila> lineas = DetalleContableSegun(c, documento, regla);
            // Gives every rebuilt line the state read before the rewrite, so the lines of a posted
            // invoice stay "A".
            for (CamposFila& l : lineas)
                for (auto& [col, v] : l)
                    if (col == "tdc_estado") v = estadoLineas;
            // Checked before the stored lines are replaced; a refusal here leaves the block ahead
            // of the commit.
            cuadre::Exigir(lineas, kSinDesgloseContable);
            ReescribirFilasDocumento(c, kTablaContableFacturas, "fac_codigo", "tdc_item", documento,
                                     lineas);
        }
        // Last on purpose: payments, desk, ledger lines and log row stand or fall together.
        tr.commit();
    } catch (const db::Error& e) {
        // Emptied so that the texts of a change that did not happen are not left for a later log
        // entry.
        gs_before_edit.clear();
        gs_after_post.clear();
        // The journal refusal is a full sentence and is shown as it is; other reasons follow the
        // kCancelado prefix.
        ui::mostrarError(e.text() == kFacturaEnDiario ? e.text() : kCancelado + e.text());
        return false;
    }
    return true;
}

}  // namespace formaspago
