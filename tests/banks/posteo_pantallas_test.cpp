/*
 * Drives the bank posting, reversal, recovery and check-state screens through their widgets, and
 * checks both the messages they raise and the rows they leave in the database. A test inserts
 * payments, opens a window through the fixture, fills fields and clicks buttons, then compares the
 * recorded message texts and reads states and balances back with queries. The screens also
 * exchange data through process-wide globals (active form, bank, account, check number), so the
 * fixture resets these before each test and a test that uses them for a handover sets them before
 * opening the window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <tuple>

#include "banks/screens/uprocambiarestadotransaccion.h"
#include "banks/screens/uproactualizartransaccionesbanco.h"
#include "banks/screens/uprorecuperacion.h"
#include "core/screens/ventanas.h"
#include "fixture_posteo.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/navegador.h"
#include "platform/ui/stringgrid.h"
#include "support/pantalla.h"

namespace {

// Owns the main navigator and tracks the single window under test. Setup and teardown mirror each
// other: the base comes up first and goes down last, because the windows and the inserts in
// between rely on it.
class PantallasPosteoBancos : public prueba::BasePosteoBancos {
protected:
    void SetUp() override
    {
        BasePosteoBancos::SetUp();
        // These globals outlive a test. A leftover check number, bank or account could be taken by
        // the next posting screen as a handover, as ChequeTraspasadoSeListaSinPostear does on
        // purpose.
        gs_forma_activa.clear();
        gi_bat_numero = 0;
        gs_ban_codigo.clear();
        gs_cta_numero.clear();
        registrarVentanas();
        nav = std::make_unique<ui::Navegador>();
        ui::Navegador::setPrincipal(nav.get());
        // Gives locality 01 its bank and account, B1 and 100. Most tests press the search button
        // without typing either one.
        ejecutar("insert into localidades_parametros (cia_codigo, loc_codigo, ban_codigo,"
                 " cta_numero) values ('01', '01', 'B1', '100')");
    }
    void TearDown() override
    {
        // Null when the test has already deleted its window, as the last test does at the end of
        // each case.
        if (pantalla) {
            pantalla->close();
            delete pantalla;
        }
        // Objects released with deleteLater normally wait for an event loop, and none runs here.
        // Flushing them now destroys them while the navigator and the base fixture still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The registered pointer is a raw one, so it is withdrawn before reset() destroys the
        // navigator behind it.
        ui::Navegador::setPrincipal(nullptr);
        nav.reset();
        gs_forma_activa.clear();
        BasePosteoBancos::TearDown();
    }
    // The reference returned points at the window held in pantalla, and is valid only until that
    // window is deleted.
    template <class T>
    T& abrir()
    {
        return prueba::mostrarVentana<T>(pantalla);
    }
    // Listed rows as type+number, and the marked ones.
    static QStringList lista(const TFproActualizacionBase& p, bool marcadas = false)
    {
        QStringList out;
        // Column 0 holds the mark "#", column 1 the type and column 2 the number, so a row with
        // "CHK" and "7" becomes "CHK7". Rows with a blank type are skipped, so a grid that keeps
        // an empty row still gives an empty list.
        for (int f = 0; f < p.sgTransacciones->rowCount(); ++f)
            if (!p.sgTransacciones->cells(1, f).isEmpty() &&
                (!marcadas || p.sgTransacciones->cells(0, f) == "#"))
                out << p.sgTransacciones->cells(1, f) + p.sgTransacciones->cells(2, f);
        return out;
    }
    std::unique_ptr<ui::Navegador> nav;
    // A QPointer turns null by itself when the widget is destroyed, which makes the check in
    // TearDown reliable.
    QPointer<QWidget> pantalla;
};
QUIMBO_EN_MOTORES(PantallasPosteoBancos);

TEST_P(PantallasPosteoBancos, LasCuatroPantallasSeRegistran)
{
    for (const char* clase : {"TFproActualizarTransaccionesBanco", "Tfprodesactualizartrsbanco",
                              "TFproRecuperacion", "TFproCambiarEstadoTransaccion"})
        EXPECT_TRUE(VentanaRegistrada(clase)) << clase;
}

// Three marked, the middle one fails: the walk posts the last, stops at the failing one with
// its message, and leaves it and the first listed and marked.
TEST_P(PantallasPosteoBancos, PosteaDeAbajoHaciaArribaYSeDetieneEnElFallo)
{
    pago("TRA", 1, {{.tdo = "CO", .cxp = 1, .monto = 100}});
    // Payable 99 is not created here, which is what makes this payment fail. Payments 1 and 3 both
    // pay payable 1.
    pago("TRA", 2, {{.tdo = "CO", .cxp = 99, .monto = 100}});
    pago("TRA", 3, {{.tdo = "CO", .cxp = 1, .monto = 300}});
    auto& p = abrir<TFproActualizarTransaccionesBanco>();
    EXPECT_EQ(p.editbanco->text(), "BANCO B1");
    EXPECT_EQ(p.editcta_descripcion->text(), "CUENTA OPERATIVA");
    MarcarTipoBanco(p.rgbat_tipo, "TRA");
    p.btnBuscar->click();
    EXPECT_EQ(lista(p), QStringList({"TRA1", "TRA2", "TRA3"}));
    p.cbSeleccionar->click();
    EXPECT_EQ(lista(p, true).size(), 3);
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    // Comparing the whole list also fixes the order and the count: two questions for the whole
    // batch, not per row, then the reason, then the cancellation naming payment 2. No success text
    // may follow.
    EXPECT_EQ((*mensajes)->texts(),
              QStringList({"¿Desea ACTUALIZAR esta transacción.?",
                           "¿Está seguro(a) de ACTUALIZAR esta transacción.?",
                           "No se puede actualizar el cheque No. 2 debido a que algunas facturas "
                           "incluidas en el cheque no existen o no pertenecen a la localidad actual.",
                           "Proceso Cancelado debido al siguiente mensaje: 'TRA'-2. MSG: "}));
    EXPECT_EQ(estado("TRA", 3), "A");
    EXPECT_EQ(estado("TRA", 2), "P");
    EXPECT_EQ(estado("TRA", 1), "P");
    EXPECT_EQ(lista(p), QStringList({"TRA1", "TRA2"}));
    EXPECT_EQ(lista(p, true), QStringList({"TRA1", "TRA2"}));
    // Only payment 3 was applied: 1000 - 300 = 700. Had the walk gone on to payment 1, the balance
    // would be 600.
    EXPECT_DOUBLE_EQ(balance("CO", 1), 700);
    // Cleared, the box unmarks every row.
    p.cbSeleccionar->click();
    EXPECT_TRUE(lista(p, true).isEmpty());
}

// Opened while another screen is open, the posting screen refuses and greys its buttons; once
// that screen is closed, coming back to it is enough: it works without being opened again.
TEST_P(PantallasPosteoBancos, SeRecuperaAlCerrarLaOtraPantalla)
{
    // A bare window with this name stands in for the other screen. The global set below must carry
    // the same name, since the refusal depends on that form being the active one.
    auto* otra = new ui::ChildWindow("FProSolicitarCheques");
    otra->setWindowTitle("Registro de Solicitudes de Cheques");
    otra->show();
    gs_forma_activa = "FProSolicitarCheques";
    auto& p = abrir<TFproActualizarTransaccionesBanco>();
    EXPECT_TRUE((*mensajes)->last().startsWith("STOP!!! Antes de entrar en esta opción"))
        << (*mensajes)->last().toStdString();
    EXPECT_FALSE(p.btnBuscar->isEnabled());

    // Coming back while the other is still open: still refused.
    (*mensajes)->clear();
    // Called directly, so the test does not depend on the window system delivering an activation
    // event.
    p.FormActivate();
    EXPECT_FALSE(p.btnBuscar->isEnabled());
    EXPECT_TRUE((*mensajes)->last().startsWith("STOP!!!"));

    // The other closed (its name may linger, or the opener may have left this screen's own).
    otra->close();
    delete otra;
    for (const QString& nombre : {QString("FProSolicitarCheques"), p.objectName()}) {
        SCOPED_TRACE(nombre.toStdString());
        // Set again on each pass because opening or activating a screen may change it. The buttons
        // are already enabled by the second pass, which therefore shows that the screen's own name
        // does not bring the refusal back.
        gs_forma_activa = nombre;
        (*mensajes)->clear();
        p.FormActivate();
        EXPECT_TRUE(p.btnBuscar->isEnabled());
        EXPECT_TRUE(p.btnActualizar->isEnabled());
        EXPECT_TRUE((*mensajes)->texts().filter("STOP!!!").isEmpty());
    }
}

// A check handed over by another screen is listed and marked, and posted only by "Actualizar".
TEST_P(PantallasPosteoBancos, ChequeTraspasadoSeListaSinPostear)
{
    pago("CHK", 7, {{.tdo = "CO", .cxp = 1, .monto = 100}});
    // A control: same account and payable as check 7, but never handed over, so it must be neither
    // marked nor posted.
    pago("CHK", 8, {{.tdo = "CO", .cxp = 1, .monto = 100}});
    // The handover consists of these three globals, read while the screen opens, so they must be
    // set before abrir.
    gs_ban_codigo = "B1";
    gs_cta_numero = "100";
    gi_bat_numero = 7;
    auto& p = abrir<TFproActualizarTransaccionesBanco>();
    EXPECT_EQ(lista(p, true), QStringList({"CHK7"}));
    EXPECT_EQ(estado("CHK", 7), "P");
    // The number is consumed on opening, so a later opening does not take the same check again.
    EXPECT_EQ(gi_bat_numero, 0);
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_EQ(estado("CHK", 7), "A");
    EXPECT_EQ(estado("CHK", 8), "P");
}

// Criteria refused before the search, and the rejection's questions.
TEST_P(PantallasPosteoBancos, CriteriosYRechazo)
{
    pago("CHK", 1, {});
    auto& p = abrir<TFproActualizarTransaccionesBanco>();
    p.editcta_numero->clear();
    p.btnBuscar->click();
    EXPECT_EQ((*mensajes)->last(), "Debe especificar una cuenta.");
    p.editcta_numero->setText("100");
    // Not a number: the search is refused with a message quoting the text. Cleared again below,
    // the field no longer limits the search and check 1 is listed.
    p.editbat_numerod->setText("uno");
    p.btnBuscar->click();
    EXPECT_TRUE((*mensajes)->last().contains("uno"));
    p.editbat_numerod->clear();
    p.btnBuscar->click();
    EXPECT_EQ(lista(p), QStringList({"CHK1"}));
    // Writes the same mark that lista looks for, selecting one row without the select-all box.
    p.sgTransacciones->setCells(0, 0, "#");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnRechazar->click();
    // The texts are compared exactly, including the two spaces after "Desea" in the first
    // question.
    EXPECT_EQ((*mensajes)->texts(),
              QStringList({"¿Desea  RECHAZAR esta transacción.?",
                           "¿Está seguro(a) de RECHAZAR esta transacción.?",
                           "Proceso Terminado Satisfactoriamente."}));
    EXPECT_EQ(estado("CHK", 1), "R");

    // Without a where clause this moves every account to locality 02, so account 100 stops
    // belonging to locality 01.
    ejecutar("update bancos_cuentas set loc_codigo = '02'");
    p.editcta_numero->setText("100");
    // No focus change happens in the test, so the exit handler is called by hand. It runs inside
    // ui::guarded, and its refusal is then read from the recorded messages.
    ui::guarded([&] { p.editcta_numeroExit(); });
    EXPECT_EQ((*mensajes)->last(), "Esta cuenta no pertenece a esta localidad.");
    p.btnLimpiar->click();
    EXPECT_TRUE(p.editcta_numero->text().isEmpty());
    EXPECT_TRUE(lista(p).isEmpty());
}

// The reversal screen lists what may be reversed and gives the payment back.
TEST_P(PantallasPosteoBancos, DesactualizarDevuelveElBalance)
{
    pago("TRA", 1, {{.tdo = "CO", .cxp = 1, .monto = 250}});
    pago("TRA", 2, {}, "A");
    // Payment 2 is posted too, but its accounting lines are in state 'G', and that keeps it off
    // the reversal list checked below.
    ejecutar("update bancos_detalle_contable set bdc_estado = 'G' where bat_numero = 2");
    // Posted through the function rather than the screen, so that the reversal has a real effect
    // to undo: the balance goes from 1000 to 750, and must be 1000 again at the end.
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), clave("TRA", 1)));
    auto& p = abrir<Tfprodesactualizartrsbanco>();
    EXPECT_EQ(p.btnActualizar->text(), "DesActualizar");
    EXPECT_TRUE(p.btnRechazar->isHidden());
    MarcarTipoBanco(p.rgbat_tipo, "TRA");
    p.btnBuscar->click();
    EXPECT_EQ(lista(p), QStringList({"TRA1"}));
    p.sgTransacciones->setCells(0, 0, "#");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->texts(),
              QStringList({"¿Desea DESACTUALIZAR esta transacción.?",
                           "¿Está seguro(a) de DESACTUALIZAR esta transacción.?",
                           "Proceso Terminado Satisfactoriamente."}));
    EXPECT_DOUBLE_EQ(balance("CO", 1), 1000);
    EXPECT_EQ(estado("TRA", 1), "P");
}

// Loading happens in the number field's exit handler: it refuses check 2, which is in state 'A',
// and fills the fields for check 1, which is in state 'N'. Recovery takes the check back to 'P'.
TEST_P(PantallasPosteoBancos, RecuperacionDeUnChequeNulo)
{
    pago("CHK", 1, {}, "N");
    pago("CHK", 2, {}, "A");
    auto& p = abrir<TFproRecuperacion>();
    EXPECT_EQ(p.btnActualizar->text(), "Recurperar");
    p.editbat_numero->setText("2");
    ui::guarded([&] { p.editbat_numeroExit(); });
    EXPECT_EQ((*mensajes)->last(), kBcoNoEstaNula);
    p.editbat_numero->setText("1");
    ui::guarded([&] { p.editbat_numeroExit(); });
    EXPECT_EQ(p.editbat_beneficiario->text(), "BENEFICIARIO");
    EXPECT_EQ(p.editbat_fecha->text(), "15/03/2026");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->texts(),
              QStringList({"¿Desea RECUPERAR este cheque.?",
                           "¿Está seguro(a) de RECUPERAR este cheque.?",
                           "Proceso Terminado Satisfactoriamente."}));
    EXPECT_EQ(estado("CHK", 1), "P");
    // Pressed again, the check is no longer void: refused, nothing changes.
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(),
              "Proceso Cancelado debito al siguiente mensaje: Esta transacción no está Nula");
}

// The state cell: typed letters normalised; paid back to transit refused inside a closed
// reconciliation, the cell restored; the save keeps a blank paid date.
TEST_P(PantallasPosteoBancos, CambioDeEstadoEnLaGrilla)
{
    pago("CHK", 1, {});
    pago("CHK", 2, {});
    ejecutar("update bancos_transacciones set bat_ind_transito_pagada = 'P' where bat_numero = 1");
    // Puts check 1 inside a reconciliation in state 'C'. Check 2 belongs to none, so its state
    // cell can change freely.
    prueba::insertarFila(c(), "bancos_conciliacion", {{"cia_codigo", "01"}, {"ban_codigo", "B1"},
                                                      {"cta_numero", "100"}, {"con_codigo", 1},
                                                      {"con_estado", "C"}});
    prueba::insertarFila(c(), "bancos_conciliacion_detalle",
                         {{"cia_codigo", "01"}, {"ban_codigo", "B1"}, {"cta_numero", "100"},
                          {"con_codigo", 1}, {"bat_tipo", "CHK"}, {"bat_numero", 1}});
    auto& p = abrir<TFproCambiarEstadoTransaccion>();
    p.cbbat_tipo->setCurrentIndex(0);
    p.btnBuscar->click();
    ASSERT_EQ(p.sgDetalle->rowCount(), 2);
    EXPECT_EQ(p.sgDetalle->cells(7, 0), "P");
    p.sgDetalle->setCells(7, 0, "t");
    // A false result means the change was refused. Column 7 holds the state letter, and the
    // handler puts back the "P" that was there before the edit.
    EXPECT_FALSE(p.estadoSalida(0));
    EXPECT_EQ((*mensajes)->last(), kBcoNoCambiarEstado);
    EXPECT_EQ(p.sgDetalle->cells(7, 0), "P");
    p.sgDetalle->setCells(7, 1, "p");
    EXPECT_TRUE(p.estadoSalida(1));
    EXPECT_EQ(p.sgDetalle->cells(7, 1), "P");
    // A letter that is neither state is not refused: "x" ends up as "T".
    p.sgDetalle->setCells(7, 1, "x");
    EXPECT_TRUE(p.estadoSalida(1));
    EXPECT_EQ(p.sgDetalle->cells(7, 1), "T");
    p.sgDetalle->setCells(7, 1, "P");
    // Column 5 is the paid date. Row 0 is left without one, and the save must still succeed.
    p.sgDetalle->setCells(5, 1, "02/04/2026");
    (*mensajes)->setFallback(true);
    p.btnGrabar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    // Check 1 was paid from the start and check 2 has just joined it, hence 2.
    EXPECT_EQ(contar("bancos_transacciones", "bat_ind_transito_pagada = 'P'"), 2);
    // A paid date that is not a date cancels the whole save.
    p.sgDetalle->setCells(7, 0, "T");
    // Row 0 was also changed to "T", so a save that wrote it before stopping at row 1's bad date
    // would drop the count to 1.
    p.sgDetalle->setCells(5, 1, "40/04/2026");
    p.btnGrabar->click();
    EXPECT_TRUE((*mensajes)->last().startsWith("Proceso cancelado debido al siguiente mensaje: "));
    EXPECT_EQ(contar("bancos_transacciones", "bat_ind_transito_pagada = 'P'"), 2);
}


// Each screen acts on the account it listed or loaded: with the account field changed to "200"
// after the search (or the load), only account "100"'s check changes; account "200"'s check of
// the same number, and the payable it pays, stay as they were.
TEST_P(PantallasPosteoBancos, LasAccionesUsanLaCuentaListada)
{
    prueba::banco(c(), {.cta = "200", .descripcionCuenta = "CUENTA NOMINA", .cat = "1103"});
    enum class Accion { Postear, Rechazar, Reversar, Estado, Recuperar };
    struct Caso {
        const char* nombre;
        Accion accion;
        QString antes;      // state of both checks before acting
        QString despues;    // account "100"'s check after
        double balance100;  // the payable account "100"'s check pays, after
    };
    // Only posting moves the balance for good: 2000 - 1845.30 = 154.70. Reversal starts from a
    // posted check and returns to 2000. Marking as paid leaves the state at "P" because it changes
    // a different column, checked separately below.
    const QList<Caso> casos = {
        {"postear", Accion::Postear, "P", "A", 154.70},
        {"rechazar", Accion::Rechazar, "P", "R", 2000},
        {"reversar", Accion::Reversar, "A", "P", 2000},
        {"marcar pagada", Accion::Estado, "P", "P", 2000},
        {"recuperar", Accion::Recuperar, "R", "P", 2000},
    };
    // A column name cannot be bound as a parameter, so it is joined into the SQL text; the callers
    // pass fixed names. The result is trimmed so that padding in fixed-width columns does not
    // affect comparisons.
    auto columna = [&](const QString& cta, qint64 n, const QString& col) {
        db::Query q(c());
        q.sql("select " + col + " as v from bancos_transacciones where bat_tipo = 'CHK'")
            .sql("   and cta_numero = :cta and bat_numero = :n")
            .bind("cta", cta)
            .bind("n", n)
            .open();
        return q.str("v").trimmed();
    };
    qint64 n = 6;
    for (const Caso& k : casos) {
        // Each case gets its own check number, starting at 7, and its own payables, 107 and 207 in
        // the first case. Rows left by earlier cases therefore fall outside the searches.
        ++n;
        const qint64 doc100 = 100 + n, doc200 = 200 + n;
        prueba::deudaCxp(c(), {.tdo = "CO", .cxp = doc100, .monto = 2000});
        prueba::deudaCxp(c(), {.tdo = "CO", .cxp = doc200, .monto = 700});
        for (const auto& [cta, doc, monto] :
             {std::tuple{QString("100"), doc100, 1845.30}, std::tuple{QString("200"), doc200, 612.08}}) {
            // Both accounts get a check with the same number but a different payable and amount,
            // so acting on the wrong account shows up in the state and in the balance.
            prueba::transaccionBanco(
                c(), {.tipo = "CHK", .numero = n, .cta = cta, .sup = "S1", .monto = monto,
                      .estado = k.antes == "A" ? "P" : k.antes,
                      .documentos = {{.tdo = "CO", .cxp = doc, .monto = monto}},
                      .lineas = {{"2101", monto, 0}, {cta == "100" ? "1101" : "1103", 0, monto}}});
            // A check that must start posted is inserted as "P" and then really posted, so its
            // payable is reduced as well. Inserting it directly as "A" would leave nothing for the
            // reversal to give back.
            if (k.antes == "A") {
                ASSERT_TRUE(ActualizarTransaccionBanco(c(), {"B1", cta, "CHK", n})) << k.nombre;
            }
        }
        const double balance200 = balance("CO", doc200);
        (*mensajes)->clear();
        (*mensajes)->setFallback(true);
        // Imitates a user typing account 200 and leaving the field. The exit handler is passed in
        // because each screen has its own.
        auto otraCuenta = [](QLineEdit* cuenta, auto&& salida) {
            cuenta->setText("200");
            ui::guarded(salida);
        };
        if (k.accion == Accion::Estado) {
            auto& p = abrir<TFproCambiarEstadoTransaccion>();
            p.cbbat_tipo->setCurrentIndex(0);
            p.editbat_numerod->setText(QString::number(n));
            p.editbat_numeroh->setText(QString::number(n));
            p.btnBuscar->click();
            ASSERT_EQ(p.sgDetalle->cells(1, 0), QString::number(n)) << k.nombre;
            otraCuenta(p.editcta_numero, [&] { p.editcta_numeroExit(); });
            p.sgDetalle->setCells(7, 0, "P");
            EXPECT_TRUE(p.estadoSalida(0));
            p.btnGrabar->click();
        } else if (k.accion == Accion::Recuperar) {
            auto& p = abrir<TFproRecuperacion>();
            p.editbat_numero->setText(QString::number(n));
            ui::guarded([&] { p.editbat_numeroExit(); });
            EXPECT_EQ(p.editbat_monto->text(), "1,845.30");
            // Another account: the shown check is cleared and nothing is recovered.
            otraCuenta(p.editcta_numero, [&] { p.editcta_numeroExit(); });
            EXPECT_TRUE(p.editbat_monto->text().isEmpty());
            // With nothing loaded, the button does not even ask its questions, so no message may
            // appear.
            p.btnActualizar->click();
            EXPECT_TRUE((*mensajes)->texts().isEmpty()) << (*mensajes)->texts().join("|").toStdString();
            EXPECT_EQ(columna("100", n, "bat_estado"), "R");
            // Back on "100", the check is recovered once loaded again.
            p.editcta_numero->setText("100");
            // The field reads "100" again, but its text alone does not reload the check, so this
            // click changes nothing. The number field's exit handler has to run first.
            p.btnActualizar->click();
            EXPECT_EQ(columna("100", n, "bat_estado"), "R");
            ui::guarded([&] { p.editbat_numeroExit(); });
            p.btnActualizar->click();
        } else {
            TFproActualizarTransaccionesBanco* p = nullptr;
            // The reversal screen derives from the posting screen, so one pointer and the same
            // steps serve posting, rejecting and reversing.
            if (k.accion == Accion::Reversar) p = &abrir<Tfprodesactualizartrsbanco>();
            else p = &abrir<TFproActualizarTransaccionesBanco>();
            MarcarTipoBanco(p->rgbat_tipo, "CHK");
            p->editbat_numerod->setText(QString::number(n));
            p->editbat_numeroh->setText(QString::number(n));
            p->btnBuscar->click();
            ASSERT_EQ(lista(*p), QStringList({"CHK" + QString::number(n)})) << k.nombre;
            p->sgTransacciones->setCells(0, 0, "#");
            otraCuenta(p->editcta_numero, [&] { p->editcta_numeroExit(); });
            (k.accion == Accion::Rechazar ? p->btnRechazar : p->btnActualizar)->click();
        }
        if (k.accion == Accion::Estado) {
            EXPECT_EQ(columna("100", n, "bat_ind_transito_pagada"), "P") << k.nombre;
            EXPECT_EQ(columna("200", n, "bat_ind_transito_pagada"), "T") << k.nombre;
        } else {
            EXPECT_EQ(columna("100", n, "bat_estado"), k.despues) << k.nombre;
        }
        EXPECT_EQ(columna("200", n, "bat_estado"), k.antes) << k.nombre;
        EXPECT_NEAR(balance("CO", doc100), k.balance100, 0.001) << k.nombre;
        EXPECT_NEAR(balance("CO", doc200), balance200, 0.001) << k.nombre;
        // Confirms the starting point itself: 700 - 612.08 = 87.92 when account 200's check was
        // posted beforehand, otherwise the untouched 700.
        EXPECT_NEAR(balance200, k.antes == "A" ? 87.92 : 700, 0.001) << k.nombre;
        // The next case opens a new window in the same pointer, so this one is destroyed here, in
        // the same order as in TearDown.
        pantalla->close();
        delete pantalla;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gs_forma_activa.clear();
    }
}

}  // namespace
