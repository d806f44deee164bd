// The large cash reconciliation over 200,000 movements of 20 desks, from the query to the PDF
// file, beside the raw query of the same movements, on SQLite, and on PostgreSQL when
// QUIMBO_PG_DSN names a server (scripts/pg-cluster build/bench/bench_cuadrecaja starts one).
// Reports the seconds and pages per second of the report, the seconds of the raw query and the
// report's time over the query's; before running it checks that the movement query of a desk
// reads the index on (cia_codigo, caj_codigo, trs_fecha) and prints the plan.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

#include "comun.h"
#include "core/database/esquemas.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"
#include "pos/cuadrecaja.h"
#include "pos/reports/reportecuadrecaja.h"

namespace {

// Loads a synthetic set of desk movements, checks the query plan, then times the chain from
// reconciliation result to paged PDF against a plain read of the same rows. main walks the
// engines, asks planUsaIndice about the loaded database and registers cuadreGrande, which fetches
// its Entorno again through entorno() when the benchmark runs. The raw read and the report both
// take their range from Entorno::criterios(), so their row counts can be compared. g_entorno is
// shared by the plan check and the measurement, and main empties it before returning.
constexpr int kCajas = 20;
constexpr int kMovimientos = 200000;
constexpr int kDias = 10;
const QDate kDesde(2026, 5, 1);
// planUsaIndice looks for this exact text in the plan, so a renamed index makes the check fail. At
// 54 characters it fits PostgreSQL's 63-byte limit for identifiers and is printed whole.
const char* const kIndice = "ix_cuadre_caja_detalle_cia_codigo_caj_codigo_trs_fecha";

QString caja(int i)
{
    // Pads to two digits, so 7 gives "C07", the desk named in planUsaIndice, and text order is
    // also numeric order for the 20 desks.
    return QString("C%1").arg(i, 2, 10, QChar('0'));
}

struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        db::Connection& cn = c();
        // Puts the localities in division D1, the one criterios() asks for; the raw query reaches
        // its movements only through localities of that division.
        cn.execRaw("update localidades set div_codigo = 'D1'");
        cn.execRaw("update tipos_documentos set tdo_ind_cuadre_caja = 'S'");
        for (const auto& [tdo, tipo] : {std::pair{"FCJ", "FT"}, std::pair{"RCJ", "RI"},
                                        std::pair{"DCJ", "NC"}}) {
            db::Query q(cn);
            q.sql("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,")
                .sql("       tdo_ind_cuadre_caja) values ('01', :tdo, :des, :tipo, 'S')")
                .bind("tdo", QString(tdo))
                .bind("des", QString(QString("DOCUMENTO ") + tdo))
                .bind("tipo", QString(tipo))
                .exec();
        }
        for (const char* fpa : {"EF", "TJ", "CK"}) {
            db::Query q(cn);
            q.sql("insert into formas_pago (cia_codigo, fpa_codigo, fpa_descripcion)")
                .sql("values ('01', :fpa, :des)")
                .bind("fpa", QString(fpa))
                .bind("des", QString(QString("FORMA ") + fpa))
                .exec();
        }
        bench::llenar(cn,
                      "insert into caja (cia_codigo, loc_codigo, caj_codigo, caj_descripcion,"
                      " caj_estado, caj_turno, caj_ultimo_desembolso)",
                      kCajas, 7, [](int i) {
                          return QVariantList{"01", "01", caja(i), QString("CAJA " + caja(i)), "A", "1", 0};
                      });
        bench::llenar(cn,
                      "insert into cuadre_caja_moneda (cia_codigo, div_codigo, loc_codigo,"
                      " usr_codigo, caj_codigo, mon_codigo, cca_fecha_inicio, cca_hora_inicio,"
                      " cca_turno, cca_balance_inicial, cca_total_ingreso, cca_estado, total)",
                      kCajas, 13, [](int i) {
                          return QVariantList{"01",     "D1",   "01", "CAJERO", caja(i),
                                              "RD",     kDesde, "0800", "1", 1000.0,
                                              0.0,      "A",    50000.0 + i};
                      });
        static const char* const tipos[] = {"FCJ", "FCJ", "RCJ", "DCJ"};
        static const char* const formas[] = {"EF", "EF", "TJ", "CK"};
        bench::llenar(cn,
                      "insert into cuadre_caja_detalle (cia_codigo, loc_codigo, tdo_codigo,"
                      " trs_numero, ccd_item, caj_codigo, fpa_codigo, usr_codigo, trs_fecha,"
                      " trs_hora, trs_monto, mon_codigo, ccd_estado, ccd_turno,"
                      " cliente_suplidor_beneficiario)",
                      kMovimientos, 15, [](int i) {
                          // The row number alone decides the values, so each load is identical.
                          // Days change every 7 rows and payment forms every 20. Since 4 divides
                          // 20, a desk has a single document type: C02 gets only RCJ. One row in
                          // 50 is marked 'R', 4,000 in all, and these fall on desks C00 and C10
                          // because multiples of 50 leave 0 or 10 when divided by 20.
                          return QVariantList{"01",
                                              "01",
                                              tipos[i % 4],
                                              i + 1,
                                              1,
                                              caja(i % kCajas),
                                              formas[(i / kCajas) % 4],
                                              "CAJERO",
                                              kDesde.addDays((i / 7) % kDias),
                                              "1000",
                                              10.0 + i % 900,
                                              "RD",
                                              i % 50 ? "A" : "R",
                                              "1",
                                              QString("CLIENTE %1").arg(i % 5000)};
                      });
        estadisticas();
    }

    CriteriosCuadre criterios() const
    {
        CriteriosCuadre k;
        k.cia_codigo = "01";
        k.div_codigo = "D1";
        k.desde = kDesde;
        // The upper bound is inclusive: ten days from May 1 end on May 10, the last day the loader
        // produces.
        k.hasta = kDesde.addDays(kDias - 1);
        return k;
    }
};

