/*
 * Reckons late charges on receivable lines from stored settings and a rule made of switches. The
 * settings go into a ParametrosCargo; CargoMoraLinea then works on plain values with no database
 * access, so callers holding their own rows can use it directly. CargosMoraCliente feeds it a
 * customer's open invoice lines, and TotalCargos adds up the result. The settings must be read
 * first: default ones have charging switched off and yield only pending charges.
 */
#include "receivables/cargos_reglas.h"

#include "platform/db/query.h"
#include "platform/ui/numeros.h"

ParametrosCargo LeerParametrosCargo(db::Connection& c, const QString& cia)
{
    db::Query q(c);
    q.sql("select cargo_base_ultimo_pago, cargo_acumulativo, par_cargos_auto, par_cargos,")
        .sql("       par_cargos_gracia")
        .sql("  from parametros_cxc where cia_codigo = :cia")
        .bind("cia", cia)
        .open();
    ParametrosCargo p;
    if (q.isEmpty()) return p;
    p.baseUltimoPago = q.flag("cargo_base_ultimo_pago");
    p.acumulativo = q.flag("cargo_acumulativo");
    p.calcular = q.flag("par_cargos_auto");
    p.porciento = q.dbl("par_cargos");
    p.diasGracia = q.toInt("par_cargos_gracia");
    return p;
}

// Starts from the company's settings whatever the source, because the switches for cumulative
// charging, last payment and charging at all come from there; a Division rule replaces just the
// rate and grace.
ParametrosCargo LeerParametrosCargo(db::Connection& c, const QString& cia, const QString& loc,
                                    const ReglaCargo& regla)
{
    ParametrosCargo p = LeerParametrosCargo(c, cia);
    p.regla = regla;
    if (regla.fuente == ReglaCargo::Fuente::Division) {
        db::Query d(c);
        d.sql("select d.div_porciento_mora, d.div_diasgracia_mora from divisiones d")
            .sql("  join localidades l on l.cia_codigo = d.cia_codigo and l.div_codigo = d.div_codigo")
            .sql(" where l.cia_codigo = :cia and l.loc_codigo = :loc")
            .bind("cia", cia)
            .bind("loc", loc)
            .open();
        // A division that names no rate of its own ("% Cargo" and "Dias de gracia" left blank)
        // charges the shop's, typed in the receivables parameters; one that names it overrides.
        if (d.isEmpty()) {
            // With no division found for the location the company's rate is dropped, not
            // inherited, so a new charge comes to 0.
            p.porciento = 0;
            p.diasGracia = 0;
        } else {
            // Each column is judged by itself: a division with a rate of 3 and a blank grace
            // charges 3 percent after the company's grace days. A stored 0 is not blank and does
            // override.
            if (!d.isNull("div_porciento_mora")) p.porciento = d.dbl("div_porciento_mora");
            if (!d.isNull("div_diasgracia_mora")) p.diasGracia = d.toInt("div_diasgracia_mora");
        }
    }
    return p;
}

// For a balance of 1000 at 5 percent, 5 grace days, cumulative periods and nothing pending, 33
// days late give 28 counted days, one period and 50.00 under Descontada, but 33 counted days, two
// periods and 100.00 under SoloPrueba.
double CargoMoraLinea(const ParametrosCargo& p, const LineaCargo& l, const QDate& hoy)
{
    using R = ReglaCargo;
    const R& r = p.regla;
    const bool sumaPendiente = r.pendiente == R::Pendiente::Siempre ||
                               (r.pendiente == R::Pendiente::SegunParametro && p.baseUltimoPago);
    const double pendiente = sumaPendiente ? l.moraPendiente : 0.0;

    const bool desdePago =
        r.inicio == R::Inicio::Siempre ||
        (r.inicio == R::Inicio::SegunParametro && p.baseUltimoPago) ||
        (r.inicio == R::Inicio::ConMoraPendiente && p.baseUltimoPago && l.moraPendiente > 0);
    QDate pago;
    switch (r.ultimoPago) {
    case R::UltimoPago::Documento: pago = l.ultimoPagoDocumento; break;
    case R::UltimoPago::Cliente: pago = l.ultimoPagoCliente; break;
    case R::UltimoPago::DocumentoOCliente:
        pago = l.ultimoPagoDocumento.isValid() ? l.ultimoPagoDocumento : l.ultimoPagoCliente;
        break;
    }
    QDate base = l.fechaVence;
    // A payment moves the start later, never earlier: due 1 March and paid 20 March counts from
    // the 20th, paid 10 February still from 1 March. With no due date the payment date is used.
    if (desdePago && pago.isValid() && (!base.isValid() || pago > base)) base = pago;

    const bool exento = r.exentoRelacionado && l.grupoRelacionado;
    // The pending amount is settled before this exit, so a customer exempt from new charges still
    // shows the recorded one when the rule adds it.
    if (!p.calcular || exento || !base.isValid() || !hoy.isValid())
        return num::redondearMonto(pendiente);
    const qint64 dias = base.daysTo(hoy);
    // Charged only once the day is later than the start date plus the grace.
    if (dias - p.diasGracia <= 0) return num::redondearMonto(pendiente);
    const qint64 n = r.gracia == R::Gracia::Descontada ? dias - p.diasGracia : dias;

    // Days 1 to 29 make one period, 30 make two, 60 make three.
    const auto acumulados = [](qint64 d) { return d >= 30 ? d / 30 + 1 : qint64(1); };
    qint64 periodos = 1;
    switch (r.periodos) {
    case R::Periodos::SegunParametro: periodos = p.acumulativo ? acumulados(n) : 1; break;
    case R::Periodos::Acumulativo: periodos = acumulados(n); break;
    case R::Periodos::Unico: periodos = 1; break;
    // Whole months only: 29 days give 0 periods and no new charge even past the grace, 65 days
    // give 2.
    case R::Periodos::MesesCumplidos: periodos = n == 0 ? 1 : n / 30; break;
    }
    return num::redondearMonto(l.balance * p.porciento / 100.0 * static_cast<double>(periodos) +
                               pendiente);
}

