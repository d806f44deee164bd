#include <gtest/gtest.h>

#include <thread>
#include <tuple>

#include "core/context/globals.h"
#include "inventory/contableinventario.h"
#include "inventory/motorexistencias.h"
#include "inventory/posteoinventario.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// Statements of posting a two-line exit and a two-line entry, the same on both engines.
constexpr qint64 kSentenciasSalida = 13;
constexpr qint64 kSentenciasEntrada = 10;
// Statements per line: its stock row moved and read back at once; an output, which leaves at
// its line's value, reads and locks the row first.
constexpr qint64 kSentenciasLineaSalida = 2;
constexpr qint64 kSentenciasLineaEntrada = 1;

struct Existencia {
    double existencia = 0;
    double promedio = 0;
    double ultimo = 0;
    double estandar = 0;
    bool hay = false;
};

class PosteoInventario : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_costo_utilizado = "P";
        // A box holds 12 base units.
        prueba::articulo(c(), {.art = "A1", .conversiones = {{"CJ", 12}}});
        // EN (entries), SA (outputs) and TR (transfers) come with every new database.
    }

    // The stock row as it stands; hay is false when there is none.
    Existencia fila(const QString& art = "A1", const QString& alm = "01")
    {
        db::Query q(c());
        q.sql("select ara_existencia, ara_costo_promedio, ara_ultimo_costo, ara_costo_estandar")
            .sql("  from articulos_almacen where cia_codigo = '01' and tpi_codigo = '01'")
            .sql("   and alm_codigo = :alm and art_codigo = :art")
            .bind("alm", alm)
            .bind("art", art)
            .open();
        if (q.isEmpty()) return {};
        EXPECT_FALSE(q.isNull("ara_existencia"));
        return {q.dbl("ara_existencia"), q.dbl("ara_costo_promedio"), q.dbl("ara_ultimo_costo"),
                q.dbl("ara_costo_estandar"), true};
    }
    void existencia(double cantidad, double promedio, double estandar = 3,
                    const QString& alm = "01")
    {
        prueba::insertarFila(c(), "articulos_almacen",
                             {{"cia_codigo", "01"}, {"alm_codigo", alm}, {"tpi_codigo", "01"},
                              {"art_codigo", "A1"}, {"ara_existencia", cantidad},
                              {"ara_costo_promedio", promedio}, {"ara_ultimo_costo", promedio},
                              {"ara_costo_estandar", estandar}});
    }
    QString estado(const QString& tdo, qint64 tri, const QString& loc = "01")
    {
        db::Query q(c());
        q.sql("select tri_estado from transacciones_inv where cia_codigo = '01'")
            .sql("   and loc_codigo = :loc and tdo_codigo = :tdo and tri_codigo = :tri")
            .bind("loc", loc)
            .bind("tdo", tdo)
            .bind("tri", tri)
            .open();
        return q.isEmpty() ? QString() : q.str("tri_estado");
    }
    // The refusal of a posting; empty when it went through.
    QString postear(const QString& tdo, qint64 tri)
    {
        try {
            ActualizarMovimiento(c(), tdo, tri);
        } catch (const db::Error& e) {
            return e.text().isEmpty() ? QString("(silencio)") : e.text();
        }
        return {};
    }
};

