#include <gtest/gtest.h>

#include "core/context/errores.h"
#include "fixture_transacciones.h"
#include "platform/ui/numeros.h"

namespace {

using prueba::BaseTransaccionesCxp;

// Writes each line as "account debit/credit" in the order proposed, so one comparison covers the
// accounts, the sides, the amounts to two decimals and the order.
QString texto(const QList<LineaContableCxp>& lineas)
{
    QStringList r;
    for (const LineaContableCxp& l : lineas)
        r << l.cat_codigo + " " + num::formatear(l.debito, "0.00") + "/" +
                 num::formatear(l.credito, "0.00");
    return r.join("; ");
}

// Adds nothing to the base: it gives these cases a suite name of their own for TEST_P to go by.
class MontosCxp : public BaseTransaccionesCxp {};
QUIMBO_EN_MOTORES(MontosCxp);

// The ITBIS in the net and the proposed accounting lines, read from the stored type, supplier
// and parameters as the screen reads them.
TEST_P(MontosCxp, ItbisYPropuestaPorTipoYSuplidor)
{
    struct Caso {
        const char* nombre;
        QString tdo;
        QString flags;  // update of supplier S1
        double neto;
        double itbis;
        bool retenido;
        QString lineas;
    };
    // The net includes the tax: 1180 is 1000 plus 18 %, so the tax is 1180 × 18 / 118 = 180. The
    // informal supplier changes only retenido; the proposed lines stay those of an ordinary
    // charge.
    const QList<Caso> casos = {
        {"cargo con ITBIS", "CG", "sup_ind_itbis = 'S', sup_ind_informal = 'N'", 1180, 180, false,
         "E 1000.00/0.00; I 180.00/0.00; S 0.00/1180.00"},
        {"cargo informal", "CG", "sup_ind_itbis = 'S', sup_ind_informal = 'S'", 1180, 180, true,
         "E 1000.00/0.00; I 180.00/0.00; S 0.00/1180.00"},
        {"cargo sin ITBIS", "CG", "sup_ind_itbis = 'N', sup_ind_informal = 'N'", 1180, 0, false,
         "E 1180.00/0.00; S 0.00/1180.00"},
        {"nota de crédito", "NC", "sup_ind_itbis = 'S', sup_ind_informal = 'N'", 500, 0, false,
         "S 500.00/0.00; T 0.00/500.00"},
        {"nota de débito: ITBIS solo en cargos", "ND", "sup_ind_itbis = 'S'", 500, 0, false,
         "E 500.00/0.00; S 0.00/500.00"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The updates build on one another: the last case sets only sup_ind_itbis and keeps the
        // sup_ind_informal left by the case before it, so reordering the cases can change their
        // input.
        ejecutar("update suplidores set " + k.flags + " where sup_codigo = 'S1'");
        const auto tipo = LeerTipoTransaccionCxp(c(), k.tdo);
        const auto sup = LeerSuplidorTransaccionCxp(c(), "S1");
        // Both results are dereferenced below; a row that was not found ends the test here.
        ASSERT_TRUE(tipo && sup);
        const ItbisTransaccionCxp i = CalcularItbisTransaccionCxp(*tipo, *sup, k.neto, gr_cia_itbis);
        EXPECT_EQ(i.calculado, k.itbis > 0);
        EXPECT_DOUBLE_EQ(i.itbis, k.itbis);
        EXPECT_EQ(i.retenido, k.retenido);
        EXPECT_EQ(texto(ProponerContablesCxp(*tipo, sup->cat_codigo, CuentaItbisPagado(c()),
                                             k.neto, i.itbis)),
                  k.lineas);
    }
}

// A payment from a cash desk ("PGS" of a new database) proposes both lines: the supplier's debit
// and the desk's account as the credit; a desk without an account leaves the type's own, and a
// type that takes no money from a desk never takes the desk's.
TEST_P(MontosCxp, ElPagoDeCajaAcreditaLaCuentaDeLaCaja)
{
    // The credit note gets account T, which the last case expects to keep even though a desk
    // account is passed.
    ejecutar("update tipos_documentos set cat_codigo = 'T' where tdo_codigo = 'NC'");
    const auto sup = LeerSuplidorTransaccionCxp(c(), "S1");
    const auto pago = LeerTipoTransaccionCxp(c(), "PGS");
    const auto nota = LeerTipoTransaccionCxp(c(), "NC");
    ASSERT_TRUE(sup && pago && nota);
    // The cases prove something only if PGS takes money from a desk and is a credit type, so that
    // is settled first.
    ASSERT_TRUE(pago->cuadreCaja && pago->credito());
    struct Caso {
        const char* nombre;
        // Refers to the types read above, which outlive the table of cases.
        const TipoTransaccionCxp& tipo;
        QString caja;
        double neto, tasa;
        QString lineas;
    };
    // In the dollar case both sides carry the same converted amount: 333.33 × 58.7325 = 19577.304,
    // so 19577.30.
    const Caso casos[] = {
        {"pago de caja", *pago, "1101", 1010.10, 1, "S 1010.10/0.00; 1101 0.00/1010.10"},
        {"pago en dólares", *pago, "1101", 333.33, 58.7325, "S 19577.30/0.00; 1101 0.00/19577.30"},
        {"caja sin cuenta", *pago, "", 1010.10, 1, "S 1010.10/0.00"},
        {"nota de crédito", *nota, "1101", 500, 1, "S 500.00/0.00; T 0.00/500.00"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_EQ(texto(ProponerContablesCxp(k.tipo, sup->cat_codigo, CuentaItbisPagado(c()), k.neto,
                                             0, k.tasa, k.caja)),
                  k.lineas);
    }
}

// A document in another currency is booked at its value in the company's: each line at the
// rate, to the cent, the supplier's the net at the rate and the largest other line taking what
// rounding leaves; the document keeps its own currency, amount and rate.
TEST_P(MontosCxp, UnDocumentoEnOtraMonedaSeContabilizaASuValor)
{
    struct Caso {
        const char* nombre;
        QString tdo;
        double neto;
        double tasa;
        QString lineas;
    };
    // In the second case the tax is 1000.05 × 18 / 118 = 152.55. At the rate, the expense of
    // 847.50 gives 49775.79, the tax 8959.64 and the net 58735.44. The first two add up to
    // 58735.43, so the expense, being the largest, takes the odd cent and becomes 49775.80.
    const QList<Caso> casos = {
        {"cargo de US$ 1,234.57", "CG", 1234.57, 58.7325,
         "E 61448.88/0.00; I 11060.50/0.00; S 0.00/72509.38"},
        {"al suplidor se le debe el neto a la tasa; el gasto toma el resto", "CG", 1000.05,
         58.7325, "E 49775.80/0.00; I 8959.64/0.00; S 0.00/58735.44"},
        {"nota de crédito", "NC", 500, 58.7325, "S 29366.25/0.00; T 0.00/29366.25"},
        {"moneda de la compañía", "CG", 1180, 1, "E 1000.00/0.00; I 180.00/0.00; S 0.00/1180.00"},
    };
    const auto sup = LeerSuplidorTransaccionCxp(c(), "S1");
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const auto tipo = LeerTipoTransaccionCxp(c(), k.tdo);
        const ItbisTransaccionCxp i = CalcularItbisTransaccionCxp(*tipo, *sup, k.neto, gr_cia_itbis);
        EXPECT_EQ(texto(ProponerContablesCxp(*tipo, sup->cat_codigo, CuentaItbisPagado(c()),
                                             k.neto, i.itbis, k.tasa)),
                  k.lineas);
    }

    TransaccionCxp t = cargo(1234.57);
    t.mon_codigo = "US$";
    t.mon_tasa = 58.7325;
    // The lines are proposed again after currency and rate are set, because lines proposed without
    // the rate would be in the document's currency and not in the company's.
    t.contables = ProponerContablesCxp(*LeerTipoTransaccionCxp(c(), "CG"), "S",
                                       CuentaItbisPagado(c()), t.neto, t.itbis, t.mon_tasa);
    ASSERT_TRUE(grabar(t).ok) << (*mensajes)->last().toStdString();
    // The document row keeps its US$ figures, 1234.57 with a tax of 188.32, while the detail rows
    // checked next hold the converted ones.
    EXPECT_EQ(contar("transacciones_cxp",
                     "tdo_codigo = 'CG' and mon_codigo = 'US$' and mon_tasa = 58.7325"
                     " and cxp_monto_original = 1234.57 and cxp_balance = 1234.57"
                     " and cxp_itbis = 188.32"),
              1);
    // The tax line is 188.32 × 58.7325 = 11060.504, so 11060.50, and 61448.88 + 11060.50 =
    // 72509.38: the stored entry balances.
    for (const QString& linea : {QString("cat_codigo = 'E' and tdc_debito = 61448.88"),
                                 QString("cat_codigo = 'I' and tdc_debito = 11060.50"),
                                 QString("cat_codigo = 'S' and tdc_credito = 72509.38")})
        EXPECT_EQ(contar("transacciones_cxp_det_contable", "tdo_codigo = 'CG' and " + linea), 1)
            << linea.toStdString();
}

// A debit type without an account of its own proposes lines that do not balance, and the save
// refuses them until they are corrected.
TEST_P(MontosCxp, TipoSinCuentaNoCuadraYNoSeGraba)
{
    // The account is removed before cargo() is called, since the lines that call returns already
    // reflect the stored type.
    ejecutar("update tipos_documentos set cat_codigo = null where tdo_codigo = 'CG'");
    TransaccionCxp t = cargo();
    EXPECT_EQ(texto(t.contables), "I 180.00/0.00; S 0.00/1180.00");
    // A refusal leaves nothing behind: no row is written and t keeps number 0, so the same t can
    // be corrected and saved again below.
    const ResultadoGrabarCxp r = grabar(t);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ((*mensajes)->last(), kCxpProcesoCancelado + kCxpNoBalanceado);
    EXPECT_EQ(contar("transacciones_cxp", "tdo_codigo = 'CG'"), 0);
    EXPECT_EQ(t.numero, 0);

    // 1000 on E brings the debits to 1000 + 180 = 1180, equal to the supplier's credit.
    t.contables.prepend({"E", {}, 1000, 0});
    EXPECT_TRUE(grabar(t).ok);
    EXPECT_EQ(contar("transacciones_cxp_det_contable", "tdo_codigo = 'CG'"), 3);
}

// A line must have an amount on one side and none on the other; 0.001, being less than a cent,
// does not count as an amount.
TEST_P(MontosCxp, LineaContableDebitoOCredito)
{
    struct Caso {
        double debito, credito;
        bool valida;
    };
    for (const Caso& k : {Caso{10, 5, false}, Caso{0, 0, false}, Caso{10, 0, true},
                          Caso{0, 5, true}, Caso{0.001, 0, false}}) {
        // Packs both amounts into one number for the trace: a debit of 10 with a credit of 5 shows
        // as 10005.
        SCOPED_TRACE(k.debito * 1000 + k.credito);
        EXPECT_EQ(LineaContableValida(k.debito, k.credito), k.valida);
    }
    QString descripcion;
    // An empty message means the account is accepted, and descripcion then carries its name. G is
    // refused for not being a detail account, with a message apart from that of the unknown X.
    EXPECT_EQ(ValidarCuentaLineaCxp(c(), "E", descripcion), "");
    EXPECT_EQ(descripcion, "CUENTA E");
    EXPECT_EQ(ValidarCuentaLineaCxp(c(), "X", descripcion), "Cuenta no encontrada en el catalogo.");
    EXPECT_EQ(ValidarCuentaLineaCxp(c(), "G", descripcion), "Esta Cuenta no es tipo detalle.");
    EXPECT_TRUE(ExisteCentroCostoCxp(c(), "CC1"));
    EXPECT_FALSE(ExisteCentroCostoCxp(c(), "CC9"));
}

TEST_P(MontosCxp, CuotasDeReclasificacion)
{
    // Due dates go by steps of 30 days and not by calendar month: from 1 March they fall on 31
    // March, 30 April and 30 May.
    const QDate f(2026, 3, 1);
    const auto cuotas = CuotasReclasificacionCxp("F-7", f, 100, 3);
    ASSERT_EQ(cuotas.size(), 3);
    // In cents, the last one taking the rest: 100.00 exactly.
    const QList<double> montos{33.33, 33.33, 33.34};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cuotas[i].factura, "F-7");
        EXPECT_EQ(cuotas[i].fecha, f);
        EXPECT_EQ(cuotas[i].numero, QString::number(i + 1));
        EXPECT_EQ(cuotas[i].vence, f.addDays(30 * (i + 1)));
        EXPECT_DOUBLE_EQ(cuotas[i].monto, montos[i]);
    }
    // Zero instalments give an empty list instead of a division by zero.
    EXPECT_TRUE(CuotasReclasificacionCxp("F-7", f, 100, 0).isEmpty());
}

