/*
 * Checks the pro-forma rules in two layers: first the calculations, which run on plain structures
 * and globals, then saving, reading and checking against the company of PrefacturaBase. The
 * storage tests mostly save what dosLineas gives and look at the tables or at what is read back.
 * Refusals arrive in two ways: a save returns false and leaves a message, while the single checks
 * throw, which prueba::rechazo turns into a text to compare, empty when nothing was refused. Where
 * a save must change nothing, a snapshot taken before it is compared afterwards.
 */
#include <gtest/gtest.h>

#include "core/context/errores.h"
#include "inventory/articulos_reglas.h"
#include "invoicing/encabezado_reglas.h"
#include "invoicing_variants/prefacturas_reglas.h"
#include "platform/db/query.h"
#include "prefacturas_prueba.h"
#include "support/rechazo.h"

namespace {

// ---- Arithmetic (no database) ----

// One line worked out from what was typed: price without tax (column 15), tax and total.
TEST(PrefacturaLineas, TaxAndTotalOfALine)
{
    struct Caso {
        const char* nombre;
        bool transparente;
        bool clientePaga;
        bool localidadNcf;
        const char* gravado;
        double cantidad, precio, descuento;
        double sinItbis, impuesto, total;
    };
    // With the tax inside, 118 / 1.18 gives 100, and two units give 200 + 36 = 236. A 10 percent
    // discount comes off first: 200 - 20 = 180, tax 32.40, total 212.40. If the customer is exempt
    // or the location issues no fiscal receipts, the typed 118 is not divided, so it stands both
    // as the price without tax and as the amount to charge.
    const Caso casos[] = {
        {"price holds the tax", true, true, true, "S", 2, 118, 0, 100, 36, 236},
        {"tax added to the price", false, true, true, "S", 2, 100, 0, 100, 36, 236},
        {"discount before the tax", true, true, true, "S", 2, 118, 10, 100, 32.4, 212.4},
        {"tax-exempt customer keeps the typed price", true, false, true, "S", 2, 118, 0, 118, 0,
         236},
        {"untaxed article", true, true, true, "N", 3, 100, 0, 100, 0, 300},
        {"location without fiscal receipts", true, true, false, "S", 1, 118, 0, 118, 0, 118},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The rate and the receipts mark reach the calculation through globals and not through the
        // context, so they are set again for each case.
        gr_cia_itbis = 18;
        gb_loc_ind_ncf = k.localidadNcf;
        prefactura::ContextoPrefactura ctx;
        ctx.transparentarItbis = k.transparente;
        ctx.clientePagaItbis = k.clientePaga;
        prefactura::Linea x;
        x.l.art_codigo = "A1";
        x.l.art_ind_impuesto = k.gravado;
        x.l.dfa_cantidad = k.cantidad;
        x.l.dfa_precio_itbis = k.precio;
        x.l.dfa_pdescuento = k.descuento;
        // The recalculation writes its results into the list it is given, so a single line is
        // wrapped in one and read back from there.
        QList<prefactura::Linea> ls{x};
        prefactura::RecalcularPrefactura(ctx, ls);
        // A tolerance is used because the quotient 118 / 1.18 need not be exactly 100 in binary.
        EXPECT_NEAR(ls[0].l.dfa_precio, k.sinItbis, 1e-9);
        EXPECT_DOUBLE_EQ(ls[0].l.dfa_impuesto, k.impuesto);
        EXPECT_DOUBLE_EQ(ls[0].l.dfa_neto, k.total);
    }
    // The last case leaves the mark off, and being a global it would carry over into later tests.
    gb_loc_ind_ncf = true;
}

// The totals bar: gross and discount at the price without tax, empty rows count for nothing.
TEST(PrefacturaLineas, TotalsOfTheLines)
{
    gr_cia_itbis = 18;
    gb_loc_ind_ncf = true;
    prefactura::ContextoPrefactura ctx;
    ctx.transparentarItbis = true;
    auto linea = [](const char* art, double cant, double precio, double desc, double costo,
                    const char* grav) {
        prefactura::Linea x;
        x.l.art_codigo = art;
        x.l.dfa_cantidad = cant;
        x.l.dfa_precio_itbis = precio;
        x.l.dfa_pdescuento = desc;
        x.l.dfa_costo_unitario = costo;
        x.l.art_ind_impuesto = grav;
        return x;
    };
    // The third line has no article and must not raise the count. A1 gives 200 gross, 20 discount
    // and 32.40 tax on the remaining 180; A2 gives 100 untaxed. The totals are then 300, 20, 280
    // and 32.40, with a net of 312.40, and the cost is 2 x 50 + 40 = 140.
    QList<prefactura::Linea> ls{linea("A1", 2, 118, 10, 50, "S"), linea("A2", 1, 100, 0, 40, "N"),
                                prefactura::Linea{}};
    const TotalesFactura t = prefactura::RecalcularPrefactura(ctx, ls);
    EXPECT_EQ(t.lineas, 2);
    EXPECT_DOUBLE_EQ(t.bruto, 300);
    EXPECT_DOUBLE_EQ(t.descuento, 20);
    EXPECT_DOUBLE_EQ(t.subtotal, 280);
    EXPECT_DOUBLE_EQ(t.impuesto, 32.4);
    EXPECT_DOUBLE_EQ(t.neto, 312.4);
    EXPECT_DOUBLE_EQ(t.costo, 140);
}

TEST(PrefacturaDesglose, RemainingAndInstalments)
{
    // d is what goes in; the fields after it are what must come out. The two flags tell whether
    // each due date is still set, because an amount that is emptied loses its date too.
    struct Caso {
        const char* nombre;
        double neto;
        prefactura::Desglose d;
        bool calculado;
        double restante, cuota, completivo, noPagado;
        int cuotas;
        bool venceCompletivo, venceNoPagado;
    };
    const QDate f(2026, 5, 1);
    // The amounts are subtracted before one of them is emptied. In the first case 5000 - 1000 -
    // 200 = 3800, or 950 in each of 4 instalments, and then the unpaid initial goes to 0. In the
    // second 5000 - 300 - 500 = 4200, or 1400 in each of 3, and the complement goes to 0 while the
    // unpaid initial keeps its 500 and its date. Emptying first would leave 4000 and 4500 to
    // finance instead.
    const Caso casos[] = {
        {"initial empties the unpaid initial after counting it",
         5000,
         {.inicial = 1000, .inicialNoPagado = 200, .venceInicialNoPagado = f, .cuotas = 4},
         true,
         3800,
         950,
         0,
         0,
         4,
         false,
         false},
        {"no initial empties the complement",
         5000,
         {.completivo = 300,
          .venceCompletivo = f,
          .inicialNoPagado = 500,
          .venceInicialNoPagado = f,
          .cuotas = 3},
         true,
         4200,
         1400,
         0,
         500,
         3,
         false,
         true},
        {"instalments below 1 become 1",
         1000,
         {.inicial = 100, .cuotas = 0},
         true,
         900,
         900,
         0,
         0,
         1,
         false,
         false},
        {"a net of 0 leaves it untouched",
         0,
         {.inicial = 100, .inicialNoPagado = 50, .cuotas = 2},
         false,
         0,
         0,
         0,
         50,
         2,
         false,
         false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // A copy, because the function writes into the breakdown. With a net of 0 it returns false
        // and the copy must come out as it went in.
        prefactura::Desglose d = k.d;
        EXPECT_EQ(prefactura::CalcularDesglose(k.neto, d), k.calculado);
        EXPECT_DOUBLE_EQ(d.restante, k.restante);
        EXPECT_DOUBLE_EQ(d.montoCuota, k.cuota);
        EXPECT_DOUBLE_EQ(d.completivo, k.completivo);
        EXPECT_DOUBLE_EQ(d.inicialNoPagado, k.noPagado);
        EXPECT_EQ(d.cuotas, k.cuotas);
        EXPECT_EQ(d.venceCompletivo.isValid(), k.venceCompletivo);
        EXPECT_EQ(d.venceInicialNoPagado.isValid(), k.venceNoPagado);
    }
}

TEST(PrefacturaMoneda, PricesInTheCurrencyInHand)
{
    struct Caso {
        const char* nombre;
        double precio, factor;
        const char* operador;
        double esperado;
    };
    // The operator tells how the rate is quoted, and "*" makes the conversion go the opposite way:
    // 5800 / 58 = 100, against 100 x 58 = 5800 for "/". A factor of 0 gives the price back as it
    // is, which also avoids a division by zero.
    const Caso casos[] = {
        {"rate by multiplication divides", 5800, 58, "*", 100},
        {"inverse pair multiplies", 100, 58, "/", 5800},
        {"the reference currency itself", 250, 1, "*", 250},
        {"a pair without a rate converts nothing", 250, 0, "*", 250},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_DOUBLE_EQ(prefactura::PrecioEnMoneda(k.precio, k.factor, k.operador), k.esperado);
    }
}

// What a save needs, in the order it is asked for.
TEST(PrefacturaVerificar, MissingHeaderFieldsAndZeroLines)
{
    using M = std::function<void(prefactura::Prefactura&)>;
    // A campo without a value stands for a complete pro-forma; otherwise it names the field to be
    // corrected, next to the text to show.
    struct Caso {
        const char* nombre;
        M cambio;
        std::optional<prefactura::Campo> campo;
        QString texto;
    };
    // Each change spoils one thing in a pro-forma that is otherwise complete, so the answer can be
    // pinned to it. The customer case keeps the code C1 and sets the name to a space: a blank name
    // counts as missing even with a code. A single line at zero is enough to refuse, be it the
    // first or the second, by quantity or by price.
    const Caso casos[] = {
        {"complete", [](prefactura::Prefactura&) {}, std::nullopt, {}},
        {"no type", [](prefactura::Prefactura& p) { p.tdo_codigo.clear(); },
         prefactura::Campo::Tipo, prefactura::kFaltaTipo},
        {"no date", [](prefactura::Prefactura& p) { p.e.prf_fecha = {}; }, prefactura::Campo::Fecha,
         prefactura::kFaltaFecha},
        {"no warehouse", [](prefactura::Prefactura& p) { p.e.alm_codigo.clear(); },
         prefactura::Campo::Almacen, prefactura::kFaltaAlmacen},
        {"no customer name", [](prefactura::Prefactura& p) { p.e.nombre_cliente = " "; },
         prefactura::Campo::Cliente, prefactura::kFaltaCliente},
        {"no seller", [](prefactura::Prefactura& p) { p.e.ven_codigo.clear(); },
         prefactura::Campo::Vendedor, prefactura::kFaltaVendedor},
        {"a line without quantity",
         [](prefactura::Prefactura& p) { p.lineas[1].l.dfa_cantidad = 0; },
         prefactura::Campo::Lineas, prefactura::kCerosEnLineas},
        {"a line without price",
         [](prefactura::Prefactura& p) { p.lineas[0].l.dfa_precio_itbis = 0; },
         prefactura::Campo::Lineas, prefactura::kCerosEnLineas},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // dosLineas is static, so it can be used here without a fixture object or a database.
        prefactura::Prefactura p = prueba::PrefacturaBase::dosLineas();
        k.cambio(p);
        const std::optional<prefactura::Falta> f = prefactura::VerificarPrefactura(p);
        // Must stop the test on a mismatch, since the lines below read through both optionals.
        ASSERT_EQ(f.has_value(), k.campo.has_value());
        if (!f) continue;
        EXPECT_EQ(f->campo, *k.campo);
        EXPECT_EQ(f->texto, k.texto);
    }
}

// ---- Storage ----

class PrefacturaReglas : public prueba::PrefacturaBase {
  protected:
    // Gives the last number handed out for the type in location 01. The row has to exist, as
    // first() is called directly.
    qint64 secuencia(const QString& tdo)
    {
        db::Query q(c(),
                    "select tdo_secuencia from secuencia_documentos_loc "
                    "where cia_codigo = '01' and loc_codigo = '01' and tdo_codigo = :t");
        q.bind("t", tdo).open();
        return q.rows().first().integer("tdo_secuencia");
    }
    // Finds the header by type and number, without company or location, which is enough while
    // these tests save in a single location. A missing header gives an empty row.
    db::Row cabecera(qint64 numero, const QString& tdo = "PF")
    {
        db::Query q(c(), "select * from prefacturas where tdo_codigo = :t and prf_codigo = :n");
        q.bind("t", tdo).bind("n", numero).open();
        return q.isEmpty() ? db::Row() : q.rows().first();
    }
};
QUIMBO_EN_MOTORES(PrefacturaReglas);

// A new pro-forma takes the type's next number and is read back as it was saved: header,
// totals, lines by article with their cost, and the walk-in buyer of a cash type.
TEST_P(PrefacturaReglas, SaveAndReloadANewProForma)
{
    prefactura::Prefactura p = dosLineas();
    p.e.prf_orden = "OC-1\nOC-2";
    p.e.prf_delivery = "S";
    ASSERT_TRUE(prefactura::GrabarPrefactura(c(), p)) << (*mensajes)->last().toStdString();
    // The fixture leaves the sequence at 10, so the new number is 11, and it must appear both in p
    // and in the sequence.
    EXPECT_EQ(p.prf_codigo, 11);
    EXPECT_EQ(secuencia("PF"), 11);

    const db::Row h = cabecera(11);
    EXPECT_EQ(h.str("prf_estado"), "P");
    EXPECT_EQ(h.str("prf_indicador_autorizada"), "N");
    // The net is the 300 of both lines without tax plus the 36 on A1; the cost is 2 x 50 + 1 x 40
    // = 140.
    EXPECT_DOUBLE_EQ(h.dbl("prf_neto"), 336);
    EXPECT_DOUBLE_EQ(h.dbl("prf_costo"), 140);
    // The lines must carry the header's own id, a second link between the two tables besides type
    // and number.
    EXPECT_GT(h.integer("idprefactura"), 0);
    EXPECT_EQ(contar("prefacturas_detalle", "prf_codigo = 11 and idprefactura = " +
                                                QString::number(h.integer("idprefactura"))),
              2);
    db::Query d(c(), "select * from prefacturas_detalle where prf_codigo = 11 order by dpf_item");
    d.open();
    ASSERT_EQ(d.rows().size(), 2);
    const db::Row l1 = d.rows().first();
    EXPECT_EQ(l1.integer("dpf_item"), 1);
    EXPECT_DOUBLE_EQ(l1.dbl("dpf_precio"), 100);
    EXPECT_DOUBLE_EQ(l1.dbl("dpf_precio_itbis"), 118);
    // The stored gross is taken at the price without tax, 2 x 100, and not at the 118 typed.
    EXPECT_DOUBLE_EQ(l1.dbl("dpf_bruto"), 200);
    EXPECT_DOUBLE_EQ(l1.dbl("dpf_impuesto"), 36);
    EXPECT_DOUBLE_EQ(l1.dbl("dpf_costo_total"), 100);
    EXPECT_EQ(l1.str("dpf_estado"), "P");
    // The walk-in buyer's row holds the pro-forma's number in fac_codigo.
    EXPECT_EQ(contar("facturas_clientes_contado", "tdo_codigo = 'PF' and fac_codigo = 11"), 1);
    EXPECT_EQ(contar("proceso_ejecutado"), 1);

    const std::optional<prefactura::Prefactura> r = prefactura::LeerPrefactura(c(), "PF", 11);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->e.nombre_cliente, "ANA");
    EXPECT_EQ(r->e.prf_orden, "OC-1\nOC-2");
    EXPECT_EQ(r->e.prf_delivery, "S");
    EXPECT_DOUBLE_EQ(r->e.prf_neto, 336);
    EXPECT_EQ(r->contado.telefono, "809-555-0101");
    ASSERT_EQ(r->lineas.size(), 2);
    EXPECT_EQ(r->lineas[0].l.art_codigo, "A1");
    EXPECT_DOUBLE_EQ(r->lineas[0].l.dfa_cantidad, 2);
    EXPECT_DOUBLE_EQ(r->lineas[0].l.dfa_precio_itbis, 118);
    EXPECT_DOUBLE_EQ(r->lineas[0].l.dfa_costo_unitario, 50) << "a re-save keeps the cost";
    // dosLineas does not set this mark; SetUp puts it on the article, and the reading has to bring
    // it along with the line.
    EXPECT_EQ(r->lineas[0].art_modificar_precio, "S");
    // Number 12 was not used: an unknown number gives an empty result and no exception.
    EXPECT_FALSE(prefactura::LeerPrefactura(c(), "PF", 12));
}

// Saving again under the number rewrites it: the lines left out go, nothing else is numbered,
// and a credit type keeps no walk-in buyer.
TEST_P(PrefacturaReglas, ResaveRewritesLinesAndCreditTypesKeepNoBuyer)
{
    prefactura::Prefactura p = dosLineas("PC");
    ASSERT_TRUE(prefactura::GrabarPrefactura(c(), p));
    EXPECT_EQ(contar("facturas_clientes_contado"), 0);
    const qint64 id = cabecera(p.prf_codigo, "PC").integer("idprefactura");
    // Dropping A1 checks two things at once: its stored line must disappear, and A2, now alone,
    // must be stored as item 1.
    p.lineas.removeFirst();
    ASSERT_TRUE(prefactura::GrabarPrefactura(c(), p));
    // p kept its number from the first save, and that makes the second one a rewrite: same number,
    // same id, and a sequence still at 11.
    EXPECT_EQ(p.prf_codigo, 11);
    EXPECT_EQ(secuencia("PC"), 11);
    EXPECT_EQ(contar("prefacturas"), 1);
    EXPECT_EQ(cabecera(11, "PC").integer("idprefactura"), id);
    db::Query d(c(), "select art_codigo, dpf_item, idprefactura from prefacturas_detalle");
    d.open();
    ASSERT_EQ(d.rows().size(), 1);
    EXPECT_EQ(d.rows().first().str("art_codigo"), "A2");
    EXPECT_EQ(d.rows().first().integer("dpf_item"), 1);
    EXPECT_EQ(d.rows().first().integer("idprefactura"), id);

    // The save accepts a pro-forma without lines and removes the stored ones.
    p.lineas.clear();
    ASSERT_TRUE(prefactura::GrabarPrefactura(c(), p));
    EXPECT_EQ(contar("prefacturas_detalle"), 0);
}

// Authorised, invoiced or annulled elsewhere meanwhile: the save refuses and changes nothing.
TEST_P(PrefacturaReglas, ClosedProFormaIsNotChanged)
{
    struct Caso {
        const char* cambio;
        QString texto;
    };
    const Caso casos[] = {
        {"prf_indicador_autorizada = 'S'", prefactura::kAutorizada},
        {"prf_estado = 'A'", prefactura::kActualizada},
        {"prf_estado = 'R'", prefactura::kRechazada},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.cambio);
        // The cases share one database, so the pro-forma of the previous case is removed; the
        // update below has no condition and would reach it as well.
        ejecutar("delete from prefacturas");
        ejecutar("delete from prefacturas_detalle");
        prefactura::Prefactura p = dosLineas();
        ASSERT_TRUE(prefactura::GrabarPrefactura(c(), p));
        ejecutar(QString("update prefacturas set ") + k.cambio);
        // Taken after the outside change, so that the comparison shows the effect of the refused
        // save alone.
        const auto antes = prueba::fotoDatos(c());
        // Alters both a line and the header, so that a write to either table would show.
        p.lineas.removeLast();
        p.e.prf_neto = 1;
        EXPECT_FALSE(prefactura::GrabarPrefactura(c(), p));
        // The end is compared because the message may carry an introduction ahead of the rule's
        // own text.
        EXPECT_TRUE((*mensajes)->last().endsWith(k.texto));
        EXPECT_EQ(prueba::fotoDatos(c()), antes);
    }
}

