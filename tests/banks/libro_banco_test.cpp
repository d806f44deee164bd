/*
 * Tests the bank book from its figures to its printed page. LeerLibroBanco is read directly for
 * the opening balance, the order of the lines and the running balance, while TFRepLibroBanco is
 * driven through its fields and buttons with a hook that takes the report. The tests change the
 * parameters and reconciliations between readings, and each reading must follow the tables as they
 * then stand.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "banks/libro_banco.h"
#include "banks/reports/ureplibrobanco.h"
#include "fixture_bancos.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "support/informe.h"

namespace {

// Account "100" with one movement of each kind on its own day in early March. Types and dates sort
// differently, so the two orders of the book cannot be confused.
class LibroBancoPrueba : public prueba::BaseBancos {
protected:
    void SetUp() override
    {
        BaseBancos::SetUp();
        // A fatal assertion in the base only leaves the base's own SetUp, so without this check
        // the inserts would go on over incomplete data.
        if (HasFatalFailure()) return;
        // Reconciliations ended on 28/02 (book 500) and 31/01 (book 100).
        for (const auto& [n, fin, libro] :
             {std::tuple{1, QDate(2026, 1, 31), 100.0}, std::tuple{2, QDate(2026, 2, 28), 500.0}})
            prueba::insertarFila(c(), "bancos_conciliacion",
                                 {{"cia_codigo", "01"},
                                  {"ban_codigo", "B1"},
                                  {"cta_numero", "100"},
                                  {"con_codigo", n},
                                  {"con_fecha_inicio", fin.addDays(-27)},
                                  {"con_fecha_fin", fin},
                                  {"con_balance_libro", libro},
                                  {"con_estado", "C"}});
        prueba::transaccionBanco(c(), {.tipo = "DPT", .numero = 1, .monto = 1000,
                                       .fecha = QDate(2026, 3, 2)});
        prueba::transaccionBanco(c(), {.tipo = "CHK", .numero = 1, .monto = 300,
                                       .fecha = QDate(2026, 3, 3)});
        prueba::transaccionBanco(c(), {.tipo = "DEB", .numero = 1, .monto = 50,
                                       .fecha = QDate(2026, 3, 1)});
        prueba::transaccionBanco(c(), {.tipo = "CRE", .numero = 1, .monto = 20,
                                       .fecha = QDate(2026, 3, 4)});
        // A rejected check with an amount large enough to show in the balances if it were counted.
        prueba::transaccionBanco(c(), {.tipo = "CHK", .numero = 2, .monto = 999, .estado = "R",
                                       .fecha = QDate(2026, 3, 4)});
    }
    // Reads March as one list: the opening first, then each line as type and number,
    // debit/credit=balance. "DEB1 0/50=450" is debit 1 with 50 in the credit column, leaving 450.
    QStringList libro(bool porFecha)
    {
        const LibroBanco l = LeerLibroBanco(c(), "B1", "100", QDate(2026, 3, 1),
                                            QDate(2026, 3, 31), porFecha);
        QStringList r{QString::number(l.balanceInicial)};
        for (const LineaLibroBanco& x : l.lineas)
            r << x.bat_tipo + QString::number(x.bat_numero) + " " + QString::number(x.debito) + "/" +
                     QString::number(x.credito) + "=" + QString::number(x.balance);
        return r;
    }
};
QUIMBO_EN_MOTORES(LibroBancoPrueba);

TEST_P(LibroBancoPrueba, SaldoCorridoSegunElEfectoDebito)
{
    struct Caso {
        QString tipo;
        bool conA, conD;
    };
    // Deposits add and checks and transfers subtract under either effect; only debits and credits
    // change sides.
    for (const Caso& k : {Caso{"DPT", true, true}, Caso{"DEB", true, false},
                          Caso{"CRE", false, true}, Caso{"CHK", false, false},
                          Caso{"TRA", false, false}}) {
        EXPECT_EQ(SumaEnLibroBanco(k.tipo, "A"), k.conA) << k.tipo.toStdString();
        EXPECT_EQ(SumaEnLibroBanco(k.tipo, "D"), k.conD) << k.tipo.toStdString();
    }
    // Effect "D" (the parameters'): credits raise, debits lower; the rejected check is left out.
    EXPECT_EQ(libro(true).join(" | "),
              "500 | DEB1 0/50=450 | DPT1 1000/0=1450 | CHK1 0/300=1150 | CRE1 20/0=1170");
    // By number, the lines come grouped by type. The steps differ but the end is the same: 500 -
    // 300 + 20 - 50 + 1000 = 1170.
    EXPECT_EQ(libro(false).join(" | "),
              "500 | CHK1 0/300=200 | CRE1 20/0=220 | DEB1 0/50=170 | DPT1 1000/0=1170");
    // Effect "A": debits raise, credits lower. No parameter row reads "D".
    ejecutar("update parametros_bco set bco_efecto_debito = 'A'");
    // Under "A" the debit adds 50 and the credit takes 20: 500 + 50 + 1000 - 300 - 20 = 1230.
    EXPECT_EQ(libro(true).join(" | "),
              "500 | DEB1 50/0=550 | DPT1 1000/0=1550 | CHK1 0/300=1250 | CRE1 0/20=1230");
    ejecutar("delete from parametros_bco");
    // The last line is enough to tell the effects apart: "A" would end in 0/20=1230.
    EXPECT_EQ(libro(true).last(), "CRE1 20/0=1170");
}

TEST_P(LibroBancoPrueba, AperturaLlevaLosMovimientosDespuesDeLaConciliacion)
{
    // Range from 03/03: the reconciliation of 28/02 (500) plus the debit of 01/03 and the deposit
    // of 02/03; without reconciliations every earlier movement counts from 0.
    auto apertura = [&] {
        return LeerLibroBanco(c(), "B1", "100", QDate(2026, 3, 3), QDate(2026, 3, 31), true)
            .balanceInicial;
    };
    // Gives 1450. The later reconciliation is the base, not the 100 of January, and the check of
    // 03/03 belongs to the range and stays out of the opening.
    EXPECT_DOUBLE_EQ(apertura(), 500 - 50 + 1000);
    ejecutar("delete from bancos_conciliacion");
    EXPECT_DOUBLE_EQ(apertura(), -50 + 1000);
}

TEST_P(LibroBancoPrueba, PantallaPideBancoCuentaYFechaFinal)
{
    TFRepLibroBanco p;
    QStringList textos;
    // Called while the print button is handled, this takes the report and keeps its texts for the
    // checks below.
    p.presentar = [&](report::Report& r) {
        const report::Document d = r.generate(report::Device::Pdf);
        for (int i = 0; i < d.pageCount(); ++i) textos << d.texts(i);
    };
    // Turns a refusal into its text; an empty result means that the click raised no db::Error.
    auto error = [&]() -> QString {
        try {
            p.btnImprimirClick();
        } catch (const db::Error& e) {
            return e.text();
        }
        return {};
    };
    EXPECT_EQ(error(), "Debe especificar un banco.");
    // "Limpiar" (also run at each activation) proposes the parameters' account and today.
    ejecutar("update parametros_bco set ban_codigo = 'B1', cta_numero = '100'");
    p.btnLimpiarClick();
    EXPECT_EQ(p.editban_codigo->text() + "/" + p.editcta_numero->text(), "B1/100");
    EXPECT_EQ(p.editbat_Fechah->date(), QDate::currentDate());
    // Emptied by hand, because "Limpiar" would propose the account again and the missing account
    // could not be tested.
    p.editban_codigo->clear();
    p.editcta_numero->clear();
    p.editbat_Fechah->clear();
    p.editban_codigo->setText("B1");
    EXPECT_EQ(error(), "Debe especificar una cuenta.");
    p.editcta_numero->setText("100");
    EXPECT_EQ(error(), kBcoLibroFaltaFechaFinal);
    p.editbat_Fechad->setText("01/03/2026");
    p.editbat_Fechah->setText("31/03/2026");
    EXPECT_EQ(error(), "");
    EXPECT_TRUE(textos.contains("LIBRO DE BANCO"));
    EXPECT_TRUE(textos.contains("DESDE EL 01/03/2026 HASTA EL 31/03/2026"));
    // The closing balance by date, with debits lowering the book as the parameters set it.
    EXPECT_TRUE(textos.contains("1,170.00"));
    // No movement falls in May, so nothing is printed, even though earlier movements leave the
    // account a balance.
    p.editbat_Fechad->setText("01/05/2026");
    p.editbat_Fechah->setText("31/05/2026");
    EXPECT_EQ(error(), "No se encontraron registros.");
}

// What the book prints, pinned from it as it read its rows before it took them as they come: by
// number and by date, from the reconciled opening.
TEST_P(LibroBancoPrueba, PrintsAsPinned)
{
    // Gives the checks a known payee, so that the pinned print covers that text too.
    ejecutar("update bancos_transacciones set bat_beneficiario = 'PROVEEDORA DEL SUR'"
             " where bat_tipo = 'CHK'");
    TFRepLibroBanco p;
    std::string huella;
    QString texto;
    // Keeps both the fingerprint, which is compared, and the text, which only explains a failure.
    p.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    p.editban_codigo->setText("B1");
    p.editcta_numero->setText("100");
    p.editbat_Fechad->setText("01/03/2026");
    p.editbat_Fechah->setText("31/03/2026");
    for (const auto& [orden, esperada] : {std::pair{0, "baba39eae9101957"}, std::pair{1, "3ba7450944e4d3cc"}}) {
        p.setOpcion("rgOrden", orden);
        // Cleared before each click, so that a print that presents nothing cannot leave the
        // previous order's fingerprint to be compared.
        huella.clear();
        p.btnImprimirClick();
        EXPECT_EQ(huella, esperada) << orden << ": " << texto.toStdString();
    }
}

}  // namespace
