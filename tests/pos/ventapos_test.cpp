/*
 * Checks the point-of-sale rules at three levels: values read from files and barcodes, plain line
 * arithmetic, and entries and headers resolved against a database. The first tests need only a
 * folder or memory, while the fixtures built on FacturaBase fill tables and then call the code
 * with their connection. A refused entry, customer, document type or desk arrives as a
 * RechazoPvta, whose text and sometimes focus field are compared literally. Within a database test
 * the updates accumulate, so later expectations depend on the statements before them and the order
 * of the blocks matters.
 */
#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "invoicing/factura_prueba.h"
#include "platform/db/query.h"
#include "pos/ventapos.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using pvta::ArchivosPvta;
using pvta::CalcularLineaPvta;
using pvta::CondicionesPvta;
using pvta::ConsultarPrecioPvta;
using pvta::ContextoEntrada;
using pvta::EntradaArticulo;
using pvta::PrecioConsultaPvta;
using pvta::EntradaPvta;
using pvta::LeerArchivosPvta;
using pvta::LeerClientePvta;
using pvta::LeerTipoPvta;
using pvta::LineaPvta;
using pvta::RechazoPvta;
using pvta::SumarTotalesPvta;
using pvta::TipoPvta;
using pvta::TotalesPvta;
using pvta::VerificarCajaPvta;

// ---------------------------------------------------------------- local files and barcodes

class ArchivosPuntoVenta : public prueba::Carpeta {};

// Settings are expected to fall back one by one: 7, 3 and 1 for the layout and an empty margin.
// The margin is compared as a string of blanks, so a file holding 3 must yield three spaces.
TEST_F(ArchivosPuntoVenta, LayoutAndMarginFollowTheFilesWithTheirDefaults)
{
    // One row gives the lines written to each file and the result expected. The last four fields
    // are the full expected state, defaults included.
    struct Caso {
        const char* nombre;
        QStringList pesado;  // empty: no file
        QStringList margen;  // empty: no file
        int codigo, cantidad, posicion;
        QString espacios;
    };
    const Caso casos[] = {
        {"no files", {}, {}, 7, 3, 1, ""},
        {"layout read", {"6", "2", "3"}, {}, 6, 2, 3, ""},
        {"margin of three", {}, {"3"}, 7, 3, 1, "   "},
        {"margin zero", {}, {"0"}, 7, 3, 1, ""},
        {"margin negative", {}, {"-2"}, 7, 3, 1, ""},
        // A bad line stops the reading: the values before it stay, the margin is not read.
        {"bad layout line", {"6", "x", "3"}, {"3"}, 6, 3, 1, ""},
        {"bad margin", {}, {"tres"}, 7, 3, 1, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Both files go before each case, because the folder is shared by the whole loop. Without
        // this the layout written by an earlier row would still be read in the rows that expect
        // the defaults.
        QFile::remove(ruta() + "articulopesado.txt");
        QFile::remove(ruta() + "espaciosizquierda.txt");
        if (!k.pesado.isEmpty()) escribir("articulopesado.txt", k.pesado);
        if (!k.margen.isEmpty()) escribir("espaciosizquierda.txt", k.margen);
        // The folder is passed rather than a file name, so one call covers both files and shows
        // how a bad layout line also affects the margin.
        const ArchivosPvta a = LeerArchivosPvta(ruta());
        EXPECT_EQ(a.pesado.longitudCodigo, k.codigo);
        EXPECT_EQ(a.pesado.longitudCantidad, k.cantidad);
        EXPECT_EQ(a.pesado.posicion, k.posicion);
        EXPECT_EQ(a.espaciosIzquierda, k.espacios);
    }
}

// With the default layout, 9912345006257 splits into the key 9912345, three whole digits 006, two
// decimals 25 and a last digit 7 that is not used, which reads as 6.25.
TEST(CodigoPesado, CutsKeyAndQuantityAndIgnoresTheCheckDigit)
{
    struct Caso {
        QString codigo;
        // The braces give key length, whole digits of the quantity and the position of the key
        // counted from 1. An empty pair takes the defaults 7, 3 and 1.
        pvta::LayoutPesado layout;
        bool hay;
        QString clave;
        double cantidad;
    };
    // In the last row {5, 2, 1} cuts 99AB1, then 23 and 01, giving 23.01; the rest is ignored and
    // letters are accepted in the key. The row with position 2 would find 991234 inside the text,
    // but it is refused because the code itself starts with X.
    const Caso casos[] = {
        {"9912345006257", {}, true, "9912345", 6.25},
        {"9912345006259", {}, true, "9912345", 6.25},  // another check digit, same reading
        {"9912345120000", {}, true, "9912345", 120.00},
        {"0012345006257", {}, false, {}, 0},           // not a weighed code
        {"99123", {}, false, {}, 0},                   // too short for the key
        {"X99123401509", {6, 2, 2}, false, {}, 0},     // must start with 99 itself
        {"99AB1230150X", {5, 2, 1}, true, "99AB1", 23.01},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.codigo.toStdString());
        const std::optional<pvta::CodigoPesado> p = pvta::PartirCodigoPesado(k.codigo, k.layout);
        // This has to be an ASSERT: if the presence differs from the expected one, the comparisons
        // below would have no valid value to read.
        ASSERT_EQ(p.has_value(), k.hay);
        if (!p) continue;
        EXPECT_EQ(p->clave, k.clave);
        EXPECT_DOUBLE_EQ(p->cantidad, k.cantidad);
    }
}

