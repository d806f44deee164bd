/*
 * Carries a queued receipt from typing to closing. While it is typed, the balance list and the
 * instalment checks receive the amounts of the other lines as a list, because those lines are not
 * in the database yet. GrabarPreRecibo writes header, lines and payment lines with state P, and
 * LeerPreRecibo rebuilds the same structures from those tables. GrabarPreRecibo does not call
 * VerificarPreRecibo, so a caller that wants those checks runs them first. Rejecting and
 * collecting both end in CerrarPreRecibo, whose conditional update lets a pending row be closed
 * once.
 */
#include "receivables/colacxc.h"

#include "core/documents/documento.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/tarjetas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "receivables/transaccionescxc.h"

namespace {

// Header and line tables for GrabadorDocumento, each with its numbering column. The payment lines
// have a third table that is not named here, so GrabarPreRecibo writes it from despuesDeLineas.
const TablasDocumento kTablasColaCxc{"transaccion_cxc_cola", "cxc_codigo",
                                     "transaccion_cxc_cola_detalle", "dcc_item", {}, {}};

// A line counts when applied amount, charge and discount add up to more than 0, so one that
// collects just a late charge is still stored.
bool lineaColaConMonto(const LineaRecibo& l)
{
    return l.aplicado + l.moraCobrada + l.descuento > 0;
}

// What the other rows take of one instalment.
double tomadoPorOtras(const QList<AplicadoCuota>& otras, const QString& tdo, qint64 cxc,
                      const QString& pag)
{
    double t = 0;
    for (const AplicadoCuota& a : otras)
        if (a.tdo == tdo && a.cxc == cxc && a.pag == pag) t += a.monto;
    return t;
}

// Cheque and batch numbers as typed; a card number keeps its last four digits.
QString numeroLote(const QString& numero)
{
    // Length alone decides, whatever the payment form: after trimming, a 7-character number stays
    // as typed and one of 8 or more is shortened.
    const QString n = numero.trimmed();
    return n.size() >= 8 ? UltimosDigitosTarjeta(n, true) : n;
}

}  // namespace

ParametrosPreRecibo LeerParametrosPreRecibo(db::Connection& c, const QString& cia,
                                            const QString& loc)
{
    ParametrosPreRecibo p;
    // The same company and location are read under two rules, because a cell typed on the grid and
    // a row of the balance list do not compute their charge alike.
    p.celda = LeerParametrosCargo(c, cia, loc, reglas_cargo::kPreReciboCelda);
    p.lista = LeerParametrosCargo(c, cia, loc, reglas_cargo::kPreReciboLista);
    db::Query x(c);
    x.sql("select par_descuentos_auto, par_descuentos, par_descuentos_gracia from parametros_cxc")
        .sql(" where cia_codigo = :cia")
        .bind("cia", cia)
        .open();
    // Without a parameter row the discount fields keep their defaults, and the caller gets a
    // usable structure instead of an error.
    if (!x.isEmpty()) {
        p.descuentos.descuentoAuto = x.flag("par_descuentos_auto");
        p.descuentos.porcientoDescuento = x.dbl("par_descuentos");
        p.descuentos.diasDescuento = x.toInt("par_descuentos_gracia");
    }
    db::Query f(c);
    f.sql("select par_itbis_tarjeta from parametros_fac where cia_codigo = :cia")
        .bind("cia", cia)
        .open();
    if (!f.isEmpty()) p.itbisTarjeta = f.dbl("par_itbis_tarjeta");
    return p;
}