// A step failing after the header is written leaves no row and no number consumed.
TEST_P(PrefacturaReglas, FailedSaveLeavesNothing)
{
    prefactura::Prefactura p = dosLineas();
    const auto antes = prueba::fotoDatos(c());
    // The save calls the hook with the step it has reached, and throwing from it stands in for a
    // database failure at that point.
    EXPECT_FALSE(prefactura::GrabarPrefactura(c(), p, [](GrabadorDocumento::Paso paso) {
        if (paso == GrabadorDocumento::Paso::Dependientes) throw db::Error("falla de prueba");
    }));
    // Still 0, so a second try with the same object counts as new and not as a rewrite of a number
    // that was never stored.
    EXPECT_EQ(p.prf_codigo, 0);
    EXPECT_EQ(prueba::fotoDatos(c()), antes);
    EXPECT_TRUE((*mensajes)->last().startsWith("Proceso Cancelado debido al siguiente mensaje: "));
}

// A type of another kind is refused; the default customer buys only cash.
TEST_P(PrefacturaReglas, TypeAndConditionChecks)
{
    // There are two different negatives: an unknown type comes back with existe false, while one
    // that exists but is of another kind, here CT with kind CV, throws.
    EXPECT_TRUE(prefactura::LeerTipoPrefactura(c(), "PF").existe);
    EXPECT_FALSE(prefactura::LeerTipoPrefactura(c(), "ZZ").existe);
    EXPECT_EQ(prueba::rechazo([&] { prefactura::LeerTipoPrefactura(c(), "CT"); }),
              prefactura::kNoEsTipoPrefactura);
    prefactura::Prefactura p = dosLineas();
    p.tdo_codigo = "CT";
    // The save checks the kind by itself and does not depend on the caller having asked first.
    EXPECT_FALSE(prefactura::GrabarPrefactura(c(), p));
    EXPECT_EQ(contar("prefacturas"), 0);

    // The result is the condition's days, 30 for CR and 0 for CO. CONT, passed also as the default
    // customer, is accepted with 0 days and refused with 30, while C1 may take the 30.
    EXPECT_EQ(prefactura::VerificarCondicionPrefactura(c(), "CR", "C1", "CONT"), 30);
    EXPECT_EQ(prefactura::VerificarCondicionPrefactura(c(), "CO", "CONT", "CONT"), 0);
    EXPECT_EQ(prueba::rechazo(
                  [&] { prefactura::VerificarCondicionPrefactura(c(), "CR", "CONT", "CONT"); }),
              prefactura::kClienteDefectoCredito);
    EXPECT_EQ(
        prueba::rechazo([&] { prefactura::VerificarCondicionPrefactura(c(), "XX", "C1", "CONT"); }),
        kCondicionNoEncontrada);
}

