/*
 * Exercises bank transactions from the drawing of their number to the saved rows. The rules that
 * need no database, which propose accounting lines, total them and apply documents, are fed plain
 * structures; numbering, pending documents and saving run on the connection of the BaseBancos
 * fixture, with the counters kept in the bank and account rows. A save draws the number, writes
 * header, documents and lines as one unit, and the loader reads them back for comparison. Tests
 * that depend on the base currency set the global gs_mon_codigo and restore it on leaving.
 */
#include <gtest/gtest.h>

#include <QScopedValueRollback>
#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>

#include "banks/bancos_reglas.h"
#include "banks/transaccionbanco.h"
#include "core/cambio.h"
#include "core/context/globals.h"
#include "support/rechazo.h"
#include "fixture_bancos.h"
#include "platform/ui/numeros.h"

namespace {

using prueba::BaseBancos;

// ---- Numbering ----

class NumeracionBancos : public BaseBancos {};
QUIMBO_EN_MOTORES(NumeracionBancos);

TEST_P(NumeracionBancos, SaltaNumerosTomadosYArrancaDeUnContadorNulo)
{
    // These two rows are put in without moving the deposit counter, which still says 4. The next
    // draw must therefore step over 5 and 6 and give 7.
    prueba::transaccionBanco(c(), {.tipo = "DPT", .numero = 5});
    prueba::transaccionBanco(c(), {.tipo = "DPT", .numero = 6});
    struct Caso {
        QString tipo;
        QString columna;
        qint64 numero;
    };
    // Deposits: counter 4 with 5 and 6 taken; transfers: counter null; debits: counter 0.
    for (const Caso& k : {Caso{"DPT", "cta_dpt_numero", 7}, Caso{"TRA", "cta_tra_numero", 1},
                          Caso{"DEB", "cta_deb_numero", 1}, Caso{"DPT", "cta_dpt_numero", 8}}) {
        // The draw belongs to the caller's transaction, and the counter is read after the commit.
        // No row is inserted for number 7, yet the last case gets 8: it is the moved counter that
        // uses a number up, not the saved transaction.
        db::Transaction t(c());
        EXPECT_EQ(SiguienteNumeroTransaccionBanco(c(), "01", "B1", "100", k.tipo), k.numero)
            << k.tipo.toStdString();
        t.commit();
        EXPECT_EQ(contador(k.columna), k.numero) << k.tipo.toStdString();
    }
    EXPECT_THROW(SiguienteNumeroTransaccionBanco(c(), "01", "B1", "999", "DPT"), Rechazo);
    EXPECT_THROW(SiguienteNumeroTransaccionBanco(c(), "01", "B1", "100", "XYZ"), Rechazo);
}

TEST_P(NumeracionBancos, DosConexionesNoCompartenNumero)
{
    constexpr int kEstaciones = 3;
    constexpr int kNumeros = 10;
    const db::ConnectionParams params = c().params();
    std::mutex m;
    QList<qint64> numeros;
    QStringList errores;
    std::vector<std::thread> hilos;
    for (int i = 0; i < kEstaciones; ++i) {
        hilos.emplace_back([&, i] {
            try {
                // Every thread opens a connection under its own name, so the draws compete in the
                // database and not inside one session.
                db::Connection cx(QString("estacion_banco_%1").arg(i));
                cx.open(params);
                for (int n = 0; n < kNumeros; ++n) {
                    // Draw, insert and commit form one unit, and the number is noted only once it
                    // is committed. If two stations could read the same counter value before
                    // either commits, both would leave with the same number.
                    db::Transaction t(cx);
                    const qint64 x = SiguienteNumeroTransaccionBanco(cx, "01", "B1", "100", "TRA");
                    prueba::transaccionBanco(cx, {.tipo = "TRA", .numero = x});
                    t.commit();
                    std::lock_guard<std::mutex> l(m);
                    numeros << x;
                }
            } catch (const db::Error& e) {
                // An exception that escapes a thread function ends the whole program, so database
                // errors are kept as text and checked after the joins. The mutex covers both
                // lists, which all the threads write.
                std::lock_guard<std::mutex> l(m);
                errores << e.text();
            }
        });
    }
    for (auto& h : hilos) h.join();
    ASSERT_TRUE(errores.isEmpty()) << errores.join("; ").toStdString();
    std::sort(numeros.begin(), numeros.end());
    ASSERT_EQ(numeros.size(), kEstaciones * kNumeros);
    // From a null counter, 3 stations x 10 draws must give exactly 1 to 30 once sorted. A repeated
    // number and a gap both break the match between position and value.
    for (int k = 0; k < numeros.size(); ++k) EXPECT_EQ(numeros[k], k + 1);
}

TEST_P(NumeracionBancos, NumeroDeFormularioSegunLaSecuenciaDelBanco)
{
    struct Caso {
        QString ban;
        QString secuencia;
        std::optional<qint64> propuesto;
        qint64 bancoDespues;
        qint64 cuentaDespues;
    };
    // Sequence B draws from the bank's counter and C from the account's; the third bank has no
    // sequence, so there is no number and both counters stay at 100.
    for (const Caso& k : {Caso{"BB", "B", 101, 101, 100}, Caso{"BC", "C", 101, 100, 101},
                          Caso{"BN", "", std::nullopt, 100, 100}}) {
        prueba::banco(c(), {.ban = k.ban, .secuencia = k.secuencia, .formularioBanco = 100,
                            .formularioCuenta = 100});
        // Proposing only looks: it answers 101 and the later take still gets 101. Were the
        // proposal to move the counter, the take would return 102.
        EXPECT_EQ(ProponerNumeroFormulario(c(), "01", k.ban, "100"), k.propuesto)
            << k.ban.toStdString();
        {
            db::Transaction t(c());
            EXPECT_EQ(TomarNumeroFormulario(c(), "01", k.ban, "100"), k.propuesto);
            t.commit();
        }
        db::Query q(c());
        // Both counters are read back, because a take from the wrong one would return the same
        // 101.
        q.sql("select b.ban_numero_formulario as nb, a.cta_formulario_numero as nc")
            .sql("  from bancos b join bancos_cuentas a on a.cia_codigo = b.cia_codigo")
            .sql("   and a.ban_codigo = b.ban_codigo where b.ban_codigo = :ban")
            .bind("ban", k.ban)
            .open();
        EXPECT_EQ(q.integer("nb"), k.bancoDespues) << k.ban.toStdString();
        EXPECT_EQ(q.integer("nc"), k.cuentaDespues) << k.ban.toStdString();
    }
}

// ---- Proposed accounting lines ----

struct LineaEsperada {
    QString cat;
    double debito;
    double credito;
};

// Gives each ledger account its own code, so that the code on a line tells which role it was
// given: 1101 the bank, 1102 the premium, 4201 the exchange difference, 1001 cash, 4105 discounts.
// The supplier and concept accounts are left for the cases to set.
EntradaPropuesta entrada(const QString& tipo, double monto)
{
    EntradaPropuesta e;
    e.monto = monto;
    e.bat_tipo = tipo;
    e.hayCuenta = true;
    e.cuentaBanco = "B1-100";
    e.catBanco = "1101";
    e.catPrimaCuenta = "1102";
    e.catDiferencia = "4201";
    e.catEfectivo = "1001";
    e.catDescuento = "4105";
    e.efectoDebito = "D";
    e.mon_transaccion = "RD$";
    e.loc_codigo = "01";
    return e;
}

// Compares in order, so a proposal with the right lines in another sequence fails. The size is
// asserted first to keep the indexes in range; that assert leaves only this helper, and the
// calling test goes on with its next case.
void esperarLineas(const PropuestaContable& p, const QList<LineaEsperada>& esperadas,
                   const std::string& caso)
{
    ASSERT_EQ(p.lineas.size(), esperadas.size()) << caso;
    for (int i = 0; i < esperadas.size(); ++i) {
        EXPECT_EQ(p.lineas[i].cat_codigo, esperadas[i].cat) << caso << " line " << i;
        EXPECT_DOUBLE_EQ(p.lineas[i].debito, esperadas[i].debito) << caso << " line " << i;
        EXPECT_DOUBLE_EQ(p.lineas[i].credito, esperadas[i].credito) << caso << " line " << i;
        EXPECT_EQ(p.lineas[i].loc_codigo, "01") << caso;
    }
}

TEST(PropuestaContableBanco, LineasPorTipoEfectoYMoneda)
{
    // The base currency is a global, and it decides what counts as foreign. The rollback object
    // puts the old value back even when an assert leaves the test early, so no other test inherits
    // it.
    const QScopedValueRollback<QString> base(gs_mon_codigo, "RD$");
    struct Caso {
        std::string nombre;
        EntradaPropuesta e;
        QList<LineaEsperada> lineas;
    };
    EntradaPropuesta tra = entrada("TRA", 1000);
    tra.catSuplidor = "2101";
    tra.documentos = {BaseBancos::fila(1000, 1000)};
    EntradaPropuesta traSinDocs = tra;
    // Without documents there is nothing to debit the supplier for: its line is proposed at zero
    // while the bank line already carries the 1,000, so the lines do not balance yet.
    traSinDocs.documentos.clear();
    EntradaPropuesta dpt = entrada("DPT", 500);
    EntradaPropuesta deb = entrada("DEB", 200);
    deb.catConcepto = "6001";
    EntradaPropuesta debA = deb;
    // This setting swaps the sides of both notes. With D a debit note credits the bank and a
    // credit note debits it; with A it is the other way round.
    debA.efectoDebito = "A";
    EntradaPropuesta cre = entrada("CRE", 200);
    cre.catConcepto = "6001";
    EntradaPropuesta creA = cre;
    creA.efectoDebito = "A";
    // USD 100.00 deposited at 58.25 into a dollar account: 5,825.00 of cash.
    EntradaPropuesta usd = entrada("DPT", 100);
    usd.monedaExtranjera = true;
    // The bank line holds the 100 dollars at face value and the premium account the rest of their
    // worth, 5,825 - 100 = 5,725. Together they match the cash line in pesos.
    usd.tasa = 58.25;
    usd.mon_transaccion = "US";
    // USD 10.00 of bank charges out of an account carrying its dollars at 58.1234: 581.23.
    EntradaPropuesta usdDeb = entrada("DEB", 10);
    usdDeb.catConcepto = "6001";
    usdDeb.monedaExtranjera = true;
    // The day's rate is deliberately different from the carried one, which must win: 10 x 58.1234
    // = 581.23, less the 10 at face value leaves 571.23 of premium. At 60 the charge would come
    // out as 600.
    usdDeb.tasa = 60;
    usdDeb.tasaLlevada = 58.1234;
    usdDeb.mon_transaccion = "US";
    EntradaPropuesta traDescuento = tra;  // 900 applied, 100 discount, amount 900
    // The amount drops along with the applied figure, because the discount is not money leaving
    // the bank: 900 + 100 = 1,000, the whole debt taken off the supplier.
    traDescuento.monto = 900;
    traDescuento.documentos = {BaseBancos::fila(1000, 900, 100)};
    const QList<Caso> casos = {
        {"transfer paying one document", tra, {{"2101", 1000, 0}, {"1101", 0, 1000}}},
        {"transfer before documents", traSinDocs, {{"2101", 0, 0}, {"1101", 0, 1000}}},
        {"deposit with cash account", dpt, {{"1101", 500, 0}, {"1001", 0, 500}}},
        {"debit note", deb, {{"1101", 0, 200}, {"6001", 200, 0}}},
        {"debit note, debit increases", debA, {{"1101", 200, 0}, {"6001", 0, 200}}},
        {"credit note", cre, {{"1101", 200, 0}, {"6001", 0, 200}}},
        {"credit note, debit increases", creA, {{"1101", 0, 200}, {"6001", 200, 0}}},
        {"foreign deposit: the pesos it is worth, no exchange difference",
         usd,
         {{"1101", 100, 0}, {"1102", 5725, 0}, {"1001", 0, 5825}}},
        {"foreign debit note: out at the rate its dollars are carried at",
         usdDeb,
         {{"1101", 0, 10}, {"1102", 0, 571.23}, {"6001", 581.23, 0}}},
        {"transfer with discount", traDescuento,
         {{"2101", 1000, 0}, {"1101", 0, 900}, {"4105", 0, 100}}},
    };
    for (const Caso& k : casos) esperarLineas(ProponerLineasContables(k.e, {}), k.lineas, k.nombre);

    const PropuestaContable p = ProponerLineasContables(tra, {});
    // A transfer shows its full amount as still to apply, even with a document of 1,000 in its
    // list; a deposit, two lines down, counts its 500 as applied at once.
    EXPECT_DOUBLE_EQ(p.pendienteAplicar, 1000);
    EXPECT_DOUBLE_EQ(p.aplicado, 0);
    EXPECT_DOUBLE_EQ(ProponerLineasContables(dpt, {}).aplicado, 500);

    // A dollar account without a premium account, and an exchange difference without its
    // account: refused, naming where each is set.
    usd.catPrimaCuenta.clear();
    EXPECT_EQ(prueba::rechazo([&] { ProponerLineasContables(usd, {}); }), TextoSinCuentaPrima("B1-100"));
    // 100 dollars booked at 58 and paid at 60 are 5,800 against 6,000 pesos. The 200 between them
    // need a difference line, and with no account for it the proposal is refused instead of left
    // unbalanced.
    EntradaPropuesta otraTasa = entrada("TRA", 100);
    otraTasa.catSuplidor = "2101";
    otraTasa.monedaExtranjera = true;
    otraTasa.tasa = 60;
    otraTasa.mon_transaccion = "US";
    otraTasa.documentos = {BaseBancos::fila(100, 100, 0, "US", 58)};
    otraTasa.catDiferencia.clear();
    EXPECT_EQ(prueba::rechazo([&] { ProponerLineasContables(otraTasa, {}); }),
              cambio::kSinCuentaDiferencia);
}

// Payments as the accounting tab proposes them: the supplier's line is what the documents were
// booked at for what they settle, the discount its own credit at that rate, the bank the amount
// at face value (a dollar account's premium what those dollars were carried at above it), the
// exchange difference what the part applied was booked at less what paid it. Worked here from the
// figures: 310.34 dollars booked at 58.7325 are 18,227.04, 10.01 of them 587.91; 300.33 paid at
// 58.7325 are 17,639.13.
TEST(PropuestaContableBanco, PagosConDescuentoCuadran)
{
    const QScopedValueRollback<QString> base(gs_mon_codigo, "RD$");
    struct Caso {
        std::string nombre;
        QString tipo;
        bool registro;
        double monto;
        DocumentoBanco fila;
        // A carried rate of 0 means none is known, and the transaction's rate is used: 300.33 x
        // 58.7325 = 17,639.13, less 300.33 at face value gives the 17,338.80 of premium.
        double tasa, tasaLlevada;
        QList<LineaEsperada> lineas;
        bool cuadra = true;
    };
    const QList<Caso> casos = {
        {"transfer of an invoice of 1,234.57 taking 92.59", "TRA", false, 1141.98,
         BaseBancos::fila(1234.57, 1141.98, 92.59), 1, 0,
         {{"2101", 1234.57, 0}, {"1101", 0, 1141.98}, {"4105", 0, 92.59}}},
        {"register check in pesos", "CHK", true, 1141.98, BaseBancos::fila(1234.57, 1141.98, 92.59), 1, 0,
         {{"2101", 1234.57, 0}, {"1101", 0, 1141.98}, {"4105", 0, 92.59}}},
        {"transfer in dollars at the rate they were booked at", "TRA", false, 300.33,
         BaseBancos::fila(310.34, 300.33, 10.01, "US", 58.7325), 58.7325, 0,
         {{"2101", 18227.04, 0}, {"1101", 0, 300.33}, {"1102", 0, 17338.80}, {"4105", 0, 587.91}}},
        {"register check in dollars", "CHK", true, 300.33, BaseBancos::fila(310.34, 300.33, 10.01, "US", 58.7325),
         58.7325, 0,
         {{"2101", 18227.04, 0}, {"1101", 0, 300.33}, {"1102", 0, 17338.80}, {"4105", 0, 587.91}}},
        // USD 100.00 booked at 57.50 (5,750.00), paid out of dollars carried at 58.7325 (5,873.25)
        // on a day of 60.00: 123.25 lost.
        {"dollars carried at another rate than the debt", "TRA", false, 100,
         BaseBancos::fila(100, 100, 0, "US", 57.5), 60, 58.7325,
         {{"2101", 5750, 0}, {"4201", 123.25, 0}, {"1101", 0, 100}, {"1102", 0, 5773.25}}},
        // A typed amount above what the documents apply is no part of theirs: the save refuses
        // the 0.10 left (unless an advance takes it).
        {"transfer typed above the applied", "TRA", false, 1000.10, BaseBancos::fila(1050.05, 1000, 50.05), 1, 0,
         {{"2101", 1050.05, 0}, {"1101", 0, 1000.10}, {"4105", 0, 50.05}}, false},
    };
    for (const Caso& k : casos) {
        EntradaPropuesta e = entrada(k.tipo, k.monto);
        e.catSuplidor = "2101";
        e.registroCheque = k.registro;
        e.documentos = {k.fila};
        // In this table a rate of 1 marks a peso payment; with another rate the payment is in
        // dollars.
        e.monedaExtranjera = k.tasa != 1;
        e.mon_transaccion = k.tasa != 1 ? "US" : "RD$";
        e.tasa = k.tasa;
        e.tasaLlevada = k.tasaLlevada;
        const PropuestaContable p = ProponerLineasContables(e, {});
        esperarLineas(p, k.lineas, k.nombre);
        const TotalesContables t = TotalizarLineas(p.lineas);
        // The totals are compared with no tolerance, so they must be the same double and not
        // merely close. In the last case the credits are 1,000.10 + 50.05 = 1,050.15 against a
        // debit of 1,050.05, which is the 0.10 left over.
        EXPECT_EQ(t.debito == t.credito, k.cuadra) << k.nombre;
    }
}

TEST(PropuestaContableBanco, LineasExistentesNuncaSeReemplazan)
{
    EntradaPropuesta e = entrada("DPT", 750);
    // The lines still say 500 while the amount is now 750. They must come back as they were, with
    // the flag for a new proposal off, or lines edited by hand would be lost each time the amount
    // changes.
    const QList<LineaContableBanco> antes = {BaseBancos::linea("1101", 500, 0),
                                             BaseBancos::linea("1001", 0, 500)};
    const PropuestaContable p = ProponerLineasContables(e, antes);
    EXPECT_FALSE(p.propuesta);
    esperarLineas(p, {{"1101", 500, 0}, {"1001", 0, 500}}, "amount left again");
    // No amount, or no account: nothing is proposed.
    EXPECT_TRUE(ProponerLineasContables(entrada("DPT", 0), {}).lineas.isEmpty());
    EntradaPropuesta sinCuenta = entrada("DPT", 10);
    sinCuenta.hayCuenta = false;
    EXPECT_TRUE(ProponerLineasContables(sinCuenta, {}).lineas.isEmpty());
}

// What the lines move on the bank account: the net of its ledger account's lines, on one side;
// nothing when it has no line, and nothing (the typed amount stands) when it is on both sides.
TEST(PropuestaContableBanco, MontoDeLaCuentaDelBancoEsElNetoDeUnLado)
{
    using L = QList<LineaContableBanco>;
    struct Caso {
        const char* nombre;
        L lineas;
        // The amount carries no sign: one credit of 512.37 and debits of 700.25 + 300.10 both come
        // out positive. An empty amount has two causes, and ambosLados tells them apart: lines on
        // both sides, or no line of the account at all.
        std::optional<double> monto;
        bool ambosLados;
    };
    const QList<Caso> casos = {
        {"un credito", {BaseBancos::linea("6105", 512.37, 0), BaseBancos::linea("1101", 0, 512.37)},
         512.37, false},
        {"dos debitos", {BaseBancos::linea("1101", 700.25, 0), BaseBancos::linea("1101", 300.10, 0),
                         BaseBancos::linea("4110", 0, 1000.35)},
         1000.35, false},
        {"de una cuenta a otra del mismo mayor",
         {BaseBancos::linea("1101", 0, 512.37), BaseBancos::linea("1101", 512.37, 0)},
         std::nullopt, true},
        {"debito y credito distintos",
         {BaseBancos::linea("1101", 0, 512.37), BaseBancos::linea("1101", 200.01, 0),
          BaseBancos::linea("6105", 312.36, 0)},
         std::nullopt, true},
        {"sin linea del banco", {BaseBancos::linea("6105", 5, 0), BaseBancos::linea("1001", 0, 5)},
         std::nullopt, false},
    };
    for (const Caso& k : casos) {
        const MontoCuentaBanco m = MontoLineasCuentaBanco(k.lineas, "1101");
        EXPECT_EQ(m.ambosLados, k.ambosLados) << k.nombre;
        ASSERT_EQ(m.monto.has_value(), k.monto.has_value()) << k.nombre;
        if (k.monto) {
            // Whole cents are compared, since a sum such as 700.25 + 300.10 need not be the very
            // same double as 1000.35.
            EXPECT_EQ(num::centavos(*m.monto), num::centavos(*k.monto)) << k.nombre;
        }
    }
    EXPECT_FALSE(MontoLineasCuentaBanco(casos[0].lineas, "").monto.has_value());
}

// ---- Documents applied ----

TEST(AplicacionDocumentosBanco, AplicadoMasDescuentoNoPasaElPendiente)
{
    struct Caso {
        double aplicado;
        double descuento;
        // Tells which field the user has just changed, and so which one the refusal names. Going
        // over by a discount gives the discount message when it is true; 950 + 100 = 1,050 against
        // 1,000 gives the applied message when it is false.
        bool cambioDescuento;
        QString error;  // empty: accepted
        double balance;
    };
    for (const Caso& k : {Caso{400, 0, false, {}, 600}, Caso{1000, 0, false, {}, 0},
                          Caso{1000.01, 0, false, kBcoAplicadoMayor, 0},
                          Caso{900, 100, true, {}, 0},
                          Caso{900, 100.01, true, kBcoDescuentoNoValido, 0},
                          Caso{950, 100, false, kBcoAplicadoMayor, 0}}) {
        DocumentoBanco d;
        d.pendiente = 1000;
        d.aplicado = k.aplicado;
        d.descuento = k.descuento;
        try {
            VerificarAplicacion(d, k.cambioDescuento);
            // Catches both ways of going wrong: a case that should be refused gets here with a
            // text that is not empty and fails, and one that should pass but throws is compared
            // below with an empty text.
            EXPECT_TRUE(k.error.isEmpty()) << k.aplicado;
            EXPECT_DOUBLE_EQ(d.balance, k.balance) << k.aplicado;
        } catch (const Rechazo& e) {
            EXPECT_EQ(e.text(), k.error) << k.aplicado;
        }
    }
}

// "Aplicado" in the transaction's currency: a document of another currency goes into pesos at the
// rate it was booked at, to the cent, and out of them at the transaction's; one of the
// transaction's currency, or of none given, as it is. A peso transaction counts at 1 whatever its
// rate field holds; a document of another currency without a rate cannot be converted.
TEST(AplicacionDocumentosBanco, AplicadoEnLaMonedaDeLaTransaccion)
{
    const QScopedValueRollback<QString> base(gs_mon_codigo, "RD$");
    auto doc = [](double aplicado, const QString& mon, double tasa) {
        DocumentoBanco d;
        d.aplicado = aplicado;
        d.mon_codigo = mon;
        d.mon_tasa = tasa;
        return d;
    };
    struct Caso {
        std::string nombre;
        QList<DocumentoBanco> docs;
        QString mon;
        double tasa;
        qint64 aplicado;  // cents; -1: refused
    };
    // Worked in cents: 5,879.12 + 100.00 = 5,979.12 is 597912, and 17.0263 + 10.00 = 27.03 is
    // 2703. A peso document with rate 0 still converts, because pesos are the base currency and go
    // in as they are; a dollar document with rate 0 is refused.
    const QList<Caso> casos = {
        // 100.10 x 58.7325 = 5,879.12325.
        {"peso transaction, a dollar and a peso document",
         {doc(100.10, "US$", 58.7325), doc(100, "RD$", 1)}, "RD$", 1, 597912},
        {"peso transaction with a rate typed", {doc(100.10, "US$", 58.7325)}, "RD$", 58.25, 587912},
        // 1,000.00 / 58.7325 = 17.0263; the dollar document at its own currency.
        {"dollar transaction, a peso and a dollar document",
         {doc(1000, "RD$", 0), doc(10, "US$", 57.5)}, "US$", 58.7325, 2703},
        // Two thirds of a cent each, added before the sum is rounded: 0.33 + 0.33 = 0.67.
        {"dollar transaction, two small peso documents", {doc(19.58, "RD$", 1), doc(19.58, "RD$", 1)},
         "US$", 58.7325, 67},
        {"document of no currency", {doc(250.25, "", 0)}, "US$", 58.7325, 25025},
        {"dollar document without a rate", {doc(100.10, "US$", 0)}, "RD$", 1, -1},
        {"dollar transaction without a rate", {doc(1000, "RD$", 1)}, "US$", 0, -1},
    };
    for (const Caso& k : casos) {
        if (k.aplicado < 0) {
            EXPECT_EQ(prueba::rechazo([&] { SumaAplicada(k.docs, k.mon, k.tasa); }), kBcoFaltaTasa)
                << k.nombre;
            continue;
        }
        EXPECT_EQ(num::centavos(SumaAplicada(k.docs, k.mon, k.tasa)), k.aplicado) << k.nombre;
    }
    // Picking a dollar document of USD 100.10 for a peso transfer of RD$3,000.00 typed: what is
    // left of the amount, in dollars at the document's rate (3,000.00 / 58.7325 = 51.08).
    const CambioDocumentoBanco k = CambioDocumento(doc(100.10, "US$", 58.7325), "RD$", 1);
    // Two limits meet here, what the document owes and what is left of the amount. The 51.08
    // dollars are under the 100.10 owed, so the document is paid only in part.
    EXPECT_EQ(num::centavos(AplicadoAlElegir(100.10, 3000, 0, k.factor())), 5108);
}

class DocumentosBanco : public BaseBancos {};
QUIMBO_EN_MOTORES(DocumentosBanco);

TEST_P(DocumentosBanco, PendientesDelSuplidorDescuentanLaGrilla)
{
    DocumentoBanco enGrilla;
    enGrilla.tdo_codigo = "CO";
    enGrilla.cxp_codigo = 1;
    enGrilla.aplicado = 250;
    enGrilla.descuento = 50;
    // The rows of the grid are not saved yet, so the database cannot know of them. Their applied
    // amount and discount come off the balance, 1,000 - 250 - 50 = 700; otherwise the same debt
    // could be offered twice.
    const QList<DocumentoBanco> p = DocumentosPendientesSuplidor(c(), "01", "01", "S1", {enGrilla});
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].cxp_codigo, 1);
    EXPECT_DOUBLE_EQ(p[0].pendiente, 700);
    EXPECT_EQ(p[1].pag_codigo, "01");
    EXPECT_DOUBLE_EQ(p[1].pendiente, 150);
    EXPECT_THROW(DocumentosPendientesSuplidor(c(), "01", "01", "S9", {}), Rechazo);

    EXPECT_NO_THROW(VerificarTipoDocumentoBanco(c(), "01", "CO", "S1"));
    // Written out by hand because the text matters as well as the type of the exception;
    // ADD_FAILURE covers the call that returns without throwing.
    try {
        VerificarTipoDocumentoBanco(c(), "01", "ZZ", "S1");
        ADD_FAILURE();
    } catch (const Rechazo& e) {
        EXPECT_EQ(e.text(), kBcoDocNoEncontrado);
    }
    const auto r = BuscarReferenciaSuplidor(c(), "01", "S1", "", "F-1");
    ASSERT_TRUE(r.has_value());
    // A document found by its reference arrives with its whole balance already set as applied.
    EXPECT_DOUBLE_EQ(r->aplicado, 1000);
}