// The weighted average and last cost of entries, with units, bonus and rates.
TEST_P(PosteoInventario, EntradaCostoPromedio)
{
    struct Caso {
        const char* nombre;
        bool conFila;
        double x0, a0;
        prueba::LineaInventario linea;
        double tasa;
        Existencia espera;
    };
    const Caso casos[] = {
        {"promedio ponderado", true, 10, 4, {.cantidad = 10, .costo = 5}, 1, {20, 4.5, 5, 3}},
        {"existencia cero", true, 0, 4, {.cantidad = 10, .costo = 5}, 1, {10, 5, 5, 3}},
        {"existencia negativa", true, -3, 4, {.cantidad = 10, .costo = 5}, 1, {7, 5, 5, 3}},
        // Stock held at no value keeps none: the 50.00 that came in over its 20 units.
        {"promedio sin valor", true, 10, 0, {.cantidad = 10, .costo = 5}, 1, {20, 2.5, 5, 3}},
        {"promedio sin valor, 1,000.00 en 3", true, 1, 0, {.cantidad = 2, .costo = 500}, 1,
         {3, 333.3333, 500, 3}},
        {"cajas de 12", true, 0, 0, {.cantidad = 2, .costo = 24, .unm = "CJ"}, 1, {24, 2, 2, 3}},
        {"unidad base escrita", true, 0, 0, {.cantidad = 2, .costo = 7, .unm = "UND"}, 1,
         {2, 7, 7, 3}},
        {"tasa 58", true, 0, 0, {.cantidad = 1, .costo = 2}, 58, {1, 116, 116, 3}},
        {"tasa cero cuenta 1", true, 0, 0, {.cantidad = 1, .costo = 2}, 0, {1, 2, 2, 3}},
        {"tasa negativa cuenta 1", true, 0, 0, {.cantidad = 1, .costo = 2}, -4, {1, 2, 2, 3}},
        // Free units come in at no cost: the 90.00 the stock is worth over its 25 units.
        {"bonificadas entran sin costo al promedio", true, 10, 4,
         {.cantidad = 10, .costo = 5, .bonificada = 5}, 1, {25, 3.6, 5, 3}},
        {"sin fila: se crea con el costo", false, 0, 0,
         {.cantidad = 2, .costo = 24, .unm = "CJ"}, 2, {24, 4, 4, 4}},
    };
    qint64 tri = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("delete from articulos_almacen");
        if (k.conFila) existencia(k.x0, k.a0);
        prueba::documentoInventario(c(), {.tdo = "EN", .tri = ++tri, .tasa = k.tasa,
                                          .lineas = {k.linea}});
        ASSERT_EQ(postear("EN", tri), "");
        const Existencia e = fila();
        EXPECT_NEAR(e.existencia, k.espera.existencia, 1e-6);
        EXPECT_NEAR(e.promedio, k.espera.promedio, 1e-4);
        EXPECT_NEAR(e.ultimo, k.espera.ultimo, 1e-4);
        EXPECT_NEAR(e.estandar, k.espera.estandar, 1e-4);
        EXPECT_EQ(estado("EN", tri), "A");
    }
}

// The engine's averages and stock are stored at their columns' decimals on both engines, to
// the last digit: SQLite would keep the binary quotient (9.3333333333333339) where PostgreSQL
// keeps 9.3333, and 0.1 + 0.2 as 0.30000000000000004.
TEST_P(PosteoInventario, ElPromedioQuedaEnLosDecimalesDeSuColumna)
{
    struct Caso {
        const char* nombre;
        double x0, a0, cantidad, costo;
        bool absoluto, comoGuardado;
        double existencia, promedio;
    };
    const Caso casos[] = {
        // A stock of -5 at 8 and a purchase of 10 at 10: (5 x 8 + 100) / 15.
        {"compras: existencia negativa pesa", -5, 8, 10, 10, true, false, 5, 9.3333},
        {"ponderado", 3, 8, 4, 10, false, false, 7, 9.1429},
        {"como guardado", 7, 8, 2, 10.01, false, true, 9, 8.4467},
        {"existencia con decimales", 0.1, 4, 0.2, 5, false, false, 0.3, 4.6667},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("delete from articulos_almacen");
        existencia(k.x0, k.a0);
        MovimientoExistencia m{.cia = "01", .alm = "01", .tpi = "01", .art = "A1",
                               .cantidad = k.cantidad, .costo = k.costo};
        m.promedioAbsoluto = k.absoluto;
        m.promedioComoGuardado = k.comoGuardado;
        {
            db::Transaction t(c());
            AplicarMovimiento(c(), m);
            t.commit();
        }
        const Existencia e = fila();
        EXPECT_EQ(e.existencia, k.existencia);
        EXPECT_EQ(e.promedio, k.promedio);
        EXPECT_EQ(e.ultimo, k.costo);
    }
}

// Exits leave no cost behind, may take the stock to zero and never below it; a refused exit
// leaves its whole document pending and every stock row as it was.
TEST_P(PosteoInventario, SalidaHastaCeroYNoMas)
{
    prueba::articulo(c(), {.art = "B1"});
    struct Caso {
        const char* nombre;
        double existencia;  // below 0: no stock row
        QList<prueba::LineaInventario> lineas;
        bool aceptada;
        double queda;
    };
    const Caso casos[] = {
        {"hasta cero", 5, {{.cantidad = 5, .costo = 9}}, true, 0},
        // At the stock's cost: a box of 12 at 4 a unit.
        {"media caja", 12, {{.cantidad = 0.5, .costo = 48, .unm = "CJ"}}, true, 6},
        {"una de mas", 5, {{.cantidad = 6}}, false, 5},
        {"dos lineas que juntas pasan", 5, {{.cantidad = 3}, {.cantidad = 3}}, false, 5},
        {"sin fila de existencia", -1, {{.cantidad = 1}}, false, -1},
        // The other article's line went through first; it is rolled back with the document.
        {"otro articulo deshecho", 5, {{.art = "B1", .cantidad = 1}, {.cantidad = 6}}, false, 5},
    };
    qint64 tri = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("delete from articulos_almacen");
        if (k.existencia >= 0) existencia(k.existencia, 4);
        prueba::insertarFila(c(), "articulos_almacen",
                             {{"cia_codigo", "01"}, {"alm_codigo", "01"}, {"tpi_codigo", "01"},
                              {"art_codigo", "B1"}, {"ara_existencia", 10.0}});
        prueba::documentoInventario(c(), {.tdo = "SA", .tri = ++tri, .lineas = k.lineas});
        const QString r = postear("SA", tri);
        if (k.aceptada) {
            EXPECT_EQ(r, "");
            EXPECT_EQ(estado("SA", tri), "A");
            EXPECT_NEAR(fila().promedio, 4, 1e-6);
        } else {
            EXPECT_EQ(r, kExistenciaInsuficiente);
            EXPECT_EQ(estado("SA", tri), "P");
            EXPECT_NEAR(fila("B1").existencia, 10, 1e-6);
        }
        if (k.queda >= 0)
            EXPECT_NEAR(fila().existencia, k.queda, 1e-6);
        else
            EXPECT_FALSE(fila().hay);
    }
}

