/*
 * Works out how the payment rows of a sale cover its document: what they add up to, whether they
 * match, how advances are taken off them, and how much change is due in the company's currency.
 * PagoCajaDe gives a row the currency flag and rate that the PagoCaja calculations rely on;
 * advances are then spread over those rows before the change and its allowances are computed.
 * Rounding-sensitive sums are kept in whole cents. Stored payments are read into PagoDesglose
 * rows, and FormasPagoDeDesglose turns such rows into the invoice's payment lines.
 */
#include "invoicing/desglosepagos.h"

#include <algorithm>
#include <cmath>

#include "core/cambio.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

// Rows without a positive amount are skipped. A row in another currency whose operator is Inverso
// is divided by the document's rate, not its own; the rest go through their own rate, and one
// without a positive rate adds nothing. Without an operator callback no row is divided.
double MontoDesglosado(const QList<PagoDesglose>& filas, const QString& monedaDocumento,
                       double tasaDocumento, const ConsultaOperador& operador)
{
    double suma = 0;
    for (const PagoDesglose& p : filas) {
        if (num::compararMontos(p.monto, 0) <= 0) continue;
        const QString moneda = p.mon_codigo.trimmed();
        const bool propia = moneda.isEmpty() || moneda == monedaDocumento.trimmed();
        if (!propia && operador && operador(moneda) == OperadorTasa::Inverso && tasaDocumento != 0)
            suma += p.monto / tasaDocumento;
        else
            suma += p.tasa > 0 ? cambio::Pesos(p.monto, p.tasa) : 0;
    }
    return num::redondearMonto(suma);
}

// The two sides are not symmetric: a shortfall may only reach the tolerance, while an overpayment
// may also use exceso, given in cents. An exceso of 150 lets the rows run 1.50 further over; a
// negative one counts as zero.
bool DesgloseCuadra(double desglosado, double montoDocumento, qint64 exceso)
{
    const double hasta = kToleranciaDesglose + double(std::max<qint64>(exceso, 0)) / 100.0;
    return num::compararMontos(montoDocumento - desglosado, kToleranciaDesglose) <= 0 &&
           num::compararMontos(desglosado - montoDocumento, hasta) <= 0;
}

// One cent of a foreign currency is worth its rate in company cents, so each foreign row with an
// amount and a rate allows that much, rounded up: at 58.50 it adds 59 cents.
qint64 HolguraMonedaExtranjera(const QList<PagoCaja>& pagos)
{
    qint64 holgura = 0;
    for (const PagoCaja& p : pagos)
        if (!p.monedaCompania && num::compararMontos(p.monto, 0) > 0 && p.tasa > 0)
            holgura += qint64(std::ceil(p.tasa));
    return holgura;
}

// A row without a currency takes the document's. A row in the base currency gets rate 1 whatever
// rate came with it, and a foreign row ends with a positive rate, falling back to 1, so later
// conversions never multiply or divide by zero.
PagoCaja PagoCajaDe(double monto, const QString& mon_codigo, double tasa,
                    const QString& monedaDocumento, double tasaDocumento, const QString& monedaBase)
{
    const bool sinMoneda = mon_codigo.trimmed().isEmpty();
    const QString moneda = sinMoneda ? monedaDocumento.trimmed() : mon_codigo.trimmed();
    const bool propia = moneda.isEmpty() || moneda == monedaBase.trimmed();
    if (propia) return {monto, 1.0, true};
    // A foreign row stored without its rate goes at the document's.
    const double t = sinMoneda || tasa <= 0 ? tasaDocumento : tasa;
    return {monto, t > 0 ? t : 1.0, false};
}

// The document's rate applies only when its currency is named, differs from the base one and has a
// positive rate; otherwise the advances are taken as company money already.
double AnticiposEnMonedaCompania(double anticipos, const QString& monedaDocumento,
                                 double tasaDocumento, const QString& monedaBase)
{
    const QString moneda = monedaDocumento.trimmed();
    const bool extranjera = !moneda.isEmpty() && moneda != monedaBase.trimmed() && tasaDocumento > 0;
    return num::redondearMonto(anticipos * (extranjera ? tasaDocumento : 1.0));
}

