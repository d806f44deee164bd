// The writers' table, selling side (see ledger/cuadre_escritores.h): the point of sale, the
// invoice forms and customer orders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMap>
#include <QPointer>
#include <cmath>
#include <optional>

#include "core/context/globals.h"
#include "core/cuadrecontable.h"
#include "core/cuotasplan.h"
#include "core/screens/ventanas.h"
#include "invoicing/anulacionventas.h"
#include "invoicing/desactualizacionfactura.h"
#include "invoicing/desglosepagos.h"
#include "invoicing/devoluciones_reglas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/lineas_reglas.h"
#include "invoicing/posteofactura.h"
#include "invoicing/posteodevolucion.h"
#include "invoicing/recalculodetalle.h"
#include "invoicing/referencias_reglas.h"
#include "invoicing/screens/uprofacturas.h"
#include "invoicing_variants/facturasti_reglas.h"
#include "invoicing_variants/screens/uprofacturas_mv.h"
#include "invoicing_variants/screens/uprofacturasmtr.h"
#include "ledger/cuadre_escritores.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "pos/ventapos.h"
#include "sales/cotizaciones.h"
#include "sales/cotizaciones_prueba.h"
#include "sales/pedidos.h"
#include "support/datos.h"
#include "support/puntoventa_prueba.h"
#include "support/rechazo.h"

namespace {

using factura::Factura;
using factura::FormaPago;
using prueba::Cuadre;
using prueba::EnCentavos;
using prueba::LineaSorteada;

// The quantities a document's stored lines keep, in thousandths, in the order given; and the
// drawn lines' own.
QList<qint64> cantidadesGuardadas(db::Connection& c, const QString& detalle,
                                  const QString& columna, const QString& donde,
                                  const QString& orden)
{
    db::Query q(c, "select " + columna + " as q from " + detalle + " " + donde + " order by " +
                       orden);
    q.open();
    QList<qint64> r;
    for (const db::Row& x : q.rows()) r << std::llround(x.dbl("q") * 1000);
    return r;
}
QList<qint64> cantidadesDe(const QList<LineaSorteada>& ls)
{
    QList<qint64> r;
    for (const LineaSorteada& l : ls) r << std::llround(l.cantidad * 1000);
    return r;
}

// ---------------------------------------------------------------- point of sale

// Sales at the point of sale through pvta::GrabarVentaPvta, posted at once: every figure of the
// sale, from what the till offered to what the ledger booked, is the one worked out by hand.
class CuadreVentaPvta : public Cuadre {
  protected:
    void SetUp() override
    {
        Cuadre::SetUp();
        if (HasFatalFailure()) return;
        prueba::puestoVenta(c(), {});
        ejecutar("update articulos set art_ind_facturable = 'S', art_aplica_descuento = 'S'");
        ejecutar("update clientes set clt_paga_itbis = 'S'");
        prueba::cuentasVentaPvta(c());
        ejecutar("update sublineas set cat_ingreso = '4105'");
        ejecutar("update articulos_almacen set ara_existencia = 100000");
        formaPagoDolares();
        // The till's articles by tax rate, and one that takes no discount; their cost is not
        // what these rows look at.
        for (const char* art : {"T0", "T16", "T18", "N18"})
            prueba::articulo(c(), {.art = art, .descripcion = QString("ARTICULO %1").arg(art),
                                   .precio = 1, .existencias = {{"01", 100000000}}});
        ejecutar("update articulos set art_ind_facturable = 'S', art_aplica_descuento = 'S',"
                 " art_ind_impuesto = 'S', art_porciento_itbis = 18, art_controla_existencia = 'N'"
                 " where art_codigo in ('T16', 'T18', 'N18')");
        ejecutar("update articulos set art_porciento_itbis = 16 where art_codigo = 'T16'");
        ejecutar("update articulos set art_aplica_descuento = 'N' where art_codigo = 'N18'");
        ejecutar("update articulos set art_ind_facturable = 'S', art_aplica_descuento = 'S',"
                 " art_ind_impuesto = 'N', art_porciento_itbis = 0, art_controla_existencia = 'N'"
                 " where art_codigo = 'T0'");
        ejecutar("update parametros_con set cat_diferencia_redondeo = '6999'");
        (*mensajes)->setFallback(true);
    }

    // The line as the till's article entry makes it from what was typed.
    pvta::LineaPvta entrar(const QString& art, const LineaSorteada& l, double global,
                           const pvta::CondicionesPvta& itbis, const QList<pvta::LineaPvta>& otras)
    {
        pvta::ContextoEntrada k;
        k.fecha = QDate(2026, 3, 2);
        k.clt_codigo = "C1";
        k.modificaPrecio = true;
        k.alm_codigo = "01";
        k.descuentoGlobal = global;
        k.itbis = itbis;
        return pvta::EntradaArticulo(c(), {art, l.cantidad, l.precio, l.pdescuento}, k, otras);
    }

    // A sum of the sale's rows in one table.
    double suma(const QString& expresion, const QString& tabla, const QString& numero,
                const prueba::VentaPvtaPrueba& v)
    {
        db::Query q(c());
        q.sql("select coalesce(sum(" + expresion + "), 0) as s from " + tabla)
            .sql(" where tdo_codigo = :t and " + numero + " = :n")
            .bind("t", v.tdo)
            .bind("n", v.venta.fac_codigo)
            .open();
        return q.dbl("s");
    }

    // Saves the sale; nothing when it is refused.
    bool vender(prueba::VentaPvtaPrueba& v)
    {
        if (prueba::grabarVentaPvta(c(), v).grabada) return true;
        ADD_FAILURE() << mensajesTexto().toStdString();
        return false;
    }

    // The sale's stored header, its lines, its payments, its desk rows and the cash line of its
    // accounting detail all hold the net.
    void mismoNeto(const prueba::VentaPvtaPrueba& v, double neto)
    {
        const QString n = "fac_codigo";
        EXPECT_DOUBLE_EQ(suma("fac_neto", "facturas", n, v), neto) << "the header";
        EXPECT_DOUBLE_EQ(suma("dfa_neto", "facturas_detalle", n, v), neto) << "the lines";
        EXPECT_DOUBLE_EQ(suma("fpa_monto", "facturas_formas_pago", n, v), neto) << "paid";
        EXPECT_DOUBLE_EQ(suma("trs_monto", "cuadre_caja_detalle", "trs_numero", v), neto)
            << "the desk";
        db::Query q(c());
        q.sql("select tdc_debito from facturas_detalle_contable")
            .sql(" where tdo_codigo = :t and fac_codigo = :n and tdc_item = 1")
            .bind("t", v.tdo)
            .bind("n", v.venta.fac_codigo)
            .open();
        EXPECT_DOUBLE_EQ(q.dbl("tdc_debito"), neto) << "the ledger's cash line";
    }

