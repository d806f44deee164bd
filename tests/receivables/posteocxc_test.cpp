/*
 * Exercises the posting of receivables documents against a database: what a receipt, credit note
 * or debit note does to invoice balances, payment dates and document states, and when posting is
 * refused. A typical test inserts invoice instalments, inserts a document whose lines point at
 * them, calls ActualizarTransaccionCxc and reads the rows back. Later tests cover the queries
 * around posting, such as open debt, pending applications and last payment date, as well as the
 * views, the invoice table keys and two connections posting at once. The company, location, user
 * and financing globals are set before each test, and the rows must exist before the call that
 * reads them.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/database/actualizacion.h"
#include "core/context/globals.h"
#include "core/schema.h"
#include "support/cxc_prueba.h"
#include "platform/db/query.h"
#include "receivables/consultascxc.h"
#include "receivables/posteocxc.h"
#include "receivables/transaccionescxc.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

using prueba::Aplicacion;
using prueba::balanceCxc;

// Shared ground for the tests: location 01 of company 01, the document types and one customer, C1.
// The tests add their own instalments and documents, so the expected figures can be worked out
// from the test body alone.
class PosteoCxc : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the lines after the globals already write through
        // c().
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        // Selects ordinary settlement by amount and discount. The financing test switches it on
        // after this point.
        gb_cia_financiera = false;
        prueba::tiposCxc(c());
        prueba::clienteCompleto(c(), {.clt = "C1"});
    }
    void TearDown() override
    {
        // The flag is a global and outlives the test object. Resetting it here also covers a test
        // that stops early on a failed ASSERT.
        gb_cia_financiera = false;
        prueba::BaseDatos::TearDown();
    }
    // Reads one row as it stands in the database. There is no ordering, so the condition has to
    // single out one row; callers add tdo_codigo because an invoice and the document that settles
    // it may share a number. The condition is pasted in as SQL text, so the caller writes the
    // quotes around string values.
    db::Row fila(const QString& tabla, const QString& condicion)
    {
        db::Query q(c());
        q.sql("select * from " + tabla + " where " + condicion).open();
        return q.row();
    }
};

// Table of cases, each with one invoice and one document with one line. It fixes the sign for each
// document type, the parts of a line that settle, and the point between 0.40 and 0.60 over the
// balance at which a warning comes back.
TEST_P(PosteoCxc, BalanceMovesByKindOfDocument)
{
    struct Caso {
        const char* nombre;
        QString tdo;
        double balance;
        // The invoice number is left out here and filled in by the loop.
        Aplicacion linea;
        double esperado;
        // Whether posting returns the warning text. It is a warning and not a refusal: the 60 cent
        // case still ends with the balance at -0.60 and the document in state A.
        bool sobreaplicado;
    };
    const Caso casos[] = {
        {"receipt: amount and discount settle, late charge does not", "RI", 100,
         {.pag = "01", .monto = 90, .descuento = 10, .cargo = 5}, 0, false},
        {"credit note lowers", "NC", 100, {.pag = "01", .monto = 30}, 70, false},
        {"debit note raises a settled row", "ND", 0, {.pag = "01", .monto = 50}, 50, false},
        {"bounced cheque raises like a debit note", "CD", 10, {.pag = "01", .monto = 25}, 35,
         false},
        {"40 cents over goes through silently", "RI", 100, {.pag = "01", .monto = 100.40},
         -0.40, false},
        {"60 cents over is reported", "RI", 100, {.pag = "01", .monto = 100.60}, -0.60, true},
    };
    qint64 n = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // A fresh number per case keeps the rows of earlier cases, which stay in the tables, out
        // of the later checks. The invoice and the document share the number and differ by type.
        ++n;
        prueba::cuota(c(), {.cxc = n, .pag = "01", .balance = k.balance});
        // The cases are const, so the line is copied before it is pointed at this case's invoice.
        Aplicacion a = k.linea;
        a.cxc = n;
        prueba::documentoCxc(c(), {.tdo = k.tdo, .cxc = n, .lineas = {a}});
        const QString aviso = ActualizarTransaccionCxc(c(), k.tdo, n);
        // Compared with a tolerance because results such as 100 - 100.40 have no exact binary
        // form.
        EXPECT_NEAR(balanceCxc(c(), "FT", n), k.esperado, 0.001);
        EXPECT_EQ(aviso.isEmpty(), !k.sobreaplicado) << aviso.toStdString();
        if (k.sobreaplicado) {
            EXPECT_EQ(aviso, "El monto aplicado es mayor que el balance pendiente para las "
                             "siguientes facturas: " +
                                 QString::number(n));
        }
        // Whatever its type, the posted document must end in state A and be marked authorised, and
        // its single line must be in state A too.
        const db::Row doc = fila("transacciones_cxc", QString("tdo_codigo = '%1' and cxc_codigo = %2")
                                                          .arg(k.tdo)
                                                          .arg(n));
        EXPECT_EQ(doc.str("cxc_estado"), "A");
        EXPECT_EQ(doc.str("cxc_autorizada"), "S");
        EXPECT_EQ(contar("transacciones_cxc_detalle",
                         QString("tdo_codigo = '%1' and cxc_codigo = %2 and dcc_estado = 'A'")
                             .arg(k.tdo)
                             .arg(n)),
                  1);
    }
}

// Two equal invoices, one paid by a receipt and one lowered by a credit note, show which side
// effects belong to a payment alone. Both documents are number 1 and are told apart by type.
TEST_P(PosteoCxc, ReceiptSetsPaymentDatesCreditNoteDoesNot)
{
    prueba::cuota(c(), {.cxc = 1, .pag = "01", .balance = 100, .vence = QDate(2026, 6, 1),
                        .mora = 12.5});
    prueba::cuota(c(), {.cxc = 2, .pag = "01", .balance = 100, .vence = QDate(2026, 6, 1),
                        .mora = 12.5});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 1, .fecha = QDate(2026, 6, 10),
                               .lineas = {{.cxc = 1, .pag = "01", .monto = 40}}});
    prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 1, .fecha = QDate(2026, 6, 20),
                               .lineas = {{.cxc = 2, .pag = "01", .monto = 40}}});
    ActualizarTransaccionCxc(c(), "RI", 1);
    ActualizarTransaccionCxc(c(), "NC", 1);

    const db::Row pagada = fila("transacciones_cxc", "tdo_codigo = 'FT' and cxc_codigo = 1");
    // The date is the receipt's own, and the delay counts from the due date: 1 June to 10 June is
    // 9 days. The pending late charge of 12.5 is cleared although the receipt pays only 40 of 100.
    EXPECT_EQ(pagada.date("cxc_fecha_ultimo_pago"), QDate(2026, 6, 10));
    EXPECT_EQ(pagada.toInt("cxc_dia_atrazo_pago"), 9);
    EXPECT_DOUBLE_EQ(pagada.dbl("cxc_mora_pendiente"), 0);

    const db::Row acreditada = fila("transacciones_cxc", "tdo_codigo = 'FT' and cxc_codigo = 2");
    // The credit note lowers the balance, 100 - 40 = 60, but leaves the payment date null and the
    // late charge at 12.5.
    EXPECT_TRUE(acreditada.isNull("cxc_fecha_ultimo_pago"));
    EXPECT_DOUBLE_EQ(acreditada.dbl("cxc_mora_pendiente"), 12.5);
    EXPECT_DOUBLE_EQ(acreditada.dbl("cxc_balance"), 60);

    // The credit note is dated 20 June and posted last, so a customer date of 10 June shows that
    // it did not touch the customer either.
    EXPECT_EQ(fila("clientes", "clt_codigo = 'C1'").date("clt_fecha_ultimo_pago"),
              QDate(2026, 6, 10));
}

// The delay is signed and not cut off at zero: paid on 25 June and due on 30 June gives -5.
TEST_P(PosteoCxc, EarlyPaymentGivesNegativeDelay)
{
    prueba::cuota(c(), {.pag = "01", .vence = QDate(2026, 6, 30)});
    prueba::documentoCxc(c(), {.fecha = QDate(2026, 6, 25), .lineas = {{.pag = "01", .monto = 10}}});
    ActualizarTransaccionCxc(c(), "RI", 1);
    EXPECT_EQ(fila("transacciones_cxc", "tdo_codigo = 'FT'").toInt("cxc_dia_atrazo_pago"), -5);
}

// A line with a blank instalment code falls on the first row that is not INI. Here that is item 2,
// which goes from 100 to 70, while items 1 and 3 keep their balances.
TEST_P(PosteoCxc, LineWithoutInstalmentTakesFirstRowOtherThanInitial)
{
    prueba::cuota(c(), {.item = 1, .pag = "INI", .balance = 0});
    prueba::cuota(c(), {.item = 2, .pag = "01", .balance = 100});
    prueba::cuota(c(), {.item = 3, .pag = "02", .balance = 100});
    prueba::documentoCxc(c(), {.lineas = {{.pag = "", .monto = 30}}});
    ActualizarTransaccionCxc(c(), "RI", 1);
    EXPECT_DOUBLE_EQ(balanceCxc(c(), "FT", 1, 1), 0);
    EXPECT_DOUBLE_EQ(balanceCxc(c(), "FT", 1, 2), 70);
    EXPECT_DOUBLE_EQ(balanceCxc(c(), "FT", 1, 3), 100);
}

TEST_P(PosteoCxc, MissingReferencedRowRefusesAndChangesNothing)
{
    prueba::cuota(c(), {.pag = "01", .balance = 100});
    // The good line comes first: it must not have moved anything when the second refuses.
    prueba::documentoCxc(c(), {.lineas = {{.pag = "01", .monto = 20}, {.pag = "07", .monto = 30}}});
    // The refusal text names the invoice and the instalment that was not found, 07, and not the
    // good line before it.
    EXPECT_EQ(prueba::rechazo([&] { ActualizarTransaccionCxc(c(), "RI", 1); }),
              TextoReferenciaNoEncontrada("FT", 1, "07"));
    // Checks the places a posting writes to: invoice balance, document state, line state and
    // customer payment date. A balance of 80 would mean that the first line had been applied
    // before the second was looked up.
    EXPECT_DOUBLE_EQ(balanceCxc(c(), "FT", 1), 100);
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI' and cxc_estado = 'P'"), 1);
    EXPECT_EQ(contar("transacciones_cxc_detalle", "dcc_estado = 'A'"), 0);
    EXPECT_TRUE(fila("clientes", "clt_codigo = 'C1'").isNull("clt_fecha_ultimo_pago"));
}

// A receipt posted after a later one leaves the later payment date, and its delay, in place.
TEST_P(PosteoCxc, BackDatedReceiptKeepsLaterPaymentDates)
{
    prueba::cuota(c(), {.pag = "01", .balance = 100, .vence = QDate(2026, 6, 1)});
    prueba::documentoCxc(c(), {.cxc = 1, .fecha = QDate(2026, 6, 20),
                               .lineas = {{.pag = "01", .monto = 10}}});
    prueba::documentoCxc(c(), {.cxc = 2, .fecha = QDate(2026, 6, 10),
                               .lineas = {{.pag = "01", .monto = 15}}});
    ActualizarTransaccionCxc(c(), "RI", 1);
    ActualizarTransaccionCxc(c(), "RI", 2);
    // The delay stays at 19, from 1 June to 20 June; taking the second receipt's date would give
    // 9. Only the dates are held back, as both amounts still come off: 100 - 10 - 15 = 75.
    const db::Row k = fila("transacciones_cxc", "tdo_codigo = 'FT'");
    EXPECT_EQ(k.date("cxc_fecha_ultimo_pago"), QDate(2026, 6, 20));
    EXPECT_EQ(k.toInt("cxc_dia_atrazo_pago"), 19);
    EXPECT_DOUBLE_EQ(k.dbl("cxc_balance"), 75);
    EXPECT_EQ(fila("clientes", "clt_codigo = 'C1'").date("clt_fecha_ultimo_pago"),
              QDate(2026, 6, 20));
}

// Posting is not repeatable: the first call moves the document out of the pending state, and the
// second is refused on that state. The balance stays at 70, where a second application would leave
// 40.
TEST_P(PosteoCxc, SecondPostingIsRefusedAndMovesNothing)
{
    prueba::cuota(c(), {.pag = "01", .balance = 100});
    prueba::documentoCxc(c(), {.lineas = {{.pag = "01", .monto = 30}}});
    ActualizarTransaccionCxc(c(), "RI", 1);
    EXPECT_EQ(prueba::rechazo([&] { ActualizarTransaccionCxc(c(), "RI", 1); }),
              kNoSePuedeActualizarCxc);
    EXPECT_DOUBLE_EQ(balanceCxc(c(), "FT", 1), 70);
    // The refusal carries a fixed text, while the message shown to the user also names the
    // document type and number.
    EXPECT_EQ((*mensajes)->last(),
              "No se puede actualizar esta transacción. RI: 1. Por favor verifique.");
}

// An OI document goes through the same call and has its own state and its line's state set to A,
// but the invoice its line refers to keeps its 100.
TEST_P(PosteoCxc, OtherIncomeOnlyChangesStatesAndUnknownTypeIsRefused)
{
    prueba::cuota(c(), {.pag = "01", .balance = 100});
    prueba::documentoCxc(c(), {.tdo = "OI", .lineas = {{.pag = "01", .monto = 30}}});
    EXPECT_TRUE(ActualizarTransaccionCxc(c(), "OI", 1).isEmpty());
    EXPECT_DOUBLE_EQ(balanceCxc(c(), "FT", 1), 100);
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'OI' and cxc_estado = 'A'"), 1);
    EXPECT_EQ(contar("transacciones_cxc_detalle", "tdo_codigo = 'OI' and dcc_estado = 'A'"), 1);

    // An unknown type is refused with a different text from the one a known type gets when its
    // document is missing or not pending.
    EXPECT_EQ(prueba::rechazo([&] { ActualizarTransaccionCxc(c(), "ZZ", 1); }),
              kDocumentoNoEncontrado);
}

// Documents without application lines are posted only while pending: a rejected one stays
// rejected, a posted one is not posted again, a missing one is refused.
TEST_P(PosteoCxc, DocumentWithoutLinesMustBePending)
{
    const struct {
        const char* nombre;
        // The empty value makes the loop skip the insert, so posting meets a number that has no
        // row.
        QString estado;  // empty: no document
    } casos[] = {{"rejected", "R"}, {"already posted", "A"}, {"missing", ""}};
    qint64 n = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        ++n;
        if (!k.estado.isEmpty())
            prueba::documentoCxc(c(), {.tdo = "OI", .cxc = n, .estado = k.estado,
                                       .lineas = {{.pag = "01", .monto = 30}}});
        EXPECT_EQ(prueba::rechazo([&] { ActualizarTransaccionCxc(c(), "OI", n); }),
                  kNoSePuedeActualizarCxc);
        EXPECT_EQ((*mensajes)->last(), "No se puede actualizar esta transacción. OI: " +
                                           QString::number(n) + ". Por favor verifique.");
        // The refused document must keep the state it had; the missing one has no row to read
        // back.
        if (!k.estado.isEmpty()) {
            EXPECT_EQ(fila("transacciones_cxc",
                           "tdo_codigo = 'OI' and cxc_codigo = " + QString::number(n))
                          .str("cxc_estado"),
                      k.estado);
        }
    }
}

// With the financing flag on, a line that carries capital and interest settles by those and
// ignores amount and discount: 100 - 40 - 15 = 45, not 100 - 90 - 5 = 5. The second line has
// neither, so it settles by amount and discount: 100 - 30 - 5 = 65.
TEST_P(PosteoCxc, FinancingCompanySettlesCapitalAndInterest)
{
    gb_cia_financiera = true;
    prueba::cuota(c(), {.cxc = 1, .pag = "01", .balance = 100});
    prueba::cuota(c(), {.cxc = 2, .pag = "01", .balance = 100});
    // With capital and interest: they settle. Without (the receipt save leaves them empty):
    // amount and discount settle.
    prueba::documentoCxc(
        c(), {.cxc = 1,
              .lineas = {{.cxc = 1, .pag = "01", .monto = 90, .descuento = 5, .capital = 40,
                          .interes = 15},
                         {.cxc = 2, .pag = "01", .monto = 30, .descuento = 5}}});
    ActualizarTransaccionCxc(c(), "RI", 1);
    EXPECT_DOUBLE_EQ(balanceCxc(c(), "FT", 1), 45);
    EXPECT_DOUBLE_EQ(balanceCxc(c(), "FT", 2), 65);
}

// Each row beyond 09 and 10 has one reason to be left out of the customer's open debt: the INI
// code, a balance of only 0.04, the pending state P, and another location.
TEST_P(PosteoCxc, OpenDebtAndEarlierInstalments)
{
    prueba::cuota(c(), {.item = 1, .pag = "INI", .balance = 20});
    prueba::cuota(c(), {.item = 2, .pag = "09", .balance = 100});
    prueba::cuota(c(), {.item = 3, .pag = "10", .balance = 100});
    prueba::cuota(c(), {.item = 4, .pag = "11", .balance = 0.04});
    prueba::cuota(c(), {.cxc = 2, .pag = "01", .balance = 50, .estado = "P"});
    prueba::cuota(c(), {.cxc = 3, .pag = "01", .balance = 50, .loc = "02"});

    QStringList pags;
    for (const CuotaAbierta& k : DeudaAbiertaCliente(c(), "01", "01", "C1"))
        pags << QString("%1/%2").arg(k.cxc_codigo).arg(k.pag_codigo);
    EXPECT_EQ(pags, QStringList({"1/09", "1/10"}));

    pags.clear();
    // Asks for what is still open before instalment 11 of invoice 1. The INI row stays out here as
    // well, although it has a balance of 20.
    for (const CuotaAbierta& k : CuotasAbiertasAnteriores(c(), "01", "01", "FT", 1, "11"))
        pags << k.pag_codigo;
    EXPECT_EQ(pags, QStringList({"09", "10"}));
}

// Reads through the views instead of the tables, to fix the columns they must offer: the
// customer's name, the type, the date split into year, month and day, and the late charge
// collected, which is the 4 on the receipt's line.
TEST_P(PosteoCxc, ReceivableViewsReadCustomerAndDateParts)
{
    prueba::cuota(c(), {.pag = "01", .balance = 100});
    prueba::documentoCxc(c(), {.fecha = QDate(2026, 6, 10),
                               .lineas = {{.pag = "01", .monto = 30, .cargo = 4}}});
    db::Query q(c());
    q.sql("select * from vwtransacciones_cxc where tdo_codigo = 'RI'").open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.str("clt_nombre_completo"), "JUAN PEREZ");
    EXPECT_EQ(q.str("tdo_tipo"), "RI");
    EXPECT_EQ(q.toInt("ano"), 2026);
    EXPECT_EQ(q.toInt("mes"), 6);
    EXPECT_EQ(q.toInt("dia"), 10);
    EXPECT_DOUBLE_EQ(q.dbl("cxc_mora_cobrada"), 4);
    EXPECT_EQ(q.str("cob_codigo"), "CO");

    db::Query d(c());
    d.sql("select * from viewtransacciones_cxc_detalle").open();
    ASSERT_EQ(d.recordCount(), 1);
    EXPECT_EQ(d.str("tdo_debito_credito"), "C");

    db::Query h(c());
    // A count gives a row even when the view is empty, so this checks both that the view can be
    // queried and that nothing is in it.
    h.sql("select count(*) as n from vwtransacciones_cxc_historico").open();
    EXPECT_EQ(h.toInt("n"), 0);
}

TEST_P(PosteoCxc, CustomerChecks)
{
    prueba::cuota(c(), {.cxc = 1, .pag = "01", .balance = 100});
    prueba::cuota(c(), {.cxc = 2, .pag = "01", .balance = 50});
    prueba::cuota(c(), {.cxc = 3, .pag = "01", .balance = 70, .loc = "02"});
    // Dates are written directly, without posting a receipt. The condition names only the number,
    // which is enough while invoices are the only documents in the table.
    ejecutar("update transacciones_cxc set cxc_fecha_ultimo_pago = :f where cxc_codigo = 1",
             {{"f", QDate(2026, 3, 1)}});
    ejecutar("update transacciones_cxc set cxc_fecha_ultimo_pago = :f where cxc_codigo = 3",
             {{"f", QDate(2026, 4, 1)}});

    // Without a number: over the whole company; with one, only that document here.
    EXPECT_EQ(ObtenerFechaUltimoPago(c(), "C1"), QDate(2026, 4, 1));
    EXPECT_EQ(ObtenerFechaUltimoPago(c(), "C1", "FT", "", 1), QDate(2026, 3, 1));
    // Invoice 2 has no payment date, and the result is an invalid QDate instead of the customer's
    // date from another invoice.
    EXPECT_FALSE(ObtenerFechaUltimoPago(c(), "C1", "FT", "", 2).isValid());
    EXPECT_EQ(TextoFechaUltimoPago(QDate(2026, 3, 1), true), "01/03/26");

    // Unlike the payment date, the balance keeps to the location asked for: 100 + 50 = 150,
    // without the 70 at location 02. An unknown customer gives 0.
    EXPECT_DOUBLE_EQ(ObtenerBalanceFacturasCliente(c(), "01", "01", "C1"), 150);
    EXPECT_DOUBLE_EQ(ObtenerBalanceFacturasCliente(c(), "01", "01", "NADIE"), 0);


    // The posted invoices do not count as pending. Adding invoice 9 in state P and an unposted
    // receipt then gives two entries, the invoice first.
    EXPECT_TRUE(DocumentosPendientesCliente(c(), "01", "01", "C1").isEmpty());
    prueba::cuota(c(), {.cxc = 9, .pag = "01", .balance = 10, .estado = "P"});
    prueba::documentoCxc(c(), {.cxc = 4, .lineas = {{.pag = "01", .monto = 5}}});
    const auto pendientes = DocumentosPendientesCliente(c(), "01", "01", "C1");
    // ASSERT and not EXPECT, because the lines below index into the list.
    ASSERT_EQ(pendientes.size(), 2);
    EXPECT_EQ(pendientes[0].tdo_codigo, "FT");
    EXPECT_EQ(pendientes[1].tdo_codigo, "RI");
    EXPECT_EQ(pendientes[1].numero, 4);

    EXPECT_TRUE(RecibosCobradorPendientes(c(), "01", "01", "C1").isEmpty());
    prueba::insertarFila(c(), "cobrador_recibo",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RC"},
                          {"cre_codigo", 7}, {"cre_estado", "P"}});
    prueba::insertarFila(c(), "cobrador_recibo_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RC"},
                          {"cre_codigo", 7}, {"crd_item", 1}, {"clt_codigo", "C1"},
                          {"crd_estado", "P"}});
    const auto lotes = RecibosCobradorPendientes(c(), "01", "01", "C1");
    ASSERT_EQ(lotes.size(), 1);
    EXPECT_EQ(lotes[0].numero, 7);
    // Only the batch header changes state here; its line is still P. The batch leaves the list all
    // the same, so the header's state counts.
    ejecutar("update cobrador_recibo set cre_estado = 'A'");
    EXPECT_TRUE(RecibosCobradorPendientes(c(), "01", "01", "C1").isEmpty());
}

// What pending documents already apply to an instalment: credit notes and batches subtract,
// debit notes add, posted documents and the document in hand do not count.
TEST_P(PosteoCxc, PendingApplicationsOfAnInstalment)
{
    prueba::tipoDocumento(c(), {.tdo = "RC", .tipo = "RC", .debitoCredito = "C"});
    prueba::cuota(c(), {.pag = "01", .balance = 300});
    // Gives the net pending effect on instalment 01 of invoice 1. The two arguments name the
    // document to leave out; with the defaults none is left out.
    auto pendiente = [&](const QString& tdo = {}, qint64 numero = 0) {
        return AplicacionesPendientesCuota(c(), "01", "01", "FT", 1, "01", tdo, numero);
    };
    EXPECT_DOUBLE_EQ(pendiente(), 0);

    prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 5, .lineas = {{.pag = "01", .monto = 100}}});
    EXPECT_DOUBLE_EQ(pendiente(), -100);
    // The note being entered is counted by its own grid.
    EXPECT_DOUBLE_EQ(pendiente("NC", 5), 0);

    prueba::documentoCxc(c(), {.tdo = "ND", .cxc = 6, .lineas = {{.pag = "01", .monto = 40}}});
    // Another instalment and a posted document do not count.
    prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 7, .lineas = {{.pag = "02", .monto = 11}}});
    prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 8, .estado = "A",
                               .lineas = {{.pag = "01", .monto = 13}}});
    // -100 from note 5 and +40 from debit note 6 make -60. The 11 on instalment 02 and the 13
    // already posted are absent.
    EXPECT_DOUBLE_EQ(pendiente(), -60);

    // Only the batch line is inserted, with no header row, and its own state P is enough for it to
    // count. Its amount and discount both subtract: -60 - 25 - 5 = -90.
    prueba::insertarFila(c(), "cobrador_recibo_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RC"},
                          {"cre_codigo", 3}, {"crd_item", 1}, {"clt_codigo", "C1"},
                          {"tdo_codigo_referencia", "FT"}, {"cxc_codigo_referencia", 1},
                          {"pag_codigo_referencia", "01"}, {"crd_monto", 25.0},
                          {"crd_descuento", 5.0}, {"crd_estado", "P"}});
    EXPECT_DOUBLE_EQ(pendiente(), -90);
    EXPECT_DOUBLE_EQ(pendiente("RC", 3), -60);
    // A blank instalment code counts every line of the document.
    EXPECT_DOUBLE_EQ(AplicacionesPendientesCuota(c(), "01", "01", "FT", 1, ""), -101);
}

// The pending receivable invoices and their instalments carry their keys, with the columns the
// column upgrade adds, and the application lines carry the invoice's fiscal number.
TEST_P(PosteoCxc, InvoiceTablesKeysAfterTheColumnUpgrade)
{
    ActualizarColumnas(c());
    // The catalogue query comes from the connection's dialect, so the same check serves whichever
    // engine the test runs on.
    db::Query q(c(), c().dialect().primaryKeyColumnsSql());
    q.open();
    QMap<QString, QStringList> claves;
    for (const db::Row& r : q.rows()) claves[r.str("table_name")] << r.str("column_name");
    // Sorted so that the comparison does not depend on the order in which the engine lists key
    // columns.
    for (QStringList& l : claves) l.sort();
    EXPECT_EQ(claves.value("facturas_cxc"),
              QStringList({"cia_codigo", "fcc_codigo", "loc_codigo", "tdo_codigo"}));
    EXPECT_EQ(claves.value("facturas_cxc_detalle"),
              QStringList({"cia_codigo", "fcc_codigo", "fcd_cuota_numero", "loc_codigo",
                           "tdo_codigo"}));
    const auto columnas = schema::ColumnasExistentes(c());
    for (const char* col : {"fcc_porciento_interes", "fcc_total_interes", "fcc_subtotal",
                            "fcc_gracia", "fcc_inicial", "cxc_codigo_referencia"})
        EXPECT_TRUE(columnas.value("facturas_cxc").contains(col)) << col;
    for (const char* col : {"fcd_capital", "fcd_interes", "fcd_cuota_numero_s"})
        EXPECT_TRUE(columnas.value("facturas_cxc_detalle").contains(col)) << col;
    EXPECT_TRUE(columnas.value("transacciones_cxc_detalle").contains("fac_ncf"));

    prueba::insertarFila(c(), "facturas_cxc",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                          {"fcc_codigo", 1}, {"fcc_estado", "P"}});
    // Repeats the four key values of the row above, so the key must be enforced by the database
    // and not merely listed in its catalogue.
    EXPECT_THROW(prueba::insertarFila(c(), "facturas_cxc",
                                      {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                       {"tdo_codigo", "FT"}, {"fcc_codigo", 1}}),
                 db::Error);
}

// Two workstations at once: one receipt is applied once and the second is told it is no longer
// pending; two receipts of one instalment both lower it.
TEST_P(PosteoCxc, ConcurrentPostings)
{
    prueba::cuota(c(), {.cxc = 1, .pag = "01", .balance = 300});
    prueba::documentoCxc(c(), {.cxc = 1, .lineas = {{.cxc = 1, .pag = "01", .monto = 100}}});
    prueba::cuota(c(), {.cxc = 2, .pag = "01", .balance = 300});
    prueba::documentoCxc(c(), {.cxc = 2, .lineas = {{.cxc = 2, .pag = "01", .monto = 50}}});
    prueba::documentoCxc(c(), {.cxc = 3, .lineas = {{.cxc = 2, .pag = "01", .monto = 60}}});
    // Taken before the threads start, so that they open their own connections and do not use the
    // fixture's.
    const db::ConnectionParams params = c().params();
    // Posts two receipts from two threads and returns what each was told, in argument order; an
    // empty string means it was not refused.
    auto aLaVez = [&](qint64 a, qint64 b) {
        QString error[2];
        auto trabajar = [&](int i, qint64 recibo) {
            db::Connection otra("cxc" + QString::number(i));
            otra.open(params);
            // Each thread writes only its own slot, and the slots are read after both joins, so no
            // lock is needed. The commit is reached only if posting returns normally.
            error[i] = prueba::rechazo([&] {
                db::Transaction t(otra);
                ActualizarTransaccionCxc(otra, "RI", recibo);
                t.commit();
            });
        };
        std::thread x(trabajar, 0, a), y(trabajar, 1, b);
        x.join();
        y.join();
        return QStringList{error[0], error[1]};
    };
    const QStringList mismo = aLaVez(1, 1);
    // Either thread may win, so the outcomes are counted and not matched to a position. The
    // balance of 200 confirms that the 100 came off once.
    EXPECT_EQ(mismo.count(QString()), 1);
    EXPECT_EQ(mismo.count(kNoSePuedeActualizarCxc), 1);
    EXPECT_DOUBLE_EQ(balanceCxc(c(), "FT", 1), 200);

    // Different receipts on the same instalment must both succeed: 300 - 50 - 60 = 190. A result
    // of 250 or 240 would mean that one posting had overwritten the other's balance.
    EXPECT_EQ(aLaVez(2, 3), QStringList({QString(), QString()}));
    EXPECT_DOUBLE_EQ(balanceCxc(c(), "FT", 2), 190);
}

// TEST_P only defines test patterns, and gtest needs the suite instantiated with parameters to run
// them. The macro is given the suite and not single tests, so a new test on PosteoCxc needs no
// entry here.
QUIMBO_EN_MOTORES(PosteoCxc);

}  // namespace
