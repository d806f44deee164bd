// The writers' table, the customer's balance (see ledger/cuadre_escritores.h): one customer's
// documents across every writer of receivables (credit invoices, returns, receipts, advances,
// notes, collectors' batches, payment agreements, late charges, and the unposting of each), with
// what the customer owes worked out here from what was drawn, the open rows summed here, and the
// balance the screens show compared with both after every document; and refused cases drawn
// across the document writers, each refused with its own text before anything is written.
#include <gtest/gtest.h>

#include <QMap>
#include <algorithm>
#include <functional>

#include "core/context/globals.h"
#include "invoicing/desactualizacionfactura.h"
#include "invoicing/devoluciones_reglas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/lineas_reglas.h"
#include "invoicing/posteodevolucion.h"
#include "invoicing/posteofactura.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/transferencias_reglas.h"
#include "ledger/cuadre_escritores.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"
#include "receivables/cobradores_reglas.h"
#include "receivables/documentocxc.h"
#include "receivables/facturascxc.h"
#include "receivables/grabarrecibo.h"
#include "receivables/posteocxc.h"
#include "receivables/procesoscxc.h"
#include "receivables/recibo_reglas.h"
#include "receivables/transaccionescxc.h"
#include "support/datos.h"
#include "support/puntoventa_prueba.h"
#include "support/rechazo.h"

namespace {

using factura::Factura;
using prueba::DeCentavos;
using prueba::EnCentavos;
using prueba::LineaSorteada;

// The invoice company (ledger/cuadre_escritores.h) with customer C1 owing nothing, and every
// receivable writer set up beside the invoices: credit returns DV, receipts RI entering the desk
// in cash, advances RC (a credit in the customer's favour), credit and debit notes NC and ND
// waiting for the posting, payment agreements AC issuing their credit note NC, collectors'
// batches LC posted into receipts RI, late charges of 2 % a month after 5 days.
class CuadreSaldosCliente : public prueba::Cuadre {
  protected:
    // The base fixture runs first because the updates and deletes below work on the rows it
    // creates. The order also matters further down: receivables go before balances are zeroed, old
    // document types go before their replacements are inserted, and the general flags are set
    // before the narrower ones that override some of them.
    void SetUp() override
    {
        Cuadre::SetUp();
        // A fatal assertion in the base's SetUp returns only from that function, so control comes
        // back here. Without this check the statements below would run on a half-built company and
        // bury the first failure under others.
        if (HasFatalFailure()) return;
        // There is no where clause, so the stock of every article in every warehouse becomes
        // 100000. The drawn invoices take stock out over many documents, and the refused cases
        // must fail for their drawn fault and not for want of stock.
        ejecutar("update articulos_almacen set ara_existencia = 100000");
        ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
        prueba::requisitosPosteoPvta(c());
        (*mensajes)->setFallback(true);
        // The fixture's advance receipt goes: the customer starts owing nothing.
        ejecutar("delete from transacciones_cxc");
        // The balance kept on the customer has to go to zero together with the rows deleted above.
        // The tests start from an expected debt of 0 and compare this column with the sum of the
        // rows, so a leftover amount would show up as a difference after the first document.
        ejecutar("update clientes set clt_balance = 0");

        // These six types and their number sequences are removed before they are created again, so
        // nothing the base fixture may have defined for them mixes with the values given here. RC
        // is not in the list: it is kept as it stands and only updated further down.
        ejecutar("delete from tipos_documentos where tdo_codigo in ('DV', 'RI', 'NC', 'ND', 'AC', 'LC')");
        ejecutar("delete from secuencia_documentos_loc"
                 " where tdo_codigo in ('DV', 'RI', 'NC', 'ND', 'AC', 'LC')");
        // The code of a document and its class are different things: AC is of class FT and LC of
        // class RI. The debit or credit letter decides the sign in filasAbiertas(), so D makes a
        // row add to what is owed and C makes it count in the customer's favour.
        const struct {
            const char* tdo;
            const char* tipo;
            const char* dc;
        } tipos[] = {{"DV", "DV", "C"}, {"RI", "RI", "C"}, {"NC", "NC", "C"},
                     {"ND", "ND", "D"}, {"AC", "FT", "D"}, {"LC", "RI", "C"}};
        for (const auto& t : tipos)
            prueba::tipoDocumento(c(), {.tdo = t.tdo, .tipo = t.tipo, .debitoCredito = t.dc});
        // The credit return has tdo_afecta_cxc on and tdo_ind_cuadre_caja off. The DC type that
        // the refused cases create for cash returns has these two flags the other way round.
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', cat_codigo = '4101',"
                 " tdo_ind_ncf = 'N', tdo_afecta_cxc = 'S', tdo_ind_cuadre_caja = 'N'"
                 " where tdo_codigo = 'DV'");
        // Sets tdo_ind_cuadre_caja to N for all six types at once. The next update turns it back
        // on for three of them, so swapping the two statements would leave RI, RC and LC with N.
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_ediario_banco = 'N',"
                 " tdo_presentar_desglose = 'N', tdo_autorizar = 'S', tdo_ind_cuadre_caja = 'N'"
                 " where tdo_codigo in ('RI', 'RC', 'NC', 'ND', 'AC', 'LC')");
        ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S'"
                 " where tdo_codigo in ('RI', 'RC', 'LC')");
        // The parameters name the types RI, NC, AC and LC created above, so a change of code there
        // must be made here as well. The rate of 2 and the grace of 5 days are repeated in the
        // division inserted below, so both places agree on late charges.
        ejecutar("update parametros_cxc set par_cob_codigo = 'CO', tdo_ri = 'RI', tdo_nc = 'NC',"
                 " tdo_acuerdo_pago = 'AC', tdo_recibo_cobrador = 'LC', par_cargos = 2,"
                 " par_cargos_gracia = 5, par_cargos_auto = 'S', par_descuentos_auto = 'N'");
        // Deleted first so that the insert cannot meet a row with the same key. The localities are
        // pointed at DM only after the division exists.
        ejecutar("delete from divisiones where div_codigo = 'DM'");
        prueba::insertarFila(c(), "divisiones", {{"cia_codigo", "01"}, {"div_codigo", "DM"},
                                                 {"descripcion", "DIVISION"}, {"div_porciento_mora", 2},
                                                 {"div_diasgracia_mora", 5}});
        ejecutar("update localidades set div_codigo = 'DM' where cia_codigo = '01'");
        prueba::siFalta(c(), "caja", {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "01"}},
                        {{"caj_descripcion", "CAJA UNO"}});
        // Run whether the cash desk was already there or has just been inserted, so in both cases
        // it ends up in state A with turn 1. The receipts, returns and batches below all give desk
        // 01 and turn 1 and have to match it.
        ejecutar("update caja set caj_estado = 'A', caj_turno = '1' where caj_codigo = '01'");
        ejecutar("update cobradores set cob_nombre = 'PEDRO' where cob_codigo = 'CO'");
    }
    void TearDown() override
    {
        // This is a global, so its value outlives the fixture object. It is put back to false
        // before the base is torn down, so a test that runs later in the same process does not
        // inherit another value.
        gb_ind_tres_d = false;
        Cuadre::TearDown();
    }

    // What C1 owes, summed here row by row in cents: every posted row of its receivables, a
    // debit's balance added and a credit's (an advance, what a return left in its favour) taken
    // off; a credit note's balance is the record of what a payment agreement replaced, not money
    // in its favour.
    qint64 filasAbiertas()
    {
        // The join brings in the type's class and its debit or credit letter, which the receivable
        // row itself does not supply here. The query filters only on company and customer; state
        // and class are tested in the loop.
        db::Query q(c());
        q.sql("select cxc.cxc_balance, cxc.cxc_estado, tdo.tdo_tipo, tdo.tdo_debito_credito")
            .sql("  from transacciones_cxc cxc")
            .sql("  join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo")
            .sql("   and tdo.tdo_codigo = cxc.tdo_codigo")
            .sql(" where cxc.cia_codigo = '01' and cxc.clt_codigo = 'C1'")
            .open();
        // The sum is kept in whole cents, so adding many rows gathers no floating-point error and
        // the result can be compared for exact equality.
        qint64 r = 0;
        for (const db::Row& x : q.rows()) {
            // Codes are trimmed before comparing, so padding in a fixed-width column does not make
            // a posted row look unposted. Skipping NC matters after an agreement: with instalments
            // of 1,333.33 and a note that keeps 1,000.00, counting the note as a credit would give
            // 333.33 instead of 1,333.33.
            if (x.str("cxc_estado").trimmed() != "A" || x.str("tdo_tipo").trimmed() == "NC") continue;
            const qint64 b = EnCentavos(x.dbl("cxc_balance"));
            // Example: an invoice row of 1,000.00 and an advance of 300.00 give 100000 - 30000 =
            // 70000. The result goes below zero when the credits are larger than the debts, which
            // is a valid state here.
            r += x.str("tdo_debito_credito").trimmed() == "C" ? -b : b;
        }
        return r;
    }
    // The balance the customer's screens show.
    qint64 saldoMostrado()
    {
        // Read from the customer's own row and never worked out from the receivables, so that
        // comparing it with filasAbiertas() compares two separate records. The amount comes back
        // in cents: 21,007.33 is 2100733.
        return prueba::MontoConsulta(c(), "select clt_balance from clientes"
                                          " where cia_codigo = '01' and clt_codigo = 'C1'");
    }

    // An open row of C1's debt: an invoice's or an agreement's instalment.
    struct Abierta {
        QString tdo;
        qint64 cxc = 0;
        int item = 0;
        // The instalment's code, which receipts, notes and batches send back together with type
        // and number to say which row they pay.
        QString pag;
        QDate vence;
        // In cents, converted once when the row is read. Code that fills a document turns it back
        // with DeCentavos.
        qint64 balance = 0;
    };
    QList<Abierta> abiertas()
    {
        db::Query q(c());
        // Rows of 0.05 or less are left out, and so are the INI rows. The coalesce is needed
        // because a null code compared with 'INI' gives null, which would drop the row. The fixed
        // order makes a drawn position pick the same row whenever the data are the same.
        q.sql("select tdo_codigo, cxc_codigo, cxc_item, pag_codigo, cxc_fecha_vence, cxc_balance")
            .sql("  from transacciones_cxc")
            .sql(" where clt_codigo = 'C1' and tdo_codigo in ('FR', 'FP', 'AC')")
            .sql("   and cxc_estado = 'A' and cxc_balance > 0.05")
            .sql("   and coalesce(pag_codigo, '') <> 'INI'")
            .sql(" order by tdo_codigo, cxc_codigo, cxc_item")
            .open();
        QList<Abierta> r;
        for (const db::Row& x : q.rows())
            r.append({x.str("tdo_codigo").trimmed(), x.integer("cxc_codigo"), x.toInt("cxc_item"),
                      x.str("pag_codigo").trimmed(), x.date("cxc_fecha_vence"),
                      EnCentavos(x.dbl("cxc_balance"))});
        return r;
    }
    // Some of the open rows, each paid whole or in part: (row, amount in cents).
    QList<std::pair<Abierta, qint64>> pagos(prueba::Sorteo& s, int hasta)
    {
        // Works on its own copy of the open rows, from which each chosen row is taken out, so one
        // document never pays the same instalment twice. The loop ends early when the rows run
        // out, so fewer than the drawn number may come back; with no open rows the list is empty,
        // which is why callers are offered only when there are some.
        QList<Abierta> filas = abiertas();
        QList<std::pair<Abierta, qint64>> r;
        for (int i = 0, n = s.entero(1, hasta); i < n && !filas.isEmpty(); ++i) {
            const Abierta a = filas.takeAt(s.entero(0, int(filas.size()) - 1));
            // A partial payment runs from one cent to one cent less than the balance, so it always
            // leaves something open. For a balance of 5.00 that is 0.01 to 4.99. A balance under
            // two cents cannot be split that way and is paid whole.
            const qint64 p = s.una(2) || a.balance < 2 ? a.balance
                                                        : EnCentavos(s.monto(0.01, DeCentavos(a.balance - 1)));
            r.append({a, p});
        }
        return r;
    }

    // A posted credit invoice of C1 and what it added to what the customer owes.
    struct Facturada {
        QString tdo;
        qint64 numero = 0;
        // Kept in the order they were saved, because a return pairs them by position with the
        // lines read back from the invoice.
        QList<LineaSorteada> lineas;
        // Net less initial payment, in cents. This is what posting added to the expected debt and
        // so what unposting an untouched invoice takes off again.
        qint64 debe = 0;
        // In cents, and 0 for a plain credit invoice. A return whose total is below it is expected
        // to be refused.
        qint64 inicial = 0;
        bool tocada = false;  // something was applied to it since it was posted
    };
    // A posted receivable document and what it moved what the customer owes by.
    struct Documento {
        QString tdo;
        qint64 numero = 0;
        // Signed, in cents: negative for receipts, advances and credit notes, positive for debit
        // notes. Unposting subtracts it, so a receipt of 150.00 is kept as -15000 and taking it
        // back raises the debt by 15000.
        qint64 efecto = 0;
    };

    // Joins every message shown so far, not just the last one. Checks on a refusal therefore look
    // at the end of the text, and a failed assertion prints the whole run of messages.
    QString mensajesUltimos() const { return (*mensajes)->texts().join("\n"); }
};
QUIMBO_EN_MOTORES(CuadreSaldosCliente);

