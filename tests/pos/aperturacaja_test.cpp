/*
 * Opens and closes cash desks against a real database and reads the tables back to see what
 * changed. The fixture prepares locations, desks, one user and document types; the cases then run
 * AbrirCaja, CerrarCaja and the functions that look up openings, sum movements or resolve
 * locations. Three tables have to agree after an opening: caja holds the desk's state and shift,
 * usuarios the desk a user has open, and cuadre_caja_moneda a row per currency. Movements are
 * inserted directly, with the desk and shift of the opening.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "core/context/errores.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "pos/aperturacaja.h"
#include "pos/conteocaja.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

// Division D1 holds locations 01 and 02, D2 holds 03; desk C1 exists in all three.
class AperturaCajas : public prueba::BaseDatos {
protected:
    // The base SetUp runs first because the rows below go into the database it prepares; location
    // 01 is updated here without being inserted, so it has to exist by then. The desks start
    // closed and without a shift, which is why an untouched desk reads "C/" in the cases.
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        prueba::localidad(c(), "02");
        prueba::localidad(c(), "03");
        ejecutar("update localidades set div_codigo = 'D1' where loc_codigo in ('01', '02')");
        ejecutar("update localidades set div_codigo = 'D2' where loc_codigo = '03'");
        for (const char* loc : {"01", "02", "03"})
            prueba::insertarFila(c(), "caja",
                                 {{"cia_codigo", "01"},
                                  {"loc_codigo", loc},
                                  {"caj_codigo", "C1"},
                                  {"caj_descripcion", "CAJA UNO"},
                                  {"caj_estado", "C"},
                                  {"caj_ultimo_desembolso", 0}});
        prueba::insertarFila(c(), "usuarios",
                             {{"usr_codigo", "ANA"}, {"usr_nombre", "ANA"}, {"cia_codigo", "01"}});
        // A document's code and its type are separate values: code "DE" is registered with type
        // "RE", so a "DE" movement counts as income in this fixture.
        for (const auto& [tdo, tipo] : QList<QPair<QString, QString>>{
                 {"FC", "FT"}, {"RC", "RI"}, {"DE", "RE"}, {"NC", "NC"}, {"DV", "DV"}})
            prueba::tipoDocumento(c(), {.tdo = tdo, .tipo = tipo});
    }

    // A valid opening that a case can alter before use. The first currency is in lower case and
    // the second is blank, so AbrirCaja has to store "RD$" and "US$" and drop the middle entry:
    // three entries give two rows.
    AperturaCaja apertura()
    {
        return {.cia_codigo = "01",
                .div_codigo = "D1",
                .loc_codigo = "",
                .loc_trabajo = "01",
                .usr_codigo = "ANA",
                .caj_codigo = "C1",
                .fecha = QDate(2026, 5, 4),
                .hora = "0800",
                .turno = "104",
                .monedas = {{"rd$", 1500}, {"", 0}, {"US$", 20}}};
    }

    // State and shift as one text, such as "A/104" for an open desk. Filtering by location is
    // enough because the fixture inserts a single desk in each; trimming keeps column padding out
    // of the comparison.
    QString estadoCaja(const QString& loc)
    {
        db::Query q(c(), "select caj_estado, caj_turno from caja where loc_codigo = :loc");
        q.bind("loc", loc).open();
        return q.str("caj_estado").trimmed() + "/" + q.str("caj_turno").trimmed();
    }

    // Empty text means that ANA has no desk assigned: opening fills the column and closing blanks
    // it.
    QString cajaUsuario()
    {
        db::Query q(c(), "select caj_codigo from usuarios where usr_codigo = 'ANA'");
        q.open();
        return q.str("caj_codigo").trimmed();
    }

    // Desk, cashier, date and shift repeat those of apertura(), so the summary and the close pick
    // the row up. The item is fixed at 1, so callers tell rows apart by number.
    void movimiento(const QString& tdo, int numero, double monto, const QString& estado = "A",
                    const QString& loc = "01", const QString& mon = "RD$")
    {
        prueba::insertarFila(c(), "cuadre_caja_detalle",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", loc},
                              {"tdo_codigo", tdo},
                              {"trs_numero", numero},
                              {"ccd_item", 1},
                              {"caj_codigo", "C1"},
                              {"usr_codigo", "ANA"},
                              {"trs_fecha", QDate(2026, 5, 4)},
                              {"trs_monto", monto},
                              {"mon_codigo", mon},
                              {"ccd_estado", estado},
                              {"ccd_turno", "104"}});
    }
};

// Without a typed location the desk opens in every location of the division, while the opening
// rows carry the working location; blank currency rows are skipped.
TEST_P(AperturaCajas, AbrirSinLocalidadAbreLaDivision)
{
    AbrirCaja(c(), apertura());
    // Desk C1 of location 03 has the same code but sits in D2, so it must stay closed.
    EXPECT_EQ(estadoCaja("01"), "A/104");
    EXPECT_EQ(estadoCaja("02"), "A/104");
    EXPECT_EQ(estadoCaja("03"), "C/");
    EXPECT_EQ(cajaUsuario(), "C1");
    EXPECT_TRUE(UsuarioConCajaAbierta(c(), "ANA"));

    // Sorting by currency puts RD$ before US$, so the checks below read the RD$ row.
    db::Query q(c(), "select * from cuadre_caja_moneda order by mon_codigo");
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.str("mon_codigo"), "RD$");
    EXPECT_EQ(q.str("loc_codigo"), "01");
    EXPECT_EQ(q.str("cca_estado"), "A");
    EXPECT_EQ(q.str("cca_turno"), "104");
    EXPECT_DOUBLE_EQ(q.dbl("cca_balance_inicial"), 1500);
    EXPECT_EQ(q.date("cca_fecha_inicio"), QDate(2026, 5, 4));

    // The same desk, cashier, shift, first currency and day again.
    EXPECT_TRUE(ValidarAperturaRepetida(c(), apertura()).contains("debe cambiar el estado"));
    // Another shift alone is enough for the opening to stop being a repeat.
    AperturaCaja otroTurno = apertura();
    otroTurno.turno = "204";
    EXPECT_EQ(ValidarAperturaRepetida(c(), otroTurno), "");
    // Once the earlier opening is closed the same data still count as a repeat, but with a
    // different message.
    ejecutar("update cuadre_caja_moneda set cca_estado = 'C'");
    EXPECT_TRUE(ValidarAperturaRepetida(c(), apertura()).contains("trate con otro número"));
}

TEST_P(AperturaCajas, AbrirConLocalidadSoloEsaLocalidad)
{
    AperturaCaja a = apertura();
    // The typed location wins over the working location 01, both for the desk that opens and for
    // the location stored in the currency rows.
    a.loc_codigo = "02";
    AbrirCaja(c(), a);
    EXPECT_EQ(estadoCaja("01"), "C/");
    EXPECT_EQ(estadoCaja("02"), "A/104");
    EXPECT_EQ(contar("cuadre_caja_moneda", "loc_codigo = '02'"), 2);
}

// A failure in the middle (the same currency twice) leaves no opening row, desk or user change.
TEST_P(AperturaCajas, FalloDejaTodoComoEstaba)
{
    AperturaCaja a = apertura();
    // Both spellings end up as RD$, so the second entry collides with the first.
    a.monedas = {{"RD$", 100}, {"rd$", 200}};
    EXPECT_THROW(AbrirCaja(c(), a), db::Error);
    EXPECT_EQ(contar("cuadre_caja_moneda"), 0);
    EXPECT_EQ(estadoCaja("01"), "C/");
    EXPECT_EQ(cajaUsuario(), "");
}

// Two workstations that both passed the desk check open it at the same moment: one opening,
// and the other is told the desk is no longer closed and writes nothing.
TEST_P(AperturaCajas, DosEstacionesAbrenUnaVez)
{
    // Copied before the threads start, so that each can open its own connection to the same
    // database.
    const db::ConnectionParams params = c().params();
    std::mutex m;
    QStringList rechazos, errores;
    int abiertas = 0;
    std::vector<std::thread> hilos;
    for (int i = 0; i < 2; ++i)
        hilos.emplace_back([&, i] {
            // An exception that leaves a thread's function ends the whole process, so refusals and
            // database errors are caught inside and kept in separate lists. The lock covers the
            // shared counter and lists but not AbrirCaja, so the two openings can overlap.
            try {
                db::Connection cx(QString("estacion_apertura_%1").arg(i));
                cx.open(params);
                AperturaCaja a = apertura();
                a.loc_codigo = "01";
                a.usr_codigo = i == 0 ? "ANA" : "LUIS";
                AbrirCaja(cx, a);
                std::lock_guard<std::mutex> l(m);
                ++abiertas;
            } catch (const Rechazo& e) {
                std::lock_guard<std::mutex> l(m);
                rechazos << e.text();
            } catch (const db::Error& e) {
                std::lock_guard<std::mutex> l(m);
                errores << e.text();
            }
        });
    // Joining first means the results are read when no thread can still write them.
    for (auto& h : hilos) h.join();
    ASSERT_TRUE(errores.isEmpty()) << errores.join("; ").toStdString();
    EXPECT_EQ(abiertas, 1);
    EXPECT_EQ(rechazos, QStringList({"Esta caja no está cerrada!!!"}));
    EXPECT_EQ(contar("cuadre_caja_moneda"), 2);  // one opening, two currencies
    // One row from each cashier would also add up to two, but would mean that the two openings had
    // mixed.
    EXPECT_TRUE(contar("cuadre_caja_moneda", "usr_codigo = 'ANA'") == 2 ||
                contar("cuadre_caja_moneda", "usr_codigo = 'LUIS'") == 2);
    EXPECT_EQ(estadoCaja("01"), "A/104");
}

TEST_P(AperturaCajas, ResumenYCierre)
{
    AbrirCaja(c(), apertura());
    // Expected in RD$ at location 01: in, 1,000 + 250 + 300 + 400 = 1,950; out, 50 + 70 + 33.33 =
    // 153.33. Number 6 is rejected, number 8 belongs to location 02, and number 7 gives the US$
    // line its 10.
    movimiento("FC", 1, 1000);
    movimiento("RC", 2, 250);
    movimiento("DE", 3, 300);                      // "RE": counted in, as the reconciliation does
    movimiento("NC", 4, 50);
    movimiento("DV", 5, 70);                       // a return's refund goes out
    movimiento("FC", 6, 900, "R");                 // rejected
    movimiento("FC", 7, 10, "A", "01", "US$");
    movimiento("FC", 8, 500, "A", "02");           // another location
    // A receipt and a return that another user (ADMIN) took into ANA's open desk are the desk's
    // money as well.
    movimiento("RC", 9, 400);
    movimiento("DV", 10, 33.33);
    ejecutar("update cuadre_caja_detalle set usr_codigo = 'ADMIN' where trs_numero in (9, 10)");

    const auto ultima = LeerUltimaApertura(c(), "01", "01", "C1");
    ASSERT_TRUE(ultima);
    EXPECT_EQ(ultima->usr_codigo, "ANA");
    EXPECT_EQ(ultima->hora, "0800");
    // Desk C1 of location 02 is open too, but the opening rows carry 01, so a search by 02 finds
    // none.
    EXPECT_FALSE(LeerUltimaApertura(c(), "01", "02", "C1"));

    const QList<ResumenMoneda> r = ResumenMovimientosActivos(c(), "01", "01", "C1");
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].mon_codigo, "RD$");
    EXPECT_DOUBLE_EQ(r[0].ingresos, 1950);
    EXPECT_DOUBLE_EQ(r[0].egresos, 153.33);
    EXPECT_EQ(r[1].mon_codigo, "US$");
    EXPECT_DOUBLE_EQ(r[1].ingresos, 10);

    // With the location blank the desks of the whole division close, while movements close in the
    // working location 01. The closed desk keeps its shift number.
    CerrarCaja(c(), {.cia_codigo = "01",
                     .div_codigo = "D1",
                     .loc_codigo = "",
                     .loc_trabajo = "01",
                     .usr_codigo = "ANA",
                     .caj_codigo = "C1"});
    EXPECT_EQ(estadoCaja("01"), "C/104");
    EXPECT_EQ(estadoCaja("02"), "C/104");
    EXPECT_EQ(cajaUsuario(), "");
    EXPECT_EQ(contar("cuadre_caja_moneda", "cca_estado = 'A'"), 0);
    EXPECT_EQ(contar("cuadre_caja_detalle", "ccd_estado = 'R'"), 1);
    // Ten movements, less the rejected one and the one of location 02.
    EXPECT_EQ(contar("cuadre_caja_detalle", "ccd_estado = 'C'"), 8);
    // Location 02 was not the one closed: its movement stays active.
    EXPECT_EQ(contar("cuadre_caja_detalle", "ccd_estado = 'A' and loc_codigo = '02'"), 1);
    EXPECT_TRUE(ResumenMovimientosActivos(c(), "01", "01", "C1").isEmpty());
}

TEST_P(AperturaCajas, LocalidadesDeListaYDivision)
{
    EXPECT_EQ(LocalidadesDeLista("01\n\n  02 \n \n"), QStringList({"01", "02"}));
    EXPECT_TRUE(LocalidadesDeLista(" \n\n").isEmpty());
    EXPECT_EQ(LocalidadesDeDivision(c(), "01", "D1"), QStringList({"01", "02"}));
    EXPECT_TRUE(LocalidadEnDivision(c(), "01", "03", "D2"));
    EXPECT_FALSE(LocalidadEnDivision(c(), "01", "03", "D1"));
    // An unknown location gives false rather than an error.
    EXPECT_FALSE(LocalidadEnDivision(c(), "01", "99", "D1"));
}

// A float of -250.00 does not open the desk, and a count of -3 pieces of 2,000 or of a negative
// amount of a form is not saved: "El monto no puede ser negativo." and nothing is written.
TEST_P(AperturaCajas, NegativeAmountsAreRefused)
{
    const QString negativo = "El monto no puede ser negativo.";
    AperturaCaja a = apertura();
    a.monedas = {{"RD$", -250}};
    EXPECT_EQ(prueba::rechazo([&] { AbrirCaja(c(), a); }), negativo);
    EXPECT_EQ(estadoCaja("01"), "C/");
    EXPECT_EQ(contar("cuadre_caja_moneda"), 0);
    EXPECT_EQ(cajaUsuario(), "");

    // A zero float is valid when its currency is named, so this opening writes two rows, which the
    // last check of the case counts.
    a.monedas = {{"RD$", 1500}, {"US$", 0}};
    ASSERT_EQ(prueba::rechazo([&] { AbrirCaja(c(), a); }), "");
    const TurnoCaja t{"01", "D1", {"01"}, "C1", "104", QDate(2026, 5, 4), "RD$"};
    ConteoCaja k;
    k.usr_codigo = "ANA";
    k.fechaFin = QDate(2026, 5, 4);
    // Three pieces of 2,000, negative, make the -6,000 given as cash and total.
    k.cantidades[0] = -3;
    k.efectivo = -6000;
    k.total = -6000;
    EXPECT_EQ(prueba::rechazo([&] { GrabarConteoCaja(c(), t, k); }), negativo);
    k = ConteoCaja{};
    k.usr_codigo = "ANA";
    k.fechaFin = QDate(2026, 5, 4);
    k.cantidades[2] = 1;
    k.efectivo = 500;
    // The total stays positive, 500 - 0.01 = 499.99, so the refusal has to come from the card
    // amount itself and not from the sum.
    k.tarjeta = -0.01;
    k.total = 499.99;
    EXPECT_EQ(prueba::rechazo([&] { GrabarConteoCaja(c(), t, k); }), negativo);
    EXPECT_EQ(contar("cuadre_caja_detalle_efectivo"), 0);
    // coalesce makes a null amount and a zero count alike, so both rows pass as long as no count
    // was stored in them.
    EXPECT_EQ(contar("cuadre_caja_moneda", "coalesce(total, 0) = 0 and coalesce(efectivo, 0) = 0"
                                           " and coalesce(tarjeta, 0) = 0"),
              2);
}

// TEST_P cases run through this instantiation, once for each value that motores() returns.
INSTANTIATE_TEST_SUITE_P(Motores, AperturaCajas, testing::ValuesIn(prueba::motores()),
                         prueba::nombreMotor);

}  // namespace