namespace {

// What each row keeps once the advances come off, and whether they reached it.
struct EnCaja {
    double monto = 0;
    bool alcanzada = false;
};

// Advances come off the company-currency rows first and only the remainder off the foreign ones,
// each group in row order. The result keeps the positions of pagos, which callers index in
// parallel. Advances beyond what the rows hold are dropped.
QList<EnCaja> repartirAnticipos(const QList<PagoCaja>& pagos, double anticipos)
{
    // In cents, so that what comes off and what stays add up to the rows exactly.
    qint64 resto = std::max<qint64>(num::centavos(anticipos), 0);
    QList<EnCaja> montos(pagos.size());
    for (qsizetype i = 0; i < pagos.size(); ++i) {
        if (!pagos.at(i).monedaCompania) continue;
        // A negative amount is held at zero; otherwise the minimum below would be negative and
        // make the remaining advances grow.
        const qint64 monto = std::max<qint64>(num::centavos(pagos.at(i).monto), 0);
        const qint64 aplicado = std::min(monto, resto);
        resto -= aplicado;
        montos[i] = {double(monto - aplicado) / 100.0, aplicado > 0};
    }
    for (qsizetype i = 0; i < pagos.size(); ++i) {
        const PagoCaja& p = pagos.at(i);
        if (p.monedaCompania) continue;
        const qint64 monto = std::max<qint64>(num::centavos(p.monto), 0);
        const qint64 convertido = num::centavos(double(monto) / 100.0 * p.tasa);
        const qint64 aplicado = std::min(convertido, resto);
        resto -= aplicado;
        // An untouched row keeps its amount without a trip through the rate, which could shift it
        // by a cent. In the last branch, 20.00 at 58.50 is 1170.00; with 600.00 taken off, 570.00
        // remains and goes back as 9.74. The division is safe from a zero rate, since such a row
        // converts to zero and stops at the first branch.
        if (aplicado == 0)
            montos[i] = {double(monto) / 100.0, false};
        else if (aplicado == convertido)
            montos[i] = {0, true};
        else
            montos[i] = {num::redondearMonto(double(convertido - aplicado) / 100.0 / p.tasa), true};
    }
    return montos;
}

}  // namespace

QList<double> MontosCajaVenta(const QList<PagoCaja>& pagos, double anticipos)
{
    QList<double> montos;
    for (const EnCaja& x : repartirAnticipos(pagos, anticipos)) montos << x.monto;
    return montos;
}

// In company cents. A remainder of 570.00 at 58.50 is kept as 9.74, which is worth 569.79; the 21
// cents lost fit within the 30 allowed for that rate.
qint64 HolguraCajaVenta(const QList<PagoCaja>& pagos, double anticipos)
{
    // A foreign row the advances reached keeps what is left of it turned back into its own
    // currency, to its cent: up to half a cent of it at its rate, even when that comes back to
    // what was handed over.
    const QList<EnCaja> montos = repartirAnticipos(pagos, anticipos);
    qint64 holgura = 0;
    for (qsizetype i = 0; i < pagos.size(); ++i)
        if (!pagos.at(i).monedaCompania && montos.at(i).alcanzada)
            holgura += qint64(std::ceil(pagos.at(i).tasa / 2));
    return holgura;
}

namespace {

// A foreign row counts only with a positive amount and rate, the same condition
// HolguraMonedaExtranjera uses.
bool conMonedaExtranjera(const QList<PagoCaja>& pagos)
{
    for (const PagoCaja& p : pagos)
        if (!p.monedaCompania && num::compararMontos(p.monto, 0) > 0 && p.tasa > 0) return true;
    return false;
}

}  // namespace

// Returns cents, and zero when no foreign money was handed over. The advances and the document
// amount must both be in the company's currency, as the rows are converted to it before comparing.
qint64 CambioMonedaCompania(const QList<PagoCaja>& pagos, double anticipos, double montoDocumento)
{
    if (!conMonedaExtranjera(pagos)) return 0;
    const QList<double> enCaja = MontosCajaVenta(pagos, anticipos);
    qint64 recibido = 0;
    for (qsizetype i = 0; i < pagos.size(); ++i)
        recibido += num::centavos(enCaja.at(i) * (pagos.at(i).monedaCompania ? 1.0 : pagos.at(i).tasa));
    // The advances are already off the rows, so they come off the document too; a negative figure
    // is ignored on both sides.
    const qint64 exceso =
        recibido - num::centavos(montoDocumento - std::max(anticipos, 0.0));
    const qint64 aceptado = num::centavos(kToleranciaDesglose) + HolguraCajaVenta(pagos, anticipos) +
                            HolguraMonedaExtranjera(pagos);
    // The allowance only decides whether there is change; it is not deducted. With 20.00 at 58.50
    // against 1000.00 and no advances, an excess above the allowance returns all 17000 cents.
    return exceso > aceptado ? exceso : 0;
}