// What a credit pro-forma should yield: each line at its minimum price (cost, the article's tax,
// the credit markup) plus the interest of the instalments on what the initial payments leave.
TEST_P(PrefacturaReglas, ExpectedMinimumOfACreditProForma)
{
    ejecutar(
        "update articulos set art_markup_credito = 20, art_margen_minimo_venta = 5 where "
        "art_codigo = 'A1'");
    prefactura::Prefactura p = dosLineas();
    prefactura::ContextoPrefactura k;
    k.credito = true;
    // A1: 50 x 1.18 x 1.20 = 70.80 a unit, 141.60 for two; A2 has no margin.
    EXPECT_NEAR(prefactura::MinimoEsperado(c(), k, p.lineas, 40, 3, 2),
                141.6 + 3 * 0.02 * (141.6 - 40), 1e-9);
    k.credito = false;
    // Outside credit the minimum sale margin of 5 percent replaces the markup of 20: 50 x 1.18 x
    // 1.05 = 61.95 a unit, 123.90 for two, and no interest is added.
    EXPECT_NEAR(prefactura::MinimoEsperado(c(), k, p.lineas, 0, 1, 0), 2 * 50 * 1.18 * 1.05, 1e-9);
}

// A quotation fills a new pro-forma unless it is rejected or already invoiced.
TEST_P(PrefacturaReglas, QuotationImport)
{
    // Writes a quotation with one line, both in the given state. The rows leave out the customer's
    // name, the header's warehouse, the subtotal and the article's description, so the import has
    // to get them from elsewhere.
    auto cotizacion = [&](qint64 n, const char* estado) {
        prueba::insertarFila(c(), "cotizaciones",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "CT"},
                              {"cot_codigo", n},
                              {"cot_fecha", QDate(2026, 2, 1)},
                              {"clt_codigo", "C1"},
                              {"ven_codigo", "V1"},
                              {"cpa_codigo", "CR"},
                              {"cot_concepto", "OBRA"},
                              {"cot_bruto", 200},
                              {"cot_impuesto", 36},
                              {"cot_neto", 236},
                              {"cot_estado", estado}});
        prueba::insertarFila(c(), "cotizaciones_detalle",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "CT"},
                              {"cot_codigo", n},
                              {"dco_item", 1},
                              {"alm_codigo", "01"},
                              {"art_codigo", "A1"},
                              {"dco_cantidad", 2},
                              {"dco_precio", 100},
                              {"dco_precio_itbis", 118},
                              {"dco_impuesto", 36},
                              {"dco_neto", 236},
                              {"dco_estado", estado}});
    };
    cotizacion(1, "P");
    cotizacion(2, "R");
    cotizacion(3, "A");
    struct Caso {
        qint64 numero;
        QString error;
    };
    // The problem comes back in error and not as an exception; an empty error means that the
    // quotation can be used.
    for (const Caso& k : {Caso{1, {}}, Caso{2, prefactura::kCotizacionRechazada},
                          Caso{3, prefactura::kCotizacionFacturada},
                          Caso{9, prefactura::kCotizacionNoEncontrada}}) {
        SCOPED_TRACE(k.numero);
        const prefactura::Cotizacion q = prefactura::LeerCotizacion(c(), "CT", k.numero);
        EXPECT_EQ(q.error, k.error);
        if (!k.error.isEmpty()) {
            // A refused quotation must bring no lines, so that a caller cannot fill a pro-forma
            // with them.
            EXPECT_TRUE(q.lineas.isEmpty());
        }
    }
    const prefactura::Cotizacion q = prefactura::LeerCotizacion(c(), "CT", 1);
    EXPECT_EQ(q.e.clt_codigo, "C1");
    // Name and address are not in the quotation inserted above; they come from the customer's
    // record.
    EXPECT_EQ(q.e.nombre_cliente, "ANA");
    EXPECT_EQ(q.direccion, "CALLE 1");
    EXPECT_EQ(q.e.cpa_codigo, "CR");
    // The warehouse comes from the line, the one place where this quotation states it.
    EXPECT_EQ(q.e.alm_codigo, "01");
    EXPECT_EQ(q.e.prf_concepto, "OBRA");
    EXPECT_DOUBLE_EQ(q.e.prf_neto, 236);
    // Not among the inserted columns: with no discount it equals the gross, 200.
    EXPECT_DOUBLE_EQ(q.e.prf_subtotal, 200);
    ASSERT_EQ(q.lineas.size(), 1);
    EXPECT_EQ(q.lineas[0].l.art_descripcion, "CLAVO");
    EXPECT_DOUBLE_EQ(q.lineas[0].l.dfa_precio_itbis, 118);
    EXPECT_EQ(q.lineas[0].l.art_ind_impuesto, "S");

    // Saved, the pro-forma names the quotation; the quotation itself is not touched.
    prefactura::Prefactura p = dosLineas();
    p.e.tdo_codigo_referencia = "CT";
    p.e.prf_codigo_referencia = 1;
    ASSERT_TRUE(prefactura::GrabarPrefactura(c(), p));
    EXPECT_EQ(cabecera(11).str("tdo_codigo_referencia"), "CT");
    EXPECT_EQ(cabecera(11).integer("prf_codigo_referencia"), 1);
    EXPECT_EQ(contar("cotizaciones", "cot_codigo = 1 and cot_estado = 'P'"), 1);
}

