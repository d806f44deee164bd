#include "invoicing/contablefactura.h"

#include <QDate>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/cambio.h"
#include "core/cuadrecontable.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "invoicing/desglosepagos.h"
#include "invoicing/grabarfactura.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

db::Query& porFactura(db::Query& q, const QString& alias, const ClaveDocumento& k)
{
    q.sql(" where " + alias + ".cia_codigo = :cia_codigo and " + alias +
          ".loc_codigo = :loc_codigo")
        .sql("   and " + alias + ".tdo_codigo = :tdo_codigo and " + alias +
             ".fac_codigo = :fac_codigo")
        .bind("cia_codigo", k.cia_codigo)
        .bind("loc_codigo", k.loc_codigo)
        .bind("tdo_codigo", k.tdo_codigo)
        .bind("fac_codigo", k.numero);
    return q;
}

// Collects the lines in order; zero amounts are left out unless the line is always written.
class Lineas {
  public:
    explicit Lineas(const QDate& fecha) : fecha_(fecha) {}

    void debito(const QString& cuenta, double monto, bool siempre = false)
    {
        agregar(cuenta, monto, 0, siempre);
    }
    void credito(const QString& cuenta, double monto, bool siempre = false)
    {
        agregar(cuenta, 0, monto, siempre);
    }
    QList<CamposFila> filas() const { return filas_; }
    qsizetype size() const { return filas_.size(); }

    static CamposFila fila(const QDate& fecha, const QString& cuenta, double debito, double credito)
    {
        return {{"tdc_fecha", fecha},
                {"cat_codigo", cuenta},
                {"cco_codigo", QString()},
                {"tdc_debito", num::redondearMonto(debito)},
                {"tdc_credito", num::redondearMonto(credito)},
                {"tdc_referencia", QString()},
                {"tdc_estado", QStringLiteral("P")}};
    }

  private:
    void agregar(const QString& cuenta, double debito, double credito, bool siempre)
    {
        const double d = num::redondearMonto(debito);
        const double h = num::redondearMonto(credito);
        if (!siempre && num::compararMontos(d + h, 0) <= 0) return;
        filas_ << fila(fecha_, cuenta, d, h);
    }

    QDate fecha_;
    QList<CamposFila> filas_;
};


// What a cash sale's lines leave unbalanced (debits less credits, in cents) when it is a
// difference its payment breakdown accepted, at most hasta cents: the rounding-difference
// account takes it, so the money lines keep what entered the desk. 0 when there is nothing to
// take; a refusal naming the parameter when the account is missing.
qint64 diferenciaDesglose(const QList<CamposFila>& filas, qint64 hasta, const QString& cuenta)
{
    const qint64 d = cuadre::Sumar(filas).diferencia();
    if (d == 0 || std::llabs(d) > hasta) return 0;
    if (cuenta.trimmed().isEmpty()) throw Rechazo(ConPantallaParametrosContables(kSinCuentaRedondeo));
    return d;
}

// The part of a payment row the desk kept: what the advances applied to the sale did not take.
// A card's surcharge and tax go with that part, the one actually charged, so the row's lines
// never come to more than it left in the desk.
double parteEnCaja(double enCaja, double monto)
{
    return monto > 0 ? std::clamp(enCaja / monto, 0.0, 1.0) : 0.0;
}

// The ledger parameters' accounts the invoice's lines use.
const QStringList kCuentasParametrosFactura{
    "cat_cxc_clientes",         "cat_efectivo",       "cat_itbis_tarjeta",
    "cat_cargo_tarjeta",        "cat_descto_ventas",  "cat_costo_ventas_contado",
    "cat_costo_ventas_credito", "cat_itbis_retenido", "cat_inventario", "cat_diferencia_redondeo"};

// The advance receipts' type's account of the company the SQL column cia names, as a column of
// the query that reads the other accounts ("as cat_anticipos").
QString cuentaAnticipos(const QString& cia)
{
    return "(select rec.cat_codigo from parametros_cxc pcx"
           "   join tipos_documentos rec on rec.cia_codigo = pcx.cia_codigo"
           "    and rec.tdo_codigo = pcx.tdo_recibos_cr"
           "  where pcx.cia_codigo = " + cia + " limit 1) as cat_anticipos";
}

QString texto(const db::Row& r, const QString& col)
{
    return r.isNull(col) ? QString() : r.str(col);
}

}  // namespace

double TasaFactura(const QString& mon_codigo, double mon_tasa)
{
    const bool extranjera =
        !mon_codigo.trimmed().isEmpty() && mon_codigo.trimmed() != gs_mon_codigo.trimmed();
    return extranjera && mon_tasa > 0 ? mon_tasa : 1.0;
}

double CostoLineaEnPesos(double costo, double tasa)
{
    return cambio::Pesos(num::redondearMonto(costo), tasa);
}

double ObtenerMontoAnticiposAplicados(db::Connection& c, const ClaveDocumento& k)
{
    db::Query q(c);
    q.sql("select coalesce(sum(ana_monto), 0) as monto")
        .sql("  from anticipo_aplicado")
        .sql(" where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo")
        .sql("   and tdo_codigo_referencia = :tdo_codigo")
        .sql("   and cxc_codigo_referencia = :numero")
        .sql("   and coalesce(ana_estado, '') <> 'R'")
        .bind("cia_codigo", k.cia_codigo)
        .bind("loc_codigo", k.loc_codigo)
        .bind("tdo_codigo", k.tdo_codigo)
        .bind("numero", k.numero)
        .open();
    return q.dbl("monto");
}