// ---------------------------------------------------------------- line amounts

TEST(LineasPuntoVenta, TaxFollowsCustomerClassAndShownPrices)
{
    struct Caso {
        const char* nombre;
        // The four values read in order: prices shown with tax, location issues NCF, customer
        // class, and whether the customer pays tax. Tax is expected only when the location issues
        // NCF, the class is not 14 and the last value is S.
        CondicionesPvta k;
        double precio;
        double sinItbis, impuesto, neto;
    };
    // For a price shown with tax, 118 / 1.18 gives 100 before tax. Class 14 still has the tax
    // taken out of the price but pays none, so its net is 100 and not 118.
    const Caso casos[] = {
        {"customer pays tax", {false, true, "01", "S"}, 100, 100, 18, 118},
        {"customer exempt", {false, true, "01", "N"}, 100, 100, 0, 100},
        {"location without NCF", {false, false, "01", "S"}, 100, 100, 0, 100},
        {"class 14 charges none", {false, true, "14", "S"}, 100, 100, 0, 100},
        // Shown with tax: the tax comes out of the shown price, once; class 14 charges none.
        {"shown with tax", {true, true, "01", "S"}, 118, 100, 18, 118},
        {"shown with tax, class 14", {true, true, "14", "S"}, 118, 100, 0, 100},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // One unit at 18 % without a discount, so the differences between the rows come from the
        // conditions and the price alone.
        LineaPvta l;
        l.art_codigo = "A1";
        l.cantidad = 1;
        l.precio = c.precio;
        l.indImpuesto = "S";
        l.porcientoItbis = 18;
        CalcularLineaPvta(l, c.k);
        // The price before tax comes from a division and is compared with a tolerance, while tax
        // and net are expected as exact cent amounts.
        EXPECT_NEAR(l.precioSinItbis, c.sinItbis, 1e-9);
        EXPECT_DOUBLE_EQ(l.impuesto, c.impuesto);
        EXPECT_DOUBLE_EQ(l.neto, c.neto);
    }
}

