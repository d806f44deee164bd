/*
 * Drives the month and year closes over a small ledger and reads their effect straight from the
 * tables. Tests save and post entries, mark earlier months as closed, run a close and then look at
 * the balances carried, the period states and the closing entry. Order matters throughout: a month
 * closes only after the one before it and with its entries posted, and the year closes at period
 * 12. Refusals are compared by message, often on the same data that a later close then accepts.
 */
#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "ledger/cierres.h"
#include "ledger/diario.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "support/rechazo.h"

namespace {

// Helpers that prepare posted movement and closed months, and that read back balances and period
// states without going through the closes under test.
class Cierres : public prueba::Mayor {
  protected:
    // Saves and posts an entry of the month.
    void asiento(const QList<LineaDiario>& lineas, int mes = 3)
    {
        EntradaDiario e;
        e.cdi_codigo = "DG";
        e.fecha = QDate(2025, mes, 10);
        e.lineas = lineas;
        GrabarEntradaDiario(c(), e);
        // Saving leaves the entry pending; this posting is what moves its amounts into the
        // accumulated balances. The entry is dated the 10th, and the 28th as upper limit exists in
        // any month.
        CriterioMayorizacion k;
        k.fechaDesde = QDate(2025, mes, 1);
        k.fechaHasta = QDate(2025, mes, 28);
        MayorizarEntradas(c(), k);
    }
    // Sets the state directly, without running a close, so nothing is carried forward. It touches
    // the locations that exist at that moment; one added afterwards keeps its months open.
    void cerrarMeses(int hasta)
    {
        ejecutar("update periodo_fiscal_localidad set dpf_estado = 'C' where dpf_codigo <= :m",
                 {{"m", hasta}});
    }
    double saldo(const QString& tabla, int ano, int periodo, const QString& cat,
                 const QString& columna = "acc_balance_anterior")
    {
        db::Query q(c());
        q.sql("select " + columna + " as v from " + tabla)
            .sql(" where cia_codigo = '01' and pfi_ano = :a and dpf_codigo = :p and cat_codigo = :c")
            .bind("a", ano)
            .bind("p", periodo)
            .bind("c", cat)
            .open();
        // The marker tells a missing row from a balance of zero, which lets a test assert that an
        // account was not carried at all. The query has no location condition, so it relies on a
        // single location holding the account.
        return q.isEmpty() ? -999999 : q.dbl("v");
    }
    QString estadoPeriodo(int periodo, const QString& loc = "01")
    {
        db::Query q(c());
        q.sql("select dpf_estado from periodo_fiscal_localidad")
            .sql(" where cia_codigo = '01' and loc_codigo = :l and pfi_ano = 2025 and dpf_codigo = :p")
            .bind("l", loc)
            .bind("p", periodo)
            .open();
        return q.str("dpf_estado");
    }
};
QUIMBO_EN_MOTORES(Cierres);

TEST_P(Cierres, MonthlyCloseCarriesClosingBalancesAndKeepsLaterMovement)
{
    cerrarMeses(2);
    asiento({{.cat_codigo = "1101", .debito = 5000}, {.cat_codigo = "2101", .credito = 5000}});
    // April is posted before March closes, so its row already exists with a movement of 200. The
    // close has to bring in 5000 as previous balance and keep that movement, which gives a current
    // balance of 5200.
    asiento({{.cat_codigo = "1101", .debito = 200}, {.cat_codigo = "2101", .credito = 200}}, 4);
    prueba::localidad(c(), "02");
    periodos("02", 2025);
    // Location 02 was created after cerrarMeses, so its January and February are closed here to
    // make March the next month for both locations.
    ejecutar("update periodo_fiscal_localidad set dpf_estado = 'C'"
             " where loc_codigo = '02' and dpf_codigo <= 2");

    CierreMensual(c(), 2025, 3, "", "");
    // The carry is checked on the detail account and on the two accounts above it, since each
    // level has its own row.
    for (const QString& cta : QStringList{"1101", "11", "1"}) {
        EXPECT_DOUBLE_EQ(saldo("acumulados_cuentas", 2025, 4, cta), 5000) << qPrintable(cta);
        EXPECT_DOUBLE_EQ(saldo("acumulados_cuentas", 2025, 4, cta, "acc_balance_actual"), 5200);
        EXPECT_DOUBLE_EQ(saldo("acumulados_cuentas_localidad", 2025, 4, cta), 5000);
    }
    // Credit balances are stored negative, and the carry keeps the sign.
    EXPECT_DOUBLE_EQ(saldo("acumulados_cuentas", 2025, 4, "2101"), -5000);
    EXPECT_EQ(estadoPeriodo(3), "C");
    EXPECT_EQ(estadoPeriodo(3, "02"), "C");
    // One run leaves one record, although it closed two locations.
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'cierreperiodomensual'"), 1);

    // The same month again, and months that are no month close.
    EXPECT_EQ(prueba::rechazo([&] { CierreMensual(c(), 2025, 3, "", ""); }), kPeriodoYaCerrado);
    // December belongs to the year close, May has to wait because April is still open, and 2026
    // has no periods yet.
    EXPECT_EQ(prueba::rechazo([&] { CierreMensual(c(), 2025, 12, "", ""); }), kPeriodoNoValido);
    EXPECT_EQ(prueba::rechazo([&] { CierreMensual(c(), 2025, 5, "", ""); }), kCerrarAnterior);
    EXPECT_EQ(prueba::rechazo([&] { CierreMensual(c(), 2026, 1, "", ""); }),
              kPeriodoNoEncontradoCierre);
}

TEST_P(Cierres, MonthlyCloseRefusesPendingEntriesAndUnknownLocations)
{
    cerrarMeses(2);
    asiento({{.cat_codigo = "1101", .debito = 10}, {.cat_codigo = "2101", .credito = 10}});
    prueba::localidad(c(), "02");
    periodos("02", 2025);
    // An entry is saved in the location held by this global, so it is switched to 02 for one entry
    // and put back before the closes run.
    gs_loc_codigo = "02";
    EntradaDiario e;
    e.cdi_codigo = "DG";
    e.fecha = QDate(2025, 3, 5);
    e.lineas = {{.cat_codigo = "1101", .debito = 1}, {.cat_codigo = "2101", .credito = 1}};
    GrabarEntradaDiario(c(), e);
    gs_loc_codigo = "01";

    // A pending entry of a location being closed blocks the close, wherever the user works.
    EXPECT_EQ(prueba::rechazo([&] { CierreMensual(c(), 2025, 3, "", ""); }), kMayorizarAntes);
    // No location matches 99, so there is nothing to close and the call is refused, not silently
    // finished.
    EXPECT_EQ(prueba::rechazo([&] { CierreMensual(c(), 2025, 3, "", "99"); }),
              kSinLocalidadesCierre);
    // Limited to location 01, the close no longer meets the pending entry of 02, and March of 02
    // stays open.
    CierreMensual(c(), 2025, 3, "", "01");
    EXPECT_EQ(estadoPeriodo(3), "C");
    EXPECT_EQ(estadoPeriodo(3, "02"), "A");
    EXPECT_DOUBLE_EQ(saldo("acumulados_cuentas", 2025, 4, "1101"), 10);
}

TEST_P(Cierres, YearCloseWritesThePostedClosingEntryAndOpensTheNewYear)
{
    cerrarMeses(11);
    asiento({{.cat_codigo = "1101", .debito = 1000}, {.cat_codigo = "4101", .credito = 1000}}, 12);
    // Income of 1000 and expenses of 600 leave a profit of 400, and cash moves by the same 400.
    asiento({{.cat_codigo = "6101", .debito = 600}, {.cat_codigo = "1101", .credito = 600}}, 12);
    EXPECT_EQ(prueba::rechazo([&] { CierreAnoFiscal(c(), 2025, 11); }), kNoEsFinFiscal);

    CierreAnoFiscal(c(), 2025, 12);
    const auto e = LeerEntradaDiario(c(), "01", "CI", 1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->estado, "M");
    // The closing entry goes into period 13, apart from December's own movement, though it is
    // dated 31 December; it is already posted (M) when written.
    EXPECT_EQ(e->dpf_codigo, 13);
    EXPECT_EQ(e->pfi_ano, 2025);
    EXPECT_EQ(e->fecha, QDate(2025, 12, 31));
    EXPECT_DOUBLE_EQ(e->totalDebito, 1000);
    EXPECT_DOUBLE_EQ(e->totalCredito, 1000);
    ASSERT_EQ(e->lineas.size(), 3);
    // Each result account is reversed: 4101 is debited its 1000 and 6101 credited its 600. The
    // difference, 1000 - 600 = 400, is credited to 3101 as the last line, so both sides total
    // 1000.
    EXPECT_EQ(e->lineas[0].cat_codigo, "4101");
    EXPECT_DOUBLE_EQ(e->lineas[0].debito, 1000);
    EXPECT_EQ(e->lineas[1].cat_codigo, "6101");
    EXPECT_DOUBLE_EQ(e->lineas[1].credito, 600);
    EXPECT_EQ(e->lineas[2].cat_codigo, "3101");
    EXPECT_DOUBLE_EQ(e->lineas[2].credito, 400);

    // New year: cash carried, results not, the profit in the profit chain at both levels.
    for (const QString& t : QStringList{"acumulados_cuentas", "acumulados_cuentas_localidad"}) {
        EXPECT_DOUBLE_EQ(saldo(t, 2026, 1, "1101"), 400) << qPrintable(t);
        EXPECT_DOUBLE_EQ(saldo(t, 2026, 1, "3101"), -400);
        EXPECT_DOUBLE_EQ(saldo(t, 2026, 1, "3"), -400);
        // No row at all in the new year, which is stricter than a zero balance.
        EXPECT_DOUBLE_EQ(saldo(t, 2026, 1, "4101"), -999999);
    }
    // The close is recorded at three levels: the location's period, the period itself and the
    // fiscal year.
    EXPECT_EQ(estadoPeriodo(12), "C");
    EXPECT_EQ(contar("periodo_fiscal_detalle", "dpf_codigo = 12 and dpf_estado = 'C'"), 1);
    EXPECT_EQ(contar("periodo_fiscal", "pfi_estado = 'C'"), 1);
    EXPECT_EQ(prueba::rechazo([&] { CierreAnoFiscal(c(), 2025, 12); }), kPeriodoYaCerradoAno);
}

TEST_P(Cierres, YearCloseNeedsItsParametersAndEveryEntryPosted)
{
    cerrarMeses(11);
    asiento({{.cat_codigo = "6101", .debito = 100}, {.cat_codigo = "1101", .credito = 100}}, 12);
    prueba::localidad(c(), "02");
    periodos("02", 2025);
    gs_loc_codigo = "02";
    EntradaDiario e;
    e.cdi_codigo = "DG";
    e.fecha = QDate(2025, 12, 30);
    e.lineas = {{.cat_codigo = "1101", .debito = 1}, {.cat_codigo = "2101", .credito = 1}};
    GrabarEntradaDiario(c(), e);
    gs_loc_codigo = "01";
    EXPECT_EQ(prueba::rechazo([&] { CierreAnoFiscal(c(), 2025, 12); }), kMayorizarAntes);
    // Moves the entry of location 02 out of the pending state, so that the next refusals come from
    // the parameters.
    ejecutar("update diario_general set dig_estado = 'N' where loc_codigo = '02'");

    ejecutar("update parametros_con set cdi_cierre = ''");
    EXPECT_EQ(prueba::rechazo([&] { CierreAnoFiscal(c(), 2025, 12); }), kFaltaDiarioCierre);
    // The journal code is restored in the same statement that clears the other parameter, so each
    // refusal has one cause.
    ejecutar("update parametros_con set cdi_cierre = 'CI', pfi_codigo = 0");
    EXPECT_EQ(prueba::rechazo([&] { CierreAnoFiscal(c(), 2025, 12); }), kSinParametrosCierre);
    ejecutar("update parametros_con set pfi_codigo = 1");
    // The refused attempts left no closing entry behind, and the number 1 read below is therefore
    // the first one.
    EXPECT_EQ(contar("diario_general", "cdi_codigo = 'CI'"), 0);

    // A loss: the profit line is a debit; a location without balances gets no entry.
    CierreAnoFiscal(c(), 2025, 12);
    EXPECT_EQ(contar("diario_general", "cdi_codigo = 'CI'"), 1);
    const auto cierre = LeerEntradaDiario(c(), "01", "CI", 1);
    // With an expense of 100 and no income, 6101 is credited and 3101 debited; the new year then
    // opens 3101 at +100, where a profit would be negative.
    EXPECT_DOUBLE_EQ(cierre->lineas.last().debito, 100);
    EXPECT_DOUBLE_EQ(saldo("acumulados_cuentas", 2026, 1, "3101"), 100);
    // Its earlier months are open: its December stays open with them.
    EXPECT_EQ(estadoPeriodo(12, "02"), "A");
}

// A shop whose first entry is of 10 March: January and February close with nothing to carry,
// March carries its balances, and the months after it and the year close as with movement.
TEST_P(Cierres, MonthsBeforeTheFirstMovementCloseWithNothingToCarry)
{
    asiento({{.cat_codigo = "1101", .debito = 1234.57}, {.cat_codigo = "4101", .credito = 1234.57}});
    for (int mes = 1; mes <= 2; ++mes) {
        CierreMensual(c(), 2025, mes, "", "");
        EXPECT_EQ(estadoPeriodo(mes), "C") << mes;
        // The count runs over both months, so closing February must not create a row for January
        // either.
        EXPECT_EQ(contar("acumulados_cuentas", "dpf_codigo <= 2"), 0) << "nothing to carry";
    }
    // March's balance is carried month by month, and December has to receive the same 1234.57
    // after nine closes.
    for (int mes = 3; mes <= 11; ++mes) CierreMensual(c(), 2025, mes, "", "");
    EXPECT_DOUBLE_EQ(saldo("acumulados_cuentas", 2025, 12, "1101"), 1234.57);
    CierreAnoFiscal(c(), 2025, 12);
    EXPECT_DOUBLE_EQ(saldo("acumulados_cuentas", 2026, 1, "1101"), 1234.57);
    // The income had no expenses against it, so the whole amount reaches 3101 as a credit balance.
    EXPECT_DOUBLE_EQ(saldo("acumulados_cuentas", 2026, 1, "3101"), -1234.57);
    EXPECT_EQ(contar("periodo_fiscal", "pfi_estado = 'C'"), 1);
}

// A year without any movement: every month closes, and so does the year, with no balance row,
// no closing entry and every period closed.
TEST_P(Cierres, AYearWithoutMovementCloses)
{
    for (int mes = 1; mes <= 11; ++mes) CierreMensual(c(), 2025, mes, "", "");
    CierreAnoFiscal(c(), 2025, 12);
    // Eleven periods come from the monthly closes and the twelfth from the year close.
    EXPECT_EQ(contar("periodo_fiscal_localidad", "dpf_estado = 'C'"), 12);
    EXPECT_EQ(contar("periodo_fiscal_detalle", "dpf_codigo = 12 and dpf_estado = 'C'"), 1);
    EXPECT_EQ(contar("periodo_fiscal", "pfi_estado = 'C'"), 1);
    EXPECT_EQ(contar("acumulados_cuentas"), 0);
    EXPECT_EQ(contar("acumulados_cuentas_localidad"), 0);
    EXPECT_EQ(contar("diario_general"), 0);
}

TEST_P(Cierres, YearCloseSkipsANumberAnEntryAlreadyHolds)
{
    cerrarMeses(11);
    asiento({{.cat_codigo = "1101", .debito = 300}, {.cat_codigo = "4101", .credito = 300}}, 12);
    // Number 1 of the closing journal is occupied beforehand, so the close has to move on to 2 and
    // leave the existing entry as it was.
    entradaExistente("CI", 1);
    CierreAnoFiscal(c(), 2025, 12);
    EXPECT_EQ(estado("CI", 1), "N");
    const auto cierre = LeerEntradaDiario(c(), "01", "CI", 2);
    ASSERT_TRUE(cierre);
    EXPECT_EQ(cierre->estado, "M");
    EXPECT_DOUBLE_EQ(cierre->totalDebito, 300);
}

}  // namespace