QList<CamposFila> DetalleContableFactura(db::Connection& c, const ClaveDocumento& k)
{
    // Outer joins: a customer without a type or a company without ledger parameters still gets
    // its amounts, on blank accounts that the ledger's checks will point out.
    db::Query f(c);
    f.sql("select fac.fac_fecha, fac.fac_descuento, fac.fac_subtotal, fac.fac_impuesto,")
        .sql("       fac.fac_neto, fac.fac_costo, tdo.tdo_afecta_cxc,")
        .sql("       tdo.cat_codigo as tdo_cat_codigo, des.fac_inicial, des.fac_anticipo,")
        .sql(
            "       fpi.fpa_porciento_cargo, fpi.fpa_porciento_itbis, fpi.cat_codigo as "
            "cat_inicial,")
        .sql("       tcl.cat_codigo as cat_tipo_cliente, tcl.cat_codigo_prima,")
        .sql("       con.cat_cxc_clientes, con.cat_efectivo, con.cat_itbis_tarjeta,")
        .sql("       con.cat_cargo_tarjeta, con.cat_descto_ventas, con.cat_costo_ventas_contado,")
        .sql("       con.cat_costo_ventas_credito, con.cat_itbis_retenido, con.cat_inventario,")
        .sql("       con.cat_diferencia_redondeo, fac.mon_codigo, fac.mon_tasa,")
        .sql("       " + cuentaAnticipos("fac.cia_codigo"))
        .sql("  from facturas fac")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo")
        .sql("   and tdo.tdo_codigo = fac.tdo_codigo")
        .sql("  left join facturas_desglose des on des.cia_codigo = fac.cia_codigo")
        .sql("   and des.loc_codigo = fac.loc_codigo and des.tdo_codigo = fac.tdo_codigo")
        .sql("   and des.fac_codigo = fac.fac_codigo")
        .sql("  left join formas_pago fpi on fpi.cia_codigo = fac.cia_codigo")
        .sql("   and fpi.fpa_codigo = des.fpa_codigo")
        .sql("  left join clientes clt on clt.cia_codigo = fac.cia_codigo")
        .sql("   and clt.clt_codigo = fac.clt_codigo")
        .sql("  left join tipos_clientes tcl on tcl.cia_codigo = clt.cia_codigo")
        .sql("   and tcl.tcl_codigo = clt.tcl_codigo")
        .sql("  left join parametros_con con on con.cia_codigo = fac.cia_codigo");
    porFactura(f, "fac", k).open();
    if (f.isEmpty()) return {};
    const db::Row r = f.row();

    EntradasContableFactura e;
    e.cuentas = CuentasContableFactura::De(r);
    e.fac_fecha = r.date("fac_fecha");
    e.fac_descuento = r.dbl("fac_descuento");
    e.fac_subtotal = r.dbl("fac_subtotal");
    e.fac_impuesto = r.dbl("fac_impuesto");
    e.fac_neto = r.dbl("fac_neto");
    e.fac_costo = r.dbl("fac_costo");
    e.fac_inicial = r.dbl("fac_inicial");
    e.fac_anticipo = r.dbl("fac_anticipo");
    e.mon_codigo = r.str("mon_codigo");
    e.mon_tasa = r.isNull("mon_tasa") ? 1 : r.dbl("mon_tasa");
    if (!e.cuentas.credito) {
        e.anticiposAplicados = ObtenerMontoAnticiposAplicados(c, k);
        db::Query p(c);
        p.sql("select coalesce(trim(fpa.cat_codigo), '') as cuenta, ffp.fpa_monto,")
            .sql("       ffp.fpa_monto_itbis, ffp.fpa_monto_cargo, ffp.mon_codigo, ffp.mon_tasa,")
            .sql("       ffp.fpa_item")
            .sql("  from facturas_formas_pago ffp")
            .sql("  join formas_pago fpa on fpa.cia_codigo = ffp.cia_codigo")
            .sql("   and fpa.fpa_codigo = ffp.fpa_codigo");
        porFactura(p, "ffp", k)
            .sql("   and coalesce(ffp.fpa_estado, '') not in ('N', 'R')")
            .sql(" order by 1, ffp.fpa_item")
            .open();
        for (const db::Row& x : p.rows())
            e.pagos << EntradasContableFactura::Pago{
                x.str("cuenta"),          x.dbl("fpa_monto"),      x.dbl("fpa_monto_itbis"),
                x.dbl("fpa_monto_cargo"), x.str("mon_codigo"),     x.dbl("mon_tasa"),
                x.toInt("fpa_item")};
    }
    e.costos = CostoPorInventarioFactura(c, k);
    return ConstruirDetalleContableFactura(e);
}

QList<EntradasContableFactura::CostoInventario> CostoPorInventarioFactura(db::Connection& c,
                                                                           const ClaveDocumento& k)
{
    db::Query q(c);
    q.sql("select coalesce(trim(sbl.cat_inventario), '') as cuenta,")
        .sql("       coalesce(dfa.dfa_costo_total, 0) as costo")
        .sql("  from facturas_detalle dfa")
        .sql("  left join sublineas sbl on sbl.cia_codigo = dfa.cia_codigo")
        .sql("   and sbl.lin_codigo = dfa.lin_codigo and sbl.sbl_codigo = dfa.sbl_codigo");
    porFactura(q, "dfa", k).sql(" order by 1, dfa.dfa_item").open();
    QList<EntradasContableFactura::CostoInventario> r;
    for (const db::Row& x : q.rows()) r << EntradasContableFactura::CostoInventario{x.str("cuenta"), x.dbl("costo")};
    return r;
}

CuentasContableFactura CuentasContableFactura::De(const db::Row& r)
{
    CuentasContableFactura a;
    a.credito = r.str("tdo_afecta_cxc").trimmed().toUpper() == "S";
    a.tdo_cat_codigo = r.str("tdo_cat_codigo");
    a.inicial = r.str("cat_inicial");
    a.porcientoCargoInicial = r.dbl("fpa_porciento_cargo");
    a.porcientoItbisInicial = r.dbl("fpa_porciento_itbis");
    a.tipoCliente = r.str("cat_tipo_cliente");
    a.primaCliente = r.str("cat_codigo_prima");
    for (const QString& col : kCuentasParametrosFactura) a.parametros.insert(col, r.str(col));
    a.anticipos = texto(r, "cat_anticipos");
    return a;
}

