// Bulk receivable processes: the late-charge generation over 200,000 open instalments and the
// closing snapshot over 200,000 rows with 400,000 application lines, rows per second beside a
// plain insert ... select of the same rows (the floor); and the advanced inquiry's customer
// search over 50,000 customers, milliseconds to its list. SQLite, and PostgreSQL when
// QUIMBO_PG_DSN names a server.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <map>

#include "comun.h"
#include "core/database/esquemas.h"
#include "platform/ui/messages.h"
#include "receivables/cierre_cxc.h"
#include "receivables/consultaavanzadacxc.h"
#include "receivables/procesoscxc.h"

namespace {

// Times late-charge generation, the closing snapshot and the customer search, one after another on
// the same loaded connection, then a plain copy of the instalments as a yardstick. The environment
// loads customers, four-instalment invoices and the receipts applied to them in its constructor.
// The benchmark body puts each figure in a shared map under its engine's name, and main prints
// that map after the environment has been released. Nothing is restored between the steps, so each
// one works on what the previous one left.
constexpr int kCuotasProcesos = 200000;
// Must stay a multiple of 8: receipt headers number this value divided by 8, and a partial last
// group of lines would name a receipt without a header.
constexpr int kLineasProcesos = 400000;
constexpr int kClientesProcesos = 50000;

// The key joins the measure and the engine, so a second engine adds entries instead of replacing
// the first one's. Units differ by key: the search is in milliseconds, the others in rows per
// second.
std::map<std::string, double> g_resultadosProcesos;

struct EntornoProcesosCxc : bench::BaseDatos {
    explicit EntornoProcesosCxc(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        // Run in list order: each delete clears the keys that the following inserts use, so rows
        // already present cannot collide with them. FT is entered as a debit type and RI as a
        // credit type.
        for (const char* sql :
             {"delete from tipos_documentos where cia_codigo = '01' and tdo_codigo in ('FT', 'RI')",
              "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,"
              " tdo_debito_credito, tdo_estado) values ('01', 'FT', 'FT', 'FT', 'D', 'A')",
              "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,"
              " tdo_debito_credito, tdo_estado) values ('01', 'RI', 'RI', 'RI', 'C', 'A')",
              "delete from parametros_cxc where cia_codigo = '01'",
              "insert into parametros_cxc (cia_codigo, par_cargos_auto, par_cargos,"
              " par_cargos_gracia) values ('01', 'S', 3, 5)"})
            c.execRaw(sql);
        // Customer 7 becomes C000007 with 001-0000007-1. The six-digit padding has to match the
        // code built for the invoices below, or their customers would not exist.
        bench::llenar(c, "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_cedula)",
                      kClientesProcesos, 4, [](int i) {
                          return QVariantList{"01", QString("C%1").arg(i, 6, 10, QChar('0')),
                                              QString("CLIENTE %1").arg(i),
                                              QString("001-%1-1").arg(i, 7, 10, QChar('0'))};
                      });
        // Four instalments per invoice, one customer per invoice.
        bench::llenar(c,
                      "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo,"
                      " cxc_codigo, cxc_item, pag_codigo, clt_codigo, cxc_fecha, cxc_fecha_vence,"
                      " cxc_monto_original, cxc_balance, cxc_estado)",
                      kCuotasProcesos, 12, [](int i) {
                          // For i = 5 this is invoice 2, instalment 2, payment code 02, customer
                          // C000001, due 6 January 2026. Due dates spread over 150 days, from 1
                          // January to 30 May, so they all precede the 30 June date given to the
                          // charges, while only part of them precede the 31 March closing.
                          return QVariantList{"01", "01", "FT", i / 4 + 1, i % 4 + 1,
                                              QString("0%1").arg(i % 4 + 1),
                                              QString("C%1").arg((i / 4) % kClientesProcesos, 6, 10,
                                                                 QChar('0')),
                                              QDate(2026, 1, 1), QDate(2026, 1, 1).addDays(i % 150),
                                              1000.0, 900.0, "A"};
                      });
        // One receipt per 4 instalments, dated after the cut-off, applying 8 lines.
        const int recibos = kLineasProcesos / 8;
        // Each header carries 400.00, the sum of its eight detail lines of 50.00.
        bench::llenar(c,
                      "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo,"
                      " cxc_codigo, cxc_item, clt_codigo, cxc_fecha, cxc_monto_original,"
                      " cxc_balance, cxc_estado)",
                      recibos, 10, [](int i) {
                          return QVariantList{"01", "01", "RI", i + 1, 1, "C000000",
                                              QDate(2026, 6, 10), 400.0, 0.0, "A"};
                      });
        bench::llenar(c,
                      "insert into transacciones_cxc_detalle (cia_codigo, loc_codigo, tdo_codigo,"
                      " cxc_codigo, dcc_item, dcc_fecha, tdo_codigo_referencia,"
                      " cxc_codigo_referencia, pag_codigo_referencia, dcc_monto, dcc_descuento,"
                      " dcc_estado)",
                      kLineasProcesos, 12, [](int i) {
                          const int cuota = i % kCuotasProcesos;
                          return QVariantList{"01", "01", "RI", i / 8 + 1, i % 8 + 1,
                                              QDate(2026, 6, 10), "FT", cuota / 4 + 1,
                                              QString("0%1").arg(cuota % 4 + 1), 50.0, 0.0, "A"};
                      });
        c.execRaw("create table bench_piso_cxc (cia_codigo varchar(4), loc_codigo varchar(4),"
                  " tdo_codigo varchar(4), cxc_codigo integer, cxc_item integer,"
                  " cxc_balance numeric(18,2))");
        estadisticas();
    }

