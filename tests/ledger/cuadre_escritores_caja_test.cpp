// The writers' table, the desk's side of selling (see ledger/cuadre_escritores.h): the payment-form
// change of a sale, the point of sale's financed sale and its card vouchers, the desk's opening
// float and count, the disbursements saved again after their posting and the commission closing.
#include <gtest/gtest.h>

#include <QMap>
#include <QScopeGuard>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "core/context/globals.h"
#include "core/cuadrecontable.h"
#include "core/saldoscliente.h"
#include "invoicing/desactualizacionfactura.h"
#include "invoicing/desglosepagos.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/lineas_reglas.h"
#include "invoicing/posteofactura.h"
#include "ledger/cuadre_escritores.h"
#include "ledger/lineascontables.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "pos/aperturacaja.h"
#include "pos/conteocaja.h"
#include "pos/desembolsos.h"
#include "pos/desembolsos_lista.h"
#include "pos/tarjetapvta.h"
#include "pos/ventapos.h"
#include "sales/comisiones.h"
#include "sales/formaspago_factura.h"
#include "support/datos.h"
#include "support/puntoventa_prueba.h"
#include "support/rechazo.h"

namespace {

using factura::Factura;
using factura::FormaPago;
using prueba::Cuadre;
using prueba::DeCentavos;
using prueba::DividirRedondeando;
using prueba::EnCentavos;
using prueba::LineaSorteada;

// A rate of four decimals in ten-thousandths.
qint64 diezmilesimas(double tasa)
{
    return std::llround(tasa * 10000);
}

// Cents of a currency at a rate of four decimals, in cents of the company's currency.
qint64 convertir(qint64 centavos, double tasa)
{
    return DividirRedondeando(centavos * diezmilesimas(tasa), 10000);
}

// The rows of a table under a condition as "col:col:..." texts in key order: what a refused step
// must leave as it was.
QStringList guardadas(db::Connection& c, const QString& tabla, const QString& donde, const QString& orden)
{
    db::Query q(c, "select * from " + tabla + " where " + donde + " order by " + orden);
    q.open();
    QStringList out;
    for (const db::Row& r : q.rows()) {
        QStringList v;
        for (const QString& col : r.columnNames()) {
            const QVariant x = r.value(col);
            v << (x.typeId() == QMetaType::Double ? QString::number(x.toDouble(), 'f', 4)
                                                  : x.toString().trimmed());
        }
        out << v.join(':');
    }
    return out;
}

// The company of the invoices ready for the point of sale too: the desk open, the accounts of the
// sales by income account, dollars DL on 1106, the card TJ charging its surcharge and tax, the
// rounding-difference account 6999, and the advance RC 7 large enough for any sale.
class CuadreCajaVentas : public Cuadre {
  protected:
    void SetUp() override
    {
        Cuadre::SetUp();
        if (HasFatalFailure()) return;
        prueba::puestoVenta(c(), {});
        gs_usr_codigo = "ANA";
        ejecutar("update articulos set art_ind_facturable = 'S', art_aplica_descuento = 'S'");
        ejecutar("update clientes set clt_paga_itbis = 'S'");
        prueba::cuentasVentaPvta(c());
        ejecutar("update sublineas set cat_ingreso = '4105'");
        ejecutar("update articulos_almacen set ara_existencia = 100000000");
        ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
        ejecutar("update formas_pago set fpa_aplicar_cargo = 'S' where fpa_codigo = 'TJ'");
        ejecutar("update parametros_fac set par_itbis_tarjeta = 18");
        ejecutar("update parametros_con set cat_diferencia_redondeo = '6999'");
        ejecutar("update transacciones_cxc set cxc_monto_original = 900000000,"
                 " cxc_balance = 900000000 where tdo_codigo = 'RC' and cxc_codigo = 7");
        // The customer's balance is his open rows, as every writer keeps it: the advance counts.
        RecalcularSaldosClientes(c());
        formaPagoDolares();
        // Posting a sale with an advance writes the advance's credit and debit notes.
        for (const char* t : {"NC", "ND"})
            prueba::tipoDocumento(c(), {.tdo = t, .tipo = "RI", .afectaExistencia = "N"});
        ejecutar("update parametros_cxc set tdo_nc = 'NC', tdo_nd = 'ND'");
        (*mensajes)->setFallback(true);
    }