QList<LineaConCargo> CargosMoraCliente(db::Connection& c, const ParametrosCargo& p,
                                       const QString& cia, const QString& clt, const QString& loc,
                                       qint64 cxc_codigo, const QDate& hoy)
{
    db::Query q(c);
    q.sql("select cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item, cxc.pag_codigo,")
        .sql("       cxc.cxc_fecha_vence, cxc.cxc_balance, cxc.cxc_mora_pendiente,")
        .sql("       clt.clt_fecha_ultimo_pago, cgr.cgr_indicador_relacionado")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(
            "  join clientes clt on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = "
            "cxc.clt_codigo")
        .sql("  left join clientes_grupos cgr")
        .sql("    on cgr.cia_codigo = clt.cia_codigo and cgr.cgr_codigo = clt.cgr_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.clt_codigo = :clt")
        .sql("   and tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'D'")
        .sql("   and cxc.cxc_balance > 0.5");
    q.bind("cia", cia).bind("clt", clt);
    if (!loc.trimmed().isEmpty()) q.sql("   and cxc.loc_codigo = :loc").bind("loc", loc.trimmed());
    if (cxc_codigo != 0) q.sql("   and cxc.cxc_codigo = :cxc").bind("cxc", cxc_codigo);
    q.sql(" order by cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.pag_codigo, cxc.cxc_item");
    q.open();

    // These rows carry the customer's last payment, not the document's.
    ParametrosCargo pc = p;
    pc.regla.ultimoPago = ReglaCargo::UltimoPago::Cliente;
    QList<LineaConCargo> lineas;
    for (const db::Row& r : q.rows()) {
        // ultimoPagoDocumento stays invalid on these lines, so a rule still asking for Documento
        // would silently count from the due date; that is why the copied rule is switched to
        // Cliente.
        LineaCargo l;
        l.fechaVence = r.date("cxc_fecha_vence");
        l.ultimoPagoCliente = r.date("clt_fecha_ultimo_pago");
        l.balance = r.dbl("cxc_balance");
        l.moraPendiente = r.dbl("cxc_mora_pendiente");
        l.grupoRelacionado = r.flag("cgr_indicador_relacionado");
        LineaConCargo x;
        x.loc_codigo = r.str("loc_codigo").trimmed();
        x.tdo_codigo = r.str("tdo_codigo").trimmed();
        x.cxc_codigo = r.integer("cxc_codigo");
        x.cxc_item = r.toInt("cxc_item");
        x.pag_codigo = r.str("pag_codigo").trimmed();
        x.fechaVence = l.fechaVence;
        x.balance = l.balance;
        x.cargo = CargoMoraLinea(pc, l, hoy);
        lineas << x;
    }
    return lineas;
}

double TotalCargos(const QList<LineaConCargo>& lineas)
{
    double total = 0;
    for (const LineaConCargo& l : lineas) total += l.cargo;
    // Adding doubles can leave a tiny binary residue, so the sum is rounded again.
    return num::redondearMonto(total);
}
