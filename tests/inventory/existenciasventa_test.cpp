#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>

#include "core/context/globals.h"
#include "inventory/motorexistencias.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

class ExistenciasVenta : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        prueba::insertarFila(c(), "parametros_fac", {{"cia_codigo", "01"}});
    }
    // The article becomes an assembled one made of the components, each by its quantity per unit.
    void kit(const QString& art, std::initializer_list<std::pair<const char*, double>> partes)
    {
        ejecutar("update articulos set art_ind_ensamblado = 'S' where art_codigo = :art",
                 {{"art", art}});
        for (const auto& [comp, cantidad] : partes)
            prueba::insertarFila(c(), "articulos_ensamblados",
                                 {{"cia_codigo", "01"},
                                  {"tpi_codigo", "01"},
                                  {"art_codigo", art},
                                  {"art_codigo_componente", comp},
                                  {"art_cantidad", cantidad}});
    }
    void controlar(bool si)
    {
        ejecutar("update parametros_fac set par_controlar_existencia_pos = :v",
                 {{"v", si ? "S" : "N"}});
    }
    // Stock, end-of-stock date and back-order of the row; existencia is NaN without a row.
    struct Fila {
        double existencia = std::numeric_limits<double>::quiet_NaN();
        QDate fin;
        QVariant backorder;
    };
    Fila fila(const QString& art, const QString& alm = "01")
    {
        db::Query q(c());
        q.sql("select ara_existencia, ara_fecha_fin_existencia, ara_backorder")
            .sql("  from articulos_almacen where cia_codigo = '01' and tpi_codigo = '01'")
            .sql("   and alm_codigo = :alm and art_codigo = :art")
            .bind("alm", alm)
            .bind("art", art)
            .open();
        if (q.isEmpty()) return {};
        return {q.dbl("ara_existencia"), q.date("ara_fecha_fin_existencia"),
                q.value("ara_backorder")};
    }
    QString mover(const QString& art, const QString& mov, double cantidad, bool ado = true,
                  const QString& alm = "01")
    {
        db::Transaction t(c());
        const QString r = prueba::rechazo(
            [&] { ActualizarExistenciaArticulo(c(), alm, art, mov, ado, cantidad); });
        if (r.isEmpty()) t.commit();
        return r;
    }
};

// What one call leaves, by stock control, layer, movement and the stock before: the stock after
// (unchanged when refused) and the refusal.
TEST_P(ExistenciasVenta, Movimientos)
{
    const QString faltaArt = "La cantidad es mayor que la existencia para el artículo: 'A1'";
    const QString faltaArticulo = "La cantidad es mayor que la existencia para el articulo: 'A1'";
    const QString sinFila = "Artículo: 'A1' no encontrado en el almacén: '01'";
    struct Caso {
        const char* nombre;
        bool control;
        bool ado;
        double antes;  // NaN: no stock row
        const char* movimiento;
        double cantidad;
        double despues;  // NaN: still no row
        QString error;
    };
    const double sin = std::numeric_limits<double>::quiet_NaN();
    const Caso casos[] = {
        {"salida cubierta", true, true, 10, "S", 4, 6, ""},
        {"entrada", true, true, 10, "E", 4, 14, ""},
        {"salida mayor con control", true, true, 3, "S", 5, 3, faltaArt},
        {"salida mayor sin control", false, true, 3, "S", 5, -2, ""},
        {"movimiento en blanco con control", true, true, 3, "", 5, 3, faltaArticulo},
        {"entrada negativa con control", true, true, 4, "E", -10, 4, faltaArticulo},
        {"sin fila ado sin control la crea", false, true, sin, "S", 5, -5, ""},
        {"sin fila ado con control", true, true, sin, "S", 5, sin, sinFila},
        {"sin fila bde sin control", false, false, sin, "E", 5, sin, sinFila},
        {"bde con fila", false, false, 2, "S", 2, 0, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("delete from articulos");
        ejecutar("delete from articulos_almacen");
        prueba::articulo(c(), {.art = "A1"});
        if (!std::isnan(k.antes))
            ejecutar(
                "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo,"
                " art_codigo, ara_existencia) values ('01', '01', '01', 'A1', :e)",
                {{"e", k.antes}});
        controlar(k.control);
        EXPECT_EQ(mover("A1", k.movimiento, k.cantidad, k.ado), k.error);
        EXPECT_EQ(gb_controlar_existencia_pos, k.control);
        const double despues = fila("A1").existencia;
        if (std::isnan(k.despues))
            EXPECT_TRUE(std::isnan(despues));
        else
            EXPECT_NEAR(despues, k.despues, 1e-9);
    }
}

// The date the stock ran out is stamped when a movement leaves it at zero or below and kept
// by a later entry; a back-order that is not above zero becomes 0.
TEST_P(ExistenciasVenta, FechaFinYBackorder)
{
    prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 5}}});
    prueba::articulo(c(), {.art = "A2", .existencias = {{"01", 5}}});
    prueba::articulo(c(), {.art = "A3", .existencias = {{"01", 5}}});
    ejecutar("update articulos_almacen set ara_backorder = -2 where art_codigo = 'A1'");
    ejecutar("update articulos_almacen set ara_backorder = 7 where art_codigo = 'A2'");
    controlar(true);

    EXPECT_EQ(mover("A1", "S", 5), "");
    EXPECT_EQ(fila("A1").fin, QDate::currentDate());
    EXPECT_EQ(mover("A1", "E", 3), "");
    EXPECT_EQ(fila("A1").fin, QDate::currentDate());
    EXPECT_DOUBLE_EQ(fila("A1").backorder.toDouble(), 0);

    EXPECT_EQ(mover("A2", "S", 1), "");
    EXPECT_FALSE(fila("A2").fin.isValid());
    EXPECT_DOUBLE_EQ(fila("A2").backorder.toDouble(), 7);

    EXPECT_EQ(mover("A3", "E", 1), "");  // an empty back-order reads 0 after any movement
    EXPECT_FALSE(fila("A3").backorder.isNull());
    EXPECT_DOUBLE_EQ(fila("A3").backorder.toDouble(), 0);
}