CuentasContableFactura LeerCuentasContableFactura(db::Connection& c, const QString& cia_codigo,
                                                  const QString& tdo_codigo,
                                                  const QString& clt_codigo,
                                                  const QString& fpa_inicial)
{
    // The same joins as the lines of a stored invoice, from the type instead of the invoice.
    db::Query q(c);
    q.sql("select tdo.tdo_afecta_cxc, tdo.cat_codigo as tdo_cat_codigo,")
        .sql(
            "       fpi.fpa_porciento_cargo, fpi.fpa_porciento_itbis, fpi.cat_codigo as "
            "cat_inicial,")
        .sql("       tcl.cat_codigo as cat_tipo_cliente, tcl.cat_codigo_prima,")
        .sql("       con.cat_cxc_clientes, con.cat_efectivo, con.cat_itbis_tarjeta,")
        .sql("       con.cat_cargo_tarjeta, con.cat_descto_ventas, con.cat_costo_ventas_contado,")
        .sql("       con.cat_costo_ventas_credito, con.cat_itbis_retenido, con.cat_inventario,")
        .sql("       con.cat_diferencia_redondeo,")
        .sql("       clt.clt_codigo as clt_existe, con.cia_codigo as con_existe,")
        .sql("       " + cuentaAnticipos("tdo.cia_codigo"))
        .sql("  from tipos_documentos tdo")
        .sql("  left join formas_pago fpi on fpi.cia_codigo = tdo.cia_codigo")
        .sql("   and fpi.fpa_codigo = :fpi")
        .sql("  left join clientes clt on clt.cia_codigo = tdo.cia_codigo")
        .sql("   and clt.clt_codigo = :clt")
        .sql("  left join tipos_clientes tcl on tcl.cia_codigo = clt.cia_codigo")
        .sql("   and tcl.tcl_codigo = clt.tcl_codigo")
        .sql("  left join parametros_con con on con.cia_codigo = tdo.cia_codigo")
        .sql(" where tdo.cia_codigo = :cia and tdo.tdo_codigo = :tdo")
        .bind("fpi", fpa_inicial.isNull() ? QVariant() : QVariant(fpa_inicial))
        .bind("clt", clt_codigo)
        .bind("cia", cia_codigo)
        .bind("tdo", tdo_codigo)
        .open();
    if (q.isEmpty()) throw Rechazo(kSinDesgloseContable);
    CuentasContableFactura a = CuentasContableFactura::De(q.row());
    a.hayCliente = !q.isNull("clt_existe");
    a.hayParametros = !q.isNull("con_existe");
    return a;
}

QString CuentaCobrarVenta(const QString& tipoCliente, const QString& primaCliente, const QString& cxcClientes)
{
    if (gb_ind_tres_d && (gb_transparentar_interes || !primaCliente.trimmed().isEmpty())) return primaCliente;
    return tipoCliente.trimmed().isEmpty() ? cxcClientes : tipoCliente;
}

