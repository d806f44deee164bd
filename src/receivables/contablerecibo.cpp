/*
 * Builds a receipt's accounting entry in memory and works out how much financing interest a
 * payment turns from unearned into earned. LeerCuentasRecibo reads the accounts;
 * GenerarContableRecibo combines them with the receipt's amounts and returns the lines only once
 * they balance, throwing Rechazo otherwise. The interest functions only read: InteresCuotaRecibo
 * gives one line's share in the document's currency, and InteresDocumentoEnPesos turns such a
 * share into pesos at what was booked. GenerarContableRecibo applies no rate to the interest it is
 * given, so a caller must have that amount in pesos beforehand.
 */
#include "receivables/contablerecibo.h"

#include <algorithm>
#include <cmath>

#include "core/cambio.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

// Three independent reads; a missing row in one of them leaves its fields blank without an error.
// A blank account matters only when a line with an amount lands on it: verificarCuentas in
// GenerarContableRecibo then refuses the whole entry and names the role. Codes are trimmed so that
// one made only of spaces counts as blank.
CuentasRecibo LeerCuentasRecibo(db::Connection& c, const QString& cia, const QString& clt,
                                const QString& tdo)
{
    CuentasRecibo k;
    db::Query p(c);
    p.sql("select * from parametros_con where cia_codigo = :cia").bind("cia", cia).open();
    if (!p.isEmpty()) {
        k.efectivo = p.str("cat_efectivo").trimmed();
        k.cxcClientes = p.str("cat_cxc_clientes").trimmed();
        k.cargoMora = p.str("cat_otros_ingresos").trimmed();
        k.descuento = p.str("cat_descto_ventas").trimmed();
        k.itbisTarjeta = p.str("cat_itbis_tarjeta").trimmed();
        k.cargoTarjeta = p.str("cat_cargo_tarjeta").trimmed();
        k.redondeo = p.str("cat_diferencia_redondeo").trimmed();
        k.interesNoPercibido = p.str("cat_intereses_nopercibidos").trimmed();
        k.interesPercibido = p.str("cat_intereses_percibidos").trimmed();
        k.diferencia = p.str("cat_diferencia_prima").trimmed();
    }
    // The inner join gives no row when the customer's type does not exist in the company. Both
    // type accounts then stay blank: the receivable falls back on cat_cxc_clientes through
    // cxcCliente(), while the premium account has no fallback.
    db::Query t(c);
    t.sql("select tcl.cat_codigo, tcl.cat_codigo_prima from clientes clt")
        .sql("  join tipos_clientes tcl")
        .sql("    on tcl.cia_codigo = clt.cia_codigo and tcl.tcl_codigo = clt.tcl_codigo")
        .sql(" where clt.cia_codigo = :cia and clt.clt_codigo = :clt")
        .bind("cia", cia)
        .bind("clt", clt.trimmed())
        .open();
    if (!t.isEmpty()) {
        k.cxcTipoCliente = t.str("cat_codigo").trimmed();
        k.primaTipoCliente = t.str("cat_codigo_prima").trimmed();
    }
    db::Query d(c);
    d.sql("select cat_codigo from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", cia)
        .bind("tdo", tdo.trimmed())
        .open();
    if (!d.isEmpty()) k.tipoDocumento = d.str("cat_codigo").trimmed();
    return k;
}

// Adds first and rounds once at the end, to drop the binary residue of the sum. The lines
// GenerarContableRecibo returns already hold rounded amounts.
double TotalDebito(const QList<LineaContableRecibo>& l)
{
    double t = 0;
    for (const LineaContableRecibo& x : l) t += x.debito;
    return num::redondearMonto(t);
}

double TotalCredito(const QList<LineaContableRecibo>& l)
{
    double t = 0;
    for (const LineaContableRecibo& x : l) t += x.credito;
    return num::redondearMonto(t);
}

