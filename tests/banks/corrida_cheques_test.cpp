/*
 * Drives the check printing run and the check register through their handlers, with the presentar
 * hook standing in for the preview and the printer. What the hook returns decides whether a check
 * counts as printed, and the tests then compare the grid with bat_ind_impreso in the database. The
 * fixture keeps a single open screen and a navigator for each test, and takes both down in a fixed
 * order. The last test follows one check from typing through saving and printing to loading it
 * again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "banks/reports/repcheques.h"
#include "banks/screens/uproimprimircheques.h"
#include "banks/screens/uproregistrocheque.h"
#include "core/screens/ventanas.h"
#include "fixture_cheques.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/navegador.h"
#include "platform/ui/stringgrid.h"

namespace {

// Holds one open screen at a time: abrir overwrites pantalla, so a second call in the same test
// would leave the first screen without anyone to delete it.
class PantallasCheques : public prueba::BaseCheques {
protected:
    void SetUp() override
    {
        BaseCheques::SetUp();
        if (HasFatalFailure()) return;
        registrarVentanas();
        nav = std::make_unique<ui::Navegador>();
        ui::Navegador::setPrincipal(nav.get());
    }
    // The order matters. The screen goes first, then the pending deferred deletions run while the
    // navigator still exists, and the principal pointer is cleared before nav frees the object it
    // points to. The globals are emptied because they outlive the test and would hand its check to
    // the next one.
    void TearDown() override
    {
        if (pantalla) {
            pantalla->close();
            delete pantalla;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::Navegador::setPrincipal(nullptr);
        nav.reset();
        gs_ban_codigo.clear();
        gs_cta_numero.clear();
        gi_bat_numero = 0;
        BaseCheques::TearDown();
    }
    template <class T>
    T& abrir()
    {
        auto* w = new T;
        pantalla = w;
        w->show();
        QApplication::processEvents();
        return *w;
    }
    // Checks 1 to 3 of account "100", not printed, with their lines.
    void cheques()
    {
        // The amounts are 100, 200 and 300, so a figure on the screen tells which check it belongs
        // to.
        for (qint64 n : {1, 2, 3})
            prueba::transaccionBanco(c(), {.tipo = "CHK", .numero = n,
                                           .beneficiario = QString("BENEFICIARIO %1").arg(n),
                                           .monto = 100.0 * n,
                                           .lineas = {{.cat = "2101", .debito = 100.0 * n},
                                                      {.cat = "1101", .credito = 100.0 * n}}});
        ejecutar("update bancos_transacciones set bat_ind_impreso = 'N'");
    }
    // The update has no where clause, so every account gets the format. Bank and account are then
    // entered through their exit handlers, but the search is left to the test.
    TFproImprimirCheques& corrida(const QString& formato = "3")
    {
        ejecutar("update bancos_cuentas set cta_formato_impresion = :f", {{"f", formato}});
        auto& p = abrir<TFproImprimirCheques>();
        p.editban_codigo->setText("B1");
        p.editban_codigoExit();
        p.editcta_numero->setText("100");
        p.editcta_numeroExit();
        return p;
    }
    // Column 0 holds the tick and column 2 the check number, so a ticked check 1 reads "#1" and an
    // unticked one "1". Rows without a number are skipped, which makes an empty grid give an empty
    // list. Note that cells takes the column first, while setCurrentCell takes the row first.
    QStringList listados(TFproImprimirCheques& p)
    {
        QStringList r;
        for (int i = 0; i < p.sgCheques->rowCount(); ++i)
            if (!p.sgCheques->cells(2, i).isEmpty())
                r << p.sgCheques->cells(0, i) + p.sgCheques->cells(2, i);
        return r;
    }
    std::unique_ptr<ui::Navegador> nav;
    // QPointer turns null if the screen is destroyed on its own, so TearDown does not delete it
    // twice.
    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(PantallasCheques);

TEST_P(PantallasCheques, SoloLosImpresosSeMarcanYSalenDeLaLista)
{
    cheques();
    auto& p = corrida("3");
    p.btnBuscarClick();
    EXPECT_EQ(listados(p).join(","), "1,2,3");
    EXPECT_EQ(p.sgCheques->cells(5, 2), "300.00");
    // "Todo" ticks and unticks every row.
    p.cbTodo->setChecked(true);
    p.cbTodoClick();
    EXPECT_EQ(listados(p).join(","), "#1,#2,#3");
    p.cbTodo->setChecked(false);
    p.cbTodoClick();
    EXPECT_EQ(listados(p).join(","), "1,2,3");
    // Ticks 1 and 2: the first goes to the printer, the second's preview closes unprinted.
    for (int r : {0, 1}) {
        // The double-click handler works on the current row, so the row is selected first.
        p.sgCheques->setCurrentCell(r, 1);
        p.sgChequesDblClick();
    }
    QStringList vistos;
    // The size is 1 only after the first call, so the hook answers true for check 1 (printed) and
    // false for check 2 (closed without printing).
    p.presentar = [&](report::Report& r, bool directo) {
        EXPECT_FALSE(directo);
        const report::Document d = r.generate(report::Device::Screen);
        vistos << d.texts(0).filter("BENEFICIARIO").join("|");
        return vistos.size() == 1;
    };
    p.btnImprimirClick();
    // A fatal assertion, because vistos[0] is read next.
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_TRUE(vistos[0].contains("BENEFICIARIO 1")) << vistos[0].toStdString();
    // Check 1 has left the list, check 2 keeps its tick for another attempt, and check 3 was never
    // ticked.
    EXPECT_EQ(listados(p).join(","), "#2,3");
    EXPECT_EQ(contar("bancos_transacciones", "bat_ind_impreso = 'S'"), 1);
    // Together the two counts prove that check 1 was marked and no other transaction was.
    EXPECT_EQ(contar("bancos_transacciones", "bat_ind_impreso = 'S' and bat_numero = 1"), 1);
    // A new search leaves the printed check out, unless "ReImprimir" is ticked.
    p.btnBuscarClick();
    // The search fills the grid anew, so check 2 comes back without its tick.
    EXPECT_EQ(listados(p).join(","), "2,3");
    p.cbReImprimir->setChecked(true);
    p.btnBuscarClick();
    EXPECT_EQ(listados(p).join(","), "1,2,3");
}

TEST_P(PantallasCheques, CodigoSinDisenoNoImprimeNiMarca)
{
    cheques();
    auto& p = corrida("XQV");
    p.btnBuscarClick();
    p.cbTodo->setChecked(true);
    p.cbTodoClick();
    int veces = 0;
    // The hook would answer true if it were called, so a run that got this far would also mark the
    // checks and fail the count below.
    p.presentar = [&](report::Report&, bool) { return ++veces > 0; };
    p.btnImprimirClick();
    EXPECT_EQ(veces, 0);
    EXPECT_EQ((*mensajes)->last(),
              "El formato de impresión 'XQV' no tiene diseño en esta pantalla. Elija el formato de "
              "la cuenta en «Definición de Bancos > Cuentas > Formato».");
    EXPECT_EQ(contar("bancos_transacciones", "bat_ind_impreso = 'S'"), 0);
    EXPECT_EQ(listados(p).size(), 3);

    // Layouts 9 and 10 go straight to the printer without the preview.
    ejecutar("update bancos_cuentas set cta_formato_impresion = '9'");
    // The three checks are still ticked from before, since the refused run left the list alone.
    // The new format was stored with the screen already open, and this next run has to follow it.
    p.cbVistaPrevia->setChecked(false);
    QList<bool> directos;
    p.presentar = [&](report::Report&, bool directo) {
        directos << directo;
        return true;
    };
    p.btnImprimirClick();
    EXPECT_EQ(directos, (QList<bool>{true, true, true}));
    EXPECT_EQ(contar("bancos_transacciones", "bat_ind_impreso = 'S'"), 3);
}

TEST_P(PantallasCheques, CriteriosYOtraEmpresa)
{
    cheques();
    // Another company with the same bank and account codes.
    prueba::compania(c(), "02");
    prueba::localidad(c(), "01", "02");
    prueba::banco(c(), {.cia = "02"});
    prueba::transaccionBanco(c(), {.tipo = "CHK", .numero = 9, .monto = 5, .cia = "02"});
    // Check 9 was inserted after cheques() had reset the printed flag, so the flag is reset again.
    // That way only its company can keep it out of the list.
    ejecutar("update bancos_transacciones set bat_ind_impreso = 'N'");
    auto& p = corrida("3");
    p.btnBuscarClick();
    EXPECT_EQ(listados(p).join(","), "1,2,3");
    p.editbat_numerod->setText("2");
    p.btnBuscarClick();
    EXPECT_EQ(listados(p).join(","), "2,3");
    // Criteria that are no number or no date are refused before the search.
    p.editbat_numerod->setText("2 or 1=1");
    // The refused search must leave the rows of the previous one in the grid.
    EXPECT_THROW(p.btnBuscarClick(), db::Error);
    EXPECT_EQ(listados(p).join(","), "2,3");
    p.editbat_numerod->clear();
    // The text has the shape of a date, but February has no day 31.
    p.editbat_fechad->setText("31/02/2026");
    try {
        p.btnBuscarClick();
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), "La fecha de \"Desde Fecha\" no es válida.");
    }
    // The bad date is removed before the account is emptied, so the next error can only come from
    // the missing account.
    p.editbat_fechad->clear();
    p.editcta_numero->clear();
    try {
        p.btnBuscarClick();
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), kBcoFaltaCuentaCorrida);
    }
}

TEST_P(PantallasCheques, DetalleContableSinLaCuentaDelBanco)
{
    cheques();
    auto& p = corrida("3");
    p.btnBuscarClick();
    // Row 1 is check 2, with a debit of 200 to 2101 and a credit of 200 to 1101. As 1101 is the
    // bank's own account, one detail row remains and the credit total is 0.00.
    p.sgCheques->setCurrentCell(1, 1);
    p.sgChequesExit();
    EXPECT_EQ(p.grdDetalle->cells(2, 0), "2101");
    EXPECT_TRUE(p.grdDetalle->cells(2, 1).isEmpty());
    EXPECT_EQ(p.lblDebito->text(), "200.00");
    EXPECT_EQ(p.lblCredito->text(), "0.00");
}

TEST_P(PantallasCheques, RegistroTecleadoGrabadoEImpreso)
{
    // The form counter stands at 100, so the saved check must carry form number 101.
    ejecutar("update bancos set ban_ind_secuencia_f = 'B', ban_numero_formulario = 100");
    ejecutar("update bancos_cuentas set cta_formato_impresion = '14'");
    auto& p = abrir<TFProRegistroCheque>();
    p.FormActivate();
    EXPECT_FALSE(p.cbbat_tipo->isEnabled());
    EXPECT_EQ(p.cbbat_tipo->code(), "CHK");
    EXPECT_EQ(p.editusuario->text(), "ADMIN");
    EXPECT_FALSE(p.editbat_fecha_add->text().isEmpty());
    EXPECT_FALSE(p.editbat_numero_formulario->isVisible());
    EXPECT_EQ(p.PageControl1->currentIndex(), 0);
    p.editban_codigo->setText("B1");
    p.editban_codigoExit();
    p.editcta_numero->setText("100");
    p.editcta_numeroExit();
    EXPECT_EQ(p.bat_automatica, "S");
    p.editsup_codigo->setText("S1");
    p.editsup_codigoExit();
    // Only the type is typed here. Saving completes it with the number, and the field then shows
    // the type followed by 00000008.
    p.editncf_codigo->setText(kTipoNcfCheque);
    p.editbat_monto->setText("1000");
    p.editbat_montoExit();
    // Supplier debit and bank credit of the amount before any document.
    EXPECT_EQ(p.sgDetalleContable->cells(1, 0), "2101");
    EXPECT_EQ(p.sgDetalleContable->cells(5, 0), "1,000.00");
    p.btnBalanceClick();
    ASSERT_EQ(p.sgBalance->columnCount(), 9);
    // Every column has a title of its own.
    QStringList titulos;
    for (int col = 0; col < p.sgBalance->columnCount(); ++col)
        titulos << p.sgBalance->horizontalHeaderItem(col)->text();
    EXPECT_EQ(titulos.join("|"),
              "Localidad|Tipo|Número|# Cuota|Fecha Vence|Referencia|Pendiente|A Aplicar|Acumulado");
    // The last column is a running total of what the supplier is owed: 1,000.00 for the first
    // document plus two instalments of 150.00 gives 1,300.00 on the third row.
    EXPECT_EQ(p.sgBalance->cells(8, 2), "1,300.00");
    p.sgBalance->setCurrentCell(0, 0);
    p.sgBalanceDblClick();
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), kBcoTerminado);
    EXPECT_EQ(p.editbat_numero->text(), "1");
    EXPECT_EQ(p.editncf_codigo->text(), kTipoNcfCheque + "00000008");
    EXPECT_EQ(contar("bancos_transacciones", "bat_tipo = 'CHK' and bat_numero_formulario = 101 and "
                                             "bat_ncf = '" + kTipoNcfCheque + "00000008'"),
              1);

    QString impreso;
    // Only the report name is of interest: format 14 must lead to ppReport14. Answering false ends
    // the preview without printing.
    p.presentar = [&](report::Report& r, bool) {
        impreso = r.name();
        return false;
    };
    p.BtnImprimirClick();
    EXPECT_EQ(impreso, "ppReport14");
    // Printing leaves the check's bank and number in the globals, and the check can no longer be
    // saved again from this screen.
    EXPECT_EQ(gs_ban_codigo, "B1");
    EXPECT_EQ(gi_bat_numero, 1);
    EXPECT_FALSE(p.btnGrabar->isEnabled());

    // Cleared, the registration fields show the user again; the hand-over loads the check.
    p.btnLimpiarClick();
    EXPECT_EQ(p.editusuario->text(), "ADMIN");
    p.cargarEntregado();
    EXPECT_EQ(p.editbat_numero->text(), "1");
    EXPECT_FALSE(p.lb_adicionar);
    EXPECT_EQ(p.editncf_codigo->text(), kTipoNcfCheque + "00000008");
}

}  // namespace
