/*
 * Runs the financial statement screens and the balance reader against a ledger database. SetUp()
 * stores the March 2025 balances of company 01, and the cases then add location rows or break the
 * parameters. A printing case creates a screen by class name, replaces the hook that would show
 * the report or pick the file, fills in year and period, clicks print and reads the report texts,
 * the written file or the last message. The hooks have to be replaced before the click.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "ledger/estadosfinancieros.h"
#include "ledger/indicadores.h"
#include "ledger/mayor_fixture.h"
#include "ledger/reports/urepestadosfinancieros.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"
#include "support/golden.h"

namespace {

// The fixture's chart with the balances of March 2025 (company table), balanced: profit 0
// before, 200 in the month, 200 at the end; liabilities and capital 1,300.00 at the end.
class EstadosFinancieros : public prueba::Mayor {
  protected:
    void SetUp() override
    {
        Mayor::SetUp();
        registrarVentanas();
        // Each tuple is account, previous, debit, credit and current, signed as debit minus
        // credit, so previous + debit - credit gives current: 1000 + 500 - 200 = 1300 for account
        // 1, and -400 - 100 = -500 for account 2.
        const QList<std::tuple<QString, double, double, double, double>> saldos = {
            {"1", 1000, 500, 200, 1300},  {"11", 1000, 500, 200, 1300},
            {"1101", 1000, 500, 200, 1300}, {"2", -400, 0, 100, -500},
            {"2101", -400, 0, 100, -500}, {"3", -600, 0, 0, -600},
            {"3101", -600, 0, 0, -600},   {"4", -500, 0, 300, -800},
            {"4101", -500, 0, 300, -800}, {"6", 500, 100, 0, 600},
            {"6101", 500, 100, 0, 600},
        };
        for (const auto& [cat, ant, deb, cre, act] : saldos)
            saldo("acumulados_cuentas", {}, cat, ant, deb, cre, act);
    }
    // Objects released with deleteLater() go away when their DeferredDelete event is delivered.
    // Delivering those events here destroys the objects before the base class starts its own
    // clean-up.
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Mayor::TearDown();
    }

    // Stores the four amounts as given, without checking that they add up. An empty loc leaves
    // loc_codigo out, which is how the company table's rows are written.
    void saldo(const QString& tabla, const QString& loc, const QString& cat, double ant,
               double deb, double cre, double act)
    {
        QVariantHash f = {{"cia_codigo", "01"},
                          {"pfi_ano", 2025},
                          {"dpf_codigo", 3},
                          {"cat_codigo", cat},
                          {"acc_balance_anterior", ant},
                          {"acc_debito", deb},
                          {"acc_credito", cre},
                          {"acc_balance_actual", act}};
        if (!loc.isEmpty()) f.insert("loc_codigo", loc);
        prueba::insertarFila(c(), tabla, f);
    }
    void localidad(const QString& loc, const QString& nombre, const QString& div,
                   const QString& glo)
    {
        prueba::insertarFila(c(), "localidades",
                             {{"cia_codigo", "01"}, {"loc_codigo", loc},
                              {"loc_descripcion", nombre}, {"div_codigo", div},
                              {"glo_codigo", glo}, {"loc_indicador", "S"}});
    }

    // Prints with the screen and returns the texts of the first page; empty when nothing
    // printed.
    QStringList imprimir(const QString& clase,
                         const std::function<void(TFormaEstadoFinanciero&)>& antes,
                         int veces = 1)
    {
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        auto* p = qobject_cast<TFormaEstadoFinanciero*>(w.data());
        // A non-empty answer, so a screen that could not be created is not mistaken for one that
        // printed nothing.
        if (!p) return {"sin pantalla"};
        p->presentar = [](report::Report&) {};
        p->editpfi_ano->setText("2025");
        p->editdpf_codigo->setText("3");
        // Runs after the default year and period are set, so a case can overwrite them, for
        // example with an empty year.
        antes(*p);
        QStringList t;
        for (int i = 0; i < veces; ++i) {
            ui::guarded([p] { p->btnImprimirClick(); });
            if (p->ppReporte()) t = p->ppReporte()->generate().texts(0);
        }
        delete w.data();
        return t;
    }
};
QUIMBO_EN_MOTORES(EstadosFinancieros);

TEST_P(EstadosFinancieros, BalancesBySourceAndScope)
{
    localidad("02", "NORTE", "01", "G1");
    localidad("03", "SUR", "02", "G1");
    // With 01 in G2, group G1 is 02 and 03: previous 20 + 40 = 60, current 200 + 400 = 600.
    // Division 01 still joins 01 and 02: 10 + 20 = 30.
    ejecutar("update localidades set glo_codigo = 'G2' where loc_codigo = '01'");
    saldo("acumulados_cuentas_localidad", "01", "1101", 10, 1, 2, 100);
    saldo("acumulados_cuentas_localidad", "02", "1101", 20, 3, 4, 200);
    saldo("acumulados_cuentas_localidad", "03", "1101", 40, 5, 6, 400);
    saldo("acumulados_cuentas_localidad", "03", "11", 40, 5, 6, 400);

    // filas counts accounts, not stored rows: G1 has three stored rows, two of them for 1101, and
    // returns 2. The four amounts are those of account 1101.
    struct Caso {
        FuenteBalances fuente;
        QString valor;
        int filas;
        double anterior, debito, credito, actual;
    };
    const QList<Caso> casos = {
        {FuenteBalances::Division, "01", 1, 30, 4, 6, 300},
        {FuenteBalances::Division, "02", 2, 40, 5, 6, 400},
        {FuenteBalances::GrupoLocalidad, "G1", 2, 60, 8, 10, 600},
        {FuenteBalances::Localidad, "02", 1, 20, 3, 4, 200},
        {FuenteBalances::TablaLocalidad, "03", 2, 40, 5, 6, 400},
        {FuenteBalances::Compania, "", 11, 1000, 500, 200, 1300},
        {FuenteBalances::TablaCompania, "", 11, 1000, 500, 200, 1300},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(qPrintable(QString::number(static_cast<int>(k.fuente)) + " " + k.valor));
        const QList<FilaBalanceEstado> l =
            LeerBalances(c(), AlcanceBalances{k.fuente, k.valor, {}}, 2025, 3);
        ASSERT_EQ(l.size(), k.filas);
        const auto caja = std::find_if(l.cbegin(), l.cend(),
                                       [](const FilaBalanceEstado& f) { return f.cat_codigo == "1101"; });
        ASSERT_NE(caja, l.cend());
        // saldo() stores neither the control account nor the level, so LeerBalances() has to bring
        // both from the chart.
        EXPECT_EQ(caja->cat_cuenta_control, "11");
        EXPECT_EQ(caja->cat_nivel, 3);
        EXPECT_DOUBLE_EQ(caja->acc_balance_anterior, k.anterior);
        EXPECT_DOUBLE_EQ(caja->acc_debito, k.debito);
        EXPECT_DOUBLE_EQ(caja->acc_credito, k.credito);
        // The stored current balance comes back as it is: 200 for location 02, although 20 + 3 - 4
        // is 19.
        EXPECT_DOUBLE_EQ(caja->acc_balance_actual, k.actual);
    }
    // The level bound, and another company's rows never answer.
    EXPECT_EQ(LeerBalances(c(), {}, 2025, 3, 1).size(), 5);
    // LeerBalances() takes no company argument and follows this global. It goes back to 01 because
    // the statements below read again.
    gs_cia_codigo = "02";
    EXPECT_TRUE(LeerBalances(c(), {}, 2025, 3).isEmpty());
    gs_cia_codigo = "01";

    // Two statements of different scopes built side by side keep their own rows.
    const EstadoFinanciero a = ConstruirEstado(
        TipoEstado::Situacion, LeerBalances(c(), {FuenteBalances::Localidad, "03", {}}, 2025, 3));
    const EstadoFinanciero b = ConstruirEstado(TipoEstado::Situacion, LeerBalances(c(), {}, 2025, 3));
    EXPECT_EQ(a.filas.size(), 3);  // 11, 1101, total of 11
    EXPECT_DOUBLE_EQ(a.filas.last().acc_balance_actual, 400);
    // Liabilities 500 + capital 600 + profit 200, the profit being income 800 less expenses 600.
    EXPECT_DOUBLE_EQ(b.pasivoCapital.actual, 1300);
}

// Generates one report twice and then clicks print again. The texts have to match each time, so no
// total may carry over from one generation into the next.
TEST_P(EstadosFinancieros, BalanceSheetPrintsItsTotalsTheSameOnEveryGeneration)
{
    QPointer<ui::ChildWindow> w = CrearVentana("TFRepEstadoSituacion");
    auto* p = qobject_cast<TFormaEstadoFinanciero*>(w.data());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->cbAnterior->isChecked());
    EXPECT_TRUE(p->cbAcumulados->isChecked());
    p->presentar = [](report::Report&) {};
    p->editpfi_ano->setText("2025");
    p->editdpf_codigo->setText("3");
    ui::guarded([p] { p->btnImprimirClick(); });
    ASSERT_NE(p->ppReporte(), nullptr);
    EXPECT_EQ(p->editcat_nivel->text(), "10");
    // The printing time in a header may move on a second between generations.
    const auto sinHora = [](QStringList x) {
        // Blanks the text after the first Hora: label. Without the label, or with nothing after
        // it, the list comes back unchanged.
        const qsizetype i = x.indexOf("Hora:");
        if (i >= 0 && i + 1 < x.size()) x[i + 1].clear();
        return x;
    };
    const QStringList t = sinHora(p->ppReporte()->generate().texts(0));
    EXPECT_EQ(sinHora(p->ppReporte()->generate().texts(0)), t);
    ui::guarded([p] { p->btnImprimirClick(); });
    EXPECT_EQ(sinHora(p->ppReporte()->generate().texts(0)), t);
    delete w.data();

    // contains() on a list compares whole texts, so leading blanks count. 300.00 is the month's
    // movement of account 1 (500 - 200) and 200.00 is the profit.
    for (const QString s :
         {"ESTADO DE SITUACION", "Valores en RD$", "Al 31/03/2025", "Balance mes", "Anterior",
          "Mes Actual", "Balance Actual", "TOTAL PASIVO Y CAPITAL", "1,300.00", "1,000.00",
          "300.00", "500.00", "200.00", "          CTA 3101"})
        EXPECT_TRUE(t.contains(s)) << qPrintable(s);
    EXPECT_TRUE(t.contains("    " + QString(5, ' ') + "TOTAL CTA 1"));
    // The indent grows by four blanks per level, from 5 at level 1 to 13 at level 3. The total
    // line above has four more in front.
    EXPECT_TRUE(t.contains(QString(13, ' ') + "CTA 1101"));
    EXPECT_FALSE(t.contains("CTA 4101"));
}

// Location and division are both filled in, and the caption names the location because it comes
// first. Its income of 1,000.00, stored as -1000, differs from the company's 800, so a wrong scope
// would show.
TEST_P(EstadosFinancieros, IncomeStatementColumnsAndScopeCaption)
{
    saldo("acumulados_cuentas_localidad", "01", "4", 0, 0, 1000, -1000);
    saldo("acumulados_cuentas_localidad", "01", "4101", 0, 0, 1000, -1000);
    const QStringList t = imprimir("TFRepEstadoResultadosDivisiones", [](auto& p) {
        p.editloc_codigo->setText("01");
        p.editLocalidad->setText("PRINCIPAL");
        p.editdiv_codigo->setText("01");
        p.cbAnterior->setChecked(false);
        p.editcat_nivel->setText("1");
    });
    for (const QString s : {"Estado de Resultados", "LOCALIDAD: PRINCIPAL", "Al 31/03/2025",
                             "Mes Actual", "Balance Actual", "1,000.00"})
        EXPECT_TRUE(t.contains(s)) << qPrintable(s);
    EXPECT_FALSE(t.contains("Balance Mes Anterior"));
    EXPECT_FALSE(t.contains(QString(9, ' ') + "CTA 4101"));  // below the level
    EXPECT_FALSE(t.contains("CTA 6"));                       // no row at the location
}

// Each row breaks one entry and leaves the others valid, so the message shows which check refused
// it. The last row gets past the field checks and fails because location 09 has no balances.
TEST_P(EstadosFinancieros, RefusalsBeforeAnythingRuns)
{
    struct Caso {
        QString ano, periodo, nivel, loc;
        QString mensaje;
    };
    const QList<Caso> casos = {
        {"", "3", "", "", kDebeAno},
        {"2025", "", "", "", kDebePeriodo},
        {"2025", "3", "x", "", kNivelNoValido},
        {"2025", "3", "2.5", "", kNivelNoValido},
        {"2025", "13", "", "", kPeriodoNoEncontrado},
        {"2025", "3", "", "09", kSinRegistrosEstado},
    };
    for (const QString clase : {"TFRepEstadoSituacion", "TFRepEstadoResultadosDivisiones"})
        for (const Caso& k : casos) {
            SCOPED_TRACE(qPrintable(clase + " " + k.mensaje));
            const QStringList t = imprimir(clase, [&](TFormaEstadoFinanciero& p) {
                p.editpfi_ano->setText(k.ano);
                p.editdpf_codigo->setText(k.periodo);
                p.editcat_nivel->setText(k.nivel);
                p.editloc_codigo->setText(k.loc);
            });
            EXPECT_TRUE(t.isEmpty());
            EXPECT_EQ((*mensajes)->last(), k.mensaje);
        }
}

// The parameters are checked when the window is created: print is not clicked here, yet the
// message is already there and the button is disabled. The second statement runs on top of the
// first, going from a blank field to an empty table.
TEST_P(EstadosFinancieros, WithoutTheProfitAccountPrintingIsRefused)
{
    // A blank profit account, then no parameters at all (a new database).
    for (const char* sql :
         {"update parametros_con set cat_utilidad = null", "delete from parametros_con"}) {
        ejecutar(sql);
        for (const QString clase : {"TFRepEstadoSituacion", "TFRepEstadoResultadosDivisiones",
                                    "TFRepEstadoResultadosDivisionesTexto"}) {
            SCOPED_TRACE(qPrintable(clase + " " + sql));
            QPointer<ui::ChildWindow> w = CrearVentana(clase);
            auto* p = qobject_cast<TFormaEstadoFinanciero*>(w.data());
            ASSERT_NE(p, nullptr);
            // It names the field to fill and the screen that holds it.
            const QString ruta = menu::Ruta("TFSisParametrosCon");
            // The expected message is built from this same route, so an empty route could match on
            // both sides; this check rules that out.
            EXPECT_FALSE(ruta.isEmpty());
            EXPECT_EQ((*mensajes)->last(), "Debe definir los parametros. Falta la cuenta "
                                           "«Utilidad Periodo». Se define en «" + ruta + "».");
            EXPECT_FALSE(p->btnImprimir->isEnabled());
            delete w.data();
        }
    }
}

// With the location cleared the statement covers the whole company; with 01 kept it covers the
// 10.00 balances stored here. Each result is compared with its own golden file.
TEST_P(EstadosFinancieros, TextStatementsGoToTheChosenFile)
{
    saldo("acumulados_cuentas_localidad", "01", "1", 10, 0, 0, 10);
    saldo("acumulados_cuentas_localidad", "01", "11", 10, 0, 0, 10);
    saldo("acumulados_cuentas_localidad", "01", "1101", 10, 0, 0, 10);
    ejecutar("update companias set cia_descripcion = :d where cia_codigo = '01'",
             {{"d", QString("COMPAÑÍA")}});

    struct Caso {
        QString clase;
        bool limpiarLocalidad;
        QString propuesto;
        QString golden;
    };
    const QList<Caso> casos = {
        {"TFRepEstadoSituacionTexto", true, "EstadoSituacion.txt", "estado_situacion.txt"},
        {"TFRepEstadoResultadosDivisionesTexto", true, "EstadoResultados.txt",
         "estado_resultados.txt"},
        {"TFRepEstadoSituacionTexto", false, "EstadoSituacion.txt",
         "estado_situacion_localidad.txt"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(qPrintable(k.golden));
        QPointer<ui::ChildWindow> w = CrearVentana(k.clase);
        auto* p = qobject_cast<TFormaEstadoFinanciero*>(w.data());
        ASSERT_NE(p, nullptr);
        Q_EMIT p->activated();
        EXPECT_EQ(p->editloc_codigo->text(), "01");  // the working location at the start
        EXPECT_EQ(p->editdiv_codigo, nullptr);
        QString ofrecido;
        const QString archivo = ruta() + k.golden;
        // Takes the place of the file dialog: it notes the proposed path and answers with one in
        // the test's directory. ofrecido and archivo are captured by reference and have to outlive
        // the click.
        p->elegirArchivo = [&](const QString& propuesto) {
            ofrecido = propuesto;
            return archivo;
        };
        p->editpfi_ano->setText("2025");
        p->editdpf_codigo->setText("3");
        if (k.limpiarLocalidad) p->editloc_codigo->clear();
        ui::guarded([p] { p->btnImprimirClick(); });
        EXPECT_EQ(p->ppReporte(), nullptr);
        delete w.data();
        EXPECT_TRUE(ofrecido.endsWith("documentos/" + k.propuesto)) << qPrintable(ofrecido);

        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // Equal counts mean that no line feed stands without a carriage return.
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
        if (k.limpiarLocalidad) {
            // D1 and CD are Ñ and Í in Latin-1, one byte each. The final A is a separate literal
            // because a hexadecimal escape takes in every hex digit that follows it, and A is one.
            EXPECT_TRUE(bytes.contains("COMPA\xD1\xCD" "A"));
        }
        // Blank lines are dropped here and from the golden lines below, so their number and
        // position are not compared.
        const QStringList lineas = QString::fromLatin1(bytes).split("\r\n", Qt::SkipEmptyParts);
        QStringList sinVacias = prueba::golden(QStringLiteral(QUIMBO_ESTADOS_ORO), k.golden, lineas);
        sinVacias.removeAll(QString());
        EXPECT_EQ(lineas, sinVacias);
    }
}

}  // namespace