// Debits come first, then credits, then the checks. Example in the base currency at rate 1, a
// credit type outside the three special ones, no breakdown: applied 1000, late charge 50, discount
// 100. Debits are 1050 on the document type's account and 100 on discounts; credits are 50 on late
// charges and 1100 on the receivable, 1150 on each side. A type that is not credit and has no
// breakdown gives an empty list.
QList<LineaContableRecibo> GenerarContableRecibo(
    const CuentasRecibo& k, const DatosContablesRecibo& d,
    const std::function<bool(const QString&)>& cuentaValida)
{
    // For these three types the money and the credit are converted to pesos whole, against the
    // document type's account, and no premium or exchange difference line is written. The other
    // types keep the face value on the receivable and carry the rest on separate accounts.
    const bool especial = d.tipo == "FT" || d.tipo == "OI" || d.tipo == "RE";
    const bool monedaBase = d.mon.trimmed() == d.monBase.trimmed();
    QList<LineaContableRecibo> l;
    // Rounding happens line by line, so converted parts can add up to a cent more or less than the
    // converted whole. That is the difference the rounding line at the end absorbs.
    auto debe = [&](const QString& cat, double v, const QString& rol) {
        l.append({cat, {}, num::redondearMonto(v), 0, rol});
    };
    auto haber = [&](const QString& cat, double v, const QString& rol) {
        l.append({cat, {}, 0, num::redondearMonto(v), rol});
    };
    // Every line with an amount needs an account of the chart. Left out of the totals, a line
    // on a missing account would be balanced by the rounding line and still be written, so
    // the stored entry would not balance.
    auto verificarCuentas = [&](qsizetype desde) {
        for (qsizetype i = desde; i < l.size(); ++i) {
            const LineaContableRecibo& x = l[i];
            if (num::esCero(x.debito) && num::esCero(x.credito)) continue;
            if (x.cat.trimmed().isEmpty() || (cuentaValida && !cuentaValida(x.cat)))
                throw Rechazo(kCuentaNoEncontradaRecibo + " " + x.rol);
        }
    };
    const QString kCxc = QStringLiteral("Cuenta por cobrar del tipo de cliente");
    const QString kTipoDoc = QStringLiteral("Cuenta del tipo de documento");

    double R = d.tasa;
    if (d.desglose) {
        for (const FormaPagoRecibo& f : d.formasPago) {
            if (f.fpa.trimmed().isEmpty()) continue;
            const bool otraMoneda = f.mon.trimmed() != d.monBase.trimmed();
            R = 1;
            // A foreign form left at rate 1 or below takes the receipt's rate: with the receipt at
            // 58, such a form converts at 58 and one carrying 57.50 at 57.50. For the other types
            // the rate stays 1, because their premium goes on a line of its own.
            if (especial) R = otraMoneda && f.tasa <= 1 ? d.tasa : f.tasa;
            // The form's account gets only what remains after the card charge and its tax, which
            // are debited separately below. A form of 1000 with a charge of 30 and ITBIS of 5
            // gives 965 + 30 + 5, so the three lines still make up the amount received.
            debe(f.cat, cambio::Pesos(f.monto - (f.montoCargo + f.montoItbis), R),
                 "Cuenta de la forma de pago " + f.fpa.trimmed());
            // What the form's money is worth above its face value; a form at rate 1 has none.
            const double primaForma = cambio::Diferencia(
                cambio::Pesos(f.monto, f.tasa > 1 ? f.tasa : d.tasa), num::redondearMonto(f.monto));
            // Together with the face value line this brings the form to its worth in pesos: 100 at
            // a rate of 58 leaves 100 on the form's account and 5700 here. The special types are
            // excluded since their line above is already converted.
            if (otraMoneda && !especial && !num::esCero(primaForma))
                debe(f.catPrima, primaForma,
                     "Cuenta de prima de la forma de pago " + f.fpa.trimmed());
            if (f.montoCargo > 0)
                debe(k.cargoTarjeta, cambio::Pesos(f.montoCargo, R), "Cargo de tarjeta");
            if (f.montoItbis > 0)
                debe(k.itbisTarjeta, cambio::Pesos(f.montoItbis, R), "ITBIS de tarjeta");
        }
    }
    if (d.credito) {
        if (!d.desglose) {
            if (d.tipo == "FT")
                debe(k.efectivo, cambio::Pesos(d.aplicado + d.mora, R), "Efectivo");
            else
                debe(k.tipoDocumento, cambio::Pesos(d.aplicado + d.mora, R), kTipoDoc);
        }
        if (d.descuento > 0)
            debe(k.descuento, cambio::Pesos(d.descuento, R), "Descuento en ventas");
        if (d.mora > 0)
            haber(k.cargoMora, cambio::Pesos(d.mora, d.tasa), "Otros ingresos (cargos por atraso)");
        // A receipt whose money all went to late charges lowers no receivable: it gets no
        // receivable line (nor premium), as the collectors' posting writes none.
        const double saldado = d.aplicado + d.descuento;
        if (especial)
            haber(k.tipoDocumento, cambio::Pesos(saldado, d.tasa), kTipoDoc);
        else if (!num::esCero(saldado))
            haber(k.cxcCliente(), saldado, kCxc);
        // Example: 100 settled at a receipt rate of 58, booked at 5700. The receivable is credited
        // 100 at face value, the premium 5700 - 100 = 5600, and the exchange difference 5800 -
        // 5700 = 100, which adds up to the 5800 collected. Without a booked amount, registrado
        // equals cobrado and no difference line appears.
        if (!monedaBase && !especial && !num::esCero(saldado)) {
            // The receivable leaves at what it was booked at: its face value on the type's
            // account, the rest on its premium account; what the receipt's rate brings above or
            // below that is an exchange difference.
            const double cobrado = cambio::Pesos(saldado, d.tasa);
            const double registrado = d.registrado ? *d.registrado : cobrado;
            const double prima = cambio::Diferencia(registrado, num::redondearMonto(saldado));
            if (!num::esCero(prima)) haber(k.primaTipoCliente, prima, "Prima del tipo de cliente");
            const double diferencia = cambio::Diferencia(cobrado, registrado);
            // The sign picks the side, so the amount written is positive either way. Collecting
            // 5800 on a receivable booked at 5900 debits 100 here, which matches the larger
            // credits of 100 and 5800.
            if (diferencia > 0 && !num::esCero(diferencia))
                haber(k.diferencia, diferencia, "Diferencia Prima");
            else if (!num::esCero(diferencia))
                debe(k.diferencia, -diferencia, "Diferencia Prima");
        }
        // Both lines carry the same amount, so the pair cannot change the balance of the entry.
        // The amount is used as given, without a rate, and must therefore arrive in pesos.
        if (d.interes > 0) {
            debe(k.interesNoPercibido, d.interes, "Intereses no percibidos");
            haber(k.interesPercibido, d.interes, "Intereses percibidos");
        }
    }

    // Has to run before the totals are taken. Once it passes, the filter inside totales can only
    // drop lines without an amount, so the difference measured is that of the lines really
    // returned.
    verificarCuentas(0);
    auto totales = [&](double& debito, double& credito) {
        debito = credito = 0;
        for (const LineaContableRecibo& x : l)
            if (!x.cat.isEmpty() && (!cuentaValida || cuentaValida(x.cat))) {
                debito += x.debito;
                credito += x.credito;
            }
        debito = num::redondearMonto(debito);
        credito = num::redondearMonto(credito);
    };
    double debito = 0;
    double credito = 0;
    totales(debito, credito);
    const double diferencia = num::redondearMonto(debito - credito);
    // The limit separates rounding from a real mismatch: a difference of 0.99 goes to the rounding
    // account, one of 1.00 stops the entry.
    if (std::fabs(diferencia) >= 1.0) throw Rechazo(kContableNoBalanceado);
    if (!num::esCero(diferencia)) {
        // Remembers where the rounding line will stand, so that the second check covers just that
        // line. A missing rounding account thus refuses the entry only when rounding is needed.
        const qsizetype redondeo = l.size();
        if (diferencia < 0)
            debe(k.redondeo, -diferencia, "Diferencia de redondeo");
        else
            haber(k.redondeo, diferencia, "Diferencia de redondeo");
        verificarCuentas(redondeo);
    }
    return l;
}