TEST(LineasPuntoVenta, TotalsAreTheSumsOfTheLinesInCentsAndCountCodedLines)
{
    const CondicionesPvta k{false, true, "01", "S"};
    QList<LineaPvta> filas;
    // The prices carry a third decimal on purpose: 10.006 and 20.006 become 10.01 and 20.01.
    // Rounding only the sum, 30.012, would give 30.01 instead of 30.02. The zero price builds a
    // blank row with no code and no quantity.
    for (double precio : {10.006, 20.006, 0.0}) {
        LineaPvta l;
        l.art_codigo = precio > 0 ? "A" : "";
        l.cantidad = precio > 0 ? 1 : 0;
        l.precio = precio;
        l.pdescuento = 10;
        l.indImpuesto = "N";
        // The blank row carries this cost too, but its quantity is 0, so the expected total is 2 x
        // 3.333 = 6.666.
        l.costo = 3.333;
        CalcularLineaPvta(l, k);
        filas << l;
    }
    const TotalesPvta t = SumarTotalesPvta(filas);
    // The blank row counts as a row but not as a line, hence 3 against 2.
    EXPECT_EQ(t.filas, 3);
    EXPECT_EQ(t.lineas, 2);
    EXPECT_DOUBLE_EQ(t.bruto, 30.02);    // 10.01 + 20.01: each line to cents
    EXPECT_DOUBLE_EQ(t.descuento, 3.0);  // 1.00 + 2.00
    EXPECT_DOUBLE_EQ(t.subtotal, 27.02);
    EXPECT_DOUBLE_EQ(t.neto, 27.02);
    EXPECT_NEAR(t.costo, 6.666, 1e-9);  // the cost is not rounded

    // 10.10 at 5 % off taxed 18 %: discount 0.51 (0.505), 9.59 before tax, tax 1.73 (1.7262):
    // 11.32 on the line and in the header.
    LineaPvta l;
    l.art_codigo = "A";
    l.cantidad = 1;
    l.precio = 10.10;
    l.pdescuento = 5;
    l.indImpuesto = "S";
    l.porcientoItbis = 18;
    CalcularLineaPvta(l, k);
    const TotalesPvta u = SumarTotalesPvta({l});
    EXPECT_DOUBLE_EQ(l.neto, 11.32);
    EXPECT_DOUBLE_EQ(u.neto, 11.32);
    EXPECT_DOUBLE_EQ(u.bruto, 10.10);
    EXPECT_DOUBLE_EQ(u.descuento, 0.51);
    EXPECT_DOUBLE_EQ(u.impuesto, 1.73);
    EXPECT_DOUBLE_EQ(u.subtotal, 9.59);
}

// The codes a1 and A1 with blanks around it are one article, so 2 + 3 = 5, and the 7 units of A2
// stay out. The stock check relies on the same matching when it counts the other lines of an
// invoice.
TEST(LineasPuntoVenta, QuantityOfAnArticleIgnoresCaseAndBlanks)
{
    QList<LineaPvta> filas(3);
    filas[0].art_codigo = "a1";
    filas[0].cantidad = 2;
    filas[1].art_codigo = " A1 ";
    filas[1].cantidad = 3;
    filas[2].art_codigo = "A2";
    filas[2].cantidad = 7;
    EXPECT_DOUBLE_EQ(pvta::CantidadArticulo(filas, "A1"), 5);
}

// ---------------------------------------------------------------- article entry

class EntradaDeArticulo : public prueba::FacturaBase {
  protected:
    // Gives the articles present at this point a common base: billable, 18 % tax, price 50 and
    // cost 20. Articles that a test adds later miss these updates and must set their own flags.
    void SetUp() override
    {
        FacturaBase::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // here before the statements run on incomplete data.
        if (HasFatalFailure()) return;
        ejecutar(
            "update articulos set art_ind_facturable = 'S', art_aplica_descuento = 'S',"
            " art_porciento_itbis = 18, art_precio = 50, art_facturar_peso = 'N'");
        ejecutar("update articulos_almacen set ara_costo_promedio = 20, ara_ultimo_costo = 20,"
                 " ara_costo_estandar = 20");
        // The date lies inside the period that oferta() writes, 2026-01-01 to 2026-12-31. Moving
        // it out of that year would leave the offer tests without an offer.
        k.fecha = QDate(2026, 3, 2);
        k.clt_codigo = "C1";
        k.alm_codigo = "01";
        k.costoUtilizado = "P";
        // With stock control on, a test that sells more than the 9 units of A2 must raise the
        // stock first or expect a refusal.
        k.controlarExistencia = true;
        k.itbis = {false, true, "01", "S"};
    }
    // Adds one active offer for A2 starting at the given quantity. A price of 0 leaves the
    // percentage to apply, and a percentage of 0 leaves the offer's own price. Each call adds
    // another row, so calling it twice builds a scale.
    void oferta(double minimo, double precio, double porciento)
    {
        prueba::insertarFila(c(), "oferta_articulo",
                             {{"cia_codigo", "01"},
                              {"art_codigo", "A2"},
                              {"fecha_inicio", QDate(2026, 1, 1)},
                              {"fecha_fin", QDate(2026, 12, 31)},
                              {"cantidad_vendida", minimo},
                              {"precio", precio},
                              {"porciento_descuento", porciento},
                              {"estado", "A"}});
    }
    // Turns a refusal into "focus:text" so that one comparison covers both the field to return to
    // and the message. An accepted entry gives an empty string. The entry is tried without other
    // lines on the invoice.
    QString rechazo(const EntradaPvta& e)
    {
        try {
            pvta::EntradaArticulo(c(), e, k, {});
        } catch (const RechazoPvta& r) {
            return r.foco() + ":" + r.text();
        }
        return {};
    }
    pvta::ContextoEntrada k;
};
QUIMBO_EN_MOTORES(EntradaDeArticulo);