// The row: a sequence of drawn documents for customer C1, each drawn among the writers whose
// documents move what a customer owes, saved and posted (or a posted one unposted), what the
// customer owes after it worked out here from what was drawn. After each: the open rows, summed
// here, are what the customer owes, and the balance shown is the open rows. One time in eight an
// unposting that its screen refuses is drawn (an invoice something was applied to), and refused
// with its text and nothing written.
TEST_P(CuadreSaldosCliente, DrawnDocumentsKeepTheShownBalanceOnTheOpenRows)
{
    // These lists and the expected debt live outside the lambda and are not reset between draws.
    // Each document meets whatever the earlier ones left behind, so a wrong amount in one draw
    // goes on showing in the draws after it.
    QList<Facturada> facturas;
    QList<Documento> documentos;  // posted receivable documents, to unpost
    // The expected debt in cents, moved only by amounts worked out from what was drawn. It is
    // never reloaded from the database, or the comparison at the end of each draw would prove
    // nothing.
    qint64 debe = 0;
    QMap<QString, int> escritos;
    prueba::Recorrer(52930, 24, [&](prueba::Sorteo& s) {
        // An invoice can be issued in any state, so the list is never empty. The other writers
        // join it only when there is something for them to work on.
        QStringList escritores{"factura"};
        const bool conAbiertas = !abiertas().isEmpty();
        // Invoices nothing was applied to may be returned or unposted; one whose instalments
        // still owe above 0.50 may be replaced by an agreement.
        QList<int> devolvibles, reemplazables;
        const QList<Abierta> porPagar = abiertas();
        for (qsizetype i = 0; i < facturas.size(); ++i) {
            const Facturada& f = facturas.at(i);
            if (!f.tocada) devolvibles << int(i);
            for (const Abierta& a : porPagar)
                if (a.tdo == f.tdo && a.cxc == f.numero && a.balance > 50) {
                    // The position in facturas is stored once, however many of the invoice's
                    // instalments qualify; without the break an invoice in twelve instalments
                    // would be twelve times as likely to be drawn.
                    reemplazables << int(i);
                    break;
                }
        }
        escritores << "anticipo";
        if (!devolvibles.isEmpty()) escritores << "devolucion" << "desactualizar factura";
        if (conAbiertas) escritores << "recibo" << "nota" << "lote" << "cargos";
        if (!reemplazables.isEmpty()) escritores << "acuerdo";
        if (!documentos.isEmpty()) escritores << "desactualizar";
        // Drawn only after the list is complete. Adding, removing or reordering writers changes
        // what a given sequence of draws produces.
        QString escritor = s.de(escritores);
        bool hayTocadas = false;
        for (const Facturada& f : facturas) hayTocadas = hayTocadas || f.tocada;
        // The refusal replaces the writer already drawn. It needs at least one invoice with
        // something applied to it, because that branch picks from the list of such invoices and
        // cannot pick from an empty one.
        if (hayTocadas && s.rechazo()) escritor = "rechazo";
        const qint64 antes = debe;

        if (escritor == "factura") {
            const QList<LineaSorteada> ls = s.lineasDeUnaTasa(3);
            const qint64 neto = prueba::Totales(ls).neto;
            // A financed invoice needs a net of at least 10.00. That leaves enough to take an
            // initial payment of up to half and still divide the rest into as many as twelve
            // instalments.
            const QString tdo = neto >= 1000 && s.una(2) ? "FP" : "FR";
            ContextoLineas k;
            k.credito = true;
            Factura f = facturaDe(tdo, ls, k);
            // The state is made anew for each invoice, so the initial payment and instalment terms
            // of an earlier FP do not carry over into an FR.
            e = estado();
            qint64 inicial = 0;
            if (tdo == "FP") {
                // Either no initial payment or one from a single cent to half the net, with the
                // half rounded down by integer division: a net of 100.01 allows up to 50.00.
                // Something is therefore always left to finance.
                inicial = s.una(3) ? 0 : s.entero(1, int(neto / 2));
                e.gr_fac_inicial = DeCentavos(inicial);
                e.gs_fpa_codigo_inicial = "EF";
                e.gr_fac_restante = DeCentavos(neto - inicial);
                e.gi_fac_cuotas = s.entero(2, 12);
                e.gi_fac_dia_pago = 2;
                e.gs_fac_vence_pcuota = "02/04/2026";
            }
            s.anotar(QString("%1 %2, initial %3").arg(tdo, prueba::Texto(ls)).arg(DeCentavos(inicial), 0, 'f', 2));
            GrabacionFactura g;
            g.verificarExistencias = k;
            ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesUltimos().toStdString();
            {
                // ActualizarFactura runs inside a transaction opened and committed by its caller.
                // An empty text from rechazo means it was not refused. When the assertion fails,
                // the lambda returns before the commit, and the rest of this draw is not run.
                db::Transaction t(c());
                ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), tdo, f.clave.fac_codigo); }), "");
                t.commit();
            }
            // The initial payment is not part of the debt. An invoice of 1,000.00 with 250.00 paid
            // at the start adds 75000 cents; the 250.00 is kept apart for the check on returns.
            facturas.append({tdo, f.clave.fac_codigo, ls, neto - inicial, inicial});
            debe += neto - inicial;
        } else if (escritor == "devolucion") {
            // A reference and not a copy, because the invoice is marked as touched further down
            // and the mark has to stay in the list.
            Facturada& fa = facturas[s.de(devolvibles)];
            const QDate fecha(2026, 3, 10);
            const FacturaDevolucion fd = LeerFacturaDevolucion(c(), fa.tdo, fa.numero, fecha);
            // Drawn line and invoice line are paired by position below, so a different number of
            // lines would match the wrong articles or run past the end.
            ASSERT_EQ(fd.lineas.size(), fa.lineas.size());
            DevolucionVenta d{.tdo_codigo = "DV", .fecha = fecha, .tdo_factura = fa.tdo,
                              .factura = fa.numero, .clt_codigo = "C1", .ven_codigo = "VE",
                              .cpa_codigo = "CO", .alm_codigo = "01", .concepto = "DEVOLUCION",
                              .fpa_codigo = "EF", .caj_codigo = "01", .ccd_turno = "1"};
            // Copies of the drawn lines that carry the returned quantity. The expected total comes
            // from these, not from the amounts written into the document, so an error in the
            // document's own figures can be noticed.
            QList<LineaSorteada> esperadas;
            QStringList anotado;
            for (qsizetype i = 0; i < fa.lineas.size(); ++i) {
                const LineaFacturaDevolucion& lf = fd.lineas.at(i);
                // Quantities are drawn in thousandths as whole numbers, so 2.5 becomes 2500.
                // Rounding is needed because the product of a decimal quantity and 1000 may fall
                // just under the whole number, and cutting it off would lose a thousandth.
                const qint64 milesimas = std::llround(lf.disponible() * 1000);
                if (milesimas <= 0) continue;
                // All of it, a part or nothing; at least one line comes back.
                const int forma = s.entero(0, 2);
                qint64 q = 0;
                // The last line is returned whole if no earlier line was chosen, since a return
                // with no lines is not what this case is about. With exactly one thousandth left
                // there is no smaller part to draw, and the second form then returns nothing.
                if (forma == 0 || (i + 1 == fa.lineas.size() && esperadas.isEmpty()))
                    q = milesimas;
                else if (forma == 1 && milesimas > 1)
                    q = s.entero(1, int(milesimas - 1));
                if (!q) continue;
                LineaDevolucion l{.alm_codigo = lf.alm_codigo, .art_codigo = lf.art_codigo,
                                  .unm_codigo = lf.unm_codigo, .cantidad = q / 1000.0,
                                  .precio = lf.precio, .pdescuento = lf.pdescuento,
                                  .costo_unitario = lf.costo_unitario,
                                  .porciento_itbis = lf.porciento_itbis};
                // Tax and net are worked out again for the returned quantity with the invoice
                // line's own discount, tax rate and tax flags. Returning 1 of 3 units therefore
                // does not carry the amounts of all 3.
                const ImportesLinea x = CalcularLineaDevolucion(l.cantidad, l.precio, l.pdescuento,
                                                                l.porciento_itbis, lf.gravada, lf.incluido);
                l.impuesto = x.impuesto;
                l.neto = x.neto;
                d.lineas << l;
                LineaSorteada r = fa.lineas.at(i);
                r.cantidad = l.cantidad;
                esperadas << r;
                anotado << QString("line %1: %2").arg(i + 1).arg(l.cantidad, 0, 'f', 3);
            }
            ASSERT_FALSE(esperadas.isEmpty());
            const qint64 neto = prueba::Totales(esperadas).neto;
            s.anotar(QString("return of %1-%2, %3, %4").arg(fa.tdo).arg(fa.numero).arg(anotado.join(", ")).arg(DeCentavos(neto), 0, 'f', 2));
            // With an initial payment of 300.00, a return of 250.00 takes this branch and one of
            // 300.00 does not.
            if (neto < fa.inicial) {
                // The return of a financed invoice gives back at least its initial payment: the
                // window refuses less, and nothing is written.
                const auto foto = prueba::fotoDatos(c());
                // Taken just before the call, so equality afterwards shows that the refused return
                // left the data as they were.
                EXPECT_FALSE(GrabarDevolucionVenta(c(), d));
                EXPECT_TRUE(mensajesUltimos().endsWith(
                    "STOP. El monto del inicial es mayor que el total de la devolución!!!"))
                    << mensajesUltimos().toStdString();
                EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused return wrote";
                // Renamed so that the tally counts it as a refusal. The final check on returns
                // then needs at least one that was really posted. The expected debt is not
                // touched, and the invoice stays available for another return.
                escritor = "rechazo";
            } else {
                ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << mensajesUltimos().toStdString();
                {
                    db::Transaction t(c());
                    ASSERT_EQ(prueba::rechazo([&] { ActualizarDevolucionVenta(c(), "DV", d.numero); }), "");
                    t.commit();
                }
                // The credit goes on the invoice's instalments and what they no longer owe stays
                // in the customer's favour: what is owed falls by the whole return.
                fa.tocada = true;
                // The debt can drop below zero here. An invoice of 1,000.00 with 200.00 paid at
                // the start owes 800.00; returning all of it gives 80000 - 100000 = -20000, a
                // credit of 200.00 for the customer.
                debe -= neto;
            }
        } else if (escritor == "recibo" || escritor == "nota" || escritor == "lote") {
            // The three writers share one draw of up to three rows, and differ in the document
            // that carries the payments and in what is added to them.
            const auto aplicados = pagos(s, 3);
            qint64 total = 0;
            QStringList anotado;
            for (const auto& [a, p] : aplicados) {
                total += p;
                anotado << QString("%1-%2-%3 owes %4: %5").arg(a.tdo).arg(a.cxc).arg(a.pag)
                               .arg(DeCentavos(a.balance), 0, 'f', 2).arg(DeCentavos(p), 0, 'f', 2);
                // Marks the invoices about to be paid, so later draws neither return nor unpost
                // them. A payment on an agreement's instalment matches no entry here and marks
                // nothing. The mark is not removed if the document is unposted later, so such an
                // invoice can still be drawn for the refused case.
                for (Facturada& f : facturas)
                    if (f.tdo == a.tdo && f.numero == a.cxc) f.tocada = true;
            }
            // Only a note can be a debit, and the second draw is made only for notes because the
            // condition stops at the first false part.
            const bool debito = escritor == "nota" && s.una(3);
            s.anotar(escritor + (debito ? " ND " : " ") + anotado.join("; "));
            if (escritor == "recibo") {
                ReciboAGrabar r;
                // The result is dereferenced directly, so the type must exist; SetUp creates RI
                // for this.
                r.tipo = *LeerTipoDocumentoCxc(c(), "01", "RI");
                r.fecha = QDate(2026, 6, 10);
                r.clt = "C1";
                r.cltNombre = "JUAN PEREZ";
                r.cob = "CO";
                r.ven = "VE";
                r.caj = "01";
                r.turno = "1";
                r.mon = "RD";
                // Kept apart from the total of the payments, because it enters the receipt's net
                // but not the change in the debt.
                qint64 mora = 0;
                for (const auto& [a, p] : aplicados) {
                    LineaRecibo l;
                    l.tdo = a.tdo;
                    l.cxc = a.cxc;
                    l.pag = a.pag;
                    l.vence = a.vence;
                    l.pendiente = DeCentavos(a.balance);
                    l.aplicado = DeCentavos(p);
                    // What the row will owe after this payment has to agree with the two amounts
                    // above: owing 500.00 and paying 120.00 leaves 380.00.
                    l.balanceActual = DeCentavos(a.balance - p);
                    // A late charge collected with the line is income: it settles nothing.
                    if (s.una(3)) {
                        l.moraCobrada = s.monto(0.01, 99.99);
                        mora += EnCentavos(l.moraCobrada);
                    }
                    r.lineas << l;
                }
                r.aplicado = TotalAplicado(r.lineas);
                // Money received is the payments plus the late charges. With 100.00 applied and
                // 5.00 of charges the net is 105.00 and the applied total 100.00, and the expected
                // debt falls by 100.00 alone.
                r.neto = DeCentavos(total + mora);
                ASSERT_TRUE(GrabarRecibo(c(), LeerParametrosRecibo(c(), "01", "01", "ANA"), r))
                    << mensajesUltimos().toStdString();
                // Called without opening a transaction here, unlike the posting of invoices and
                // returns.
                ASSERT_EQ(prueba::rechazo([&] { ActualizarTransaccionCxc(c(), "RI", r.numero); }), "");
                documentos.append({"RI", r.numero, -total});
                debe -= total;
            } else if (escritor == "nota") {
                DocumentoCxcAGrabar d;
                // Both kinds of note go through the same code; the type decides whether the
                // applied amounts lower or raise the rows.
                d.tipo = *LeerTipoDocumentoCxc(c(), "01", debito ? "ND" : "NC");
                d.fecha = d.vence = QDate(2026, 6, 10);
                d.clt = "C1";
                d.cltNombre = "JUAN PEREZ";
                d.cob = "CO";
                d.concepto = "NOTA";
                d.mon = "RD";
                d.neto = DeCentavos(total);
                for (const auto& [a, p] : aplicados) {
                    AplicacionDocumentoCxc l;
                    l.tdo = a.tdo;
                    l.cxc = a.cxc;
                    l.pag = a.pag;
                    l.vence = a.vence;
                    l.pendiente = DeCentavos(a.balance);
                    l.aplicado = DeCentavos(p);
                    // A debit note adds to the row it is applied to. On a row that owes 500.00, an
                    // amount of 120.00 gives 620.00 for a debit note and 380.00 for a credit note.
                    l.balanceActual = DeCentavos(debito ? a.balance + p : a.balance - p);
                    d.lineas << l;
                }
                // A false result means the check found nothing to object to. It comes before the
                // save so that a badly built test document is told apart from a failure while
                // saving.
                ASSERT_FALSE(VerificarDocumentoCxc(d));
                ASSERT_TRUE(GrabarDocumentoCxc(c(), d)) << mensajesUltimos().toStdString();
                ASSERT_EQ(prueba::rechazo([&] { ActualizarTransaccionCxc(c(), d.tipo.tdo_codigo, d.numero); }),
                          "");
                // The sign is stored with the document, so unposting needs no knowledge of which
                // kind of note it was.
                documentos.append({d.tipo.tdo_codigo, d.numero, debito ? total : -total});
                debe += debito ? total : -total;
            } else {
                LoteCobrador l;
                l.tdo = "LC";
                l.fecha = QDate(2026, 6, 10);
                l.cob = "CO";
                l.cobNombre = "PEDRO";
                l.concepto = "RUTA";
                l.caj = "01";
                l.turno = "1";
                qint64 descuento = 0;
                for (const auto& [a, p] : aplicados) {
                    LineaLoteCobrador f;
                    f.manual = "1";
                    f.clt = "C1";
                    f.tdo = a.tdo;
                    f.cxc = a.cxc;
                    f.pag = a.pag;
                    f.fpa = "EF";
                    // Part of what is paid may be a discount granted on it.
                    qint64 pagado = p, rebaja = 0;
                    // The discount leaves at least one cent actually paid and is never above
                    // 500.00. A payment of 200.00 allows a discount of up to 199.99, and one of
                    // 800.00 up to 500.00.
                    if (p > 1 && s.una(3)) {
                        rebaja = s.entero(1, int(std::min<qint64>(p - 1, 50000)));
                        pagado = p - rebaja;
                    }
                    // Paid part and discount add up to the amount drawn for the row, and both
                    // settle it. With 200.00 drawn and 30.00 of discount, 170.00 is applied and
                    // the debt still falls by 200.00.
                    f.aplicado = DeCentavos(pagado);
                    f.descuento = DeCentavos(rebaja);
                    // A charge collected with the line is left out of the total, so the expected
                    // debt does not move for it.
                    if (s.una(3)) f.cargo = s.monto(0.01, 99.99);
                    descuento += rebaja;
                    l.filas << f;
                }
                ASSERT_FALSE(VerificarLoteCobrador(c(), l));
                ASSERT_TRUE(GrabarLoteCobrador(c(), l)) << mensajesUltimos().toStdString();
                // Posting the batch gives back the numbers of the receipts it issued, and at least
                // one is required. They are not added to documentos, so no later draw unposts
                // them.
                const QList<qint64> recibos =
                    ActualizarLoteCobrador(c(), LeerCuentasLoteCobrador(c()), "LC", l.numero);
                ASSERT_FALSE(recibos.isEmpty());
                (void)descuento;
                debe -= total;
            }
        } else if (escritor == "anticipo") {
            // An advance has no lines: it is applied to nothing, so no invoice is marked as
            // touched and it can be drawn even when the customer owes nothing.
            const double monto = s.montoAmplio();
            s.anotar(QString("advance of %1").arg(monto, 0, 'f', 2));
            ReciboAGrabar r;
            r.tipo = *LeerTipoDocumentoCxc(c(), "01", "RC");
            r.fecha = QDate(2026, 6, 10);
            r.clt = "C1";
            r.cltNombre = "JUAN PEREZ";
            r.cob = "CO";
            r.ven = "VE";
            r.caj = "01";
            r.turno = "1";
            r.mon = "RD";
            r.neto = monto;
            ASSERT_TRUE(GrabarRecibo(c(), LeerParametrosRecibo(c(), "01", "01", "ANA"), r))
                << mensajesUltimos().toStdString();
            ASSERT_EQ(prueba::rechazo([&] { ActualizarTransaccionCxc(c(), "RC", r.numero); }), "");
            documentos.append({"RC", r.numero, -EnCentavos(monto)});
            // The whole amount counts in the customer's favour at once. A customer who owes 300.00
            // and advances 500.00 ends at -20000, and filasAbiertas() arrives at the same figure
            // by taking the open credit row off.
            debe -= EnCentavos(monto);
        } else if (escritor == "acuerdo") {
            Facturada& fa = facturas[s.de(reemplazables)];
            // What the agreement replaces: the invoice's instalments that still owe above 0.50.
            qint64 reemplazado = 0;
            // Rows of 0.50 or less are not replaced and stay owed on the invoice. With instalments
            // of 300.00, 300.00 and 0.40 the agreement replaces 600.00, and the 0.40 remains in
            // the expected debt.
            for (const Abierta& a : abiertas())
                if (a.tdo == fa.tdo && a.cxc == fa.numero && a.balance > 50) reemplazado += a.balance;
            ASSERT_GT(reemplazado, 0);
            // The agreed amount is either exactly what is replaced or more, up to double. Only the
            // difference moves the debt: replacing 1,000.00 by 1,250.00 adds 25000 cents.
            const qint64 acordado = reemplazado + (s.una(2) ? 0 : EnCentavos(s.monto(0.01, DeCentavos(reemplazado))));
            const int cuotas = s.entero(2, 12);
            s.anotar(QString("agreement over %1-%2 (%3) of %4 in %5")
                         .arg(fa.tdo).arg(fa.numero).arg(DeCentavos(reemplazado), 0, 'f', 2)
                         .arg(DeCentavos(acordado), 0, 'f', 2).arg(cuotas));
            FacturaCxcAGrabar d;
            d.acuerdo = true;
            d.tdo = "AC";
            d.fecha = QDate(2026, 6, 10);
            d.clt = "C1";
            d.cob = "CO";
            d.concepto = "ACUERDO";
            d.tdoReferencia = fa.tdo;
            d.cxcReferencia = fa.numero;
            d.monto = DeCentavos(acordado);
            d.cantidadCuotas = cuotas;
            // The instalments come from the plan calculation with the same principal, count and
            // date as the document, so their sum and number agree with its header when it is
            // checked.
            CondicionesPlanCxc k;
            k.principal = d.monto;
            k.cuotas = cuotas;
            k.fecha = d.fecha;
            int pos = 0;
            // Positions start at 1 because the counter is raised before it is used.
            for (const CuotaPlanCxc& q : CalcularPlanCxc(k).cuotas)
                d.cuotas.append({++pos, q.numero, q.vence, QString(), q.monto});
            ASSERT_FALSE(VerificarFacturaCxc(c(), d));
            ASSERT_TRUE(GrabarFacturaCxc(c(), d)) << mensajesUltimos().toStdString();
            ASSERT_EQ(prueba::rechazo([&] { ASSERT_TRUE(ActualizarFacturaCxc(c(), "AC", d.numero)); }), "");
            // From here on the invoice counts as touched, so it is neither returned nor unposted.
            // The agreement is not put in documentos and is not unposted either, but its
            // instalments come back from abiertas() and can be paid by later draws.
            fa.tocada = true;
            debe += acordado - reemplazado;
        } else if (escritor == "cargos") {
            // Late charges are recorded beside the balance; they owe nothing until collected.
            s.anotar("late charges");
            CriterioGeneracionCargos k;
            k.fechaHasta = QDate(2026, 12, 31);
            k.clt = "C1";
            // Nothing is added to the expected debt after this call. If generating charges changed
            // an open balance, the comparison at the end of the draw would show it.
            EXPECT_EQ(prueba::rechazo([&] { GenerarCargosCxc(c(), k, false, QDate(2026, 12, 31)); }), "");
        } else if (escritor == "desactualizar") {
            // Taken out of the list as it is drawn, so no document is unposted twice.
            const Documento d = documentos.takeAt(s.entero(0, int(documentos.size()) - 1));
            s.anotar(QString("unposting %1-%2").arg(d.tdo).arg(d.numero));
            ASSERT_EQ(prueba::rechazo([&] { EXPECT_TRUE(DesactualizarTransaccionCxc(c(), d.tdo, d.numero)); }), "");
            debe -= d.efecto;
        } else if (escritor == "desactualizar factura") {
            const int i = s.de(devolvibles);
            // Copied out and removed in one step, since an unposted invoice must not be drawn
            // again. The positions gathered at the start of the draw are out of date after this,
            // which does no harm because each draw builds them anew.
            const Facturada fa = facturas.takeAt(i);
            s.anotar(QString("unposting %1-%2").arg(fa.tdo).arg(fa.numero));
            ASSERT_EQ(prueba::rechazo([&] { DesactualizarFactura(c(), fa.tdo, fa.numero, "PRUEBA"); }), "");
            // Nothing was applied to the invoice, so all it added when posted is still owed and is
            // taken off whole.
            debe -= fa.debe;
        } else {
            // The refused case: an invoice something was applied to is not unposted.
            QList<Facturada> tocadas;
            // Cannot come out empty: this branch is reached only when at least one invoice was
            // marked as touched.
            for (const Facturada& f : facturas)
                if (f.tocada) tocadas << f;
            const Facturada fa = s.de(tocadas);
            s.anotar(QString("refused unposting of %1-%2").arg(fa.tdo).arg(fa.numero));
            const auto foto = prueba::fotoDatos(c());
            const QString r = prueba::rechazo([&] { DesactualizarFactura(c(), fa.tdo, fa.numero, "PRUEBA"); });
            // Two texts are accepted, since the refusal depends on what was applied to the invoice
            // and how. The comparison inside runs only when the first does not match, so a failure
            // prints the text that was really given.
            if (r != kDesConAnticipos) {
                EXPECT_EQ(r, kDesBalanceDiferente);
            }
            EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused unposting wrote";
        }
        // Counted after the branches, because a return refused for its initial payment has changed
        // its name by now.
        ++escritos[escritor];

        // What the customer owes, the open rows and the balance shown, each apart.
        EXPECT_EQ(filasAbiertas(), debe) << escritor.toStdString() << " moved what is owed by "
                                         << debe - antes;
        // Compared with the rows and not with the expected debt, so the two checks fail for
        // different reasons: the first when a writer moved the rows by a wrong amount, this one
        // when the customer's balance did not follow them.
        EXPECT_EQ(saldoMostrado(), filasAbiertas()) << "after " << escritor.toStdString();
    });
    // The draws reached the writers this row is for.
    if (prueba::Sorteos(24) >= 24) {
        // Checked only when the full number of draws ran, as a shorter run may well miss a writer.
        // Unposting an invoice and the refused case are not required, because they depend on what
        // the draws left available.
        for (const char* w : {"factura", "anticipo", "devolucion", "recibo", "nota", "lote",
                              "acuerdo", "cargos", "desactualizar"})
            EXPECT_GT(escritos.value(w), 0) << w;
    }
    // Run once after the last draw, over everything the sequence left in the books.
    prueba::VerificarEscritos(c());
}

