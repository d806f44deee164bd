/*
 * Checks the payables enquiry and the multi-company aging workbook, both through their query
 * functions and through the windows built on them. The fixture adds companies 02 and 03 to the
 * base data and turns query results into short strings or totals that a test can compare. The
 * enquiry ages against today, so most due dates are set relative to the current date; the workbook
 * ages against its own cut-off, and the last test fixes every date to pin the cells by hash. The
 * global gs_filtro_companias limits the companies in view, so tests make their unrestricted checks
 * before setting it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "core/context/errores.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "fixture_cxp.h"
#include "payables/antiguedad_cxp.h"
#include "payables/antiguedad_multi_cxp.h"
#include "payables/consulta_cxp.h"
#include "payables/screens/uconsultacuentaporpagar.h"
#include "payables/reports/urepantiguedadsaldosmulticompaniascxp.h"
#include "platform/office/xlsx.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"
#include "support/informe.h"

namespace {

// Payables of company "01" (locations 01 and 02) and of the companies "02" and "03", each with
// its own payable types and supplier S1.
class ConsultaCxp : public prueba::BaseCxp {
  protected:
    void SetUp() override
    {
        // The base set-up comes first because the rows added below are written through the
        // connection it prepares.
        prueba::BaseCxp::SetUp();
        prueba::localidad(c(), "02");
        for (const char* cia : {"02", "03"}) {
            prueba::compania(c(), cia, QString("EMPRESA ") + cia);
            prueba::localidad(c(), "01", cia);
            // Types and suppliers are stored per company, so each added company needs its own "CO"
            // and S1 before a purchase can be seeded in it.
            prueba::tipoDocumento(c(), {.tdo = "CO", .tipo = "CO", .cia = cia,
                                        .afectaExistencia = "N", .afectaCxp = "S",
                                        .debitoCredito = "D"});
            prueba::suplidor(c(), "S1", "SUPLIDOR", cia);
        }
    }
    void TearDown() override
    {
        // A test opens at most one of the two windows, so the pointers may be null; the casts give
        // the list a single element type.
        for (QWidget* w : {static_cast<QWidget*>(consulta.data()), static_cast<QWidget*>(libro.data())})
            if (w) {
                // Deleting a window can take the focus out of a field, and an exit handler fired
                // at that moment would run while the window is being destroyed.
                ui::dropExitHandlers(w);
                delete w;
            }
        prueba::BaseCxp::TearDown();
    }
    // A plain Deuda is a posted purchase of 100 from S1 in company 01, location 01, ten days past
    // due. A test names only the fields that matter to it.
    struct Deuda {
        qint64 cxp;
        QString referencia;
        // Zero means due today, which still counts as not past due; a negative value puts the due
        // date ahead, so -5 is due in five days.
        int diasVencida = 10;  // days past due today
        double balance = 100;
        QString cia = "01";
        QString loc = "01";
        QString sup = "S1";
        QString estado = "A";
        QString tdo = "CO";
        int cuotas = 1;
        // Far enough back to fall before the cut-off of ten days ago used below, so a purchase is
        // left out for its date only when a test sets a later one.
        QDate fecha = QDate::currentDate().addDays(-200);
    };
    void deuda(const Deuda& d)
    {
        // With several instalments the balance is that of each one, not of the whole document.
        prueba::deudaCxp(c(), {.tdo = d.tdo, .cxp = d.cxp, .sup = d.sup, .cuotas = d.cuotas,
                               .monto = d.balance, .estado = d.estado, .fecha = d.fecha,
                               .loc = d.loc, .cia = d.cia});
        // The due date and reference are written after the insert. The condition names no item, so
        // every instalment gets the same due date until a test changes one. It names the company
        // because purchase number 1 exists in several.
        ejecutar("update transacciones_cxp set cxp_fecha_vence = :v, cxp_referencia = :r"
                 " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :t"
                 " and cxp_codigo = :n",
                 {{"v", QDate::currentDate().addDays(-d.diasVencida)},
                  {"r", d.referencia.isEmpty() ? QString("F-%1").arg(d.cxp) : d.referencia},
                  {"cia", d.cia}, {"loc", d.loc}, {"t", d.tdo}, {"n", d.cxp}});
    }
    // The supplier lines as "company/location/supplier balance".
    QStringList lineas(const FiltroConsultaCxp& f)
    {
        QStringList r;
        // QString::number without a format keeps six significant digits: 500.01 prints in full and
        // 100 without decimals, but 12345.67 would come out as 12345.7. Codes are trimmed so that
        // padding from the column does not reach the comparison.
        for (const db::Row& x : SuplidoresConsultaCxp(c(), f))
            r << x.str("cia_codigo").trimmed() + "/" + x.str("loc_codigo").trimmed() + "/" +
                     x.str("sup_codigo").trimmed() + " " + QString::number(x.dbl("cxp_balance"));
        return r;
    }
    // The totals of the only currency the rows are in.
    SumasConsultaCxp sumas(const FiltroConsultaCxp& f)
    {
        const QList<SumasConsultaCxp> s = SumarConsultaCxp(c(), f);
        // More than one element means that a second currency slipped in, and returning the first
        // alone would hide it. With no rows, value(0) yields a default-built element instead of
        // reading past the end.
        EXPECT_LE(s.size(), 1);
        return s.value(0);
    }
    QStringList referencias(const FiltroConsultaCxp& f, const QString& sup = "S1")
    {
        QStringList r;
        for (const db::Row& x : DocumentosConsultaCxp(c(), f, sup))
            r << x.str("cxp_referencia").trimmed();
        // Sorted as text so the expectation does not rest on the query's order: "123-A" comes
        // before "1234" because the hyphen sorts before the digit 4.
        r.sort();
        return r;
    }
    QPointer<Tfconsultacuentasporpagar> consulta;
    QPointer<TFRepAntiguedadSaldosMultiCompaniasCXP> libro;
};
QUIMBO_EN_MOTORES(ConsultaCxp);

TEST_P(ConsultaCxp, FiltersTotalsAndCompanies)
{
    deuda({.cxp = 1, .referencia = "F-123", .diasVencida = 0});
    deuda({.cxp = 2, .referencia = "1234", .diasVencida = 31, .balance = 200});
    deuda({.cxp = 3, .referencia = "123-A", .diasVencida = 45, .loc = "02"});
    // The only purchase in location 02; it shows whether lines split by location and whether the
    // location filter works.
    deuda({.cxp = 4, .referencia = "12%3", .diasVencida = 5});
    // This reference and the next differ only in the character between 12 and 3. If the percent
    // sign acted as a wildcard, searching for "12%3" would return "12X3" as well.
    deuda({.cxp = 5, .referencia = "12X3", .diasVencida = 5});
    // Every cent owed counts; a balance settled to the cent does not.
    deuda({.cxp = 6, .referencia = "CERO", .balance = 0});
    deuda({.cxp = 7, .referencia = "CENTAVO", .balance = 0.01});
    // Never: pending, a credit type.
    deuda({.cxp = 8, .referencia = "PEND", .estado = "P"});
    deuda({.cxp = 9, .referencia = "NOTA", .tdo = "NC"});
    deuda({.cxp = 1, .referencia = "OTRA-02", .cia = "02"});
    deuda({.cxp = 1, .referencia = "OTRA-03", .cia = "03"});

    FiltroConsultaCxp f;
    f.cia_codigo = "01";
    f.factura = "123";
    // The invoice filter matches anywhere in the reference, so "123" finds it at the start, in the
    // middle and at the end, but not in "12%3" or "12X3".
    EXPECT_EQ(referencias(f), (QStringList{"123-A", "1234", "F-123"}));
    f.factura = "12%3";
    EXPECT_EQ(referencias(f), QStringList{"12%3"});

    f = {};
    f.cia_codigo = "01";
    const SumasConsultaCxp todo = sumas(f);
    EXPECT_DOUBLE_EQ(todo.balance, 100 + 200 + 100 + 100 + 100 + 0.01);
    EXPECT_DOUBLE_EQ(todo.novencido, 100);
    // Purchases 4 and 5, five days late, and the one-cent purchase at the default ten days.
    EXPECT_DOUBLE_EQ(todo.d0130, 100 + 100 + 0.01);
    // 200 at 31 days plus 100 at 45. The 31-day purchase sits on the lower edge of this bucket.
    EXPECT_DOUBLE_EQ(todo.d31mas, 300);
    EXPECT_EQ(lineas(f), (QStringList{"01/01/S1 500.01", "01/02/S1 100"}));

    // At least 31 days past due: the list and the totals follow.
    f.desdeDia = " 31 ";
    const SumasConsultaCxp vencido = sumas(f);
    // The blanks around 31 are ignored and the limit includes day 31 itself, so the 200 stays
    // along with the 100 at 45 days.
    EXPECT_DOUBLE_EQ(vencido.balance, 300);
    EXPECT_DOUBLE_EQ(vencido.novencido, 0);
    EXPECT_EQ(lineas(f), (QStringList{"01/01/S1 200", "01/02/S1 100"}));
    f.hastaDia = "40";
    // An upper limit of 40 drops the purchase of location 02, which is 45 days late.
    EXPECT_EQ(lineas(f), QStringList{"01/01/S1 200"});
    // Letters, a decimal and a number followed by other text: the whole value must be an integer,
    // and a valid first digit is not enough.
    for (const char* texto : {"abc", "3.5", "1;drop"}) {
        const QString malo = QString::fromLatin1(texto);
        f.hastaDia = malo;
        try {
            SumarConsultaCxp(c(), f);
            // Reached only when the call did not throw, which would mean that the bad value was
            // accepted.
            ADD_FAILURE() << malo.toStdString();
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), "'" + malo + "' no es un número válido.");
        }
    }

    // Blank company: the companies the user may work in; every company without a list.
    f = {};
    EXPECT_EQ(lineas(f), (QStringList{"01/01/S1 500.01", "01/02/S1 100", "02/01/S1 100",
                                      "03/01/S1 100"}));
    gs_filtro_companias = {"01", "02"};
    EXPECT_EQ(lineas(f), (QStringList{"01/01/S1 500.01", "01/02/S1 100", "02/01/S1 100"}));
    // 500.01 and 100 from company 01 plus 100 from company 02; company 03 is no longer counted.
    EXPECT_DOUBLE_EQ(sumas(f).balance, 700.01);
    f.cia_codigo = "03";
    // Naming a company outside the list is refused with an exception, not answered with an empty
    // result.
    EXPECT_THROW(SumarConsultaCxp(c(), f), Rechazo);

    // The supplier's documents of every company and location allowed.
    f = {};
    // Six from company 01, which leaves out the settled, the pending and the credit ones, plus
    // OTRA-02. OTRA-03 is hidden because the company list is still set.
    EXPECT_EQ(referencias(f).size(), 7);
    EXPECT_TRUE(referencias(f).contains("123-A"));
    EXPECT_TRUE(referencias(f).contains("OTRA-02"));
    EXPECT_FALSE(referencias(f).contains("OTRA-03"));
    f.loc_codigo = "02";
    // Companies 02 and 03 have purchases only in their location 01, so just one reference is left.
    EXPECT_EQ(referencias(f), QStringList{"123-A"});
    EXPECT_TRUE(referencias(f, "S2").isEmpty());
}

// A supplier owing RD$ 0.33, RD$ 666.67 and US$ 100.00 (at 58.7325) owes 667.00 pesos and 100.00
// dollars, never 767.00 of anything: the totals and the supplier's rows keep each currency apart,
// on the screen too.
TEST_P(ConsultaCxp, EachCurrencyIsTotalledApart)
{
    deuda({.cxp = 1, .balance = 0.33});
    deuda({.cxp = 2, .diasVencida = 40, .balance = 666.67});
    deuda({.cxp = 3, .diasVencida = -5, .balance = 100});
    // The rate is filled in so that a total converted to pesos would show: 100 dollars would add
    // 5873.25 instead of staying 100.00.
    ejecutar("update transacciones_cxp set mon_codigo = 'US', mon_tasa = 58.7325"
             " where cxp_codigo = 3");
    FiltroConsultaCxp f;
    f.cia_codigo = "01";
    const QList<SumasConsultaCxp> s = SumarConsultaCxp(c(), f);
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0].mon_codigo, "RD$");
    // Compared in whole cents, 33 + 66667 = 66700, so the binary remainder of adding 0.33 and
    // 666.67 cannot upset the equality.
    EXPECT_EQ(num::centavos(s[0].balance), 66700);
    EXPECT_EQ(num::centavos(s[0].d0130), 33);
    EXPECT_EQ(num::centavos(s[0].d31mas), 66667);
    EXPECT_EQ(s[1].mon_codigo, "US");
    EXPECT_EQ(num::centavos(s[1].balance), 10000);
    EXPECT_EQ(num::centavos(s[1].novencido), 10000);
    QStringList filas;
    for (const db::Row& x : SuplidoresConsultaCxp(c(), f))
        filas << x.str("sup_codigo").trimmed() + " " + x.str("mon_codigo").trimmed() + " " +
                     QString::number(x.dbl("cxp_balance"), 'f', 2);
    EXPECT_EQ(filas, (QStringList{"S1 RD$ 667.00", "S1 US 100.00"}));

    registrarVentanas();
    consulta = qobject_cast<Tfconsultacuentasporpagar*>(CrearVentana("Tfconsultacuentasporpagar"));
    ASSERT_NE(consulta, nullptr);
    consulta->show();
    consulta->btn1->click();
    // With two currencies each total carries its symbol, and the stored code "US" is shown as
    // "US$". A bucket empty in one currency still prints it, as the not-yet-due total does with
    // "RD$ 0.00".
    EXPECT_EQ(consulta->Edittotalcxp->text(), "RD$ 667.00  US$ 100.00");
    EXPECT_EQ(consulta->Edittotalnovencido->text(), "RD$ 0.00  US$ 100.00");
    ASSERT_EQ(consulta->DBAdvGrid1->rowCount(), 2);
    EXPECT_EQ(consulta->DBAdvGrid1->item(0, 4)->text(), "667.00");
    EXPECT_EQ(consulta->DBAdvGrid1->item(0, 8)->text(), "RD$");
    EXPECT_EQ(consulta->DBAdvGrid1->item(1, 4)->text(), "100.00");
    EXPECT_EQ(consulta->DBAdvGrid1->item(1, 8)->text(), "US$");
}

TEST_P(ConsultaCxp, ScreenSearchesAndShowsDocuments)
{
    // One purchase per bucket, all of 150: due today, 100 days late and 20 days late. The first
    // two belong to S1 in different locations, the third to S2, which makes three lines in the
    // grid.
    deuda({.cxp = 1, .referencia = "F-1", .diasVencida = 0, .balance = 150});
    deuda({.cxp = 2, .referencia = "F-2", .diasVencida = 100, .balance = 150, .loc = "02"});
    deuda({.cxp = 3, .referencia = "F-3", .diasVencida = 20, .balance = 150, .sup = "S2"});

    registrarVentanas();
    bool enMenu = false;
    for (const menu::Item& i : menu::Items())
        if (i.clase && QString::fromLatin1(i.clase) == "Tfconsultacuentasporpagar") enMenu = true;
    EXPECT_TRUE(enMenu);
    consulta = qobject_cast<Tfconsultacuentasporpagar*>(CrearVentana("Tfconsultacuentasporpagar"));
    ASSERT_NE(consulta, nullptr);
    consulta->show();

    consulta->editcia_codigo->setText("99");
    // A refusal inside the handler comes back from guarded() as false, with its text left in
    // mensajes. The handler also empties the field, so the unknown code cannot remain as a filter.
    EXPECT_FALSE(ui::guarded([this] { consulta->editcia_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), kCxpConsultaCiaNoEncontrada);
    EXPECT_TRUE(consulta->editcia_codigo->text().isEmpty());
    consulta->editcia_codigo->setText("02");
    EXPECT_TRUE(ui::guarded([this] { consulta->editcia_codigoExit(); }));
    // The chosen company is published in this global when the field is left, and an empty field
    // publishes "ALL".
    EXPECT_EQ(gs_cia_codigo_consulta, "02");
    EXPECT_EQ(consulta->editCompania->text(), "EMPRESA 02");
    consulta->editcia_codigo->clear();
    consulta->editcia_codigoExit();
    EXPECT_EQ(gs_cia_codigo_consulta, "ALL");

    consulta->editloc_codigo->setText("77");
    EXPECT_FALSE(ui::guarded([this] { consulta->editloc_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), kCxpConsultaLocNoEncontrada);
    EXPECT_TRUE(consulta->editloc_codigo->text().isEmpty());

    consulta->editFechaInicio->setText("45/99/2026");
    (*mensajes)->clear();
    consulta->btn1->click();
    EXPECT_EQ((*mensajes)->last(), "Fecha no válida.");
    // Must be emptied again, since the bad date would stop the next search too.
    consulta->editFechaInicio->clear();

    consulta->btn1->click();
    // All rows are in one currency, so the totals appear without a symbol, unlike the two-currency
    // case.
    EXPECT_EQ(consulta->Edittotalcxp->text(), "450.00");
    EXPECT_EQ(consulta->Edittotalnovencido->text(), "150.00");
    EXPECT_EQ(consulta->Edittotal130->text(), "150.00");
    EXPECT_EQ(consulta->Edittotalmas30->text(), "150.00");
    ASSERT_EQ(consulta->DBAdvGrid1->rowCount(), 3);
    EXPECT_EQ(consulta->DBAdvGrid1->horizontalHeaderItem(2)->text(), "NOMBRE DEL SUPLIDOR");
    EXPECT_EQ(consulta->DBAdvGrid1->item(0, 1)->text(), "S1");
    EXPECT_EQ(consulta->DBAdvGrid1->item(0, 4)->text(), "150.00");

    // Any of the supplier's lines shows its documents of both locations.
    consulta->DBAdvGrid1->setCurrentCell(1, 0);
    consulta->DBAdvGrid1DblClick();
    EXPECT_FALSE(consulta->Paneldetalle->isHidden());
    EXPECT_EQ(consulta->DBEdit1->text(), "SUPLIDOR");
    ASSERT_EQ(consulta->DBAdvGrid2->rowCount(), 2);
    EXPECT_EQ(consulta->DBAdvGrid2->item(0, 3)->text(), "F-1");
    EXPECT_EQ(consulta->DBAdvGrid2->item(1, 3)->text(), "F-2");
    EXPECT_EQ(consulta->DBAdvGrid2->item(1, 12)->text(), "0.00");
    // At 100 days late the balance belongs in column 11, and the next bucket, column 12, must read
    // 0.00.
    EXPECT_EQ(consulta->DBAdvGrid2->item(1, 11)->text(), "150.00");  // 91-120 days
    EXPECT_EQ(consulta->DBAdvGrid2->item(1, 5)->text(),
              QDate::currentDate().addDays(-100).toString("dd/MM/yyyy"));
    consulta->BitBtn1->click();
    EXPECT_TRUE(consulta->Paneldetalle->isHidden());

    // Nothing found: the totals read 0.00 and the message shows once.
    consulta->editfactura->setText("NADA");
    (*mensajes)->clear();
    consulta->btn1->click();
    EXPECT_EQ((*mensajes)->texts().size(), 1);
    EXPECT_EQ((*mensajes)->last(), kCxpConsultaSinRegistros);
    EXPECT_EQ(consulta->Edittotalcxp->text(), "0.00");
    EXPECT_EQ(consulta->DBAdvGrid1->rowCount(), 0);
}

TEST_P(ConsultaCxp, WorkbookRowsAndConditions)
{
    // Ten days ago, so a purchase with diasVencida 10 falls due exactly on the cut-off and counts
    // as not past due.
    const QDate corte = QDate::currentDate().addDays(-10);
    for (const char* loc : {"L1", "L2", "L3"}) prueba::localidad(c(), loc);
    deuda({.cxp = 1, .diasVencida = 10, .loc = "L1", .cuotas = 2});  // due on the cut-off
    // Gives the second instalment its own due date, 45 days before the cut-off, so one document
    // spreads over two buckets: item 1 not past due and item 2 in 31-60.
    ejecutar("update transacciones_cxp set pag_codigo = '001', cxp_fecha_vence = :v"
             " where cxp_codigo = 1 and cxp_item = 2",
             {{"v", corte.addDays(-45)}});
    // Every cent owed is aged; a balance settled to the cent is not.
    deuda({.cxp = 2, .diasVencida = 10, .balance = 0, .loc = "L2"});
    deuda({.cxp = 3, .diasVencida = 10, .balance = 0.01, .loc = "L2"});
    // L3 is not in the list of locations asked for, so this purchase appears only once the filter
    // is cleared.
    deuda({.cxp = 4, .diasVencida = 10, .loc = "L3"});
    // State "R" is left out, while the pending purchase on the next line is included; the enquiry,
    // by contrast, leaves pending ones out.
    deuda({.cxp = 5, .diasVencida = 10, .loc = "L1", .estado = "R"});
    deuda({.cxp = 6, .diasVencida = 10, .loc = "L1", .sup = "S2", .estado = "P"});
    // Dated after the cut-off: absent.
    deuda({.cxp = 7, .diasVencida = 0, .loc = "L1", .fecha = QDate::currentDate()});
    deuda({.cxp = 8, .loc = "L1", .tdo = "ND"});
    deuda({.cxp = 1, .cia = "02"});
    // Owed in dollars too: never added to the pesos.
    deuda({.cxp = 9, .diasVencida = 10, .balance = 33.33, .loc = "L1"});
    ejecutar("update transacciones_cxp set mon_codigo = 'US$' where cxp_codigo = 9");

    // One location per line. Empty lines and surrounding blanks are ignored, so this text selects
    // L1 and L2.
    FiltroAntiguedadMultiCxp f{.cia_codigo = "01", .localidades = "L1\n\n  L2 \n", .corte = corte,
                               .detallado = true, .porNombre = false};
    QStringList vistos;
    // The callback runs once per line. Joining the names of the nonzero buckets would expose a
    // balance counted twice, as in "d0130+d3160".
    LeerAntiguedadMultiCxp(c(), f, [&](const db::Cursor& r) {
        QStringList tramos;
        for (const char* t : {"novencido", "d0130", "d3160", "d6190", "d91120", "d121mas"})
            if (r.dbl(t) != 0) tramos << t;
        vistos << r.str("loc_codigo").trimmed() + " " + QString::number(r.integer("cxp_codigo")) +
                      "/" + QString::number(r.integer("cxp_item")) + " " + tramos.join("+");
    });
    // Within L1 the lines go by supplier, which is why purchase 9 of S1 comes before purchase 6 of
    // S2.
    EXPECT_EQ(vistos, (QStringList{"L1 1/1 novencido", "L1 1/2 d3160", "L1 9/1 novencido",
                                   "L1 6/1 novencido", "L2 3/1 novencido"}));

    f.detallado = false;
    QList<db::Row> resumen;
    // The row is taken out of the cursor because the checks come after the reading has finished.
    LeerAntiguedadMultiCxp(c(), f, [&](const db::Cursor& r) { resumen << r.row(); });
    // S1 in pesos, S1 in dollars and S2 in L1, then S1 in L2: the summary has one line per
    // location, supplier and currency.
    ASSERT_EQ(resumen.size(), 4);
    EXPECT_EQ(resumen[0].str("sup_codigo").trimmed(), "S1");
    EXPECT_EQ(resumen[0].str("moneda").trimmed(), "RD$");
    // Both instalments of purchase 1, 100 each; only the second is past due, hence the 100 in
    // d3160.
    EXPECT_DOUBLE_EQ(resumen[0].dbl("cxp_balance"), 200);
    EXPECT_DOUBLE_EQ(resumen[0].dbl("d3160"), 100);
    EXPECT_EQ(resumen[1].str("sup_codigo").trimmed(), "S1");
    EXPECT_EQ(resumen[1].str("moneda").trimmed(), "US$");
    EXPECT_DOUBLE_EQ(resumen[1].dbl("cxp_balance"), 33.33);

    f.cia_codigo.clear();
    f.localidades.clear();
    // L1 S1 in pesos and in dollars, L1 S2, L2, L3, company 02.
    const auto cuantas = [&] { return LeerAntiguedadMultiCxp(c(), f, [](const db::Cursor&) {}); };
    // The lambda holds f by reference, so the later changes to the filter take effect in each
    // call.
    EXPECT_EQ(cuantas(), 6);
    gs_filtro_companias = {"01"};
    // One fewer than before: the single line of company 02 falls outside the list.
    EXPECT_EQ(cuantas(), 5);
    f.cia_codigo = "02";
    EXPECT_THROW(cuantas(), Rechazo);
}

TEST_P(ConsultaCxp, WorkbookScreenWritesTheFile)
{
    prueba::localidad(c(), "L1");
    // Two instalments of 1250.50 each, so the detail must show two lines and the summary one of
    // 2501.
    deuda({.cxp = 1, .diasVencida = 40, .balance = 1250.5, .loc = "L1", .cuotas = 2});
    ejecutar("update transacciones_cxp set pag_codigo = '001' where cxp_codigo = 1 and cxp_item = 1");

    registrarVentanas();
    bool enMenu = false;
    for (const menu::Item& i : menu::Items())
        if (i.clase && QString::fromLatin1(i.clase) == "TFRepAntiguedadSaldosMultiCompaniasCXP")
            enMenu = true;
    EXPECT_TRUE(enMenu);
    libro = qobject_cast<TFRepAntiguedadSaldosMultiCompaniasCXP*>(
        CrearVentana("TFRepAntiguedadSaldosMultiCompaniasCXP"));
    ASSERT_NE(libro, nullptr);
    libro->show();
    // Emitted by hand so that the default cut-off does not depend on the desktop really activating
    // the window.
    Q_EMIT libro->activated();
    EXPECT_EQ(libro->editcxc_fecha_corte->date(), QDate::currentDate());

    libro->editcxc_fecha_corte->clear();
    EXPECT_FALSE(ui::guarded([this] { libro->btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), kCxpAntiguedadFaltaCorte);
    libro->mmoLocalidad->setPlainText("L9");
    libro->btnLimpiarClick();
    EXPECT_EQ(libro->mmoLocalidad->toPlainText(), "L9");  // "Limpiar" touches the cut-off only
    EXPECT_EQ(libro->editcxc_fecha_corte->date(), QDate::currentDate());

    // Nothing selected: the message of the format, no file.
    libro->setOpcion("rgTipo", 1);
    // L9 has no purchases. Option 1 of rgTipo is the detail and 0 the summary, and each has its
    // own message for an empty result.
    EXPECT_FALSE(ui::guarded([this] { libro->btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), kCxpMultiSinDetalle);
    libro->setOpcion("rgTipo", 0);
    EXPECT_FALSE(ui::guarded([this] { libro->btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), kCxpMultiSinResumen);
    // Neither empty attempt may leave a path behind, or the window would point to a workbook that
    // was never written.
    EXPECT_TRUE(libro->archivo().isEmpty());

    libro->mmoLocalidad->setPlainText("L1");
    libro->setOpcion("rgTipo", 1);
    ASSERT_TRUE(ui::guarded([this] { libro->btnImprimirClick(); }));
    EXPECT_TRUE(libro->archivo().endsWith("documentos/AntiguedadDetalleCXP.xlsx"));
    office::SheetData hoja = office::readFirstSheet(libro->archivo());
    // One row of headings and one for each instalment.
    ASSERT_EQ(hoja.rowCount(), 3);
    QStringList titulos;
    for (int k = 0; k < hoja.columnCount(); ++k) titulos << hoja.text(0, k);
    EXPECT_EQ(titulos, (QStringList{"COMPANIA", "CODIGO LOCALIDAD", "LOCALIDAD",
                                    "CODIGO TIPO SUPLIDOR", "TIPO SUPLIDOR", "CODIGO SUPLIDOR",
                                    "NOMBRE SUPLIDOR", "TIPO DOCMTO", "DOCMTO", "PAGARE", "FECHA",
                                    "FECHA VENCE", "NO VENCIDO", "01-30 DIAS", "31-60 DIAS",
                                    "61-90 DIAS", "91-120 DIAS", "MAS 121 DIAS", "BALANCE",
                                    "MONEDA"}));
    // The instalment code must be stored as text: as a number "001" would lose its zeros and read
    // 1.
    EXPECT_EQ(hoja.cell(1, 9).typeId(), QMetaType::QString);
    EXPECT_EQ(hoja.text(1, 9), "001");
    EXPECT_EQ(hoja.text(1, 1), "L1");
    EXPECT_EQ(hoja.text(1, 11), QDate::currentDate().addDays(-40).toString("dd/MM/yyyy"));
    // Column 14 is the 31-60 bucket and 18 the balance. They are equal because an instalment lies
    // wholly in one bucket, here at 40 days.
    EXPECT_DOUBLE_EQ(hoja.cell(1, 14).toDouble(), 1250.5);
    EXPECT_DOUBLE_EQ(hoja.cell(1, 18).toDouble(), 1250.5);
    EXPECT_EQ(hoja.text(1, 19), "RD$");

    libro->setOpcion("rgTipo", 0);
    ASSERT_TRUE(ui::guarded([this] { libro->btnImprimirClick(); }));
    EXPECT_TRUE(libro->archivo().endsWith("documentos/AntiguedadResumenCXP.xlsx"));
    hoja = office::readFirstSheet(libro->archivo());
    ASSERT_EQ(hoja.rowCount(), 2);
    // The summary drops the five columns that describe a document, from its type to its due date:
    // 20 - 5 = 15. The bucket and balance columns move left by five, from 14 to 9 and from 18 to
    // 13.
    EXPECT_EQ(hoja.columnCount(), 15);
    EXPECT_EQ(hoja.text(0, 13), "BALANCE");
    EXPECT_EQ(hoja.text(0, 14), "MONEDA");
    EXPECT_EQ(hoja.text(1, 14), "RD$");
    EXPECT_DOUBLE_EQ(hoja.cell(1, 13).toDouble(), 2501);
    EXPECT_DOUBLE_EQ(hoja.cell(1, 9).toDouble(), 2501);
}

// The workbook holds what it held when the aging rows were read with every column: the
// detailed lines by code and by name and the summary, of one company and of all, with balances
// that do not divide, two currencies and every bucket; its cells, hashed, pinned from that.
TEST_P(ConsultaCxp, WorkbookCellsAreAsBefore)
{
    // A fixed cut-off, because buckets and dates computed from today would change the hashes from
    // one day to the next.
    const QDate corte(2026, 3, 31);
    prueba::localidad(c(), "L1");
    // Puts S2 ahead of S1 by name while S1 stays ahead by code, so the two orders give different
    // workbooks.
    ejecutar("update suplidores set sup_nombre = 'ALFA SUPLIDORA' where sup_codigo = 'S2'");
    struct Fila {
        qint64 cxp;
        QString cia, loc, sup;
        double balance;
        QDate vence;
        int cuotas;
    };
    // At the cut-off purchase 1 is not yet due and the others are 16, 70, 150, 101 and 32 days
    // late. With the second instalment of purchase 2, moved below to 49 days, every bucket is
    // filled.
    const QList<Fila> filas = {
        {1, "01", "01", "S1", 333.33, QDate(2026, 4, 10), 1},
        {2, "01", "L1", "S2", 10.10, QDate(2026, 3, 15), 2},
        {3, "01", "01", "S2", 58.73, QDate(2026, 1, 20), 1},
        {4, "01", "01", "S1", 1000.01, QDate(2025, 11, 1), 1},
        {5, "01", "L1", "S1", 45.45, QDate(2025, 12, 20), 1},
        {6, "02", "01", "S1", 77.77, QDate(2026, 2, 27), 1},
    };
    for (const Fila& f : filas) {
        deuda({.cxp = f.cxp, .balance = f.balance, .cia = f.cia, .loc = f.loc, .sup = f.sup,
               .cuotas = f.cuotas, .fecha = QDate(2025, 10, 15)});
        // Replaces the due date that deuda() worked out from today. It reaches all instalments, so
        // the separate date for item 2 must be written after this loop.
        ejecutar("update transacciones_cxp set cxp_fecha_vence = :v where cia_codigo = :cia"
                 " and cxp_codigo = :n",
                 {{"v", f.vence}, {"cia", f.cia}, {"n", f.cxp}});
    }
    ejecutar("update transacciones_cxp set cxp_fecha_vence = '2026-02-10', pag_codigo = '002'"
             " where cxp_codigo = 2 and cxp_item = 2");
    ejecutar("update transacciones_cxp set mon_codigo = 'US$' where cxp_codigo = 3");

    // An empty company asks for all of them, which brings in purchase 6 of company 02.
    struct Caso {
        QString cia;
        bool detallado, porNombre;
        const char* esperada;
    } casos[] = {{"01", true, false, "120a4acd428776ec"},
                 {"01", true, true, "97ef52642ad8c7f3"},
                 {"01", false, true, "81a28ee748051c25"},
                 {"", true, true, "aa70244200f8a917"},
                 {"", false, true, "b0e81a997f8e358d"}};
    const QString archivo = ruta() + "multi.xlsx";
    for (const Caso& k : casos) {
        FiltroAntiguedadMultiCxp f{.cia_codigo = k.cia, .corte = corte, .detallado = k.detallado,
                                   .porNombre = k.porNombre};
        // Must get the same detallado as the filter, since the detail and the summary have
        // different columns.
        LibroAntiguedadMultiCxp escrito(k.detallado);
        LeerAntiguedadMultiCxp(c(), f, [&](const db::Cursor& r) { escrito.agregar(r); });
        escrito.guardar(archivo);
        // Read back from disk, so the hash covers the cells as a reader of the file gets them.
        const office::SheetData hoja = office::readFirstSheet(archivo);
        QStringList celdas;
        for (int i = 0; i < hoja.rowCount(); ++i)
            for (int j = 0; j < hoja.columnCount(); ++j) celdas << hoja.text(i, j);
        // Headings and cells go row by row into one text, so a changed value, column or row order
        // alters the hash. The text is printed on failure because the hash alone would not show
        // what differs.
        const QString texto = celdas.join('|');
        EXPECT_EQ(prueba::huellaTexto(texto), k.esperada)
            << k.cia.toStdString() << k.detallado << k.porNombre << ": " << texto.toStdString();
    }
}

}  // namespace
