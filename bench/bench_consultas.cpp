// Lookups over large masters: the first page of the standard lookup, the article search and the
// customer search, as the dialogs ask for it when they open with a seed and on every keystroke,
// with texts that match and texts found nowhere. Beside them, the raw indexed prefix search the
// engine does through its own client library (statement prepared once, the same columns as the
// article search: the article's, its price with tax and its stock), as the yardstick; the
// report closes with each lookup's time beside the raw search of the same text.
// The article descriptions' lookups and the raw searches of the same text are one case per text:
// every repetition times each of the four in turn (the order turned from one repetition to the
// next), so a ratio is of two figures measured side by side.
// 200,000 articles and 100,000 customers on SQLite, and on PostgreSQL when QUIMBO_PG_DSN names a
// server (scripts/pg-cluster build/bench/bench_consultas starts one); each engine's database is
// made once and kept while the cases of both alternate.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "comun.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/database/esquemas.h"
#include "core/lookups/consultacampos.h"
#include "core/schema.h"
#include "crudo.h"
#include "platform/db/query.h"
#include "platform/system/system.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kArticulos = 200000;
constexpr int kClientes = 100000;

const char* const kPalabras[] = {"TORNILLO", "CLAVO",   "MARTILLO", "TUBO",    "LLAVE",
                                 "CODO",     "CABLE",   "PINTURA",  "BROCHA",  "CEMENTO",
                                 "ARENA",    "VARILLA", "ALAMBRE",  "TUERCA",  "ARANDELA",
                                 "BOMBILLO", "SWITCH",  "TOMA",     "BREAKER", "CANDADO"};
const char* const kNombres[] = {"JUAN", "MARIA",  "PEDRO", "ANA",        "LUIS",      "ROSA",
                                "JOSE", "CARMEN", "RAMON", "ALTAGRACIA", "FRANCISCO", "MERCEDES"};
const char* const kApellidos[] = {"PEREZ", "RODRIGUEZ", "GOMEZ",     "MARTINEZ", "DIAZ",
                                  "REYES", "SANTANA",   "FERNANDEZ", "ALMONTE",  "CRUZ"};

// One database of either engine with the masters filled.
struct Entorno : bench::BaseDatos {
    std::unique_ptr<bench::Crudo> crudo;

    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        db::Connection& c = datos->principal();
        bench::llenar(c,
                      "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion,"
                      " art_referencia, art_codigo_barra, art_precio)",
                      kArticulos, 7, [](int i) {
                          const QString d = QString("%1 %2 %3")
                                                .arg(kPalabras[i % 20], kPalabras[(i / 20) % 20])
                                                .arg(i, 6, 10, QChar('0'));
                          return QVariantList{"01",
                                              "01",
                                              QString("A%1").arg(i, 6, 10, QChar('0')),
                                              d,
                                              QString("R-%1").arg(i * 7 % 99991),
                                              QString("750%1").arg(i, 9, 10, QChar('0')),
                                              10.0 + i % 500};
                      });
        bench::llenar(
            c,
            "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo,"
            " ara_existencia)",
            kArticulos, 5, [](int i) {
                return QVariantList{"01", "01", "01", QString("A%1").arg(i, 6, 10, QChar('0')),
                                    double(i % 40)};
            });
        bench::llenar(c,
                      "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos,"
                      " clt_cedula, clt_telefono, clt_direccion)",
                      kClientes, 7, [](int i) {
                          return QVariantList{
                              "01",
                              QString::number(i + 1),
                              QString("%1 %2").arg(kNombres[i % 12], kNombres[(i / 12) % 12]),
                              QString("%1 %2").arg(kApellidos[i % 10], kApellidos[(i / 10) % 10]),
                              QString("%1").arg(i, 11, 10, QChar('0')),
                              QString("809-%1").arg(i % 10000000, 7, 10, QChar('0')),
                              QString("CALLE %1 #%2").arg(kPalabras[i % 20]).arg(i % 300)};
                      });
        estadisticas();
        crudo = bench::crudoPara(
            m == db::Engine::Postgres,
            m == db::Engine::Postgres ? esquemaPg : datos->principal().params().database,
            // The columns the article search returns: the article's own, its price with tax
            // and its stock summed over the warehouses.
            {"select a.*, (a.art_precio + a.art_precio * 0.18) as art_precio_itbis,"
             " (select sum(ara.ara_existencia) from articulos_almacen ara"
             " where ara.cia_codigo = a.cia_codigo and ara.art_codigo = a.art_codigo)"
             " as ara_existencia from articulos a"
             " where a.cia_codigo = $1 and a.tpi_codigo = $2 and a.art_descripcion >= $3"
             " and a.art_descripcion < $4 order by a.art_descripcion, a.art_codigo limit 100",
             // The descriptions that hold the text anywhere, the first hundred in the list's
             // order, each engine's plain condition (PostgreSQL's planner may take its trigram
             // index for it).
             QByteArray("select a.*, (a.art_precio + a.art_precio * 0.18) as art_precio_itbis,"
                        " (select sum(ara.ara_existencia) from articulos_almacen ara"
                        " where ara.cia_codigo = a.cia_codigo and ara.art_codigo = a.art_codigo)"
                        " as ara_existencia from articulos a"
                        " where a.cia_codigo = $1 and a.tpi_codigo = $2 and ") +
                 (m == db::Engine::Postgres ? "upper(a.art_descripcion) like $3"
                                            : "instr(upper(a.art_descripcion), $3) > 0") +
                 " order by a.art_descripcion, a.art_codigo limit 100"});
    }
};

