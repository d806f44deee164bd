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
// writing the same rows with the same commits, one per group and location, in sets: the counter,
// the group's free lines claimed by one update on the line table and its document (no view), the
// claimed lines summed by account on the server, the entry and all its lines by one statement
// each, the documents flagged by one more. The rows of both sides are compared after every round;
// medians of alternating rounds (BENCH_GENERACION_RONDAS, 3 by default), the ratio printed at the
// end.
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

// The conversion gives 0 when the variable is unset or is not a number, so those cases and
// negative values fall back to 200,000.
int lineas()
{
    const int n = qEnvironmentVariableIntValue("BENCH_GENERACION_LINEAS");
    return n > 0 ? n : 200000;
}

// Wraps around the five locations: 0 gives "01", 4 gives "05" and 5 gives "01" again. Callers can
// therefore pass a document index as well as a location index.
QString localidad(int i)
{
    return QString("%1").arg(i % kLocalidades + 1, 2, 10, QChar('0'));
}

// What differs between the modules when their rows are inserted: header and line tables, number
// column, the prefix of the date and state columns, and the document type. The constructor builds
// its SQL from these, and criterio() passes on the items.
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

// Builds a complete month: chart, fiscal year, March 2025 open at five locations, and the
// documents with their accounting lines. Generating an entry changes the lines and documents, so
// the benchmarks that write build a new one for each run, while the reports share one.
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
            // The division's remainder goes to the first modules, one document each. With 200,000
            // lines there are 50,000 documents: 16,667, 16,667 and 16,666.
            const int propios = documentos / static_cast<int>(modulos().size()) +
                                (n < documentos % static_cast<int>(modulos().size()) ? 1 : 0);
            // A receivable document's header is its item 1.
            const bool conItem = x.encabezado == "transacciones_cxc";
            bench::llenar(c,
                          "insert into " + x.encabezado + " (cia_codigo, loc_codigo, tdo_codigo, " +
                              x.numero + ", " + x.pre + "_fecha, " + x.pre + "_estado" +
                              (conItem ? ", cxc_item)" : ")"),
                          propios, conItem ? 7 : 6, [&](int i) {
                              // Numbers run on across the locations, so a number is used once
                              // within its module. The day is 1 + i % 28, which stays inside
                              // March.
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
                              // Location, number and date must be worked out from d exactly as the
                              // header does from its own index, or the lines would belong to no
                              // document. For i = 9, d = 2 and item = 1: document 3 at location
                              // "03", its second line, 12 to the debit of account 1102. Items 0
                              // and 1 are debits and items 2 and 3 credits of the same amount, so
                              // each document balances.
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
        // Call this once on a new environment: it inserts fixed keys, and a second call would
        // insert them again.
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
        // Covers 06 to 20 only, because the constructor has already opened the period at 01 to 05.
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

    // Asks for the three modules at the five locations, which is why a full run is expected to
    // give 15 entries.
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

// With soloResumen it only reads the summaries of the same groups and locations; otherwise it runs
// the whole generation. The difference between the two is the cost of writing. Both count in
// entradas, so one check serves them.
void BM_Generacion(benchmark::State& state, db::Engine m, bool soloResumen)
{
    int entradas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new database for each iteration: the lines of a finished run are marked as taken, and
        // a second run over them would have nothing to generate.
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
                                .filas.isEmpty()
                            ? 0
                            : 1;
        } else {
            ResultadoGeneracionComun r;
            GenerarEntradasComunes(e.c(), k, r);
            entradas += static_cast<int>(r.entradas.size());
        }
    }
    // Five locations by three groups, 15 per iteration. In the summary run a group counts when it
    // has rows, so an empty one shows up here as well.
    if (entradas != kLocalidades * 3 * static_cast<int>(state.iterations()))
        state.SkipWithError("no se generaron todas las entradas");
    // This kind of counter is multiplied by the iterations before it is divided by the time, so
    // the lines of one iteration are passed as they are.
    state.counters["lineas/s"] = benchmark::Counter(static_cast<double>(lineas()),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

// Kept between the two report formats, which only read; loading the lines again for each would add
// nothing to the measurement.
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
        // The documents loaded all balance, so an empty result is legitimate for the unbalanced
        // filter and is not checked. The summary by date must have rows, and an empty one is an
        // error.
        if (formato == 0) {
            f.noCuadradas = true;
            benchmark::DoNotOptimize(LineasDetalleAuxiliar(e.c(), f, false).rowCount());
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
        // Each iteration has its own environment, so the global data module is pointed at the new
        // one before anything uses it.
        fdatamodulo = e.datos.get();
        e.paraImportar();
        state.ResumeTiming();
        entradas += static_cast<int>(
            ImportarEntradasDiario(e.c(), "DG", QDate(2025, 3, 15), "IMPORTADO", hoja)
                .entradas.size());
    }
    // The import makes one entry for each location of the sheet; fewer would mean that a location
    // was refused.
    if (entradas != 20 * static_cast<int>(state.iterations()))
        state.SkipWithError("no se importaron las 20 entradas");
    state.counters["lineas/s"] = benchmark::Counter(static_cast<double>(kLineasHoja),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

// ---- The run beside a raw client writing the same rows ----

// The three groups of the benchmark: lines, document, its number column, state and flag, the
// journal code and module word, the group's test on the line's type ($3 the company) and on its
// document (h), the document found as the auxiliary view finds it.
struct GrupoCrudo {
    const char* lineas;
    const char* documento;
    const char* numero;
    const char* estado;
    const char* marca;
    const char* cdi;
    const char* palabra;
    // A subquery placed inside the claim statement. It uses $3, so the company has to remain the
    // third parameter of that statement.
    const char* tipos;
    // An extra condition for a document stored as several rows: only the row with the lowest item
    // decides whether it is posted. It is empty where a document has a single header row.
    const char* unaFila;
};

// In the order the program takes them: invoicing, receivables, inventory. The invoicing group
// takes returns too: their lines carry the return's type and number.
const GrupoCrudo kGruposCrudos[] = {
    {"facturas_detalle_contable", "facturas", "fac_codigo", "fac_estado", "fac_entrada_generada",
     "EFAC", "FACTURACION",
     "select t.tdo_codigo from tipos_documentos t where t.cia_codigo = $3"
     " and ((t.tdo_tipo = 'FT' and t.tdo_debito_credito = 'D')"
     "  or (t.tdo_tipo = 'DV' and t.tdo_debito_credito = 'C'))",
     ""},
    {"transacciones_cxc_contable", "transacciones_cxc", "cxc_codigo", "cxc_estado",
     "cxc_entrada_generada", "ECXC", "CUENTAS POR COBRAR",
     "select t.tdo_codigo from tipos_documentos t where t.cia_codigo = $3"
     " and t.tdo_afecta_cxc = 'S' and (t.tdo_tipo in ('RI')"
     "  or (t.tdo_tipo = 'FT' and t.tdo_debito_credito = 'C'))",
     " and h.cxc_item = (select min(x.cxc_item) from transacciones_cxc x"
     " where x.cia_codigo = l.cia_codigo and x.loc_codigo = l.loc_codigo"
     " and x.tdo_codigo = l.tdo_codigo and x.cxc_codigo = l.cxc_codigo)"},
    {"transacciones_inv_contable", "transacciones_inv", "tri_codigo", "tri_estado",
     "tri_entrada_generada", "EINV", "INVENTARIO",
     "select t.tdo_codigo from tipos_documentos t where t.cia_codigo = $3"
     " and t.tdo_afecta_existencia = 'S' and t.tdo_tipo in ('CO', 'DC')",
     ""},
};

// Per group: claim, sum and flag; then the statements every group shares.
enum { cTomar, cSumar, cBandera, kPorGrupo };
// These are positions in the vector of prepared statements. Three groups of three take 0 to 8, so
// the shared ones start at 9 and the entry header is 13. They must follow the order in which
// sentenciasGeneracionCruda() adds its statements.
enum { cPeriodo = 3 * kPorGrupo, cCodigo, cCodigoLocalidad, cContador, cEncabezado };

// Returns the statements in the order the enums above describe: for each group claim, sum and
// flag, then the shared ones. Table and column names are put in as text, since they cannot be
// parameters; the values that change from run to run remain numbered parameters.
std::vector<QByteArray> sentenciasGeneracionCruda()
{
    std::vector<QByteArray> r;
    for (const GrupoCrudo& g : kGruposCrudos) {
        const QString l = g.lineas, doc = g.documento, num = g.numero;
        // Joins two tables on the four columns that identify a document: company, location, type
        // and number. The first argument may be an alias or, in the flag statement, the table name
        // itself.
        const auto enlace = [&](const QString& h, const QString& linea) -> QString {
            return h + ".cia_codigo = " + linea + ".cia_codigo and " + h + ".loc_codigo = " +
                   linea + ".loc_codigo and " + h + ".tdo_codigo = " + linea + ".tdo_codigo and " +
                   h + "." + num + " = " + linea + "." + num;
        };
        // The free lines of posted documents of the month (the returns' lines of posted returns
        // where the group takes them), neither taken, annulled nor of a flagged document.
        QString documentoPosteado =
            "exists (select 1 from " + doc + " h where " + enlace("h", "l") + " and h." +
            g.estado + " = 'A'" + QString(g.unaFila) + ")";
        // Leaves out the condition on the lowest item, so a flag on any row of the document rules
        // it out.
        QString documentoMarcado = "exists (select 1 from " + doc + " h where " +
                                   enlace("h", "l") + " and h." + g.marca + " = 'S')";
        // A line whose key matches no invoice is looked up among the returns, whose number it
        // carries in fac_codigo. The whole test stands in parentheses because it is joined to
        // other conditions with "and".
        if (doc == "facturas") {
            documentoPosteado =
                "(" + documentoPosteado +
                " or (not exists (select 1 from facturas h where " + enlace("h", "l") +
                ") and exists (select 1 from devoluciones_ventas d where d.cia_codigo ="
                " l.cia_codigo and d.loc_codigo = l.loc_codigo and d.tdo_codigo = l.tdo_codigo"
                " and d.dev_codigo = l.fac_codigo and d.dev_estado = 'A')))";
            documentoMarcado += " or exists (select 1 from devoluciones_ventas d where"
                                " d.cia_codigo = l.cia_codigo and d.loc_codigo = l.loc_codigo"
                                " and d.tdo_codigo = l.tdo_codigo and d.dev_codigo ="
                                " l.fac_codigo and d.dev_entrada_generada = 'S')";
        }
        // Claims the lines by writing the journal code and entry number on them; the two
        // statements after it find the lines again by that mark. The date range excludes its end,
        // so March 31 is covered even with a time of day. coalesce makes a null state count as
        // free, since comparing null with <> would drop the line. The parentheses after "not" are
        // needed because the invoicing test contains an "or".
        r.push_back(("update " + l + " as l set tdc_estado = 'G', cdi_codigo = $1,"
                     " dig_codigo = $2 where l.cia_codigo = $3 and l.loc_codigo = $4"
                     " and l.tdc_fecha >= $5 and l.tdc_fecha < $6"
                     " and coalesce(l.tdc_estado, '') <> 'G' and coalesce(l.tdc_estado, '') <> 'R'"
                     " and l.tdo_codigo in (" + g.tipos + ") and " + documentoPosteado +
                     " and not (" + documentoMarcado + ")")
                        .toUtf8());
        // Reads only the lines this run has just claimed. The order by account decides the
        // numbering of the entry's lines, which the comparison between both sides depends on.
        r.push_back(("select cat_codigo, sum(tdc_debito), sum(tdc_credito) from " + l +
                     " where cia_codigo = $1 and loc_codigo = $2 and cdi_codigo = $3"
                     " and dig_codigo = $4 and tdc_estado = 'G' group by cat_codigo"
                     " order by cat_codigo")
                        .toUtf8());
        // Flags a document only when none of its lines is left in a state other than "G" or "R",
        // so one that still has free lines stays available. From here on the parameters are
        // company, location, journal and number, not the order of the claim.
        r.push_back(("update " + doc + " set " + g.marca + " = 'S' where (cia_codigo, loc_codigo,"
                     " tdo_codigo, " + num + ") in (select cia_codigo, loc_codigo, tdo_codigo, " +
                     num + " from " + l + " where cia_codigo = $1 and loc_codigo = $2"
                     " and cdi_codigo = $3 and dig_codigo = $4 and tdc_estado = 'G')"
                     " and not exists (select 1 from " + l + " l where " + enlace(doc, "l") +
                     " and coalesce(l.tdc_estado, '') <> 'G' and coalesce(l.tdc_estado, '') <> 'R')")
                        .toUtf8());
    }
    r.push_back("select pfi_ano, dpf_codigo from periodo_fiscal_localidad where cia_codigo = $1"
                " and loc_codigo = $2 and dpf_fecha_inicio <= $3 and dpf_fecha_fin >= $3"
                " and dpf_estado = 'A' order by pfi_ano, dpf_codigo");
    // Creates the journal code the first time it is met and does nothing after that, so it can run
    // for each group without a check beforehand.
    r.push_back("insert into codigos_diario (cia_codigo, cdi_codigo, cdi_descripcion, cdi_estado)"
                " values ($1, $2, $2, 'A') on conflict do nothing");
    r.push_back("insert into codigos_diario_localidad (cia_codigo, loc_codigo, cdi_codigo,"
                " cdl_secuencia, loc_descripcion) values ($1, $2, $3, 0, $2) on conflict do nothing");
    // Adds one and returns the new value in one statement. The row stays locked until the
    // transaction ends, so two runs cannot draw the same number. A null counter starts at 1.
    r.push_back("update codigos_diario_localidad set cdl_secuencia = coalesce(cdl_secuencia, 0) + 1"
                " where cia_codigo = $1 and loc_codigo = $2 and cdi_codigo = $3"
                " returning cdl_secuencia");
    r.push_back("insert into diario_general (cia_codigo, loc_codigo, cdi_codigo, dig_codigo,"
                " dig_fecha, pfi_ano, dpf_codigo, dig_concepto, dig_total_debito,"
                " dig_total_credito, dig_estado, dig_indicador_auxiliar, usr_codigo_add,"
                " dig_fecha_add) values ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, 'P', 'S', $11,"
                " $12)");
    return r;
}

// Turns whole cents into text with two decimals: 123456 gives "1234.56".
QByteArray centavosTexto(qint64 c)
{
    return QByteArray::number(c / 100.0, 'f', 2);
}

// The run as a lean program of the raw client would do it; returns the entries written.
int generarCrudo(bench::Crudo& k, const QStringList& localidades, bool postgres)
{
    // hasta is the first day after the month and serves the claim, which excludes it; fin is the
    // last day and dates the entry.
    const QByteArray cia = "01", desde = "2025-03-01", hasta = "2025-04-01", fin = "2025-03-31";
    int entradas = 0;
    for (const QString& l : localidades) {
        const QByteArray loc = l.toUtf8();
        for (int g = 0; g < 3; ++g) {
            const GrupoCrudo& x = kGruposCrudos[g];
            // One transaction for each group at each location. The setting below is local to the
            // transaction, so it has to be repeated in each of them.
            k.begin();
            // As the program does: the claim's estimate is far above its work.
            if (postgres) k.correr("set local jit = off", {});
            // The code and its row at the location must exist before the counter is raised;
            // otherwise the update would match nothing and return no number.
            k.run(cCodigo, {cia, x.cdi});
            k.run(cCodigoLocalidad, {cia, loc, x.cdi});
            k.run(cContador, {cia, loc, x.cdi});
            const QByteArray numero = k.primero();
            // The statement is found by group: for g = 2 the claim is number 6. The number just
            // drawn goes onto the lines, so the draw has to come first.
            k.run(g * kPorGrupo + cTomar, {x.cdi, numero, cia, loc, desde, hasta});
            struct Cuenta {
                QByteArray cat;
                qint64 debito = 0, credito = 0;
            };
            std::vector<Cuenta> cuentas;
            // Amounts are kept as whole cents, so the comparison of debits with credits below is
            // exact. The text is rounded to the nearest cent, "12.30" giving 1230, and a null sum
            // counts as 0.
            k.leer(g * kPorGrupo + cSumar, {cia, loc, x.cdi, numero},
                   [&](const std::vector<const char*>& f) {
                       cuentas.push_back({f[0], f[1] ? std::llround(std::strtod(f[1], nullptr) * 100) : 0,
                                          f[2] ? std::llround(std::strtod(f[2], nullptr) * 100) : 0});
                   });
            qint64 debitos = 0, creditos = 0;
            for (const Cuenta& c : cuentas) {
                // A negative sum adds nothing to the total, in line with the loop below, which
                // writes no line for an amount that is not positive.
                debitos += std::max<qint64>(c.debito, 0);
                creditos += std::max<qint64>(c.credito, 0);
            }
            // Nothing claimed, or the sides differ. The rollback releases the claimed lines and
            // also gives back the number drawn, so no gap is left in the journal; the run goes on
            // with the next group.
            if (debitos <= 0 || debitos != creditos) {
                k.rollback();
                continue;
            }
            // Without an open period that contains the last day of the month no entry may be
            // written, and the exception ends the run.
            if (k.run(cPeriodo, {cia, loc, fin}) == 0) throw std::runtime_error("sin periodo");
            const QByteArray periodo = k.primero();
            k.run(cEncabezado,
                  {cia, loc, x.cdi, numero, fin, "2025", "3",
                   QByteArray("Generada desde el módulo de ") + x.palabra, centavosTexto(debitos),
                   centavosTexto(creditos), "BENCH",
                   QDate::currentDate().toString(Qt::ISODate).toUtf8()});
            // Debit lines, then credit lines, each in account order: one statement.
            std::vector<QByteArray> valores;
            int item = 0;
            for (int lado = 0; lado < 2; ++lado)
                for (const Cuenta& c : cuentas) {
                    const qint64 monto = lado == 0 ? c.debito : c.credito;
                    // Skipped before the item is raised, so the items stay consecutive. With two
                    // debit and two credit accounts the lines are 1 to 4: 1101, 1102, 2101 and
                    // 4101.
                    if (monto <= 0) continue;
                    // Thirteen values in the order of the column list below. That count, the
                    // column list and the 13 given to filasValores must change together.
                    for (const QByteArray& v :
                         {cia, loc, QByteArray(x.cdi), numero, QByteArray::number(++item), fin,
                          QByteArray("2025"), QByteArray("3"), c.cat, QByteArray(""),
                          lado == 0 ? centavosTexto(monto) : QByteArray("0.00"),
                          lado == 1 ? centavosTexto(monto) : QByteArray("0.00"),
                          QByteArray("P")})
                        valores.push_back(v);
                }
            // The text depends on the number of lines, so it cannot be among the prepared
            // statements. Four lines make one statement with 52 values.
            k.correr("insert into diario_general_detalle (cia_codigo, loc_codigo, cdi_codigo,"
                     " dig_codigo, dgd_item, dgd_fecha, pfi_ano, dpf_codigo, cat_codigo,"
                     " cco_codigo, dgd_debito, dgd_credito, dgd_estado) values " +
                         bench::filasValores(item, 13),
                     valores);
            // Runs last because it needs the claimed lines in their final state, and before the
            // commit so that entry, lines and flags become visible together.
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
    // Reduces the tables a run writes to one line of text: for each query a count and two sums.
    // The sums are weighted with numbers, items and code lengths, so rows attached to the wrong
    // entry change the text even when counts and totals agree.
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
        // Fixed at two decimals, so that tiny differences in how the sums were accumulated do not
        // make the texts differ.
        r << QString::number(q.integer("n")) << QString::number(q.dbl("a"), 'f', 2)
          << QString::number(q.dbl("b"), 'f', 2);
    }
    return r.join(' ');
}

// Takes its argument by value, as it sorts it. For an even number of rounds it returns the upper
// of the two middle values: the third of four. No rounds give 0.
double medianaGeneracion(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// In each round the program runs first and the raw client second, each on its own newly loaded
// database. Loading is far longer than what is compared, so the time is taken by hand around the
// run itself, and the milliseconds the library reports cover the whole round.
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
                // Only the raw side needs a client. It is opened on the same database, the schema
                // on PostgreSQL or the file on SQLite, and prepares its statements before the
                // clock starts.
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
                    entradas = generarCrudo(*cliente, k.localidades, m == db::Engine::Postgres);
                }
                // Both sides are measured as lines per second over the same number of lines:
                // 200,000 in 4 seconds give 50,000.
                const double s =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                (lado == 0 ? programa : crudo).push_back(lineas() / s);
                // The raw client is closed before the result is read back over the program's own
                // connection.
                cliente.reset();
                // The number of entries goes in front of the table contents, so a side that
                // reports a wrong count is caught as well.
                huellas[lado] = QString::number(entradas) + " " + huellaGeneracion(e.c());
            }
            // A speed comparison means nothing if the rows differ, so the first difference ends
            // the benchmark and no round is recorded.
            if (huellas[0] != huellas[1]) {
                state.SkipWithError(
                    QString("filas distintas: " + huellas[0] + " / " + huellas[1])
                        .toStdString()
                        .c_str());
                return;
            }
        }
    }
    // Each round is noted separately under a common name with two endings; the ratios are printed
    // by main once the benchmarks are over.
    for (const double x : programa) bench::anotar(nombre + "/quimbo", x);
    for (const double x : crudo) bench::anotar(nombre + "/crudo", x);
    // Plain values without a rate flag, since they are already lines per second and the library
    // must not divide them by its own time.
    state.counters["lineas/s"] = medianaGeneracion(programa);
    state.counters["crudo/s"] = medianaGeneracion(crudo);
}

// Registers six benchmarks per engine with one iteration each, as one iteration already processes
// the whole month or sheet.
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
    // The position in this array is the formato that BM_ReporteAuxiliar receives, so the order
    // must remain: unbalanced transactions first, by date second.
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
    // The shared report environment is closed while app still exists. The ratios come last because
    // they need the values noted during the run.
    g_lineas.reset();
    bench::imprimirRazones();
    return 0;
}
