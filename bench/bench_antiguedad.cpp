// The receivable aging: 200,000 open instalments of 20,000 customers read at a cut-off, each
// with its late interest, laid out "Detallado" and written as PDF. Seconds for the whole report
// and pages per second, SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/pg-cluster build/bench/bench_antiguedad); bench_report renders a plain grouped
// listing on the same machine for comparison.
//
// Then the read alone (LeerAntiguedadCxc: the rows handed over as they are read, each document's
// last payment and the interest, summed as they arrive) beside the engine's own client running one lean statement prepared once that gives
// the same rows in the same order with the columns the report prints and each document's last
// payment, each row's age column and charge worked out as it arrives, and beside the same client
// running the program's own statement; the three alternate, five rounds each, the ratio is the
// program's median over the faster raw side's, and every round the rows' order, each column's
// balance and the charges of the three are compared.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <map>
#include <vector>

#include "comun.h"
#include "crudo.h"
#include "core/database/esquemas.h"
#include "core/reports/ureportecriterios.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "receivables/antiguedad_cxc.h"
#include "receivables/cargos_reglas.h"
#include "receivables/seguimiento_reglas.h"
#include "receivables/reports/urepantiguedadcxc.h"

namespace {

constexpr int kClientesAntiguedad = 20000;
constexpr int kCuotasAntiguedad = 10;
const QDate kCorteAntiguedad(2026, 5, 20);

struct ResultadoAntiguedad {
    double segundos = 0;
    double lectura = 0;
    int paginas = 0;
};
std::map<std::string, ResultadoAntiguedad> g_resultadosAntiguedad;

struct EntornoAntiguedad : bench::BaseDatos {
    explicit EntornoAntiguedad(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        c.execRaw("delete from tipos_documentos where cia_codigo = '01' and tdo_codigo = 'FT'");
        c.execRaw("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,"
                  " tdo_debito_credito, tdo_afecta_cxc, tdo_estado)"
                  " values ('01', 'FT', 'FACTURA', 'FT', 'D', 'S', 'A')");
        c.execRaw("delete from parametros_cxc where cia_codigo = '01'");
        c.execRaw("insert into parametros_cxc (cia_codigo, par_cargos_auto, cargo_acumulativo)"
                  " values ('01', 'S', 'S')");
        c.execRaw("delete from divisiones where div_codigo = 'BD'");
        c.execRaw("insert into divisiones (cia_codigo, div_codigo, descripcion, div_porciento_mora,"
                  " div_diasgracia_mora) values ('01', 'BD', 'DIVISION', 5, 5)");
        c.execRaw("update localidades set div_codigo = 'BD' where cia_codigo = '01'");
        bench::llenar(c, "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos,"
                         " clt_telefono, stc_codigo)",
                      kClientesAntiguedad, 6, [](int i) {
                          return QVariantList{"01", QString("C%1").arg(i, 6, 10, QChar('0')),
                                              QString("CLIENTE %1").arg(i), "APELLIDO",
                                              "809-555-0000", "AC"};
                      });
        bench::llenar(c,
                      "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,"
                      " cxc_item, pag_codigo, clt_codigo, cxc_fecha, cxc_fecha_vence,"
                      " cxc_monto_original, cxc_balance, cxc_mora_pendiente, cxc_estado)",
                      kClientesAntiguedad * kCuotasAntiguedad, 13, [](int i) {
                          const int cliente = i / kCuotasAntiguedad;
                          const int cuota = i % kCuotasAntiguedad;
                          return QVariantList{
                              "01", "01", "FT", cliente + 1, cuota + 1,
                              QString("%1").arg(cuota + 1, 2, 10, QChar('0')),
                              QString("C%1").arg(cliente, 6, 10, QChar('0')), QDate(2025, 6, 1),
                              kCorteAntiguedad.addDays(-150 + 30 * cuota), 1000.0,
                              1000.0 - cuota, 0.0, "A"};
                      });
        // Paid-off rows the report passes over.
        bench::llenar(c,
                      "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,"
                      " cxc_item, pag_codigo, clt_codigo, cxc_fecha, cxc_fecha_vence,"
                      " cxc_monto_original, cxc_balance, cxc_estado)",
                      kClientesAntiguedad * 5, 12, [](int i) {
                          return QVariantList{"01", "01", "FT", kClientesAntiguedad + 1 + i, 1, "01",
                                              QString("C%1").arg(i % kClientesAntiguedad, 6, 10,
                                                                 QChar('0')),
                                              QDate(2024, 1, 1), QDate(2024, 2, 1), 500.0, 0.0,
                                              "A"};
                      });
        estadisticas();
    }
};

std::unique_ptr<EntornoAntiguedad> g_entornoAntiguedad;

void BM_AntiguedadDetalladaPdf(benchmark::State& state, db::Engine m)
{
    EntornoAntiguedad& e = bench::entornoDe(g_entornoAntiguedad, m);
    const std::string nombre = "AntiguedadDetalladaPdf/" + bench::nombreMotor(m).toStdString();
    QTemporaryDir dir;
    ResultadoAntiguedad r;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        FiltroAntiguedadCxc f{.corte = kCorteAntiguedad, .hoy = kCorteAntiguedad,
                              .incluirCargos = true, .detallado = true};
        EncabezadoReporte h;
        h.compania = "EMPRESA";
        h.titulo = "Antiguedad de Saldos";
        h.lineas << "Fecha Corte: 20/05/2026";
        // The rows are read into the report's table as they arrive: reading ends with it.
        auto rep = ReporteAntiguedadCxc(e.c(), f, h, {1, true, false});
        r.lectura = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const int filas = rep->data().rowCount();
        rep->exportPdf(dir.filePath("antiguedad.pdf"));
        r.paginas = rep->pageNumber();
        r.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (filas != kClientesAntiguedad * kCuotasAntiguedad)
            state.SkipWithError("filas de mas o de menos");
    }
    g_resultadosAntiguedad[nombre] = r;
    state.counters["paginas"] = r.paginas;
    state.counters["paginas/s"] = r.segundos > 0 ? r.paginas / r.segundos : 0;
}

