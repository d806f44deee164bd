// The tax authority's monthly files over a large history: one month of invoices selected out of
// 200,000 (each with a payment row, by card or in cash) and written as the 608 file (annulled
// receipts) and the 607 workbook (view607), and one month of purchases and returns to suppliers
// out of 100,000 stock documents written as the 606 workbook (view606), in rows per second.
// Beside the 607 and the 606, the engine's own client reading the same month's rows with one
// lean statement prepared once (the 607's payment split, the 606's purchases and returns with
// the receipt each return modifies), alternating with the program five rounds each; the medians
// give the ratio. The workbook's writing (the program's time past its query) is set beside
// libxlsxwriter alone writing the same cells, taken from the rows beforehand, in the same rounds.
// SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/pg-cluster build/bench/bench_ncfventas).
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

#include "comun.h"
#include "core/database/esquemas.h"
#include "crudo.h"
#include "fiscal/costosgastos.h"
#include "fiscal/librofiscal.h"
#include "invoicing/ncfventas.h"
#include "platform/office/fixedtext.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kFacturas = 200000;
constexpr int kMeses = 20;  // the history spreads over this many months, 10,000 invoices each
constexpr int kDocumentosInv = 100000;  // stock documents, one in ten a return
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
        // The base may already hold the consumer receipt type: this one replaces it.
        c.execRaw("delete from comprobantes_fiscales where cia_codigo = '01' and ncf_codigo = 'B02'");
        c.execRaw(
            "insert into comprobantes_fiscales (cia_codigo, ncf_codigo, ncf_descripcion,"
            " ncf_estado) values ('01', 'B02', 'CONSUMIDOR FINAL', 'A')");
        c.execRaw(
            "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_rnc, clt_estado)"
            " values ('01', 'C1', 'CLIENTE', '131000001', 'A')");
        // About one invoice in fifty annulled, spread over every month: the 608 lists those, the
        // 607 the rest.
        bench::llenar(c,
                      "insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,"
                      " fac_fecha, clt_codigo, clt_nombres, fac_bruto, fac_descuento,"
                      " fac_subtotal, fac_impuesto, fac_neto, fac_estado, mon_codigo, mon_tasa,"
                      " ncf_codigo, fac_ncf)",
                      kFacturas, 17, [](int i) {
                          const QDate fecha = kInicio.addMonths(i % kMeses).addDays((i / kMeses) % 28);
                          return QVariantList{"01", "01", "FN", i + 1, fecha, "C1", "CLIENTE",
                                              100.0, 0.0, 100.0, 18.0, 118.0,
                                              i % 49 == 0 ? "R" : "A", "RD", 1.0, "B02",
                                              QString("B02%1").arg(i + 1, 8, 10, QChar('0'))};
                      });
        // Every invoice paid by one row: every third by card, the rest in cash.
        c.execRaw("delete from formas_pago where cia_codigo = '01' and fpa_codigo in ('EF', 'TJ')");
        c.execRaw("insert into formas_pago (cia_codigo, fpa_codigo, fpa_descripcion, fpa_tipo)"
                  " values ('01', 'EF', 'EFECTIVO', 'EFECTIVO')");
        c.execRaw("insert into formas_pago (cia_codigo, fpa_codigo, fpa_descripcion, fpa_tipo,"
                  " ban_codigo) values ('01', 'TJ', 'TARJETA', 'TARJETA', 'B1')");
        bench::llenar(c,
                      "insert into facturas_formas_pago (cia_codigo, loc_codigo, tdo_codigo,"
                      " fac_codigo, fpa_item, fpa_codigo, fac_fecha, fpa_monto, mon_codigo,"
                      " mon_tasa, fpa_estado)",
                      kFacturas, 11, [](int i) {
                          const QDate fecha = kInicio.addMonths(i % kMeses).addDays((i / kMeses) % 28);
                          return QVariantList{"01", "01", "FN", i + 1, 1, i % 3 ? "EF" : "TJ",
                                              fecha, 118.0, "RD", 1.0, "P"};
                      });
        // Purchases into stock with the supplier's receipt, one in ten a return to the supplier
        // with its credit note naming the purchase before it.
        c.execRaw("delete from tipos_documentos where cia_codigo = '01' and tdo_codigo in ('CO', 'DC')");
        c.execRaw("insert into suplidores (cia_codigo, sup_codigo, sup_nombre, sup_rnc)"
                  " values ('01', 'S1', 'SUPLIDOR', '101000002')");
        c.execRaw("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,"
                  " tdo_afecta_cxp, tdo_estado) values ('01', 'CO', 'COMPRA', 'CO', 'S', 'A')");
        c.execRaw("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,"
                  " tdo_afecta_cxp, tdo_estado) values ('01', 'DC', 'DEVOLUCION', 'DC', 'S', 'A')");
        bench::llenar(c,
                      "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo,"
                      " tri_codigo, tri_fecha, sup_codigo, tri_costo_bruto, tri_total_descuento,"
                      " tri_total_itbis, tri_costo_neto, tri_estado, mon_codigo, mon_tasa,"
                      " tri_ncf, tdo_codigo_orden, ord_codigo)",
                      kDocumentosInv, 16, [](int i) {
                          const QDate fecha = kInicio.addMonths(i % kMeses).addDays((i / kMeses) % 28);
                          const bool devolucion = i % 10 == 9;
                          return QVariantList{"01", "01", devolucion ? "DC" : "CO", i + 1, fecha,
                                              "S1", 1000.0, 100.0, 162.0, 1062.0, "A", "RD", 1.0,
                                              QString(devolucion ? "B04%1" : "B01%1")
                                                  .arg(i + 1, 8, 10, QChar('0')),
                                              devolucion ? QVariant("CO") : QVariant("OC"),
                                              devolucion ? i : 1};
                      });
        estadisticas();
    }

    FiltroNCF mes(bool rechazadas) const
    {
        const QDate desde = kInicio.addMonths(kMeses / 2);
        return {"01", desde, desde.addMonths(1).addDays(-1), {}, {}, rechazadas, false};
    }
};

