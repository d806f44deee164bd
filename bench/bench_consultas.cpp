// Lookups over large masters: the first page of the standard lookup, the article search and the
// customer search, as the dialogs ask for it when they open with a seed and on every keystroke,
// with texts that match and texts found nowhere. Beside them, the raw indexed prefix search the
// engine does with no layer of ours, as the yardstick.
// 200,000 articles and 100,000 customers on SQLite, and on PostgreSQL when QUIMBO_PG_DSN names a
// server (scripts/pg-cluster build/bench/bench_consultas starts one).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

#include "core/consultacampos.h"
#include "core/datamodulo.h"
#include "core/esquemas.h"
#include "core/globals.h"
#include "core/schema.h"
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

QString nombreMotor(db::Engine m)
{
    return m == db::Engine::Sqlite ? "SQLite" : "PostgreSQL";
}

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

// One database of either engine with the masters filled; on PostgreSQL in a schema of its own,
// dropped at the end.
struct Entorno {
    db::Engine motor;
    QTemporaryDir carpeta;
    QString esquemaPg;
    std::unique_ptr<Tfdatamodulo> datos;

    explicit Entorno(db::Engine m) : motor(m)
    {
        qputenv("BELMORO_HOME", carpeta.path().toUtf8());
        if (m == db::Engine::Postgres) {
            const auto p =
                db::ConnectionParams::parsePostgresDsn(qEnvironmentVariable("QUIMBO_PG_DSN"));
            esquemaPg = QString("bench_%1").arg(QRandomGenerator::global()->generate() % 1000000);
            db::Connection admin("bench_admin");
            admin.open(p);
            admin.execRaw("create schema " + esquemaPg);
            sys::writeLines(
                sys::withSlash(carpeta.path()) + "belmoro.txt",
                {QString("QPSQL;host=%1;port=%2;dbname=%3;user=%4;password=%5;schema=%6")
                     .arg(p.host)
                     .arg(p.port)
                     .arg(p.database, p.user, p.password, esquemaPg)});
        }
        datos = std::make_unique<Tfdatamodulo>();
        datos->DataModuleCreate(schema::Registro::global());
        fdatamodulo = datos.get();
        gs_cia_codigo = "01";
        gs_tpi_codigo = "01";
        gr_cia_itbis = 18;
        db::Connection& c = datos->principal();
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
        // A server's tables in use have their statistics; a freshly filled one gets them here.
        if (m == db::Engine::Postgres) c.execRaw("analyze");
    }

    ~Entorno()
    {
        datos.reset();
        fdatamodulo = nullptr;
        if (esquemaPg.isEmpty()) return;
        db::Connection admin("bench_admin");
        admin.open(db::ConnectionParams::parsePostgresDsn(qEnvironmentVariable("QUIMBO_PG_DSN")));
        admin.execRaw("drop schema " + esquemaPg + " cascade");
    }
};

// One database at a time: the data module's connections have fixed names. Closed before the
// application object goes.
std::unique_ptr<Entorno> g_entorno;

Entorno& entorno(db::Engine m)
{
    if (!g_entorno || g_entorno->motor != m) {
        g_entorno.reset();
        g_entorno = std::make_unique<Entorno>(m);
    }
    fdatamodulo = g_entorno->datos.get();
    return *g_entorno;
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

void medir(benchmark::State& state, db::Engine m, const Busqueda& buscar, const QString& texto)
{
    db::Connection& c = conexion(m);
    qsizetype filas = 0;
    for (auto _ : state) {
        auto r = buscar(c, texto);
        filas = r.size();
        benchmark::DoNotOptimize(r);
    }
    etiquetar(state, texto, filas);
}

// What the user has typed after each keystroke of a search, then a text found nowhere.
const char* const kTecleo[] = {"T", "TU", "TUE", "TUER", "TUERC", "ZZZZ"};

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

// The engine alone, through the driver: the first page of the descriptions that start with the
// text, read through the description index.
QList<db::Row> prefijoCrudo(db::Connection& c, const QString& texto)
{
    QSqlQuery q(c.handle());
    q.prepare(
        "select art_codigo, art_descripcion from articulos"
        " where cia_codigo = ? and tpi_codigo = ? and art_descripcion >= ? and art_descripcion < ?"
        " order by art_descripcion limit 100");
    QString siguiente = texto;
    siguiente.back() = QChar(siguiente.back().unicode() + 1);
    q.addBindValue("01");
    q.addBindValue("01");
    q.addBindValue(texto);
    q.addBindValue(siguiente);
    q.exec();
    QList<db::Row> filas;
    while (q.next()) {
        benchmark::DoNotOptimize(q.value(1));
        filas.append(db::Row());
    }
    return filas;
}

void registrar(db::Engine m)
{
    const QString motor = nombreMotor(m);
    auto caso = [m, &motor](const QString& nombre, Busqueda buscar, const QString& texto) {
        benchmark::RegisterBenchmark(
            QString(nombre + "/" + motor + "/" + texto).toStdString().c_str(),
            [m, buscar, texto](benchmark::State& s) { medir(s, m, buscar, texto); })
            ->Unit(benchmark::kMillisecond);
    };
    for (const char* t : kTecleo) caso("ConsultaEstandarArticulos", estandarArticulos, t);
    for (const char* t : kTecleo)
        caso("BusquedaArticulosDescripcion", articulos(BusquedaArticulo::Descripcion), t);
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
    for (const char* t : {"TUE", "TUERC", "ZZZZ"}) caso("PrefijoCrudo", prefijoCrudo, t);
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
    g_entorno.reset();
    return 0;
}