// The lean read: the open instalments with the customer's name, telephone, province and sector,
// and the document's last payment from one grouped pass, in the report's order.
const QByteArray kLecturaCruda =
    "select cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item, cxc.pag_codigo,"
    " cxc.clt_codigo, cxc.cxc_fecha_vence, cxc.cxc_balance, cxc.cxc_mora_pendiente,"
    " clt.clt_nombres, clt.clt_apellidos, clt.clt_telefono, clt.pro_codigo, pro.pro_descripcion,"
    " clt.sec_codigo, sec.sec_descripcion, u.ult_pago"
    " from transacciones_cxc cxc"
    " join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo"
    " and tdo.tdo_codigo = cxc.tdo_codigo"
    " left join clientes clt on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo"
    " left join provincias_pueblos pro on pro.cia_codigo = clt.cia_codigo"
    " and pro.pro_codigo = clt.pro_codigo"
    " left join sectores sec on sec.cia_codigo = clt.cia_codigo and sec.pro_codigo = clt.pro_codigo"
    " and sec.sec_codigo = clt.sec_codigo"
    " left join (select cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,"
    " max(cxc_fecha_ultimo_pago) as ult_pago from transacciones_cxc where cia_codigo = $1"
    " group by cia_codigo, loc_codigo, tdo_codigo, cxc_codigo) u"
    " on u.cia_codigo = cxc.cia_codigo and u.loc_codigo = cxc.loc_codigo"
    " and u.tdo_codigo = cxc.tdo_codigo and u.cxc_codigo = cxc.cxc_codigo"
    " where cxc.cia_codigo = $1 and cxc.cxc_balance > 0.05 and cxc.cxc_estado <> 'R'"
    " and tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'D'"
    " order by cxc.cia_codigo, clt.clt_nombres, clt.clt_apellidos, cxc.clt_codigo,"
    " cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item";