    // "gross/discount/subtotal/tax/net" of each stored line, in item order.
    QStringList lineas(const prueba::VentaPvtaPrueba& v)
    {
        db::Query q(c());
        q.sql("select dfa_bruto, dfa_descuento, dfa_subtotal, dfa_impuesto, dfa_neto")
            .sql("  from facturas_detalle where tdo_codigo = :t and fac_codigo = :n")
            .sql(" order by dfa_item")
            .bind("t", v.tdo)
            .bind("n", v.venta.fac_codigo)
            .open();
        QStringList out;
        for (const db::Row& r : q.rows()) {
            QStringList m;
            for (const char* col :
                 {"dfa_bruto", "dfa_descuento", "dfa_subtotal", "dfa_impuesto", "dfa_neto"})
                m << QString::number(r.dbl(col), 'f', 2);
            out << m.join('/');
        }
        return out;
    }
};
QUIMBO_EN_MOTORES(CuadreVentaPvta);

TEST_P(CuadreVentaPvta, WhatTheTillOffersIsStoredPaidCountedAndBooked)
{
    using L = prueba::LineaVentaPrueba;
    struct Caso {
        const char* nombre;
        prueba::VentaPvtaPrueba venta;
        QStringList lineas;  // each stored line, worked out by hand
        double neto;
    };
    const QList<Caso> casos = {
        // 10.10 less 0.51 (5 % of 10.10 is 0.505) is 9.59, taxed 1.73 (18 % of 9.59 is 1.7262).
        {"one line 10.10, 5 % off, ITBIS 18 %",
         {.lineas = {L{.art = "A2", .precio = 10.10, .pdescuento = 5, .costo = 5}}},
         {"10.10/0.51/9.59/1.73/11.32"},
         11.32},
        // 341.40 less 25.61 (7.5 % is 25.605) is 315.79, taxed 56.84 (56.8422).
        {"4 x 85.35, 7.5 % off, ITBIS 18 %",
         {.lineas = {L{
              .art = "A2", .cantidad = 4, .precio = 85.35, .pdescuento = 7.5, .costo = 40}}},
         {"341.40/25.61/315.79/56.84/372.63"},
         372.63},
        // The shown price holds the tax: 12.95 less 1.30 (1.295) is 11.65, of which 18/118 is
        // the tax (1.7771), the rest before it.
        {"three lines 12.95 with tax, 10 % off",
         {.lineas = {L{.art = "A2", .precio = 12.95, .pdescuento = 10, .costo = 7},
                     L{.art = "A2", .precio = 12.95, .pdescuento = 10, .costo = 7},
                     L{.art = "A1", .precio = 12.95, .pdescuento = 10, .costo = 7}},
          .transparentarItbis = true},
         {"12.95/1.30/9.87/1.78/11.65", "12.95/1.30/9.87/1.78/11.65", "12.95/1.30/9.87/1.78/11.65"},
         34.95},
    };
    for (Caso k : casos) {
        SCOPED_TRACE(k.nombre);
        if (!vender(k.venta)) continue;
        EXPECT_DOUBLE_EQ(k.venta.venta.totales.neto, k.neto) << "what the till offered";
        EXPECT_EQ(lineas(k.venta), k.lineas);
        mismoNeto(k.venta, k.neto);
    }
    prueba::VerificarEscritos(c());
}

// The row: a sale typed at the till through its article entry (prices shown with or without the
// tax, as the till is set; each line's article taxed 0, 16 or 18 %, one in five taking no
// discount), line discounts and a global discount that replaces them, totalled by the till's
// recalculation, put on hold and recalled one time in two, and paid: on the type without
// breakdown in pesos, on the type with one in pesos and, one time in two, dollars at a drawn rate,
// the rows adding up to the net give or take the cashier's difference the breakdown accepts, the
// customer handing over more and taking the change. Worked apart: each line (the global discount
// in place of the line's on the lines that take discounts), the net, the rows converted, the
// desk by currency, the ledger's money lines at the rows' rates and the rounding-difference
// account the rest of the net, the amount received and the change. Refused: a code the till does
// not know, and a received amount below the net; nothing is written then.
TEST_P(CuadreVentaPvta, DrawnSalesHeldRecalledPaidAndBooked)
{
    prueba::Recorrer(52901, 12, [&](prueba::Sorteo& s) {
        const QString tdo = s.una(2) ? "FD" : "FC";
        QList<LineaSorteada> ls = s.lineas(4);
        const double global = s.pdescuentoGlobal();
        QStringList articulos;
        for (LineaSorteada& l : ls) {
            articulos << (l.tasa == 0 ? "T0" : s.una(5) ? "N18" : l.tasa == 16 ? "T16" : "T18");
            if (articulos.last() == "N18") l.tasa = 18;
        }
        const bool retenida = s.una(2);
        const bool dolares = tdo == "FD" && s.una(2);
        const double tasa = s.tasaCambio();
        // 1 a code the till does not know; 2 too little received (where the till takes it).
        const int rechazo = s.rechazo() ? (tdo == "FD" ? s.entero(1, 2) : 1) : 0;
        s.anotar(tdo + " " + prueba::Texto(ls) + " on " + articulos.join(", ") +
                 QString(", global %1 %").arg(global) + (retenida ? ", held" : "") +
                 (dolares ? QString(", dollars at %1").arg(tasa, 0, 'f', 4) : QString()));

        // What was typed, as the till enters and totals it.
        pvta::CondicionesPvta itbis;
        itbis.transparentarItbis = ls.first().incluido;
        itbis.locIndNcf = true;
        itbis.sufijoNcf = prueba::kTipoNCF.right(2);
        itbis.cltPagaItbis = "S";
        const int facturas = contar("facturas");
        pvta::VentaPvta v;
        v.tdo_codigo = tdo;
        v.fecha = QDate(2026, 3, 2);
        v.clt_codigo = "C1";
        v.cliente = "JUAN";
        v.ven_codigo = "VE";
        v.caj_codigo = "01";
        v.caj_turno = "1";
        v.ncf_codigo = prueba::kTipoNCF;
        for (qsizetype i = 0; i < ls.size(); ++i) {
            const QString codigo = rechazo == 1 && i + 1 == ls.size() ? QString("NOEXISTE") : articulos.at(i);
            try {
                v.lineas << entrar(codigo, ls.at(i), global, itbis, v.lineas);
            } catch (const pvta::RechazoPvta& e) {
                EXPECT_EQ(rechazo, 1) << e.text().toStdString();
                EXPECT_EQ(e.text(), pvta::kCodigoNoEncontradoPvta);
                EXPECT_EQ(contar("facturas"), facturas) << "nothing written";
                return;
            }
        }
        ASSERT_NE(rechazo, 1) << "an unknown code entered";
        pvta::ContextoGrabacion k;
        k.almacen = "01";
        k.cpa_codigo = "CO";
        k.itbis = itbis;
        k.descuentoGlobal = global;
        v.totales = pvta::RecalcularPvta(c(), v.lineas, itbis, global, false, "01", "").totales;

        // Each line worked apart: the global discount in place of the line's where it applies.
        for (qsizetype i = 0; i < ls.size(); ++i) {
            if (articulos.at(i) == "N18") ls[i].pdescuento = 0;
            else if (global > 0) ls[i].pdescuento = global;
        }
        const qint64 neto = prueba::Totales(ls).neto;
        EXPECT_EQ(EnCentavos(v.totales.neto), neto) << "what the till offered";
        for (qsizetype i = 0; i < ls.size(); ++i)
            EXPECT_EQ(QString("%1/%2/%3/%4/%5")
                          .arg(v.lineas.at(i).bruto, 0, 'f', 2).arg(v.lineas.at(i).descuento, 0, 'f', 2)
                          .arg(v.lineas.at(i).subtotal, 0, 'f', 2).arg(v.lineas.at(i).impuesto, 0, 'f', 2)
                          .arg(v.lineas.at(i).neto, 0, 'f', 2),
                      ls.at(i).esperado().texto())
                << "line " << i + 1 << " as the till shows it";

        if (retenida) {
            v.retenida = true;
            const pvta::ResultadoGrabacion r = pvta::GrabarVentaPvta(c(), v, k);
            ASSERT_TRUE(r.grabada) << mensajesTexto().toStdString();
            std::optional<pvta::VentaPvta> w = pvta::LeerVentaPvta(c(), tdo, v.fac_codigo);
            ASSERT_TRUE(w.has_value());
            v = *w;
            v.retenida = false;
            v.caj_turno = "1";
            // The recalled ticket keeps its lines' discounts; the global field starts empty.
            k.descuentoGlobal = 0;
            v.totales = pvta::RecalcularPvta(c(), v.lineas, itbis, 0, false, "01", "").totales;
            EXPECT_EQ(EnCentavos(v.totales.neto), neto) << "what the till shows the sale recalled";
        }

        // The payment: the rows the net give or take the cashier's difference, more handed over.
        qint64 pesos = neto, usd = 0, convertidos = 0;
        if (tdo == "FD") {
            pesos = neto + s.holgura();
            if (dolares && pesos > 1) {
                const qint64 tope = (pesos - 1) * 10000 / std::llround(tasa * 10000);
                usd = tope > 0 ? 1 + qint64(s.entero(0, int(std::min<qint64>(tope - 1, 2000000000)))) : 0;
                convertidos = prueba::DividirRedondeando(usd * std::llround(tasa * 10000), 10000);
                pesos -= convertidos;
            }
            QList<PagoDesglose> filas;
            auto fila = [&](const char* fpa, qint64 centavos, const QString& mon, double t) {
                PagoDesglose p;
                p.fpa_codigo = fpa;
                p.monto = prueba::DeCentavos(centavos);
                p.mon_codigo = mon;
                p.tasa = t;
                filas << p;
            };
            if (pesos > 0) fila("EF", pesos, gs_mon_codigo, 1);
            if (usd > 0) fila("DL", usd, "US", tasa);
            v.pagos = FormasPagoDeDesglose(filas, 0, false, gs_mon_codigo);
            // A sale of a few cents the cashier's difference leaves without a row: the type
            // with a breakdown is not saved without one.
            if (filas.isEmpty()) {
                s.anotar("no payment row");
                const int antes = contar("facturas");
                const pvta::ResultadoGrabacion r = pvta::GrabarVentaPvta(c(), v, k);
                EXPECT_FALSE(r.grabada);
                EXPECT_EQ((*mensajes)->last(), "Proceso cancelado en el desglose de pago.");
                EXPECT_EQ(contar("facturas"), antes) << "nothing more written";
                return;
            }
        }
        // The type with a breakdown takes what was handed over and gives the change.
        const qint64 cambio = tdo == "FC" || s.una(3) ? 0 : EnCentavos(s.monto(0.01, 2000));
        const qint64 recibido = tdo == "FC"  ? 0
                                : rechazo == 2 ? neto - s.entero(1, int(std::clamp<qint64>(neto, 1, 100000)))
                                               : neto + cambio;
        s.anotar(QString("paid %1 pesos and US %2, %3 received")
                     .arg(prueba::DeCentavos(pesos), 0, 'f', 2)
                     .arg(prueba::DeCentavos(usd), 0, 'f', 2)
                     .arg(prueba::DeCentavos(recibido), 0, 'f', 2));
        const QString error =
            tdo == "FC" ? QString() : ValidarMontoRecibido(prueba::DeCentavos(recibido), v.totales.neto, false);
        if (rechazo == 2) {
            EXPECT_EQ(error, kRecibidoMenorAlSalir) << "the till refuses too little received";
            EXPECT_EQ(contar("facturas"), facturas + (retenida ? 1 : 0)) << "nothing more written";
            return;
        }
        ASSERT_EQ(error, "");
        v.recibido = prueba::DeCentavos(recibido);
        v.devuelto = MontoDevuelta(v.recibido, v.totales.neto);
        const pvta::ResultadoGrabacion r = pvta::GrabarVentaPvta(c(), v, k);
        ASSERT_TRUE(r.grabada) << mensajesTexto().toStdString();
        EXPECT_TRUE(r.posteada);

        const QString n = QString::number(v.fac_codigo);
        const QString donde = " where tdo_codigo = '" + tdo + "' and fac_codigo = " + n;
        prueba::VerificarLineas(lineasFactura(donde), ls);
        prueba::VerificarEncabezado(encabezadoFactura(donde), lineasFactura(donde), neto);
        EXPECT_EQ(pagadoFactura(donde), pesos + convertidos) << "the payments, converted";
        QMap<QString, qint64> caja{{"RD", pesos}, {"US", usd}};
        caja.removeIf([](auto x) { return x.value() == 0; });
        QMap<QString, qint64> enCaja = prueba::Caja(c(), tdo, v.fac_codigo);
        enCaja.removeIf([](auto x) { return x.value() == 0; });
        EXPECT_EQ(enCaja, caja) << "the desk";
        const QString contables = "select sum(tdc_debito - tdc_credito) from facturas_detalle_contable" + donde;
        EXPECT_EQ(prueba::MontoConsulta(c(), contables + " and cat_codigo in ('1101', '1106')"),
                  pesos + convertidos)
            << "the ledger's money lines";
        EXPECT_EQ(prueba::MontoConsulta(c(), contables + " and cat_codigo = '6999'"),
                  neto - pesos - convertidos)
            << "the rounding-difference account";
        EXPECT_EQ(prueba::MontoConsulta(c(), "select fac_monto_recibido from facturas" + donde), recibido)
            << "received";
        EXPECT_EQ(prueba::MontoConsulta(c(), "select fac_monto_devuelto from facturas" + donde), cambio)
            << "the change";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    prueba::VerificarEscritos(c());
}

// The row: sales with an advance, paid partly in dollars at a drawn rate: the desk holds each
// row's currency, the advance taken off the pesos first and only then off the dollars, and the
// ledger's cash is what the desk holds at the rows' rates, the advance's account the advance.
TEST_P(CuadreVentaPvta, RandomSalesWithAnAdvanceAndDollarsKeepTheDeskAndTheLedgerTogether)
{
    ejecutar("update parametros_con set cat_diferencia_redondeo = '6999'");
    // Not posted at save: the rows of the save are what is compared. The advance receipt is
    // large enough for every sale.
    ejecutar("update tipos_documentos set tdo_autorizar = 'S' where tdo_codigo = 'FD'");
    ejecutar("update transacciones_cxc set cxc_monto_original = 9000000, cxc_balance = 9000000"
             " where tdo_codigo = 'RC' and cxc_codigo = 7");
    prueba::Recorrer(11809, 30, [&](prueba::Sorteo& s) {
        const double neto = s.monto(50, 2000);
        const double tasa = s.tasaCambio();
        const double anticipo = s.monto(0.01, neto - 0.01);
        // Dollars whose pesos at the rate do not pass the net: the rest is paid in pesos.
        const double dolares = s.monto(
            0.01, prueba::DeCentavos(EnCentavos(neto) * 10000 / std::llround(tasa * 10000)));
        const double pesos = cuadre::Resto(neto, {dolares * tasa});
        s.anotar(QString("%1 less %2, US$ %3 at %4 and %5")
                     .arg(neto, 0, 'f', 2)
                     .arg(anticipo, 0, 'f', 2)
                     .arg(dolares, 0, 'f', 2)
                     .arg(tasa, 0, 'f', 4)
                     .arg(pesos, 0, 'f', 2));
        ASSERT_GE(pesos, 0) << "the dollars pass the net";
        factura::AnticipoAplicado a;
        a.tdo_codigo = "RC";
        a.cxc_codigo = 7;
        a.ana_monto = anticipo;
        a.cxc_pendiente = anticipo;
        prueba::VentaPvtaPrueba v{
            .tdo = "FD",  // a type with a payment breakdown: each row keeps its currency
            .lineas = {{.art = "A2", .precio = neto, .costo = 1, .itbis = 0}},
            .pagos = {{.fpa = "EF", .monto = dolares, .mon = "US$", .tasa = tasa},
                      {.fpa = "EF", .monto = pesos, .mon = gs_mon_codigo}},
            .anticipos = {a}};
        if (!vender(v)) return;
        db::Query caja(c());
        caja.sql("select mon_codigo, trs_monto from cuadre_caja_detalle")
            .sql(" where tdo_codigo = :t and trs_numero = :n order by ccd_item")
            .bind("t", v.tdo)
            .bind("n", v.venta.fac_codigo)
            .open();
        qint64 enCaja = 0, enPesos = 0;
        for (const db::Row& r : caja.rows()) {
            const bool us = r.str("mon_codigo").trimmed() == "US$";
            EXPECT_GE(r.dbl("trs_monto"), 0);
            EXPECT_LE(r.dbl("trs_monto"), us ? dolares : pesos);
            enCaja += cuadre::Centavos(r.dbl("trs_monto") * (us ? tasa : 1));
            if (!us) enPesos += cuadre::Centavos(r.dbl("trs_monto"));
        }
        // The pesos go first: the dollars are touched only once the pesos are used up.
        EXPECT_EQ(enPesos, std::max<qint64>(cuadre::Centavos(pesos) - cuadre::Centavos(anticipo), 0));
        auto debito = [&](const char* cuenta) {
            db::Query q(c());
            q.sql("select coalesce(sum(tdc_debito), 0) as s from facturas_detalle_contable")
                .sql(" where tdo_codigo = :t and fac_codigo = :n and cat_codigo = :cat")
                .bind("t", v.tdo)
                .bind("n", v.venta.fac_codigo)
                .bind("cat", QString(cuenta))
                .open();
            return cuadre::Centavos(q.dbl("s"));
        };
        EXPECT_EQ(debito("1101"), enCaja) << "the ledger's cash and the desk";
        EXPECT_EQ(debito("2105"), cuadre::Centavos(anticipo)) << "the advance";
    });
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- invoice, card initial payment

// A credit invoice with a financing plan whose initial payment is made by card (5 % surcharge,
// 18 % card ITBIS): surcharge and tax are shares of the initial, the initial line the rest.
class CuadreInicialTarjeta : public Cuadre {
  protected:
    // Saves the FP invoice and returns the three debits of its initial payment.
    QList<double> grabar(double inicial)
    {
        Factura f = facturaContado();
        f.clave.tdo_codigo = "FP";
        e = estado();
        e.gr_fac_inicial = inicial;
        e.gs_fpa_codigo_inicial = "TJ";
        e.gr_fac_restante = 472 - inicial;
        e.gi_fac_cuotas = 3;
        e.gr_fac_monto_cuotas = cuadre::Parte((472 - inicial) / 3);
        (*mensajes)->setFallback(true);
        GrabacionFactura g;
        if (!GrabarFactura(c(), f, e, g)) {
            ADD_FAILURE() << mensajesTexto().toStdString();
            return {};
        }
        db::Query q(c());
        q.sql("select cat_codigo, tdc_debito from facturas_detalle_contable")
            .sql(" where tdo_codigo = 'FP' and fac_codigo = :n")
            .sql("   and cat_codigo in ('1103', '2202', '2203') order by tdc_item")
            .bind("n", f.clave.fac_codigo)
            .open();
        QList<double> r;
        for (const db::Row& x : q.rows()) r << x.dbl("tdc_debito");
        return r;
    }
};
QUIMBO_EN_MOTORES(CuadreInicialTarjeta);

TEST_P(CuadreInicialTarjeta, TheThreeLinesAddUpToTheInitial)
{
    struct Caso {
        double inicial;
        QList<double> lineas;  // initial's account, card ITBIS, surcharge
    };
    // 100.50: 5.025 and 18.09 each rounded would make 100.51.
    for (const Caso& k : {Caso{100.50, {77.38, 18.09, 5.03}}, Caso{33.35, {25.68, 6.00, 1.67}}}) {
        SCOPED_TRACE(k.inicial);
        const QList<double> lineas = grabar(k.inicial);
        EXPECT_EQ(lineas, k.lineas);
        qint64 suma = 0;
        for (double l : lineas) suma += cuadre::Centavos(l);
        EXPECT_EQ(suma, cuadre::Centavos(k.inicial));
    }
    prueba::VerificarEscritos(c());
}

TEST_P(CuadreInicialTarjeta, DrawnInitialPaymentsBalance)
{
    prueba::Recorrer(52905, 20, [&](prueba::Sorteo& s) {
        const double inicial = s.monto(0.01, 471);
        s.anotar(QString("initial %1 by card").arg(inicial, 0, 'f', 2));
        qint64 suma = 0;
        for (double l : grabar(inicial)) suma += EnCentavos(l);
        EXPECT_EQ(suma, EnCentavos(inicial));
    });
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- invoice forms

// Invoices of drawn lines through the invoice save under the window's line rules: cash (FC, paid
// in pesos), credit (FR) and financed (FP, a drawn initial paid in cash or by card and a drawn
// count of instalments), posted and unposted; and the form that discloses the financing interest
// in its prices (TI).
class CuadreFactura : public Cuadre {
  protected:
    void SetUp() override
    {
        Cuadre::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("update articulos_almacen set ara_existencia = 100000");
        ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
        // The customer's balance is his open rows: the fixture's advance RC 7 in his favour.
        ejecutar("update clientes set clt_balance = -1000 where clt_codigo = 'C1'");
        prueba::requisitosPosteoPvta(c());
        prueba::UnidadesSorteadas(c());
        (*mensajes)->setFallback(true);
    }
    void TearDown() override
    {
        gb_ind_tres_d = false;
        Cuadre::TearDown();
    }

    // What posting an invoice moves: stock, the customers' running balances and every
    // receivable row's balance. A row paid in full moves none: the initial's own document,
    // written paid by the posting, is kept by the unposting for the next one.
    QStringList saldos()
    {
        QStringList s = prueba::Saldos(c(), "articulos_almacen", {"alm_codigo", "art_codigo"},
                                       {"ara_existencia"});
        s.append(prueba::Saldos(c(), "clientes", {"clt_codigo"}, {"clt_balance"}));
        s.append(prueba::Saldos(c(), "transacciones_cxc", {"tdo_codigo", "cxc_codigo", "cxc_item"},
                                {"cxc_balance"}, "cxc_estado <> 'R' and cxc_balance <> 0"));
        return s;
    }

    // The stock of A2 in warehouse 01, in ten-thousandths.
    qint64 stockA2()
    {
        db::Query q(c(), "select ara_existencia from articulos_almacen"
                         " where alm_codigo = '01' and art_codigo = 'A2'");
        q.open();
        return prueba::EnDiezmilesimas(q.dbl("ara_existencia"));
    }
    // What the lines take from stock: each line's quantity in the base unit, to four decimals.
    static qint64 baseDe(const QList<LineaSorteada>& ls)
    {
        qint64 r = 0;
        for (const LineaSorteada& l : ls) r += l.baseDiezmilesimas();
        return r;
    }

    // Saves, posts and unposts the invoice, checking every figure against the drawn lines: the
    // initial (cents, FP only) goes to the desk under its own document and the rest into the
    // instalments.
    void grabarYPostear(prueba::Sorteo& s, Factura f, const QList<LineaSorteada>& ls,
                        const ContextoLineas& k, qint64 inicial)
    {
        const QString tdo = f.clave.tdo_codigo;
        const qint64 neto = prueba::Totales(ls).neto;
        EXPECT_EQ(EnCentavos(f.encabezado.fac_neto), neto) << "what the window offered";
        GrabacionFactura g;
        g.verificarExistencias = k;
        const QStringList antes = saldos();
        const qint64 stockAntes = stockA2();
        ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();
        const qint64 n = f.clave.fac_codigo;
        const QString donde =
            " where tdo_codigo = '" + tdo + "' and fac_codigo = " + QString::number(n);
        prueba::VerificarLineas(lineasFactura(donde), ls);
        EXPECT_EQ(cantidadesGuardadas(c(), "facturas_detalle", "dfa_cantidad", donde, "dfa_item"),
                  cantidadesDe(ls))
            << "the quantities typed";
        prueba::VerificarEncabezado(encabezadoFactura(donde), lineasFactura(donde), neto);
        // Cash: the payments, the desk and the cash line hold the net; financed: the initial.
        const qint64 alContado = tdo == "FC" ? neto : inicial;
        if (tdo == "FC") {
            EXPECT_EQ(pagadoFactura(donde), neto) << "the payments";
        }
        QMap<QString, qint64> caja;
        if (alContado) caja["RD"] = alContado;
        db::Query p(c(), "select cxc_tdo_codigo, cxc_codigo from facturas_desglose" + donde);
        p.open();
        EXPECT_EQ(prueba::Caja(c(), tdo, n).value("RD") +
                      (p.isEmpty() ? 0
                                   : prueba::Caja(c(), p.str("cxc_tdo_codigo").trimmed(),
                                                  p.integer("cxc_codigo"))
                                         .value("RD")),
                  alContado)
            << "the desk";
        EXPECT_EQ(prueba::MontoConsulta(
                      c(), "select sum(tdc_debito) from facturas_detalle_contable" + donde +
                               " and cat_codigo in ('1101', '1103', '2202', '2203')"),
                  alContado)
            << "the ledger's cash lines";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
        {
            db::Transaction t(c());
            ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), tdo, n); }), "");
            t.commit();
        }
        EXPECT_EQ(stockAntes - stockA2(), baseDe(ls)) << "the stock the posting took";
        // What is owed: the net, less the initial paid; the instalments share what the plan
        // financed.
        db::Query q(c(),
                    "select pag_codigo, cxc_monto_original, cxc_balance, cxc_capital, cxc_interes"
                    " from transacciones_cxc where tdo_codigo = :t and cxc_codigo = :n"
                    " order by cxc_item");
        q.bind("t", tdo).bind("n", n).open();
        QList<double> cuotas, capitales;
        qint64 original = 0, balance = 0;
        bool partida = false;  // the instalments are told apart into capital and interest
        interesCuotas_ = 0;
        for (const db::Row& r : q.rows()) {
            original += EnCentavos(r.dbl("cxc_monto_original"));
            balance += EnCentavos(r.dbl("cxc_balance"));
            if (r.str("pag_codigo").trimmed() == "INI") continue;
            interesCuotas_ += EnCentavos(r.dbl("cxc_interes"));
            cuotas << r.dbl("cxc_monto_original");
            capitales << r.dbl("cxc_capital");
            partida = partida || r.dbl("cxc_capital") != 0 || r.dbl("cxc_interes") != 0;
            if (!partida) continue;
            partidas_ += r.dbl("cxc_interes") > 0;
            // Each instalment is its capital and its interest, neither below 0.
            EXPECT_GE(r.dbl("cxc_interes"), 0.0) << "instalment " << r.str("pag_codigo").toStdString();
            EXPECT_EQ(EnCentavos(r.dbl("cxc_capital")) + EnCentavos(r.dbl("cxc_interes")),
                      EnCentavos(r.dbl("cxc_monto_original")))
                << "instalment " << r.str("pag_codigo").toStdString();
        }
        EXPECT_EQ(original, tdo == "FC" ? 0 : neto) << "the receivable";
        EXPECT_EQ(balance, tdo == "FC" ? 0 : neto - inicial) << "what is owed";
        if (tdo != "FC")
            prueba::VerificarCuotas(cuotas, prueba::DeCentavos(neto - inicial),
                                    partida ? capitales : QList<double>{});
        if (inicial > 0 && !p.isEmpty()) {
            db::Query d(c(),
                        "select cxc_monto_original, cxc_balance from transacciones_cxc"
                        " where tdo_codigo = :t and cxc_codigo = :n");
            d.bind("t", p.str("cxc_tdo_codigo").trimmed())
                .bind("n", p.integer("cxc_codigo"))
                .open();
            EXPECT_EQ(EnCentavos(d.dbl("cxc_monto_original")), inicial) << "the initial's document";
            EXPECT_EQ(d.dbl("cxc_balance"), 0.0) << "the initial's document, paid in full";
        }
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());

