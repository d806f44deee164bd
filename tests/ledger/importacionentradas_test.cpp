/*
 * Runs the journal import on a prepared ledger and checks both its answer and what it left in the
 * tables. Rows of text become numbered sheet lines, and the import then ends in one of three ways:
 * an entry per location, a list of unbalanced locations, or a db::Error. In the last two nothing
 * may stay written. The fixture seeds an earlier entry and a staging row of another journal code,
 * so numbering and clean-up are tested against data the import must respect.
 */
#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "ledger/diario.h"
#include "ledger/importacionentradas.h"
#include "ledger/mayor_fixture.h"
#include "platform/db/error.h"

namespace {

// Locations 01, 02 and 03 open to the user, 04 not; location 02 already holds entry 1 of "DG".
class ImportacionEntradas : public prueba::Mayor {
  protected:
    void SetUp() override
    {
        Mayor::SetUp();
        for (const char* loc : {"02", "03", "04"}) {
            prueba::localidad(c(), loc);
            periodos(loc, 2025);
        }
        // Location 04 was created above but gets no row here, so it exists and is still refused to
        // the user.
        for (const char* loc : {"01", "02", "03"})
            prueba::siFalta(c(), "usuarios_localidades",
                            {{"cia_codigo", "01"}, {"usr_codigo", "ADMIN"}, {"loc_codigo", loc}});
        entradaExistente("DG", 1, "P", "02");
        // Staging of another journal code in the same month.
        prueba::insertarFila(c(), "entradas_diario",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"pfi_ano", 2025},
                              {"dpf_codigo", 3}, {"cdi_codigo", "CI"}, {"ent_item", 1},
                              {"cat_codigo", "1101"}, {"cco_codigo", ""}, {"ent_debito", 5},
                              {"ent_credito", 0}});
    }
    // Numbers the lines from 1 in the order given, which is the number a refusal quotes as "Línea
    // 2". Each row must hold four texts: location, account, mark and amount.
    static QList<LineaHojaEntradas> hoja(const QList<QStringList>& filas)
    {
        QList<LineaHojaEntradas> l;
        int n = 0;
        for (const QStringList& f : filas) l << LineaHojaEntradas{++n, f[0], f[1], f[2], f[3]};
        return l;
    }
    // The date puts every sheet in period 3 of 2025, the period closed later for location 03.
    ResultadoImportacionEntradas importar(const QList<QStringList>& filas)
    {
        return ImportarEntradasDiario(c(), "DG", QDate(2025, 3, 15), "IMPORTADO", hoja(filas));
    }
    // The reference filter leaves out the seeded entry of location 02, so 0 means that nothing was
    // imported.
    int entradas() { return contar("diario_general", "dig_referencia = 'Importada'"); }
    int staging(const QString& cdi) { return contar("entradas_diario", "cdi_codigo = '" + cdi + "'"); }
};
QUIMBO_EN_MOTORES(ImportacionEntradas);

TEST_P(ImportacionEntradas, BalancedLocationsGiveOneEntryEach)
{
    // Location 02 balances only after rounding: 10.005 becomes 10.01 against a credit of 10.01.
    // Location 03 balances because a lower-case "d" counts as a credit, as an empty mark does.
    const ResultadoImportacionEntradas r = importar({{"01", "1101", "D", "100"},
                                                      {"01", "4101", "C", "100"},
                                                      {"02", "6101", "Debito", "10.005"},
                                                      {"02", "1101", "", "10.01"},
                                                      {"03", "1101", "D", "7"},
                                                      {"03", "4101", "d", "7"}});
    ASSERT_TRUE(r.descuadres.isEmpty());
    ASSERT_EQ(r.entradas.size(), 3);
    // Each location's own counter, past the number 02 already holds.
    EXPECT_EQ(r.entradas[0], qMakePair(QString("01"), qint64(1)));
    EXPECT_EQ(r.entradas[1], qMakePair(QString("02"), qint64(2)));
    EXPECT_EQ(r.entradas[2], qMakePair(QString("03"), qint64(1)));
    const auto e = LeerEntradaDiario(c(), "02", "DG", 2);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->estado, "P");
    EXPECT_EQ(e->dpf_codigo, 3);
    ASSERT_EQ(e->lineas.size(), 2);
    EXPECT_EQ(e->lineas[0].item, 1);
    EXPECT_DOUBLE_EQ(e->lineas[0].debito, 10.01);
    EXPECT_DOUBLE_EQ(e->lineas[1].credito, 10.01);
    EXPECT_EQ(entradas(), 3);
    // The staged lines of all three locations remain after a successful run.
    EXPECT_EQ(staging("DG"), 6);
    EXPECT_EQ(staging("CI"), 1);  // another code's staging stays
    // One process record covers the whole run, not one per location.
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'importacion ed'"), 1);
}