// The case found: a credit invoice of 21,007.33 posted, then a credit return of 7,110.30 of it
// posted. The customer owes 13,897.03 and his balance says so (it stayed at 21,007.33).
TEST_P(CuadreSaldosCliente, APostedCreditReturnLowersTheShownBalance)
{
    // With a tax rate of 0 and a quantity of 1, each line's net is its price, so the return of the
    // second line is 7,110.30 exactly and no rounding takes part in the result.
    const QList<LineaSorteada> ls{{.cantidad = 1, .precio = 13897.03, .tasa = 0},
                                  {.cantidad = 1, .precio = 7110.30, .tasa = 0}};
    ContextoLineas k;
    k.credito = true;
    Factura f = facturaDe("FR", ls, k);
    e = estado();
    GrabacionFactura g;
    g.verificarExistencias = k;
    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesUltimos().toStdString();
    {
        db::Transaction t(c());
        ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), "FR", f.clave.fac_codigo); }), "");
        t.commit();
    }
    // Checked before the return as well, so that a failure below can be put down to the return and
    // not to the posting of the invoice.
    EXPECT_EQ(saldoMostrado(), 2100733);
    const FacturaDevolucion fd = LeerFacturaDevolucion(c(), "FR", f.clave.fac_codigo, QDate(2026, 3, 10));
    ASSERT_EQ(fd.lineas.size(), 2);
    // Position 1 is the second line, the one of 7,110.30; the first stays on the invoice.
    const LineaFacturaDevolucion& lf = fd.lineas.at(1);
    DevolucionVenta d{.tdo_codigo = "DV", .fecha = QDate(2026, 3, 10), .tdo_factura = "FR",
                      .factura = f.clave.fac_codigo, .clt_codigo = "C1", .ven_codigo = "VE",
                      .cpa_codigo = "CO", .alm_codigo = "01", .concepto = "DEVOLUCION"};
    d.lineas << LineaDevolucion{.alm_codigo = lf.alm_codigo, .art_codigo = lf.art_codigo,
                                .unm_codigo = lf.unm_codigo, .cantidad = 1, .precio = lf.precio,
                                .impuesto = 0, .neto = 7110.30, .costo_unitario = lf.costo_unitario};
    ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << mensajesUltimos().toStdString();
    {
        db::Transaction t(c());
        ASSERT_EQ(prueba::rechazo([&] { ActualizarDevolucionVenta(c(), "DV", d.numero); }), "");
        t.commit();
    }
    // 2100733 - 711030 = 1389703. The rows are checked before the balance, which tells whether the
    // return failed to reach the receivables or only the customer's figure.
    EXPECT_EQ(filasAbiertas(), 1389703);
    EXPECT_EQ(saldoMostrado(), 1389703);
}