    // The drawn lines as the till prices them: article A2, the shown price with or without tax.
    static prueba::VentaPvtaPrueba ventaDe(const QString& tdo, const QList<LineaSorteada>& ls)
    {
        prueba::VentaPvtaPrueba v;
        v.tdo = tdo;
        v.transparentarItbis = !ls.isEmpty() && ls.first().incluido;
        for (const LineaSorteada& l : ls)
            v.lineas << prueba::LineaVentaPrueba{.art = "A2",
                                                 .cantidad = l.cantidad,
                                                 .precio = l.precio,
                                                 .pdescuento = l.pdescuento,
                                                 .itbis = double(l.tasa)};
        return v;
    }
    static factura::AnticipoAplicado anticipo(qint64 centavos)
    {
        factura::AnticipoAplicado a;
        a.loc_codigo = "01";
        a.tdo_codigo = "RC";
        a.cxc_codigo = 7;
        a.ana_monto = DeCentavos(centavos);
        a.cxc_pendiente = DeCentavos(centavos);
        return a;
    }
    // Debits less credits of an invoice's accounting lines on the accounts, in cents.
    qint64 saldoCuentas(const QString& tdo, qint64 n, const QStringList& cuentas)
    {
        return prueba::MontoConsulta(
            c(),
            "select sum(tdc_debito - tdc_credito) from facturas_detalle_contable"
            " where tdo_codigo = :t and fac_codigo = :n and cat_codigo in ('" +
                cuentas.join("', '") + "')",
            {{"t", tdo}, {"n", n}});
    }
};

// ---------------------------------------------------------------- payment-form change

// The row: a cash sale of drawn lines (through the invoice save, or the point of sale, which
// books by income account), an advance one time in three, posted one time in two; then the
// payment forms changed as the window hands them over: pesos, dollars at a drawn rate and card,
// adding up to the net within what the breakdown accepts. Worked apart: what each row leaves in
// the desk (the advance off the pesos first), the ledger's money lines at the rows' rates, the
// advance's account and the rounding-difference account the rest of the net. Refused: a
// breakdown that does not add up, and a sale whose lines a journal entry took.
class CuadreFormasPagoFactura : public CuadreCajaVentas {};
QUIMBO_EN_MOTORES(CuadreFormasPagoFactura);

TEST_P(CuadreFormasPagoFactura, DrawnChangesKeepTheLedgerWithTheDesk)
{
    const QStringList dinero{"1101", "1103", "1106", "2202", "2203"};
    prueba::Recorrer(54101, 8, [&](prueba::Sorteo& s) {
        const QList<LineaSorteada> ls = s.lineasDeUnaTasa(3);
        const qint64 neto = prueba::Totales(ls).neto;
        const bool pvta = s.una(2);
        const qint64 adelanto = s.una(3) ? EnCentavos(s.monto(0.01, DeCentavos(neto))) : 0;
        s.anotar(QString("%1 %2, advance %3")
                     .arg(pvta ? "till" : "invoice", prueba::Texto(ls))
                     .arg(DeCentavos(adelanto), 0, 'f', 2));
        if (neto == 0) return;  // nothing was paid: no breakdown to change
        qint64 n = 0;
        if (pvta) {
            prueba::VentaPvtaPrueba v = ventaDe("FD", ls);
            v.pagos = {{.fpa = "EF", .monto = DeCentavos(neto), .mon = gs_mon_codigo}};
            if (adelanto) v.anticipos = {anticipo(adelanto)};
            const pvta::ResultadoGrabacion r = prueba::grabarVentaPvta(c(), v);
            ASSERT_TRUE(r.grabada) << mensajesTexto().toStdString();
            EXPECT_TRUE(r.posteada) << mensajesTexto().toStdString();
            n = v.venta.fac_codigo;
        } else {
            ContextoLineas k;
            Factura f = facturaDe("FD", ls, k);
            f.formasPago = {FormaPago{1, "EF", f.encabezado.fac_neto}};
            if (adelanto) f.anticipos = {anticipo(adelanto)};
            e = estado();
            GrabacionFactura g;
            g.verificarExistencias = k;
            ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();
            n = f.clave.fac_codigo;
            if (s.una(2)) {
                db::Transaction t(c());
                ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), "FD", n); }), "");
                t.commit();
            }
        }
        const QString donde = "tdo_codigo = 'FD' and fac_codigo = " + QString::number(n);

        // The new rows: dollars at a drawn rate, a card, the pesos the rest of what is handed
        // over, which is the net give or take what the breakdown accepts, or, refused, more.
        const bool rehusada = s.rechazo();
        const qint64 objetivo =
            neto + (rehusada ? (s.una(2) ? 1 : -1) * s.entero(21, 500) : s.holgura());
        qint64 resto = objetivo;
        qint64 dolares = 0, tarjeta = 0, pesos = 0;
        const double tasa = s.tasaCambio();
        if (s.una(2) && resto > 0) {
            const qint64 tope = resto * 10000 / diezmilesimas(tasa);
            if (tope > 0) dolares = 1 + qint64(s.entero(0, int(std::min<qint64>(tope - 1, 2000000000))));
            resto -= convertir(dolares, tasa);
        }
        if (s.una(3) && resto > 1) {
            tarjeta = EnCentavos(s.monto(0.01, DeCentavos(resto - 1)));
            resto -= tarjeta;
        }
        if (resto > 0) pesos = resto;
        QList<PagoDesglose> pagos;
        auto fila = [&](const char* fpa, qint64 centavos, const QString& mon, double t) {
            PagoDesglose p;
            p.fpa_codigo = fpa;
            p.monto = DeCentavos(centavos);
            p.mon_codigo = mon;
            p.tasa = t;
            formaspago::AplicarCargo(c(), p, 18);
            pagos << p;
        };
        // In a drawn order: the advance comes off the pesos first wherever they stand.
        const bool dolaresPrimero = s.una(2);
        if (dolares && dolaresPrimero) fila("DL", dolares, "US", tasa);
        if (pesos) fila("EF", pesos, gs_mon_codigo, 1);
        if (tarjeta) fila("TJ", tarjeta, gs_mon_codigo, 1);
        if (dolares && !dolaresPrimero) fila("DL", dolares, "US", tasa);
        const qint64 entregado = pesos + tarjeta + convertir(dolares, tasa);
        const bool enDiario = !rehusada && s.una(6);
        s.anotar(QString("to %1 pesos, %2 card, US %3 at %4%5")
                     .arg(DeCentavos(pesos), 0, 'f', 2)
                     .arg(DeCentavos(tarjeta), 0, 'f', 2)
                     .arg(DeCentavos(dolares), 0, 'f', 2)
                     .arg(tasa, 0, 'f', 4)
                     .arg(enDiario ? ", its lines in a journal entry" : ""));
        if (enDiario) {
            QList<QVariantList> claves;
            db::Query l(c(), "select tdc_item from facturas_detalle_contable where " + donde);
            l.open();
            for (const db::Row& r : l.rows())
                claves << QVariantList{"01", "01", "FD", n, r.integer("tdc_item")};
            db::Transaction t(c());
            MarcarLineasTomadas(c(), "facturas_detalle_contable", claves, "CD", 1);
            t.commit();
        }

        auto estadoGuardado = [&] {
            return guardadas(c(), "facturas_formas_pago", donde, "fpa_item") +
                   guardadas(c(), "cuadre_caja_detalle",
                         "tdo_codigo = 'FD' and trs_numero = " + QString::number(n), "ccd_item") +
                   guardadas(c(), "facturas_detalle_contable", donde, "tdc_item");
        };
        const QStringList antes = estadoGuardado();
        const std::optional<formaspago::Factura> f = formaspago::LeerFactura(c(), "FD", n);
        ASSERT_TRUE(f.has_value());
        const bool grabada = formaspago::GrabarFormasPago(c(), *f, pagos);
        if (rehusada || pagos.isEmpty() || std::llabs(entregado - neto) > 20 || enDiario) {
            EXPECT_FALSE(grabada) << "refused";
            EXPECT_EQ((*mensajes)->last(),
                      enDiario ? QStringLiteral("Esta factura ya está en una entrada de diario; su "
                                                "forma de pago no puede cambiarse.")
                               : kDesgloseNoCuadra);
            EXPECT_EQ(estadoGuardado(), antes) << "nothing written";
            return;
        }
        ASSERT_TRUE(grabada) << mensajesTexto().toStdString();

        // What each row leaves in the desk: the advance off the pesos and the card, in row
        // order, then off the dollars at their rate; what it leaves of those stays in dollars.
        qint64 queda = adelanto;
        auto quitar = [&](qint64 monto) {
            const qint64 x = std::min(monto, queda);
            queda -= x;
            return monto - x;
        };
        const qint64 pesosCaja = quitar(pesos);
        const qint64 tarjetaCaja = quitar(tarjeta);
        qint64 dolaresCaja = dolares;
        if (dolares && queda > 0) {
            const qint64 convertidos = convertir(dolares, tasa);
            const qint64 tomado = std::min(convertidos, queda);
            dolaresCaja = tomado == convertidos
                              ? 0
                              : DividirRedondeando((convertidos - tomado) * 10000, diezmilesimas(tasa));
        }
        QMap<QString, qint64> caja{{gs_mon_codigo, pesosCaja + tarjetaCaja}, {"US", dolaresCaja}};
        caja.removeIf([](auto x) { return x.value() == 0; });
        QMap<QString, qint64> guardada = prueba::Caja(c(), "FD", n);
        guardada.removeIf([](auto x) { return x.value() == 0; });
        EXPECT_EQ(guardada, caja) << "the desk";
        EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(fpa_monto) from facturas_formas_pago where " +
                                                 donde + " and fpa_codigo = 'DL'"),
                  dolares)
            << "the dollars handed over";

        const qint64 enCaja = pesosCaja + tarjetaCaja + convertir(dolaresCaja, tasa);
        EXPECT_EQ(saldoCuentas("FD", n, dinero), enCaja) << "the ledger's money lines";
        EXPECT_EQ(saldoCuentas("FD", n, {"2105"}), adelanto) << "the advance";
        EXPECT_EQ(saldoCuentas("FD", n, {"6999"}), neto - enCaja - adelanto)
            << "the rounding-difference account";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    prueba::VerificarEscritos(c());
}

