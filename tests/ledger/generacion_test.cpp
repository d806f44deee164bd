/*
 * Checks how accounting lines of inventory, invoices, returns and other sources become journal
 * entries. documento() stores a document with its lines, ResumirLineasContables() groups the free
 * ones by type and account, and GenerarEntradaContable() writes the entry from that summary and
 * marks the lines and documents it used. The summary is taken first and handed over later, so
 * several cases change the data in between. The location worked on comes from the global
 * gs_loc_codigo, not from the criteria.
 */
#include <gtest/gtest.h>

#include "banks/entradacheques.h"
#include "core/context/globals.h"
#include "ledger/activosfijos.h"
#include "ledger/generacion.h"
#include "ledger/lineascontables.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "support/rechazo.h"

namespace {

class Generacion : public prueba::Mayor {
  protected:
    // A posted inventory document with its accounting lines (account, debit, credit).
    void documento(const QString& tdo, qint64 numero, const QDate& fecha,
                   const QList<std::tuple<QString, double, double>>& lineas,
                   const QString& estado = "A", const QString& tabla = "transacciones_inv",
                   const QString& loc = "01")
    {
        // Invoices and returns share one table for their accounting lines, where the number is
        // fac_codigo even for a return. The header has its own prefix, so return 1 is dev_codigo 1
        // above and fac_codigo 1 in its lines.
        const bool factura = tabla != "transacciones_inv";
        const QString pre = tabla == "facturas" ? "fac" : tabla == "transacciones_inv" ? "tri" : "dev";
        prueba::insertarFila(c(), tabla,
                             {{"cia_codigo", "01"},
                              {"loc_codigo", loc},
                              {"tdo_codigo", tdo},
                              {pre + "_codigo", numero},
                              {pre + "_fecha", fecha},
                              {pre + "_estado", estado}});
        // Items count from 1 in the order given; cases rely on that when they pick out a line by
        // tdc_item. The lines are stored with state A whatever the state of the document.
        int item = 0;
        for (const auto& [cuenta, debito, credito] : lineas)
            prueba::insertarFila(
                c(), factura ? "facturas_detalle_contable" : "transacciones_inv_contable",
                {{"cia_codigo", "01"},
                 {"loc_codigo", loc},
                 {"tdo_codigo", tdo},
                 {factura ? "fac_codigo" : "tri_codigo", numero},
                 {"tdc_item", ++item},
                 {"tdc_fecha", fecha},
                 {"cat_codigo", cuenta},
                 {"tdc_debito", debito},
                 {"tdc_credito", credito},
                 {"tdc_estado", "A"}});
    }
    // tdo_codigo stays empty, which takes in all document types; a case sets it to narrow the
    // search. The last day, 31 March, is also the date the generated entry receives.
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
QUIMBO_EN_MOTORES(Generacion);

// Debits and credits of an account are not netted: 1101 has 500 and 200 under EN and gives two
// rows. With 2101 under EN and 1101 under SA that makes four. The 0/0 line and the one on account
// 9999 add no row.
TEST_P(Generacion, LinesAreSummarisedPerTypeAndAccountWithOneSidePerRow)
{
    documento("EN", 1, QDate(2025, 3, 5), {{"1101", 500, 0}, {"2101", 0, 300}});
    documento("EN", 2, QDate(2025, 3, 6), {{"1101", 0, 200}, {"2101", 0, 0}, {"9999", 7, 0}});
    documento("SA", 1, QDate(2025, 3, 7), {{"1101", 40, 0}});
    documento("EN", 3, QDate(2025, 3, 8), {{"1101", 1, 0}}, "P");   // not posted
    documento("EN", 4, QDate(2025, 4, 1), {{"1101", 2, 0}});        // other month

    const QList<FilaGeneracion> filas =
        ResumirLineasContables(c(), OrigenInventario(), marzo()).filas;
    ASSERT_EQ(filas.size(), 4);
    EXPECT_EQ(filas[0].cat_codigo, "1101");
    EXPECT_DOUBLE_EQ(filas[0].debito, 500);
    EXPECT_DOUBLE_EQ(filas[0].credito, 0);
    EXPECT_DOUBLE_EQ(filas[1].debito, 0);
    EXPECT_DOUBLE_EQ(filas[1].credito, 200);
    EXPECT_EQ(filas[2].cat_codigo, "2101");
    EXPECT_EQ(filas[3].tdo_codigo, "SA");

    CriterioGeneracion k = marzo();
    // The type is matched without regard to case, so sa finds the one row of SA.
    k.tdo_codigo = "sa";
    EXPECT_EQ(ResumirLineasContables(c(), OrigenInventario(), k).filas.size(), 1);
    k.cdi_codigo.clear();
    EXPECT_EQ(prueba::rechazo([&] { ResumirLineasContables(c(), OrigenInventario(), k); }),
              "Debe especificar un codigo de diario.");

    GrabarEntradasStaging(c(), marzo(), filas);
    // Saving the same rows again replaces the earlier ones; the count below would be 8 if they
    // were added.
    GrabarEntradasStaging(c(), marzo(), filas);
    EXPECT_EQ(contar("entradas_diario"), 4);
    EXPECT_EQ(LineasImpresionStaging(c(), marzo()).size(), 4);
}

TEST_P(Generacion, GeneratingWritesAPendingEntryAndMarksWhatItSummarised)
{
    documento("EN", 1, QDate(2025, 3, 5), {{"1101", 500, 0}, {"2101", 0, 500}});
    // The third line would leave credits 5 above debits. Once it is annulled both sides come to
    // 500 + 100 = 600.
    documento("EN", 2, QDate(2025, 3, 9), {{"1101", 100, 0}, {"2101", 0, 100}, {"2101", 0, 5}});
    // An annulled line is not summed.
    ejecutar("update transacciones_inv_contable set tdc_estado = 'R' where tri_codigo = 2"
             " and tdc_item = 3");
    const qint64 n = GenerarEntradaContable(c(), OrigenInventario(), marzo(),
                                            ResumirLineasContables(c(), OrigenInventario(), marzo()));
    EXPECT_EQ(n, 1);
    const auto e = LeerEntradaDiario(c(), "01", "DG", n);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->estado, "P");
    EXPECT_EQ(e->concepto, "GENERADO DESDE El MODULO DE INVENTARIO");
    EXPECT_EQ(e->fecha, QDate(2025, 3, 31));
    EXPECT_DOUBLE_EQ(e->totalDebito, 600);
    EXPECT_DOUBLE_EQ(e->totalCredito, 600);
    EXPECT_EQ(contar("transacciones_inv", "tri_entrada_generada = 'S'"), 2);
    // Two lines of each document are marked as generated, while the annulled one keeps its state
    // R.
    EXPECT_EQ(contar("transacciones_inv_contable", "tdc_estado = 'G'"), 4);
    EXPECT_EQ(contar("transacciones_inv_contable", "tdc_estado = 'R'"), 1);