// True when the company-currency rows alone fall short of the document but all rows together
// exceed it. For 1000.00, 400.00 plus 20.00 at 58.50 gives 1570.00 and qualifies; with 1000.00 in
// company money it would not. No tolerance is applied here.
bool DesgloseConCambio(const QList<PagoCaja>& pagos, double montoDocumento)
{
    if (!conMonedaExtranjera(pagos)) return false;
    qint64 propias = 0, total = 0;
    for (const PagoCaja& p : pagos) {
        if (num::compararMontos(p.monto, 0) <= 0) continue;
        const qint64 centavos = num::centavos(p.monto * (p.monedaCompania ? 1.0 : p.tasa));
        total += centavos;
        if (p.monedaCompania) propias += centavos;
    }
    const qint64 documento = num::centavos(montoDocumento);
    return propias < documento && total > documento;
}

// Returns the message for the first thing missing, in the order form, amount, currency; an empty
// string means the row is complete.
QString ValidarPagoDesglose(const PagoDesglose& p)
{
    if (p.fpa_codigo.trimmed().isEmpty()) return kFaltaFormaPago;
    if (num::compararMontos(p.monto, 0) <= 0) return kFaltaMontoPago;
    if (p.mon_codigo.trimmed().isEmpty()) return kFaltaMonedaPago;
    return {};
}

// An empty string means the amount is enough. A missing amount has its own message only on
// accepting; otherwise it is treated like any amount below the document's.
QString ValidarMontoRecibido(double recibido, double montoDocumento, bool alAceptar)
{
    if (alAceptar && num::compararMontos(recibido, 0) <= 0) return kFaltaValorPagado;
    if (num::compararMontos(recibido, montoDocumento) < 0)
        return alAceptar ? kValorPagadoMenor : kRecibidoMenorAlSalir;
    return {};
}

// Comes out negative when something was received but less than the document's amount; only a
// received amount of zero or less is turned into zero.
double MontoDevuelta(double recibido, double montoDocumento)
{
    if (num::compararMontos(recibido, 0) <= 0) return 0;
    return num::redondearMonto(recibido - montoDocumento);
}

bool EsFormaPagoTarjeta(const QString& fpa_tipo)
{
    return fpa_tipo.trimmed().toUpper().startsWith('T');
}

PagoDesglose PagoPorDefecto(const QString& fpa_codigo, const QString& descripcion, double neto,
                            const QString& monedaDocumento, double tasaDocumento,
                            const QString& monedaBase)
{
    PagoDesglose p;
    p.fpa_codigo = fpa_codigo.trimmed().toUpper();
    p.descripcion = descripcion;
    const bool base =
        monedaDocumento.trimmed().isEmpty() || monedaDocumento.trimmed() == monedaBase.trimmed();
    p.mon_codigo = base ? monedaBase.trimmed() : monedaDocumento.trimmed();
    p.tasa = base || tasaDocumento == 0 ? 1 : tasaDocumento;
    p.monto = num::redondearMonto(base || tasaDocumento == 0 ? neto : neto / tasaDocumento);
    return p;
}

