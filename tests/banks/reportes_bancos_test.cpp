/*
 * Checks the two bank reports twice over: first the rows their readers hand to a callback, then
 * what their screens print. The fixture loads a small set of transactions, two of them numbered 1,
 * and turns each row read into a short key such as CHK1 or CHK1/2101, so a case compares one line
 * of text and the row order counts too. The print test drives the screens and compares a hash of
 * each report with a pinned one.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <functional>

#include "banks/reportebancos.h"
#include "banks/reports/ubcorepdetallecontable.h"
#include "banks/reports/ubcoreptransacciones.h"
#include "fixture_bancos.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "support/informe.h"

namespace {

// Runs f and gives the text of the db::Error it throws, or an empty string if it returns normally,
// so comparing with a message also proves that the call was refused. Other exceptions pass through
// and fail the test.
QString rechazoReportesBanco(const std::function<void()>& f)
{
    try {
        f();
    } catch (const db::Error& e) {
        return e.text();
    }
    return {};
}

// Checks 1 (posted, paying CO 1 and CO 2), 2 (pending, no accounting lines) and 3 (rejected),
// deposit 1 (posted, one payable line of its own) and a transfer in transit.
class ReportesBancosPrueba : public prueba::BaseBancos {
protected:
    void SetUp() override
    {
        BaseBancos::SetUp();
        // A fatal assertion in the base SetUp only returns from that function; without this check
        // the rows below would be written on a half-built fixture.
        if (HasFatalFailure()) return;
        for (const char* cat : {"1101", "2101", "6101"}) prueba::cuentaContable(c(), cat);
        prueba::transaccionBanco(c(), {.tipo = "CHK", .numero = 1, .sup = "S1",
                                       .beneficiario = "PROVEEDORA DEL SUR", .monto = 1150,
                                       .estado = "A",
                                       .documentos = {{.cxp = 1, .monto = 1000, .balance = 0},
                                                      {.cxp = 2, .monto = 150, .balance = 150}},
                                       .lineas = {{.cat = "2101", .debito = 1150},
                                                  {.cat = "1101", .credito = 1150}}});
        prueba::transaccionBanco(c(), {.tipo = "CHK", .numero = 2, .beneficiario = "OTRO",
                                       .monto = 20, .estado = "P"});
        prueba::transaccionBanco(c(), {.tipo = "CHK", .numero = 3, .monto = 30, .estado = "R",
                                       .lineas = {{.cat = "6101", .debito = 30, .estado = "R"},
                                                  {.cat = "1101", .credito = 30, .estado = "R"}}});
        prueba::transaccionBanco(c(), {.tipo = "DPT", .numero = 1, .monto = 40, .estado = "A",
                                       .documentos = {{.cxp = 2, .monto = 40}},
                                       .lineas = {{.cat = "1101", .debito = 40},
                                                  {.cat = "", .credito = 40}}});
        prueba::transaccionBanco(c(), {.tipo = "TRA", .numero = 7, .monto = 50, .estado = "A",
                                       .lineas = {{.cat = "6101", .debito = 50},
                                                  {.cat = "1101", .credito = 50}}});
        // The deposit's credit line has a blank account; with that account out of the catalogue,
        // the line is absent from the detail by transaction and turns up in the one by account as
        // DPT1/.
        ejecutar("delete from catalogo_cuentas where cat_codigo = ''");
        // Order matters: every row is set to P first and the transfer then to T. Reversed, the
        // transfer would lose its mark and the transit case would find nothing.
        ejecutar("update bancos_transacciones set bat_ind_transito_pagada = 'P'");
        ejecutar("update bancos_transacciones set bat_ind_transito_pagada = 'T'"
                 " where bat_tipo = 'TRA'");
    }
    // Reads the report in the reader's own order and gives keys like CHK2, or CHK1:2 when
    // detailed, with the payable's number after the colon. The type is trimmed in case the column
    // comes padded.
    QStringList transacciones(const CriteriosRepTransaccionesBanco& k)
    {
        QStringList r;
        LeerReporteTransaccionesBanco(c(), k, [&](const db::Cursor& f) {
            r << f.str("bat_tipo").trimmed() + QString::number(f.integer("bat_numero")) +
                     (k.detallado ? ":" + QString::number(f.integer("cxp_codigo_referencia"))
                                  : QString());
        });
        return r;
    }
    QStringList lineas(const CriteriosDetalleContableBanco& k)
    {
        QStringList r;
        LeerDetalleContableBanco(c(), k, [&](const db::Cursor& f) {
            r << f.str("bat_tipo").trimmed() + QString::number(f.integer("bat_numero")) + "/" +
                     f.str("cat_codigo").trimmed();
        });
        return r;
    }
};
QUIMBO_EN_MOTORES(ReportesBancosPrueba);

TEST_P(ReportesBancosPrueba, TransaccionesPorCriterios)
{
    struct Caso {
        const char* nombre;
        std::function<void(CriteriosRepTransaccionesBanco&)> preparar;
        QString esperado;
    };
    // Check 3 is rejected and appears only when rejected ones are asked for: the range 2 to 7
    // gives CHK2 and TRA7 without it. The beneficiary filter finds DEL SUR inside the name
    // whatever the case, and the detailed report drops CHK2 and TRA7, which have no payable lines.
    const QList<Caso> casos = {
        {"todas", [](auto&) {}, "CHK1 CHK2 DPT1 TRA7"},
        {"rechazadas", [](auto& k) { k.estado = EstadoRepBanco::Rechazadas; }, "CHK3"},
        {"transito", [](auto& k) { k.estado = EstadoRepBanco::Transito; }, "TRA7"},
        {"pendientes", [](auto& k) { k.estado = EstadoRepBanco::Pendientes; }, "CHK2"},
        {"cheques", [](auto& k) { k.bat_tipo = "CHK"; }, "CHK1 CHK2"},
        {"suplidores", [](auto& k) { k.soloSuplidores = true; }, "CHK1"},
        {"beneficiario contenido", [](auto& k) { k.beneficiario = "del sur"; }, "CHK1"},
        {"numeros", [](auto& k) { k.numeroDesde = "2"; k.numeroHasta = "7"; }, "CHK2 TRA7"},
        {"sin detalle contable", [](auto& k) { k.sinDetalleContable = true; }, "CHK2"},
        // A check and a deposit numbered 1: each with its own payable lines only.
        {"detallado", [](auto& k) { k.detallado = true; }, "CHK1:1 CHK1:2 DPT1:2"},
    };
    for (const Caso& caso : casos) {
        CriteriosRepTransaccionesBanco k;
        caso.preparar(k);
        EXPECT_EQ(transacciones(k).join(" ").toStdString(), caso.esperado.toStdString()) << caso.nombre;
    }
    CriteriosRepTransaccionesBanco k;
    // A number box holding text is refused with a message instead of being read as zero or as no
    // limit.
    k.numeroDesde = "uno";
    EXPECT_FALSE(rechazoReportesBanco([&] { transacciones(k); }).isEmpty());
    EXPECT_EQ(TituloReporteTransaccionesBanco(""), "REPORTE DE  TRANSACCIONES");
    EXPECT_EQ(TituloReporteTransaccionesBanco("CHK"), "REPORTE DE  CHEQUES");
    EXPECT_EQ(TituloEstadoReporteBanco(EstadoRepBanco::Transito), "Transacciones en Transito");
}

TEST_P(ReportesBancosPrueba, DetalleContablePorCriterios)
{
    // Free lines with a null, an empty and an "N" flag; the transfer's lines taken by an entry.
    ejecutar("update bancos_detalle_contable set bdc_entrada_generada = null"
             " where bat_tipo = 'CHK' and cat_codigo = '2101'");
    ejecutar("update bancos_detalle_contable set bdc_entrada_generada = ''"
             " where bat_tipo = 'DPT' and cat_codigo = '1101'");
    ejecutar("update bancos_detalle_contable set bdc_estado = 'G', bdc_entrada_generada = 'S'"
             " where bat_tipo = 'TRA'");
    // Moves the 1101 lines of checks 1 and 3 to location 02, so the location case, asking for 01,
    // keeps CHK1/2101 and loses CHK1/1101.
    ejecutar("update bancos_detalle_contable set loc_codigo = '02'"
             " where bat_tipo = 'CHK' and cat_codigo = '1101'");
    struct Caso {
        const char* nombre;
        std::function<void(CriteriosDetalleContableBanco&)> preparar;
        QString esperado;
    };
    // The transfer's G lines are still listed by default; the rejected ones are not. By account
    // with the range 1101 to 2101 the rows come in account order, so the three 1101 lines precede
    // CHK1/2101 and TRA7/6101 falls outside.
    const QList<Caso> casos = {
        {"todas", [](auto&) {}, "CHK1/2101 CHK1/1101 DPT1/1101 TRA7/6101 TRA7/1101"},
        {"localidad", [](auto& k) { k.loc_codigo = "01"; },
         "CHK1/2101 DPT1/1101 TRA7/6101 TRA7/1101"},
        {"rechazadas", [](auto& k) { k.estado = EstadoRepBanco::Rechazadas; },
         "CHK3/6101 CHK3/1101"},
        {"generadas", [](auto& k) { k.contabilidad = ContabilidadRepBanco::Generadas; },
         "TRA7/6101 TRA7/1101"},
        {"no generadas con marca nula o vacia",
         [](auto& k) { k.contabilidad = ContabilidadRepBanco::NoGeneradas; },
         "CHK1/2101 CHK1/1101 DPT1/1101"},
        {"por cuenta sin cuentas", [](auto& k) { k.porCuenta = true; }, "DPT1/"},
        {"por cuenta con rango",
         [](auto& k) {
             k.porCuenta = true;
             k.catDesde = "1101";
             k.catHasta = "2101";
         },
         "CHK1/1101 DPT1/1101 TRA7/1101 CHK1/2101"},
        {"tipo", [](auto& k) { k.bat_tipo = "TRA"; }, "TRA7/6101 TRA7/1101"},
    };
    for (const Caso& caso : casos) {
        CriteriosDetalleContableBanco k;
        k.ban_codigo = "B1";
        k.cta_numero = "100";
        caso.preparar(k);
        EXPECT_EQ(lineas(k).join(" ").toStdString(), caso.esperado.toStdString()) << caso.nombre;
    }
    // With both missing the bank is asked for first; the account's message appears once the bank
    // is there.
    EXPECT_EQ(rechazoReportesBanco([&] { lineas({}); }), kBcoDetalleFaltaBanco);
    EXPECT_EQ(rechazoReportesBanco([&] { lineas({.ban_codigo = "B1"}); }), kBcoDetalleFaltaCuenta);
}

// What the transaction report and the accounting detail print, pinned from them as they read
// their rows before they named their columns: the transactions summarised by number and by date
// with the NCF, and detailed with their payable lines; the accounting detail by transaction with
// the concept, and by ledger account.
TEST_P(ReportesBancosPrueba, ReportsPrintAsPinned)
{
    ejecutar("update bancos_transacciones set bat_fecha = :f, bat_fecha_vence = :v,"
             " bat_concepto = 'PAGO FACTURAS', bat_ncf = 'B0100000007'"
             " where bat_tipo = 'CHK' and bat_numero = 1",
             {{"f", QDate(2026, 3, 20)}, {"v", QDate(2026, 4, 19)}});
    ejecutar("update bancos_transacciones set bat_fecha = :f, bat_concepto = 'DEPOSITO DEL DIA'"
             " where bat_tipo = 'DPT'",
             {{"f", QDate(2026, 3, 2)}});
    ejecutar("update bancos_transacciones_detalle set cxp_referencia = 'F-' || cast(cxp_codigo_referencia as varchar(10))");
    // Declared before the screens because presentar keeps references to them: each print leaves
    // its hash and its text here in place of showing the report.
    std::string huella;
    QString texto;
    const auto presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };

    TFBcoRepTransacciones t;
    t.presentar = presentar;
    t.editban_codigo->clear();
    t.editcta_numero->clear();
    struct CasoTransacciones {
        int tipo, orden;
        bool ncf;
        const char* esperada;
    };
    for (const CasoTransacciones& k : {CasoTransacciones{0, 0, false, "43bb44e021e40ae3"},
                                       CasoTransacciones{0, 1, true, "3a26b6e6dd7b780c"},
                                       CasoTransacciones{1, 0, false, "3db793d1098215bd"}}) {
        t.setOpcion("rgTipo", k.tipo);
        t.setOpcion("rgOrden", k.orden);
        t.cbncf->setChecked(k.ncf);
        // Emptied before printing, so a run that presents nothing fails with an empty hash instead
        // of showing the one left by the print before.
        huella.clear();
        t.btnImprimirClick();
        // The hash only says that something changed; the printed text goes into the failure
        // message to show what.
        EXPECT_EQ(huella, k.esperada) << k.tipo << k.orden << ": " << texto.toStdString();
    }

    TFBcoRepDetalleContable d;
    d.presentar = presentar;
    d.editban_codigo->setText("B1");
    d.editcta_numero->setText("100");
    d.cbImprimirConcepto->setChecked(true);
    huella.clear();
    d.btnImprimirClick();
    EXPECT_EQ(huella, "ea369bff9678e0a5") << texto.toStdString();
    // The same screen goes on: bank, account and printed concept stay as set for the first print,
    // and only the grouping and the account range are added.
    d.cbDetalleCuenta->setChecked(true);
    d.edidcat_codigo->setText("1101");
    d.edihcat_codigo->setText("6101");
    huella.clear();
    d.btnImprimirClick();
    EXPECT_EQ(huella, "1c5ca61adbced140") << texto.toStdString();
}

}  // namespace