// Starts from the stored open debt and subtracts in memory what the unsaved lines take, so the
// list shrinks as the user fills the grid. The currency is read afterwards, one query for each row
// that stayed in the list.
QList<FilaBalance> BalancePreRecibo(db::Connection& c, const ParametrosPreRecibo& p,
                                    const QString& cia, const QString& loc, const QString& clt,
                                    const QDate& fecha, const QDate& ultimoPagoCliente,
                                    bool relacionado, const QList<AplicadoCuota>& aplicado)
{
    QList<FilaBalance> r;
    for (const CuotaAbierta& q : DeudaAbiertaCliente(c, cia, loc, clt, 0.0)) {
        const double pendiente =
            num::redondearMonto(q.balance - tomadoPorOtras(aplicado, q.tdo_codigo, q.cxc_codigo,
                                                           q.pag_codigo));
        // A remainder at or under the tolerance counts as paid. With 1,000.00 open and 999.96
        // taken by the lines, 0.04 is left and the instalment is not offered again.
        if (pendiente <= kSaldoSaldado) continue;
        FilaBalance f;
        f.tdo = q.tdo_codigo;
        f.cxc = q.cxc_codigo;
        f.pag = q.pag_codigo;
        f.vence = q.fechaVence;
        f.pendiente = pendiente;
        f.referencia = q.concepto;
        // A charge recorded on the instalment stands for the computed one.
        if (p.lista.baseUltimoPago && q.moraPendiente > 0) {
            // The recorded charge is taken whole; it is not reduced in proportion to what the
            // lines already apply.
            f.mora = num::redondearMonto(q.moraPendiente);
        } else {
            // The computed charge is based on the remainder, not on the stored balance: with 1,000
            // open and 400 already on a line, it is worked out on 600.
            LineaCargo l;
            l.fechaVence = q.fechaVence;
            l.ultimoPagoCliente = ultimoPagoCliente;
            l.balance = pendiente;
            l.grupoRelacionado = relacionado;
            f.mora = CargoMoraLinea(p.lista, l, fecha);
        }
        r.append(f);
    }
    // The document's currency.
    for (FilaBalance& f : r) {
        // A document has one row per instalment, so the row with the lowest cxc_item gives the
        // currency for all of them. If no row is found, f.mon stays empty.
        db::Query m(c);
        m.sql("select mon_codigo from transacciones_cxc where cia_codigo = :cia")
            .sql("   and loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :cxc")
            .sql(" order by cxc_item limit 1")
            .bind("cia", cia)
            .bind("loc", loc)
            .bind("tdo", f.tdo)
            .bind("cxc", f.cxc)
            .open();
        if (!m.isEmpty()) f.mon = m.str("mon_codigo").trimmed();
    }
    return r;
}

// Cheap checks on the grid come first and the stored instalment is read last. The order also
// decides which message appears when several checks would fail, so moving a block changes what the
// user sees.
CuotaPreRecibo VerificarCuotaPreRecibo(db::Connection& c, const QString& cia, const QString& loc,
                                       const QString& clt, const QString& tdo, qint64 cxc,
                                       const QString& pag, const QList<AplicadoCuota>& otras)
{
    if (cxc <= 0) throw Rechazo("Debe especificar un numero.");
    // A grid row for the same instalment with nothing applied yet does not count as a repeat.
    for (const AplicadoCuota& a : otras)
        if (a.tdo == tdo && a.cxc == cxc && a.pag == pag && a.monto > 0)
            throw Rechazo("Esta cuota ya existe en este documento!!!");
    if (pag != "CIN" && pag != "INP") {
        // Instalments are paid in order, but those covered by other rows of this same pre-receipt
        // count as paid. If the earlier one owes 500 and another row takes 500, nothing is left
        // and this one passes; if that row takes 400, the remaining 100 blocks it. The codes CIN
        // and INP are exempt from the order.
        for (const CuotaAbierta& q : CuotasAbiertasAnteriores(c, cia, loc, tdo, cxc, pag)) {
            if (q.balance - tomadoPorOtras(otras, tdo, cxc, q.pag_codigo) > kSaldoSaldado)
                throw Rechazo("Antes debe afectar el pagare anterior.");
        }
    }
    // The customer is part of the key, so another customer's instalment is reported as not
    // defined. The inner join gives the same answer when the document type does not exist in the
    // company.
    db::Query q(c);
    q.sql("select cxc.cxc_balance, cxc.cxc_fecha_vence, tdo.tdo_afecta_pagares")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.tdo_codigo = :tdo")
        .sql("   and cxc.cxc_codigo = :cxc and cxc.pag_codigo = :pag and cxc.clt_codigo = :clt")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo)
        .bind("cxc", cxc)
        .bind("pag", pag)
        .bind("clt", clt.trimmed())
        .open();
    if (q.isEmpty())
        throw Rechazo("Cuota o pagaré no definida para este documento. Por favor verifique.");
    if (!q.flag("tdo_afecta_pagares"))
        throw Rechazo("Este tipo de documento no afecta pagaré. Por favor verifique.");
    if (q.dbl("cxc_balance") < kSaldoSaldado)
        throw Rechazo("Este pagaré no tiene balance pendiente.");
    // This is the stored balance, without subtracting `otras`: a row there that takes money from
    // this same instalment was already refused above.
    return {num::redondearMonto(q.dbl("cxc_balance")), q.date("cxc_fecha_vence")};
}

