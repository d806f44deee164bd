/*
 * Follows bank transactions into the general ledger and the auxiliary report. The fixture stores
 * checks and deposits with their accounting lines; the common generation or the bank entry
 * screen's functions then turn those lines into journal entries and mark them as taken. The marks
 * are what the two routes share: a line taken by one must not be taken by the other, so the tests
 * run them in different orders and read the marks back. The last test prints the same kind of
 * lines and checks that two accounts using one check number stay apart.
 */
#include <gtest/gtest.h>

#include <QCheckBox>

#include "banks/entradacheques.h"
#include "core/context/globals.h"
#include "ledger/diario.h"
#include "ledger/generacioncomun.h"
#include "ledger/mayor_fixture.h"
#include "ledger/reports/urepdetallecontableauxiliar.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "support/bancos_prueba.h"
#include "support/rechazo.h"

namespace {

// Items of the common generation's module list.
constexpr int kCheques = 0;
constexpr int kDepositos = 1;

using LineasBanco = QList<prueba::LineaBancoPrueba>;

// Bank transactions of March 2025 at location 01, their accounting lines in the auxiliary view.
class BancosAuxiliar : public prueba::Mayor {
  protected:
    void SetUp() override
    {
        Mayor::SetUp();
        // A second detail account under 11, so that a deposit can move money between two different
        // accounts, 1102 and 1101.
        cuenta("1102", "11", "D", "1");
    }

    // Transactions are dated 12 March 2025, inside the criteria used below. Items are numbered
    // from 1 in the order of the lines, which is how tomadas shows them: the second line of check
    // 1 is "CHK 1 2".
    void transaccion(const QString& tipo, qint64 numero, const LineasBanco& lineas,
                     const QString& estado = "A", const QString& cta = "100")
    {
        prueba::transaccionBanco(c(), {.tipo = tipo,
                                       .numero = numero,
                                       .cta = cta,
                                       .estado = estado,
                                       .fecha = QDate(2025, 3, 12),
                                       .lineas = lineas});
    }

    // Runs the generation for location 01 and March with the chosen modules; the result is filled
    // through the reference and holds the entries made and those not generated.
    ResultadoGeneracionComun generar(const QList<int>& modulos)
    {
        CriterioGeneracionComun k;
        k.ano = "2025";
        k.mes = 3;
        k.modulos = modulos;
        k.localidades = {"01"};
        ResultadoGeneracionComun r;
        GenerarEntradasComunes(c(), k, r);
        return r;
    }

    // The bank entry screen's criteria for the checks of March.
    static CriterioGeneracion entradaCheques()
    {
        CriterioGeneracion k;
        k.cdi_codigo = "DG";
        k.pfi_ano = 2025;
        k.dpf_codigo = 3;
        k.desde = QDate(2025, 3, 1);
        k.hasta = QDate(2025, 3, 31);
        return k;
    }