class LineasCxp : public BaseTransaccionesCxp {};
QUIMBO_EN_MOTORES(LineasCxp);

// The checks of the application grid's columns.
TEST_P(LineasCxp, DocumentoReferenciadoYMontoAplicado)
{
    // Between them the documents cover the cases: 1 is paid, 2 is open, 3 belongs to S2 and 4 has
    // a negative balance.
    deudas(2);
    ejecutar("update transacciones_cxp set cxp_balance = 0 where cxp_codigo = 1");
    prueba::deudaCxp(c(), {.cxp = 3, .sup = "S2"});
    prueba::deudaCxp(c(), {.cxp = 4});
    ejecutar("update transacciones_cxp set cxp_balance = -1 where cxp_codigo = 4");

    struct Caso {
        const char* nombre;
        qint64 cxp;
        bool credito;
        QString mensaje;
    };
    // A credit needs a balance above zero to work on, while a debit accepts zero or less.
    // Existence and supplier count for both sides: document 3 exists, but for S1 it reads the same
    // as one that does not.
    for (const Caso& k : {Caso{"abierto, crédito", 2, true, ""},
                          Caso{"balance 0.00, crédito", 1, true, kCxpSinBalance},
                          Caso{"balance -1.00, crédito", 4, true, kCxpSinBalance},
                          Caso{"balance 0.00, débito", 1, false, ""},
                          Caso{"balance -1.00, débito", 4, false, ""},
                          Caso{"de otro suplidor", 3, true, kCxpTransaccionNoDefinida},
                          Caso{"no existe", 9, false, kCxpTransaccionNoDefinida}}) {
        SCOPED_TRACE(k.nombre);
        EXPECT_EQ(ValidarDocumentoReferenciaCxp(LeerDocumentoReferenciaCxp(c(), "CO", k.cxp, "S1"),
                                                k.credito),
                  k.mensaje);
    }
    // The type is found whatever the case of its letters: "co" reads the CO document.
    const auto r = LeerDocumentoReferenciaCxp(c(), "co", 2, "S1");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->referencia, "REF-2");
    EXPECT_EQ(r->ncf, "NCF-2");
    EXPECT_DOUBLE_EQ(r->balance, 150);

    // The applied amount must be above 0 and no more than the balance: 500 against 500 passes,
    // 500.01 does not.
    for (auto [aplicado, valido] : QList<std::pair<double, bool>>{
             {0, false}, {-5, false}, {500.01, false}, {500, true}, {0.01, true}})
        EXPECT_EQ(MontoAplicadoValido(aplicado, 500), valido) << aplicado;

    EXPECT_EQ(ValidarTipoReferenciaCxp(c(), "CO"), "");
    EXPECT_EQ(ValidarTipoReferenciaCxp(c(), "ZZ"), "Documento no encontrado. Por favor verifique.");
    // DC becomes a known type that may not be referred to, which has its own message, apart from
    // that of the unknown ZZ.
    ejecutar("update tipos_documentos set tdo_afecta_cxp = 'N' where tdo_codigo = 'DC'");
    EXPECT_EQ(ValidarTipoReferenciaCxp(c(), "DC"),
              "Este documento no afecta CXP. Por favor verifique.");
}

