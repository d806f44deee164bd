// Report engine throughput: a group report of about a thousand letter pages, generated and
// written as PDF. The "paginas/s" counter is the figure to watch.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "platform/report/document.h"
#include "platform/report/report.h"

namespace {

using namespace report;

// Rows of 5 mm on a letter page with 10 mm margins and a 14 mm header: 46 rows a page, plus the
// group bands. 48,600 rows in 162 groups give about a thousand pages.
constexpr int kGrupos = 162;
constexpr int kFilasPorGrupo = 300;

Data datos()
{
    Data d({"tdo_tipo", "tri_codigo", "art_descripcion", "cantidad", "monto"});
    for (int g = 0; g < kGrupos; ++g)
        for (int i = 0; i < kFilasPorGrupo; ++i)
            d.addRow({QStringLiteral("T%1").arg(g, 3, 10, QChar('0')), g * kFilasPorGrupo + i,
                      QStringLiteral("ARTICULO DE PRUEBA NUMERO %1").arg(i), double(i % 17),
                      (i % 97) * 12.35});
    return d;
}

void armar(Report& r)
{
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

void BM_ReporteDeGruposAPdf(benchmark::State& state)
{
    Report r(QStringLiteral("movimientos"));
    armar(r);
    r.setData(datos());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("movimientos.pdf"));
    int paginas = 0;
    for (auto _ : state) {
        const Document doc = r.generate(Device::Pdf);
        doc.writePdf(pdf);
        paginas += doc.pageCount();
    }
    state.counters["paginas"] = benchmark::Counter(paginas / double(state.iterations()));
    state.counters["paginas/s"] = benchmark::Counter(paginas, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReporteDeGruposAPdf)->Unit(benchmark::kSecond)->Iterations(2);

void BM_SoloGeneracion(benchmark::State& state)
{
    Report r(QStringLiteral("movimientos"));
    armar(r);
    r.setData(datos());
    int paginas = 0;
    for (auto _ : state) paginas += r.generate(Device::Pdf).pageCount();
    state.counters["paginas/s"] = benchmark::Counter(paginas, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoloGeneracion)->Unit(benchmark::kSecond)->Iterations(2);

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