// ---- Save ----

class GrabarTransaccionBanco : public BaseBancos {};
QUIMBO_EN_MOTORES(GrabarTransaccionBanco);

TEST_P(GrabarTransaccionBanco, TransferenciaNuevaTomaNumeroYGrabaTodo)
{
    TransaccionBanco t = transferencia();
    GrabadorTransaccionBanco g;
    ASSERT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
    // The save writes the drawn number and the concept it built from the references into the
    // caller's object, so the screen can show them without loading again.
    EXPECT_EQ(t.bat_numero, 1);
    EXPECT_EQ(contador("cta_tra_numero"), 1);
    EXPECT_EQ(t.concepto, "Pago Factura(s) No.: F-1");
    const auto l = CargarTransaccionBanco(c(), "01", "B1", "100", "TRA", 1);
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->estado, "P");
    EXPECT_EQ(l->beneficiario_codigo, "S1");
    EXPECT_EQ(l->concepto, "Pago Factura(s) No.: F-1");
    ASSERT_EQ(l->documentos.size(), 1);
    EXPECT_DOUBLE_EQ(l->documentos[0].pendiente, 1000);
    ASSERT_EQ(l->contables.size(), 2);
    EXPECT_EQ(contar("bancos_transacciones", "bat_ind_transito_pagada = 'T' and bat_ind_impreso = 'N'"),
              1);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'insertando'"), 1);
    // The save never touches payables.
    EXPECT_EQ(contar("transacciones_cxp", "cxp_balance = 1000"), 1);
}

