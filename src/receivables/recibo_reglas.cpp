/*
 * Works out what a customer owes and how a receipt's payment, charges and discounts fall on it.
 * LeerParametrosRecibo comes first, since its result drives the charge and prompt-payment
 * arithmetic. BalanceRecibo then turns open instalments into rows with their charge, which
 * DistribuirPago consumes in the order given, asking a callback for each row's grant;
 * LeerDescuentoAutorizado returns the type that callback must give. The functions share no state:
 * everything passes through arguments and returned values, and the SQL written here only reads.
 * Amounts are rounded after the steps that change them, so that comparisons with zero or a
 * threshold stay reliable.
 */
#include "receivables/recibo_reglas.h"

#include <algorithm>

#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "receivables/consultascxc.h"
#include "receivables/transaccionescxc.h"

// Fills the settings from separate lookups by company and by user. A lookup that finds no row
// leaves the struct's defaults: an unknown user gets discount limits of 0, so
// DescuentoExcedeLimite flags any real discount above what was authorised.
ParametrosRecibo LeerParametrosRecibo(db::Connection& c, const QString& cia, const QString& loc,
                                      const QString& usr)
{
    ParametrosRecibo p;
    // The receipt charges at the rate and grace of the location's division.
    p.mora = LeerParametrosCargo(c, cia, loc, reglas_cargo::kReciboBalance);

    db::Query x(c);
    x.sql("select * from parametros_cxc where cia_codigo = :cia").bind("cia", cia).open();
    if (!x.isEmpty()) {
        p.descuentoAuto = x.flag("par_descuentos_auto");
        p.porcientoDescuento = x.dbl("par_descuentos");
        p.diasDescuento = x.toInt("par_descuentos_gracia");
        p.presentarCargo = x.flag("presentar_cargo_recibo");
        p.tdoRecibo = x.str("tdo_ri").trimmed();
        p.tdoReciboInicial = x.str("tdo_recibos_cr").trimmed();
    }
    db::Query f(c);
    f.sql("select par_fpa_codigo, caj_codigo from parametros_fac where cia_codigo = :cia")
        .bind("cia", cia)
        .open();
    if (!f.isEmpty()) {
        p.fpaEfectivo = f.str("par_fpa_codigo").trimmed();
        p.cajaDefecto = f.str("caj_codigo").trimmed();
    }
    db::Query u(c);
    u.sql("select usr_descuento_cobro, usr_descuento_cargo, caj_codigo from usuarios")
        .sql(" where usr_codigo = :usr")
        .bind("usr", usr)
        .open();
    if (!u.isEmpty()) {
        p.limiteDescuentoCobro = u.dbl("usr_descuento_cobro");
        p.limiteDescuentoCargo = u.dbl("usr_descuento_cargo");
        // Must run after the invoicing parameters are read: the user's cash desk replaces that
        // default only when it is not blank.
        if (!u.str("caj_codigo").trimmed().isEmpty()) p.cajaDefecto = u.str("caj_codigo").trimmed();
    }
    return p;
}

// Groups by location as well as type and number, so the same document number in two locations
// gives two entries. Unlike BalanceRecibo, it covers every location and does not look at
// cxc_estado.
QList<FacturaPendiente> FacturasPendientesCliente(db::Connection& c, const QString& cia,
                                                  const QString& clt)
{
    db::Query q(c);
    // The coalesce on pag_codigo keeps rows whose code is null; a bare comparison with 'INI' would
    // yield null and drop them. The location description goes through max only because it is not a
    // grouping column.
    q.sql("select cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,")
        .sql("       min(cxc_fecha) as fecha_factura, max(cxc_fecha_vence) as fecha_vence_factura,")
        .sql("       sum(cxc_balance) as balance_pendiente,")
        .sql("       max(loc_descripcion) as descripcion_localidad,")
        .sql("       max(cxc_monto_original) as monto_cuota")
        .sql("  from vwtransacciones_cxc")
        .sql(" where cia_codigo = :cia and clt_codigo = :clt and cxc_balance > 0")
        .sql("   and tdo_tipo = 'FT' and tdo_debito_credito = 'D'")
        .sql("   and coalesce(pag_codigo, '') <> 'INI'")
        .sql(" group by cia_codigo, loc_codigo, tdo_codigo, cxc_codigo")
        .sql(" order by loc_codigo, tdo_codigo, cxc_codigo")
        .bind("cia", cia)
        .bind("clt", clt.trimmed())
        .open();
    QList<FacturaPendiente> r;
    for (const db::Row& f : q.rows()) {
        FacturaPendiente k;
        k.loc_codigo = f.str("loc_codigo").trimmed();
        k.tdo_codigo = f.str("tdo_codigo").trimmed();
        k.cxc_codigo = f.integer("cxc_codigo");
        k.fecha = f.date("fecha_factura");
        k.fechaVence = f.date("fecha_vence_factura");
        k.balance = f.dbl("balance_pendiente");
        k.montoCuota = f.dbl("monto_cuota");
        k.localidad = f.str("descripcion_localidad").trimmed();
        r << k;
    }
    return r;
}

