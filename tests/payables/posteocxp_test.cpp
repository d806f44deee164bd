#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "core/context/errores.h"
#include "payables/cxp_reglas.h"
#include "payables/transaccionescxp.h"
#include "platform/ui/numeros.h"
#include "fixture_cxp.h"

namespace {

using prueba::AplicacionPrueba;
using prueba::DeudaCxp;
using prueba::NotaCxp;

using Rutina = std::function<PosteoCxp(db::Connection&, const QString&, qint64)>;

struct Resultado {
    PosteoCxp posteo = PosteoCxp::Omitido;
    QString error;
    bool rechazoProceso = false;
};

// Runs the routine as its callers do: inside a transaction committed on success.
Resultado ejecutarEn(db::Connection& c, const Rutina& rutina, const QString& tdo, qint64 cxp)
{
    Resultado r;
    try {
        db::Transaction t(c);
        r.posteo = rutina(c, tdo, cxp);
        t.commit();
    } catch (const db::Error& e) {
        r.error = e.text();
        r.rechazoProceso = dynamic_cast<const RechazoProceso*>(&e) != nullptr;
    }
    return r;
}

class PosteoCxp_ : public prueba::BaseCxp {
  protected:
    Resultado actualizar(const QString& tdo, qint64 cxp)
    {
        return ejecutarEn(c(), ActualizarTransaccionCxp, tdo, cxp);
    }
    Resultado desactualizar(const QString& tdo, qint64 cxp)
    {
        return ejecutarEn(c(), DesactualizarTransaccionCxp, tdo, cxp);
    }
    QList<double> balances(const QString& tdo, qint64 cxp, int filas)
    {
        QList<double> r;
        // As amounts are compared: to the cent.
        for (int i = 1; i <= filas; ++i) r << num::redondearMonto(balance(tdo, cxp, i));
        return r;
    }
};
QUIMBO_EN_MOTORES(PosteoCxp_);

// One debt "CO" n (150.00 unless the case makes its own) and the document posted, numbered n.
struct Caso {
    const char* nombre;
    std::function<void(db::Connection&, qint64)> preparar;
    QString tdo = "NC";        // the document posted
    QList<double> esperados;   // balances of the debt's rows afterwards
    QString estado = "A/A";    // of the posted document, "rows/lines"
    QString error;             // text thrown; empty: none
    QString mensaje;           // shown by the routine itself; empty: nothing shown
    PosteoCxp posteo = PosteoCxp::Actualizado;
};

// A debt of 150.00 and a note of kind tdo with the lines given.
std::function<void(db::Connection&, qint64)> nota(const QString& tdo, QList<AplicacionPrueba> lineas,
                                                   const QString& supDeuda = "S1")
{
    return [=](db::Connection& c, qint64 n) {
        prueba::deudaCxp(c, {.cxp = n, .sup = supDeuda});
        QList<AplicacionPrueba> l = lineas;
        for (AplicacionPrueba& a : l) a.cxp = n;
        prueba::notaCxp(c, {.tdo = tdo, .cxp = n, .lineas = l});
    };
}

const QList<Caso>& casosPosteo()
{
    static const QList<Caso> casos = {
        {"nota de credito 100", nota("NC", {{.monto = 100}}), "NC", {50}},
        // Balances are exact to the cent: one cent over the balance is over it.
        {"nota de credito 150.00", nota("NC", {{.monto = 150}}), "NC", {0}},
        {"nota de credito 150.01", nota("NC", {{.monto = 150.01}}), "NC", {150}, "P/P",
         kCxpMontoMayorBalance},
        {"nota de credito 150.60", nota("NC", {{.monto = 150.60}}), "NC", {150}, "P/P",
         kCxpMontoMayorBalance},
        {"linea con descuento", nota("NC", {{.monto = 90, .descuento = 10}}), "NC", {50}},
        {"nota de debito 20", nota("ND", {{.monto = 20}}), "ND", {170}},
        {"documento de otro suplidor", nota("NC", {{.monto = 10}}, "S2"), "NC", {150}, "P/P",
         "STOP!!!", kCxpFacturaNoExiste},
        {"nota sin lineas",
         [](db::Connection& c, qint64 n) {
             prueba::deudaCxp(c, {.cxp = n});
             prueba::notaCxp(c, {.cxp = n, .filas = {100}});
         },
         "NC", {150}, "P/", kCxpNoSePuedeActualizar},
        {"nota rechazada",
         [](db::Connection& c, qint64 n) {
             prueba::deudaCxp(c, {.cxp = n});
             prueba::notaCxp(c, {.cxp = n, .estado = "R", .lineas = {{.cxp = n, .monto = 10}}});
         },
         "NC", {150}, "R/R", kCxpNoSePuedeActualizar},
        {"la misma nota por segunda vez",
         [](db::Connection& c, qint64 n) {
             nota("NC", {{.monto = 100}})(c, n);
             ASSERT_EQ(ejecutarEn(c, ActualizarTransaccionCxp, "NC", n).error, "");
         },
         "NC", {50}, "A/A", {}, {}, PosteoCxp::Omitido},
        {"cargo de dos filas de 60 y una linea",
         [](db::Connection& c, qint64 n) {
             prueba::deudaCxp(c, {.cxp = n});
             prueba::notaCxp(c, {.tdo = "CG", .cxp = n, .lineas = {{.cxp = n, .monto = 5}},
                                 .filas = {60, 60}});
         },
         "CG", {270}},
        {"sin cuota, deuda de tres cuotas",
         [](db::Connection& c, qint64 n) {
             prueba::deudaCxp(c, {.cxp = n, .cuotas = 3, .monto = 100});
             prueba::notaCxp(c, {.cxp = n, .lineas = {{.cxp = n, .monto = 40}}});
         },
         "NC", {60, 100, 100}},
        {"otra cuota en -0.70",
         [](db::Connection& c, qint64 n) {
             prueba::deudaCxp(c, {.cxp = n, .cuotas = 3, .monto = 100});
             db::Query q(c);
             q.sql("update transacciones_cxp set cxp_balance = -0.70")
                 .sql(" where tdo_codigo = 'CO' and cxp_codigo = :n and cxp_item = 2")
                 .bind("n", n)
                 .exec();
             prueba::notaCxp(c, {.cxp = n, .lineas = {{.cxp = n, .monto = 100}}});
         },
         "NC", {0, -0.70, 100}},
        {"cuota nombrada",
         [](db::Connection& c, qint64 n) {
             prueba::deudaCxp(c, {.cxp = n, .cuotas = 3, .monto = 100});
             prueba::notaCxp(c, {.cxp = n, .lineas = {{.cxp = n, .pag = "02", .monto = 30}}});
         },
         "NC", {100, 70, 100}},
    };
    return casos;
}

TEST_P(PosteoCxp_, PostingAppliesEachLineToTheRowItNames)
{
    qint64 n = 0;
    for (const Caso& k : casosPosteo()) {
        SCOPED_TRACE(k.nombre);
        ++n;
        k.preparar(c(), n);
        (*mensajes)->clear();
        const Resultado r = actualizar(k.tdo, n);
        EXPECT_EQ(r.error, k.error);
        if (k.error == kCxpMontoMayorBalance) {
            EXPECT_TRUE(r.rechazoProceso);
        }
        if (k.error.isEmpty()) {
            EXPECT_EQ(r.posteo, k.posteo);
        }
        // The refusal's text is shown once, by the caller: the routine shows only its own.
        EXPECT_EQ((*mensajes)->texts().join("|"), k.mensaje);
        EXPECT_EQ(balances("CO", n, static_cast<int>(k.esperados.size())), k.esperados);
        EXPECT_EQ(estado(k.tdo, n), k.estado);
    }
}

// Posting then unposting gives every balance back exactly, with or without instalment codes.
TEST_P(PosteoCxp_, UnpostingRestoresWhatPostingMoved)
{
    qint64 n = 0;
    for (const Caso& k : casosPosteo()) {
        ++n;
        if (!k.error.isEmpty() || k.posteo != PosteoCxp::Actualizado || k.tdo == "CG") continue;
        SCOPED_TRACE(k.nombre);
        k.preparar(c(), n);
        const QList<double> antes = balances("CO", n, 3);
        ASSERT_EQ(actualizar(k.tdo, n).error, "");
        const Resultado r = desactualizar(k.tdo, n);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.posteo, PosteoCxp::Actualizado);
        EXPECT_EQ(balances("CO", n, 3), antes);
        EXPECT_EQ(estado(k.tdo, n), "P/P");
    }
}