// What posting a document asks of the database: the same statements whatever its size, plus a
// fixed few per line (above). Pinned, so a later change cannot
// put per-line round trips back unseen.
TEST_P(PosteoInventario, SentenciasPorDocumento)
{
    existencia(1000, 4);
    auto sentencias = [&](const QString& tdo, qint64 tri, int lineas) {
        QList<prueba::LineaInventario> l;
        for (int i = 0; i < lineas; ++i) l << prueba::LineaInventario{.cantidad = 1, .costo = 4};
        prueba::documentoInventario(c(), {.tdo = tdo, .tri = tri, .lineas = l});
        const qint64 antes = c().statementCount();
        EXPECT_EQ(postear(tdo, tri), "");
        return c().statementCount() - antes;
    };
    for (const auto& [tdo, fijas, porLinea] :
         {std::tuple{"SA", kSentenciasSalida, kSentenciasLineaSalida},
          std::tuple{"EN", kSentenciasEntrada, kSentenciasLineaEntrada}}) {
        SCOPED_TRACE(tdo);
        const qint64 dos = sentencias(tdo, 1, 2);
        EXPECT_EQ(dos, fijas);
        EXPECT_EQ(sentencias(tdo, 2, 20), dos + 18 * porLinea);
    }
}

// A type that does not move stock is still posted, and a unit without a conversion stops the
// document before anything is written.
TEST_P(PosteoInventario, TipoSinExistenciaYUnidadSinConversion)
{
    prueba::tipoDocumento(c(), {.tdo = "NE", .tipo = "AJ", .entradaSalida = "E",
                                .afectaExistencia = "N"});
    existencia(5, 4);
    prueba::documentoInventario(c(), {.tdo = "NE", .tri = 1, .lineas = {{.cantidad = 3, .costo = 8}}});
    EXPECT_EQ(postear("NE", 1), "");
    EXPECT_EQ(estado("NE", 1), "A");
    EXPECT_NEAR(fila().existencia, 5, 1e-6);

    prueba::documentoInventario(c(), {.tdo = "EN", .tri = 2,
                                      .lineas = {{.cantidad = 3, .costo = 8},
                                                 {.cantidad = 1, .unm = "PAQ"}}});
    EXPECT_EQ(postear("EN", 2), kConversionNoDefinida);
    EXPECT_EQ(estado("EN", 2), "P");
    EXPECT_NEAR(fila().existencia, 5, 1e-6);
}

// Posting twice, or posting what was rejected, changes nothing more.
TEST_P(PosteoInventario, SoloPendientes)
{
    existencia(5, 4);
    prueba::documentoInventario(c(), {.tdo = "EN", .tri = 1, .lineas = {{.cantidad = 3, .costo = 4}}});
    prueba::documentoInventario(c(), {.tdo = "EN", .tri = 2, .lineas = {{.cantidad = 7, .costo = 4}}});
    EXPECT_EQ(ActualizarMovimiento(c(), "EN", 1), Posteo::Actualizado);
    EXPECT_EQ(ActualizarMovimiento(c(), "EN", 1), Posteo::Omitido);
    EXPECT_EQ(RechazarMovimientos(c(), {{"EN", 1}, {"EN", 2}}), 1);
    EXPECT_EQ(ActualizarMovimiento(c(), "EN", 2), Posteo::Omitido);
    EXPECT_EQ(estado("EN", 1), "A");
    EXPECT_EQ(estado("EN", 2), "R");
    EXPECT_NEAR(fila().existencia, 8, 1e-6);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'actualizacion'"), 1);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'anulacion'"), 1);
}

