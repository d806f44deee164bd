// The writers' table, purchasing and payables (see ledger/cuadre_escritores.h): receptions and
// purchase returns, liquidations, supplier invoices and their instalments.
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/context/globals.h"
#include "core/cuadrecontable.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/posteoinventario.h"
#include "inventory/precios_reglas.h"
#include "ledger/cuadre_escritores.h"
#include "ledger/cuadre_recepcion.h"
#include "payables/antiguedad_cxp.h"
#include "payables/consulta_cxp.h"
#include "payables/cxp_filas.h"
#include "payables/facturascxp.h"
#include "payables/fixture_facturas.h"
#include "payables/fixture_transacciones.h"
#include "payables/posteotransaccionescxp.h"
#include "payables/transaccionescxp.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "purchasing/devolucion_reglas.h"
#include "purchasing/liquidacion_posteo.h"
#include "purchasing/liquidacion_reglas.h"
#include "purchasing/posteocompras.h"
#include "purchasing/posteofacturascxp.h"
#include "purchasing/recepcion_reglas.h"
#include "support/datos.h"
#include "support/rechazo.h"

namespace {

using prueba::AlCambio;
using prueba::Cuadre;
using prueba::EnCentavos;
using prueba::LineaSorteada;

// ---------------------------------------------------------------- purchase reception and return

using cuadre_compras::CuadreRecepcion;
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

}  // namespace

namespace cuadre_compras {

qint64 CuadreRecepcion::cuentaInventario(const QString& cat)
{
    return prueba::MontoConsulta(c(), "select sum(coalesce(tdc_debito, 0) - coalesce(tdc_credito, 0))"
                                      " from transacciones_inv_contable where cat_codigo = :cat",
                                 {{"cat", cat}});
}

// The stock both rows below start from: 3 of A3 at 10.10 and 2 at 33.33 on a second purchase
// (96.96), then 3 out at the 19.39 shown (58.17), leaving 2 worth 38.79 while the second purchase
// brought in 66.66. The cost of cash sales is 5101, the output's concept 5103. Returns the second
// purchase's number.
qint64 CuadreRecepcion::dosComprasYUnaSalida()
{
    ejecutar("update parametros_con set cat_costo_ventas_contado = '5101'");
    prueba::insertarFila(c(), "conceptos_debitos_creditos",
                         {{"cia_codigo", "01"}, {"cdc_codigo", "AJ"}, {"cat_codigo", "5103"}});
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', tdo_autorizar_imprimir = 'N'"
             " where tdo_codigo = 'SA'");
    const qint64 primera = recibir("S1", {{.art = "A3", .cantidad = 3, .costo = 10.10, .gravada = false}});
    EXPECT_EQ(ActualizarCompra(c(), "CO", primera, false), Posteo::Actualizado);
    const qint64 segunda = recibir("S1", {{.art = "A3", .cantidad = 2, .costo = 33.33, .gravada = false}});
    EXPECT_EQ(ActualizarCompra(c(), "CO", segunda, false), Posteo::Actualizado);
    EXPECT_EQ(cuentaInventario("1300"), 9696);

    AjusteInventario a;
    a.tdo_codigo = "SA";
    // On the receptions' day, so a company with a ledger books it in their month.
    a.fecha = fecha_;
    a.alm_codigo = "01";
    a.mon_codigo = gs_mon_codigo;
    a.cdc_codigo = "AJ";
    a.autorizada = "S";
    a.lineas = {{"A3", "", 3, 19.39, 58.17}};
    EXPECT_TRUE(GrabarAjusteInventario(c(), a, false)) << mensajesTexto().toStdString();
    EXPECT_EQ(ActualizarMovimiento(c(), "SA", a.numero), Posteo::Actualizado);
    return segunda;
}

}  // namespace cuadre_compras

