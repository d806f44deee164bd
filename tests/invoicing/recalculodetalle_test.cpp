/*
 * Checks how the accounting lines of returns and invoices are rebuilt, first by calling
 * RecalcularDetalleContable directly and then through the correction form. The fixture seeds the
 * ledger accounts and two return types. Its helpers store returns and old lines, and the rows
 * found afterwards are read back as short strings that the tests compare in order. Besides the new
 * lines, the tests pin down what must stay as it was: documents with a line in state "G", pending
 * returns, and everything when nothing is selected or a question is declined.
 */
#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "invoicing/recalculodetalle.h"
#include "invoicing/screens/upromodificaciondetallecontable.h"
#include "ledger/correcciondetalle.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// Returns of a receivable type "DV" (sales account 4101) and a cash type "DC" (4102), the ledger
// parameters naming one account per purpose.
class RecalculoDetalle : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base set-up goes first, so the company and location set below are the values that
        // hold when the test body runs.
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        // The table is emptied so that the row inserted next is the only set of ledger parameters,
        // whatever was stored before. The three-letter accounts in that row are the ones the
        // expected lines show, for example CXC and DES.
        ejecutar("delete from parametros_con");
        prueba::insertarFila(c(), "parametros_con",
                             {{"cia_codigo", "01"},
                              {"cat_efectivo", "EFE"},
                              {"cat_cxc_clientes", "CXC"},
                              {"cat_descto_ventas", "DES"},
                              {"cat_itbis_retenido", "ITB"},
                              {"cat_inventario", "INV"},
                              {"cat_costo_ventas_credito", "CVC"},
                              {"cat_costo_ventas_contado", "CVO"}});
        // Both types are of kind "DV" and differ only in the receivable flag and the account. With
        // "S" the net is expected on CXC, with "N" on EFE. The first tuple fixes the element type,
        // so the second can be plain braces.
        for (const auto& [tdo, cxc, cuenta] : {std::tuple{"DV", "S", "4101"}, {"DC", "N", "4102"}}) {
            prueba::tipoDocumento(c(), {.tdo = tdo, .tipo = "DV", .entradaSalida = "E"});
            ejecutar(QString("update tipos_documentos set tdo_afecta_cxc = '%1', cat_codigo = '%2'"
                             " where tdo_codigo = '%3'")
                         .arg(cxc, cuenta, tdo));
        }
    }
    // Stores one return exactly as told, without checking that net equals gross less discount plus
    // tax, so a test can store amounts that disagree. The date is the last day of filtro's range,
    // so selecting these returns also shows that the upper bound is inclusive. State "A" is the
    // one the rebuild takes.
    void devolucion(const QString& tdo, qint64 n, double bruto, double descuento, double impuesto,
                    double neto, double costo, const QString& estado = "A")
    {
        prueba::insertarFila(c(), "devoluciones_ventas",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo},
                              {"dev_codigo", n}, {"dev_fecha", QDate(2025, 5, 10)},
                              {"dev_bruto", bruto}, {"dev_descuento", descuento},
                              {"dev_impuesto", impuesto}, {"dev_neto", neto}, {"dev_costo", costo},
                              {"dev_estado", estado}});
    }
    // Writes a line on account VIEJA with a debit of 1.00 and no credit, which no rebuild here
    // would produce, so a surviving old line is easy to tell from a new one. The number of the
    // return goes into fac_codigo, the column that invoices use too.
    void lineaVieja(const QString& tdo, qint64 n, int item, const QString& estado)
    {
        prueba::insertarFila(c(), "facturas_detalle_contable",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", tdo},
                              {"fac_codigo", n}, {"tdc_item", item}, {"cat_codigo", "VIEJA"},
                              {"tdc_debito", 1.0}, {"tdc_credito", 0.0}, {"tdc_estado", estado}});
    }
    // Gives each stored line as "item account debit/credit state", for example "1 CXC 0.00/1062.00
    // P". Ordering by item makes gaps or leftovers in the numbering show up in a comparison. The
    // account is trimmed so that padding from the column does not matter, and amounts are compared
    // at two decimals.
    QStringList lineas(const QString& tdo, qint64 n)
    {
        QStringList r;
        db::Query q(c());
        q.sql("select * from facturas_detalle_contable where tdo_codigo = :tdo and fac_codigo = :n")
            .sql(" order by tdc_item")
            .bind("tdo", tdo)
            .bind("n", n)
            .open();
        for (const db::Row& f : q.rows())
            r << QString("%1 %2 %3/%4 %5")
                     .arg(f.integer("tdc_item"))
                     .arg(f.str("cat_codigo").trimmed())
                     .arg(f.dbl("tdc_debito"), 0, 'f', 2)
                     .arg(f.dbl("tdc_credito"), 0, 'f', 2)
                     .arg(f.str("tdc_estado"));
        return r;
    }
    // Selects returns, not invoices, of one type from 1 to 10 May 2025. The document number is
    // left at its default, so the range decides; a test that wants a single document sets numero
    // itself.
    static FiltroRecalculoDetalle filtro(const QString& tdo)
    {
        return {.loc_codigo = "01", .tdo_codigo = tdo, .desde = QDate(2025, 5, 1),
                .hasta = QDate(2025, 5, 10), .facturas = false};
    }
};
QUIMBO_EN_MOTORES(RecalculoDetalle);