// A payment agreement replaces what an invoice still owes (1,000.00 of 1,234.56 after a receipt
// of 234.56) by its own instalments of 1,333.33: the customer owes those, not those less the
// agreement's credit note, which keeps the replaced 1,000.00 as its balance.
TEST_P(CuadreSaldosCliente, AnAgreementReplacesWhatWasOwedByItsInstalments)
{
    const QList<LineaSorteada> ls{{.cantidad = 1, .precio = 1234.56, .tasa = 0}};
    ContextoLineas k;
    k.credito = true;
    Factura f = facturaDe("FR", ls, k);
    e = estado();
    GrabacionFactura g;
    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesUltimos().toStdString();
    {
        db::Transaction t(c());
        ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), "FR", f.clave.fac_codigo); }), "");
        t.commit();
    }
    ReciboAGrabar r;
    r.tipo = *LeerTipoDocumentoCxc(c(), "01", "RI");
    r.fecha = QDate(2026, 6, 10);
    r.clt = "C1";
    r.cltNombre = "JUAN PEREZ";
    r.cob = "CO";
    r.ven = "VE";
    r.caj = "01";
    r.turno = "1";
    r.mon = "RD";
    // No instalment code is given for this row, unlike the drawn receipts, which copy the code
    // read from the open row.
    LineaRecibo l;
    l.tdo = "FR";
    l.cxc = f.clave.fac_codigo;
    l.pendiente = 1234.56;
    l.aplicado = 234.56;
    l.balanceActual = 1000;
    r.lineas << l;
    // No late charge is collected here, so the applied amount and the net are the same.
    r.aplicado = r.neto = 234.56;
    ASSERT_TRUE(GrabarRecibo(c(), LeerParametrosRecibo(c(), "01", "01", "ANA"), r))
        << mensajesUltimos().toStdString();
    ASSERT_EQ(prueba::rechazo([&] { ActualizarTransaccionCxc(c(), "RI", r.numero); }), "");
    // 1,234.56 less 234.56. The agreement below counts on exactly this remainder.
    EXPECT_EQ(saldoMostrado(), 100000);

    FacturaCxcAGrabar a;
    a.acuerdo = true;
    a.tdo = "AC";
    a.fecha = QDate(2026, 6, 10);
    a.clt = "C1";
    a.cob = "CO";
    a.concepto = "ACUERDO";
    a.tdoReferencia = "FR";
    a.cxcReferencia = f.clave.fac_codigo;
    a.monto = 1333.33;
    a.cantidadCuotas = 3;
    // The last instalment takes the odd cent: 444.44 + 444.44 + 444.45 = 1,333.33, the amount in
    // the header.
    a.cuotas = {{1, "01", QDate(2026, 7, 10), {}, 444.44},
                {2, "02", QDate(2026, 8, 10), {}, 444.44},
                {3, "03", QDate(2026, 9, 10), {}, 444.45}};
    ASSERT_FALSE(VerificarFacturaCxc(c(), a));
    ASSERT_TRUE(GrabarFacturaCxc(c(), a)) << mensajesUltimos().toStdString();
    ASSERT_TRUE(ActualizarFacturaCxc(c(), "AC", a.numero));
    EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(cxc_balance) from transacciones_cxc"
                                         " where tdo_codigo = 'NC'"),
              100000)
        << "the agreement's note keeps what it replaced";
    // The note's 1,000.00 must not be taken off: 133333 is the sum of the three instalments alone,
    // while counting the note as a credit would give 33333.
    EXPECT_EQ(filasAbiertas(), 133333);
    EXPECT_EQ(saldoMostrado(), 133333);
}

