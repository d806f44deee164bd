#include <gtest/gtest.h>


#include "core/context/errores.h"
#include "core/context/globals.h"
#include "inventory/conteo_reglas.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

class ConteoFisicoPrueba : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_costo_utilizado = "P";
        // EN and SA come with every new database, each with its counter at the location.
        ejecutar(
            "update parametros_inv set par_tdo_entrada_fisico = 'EN',"
            " par_tdo_salida_fisico = 'SA' where cia_codigo = '01'");
    }

    struct Fila {
        double existencia = 0;
        double costo = 0;  // the cost the company works with (average)
        bool hay = false;
    };
    Fila fila(const QString& art)
    {
        db::Query q(c());
        q.sql("select ara_existencia, ara_costo_promedio from articulos_almacen")
            .sql(" where cia_codigo = '01' and alm_codigo = '01' and tpi_codigo = '01'")
            .sql("   and art_codigo = :art")
            .bind("art", art)
            .open();
        if (q.isEmpty()) return {};
        return {q.dbl("ara_existencia"), q.dbl("ara_costo_promedio"), true};
    }

    // Each line of the count's documents as "type/date/article/unit/quantity".
    QStringList lineasDocumentos()
    {
        db::Query q(c());
        q.sql("select tdo_codigo, dti_fecha, art_codigo, unm_codigo, dti_cantidad")
            .sql("  from transacciones_inv_detalle order by tdo_codigo, tri_codigo, dti_item")
            .open();
        QStringList r;
        for (const db::Row& f : q.rows())
            r << QString("%1/%2/%3/%4/%5")
                     .arg(f.str("tdo_codigo"), f.date("dti_fecha").toString("MM-dd"),
                          f.str("art_codigo"), f.str("unm_codigo"))
                     .arg(f.dbl("dti_cantidad"));
        return r;
    }

    ConteoFisico conteo(QList<LineaConteo> lineas, bool selectivo = false, int toma = 1)
    {
        ConteoFisico k;
        k.toma = toma;
        k.fecha = QDate(2026, 3, 10);
        k.alm_codigo = "01";
        k.selectivo = selectivo;
        k.lineas = std::move(lineas);
        return k;
    }

    double toma(qint64 numero, const QString& art, int t)
    {
        db::Query q(c());
        q.sql("select sum(dco_toma" + QString::number(t) + ") as q from conteo_fisico_detalle")
            .sql(" where cia_codigo = '01' and con_codigo = :n and art_codigo = :art")
            .bind("n", numero)
            .bind("art", art)
            .open();
        return q.dbl("q");
    }

    QString estado(qint64 numero)
    {
        db::Query q(c());
        q.sql("select con_estado from conteo_fisico where cia_codigo = '01' and con_codigo = :n")
            .bind("n", numero)
            .open();
        return q.isEmpty() ? QString() : q.str("con_estado");
    }

    QString postear(qint64 numero, int t = 1, const ProgresoConteo& p = {})
    {
        try {
            PostearConteosFisicos(c(), {numero}, t, p);
        } catch (const db::Error& e) {
            return e.text();
        }
        return {};
    }
};
// Twenty thousand lines take seconds: an entry of their own.
class ConteoFisicoVolumen : public ConteoFisicoPrueba {};

// What the counter typed or scanned: code, barcode, serial number, nothing known.
TEST_P(ConteoFisicoPrueba, ResolverArticulo)
{
    prueba::articulo(c(), {.art = "A1", .barra = "7460001"});
    prueba::articulo(c(), {.art = "B1"});
    prueba::insertarFila(
        c(), "articulo_serie",
        {{"cia_codigo", "01"}, {"tpi_codigo", "01"}, {"art_codigo", "B1"}, {"ser_codigo", "SN-9"}});
    const std::pair<const char*, const char*> casos[] = {
        {"A1", "A1"}, {" 7460001 ", "A1"}, {"SN-9", "B1"}, {"ZZ", ""}, {"", ""}};
    for (const auto& [texto, espera] : casos)
        EXPECT_EQ(ResolverArticuloConteo(c(), texto), QString(espera)) << texto;
}