// Two workstations post the same document at the same moment: it is applied once.
TEST_P(PosteoInventario, DosConexionesAplicanUnaVez)
{
    existencia(100, 4);
    prueba::documentoInventario(c(), {.tdo = "SA", .tri = 1,
                                      .lineas = {{.cantidad = 30}, {.cantidad = 10}}});
    const db::ConnectionParams params = c().params();
    Posteo resultado[2] = {Posteo::Omitido, Posteo::Omitido};
    QString error[2];
    auto trabajar = [&](int n) {
        db::Connection otra("posteo" + QString::number(n));
        otra.open(params);
        try {
            resultado[n] = ActualizarMovimiento(otra, "SA", 1);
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
    EXPECT_NEAR(fila().existencia, 60, 1e-6);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'actualizacion'"), 1);
}

// A transfer leaves the sending warehouse and waits as a pending entry at the receiving
// location, each line in its own unit; posting that entry there brings the goods in at the same
// cost per base unit. Its requisition is dispatched and its accounting lines mirrored.
TEST_P(PosteoInventario, TransferenciaCreaEntradaEnDestino)
{
    prueba::localidad(c(), "02");
    prueba::almacen(c(), "02", "01", "02");
    prueba::tipoDocumento(c(), {.tdo = "TE", .tipo = "TR", .entradaSalida = "E", .secuencia = 40,
                                .loc = "02"});
    existencia(30, 1.5);
    prueba::insertarFila(c(), "requisicion_mercancia",
                         {{"cia_codigo", "01"}, {"loc_codigo", "02"}, {"tdo_codigo", "RM"},
                          {"rem_codigo", 9}, {"rem_estado", "P"}, {"requisicionid", 77}});
    prueba::insertarFila(c(), "requisicion_mercancia_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "02"}, {"tdo_codigo", "RM"},
                          {"rem_codigo", 9}, {"rmd_item", 1}, {"rmd_estado", "P"}});
    prueba::documentoInventario(
        c(), {.tdo = "TR", .tri = 5, .lineas = {{.cantidad = 2, .costo = 24, .unm = "CJ"}},
              .encabezado = {{"alm_destino", "02"}, {"loc_destino", "02"},
                             {"tdo_codigo_entrada", "TE"}, {"tdo_codigo_origen", "RM"},
                             {"tri_codigo_origen", 9}, {"requisicionid", 77}}});
    prueba::insertarFila(c(), "transacciones_inv_contable",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "TR"},
                          {"tri_codigo", 5}, {"tdc_item", 1}, {"cat_codigo", "1101"},
                          {"tdc_debito", 0.0}, {"tdc_credito", 48.0}, {"tdc_estado", "P"}});

    ASSERT_EQ(postear("TR", 5), "");
    EXPECT_EQ(estado("TR", 5), "A");
    EXPECT_NEAR(fila().existencia, 6, 1e-6);
    EXPECT_EQ(estado("TE", 41, "02"), "P");
    EXPECT_FALSE(fila("A1", "02").hay);  // nothing arrives before the entry is posted

    db::Query l(c());
    l.sql("select h.alm_codigo, h.tri_referencia, h.tri_concepto, d.alm_codigo as alm_linea,")
        .sql("       d.unm_codigo, d.dti_cantidad, k.tdc_debito, k.tdc_credito, k.cat_codigo")
        .sql("  from transacciones_inv h")
        .sql("  join transacciones_inv_detalle d on d.cia_codigo = h.cia_codigo")
        .sql("   and d.loc_codigo = h.loc_codigo and d.tdo_codigo = h.tdo_codigo")
        .sql("   and d.tri_codigo = h.tri_codigo")
        .sql("  join transacciones_inv_contable k on k.cia_codigo = h.cia_codigo")
        .sql("   and k.loc_codigo = h.loc_codigo and k.tdo_codigo = h.tdo_codigo")
        .sql("   and k.tri_codigo = h.tri_codigo")
        .sql(" where h.loc_codigo = '02' and h.tdo_codigo = 'TE' and h.tri_codigo = 41")
        .sql("   and k.tdc_item = 1")
        .open();
    ASSERT_EQ(l.recordCount(), 1);
    EXPECT_EQ(l.str("alm_codigo"), "02");
    EXPECT_EQ(l.str("alm_linea"), "02");
    EXPECT_EQ(l.str("tri_referencia"), "TR-5");
    EXPECT_EQ(l.str("tri_concepto"), "Enviada desde el almacén (01) ALMACEN PRINCIPAL");
    EXPECT_EQ(l.str("unm_codigo"), "CJ");
    EXPECT_NEAR(l.dbl("dti_cantidad"), 2, 1e-6);
    EXPECT_NEAR(l.dbl("tdc_debito"), 48, 1e-6);
    EXPECT_NEAR(l.dbl("tdc_credito"), 0, 1e-6);
    EXPECT_EQ(contar("requisicion_mercancia", "rem_estado = 'A'"), 1);
    EXPECT_EQ(contar("requisicion_mercancia_detalle", "rmd_estado = 'A'"), 1);

    gs_loc_codigo = "02";
    ASSERT_EQ(postear("TE", 41), "");
    // The goods arrive worth what left: 24 units at the sending average of 1.50 (36.00), not at
    // the line's 2.00 a unit, which would have made 12.00 of stock out of nothing.
    const Existencia destino = fila("A1", "02");
    EXPECT_NEAR(destino.existencia, 24, 1e-6);
    EXPECT_NEAR(destino.promedio, 1.5, 1e-6);
}