std::unique_ptr<Entorno> g_entorno;

Entorno& entorno(db::Engine m)
{
    return bench::entornoDe(g_entorno, m);
}

// The reconciliation's selection of one desk, as the counting and closing screens make it, read
// through the engine's own plan: it must use the desk's index.
bool planUsaIndice(db::Connection& c, db::Engine m)
{
    // The day is written as a half-open range on the bare column, which lets an index ending in
    // trs_fecha be searched by range after the two equalities.
    const QString sql =
        "select * from viewcuadre_caja_detalle where cia_codigo = '01' and caj_codigo = 'C07'"
        " and trs_fecha >= '2026-05-03' and trs_fecha < '2026-05-04'"
        " and coalesce(ccd_estado, '') <> 'R'";
    db::Query q(c);
    // The engines differ in both the keyword and the result: SQLite's "explain query plan" returns
    // its text in the column "detail", PostgreSQL's "explain" in "QUERY PLAN".
    q.sql(m == db::Engine::Sqlite ? QString("explain query plan " + sql) : QString("explain " + sql)).open();
    QStringList plan;
    for (const db::Row& f : q.rows())
        plan << f.str(m == db::Engine::Sqlite ? "detail" : "QUERY PLAN");
    std::printf("%s plan:\n  %s\n", qPrintable(bench::nombreMotor(m)),
                qPrintable(plan.join("\n  ")));
    // The index may appear in any step of the plan, so all the lines are joined before searching.
    return plan.join(" ").contains(kIndice);
}

// The same movements as the report, read by the engine without our layer's work on them: the
// rows of the view in the report's order, every column fetched.
double consultaCruda(db::Connection& c, const CriteriosCuadre& k, int& filas)
{
    // The clock starts before prepare, so the time covers preparing, executing and fetching.
    QElapsedTimer reloj;
    reloj.start();
    QSqlQuery q(c.handle());
    // Forward-only reading spares Qt from keeping the rows already passed, which would add memory
    // work to the baseline.
    q.setForwardOnly(true);
    q.prepare("select * from viewcuadre_caja_detalle where cia_codigo = ? and"
              " coalesce(ccd_estado, '') <> 'R' and loc_codigo in (select loc_codigo from"
              " localidades where cia_codigo = ? and div_codigo = ?) and trs_fecha >= ? and"
              " trs_fecha < ? order by cia_codigo, mon_codigo, caj_codigo, fpa_codigo,"
              " tdo_codigo, trs_numero, ccd_item");
    // The placeholders are positional, and the company is bound twice: once for the movements and
    // once for the subquery on localities.
    q.addBindValue(k.cia_codigo);
    q.addBindValue(k.cia_codigo);
    q.addBindValue(k.div_codigo);
    q.addBindValue(k.desde);
    // Turns the inclusive end into the exclusive bound of "trs_fecha <": May 10 becomes May 11, so
    // the whole last day is read.
    q.addBindValue(k.hasta.addDays(1));
    q.exec();
    filas = 0;
    const int columnas = q.record().count();
    while (q.next()) {
        // The values are discarded; asking for them makes the driver deliver each column, as a
        // real reader would need.
        for (int i = 0; i < columnas; ++i) q.value(i);
        ++filas;
    }
    return reloj.nsecsElapsed() / 1e9;
}