// The raw reads of a month ($1 company, $2 first day, $3 the day after the last).
const QByteArray kCrudo607 =
    "select fac.fac_ncf, fac.fac_fecha,"
    " coalesce(nullif(trim(fcc.clt_cedula), ''), nullif(trim(clt.clt_rnc), ''),"
    " nullif(trim(clt.clt_cedula), ''), '') as rnc_cedula,"
    " fac.fac_subtotal * fac.mon_tasa as monto_facturado,"
    " fac.fac_impuesto * fac.mon_tasa as itbis_facturado,"
    " coalesce(sum(case when upper(substr(fpa.fpa_tipo, 1, 1)) = 'T'"
    " then fpg.fpa_monto * fpg.mon_tasa end), 0) as monto_tarjeta,"
    " coalesce(sum(case when upper(substr(fpa.fpa_tipo, 1, 1)) <> 'T'"
    " then fpg.fpa_monto * fpg.mon_tasa end), 0) as monto_efectivo"
    " from facturas fac"
    " left join clientes clt on clt.cia_codigo = fac.cia_codigo and clt.clt_codigo = fac.clt_codigo"
    " left join facturas_clientes_contado fcc on fcc.cia_codigo = fac.cia_codigo"
    " and fcc.loc_codigo = fac.loc_codigo and fcc.tdo_codigo = fac.tdo_codigo"
    " and fcc.fac_codigo = fac.fac_codigo"
    " left join facturas_formas_pago fpg on fpg.cia_codigo = fac.cia_codigo"
    " and fpg.loc_codigo = fac.loc_codigo and fpg.tdo_codigo = fac.tdo_codigo"
    " and fpg.fac_codigo = fac.fac_codigo and fpg.fpa_estado not in ('N', 'R')"
    " left join formas_pago fpa on fpa.cia_codigo = fpg.cia_codigo"
    " and fpa.fpa_codigo = fpg.fpa_codigo"
    " where fac.cia_codigo = $1 and fac.fac_fecha >= $2 and fac.fac_fecha < $3"
    " and fac.fac_estado not in ('R', 'H') and fac.fac_ncf <> ''"
    " group by fac.cia_codigo, fac.loc_codigo, fac.tdo_codigo, fac.fac_codigo, fac.fac_ncf,"
    " fac.fac_fecha, fcc.clt_cedula, clt.clt_rnc, clt.clt_cedula, fac.fac_subtotal,"
    " fac.fac_impuesto, fac.mon_tasa"
    " order by fac.fac_fecha, fac.fac_ncf";
