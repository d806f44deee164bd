/*
 * Checks two uses of the receivables' accounting lines: summing a month of them into one journal
 * entry, and listing or printing them in the accounting detail. One helper seeds documents and
 * their lines, so each test states its own small set. The entry tests keep the order the code
 * needs: build the criterion, sum the lines, then hand that same summary to the generator, which
 * marks what it took. The detail tests drive the report screen and catch its output through a
 * callback.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <string>
#include <tuple>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "ledger/generacion.h"
#include "ledger/lineascontables.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "ledger/reports/urepdetallecontable.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "support/informe.h"
#include "support/rechazo.h"

namespace {

// Receivable documents of the journal type "RI" ("E") and of "NC", which stays out of entries,
// at locations 01 and 02, with their accounting lines.
class CxcMayor : public prueba::Mayor {
  protected:
    // Only RI gets the journal mark 'E', which leaves NC as the type entries must skip. The
    // description RECIBO is what the entry's concept quotes later.
    void SetUp() override
    {
        Mayor::SetUp();
        prueba::localidad(c(), "02");
        prueba::tipoDocumento(c(), {.tdo = "RI", .tipo = "RI", .debitoCredito = "C"});
        prueba::tipoDocumento(c(), {.tdo = "NC", .tipo = "NC", .debitoCredito = "C"});
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', tdo_descripcion = 'RECIBO'"
                 " where tdo_codigo = 'RI'");
        ejecutar("update parametros_con set cdi_codigo_cxc = 'DG' where cia_codigo = '01'");
    }
    // Writes `cuotas` header rows that share the document's number, but a single set of accounting
    // lines, so a plain join of the two would count each line `cuotas` times. The lines start in
    // state P whatever the document's state, and the default `generada` leaves the flag null.
    void documento(const QString& loc, const QString& tdo, qint64 n, const QString& estado,
                   const QList<std::tuple<QString, double, double>>& lineas, int cuotas = 1,
                   const QVariant& generada = QVariant(), int dia = 0)
    {
        // With `dia` at 0 the number doubles as the day of March, so it must stay within 1 to 31.
        const QDate fecha(2025, 3, dia ? dia : int(n));
        for (int item = 1; item <= cuotas; ++item)
            prueba::insertarFila(c(), "transacciones_cxc",
                                 {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo},
                                  {"cxc_codigo", n}, {"cxc_item", item}, {"clt_codigo", "C1"},
                                  {"cxc_fecha", fecha}, {"cxc_estado", estado},
                                  {"cxc_entrada_generada", generada}});
        int item = 0;
        for (const auto& [cuenta, debito, credito] : lineas)
            prueba::insertarFila(c(), "transacciones_cxc_contable",
                                 {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo},
                                  {"cxc_codigo", n}, {"tdc_item", ++item}, {"tdc_fecha", fecha},
                                  {"cat_codigo", cuenta}, {"tdc_debito", debito},
                                  {"tdc_credito", credito}, {"tdc_estado", "P"}});
    }
    CriterioGeneracion marzo() const
    {
        CriterioGeneracion k;
        k.cdi_codigo = "DG";
        k.pfi_ano = 2025;
        k.dpf_codigo = 3;
        k.desde = QDate(2025, 3, 1);
        k.hasta = QDate(2025, 3, 31);
        return k;
    }
};
QUIMBO_EN_MOTORES(CxcMayor);

// Only RI 1 qualifies. Each other document fails a single condition, so a condition lost from the
// selection shows up as an extra amount or an extra mark.
TEST_P(CxcMayor, JournalEntryMarksExactlyTheDocumentsItSummed)
{
    // Two instalment rows: the lines count once.
    documento("01", "RI", 1, "A", {{"1101", 100, 0}, {"4101", 0, 100}}, 2);
    documento("01", "RI", 2, "P", {{"1101", 7, 0}});          // not posted
    documento("01", "NC", 3, "A", {{"1101", 9, 0}});          // type without journal
    documento("02", "RI", 4, "A", {{"1101", 11, 0}});         // other location
    documento("01", "RI", 5, "A", {{"1101", 13, 0}}, 1, "S"); // already in an entry
    // This row of location 02, in the same journal and period, must survive the staging of the
    // rows summed below.
    prueba::insertarFila(c(), "entradas_diario",
                         {{"cia_codigo", "01"}, {"loc_codigo", "02"}, {"pfi_ano", 2025},
                          {"dpf_codigo", 3}, {"cdi_codigo", "DG"}, {"ent_item", 1},
                          {"cat_codigo", "1101"}, {"ent_debito", 5.0}, {"ent_credito", 0.0}});

    CriterioGeneracion k = marzo();
    const ResumenGeneracion r = ResumirLineasContables(c(), OrigenCuentasCobrar(), k);
    // One row per account: 1101 with a debit of 100 and 4101 with a credit of 100. Had the two
    // instalment rows multiplied the lines, the amounts would be 200.
    ASSERT_EQ(r.filas.size(), 2);
    EXPECT_EQ(r.lineas.size(), 2);
    EXPECT_DOUBLE_EQ(r.filas[0].debito, 100);
    EXPECT_DOUBLE_EQ(r.filas[1].credito, 100);
    GrabarEntradasStaging(c(), k, r.filas);
    EXPECT_EQ(contar("entradas_diario", "loc_codigo = '02'"), 1);

    const qint64 numero = GenerarEntradaContable(c(), OrigenCuentasCobrar(), k, r);
    EXPECT_EQ(contar("transacciones_cxc", "cxc_entrada_generada = 'S'"), 3);  // RI 1 (two rows), RI 5
    // Both instalment rows need the flag; with only one marked, the other would still look pending
    // to a later run.
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI' and cxc_codigo = 1"
                                          " and cxc_entrada_generada = 'S'"),
              2);
    EXPECT_EQ(contar("transacciones_cxc_contable", "tdc_estado = 'G'"), 2);
    EXPECT_EQ(contar("transacciones_cxc_contable",
                     "tdc_estado = 'G' and tdo_codigo = 'RI' and cxc_codigo = 1"),
              2);
    EXPECT_EQ(contar("diario_general", "dig_codigo = " + QString::number(numero) +
                                           " and dig_concepto = 'GENERADO DESDE El MODULO DE"
                                           " CUENTAS POR COBRAR'"),
              1);
    // A second run takes nothing.
    EXPECT_EQ(prueba::rechazo([&] { ResumirLineasContables(c(), OrigenCuentasCobrar(), k); }),
              kSinRegistrosMayor);
}

// With one type chosen, the concept ends in that type's description, here ": RECIBO".
TEST_P(CxcMayor, JournalEntryOfOneTypeNamesItInTheConcept)
{
    documento("01", "RI", 1, "A", {{"1101", 100, 0}, {"4101", 0, 100}});
    CriterioGeneracion k = marzo();
    k.tdo_codigo = "RI";
    const ResumenGeneracion r = ResumirLineasContables(c(), OrigenCuentasCobrar(), k);
    GenerarEntradaContable(c(), OrigenCuentasCobrar(), k, r);
    EXPECT_EQ(contar("diario_general", "dig_concepto = 'GENERADO DESDE El MODULO DE CUENTAS POR"
                                       " COBRAR: RECIBO'"),
              1);
}

TEST_P(CxcMayor, AccountingDetailOfReceivables)
{
    documento("01", "RI", 1, "A", {{"1101", 100, 0}, {"4101", 0, 100.05}}, 2);
    documento("01", "RI", 2, "A", {{"1101", 100, 0}, {"4101", 0, 100.20}});
    documento("02", "RI", 3, "P", {{"1101", 30, 0}, {"4101", 0, 30}});
    documento("01", "RI", 4, "R", {{"1101", 50, 0}});  // void
    documento("01", "NC", 5, "A", {{"1101", 20, 0}, {"4101", 0, 20}}, 1, "S");
    // A document gives several rows, so its number is kept once; sorting makes the check
    // independent of the query's order.
    const auto numeros = [](const report::Data& filas) {
        QStringList l;
        for (int i = 0; i < filas.rowCount(); ++i)
            if (const QString n = filas.value(i, "cxc_codigo").toString(); !l.contains(n)) l << n;
        l.sort();
        return l;
    };
    FiltroDetalleContable f;
    // The empty filter takes both locations, posted and unposted. NC 5 shows although its type
    // stays out of entries; the void RI 4 does not.
    EXPECT_EQ(numeros(LineasDetalleContableCxc(c(), f, true)), (QStringList{"1", "2", "3", "5"}));
    f.pendientesGenerar = true;
    EXPECT_EQ(numeros(LineasDetalleContableCxc(c(), f, true)), (QStringList{"1", "2", "3"}));
    f.loc_codigo = "02";
    EXPECT_EQ(numeros(LineasDetalleContableCxc(c(), f, true)), (QStringList{"3"}));

    TFcxcRepDetalleContable p;
    QStringList impreso;
    p.presentar = [&impreso](report::Report& r) {
        const report::Document d = r.generate(report::Device::Pdf);
        for (int i = 0; i < d.pageCount(); ++i)
            for (const QString& x : d.texts(i)) impreso << x.trimmed();
    };
    // A blank location covers both. The 250.00 sought below is account 1101 over RI 1, RI 2, RI 3
    // and NC 5: 100 + 100 + 30 + 20, with the instalments of RI 1 counted once.
    p.editloc_codigo->clear();
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    for (const char* x : {"Reporte de Detalle Contable de Ventas", "CTA 1101", "250.00"})
        EXPECT_TRUE(impreso.contains(x)) << x;
    // RI 2 is off by 0.20 and is listed; the 0.05 of RI 1 passes as rounding. Cells are addressed
    // by column, then row.
    p.cbDiferencia->setChecked(true);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ(p.sgDetalle->rowCount(), 1);
    EXPECT_EQ(p.sgDetalle->cells(1, 0), "2");
}

// The receivables' accounting detail prints, summed and line by line, what it printed when its
// lines were read whole; the texts of its pages, hashed, pinned from that.
TEST_P(CxcMayor, AccountingDetailOfReceivablesPrintsAsBefore)
{
    // Both hashes depend on these rows: changing an amount, account or state here can change the
    // printed texts and so the pinned values.
    documento("01", "RI", 1, "A", {{"1101", 100, 0}, {"4101", 0, 100.05}}, 2);
    documento("01", "RI", 2, "A", {{"1101", 100, 0}, {"4101", 0, 100.20}});
    documento("02", "RI", 3, "P", {{"1101", 30, 0}, {"4101", 0, 30}});
    documento("01", "NC", 5, "A", {{"1101", 20, 0}, {"4101", 0, 20}}, 1, "S");
    for (const auto& [tipo, esperada] : {std::pair{0, "84868dc7727aadf0"}, std::pair{1, "e279d2d6e925bc0f"}}) {
        TFcxcRepDetalleContable p;
        std::string huella;
        QString texto;
        // The hash decides the result; the text is kept only to show what was printed when the
        // hash differs.
        p.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
        p.editloc_codigo->clear();
        p.setOpcion("rgTipo", tipo);
        EXPECT_TRUE(ui::guarded([&] { p.btnImprimirClick(); })) << tipo;
        EXPECT_EQ(huella, esperada) << tipo << ": " << texto.toStdString();
    }
}

}  // namespace