void cuadreGrande(benchmark::State& state, db::Engine m)
{
    Entorno& e = entorno(m);
    const CriteriosCuadre k = e.criterios();
    const QString pdf = e.carpeta.filePath("cuadre.pdf");
    int paginas = 0, filasCrudas = 0;
    double segundos = 0, consulta = 0;
    for (auto _ : state) {
        // Runs before the report's clock starts. The time shown by the benchmark library therefore
        // includes this read, while the counter "segundos" does not.
        consulta = consultaCruda(e.c(), k, filasCrudas);
        QElapsedTimer reloj;
        reloj.start();
        const ResultadoCuadre r = CalcularCuadre(e.c(), k, true);
        EncabezadoCuadre enc;
        enc.rango = "Desde: " + k.desde.toString("dd/MM/yyyy") + "    Hasta: " +
                    k.hasta.toString("dd/MM/yyyy");
        enc.turno = "";
        auto rp = ReporteCuadreGrande(r, enc, false, true);
        report::PdfFile archivo(pdf, report::formatOf(*rp));
        {
            // The inner block ends the writer's life before archivo.commit() is called.
            report::DeviceWriter salida(archivo.writer(), 1);
            // Passes each call on to the real writer and counts the pages on the way, so the count
            // comes from the pages actually delivered.
            struct Contar : report::PageSink {
                report::PageSink& destino;
                int paginas = 0;
                explicit Contar(report::PageSink& d) : destino(d) {}
                void start(const report::PageFormat& f) override { destino.start(f); }
                void page(report::Page&& p, int i) override
                {
                    ++paginas;
                    destino.page(std::move(p), i);
                }
                void finish(int n) override { destino.finish(n); }
            } contar(salida);
            rp->generate(report::Device::Pdf, contar);
            // Copied out here because contar is destroyed at the end of the block.
            paginas = contar.paginas;
        }
        archivo.commit();
        // Read after the commit, so the time covers the calculation, the layout and the finished
        // file.
        segundos = reloj.nsecsElapsed() / 1e9;
        // The comparison only means something if both sides read the same movements. With the
        // loaded data the raw query should see 200,000 less the 4,000 marked 'R', that is 196,000.
        if (r.movimientos.size() != filasCrudas) state.SkipWithError("filas distintas");
    }
    state.counters["movimientos"] = filasCrudas;
    state.counters["paginas"] = paginas;
    // The times are assigned in the loop, not added up, so they belong to the last iteration; main
    // fixes the count at one.
    state.counters["segundos"] = segundos;
    state.counters["paginas_por_segundo"] = segundos > 0 ? paginas / segundos : 0;
    state.counters["consulta_cruda_s"] = consulta;
    state.counters["reporte_sobre_consulta"] = consulta > 0 ? segundos / consulta : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value set
    // by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Laying out text for a PDF needs Qt's font support, which a plain QCoreApplication does not
    // provide.
    QApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    QList<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) motores << db::Engine::Postgres;
    int rc = 0;
    for (db::Engine m : motores) {
        // This call already builds and fills the database, outside any measurement. A failed check
        // sets the exit code to 1 but still lets the benchmark run.
        if (!planUsaIndice(entorno(m).c(), m)) {
            std::printf("%s: the desk's movement query does not use %s\n",
                        qPrintable(bench::nombreMotor(m)), kIndice);
            rc = 1;
        }
        // The lambda copies m because it runs after this loop has ended. A single iteration is
        // fixed, otherwise the library would choose the count itself.
        benchmark::RegisterBenchmark(
            QString("CuadreCajaGrandePdf/" + bench::nombreMotor(m)).toStdString().c_str(),
            [m](benchmark::State& s) { cuadreGrande(s, m); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // As a global, the environment would otherwise be destroyed after main returns, when app no
    // longer exists.
    g_entorno.reset();
    return rc;
}