// A transfer without an entry type, or whose receiving location has no sequence for it, stays
// pending with its stock untouched.
TEST_P(PosteoInventario, TransferenciaSinEntradaNoSale)
{
    existencia(30, 1.5);
    prueba::documentoInventario(c(), {.tdo = "TR", .tri = 1, .lineas = {{.cantidad = 3}},
                                      .encabezado = {{"alm_destino", "02"}, {"loc_destino", "02"}}});
    EXPECT_EQ(postear("TR", 1), "Error. Debe especificar un documento de entrada.");
    EXPECT_EQ(estado("TR", 1), "P");
    EXPECT_NEAR(fila().existencia, 30, 1e-6);
}

// A purchase return gives its amount back on the payable of the purchase it names; without the
// purchase nothing stays behind.
TEST_P(PosteoInventario, DevolucionCompraCreaSuPagar)
{
    prueba::suplidor(c(), "S1");
    prueba::tipoDocumento(c(), {.tdo = "DC", .tipo = "DC", .entradaSalida = "S",
                                .afectaCxp = "S", .debitoCredito = "C"});
    existencia(10, 4);
    prueba::insertarFila(c(), "transacciones_cxp",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "CO"},
                          {"cxp_codigo", 50}, {"cxp_item", 1}, {"sup_codigo", "S1"},
                          {"cxp_monto_original", 1000.0}, {"cxp_balance", 1000.0},
                          {"cxp_estado", "A"}});
    const QVariantHash compra{{"sup_codigo", "S1"}, {"tdo_codigo_orden", "CO"},
                              {"ord_codigo", 50}, {"tri_costo_neto", 300.0},
                              {"tri_total_itbis", 45.0}, {"tri_referencia", "F-1"}};
    QVariantHash sinCompra = compra;
    sinCompra["ord_codigo"] = 0;
    prueba::documentoInventario(c(), {.tdo = "DC", .tri = 1, .lineas = {{.cantidad = 2, .costo = 150}},
                                      .encabezado = sinCompra});
    prueba::documentoInventario(c(), {.tdo = "DC", .tri = 2, .lineas = {{.cantidad = 2, .costo = 150}},
                                      .encabezado = compra});

    EXPECT_EQ(postear("DC", 1), "STOP!!!");
    EXPECT_EQ((*mensajes)->last(), "Factura no existe.");
    EXPECT_EQ(estado("DC", 1), "P");
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'DC'"), 0);
    EXPECT_NEAR(fila().existencia, 10, 1e-6);

    ASSERT_EQ(postear("DC", 2), "");
    EXPECT_NEAR(fila().existencia, 8, 1e-6);
    db::Query q(c());
    q.sql("select h.cxp_estado, h.cxp_balance, h.sup_codigo, h.cxp_itbis, h.cxp_referencia,")
        .sql("       d.dcp_estado, d.dcp_monto, d.tdo_codigo_referencia, d.cxp_codigo_referencia")
        .sql("  from transacciones_cxp h join transacciones_cxp_detalle d")
        .sql("    on d.cia_codigo = h.cia_codigo and d.loc_codigo = h.loc_codigo")
        .sql("   and d.tdo_codigo = h.tdo_codigo and d.cxp_codigo = h.cxp_codigo")
        .sql(" where h.tdo_codigo = 'DC' and h.cxp_codigo = 2")
        .open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.str("cxp_estado"), "A");
    EXPECT_EQ(q.str("dcp_estado"), "A");
    EXPECT_NEAR(q.dbl("cxp_balance"), 300, 1e-6);
    EXPECT_NEAR(q.dbl("cxp_itbis"), 45, 1e-6);
    EXPECT_EQ(q.str("cxp_referencia"), "F-1");
    EXPECT_EQ(q.str("tdo_codigo_referencia"), "CO");
    EXPECT_EQ(q.integer("cxp_codigo_referencia"), 50);
    db::Query saldo(c(), "select cxp_balance from transacciones_cxp where tdo_codigo = 'CO'");
    saldo.open();
    EXPECT_NEAR(saldo.dbl("cxp_balance"), 700, 1e-6);
}

