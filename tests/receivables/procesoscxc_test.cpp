/*
 * Exercises unposting of receivables documents, late charges, the closing snapshot and moves
 * between collectors or groups, against a test database. ProcesosCxc loads customer C1 with
 * invoice FT 1 and supplies the helpers that post, unpost and read back; the other fixtures derive
 * from it and add to or replace that data once its SetUp has run. A test writes rows, calls the
 * receivables function or drives its screen, then compares balances, states and the run log read
 * through SQL. Company, location, user and administrator flag are globals, so SetUp fills them
 * before documents are handled.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "support/cxc_prueba.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "receivables/cierre_cxc.h"
#include "receivables/contablerecibo.h"
#include "receivables/posteocxc.h"
#include "receivables/procesoscxc.h"
#include "receivables/screens/udesactualizaciontransaccionescxc.h"
#include "receivables/screens/uprogeneracioncargo.h"
#include "support/datos.h"
#include "support/pantalla.h"

namespace {

using prueba::Aplicacion;

// Customer C1 owes FT 1 in three instalments of 500.00 (01, 02, 03).
class ProcesosCxc : public prueba::PantallaConNavegador {
  protected:
    void SetUp() override
    {
        // The base goes first, because the helpers below write through c(). The three instalments
        // fall due on the first of January, February and March 2026, dates the closing and charge
        // tests depend on.
        PantallaConNavegador::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gb_usr_administrador = true;
        gs_forma_activa.clear();
        registrarVentanas();
        prueba::tiposCxc(c());
        prueba::clienteCompleto(c(), {.clt = "C1"});
        for (int i = 1; i <= 3; ++i)
            prueba::cuota(c(), {.item = i, .pag = QString("0%1").arg(i), .balance = 500,
                                .vence = QDate(2026, i, 1)});
    }
    // Both flags are globals that outlive the fixture object, so they are put back before the base
    // is torn down; otherwise a later test could start as administrator or with a charge run still
    // requested.
    void TearDown() override
    {
        gb_usr_administrador = false;
        gb_generar_cargos = false;
        PantallaConNavegador::TearDown();
    }
    // A document saved pending and then posted.
    void postear(const prueba::DocumentoCxc& d)
    {
        // Saving and posting are separate steps: the helper writes the document, and
        // ActualizarTransaccionCxc then moves the instalment balances inside its own committed
        // transaction.
        prueba::documentoCxc(c(), d);
        db::Transaction t(c());
        ActualizarTransaccionCxc(c(), d.tdo, d.cxc);
        t.commit();
    }
    // Balances of instalments 01, 02 and 03 of FT 1, in that order, so one list comparison also
    // shows that the rows a document did not name stayed put.
    QList<double> balances()
    {
        return {prueba::balanceCxc(c(), "FT", 1, 1), prueba::balanceCxc(c(), "FT", 1, 2),
                prueba::balanceCxc(c(), "FT", 1, 3)};
    }
    // First column of the first row as text. No row and a null value both come back as an empty
    // string, so a check that must tell them apart needs contar instead. Trimming keeps padded
    // character columns comparable with plain literals.
    QString texto(const QString& sql)
    {
        db::Query q(c());
        q.sql(sql).open();
        return q.isEmpty() ? QString() : q.row().value(q.columnNames().first()).toString().trimmed();
    }
    bool desactualizar(const QString& tdo, qint64 cxc)
    {
        // The commit follows a false result as well as a true one. A Rechazo passes straight
        // through to the caller before the commit is reached.
        db::Transaction t(c());
        const bool r = DesactualizarTransaccionCxc(c(), tdo, cxc);
        t.commit();
        return r;
    }
};

// ---- Unposting ---------------------------------------------------------------------------------

// Each document takes back exactly what its posting moved, from the row it moved.
TEST_P(ProcesosCxc, UnpostingTakesBackWhatPostingMoved)
{
    struct Caso {
        const char* nombre;
        prueba::DocumentoCxc doc;
        QList<double> posteado;
    };
    // Starting from 500.00 each: the credit note takes amount plus discount off 01 (500 - 105 =
    // 395), the debit note adds 100.00 to 02, and the 40.00 that names no instalment lands on 01,
    // giving 460.00.
    const QList<Caso> casos = {
        {"credit note with discount",
         {.tdo = "NC", .cxc = 7, .lineas = {{.pag = "01", .monto = 100, .descuento = 5}}},
         {395, 500, 500}},
        {"debit note", {.tdo = "ND", .cxc = 8, .lineas = {{.pag = "02", .monto = 100}}},
         {500, 600, 500}},
        {"line without instalment", {.tdo = "RI", .cxc = 9, .lineas = {{.monto = 40}}},
         {460, 500, 500}},
    };
    // The cases share one set of rows, so a case that failed to bring the balances back to 500.00
    // would also upset the expected figures of the next one.
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        postear(k.doc);
        EXPECT_EQ(balances(), k.posteado);
        EXPECT_TRUE(desactualizar(k.doc.tdo, k.doc.cxc));
        EXPECT_EQ(balances(), (QList<double>{500, 500, 500}));
        const QString doc = QString(" where tdo_codigo = '%1' and cxc_codigo = %2").arg(k.doc.tdo).arg(k.doc.cxc);
        // Unposting has to return the header and its lines to the pending state and withdraw the
        // authorisation, not just the money; the document can then be posted again.
        EXPECT_EQ(texto("select cxc_estado from transacciones_cxc" + doc), "P");
        EXPECT_EQ(texto("select cxc_autorizada from transacciones_cxc" + doc), "N");
        EXPECT_EQ(texto("select dcc_estado from transacciones_cxc_detalle" + doc), "P");
        // The run log gets one row per unposted document, found by process name and document
        // number.
        EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'DesActualizacion' and numero = " +
                                                   QString::number(k.doc.cxc)),
                  1);
    }
}

// Unposting twice (the same document marked on several rows, or unposted meanwhile by another
// workstation) reverses it once; posting it again leaves the balances of one posting.
TEST_P(ProcesosCxc, UnpostingTwiceReversesOnceAndRepostingGivesOnePosting)
{
    postear({.tdo = "RI", .cxc = 3, .lineas = {{.pag = "01", .monto = 100}, {.pag = "02", .monto = 50}}});
    const QList<double> unaVez = balances();
    EXPECT_EQ(unaVez, (QList<double>{400, 450, 500}));
    {
        // Both calls share one transaction, so the second must notice the state change while it is
        // still uncommitted. The call after the commit covers the same refusal from a separate
        // transaction.
        db::Transaction t(c());
        EXPECT_TRUE(DesactualizarTransaccionCxc(c(), "RI", 3));
        EXPECT_FALSE(DesactualizarTransaccionCxc(c(), "RI", 3));
        t.commit();
    }
    EXPECT_FALSE(desactualizar("RI", 3));
    // A second reversal would have shown here as 600.00 on 01 and 550.00 on 02.
    EXPECT_EQ(balances(), (QList<double>{500, 500, 500}));
    db::Transaction t(c());
    ActualizarTransaccionCxc(c(), "RI", 3);
    t.commit();
    EXPECT_EQ(balances(), unaVez);
}

// Two marks block unposting, each tried without the other: a journal line in state G, or
// cxc_entrada_generada set to S on the header while the line stays in state A.
TEST_P(ProcesosCxc, UnpostingRefusesAJournalisedDocument)
{
    for (const char* marca : {"linea", "documento"}) {
        SCOPED_TRACE(marca);
        // The refused document of the first pass stays posted, with 01 at 400.00. Document, lines,
        // journal rows and balances are therefore reset so that NC 4 can be saved again under the
        // same number.
        ejecutar("delete from transacciones_cxc where tdo_codigo = 'NC'");
        ejecutar("delete from transacciones_cxc_detalle where tdo_codigo = 'NC'");
        ejecutar("delete from transacciones_cxc_contable");
        ejecutar("update transacciones_cxc set cxc_balance = 500 where tdo_codigo = 'FT'");
        postear({.tdo = "NC", .cxc = 4, .lineas = {{.pag = "01", .monto = 100}}});
        prueba::insertarFila(c(), "transacciones_cxc_contable",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "NC"},
                              {"cxc_codigo", 4}, {"tdc_item", 1}, {"tdc_debito", 100.0},
                              {"tdc_credito", 0.0},
                              {"tdc_estado", QString(marca) == "linea" ? "G" : "A"}});
        if (QString(marca) == "documento")
            ejecutar("update transacciones_cxc set cxc_entrada_generada = 'S' where tdo_codigo = 'NC'");
        try {
            desactualizar("NC", 4);
            // Reached when no exception came out of the call; without it a missing refusal would
            // pass unnoticed, as the check on the text sits in the catch block.
            ADD_FAILURE() << "not refused";
        } catch (const Rechazo& e) {
            EXPECT_EQ(e.text(), kCxcDocumentoEnDiario);
        }
        // Still 500 - 100 = 400, and the document is still in state A: the refusal comes without a
        // partial reversal.
        EXPECT_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 400);
        EXPECT_EQ(texto("select cxc_estado from transacciones_cxc where tdo_codigo = 'NC'"), "A");
    }
}

// Someone who is not an administrator finds only today's documents, even with the date fields
// emptied by "Limpiar".
TEST_P(ProcesosCxc, NonAdministratorFindsTodaysDocumentsOnly)
{
    const QDate hoy = QDate::currentDate();
    postear({.tdo = "RI", .cxc = 1, .fecha = hoy, .lineas = {{.pag = "01", .monto = 10}}});
    postear({.tdo = "RI", .cxc = 2, .fecha = hoy.addDays(-3), .lineas = {{.pag = "01", .monto = 10}}});
    // Just the type is given, leaving the dates empty as "Limpiar" does, so the limit to today has
    // to come from the administrator argument and hoy.
    const CriterioDesactualizacionCxc k{.tdo = "RI"};
    const auto numeros = [&](bool admin) {
        QList<qint64> out;
        // The list can hold several rows for one document, so a number is kept the first time it
        // is met. Order is preserved and compared as well.
        for (const db::Row& r : DocumentosActualizadosCxc(c(), k, admin, hoy))
            if (!out.contains(r.integer("cxc_codigo"))) out << r.integer("cxc_codigo");
        return out;
    };
    EXPECT_EQ(numeros(false), (QList<qint64>{1}));
    EXPECT_EQ(numeros(true), (QList<qint64>{1, 2}));
}

// The screen unposts every marked document in one run: a failure on one leaves all posted.
TEST_P(ProcesosCxc, ScreenRunIsUndoneWholeOnFailure)
{
    const QDate hoy = QDate::currentDate();
    postear({.tdo = "RI", .cxc = 5, .fecha = hoy, .lineas = {{.pag = "01", .monto = 100}}});
    postear({.tdo = "RI", .cxc = 6, .fecha = hoy, .lineas = {{.pag = "03", .monto = 100}}});
    // The row RI 6 moved is gone: its unposting fails after RI 5 (the last row, done first) was
    // unposted in the run.
    ejecutar("delete from transacciones_cxc where tdo_codigo = 'FT' and pag_codigo = '03'");
    // SetUp made the user an administrator, so the searches below work with both date fields
    // cleared.
    auto& p = abrir<TFDesActualizacionTransaccionesCXC>();
    p.edittdo_codigo->setText("RI");
    p.editcxc_Fechad->clear();
    p.editcxc_fechah->clear();
    p.btnBuscar->click();  // one number is required
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un Numero de Transaccion.");
    // After each search the first row is marked with # in column 0. Columns 1 and 2 hold the
    // document type and number, which the unposting run reads for marked rows.
    for (const char* n : {"5", "6"}) {
        p.editcxc_codigod->setText(n);
        p.btnBuscar->click();
        p.sgTransacciones->setCells(0, 0, "#");
    }
    // Only the last search is listed; list both by hand as a wider search would.
    p.sgTransacciones->setRowCount(2);
    // RI 6 goes in row 0 and RI 5 in row 1. As the run works from the last row up, RI 5 is
    // reversed first and there is something to undo when RI 6 fails; swapping the rows would make
    // the test prove nothing.
    for (int f = 0; f < 2; ++f) {
        p.sgTransacciones->setCells(0, f, "#");
        p.sgTransacciones->setCells(1, f, "RI");
        p.sgTransacciones->setCells(2, f, f == 0 ? "6" : "5");
    }
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    const QStringList t = (*mensajes)->texts();
    // Stops the test on a short list, since at(0) and last() below would otherwise read messages
    // that are not there.
    ASSERT_GE(t.size(), 3);
    EXPECT_EQ(t.at(0), "Desea DESACTUALIZAR este documento ?");
    EXPECT_TRUE(t.last().startsWith("Proceso Cancelado debido a la siguiente exception: "))
        << t.last().toStdString();
    // RI 5 is still posted and 01 still stands at 500 - 100 = 400, so the reversal already made in
    // the run was rolled back with the failing one. Both rows stay listed for another attempt.
    EXPECT_EQ(texto("select cxc_estado from transacciones_cxc where tdo_codigo = 'RI' and cxc_codigo = 5"), "A");
    EXPECT_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 400);
    EXPECT_EQ(p.sgTransacciones->rowCount(), 2);

    // Without the failing one the run goes through and the row leaves the list.
    p.sgTransacciones->setCells(0, 0, QString());
    (*mensajes)->clear();
    // Row 0 has lost its mark, so RI 5 is the one document processed and its 100.00 goes back to
    // 01.
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 500);
}

// ---- Late charges ------------------------------------------------------------------------------

class CargosCxc : public ProcesosCxc {
  protected:
    void SetUp() override
    {
        // The inherited instalments fall due between January and March and would be charged too,
        // which would spoil the row counts, so they are deleted once the base has loaded the
        // customer.
        ProcesosCxc::SetUp();
        ejecutar("delete from transacciones_cxc");
        // Inserts the parameter row if the company has none, so that the update after it is sure
        // to find one. Charges are then switched on at 3 % with 5 days of grace.
        ejecutar("insert into parametros_cxc (cia_codigo) select '01' where not exists "
                 "(select 1 from parametros_cxc where cia_codigo = '01')");
        ejecutar("update parametros_cxc set par_cargos_auto = 'S', par_cargos = 3,"
                 " par_cargos_gracia = 5 where cia_codigo = '01'");
    }
    // Reads a numeric column of item 1 of a document. The column name is joined into the SQL text
    // because a bound value cannot name a column; the number is bound. Type and company are not
    // filtered, so tests give each document its own number.
    double columna(qint64 cxc, const QString& col)
    {
        db::Query q(c());
        q.sql("select " + col + " from transacciones_cxc where cxc_codigo = :cxc and cxc_item = 1")
            .bind("cxc", cxc)
            .open();
        return q.dbl(col);
    }
    const QDate hasta{2026, 6, 30};
};

TEST_P(CargosCxc, ChargesWrittenKeepingWhatWasPaid)
{
    // Expected charges match 3 % of 1,000.00 for each whole 30 days overdue on 30/06/2026: 41 days
    // give 30.00, 71 give 60.00, 20 and 4 give nothing. The fourth case is the telling one: 34
    // days still give 30.00, so the 5 grace days are not taken off before counting (29 would give
    // none).
    const struct {
        QDate vence;
        double cargo;
    } casos[] = {{{2026, 5, 20}, 30}, {{2026, 4, 20}, 60}, {{2026, 6, 10}, 0},
                 {{2026, 5, 27}, 30}, {{2026, 6, 26}, 0}};
    qint64 n = 0;
    for (const auto& k : casos)
        prueba::cuota(c(), {.cxc = ++n, .balance = 1000, .vence = k.vence});
    // Already charged 50.00 of which 20.00 paid.
    ejecutar("update transacciones_cxc set cxc_interes = 50, cxc_interes_pagado = 20,"
             " cxc_interes_pendiente = 30 where cxc_codigo = 1");
    // Never charged: a credit type, a pending row, another company's row.
    prueba::cuota(c(), {.tdo = "NC", .cxc = 20, .balance = 1000, .vence = {2026, 1, 1}});
    prueba::cuota(c(), {.cxc = 21, .balance = 1000, .vence = {2026, 1, 1}, .estado = "P"});
    ejecutar("insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,"
             " cxc_item, clt_codigo, cxc_fecha, cxc_fecha_vence, cxc_balance, cxc_estado)"
             " values ('02', '01', 'FT', 22, 1, 'C1', :f, :v, 1000, 'A')",
             {{"f", QDate(2026, 1, 1)}, {"v", QDate(2026, 1, 1)}});
    // Three rows are charged: 1, 2 and 4. The run date, 01/07/2026, differs on purpose from the
    // cut-off of 30/06/2026, so the last check can tell which of the two is stored in
    // cia_fecha_mora.
    EXPECT_EQ(GenerarCargosCxc(c(), {.fechaHasta = hasta}, true, QDate(2026, 7, 1)), 3);
    n = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.vence.toString().toStdString());
        ++n;
        // Row 1 came in with 50.00 and ends with 30.00: the run replaces the earlier charge rather
        // than adding to it.
        EXPECT_EQ(columna(n, "cxc_interes"), n == 1 ? 30 : k.cargo);
    }
    EXPECT_EQ(columna(1, "cxc_interes_pagado"), 20);
    // What was paid survives the new charge and is taken off it: 30 - 20 = 10.
    EXPECT_EQ(columna(1, "cxc_interes_pendiente"), 10);
    EXPECT_EQ(columna(2, "cxc_interes_pendiente"), 60);
    for (qint64 x : {20, 21}) EXPECT_EQ(columna(x, "cxc_interes"), 0);
    EXPECT_EQ(texto("select cxc_interes from transacciones_cxc where cia_codigo = '02'").toDouble(), 0);
    // The first ten characters are the date part, whether or not the column comes back with a
    // time.
    EXPECT_EQ(texto("select cia_fecha_mora from companias where cia_codigo = '01'").left(10),
              "2026-07-01");
}

// A row whose document split its amount into capital and interest keeps that interest: a
// financed instalment of 700.00 + 300.00, one of them paid down to 400.00, and one all interest.
// A row with no interest of its own is charged (1,000.00 at 3 % for 41 days, 30.00): a plain row
// that carried an earlier charge of 50.00, and an agreement's instalment all capital. At a
// financing location a receipt moves the own interest its document booked unearned in its
// proportion (500.00 of 1,000.00 carrying 300.00: 150.00), none of the same interest a document
// booked with its income (a financed sale) and none of a recorded charge.
TEST_P(CargosCxc, ChargesLeaveAnInstalmentsOwnInterest)
{
    // In rows 1 to 3 capital and interest add up to the original 1,000.00, which marks the
    // interest as the document's own. Row 2 shows that the sum is held against the original
    // amount, not the 400.00 balance. Row 4 adds up to 50.00, so its interest is an earlier charge
    // and is replaced; row 5 has none to keep.
    const struct {
        double balance, capital, interes;
        QString esperado;  // interest/pending after the run
    } casos[] = {{1000, 700, 300, "300.00/300.00"},
                 {400, 700, 300, "300.00/300.00"},
                 {1000, 0, 1000, "1000.00/1000.00"},
                 {1000, 0, 50, "30.00/30.00"},
                 {1000, 1000, 0, "30.00/30.00"}};
    qint64 n = 0;
    for (const auto& k : casos) {
        prueba::cuota(c(), {.cxc = ++n, .pag = "01", .balance = k.balance, .vence = {2026, 5, 20}});
        ejecutar("update transacciones_cxc set cxc_monto_original = 1000, cxc_capital = :k,"
                 " cxc_interes = :i, cxc_interes_pendiente = :i where cxc_codigo = :n",
                 {{"k", k.capital}, {"i", k.interes}, {"n", n}});
    }
    // Rows 4 and 5 are the ones charged.
    EXPECT_EQ(GenerarCargosCxc(c(), {.fechaHasta = hasta}, false, hasta), 2);
    n = 0;
    for (const auto& k : casos) {
        ++n;
        EXPECT_EQ(QString("%1/%2")
                      .arg(columna(n, "cxc_interes"), 0, 'f', 2)
                      .arg(columna(n, "cxc_interes_pendiente"), 0, 'f', 2),
                  k.esperado)
            << "row " << n;
    }
    // Remembered and restored at the end, because the flag is a global shared with other tests.
    const bool financiera = gb_loc_financiera;
    gb_loc_financiera = true;
    prueba::siFalta(c(), "parametros_con", {{"cia_codigo", "01"}},
                    {{"cat_cxc_clientes", "1201"}, {"cat_intereses_nopercibidos", "2301"}});
    // Books 300.00 of unearned interest for FT 1 alone, using the accounts ensured just above. FT
    // 2 carries the same 300.00 without such a booking, which is why its receipt moves 0.
    prueba::interesNoPercibido(c(), "FT", 1, 300);
    EXPECT_DOUBLE_EQ(InteresRecibo(c(), "FT", 1, 500), 150);
    EXPECT_DOUBLE_EQ(InteresRecibo(c(), "FT", 2, 200), 0);
    EXPECT_DOUBLE_EQ(InteresRecibo(c(), "FT", 4, 500), 0);
    EXPECT_DOUBLE_EQ(InteresRecibo(c(), "FT", 5, 500), 0);
    gb_loc_financiera = financiera;
}

TEST_P(CargosCxc, RefusalsBeforeAnythingIsWritten)
{
    prueba::cuota(c(), {.cxc = 1, .balance = 1000, .vence = {2026, 1, 1}});
    // Gives the refusal text, or an empty string when the run went through, so a missing refusal
    // fails the comparison with the expected message.
    const auto rechazo = [&](const CriterioGeneracionCargos& k) {
        try {
            GenerarCargosCxc(c(), k, false, hasta);
        } catch (const Rechazo& e) {
            return e.text();
        }
        return QString();
    };
    EXPECT_EQ(rechazo({}), kCargosSinFechaFin);
    EXPECT_EQ(rechazo({.fechaHasta = hasta, .clt = "OTRO"}), "No se encontraron registros.");
    ejecutar("update parametros_cxc set par_cargos_auto = 'N', par_cargos = 5");
    // The percentage is 5 here, so it is the switch at N that leaves nothing to charge and leads
    // to this message. The automatic test below reaches the same text with the switch at S and a
    // percentage of 0.
    EXPECT_EQ(rechazo({.fechaHasta = hasta}), kCargosPorcientoCero);
    EXPECT_EQ(columna(1, "cxc_interes"), 0);
}

// The main window asks for the run once; a run that stops is not started again by the next
// activation, and the date of the last run stays.
TEST_P(CargosCxc, AutomaticRunThatStopsIsNotRepeated)
{
    // A percentage of 0 makes the run stop, while the known date put in cia_fecha_mora next lets
    // the end of the test show that it was not overwritten.
    ejecutar("update parametros_cxc set par_cargos = 0");
    ejecutar("update companias set cia_fecha_mora = :f where cia_codigo = '01'",
             {{"f", QDate(2026, 1, 1)}});
    gb_generar_cargos = true;
    (*mensajes)->clear();
    auto& p = abrir<TFproGeneracionCargo>();
    p.FormActivate();
    EXPECT_TRUE((*mensajes)->contains(kCargosPorcientoCero));
    // The request flag is lowered even though the run stopped. If it stayed up, the second
    // activation would start the run again and add another message, which the count taken below
    // would reveal.
    EXPECT_FALSE(gb_generar_cargos);
    const int vistos = static_cast<int>((*mensajes)->texts().size());
    p.FormActivate();
    EXPECT_EQ((*mensajes)->texts().size(), vistos);
    EXPECT_EQ(texto("select cia_fecha_mora from companias where cia_codigo = '01'").left(10),
              "2026-01-01");
}

// ---- Closing -----------------------------------------------------------------------------------

class CierreCxc : public ProcesosCxc {};

TEST_P(CierreCxc, SnapshotBringsBalancesBackToTheCutOff)
{
    // After the cut-off (documents dated 10/06/2026): a receipt settles 01 with a discount, a
    // bounced cheque adds 30.00 back to 02.
    postear({.tdo = "RI", .cxc = 1, .lineas = {{.pag = "01", .monto = 480, .descuento = 20}}});
    postear({.tdo = "CD", .cxc = 2, .lineas = {{.pag = "02", .monto = 30}}});
    // Before the cut-off: 03 paid down to 0.50.
    postear({.tdo = "RI", .cxc = 3, .fecha = {2026, 2, 1}, .lineas = {{.pag = "03", .monto = 499.5}}});
    // The snapshot undoes what came after this date: 01 stands at 0 and gets back 480 + 20 = 500,
    // 02 stands at 530 and gives up 30. The February receipt is not undone, so 03 stays at 0.50
    // and is left out, making two rows.
    const QDate corte(2026, 3, 31);
    EXPECT_EQ(CerrarCuentasPorCobrar(c(), corte), 2);
    const auto snapshot = [&] {
        QStringList out;
        db::Query q(c());
        q.sql("select pag_codigo, cxc_balance from transacciones_cxc_historico order by pag_codigo").open();
        for (const db::Row& r : q.rows())
            out << r.str("pag_codigo").trimmed() + "=" + QString::number(r.dbl("cxc_balance"));
        return out;
    };
    EXPECT_EQ(snapshot(), (QStringList{"01=500", "02=500"}));
    // Closing the same date again replaces the snapshot instead of doubling it, while the run log
    // keeps a row for each run.
    EXPECT_EQ(CerrarCuentasPorCobrar(c(), corte), 2);
    EXPECT_EQ(contar("transacciones_cxc_historico"), 2);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'cierrecxc'"), 2);

    // A failure midway leaves the earlier snapshot as it was.
    ejecutar("update transacciones_cxc set cxc_balance = 1 where tdo_codigo = 'FT'");
    // The callback throws once at least one row is done. Balances were changed to 1.00 beforehand,
    // so a snapshot that had been partly rewritten would no longer read 500 for both rows.
    EXPECT_THROW(CerrarCuentasPorCobrar(c(), corte,
                                        [](int hechas, int) {
                                            if (hechas >= 1) throw db::Error("falla");
                                        }),
                 db::Error);
    EXPECT_EQ(snapshot(), (QStringList{"01=500", "02=500"}));
}

// An empty text means the date is accepted. That takes a period of the company ending on the date
// and still open: no period gives one warning, a period in state C another.
TEST_P(CierreCxc, CutOffDateIsCheckedAgainstThePeriods)
{
    const QDate fin(2026, 3, 31);
    EXPECT_EQ(AdvertenciaFechaCierreCxc(c(), fin), kCxcCierreFechaNoValida);
    prueba::insertarFila(c(), "periodo_fiscal_detalle",
                         {{"cia_codigo", "01"}, {"pfi_codigo", 1}, {"pfi_ano", 2026}, {"dpf_codigo", 3},
                          {"dpf_fecha_inicio", QDate(2026, 3, 1)}, {"dpf_fecha_fin", fin},
                          {"dpf_estado", "A"}});
    EXPECT_EQ(AdvertenciaFechaCierreCxc(c(), fin), QString());
    ejecutar("update periodo_fiscal_detalle set dpf_estado = 'C'");
    EXPECT_EQ(AdvertenciaFechaCierreCxc(c(), fin), kCxcCierrePeriodoCerrado);
}

// ---- Collectors and groups ---------------------------------------------------------------------

class CobradoresCxc : public ProcesosCxc {
  protected:
    // K1, K2 and K3 start with collector A and group GA, and differ only in pro_codigo (P1, P2,
    // P1), so a move limited by that code has one customer to leave behind.
    void SetUp() override
    {
        ProcesosCxc::SetUp();
        for (const char* cob : {"A", "B"})
            prueba::insertarFila(c(), "cobradores",
                                 {{"cia_codigo", "01"}, {"cob_codigo", cob}, {"cob_nombre", cob}});
        for (const char* cgr : {"GA", "GB"})
            prueba::insertarFila(c(), "clientes_grupos", {{"cia_codigo", "01"}, {"cgr_codigo", cgr},
                                                          {"cgr_descripcion", cgr}});
        const struct {
            const char* clt;
            const char* pro;
        } clientes[] = {{"K1", "P1"}, {"K2", "P2"}, {"K3", "P1"}};
        for (const auto& k : clientes) {
            prueba::clienteCompleto(c(), {.clt = k.clt, .cob = "A"});
            ejecutar("update clientes set pro_codigo = :p, cgr_codigo = 'GA' where clt_codigo = :c",
                     {{"p", k.pro}, {"c", k.clt}});
        }
    }
    QString de(const QString& clt, const QString& col)
    {
        return texto("select " + col + " from clientes where clt_codigo = '" + clt + "'");
    }
};

TEST_P(CobradoresCxc, CustomersMoveByCollectorOrGroup)
{
    // The flag picks what is moved: true for the group, false for the collector. Origin, province,
    // sector and destination follow, and an empty filter does not restrict.
    EXPECT_EQ(CambiarCobradorGrupoClientes(c(), true, "GA", "", "", "GB"), 3);
    for (const char* k : {"K1", "K2", "K3"}) EXPECT_EQ(de(k, "cgr_codigo"), "GB");
    EXPECT_EQ(texto("select comentario from proceso_ejecutado where proceso = 'cambiocobradorgrupo'"),
              "Origen: GA Provincia:  Sector:  Destino: GB");
    // K1 and K3 share P1 and move; K2 has P2 and stays with A. The result is the number of
    // customers moved.
    EXPECT_EQ(CambiarCobradorGrupoClientes(c(), false, "A", "P1", "", "B"), 2);
    EXPECT_EQ(de("K1", "cob_codigo"), "B");
    EXPECT_EQ(de("K2", "cob_codigo"), "A");
    // An unknown origin simply matches nobody and returns 0, whereas an unknown destination, or
    // one equal to the origin, is refused below.
    EXPECT_EQ(CambiarCobradorGrupoClientes(c(), false, "ZZ", "", "", "B"), 0);

    const struct {
        const char* destino;
        QString mensaje;
    } rechazos[] = {{"NO", kCxcDestinoNoExiste}, {"A", kCxcDestinoIgualOrigen}};
    for (const auto& r : rechazos) {
        try {
            CambiarCobradorGrupoClientes(c(), false, "A", "", "", r.destino);
            ADD_FAILURE() << r.destino;
        } catch (const Rechazo& e) {
            EXPECT_EQ(e.text(), r.mensaje);
        }
    }
    EXPECT_EQ(de("K2", "cob_codigo"), "A");
}

// The collector is held on the document's rows: the change reaches all three instalments of FT 1,
// while customer C1 keeps CO. A document that does not exist and a collector that does not exist
// are both refused.
TEST_P(CobradoresCxc, DocumentCollectorChangesEveryInstalment)
{
    EXPECT_EQ(CobradorDocumentoCxc(c(), "FT", 1), QString());
    CambiarCobradorDocumentoCxc(c(), "FT", 1, "B");
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'FT' and cob_codigo = 'B'"), 3);
    EXPECT_EQ(de("C1", "cob_codigo"), "CO");
    EXPECT_THROW(CobradorDocumentoCxc(c(), "FT", 99), Rechazo);
    EXPECT_THROW(CambiarCobradorDocumentoCxc(c(), "FT", 1, "NO"), Rechazo);
}

TEST_P(CobradoresCxc, OverdueListAndReassignment)
{
    const QDate hoy(2026, 6, 30);
    ejecutar("delete from transacciones_cxc");
    // These two rows pin the limit: 120 days overdue is listed, 119 is not.
    prueba::cuota(c(), {.cxc = 1, .pag = "01", .vence = hoy.addDays(-120), .clt = "K1"});
    prueba::cuota(c(), {.cxc = 2, .vence = hoy.addDays(-119), .clt = "K1"});
    prueba::cuota(c(), {.cxc = 3, .vence = hoy.addDays(-300), .clt = "K2"});
    // Never listed: a credit type, a void row, a balance of 0.50.
    prueba::cuota(c(), {.tdo = "NC", .cxc = 4, .vence = hoy.addDays(-300), .clt = "K2"});
    prueba::cuota(c(), {.cxc = 5, .vence = hoy.addDays(-300), .clt = "K2", .estado = "R"});
    prueba::cuota(c(), {.cxc = 6, .balance = 0.5, .vence = hoy.addDays(-300), .clt = "K2"});
    QList<qint64> numeros;
    for (const db::Row& r : CuotasVencidasCobrador(c(), {.cobrador = "A"}, hoy))
        numeros << r.integer("cxc_codigo");
    EXPECT_EQ(numeros, (QList<qint64>{1, 3}));

    EXPECT_THROW(ReasignarCobradorClientes(c(), {"K1"}, "A", "A"), Rechazo);
    // K1 appears twice, as a list built from instalments can repeat a customer, and that is
    // accepted. K3 is not named and stays with A.
    ReasignarCobradorClientes(c(), {"K1", "K1", "K2"}, "A", "B");
    EXPECT_EQ(de("K1", "cob_codigo"), "B");
    EXPECT_EQ(de("K2", "cob_codigo"), "B");
    EXPECT_EQ(de("K3", "cob_codigo"), "A");
    // Reassignment changes the customers and leaves the collector on their existing documents
    // alone.
    EXPECT_EQ(contar("transacciones_cxc", "cob_codigo = 'B'"), 0);
}

// A TEST_P suite needs its parameters supplied before it can run, and a derived fixture is a suite
// of its own, so a new fixture class needs its own line here.
QUIMBO_EN_MOTORES(ProcesosCxc);
QUIMBO_EN_MOTORES(CargosCxc);
QUIMBO_EN_MOTORES(CierreCxc);
QUIMBO_EN_MOTORES(CobradoresCxc);

}  // namespace
