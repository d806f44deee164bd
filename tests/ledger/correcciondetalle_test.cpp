/*
 * Drives the screens that correct the accounting lines of a stored document against a test
 * database, then reads the tables back to see what was kept. A test fills in the document's type
 * and number, calls the exit handler that loads it, edits grid cells and calls the save handler.
 * Outcomes show in the result of the guarded call, in the last message logged and in the stored
 * rows. The fixture's three lines are the starting state, so the expected totals, dates and row
 * counts depend on them.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/context/globals.h"
#include "invoicing/screens/upromodificaciondetallecontable.h"
#include "ledger/correcciondetalle.h"
#include "ledger/mayor_fixture.h"
#include "ledger/screens/umodificadetallecontable.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"

namespace {

// Receivable document "IN" 7 with three lines: 1101 debit 100, 4101 credit 60, 2101 credit 40.
class CorreccionDetalle : public prueba::Mayor {
  protected:
    void SetUp() override
    {
        Mayor::SetUp();
        cuenta("1102", "11", "D", "1");
        // The lines balance, 100 against 60 + 40, so the document loads without a difference. This
        // one alone starts in state "A", which lets a save be seen to turn it into "P".
        linea(7, 1, "1101", 100, 0, "A");
        linea(7, 2, "4101", 0, 60, "P");
        linea(7, 3, "2101", 0, 40, "P");
    }
    // Inserts straight into the table, past the screen and its rules. Company, location, type "IN"
    // and date are fixed, so rows differ only by the arguments.
    void linea(qint64 n, int item, const QString& cat, double debito, double credito,
               const QString& estado)
    {
        prueba::insertarFila(c(), "transacciones_cxc_contable",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "IN"},
                              {"cxc_codigo", n}, {"tdc_item", item}, {"tdc_fecha", QDate(2025, 2, 3)},
                              {"cat_codigo", cat}, {"tdc_debito", debito}, {"tdc_credito", credito},
                              {"tdc_estado", estado}});
    }
    // Gives each stored line as "item account debit/credit state", for example "2 2101 0/100 P",
    // in item order so whole lists can be compared. Rows are picked by document number alone, not
    // by company or type.
    QStringList guardadas(qint64 n = 7)
    {
        QStringList r;
        db::Query q(c());
        q.sql("select * from transacciones_cxc_contable where cxc_codigo = :n order by tdc_item")
            .bind("n", n)
            .open();
        for (const db::Row& f : q.rows())
            r << QString("%1 %2 %3/%4 %5")
                     .arg(f.integer("tdc_item"))
                     .arg(f.str("cat_codigo").trimmed())
                     .arg(f.dbl("tdc_debito"))
                     .arg(f.dbl("tdc_credito"))
                     .arg(f.str("tdc_estado"));
        return r;
    }
    // Calls the exit handler itself, since setting the text does not move the focus. The result of
    // the guarded call is dropped, so a load that fails shows only in the checks the caller makes
    // next.
    void cargar(TFModificaDCCuentasporCobrar& p, qint64 n = 7)
    {
        p.editTdo_codigo->setText("IN");
        p.editfac_codigo->setText(QString::number(n));
        ui::guarded([&] { p.editfac_codigoExit(); });
    }
};
QUIMBO_EN_MOTORES(CorreccionDetalle);

// The difference and "Grabar" follow every change; amounts count to the cent.
TEST_P(CorreccionDetalle, TotalsDifferenceAndSaveFollowTheGrid)
{
    TFModificaDCCuentasporCobrar p;
    cargar(p);
    // Cells are addressed column first, then row: 0 is the account, 1 its description, 2 the cost
    // centre, 3 the debit and 4 the credit. The description is not in the fixture's rows, so
    // finding it here shows that loading looked it up.
    ASSERT_EQ(p.sgDetalleContable->cells(1, 0), "CTA 1101");
    EXPECT_EQ(p.editfac_fecha->date(), QDate(2025, 2, 3));
    EXPECT_TRUE(p.editfac_fecha->isReadOnly());
    // The difference is debits less credits, and the edits build on each other, so their order
    // matters. 90 against 60 + 40 gives -10.00; lowering the first credit to 50 balances at 90;
    // 110 against 90 gives 20.00; 90.004 counts as 90.00 and balances again. The struct names the
    // row before the column, the reverse of the grid's calls.
    struct Caso {
        int fila, columna;
        const char* texto;
        const char* diferencia;
        const char* color;
        bool grabar;
    } casos[] = {{0, 3, "90", "-10.00", "red", false},
                 {1, 4, "50", "", "", true},
                 {0, 3, "110", "20.00", "blue", false},
                 {0, 3, "90.004", "", "", true}};  // counted to the cent
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto);
        ASSERT_TRUE(p.sgDetalleContable->enterText(k.columna, k.fila, k.texto));
        EXPECT_EQ(p.lbldiferencia->text(), k.diferencia);
        EXPECT_TRUE(p.lbldiferencia->styleSheet().contains(k.color));
        EXPECT_EQ(p.btnGrabar->isEnabled(), k.grabar);
    }
    // Letters in an amount are refused, the cell keeps them.
    EXPECT_FALSE(p.sgDetalleContable->enterText(3, 0, "diez"));
    // Replaces the refused text and puts back the loaded amounts, so the next step starts from 100
    // against 60 + 40.
    p.sgDetalleContable->setCells(3, 0, "100.00");
    p.sgDetalleContable->setCells(4, 1, "60.00");

    // The middle account blanked: two lines 1 and 2, line 3 gone, the posted line pending again.
    p.sgDetalleContable->setCells(0, 1, QString());
    // Row 1 keeps its credit of 60 but has no account, so it is neither stored nor counted: the
    // save goes through with 100 debit against 100 credit.
    p.sgDetalleContable->setCells(3, 2, QString());
    p.sgDetalleContable->setCells(4, 2, "100.00");
    ASSERT_TRUE(p.btnGrabar->isEnabled());
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_EQ(guardadas(), QStringList({"1 1101 100/0 P", "2 2101 0/100 P"}));

    // Every row removed and saved: every line deleted.
    cargar(p);
    // Deleting acts on the current row, so row 0 is selected anew each time; the rows below move
    // up until none is left.
    while (!p.sgDetalleContable->isRowEmpty(0)) {
        p.sgDetalleContable->setCurrent(0, 0);
        p.sgDetalleContable->deleteCurrentRow();
    }
    // With no lines both totals are zero, which counts as balanced, so the save stays open and can
    // empty the document.
    EXPECT_EQ(p.lblDebito->text(), "0.00");
    ASSERT_TRUE(p.btnGrabar->isEnabled());
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_TRUE(guardadas().isEmpty());
}

// Accounts and cost centres are checked as the cell is left; a document with any line in a
// journal entry shows its lines and is never stored, also when it became so after loading.
TEST_P(CorreccionDetalle, CellChecksAndDocumentsInAnEntry)
{
    TFModificaDCCuentasporCobrar p;
    cargar(p);
    struct Caso {
        int columna;
        const char* texto;
        const char* mensaje;
    } casos[] = {{0, "9999", "Cuenta no encontrada en el catalogo."},
                 {0, "11", "Esta Cuenta no es tipo detalle."},
                 {2, "ZZ", "Centro de costo no encontrado."}};
    // Row 3 is the first one below the loaded lines, so these entries leave the document's own
    // lines alone.
    for (const Caso& k : casos) {
        EXPECT_FALSE(p.sgDetalleContable->enterText(k.columna, 3, k.texto)) << k.texto;
        EXPECT_EQ((*mensajes)->last(), k.mensaje);
        // Clears the rejected entry so that the save further down is refused for the journal entry
        // and not for a bad code.
        p.sgDetalleContable->setCells(k.columna, 3, QString());
    }

    // Taken by another workstation after loading: refused, nothing written.
    ejecutar("update transacciones_cxc_contable set tdc_estado = 'G' where tdc_item = 2");
    ASSERT_TRUE(p.btnGrabar->isEnabled());
    EXPECT_FALSE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ((*mensajes)->last(),
              "Proceso cancelado debido al siguiente mensaje: " + kEntradaGenerada);
    EXPECT_EQ(guardadas().size(), 3);

    // Loaded again: the message, the lines shown, and no balance opens "Grabar".
    cargar(p);
    EXPECT_EQ((*mensajes)->last(), kEntradaGenerada);
    EXPECT_EQ(p.sgDetalleContable->cells(0, 2), "2101");
    // Typing the 40 that is already there keeps the lines balanced, so the button can only be
    // closed because of the journal entry.
    ASSERT_TRUE(p.sgDetalleContable->enterText(4, 2, "40"));
    EXPECT_FALSE(p.btnGrabar->isEnabled());

    // A document without lines asks first; No leaves the grid empty.
    (*mensajes)->answer(false);
    // The answer is set before loading because the question is asked inside the exit handler.
    cargar(p, 8);
    EXPECT_EQ((*mensajes)->last(),
              "Esta transacción no tiene detalle contable. Desea continuar de todos modos?");
    EXPECT_TRUE(p.sgDetalleContable->isRowEmpty(0));

    // The rule refuses unbalanced lines whatever the screen did.
    EXPECT_THROW(GrabarDetalleCorreccion(c(), {"transacciones_cxc_contable", "cxc_codigo"},
                                         {"01", "01", "IN", 9}, QDate(2025, 2, 3),
                                         {{"1101", {}, {}, 10, 0}}),
                 db::Error);
}

// Lines added to a document without lines take the document's own date, never the date of the
// document loaded before; a document that does not exist has no date and nothing is stored.
TEST_P(CorreccionDetalle, LinesAddedToADocumentWithoutLinesTakeItsOwnDate)
{
    cuenta("1301", "11", "D", "1");
    // Receivable IN-8 without lines: its first instalment row gives the date.
    for (const auto& [item, fecha] : {std::pair{2, QDate(2025, 7, 10)}, {1, QDate(2025, 6, 10)}})
        prueba::insertarFila(c(), "transacciones_cxc",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "IN"},
                              {"cxc_codigo", 8},
                              {"cxc_item", item},
                              {"cxc_fecha", fecha},
                              {"cxc_estado", "A"}});
    // Every document here has a date of its own, so one taken from the wrong document or table
    // would show.
    prueba::insertarFila(c(), "transacciones_inv",
                         {{"cia_codigo", "01"},
                          {"loc_codigo", "01"},
                          {"tdo_codigo", "EN"},
                          {"tri_codigo", 5},
                          {"tri_fecha", QDate(2025, 3, 17)},
                          {"tri_estado", "A"}});
    prueba::insertarFila(c(), "devoluciones_ventas",
                         {{"cia_codigo", "01"},
                          {"loc_codigo", "01"},
                          {"tdo_codigo", "DV"},
                          {"dev_codigo", 3},
                          {"dev_fecha", QDate(2025, 4, 22)},
                          {"dev_estado", "A"}});
    // Types a balanced pair of lines, debit in row 0 and credit in row 1, on any screen derived
    // from the common form. A failed ASSERT leaves only this lambda; the calling test goes on.
    const auto anotar = [](TFormaModificaDetalleContable& p, const QString& debe,
                           const QString& haber, const QString& monto) {
        p.sgDetalleContable->setRowCount(3);
        EXPECT_TRUE(p.sgDetalleContable->enterText(0, 0, debe));
        EXPECT_TRUE(p.sgDetalleContable->enterText(3, 0, monto));
        EXPECT_TRUE(p.sgDetalleContable->enterText(0, 1, haber));
        EXPECT_TRUE(p.sgDetalleContable->enterText(4, 1, monto));
        ASSERT_TRUE(p.btnGrabar->isEnabled());
    };
    // Table and column names cannot be bound as parameters, so they are joined into the text; the
    // document number is bound.
    const auto fechas = [this](const QString& tabla, const QString& numero, qint64 n) {
        db::Query q(c());
        q.sql("select tdc_fecha from " + tabla + " where " + numero + " = :n order by tdc_item")
            .bind("n", n)
            .open();
        QList<QDate> l;
        for (const db::Row& r : q.rows()) l << r.date("tdc_fecha");
        return l;
    };

    {
        SCOPED_TRACE("receivable, after a document with lines");
        TFModificaDCCuentasporCobrar p;
        // Loading document 7 first leaves 3 February in the date field, which would be stored with
        // document 8's lines if the second load did not replace it.
        cargar(p);
        ASSERT_EQ(p.editfac_fecha->date(), QDate(2025, 2, 3));
        (*mensajes)->answer(true);
        cargar(p, 8);
        EXPECT_EQ(p.editfac_fecha->date(), QDate(2025, 6, 10));
        anotar(p, "1101", "2101", "73.45");
        ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
        EXPECT_EQ(guardadas(8), QStringList({"1 1101 73.45/0 P", "2 2101 0/73.45 P"}));
        EXPECT_EQ(fechas("transacciones_cxc_contable", "cxc_codigo", 8),
                  QList<QDate>({QDate(2025, 6, 10), QDate(2025, 6, 10)}));
    }
    {
        SCOPED_TRACE("inventory, fresh screen");
        TFModificaDCInventario p;
        p.editTdo_codigo->setText("EN");
        p.editfac_codigo->setText("5");
        (*mensajes)->answer(true);
        ASSERT_TRUE(ui::guarded([&] { p.editfac_codigoExit(); }));
        EXPECT_EQ(p.editfac_fecha->date(), QDate(2025, 3, 17));
        // The amount is typed with a thousands separator and must be stored as 1204.19.
        anotar(p, "1301", "2101", "1,204.19");
        ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
        EXPECT_EQ(fechas("transacciones_inv_contable", "tri_codigo", 5),
                  QList<QDate>({QDate(2025, 3, 17), QDate(2025, 3, 17)}));
        // Only the debit line matches; the other line carries the amount as a credit.
        EXPECT_EQ(contar("transacciones_inv_contable", "tdc_debito = 1204.19"), 1);
    }
    {
        SCOPED_TRACE("invoice form, a return without lines");
        TFProModificacionDetalleContable p;
        p.editloc_codigo->setText("01");
        p.editTdo_codigo->setText("DV");
        p.editfac_codigo->setText("3");
        ASSERT_TRUE(ui::guarded([&] { p.editfac_codigoExit(); }));
        EXPECT_EQ(p.editfac_fecha->date(), QDate(2025, 4, 22));
        EXPECT_FALSE(p.editfac_fecha->isReadOnly());
    }
    {
        SCOPED_TRACE("a document that does not exist");
        TFModificaDCCuentasporCobrar p;
        cargar(p);
        (*mensajes)->answer(true);
        cargar(p, 99);
        EXPECT_TRUE(p.editfac_fecha->isBlank());
        // The lines balance, so the button opens even without a date; the missing date is caught
        // when saving.
        anotar(p, "1101", "2101", "10.10");
        EXPECT_FALSE(ui::guarded([&] { p.btnGrabarClick(); }));
        EXPECT_EQ((*mensajes)->last(),
                  "Proceso cancelado debido al siguiente mensaje: Debe especificar una fecha.");
        EXPECT_TRUE(guardadas(99).isEmpty());
    }
}

}  // namespace