// Rejecting marks header, lines, serials and accounting lines of every document of the run, and
// gives back the goods an output booked in transit, never below zero.
TEST_P(PosteoInventario, RechazoMarcaTodoYLiberaTransito)
{
    ejecutar("update parametros_inv set par_ind_es_transito = 'S' where cia_codigo = '01'");
    prueba::insertarFila(c(), "articulos_almacen",
                         {{"cia_codigo", "01"}, {"alm_codigo", "01"}, {"tpi_codigo", "01"},
                          {"art_codigo", "A1"}, {"ara_existencia", 10.0},
                          {"ara_salidas_transito", 4.0}});
    prueba::documentoInventario(c(), {.tdo = "SA", .tri = 1, .lineas = {{.cantidad = 3}}});
    prueba::documentoInventario(c(), {.tdo = "SA", .tri = 2, .lineas = {{.cantidad = 3}}});
    prueba::insertarFila(c(), "transacciones_inv_seriales",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "SA"},
                          {"tri_codigo", 1}, {"alm_codigo", "01"}, {"tpi_codigo", "01"},
                          {"art_codigo", "A1"}, {"sar_codigo", "X1"}, {"dti_estado", "P"}});
    prueba::insertarFila(c(), "transacciones_inv_contable",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "SA"},
                          {"tri_codigo", 1}, {"tdc_item", 1}, {"tdc_estado", "P"}});

    EXPECT_EQ(RechazarMovimientos(c(), {{"SA", 1}, {"SA", 2}}), 2);
    EXPECT_EQ(estado("SA", 1), "R");
    EXPECT_EQ(estado("SA", 2), "R");
    EXPECT_EQ(contar("transacciones_inv_detalle", "dti_estado = 'R'"), 2);
    EXPECT_EQ(contar("transacciones_inv_seriales", "dti_estado = 'R'"), 1);
    EXPECT_EQ(contar("transacciones_inv_contable", "tdc_estado = 'R'"), 1);
    db::Query q(c(), "select ara_existencia, ara_salidas_transito from articulos_almacen");
    q.open();
    EXPECT_NEAR(q.dbl("ara_existencia"), 10, 1e-6);
    EXPECT_NEAR(q.dbl("ara_salidas_transito"), 0, 1e-6);

}

// Posting an output releases its goods in transit in the same transaction.
TEST_P(PosteoInventario, SalidaPosteadaLiberaTransito)
{
    ejecutar("update parametros_inv set par_ind_es_transito = 'S' where cia_codigo = '01'");
    prueba::insertarFila(c(), "articulos_almacen",
                         {{"cia_codigo", "01"}, {"alm_codigo", "01"}, {"tpi_codigo", "01"},
                          {"art_codigo", "A1"}, {"ara_existencia", 10.0},
                          {"ara_salidas_transito", 5.0}});
    prueba::documentoInventario(c(), {.tdo = "SA", .tri = 1, .lineas = {{.cantidad = 3}}});
    ASSERT_EQ(postear("SA", 1), "");
    db::Query q(c(), "select ara_existencia, ara_salidas_transito from articulos_almacen");
    q.open();
    EXPECT_NEAR(q.dbl("ara_existencia"), 7, 1e-6);
    EXPECT_NEAR(q.dbl("ara_salidas_transito"), 2, 1e-6);
}

// A pending cost update sets last and average cost of its warehouse; an exit type only creates
// the rows that are missing; a created row starts at zero stock.
TEST_P(PosteoInventario, ActualizacionDeCostos)
{
    prueba::articulo(c(), {.art = "B1"});
    existencia(10, 4);
    const QVariantHash marca{{"tri_lectura_inicial", 1}};
    prueba::documentoInventario(c(), {.tdo = "EN", .tri = 1,
                                      .lineas = {{.cantidad = 0, .costo = 6.25},
                                                 {.art = "B1", .cantidad = 0, .costo = 3}},
                                      .encabezado = marca});
    prueba::documentoInventario(c(), {.tdo = "SA", .tri = 2,
                                      .lineas = {{.cantidad = 0, .costo = 99}}, .encabezado = marca});
    // The ordinary posting never takes a cost update, nor the cost posting an ordinary document.
    EXPECT_EQ(ActualizarMovimiento(c(), "EN", 1), Posteo::Omitido);
    prueba::documentoInventario(c(), {.tdo = "EN", .tri = 3, .lineas = {{.cantidad = 1, .costo = 1}}});
    EXPECT_EQ(ActualizarCostos(c(), "EN", 3), Posteo::Omitido);

    EXPECT_EQ(ActualizarCostos(c(), "EN", 1), Posteo::Actualizado);
    EXPECT_EQ(ActualizarCostos(c(), "SA", 2), Posteo::Actualizado);
    const Existencia a = fila();
    EXPECT_NEAR(a.existencia, 10, 1e-6);
    EXPECT_NEAR(a.promedio, 6.25, 1e-6);
    EXPECT_NEAR(a.ultimo, 6.25, 1e-6);
    EXPECT_NEAR(a.estandar, 3, 1e-6);
    const Existencia b = fila("B1");
    ASSERT_TRUE(b.hay);
    EXPECT_NEAR(b.existencia, 0, 1e-6);
    EXPECT_NEAR(b.estandar, 3, 1e-6);
    EXPECT_EQ(estado("EN", 1), "A");
    EXPECT_EQ(estado("SA", 2), "A");

    prueba::documentoInventario(c(), {.tdo = "EN", .tri = 4, .lineas = {{.cantidad = 0, .costo = 1}},
                                      .encabezado = marca});
    EXPECT_EQ(RechazarMovimientos(c(), {{"EN", 4}}), 1);
    EXPECT_EQ(estado("EN", 4), "R");
    EXPECT_NEAR(fila().promedio, 6.25, 1e-6);
}