        ASSERT_EQ(prueba::rechazo([&] { DesactualizarFactura(c(), tdo, n, "PRUEBA"); }), "");
        EXPECT_EQ(saldos(), antes) << "what unposting gives back";
        EXPECT_EQ(stockA2(), stockAntes) << "the stock unposting gives back";
        // Posted again once corrected.
        if (s.una(2)) {
            db::Transaction t(c());
            EXPECT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), tdo, n); }), "")
                << "posted again";
            t.commit();
        }
    }
    // An invoice drawn as the invoice window takes it, with the window's state in `e`: cash paid
    // in pesos (FC), credit (FR) or financed (FP, a drawn initial paid in cash or by card and a
    // drawn count of instalments), of drawn lines of one rate in drawn units. `inicial` in cents.
    Factura sortearFactura(prueba::Sorteo& s, QList<LineaSorteada>& ls, ContextoLineas& k,
                           qint64& inicial)
    {
        ls = s.lineasDeUnaTasa(4);
        for (LineaSorteada& l : ls) l.factor = s.factor();
        const qint64 neto = prueba::Totales(ls).neto;
        QString tdo = s.de(QStringList{"FC", "FR", "FP"});
        if (neto < 1000) tdo = "FC";  // a plan of a few cents is not what this draws
        k = ContextoLineas{};
        k.credito = tdo != "FC";
        Factura f = facturaDe(tdo, ls, k);
        e = estado();
        inicial = 0;
        if (tdo == "FC") f.formasPago = {FormaPago{1, "EF", f.encabezado.fac_neto}};
        if (tdo == "FP") {
            inicial = s.una(3) ? 0 : s.entero(1, int(neto / 2));
            e.gr_fac_inicial = prueba::DeCentavos(inicial);
            e.gs_fpa_codigo_inicial = s.una(2) ? "EF" : "TJ";
            e.gr_fac_restante = prueba::DeCentavos(neto - inicial);
            e.gi_fac_cuotas = s.cuotas();
            e.gi_fac_dia_pago = 2;
            e.gs_fac_vence_pcuota = "02/04/2026";
        }
        s.anotar(tdo + " " + prueba::Texto(ls) +
                 (tdo == "FP" ? QString(", initial %1 by %2, %3 instalments")
                                    .arg(e.gr_fac_inicial, 0, 'f', 2)
                                    .arg(e.gs_fpa_codigo_inicial)
                                    .arg(e.gi_fac_cuotas)
                              : QString()));
        return f;
    }
    int partidas_ = 0;  // instalments told apart with some interest in them
    qint64 interesCuotas_ = 0;  // the posted instalments' interest, added up
};
QUIMBO_EN_MOTORES(CuadreFactura);

TEST_P(CuadreFactura, DrawnInvoicesSavedPostedAndUnposted)
{
    prueba::Recorrer(52902, 15, [&](prueba::Sorteo& s) {
        QList<LineaSorteada> ls;
        ContextoLineas k;
        qint64 inicial = 0;
        const Factura f = sortearFactura(s, ls, k, inicial);
        grabarYPostear(s, f, ls, k, inicial);
    });
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- annulment of pending invoices

// The invoice company with what an annulment reads: the concept 01, the advance credit's type AC
// (a receivable credit booked on the advances' account 2105 against cash) and the seller VE.
class CuadreAnulacion : public CuadreFactura {
  protected:
    void SetUp() override
    {
        CuadreFactura::SetUp();
        if (HasFatalFailure()) return;
        prueba::tipoDocumento(c(), {.tdo = "AC", .tipo = "RC", .secuencia = 60,
                                    .afectaExistencia = "N", .debitoCredito = "C"});
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', cat_codigo = '2105',"
                 " tdo_afecta_cxc = 'S' where tdo_codigo = 'AC'");
        ejecutar("update parametros_fac set tdo_recibo_devolucion = 'AC', par_ven_codigo = 'VE'");
        prueba::insertarFila(c(), "concepto_anulacion",
                             {{"cia_codigo", "01"}, {"can_codigo", "01"},
                              {"can_descripcion", "ERROR DE DIGITACION"}});
    }
    // What the desk still holds of a document, in cents: its rows not voided.
    qint64 enCaja(const QString& tdo, qint64 n)
    {
        return prueba::MontoConsulta(c(),
                                     "select sum(trs_monto) from cuadre_caja_detalle"
                                     " where tdo_codigo = :t and trs_numero = :n"
                                     " and coalesce(ccd_estado, '') <> 'R'",
                                     {{"t", tdo}, {"n", n}});
    }
    // Every row an annulment writes or changes, with its state and amount: a refused run leaves
    // them as they were.
    QStringList filas()
    {
        QStringList r = prueba::Saldos(c(), "facturas", {"tdo_codigo", "fac_codigo"}, {"fac_neto"},
                                       "fac_estado <> 'R'");
        r << prueba::Saldos(c(), "facturas_detalle", {"tdo_codigo", "fac_codigo", "dfa_item"},
                            {"dfa_neto"}, "dfa_estado <> 'R'");
        r << prueba::Saldos(c(), "facturas_detalle_contable",
                            {"tdo_codigo", "fac_codigo", "tdc_item"}, {"tdc_debito", "tdc_credito"},
                            "tdc_estado <> 'R'");
        r << prueba::Saldos(c(), "transacciones_cxc", {"tdo_codigo", "cxc_codigo", "cxc_item"},
                            {"cxc_balance"}, "cxc_estado <> 'R'");
        r << prueba::Saldos(c(), "transacciones_cxc_contable", {"tdo_codigo", "cxc_codigo", "tdc_item"},
                            {"tdc_debito", "tdc_credito"});
        r << prueba::Saldos(c(), "cuadre_caja_detalle", {"tdo_codigo", "trs_numero", "ccd_item"},
                            {"trs_monto"}, "coalesce(ccd_estado, '') <> 'R'");
        r << prueba::Saldos(c(), "clientes", {"clt_codigo"}, {"clt_balance"});
        return r;
    }
};
QUIMBO_EN_MOTORES(CuadreAnulacion);

