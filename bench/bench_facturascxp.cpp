// Posting of supplier invoices: 1,000 pending invoices of 3 instalments (in three locations) and
// 10 article lines, each posted in its own transaction into payables, accounting lines and
// article costs (documents per second), beside 1,000 inventory documents of 10 lines posted
// through the stock engine in the same run. SQLite, and PostgreSQL when QUIMBO_PG_DSN names a
// server (scripts/pg-cluster build/bench/bench_facturascxp).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>

#include "comun.h"
#include "core/database/esquemas.h"
#include "inventory/posteoinventario.h"
#include "platform/ui/messages.h"
#include "purchasing/posteofacturascxp.h"

namespace {

constexpr int kDocumentos = 1000;
constexpr int kLineas = 10;
constexpr int kCuotas = 3;

QString articulo(int i)
{
    return QString("P%1").arg(i, 3, 10, QChar('0'));
}

struct Entorno : bench::BaseDatos {
    // The last document number handed out. It only grows, so a later batch never collides with
    // documents that an earlier one left in the tables.
    qint64 siguiente = 0;

    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        gs_mon_codigo = "RD$";
        db::Connection& c = datos->principal();
        bench::llenar(c,
                      "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion,"
                      " unm_codigo)",
                      kLineas, 5, [](int i) {
                          return QVariantList{"01", "01", articulo(i),
                                              QString("ARTICULO " + articulo(i)), "UND"};
                      });
        // A million units on hand at a cost of 10 in each of the three cost columns, so that the
        // batches change the stock of the ten articles only slightly.
        bench::llenar(c,
                      "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo,"
                      " art_codigo, ara_existencia, ara_costo_promedio, ara_ultimo_costo,"
                      " ara_costo_estandar)",
                      kLineas, 8, [](int i) {
                          return QVariantList{"01", "01", "01", articulo(i), 1000000.0,
                                              10.0, 10.0, 10.0};
                      });
        // The two types separate the two paths: FG affects payables and not stock, BE affects
        // stock and not payables.
        c.execRaw("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion,"
                  " tdo_tipo, tdo_entrada_salida, tdo_afecta_existencia, tdo_afecta_cxp,"
                  " tdo_estado) values ('01', 'FG', 'GASTOS', 'CO', 'E', 'N', 'S', 'A'),"
                  " ('01', 'BE', 'ENTRADA', 'AJ', 'E', 'S', 'N', 'A')");
    }

    // Pending invoices and inventory documents numbered from siguiente + 1.
    QList<qint64> pendientes()
    {
        db::Connection& c = datos->principal();
        // The first batch takes 1 to 1,000 and the second 1,001 to 2,000. Invoices and inventory
        // documents use the same numbers and are told apart by their type.
        const qint64 desde = siguiente + 1;
        siguiente += kDocumentos;
        // The amount of 300 is the three instalments of 100 written below; a change to kCuotas or
        // to the instalment has to be carried over here.
        bench::llenar(c,
                      "insert into facturas_cxp (cia_codigo, loc_codigo, tdo_codigo, fcp_codigo,"
                      " fcp_fecha, sup_codigo, fcp_referencia, fcp_monto, fcp_cantidad_cuotas,"
                      " cpa_codigo, fcp_estado)",
                      kDocumentos, 11, [&](int i) {
                          return QVariantList{"01", "01", "FG", desde + i, QDate(2026, 1, 1),
                                              "S1", "F", 300.0, kCuotas, "30", "P"};
                      });
        bench::llenar(c,
                      "insert into facturas_cxp_detalle (cia_codigo, loc_codigo, tdo_codigo,"
                      " fcp_codigo, fcd_cuota_numero, fcd_cuota_numero_s, fcd_fecha_vence,"
                      " fcd_monto_cuota, loc_destino, fcd_estado)",
                      kDocumentos * kCuotas, 10, [&](int i) {
                          // Instalments run fastest: i = 7 is instalment 2 of the third invoice,
                          // due 60 days after January 1, on March 2, at location "02". The
                          // location is built with one leading zero, so it holds for up to nine
                          // instalments.
                          const int k = i % kCuotas + 1;
                          return QVariantList{"01", "01", "FG", desde + i / kCuotas, k,
                                              QString::number(k), QDate(2026, 1, 1).addDays(30 * k),
                                              100.0, QString("0%1").arg(k), "P"};
                      });
        bench::llenar(c,
                      "insert into factura_cxp_articulo (cia_codigo, loc_codigo, tdo_codigo,"
                      " fcp_codigo, fcp_item, art_codigo, cantidad, costo_unitario, costo_total)",
                      kDocumentos * kLineas, 9, [&](int i) {
                          // Line i belongs to document i / 10 and has item i % 10 + 1, so each
                          // invoice takes each of the ten articles once. The total is the quantity
                          // times the unit cost, 2 x 0.01.
                          return QVariantList{"01", "01", "FG", desde + i / kLineas,
                                              i % kLineas + 1, articulo(i % kLineas), 2.0, 0.01,
                                              0.02};
                      });
        bench::llenar(c,
                      "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo,"
                      " tri_codigo, tri_fecha, alm_codigo, tri_estado, mon_tasa)",
                      kDocumentos, 8, [&](int i) {
                          return QVariantList{"01", "01", "BE", desde + i, QDate(2026, 1, 1),
                                              "01", "P", 1.0};
                      });
        bench::llenar(c,
                      "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo,"
                      " tri_codigo, dti_item, alm_codigo, tpi_codigo, art_codigo, dti_cantidad,"
                      " dti_costo_unitario, dti_estado)",
                      kDocumentos * kLineas, 11, [&](int i) {
                          return QVariantList{"01", "01", "BE", desde + i / kLineas,
                                              i % kLineas + 1, "01", "01", articulo(i % kLineas),
                                              1.0, 11.0, "P"};
                      });
        QList<qint64> r;
        // siguiente has already been moved on, so it is the last number of this batch and the
        // range includes it.
        for (qint64 n = desde; n <= siguiente; ++n) r << n;
        return r;
    }

