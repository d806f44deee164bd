/*
 * Checks the report of movements by invoice, first as data and then through its window.
 * LlenarMovimientosCxp fills the work table transacciones_cxp_reporte and LeerMovimientosCxp reads
 * it with the running balances, so the fill has to come first. The window tests replace the form's
 * presentar callback to catch the report instead of showing it. The last test compares hashes of
 * the printed texts, so a change in a figure or a label shows there.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <string>
#include <tuple>

#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "fixture_cxp.h"
#include "payables/reports/movimientos_cxp.h"
#include "payables/reports/ucxprepmovimientosfacturas.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "support/informe.h"

namespace {

// Its one helper fills, reads and turns each row into a short text, so that a whole report is
// compared in one expectation.
class MovimientosCxp : public prueba::BaseCxp {
  protected:
    // Each printed row as "type number amount balance pending".
    QStringList lineas(const FiltroMovimientosCxp& f = {})
    {
        LlenarMovimientosCxp(c(), f);
        const report::Data d = LeerMovimientosCxp(c(), f);
        QStringList r;
        for (int i = 0; i < d.rowCount(); ++i)
            r << d.value(i, "tdo_codigo").toString().trimmed() + d.value(i, "cxp_referencia").toString().trimmed() + " " +
                     QString::number(d.value(i, "cxp_monto_original").toDouble()) + " " +
                     QString::number(d.value(i, "balance_ft").toDouble()) + " " +
                     QString::number(d.value(i, "balance_pendiente").toDouble());
        return r;
    }
};
QUIMBO_EN_MOTORES(MovimientosCxp);

// Follows two running figures: the balance of the invoice, which starts anew at each one, and the
// pending balance, which goes on through the whole report, across suppliers.
TEST_P(MovimientosCxp, RunningBalancesAndConditions)
{
    const QDate dia(2026, 3, 1);
    prueba::deudaCxp(c(), {.cxp = 1, .monto = 1000, .fecha = dia});
    ejecutar("update transacciones_cxp set cxp_referencia = 'FT-1' where cxp_codigo = 1");
    // A payment lowers the invoice by its amount plus the discount: 400 + 20 = 420, which takes
    // 1,000 to 580.
    prueba::notaCxp(c(), {.tdo = "PA", .cxp = 10, .estado = "A",
                          .lineas = {{.cxp = 1, .monto = 400, .descuento = 20}}, .fecha = dia.addDays(5)});
    // A note that is still pending counts as well: 580 - 100 = 480.
    prueba::notaCxp(c(), {.tdo = "NC", .cxp = 11, .estado = "P", .lineas = {{.cxp = 1, .monto = 100}},
                          .fecha = dia.addDays(10)});
    // Rejected, so it must not appear among the rows expected below.
    prueba::notaCxp(c(), {.tdo = "NC", .cxp = 12, .estado = "R", .lineas = {{.cxp = 1, .monto = 50}},
                          .fecha = dia.addDays(10)});
    // Two instalments of supplier S2, a payment on the second.
    prueba::deudaCxp(c(), {.cxp = 2, .sup = "S2", .cuotas = 2, .monto = 300, .fecha = dia});
    ejecutar("update transacciones_cxp set cxp_referencia = 'FT-2' where cxp_codigo = 2");
    prueba::notaCxp(c(), {.tdo = "PA", .cxp = 13, .sup = "S2", .estado = "A",
                          .lineas = {{.cxp = 2, .pag = "02", .monto = 100}}, .fecha = dia.addDays(20)});

    // FT-1 ends at 480. FT-2 starts at 300 and reaches 600 with its second instalment, while the
    // pending balance carries on from 480 to 780 and 1,080; the payment of 100 then leaves 500 and
    // 980.
    EXPECT_EQ(lineas(), (QStringList{"COFT-1 1000 1000 1000", "PA10 420 580 580", "NC11 100 480 480",
                                     "COFT-2 300 300 780", "COFT-2 300 600 1080", "PA13 100 500 980"}));
    db::Query q(c());
    // In the work table a payment's row carries the number of the invoice it was applied to, 2,
    // and not its own 13. Its item is that of the instalment paid, 02.
    q.sql("select cxp_item from transacciones_cxp_reporte where tdo_codigo = 'PA' and cxp_codigo = 2").open();
    EXPECT_EQ(q.integer("cxp_item"), 2);

    // The upper bound only when ticked; the movements after it go.
    FiltroMovimientosCxp f{.hasta = dia.addDays(7)};
    // hasta already has a date, but conHasta is off, so all six rows still come.
    EXPECT_EQ(lineas(f).size(), 6);
    f.conHasta = true;
    // Up to 8 March: the note of 11 March and the payment of 21 March drop out, so the pending
    // balance goes on from 580 to 880 and 1,180.
    EXPECT_EQ(lineas(f), (QStringList{"COFT-1 1000 1000 1000", "PA10 420 580 580",
                                      "COFT-2 300 300 880", "COFT-2 300 600 1180"}));
    // A second run leaves only its own rows.
    EXPECT_EQ(lineas({.sup_codigo = "S2"}).size(), 3);
    EXPECT_EQ(contar("transacciones_cxp_reporte"), 3);
    // factura looks for the supplier's reference and numero for the document's number; both bring
    // the invoice together with what was applied to it.
    EXPECT_EQ(lineas({.factura = "FT-1"}).size(), 3);
    EXPECT_EQ(lineas({.numero = "2"}).size(), 3);
    // numero is free text. With "2x" the fill throws, and the three rows of the run before remain
    // in the table.
    EXPECT_THROW(LlenarMovimientosCxp(c(), {.numero = "2x"}), db::Error);
    EXPECT_EQ(contar("transacciones_cxp_reporte"), 3);
}

TEST_P(MovimientosCxp, ScreenPrintsAndStopsOnAFailedFill)
{
    prueba::deudaCxp(c(), {.cxp = 1, .monto = 1000});
    prueba::notaCxp(c(), {.tdo = "PA", .cxp = 10, .estado = "A", .lineas = {{.cxp = 1, .monto = 400}}});
    // The heading "Valores Presentados en RD" takes its symbol from this currency, so it has to be
    // set and stored before printing.
    gs_mon_codigo = "RD$";
    prueba::siFalta(c(), "monedas", {{"mon_codigo", "RD$"}}, {});
    ejecutar("update monedas set mon_simbolo = 'RD' where mon_codigo = 'RD$'");

    registrarVentanas();
    bool enMenu = false;
    for (const menu::Item& i : menu::Items())
        if (i.clase && QString::fromLatin1(i.clase) == "TFCxpRepMovimientosFacturas") enMenu = true;
    EXPECT_TRUE(enMenu);
    QPointer<TFCxpRepMovimientosFacturas> p =
        qobject_cast<TFCxpRepMovimientosFacturas*>(CrearVentana("TFCxpRepMovimientosFacturas"));
    ASSERT_NE(p, nullptr);
    QStringList textos;
    // Stands in for the preview: the report is rendered as a PDF document and its texts are
    // gathered page by page.
    p->presentar = [&textos](report::Report& r) {
        const report::Document d = r.generate(report::Device::Pdf);
        textos.clear();
        for (int i = 0; i < d.pageCount(); ++i) textos += d.texts(i);
    };
    p->show();
    // Sent by hand; after it the cut-off date must be today and the rate 1.0000.
    Q_EMIT p->activated();
    EXPECT_EQ(p->editcxp_fecha_corte->date(), QDate::currentDate());
    EXPECT_EQ(p->editmon_tasa->text(), "1.0000");
    p->btnImprimir->click();
    for (const char* t : {"Movimientos por Facturas", "Valores Presentados en RD", "BALANCE FT",
                          "BAL. PENDIENTE", "1,000.00", "400.00", "600.00"})
        EXPECT_TRUE(textos.contains(t)) << t << " in " << textos.join("|").toStdString();

    // Emptied so that a list still empty after the click proves that the print stopped before
    // presentar.
    textos.clear();
    p->editNumero->setText("1x");
    p->btnImprimir->click();
    EXPECT_TRUE(textos.isEmpty());
    EXPECT_EQ((*mensajes)->last(), "'1x' no es un número válido.");
    ui::dropExitHandlers(p);
    delete p;
}

// The report prints what it printed when the documents were read with every column: documents of
// two suppliers, one in two instalments, with payments, a discount and a rejected note; the
// texts of its pages, hashed, pinned from that.
TEST_P(MovimientosCxp, ThePrintedReportIsAsBefore)
{
    const QDate dia(2026, 3, 1);
    // Amounts with cents, so that rounding and number format are part of what the hash covers.
    prueba::deudaCxp(c(), {.cxp = 1, .monto = 1000.10, .fecha = dia});
    ejecutar("update transacciones_cxp set cxp_referencia = 'FT-1' where cxp_codigo = 1");
    prueba::notaCxp(c(), {.tdo = "PA", .cxp = 10, .estado = "A",
                          .lineas = {{.cxp = 1, .monto = 333.33, .descuento = 20}}, .fecha = dia.addDays(5)});
    prueba::notaCxp(c(), {.tdo = "NC", .cxp = 12, .estado = "R", .lineas = {{.cxp = 1, .monto = 50}},
                          .fecha = dia.addDays(10)});
    prueba::deudaCxp(c(), {.cxp = 2, .sup = "S2", .cuotas = 2, .monto = 300, .fecha = dia});
    prueba::notaCxp(c(), {.tdo = "PA", .cxp = 13, .sup = "S2", .estado = "A",
                          .lineas = {{.cxp = 2, .pag = "02", .monto = 100}}, .fecha = dia.addDays(20)});
    gs_mon_codigo = "RD$";
    prueba::siFalta(c(), "monedas", {{"mon_codigo", "RD$"}}, {});
    ejecutar("update monedas set mon_simbolo = 'RD' where mon_codigo = 'RD$'");

    registrarVentanas();
    TFCxpRepMovimientosFacturas p;
    std::string huella;
    QString texto;
    p.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    p.show();
    Q_EMIT p.activated();
    // The cut-off opens at today's date, which would change the printed texts, and so the hash,
    // from one day to the next.
    p.editcxp_fecha_corte->setDate(QDate(2026, 3, 31));
    p.btnImprimir->click();
    // A hash tells only that something differs, so the whole text is shown when it fails. A wanted
    // change in the printed texts means renewing both hashes.
    EXPECT_EQ(huella, "3355f9cd9d736b12") << texto.toStdString();

    // A payment made from a bank account prints the bank, the account and the transaction.
    ejecutar("update transacciones_cxp set ban_codigo = 'B1', cta_numero = '100-2',"
             " bat_numero = 57 where tdo_codigo = 'PA' and cxp_codigo = 10");
    // Cleared so that, if the second print never reaches presentar, the failure shows an empty
    // hash and not the old one.
    huella.clear();
    p.btnImprimir->click();
    EXPECT_EQ(huella, "000f35ee3926e343") << texto.toStdString();
}

}  // namespace
