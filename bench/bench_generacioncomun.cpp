// The common journal generation of one month: 200,000 accounting lines of inventory, invoices
// and receivables at 5 locations, every group of every location generated in one run (lines per
// second), beside the summaries of the same groups read from viewdetalle_contable_auxiliar alone,
// so the cost of writing the entries and marking the lines shows. Over the same lines, the
// auxiliary accounting-detail report ("Detallado" with only the unbalanced transactions, and
// "Por fecha"), and the import of a 20,000-line sheet over 20 locations. SQLite, and PostgreSQL when
// QUIMBO_PG_DSN names a server (scripts/pg-cluster build/bench/bench_generacioncomun).
// BENCH_GENERACION_LINEAS sets another number of lines for a quick run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "comun.h"
#include "core/esquemas.h"
#include "ledger/generacioncomun.h"
#include "ledger/importacionentradas.h"
#include "ledger/urepdetallecontableauxiliar.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kLocalidades = 5;
constexpr int kLineasDocumento = 4;

int lineas()
{
    const int n = qEnvironmentVariableIntValue("BENCH_GENERACION_LINEAS");
    return n > 0 ? n : 200000;
}

QString localidad(int i)
{
    return QString("%1").arg(i % kLocalidades + 1, 2, 10, QChar('0'));
}

struct Modulo {
    QString encabezado, lineas, numero, pre, tdo;
    int item;  // of the module list
};

const QList<Modulo>& modulos()
{
    static const QList<Modulo> m = {
        {"transacciones_inv", "transacciones_inv_contable", "tri_codigo", "tri", "CO", 11},
        {"facturas", "facturas_detalle_contable", "fac_codigo", "fac", "FC", 7},
        {"transacciones_cxc", "transacciones_cxc_contable", "cxc_codigo", "cxc", "RI", 8},
    };
    return m;
}

struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        const QStringList cuentas = {"1101", "1102", "2101", "4101"};
        bench::llenar(c,
                      "insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion,"
                      " cat_cuenta_control, cat_tipo, cat_clase, cat_nivel, cat_utiliza_centros)",
                      static_cast<int>(cuentas.size()), 8, [&](int i) {
                          return QVariantList{"01", cuentas[i], QString("CUENTA " + cuentas[i]),
                                              "",   "D",        cuentas[i].left(1),
                                              1,    "N"};
                      });
        bench::llenar(c,
                      "insert into periodo_fiscal (cia_codigo, pfi_codigo, pfi_descripcion,"
                      " pfi_fecha_inicio, pfi_fecha_fin, pfi_estado)",
                      1, 6, [](int) {
                          return QVariantList{
                              "01", 1, "2025", QDate(2025, 1, 1), QDate(2025, 12, 31), "A"};
                      });
        bench::llenar(c,
                      "insert into periodo_fiscal_detalle (cia_codigo, pfi_codigo, pfi_ano,"
                      " dpf_codigo, dpf_fecha_inicio, dpf_fecha_fin, dpf_estado)",
                      1, 7, [](int) {
                          return QVariantList{
                              "01", 1, 2025, 3, QDate(2025, 3, 1), QDate(2025, 3, 31), "A"};
                      });
        bench::llenar(c,
                      "insert into periodo_fiscal_localidad (cia_codigo, loc_codigo, pfi_codigo,"
                      " pfi_ano, dpf_codigo, dpf_fecha_inicio, dpf_fecha_fin, dpf_estado)",
                      kLocalidades, 8, [](int i) {
                          return QVariantList{
                              "01", localidad(i), 1, 2025, 3, QDate(2025, 3, 1), QDate(2025, 3, 31),
                              "A"};
                      });
        // Documents of 4 balanced lines, spread over the modules, locations and the month.
        const int documentos = lineas() / kLineasDocumento;
        for (int n = 0; n < modulos().size(); ++n) {
            const Modulo& x = modulos()[n];
            const int propios = documentos / static_cast<int>(modulos().size()) +
                                (n < documentos % static_cast<int>(modulos().size()) ? 1 : 0);
            // A receivable document's header is its item 1.
            const bool conItem = x.encabezado == "transacciones_cxc";
            bench::llenar(c,
                          "insert into " + x.encabezado + " (cia_codigo, loc_codigo, tdo_codigo, " +
                              x.numero + ", " + x.pre + "_fecha, " + x.pre + "_estado" +
                              (conItem ? ", cxc_item)" : ")"),
                          propios, conItem ? 7 : 6, [&](int i) {
                              QVariantList v{"01", localidad(i), x.tdo, i + 1, QDate(2025, 3, 1 + i % 28), "A"};
                              if (conItem) v << 1;
                              return v;
                          });
            bench::llenar(c,
                          "insert into " + x.lineas + " (cia_codigo, loc_codigo, tdo_codigo, " +
                              x.numero +
                              ", tdc_item, tdc_fecha, cat_codigo, tdc_debito, tdc_credito,"
                              " tdc_estado)",
                          propios * kLineasDocumento, 10, [&](int i) {
                              const int d = i / kLineasDocumento;
                              const int item = i % kLineasDocumento;
                              const double monto = 10 + d % 97;
                              return QVariantList{"01",
                                                  localidad(d),
                                                  x.tdo,
                                                  d + 1,
                                                  item + 1,
                                                  QDate(2025, 3, 1 + d % 28),
                                                  cuentas[item],
                                                  item < 2 ? monto : 0.0,
                                                  item < 2 ? 0.0 : monto,
                                                  "A"};
                          });
        }
        estadisticas();
    }

    // Locations 01 to 20 open to the user with March 2025 open, and the journal code "DG".
    void paraImportar()
    {
        db::Connection& c = datos->principal();
        bench::llenar(c, "insert into localidades (cia_codigo, loc_codigo, loc_descripcion)", 19, 3,
                      [](int i) {
                          const QString loc = QString("%1").arg(i + 2, 2, 10, QChar('0'));
                          return QVariantList{"01", loc, QString("LOCALIDAD " + loc)};
                      });
        bench::llenar(c, "insert into usuarios_localidades (usr_codigo, cia_codigo, loc_codigo)",
                      20, 3, [](int i) {
                          return QVariantList{gs_usr_codigo, "01",
                                              QString("%1").arg(i + 1, 2, 10, QChar('0'))};
                      });
        bench::llenar(c,
                      "insert into periodo_fiscal_localidad (cia_codigo, loc_codigo, pfi_codigo,"
                      " pfi_ano, dpf_codigo, dpf_fecha_inicio, dpf_fecha_fin, dpf_estado)",
                      15, 8, [](int i) {
                          return QVariantList{"01", QString("%1").arg(i + 6, 2, 10, QChar('0')),
                                              1, 2025, 3, QDate(2025, 3, 1), QDate(2025, 3, 31),
                                              "A"};
                      });
        db::Query q(c, "insert into codigos_diario (cia_codigo, cdi_codigo, cdi_descripcion,"
                       " cdi_estado) values ('01', 'DG', 'DIARIO', 'A')");
        q.exec();
    }

    CriterioGeneracionComun criterio() const
    {
        CriterioGeneracionComun k;
        k.ano = "2025";
        k.mes = 3;
        for (const Modulo& x : modulos()) k.modulos << x.item;
        for (int i = 0; i < kLocalidades; ++i) k.localidades << localidad(i);
        return k;
    }
};