// The row: one to three drawn invoices saved pending (cash paid at the desk, credit, or financed
// with a drawn initial paid in cash or by card), annulled together with the concept the same day
// or a drawn later one, in one run as the annulment screen runs them. Each invoice, its lines and
// its accounting lines pass to "R" with the concept, and the desk keeps none of its money; a
// financed invoice's initial is credited back to the customer: annulled the same day, the
// initial's own document and its desk rows are voided and the credit takes the money at the desk;
// on a later day the initial stays where that day's count put it and the credit has no desk row.
// Either way the desk holds, of the invoice, exactly the initial; the credit is booked cash
// against the advances' account for it, and the customer's balance goes down by it. The stock and
// every other receivable row stay as they were. One run in eight holds an invoice posted
// meanwhile: the whole run is refused with the annulment's text and nothing of it is written.
TEST_P(CuadreAnulacion, DrawnPendingInvoicesAnnulledInOneRun)
{
    int iniciales = 0, otroDia = 0, rechazadas = 0;
    prueba::Recorrer(52960, 8, [&](prueba::Sorteo& s) {
        struct Pendiente {
            QString tdo;
            qint64 numero = 0;
            qint64 inicial = 0;
            QString tdoInicial;
            qint64 inicialNumero = 0;
        };
        QList<Pendiente> run;
        for (int i = 0, n = s.entero(1, 3); i < n; ++i) {
            QList<LineaSorteada> ls;
            ContextoLineas k;
            Pendiente p;
            Factura f = sortearFactura(s, ls, k, p.inicial);
            GrabacionFactura g;
            g.verificarExistencias = k;
            ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();
            p.tdo = f.clave.tdo_codigo;
            p.numero = f.clave.fac_codigo;
            db::Query q(c(), "select cxc_tdo_codigo, cxc_codigo from facturas_desglose"
                             " where tdo_codigo = :t and fac_codigo = :n");
            q.bind("t", p.tdo).bind("n", p.numero).open();
            if (!q.isEmpty()) {
                p.tdoInicial = q.str("cxc_tdo_codigo").trimmed();
                p.inicialNumero = q.integer("cxc_codigo");
            }
            run << p;
        }
        const QDate fecha = facturaContado().encabezado.fac_fecha;
        const QDate hoy = s.una(2) ? fecha : fecha.addDays(s.entero(1, 40));
        s.anotar(QString("annulled on %1").arg(hoy.toString("dd/MM/yyyy")));
        const qint64 stock = stockA2();

        if (s.rechazo()) {
            // One of them posted meanwhile by another workstation: the run is refused whole.
            ++rechazadas;
            const Pendiente& x = s.de(run);
            s.anotar(QString("%1-%2 posted before the run").arg(x.tdo).arg(x.numero));
            {
                db::Transaction t(c());
                ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), x.tdo, x.numero); }), "");
                t.commit();
            }
            const QStringList antes = filas();
            const qint64 stockAntes = stockA2();
            QString error;
            {
                db::Transaction t(c());
                error = prueba::rechazo([&] {
                    for (const Pendiente& p : run) AnularDocumentoVenta(c(), p.tdo, p.numero, "01", hoy);
                });
                if (error.isEmpty()) t.commit();
            }
            EXPECT_EQ(error, kDocumentoNoAnulable);
            EXPECT_EQ(filas(), antes) << "a refused run writes nothing";
            EXPECT_EQ(stockA2(), stockAntes);
            return;
        }

        const qint64 balanceAntes = prueba::MontoConsulta(c(), "select clt_balance from clientes"
                                                               " where clt_codigo = 'C1'");
        const QStringList otros = prueba::Saldos(c(), "transacciones_cxc",
                                                 {"tdo_codigo", "cxc_codigo", "cxc_item"},
                                                 {"cxc_balance"}, "tdo_codigo not in ('AC', 'IN')");
        {
            db::Transaction t(c());
            ASSERT_EQ(prueba::rechazo([&] {
                          for (const Pendiente& p : run)
                              AnularDocumentoVenta(c(), p.tdo, p.numero, "01", hoy);
                      }),
                      "");
            t.commit();
        }
        qint64 devuelto = 0;
        for (const Pendiente& p : run) {
            SCOPED_TRACE(QString("%1-%2").arg(p.tdo).arg(p.numero).toStdString());
            const QString de = QString("tdo_codigo = '%1' and fac_codigo = %2").arg(p.tdo).arg(p.numero);
            EXPECT_EQ(contar("facturas", de + " and fac_estado = 'R' and can_codigo = '01'"), 1)
                << "the invoice annulled with its concept";
            EXPECT_EQ(contar("facturas_detalle", de + " and dfa_estado <> 'R'"), 0) << "its lines";
            EXPECT_EQ(contar("facturas_detalle_contable", de + " and tdc_estado <> 'R'"), 0)
                << "its accounting lines";
            EXPECT_EQ(enCaja(p.tdo, p.numero), 0) << "the invoice's own money at the desk";
            // The credit given back for the initial, found by the invoice it comes from.
            db::Query ac(c(), "select cxc_codigo, cxc_monto_original, cxc_balance, clt_codigo"
                              " from transacciones_cxc where tdo_codigo = 'AC'"
                              " and cxc_referencia = :r and cxc_estado = 'A'");
            ac.bind("r", QString("%1-%2").arg(p.tdo).arg(p.numero)).open();
            if (p.inicial == 0) {
                EXPECT_TRUE(ac.isEmpty()) << "no credit without an initial";
                continue;
            }
            ++iniciales;
            if (hoy != fecha) ++otroDia;
            ASSERT_FALSE(ac.isEmpty()) << "the initial credited back";
            const qint64 credito = ac.integer("cxc_codigo");
            EXPECT_EQ(EnCentavos(ac.dbl("cxc_monto_original")), p.inicial);
            EXPECT_EQ(EnCentavos(ac.dbl("cxc_balance")), p.inicial) << "open in the customer's favour";
            EXPECT_EQ(ac.str("clt_codigo").trimmed(), "C1");
            // The desk: the initial's own rows voided and the credit's row, or the initial's rows
            // kept and no row for the credit; of the invoice it holds the initial either way.
            const qint64 inicialEnCaja = enCaja(p.tdoInicial, p.inicialNumero);
            EXPECT_EQ(inicialEnCaja, hoy == fecha ? 0 : p.inicial) << "the initial's own rows";
            EXPECT_EQ(enCaja("AC", credito), hoy == fecha ? p.inicial : 0) << "the credit's row";
            EXPECT_EQ(inicialEnCaja + enCaja("AC", credito), p.inicial) << "what the desk holds";
            // Its receivable rows, where it has any: all voided the same day, none later.
            EXPECT_EQ(contar("transacciones_cxc",
                             QString("tdo_codigo = '%1' and cxc_codigo = %2 and cxc_estado %3 'R'")
                                 .arg(p.tdoInicial)
                                 .arg(p.inicialNumero)
                                 .arg(hoy == fecha ? "<>" : "=")),
                      0)
                << "the initial's document voided only the same day";
            // Booked: cash against the advances' account, the initial on each side.
            EXPECT_EQ(prueba::MontoConsulta(c(),
                                            "select sum(tdc_debito) from transacciones_cxc_contable"
                                            " where tdo_codigo = 'AC' and cxc_codigo = :n"
                                            " and cat_codigo = '1101'",
                                            {{"n", credito}}),
                      p.inicial);
            EXPECT_EQ(prueba::MontoConsulta(c(),
                                            "select sum(tdc_credito) from transacciones_cxc_contable"
                                            " where tdo_codigo = 'AC' and cxc_codigo = :n"
                                            " and cat_codigo = '2105'",
                                            {{"n", credito}}),
                      p.inicial);
            devuelto += p.inicial;
        }
        EXPECT_EQ(prueba::MontoConsulta(c(), "select clt_balance from clientes where clt_codigo = 'C1'"),
                  balanceAntes - devuelto)
            << "the customer's balance, less what he is owed back";
        EXPECT_EQ(prueba::Saldos(c(), "transacciones_cxc", {"tdo_codigo", "cxc_codigo", "cxc_item"},
                                 {"cxc_balance"}, "tdo_codigo not in ('AC', 'IN')"),
                  otros)
            << "no other receivable row moves";
        EXPECT_EQ(stockA2(), stock) << "an invoice never posted moved no stock";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    if (prueba::Sorteos(8) >= 8) {
        EXPECT_GT(iniciales, 0);
        EXPECT_GT(rechazadas, 0);
    }
    prueba::VerificarEscritos(c());
}

// The quantity as the window shows what was typed: its decimals, at least two ("1.125",
// "2.50", "7.00").
QString cantidadMostrada(double cantidad)
{
    QString t = QString::number(cantidad, 'f', 3);
    if (t.endsWith('0')) t.chop(1);
    return t;
}

// The row: lines drawn (drawn units, quantities in thousandths, prices of three decimals, line
// discounts up to 100 %, all with or all without the tax in the price) typed into the invoice
// window's grid, each cell left as a user leaves it: article, unit, quantity, price (which the
// cell keeps to the cent, as it shows it; under half a cent it shows 0.00 and is refused),
// discount.
// What the grid shows of each line (the quantity as typed, its tax and total) and the window's
// net are the figures worked out here; the lines it holds, saved as a cash invoice and posted,
// move the stock by their base quantities. One time in eight a quantity with a fourth decimal is
// typed: refused, and the line keeps no such quantity.
TEST_P(CuadreFactura, DrawnLinesTypedIntoTheInvoiceGrid)
{
    registrarVentanas();
    ejecutar("update almacenes set alm_ind_facturable = 'S' where alm_codigo = '01'");
    ejecutar("insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) "
             "select '01', '01', '01' where not exists (select 1 from almacen_localidad "
             "where cia_codigo = '01' and alm_codigo = '01' and loc_codigo = '01')");
    ejecutar("update localidades set loc_descuento_ventas = 100");
    ejecutar("update parametros_fac set par_tdo_codigo = 'FC', par_clt_codigo = 'C1'");
    ejecutar("update clientes set clt_paga_itbis = 'S'");
    if (contar("monedas", "mon_codigo = 'RD'") == 0)
        prueba::insertarFila(c(), "monedas", {{"mon_codigo", "RD"}, {"mon_descripcion", "PESO"}});
    // The grid takes an article once: each line its own, with its stock.
    const QStringList articulos{"B1", "B2", "B3"};
    for (const QString& a : articulos)
        prueba::articulo(c(), {.art = a, .precio = 1, .existencias = {{"01", 100000}}});
    ejecutar("update articulos set art_controla_existencia = 'S', art_ind_precio_unm = 'N',"
             " art_modificar_precio = 'S' where art_codigo like 'B%'");
    auto stockDe = [&](const QString& art) {
        db::Query q(c(), "select ara_existencia from articulos_almacen"
                         " where alm_codigo = '01' and art_codigo = :a");
        q.bind("a", art).open();
        return prueba::EnDiezmilesimas(q.dbl("ara_existencia"));
    };
    QPointer<TFProFacturas> w;
    prueba::Recorrer(52910, 6, [&](prueba::Sorteo& s) {
        const bool incluido = s.una(2);
        const int tasa = s.tasaItbis();
        QList<LineaSorteada> ls, tecleadas;
        for (int i = 0, n = s.entero(1, 3); i < n; ++i) {
            LineaSorteada l = s.lineaEnUnidad(incluido);
            l.tasa = tasa;
            tecleadas << l;
            // The price cell keeps what it shows, to the cent.
            l.precio = prueba::DeCentavos(EnCentavos(l.precio));
            ls << l;
        }
        const bool cuarto = s.rechazo();
        s.anotar(prueba::Texto(ls) + (cuarto ? ", a quantity of 1.2345 typed first" : ""));
        ejecutar("update parametros_fac set par_transparentar_itbis = :t",
                 {{"t", incluido ? "S" : "N"}});
        ejecutar("update articulos set art_ind_impuesto = :g where art_codigo like 'B%'",
                 {{"g", tasa ? "S" : "N"}});
        gr_cia_itbis = tasa ? tasa : 18;
        if (w) {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        w = new TFProFacturas;
        w->show();
        QApplication::setActiveWindow(w);
        Q_EMIT w->activated();
        QApplication::processEvents();
        using F = TFProFacturas;
        ui::StringGrid* g = w->sgDetalle;
        for (int r = 0; r < ls.size(); ++r) {
            const LineaSorteada& l = ls.at(r);
            if (r >= g->rowCount()) g->setRowCount(r + 1);
            ASSERT_TRUE(g->enterText(F::cArt, r, articulos.at(r))) << mensajesTexto().toStdString();
            ASSERT_TRUE(g->enterText(F::cUnm, r, prueba::UnidadDeFactor(l.factor)))
                << mensajesTexto().toStdString();
            if (cuarto && r == 0) {
                const qint64 facturas = contar("facturas");
                (*mensajes)->clear();
                EXPECT_FALSE(g->enterText(F::cCantidad, r, "1.2345"));
                EXPECT_EQ((*mensajes)->texts().value(0), num::kCantidadDecimales);
                EXPECT_NE(g->cells(F::cCantidad, r), "1.2345");
                EXPECT_EQ(contar("facturas"), facturas);
            }
            ASSERT_TRUE(g->enterText(F::cCantidad, r, QString::number(l.cantidad, 'f', 3)))
                << mensajesTexto().toStdString();
            if (EnCentavos(l.precio) == 0) {
                // Under half a cent the cell shows 0.00, which the window refuses.
                const qint64 facturas = contar("facturas");
                (*mensajes)->clear();
                EXPECT_FALSE(
                    g->enterText(F::cPrecio, r, QString::number(tecleadas.at(r).precio, 'f', 3)));
                EXPECT_EQ((*mensajes)->texts().value(0), kPrecioCero);
                EXPECT_EQ(contar("facturas"), facturas);
                return;
            }
            ASSERT_TRUE(g->enterText(F::cPrecio, r, QString::number(tecleadas.at(r).precio, 'f', 3)))
                << mensajesTexto().toStdString();
            ASSERT_TRUE(g->enterText(F::cPDescuento, r, QString::number(l.pdescuento, 'f', 2)))
                << mensajesTexto().toStdString();
            const prueba::ImporteEsperado x = l.esperado();
            EXPECT_EQ(g->cells(F::cCantidad, r), cantidadMostrada(l.cantidad)) << "line " << r + 1;
            EXPECT_EQ(EnCentavos(num::leer(g->cells(F::cImpuesto, r))), x.impuesto)
                << "line " << r + 1;
            EXPECT_EQ(EnCentavos(num::leer(g->cells(F::cTotal, r))), x.neto) << "line " << r + 1;
        }
        const qint64 neto = prueba::Totales(ls).neto;
        EXPECT_EQ(EnCentavos(num::leer(w->total(F::tNeto))), neto) << "the window's net";

        // The lines and totals the window holds, saved and paid in cash, then posted.
        Factura f = facturaContado();
        const Factura enPantalla = w->facturaEnPantalla();
        f.lineas = enPantalla.lineas;
        f.encabezado.fac_bruto = enPantalla.encabezado.fac_bruto;
        f.encabezado.fac_descuento = enPantalla.encabezado.fac_descuento;
        f.encabezado.fac_subtotal = enPantalla.encabezado.fac_subtotal;
        f.encabezado.fac_impuesto = enPantalla.encabezado.fac_impuesto;
        f.encabezado.fac_neto = enPantalla.encabezado.fac_neto;
        f.encabezado.fac_costo = enPantalla.encabezado.fac_costo;
        f.formasPago = {FormaPago{1, "EF", f.encabezado.fac_neto}};
        e = estado();
        GrabacionFactura gr;
        gr.verificarExistencias = w->contextoLineas();
        QList<qint64> antes;
        for (const QString& a : articulos) antes << stockDe(a);
        ASSERT_TRUE(GrabarFactura(c(), f, e, gr)) << mensajesTexto().toStdString();
        const QString donde =
            " where tdo_codigo = 'FC' and fac_codigo = " + QString::number(f.clave.fac_codigo);
        prueba::VerificarLineas(lineasFactura(donde), ls);
        prueba::VerificarEncabezado(encabezadoFactura(donde), lineasFactura(donde), neto);
        {
            db::Transaction t(c());
            ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), "FC", f.clave.fac_codigo); }),
                      "");
            t.commit();
        }
        for (qsizetype i = 0; i < ls.size(); ++i)
            EXPECT_EQ(antes.at(i) - stockDe(articulos.at(i)), ls.at(i).baseDiezmilesimas())
                << "the stock line " << i + 1 << " took";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    if (w) {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    gr_cia_itbis = 18;
    prueba::VerificarEscritos(c());
}

