// The tax authority's monthly sales files over a large history: one month of invoices selected
// out of 200,000 and written as the 608 file (annulled receipts) and the 607 workbook (view607),
// in rows per second. SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/pg-cluster build/bench/bench_ncfventas).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "comun.h"
#include "core/esquemas.h"
#include "invoicing/ncfventas.h"
#include "platform/office/fixedtext.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kFacturas = 200000;
constexpr int kMeses = 20;  // the history spreads over this many months, 10,000 invoices each
const QDate kInicio(2025, 1, 1);

struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        db::Connection& c = datos->principal();
        c.execRaw("update companias set cia_rnc = '101000001' where cia_codigo = '01'");
        c.execRaw("update localidades set loc_tipo_impresion = 'NoFiscal' where cia_codigo = '01'");
        c.execRaw(
            "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,"
            " tdo_ind_ncf, tdo_afecta_cxc, tdo_estado) values ('01', 'FN', 'FACTURA', 'FA', 'S',"
            " 'N', 'A')");
        c.execRaw(
            "insert into comprobantes_fiscales (cia_codigo, ncf_codigo, ncf_descripcion,"
            " ncf_estado) values ('01', 'B02', 'CONSUMIDOR FINAL', 'A')");
        c.execRaw(
            "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_rnc, clt_estado)"
            " values ('01', 'C1', 'CLIENTE', '131000001', 'A')");
        // One invoice in fifty annulled: the 608 lists those, the 607 the rest.
        bench::llenar(c,
                      "insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,"
                      " fac_fecha, clt_codigo, clt_nombres, fac_bruto, fac_descuento,"
                      " fac_subtotal, fac_impuesto, fac_neto, fac_estado, mon_codigo, mon_tasa,"
                      " ncf_codigo, fac_ncf)",
                      kFacturas, 17, [](int i) {
                          const QDate fecha = kInicio.addMonths(i % kMeses).addDays((i / kMeses) % 28);
                          return QVariantList{"01", "01", "FN", i + 1, fecha, "C1", "CLIENTE",
                                              100.0, 0.0, 100.0, 18.0, 118.0,
                                              i % 50 == 0 ? "R" : "A", "RD", 1.0, "B02",
                                              QString("B02%1").arg(i + 1, 8, 10, QChar('0'))};
                      });
        estadisticas();
    }

    FiltroNCF mes(bool rechazadas) const
    {
        const QDate desde = kInicio.addMonths(kMeses / 2);
        return {"01", desde, desde.addMonths(1).addDays(-1), {}, {}, rechazadas, false};
    }
};

Entorno& entorno(db::Engine m)
{
    static std::unique_ptr<Entorno> e[2];
    auto& p = e[m == db::Engine::Sqlite ? 0 : 1];
    if (!p) p = std::make_unique<Entorno>(m);
    return *p;
}

void Archivo608Mes(benchmark::State& state, db::Engine m)
{
    Entorno& e = entorno(m);
    const FiltroNCF f = e.mes(true);
    qint64 filas = 0;
    for (auto _ : state) {
        auto q = ConsultaFacturasNCF(e.c(), f);
        QList<ComprobanteAnulado> anulados;
        QString rnc;
        for (const db::Row& r : q->abrir().rows()) {
            rnc = r.str("cia_rnc");
            anulados.append({r.str("fac_ncf"), r.date("fac_fecha")});
        }
        office::TextFileWriter::writeLines(Archivo608(f.hasta), Lineas608(rnc, f.hasta, anulados));
        filas += anulados.size();
    }
    state.counters["filas/s"] = benchmark::Counter(static_cast<double>(filas), benchmark::Counter::kIsRate);
}

void Libro607Mes(benchmark::State& state, db::Engine m)
{
    Entorno& e = entorno(m);
    const FiltroNCF f = e.mes(false);
    qint64 filas = 0;
    for (auto _ : state) {
        auto q = Consulta607(e.c(), f);
        const db::Query& r = q->abrir();
        EscribirLibro607({}, Archivo607(f.hasta), r);
        filas += r.recordCount();
    }
    state.counters["filas/s"] = benchmark::Counter(static_cast<double>(filas), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores) {
        const std::string n = bench::nombreMotor(m).toStdString();
        benchmark::RegisterBenchmark(("Archivo608UnMes/" + n).c_str(),
                                     [m](benchmark::State& s) { Archivo608Mes(s, m); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Libro607UnMes/" + n).c_str(),
                                     [m](benchmark::State& s) { Libro607Mes(s, m); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