void BM_Generacion(benchmark::State& state, db::Engine m, bool soloResumen)
{
    int entradas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Entorno e(m);
        const CriterioGeneracionComun k = e.criterio();
        state.ResumeTiming();
        if (soloResumen) {
            const GrupoComun grupos[] = {GrupoComun::Facturacion, GrupoComun::Cxc,
                                         GrupoComun::Inventario};
            for (const QString& loc : k.localidades)
                for (GrupoComun g : grupos)
                    entradas +=
                        ResumirGrupoComun(e.c(), g, k, loc, QDate(2025, 3, 1), QDate(2025, 3, 31))
                                .lineas.isEmpty()
                            ? 0
                            : 1;
        } else {
            ResultadoGeneracionComun r;
            GenerarEntradasComunes(e.c(), k, r);
            entradas += static_cast<int>(r.entradas.size());
        }
    }
    if (entradas != kLocalidades * 3 * static_cast<int>(state.iterations()))
        state.SkipWithError("no se generaron todas las entradas");
    state.counters["lineas/s"] = benchmark::Counter(static_cast<double>(lineas()),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

std::unique_ptr<Entorno> g_lineas;

// The auxiliary report over the month's lines: 0 "Detallado" with only unbalanced transactions,
// 1 "Por fecha".
void BM_ReporteAuxiliar(benchmark::State& state, db::Engine m, int formato)
{
    Entorno& e = bench::entornoDe(g_lineas, m);
    FiltroDetalleAuxiliar f;
    f.desde = QDate(2025, 3, 1);
    f.hasta = QDate(2025, 3, 31);
    for (auto _ : state) {
        if (formato == 0) {
            f.noCuadradas = true;
            benchmark::DoNotOptimize(LineasDetalleAuxiliar(e.c(), f, false).size());
        } else {
            if (ResumenDetalleAuxiliarFecha(e.c(), f).isEmpty())
                state.SkipWithError("resumen vacío");
        }
    }
    state.counters["lineas/s"] = benchmark::Counter(static_cast<double>(lineas()),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

// A 20,000-line sheet over 20 locations, balanced per location.
void BM_Importacion(benchmark::State& state, db::Engine m)
{
    constexpr int kLineasHoja = 20000;
    QList<LineaHojaEntradas> hoja;
    for (int i = 0; i < kLineasHoja; ++i) {
        const int par = i / 2;
        hoja << LineaHojaEntradas{i + 1, QString("%1").arg(par % 20 + 1, 2, 10, QChar('0')),
                                  i % 2 == 0 ? "1101" : "4101", i % 2 == 0 ? "D" : "C",
                                  QString::number(10 + par % 97) + ".25"};
    }
    int entradas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Entorno e(m);
        fdatamodulo = e.datos.get();
        e.paraImportar();
        state.ResumeTiming();
        entradas += static_cast<int>(
            ImportarEntradasDiario(e.c(), "DG", QDate(2025, 3, 15), "IMPORTADO", hoja)
                .entradas.size());
    }
    if (entradas != 20 * static_cast<int>(state.iterations()))
        state.SkipWithError("no se importaron las 20 entradas");
    state.counters["lineas/s"] = benchmark::Counter(static_cast<double>(kLineasHoja),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void registrar(db::Engine m)
{
    const std::string motor = bench::nombreMotor(m).toStdString();
    for (const bool resumen : {false, true})
        benchmark::RegisterBenchmark(
            ((resumen ? "ResumenVista/" : "Generacion/") + motor).c_str(),
            [m, resumen](benchmark::State& s) { BM_Generacion(s, m, resumen); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    const char* formatos[] = {"ReporteAuxiliarNoCuadradas/", "ReporteAuxiliarPorFecha/"};
    for (int f = 0; f < 2; ++f)
        benchmark::RegisterBenchmark((formatos[f] + motor).c_str(),
                                     [m, f](benchmark::State& s) { BM_ReporteAuxiliar(s, m, f); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    benchmark::RegisterBenchmark(("Importacion20000/" + motor).c_str(),
                                 [m](benchmark::State& s) { BM_Importacion(s, m); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    registrar(db::Engine::Sqlite);
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) registrar(db::Engine::Postgres);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_lineas.reset();
    return 0;
}