namespace {

// A return that takes the last units the warehouse holds takes their whole value off the
// inventory account, and what the supplier takes back beyond it is a cost of the goods: the 2 of
// the second purchase go back for 66.66 while the stock holds 38.79 of value: 1300 credited 66.66
// by the return and debited back 27.87 against the cost of sales, which takes the 27.87 off.
TEST_P(CuadreRecepcion, AReturnOfTheLastUnitsTakesTheirWholeValueOffTheInventoryAccount)
{
    const qint64 segunda = dosComprasYUnaSalida();
    ASSERT_FALSE(HasFailure());
    const QList<LineaCompraDevolvible> devolvibles = LineasCompraDevolvibles(c(), "CO", segunda);
    ASSERT_EQ(devolvibles.size(), 1);
    LineaDevolucionCompra l = LineaDevolucionDeCompra(devolvibles.first());
    l.cantidad = 2;
    CalcularLineaDevolucion(l);
    const qint64 dv = grabarDevolucion(segunda, "S1", l, QDate(2026, 3, 5));
    ASSERT_GT(dv, 0);
    EXPECT_EQ(lineaSuplidor("DC", dv), 6666);
    ASSERT_EQ(prueba::rechazo([&] { ActualizarDevolucionCompra(c(), "DC", dv); }), "");

    EXPECT_EQ(prueba::Existencia(c(), "01", "A3").cantidad, 0);
    EXPECT_EQ(cuentaInventario("1300"), 0) << "96.96 - 58.17 - 66.66 + 27.87";
    EXPECT_EQ(cuentaInventario("5101"), -2787)
        << "the cost of sales takes off what the stock was not worth";
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

// Unposting the second purchase takes its 2 units back out, the last the warehouse holds, with
// the 38.79 they were worth, while its lines debited 1300 66.66: posted again, the stock holds
// 2 x 33.33 = 66.66 and 1300 must too (30.30 + 66.66 - 58.17 + 27.87), the 27.87 coming off the
// cost of sales (on the purchase's own lines, which count again with it).
TEST_P(CuadreRecepcion, UnpostingThePurchaseOfTheLastUnitsLeavesTheAccountWithTheStock)
{
    const qint64 segunda = dosComprasYUnaSalida();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(prueba::rechazo([&] { DesactualizarCompra(c(), "CO", segunda); }), "");
    EXPECT_EQ(prueba::Existencia(c(), "01", "A3").cantidad, 0);
    EXPECT_EQ(prueba::Existencia(c(), "01", "A3").valor, 0);
    ASSERT_EQ(ActualizarCompra(c(), "CO", segunda, false), Posteo::Actualizado);

    EXPECT_EQ(prueba::Existencia(c(), "01", "A3").cantidad, 20000);
    EXPECT_EQ(prueba::Existencia(c(), "01", "A3").valor, 6666);
    EXPECT_EQ(cuentaInventario("1300"), 6666) << "30.30 + 66.66 - 58.17 + 27.87";
    EXPECT_EQ(cuentaInventario("5101"), -2787);
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

// Saved again in the reception window while it waits unposted, the purchase's lines are written
// anew from what it is saved with, and the 27.87 its unposting booked on the cost of sales stays
// beside them, once: saved again as it was, then unposted again (its 2 units now worth the 66.66
// it brought, nothing more to book) and saved at 2 x 10.10 less 5 %, which books 20.20 on 1300
// and 1.01 on 4103, so the stock holds 19.19 and 1300 30.30 + 20.20 - 58.17 + 27.87 = 20.20.
TEST_P(CuadreRecepcion, AnUnpostedPurchaseSavedAgainKeepsWhatItsUnpostingBooked)
{
    const qint64 segunda = dosComprasYUnaSalida();
    ASSERT_FALSE(HasFailure());
    struct Caso {
        const char* nombre;
        Linea linea;
        qint64 valor;       // the stock's, posted again
        qint64 inventario;  // 1300
        qint64 descuento;   // 4103
    };
    const Caso casos[] = {
        {"as it was", {.art = "A3", .cantidad = 2, .costo = 33.33, .gravada = false}, 6666, 6666, 0},
        {"2 at 10.10 less 5 %",
         {.art = "A3", .cantidad = 2, .costo = 10.10, .descuento = 5, .gravada = false},
         1919,
         2020,
         -101},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ASSERT_EQ(prueba::rechazo([&] { DesactualizarCompra(c(), "CO", segunda); }), "");
        Recepcion r = recepcion("S1", {k.linea});
        r.numero = segunda;
        ASSERT_TRUE(GrabarRecepcion(c(), r, false)) << mensajesTexto().toStdString();
        EXPECT_EQ(cuentaInventario("5101"), -2787) << "the unposting's line, kept once";
        ASSERT_EQ(ActualizarCompra(c(), "CO", segunda, false), Posteo::Actualizado);

        EXPECT_EQ(prueba::Existencia(c(), "01", "A3").cantidad, 20000);
        EXPECT_EQ(prueba::Existencia(c(), "01", "A3").valor, k.valor);
        EXPECT_EQ(cuentaInventario("1300"), k.inventario);
        EXPECT_EQ(cuentaInventario("4103"), k.descuento);
        EXPECT_EQ(cuentaInventario("5101"), -2787);
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    }
}

// Annulled while it waits unposted, the purchase takes its own lines out of the books, while the
// 27.87 its unposting booked goes, as it was, to a posted document of the company's cost-update
// type (the ledger's side: ledger/cuadre_escritores_auditor_cxp_test.cpp). Without that type the
// annulment of such a purchase is refused and nothing moves; a purchase with nothing of the kind
// is annulled as ever, with no document beside it.
TEST_P(CuadreRecepcion, AnAnnulledUnpostedPurchaseLeavesWhatItsUnpostingBookedPosted)
{
    const qint64 segunda = dosComprasYUnaSalida();
    ASSERT_FALSE(HasFailure());
    const qint64 pendiente = recibir("S1", {{.art = "A3", .cantidad = 1, .costo = 10.10, .gravada = false}});
    ASSERT_GT(pendiente, 0);
    ASSERT_EQ(prueba::rechazo([&] { DesactualizarCompra(c(), "CO", segunda); }), "");
    prueba::siFalta(c(), "parametros_inv", {{"cia_codigo", "01"}});
    ejecutar("update parametros_inv set par_tdo_ajuste_costos = null where cia_codigo = '01'");

    EXPECT_EQ(AnularCompras(c(), {{"CO", pendiente}}), 1) << "nothing of an unposting on it";
    EXPECT_EQ(contar("transacciones_inv", "tdo_codigo not in ('CO', 'SA')"), 0);

    const auto antes = prueba::fotoDatos(c());
    EXPECT_EQ(prueba::rechazo([&] { AnularCompras(c(), {{"CO", segunda}}); }),
              kParametrosPrecioCosto);
    EXPECT_EQ(prueba::fotoDatos(c()), antes) << "a refused annulment moves nothing";

    prueba::tipoDocumento(c(), {.tdo = "AK", .secuencia = 0});
    ejecutar("update parametros_inv set par_tdo_ajuste_costos = 'AK' where cia_codigo = '01'");
    ASSERT_EQ(AnularCompras(c(), {{"CO", segunda}}), 1);
    EXPECT_EQ(contar("transacciones_inv_contable",
                     QString("tri_codigo = %1 and tdo_codigo = 'CO' and tdc_estado <> 'R'").arg(segunda)),
              0)
        << "the annulled purchase keeps no line for the books";
    db::Query ak(c(), "select tri_codigo, tri_estado, tri_fecha from transacciones_inv"
                      " where tdo_codigo = 'AK'");
    ak.open();
    ASSERT_EQ(ak.rows().size(), 1);
    EXPECT_EQ(ak.str("tri_estado"), "A");
    EXPECT_EQ(ak.date("tri_fecha"), fecha_);
    EXPECT_EQ(lineas("AK", ak.integer("tri_codigo")),
              QStringList({"1300 27.87 0.00", "5101 0.00 27.87"}));
    EXPECT_EQ(contar("transacciones_inv_detalle", "tdo_codigo = 'AK'"), 0) << "no units";
    EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(tdc_debito - tdc_credito)"
                                         " from transacciones_inv_contable"
                                         " where cat_codigo = '1300' and tdc_estado <> 'R'"),
              0)
        << "the lines left for the books: 30.30 - 58.17 + 27.87, and the stock holds nothing";
    EXPECT_EQ(prueba::Existencia(c(), "01", "A3").valor, 0);
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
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

// The row: a reception drawn from a supplier of its own whose costs hold the tax or not, at 1
// or at a drawn rate, in a drawn count of instalments, by the newer or the older form; due the
// date plus its condition's 30 days; posted, one in two unposted (what the posting moved comes
// back to the cent) and posted again; one in two paid in part. Then a drawn line returned: its
// whole remaining quantity one time in three, else a part, and one in two the rest by a second
// return. A return gives back the line's share of its stored net and tax (returned / bought, to
// the cent) and the last one what is left, whatever its discount or tax; posted, it takes what
// the purchase still owes and keeps the rest as the supplier's open credit, which the next
// receptions of the supplier take. One time in eight a reception the window refuses: a line with
// a negative quantity or cost (named), or no line with a quantity and a cost, a discount outside
// 0 to 100, a cost beyond its column, a warehouse that does not exist, a date outside 1900 to
// 2100, a concept longer than its column; nothing written.
// Purchase orders and what is received against them, line by line, and returns typed by
// article: an order of two to four lines of A1 and A3 (an article may stand on two lines), a
// reception whose lines name an order line one time in two and otherwise only their article,
// posted, unposted and posted again, then a return of one line typed by article only. Each order
// line holds what the lines naming it received plus its part of the rest of its article, filled
// in item order up to what each expects, the last taking any excess; the order holds in all what
// was received; unposting leaves it as before. The return names the first purchase line of its
// article with something left, is priced as that line's share of its stored net and tax, and
// lowers the order line that purchase line raised; one time in eight it asks more than the line
// has left and is refused, nothing written.
TEST_P(CuadreRecepcion, DrawnOrdersReceivedLineByLineAndReturnsTypedByArticle)
{
    const QStringList articulos{"A1", "A3"};
    qint64 orden = 100;
    prueba::Recorrer(52911, 8, [&](prueba::Sorteo& s) {
        const QString sup = suplidorNuevo(false);
        ++orden;
        // The order: thousandths each line expects.
        QList<QPair<QString, qint64>> pedidas;
        QList<prueba::LineaOrdenCompra> lineasOrden;
        for (int i = 0, n = s.entero(2, 4); i < n; ++i) {
            const QString art = s.de(articulos);
            const double cantidad = s.cantidadEntera(12);
            pedidas.append({art, std::llround(cantidad * 1000)});
            lineasOrden << prueba::LineaOrdenCompra{.art = art, .cantidad = cantidad, .costo = 10};
        }
        prueba::ordenCompra(c(), {.tri = orden, .sup = sup, .estado = "A", .autorizada = "S",
                                  .lineas = lineasOrden});
        // The reception: lines naming an order line, and lines of an article only.
        QList<Linea> lineas;
        QList<int> items;
        for (int i = 0, n = s.entero(1, 4); i < n; ++i) {
            const int item = s.entero(1, int(pedidas.size()));
            const bool nombra = s.una(2);
            lineas << Linea{.art = pedidas.at(item - 1).first, .cantidad = s.cantidad(),
                            .costo = s.monto(0.01, 500), .descuento = 0, .gravada = s.una(2)};
            items << (nombra ? item : 0);
        }
        QStringList nota;
        for (int i = 0; i < lineas.size(); ++i)
            nota << QString("%1 %2 -> %3").arg(lineas[i].art).arg(lineas[i].cantidad, 0, 'f', 3).arg(items[i]);
        s.anotar("order " + QString::number(orden) + ", received " + nota.join(", "));
        // What each order line is to hold, in thousandths, worked out line by line in the order
        // the posting takes the reception's lines (by article, then line).
        QList<qint64> esperado(pedidas.size(), 0);
        QList<int> porPosteo;
        for (const QString& a : articulos)
            for (int i = 0; i < lineas.size(); ++i)
                if (lineas[i].art == a) porPosteo << i;
        for (int i : porPosteo) {
            if (items[i] > 0) {
                esperado[items[i] - 1] += std::llround(lineas[i].cantidad * 1000);
                continue;
            }
            qint64 resto = std::llround(lineas[i].cantidad * 1000);
            QList<int> delArticulo;
            for (int j = 0; j < pedidas.size(); ++j)
                if (pedidas[j].first == lineas[i].art) delArticulo << j;
            for (int k = 0; k < delArticulo.size() && resto > 0; ++k) {
                const int j = delArticulo[k];
                const qint64 falta = std::max<qint64>(0, pedidas[j].second - esperado[j]);
                const qint64 toma = k == delArticulo.size() - 1 ? resto : std::min(resto, falta);
                esperado[j] += toma;
                resto -= toma;
            }
        }
        const auto recibidas = [&] {
            db::Query q(c());
            q.sql("select dti_cantidad_recibida from orden_compra_detalle where tri_codigo = :n")
                .sql(" order by dti_item")
                .bind("n", orden)
                .open();
            QList<qint64> r;
            for (const db::Row& f : q.rows()) r << std::llround(f.dbl("dti_cantidad_recibida") * 1000);
            return r;
        };
        Recepcion r = recepcion(sup, lineas);
        r.tdo_codigo_orden = "OC";
        r.ord_codigo = orden;
        for (int i = 0; i < r.lineas.size(); ++i) r.lineas[i].itemOrden = items[i];
        ASSERT_TRUE(GrabarRecepcion(c(), r, false)) << mensajesTexto().toStdString();
        ASSERT_EQ(ActualizarCompra(c(), "CO", r.numero, false), Posteo::Actualizado);
        EXPECT_EQ(recibidas(), esperado);
        ASSERT_EQ(DesactualizarCompra(c(), "CO", r.numero), Posteo::Actualizado);
        EXPECT_EQ(recibidas(), QList<qint64>(pedidas.size(), 0));
        ASSERT_EQ(ActualizarCompra(c(), "CO", r.numero, false), Posteo::Actualizado);
        EXPECT_EQ(recibidas(), esperado);

        // A return typed by article only: the first purchase line of it.
        const int linea = s.entero(0, int(lineas.size()) - 1);
        const QString art = lineas[linea].art;
        int primera = 0;
        while (lineas[primera].art != art) ++primera;
        const qint64 comprada = std::llround(lineas[primera].cantidad * 1000);
        const bool rechazo = s.rechazo();
        const qint64 devuelta = rechazo ? comprada + s.entero(1, 5000) : s.entero(1, int(comprada));
        s.anotar(QString("return %1 %2 of line %3 (%4 bought)%5")
                     .arg(art)
                     .arg(devuelta / 1000.0, 0, 'f', 3)
                     .arg(primera + 1)
                     .arg(comprada / 1000.0, 0, 'f', 3)
                     .arg(rechazo ? ", refused" : ""));
        DevolucionCompra d;
        d.tdo_codigo = "DC";
        d.fecha = QDate(2026, 5, 29);
        d.tdo_compra = "CO";
        d.numeroCompra = r.numero;
        d.sup_codigo = sup;
        d.alm_codigo = "01";
        d.cpa_codigo = "30";
        d.lineas = {LineaDevolucionCompra{.art_codigo = art, .cantidad = devuelta / 1000.0,
                                          .costo = 99.99, .tasaItbis = 18}};
        const int devoluciones = contar("transacciones_inv", "tdo_codigo = 'DC'");
        if (rechazo) {
            EXPECT_FALSE(GrabarDevolucionCompra(c(), d)) << "accepted";
            EXPECT_EQ(contar("transacciones_inv", "tdo_codigo = 'DC'"), devoluciones) << "wrote";
            return;
        }
        ASSERT_TRUE(GrabarDevolucionCompra(c(), d)) << mensajesTexto().toStdString();
        // The purchase line's stored net and tax, and their share to the cent.
        db::Query p(c());
        p.sql("select dti_costo_neto, dti_monto_itbis from transacciones_inv_detalle")
            .sql(" where tdo_codigo = 'CO' and tri_codigo = :n and dti_item = :i")
            .bind("n", r.numero)
            .bind("i", primera + 1)
            .open();
        const qint64 neto = EnCentavos(p.dbl("dti_costo_neto"));
        const qint64 itbis = EnCentavos(p.dbl("dti_monto_itbis"));
        db::Query h(c());
        h.sql("select tri_costo_neto, tri_total_itbis from transacciones_inv")
            .sql(" where tdo_codigo = 'DC' and tri_codigo = :n")
            .bind("n", d.numero)
            .open();
        EXPECT_EQ(EnCentavos(h.dbl("tri_costo_neto")), prueba::DividirRedondeando(neto * devuelta, comprada));
        EXPECT_EQ(EnCentavos(h.dbl("tri_total_itbis")), prueba::DividirRedondeando(itbis * devuelta, comprada));
        EXPECT_EQ(contar("transacciones_inv_detalle",
                         QString("tdo_codigo = 'DC' and tri_codigo = %1 and dti_item_compra = %2")
                             .arg(d.numero)
                             .arg(primera + 1)),
                  1);
        // Posted, the order gives back what went, from the lines that purchase line raised.
        const QList<qint64> antes = recibidas();
        ASSERT_EQ(ActualizarDevolucionCompra(c(), "DC", d.numero), Posteo::Actualizado);
        const QList<qint64> despues = recibidas();
        qint64 bajada = 0;
        for (int j = 0; j < antes.size(); ++j) bajada += antes[j] - despues[j];
        EXPECT_EQ(bajada, devuelta);
        if (items[primera] > 0) {
            EXPECT_EQ(antes[items[primera] - 1] - despues[items[primera] - 1], devuelta);
        }
    });
}

TEST_P(CuadreRecepcion, DrawnReceptionsPostedUnpostedAndReturned)
{
    const QStringList articulos{"A1", "A2", "A3"};
    prueba::Recorrer(52906, 12, [&](prueba::Sorteo& s) {
        const QList<LineaSorteada> ls = s.lineas(4);
        const QString sup = suplidorNuevo(ls.first().incluido);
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
                     .arg(ls.first().incluido ? "tax inside" : "tax on top", prueba::Texto(ls))
                     .arg(tasa, 0, 'f', 4)
                     .arg(cuotas)
                     .arg(antigua ? ", older form" : ""));

        if (s.rechazo()) {
            // What the window refuses: a negative quantity or cost on a drawn line, or every
            // line without quantity.
            QList<Linea> malas = lineas;
            const int i = s.entero(0, int(malas.size()) - 1);
            const int caso = s.entero(0, 7);
            QString esperado;
            // What the shared check of typed lines refuses, on the lines the save keeps.
            std::function<void(Recepcion&)> torcer;
            const QString linea = QString("Línea %1: ").arg(i + 1);
            if (caso == 3) {
                malas[i].descuento = s.una(2) ? 100 + s.entero(1, 5000) / 100.0 : -s.entero(1, 5000) / 100.0;
                esperado = linea + "El descuento debe estar entre 0 y 100.";
            } else if (caso == 4) {
                malas[i].costo = 1e13;
                esperado = linea + "El campo Precio (dti_costo_bruto) está fuera del rango permitido.";
            } else if (caso == 5) {
                torcer = [](Recepcion& r) { r.alm_codigo = "99"; };
                esperado = "Línea 1: El almacén 99 no existe.";
            } else if (caso == 6) {
                const QDate f = s.una(2) ? QDate(1753, 1, 1) : QDate(2101, 1, 1);
                torcer = [f](Recepcion& r) { r.fecha = f; };
                esperado = "La fecha " + f.toString("dd/MM/yyyy") +
                           " está fuera del rango permitido (1900 a 2100).";
            } else if (caso == 7) {
                const int ancho = db::columnLimits("transacciones_inv", "tri_concepto").width;
                const QString largo(ancho + s.entero(1, 20), QChar('X'));
                torcer = [largo](Recepcion& r) { r.concepto = largo; };
                esperado = QString("El campo Concepto (tri_concepto) admite hasta %1 caracteres.").arg(ancho);
            } else if (caso == 2) {
                for (Linea& x : malas) x.cantidad = 0;
                esperado = "La recepción no tiene líneas con cantidad y costo.";
            } else if (caso == 0) {
                malas[i].cantidad = -malas[i].cantidad;
                esperado = QString("La línea %1 (%2) tiene una cantidad negativa.")
                               .arg(i + 1)
                               .arg(malas[i].art);
            } else {
                malas[i].costo = -malas[i].costo;
                esperado = QString("La línea %1 (%2) tiene un costo negativo.")
                               .arg(i + 1)
                               .arg(malas[i].art);
            }
            s.anotar("refused: " + esperado);
            Recepcion r = recepcion(sup, malas, tasa, antigua, cuotas);
            if (torcer) torcer(r);
            const qint64 antes = filas();
            (*mensajes)->clear();
            EXPECT_FALSE(GrabarRecepcion(c(), r, false));
            EXPECT_TRUE(mensajesTexto().contains(esperado)) << mensajesTexto().toStdString();
            EXPECT_EQ(filas(), antes) << "a refused reception writes nothing";
            return;
        }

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
        {
            db::Query v(c(), "select tri_fecha_vence from transacciones_inv" + donde);
            v.open();
            EXPECT_EQ(v.date("tri_fecha_vence"), QDate(2026, 4, 1))
                << "due the date plus the condition's days";
        }

        const QStringList antes = saldos();
        ASSERT_EQ(ActualizarCompra(c(), "CO", n, false), Posteo::Actualizado);
        // The supplier is owed the net, in the instalments drawn.
        QList<double> deuda;
        db::Query q(c(), "select cxp_monto_original, cxp_balance, pag_codigo from transacciones_cxp" +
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
            ASSERT_EQ(DesactualizarCompra(c(), "CO", n), Posteo::Actualizado);
            EXPECT_EQ(saldos(), antes) << "what unposting gives back";
            ASSERT_EQ(ActualizarCompra(c(), "CO", n, false), Posteo::Actualizado);
        }

        // What the purchase still owes, and the supplier's open credit, in cents.
        qint64 debe = total, abierto = 0;
        if (s.una(2)) {
            // Paid in part, instalment by instalment in their order.
            qint64 pago = EnCentavos(s.monto(0.01, prueba::DeCentavos(total)));
            s.anotar(QString("paid %1").arg(prueba::DeCentavos(pago), 0, 'f', 2));
            db::Transaction t(c());
            for (const db::Row& r : q.rows()) {
                const qint64 parte = std::min(pago, EnCentavos(r.dbl("cxp_monto_original")));
                if (parte <= 0) break;
                EXPECT_TRUE(MoverBalanceCxp(c(), {"CO", n, r.str("pag_codigo").trimmed(), sup},
                                            -prueba::DeCentavos(parte), prueba::DeCentavos(parte)));
                pago -= parte;
                debe -= parte;
            }
            t.commit();
        }
        EXPECT_EQ(balanceCxp("CO", n), debe);

        // A drawn line back, as the return window proposes the purchase's lines.
        const int item = s.entero(0, int(ls.size()) - 1);
        const prueba::ImporteEsperado comprada = ls.at(item).esperado();
        const int escala = db::columnLimits("transacciones_inv_detalle", "dti_cantidad").scale;
        const int devoluciones = s.una(2) ? 2 : 1;
        const bool primeraEntera = devoluciones == 1 && s.una(3);
        qint64 devueltaNeto = 0, devueltaItbis = 0;
        bool entregada = false;
        for (int k = 0; k < devoluciones; ++k) {
            const QList<LineaCompraDevolvible> devolvibles = LineasCompraDevolvibles(c(), "CO", n);
            const LineaCompraDevolvible* x = nullptr;
            for (const LineaCompraDevolvible& d : devolvibles)
                if (d.item == item + 1) x = &d;
            ASSERT_NE(x, nullptr) << "the line still has something to give back";
            // Bought and left, in thousandths of the quantity as stored.
            const qint64 comprado = std::llround(x->cantidad * 1000);
            const qint64 pendiente = std::llround(x->pendiente() * 1000);
            ASSERT_GT(pendiente, 0);
            // A part in the steps the quantity column keeps.
            const qint64 paso = escala >= 3 ? 1 : qint64(std::pow(10, 3 - std::max(escala, 0)));
            const bool entera = pendiente < 2 * paso || k > 0 || primeraEntera;
            const qint64 cantidad = entera ? pendiente : paso * s.entero(1, int(pendiente / paso - 1));
            LineaDevolucionCompra l = LineaDevolucionDeCompra(*x);
            l.cantidad = cantidad / 1000.0;
            CalcularLineaDevolucion(l);
            // The share of the line's figures, or what is left of them.
            const qint64 netoEsperado =
                entera ? comprada.neto - devueltaNeto
                       : prueba::DividirRedondeando(comprada.neto * cantidad, comprado);
            const qint64 itbisEsperado =
                entera ? comprada.impuesto - devueltaItbis
                       : prueba::DividirRedondeando(comprada.impuesto * cantidad, comprado);
            s.anotar(QString("line %1: returned %2 of %3")
                         .arg(item + 1)
                         .arg(l.cantidad, 0, 'f', 3)
                         .arg(x->cantidad, 0, 'f', 3));
            const qint64 dv = grabarDevolucion(n, sup, l, QDate(2026, 3, 5));
            ASSERT_GT(dv, 0);
            const QString dondeDv =
                " where tdo_codigo = 'DC' and tri_codigo = " + QString::number(dv);
            const prueba::ImporteEsperado g = prueba::LineasGuardadas(
                c(), "transacciones_inv_detalle",
                {"dti_costo_total", "dti_monto_descuento", "dti_costo_total",
                 "dti_monto_itbis", "dti_costo_neto"},
                dondeDv, "dti_item").value(0);
            EXPECT_EQ(g.neto, netoEsperado) << "the return's net";
            EXPECT_EQ(g.impuesto, itbisEsperado) << "the return's tax";
            EXPECT_EQ(g.subtotal, netoEsperado - itbisEsperado) << "the return's cost";
            EXPECT_EQ(g.descuento, 0);
            EXPECT_EQ(EnCentavos(neto("DC", dv)), netoEsperado) << "the return's header";
            // The supplier's line is what the credit takes off the purchase, the debt worth
            // what it owes at its rate before less after, and the credit left open at the rate.
            const qint64 tomado = std::min(debe, netoEsperado);
            EXPECT_EQ(lineaSuplidor("DC", dv), AlCambio(debe, tasa) - AlCambio(debe - tomado, tasa) +
                                                   AlCambio(netoEsperado - tomado, tasa))
                << "the supplier's line of the return";
            devueltaNeto += netoEsperado;
            devueltaItbis += itbisEsperado;
            entregada = entera;
            if (entera) k = devoluciones;
            ASSERT_EQ(ActualizarDevolucionCompra(c(), "DC", dv), Posteo::Actualizado);
            debe -= tomado;
            abierto += netoEsperado - tomado;
            EXPECT_EQ(balanceCxp("CO", n), debe) << "what the purchase still owes";
            EXPECT_EQ(balanceCxp("DC", dv), netoEsperado - tomado)
                << "the return's open credit";
            EXPECT_EQ(prueba::Descuadres(c()), QStringList());
        }
        if (entregada) {
            EXPECT_EQ(devueltaNeto, comprada.neto) << "the whole line given back";
        }

        // The next receptions of the supplier take its open credit, oldest first.
        const int siguientes = s.entero(0, 2);
        for (int k = 0; abierto > 0 && k < siguientes; ++k) {
            const double costo = s.monto(0.01, prueba::DeCentavos(abierto));
            s.anotar(QString("next reception %1").arg(costo, 0, 'f', 2));
            const qint64 otra =
                recibir(sup, {{.art = "A1", .cantidad = 1, .costo = costo, .gravada = false}}, tasa);
            ASSERT_GT(otra, 0);
            ASSERT_EQ(ActualizarCompra(c(), "CO", otra, false), Posteo::Actualizado);
            const qint64 tomado = std::min(abierto, EnCentavos(costo));
            abierto -= tomado;
            EXPECT_EQ(balanceCxp("CO", otra), EnCentavos(costo) - tomado)
                << "the next reception's debt";
            EXPECT_EQ(prueba::MontoConsulta(c(),
                                            "select sum(cxp_balance) from transacciones_cxp"
                                            " where tdo_codigo = 'DC' and sup_codigo = :s",
                                            {{"s", sup}}),
                      abierto)
                << "the supplier's open credit";
            db::Query dcs(c(), "select cxp_codigo from transacciones_cxp"
                               " where tdo_codigo = 'DC' and sup_codigo = :s");
            dcs.bind("s", sup).open();
            for (const db::Row& r : dcs.rows()) filasCxp("DC", r.integer("cxp_codigo"));
        }
    });
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- liquidation

// Liquidations typed as their window takes them: header amounts (FOB, freight and other US$
// costs, the rate with two decimals, the RD$ expenses and the customs taxes the lines carry) and
// one to four lines of articles A1 to A4 (quantity with two decimals, FOB unit price, unit
// customs tax), each line worked out as its FOB and tax cells are left; saved through the save
// the window calls, posted. Figures worked apart: the total in RD$ from the header, each line's
// goods its share of it less the ITBIS by its landed value (the rest at most a cent a line), the
// payable and the stock's value rising by the goods' values. One time in eight the header's FOB is not its
// lines' FOB: refused at the save, nothing written.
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
        prueba::siFalta(c(), "parametros_inv", {{"cia_codigo", "01"}});
        (*mensajes)->setFallback(true);
    }
    void TearDown() override
    {
        gs_usr_codigo.clear();
        gs_costo_utilizado.clear();
        BaseDatos::TearDown();
    }
    // The stock's value in the warehouse, in cents: each article's quantity at its average.
    qint64 valorExistencias()
    {
        db::Query q(c(), "select ara_existencia, ara_costo_promedio from articulos_almacen"
                         " where alm_codigo = '01'");
        q.open();
        long double v = 0;
        for (const db::Row& r : q.rows())
            v += static_cast<long double>(r.dbl("ara_existencia")) * r.dbl("ara_costo_promedio");
        return std::llround(v * 100);
    }
    double existencias()
    {
        db::Query q(c(), "select sum(ara_existencia) as e from articulos_almacen"
                         " where alm_codigo = '01'");
        q.open();
        return q.dbl("e");
    }
    qint64 filas()
    {
        return prueba::MontoConsulta(
            c(),
            "select (select count(*) from liquidacion) + (select count(*) from"
            " liquidacion_detalle) + (select count(*) from transacciones_inv_contable) as n");
    }
    int facturas_ = 0;
};
QUIMBO_EN_MOTORES(CuadreLiquidacion);