// The program's own statement for this run (live rows, the charges, ordered by name) as its
// read builds it, through the same client: what the engine costs it before the program's layer.
const QByteArray kLecturaPropia =
    "select cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item, cxc.pag_codigo,"
    " cxc.clt_codigo, cxc.cxc_fecha_vence, cxc.cxc_balance, cxc.clt_nombres, cxc.clt_apellidos,"
    " cxc.clt_telefono, cxc.pro_codigo, cxc.pro_descripcion, cxc.sec_codigo, cxc.sec_descripcion"
    " , cxc.cxc_mora_pendiente, u.ult_pago_documento"
    " from vwtransacciones_cxc cxc"
    " left join (select p.cia_codigo, p.loc_codigo, p.tdo_codigo, p.cxc_codigo,"
    " max(p.cxc_fecha_ultimo_pago) as ult_pago_documento from transacciones_cxc p"
    " where p.cia_codigo = $1 group by p.cia_codigo, p.loc_codigo, p.tdo_codigo, p.cxc_codigo) u"
    " on u.cia_codigo = cxc.cia_codigo and u.loc_codigo = cxc.loc_codigo"
    " and u.tdo_codigo = cxc.tdo_codigo and u.cxc_codigo = cxc.cxc_codigo"
    " where cxc.cia_codigo = $1 and cxc.cxc_balance > 0.05 and cxc.cxc_estado <> 'R'"
    " and cxc.tdo_tipo = 'FT' and cxc.tdo_debito_credito = 'D'"
    " order by cxc.cia_codigo, cxc.clt_nombres, cxc.clt_apellidos, cxc.clt_codigo,"
    " cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item";

// What both sides must agree on: the rows' order (each row's document and instalment weighed by
// its place), each age column's balance and the charges, in cents.
struct CifrasAntiguedad {
    qint64 filas = 0;
    qint64 orden = 0;
    qint64 columnas[5] = {};
    qint64 cargos = 0;
    void sumar(qint64 documento, qint64 cuota, int columna, double balance, double mora)
    {
        ++filas;
        orden += filas * (documento * 100 + cuota);
        columnas[columna] += std::llround(balance * 100);
        cargos += std::llround(mora * 100);
    }
    bool operator==(const CifrasAntiguedad&) const = default;
};

// The program's rows, summed as they are handed over.
CifrasAntiguedad leerQuimbo(db::Connection& c)
{
    FiltroAntiguedadCxc f{.corte = kCorteAntiguedad, .hoy = kCorteAntiguedad,
                          .incluirCargos = true, .detallado = true};
    CifrasAntiguedad k;
    int iCodigo = -1, iCuota = -1;
    LeerAntiguedadCxc(c, f, [&](const FilaAntiguedadCxc& a) {
        if (iCodigo < 0) {
            iCodigo = a.fila.indexOf("cxc_codigo");
            iCuota = a.fila.indexOf("cxc_item");
        }
        k.sumar(a.fila.integer(iCodigo), a.fila.integer(iCuota), a.columna, a.balance, a.mora);
    });
    return k;
}

// A date as the engine's client gives it as text ("2026-05-20", with a time after it or not).
QDate fechaCruda(const char* t)
{
    if (!t || std::strlen(t) < 10) return {};
    const auto n = [t](int desde, int largo) {
        int v = 0;
        for (int i = desde; i < desde + largo; ++i) v = v * 10 + (t[i] - '0');
        return v;
    };
    return QDate(n(0, 4), n(5, 2), n(8, 2));
}

// A raw side's rows (statement n, its recorded charge in column mora), each given its column
// and charge by the same rule as it arrives.
CifrasAntiguedad leerCrudo(bench::Crudo& crudo, int n, size_t mora, const ParametrosCargo& p)
{
    CifrasAntiguedad k;
    crudo.leer(n, {"01"}, [&](const std::vector<const char*>& c) {
        const QDate vence = fechaCruda(c[6]);
        LineaCargo l;
        l.fechaVence = vence;
        l.balance = c[7] ? std::atof(c[7]) : 0;
        l.moraPendiente = c[mora] ? std::atof(c[mora]) : 0;
        l.ultimoPagoDocumento = fechaCruda(c[16]);
        k.sumar(std::atoll(c[2]), std::atoll(c[3]),
                TramoAntiguedad(vence.isValid() ? vence.daysTo(kCorteAntiguedad) : 0,
                                kLimitesAntiguedadCxc),
                l.balance, CargoMoraLinea(p, l, kCorteAntiguedad));
    });
    return k;
}