TEST_P(GrabarTransaccionBanco, RechazosNoEscribenNiConsumenNumero)
{
    // Each case starts from a valid transfer and spoils one thing, so the refusal can have only
    // that cause. The text is what the user reads and campo the field the error is tied to.
    struct Caso {
        std::string nombre;
        std::function<void(TransaccionBanco&)> cambiar;
        QString texto;
        QString campo;
    };
    const QList<Caso> casos = {
        {"no bank", [](TransaccionBanco& t) { t.ban_codigo.clear(); }, kBcoFaltaBanco, "ban_codigo"},
        {"no account", [](TransaccionBanco& t) { t.cta_numero.clear(); }, kBcoFaltaCuenta,
         "cta_numero"},
        {"no date", [](TransaccionBanco& t) { t.fecha = {}; }, kBcoFaltaFecha, "bat_fecha"},
        {"no amount", [](TransaccionBanco& t) { t.monto = 0; }, kBcoFaltaMonto, "bat_monto"},
        {"concept longer than its column",
         [](TransaccionBanco& t) { t.concepto = QString(kBcoLargoConcepto + 1, QChar(u'ñ')); },
         kBcoConceptoLargo, "bat_concepto"},
        {"no documents", [](TransaccionBanco& t) { t.documentos.clear(); }, kBcoAfectarDocumentos,
         "documentos"},
        {"no currency", [](TransaccionBanco& t) { t.mon_codigo.clear(); }, kBcoFaltaMoneda,
         "mon_codigo"},
        {"no rate", [](TransaccionBanco& t) { t.mon_tasa = 0; }, kBcoFaltaTasa, "mon_tasa"},
        {"document without location", [](TransaccionBanco& t) { t.documentos[0].loc_codigo.clear(); },
         kBcoLocalidadNoValida, "documentos"},
        {"line without location", [](TransaccionBanco& t) { t.contables[0].loc_codigo.clear(); },
         kBcoLocalidadNoValida, "contables"},
        {"totals one cent apart", [](TransaccionBanco& t) { t.contables[0].debito = 1000.01; },
         kBcoNoBalanceado + "0.0100", "contables"},
        {"applied above the stored balance",
         [](TransaccionBanco& t) {
             // The screen claims 1,200 pending while the table holds 1,000. Applying 1,100 fits
             // the claimed figure, so only a check against the stored balance can refuse it.
             // Amount and lines are raised to 1,100 as well, to keep them from being the reason.
             t.documentos[0].pendiente = 1200;
             t.documentos[0].aplicado = 1100;
             t.monto = 1100;
             t.contables = {linea("2101", 1100, 0), linea("1101", 0, 1100)};
         },
         kBcoAplicadoMayor, "documentos"},
        {"applied plus discount above pending",
         [](TransaccionBanco& t) { t.documentos[0].descuento = 10; }, kBcoAplicadoMayor,
         "documentos"},
    };
    // One snapshot serves all the cases: a row left behind by any of them shows in the comparison
    // after the loop.
    const auto antes = prueba::fotoDatos(c());
    for (const Caso& k : casos) {
        TransaccionBanco t = transferencia();
        k.cambiar(t);
        GrabadorTransaccionBanco g;
        (*mensajes)->clear();
        EXPECT_FALSE(g.grabar(c(), t)) << k.nombre;
        EXPECT_EQ(g.error(), k.texto) << k.nombre;
        EXPECT_EQ(g.campoError(), k.campo) << k.nombre;
        EXPECT_EQ((*mensajes)->last(), k.texto) << k.nombre;
        EXPECT_EQ(t.bat_numero, 0) << k.nombre;
    }
    EXPECT_EQ(prueba::fotoDatos(c()), antes);
    // The helper gives -1 for a null counter, so this says that it was never moved, not even to 0.
    EXPECT_EQ(contador("cta_tra_numero"), -1);
}