TEST_P(PosteoCxp_, UnpostingKindCoPendingAndMissingRows)
{
    // Kind "CO": the states go back, the balances stay.
    prueba::deudaCxp(c(), {.cxp = 1});
    prueba::notaCxp(c(), {.tdo = "CG", .cxp = 1, .lineas = {{.monto = 5}}, .filas = {60, 60}});
    ASSERT_EQ(actualizar("CG", 1).error, "");
    EXPECT_EQ(desactualizar("CG", 1).posteo, PosteoCxp::Actualizado);
    EXPECT_DOUBLE_EQ(balance("CO", 1), 270);
    EXPECT_EQ(estado("CG", 1), "P/P");

    // A pending document moves nothing.
    prueba::deudaCxp(c(), {.cxp = 2});
    prueba::notaCxp(c(), {.cxp = 2, .lineas = {{.cxp = 2, .monto = 100}}});
    const Resultado pendiente = desactualizar("NC", 2);
    EXPECT_EQ(pendiente.error, "");
    EXPECT_EQ(pendiente.posteo, PosteoCxp::Omitido);
    EXPECT_DOUBLE_EQ(balance("CO", 2), 150);

    // A referenced row gone meanwhile is skipped.
    ASSERT_EQ(actualizar("NC", 2).error, "");
    ejecutar("delete from transacciones_cxp where tdo_codigo = 'CO' and cxp_codigo = 2");
    const Resultado sinFila = desactualizar("NC", 2);
    EXPECT_EQ(sinFila.error, "");
    EXPECT_EQ(sinFila.posteo, PosteoCxp::Actualizado);
    EXPECT_EQ(estado("NC", 2), "P/P");

    // Unknown type, and a document without lines.
    EXPECT_EQ(desactualizar("ZZ", 2).error, kCxpDocumentoNoEncontrado);
    EXPECT_EQ(actualizar("ZZ", 2).error, kCxpDocumentoNoEncontrado);
    prueba::notaCxp(c(), {.cxp = 3, .estado = "A", .filas = {10}});
    EXPECT_EQ(desactualizar("NC", 3).error, kCxpNoSePuedeActualizar);
}