QList<CamposFila> ConstruirDetalleContableFactura(const EntradasContableFactura& e)
{
    const CuentasContableFactura& a = e.cuentas;
    const auto con = [&](const char* col) { return a.parametros.value(col); };
    Lineas l(e.fac_fecha);
    const bool credito = a.credito;
    const QString& anticipos = a.anticipos;
    qint64 holgura = 0;  // cents of the invoice's currency the desk's conversions may leave
    qsizetype aCobrar = -1;  // the receivable line
    if (credito) {
        const QString cxc = CuentaCobrarVenta(a.tipoCliente, a.primaCliente, con("cat_cxc_clientes"));
        const double inicial = e.fac_inicial;
        const double anticipo = e.fac_anticipo;
        aCobrar = l.size();
        l.debito(cxc, e.fac_neto - (inicial + anticipo), true);
        l.debito(anticipos, anticipo);
        if (inicial > 0) {
            // Surcharge and card tax are shares of the initial payment, each to the cent; the
            // initial line takes the rest, so the three add up to the initial exactly.
            const double pc = a.porcientoCargoInicial;
            const double pi = a.porcientoItbisInicial;
            const double cargo = pc > 0 ? cuadre::Parte(pc / 100 * inicial) : 0;
            const double itbis = pi > 0 ? cuadre::Parte(pi / 100 * inicial) : 0;
            l.debito(a.inicial, cuadre::Resto(inicial, {cargo, itbis}), true);
            l.debito(con("cat_itbis_tarjeta"), itbis);
            l.debito(con("cat_cargo_tarjeta"), cargo);
        }
    } else {
        l.debito(anticipos, e.anticiposAplicados);

        // Runs of payment rows by account, a blank account counting as cash: each row with what
        // it left in the desk (the advances taken off as the desk takes them), turned into the
        // invoice's currency.
        const double tasa = TasaFactura(e.mon_codigo, e.mon_tasa);
        const QList<EntradasContableFactura::Pago>& pagos = e.pagos;
        QList<qsizetype> porItem;
        for (qsizetype i = 0; i < pagos.size(); ++i) porItem << i;
        std::stable_sort(porItem.begin(), porItem.end(), [&](qsizetype x, qsizetype y) {
            return pagos.at(x).item < pagos.at(y).item;
        });
        QList<PagoCaja> enOrden;
        for (const qsizetype i : porItem) {
            const EntradasContableFactura::Pago& p = pagos.at(i);
            enOrden << PagoCajaDe(p.monto, p.mon_codigo, p.mon_tasa, e.mon_codigo, tasa,
                                  gs_mon_codigo);
        }
        const QList<double> montos = MontosCajaVenta(enOrden, e.anticiposAplicados * tasa);
        QList<PagoCaja> caja(pagos.size());
        QList<double> enCaja(pagos.size());
        for (qsizetype k = 0; k < porItem.size(); ++k) {
            caja[porItem.at(k)] = enOrden.at(k);
            enCaja[porItem.at(k)] = montos.at(k);
        }
        // Besides, the first cent of another currency that covers the sale passes it.
        holgura = qint64(std::ceil(double(HolguraCajaVenta(enOrden, e.anticiposAplicados * tasa) +
                                          HolguraMonedaExtranjera(enOrden)) /
                                   tasa));
        for (qsizetype i = 0; i < pagos.size();) {
            const QString cuenta = pagos.at(i).cuenta;
            double monto = 0, itbis = 0, cargo = 0;
            for (; i < pagos.size() && pagos.at(i).cuenta == cuenta; ++i) {
                const double aFactura = caja.at(i).tasa / tasa;
                const double parte = parteEnCaja(enCaja.at(i), pagos.at(i).monto);
                monto += enCaja.at(i) * aFactura;
                itbis += pagos.at(i).itbis * parte * aFactura;
                cargo += pagos.at(i).cargo * parte * aFactura;
            }
            itbis = cuadre::Parte(itbis);
            cargo = cuadre::Parte(cargo);
            l.debito(cuenta.isEmpty() ? con("cat_efectivo") : cuenta,
                     cuadre::Resto(monto, {itbis, cargo}));
            l.debito(con("cat_itbis_tarjeta"), itbis);
            l.debito(con("cat_cargo_tarjeta"), cargo);
        }
        // Another currency handed over beyond a sale in pesos: the desk gave the change back in
        // cash.
        if (tasa == 1)
            l.credito(con("cat_efectivo"),
                      cuadre::Monto(CambioMonedaCompania(enOrden, e.anticiposAplicados, e.fac_neto)));
    }

    const double tasa = TasaFactura(e.mon_codigo, e.mon_tasa);
    // The goods leave the stock account they were carried on: their sub-line's where it has
    // one, so that each inventory account keeps what its articles' stock is worth. Each line
    // leaves at its cost in pesos to the cent, what its posting takes out of the stock, and the
    // cost of sales is what those credits add up to; without lines, the invoice's cost goes to
    // the company's account. These lines are in pesos already.
    const QString inventario = con("cat_inventario").trimmed();
    qint64 enInventario = e.costos.isEmpty() ? cuadre::Centavos(CostoLineaEnPesos(e.fac_costo, tasa)) : 0;
    QMap<QString, qint64> porCuenta;
    for (const EntradasContableFactura::CostoInventario& x : e.costos) {
        const qint64 v = cuadre::Centavos(CostoLineaEnPesos(x.costo, tasa));
        const QString cuenta = x.cuenta.trimmed();
        if (cuenta.isEmpty() || cuenta == inventario) enInventario += v;
        else porCuenta[cuenta] += v;
    }
    qint64 costo = enInventario;
    for (const qint64 v : std::as_const(porCuenta)) costo += v;
    QList<qsizetype> enPesos;
    const auto pesos = [&](const QString& cuenta, qint64 centavos, bool debito) {
        const qsizetype antes = l.size();
        if (debito) l.debito(cuenta, cuadre::Monto(centavos));
        else l.credito(cuenta, cuadre::Monto(centavos));
        if (l.size() > antes) enPesos << antes;
    };

    const double descuento = e.fac_descuento;
    l.debito(con("cat_descto_ventas"), descuento);
    pesos(con(credito ? "cat_costo_ventas_credito" : "cat_costo_ventas_contado"), costo, true);
    // The gross sale, so that the discount debited above is matched.
    const qsizetype venta = l.size();
    l.credito(a.tdo_cat_codigo, e.fac_subtotal + std::max(descuento, 0.0), true);
    l.credito(con("cat_itbis_retenido"), e.fac_impuesto);
    pesos(con("cat_inventario"), enInventario, false);
    for (auto it = porCuenta.cbegin(); it != porCuenta.cend(); ++it) pesos(it.key(), it.value(), false);
    // The cost and its credits cancel out, in pesos as in the sale's currency: a cash sale's
    // breakdown difference below is the rest's.
    QList<CamposFila> filas = l.filas();
    if (!credito && !e.pagos.isEmpty())
        if (const qint64 d = diferenciaDesglose(filas, cuadre::Centavos(kToleranciaDesglose) + holgura,
                                                con("cat_diferencia_redondeo")))
            filas << (d < 0 ? Lineas::fila(e.fac_fecha, con("cat_diferencia_redondeo"), cuadre::Monto(-d), 0)
                            : Lineas::fila(e.fac_fecha, con("cat_diferencia_redondeo"), 0, cuadre::Monto(d)));
    if (tasa != 1) {
        // The ledger is in pesos: each other amount of a foreign invoice at its rate (what a cash
        // sale's breakdown accepted went to the rounding-difference account above, in the sale's
        // currency, and goes with the rest). The receivable keeps its face on its account and the
        // rest of its pesos on the customer type's premium account, so the two carry the row at
        // the rate it was booked at; the sale's line takes what rounding the converted lines
        // leave.
        for (qsizetype i = 0; i < filas.size(); ++i)
            for (auto& [col, v] : filas[i])
                if ((col == "tdc_debito" || col == "tdc_credito") && i != aCobrar && !enPesos.contains(i))
                    v = cambio::Pesos(v.toDouble(), tasa);
        qsizetype ventaPesos = venta;
        if (aCobrar >= 0) {
            const double cara =
                num::redondearMonto(e.fac_neto - (e.fac_inicial + e.fac_anticipo));
            const double prima = cambio::Diferencia(cambio::Pesos(cara, tasa), cara);
            const QString cuentaPrima = a.primaCliente.trimmed();
            if (cuentaPrima.isEmpty()) {
                // Without a premium account the receivable's own carries all its pesos.
                for (auto& [col, v] : filas[aCobrar])
                    if (col == "tdc_debito") v = cambio::Pesos(cara, tasa);
            } else if (!num::esCero(prima)) {
                // Right after the receivable, before the sale's line.
                filas.insert(aCobrar + 1,
                             Lineas::fila(e.fac_fecha, cuentaPrima, std::max(prima, 0.0),
                                          std::max(-prima, 0.0)));
                ++ventaPesos;
            }
        }
        cuadre::Asignar(filas, ventaPesos, filas.size());
    }
    return filas;
}

namespace {

bool vacia(const QString& cuenta)
{
    return cuenta.trimmed().isEmpty();
}

QString cuentaO(const QString& cuenta, const QString& otra)
{
    return vacia(cuenta) ? otra.trimmed() : cuenta.trimmed();
}

}  // namespace