TEST_P(EntradaDeArticulo, CodeBarcodeSerialAndWeighedCodeFindTheArticle)
{
    // A2 gets a barcode and a serial number, so three different texts must lead to the same
    // article code on the line.
    ejecutar("update articulos set art_codigo_barra = '7460001' where art_codigo = 'A2'");
    prueba::insertarFila(c(), "articulo_serie",
                         {{"cia_codigo", "01"}, {"tpi_codigo", "01"}, {"art_codigo", "A2"},
                          {"ser_codigo", "SN-77"}});
    prueba::articulo(c(), {.art = "9912345", .descripcion = "QUESO", .precio = 10,
                           .existencias = {{"01", 100}}});
    // The article was added after SetUp ran its updates, so it needs the billable flag here,
    // together with the flag for sale by weight.
    ejecutar("update articulos set art_ind_facturable = 'S', art_facturar_peso = 'S'"
             " where art_codigo = '9912345'");
    for (const auto& [texto, art, cantidad] :
         {std::tuple{"A2", "A2", 1.0}, {"7460001", "A2", 1.0}, {"SN-77", "A2", 1.0},
          {"9912345006257", "9912345", 6.25}}) {
        SCOPED_TRACE(texto);
        // No quantity is passed. The first three texts therefore give 1 unit, while the weighed
        // code brings its own 6.25.
        const LineaPvta l = pvta::EntradaArticulo(c(), {.codigo = texto}, k, {});
        EXPECT_EQ(l.art_codigo, art);
        EXPECT_DOUBLE_EQ(l.cantidad, cantidad);
    }
    EXPECT_EQ(rechazo({.codigo = "NADA"}),
              "editart_codigo:Código no encontrado. Por favor, verifique y trate nuevamente.");
}

TEST_P(EntradaDeArticulo, OffersByQuantityCustomerPriceAndCardSale)
{
    // Two steps of one scale: 5 % from 1 unit and 20 % from 10. A quantity of 12 reaches both and
    // takes 20, and 5 reaches only the first.
    oferta(1, 0, 5);
    oferta(10, 0, 20);
    const auto descuento = [&](double cantidad) {
        return pvta::EntradaArticulo(c(), {.codigo = "A2", .cantidad = cantidad}, k, {}).pdescuento;
    };
    // A2 has 9 units, so asking for 12 would be refused for stock before a discount could be seen.
    ejecutar("update articulos_almacen set ara_existencia = 50");
    EXPECT_DOUBLE_EQ(descuento(12), 20);  // the largest threshold reached
    EXPECT_DOUBLE_EQ(descuento(5), 5);

    // The offers stay in the table; only the flag in the context changes, so a discount of 0 shows
    // that the flag alone switches them off.
    pvta::ContextoEntrada sinOferta = k;
    sinOferta.aplicaOferta = false;
    EXPECT_DOUBLE_EQ(
        pvta::EntradaArticulo(c(), {.codigo = "A2", .cantidad = 12}, sinOferta, {}).pdescuento, 0);

    // The customer's own price wins over the offer, and a card sale takes neither.
    prueba::insertarFila(c(), "articulo_cliente", {{"cia_codigo", "01"}, {"clt_codigo", "C1"},
                                                   {"art_codigo", "A2"}, {"art_precio_detalle", 42}});
    // Still 12 units, which would earn 20 % from the offer. The customer's price of 42 comes with
    // a discount of 0, so the two are not combined.
    const LineaPvta cliente = pvta::EntradaArticulo(c(), {.codigo = "A2", .cantidad = 12}, k, {});
    EXPECT_DOUBLE_EQ(cliente.precio, 42);
    EXPECT_DOUBLE_EQ(cliente.pdescuento, 0);
    // The customer's price and both offers still exist at this point, so the article's own price
    // of 50 can only come from the card flag.
    pvta::ContextoEntrada tarjeta = k;
    tarjeta.tarjeta = true;
    const LineaPvta t = pvta::EntradaArticulo(c(), {.codigo = "A2", .cantidad = 12}, tarjeta, {});
    EXPECT_DOUBLE_EQ(t.precio, 50);
    EXPECT_DOUBLE_EQ(t.pdescuento, 0);
}

