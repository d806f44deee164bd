#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "compras_prueba.h"
#include "core/context/globals.h"
#include "inventory/motorexistencias.h"
#include "platform/db/query.h"
#include "purchasing/posteocompras.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

using prueba::rechazo;

class PosteoDevolucionesCompra : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo.clear();
        prueba::tipoDocumento(c(), {.tdo = "CO", .tipo = "CO", .afectaCxp = "S"});
        prueba::tipoDocumento(c(), {.tdo = "DC", .tipo = "DC", .entradaSalida = "S",
                                    .afectaCxp = "S", .debitoCredito = "C"});
        // At what the purchases in dollars at 58 brought in: 70.00 a unit, 4,060.00 in pesos.
        prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 20}}, .costo = 4060});
        prueba::articulo(c(), {.art = "A2", .conversiones = {{"CAJ", 12}}});
    }
    double existencia(const QString& art)
    {
        const auto f = LeerArticuloAlmacen(c(), art, "01");
        return f ? f->dbl("ara_existencia") : -9999;
    }
    QList<double> balances(qint64 compra = 1)
    {
        db::Query q(c());
        q.sql("select cxp_balance from transacciones_cxp where tdo_codigo = 'CO'")
            .sql(" and cxp_codigo = :c order by cxp_item")
            .bind("c", compra)
            .open();
        QList<double> v;
        for (const db::Row& r : q.rows()) v << r.dbl("cxp_balance");
        return v;
    }
    QList<double> aplicado(qint64 dev = 1)
    {
        db::Query q(c());
        q.sql("select dcp_monto, pag_codigo_referencia, dcp_estado from transacciones_cxp_detalle")
            .sql(" where tdo_codigo = 'DC' and cxp_codigo = :d order by dcp_item")
            .bind("d", dev)
            .open();
        QList<double> v;
        for (const db::Row& r : q.rows()) {
            EXPECT_EQ(r.str("dcp_estado").trimmed(), "A");
            v << r.dbl("dcp_monto");
        }
        return v;
    }
    QString estado(qint64 dev = 1)
    {
        db::Query q(c());
        q.sql("select tri_estado from transacciones_inv where tdo_codigo = 'DC' and tri_codigo = :t")
            .bind("t", dev)
            .open();
        return q.str("tri_estado").trimmed();
    }
};
QUIMBO_EN_MOTORES(PosteoDevolucionesCompra);