// The line rules speak the pro-forma's own texts: stock, price floor and minimum, discounts.
TEST_P(PrefacturaReglas, LineChecks)
{
    // The 50 percent margin puts A1's minimum price at 75, and 10 is its highest discount. The
    // location's 15 percent, set next, is a separate limit.
    ejecutar(
        "update articulos set art_descuento_maximo = 10, art_margen_minimo_venta = 50 where "
        "art_codigo = 'A1'");
    ejecutar("update localidades set loc_descuento_ventas = 15 where loc_codigo = '01'");
    prefactura::ContextoPrefactura k;
    k.controlarExistencia = true;
    k.costoUtilizado = "P";
    k.almacen = "01";
    k.transparentarItbis = true;
    prefactura::Linea x;
    // Brings price, cost and stock from the article into the line. The checks below start from
    // these values and write their corrections back into x, so the order of the steps matters.
    prefactura::LlenarLineaPrefactura(c(), k, LeerArticulo(c(), "A1"), x, false, true);
    EXPECT_EQ(x.l.art_descripcion, "CLAVO");
    EXPECT_DOUBLE_EQ(x.l.dfa_precio_itbis, 118);
    EXPECT_DOUBLE_EQ(x.l.dfa_costo_unitario, 50);
    EXPECT_DOUBLE_EQ(x.l.ara_existencia, 5);
    EXPECT_EQ(x.l.art_despacho_conduce, "S") << "the delivery mark sends every line by note";

    // 6 exceeds the stock of 5, and the refusal also puts the quantity back to 0, so a rejected
    // entry does not stay in the line.
    x.l.dfa_cantidad = 6;
    EXPECT_EQ(prueba::rechazo([&] { prefactura::VerificarCantidadPrefactura(c(), k, x); }),
              prefactura::kCantidadMayorExistencia);
    EXPECT_DOUBLE_EQ(x.l.dfa_cantidad, 0);
    x.l.dfa_cantidad = 2;
    EXPECT_EQ(prueba::rechazo([&] { prefactura::VerificarCantidadPrefactura(c(), k, x); }),
              QString());

    // 50 includes the tax and is about 42.37 without it. It lies below both the cost and the
    // minimum, and the message about the cost is the one that must come out.
    x.l.dfa_precio_itbis = 50;
    EXPECT_EQ(prueba::rechazo([&] { prefactura::VerificarPrecioPrefactura(c(), k, x); }),
              prefactura::kPrecioBajoCosto);
    EXPECT_DOUBLE_EQ(x.l.dfa_precio_itbis, 118) << "back to the article's price";
    x.l.dfa_precio_itbis = 70;  // minimum 50 x 1.5 = 75
    EXPECT_EQ(prueba::rechazo([&] { prefactura::VerificarPrecioPrefactura(c(), k, x); }),
              prefactura::kPrecioNoValido);
    // The minimum stays in the line even though the price was refused.
    EXPECT_DOUBLE_EQ(x.dpf_precio_minimo, 75);
    x.l.dfa_precio_itbis = 118;
    EXPECT_EQ(prueba::rechazo([&] { prefactura::VerificarPrecioPrefactura(c(), k, x); }),
              QString());
    // An accepted price also leaves the price without tax worked out in the line.
    EXPECT_NEAR(x.l.dfa_precio, 100, 1e-9);

    // The article's limit of 10 answers by returning true and clearing the discount, without an
    // exception; the location's limit throws.
    x.l.dfa_pdescuento = 12;
    EXPECT_TRUE(prefactura::VerificarDescuentoPrefactura(c(), x)) << "above the article's maximum";
    EXPECT_DOUBLE_EQ(x.l.dfa_pdescuento, 0);
    // With 0 the article sets no limit of its own, which leaves the location's 15 to refuse the
    // 20.
    x.art_descuento_maximo = 0;
    x.l.dfa_pdescuento = 20;
    EXPECT_EQ(prueba::rechazo([&] { prefactura::VerificarDescuentoPrefactura(c(), x); }),
              prefactura::kDescuentoLocalidad);
}

}  // namespace
