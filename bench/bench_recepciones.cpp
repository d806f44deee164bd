// Saving purchase receptions of 30 lines through the reception's rules (number, header, lines,
// goods in transit booked in each article's stock row, and the accounting lines by inventory
// account), beside a plain document of 30 lines through the same document pipeline, on SQLite
// and, when QUIMBO_PG_DSN names a server, on PostgreSQL. Reports receptions (documents) per
// second; the ratio shows what the reception adds.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "comun.h"
#include "core/documents/documento.h"
#include "core/database/esquemas.h"
#include "platform/ui/messages.h"
#include "purchasing/recepcion_reglas.h"

namespace {

// Saves in one pass of the benchmark loop. Both benchmarks loop to this count and multiply their
// rate by it, so a change here keeps the two rates comparable.
constexpr int kRecepciones = 300;
constexpr int kLineasRecepcion = 30;

// Pads the index to three digits, so 7 gives "R007". The article rows, the stock rows and the
// lines of both kinds of document build their codes here, which is what makes a line find its
// article and stock row.
QString articuloBench(int i)
{
    return QString("R%1").arg(i, 3, 10, QChar('0'));
}

// Seeds what the two benchmarks read: the session globals, one document type for each (CO for
// receptions, EN for plain documents), the supplier, the accounts, and one article and one stock
// row per line. It runs before the timed loops, so none of this counts in the rates.
struct EntornoRecepciones : bench::BaseDatos {
    explicit EntornoRecepciones(db::Engine m) : bench::BaseDatos(m)
    {
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "BENCH";
        gb_loc_ind_ncf = true;
        gb_loc_no_adm = false;  // no NCF asked for: the save is the subject, not the fiscal series
        db::Connection& c = datos->principal();
        // Rows already present under these two codes go first, so the inserts below alone decide
        // how CO and EN behave.
        c.execRaw("delete from tipos_documentos where cia_codigo = '01' and tdo_codigo in ('CO', 'EN')");
        c.execRaw("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,"
                  " tdo_estado, tdo_entrada_salida, tdo_ediario_banco, tdo_afecta_cxp, tdo_ind_ncf)"
                  " values ('01', 'CO', 'COMPRA', 'CO', 'A', 'E', 'E', 'S', 'N')");
        c.execRaw("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,"
                  " tdo_estado, tdo_entrada_salida) values ('01', 'EN', 'ENTRADA', 'EN', 'A', 'E')");
        c.execRaw("insert into suplidores (cia_codigo, sup_codigo, sup_nombre, sup_ind_itbis,"
                  " sup_transparentar_itbis, sup_ind_informal, cat_codigo)"
                  " values ('01', 'S1', 'SUPLIDOR', 'S', 'N', 'N', '2101')");
        c.execRaw("delete from parametros_con where cia_codigo = '01'");
        c.execRaw("insert into parametros_con (cia_codigo, cat_itbis_pagado, cat_descuento_compras,"
                  " cat_inventario, inventario_periodico) values ('01', '1105', '4105', '1101', 'N')");
        bench::llenar(c, "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion,"
                         " lin_codigo, sbl_codigo, art_ind_impuesto, art_porciento_itbis,"
                         " art_controla_existencia, art_estado)",
                      kLineasRecepcion, 10, [](int i) {
                          // i % 3 spreads the 30 articles over S0, S1 and S2, ten in each, so a
                          // document's lines do not all share one sbl_codigo.
                          return QVariantList{"01", "01", articuloBench(i), "ARTICULO", "L1",
                                              QString("S%1").arg(i % 3), "S", 18.0, "S", "A"};
                      });
        bench::llenar(c, "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo,"
                         " art_codigo, ara_existencia, ara_entradas_transito)",
                      kLineasRecepcion, 6, [](int i) {
                          // Both quantities start at zero, and the row is there before the first
                          // reception is saved.
                          return QVariantList{"01", "01", "01", articuloBench(i), 0.0, 0.0};
                      });
    }
};

// One environment shared by both benchmarks through bench::entornoDe, so their documents go into
// the same database. It is a global, which is why main has to release it explicitly.
std::unique_ptr<EntornoRecepciones> g_recepciones;

// Builds reception n in memory, without touching the database. The lines differ only in article
// and quantity: line i asks for 1 + i units, so one reception carries 1 + 2 + ... + 30 = 465
// units, or 4,766.25 at 10.25 each before discount and tax.
Recepcion recepcionBench(int n)
{
    Recepcion r;
    r.tdo_codigo = "CO";
    r.fecha = r.fechaRecepcion = QDate(2026, 5, 1);
    r.referencia = QString("F-%1").arg(n);
    r.sup_codigo = "S1";
    r.alm_codigo = "01";
    r.cpa_codigo = "30";
    r.mon_codigo = "DOP";
    // Agrees with gb_loc_ind_ncf, which the environment sets to true; change the two together.
    const CondicionesItbis k{.localidadNcf = true};
    for (int i = 0; i < kLineasRecepcion; ++i) {
        LineaRecepcion l;
        l.art_codigo = articuloBench(i);
        l.unm_codigo = "UND";
        l.cantidad = 1 + i;
        l.costo = 10.25;
        l.descuento = 5;
        l.indImpuesto = "S";
        l.porcientoItbis = 18;
        // Runs once the inputs of the line are set and before it is appended, because the list
        // keeps its own copy and later changes to l would not reach it.
        CalcularLineaRecepcion(l, k);
        r.lineas << l;
    }
    return r;
}

DocumentoAGrabar documentoBench(int n)
{
    DocumentoAGrabar d;
    d.tdo_codigo = "EN";
    d.encabezado = {{"tri_fecha", QDate(2026, 5, 1)}, {"tri_referencia", QString::number(n)},
                    {"tri_concepto", "PRUEBA DE RENDIMIENTO"}, {"alm_codigo", "01"},
                    {"tri_estado", "P"}, {"mon_codigo", "DOP"}, {"mon_tasa", 1.0},
                    {"tri_ind_autorizada", "S"}, {"tri_entrada_generada", "N"}};
    for (int i = 0; i < kLineasRecepcion; ++i)
        d.lineas << CamposFila{{"dti_fecha", QDate(2026, 5, 1)}, {"alm_codigo", "01"},
                               {"tpi_codigo", "01"}, {"art_codigo", articuloBench(i)},
                               {"unm_codigo", "UND"}, {"dti_cantidad", 1.0 + i},
                               {"dti_costo_unitario", 10.25}, {"dti_costo_total", 10.25 * (1 + i)},
                               {"dti_costo_neto", 10.25 * (1 + i)}, {"dti_monto_descuento", 0.0},
                               {"dti_monto_itbis", 0.0}, {"dti_estado", "P"}};
    return d;
}

// Times building and saving together, as the plain benchmark does, so the ratio of the two
// compares like with like.
void BM_GrabarRecepciones(benchmark::State& state, db::Engine m)
{
    db::Connection& c = bench::entornoDe(g_recepciones, m).c();
    int fallidos = 0;
    // Declared outside the loop and raised before use, so the references run F-1, F-2 and onwards
    // without repeating within a run.
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRecepciones; ++i) {
            Recepcion r = recepcionBench(++n);
            if (!GrabarRecepcion(c, r, true)) ++fallidos;
        }
    }
    // Failures are counted during the loop and reported after it. One is enough to turn the result
    // into an error, since a rate that includes failed saves would mean nothing.
    if (fallidos) state.SkipWithError("some receptions failed to save");
    state.counters["recepciones/s"] = benchmark::Counter(
        double(kRecepciones) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GrabarDocumentosPlanos(benchmark::State& state, db::Engine m)
{
    db::Connection& c = bench::entornoDe(g_recepciones, m).c();
    // Names the header table and its number column, then the line table and the accounting table,
    // each with its item column. One saver serves the whole run, so building it is not timed.
    GrabadorDocumento g({"transacciones_inv", "tri_codigo", "transacciones_inv_detalle", "dti_item",
                         "transacciones_inv_contable", "tdc_item"});
    int fallidos = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRecepciones; ++i) {
            DocumentoAGrabar d = documentoBench(i);
            if (!g.grabar(c, d)) ++fallidos;
        }
    }
    if (fallidos) state.SkipWithError("some documents failed to save");
    state.counters["documentos/s"] = benchmark::Counter(
        double(kRecepciones) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Registers f under a name that ends in the engine, so results can be told apart and filtered. The
// engine travels as an extra argument that the library hands back to f. The single iteration stops
// the library from repeating the batch to fill its minimum time, which would keep growing the
// database.
void registrar(const char* nombre, void (*f)(benchmark::State&, db::Engine), db::Engine m)
{
    const std::string completo = QString(QString(nombre) + "/" + bench::nombreMotor(m)).toStdString();
    benchmark::RegisterBenchmark(completo.c_str(), f, m)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

}  // namespace

// Messages and schemas are set up before anything runs, because the environments are created
// inside the benchmarks and not here.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    QList<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) motores << db::Engine::Postgres;
    // Registers the two benchmarks of one engine next to each other, so the pair being compared
    // runs back to back.
    for (db::Engine m : motores) {
        registrar("GrabarRecepciones30", BM_GrabarRecepciones, m);
        registrar("GrabarDocumento30", BM_GrabarDocumentosPlanos, m);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Releases the database while app is still alive; left to static destruction, it would go
    // after the QCoreApplication.
    g_recepciones.reset();
    return 0;
}
