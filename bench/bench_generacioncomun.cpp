// The common journal generation of one month: 200,000 accounting lines of inventory, invoices
// and receivables at 5 locations, every group of every location generated in one run (lines per
// second), beside the summaries of the same groups read from viewdetalle_contable_auxiliar alone,
// so the cost of writing the entries and marking the lines shows. Over the same lines, the
// auxiliary accounting-detail report ("Detallado" with only the unbalanced transactions, and
// "Por fecha"), and the import of a 20,000-line sheet over 20 locations. SQLite, and PostgreSQL when
// QUIMBO_PG_DSN names a server (scripts/pg-cluster build/bench/bench_generacioncomun).
// BENCH_GENERACION_LINEAS sets another number of lines for a quick run.
//
// GeneracionFrenteCrudo: the same run beside the engine's own client (statements prepared once)
// writing the same rows with the same commits, one per group and location: the group's lines
// read and summed, the counter, the entry and its lines, the lines marked and their documents
// flagged by one statement each. The rows of both sides are compared after every round; medians
// of alternating rounds (BENCH_GENERACION_RONDAS, 3 by default), the ratio printed at the end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "comun.h"
#include "core/database/esquemas.h"
#include "crudo.h"
#include "ledger/generacioncomun.h"
#include "ledger/importacionentradas.h"
#include "ledger/reports/urepdetallecontableauxiliar.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kLocalidades = 5;
constexpr int kLineasDocumento = 4;

int lineas()
{
    const int n = qEnvironmentVariableIntValue("BENCH_GENERACION_LINEAS");
    return n > 0 ? n : 200000;
}

QString localidad(int i)
{
    return QString("%1").arg(i % kLocalidades + 1, 2, 10, QChar('0'));
}

struct Modulo {
    QString encabezado, lineas, numero, pre, tdo;
    int item;  // of the module list
};

const QList<Modulo>& modulos()
{
    static const QList<Modulo> m = {
        {"transacciones_inv", "transacciones_inv_contable", "tri_codigo", "tri", "CO", 11},
        {"facturas", "facturas_detalle_contable", "fac_codigo", "fac", "FC", 7},
        {"transacciones_cxc", "transacciones_cxc_contable", "cxc_codigo", "cxc", "RI", 8},
    };
    return m;
}

struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        db::Connection& c = datos->principal();
        const QStringList cuentas = {"1101", "1102", "2101", "4101"};
        bench::llenar(c,
                      "insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion,"
                      " cat_cuenta_control, cat_tipo, cat_clase, cat_nivel, cat_utiliza_centros)",
                      static_cast<int>(cuentas.size()), 8, [&](int i) {
                          return QVariantList{"01", cuentas[i], QString("CUENTA " + cuentas[i]),
                                              "",   "D",        cuentas[i].left(1),
                                              1,    "N"};
                      });
        bench::llenar(c,
                      "insert into periodo_fiscal (cia_codigo, pfi_codigo, pfi_descripcion,"
                      " pfi_fecha_inicio, pfi_fecha_fin, pfi_estado)",
                      1, 6, [](int) {
                          return QVariantList{
                              "01", 1, "2025", QDate(2025, 1, 1), QDate(2025, 12, 31), "A"};
                      });
        bench::llenar(c,
                      "insert into periodo_fiscal_detalle (cia_codigo, pfi_codigo, pfi_ano,"
                      " dpf_codigo, dpf_fecha_inicio, dpf_fecha_fin, dpf_estado)",
                      1, 7, [](int) {
                          return QVariantList{
                              "01", 1, 2025, 3, QDate(2025, 3, 1), QDate(2025, 3, 31), "A"};
                      });
        bench::llenar(c,
                      "insert into periodo_fiscal_localidad (cia_codigo, loc_codigo, pfi_codigo,"
                      " pfi_ano, dpf_codigo, dpf_fecha_inicio, dpf_fecha_fin, dpf_estado)",
                      kLocalidades, 8, [](int i) {
                          return QVariantList{
                              "01", localidad(i), 1, 2025, 3, QDate(2025, 3, 1), QDate(2025, 3, 31),
                              "A"};
                      });
        // Documents of 4 balanced lines, spread over the modules, locations and the month.
        const int documentos = lineas() / kLineasDocumento;
        for (int n = 0; n < modulos().size(); ++n) {
            const Modulo& x = modulos()[n];
            const int propios = documentos / static_cast<int>(modulos().size()) +
                                (n < documentos % static_cast<int>(modulos().size()) ? 1 : 0);
            // A receivable document's header is its item 1.
            const bool conItem = x.encabezado == "transacciones_cxc";
            bench::llenar(c,
                          "insert into " + x.encabezado + " (cia_codigo, loc_codigo, tdo_codigo, " +
                              x.numero + ", " + x.pre + "_fecha, " + x.pre + "_estado" +
                              (conItem ? ", cxc_item)" : ")"),
                          propios, conItem ? 7 : 6, [&](int i) {
                              QVariantList v{"01", localidad(i), x.tdo, i + 1, QDate(2025, 3, 1 + i % 28), "A"};
                              if (conItem) v << 1;
                              return v;
                          });
            bench::llenar(c,
                          "insert into " + x.lineas + " (cia_codigo, loc_codigo, tdo_codigo, " +
                              x.numero +
                              ", tdc_item, tdc_fecha, cat_codigo, tdc_debito, tdc_credito,"
                              " tdc_estado)",
                          propios * kLineasDocumento, 10, [&](int i) {
                              const int d = i / kLineasDocumento;
                              const int item = i % kLineasDocumento;
                              const double monto = 10 + d % 97;
                              return QVariantList{"01",
                                                  localidad(d),
                                                  x.tdo,
                                                  d + 1,
                                                  item + 1,
                                                  QDate(2025, 3, 1 + d % 28),
                                                  cuentas[item],
                                                  item < 2 ? monto : 0.0,
                                                  item < 2 ? 0.0 : monto,
                                                  "A"};
                          });
        }
        estadisticas();
    }

    // Locations 01 to 20 open to the user with March 2025 open, and the journal code "DG".
    void paraImportar()
    {
        db::Connection& c = datos->principal();
        bench::llenar(c, "insert into localidades (cia_codigo, loc_codigo, loc_descripcion)", 19, 3,
                      [](int i) {
                          const QString loc = QString("%1").arg(i + 2, 2, 10, QChar('0'));
                          return QVariantList{"01", loc, QString("LOCALIDAD " + loc)};
                      });
        bench::llenar(c, "insert into usuarios_localidades (usr_codigo, cia_codigo, loc_codigo)",
                      20, 3, [](int i) {
                          return QVariantList{gs_usr_codigo, "01",
                                              QString("%1").arg(i + 1, 2, 10, QChar('0'))};
                      });
        bench::llenar(c,
                      "insert into periodo_fiscal_localidad (cia_codigo, loc_codigo, pfi_codigo,"
                      " pfi_ano, dpf_codigo, dpf_fecha_inicio, dpf_fecha_fin, dpf_estado)",
                      15, 8, [](int i) {
                          return QVariantList{"01", QString("%1").arg(i + 6, 2, 10, QChar('0')),
                                              1, 2025, 3, QDate(2025, 3, 1), QDate(2025, 3, 31),
                                              "A"};
                      });
        db::Query q(c, "insert into codigos_diario (cia_codigo, cdi_codigo, cdi_descripcion,"
                       " cdi_estado) values ('01', 'DG', 'DIARIO', 'A')");
        q.exec();
    }

    CriterioGeneracionComun criterio() const
    {
        CriterioGeneracionComun k;
        k.ano = "2025";
        k.mes = 3;
        for (const Modulo& x : modulos()) k.modulos << x.item;
        for (int i = 0; i < kLocalidades; ++i) k.localidades << localidad(i);
        return k;
    }
};