QList<CamposFila> DetalleContableFacturaPorIngreso(db::Connection& c, const ClaveDocumento& k,
                                                   const OpcionesContablePorIngreso& o)
{
    // Lines a posting or a journal already took are not written again under them.
    if (o.protegerGeneradas) {
        db::Query s(c);
        s.sql("select count(*) as n from facturas_detalle_contable tdc");
        porFactura(s, "tdc", k).sql("   and tdc.tdc_estado in ('A', 'G')").open();
        if (s.integer("n") > 0) throw Rechazo(kFacturaActualizada);
    }

    // The customer's type is optional: without one the receivable is the parameters' account.
    db::Query f(c);
    f.sql("select fac.fac_fecha, fac.fac_neto, fac.mon_codigo, fac.mon_tasa, tdo.tdo_afecta_cxc,")
        .sql("       tcl.cat_codigo as clt_cuenta, tcl.cat_codigo_prima as clt_cuenta_prima,")
        .sql("       con.cat_itbis_retenido, con.cat_descto_ventas, con.cat_efectivo,")
        .sql("       con.cat_cxc_clientes, con.cat_inventario, con.cat_costo_ventas_credito,")
        .sql("       con.cat_costo_ventas_contado, con.cat_cargo_tarjeta, con.cat_itbis_tarjeta,")
        .sql("       con.cat_diferencia_redondeo, des.fac_inicial,")
        .sql("       " + cuentaAnticipos("fac.cia_codigo"))
        .sql("  from facturas fac")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo")
        .sql("   and tdo.tdo_codigo = fac.tdo_codigo")
        .sql("  join parametros_con con on con.cia_codigo = fac.cia_codigo")
        .sql("  join clientes clt on clt.cia_codigo = fac.cia_codigo")
        .sql("   and clt.clt_codigo = fac.clt_codigo")
        .sql("  left join tipos_clientes tcl on tcl.cia_codigo = clt.cia_codigo")
        .sql("   and tcl.tcl_codigo = clt.tcl_codigo")
        .sql("  left join facturas_desglose des on des.cia_codigo = fac.cia_codigo")
        .sql("   and des.loc_codigo = fac.loc_codigo and des.tdo_codigo = fac.tdo_codigo")
        .sql("   and des.fac_codigo = fac.fac_codigo");
    porFactura(f, "fac", k).open();
    if (f.isEmpty()) {
        // Without the company's accounting parameters the refusal says so.
        db::Query p(c);
        p.sql("select 1 as hay from parametros_con where cia_codigo = :cia")
            .bind("cia", k.cia_codigo)
            .open();
        throw Rechazo(p.isEmpty() ? ConPantallaParametrosContables(kSinParametrosContables)
                                  : kSinDesgloseContable);
    }
    const db::Row h = f.row();

    // One group per income account: the sub-line's, else the document type's. Grouping by the
    // account itself, in its order, keeps a sub-line without one from splitting or swallowing
    // the groups around it.
    const QString cuentaIngreso =
        "coalesce(nullif(trim(sbl.cat_ingreso), ''), trim(tdo.cat_codigo), '')";
    db::Query g(c);
    g.sql("select " + cuentaIngreso + " as cat_ingresos,")
        .sql("       sum(dfa.dfa_descuento) as dfa_descuento, sum(dfa.dfa_impuesto) as dfa_impuesto,")
        .sql("       sum(dfa.dfa_neto) as dfa_neto, sum(dfa.dfa_costo_total) as dfa_costo,")
        .sql("       max(sbl.cat_inventario) as art_cuenta, max(sbl.cat_costo) as cat_costo,")
        .sql("       coalesce(trim(sbl.cat_inventario), '') as inventario")
        .sql("  from facturas_detalle dfa")
        .sql("  join articulos art on art.cia_codigo = dfa.cia_codigo")
        .sql("   and art.tpi_codigo = dfa.tpi_codigo and art.art_codigo = dfa.art_codigo")
        .sql("  join sublineas sbl on sbl.cia_codigo = dfa.cia_codigo")
        .sql("   and sbl.lin_codigo = dfa.lin_codigo and sbl.sbl_codigo = dfa.sbl_codigo")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = dfa.cia_codigo")
        .sql("   and tdo.tdo_codigo = dfa.tdo_codigo");
    porFactura(g, "dfa", k)
        .sql(" group by " + cuentaIngreso + ", coalesce(trim(sbl.cat_inventario), ''), dfa.dfa_item")
        .sql(" order by 1, 8")
        .open();

    EntradasContablePorIngreso e;
    e.fac_fecha = h.date("fac_fecha");
    e.fac_neto = h.dbl("fac_neto");
    e.mon_codigo = h.str("mon_codigo");
    e.mon_tasa = h.dbl("mon_tasa");
    e.fac_inicial = h.dbl("fac_inicial");
    e.credito = h.str("tdo_afecta_cxc").trimmed().toUpper() == "S";
    e.clt_cuenta = h.str("clt_cuenta");
    e.clt_cuenta_prima = h.str("clt_cuenta_prima");
    for (const QString& col : kCuentasParametrosFactura)
        e.parametros.insert(col, h.str(col));
    e.referencia = k.tdo_codigo + "-" + QString::number(k.numero);
    // A row per line, by income and inventory account: the rows of one income account make its
    // group.
    for (const db::Row& r : g.rows()) {
        if (e.grupos.isEmpty() || e.grupos.last().cat_ingresos != r.str("cat_ingresos"))
            e.grupos << EntradasContablePorIngreso::Grupo{r.str("cat_ingresos")};
        EntradasContablePorIngreso::Grupo& x = e.grupos.last();
        x.descuento += r.dbl("dfa_descuento");
        x.impuesto += r.dbl("dfa_impuesto");
        x.neto += r.dbl("dfa_neto");
        x.costo += r.dbl("dfa_costo");
        if (!r.isNull("art_cuenta") && (x.art_cuenta.isNull() || r.str("art_cuenta") > x.art_cuenta))
            x.art_cuenta = r.str("art_cuenta");
        if (!r.isNull("cat_costo") && (x.cat_costo.isNull() || r.str("cat_costo") > x.cat_costo))
            x.cat_costo = r.str("cat_costo");
        x.inventarios << EntradasContableFactura::CostoInventario{r.str("inventario"), r.dbl("dfa_costo")};
    }
    if (!e.credito) {
        e.anticipos = ObtenerMontoAnticiposAplicados(c, k);
        e.cuentaAnticipos = texto(h, "cat_anticipos");
        // Each payment at its own rate: a payment in another currency than the invoice's is
        // money of its own rate, which the breakdown converted so.
        db::Query p(c);
        p.sql("select coalesce(trim(fpa.cat_codigo), '') as cuenta, ffp.fpa_monto,")
            .sql("       ffp.fpa_monto_itbis, ffp.fpa_monto_cargo, ffp.mon_codigo, ffp.mon_tasa")
            .sql("  from facturas_formas_pago ffp")
            .sql("  join formas_pago fpa on fpa.cia_codigo = ffp.cia_codigo")
            .sql("   and fpa.fpa_codigo = ffp.fpa_codigo");
        porFactura(p, "ffp", k)
            .sql("   and coalesce(ffp.fpa_estado, '') not in ('N', 'R')")
            .sql(" order by ffp.fpa_item")
            .open();
        for (const db::Row& r : p.rows())
            e.pagos << EntradasContablePorIngreso::Pago{
                r.str("cuenta"),     r.dbl("fpa_monto"),  r.dbl("fpa_monto_itbis"),
                r.dbl("fpa_monto_cargo"), r.str("mon_codigo"), r.dbl("mon_tasa")};
    }
    return ConstruirDetalleContablePorIngreso(e, o);
}