const QByteArray kCrudo606 =
    "select tri.tri_fecha, tri.tri_ncf, sup.sup_nombre, sup.sup_rnc, tri.tdo_codigo,"
    " tri.tri_codigo, tri.tri_costo_neto * tri.mon_tasa,"
    " (tri.tri_costo_bruto - tri.tri_total_descuento) * tri.mon_tasa,"
    " tri.tri_total_itbis * tri.mon_tasa, ori.tri_ncf as afectado"
    " from transacciones_inv tri"
    " join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo"
    " and tdo.tdo_codigo = tri.tdo_codigo"
    " left join suplidores sup on sup.cia_codigo = tri.cia_codigo and sup.sup_codigo = tri.sup_codigo"
    " left join transacciones_inv ori on tdo.tdo_tipo = 'DC' and ori.cia_codigo = tri.cia_codigo"
    " and ori.loc_codigo = tri.loc_codigo and ori.tdo_codigo = tri.tdo_codigo_orden"
    " and ori.tri_codigo = tri.ord_codigo"
    " where tri.cia_codigo = $1 and tri.tri_fecha >= $2 and tri.tri_fecha < $3"
    " and tdo.tdo_tipo in ('CO', 'DC') and tri.tri_ncf <> '' and tri.tri_estado <> 'R'"
    " order by tri.tri_fecha, tri.tri_ncf";

struct RazonLibro {
    double consulta = 0, quimbo = 0, crudo = 0;
    double escritura = 0, desnudo = 0;  // the program's workbook past its query; the bare writer's
    int filas = 0;
};

// A cell as the bare writer gets it: text in UTF-8, or an amount.
struct CeldaLibro {
    bool texto = true;
    QByteArray utf8;
    double numero = 0;
};

// The cells the program writes: the headings, then each row's columns typed as the workbook
// types them (dates and identifiers as text, amounts as numbers).
std::vector<std::vector<CeldaLibro>> celdasLibro(bool es607, const QList<db::Row>& filas)
{
    std::vector<std::vector<CeldaLibro>> celdas;
    std::vector<CeldaLibro> titulos;
    if (es607) {
        for (const QString& c : Columnas607()) titulos.push_back({true, c.toUtf8(), 0});
    } else {
        for (const ColumnaLibro& c : Columnas606()) titulos.push_back({true, c.titulo.toUtf8(), 0});
    }
    celdas.push_back(std::move(titulos));
    for (const db::Row& r : filas) {
        std::vector<CeldaLibro> fila;
        if (es607) {
            for (const QString& c : Columnas607()) {
                if (c.startsWith("fecha_"))
                    fila.push_back({true, r.date(c).toString("yyyyMMdd").toUtf8(), 0});
                else if (c == "rnc_cedula" || c == "tipo_identificacion" ||
                         c.startsWith("comprobante_fiscal") || c == "tipo_ingreso")
                    fila.push_back({true, r.str(c).trimmed().toUtf8(), 0});
                else
                    fila.push_back({false, {}, r.dbl(c)});
            }
        } else {
            for (const ColumnaLibro& c : Columnas606()) {
                if (c.tipo == ColumnaLibro::Numero)
                    fila.push_back({false, {}, r.dbl(c.campo)});
                else if (c.tipo == ColumnaLibro::Fecha)
                    fila.push_back({true, r.date(c.campo).toString("dd/MM/yyyy").toUtf8(), 0});
                else
                    fila.push_back({true, r.str(c.campo).trimmed().toUtf8(), 0});
            }
        }
        celdas.push_back(std::move(fila));
    }
    return celdas;
}

// libxlsxwriter alone: the headings bold, the amounts with the program's number format.
void escribirDesnudo(const QString& archivo, const char* hoja,
                     const std::vector<std::vector<CeldaLibro>>& celdas)
{
    const QByteArray nombre = archivo.toLocal8Bit();
    lxw_workbook* wb = workbook_new(nombre.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, hoja);
    lxw_format* negrita = workbook_add_format(wb);
    format_set_bold(negrita);
    lxw_format* monto = workbook_add_format(wb);
    format_set_num_format(monto, "#,0.00");
    for (size_t i = 0; i < celdas.size(); ++i)
        for (size_t j = 0; j < celdas[i].size(); ++j) {
            const CeldaLibro& c = celdas[i][j];
            const auto fila = static_cast<lxw_row_t>(i);
            const auto col = static_cast<lxw_col_t>(j);
            if (c.texto)
                worksheet_write_string(ws, fila, col, c.utf8.constData(), i == 0 ? negrita : nullptr);
            else
                worksheet_write_number(ws, fila, col, c.numero, monto);
        }
    if (workbook_close(wb) != LXW_NO_ERROR) throw std::runtime_error("libro no escrito");
}
std::map<std::string, RazonLibro> g_libros;