// A typed price counts only for a user with the price right, or for a generic article.
TEST_P(EntradaDeArticulo, ATypedPriceNeedsThePriceRight)
{
    // The list price must differ from the typed 37.45. Both are above the cost of 20, so no row is
    // refused for selling under cost.
    ejecutar("update articulos set art_precio = 52.90 where art_codigo = 'A2'");
    struct Caso {
        const char* nombre;
        bool cajero, modificaPrecio, generico;
        double precio;
    };
    // The cashier flag outweighs the price right: with both set, the typed 37.45 is dropped and
    // 52.90 stays. A typed price without the right is ignored rather than refused.
    const Caso casos[] = {
        {"non-cashier without the right", false, false, false, 52.90},
        {"non-cashier with the right", false, true, false, 37.45},
        {"cashier, even with the right", true, true, false, 52.90},
        {"generic article, without the right", false, false, true, 37.45},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Written for each row, N included, because the generic flag would otherwise carry over
        // from one row to the next.
        ejecutar(QString("update articulos set art_ind_generico = '%1' where art_codigo = 'A2'")
                     .arg(caso.generico ? "S" : "N"));
        ContextoEntrada x = k;
        x.cajero = caso.cajero;
        x.modificaPrecio = caso.modificaPrecio;
        EXPECT_DOUBLE_EQ(EntradaArticulo(c(), {.codigo = "A2", .precio = 37.45}, x, {}).precio,
                         caso.precio);
    }
}

TEST_P(EntradaDeArticulo, RefusesWhatCannotBeSold)
{
    // A2 has 9 in stock; other lines of the same article count.
    QList<LineaPvta> otras(1);
    // Lower case on purpose: the 5 units here must still be added to the new line of A2. 5 + 5 =
    // 10 exceeds the 9 in stock and is refused, while 5 + 4 = 9 uses it up exactly and passes.
    otras[0].art_codigo = "a2";
    otras[0].cantidad = 5;
    try {
        pvta::EntradaArticulo(c(), {.codigo = "A2", .cantidad = 5}, k, otras);
        FAIL() << "stock short not refused";
    } catch (const RechazoPvta& r) {
        EXPECT_EQ(r.text(), "STOP!!! Cantidad mayor que la existencia.");
    }
    EXPECT_NO_THROW(pvta::EntradaArticulo(c(), {.codigo = "A2", .cantidad = 4}, k, otras));

    // From here on each update builds on the one before, so the expected messages also fix which
    // check answers first when several would apply.
    ejecutar("update articulos set art_precio = 10 where art_codigo = 'A2'");  // cost is 20
    EXPECT_EQ(rechazo({.codigo = "A2"}),
              "editart_codigo:STOP!!! Este precio no es válido para este producto.");
    ejecutar("update articulos set art_precio = 0 where art_codigo = 'A2'");
    // A price of 0 is also below the cost of 20, yet the answer is the message about zero and the
    // focus moves to the price field.
    EXPECT_EQ(rechazo({.codigo = "A2"}), "editprecio:El precio debe ser mayor que cero(0)");
    ejecutar("update articulos set art_ind_generico = 'S' where art_codigo = 'A2'");
    EXPECT_EQ(rechazo({.codigo = "A2"}), "editprecio:");  // waits for its price, no message
    // The article is now generic and still has no price, but the billable check answers before the
    // entry waits for a price.
    ejecutar("update articulos set art_ind_facturable = 'N' where art_codigo = 'A2'");
    EXPECT_EQ(rechazo({.codigo = "A2"}),
              "editart_codigo:STOP!!! Este artículo no puede ser facturado.");
}