// Numbers: the first count is 1, a typed number creates that count, and new counts step over
// numbers taken by hand.
TEST_P(ConteoFisicoPrueba, NumeracionDeConteos)
{
    prueba::articulo(c(), {.art = "A1"});
    ConteoFisico escrito = conteo({{.art_codigo = "A1", .cantidad = 1, .costo = 1}});
    escrito.numero = 2;
    ConteoFisico a = conteo({{.art_codigo = "A1", .cantidad = 1, .costo = 1}});
    EXPECT_EQ(GrabarConteoFisico(c(), a), 1);
    EXPECT_EQ(GrabarConteoFisico(c(), escrito), 2);
    ConteoFisico b = conteo({{.art_codigo = "A1", .cantidad = 1, .costo = 1}});
    EXPECT_EQ(GrabarConteoFisico(c(), b), 3);
    EXPECT_EQ(contar("conteo_fisico"), 3);
}

// Takes keep their quantities with their article whatever the order of the lines; a line
// dropped from the screen goes, and the refusals write nothing.
// A count's lines are refused naming the line, whoever calls the save, and nothing is written:
// a fifth decimal (found stored 1.2346 for 1.23456) names the article too, a negative quantity
// (found refused naming no line) gets the line's number. Zero is a count.
TEST_P(ConteoFisicoPrueba, TypedLinesAreRefusedNamingTheLine)
{
    prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 4}}, .costo = 2});
    prueba::articulo(c(), {.art = "A2", .existencias = {{"01", 4}}, .costo = 3});
    struct Caso {
        const char* nombre;
        QList<LineaConteo> lineas;
        QString mensaje;  // empty: saved
    } casos[] = {
        {"1.23456 counted", {{.art_codigo = "A1", .cantidad = 1.23456, .costo = 2}},
         "Línea 1: La cantidad del artículo A1 admite hasta cuatro decimales."},
        {"-1 counted", {{.art_codigo = "A1", .cantidad = 2, .costo = 2}, {.art_codigo = "A2", .cantidad = -1, .costo = 3}},
         "Línea 2: Cantidad no valida."},
        {"none counted", {{.art_codigo = "A1", .cantidad = 0, .costo = 2}, {.art_codigo = "A2", .cantidad = 1.2345, .costo = 3}},
         {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ConteoFisico x = conteo(k.lineas);
        const auto antes = prueba::fotoDatos(c());
        const QString rechazo = prueba::rechazo([&] { GrabarConteoFisico(c(), x); });
        EXPECT_EQ(rechazo, k.mensaje);
        if (!k.mensaje.isEmpty()) {
            EXPECT_EQ(prueba::fotoDatos(c()), antes) << "wrote";
        }
    }
    EXPECT_EQ(contar("conteo_fisico_detalle", "dco_toma1 = 1.2345"), 1);
}

TEST_P(ConteoFisicoPrueba, TomasPorArticulo)
{
    for (const char* art : {"A1", "B1", "C1"}) prueba::articulo(c(), {.art = art});
    ConteoFisico k = conteo({{.art_codigo = "A1", .cantidad = 5, .costo = 2},
                             {.art_codigo = "B1", .cantidad = 6, .costo = 2},
                             {.art_codigo = "C1", .cantidad = 7, .costo = 2}});
    const qint64 n = GrabarConteoFisico(c(), k);

    ConteoFisico t2 = conteo({{.art_codigo = "B1", .cantidad = 60, .costo = 2},
                              {.art_codigo = "A1", .cantidad = 50, .costo = 2}},
                             false, 2);
    t2.numero = n;
    GrabarConteoFisico(c(), t2);
    EXPECT_EQ(toma(n, "A1", 1), 5);
    EXPECT_EQ(toma(n, "B1", 1), 6);
    EXPECT_EQ(toma(n, "A1", 2), 50);
    EXPECT_EQ(toma(n, "B1", 2), 60);
    EXPECT_EQ(contar("conteo_fisico_detalle", "art_codigo = 'C1'"), 0);
    EXPECT_EQ(contar("conteo_fisico_detalle", "dco_item = 1 and art_codigo = 'B1'"), 1);

    // Take 3, and refusals of bad fields leave the count as it was.
    ConteoFisico t3 = t2;
    t3.toma = 3;
    t3.lineas[0].cantidad = 600;
    GrabarConteoFisico(c(), t3);
    EXPECT_EQ(toma(n, "B1", 3), 600);
    EXPECT_EQ(toma(n, "B1", 2), 60);

    struct Caso {
        const char* mensaje;
        std::function<void(ConteoFisico&)> cambio;
    };
    const Caso malos[] = {
        {"Debe especificar una toma", [](ConteoFisico& x) { x.toma = 0; }},
        {"Numero de toma no valida.", [](ConteoFisico& x) { x.toma = 4; }},
        {"Debe especificar una fecha.", [](ConteoFisico& x) { x.fecha = {}; }},
        {"Debe especificar un almacén.", [](ConteoFisico& x) { x.alm_codigo.clear(); }},
        {"Línea 1: Cantidad no valida.", [](ConteoFisico& x) { x.lineas[0].cantidad = -1; }},
    };
    for (const Caso& m : malos) {
        ConteoFisico x = t3;
        m.cambio(x);
        try {
            GrabarConteoFisico(c(), x);
            ADD_FAILURE() << m.mensaje;
        } catch (const Rechazo& e) {
            EXPECT_EQ(e.text(), m.mensaje);
        }
    }
    EXPECT_EQ(toma(n, "B1", 3), 600);

    // A cancel in the middle leaves nothing of that save.
    ConteoFisico cancel = t3;
    cancel.lineas[0].cantidad = 1;
    EXPECT_THROW(GrabarConteoFisico(c(), cancel, [](int hechas, int) { return hechas < 2; }),
                 Rechazo);
    EXPECT_EQ(toma(n, "B1", 3), 600);
}

// A line without cost gets the article's cost by method, else its warehouse's, else none.
TEST_P(ConteoFisicoPrueba, CostoPropuestoAlGrabar)
{
    prueba::articulo(c(), {.art = "A1"});
    prueba::articulo(c(), {.art = "B1", .existencias = {{"01", 3}}, .costo = 4});
    prueba::articulo(c(), {.art = "C1"});
    ejecutar("update articulos set art_costo_promedio = 9 where art_codigo = 'A1'");
    ejecutar("update articulos set art_costo_promedio = 0 where art_codigo in ('B1', 'C1')");
    ConteoFisico k = conteo({{.art_codigo = "A1", .cantidad = 2},
                             {.art_codigo = "B1", .cantidad = 2},
                             {.art_codigo = "C1", .cantidad = 2}});
    GrabarConteoFisico(c(), k);
    EXPECT_EQ(k.lineas[0].costo, 9);
    EXPECT_EQ(k.lineas[1].costo, 4);
    EXPECT_EQ(k.lineas[2].costo, 0);
    EXPECT_EQ(contar("conteo_fisico_detalle", "art_codigo = 'A1' and ara_costo_total = 18"), 1);
}

// A line's total is its quantity at its cost to the cent, half away from zero, as the window
// shows it: 2.500 at 0.09 is 0.225, stored 0.23 (not 0.22, the double 0.22499999999999998).
TEST_P(ConteoFisicoPrueba, TotalDeLineaAlCentavo)
{
    prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 0}}});
    ConteoFisico k = conteo({{.art_codigo = "A1", .cantidad = 2.5, .costo = 0.09},
                             {.art_codigo = "A1", .cantidad = 0.5, .costo = 0.29}});
    const qint64 n = GrabarConteoFisico(c(), k);
    db::Query q(c());
    q.sql("select ara_costo_total from conteo_fisico_detalle where con_codigo = :n order by dco_item")
        .bind("n", n)
        .open();
    QStringList totales;
    for (const db::Row& r : q.rows()) totales << QString::number(r.dbl("ara_costo_total"), 'f', 2);
    EXPECT_EQ(totales.join(" ").toStdString(), "0.23 0.15");
}