double CargoCuotaPreRecibo(const ParametrosPreRecibo& p, double balance, const QDate& vence,
                           const QDate& fecha)
{
    // Just the due date and the balance are filled in. The last payment dates and the
    // related-party mark keep the defaults of LineaCargo, so they carry nothing from the customer
    // into this charge.
    LineaCargo l;
    l.fechaVence = vence;
    l.balance = balance;
    return CargoMoraLinea(p.celda, l, fecha);
}

double PendienteAplicarPreRecibo(double neto, double aplicado)
{
    // Rounding comes before the comparison. A net of 1,500.00 with 1,499.50 applied leaves 0.50
    // and gives 0, while 1,499.00 applied gives 1.00. Applying more than the net is negative and
    // also gives 0.
    const double r = num::redondearMonto(neto - aplicado);
    return r < 1 ? 0.0 : r;
}

// Adds the two checks on type and due date ahead of those shared with ordinary receipts. They run
// first so that VerificarRecibo is reached with a type chosen and, for FT, a valid due date.
std::optional<RechazoRecibo> VerificarPreRecibo(const ReciboAGrabar& r)
{
    using C = CampoRecibo;
    if (r.tipo.tdo_codigo.isEmpty())
        return RechazoRecibo{"Debe especificar un tipo de documento.", C::Tipo};
    if (r.tipo.tipo == "FT" && !r.fechaVence.isValid())
        return RechazoRecibo{"Debe Expecificar una fecha de vencimiento.", C::FechaVence};
    return VerificarRecibo(r);
}

// Builds a DocumentoAGrabar in memory and hands it to GrabadorDocumento, which calls back into the
// two lambdas below. Both the existing-row check and the payment lines therefore take part in the
// same save as the header.
bool GrabarPreRecibo(db::Connection& c, ReciboAGrabar& r)
{
    const QString tipo = r.tipo.tipo;
    // FT and OI carry no instalment lines, so anything left in r.lineas for them is ignored.
    const bool conLineas = tipo != "FT" && tipo != "OI";
    const bool aFavor = tipo == "FT";
    // Must run before the lines are copied into d.lineas further down, which reads balanceFactura
    // from each of them.
    if (conLineas) CalcularBalanceFactura(c, r.clt, r.lineas);

    GrabadorDocumento g(kTablasColaCxc);
    g.mensajeCancelado = kPreReciboNoGrabado;
    // Checked against the stored row, not against what the screen loaded, so a pre-receipt
    // collected while it was being edited is not overwritten.
    g.alModificar = [](const db::Row& existente) {
        if (existente.str("cxc_estado").trimmed() != "P") throw Rechazo(kPreReciboCerrado);
    };
    DocumentoAGrabar d;
    d.tdo_codigo = r.tipo.tdo_codigo;
    d.numero = r.numero;
    const double neto = num::redondearMonto(r.neto);
    // An FT keeps its amount open and any other kind is born settled. For a net of 5,000, FT
    // stores paid 0, balance 5,000 and its due date; the others store paid 5,000, balance 0 and a
    // null due date.
    d.encabezado = {{"cxc_referencia", r.referencia.trimmed()},
                    {"clt_codigo", r.clt.trimmed()},
                    {"cob_codigo", r.cob.trimmed()},
                    {"ven_codigo", r.ven.trimmed()},
                    {"caj_codigo", r.caj.trimmed()},
                    {"cxc_fecha", r.fecha},
                    {"cxc_fecha_vence", aFavor ? QVariant(r.fechaVence) : QVariant()},
                    {"cxc_concepto", r.concepto.trimmed().left(100)},
                    {"cxc_monto_original", neto},
                    {"cxc_monto_pagado", aFavor ? 0.0 : neto},
                    {"cxc_balance", aFavor ? neto : 0.0},
                    {"cxc_estado", "P"},
                    {"mon_codigo", r.mon.trimmed()},
                    {"mon_tasa", r.tasa},
                    {"cxc_entrada_generada", "N"}};
    // LeerPreRecibo and CobrarPreRecibo look the header up by cxc_item = 1, so a queue row with
    // another value would not be found by them. The printed mark is kept apart from the fields
    // above, which are written on every save.
    d.encabezadoAlCrear = {{"cxc_item", 1}, {"cxc_ind_impresa", "N"}};
    if (conLineas)
        for (const LineaRecibo& l : r.lineas) {
            if (!lineaColaConMonto(l)) continue;
            d.lineas.append({{"dcc_fecha", r.fecha},
                             {"dcc_fecha_vence", l.vence.isValid() ? QVariant(l.vence) : QVariant()},
                             {"dcc_monto", num::redondearMonto(l.aplicado)},
                             {"dcc_monto_pendiente", num::redondearMonto(l.pendiente)},
                             {"tdo_codigo_referencia", l.tdo},
                             {"cxc_codigo_referencia", l.cxc},
                             {"pag_codigo_referencia", l.pag},
                             {"dcc_cargo", num::redondearMonto(l.moraCobrada)},
                             {"dcc_descuento", num::redondearMonto(l.descuento)},
                             {"dcc_balance_actual", num::redondearMonto(l.balanceActual)},
                             {"dcc_balance_factura", num::redondearMonto(l.balanceFactura)},
                             {"dcc_estado", "P"}});
        }
    // Captures r by reference, which is sound because g.grabar runs it before this function
    // returns. The key k comes from the save, so it holds the final number even when r.numero was
    // 0.
    g.despuesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k, bool) {
        // A type that presents no breakdown leaves the payment table untouched, even if
        // r.formasPago has entries.
        if (!r.tipo.presentarDesglose) return;
        if (const auto repetida = FormaPagoRepetida(r.formasPago)) throw Rechazo(*repetida);
        QList<CamposFila> filas;
        for (const FormaPagoRecibo& f : r.formasPago) {
            // Unfilled grid rows are skipped before positions are given, so the stored lines stay
            // consecutive.
            if (f.fpa.trimmed().isEmpty()) continue;
            const QString numero = numeroLote(f.numero);
            filas.append({{"fpa_codigo", f.fpa.trimmed()},
                          {"cxc_fecha", r.fecha},
                          {"fpa_monto", num::redondearMonto(f.monto)},
                          {"mon_codigo", f.mon.trimmed()},
                          {"mon_tasa", f.tasa},
                          {"chk_numero", numero.isEmpty() ? QVariant() : QVariant(numero)},
                          {"fpa_numero_aprobacion", f.aprobacion.trimmed()},
                          {"fpa_estado", "P"}});
        }
        // Stored by position: a line beyond the rows written this time is gone.
        ReescribirFilasDocumento(cx, "transaccion_cxc_cola_formas_pago", "cxc_codigo", "fpa_item",
                                 k, filas);
    };
    if (!g.grabar(c, d)) return false;
    // Copied back only on success; after a failed save the caller still has the number it passed
    // in.
    r.numero = d.numero;
    return true;
}