// Each engine's database, made once; closed before the application object goes.
std::unique_ptr<Entorno> g_entornos[2];

Entorno& entorno(db::Engine m)
{
    return bench::entornoDe(g_entornos, m);
}

db::Connection& conexion(db::Engine m)
{
    return entorno(m).datos->principal();
}

// The label tells a match from a text found nowhere.
void etiquetar(benchmark::State& state, const QString& texto, qsizetype filas)
{
    state.SetLabel(
        QString("\"%1\" %2")
            .arg(texto, filas ? QString("%1 filas").arg(filas) : QString("sin resultado"))
            .toStdString());
}

using Busqueda = std::function<QList<db::Row>(db::Connection&, const QString&)>;

// Milliseconds per search of each case, by "case/engine/text", one figure per repetition; the
// report takes their median, and a ratio pairs the figures of one repetition.
std::map<std::string, std::vector<double>> g_ms;

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool mismasPaginas(db::Engine m);

// Whether each engine's pages agreed with the plain scan, checked at its first case.
std::map<db::Engine, bool> g_paginasIguales;

void medir(benchmark::State& state, db::Engine m, const Busqueda& buscar, const QString& texto,
           const std::string& nombre)
{
    if (!g_paginasIguales.contains(m)) g_paginasIguales[m] = mismasPaginas(m);
    if (!g_paginasIguales[m]) {
        state.SkipWithError("las páginas difieren del escaneo simple");
        return;
    }
    db::Connection& c = conexion(m);
    qsizetype filas = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto r = buscar(c, texto);
        filas = r.size();
        benchmark::DoNotOptimize(r);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (state.iterations() > 0) g_ms[nombre].push_back(ms / double(state.iterations()));
    etiquetar(state, texto, filas);
}

// What the user has typed after each keystroke of a search, then a text found nowhere.
const char* const kTecleo[] = {"T", "TU", "TUE", "TUER", "TUERC", "ZZZZ"};

// Searches of one side run in a row: at least this many, and more until this long has passed.
constexpr int kBusquedasMinimas = 3;
constexpr double kMsPorLado = 150;

QList<db::Row> estandarArticulos(db::Connection& c, const QString& texto)
{
    BusquedaEstandar b;
    b.consulta = MapearCampoConsulta("ART_CODIGO_COMPONENTE");
    b.texto = texto;
    return BuscarDatosConsulta(c, b);
}

Busqueda articulos(BusquedaArticulo modo)
{
    return
        [modo](db::Connection& c, const QString& t) { return BuscarArticulosConsulta(c, modo, t); };
}

Busqueda clientes(BusquedaCliente modo)
{
    return
        [modo](db::Connection& c, const QString& t) { return BuscarClientesConsulta(c, modo, t); };
}

// The engine alone, through its own client library: the first page of the descriptions that
// start with the text, read through the description index, with the same columns the article
// search returns (every column read).
db::Engine motorDe(const db::Connection& c)
{
    return c.dialect().isPostgres() ? db::Engine::Postgres : db::Engine::Sqlite;
}

QList<db::Row> prefijoCrudo(db::Connection& c, const QString& texto)
{
    QString siguiente = texto;
    siguiente.back() = QChar(siguiente.back().unicode() + 1);
    const int n = entorno(motorDe(c)).crudo->run(0, {"01", "01", texto.toUtf8(), siguiente.toUtf8()});
    return QList<db::Row>(n);
}

// The engine alone: the first page of the descriptions holding the text anywhere, in the list's
// order, with the article search's columns.
QList<db::Row> contieneCrudo(db::Connection& c, const QString& texto)
{
    const QByteArray t = texto.toUpper().toUtf8();
    const int n = entorno(motorDe(c)).crudo->run(
        1, {"01", "01", c.dialect().isPostgres() ? "%" + t + "%" : t});
    return QList<db::Row>(n);
}

