// Report engine throughput and memory: a group report of about a thousand and ten thousand
// letter pages, generated and written as PDF. "paginas/s" is the speed to watch; "MB_reporte" is
// what the generation added to the process at its peak, over the data already in memory,
// "MB_proceso" the peak of the whole process (the data set included) and "paginas_vivas" the
// most pages held at once.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/report/spool.h"

namespace {

using namespace report;

// Rows of 5 mm on a letter page with 10 mm margins and a 14 mm header: 46 rows a page, plus the
// group bands. Groups of 300 rows: 162 groups give about a thousand pages.
constexpr int kFilasPorGrupo = 300;

Data datos(int grupos)
{
    Data d({"tdo_tipo", "tri_codigo", "art_descripcion", "cantidad", "monto"});
    for (int g = 0; g < grupos; ++g)
        for (int i = 0; i < kFilasPorGrupo; ++i)
            d.addRow({QStringLiteral("T%1").arg(g, 4, 10, QChar('0')), g * kFilasPorGrupo + i,
                      QStringLiteral("ARTICULO DE PRUEBA NUMERO %1").arg(i), double(i % 17),
                      (i % 97) * 12.35});
    return d;
}

// The report of about that many pages, with its data.
void armar(Report& r, int paginas)
{
    r.setData(datos(paginas * 162 / 1000));
    r.page().letter().setMargins(10);
    auto& h = r.pageHeader().setHeight(14);
    h.label(QStringLiteral("REPORTE DE MOVIMIENTOS")).size(120, 6).bold();
    h.system(SystemValue::PrintDate).at(150, 0).size(45, 5);
    h.system(SystemValue::PageOfPages)
        .setText(QStringLiteral("Pag.: %1 de %2"))
        .at(150, 5)
        .size(45, 5);
    h.line(0, 13, 195.9, 13);
    auto& g = r.addGroup(QStringLiteral("grpTipo"), QStringLiteral("tdo_tipo"));
    g.header().setHeight(6).field(QStringLiteral("tdo_tipo")).size(40, 5).bold();
    g.footer().setHeight(6).label(QStringLiteral("Total:")).at(100, 0).size(20, 5).bold();
    g.footer()
        .calc(CalcKind::Sum, QStringLiteral("monto"))
        .setReset(ResetOn::Group, QStringLiteral("grpTipo"))
        .setFormat(QStringLiteral("#,0.00"))
        .at(150, 0)
        .size(40, 5)
        .alignRight();
    auto& d = r.detail().setHeight(5);
    d.field(QStringLiteral("tri_codigo")).setFormat(QStringLiteral("#####")).size(20, 5);
    d.field(QStringLiteral("art_descripcion")).at(22, 0).size(80, 5);
    d.field(QStringLiteral("cantidad"))
        .setFormat(QStringLiteral("###,##0"))
        .at(105, 0)
        .size(20, 5)
        .alignRight();
    d.field(QStringLiteral("monto"))
        .setFormat(QStringLiteral("#,0.00"))
        .at(128, 0)
        .size(30, 5)
        .alignRight();
    d.calc(CalcKind::Sum, QStringLiteral("monto"))
        .setFormat(QStringLiteral("#,0.00"))
        .at(160, 0)
        .size(35, 5)
        .alignRight();
    r.summary()
        .setHeight(8)
        .calc(CalcKind::Sum, QStringLiteral("monto"))
        .setFormat(QStringLiteral("#,0.00"))
        .at(150, 0)
        .size(40, 5);
}

// Memory of the process from Linux's own accounting, in kilobytes.
long statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').first().toLong();
    return 0;
}

// Starts the peak again from what is resident now, so each case measures its own peak. Memory
// an earlier case freed goes back to the system first, or this case would reuse it unseen.
void resetPeak()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

struct Medida {
    long antes = 0;
    void empezar()
    {
        resetPeak();
        Page::resetPeak();
        antes = statusKb("VmRSS");
    }
    void anotar(benchmark::State& state) const
    {
        const long pico = statusKb("VmHWM");
        state.counters["MB_proceso"] = benchmark::Counter(pico / 1024.0);
        state.counters["MB_reporte"] = benchmark::Counter((pico - antes) / 1024.0);
        state.counters["paginas_vivas"] = benchmark::Counter(Page::peakAlive());
    }
};

// Counts the pages and lets them go: the generation alone.
class Contador : public PageSink {
  public:
    void start(const PageFormat&) override {}
    void page(Page&&, int) override {}
    void finish(int pageCount) override { paginas += pageCount; }
    int paginas = 0;
};


void BM_ReporteDeGruposAPdf(benchmark::State& state)
{
    Report r(QStringLiteral("movimientos"));
    armar(r, static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("movimientos.pdf"));
    Medida m;
    m.empezar();
    int paginas = 0;
    for (auto _ : state) {
        r.exportPdf(pdf);
        paginas += r.pageNumber();
    }
    m.anotar(state);
    state.counters["paginas"] = benchmark::Counter(paginas / double(state.iterations()));
    state.counters["paginas/s"] = benchmark::Counter(paginas, benchmark::Counter::kIsRate);
    state.counters["MB_pdf"] = benchmark::Counter(QFile(pdf).size() / 1048576.0);
}
BENCHMARK(BM_ReporteDeGruposAPdf)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_SoloGeneracion(benchmark::State& state)
{
    Report r(QStringLiteral("movimientos"));
    armar(r, static_cast<int>(state.range(0)));
    Medida m;
    m.empezar();
    Contador paginas;
    for (auto _ : state) r.generate(Device::Pdf, paginas);
    m.anotar(state);
    state.counters["paginas/s"] = benchmark::Counter(paginas.paginas, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoloGeneracion)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// What the preview does: the pages go to its spool file, and the one shown is read back.
void BM_VistaPrevia(benchmark::State& state)
{
    Report r(QStringLiteral("movimientos"));
    armar(r, static_cast<int>(state.range(0)));
    Medida m;
    m.empezar();
    int paginas = 0;
    double archivo = 0;
    for (auto _ : state) {
        SpoolSink vista;
        r.generate(Device::Screen, vista);
        const QImage ultima = renderPage(vista.spool.at(vista.count - 1), vista.count - 1,
                                         vista.count, vista.format.pageSize, 96);
        benchmark::DoNotOptimize(ultima.constBits());
        paginas += vista.count;
        archivo = vista.spool.bytes() / 1048576.0;
    }
    m.anotar(state);
    state.counters["paginas/s"] = benchmark::Counter(paginas, benchmark::Counter::kIsRate);
    state.counters["MB_spool"] = benchmark::Counter(archivo);
}
BENCHMARK(BM_VistaPrevia)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Fonts are measured through Qt Gui: an application must exist, with or without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