TEST_P(GrabarTransaccionBanco, FalloEnCadaPasoNoDejaNada)
{
    const auto antes = prueba::fotoDatos(c());
    using P = GrabadorTransaccionBanco::Paso;
    for (P paso : {P::Numero, P::Encabezado, P::Documentos, P::Concepto, P::Contables, P::Final}) {
        TransaccionBanco t = transferencia();
        GrabadorTransaccionBanco g;
        // The hook receives each step of the save, and throwing from it stands for a database
        // failure at that point. Everything written up to there must be undone, which is why the
        // snapshot is compared inside the loop, with the step printed.
        g.trasPaso = [paso](P p) {
            if (p == paso) throw db::Error("falla inyectada");
        };
        EXPECT_FALSE(g.grabar(c(), t));
        EXPECT_EQ((*mensajes)->last(), kBcoCancelado + "falla inyectada");
        // The drawn number is cleared from the screen and goes back to the counter.
        EXPECT_EQ(t.bat_numero, 0);
        // The concept built by the save is taken back too, so that no text generated for a
        // transaction that was never written stays on it.
        EXPECT_TRUE(t.concepto.isEmpty());
        EXPECT_EQ(prueba::fotoDatos(c()), antes) << static_cast<int>(paso);
    }
    EXPECT_EQ(contador("cta_tra_numero"), -1);
}

