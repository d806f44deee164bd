/*
 * Drives the cash desk opening and closing screens against a test database and checks what they
 * show, the messages they raise and the rows they leave behind. The fixture seeds one closed desk
 * and one user. The tests open that desk through the opening screen, and some add movements
 * straight to the detail table before the closing screen totals them. Answers to the screens'
 * questions are queued before the click that asks them, so their order matters. Every test runs
 * once for each engine that prueba::motores() returns.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTime>

#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "pos/cuadrecaja.h"
#include "pos/screens/uproabrircaja.h"
#include "pos/screens/uprocerrarcaja.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

class PantallasCaja : public prueba::BaseDatos {
protected:
    // The base set-up runs first because the inserts and updates below go through its connection.
    // The globals give the working company, location and currency, and they must be in place
    // before a test builds a screen.
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_mon_codigo = "RD$";
        ejecutar("update localidades set div_codigo = 'D1' where loc_codigo = '01'");
        // The desk starts in state C, closed, which is the state an opening moves to A and a
        // closing brings back.
        prueba::insertarFila(c(), "caja",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"caj_codigo", "C1"},
                              {"caj_descripcion", "CAJA UNO"},
                              {"caj_estado", "C"},
                              {"caj_ultimo_desembolso", 0}});
        prueba::insertarFila(c(), "usuarios",
                             {{"usr_codigo", "ANA"}, {"usr_nombre", "ANA"}, {"cia_codigo", "01"}});
        ejecutar("insert into parametro_caja (cia_codigo, par_dia_turno, par_show_ftcredito)"
                 " values ('01', 'S', 'S')");
    }

    // Text of the latest message the screens raised. Each test reads it right after the step it
    // checks, before another message can take its place.
    QString ultimo() { return (*mensajes)->last(); }
};

// The opening checks its fields, builds the shift code with the day of the server date and
// opens the desk; the closing shows the float with what came in and went out, then closes it.
TEST_P(PantallasCaja, AbrirYCerrarUnaCaja)
{
    {
        TFProAbrircaja w;
        EXPECT_EQ(w.editdiv_codigo->text(), "D1");
        w.editcaj_codigo->setText("C9");
        w.editcaj_codigoExit();
        EXPECT_EQ(ultimo(), "Caja no encontrada.");
        w.editcaj_codigo->setText("C1");
        w.editcaj_codigoExit();
        EXPECT_EQ(w.editcaja->text(), "CAJA UNO");
        // The day is taken from the screen, not from the test's own clock, so the expected shift
        // code is built from the same date the screen holds.
        const QDate hoy = w.editcca_fecha_inicio->date();
        ASSERT_TRUE(hoy.isValid());

        // Shifts run from 1 to 9, so 12 raises a message and also throws. With 02 the leading zero
        // is dropped and the day is appended: on the 7th of a month the field shows 2 and turno()
        // gives 207.
        w.editcaj_turno->setText("12");
        EXPECT_THROW(w.editcaj_turnoExit(), std::exception);
        EXPECT_EQ(ultimo(), "STOP!!! Este turno no es válido. Debe estar entre 1 y 9");
        w.editcaj_turno->setText("02");
        w.editcaj_turnoExit();
        EXPECT_EQ(w.editcaj_turno->text(), "2");
        EXPECT_EQ(w.turno(), "2" + hoy.toString("dd"));

        w.editusr_codigo->setText("NADIE");
        w.editusr_codigoExit();
        EXPECT_EQ(ultimo(), "Usuario no encontrado.");
        w.editusr_codigo->clear();
        w.btnAbrirClick();
        EXPECT_EQ(ultimo(), "Debe especificar un usuario.");
        w.editusr_codigo->setText("ANA");
        w.editusr_codigoExit();
        // This message is a notice and not a refusal: the opening further down succeeds with the
        // same user.
        EXPECT_EQ(ultimo(), "Este usuario no tiene acceo a la localidad actual. Se asigna en "
                            "«Parametrización > Usuarios», pestaña «Localidad/Almacenes».");

        // enterText reports whether the grid accepted the typed value, while setCells just places
        // the text. The currency goes in as rd$ and the row is looked up later as RD$.
        EXPECT_FALSE(w.sgMonedas->enterText(0, 0, "XX"));
        EXPECT_EQ(ultimo(), "Esta moneda no existe.");
        w.sgMonedas->setCells(0, 0, "rd$");
        w.sgMonedas->setCells(1, 0, "1500");
        (*mensajes)->answer(true);
        (*mensajes)->answer(false);
        // One of the two queued answers is a no, so nothing may be written. The same screen is
        // then clicked again with two yeses and must complete the opening.
        w.btnAbrirClick();
        EXPECT_EQ(contar("cuadre_caja_moneda"), 0);
        (*mensajes)->answer(true);
        (*mensajes)->answer(true);
        w.btnAbrirClick();
        EXPECT_EQ(ultimo(), "Proceso terminado satisfactoriamente.");
        EXPECT_FALSE(w.btnAbrir->isEnabled());
        EXPECT_EQ(contar("caja", "caj_estado = 'A' and caj_turno = '2" + hoy.toString("dd") + "'"), 1);
        EXPECT_EQ(contar("cuadre_caja_moneda", "mon_codigo = 'RD$' and cca_balance_inicial = 1500"), 1);
    }

    // An incoming movement needs its document type on file. The row names no shift, and the
    // closing is still expected to count its 250.50 for the open desk.
    prueba::tipoDocumento(c(), {.tdo = "RC", .tipo = "RI"});
    prueba::insertarFila(c(), "cuadre_caja_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RC"},
                          {"trs_numero", 1}, {"ccd_item", 1}, {"caj_codigo", "C1"},
                          {"usr_codigo", "ANA"}, {"trs_fecha", QDate::currentDate()},
                          {"trs_monto", 250.5}, {"mon_codigo", "RD$"}, {"ccd_estado", "A"}});

    TFProCerrarcaja w;
    w.editcaj_codigo->setText("C1");
    w.editcaj_codigoExit();
    EXPECT_EQ(w.editusr_codigo->text(), "ANA");
    EXPECT_EQ(w.sgMonedas->cells(0, 0), "RD$");
    EXPECT_EQ(w.sgMonedas->cells(1, 0), "1,500.00");
    EXPECT_EQ(w.sgMonedas->cells(2, 0), "250.50");
    // Float plus incomings: 1,500.00 + 250.50 = 1,750.50.
    EXPECT_EQ(w.sgMonedas->cells(4, 0), "1,750.50");
    EXPECT_TRUE(w.editfecha_fin->text().isEmpty());
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    w.btnCerrarClick();
    EXPECT_EQ(ultimo(), "Proceso terminado satisfactoriamente.");
    // Closing moves three tables together from A to C: the desk, its movements and its currency
    // row.
    EXPECT_EQ(contar("caja", "caj_estado = 'C'"), 1);
    EXPECT_EQ(contar("cuadre_caja_detalle", "ccd_estado = 'C'"), 1);
    EXPECT_EQ(contar("cuadre_caja_moneda", "cca_estado = 'C'"), 1);

    // Leaving the field again looks the desk up afresh, and now finds it closed.
    w.editcaj_codigoExit();
    EXPECT_EQ(ultimo(), "Esta caja no está abierta!!!");
}

// A negative float is refused before anything is asked or written.
TEST_P(PantallasCaja, ANegativeFloatIsRefused)
{
    TFProAbrircaja w;
    w.editcaj_codigo->setText("C1");
    w.editcaj_codigoExit();
    w.editcaj_turno->setText("1");
    w.editcaj_turnoExit();
    w.editusr_codigo->setText("ANA");
    ASSERT_TRUE(w.sgMonedas->enterText(0, 0, "RD$"));
    w.sgMonedas->setCells(1, 0, "-250.00");
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    // Both answers are yes, so an opening that got past the amount check would write its row and
    // change the desk's state. The counts below show that neither happened.
    w.btnAbrirClick();
    EXPECT_EQ(ultimo(), "El monto no puede ser negativo.");
    EXPECT_EQ(contar("cuadre_caja_moneda"), 0);
    EXPECT_EQ(contar("caja", "caj_estado = 'C'"), 1);
}

// The starting data's division and location open and close a desk; the closing finds the
// opening whatever division the location has by then, and a location left without a division
// still opens its own desk under the division typed.
TEST_P(PantallasCaja, StartingDivisionOpensAndClosesTheDesk)
{
    // Replaces the D1 given in SetUp. The count confirms that the starting data already holds this
    // division.
    ejecutar("update localidades set div_codigo = '01' where loc_codigo = '01'");
    EXPECT_EQ(contar("divisiones", "cia_codigo = '01' and div_codigo = '01'"), 1);
    // A null div keeps the division the screen filled in by itself; an empty but non-null string
    // would overwrite it. The currency grid is left untouched, and the opening must still succeed.
    auto abrir = [&](const QString& div, const QString& turno) {
        TFProAbrircaja w;
        if (!div.isNull()) w.editdiv_codigo->setText(div);
        w.editcaj_codigo->setText("C1");
        w.editcaj_codigoExit();
        w.editcaj_turno->setText(turno);
        w.editusr_codigo->setText("ANA");
        (*mensajes)->answer(true);
        (*mensajes)->answer(true);
        w.btnAbrirClick();
        EXPECT_EQ(ultimo(), "Proceso terminado satisfactoriamente.");
    };
    // Types a division only when the screen left it blank, as it does for a location without one.
    // The last check catches a currency row left open under another division.
    auto cerrar = [&] {
        TFProCerrarcaja w;
        if (w.editdiv_codigo->text().isEmpty()) w.editdiv_codigo->setText("01");
        w.editcaj_codigo->setText("C1");
        w.editcaj_codigoExit();
        EXPECT_EQ(w.editusr_codigo->text(), "ANA");
        (*mensajes)->answer(true);
        (*mensajes)->answer(true);
        w.btnCerrarClick();
        EXPECT_EQ(ultimo(), "Proceso terminado satisfactoriamente.");
        EXPECT_EQ(contar("caja", "caj_codigo = 'C1' and caj_estado = 'C'"), 1);
        EXPECT_EQ(contar("cuadre_caja_moneda", "cca_estado = 'A'"), 0);
    };

    {
        TFProAbrircaja w;
        EXPECT_EQ(w.editdiv_codigo->text(), "01");
    }
    abrir(QString(), "1");
    EXPECT_EQ(contar("caja", "caj_codigo = 'C1' and caj_estado = 'A'"), 1);
    // The location moved to another division after the opening.
    ejecutar("insert into divisiones (cia_codigo, div_codigo, descripcion) values ('01', 'D2', 'DOS')");
    ejecutar("update localidades set div_codigo = 'D2' where loc_codigo = '01'");
    cerrar();

    // Without a division on the location, the division typed opens the working location's desk.
    ejecutar("update localidades set div_codigo = null where loc_codigo = '01'");
    // Moves the first opening's start time out of the way, since the second opening may fall in
    // the same minute.
    ejecutar("update cuadre_caja_moneda set cca_hora_inicio = '0000'");  // the same minute
    abrir("01", "2");
    EXPECT_EQ(contar("caja", "caj_codigo = 'C1' and caj_estado = 'A'"), 1);
    cerrar();
}

// A shift with a cash sale, a card sale and a cash refund: the closing screen shows the refund
// as an outgoing, the opening time as a time, and the total split into cards and cash as the
// reconciliation of the same shift splits it.
TEST_P(PantallasCaja, ClosingShowsRefundsAsOutgoingsAndCashApartAsTheReconciliation)
{
    ejecutar("insert into parametros_fac (cia_codigo, par_fpa_codigo) values ('01', 'EF')");
    prueba::formaPago(c(), {{"cia_codigo", "01"}, {"fpa_codigo", "TJ"}, {"fpa_descripcion", "TARJETA"},
                            {"mon_codigo", "RD$"}, {"fpa_estado", "A"}});
    {
        TFProAbrircaja w;
        w.editcaj_codigo->setText("C1");
        w.editcaj_codigoExit();
        w.editcaj_turno->setText("1");
        w.editcaj_turnoExit();
        w.editusr_codigo->setText("ANA");
        ASSERT_TRUE(w.sgMonedas->enterText(0, 0, "RD$"));
        ASSERT_TRUE(w.sgMonedas->enterText(1, 0, "1000.10"));
        (*mensajes)->answer(true);
        (*mensajes)->answer(true);
        w.btnAbrirClick();
        ASSERT_EQ(ultimo(), "Proceso terminado satisfactoriamente.");
        EXPECT_TRUE(QTime::fromString(w.editcca_hora_inicio->text(), "hh:mm").isValid())
            << w.editcca_hora_inicio->text().toStdString();
    }
    // The stored shift is read back because the screen adds the day to the 1 typed. The movements
    // and the reconciliation below must carry that exact code.
    db::Query t(c(), "select caj_turno from caja where caj_codigo = 'C1'");
    t.open();
    const QString turno = t.str("caj_turno");
    struct Movimiento {
        const char* tdo;
        int numero;
        const char* fpa;
        double monto;
    };
    // The refund is stored as a positive amount like the sales, so the closing has to tell it is
    // an outgoing by its document type, not by its sign.
    for (const Movimiento& m : {Movimiento{"FC", 1, "EF", 1234.56}, Movimiento{"FC", 2, "TJ", 500.33},
                                Movimiento{"DVE", 1, "EF", 531.00}})
        prueba::insertarFila(c(), "cuadre_caja_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", m.tdo},
                              {"trs_numero", m.numero}, {"ccd_item", 1}, {"usr_codigo", "ANA"},
                              {"caj_codigo", "C1"}, {"trs_fecha", QDate::currentDate()},
                              {"trs_hora", "0900"}, {"trs_monto", m.monto}, {"mon_codigo", "RD$"},
                              {"fpa_codigo", m.fpa}, {"ccd_estado", "A"}, {"ccd_turno", turno}});

    TFProCerrarcaja w;
    w.editcaj_codigo->setText("C1");
    w.editcaj_codigoExit();
    EXPECT_TRUE(QTime::fromString(w.edithora_inicio->text(), "hh:mm").isValid());
    // Reads row 0, the desk's single currency.
    auto celda = [&](int col) { return w.sgMonedas->cells(col, 0); };
    EXPECT_EQ(celda(1), "1,000.10");
    // Both sales, cash and card: 1,234.56 + 500.33 = 1,734.89.
    EXPECT_EQ(celda(2), "1,734.89");
    EXPECT_EQ(celda(3), "531.00");
    // Float plus incomings less outgoings: 1,000.10 + 1,734.89 - 531.00 = 2,203.99.
    EXPECT_EQ(celda(4), "2,203.99");
    EXPECT_EQ(celda(5), "500.33");
    // Balance less the card sale: 2,203.99 - 500.33 = 1,703.66. The float and the refund therefore
    // both count as cash.
    EXPECT_EQ(celda(6), "1,703.66");

    // The criteria cover the same company, location, day, desk and shift as the rows above, and
    // the desk is still open when both results are compared.
    CriteriosCuadre k;
    k.cia_codigo = "01";
    k.localidades = {"01"};
    k.desde = k.hasta = QDate::currentDate();
    k.caj_codigo = "C1";
    k.turno = turno;
    const ResultadoCuadre r = CalcularCuadre(c(), k, false);
    const CajaCuadre cc = r.cajas.value(ResultadoCuadre::Clave("RD$", "C1"));
    // Comparing formatted text checks the amounts as shown, to the cent, without depending on
    // exact equality of doubles.
    EXPECT_EQ(celda(4), num::formatearMonto(cc.balanceFinal));
    EXPECT_EQ(celda(5), num::formatearMonto(cc.otrasFormas));
    EXPECT_EQ(celda(6), num::formatearMonto(cc.efectivo));
}

INSTANTIATE_TEST_SUITE_P(Motores, PantallasCaja, testing::ValuesIn(prueba::motores()),
                         prueba::nombreMotor);

}  // namespace