// The left join keeps a payment whose form is no longer in formas_pago, and the coalesce keeps
// rows with a null state, which a bare "not in" would drop.
QList<PagoDesglose> LeerFormasPagoFactura(db::Connection& c, const QString& cia_codigo,
                                          const QString& loc_codigo, const QString& tdo_codigo,
                                          qint64 fac_codigo)
{
    db::Query q(c);
    q.sql("select ffp.fpa_codigo, fp.fpa_descripcion, fp.fpa_tipo, ffp.fpa_monto,")
        .sql("       ffp.fpa_numero_tarjeta, ffp.fpa_numero_aprobacion, ffp.mon_codigo,")
        .sql("       ffp.mon_tasa, ffp.fpa_porciento_cargo, ffp.fpa_porciento_itbis")
        .sql("  from facturas_formas_pago ffp")
        .sql("  left join formas_pago fp")
        .sql("    on fp.cia_codigo = ffp.cia_codigo and fp.fpa_codigo = ffp.fpa_codigo")
        .sql(" where ffp.cia_codigo = :cia and ffp.loc_codigo = :loc")
        .sql("   and ffp.tdo_codigo = :tdo and ffp.fac_codigo = :fac")
        .sql("   and coalesce(ffp.fpa_estado, '') not in ('N', 'R')")
        .sql(" order by ffp.fpa_item")
        .bind("cia", cia_codigo)
        .bind("loc", loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("fac", fac_codigo)
        .open();
    QList<PagoDesglose> filas;
    for (const db::Row& r : q.rows()) {
        PagoDesglose p;
        p.fpa_codigo = r.str("fpa_codigo").trimmed().toUpper();
        p.descripcion = r.str("fpa_descripcion");
        p.monto = r.dbl("fpa_monto");
        p.numeroTarjeta = UltimosDigitosTarjeta(r.str("fpa_numero_tarjeta"),
                                                EsFormaPagoTarjeta(r.str("fpa_tipo")));
        p.numeroAprobacion = r.str("fpa_numero_aprobacion");
        p.mon_codigo = r.str("mon_codigo").trimmed();
        // Only a null rate becomes 1; a stored zero is passed on as zero.
        p.tasa = r.isNull("mon_tasa") ? 1 : r.dbl("mon_tasa");
        p.porcientoCargo = r.dbl("fpa_porciento_cargo");
        p.porcientoItbis = r.dbl("fpa_porciento_itbis");
        filas.append(p);
    }
    return filas;
}

// The rate returned by the lookup is discarded: the operator is read from the global
// gs_operador_tasa, so the call has to come right before the read. Anything other than "/" counts
// as Directo.
OperadorTasa OperadorConversion(const QString& mon_codigo, const QString& monedaDocumento,
                                const QDate& fecha)
{
    ObtenerTasaConversion(mon_codigo, monedaDocumento, fecha.toString("dd/MM/yyyy"));
    return gs_operador_tasa == "/" ? OperadorTasa::Inverso : OperadorTasa::Directo;
}

QList<factura::FormaPago> FormasPagoDeDesglose(const QList<PagoDesglose>& pagos, double ratioItbis,
                                               bool itbisSobreSubtotal, const QString& monedaBase)
{
    QList<factura::FormaPago> filas;
    const double ratio = num::redondear(ratioItbis, 2);
    for (const PagoDesglose& p : pagos) {
        if (num::compararMontos(p.monto, 0) <= 0 || p.fpa_codigo.trimmed().isEmpty()) continue;
        factura::FormaPago f;
        // Numbered from the rows kept so far, so skipped rows leave no gaps.
        f.fpa_item = static_cast<int>(filas.size()) + 1;
        f.fpa_codigo = p.fpa_codigo.trimmed().toUpper();
        f.fpa_monto = num::redondearMonto(p.monto);
        f.fpa_porciento_cargo = p.porcientoCargo;
        f.fpa_monto_cargo = num::redondearMonto(p.porcientoCargo / 100 * p.monto);
        f.fpa_porciento_itbis = p.porcientoItbis;
        // When the percentage applies to the subtotal, the tax is first taken out of the payment:
        // with a ratio of 0.18, 118.00 gives a base of 100.00, and 2 percent of it is 2.00 instead
        // of 2.36.
        const double base = itbisSobreSubtotal ? p.monto / (ratio + 1) : p.monto;
        f.fpa_monto_itbis = num::redondearMonto(p.porcientoItbis / 100 * base);
        const bool sinMoneda = p.mon_codigo.trimmed().isEmpty();
        // A row without a currency is stored in the base one at rate 1, and its own rate is
        // ignored.
        f.mon_codigo = sinMoneda ? monedaBase.trimmed() : p.mon_codigo.trimmed();
        f.mon_tasa = sinMoneda ? 1 : p.tasa;
        f.fpa_numero_tarjeta = p.numeroTarjeta;
        f.fpa_numero_aprobacion = p.numeroAprobacion;
        filas.append(f);
    }
    return filas;
}
