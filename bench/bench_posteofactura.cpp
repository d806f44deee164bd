// Sales invoices of 20 lines written and posted per second, one transaction each: the invoice's
// rows as its save leaves them (header, lines, payment form) and its posting (stock exit of every
// line, receivable instalment, customer balance, states). Beside it the engine's own client
// writes the same rows with statements prepared once (the stock of each line moved and read back
// in one statement, the inventory lines in one), and the ratio closes the report. SQLite, and
// PostgreSQL when QUIMBO_PG_DSN names a server (scripts/pg-cluster
// build/bench/bench_posteofactura).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cmath>

#include "comun.h"
#include "core/database/esquemas.h"
#include "crudo.h"
#include "invoicing/posteofactura.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kFacturas = 200;
constexpr int kLineas = 20;
// Far above what a run consumes: each invoice takes one unit of each article, so 200 invoices
// lower each stock row by 200.
constexpr double kExistenciaInicial = 1000000;

// Article code for index i, from V000 to V019 with 20 lines. The catalogue, the stock rows and
// both ways of writing an invoice call it, which keeps their codes in step.
QString articulo(int i)
{
    return QString("V%1").arg(i, 3, 10, QChar('0'));
}

// The raw client's statements, in the order of the enum.
enum Crudas {
    cEncabezado,
    cLineas,
    cPago,
    cTomar,
    cLeerLineas,
    cMover,
    cInventario,
    cInventarioLineas,
    cCxc,
    cBalance,
    cEstadoFactura,
    cEstadoLineas,
    cEstadoContable,
};

// Builds the SQL texts once for each raw client. Company, location, document type and the line
// amounts are literals; the number, date, articles and totals are parameters.
std::vector<QByteArray> sentenciasCrudas(bool postgres)
{
    QByteArray lineas =
        "insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item,"
        " dfa_fecha, alm_codigo, tpi_codigo, art_codigo, unm_codigo, dfa_cantidad,"
        " dfa_costo_unitario, dfa_costo_total, art_despacho_conduce, dfa_estado) values ";
    QByteArray inventario =
        "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,"
        " dti_item, dti_fecha, alm_codigo, tpi_codigo, art_codigo, unm_codigo, dti_cantidad,"
        " dti_costo_unitario, dti_costo_total, dti_costo_neto, dti_estado) values ";
    // Adds one row of values per line to both multi-row inserts. $1 is the invoice number and $2
    // the date, shared by all rows, so articles start at $3: i = 0 writes item 1 with $3, and i =
    // 19 writes item 20 with $22.
    for (int i = 0; i < kLineas; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        const QByteArray a = "$" + QByteArray::number(i + 3);
        // The comma goes before each row but the first, which leaves no trailing separator to
        // remove.
        lineas += QByteArray(i ? ", " : "") + "('01', '01', 'FR', $1, " + n + ", $2, '01', '01', " +
                  a + ", 'UND', 1, 10, 10, 'N', 'P')";
        inventario += QByteArray(i ? ", " : "") + "('01', '01', 'FR', $1, " + n +
                      ", $2, '01', '01', " + a + ", 'UND', 1, 10, 10, 10, 'A')";
    }
    // Key of one invoice, reused by the pending read and the three state updates; $1 is the
    // invoice number in all of them.
    const QByteArray porFactura =
        " where cia_codigo = '01' and loc_codigo = '01' and tdo_codigo = 'FR' and fac_codigo = $1";
    // The order follows the enum. The pending read adds "for update" for PostgreSQL alone, where
    // it locks the header row; SQLite has no such clause. In the inventory header $3 fills both
    // gross and net cost, and in the receivable it fills both original amount and balance, so a
    // new instalment starts fully unpaid.
    return {
        "insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_fecha,"
        " clt_codigo, cpa_codigo, fac_neto, fac_costo, fac_estado, mon_codigo, mon_tasa)"
        " values ('01', '01', 'FR', $1, $2, 'C1', '30', $3, $4, 'P', 'RD$', 1)",
        lineas,
        "insert into facturas_formas_pago (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,"
        " fpa_item, fpa_codigo, fpa_monto, fpa_estado) values ('01', '01', 'FR', $1, 1, 'EF', $2,"
        " 'P')",
        "select * from facturas" + porFactura + " and fac_estado = 'P'" +
            (postgres ? " for update" : ""),
        "select d.dfa_item, d.alm_codigo, d.art_codigo, d.dfa_cantidad, a.art_controla_existencia"
        " from facturas_detalle d join articulos a on a.cia_codigo = d.cia_codigo"
        " and a.tpi_codigo = d.tpi_codigo and a.art_codigo = d.art_codigo where d.cia_codigo = '01'"
        " and d.loc_codigo = '01' and d.tdo_codigo = 'FR' and d.fac_codigo = $1 order by "
        "d.dfa_item",
        "update articulos_almacen set ara_existencia = coalesce(ara_existencia, 0) - $1"
        " where cia_codigo = '01' and alm_codigo = '01' and tpi_codigo = '01' and art_codigo = $2"
        " returning ara_existencia",
        "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha,"
        " alm_codigo, tri_costo_bruto, tri_costo_neto, tri_estado)"
        " values ('01', '01', 'FR', $1, $2, '01', $3, $3, 'A')",
        inventario,
        "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item,"
        " clt_codigo, cxc_fecha, cxc_monto_original, cxc_balance, cxc_estado)"
        " values ('01', '01', 'FR', $1, 1, 'C1', $2, $3, $3, 'A')",
        "update clientes set clt_balance = coalesce(clt_balance, 0) + $1"
        " where cia_codigo = '01' and clt_codigo = 'C1'",
        "update facturas set fac_estado = 'A'" + porFactura,
        "update facturas_detalle set dfa_estado = 'A'" + porFactura,
        "update facturas_detalle_contable set tdc_estado = 'A'" + porFactura,
    };
}

