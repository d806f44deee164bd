#include <gtest/gtest.h>

#include "core/globals.h"
#include "ledger/generacion.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "support/rechazo.h"

namespace {

class Generacion : public prueba::Mayor {
  protected:
    // A posted inventory document with its accounting lines (account, debit, credit).
    void documento(const QString& tdo, qint64 numero, const QDate& fecha,
                   const QList<std::tuple<QString, double, double>>& lineas,
                   const QString& estado = "A", const QString& tabla = "transacciones_inv")
    {
        const bool factura = tabla == "facturas";
        const QString pre = factura ? "fac" : "tri";
        prueba::insertarFila(c(), tabla,
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo},
                              {pre + "_codigo", numero}, {pre + "_fecha", fecha},
                              {pre + "_estado", estado}});
        int item = 0;
        for (const auto& [cuenta, debito, credito] : lineas)
            prueba::insertarFila(
                c(), factura ? "facturas_detalle_contable" : "transacciones_inv_contable",
                {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo},
                 {pre + "_codigo", numero}, {"tdc_item", ++item}, {"tdc_fecha", fecha},
                 {"cat_codigo", cuenta}, {"tdc_debito", debito}, {"tdc_credito", credito},
                 {"tdc_estado", "A"}});
    }
    CriterioGeneracion marzo(OrigenGeneracion o = OrigenGeneracion::Inventario) const
    {
        CriterioGeneracion k;
        k.origen = o;
        k.cdi_codigo = "DG";
        k.pfi_ano = 2025;
        k.dpf_codigo = 3;
        k.desde = QDate(2025, 3, 1);
        k.hasta = QDate(2025, 3, 31);
        return k;
    }
};
QUIMBO_EN_MOTORES(Generacion);

TEST_P(Generacion, LinesAreSummarisedPerTypeAndAccountWithOneSidePerRow)
{
    documento("EN", 1, QDate(2025, 3, 5), {{"1101", 500, 0}, {"2101", 0, 300}});
    documento("EN", 2, QDate(2025, 3, 6), {{"1101", 0, 200}, {"2101", 0, 0}, {"9999", 7, 0}});
    documento("SA", 1, QDate(2025, 3, 7), {{"1101", 40, 0}});
    documento("EN", 3, QDate(2025, 3, 8), {{"1101", 1, 0}}, "P");   // not posted
    documento("EN", 4, QDate(2025, 4, 1), {{"1101", 2, 0}});        // other month

    const QList<FilaGeneracion> filas = ResumirLineasContables(c(), marzo());
    ASSERT_EQ(filas.size(), 4);
    EXPECT_EQ(filas[0].cat_codigo, "1101");
    EXPECT_DOUBLE_EQ(filas[0].debito, 500);
    EXPECT_DOUBLE_EQ(filas[0].credito, 0);
    EXPECT_DOUBLE_EQ(filas[1].debito, 0);
    EXPECT_DOUBLE_EQ(filas[1].credito, 200);
    EXPECT_EQ(filas[2].cat_codigo, "2101");
    EXPECT_EQ(filas[3].tdo_codigo, "SA");

    CriterioGeneracion k = marzo();
    k.tdo_codigo = "sa";
    EXPECT_EQ(ResumirLineasContables(c(), k).size(), 1);
    k.cdi_codigo.clear();
    EXPECT_EQ(prueba::rechazo([&] { ResumirLineasContables(c(), k); }),
              "Debe especificar un codigo de diario.");

    GrabarEntradasStaging(c(), marzo(), filas);
    GrabarEntradasStaging(c(), marzo(), filas);
    EXPECT_EQ(contar("entradas_diario"), 4);
    EXPECT_EQ(LineasImpresionStaging(c(), marzo()).size(), 4);
}

TEST_P(Generacion, GeneratingWritesAPendingEntryAndMarksWhatItSummarised)
{
    documento("EN", 1, QDate(2025, 3, 5), {{"1101", 500, 0}, {"2101", 0, 500}});
    documento("EN", 2, QDate(2025, 3, 9), {{"1101", 100, 0}, {"2101", 0, 100}});
    ejecutar("update transacciones_inv_contable set tdc_estado = 'R' where tri_codigo = 2"
             " and tdc_item = 2");
    const qint64 n = GenerarEntradaContable(c(), marzo());
    EXPECT_EQ(n, 1);
    const auto e = LeerEntradaDiario(c(), "01", "DG", n);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->estado, "P");
    EXPECT_EQ(e->concepto, "GENERADO DESDE El MODULO DE INVENTARIO");
    EXPECT_EQ(e->fecha, QDate(2025, 3, 31));
    EXPECT_DOUBLE_EQ(e->totalDebito, 600);
    EXPECT_DOUBLE_EQ(e->totalCredito, 600);
    EXPECT_EQ(contar("transacciones_inv", "tri_entrada_generada = 'S'"), 2);
    EXPECT_EQ(contar("transacciones_inv_contable", "tdc_estado = 'G'"), 3);
    EXPECT_EQ(contar("transacciones_inv_contable", "tdc_estado = 'R'"), 1);

    // Nothing left to summarise; the entry posts like any other.
    EXPECT_EQ(prueba::rechazo([&] { GenerarEntradaContable(c(), marzo()); }), kSinRegistros);
    CriterioMayorizacion k;
    k.fechaDesde = QDate(2025, 3, 1);
    k.fechaHasta = QDate(2025, 3, 31);
    EXPECT_EQ(MayorizarEntradas(c(), k), 2);
}

TEST_P(Generacion, InvoiceLinesOfOtherKindsStayButTheirDocumentsAreMarked)
{
    ejecutar("update tipos_documentos set tdo_tipo = 'FT' where tdo_codigo = 'FC'");
    ejecutar("update tipos_documentos set tdo_tipo = 'NC' where tdo_codigo = 'DV'");
    documento("FC", 1, QDate(2025, 3, 5), {{"1101", 50, 0}, {"4101", 0, 50}}, "A", "facturas");
    documento("DV", 1, QDate(2025, 3, 6), {{"4101", 10, 0}, {"1101", 0, 10}}, "A", "facturas");
    const qint64 n = GenerarEntradaContable(c(), marzo(OrigenGeneracion::Facturacion));
    EXPECT_EQ(LeerEntradaDiario(c(), "01", "DG", n)->concepto,
              "GENERADO DESDE El MODULO DE FACTURACION");
    EXPECT_EQ(contar("facturas", "fac_entrada_generada = 'S'"), 2);
    EXPECT_EQ(contar("facturas_detalle_contable", "tdc_estado = 'G' and tdo_codigo = 'FC'"), 2);
    EXPECT_EQ(contar("facturas_detalle_contable", "tdc_estado = 'A' and tdo_codigo = 'DV'"), 2);
}

TEST_P(Generacion, AnEntryTypedUnderTheCountersNextNumberIsSkipped)
{
    documento("EN", 1, QDate(2025, 3, 5), {{"1101", 500, 0}, {"2101", 0, 500}});
    entradaExistente("DG", 1);
    entradaExistente("DG", 2);
    const qint64 n = GenerarEntradaContable(c(), marzo());
    EXPECT_EQ(n, 3);
    EXPECT_EQ(LeerEntradaDiario(c(), "01", "DG", 3)->estado, "P");
    EXPECT_EQ(estado("DG", 1), "N");
}

}  // namespace
