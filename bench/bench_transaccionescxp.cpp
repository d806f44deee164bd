// Payable credit notes of 10 application lines saved with posting on save (number, header,
// lines, accounting lines and the posting that lowers the 10 invoices, one transaction each),
// documents per second, beside the document pipeline saving a plain inventory document of 10
// lines in the same run. SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/pg-cluster build/bench/bench_transaccionescxp).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "comun.h"
#include "core/documents/documento.h"
#include "core/database/esquemas.h"
#include "payables/transaccionescxp.h"
#include "platform/ui/messages.h"

namespace {

// Compares two ways of saving: GrabarTransaccionCxp with the credit notes built by nota(), and
// GrabadorDocumento with the inventory documents built by plano(). Both cases share the
// environment in g_entorno, which entornoDe creates on first use and replaces when the engine
// changes. Each case counts the saves that fail and marks its result as an error after the loop,
// so a rate that includes failures is not reported as a good one.
constexpr int kDocumentos = 500;
constexpr int kLineas = 10;
constexpr int kFacturas = 1000;

struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "BENCH";
        gs_mon_codigo = "DOP";
        db::Connection& c = datos->principal();
        // FP is the type of the invoices and NP that of the notes applied to them; each gets its
        // own sequence row starting at 0.
        for (const auto& [tdo, tipo, dc, autorizar] :
             {std::tuple<QString, QString, QString, QString>{"FP", "CO", "D", "N"},
              {"NP", "NC", "C", "S"}}) {
            db::Query q(c);
            q.sql("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,")
                .sql("  tdo_debito_credito, tdo_afecta_cxp, tdo_autorizar, tdo_secuencia_auto,")
                .sql("  tdo_estado, cat_codigo)")
                .sql("values ('01', :tdo, :tdo, :tipo, :dc, 'S', :aut, 'S', 'A', 'T')")
                .bind("tdo", tdo)
                .bind("tipo", tipo)
                .bind("dc", dc)
                .bind("aut", autorizar)
                .exec();
            db::Query s(c);
            s.sql("insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo,")
                .sql("  tdo_secuencia) values ('01', '01', :tdo, 0)")
                .bind("tdo", tdo)
                .exec();
        }
        db::Query(c, "insert into suplidores (cia_codigo, sup_codigo, sup_nombre, cat_codigo)"
                     " values ('01', 'S1', 'SUPLIDOR', 'S')")
            .exec();
        // Invoices with room for every note.
        bench::llenar(c,
                      "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo,"
                      " cxp_item, sup_codigo, cxp_monto_original, cxp_balance, cxp_estado)",
                      kFacturas, 9, [](int i) {
                          // One iteration saves 500 notes of 10 lines of 1.00 over 1000 invoices,
                          // so each balance drops by 5.00 out of 10,000,000.
                          return QVariantList{"01", "01", "FP", i + 1, 1, "S1", 1e7, 1e7, "A"};
                      });
    }
};

std::unique_ptr<Entorno> g_entorno;

TransaccionCxp nota(int n)
{
    TransaccionCxp t;
    t.tdo_codigo = "NP";
    t.fecha = QDate(2026, 5, 1);
    t.sup_codigo = "S1";
    t.mon_codigo = "DOP";
    t.mon_tasa = 1;
    // The lines are 1.00 each, so the net equals their count; another line amount would have to
    // change this and the accounting lines too.
    t.neto = kLineas;
    for (int i = 0; i < kLineas; ++i) {
        AplicacionTransaccionCxp a;
        a.tdo_referencia = "FP";
        // Successive notes take successive blocks of invoices and wrap: note 99 applies to 991
        // through 1000 and note 100 starts again at 1. Within a note the invoices are distinct
        // because kLineas is below kFacturas.
        a.cxp_referencia = (n * kLineas + i) % kFacturas + 1;
        a.monto = 1;
        t.lineas.append(a);
    }
    // S and T are the accounts that Entorno gave to the supplier and to the document types; equal
    // amounts of 10 on opposite sides keep the entry balanced.
    t.contables = {{"S", {}, double(kLineas), 0}, {"T", {}, 0, double(kLineas)}};
    return t;
}

