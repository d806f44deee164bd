// Collection lists: a collector's route of 2,000 customers with 10 overdue instalments each
// (20,000 lines). Times the search of the collector's instalments, the save of the whole list
// (one transaction) and the route sheet generated as PDF, beside a plain report of the same rows
// on the bare report engine (one detail band, no per-customer reading): rows per second for the
// search and the save, pages per second for the two reports. SQLite, and PostgreSQL when
// QUIMBO_PG_DSN names a server (scripts/pg-cluster build/bench/bench_relacioncobradores).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>

#include "comun.h"
#include "core/database/esquemas.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"
#include "receivables/relacioncobradores.h"

namespace {

// The seed rows and the check on the search both use the product of these two, 20,000, so either
// can be changed alone.
constexpr int kClientesRelacion = 2000;
constexpr int kCuotasRelacion = 10;

// Results of one engine. The page counts are kept beside the speeds because the two reports lay
// out the same rows differently, and pages per second can only be compared knowing how many pages
// each one made.
struct MedidaRelacion {
    double busqueda = 0;   // rows/s
    double grabacion = 0;  // rows/s
    double hojaRuta = 0;   // pages/s
    double crudo = 0;      // pages/s
    int paginasHoja = 0;
    int paginasCrudo = 0;
};
std::map<std::string, MedidaRelacion> g_medidasRelacion;

// Seeds one collector whose whole portfolio is overdue: the customers carry his code and each has
// one invoice split into instalments. The list's own document type, RL, is both inserted as a type
// and named in parametros_cxc, and the benchmark saves under that same code.
struct EntornoRelacion : bench::BaseDatos {
    explicit EntornoRelacion(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        // FT is the debit type of the invoices. RL is stored with type RI on the credit side. Each
        // code is deleted before it is inserted, so the settings given here are the ones in force.
        for (const auto& [tdo, tipo, dc, caja] :
             {std::tuple<QString, QString, QString, QString>{"FT", "FT", "D", "N"}, {"RL", "RI", "C", "N"}}) {
            db::Query d(c);
            d.sql("delete from tipos_documentos where cia_codigo = '01' and tdo_codigo = :tdo")
                .bind("tdo", tdo)
                .exec();
            db::Query q(c);
            q.sql("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,")
                .sql("  tdo_debito_credito, tdo_afecta_cxc, tdo_ind_cuadre_caja, tdo_estado)")
                .sql("values ('01', :tdo, :tdo, :tipo, :dc, 'S', :caja, 'A')")
                .bind("tdo", tdo)
                .bind("tipo", tipo)
                .bind("dc", dc)
                .bind("caja", caja)
                .exec();
        }
        c.execRaw("insert into cobradores (cia_codigo, cob_codigo, cob_nombre) values ('01', 'CO', 'RUTA')");
        c.execRaw("delete from parametros_cxc where cia_codigo = '01'");
        c.execRaw("insert into parametros_cxc (cia_codigo, tdo_relacion_cobrador, par_cargos_auto,"
                  " par_cargos, par_cargos_gracia) values ('01', 'RL', 'S', 2, 5)");
        bench::llenar(c,
                      "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos,"
                      " clt_direccion, clt_telefono, cob_codigo)",
                      kClientesRelacion, 7, [](int i) {
                          // Codes run from C00000 to C01999. The five-digit padding must match the
                          // one used for the instalments below, which is what joins the two
                          // tables.
                          return QVariantList{"01", QString("C%1").arg(i, 5, 10, QChar('0')),
                                              QString("CLIENTE %1").arg(i), "APELLIDO",
                                              "CALLE PRINCIPAL NUMERO 10", "809-555-0000", "CO"};
                      });
        bench::llenar(c,
                      "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,"
                      " cxc_item, pag_codigo, clt_codigo, cxc_fecha, cxc_fecha_vence,"
                      " cxc_monto_original, cxc_balance, cxc_estado)",
                      kClientesRelacion * kCuotasRelacion, 12, [](int i) {
                          // Splits the row index into customer and instalment. Row 12345 gives
                          // customer 1234 and instalment 5: code C01234, invoice 1235, item 6,
                          // "06", due on 1 July 2025. The last instalment of each invoice falls
                          // due on 1 November 2025.
                          const int clt = i / kCuotasRelacion;
                          const int cuota = i % kCuotasRelacion;
                          return QVariantList{"01", "01", "FT", clt + 1, cuota + 1,
                                              QString("%1").arg(cuota + 1, 2, 10, QChar('0')),
                                              QString("C%1").arg(clt, 5, 10, QChar('0')),
                                              QDate(2025, 1, 1), QDate(2025, 2, 1).addMonths(cuota),
                                              250.0, 250.0, "A"};
                      });
        estadisticas();
    }
};

// Built through bench::entornoDe when a benchmark runs, and released by main before the
// application object goes.
std::unique_ptr<EntornoRelacion> g_entornoRelacion;

// Uses the steady clock, so an adjustment of the system time during a run cannot distort a
// measure. The result keeps its fraction, as some stages may take less than a second.
double segundosDesde(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The same rows on the bare engine: a letter page, a header and one line per row.
std::unique_ptr<report::Report> reporteCrudo(const QList<db::Row>& filas)
{
    // Gives the baseline for the route sheet: it takes rows already in memory and needs no
    // connection, so what it costs is layout and output alone.
    auto r = std::make_unique<report::Report>("rptCrudo");
    r->page().letter().setMargins(6.35);
    r->pageHeader().setHeight(10).label("Relacion", "lblTitulo").at(0, 0).size(100, 5);
    // These names must be columns of the rows that FilasRelacionCobrador returns, since the same
    // rows feed both reports.
    const char* campos[] = {"clt_codigo", "tdo_codigo_referencia", "cxc_codigo_referencia",
                            "pag_codigo_referencia", "crd_cargo_mora", "crd_monto"};
    r->detail().setHeight(4.5);
    // Six columns 30 apart and 29 wide leave a gap of 1 between them; the last starts at 150 and
    // ends at 179. The 6 must follow the length of campos.
    for (int i = 0; i < 6; ++i) r->detail().field(campos[i]).at(i * 30, 0).size(29, 4.5);
    r->summary().setHeight(5).calc(report::CalcKind::Sum, "total_factura").at(150, 0).size(40, 5);
    r->setData(report::Data::fromRows(filas));
    return r;
}

// Runs the stages in the order their data needs: the search fills the list, the save stores it,
// the sheet reads it back, and the plain report reuses the rows read for the sheet. Each stage
// restarts t0, so the speeds are independent of one another and of the library's own timer.
void BM_RelacionCobradores(benchmark::State& state, db::Engine m)
{
    EntornoRelacion& e = bench::entornoDe(g_entornoRelacion, m);
    db::Connection& c = e.datos->principal();
    const std::string nombre = bench::nombreMotor(m).toStdString();
    MedidaRelacion medida;
    // Holds both PDFs and removes them when the function ends.
    QTemporaryDir carpeta;
    for (auto _ : state) {
        // A fixed day later than the last due date, so the search finds the same overdue
        // instalments whatever day the benchmark is run.
        const QDate hoy(2026, 6, 10);
        // Read before the clock starts, so the search speed leaves it out.
        const ParametrosCargo p = LeerParametrosCargo(c, "01", "01", reglas_cargo::kRelacionBusqueda);
        auto t0 = std::chrono::steady_clock::now();
        RelacionCobrador r;
        r.filas = BuscarRelacionCobrador(c, p, {.cob = "CO"}, hoy, hoy, {});
        medida.busqueda = r.filas.size() / segundosDesde(t0);
        // All the seeded instalments are overdue and belong to this collector, so any other count
        // means the speeds would describe a different amount of work.
        if (r.filas.size() != kClientesRelacion * kCuotasRelacion) state.SkipWithError("faltan cuotas");

        // Type RL and number 1 identify the saved list, and FilasRelacionCobrador asks for the
        // same pair further down.
        r.tdo = "RL";
        r.numero = 1;
        r.fecha = hoy;
        r.cob = "CO";
        t0 = std::chrono::steady_clock::now();
        if (!GrabarRelacionCobrador(c, r)) state.SkipWithError("no se grabó la relación");
        medida.grabacion = r.filas.size() / segundosDesde(t0);

        // This stretch covers reading the list back, building the sheet and writing the PDF. The
        // plain report below starts from rows already read, so its time holds only building and
        // writing; keep that in mind when comparing the two.
        t0 = std::chrono::steady_clock::now();
        const QList<db::Row> filas = FilasRelacionCobrador(c, "RL", 1);
        auto hoja = CrearHojaRutaCobrador(c, filas, "BENCH", false);
        hoja->exportPdf(carpeta.filePath("hoja.pdf"));
        const double sHoja = segundosDesde(t0);
        // Asked after the export, when the pages have been produced, so it gives the total to
        // divide by the time.
        medida.paginasHoja = hoja->pageNumber();
        medida.hojaRuta = medida.paginasHoja / sHoja;

        t0 = std::chrono::steady_clock::now();
        auto crudo = reporteCrudo(filas);
        crudo->exportPdf(carpeta.filePath("crudo.pdf"));
        const double sCrudo = segundosDesde(t0);
        medida.paginasCrudo = crudo->pageNumber();
        medida.crudo = medida.paginasCrudo / sCrudo;
    }
    // Stored after the loop, so the values are those of the last iteration; the benchmark is
    // registered with just one.
    g_medidasRelacion[nombre] = medida;
    state.counters["hoja_paginas_por_s"] = medida.hojaRuta;
    state.counters["crudo_paginas_por_s"] = medida.crudo;
}

}  // namespace

// Builds a QApplication and not a QCoreApplication, because Qt needs a GUI application object for
// the fonts used in drawing reports.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores)
        benchmark::RegisterBenchmark(("RelacionCobradores/" + bench::nombreMotor(m).toStdString()).c_str(),
                                     BM_RelacionCobradores, m)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The database closes while app is still alive; the table below needs only the measures kept
    // in the map.
    g_entornoRelacion.reset();
    std::printf("\nmotor        busqueda filas/s  grabacion filas/s  hoja de ruta pag/s (pags)"
                "  motor crudo pag/s (pags)\n");
    // One row per engine, ordered by name as the map keeps them, with each page count in brackets
    // after its speed.
    for (const auto& [nombre, x] : g_medidasRelacion)
        std::printf("%-12s %16.0f %18.0f %18.1f (%d) %18.1f (%d)\n", nombre.c_str(), x.busqueda,
                    x.grabacion, x.hojaRuta, x.paginasHoja, x.crudo, x.paginasCrudo);
    return 0;
}