TEST_P(CuadreLiquidacion, DrawnLiquidationsSavedPostedAndAddUp)
{
    const QStringList articulos{"A1", "A2", "A3", "A4"};
    prueba::Recorrer(52909, 10, [&](prueba::Sorteo& s) {
        liqimp::Liquidacion l;
        l.tdo_codigo = "LQ";
        l.fecha = QDate(2026, 3, 2);
        l.numeroFactura = "FX-" + QString::number(++facturas_);
        l.alm_codigo = "01";
        l.sup_codigo = "S1";
        liqimp::MontosLiquidacion& m = l.montos;
        // The rate field keeps two decimals; every amount field two.
        const qint64 tasa = s.entero(4000, 7000);
        m.tasa = tasa / 100.0;
        const qint64 flete = s.una(4) ? 0 : EnCentavos(s.monto(0.01, 5000));
        const qint64 otro = s.una(3) ? EnCentavos(s.monto(0.01, 1000)) : 0;
        m.flete = prueba::DeCentavos(flete);
        m.otroCosto = prueba::DeCentavos(otro);
        qint64 gastos = 0;
        for (double* g : {&m.otrosGastos, &m.gastoLey, &m.gastosAduana, &m.seguro,
                          &m.gastosFinancieros}) {
            if (s.una(2)) continue;
            *g = s.monto(0.01, 20000);
            gastos += EnCentavos(*g);
        }
        // The lines' FOB and customs taxes, in cents, worked apart.
        qint64 fobLineas = 0, impuestos = 0;
        QStringList texto;
        for (int i = 0, n = s.entero(1, 4); i < n; ++i) {
            liqimp::LineaLiquidacion x;
            x.art_codigo = s.de(articulos);
            x.unm_codigo = "UND";
            const qint64 cantidad = s.entero(1, 6000);  // hundredths
            x.cantidad = cantidad / 100.0;
            x.costoFob = s.precio();
            x.impuestoUnitario = s.una(2) ? s.monto(0.01, 500) : 0;
            fobLineas += prueba::DividirRedondeando(cantidad * std::llround(x.costoFob * 10000),
                                                    10000);
            impuestos += prueba::DividirRedondeando(cantidad * EnCentavos(x.impuestoUnitario), 100);
            l.lineas << x;
            texto << QString("%1 %2 x %3 tax %4")
                         .arg(x.art_codigo)
                         .arg(x.cantidad, 0, 'f', 2)
                         .arg(x.costoFob, 0, 'f', 4)
                         .arg(x.impuestoUnitario, 0, 'f', 2);
        }
        const bool rechazada = s.rechazo();
        const qint64 fob =
            rechazada ? std::max<qint64>(1, fobLineas + (s.una(2) ? 1 : -1) * s.entero(1, 100000))
                      : fobLineas;
        m.fob = prueba::DeCentavos(fob);
        m.impuestos = prueba::DeCentavos(impuestos);
        // The lines as the window works them: the quantity, then the FOB and the tax cells left.
        for (liqimp::LineaLiquidacion& x : l.lineas) {
            liqimp::CalcularCantidadLiquidacion(x);
            liqimp::CalcularLineaLiquidacion(x, m, liqimp::CeldaLiquidacion::Fob);
            liqimp::CalcularLineaLiquidacion(x, m, liqimp::CeldaLiquidacion::ImpuestoUnitario);
        }
        l.totales = liqimp::CalcularTotalesLiquidacion(m, l.lineas);
        l.itbis = s.una(3) ? s.monto(0.01, 1000) : 0;
        s.anotar(QString("FOB %1 (lines %2), freight %3, other %4, rate %5, expenses %6, customs"
                         " %7: %8")
                     .arg(prueba::DeCentavos(fob), 0, 'f', 2)
                     .arg(prueba::DeCentavos(fobLineas), 0, 'f', 2)
                     .arg(m.flete, 0, 'f', 2)
                     .arg(m.otroCosto, 0, 'f', 2)
                     .arg(m.tasa, 0, 'f', 2)
                     .arg(prueba::DeCentavos(gastos), 0, 'f', 2)
                     .arg(m.impuestos, 0, 'f', 2)
                     .arg(texto.join("; ")));

        if (rechazada) {
            const qint64 antes = filas();
            (*mensajes)->clear();
            EXPECT_FALSE(liqimp::GrabarLiquidacion(c(), l));
            const QString esperado =
                "Sub-Total FOB US$ " + num::formatearMonto(prueba::DeCentavos(fobLineas)) +
                " ≠ FOB " + num::formatearMonto(prueba::DeCentavos(fob));
            EXPECT_TRUE((*mensajes)->texts().join("\n").contains(esperado))
                << (*mensajes)->texts().join("\n").toStdString();
            EXPECT_EQ(filas(), antes) << "a refused liquidation writes nothing";
            return;
        }
        ASSERT_TRUE(liqimp::GrabarLiquidacion(c(), l)) << (*mensajes)->texts().join("\n").toStdString();
        const QString n = QString::number(l.numero);
        // "Total en RD$": the US$ total at the rate, the expenses and the customs taxes.
        const qint64 total =
            prueba::DividirRedondeando((fob + flete + otro) * tasa, 100) + gastos + impuestos;
        EXPECT_EQ(prueba::MontoConsulta(c(), "select liq_total from liquidacion where"
                                             " tdo_codigo = 'LQ' and liq_numero = " + n),
                  total)
            << "the liquidation's total";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());

        const qint64 valorAntes = valorExistencias();
        ASSERT_EQ(liqimp::ActualizarLiquidacion(c(), "LQ", l.numero), Posteo::Actualizado)
            << (*mensajes)->texts().join("\n").toStdString();
        // Each line's landed value as its window shows it: the quantity at the landed unit cost.
        db::Query d(c(), "select lid_cantidad, lid_costo_unitario from liquidacion_detalle"
                         " where tdo_codigo = 'LQ' and liq_numero = " + n + " order by lid_item");
        d.open();
        QList<long double> pesos;
        long double suma = 0;
        for (const db::Row& r : d.rows()) {
            pesos << static_cast<long double>(std::llround(r.dbl("lid_cantidad") * 100)) *
                         EnCentavos(r.dbl("lid_costo_unitario"));
            suma += pesos.last();
        }
        db::Query q(c(),
                    "select dti_costo_total, dti_costo_neto from transacciones_inv_detalle"
                    " where tdo_codigo = 'LQ' and tri_codigo = " + n + " order by dti_item");
        q.open();
        ASSERT_EQ(q.rows().size(), pesos.size());
        // The goods are what is owed less the ITBIS paid, which the ledger carries apart.
        const qint64 bienes = total - EnCentavos(l.itbis);
        qint64 lineas = 0, netos = 0, resto = 0;
        for (int i = 0; i < q.rows().size(); ++i) {
            const db::Row& r = q.rows().at(i);
            const qint64 valor = EnCentavos(r.dbl("dti_costo_total"));
            lineas += valor;
            netos += EnCentavos(r.dbl("dti_costo_neto"));
            const qint64 parte = suma > 0 ? std::llround(bienes * pesos.at(i) / suma) : 0;
            resto += std::llabs(valor - parte);
        }
        EXPECT_LE(resto, 2 * pesos.size()) << "the lines' values against their shares";
        EXPECT_EQ(lineas, bienes) << "the lines' goods against the liquidation's total less its ITBIS";
        EXPECT_EQ(netos, total) << "what the lines owe against the liquidation's total";
        EXPECT_EQ(prueba::MontoConsulta(c(), "select tri_costo_neto from transacciones_inv"
                                             " where tdo_codigo = 'LQ' and tri_codigo = " + n),
                  total)
            << "the entry's header";
        EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(cxp_monto_original) from transacciones_cxp"
                                             " where tdo_codigo = 'LQ' and cxp_codigo = " + n),
                  total)
            << "the payable";
        // The stock rises by the lines' values, within the four decimals of its average costs.
        const qint64 holgura = std::llround(std::ceil(existencias() * 0.02)) + 2 * pesos.size();
        EXPECT_LE(std::llabs(valorExistencias() - valorAntes - bienes), holgura)
            << "the stock's value rose by " << valorExistencias() - valorAntes;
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

    // A charge of the net in the currency at the rate, its lines proposed as the screen proposes
    // them; its number.
    TransaccionCxp cargoEn(double neto, double tasa, double tasaPropuesta)
    {
        TransaccionCxp t = cargo(neto);
        t.referencia = "F-" + QString::number(++cargos_);
        if (tasa != 1) t.mon_codigo = "US";
        t.mon_tasa = tasa;
        const auto tipo = LeerTipoTransaccionCxp(c(), "CG");
        t.contables = ProponerContablesCxp(*tipo, "S", "I", neto, t.itbis, tasaPropuesta);
        return t;
    }
    qint64 cargoA(double neto, double tasa)
    {
        TransaccionCxp t = cargoEn(neto, tasa, tasa);
        const ResultadoGrabarCxp r = grabar(t);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return r.ok ? t.numero : 0;
    }
    // The payable rows, application lines, instalments and accounting lines: a refused save
    // writes none.
    qint64 filas()
    {
        return prueba::MontoConsulta(
            c(),
            "select (select count(*) from transacciones_cxp) + (select count(*) from"
            " transacciones_cxp_detalle) + (select count(*) from transacciones_cxp_rec)"
            " + (select count(*) from transacciones_cxp_det_contable) as n");
    }
    // The rate the document was booked at.
    double tasaDe(const QString& tdo, qint64 n)
    {
        db::Query q(c());
        q.sql("select mon_tasa from transacciones_cxp where tdo_codigo = :t and cxp_codigo = :n")
            .bind("t", tdo)
            .bind("n", n)
            .open();
        return q.isEmpty() || !(q.dbl("mon_tasa") > 0) ? 1.0 : q.dbl("mon_tasa");
    }
    // A peso note (NC lowers, ND raises, RC settles into the instalments) of the amount on the
    // row, typed in the row's currency: its net is what that amount of the row was booked at, in
    // pesos, worked here in cents (the row's value before less its value after).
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
        const double tasa = tasaDe(ref, n);
        const qint64 antes = EnCentavos(BalanceFilaCxp(c(), {ref, n, pag, "S1"}));
        const qint64 despues = tdo == "ND" ? antes + EnCentavos(monto) : antes - EnCentavos(monto);
        t.neto = prueba::DeCentavos(std::abs(AlCambio(antes, tasa) - AlCambio(despues, tasa)));
        AplicacionTransaccionCxp a;
        a.tdo_referencia = ref;
        a.cxp_referencia = n;
        a.pag_referencia = pag;
        a.pendiente = BalanceFilaCxp(c(), {ref, n, pag, "S1"});
        a.monto = monto;
        a.balance_actual = a.pendiente - monto;
        t.lineas = {a};
        const auto tipo = LeerTipoTransaccionCxp(c(), tdo);
        t.contables = ProponerContablesCxp(*tipo, "S", "I", t.neto, 0);
        return t;
    }
    // What the supplier's accounts hold for the documents not rejected, in cents owed: S, and T
    // for what a reclassification moved there; and what the open rows are worth at the rates
    // they were booked at.
    qint64 cuentasSuplidor()
    {
        return prueba::MontoConsulta(c(),
                                     "select sum(l.tdc_credito - l.tdc_debito) from"
                                     " transacciones_cxp_det_contable l where (l.cat_codigo = 'S'"
                                     " or (l.cat_codigo = 'T' and l.tdo_codigo = 'RC'))"
                                     " and coalesce(l.tdc_estado, '') <> 'R'");
    }
    qint64 abiertoEnPesos()
    {
        db::Query q(c(), "select cxp_balance, mon_tasa from transacciones_cxp"
                         " where cxp_estado = 'A' and tdo_codigo in ('CG', 'CO')");
        q.open();
        qint64 total = 0;
        for (const db::Row& r : q.rows())
            total += AlCambio(EnCentavos(r.dbl("cxp_balance")), r.dbl("mon_tasa") > 0 ? r.dbl("mon_tasa") : 1);
        return total;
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

// The row: a charge of a drawn net at 1 or at a drawn rate, posted; drawn peso credit and debit
// notes on it, each typed in the charge's currency and taking in pesos what that part of the
// charge was booked at (worked here in cents), each posted, one in two unposted and posted again;
// one in four times a note of more than the rest, refused at posting with nothing moved; then the
// rest either paid by a last note (the charge holds exactly 0 and is no longer owed) or
// reclassified into a drawn count of instalments of what it was booked at, which become a
// purchases document in pesos owing them, each paid in drawn parts. The supplier's accounts hold
// what the open rows are worth at the rates they were booked at.
TEST_P(CuadreTransaccionCxp, DrawnChargesNotesAndReclassifications)
{
    prueba::Recorrer(13701, 12, [&](prueba::Sorteo& s) {
        const double neto = s.monto(1, 50000);
        const double tasa = s.una(2) ? 1 : s.tasaCambio();
        s.anotar(QString("charge %1 at %2").arg(neto, 0, 'f', 2).arg(tasa, 0, 'f', 4));
        if (tasa != 1 && s.rechazo()) {
            // Its lines proposed before the rate was typed: the supplier's line is the net in
            // dollars, not in pesos; refused with both figures, nothing written.
            TransaccionCxp t = cargoEn(neto, tasa, 1);
            const qint64 antes = filas();
            const ResultadoGrabarCxp r = grabar(t);
            EXPECT_FALSE(r.ok);
            const QString esperado =
                "La línea del suplidor en el detalle contable (" +
                num::formatearMonto(prueba::DeCentavos(EnCentavos(neto))) +
                ") difiere del neto a la tasa (" +
                num::formatearMonto(prueba::DeCentavos(EnCentavos(neto * tasa))) + ").";
            EXPECT_EQ(r.error, esperado);
            EXPECT_EQ(filas(), antes) << "a refused charge writes nothing";
            return;
        }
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
            // The new debt is in the reclassification's currency: what the rest was booked at.
            const double enPesos = t.neto;
            t.cantidadCuotas = cuotas;
            t.reclasificacion = CuotasReclasificacionCxp(t.referencia, t.fecha, enPesos, cuotas);
            if (s.una(2)) {
                // The amounts typed over the proposal, adding up to the rest.
                QList<CuotaReclasificacionCxp> tecleadas;
                const QList<double> partes = s.partir(enPesos, cuotas);
                for (int i = 0; i < cuotas; ++i) {
                    if (!(partes.at(i) > 0)) continue;
                    CuotaReclasificacionCxp k = t.reclasificacion.at(i);
                    k.monto = partes.at(i);
                    tecleadas << k;
                }
                t.reclasificacion = tecleadas;
                s.anotar("typed " + prueba::Texto(partes));
                if (s.rechazo()) {
                    // One cent more than the rest: refused, nothing written.
                    TransaccionCxp mala = t;
                    mala.reclasificacion.first().monto =
                        prueba::DeCentavos(EnCentavos(mala.reclasificacion.first().monto) + 1);
                    const qint64 antes = filas();
                    const ResultadoGrabarCxp r = grabar(mala);
                    EXPECT_FALSE(r.ok);
                    EXPECT_EQ(r.error, kCxpCuotasDiferentes);
                    EXPECT_EQ(filas(), antes) << "refused instalments write nothing";
                }
            }
            const QList<double> cuotasEsperadas = [&] {
                QList<double> m;
                for (const CuotaReclasificacionCxp& k : t.reclasificacion) m << k.monto;
                return m;
            }();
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
            ASSERT_EQ(montos.size(), cuotasEsperadas.size());
            EXPECT_EQ(montos, cuotasEsperadas) << "each instalment as proposed or typed";
            prueba::VerificarCuotas(montos, enPesos);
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
        // The supplier's accounts hold what the open rows are worth at their booked rates.
        EXPECT_EQ(cuentasSuplidor(), abiertoEnPesos()) << "the supplier's accounts";
    });
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- payables aging and inquiry

// Charges of suppliers S1 and S2 in pesos and in dollars at drawn rates, dated and due across
// five months before today, posted, some paid in part by credit notes: the aging and the payables
// inquiry show each currency apart, their totals and each supplier's row what the test added up
// from the amounts it drew, in cents, by the days past due.
class CuadreAntiguedadCxp : public prueba::BaseTransaccionesCxp {
  protected:
    void SetUp() override
    {
        BaseTransaccionesCxp::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("update suplidores set sup_ind_itbis = 'S', cat_codigo = 'S'"
                 " where sup_codigo = 'S2'");
        ejecutar("update companias set mon_codigo = 'RD$' where cia_codigo = '01'");
        // A part of a dollar charge is worth what the charge's value goes down by, which can
        // round a cent apart from the part at the rate: exchange differences on X.
        prueba::insertarFila(c(), "catalogo_cuentas", {{"cia_codigo", "01"}, {"cat_codigo", "X"},
                                                       {"cat_descripcion", "DIFERENCIA"},
                                                       {"cat_tipo", "D"}});
        ejecutar("update parametros_con set cat_diferencia_prima = 'X' where cia_codigo = '01'");
        (*mensajes)->setFallback(true);
    }
    // What a supplier owes in a currency, by the aging's six ages (not due, 1-30, 31-60, 61-90,
    // 91-120, more) in cents.
    struct Debe {
        qint64 edades[6] = {0, 0, 0, 0, 0, 0};
        qint64 total() const
        {
            qint64 t = 0;
            for (qint64 e : edades) t += e;
            return t;
        }
        qint64 hasta30() const { return edades[0] + edades[1]; }
    };
    static int edad(int dias)
    {
        if (dias <= 0) return 0;
        if (dias <= 30) return 1;
        if (dias <= 60) return 2;
        if (dias <= 90) return 3;
        if (dias <= 120) return 4;
        return 5;
    }
    // "supplier currency" -> what is owed.
    QMap<QString, Debe> debe_;
    int cargos_ = 0, notas_ = 0;
};
QUIMBO_EN_MOTORES(CuadreAntiguedadCxp);

TEST_P(CuadreAntiguedadCxp, DrawnPayablesAgedAndInquiredByCurrency)
{
    const QDate hoy = QDate::currentDate();
    prueba::Recorrer(13131, 8, [&](prueba::Sorteo& s) {
        for (int i = 0, n = s.entero(1, 3); i < n; ++i) {
            const QString sup = s.una(2) ? "S1" : "S2";
            const bool dolares = s.una(2);
            const double tasa = dolares ? s.tasaCambio() : 1;
            const double neto = s.una(3) ? s.montoAmplio() : s.monto(0.01, 500);
            TransaccionCxp t = cargo(neto, sup);
            t.referencia = "AG-" + QString::number(++cargos_);
            t.fecha = hoy.addDays(-s.entero(0, 150));
            t.vence = t.fecha.addDays(s.entero(0, 60));
            t.mon_codigo = dolares ? "US" : "RD$";
            t.mon_tasa = tasa;
            const auto tipo = LeerTipoTransaccionCxp(c(), "CG");
            t.contables = ProponerContablesCxp(*tipo, "S", "I", neto, t.itbis, tasa);
            const ResultadoGrabarCxp r = grabar(t);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", t.numero), PosteoCxp::Actualizado);
            qint64 queda = EnCentavos(neto);
            if (s.una(2)) {
                // A credit note in the charge's currency pays part of it.
                const double parte = s.monto(0.01, neto);
                TransaccionCxp nc;
                nc.tdo_codigo = "NC";
                nc.fecha = t.fecha;
                nc.sup_codigo = sup;
                nc.referencia = "NA-" + QString::number(++notas_);
                nc.mon_codigo = t.mon_codigo;
                nc.mon_tasa = tasa;
                nc.neto = parte;
                AplicacionTransaccionCxp a;
                a.tdo_referencia = "CG";
                a.cxp_referencia = t.numero;
                a.pendiente = neto;
                a.monto = parte;
                a.balance_actual = neto - parte;
                nc.lineas = {a};
                nc.contables = ProponerContablesTransaccionCxp(c(), nc);
                const ResultadoGrabarCxp rn = grabar(nc);
                ASSERT_TRUE(rn.ok) << rn.error.toStdString();
                ASSERT_EQ(ActualizarDocumentoCxp(c(), "NC", nc.numero), PosteoCxp::Actualizado);
                queda -= EnCentavos(parte);
            }
            s.anotar(QString("%1 owes %2 %3 (of %4 at %5), due %6")
                         .arg(sup, t.mon_codigo)
                         .arg(prueba::DeCentavos(queda), 0, 'f', 2)
                         .arg(neto, 0, 'f', 2)
                         .arg(tasa, 0, 'f', 4)
                         .arg(t.vence.toString("dd/MM/yyyy")));
            debe_[sup + " " + t.mon_codigo].edades[edad(int(t.vence.daysTo(hoy)))] += queda;
        }

        // The aging: each currency's ages added up.
        QMap<QString, Debe> porMoneda;
        for (auto it = debe_.cbegin(); it != debe_.cend(); ++it)
            for (int k = 0; k < 6; ++k)
                porMoneda[it.key().section(' ', 1)].edades[k] += it.value().edades[k];
        const report::Data d = LeerAntiguedadCxp(c(), {.corte = hoy, .hoy = hoy});
        QMap<QString, Debe> leidas;
        const char* columnas[] = {"cxp_novencido", "cxp_0130dias", "cxp_3160dias",
                                  "cxp_6190dias",  "cxp_91120dias", "cxp_121mas"};
        for (int f = 0; f < d.rowCount(); ++f) {
            Debe& x = leidas[d.value(f, "mon_codigo").toString().trimmed()];
            for (int k = 0; k < 6; ++k) x.edades[k] += EnCentavos(d.value(f, columnas[k]).toDouble());
        }
        for (auto it = porMoneda.cbegin(); it != porMoneda.cend(); ++it)
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(leidas[it.key()].edades[k], it.value().edades[k])
                    << "aging " << it.key().toStdString() << " age " << k;

        // The inquiry: each currency's totals, and each supplier's row in each currency.
        const QList<SumasConsultaCxp> sumas = SumarConsultaCxp(c(), {});
        QMap<QString, qint64> total, noVencido, hasta30, mas30;
        for (const SumasConsultaCxp& x : sumas) {
            total[x.mon_codigo] = EnCentavos(x.balance);
            noVencido[x.mon_codigo] = EnCentavos(x.novencido);
            hasta30[x.mon_codigo] = EnCentavos(x.d0130);
            mas30[x.mon_codigo] = EnCentavos(x.d31mas);
        }
        for (auto it = porMoneda.cbegin(); it != porMoneda.cend(); ++it) {
            const Debe& x = it.value();
            if (x.total() == 0) continue;
            EXPECT_EQ(total.value(it.key()), x.total()) << "Total CXP " << it.key().toStdString();
            EXPECT_EQ(noVencido.value(it.key()), x.edades[0]) << it.key().toStdString();
            EXPECT_EQ(hasta30.value(it.key()), x.edades[1]) << it.key().toStdString();
            EXPECT_EQ(mas30.value(it.key()), x.total() - x.hasta30()) << it.key().toStdString();
        }
        QMap<QString, qint64> filas;
        for (const db::Row& f : SuplidoresConsultaCxp(c(), {}))
            filas[f.str("sup_codigo").trimmed() + " " + f.str("mon_codigo").trimmed()] +=
                EnCentavos(f.dbl("cxp_balance"));
        for (auto it = debe_.cbegin(); it != debe_.cend(); ++it)
            EXPECT_EQ(filas.value(it.key()), it.value().total()) << it.key().toStdString();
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
