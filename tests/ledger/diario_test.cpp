/*
 * Checks saving, reading back, changing and annulling journal entries against a database. Each
 * test builds an entry in memory, hands it to GrabarEntradaDiario, which returns the entry number,
 * and then looks at the result through LeerEntradaDiario or by counting table rows. An entry
 * without a number gets the next one, while a number set beforehand makes the save use that entry,
 * new or stored. Saves take their location from the global gs_loc_codigo, whereas reads are given
 * it. Refusals are compared by their exact message.
 */
#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "ledger/diario.h"
#include "ledger/maestros_mayor.h"
#include "ledger/mayor_fixture.h"
#include "platform/db/query.h"
#include "support/rechazo.h"

namespace {

class Diario : public prueba::Mayor {
  protected:
    // Builds a balanced two-line entry when both amounts are equal, still without a number. The
    // code is in lower case on purpose: the tests read the entry back as "DG", so a save has to
    // cope with either case. The default date falls in March 2025, hence year 2025 and period 3 in
    // the checks.
    EntradaDiario entrada(double debito, double credito, const QDate& fecha = QDate(2025, 3, 10))
    {
        EntradaDiario e;
        e.cdi_codigo = "dg";
        e.fecha = fecha;
        e.concepto = "PAGO";
        e.lineas = {{.cat_codigo = "1101", .debito = debito},
                    {.cat_codigo = "4101", .credito = credito}};
        return e;
    }
};
QUIMBO_EN_MOTORES(Diario);

TEST_P(Diario, NewEntriesAreNumberedPerLocationAndCodeAndStoredPending)
{
    EntradaDiario e = entrada(100, 100);
    EXPECT_EQ(GrabarEntradaDiario(c(), e), 1);
    EntradaDiario f = entrada(50, 50);
    EXPECT_EQ(GrabarEntradaDiario(c(), f), 2);

    const auto leida = LeerEntradaDiario(c(), "01", "DG", 1);
    ASSERT_TRUE(leida);
    EXPECT_EQ(leida->estado, "P");
    EXPECT_EQ(leida->indicadorAuxiliar, "N");
    EXPECT_EQ(leida->pfi_ano, 2025);
    EXPECT_EQ(leida->dpf_codigo, 3);
    EXPECT_DOUBLE_EQ(leida->totalDebito, 100);
    ASSERT_EQ(leida->lineas.size(), 2);
    EXPECT_EQ(leida->lineas[1].item, 2);
    EXPECT_EQ(leida->lineas[1].cat_descripcion, "CTA 4101");
    // Two entries of two lines each; the lines carry state and fiscal year themselves, not just
    // the header.
    EXPECT_EQ(contar("diario_general_detalle", "dgd_estado = 'P' and pfi_ano = 2025"), 4);

    // Another location starts again at 1; a number used by hand is skipped by the counter.
    prueba::localidad(c(), "02");
    // The new location needs its own fiscal periods, since a save is refused when the month has
    // none.
    periodos("02", 2025);
    gs_loc_codigo = "02";
    EntradaDiario g = entrada(10, 10);
    EXPECT_EQ(GrabarEntradaDiario(c(), g), 1);
    // Back to the first location, where 1 and 2 are taken. The hand-set 3 is accepted, so the next
    // automatic number is 4.
    gs_loc_codigo = "01";
    EntradaDiario h = entrada(10, 10);
    h.dig_codigo = 3;
    EXPECT_EQ(GrabarEntradaDiario(c(), h), 3);
    EntradaDiario i = entrada(10, 10);
    EXPECT_EQ(GrabarEntradaDiario(c(), i), 4);
}

TEST_P(Diario, RefusedSavesWriteNothingAndGiveTheNumberBack)
{
    ejecutar("insert into centros_costos (cia_codigo, cco_codigo, cco_descripcion)"
             " values ('01', 'C1', 'VENTAS')");
    // Closes February, which the 28 February case below runs into; the default March date stays
    // open.
    ejecutar("update periodo_fiscal_localidad set dpf_estado = 'C' where dpf_codigo = 2");
    struct Caso {
        const char* nombre;
        std::function<void(EntradaDiario&)> cambio;
        QString mensaje;
    };
    // Each change breaks one rule of an otherwise valid entry, so the expected message can come
    // from that rule alone. The unbalanced message ends with the difference: 100 - 99.99 gives
    // "0.01".
    const std::vector<Caso> casos = {
        {"sin codigo", [](EntradaDiario& e) { e.cdi_codigo = " "; }, kFaltaCodigoDiario},
        {"sin fecha", [](EntradaDiario& e) { e.fecha = QDate(); }, kFaltaFecha},
        {"mes sin periodo", [](EntradaDiario& e) { e.fecha = QDate(2026, 1, 5); },
         kPeriodoNoDefinido},
        {"periodo cerrado", [](EntradaDiario& e) { e.fecha = QDate(2025, 2, 28); },
         kPeriodoCerrado},
        {"sin montos", [](EntradaDiario& e) { e.lineas = {{.cat_codigo = "1101"}}; },
         kFaltaDetalleEntrada},
        {"no balanceada", [](EntradaDiario& e) { e.lineas[1].credito = 99.99; },
         kNoBalanceada + "0.01"},
        {"codigo desconocido", [](EntradaDiario& e) { e.cdi_codigo = "XX"; },
         kCodigoDiarioNoEncontrado},
        {"cuenta general", [](EntradaDiario& e) { e.lineas[0].cat_codigo = "11"; },
         kCuentaNoDetalleDiario},
        // Missing from the chart is said as such; a control account is no detail account.
        {"cuenta inexistente", [](EntradaDiario& e) { e.lineas[0].cat_codigo = "9999"; },
         kCuentaNoEncontradaMayor},
        {"centro inexistente", [](EntradaDiario& e) { e.lineas[0].cco_codigo = "ZZ"; },
         kCentroNoEncontrado},
    };
    for (const Caso& caso : casos) {
        EntradaDiario e = entrada(100, 100);
        caso.cambio(e);
        EXPECT_EQ(prueba::rechazo([&] { GrabarEntradaDiario(c(), e); }), caso.mensaje)
            << caso.nombre;
    }
    EXPECT_EQ(contar("diario_general"), 0);
    // Only the depreciation code's counter of the new database.
    EXPECT_EQ(contar("codigos_diario_localidad", "cdi_codigo <> 'EACF'"), 0);

    // A known cost centre is fine.
    EntradaDiario e = entrada(100, 100);
    e.lineas[0].cco_codigo = "C1";
    // Getting number 1 after ten refusals shows that none of them used one up.
    EXPECT_EQ(GrabarEntradaDiario(c(), e), 1);
}

TEST_P(Diario, ChangingAnEntryReplacesItsLinesAndKeepsGapsOfEmptyRows)
{
    EntradaDiario e = entrada(0, 0);
    e.lineas = {{.cat_codigo = "1101", .debito = 10},  {.cat_codigo = "1101", .debito = 10},
                {.cat_codigo = "1101", .debito = 10},  {.cat_codigo = "1101", .debito = 10},
                {.cat_codigo = "4101", .credito = 40}};
    // Five items are stored first so that the shorter change below has old items 2, 4 and 5 to
    // remove.
    const qint64 n = GrabarEntradaDiario(c(), e);
    EXPECT_EQ(contar("diario_general_detalle"), 5);

    EntradaDiario cambio = entrada(0, 0);
    cambio.dig_codigo = n;
    cambio.lineas = {{.cat_codigo = "1101", .debito = 30},
                     {.cat_codigo = "1101"},  // no amount: not stored, item 2 left free
                     {.cat_codigo = "4101", .credito = 30}};
    GrabarEntradaDiario(c(), cambio);
    const auto leida = LeerEntradaDiario(c(), "01", "DG", n);
    ASSERT_EQ(leida->lineas.size(), 2);
    EXPECT_EQ(leida->lineas[0].item, 1);
    EXPECT_EQ(leida->lineas[1].item, 3);
    EXPECT_DOUBLE_EQ(leida->totalCredito, 30);
    db::Query q(c());
    q.sql("select usr_codigo_mod, usr_codigo_add from diario_general").open();
    EXPECT_EQ(q.str("usr_codigo_mod"), "ADMIN");
    EXPECT_EQ(q.str("usr_codigo_add"), "ADMIN");
}

TEST_P(Diario, GeneratedEntriesChangeOnlyWithinTenOfTheirTotals)
{
    EntradaDiario e = entrada(1000, 1000);
    // The flag is set on the first save only. The changes below don't carry it, so the limit has
    // to come from the stored header, and the flag must survive the change.
    e.indicadorAuxiliar = "S";
    const qint64 n = GrabarEntradaDiario(c(), e);

    // Balanced, so only the distance from the stored total of 1000 can refuse it: 10.01 is too
    // much, while exactly 10 passes below.
    EntradaDiario demasiado = entrada(1010.01, 1010.01);
    demasiado.dig_codigo = n;
    EXPECT_EQ(prueba::rechazo([&] { GrabarEntradaDiario(c(), demasiado); }), kDiferenciaAuxiliar);
    EntradaDiario dentro = entrada(1010, 1010);
    dentro.dig_codigo = n;
    EXPECT_EQ(prueba::rechazo([&] { GrabarEntradaDiario(c(), dentro); }), "");
    EXPECT_EQ(LeerEntradaDiario(c(), "01", "DG", n)->indicadorAuxiliar, "S");
}

TEST_P(Diario, AnnulmentMarksHeaderAndLinesAndRefusesOtherStates)
{
    EntradaDiario e = entrada(100, 100);
    // A line without amounts takes position 3 but isn't stored, so annulling has to reach items 4
    // and 5 across the gap. Debits and credits both add up to 105.
    e.lineas.append({.cat_codigo = "1101", .debito = 0, .credito = 0});
    e.lineas.append({.cat_codigo = "6101", .debito = 5, .credito = 0});
    e.lineas.append({.cat_codigo = "4101", .debito = 0, .credito = 5});
    const qint64 n = GrabarEntradaDiario(c(), e);  // items 1, 2, 4, 5

    EXPECT_EQ(prueba::rechazo([&] { AnularEntradaDiario(c(), "DG", 0); }), kEntradaNoEncontrada);
    EXPECT_EQ(prueba::rechazo([&] { AnularEntradaDiario(c(), "DG", 77); }), kEntradaNoEncontrada);
    AnularEntradaDiario(c(), "DG", n);
    EXPECT_EQ(estado("DG", n), "N");
    EXPECT_EQ(contar("diario_general_detalle", "dgd_estado = 'N'"), 4);
    // One row for the annulment that succeeded; the two refused calls before it left none.
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'anulacionentrada'"), 1);
    EXPECT_EQ(prueba::rechazo([&] { AnularEntradaDiario(c(), "DG", n); }), kEntradaAnulada);

    // An annulled or posted entry cannot be changed either.
    EntradaDiario cambio = entrada(100, 100);
    cambio.dig_codigo = n;
    EXPECT_EQ(prueba::rechazo([&] { GrabarEntradaDiario(c(), cambio); }), kEntradaAnulada);
    // Sets the posted state directly, with no posting run. The same change and annulment are now
    // refused with the posted message instead of the annulled one.
    ejecutar("update diario_general set dig_estado = 'M'");
    EXPECT_EQ(prueba::rechazo([&] { GrabarEntradaDiario(c(), cambio); }), kEntradaMayorizada);
    EXPECT_EQ(prueba::rechazo([&] { AnularEntradaDiario(c(), "DG", n); }), kEntradaMayorizada);
}

}  // namespace