QList<CamposFila> ConstruirDetalleContablePorIngreso(const EntradasContablePorIngreso& e,
                                                     const OpcionesContablePorIngreso& o)
{
    if (e.grupos.isEmpty()) throw Rechazo(kSinDesgloseContable);
    const auto con = [&](const char* col) { return e.parametros.value(col); };

    const bool credito = e.credito;
    const QString cuentaDinero = credito ? cuentaO(e.clt_cuenta, con("cat_cxc_clientes"))
                                         : con("cat_efectivo").trimmed();
    const QString costoGeneral =
        con(credito ? "cat_costo_ventas_credito" : "cat_costo_ventas_contado");
    const double tasa = e.mon_tasa > 0 ? e.mon_tasa : 1;
    const double inicial = std::max(e.fac_inicial, 0.0);
    const double aCobrar = e.fac_neto - inicial;

    // The lines take their exact amounts; cuadre::Cuadrar below takes them to the cent.
    QList<CamposFila> filas;
    const QString& referencia = e.referencia;
    auto linea = [&](const QString& cuenta, double debe, double haber) {
        filas << CamposFila{{"tdc_fecha", e.fac_fecha},
                            {"cat_codigo", cuenta.trimmed()},
                            {"cco_codigo", QString()},
                            {"tdc_debito", debe},
                            {"tdc_credito", haber},
                            {"tdc_referencia", referencia},
                            {"tdc_estado", QStringLiteral("P")}};
        return filas.size() - 1;
    };

    const QString kSinFormaPago =
        QStringLiteral("STOP!!! Cuenta contable de Forma de pago no válida !!!");
    // The money side at the invoice's rate where every amount is converted alike.
    const double tasaDinero = o.primaSoloExtranjera ? tasa : 1;
    // A cash sale's money is what its payment rows left in the desk: each row in its own
    // currency at its own rate, the advances (a debit of their own) taken off as the desk takes
    // them off.
    const bool extranjera = e.mon_codigo.trimmed() != gs_mon_codigo.trimmed();
    const double anticipos = credito ? 0.0 : std::max(e.anticipos, 0.0);
    QList<PagoCaja> caja;
    for (const EntradasContablePorIngreso::Pago& r : e.pagos)
        caja << PagoCajaDe(r.monto, r.mon_codigo, r.mon_tasa, e.mon_codigo, tasa, gs_mon_codigo);
    const QList<double> enCaja = MontosCajaVenta(caja, anticipos * tasa);
    const qint64 hasta = cuadre::Centavos(kToleranciaDesglose * tasa) +
                         HolguraCajaVenta(caja, anticipos * tasa) + HolguraMonedaExtranjera(caja);
    // Another currency handed over beyond a sale in pesos: the desk gave the change back in cash.
    const qint64 cambio =
        credito || extranjera ? 0 : CambioMonedaCompania(caja, anticipos * tasa, aCobrar);
    // The money lines hold the desk's amounts: a difference the breakdown accepted is left for
    // the rounding-difference account.
    bool desdeCaja = false;
    if (!credito && o.porFormaPago) {
        desdeCaja = true;
        for (qsizetype i = 0; i < e.pagos.size(); ++i) {
            const EntradasContablePorIngreso::Pago& r = e.pagos.at(i);
            const double tasaPago = caja.at(i).tasa;
            const double parte = parteEnCaja(enCaja.at(i), r.monto);
            const double cargo = cuadre::Parte(r.cargo * parte * tasaPago);
            const double itbis = cuadre::Parte(r.itbis * parte * tasaPago);
            if (vacia(r.cuenta)) throw Rechazo(kSinFormaPago);
            linea(r.cuenta, cuadre::Resto(enCaja.at(i) * tasaPago, {cargo, itbis}), 0);
            if (cargo > 0) {
                if (vacia(con("cat_cargo_tarjeta"))) throw Rechazo(kSinFormaPago);
                linea(con("cat_cargo_tarjeta"), cargo, 0);
            }
            if (itbis > 0) {
                if (vacia(con("cat_itbis_tarjeta"))) throw Rechazo(kSinFormaPago);
                linea(con("cat_itbis_tarjeta"), itbis, 0);
            }
        }
        if (anticipos > 0) {
            if (vacia(e.cuentaAnticipos)) throw Rechazo(kSinCuentaAnticipos);
            linea(e.cuentaAnticipos, anticipos * tasa, 0);
        }
        if (cambio > 0) {
            if (vacia(con("cat_efectivo"))) throw Rechazo(kSinCuentaEfectivo);
            linea(con("cat_efectivo"), 0, cuadre::Monto(cambio));
        }
    } else {
        if (vacia(cuentaDinero)) throw Rechazo(kSinCuentaEfectivo);
        // An invoice in the company's currency paid with rows: what they left in the desk.
        desdeCaja = !credito && !extranjera && !e.pagos.isEmpty() && !(inicial > 0);
        double dinero = aCobrar - anticipos;
        if (desdeCaja) {
            double enDesk = 0;
            for (qsizetype i = 0; i < enCaja.size(); ++i)
                enDesk += cuadre::Parte(enCaja.at(i) * caja.at(i).tasa);
            enDesk -= cuadre::Monto(cambio);
            // Rows that do not make up the sale (beyond what the breakdown accepts) are not
            // what it was paid with: the sale's amount stays the money.
            desdeCaja = std::llabs(cuadre::Centavos(enDesk) - cuadre::Centavos(dinero)) <= hasta;
            if (desdeCaja) dinero = enDesk;
        }
        linea(cuentaDinero, dinero, 0);
        if (anticipos > 0) {
            if (vacia(e.cuentaAnticipos)) throw Rechazo(kSinCuentaAnticipos);
            linea(e.cuentaAnticipos, anticipos, 0);
        }
        // A sale its rate leaves without premium (one in pesos, at 1) has nothing to book on the
        // premium account: a customer type without one is not refused for it.
        const bool conPrima = cuadre::Centavos(aCobrar * tasa - aCobrar) != 0;
        if ((!o.primaSoloExtranjera || extranjera) && (conPrima || !vacia(e.clt_cuenta_prima))) {
            if (vacia(e.clt_cuenta_prima))
                throw Rechazo(
                    "Cuenta contable de Prima en Cuentas por cobrar no debe estar en blanco.");
            linea(e.clt_cuenta_prima, aCobrar * tasa - aCobrar, 0);
        }
    }
    // The initial payment is money received once for the whole sale, whatever its groups.
    if (inicial > 0) {
        if (o.primaSoloExtranjera && vacia(con("cat_efectivo"))) throw Rechazo(kSinCuentaEfectivo);
        linea(con("cat_efectivo"), inicial * tasaDinero, 0);
    }

    // The largest income line: where the money lines hold the desk's amounts, it takes the
    // rounding of the converted amounts instead of them.
    qsizetype ingreso = -1;
    double ventaMayor = 0;
    for (const EntradasContablePorIngreso::Grupo& r : e.grupos) {
        const double descuento = r.descuento;
        const double impuesto = r.impuesto;
        const double neto = r.neto;
        const double costo = r.costo;
        const QString cuentaCosto = cuentaO(r.cat_costo, costoGeneral);
        if (vacia(cuentaCosto)) throw Rechazo(kSinCuentaCostoVentas);
        // Each stock account of the group's sub-lines gives up its own goods' cost: what the
        // posting takes each line out at, its stored cost at the rate to the cent, in pesos.
        QMap<QString, double> inventarios;
        if (r.inventarios.isEmpty()) inventarios.insert(cuentaO(r.art_cuenta, con("cat_inventario")), costo * tasa);
        for (const EntradasContableFactura::CostoInventario& x : r.inventarios)
            inventarios[cuentaO(x.cuenta, con("cat_inventario"))] += CostoLineaEnPesos(x.costo, tasa);
        double costoPesos = 0;
        for (const double v : inventarios) costoPesos += v;
        linea(cuentaCosto, costoPesos, 0);
        if (descuento > 0) {
            if (vacia(con("cat_descto_ventas"))) throw Rechazo(kSinCuentaDescuento);
            linea(con("cat_descto_ventas"), descuento * tasa, 0);
        }
        if (impuesto > 0) {
            if (vacia(con("cat_itbis_retenido"))) throw Rechazo(kSinCuentaItbis);
            linea(con("cat_itbis_retenido"), 0, impuesto * tasa);
        }
        if (vacia(r.cat_ingresos)) throw Rechazo(kSinCuentaIngreso);
        const double venta = (neto - impuesto + descuento) * tasa;
        const qsizetype i = linea(r.cat_ingresos, 0, venta);
        if (ingreso < 0 || venta > ventaMayor) {
            ingreso = i;
            ventaMayor = venta;
        }
        for (auto it = inventarios.cbegin(); it != inventarios.cend(); ++it) {
            if (vacia(it.key())) throw Rechazo(kSinCuentaInventario);
            linea(it.key(), 0, it.value());
        }
    }
    // The money or the receivable with its premium is what the desk or the open row holds, the
    // net at the invoice's rate to the cent: the rounding of the converted lines, and a cent
    // between the header's net and its lines', go to the largest income line instead.
    cuadre::Cuadrar(filas, ingreso >= 0 ? ingreso : cuadre::LineaMayor(filas));
    // What the breakdown let a cash sale's payments differ from its net (kToleranciaDesglose,
    // in the invoice's currency), and what turning back the foreign rows the advances reached
    // left, is the rounding-difference account's.
    if (desdeCaja)
        if (const qint64 d = diferenciaDesglose(filas, hasta,
                                                con("cat_diferencia_redondeo")))
            linea(con("cat_diferencia_redondeo"), d < 0 ? cuadre::Monto(-d) : 0,
                  d > 0 ? cuadre::Monto(d) : 0);
    cuadre::Exigir(filas, kSinDesgloseContable);
    return filas;
}