// The credit is applied to the purchase's open instalments in their order, as far as the
// purchase still owes; the return's own row keeps its amount, currency and rate, and as balance
// the credit applied nowhere (the supplier's other debts here are in another currency).
TEST_P(PosteoDevolucionesCompra, TheCreditConsumesTheOpenInstalmentsInOrder)
{
    struct Caso {
        const char* nombre;
        QList<double> cuotas;
        QList<double> montos;
        double devolucion;
        QList<double> lineas;
        QList<double> quedan;
    };
    qint64 n = 0;
    for (const Caso& k : {Caso{"350", {100, 300, 300}, {}, 350, {100, 250}, {0, 50, 300}},
                          Caso{"800", {100, 300, 300}, {}, 800, {100, 300, 300}, {0, 0, 0}},
                          Caso{"sin cuota abierta", {0, 0}, {200, 200}, 150, {}, {0, 0}}}) {
        SCOPED_TRACE(k.nombre);
        ++n;
        prueba::compraActualizada(c(), {.tri = n, .cuotas = k.cuotas, .montos = k.montos});
        prueba::devolucionPendiente(c(), {.tri = n, .compra = n, .neto = k.devolucion, .itbis = 18});
        QString articulo;
        ASSERT_EQ(ActualizarDevolucionCompra(c(), "DC", n, &articulo), Posteo::Actualizado);
        EXPECT_EQ(articulo, "A1");
        EXPECT_EQ(aplicado(n), k.lineas);
        EXPECT_EQ(balances(n), k.quedan);
        db::Query r(c());
        r.sql("select * from transacciones_cxp where tdo_codigo = 'DC' and cxp_codigo = :d")
            .bind("d", n)
            .open();
        ASSERT_EQ(r.rows().size(), 1);
        EXPECT_EQ(r.integer("cxp_item"), 1);
        EXPECT_DOUBLE_EQ(r.dbl("cxp_monto_original"), k.devolucion);
        double suma = 0;
        for (double l : k.lineas) suma += l;
        EXPECT_DOUBLE_EQ(r.dbl("cxp_balance"), k.devolucion - suma);
        EXPECT_DOUBLE_EQ(r.dbl("cxp_monto_pagado"), suma);
        EXPECT_DOUBLE_EQ(r.dbl("cxp_itbis"), 18);
        EXPECT_EQ(r.str("cxp_estado").trimmed(), "A");
        EXPECT_EQ(r.str("mon_codigo").trimmed(), "USD");
        EXPECT_DOUBLE_EQ(r.dbl("mon_tasa"), 58);
        EXPECT_EQ(r.str("pag_codigo").trimmed(), "");
        EXPECT_EQ(r.date("cxp_fecha_vence"), QDate(2026, 3, 10));
        EXPECT_EQ(estado(n), "A");
        EXPECT_EQ(contar("transacciones_inv_detalle",
                         QString("tdo_codigo = 'DC' and tri_codigo = %1 and dti_estado = 'A'").arg(n)),
                  1);
    }
    // The instalment named on each line is the one whose balance moved.
    EXPECT_EQ(contar("transacciones_cxp_detalle",
                     "cxp_codigo = 1 and dcp_item = 2 and pag_codigo_referencia = '02'"
                     " and tdo_codigo_referencia = 'CO' and cxp_codigo_referencia = 1"),
              1);
    // Posted once: the second call finds nothing pending.
    EXPECT_EQ(ActualizarDevolucionCompra(c(), "DC", 1), Posteo::Omitido);
    EXPECT_EQ(balances(1), (QList<double>{0, 50, 300}));
    // Posting a return writes no process log.
    EXPECT_EQ(contar("proceso_ejecutado"), 0);
}

// What the purchase no longer owes goes to the supplier's other open debts of the location in
// the return's currency booked at its rate, earliest due first; what is still left stays open on
// the return. A debt booked at another rate is not touched: settling it would make an exchange
// difference the return's entry has no line for (a dollar debt at 58.7325 taking 1,000.00 of a
// credit at 58 would leave the suppliers' account 732.50 away from the open rows).
TEST_P(PosteoDevolucionesCompra, TheCreditBeyondThePurchaseGoesToTheSuppliersOtherDebts)
{
    prueba::tipoDocumento(c(), {.tdo = "FG", .tipo = "CO", .afectaCxp = "S", .debitoCredito = "D"});
    // The purchase itself left no debt; the supplier's invoice was entered as a payable.
    prueba::compraActualizada(c(), {.tri = 1, .cuotas = {}, .mon = "USD", .tasa = 58});
    prueba::deudaCxp(c(), {.tdo = "FG", .cxp = 6, .sup = "S1", .monto = 1000});
    prueba::deudaCxp(c(), {.tdo = "FG", .cxp = 7, .sup = "S1", .cuotas = 2, .monto = 1000.10});
    prueba::deudaCxp(c(), {.tdo = "FG", .cxp = 8, .sup = "S2", .monto = 500});
    ejecutar("update transacciones_cxp set mon_codigo = 'USD', mon_tasa = 58");
    ejecutar("update transacciones_cxp set mon_tasa = 58.7325, cxp_fecha_vence = :d"
             " where cxp_codigo = 6", {{"d", QDate(2025, 1, 1)}});
    ejecutar("update transacciones_cxp set cxp_fecha_vence = :d where cxp_codigo = 7 and cxp_item = 2",
             {{"d", QDate(2026, 2, 1)}});
    prueba::devolucionPendiente(c(), {.tri = 1, .compra = 1, .neto = 1200.35});
    ASSERT_EQ(ActualizarDevolucionCompra(c(), "DC", 1), Posteo::Actualizado);
    // The instalment due first is consumed first, then the other; S2's invoice is untouched.
    EXPECT_EQ(aplicado(1), (QList<double>{1000.10, 200.25}));
    EXPECT_EQ(contar("transacciones_cxp", "cxp_codigo = 7 and cxp_item = 2 and cxp_balance = 0"), 1);
    EXPECT_EQ(contar("transacciones_cxp", "cxp_codigo = 7 and cxp_item = 1 and cxp_balance = 799.85"), 1);
    EXPECT_EQ(contar("transacciones_cxp", "cxp_codigo = 8 and cxp_balance = 500"), 1);
    EXPECT_EQ(contar("transacciones_cxp", "cxp_codigo = 6 and cxp_balance = 1000"), 1);
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'DC' and cxp_balance = 0"), 1);

    // More than the supplier owes: the rest stays open on the return.
    prueba::devolucionPendiente(c(), {.tri = 2, .compra = 1, .neto = 900});
    ASSERT_EQ(ActualizarDevolucionCompra(c(), "DC", 2), Posteo::Actualizado);
    EXPECT_EQ(aplicado(2), QList<double>{799.85});
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'DC' and cxp_codigo = 2"
                                          " and cxp_balance = 100.15 and cxp_monto_pagado = 799.85"),
              1);
}

