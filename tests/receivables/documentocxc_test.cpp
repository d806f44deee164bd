/*
 * Checks hand-entered receivable documents from the proposed accounting entry to the printed note.
 * A test builds a DocumentoCxcAGrabar, VerificarDocumentoCxc reports a missing or wrong field, and
 * GrabarDocumentoCxc writes the header, the applied lines and the accounting lines, fills in the
 * number and posts at once when the type does not wait. Instalment balances move on posting, not
 * when a document is saved as pending. The fixture builds the documents and turns saved rows back
 * into short text to compare, and some tests drive the form itself. The plain TEST cases work on
 * values alone, without a database.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>

#include "core/screens/abrirformulario.h"
#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "support/cxc_prueba.h"
#include "receivables/posteocxc.h"
#include "receivables/procesoscxc.h"
#include "platform/db/query.h"
#include "receivables/cargos_reglas.h"
#include "receivables/documentocxc.h"
#include "receivables/screens/ucxcprotransacciones.h"
#include "payables/screens/griddetallecontable.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using prueba::textoContable;

// Works on account names instead of numbers, so that the expected text shows which role of account
// each line fell on.
TEST(ContableDocumentoCxc, ProposalByKindOfDocument)
{
    CuentasRecibo k;
    k.efectivo = "EFE";
    k.cargoMora = "MORA";
    k.descuento = "DESC";
    k.cxcTipoCliente = "CXC";
    k.tipoDocumento = "TIPO";
    // After the net come the amount applied, the discount, the late charge, and whether the amount
    // was applied to an advance. Amounts left out count as 0.
    auto datos = [](const char* tipo, bool credito, double neto, double a = 0, double d = 0,
                    double cargo = 0, bool f = false) {
        return DatosContablesDocumentoCxc{tipo, credito, neto, a, d, cargo, f};
    };
    CuentasRecibo sinCuenta = k;
    sinCuenta.tipoDocumento.clear();
    struct Caso {
        const char* nombre;
        CuentasRecibo k;
        DatosContablesDocumentoCxc d;
        QStringList esperado;
    };
    // A receipt or credit note debits the type's account with the net and credits the customer:
    // 500 = 450 + 50 of late charge, and 90 + 10 of discount = 100. Other income and advances
    // debit cash and credit the type, while debit notes and bounced cheques debit the customer.
    // Without an account for the type, or with a net of zero, the proposal is empty rather than
    // partial.
    const Caso casos[] = {
        {"receipt of 500: 450 applied to invoices, late charge 50", k,
         datos("RI", true, 500, 450, 0, 50),
         {"TIPO 500.00 0.00", "CXC 0.00 450.00", "MORA 0.00 50.00"}},
        {"the same applied to an advance: the 450 on cash", k,
         datos("RI", true, 500, 450, 0, 50, true),
         {"TIPO 500.00 0.00", "EFE 0.00 450.00", "MORA 0.00 50.00"}},
        {"credit note with a discount: both sides net + discount", k,
         datos("NC", true, 90, 90, 10),
         {"TIPO 90.00 0.00", "DESC 10.00 0.00", "CXC 0.00 100.00"}},
        {"other income of 200", k, datos("OI", true, 200), {"EFE 200.00 0.00", "TIPO 0.00 200.00"}},
        {"advance of 300", k, datos("FT", true, 300), {"EFE 300.00 0.00", "TIPO 0.00 300.00"}},
        {"debit note of 75", k, datos("ND", false, 75), {"CXC 75.00 0.00", "TIPO 0.00 75.00"}},
        {"bounced cheque of 40", k, datos("CD", false, 40), {"CXC 40.00 0.00", "TIPO 0.00 40.00"}},
        {"type without an account", sinCuenta, datos("ND", false, 75), {}},
        {"net of zero", k, datos("RI", true, 0, 0), {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(textoContable(ProponerContableDocumentoCxc(c.k, c.d)), c.esperado) << c.nombre;
}

// Company 01, location 01, customer C1 of customer type TC (account 1201) owing instalments 01
// (500.00, due 1 May) and 02 (500.00, due 1 July) of FT 1. Every receivable type has its own
// entry and account 4301; the ledger parameters name cash 1101, other income 4101 and sales
// discounts 4201. Cash desk 01 is open on shift 3.
class DocumentosCxc : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        // The receipt test looks for this user in the saved header.
        gs_usr_codigo = "ANA";
        gs_mon_codigo = "DOP";
        prueba::companiaDocumentosCxc(c());
        // The two instalments add up to the 1,000.00 from which the pending-balance test starts.
        prueba::cuota(c(), {.item = 1, .pag = "01", .balance = 500, .vence = QDate(2026, 5, 1)});
        prueba::cuota(c(), {.item = 2, .pag = "02", .balance = 500, .vence = QDate(2026, 7, 1)});
    }
    // The result is dereferenced directly, so tdo must be a type already in the table. It is read
    // on each call, so a change to tipos_documentos shows in documents built after it.
    TipoDocumentoCxc tipo(const QString& tdo)
    {
        return *LeerTipoDocumentoCxc(c(), "01", tdo);
    }
    // A document of customer C1 dated 10 June, in pesos, by collector CO.
    DocumentoCxcAGrabar documento(const QString& tdo, double neto)
    {
        // The number is left unset, because the save assigns it and the tests read it back from
        // d.numero. A test that changes the currency must also change the rate of 1.
        DocumentoCxcAGrabar d;
        d.tipo = tipo(tdo);
        d.fecha = QDate(2026, 6, 10);
        d.vence = d.fecha;
        d.clt = "C1";
        d.cltNombre = "JUAN";
        d.cob = "CO";
        d.concepto = "PRUEBA";
        d.mon = "DOP";
        d.tasa = 1;
        d.neto = neto;
        return d;
    }
    // A line on FT 1, where each instalment owes 500. balanceActual is worked out as for a credit
    // without a discount; tests that need the figure of a debit note, or another pending balance,
    // overwrite it.
    static AplicacionDocumentoCxc linea(const QString& pag, double aplicado, double cargo = 0)
    {
        AplicacionDocumentoCxc l;
        l.tdo = "FT";
        l.cxc = 1;
        l.pag = pag;
        l.pendiente = 500;
        l.aplicado = aplicado;
        l.cargo = cargo;
        l.balanceActual = 500 - aplicado;
        return l;
    }
    // Gives each accounting row as "item account cost-centre debit credit state". An empty cost
    // centre still leaves its separator, hence the two spaces in texts such as "2 4301  0.00 75.00
    // P".
    QStringList contables(const QString& tdo, qint64 cxc)
    {
        db::Query q(c());
        q.sql("select tdc_item, cat_codigo, cco_codigo, tdc_debito, tdc_credito, tdc_estado")
            .sql("  from transacciones_cxc_contable where tdo_codigo = :tdo and cxc_codigo = :cxc")
            .sql(" order by tdc_item")
            .bind("tdo", tdo)
            .bind("cxc", cxc)
            .open();
        QStringList r;
        for (const db::Row& f : q.rows())
            r << QString("%1 %2 %3 %4 %5 %6")
                     .arg(f.integer("tdc_item"))
                     .arg(f.str("cat_codigo").trimmed(), f.str("cco_codigo").trimmed())
                     .arg(f.dbl("tdc_debito"), 0, 'f', 2)
                     .arg(f.dbl("tdc_credito"), 0, 'f', 2)
                     .arg(f.str("tdc_estado").trimmed());
        return r;
    }
    // Returns one row, so the SQL should pick out a single document; the tests rely on having just
    // one of that type.
    db::Row fila(const QString& sql)
    {
        db::Query q(c());
        q.sql(sql).open();
        return q.row();
    }
};

TEST_P(DocumentosCxc, ProposalReadsAccountsAndCreditReferences)
{
    // An advance in the customer's favour: a credit document a receipt may apply to.
    prueba::tipoDocumento(c(), {.tdo = "AF", .tipo = "FT", .debitoCredito = "C"});
    // 450 plus a charge of 50 makes the 500 of the receipt. The second line applies nothing and is
    // there to show that it has no say in the entry.
    QList<AplicacionDocumentoCxc> lineas{linea("01", 450, 50), linea("02", 0)};
    EXPECT_EQ(textoContable(ProponerContableDocumentoCxc(c(), tipo("RI"), "C1", 500, lineas)),
              (QStringList{"4301 500.00 0.00", "1201 0.00 450.00", "4101 0.00 50.00"}));
    lineas[1].tdo = "AF";  // not applied: does not count
    EXPECT_EQ(textoContable(ProponerContableDocumentoCxc(c(), tipo("RI"), "C1", 500, lineas)).at(1),
              "1201 0.00 450.00");
    // Now the line that does apply 450 points to an advance, so that amount moves from the
    // customer's account 1201 to cash 1101.
    lineas[0].tdo = "AF";
    const QList<LineaContableCxc> l = ProponerContableDocumentoCxc(c(), tipo("RI"), "C1", 500, lineas);
    EXPECT_EQ(textoContable(l).at(1), "1101 0.00 450.00");
    EXPECT_EQ(l.at(1).descripcion, "CUENTA 1101");
    // With 'B' here the type has no entry of its own, and the proposal is empty although its
    // accounts are still set.
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'B' where tdo_codigo = 'RI'");
    EXPECT_TRUE(ProponerContableDocumentoCxc(c(), tipo("RI"), "C1", 500, lineas).isEmpty());
}

TEST_P(DocumentosCxc, AccountingLinesSavedWithoutGapsAndReloadedWithDescriptions)
{
    DocumentoCxcAGrabar d = documento("ND", 75);
    d.lineas = {linea("01", 75)};
    // The empty lines between and after the real ones stand for blank grid rows. They are dropped
    // and the rest numbered 1 and 2, without a gap.
    d.contables = {{"1201", {}, "CC1", 75, 0}, {}, {"4301", {}, {}, 0, 75}, {}};
    ASSERT_TRUE(GrabarDocumentoCxc(c(), d)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(contables("ND", d.numero),
              (QStringList{"1 1201 CC1 75.00 0.00 P", "2 4301  0.00 75.00 P"}));
    // The descriptions were left empty above; the ones that come back are looked up from the
    // accounts.
    const auto leido = LeerDocumentoCxc(c(), "ND", d.numero);
    ASSERT_TRUE(leido);
    ASSERT_EQ(leido->doc.contables.size(), 2);
    EXPECT_EQ(leido->doc.contables[0].descripcion, "CUENTA 1201");
    EXPECT_EQ(leido->doc.contables[1].descripcion, "CUENTA 4301");

    // Saved again with three lines, then with the proposal's two: the third goes.
    DocumentoCxcAGrabar otra = leido->doc;
    // Still balanced, 75 against 50 + 25; otherwise the save would be refused.
    otra.contables = {{"1201", {}, {}, 75, 0}, {"4301", {}, {}, 0, 50}, {"4101", {}, {}, 0, 25}};
    ASSERT_TRUE(GrabarDocumentoCxc(c(), otra));
    EXPECT_EQ(contables("ND", d.numero).size(), 3);
    // An empty list asks the save to propose the entry itself. The proposal has two lines, so the
    // third stored row must be deleted and the first two overwritten.
    otra.contables.clear();
    ASSERT_TRUE(GrabarDocumentoCxc(c(), otra));
    EXPECT_EQ(contables("ND", d.numero),
              (QStringList{"1 1201  75.00 0.00 P", "2 4301  0.00 75.00 P"}));
}

TEST_P(DocumentosCxc, UnbalancedLinesCancelTheWholeSave)
{
    DocumentoCxcAGrabar d = documento("ND", 75);
    // 75 of debit against 70 of credit.
    d.contables = {{"1201", {}, {}, 75, 0}, {"4301", {}, {}, 0, 70}};
    EXPECT_FALSE(GrabarDocumentoCxc(c(), d));
    // The message is a fixed opening followed by the reason, so tests join the two constants.
    EXPECT_EQ((*mensajes)->last(), kDocumentoCxcCancelado + kContableDescuadrado);
    // The header must be gone as well: document and entry are saved together or not at all.
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'ND'"), 0);
    EXPECT_EQ(contar("transacciones_cxc_contable"), 0);
    // No number was consumed: the next save gets the first one.
    d.contables.clear();
    ASSERT_TRUE(GrabarDocumentoCxc(c(), d));
    EXPECT_EQ(d.numero, 1);
}

TEST_P(DocumentosCxc, TypeWithoutItsOwnEntryKeepsNoLines)
{
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'B' where tdo_codigo = 'ND'");
    DocumentoCxcAGrabar d = documento("ND", 75);
    // The same 75 against 70 that is refused in the test above. Here it is neither checked nor
    // stored, because the type has no entry of its own.
    d.contables = {{"1201", {}, {}, 75, 0}, {"4301", {}, {}, 0, 70}};
    ASSERT_TRUE(GrabarDocumentoCxc(c(), d)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("transacciones_cxc_contable"), 0);
}

TEST_P(DocumentosCxc, ChecksInTheOrderTheUserMeetsThem)
{
    using C = CampoDocumentoCxc;
    // Each case spoils one thing in a document that is otherwise valid, then names the message and
    // the field it must point to.
    struct Caso {
        const char* nombre;
        std::function<void(DocumentoCxcAGrabar&)> cambio;
        QString mensaje;
        C campo;
    };
    // The valid document has a net of 100 with 100 applied. A net of 200 leaves 100 unapplied and
    // a net of 50 is exceeded by the line, and the two give different messages on the same field.
    // With a net of 0 and no lines, the complaint is that no invoice is affected.
    const Caso casos[] = {
        {"no type", [](auto& d) { d.tipo = {}; }, "Debe especificar un tipo de documento.", C::Tipo},
        {"advance without due date", [this](auto& d) { d.tipo = tipo("FT"); d.vence = {}; },
         "Debe Expecificar una fecha de vencimiento.", C::Vence},
        {"NCF active and empty", [](auto& d) { d.ncfActivo = true; }, "Debe especificar un NCF", C::Ncf},
        {"no date", [](auto& d) { d.fecha = {}; }, "Debe especificar una fecha.", C::Fecha},
        {"no customer", [](auto& d) { d.clt = " "; }, "Debe especificar un cliente.", C::Cliente},
        {"no collector", [](auto& d) { d.cob.clear(); }, "Debe especificar un cobrador.", C::Cobrador},
        {"no currency", [](auto& d) { d.mon.clear(); }, "Debe especificar una moneda.", C::Moneda},
        {"cash type without desk", [](auto& d) { d.tipo.cuadreCaja = true; }, "Debe especificar una caja.", C::Caja},
        {"net above applied", [](auto& d) { d.neto = 200; },
         "Verifique el balance pendiente en el neto a aplicar.", C::Neto},
        {"applied above net", [](auto& d) { d.neto = 50; }, kAplicadoMayorNeto, C::Neto},
        {"nothing at all", [](auto& d) { d.neto = 0; d.lineas.clear(); },
         "Debe afectar por lo menos una factura.", C::Neto},
        {"typed numbers without a number", [](auto& d) { d.tipo.secuenciaAuto = false; },
         "Debe especificar un número de transacción.", C::Numero},
    };
    for (const Caso& k : casos) {
        // Built anew for each case, so that one change does not carry over into the next.
        DocumentoCxcAGrabar d = documento("RI", 100);
        d.lineas = {linea("01", 100)};
        // An empty result means the document is valid. Checking it before the change shows that
        // the change alone causes the error.
        ASSERT_FALSE(VerificarDocumentoCxc(d)) << k.nombre;
        k.cambio(d);
        const auto r = VerificarDocumentoCxc(d);
        ASSERT_TRUE(r) << k.nombre;
        EXPECT_EQ(r->mensaje, k.mensaje) << k.nombre;
        EXPECT_EQ(r->campo, k.campo) << k.nombre;
    }
}

TEST_P(DocumentosCxc, ReceiptSavesAppliedRowsAndResaveDeletesSurplus)
{
    DocumentoCxcAGrabar d = documento("RI", 550);
    // 450 + 50 of charge + 50 makes the net of 550. The middle line applies nothing, so it is not
    // saved and the third line becomes item 2.
    d.lineas = {linea("01", 450, 50), linea("02", 0), linea("02", 50)};
    ASSERT_FALSE(VerificarDocumentoCxc(d));
    ASSERT_TRUE(GrabarDocumentoCxc(c(), d)) << (*mensajes)->last().toStdString();
    const db::Row h = fila("select * from transacciones_cxc where tdo_codigo = 'RI'");
    EXPECT_EQ(h.str("cxc_estado").trimmed(), "P");
    EXPECT_DOUBLE_EQ(h.dbl("cxc_monto_original"), 550);
    // The receipt itself owes nothing, so its own balance is 0 from the start; what it settles is
    // on the instalments.
    EXPECT_DOUBLE_EQ(h.dbl("cxc_balance"), 0);
    EXPECT_EQ(h.str("usr_codigo_add").trimmed(), "ANA");
    EXPECT_EQ(contar("transacciones_cxc_detalle", "tdo_codigo = 'RI'"), 2);
    EXPECT_EQ(contar("transacciones_cxc_detalle", "tdo_codigo = 'RI' and dcc_item = 2"
                                                  " and pag_codigo_referencia = '02'"), 1);
    // The customer's 500 is 450 + 50 from the two instalments, and the charge of 50 goes to 4101
    // in its own line.
    EXPECT_EQ(contables("RI", d.numero),
              (QStringList{"1 4301  550.00 0.00 P", "2 1201  0.00 500.00 P", "3 4101  0.00 50.00 P"}));
    // Nothing moved until it is posted.
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 500);

    // Reloaded, it shows what it applied and may be saved again as it is.
    auto leido = LeerDocumentoCxc(c(), "RI", d.numero);
    ASSERT_TRUE(leido);
    EXPECT_EQ(leido->estado, "P");
    ASSERT_EQ(leido->doc.lineas.size(), 2);
    // The pending amount is still the full 500, since the saved receipt has not been posted.
    EXPECT_DOUBLE_EQ(leido->doc.lineas[0].pendiente, 500);
    EXPECT_EQ(leido->doc.lineas[0].vence, QDate(2026, 5, 1));
    EXPECT_DOUBLE_EQ(leido->doc.neto, 550);
    EXPECT_DOUBLE_EQ(leido->doc.aplicado(), 550);
    EXPECT_FALSE(VerificarDocumentoCxc(leido->doc));

    // One line less: item 2 goes, and so does its share of the entry once re-proposed.
    leido->doc.lineas.removeLast();
    // Without the 50 on instalment 02 the document is 450 + 50 = 500, and the net has to follow or
    // the check would find it above what is applied.
    leido->doc.neto = 500;
    // The entry that was read back adds up to 550; clearing it makes the save propose one for 500.
    leido->doc.contables.clear();
    ASSERT_TRUE(GrabarDocumentoCxc(c(), leido->doc));
    EXPECT_EQ(contar("transacciones_cxc_detalle", "tdo_codigo = 'RI'"), 1);
    // Still three lines, for the type, the customer and the charge: only the amounts went down.
    EXPECT_EQ(contables("RI", d.numero).size(), 3);
    EXPECT_DOUBLE_EQ(fila("select * from transacciones_cxc where tdo_codigo = 'RI'").dbl("cxc_monto_original"), 500);
}

TEST_P(DocumentosCxc, TypeThatDoesNotWaitIsPostedBySave)
{
    // With 'N' the type does not wait for authorization, so the save posts the document too.
    ejecutar("update tipos_documentos set tdo_autorizar = 'N' where tdo_codigo = 'NC'");
    DocumentoCxcAGrabar d = documento("NC", 100);
    d.lineas = {linea("01", 100)};
    ASSERT_TRUE(GrabarDocumentoCxc(c(), d)) << (*mensajes)->last().toStdString();
    // The save reports through the document it was given: actualizado says that it was posted, and
    // sobreaplicado stays empty when no instalment was exceeded.
    EXPECT_TRUE(d.actualizado);
    EXPECT_TRUE(d.sobreaplicado.isEmpty());
    // 500 less the 100 of the note.
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 400);
    const auto leido = LeerDocumentoCxc(c(), "NC", d.numero);
    ASSERT_TRUE(leido);
    EXPECT_EQ(leido->estado, "A");
    // A posted document is not saved again, and its balances stay as posted.
    DocumentoCxcAGrabar otra = leido->doc;
    // The second save is refused before it can apply the 100 again, which would leave 300.
    EXPECT_FALSE(GrabarDocumentoCxc(c(), otra));
    EXPECT_EQ((*mensajes)->last(), kDocumentoCxcCancelado + kTransaccionActualizada);
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 400);
}

// One line of 100.00 with a charge of 10.10 and 3.33 off on an instalment of 600.00, entered on
// this form: what it adds to the document, the balance after shown, the customer's receivable in
// the entry, the posted instalment and the customer's balance are one figure for each kind; the
// entry balances and unposting brings the instalment back to 600.00.
TEST_P(DocumentosCxc, ChargeAndDiscountLineMovesTheInstalmentByWhatTheEntryBooks)
{
    struct Caso {
        const char* nombre;
        QString tdo;
        // neto is what the line adds to the document and despues what the instalment owes after
        // it.
        double neto, despues, cxc;  // cxc: the entry's debit less credit on the customer's account
    };
    // Credit note: 100 + 10.10 - 3.33 = 106.77, and the instalment goes from 600 to 500. Receipt:
    // 100 + 10.10 = 110.10 is collected, while 100 + 3.33 comes off, leaving 496.67. Debit note:
    // the whole 106.77 is added, giving 706.77. In each case despues - 600 equals cxc, which is
    // the rule under test.
    const Caso casos[] = {
        {"credit note: the discount comes off the charge", "NC", 106.77, 500, -100},
        {"receipt: the discount settles, the charge is collected whole", "RI", 110.10, 496.67, -103.33},
        {"debit note: the discount comes off the charge", "ND", 106.77, 706.77, 106.77},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update transacciones_cxc set cxc_balance = 600 where tdo_codigo = 'FT' and pag_codigo = '01'");
        // Taken again on each pass, after the balance is set, so that whatever earlier passes left
        // in the tables drops out of the difference below.
        const double cliente = BalancePendienteCxc(c(), "C1");
        AplicacionDocumentoCxc l = linea("01", 100, 10.10);
        l.descuento = 3.33;
        // The helper fills in 500 and a simple subtraction, so both the pending amount and the
        // balance after are replaced here.
        l.pendiente = 600;
        l.balanceActual = BalanceActualAplicacionCxc(tipo(k.tdo), l);
        EXPECT_DOUBLE_EQ(l.balanceActual, k.despues) << "the form's balance after";
        DocumentoCxcAGrabar d = documento(k.tdo, k.neto);
        d.lineas = {l};
        EXPECT_DOUBLE_EQ(d.aplicado(), k.neto) << "the form's \"Aplicado\"";
        ASSERT_FALSE(VerificarDocumentoCxc(d));
        ASSERT_TRUE(GrabarDocumentoCxc(c(), d)) << (*mensajes)->last().toStdString();
        // Sums the stored entry: all debits, all credits, and the net movement on the customer's
        // account 1201, negative when the document lowers the debt.
        const db::Row s = fila(QString("select sum(tdc_debito) as d, sum(tdc_credito) as h,"
                                       " sum(case when cat_codigo = '1201' then tdc_debito - tdc_credito else 0 end)"
                                       " as cxc from transacciones_cxc_contable"
                                       " where tdo_codigo = '%1' and cxc_codigo = %2")
                                   .arg(k.tdo)
                                   .arg(d.numero));
        // Sums of decimals held as doubles may differ in the last digits, so they are compared
        // within 0.001.
        EXPECT_NEAR(s.dbl("d"), s.dbl("h"), 0.001) << "the entry balances";
        EXPECT_NEAR(s.dbl("cxc"), k.cxc, 0.001) << "the customer's receivable in the entry";
        // The type waits, so the save left the document pending and posting is a step of its own.
        // An empty text means it was posted.
        EXPECT_EQ(ActualizarTransaccionCxc(c(), k.tdo, d.numero), QString());
        const double queda = prueba::balanceCxc(c(), "FT", 1, 1);
        EXPECT_DOUBLE_EQ(queda, k.despues) << "the posted instalment";
        // The instalment must move by exactly what the entry books on the customer, in sign as
        // well as amount.
        EXPECT_NEAR(queda - 600, s.dbl("cxc"), 0.001) << "instalment against the ledger";
        EXPECT_NEAR(BalancePendienteCxc(c(), "C1") - cliente, s.dbl("cxc"), 0.001) << "the customer's balance";
        // Unposting must undo discount and charge along with the amount; taking back only the 100
        // would not return to 600.
        EXPECT_TRUE(DesactualizarTransaccionCxc(c(), k.tdo, d.numero));
        EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 600);
    }
}

TEST_P(DocumentosCxc, OverAppliedPostingIsReportedAndStillSaved)
{
    ejecutar("update tipos_documentos set tdo_autorizar = 'N' where tdo_codigo = 'NC'");
    // The instalment now owes 40, while the line built below still says 500 pending, as on a form
    // filled in before the balance changed.
    ejecutar("update transacciones_cxc set cxc_balance = 40 where tdo_codigo = 'FT' and pag_codigo = '01'");
    DocumentoCxcAGrabar d = documento("NC", 100);
    d.lineas = {linea("01", 100)};
    ASSERT_TRUE(GrabarDocumentoCxc(c(), d));
    // Applying 100 to a balance of 40 does not fail the save; the excess is told in sobreaplicado,
    // which the caller has to read.
    EXPECT_TRUE(d.sobreaplicado.contains("1")) << d.sobreaplicado.toStdString();
}

// The cash line is the company's cash form (the invoicing parameters' own), in the document's
// currency and shift.
TEST_P(DocumentosCxc, CashLineInTheDocumentsCurrencyAndShift)
{
    // With 'S' the type takes part in the cash count, so the document needs a desk and the save
    // writes a cash line.
    ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'OI'");
    // The update below would change nothing if the company had no row here, so one is added when
    // missing.
    prueba::siFalta(c(), "parametros_fac", {{"cia_codigo", "01"}});
    ejecutar("update parametros_fac set par_fpa_codigo = 'EF'");
    DocumentoCxcAGrabar d = documento("OI", 100);
    d.caj = "01";
    d.turno = "3";
    d.mon = "US";
    // The rate is stored beside the amount and not applied to it: the cash line holds 100 in US,
    // not 5,850.
    d.tasa = 58.5;
    ASSERT_FALSE(VerificarDocumentoCxc(d));
    ASSERT_TRUE(GrabarDocumentoCxc(c(), d)) << (*mensajes)->last().toStdString();
    const db::Row m = fila("select * from cuadre_caja_detalle where tdo_codigo = 'OI'");
    EXPECT_EQ(m.toInt("ccd_item"), 1);
    EXPECT_EQ(m.str("fpa_codigo").trimmed(), "EF");
    EXPECT_EQ(m.str("mon_codigo").trimmed(), "US");
    EXPECT_DOUBLE_EQ(m.dbl("mon_tasa"), 58.5);
    EXPECT_DOUBLE_EQ(m.dbl("trs_monto"), 100);
    EXPECT_EQ(m.str("ccd_turno").trimmed(), "3");
    EXPECT_EQ(m.str("ccd_estado").trimmed(), "A");
    // Other income applies nothing: its header carries the net, and no line is kept.
    EXPECT_EQ(contar("transacciones_cxc_detalle", "tdo_codigo = 'OI'"), 0);
    // Saved again by another user, the same line is rewritten.
    gs_usr_codigo = "LUIS";
    d.neto = 120;
    // The entry kept from the first save is for 100 and would not suit the new net of 120.
    d.contables.clear();
    ASSERT_TRUE(GrabarDocumentoCxc(c(), d));
    EXPECT_EQ(contar("cuadre_caja_detalle", "tdo_codigo = 'OI'"), 1);
    EXPECT_DOUBLE_EQ(fila("select * from cuadre_caja_detalle where tdo_codigo = 'OI'").dbl("trs_monto"), 120);
}

TEST_P(DocumentosCxc, NcfDrawnOnceAndGivenBackByAFailedSave)
{
    // The company, location and type settings together make the save draw a fiscal number for a
    // credit note.
    ejecutar("update companias set cia_ncf_tiposecuencia = 'D', cia_ncf_cialoc = 'C'"
             " where cia_codigo = '01'");
    ejecutar("update localidades set loc_ind_ncf = 'S', loc_tipo_impresion = 'FISCAL'"
             " where cia_codigo = '01'");
    prueba::sinComprobantesIniciales(c());
    prueba::insertarFila(c(), "comprobantes_fiscales",
                         {{"cia_codigo", "01"}, {"ncf_codigo", "B04"}, {"ncf_descripcion", "NOTAS"},
                          {"ncf_ind_credito_fiscal", "N"}, {"ncf_estado", "A"}});
    // The stored sequence is the last number used, so with 00000010 the next one drawn is
    // 00000011.
    ejecutar("update tipos_documentos set tdo_ind_ncf = 'S', ncf_codigo = 'B04',"
             " ncf_secuencia = '00000010' where tdo_codigo = 'NC'");
    DocumentoCxcAGrabar d = documento("NC", 100);
    d.lineas = {linea("01", 100)};
    d.ncfActivo = true;
    // Before the save the field holds only the code of the fiscal type; a successful save replaces
    // it with the full number.
    d.ncf = "B04";
    d.contables = {{"4301", {}, {}, 100, 0}};  // unbalanced: the save fails
    EXPECT_FALSE(GrabarDocumentoCxc(c(), d));
    // The failed save leaves the code as it was, so the same document can be saved again without
    // the caller restoring anything.
    EXPECT_EQ(d.ncf, "B04");
    d.contables.clear();
    ASSERT_TRUE(GrabarDocumentoCxc(c(), d)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(d.ncf, "B0400000011");
    // Saved again, it keeps its number and draws none.
    ASSERT_TRUE(GrabarDocumentoCxc(c(), d));
    EXPECT_EQ(fila("select cxc_ncf from transacciones_cxc where tdo_codigo = 'NC'").str("cxc_ncf"),
              "B0400000011");
    // At 11 after one failed save and two good ones: the failure gave its number back and the
    // repeated save took none.
    EXPECT_EQ(fila("select ncf_secuencia from tipos_documentos where tdo_codigo = 'NC'")
                  .str("ncf_secuencia"), "00000011");
}

TEST_P(DocumentosCxc, ApplicationCellsRefuseWhatCannotBeApplied)
{
    // DV is a credit that affects receivables but may not be applied to, and XX is a debit type
    // left without that effect. Each therefore meets a different message.
    prueba::tipoDocumento(c(), {.tdo = "DV", .tipo = "DV", .debitoCredito = "C"});
    prueba::tipoDocumento(c(), {.tdo = "XX", .tipo = "FT", .debitoCredito = "D"});
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'DV'");
    EXPECT_EQ(ValidarTipoAplicacionCxc(c(), "FT", "C1"), QString());
    EXPECT_EQ(ValidarTipoAplicacionCxc(c(), "ZZ", "C1"), "Documento no encontrado. Por favor verifique.");
    EXPECT_EQ(ValidarTipoAplicacionCxc(c(), "XX", "C1"), "Este documento no afecta CXC. Por favor verifique.");
    EXPECT_EQ(ValidarTipoAplicacionCxc(c(), "DV", "C1"), "Documento no válido. Por favor verifique.");
    // NC is a valid type, but C1 has no document of it.
    EXPECT_EQ(ValidarTipoAplicacionCxc(c(), "NC", "C1"),
              "Documento no definido para este cliente. Por favor verifique.");
    EXPECT_EQ(ValidarNumeroAplicacionCxc(c(), "FT", "1", "C1"), QString());
    EXPECT_EQ(ValidarNumeroAplicacionCxc(c(), "", "1", "C1"), "Debe especificar un tipo.");
    // FT 2 does not exist for C1, unlike FT 1 just above.
    EXPECT_EQ(ValidarNumeroAplicacionCxc(c(), "FT", "2", "C1"),
              "Transacción no definida para este cliente. Por favor verifique.");

    prueba::cuota(c(), {.item = 3, .pag = "03", .balance = 500, .vence = QDate(2026, 8, 1)});
    // Owes 0.04, which counts as paid, so it is refused further down as having no balance.
    prueba::cuota(c(), {.item = 4, .pag = "04", .balance = 0.04, .vence = QDate(2026, 9, 1)});
    // The earliest due date of all, yet the cases expect it neither to hold back 03 nor to wait
    // for the others.
    prueba::cuota(c(), {.item = 5, .pag = "CIN", .balance = 100, .vence = QDate(2026, 2, 1)});
    // Stands for the other lines on the form, giving what each already applies to 01 and 02. These
    // amounts are not in the tables.
    auto cubre = [](double a01, double a02) {
        return QList<AplicacionDocumentoCxc>{linea("01", a01), linea("02", a02)};
    };
    const QString antes = "Antes debe afectar el pagare anterior.";
    struct Caso {
        const char* nombre;
        bool recibo;
        QString pag;
        QList<AplicacionDocumentoCxc> otras;
        QString esperado;
    };
    // On a receipt, an instalment has to wait until the earlier ones are covered by the other
    // lines. With 499.90 on 02, 0.10 is left and 03 is refused; with 499.96 only 0.04 is left and
    // it goes through. A note may take the instalments in any order.
    const Caso casos[] = {
        {"03 while 01 and 02 are open", true, "03", {}, antes},
        {"03 with 02 short by 0.10", true, "03", cubre(500, 499.90), antes},
        {"03 with 02 short by 0.04", true, "03", cubre(500, 499.96), QString()},
        {"03 on a note: no order", false, "03", {}, QString()},
        {"initial-payment part goes ahead", true, "CIN", {}, QString()},
        {"instalment that does not exist", false, "09", {},
         "Cuota o pagaré no definida para este documento. Por favor verifique."},
        {"instalment owing 0.04", false, "04", {}, "Este pagaré no tiene balance pendiente."},
    };
    for (const Caso& k : casos) {
        CuotaAplicacionCxc cuota;
        EXPECT_EQ(ValidarCuotaAplicacionCxc(c(), k.recibo, "FT", 1, k.pag, k.otras, cuota), k.esperado)
            << k.nombre;
    }
    CuotaAplicacionCxc cuota;
    // An accepted instalment also fills the last argument, from which the form can take the due
    // date and balance.
    ASSERT_EQ(ValidarCuotaAplicacionCxc(c(), false, "FT", 1, "02", {}, cuota), QString());
    EXPECT_EQ(cuota.vence, QDate(2026, 7, 1));
    EXPECT_DOUBLE_EQ(cuota.balance, 500);
    // The same instalment 02 that was accepted above is now refused because of its type alone.
    ejecutar("update tipos_documentos set tdo_afecta_pagares = 'N' where tdo_codigo = 'FT'");
    EXPECT_EQ(ValidarCuotaAplicacionCxc(c(), false, "FT", 1, "02", {}, cuota),
              "Este tipo de documento no afecta pagaré. Por favor verifique.");
}

TEST(AplicacionDocumentoCxc, AmountAppliedAndBalanceAfter)
{
    // A debit note raises what the instalment owes; a credit note may not take more than it owes.
    EXPECT_EQ(ValidarAplicadoCxc(false, 100, 100, 40), QString());
    auto linea = [](double pendiente, double aplicado, double cargo = 0, double descuento = 0) {
        AplicacionDocumentoCxc l;
        l.pendiente = pendiente;
        l.aplicado = aplicado;
        l.cargo = cargo;
        l.descuento = descuento;
        return l;
    };
    // 40 + 100: the debit adds to the balance.
    EXPECT_DOUBLE_EQ(BalanceActualAplicacionCxc(TipoDocumentoCxc::deRegla("ND", false), linea(40, 100)), 140);
    EXPECT_EQ(ValidarAplicadoCxc(true, 100, 100, 40), "Este valor es mayor el balance pendiente.");
    // Applying exactly the pending 40 is accepted; the limit itself is allowed.
    EXPECT_EQ(ValidarAplicadoCxc(true, 100, 40, 40), QString());
    // On a receipt the discount settles too: 40 - 30 - 5 = 5.
    EXPECT_DOUBLE_EQ(BalanceActualAplicacionCxc(TipoDocumentoCxc::deRegla("RI", true), linea(40, 30, 0, 5)), 5);
    // The missing net is reported first, although the 10 applied would fit in the 40.
    EXPECT_EQ(ValidarAplicadoCxc(true, 0, 10, 40), "Debe especificar un neto a aplicar.");
}

TEST(AplicacionDocumentoCxc, OneLateChargeOnceTheGraceIsPassed)
{
    // 5 % of 1,000 is 50. Due on 1 March with 3 days of grace, the charge is still 0 on the 4th
    // and starts on the 5th.
    ParametrosCargo p;
    p.calcular = true;
    p.porciento = 5;
    p.diasGracia = 3;
    p.regla = reglas_cargo::kDocumentoCxc;
    LineaCargo l;
    l.fechaVence = QDate(2026, 3, 1);
    l.balance = 1000;
    EXPECT_DOUBLE_EQ(CargoMoraLinea(p, l, QDate(2026, 3, 5)), 50);
    EXPECT_DOUBLE_EQ(CargoMoraLinea(p, l, QDate(2026, 3, 4)), 0);
    EXPECT_DOUBLE_EQ(CargoMoraLinea(p, l, QDate(2026, 9, 5)), 50);  // one charge, however late
}

// Opened by the inquiry on a pending debit note: it is shown once, what the user changes
// survives coming back to the window, and the save posts it (the type does not wait) and the
// printed note goes to the preview.
TEST_P(DocumentosCxc, FormOpenedOnADocumentSavesPostsAndPrints)
{
    DocumentoCxcAGrabar nota = documento("ND", 75);
    nota.lineas = {linea("01", 75)};
    // A debit note raises the 500 to 575; the helper's own figure would be 425.
    nota.lineas[0].balanceActual = 575;
    ASSERT_TRUE(GrabarDocumentoCxc(c(), nota));
    // Changed only after the note was saved, so the note is pending and it is the save from the
    // form that posts it.
    ejecutar("update tipos_documentos set tdo_autorizar = 'N' where tdo_codigo = 'ND'");

    // The window is opened below by its class name, so the names have to be registered first.
    registrarVentanas();
    QMainWindow ventana;
    auto* area = new QMdiArea;
    ventana.setCentralWidget(area);
    ventana.show();
    // Windows opened through AbrirDocumentoMDI go into this area, so it must be set before the
    // call.
    EstablecerAreaMDI(area);
    auto* p = qobject_cast<TFCxcProTransacciones*>(
        AbrirDocumentoMDI("TFCxcProTransacciones", {"ND", nota.numero}));
    ASSERT_NE(p, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(p->windowTitle(), "Registro de Transacciones");
    EXPECT_EQ(p->editclt_nombre->text(), "JUAN PEREZ");
    EXPECT_EQ(p->editneto->text(), "75.00");
    EXPECT_EQ(p->editaplicado->text(), "75.00");
    EXPECT_EQ(p->sgDetalle->cells(TFCxcProTransacciones::cPendiente, 0), "500.00");
    EXPECT_EQ(p->sgDetalle->cells(TFCxcProTransacciones::cBalance, 0), "575.00");
    EXPECT_EQ(p->detalleContable->lineas().size(), 2);

    p->editcxc_concepto->setText("CORREGIDO");
    // The globals name the same document again before the window is activated. Reading it a second
    // time would put back the old concept and lose the user's text.
    gs_tdo_codigo_doc = "ND";
    gi_numero_doc = nota.numero;
    Q_EMIT p->activated();
    EXPECT_EQ(p->editcxc_concepto->text(), "CORREGIDO");

    (*mensajes)->clear();
    p->btnGrabar->click();
    EXPECT_TRUE((*mensajes)->contains(kDocumentoCxcTerminado)) << (*mensajes)->last().toStdString();
    // Once posted, the document may not be saved again, so the button is switched off.
    EXPECT_FALSE(p->btnGrabar->isEnabled());
    EXPECT_EQ(fila("select cxc_estado, cxc_concepto from transacciones_cxc where tdo_codigo = 'ND'")
                  .str("cxc_estado").trimmed(), "A");
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 575);

    QStringList textos;
    // Replaces the preview: the report is generated and its texts gathered page by page, so that
    // they can be searched without opening a window.
    p->presentar = [&](report::Report& r) {
        const report::Document d = r.generate(report::Device::Pdf);
        for (int i = 0; i < d.pageCount(); ++i) textos << d.texts(i);
    };
    p->btnImprimirClick();
    EXPECT_TRUE(textos.contains("Balance Pendiente:")) << textos.join(" | ").toStdString();
    EXPECT_TRUE(textos.contains("575.00")) << textos.join(" | ").toStdString();
    const QList<db::Row> filas = LeerDocumentoCxcImprimir(c(), "ND", nota.numero, true);
    ASSERT_EQ(filas.size(), 1);
    // The print shows the instalment after the note, 500 + 75, because the note is already posted.
    EXPECT_DOUBLE_EQ(filas[0].dbl("pendiente_referencia"), 575);

    // Reopened, the posted note is shown and may not be saved again.
    (*mensajes)->clear();
    p->editcxc_codigo->setText(QString::number(nota.numero));
    p->editcxc_codigoExit();
    EXPECT_EQ((*mensajes)->last(), kTransaccionActualizada);
    EXPECT_FALSE(p->btnGrabar->isEnabled());
    area->closeAllSubWindows();
    // Closing a window may only schedule its deletion. Sending those events now destroys the form
    // while its area and main window still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The area is a local of this test, so the shared pointer must not outlive it, and the
    // document globals are cleared so that a later window does not open on this note.
    EstablecerAreaMDI(nullptr);
    gs_tdo_codigo_doc.clear();
    gi_numero_doc = 0;
}

TEST_P(DocumentosCxc, PendingBalanceOfTheCustomer)
{
    // Posted debt 1,000.00; a pending credit note takes 100, a pending debit note adds 40, a
    // rejected one counts for nothing.
    prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 5, .lineas = {{.pag = "01", .monto = 100}}});
    prueba::documentoCxc(c(), {.tdo = "ND", .cxc = 6, .lineas = {{.pag = "01", .monto = 40}}});
    prueba::documentoCxc(c(), {.tdo = "ND", .cxc = 7, .estado = "R", .lineas = {{.pag = "01", .monto = 70}}});
    // 1,000 - 100 + 40 = 940. The rejected 70 is left out, and the pending notes count although no
    // instalment has moved.
    EXPECT_DOUBLE_EQ(BalancePendienteCxc(c(), "C1"), 940);
}

// "Bal. Docmto" lists what the customer owes above 0.05; Esc hides the list, a double click
// copies the row onto the line in hand.
TEST_P(DocumentosCxc, PickListUnderTheLines)
{
    prueba::cuota(c(), {.item = 3, .pag = "03", .balance = 0.04, .vence = QDate(2026, 8, 1)});
    TFCxcProTransacciones p;
    p.show();
    p.editclt_codigo->setText("C1");
    p.btnBalanceClick();
    ui::StringGrid* lista = p.listaSeleccion();
    ASSERT_TRUE(lista->isVisible());
    // The instalment of 0.04 is under the limit, so two of the three are listed.
    ASSERT_EQ(lista->rowCount(), 2);
    EXPECT_EQ(lista->toolTip(), "Haga Doble Click para seleccionar o Retornar");
    // cells takes the column first and then the row: this is the instalment column of the second
    // row.
    EXPECT_EQ(lista->cells(2, 1), "02");
    EXPECT_EQ(lista->cells(4, 1), "500.00");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the list, so the test does not depend on which widget has the focus.
    QApplication::sendEvent(lista, &esc);
    EXPECT_FALSE(lista->isVisible());

    p.btnBalanceClick();
    // The signal takes the row first, so this is the second row, instalment 02.
    Q_EMIT lista->cellDoubleClicked(1, 0);
    EXPECT_FALSE(lista->isVisible());
    using F = TFCxcProTransacciones;
    EXPECT_EQ(p.sgDetalle->cells(F::cTipo, 0), "FT");
    EXPECT_EQ(p.sgDetalle->cells(F::cPagare, 0), "02");
    EXPECT_EQ(p.sgDetalle->cells(F::cPendiente, 0), "500.00");
    // The row brings the pending balance, but the amount to apply starts at zero for the user to
    // enter.
    EXPECT_EQ(p.sgDetalle->cells(F::cAplicado, 0), "0.00");

    ejecutar("update transacciones_cxc set cxc_balance = 0 where tdo_codigo = 'FT'");
    (*mensajes)->clear();
    // With no debt left the click is refused; ui::guarded is what turns the refusal into the
    // message read below.
    ui::guarded([&] { p.btnBalanceClick(); });
    EXPECT_EQ((*mensajes)->last(), "No existen documentos pendientes.");
    p.close();
}

// The hand-entered document's lines come off their rows as they stand: one on a document of
// another currency is refused, as a receipt's is, and nothing is written.
TEST_P(DocumentosCxc, LineOnADocumentOfAnotherCurrencyIsRefused)
{
    // Only the invoice changes to US. The note built next stays in DOP, and that mismatch is what
    // the save has to refuse.
    ejecutar("update transacciones_cxc set mon_codigo = 'US', mon_tasa = 58.7325 where tdo_codigo = 'FT' and cxc_codigo = 1");
    DocumentoCxcAGrabar d = documento("NC", 100);
    d.lineas = {linea("01", 100)};
    EXPECT_FALSE(GrabarDocumentoCxc(c(), d));
    EXPECT_EQ((*mensajes)->last(), kDocumentoCxcCancelado + "El documento FT-1 está en US: cóbrelo con un recibo en US.");
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'NC'"), 0);
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 500);
}

// Gives the TEST_P cases of this fixture the parameters they need to run; the plain TEST cases do
// not depend on it.
QUIMBO_EN_MOTORES(DocumentosCxc);

}  // namespace