// An assembled article moves its components by their quantity per unit; its own row stays.
TEST_P(ExistenciasVenta, Ensamblado)
{
    prueba::articulo(c(), {.art = "KIT", .existencias = {{"01", 9}}});
    prueba::articulo(c(), {.art = "CA", .existencias = {{"01", 20}}});
    prueba::articulo(c(), {.art = "CB", .existencias = {{"01", 20}}});
    kit("KIT", {{"CA", 2.0}, {"CB", 3.0}});
    controlar(true);
    EXPECT_EQ(mover("KIT", "S", 4), "");
    EXPECT_NEAR(fila("CA").existencia, 12, 1e-9);
    EXPECT_NEAR(fila("CB").existencia, 8, 1e-9);
    EXPECT_NEAR(fila("KIT").existencia, 9, 1e-9);

    // B cannot cover 3 more kits (9 units): nothing of the call survives the rollback.
    EXPECT_EQ(mover("KIT", "S", 3),
              "La cantidad es mayor que la existencia para el artículo: 'CB'");
    EXPECT_NEAR(fila("CA").existencia, 12, 1e-9);
    EXPECT_NEAR(fila("CB").existencia, 8, 1e-9);

    prueba::articulo(c(), {.art = "VACIO"});
    kit("VACIO", {});
    EXPECT_EQ(mover("VACIO", "S", 1), "El Articulo no tiene componentes: 'VACIO'");
    EXPECT_EQ(mover("NOEXISTE", "S", 1), "Articulo no encontrado en el maestro: 'NOEXISTE'");
}

QUIMBO_EN_MOTORES(ExistenciasVenta);

// ---- A posting's lines moved together