    // Nothing left to summarise; the entry posts like any other.
    EXPECT_EQ(prueba::rechazo([&] { ResumirLineasContables(c(), OrigenInventario(), marzo()); }),
              kSinRegistrosMayor);
    CriterioMayorizacion k;
    k.fechaDesde = QDate(2025, 3, 1);
    k.fechaHasta = QDate(2025, 3, 31);
    EXPECT_EQ(MayorizarEntradas(c(), k), 2);
}

TEST_P(Generacion, EveryInvoiceLineSummarisedIsMarkedWhateverTheTypesKind)
{
    // A document flagged while some of its lines stayed free would leave those lines to be
    // summed again by another generation.
    ejecutar("update tipos_documentos set tdo_tipo = 'NC' where tdo_codigo = 'DV'");
    documento("FC", 1, QDate(2025, 3, 5), {{"1101", 50, 0}, {"4101", 0, 50}}, "A", "facturas");
    documento("DV", 1, QDate(2025, 3, 6), {{"4101", 10, 0}, {"1101", 0, 10}}, "A", "facturas");
    const ResumenGeneracion r = ResumirLineasContables(c(), OrigenFacturacion(), marzo());
    const qint64 n = GenerarEntradaContable(c(), OrigenFacturacion(), marzo(), r);
    EXPECT_EQ(LeerEntradaDiario(c(), "01", "DG", n)->concepto,
              "GENERADO DESDE El MODULO DE FACTURACION");
    EXPECT_EQ(contar("facturas", "fac_entrada_generada = 'S'"), 2);
    // Two documents with two lines each. A marked line also stores the journal code and the number
    // of its entry, which ties it to the entry that used it.
    EXPECT_EQ(contar("facturas_detalle_contable",
                     "tdc_estado = 'G' and cdi_codigo = 'DG' and dig_codigo = " +
                         QString::number(n)),
              4);
}

TEST_P(Generacion, AnEntryTypedUnderTheCountersNextNumberIsSkipped)
{
    documento("EN", 1, QDate(2025, 3, 5), {{"1101", 500, 0}, {"2101", 0, 500}});
    // Numbers 1 and 2 are already taken by entries that did not come from the generation. The
    // generator has to go on to 3 and leave the existing ones as they are, which the state N of
    // entry 1 confirms.
    entradaExistente("DG", 1);
    entradaExistente("DG", 2);
    const qint64 n = GenerarEntradaContable(c(), OrigenInventario(), marzo(),
                                            ResumirLineasContables(c(), OrigenInventario(), marzo()));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(LeerEntradaDiario(c(), "01", "DG", 3)->estado, "P");
    EXPECT_EQ(estado("DG", 1), "N");
}

TEST_P(Generacion, ADocumentPostedAfterBuscarStaysOutAndALineTakenMeanwhileRefusesTheEntry)
{
    documento("FC", 1, QDate(2025, 3, 5), {{"1101", 100, 0}, {"4101", 0, 100}}, "A", "facturas");
    // The summary is fixed at this point. Invoice 2 is stored afterwards, so the entry totals 100
    // and not 107, and the lines of invoice 2 stay free for the next generation.
    const ResumenGeneracion buscado = ResumirLineasContables(c(), OrigenFacturacion(), marzo());
    documento("FC", 2, QDate(2025, 3, 6), {{"1101", 7, 0}, {"4101", 0, 7}}, "A", "facturas");
    const qint64 n = GenerarEntradaContable(c(), OrigenFacturacion(), marzo(), buscado);
    EXPECT_DOUBLE_EQ(LeerEntradaDiario(c(), "01", "DG", n)->totalDebito, 100);
    EXPECT_EQ(contar("facturas", "fac_entrada_generada = 'S'"), 1);
    EXPECT_EQ(contar("facturas_detalle_contable", "fac_codigo = 2 and tdc_estado = 'A'"), 2);

    // Another generation takes a line of invoice 2 between Buscar and Generar.
    const ResumenGeneracion segundo = ResumirLineasContables(c(), OrigenFacturacion(), marzo());
    ejecutar("update facturas_detalle_contable set tdc_estado = 'G'"
             " where fac_codigo = 2 and tdc_item = 1");
    EXPECT_EQ(prueba::rechazo(
                  [&] { GenerarEntradaContable(c(), OrigenFacturacion(), marzo(), segundo); }),
              kLineasYaGeneradas);
    EXPECT_EQ(contar("diario_general"), 1);
    EXPECT_EQ(contar("facturas_detalle_contable", "fac_codigo = 2 and tdc_estado = 'A'"), 1);
    EXPECT_EQ(contar("facturas", "fac_entrada_generada = 'S'"), 1);
    // The counter still stands at the number of the first entry, so the refused generation used up
    // none.
    EXPECT_EQ(contar("codigos_diario_localidad", "cdi_codigo = 'DG' and cdl_secuencia = " +
                                                     QString::number(n)),
              1);
}

TEST_P(Generacion, AClosedOrUndefinedPeriodIsRefusedAtBuscarAndAtGenerar)
{
    documento("EN", 1, QDate(2025, 3, 5), {{"1101", 10, 0}, {"2101", 0, 10}});
    // Taken while the period is still open, since summarising is refused once it is closed. This
    // way the check made when generating is reached on its own.
    const ResumenGeneracion r = ResumirLineasContables(c(), OrigenInventario(), marzo());
    ejecutar("update periodo_fiscal_detalle set dpf_estado = 'C'"
             " where pfi_ano = 2025 and dpf_codigo = 3");
    EXPECT_EQ(prueba::rechazo([&] { ResumirLineasContables(c(), OrigenInventario(), marzo()); }),
              kPeriodoCerradoGeneracion);
    EXPECT_EQ(prueba::rechazo([&] { GenerarEntradaContable(c(), OrigenInventario(), marzo(), r); }),
              kPeriodoCerradoGeneracion);
    CriterioGeneracion k = marzo();
    // There is no period 14, which gives a different message from a closed one even though the
    // summary itself is valid.
    k.dpf_codigo = 14;
    EXPECT_EQ(prueba::rechazo([&] { GenerarEntradaContable(c(), OrigenInventario(), k, r); }),
              kPeriodoNoDefinidoGeneracion);
    EXPECT_EQ(contar("diario_general"), 0);
    EXPECT_EQ(contar("transacciones_inv_contable", "tdc_estado = 'G'"), 0);
}

// The monthly close closes a month at its locations only, as posting sees it: a generation of
// that month there is refused at Buscar and at Generar with every source; another location's
// same month is generated.
TEST_P(Generacion, AMonthClosedAtTheLocationIsRefusedThereAndOpenElsewhere)
{
    prueba::localidad(c(), "02");
    periodos("02", 2025);
    documento("EN", 1, QDate(2025, 3, 5), {{"1101", 1234.56, 0}, {"2101", 0, 1234.56}});
    documento("EN", 1, QDate(2025, 3, 5), {{"1101", 1234.56, 0}, {"2101", 0, 1234.56}}, "A",
              "transacciones_inv", "02");
    // Taken before the close, so that the refusal below comes from the generation and not from the
    // search.
    const ResumenGeneracion r = ResumirLineasContables(c(), OrigenInventario(), marzo());
    cerrarHastaMarzo("01");
    // The period table of the company still shows no closed month, so the refusals that follow can
    // only come from the close at the location.
    ASSERT_EQ(contar("periodo_fiscal_detalle", "dpf_estado = 'C'"), 0);

    EXPECT_EQ(prueba::rechazo([&] { GenerarEntradaContable(c(), OrigenInventario(), marzo(), r); }),
              kPeriodoCerradoGeneracion);
    CriterioGeneracion depreciacion = marzo();
    depreciacion.cdi_codigo = "AF";
    // The calls are kept as functions and run in the loop below, where each refusal is caught and
    // compared under the name of its source.
    const QList<std::pair<const char*, std::function<void()>>> buscar = {
        {"inventory", [&] { ResumirLineasContables(c(), OrigenInventario(), marzo()); }},
        {"returns", [&] { ResumirLineasContables(c(), OrigenDevoluciones(), marzo()); }},
        {"depreciation", [&] { ResumirLineasContables(c(), OrigenActivosFijos(), depreciacion); }},
        {"bank entry",
         [&] {
             ResumirEntradaCheques(c(), OrigenCheques({"B1", "100", "CHK"}), marzo());
         }},
    };
    for (const auto& [fuente, f] : buscar)
        EXPECT_EQ(prueba::rechazo(f), kPeriodoCerradoGeneracion) << fuente;
    EXPECT_EQ(contar("diario_general"), 1);  // the month's entry posted before the close
    EXPECT_EQ(contar("transacciones_inv_contable", "loc_codigo = '01' and tdc_estado = 'A'"), 2);
    EXPECT_EQ(contar("transacciones_inv", "loc_codigo = '01' and tri_entrada_generada = 'S'"), 0);

    // marzo() carries no location, so changing this global is what moves the same criteria to
    // location 02, where March is still open.
    gs_loc_codigo = "02";
    const qint64 n = GenerarEntradaContable(
        c(), OrigenInventario(), marzo(), ResumirLineasContables(c(), OrigenInventario(), marzo()));
    EXPECT_DOUBLE_EQ(LeerEntradaDiario(c(), "02", "DG", n)->totalDebito, 1234.56);
    EXPECT_EQ(contar("transacciones_inv_contable", "loc_codigo = '02' and tdc_estado = 'G'"), 2);
}

TEST_P(Generacion, StagingReplacesAndPrintsOnlyTheLocationsOwnLines)
{
    const QList<FilaGeneracion> primero = {{"EN", "1101", "", 5, 0}, {"EN", "2101", "", 0, 5}};
    const QList<FilaGeneracion> segundo = {{"EN", "6101", "", 9, 0}};
    GrabarEntradasStaging(c(), marzo(), primero);
    GrabarEntradasStaging(c(), marzo(), segundo);
    // Saving for 02 must not touch the row that 01 has just stored. Location 02 prints its two
    // rows, and back at 01 the single row of the second save is still there.
    gs_loc_codigo = "02";
    GrabarEntradasStaging(c(), marzo(), primero);
    EXPECT_EQ(LineasImpresionStaging(c(), marzo()).size(), 2);
    gs_loc_codigo = "01";
    const QList<db::Row> impresas = LineasImpresionStaging(c(), marzo());
    ASSERT_EQ(impresas.size(), 1);
    // The code is trimmed so that blanks padding the column do not affect the comparison.
    EXPECT_EQ(impresas[0].str("cat_codigo").trimmed(), "6101");
    EXPECT_EQ(contar("entradas_diario", "loc_codigo = '02'"), 2);
}

TEST_P(Generacion, ReturnsAreSummarisedPerTypeAndAccountAndOnlyFreeOnesTaken)
{
    // A second document type of kind DV, so that the summary has two return types to keep apart.
    prueba::insertarFila(c(), "tipos_documentos",
                         {{"cia_codigo", "01"}, {"tdo_codigo", "DW"}, {"tdo_descripcion", "DEV 2"},
                          {"tdo_tipo", "DV"}, {"tdo_debito_credito", "C"}});
    const QString dev = "devoluciones_ventas";
    documento("DV", 1, QDate(2025, 3, 5), {{"4101", 100, 0}, {"4101", 0, 40}, {"1101", 0, 60}},
              "A", dev);
    documento("DW", 1, QDate(2025, 3, 6), {{"4101", 30, 0}, {"1101", 0, 30}}, "A", dev);
    documento("DV", 2, QDate(2025, 3, 7), {{"4101", 8, 0}, {"1101", 0, 8}}, "A", dev);
    documento("DV", 3, QDate(2025, 3, 8), {{"4101", 9, 0}, {"1101", 0, 9}}, "P", dev);
    // One line of return 2 already went into an entry: the whole return stays out.
    ejecutar("update facturas_detalle_contable set tdc_estado = 'G'"
             " where tdo_codigo = 'DV' and fac_codigo = 2 and tdc_item = 1");

    const ResumenGeneracion r = ResumirLineasContables(c(), OrigenDevoluciones(), marzo());
    // The order is type, then account, then debit before credit. Account 4101 under DV has both
    // 100 and 40 and takes two rows. Returns 2 and 3 add nothing: one has a line already used, the
    // other is in state P.
    const QList<std::tuple<QString, QString, double, double>> esperadas = {
        {"DV", "1101", 0, 60}, {"DV", "4101", 100, 0}, {"DV", "4101", 0, 40},
        {"DW", "1101", 0, 30}, {"DW", "4101", 30, 0}};
    // Stops the case on a wrong count, because the loop indexes both lists by the same position.
    ASSERT_EQ(r.filas.size(), esperadas.size());
    for (int i = 0; i < r.filas.size(); ++i) {
        const auto& [tdo, cat, debito, credito] = esperadas[i];
        EXPECT_EQ(r.filas[i].tdo_codigo, tdo) << i;
        EXPECT_EQ(r.filas[i].cat_codigo, cat) << i;
        EXPECT_DOUBLE_EQ(r.filas[i].debito, debito) << i;
        EXPECT_DOUBLE_EQ(r.filas[i].credito, credito) << i;
    }

    CriterioGeneracion k = marzo();
    // FC is an invoice type, so it is refused by its kind before any line is summarised.
    k.tdo_codigo = "FC";
    EXPECT_EQ(prueba::rechazo([&] { ResumirLineasContables(c(), OrigenDevoluciones(), k); }),
              kTipoNoDevolucionGeneracion);
    k.tdo_codigo = "dw";
    EXPECT_EQ(ResumirLineasContables(c(), OrigenDevoluciones(), k).filas.size(), 2);

    const qint64 n = GenerarEntradaContable(c(), OrigenDevoluciones(), marzo(), r);
    const auto e = LeerEntradaDiario(c(), "01", "DG", n);
    EXPECT_EQ(e->concepto, "GENERADO DESDE El MODULO DE FACTURACION");
    // Debits are 100 + 30 = 130 and credits 60 + 40 + 30 = 130, covering return 1 of DV and return
    // 1 of DW.
    EXPECT_DOUBLE_EQ(e->totalDebito, 130);
    EXPECT_DOUBLE_EQ(e->totalCredito, 130);
    EXPECT_EQ(contar(dev, "dev_entrada_generada = 'S'"), 2);
    EXPECT_EQ(contar(dev, "dev_codigo = 2 and dev_entrada_generada = 'S'"), 0);
    // Three lines of DV 1 and two of DW 1. The line of return 2 marked by hand above carries no
    // number of this entry, so it is not counted.
    EXPECT_EQ(contar("facturas_detalle_contable", "tdc_estado = 'G' and dig_codigo = " +
                                                      QString::number(n)),
              5);
    EXPECT_TRUE(OrigenDevoluciones().mensajeFallo("x").startsWith(
        "Proceso cancelado debido al siguiente error: "));
}

// An invoice an older version posted with lines of 25.00 / 24.99 makes no entry: the generation
// refuses before it writes or numbers anything, and the lines stay free for the correction
// screen. With the invoice's difference taken back, the same lines generate.
TEST_P(Generacion, LinesThatDoNotBalanceMakeNoEntry)
{
    documento("FT", 1, QDate(2025, 3, 5), {{"1101", 25.00, 0}, {"4101", 0, 24.99}}, "A",
              "facturas");
    // Summarising does not compare the two sides; the difference is found when the entry is
    // generated.
    const ResumenGeneracion buscado = ResumirLineasContables(c(), OrigenFacturacion(), marzo());
    try {
        GenerarEntradaContable(c(), OrigenFacturacion(), marzo(), buscado);
        ADD_FAILURE() << "an unbalanced entry was written";
    } catch (const db::Error& e) {
        // The message ends with the difference, 25.00 - 24.99 = 0.01.
        EXPECT_EQ(e.text(), kNoBalanceada + "0.01");
    }
    EXPECT_EQ(contar("diario_general"), 0);
    EXPECT_EQ(contar("diario_general_detalle"), 0);
    EXPECT_EQ(contar("facturas_detalle_contable", "tdc_estado = 'A'"), 2);
    EXPECT_EQ(contar("facturas", "coalesce(fac_entrada_generada, 'N') = 'S'"), 0);

    ejecutar("update facturas_detalle_contable set tdc_credito = 25 where tdc_item = 2");
    // The lines are summarised again because the earlier summary was taken while the credit was
    // still 24.99.
    EXPECT_EQ(GenerarEntradaContable(c(), OrigenFacturacion(), marzo(),
                                     ResumirLineasContables(c(), OrigenFacturacion(), marzo())),
              1);  // the number the refusal did not take
    EXPECT_EQ(contar("facturas_detalle_contable", "tdc_estado = 'G'"), 2);
}

}  // namespace
