// The writers' table, purchasing and payables (see ledger/cuadre_escritores.h): receptions and
// purchase returns, liquidations, supplier invoices and their instalments.
#include <gtest/gtest.h>

#include <QMap>
#include <algorithm>
#include <cmath>

#include "core/context/globals.h"
#include "core/cuadrecontable.h"
#include "ledger/cuadre_escritores.h"
#include "payables/cxp_filas.h"
#include "payables/facturascxp.h"
#include "payables/fixture_facturas.h"
#include "payables/fixture_transacciones.h"
#include "payables/posteotransaccionescxp.h"
#include "payables/transaccionescxp.h"
#include "platform/db/query.h"
#include "purchasing/devolucion_reglas.h"
#include "purchasing/liquidacion_posteo.h"
#include "purchasing/posteocompras.h"
#include "purchasing/posteofacturascxp.h"
#include "purchasing/recepcion_reglas.h"
#include "support/datos.h"

namespace {

using prueba::Cuadre;
using prueba::EnCentavos;
using prueba::LineaSorteada;

// ---------------------------------------------------------------- purchase reception and return

// Receptions of supplier S1 (prices without ITBIS) and S2 (prices with it) into two inventory
// accounts, 1301 (sub-line L1/S1: A1, A2) and the company's 1300 (L2/S2: A3); a return type DC.
// The supplier line must be the document's net at its rate and the detail balance.
class CuadreRecepcion : public Cuadre {
  protected:
    void SetUp() override
    {
        Cuadre::SetUp();
        if (HasFatalFailure()) return;
        gb_loc_ind_ncf = false;
        gb_loc_no_adm = true;
        gs_loc_tipo_impresion.clear();
        prueba::tipoDocumento(c(), {.tdo = "CO", .tipo = "CO", .afectaCxp = "S"});
        prueba::tipoDocumento(c(), {.tdo = "DC",
                                    .tipo = "DC",
                                    .entradaSalida = "S",
                                    .afectaCxp = "S",
                                    .debitoCredito = "C"});
        ejecutar(
            "update tipos_documentos set tdo_ediario_banco = 'E', cat_codigo = '2199'"
            " where tdo_codigo in ('CO', 'DC')");
        prueba::siFalta(c(), "condiciones_pago", {{"cia_codigo", "01"}, {"cpa_codigo", "30"}},
                        {{"cpa_dias", 30}});
        for (const char* sup : {"S1", "S2"})
            prueba::insertarFila(c(), "suplidores",
                                 {{"cia_codigo", "01"},
                                  {"sup_codigo", sup},
                                  {"sup_nombre", sup},
                                  {"cat_codigo", "2101"},
                                  {"sup_ind_itbis", "S"},
                                  {"sup_transparentar_itbis", QString(sup) == "S2" ? "S" : "N"},
                                  {"sup_ind_informal", "N"},
                                  {"sup_estado", "A"}});
        prueba::articulo(c(), {.art = "A3", .lin = "L2", .sbl = "S2", .existencias = {{"01", 0}}});
        ejecutar("update sublineas set cat_inventario = '1301' where lin_codigo = 'L1'");
        ejecutar(
            "update parametros_con set cat_inventario = '1300', cat_itbis_pagado = '1401',"
            " cat_descuento_compras = '4103', inventario_periodico = 'N'");
        (*mensajes)->setFallback(true);
    }

