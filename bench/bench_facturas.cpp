// Recalculating an invoice of 200 lines: every line's cost reloaded from its stock row with the
// stock check, tax and totals (the save does this before it writes), and the tax and running
// totals alone (what the discount cell does on every line). SQLite, and PostgreSQL when
// QUIMBO_PG_DSN names a server (scripts/pg-cluster build/bench/bench_facturas).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "comun.h"
#include "core/database/esquemas.h"
#include "invoicing/lineas_reglas.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kLineas = 200;

// Three digits padded with zeros, F000 to F199. The invoice lines and the stock rows both take
// their codes from here, so each line finds its article.
QString articulo(int i)
{
    return QString("F%1").arg(i, 3, 10, QChar('0'));
}

QList<factura::Linea> lineas()
{
    QList<factura::Linea> out;
    for (int i = 0; i < kLineas; ++i) {
        factura::Linea l;
        l.dfa_item = i + 1;
        l.alm_codigo = "01";
        l.art_codigo = articulo(i);
        l.unm_codigo = "UND";
        l.dfa_cantidad = 1 + i % 7;
        l.dfa_precio_itbis = 100 + i * 1.37;
        l.dfa_pdescuento = i % 3 ? 0 : 5;
        l.art_ind_impuesto = i % 4 ? "S" : "N";
        out << l;
    }
    return out;
}

ContextoLineas contexto()
{
    ContextoLineas k;
    k.fecha = QDate(2026, 3, 14);
    k.costoUtilizado = "P";
    k.credito = true;
    // The prices already contain the 18 percent, so the tax has to be taken out of them and not
    // added on top.
    k.itbis = {.tasa = 18, .preciosIncluyen = true};
    return k;
}

struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        db::Connection& c = datos->principal();
        bench::llenar(c,
                      "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion,"
                      " unm_codigo, art_controla_existencia, art_markup_credito)",
                      kLineas, 7, [](int i) {
                          return QVariantList{"01", "01", articulo(i), QString("ARTICULO " + articulo(i)),
                                              "UND", "S", 30.0};
                      });
        // Each article has 3 units on hand while the lines ask for 1 to 7, so the stock check
        // meets both outcomes: a line with i % 7 = 2 asks for 3 and fits, the next one asks for 4
        // and does not.
        bench::llenar(c,
                      "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo,"
                      " art_codigo, ara_existencia, ara_costo_promedio)",
                      kLineas, 6, [](int i) {
                          return QVariantList{"01", "01", "01", articulo(i), 3.0, 40.0 + i};
                      });
        estadisticas();
    }
};

// The transport invoice works its lines out under its own switches: no expected yield, stock
// refused outright, and every line starting at the truck's capacity.
ContextoLineas contextoTransporte()
{
    ContextoLineas k = contexto();
    k.verificarInteres = false;
    k.backorder = false;
    k.preguntarMinimo = false;
    k.clienteAplicaOferta = true;
    k.buscarPorSerie = false;
    k.cantidadCambiaPrecio = false;
    k.cantidadInicial = 12.5;
    return k;
}

void recalcular(benchmark::State& state, db::Engine m, bool transporte)
{
    // Built before the loop, so loading the tables is not timed. The library may call this
    // function several times while it settles the number of iterations, and each call builds its
    // own database.
    Entorno e(m);
    const ContextoLineas k = transporte ? contextoTransporte() : contexto();
    const QList<factura::Linea> base = lineas();
    for (auto _ : state) {
        // Each iteration must start from the untouched lines, because the calculation gets the
        // list to write in. QList shares its data until the first write, so the real copy happens
        // inside the measured time.
        QList<factura::Linea> ls = base;
        const ResultadoRecalculo r = Recalcular(e.c(), k, ls, true);
        benchmark::DoNotOptimize(r.totales.neto);
    }
}

void totales(benchmark::State& state)
{
    const itbis::Condiciones c{.tasa = 18, .preciosIncluyen = true};
    const QList<factura::Linea> base = lineas();
    for (auto _ : state) {
        QList<factura::Linea> ls = base;
        // Iterating by non-const reference detaches ls from base, which keeps the results of one
        // iteration out of the next.
        for (factura::Linea& l : ls) CalcularLineaFactura(l, c);
        benchmark::DoNotOptimize(SumarTotales(ls).neto);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    struct Caso {
        const char* sqlite;
        const char* postgres;
        bool transporte;
    };
    for (const Caso k : {Caso{"RecalcularFactura200/SQLite", "RecalcularFactura200/PostgreSQL", false},
                         Caso{"RecalcularFacturaTransporte200/SQLite",
                              "RecalcularFacturaTransporte200/PostgreSQL", true}}) {
        // Copied out of k because the lambda runs after this loop has ended and must not refer to
        // its variable.
        const bool t = k.transporte;
        benchmark::RegisterBenchmark(k.sqlite, [t](benchmark::State& s) { recalcular(s, db::Engine::Sqlite, t); })
            ->Unit(benchmark::kMicrosecond);
        if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN"))
            benchmark::RegisterBenchmark(k.postgres,
                                         [t](benchmark::State& s) { recalcular(s, db::Engine::Postgres, t); })
                ->Unit(benchmark::kMicrosecond);
    }
    // Registered once and not per engine: it works on lines in memory and touches no database.
    benchmark::RegisterBenchmark("TotalesFactura200", totales)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
