// Saving invoices of 20 lines: new cash invoices with their payment row, cash-desk line, NCF,
// accounting lines and process log, 800 in all, on SQLite and, when QUIMBO_PG_DSN names a server,
// on PostgreSQL from one connection and from 8 connections at once. Reports invoices per second;
// the numbers and NCFs handed out are checked to be distinct and without gaps.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "comun.h"
#include "core/esquemas.h"
#include "invoicing/grabarfactura.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kFacturas = 800;
constexpr int kLineas = 20;
const QString kTipoNCF = "B0200000001";

struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        gs_mon_codigo = "RD";
        gs_loc_tipo_impresion = "adm";
        gb_loc_ind_ncf = true;
        db::Connection& cx = c();
        cx.execRaw(
            "update tipos_documentos set tdo_ind_ncf = 'S', tdo_ind_cuadre_caja = 'S',"
            " tdo_ediario_banco = 'E', cat_codigo = '4101' where tdo_codigo = 'FC'");
        cx.execRaw("delete from parametros_fac");
        cx.execRaw(
            "insert into parametros_fac (cia_codigo, par_fpa_codigo, par_facturar_pvta)"
            " values ('01', 'EF', 'S')");
        cx.execRaw("delete from parametros_con");
        cx.execRaw(
            "insert into parametros_con (cia_codigo, cat_efectivo, cat_itbis_retenido,"
            " cat_inventario, cat_costo_ventas_contado) values ('01', '1101', '2201',"
            " '1301', '5102')");
        cx.execRaw(
            "insert into formas_pago (cia_codigo, fpa_codigo, fpa_descripcion)"
            " values ('01', 'EF', 'EFECTIVO')");
        cx.execRaw(
            "insert into clientes (cia_codigo, clt_codigo, clt_nombres)"
            " values ('01', 'C1', 'CLIENTE')");
        cx.execRaw("update localidades set loc_ind_ncf = 'S'");
        cx.execRaw(
            "insert into comprobantes_fiscales (cia_codigo, ncf_codigo, ncf_descripcion,"
            " ncf_ind_credito_fiscal) values ('01', '" +
            kTipoNCF + "', 'CONSUMO', 'N')");
        cx.execRaw(
            "insert into clases_documentos_localidad (cia_codigo, cld_codigo, loc_codigo,"
            " ncf_codigo, ncf_secuencia, ncf_secuencia_final) values ('01', 'FT', '01', '" +
            kTipoNCF + "', '00000000', 99999999)");
    }
};

std::unique_ptr<Entorno> g_entorno;

factura::Factura factura20()
{
    factura::Factura f;
    f.clave.tdo_codigo = "FC";
    factura::Encabezado& h = f.encabezado;
    h.fac_fecha = QDate(2026, 5, 1);
    h.clt_codigo = "C1";
    h.clt_nombres = "CLIENTE";
    h.ven_codigo = "VE";
    h.cpa_codigo = "CO";
    h.caj_codigo = "01";
    h.mon_codigo = "RD";
    h.ncf_codigo = kTipoNCF;
    for (int i = 0; i < kLineas; ++i) {
        factura::Linea l;
        l.alm_codigo = "01";
        l.art_codigo = QString("A%1").arg(i);
        l.unm_codigo = "UND";
        l.dfa_cantidad = 1 + i;
        l.dfa_precio = l.dfa_precio_itbis = 100;
        l.dfa_impuesto = 18 * (1 + i);
        l.dfa_neto = 118 * (1 + i);
        l.dfa_costo_unitario = 60;
        h.fac_bruto += 100 * (1 + i);
        h.fac_impuesto += 18 * (1 + i);
        h.fac_costo += 60 * (1 + i);
        f.lineas << l;
    }
    h.fac_subtotal = h.fac_bruto;
    h.fac_neto = h.fac_subtotal + h.fac_impuesto;
    return f;
}

void BM_GrabarFacturas(benchmark::State& state, db::Engine m, int estaciones)
{
    g_entorno.reset();
    g_entorno = std::make_unique<Entorno>(m);
    const db::ConnectionParams params = g_entorno->c().params();
    std::mutex mu;
    std::set<qint64> numeros;
    std::set<QString> ncfs;
    int fallidas = 0;
    for (auto _ : state) {
        const auto estacion = [&](int i) {
            std::unique_ptr<db::Connection> propia;
            db::Connection* cx = &g_entorno->c();
            if (estaciones > 1) {
                propia = std::make_unique<db::Connection>("estacion" + QString::number(i));
                propia->open(params);
                cx = propia.get();
            }
            for (int n = 0; n < kFacturas / estaciones; ++n) {
                factura::Factura f = factura20();
                EstadoFactura e;
                GrabacionFactura g;
                const bool ok = GuardarFactura(*cx, f, e, g);
                std::lock_guard<std::mutex> l(mu);
                if (!ok) ++fallidas;
                numeros.insert(f.clave.fac_codigo);
                ncfs.insert(f.encabezado.fac_ncf);
            }
        };
        // One workstation saves on the data module's connection, in this thread.
        if (estaciones == 1) {
            estacion(0);
            continue;
        }
        std::vector<std::thread> hilos;
        for (int i = 0; i < estaciones; ++i) hilos.emplace_back(estacion, i);
        for (auto& h : hilos) h.join();
    }
    const bool seguidos = !numeros.empty() && *numeros.rbegin() - *numeros.begin() + 1 ==
                                                  static_cast<qint64>(numeros.size());
    if (fallidas || numeros.size() != size_t(kFacturas) || ncfs.size() != size_t(kFacturas) ||
        !seguidos)
        state.SkipWithError("invoices failed, or numbers or NCFs repeated or skipped");
    state.counters["facturas/s"] = benchmark::Counter(
        double(kFacturas) * double(state.iterations()), benchmark::Counter::kIsRate);
    g_entorno.reset();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    const auto registrar = [](const char* nombre, db::Engine m, int estaciones) {
        benchmark::RegisterBenchmark(nombre, BM_GrabarFacturas, m, estaciones)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    registrar("GrabarFacturas/SQLite", db::Engine::Sqlite, 1);
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) {
        registrar("GrabarFacturas/PostgreSQL", db::Engine::Postgres, 1);
        registrar("GrabarFacturas/PostgreSQL/8conexiones", db::Engine::Postgres, 8);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
