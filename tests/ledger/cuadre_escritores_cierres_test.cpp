// The writers' table, the ledger's own writers (see ledger/cuadre_escritores.h): journal entries
// typed and posted, taken back out, changed and annulled; the monthly and fiscal-year closes
// with the openings they carry and the closing entries they write; and the bank reconciliation.
#include <gtest/gtest.h>

#include <QMap>
#include <algorithm>

#include "banks/conciliacion.h"
#include "banks/posteobancos.h"
#include "banks/transaccionbanco.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "ledger/cierres.h"
#include "ledger/cuadre_invariantes.h"
#include "ledger/diario.h"
#include "ledger/importacionentradas.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "platform/db/query.h"
#include "support/bancos_prueba.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"
#include "support/sorteo.h"

namespace {

using prueba::DeCentavos;
using prueba::EnCentavos;

// The detail accounts of the small chart, with the control accounts above each.
const QMap<QString, QStringList>& CadenasCierre()
{
    static const QMap<QString, QStringList> c = {{"1101", {"1101", "11", "1"}},
                                                 {"2101", {"2101", "2"}},
                                                 {"3101", {"3101", "3"}},
                                                 {"4101", {"4101", "4"}},
                                                 {"6101", {"6101", "6"}}};
    return c;
}
bool EsResultadoCierre(const QString& cat)
{
    return cat.startsWith('4') || cat.startsWith('6');
}

// What the test holds of the ledger: per location ("" the company) and account, debits less
// credits in cents, every control account the sum of the detail accounts under it.
using SaldosModelo = QMap<QString, QMap<QString, qint64>>;

void MoverSaldo(SaldosModelo& s, const QString& loc, const QString& cat, qint64 monto)
{
    for (const QString& cuenta : CadenasCierre().value(cat)) {
        s[""][cuenta] += monto;
        s[loc][cuenta] += monto;
    }
    // A level with balances takes the year's profit into the profit account.
    for (const QString& nivel : {QString(), loc})
        for (const QString& cuenta : CadenasCierre().value("3101")) s[nivel][cuenta] += 0;
}

// The map without its zero entries: an amount moved and taken back leaves nothing to compare.
QMap<QString, qint64> SinCeros(QMap<QString, qint64> m)
{
    for (auto it = m.begin(); it != m.end();) it = it.value() == 0 ? m.erase(it) : std::next(it);
    return m;
}

QString TextoSaldos(const QMap<QString, qint64>& m)
{
    QStringList r;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        if (it.value() != 0) r << it.key() + " " + QString::number(DeCentavos(it.value()), 'f', 2);
    return r.join(", ");
}

// The ledger's small chart at locations 01 and 02, the cost centres C1 (the parameters' default)
// and C2, and one calendar per year, each year's numbered from 1 (2025) on.
class CuadreDiario : public prueba::Mayor {
  protected:
    void SetUp() override
    {
        Mayor::SetUp();
        if (HasFatalFailure()) return;
        prueba::localidad(c(), "02");
        periodos("02", 2025);
        centroCosto("C1");
        centroCosto("C2");
        ejecutar("update parametros_con set cco_codigo = 'C1'");
        (*mensajes)->setFallback(true);
    }
    // The calendar of a year after 2025, open, at company level and at both locations.
    void calendario(int ano)
    {
        const int pfi = ano - 2024;
        if (pfi == 1) return;
        prueba::insertarFila(c(), "periodo_fiscal",
                             {{"cia_codigo", "01"},
                              {"pfi_codigo", pfi},
                              {"pfi_descripcion", QString::number(ano)},
                              {"pfi_fecha_inicio", QDate(ano, 1, 1)},
                              {"pfi_fecha_fin", QDate(ano, 12, 31)},
                              {"pfi_estado", "A"}});
        for (int m = 1; m <= 12; ++m) {
            const QDate inicio(ano, m, 1);
            QVariantHash f = {{"cia_codigo", "01"},
                              {"pfi_codigo", pfi},
                              {"pfi_ano", ano},
                              {"dpf_codigo", m},
                              {"dpf_fecha_inicio", inicio},
                              {"dpf_fecha_fin", inicio.addMonths(1).addDays(-1)},
                              {"dpf_estado", "A"},
                              {"dpf_utilidad", 0},
                              {"dpf_utilidad_acumulada", 0},
                              {"dpf_utilidad_anterior", 0}};
            prueba::insertarFila(c(), "periodo_fiscal_detalle", f);
            for (const QString& loc : {QString("01"), QString("02")}) {
                f.insert("loc_codigo", loc);
                prueba::insertarFila(c(), "periodo_fiscal_localidad", f);
            }
        }
        ejecutar("update parametros_con set pfi_codigo = :p", {{"p", pfi}});
    }
    // A typed entry of one to three drawn debits of one to six digits on drawn accounts, their
    // total credited in one or two drawn shares, at a drawn location and cost centre. Returns
    // its lines as (account, cents) with debits positive.
    QList<QPair<QString, qint64>> sortearLineas(prueba::Sorteo& s, EntradaDiario& e)
    {
        const QStringList cuentas = CadenasCierre().keys();
        QList<QPair<QString, qint64>> r;
        qint64 total = 0;
        e.lineas.clear();
        for (int i = 0, n = s.entero(1, 3); i < n; ++i) {
            const qint64 x = EnCentavos(s.montoAmplio());
            const QString cat = s.de(cuentas);
            e.lineas << LineaDiario{
                .cat_codigo = cat,
                .cco_codigo = s.una(3) ? QString() : s.de(QStringList{"C1", "C2"}),
                .debito = DeCentavos(x)};
            r << QPair<QString, qint64>{cat, x};
            total += x;
        }
        for (double parte : s.partir(DeCentavos(total), s.entero(1, 2))) {
            const QString cat = s.de(cuentas);
            e.lineas << LineaDiario{
                .cat_codigo = cat,
                .cco_codigo = s.una(3) ? QString() : s.de(QStringList{"C1", "C2"}),
                .credito = parte};
            r << QPair<QString, qint64>{cat, -EnCentavos(parte)};
        }
        return r;
    }
    // A typed entry of drawn lines at a drawn location, dated in the month, saved pending; its
    // lines moved in the model at that location and noted.
    void asentar(prueba::Sorteo& s, int ano, int mes, SaldosModelo& modelo, QStringList& notas)
    {
        EntradaDiario e;
        const QString loc = s.una(2) ? "01" : "02";
        const auto lineas = sortearLineas(s, e);
        e.cdi_codigo = "DG";
        e.loc_codigo = loc;
        e.fecha = QDate(ano, mes, s.entero(1, 28));
        GrabarEntradaDiario(c(), e);
        for (const auto& [cat, x] : lineas) MoverSaldo(modelo, loc, cat, x);
        notas << QString("%1/%2 %3 %4").arg(mes).arg(ano).arg(loc, texto(lineas));
    }
    static QString texto(const QList<QPair<QString, qint64>>& ls)
    {
        QStringList t;
        for (const auto& [cat, x] : ls) t << cat + " " + QString::number(DeCentavos(x), 'f', 2);
        return "[" + t.join(", ") + "]";
    }
    void postear(int ano, int mes)
    {
        CriterioMayorizacion k;
        k.fechaDesde = QDate(ano, mes, 1);
        k.fechaHasta = k.fechaDesde.addMonths(1).addDays(-1);
        MayorizarEntradas(c(), k);
    }
    // The stored balances of a period as the model holds them: the period's closing balance
    // (anterior + debits - credits) of every row, or its opening (acc_balance_anterior).
    SaldosModelo guardados(int ano, int mes, const QString& columna)
    {
        SaldosModelo r;
        db::Query q(c());
        q.sql("select cat_codigo, " + columna + " as v from acumulados_cuentas")
            .sql(" where cia_codigo = '01' and pfi_ano = :a and dpf_codigo = :m")
            .bind("a", ano)
            .bind("m", mes)
            .open();
        for (const db::Row& x : q.rows())
            r[""][x.str("cat_codigo").trimmed()] = EnCentavos(x.dbl("v"));
        db::Query l(c());
        l.sql("select loc_codigo, cat_codigo, " + columna +
              " as v from acumulados_cuentas_localidad")
            .sql(" where cia_codigo = '01' and pfi_ano = :a and dpf_codigo = :m")
            .bind("a", ano)
            .bind("m", mes)
            .open();
        for (const db::Row& x : l.rows())
            r[x.str("loc_codigo").trimmed()][x.str("cat_codigo").trimmed()] =
                EnCentavos(x.dbl("v"));
        return r;
    }
    // The model's figures and the stored ones compared level by level.
    void comparar(const SaldosModelo& esperado, const SaldosModelo& guardado, const QString& que)
    {
        for (const QString& loc : {QString(), QString("01"), QString("02")})
            EXPECT_EQ(TextoSaldos(guardado.value(loc)), TextoSaldos(esperado.value(loc)))
                << que.toStdString() << " at " << (loc.isEmpty() ? "company" : loc.toStdString());
    }
    // The cost centres' rows of a period: debits less credits by centre, in cents.
    QMap<QString, qint64> centros(int ano, int mes, const QString& cat)
    {
        db::Query q(c());
        q.sql(
             "select loc_codigo, cco_codigo, acc_debito - acc_credito as v from"
             " acumulados_cuentas_centros where pfi_ano = :a and dpf_codigo = :m"
             " and cat_codigo = :cat")
            .bind("a", ano)
            .bind("m", mes)
            .bind("cat", cat)
            .open();
        QMap<QString, qint64> r;
        for (const db::Row& x : q.rows())
            if (EnCentavos(x.dbl("v")) != 0)
                r[x.str("loc_codigo").trimmed() + " " + x.str("cco_codigo").trimmed()] =
                    EnCentavos(x.dbl("v"));
        return r;  // zero rows left out
    }
    // The period's profit figures: each location's (debits less credits of the result accounts)
    // and the company's (credits less debits).
    QMap<QString, qint64> utilidades(int ano, int mes)
    {
        QMap<QString, qint64> r;
        db::Query q(c());
        q.sql(
             "select loc_codigo, dpf_utilidad from periodo_fiscal_localidad"
             " where pfi_ano = :a and dpf_codigo = :m")
            .bind("a", ano)
            .bind("m", mes)
            .open();
        for (const db::Row& x : q.rows())
            if (EnCentavos(x.dbl("dpf_utilidad")) != 0)
                r[x.str("loc_codigo").trimmed()] = EnCentavos(x.dbl("dpf_utilidad"));
        const qint64 compania =
            prueba::MontoConsulta(c(),
                                  "select dpf_utilidad from periodo_fiscal_detalle where pfi_ano = "
                                  ":a and dpf_codigo = :m",
                                  {{"a", ano}, {"m", mes}});
        if (compania != 0) r[""] = compania;
        return r;
    }
};
QUIMBO_EN_MOTORES(CuadreDiario);

// The row: a month of two to six typed entries at drawn locations and cost centres, posted; then
// one in three posted entries taken back out (every balance, centre and profit figure back to
// what it was before it was posted), of those one in two annulled and the others changed and
// posted again. Each posting moves the balances of every level, the cost centres' rows and the
// period's profit figures by the lines' own amounts, worked here. One month in eight holds an
// entry that does not balance by drawn cents: refused with its difference, nothing written.
TEST_P(CuadreDiario, DrawnEntriesPostedTakenBackChangedAndAnnulled)
{
    int desmayorizadas = 0, anuladas = 0, rechazadas = 0;
    SaldosModelo esperado;
    QMap<QString, QMap<QString, qint64>> centrosEsperados;  // by account: "loc centre" -> cents
    QMap<QString, qint64> utilidadEsperada;                 // by location, "" the company
    int hechos = 0;  // months done, whatever the seed: each document a month of its own
    prueba::Recorrer(14101, 6, [&](prueba::Sorteo& s) {
        const int mes = hechos % 12 + 1;
        const int ano = 2025 + hechos++ / 12;
        if (mes == 1) calendario(ano);
        struct Hecha {
            QString loc;
            qint64 numero;
            QList<QPair<QString, qint64>> lineas;
            QStringList centros;
        };
        QList<Hecha> hechas;
        QStringList notas;
        const auto aplicar = [&](const Hecha& h, int signo) {
            for (qsizetype i = 0; i < h.lineas.size(); ++i) {
                const auto& [cat, x] = h.lineas[i];
                MoverSaldo(esperado, h.loc, cat, signo * x);
                for (const QString& cuenta : CadenasCierre().value(cat))
                    centrosEsperados[cuenta][h.loc + " " + h.centros[i]] += signo * x;
                if (EsResultadoCierre(cat)) {
                    utilidadEsperada[h.loc] += signo * x;
                    utilidadEsperada[""] -= signo * x;
                }
            }
        };
        const auto grabar = [&](Hecha& h, EntradaDiario& e) {
            e.cdi_codigo = "DG";
            e.loc_codigo = h.loc;
            e.fecha = QDate(ano, mes, s.entero(1, 28));
            e.concepto = "ENTRADA";
            h.centros.clear();
            for (const LineaDiario& l : e.lineas)
                h.centros << (l.cco_codigo.isEmpty() ? QString("C1") : l.cco_codigo);
            GrabarEntradaDiario(c(), e);
            h.numero = e.dig_codigo;
        };
        for (int d = 0, n = s.entero(2, 6); d < n; ++d) {
            Hecha h;
            h.loc = s.una(2) ? "01" : "02";
            EntradaDiario e;
            e.dig_codigo = 0;
            h.lineas = sortearLineas(s, e);
            grabar(h, e);
            notas << h.loc + " " + texto(h.lineas);
            hechas << h;
        }
        // One month in eight, and at least one of a run's first four.
        if (s.rechazo() || (hechos == 4 && rechazadas == 0)) {
            // Credits short by some cents: refused with the difference, nothing written.
            ++rechazadas;
            EntradaDiario e;
            e.cdi_codigo = "DG";
            e.loc_codigo = "01";
            e.fecha = QDate(ano, mes, 20);
            sortearLineas(s, e);
            const qint64 falta =
                std::min<qint64>(s.entero(1, 99), EnCentavos(e.lineas.last().credito));
            e.lineas.last().credito = DeCentavos(EnCentavos(e.lineas.last().credito) - falta);
            notas << QString("one short by %1").arg(DeCentavos(falta), 0, 'f', 2);
            const qint64 entradas = contar("diario_general"),
                         lineas = contar("diario_general_detalle");
            EXPECT_EQ(prueba::rechazo([&] { GrabarEntradaDiario(c(), e); }),
                      kNoBalanceada + QString::number(DeCentavos(falta), 'f', 2))
                << "the refusal";
            EXPECT_EQ(contar("diario_general"), entradas);
            EXPECT_EQ(contar("diario_general_detalle"), lineas);
        }
        s.anotar(QString("month %1: %2").arg(mes).arg(notas.join(" ")));
        postear(ano, mes);
        for (const Hecha& h : hechas) aplicar(h, 1);
        comparar(esperado, guardados(ano, mes, "acc_balance_actual"), "after posting");
        for (const QString& cat : {QString("1101"), QString("6101"), QString("1")})
            EXPECT_EQ(centros(ano, mes, cat), SinCeros(centrosEsperados.value(cat)))
                << cat.toStdString();
        EXPECT_EQ(utilidades(ano, mes), SinCeros(utilidadEsperada)) << "the profit figures";

        for (Hecha& h : hechas) {
            if (!s.una(3)) continue;
            ++desmayorizadas;
            gs_loc_codigo = h.loc;
            DesmayorizarEntrada(c(), "DG", h.numero);
            aplicar(h, -1);
            comparar(esperado, guardados(ano, mes, "acc_balance_actual"), "taken back out");
            EXPECT_EQ(utilidades(ano, mes), SinCeros(utilidadEsperada))
                << "the profit figures taken back";
            for (const QString& cat : {QString("1101"), QString("6101")})
                EXPECT_EQ(centros(ano, mes, cat), SinCeros(centrosEsperados.value(cat)))
                    << cat.toStdString();
            if (s.una(2)) {
                ++anuladas;
                AnularEntradaDiario(c(), "DG", h.numero);
                h.lineas.clear();
            } else {
                EntradaDiario e;
                e.dig_codigo = h.numero;
                h.lineas = sortearLineas(s, e);
                grabar(h, e);
                postear(ano, mes);
                aplicar(h, 1);
            }
            gs_loc_codigo = "01";
            EXPECT_EQ(contar("diario_general",
                             QString("loc_codigo = '%1' and cdi_codigo = 'DG' and dig_codigo = %2"
                                     " and dig_estado = '%3'")
                                 .arg(h.loc)
                                 .arg(h.numero)
                                 .arg(h.lineas.isEmpty() ? "N" : "M")),
                      1);
        }
        comparar(esperado, guardados(ano, mes, "acc_balance_actual"), "at the month's end");
        EXPECT_EQ(utilidades(ano, mes), SinCeros(utilidadEsperada)) << "the month's profit figures";
        EXPECT_EQ(contar("diario_general", "dig_estado = 'P'"), 0) << "entries left unposted";
        // Each month starts from nothing: no close carries into it here.
        esperado.clear();
        centrosEsperados.clear();
        utilidadEsperada.clear();
    });
    if (prueba::Sorteos(6) >= 6) {
        EXPECT_GT(desmayorizadas, 0);
        EXPECT_GT(anuladas, 0);
        EXPECT_GT(rechazadas, 0);
    }
    prueba::VerificarEscritos(c());
}

// The row: a fiscal year per document, from 2025 on, each year's calendar its own. The months
// before the year's first movement (one year in six has none) close with nothing to carry; each
// later month holds one to three typed entries at drawn locations, posted and closed. After each
// monthly close the next period opens, at company level and at each location, with every
// account's balance as the test holds it; one month in eight has an entry left pending, and its
// close is refused with nothing written until it is posted. The year close opens the next year
// with the balance-sheet accounts' balances, the year's profit added to the profit account, and
// writes each location's closing entry: every result account cleared, the profit account the
// location's profit.
TEST_P(CuadreDiario, DrawnYearsClosedMonthByMonth)
{
    SaldosModelo esperado;
    int vacios = 0, pendientes = 0;
    int anos = 0;  // years done, whatever the seed: each document a year of its own
    prueba::Recorrer(14102, 2, [&](prueba::Sorteo& s) {
        const int ano = 2025 + anos++;
        calendario(ano);
        const int primero = s.una(6) ? 13 : (s.una(2) ? s.entero(2, 7) : 1);
        QStringList notas;
        for (int mes = 1; mes <= 12; ++mes) {
            if (mes < primero) ++vacios;
            const int entradas = mes < primero ? 0 : s.entero(1, 3);
            for (int d = 0; d < entradas; ++d) asentar(s, ano, mes, esperado, notas);
            s.anotar(QString("first movement in month %1: %2").arg(primero).arg(notas.join(" ")));
            notas.clear();
            if (entradas) postear(ano, mes);
            if (mes < 12 && s.rechazo()) {
                // An entry left pending in the month refuses its close; nothing is carried.
                ++pendientes;
                EntradaDiario e;
                const auto lineas = sortearLineas(s, e);
                e.cdi_codigo = "DG";
                e.loc_codigo = "01";
                e.fecha = QDate(ano, mes, 28);
                GrabarEntradaDiario(c(), e);
                const qint64 filas =
                    contar("acumulados_cuentas") + contar("acumulados_cuentas_localidad");
                EXPECT_EQ(prueba::rechazo([&] { CierreMensual(c(), ano, mes, "", ""); }),
                          kMayorizarAntes);
                EXPECT_EQ(contar("acumulados_cuentas") + contar("acumulados_cuentas_localidad"),
                          filas);
                EXPECT_EQ(contar("periodo_fiscal_localidad",
                                 QString("pfi_ano = %1 and dpf_codigo = %2 and dpf_estado = 'C'")
                                     .arg(ano)
                                     .arg(mes)),
                          0);
                postear(ano, mes);
                for (const auto& [cat, x] : lineas) MoverSaldo(esperado, "01", cat, x);
            }
            comparar(esperado, guardados(ano, mes, "acc_balance_actual"),
                     QString("month %1 of %2 posted").arg(mes).arg(ano));
            if (mes == 12) break;
            try {
                CierreMensual(c(), ano, mes, "", "");
            } catch (const db::Error& x) {
                ADD_FAILURE() << "closing month " << mes << " of " << ano << ": "
                              << x.text().toStdString();
                return;
            }
            EXPECT_EQ(contar("periodo_fiscal_localidad",
                             QString("pfi_ano = %1 and dpf_codigo = %2 and dpf_estado = 'C'")
                                 .arg(ano)
                                 .arg(mes)),
                      2)
                << "month " << mes << " closed at both locations";
            comparar(esperado, guardados(ano, mes + 1, "acc_balance_anterior"),
                     QString("the opening of month %1 of %2").arg(mes + 1).arg(ano));
            if (HasFailure()) return;
        }

        // The year's profit: the result accounts' credits less their debits.
        const auto utilidad = [&](const QString& loc) {
            return -(esperado.value(loc).value("4") + esperado.value(loc).value("6"));
        };
        const qint64 numerosAntes = contar("diario_general", "cdi_codigo = 'CI'");
        try {
            CierreAnoFiscal(c(), ano, 12);
        } catch (const db::Error& x) {
            ADD_FAILURE() << "closing " << ano << ": " << x.text().toStdString();
            return;
        }
        EXPECT_EQ(contar("periodo_fiscal",
                         QString("pfi_codigo = %1 and pfi_estado = 'C'").arg(ano - 2024)),
                  1);
        EXPECT_EQ(contar("periodo_fiscal_localidad",
                         QString("pfi_ano = %1 and dpf_codigo = 12 and dpf_estado = 'C'").arg(ano)),
                  2)
            << "December closed at both locations";
        // Each location with balances has its closing entry: the result accounts cleared and the
        // profit on the profit account.
        int cierres = 0;
        for (const QString& loc : {QString("01"), QString("02")}) {
            if (esperado.value(loc).isEmpty()) continue;
            ++cierres;
            db::Query q(c());
            q.sql(
                 "select d.cat_codigo, d.dgd_debito - d.dgd_credito as v, h.dig_estado,"
                 " h.dig_total_debito, h.dig_total_credito"
                 " from diario_general h join diario_general_detalle d"
                 " on d.cia_codigo = h.cia_codigo and d.loc_codigo = h.loc_codigo"
                 " and d.cdi_codigo = h.cdi_codigo and d.dig_codigo = h.dig_codigo"
                 " where h.loc_codigo = :loc and h.cdi_codigo = 'CI' and h.pfi_ano = :a"
                 " and h.dpf_codigo = 13")
                .bind("loc", loc)
                .bind("a", ano)
                .open();
            QMap<QString, qint64> lineas, esperadas;
            for (const db::Row& x : q.rows())
                lineas[x.str("cat_codigo").trimmed()] += EnCentavos(x.dbl("v"));
            for (const QString& cat : {QString("4101"), QString("6101")})
                esperadas[cat] = -esperado.value(loc).value(cat);
            esperadas["3101"] = -utilidad(loc);
            EXPECT_EQ(TextoSaldos(lineas), TextoSaldos(esperadas))
                << "the closing entry at " << loc.toStdString();
            ASSERT_FALSE(q.isEmpty());
            EXPECT_EQ(q.str("dig_estado").trimmed(), "M");
            EXPECT_EQ(EnCentavos(q.dbl("dig_total_debito")),
                      EnCentavos(q.dbl("dig_total_credito")));
        }
        EXPECT_EQ(contar("diario_general", "cdi_codigo = 'CI'") - numerosAntes, cierres);
        // The next year opens with the balance sheet and the profit in the profit account.
        SaldosModelo siguiente;
        for (const QString& loc : {QString(), QString("01"), QString("02")}) {
            for (auto it = esperado.value(loc).cbegin(); it != esperado.value(loc).cend(); ++it)
                if (!EsResultadoCierre(it.key())) siguiente[loc][it.key()] = it.value();
            const qint64 u = utilidad(loc);
            if (esperado.contains(loc) && u != 0) {
                siguiente[loc]["3101"] -= u;
                siguiente[loc]["3"] -= u;
            }
        }
        esperado = siguiente;
        comparar(esperado, guardados(ano + 1, 1, "acc_balance_anterior"),
                 QString("the opening of %1").arg(ano + 1));
    });
    if (prueba::Sorteos(2) >= 2) {
        EXPECT_GT(vacios, 0);
    }
    (void)pendientes;
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- journal import

// The row: a month per document, of a worksheet of journal lines at one or both locations: one to
// three debits per location of drawn amounts typed with two decimals or a third (rounded half away
// from zero as written), their total credited in one or two drawn shares, the debit mark typed
// "D", "DEBITO" or "Debe" and the credit's "C", "CREDITO", "d" (not a capital) or nothing, in
// the sheet's order by location. Imported: one pending entry per location with the location's
// lines and totals, referenced "Importada", and the staging rows of the month; posted, every
// level's balances move by the lines worked here. One worksheet in eight has a location off by
// drawn cents: the import returns that location with its two sums and writes nothing.
TEST_P(CuadreDiario, DrawnWorksheetsImportedAndPosted)
{
    for (const char* loc : {"01", "02"})
        prueba::siFalta(c(), "usuarios_localidades",
                        {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"usr_codigo", gs_usr_codigo}});
    int hechos = 0, terceros = 0, rechazadas = 0;
    prueba::Recorrer(14108, 6, [&](prueba::Sorteo& s) {
        const int mes = hechos % 12 + 1;
        const int ano = 2025 + hechos++ / 12;
        if (mes == 1) calendario(ano);
        const QStringList cuentas = CadenasCierre().keys();
        QList<LineaHojaEntradas> hoja;
        QMap<QString, QList<QPair<QString, qint64>>> porLocalidad;  // debits positive
        QMap<QString, QPair<qint64, qint64>> sumas;                  // debits, credits
        QStringList notas;
        const QStringList locs = s.una(2) ? QStringList{"01", "02"} : QStringList{s.una(2) ? "01" : "02"};
        const bool descuadrada = s.rechazo();
        const QString mala = s.de(locs);
        for (const QString& loc : locs) {
            qint64 total = 0;
            const auto linea = [&](const QString& cat, bool debito, const QString& monto, qint64 centavos) {
                LineaHojaEntradas l;
                l.fila = int(hoja.size()) + 1;
                l.loc_codigo = loc;
                l.cat_codigo = cat;
                l.marca = debito ? s.de(QStringList{"D", "DEBITO", "Debe"})
                                 : s.de(QStringList{"C", "CREDITO", "d", ""});
                l.monto = monto;
                hoja << l;
                porLocalidad[loc] << QPair<QString, qint64>{cat, debito ? centavos : -centavos};
                (debito ? sumas[loc].first : sumas[loc].second) += centavos;
                notas << QString("%1 %2 %3 \"%4\"").arg(loc, cat, monto, l.marca);
            };
            for (int i = 0, n = s.entero(1, 3); i < n; ++i) {
                // Thousandths one time in three: what is typed rounds to the cent as written.
                if (s.una(3)) {
                    ++terceros;
                    const qint64 milesimas = s.entero(1, 999999999);
                    const qint64 centavos = prueba::DividirRedondeando(milesimas, 10);
                    linea(s.de(cuentas), true, QString::number(milesimas / 1000.0, 'f', 3), centavos);
                    total += centavos;
                } else {
                    const qint64 centavos = EnCentavos(s.montoAmplio());
                    linea(s.de(cuentas), true, QString::number(DeCentavos(centavos), 'f', 2), centavos);
                    total += centavos;
                }
            }
            qint64 falta = 0;
            if (descuadrada && loc == mala) falta = s.entero(1, int(std::min<qint64>(999, total)));
            for (double parte : s.partir(DeCentavos(total - falta), s.entero(1, 2)))
                linea(s.de(cuentas), false, QString::number(parte, 'f', 2), EnCentavos(parte));
        }
        s.anotar(QString("month %1: %2").arg(mes).arg(notas.join(", ")));
        const QDate fecha(ano, mes, s.entero(1, 28));
        const qint64 entradas = contar("diario_general"), lineas = contar("diario_general_detalle"),
                     staging = contar("entradas_diario");
        ResultadoImportacionEntradas r;
        ASSERT_EQ(prueba::rechazo([&] { r = ImportarEntradasDiario(c(), "DG", fecha, "IMPORTADA", hoja); }), "");
        if (descuadrada) {
            ++rechazadas;
            ASSERT_EQ(r.descuadres.size(), 1) << "the location that does not balance";
            EXPECT_EQ(r.descuadres.first().loc_codigo, mala);
            EXPECT_EQ(EnCentavos(r.descuadres.first().debito), sumas.value(mala).first);
            EXPECT_EQ(EnCentavos(r.descuadres.first().credito), sumas.value(mala).second);
            EXPECT_TRUE(r.entradas.isEmpty());
            EXPECT_EQ(contar("diario_general"), entradas);
            EXPECT_EQ(contar("diario_general_detalle"), lineas);
            EXPECT_EQ(contar("entradas_diario"), staging) << "nothing staged";
            return;
        }
        ASSERT_EQ(r.entradas.size(), locs.size());
        for (const auto& [loc, numero] : r.entradas) {
            const QString de = QString("loc_codigo = '%1' and cdi_codigo = 'DG' and dig_codigo = %2")
                                   .arg(loc)
                                   .arg(numero);
            EXPECT_EQ(contar("diario_general", de + " and dig_referencia = 'Importada' and dig_estado = 'P'"), 1)
                << loc.toStdString();
            EXPECT_EQ(prueba::MontoConsulta(c(), "select dig_total_debito from diario_general where " + de),
                      sumas.value(loc).first);
            EXPECT_EQ(prueba::MontoConsulta(c(), "select dig_total_credito from diario_general where " + de),
                      sumas.value(loc).second);
            EXPECT_EQ(contar("diario_general_detalle", de), porLocalidad.value(loc).size());
        }
        EXPECT_EQ(contar("entradas_diario", QString("cdi_codigo = 'DG' and pfi_ano = %1 and dpf_codigo = %2")
                                                .arg(ano)
                                                .arg(mes)),
                  hoja.size())
            << "the month's staging rows";
        postear(ano, mes);
        SaldosModelo esperado;
        for (auto it = porLocalidad.cbegin(); it != porLocalidad.cend(); ++it)
            for (const auto& [cat, x] : it.value()) MoverSaldo(esperado, it.key(), cat, x);
        comparar(esperado, guardados(ano, mes, "acc_balance_actual"), "the import posted");
        EXPECT_EQ(contar("diario_general", "dig_estado = 'P'"), 0) << "entries left unposted";
    });
    if (prueba::Sorteos(6) >= 6) {
        EXPECT_GT(terceros, 0);
    }
    (void)rechazadas;
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- reopening and recalculation

// The row: a fiscal year per document of one to three typed entries a month at drawn locations,
// posted, months 1 to 11 closed. A drawn closed month is reopened: it and every later month open
// again at the company and both locations, the earlier ones stay closed; it keeps its own opening
// while the later months lose the openings the closes carried (each holds its own movement only).
// Its period is recalculated twice, with one more typed entry posted in it between: each time its
// balances are its opening and its entries, as worked here. Then the months from it on close again
// one by one and each opening is again every account's balance so far. One document in eight first
// asks to reopen a month still open, and to recalculate a closed one: each refused with its text,
// nothing changed.
TEST_P(CuadreDiario, DrawnYearsReopenedRecalculatedAndClosedAgain)
{
    int anos = 0, rechazos = 0;
    prueba::Recorrer(14109, 2, [&](prueba::Sorteo& s) {
        const int ano = 2025 + anos++;
        calendario(ano);
        SaldosModelo acumulado;               // closing balances so far
        QList<SaldosModelo> movimiento(13);   // each month's own movement
        QList<SaldosModelo> cierre(13);       // each month's closing balances
        QStringList notas;
        for (int mes = 1; mes <= 12; ++mes) {
            for (int d = 0, n = s.entero(1, 3); d < n; ++d) asentar(s, ano, mes, movimiento[mes], notas);
            postear(ano, mes);
            for (auto it = movimiento[mes].cbegin(); it != movimiento[mes].cend(); ++it)
                for (auto jt = it.value().cbegin(); jt != it.value().cend(); ++jt)
                    acumulado[it.key()][jt.key()] += jt.value();
            cierre[mes] = acumulado;
            if (mes < 12) CierreMensual(c(), ano, mes, "", "");
        }
        s.anotar(notas.join(" "));
        notas.clear();
        const auto estados = [&](const QString& estado) {
            return contar("periodo_fiscal_localidad",
                          QString("pfi_ano = %1 and dpf_estado = '%2'").arg(ano).arg(estado));
        };
        const int m = s.entero(1, 11);
        if (s.rechazo()) {
            // December is open and a closed month cannot be recalculated: refused, nothing moves.
            ++rechazos;
            const qint64 cerrados = estados("C");
            const SaldosModelo antes = guardados(ano, m, "acc_balance_actual");
            EXPECT_EQ(prueba::rechazo([&] { ReabrirPeriodo(c(), ano, 12); }), kPeriodoNoCerrado);
            EXPECT_EQ(prueba::rechazo([&] { RecalcularPeriodo(c(), ano, m); }), kPeriodoYaCerrado);
            EXPECT_EQ(estados("C"), cerrados);
            comparar(antes, guardados(ano, m, "acc_balance_actual"), "a refused recalculation");
        }
        s.anotar(QString("month %1 reopened").arg(m));
        ASSERT_EQ(prueba::rechazo([&] { ReabrirPeriodo(c(), ano, m); }), "");
        EXPECT_EQ(contar("periodo_fiscal_localidad",
                         QString("pfi_ano = %1 and dpf_codigo >= %2 and dpf_estado = 'A'").arg(ano).arg(m)),
                  2 * (13 - m))
            << "the month and the later ones open at both locations";
        EXPECT_EQ(contar("periodo_fiscal_localidad",
                         QString("pfi_ano = %1 and dpf_codigo < %2 and dpf_estado = 'C'").arg(ano).arg(m)),
                  2 * (m - 1))
            << "the earlier ones stay closed";
        comparar(m == 1 ? SaldosModelo{} : cierre[m - 1], guardados(ano, m, "acc_balance_anterior"),
                 "the reopened month keeps its opening");
        for (int mes = m + 1; mes <= 12; ++mes)
            comparar(movimiento[mes], guardados(ano, mes, "acc_balance_actual"),
                     QString("month %1 holds its own movement").arg(mes));
        // Recalculated, an entry added and posted, recalculated again.
        for (int vez = 0; vez < 2; ++vez) {
            if (vez == 1) {
                asentar(s, ano, m, movimiento[m], notas);
                postear(ano, m);
                s.anotar(notas.join(" "));
            }
            ASSERT_EQ(prueba::rechazo([&] { RecalcularPeriodo(c(), ano, m); }), "");
            SaldosModelo esperado = m == 1 ? SaldosModelo{} : cierre[m - 1];
            for (auto it = movimiento[m].cbegin(); it != movimiento[m].cend(); ++it)
                for (auto jt = it.value().cbegin(); jt != it.value().cend(); ++jt)
                    esperado[it.key()][jt.key()] += jt.value();
            comparar(esperado, guardados(ano, m, "acc_balance_actual"),
                     QString("month %1 recalculated").arg(m));
        }
        // Closed again from the reopened month on: each opening is the balance so far.
        SaldosModelo saldo = m == 1 ? SaldosModelo{} : cierre[m - 1];
        for (int mes = m; mes <= 11; ++mes) {
            for (auto it = movimiento[mes].cbegin(); it != movimiento[mes].cend(); ++it)
                for (auto jt = it.value().cbegin(); jt != it.value().cend(); ++jt)
                    saldo[it.key()][jt.key()] += jt.value();
            ASSERT_EQ(prueba::rechazo([&] { CierreMensual(c(), ano, mes, "", ""); }), "")
                << "closing month " << mes << " again";
            comparar(saldo, guardados(ano, mes + 1, "acc_balance_anterior"),
                     QString("the opening of month %1 closed again").arg(mes + 1));
        }
        // The year ends here: the next document's year starts on its own.
        EXPECT_EQ(estados("C"), 2 * 11) << "months 1 to 11 closed again at both locations";
    });
    (void)rechazos;
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- bank reconciliation

// Bank B1 account 100 reconciled month by month from an opening at the end of 2025.
class CuadreConciliacion : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        gs_mon_codigo = "RD$";
        prueba::banco(c(), {.dpt = 4});
        prueba::parametrosBanco(c(), {});
        (*mensajes)->setFallback(true);
    }
    struct Trs {
        QString tipo;
        qint64 numero = 0;
        qint64 monto = 0;
        QDate fecha;
        QString estado;    // "P", "A", "N" (a void check) or "R"
        QString transito;  // "T" or "P"
    };
    QList<Trs> trs_;
    QMap<QString, qint64> numeros_;
};
QUIMBO_EN_MOTORES(CuadreConciliacion);

// The row: a month per document, the debit effect drawn, of one to eight drawn transactions
// (deposits, debit and credit notes, checks and transfers of one to six digits, pending or posted,
// a check in eight void, a transaction in eight rejected), each still in transit or already
// cleared, and earlier items in transit cleared this month; the statement's balance the book's less
// what is in transit, as the test works them out. Saved, the stored figures are the test's; closed;
// the next month opens with its book balance. One month in eight the statement is typed off by
// drawn cents: the close is refused with nothing changed, and typed again it closes.
TEST_P(CuadreConciliacion, DrawnMonthsReconciled)
{
    qint64 libro = 0;
    int rechazos = 0, meses = 0;
    prueba::Recorrer(14103, 6, [&](prueba::Sorteo& s) {
        // The debit effect of the bank parameters, drawn month by month.
        const QString efecto = s.una(2) ? "A" : "D";
        ejecutar("update parametros_bco set bco_efecto_debito = :e", {{"e", efecto}});
        const bool debitosSuman = efecto == "A";
        if (meses == 0) {
            libro = EnCentavos(s.montoAmplio());
            ConciliacionBanco a;
            a.ban_codigo = "B1";
            a.cta_numero = "100";
            a.fechaInicio = a.fechaFin = QDate(2025, 12, 31);
            a.balanceInicial = a.balanceBanco = DeCentavos(libro);
            GrabarConciliacion(c(), a);
            CerrarConciliacion(c(), "B1", "100", a.con_codigo);
        }
        const QDate inicio = QDate(2026, 1, 1).addMonths(meses++);
        const QDate fin = inicio.addMonths(1).addDays(-1);
        QStringList notas;
        // Earlier items in transit cleared this month.
        QList<EstadoTransaccionBanco> cambios;
        for (Trs& t : trs_)
            if (t.transito == "T" && s.una(2)) {
                t.transito = "P";
                cambios << EstadoTransaccionBanco{
                    {"B1", "100", t.tipo, t.numero}, "P", inicio.addDays(s.entero(0, 27))};
                notas << QString("%1 %2 cleared").arg(t.tipo).arg(t.numero);
            }
        if (!cambios.isEmpty()) GrabarEstadosTransaccionesBanco(c(), cambios);
        const qint64 desde = trs_.size();
        for (int i = 0, n = s.entero(1, 8); i < n; ++i) {
            Trs t;
            t.tipo = s.de(QStringList{"DPT", "DEB", "CRE", "CHK", "TRA"});
            t.numero = ++numeros_[t.tipo];
            t.monto = EnCentavos(s.montoAmplio());
            t.fecha = inicio.addDays(s.entero(0, fin.day() - 1));
            t.estado =
                s.una(8) ? "R" : (t.tipo == "CHK" && s.una(8) ? "N" : (s.una(2) ? "A" : "P"));
            t.transito = s.una(2) ? "T" : "P";
            prueba::transaccionBanco(c(), {.tipo = t.tipo,
                                           .numero = t.numero,
                                           .monto = DeCentavos(t.monto),
                                           .estado = t.estado,
                                           .fecha = t.fecha});
            ejecutar(
                "update bancos_transacciones set bat_ind_transito_pagada = :t"
                " where bat_tipo = :tipo and bat_numero = :n",
                {{"t", t.transito}, {"tipo", t.tipo}, {"n", t.numero}});
            trs_ << t;
            notas << QString("%1 %2 %3 %4 %5 %6")
                         .arg(t.tipo)
                         .arg(t.numero)
                         .arg(DeCentavos(t.monto), 0, 'f', 2)
                         .arg(t.fecha.toString("dd/MM"), t.estado, t.transito);
        }
        // The figures worked here: the month's flows, what is in transit at the end.
        CifrasConciliacion k;
        qint64 dep = 0, deb = 0, chk = 0, cre = 0, depT = 0, debT = 0, chkT = 0, creT = 0;
        for (qsizetype i = 0; i < trs_.size(); ++i) {
            const Trs& t = trs_[i];
            if (t.estado == "R") continue;
            // A transfer counts with the checks where debits raise the book, else with the debits.
            const bool comoCheque = t.tipo == "CHK" || (t.tipo == "TRA" && debitosSuman);
            if (i >= desde)
                (t.tipo == "DPT" ? dep : t.tipo == "CRE" ? cre : comoCheque ? chk : deb) += t.monto;
            if (t.transito == "T")
                (t.tipo == "DPT"   ? depT
                 : t.tipo == "CRE" ? creT
                 : comoCheque      ? chkT
                                   : debT) += t.monto;
        }
        const qint64 libroNuevo =
            debitosSuman ? libro + dep + deb - chk - cre : libro + dep + cre - chk - deb;
        const qint64 banco = debitosSuman ? libroNuevo - debT - depT + creT + chkT
                                          : libroNuevo - creT - depT + debT + chkT;
        // One month in eight, and at least one of a run's first four.
        const bool mal = s.rechazo() || (meses == 4 && rechazos == 0);
        const qint64 error = mal ? s.entero(1, 999) : 0;
        s.anotar(QString("%1, effect %2, from %3: %4")
                     .arg(inicio.toString("MM/yyyy"), efecto)
                     .arg(DeCentavos(libro), 0, 'f', 2)
                     .arg(notas.join(", ")));
        ConciliacionBanco x;
        x.ban_codigo = "B1";
        x.cta_numero = "100";
        x.fechaInicio = inicio;
        x.fechaFin = fin;
        x.balanceInicial = DeCentavos(libro);
        x.balanceBanco = DeCentavos(banco + error);
        GrabarConciliacion(c(), x);
        const auto g = CargarConciliacion(c(), "B1", "100", x.con_codigo);
        ASSERT_TRUE(g.has_value());
        const CifrasConciliacion& r = g->cifras;
        EXPECT_EQ(EnCentavos(r.depositos), dep);
        EXPECT_EQ(EnCentavos(r.debitos), deb);
        EXPECT_EQ(EnCentavos(r.cheques), chk);
        EXPECT_EQ(EnCentavos(r.creditos), cre);
        EXPECT_EQ(EnCentavos(r.depositosT), depT);
        EXPECT_EQ(EnCentavos(r.debitosT), debT);
        EXPECT_EQ(EnCentavos(r.chequesT), chkT);
        EXPECT_EQ(EnCentavos(r.creditosT), creT);
        EXPECT_EQ(EnCentavos(r.libro), libroNuevo) << "the book";
        EXPECT_EQ(EnCentavos(r.conciliado), error) << "the difference";
        if (mal) {
            ++rechazos;
            const qint64 detalle = contar("bancos_conciliacion_detalle");
            EXPECT_EQ(prueba::rechazo([&] { CerrarConciliacion(c(), "B1", "100", x.con_codigo); }),
                      kBcoConciliacionNoBalanceada);
            EXPECT_EQ(contar("bancos_conciliacion_detalle"), detalle);
            EXPECT_EQ(CargarConciliacion(c(), "B1", "100", x.con_codigo)->estado, "A");
            x.balanceBanco = DeCentavos(banco);
            GrabarConciliacion(c(), x);
        }
        CerrarConciliacion(c(), "B1", "100", x.con_codigo);
        EXPECT_EQ(CargarConciliacion(c(), "B1", "100", x.con_codigo)->estado, "C");
        const SituacionConciliacion sit = LeerSituacionConciliacion(c(), "B1", "100");
        EXPECT_EQ(EnCentavos(sit.balanceAnterior), libroNuevo) << "the next month's opening";
        EXPECT_EQ(sit.inicioSiguiente, fin.addDays(1));
        libro = libroNuevo;
    });
    if (prueba::Sorteos(6) >= 6) {
        EXPECT_GT(rechazos, 0);
    }
    prueba::VerificarEscritos(c());
}

}  // namespace