TEST_P(GrabarTransaccionBanco, NumeroTecleadoNoMueveElContador)
{
    TransaccionBanco t = transferencia();
    // A number other than 0 counts as typed and is used as it is. The counter stays null, and
    // later draws depend on stepping over numbers already taken.
    t.bat_numero = 50;
    GrabadorTransaccionBanco g;
    ASSERT_TRUE(g.grabar(c(), t));
    EXPECT_EQ(contar("bancos_transacciones", "bat_numero = 50"), 1);
    EXPECT_EQ(contador("cta_tra_numero"), -1);
}

TEST_P(GrabarTransaccionBanco, RegrabarQuitaLineasYConservaElBalanceGuardado)
{
    TransaccionBanco t = transferencia(400);
    DocumentoBanco d2;
    d2.loc_codigo = "01";
    d2.tdo_codigo = "CO";
    d2.cxp_codigo = 2;
    d2.pag_codigo = "01";
    d2.referencia = "F-2";
    d2.pendiente = 150;
    d2.aplicado = 100;
    d2.balance = 50;
    t.documentos << d2;
    t.monto = 500;
    // The third line has zero on both sides and is not stored: three go in and two are counted
    // below. The other two balance at 500, the 400 and 100 applied to the documents.
    t.contables = {linea("2101", 500, 0), linea("1101", 0, 500), linea("1101", 0, 0)};
    GrabadorTransaccionBanco g;
    ASSERT_TRUE(g.grabar(c(), t));
    EXPECT_EQ(contar("bancos_transacciones_detalle"), 2);
    EXPECT_EQ(contar("bancos_detalle_contable"), 2);
    EXPECT_EQ(t.concepto, "Pago Factura(s) No.: F-1, F-2");

    // Loaded back, the first row shows its balance before the payment and the stored one.
    auto l = CargarTransaccionBanco(c(), "01", "B1", "100", "TRA", t.bat_numero);
    ASSERT_TRUE(l.has_value());
    EXPECT_FALSE(l->indconcepto);
    EXPECT_DOUBLE_EQ(l->documentos[0].pendiente, 1000);
    EXPECT_DOUBLE_EQ(l->documentos[0].balance, 600);
    // Saving again with fewer rows must delete the stored ones that are gone; updating the
    // remaining row alone would leave the second document in the table.
    l->documentos.removeLast();
    l->monto = 400;
    l->contables = {linea("2101", 400, 0), linea("1101", 0, 400)};
    (*mensajes)->clear();
    ASSERT_TRUE(g.grabar(c(), *l)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("bancos_transacciones_detalle"), 1);
    EXPECT_EQ(contar("bancos_transacciones_detalle", "btd_balance = 600 and btd_item = 1"), 1);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'modificando'"), 1);
    // The transaction already has its number, so saving it again draws none.
    EXPECT_EQ(contador("cta_tra_numero"), 1);

    // A transaction still to post shows what its document owes now as its balance before, an old
    // line with a null balance too; a posted one what it stored.
    prueba::transaccionBanco(c(), {.numero = 9, .sup = "S1", .monto = 80,
                                   .documentos = {{.monto = 70, .descuento = 10}}});
    const auto viejo = CargarTransaccionBanco(c(), "01", "B1", "100", "TRA", 9);
    EXPECT_DOUBLE_EQ(viejo->documentos[0].pendiente, 1000);
    EXPECT_DOUBLE_EQ(viejo->documentos[0].balance, 920);
    ejecutar("update bancos_transacciones set bat_estado = 'A' where bat_numero = 9");
    const auto posteado = CargarTransaccionBanco(c(), "01", "B1", "100", "TRA", 9);
    // Once posted, the balance before is built from the line alone: 70 paid + 10 discount, with
    // the null balance counted as 0, gives 80. What the document owes now, 1,000, no longer
    // matters.
    EXPECT_DOUBLE_EQ(posteado->documentos[0].pendiente, 80);
}