// Two workstations: the same note is applied once; two notes against one invoice both apply.
TEST_P(PosteoCxp_, ConcurrentPostings)
{
    prueba::deudaCxp(c(), {.cxp = 1});
    prueba::notaCxp(c(), {.cxp = 1, .lineas = {{.cxp = 1, .monto = 100}}});
    prueba::deudaCxp(c(), {.cxp = 2});
    prueba::notaCxp(c(), {.cxp = 2, .lineas = {{.cxp = 2, .monto = 50}}});
    prueba::notaCxp(c(), {.cxp = 3, .lineas = {{.cxp = 2, .monto = 60}}});
    const db::ConnectionParams params = c().params();
    auto aLaVez = [&](qint64 a, qint64 b) {
        Resultado r[2];
        auto trabajar = [&](int i, qint64 nota) {
            db::Connection otra("cxp" + QString::number(i));
            otra.open(params);
            r[i] = ejecutarEn(otra, ActualizarTransaccionCxp, "NC", nota);
        };
        std::thread x(trabajar, 0, a), y(trabajar, 1, b);
        x.join();
        y.join();
        EXPECT_EQ(r[0].error, "");
        EXPECT_EQ(r[1].error, "");
        return int(r[0].posteo == PosteoCxp::Actualizado) +
               int(r[1].posteo == PosteoCxp::Actualizado);
    };
    EXPECT_EQ(aLaVez(1, 1), 1);
    EXPECT_DOUBLE_EQ(balance("CO", 1), 50);
    EXPECT_EQ(aLaVez(2, 3), 2);
    EXPECT_DOUBLE_EQ(balance("CO", 2), 40);
}

// A supplier instalment of 1,000.00 paid 333.33 + 666.67 holds exactly 0 on both engines (the
// engine's own binary sum left 1.1e-13 on SQLite) and is no longer offered for payment; taking
// the payments back restores 1,000.00 to the cent. A balance an older version left a binary hair
// above zero is not listed either.
TEST_P(PosteoCxp_, AnInstalmentPaidInFullHoldsExactlyZero)
{
    prueba::deudaCxp(c(), {.cxp = 1, .cuotas = 2, .monto = 1000});
    prueba::notaCxp(c(), {.tdo = "PA", .cxp = 1, .lineas = {{.pag = "01", .monto = 333.33}}});
    prueba::notaCxp(c(), {.tdo = "PA", .cxp = 2, .lineas = {{.pag = "01", .monto = 666.67}}});
    const auto abiertas = [&] {
        QStringList r;
        for (const ReferenciaCxp& x : DocumentosPendientesCxp(c(), "S1"))
            r << x.tdo_codigo + "-" + QString::number(x.cxp_codigo) + "-" + x.pag_codigo;
        return r;
    };
    ASSERT_EQ(actualizar("PA", 1).error, "");
    EXPECT_EQ(balance("CO", 1, 1), 666.67);
    ASSERT_EQ(actualizar("PA", 2).error, "");
    EXPECT_EQ(balance("CO", 1, 1), 0.0);
    db::Query p(c(), "select cxp_monto_pagado from transacciones_cxp"
                     " where tdo_codigo = 'CO' and cxp_item = 1");
    p.open();
    EXPECT_EQ(p.dbl("cxp_monto_pagado"), 1000.0);
    EXPECT_EQ(abiertas(), QStringList{"CO-1-02"});

    ASSERT_EQ(desactualizar("PA", 2).error, "");
    ASSERT_EQ(desactualizar("PA", 1).error, "");
    EXPECT_EQ(balance("CO", 1, 1), 1000.0);
    EXPECT_EQ(abiertas(), (QStringList{"CO-1-01", "CO-1-02"}));

    ejecutar("update transacciones_cxp set cxp_balance = 0.00000000000011"
             " where tdo_codigo = 'CO' and cxp_item = 2");
    EXPECT_EQ(abiertas(), QStringList{"CO-1-01"});
}

}  // namespace