    // The floor: the same rows copied by one statement.
    double piso()
    {
        db::Connection& c = datos->principal();
        // Emptied before the clock starts, so neither the deletion nor rows from an earlier call
        // weigh on the figure.
        c.execRaw("delete from bench_piso_cxc");
        const auto t0 = std::chrono::steady_clock::now();
        // Opened and committed inside the timed span, so the cost of making the rows durable
        // counts too. The FT filter leaves the receipts out of the copy.
        db::Transaction t(c);
        c.execRaw("insert into bench_piso_cxc select cia_codigo, loc_codigo, tdo_codigo,"
                  " cxc_codigo, cxc_item, cxc_balance from transacciones_cxc"
                  " where tdo_codigo = 'FT'");
        t.commit();
        return kCuotasProcesos /
               std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

std::unique_ptr<EntornoProcesosCxc> g_entornoProcesosCxc;

template <class F>
double segundosProcesos(F&& f)
{
    // Wall-clock seconds of one call on a monotonic clock; whatever f returns is dropped.
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ProcesosCxc(benchmark::State& state, db::Engine m)
{
    EntornoProcesosCxc& e = bench::entornoDe(g_entornoProcesosCxc, m);
    db::Connection& c = e.c();
    const std::string motor = bench::nombreMotor(m).toStdString();
    for (auto _ : state) {
        const double cargos = segundosProcesos([&] {
            GenerarCargosCxc(c, {.fechaHasta = QDate(2026, 6, 30)}, false, QDate(2026, 6, 30));
        });
        // The receipts are dated 10 June, after this closing date, so their 400,000 application
        // lines fall later than the snapshot's cut-off.
        const double cierre =
            segundosProcesos([&] { CerrarCuentasPorCobrar(c, QDate(2026, 3, 31)); });
        const double busqueda = segundosProcesos([&] {
            BuscarClientesConsultaCxc(c, {.cia = "01"}, QDate(2026, 6, 30));
        });
        // Charges and closing are both divided by the 200,000 instalments loaded, not by the rows
        // each process wrote. A charge run of 4 seconds would give 50,000 rows per second.
        g_resultadosProcesos["Cargos filas/s " + motor] = kCuotasProcesos / cargos;
        g_resultadosProcesos["Cierre filas/s " + motor] = kCuotasProcesos / cierre;
        g_resultadosProcesos["Piso insert-select filas/s " + motor] = e.piso();
        g_resultadosProcesos["Busqueda clientes ms " + motor] = busqueda * 1000;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    // An unset variable and an empty one both leave SQLite alone in the list.
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores)
        benchmark::RegisterBenchmark(("ProcesosCxc/" + bench::nombreMotor(m).toStdString()).c_str(),
                                     BM_ProcesosCxc, m)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Released while app is still alive; left to the global's own destructor, the database would
    // close after main had destroyed the application object.
    g_entornoProcesosCxc.reset();
    std::printf("\n%-40s %12s\n", "caso", "valor");
    // The map iterates in key order, so the two engines' figures for one measure come out on
    // adjacent rows.
    for (const auto& [nombre, valor] : g_resultadosProcesos)
        std::printf("%-40s %12.0f\n", nombre.c_str(), valor);
    return 0;
}