// The price inquiry finds what the entry finds and, without another price, shows the offer's.
TEST_P(EntradaDeArticulo, PriceInquiryShowsTheOtherPriceOrTheOffers)
{
    ejecutar("update articulos set art_precio = 52.90, art_otro_precio = 0 where art_codigo = 'A2'");
    prueba::insertarFila(c(), "articulo_serie",
                         {{"cia_codigo", "01"}, {"tpi_codigo", "01"}, {"art_codigo", "A2"},
                          {"ser_codigo", "SN-52"}});
    // Returns only the alternative price. The quantity defaults to 0, which stands for an inquiry
    // without a quantity.
    const auto otro = [&](const QString& texto, double cantidad = 0) {
        return ConsultarPrecioPvta(c(), texto, k.fecha, cantidad).otroPrecio;
    };
    EXPECT_DOUBLE_EQ(otro("A2"), 0);  // no offer, no other price
    oferta(1, 0, 8);
    // The quantity is 0 and the offer starting at 1 unit still shows. 8 % of 52.90 is 4.232,
    // rounded to 4.23, and 52.90 - 4.23 = 48.67.
    const PrecioConsultaPvta p = ConsultarPrecioPvta(c(), "SN-52", k.fecha, 0);
    EXPECT_EQ(p.art_codigo, "A2");
    EXPECT_DOUBLE_EQ(p.precio, 52.90);
    EXPECT_DOUBLE_EQ(p.descuentoOferta, 4.23);
    EXPECT_DOUBLE_EQ(p.otroPrecio, 48.67);
    oferta(10, 45.50, 0);
    EXPECT_DOUBLE_EQ(otro("A2", 12), 45.50);  // the offer's own price from 10 units
    EXPECT_DOUBLE_EQ(otro("A2", 3), 48.67);
    // The article's own alternative price is shown even though the offer's 45.50 is lower, so the
    // choice goes by rank and not by amount.
    ejecutar("update articulos set art_otro_precio = 49.99 where art_codigo = 'A2'");
    EXPECT_DOUBLE_EQ(otro("A2", 12), 49.99);  // a price of its own wins
    try {
        ConsultarPrecioPvta(c(), "NADA", k.fecha, 0);
        ADD_FAILURE() << "an unknown code was found";
    } catch (const RechazoPvta& r) {
        // The text is the one the entry uses for an unknown code, but the focus names the
        // inquiry's own field, edipart_codigo.
        EXPECT_EQ(r.foco() + ":" + r.text(),
                  "edipart_codigo:Código no encontrado. Por favor, verifique y trate nuevamente.");
    }
}

TEST_P(EntradaDeArticulo, AssemblyIsCheckedAgainstEachComponent)
{
    // Created after SetUp, so its flags and its price are set by the update that follows. 500
    // stays above the component cost of 100.
    prueba::articulo(c(), {.art = "KIT", .descripcion = "KIT", .precio = 500});
    ejecutar("update articulos set art_ind_facturable = 'S', art_ind_ensamblado = 'S',"
             " art_precio = 500 where art_codigo = 'KIT'");
    // Must run before the components are inserted: an assembly without components is refused, and
    // the message quotes its code.
    EXPECT_EQ(rechazo({.codigo = "KIT"}),
              "editart_codigo:El Articulo no tiene componentes: 'KIT'");
    for (const auto& [comp, cant] : {std::pair{"A1", 2.0}, {"A2", 3.0}})
        prueba::insertarFila(c(), "articulos_ensamblados",
                             {{"cia_codigo", "01"}, {"tpi_codigo", "01"}, {"art_codigo", "KIT"},
                              {"art_codigo_componente", comp}, {"art_cantidad", cant}});
    // A1 has 1 in stock: one kit passes (the quantity is not multiplied), two do not.
    const LineaPvta l = pvta::EntradaArticulo(c(), {.codigo = "KIT", .cantidad = 1}, k, {});
    // The cost of the line is built from the components, each cost times its quantity in the kit:
    // 40 + 60 = 100.
    EXPECT_DOUBLE_EQ(l.costo, 20 * 2 + 20 * 3);
    EXPECT_THROW(pvta::EntradaArticulo(c(), {.codigo = "KIT", .cantidad = 2}, k, {}), RechazoPvta);
}

// ---------------------------------------------------------------- header

class CabeceraPuntoVenta : public prueba::FacturaBase {};
QUIMBO_EN_MOTORES(CabeceraPuntoVenta);