struct Entorno : bench::BaseDatos {
    // Last invoice number used; both ways of writing an invoice advance it before they insert.
    qint64 siguiente = 0;
    // Empty until the first raw invoice, so a run of the posting side does not open the second
    // client.
    std::unique_ptr<bench::Crudo> crudo;

    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        // These globals carry the same company, location, article type and currency as the
        // literals in the inserts, so the posting and the rows speak of the same data.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "BENCH";
        gs_mon_codigo = "RD$";
        db::Connection& c = datos->principal();
        bench::llenar(c,
                      "insert into articulos (cia_codigo, tpi_codigo, art_codigo,"
                      " art_descripcion, unm_codigo, art_controla_existencia)",
                      kLineas, 6, [](int i) {
                          return QVariantList{"01",        "01",
                                              articulo(i), QString("ARTICULO " + articulo(i)),
                                              "UND",       "S"};
                      });
        // One stock row per article, in warehouse '01'. The average cost of 10 equals the unit
        // cost of the invoice lines, so the cost of goods stays at 10 per unit.
        bench::llenar(c,
                      "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo,"
                      " art_codigo, ara_existencia, ara_costo_promedio, ara_ultimo_costo)",
                      kLineas, 7, [](int i) {
                          return QVariantList{"01", "01", "01", articulo(i), kExistenciaInicial,
                                              10.0, 10.0};
                      });
        c.execRaw(
            "insert into parametros_fac (cia_codigo, par_controlar_existencia_pos)"
            " values ('01', 'S')");
        // Names the document types NC and ND and the collector CO for the receivables side of the
        // company.
        c.execRaw(
            "insert into parametros_cxc (cia_codigo, par_cob_codigo, tdo_nc, tdo_nd)"
            " values ('01', 'CO', 'NC', 'ND')");
        c.execRaw(
            "insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_dias)"
            " values ('01', '30', 30)");
        // The customer of every invoice. No balance is given, and the raw update's coalesce counts
        // a null one as zero.
        c.execRaw(
            "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_estado)"
            " values ('01', 'C1', 'CLIENTE', 'A')");
        // Comes last, once the articles, stock, parameters and customer are in place.
        estadisticas();
    }

    // The same rows through the engine's own client, in one transaction.
    void grabarYActualizarCrudo()
    {
        // Made on first use, after the constructor has loaded the data. PostgreSQL receives the
        // schema name and SQLite the database of the main connection, so the raw client finds the
        // same tables.
        if (!crudo)
            crudo = bench::crudoPara(
                motor == db::Engine::Postgres,
                motor == db::Engine::Postgres ? esquemaPg : datos->principal().params().database,
                sentenciasCrudas(motor == db::Engine::Postgres));
        const QByteArray n = QByteArray::number(++siguiente);
        const QByteArray fecha = "2026-01-15";
        crudo->begin();
        // With 20 lines the net is 100 * 20 = 2000 and the cost 10 * 20 = 200. QByteArray::number
        // keeps six significant digits by default, enough for these totals; much larger ones would
        // be rounded or written with an exponent.
        crudo->run(cEncabezado, {n, fecha, QByteArray::number(100.0 * kLineas),
                                 QByteArray::number(10.0 * kLineas)});
        // Filled in the order of the markers: number, date, then the 20 articles as $3 to $22. The
        // inventory lines number their parameters the same way, so the same vector serves both
        // inserts.
        std::vector<QByteArray> valores{n, fecha};
        for (int i = 0; i < kLineas; ++i) valores.push_back(articulo(i).toUtf8());
        crudo->run(cLineas, valores);
        crudo->run(cPago, {n, QByteArray::number(100.0 * kLineas)});
        // Anything but one matching row means the invoice is missing or no longer in state 'P',
        // and nothing may be posted for it.
        if (crudo->run(cTomar, {n}) != 1) throw std::runtime_error("factura no pendiente");
        crudo->run(cLeerLineas, {n});
        // Takes the one unit of each line from its stock row. The update must hit exactly one row;
        // an article without a row in the warehouse ends the run.
        for (int i = 0; i < kLineas; ++i)
            if (crudo->run(cMover, {"1", articulo(i).toUtf8()}) != 1)
                throw std::runtime_error("sin existencia");
        // The inventory document reuses the invoice's type and number, so header and lines can be
        // matched to the invoice by key.
        crudo->run(cInventario, {n, fecha, QByteArray::number(10.0 * kLineas)});
        crudo->run(cInventarioLineas, valores);
        crudo->run(cCxc, {n, fecha, QByteArray::number(100.0 * kLineas)});
        // Adds the same 2,000 that the receivable has just recorded, which keeps the customer's
        // balance equal to the sum of the instalments.
        crudo->run(cBalance, {QByteArray::number(100.0 * kLineas)});
        // States change last, after stock, inventory and receivable are written, and the commit
        // makes them all visible at once.
        crudo->run(cEstadoFactura, {n});
        crudo->run(cEstadoLineas, {n});
        crudo->run(cEstadoContable, {n});
        crudo->commit();
    }

    // Writes the rows of one 20-line credit invoice and posts it, in one transaction.
    void grabarYActualizar()
    {
        db::Connection& c = datos->principal();
        const qint64 n = ++siguiente;
        // Covers the three inserts and the posting, so an invoice is either written and posted or
        // not committed at all.
        db::Transaction t(c);
        db::Query h(c);
        h.sql("insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_fecha,")
            .sql("  clt_codigo, cpa_codigo, fac_neto, fac_costo, fac_estado, mon_codigo, mon_tasa)")
            .sql("values ('01', '01', 'FR', :n, :fecha, 'C1', '30', :neto, :costo, 'P', 'RD$', 1)")
            .bind("n", n)
            .bind("fecha", QDate(2026, 1, 15))
            .bind("neto", 100.0 * kLineas)
            .bind("costo", 10.0 * kLineas)
            .exec();
        db::Query l(c);
        QStringList filas;
        // Builds one row of values and binds its article in the same pass, so marker and value
        // cannot drift apart: i = 4 writes item 5 with marker :a4, bound to V004. The number and
        // date markers are shared by all rows and bound once below.
        for (int i = 0; i < kLineas; ++i) {
            const QString p = QString::number(i);
            filas << "('01', '01', 'FR', :n, " + QString::number(i + 1) +
                         ", :fecha, '01', '01', :a" + p + ", 'UND', 1, 10, 10, 'N', 'P')";
            l.bind("a" + p, articulo(i));
        }
        l.sql("insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,")
            .sql("  dfa_item, dfa_fecha, alm_codigo, tpi_codigo, art_codigo, unm_codigo,")
            .sql("  dfa_cantidad, dfa_costo_unitario, dfa_costo_total, art_despacho_conduce,")
            .sql("  dfa_estado) values " + filas.join(", "))
            .bind("n", n)
            .bind("fecha", QDate(2026, 1, 15))
            .exec();
        // A single payment row for the full 2,000, the same amount as the header's net.
        db::Query f(c);
        f.sql("insert into facturas_formas_pago (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,")
            .sql("  fpa_item, fpa_codigo, fpa_monto, fpa_estado)")
            .sql("values ('01', '01', 'FR', :n, 1, 'EF', :monto, 'P')")
            .bind("n", n)
            .bind("monto", 100.0 * kLineas)
            .exec();
        // Must follow the inserts: it posts the pending header and lines written above, inside the
        // transaction opened by this method.
        PostearFactura(c, "FR", n);
        t.commit();
    }

    // Sums the stock of all articles, 20,000,000 at the start; only the difference between two
    // readings matters to the caller.
    double existenciaTotal()
    {
        db::Query q(datos->principal(),
                    "select sum(ara_existencia) as total from articulos_almacen");
        q.open();
        return q.dbl("total");
    }
};

