/*
 * Exercises the life of a bank transaction against a database: posting, reversal, rejection,
 * search, recovery and the transit or paid mark. A test typically saves a transaction through the
 * fixture's helpers, runs one of the payables functions on its key, then reads the tables back to
 * compare states, document counts and balances. State codes carry most of the checks: P before
 * posting, A after it, R once rejected or annulled, N for a null one. The tests share the
 * fixture's connection and its seeded documents, so those that loop over cases clear the rows they
 * reuse before saving again. Refusals arrive as db::Error and are compared by exact text, while a
 * call that finds nothing to do returns false.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "core/context/errores.h"
#include "fixture_posteo.h"
#include "payables/pagosbanco.h"

namespace {

using prueba::BasePosteoBancos;

// GoogleTest names a suite after its fixture class, so this empty type gives the posting tests a
// suite of their own over the shared base. The two other empty fixtures below do the same for
// reversal and for the remaining processes.
class PosteoBancos : public BasePosteoBancos {};
QUIMBO_EN_MOTORES(PosteoBancos);

// Runs f and turns a db::Error into its text; an empty result means that f finished without one.
// Whatever f returns is dropped, so a false from a posting call also reads as no refusal. Other
// exception types pass through and fail the test.
QString textoRechazo(const std::function<void()>& f)
{
    try {
        f();
    } catch (const db::Error& e) {
        return e.text();
    }
    return {};
}

// A deposit without supplier or employee changes only its own states; its accounting lines
// wait for the journal as they are.
TEST_P(PosteoBancos, DepositoSinSuplidorSoloCambiaEstados)
{
    // No supplier, employee or document is given, so the transaction has nothing to apply to
    // payables or payroll. The two accounting lines balance at 300.
    prueba::transaccionBanco(c(), {.tipo = "DPT", .numero = 5, .monto = 300,
                                   .lineas = {{"1101", 300, 0}, {"1001", 0, 300}}});
    // The table may already hold seeded documents, so the check is that the count stays the same,
    // not that it is zero.
    const qint64 cxp = contar("transacciones_cxp");
    EXPECT_TRUE(ActualizarTransaccionBanco(c(), clave("DPT", 5)));
    EXPECT_EQ(estado("DPT", 5), "A");
    EXPECT_EQ(contar("transacciones_cxp"), cxp);
    EXPECT_EQ(contar("transacciones_empleados"), 0);
    // Posting moves the header to A but leaves both accounting lines in P.
    EXPECT_EQ(contar("bancos_detalle_contable", "bdc_estado = 'P'"), 2);
    // Posted once: a second call finds it no longer pending and writes nothing.
    EXPECT_FALSE(ActualizarTransaccionBanco(c(), clave("DPT", 5)));
}

// Lines in two locations: one payment document per location, each numbered from its own
// sequence (a number already held is skipped), with the lines' items; the working location
// is the same afterwards.
TEST_P(PosteoBancos, ChequeConLineasEnDosLocalidades)
{
    // With 11 occupied, location 01 has to hand out 12. Without this row the skipping of a held
    // number would go untested.
    prueba::deudaCxp(c(), {.tdo = "PG", .cxp = 11, .monto = 1});  // 11 taken in "01"
    pago("CHK", 3, {{.tdo = "CO", .cxp = 1, .monto = 400, .descuento = 10},
                    {.tdo = "CO", .cxp = 7, .monto = 150},
                    {.tdo = "CO", .cxp = 1, .monto = 100}});
    // Item 2 pays CO 7, which is kept in location 02, so the line has to name that location before
    // posting. Items 1 and 3 stay in 01.
    ejecutar("update bancos_transacciones_detalle set loc_codigo = '02' where btd_item = 2");
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), clave("CHK", 3)));
    // Posting covers two locations, and later work in the same process reads this global, so it
    // must end at the value it started with.
    EXPECT_EQ(gs_loc_codigo, "01");

    struct Caso {
        QString loc;
        qint64 numero;
        double monto;
        QList<int> items;
    };
    // Location 01 gets items 1 and 3, 400 + 100 = 500; the discount of 10 is left out of the
    // document's amount. Location 02 gets item 2 alone, 150.
    for (const Caso& k : {Caso{"01", 12, 500, {1, 3}}, Caso{"02", 51, 150, {2}}}) {
        SCOPED_TRACE(k.loc.toStdString());
        db::Query q(c());
        q.sql("select * from transacciones_cxp where loc_codigo = :loc and tdo_codigo = 'PG'")
            .sql(" and cxp_codigo = :num")
            .bind("loc", k.loc)
            .bind("num", k.numero)
            .open();
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_EQ(q.str("cxp_concepto"), "Pago con el documento No. PG-" + QString::number(k.numero));
        EXPECT_EQ(q.integer("cxp_item"), 1);
        EXPECT_EQ(q.str("sup_codigo"), "S1");
        EXPECT_DOUBLE_EQ(q.dbl("cxp_monto_original"), k.monto);
        // A payment document is born fully paid: original and paid amounts are equal and its
        // balance is zero.
        EXPECT_DOUBLE_EQ(q.dbl("cxp_monto_pagado"), k.monto);
        EXPECT_DOUBLE_EQ(q.dbl("cxp_balance"), 0);
        EXPECT_EQ(q.str("cxp_estado"), "A");
        // The three origin columns are joined into one comparison: bank B1, account 100 and type
        // CHK. Together with bat_numero they tie the document to its check.
        EXPECT_EQ(q.str("ban_codigo") + q.str("cta_numero") + q.str("bat_tipo"), "B1100CHK");
        EXPECT_EQ(q.integer("bat_numero"), 3);
        db::Query d(c());
        d.sql("select dcp_item, dcp_estado from transacciones_cxp_detalle where loc_codigo = :loc")
            .sql(" and tdo_codigo = 'PG' and cxp_codigo = :num order by dcp_item")
            .bind("loc", k.loc)
            .bind("num", k.numero)
            .open();
        // The detail rows keep the item numbers of the bank lines instead of being renumbered, so
        // location 01 shows 1 and 3 with a gap.
        QList<int> items;
        for (const db::Row& r : d.rows()) {
            items << r.toInt("dcp_item");
            EXPECT_EQ(r.str("dcp_estado"), "A");
        }
        EXPECT_EQ(items, k.items);
    }
    EXPECT_DOUBLE_EQ(balance("CO", 1), 490);  // 1,000 - (400 + 10) - 100
    // The row starts at 200, and the 150 of item 2 comes off the copy in location 02.
    EXPECT_DOUBLE_EQ(balance("CO", 7, 1, "02"), 50);
    EXPECT_EQ(contar("bancos_transacciones_detalle", "btd_estado = 'A'"), 3);
}

// The pre-check compares each line with the stored balance (0.10 of slack); the application
// refuses a balance below -0.50. A refusal writes nothing.
TEST_P(PosteoBancos, LimitesDelPagoYSuPrecheck)
{
    // The texts are compared whole, so the check number 1 and the document number 9 inside them
    // must match the data saved in the loop, and the double space in the second text counts too.
    const QString sinFactura =
        "No se puede actualizar el cheque No. 1 debido a que algunas facturas incluidas en el "
        "cheque no existen o no pertenecen a la localidad actual.";
    const QString mayor =
        "No se puede actualizar el cheque No. 1 debido a que el monto aplicado a algunas facturas "
        "es mayor que su balance pendiente o  alguna de las facturas no pertenecen a la localidad "
        "actual: 9";
    // An empty error marks a case that must post; the loop derives the expected state and the
    // number of payment documents from that.
    struct Caso {
        const char* nombre;
        QList<prueba::DocumentoBancoPrueba> lineas;
        QString error;
        double balance;  // of CO 9 afterwards
    };
    // The excess over 100 decides each amount case. 100.05 is 0.05 over and passes; 100.20 is 0.20
    // over and is refused; 90 + 10.11 = 100.11 is 0.11 over, which shows that the discount counts.
    // The lines of 60 and 41 each pass the pre-check alone, but together leave 100 - 101 = -1,
    // below -0.50, so the refusal comes while applying.
    const QList<Caso> casos{
        {"100.05 sobre 100.00", {{.tdo = "CO", .cxp = 9, .monto = 100.05}}, {}, -0.05},
        {"100.20 sobre 100.00", {{.tdo = "CO", .cxp = 9, .monto = 100.20}}, mayor, 100},
        {"descuento cuenta", {{.tdo = "CO", .cxp = 9, .monto = 90, .descuento = 10.11}}, mayor, 100},
        {"documento ausente", {{.tdo = "CO", .cxp = 99, .monto = 5}}, sinFactura, 100},
        {"en otra localidad", {{.tdo = "CO", .cxp = 7, .monto = 5}}, sinFactura, 100},
        {"dos líneas bajo -0.50",
         {{.tdo = "CO", .cxp = 9, .monto = 60}, {.tdo = "CO", .cxp = 9, .monto = 41}},
         "Error!!! El monto aplicado es mayor al balance de la factura: CO-9", 100},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Each case reuses check 1 and invoice CO 9, so the rows of the previous case go first.
        // Removing the PG documents as well lets the count below belong to this case alone.
        ejecutar("delete from bancos_transacciones");
        ejecutar("delete from bancos_transacciones_detalle");
        ejecutar("delete from bancos_detalle_contable");
        ejecutar("delete from transacciones_cxp where cxp_codigo = 9 or tdo_codigo = 'PG'");
        ejecutar("delete from transacciones_cxp_detalle");
        prueba::deudaCxp(c(), {.tdo = "CO", .cxp = 9, .monto = 100});
        pago("CHK", 1, k.lineas);
        EXPECT_EQ(textoRechazo([&] { ActualizarTransaccionBanco(c(), clave("CHK", 1)); }), k.error);
        // Compared with a tolerance because 100 - 100.05 has no exact binary value. In the case of
        // two lines, 100 also shows that the first line's 60 was not kept.
        EXPECT_NEAR(balance("CO", 9), k.balance, 0.001);
        EXPECT_EQ(estado("CHK", 1), k.error.isEmpty() ? "A" : "P");
        EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'PG'"), k.error.isEmpty() ? 1 : 0);
        // Checked in the refused cases too: an exception must not leave another working location
        // behind.
        EXPECT_EQ(gs_loc_codigo, "01");
    }
}

// The instalment a line names is the row lowered; a blank one lowers the first row.
TEST_P(PosteoBancos, CuotaNombradaOPrimeraFila)
{
    // Each of the three instalment rows carries 100, so the row that was lowered can be told from
    // its balance.
    prueba::deudaCxp(c(), {.tdo = "CO", .cxp = 8, .cuotas = 3, .monto = 100});
    // The instalment is named by text, "03", and lowers row 3 to 70. The second line names none,
    // so its 20 comes off row 1, and row 2 keeps its 100.
    pago("TRA", 1, {{.tdo = "CO", .cxp = 8, .pag = "03", .monto = 30},
                    {.tdo = "CO", .cxp = 8, .monto = 20}});
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), clave("TRA", 1)));
    EXPECT_DOUBLE_EQ(balance("CO", 8, 1), 80);
    EXPECT_DOUBLE_EQ(balance("CO", 8, 2), 100);
    EXPECT_DOUBLE_EQ(balance("CO", 8, 3), 70);
}

// US$ 100.00 at 58.7325 in two instalments of 50.00 was booked once, 5,873.25; a peso transfer
// of 5,873.25 paying both off debits the supplier with exactly that (each half alone would be
// 2,936.63), books no exchange difference, and posts.
TEST_P(PosteoBancos, DocumentoEnDolaresEnCuotasSaldaLoQueSeRegistro)
{
    // The helper saves plain rows; the update that follows turns both instalments into dollar rows
    // at the same rate.
    prueba::deudaCxp(c(), {.tdo = "CO", .cxp = 9, .cuotas = 2, .monto = 50});
    ejecutar("update transacciones_cxp set mon_codigo = 'US', mon_tasa = 58.7325"
             " where tdo_codigo = 'CO' and cxp_codigo = 9");
    // The header and the accounting lines are in pesos, while the document amounts stay in the
    // invoice's dollars, 50 for each instalment.
    prueba::transaccionBanco(c(), {.tipo = "TRA", .numero = 4, .sup = "S1", .monto = 5873.25,
                                   .documentos = {{.tdo = "CO", .cxp = 9, .pag = "01", .monto = 50},
                                                  {.tdo = "CO", .cxp = 9, .pag = "02", .monto = 50}},
                                   .lineas = {{"2101", 5873.25, 0}, {"1101", 0, 5873.25}}});
    // The proposal is built from the transaction as stored, not from the literal above, so loading
    // is exercised too. The assertion on the next line must stay ahead of the dereference.
    const auto t = CargarTransaccionBanco(c(), "01", "B1", "100", "TRA", 4);
    ASSERT_TRUE(t.has_value());
    // Converting each half alone gives 50 × 58.7325 = 2,936.625, rounded to 2,936.63, and twice
    // that is 5,873.26, one cent more than was booked. The proposal must reach 5,873.25.
    const PropuestaContable p = ProponerLineasContables(EntradaPropuestaDe(c(), *t, false), {});
    // Nets debit minus credit per account in whole cents, which avoids comparing doubles. How many
    // lines share an account does not matter, but a line on another account, such as an exchange
    // difference, adds a key and breaks the equality.
    QMap<QString, qint64> centavos;
    for (const LineaContableBanco& l : p.lineas)
        centavos[l.cat_codigo] += qRound64(l.debito * 100) - qRound64(l.credito * 100);
    const QMap<QString, qint64> esperado{{"2101", 587325}, {"1101", -587325}};
    EXPECT_EQ(centavos, esperado);

    ASSERT_TRUE(ActualizarTransaccionBanco(c(), clave("TRA", 4)));
    // The balances fall in dollars: 50 - 50 on each instalment, whatever the peso rounding did.
    EXPECT_DOUBLE_EQ(balance("CO", 9, 1), 0);
    EXPECT_DOUBLE_EQ(balance("CO", 9, 2), 0);
}

// A supplier advance leaves an open advance document: of the amount, or of the accounting
// line on the advances account when the transaction has one; its payment documents stay open.
TEST_P(PosteoBancos, AvanceDeSuplidor)
{
    struct Caso {
        const char* nombre;
        QString cuentaAvance;
        double esperado;
    };
    // The saved transaction is the same in both cases; only the advances account in the parameters
    // changes. With it blank the document takes the full 500, and with 1301 it takes that line's
    // debit of 450.
    for (const Caso& k : {Caso{"sin línea de avance", "", 500}, Caso{"con línea", "1301", 450}}) {
        SCOPED_TRACE(k.nombre);
        // Transaction number 2 is saved again in each case, and the query below expects a single
        // AV document, so the earlier rows must go.
        ejecutar("delete from bancos_transacciones");
        ejecutar("delete from bancos_detalle_contable");
        ejecutar("delete from transacciones_cxp where tdo_codigo = 'AV'");
        ejecutar("update parametros_con set cat_avance_suplidor = :c", {{"c", k.cuentaAvance}});
        prueba::transaccionBanco(c(), {.tipo = "TRA", .numero = 2, .sup = "S1", .monto = 500,
                                       .concepto = "ANTICIPO",
                                       .lineas = {{"1301", 450, 0}, {"2101", 50, 0},
                                                  {"1101", 0, 500}}});
        // The flag is what makes this transfer an advance. The update needs no filter because the
        // table was emptied above and holds this one transaction.
        ejecutar("update bancos_transacciones set bat_avance_suplidor = 'S'");
        ASSERT_TRUE(ActualizarTransaccionBanco(c(), clave("TRA", 2)));
        db::Query q(c());
        q.sql("select * from transacciones_cxp where tdo_codigo = 'AV'").open();
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_DOUBLE_EQ(q.dbl("cxp_monto_original"), k.esperado);
        EXPECT_DOUBLE_EQ(q.dbl("cxp_balance"), k.esperado);
        // Unlike a payment document, an advance starts with nothing paid and its whole amount as
        // balance, ready to be applied later.
        EXPECT_DOUBLE_EQ(q.dbl("cxp_monto_pagado"), 0);
        EXPECT_EQ(q.str("cxp_concepto"), "ANTICIPO");
        EXPECT_EQ(q.str("cxp_estado"), "A");
        EXPECT_EQ(q.str("bat_tipo"), "TRA");
    }
}

// A loan check creates the employee's loan row, a second one raises the same row; a missing
// loan type refuses; reversing one takes its amount back off.
TEST_P(PosteoBancos, PrestamoDeNomina)
{
    // Saves the check first and then marks it as affecting payroll for employee E1. It must run
    // before posting, which reads that mark to choose a loan over a supplier payment.
    auto cheque = [&](qint64 n, double monto) {
        prueba::transaccionBanco(c(), {.tipo = "CHK", .numero = n, .beneficiario = "JUAN PEREZ",
                                       .monto = monto});
        ejecutar("update bancos_transacciones set bat_afecta_nomina = 'S', emp_codigo = 'E1'"
                 " where bat_numero = :n", {{"n", n}});
    };
    // Queries again at each call, so the rows reflect the latest posting or reversal; a result
    // kept from before would be stale.
    auto prestamo = [&] {
        db::Query q(c());
        q.sql("select * from transacciones_empleados where ttr_codigo = 'PR' and emp_codigo = 'E1'")
            .open();
        return q.rows();
    };
    cheque(1, 1000);
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), clave("CHK", 1)));
    auto filas = prestamo();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0].str("emp_nombres"), "JUAN PEREZ");
    EXPECT_EQ(filas[0].str("ttr_frecuencia_activacion"), "T");
    EXPECT_EQ(filas[0].str("tem_estado"), "A");
    EXPECT_DOUBLE_EQ(filas[0].dbl("tem_monto_cuota"), 0);
    EXPECT_DOUBLE_EQ(filas[0].dbl("tem_balance"), 1000);

    // The employee still has one row, raised from 1,000 to 1,500 in both the original amount and
    // the balance.
    cheque(2, 500);
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), clave("CHK", 2)));
    filas = prestamo();
    ASSERT_EQ(filas.size(), 1);
    EXPECT_DOUBLE_EQ(filas[0].dbl("tem_monto_original"), 1500);
    EXPECT_DOUBLE_EQ(filas[0].dbl("tem_balance"), 1500);
    // Neither loan check may leave a supplier payment document.
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'PG'"), 0);

    // Reversal: the loan back to its amounts before the check.
    ASSERT_TRUE(DesactualizarTransaccionBanco(c(), clave("CHK", 2)));
    filas = prestamo();
    // 1,500 - 500 = 1,000: only the second check's share leaves the row, and the first check's
    // loan stays.
    EXPECT_DOUBLE_EQ(filas[0].dbl("tem_monto_original"), 1000);
    EXPECT_DOUBLE_EQ(filas[0].dbl("tem_balance"), 1000);
    EXPECT_EQ(estado("CHK", 2), "P");

    // The reversal left check 2 pending, so the missing loan type is what stops the next posting
    // and not the state of the check.
    ejecutar("update parametros_bco set ttr_codigo_prestamos = null");
    EXPECT_EQ(textoRechazo([&] { ActualizarTransaccionBanco(c(), clave("CHK", 2)); }),
              kBcoTipoDocumentoNoValido);
    EXPECT_EQ(estado("CHK", 2), "P");
}

// Posting types: a blank payment type the transaction needs refuses it.
TEST_P(PosteoBancos, TipoDePagoSegunLaTransaccion)
{
    struct Caso {
        QString tipo;
        QString tdo;
    };
    // Checks and transfers leave a PG document; deposits, debits and credits leave a PD one. All
    // five reuse number 30, since the type is part of the key.
    for (const Caso& k : {Caso{"CHK", "PG"}, Caso{"TRA", "PG"}, Caso{"DPT", "PD"},
                          Caso{"DEB", "PD"}, Caso{"CRE", "PD"}}) {
        SCOPED_TRACE(k.tipo.toStdString());
        pago(k.tipo, 30, {{.tdo = "CO", .cxp = 1, .monto = 10}});
        ASSERT_TRUE(ActualizarTransaccionBanco(c(), clave(k.tipo, 30)));
        // Documents pile up across the cases, so the count filters by bank type as well. By
        // document type alone the second case would already find two PG rows.
        EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = '" + k.tdo + "' and bat_tipo = '" +
                                                  k.tipo + "'"),
                  1);
    }
    ejecutar("update parametros_bco set tdo_pago_debito = ''");
    pago("DEB", 31, {{.tdo = "CO", .cxp = 1, .monto = 10}});
    EXPECT_EQ(textoRechazo([&] { ActualizarTransaccionBanco(c(), clave("DEB", 31)); }),
              kBcoTipoDocumentoNoValido);
    EXPECT_EQ(estado("DEB", 31), "P");

    // The debit type is still blank from the step above, yet the check names the missing check
    // payment type. Deleting the whole row comes last because the updates need a row to change.
    ejecutar("update parametros_bco set tdo_pago_cheques = ''");
    EXPECT_EQ(VerificarParametrosPosteoBanco(c()), kBcoSinPagoCheques);
    ejecutar("delete from parametros_bco");
    EXPECT_EQ(VerificarParametrosPosteoBanco(c()), kBcoSinParametrosBanco);
}

// Two workstations posting one check at once: it is applied once.
TEST_P(PosteoBancos, DosConexionesAplicanUnaVez)
{
    pago("CHK", 4, {{.tdo = "CO", .cxp = 1, .monto = 400}});
    // Copied before the threads start, so each can open a connection of its own without touching
    // the fixture's.
    const db::ConnectionParams params = c().params();
    // Both threads may add to this counter at once, hence the atomic; the error list is guarded by
    // the mutex instead.
    std::atomic<int> posteados{0};
    std::mutex m;
    QStringList errores;
    std::vector<std::thread> hilos;
    // The index is captured by value because the loop changes it while the threads run. The rest
    // is captured by reference, which holds because the threads are joined before those locals go
    // away.
    for (int i = 0; i < 2; ++i)
        hilos.emplace_back([&, i] {
            // An exception leaving a thread's function would end the whole program, so database
            // errors are collected here and asserted on the main thread.
            try {
                db::Connection cx(QString("estacion_posteo_%1").arg(i));
                cx.open(params);
                // The connection that comes second must get false, not an error; that is why the
                // test expects one success and an empty error list.
                if (ActualizarTransaccionBanco(cx, clave("CHK", 4))) ++posteados;
            } catch (const db::Error& e) {
                std::lock_guard<std::mutex> l(m);
                errores << e.text();
            }
        });
    // Joining comes before any result is read, and a std::thread destroyed while still joinable
    // ends the program.
    for (auto& h : hilos) h.join();
    ASSERT_TRUE(errores.isEmpty()) << errores.join("; ").toStdString();
    EXPECT_EQ(posteados.load(), 1);
    // 1,000 - 400 = 600; a double application would leave 200.
    EXPECT_DOUBLE_EQ(balance("CO", 1), 600);
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'PG'"), 1);
}

// Rejection takes only what is still pending, with its lines and accounting lines.
TEST_P(PosteoBancos, RechazoSoloDeLoPendiente)
{
    pago("CHK", 1, {{.tdo = "CO", .cxp = 1, .monto = 10}});
    pago("CHK", 2, {{.tdo = "CO", .cxp = 1, .monto = 20}});
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), clave("CHK", 2)));
    // The batch mixes a pending check with a posted one. The posted one is passed over without an
    // error and does not stop the other from being rejected.
    RechazarTransaccionesBanco(c(), {clave("CHK", 1), clave("CHK", 2)});
    EXPECT_EQ(estado("CHK", 1), "R");
    EXPECT_EQ(contar("bancos_transacciones_detalle", "bat_numero = 1 and btd_estado = 'R'"), 1);
    EXPECT_EQ(contar("bancos_detalle_contable", "bat_numero = 1 and bdc_estado = 'R'"), 2);
    EXPECT_EQ(estado("CHK", 2), "A");
    // The accounting lines of a posted check are still in P, so rejection cannot go by their state
    // alone; it has to respect the state of the check.
    EXPECT_EQ(contar("bancos_detalle_contable", "bat_numero = 2 and bdc_estado = 'P'"), 2);
}

// ---- Reversal ----

class ReversionBancos : public BasePosteoBancos {};
QUIMBO_EN_MOTORES(ReversionBancos);

// The discount given back with the amount; the payment document and its lines annulled; the
// three bank states pending; the process logged.
TEST_P(ReversionBancos, DevuelveMontoYDescuentoYAnulaElPago)
{
    // The invoice is 525 so that 500 paid plus the discount of 25 closes it exactly.
    prueba::deudaCxp(c(), {.tdo = "CO", .cxp = 5, .monto = 525});
    pago("CHK", 1, {{.tdo = "CO", .cxp = 5, .monto = 500, .descuento = 25}});
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), clave("CHK", 1)));
    EXPECT_DOUBLE_EQ(balance("CO", 5), 0);
    // The invoice paid in full says so; the reversal gives the amount paid back.
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'CO' and cxp_codigo = 5"
                                          " and cxp_monto_pagado = 525"), 1);
    // One accounting line loses its state on purpose: the reversal must bring a line with a null
    // state back to P too, as the count of three below confirms.
    ejecutar("update bancos_detalle_contable set bdc_estado = null where bat_item = 2");
    ASSERT_TRUE(DesactualizarTransaccionBanco(c(), clave("CHK", 1)));
    EXPECT_DOUBLE_EQ(balance("CO", 5), 525);
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'CO' and cxp_codigo = 5"
                                          " and cxp_monto_pagado = 0"), 1);
    // The payment document is kept with state R, not deleted, and so is its detail line.
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'PG' and cxp_estado = 'R'"), 1);
    EXPECT_EQ(contar("transacciones_cxp_detalle", "tdo_codigo = 'PG' and dcp_estado = 'R'"), 1);
    EXPECT_EQ(estado("CHK", 1), "P");
    EXPECT_EQ(contar("bancos_transacciones_detalle", "btd_estado = 'P'"), 1);
    EXPECT_EQ(contar("bancos_detalle_contable", "bdc_estado = 'P'"), 3);
    // The log row has no bank columns of its own in this check: the bank code is looked up in
    // tdo_codigo, the transaction number in numero and the account in comentario.
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'desactualizacion' and tdo_codigo = 'B1'"
                                          " and numero = 1 and comentario = '100'"),
              1);
    // No longer posted: a second reversal writes nothing.
    EXPECT_FALSE(DesactualizarTransaccionBanco(c(), clave("CHK", 1)));
    EXPECT_DOUBLE_EQ(balance("CO", 5), 525);
}

// Post, reverse, post: one live payment document, the balance as after the first posting.
TEST_P(ReversionBancos, PostearRevertirPostear)
{
    pago("TRA", 1, {{.tdo = "CO", .cxp = 1, .monto = 300}});
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), clave("TRA", 1)));
    // Taken from the first posting, 1,000 - 300 = 700, to be compared after the second. A reversal
    // that gave back too little or too much would show up as a difference.
    const double trasPrimero = balance("CO", 1);
    ASSERT_TRUE(DesactualizarTransaccionBanco(c(), clave("TRA", 1)));
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), clave("TRA", 1)));
    EXPECT_DOUBLE_EQ(balance("CO", 1), trasPrimero);
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'PG' and cxp_estado = 'A'"), 1);
    // The second posting makes a new document and leaves the annulled one as it was, so both are
    // found side by side.
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'PG' and cxp_estado = 'R'"), 1);
}

// A check and a transfer of one account with the same number: reversing one touches only its
// own documents.
TEST_P(ReversionBancos, MismoNumeroOtroTipo)
{
    pago("CHK", 1, {{.tdo = "CO", .cxp = 1, .monto = 100}});
    pago("TRA", 1, {{.tdo = "CO", .cxp = 1, .monto = 200}});
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), clave("CHK", 1)));
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), clave("TRA", 1)));
    ASSERT_TRUE(DesactualizarTransaccionBanco(c(), clave("TRA", 1)));
    // 1,000 - 100 - 200 + 200 = 900: the transfer's amount returns and the check's stays applied.
    // Matching on the number alone would have given back both.
    EXPECT_DOUBLE_EQ(balance("CO", 1), 900);
    EXPECT_EQ(contar("transacciones_cxp", "bat_tipo = 'CHK' and cxp_estado = 'A'"), 1);
    EXPECT_EQ(contar("transacciones_cxp", "bat_tipo = 'TRA' and cxp_estado = 'R'"), 1);
    EXPECT_EQ(estado("CHK", 1), "A");
}

// What a journal entry took is neither listed nor reversed.
TEST_P(ReversionBancos, LoJournalizadoNoSeRevierte)
{
    struct Caso {
        const char* nombre;
        QString sentencia;
    };
    // The three cases are separate marks, each enough to block a reversal: an accounting line in
    // state G, an accounting line flagged as generated, and the transaction's own flag.
    const QList<Caso> casos{
        {"línea G", "update bancos_detalle_contable set bdc_estado = 'G' where bat_item = 1"},
        {"línea generada",
         "update bancos_detalle_contable set bdc_entrada_generada = 'S' where bat_item = 2"},
        {"transacción generada", "update bancos_transacciones set bat_entrada_generada = 'S'"},
    };
    CriterioTransaccionesBanco k{.ban_codigo = "B1", .cta_numero = "100", .bat_tipo = "CHK"};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ejecutar("delete from bancos_transacciones");
        ejecutar("delete from bancos_detalle_contable");
        // Saved directly in state A with no documents, so the case depends on the journal marks
        // and not on a previous posting.
        pago("CHK", 1, {}, "A");
        // The check must be listed before the mark is set; otherwise the empty list afterwards
        // would prove nothing.
        ASSERT_EQ(BuscarTransaccionesBancoReversibles(c(), k).size(), 1);
        ejecutar(caso.sentencia);
        EXPECT_TRUE(BuscarTransaccionesBancoReversibles(c(), k).isEmpty());
        // The reversal checks for itself and does not rely on the list having hidden the check.
        EXPECT_EQ(textoRechazo([&] { DesactualizarTransaccionBanco(c(), clave("CHK", 1)); }),
                  kBcoPasadaMayor);
        EXPECT_EQ(estado("CHK", 1), "A");
    }
}

// ---- Search, recovery, transit or paid ----

class OtrosProcesosBancos : public BasePosteoBancos {};
QUIMBO_EN_MOTORES(OtrosProcesosBancos);

TEST_P(OtrosProcesosBancos, BusquedaPorCriterios)
{
    // Check 1 has two lines and so gives two rows; check 2 has none and still gives one. Check 3
    // is already posted, and number 4 is a transfer.
    pago("CHK", 1,
         {{.tdo = "CO", .cxp = 1, .monto = 10}, {.tdo = "CO", .cxp = 2, .pag = "01", .monto = 5}});
    pago("CHK", 2, {});
    pago("CHK", 3, {}, "A");
    pago("TRA", 4, {});
    // Moving check 2 to 2 April puts it past the 31 March limit of the date case.
    ejecutar("update bancos_transacciones set bat_fecha = :f where bat_numero = 2",
             {{"f", QDate(2026, 4, 2)}});
    // Joins the numbers in the order returned, so the expected texts also fix the order and the
    // repeated rows.
    auto numeros = [&](const CriterioTransaccionesBanco& k) {
        QStringList out;
        for (const db::Row& r : BuscarTransaccionesBancoPendientes(c(), k))
            out << QString::number(r.integer("bat_numero"));
        return out.join(",");
    };
    const CriterioTransaccionesBanco base{.ban_codigo = "B1", .cta_numero = "100", .bat_tipo = "CHK"};
    // Each case changes a fresh copy of the base criteria, so no filter carries over into the next
    // one.
    struct Caso {
        const char* nombre;
        std::function<void(CriterioTransaccionesBanco&)> cambio;
        QString esperado;
    };
    const QList<Caso> casos{
        {"una fila por línea", [](auto&) {}, "1,1,2"},
        {"desde número", [](auto& k) { k.numeroDesde = "2"; }, "2"},
        {"hasta fecha", [](auto& k) { k.fechaHasta = "31/03/2026"; }, "1,1"},
        {"suplidor", [](auto& k) { k.sup_codigo = "S2"; }, ""},
        {"transferencias", [](auto& k) { k.bat_tipo = "TRA"; }, "4"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        CriterioTransaccionesBanco k = base;
        caso.cambio(k);
        EXPECT_EQ(numeros(k), caso.esperado);
    }
    // Refused before the search.
    CriterioTransaccionesBanco k = base;
    k.numeroDesde = "abc";
    EXPECT_THROW(numeros(k), db::Error);
    k = base;
    // The date is well formed but does not exist, so checking its shape alone would not be enough
    // to refuse it.
    k.fechaDesde = "31/02/2026";
    EXPECT_THROW(numeros(k), db::Error);
    k = base;
    k.cta_numero.clear();
    EXPECT_EQ(textoRechazo([&] { numeros(k); }), kBcoFaltaCuentaBusqueda);
}

TEST_P(OtrosProcesosBancos, RecuperaSoloLoNuloOAnulado)
{
    pago("CHK", 1, {{.tdo = "CO", .cxp = 1, .monto = 10}}, "N");
    pago("CHK", 2, {{.tdo = "CO", .cxp = 1, .monto = 10}}, "A");
    EXPECT_DOUBLE_EQ(LeerTransaccionNula(c(), clave("CHK", 1)).monto, 10);
    RecuperarTransaccionBanco(c(), clave("CHK", 1));
    EXPECT_EQ(estado("CHK", 1), "P");
    EXPECT_EQ(contar("bancos_transacciones_detalle", "bat_numero = 1 and btd_estado = 'P'"), 1);
    EXPECT_EQ(contar("bancos_detalle_contable", "bat_numero = 1 and bdc_estado = 'P'"), 2);
    // After the recovery, check 1 is pending, check 2 is posted and check 9 was never saved.
    // Reading and recovering refuse all three with the same message.
    for (qint64 n : {1, 2, 9}) {
        EXPECT_EQ(textoRechazo([&] { LeerTransaccionNula(c(), clave("CHK", n)); }), kBcoNoEstaNula);
        EXPECT_EQ(textoRechazo([&] { RecuperarTransaccionBanco(c(), clave("CHK", n)); }),
                  kBcoNoEstaNula);
    }
    EXPECT_EQ(estado("CHK", 2), "A");
    EXPECT_EQ(contar("bancos_transacciones_detalle", "bat_numero = 2 and btd_estado = 'A'"), 1);
}

TEST_P(OtrosProcesosBancos, TransitoOPagada)
{
    struct Caso {
        QString texto;
        QString estado;
    };
    // P is accepted in either case; anything else, blank included, becomes T.
    for (const Caso& k : {Caso{"p", "P"}, Caso{"P", "P"}, Caso{"t", "T"}, Caso{"x", "T"},
                          Caso{"", "T"}})
        EXPECT_EQ(NormalizarEstadoTransito(k.texto), k.estado) << k.texto.toStdString();

    pago("CHK", 1, {});
    pago("CHK", 2, {}, "R");
    pago("CHK", 3, {}, "N");
    // All three checks get the same payment date, so the save below shows which dates it replaces
    // and which it keeps.
    ejecutar("update bancos_transacciones set bat_fecha_pago = :f", {{"f", QDate(2026, 3, 30)}});
    CriterioEstadoBanco k{.ban_codigo = "B1", .cta_numero = "100", .bat_tipo = "CHK"};
    EXPECT_EQ(BuscarEstadosTransaccionesBanco(c(), k).size(), 2);  // never the rejected one
    // The lowercase "p" must be stored as P, because the search that follows filters on P and
    // expects both checks.
    GrabarEstadosTransaccionesBanco(c(), {{clave("CHK", 1), "p", QDate(2026, 4, 1)},
                                          {clave("CHK", 3), "P", QDate()}});
    k.estado = "P";
    const auto pagadas = BuscarEstadosTransaccionesBanco(c(), k);
    ASSERT_EQ(pagadas.size(), 2);
    EXPECT_EQ(pagadas[0].date("bat_fecha_pago"), QDate(2026, 4, 1));
    EXPECT_EQ(pagadas[1].date("bat_fecha_pago"), QDate(2026, 3, 30));  // a blank date keeps it

    // A closed reconciliation holds check 1; an open one holds check 3.
    prueba::insertarFila(c(), "bancos_conciliacion", {{"cia_codigo", "01"}, {"ban_codigo", "B1"},
                                                      {"cta_numero", "100"}, {"con_codigo", 1},
                                                      {"con_estado", "C"}});
    prueba::insertarFila(c(), "bancos_conciliacion", {{"cia_codigo", "01"}, {"ban_codigo", "B1"},
                                                      {"cta_numero", "100"}, {"con_codigo", 2},
                                                      {"con_estado", "A"}});
    // Pairs a reconciliation with a check: the closed one, 1, holds check 1 and the open one, 2,
    // holds check 3.
    for (const auto& [con, num] : {std::pair{1, 1}, std::pair{2, 3}})
        prueba::insertarFila(c(), "bancos_conciliacion_detalle",
                             {{"cia_codigo", "01"}, {"ban_codigo", "B1"}, {"cta_numero", "100"},
                              {"con_codigo", con}, {"bat_tipo", "CHK"}, {"bat_numero", num}});
    EXPECT_TRUE(EnConciliacionCerrada(c(), clave("CHK", 1)));
    EXPECT_FALSE(EnConciliacionCerrada(c(), clave("CHK", 3)));
    // Same number as the check in the closed reconciliation but another type, so the lookup has to
    // compare the type too.
    EXPECT_FALSE(EnConciliacionCerrada(c(), clave("TRA", 1)));

    // The save refuses paid → transit inside a closed reconciliation, writing nothing of the
    // batch; in an open one it goes through.
    EXPECT_EQ(textoRechazo([&] {
                  // The allowed change to check 3 comes first and the refused one second. Finding
                  // two paid checks afterwards shows that the first was not kept.
                  GrabarEstadosTransaccionesBanco(c(), {{clave("CHK", 3), "t", QDate()},
                                                        {clave("CHK", 1), "t", QDate()}});
              }),
              kBcoNoCambiarEstado);
    k.estado = "P";
    EXPECT_EQ(BuscarEstadosTransaccionesBanco(c(), k).size(), 2);
    GrabarEstadosTransaccionesBanco(c(), {{clave("CHK", 3), "t", QDate()}});
    // Check 3 has moved to transit, which leaves check 1 as the only paid one.
    EXPECT_EQ(BuscarEstadosTransaccionesBanco(c(), k).size(), 1);
}

}  // namespace

namespace {

// A transfer saved by the entry's save is posted (the invoice falls) and reversed (it comes
// back).
TEST_P(ReversionBancos, TransferenciaGrabadaPosteadaYRevertida)
{
    TransaccionBanco t = transferencia(400);
    GrabadorTransaccionBanco g;
    ASSERT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
    // The number is read from t after saving, and both later calls build their key from it, so the
    // test stops here if there is none.
    ASSERT_GT(t.bat_numero, 0);
    // Saving alone leaves the invoice at 1,000; the 400 comes off when the transfer is posted.
    EXPECT_DOUBLE_EQ(balance("CO", 1), 1000);
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), clave("TRA", t.bat_numero)));
    EXPECT_DOUBLE_EQ(balance("CO", 1), 600);
    ASSERT_TRUE(DesactualizarTransaccionBanco(c(), clave("TRA", t.bat_numero)));
    EXPECT_DOUBLE_EQ(balance("CO", 1), 1000);
}

}  // namespace
