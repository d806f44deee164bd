/*
 * Tests the quotation rules from the arithmetic of a line up to the saved rows. CalcularLinea
 * derives the amounts of a line from its typed price and the conditions, SumarTotales adds them
 * up, and GrabarCotizacion checks and writes the result; a caller has to run them in that order.
 * The database tests start from the same three-line quotation, change one thing and compare the
 * tables, the sequence and the last message. The later ones cover closing, unit cost and the
 * import into the pro-forma screens.
 */
#include <gtest/gtest.h>

#include "core/documents/documento.h"
#include "core/context/errores.h"
#include "cotizaciones_prueba.h"
#include "invoicing_variants/prefacturas_reglas.h"
#include "sales/cotizaciones.h"

namespace {

using cotizacion::Condiciones;
using cotizacion::Cotizacion;

// Sets what a user types and leaves the derived amounts to CalcularLinea. The description, "DESC
// A1", differs on purpose from the master's "CLAVO", so reading it back shows that the line's own
// text was saved.
cotizacion::Linea linea(const char* art, double cantidad, double precio, const char* gravado = "S",
                        double costo = 0)
{
    cotizacion::Linea l;
    l.art_codigo = art;
    l.art_descripcion = QString("DESC ") + art;
    l.unm_codigo = "UND";
    l.cantidad = cantidad;
    l.precio_itbis = precio;
    l.gravado = gravado;
    l.costo_unitario = costo;
    return l;
}

// The tax of a quotation line: taken out of the typed price only when prices include it and the
// line carries it; added on top of the total after discount whenever the line carries it.
TEST(LineaCotizacion, TaxAndDiscountFollowTheConditions)
{
    struct Caso {
        const char* nombre;
        bool incluyen, clientePaga, localidadNcf;
        const char* gravado;
        double descuento;
        double precioNeto, bruto, montoDescuento, impuesto;
    };
    // With tax included, 118 / 1.18 is 100, three units are 300 and the tax is 54; with 10 % off
    // it is 18 % of 270, or 48.60. When the customer, the location or the article is exempt,
    // nothing is taken out of the price: 118 stays the net price and 354 the gross.
    const Caso casos[] = {
        {"precio con ITBIS", true, true, true, "S", 0, 100, 300, 0, 54},
        {"precio sin ITBIS", false, true, true, "S", 0, 118, 354, 0, 63.72},
        {"con descuento", true, true, true, "S", 10, 100, 300, 30, 48.6},
        {"cliente exento", true, false, true, "S", 0, 118, 354, 0, 0},
        {"localidad sin NCF", true, true, false, "S", 0, 118, 354, 0, 0},
        {"articulo exento", true, true, true, "N", 0, 118, 354, 0, 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        cotizacion::Linea l = linea("A1", 3, 118, k.gravado, 50);
        Condiciones cond{.tasaItbis = 18,
                         .localidadNcf = k.localidadNcf,
                         .clientePaga = k.clientePaga,
                         .preciosIncluyen = k.incluyen,
                         .porcientoDescuento = k.descuento};
        cotizacion::CalcularLinea(l, cond);
        // The net price comes from a division and is compared with a tolerance; the amounts after
        // it must match to the cent.
        EXPECT_NEAR(l.precio, k.precioNeto, 1e-9);
        EXPECT_DOUBLE_EQ(l.bruto, k.bruto);
        EXPECT_DOUBLE_EQ(l.descuento, k.montoDescuento);
        EXPECT_DOUBLE_EQ(l.impuesto, k.impuesto);
        // Three units at a cost of 50, whatever the tax and discount conditions are.
        EXPECT_DOUBLE_EQ(l.costo_total, 150);
    }
}

TEST(LineaCotizacion, TotalsAddWhatTheLinesShow)
{
    // Prices do not include the tax here. The discounts, 0.5005 and 0.4995, both round to 0.50,
    // which leaves 9.51 and 9.49. The first line alone is taxed: 18 % of 9.51 rounds to 1.71, for
    // a total of 20.71. The empty third line adds nothing.
    Condiciones k{.tasaItbis = 18, .porcientoDescuento = 5};
    QList<cotizacion::Linea> ls = {linea("A1", 1, 10.01), linea("A2", 3, 3.33, "N"),
                                   linea("", 0, 0)};
    for (cotizacion::Linea& l : ls) cotizacion::CalcularLinea(l, k);
    const cotizacion::Totales t = cotizacion::SumarTotales(ls);
    EXPECT_DOUBLE_EQ(t.bruto, 10.01 + 9.99);
    EXPECT_DOUBLE_EQ(t.descuento, 0.5 + 0.5);
    EXPECT_DOUBLE_EQ(t.subtotal, 19.0);
    EXPECT_DOUBLE_EQ(t.impuesto, 1.71);
    EXPECT_DOUBLE_EQ(t.neto, 20.71);
}

// The fixture builds a quotation without saving it, so a test can alter it first; the base
// company's last number is 10, which makes 11 the first one saved.
class Cotizaciones : public prueba::CotizacionBase {
  protected:
    // The first line gives 200 less 20, plus 32.40 of tax, or 212.40; the last, untaxed, gives 100
    // less 10, or 90. Together they make 300 gross, 30 discount, 270 subtotal and 302.40 net.
    Cotizacion tres()
    {
        Cotizacion q;
        q.tdo_codigo = "CT";
        q.cot_fecha = QDate(2026, 3, 2);
        q.clt_codigo = "C1";
        q.clt_nombres = "ANA";
        q.clt_contacto = "JOSE";
        q.ven_codigo = "V1";
        q.ven_codigo_asesor = "V2";
        q.cpa_codigo = "CO";
        q.alm_codigo = "01";
        q.mon_codigo = gs_mon_codigo;
        q.mon_tasa = 1;
        q.cot_porciento_descuento = 10;
        q.cot_tipo_precio = "2";
        // The middle line has no quantity, so no total.
        q.lineas = {linea("A1", 2, 118, "S", 50), linea("A2", 0, 100, "N", 40),
                    linea("A2", 1, 100, "N", 40)};
        Condiciones k{.tasaItbis = 18, .preciosIncluyen = true, .porcientoDescuento = 10};
        for (cotizacion::Linea& l : q.lineas) cotizacion::CalcularLinea(l, k);
        // The totals add up amounts already calculated, so this has to follow the loop above.
        q.totales = cotizacion::SumarTotales(q.lineas);
        return q;
    }
    // Returns the last number used, not the next one: it is 10 before the first save and 11 after
    // it.
    qint64 secuencia()
    {
        db::Query s(c(), "select tdo_secuencia from secuencia_documentos_loc "
                         "where cia_codigo = '01' and loc_codigo = '01' and tdo_codigo = 'CT'");
        s.open();
        return s.integer("tdo_secuencia");
    }
};
QUIMBO_EN_MOTORES(Cotizaciones);

// A new quotation takes the next number; the line without a total is left out and the next one
// takes its item; a shorter version saved again loses its former last lines.
TEST_P(Cotizaciones, SaveNumbersLinesWithoutGapsAndRewritesThem)
{
    Cotizacion q = tres();
    ASSERT_TRUE(cotizacion::GrabarCotizacion(c(), q));
    // The save writes the number it took back into q, which is why q is not const and can be saved
    // again under that number.
    EXPECT_EQ(q.cot_codigo, 11);
    EXPECT_EQ(secuencia(), 11);

    db::Query h(c(), "select * from cotizaciones where cot_codigo = 11");
    h.open();
    ASSERT_FALSE(h.isEmpty());
    // tres() sets neither the state nor the closed mark; a new quotation must start pending and
    // open.
    EXPECT_EQ(h.str("cot_estado"), "P");
    EXPECT_EQ(h.str("cot_ind_cerrada"), "N");
    EXPECT_EQ(h.str("cot_tipo_precio"), "2");
    EXPECT_EQ(h.str("ven_codigo_asesor"), "V2");
    EXPECT_EQ(h.str("clt_contacto"), "JOSE");
    EXPECT_EQ(h.str("alm_codigo"), "01");
    EXPECT_DOUBLE_EQ(h.dbl("cot_bruto"), 300);
    EXPECT_DOUBLE_EQ(h.dbl("cot_monto_descuento"), 30);
    EXPECT_DOUBLE_EQ(h.dbl("cot_subtotal"), 270);
    EXPECT_DOUBLE_EQ(h.dbl("cot_impuesto"), 32.4);
    EXPECT_DOUBLE_EQ(h.dbl("cot_neto"), 302.4);

    db::Query d(c(), "select * from cotizaciones_detalle where cot_codigo = 11 order by dco_item");
    d.open();
    const QList<db::Row> filas = d.rows();
    ASSERT_EQ(filas.size(), 2);
    EXPECT_EQ(filas[0].integer("dco_item"), 1);
    // The third line of the quotation is stored as item 2, because the line without quantity was
    // not written.
    EXPECT_EQ(filas[1].integer("dco_item"), 2);
    EXPECT_EQ(filas[1].str("art_codigo"), "A2");
    EXPECT_DOUBLE_EQ(filas[0].dbl("dco_precio"), 100);
    EXPECT_DOUBLE_EQ(filas[0].dbl("dco_precio_itbis"), 118);
    EXPECT_DOUBLE_EQ(filas[0].dbl("dco_bruto"), 200);
    EXPECT_DOUBLE_EQ(filas[0].dbl("dco_monto_descuento"), 20);
    EXPECT_DOUBLE_EQ(filas[0].dbl("dco_subtotal"), 180);
    EXPECT_DOUBLE_EQ(filas[0].dbl("dco_impuesto"), 32.4);
    EXPECT_DOUBLE_EQ(filas[0].dbl("dco_neto"), 212.4);
    EXPECT_DOUBLE_EQ(filas[0].dbl("dco_costo_total"), 100);
    EXPECT_DOUBLE_EQ(filas[0].dbl("dco_porciento_descuento"), 10);
    EXPECT_EQ(filas[0].str("dco_estado"), "P");
    EXPECT_EQ(filas[0].str("tpi_codigo"), "01");

    // Read back as saved, then saved again with one line under the same number.
    auto leida = cotizacion::LeerCotizacion(c(), "CT", 11);
    ASSERT_TRUE(leida.has_value());
    EXPECT_EQ(leida->lineas.size(), 2);
    EXPECT_EQ(leida->lineas[0].art_descripcion, "DESC A1");
    EXPECT_EQ(leida->cot_tipo_precio, "2");
    EXPECT_DOUBLE_EQ(leida->totales.neto, 302.4);
    // The quotation read back already has its number, so saving it keeps 11 and leaves the
    // sequence alone; the row of the removed line has to disappear from the detail table.
    leida->lineas.removeLast();
    ASSERT_TRUE(cotizacion::GrabarCotizacion(c(), *leida));
    EXPECT_EQ(leida->cot_codigo, 11);
    EXPECT_EQ(secuencia(), 11);
    EXPECT_EQ(contar("cotizaciones_detalle", "cot_codigo = 11"), 1);
    EXPECT_FALSE(cotizacion::LeerCotizacion(c(), "CT", 12).has_value());
}

// A save that fails at any step leaves no quotation, no line and no number used.
TEST_P(Cotizaciones, FailedSaveLeavesNothing)
{
    using P = GrabadorDocumento::Paso;
    // By the time of the later steps the number has been taken, and at the last one the header is
    // being saved too, so these cases show that the earlier work is undone.
    for (P falla : {P::Numero, P::Encabezado, P::Lineas}) {
        SCOPED_TRACE(static_cast<int>(falla));
        Cotizacion q = tres();
        // The third argument is called with the step reached; throwing db::Error from it imitates
        // a database failure at that point.
        EXPECT_FALSE(cotizacion::GrabarCotizacion(c(), q, [falla](P p) {
            if (p == falla) throw db::Error("disco lleno");
        }));
        EXPECT_EQ((*mensajes)->last(), cotizacion::kCancelada + "disco lleno");
        EXPECT_EQ(contar("cotizaciones"), 0);
        EXPECT_EQ(contar("cotizaciones_detalle"), 0);
        // The number went back as well: the next save would still take 11.
        EXPECT_EQ(secuencia(), 10);
    }
}

// The fields a save needs, in the order they are asked for; a type of another kind is refused.
TEST_P(Cotizaciones, SaveRefusesWhatIsMissing)
{
    struct Caso {
        std::function<void(Cotizacion&)> quitar;
        QString texto;
    };
    // The first case lacks both seller and condition and must name the seller, which fixes the
    // order of the checks. A rate of 0 counts as missing. PE is an existing type, but not of a
    // quotation kind.
    const Caso casos[] = {
        {[](Cotizacion& q) { q.ven_codigo.clear(); q.cpa_codigo.clear(); }, cotizacion::kFaltaVendedor},
        {[](Cotizacion& q) { q.cpa_codigo.clear(); }, cotizacion::kFaltaCondicion},
        {[](Cotizacion& q) { q.tdo_codigo.clear(); }, cotizacion::kFaltaTipo},
        {[](Cotizacion& q) { q.cot_fecha = {}; }, cotizacion::kFaltaFecha},
        {[](Cotizacion& q) { q.mon_codigo.clear(); }, cotizacion::kFaltaMoneda},
        {[](Cotizacion& q) { q.mon_tasa = 0; }, cotizacion::kFaltaTasa},
        {[](Cotizacion& q) { q.tdo_codigo = "PE"; }, cotizacion::kNoEsCotizacion},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto.toStdString());
        Cotizacion q = tres();
        k.quitar(q);
        EXPECT_FALSE(cotizacion::GrabarCotizacion(c(), q));
        // Only the end is compared, since the message may start with a heading.
        EXPECT_TRUE((*mensajes)->last().endsWith(k.texto));
    }
    EXPECT_EQ(contar("cotizaciones"), 0);
    EXPECT_EQ(secuencia(), 10);

    // Both quotation kinds are accepted.
    ejecutar("update tipos_documentos set tdo_tipo = 'CT' where tdo_codigo = 'CT'");
    // The base company gives type CT the kind CV, which the earlier saves used; this is the other
    // accepted kind.
    EXPECT_NO_THROW(cotizacion::VerificarTipoCotizacion(c(), "CT"));
    EXPECT_THROW(cotizacion::VerificarTipoCotizacion(c(), "PE"), Rechazo);
    // A type that does not exist is refused in the same way as one of another kind.
    EXPECT_THROW(cotizacion::VerificarTipoCotizacion(c(), "ZZ"), Rechazo);
}

// A quotation's lines with a total are held to what an invoice's are, whoever calls the save:
// a negative price or quantity, a discount above 100 %, a price beyond its column, an article
// not in the master or a fourth decimal are refused naming the line as the grid counts it, and
// nothing is written. A line without a total is left out, as the window leaves it.
TEST_P(Cotizaciones, TypedLinesAreRefusedAsTheInvoicesAre)
{
    struct Caso {
        const char* nombre;
        std::function<void(Cotizacion&)> cambio;
        QString mensaje;
    };
    const Caso casos[] = {
        {"4.000 x -5.000", [](Cotizacion& q) { q.lineas[2].cantidad = 4; q.lineas[2].precio_itbis = -5; },
         "Línea 3: Debe especificar un precio.!"},
        {"-3 units", [](Cotizacion& q) { q.lineas[0].cantidad = -3; },
         "Línea 1: Debe especificar una cantidad.!"},
        {"150 % off", [](Cotizacion& q) { q.cot_porciento_descuento = 150; },
         "Línea 1: El descuento debe estar entre 0 y 100."},
        {"7 x 10,000,000,000,000", [](Cotizacion& q) { q.lineas[0].cantidad = 7; q.lineas[0].precio_itbis = 1e13; },
         "Línea 1: El campo Precio (dco_precio) está fuera del rango permitido."},
        {"an article not in the master", [](Cotizacion& q) { q.lineas[2].art_codigo = "ZZ9"; },
         "Línea 3: El artículo ZZ9 no existe."},
        {"2.0005 units", [](Cotizacion& q) { q.lineas[0].cantidad = 2.0005; },
         "Línea 1: La cantidad del artículo A1 admite hasta tres decimales."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        Cotizacion q = tres();
        k.cambio(q);
        // The discount is taken from the changed quotation, so that the 150 % reaches the lines,
        // where it is checked.
        Condiciones cond{.tasaItbis = 18, .preciosIncluyen = true,
                         .porcientoDescuento = q.cot_porciento_descuento};
        // Amounts and totals are worked out again after the change, so they agree with the typed
        // values and the refusal is due to the value under test.
        for (cotizacion::Linea& l : q.lineas) cotizacion::CalcularLinea(l, cond);
        q.totales = cotizacion::SumarTotales(q.lineas);
        // A picture of the data before the save; comparing it afterwards covers more than counting
        // quotations would.
        const auto antes = prueba::fotoDatos(c());
        (*mensajes)->clear();
        EXPECT_FALSE(cotizacion::GrabarCotizacion(c(), q)) << "accepted";
        // The list is checked for being empty first, because last() needs at least one message.
        EXPECT_TRUE(!(*mensajes)->texts().isEmpty() && (*mensajes)->last().endsWith(k.mensaje))
            << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ(prueba::fotoDatos(c()), antes) << "wrote";
    }
}

// Closing by hand marks the quotation; a closed, invoiced or rejected quotation may no longer be
// saved over, and a type and number with no quotation are refused with nothing written.
TEST_P(Cotizaciones, ClosedInvoicedOrRejectedQuotationsStayAsTheyAre)
{
    Cotizacion q = tres();
    ASSERT_TRUE(cotizacion::GrabarCotizacion(c(), q));
    // Set after the save, so the ADMIN found below can come only from the closing.
    gs_usr_codigo = "ADMIN";
    struct Cierre {
        const char* tdo;
        qint64 numero;
        bool cerrada;
    };
    // The two refusals come before the real closing, while the count of closed quotations must
    // still be 0. PE-11 has the number of the saved quotation under another type, so the number
    // alone must not be enough.
    for (const Cierre& k : {Cierre{"CT", 99, false}, Cierre{"PE", 11, false},
                            Cierre{"CT", 11, true}}) {
        SCOPED_TRACE(std::string(k.tdo) + "-" + std::to_string(k.numero));
        EXPECT_EQ(cotizacion::CerrarCotizacion(c(), k.tdo, k.numero), k.cerrada);
        EXPECT_EQ(contar("cotizaciones", "cot_ind_cerrada = 'S'"), k.cerrada ? 1 : 0);
    }
    gs_usr_codigo.clear();
    db::Query h(c(), "select cot_ind_cerrada, cot_fecha_cierre, usr_codigo_mod from cotizaciones");
    h.open();
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.str("cot_ind_cerrada"), "S");
    EXPECT_FALSE(h.isNull("cot_fecha_cierre"));
    EXPECT_EQ(h.str("usr_codigo_mod"), "ADMIN");

    struct Caso {
        const char* estado;
        const char* cerrada;
        QString texto;
    };
    // The closed mark blocks a quotation even in state P, while states A and R block it without
    // the mark; each has its own text.
    for (const Caso& k : {Caso{"P", "S", cotizacion::kEstaCerrada},
                          Caso{"A", "N", cotizacion::kEstaActualizada},
                          Caso{"R", "N", cotizacion::kEstaRechazada}}) {
        SCOPED_TRACE(k.estado);
        ejecutar("update cotizaciones set cot_estado = :e, cot_ind_cerrada = :c",
                 {{"e", k.estado}, {"c", k.cerrada}});
        auto leida = cotizacion::LeerCotizacion(c(), "CT", 11);
        ASSERT_TRUE(leida.has_value());
        // Bloqueo gives the reason by itself, and the save below must answer with the same text
        // after its own heading.
        EXPECT_EQ(cotizacion::Bloqueo(leida->cot_estado, leida->cot_ind_cerrada), k.texto);
        // A changed name makes an unwanted save visible: the row must still say ANA.
        leida->clt_nombres = "OTRO";
        EXPECT_FALSE(cotizacion::GrabarCotizacion(c(), *leida));
        EXPECT_EQ((*mensajes)->last(), cotizacion::kCancelada + k.texto);
        EXPECT_EQ(contar("cotizaciones", "clt_nombres = 'ANA'"), 1);
    }
}

// The unit cost by the cost method, in the quotation's currency.
TEST_P(Cotizaciones, UnitCostFollowsTheCostMethod)
{
    // The costs all differ, so the result tells which column was used: 60, 55 and 45 in the
    // article master, 52 and 50 in warehouse 01.
    ejecutar("update articulos set art_ultimo_costo = 60, art_costo_promedio = 55, "
             "art_costo_estandar = 45 where art_codigo = 'A1'");
    ejecutar("update articulos_almacen set ara_ultimo_costo = 52, ara_costo_promedio = 50 "
             "where art_codigo = 'A1'");
    // CostoUnitario receives the article's row from its caller, so it has to be read after the
    // updates above.
    db::Query a(c(), "select * from articulos where art_codigo = 'A1'");
    a.open();
    const db::Row art = a.row();
    struct Caso {
        const char* metodo;
        const char* almacen;
        double tasa;
        double costo;
    };
    // In warehouse 01 at rate 2, the last cost gives 52 / 2 = 26 and the average 50 / 2 = 25, but
    // the standard cost stays at 45 without conversion. Warehouse 99 has no row for the article,
    // so the average comes from the master, 55. With rate 0 the last cost cannot be divided and
    // the result is the standard cost, 45, not 60.
    for (const Caso& k : {Caso{"U", "01", 2, 26}, Caso{"P", "01", 2, 25}, Caso{"E", "01", 2, 45},
                          Caso{"P", "99", 1, 55}, Caso{"U", "99", 0, 45}}) {
        SCOPED_TRACE(std::string(k.metodo) + k.almacen);
        EXPECT_DOUBLE_EQ(cotizacion::CostoUnitario(c(), art, k.almacen, k.metodo, k.tasa), k.costo);
    }
}

// The pro-forma screens import a quotation saved here, with its header and lines.
TEST_P(Cotizaciones, ProFormaImportsASavedQuotation)
{
    Cotizacion q = tres();
    ASSERT_TRUE(cotizacion::GrabarCotizacion(c(), q));
    // This is the pro-forma module's own type and reader, not the ones used to save, so the test
    // ties the two modules to the same tables. It reports a failure in its error text.
    const prefactura::Cotizacion p = prefactura::LeerCotizacion(c(), "CT", q.cot_codigo);
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    EXPECT_EQ(p.e.clt_codigo, "C1");
    EXPECT_EQ(p.e.alm_codigo, "01");
    EXPECT_DOUBLE_EQ(p.e.prf_neto, 302.4);
    // The line without quantity was not saved, so two are imported; they bring the price with tax,
    // 118, and the discount percentage rather than the net price.
    ASSERT_EQ(p.lineas.size(), 2);
    EXPECT_DOUBLE_EQ(p.lineas[0].l.dfa_precio_itbis, 118);
    EXPECT_DOUBLE_EQ(p.lineas[0].l.dfa_pdescuento, 10);
}

}  // namespace
