/*
 * Checks the rules for customer data change requests and for customer follow-up notes directly
 * against the database, without screens. A change request is copied from a customer, edited, saved
 * under a number drawn from a counter, and then approved or annulled, after which it is final.
 * Notes draw numbers from another counter and must respect the day limit of their type. Refusals
 * are captured with rechazo, which gives an empty string when the action succeeds. Several tests
 * alter data between two steps, sometimes through a second connection, to check that stale values
 * are not trusted.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "core/menu/menuprincipal_reglas.h"
#include "customers/clientes_reglas.h"
#include "customers/notasclientes_reglas.h"
#include "customers/solicitudcambio_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

using prueba::rechazo;

// A fixed day and time make the stored approval date and time predictable. The single-digit
// minutes and seconds also show that the time is padded, as in "14:05:09".
const QDate kHoy(2026, 3, 10);
const QDateTime kAhora(kHoy, QTime(14, 5, 9));

// The counter starts at 7, so the first request saved in each test is number 8. C1 is the customer
// being changed, and C2 exists to own the numbers that C1 may not take.
class SolicitudesCambio : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_cia_secuencia_clt = "A";
        prueba::clienteCompleto(c(), {.clt = "C1", .cedula = "00100000011", .rnc = "101000001"});
        prueba::clienteCompleto(c(), {.clt = "C2", .nombres = "LUIS", .cedula = "00200000022",
                                      .rnc = "102000002"});
        // A known balance, so that the approval test can tell whether the customer's balance was
        // overwritten.
        ejecutar("update clientes set clt_balance = 500 where clt_codigo = 'C1'");
        prueba::insertarFila(c(), "secuencias",
                             {{"cia_codigo", "01"}, {"sec_codigo", "CDC"}, {"sec_ultimo", 7}});
    }
    // A request on C1 that changes its names and address, saved.
    QString solicitud(const QVariantHash& cambios = {})
    {
        QVariantHash s = NuevaSolicitudCambio(c(), kHoy);
        CopiarClienteASolicitud(c(), s, "C1");
        s["clt_nombres"] = "JUAN CARLOS";
        s["clt_direccion"] = "CALLE NUEVA 1";
        s["clt_observaciones"] = "cambio de domicilio";
        // The caller's values are applied last, so a test can replace any default, including the
        // fields set just above.
        for (auto it = cambios.begin(); it != cambios.end(); ++it) s[it.key()] = it.value();
        return GrabarSolicitudCambio(c(), s, true);
    }
    // Reads one customer column afresh from the database. A deleted customer yields an empty
    // string instead of a failed column lookup, which the refused approval test needs.
    QString cliente(const QString& clt, const QString& col)
    {
        const db::Row k = LeerCliente(c(), clt);
        return k.isEmpty() ? QString() : k.str(col).trimmed();
    }
    // Reads the stored state and not the one in memory: "P" for a pending request, "A" once
    // approved and "N" once annulled.
    QString estado(const QString& num)
    {
        return LeerSolicitudCambio(c(), num).str("clt_estado").trimmed();
    }
};

TEST_P(SolicitudesCambio, NewRequestNeedsTheNumberingSettingAndItsCounter)
{
    const QVariantHash s = NuevaSolicitudCambio(c(), kHoy);
    // Within a request clt_codigo is the request's own number, here 7 + 1; the customer it
    // concerns is in codigo_cliente.
    EXPECT_EQ(s.value("clt_codigo").toString(), "8");  // shown, not taken
    EXPECT_EQ(s.value("clt_estado").toString(), "P");
    EXPECT_EQ(s.value("clt_casa_propia_alquilada").toString(), "A");
    EXPECT_EQ(s.value("usr_codigo").toString(), "ANA");

    // A blank setting is treated like a missing one.
    gs_cia_secuencia_clt = " ";
    EXPECT_EQ(rechazo([&] { NuevaSolicitudCambio(c(), kHoy); }), kSinModoSecuenciaClientes);
    // The setting is put back first, so the next refusal can only come from the deleted counter.
    gs_cia_secuencia_clt = "A";
    ejecutar("delete from secuencias where sec_codigo = 'CDC'");
    EXPECT_EQ(rechazo([&] { NuevaSolicitudCambio(c(), kHoy); }), kSinSecuenciaCambios);
}

TEST_P(SolicitudesCambio, CopyOverwritesEveryProposedValueAndAnUnknownCustomerKeepsThem)
{
    QVariantHash s = NuevaSolicitudCambio(c(), kHoy);
    CopiarClienteASolicitud(c(), s, "C1");
    s["clt_nombres"] = "OTRO";
    // Copying a second time discards the edit made just before it, even for the same customer.
    CopiarClienteASolicitud(c(), s, "C1");
    EXPECT_EQ(s.value("clt_nombres").toString().trimmed(), "JUAN");
    EXPECT_EQ(s.value("codigo_cliente").toString(), "C1");
    // The refused copy must leave the request as it was, so the check after it still finds C1.
    EXPECT_EQ(rechazo([&] { CopiarClienteASolicitud(c(), s, "NOEXISTE"); }),
              kClienteSolicitudNoExiste);
    EXPECT_EQ(s.value("codigo_cliente").toString(), "C1");
}

TEST_P(SolicitudesCambio, IdentityChecksAtSave)
{
    // An empty esperado means the save must be accepted. Every case starts from the same valid
    // request and changes at most one value, so the message can be traced to that value.
    struct Caso {
        const char* nombre;
        QVariantHash cambios;
        QString esperado;
    };
    // The cedula may have 9 or 11 characters but not 10. A single blank counts as a missing
    // collector, just like the empty strings in the other two code fields.
    const QList<Caso> casos = {
        {"own numbers", {}, QString()},
        {"cedula of 9", {{"clt_cedula", "001000000"}}, QString()},
        {"cedula of 10", {{"clt_cedula", "0010000001"}}, kCedulaLongitud},
        {"another's cedula", {{"clt_cedula", "00200000022"}}, kCedulaAsignada + "C2"},
        {"another's rnc", {{"clt_rnc", "102000002"}}, kRncAsignado + "C2"},
        {"no type", {{"tcl_codigo", ""}}, kFaltaTipoCliente},
        {"no collector", {{"cob_codigo", " "}}, kFaltaCobrador},
        {"no seller", {{"ven_codigo", ""}}, kFaltaVendedor},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(rechazo([&] { solicitud(caso.cambios); }), caso.esperado);
    }
    // Only the accepted requests took numbers.
    EXPECT_EQ(contar("solicitud_cambio_datos_cliente"), 2);
    EXPECT_EQ(contar("secuencias", "sec_codigo = 'CDC' and sec_ultimo = 9"), 1);
}

TEST_P(SolicitudesCambio, NumberIsDrawnAtSaveAndEditsKeepIt)
{
    // The request is prepared before the other workstation saves, so it holds an 8 that will be
    // out of date when it is saved itself.
    QVariantHash s = NuevaSolicitudCambio(c(), kHoy);
    CopiarClienteASolicitud(c(), s, "C1");
    // Another workstation saves a request first.
    {
        db::Connection otra("otra_estacion");
        // Opened with the same parameters, so both connections work on the same database and share
        // the counter.
        otra.open(c().params());
        QVariantHash o = NuevaSolicitudCambio(otra, kHoy);
        CopiarClienteASolicitud(otra, o, "C2");
        EXPECT_EQ(GrabarSolicitudCambio(otra, o, true), "8");
    }
    EXPECT_EQ(s.value("clt_codigo").toString(), "8");
    // Shown as 8 here too: saving must not overwrite the other workstation's request.
    EXPECT_EQ(GrabarSolicitudCambio(c(), s, true), "9");
    s["clt_observaciones"] = "segunda vez";
    // With false the request is updated under its existing number. Passing the same s works
    // because the first save put the 9 it drew in place of the 8.
    EXPECT_EQ(GrabarSolicitudCambio(c(), s, false), "9");
    // The text was given in lower case and is stored in capitals.
    EXPECT_EQ(LeerSolicitudCambio(c(), "9").str("clt_observaciones"), "SEGUNDA VEZ");
    EXPECT_EQ(contar("solicitud_cambio_datos_cliente"), 2);
}

TEST_P(SolicitudesCambio, ApprovalWritesTheCustomerButNotItsBalanceAndLogsTheApprover)
{
    const QString n = solicitud();
    // Another user approves, so the author and the approver can be told apart in the stored row.
    gs_usr_codigo = "JEFE";
    // The request was copied when the balance was 500. If approval wrote back every copied value,
    // the 750 set here would be lost.
    ejecutar("update clientes set clt_balance = 750 where clt_codigo = 'C1'");
    // An assert and not an expect, because the checks below mean nothing if the approval was
    // refused.
    ASSERT_EQ(rechazo([&] { AprobarSolicitudCambio(c(), n, kAhora); }), QString());
    EXPECT_EQ(cliente("C1", "clt_nombres"), "JUAN CARLOS");
    EXPECT_EQ(cliente("C1", "clt_direccion"), "CALLE NUEVA 1");
    EXPECT_EQ(cliente("C1", "clt_observaciones"), "CAMBIO DE DOMICILIO");
    EXPECT_EQ(LeerCliente(c(), "C1").dbl("clt_balance"), 750);
    const db::Row s = LeerSolicitudCambio(c(), n);
    EXPECT_EQ(s.str("clt_estado"), "A");
    EXPECT_EQ(s.str("usr_codigo"), "ANA");
    EXPECT_EQ(s.str("usr_codigo_aprueba"), "JEFE");
    EXPECT_EQ(s.date("fecha_aprobacion"), kHoy);
    EXPECT_EQ(s.str("hora_aprobacion"), "14:05:09");
    // The log row names the approver and not the author. The number is joined without quotes, as a
    // numeric value.
    EXPECT_EQ(contar("proceso_ejecutado", "tdo_codigo = 'CDC' and numero = " + n +
                                              " and usr_codigo = 'JEFE'"),
              1);
    // Final: neither a second approval, an annulment nor an edit.
    EXPECT_EQ(rechazo([&] { AprobarSolicitudCambio(c(), n, kAhora); }),
              kSolicitudAprobadaNoModificable);
    EXPECT_EQ(rechazo([&] { AnularSolicitudCambio(c(), n, kAhora); }),
              kSolicitudAprobadaNoModificable);
    QVariantHash h;
    const db::Row r = LeerSolicitudCambio(c(), n);
    // Rebuilds the request from its stored row, so the refused edit is a complete request and
    // fails because of its state alone.
    for (const QString& col : r.columnNames()) h[col] = r.value(col);
    EXPECT_EQ(rechazo([&] { GrabarSolicitudCambio(c(), h, false); }),
              kSolicitudAprobadaNoModificable);
}

// An approval has to repeat the identity checks, since a number that was free when the request was
// saved may have been taken before it is approved.
TEST_P(SolicitudesCambio, ApprovalRefusedLeavesCustomerAndRequestAsTheyWere)
{
    struct Caso {
        const char* nombre;
        QString antes;  // what another workstation does between the request and its approval
        QString esperado;
        QString despues;  // puts the fixture back for the next case
    };
    // The order matters: deleting C1 comes last because nothing restores it and each new request
    // is copied from C1.
    const QList<Caso> casos = {
        {"cedula taken meanwhile",
         "update clientes set clt_cedula = '00900000099' where clt_codigo = 'C2'",
         kCedulaAsignada + "C2",
         "update clientes set clt_cedula = '00200000022' where clt_codigo = 'C2'"},
        {"rnc taken meanwhile",
         "update clientes set clt_rnc = '109000009' where clt_codigo = 'C2'", kRncAsignado + "C2",
         "update clientes set clt_rnc = '102000002' where clt_codigo = 'C2'"},
        {"customer deleted", "delete from clientes where clt_codigo = 'C1'",
         kClienteAprobacionNoExiste, QString()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Both numbers are free at this moment, so the request itself is accepted. In the first
        // two cases the statement in antes then gives one of them to C2.
        const QString n = solicitud({{"clt_cedula", "00900000099"}, {"clt_rnc", "109000009"}});
        ejecutar(caso.antes);
        EXPECT_EQ(rechazo([&] { AprobarSolicitudCambio(c(), n, kAhora); }), caso.esperado);
        // The request stays pending, so a refusal does not use it up.
        EXPECT_EQ(estado(n), "P");
        // Compared as "not the proposed name" because the customer may be gone, in which case the
        // helper returns an empty string.
        EXPECT_NE(cliente("C1", "clt_nombres"), "JUAN CARLOS");
        if (!caso.despues.isEmpty()) ejecutar(caso.despues);
    }
    // No refused approval may leave a trace in the log, so the count over all three cases is zero.
    EXPECT_EQ(contar("proceso_ejecutado", "tdo_codigo = 'CDC'"), 0);
}

TEST_P(SolicitudesCambio, AnnulmentLeavesTheCustomerAndIsFinal)
{
    const QString n = solicitud();
    gs_usr_codigo = "JEFE";
    // Annulment must work on a pending request before the test can show that it is final.
    ASSERT_EQ(rechazo([&] { AnularSolicitudCambio(c(), n, kAhora); }), QString());
    const db::Row s = LeerSolicitudCambio(c(), n);
    EXPECT_EQ(s.str("clt_estado"), "N");
    EXPECT_EQ(s.str("usr_codigo_anula"), "JEFE");
    EXPECT_EQ(s.str("hora_anulacion"), "14:05:09");
    EXPECT_EQ(cliente("C1", "clt_nombres"), "JUAN");
    EXPECT_EQ(rechazo([&] { AprobarSolicitudCambio(c(), n, kAhora); }),
              kSolicitudNulaNoModificable);
    // Read again after the refused approval, to show that the attempt did not change the customer
    // either.
    EXPECT_EQ(cliente("C1", "clt_nombres"), "JUAN");
}

TEST_P(SolicitudesCambio, ApprovalAndAnnulmentNeedTheirMenuItemsRight)
{
    prueba::sinUsuariosIniciales(c());  // the test's own users and profile
    // The module, the company and the user link below have to match for the profile to apply to
    // ANA.
    gs_modulo = "CXC";
    prueba::insertarFila(c(), "usuarios", {{"usr_codigo", "ANA"},
                                           {"usuarioid", 7},
                                           {"usr_nombre", "ANA"},
                                           {"usr_estado", "A"}});
    prueba::insertarFila(c(), "usuario_compania", {{"usr_codigo", "ANA"}, {"cia_codigo", "01"}});
    prueba::insertarFila(c(), "grupo_opciones",
                         {{"id_grupo_opciones", 1}, {"cia_codigo", "01"}, {"modulo", "CXC"}});
    prueba::insertarFila(c(), "grupo_opciones_usuario",
                         {{"id_grupo_opciones", 1}, {"usuarioid", 7}});
    struct Caso {
        QString opcion;
        std::function<void(const QString&)> accion;
        QString negado;
        QString estadoFinal;
    };
    // Each row pairs a menu option with the action it protects, the refusal expected without the
    // right and the state reached with it.
    const QList<Caso> casos = {
        {kOpcionAprobacionCambio,
         [&](const QString& n) { AprobarSolicitudCambio(c(), n, kAhora); },
         kSinDerechoAprobarCambio, "A"},
        {kOpcionAnulacionCambio, [&](const QString& n) { AnularSolicitudCambio(c(), n, kAhora); },
         kSinDerechoAnularCambio, "N"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.opcion.toStdString());
        const QString numero = solicitud();
        // Leaves the option under test as the only one in the profile, so the update further down
        // needs no condition.
        ejecutar("delete from grupo_opciones_detalle");
        prueba::insertarFila(c(), "grupo_opciones_detalle", {{"id_grupo_opciones", 1},
                                                             {"id_opcion", caso.opcion},
                                                             {"opcion_visible", "N"}});
        EXPECT_EQ(rechazo([&] { caso.accion(numero); }), caso.negado);
        // The lack of the right is noticed before anything is written: the request is pending and
        // the customer unchanged.
        EXPECT_EQ(estado(numero), "P");
        EXPECT_EQ(cliente("C1", "clt_nombres"), "JUAN");
        ejecutar("update grupo_opciones_detalle set opcion_visible = 'S'");
        // The same request is tried again with the option visible, so the right is the only thing
        // that differs between the two attempts.
        EXPECT_EQ(rechazo([&] { caso.accion(numero); }), QString());
        EXPECT_EQ(estado(numero), caso.estadoFinal);
        // The approval changed the name to JUAN CARLOS. The next case expects JUAN after its
        // refusal, so the name is put back.
        ejecutar("update clientes set clt_nombres = 'JUAN' where clt_codigo = 'C1'");
    }
}

TEST_P(SolicitudesCambio, ListFiltersByDateNumberAndStateWithCurrentNames)
{
    // Numbers 8, 9 and 10 go to a, b and n. They are dated today, five days ago and in two days,
    // so the order by date differs from the order by number.
    const QString a = solicitud();
    const QString b = solicitud({{"clt_fecha_ingreso", kHoy.addDays(-5)}});
    const QString n = solicitud({{"clt_fecha_ingreso", kHoy.addDays(2)}});
    AprobarSolicitudCambio(c(), a, kAhora);
    AnularSolicitudCambio(c(), n, kAhora);
    auto numeros = [&](const FiltroSolicitudesCambio& f) {
        QStringList r;
        for (const db::Row& row : ListaSolicitudesCambio(c(), f)) r << row.str("clt_codigo");
        return r.join(",");
    };
    // With no filter the list runs by date, giving 9, 8, 10.
    EXPECT_EQ(numeros({}), b + "," + a + "," + n);
    // Request a is dated exactly kHoy and appears under both this limit and the next one, so both
    // ends of the date range are inclusive.
    EXPECT_EQ(numeros({.hasta = kHoy}), b + "," + a);
    EXPECT_EQ(numeros({.desde = kHoy}), a + "," + n);
    EXPECT_EQ(numeros({.numeroDesde = b, .numeroHasta = b}), b);
    // State 1 selects pending requests, 2 approved ones and 3 annulled ones.
    EXPECT_EQ(numeros({.estado = 1}), b);
    EXPECT_EQ(numeros({.estado = 2}), a);
    EXPECT_EQ(numeros({.estado = 3}), n);
    // Request b is still pending, but it shares its customer with a, whose approval has already
    // changed that customer's name.
    const QList<db::Row> filas = ListaSolicitudesCambio(c(), {.estado = 1});
    // Stops the test if the list has another size, since the checks below index the first row.
    ASSERT_EQ(filas.size(), 1);
    // After the approval the customer's current name is the approved one.
    EXPECT_EQ(filas[0].str("clt_nombres_actual").trimmed(), "JUAN CARLOS");
    EXPECT_EQ(filas[0].str("clt_cedula_actual").trimmed(), "00100000011");
}

QUIMBO_EN_MOTORES(SolicitudesCambio);

// Type 2 allows a commitment up to five days ahead and type 3 allows none. No counter row for
// notes is inserted, because one test checks that the first note creates it.
class NotasClientes : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        prueba::cliente(c(), "C1");
        prueba::insertarFila(c(), "status_nota",
                             {{"cia_codigo", "01"},
                              {"status_notaid", 2},
                              {"descripcion", "LLAMADA"},
                              {"aplica_seguimiento_cliente", "S"},
                              {"maximo_dias", 5},
                              {"estado", "A"}});
        prueba::insertarFila(c(), "status_nota",
                             {{"cia_codigo", "01"},
                              {"status_notaid", 3},
                              {"descripcion", "QUEJA"},
                              {"maximo_dias", 0},
                              {"estado", "A"}});
    }
    // Builds a note for C1 without saving it, so a test can still alter it. The compromiso
    // argument goes to ncl_fecha_relacion, the date that the limit and the start-up notice look
    // at.
    QVariantHash nota(int tipo, const QDate& fecha, const QDate& compromiso)
    {
        QVariantHash n = NuevaNotaCliente("C1", fecha);
        n["status_notaid"] = tipo;
        n["ncl_fecha_relacion"] = compromiso;
        return n;
    }
};

TEST_P(NotasClientes, CommitmentDateWithinTheTypesLimit)
{
    const QDate dia1(2026, 3, 1);
    struct Caso {
        int tipo;
        QDate compromiso;
        QString esperado;
    };
    // The limit is inclusive: from 1 March, type 2 accepts 6 March and refuses 7 March. A maximum
    // of 0 means the same day only, not an absence of limit. Type 0 stands for a note with no type
    // chosen.
    const QList<Caso> casos = {
        {2, dia1.addDays(5), QString()},
        {2, dia1.addDays(6), kFechaCompromisoNoPermitida},
        {3, dia1, QString()},
        {3, dia1.addDays(1), kFechaCompromisoNoPermitida},
        {0, dia1, kNotaSinTipo},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tipo);
        QVariantHash n = nota(caso.tipo, dia1, caso.compromiso);
        EXPECT_EQ(rechazo([&] { GrabarNotaCliente(c(), n); }), caso.esperado);
    }
    // Only the two accepted cases may have left a row.
    EXPECT_EQ(contar("nota_cliente"), 2);
}

TEST_P(NotasClientes, NumbersFromTheCounterAndTheDefaultReference)
{
    // The first note creates the counter.
    QVariantHash a = nota(2, kHoy, kHoy);
    EXPECT_EQ(GrabarNotaCliente(c(), a), 1);
    // A note saved without a reference receives its type and number, here type 2 and note 1. The
    // value is written into the caller's hash as well as being used for the save.
    EXPECT_EQ(a.value("ncl_referencia").toString(), "2-1");
    EXPECT_EQ(contar("secuencias", "sec_codigo = 'CRM' and sec_ultimo = 1"), 1);

    // Another workstation saves a note in between.
    ejecutar("update secuencias set sec_ultimo = 14 where sec_codigo = 'CRM'");
    {
        // A second connection draws the next number, 15, after the counter was moved to 14. The
        // note it saves keeps the reference it was given instead of the default.
        db::Connection otra("otra_estacion");
        otra.open(c().params());
        QVariantHash o = nota(3, kHoy, kHoy);
        o["ncl_referencia"] = "LLAMO EL HIJO";
        EXPECT_EQ(GrabarNotaCliente(otra, o), 15);
        EXPECT_EQ(o.value("ncl_referencia").toString(), "LLAMO EL HIJO");
    }
    QVariantHash b = nota(2, kHoy, kHoy);
    // The number comes from the counter at the time of saving, so it follows the 15 taken through
    // the other connection.
    EXPECT_EQ(GrabarNotaCliente(c(), b), 16);
    EXPECT_EQ(b.value("ncl_referencia").toString(), "2-16");

    // Saving again keeps the number and the type.
    b["status_notaid"] = 3;
    b["ncl_estado"] = "C";
    // The hash now carries a number, so this save updates note 16. The new state is stored, while
    // the change to type 3 is ignored.
    EXPECT_EQ(GrabarNotaCliente(c(), b), 16);
    EXPECT_EQ(contar("nota_cliente", "ncl_codigo = 16 and status_notaid = 2 and ncl_estado = 'C'"),
              1);
    // Four saves but three notes, since the last one was an update.
    EXPECT_EQ(contar("nota_cliente"), 3);
}

TEST_P(NotasClientes, OnlyTheAuthorChangesANote)
{
    QVariantHash n = nota(2, kHoy, kHoy);
    GrabarNotaCliente(c(), n);
    // Changing the global user is all it takes to act as somebody else; the note keeps ANA as its
    // author.
    gs_usr_codigo = "LUIS";
    n["ncl_comentario"] = "otro texto";
    EXPECT_EQ(rechazo([&] { GrabarNotaCliente(c(), n); }), kNotaDeOtroUsuario);
    EXPECT_EQ(contar("nota_cliente", "ncl_comentario = 'otro texto'"), 0);
}

TEST_P(NotasClientes, TheStartUpNoticeSeesActiveNotesDueThatDay)
{
    QVariantHash n = nota(2, kHoy, kHoy.addDays(3));
    GrabarNotaCliente(c(), n);
    // The note is written today but due in three days. The notice goes by the due date, so it says
    // nothing today.
    EXPECT_FALSE(HayNotasClientesDelDia(kHoy));
    EXPECT_TRUE(HayNotasClientesDelDia(kHoy.addDays(3)));
    n["ncl_estado"] = "C";
    GrabarNotaCliente(c(), n);
    // Once its state is "C" the note no longer counts as active, and the notice disappears on the
    // day it was due.
    EXPECT_FALSE(HayNotasClientesDelDia(kHoy.addDays(3)));
}

TEST_P(NotasClientes, TheInvoiceNoticeSeesACustomersNotes)
{
    EXPECT_FALSE(HayNotasCliente("C1"));
    QVariantHash n = nota(2, kHoy, kHoy);
    GrabarNotaCliente(c(), n);
    EXPECT_TRUE(HayNotasCliente("C1"));
    // Blanks around the code are ignored, while an empty code finds nothing.
    EXPECT_TRUE(HayNotasCliente(" C1 "));
    EXPECT_FALSE(HayNotasCliente("C2"));
    EXPECT_FALSE(HayNotasCliente(""));
}

TEST_P(NotasClientes, ActionNumbersFollowTheCompanysHighest)
{
    EXPECT_EQ(SiguienteCodigoAccion(c()), 1);
    prueba::insertarFila(c(), "accion", {{"cia_codigo", "01"}, {"codigo_accion", 4}});
    prueba::insertarFila(c(), "accion", {{"cia_codigo", "02"}, {"codigo_accion", 9}});
    // The highest number of company 01 is 4, which gives 5. The 9 belongs to company 02 and must
    // not count.
    EXPECT_EQ(SiguienteCodigoAccion(c()), 5);
}

TEST_P(NotasClientes, NewTypesAndActionsAreNumberedPerCompanyAtSave)
{
    prueba::insertarFila(c(), "accion", {{"cia_codigo", "02"}, {"codigo_accion", 9}});
    struct Caso {
        QString tabla, clave, descripcion;
        qint64 esperado;
    };
    // Company 01 already has note types 2 and 3, so the next is 4. It has no actions, so numbering
    // starts at 1 despite the 9 stored for company 02.
    for (const Caso& caso : QList<Caso>{{"status_nota", "status_notaid", "descripcion", 4},
                                        {"accion", "codigo_accion", "descripcion_accion", 1}}) {
        SCOPED_TRACE(caso.tabla.toStdString());
        db::TableDataset t(c(), caso.tabla, {"cia_codigo", caso.clave});
        t.setFilter("cia_codigo", "01");
        // The rules are attached before the table is opened and used, since they are what supply
        // the number and the default values.
        AplicarReglasMaestro(t);
        t.open();
        t.append();
        t.setValue("cia_codigo", "01");
        t.setValue(caso.descripcion, "NUEVO");
        // The test never sets the key column; it is filled while posting, and so is the state "A"
        // read afterwards.
        t.post();
        EXPECT_EQ(t.integer(caso.clave), caso.esperado);
        EXPECT_EQ(t.str("estado"), "A");
    }
    // The other columns left unset by the test also get defaults: follow-up applies and the limit
    // is zero days.
    EXPECT_EQ(contar("status_nota", "status_notaid = 4 and aplica_seguimiento_cliente = 'S'"
                                    " and maximo_dias = 0"),
              1);
}

QUIMBO_EN_MOTORES(NotasClientes);

TEST(Contactos, TheFirstLineEndsInABreakAndTheNextFollowsIt)
{
    // Existing text made only of blanks counts as empty, so the new contact becomes the first line
    // and the blanks are dropped.
    EXPECT_EQ(AgregarContacto("  ", "ANA Tel: 1 Tel. Trabajo: 2"), "ANA Tel: 1 Tel. Trabajo: 2\r\n");
    // The first contact already ends in a break, so the second is added right after it and brings
    // no break of its own.
    EXPECT_EQ(AgregarContacto(AgregarContacto("", "A"), "B"), "A\r\nB");
}

TEST(Porcentajes, ZeroTotalGivesZero)
{
    // A zero total returns 0 instead of dividing by it. Otherwise the result is the share times
    // one hundred, so 1 of 4 is 25.
    EXPECT_EQ(PorcentajeDe(5, 0), 0);
    EXPECT_DOUBLE_EQ(PorcentajeDe(1, 4), 25);
}

}  // namespace