struct RazonLectura {
    double quimbo = 0, crudo = 0, propia = 0;
};
std::map<std::string, RazonLectura> g_lecturas;

double medianaAntiguedad(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_AntiguedadLectura(benchmark::State& state, db::Engine m)
{
    EntornoAntiguedad& e = bench::entornoDe(g_entornoAntiguedad, m);
    const bool pg = m == db::Engine::Postgres;
    auto crudo = bench::crudoPara(pg, pg ? e.esquemaPg : e.c().params().database,
                                  {kLecturaCruda, kLecturaPropia});
    // Every instalment is at location 01: its division's rate and grace, read once as the
    // program reads them once per location.
    const ParametrosCargo parametros =
        LeerParametrosCargo(e.c(), "01", "01", reglas_cargo::kAntiguedad);
    std::vector<double> quimbo, raw, propia;
    for (auto _ : state) {
        for (int ronda = 0; ronda < 5; ++ronda) {
            auto t0 = std::chrono::steady_clock::now();
            const CifrasAntiguedad a = leerQuimbo(e.c());
            quimbo.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            t0 = std::chrono::steady_clock::now();
            const CifrasAntiguedad k = leerCrudo(*crudo, 0, 8, parametros);
            raw.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            t0 = std::chrono::steady_clock::now();
            const CifrasAntiguedad k2 = leerCrudo(*crudo, 1, 15, parametros);
            propia.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            if (k.filas != kClientesAntiguedad * kCuotasAntiguedad)
                state.SkipWithError("filas de mas o de menos");
            else if (!(a == k) || !(k2 == k))
                state.SkipWithError("filas, columnas o cargos distintos");
            else if (k.cargos == 0 || k.columnas[0] == 0 || k.columnas[4] == 0)
                state.SkipWithError("los datos no llenan las columnas ni dan cargos");
        }
    }
    RazonLectura& r = g_lecturas["AntiguedadLectura/" + bench::nombreMotor(m).toStdString()];
    r.quimbo = medianaAntiguedad(quimbo);
    r.crudo = medianaAntiguedad(raw);
    r.propia = medianaAntiguedad(propia);
    state.counters["quimbo_s"] = r.quimbo;
    state.counters["crudo_s"] = r.crudo;
    state.counters["propia_s"] = r.propia;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariable("QUIMBO_PG_DSN").isEmpty()) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores)
        benchmark::RegisterBenchmark(
            ("AntiguedadDetalladaPdf/" + bench::nombreMotor(m).toStdString()).c_str(),
            BM_AntiguedadDetalladaPdf, m)
            ->Unit(benchmark::kSecond)
            ->Iterations(1)
            ->UseRealTime();
    for (db::Engine m : motores)
        benchmark::RegisterBenchmark(
            ("AntiguedadLectura/" + bench::nombreMotor(m).toStdString()).c_str(),
            BM_AntiguedadLectura, m)
            ->Unit(benchmark::kSecond)
            ->Iterations(1)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_entornoAntiguedad.reset();
    std::printf("\ncaso                                 lectura s   total s   paginas  paginas/s\n");
    for (const auto& [nombre, r] : g_resultadosAntiguedad)
        std::printf("%-36s %9.2f %9.2f %9d %10.1f\n", nombre.c_str(), r.lectura, r.segundos,
                    r.paginas, r.segundos > 0 ? r.paginas / r.segundos : 0);
    // The floor is the faster raw side: the lean statement or the program's own one.
    std::printf("\nlectura (mediana de 5)               quimbo s    crudo s   propia s  quimbo/piso\n");
    for (const auto& [nombre, r] : g_lecturas)
        std::printf("%-36s %9.3f %9.3f %10.3f %12.2f\n", nombre.c_str(), r.quimbo, r.crudo,
                    r.propia, r.quimbo > 0 ? std::min(r.crudo, r.propia) / r.quimbo : 0);
    return 0;
}