double CargoMoraRecibo(const ParametrosRecibo& p, double balance, const QDate& vence,
                       const QDate& ultimoPago, double moraPendiente, bool relacionado,
                       const QDate& fecha, const ReglaCargo& regla)
{
    LineaCargo l;
    l.fechaVence = vence;
    l.ultimoPagoDocumento = ultimoPago;
    l.balance = balance;
    l.moraPendiente = moraPendiente;
    l.grupoRelacionado = relacionado;
    // The receipt's own rule, whoever filled the settings.
    ParametrosCargo m = p.mora;
    // Set on the local copy, so the caller's settings keep the rule they were loaded with.
    m.regla = regla;
    return CargoMoraLinea(m, l, fecha);
}

QList<FilaBalance> BalanceRecibo(db::Connection& c, const ParametrosRecibo& p, const QString& cia,
                                 const QString& loc, const QString& clt, const QDate& fecha,
                                 bool relacionado, const QList<AplicadoCuota>& aplicado,
                                 const QString& tdo, qint64 cxc)
{
    db::Query q(c);
    q.sql("select cxc.* from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
        .sql("   and cxc.cxc_balance > 0 and cxc.cxc_estado = 'A'")
        .sql("   and tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'D'")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("clt", clt.trimmed());
    // A cxc of 0 means no document filter, and tdo is then ignored even if given.
    if (cxc != 0)
        q.sql("   and cxc.tdo_codigo = :tdo and cxc.cxc_codigo = :cxc")
            .bind("tdo", tdo.trimmed())
            .bind("cxc", cxc);
    // The order matters twice: it keeps a document's rows adjacent for the last-payment lookup
    // below, and it is the order in which DistribuirPago will pay them.
    q.sql(" order by cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item").open();

    QList<FilaBalance> r;
    QString documento;
    QDate ultimoPago;
    for (const db::Row& f : q.rows()) {
        FilaBalance b;
        b.tdo = f.str("tdo_codigo").trimmed();
        b.cxc = f.integer("cxc_codigo");
        b.pag = f.str("pag_codigo").trimmed();
        const QString clave = b.tdo + "|" + QString::number(b.cxc);
        // The last payment belongs to the document, not the instalment, so it is looked up once
        // when the key changes and reused for the document's remaining rows.
        if (clave != documento) {
            documento = clave;
            ultimoPago = ObtenerFechaUltimoPago(c, clt, b.tdo, loc, b.cxc);
        }
        double pendiente = f.dbl("cxc_balance");
        // Every matching entry is subtracted, so several lines on one instalment add up. The row's
        // codes are trimmed but those in aplicado are not, so they must arrive trimmed to match.
        for (const AplicadoCuota& a : aplicado)
            if (a.tdo == b.tdo && a.cxc == b.cxc && a.pag == b.pag) pendiente -= a.monto;
        pendiente = num::redondearMonto(pendiente);
        // A remainder this small counts as settled: 100.00 less 60.00 and 39.97 leaves 0.03, and
        // the row is dropped.
        if (pendiente <= kSaldoSaldado) continue;
        b.vence = f.date("cxc_fecha_vence");
        b.pendiente = pendiente;
        // The charge runs on what is left after aplicado, not on the stored balance.
        b.mora = CargoMoraRecibo(p, pendiente, b.vence, ultimoPago, f.dbl("cxc_mora_pendiente"),
                                 relacionado, fecha);
        b.referencia = f.str("cxc_referencia").trimmed();
        b.mon = f.str("mon_codigo").trimmed();
        r << b;
    }
    return r;
}

double MontoVencido(const QList<FilaBalance>& filas, const QDate& fecha)
{
    double total = 0;
    // A row due exactly on fecha counts; one without a valid due date does not.
    for (const FilaBalance& f : filas)
        if (f.vence.isValid() && f.vence <= fecha) total += f.pendiente + f.mora;
    return num::redondearMonto(total);
}

DescuentoAutorizado LeerDescuentoAutorizado(db::Connection& c, const QString& cia,
                                            const QString& loc, const QString& clt,
                                            const QString& tdo, qint64 cxc, const QString& pag)
{
    db::Query q(c);
    q.sql("select tcd_monto_descuento, tcd_descuento_cargo from transacciones_cxc_descuento")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and clt_codigo = :clt")
        .sql("   and tdo_codigo = :tdo and cxc_codigo = :cxc")
        // A grant another receipt used is not offered again.
        .sql("   and coalesce(tcd_estado, '') <> 'U'")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("clt", clt.trimmed())
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc);
    // A blank code adds no condition, so the lowest tcd_item among the document's unused grants is
    // the one returned.
    if (!pag.trimmed().isEmpty()) q.sql("   and pag_codigo = :pag").bind("pag", pag.trimmed());
    q.sql(" order by tcd_item").open();
    if (q.isEmpty()) return {};
    return {num::redondearMonto(q.dbl("tcd_monto_descuento")),
            num::redondearMonto(q.dbl("tcd_descuento_cargo"))};
}