void BM_Generacion(benchmark::State& state, db::Engine m, bool soloResumen)
{
    int entradas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Entorno e(m);
        const CriterioGeneracionComun k = e.criterio();
        state.ResumeTiming();
        if (soloResumen) {
            const GrupoComun grupos[] = {GrupoComun::Facturacion, GrupoComun::Cxc,
                                         GrupoComun::Inventario};
            for (const QString& loc : k.localidades)
                for (GrupoComun g : grupos)
                    entradas +=
                        ResumirGrupoComun(e.c(), g, k, loc, QDate(2025, 3, 1), QDate(2025, 3, 31))
                                .lineas.isEmpty()
                            ? 0
                            : 1;
        } else {
            ResultadoGeneracionComun r;
            GenerarEntradasComunes(e.c(), k, r);
            entradas += static_cast<int>(r.entradas.size());
        }
    }
    if (entradas != kLocalidades * 3 * static_cast<int>(state.iterations()))
        state.SkipWithError("no se generaron todas las entradas");
    state.counters["lineas/s"] = benchmark::Counter(static_cast<double>(lineas()),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

std::unique_ptr<Entorno> g_lineas;

// The auxiliary report over the month's lines: 0 "Detallado" with only unbalanced transactions,
// 1 "Por fecha".
void BM_ReporteAuxiliar(benchmark::State& state, db::Engine m, int formato)
{
    Entorno& e = bench::entornoDe(g_lineas, m);
    FiltroDetalleAuxiliar f;
    f.desde = QDate(2025, 3, 1);
    f.hasta = QDate(2025, 3, 31);
    for (auto _ : state) {
        if (formato == 0) {
            f.noCuadradas = true;
            benchmark::DoNotOptimize(LineasDetalleAuxiliar(e.c(), f, false).size());
        } else {
            if (ResumenDetalleAuxiliarFecha(e.c(), f).isEmpty())
                state.SkipWithError("resumen vacío");
        }
    }
    state.counters["lineas/s"] = benchmark::Counter(static_cast<double>(lineas()),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

// A 20,000-line sheet over 20 locations, balanced per location.
void BM_Importacion(benchmark::State& state, db::Engine m)
{
    constexpr int kLineasHoja = 20000;
    QList<LineaHojaEntradas> hoja;
    for (int i = 0; i < kLineasHoja; ++i) {
        const int par = i / 2;
        hoja << LineaHojaEntradas{i + 1, QString("%1").arg(par % 20 + 1, 2, 10, QChar('0')),
                                  i % 2 == 0 ? "1101" : "4101", i % 2 == 0 ? "D" : "C",
                                  QString::number(10 + par % 97) + ".25"};
    }
    int entradas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Entorno e(m);
        fdatamodulo = e.datos.get();
        e.paraImportar();
        state.ResumeTiming();
        entradas += static_cast<int>(
            ImportarEntradasDiario(e.c(), "DG", QDate(2025, 3, 15), "IMPORTADO", hoja)
                .entradas.size());
    }
    if (entradas != 20 * static_cast<int>(state.iterations()))
        state.SkipWithError("no se importaron las 20 entradas");
    state.counters["lineas/s"] = benchmark::Counter(static_cast<double>(kLineasHoja),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

// ---- The run beside a raw client writing the same rows ----

// The three groups of the benchmark: module, lines, document, its number column and flag, the
// journal code and module word, and the group's test on the document type (t: the types).
struct GrupoCrudo {
    const char* modulo;
    const char* lineas;
    const char* documento;
    const char* numero;
    const char* marca;
    const char* cdi;
    const char* palabra;
    const char* filtro;
};

// In the order the program takes them: invoicing, receivables, inventory.
const GrupoCrudo kGruposCrudos[] = {
    {"FAC", "facturas_detalle_contable", "facturas", "fac_codigo", "fac_entrada_generada", "EFAC",
     "FACTURACION",
     "(v.tdo_codigo in (select t.tdo_codigo from tipos_documentos t where t.cia_codigo = $2"
     "   and t.tdo_tipo = 'FT' and t.tdo_debito_credito = 'D')"
     " or (v.tdo_codigo in (select t.tdo_codigo from tipos_documentos t where t.cia_codigo = $2"
     "   and t.tdo_tipo = 'DV' and t.tdo_debito_credito = 'C') and coalesce(v.caj_codigo, '') = ''))"},
    {"CXC", "transacciones_cxc_contable", "transacciones_cxc", "cxc_codigo",
     "cxc_entrada_generada", "ECXC", "CUENTAS POR COBRAR",
     "v.afecta_cxc = 'S' and (v.tdo_codigo in (select t.tdo_codigo from tipos_documentos t"
     "   where t.cia_codigo = $2 and t.tdo_tipo in ('RI'))"
     " or v.tdo_codigo in (select t.tdo_codigo from tipos_documentos t where t.cia_codigo = $2"
     "   and t.tdo_tipo = 'FT' and t.tdo_debito_credito = 'C'))"},
    {"INV", "transacciones_inv_contable", "transacciones_inv", "tri_codigo",
     "tri_entrada_generada", "EINV", "INVENTARIO",
     "v.tdo_codigo in (select t.tdo_codigo from tipos_documentos t where t.cia_codigo = $2"
     "   and t.tdo_afecta_existencia = 'S' and t.tdo_tipo in ('CO', 'DC'))"},
};

// Per group: summary, marking and flagging; then the statements every group shares.
enum { cResumen, cMarcar, cBandera, kPorGrupo };
enum { cPeriodo = 3 * kPorGrupo, cCodigo, cCodigoLocalidad, cContador, cEncabezado, cLinea };

std::vector<QByteArray> sentenciasGeneracionCruda()
{
    std::vector<QByteArray> r;
    const QString condicion =
        " from viewdetalle_contable_auxiliar v where v.modulo = $1 and v.cia_codigo = $2"
        " and v.loc_codigo = $3 and v.fecha >= $4 and v.fecha < $5"
        " and coalesce(v.estado, 'P') <> 'G' and coalesce(v.estado, 'P') <> 'R'"
        " and coalesce(v.trs_estado, 'P') = 'A' and ";
    for (const GrupoCrudo& g : kGruposCrudos) {
        const QString lineas = g.lineas, doc = g.documento, num = g.numero;
        r.push_back(("select v.cat_codigo, v.cat_descripcion, v.debito, v.credito" + condicion +
                     g.filtro)
                        .toUtf8());
        // Joined with the group's lines of the view: both engines take "update ... from".
        r.push_back(("update " + lineas + " set tdc_estado = 'G', cdi_codigo = $6, dig_codigo = $7" +
                     QString(condicion).replace(" where ", " where " + lineas + ".cia_codigo = v.cia_codigo"
                                                  " and " + lineas + ".loc_codigo = v.loc_codigo"
                                                  " and " + lineas + ".tdo_codigo = v.tdo_codigo"
                                                  " and " + lineas + "." + num + " = v.numero"
                                                  " and " + lineas + ".tdc_item = v.item and ") +
                     g.filtro)
                        .toUtf8());
        const QString enlace = "l.cia_codigo = " + doc + ".cia_codigo and l.loc_codigo = " + doc +
                               ".loc_codigo and l.tdo_codigo = " + doc + ".tdo_codigo and l." +
                               num + " = " + doc + "." + num;
        r.push_back(("update " + doc + " set " + g.marca + " = 'S' where cia_codigo = $1"
                     " and loc_codigo = $2 and exists (select 1 from " + lineas + " l where " +
                     enlace + " and l.cdi_codigo = $3 and l.dig_codigo = $4)"
                     " and not exists (select 1 from " + lineas + " l where " + enlace +
                     " and coalesce(l.tdc_estado, '') <> 'G' and coalesce(l.tdc_estado, '') <> 'R')")
                        .toUtf8());
    }
    r.push_back("select pfi_ano, dpf_codigo from periodo_fiscal_localidad where cia_codigo = $1"
                " and loc_codigo = $2 and dpf_fecha_inicio <= $3 and dpf_fecha_fin >= $3"
                " and dpf_estado = 'A' order by pfi_ano, dpf_codigo");
    r.push_back("insert into codigos_diario (cia_codigo, cdi_codigo, cdi_descripcion, cdi_estado)"
                " values ($1, $2, $2, 'A') on conflict do nothing");
    r.push_back("insert into codigos_diario_localidad (cia_codigo, loc_codigo, cdi_codigo,"
                " cdl_secuencia, loc_descripcion) values ($1, $2, $3, 0, $2) on conflict do nothing");
    r.push_back("update codigos_diario_localidad set cdl_secuencia = coalesce(cdl_secuencia, 0) + 1"
                " where cia_codigo = $1 and loc_codigo = $2 and cdi_codigo = $3"
                " returning cdl_secuencia");
    r.push_back("insert into diario_general (cia_codigo, loc_codigo, cdi_codigo, dig_codigo,"
                " dig_fecha, pfi_ano, dpf_codigo, dig_concepto, dig_total_debito,"
                " dig_total_credito, dig_estado, dig_indicador_auxiliar, usr_codigo_add,"
                " dig_fecha_add) values ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, 'P', 'S', $11,"
                " $12)");
    r.push_back("insert into diario_general_detalle (cia_codigo, loc_codigo, cdi_codigo,"
                " dig_codigo, dgd_item, dgd_fecha, pfi_ano, dpf_codigo, cat_codigo, cco_codigo,"
                " dgd_debito, dgd_credito, dgd_estado) values ($1, $2, $3, $4, $5, $6, $7, $8, $9,"
                " '', $10, $11, 'P')");
    return r;
}

QByteArray centavosTexto(qint64 c)
{
    return QByteArray::number(c / 100.0, 'f', 2);
}

// The run as a lean program of the raw client would do it; returns the entries written.
int generarCrudo(bench::Crudo& k, const QStringList& localidades)
{
    const QByteArray cia = "01", desde = "2025-03-01", hasta = "2025-04-01", fin = "2025-03-31";
    int entradas = 0;
    for (const QString& l : localidades) {
        const QByteArray loc = l.toUtf8();
        for (int g = 0; g < 3; ++g) {
            const GrupoCrudo& x = kGruposCrudos[g];
            k.begin();
            struct Cuenta {
                std::string descripcion;
                qint64 debito = 0, credito = 0;
            };
            std::map<std::string, Cuenta> cuentas;
            k.leer(g * kPorGrupo + cResumen, {x.modulo, cia, loc, desde, hasta},
                   [&](const std::vector<const char*>& f) {
                       Cuenta& c = cuentas[f[0]];
                       if (f[1]) c.descripcion = f[1];
                       c.debito += std::llround(std::strtod(f[2], nullptr) * 100);
                       c.credito += std::llround(std::strtod(f[3], nullptr) * 100);
                   });
            qint64 debitos = 0, creditos = 0;
            for (const auto& [cat, c] : cuentas) {
                debitos += std::max<qint64>(c.debito, 0);
                creditos += std::max<qint64>(c.credito, 0);
            }
            if (debitos <= 0 || debitos != creditos) {
                k.commit();
                continue;
            }
            if (k.run(cPeriodo, {cia, loc, fin}) == 0) throw std::runtime_error("sin periodo");
            const QByteArray periodo = k.primero();
            k.run(cCodigo, {cia, x.cdi});
            k.run(cCodigoLocalidad, {cia, loc, x.cdi});
            k.run(cContador, {cia, loc, x.cdi});
            const QByteArray numero = k.primero();
            k.run(cEncabezado,
                  {cia, loc, x.cdi, numero, fin, "2025", "3",
                   QByteArray("Generada desde el módulo de ") + x.palabra, centavosTexto(debitos),
                   centavosTexto(creditos), "BENCH",
                   QDate::currentDate().toString(Qt::ISODate).toUtf8()});
            int item = 0;
            for (int lado = 0; lado < 2; ++lado)
                for (const auto& [cat, c] : cuentas) {
                    const qint64 monto = lado == 0 ? c.debito : c.credito;
                    if (monto <= 0) continue;
                    k.run(cLinea, {cia, loc, x.cdi, numero, QByteArray::number(++item), fin,
                                   "2025", "3", cat.c_str(),
                                   lado == 0 ? centavosTexto(monto) : QByteArray("0.00"),
                                   lado == 1 ? centavosTexto(monto) : QByteArray("0.00")});
                }
            k.run(g * kPorGrupo + cMarcar, {x.modulo, cia, loc, desde, hasta, x.cdi, numero});
            k.run(g * kPorGrupo + cBandera, {cia, loc, x.cdi, numero});
            k.commit();
            ++entradas;
        }
    }
    return entradas;
}

// What a run leaves, to the cent: both sides must leave the same.
QString huellaGeneracion(db::Connection& c)
{
    QStringList r;
    const QStringList consultas = {
        "select count(*) as n, sum(dig_total_debito) as a, sum(dig_codigo * length(cdi_codigo || loc_codigo)) as b"
        " from diario_general",
        "select count(*) as n, sum(dgd_debito - dgd_credito * 2) as a,"
        " sum(dgd_item * length(cat_codigo) * dig_codigo) as b from diario_general_detalle",
        "select count(*) as n, sum(dig_codigo) as a, sum(tdc_item * dig_codigo) as b"
        " from facturas_detalle_contable where tdc_estado = 'G'",
        "select count(*) as n, sum(dig_codigo) as a, sum(tdc_item * dig_codigo) as b"
        " from transacciones_cxc_contable where tdc_estado = 'G'",
        "select count(*) as n, sum(dig_codigo) as a, sum(tdc_item * dig_codigo) as b"
        " from transacciones_inv_contable where tdc_estado = 'G'",
        "select count(*) as n, 0 as a, 0 as b from facturas where fac_entrada_generada = 'S'",
        "select count(*) as n, 0 as a, 0 as b from transacciones_cxc where cxc_entrada_generada = 'S'",
        "select count(*) as n, 0 as a, 0 as b from transacciones_inv where tri_entrada_generada = 'S'",
        "select count(*) as n, sum(cdl_secuencia) as a, 0 as b from codigos_diario_localidad",
        "select count(*) as n, 0 as a, 0 as b from codigos_diario",
    };
    for (const QString& sql : consultas) {
        db::Query q(c, sql);
        q.open();
        r << QString::number(q.integer("n")) << QString::number(q.dbl("a"), 'f', 2)
          << QString::number(q.dbl("b"), 'f', 2);
    }
    return r.join(' ');
}

double medianaGeneracion(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_GeneracionFrenteCrudo(benchmark::State& state, db::Engine m)
{
    const std::string nombre = "GeneracionComun/" + bench::nombreMotor(m).toStdString();
    const int rondas = qEnvironmentVariableIntValue("BENCH_GENERACION_RONDAS") > 0
                           ? qEnvironmentVariableIntValue("BENCH_GENERACION_RONDAS")
                           : 3;
    std::vector<double> programa, crudo;
    for (auto _ : state) {
        for (int r = 0; r < rondas; ++r) {
            QString huellas[2];
            for (int lado = 0; lado < 2; ++lado) {
                Entorno e(m);
                const CriterioGeneracionComun k = e.criterio();
                std::unique_ptr<bench::Crudo> cliente;
                if (lado == 1)
                    cliente = bench::crudoPara(m == db::Engine::Postgres,
                                               m == db::Engine::Postgres ? e.esquemaPg
                                                                         : e.c().params().database,
                                               sentenciasGeneracionCruda());
                int entradas = 0;
                const auto t0 = std::chrono::steady_clock::now();
                if (lado == 0) {
                    ResultadoGeneracionComun res;
                    GenerarEntradasComunes(e.c(), k, res);
                    entradas = static_cast<int>(res.entradas.size());
                } else {
                    entradas = generarCrudo(*cliente, k.localidades);
                }
                const double s =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                (lado == 0 ? programa : crudo).push_back(lineas() / s);
                cliente.reset();
                huellas[lado] = QString::number(entradas) + " " + huellaGeneracion(e.c());
            }
            if (huellas[0] != huellas[1]) {
                state.SkipWithError(
                    QString("filas distintas: " + huellas[0] + " / " + huellas[1])
                        .toStdString()
                        .c_str());
                return;
            }
        }
    }
    bench::tasas()[nombre + "/quimbo"] = medianaGeneracion(programa);
    bench::tasas()[nombre + "/crudo"] = medianaGeneracion(crudo);
    state.counters["lineas/s"] = medianaGeneracion(programa);
    state.counters["crudo/s"] = medianaGeneracion(crudo);
}

void registrar(db::Engine m)
{
    benchmark::RegisterBenchmark(
        ("GeneracionFrenteCrudo/" + bench::nombreMotor(m).toStdString()).c_str(),
        [m](benchmark::State& s) { BM_GeneracionFrenteCrudo(s, m); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    const std::string motor = bench::nombreMotor(m).toStdString();
    for (const bool resumen : {false, true})
        benchmark::RegisterBenchmark(
            ((resumen ? "ResumenVista/" : "Generacion/") + motor).c_str(),
            [m, resumen](benchmark::State& s) { BM_Generacion(s, m, resumen); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    const char* formatos[] = {"ReporteAuxiliarNoCuadradas/", "ReporteAuxiliarPorFecha/"};
    for (int f = 0; f < 2; ++f)
        benchmark::RegisterBenchmark((formatos[f] + motor).c_str(),
                                     [m, f](benchmark::State& s) { BM_ReporteAuxiliar(s, m, f); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    benchmark::RegisterBenchmark(("Importacion20000/" + motor).c_str(),
                                 [m](benchmark::State& s) { BM_Importacion(s, m); })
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
    g_lineas.reset();
    bench::imprimirRazones();
    return 0;
}
