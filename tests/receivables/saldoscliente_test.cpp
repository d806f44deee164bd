// The customer's balance: what the schema upgrade sets once, and what two workstations posting
// for one customer at once leave.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/context/globals.h"
#include "core/database/actualizacion.h"
#include "platform/db/query.h"
#include "receivables/posteocxc.h"
#include "support/cxc_prueba.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

// Customers C1 and C2; receivable types FT, RI, NC (tiposCxc) and AF, an advance (FT / C).
class SaldoCliente : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        prueba::tiposCxc(c());
        prueba::tipoDocumento(c(), {.tdo = "AF", .tipo = "FT", .debitoCredito = "C"});
        prueba::clienteCompleto(c(), {.clt = "C1"});
        prueba::clienteCompleto(c(), {.clt = "C2", .nombres = "PEDRO"});
    }
    QString saldo(const QString& clt)
    {
        db::Query q(c());
        q.sql("select clt_balance from clientes where cia_codigo = '01' and clt_codigo = :clt")
            .bind("clt", clt)
            .open();
        return QString::number(q.dbl("clt_balance"), 'f', 2);
    }
    void desviar()
    {
        ejecutar("update clientes set clt_balance = 5 where clt_codigo = 'C1'");
        ejecutar("update clientes set clt_balance = 12.34 where clt_codigo = 'C2'");
    }
};
QUIMBO_EN_MOTORES(SaldoCliente);

// Balances kept by an earlier version, which only invoice posting and unposting moved, are set
// once to what each customer owes on his open rows: C1 owes 1,000.00 and 333.33 on two posted
// instalments less an advance of 250.50 in his favour, 1,082.83; his agreement's credit note
// (the record of what it replaced), a pending charge and a rejected one count for nothing. C2
// owes nothing. Done once: the next start leaves a balance as it finds it.
TEST_P(SaldoCliente, TheUpgradeSetsEveryBalanceToTheOpenRowsOnce)
{
    prueba::cuota(c(), {.cxc = 1, .item = 1, .pag = "01", .balance = 1000});
    prueba::cuota(c(), {.cxc = 1, .item = 2, .pag = "02", .balance = 333.33});
    prueba::cuota(c(), {.tdo = "AF", .cxc = 1, .balance = 250.50});
    prueba::cuota(c(), {.tdo = "NC", .cxc = 1, .balance = 400});
    prueba::cuota(c(), {.cxc = 2, .balance = 99, .estado = "P"});
    prueba::cuota(c(), {.cxc = 3, .balance = 77, .estado = "R"});

    // A database the upgrade never corrected.
    ejecutar("delete from arreglos_programa");
    desviar();
    ArreglarDatosUnaVez(c());
    EXPECT_EQ(saldo("C1"), "1082.83");
    EXPECT_EQ(saldo("C2"), "0.00");
    EXPECT_EQ(contar("arreglos_programa"), 1);
    desviar();
    ArreglarDatosUnaVez(c());
    EXPECT_EQ(saldo("C1"), "5.00") << "corrected a second time";

    // An older database, without the record: the start's schema check makes it and corrects.
    ejecutar("drop table arreglos_programa");
    crearDatos();
    EXPECT_EQ(saldo("C1"), "1082.83");
    EXPECT_EQ(saldo("C2"), "0.00");
    desviar();
    crearDatos();
    EXPECT_EQ(saldo("C1"), "5.00") << "corrected at a later start";
}

// Two workstations posting credit notes of one customer at the same moment, each on its own
// instalment: the second waits for the first's lock on the customer and then sets his balance
// from both postings, 1,000.00 less 123.45 and 234.56. (Without the lock, PostgreSQL would let
// the second sum the rows as they were before the first committed.)
TEST_P(SaldoCliente, TwoWorkstationsPostingForOneCustomerLeaveHisBalanceOnHisRows)
{
    prueba::cuota(c(), {.cxc = 1, .item = 1, .pag = "01", .balance = 500});
    prueba::cuota(c(), {.cxc = 1, .item = 2, .pag = "02", .balance = 500});
    prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 1, .lineas = {{.cxc = 1, .pag = "01", .monto = 123.45}}});
    prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 2, .lineas = {{.cxc = 1, .pag = "02", .monto = 234.56}}});
    ejecutar("update clientes set clt_balance = 1000 where clt_codigo = 'C1'");

    const db::ConnectionParams params = c().params();
    std::mutex m;
    std::condition_variable cv;
    bool primeraPosteada = false;
    QString errores[2];
    std::thread a([&] {
        db::Connection x("saldo_a");
        x.open(params);
        errores[0] = prueba::rechazo([&] {
            db::Transaction t(x);
            ActualizarTransaccionCxc(x, "NC", 1);
            {
                std::lock_guard<std::mutex> l(m);
                primeraPosteada = true;
            }
            cv.notify_all();
            // The second posts meanwhile and waits on the customer.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            t.commit();
        });
    });
    std::thread b([&] {
        {
            std::unique_lock<std::mutex> l(m);
            cv.wait_for(l, std::chrono::seconds(10), [&] { return primeraPosteada; });
        }
        db::Connection x("saldo_b");
        x.open(params);
        errores[1] = prueba::rechazo([&] {
            db::Transaction t(x);
            ActualizarTransaccionCxc(x, "NC", 2);
            t.commit();
        });
    });
    a.join();
    b.join();
    EXPECT_EQ(errores[0], "");
    EXPECT_EQ(errores[1], "");
    EXPECT_EQ(saldo("C1"), "641.99");
}

}  // namespace
