/*
 * Checks the analytic trial balance from the stored balances to the printed form: the query that
 * gives one row per account with a column per month, the workbook written from those rows, and the
 * screen's refusal of an unknown company. The fixture writes balances straight into the location
 * table, with no journal entry or posting, and the tests then vary one filter and compare accounts
 * and month columns. Rows are read by position, so the account order of the query is part of what
 * is checked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include "core/context/globals.h"
#include "ledger/mayor_fixture.h"
#include "ledger/reports/urepbalanzaanalitica.h"
#include "platform/office/xlsx.h"

namespace {

// Balances of location 01 in February and March: cash (class 1), suppliers (class 2, a
// credit balance stored negative) and the control account 11.
class BalanzaAnalitica : public prueba::Mayor {
  protected:
    void SetUp() override
    {
        Mayor::SetUp();
        saldo(2, "1101", 70);
        saldo(3, "1101", 100);
        saldo(3, "2101", -40);
        saldo(3, "11", 100);
    }
    void saldo(int mes, const QString& cat, double actual)
    {
        // The previous balance, debits and credits stay at zero, so the amounts the tests expect
        // can come only from acc_balance_actual.
        prueba::insertarFila(c(), "acumulados_cuentas_localidad",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"pfi_ano", 2025},
                              {"dpf_codigo", mes}, {"cat_codigo", cat},
                              {"acc_balance_anterior", 0}, {"acc_debito", 0}, {"acc_credito", 0},
                              {"acc_balance_actual", actual}});
    }
};
QUIMBO_EN_MOTORES(BalanzaAnalitica);

TEST_P(BalanzaAnalitica, MonthsClassesAndControls)
{
    FiltroBalanceAnalitico f;
    f.desde = QDate(2025, 3, 1);
    f.hasta = QDate(2025, 3, 31);
    QList<db::Row> r = BalanceAnaliticoInterCompanias(c(), f);
    // Three accounts have a March balance but two rows are expected: the filter's controles is
    // left at its default here, which drops the control account 11.
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].str("cat_codigo"), "1101");
    EXPECT_DOUBLE_EQ(r[0].dbl("marzo"), 100);
    EXPECT_DOUBLE_EQ(r[0].dbl("febrero"), 0);  // outside the dates
    EXPECT_EQ(r[1].str("cat_codigo"), "2101");
    EXPECT_DOUBLE_EQ(r[1].dbl("marzo"), 40);  // a credit balance of class 2 shows positive

    struct Caso {
        int clase;
        bool controles;
        QStringList cuentas;
    };
    // The value 0 lists both classes and, with controls on, account 11 too; 4 leaves 2101 alone, 2
    // finds nothing in this data and 1 takes both balance sheet accounts.
    for (const Caso& k : {Caso{0, true, {"11", "1101", "2101"}}, Caso{4, false, {"2101"}},
                          Caso{2, false, {}}, Caso{1, false, {"1101", "2101"}}}) {
        f.clase = k.clase;
        f.controles = k.controles;
        QStringList l;
        for (const db::Row& x : BalanceAnaliticoInterCompanias(c(), f)) l << x.str("cat_codigo");
        EXPECT_EQ(l, k.cuentas) << k.clase;
    }
    // The loop leaves its last case in the shared filter, so both choices are set again before the
    // range is widened to February, where 1101 holds 70.
    f.clase = 0;
    f.controles = false;
    f.desde = QDate(2025, 2, 1);
    r = BalanceAnaliticoInterCompanias(c(), f);
    ASSERT_EQ(r.size(), 2);
    EXPECT_DOUBLE_EQ(r[0].dbl("febrero"), 70);
}

// The memorandum classes (8 debits, 9 credits) are neither real nor nominal accounts.
TEST_P(BalanzaAnalitica, MemorandumClassesAppearOnlyUnderAll)
{
    cuenta("8", "", "G", "8");
    cuenta("8101", "8", "D", "8");
    cuenta("9", "", "G", "9");
    cuenta("9101", "9", "D", "9");
    // SetUp puts nothing in April, so these five accounts are the whole month; 2101 is not among
    // them, which is why value 1 expects 1101 alone.
    for (const char* cat : {"1101", "4101", "6101", "8101", "9101"}) saldo(4, cat, 150.35);
    FiltroBalanceAnalitico f;
    f.desde = QDate(2025, 4, 1);
    f.hasta = QDate(2025, 4, 30);
    const QList<std::pair<int, QStringList>> casos = {
        {2, {"4101", "6101"}}, {1, {"1101"}}, {0, {"1101", "4101", "6101", "8101", "9101"}}};
    for (const auto& [clase, cuentas] : casos) {
        f.clase = clase;
        QStringList l;
        for (const db::Row& x : BalanceAnaliticoInterCompanias(c(), f)) {
            l << x.str("cat_codigo");
            // Only the size is compared, because the sign shown depends on the class of the
            // account.
            EXPECT_NEAR(std::abs(x.dbl("abril")), 150.35, 0.001)
                << x.str("cat_codigo").toStdString();
        }
        EXPECT_EQ(l, cuentas) << clase;
    }
}

TEST_P(BalanzaAnalitica, WorkbookReadsBack)
{
    FiltroBalanceAnalitico f;
    f.desde = QDate(2025, 3, 1);
    f.hasta = QDate(2025, 3, 31);
    QTemporaryDir dir;
    const QString archivo = dir.filePath(kArchivoBalanceAnalitico);
    EscribirBalanceAnalitico(BalanceAnaliticoInterCompanias(c(), f), archivo);
    EscribirBalanceAnalitico(BalanceAnaliticoInterCompanias(c(), f), archivo);  // replaced
    const office::SheetData h = office::readFirstSheet(archivo);
    // One heading row and two accounts; rows appended by the second write would make the count
    // larger.
    ASSERT_EQ(h.rowCount(), 3);
    EXPECT_EQ(h.text(0, 0), "COMPANIA");
    EXPECT_EQ(h.text(0, 7), "ENERO");
    EXPECT_EQ(h.text(0, 18), "DICIEMBRE");
    EXPECT_EQ(h.text(1, 3), "1101");
    // January is column 7, so March is 7 + 2 = 9, February is 8 and December 7 + 11 = 18.
    EXPECT_DOUBLE_EQ(h.cell(1, 9).toDouble(), 100);
    EXPECT_DOUBLE_EQ(h.cell(2, 9).toDouble(), 40);
    EXPECT_DOUBLE_EQ(h.cell(2, 8).toDouble(), 0);
}

TEST_P(BalanzaAnalitica, ScreenRefusesAnUnknownCompany)
{
    TFRepBalanzaAnaliticaInterCompanias p;
    // Replaces the presentation of the report, so that a click that got through would open
    // nothing.
    p.presentar = [](report::Report&) {};
    p.editcia_codigo->setText("99");
    p.editfechainicio->setText("01/03/2025");
    p.editfechafin->setText("31/03/2025");
    // The refusal raised by the click is turned into a false result, and its text is read from the
    // recorded messages.
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Compañía no encontrada.");
}

}  // namespace