// General, selective and adding counts: what leaves, what enters, what stays.
TEST_P(ConteoFisicoPrueba, PosteoGeneralSelectivoYSuma)
{
    struct Caso {
        const char* nombre;
        bool selectivo;
        bool sumar;
        double a1, b1, c1;  // stock after
        double costoA1, costoB1;  // average after
        QStringList documentos;
    };
    const Caso casos[] = {
        // A1 10 leaves, B1 -5 comes up by an entry, C1 was not counted; all on the count's day.
        {"general",
         false,
         false,
         7,
         0,
         0,
         2,
         2,
         {"EN/03-10/A1/UND/7", "EN/03-10/B1/UND/5", "SA/03-10/A1/UND/10", "SA/03-10/C1/UND/4"}},
        {"selectivo",
         true,
         false,
         7,
         0,
         4,
         2,
         2,
         {"EN/03-10/A1/UND/7", "EN/03-10/B1/UND/5", "SA/03-10/A1/UND/10"}},
        // Added to 10 at 3.00, 7 at 2.00 average 44.00 / 17; B1, still owing 5, keeps its cost.
        {"suma", false, true, 17, -5, 4, 2.5882, 3, {"EN/03-10/A1/UND/7"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ejecutar("delete from transacciones_inv_detalle");
        ejecutar("delete from transacciones_inv");
        ejecutar("delete from articulos_almacen");
        ejecutar("delete from articulos");
        prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 10}}, .costo = 3});
        prueba::articulo(c(), {.art = "B1", .existencias = {{"01", -5}}, .costo = 3});
        prueba::articulo(c(), {.art = "C1", .existencias = {{"01", 4}}, .costo = 3});
        ConteoFisico k = conteo({{.art_codigo = "A1", .cantidad = 7, .costo = 2},
                                 {.art_codigo = "B1", .cantidad = 0, .costo = 2}},
                                caso.selectivo);
        k.sumarExistencia = caso.sumar;
        const qint64 n = GrabarConteoFisico(c(), k);
        ASSERT_EQ(postear(n), "");
        EXPECT_EQ(estado(n), "A");
        EXPECT_EQ(fila("A1").existencia, caso.a1);
        EXPECT_DOUBLE_EQ(fila("A1").costo, caso.costoA1);
        EXPECT_EQ(fila("B1").existencia, caso.b1);
        EXPECT_DOUBLE_EQ(fila("B1").costo, caso.costoB1);  // counted 0: the count's cost at 0
        EXPECT_EQ(fila("C1").existencia, caso.c1);
        QStringList docs = lineasDocumentos();
        docs.sort();
        EXPECT_EQ(docs, caso.documentos);
        EXPECT_EQ(contar("transacciones_inv", "tri_estado = 'A'"), contar("transacciones_inv"));
        // Posted once only.
        EXPECT_EQ(postear(n), kConteoNoActualizable);
    }
}