// The pages the lookups give are the first rows of a plain scan in the list's order, for texts
// found early, found late, found nowhere and of one letter: a faster search must not give
// another page. Checked once per engine before anything is timed; false on a difference.
bool mismasPaginas(db::Engine m)
{
    db::Connection& c = conexion(m);
    auto escaneo = [&c](const QString& tabla, const QString& codigo, const QString& columna,
                        const QString& texto) {
        db::Query q(c);
        q.sql("select " + codigo + " as codigo from " + tabla + " where cia_codigo = '01'")
            .sql(" and upper(" + columna + ") like :p escape '\\'")
            .sql(" order by " + columna + ", " + codigo + " limit 100")
            .bind("p", QString("%" + db::escapeLike(texto.toUpper()) + "%"))
            .open();
        QStringList out;
        for (; !q.eof(); q.next()) out << q.str("codigo");
        return out;
    };
    auto codigos = [](const QList<db::Row>& filas, const char* codigo) {
        QStringList out;
        for (const db::Row& r : filas) out << r.str(codigo);
        return out;
    };
    bool iguales = true;
    auto comparar = [&](const char* caso, const QString& texto, const QStringList& programa,
                        const QStringList& plano) {
        if (programa == plano) return;
        iguales = false;
        std::fprintf(stderr, "%s/%s/%s: %lld filas, el escaneo %lld\n", caso,
                     qPrintable(bench::nombreMotor(m)), qPrintable(texto),
                     static_cast<long long>(programa.size()), static_cast<long long>(plano.size()));
    };
    for (const char* t : {"T", "TUE", "TUERC", "ZZZZ", "CEMENTO TUERCA"}) {
        comparar("BusquedaArticulosDescripcion", t,
                 codigos(articulos(BusquedaArticulo::Descripcion)(c, t), "art_codigo"),
                 escaneo("articulos", "art_codigo", "art_descripcion", t));
        comparar("ConsultaEstandarArticulos", t, codigos(estandarArticulos(c, t), "codigo"),
                 escaneo("articulos", "art_codigo", "art_descripcion", t));
    }
    for (const char* t : {"R-9", "R-99", "ZZZZ"})
        comparar("BusquedaArticulosReferencia", t,
                 codigos(articulos(BusquedaArticulo::Referencia)(c, t), "art_codigo"),
                 escaneo("articulos", "art_codigo", "art_referencia", t));
    for (const char* t : {"A0123", "ZZZZ"})
        comparar("BusquedaArticulosCodigo", t,
                 codigos(articulos(BusquedaArticulo::Codigo)(c, t), "art_codigo"),
                 escaneo("articulos", "art_codigo", "art_codigo", t));
    for (const char* t : {"C", "CLAVO #21", "#299", "ZZZZ"})
        comparar("BusquedaClientesDireccion", t,
                 codigos(clientes(BusquedaCliente::Direccion)(c, t), "clt_codigo"),
                 escaneo("clientes", "clt_codigo", "clt_direccion", t));
    for (const char* t : {"M", "MARI", "ZZZZ"})
        comparar("BusquedaClientesNombre", t,
                 codigos(clientes(BusquedaCliente::Nombre)(c, t), "clt_codigo"),
                 escaneo("clientes", "clt_codigo", "clt_nombres", t));
    return iguales;
}

// The article descriptions' lookups of one text beside the raw searches of the same text: each
// repetition times the four in turn, each for a run of searches, the first of them a different
// one every repetition, so that each ratio is of figures taken side by side under the same load.
void medirDescripcion(benchmark::State& state, db::Engine m, const QString& texto)
{
    if (!g_paginasIguales.contains(m)) g_paginasIguales[m] = mismasPaginas(m);
    if (!g_paginasIguales[m]) {
        state.SkipWithError("las páginas difieren del escaneo simple");
        return;
    }
    db::Connection& c = conexion(m);
    const std::string sufijo = QString("/" + bench::nombreMotor(m) + "/" + texto).toStdString();
    const std::pair<const char*, Busqueda> lados[] = {
        {"ConsultaEstandarArticulos", estandarArticulos},
        {"BusquedaArticulosDescripcion", articulos(BusquedaArticulo::Descripcion)},
        {"PrefijoCrudo", prefijoCrudo},
        {"ContieneCrudo", contieneCrudo}};
    constexpr int kLados = 4;
    static int turno = 0;
    qsizetype filas = 0;
    for (auto _ : state) {
        const int primero = turno++ % kLados;
        for (int i = 0; i < kLados; ++i) {
            const auto& [nombre, buscar] = lados[(primero + i) % kLados];
            int veces = 0;
            double ms = 0;
            const auto t0 = std::chrono::steady_clock::now();
            while (veces < kBusquedasMinimas || ms < kMsPorLado) {
                const auto r = buscar(c, texto);
                // The label gives the article search's rows.
                if ((primero + i) % kLados == 1) filas = r.size();
                benchmark::DoNotOptimize(r);
                ++veces;
                ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                               t0)
                         .count();
            }
            g_ms[nombre + sufijo].push_back(ms / veces);
        }
    }
    etiquetar(state, texto, filas);
}