// Compares in whole cents, since sums of doubles may miss equality. Original 1100, capital 1000
// and interest 100 qualify; original 1000, capital 1000 and a late charge of 50 do not, because
// 1050 is not 1000. A row that is all interest, with capital 0, qualifies too.
bool InteresPropioCxc(double original, double capital, double interes)
{
    const qint64 i = num::centavos(interes);
    return i > 0 && num::centavos(capital) + i == num::centavos(original);
}

double InteresCuotaRecibo(db::Connection& c, const QString& tdoRecibo, qint64 numeroRecibo,
                          const QString& tdo, qint64 cxc, const QString& pag, double aplicado,
                          double saldado, double movido)
{
    return InteresCuotaRecibo(c, gs_cia_codigo, gs_loc_codigo, tdoRecibo, numeroRecibo, tdo, cxc, pag, aplicado,
                              saldado, movido);
}

// Example: a row with capital 900 and interest 100, of which other lines moved 30, leaves 70.
// Applying 500 moves 500 * 100 / 1000 = 50; a line that pays the row off moves the 70 whatever it
// applies. A line with nothing applied but a discount still passes the first test, because it may
// be the one that pays the row off.
double InteresCuotaRecibo(db::Connection& c, const QString& cia, const QString& loc, const QString& tdoRecibo,
                          qint64 numeroRecibo, const QString& tdo, qint64 cxc, const QString& pag, double aplicado,
                          double saldado, double movido)
{
    if (tdo.trimmed().isEmpty() || cxc == 0 || !(aplicado > 0 || saldado > 0)) return 0;
    db::Query q(c);
    // With the row, whether its document booked interest unearned: only that can leave the
    // account (a financed sale carries its interest in its prices and books it with its income).
    q.sql("select t.pag_codigo, t.cxc_interes, t.cxc_capital, t.cxc_balance, t.cxc_monto_original,")
        .sql("       (select count(*) from transacciones_cxc_contable k")
        .sql("          join parametros_con par on par.cia_codigo = k.cia_codigo")
        .sql("         where k.cia_codigo = t.cia_codigo and k.loc_codigo = t.loc_codigo")
        .sql("           and k.tdo_codigo = t.tdo_codigo and k.cxc_codigo = t.cxc_codigo")
        .sql("           and k.cat_codigo = par.cat_intereses_nopercibidos and k.tdc_credito > 0")
        .sql("           and coalesce(k.tdc_estado, '') <> 'R') as no_percibido")
        .sql("  from transacciones_cxc t")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc);
    // The values are read straight from the query without a loop, so with a blank instalment the
    // order by cxc_item decides which row is meant.
    if (pag.trimmed().isEmpty())
        q.sql("   and coalesce(pag_codigo, '') <> 'INI' order by cxc_item");
    else
        q.sql("   and pag_codigo = :pag").bind("pag", pag.trimmed());
    q.open();
    if (q.isEmpty()) return 0;
    // The row's own parts: a row all interest makes all of the payment interest, a row without
    // interest of its own (the initial and its parts, a late charge the generation recorded on a
    // plain invoice) none of it: none of that was booked unearned.
    const double capital = std::max(q.dbl("cxc_capital"), 0.0);
    const double interes = std::max(q.dbl("cxc_interes"), 0.0);
    // Past this test the interest is above zero and the capital is at least zero, so the divisions
    // by capital + interes below cannot divide by zero.
    if (!InteresPropioCxc(q.dbl("cxc_monto_original"), q.dbl("cxc_capital"), q.dbl("cxc_interes")) ||
        q.integer("no_percibido") == 0)
        return 0;
    const QString cuota = q.str("pag_codigo").trimmed();

    // What the other documents' lines on the row moved of its interest, and what those still
    // pending will settle of it when posted.
    db::Query o(c);
    // Lines that name no instalment count only when the caller named none either. The receipt's
    // own stored lines are left out because the caller passes its earlier lines on the row in
    // movido; counting both would take them off twice.
    o.sql("select d.dcc_estado, d.dcc_interes_percibido, coalesce(d.dcc_monto, 0) as dcc_monto,")
        .sql("       coalesce(d.dcc_descuento, 0) as dcc_descuento, tdo.tdo_debito_credito,")
        .sql("       (select count(*) from transacciones_cxc_contable k")
        .sql("          join parametros_con par on par.cia_codigo = k.cia_codigo")
        .sql("         where k.cia_codigo = d.cia_codigo and k.loc_codigo = d.loc_codigo")
        .sql("           and k.tdo_codigo = d.tdo_codigo and k.cxc_codigo = d.cxc_codigo")
        .sql("           and k.cat_codigo = par.cat_intereses_nopercibidos")
        .sql("           and k.tdc_debito > 0) as movio")
        .sql("  from transacciones_cxc_detalle d")
        .sql("  left join tipos_documentos tdo on tdo.cia_codigo = d.cia_codigo")
        .sql("       and tdo.tdo_codigo = d.tdo_codigo")
        .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc")
        .sql("   and d.tdo_codigo_referencia = :tdo and d.cxc_codigo_referencia = :cxc")
        .sql("   and (coalesce(d.pag_codigo_referencia, '') = :cuota")
        .sql("        or (coalesce(d.pag_codigo_referencia, '') = '' and :sinCuota = 'S'))")
        .sql("   and d.dcc_estado in ('P', 'A')")
        .sql("   and not (d.tdo_codigo = :tdoRecibo and d.cxc_codigo = :recibo)")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc)
        .bind("cuota", cuota)
        .bind("sinCuota", pag.trimmed().isEmpty() ? QStringLiteral("S") : QStringLiteral("N"))
        .bind("tdoRecibo", tdoRecibo.trimmed())
        .bind("recibo", numeroRecibo)
        .open();
    qint64 movidoAntes = num::centavos(movido);
    qint64 pendiente = 0;
    for (const db::Row& x : o.rows()) {
        // A stored 0 and a null differ: 0 means the line moved nothing, while null falls back on
        // the proportion, and only if that line's document debited the unearned interest account.
        if (!x.isNull("dcc_interes_percibido"))
            movidoAntes += num::centavos(x.dbl("dcc_interes_percibido"));
        else if (x.integer("movio") > 0)
            // A receipt saved before its lines kept what they moved moved its proportion.
            movidoAntes += num::centavos(x.dbl("dcc_monto") * interes / (capital + interes));
        if (x.str("dcc_estado").trimmed() == "P" && x.str("tdo_debito_credito").trimmed() == "C")
            pendiente += num::centavos(x.dbl("dcc_monto")) + num::centavos(x.dbl("dcc_descuento"));
    }
    const qint64 resto = std::max<qint64>(num::centavos(interes) - movidoAntes, 0);
    // The line that pays the row off moves all that is left of its interest.
    if (num::centavos(saldado) >= num::centavos(q.dbl("cxc_balance")) - pendiente)
        return double(resto) / 100.0;
    return double(std::min(std::max<qint64>(num::centavos(aplicado * interes / (capital + interes)), 0),
                           resto)) /
           100.0;
}