// The row: two or three pending pro-formas of drawn lines merged into one cash invoice, saved,
// its concept changed and saved again: the second save is accepted, the pro-formas stay closed by
// that invoice, and its stored lines are the pro-formas' lines, its header their sum.
TEST_P(CuadreFactura, DrawnMergedProFormasSavedTwice)
{
    qint64 prf = 0;
    prueba::Recorrer(52906, 10, [&](prueba::Sorteo& s) {
        QList<LineaSorteada> ls;
        QList<QPair<QString, qint64>> fusionadas;
        QStringList anotado;
        const bool incluido = s.una(2);
        const int tasa = s.tasaItbis();
        for (int k = 0, n = s.entero(2, 3); k < n; ++k) {
            const qint64 numero = ++prf;
            QList<LineaSorteada> propias;
            for (int i = 0, m = s.entero(1, 2); i < m; ++i) {
                LineaSorteada l = s.linea(incluido);
                l.tasa = tasa;
                propias << l;
            }
            const prueba::ImporteEsperado t = prueba::Totales(propias);
            prueba::insertarFila(c(), "prefacturas",
                                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "PF"},
                                  {"prf_codigo", numero}, {"clt_codigo", "C1"},
                                  {"prf_bruto", prueba::DeCentavos(t.bruto)},
                                  {"prf_impuesto", prueba::DeCentavos(t.impuesto)},
                                  {"prf_neto", prueba::DeCentavos(t.neto)}, {"prf_estado", "P"},
                                  {"prf_indicador_facturada", "N"}});
            for (qsizetype i = 0; i < propias.size(); ++i) {
                const prueba::ImporteEsperado x = propias.at(i).esperado();
                prueba::insertarFila(c(), "prefacturas_detalle",
                                     {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                      {"tdo_codigo", "PF"}, {"prf_codigo", numero},
                                      {"dpf_item", int(i + 1)}, {"art_codigo", "A2"},
                                      {"dpf_cantidad", propias.at(i).cantidad},
                                      {"dpf_precio_itbis", propias.at(i).precio},
                                      {"dpf_bruto", prueba::DeCentavos(x.bruto)},
                                      {"dpf_descuento", prueba::DeCentavos(x.descuento)},
                                      {"dpf_subtotal", prueba::DeCentavos(x.subtotal)},
                                      {"dpf_impuesto", prueba::DeCentavos(x.impuesto)},
                                      {"dpf_neto", prueba::DeCentavos(x.neto)}, {"dpf_estado", "P"}});
            }
            fusionadas.append({"PF", numero});
            ls << propias;
            anotado << QString("PF %1: %2").arg(numero).arg(prueba::Texto(propias));
        }
        s.anotar(anotado.join("; "));

        ContextoLineas k;
        Factura f = facturaDe("FC", ls, k);
        f.formasPago = {FormaPago{1, "EF", f.encabezado.fac_neto}};
        e = estado();
        e.prefacturasFusionadas = fusionadas;
        GrabacionFactura g;
        g.verificarExistencias = k;
        ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();
        const qint64 n = f.clave.fac_codigo;
        f.encabezado.fac_concepto = "CAMBIADO";
        ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << "saved again: " << mensajesTexto().toStdString();
        EXPECT_EQ(f.clave.fac_codigo, n);

        const QString donde = " where tdo_codigo = 'FC' and fac_codigo = " + QString::number(n);
        EXPECT_EQ(db::Query(c(), "select fac_concepto from facturas" + donde).open().str(
                      "fac_concepto"),
                  "CAMBIADO");
        const qint64 neto = prueba::Totales(ls).neto;
        prueba::VerificarLineas(lineasFactura(donde), ls);
        prueba::VerificarEncabezado(encabezadoFactura(donde), lineasFactura(donde), neto);
        EXPECT_EQ(pagadoFactura(donde), neto);
        // The pro-formas' stored lines, in the order merged, are the invoice's.
        QList<prueba::ImporteEsperado> deProformas;
        for (const auto& [tdo, numero] : fusionadas)
            deProformas << prueba::LineasGuardadas(
                c(), "prefacturas_detalle",
                {"dpf_bruto", "dpf_descuento", "dpf_subtotal", "dpf_impuesto", "dpf_neto"},
                QString("where tdo_codigo = 'PF' and prf_codigo = %1").arg(numero), "dpf_item");
        const QList<prueba::ImporteEsperado> guardadas = lineasFactura(donde);
        ASSERT_EQ(guardadas.size(), deProformas.size());
        for (qsizetype i = 0; i < guardadas.size(); ++i)
            EXPECT_EQ(guardadas.at(i).texto(), deProformas.at(i).texto()) << "line " << i + 1;
        // Closed by this invoice, lines and all.
        for (const auto& [tdo, numero] : fusionadas) {
            db::Query q(c(), "select prf_estado, prf_indicador_facturada, tdo_codigo_factura,"
                             " numero_factura from prefacturas where tdo_codigo = 'PF'"
                             " and prf_codigo = :n");
            q.bind("n", numero).open();
            EXPECT_EQ(QString("%1 %2 %3 %4")
                          .arg(q.str("prf_estado").trimmed(), q.str("prf_indicador_facturada").trimmed(),
                               q.str("tdo_codigo_factura").trimmed())
                          .arg(q.integer("numero_factura")),
                      QString("A S FC %1").arg(n))
                << "PF " << numero;
            EXPECT_EQ(prueba::MontoConsulta(c(),
                                            "select count(*) from prefacturas_detalle"
                                            " where tdo_codigo = 'PF' and prf_codigo = :n"
                                            " and dpf_estado <> 'A'",
                                            {{"n", numero}}),
                      0);
        }
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    prueba::VerificarEscritos(c());
}

// TI: the typed prices are before interest; the window prices each line with the interest of its
// instalments (facturasti::PreciosConInteres) and the lines are worked out at that price, each
// at its own rate. Posted, each instalment is its capital and its interest, each between 0 and it.
// One plan in two is of a few pesos, with an initial and a high interest, so that the lines'
// interest comes to 60 % or more of what is financed, or beyond it.
TEST_P(CuadreFactura, DrawnInvoicesDisclosingTheirInterest)
{
    int altos = 0;  // plans whose lines' interest is 60 % to 100 % of what is financed
    prueba::Recorrer(52903, 10, [&](prueba::Sorteo& s) {
        const bool pequeno = s.una(2);
        QList<LineaSorteada> ls = s.lineas(pequeno ? 2 : 3);
        if (pequeno)
            for (LineaSorteada& l : ls) l.precio = s.entero(1, 5000) / 1000.0;
        const double interes = pequeno ? s.entero(8, 20) / 2.0 : s.entero(0, 10) / 2.0;
        const int cuotas = pequeno ? s.entero(12, 36) : s.cuotas();
        QList<facturasti::LineaInteres> li;
        for (const LineaSorteada& l : ls)
            li << facturasti::LineaInteres{l.cantidad, pequeno ? s.monto(0.01, 5) : 0, l.precio};
        const QList<LineaSorteada> sinInteres = ls;
        // The initial is typed before the prices are worked out; its share of each unit bears
        // no interest.
        const qint64 antesDeInteres = prueba::Totales(sinInteres).neto;
        const qint64 inicial =
            pequeno && antesDeInteres > 1 && !s.una(3)
                ? EnCentavos(s.monto(0.01, prueba::DeCentavos(antesDeInteres / 2)))
                : 0;
        const QList<facturasti::PrecioInteres> precios = facturasti::PreciosConInteres(
            li, {.inicial = prueba::DeCentavos(inicial), .interes = interes, .cuotas = cuotas});
        for (qsizetype i = 0; i < ls.size(); ++i) ls[i].precio = precios.at(i).precioConInteres;
        const qint64 neto = prueba::Totales(ls).neto;
        s.anotar(QString("before interest %1, %2 % over %3 instalments, initial %4")
                     .arg(prueba::Texto(sinInteres))
                     .arg(interes)
                     .arg(cuotas)
                     .arg(prueba::DeCentavos(inicial), 0, 'f', 2));
        // A plan needs something to finance; the window refuses one of nothing.
        if (neto - inicial < 1 || (!pequeno && neto < 1000)) return;
        ContextoLineas k;
        k.credito = true;
        k.interesEnPrecio = true;
        Factura f = facturaDe("FP", ls, k);
        for (qsizetype i = 0; i < f.lineas.size(); ++i) {
            f.lineas[i].dfa_precio_sin_interes = sinInteres.at(i).precio;
            f.lineas[i].dfa_proporcion_inicial = precios.at(i).inicialUnidad;
        }
        e = estado();
        e.gb_interes_en_precio = true;
        e.gr_fac_porciento_financiamiento = interes;
        e.gi_terminos_cuotas = cuotas;
        e.gr_fac_inicial = prueba::DeCentavos(inicial);
        e.gs_fpa_codigo_inicial = "EF";
        e.gr_fac_restante = prueba::DeCentavos(neto - inicial);
        e.gi_fac_cuotas = cuotas;
        e.gi_fac_dia_pago = 2;
        e.gs_fac_vence_pcuota = "02/04/2026";
        // The initial is spread by unit costs, so a cheap line beside a costly one can take
        // more initial per unit than its price: its price with interest falls below zero, worked
        // here from the typed figures in millionths, and the save refuses that line.
        int negativa = 0;
        qint64 costos = 0;  // the unit costs' sum, in cents
        for (const facturasti::LineaInteres& x : li) costos += EnCentavos(x.costo);
        for (qsizetype i = 0; i < li.size() && negativa == 0; ++i) {
            const facturasti::LineaInteres& x = li.at(i);
            const qint64 parte =  // the line's share of the initial, in millionths
                costos > 0 ? prueba::DividirRedondeando(EnCentavos(x.costo) * 1000000, costos) : 0;
            const qint64 porUnidad =  // the initial per unit, in millionths
                prueba::DividirRedondeando(inicial * parte * 10, std::llround(x.cantidad * 1000));
            const qint64 precio = std::llround(x.precioSinInteres * 1000000);
            const qint64 intereses =  // over every instalment, in millionths
                prueba::DividirRedondeando(
                    (precio - porUnidad) * std::llround(interes * 10) * cuotas, 1000);
            if (precio + intereses < -5000) negativa = int(i) + 1;
        }
        if (negativa > 0) {
            s.anotar(QString("refused: line %1's price with interest is below zero").arg(negativa));
            const auto filas = [&] {
                return contar("facturas") + contar("facturas_detalle") + contar("transacciones_cxc");
            };
            const qint64 antes = filas();
            GrabacionFactura g;
            g.verificarExistencias = k;
            (*mensajes)->clear();
            EXPECT_FALSE(GrabarFactura(c(), f, e, g));
            EXPECT_TRUE(mensajesTexto().contains(
                QString("Línea %1: Debe especificar un precio.!").arg(negativa)))
                << mensajesTexto().toStdString();
            EXPECT_EQ(filas(), antes) << "a refused invoice writes nothing";
            return;
        }
        grabarYPostear(s, f, ls, k, inicial);
        // The lines' financing interest, worked out apart: each line's amount before tax at its
        // price with interest less the same at its price without, never below 0; all of it is in
        // the instalments, up to what was financed.
        qint64 interesLineas = 0;
        for (qsizetype i = 0; i < ls.size(); ++i) {
            LineaSorteada con = ls.at(i), sin = sinInteres.at(i);
            con.tasa = sin.tasa = 0;
            interesLineas += std::max<qint64>(con.esperado().subtotal - sin.esperado().subtotal, 0);
        }
        const qint64 financiado = neto - inicial;
        if (interesLineas * 10 >= financiado * 6) ++altos;
        EXPECT_EQ(interesCuotas_, std::min(interesLineas, financiado)) << "the instalments' interest";
    });
    EXPECT_GT(partidas_, 0) << "the draws reached a plan told apart";
    EXPECT_GT(altos, 0) << "the draws reached a plan whose interest is most of what it finances";
    prueba::VerificarEscritos(c());
}