void GenerarDetalleContableFactura(db::Connection& c, const ClaveDocumento& k)
{
    const QList<CamposFila> filas = DetalleContableFactura(c, k);
    cuadre::Exigir(filas, kSinDesgloseContable);
    ReescribirFilasDocumento(c, kTablaContableFacturas, "fac_codigo", "tdc_item", k, filas);
}

QList<CamposFila> DetalleContableSegun(db::Connection& c, const ClaveDocumento& k,
                                       ReglaContableFactura regla)
{
    switch (regla) {
        case ReglaContableFactura::PorIngreso:
            return DetalleContableFacturaPorIngreso(c, k);
        case ReglaContableFactura::PorFormaPago:
            return DetalleContableFacturaPorIngreso(
                c, k, {.porFormaPago = true, .primaSoloExtranjera = true});
        case ReglaContableFactura::Factura:
            break;
    }
    return DetalleContableFactura(c, k);
}

namespace {

// A detail as a sorted list of "account debit credit" in cents: two details compare equal when
// they book the same amounts on the same accounts, whatever their order.
QStringList huella(const QList<CamposFila>& filas)
{
    QStringList r;
    for (const CamposFila& f : filas) {
        QString cuenta;
        qint64 debito = 0, credito = 0;
        for (const auto& [col, v] : f) {
            if (col == "cat_codigo") cuenta = v.toString().trimmed();
            else if (col == "tdc_debito") debito = cuadre::Centavos(v.toDouble());
            else if (col == "tdc_credito") credito = cuadre::Centavos(v.toDouble());
        }
        if (debito == 0 && credito == 0) continue;
        r << QString("%1 %2 %3").arg(cuenta).arg(debito).arg(credito);
    }
    r.sort();
    return r;
}

}  // namespace

ReglaContableFactura ReglaContableGuardada(db::Connection& c, const ClaveDocumento& k)
{
    db::Query q(c);
    q.sql("select cat_codigo, tdc_debito, tdc_credito, tdc_referencia from facturas_detalle_contable tdc");
    porFactura(q, "tdc", k).sql(" order by tdc_item").open();
    QList<CamposFila> guardadas;
    bool conReferencia = false;
    for (const db::Row& r : q.rows()) {
        guardadas << CamposFila{{"cat_codigo", r.str("cat_codigo")},
                                {"tdc_debito", r.dbl("tdc_debito")},
                                {"tdc_credito", r.dbl("tdc_credito")}};
        conReferencia = conReferencia || !r.str("tdc_referencia").trimmed().isEmpty();
    }
    const QStringList esperada = huella(guardadas);
    for (const ReglaContableFactura regla :
         {ReglaContableFactura::Factura, ReglaContableFactura::PorIngreso,
          ReglaContableFactura::PorFormaPago}) {
        try {
            if (huella(DetalleContableSegun(c, k, regla)) == esperada) return regla;
        } catch (const Rechazo&) {
            // A rule that cannot build this sale's lines did not build them.
        }
    }
    return conReferencia ? ReglaContableFactura::PorIngreso : ReglaContableFactura::Factura;
}