// Values the interest taken up to and including this part, then subtracts the value of what was
// taken before, so that rounding does not pile up over the parts. Example: interest 100 at rate
// 58, booked at 5800.02, 60 taken before, part 40. The total reaches 100, so the booked figure
// applies: 5800.02 - 3480.00 = 2320.02.
double InteresDocumentoEnPesos(db::Connection& c, const QString& cia, const QString& loc, const QString& tdoPaga,
                               qint64 numeroPaga, const QString& tdo, qint64 cxc, double parte)
{
    if (num::esCero(parte)) return 0;
    db::Query f(c);
    f.sql("select mon_codigo, coalesce(mon_tasa, 0) as tasa, coalesce(cxc_interes, 0) as interes")
        .sql("  from transacciones_cxc where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and cxc_codigo = :cxc")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc)
        .open();
    double tasa = 1;
    qint64 total = 0;
    // Runs over all rows of the document, since the last of its interest is judged on the whole
    // document and not on one instalment. A row in the working currency, without a currency or
    // without a positive rate leaves the rate as it was.
    for (const db::Row& r : f.rows()) {
        const QString mon = r.str("mon_codigo").trimmed();
        if (!mon.isEmpty() && mon != gs_mon_codigo.trimmed() && r.dbl("tasa") > 0) tasa = r.dbl("tasa");
        total += std::max<qint64>(num::centavos(r.dbl("interes")), 0);
    }
    if (tasa == 1) return parte;

    // What the document's interest has left before, by the other documents that took it.
    db::Query a(c);
    a.sql("select coalesce(sum(coalesce(dcc_interes_percibido, 0)), 0) as antes from transacciones_cxc_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo_referencia = :tdo")
        .sql("   and cxc_codigo_referencia = :cxc and dcc_estado in ('P', 'A')")
        .sql("   and not (tdo_codigo = :paga and cxc_codigo = :numero)")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc)
        .bind("paga", tdoPaga.trimmed())
        .bind("numero", numeroPaga)
        .open();
    // And what it booked unearned, in pesos.
    db::Query b(c);
    b.sql("select coalesce(sum(coalesce(k.tdc_credito, 0) - coalesce(k.tdc_debito, 0)), 0) as pesos")
        .sql("  from transacciones_cxc_contable k join parametros_con par on par.cia_codigo = k.cia_codigo")
        .sql(" where k.cia_codigo = :cia and k.loc_codigo = :loc and k.tdo_codigo = :tdo")
        .sql("   and k.cxc_codigo = :cxc and k.cat_codigo = par.cat_intereses_nopercibidos")
        .sql("   and coalesce(k.tdc_estado, '') <> 'R'")
        .bind("cia", cia)
        .bind("loc", loc)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc)
        .open();
    const double registrado = b.dbl("pesos");
    // The booked amount replaces the conversion only when all the interest is taken and something
    // was booked; with nothing booked the rate still gives a value.
    const auto pesos = [&](qint64 tomado) {
        return tomado >= total && registrado > 0 ? registrado : cambio::Pesos(tomado / 100.0, tasa);
    };
    const qint64 antes = num::centavos(a.dbl("antes"));
    return num::redondearMonto(pesos(antes + num::centavos(parte)) - pesos(antes));
}

// For a receipt without stored lines yet, hence the blank type and number 0. The applied amount
// also serves as the amount settled, so a discount is not considered when deciding whether the
// instalment is paid off.
double InteresRecibo(db::Connection& c, const QString& tdo, qint64 cxc, double aplicado)
{
    return InteresCuotaRecibo(c, QString(), 0, tdo, cxc, "01", aplicado, aplicado);
}