double DescuentoProntoPago(const ParametrosRecibo& p, double pendiente, const QDate& vence,
                           const QDate& fecha)
{
    if (!p.descuentoAuto || !vence.isValid() || !fecha.isValid()) return 0;
    // Paying before the due date gives negative days and qualifies. With 10 days allowed and a due
    // date of 1 March, 11 March still earns the discount and 12 March does not.
    if (vence.daysTo(fecha) > p.diasDescuento) return 0;
    return num::redondearMonto(pendiente * p.porcientoDescuento / 100.0);
}

// Both tests must fail for the user: 15 on a base of 100 is 15%, over a limit of 10%, yet passes
// if 15 was authorised. The 1e-9 keeps floating-point noise from rejecting a discount exactly at
// the limit.
bool DescuentoExcedeLimite(double descuento, double base, double limitePorciento,
                           double autorizado)
{
    if (descuento <= 0) return false;
    // Nothing to measure the discount against (a line typed by hand without its pending
    // amount): beyond any limit unless authorised.
    if (base <= 0) return descuento > autorizado + 1e-9;
    return descuento / base * 100.0 > limitePorciento + 1e-9 && descuento > autorizado + 1e-9;
}

// Example: 150 over two rows of 100, with charges of 10 and 5 and a charge grant of 4 on the
// first. The first takes 6 of charge and 100 of capital, leaving 44; the second takes 5 and 39,
// and keeps a balance of 61.
QList<LineaRecibo> DistribuirPago(
    double monto, const QList<FilaBalance>& filas,
    const std::function<DescuentoAutorizado(const FilaBalance&)>& descuentos)
{
    QList<LineaRecibo> lineas;
    double resta = num::redondearMonto(monto);
    for (const FilaBalance& f : filas) {
        // Rows after the money runs out get no line, and an amount of zero or less gives an empty
        // list.
        if (resta <= 0) break;
        // A document without instalments (a blank instalment code) takes the document's grant,
        // as the documents grid gives it.
        DescuentoAutorizado d = !descuentos ? DescuentoAutorizado{} : descuentos(f);
        // A grant never takes more than the row still owes: an instalment lowered since it
        // was granted keeps no negative balance, a charge no negative remainder.
        d.capital = std::clamp(num::redondearMonto(d.capital), 0.0, std::max(f.pendiente, 0.0));
        d.cargo = std::clamp(num::redondearMonto(d.cargo), 0.0, std::max(f.mora, 0.0));
        // The charge the supervisor excused is not collected: only what is left of it.
        const double cargo =
            std::min(std::max(0.0, num::redondearMonto(f.mora - d.cargo)), resta);
        resta = num::redondearMonto(resta - cargo);
        double capital = std::max(0.0, f.pendiente - d.capital);
        // When the charge used up the money, the row still gets a line, with the charge collected
        // and no capital.
        capital = resta > 0 ? std::min(capital, resta) : 0.0;
        resta = num::redondearMonto(resta - capital);
        LineaRecibo l;
        l.tdo = f.tdo;
        l.cxc = f.cxc;
        l.pag = f.pag;
        l.vence = f.vence;
        l.pendiente = f.pendiente;
        l.mora = f.mora;
        l.descuentoMora = d.cargo;
        l.moraCobrada = num::redondearMonto(cargo);
        l.descuento = d.capital;
        l.aplicado = num::redondearMonto(capital);
        // The capital grant counts in full even when the payment is partial: 100 pending, 10
        // granted and 50 paid leaves 40.
        l.balanceActual = num::redondearMonto(f.pendiente - capital - d.capital);
        l.mon = f.mon;
        lineas << l;
    }
    return lineas;
}

// Discounts are left out, so this is money received, not debt cancelled. For lines from
// DistribuirPago, a positive amount paid less this total is what stayed unapplied.
double TotalAplicado(const QList<LineaRecibo>& lineas)
{
    double total = 0;
    for (const LineaRecibo& l : lineas) total += l.aplicado + l.moraCobrada;
    return num::redondearMonto(total);
}