class ExistenciasVentaLista : public ExistenciasVenta {
  protected:
    void SetUp() override
    {
        ExistenciasVenta::SetUp();
        for (const char* art : {"A1", "A2", "A3", "A4", "NUEVO", "KIT", "CA", "CB"})
            prueba::articulo(c(), {.art = art});
        kit("KIT", {{"CA", 0.5}, {"CB", 1.3333}});
        sembrar();
    }
    // The stock rows as a posting finds them: amounts that do not divide evenly, back-orders
    // on both sides of zero, an end-of-stock date from before; NUEVO has no row.
    void sembrar()
    {
        ejecutar("delete from articulos_almacen");
        struct Semilla {
            const char* alm;
            const char* art;
            double existencia;
            QVariant backorder;
            QVariant fin;
        };
        const Semilla semillas[] = {
            {"01", "A1", 1.10, -2, QVariant()},
            {"02", "A1", 58.25, 7, QDate(2020, 3, 1)},
            {"01", "A2", 0.3333, QVariant(), QDate(2020, 3, 1)},
            {"01", "A3", 10.10, 0, QVariant()},
            {"01", "A4", 1000.00, 3.5, QVariant()},
            {"01", "CA", 1.5, QVariant(), QVariant()},
            {"01", "CB", 3.3333, -1, QVariant()},
        };
        for (const Semilla& s : semillas)
            prueba::insertarFila(c(), "articulos_almacen",
                                 {{"cia_codigo", "01"},
                                  {"alm_codigo", s.alm},
                                  {"tpi_codigo", "01"},
                                  {"art_codigo", s.art},
                                  {"ara_existencia", s.existencia},
                                  {"ara_backorder", s.backorder},
                                  {"ara_fecha_fin_existencia", s.fin},
                                  {"ara_costo_promedio", 58.25},
                                  {"ara_ultimo_costo", 10.10},
                                  {"ara_costo_estandar", 1000.0 / 3}});
    }
    // Every column of every stock row, a line each.
    std::string filas()
    {
        db::Query q(c());
        q.sql("select * from articulos_almacen order by alm_codigo, art_codigo").open();
        QStringList todas;
        for (const db::Row& r : q.rows()) {
            QStringList columnas;
            for (const QString& n : q.columnNames()) columnas << n + "=" + r.value(n).toString();
            todas << columnas.join(' ');
        }
        return todas.join('\n').toStdString();
    }
    // The lines together (the invoice posting), committed unless refused.
    QString moverJuntos(const QList<MovimientoVenta>& lineas)
    {
        db::Transaction t(c());
        const QString r = prueba::rechazo([&] { MoverExistenciasVenta(c(), lineas); });
        if (r.isEmpty()) t.commit();
        return r;
    }
    // The same lines one call each, as the other postings move them.
    QString moverUnaPorUna(const QList<MovimientoVenta>& lineas)
    {
        db::Transaction t(c());
        const QString r = prueba::rechazo([&] {
            for (const MovimientoVenta& m : lineas) MoverExistenciaVenta(c(), m);
        });
        if (r.isEmpty()) t.commit();
        return r;
    }
    static MovimientoVenta linea(const QString& art, const QString& mov, double cantidad,
                                 const QString& alm = "01", bool controlar = false,
                                 bool ado = true)
    {
        return {.alm = alm, .art = art, .movimiento = mov, .ado = ado, .cantidad = cantidad,
                .controlar = controlar};
    }
};

// Lines moved together leave every column of every stock row as the same lines moved one at a
// time: a stock left at exactly zero and one below zero stamp today's date, one left above keeps
// the old date, back-orders not above zero become 0, an assembled article moves its components,
// a missing row is created (invoice layer, stock not controlled); and it takes one update.
TEST_P(ExistenciasVentaLista, JuntasComoUnaPorUna)
{
    const QList<MovimientoVenta> lineas = {
        linea("A1", "S", 1.10),              // exactly zero
        linea("A1", "S", 0.3333, "02"),      // the other warehouse's row, above zero
        linea("A2", "S", 1),                 // below zero
        linea("A3", "E", 0.3333),            // an entry
        linea("A4", "", 333.3333),           // another movement: an exit
        linea("KIT", "S", 3),                // CA to exactly zero, CB below
        linea("NUEVO", "S", 2.5),            // no row: created, then moved
    };
    const qint64 antes = c().statementCount();
    ASSERT_EQ(moverJuntos(lineas), "");
    // Flags, components, the update and the missing row's insert and update, plus the
    // transaction's begin and commit.
    EXPECT_LE(c().statementCount() - antes, 7);
    const std::string juntas = filas();

    sembrar();
    ASSERT_EQ(moverUnaPorUna(lineas), "");
    EXPECT_EQ(juntas, filas());

    EXPECT_NEAR(fila("A1").existencia, 0, 1e-9);
    EXPECT_EQ(fila("A1").fin, QDate::currentDate());
    EXPECT_EQ(fila("A1", "02").fin, QDate(2020, 3, 1));
    EXPECT_EQ(fila("A2").fin, QDate::currentDate());
    EXPECT_EQ(fila("CA").fin, QDate::currentDate());
    EXPECT_NEAR(fila("NUEVO").existencia, -2.5, 0.006);
    EXPECT_TRUE(std::isnan(fila("KIT").existencia));  // the assembled article's own: none
}