TEST_P(ImportacionEntradas, MarksAndAmounts)
{
    struct Caso {
        const char* marca;
        bool debito;
    };
    // The mark is a debit when its first letter after leading blanks is a capital D.
    for (const Caso& k : {Caso{"D", true}, Caso{" Debito", true}, Caso{"d", false}, Caso{"", false},
                          Caso{"C", false}})
        EXPECT_EQ(MarcaImportacionDebito(k.marca), k.debito) << k.marca;
    bool ok = false;
    EXPECT_DOUBLE_EQ(MontoImportacion("10.005", &ok), 10.01);
    EXPECT_TRUE(ok);
    // Halves round away from zero on the negative side too: -2.345 gives -2.35.
    EXPECT_DOUBLE_EQ(MontoImportacion("-2.345", &ok), -2.35);
    MontoImportacion("diez", &ok);
    EXPECT_FALSE(ok);
}

TEST_P(ImportacionEntradas, FaultsWriteNothing)
{
    struct Caso {
        const char* nombre;
        QList<QStringList> filas;
        QString mensaje;  // contained in the refusal
    };
    const QList<Caso> casos = {
        {"unknown account", {{"01", "9999", "D", "1"}, {"01", "4101", "C", "1"}}, "Línea 1: Cuenta no encontrada"},
        {"location not open to the user", {{"01", "1101", "D", "1"}, {"04", "4101", "C", "1"}},
         "Línea 2: Usted no tiene acceso a esta localidad."},
        {"unknown location", {{"09", "1101", "D", "1"}}, "Línea 1: localidad 09"},
        {"control account", {{"01", "11", "D", "1"}}, "Esta cuenta no es de detalle."},
        {"amount not a number", {{"01", "1101", "D", "uno"}}, "Línea 1:"},
        {"no lines", {}, kImportacionSinLineas},
    };
    // Every case runs on the same database, so the zero counts also prove that no earlier case
    // left rows behind.
    for (const Caso& k : casos) {
        try {
            importar(k.filas);
            ADD_FAILURE() << k.nombre;
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.text().contains(k.mensaje)) << k.nombre << ": " << e.text().toStdString();
        }
        EXPECT_EQ(entradas(), 0) << k.nombre;
        EXPECT_EQ(staging("DG"), 0) << k.nombre;
        EXPECT_EQ(staging("CI"), 1) << k.nombre;
    }

    // One unbalanced location: nothing written, the location listed with its totals.
    const ResultadoImportacionEntradas r = importar(
        {{"01", "1101", "D", "100"}, {"01", "4101", "C", "100"}, {"02", "1101", "D", "5"},
         {"02", "4101", "C", "4.5"}});
    // Location 01 balances at 100 and is still not written, because one unbalanced location holds
    // back the whole sheet.
    ASSERT_EQ(r.descuadres.size(), 1);
    EXPECT_EQ(r.descuadres[0].loc_codigo, "02");
    EXPECT_DOUBLE_EQ(r.descuadres[0].debito, 5);
    EXPECT_DOUBLE_EQ(r.descuadres[0].credito, 4.5);
    EXPECT_EQ(entradas(), 0);
    EXPECT_EQ(staging("DG"), 0);

    // A closed period of one location refuses, naming it.
    ejecutar("update periodo_fiscal_localidad set dpf_estado = 'C' where loc_codigo = '03' and dpf_codigo = 3");
    try {
        // Location 01 is open and balanced, yet the closed period of 03 must stop its entry as
        // well.
        importar({{"01", "1101", "D", "1"}, {"01", "4101", "C", "1"}, {"03", "1101", "D", "1"},
                  {"03", "4101", "C", "1"}});
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), kPeriodoCerrado + " Localidad: 03");
    }
    EXPECT_EQ(entradas(), 0);
}

}  // namespace
