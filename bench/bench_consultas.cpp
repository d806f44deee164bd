// Lookups over large masters: the first page of the standard lookup, the article search and the
// customer search, as the dialogs ask for it when they open with a seed and on every keystroke.
// 200,000 articles and 100,000 customers on SQLite.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "core/consultacampos.h"
#include "core/datamodulo.h"
#include "core/esquemas.h"
#include "core/globals.h"
#include "core/schema.h"
#include "platform/db/query.h"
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

// Rows go in as multi-row statements, a few hundred per round trip.
void llenar(db::Connection& c, const QString& cabeza, int filas, int columnas,
            const std::function<QVariantList(int)>& valores)
{
    constexpr int kLote = 100;
    db::Transaction t(c);
    for (int desde = 0; desde < filas; desde += kLote) {
        db::Query q(c);
        QStringList tuplas;
        for (int i = desde; i < std::min(filas, desde + kLote); ++i) {
            const QVariantList v = valores(i);
            QStringList marcas;
            for (int k = 0; k < columnas; ++k) {
                const QString p = QString("p%1_%2").arg(i).arg(k);
                marcas << ":" + p;
                q.bind(p, v.at(k));
            }
            tuplas << "(" + marcas.join(", ") + ")";
        }
        q.sql(cabeza + " values " + tuplas.join(", ")).exec();
    }
    t.commit();
}

struct Entorno {
    QTemporaryDir carpeta;
    Tfdatamodulo datos;
    Entorno()
    {
        qputenv("BELMORO_HOME", carpeta.path().toUtf8());
        ui::setMessages(std::make_shared<ui::ConsoleMessages>());
        registrarEsquemas(schema::Registro::global());
        datos.DataModuleCreate(schema::Registro::global());
        fdatamodulo = &datos;
        gs_cia_codigo = "01";
        gs_tpi_codigo = "01";
        gr_cia_itbis = 18;
        db::Connection& c = datos.principal();
        llenar(c,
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
        llenar(c,
               "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo,"
               " ara_existencia)",
               kArticulos, 5, [](int i) {
                   return QVariantList{"01", "01", "01", QString("A%1").arg(i, 6, 10, QChar('0')),
                                       double(i % 40)};
               });
        llenar(c,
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
    }
};

Entorno& entorno()
{
    static Entorno e;
    return e;
}

// What the user has typed after each keystroke of a search, then a text found nowhere.
const char* const kTecleo[] = {"T", "TU", "TUE", "TUER", "TUERC", "ZZZZ"};

void BM_ConsultaEstandarArticulos(benchmark::State& state)
{
    auto& e = entorno();
    BusquedaEstandar b;
    b.consulta = MapearCampoConsulta("ART_CODIGO_COMPONENTE");
    b.texto = kTecleo[state.range(0)];
    for (auto _ : state) {
        auto filas = BuscarDatosConsulta(e.datos.principal(), b);
        benchmark::DoNotOptimize(filas);
    }
    state.SetLabel(b.texto.toStdString());
}
BENCHMARK(BM_ConsultaEstandarArticulos)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_BusquedaArticulosDescripcion(benchmark::State& state)
{
    auto& e = entorno();
    const QString texto = kTecleo[state.range(0)];
    for (auto _ : state) {
        auto filas =
            BuscarArticulosConsulta(e.datos.principal(), BusquedaArticulo::Descripcion, texto);
        benchmark::DoNotOptimize(filas);
    }
    state.SetLabel(texto.toStdString());
}
BENCHMARK(BM_BusquedaArticulosDescripcion)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_BusquedaArticulosOtrosModos(benchmark::State& state)
{
    auto& e = entorno();
    const struct {
        BusquedaArticulo modo;
        const char* texto;
    } casos[] = {{BusquedaArticulo::Codigo, "A0123"},
                 {BusquedaArticulo::Referencia, "R-99"},
                 {BusquedaArticulo::CodigoBarra, "750000123456"},
                 {BusquedaArticulo::Descripcion, ""}};
    const auto& k = casos[state.range(0)];
    for (auto _ : state) {
        auto filas = BuscarArticulosConsulta(e.datos.principal(), k.modo, k.texto);
        benchmark::DoNotOptimize(filas);
    }
    state.SetLabel(k.texto);
}
BENCHMARK(BM_BusquedaArticulosOtrosModos)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_BusquedaClientes(benchmark::State& state)
{
    auto& e = entorno();
    const char* const textos[] = {"M", "MA", "MAR", "MARI", "ZZZZ"};
    const QString texto = textos[state.range(0)];
    for (auto _ : state) {
        auto filas = BuscarClientesConsulta(e.datos.principal(), BusquedaCliente::Nombre, texto);
        benchmark::DoNotOptimize(filas);
    }
    state.SetLabel(texto.toStdString());
}
BENCHMARK(BM_BusquedaClientes)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