    // "type number item" of the bank lines taken by the entry.
    QStringList tomadas(const QString& cdi)
    {
        // A line counts as taken when its state is G and its generated flag is S. Filtering by
        // journal code tells the lines of the common generation, EBCO, from those of the bank
        // entry screen, DG.
        db::Query q(c());
        q.sql("select bat_tipo, bat_numero, bat_item from bancos_detalle_contable")
            .sql(" where bdc_estado = 'G' and bdc_entrada_generada = 'S' and cdi_codigo = :cdi")
            .sql(" order by bat_tipo, bat_numero, bat_item")
            .bind("cdi", cdi)
            .open();
        QStringList l;
        for (const db::Row& r : q.rows())
            l << r.str("bat_tipo").trimmed() + " " + QString::number(r.integer("bat_numero")) +
                     " " + QString::number(r.integer("bat_item"));
        return l;
    }
};
QUIMBO_EN_MOTORES(BancosAuxiliar);

TEST_P(BancosAuxiliar, ChecksAndDepositsMakeOneEntryOfTheirLinesTakenOnce)
{
    transaccion("CHK", 1, {{"6101", 412.37, 0}, {"1102", 0, 412.37}});
    transaccion("DPT", 4, {{"1102", 1000.05, 0}, {"1101", 0, 1000.05}});

    ResultadoGeneracionComun r = generar({kCheques, kDepositos});
    EXPECT_TRUE(r.noGenerados.isEmpty());
    // Both modules were asked for, yet their lines go into a single entry of the EBCO journal.
    ASSERT_EQ(r.entradas.size(), 1);
    EXPECT_EQ(r.entradas[0].cdi_codigo, "EBCO");
    const auto e = LeerEntradaDiario(c(), "01", "EBCO", r.entradas[0].dig_codigo);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->concepto, "Generada desde el módulo de BANCOS");
    // Debits come first and then credits, each group in account order. Account 1102 is not netted:
    // the deposit's debit of 1000.05 and the check's credit of 412.37 stay as two lines.
    const QList<std::tuple<QString, double, double>> lineas = {
        {"1102", 1000.05, 0}, {"6101", 412.37, 0}, {"1101", 0, 1000.05}, {"1102", 0, 412.37}};
    ASSERT_EQ(e->lineas.size(), lineas.size());
    for (int i = 0; i < lineas.size(); ++i) {
        EXPECT_EQ(e->lineas[i].cat_codigo, std::get<0>(lineas[i])) << i;
        EXPECT_DOUBLE_EQ(e->lineas[i].debito, std::get<1>(lineas[i])) << i;
        EXPECT_DOUBLE_EQ(e->lineas[i].credito, std::get<2>(lineas[i])) << i;
    }
    // 412.37 of the check plus 1000.05 of the deposit.
    EXPECT_DOUBLE_EQ(e->totalDebito, 1412.42);
    EXPECT_DOUBLE_EQ(e->totalCredito, 1412.42);
    EXPECT_EQ(tomadas("EBCO"), QStringList({"CHK 1 1", "CHK 1 2", "DPT 4 1", "DPT 4 2"}));
    // The transactions themselves are flagged as well as their lines, one row for the check and
    // one for the deposit.
    EXPECT_EQ(contar("bancos_transacciones", "bat_entrada_generada = 'S'"), 2);

    // A second run has nothing left, nor has the bank entry screen.
    r = generar({kCheques, kDepositos});
    EXPECT_TRUE(r.entradas.isEmpty());
    EXPECT_EQ(contar("diario_general"), 1);
    EXPECT_EQ(prueba::rechazo([&] {
                  ResumirEntradaCheques(c(), OrigenCheques({"B1", "100", "CHK"}), entradaCheques());
              }),
              kSinRegistrosMayor);
}

TEST_P(BancosAuxiliar, EachItemTakesItsTypesLeavingPendingChecksAndChecksOfABankEntry)
{
    // Check 3 went to the journal through the bank entry screen.
    transaccion("CHK", 3, {{"6101", 33.33, 0}, {"1102", 0, 33.33}});
    const OrigenCheques banco({"B1", "100", "CHK"});
    // The bank entry is made in two steps, a summary and then the generation that receives it,
    // with the same origin and criteria in both.
    GenerarEntradaContable(c(), banco, entradaCheques(),
                           ResumirEntradaCheques(c(), banco, entradaCheques()));
    // The rest of the test rests on check 3 being taken under DG, so it stops here if that did not
    // happen.
    ASSERT_EQ(tomadas("DG"), QStringList({"CHK 3 1", "CHK 3 2"}));
    transaccion("CHK", 1, {{"6101", 412.37, 0}, {"1102", 0, 412.37}});
    transaccion("DPT", 4, {{"1102", 1000.05, 0}, {"1101", 0, 1000.05}});
    transaccion("CHK", 2, {{"6101", 75.10, 0}, {"1102", 0, 75.10}}, "P");

    // Deposits go first, while check 1 is ready but not asked for; it has to stay available for
    // the next run.
    ResultadoGeneracionComun r = generar({kDepositos});
    ASSERT_EQ(r.entradas.size(), 1);
    EXPECT_EQ(tomadas("EBCO"), QStringList({"DPT 4 1", "DPT 4 2"}));

    r = generar({kCheques});
    ASSERT_EQ(r.entradas.size(), 1);
    // The list covers both runs, since both use the EBCO journal, so the deposit's lines appear
    // again beside those of check 1.
    EXPECT_EQ(tomadas("EBCO"), QStringList({"CHK 1 1", "CHK 1 2", "DPT 4 1", "DPT 4 2"}));
    // The second entry holds check 1 alone. With the pending check it would total 487.47, and with
    // check 3 it would total 445.70.
    EXPECT_DOUBLE_EQ(LeerEntradaDiario(c(), "01", "EBCO", r.entradas[0].dig_codigo)->totalDebito,
                     412.37);
    EXPECT_EQ(contar("bancos_detalle_contable", "bat_numero = 2 and bdc_estado = 'P'"), 2);
    EXPECT_EQ(tomadas("DG"), QStringList({"CHK 3 1", "CHK 3 2"}));
}