// Goods leave the return's warehouse in base units at what the return books (its lines at the
// rate of 58); too few, or no row at all, refuses the whole return naming the article.
TEST_P(PosteoDevolucionesCompra, TheGoodsLeaveTheWarehouseInBaseUnits)
{
    struct Caso {
        const char* nombre;
        QString art;
        double stock;  // below 0: the article has no row in the warehouse
        prueba::LineaInventario linea;
        QString rechazo;
        double queda;
    };
    qint64 n = 0;
    for (const Caso& k :
         {Caso{"stock 5, devuelve 8", "A1", 5, {.art = "A1", .cantidad = 8, .costo = 70},
               "La cantidad es mayor que la existencia para el artículo: 'A1'", 5},
          Caso{"sin fila", "A2", -1, {.art = "A2", .cantidad = 8, .costo = 10},
               "La cantidad es mayor que la existencia para el artículo: 'A2'", -9999},
          Caso{"2 cajas de 12", "A2", 30, {.art = "A2", .cantidad = 2, .costo = 120, .unm = "CAJ"},
               "", 6}}) {
        SCOPED_TRACE(k.nombre);
        ++n;
        ejecutar("delete from articulos_almacen where art_codigo = :a", {{"a", k.art}});
        // The stock at what such purchases brought in: the line's cost of a base unit at 58.
        const double base = k.linea.unm.isEmpty() ? 1 : 12;
        if (k.stock >= 0)
            prueba::insertarFila(c(), "articulos_almacen",
                                 {{"cia_codigo", "01"}, {"alm_codigo", "01"}, {"tpi_codigo", "01"},
                                  {"art_codigo", k.art}, {"ara_existencia", k.stock},
                                  {"ara_costo_promedio", k.linea.costo / base * 58}});
        prueba::compraActualizada(c(), {.tri = n, .cuotas = {500}});
        prueba::devolucionPendiente(c(), {.tri = n, .compra = n, .neto = 100, .lineas = {k.linea}});
        if (!k.rechazo.isEmpty()) {
            EXPECT_EQ(rechazo([&] { ActualizarDevolucionCompra(c(), "DC", n); }), k.rechazo);
            EXPECT_EQ(estado(n), "P");
            EXPECT_EQ(balances(n), QList<double>{500});
            EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'DC'"), 0);
        } else {
            ASSERT_EQ(ActualizarDevolucionCompra(c(), "DC", n), Posteo::Actualizado);
        }
        EXPECT_DOUBLE_EQ(existencia(k.art), k.queda);
    }
    // A warehouse that never held the article has nothing to give back: no row is made for it.
    ejecutar("delete from articulos_almacen where art_codigo = 'A2'");
    prueba::compraActualizada(c(), {.tri = 9, .cuotas = {500}});
    prueba::devolucionPendiente(c(), {.tri = 9, .compra = 9, .neto = 100,
                                      .lineas = {{.art = "A2", .cantidad = 1, .costo = 10}}});
    EXPECT_EQ(rechazo([&] { ActualizarDevolucionCompra(c(), "DC", 9); }),
              "La cantidad es mayor que la existencia para el artículo: 'A2'");
    EXPECT_EQ(contar("articulos_almacen", "art_codigo = 'A2'"), 0);
}

