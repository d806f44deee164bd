/*
 * Drives the reprint-permission cycle from request to printed mark, on each database engine the
 * suite is instantiated for. A request is sent for one document and one user, someone else
 * approves or cancels it, and an approval is used up by the reprint that is marked as done. The
 * tests first call the functions directly and then go through the request panel and the approval
 * screen, reading the stored row and the process log after the steps. Who may decide depends on
 * the global log-in flag, and the screens also depend on the global user code, so the tests set
 * these before acting.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/reimpresion.h"
#include "core/screens/uautorizacionreimpresion.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "usuarios_prueba.h"

namespace {

// Five users cover the cases of the right to decide: CAJERA and OTRA have none, SUPER has it
// through usr_modificar_imprimir, ADMIN through the administrator flag, and VIEJO is an
// administrator whose state is I.
class ReImpresion : public prueba::BaseDatos {
  protected:
    // The base set-up runs first because the users are created through its connection. The log-in
    // flag is set again for each test, since one of them turns it off.
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        prueba::sinUsuariosIniciales(c());  // these tests make their own users
        prueba::crearUsuario(c(), "CAJERA", 1, "x");
        prueba::crearUsuario(c(), "OTRA", 2, "x");
        prueba::crearUsuario(c(), "SUPER", 3, "x", {{"usr_modificar_imprimir", "S"}});
        prueba::crearUsuario(c(), "ADMIN", 4, "x", {{"usr_ind_administrador", "S"}});
        prueba::crearUsuario(c(), "VIEJO", 5, "x",
                             {{"usr_ind_administrador", "S"}, {"usr_estado", "I"}});
        // The rights below are those of a log-in in force.
        gb_sesion_iniciada = true;
    }

    // Builds a complete request for doc, where only the cause varies. The amount has a half cent
    // on purpose: 1234.565 must be stored as 1234.57, and the 0.001 tolerance used in the check
    // would reject the unrounded value, which is 0.005 away.
    SolicitudReImpresion solicitud(const QString& causa = "Papel atascado") const
    {
        SolicitudReImpresion s;
        s.documento = doc;
        s.fecha_transaccion = QDate(2024, 3, 5);
        s.monto_transaccion = 1234.565;
        s.cliente = "001 JUAN PEREZ";
        s.causa = causa;
        return s;
    }

    // Returns the first row the engine gives, with no order and no filter, so it identifies a
    // request only while the table holds a single one. An empty table gives a blank row instead of
    // a failure.
    db::Row fila()
    {
        db::Query q(c(), "select * from autorizacion_reimpresion");
        q.open();
        return q.isEmpty() ? db::Row() : q.row();
    }

    const DocumentoReImpresion doc{"01", "01", "FT", 15};
};
QUIMBO_EN_MOTORES(ReImpresion);

TEST_P(ReImpresion, RequestApprovalAndUseCycleNeedsANewApprovalForEachReprint)
{
    // With no request at all the answer is already no, so a reprint needs an explicit approval.
    EXPECT_FALSE(ExisteReImpresionAutorizada(c(), doc, "CAJERA"));

    // A blank cause sends nothing.
    EXPECT_THROW(EnviarSolicitudReImpresion(c(), solicitud("   "), "CAJERA"), Rechazo);
    EXPECT_EQ(contar("autorizacion_reimpresion"), 0);

    EnviarSolicitudReImpresion(c(), solicitud("Primera"), "CAJERA");
    // Sending again while undecided rewrites the same request.
    EnviarSolicitudReImpresion(c(), solicitud("Papel atascado"), "CAJERA");
    ASSERT_EQ(contar("autorizacion_reimpresion"), 1);
    db::Row r = fila();
    EXPECT_EQ(r.str("causa_reimpresion"), "Papel atascado");
    EXPECT_EQ(r.str("indicador_autorizada"), "N");
    EXPECT_EQ(r.str("indicador_impresa"), "N");
    EXPECT_EQ(r.date("fecha_transaccion"), QDate(2024, 3, 5));
    EXPECT_NEAR(r.dbl("monto_transaccion"), 1234.57, 0.001);
    EXPECT_EQ(r.str("hora_solicitud").size(), 8);
    // The log counts sends, not requests: two accepted sends left one request row but two entries,
    // and the refused blank cause left none.
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'solicitudreimpresion' and numero = 15"), 2);

    // Undecided: no reprint; the requester may not decide, with or without the right.
    EXPECT_FALSE(ExisteReImpresionAutorizada(c(), doc, "CAJERA"));
    ASSERT_EQ(SolicitudesReImpresionPendientes(c(), "01", "01").size(), 1);
    // Three different reasons to refuse: CAJERA lacks the right, VIEJO is an inactive
    // administrator, and the empty code names nobody while a log-in is in force.
    EXPECT_THROW(AutorizarSolicitudReImpresion(c(), doc, "CAJERA", "CAJERA"), Rechazo);
    EXPECT_THROW(AutorizarSolicitudReImpresion(c(), doc, "CAJERA", "VIEJO"), Rechazo);
    EXPECT_THROW(AutorizarSolicitudReImpresion(c(), doc, "CAJERA", ""), Rechazo);

    AutorizarSolicitudReImpresion(c(), doc, "CAJERA", "SUPER");
    r = fila();
    EXPECT_EQ(r.str("indicador_autorizada"), "S");
    EXPECT_EQ(r.str("autorizada_por"), "SUPER");
    EXPECT_EQ(r.date("fecha_autorizacion"), QDate::currentDate());
    EXPECT_TRUE(SolicitudesReImpresionPendientes(c(), "01", "01").isEmpty());
    // Decided once: a second decision finds nothing to decide.
    EXPECT_THROW(CancelarSolicitudReImpresion(c(), doc, "CAJERA", "ADMIN"), Rechazo);

    // Only the requester benefits, and only once.
    EXPECT_FALSE(ExisteReImpresionAutorizada(c(), doc, "OTRA"));
    // Same company, location, type and user; only the number differs, 16 against 15, and the
    // approval does not carry over.
    EXPECT_FALSE(ExisteReImpresionAutorizada(c(), {"01", "01", "FT", 16}, "CAJERA"));
    EXPECT_TRUE(ExisteReImpresionAutorizada(c(), doc, "CAJERA"));
    // The result is how many requests were marked: 1 the first time, then 0 because the approval
    // has been used.
    EXPECT_EQ(MarcarReImpresionRealizada(c(), doc, "CAJERA"), 1);
    EXPECT_EQ(fila().str("indicador_impresa"), "S");
    EXPECT_FALSE(ExisteReImpresionAutorizada(c(), doc, "CAJERA"));
    EXPECT_EQ(MarcarReImpresionRealizada(c(), doc, "CAJERA"), 0);

    // The second reprint starts a new request.
    EnviarSolicitudReImpresion(c(), solicitud(), "CAJERA");
    // A used request is kept and a new row is added, unlike a resend while undecided, which
    // rewrites the row. The old approval does not count for the new request.
    EXPECT_EQ(contar("autorizacion_reimpresion"), 2);
    EXPECT_FALSE(ExisteReImpresionAutorizada(c(), doc, "CAJERA"));
}

TEST_P(ReImpresion, NobodyApprovesTheirOwnRequestAndCancelledRequestsAreNeverListed)
{
    EnviarSolicitudReImpresion(c(), solicitud(), "SUPER");
    // Caught by hand to compare the text: SUPER does hold the right, so the refusal must be the
    // one about one's own request and not the one about missing permission.
    try {
        AutorizarSolicitudReImpresion(c(), doc, "SUPER", "SUPER");
        FAIL() << "self-approval accepted";
    } catch (const Rechazo& e) {
        EXPECT_EQ(e.text(), kAutorizacionPropia);
    }
    EXPECT_EQ(fila().str("indicador_autorizada"), "N");

    CancelarSolicitudReImpresion(c(), doc, "SUPER", "ADMIN");
    const db::Row r = fila();
    // Cancelling puts X in both indicators, so the row no longer reads as undecided (N) or as
    // approved (S).
    EXPECT_EQ(r.str("indicador_autorizada"), "X");
    EXPECT_EQ(r.str("indicador_impresa"), "X");
    EXPECT_EQ(r.str("autorizada_por"), "ADMIN");
    EXPECT_TRUE(SolicitudesReImpresionPendientes(c(), "01", "01").isEmpty());
    EXPECT_FALSE(ExisteReImpresionAutorizada(c(), doc, "SUPER"));

    // Either flag gives the right, but an inactive user or an unknown code has none.
    EXPECT_TRUE(PuedeAutorizarReImpresion(c(), "SUPER"));
    EXPECT_TRUE(PuedeAutorizarReImpresion(c(), "ADMIN"));
    EXPECT_FALSE(PuedeAutorizarReImpresion(c(), "CAJERA"));
    EXPECT_FALSE(PuedeAutorizarReImpresion(c(), "VIEJO"));
    EXPECT_FALSE(PuedeAutorizarReImpresion(c(), "NADIE"));
}

TEST_P(ReImpresion, WithoutALogInTheOneUserDecidesAndEveryDecisionIsLogged)
{
    // One decision per case; an empty rechazo means the decision must be accepted.
    struct Caso {
        bool sesion;
        const char* solicitante;
        const char* decide;
        bool autorizar;
        QString rechazo;
    };
    const Caso casos[] = {
        // No log-in in force: the one user (no code) asks and decides.
        {false, "", "", true, {}},
        {false, "", "", false, {}},
        {false, "CAJERA", "", true, {}},
        // A log-in in force: a supervisor, never the requester.
        {true, "CAJERA", "SUPER", true, {}},
        {true, "CAJERA", "ADMIN", false, {}},
        {true, "SUPER", "SUPER", true, kAutorizacionPropia},
        {true, "SUPER", "SUPER", false, {}},  // one may withdraw one's own request
        {true, "CAJERA", "OTRA", true, kSinPermisoReImpresion},
        {true, "CAJERA", "", true, kSinPermisoReImpresion},
    };
    qint64 numero = 100;
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.solicitante) + " -> " + k.decide);
        gb_sesion_iniciada = k.sesion;
        // Each case gets its own document, 101 to 109, so a request left by one case cannot affect
        // the counts of another.
        const DocumentoReImpresion d{"01", "01", "FT", ++numero};
        SolicitudReImpresion s = solicitud();
        s.documento = d;
        EnviarSolicitudReImpresion(c(), s, k.solicitante);
        QString rechazo;
        try {
            if (k.autorizar)
                AutorizarSolicitudReImpresion(c(), d, k.solicitante, k.decide);
            else
                CancelarSolicitudReImpresion(c(), d, k.solicitante, k.decide);
        } catch (const Rechazo& e) {
            // Stays empty when nothing is thrown, so a single comparison checks both accepted and
            // refused decisions.
            rechazo = e.text();
        }
        EXPECT_EQ(rechazo, k.rechazo);
        const QString proceso = k.autorizar ? "autorizacionreimpresion" : "cancelacionreimpresion";
        // An accepted decision is logged once under the name of its own process; a refused one
        // leaves no entry.
        EXPECT_EQ(contar("proceso_ejecutado",
                         QString("proceso = '%1' and numero = %2").arg(proceso).arg(numero)),
                  k.rechazo.isEmpty() ? 1 : 0);
        EXPECT_EQ(ExisteReImpresionAutorizada(c(), d, k.solicitante),
                  k.autorizar && k.rechazo.isEmpty());
    }

    // The approval screen works where nobody logs in.
    ejecutar("delete from autorizacion_reimpresion");
    gb_sesion_iniciada = false;
    gs_usr_codigo.clear();
    TFAutorizacionReImpresionTransacciones aprobacion;
    EnviarSolicitudReImpresion(c(), solicitud(), "");
    aprobacion.btnBuscarClick();
    // One row only because the table was emptied above: the refused cases 106, 108 and 109 had
    // left their requests undecided.
    ASSERT_EQ(aprobacion.DBGrid1->rowCount(), 1);
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    // Uses up the two Yes answers queued above, one for each question the button asks.
    aprobacion.btnAutorizarClick();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_TRUE(ExisteReImpresionAutorizada(c(), doc, ""));
}

TEST_P(ReImpresion, PanelSendsAndApprovalScreenDecides)
{
    gs_usr_codigo = "CAJERA";
    TFrameSolicitudReImpresion panel;
    // The panel receives date and amount as display text; the amount with its thousands comma must
    // reach the table as 1234.57.
    panel.Preparar("FT", "FACTURA", 15, "05/03/2024", "001 JUAN PEREZ", "1,234.57");
    EXPECT_FALSE(panel.GetSolicitudPendiente());

    panel.btnEnviarClick();
    EXPECT_EQ((*mensajes)->last(), kFaltaCausaReImpresion);
    EXPECT_EQ(contar("autorizacion_reimpresion"), 0);

    // The panel has to be visible first, otherwise the later check that sending hides it would
    // pass without proving anything.
    panel.show();
    panel.memoCausa->setPlainText("Se dañó la impresión");
    panel.btnEnviarClick();
    EXPECT_EQ((*mensajes)->last(), "Solicitud de ReImpresion enviada correctamente!!!");
    EXPECT_FALSE(panel.isVisible());
    EXPECT_NEAR(fila().dbl("monto_transaccion"), 1234.57, 0.001);

    TFAutorizacionReImpresionTransacciones aprobacion;
    EXPECT_EQ(aprobacion.editloc_codigo->text(), "01");
    aprobacion.editloc_codigo->clear();
    // With the location blank the search stops at a message and the approve button stays disabled.
    aprobacion.btnBuscarClick();
    EXPECT_EQ((*mensajes)->last(), "Debe especificar una localidad.");
    EXPECT_FALSE(aprobacion.btnAutorizar->isEnabled());

    aprobacion.editloc_codigo->setText("01");
    aprobacion.btnBuscarClick();
    ASSERT_EQ(aprobacion.DBGrid1->rowCount(), 1);
    EXPECT_TRUE(aprobacion.btnAutorizar->isEnabled());
    EXPECT_EQ(aprobacion.memoCausa->toPlainText(), "Se dañó la impresión");

    // The requester cannot decide; a No to either question stops without a change.
    aprobacion.btnAutorizarClick();
    // The current user is still CAJERA. The same screen object later accepts SUPER, so the right
    // is looked up at the click and not kept from when the screen was created.
    EXPECT_EQ((*mensajes)->last(), kSinPermisoReImpresion);
    gs_usr_codigo = "SUPER";
    (*mensajes)->answer(true);
    (*mensajes)->answer(false);
    aprobacion.btnAutorizarClick();
    // Yes to the first question and No to the second leaves the request undecided.
    EXPECT_EQ(fila().str("indicador_autorizada"), "N");

    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    aprobacion.btnAutorizarClick();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    // The decided request leaves the list without a new search, and with no row left the button is
    // disabled again.
    EXPECT_EQ(aprobacion.DBGrid1->rowCount(), 0);
    EXPECT_FALSE(aprobacion.btnAutorizar->isEnabled());

    // Back to the requester, because an approval serves only the user who asked for it.
    gs_usr_codigo = "CAJERA";
    // True here means an approval waiting to be used; it was false before the request was sent,
    // and turns false again once the reprint is recorded.
    EXPECT_TRUE(panel.GetSolicitudPendiente());
    panel.UpdateAutorizacionReImpresion();
    EXPECT_FALSE(panel.GetSolicitudPendiente());
    EXPECT_EQ(fila().str("indicador_impresa"), "S");
}

}  // namespace