// Every line balances; conditional lines come and go with their amounts; documents with a line
// in a journal entry, pending ones and others' numbers are never touched.
TEST_P(RecalculoDetalle, ReturnsAreRebuiltBalancedAndOnlyWhereNothingIsTaken)
{
    // With all five amounts present this return yields the full six lines. The net is 1000 - 100 +
    // 162 = 1062, and both sides add up to 1762: 162 + 1000 + 600 against 1062 + 100 + 600.
    devolucion("DV", 1, 1000, 100, 162, 1062, 600);
    devolucion("DV", 2, 1000, 0, 0, 1000.01, 0);  // stored net a cent above its parts
    devolucion("DV", 3, 500, 0, 0, 500, 0);
    // One line in state "G" is enough to keep the whole document out: its "P" line has to survive
    // as well, although the return itself is in state "A" and within the dates.
    lineaVieja("DV", 3, 1, "G");
    lineaVieja("DV", 3, 2, "P");
    // A return that is itself in state "P" is not selected, so it must end without lines.
    devolucion("DV", 4, 700, 0, 0, 700, 0, "P");
    devolucion("DC", 5, 1000, 0, 0, 1000, 0);
    for (int i = 1; i <= 5; ++i) lineaVieja("DC", 5, i, i == 1 ? "A" : "P");

    // Each progress call is packed into one number, done times ten plus total: 12 means 1 of 2 and
    // 22 means 2 of 2. The total counts only the documents being rebuilt, so returns 3 and 4 are
    // not in it.
    QList<int> avance;
    EXPECT_EQ(RecalcularDetalleContable(c(), filtro("DV"), [&](int hechos, int total) {
                  avance << hechos * 10 + total;
              }),
              2);
    EXPECT_EQ(avance, QList<int>({12, 22}));
    EXPECT_EQ(lineas("DV", 1), QStringList({"1 CXC 0.00/1062.00 P", "2 DES 0.00/100.00 P",
                                            "3 ITB 162.00/0.00 P", "4 4101 1000.00/0.00 P",
                                            "5 CVC 0.00/600.00 P", "6 INV 600.00/0.00 P"}));
    // The extra cent goes to the sales line, 1000.01 where the stored gross is 1000, because the
    // net is taken as it stands and the entry has to balance. Zero discount, tax and cost give no
    // line, and the numbering closes up.
    EXPECT_EQ(lineas("DV", 2), QStringList({"1 CXC 0.00/1000.01 P", "2 4101 1000.01/0.00 P"}));
    EXPECT_EQ(lineas("DV", 3), QStringList({"1 VIEJA 1.00/0.00 G", "2 VIEJA 1.00/0.00 P"}));
    EXPECT_TRUE(lineas("DV", 4).isEmpty());

    // One number of a cash type: its old lines 3 to 5 go, the posted line becomes pending.
    FiltroRecalculoDetalle f = filtro("DC");
    f.numero = 5;
    // The progress callback is optional; without it the return value is still the number of
    // documents rebuilt.
    EXPECT_EQ(RecalcularDetalleContable(c(), f), 1);
    EXPECT_EQ(lineas("DC", 5), QStringList({"1 EFE 0.00/1000.00 P", "2 4102 1000.00/0.00 P"}));
}

// A credit return of a customer whose type names its receivable account is rebuilt onto that
// account, the one its sale booked; a cash return keeps the cash account.
TEST_P(RecalculoDetalle, ACreditReturnIsRebuiltOntoTheAccountOfTheCustomersType)
{
    prueba::insertarFila(c(), "tipos_clientes", {{"cia_codigo", "01"}, {"tcl_codigo", "TC"},
                                                 {"tcl_descripcion", "TIPO"}, {"cat_codigo", "CXT"}});
    prueba::insertarFila(c(), "clientes", {{"cia_codigo", "01"}, {"clt_codigo", "C1"},
                                           {"clt_nombres", "JUAN"}, {"tcl_codigo", "TC"},
                                           {"clt_estado", "A"}});
    devolucion("DV", 1, 30.30, 0, 5.45, 35.75, 0);
    devolucion("DC", 2, 10.10, 0, 1.82, 11.92, 0);
    // The devolucion helper stores no customer, so both returns get theirs here, before the
    // rebuild reads it. Sharing one customer leaves the document type as the reason for the
    // different accounts.
    ejecutar("update devoluciones_ventas set clt_codigo = 'C1'");
    EXPECT_EQ(RecalcularDetalleContable(c(), filtro("DV")), 1);
    EXPECT_EQ(RecalcularDetalleContable(c(), filtro("DC")), 1);
    // The receivable line carries CXT from the customer's type in place of the general CXC. The
    // debits 5.45 + 30.30 meet the net of 35.75.
    EXPECT_EQ(lineas("DV", 1), QStringList({"1 CXT 0.00/35.75 P", "2 ITB 5.45/0.00 P",
                                            "3 4101 30.30/0.00 P"}));
    EXPECT_EQ(lineas("DC", 2), QStringList({"1 EFE 0.00/11.92 P", "2 ITB 1.82/0.00 P",
                                            "3 4102 10.10/0.00 P"}));
}