    // The statement must name its result n, the column read back here.
    qint64 contar(const QString& sql)
    {
        db::Query q(datos->principal(), sql);
        q.open();
        return q.integer("n");
    }
};

std::unique_ptr<Entorno> g_entorno;

// Each iteration needs fresh pending documents, since posting uses them up. They are written with
// the timer stopped, and both kinds are written whichever of the two is measured.
void BM_Posteo(benchmark::State& state, db::Engine m, bool facturas)
{
    Entorno& e = bench::entornoDe(g_entorno, m);
    db::Connection& c = e.datos->principal();
    for (auto _ : state) {
        state.PauseTiming();
        const QList<qint64> docs = e.pendientes();
        state.ResumeTiming();
        for (qint64 n : docs) {
            const bool ok = facturas ? ActualizarFacturaCxp(c, "FG", n) == PosteoCxp::Actualizado
                                     : ActualizarMovimiento(c, "BE", n) == Posteo::Actualizado;
            // This marks the result as failed but does not leave the loop; the remaining documents
            // are still posted.
            if (!ok) state.SkipWithError("un documento no se posteo");
        }
        state.PauseTiming();
        // Compares the payables with three per number handed out: 3,000 after the first batch.
        // This holds only while the invoices of each batch in this environment have been posted.
        // An inventory run moves siguiente on and leaves its invoices pending, so in a shared
        // environment it must come after the invoice run.
        if (facturas &&
            e.contar("select count(*) as n from transacciones_cxp where tdo_codigo = 'FG'") !=
                e.siguiente * kCuotas)
            state.SkipWithError("faltan cuentas por pagar");
        // The library stops the timer itself when the loop ends and expects to find it running.
        state.ResumeTiming();
    }
    state.counters["documentos/s"] =
        benchmark::Counter(double(kDocumentos) * state.iterations(), benchmark::Counter::kIsRate);
}

void registrar(db::Engine m)
{
    const std::string motor = bench::nombreMotor(m).toStdString();
    // Invoices come first, as the count of payables in BM_Posteo relies on no earlier batch having
    // been left unposted.
    for (const bool facturas : {true, false})
        benchmark::RegisterBenchmark(
            ((facturas ? "PosteoFacturasCxp/" : "PosteoInventario10Lineas/") + motor).c_str(),
            [m, facturas](benchmark::State& s) { BM_Posteo(s, m, facturas); })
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
    // Destroys the environment before app goes away at the end of main.
    g_entorno.reset();
    return 0;
}
