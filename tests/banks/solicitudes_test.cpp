/*
 * Exercises the life of a check request against a database: saving it with a number from the "SCK"
 * counter, proposing its accounting lines, approving it into a bank check or rejecting it, and
 * printing it. Tests built on the database fixtures store a request with escribir or
 * GrabadorSolicitudCheque, act on it by bank, account and number, then read the rows back with
 * contar, valor or a direct query. They share the fixture's connection c() and its captured
 * message list, which is cleared before each case that compares messages exactly. The two
 * PropuestaSolicitud tests take plain values and no connection. A request starts as 'P' and turns
 * 'A' or 'R'; once it has left 'P', saving and approving are expected to refuse it.
 */
#include <gtest/gtest.h>

#include <QScopedValueRollback>
#include <mutex>
#include <thread>

#include "banks/reports/repsolicitudcheques.h"
#include "banks/solicitudcheques.h"
#include "fixture_solicitudes.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/numeros.h"
#include "support/informe.h"

namespace {

using prueba::BaseBancos;
using prueba::BaseSolicitudes;

// ---- Writing ----

class EscrituraSolicitudes : public BaseSolicitudes {};
// googletest runs TEST_P bodies only for a suite instantiated with parameters, so each database
// fixture in these tests is followed by this macro.
QUIMBO_EN_MOTORES(EscrituraSolicitudes);

// The counter draws the number; a failed save gives it back and leaves the edit's number blank.
TEST_P(EscrituraSolicitudes, NumeroDelContadorYDevueltoAlFallar)
{
    // Without the "SCK" row the first request creates it and takes 1.
    EXPECT_EQ(secuencia(), -1);
    EXPECT_EQ(escribir(solicitud()), 1);
    EXPECT_EQ(secuencia(), 1);

    // Moves the counter away from 1, so a draw that is given back (7) can be told from one that
    // stuck (8) and from a counter that started again.
    ejecutar("update secuencias set sec_ultimo = 7 where cia_codigo = '01' and sec_codigo = 'SCK'");
    SolicitudCheque s = solicitud();
    GrabadorSolicitudCheque g;
    // The hook throws once the rows are written, so the rollback has to undo both the draw of
    // number 8 and the inserted request. The count of 1 checked below is the request saved at the
    // start.
    g.trasEscribir = [] { throw db::Error("fallo de prueba"); };
    EXPECT_FALSE(g.grabar(c(), s, "01"));
    EXPECT_EQ(s.bat_numero, 0);
    EXPECT_EQ(secuencia(), 7);
    EXPECT_EQ(contar("solicitud_cheques"), 1);
    EXPECT_TRUE((*mensajes)->texts().contains(
        "El Proceso ha sido cancelado debido al siguiente error: fallo de prueba"));

    // A second saver without the hook takes the same edit. Its number is still 0, so it is saved
    // as a new request and draws 8, the number the failure gave back.
    GrabadorSolicitudCheque ok;
    ASSERT_TRUE(ok.grabar(c(), s, "01"));
    EXPECT_EQ(s.bat_numero, 8);
    EXPECT_EQ(secuencia(), 8);
    EXPECT_EQ(estadoSolicitud(8), "P");
}

// The checks of the save, in a table: what each refuses with, and that nothing is written.
TEST_P(EscrituraSolicitudes, VerificacionesDeLaGrabacion)
{
    // Each case changes one thing in the fixture's valid request of 1000, which has one document
    // applied for 1000, a debit line first and the bank's credit line second. The lambdas rely on
    // that order when they touch documentos[0] and contables[1].
    struct Caso {
        const char* nombre;
        std::function<void(SolicitudCheque&)> cambio;
        QString mensaje;  // empty: saved
    };
    const QList<Caso> casos = {
        {"avance sin documentos",
         [](SolicitudCheque& s) { s.documentos.clear(); s.avance = true; }, {}},
        {"nomina sin documentos",
         [](SolicitudCheque& s) { s.documentos.clear(); s.nomina = true; }, {}},
        {"sin documentos ni marca",
         [](SolicitudCheque& s) { s.documentos.clear(); }, kBcoAfectarDocumentos},
        {"aplicado igual al monto", [](SolicitudCheque&) {}, {}},
        {"un centavo de mas",
         [](SolicitudCheque& s) { s.documentos[0].aplicado = 1000.01; }, kSckAplicadoMayor},
        {"sin banco", [](SolicitudCheque& s) { s.ban_codigo.clear(); }, kBcoFaltaBanco},
        {"sin cuenta", [](SolicitudCheque& s) { s.cta_numero.clear(); }, kBcoFaltaCuenta},
        {"sin fecha", [](SolicitudCheque& s) { s.fecha = QDate(); }, kBcoFaltaFecha},
        {"sin monto", [](SolicitudCheque& s) { s.monto = 0; }, kBcoFaltaMonto},
        {"documento sin localidad",
         [](SolicitudCheque& s) { s.documentos[0].loc_codigo.clear(); }, kSckFaltaLocalidad},
        {"no balanceado",
         [](SolicitudCheque& s) { s.contables[1].credito = 999.99; }, kSckNoBalanceado},
        {"linea sin cuenta",
         [](SolicitudCheque& s) { s.contables[1].cat_codigo.clear(); }, kBcoCuentaNoCatalogo},
        {"cuenta inexistente",
         [](SolicitudCheque& s) { s.contables[1].cat_codigo = "9999"; }, kBcoCuentaNoCatalogo},
        {"decimales que suman igual",
         [](SolicitudCheque& s) {
             // 0.1, 0.2 and 999.7 have no exact binary form, so the balance has to hold to the
             // cent: 10 + 20 + 99,970 = 100,000 cents against a credit of 1000.
             s.contables = {BaseBancos::linea("2101", 0.1, 0), BaseBancos::linea("2101", 0.2, 0),
                            BaseBancos::linea("2101", 999.7, 0), BaseBancos::linea("1101", 0, 1000)};
         },
         {}},
        // The check pays the bank line, whatever balances around it.
        {"linea del banco distinta del monto",
         [](SolicitudCheque& s) {
             // Debits and credits both come to 1000, so the balance check passes and only the bank
             // line, one cent short of the amount, can cause the refusal.
             s.contables = {BaseBancos::linea("2101", 1000, 0), BaseBancos::linea("1101", 0, 999.99),
                            BaseBancos::linea("4105", 0, 0.01)};
         },
         kSckMontoDistintoBanco},
        {"sin linea del banco",
         [](SolicitudCheque& s) {
             // Balanced again, but no line uses 1101, the bank's account, so nothing stands for
             // the amount the check pays.
             s.contables = {BaseBancos::linea("2101", 1000, 0), BaseBancos::linea("4105", 0, 1000)};
         },
         kSckMontoDistintoBanco},
    };
    for (const Caso& k : casos) {
        // Built afresh for each case, because a change or an assigned number left from the
        // previous case would alter what this one tests.
        SolicitudCheque s = solicitud();
        k.cambio(s);
        // Accepted cases leave their row behind, so the count is compared with the one just before
        // the save and not with a fixed number.
        const qint64 antes = contar("solicitud_cheques");
        (*mensajes)->clear();
        GrabadorSolicitudCheque g;
        const bool ok = g.grabar(c(), s, "01");
        EXPECT_EQ(ok, k.mensaje.isEmpty()) << k.nombre;
        if (!k.mensaje.isEmpty()) {
            // The whole list is compared, so a refusal gives exactly one message and the order of
            // the checks matters. With monto 0 the applied 1000 is also too much, yet only the
            // missing amount is reported. With a credit of 999.99 the bank line is also wrong, yet
            // the imbalance is reported first. A bank line without its account is reported as an
            // account missing from the catalogue, ahead of the missing bank line.
            EXPECT_EQ((*mensajes)->texts(), QStringList{k.mensaje}) << k.nombre;
            EXPECT_EQ(contar("solicitud_cheques"), antes) << k.nombre;
            // A refused edit keeps number 0, so a corrected retry is still saved as a new request.
            EXPECT_EQ(s.bat_numero, 0) << k.nombre;
        } else {
            EXPECT_EQ(contar("solicitud_cheques"), antes + 1) << k.nombre;
        }
    }
}

// Lines are renumbered on each save, surplus ones deleted, empty accounting lines skipped, a
// line without location stored at the writer's location.
TEST_P(EscrituraSolicitudes, LineasRenumeradasYSobrantesBorradas)
{
    SolicitudCheque s = solicitud(1300);
    // 1000 here plus the two documents of 150 below make the 1300 of the request.
    s.documentos[0].aplicado = 1000;
    for (int i = 1; i <= 2; ++i) {
        // Copying the first document keeps its other fields valid. The two copies differ only in
        // pag_codigo, "01" and "02", which later shows which of them survived the removal.
        DocumentoBanco d = s.documentos[0];
        d.tdo_codigo = "CO";
        d.cxp_codigo = 2;
        d.pag_codigo = QString("0%1").arg(i);
        d.aplicado = 150;
        s.documentos << d;
    }
    // The 4105 line has neither debit nor credit, so three lines go in and the highest stored item
    // is 2.
    s.contables = {linea("2101", 1300, 0), linea("4105", 0, 0), linea("1101", 0, 1300)};
    const qint64 n = escribir(s);
    // The leading " where " is seven characters long. mid(7) drops it for contar, which takes a
    // bare condition, while the handwritten selects append the whole string.
    const QString clave = " where cia_codigo = '01' and bat_numero = " + QString::number(n);
    EXPECT_EQ(contar("solicitud_cheques_detalle", clave.mid(7)), 3);
    EXPECT_EQ(valor("select max(bat_item) as n from solicitud_cheques_det_contable" + clave), 2);

    // The reloaded request carries its number, so the save below updates request n and does not
    // draw a new one.
    SolicitudCheque r = *CargarSolicitudCheque(c(), {"B1", "100", n});
    r.documentos.removeAt(1);  // the middle one: the third becomes item 2
    // 1000 + 150 remain applied after the removal, so the amount and both accounting lines follow
    // to 1150.
    r.monto = 1150;
    r.contables = {linea("2101", 1150, 0), linea("1101", 0, 1150)};
    // Only this line loses its location. The writer runs at "02", so this line ends at "02" while
    // the other keeps its own "01".
    r.contables[1].loc_codigo.clear();
    ASSERT_EQ(escribir(r, "02"), n);
    EXPECT_EQ(contar("solicitud_cheques_detalle", clave.mid(7)), 2);
    // Two rows with a highest item of 2 show that the items were numbered again without a gap and
    // that the old item 3 is gone.
    EXPECT_EQ(valor("select max(btd_item) as n from solicitud_cheques_detalle" + clave), 2);
    db::Query q(c());
    q.sql("select pag_codigo_referencia as pag from solicitud_cheques_detalle" + clave +
          " and btd_item = 2")
        .open();
    // Item 2 now holds what was the third document. Values are trimmed before comparing because
    // fixed-width character columns can come back padded with blanks.
    EXPECT_EQ(q.str("pag").trimmed(), "02");
    db::Query l(c());
    l.sql("select loc_codigo from solicitud_cheques_det_contable" + clave + " order by bat_item")
        .open();
    QStringList locs;
    for (const db::Row& f : l.rows()) locs << f.str("loc_codigo").trimmed();
    EXPECT_EQ(locs, QStringList({"01", "02"}));
    // The stored request keeps the location it was first saved at.
    db::Query h(c());
    h.sql("select loc_codigo from solicitud_cheques" + clave).open();
    EXPECT_EQ(h.str("loc_codigo").trimmed(), "01");
}

// An approved or rejected request is never written again.
TEST_P(EscrituraSolicitudes, SolicitudNoPendienteNoSeGraba)
{
    // Two requests, one for each final state. Approving goes through a call that reports success,
    // so it is asserted before the test relies on it.
    const qint64 a = escribir(solicitud());
    const qint64 r = escribir(solicitud());
    ASSERT_TRUE(AprobarSolicitudCheque(c(), {"B1", "100", a}, "01"));
    RechazarSolicitudesCheque(c(), {{"B1", "100", r}});
    for (const auto& [numero, texto] : {std::pair{a, kSckAprobada}, std::pair{r, kSckRechazada}}) {
        SolicitudCheque s = *CargarSolicitudCheque(c(), {"B1", "100", numero});
        // The amount, the applied sum and both accounting lines move together to 500, so the edit
        // would pass the other checks and only the state can refuse it.
        s.monto = 500;
        s.documentos[0].aplicado = 500;
        s.contables = {linea("2101", 500, 0), linea("1101", 0, 500)};
        // A snapshot of the data is compared after the refusal, so a write to some other table, or
        // a counter that moved, would show up as well as a changed request.
        const auto foto = prueba::fotoDatos(c());
        (*mensajes)->clear();
        GrabadorSolicitudCheque g;
        EXPECT_FALSE(g.grabar(c(), s, "01"));
        EXPECT_EQ((*mensajes)->texts(), QStringList{texto});
        EXPECT_EQ(prueba::fotoDatos(c()), foto);
        // The writer alone refuses too.
        db::Transaction t(c());
        // GrabadorSolicitudCheque turns a refusal into a message and false, whereas the writer
        // throws Rechazo to its caller. The surrounding transaction is never committed here, so
        // the attempt leaves nothing stored.
        EXPECT_THROW(EscribirSolicitudCheque(c(), s, "01"), Rechazo);
    }
}

// Payroll's call: no documents, lines without location, the working location given.
TEST_P(EscrituraSolicitudes, EscritorDeNominaALaLocalidadDada)
{
    // The request is filled field by field, without the fixture's solicitud(), to show what a
    // caller has to supply. It sets neither avance nor nomina and has no documents, and it is
    // stored all the same.
    SolicitudCheque s;
    s.ban_codigo = "B1";
    s.cta_numero = "100";
    s.fecha = QDate(2026, 4, 30);
    s.beneficiario = "Cheque para pago de nomina";
    s.monto = 25000;
    s.concepto = "Pago Nomina Desde el : 01/04/2026 Hasta el : 30/04/2026";
    s.mon_codigo = "RD";
    s.mon_tasa = 1;
    LineaContableBanco d;
    d.cat_codigo = "2101";
    d.debito = 25000;
    LineaContableBanco k;
    k.cat_codigo = "1101";
    k.credito = 25000;
    s.contables = {d, k};
    const qint64 n = escribir(s, "02");
    EXPECT_EQ(n, 1);
    // The columns the caller did not set get their values from the save: pending, type CHK, not
    // printed, and no future date because there is no due date. The location comes from the "02"
    // passed to escribir.
    EXPECT_EQ(contar("solicitud_cheques", "loc_codigo = '02' and bat_estado = 'P'"
                                          " and bat_afecta_nomina = 'N' and bat_tipo = 'CHK'"
                                          " and bat_ind_transito_pagada = 'T'"
                                          " and bat_ind_impreso = 'N' and bat_ind_futurista = 'N'"),
              1);
    EXPECT_EQ(contar("solicitud_cheques_det_contable", "loc_codigo = '02' and bdc_estado = 'P'"), 2);
    EXPECT_EQ(contar("solicitud_cheques_detalle"), 0);
}

// ---- Proposed lines ----

// The supplier's own liability account ("Cuenta Pasivo") is proposed; without one, his type's.
TEST_P(EscrituraSolicitudes, CuentaPasivoDelSuplidorOLaDeSuTipo)
{
    prueba::suplidorConTipo(c(), "SX", "2199");
    ejecutar("update tipos_suplidores set cat_codigo = '2199' where tsu_codigo = 'TS'");
    // The supplier's account is emptied so that only his type can supply 2199. Setting 2105
    // afterwards shows that his own account wins while the type still has one.
    ejecutar("update suplidores set cat_codigo = null where sup_codigo = 'SX'");
    EXPECT_EQ(LeerSuplidorSolicitud(c(), "SX").cat_codigo, "2199");
    ejecutar("update suplidores set cat_codigo = '2105' where sup_codigo = 'SX'");
    EXPECT_EQ(LeerSuplidorSolicitud(c(), "SX").cat_codigo, "2105");
}

// The proposal works only on the values in its input, so it is tested without a database. What it
// reads from outside is the global base currency.
TEST(PropuestaSolicitud, LineasDelSuplidor)
{
    // The global is put back when the test leaves scope, even on an early return, so later tests
    // don't inherit this currency. Base, request and document share "RD$" here, which leaves no
    // conversion or premium line in the results.
    const QScopedValueRollback<QString> base(gs_mon_codigo, "RD$");
    EntradaPropuestaSolicitud e;
    // The check's amount stays 1180 in each case below, including the one that applies only 1000.
    // That is why the bank line reads 1180.00 throughout.
    e.banco.monto = 1180;
    e.banco.hayCuenta = true;
    e.banco.catBanco = "1101";
    e.banco.catSuplidor = "2101";
    e.banco.catDescuento = "4105";
    e.banco.mon_transaccion = "RD$";
    e.banco.loc_codigo = "01";
    e.catItbisRetenido = "2105";
    e.catRetencion = "2106";
    e.tasaItbis = 18;
    // Turns each line into "account debit credit" with two decimals, so lists compare at cent
    // precision and a failure prints readable values.
    auto texto = [](const QList<LineaContableBanco>& l) {
        QStringList r;
        for (const LineaContableBanco& x : l)
            r << QString("%1 %2 %3").arg(x.cat_codigo).arg(x.debito, 0, 'f', 2).arg(x.credito, 0, 'f', 2);
        return r;
    };
    struct Caso {
        const char* nombre;
        bool informal, itbis;
        double aplicado, descuento, retencion;
        QStringList lineas;
    };
    // With tax included, 1180 / 1.18 gives a base of 1000, so 180 of tax and 10 % of 1000 = 100
    // are withheld. Without tax the whole 1000 is the base and 2 % gives 20. A discount is added
    // to the supplier's debit: 1180 + 20 = 1200. The formal case carries a 10 % rate too, but gets
    // no withholding lines.
    for (const Caso& k : {
             Caso{"formal", false, true, 1180, 0, 10, {"2101 1180.00 0.00", "1101 0.00 1180.00"}},
             Caso{"con descuento", false, false, 1180, 20, 0,
                  {"2101 1200.00 0.00", "1101 0.00 1180.00", "4105 0.00 20.00"}},
             Caso{"informal con itbis", true, true, 1180, 0, 10,
                  {"2101 1180.00 0.00", "1101 0.00 1180.00", "2105 0.00 180.00",
                   "2106 0.00 100.00"}},
             Caso{"informal sin itbis", true, false, 1000, 0, 2,
                  {"2101 1000.00 0.00", "1101 0.00 1180.00", "2106 0.00 20.00"}},
             // Nothing applied: the supplier's account takes the check's amount.
             Caso{"informal sin aplicar", true, true, 0, 0, 10,
                  {"2101 1180.00 0.00", "1101 0.00 1180.00"}},
         }) {
        // The input is shared by the cases, so each field that varies is set again on every pass.
        e.informal = k.informal;
        e.conItbis = k.itbis;
        e.retencion = k.retencion;
        DocumentoBanco d;
        d.loc_codigo = "01";
        d.tdo_codigo = "CO";
        d.cxp_codigo = 1;
        // Pending equals applied plus discount, so each document is settled in full.
        d.pendiente = k.aplicado + k.descuento;
        d.aplicado = k.aplicado;
        d.descuento = k.descuento;
        d.mon_codigo = "RD$";
        e.banco.documentos = {d};
        EXPECT_EQ(texto(ProponerLineasSolicitud(e, {})), k.lineas) << k.nombre;
    }
    // Lines already given stay; no amount or no account proposes nothing.
    const QList<LineaContableBanco> dadas = {BaseBancos::linea("6101", 5, 0)};
    // The input still holds the last case, which would propose two lines. Getting the given line
    // back alone shows that existing lines are neither replaced nor extended.
    EXPECT_EQ(texto(ProponerLineasSolicitud(e, dadas)), texto(dadas));
    e.banco.hayCuenta = false;
    EXPECT_TRUE(ProponerLineasSolicitud(e, {}).isEmpty());
}

// What an informal supplier's payment withholds, each to the cent, and the net the check pays.
TEST(PropuestaSolicitud, RetencionesDelInformalYNetoDelCheque)
{
    struct Caso {
        const char* nombre;
        bool informal, itbis;
        double retencion, aplicado;
        double itbisRetenido, isr, neto;
    };
    // For 1234.57 the base is 1234.57 / 1.18 = 1046.2458, which gives 188.32 of tax and 104.62 at
    // 10 %. Rounding the base to 1046.25 first would put the second figure at 104.625, on the edge
    // of the next cent. The net takes off the rounded parts: 1234.57 - 188.32 - 104.62 = 941.63.
    for (const Caso& k : {
             Caso{"con itbis y 10 %", true, true, 10, 1234.57, 188.32, 104.62, 941.63},
             Caso{"sin itbis, 2 %", true, false, 2, 1000.01, 0, 20.00, 980.01},
             Caso{"con itbis sin retencion", true, true, 0, 1180, 180.00, 0, 1000.00},
             Caso{"formal", false, true, 10, 1234.57, 0, 0, 1234.57},
         }) {
        const RetencionesSolicitud r =
            CalcularRetencionesSolicitud(k.informal, k.itbis, k.retencion, 18, k.aplicado);
        // Amounts are compared as whole cents, since doubles reached by different arithmetic may
        // differ in their last bits.
        EXPECT_EQ(num::centavos(r.itbis), num::centavos(k.itbisRetenido)) << k.nombre;
        EXPECT_EQ(num::centavos(r.retencion), num::centavos(k.isr)) << k.nombre;
        EXPECT_EQ(num::centavos(NetoSolicitud(k.aplicado, r)), num::centavos(k.neto)) << k.nombre;
    }
}

// ---- Approval ----

class AprobacionSolicitudes : public BaseSolicitudes {
protected:
    // Approves a request of account 100 at bank B1 and returns the check's number, or 0 when the
    // call sets none. The false of a request that is no longer pending comes back through ok,
    // while a Rechazo passes through to the test. Requests on other accounts need a direct call to
    // AprobarSolicitudCheque.
    qint64 aprobar(qint64 n, bool* ok = nullptr)
    {
        qint64 cheque = 0;
        const bool r = AprobarSolicitudCheque(c(), {"B1", "100", n}, "01", &cheque);
        if (ok) *ok = r;
        return cheque;
    }
    // A column name cannot be a bound parameter, so col is joined into the SQL and must be a
    // literal from the test. "<ninguno>" keeps a check that does not exist apart from one whose
    // column is blank.
    QString columnaCheque(qint64 cheque, const QString& col)
    {
        db::Query q(c());
        q.sql("select " + col + " as v from bancos_transacciones where cia_codigo = '01'")
            .sql("   and ban_codigo = 'B1' and cta_numero = '100' and bat_tipo = 'CHK'")
            .sql("   and bat_numero = :n")
            .bind("n", cheque)
            .open();
        return q.isEmpty() ? QStringLiteral("<ninguno>") : q.str("v").trimmed();
    }
};
QUIMBO_EN_MOTORES(AprobacionSolicitudes);

// The check copies the request, its lines and accounting lines; the request turns 'A'.
TEST_P(AprobacionSolicitudes, ElChequeCopiaLaSolicitud)
{
    // The counter stands at 10 but check 11 is already stored, so the draw has to step over it.
    // Both the check and the counter end at 12.
    ejecutar("update bancos_cuentas set cta_chk_numero = 10");
    prueba::transaccionBanco(c(), {.tipo = "CHK", .numero = 11});
    SolicitudCheque s = solicitud();
    // The due date is what makes the check's bat_ind_futurista 'S' below.
    s.fecha_vence = QDate(2026, 5, 10);
    // Only the first line gets a cost center, so exactly one of the check's two accounting lines
    // may carry it.
    s.contables[0].cco_codigo = "C1";
    const qint64 n = escribir(s);
    // Reference and payment date are written straight to the stored rows, so they can reach the
    // check only if the approval copies them from the database.
    ejecutar("update solicitud_cheques_det_contable set bdc_referencia = 'REF-1'");
    ejecutar("update solicitud_cheques set bat_fecha_pago = :f", {{"f", QDate(2026, 5, 2)}});
    bool ok = false;
    const qint64 cheque = aprobar(n, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(cheque, 12);
    EXPECT_EQ(contador("cta_chk_numero"), 12);
    EXPECT_EQ(columnaCheque(12, "sol_numero"), QString::number(n));
    EXPECT_EQ(columnaCheque(12, "bat_estado"), "P");
    EXPECT_EQ(columnaCheque(12, "bat_ind_transito_pagada"), "T");
    EXPECT_EQ(columnaCheque(12, "bat_ind_impreso"), "N");
    EXPECT_EQ(columnaCheque(12, "sup_codigo"), "S1");
    EXPECT_EQ(columnaCheque(12, "bat_ncf"), "");
    EXPECT_EQ(columnaCheque(12, "bat_ind_futurista"), "S");
    EXPECT_EQ(contar("bancos_transacciones", "bat_numero = 12 and bat_monto = 1000"
                                             " and bat_fecha_pago is not null"
                                             " and bat_fecha_vence is not null"),
              1);
    EXPECT_EQ(contar("bancos_transacciones_detalle",
                     "bat_tipo = 'CHK' and bat_numero = 12 and btd_estado = 'P'"
                     " and tdo_codigo_referencia = 'CO' and cxp_codigo_referencia = 1"
                     " and btd_monto = 1000 and loc_codigo = '01'"),
              1);
    EXPECT_EQ(contar("bancos_detalle_contable",
                     "bat_tipo = 'CHK' and bat_numero = 12 and bdc_estado = 'P'"
                     " and bdc_referencia = 'REF-1'"),
              2);
    EXPECT_EQ(contar("bancos_detalle_contable", "bat_numero = 12 and cco_codigo = 'C1'"), 1);
    EXPECT_EQ(estadoSolicitud(n), "A");
    EXPECT_EQ(contar("solicitud_cheques_detalle", "btd_estado = 'A'"), 1);
    EXPECT_EQ(contar("solicitud_cheques_det_contable", "bdc_estado = 'A'"), 2);
    // A second approval finds it no longer pending.
    aprobar(n, &ok);
    EXPECT_FALSE(ok);
    // The two checks are number 11, stored beforehand, and number 12. The second approval added
    // none.
    EXPECT_EQ(contar("bancos_transacciones", "bat_tipo = 'CHK'"), 2);
}

// A request pays a document of another currency at the rate it was booked at: a dollar purchase
// of USD 100.10 booked at 58.7325 applies RD$5,879.12 to a peso request, which its lines carry and
// its check for that amount covers; read back, the document keeps its payable's currency and rate,
// and the approved check's line its currency. A dollar request from the dollar account paying a
// dollar purchase counts it in dollars: a check of USD 100.10 covers it, the bank at face value
// and its premium account with the 5,779.02 those dollars are worth above it (the account holds
// none: at the day's rate).
TEST_P(AprobacionSolicitudes, DocumentosDeOtraMonedaASuTasa)
{
    prueba::banco(c(), {.cta = "200", .descripcionCuenta = "CUENTA EN DOLARES", .cat = "1103",
                        .catPrima = "1104", .mon = "US$"});
    ejecutar("update bancos_cuentas set cta_chk_numero = 10");
    prueba::deudaCxp(c(), {.tdo = "CO", .cxp = 3, .monto = 100.10});
    ejecutar("update transacciones_cxp set mon_codigo = 'US$', mon_tasa = 58.7325"
             " where tdo_codigo = 'CO' and cxp_codigo = 3");
    struct Caso {
        std::string nombre;
        QString cta, mon;
        double tasa;
        qint64 aplicado;  // cents of the request's currency
        QList<std::pair<qint64, qint64>> lineas;  // debit and credit cents
    };
    for (const Caso& k : {Caso{"peso request", "100", "RD$", 1, 587912, {{587912, 0}, {0, 587912}}},
                          Caso{"dollar request", "200", "US$", 58.7325, 10010,
                               {{587912, 0}, {0, 10010}, {0, 577902}}}}) {
        // The payable is looked up again for the second request, after the first one's check was
        // made, and must still be found.
        const auto doc = BuscarDocumentoSuplidor(c(), "01", "S1", "01", "CO", 3);
        ASSERT_TRUE(doc);
        SolicitudCheque s = solicitud();
        s.cta_numero = k.cta;
        s.mon_codigo = k.mon;
        s.mon_tasa = k.tasa;
        s.documentos = {*doc};
        // The applied amount is in the document's own currency, 100.10 dollars, even when the
        // request is in pesos. SumaAplicada converts it to the request's currency: 100.10 x
        // 58.7325 = 5,879.12.
        s.documentos[0].aplicado = 100.10;
        EXPECT_EQ(num::centavos(SumaAplicada(s.documentos, k.mon, k.tasa)), k.aplicado) << k.nombre;
        s.monto = k.aplicado / 100.0;
        // The empty list asks for a full proposal. In the dollar request the debit of 5,879.12 is
        // balanced by 100.10 on the bank account plus 5,779.02 on the premium account.
        s.contables = ProponerLineasSolicitud(EntradaPropuestaSolicitudDe(c(), s), {});
        QList<std::pair<qint64, qint64>> lineas;
        for (const LineaContableBanco& l : s.contables)
            lineas.append({num::centavos(l.debito), num::centavos(l.credito)});
        EXPECT_EQ(lineas, k.lineas) << k.nombre;
        GrabadorSolicitudCheque g;
        ASSERT_TRUE(g.grabar(c(), s, "01")) << k.nombre << ": " << g.error().toStdString();
        const auto leida = CargarSolicitudCheque(c(), {"B1", k.cta, s.bat_numero});
        ASSERT_TRUE(leida);
        ASSERT_EQ(leida->documentos.size(), 1);
        EXPECT_EQ(leida->documentos[0].mon_codigo, "US$") << k.nombre;
        EXPECT_EQ(num::centavos(SumaAplicada(leida->documentos, k.mon, k.tasa)), k.aplicado)
            << k.nombre << ", read back";
        qint64 cheque = 0;
        ASSERT_TRUE(AprobarSolicitudCheque(c(), {"B1", k.cta, s.bat_numero}, "01", &cheque))
            << k.nombre;
        // The check's document line keeps US$ and 100.10 for the peso request too. It records what
        // is settled on the payable, not what the check pays.
        EXPECT_EQ(contar("bancos_transacciones_detalle",
                         QString("bat_tipo = 'CHK' and cta_numero = '%1' and bat_numero = %2"
                                 " and mon_codigo = 'US$' and btd_monto = 100.10")
                             .arg(k.cta)
                             .arg(cheque)),
                  1)
            << k.nombre;
    }
}

// A check approved from a request with a due date keeps it when the register saves it again.
TEST_P(AprobacionSolicitudes, ChequeAprobadoConservaSuVencimientoAlGrabarse)
{
    SolicitudCheque s = solicitud(845.60);
    s.fecha_vence = QDate(2025, 8, 15);
    bool ok = false;
    const qint64 cheque = aprobar(escribir(s), &ok);
    ASSERT_TRUE(ok);
    auto t = CargarTransaccionBanco(c(), "01", "B1", "100", "CHK", cheque);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->fecha_vence, QDate(2025, 8, 15));
    // A pair of lines typed on it; the supplier's line still carries what its row settles.
    for (const char* cat : {"2109", "6109"}) prueba::cuentaContable(c(), cat);
    // The added pair balances itself, 15 against 15, so the check's totals still agree and the
    // save is not refused for that.
    t->contables << BaseBancos::linea("2109", 15, 0) << BaseBancos::linea("6109", 0, 15);
    GrabadorTransaccionBanco g;
    g.registroCheques = true;
    g.automatica = "S";
    ASSERT_TRUE(g.grabar(c(), *t)) << g.error().toStdString();
    EXPECT_EQ(contar("bancos_detalle_contable",
                     "bat_numero = " + QString::number(cheque) + " and cat_codigo = '2109'"),
              1);
    EXPECT_EQ(columnaCheque(cheque, "bat_ind_futurista"), "S");
    db::Query q(c());
    q.sql("select bat_fecha_vence from bancos_transacciones where bat_tipo = 'CHK'")
        .sql("   and bat_numero = :n")
        .bind("n", cheque)
        .open();
    EXPECT_EQ(q.date("bat_fecha_vence"), QDate(2025, 8, 15));
}

// The typed check number moves no counter; one already stored refuses the request after the
// NCF and form draws, which the rollback gives back.
TEST_P(AprobacionSolicitudes, ChequeTecleadoYFalloTrasLosContadores)
{
    ejecutar("update bancos_cuentas set cta_chk_numero = 10, cta_formulario_numero = 100");
    SolicitudCheque s = solicitud();
    s.chk_numero = 55;
    s.ncf_codigo = "B01";
    // escribir leaves s without a number, so the second call stores a separate request. Both ask
    // for check 55, and the second approval will collide with it.
    const qint64 a = escribir(s);
    const qint64 b = escribir(s);
    bool ok = false;
    EXPECT_EQ(aprobar(a, &ok), 55);
    ASSERT_TRUE(ok);
    // The check counter stays at 10 because 55 was typed, but the form goes from 100 to 101 and
    // the NCF from 41 to 42.
    EXPECT_EQ(contador("cta_chk_numero"), 10);
    EXPECT_EQ(contador("cta_formulario_numero"), 101);
    EXPECT_EQ(columnaCheque(55, "bat_ncf"), "B0100000042");
    EXPECT_EQ(columnaCheque(55, "bat_numero_formulario"), "101");

    // The text of the refusal is checked too, so the exception is caught by hand. The failure line
    // is reached only if the approval did not throw.
    try {
        aprobar(b);
        ADD_FAILURE() << "aprobada";
    } catch (const Rechazo& e) {
        EXPECT_EQ(e.text(), kSckChequeExiste);
    }
    EXPECT_EQ(estadoSolicitud(b), "P");
    // 42 and 101 are what the first approval left. Without the rollback they would read 43 and
    // 102, and those numbers would be lost.
    EXPECT_EQ(secuenciaNcf(), "00000042");
    EXPECT_EQ(contador("cta_formulario_numero"), 101);
    EXPECT_EQ(contador("cta_chk_numero"), 10);
    EXPECT_EQ(contar("bancos_transacciones", "bat_tipo = 'CHK'"), 1);
}

// Forms per bank ("B") or per account (any other value); no NCF type takes no number.
TEST_P(AprobacionSolicitudes, FormularioPorNivelYSinNcf)
{
    // Only the counter that each bank should use starts at 100: the bank's own for B2, the
    // account's for B3.
    prueba::banco(c(), {.ban = "B2", .cta = "200", .secuencia = "B", .formularioBanco = 100});
    prueba::banco(c(), {.ban = "B3", .cta = "300", .secuencia = "", .formularioCuenta = 100});
    struct Caso {
        QString ban, cta, tabla;
    };
    // Each query reads the counter expected to move, so a form number drawn at the wrong level
    // would leave it at 100.
    for (const Caso& k : {Caso{"B2", "200", "select ban_numero_formulario as n from bancos"
                                            " where ban_codigo = 'B2'"},
                          Caso{"B3", "300", "select cta_formulario_numero as n from bancos_cuentas"
                                            " where ban_codigo = 'B3'"}}) {
        SolicitudCheque s = solicitud();
        s.ban_codigo = k.ban;
        s.cta_numero = k.cta;
        const qint64 n = escribir(s);
        qint64 cheque = 0;
        ASSERT_TRUE(AprobarSolicitudCheque(c(), {k.ban, k.cta, n}, "01", &cheque)) << k.ban.toStdString();
        EXPECT_EQ(cheque, 1);
        EXPECT_EQ(valor(k.tabla), 101) << k.ban.toStdString();
        db::Query q(c());
        q.sql("select bat_numero_formulario, bat_ncf from bancos_transacciones")
            .sql(" where ban_codigo = :b and bat_numero = 1")
            .bind("b", k.ban)
            .open();
        EXPECT_EQ(q.integer("bat_numero_formulario"), 101);
        EXPECT_EQ(q.str("bat_ncf").trimmed(), "");
    }
    // The NCF counter still reads its starting value after both approvals, as neither request
    // names a type.
    EXPECT_EQ(secuenciaNcf(), "00000041");
}

// An NCF type without a counter fails the approval with the draw's text.
TEST_P(AprobacionSolicitudes, TipoNcfSinContador)
{
    prueba::insertarFila(c(), "comprobantes_fiscales",
                 {{"cia_codigo", "01"}, {"ncf_codigo", "B14"}, {"ncf_descripcion", "ESPECIAL"}});
    SolicitudCheque s = solicitud();
    s.ncf_codigo = "B14";
    const qint64 n = escribir(s);
    // This failure arrives as an exception, unlike a request that is no longer pending, for which
    // the call returns false. The request stays 'P' and can be approved later.
    EXPECT_THROW(aprobar(n), Rechazo);
    EXPECT_EQ(estadoSolicitud(n), "P");
    EXPECT_EQ(contar("bancos_transacciones"), 0);
}

// Rejecting turns the request, its document lines and its accounting lines to 'R'. It makes no
// check and draws neither a check number nor an NCF, and the other pending request is left alone.
TEST_P(AprobacionSolicitudes, RechazoSoloCambiaEstados)
{
    const qint64 n = escribir(solicitud());
    const qint64 otra = escribir(solicitud());
    RechazarSolicitudesCheque(c(), {{"B1", "100", n}});
    EXPECT_EQ(estadoSolicitud(n), "R");
    EXPECT_EQ(estadoSolicitud(otra), "P");
    EXPECT_EQ(contar("solicitud_cheques_detalle", "btd_estado = 'R'"), 1);
    EXPECT_EQ(contar("solicitud_cheques_det_contable", "bdc_estado = 'R'"), 2);
    EXPECT_EQ(contar("bancos_transacciones"), 0);
    EXPECT_EQ(contador("cta_chk_numero"), 0);
    EXPECT_EQ(secuenciaNcf(), "00000041");
    // Rejected, it cannot be approved any more.
    bool ok = true;
    // ok starts as true, so the false checked next must come from this call.
    aprobar(n, &ok);
    EXPECT_FALSE(ok);
}

// Two workstations approving the same request make one check.
TEST_P(AprobacionSolicitudes, DosConexionesUnSoloCheque)
{
    const qint64 n = escribir(solicitud());
    // The parameters are copied before the threads start, so each thread can open its own
    // connection and c() is not used by two threads at once.
    const db::ConnectionParams params = c().params();
    std::mutex m;
    int aprobadas = 0;
    QStringList errores;
    std::vector<std::thread> hilos;
    for (int i = 0; i < 2; ++i) {
        // i is captured by value because the loop changes it while the thread runs. The rest is
        // captured by reference, which holds only because both threads are joined before those
        // locals go away.
        hilos.emplace_back([&, i] {
            try {
                db::Connection cx(QString("aprobador_%1").arg(i));
                cx.open(params);
                const bool ok = AprobarSolicitudCheque(cx, {"B1", "100", n}, "01");
                // The lock is taken after the approval returns, so the mutex protects only the
                // shared results and does not serialize the two approvals under test.
                std::lock_guard<std::mutex> l(m);
                if (ok) ++aprobadas;
            } catch (const db::Error& e) {
                // Errors are collected here because an exception leaving a std::thread's function
                // ends the whole program. The test expects none: the losing workstation must get a
                // plain false.
                std::lock_guard<std::mutex> l(m);
                errores << e.text();
            }
        });
    }
    // Once both threads are joined, the results can be read without the lock.
    for (auto& h : hilos) h.join();
    EXPECT_TRUE(errores.isEmpty()) << errores.join("; ").toStdString();
    EXPECT_EQ(aprobadas, 1);
    EXPECT_EQ(contar("bancos_transacciones", "sol_numero = " + QString::number(n)), 1);
    EXPECT_EQ(contador("cta_chk_numero"), 1);
}

// ---- Printing ----

class ImpresionSolicitudes : public BaseSolicitudes {
protected:
    // Renders the report for PDF and returns its trimmed texts in page order, so tests can look
    // for whole strings. With alto given, it also hands back the page height.
    static QStringList textos(report::Report& r, double* alto = nullptr)
    {
        const report::Document d = r.generate(report::Device::Pdf);
        if (alto) *alto = d.pageSize.height();
        QStringList t;
        for (int p = 0; p < d.pageCount(); ++p)
            for (const QString& x : d.texts(p)) t << x.trimmed();
        return t;
    }
};
QUIMBO_EN_MOTORES(ImpresionSolicitudes);

TEST_P(ImpresionSolicitudes, ComprobanteConLineasFusionadas)
{
    // The two debits to 2101, 600 and 400, are stored as separate lines but must print as one,
    // which is why the account is expected exactly once.
    SolicitudCheque s = solicitud(1000);
    s.contables = {linea("2101", 600, 0), linea("2101", 400, 0), linea("1101", 0, 1000)};
    const qint64 n = escribir(s);
    // media selects the half page: 139.7 mm is half of the 279.4 mm height of a letter sheet.
    for (const auto& [media, alto] : {std::pair{true, 139.7}, std::pair{false, 279.4}}) {
        QStringList t;
        double h = 0;
        // The callback receives the report in place of the normal output. The texts are taken
        // inside it, so nothing depends on the report living longer than the call.
        ASSERT_TRUE(ImprimirSolicitudCheque(c(), "B1", "100", QString::number(n), media, nullptr,
                                            [&](report::Report& r) { t = textos(r, &h); }));
        EXPECT_NEAR(h, alto, 0.5);
        EXPECT_TRUE(t.contains("SOLICITUD DE CHEQUE"));
        EXPECT_TRUE(t.contains("SUPLIDOR S1"));
        EXPECT_TRUE(t.contains("1,000.00"));
        EXPECT_EQ(t.count("2101"), 1);
        EXPECT_EQ(t.count("1101"), 1);
        for (const char* x : {"Revisado Por", "Autorizado Por", "Realizado Por", "ADMIN"})
            EXPECT_TRUE(t.contains(x)) << x;
    }
    struct Caso {
        QString ban, numero, mensaje;
    };
    for (const Caso& k : {Caso{"", "1", kBcoFaltaBanco}, Caso{"B1", "", "Debe especificar un número de cheque."},
                          Caso{"B1", "77", kSckChequeNoEncontrado}}) {
        (*mensajes)->clear();
        // The flag shows that a refused print never reaches the callback, besides returning false
        // and giving its single message.
        bool presentado = false;
        EXPECT_FALSE(ImprimirSolicitudCheque(c(), k.ban, "100", k.numero, true, nullptr,
                                             [&](report::Report&) { presentado = true; }));
        EXPECT_FALSE(presentado);
        EXPECT_EQ((*mensajes)->texts(), QStringList{k.mensaje});
    }
    EXPECT_EQ(TituloSolicitudCheque("DEB"), "SOLICITUD DE DEBITO");
}

TEST_P(ImpresionSolicitudes, RevisionPorEstadoYConcepto)
{
    SolicitudCheque s = solicitud(100);
    s.concepto = "ANTICIPO DE MATERIALES";
    const qint64 pendiente = escribir(s);
    s.concepto = "PAGO DE ALQUILER";
    const qint64 aprobada = escribir(s);
    s.concepto = "PAGO DE LUZ";
    // Set after the first two saves, so only the third request asks for check 77, the number
    // looked for in the printed column further down.
    s.chk_numero = 77;
    const qint64 rechazada = escribir(s);
    ASSERT_TRUE(AprobarSolicitudCheque(c(), {"B1", "100", aprobada}, "01"));
    RechazarSolicitudesCheque(c(), {{"B1", "100", rechazada}});

    // Returns the request numbers in the order the rows are read, so the comparisons below also
    // fix the order of the review.
    auto numeros = [&](EstadoRevisionSolicitud e, const QString& concepto) {
        CriterioRevisionSolicitudes k;
        k.ban_codigo = "B1";
        k.cta_numero = "100";
        k.estado = e;
        k.concepto = concepto;
        QList<qint64> r;
        const report::Data d = LeerRevisionSolicitudes(c(), k);
        for (int i = 0; i < d.rowCount(); ++i) r << d.value(i, "bat_numero").toLongLong();
        return r;
    };
    using E = EstadoRevisionSolicitud;
    // Todas leaves out the rejected request, which has to be asked for by its own state. The
    // concept filter matches part of the text regardless of case, as "alquiler" finds "PAGO DE
    // ALQUILER", and it combines with the state.
    EXPECT_EQ(numeros(E::Todas, {}), QList<qint64>({pendiente, aprobada}));
    EXPECT_EQ(numeros(E::Pendientes, {}), QList<qint64>({pendiente}));
    EXPECT_EQ(numeros(E::Aprobadas, {}), QList<qint64>({aprobada}));
    EXPECT_EQ(numeros(E::Rechazadas, {}), QList<qint64>({rechazada}));
    EXPECT_EQ(numeros(E::Todas, "alquiler"), QList<qint64>({aprobada}));
    EXPECT_EQ(numeros(E::Rechazadas, "de luz"), QList<qint64>({rechazada}));

    CriterioRevisionSolicitudes k;
    k.ban_codigo = "B1";
    k.cta_numero = "100";
    k.estado = E::Rechazadas;
    // The criterion sets no dates here. The two passed to the report serve as text for its heading
    // and do not narrow the rows.
    auto r = CrearReporteRevisionSolicitudes(LeerRevisionSolicitudes(c(), k), "01/04/2026",
                                             "30/04/2026");
    const QStringList t = textos(*r);
    EXPECT_TRUE(t.contains("REPORTE DE SOLICITUD(ES) DE CHEQUES"));
    EXPECT_TRUE(t.contains("DESDE EL 01/04/2026 HASTA EL 30/04/2026"));
    EXPECT_TRUE(t.contains("CUENTA No.:"));
    EXPECT_FALSE(t.contains("PAGO DE ALQUILER"));
    // The check number in its column, right after the request's concept.
    EXPECT_EQ(prueba::trasEtiqueta(t, "PAGO DE LUZ"), "77");
    EXPECT_TRUE(t.contains("100.00"));
}

// What the review of requests prints, pinned from it as it read every column of its rows:
// a pending request and an approved one with its check, every state but rejected.
TEST_P(ImpresionSolicitudes, RevisionPrintsAsPinned)
{
    SolicitudCheque s = solicitud(1250.75);
    s.concepto = "ANTICIPO DE MATERIALES";
    escribir(s);
    s = solicitud(300);
    s.concepto = "PAGO DE ALQUILER";
    s.fecha = QDate(2026, 4, 3);
    s.chk_numero = 41;
    const qint64 aprobada = escribir(s);
    ASSERT_TRUE(AprobarSolicitudCheque(c(), {"B1", "100", aprobada}, "01"));
    // The state is left at its default, so the approved request is listed next to the pending one.
    CriterioRevisionSolicitudes k;
    k.ban_codigo = "B1";
    k.cta_numero = "100";
    auto r = CrearReporteRevisionSolicitudes(LeerRevisionSolicitudes(c(), k), "01/04/2026",
                                             "30/04/2026");
    // The fingerprint depends on what is printed, so changing an amount, date, concept or check
    // number above, or the report's layout, calls for a new pinned value. A mismatch prints the
    // extracted text to show what came out.
    const auto [huella, texto] = prueba::huellaPdf(*r);
    EXPECT_EQ(huella, "81586323a93ea5e3") << texto.toStdString();
}

}  // namespace