std::optional<PreRecibo> LeerPreRecibo(db::Connection& c, const QString& cia, const QString& loc,
                                       const QString& tdo, qint64 numero)
{
    db::Query q(c);
    // Left joins keep the pre-receipt readable when its collector, type or customer record is
    // missing; those names then come back null.
    q.sql("select cxc.*, cob.cob_nombre, tdo.tdo_descripcion, tdo.tdo_tipo,")
        .sql("       clt.clt_nombres, clt.clt_apellidos, clt.clt_cedula, clt.clt_telefono,")
        .sql("       clt.clt_direccion, clt.clt_rnc")
        .sql("  from transaccion_cxc_cola cxc")
        .sql("  left join cobradores cob")
        .sql("    on cob.cia_codigo = cxc.cia_codigo and cob.cob_codigo = cxc.cob_codigo")
        .sql("  left join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql("  left join clientes clt")
        .sql("    on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.tdo_codigo = :tdo")
        .sql("   and cxc.cxc_codigo = :cxc and cxc.cxc_item = 1")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", numero)
        .open();
    if (q.isEmpty()) return std::nullopt;
    PreRecibo p;
    p.encabezado = q.row();
    db::Query d(c);
    d.sql("select * from transaccion_cxc_cola_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc order by dcc_item")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", numero)
        .open();
    for (const db::Row& l : d.rows()) {
        LineaRecibo x;
        x.tdo = l.str("tdo_codigo_referencia").trimmed();
        x.cxc = l.integer("cxc_codigo_referencia");
        x.pag = l.str("pag_codigo_referencia").trimmed();
        x.vence = l.date("dcc_fecha_vence");
        x.pendiente = l.dbl("dcc_monto_pendiente");
        // Same pairing of fields and columns as in GrabarPreRecibo. A column added to one side has
        // to be added to the other, or editing and saving again would lose it.
        x.moraCobrada = l.dbl("dcc_cargo");
        x.descuento = l.dbl("dcc_descuento");
        x.aplicado = l.dbl("dcc_monto");
        x.balanceActual = l.dbl("dcc_balance_actual");
        x.balanceFactura = l.dbl("dcc_balance_factura");
        p.lineas.append(x);
    }
    db::Query f(c);
    f.sql("select f.*, fpa.fpa_descripcion")
        .sql("  from transaccion_cxc_cola_formas_pago f")
        .sql("  left join formas_pago fpa")
        .sql("    on fpa.cia_codigo = f.cia_codigo and fpa.fpa_codigo = f.fpa_codigo")
        .sql(" where f.cia_codigo = :cia and f.loc_codigo = :loc and f.tdo_codigo = :tdo")
        .sql("   and f.cxc_codigo = :cxc order by f.fpa_item")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", numero)
        .open();
    for (const db::Row& l : f.rows()) {
        FormaPagoRecibo x;
        x.fpa = l.str("fpa_codigo").trimmed();
        x.descripcion = l.str("fpa_descripcion").trimmed();
        x.monto = l.dbl("fpa_monto");
        x.mon = l.str("mon_codigo").trimmed();
        x.tasa = l.dbl("mon_tasa");
        x.numero = l.str("chk_numero").trimmed();
        x.aprobacion = l.str("fpa_numero_aprobacion").trimmed();
        p.formasPago.append(x);
    }
    return p;
}

QList<db::Row> PreRecibosPendientes(db::Connection& c, const QString& cia, const QString& loc)
{
    db::Query q(c);
    q.sql("select cxc.tdo_codigo, cxc.cxc_codigo, cxc.clt_codigo, cxc.cxc_fecha,")
        .sql("       cxc.cxc_monto_original, clt.clt_nombres, clt.clt_apellidos")
        .sql("  from transaccion_cxc_cola cxc")
        .sql("  join clientes clt")
        .sql("    on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.cxc_estado = 'P'")
        .sql(" order by cxc.cxc_fecha, cxc.tdo_codigo, cxc.cxc_codigo")
        .bind("cia", cia)
        .bind("loc", loc)
        .open();
    return q.rows();
}

void CerrarPreRecibo(db::Connection& c, const QString& cia, const QString& loc,
                     const QString& tdo, qint64 numero, const QString& estado)
{
    db::Query u(c);
    // The state condition sits in the update itself, so no separate read can go stale. If two
    // desks close the same pre-receipt, the second update matches no row and is refused.
    u.sql("update transaccion_cxc_cola set cxc_estado = :estado")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc and cxc_estado = 'P'")
        .bind("estado", estado)
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", numero);
    if (u.exec() != 1) throw Rechazo(kPreReciboCerrado);
}

// Turns failures into text for the screen instead of letting them out. The commit is reached only
// when CerrarPreRecibo did not throw.
QString RechazarPreRecibo(db::Connection& c, const QString& cia, const QString& loc,
                          const QString& tdo, qint64 numero)
{
    try {
        db::Transaction tr(c);
        CerrarPreRecibo(c, cia, loc, tdo, numero, "R");
        tr.commit();
    } catch (const db::Error& e) {
        return "Proceso cancelado debido al siguiente error: " + e.text();
    } catch (const std::exception& e) {
        qWarning("Rechazo de pre-recibo: %s", e.what());
        return "Proceso cancelado debido al siguiente error: " + db::databaseFailureText();
    }
    return {};
}

void CobrarPreRecibo(db::Connection& c, const ClaveDocumento& k, bool existente,
                     const QString& tdoCola, qint64 cxcCola)
{
    db::Query q(c);
    q.sql("select usr_codigo_add from transaccion_cxc_cola")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc and cxc_item = 1")
        .bind("cia", k.cia_codigo)
        .bind("loc", k.loc_codigo)
        .bind("tdo", tdoCola.trimmed())
        .bind("cxc", cxcCola)
        .open();
    // Also covers a missing queue row: the update then touches nothing and throws, so the receipt
    // being saved is stopped with it.
    CerrarPreRecibo(c, k.cia_codigo, k.loc_codigo, tdoCola, cxcCola, "A");
    const QString usuario = q.isEmpty() ? QString() : q.str("usr_codigo_add").trimmed();
    // An already existing document, such as one being voided, keeps its author.
    if (existente || usuario.isEmpty()) return;
    // Has no cxc_item condition, so every row of document k gets the user. The rows must already
    // be inserted when this runs, or there is nothing to update.
    db::Query u(c);
    u.sql("update transacciones_cxc set usr_codigo_add = :usr")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc")
        .bind("usr", usuario)
        .bind("cia", k.cia_codigo)
        .bind("loc", k.loc_codigo)
        .bind("tdo", k.tdo_codigo)
        .bind("cxc", k.numero)
        .exec();
}