// A box of 12 counted: 12 units a box enter at the cost of a unit; the exit of the stock before
// is in units whatever unit the line was counted in.
TEST_P(ConteoFisicoPrueba, PosteoEnCajas)
{
    prueba::articulo(
        c(), {.art = "A1", .existencias = {{"01", 30}}, .costo = 1, .conversiones = {{"CJ", 12}}});
    ConteoFisico k =
        conteo({{.art_codigo = "A1", .unm_codigo = "CJ", .cantidad = 2, .costo = 24}}, true);
    const qint64 n = GrabarConteoFisico(c(), k);
    ASSERT_EQ(postear(n), "");
    EXPECT_EQ(fila("A1").existencia, 24);
    EXPECT_EQ(fila("A1").costo, 2);
    EXPECT_EQ(lineasDocumentos(), QStringList({"EN/03-10/A1/CJ/2", "SA/03-10/A1/UND/30"}));
}

// Refusals and cancels leave stock, documents and the count as they were.
TEST_P(ConteoFisicoPrueba, PosteoQueNoSeHace)
{
    prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 10}}, .costo = 3});
    prueba::articulo(c(), {.art = "B1", .existencias = {{"01", 4}}, .costo = 3});
    ConteoFisico k = conteo({{.art_codigo = "A1", .cantidad = 7, .costo = 2},
                             {.art_codigo = "B1", .cantidad = 1, .costo = 2}});
    const qint64 n = GrabarConteoFisico(c(), k);

    EXPECT_EQ(postear(n, 2), kConteoNoActualizable);  // take 1 was saved last
    EXPECT_EQ(postear(n, 1, [](int hechas, int) { return hechas < 2; }), "Proceso Cancelado.");
    ejecutar("update parametros_inv set par_tdo_salida_fisico = null where cia_codigo = '01'");
    EXPECT_EQ(postear(n),
              "Antes Debe crear los parametros de documentos para entrada y salida de inventario "
              "fisico.");
    ejecutar("update parametros_inv set par_tdo_salida_fisico = 'SA' where cia_codigo = '01'");
    EXPECT_EQ(estado(n), "P");
    EXPECT_EQ(fila("A1").existencia, 10);
    EXPECT_EQ(contar("transacciones_inv"), 0);

    RechazarConteosFisicos(c(), {n});
    EXPECT_EQ(estado(n), "R");
    EXPECT_EQ(postear(n), kConteoNoActualizable);
    EXPECT_THROW(RechazarConteosFisicos(c(), {n}), Rechazo);
    ConteoFisico otra = k;
    EXPECT_THROW(GrabarConteoFisico(c(), otra), Rechazo);  // a rejected count stays as it is
}