// Lists: pending ordinary documents or pending cost updates, never purchases or finished ones.
TEST_P(PosteoInventario, ListaPendientes)
{
    const QVariantHash marca{{"tri_lectura_inicial", 1}};
    prueba::documentoInventario(c(), {.tdo = "EN", .tri = 1, .lineas = {{}, {}}});
    prueba::documentoInventario(c(), {.tdo = "EN", .tri = 2, .estado = "A", .lineas = {{}}});
    prueba::documentoInventario(c(), {.tdo = "EN", .tri = 3, .estado = "R", .lineas = {{}}});
    prueba::documentoInventario(c(), {.tdo = "CO", .tri = 4, .lineas = {{}}});
    prueba::documentoInventario(c(), {.tdo = "SA", .tri = 5, .lineas = {{}}, .encabezado = marca});
    prueba::documentoInventario(c(), {.tdo = "SA", .tri = 6, .alm = "02", .lineas = {{}}});

    auto claves = [&](const CriterioMovimientos& k) {
        QStringList out;
        for (const db::Row& r : BuscarMovimientosPendientes(c(), k))
            out << r.str("tdo_codigo") + QString::number(r.integer("tri_codigo"));
        return out;
    };
    EXPECT_EQ(claves({}), QStringList({"EN1", "EN1", "SA6"}));
    EXPECT_EQ(claves({.costos = true}), QStringList({"SA5"}));
    EXPECT_EQ(claves({.alm = "02"}), QStringList({"SA6"}));
    EXPECT_EQ(claves({.tdo = "EN", .desdeNumero = "2"}), QStringList());
    EXPECT_EQ(claves({.desdeFecha = QDate(2026, 3, 2), .hastaFecha = QDate(2026, 3, 2)}).size(), 3);
    EXPECT_TRUE(claves({.hastaFecha = QDate(2026, 3, 1)}).isEmpty());
}

// Accounting lines: one per stock account of the articles' sub-lines (the company's inventory
// account for a sub-line that names none, as receptions book it) and the concept's account for
// the total; an exit is the mirror of an entry. Rewriting drops older items beyond the new last
// one.
TEST_P(PosteoInventario, DetalleContablePorCuentaDeInventario)
{
    prueba::lineaSubLinea(c(), {.lin = "L2", .sbl = "S2"});
    prueba::lineaSubLinea(c(), {.lin = "L3", .sbl = "S3"});
    prueba::articulo(c(), {.art = "B1", .lin = "L2", .sbl = "S2"});
    prueba::articulo(c(), {.art = "B2", .lin = "L3", .sbl = "S3"});
    ejecutar("update sublineas set cat_inventario = case when lin_codigo = 'L2' then '1102'"
             " when lin_codigo = 'L3' then '' else '1101' end");
    prueba::siFalta(c(), "parametros_con", {{"cia_codigo", "01"}}, {});
    ejecutar("update parametros_con set cat_inventario = '1300'");
    prueba::insertarFila(c(), "conceptos_debitos_creditos",
                         {{"cia_codigo", "01"}, {"cdc_codigo", "C1"}, {"cat_codigo", "5101"}});
    struct Caso {
        const char* tdo;
        QStringList lineas;  // account:debit:credit by item
    };
    const Caso casos[] = {
        {"EN", {"1101:30:0", "1102:7.5:0", "1300:10.1:0", "5101:0:47.6"}},
        {"SA", {"1101:0:30", "1102:0:7.5", "1300:0:10.1", "5101:47.6:0"}},
    };
    qint64 tri = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tdo);
        prueba::documentoInventario(c(), {.tdo = k.tdo, .tri = ++tri,
                                          .lineas = {{.cantidad = 2, .costo = 10},
                                                     {.art = "B1", .cantidad = 1, .costo = 7.5},
                                                     {.art = "B2", .cantidad = 3, .costo = 3.3667},
                                                     {.cantidad = 1, .costo = 10}},
                                          .encabezado = {{"cdc_codigo", "C1"}}});
        prueba::insertarFila(c(), "transacciones_inv_contable",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", k.tdo},
                              {"tri_codigo", tri}, {"tdc_item", 9}, {"tdc_estado", "P"}});
        GenerarDetalleContableInventario(c(), {"01", "01", k.tdo, tri});
        db::Query q(c());
        q.sql("select cat_codigo, tdc_debito, tdc_credito, tdc_referencia, tdc_estado")
            .sql("  from transacciones_inv_contable where tdo_codigo = :tdo and tri_codigo = :tri")
            .sql(" order by tdc_item")
            .bind("tdo", k.tdo)
            .bind("tri", tri)
            .open();
        QStringList lineas;
        for (const db::Row& r : q.rows()) {
            lineas << r.str("cat_codigo") + ":" + QString::number(r.dbl("tdc_debito")) + ":" +
                          QString::number(r.dbl("tdc_credito"));
            EXPECT_EQ(r.str("tdc_referencia"), QString(k.tdo) + "-" + QString::number(tri));
            EXPECT_EQ(r.str("tdc_estado"), "P");
        }
        EXPECT_EQ(lineas, k.lineas);
    }
    EXPECT_THROW(GenerarDetalleContableInventario(c(), {"01", "01", "EN", 99}), db::Error);
}