// A document with several instalments: without an instalment code the line reads its lowest
// row (the one a posting moves); an instalment is found in any location of the company, the
// document number only in the working one.
TEST_P(LineasCxp, CuotaEnCualquierLocalidadNumeroSoloEnLaPropia)
{
    prueba::localidad(c(), "02");
    prueba::deudaCxp(c(), {.cxp = 5, .cuotas = 3, .loc = "02"});
    prueba::deudaCxp(c(), {.cxp = 6, .cuotas = 2, .monto = 70});
    // Different balances tell the two instalments apart: the 70 read below can only be the first
    // one's.
    ejecutar("update transacciones_cxp set cxp_balance = 20 where cxp_codigo = 6 and cxp_item = 2");

    // Searched by number, document 5 is not found because it is stored in location 02. The
    // instalment search is told the location, so it finds the document in 02 and nothing in 09.
    EXPECT_FALSE(LeerDocumentoReferenciaCxp(c(), "CO", 5, "S1"));
    const auto cuota = LeerCuotaReferenciaCxp(c(), "CO", 5, "02");
    ASSERT_TRUE(cuota);
    EXPECT_DOUBLE_EQ(cuota->fila.balance, 150);
    EXPECT_FALSE(cuota->afectaPagares);
    EXPECT_FALSE(LeerCuotaReferenciaCxp(c(), "CO", 5, "09"));

    const auto primera = LeerDocumentoReferenciaCxp(c(), "CO", 6, "S1");
    ASSERT_TRUE(primera);
    EXPECT_EQ(primera->pag_codigo, "01");
    EXPECT_DOUBLE_EQ(primera->balance, 70);
}

TEST_P(LineasCxp, DocumentosPendientesDelSuplidor)
{
    deudas(2);
    ejecutar("update transacciones_cxp set cxp_balance = 0 where cxp_codigo = 1");
    prueba::deudaCxp(c(), {.cxp = 3, .sup = "S2"});
    prueba::notaCxp(c(), {.tdo = "NC", .cxp = 7, .lineas = {{.cxp = 2, .monto = 10}}});
    // With a balance of 10 the credit note could pass as pending, so it is its type that keeps it
    // off the list.
    ejecutar("update transacciones_cxp set cxp_balance = 10 where tdo_codigo = 'NC'");
    const QList<ReferenciaCxp> p = DocumentosPendientesCxp(c(), "S1");
    ASSERT_EQ(p.size(), 1);  // no paid one, no credit type, no other supplier's
    EXPECT_EQ(p[0].tdo_codigo + QString::number(p[0].cxp_codigo), "CO2");
    EXPECT_TRUE(DocumentosPendientesCxp(c(), "S9").isEmpty());
}

}  // namespace