// A cash sale of 1,000.00 paid 400.00 in cash and 600.00 by card (5 % surcharge and 18 % tax on
// it: 30.00 and 108.00) with an advance of 950.00: the desk keeps 50.00 of the card, and the
// card's surcharge and tax in the ledger are the part of them that goes with it (2.50 and 9.00),
// its account the rest (38.50); the detail was once refused as unbalanced. Changed to 1,000.00 by
// card, the same part of the new row's.
TEST_P(CuadreFormasPagoFactura, AnAdvanceOverTheCardKeepsItsLinesWithTheDesk)
{
    ContextoLineas k;
    Factura f = facturaDe("FD", {LineaSorteada{.cantidad = 1, .precio = 1000, .tasa = 0}}, k);
    FormaPago tarjeta{2, "TJ", 600};
    tarjeta.fpa_porciento_cargo = 5;
    tarjeta.fpa_monto_cargo = 30;
    tarjeta.fpa_porciento_itbis = 18;
    tarjeta.fpa_monto_itbis = 108;
    f.formasPago = {FormaPago{1, "EF", 400}, tarjeta};
    f.anticipos = {anticipo(95000)};
    e = estado();
    GrabacionFactura g;
    g.verificarExistencias = k;
    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();
    const qint64 n = f.clave.fac_codigo;
    auto libro = [&] {
        return QList<qint64>{saldoCuentas("FD", n, {"1101"}), saldoCuentas("FD", n, {"1103"}),
                             saldoCuentas("FD", n, {"2202"}), saldoCuentas("FD", n, {"2203"}),
                             saldoCuentas("FD", n, {"2105"}), prueba::Caja(c(), "FD", n).value(gs_mon_codigo)};
    };
    EXPECT_EQ(libro(), (QList<qint64>{0, 3850, 900, 250, 95000, 5000}))
        << "cash, card, card tax, surcharge, advance; the desk";

    PagoDesglose p;
    p.fpa_codigo = "TJ";
    p.monto = 1000;
    p.mon_codigo = gs_mon_codigo;
    formaspago::AplicarCargo(c(), p, 18);
    const std::optional<formaspago::Factura> x = formaspago::LeerFactura(c(), "FD", n);
    ASSERT_TRUE(x.has_value());
    ASSERT_TRUE(formaspago::GrabarFormasPago(c(), *x, {p})) << mensajesTexto().toStdString();
    EXPECT_EQ(libro(), (QList<qint64>{0, 3850, 900, 250, 95000, 5000}));
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

// A cash sale of 4.51 with an advance of 0.18, changed to 0.12 in pesos and US 0.08 at 56.8568
// (4.55): the advance takes the pesos and 0.06 of the dollars, whose rest turns back to the same
// US 0.08; the desk holds them, the ledger books them at 4.55, and the 0.22 the sale did not ask
// for (0.16 over, and the 0.06 the dollars could not give back) goes to the rounding-difference
// account; once refused as unbalanced.
TEST_P(CuadreFormasPagoFactura, AnAdvanceReachingTheDollarsLeavesTheirCentToTheRoundingAccount)
{
    ContextoLineas k;
    const LineaSorteada l{.cantidad = 5, .precio = 0.906, .pdescuento = 0.5, .tasa = 18, .incluido = true};
    ASSERT_EQ(l.esperado().neto, 451);
    Factura f = facturaDe("FD", {l}, k);
    f.formasPago = {FormaPago{1, "EF", 4.51}};
    f.anticipos = {anticipo(18)};
    e = estado();
    GrabacionFactura g;
    g.verificarExistencias = k;
    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();
    const qint64 n = f.clave.fac_codigo;
    auto pago = [](const char* fpa, double monto, const QString& mon, double tasa) {
        PagoDesglose p;
        p.fpa_codigo = fpa;
        p.monto = monto;
        p.mon_codigo = mon;
        p.tasa = tasa;
        return p;
    };
    const std::optional<formaspago::Factura> x = formaspago::LeerFactura(c(), "FD", n);
    ASSERT_TRUE(x.has_value());
    ASSERT_TRUE(formaspago::GrabarFormasPago(
        c(), *x, {pago("EF", 0.12, gs_mon_codigo, 1), pago("DL", 0.08, "US", 56.8568)}))
        << mensajesTexto().toStdString();
    QMap<QString, qint64> caja = prueba::Caja(c(), "FD", n);
    caja.removeIf([](auto y) { return y.value() == 0; });
    EXPECT_EQ(caja, (QMap<QString, qint64>{{"US", 8}}));
    EXPECT_EQ(saldoCuentas("FD", n, {"1101", "1106"}), 455) << "the ledger's money";
    EXPECT_EQ(saldoCuentas("FD", n, {"2105"}), 18) << "the advance";
    EXPECT_EQ(saldoCuentas("FD", n, {"6999"}), -22) << "the rounding-difference account";
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

// ---------------------------------------------------------------- point of sale, financed

// The row: a sale of drawn lines on the financed type FP at the till, an initial paid in cash or
// none, a drawn count of instalments, posted at its save and then unposted. Worked apart: the
// instalments (the remainder over the count to the cent, the last the rest), what is owed, the
// initial in the desk under its own document, the ledger's receivable and cash; unposting gives
// back every balance. Refused: a plan that does not add up to the sale.
class CuadreFinanciadaPvta : public CuadreCajaVentas {
  protected:
    QStringList saldos()
    {
        QStringList s = prueba::Saldos(c(), "articulos_almacen", {"alm_codigo", "art_codigo"},
                                       {"ara_existencia"});
        s.append(prueba::Saldos(c(), "clientes", {"clt_codigo"}, {"clt_balance"}));
        s.append(prueba::Saldos(c(), "transacciones_cxc", {"tdo_codigo", "cxc_codigo", "cxc_item"},
                                {"cxc_balance"}, "cxc_estado <> 'R' and cxc_balance <> 0"));
        return s;
    }
};
QUIMBO_EN_MOTORES(CuadreFinanciadaPvta);

TEST_P(CuadreFinanciadaPvta, DrawnFinancedSalesPostedAndUnposted)
{
    prueba::Recorrer(54102, 6, [&](prueba::Sorteo& s) {
        const QList<LineaSorteada> ls = s.lineasDeUnaTasa(3);
        const qint64 neto = prueba::Totales(ls).neto;
        if (neto < 2) return;  // nothing to finance: the till refuses the plan's dialog
        const qint64 inicial = s.una(3) ? 0 : EnCentavos(s.monto(0.01, DeCentavos(neto / 2)));
        const int cuotas = s.cuotas();
        const bool rehusada = s.rechazo();
        const qint64 restante = neto - inicial + (rehusada ? s.entero(51, 5000) : 0);
        s.anotar(QString("%1, initial %2, %3 instalments%4")
                     .arg(prueba::Texto(ls))
                     .arg(DeCentavos(inicial), 0, 'f', 2)
                     .arg(cuotas)
                     .arg(rehusada ? ", a plan that does not add up" : ""));
        prueba::VentaPvtaPrueba v = ventaDe("FP", ls);
        factura::PlanFinanciamiento p;
        p.fac_inicial = DeCentavos(inicial);
        p.fpa_codigo = "EF";
        p.fac_restante = DeCentavos(restante);
        p.fac_cuotas = cuotas;
        p.fac_dia_pago = 2;
        p.fac_vence_pcuota = QDate(2026, 4, 2);
        v.plan = p;
        const QStringList antes = saldos();
        const int facturas = contar("facturas");
        const pvta::ResultadoGrabacion r = prueba::grabarVentaPvta(c(), v);
        if (rehusada) {
            EXPECT_FALSE(r.grabada);
            EXPECT_TRUE((*mensajes)->contains(
                "STOP!!! Hay diferencia entre el desglose y el total de la factura."))
                << mensajesTexto().toStdString();
            EXPECT_EQ(contar("facturas"), facturas) << "nothing written";
            EXPECT_EQ(saldos(), antes);
            return;
        }
        ASSERT_TRUE(r.grabada) << mensajesTexto().toStdString();
        ASSERT_TRUE(r.posteada) << mensajesTexto().toStdString();
        const qint64 n = v.venta.fac_codigo;
        const QString donde = " where tdo_codigo = 'FP' and fac_codigo = " + QString::number(n);
        prueba::VerificarLineas(lineasFactura(donde), ls);
        prueba::VerificarEncabezado(encabezadoFactura(donde), lineasFactura(donde), neto);

        // The instalments: the remainder over the count to the cent (down when up would leave
        // the last below 0), the last what is left.
        const qint64 financiado = neto - inicial;
        qint64 regular = DividirRedondeando(financiado, cuotas);
        if (regular * (cuotas - 1) > financiado) regular = financiado / cuotas;
        QList<qint64> esperadas(cuotas, regular);
        esperadas.last() = financiado - regular * (cuotas - 1);
        db::Query q(c(), "select pag_codigo, cxc_monto_original, cxc_balance from transacciones_cxc"
                         " where tdo_codigo = 'FP' and cxc_codigo = :n order by cxc_item");
        q.bind("n", n).open();
        QList<qint64> guardadas;
        qint64 balance = 0;
        for (const db::Row& x : q.rows()) {
            balance += EnCentavos(x.dbl("cxc_balance"));
            if (x.str("pag_codigo").trimmed() != "INI") guardadas << EnCentavos(x.dbl("cxc_monto_original"));
        }
        EXPECT_EQ(guardadas, esperadas) << "the instalments";
        EXPECT_EQ(balance, financiado) << "what is owed";
        db::Query d(c(), "select cxc_tdo_codigo, cxc_codigo from facturas_desglose" + donde);
        d.open();
        const qint64 enCaja = prueba::Caja(c(), "FP", n).value(gs_mon_codigo) +
                              (inicial ? prueba::Caja(c(), d.str("cxc_tdo_codigo").trimmed(),
                                                      d.integer("cxc_codigo"))
                                             .value(gs_mon_codigo)
                                       : 0);
        EXPECT_EQ(enCaja, inicial) << "the desk";
        EXPECT_EQ(saldoCuentas("FP", n, {"1102"}), financiado) << "the ledger's receivable";
        EXPECT_EQ(saldoCuentas("FP", n, {"1101"}), inicial) << "the ledger's cash";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());

        ASSERT_EQ(prueba::rechazo([&] { DesactualizarFactura(c(), "FP", n, "PRUEBA"); }), "");
        EXPECT_EQ(saldos(), antes) << "what unposting gives back";
    });
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- point of sale, card vouchers

// The row: sales at the till paid part by card, each charge's voucher kept as the terminal
// approved it and bound by the sale's save, some returned or annulled, then the terminal's batch
// closed. Worked apart: each voucher holds the card's payment row and the desk's card row, and
// the closing report adds up the sales, the returns and, at 0, the annulled.
class CuadreVoucherTarjeta : public CuadreCajaVentas {
  protected:
    static QHash<QString, QString> respuesta(qint64 monto, qint64 itbis, int referencia)
    {
        return {{"transaction_authorizationnumber", QString::number(100000 + referencia)},
                {"amount", QString::number(monto)},
                {"tax", QString::number(itbis)},
                {"othertaxes", "0"},
                {"host_value", "3"},
                {"mode_description", "CHIP"},
                {"card_product", "VISA"},
                {"card_cardnumber", "************4242"},
                {"card_holdername", "CLIENTE DE PRUEBA"},
                {"transaction_reference", QString::number(referencia)},
                {"transaction_retrievalreference", QString::number(900000 + referencia)},
                {"transaction_datatime", "09/03/2026 10:15:30 AM"},
                {"terminalid", "T0042"},
                {"signature", "null"}};
    }
};
QUIMBO_EN_MOTORES(CuadreVoucherTarjeta);

TEST_P(CuadreVoucherTarjeta, DrawnCardChargesBoundReturnedAndClosed)
{
    qint64 ventas = 0, devueltas = 0;
    int referencia = 0, cerrar = 0;
    prueba::Recorrer(54103, 6, [&](prueba::Sorteo& s) {
        const QList<LineaSorteada> ls = s.lineasDeUnaTasa(2);
        const qint64 neto = prueba::Totales(ls).neto;
        if (neto < 2) return;  // nothing to charge
        const qint64 tarjeta = EnCentavos(s.monto(0.01, DeCentavos(neto)));
        const int fin = s.entero(0, 2);  // 0 kept, 1 returned, 2 annulled
        s.anotar(QString("%1, card %2, %3")
                     .arg(prueba::Texto(ls))
                     .arg(DeCentavos(tarjeta), 0, 'f', 2)
                     .arg(QStringList{"kept", "returned", "annulled"}.at(fin)));
        prueba::VentaPvtaPrueba v = ventaDe("FD", ls);
        v.pagos = {{.fpa = "TJ", .monto = DeCentavos(tarjeta), .mon = gs_mon_codigo}};
        if (neto > tarjeta)
            v.pagos << prueba::PagoVentaPrueba{.fpa = "EF", .monto = DeCentavos(neto - tarjeta),
                                               .mon = gs_mon_codigo};
        const qint64 itbis = DividirRedondeando(tarjeta * prueba::Totales(ls).impuesto, neto);
        const qint64 id = pvta::GuardarVoucherTarjeta(c(), respuesta(tarjeta, itbis, ++referencia), "TJ", false);
        v.vouchers = {id};
        const pvta::ResultadoGrabacion r = prueba::grabarVentaPvta(c(), v);
        ASSERT_TRUE(r.grabada) << mensajesTexto().toStdString();
        const qint64 n = v.venta.fac_codigo;
        db::Query t(c(), "select tdo_codigo, trs_numero, item, amount, tax from transaccion_tarjeta"
                         " where tarjetaid = :id");
        t.bind("id", id).open();
        EXPECT_EQ(QString("%1 %2 %3").arg(t.str("tdo_codigo").trimmed()).arg(t.integer("trs_numero")).arg(t.integer("item")),
                  QString("FD %1 1").arg(n))
            << "bound to the sale";
        EXPECT_EQ(EnCentavos(t.dbl("amount")), tarjeta) << "the voucher";
        EXPECT_EQ(EnCentavos(t.dbl("tax")), itbis) << "the voucher's tax";
        EXPECT_EQ(prueba::MontoConsulta(c(),
                                        "select sum(trs_monto) from cuadre_caja_detalle where"
                                        " tdo_codigo = 'FD' and trs_numero = :n and fpa_codigo = 'TJ'",
                                        {{"n", n}}),
                  tarjeta)
            << "the desk's card row";
        EXPECT_EQ(saldoCuentas("FD", n, {"1101", "1103", "2202", "2203"}), neto) << "the ledger's money";
        ventas += tarjeta;
        if (fin == 1) {
            const QHash<QString, QString> d = respuesta(tarjeta, itbis, ++referencia);
            ASSERT_EQ(prueba::rechazo([&] { pvta::MarcarVoucherTarjeta(c(), id, "Devuelto", &d, "TJ"); }), "");
            devueltas += tarjeta;
        } else if (fin == 2) {
            ASSERT_EQ(prueba::rechazo([&] { pvta::MarcarVoucherTarjeta(c(), id, "Anulado"); }), "");
            ventas -= tarjeta;
        }
        ++cerrar;
    });
    pvta::TotalesCierreTarjeta totales;
    const QList<db::Row> abiertos = pvta::VouchersAbiertosTerminal(c(), "T0042");
    pvta::LineasCierreTarjeta(abiertos, {.terminal = "T0042"}, &totales);
    EXPECT_EQ(EnCentavos(totales.montoVentas), ventas) << "the batch's sales";
    EXPECT_EQ(EnCentavos(totales.montoDevoluciones), -devueltas) << "the batch's returns, taken off";
    EXPECT_EQ(pvta::CerrarLoteTarjeta(c(), "T0042", "20260309101530"), int(abiertos.size()));
    EXPECT_TRUE(pvta::VouchersAbiertosTerminal(c(), "T0042").isEmpty());
    EXPECT_GT(cerrar, 0);
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- desk opening and count

// The row: the desk opened with a drawn float in pesos and in dollars, the shift's count saved
// with drawn pieces of every denomination and drawn amounts of the other forms, then the shift
// closed. Worked apart: each float, each denomination's total, the forms and the total. Refused
// one time in eight each: a negative float, count of a piece or amount of a form, with
// nothing written.
class CuadreAperturaConteo : public Cuadre {
  protected:
    void SetUp() override
    {
        Cuadre::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("update localidades set div_codigo = 'D1' where loc_codigo = '01'");
        prueba::siFalta(c(), "caja", {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "C1"}});
        ejecutar("update caja set caj_estado = 'C' where caj_codigo = 'C1'");
        prueba::siFalta(c(), "usuarios", {{"usr_codigo", "ANA"}}, {{"usr_nombre", "ANA"}});
    }
    QStringList guardado()
    {
        return guardadas(c(), "cuadre_caja_moneda", "caj_codigo = 'C1'", "cca_turno, mon_codigo") +
               guardadas(c(), "cuadre_caja_detalle_efectivo", "caj_codigo = 'C1'", "turno, mon_codigo") +
               guardadas(c(), "caja", "caj_codigo = 'C1'", "loc_codigo");
    }
};
QUIMBO_EN_MOTORES(CuadreAperturaConteo);

TEST_P(CuadreAperturaConteo, DrawnFloatsAndCountsAreStoredAsTyped)
{
    const QString negativo = QStringLiteral("El monto no puede ser negativo.");
    prueba::Recorrer(54104, 8, [&](prueba::Sorteo& s) {
        const QString turno = QString("%1%2").arg(s.semilla() % 97).arg(100 + s.documento());
        const QDate dia = QDate(2026, 5, 1).addDays(int(s.semilla() % 7) * 400 + s.documento());
        const qint64 pesos = s.una(4) ? 0 : EnCentavos(s.montoAmplio());
        const qint64 dolares = s.una(2) ? 0 : EnCentavos(s.montoAmplio());
        const bool aperturaRehusada = s.rechazo();
        s.anotar(QString("float %1 and US %2%3")
                     .arg(DeCentavos(pesos), 0, 'f', 2)
                     .arg(DeCentavos(dolares), 0, 'f', 2)
                     .arg(aperturaRehusada ? ", one negative" : ""));
        AperturaCaja a{.cia_codigo = "01", .div_codigo = "D1", .loc_codigo = "", .loc_trabajo = "01",
                       .usr_codigo = "ANA", .caj_codigo = "C1", .fecha = dia, .hora = "08:00",
                       .turno = turno,
                       .monedas = {{gs_mon_codigo, DeCentavos(pesos)}, {"US", DeCentavos(dolares)}}};
        if (aperturaRehusada) {
            a.monedas[s.entero(0, 1)].monto = -s.montoAmplio();
            const QStringList antes = guardado();
            EXPECT_EQ(prueba::rechazo([&] { AbrirCaja(c(), a); }), negativo);
            EXPECT_EQ(guardado(), antes) << "nothing written";
            return;
        }
        ASSERT_EQ(prueba::rechazo([&] { AbrirCaja(c(), a); }), "");
        for (const auto& [mon, monto] : {std::pair{gs_mon_codigo, pesos}, std::pair{QString("US"), dolares}})
            EXPECT_EQ(prueba::MontoConsulta(c(),
                                            "select cca_balance_inicial from cuadre_caja_moneda"
                                            " where caj_codigo = 'C1' and cca_turno = :t and mon_codigo = :m",
                                            {{"t", turno}, {"m", mon}}),
                      monto)
                << "the float in " << mon.toStdString();

        // The count: pieces of each denomination, the other forms, the total as shown.
        ConteoCaja k;
        k.usr_codigo = "ANA";
        k.fechaFin = dia;
        qint64 efectivo = 0;
        QList<qint64> totales;
        for (size_t i = 0; i < kDenominacionesCaja.size(); ++i) {
            const int piezas = s.una(3) ? 0 : s.entero(1, 5000);
            k.cantidades[i] = piezas;
            totales << qint64(piezas) * kDenominacionesCaja[i] * 100;
            efectivo += totales.last();
        }
        qint64 formas[4];
        for (qint64& x : formas) x = s.una(2) ? 0 : EnCentavos(s.montoAmplio());
        k.efectivo = DeCentavos(efectivo);
        k.tarjeta = DeCentavos(formas[0]);
        k.cheque = DeCentavos(formas[1]);
        k.transferencia = DeCentavos(formas[2]);
        k.otros = DeCentavos(formas[3]);
        const qint64 total = efectivo + formas[0] + formas[1] + formas[2] + formas[3];
        k.total = DeCentavos(total);
        const TurnoCaja t{.cia_codigo = "01", .div_codigo = "D1", .localidades = {"01"},
                          .caj_codigo = "C1", .turno = turno, .fecha = dia, .mon_codigo = gs_mon_codigo};
        if (s.rechazo()) {
            if (s.una(2))
                k.cantidades[size_t(s.entero(0, int(kDenominacionesCaja.size()) - 1))] = -s.entero(1, 50);
            else
                *std::array<double*, 4>{&k.tarjeta, &k.cheque, &k.transferencia, &k.otros}[size_t(s.entero(0, 3))] =
                    -s.montoAmplio();
            s.anotar("a negative count");
            const QStringList antes = guardado();
            EXPECT_EQ(prueba::rechazo([&] { GrabarConteoCaja(c(), t, k); }), negativo);
            EXPECT_EQ(guardado(), antes) << "nothing written";
        } else {
            ASSERT_EQ(prueba::rechazo([&] { GrabarConteoCaja(c(), t, k); }), "");
            db::Query q(c(), "select * from cuadre_caja_detalle_efectivo where caj_codigo = 'C1'"
                             " and turno = :t");
            q.bind("t", turno).open();
            ASSERT_FALSE(q.isEmpty());
            for (size_t i = 0; i < kDenominacionesCaja.size(); ++i) {
                const QString d = QString::number(kDenominacionesCaja[i]);
                EXPECT_EQ(EnCentavos(q.dbl("total_" + d)), totales.at(qsizetype(i))) << d.toStdString();
                EXPECT_EQ(q.dbl("cantidad_" + d), k.cantidades[i]) << d.toStdString();
            }
            db::Query m(c(), "select efectivo, tarjeta, cheque, transferencia, otros, total"
                             " from cuadre_caja_moneda where caj_codigo = 'C1' and cca_turno = :t"
                             " and mon_codigo = :m");
            m.bind("t", turno).bind("m", gs_mon_codigo).open();
            EXPECT_EQ(QList<qint64>({EnCentavos(m.dbl("efectivo")), EnCentavos(m.dbl("tarjeta")),
                                     EnCentavos(m.dbl("cheque")), EnCentavos(m.dbl("transferencia")),
                                     EnCentavos(m.dbl("otros")), EnCentavos(m.dbl("total"))}),
                      QList<qint64>({efectivo, formas[0], formas[1], formas[2], formas[3], total}))
                << "the count's totals";
        }
        ASSERT_EQ(prueba::rechazo([&] { CerrarTurnoCaja(c(), t, "ANA", "ANA"); }), "");
        ejecutar("update caja set caj_estado = 'C' where caj_codigo = 'C1'");
    });
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- disbursements saved again

// The row: disbursements of drawn amounts (a subtotal, its ITBIS one time in two, a withholding
// one time in three that lowers what leaves the desk), saved, posted by print or authorisation,
// and saved again as the screen hands them over: unchanged, their expense split over two
// accounts, their desk line changed, or their total changed. Worked apart: what the desk row
// holds and what the desk's account is credited, both the total less the withholding. Refused:
// a desk line that differs from the desk row (also on the first save), and a posted document
// whose desk row would change; nothing is written then.
class CuadreDesembolsoRegrabado : public Cuadre {
  protected:
    void SetUp() override
    {
        Cuadre::SetUp();
        if (HasFatalFailure()) return;
        prueba::tipoDocumento(c(), {.tdo = "SC", .tipo = "NC", .secuencia = 10});
        ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'SC'");
        prueba::siFalta(c(), "caja", {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "C1"}});
        ejecutar("update caja set caj_estado = 'A', caj_turno = '1', cat_codigo = '1101'"
                 " where caj_codigo = 'C1'");
    }
    QStringList guardado(qint64 n)
    {
        const QString donde = "tdo_codigo = 'SC' and dec_codigo = " + QString::number(n);
        return guardadas(c(), "desembolsos_caja", donde, "dec_codigo") +
               guardadas(c(), "desembolsos_caja_dcontable", donde, "dcd_item") +
               guardadas(c(), "cuadre_caja_detalle",
                     "tdo_codigo = 'SC' and trs_numero = " + QString::number(n), "ccd_item");
    }
    // What the desk row holds and what the desk's account is credited, in cents.
    QPair<qint64, qint64> cajaYCuenta(qint64 n)
    {
        return {prueba::MontoConsulta(c(),
                                      "select sum(trs_monto) from cuadre_caja_detalle"
                                      " where tdo_codigo = 'SC' and trs_numero = :n",
                                      {{"n", n}}),
                prueba::MontoConsulta(c(),
                                      "select sum(dec_credito - dec_debito) from desembolsos_caja_dcontable"
                                      " where tdo_codigo = 'SC' and dec_codigo = :n and cat_codigo = '1101'",
                                      {{"n", n}})};
    }
};
QUIMBO_EN_MOTORES(CuadreDesembolsoRegrabado);

TEST_P(CuadreDesembolsoRegrabado, DrawnDisbursementsSavedAgainAfterPosting)
{
    int aceptadas = 0;
    prueba::Recorrer(54105, 8, [&](prueba::Sorteo& s) {
        const qint64 subtotal = EnCentavos(s.montoAmplio());
        const qint64 itbis = s.una(2) ? DividirRedondeando(subtotal * 18, 100) : 0;
        const qint64 retencion = s.una(3) ? EnCentavos(s.monto(0.01, DeCentavos(std::max<qint64>(itbis, 1)))) : 0;
        const qint64 monto = subtotal + itbis - retencion;
        s.anotar(QString("%1 + ITBIS %2 less %3 withheld")
                     .arg(DeCentavos(subtotal), 0, 'f', 2)
                     .arg(DeCentavos(itbis), 0, 'f', 2)
                     .arg(DeCentavos(retencion), 0, 'f', 2));
        if (monto <= 0) return;  // the window asks for a total above 0
        Desembolso d;
        d.cia_codigo = "01";
        d.loc_codigo = "01";
        d.caj_codigo = "C1";
        d.tdo_codigo = "SC";
        d.dec_fecha = QDate(2026, 5, 4);
        d.dec_beneficiario = "JUAN PEREZ";
        d.cdc_codigo = "01";
        d.dec_concepto = "COMBUSTIBLE";
        d.dec_subtotal = DeCentavos(subtotal);
        d.dec_itbis = DeCentavos(itbis);
        d.dec_otros_impuestos = -DeCentavos(retencion);
        d.dec_monto = DeCentavos(monto);
        d.fpa_codigo = "EF";
        d.caj_turno = "1";
        d.lineas = {{1, "6101", {}, {}, DeCentavos(subtotal + itbis), 0}};
        if (retencion) d.lineas << LineaDesembolso{2, "2301", {}, {}, 0, DeCentavos(retencion)};
        d.lineas << LineaDesembolso{3, "1101", {}, {}, 0, DeCentavos(monto)};

        // One time in eight the first save itself credits the desk another amount.
        if (s.rechazo()) {
            const qint64 otro = monto + s.entero(1, 10000);
            Desembolso x = d;
            x.lineas.first().debito = DeCentavos(otro + retencion);
            x.lineas.last().credito = DeCentavos(otro);
            s.anotar(QString("desk line %1").arg(DeCentavos(otro), 0, 'f', 2));
            const int antes = contar("desembolsos_caja");
            const QString r = prueba::rechazo([&] { GrabarDesembolso(c(), x, "ANA", gs_mon_codigo, {}); });
            EXPECT_TRUE(r.contains(num::formatear(DeCentavos(otro), "#,0.00")) &&
                        r.contains(num::formatear(DeCentavos(monto), "#,0.00")))
                << "refused naming both figures: " << r.toStdString();
            EXPECT_EQ(contar("desembolsos_caja"), antes) << "nothing written";
            return;
        }
        ResultadoDesembolso r;
        ASSERT_EQ(prueba::rechazo([&] { r = GrabarDesembolso(c(), d, "ANA", gs_mon_codigo, {}); }), "");
        d.dec_codigo = r.numero;
        if (s.una(2))
            PostearDesembolsoImpreso(c(), d);
        else
            AutorizarDesembolsos(c(), "01", "01", "C1", {{"SC", r.numero}});
        d.dec_estado = "A";
        EXPECT_EQ(cajaYCuenta(r.numero), qMakePair(monto, monto)) << "saved and posted";

        // Saved again as loaded.
        const int cambio = s.entero(0, 3);
        Desembolso x = d;
        qint64 otro = monto;
        if (cambio == 1) {
            // The expense split over two accounts: the desk keeps what it paid out.
            const qint64 parte = EnCentavos(s.monto(0, DeCentavos(subtotal + itbis)));
            x.lineas.first().debito = DeCentavos(parte);
            x.lineas << LineaDesembolso{4, "6102", {}, {}, DeCentavos(subtotal + itbis - parte), 0};
        } else if (cambio >= 2) {
            otro = monto + (s.una(2) ? 1 : -1) * s.entero(1, int(std::min<qint64>(monto - 1, 100000)) + 1);
            if (otro <= 0) otro = monto + 1;
            x.lineas.first().debito = DeCentavos(otro + retencion);
            x.lineas.last().credito = DeCentavos(otro);
            // 3: the header's total follows, as it would if the subtotal were typed again.
            if (cambio == 3) {
                x.dec_subtotal = DeCentavos(otro + retencion - itbis);
                x.dec_monto = DeCentavos(otro);
            }
        }
        s.anotar(QString("saved again: %1, desk line %2")
                     .arg(QStringList{"unchanged", "expense split", "desk line changed",
                                      "total changed"}
                              .at(cambio))
                     .arg(DeCentavos(otro), 0, 'f', 2));
        const QStringList antes = guardado(r.numero);
        const QString rehusado =
            prueba::rechazo([&] { GrabarDesembolso(c(), x, "ANA", gs_mon_codigo, {}); });
        if (cambio >= 2) {
            EXPECT_NE(rehusado, "") << "refused";
            if (cambio == 2)
                EXPECT_TRUE(rehusado.contains(num::formatear(DeCentavos(otro), "#,0.00")) &&
                            rehusado.contains(num::formatear(DeCentavos(monto), "#,0.00")))
                    << "naming both figures: " << rehusado.toStdString();
            else
                EXPECT_EQ(rehusado, kDesembolsoActualizado);
            EXPECT_EQ(guardado(r.numero), antes) << "nothing written";
        } else {
            EXPECT_EQ(rehusado, "");
            ++aceptadas;
        }
        EXPECT_EQ(cajaYCuenta(r.numero), qMakePair(monto, monto)) << "the desk and its account";
        EXPECT_EQ(prueba::MontoConsulta(c(),
                                        "select sum(dec_debito - dec_credito) from desembolsos_caja_dcontable"
                                        " where tdo_codigo = 'SC' and dec_codigo = :n",
                                        {{"n", r.numero}}),
                  0)
            << "the lines balance";
    });
    EXPECT_GT(aceptadas, 0);
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- commission closing

// The row: sales of drawn lines by two sellers, each line at a drawn commission rate, part paid
// by card with its surcharge, their fortnight closed, and at month end the second fortnight with
// the seller's scale. Worked apart: each invoice's surcharge shared over its lines by their
// subtotals (the last line the rest), each line's commission on its subtotal less its share,
// each seller's sales and commission, the scale's deduction on the month and what is paid.
class CuadreCierreComision : public CuadreCajaVentas {};
QUIMBO_EN_MOTORES(CuadreCierreComision);

TEST_P(CuadreCierreComision, DrawnSalesClosedByFortnight)
{
    for (const char* ven : {"V1", "V2"})
        prueba::siFalta(c(), "vendedores", {{"cia_codigo", "01"}, {"ven_codigo", ven}},
                        {{"ven_nombre", QString("VENDEDOR %1").arg(ven)}});
    // The closing lists the sales of the user's locations.
    const QStringList localidades = std::exchange(gs_lista_localidades, QStringList{"01"});
    const auto restaurar = qScopeGuard([&] { gs_lista_localidades = localidades; });
    prueba::insertarFila(c(), "vendedor_escala_venta",
                         {{"cia_codigo", "01"}, {"ven_codigo", "V1"}, {"vev_desde", 0.0},
                          {"vev_hasta", 999999999.0}, {"vev_cargo", 7.5}});
    constexpr quint64 kSemilla = 54106;
    prueba::Recorrer(kSemilla, 3, [&](prueba::Sorteo& s) {
        // Each document a month of its own; the row's seed and the one given by hand twenty
        // years each, all inside the years a date may take.
        const QDate mes =
            QDate(2030, 1, 1).addMonths((s.semilla() == kSemilla ? 0 : 240) + s.documento());
        struct Esperado {
            qint64 ventas = 0, cargo = 0, comision = 0;
        };
        QMap<QString, Esperado> quincena[2];
        const int ventas = s.entero(2, 4);
        for (int i = 0; i < ventas; ++i) {
            const QList<LineaSorteada> ls = s.lineasDeUnaTasa(3);
            const QString ven = s.una(2) ? "V1" : "V2";
            const int mitad = s.entero(0, 1);
            ContextoLineas k;
            Factura f = facturaDe("FD", ls, k);
            f.encabezado.ven_codigo = ven;
            f.encabezado.fac_fecha = mes.addDays(mitad ? 19 : 4);
            QList<double> tasas;
            for (factura::Linea& l : f.lineas) l.ven_comision = tasas.emplaceBack(s.entero(0, 1500) / 100.0);
            const qint64 neto = prueba::Totales(ls).neto;
            const qint64 tarjeta = neto > 1 && s.una(2) ? EnCentavos(s.monto(0.01, DeCentavos(neto))) : 0;
            f.formasPago.clear();
            if (tarjeta) {
                FormaPago p{1, "TJ", DeCentavos(tarjeta)};
                p.fpa_porciento_cargo = 5;
                p.fpa_monto_cargo = DeCentavos(DividirRedondeando(tarjeta * 5, 100));
                f.formasPago << p;
            }
            if (neto - tarjeta > 0 || f.formasPago.isEmpty())
                f.formasPago << FormaPago{int(f.formasPago.size()) + 1, "EF", DeCentavos(neto - tarjeta)};
            s.anotar(QString("%1 by %2 on the %3, rates %4, card %5")
                         .arg(prueba::Texto(ls), ven)
                         .arg(f.encabezado.fac_fecha.day())
                         .arg(prueba::Texto(tasas))
                         .arg(DeCentavos(tarjeta), 0, 'f', 2));
            e = estado();
            GrabacionFactura g;
            g.verificarExistencias = k;
            ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();

            // The surcharge shared over the lines by their subtotals, the last the rest.
            const qint64 cargo = DividirRedondeando(tarjeta * 5, 100);
            qint64 total = 0;
            for (const LineaSorteada& l : ls) total += l.esperado().subtotal;
            qint64 repartido = 0;
            Esperado& x = quincena[mitad][ven];
            for (qsizetype j = 0; j < ls.size(); ++j) {
                const qint64 subtotal = ls.at(j).esperado().subtotal;
                const qint64 parte = j + 1 == ls.size() ? cargo - repartido
                                     : total == 0       ? DividirRedondeando(cargo, ls.size())
                                                        : DividirRedondeando(cargo * subtotal, total);
                repartido += parte;
                x.ventas += subtotal;
                x.cargo += parte;
                x.comision += DividirRedondeando((subtotal - parte) * std::llround(tasas.at(j) * 100), 10000);
            }
        }

        // The first fortnight closed, then the second with the month's scale for V1.
        for (int mitad = 0; mitad < 2; ++mitad) {
            comisiones::FiltroEscalas filtro{.fechaDesde = mes.addDays(mitad ? 15 : 0),
                                             .fechaHasta = mitad ? mes.addMonths(1).addDays(-1)
                                                                 : mes.addDays(14)};
            const QList<comisiones::Vendedor> vs =
                comisiones::Vendedores(c(), comisiones::LineasEscalas(c(), filtro), mitad == 1, filtro.fechaDesde);
            ASSERT_EQ(prueba::rechazo([&] { comisiones::Cerrar(c(), vs, filtro.fechaHasta, mitad == 1); }), "");
            for (auto it = quincena[mitad].cbegin(); it != quincena[mitad].cend(); ++it) {
                SCOPED_TRACE(QString("%1, fortnight %2").arg(it.key()).arg(mitad + 1).toStdString());
                const Esperado& x = it.value();
                const qint64 delMes = x.comision + (mitad ? quincena[0].value(it.key()).comision : 0);
                const qint64 descuento =
                    mitad && it.key() == "V1" ? DividirRedondeando(delMes * 75, 1000) : 0;
                db::Query q(c(), "select vec_monto, vec_descuento, ven_comision_pagada from vendedor_comision"
                                 " where ven_codigo = :v and vec_fecha = :f");
                q.bind("v", it.key()).bind("f", filtro.fechaHasta).open();
                ASSERT_FALSE(q.isEmpty());
                EXPECT_EQ(EnCentavos(q.dbl("vec_monto")), x.ventas) << "the sales";
                EXPECT_EQ(EnCentavos(q.dbl("vec_descuento")), descuento) << "the deduction";
                EXPECT_EQ(EnCentavos(q.dbl("ven_comision_pagada")), x.comision - descuento) << "paid";
            }
        }
    });
    prueba::VerificarEscritos(c());
}

}  // namespace
