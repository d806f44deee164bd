// Check printing: a thousand checks laid out on the renderer and written as PDF, each its own
// report as the printing run does. Layout "14" (check and two stubs with accounting lines) goes
// through the PDF export; layout "21" (the whole check on plain paper, two copies, each a pass of
// its own) through the printer path with a PDF file standing in for the printer. "cheques/s" is
// the figure to read beside "paginas/s" of bench_report.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include "banks/reports/repcheques.h"
#include "platform/report/report.h"

namespace {

constexpr int kCheques = 1000;

ChequeImpresion cheque(int n)
{
    ChequeImpresion k;
    k.bat_numero = 1000 + n;
    k.bat_numero_formulario = 5000 + n;
    k.fecha = QDate(2024, 3, 5);
    k.beneficiario = QStringLiteral("SUPLIDOR DE PRUEBA %1 SRL").arg(n);
    k.monto = 1234.56 + n;
    k.concepto = QStringLiteral("Pago Factura(s) No.: F-%1, F-%2").arg(n).arg(n + 1);
    k.cta_descripcion = QStringLiteral("CUENTA OPERATIVA");
    k.nombreBanco = QStringLiteral("BANCO DE PRUEBA");
    k.cuentaNumero = QStringLiteral("100-200-3");
    k.conceptoDebCre = QStringLiteral("PAGO A SUPLIDORES");
    for (const char* cat : {"2101", "2101", "6101", "1101"}) {
        LineaContableBanco l;
        l.loc_codigo = QStringLiteral("01");
        l.cat_codigo = QString::fromLatin1(cat);
        l.cat_descripcion = QStringLiteral("CUENTA ") + l.cat_codigo;
        l.debito = l.cat_codigo == "1101" ? 0 : k.monto / 3;
        l.credito = l.cat_codigo == "1101" ? k.monto : 0;
        k.contables << l;
    }
    return k;
}

void BM_ChequesAPdf(benchmark::State& state)
{
    const QString codigo = state.range(0) == 14 ? QStringLiteral("14") : QStringLiteral("21");
    const DisenoCheque* d = BuscarDisenoCheque(DisenosRegistroCheques(), codigo);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cheque.pdf"));
    if (codigo == "21")
        report::setPrinterChooser([&](QPrinter& p, QWidget*) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return true;
        });
    int cheques = 0;
    for (auto _ : state) {
        for (int n = 0; n < kCheques; ++n) {
            ReporteCheque r(*d, cheque(n));
            if (codigo == "21")
                r.reporte().printToPrinter();
            else
                r.reporte().exportPdf(pdf);
            ++cheques;
        }
    }
    report::setPrinterChooser({});
    state.counters["cheques/s"] = benchmark::Counter(cheques, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ChequesAPdf)->Arg(14)->Arg(21)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
