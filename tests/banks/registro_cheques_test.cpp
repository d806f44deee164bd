/*
 * Runs the check register's save against a database and reads back what it left: the check and
 * form numbers, the NCF, the log entries and the counters behind them. Most tests take a check and
 * a saver from the fixture, call grabar, and compare the record it filled in with the stored rows.
 * A refused or failed save has to leave the counters alone, so those are read too. The last two
 * tests cover the accounting proposal and the pending supplier documents, which need no save.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "banks/bancos_reglas.h"
#include "banks/transaccionbanco.h"
#include "fixture_cheques.h"

namespace {

using prueba::BaseCheques;

class RegistroCheques : public BaseCheques {};
QUIMBO_EN_MOTORES(RegistroCheques);

TEST_P(RegistroCheques, NumeroAutomaticoSaltaTomadosYSinAutomaticoSeExige)
{
    // Check 1 already holds the first number while the account's counter is still behind it. The
    // save must step over it: 1 is taken, so the check gets 2 and the counter is left at 2, not at
    // 1.
    prueba::transaccionBanco(c(), {.tipo = "CHK", .numero = 1, .monto = 10});
    TransaccionBanco t = cheque();
    GrabadorTransaccionBanco g = grabador();
    ASSERT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
    EXPECT_EQ(t.bat_numero, 2);
    EXPECT_EQ(contador("cta_chk_numero"), 2);
    // One log entry, for the header; the document lines get neither log nor audit.
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'insertando' and tdo_codigo = 'CHK'"), 1);
    EXPECT_EQ(contar("bancos_transacciones_detalle",
                     "bat_tipo = 'CHK' and fecha_add is null and usr_codigo_add is null"),
              1);
    EXPECT_EQ(contar("bancos_transacciones", "bat_tipo = 'CHK' and bat_numero = 2 and "
                                             "bat_ind_transito_pagada = 'T' and bat_ind_impreso = "
                                             "'N' and usr_codigo_add = 'ADMIN' and fecha_add is not null"),
              1);

    // Any value but "S" with a blank number is refused before anything is written.
    for (const QString automatica : {"N", "X", ""}) {
        TransaccionBanco x = cheque();
        GrabadorTransaccionBanco h = grabador(automatica);
        EXPECT_FALSE(h.grabar(c(), x)) << automatica.toStdString();
        EXPECT_EQ(h.error(), kBcoFaltaNumeroTransaccion);
        EXPECT_EQ(h.campoError(), "bat_numero");
    }
    // The three refusals moved nothing: the counter is still at 2, the two checks are the one set
    // up first and the one saved, and the NCF sequence shows the single draw of that save, from
    // 00000007 to 00000008.
    EXPECT_EQ(contador("cta_chk_numero"), 2);
    EXPECT_EQ(contar("bancos_transacciones", "bat_tipo = 'CHK'"), 2);
    EXPECT_EQ(secuenciaNcf(), "00000008");
}

TEST_P(RegistroCheques, NumeroDeFormularioDelBancoODeLaCuenta)
{
    struct Caso {
        QString secuencia;
        qint64 esperado;
        qint64 banco;
        qint64 cuenta;
    };
    // Both counters start at 100. B takes 101 from the bank and leaves the account at 100, C does
    // the reverse, and the third case gives form 0 and moves neither.
    for (const Caso& k : {Caso{"B", 101, 101, 100}, Caso{"C", 101, 100, 101},
                          Caso{"", 0, 100, 100}}) {
        ejecutar("delete from bancos_detalle_contable");
        ejecutar("delete from bancos_transacciones_detalle");
        ejecutar("delete from bancos_transacciones");
        ejecutar("update bancos set ban_ind_secuencia_f = :s, ban_numero_formulario = 100",
                 {{"s", k.secuencia}});
        ejecutar("update bancos_cuentas set cta_formulario_numero = 100");
        TransaccionBanco t = cheque();
        GrabadorTransaccionBanco g = grabador();
        ASSERT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
        EXPECT_EQ(t.numero_formulario, k.esperado) << k.secuencia.toStdString();
        // A stored check saved again keeps its form number, the counters stay.
        auto l = CargarTransaccionBanco(c(), "01", "B1", "100", "CHK", t.bat_numero);
        ASSERT_TRUE(l.has_value());
        // The form number is wiped in memory before saving again, so for B and C the expected
        // value in the reload must have come from the stored row; a second draw would show as 102.
        l->numero_formulario = 0;
        GrabadorTransaccionBanco h = grabador();
        ASSERT_TRUE(h.grabar(c(), *l)) << h.error().toStdString();
        const auto r = CargarTransaccionBanco(c(), "01", "B1", "100", "CHK", t.bat_numero);
        EXPECT_EQ(r->numero_formulario, k.esperado) << k.secuencia.toStdString();
        db::Query q(c());
        q.sql("select b.ban_numero_formulario, k.cta_formulario_numero from bancos b, bancos_cuentas k")
            .sql(" where k.cia_codigo = b.cia_codigo and k.ban_codigo = b.ban_codigo")
            .open();
        EXPECT_EQ(q.integer("ban_numero_formulario"), k.banco) << k.secuencia.toStdString();
        EXPECT_EQ(q.integer("cta_formulario_numero"), k.cuenta) << k.secuencia.toStdString();
    }
}

TEST_P(RegistroCheques, DosConexionesNoCompartenChequeNiFormulario)
{
    ejecutar("update bancos set ban_ind_secuencia_f = 'C'");
    ejecutar("update bancos_cuentas set cta_formulario_numero = 0");
    // Three stations of five checks each make 15 saves against one account, with the form counter
    // starting at 0 like the check counter, so both series must come out as 1 to 15.
    constexpr int kEstaciones = 3;
    constexpr int kCheques = 5;
    const db::ConnectionParams params = c().params();
    std::mutex m;
    QList<qint64> numeros, formularios;
    QStringList errores;
    std::vector<std::thread> hilos;
    for (int i = 0; i < kEstaciones; ++i) {
        // Each thread opens its own connection under its own name; the index is captured by value
        // because the loop goes on changing it.
        hilos.emplace_back([&, i] {
            try {
                db::Connection cx(QString("estacion_cheque_%1").arg(i));
                cx.open(params);
                for (int n = 0; n < kCheques; ++n) {
                    TransaccionBanco t = cheque(1);
                    t.documentos.clear();
                    t.beneficiario_codigo.clear();
                    t.ncf_codigo.clear();
                    GrabadorTransaccionBanco g = grabador();
                    if (!g.grabar(cx, t)) throw db::Error(g.error());
                    // Taken only after the save has returned: the lock guards the result lists,
                    // and holding it earlier would line the saves up and leave no contention to
                    // test.
                    std::lock_guard<std::mutex> l(m);
                    numeros << t.bat_numero;
                    formularios << t.numero_formulario;
                }
            } catch (const db::Error& e) {
                // Leaving the try block has already released its lock, so taking the same mutex
                // here cannot block on itself.
                std::lock_guard<std::mutex> l(m);
                errores << e.text();
            }
        });
    }
    for (auto& h : hilos) h.join();
    ASSERT_TRUE(errores.isEmpty()) << errores.join("; ").toStdString();
    // The stations finish in no fixed order, so the values are sorted first. Position k must then
    // hold k + 1: a number given twice or skipped would break the run.
    std::sort(numeros.begin(), numeros.end());
    std::sort(formularios.begin(), formularios.end());
    ASSERT_EQ(numeros.size(), kEstaciones * kCheques);
    for (int k = 0; k < numeros.size(); ++k) {
        EXPECT_EQ(numeros[k], k + 1);
        EXPECT_EQ(formularios[k], k + 1);
    }
}

TEST_P(RegistroCheques, NcfTomadoEnElGrabadoYDevueltoSiFalla)
{
    // A save failing after the NCF was drawn gives back the NCF, the number and the form.
    ejecutar("update bancos set ban_ind_secuencia_f = 'B', ban_numero_formulario = 100");
    {
        TransaccionBanco t = cheque();
        GrabadorTransaccionBanco g = grabador();
        // The hook throws when the save reports its Contables step, by which time the NCF, the
        // check number and the form have been drawn. grabar turns the exception into a false
        // result.
        g.trasPaso = [](GrabadorTransaccionBanco::Paso p) {
            if (p == GrabadorTransaccionBanco::Paso::Contables) throw db::Error("falla de prueba");
        };
        EXPECT_FALSE(g.grabar(c(), t));
        // The record in memory is undone as well as the tables, so the caller is not left holding
        // a number or an NCF that was not stored.
        EXPECT_EQ(t.bat_numero, 0);
        EXPECT_TRUE(t.ncf.isEmpty());
        EXPECT_EQ(secuenciaNcf(), "00000007");
        EXPECT_EQ(contador("cta_chk_numero"), 0);
        EXPECT_EQ(contar("bancos", "ban_numero_formulario = 100"), 1);
        EXPECT_EQ(contar("bancos_transacciones"), 0);
        EXPECT_EQ(contar("proceso_ejecutado"), 0);
    }
    TransaccionBanco t = cheque();
    GrabadorTransaccionBanco g = grabador();
    ASSERT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
    EXPECT_EQ(t.ncf, kTipoNcfCheque + "00000008");
    EXPECT_EQ(ncfGuardado(t.bat_numero), kTipoNcfCheque + "00000008");

    // Saved again by another user: the NCF and the registration audit stay.
    db::Query a(c());
    a.sql("select fecha_add from bancos_transacciones where bat_tipo = 'CHK'").open();
    const QDateTime registro = a.dateTime("fecha_add");
    gs_usr_codigo = "OTRO";
    auto l = CargarTransaccionBanco(c(), "01", "B1", "100", "CHK", t.bat_numero);
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->usr_codigo_add, "ADMIN");
    // The NCF changed on the loaded record must be ignored while the new beneficiary is stored,
    // which shows that the save did update the row and chose what to keep.
    l->ncf = "CAMBIADO";
    l->ncf_codigo = kTipoNcfCheque;
    l->beneficiario = "OTRO NOMBRE";
    GrabadorTransaccionBanco h = grabador();
    ASSERT_TRUE(h.grabar(c(), *l)) << h.error().toStdString();
    EXPECT_EQ(ncfGuardado(t.bat_numero), kTipoNcfCheque + "00000008");
    EXPECT_EQ(secuenciaNcf(), "00000008");
    EXPECT_EQ(contar("bancos_transacciones",
                     "usr_codigo_add = 'ADMIN' and bat_beneficiario = 'OTRO NOMBRE'"),
              1);
    db::Query b(c());
    b.sql("select fecha_add from bancos_transacciones where bat_tipo = 'CHK'").open();
    EXPECT_EQ(b.dateTime("fecha_add"), registro);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'modificando' and tdo_codigo = 'CHK'"), 1);
}

TEST_P(RegistroCheques, NcfFaltanteOLocalidadSinNcf)
{
    // No class for the type: the draw's own text, nothing written, nothing consumed.
    ejecutar("delete from clases_documentos");
    TransaccionBanco t = cheque();
    GrabadorTransaccionBanco g = grabador();
    EXPECT_FALSE(g.grabar(c(), t));
    EXPECT_FALSE(g.error().isEmpty());
    EXPECT_FALSE((*mensajes)->last().startsWith(kBcoCancelado)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("bancos_transacciones"), 0);
    EXPECT_EQ(contador("cta_chk_numero"), 0);

    // A location that issues no NCF saves the check with an empty one.
    ejecutar("update localidades set loc_ind_ncf = 'N'");
    // The document classes are still deleted here, and a draw would fail as it did above, so this
    // save passing shows that none was attempted.
    TransaccionBanco x = cheque();
    GrabadorTransaccionBanco h = grabador();
    ASSERT_TRUE(h.grabar(c(), x)) << h.error().toStdString();
    EXPECT_EQ(ncfGuardado(x.bat_numero), "");
}

// A check of the register debits the supplier with what its rows settle, as a transfer: with
// nothing applied yet its amount, so the proposal balances; a peso check of 1,000.00 applying
// 900.00 leaves the 100.00 no row applies unbalanced, for the save to refuse. In dollars from a
// dollar account, USD 100.10 booked at 58.7325 (5,879.12) leave it at face value and its premium
// account with the rest.
TEST_P(RegistroCheques, PropuestaDelChequeDebitaElSuplidorConLoQueSaldan)
{
    EntradaPropuesta e;
    e.monto = 1000;
    e.bat_tipo = "CHK";
    e.registroCheque = true;
    e.hayCuenta = true;
    e.tasa = 1;
    e.catBanco = "1101";
    e.catPrimaCuenta = "1102";
    e.catDiferencia = "4201";
    e.catSuplidor = "2101";
    e.mon_transaccion = gs_mon_codigo;
    e.loc_codigo = "01";
    auto resumen = [](const PropuestaContable& p) {
        QStringList r;
        for (const LineaContableBanco& l : p.lineas)
            r << l.cat_codigo + (l.debito > 0 ? " D " + QString::number(l.debito)
                                               : " C " + QString::number(l.credito));
        return r.join(", ");
    };
    EXPECT_EQ(resumen(ProponerLineasContables(e, {})), "2101 D 1000, 1101 C 1000");
    e.documentos = {fila(1000, 1000, 0, gs_mon_codigo)};
    EXPECT_EQ(resumen(ProponerLineasContables(e, {})), "2101 D 1000, 1101 C 1000");
    e.documentos = {fila(900, 900, 0, gs_mon_codigo)};
    EXPECT_EQ(resumen(ProponerLineasContables(e, {})), "2101 D 900, 1101 C 1000");
    e.monedaExtranjera = true;
    e.mon_transaccion = "US";
    // 100.10 x 58.7325 = 5,879.12 once rounded to cents, the supplier's debit. The bank account
    // 1101 takes 100.10 and 1102 the remaining 5,779.02, and the two credits add up to the debit.
    e.monto = 100.10;
    e.tasa = 58.7325;
    e.documentos = {fila(100.10, 100.10, 0, "US", 58.7325)};
    const PropuestaContable p = ProponerLineasContables(e, {});
    EXPECT_EQ(resumen(p), "2101 D 5879.12, 1101 C 100.1, 1102 C 5779.02");
    EXPECT_EQ(TotalizarLineas(p.lineas).debito, TotalizarLineas(p.lineas).credito);
}

TEST_P(RegistroCheques, PendientesDeTodasLasLocalidades)
{
    prueba::localidad(c(), "02");
    prueba::deudaCxp(c(), {.tdo = "CO", .cxp = 1, .monto = 400, .loc = "02"});
    // A grid row of location 01 does not count against the document of location 02.
    DocumentoBanco enGrilla;
    // Same type and number as the debt of 400 just made in location 02, with more applied than it
    // owes: matching without the location would wipe it from the list.
    enGrilla.loc_codigo = "01";
    enGrilla.tdo_codigo = "CO";
    enGrilla.cxp_codigo = 1;
    enGrilla.aplicado = 1000;
    const QList<DocumentoBanco> p =
        DocumentosPendientesSuplidor(c(), "01", "01", "S1", {enGrilla}, true);
    QStringList r;
    for (const DocumentoBanco& d : p)
        r << d.loc_codigo + "/" + d.tdo_codigo + QString::number(d.cxp_codigo) + d.pag_codigo + "=" +
                 QString::number(d.pendiente);
    // The parts are joined without a separator: CO201 is type CO, document 2 and pag_codigo 01.
    // 02/CO1 shows no pag_codigo and keeps its full 400.
    EXPECT_EQ(r.join(", "), "01/CO201=150, 01/CO202=150, 02/CO1=400");
    // The entry screen keeps to its location.
    EXPECT_EQ(DocumentosPendientesSuplidor(c(), "01", "01", "S1", {enGrilla}).size(), 2);
}

}  // namespace