// With stock controlled, the refusal is the one of the first line that fails, whatever fails
// after it, exactly as line by line; nothing stays.
TEST_P(ExistenciasVentaLista, PrimerRechazo)
{
    const QString faltaA2 = "La cantidad es mayor que la existencia para el artículo: 'A2'";
    const QString sinFila = "Artículo: 'NUEVO' no encontrado en el almacén: '01'";
    struct Caso {
        const char* nombre;
        QList<MovimientoVenta> lineas;
        QString error;
    };
    const Caso casos[] = {
        {"falta existencia antes que fila",
         {linea("A1", "S", 1, "01", true), linea("A2", "S", 1, "01", true),
          linea("NUEVO", "S", 1, "01", true)},
         faltaA2},
        {"fila antes que existencia",
         {linea("A1", "S", 1, "01", true), linea("NUEVO", "S", 1, "01", true),
          linea("A2", "S", 1, "01", true)},
         sinFila},
        {"otro movimiento, su texto",
         {linea("A3", "S", 1, "01", true), linea("A2", "X", 1, "01", true)},
         "La cantidad es mayor que la existencia para el articulo: 'A2'"},
        {"componente de un ensamblado",
         {linea("A1", "S", 1, "01", true), linea("KIT", "S", 3.1, "01", true)},
         "La cantidad es mayor que la existencia para el artículo: 'CA'"},
        {"sin fila fuera de la factura",
         {linea("A1", "S", 1), linea("NUEVO", "S", 1, "01", false, false)},
         sinFila},
        {"la línea sin control pasa, la controlada no",
         {linea("A2", "S", 5), linea("A3", "S", 10.11, "01", true)},
         "La cantidad es mayor que la existencia para el artículo: 'A3'"},
        {"todo cubierto",
         {linea("A2", "S", 0.33, "01", true), linea("A3", "S", 10.10, "01", true)},
         ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        sembrar();
        const std::string antes = filas();
        EXPECT_EQ(moverUnaPorUna(k.lineas), k.error);
        const std::string unaPorUna = filas();
        sembrar();
        EXPECT_EQ(moverJuntos(k.lineas), k.error);
        EXPECT_EQ(filas(), unaPorUna);
        if (!k.error.isEmpty()) {
            EXPECT_EQ(filas(), antes);
        }
    }
}

// A stock row moved by two lines (the same article twice, a component also sold alone) moves line
// by line: the first line's exit stamps the end-of-stock date even when the second puts stock
// back, and each controlled line is checked against what the lines before it left.
TEST_P(ExistenciasVentaLista, FilaRepetidaLineaPorLinea)
{
    struct Caso {
        const char* nombre;
        QList<MovimientoVenta> lineas;
        QString error;
        const char* art;
        double existencia;
        QDate fin;
    };
    const QDate hoy = QDate::currentDate();
    const Caso casos[] = {
        {"sale y vuelve a entrar",
         {linea("A1", "S", 1.10), linea("A3", "S", 1), linea("A1", "E", 3)},
         "", "A1", 3, hoy},
        {"componente también vendido solo",
         {linea("CA", "S", 1.5), linea("KIT", "E", 2)},
         "", "CA", 1, hoy},
        {"la segunda salida ya no alcanza",
         {linea("A3", "S", 6, "01", true), linea("A3", "S", 6, "01", true)},
         "La cantidad es mayor que la existencia para el artículo: 'A3'", "A3", 10.10, QDate()},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        sembrar();
        EXPECT_EQ(moverJuntos(k.lineas), k.error);
        EXPECT_NEAR(fila(k.art).existencia, k.existencia, 1e-9);
        EXPECT_EQ(fila(k.art).fin, k.fin);
        const std::string juntas = filas();
        sembrar();
        EXPECT_EQ(moverUnaPorUna(k.lineas), k.error);
        EXPECT_EQ(filas(), juntas);
    }
}

// More rows than one statement takes: every row moves once, and the refusal still names the
// first failing line, which sits in the second statement's rows.
TEST_P(ExistenciasVentaLista, MasFilasQueUnaSentencia)
{
    QList<MovimientoVenta> lineas;
    for (int i = 0; i < 150; ++i) {
        const QString art = QString("M%1").arg(i, 3, 10, QChar('0'));
        prueba::articulo(c(), {.art = art, .existencias = {{"01", 1}}});
        lineas << linea(art, "S", i == 120 || i == 140 ? 1.01 : 0.99, "01", true);
    }
    EXPECT_EQ(moverJuntos(lineas),
              "La cantidad es mayor que la existencia para el artículo: 'M120'");
    EXPECT_NEAR(fila("M000").existencia, 1, 1e-9);

    lineas[120].cantidad = lineas[140].cantidad = 1;
    const qint64 antes = c().statementCount();
    ASSERT_EQ(moverJuntos(lineas), "");
    EXPECT_LE(c().statementCount() - antes, 5);  // flags, two updates, begin and commit
    for (const int i : {0, 99, 100, 120, 149}) {
        const Fila f = fila(QString("M%1").arg(i, 3, 10, QChar('0')));
        EXPECT_NEAR(f.existencia, i == 120 ? 0 : 0.01, 1e-9) << i;
        EXPECT_EQ(f.fin.isValid(), i == 120) << i;
    }
}

QUIMBO_EN_MOTORES(ExistenciasVentaLista);


}  // namespace