// The blocks share one database, and FC loses its NCF flag halfway. The value t is read before
// that and is used again later as a cash type.
TEST_P(CabeceraPuntoVenta, DocumentTypeCustomerAndDeskChecks)
{
    ejecutar("update tipos_documentos set ncf_codigo = :n where tdo_codigo = 'FC'",
             {{"n", prueba::kTipoNCF}});
    // The type is asked for in lower case and must still be found. An empty default and an empty
    // fiscal type put no restriction on the choice.
    const TipoPvta t = LeerTipoPvta(c(), "fc", {}, {});
    EXPECT_EQ(t.ncf_codigo, prueba::kTipoNCF);
    EXPECT_FALSE(t.afectaCxc);
    // Gives the text of the refusal, or an empty string when the type is accepted.
    const auto tipo = [&](const QString& tdo, const QString& defecto, const QString& fiscal) {
        try {
            LeerTipoPvta(c(), tdo, defecto, fiscal);
        } catch (const RechazoPvta& r) {
            return r.text();
        }
        return QString();
    };
    EXPECT_EQ(tipo("FCXYZ", {}, {}), "Tipo de documento no valido.");
    EXPECT_EQ(tipo("FC", "FD", "FR"), "Usted no puede facturar con el tipo de documento seleccionado.");
    EXPECT_EQ(tipo("FR", "FD", "FR"), "");  // the fiscal-value type is always allowed
    EXPECT_EQ(tipo("FC", "FD", ""), "");    // without a fiscal-value type any type is
    EXPECT_EQ(tipo("IN", {}, {}), "Este documento debe ser tipo factura.!");
    // Comes after the other uses of FC, since from here on the type is refused even without a
    // restriction.
    ejecutar("update tipos_documentos set tdo_ind_ncf = 'N' where tdo_codigo = 'FC'");
    EXPECT_EQ(tipo("FC", {}, {}), "STOP!!! Documento no válido");

    // Customer by code, by identity number; the walk-in customer only on cash types.
    ejecutar("update clientes set clt_rnc = '101234567', clt_cedula = '00112345678' where clt_codigo = 'C1'");
    // The null type skips the check against credit sales, so these two calls test only the search.
    EXPECT_EQ(LeerClientePvta(c(), "00112345678", nullptr, "CONT").clt_codigo, "C1");
    EXPECT_EQ(LeerClientePvta(c(), "C1", nullptr, "CONT").rnc, "101234567");
    // Only the receivables flag is set, because that is what separates this refusal from the
    // accepted call with t below.
    TipoPvta credito;
    credito.afectaCxc = true;
    EXPECT_THROW(LeerClientePvta(c(), "CONT", &credito, "CONT"), RechazoPvta);
    EXPECT_NO_THROW(LeerClientePvta(c(), "CONT", &t, "CONT"));
    EXPECT_THROW(LeerClientePvta(c(), "99999999999", nullptr, "CONT"), RechazoPvta);

    // The RNC field knows customers, then the walk-in buyers of earlier invoices.
    EXPECT_EQ(pvta::BuscarClienteRNC(c(), "101234567")->clt_codigo, "C1");
    // This buyer exists only on a cash invoice, not in the customer table, so the name must come
    // from that invoice.
    prueba::insertarFila(c(), "facturas_clientes_contado",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FC"},
                          {"fac_codigo", 3}, {"clt_codigo", "CONT"}, {"clt_nombres", "PEDRO"},
                          {"clt_cedula", "40212345678"}});
    EXPECT_EQ(pvta::BuscarClienteRNC(c(), "40212345678")->nombre, "PEDRO");
    EXPECT_FALSE(pvta::BuscarClienteRNC(c(), "131313131").has_value());

    // A closed desk on turn 2. The check returns the turn, and its last argument tells whether a
    // closed desk is accepted.
    prueba::insertarFila(c(), "caja", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                       {"caj_codigo", "07"}, {"caj_estado", "C"}, {"caj_turno", "2"}});
    EXPECT_THROW(VerificarCajaPvta(c(), "07", false), RechazoPvta);
    EXPECT_EQ(VerificarCajaPvta(c(), "07", true), "2");  // a recalled invoice may be on a closed desk
    ejecutar("update caja set caj_estado = 'A' where caj_codigo = '07'");
    EXPECT_EQ(VerificarCajaPvta(c(), "07", false), "2");
    // Desk 09 has no row, which is refused just like a closed desk.
    EXPECT_THROW(VerificarCajaPvta(c(), "09", false), RechazoPvta);
}

}  // namespace