TEST_P(GrabarTransaccionBanco, DepositoSinBeneficiarioTomaLaCuenta)
{
    // Neither documents nor a beneficiary are given. A deposit is accepted without documents,
    // unlike a transfer, and the account's description is stored as its beneficiary.
    TransaccionBanco t;
    t.ban_codigo = "B1";
    t.cta_numero = "100";
    t.bat_tipo = "DPT";
    t.fecha = QDate(2026, 3, 20);
    t.monto = 500;
    t.mon_codigo = "RD$";
    t.mon_tasa = 1;
    t.contables = {linea("1101", 500, 0), linea("1001", 0, 500)};
    GrabadorTransaccionBanco g;
    ASSERT_TRUE(g.grabar(c(), t));
    // The deposit counter starts at 4 and no number is taken here, so the first draw gives 5.
    EXPECT_EQ(t.bat_numero, 5);
    EXPECT_EQ(contar("bancos_transacciones",
                     "bat_beneficiario = 'CUENTA OPERATIVA' and bat_tipo = 'DPT'"),
              1);
}

TEST_P(GrabarTransaccionBanco, EstadoGuardadoDecideQueSeGraba)
{
    // Three stored situations that block a save: a rejected header, a header marked as having its
    // entry generated, and lines in state G under a header without that mark. The last two share
    // one message.
    prueba::transaccionBanco(c(), {.numero = 1, .sup = "S1", .monto = 1000, .estado = "R"});
    prueba::transaccionBanco(c(), {.numero = 2, .sup = "S1", .monto = 1000,
                                   .entradaGenerada = "S"});
    prueba::transaccionBanco(c(), {.numero = 3, .sup = "S1", .monto = 1000,
                                   .lineas = {{.cat = "2101", .debito = 1000, .estado = "G"},
                                              {.cat = "1101", .credito = 1000, .estado = "G"}}});
    for (const auto& [numero, texto] :
         QList<QPair<qint64, QString>>{{1, kBcoRechazada}, {2, kBcoPasadaMayor}, {3, kBcoPasadaMayor}}) {
        // The object on the screen is a fresh, valid transfer that knows nothing of the stored
        // state. Only its number leads to the blocked row, so the save has to read the state from
        // the database.
        TransaccionBanco t = transferencia();
        t.bat_numero = numero;
        GrabadorTransaccionBanco g;
        EXPECT_FALSE(g.grabar(c(), t));
        EXPECT_EQ(g.error(), texto) << numero;
    }

    // A posted transaction keeps header and documents; only its lines are rewritten.
    prueba::transaccionBanco(c(), {.numero = 4, .sup = "S1", .monto = 1000, .estado = "A",
                                   .documentos = {{.monto = 1000, .balance = 0}},
                                   .lineas = {{.cat = "2101", .debito = 1000},
                                              {.cat = "1101", .credito = 1000}}});
    auto t = CargarTransaccionBanco(c(), "01", "B1", "100", "TRA", 4);
    ASSERT_TRUE(t.has_value());
    // The changed amount and the emptied documents must be ignored: the stored header keeps 1,000
    // and its one document. The new lines balance at the stored 1,000, not at this 999, and
    // account 2102 takes the place of 2101.
    t->monto = 999;
    t->documentos.clear();
    t->contables = {linea("2102", 1000, 0), linea("1101", 0, 1000)};
    t->avance = true;
    GrabadorTransaccionBanco g;
    ASSERT_TRUE(g.grabar(c(), *t)) << g.error().toStdString();
    EXPECT_EQ(contar("bancos_transacciones", "bat_numero = 4 and bat_monto = 1000 and bat_estado = 'A'"), 1);
    EXPECT_EQ(contar("bancos_transacciones_detalle", "bat_numero = 4"), 1);
    EXPECT_EQ(contar("bancos_detalle_contable", "bat_numero = 4 and cat_codigo = '2102'"), 1);
}

}  // namespace