// An empty selection is reported as an error and not as a count of zero, so a caller cannot take
// it for a finished run. The second half sets the facturas flag, which moves the selection from
// returns to invoices.
TEST_P(RecalculoDetalle, NothingSelectedWritesNothingAndInvoicesTakeTheInvoiceRule)
{
    devolucion("DV", 1, 100, 0, 0, 100, 0);
    FiltroRecalculoDetalle f = filtro("DV");
    // A range of a single day after the return's date of 10 May, so the only candidate falls
    // outside it.
    f.desde = f.hasta = QDate(2025, 6, 1);
    try {
        RecalcularDetalleContable(c(), f);
        // Reached only when nothing was thrown; without it a silent return would let the test
        // pass.
        ADD_FAILURE() << "sin registros";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), kRecalculoSinRegistros);
    }
    EXPECT_TRUE(lineas("DV", 1).isEmpty());

    // A posted credit invoice without lines gets them by the invoice rule.
    prueba::tipoDocumento(c(), {.tdo = "FT", .tipo = "FT", .entradaSalida = "S"});
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'FT'");
    prueba::insertarFila(c(), "facturas",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                          {"fac_codigo", 1}, {"fac_fecha", QDate(2025, 5, 2)}, {"fac_neto", 118.0},
                          {"fac_subtotal", 100.0}, {"fac_impuesto", 18.0}, {"fac_estado", "A"}});
    // The dates of filtro still apply, and the invoice of 2 May lies inside them.
    FiltroRecalculoDetalle ft = filtro("FT");
    ft.facturas = true;
    EXPECT_EQ(RecalcularDetalleContable(c(), ft), 1);
    EXPECT_FALSE(lineas("FT", 1).isEmpty());
}

// The invoice form: the location is typed, a document in an entry shows no line, and
// "Recalcular" checks its criteria, asks twice and rebuilds.
TEST_P(RecalculoDetalle, InvoiceFormCorrectsAndRebuilds)
{
    devolucion("DV", 1, 100, 0, 0, 100, 0);
    lineaVieja("DV", 1, 1, "G");
    devolucion("DV", 2, 100, 0, 0, 100, 0);
    TFProModificacionDetalleContable p;
    EXPECT_FALSE(p.editfac_fecha->isReadOnly());
    p.editTdo_codigo->setText("DV");
    p.editfac_codigo->setText("1");
    // The handler runs inside ui::guarded, whose result tells whether it went through: the checks
    // below expect false when a criterion is missing and true when the click ran to its end.
    ui::guarded([&] { p.editfac_codigoExit(); });
    EXPECT_TRUE(p.sgDetalleContable->isRowEmpty(0));  // no location yet
    p.editloc_codigo->setText("01");
    ui::guarded([&] { p.editfac_codigoExit(); });
    // With the location typed, the same number is found but has a line in state "G", so the user
    // gets a message and the grid stays empty.
    EXPECT_EQ((*mensajes)->last(), kEntradaGenerada);
    EXPECT_TRUE(p.sgDetalleContable->isRowEmpty(0));

    // Clearing the number turns the recalculation into one over a date range; the type and the
    // location typed above stay as criteria. The start date is asked for before the end date.
    p.editfac_codigo->clear();
    EXPECT_FALSE(ui::guarded([&] { p.btnRecalcularClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Debe digitar una fecha de inicio");
    p.editfac_fecha->setDate(QDate(2025, 5, 1));
    EXPECT_FALSE(ui::guarded([&] { p.btnRecalcularClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Debe digitar una fecha final");
    p.editfechafin->setDate(QDate(2025, 5, 31));
    (*mensajes)->answer(true);
    (*mensajes)->answer(false);
    // The answers are queued before the click, yes to the first question and no to the second.
    // Declining is a normal end, so the click still succeeds, but nothing may have been written.
    ASSERT_TRUE(ui::guarded([&] { p.btnRecalcularClick(); }));
    EXPECT_TRUE(lineas("DV", 2).isEmpty());
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    ASSERT_TRUE(ui::guarded([&] { p.btnRecalcularClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_EQ(lineas("DV", 2), QStringList({"1 CXC 0.00/100.00 P", "2 4101 100.00/0.00 P"}));
    // The date range covers return 1 too, yet its "G" line is left alone, as when the function is
    // called directly.
    EXPECT_EQ(lineas("DV", 1), QStringList({"1 VIEJA 1.00/0.00 G"}));
    // The progress bar has to be back at zero once the process ends.
    EXPECT_EQ(p.Gauge1->value(), 0);
}

}  // namespace