// ---------------------------------------------------------------- refused cases

// The row: documents the windows refuse, drawn across the writers that take lines a user typed
// (a cash invoice, a credit invoice past the customer's credit limit, a cash return, an
// inventory entry, a transfer), each with one drawn fault on a drawn line: no or a negative
// quantity, a negative price, a discount outside 0 to 100, an article or warehouse that does not
// exist, a price or quantity beyond what its column keeps, a text longer than its column, a date
// outside 1900 to 2100 or none. Each is refused with the text that names the line and the field,
// and nothing is written: no row, no number, no NCF.
TEST_P(CuadreSaldosCliente, DrawnRefusedDocumentsWriteNothing)
{
    // A second locality with its own warehouse, so the transfers have a destination other than
    // where they start. TE is the type for the entry at that end.
    prueba::localidad(c(), "02", "01", "02");
    prueba::almacen(c(), "02", "01", "02");
    prueba::tipoDocumento(c(), {.tdo = "TE", .tipo = "TR", .entradaSalida = "E", .secuencia = 40,
                                .loc = "02"});
    // A separate type for cash returns, because DV is set up to move receivables and these returns
    // are of an invoice paid in cash.
    prueba::tipoDocumento(c(), {.tdo = "DC", .tipo = "DV", .debitoCredito = "C"});
    ejecutar("update tipos_documentos set tdo_ind_ncf = 'N', tdo_afecta_cxc = 'N',"
             " tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'DC'");
    // A cash invoice of two lines of A2, posted: what the returns give back.
    const QList<LineaSorteada> vendidas{{.cantidad = 3, .precio = 10.1, .tasa = 18},
                                        {.cantidad = 2.5, .precio = 880.49, .tasa = 18}};
    ContextoLineas kv;
    Factura fv = facturaDe("FC", vendidas, kv);
    // One payment in cash for the whole net.
    fv.formasPago = {factura::FormaPago{1, "EF", fv.encabezado.fac_neto}};
    e = estado();
    GrabacionFactura gv;
    ASSERT_TRUE(GrabarFactura(c(), fv, e, gv)) << mensajesUltimos().toStdString();
    {
        db::Transaction t(c());
        ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), "FC", fv.clave.fac_codigo); }), "");
        t.commit();
    }
    // Read once and used by all the draws. This holds only because every return below is refused
    // and so the quantities available on the invoice never change.
    const FacturaDevolucion fd = LeerFacturaDevolucion(c(), "FC", fv.clave.fac_codigo, QDate(2026, 3, 10));
    ASSERT_EQ(fd.lineas.size(), 2);

    // Builds a text 1 to 20 characters longer than the column allows. The width is asked for and
    // not written here, so the text stays too long if the column is widened.
    const auto largo = [](const QString& tabla, const QString& columna, prueba::Sorteo& s) {
        return QString(db::columnLimits(tabla, columna).width + s.entero(1, 20), QChar('X'));
    };
    // These invoices count against the credit limit but are not in the posted rows that
    // filasAbiertas() adds up, so they are followed separately from draw to draw.
    qint64 pendientes = 0;  // credit invoices saved and not posted, in cents
    QMap<QString, int> casos;
    prueba::Recorrer(52931, 12, [&](prueba::Sorteo& s) {
        const QString escritor = s.de(QStringList{"factura", "limite", "devolucion", "entrada",
                                                  "transferencia"});
        QString esperado;  // the refusal's text, after the save's cancellation prefix
        // The save is only prepared in the branches and runs at the end. That lets the snapshot be
        // taken and the messages cleared immediately before it, after any preparation that itself
        // writes.
        std::function<bool()> grabar;

        if (escritor == "factura" || escritor == "limite") {
            const QList<LineaSorteada> ls = s.lineasDeUnaTasa(3);
            ContextoLineas k;
            k.credito = escritor == "limite";
            Factura f = facturaDe(escritor == "limite" ? "FR" : "FC", ls, k);
            const int i = s.entero(0, int(f.lineas.size()) - 1);
            const QString linea = QString("Línea %1: ").arg(i + 1);
            // A reference into the invoice, so the faults below change f itself. The copy that is
            // saved is made later, when the lambda is created.
            factura::Linea& l = f.lineas[i];
            QString falta;
            if (escritor == "limite") {
                // The credit limit leaves room for this invoice alone, not beside the one
                // saved just before it and not yet posted.
                ContextoLineas k2;
                k2.credito = true;
                Factura antes = facturaDe("FR", s.lineasDeUnaTasa(2), k2);
                // Includes the invoices saved by earlier draws of this same case, which are still
                // waiting to be posted; leaving them out would make the limit too low for the
                // first invoice too.
                const qint64 debe = filasAbiertas() + pendientes;
                // One cent short of holding both invoices. With nothing owed, a first invoice of
                // 100.00 and a second of 250.00, the limit is 349.99: the first passes and the
                // second would reach 350.00.
                const qint64 limite = debe + EnCentavos(antes.encabezado.fac_neto) +
                                      EnCentavos(f.encabezado.fac_neto) - 1;
                ejecutar("update clientes set clt_limite_credito = :l where clt_codigo = 'C1'",
                         {{"l", DeCentavos(limite)}});
                e = estado();
                GrabacionFactura g;
                // This save must succeed and really writes. It happens before the snapshot, so its
                // rows are not mistaken for something the refused invoice wrote.
                EXPECT_TRUE(GuardarFactura(c(), antes, e, g)) << "within the limit";
                pendientes += EnCentavos(antes.encabezado.fac_neto);
                falta = QString("limit %1, owing %2 and pending %3")
                            .arg(DeCentavos(limite), 0, 'f', 2)
                            .arg(DeCentavos(debe), 0, 'f', 2)
                            .arg(antes.encabezado.fac_neto, 0, 'f', 2);
                esperado = "Limite de Credito Excedido.";
            } else {
                switch (s.entero(0, 9)) {
                    case 0:
                        l.dfa_cantidad = 0;
                        falta = "quantity 0";
                        esperado = linea + "Debe especificar una cantidad.!";
                        break;
                    case 1:
                        l.dfa_cantidad = -s.cantidad();
                        falta = "negative quantity";
                        esperado = linea + "Debe especificar una cantidad.!";
                        break;
                    case 2:
                        // The price is changed in both its forms, without and with tax, so the two
                        // do not contradict each other.
                        l.dfa_precio = l.dfa_precio_itbis = -s.precio();
                        falta = "negative price";
                        esperado = linea + "Debe especificar un precio.!";
                        break;
                    case 3:
                        // Goes past either end by 0.01 to 50.00: from 100.01 to 150.00 above, or
                        // from -0.01 to -50.00 below.
                        l.dfa_pdescuento = s.una(2) ? 100 + s.entero(1, 5000) / 100.0 : -s.entero(1, 5000) / 100.0;
                        falta = QString("discount %1").arg(l.dfa_pdescuento);
                        esperado = linea + "El descuento debe estar entre 0 y 100.";
                        break;
                    case 4:
                        l.art_codigo = "ZZ9";
                        falta = "article ZZ9";
                        esperado = linea + "El artículo ZZ9 no existe.";
                        break;
                    case 5:
                        l.alm_codigo = "99";
                        falta = "warehouse 99";
                        esperado = linea + "El almacén 99 no existe.";
                        break;
                    case 6:
                        l.dfa_precio = l.dfa_precio_itbis = 1e13;
                        falta = "price 1e13";
                        esperado = linea + "El campo Precio (dfa_precio_itbis) está fuera del rango permitido.";
                        break;
                    case 7:
                        l.dfa_comentario = largo("facturas_detalle", "dfa_comentario", s);
                        falta = "comment too long";
                        esperado = linea + QString("El campo Comentario (dfa_comentario) admite hasta %1 caracteres.")
                                               .arg(db::columnLimits("facturas_detalle", "dfa_comentario").width);
                        break;
                    case 8:
                        // The upper case is the first day past the accepted years; the lower one
                        // lies well before 1900.
                        f.encabezado.fac_fecha = s.una(2) ? QDate(1753, 1, 1) : QDate(2101, 1, 1);
                        falta = "date " + f.encabezado.fac_fecha.toString("dd/MM/yyyy");
                        esperado = "La fecha " + f.encabezado.fac_fecha.toString("dd/MM/yyyy") +
                                   " está fuera del rango permitido (1900 a 2100).";
                        break;
                    default:
                        f.encabezado.fac_fecha = QDate();
                        falta = "no date";
                        esperado = "Debe especificar una fecha.!";
                        break;
                }
                // The payment covers the net of the invoice, so a cash invoice is not left short
                // of payment in addition to its drawn fault.
                f.formasPago = {factura::FormaPago{1, "EF", f.encabezado.fac_neto}};
            }
            s.anotar(escritor + " " + prueba::Texto(ls) + QString(", line %1: ").arg(i + 1) + falta);
            // The invoice is captured by value because it goes out of scope before the lambda is
            // called; a reference would be left dangling. The lambda is mutable because the save
            // receives that copy as something it may change.
            grabar = [&, f]() mutable {
                e = estado();
                GrabacionFactura g;
                return GuardarFactura(c(), f, e, g);
            };
        } else if (escritor == "devolucion") {
            DevolucionVenta d{.tdo_codigo = "DC", .fecha = QDate(2026, 3, 10), .tdo_factura = "FC",
                              .factura = fv.clave.fac_codigo, .clt_codigo = "C1", .ven_codigo = "VE",
                              .cpa_codigo = "CO", .alm_codigo = "01", .concepto = "DEVOLUCION",
                              .fpa_codigo = "EF", .caj_codigo = "01", .ccd_turno = "1"};
            // Returns one unit of each line, within the 3 and 2.5 that were sold, so the quantity
            // is not a fault in itself.
            for (const LineaFacturaDevolucion& lf : fd.lineas) {
                LineaDevolucion l{.alm_codigo = lf.alm_codigo, .art_codigo = lf.art_codigo,
                                  .unm_codigo = lf.unm_codigo, .cantidad = 1, .precio = lf.precio,
                                  .pdescuento = lf.pdescuento, .costo_unitario = lf.costo_unitario,
                                  .porciento_itbis = lf.porciento_itbis};
                const ImportesLinea x = CalcularLineaDevolucion(1, l.precio, l.pdescuento, l.porciento_itbis,
                                                                lf.gravada, lf.incluido);
                l.impuesto = x.impuesto;
                l.neto = x.neto;
                d.lineas << l;
            }
            const int i = s.entero(0, 1);
            const QString linea = QString("Línea %1: ").arg(i + 1);
            QString falta;
            switch (s.entero(0, 2)) {
                case 0:
                    // Checked against the invoice first: nothing of the article left there.
                    d.lineas[i].alm_codigo = "99";
                    falta = "warehouse 99";
                    esperado = "La cantidad a devolver del artículo A2 es mayor que la disponible en la "
                               "factura: 0.00";
                    break;
                case 1: {
                    // Tax and net are worked out again after the sign is turned, so the line
                    // agrees with its own price and the price is the only thing wrong with it.
                    LineaDevolucion& l = d.lineas[i];
                    l.precio = -l.precio;
                    const ImportesLinea x = CalcularLineaDevolucion(1, l.precio, l.pdescuento,
                                                                    l.porciento_itbis, true, false);
                    l.impuesto = x.impuesto;
                    l.neto = x.neto;
                    falta = "negative price";
                    esperado = linea + "Debe especificar un precio.!";
                    break;
                }
                default:
                    d.concepto = largo("devoluciones_ventas", "dev_concepto", s);
                    falta = "concept too long";
                    esperado = QString("El campo Concepto (dev_concepto) admite hasta %1 caracteres.")
                                   .arg(db::columnLimits("devoluciones_ventas", "dev_concepto").width);
                    break;
            }
            s.anotar("return, line " + QString::number(i + 1) + ": " + falta);
            // As with invoices, the document is captured by value because it is local to this
            // branch.
            grabar = [&, d]() mutable { return GrabarDevolucionVenta(c(), d); };
        } else {
            const bool entrada = escritor == "entrada";
            QList<std::pair<double, double>> lineas;  // quantity and unit cost
            // The number of lines is drawn once, in the loop's first clause; drawing it in the
            // condition would use up a draw at every turn.
            for (int n = 0, m = s.entero(1, 3); n < m; ++n) lineas.append({s.cantidad(), s.precio()});
            const int i = s.entero(0, int(lineas.size()) - 1);
            const QString linea = QString("Línea %1: ").arg(i + 1);
            QString art = "A2", alm = entrada ? "01" : "02", falta;
            QDate fecha(2026, 4, 30);
            QString concepto = "PRUEBA";
            // A transfer uses only the first three faults. Dates, cost and quantity beyond their
            // range are drawn for inventory entries alone.
            const int caso = s.entero(0, entrada ? 6 : 2);
            switch (caso) {
                // Only the expected text is set here. The unknown article is put on the drawn line
                // later, when the lines of the document are built.
                case 0:
                    falta = "article ZZ9";
                    esperado = linea + "El artículo ZZ9 no existe.";
                    break;
                case 1:
                    alm = "99";
                    falta = "warehouse 99";
                    esperado = QString("Línea 1: El almacén 99 no existe.");
                    break;
                case 2:
                    concepto = largo("transacciones_inv", "tri_concepto", s);
                    falta = "concept too long";
                    esperado = QString("El campo Concepto (tri_concepto) admite hasta %1 caracteres.")
                                   .arg(db::columnLimits("transacciones_inv", "tri_concepto").width);
                    break;
                case 3:
                    fecha = s.una(2) ? QDate(1753, 1, 1) : QDate(2101, 1, 1);
                    falta = "date " + fecha.toString("dd/MM/yyyy");
                    esperado = "La fecha " + fecha.toString("dd/MM/yyyy") +
                               " está fuera del rango permitido (1900 a 2100).";
                    break;
                case 4:
                    fecha = QDate();
                    falta = "no date";
                    esperado = "Debe especificar una fecha.!";
                    break;
                case 5:
                    lineas[i].second = 1e13;
                    falta = "cost 1e13";
                    esperado = linea + "El campo Precio (dti_costo_unitario) está fuera del rango permitido.";
                    break;
                default:
                    lineas[i].first = 1e13;
                    falta = "quantity 1e13";
                    esperado = linea + "El campo Cantidad (dti_cantidad) está fuera del rango permitido.";
                    break;
            }
            s.anotar(escritor + QString(" of %1 lines, line %2: ").arg(lineas.size()).arg(i + 1) + falta);
            if (entrada) {
                AjusteInventario a;
                a.tdo_codigo = "EN";
                a.fecha = fecha;
                a.alm_codigo = alm;
                a.mon_codigo = "RD";
                a.concepto = concepto;
                a.autorizada = "S";
                // Each amount is quantity by cost, rounded to whole cents: 2.5 by 10.33 is 25.825
                // before rounding. It is worked out after the fault has been set, so it follows
                // the changed cost or quantity.
                for (qsizetype n = 0; n < lineas.size(); ++n)
                    a.lineas << LineaAjuste{n == i && caso == 0 ? QString("ZZ9") : art, "UND", lineas[n].first,
                                            lineas[n].second,
                                            DeCentavos(EnCentavos(lineas[n].first * lineas[n].second))};
                grabar = [&, a]() mutable { return GrabarAjusteInventario(c(), a, false); };
            } else {
                Transferencia t;
                t.tdo_codigo = "TR";
                t.fecha = fecha;
                t.concepto = concepto;
                t.alm_codigo = "01";
                t.loc_destino = "02";
                t.alm_destino = alm;
                t.tdo_codigo_entrada = "TE";
                t.mtr_codigo = "M1";
                t.cho_codigo = "C1";
                for (qsizetype n = 0; n < lineas.size(); ++n)
                    t.lineas << LineaTransferencia{n == i && caso == 0 ? QString("ZZ9") : art, {}, {},
                                                   lineas[n].first, lineas[n].second, "UND"};
                grabar = [&, t]() mutable { return GrabarTransferencia(c(), t); };
            }
        }
        ++casos[escritor];

        // Taken after all the preparation and before the save. Moving it up would count the first
        // invoice of the credit limit case as written by the refused one.
        const auto foto = prueba::fotoDatos(c());
        (*mensajes)->clear();
        EXPECT_FALSE(grabar()) << "accepted";
        // Only the end of the last message is compared, because the save may put its own prefix
        // before the text. The check for an empty list comes first, since asking for the last of
        // no messages is not allowed.
        EXPECT_TRUE(!(*mensajes)->texts().isEmpty() && (*mensajes)->texts().last().endsWith(esperado))
            << "shown: " << mensajesUltimos().toStdString() << "\nexpected: " << esperado.toStdString();
        EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused document wrote";
    });
    // A full run must reach at least three of the five writers; a shorter one is not held to that.
    if (prueba::Sorteos(12) >= 12) {
        EXPECT_GE(casos.size(), 3);
    }
    // Takes away the limit that the credit cases left on the customer before the final check of
    // the books.
    ejecutar("update clientes set clt_limite_credito = 0");
    prueba::VerificarEscritos(c());
}

}  // namespace