ContrapartidaSalida ContrapartidaCostoFactura(db::Connection& c, const ClaveDocumento& factura,
                                             bool credito)
{
    if (ReglaContableGuardada(c, factura) == ReglaContableFactura::Factura)
        return credito ? ContrapartidaSalida::CostoVentasCredito : ContrapartidaSalida::CostoVentas;
    return credito ? ContrapartidaSalida::CostoArticuloCredito : ContrapartidaSalida::CostoArticulo;
}

namespace {

// The sale a financing company carries, read in the working company and location with the
// accounts its document there books on.
db::Row ventaFinanciada(db::Connection& c, const QString& tdo, qint64 fac)
{
    db::Query f(c);
    f.sql("select fac.fac_fecha, fac.fac_neto, fac.mon_codigo, fac.mon_tasa,")
        .sql("       tcl.cat_codigo as cat_tipo_cliente, tcl.cat_codigo_prima,")
        .sql("       con.cat_intereses_nopercibidos, con.cat_intereses_percibidos,")
        .sql("       con.cat_cxp_compania_externa,")
        .sql("       coalesce(des.fac_inicial, 0) as fac_inicial,")
        .sql("       coalesce(des.fac_anticipo, 0) as fac_anticipo,")
        .sql("       coalesce(des.fac_inicial_no_pagado, 0) + coalesce(des.fac_completivo_inicial, 0)")
        .sql("         + coalesce(des.fac_restante, 0) as total_financiado")
        .sql("  from facturas fac")
        .sql("  left join facturas_desglose des on des.cia_codigo = fac.cia_codigo")
        .sql("   and des.loc_codigo = fac.loc_codigo and des.tdo_codigo = fac.tdo_codigo")
        .sql("   and des.fac_codigo = fac.fac_codigo")
        .sql("  left join clientes clt on clt.cia_codigo = fac.cia_codigo")
        .sql("   and clt.clt_codigo = fac.clt_codigo")
        .sql("  left join tipos_clientes tcl on tcl.cia_codigo = clt.cia_codigo")
        .sql("   and tcl.tcl_codigo = clt.tcl_codigo")
        .sql("  left join parametros_con con on con.cia_codigo = fac.cia_codigo");
    porFactura(f, "fac", ClaveDocumento{gs_cia_codigo, gs_loc_codigo, tdo, fac}).open();
    if (f.isEmpty()) throw Rechazo(QString("Factura no encontrada: %1-%2.").arg(tdo).arg(fac));
    return f.row();
}

CamposFila lineaCxcFinanciada(const QDate& fecha, const QString& cuenta, double debito, double credito)
{
    return CamposFila{{"tdc_fecha", fecha},
                      {"cat_codigo", cuenta},
                      {"cco_codigo", QString()},
                      {"tdc_debito", num::redondearMonto(debito)},
                      {"tdc_credito", num::redondearMonto(credito)},
                      {"tdc_estado", QStringLiteral("P")}};
}

// The customer's side of those lines for `cara` of the sale's currency worth `pesos`, debit or
// credit: its face on the customer type's account and the rest on the type's premium account (on
// the type's own without one), so the two carry the rows at the rate they were booked at.
QList<CamposFila> cxcFinanciadaEnPesos(const db::Row& r, const QDate& fecha, double cara, double pesos, bool debito)
{
    const QString prima = r.str("cat_codigo_prima").trimmed();
    const auto linea = [&](const QString& cuenta, double monto) {
        return debito ? lineaCxcFinanciada(fecha, cuenta, monto, 0) : lineaCxcFinanciada(fecha, cuenta, 0, monto);
    };
    if (prima.isEmpty()) return {linea(r.str("cat_tipo_cliente"), pesos)};
    QList<CamposFila> l{linea(r.str("cat_tipo_cliente"), cara)};
    const double resto = cambio::Diferencia(pesos, cara);
    // A rate below 1 leaves less than the face: the premium then goes the other way.
    if (!num::esCero(resto)) l << ((resto > 0) == debito ? lineaCxcFinanciada(fecha, prima, std::abs(resto), 0)
                                                          : lineaCxcFinanciada(fecha, prima, 0, std::abs(resto)));
    return l;
}

}  // namespace

void GenerarDetalleContableCxcFinanciada(db::Connection& c, const ClaveDocumento& cxc)
{
    const db::Row r = ventaFinanciada(c, cxc.tdo_codigo, cxc.numero);

    const double financiado = r.dbl("fac_neto") - (r.dbl("fac_inicial") + r.dbl("fac_anticipo"));
    const double total = r.dbl("total_financiado");
    const QDate fecha = r.date("fac_fecha");
    // The ledger is in pesos: a foreign sale's document books them at the rate the sale was
    // booked at, what it owes the seller as the seller carries it and the interest the rest (in
    // pesos, T - F to the cent).
    const double tasa = TasaFactura(r.str("mon_codigo"), r.dbl("mon_tasa"));
    const double pesos = cambio::Pesos(total, tasa);
    const double debe = cambio::Pesos(financiado, tasa);
    QList<CamposFila> l = cxcFinanciadaEnPesos(r, fecha, total, pesos, true);
    l << lineaCxcFinanciada(fecha, r.str("cat_intereses_nopercibidos"), 0, cuadre::Resto(pesos, {debe}))
      << lineaCxcFinanciada(fecha, r.str("cat_cxp_compania_externa"), 0, debe);
    ReescribirFilasDocumento(c, "transacciones_cxc_contable", "cxc_codigo", "tdc_item", cxc, l);
}

void GenerarDetalleContableDevolucionFinanciada(db::Connection& c, const ClaveDocumento& credito,
                                                const ClaveDocumento& factura, double acreditado,
                                                double pesos, double interes, const QDate& fecha)
{
    const db::Row r = ventaFinanciada(c, factura.tdo_codigo, factura.numero);
    QList<CamposFila> l{lineaCxcFinanciada(fecha, r.str("cat_cxp_compania_externa"), pesos, 0)};
    l << cxcFinanciadaEnPesos(r, fecha, acreditado, pesos, false);
    if (num::compararMontos(interes, 0) > 0)
        l << lineaCxcFinanciada(fecha, r.str("cat_intereses_nopercibidos"), interes, 0)
          << lineaCxcFinanciada(fecha, r.str("cat_intereses_percibidos"), 0, interes);
    ReescribirFilasDocumento(c, "transacciones_cxc_contable", "cxc_codigo", "tdc_item", credito, l);
}

double InteresCxcFinanciada(double neto, double inicial, double anticipo, double total)
{
    // What the financed amount leaves of the total, to the cent.
    return cuadre::Resto(total, {neto - (inicial + anticipo)});
}
