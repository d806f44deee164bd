/*
 * Exercises bank reconciliation from the calculation up to the screen, on account B1/100 of a test
 * database. The tests seed transactions, then use CalcularConciliacion for the figures,
 * GrabarConciliacion to number and store a record with its items in transit, and
 * CerrarConciliacion to recheck and freeze it; the sheet and the screen work over the same
 * records. Order matters: a closed opening comes first where a test works on number 2, and a new
 * record is refused while an earlier one is open. The debit effect in parametros_bco decides on
 * which side debits and credits fall.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "banks/conciliacion.h"
#include "banks/reports/repconciliacion.h"
#include "banks/screens/uproconciliarbancos.h"
#include "core/context/errores.h"
#include "fixture_bancos.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "support/golden.h"

namespace {

// Account B1/100 reconciled to 31/01/2026 (opening, book 1,000.00); February is the range.
class ConciliacionPrueba : public prueba::BaseBancos {
protected:
    void SetUp() override
    {
        BaseBancos::SetUp();
        // A failed ASSERT in the base returns from the base's SetUp alone, so this one has to ask
        // before going on.
        if (HasFatalFailure()) return;
        gs_ban_codigo.clear();
    }
    // Works in two steps: the helper inserts the row, then an update sets the transit flag and the
    // payment date, which the helper is not given. The update finds the row by type and number
    // alone, so a test must not repeat that pair. With no date passed, pago is invalid and a null
    // is stored. The defaults, P and P, give a transaction that counts and is not in transit.
    void trs(const QString& tipo, qint64 numero, double monto, const QDate& fecha,
             const QString& transito = "P", const QString& estado = "P", const QDate& pago = {})
    {
        prueba::transaccionBanco(c(), {.tipo = tipo, .numero = numero, .monto = monto,
                                       .estado = estado, .fecha = fecha});
        ejecutar("update bancos_transacciones set bat_ind_transito_pagada = :t, bat_fecha_pago = :p"
                 " where bat_tipo = :tipo and bat_numero = :n",
                 {{"t", transito}, {"p", pago.isValid() ? QVariant(pago) : QVariant()},
                  {"tipo", tipo}, {"n", numero}});
    }
    // A record whose start and end are the same day is an opening. It is closed by a direct
    // update, past the checks of CerrarConciliacion, and that update has no where clause, so call
    // this before other records exist. It takes number 1 on an empty table, which is why the saves
    // that follow expect 2.
    ConciliacionBanco apertura(double balance = 1000)
    {
        ConciliacionBanco x;
        x.ban_codigo = "B1";
        x.cta_numero = "100";
        x.fechaInicio = x.fechaFin = QDate(2026, 1, 31);
        x.balanceInicial = balance;
        x.balanceBanco = balance;
        GrabarConciliacion(c(), x);
        ejecutar("update bancos_conciliacion set con_estado = 'C'");
        return x;
    }
    // An unsaved record: its number is left unset, so the first save assigns one. The 1,000 must
    // match what apertura closed with; a test with another opening balance overwrites it.
    ConciliacionBanco febrero(double banco)
    {
        ConciliacionBanco x;
        x.ban_codigo = "B1";
        x.cta_numero = "100";
        x.fechaInicio = QDate(2026, 2, 1);
        x.fechaFin = QDate(2026, 2, 28);
        x.balanceInicial = 1000;
        x.balanceBanco = banco;
        return x;
    }
    // Gives each detail row as item, type, number and flag, so check 7 in transit under item 1
    // reads 1:CHK7T. Trimming removes the padding that fixed-width columns may return.
    QStringList detalle(qint64 con)
    {
        db::Query q(c());
        q.sql("select bcd_item, bat_tipo, bat_numero, bat_transito_pagada from"
              " bancos_conciliacion_detalle where con_codigo = :con order by bcd_item, bat_tipo")
            .bind("con", con)
            .open();
        QStringList r;
        for (const db::Row& f : q.rows())
            r << QString::number(f.integer("bcd_item")) + ":" + f.str("bat_tipo").trimmed() +
                     QString::number(f.integer("bat_numero")) + f.str("bat_transito_pagada").trimmed();
        return r;
    }
    // Turns a refusal into text to compare: the message of the db::Error, or an empty string when
    // the call went through. Comparing with "" therefore checks success. Another kind of exception
    // is not caught here.
    static QString error(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const db::Error& e) {
            return e.text();
        }
        return {};
    }
};
QUIMBO_EN_MOTORES(ConciliacionPrueba);

TEST_P(ConciliacionPrueba, AperturaYLaSiguienteEmpiezaDondeTermino)
{
    auto s = LeerSituacionConciliacion(c(), "B1", "100");
    EXPECT_FALSE(s.hayAnterior);
    EXPECT_EQ(s.abierta, 0);
    // The opening only states its balance, whatever the transactions.
    trs("DPT", 1, 500, QDate(2026, 1, 31));
    ConciliacionBanco x;
    x.ban_codigo = "B1";
    x.cta_numero = "100";
    x.fechaInicio = x.fechaFin = QDate(2026, 1, 31);
    x.balanceInicial = 1000;
    x.balanceBanco = 900;
    // An opening keeps the two balances apart: book 1,000 from the initial balance, bank 900 as
    // given. The gap of 100 is not reported, conciliado stays 0, and the deposit of 500 on that
    // same day is left out.
    const CifrasConciliacion k = CalcularConciliacion(c(), x, "D");
    EXPECT_EQ(k.libro, 1000);
    EXPECT_EQ(k.conciliacion, 900);
    EXPECT_EQ(k.conciliado, 0);
    EXPECT_EQ(k.depositos, 0);
    GrabarConciliacion(c(), x);
    EXPECT_EQ(x.con_codigo, 1);
    EXPECT_TRUE(detalle(1).isEmpty());
    s = LeerSituacionConciliacion(c(), "B1", "100");
    EXPECT_EQ(s.abierta, 1);
    ejecutar("update bancos_conciliacion set con_estado = 'C'");
    s = LeerSituacionConciliacion(c(), "B1", "100");
    EXPECT_EQ(s.abierta, 0);
    EXPECT_TRUE(s.hayAnterior);
    // The next range starts the day after the closed one ends, 31/01 to 01/02, and takes over the
    // book's 1,000 rather than the bank's 900.
    EXPECT_EQ(s.inicioSiguiente, QDate(2026, 2, 1));
    EXPECT_EQ(s.balanceAnterior, 1000);
}

TEST_P(ConciliacionPrueba, CifrasPorTipoEstadoYEfectoDebito)
{
    // In the range: a deposit and a debit; a void check counts, a rejected one nowhere; a transfer
    // is a debit. In transit: a check from January, the transfer, the void check.
    trs("DPT", 1, 100, QDate(2026, 2, 3));
    trs("DEB", 1, 40, QDate(2026, 2, 4));
    struct Caso {
        QString efecto;
        bool sinParametros;
        double libro, conciliado;
    };
    // Opening 1,000, deposit 100, debit 40, statement 1,140. With "A" the debit adds: 1,140 and no
    // difference. With "D" it subtracts: 1,060, and 1,060 - 1,140 = -80. Without a parameters row
    // the reader must fall back to the behaviour of "D".
    for (const Caso& k : {Caso{"A", false, 1140, 0}, Caso{"D", false, 1060, -80},
                          Caso{"D", true, 1060, -80}}) {
        ejecutar("delete from parametros_bco");
        if (!k.sinParametros) prueba::parametrosBanco(c(), {.efectoDebito = k.efecto});
        const QString efecto = LeerParametrosBanco(c(), "01").efectoDebito;
        const CifrasConciliacion r = CalcularConciliacion(c(), febrero(1140), efecto);
        EXPECT_EQ(r.libro, k.libro) << k.efecto.toStdString();
        EXPECT_EQ(r.conciliacion, 1140) << k.efecto.toStdString();
        EXPECT_EQ(r.conciliado, k.conciliado) << k.efecto.toStdString();
    }
    trs("CHK", 9, 70, QDate(2026, 1, 20), "T");
    trs("TRA", 1, 25.005, QDate(2026, 2, 10), "T");
    trs("TRA", 2, 5, QDate(2026, 2, 11), "P");
    trs("CHK", 1, 30, QDate(2026, 2, 12), "T", "N");
    trs("CHK", 2, 999, QDate(2026, 2, 13), "T", "R");
    trs("CRE", 1, 7, QDate(2026, 3, 1), "T");  // after the end date
    // Check 9 is from January, so it enters just the transit sum, 70 + 30 = 100, and not the 30 of
    // the range. The transfer of 25.005 is expected as 25.01, rounded up to the cent. The
    // difference is book less adjusted bank: 999.99 + 125.01 = 1,125.
    const CifrasConciliacion r = CalcularConciliacion(c(), febrero(0), "D");
    EXPECT_EQ(r.depositos, 100);
    EXPECT_EQ(r.debitos, 40 + 25.01 + 5);
    EXPECT_EQ(r.cheques, 30);
    EXPECT_EQ(r.creditos, 0);
    EXPECT_EQ(r.chequesT, 100);
    EXPECT_EQ(r.debitosT, 25.01);
    EXPECT_EQ(r.creditosT, 0);
    // "D": book = 100 + 0 + 1000 - (30 + 70.01); adjusted bank = 0 + 0 + 0 - 25.01 - 100.
    EXPECT_DOUBLE_EQ(r.libro, 999.99);
    EXPECT_DOUBLE_EQ(r.conciliacion, -125.01);
    EXPECT_DOUBLE_EQ(r.conciliado, 1125);
}

// A transfer takes money out under either debit effect: with "A" it counts with the checks (range
// and transit) and lowers both balances; with any other value it stays with the debits.
TEST_P(ConciliacionPrueba, TransferenciaBajaElLibroConCualquierEfecto)
{
    apertura(2500);
    trs("DPT", 1, 310.45, QDate(2026, 2, 3));
    trs("TRA", 1, 127.33, QDate(2026, 2, 9), "T");
    trs("DEB", 1, 40.15, QDate(2026, 2, 12));
    struct Caso {
        QString efecto;
        double cheques, chequesT, debitos, debitosT, libro, conciliacion, conciliado;
    };
    // With "A": 2,500 + 310.45 + 40.15 - 127.33 = 2,723.27. With "D": 2,500 + 310.45 - 167.48 =
    // 2,642.97, where 167.48 is the debit plus the transfer. The bank side is 2,850.60 - 127.33 =
    // 2,723.27 both times, so under "D" the gap is twice the debit, 80.30.
    for (const Caso& k : {Caso{"A", 127.33, 127.33, 40.15, 0, 2723.27, 2723.27, 0},
                          Caso{"D", 0, 0, 167.48, 127.33, 2642.97, 2723.27, -80.30}}) {
        ejecutar("update parametros_bco set bco_efecto_debito = :e", {{"e", k.efecto}});
        // Number 2 is cleared, detail rows before their header, so the second pass saves a new
        // record instead of meeting the first one still open.
        ejecutar("delete from bancos_conciliacion_detalle where con_codigo = 2");
        ejecutar("delete from bancos_conciliacion where con_codigo = 2");
        ConciliacionBanco x = febrero(2850.60);
        x.balanceInicial = 2500;
        GrabarConciliacion(c(), x);
        const std::string e = k.efecto.toStdString();
        const CifrasConciliacion& r = x.cifras;
        EXPECT_NEAR(r.depositos, 310.45, 0.001) << e;
        EXPECT_NEAR(r.cheques, k.cheques, 0.001) << e;
        EXPECT_NEAR(r.chequesT, k.chequesT, 0.001) << e;
        EXPECT_NEAR(r.debitos, k.debitos, 0.001) << e;
        EXPECT_NEAR(r.debitosT, k.debitosT, 0.001) << e;
        EXPECT_NEAR(r.libro, k.libro, 0.001) << e;
        EXPECT_NEAR(r.conciliacion, k.conciliacion, 0.001) << e;
        EXPECT_NEAR(r.conciliado, k.conciliado, 0.001) << e;
        // As stored: what the sheet and the next reconciliation read.
        const auto g = CargarConciliacion(c(), "B1", "100", x.con_codigo);
        ASSERT_TRUE(g.has_value()) << e;
        EXPECT_NEAR(g->cifras.cheques, k.cheques, 0.001) << e;
        EXPECT_NEAR(g->cifras.chequesT, k.chequesT, 0.001) << e;
        EXPECT_NEAR(g->cifras.libro, k.libro, 0.001) << e;
        // In memory the difference is signed, -80.30 under "D"; loaded back it is 80.30.
        EXPECT_NEAR(g->cifras.conciliado, std::abs(k.conciliado), 0.001) << e;
    }
}

TEST_P(ConciliacionPrueba, GrabarNumeraReemplazaElDetalleYRespetaElOrden)
{
    apertura();
    trs("CHK", 1, 60, QDate(2026, 2, 2), "T");
    trs("CHK", 2, 40, QDate(2026, 2, 3), "T");
    trs("DPT", 1, 100, QDate(2026, 2, 5), "P");
    ConciliacionBanco x = febrero(1100 - 100);
    // Book 1,000 + 100 - 60 - 40 = 1,000; adjusted bank 1,000 - 100 in transit = 900. Saving
    // writes the transit items alone, so the cleared deposit gets no detail row here.
    GrabarConciliacion(c(), x);
    EXPECT_EQ(x.con_codigo, 2);
    EXPECT_EQ(x.estado, "A");
    EXPECT_EQ(x.cifras.libro, 1000);
    EXPECT_EQ(x.cifras.conciliacion, 1000 - 100);
    EXPECT_EQ(detalle(2), QStringList({"1:CHK1T", "2:CHK2T"}));
    // Stored without sign.
    EXPECT_EQ(CargarConciliacion(c(), "B1", "100", 2)->cifras.conciliado, 100);

    // Check 1 cleared: a new save keeps only check 2, numbered from 1.
    ejecutar("update bancos_transacciones set bat_ind_transito_pagada = 'P' where bat_numero = 1"
             " and bat_tipo = 'CHK'");
    // x still carries number 2, so this save updates that record. Its detail rows are rebuilt, not
    // added to, and the numbering leaves no gap where check 1 was.
    GrabarConciliacion(c(), x);
    EXPECT_EQ(x.con_codigo, 2);
    EXPECT_EQ(detalle(2), QStringList({"1:CHK2T"}));

    // A third one while the second is open is refused, nothing written.
    ConciliacionBanco y = febrero(0);
    y.fechaInicio = QDate(2026, 3, 1);
    y.fechaFin = QDate(2026, 3, 31);
    EXPECT_EQ(error([&] { GrabarConciliacion(c(), y); }), kBcoConciliacionAbiertaAntes + "2");
    EXPECT_FALSE(CargarConciliacion(c(), "B1", "100", 3));
    // Missing key parts are refused before anything is read.
    ConciliacionBanco z = febrero(0);
    z.fechaInicio = {};
    EXPECT_EQ(error([&] { GrabarConciliacion(c(), z); }), kBcoConciliacionFaltaInicio);
    z = febrero(0);
    z.cta_numero.clear();
    EXPECT_EQ(error([&] { GrabarConciliacion(c(), z); }), "Debe especificar una cuenta de banco.");
}

TEST_P(ConciliacionPrueba, CerrarCompruebaCifrasBalanceYTomaLaFoto)
{
    apertura();
    trs("CHK", 7, 50, QDate(2026, 1, 10), "T");          // carried in transit
    trs("CHK", 8, 20, QDate(2026, 1, 11), "P", "P", QDate(2026, 2, 9));  // paid within the range
    trs("DPT", 1, 100, QDate(2026, 2, 5), "P");
    trs("CHK", 1, 30, QDate(2026, 2, 6), "T");
    // Book 1,000 + 100 - 30 = 1,070; adjusted bank = statement - 80 in transit.
    ConciliacionBanco x = febrero(1150);
    GrabarConciliacion(c(), x);
    EXPECT_EQ(x.cifras.conciliado, 0);
    // Check 8 is paid, so it stays out of the saved items; closing brings it in because its
    // payment date falls in the range.
    EXPECT_EQ(detalle(2), QStringList({"1:CHK7T", "2:CHK1T"}));

    // Unbalanced and the parameters do not allow it: refused.
    ConciliacionBanco d = x;
    d.balanceBanco = 1100;
    // d is a copy with number 2 and overwrites the stored record: adjusted bank 1,100 - 80 = 1,020
    // against a book of 1,070.
    GrabarConciliacion(c(), d);
    EXPECT_EQ(error([&] { CerrarConciliacion(c(), "B1", "100", 2); }), kBcoConciliacionNoBalanceada);
    GrabarConciliacion(c(), x);

    // A transaction entered in the range after the save: refused, the figures kept.
    trs("DEB", 1, 10, QDate(2026, 2, 20), "P");
    // Closing computes the figures again and compares them with the stored ones. The debit of 10
    // moves the book away from 1,070, so the close is refused and the record stays open with the
    // figures it had.
    EXPECT_EQ(error([&] { CerrarConciliacion(c(), "B1", "100", 2); }), kBcoConciliacionCambio);
    EXPECT_EQ(CargarConciliacion(c(), "B1", "100", 2)->estado, "A");
    EXPECT_EQ(CargarConciliacion(c(), "B1", "100", 2)->cifras.libro, 1070);
    // With the debit gone the stored figures match again, so the close below can succeed without a
    // new save.
    ejecutar("delete from bancos_transacciones where bat_tipo = 'DEB'");

    EXPECT_EQ(error([&] { CerrarConciliacion(c(), "B1", "100", 0); }), kBcoConciliacionFaltaNumero);
    EXPECT_EQ(error([&] { CerrarConciliacion(c(), "B1", "100", 2); }), "");
    EXPECT_EQ(CargarConciliacion(c(), "B1", "100", 2)->estado, "C");
    // The snapshot: items from before the range in transit, the range, earlier ones paid in it.
    EXPECT_EQ(detalle(2), QStringList({"1:CHK7T", "1:CHK8P", "2:DPT1P", "3:CHK1T"}));

    // Closed: neither saved nor closed again.
    EXPECT_EQ(error([&] { GrabarConciliacion(c(), x); }), kBcoConciliacionCerrada);
    EXPECT_EQ(error([&] { CerrarConciliacion(c(), "B1", "100", 2); }), kBcoConciliacionCerrada);

    // An unbalanced one closes when the parameters allow it.
    ConciliacionBanco m = febrero(0);
    m.fechaInicio = QDate(2026, 3, 1);
    m.fechaFin = QDate(2026, 3, 31);
    // The closed February book, 1,070, opens March. With a statement of 0 the two sides do not
    // meet, so this close depends on par_conciliar_mayor.
    m.balanceInicial = 1070;
    GrabarConciliacion(c(), m);
    EXPECT_EQ(m.con_codigo, 3);
    ejecutar("update parametros_bco set par_conciliar_mayor = 'S'");
    EXPECT_EQ(error([&] { CerrarConciliacion(c(), "B1", "100", 3); }), "");
}

// A seeded month of every type and state, saved twice (a check cleared in between) and closed:
// the header and detail rows are compared with the stored expected rows, on either engine.
TEST_P(ConciliacionPrueba, GrabarYCerrarDejanLasMismasFilas)
{
    apertura();
    const char* tipos[] = {"CHK", "DPT", "DEB", "CRE", "TRA"};
    const char* estados[] = {"P", "P", "N", "D", "R", "P", "A"};
    // Types cycle by 5 and states by 7, so 35 consecutive rows pair each type with each position
    // of the state list; the 48 February rows, 12 to 59, cover them all. Row 15, for example, is
    // check 115, state P, dated 16 February, for 161.60 + 0.05 = 161.65.
    for (int i = 0; i < 60; ++i) {
        const QString tipo = tipos[i % 5];
        const double monto = 10.10 * (i + 1) + 0.05 * (i % 7);
        if (i < 12) {
            // January: some still in transit, some paid in February, some paid in January.
            const QString tp = i % 3 == 0 ? "T" : "P";
            // Remainder 1 pays in February: row 1 on the 2nd, row 10 on the 11th. The others carry
            // 20 January, the rows in transit included.
            const QDate pago = i % 3 == 1 ? QDate(2026, 2, 1 + i) : QDate(2026, 1, 20);
            trs(tipo, 100 + i, monto, QDate(2026, 1, 1 + i), tp, estados[i % 7], pago);
        } else {
            trs(tipo, 100 + i, monto, QDate(2026, 2, 1 + i % 28), i % 4 == 0 ? "T" : "P",
                estados[i % 7]);
        }
    }
    ConciliacionBanco x = febrero(0);
    GrabarConciliacion(c(), x);
    // The statement's balance that leaves it balanced.
    x.balanceBanco = x.cifras.libro - (x.cifras.conciliacion - x.balanceBanco);
    ejecutar("update bancos_transacciones set bat_ind_transito_pagada = 'P'"
             " where bat_tipo = 'CHK' and bat_numero = 112");
    x = *CargarConciliacion(c(), "B1", "100", x.con_codigo);
    x.balanceBanco = 0;
    GrabarConciliacion(c(), x);
    // conciliacion less balanceBanco is the net of the items in transit; taking it from the book
    // gives the statement that makes both sides equal. With a book of 1,000, a statement of 1,000
    // and an adjusted bank of 900, it gives 1,000 - (900 - 1,000) = 1,100.
    x.balanceBanco = x.cifras.libro - (x.cifras.conciliacion - x.balanceBanco);
    GrabarConciliacion(c(), x);
    // select * puts all the columns in the comparison, so a column added to either table changes
    // the expected files too. The order by keeps the text the same whatever order the engine would
    // return the rows in.
    const QString detalle = "select * from bancos_conciliacion_detalle"
                            " order by con_codigo, bat_tipo, bat_numero";
    const QString cabecera = "select * from bancos_conciliacion order by con_codigo";
    QStringList grabada = prueba::filasComoTexto(c(), cabecera);
    grabada << prueba::filasComoTexto(c(), detalle);
    auto comparar = [](const QString& archivo, const QStringList& actual) {
        const QStringList esperado =
            prueba::golden(QStringLiteral(QUIMBO_CHEQUES_ORO), archivo, actual);
        EXPECT_EQ(actual.join('\n').toStdString(), esperado.join('\n').toStdString())
            << archivo.toStdString();
    };
    comparar("conciliacion_grabada.txt", grabada);
    ASSERT_EQ(error([&] { CerrarConciliacion(c(), "B1", "100", x.con_codigo); }), "");
    QStringList cerrada = prueba::filasComoTexto(c(), cabecera);
    cerrada << prueba::filasComoTexto(c(), detalle);
    comparar("conciliacion_cerrada.txt", cerrada);
}

// A transaction of the range whose state and transit flag were never set still has its line in
// the closed snapshot, both written empty, and counts in no sum.
TEST_P(ConciliacionPrueba, CerrarAnotaVaciosLosIndicadoresNulos)
{
    apertura();
    trs("DPT", 1, 100, QDate(2026, 2, 3));
    trs("CHK", 7, 33.33, QDate(2026, 2, 4));
    ejecutar("update bancos_transacciones set bat_estado = null, bat_ind_transito_pagada = null"
             " where bat_tipo = 'CHK' and bat_numero = 7");
    ConciliacionBanco x = febrero(0);
    GrabarConciliacion(c(), x);
    EXPECT_EQ(x.cifras.cheques, 0);
    EXPECT_EQ(x.cifras.depositos, 100);
    // The statement was 0, so conciliacion holds just the net in transit and the short subtraction
    // is enough: 1,100 - 0 = 1,100.
    x.balanceBanco = x.cifras.libro - x.cifras.conciliacion;
    GrabarConciliacion(c(), x);
    ASSERT_EQ(error([&] { CerrarConciliacion(c(), "B1", "100", x.con_codigo); }), "");
    db::Query q(c());
    q.sql("select bcd_item, bat_transito_pagada, bat_estado from bancos_conciliacion_detalle")
        .sql(" where con_codigo = :con and bat_tipo = 'CHK' and bat_numero = 7")
        .bind("con", x.con_codigo)
        .open();
    ASSERT_EQ(q.recordCount(), 1);
    // Item 2, as for the cleared deposit of the closing test: a null flag does not count as in
    // transit.
    EXPECT_EQ(q.integer("bcd_item"), 2);
    EXPECT_FALSE(q.isNull("bat_transito_pagada"));
    EXPECT_EQ(q.str("bat_transito_pagada"), "");
    EXPECT_FALSE(q.isNull("bat_estado"));
    EXPECT_EQ(q.str("bat_estado"), "");
}

TEST_P(ConciliacionPrueba, HojaSigueElEfectoDebito)
{
    apertura();
    trs("DEB", 1, 40, QDate(2026, 2, 4));
    trs("CRE", 1, 15, QDate(2026, 2, 5));
    ConciliacionBanco x = febrero(0);
    GrabarConciliacion(c(), x);
    // Each call builds the sheet anew from record 2, so the change of the debit effect below shows
    // without saving again. Whether a label comes before or after "Menos:" in the page's texts
    // tells if it adds or subtracts.
    auto textos = [&] {
        auto r = CrearReporteConciliacion(c(), "B1", "100", 2);
        const report::Document d = r->generate(report::Device::Pdf);
        EXPECT_EQ(d.pageCount(), 1);
        return d.texts(0);
    };
    QStringList t = textos();
    for (const QString& s : {QString("CONCILIACION DE BANCO"),
                             QString("DESDE EL 01/02/2026   HASTA EL 28/02/2026"),
                             QString("Realizado Por"), QString("Autorizado Por"),
                             QString("1,000.00"), QString("40.00")})
        EXPECT_TRUE(t.contains(s)) << s.toStdString();
    // "D": credits raise the book balance, debits lower it.
    EXPECT_LT(t.indexOf("Créditos:"), t.indexOf("Menos:"));
    EXPECT_GT(t.indexOf("Debitos:"), t.indexOf("Menos:"));
    ejecutar("update parametros_bco set bco_efecto_debito = 'A'");
    t = textos();
    EXPECT_LT(t.indexOf("Debitos:"), t.indexOf("Menos:"));
    EXPECT_GT(t.indexOf("Créditos:"), t.indexOf("Menos:"));
    // An unknown number gives no report at all, so a caller must test the pointer.
    EXPECT_EQ(CrearReporteConciliacion(c(), "B1", "100", 9), nullptr);
}

TEST_P(ConciliacionPrueba, PantallaConciliaGrabaCierraEImprime)
{
    apertura();
    trs("DPT", 1, 100, QDate(2026, 2, 5), "P");
    ejecutar("update parametros_bco set ban_codigo = 'B1'");
    TFproConciliarBancos p;
    p.FormActivate();
    EXPECT_EQ(p.editbanco->text(), "BANCO B1");
    EXPECT_FALSE(p.btnCerrar->isEnabled());
    p.editcta_numero->setText("100");
    // Leaving the account brings in the closed opening: the start is the day after it, and the
    // initial balance is its 1,000, locked against editing.
    p.editcta_numeroExit();
    EXPECT_EQ(p.editbat_Fechad->text(), "01/02/2026");
    EXPECT_TRUE(p.editban_balance_inicial->isReadOnly());
    EXPECT_EQ(p.editban_balance_inicial->text(), "1,000.00");
    p.editbat_fechah->setText("28/02/2026");
    p.editbat_fechahExit();
    p.editbalancebanco->setText("1050");
    p.editbalancebancoExit();
    EXPECT_EQ(p.editbalancebanco->text(), "1,050.00");
    EXPECT_EQ(p.editdepositospagados->text(), "100.00");
    EXPECT_EQ(p.editbalancelibro->text(), "1,100.00");
    EXPECT_EQ(p.editbalanceconciliado->text(), "50.00");
    EXPECT_EQ(p.editbalanceconciliado->palette().color(QPalette::Text), QColor(Qt::blue));
    p.editbalancebanco->setText("1.2.3");
    EXPECT_FALSE(ui::guarded([&] { p.editbalancebancoExit(); }));

    // A No to the second question cancels; nothing written.
    p.editbalancebanco->setText("1,100.00");
    (*mensajes)->clear();
    (*mensajes)->answer(true);
    (*mensajes)->answer(false);
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), "Proceso cancelado.");
    EXPECT_FALSE(CargarConciliacion(c(), "B1", "100", 2));
    (*mensajes)->setFallback(true);
    // No exit handler has run since 1,100.00 was typed, so the save has to read the field itself,
    // thousands separator included. The close below depends on it: book 1,100, nothing in transit.
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_EQ(p.editcon_codigo->text(), "2");
    EXPECT_TRUE(p.btnCerrar->isEnabled());
    p.btnCerrarClick();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_EQ(CargarConciliacion(c(), "B1", "100", 2)->estado, "C");
    EXPECT_FALSE(p.btnGrabar->isEnabled());

    QStringList paginas;
    p.presentar = [&](report::Report& r) {
        const report::Document d = r.generate(report::Device::Pdf);
        for (int i = 0; i < d.pageCount(); ++i) paginas << d.texts(i);
    };
    p.btnImprimirClick();
    EXPECT_TRUE(paginas.contains("1,100.00"));
    p.editcon_codigo->setText("x");
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Número no válido.");

    // Loaded by number: a closed one is shown only.
    p.btnLimpiarClick();
    EXPECT_TRUE(p.btnGrabar->isEnabled());
    p.editban_codigo->setText("B1");
    p.editcta_numero->setText("100");
    p.editcon_codigo->setText("2");
    // The record is looked up by bank, account and number, so the first two fields are filled
    // before this handler runs.
    p.editcon_codigoExit();
    EXPECT_EQ(p.editbat_fechah->text(), "28/02/2026");
    EXPECT_FALSE(p.btnGrabar->isEnabled());
    EXPECT_FALSE(p.btnBuscar->isEnabled());
    p.editcon_codigo->setText("7");
    EXPECT_FALSE(ui::guarded([&] { p.editcon_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
}

TEST_P(ConciliacionPrueba, LaPrimeraEmpiezaDondeDiceElUsuarioYDiceQueCubre)
{
    // Where the first one starts by default, by the account's first transaction.
    struct Caso {
        QDate primera;
        QDate inicio;
    };
    const QDate fin(2026, 2, 28);
    // No first transaction, or one after the end, gives the end itself. One on the end date gives
    // the day before, since equal dates would make it an opening without transactions. An earlier
    // one is its own start.
    for (const Caso& k : {Caso{QDate(), fin}, Caso{QDate(2026, 3, 2), fin},
                          Caso{fin, QDate(2026, 2, 27)}, Caso{QDate(2026, 2, 2), QDate(2026, 2, 2)}})
        EXPECT_EQ(InicioPrimeraConciliacion(k.primera, fin), k.inicio) << k.primera.toString().toStdString();

    // The account's first month: a deposit on the 2nd, a check on the 5th still in transit.
    trs("DPT", 1, 1000.10, QDate(2026, 2, 2), "P");
    trs("CHK", 1, 333.37, QDate(2026, 2, 5), "T");
    TFproConciliarBancos p;
    p.editban_codigo->setText("B1");
    p.editban_codigoExit();
    p.editcta_numero->setText("100");
    p.editcta_numeroExit();
    EXPECT_FALSE(p.editbat_Fechad->isReadOnly());
    p.editbat_fechah->setText("28/02/2026");
    p.editbat_fechahExit();
    EXPECT_EQ(p.editbat_Fechad->text(), "02/02/2026");
    EXPECT_EQ(p.lblCobertura->text(), "Primera conciliación de la cuenta: cubre las transacciones "
                                      "del 02/02/2026 al 28/02/2026.");
    p.editban_balance_inicial->setText("0");
    p.editban_balance_inicialExit();
    p.editbalancebanco->setText("1000.10");
    // The check in transit counts on both sides: book 0 + 1,000.10 - 333.37 = 666.73, adjusted
    // bank 1,000.10 - 333.37 = 666.73, difference 0.
    p.editbalancebancoExit();
    EXPECT_EQ(p.editdepositospagados->text(), "1,000.10");
    EXPECT_EQ(p.editchequespagados->text(), "333.37");
    EXPECT_EQ(p.editchequestransito->text(), "333.37");
    EXPECT_EQ(p.editbalancelibro->text(), "666.73");
    EXPECT_EQ(p.editbalanceconciliado->text(), "0.00");

    // The user gives another start; one after the end is refused, here and by the save.
    p.editbat_Fechad->setText("1/2/2026");
    p.editbat_FechadExit();
    EXPECT_EQ(p.editbat_Fechad->text(), "01/02/2026");
    // Leaving the end date again must keep the start the user typed; the default of 02/02 may not
    // come back.
    p.editbat_fechahExit();
    EXPECT_EQ(p.editbat_Fechad->text(), "01/02/2026");
    p.editbat_Fechad->setText("01/03/2026");
    EXPECT_FALSE(ui::guarded([&] { p.editbat_FechadExit(); }));
    EXPECT_EQ((*mensajes)->last(), kBcoConciliacionInicioPosterior);
    ConciliacionBanco invertida = febrero(0);
    invertida.fechaInicio = QDate(2026, 3, 1);
    EXPECT_EQ(error([&] { GrabarConciliacion(c(), invertida); }), kBcoConciliacionInicioPosterior);
    // The same day as the end only states the opening balance, and says so.
    p.editbat_Fechad->setText("28/02/2026");
    p.editbat_FechadExit();
    EXPECT_EQ(p.lblCobertura->text(), "Conciliación de apertura: solo registra el balance inicial "
                                      "al 28/02/2026; no incluye transacciones.");
    p.editbat_Fechad->setText("01/02/2026");
    p.editbat_FechadExit();

    (*mensajes)->setFallback(true);
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    const auto x = CargarConciliacion(c(), "B1", "100", 1);
    ASSERT_TRUE(x);
    EXPECT_EQ(x->fechaInicio, QDate(2026, 2, 1));
    EXPECT_EQ(x->cifras.depositos, 1000.10);
    EXPECT_EQ(detalle(1), QStringList{"1:CHK1T"});

    // Open, it is still the first: its start can be mended. Closed, the next one's is fixed.
    p.btnLimpiarClick();
    p.editban_codigo->setText("B1");
    p.editcta_numero->setText("100");
    // Leaving the account finds the open record and loads its number, so a save from here would go
    // to number 1.
    p.editcta_numeroExit();
    EXPECT_EQ(p.editcon_codigo->text(), "1");
    EXPECT_FALSE(p.editbat_Fechad->isReadOnly());
    ejecutar("update bancos_conciliacion set con_estado = 'C'");
    p.btnLimpiarClick();
    p.editban_codigo->setText("B1");
    p.editcta_numero->setText("100");
    p.editcta_numeroExit();
    EXPECT_TRUE(p.editbat_Fechad->isReadOnly());
    EXPECT_EQ(p.editbat_Fechad->text(), "01/03/2026");
}

}  // namespace