// The purchase's order waits again for what went back; a type that keeps off payables moves
// only stock and the order.
TEST_P(PosteoDevolucionesCompra, TheOrderLineGivesBackAndPayablesFollowTheType)
{
    prueba::ordenCompra(c(), {.tri = 5, .estado = "A",
                              .lineas = {{.art = "A1", .cantidad = 10, .recibida = 10},
                                         {.art = "A1", .cantidad = 4, .recibida = 4}}});
    prueba::tipoDocumento(c(), {.tdo = "DN", .tipo = "DC", .entradaSalida = "S", .afectaCxp = "N"});
    prueba::compraActualizada(c(), {.tri = 1, .cuotas = {700}, .tdoOrden = "OC", .orden = 5});
    prueba::devolucionPendiente(c(), {.tdo = "DN", .tri = 1, .compra = 1, .neto = 350});
    ASSERT_EQ(ActualizarDevolucionCompra(c(), "DN", 1), Posteo::Actualizado);
    db::Query q(c());
    q.sql("select dti_cantidad_recibida from orden_compra_detalle where tri_codigo = 5")
        .sql(" order by dti_item")
        .open();
    ASSERT_EQ(q.rows().size(), 2);
    // A return line naming no purchase line gives back from the order's last lines first.
    EXPECT_DOUBLE_EQ(q.rows().at(0).dbl("dti_cantidad_recibida"), 9);
    EXPECT_DOUBLE_EQ(q.rows().at(1).dbl("dti_cantidad_recibida"), 0);
    EXPECT_DOUBLE_EQ(existencia("A1"), 15);
    EXPECT_EQ(balances(1), QList<double>{700});
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'DN'"), 0);
    EXPECT_EQ(contar("transacciones_cxp_detalle"), 0);
}

TEST_P(PosteoDevolucionesCompra, AnnulmentMarksOnlyPendingReturns)
{
    prueba::compraActualizada(c(), {.tri = 1});
    for (qint64 n : {1, 2, 3}) prueba::devolucionPendiente(c(), {.tri = n, .neto = 10});
    ASSERT_EQ(ActualizarDevolucionCompra(c(), "DC", 3), Posteo::Actualizado);
    EXPECT_EQ(AnularDevolucionesCompra(c(), {{"DC", 1}, {"DC", 2}, {"DC", 3}}), 2);
    EXPECT_EQ(estado(1), "R");
    EXPECT_EQ(estado(2), "R");
    EXPECT_EQ(estado(3), "A");
    EXPECT_EQ(contar("transacciones_inv_detalle", "tdo_codigo = 'DC' and dti_estado = 'R'"), 2);
    EXPECT_EQ(ActualizarDevolucionCompra(c(), "DC", 1), Posteo::Omitido);
    EXPECT_EQ(contar("proceso_ejecutado"), 0);
}

// Two workstations post the same return at once: it is applied once.
TEST_P(PosteoDevolucionesCompra, TwoConnectionsPostTheReturnOnce)
{
    prueba::compraActualizada(c(), {.tri = 1});
    prueba::devolucionPendiente(c(), {.tri = 1, .neto = 350});
    const db::ConnectionParams params = c().params();
    Posteo resultado[2] = {Posteo::Omitido, Posteo::Omitido};
    QString error[2];
    auto trabajar = [&](int n) {
        db::Connection otra("devolucion" + QString::number(n));
        otra.open(params);
        try {
            resultado[n] = ActualizarDevolucionCompra(otra, "DC", 1);
        } catch (const db::Error& e) {
            error[n] = e.text();
        }
    };
    std::thread a(trabajar, 0), b(trabajar, 1);
    a.join();
    b.join();
    EXPECT_EQ(error[0], "");
    EXPECT_EQ(error[1], "");
    EXPECT_EQ(int(resultado[0] == Posteo::Actualizado) + int(resultado[1] == Posteo::Actualizado), 1);
    EXPECT_DOUBLE_EQ(existencia("A1"), 15);
    EXPECT_EQ(balances(), (QList<double>{0, 50, 300}));
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'DC'"), 1);
}

}  // namespace