DocumentoAGrabar plano(int n)
{
    DocumentoAGrabar d;
    d.tdo_codigo = "EN";
    d.encabezado = {{"tri_fecha", QDate(2026, 5, 1)}, {"tri_referencia", QString::number(n)},
                    {"tri_concepto", "PRUEBA DE RENDIMIENTO"}, {"alm_codigo", "01"},
                    {"tri_estado", "P"}, {"mon_codigo", "DOP"}, {"mon_tasa", 1.0},
                    {"tri_ind_autorizada", "S"}, {"tri_entrada_generada", "N"}};
    // Line i has quantity 1 + i at 10.25, without discount or tax, so total and net cost agree: i
    // = 2 gives 3 units and 30.75.
    for (int i = 0; i < kLineas; ++i)
        d.lineas << CamposFila{{"dti_fecha", QDate(2026, 5, 1)}, {"alm_codigo", "01"},
                               {"tpi_codigo", "01"}, {"art_codigo", QString("A%1").arg(i)},
                               {"unm_codigo", "UND"}, {"dti_cantidad", 1.0 + i},
                               {"dti_costo_unitario", 10.25}, {"dti_costo_total", 10.25 * (1 + i)},
                               {"dti_costo_neto", 10.25 * (1 + i)}, {"dti_monto_descuento", 0.0},
                               {"dti_monto_itbis", 0.0}, {"dti_estado", "P"}};
    return d;
}

void BM_NotasCxp(benchmark::State& state, db::Engine m)
{
    Entorno& e = bench::entornoDe(g_entorno, m);
    db::Connection& c = e.datos->principal();
    int fallidos = 0;
    int n = 0;
    for (auto _ : state)
        for (int i = 0; i < kDocumentos; ++i) {
            TransaccionCxp t = nota(n++);
            const ResultadoGrabarCxp r = GrabarTransaccionCxp(c, t);
            // A note that was saved but not posted also counts as a failure, because the case
            // measures both.
            if (!r.ok || !r.actualizado) ++fallidos;
        }
    if (fallidos) state.SkipWithError("some notes failed to save or post");
    state.counters["documentos/s"] = benchmark::Counter(
        double(kDocumentos) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DocumentoPlano(benchmark::State& state, db::Engine m)
{
    Entorno& e = bench::entornoDe(g_entorno, m);
    db::Connection& c = e.datos->principal();
    // Names the header, line and accounting tables, each with its number or item column. One saver
    // serves the whole case, so building it stays outside the timed loop.
    GrabadorDocumento g({"transacciones_inv", "tri_codigo", "transacciones_inv_detalle", "dti_item",
                         "transacciones_inv_contable", "tdc_item"});
    int fallidos = 0;
    for (auto _ : state)
        for (int n = 0; n < kDocumentos; ++n) {
            DocumentoAGrabar d = plano(n);
            if (!g.grabar(c, d)) ++fallidos;
        }
    if (fallidos) state.SkipWithError("some documents failed to save");
    state.counters["documentos/s"] = benchmark::Counter(
        double(kDocumentos) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void registrar(const char* nombre, void (*f)(benchmark::State&, db::Engine), db::Engine m)
{
    // The engine is stored with the benchmark and passed to f when the case runs, not now.
    benchmark::RegisterBenchmark(QString(QString(nombre) + "/" + bench::nombreMotor(m)).toStdString().c_str(),
                                 f, m)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    // The environments are built during the run and take their tables from this registry, so it
    // has to be filled first.
    registrarEsquemas(schema::Registro::global());
    QList<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) motores << db::Engine::Postgres;
    // Keeping both cases of an engine together means that, run in this order, they share one
    // environment instead of rebuilding it.
    for (db::Engine m : motores) {
        registrar("NotasCxpActualizadas", BM_NotasCxp, m);
        registrar("DocumentoPlano", BM_DocumentoPlano, m);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Releases the database while `app` is still alive.
    g_entorno.reset();
    return 0;
}