    struct Linea {
        QString art = "A1";
        double cantidad = 1;
        double costo = 0;
        double descuento = 0;
        bool gravada = true;
        double tasa = 18;
    };
    // Saves a reception of the supplier at the rate and checks its supplier line; its number.
    qint64 recibir(const QString& sup, const QList<Linea>& lineas, double tasa = 1,
                   bool antigua = false, int cuotas = 1)
    {
        Recepcion r;
        r.tdo_codigo = "CO";
        r.fecha = r.fechaRecepcion = QDate(2026, 3, 2);
        ++recibidas_;
        r.referencia = "F-" + QString::number(recibidas_);
        r.ncf = QString("B01%1").arg(recibidas_, 8, 10, QChar('0'));
        r.sup_codigo = sup;
        r.alm_codigo = "01";
        r.cpa_codigo = "30";
        r.mon_codigo = tasa == 1 ? "RD" : "US";
        r.tasa = tasa;
        r.cuotas = cuotas;
        r.antigua = antigua;
        for (const Linea& x : lineas) {
            LineaRecepcion l;
            l.art_codigo = x.art;
            l.cantidad = x.cantidad;
            l.costo = x.costo;
            l.descuento = x.descuento;
            l.indImpuesto = x.gravada ? "S" : "N";
            l.porcientoItbis = x.tasa;
            CalcularLineaRecepcion(l, {.tipoNcf = true, .inclusivo = sup == "S2"});
            r.lineas << l;
        }
        if (!GrabarRecepcion(c(), r, false)) {
            ADD_FAILURE() << mensajesTexto().toStdString();
            return 0;
        }
        EXPECT_EQ(lineaSuplidor("CO", r.numero), cuadre::Centavos(neto("CO", r.numero) * tasa));
        return r.numero;
    }
    double neto(const QString& tdo, qint64 n)
    {
        db::Query q(c(),
                    "select tri_costo_neto from transacciones_inv where tdo_codigo = :t"
                    " and tri_codigo = :n");
        q.bind("t", tdo).bind("n", n).open();
        return q.dbl("tri_costo_neto");
    }
    // The supplier's line, in cents: a credit of the reception, a debit of the return.
    qint64 lineaSuplidor(const QString& tdo, qint64 n)
    {
        db::Query q(c(),
                    "select tdc_debito + tdc_credito as m from transacciones_inv_contable"
                    " where tdo_codigo = :t and tri_codigo = :n and cat_codigo = '2101'");
        q.bind("t", tdo).bind("n", n).open();
        return q.isEmpty() ? -1 : cuadre::Centavos(q.dbl("m"));
    }
    // "account debit credit" of the document's lines.
    QStringList lineas(const QString& tdo, qint64 n)
    {
        db::Query q(c(),
                    "select cat_codigo, tdc_debito, tdc_credito from transacciones_inv_contable"
                    " where tdo_codigo = :t and tri_codigo = :n order by tdc_item");
        q.bind("t", tdo).bind("n", n).open();
        QStringList out;
        for (const db::Row& r : q.rows())
            out << r.str("cat_codigo").trimmed() + " " +
                       QString::number(r.dbl("tdc_debito"), 'f', 2) + " " +
                       QString::number(r.dbl("tdc_credito"), 'f', 2);
        return out;
    }
    // What posting a purchase moves: stock and cost of the articles, and the payables.
    QStringList saldos()
    {
        QStringList s = prueba::Saldos(c(), "articulos_almacen", {"alm_codigo", "art_codigo"},
                                       {"ara_existencia"});
        s.append(prueba::Saldos(c(), "transacciones_cxp", {"tdo_codigo", "cxp_codigo", "cxp_item"},
                                {"cxp_balance"}));
        return s;
    }
    int recibidas_ = 0;
};
QUIMBO_EN_MOTORES(CuadreRecepcion);

TEST_P(CuadreRecepcion, TheSupplierLineIsTheNetAndTheDetailBalances)
{
    // 1 x 10.1240 at 18 %: 10.12 + 1.82 against 11.94, where unrounded costs gave 11.95.
    const qint64 una = recibir("S1", {{.cantidad = 1, .costo = 10.1240}});
    EXPECT_EQ(lineas("CO", una),
              QStringList({"1301 10.12 0.00", "1401 1.82 0.00", "2101 0.00 11.94"}));
    // The older form: the same lines.
    const qint64 antigua = recibir("S1", {{.cantidad = 1, .costo = 10.1240}}, 1, true);
    EXPECT_EQ(lineas("CO", antigua), lineas("CO", una));
    // 7 x 3.3333 with ITBIS inside, in two inventory accounts, at 1 and at 58.25.
    for (double tasa : {1.0, 58.25}) {
        SCOPED_TRACE(tasa);
        recibir("S2",
                {{.art = "A1", .cantidad = 7, .costo = 3.3333},
                 {.art = "A3", .cantidad = 7, .costo = 3.3333, .descuento = 5}},
                tasa);
    }

    // The return of the first reception, once it is posted.
    ASSERT_EQ(ActualizarCompra(c(), "CO", una, false), Posteo::Actualizado);
    DevolucionCompra d;
    d.tdo_codigo = "DC";
    d.fecha = QDate(2026, 3, 5);
    d.tdo_compra = "CO";
    d.numeroCompra = una;
    d.sup_codigo = "S1";
    d.alm_codigo = "01";
    d.cpa_codigo = "30";
    LineaDevolucionCompra l;
    l.art_codigo = "A1";
    l.cantidad = 1;
    l.costo = 10.1240;
    l.tasaItbis = gr_cia_itbis;
    CalcularLineaDevolucion(l);
    d.lineas = {l};
    ASSERT_TRUE(GrabarDevolucionCompra(c(), d)) << mensajesTexto().toStdString();
    EXPECT_EQ(lineaSuplidor("DC", d.numero), cuadre::Centavos(neto("DC", d.numero)));
    EXPECT_EQ(lineaSuplidor("DC", d.numero), 1194);
    prueba::VerificarEscritos(c());
}

// The payable of a purchase of 1,000.00 (and one of 1,003.31 with its ITBIS) in 3 instalments:
// in cents, the last taking the rest, the same on both engines.
TEST_P(CuadreRecepcion, ThePurchasesInstalmentsAddUpExactly)
{
    struct Caso {
        QList<Linea> lineas;
        QList<double> montos, itbis;
    };
    const QList<Caso> casos = {
        {{{.cantidad = 1, .costo = 1000, .gravada = false}}, {333.33, 333.33, 333.34}, {0, 0, 0}},
        {{{.cantidad = 3, .costo = 283.42}}, {334.44, 334.44, 334.43}, {51.02, 51.02, 51.01}},
    };
    for (const Caso& k : casos) {
        const qint64 n = recibir("S1", k.lineas, 1, false, 3);
        ASSERT_EQ(ActualizarCompra(c(), "CO", n, false), Posteo::Actualizado);
        db::Query q(c(),
                    "select cxp_monto_original, cxp_balance, cxp_itbis from transacciones_cxp"
                    " where tdo_codigo = 'CO' and cxp_codigo = :n order by cxp_item");
        q.bind("n", n).open();
        QList<double> montos, itbis;
        for (const db::Row& r : q.rows()) {
            montos << r.dbl("cxp_monto_original");
            itbis << r.dbl("cxp_itbis");
            EXPECT_DOUBLE_EQ(r.dbl("cxp_balance"), r.dbl("cxp_monto_original"));
        }
        EXPECT_EQ(montos, k.montos);
        EXPECT_EQ(itbis, k.itbis);
    }
    prueba::VerificarEscritos(c());
}

// The row: a reception drawn from the supplier whose costs hold the tax (S2) or the one whose
// costs do not (S1), at 1 or at a drawn rate, in a drawn count of instalments, by the newer or
// the older form; posted, one in two unposted (what the posting moved comes back to the cent) and
// posted again; then part of its first line returned at the rate of the line it returns, and the
// return posted against its debt.
TEST_P(CuadreRecepcion, DrawnReceptionsPostedUnpostedAndReturned)
{
    const QStringList articulos{"A1", "A2", "A3"};
    prueba::Recorrer(52906, 12, [&](prueba::Sorteo& s) {
        const QList<LineaSorteada> ls = s.lineas(4);
        const QString sup = ls.first().incluido ? "S2" : "S1";
        const double tasa = s.una(2) ? 1 : s.tasaCambio();
        const int cuotas = s.entero(1, 7);
        const bool antigua = s.una(4);
        QList<Linea> lineas;
        for (const LineaSorteada& l : ls)
            lineas << Linea{.art = s.de(articulos),
                            .cantidad = l.cantidad,
                            .costo = l.precio,
                            .descuento = l.pdescuento,
                            .gravada = l.tasa != 0,
                            .tasa = double(l.tasa)};
        s.anotar(QString("%1 %2 at %3 in %4%5")
                     .arg(sup, prueba::Texto(ls))
                     .arg(tasa, 0, 'f', 4)
                     .arg(cuotas)
                     .arg(antigua ? ", older form" : ""));
        const qint64 n = recibir(sup, lineas, tasa, antigua, cuotas);
        ASSERT_GT(n, 0);
        const qint64 total = prueba::Totales(ls).neto;
        const QString donde = " where tdo_codigo = 'CO' and tri_codigo = " + QString::number(n);
        const QList<prueba::ImporteEsperado> guardadas = prueba::LineasGuardadas(
            c(), "transacciones_inv_detalle",
            {"dti_costo_total", "dti_monto_descuento", "dti_costo_total - dti_monto_descuento",
             "dti_monto_itbis", "dti_costo_neto"},
            donde, "dti_item");
        prueba::VerificarLineas(guardadas, ls, true);
        prueba::VerificarEncabezado(
            prueba::EncabezadoGuardado(
                c(), "transacciones_inv",
                {"tri_costo_bruto", "tri_total_descuento", "tri_costo_bruto - tri_total_descuento",
                 "tri_total_itbis", "tri_costo_neto"},
                donde),
            guardadas, total);
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());

        const QStringList antes = saldos();
        ASSERT_EQ(ActualizarCompra(c(), "CO", n, false), Posteo::Actualizado);
        // The supplier is owed the net, in the instalments drawn.
        QList<double> deuda;
        db::Query q(c(), "select cxp_monto_original, cxp_balance from transacciones_cxp" +
                             QString(donde).replace("tri_codigo", "cxp_codigo") +
                             " order by cxp_item");
        q.open();
        for (const db::Row& r : q.rows()) {
            deuda << r.dbl("cxp_monto_original");
            EXPECT_EQ(EnCentavos(r.dbl("cxp_balance")), EnCentavos(r.dbl("cxp_monto_original")));
        }
        EXPECT_EQ(deuda.size(), cuotas);
        prueba::VerificarCuotas(deuda, prueba::DeCentavos(total));
        if (s.una(2)) {
            ASSERT_EQ(DesactualizarCompra(c(), "CO", n, true), Posteo::Actualizado);
            EXPECT_EQ(saldos(), antes) << "what unposting gives back";
            ASSERT_EQ(ActualizarCompra(c(), "CO", n, false), Posteo::Actualizado);
        }

        // Part of the first line back, at the rate and cost of the purchase line.
        db::Query d(c(), "select * from transacciones_inv_detalle" + donde + " and dti_item = 1");
        d.open();
        LineaDevolucionCompra l;
        l.art_codigo = d.str("art_codigo").trimmed();
        l.cantidad = std::max(0.001, std::floor(ls.first().cantidad * s.entero(1, 1000)) / 1000.0);
        l.costo = CostoLineaCompraDevuelta(d.row(), false);
        TasaLineaCompraDevuelta(d.row(), l);
        CalcularLineaDevolucion(l);
        const LineaSorteada devuelta{.cantidad = l.cantidad,
                                     .precio = l.costo,
                                     .pdescuento = 0,
                                     .tasa = int(std::lround(l.tasaItbis)),
                                     .incluido = l.itbisIncluido};
        s.anotar("returned " + devuelta.texto());
        DevolucionCompra dv;
        dv.tdo_codigo = "DC";
        dv.fecha = QDate(2026, 3, 5);
        dv.tdo_compra = "CO";
        dv.numeroCompra = n;
        dv.sup_codigo = sup;
        dv.alm_codigo = "01";
        dv.cpa_codigo = "30";
        dv.lineas = {l};
        ASSERT_TRUE(GrabarDevolucionCompra(c(), dv)) << mensajesTexto().toStdString();
        const qint64 netoDevuelto = devuelta.esperado().neto;
        EXPECT_EQ(EnCentavos(neto("DC", dv.numero)), netoDevuelto) << "the return's net";
        EXPECT_EQ(lineaSuplidor("DC", dv.numero),
                  EnCentavos(prueba::DeCentavos(netoDevuelto) * tasa))
            << "the supplier's line of the return";
        ASSERT_EQ(ActualizarDevolucionCompra(c(), "DC", dv.numero), Posteo::Actualizado);
        EXPECT_EQ(
            prueba::MontoConsulta(c(), "select sum(cxp_balance) from transacciones_cxp" +
                                           QString(donde).replace("tri_codigo", "cxp_codigo")),
            total - netoDevuelto)
            << "what the supplier is owed after the return";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- liquidation

// Liquidations of drawn totals over drawn lines of articles A1 to A4, each line's landed unit
// cost its drawn share of the total over its quantity (four decimals): posted, the lines add up
// to the header and to the supplier's payable, each within its quantity's rounding of its share.
class CuadreLiquidacion : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        if (HasFatalFailure()) return;
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_mon_codigo = "DOP";
        gs_usr_codigo = "ADMIN";
        gs_costo_utilizado = "P";
        prueba::tipoDocumento(c(), {.tdo = "LQ", .tipo = "CO", .afectaCxp = "S"});
        prueba::suplidor(c(), "S1", "EXPORTADORA");
        for (const char* art : {"A1", "A2", "A3", "A4"})
            prueba::articulo(c(), {.art = art, .existencias = {{"01", 7}}, .costo = 9.3333});
        (*mensajes)->setFallback(true);
    }
    void TearDown() override
    {
        gs_usr_codigo.clear();
        gs_costo_utilizado.clear();
        BaseDatos::TearDown();
    }
};
QUIMBO_EN_MOTORES(CuadreLiquidacion);

TEST_P(CuadreLiquidacion, DrawnLiquidationsAddUpToTheirPayable)
{
    const QStringList articulos{"A1", "A2", "A3", "A4"};
    qint64 numero = 0;  // a second seed runs on the same database
    prueba::Recorrer(52909, 15, [&](prueba::Sorteo& s) {
        const double total = s.monto(100, 500000);
        const QList<double> partes = s.partir(total, s.entero(1, 4));
        prueba::LiquidacionPrueba l{.numero = ++numero, .total = total, .lineas = {}};
        QStringList texto;
        for (double parte : partes) {
            const double cantidad = s.cantidad();
            // The landed unit cost keeps four decimals.
            const double costo = std::max(0.0001, std::round(parte / cantidad * 10000) / 10000);
            l.lineas << prueba::LineaLiquidacionPrueba{
                .art = s.de(articulos), .cantidad = cantidad, .costo = costo};
            texto << QString("%1 x %2").arg(cantidad).arg(costo, 0, 'f', 4);
        }
        s.anotar(QString("total %1: %2").arg(total, 0, 'f', 2).arg(texto.join(", ")));
        prueba::liquidacionPendiente(c(), l);
        ASSERT_EQ(liqimp::ActualizarLiquidacion(c(), "LQ", l.numero), Posteo::Actualizado)
            << (*mensajes)->texts().join("\n").toStdString();
        const QString n = QString::number(l.numero);
        db::Query q(c(),
                    "select dti_costo_total, dti_costo_neto from transacciones_inv_detalle"
                    " where tdo_codigo = 'LQ' and tri_codigo = " +
                        n + " order by dti_item");
        q.open();
        qint64 suma = 0;
        int i = 0;
        for (const db::Row& r : q.rows()) {
            EXPECT_EQ(EnCentavos(r.dbl("dti_costo_total")), EnCentavos(r.dbl("dti_costo_neto")));
            suma += EnCentavos(r.dbl("dti_costo_total"));
            if (i < l.lineas.size()) {
                // Each line within a cent per unit of the value its unit cost gives.
                const prueba::LineaLiquidacionPrueba& x = l.lineas.at(i++);
                EXPECT_LE(std::abs(EnCentavos(r.dbl("dti_costo_total")) -
                                   EnCentavos(x.cantidad * x.costo)),
                          qint64(std::ceil(x.cantidad)) + l.lineas.size())
                    << "line " << i;
            }
        }
        EXPECT_EQ(suma, EnCentavos(total)) << "the lines against the liquidation's total";
        EXPECT_EQ(prueba::MontoConsulta(c(),
                                        "select tri_costo_neto from transacciones_inv"
                                        " where tdo_codigo = 'LQ' and tri_codigo = " +
                                            n),
                  EnCentavos(total))
            << "the header";
        EXPECT_EQ(prueba::MontoConsulta(c(),
                                        "select sum(cxp_monto_original) from transacciones_cxp"
                                        " where tdo_codigo = 'LQ' and cxp_codigo = " +
                                            n),
                  EnCentavos(total))
            << "the payable";
    });
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- supplier invoice over two
// locations

// Supplier invoices of drawn amounts whose instalments are owed by locations 01 and 02, the
// expense, ITBIS and other charges typed in 01 and each location's payable against its
// instalments: the save spreads the detail so each location balances, the posting owes each
// location its instalments, and each instalment paid in drawn parts holds exactly 0.
class CuadreFacturaCxp : public prueba::BaseFacturasCxp {
  protected:
    void SetUp() override
    {
        BaseFacturasCxp::SetUp();
        if (HasFatalFailure()) return;
        for (const char* cat : {"I", "O"})
            prueba::insertarFila(c(), "catalogo_cuentas",
                                 {{"cia_codigo", "01"},
                                  {"cat_codigo", cat},
                                  {"cat_descripcion", QString(QString("CUENTA ") + cat)},
                                  {"cat_tipo", "D"}});
    }
    void TearDown() override
    {
        gs_loc_codigo = "01";
        BaseFacturasCxp::TearDown();
    }
};
QUIMBO_EN_MOTORES(CuadreFacturaCxp);

TEST_P(CuadreFacturaCxp, DrawnInvoicesOwedByTwoLocationsSavedPostedAndPaid)
{
    prueba::Recorrer(52908, 12, [&](prueba::Sorteo& s) {
        gs_loc_codigo = "01";
        FacturaCxp f = factura("FG", {});
        const qint64 bruto = EnCentavos(s.monto(1, 50000));
        const qint64 itbis = prueba::DividirRedondeando(bruto * s.tasaItbis(), 100);
        const qint64 otros = s.una(3) ? EnCentavos(s.monto(0.01, 500)) : 0;
        const qint64 neto = bruto + itbis + otros;
        f.montos = {prueba::DeCentavos(bruto),
                    prueba::DeCentavos(itbis),
                    0,
                    prueba::DeCentavos(otros),
                    0,
                    0};
        f.cantidadCuotas = s.entero(2, 7);
        f.cuotas = GenerarCuotasFacturaCxp(f.montos.neto(), f.cantidadCuotas, f.fecha);
        f.montoCuotas = f.cuotas.first().monto;
        QMap<QString, qint64> porLocalidad;
        for (qsizetype i = 0; i < f.cuotas.size(); ++i) {
            // The first is 01's and the last 02's: the invoice is always owed by both.
            CuotaFacturaCxp& k = f.cuotas[i];
            k.loc_destino = i == 0                     ? "01"
                            : i == f.cuotas.size() - 1 ? "02"
                                                       : s.de(QStringList{"01", "02"});
            porLocalidad[k.loc_destino] += EnCentavos(k.monto);
        }
        f.contables = {{"01", "E", {}, prueba::DeCentavos(bruto), 0}};
        if (itbis) f.contables << ContableFacturaCxp{"01", "I", {}, prueba::DeCentavos(itbis), 0};
        if (otros) f.contables << ContableFacturaCxp{"01", "O", {}, prueba::DeCentavos(otros), 0};
        for (auto it = porLocalidad.cbegin(); it != porLocalidad.cend(); ++it)
            f.contables << ContableFacturaCxp{it.key(), "S", {}, 0, prueba::DeCentavos(it.value())};
        QStringList cuotas;
        for (const CuotaFacturaCxp& k : f.cuotas)
            cuotas << QString("%1 %2").arg(k.loc_destino).arg(k.monto, 0, 'f', 2);
        s.anotar(QString("gross %1, ITBIS %2, other %3; instalments %4")
                     .arg(prueba::DeCentavos(bruto), 0, 'f', 2)
                     .arg(prueba::DeCentavos(itbis), 0, 'f', 2)
                     .arg(prueba::DeCentavos(otros), 0, 'f', 2)
                     .arg(cuotas.join(", ")));
        prueba::VerificarCuotas(
            [&] {
                QList<double> m;
                for (const CuotaFacturaCxp& k : f.cuotas) m << k.monto;
                return m;
            }(),
            prueba::DeCentavos(neto));
        const qint64 n = grabada(f);
        ASSERT_GT(n, 0);
        EXPECT_EQ(prueba::Descuadres(c()), QStringList()) << "each location's detail, saved";
        ASSERT_EQ(ActualizarFacturaCxp(c(), "FG", n), PosteoCxp::Actualizado);
        EXPECT_EQ(prueba::Descuadres(c()), QStringList()) << "each location's detail, posted";

        // Each location is owed its instalments; each one paid in drawn parts holds 0.
        db::Query q(c(),
                    "select loc_codigo, pag_codigo, cxp_monto_original, cxp_balance"
                    "  from transacciones_cxp where tdo_codigo = 'FG' and cxp_codigo = :n"
                    " order by cxp_item");
        q.bind("n", n).open();
        QMap<QString, qint64> debe;
        for (const db::Row& r : q.rows()) {
            const QString loc = r.str("loc_codigo").trimmed();
            debe[loc] += EnCentavos(r.dbl("cxp_monto_original"));
            EXPECT_EQ(EnCentavos(r.dbl("cxp_balance")), EnCentavos(r.dbl("cxp_monto_original")));
            gs_loc_codigo = loc;
            const FilaReferenciadaCxp fila{"FG", n, r.str("pag_codigo").trimmed(), "S1"};
            const QList<double> partes = s.partir(r.dbl("cxp_monto_original"), s.entero(1, 3));
            {
                db::Transaction t(c());
                for (double x : partes) {
                    if (x > 0) {
                        EXPECT_TRUE(MoverBalanceCxp(c(), fila, -x, x));
                    }
                }
                t.commit();
            }
            EXPECT_EQ(BalanceFilaCxp(c(), fila), 0.0)
                << "instalment " << r.str("pag_codigo").toStdString() << " paid by "
                << prueba::Texto(partes).toStdString();
        }
        gs_loc_codigo = "01";
        EXPECT_EQ(debe, porLocalidad) << "what each location owes";
    });
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- payable charges, notes and
// reclassifications

// The transaction screen's types (charge CG, notes NC and ND), and RC, a reclassification whose
// instalments become documents of the purchases type CO, on account T.
class CuadreTransaccionCxp : public prueba::BaseTransaccionesCxp {
  protected:
    void SetUp() override
    {
        BaseTransaccionesCxp::SetUp();
        if (HasFatalFailure()) return;
        prueba::tipoDocumento(c(), {.tdo = "RC",
                                    .tipo = "RC",
                                    .afectaExistencia = "N",
                                    .afectaCxp = "S",
                                    .debitoCredito = "C"});
        ejecutar(
            "update tipos_documentos set tdo_ind_reclasificacion = 'S', cat_codigo = 'T'"
            " where tdo_codigo = 'RC'");
        prueba::siFalta(c(), "parametros_cxp", {{"cia_codigo", "01"}});
        ejecutar("update parametros_cxp set tdo_compras = 'CO' where cia_codigo = '01'");
        (*mensajes)->setFallback(true);
    }

    // A charge of the net in the currency at the rate, as the screen proposes it; its number.
    qint64 cargoA(double neto, double tasa)
    {
        TransaccionCxp t = cargo(neto);
        t.referencia = "F-" + QString::number(++cargos_);
        if (tasa != 1) t.mon_codigo = "US";
        t.mon_tasa = tasa;
        const auto tipo = LeerTipoTransaccionCxp(c(), "CG");
        t.contables = ProponerContablesCxp(*tipo, "S", "I", neto, t.itbis, tasa);
        const ResultadoGrabarCxp r = grabar(t);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return r.ok ? t.numero : 0;
    }
    // A note (NC lowers, ND raises, RC settles into the instalments) of the amount on the row.
    TransaccionCxp notaA(const QString& tdo, const QString& ref, qint64 n, const QString& pag,
                         double monto)
    {
        TransaccionCxp t;
        t.tdo_codigo = tdo;
        t.fecha = QDate(2026, 3, 10);
        t.sup_codigo = "S1";
        t.referencia = "N-" + QString::number(++notas_);
        t.mon_codigo = "RD$";
        t.mon_tasa = 1;
        t.neto = monto;
        AplicacionTransaccionCxp a;
        a.tdo_referencia = ref;
        a.cxp_referencia = n;
        a.pag_referencia = pag;
        a.pendiente = BalanceFilaCxp(c(), {ref, n, pag, "S1"});
        a.monto = monto;
        a.balance_actual = a.pendiente - monto;
        t.lineas = {a};
        const auto tipo = LeerTipoTransaccionCxp(c(), tdo);
        t.contables = ProponerContablesCxp(*tipo, "S", "I", monto, 0);
        return t;
    }
    qint64 grabada(TransaccionCxp& t)
    {
        const ResultadoGrabarCxp r = grabar(t);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(prueba::Descuadres(c()), QStringList()) << "the saved detail";
        return r.ok ? t.numero : 0;
    }
    // What posting a note moves: every payable row's balance and amount paid.
    QStringList saldos()
    {
        return prueba::Saldos(c(), "transacciones_cxp", {"tdo_codigo", "cxp_codigo", "cxp_item"},
                              {"cxp_balance", "cxp_monto_pagado"},
                              "coalesce(cxp_estado, '') <> 'R'");
    }
    // Posted; one in two unposted (everything it moved comes back) and posted again.
    void postear(prueba::Sorteo& s, const QString& tdo, qint64 n)
    {
        const QStringList antes = saldos();
        ASSERT_EQ(ActualizarDocumentoCxp(c(), tdo, n), PosteoCxp::Actualizado);
        if (s.una(2)) {
            ASSERT_EQ(DesactualizarDocumentoCxp(c(), tdo, n), PosteoCxp::Actualizado);
            EXPECT_EQ(saldos(), antes) << "what unposting " << tdo.toStdString() << " gives back";
            ASSERT_EQ(ActualizarDocumentoCxp(c(), tdo, n), PosteoCxp::Actualizado);
        }
    }
    qint64 balance(const QString& tdo, qint64 n)
    {
        return prueba::MontoConsulta(c(),
                                     "select sum(cxp_balance) from transacciones_cxp"
                                     " where tdo_codigo = :t and cxp_codigo = :n",
                                     {{"t", tdo}, {"n", n}});
    }
    // The document still listed as owed to S1.
    bool pendiente(const QString& tdo, qint64 n)
    {
        for (const ReferenciaCxp& r : DocumentosPendientesCxp(c(), "S1"))
            if (r.tdo_codigo.trimmed() == tdo && r.cxp_codigo == n) return true;
        return false;
    }
    int cargos_ = 0, notas_ = 0;
};
QUIMBO_EN_MOTORES(CuadreTransaccionCxp);

// The row: a charge of a drawn net at 1 or at a drawn rate, posted; drawn credit and debit notes
// on it, each posted, one in two unposted and posted again; one in four times a note of more than
// the rest, refused at posting with nothing moved; then the rest either paid by a last note (the
// charge holds exactly 0 and is no longer owed) or reclassified into a drawn count of
// instalments, which become a purchases document owing them, each paid in drawn parts.
TEST_P(CuadreTransaccionCxp, DrawnChargesNotesAndReclassifications)
{
    prueba::Recorrer(13701, 12, [&](prueba::Sorteo& s) {
        const double neto = s.monto(1, 50000);
        const double tasa = s.una(2) ? 1 : s.tasaCambio();
        s.anotar(QString("charge %1 at %2").arg(neto, 0, 'f', 2).arg(tasa, 0, 'f', 4));
        const qint64 cg = cargoA(neto, tasa);
        ASSERT_GT(cg, 0);
        EXPECT_EQ(prueba::Descuadres(c()), QStringList()) << "the charge's detail";
        // The supplier is owed the net at its rate, the rest of the lines taking what rounding
        // leaves.
        EXPECT_EQ(prueba::MontoConsulta(c(),
                                        "select sum(tdc_credito) from transacciones_cxp_det_contable"
                                        " where tdo_codigo = 'CG' and cxp_codigo = :n"
                                        "   and cat_codigo = 'S'",
                                        {{"n", cg}}),
                  EnCentavos(prueba::DeCentavos(EnCentavos(neto)) * tasa))
            << "the supplier's line";
        postear(s, "CG", cg);
        qint64 debe = EnCentavos(neto);
        EXPECT_EQ(balance("CG", cg), debe);

        for (int i = 0, n = s.entero(1, 3); i < n; ++i) {
            const bool credito = !s.una(3);
            const double monto =
                credito ? s.monto(0.01, prueba::DeCentavos(std::max<qint64>(1, debe / 2)))
                        : s.monto(0.01, 5000);
            s.anotar(QString("%1 %2").arg(credito ? "NC" : "ND").arg(monto, 0, 'f', 2));
            TransaccionCxp t = notaA(credito ? "NC" : "ND", "CG", cg, {}, monto);
            const qint64 nn = grabada(t);
            ASSERT_GT(nn, 0);
            postear(s, t.tdo_codigo, nn);
            debe += credito ? -EnCentavos(monto) : EnCentavos(monto);
            EXPECT_EQ(balance("CG", cg), debe) << "after the note";
        }

        const double resto = prueba::DeCentavos(debe);
        if (s.una(4)) {
            // A credit note of more than the charge still owes is saved but not posted: refused
            // with nothing moved, it is rejected.
            const double mas = resto + s.monto(0.01, 10);
            s.anotar(QString("NC %1 refused").arg(mas, 0, 'f', 2));
            TransaccionCxp t = notaA("NC", "CG", cg, {}, mas);
            const qint64 nn = grabada(t);
            ASSERT_GT(nn, 0);
            const QStringList antes = saldos();
            try {
                ActualizarDocumentoCxp(c(), "NC", nn);
                ADD_FAILURE() << "a note above the balance was posted";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.text(), kCxpMontoMayorBalance);
            }
            EXPECT_EQ(saldos(), antes) << "a refused posting moves nothing";
            RechazarTransaccionesCxp(c(), {{"NC", nn}}, kCxpPendiente);
        }
        if (s.una(2)) {
            s.anotar(QString("rest %1 paid").arg(resto, 0, 'f', 2));
            TransaccionCxp t = notaA("NC", "CG", cg, {}, resto);
            const qint64 nn = grabada(t);
            ASSERT_GT(nn, 0);
            postear(s, "NC", nn);
        } else {
            const int cuotas = s.entero(2, 9);
            s.anotar(QString("rest %1 reclassified in %2").arg(resto, 0, 'f', 2).arg(cuotas));
            TransaccionCxp t = notaA("RC", "CG", cg, {}, resto);
            t.cantidadCuotas = cuotas;
            t.reclasificacion = CuotasReclasificacionCxp(t.referencia, t.fecha, resto, cuotas);
            const qint64 rc = grabada(t);
            ASSERT_GT(rc, 0);
            postear(s, "RC", rc);
            // The purchases document the reclassification made owes each instalment.
            db::Query q(c(),
                        "select cxp_codigo, pag_codigo, cxp_monto_original, cxp_balance"
                        "  from transacciones_cxp where tdo_codigo = 'CO' and cxp_concepto = :k"
                        " order by cxp_item");
            q.bind("k", QString(kCxpConceptoReclasificacion + "RC-" + QString::number(rc))).open();
            QList<double> montos;
            for (const db::Row& r : q.rows()) {
                montos << r.dbl("cxp_monto_original");
                EXPECT_EQ(EnCentavos(r.dbl("cxp_balance")), EnCentavos(r.dbl("cxp_monto_original")));
            }
            ASSERT_EQ(montos.size(), cuotas);
            prueba::VerificarCuotas(montos, resto);
            // Each instalment paid in drawn parts holds exactly 0 and is no longer owed.
            for (const db::Row& r : q.rows()) {
                const QString pag = r.str("pag_codigo").trimmed();
                const qint64 co = r.integer("cxp_codigo");
                for (double parte : s.partir(r.dbl("cxp_monto_original"), s.entero(1, 3))) {
                    if (!(parte > 0)) continue;
                    TransaccionCxp p = notaA("NC", "CO", co, pag, parte);
                    const qint64 nn = grabada(p);
                    ASSERT_GT(nn, 0);
                    postear(s, "NC", nn);
                }
                EXPECT_EQ(BalanceFilaCxp(c(), {"CO", co, pag, "S1"}), 0.0) << "instalment " << pag.toStdString();
            }
            EXPECT_FALSE(pendiente("CO", q.rows().isEmpty() ? 0 : q.rows().first().integer("cxp_codigo")));
        }
        EXPECT_EQ(BalanceFilaCxp(c(), {"CG", cg, {}, "S1"}), 0.0) << "the charge paid in full";
        EXPECT_FALSE(pendiente("CG", cg));
    });
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- payable instalments

// A supplier invoice of 100.00 in 3 and a reclassification of 150.00 in 7: in cents, the last
// instalment taking the rest (the purchase's are CuadreRecepcion's).
TEST(CuadreCuotas, SupplierInvoiceAndReclassificationInstalmentsAddUpExactly)
{
    QList<double> factura;
    for (const CuotaFacturaCxp& k : GenerarCuotasFacturaCxp(100, 3, QDate(2026, 3, 1)))
        factura << k.monto;
    EXPECT_EQ(factura, QList<double>({33.33, 33.33, 33.34}));
    QList<double> reclasificacion;
    for (const CuotaReclasificacionCxp& k :
         CuotasReclasificacionCxp("F-1", QDate(2026, 3, 1), 150, 7))
        reclasificacion << k.monto;
    EXPECT_EQ(reclasificacion, QList<double>({21.43, 21.43, 21.43, 21.43, 21.43, 21.43, 21.42}));
    prueba::Recorrer(11807, 500, [](prueba::Sorteo& s) {
        const double neto = s.monto(1, 100000);
        const int n = s.entero(1, 24);
        s.anotar(QString("%1 in %2").arg(neto, 0, 'f', 2).arg(n));
        QList<double> cuotas, reclasificadas;
        for (const CuotaFacturaCxp& k : GenerarCuotasFacturaCxp(neto, n, QDate(2026, 3, 1)))
            cuotas << k.monto;
        for (const CuotaReclasificacionCxp& k :
             CuotasReclasificacionCxp("F", QDate(2026, 3, 1), neto, n))
            reclasificadas << k.monto;
        prueba::VerificarCuotas(cuotas, neto);
        prueba::VerificarCuotas(reclasificadas, neto);
    });
}

}  // namespace