TEST_P(BancosAuxiliar, TheReportTellsChecksOfTwoAccountsApartWithTheirBankAndAccount)
{
    transaccion("CHK", 1, {{"6101", 250.40, 0}, {"1102", 0, 250.40}});
    // Same type and number as the check above but drawn on account 200, and out of balance by 0.05
    // (300.15 against 300.10).
    transaccion("CHK", 1, {{"6101", 300.15, 0}, {"1102", 0, 300.10}}, "A", "200");

    Tfrepdetallecontableauxiliar p;
    QStringList impreso;
    // Builds the document in place of showing it and gathers the texts of its pages. The list is
    // captured by reference and grows with each print, so it has to be cleared before a second
    // one.
    p.presentar = [&impreso](report::Report& r) {
        const report::Document d = r.generate(report::Device::Pdf);
        for (int i = 0; i < d.pageCount(); ++i)
            for (const QString& x : d.texts(i)) impreso << x.trimmed();
    };
    p.editbat_fechad->setText("01/03/2025");
    p.editbat_fechah->setText("31/03/2025");
    p.setOpcion("rgTipo", 2);
    p.setOpcion("rgGrupo", 1);
    // Keeps only transactions whose debits and credits differ: account 200's check is printed and
    // account 100's, balanced at 250.40, is left out.
    p.cbCuadrada->setChecked(true);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ(p.ppReporte()->name(), "ppReport1");
    EXPECT_TRUE(impreso.contains("B1-200"));
    EXPECT_TRUE(impreso.contains("300.15"));
    EXPECT_TRUE(impreso.contains("CHK"));
    EXPECT_FALSE(impreso.contains("B1-100"));
    EXPECT_FALSE(impreso.contains("250.40"));

    // Without "No Cuadradas" the two checks number 1 are two transactions, each with its totals.
    FiltroDetalleAuxiliar f;
    f.desde = QDate(2025, 3, 1);
    f.hasta = QDate(2025, 3, 31);
    f.porNumero = true;
    const report::Data filas = LineasDetalleAuxiliar(c(), f, false);
    // Two lines for each check, with account 100 first, so rows 0 and 1 belong to it and rows 2
    // and 3 to account 200.
    ASSERT_EQ(filas.rowCount(), 4);
    for (int i = 0; i < filas.rowCount(); ++i) {
        EXPECT_EQ(filas.value(i, "cta_numero").toString().trimmed(), i < 2 ? "100" : "200") << i;
        EXPECT_EQ(filas.value(i, "banco_cuenta").toString().trimmed(), i < 2 ? "B1-100" : "B1-200") << i;
    }
    p.cbCuadrada->setChecked(false);
    impreso.clear();
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    // Grouped by number alone, the two checks would share totals of 550.55 and 550.50, and 250.40
    // would appear only twice.
    EXPECT_EQ(impreso.count("250.40"), 4);  // two lines and the check's two totals
}

}  // namespace