void BM_GrabarYActualizarFactura(benchmark::State& state, db::Engine m, bool crudo)
{
    // Each benchmark has its own environment, so raw and posting runs both begin at invoice 1 with
    // full stock. It is destroyed on return, before the report is printed.
    Entorno e(m);
    const std::string nombre = "GrabarYActualizarFactura/" + bench::nombreMotor(m).toStdString() +
                               (crudo ? "/crudo" : "/quimbo");
    double segundos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double antes = e.existenciaTotal();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        // The first error ends the batch. After SkipWithError the loop must be left, hence the
        // break, which also skips adding the time: a failed single round leaves segundos at 0 and
        // no rate is noted.
        try {
            for (int i = 0; i < kFacturas; ++i) {
                if (crudo)
                    e.grabarYActualizarCrudo();
                else
                    e.grabarYActualizar();
            }
        } catch (const db::Error& error) {
            state.SkipWithError(error.text().toStdString().c_str());
            break;
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        // 200 invoices of 20 lines, one unit each, must lower the total by exactly 4,000. A line
        // posted twice or left out shows up here; the tolerance is for summed doubles.
        if (std::abs(antes - e.existenciaTotal() - double(kFacturas) * kLineas) > 0.001)
            state.SkipWithError("la existencia final no cuadra");
        state.ResumeTiming();
    }
    // The library divides this count by elapsed time, wall time here because of UseRealTime. The
    // rate noted below uses only the seconds spent in the batches.
    state.counters["facturas/s"] =
        benchmark::Counter(double(kFacturas) * state.iterations(), benchmark::Counter::kIsRate);
    if (segundos > 0) bench::anotar(nombre, kFacturas * double(state.iterations()) / segundos);
}

void registrar(db::Engine m)
{
    const std::string motor = bench::nombreMotor(m).toStdString();
    // The raw client is registered first. The lambda captures by value because it is called after
    // registrar has returned.
    for (const bool crudo : {true, false})
        benchmark::RegisterBenchmark(
            ("GrabarYActualizarFactura/" + motor + (crudo ? "/crudo" : "/quimbo")).c_str(),
            [m, crudo](benchmark::State& s) { BM_GrabarYActualizarFactura(s, m, crudo); })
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
    // An unset variable and an empty one both leave PostgreSQL out.
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) registrar(db::Engine::Postgres);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Printed after the runs, because the rates are noted as each benchmark ends.
    bench::imprimirRazones();
    return 0;
}