void registrar(db::Engine m)
{
    const QString motor = bench::nombreMotor(m);
    auto caso = [m, &motor](const QString& nombre, Busqueda buscar, const QString& texto) {
        const std::string completo = QString(nombre + "/" + motor + "/" + texto).toStdString();
        benchmark::RegisterBenchmark(completo.c_str(), [m, buscar, texto,
                                                        completo](benchmark::State& s) {
            medir(s, m, buscar, texto, completo);
        })->Unit(benchmark::kMillisecond);
    };
    for (const char* t : kTecleo) {
        const QString texto = t;
        benchmark::RegisterBenchmark(
            QString("ArticulosDescripcionFrenteCrudo/" + motor + "/" + texto).toStdString().c_str(),
            [m, texto](benchmark::State& s) { medirDescripcion(s, m, texto); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    caso("BusquedaArticulosCodigo", articulos(BusquedaArticulo::Codigo), "A0123");
    caso("BusquedaArticulosCodigo", articulos(BusquedaArticulo::Codigo), "ZZZZ");
    caso("BusquedaArticulosReferencia", articulos(BusquedaArticulo::Referencia), "R-99");
    // Common and gathered at the end of the list's order: the hardest case for a first page.
    caso("BusquedaArticulosReferencia", articulos(BusquedaArticulo::Referencia), "R-9");
    caso("BusquedaArticulosReferencia", articulos(BusquedaArticulo::Referencia), "ZZZZ");
    caso("BusquedaArticulosCodigoBarra", articulos(BusquedaArticulo::CodigoBarra), "750000123456");
    caso("BusquedaArticulosSinTexto", articulos(BusquedaArticulo::Descripcion), "");
    for (const char* t : {"M", "MA", "MAR", "MARI", "ZZZZ"})
        caso("BusquedaClientesNombre", clientes(BusquedaCliente::Nombre), t);
    caso("BusquedaClientesCedula", clientes(BusquedaCliente::Cedula), "0001234");
    caso("BusquedaClientesCedula", clientes(BusquedaCliente::Cedula), "9999999");
    caso("BusquedaClientesDireccion", clientes(BusquedaCliente::Direccion), "CLAVO #21");
    caso("BusquedaClientesDireccion", clientes(BusquedaCliente::Direccion), "ZZZZ");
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
    for (auto& e : g_entornos) e.reset();
    for (const auto& [motor, iguales] : g_paginasIguales)
        if (!iguales) return 1;
    // Each lookup of the article descriptions beside the raw prefix search and the raw contains
    // scan of the same text over the same column; the other lookups search other columns or
    // customers, which those raw sides do not read, and are listed without a ratio. The ratio is
    // the median of the repetitions' ratios (each lookup's run beside the raw side's run of the
    // same repetition) with its spread.
    const auto razon = [](const std::vector<double>& crudo, const std::vector<double>& programa) {
        std::vector<double> r;
        for (size_t i = 0; i < std::min(crudo.size(), programa.size()); ++i)
            if (programa[i] > 0) r.push_back(crudo[i] / programa[i]);
        if (r.empty()) return std::string("-");
        char t[64];
        std::snprintf(t, sizeof t, "%.2f [%.2f..%.2f]", mediana(r),
                      *std::min_element(r.begin(), r.end()), *std::max_element(r.begin(), r.end()));
        return std::string(t);
    };
    std::printf(
        "\nbusqueda                                          ms  prefijo ms  prefijo/quimbo"
        " [menor..mayor]  contiene ms  contiene/quimbo [menor..mayor]\n");
    for (const auto& [nombre, veces] : g_ms) {
        if (nombre.rfind("PrefijoCrudo/", 0) == 0 || nombre.rfind("ContieneCrudo/", 0) == 0)
            continue;
        const bool descripcion = nombre.rfind("ConsultaEstandarArticulos/", 0) == 0 ||
                                 nombre.rfind("BusquedaArticulosDescripcion/", 0) == 0;
        const auto barra = nombre.find('/');
        const auto prefijo = g_ms.find("PrefijoCrudo" + nombre.substr(barra));
        const auto contiene = g_ms.find("ContieneCrudo" + nombre.substr(barra));
        if (!descripcion || prefijo == g_ms.end() || contiene == g_ms.end()) {
            std::printf("%-44s %9.3f\n", nombre.c_str(), mediana(veces));
            continue;
        }
        std::printf("%-44s %9.3f %11.3f %30s %12.3f %32s\n", nombre.c_str(), mediana(veces),
                    mediana(prefijo->second), razon(prefijo->second, veces).c_str(),
                    mediana(contiene->second), razon(contiene->second, veces).c_str());
    }
    return 0;
}