// The engine's moves that other postings use: an assembled article moves its components, a
// serial goes in and out once, transit never falls below zero.
TEST_P(PosteoInventario, EnsambladosSerialesYTransito)
{
    prueba::articulo(c(), {.art = "KIT"});
    prueba::articulo(c(), {.art = "C1", .existencias = {{"01", 10}}, .costo = 2});
    prueba::articulo(c(), {.art = "C2", .existencias = {{"01", 10}}, .costo = 3});
    for (const auto& [comp, cantidad] : {QPair<QString, double>{"C1", 2}, {"C2", 0.5}})
        prueba::insertarFila(c(), "articulos_ensamblados",
                             {{"cia_codigo", "01"}, {"tpi_codigo", "01"}, {"art_codigo", "KIT"},
                              {"art_codigo_componente", comp}, {"art_cantidad", cantidad}});
    MovimientoExistencia kit{.cia = "01", .alm = "01", .tpi = "01", .art = "KIT", .signo = -1,
                             .cantidad = 4};
    AplicarMovimientoEnsamblado(c(), kit);
    EXPECT_NEAR(fila("C1").existencia, 2, 1e-6);
    EXPECT_NEAR(fila("C2").existencia, 8, 1e-6);
    EXPECT_FALSE(fila("KIT").hay);
    {
        db::Transaction t(c());  // as every posting runs it; the refusal rolls back
        EXPECT_THROW(AplicarMovimientoEnsamblado(c(), kit), ErrorMovimiento);  // C1 below zero
    }
    EXPECT_NEAR(fila("C2").existencia, 8, 1e-6);
    kit.signo = 1;
    kit.costo = 99;
    AplicarMovimientoEnsamblado(c(), kit);
    EXPECT_NEAR(fila("C1").promedio, 2, 1e-6);  // components keep their own costs

    MovimientoExistencia serie{.cia = "01", .alm = "01", .tpi = "01", .art = "A1", .cantidad = 1,
                               .costo = 50};
    MoverSerial(c(), serie, "SN1");
    serie.signo = -1;
    MoverSerial(c(), serie, "SN1");
    for (const char* sar : {"SN1", "SN2"}) {
        db::Transaction t(c());
        EXPECT_THROW(MoverSerial(c(), serie, sar), ErrorMovimiento) << sar;
    }

    existencia(5, 4);
    ejecutar("update articulos_almacen set ara_salidas_transito = 3, ara_entradas_transito = 6"
             " where art_codigo = 'A1'");
    LiberarTransito(c(), "01", "01", "01", "A1", 5, true);
    LiberarTransito(c(), "01", "01", "01", "A1", 2, false);
    db::Query q(c(), "select ara_salidas_transito, ara_entradas_transito from articulos_almacen"
                     " where art_codigo = 'A1'");
    q.open();
    EXPECT_NEAR(q.dbl("ara_salidas_transito"), 0, 1e-6);
    EXPECT_NEAR(q.dbl("ara_entradas_transito"), 4, 1e-6);
}

QUIMBO_EN_MOTORES(PosteoInventario);

}  // namespace