// The comparison: a pending general count gets the uncounted stock once, a selective or posted
// one nothing; counts of a range add up per article; the tax and "counted only" options.
TEST_P(ConteoFisicoPrueba, ComparacionConPerpetuo)
{
    prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 10}}, .costo = 100});
    prueba::articulo(c(), {.art = "B1", .existencias = {{"01", 4}}, .costo = 5});
    prueba::articulo(c(), {.art = "C1"});
    ejecutar("update articulos set art_porciento_itbis = 18 where art_codigo = 'A1'");
    ConteoFisico general = conteo({{.art_codigo = "A1", .cantidad = 3, .costo = 100}});
    ConteoFisico selectivo = conteo({{.art_codigo = "A1", .cantidad = 2, .costo = 100}}, true);
    const qint64 g = GrabarConteoFisico(c(), general);
    const qint64 s = GrabarConteoFisico(c(), selectivo);

    EXPECT_EQ(CompletarConteoGeneral(c(), "01", s, 1), 0);
    EXPECT_EQ(CompletarConteoGeneral(c(), "01", g, 2), 0);  // take 1 was saved last
    EXPECT_EQ(CompletarConteoGeneral(c(), "01", g, 1), 1);  // B1, with stock and uncounted
    EXPECT_EQ(CompletarConteoGeneral(c(), "01", g, 1), 0);
    EXPECT_EQ(contar("conteo_fisico_detalle",
                     "art_codigo = 'B1' and dco_item = 2 and ara_costo = 5 and dco_toma1 = 0"),
              1);

    CriterioComparacion k{.alm_codigo = "01", .desde = g, .hasta = s};
    report::Data filas = ComparacionFisicoPerpetuo(c(), k);
    ASSERT_EQ(filas.rowCount(), 2);
    EXPECT_EQ(filas.value(0, "art_codigo").toString(), "A1");
    EXPECT_EQ(filas.value(0, "cantidad").toDouble(), 5);
    EXPECT_EQ(filas.value(0, "diferencia").toDouble(), -5);
    EXPECT_EQ(filas.value(0, "dco_costo").toDouble(), 100);
    EXPECT_EQ(filas.value(0, "dco_costo_total").toDouble(), 500);
    EXPECT_EQ(filas.value(0, "ara_costo_actual").toDouble(), 1000);
    EXPECT_EQ(filas.value(1, "cantidad").toDouble(), 0);

    k.incluirItbis = true;
    k.soloConteo = true;
    filas = ComparacionFisicoPerpetuo(c(), k);
    ASSERT_EQ(filas.rowCount(), 1);
    EXPECT_NEAR(filas.value(0, "dco_costo").toDouble(), 118, 1e-9);

    // Posted, the count is no longer enlarged.
    ejecutar("delete from conteo_fisico_detalle where art_codigo = 'B1'");
    ASSERT_EQ(postear(g), "");
    prueba::articulo(c(), {.art = "D1", .existencias = {{"01", 1}}, .costo = 1});
    EXPECT_EQ(CompletarConteoGeneral(c(), "01", g, 1), 0);
}

// A count of 20,000 lines saves and posts whole: every line reaches stock and the entry, however
// the statements are batched.
TEST_P(ConteoFisicoVolumen, VeinteMilLineasSeGrabanYPostean)
{
    const int articulos = 200;
    for (int i = 0; i < articulos; ++i)
        prueba::articulo(c(), {.art = QString("R%1").arg(i, 3, 10, QChar('0')),
                               .existencias = {{"01", 5}},
                               .costo = 1});
    ConteoFisico k = conteo({});
    for (int i = 0; i < 20000; ++i)
        k.lineas.append({.art_codigo = QString("R%1").arg(i % articulos, 3, 10, QChar('0')),
                         .cantidad = 1,
                         .costo = 2});
    const qint64 n = GrabarConteoFisico(c(), k);
    ASSERT_EQ(postear(n), "");
    EXPECT_EQ(fila("R007").existencia, 100);
    EXPECT_EQ(contar("transacciones_inv_detalle", "tdo_codigo = 'EN'"), 20000);
}

QUIMBO_EN_MOTORES(ConteoFisicoPrueba);
QUIMBO_EN_MOTORES(ConteoFisicoVolumen);

}  // namespace