// The plans of a few pesos where the interest is most of what they finance: one line of 22.050
// at 0.040, 10 % off, taxed 16 %, 5 % over 24 instalments with an initial of 0.91; 10.00
// financed in 24 whose lines carry 9.85 of interest; and 0.06 financed in 13, whose first
// instalments are of nothing. Posted, the instalments carry all of it.
TEST_P(CuadreFactura, SmallPlansCarryAllTheLinesInterest)
{
    struct Caso {
        const char* nombre;
        LineaSorteada linea;       // at its price before interest
        double precioConInteres;   // 0: as the window prices it
        double interes;
        int cuotas;
        qint64 inicial;
        qint64 interesCuotas;      // worked by hand
    };
    const QList<Caso> casos = {
        // 22.050 x 0.040 = 0.88 less 0.09 is 0.79 before interest; at the window's price with
        // interest, 0.09, 1.98 less 0.20 is 1.78: 0.99 of interest. Taxed 0.28, 2.06, of which
        // 0.91 is the initial: 1.15 financed, 23 instalments of 0.05 and a last one of 0.00.
        {"22.050 x 0.040, 10 % off, 16 %", {.cantidad = 22.05, .precio = 0.04, .pdescuento = 10, .tasa = 16},
         0, 5, 24, 91, 99},
        // 1 x 10.00 with interest against 0.15 without: 9.85 of interest in 10.00 financed,
        // 23 instalments of 0.42 and a last one of 0.34.
        {"10.00 in 24 with 9.85 of interest", {.cantidad = 1, .precio = 0.15, .tasa = 0}, 10, 5, 24, 0, 985},
        // 7 x 0.006 = 0.04 less 0.01 is 0.03 before interest; at 0.01 with interest, 0.07 less
        // 0.01 is 0.06: 0.03 of interest. Taxed 0.01, 0.07, of which 0.01 is the initial: 0.06
        // financed, 12 instalments of 0.00 and a last one of 0.06, which carries the 0.03.
        {"7 x 0.006 in 13 with an initial of 0.01", {.cantidad = 7, .precio = 0.006, .pdescuento = 14.5, .tasa = 18},
         0, 4, 13, 1, 3},
    };
    for (const Caso& x : casos) {
        SCOPED_TRACE(x.nombre);
        LineaSorteada con = x.linea;
        double proporcion = 0;
        if (x.precioConInteres > 0) {
            con.precio = x.precioConInteres;
        } else {
            const QList<facturasti::PrecioInteres> p = facturasti::PreciosConInteres(
                {{x.linea.cantidad, 0, x.linea.precio}},
                {.inicial = prueba::DeCentavos(x.inicial), .interes = x.interes, .cuotas = x.cuotas});
            con.precio = p.first().precioConInteres;
            proporcion = p.first().inicialUnidad;
        }
        ContextoLineas k;
        k.credito = true;
        k.interesEnPrecio = true;
        Factura f = facturaDe("FP", {con}, k);
        f.lineas.first().dfa_precio_sin_interes = x.linea.precio;
        f.lineas.first().dfa_proporcion_inicial = proporcion;
        const qint64 neto = prueba::Totales({con}).neto;
        e = estado();
        e.gb_interes_en_precio = true;
        e.gr_fac_porciento_financiamiento = x.interes;
        e.gi_terminos_cuotas = x.cuotas;
        e.gr_fac_inicial = prueba::DeCentavos(x.inicial);
        e.gs_fpa_codigo_inicial = "EF";
        e.gr_fac_restante = prueba::DeCentavos(neto - x.inicial);
        e.gi_fac_cuotas = x.cuotas;
        e.gi_fac_dia_pago = 2;
        e.gs_fac_vence_pcuota = "02/04/2026";
        prueba::Sorteo s(0, 1);
        grabarYPostear(s, f, {con}, k, x.inicial);
        EXPECT_EQ(interesCuotas_, x.interesCuotas) << "the instalments' interest";
    }
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- sales returns

// Returns of drawn invoices through the return's save, as its screen builds them from the posted
// invoice (LeerFacturaDevolucion, CalcularLineaDevolucion): a cash invoice returned at the desk
// (DC) or a credit one credited to its receivable (DV), each line all of it, a part or nothing.
class CuadreDevolucion : public CuadreFactura {
  protected:
    void SetUp() override
    {
        CuadreFactura::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("delete from tipos_documentos where tdo_codigo in ('DV', 'DC')");
        ejecutar("delete from secuencia_documentos_loc where tdo_codigo in ('DV', 'DC')");
        for (const char* tdo : {"DV", "DC"})
            prueba::tipoDocumento(c(), {.tdo = tdo, .tipo = "DV", .debitoCredito = "C"});
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', cat_codigo = '4101',"
                 " tdo_ind_ncf = 'N', tdo_afecta_cxc = 'S', tdo_ind_cuadre_caja = 'N'"
                 " where tdo_codigo = 'DV'");
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', cat_codigo = '4101',"
                 " tdo_ind_ncf = 'N', tdo_afecta_cxc = 'N', tdo_ind_cuadre_caja = 'S'"
                 " where tdo_codigo = 'DC'");
        ejecutar("update parametros_cxc set par_cob_codigo = 'CO'");
    }
    // Saves and posts the invoice of the drawn lines; its number.
    qint64 facturar(const QString& tdo, const QList<LineaSorteada>& ls)
    {
        ContextoLineas k;
        k.credito = tdo != "FC";
        Factura f = facturaDe(tdo, ls, k);
        if (tdo == "FC") f.formasPago = {FormaPago{1, "EF", f.encabezado.fac_neto}};
        return facturaPosteadaDe(f, k);
    }
};
QUIMBO_EN_MOTORES(CuadreDevolucion);

// An invoice line of 118.00 whose price holds the 18 % tax, 10 % off, returned whole: the return
// gives back what it was sold for, 106.20 (90.00 + 16.20), not that price taxed again (125.32).
// Its detail books the income and the discount before the tax.
TEST_P(CuadreDevolucion, AWholeLineWhosePriceHeldTheTaxGivesBackWhatItWasSold)
{
    const LineaSorteada l{.cantidad = 1, .precio = 118, .pdescuento = 10, .tasa = 18, .incluido = true};
    const qint64 n = facturar("FC", {l});
    ASSERT_GT(n, 0);
    const FacturaDevolucion fd = LeerFacturaDevolucion(c(), "FC", n, QDate(2026, 3, 10));
    ASSERT_EQ(fd.lineas.size(), 1);
    const LineaFacturaDevolucion& lf = fd.lineas.first();
    EXPECT_TRUE(lf.incluido);
    const ImportesLinea x = CalcularLineaDevolucion(1, lf.precio, lf.pdescuento, lf.porciento_itbis,
                                                    lf.gravada, lf.incluido);
    EXPECT_EQ(QString("%1/%2").arg(x.impuesto, 0, 'f', 2).arg(x.neto, 0, 'f', 2), "16.20/106.20");
    DevolucionVenta d{.tdo_codigo = "DC", .fecha = QDate(2026, 3, 10), .tdo_factura = "FC",
                      .factura = n, .clt_codigo = "C1", .ven_codigo = "VE", .cpa_codigo = "CO",
                      .alm_codigo = "01", .concepto = "DEVOLUCION", .fpa_codigo = "EF",
                      .caj_codigo = "01", .ccd_turno = "1"};
    d.lineas << LineaDevolucion{.alm_codigo = lf.alm_codigo, .art_codigo = lf.art_codigo,
                                .unm_codigo = lf.unm_codigo, .cantidad = 1, .precio = lf.precio,
                                .pdescuento = lf.pdescuento, .impuesto = x.impuesto,
                                .neto = x.neto, .porciento_itbis = lf.porciento_itbis};
    ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << mensajesTexto().toStdString();
    const QString donde = " where tdo_codigo = 'DC' and dev_codigo = " + QString::number(d.numero);
    const QList<prueba::ImporteEsperado> guardadas = prueba::LineasGuardadas(
        c(), "devoluciones_ventas_detalle",
        {"dde_bruto", "dde_descuento", "dde_subtotal", "dde_impuesto", "dde_neto"}, donde,
        "dde_item");
    ASSERT_EQ(guardadas.size(), 1);
    EXPECT_EQ(guardadas.first().texto(), "118.00/11.80/90.00/16.20/106.20");
    EXPECT_EQ(prueba::EncabezadoGuardado(
                  c(), "devoluciones_ventas",
                  {"dev_bruto", "dev_descuento", "dev_subtotal", "dev_impuesto", "dev_neto"}, donde)
                  .texto(),
              "100.00/10.00/90.00/16.20/106.20");
    db::Query q(c(), "select cat_codigo, tdc_debito, tdc_credito from facturas_detalle_contable" +
                         QString(" where tdo_codigo = 'DC' and fac_codigo = %1 and cat_codigo in"
                                 " ('1101', '4101', '4102', '2201') order by tdc_item")
                             .arg(d.numero));
    q.open();
    QStringList lineas;
    for (const db::Row& r : q.rows())
        lineas << r.str("cat_codigo").trimmed() + " " + QString::number(r.dbl("tdc_debito"), 'f', 2) +
                      "/" + QString::number(r.dbl("tdc_credito"), 'f', 2);
    EXPECT_EQ(lineas, (QStringList{"1101 0.00/106.20", "4102 0.00/10.00", "2201 16.20/0.00",
                                   "4101 100.00/0.00"}));
    EXPECT_EQ(prueba::Caja(c(), "DC", d.numero), (QMap<QString, qint64>{{"RD", 10620}}));
    prueba::VerificarEscritos(c());
}