double medianaLibro(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Built once per engine on first use; dropped before the application goes (main), since its
// connections need the application.
std::unique_ptr<Entorno> g_entornos[2];

Entorno& entorno(db::Engine m)
{
    auto& p = g_entornos[m == db::Engine::Sqlite ? 0 : 1];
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

// The program's workbook of the month (query and file) beside the raw read of the same rows,
// alternating, five rounds each.
void LibroContraCrudo(benchmark::State& state, db::Engine m, bool es607)
{
    Entorno& e = entorno(m);
    const bool pg = m == db::Engine::Postgres;
    const FiltroNCF f = e.mes(false);
    auto crudo = bench::crudoPara(pg, pg ? e.esquemaPg : e.c().params().database,
                                  {es607 ? kCrudo607 : kCrudo606});
    const std::vector<QByteArray> valores{"01", f.desde.toString(Qt::ISODate).toUtf8(),
                                          f.hasta.addDays(1).toString(Qt::ISODate).toUtf8()};
    QTemporaryDir dir;
    std::vector<double> consulta, quimbo, raw, escritura, desnudo;
    std::vector<std::vector<CeldaLibro>> celdas;
    int filas = 0;
    for (auto _ : state) {
        for (int ronda = 0; ronda < 5; ++ronda) {
            auto t0 = std::chrono::steady_clock::now();
            int n = 0;
            if (es607) {
                auto q = Consulta607(e.c(), f);
                const db::Query& r = q->abrir();
                consulta.push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
                EscribirLibro607({}, dir.filePath("607.xlsx"), r);
                n = r.recordCount();
                if (celdas.empty()) celdas = celdasLibro(true, r.rows());
            } else {
                auto q = Consulta606(e.c(), "01", f.desde, f.hasta, {});
                const QList<db::Row> r = q->abrir().rows();
                consulta.push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
                EscribirLibroFiscal(dir.filePath("606.xlsx"), "606", Columnas606(), r);
                n = int(r.size());
                if (celdas.empty()) celdas = celdasLibro(false, r);
            }
            quimbo.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            escritura.push_back(quimbo.back() - consulta.back());
            t0 = std::chrono::steady_clock::now();
            escribirDesnudo(dir.filePath("desnudo.xlsx"), es607 ? "607" : "606", celdas);
            desnudo.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            t0 = std::chrono::steady_clock::now();
            const int k = crudo->run(0, valores);
            raw.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            if (n != k || n == 0) state.SkipWithError("filas distintas");
            filas = n;
        }
    }
    RazonLibro& r = g_libros[std::string(es607 ? "Libro607" : "Libro606") + "/" +
                             bench::nombreMotor(m).toStdString()];
    r.consulta = medianaLibro(consulta);
    r.quimbo = medianaLibro(quimbo);
    r.crudo = medianaLibro(raw);
    r.escritura = medianaLibro(escritura);
    r.desnudo = medianaLibro(desnudo);
    r.filas = filas;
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
    for (db::Engine m : motores)
        for (const bool es607 : {true, false})
            benchmark::RegisterBenchmark(
                (std::string(es607 ? "Libro607ContraCrudo/" : "Libro606ContraCrudo/") +
                 bench::nombreMotor(m).toStdString())
                    .c_str(),
                [m, es607](benchmark::State& s) { LibroContraCrudo(s, m, es607); })
                ->Unit(benchmark::kSecond)
                ->Iterations(1)
                ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& e : g_entornos) e.reset();
    // The query (its rows read) beside the raw read; then with the workbook written, which the
    // raw side does not write.
    std::printf("\nlibro (mediana de 5)       filas consulta s  libro s  crudo s  consulta/crudo"
                "  libro/crudo\n");
    for (const auto& [nombre, r] : g_libros)
        std::printf("%-22s %9d %10.3f %8.3f %8.3f %15.2f %12.2f\n", nombre.c_str(), r.filas,
                    r.consulta, r.quimbo, r.crudo, r.consulta > 0 ? r.crudo / r.consulta : 0,
                    r.quimbo > 0 ? r.crudo / r.quimbo : 0);
    std::printf("\nescritura del libro (mediana de 5)  quimbo s  libxlsxwriter s  desnudo/quimbo\n");
    for (const auto& [nombre, r] : g_libros)
        std::printf("%-34s %9.3f %16.3f %15.2f\n", nombre.c_str(), r.escritura, r.desnudo,
                    r.escritura > 0 ? r.desnudo / r.escritura : 0);
    return 0;
}