// The row: an invoice of drawn lines, saved and posted, and a return of part of it. Each stored
// return line is the one worked out by hand from what was drawn at the quantity returned, the
// header their sum; no line gives back more than its invoice line, and a line returned whole
// gives back exactly what it was sold for. The detail balances; the desk (cash) or the
// receivable (credit) holds the return's net, and the posting brings the goods back.
TEST_P(CuadreDevolucion, DrawnPartialReturnsOfDrawnInvoices)
{
    ejecutar("update articulos_almacen set ara_existencia = 0");
    prueba::Recorrer(52908, 12, [&](prueba::Sorteo& s) {
        QList<LineaSorteada> ls = s.lineasDeUnaTasa(3);
        for (LineaSorteada& l : ls) l.factor = s.factor();
        const bool credito = s.una(2);
        const QString tdo = credito ? "FR" : "FC";
        const QString tdoDev = credito ? "DV" : "DC";
        // What each line gives back: all of it, a part in thousandths or nothing (at least one
        // gives back).
        QList<double> devueltas;
        QStringList anotado;
        for (qsizetype i = 0; i < ls.size(); ++i) {
            const qint64 milesimas = std::llround(ls.at(i).cantidad * 1000);
            const int forma = s.entero(0, 2);
            double q = 0;
            if (forma == 0 || (i + 1 == ls.size() && anotado.isEmpty()))
                q = ls.at(i).cantidad;
            else if (forma == 1 && milesimas > 1)
                q = s.entero(1, int(milesimas - 1)) / 1000.0;
            devueltas << q;
            if (q > 0) anotado << QString("line %1: %2").arg(i + 1).arg(q, 0, 'f', 3);
        }
        s.anotar(tdo + " " + prueba::Texto(ls) + ", returned " + anotado.join(", "));
        ejecutar("update articulos_almacen set ara_existencia = 100000");
        const qint64 n = facturar(tdo, ls);
        ASSERT_GT(n, 0);
        const QString dondeFactura =
            " where tdo_codigo = '" + tdo + "' and fac_codigo = " + QString::number(n);
        const QList<prueba::ImporteEsperado> vendidas = lineasFactura(dondeFactura);
        ASSERT_EQ(vendidas.size(), ls.size());

        // The return as its screen takes it from the invoice.
        const QDate fecha(2026, 3, 10);
        QList<LineaSorteada> esperadas;
        DevolucionVenta d = devolucionDe(tdoDev, tdo, n, ls, devueltas, fecha, esperadas);
        ASSERT_EQ(d.lineas.size(), esperadas.size());
        const qint64 neto = prueba::Totales(esperadas).neto;
        EXPECT_EQ(EnCentavos(TotalizarDevolucion(d.lineas).neto), neto) << "what the screen offered";
        const QStringList antes = saldos();
        ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << mensajesTexto().toStdString();
        const QString donde =
            " where tdo_codigo = '" + tdoDev + "' and dev_codigo = " + QString::number(d.numero);
        const QList<prueba::ImporteEsperado> guardadas = prueba::LineasGuardadas(
            c(), "devoluciones_ventas_detalle",
            {"dde_bruto", "dde_descuento", "dde_subtotal", "dde_impuesto", "dde_neto"}, donde,
            "dde_item");
        prueba::VerificarLineas(guardadas, esperadas);
        prueba::VerificarEncabezado(
            prueba::EncabezadoGuardado(
                c(), "devoluciones_ventas",
                {"dev_bruto", "dev_descuento", "dev_subtotal", "dev_impuesto", "dev_neto"}, donde),
            guardadas, neto);
        // Against the invoice: never more than a line was sold for, exactly that when all of it
        // comes back.
        for (qsizetype i = 0, j = 0; i < ls.size(); ++i) {
            if (devueltas.at(i) <= 0) continue;
            const qint64 devuelto = guardadas.at(j++).neto;
            EXPECT_LE(devuelto, vendidas.at(i).neto) << "line " << i + 1;
            if (devueltas.at(i) == ls.at(i).cantidad) {
                EXPECT_EQ(devuelto, vendidas.at(i).neto) << "line " << i + 1 << ", all of it";
            }
        }
        // The money: refunded at the desk, or what the customer's account is credited with.
        const QString contable = "select sum(tdc_credito) from facturas_detalle_contable" +
                                 QString(" where tdo_codigo = '%1' and fac_codigo = %2")
                                     .arg(tdoDev)
                                     .arg(d.numero);
        if (credito) {
            EXPECT_EQ(prueba::Caja(c(), tdoDev, d.numero), (QMap<QString, qint64>{}));
            EXPECT_EQ(prueba::MontoConsulta(c(), contable + " and cat_codigo in ('1102', '1199')"),
                      neto)
                << "the receivable's line";
        } else {
            EXPECT_EQ(prueba::Caja(c(), tdoDev, d.numero), (QMap<QString, qint64>{{"RD", neto}}))
                << "the desk";
            EXPECT_EQ(prueba::MontoConsulta(c(), contable + " and cat_codigo = '1101'"), neto)
                << "the ledger's cash line";
        }
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
        EXPECT_EQ(saldos(), antes) << "nothing moves before the posting";

        // Posted: the goods come back and a credit return takes its net off what is owed.
        {
            db::Transaction t(c());
            ASSERT_EQ(prueba::rechazo([&] { ActualizarDevolucionVenta(c(), tdoDev, d.numero); }),
                      "");
            t.commit();
        }
        // Sold and returned, each line in its unit, in the base unit to four decimals.
        EXPECT_EQ(stockA2(), qint64(100000) * 10000 - baseDe(ls) + baseDe(esperadas))
            << "the stock";
        if (credito) {
            EXPECT_EQ(prueba::MontoConsulta(c(),
                                            "select sum(cxc_balance) from transacciones_cxc"
                                            " where tdo_codigo = 'FR' and cxc_codigo = :n",
                                            {{"n", n}}),
                      prueba::Totales(ls).neto - neto)
                << "what is still owed";
        }
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- rebuild of accounting lines

// The row: per document a cash or credit invoice of drawn lines of one rate posted and, one time in
// two, a drawn part of it returned and posted; one time in two the type's sales account then
// moves from 4101 to 4109. The correction screen's "Recalcular" rebuilds the invoice's lines and
// the return's, each by its number within its day. The invoice's lines hold per account what its
// posting booked, the sales on the account defined now; its money line is the net and its tax
// line the tax, worked here from the drawn lines. The return's lines are the Part's layout from
// its totals: the money given back credited to the account the invoice's receivable or cash went
// to, the discount, the tax reversed and the sales on the account defined now, all pending and
// numbered from 1; both balance. One time in eight a day without documents is asked for: refused
// with its text, nothing written.
TEST_P(CuadreDevolucion, DrawnPostedDocumentsRebuiltFromTheirTotals)
{
    int devoluciones = 0, movidas = 0, vacios = 0;
    // Debits less credits by account of a document's lines, in cents, accounts without any left
    // out.
    const auto porCuenta = [&](const QString& tdo, qint64 n) {
        QMap<QString, qint64> r;
        db::Query q(c(), "select cat_codigo, tdc_debito, tdc_credito from facturas_detalle_contable"
                         " where tdo_codigo = :t and fac_codigo = :n");
        q.bind("t", tdo).bind("n", n).open();
        for (const db::Row& x : q.rows())
            r[x.str("cat_codigo").trimmed()] += EnCentavos(x.dbl("tdc_debito")) - EnCentavos(x.dbl("tdc_credito"));
        for (auto it = r.begin(); it != r.end();) it = it.value() == 0 ? r.erase(it) : std::next(it);
        return r;
    };
    prueba::Recorrer(52906, 6, [&](prueba::Sorteo& s) {
        const QList<LineaSorteada> ls = s.lineasDeUnaTasa(3);
        const bool credito = s.una(2);
        const QString tdo = credito ? "FR" : "FC";
        const QString tdoDev = credito ? "DV" : "DC";
        ejecutar("update articulos_almacen set ara_existencia = 100000");
        ejecutar("update tipos_documentos set cat_codigo = '4101' where tdo_codigo in ('FC', 'FR', 'DC', 'DV')");
        const qint64 n = facturar(tdo, ls);
        ASSERT_GT(n, 0);
        const QDate dia = facturaContado().encabezado.fac_fecha;
        QString notas = tdo + " " + prueba::Texto(ls);
        qint64 dev = 0;
        QList<LineaSorteada> esperadas;
        const QDate fechaDev = dia.addDays(s.entero(0, 20));
        if (s.una(2)) {
            ++devoluciones;
            QList<double> devueltas;
            for (const LineaSorteada& l : ls) {
                const qint64 milesimas = std::llround(l.cantidad * 1000);
                devueltas << (s.una(3) || milesimas < 2 ? l.cantidad : s.entero(1, int(milesimas - 1)) / 1000.0);
            }
            DevolucionVenta d = devolucionDe(tdoDev, tdo, n, ls, devueltas, fechaDev, esperadas);
            ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << mensajesTexto().toStdString();
            dev = d.numero;
            db::Transaction t(c());
            ASSERT_EQ(prueba::rechazo([&] { ActualizarDevolucionVenta(c(), tdoDev, dev); }), "");
            t.commit();
            notas += ", returned " + prueba::Texto(devueltas);
        }
        const QMap<QString, qint64> posteada = porCuenta(tdo, n);
        const bool mueve = s.una(2);
        if (mueve) {
            ++movidas;
            ejecutar("update tipos_documentos set cat_codigo = '4109' where tdo_codigo in ('FC', 'FR', 'DC', 'DV')");
            notas += ", sales moved to 4109";
        }
        s.anotar(notas);
        if (s.rechazo()) {
            ++vacios;
            const QStringList antes = prueba::Saldos(c(), "facturas_detalle_contable",
                                                     {"tdo_codigo", "fac_codigo", "tdc_item"},
                                                     {"tdc_debito", "tdc_credito"});
            FiltroRecalculoDetalle f{"01", tdo, 0, QDate(2026, 2, 1), QDate(2026, 2, 28), true};
            EXPECT_EQ(prueba::rechazo([&] { RecalcularDetalleContable(c(), f); }), kRecalculoSinRegistros);
            EXPECT_EQ(prueba::Saldos(c(), "facturas_detalle_contable", {"tdo_codigo", "fac_codigo", "tdc_item"},
                                     {"tdc_debito", "tdc_credito"}),
                      antes);
        }
        ASSERT_EQ(prueba::rechazo([&] {
                      RecalcularDetalleContable(c(), {"01", tdo, n, dia, dia, true});
                  }),
                  "");
        // The invoice: what its posting booked, the sales where they are booked now.
        QMap<QString, qint64> esperado = posteada;
        if (mueve && esperado.contains("4101")) esperado["4109"] = esperado.take("4101");
        EXPECT_EQ(porCuenta(tdo, n), esperado) << "the invoice rebuilt";
        const prueba::ImporteEsperado t = prueba::Totales(ls);
        // Where the invoice's money went: the desk's cash or the customer's receivable.
        const QString dinero = credito ? "1102" : "1101";
        EXPECT_EQ(porCuenta(tdo, n).value(dinero), t.neto) << "the invoice's money line";
        EXPECT_EQ(-porCuenta(tdo, n).value("2201"), t.impuesto) << "the invoice's tax line";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
        if (dev == 0) return;

        ASSERT_EQ(prueba::rechazo([&] {
                      RecalcularDetalleContable(c(), {"01", tdoDev, dev, fechaDev, fechaDev, false});
                  }),
                  "");
        const prueba::ImporteEsperado r = prueba::Totales(esperadas);
        QMap<QString, qint64> esperadoDev;
        esperadoDev[dinero] -= r.neto;
        esperadoDev["4102"] -= r.descuento;
        esperadoDev["2201"] += r.impuesto;
        esperadoDev[mueve ? "4109" : "4101"] += r.neto + r.descuento - r.impuesto;
        for (auto it = esperadoDev.begin(); it != esperadoDev.end();)
            it = it.value() == 0 ? esperadoDev.erase(it) : std::next(it);
        EXPECT_EQ(porCuenta(tdoDev, dev), esperadoDev) << "the return rebuilt from its totals";
        EXPECT_EQ(contar("facturas_detalle_contable",
                         QString("tdo_codigo = '%1' and fac_codigo = %2 and tdc_estado <> 'P'").arg(tdoDev).arg(dev)),
                  0)
            << "every rebuilt line pending";
        const QString deDev = QString("tdo_codigo = '%1' and fac_codigo = %2").arg(tdoDev).arg(dev);
        EXPECT_EQ(contar("facturas_detalle_contable",
                         deDev + QString(" and tdc_item > %1").arg(contar("facturas_detalle_contable", deDev))),
                  0)
            << "numbered from 1 with none left over";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    if (prueba::Sorteos(6) >= 6) {
        EXPECT_GT(devoluciones, 0);
    }
    (void)movidas;
    (void)vacios;
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- customer orders

// Orders of drawn lines on the quotation company (taxed lines of A1, exempt ones of A2) through
// pedido::GrabarPedido: what the totals bar offered is the stored header and the sum of the
// stored lines; recalled, worked out again as the window does, less a line, and saved again, the
// header follows the lines that are left.
class CuadrePedido : public prueba::CotizacionBase {
  protected:
    void SetUp() override
    {
        CotizacionBase::SetUp();
        if (HasFatalFailure()) return;
        (*mensajes)->setFallback(true);
    }
    void TearDown() override
    {
        gr_cia_itbis = 18;
        CotizacionBase::TearDown();
    }
    // The lines as the window holds them, each worked out by the order's rule.
    static QList<pedido::Linea> lineasDe(const QList<LineaSorteada>& ls, double tasa)
    {
        QList<pedido::Linea> r;
        for (const LineaSorteada& l : ls) {
            pedido::Linea x;
            // A recalled line takes its article's tax mark.
            x.art_codigo = l.tasa ? "A1" : "A2";
            x.unm_codigo = "UND";
            x.cantidad = l.cantidad;
            x.precio = l.precio;
            x.pdescuento = l.pdescuento;
            x.gravado = l.tasa ? "S" : "N";
            pedido::CalcularLinea(x, {tasa, true});
            r << x;
        }
        return r;
    }
    void verificar(const pedido::Pedido& p, const QList<LineaSorteada>& ls)
    {
        const QString donde =
            " where tdo_codigo = 'PE' and ped_codigo = " + QString::number(p.ped_codigo);
        const QList<prueba::ImporteEsperado> guardadas = prueba::LineasGuardadas(
            c(), "pedidos_detalle",
            {"dpe_bruto", "dpe_descuento", "dpe_subtotal", "dpe_impuesto", "dpe_neto"}, donde,
            "dpe_item");
        prueba::VerificarLineas(guardadas, ls);
        EXPECT_EQ(cantidadesGuardadas(c(), "pedidos_detalle", "dpe_cantidad", donde, "dpe_item"),
                  cantidadesDe(ls))
            << "the quantities typed";
        prueba::VerificarEncabezado(
            prueba::EncabezadoGuardado(
                c(), "pedidos",
                {"ped_bruto", "ped_descuento", "ped_subtotal", "ped_impuesto", "ped_neto"}, donde),
            guardadas, prueba::Totales(ls).neto);
    }
};
QUIMBO_EN_MOTORES(CuadrePedido);

TEST_P(CuadrePedido, DrawnOrdersSavedRecalledAndSavedAgain)
{
    prueba::Recorrer(52907, 20, [&](prueba::Sorteo& s) {
        QList<LineaSorteada> ls = s.lineasDeUnaTasa(4);
        int tasa = 18;
        for (LineaSorteada& l : ls) {
            l.incluido = false;  // an order's prices never hold the tax
            if (l.tasa) tasa = l.tasa;
        }
        gr_cia_itbis = tasa;
        s.anotar(prueba::Texto(ls));
        pedido::Pedido p;
        p.tdo_codigo = "PE";
        p.ped_fecha = QDate(2026, 3, 2);
        p.clt_codigo = "C1";
        p.ven_codigo = "V1";
        p.cpa_codigo = "CO";
        p.alm_codigo = "01";
        p.mon_codigo = gs_mon_codigo;
        p.mon_tasa = 1;
        p.lineas = lineasDe(ls, tasa);
        p.totales = pedido::SumarTotales(p.lineas);
        EXPECT_EQ(EnCentavos(p.totales.neto), prueba::Totales(ls).neto) << "what the bar offered";
        ASSERT_TRUE(pedido::GrabarPedido(c(), p)) << (*mensajes)->texts().join("\n").toStdString();
        verificar(p, ls);

        std::optional<pedido::Pedido> w = pedido::LeerPedido(c(), "PE", p.ped_codigo);
        ASSERT_TRUE(w.has_value());
        ASSERT_EQ(w->lineas.size(), ls.size());
        for (pedido::Linea& l : w->lineas) pedido::CalcularLinea(l, {double(tasa), true});
        if (ls.size() > 1) {
            const int fuera = s.entero(0, int(ls.size()) - 1);
            s.anotar(QString("line %1 taken out").arg(fuera + 1));
            w->lineas.removeAt(fuera);
            ls.removeAt(fuera);
        }
        w->totales = pedido::SumarTotales(w->lineas);
        EXPECT_EQ(EnCentavos(w->totales.neto), prueba::Totales(ls).neto) << "recalled";
        ASSERT_TRUE(pedido::GrabarPedido(c(), *w));
        verificar(*w, ls);
    });
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- quotation to order to invoice

// A quotation of drawn lines (taxed A1, exempt A2; one discount for the whole quotation, as its
// window takes it), taken into an order as the order window imports it, and the order into a
// cash invoice (referencias::CargarReferencia): each document stores the figures the quotation
// offered.
class CuadreCotizacion : public CuadreFactura {
  protected:
    void SetUp() override
    {
        CuadreFactura::SetUp();
        if (HasFatalFailure()) return;
        prueba::tipoDocumento(c(), {.tdo = "CT", .tipo = "CV", .secuencia = 10});
        prueba::tipoDocumento(c(), {.tdo = "PE", .tipo = "PE", .secuencia = 0});
        ejecutar("update articulos set art_ind_impuesto = 'S' where art_codigo = 'A1'");
        ejecutar("update articulos set art_ind_impuesto = 'N' where art_codigo = 'A2'");
    }
    void TearDown() override
    {
        gr_cia_itbis = 18;
        CuadreFactura::TearDown();
    }
    // A document's stored lines (five columns named, "where ..." naming it) checked against the
    // drawn lines, and its header against their sum and the quotation's offer.
    void verificar(const QString& tabla, const QString& detalle, const QStringList& encabezado,
                   const QStringList& lineas, const QString& donde, const QString& orden,
                   const QList<LineaSorteada>& ls, qint64 ofrecido)
    {
        SCOPED_TRACE(tabla.toStdString());
        const QList<prueba::ImporteEsperado> guardadas =
            prueba::LineasGuardadas(c(), detalle, lineas, donde, orden);
        prueba::VerificarLineas(guardadas, ls, true);
        EXPECT_EQ(cantidadesGuardadas(c(), detalle,
                                      detalle == "cotizaciones_detalle" ? "dco_cantidad"
                                                                        : "dpe_cantidad",
                                      donde, orden),
                  cantidadesDe(ls))
            << "the quantities typed";
        prueba::VerificarEncabezado(prueba::EncabezadoGuardado(c(), tabla, encabezado, donde),
                                    guardadas, ofrecido);
    }
};
QUIMBO_EN_MOTORES(CuadreCotizacion);

// The row: prices before the tax (an order's prices never hold it), the quotation saved, the
// order taken from it saved, the invoice loaded from the order saved and paid in cash.
TEST_P(CuadreCotizacion, DrawnQuotationsOrderedAndInvoiced)
{
    prueba::Recorrer(52909, 10, [&](prueba::Sorteo& s) {
        QList<LineaSorteada> ls = s.lineasDeUnaTasa(4);
        const double pdescuento = s.pdescuento();
        int tasa = 18;
        for (LineaSorteada& l : ls) {
            l.incluido = false;
            l.pdescuento = pdescuento;
            if (l.tasa) tasa = l.tasa;
        }
        gr_cia_itbis = tasa;
        s.anotar(prueba::Texto(ls));
        const qint64 neto = prueba::Totales(ls).neto;

        cotizacion::Cotizacion q;
        q.tdo_codigo = "CT";
        q.cot_fecha = QDate(2026, 3, 2);
        q.clt_codigo = "C1";
        q.clt_nombres = "COMPRADOR";
        q.ven_codigo = "VE";
        q.cpa_codigo = "CO";
        q.alm_codigo = "01";
        q.mon_codigo = gs_mon_codigo;
        q.mon_tasa = 1;
        q.cot_porciento_descuento = pdescuento;
        for (const LineaSorteada& l : ls) {
            cotizacion::Linea x;
            x.art_codigo = l.tasa ? "A1" : "A2";
            x.unm_codigo = "UND";
            x.gravado = l.tasa ? "S" : "N";
            x.cantidad = l.cantidad;
            x.precio_itbis = l.precio;
            cotizacion::CalcularLinea(
                x, {.tasaItbis = double(tasa), .preciosIncluyen = false,
                    .porcientoDescuento = pdescuento});
            q.lineas << x;
        }
        q.totales = cotizacion::SumarTotales(q.lineas);
        EXPECT_EQ(EnCentavos(q.totales.neto), neto) << "what the quotation offered";
        ASSERT_TRUE(cotizacion::GrabarCotizacion(c(), q)) << mensajesTexto().toStdString();
        verificar("cotizaciones", "cotizaciones_detalle",
                  {"cot_bruto", "cot_monto_descuento", "cot_subtotal", "cot_impuesto", "cot_neto"},
                  {"dco_bruto", "dco_monto_descuento", "dco_subtotal", "dco_impuesto", "dco_neto"},
                  "where tdo_codigo = 'CT' and cot_codigo = " + QString::number(q.cot_codigo),
                  "dco_item", ls, neto);

        // The order window's import: the quotation's header, and each line at its price and the
        // quotation's discount, worked out by the order's rule.
        const std::optional<cotizacion::Cotizacion> leida =
            cotizacion::LeerCotizacion(c(), "CT", q.cot_codigo);
        ASSERT_TRUE(leida.has_value());
        pedido::Pedido p;
        p.tdo_codigo = "PE";
        p.tdo_codigo_referencia = "CT";
        p.ped_codigo_referencia = q.cot_codigo;
        p.ped_fecha = leida->cot_fecha;
        p.clt_codigo = leida->clt_codigo;
        p.ven_codigo = leida->ven_codigo;
        p.cpa_codigo = leida->cpa_codigo;
        p.alm_codigo = leida->alm_codigo;
        p.mon_codigo = gs_mon_codigo;
        p.mon_tasa = 1;
        for (const pedido::Linea& x : pedido::LineasDeCotizacion(*leida)) {
            pedido::Linea l = x;
            pedido::CalcularLinea(l, {double(tasa), true});
            p.lineas << l;
        }
        p.totales = pedido::SumarTotales(p.lineas);
        EXPECT_EQ(EnCentavos(p.totales.neto), neto) << "what the order's bar shows";
        ASSERT_TRUE(pedido::GrabarPedido(c(), p)) << mensajesTexto().toStdString();
        verificar("pedidos", "pedidos_detalle",
                  {"ped_bruto", "ped_descuento", "ped_subtotal", "ped_impuesto", "ped_neto"},
                  {"dpe_bruto", "dpe_descuento", "dpe_subtotal", "dpe_impuesto", "dpe_neto"},
                  "where tdo_codigo = 'PE' and ped_codigo = " + QString::number(p.ped_codigo),
                  "dpe_item", ls, neto);

        // The invoice loaded from the order, paid in cash.
        Factura f = facturaContado();
        const referencias::Carga carga = referencias::CargarReferencia(
            c(), "PE", p.ped_codigo, f, {.tasa = double(tasa), .preciosIncluyen = false});
        ASSERT_TRUE(carga.ok()) << carga.error.toStdString();
        f.clave.tdo_codigo = "FC";
        f.clave.fac_codigo = 0;
        EXPECT_EQ(EnCentavos(f.encabezado.fac_neto), neto) << "what the invoice window shows";
        f.formasPago = {FormaPago{1, "EF", f.encabezado.fac_neto}};
        e = estado();
        // The invoice's line rules: the order's rate, prices without the tax.
        GrabacionFactura g;
        ContextoLineas k;
        k.itbis.tasa = tasa;
        k.backorder = true;
        g.verificarExistencias = k;
        ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();
        const QString donde =
            " where tdo_codigo = 'FC' and fac_codigo = " + QString::number(f.clave.fac_codigo);
        prueba::VerificarLineas(lineasFactura(donde), ls);
        prueba::VerificarEncabezado(encabezadoFactura(donde), lineasFactura(donde), neto);
        EXPECT_EQ(pagadoFactura(donde), neto) << "the payments";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- invoices by income account

// Cash sales of the single-promissory-note and transport forms, whose accounting lines debit
// each payment: a payment in dollars is money at its own rate, and a difference the breakdown
// accepted goes to the rounding-difference account, not to the money lines.
class CuadreContadoPorIngreso : public Cuadre {
  protected:
    void SetUp() override
    {
        Cuadre::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("update parametros_con set cat_diferencia_redondeo = '6999'");
        ejecutar("update sublineas set cat_ingreso = '4110'");
        ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
        ejecutar("update tipos_clientes set cat_codigo_prima = '1105'");
        formaPagoDolares();
        prueba::insertarFila(c(), "medios_transporte",
                             {{"cia_codigo", "01"},
                              {"mtr_codigo", "T1"},
                              {"mtr_descripcion", "VOLTEO"},
                              {"clt_codigo", "C1"}});
        (*mensajes)->setFallback(true);
    }
    // Saves the 472.00 cash invoice (FD) paid as given, by the form's save.
    bool grabar(const QList<FormaPago>& pagos, bool transporte, Factura* guardada = nullptr)
    {
        Factura f = facturaContado();
        f.clave.tdo_codigo = "FD";
        f.formasPago = pagos;
        for (factura::Linea& l : f.lineas)
            l.ven_codigo = "VE";  // the single-note form's line seller
        if (transporte) f.encabezado.mtr_codigo = "T1";
        e = estado();
        GrabacionFactura g;
        if (transporte)
            OpcionesGrabacionMTR(g);
        else
            OpcionesGrabacionMv(g);
        const bool ok = GrabarFactura(c(), f, e, g);
        if (guardada) *guardada = f;
        return ok;
    }
    static FormaPago dolares(double monto, double tasa)
    {
        return dolar(2, EnCentavos(monto), tasa);
    }
};
QUIMBO_EN_MOTORES(CuadreContadoPorIngreso);

TEST_P(CuadreContadoPorIngreso, PaymentsAtTheirOwnRateAndTheAcceptedDifferenceAreSaved)
{
    struct Caso {
        const char* nombre;
        QList<FormaPago> pagos;
        QStringList dinero;  // the payment and rounding lines, "account debit credit"
    };
    const QList<Caso> casos = {
        {"182.00 and US$ 5.00 at 58",
         {FormaPago{1, "EF", 182}, dolares(5, 58)},
         {"1101 182.00 0.00", "1106 290.00 0.00"}},
        {"0.10 short", {FormaPago{1, "EF", 471.90}}, {"1101 471.90 0.00", "6999 0.10 0.00"}},
        // 471.825 converted is 471.83: the desk got a cent more than the sale.
        {"US$ 8.10 at 58.25 and the rest in pesos",
         {FormaPago{1, "EF", 0.18}, dolares(8.10, 58.25)},
         {"1101 0.18 0.00", "1106 471.83 0.00", "6999 0.00 0.01"}},
    };
    for (bool transporte : {false, true})
        for (const Caso& k : casos) {
            SCOPED_TRACE(QString(QString(k.nombre) + (transporte ? " (transporte)" : " (_mv)"))
                             .toStdString());
            Factura f;
            ASSERT_TRUE(grabar(k.pagos, transporte, &f)) << mensajesTexto().toStdString();
            db::Query q(c(),
                        "select cat_codigo, tdc_debito, tdc_credito from facturas_detalle_contable"
                        " where tdo_codigo = 'FD' and fac_codigo = :n"
                        "   and cat_codigo in ('1101', '1106', '6999') order by tdc_item");
            q.bind("n", f.clave.fac_codigo).open();
            QStringList dinero;
            for (const db::Row& r : q.rows())
                dinero << r.str("cat_codigo").trimmed() + " " +
                              QString::number(r.dbl("tdc_debito"), 'f', 2) + " " +
                              QString::number(r.dbl("tdc_credito"), 'f', 2);
            EXPECT_EQ(dinero, k.dinero);
        }
    // A difference the breakdown never accepts is refused, nothing written.
    const qint64 facturas = contar("facturas");
    EXPECT_FALSE(grabar({FormaPago{1, "EF", 471}}, false));
    EXPECT_TRUE(mensajesTexto().contains("No se puede generar el desglose contable."));
    EXPECT_EQ(contar("facturas"), facturas);
    prueba::VerificarEscritos(c());
}

// The row: drawn lines on the single-promissory-note or the transport form, paid part in dollars
// at a drawn rate and the rest in pesos. The pesos make up the net exactly, except one sale in four
// whose pesos are off by what the breakdown lets pass: the money lines hold what the desk holds,
// the difference is the rounding-difference account's.
TEST_P(CuadreContadoPorIngreso, DrawnCashSalesPaidInTwoCurrencies)
{
    ejecutar("update articulos_almacen set ara_existencia = 100000");
    prueba::Recorrer(52904, 15, [&](prueba::Sorteo& s) {
        const bool transporte = s.una(2);
        const QList<LineaSorteada> ls = s.lineasDeUnaTasa(4);
        const qint64 neto = prueba::Totales(ls).neto;
        ContextoLineas k;
        Factura f = facturaDe("FD", ls, k);
        for (factura::Linea& l : f.lineas) l.ven_codigo = "VE";
        if (transporte) f.encabezado.mtr_codigo = "T1";
        const double tasa = s.tasaCambio();
        const qint64 dolares = EnCentavos(prueba::DeCentavos(s.entero(0, int(neto))) / tasa);
        const qint64 convertidos = EnCentavos(prueba::DeCentavos(dolares) * tasa);
        const qint64 diferencia = s.una(4) ? s.entero(-19, 19) : 0;
        const qint64 pesos = neto - convertidos + diferencia;
        s.anotar(QString("%1 %2, US$ %3 at %4, RD$ %5")
                     .arg(transporte ? "transporte" : "_mv", prueba::Texto(ls))
                     .arg(prueba::DeCentavos(dolares), 0, 'f', 2)
                     .arg(tasa, 0, 'f', 4)
                     .arg(prueba::DeCentavos(pesos), 0, 'f', 2));
        if (pesos <= 0) return;
        f.formasPago = {FormaPago{1, "EF", prueba::DeCentavos(pesos)}};
        if (dolares > 0) f.formasPago << dolar(2, dolares, tasa);
        e = estado();
        GrabacionFactura g;
        if (transporte)
            OpcionesGrabacionMTR(g);
        else
            OpcionesGrabacionMv(g);
        g.verificarExistencias = k;
        ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();
        const QString donde =
            " where tdo_codigo = 'FD' and fac_codigo = " + QString::number(f.clave.fac_codigo);
        prueba::VerificarLineas(lineasFactura(donde), ls);
        prueba::VerificarEncabezado(encabezadoFactura(donde), lineasFactura(donde), neto);
        EXPECT_LE(std::abs(pagadoFactura(donde) - neto), EnCentavos(kToleranciaDesglose))
            << "the payments, converted";
        QMap<QString, qint64> caja{{"RD", pesos}};
        if (dolares > 0) caja["US"] = dolares;
        EXPECT_EQ(prueba::Caja(c(), "FD", f.clave.fac_codigo), caja) << "the desk";
        const QString efectivo = "select sum(tdc_debito) from facturas_detalle_contable" + donde;
        EXPECT_EQ(prueba::MontoConsulta(c(), efectivo + " and cat_codigo in ('1101', '1106')"),
                  pesos + convertidos)
            << "the ledger's money lines";
        EXPECT_EQ(prueba::MontoConsulta(c(), efectivo + " and cat_codigo = '1101'"), pesos)
            << "the ledger's cash line";
        EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(tdc_debito - tdc_credito) from"
                                             " facturas_detalle_contable" + donde +
                                                 " and cat_codigo = '6999'"),
                  neto - pesos - convertidos)
            << "the rounding-difference account";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    prueba::VerificarEscritos(c());
}


// Financed instalments split into capital and interest: the interest is the lines' financing
// interest at most what is financed, spread in proportion to the instalments; every instalment's
// parts lie between 0 and the instalment and add up to it, and the parts of all add up to what is
// financed and to that interest. Plans of any size, one in two of a few pesos, the interest up to
// 60 % of what is financed, 60 % to 100 % of it, or beyond it (then all is interest); and the
// plans that were once found wrong.
TEST(CuadreCuotas, InstalmentPartsStayWithinTheInstalmentAndAddUp)
{
    struct Caso {
        qint64 financiado, interesLineas;
        int cuotas;
    };
    const auto verificar = [](const Caso& x) {
        const QString caso =
            QString("%1 financed, %2 of interest, %3 instalments").arg(x.financiado).arg(x.interesLineas).arg(x.cuotas);
        const double interes = InteresFinanciado(cuadre::Monto(x.interesLineas), cuadre::Monto(x.financiado));
        const QList<double> cuotas = MontosCuotas(cuadre::Monto(x.financiado), x.cuotas);
        const QList<PartesCuota> partes = PartesCuotas(interes, cuotas);
        ASSERT_EQ(partes.size(), cuotas.size()) << caso.toStdString();
        qint64 capitales = 0, intereses = 0;
        for (qsizetype k = 0; k < cuotas.size(); ++k) {
            const PartesCuota& p = partes.at(k);
            ASSERT_GE(cuadre::Centavos(p.capital), 0) << caso.toStdString() << ", instalment " << k + 1;
            ASSERT_GE(cuadre::Centavos(p.interes), 0) << caso.toStdString() << ", instalment " << k + 1;
            ASSERT_EQ(cuadre::Centavos(p.capital) + cuadre::Centavos(p.interes),
                      cuadre::Centavos(cuotas.at(k)))
                << caso.toStdString() << ", instalment " << k + 1;
            capitales += cuadre::Centavos(p.capital);
            intereses += cuadre::Centavos(p.interes);
        }
        ASSERT_EQ(capitales + intereses, x.financiado) << caso.toStdString();
        ASSERT_EQ(intereses, std::min(x.interesLineas, x.financiado)) << caso.toStdString();
    };
    for (const Caso& x : {
             Caso{1000, 985, 24},  // 23 instalments of 0.42 and 0.34: once 9.77 of interest
             Caso{115, 99, 24},    // 23 of 0.05 and a last of 0.00: once 0.92
             Caso{1, 1, 36},       // one cent over more instalments than cents
             Caso{7, 7, 3},
         })
        verificar(x);
    // Drawn plans, a hundred a document.
    prueba::Recorrer(11810, 10, [&](prueba::Sorteo& s) {
        for (int vez = 0; vez < 100; ++vez) {
            const qint64 f = EnCentavos(s.una(2) ? s.monto(0.01, 20) : s.monto(1, 50000));
            const int tramo = s.entero(0, 3);
            const qint64 interes = tramo == 0   ? f + EnCentavos(s.monto(0, prueba::DeCentavos(f)))  // beyond all of it
                                   : tramo == 1 ? EnCentavos(s.monto(0, prueba::DeCentavos(f * 6 / 10)))  // up to 60 %
                                                : f * 6 / 10 + EnCentavos(s.monto(0, prueba::DeCentavos(f - f * 6 / 10)));  // 60-100 %
            const Caso x{f, interes, s.entero(1, 36)};
            verificar(x);
            if (::testing::Test::HasFatalFailure()) return;
        }
    });
}


}  // namespace
