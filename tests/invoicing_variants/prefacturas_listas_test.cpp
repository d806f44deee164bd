// The pro-forma lists: the search frame's conditions, the open pro-formas of the generation and
// the annulment, the closing of those an invoice already names, and the annulment itself.
#include <gtest/gtest.h>

#include "core/context/errores.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteofactura.h"
#include "invoicing/referencias_reglas.h"
#include "invoicing_variants/prefacturas_abiertas.h"
#include "invoicing_variants/prefacturas_consultas.h"
#include "prefacturas_listas_prueba.h"

namespace {

using consultaprefacturas::Estado;
namespace abiertas = prefacturasabiertas;

// Adds a mixed set of pro-formas and a compact row key to the company of PrefacturasBase. The
// tests compare whole lists of keys, so they check which rows come back and also in what order: a
// change to the sort order of a query breaks them just as a change to its filter does.
class ListasPrefacturas : public prueba::PrefacturasBase {
  protected:
    // Types PF and P2, two locations, every state, a customer C2 and dates around March 10.
    void variadas()
    {
        prueba::cliente(c(), "C2", "MARIA");
        prefactura({.num = 1});
        prefactura({.num = 2, .loc = "02", .clt = "C2", .nombre = "MARIA GOMEZ"});
        prefactura({.num = 3, .estado = "A"});
        // Dated two days after the tenth, so that in a list of every state number 4 comes behind
        // number 8, dated the eleventh: within a type the date counts before the number.
        prefactura({.num = 4, .estado = "R", .clt = "C2", .nombre = "MARIA GOMEZ", .fecha = QDate(2026, 3, 12)});
        prefactura({.num = 5, .fecha = QDate(2026, 2, 1)});
        // The mixed case of this name and the capitals of numbers 2 and 4 must both be found by
        // the fragment "gomez". Type P2 also sorts before PF, which puts number 6 ahead of lower
        // numbers.
        prefactura({.num = 6, .tdo = "P2", .clt = "C2", .nombre = "Maria Gomez"});
        prefactura({.num = 7, .estado = "N"});
        // Customer C2 under another name: a search by the code finds it and a search for "gomez"
        // does not, so the two filters can be told apart.
        prefactura({.num = 8, .clt = "C2", .nombre = "PEDRO SOTO", .fecha = QDate(2026, 3, 11)});
    }

    // Builds "location/type number" for each row in the order received, for example "01/PF 8". The
    // text codes are trimmed so that padding in the columns cannot make equal keys differ.
    static QStringList claves(const QList<db::Row>& filas)
    {
        QStringList out;
        for (const db::Row& r : filas)
            out << r.str("loc_codigo").trimmed() + "/" + r.str("tdo_codigo").trimmed() + " " + r.str("prf_codigo");
        return out;
    }
};
QUIMBO_EN_MOTORES(ListasPrefacturas);

TEST_P(ListasPrefacturas, TheSearchFrameFiltersByStatusCustomerAndTypeAtEveryLocation)
{
    variadas();
    const QDate d1(2026, 3, 1), d2(2026, 3, 31);
    struct Caso {
        const char* nombre;
        consultaprefacturas::Criterio k;
        QStringList esperadas;
    };
    // A criterion without a state asks for the pending ones, so the customer case leaves out
    // number 4, which is C2's but annulled. In that case the name JUAN has to be ignored: combined
    // with the code it would find nothing, since no pro-forma of C2 bears it. Rows come by
    // location, type, date and number, which is why 7 stands before 8 and 8 before 4.
    const Caso casos[] = {
        {"pending ones, another location's too", {.desde = d1, .hasta = d2},
         {"01/P2 6", "01/PF 1", "01/PF 8", "02/PF 2"}},
        {"all lists invoiced, annulled and void ones", {.desde = d1, .hasta = d2, .estado = Estado::Todas},
         {"01/P2 6", "01/PF 1", "01/PF 3", "01/PF 7", "01/PF 8", "01/PF 4", "02/PF 2"}},
        {"invoiced", {.desde = d1, .hasta = d2, .estado = Estado::Facturadas}, {"01/PF 3"}},
        {"annulled", {.desde = d1, .hasta = d2, .estado = Estado::Anuladas}, {"01/PF 4"}},
        {"the dates bound the list", {.desde = QDate(2026, 2, 1), .hasta = QDate(2026, 2, 1)}, {"01/PF 5"}},
        {"a name fragment anywhere, either case",
         {.desde = d1, .hasta = d2, .estado = Estado::Todas, .nombre = "gomez"},
         {"01/P2 6", "01/PF 4", "02/PF 2"}},
        {"the customer code takes precedence over the name",
         {.desde = d1, .hasta = d2, .clt_codigo = "C2", .nombre = "JUAN"},
         {"01/P2 6", "01/PF 8", "02/PF 2"}},
        {"by type", {.desde = d1, .hasta = d2, .tdo_codigo = "P2"}, {"01/P2 6"}},
        {"a quote in the name is just text",
         {.desde = d1, .hasta = d2, .estado = Estado::Todas, .nombre = "x' or '1'='1"},
         {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_EQ(claves(consultaprefacturas::Buscar(c(), k.k)), k.esperadas);
    }

    // The lines of one, with the article's description, in item order.
    prueba::insertarFila(c(), "prefacturas_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "02"}, {"tdo_codigo", "PF"},
                          {"prf_codigo", 2}, {"dpf_item", 2}, {"tpi_codigo", "01"},
                          {"art_codigo", "A2"}, {"dpf_cantidad", 3.0}, {"dpf_precio", 50.0}});
    // The line just added carries no description and belongs to number 2 of location 02, so the
    // expected CLAVOS has to come from the article A2.
    QStringList lineas;
    for (const db::Row& r : consultaprefacturas::Lineas(c(), "02", "PF", 2))
        lineas << r.str("art_codigo") + ":" + r.str("art_descripcion") + ":" + r.str("dpf_cantidad");
    EXPECT_EQ(lineas, QStringList({"A1:MARTILLO:1", "A2:CLAVOS:3"}));
}

// These criteria name no location, yet number 2, pending in location 02, must stay out of each
// list; the search frame tested above does show it.
TEST_P(ListasPrefacturas, OpenProformasAreThePendingOnesOfTheLocation)
{
    variadas();
    const QDate d1(2026, 3, 1), d2(2026, 3, 31);
    struct Caso {
        const char* nombre;
        abiertas::Criterio k;
        QStringList esperadas;
    };
    // The range 2 to 7 leaves just number 6: 2 is elsewhere, 3 invoiced, 4 annulled, 5 dated in
    // February and 7 void. An upper number left unset puts no limit on the range. Number 8 is
    // stored at 15:30, so a search ending at the first instant of the last day would lose it.
    const Caso casos[] = {
        {"by type and number; invoiced, annulled, void and elsewhere left out",
         {.desde = d1, .hasta = d2}, {"01/P2 6", "01/PF 1", "01/PF 8"}},
        {"a number range", {.desdeNumero = 2, .hastaNumero = 7, .desde = d1, .hasta = d2}, {"01/P2 6"}},
        {"from a number on", {.desdeNumero = 7, .desde = d1, .hasta = d2}, {"01/PF 8"}},
        {"by type", {.tdo_codigo = "PF", .desde = d1, .hasta = d2}, {"01/PF 1", "01/PF 8"}},
        {"by customer", {.desde = d1, .hasta = d2, .clt_codigo = "C2"}, {"01/P2 6", "01/PF 8"}},
        {"the last day counts whole", {.desde = QDate(2026, 3, 11), .hasta = QDate(2026, 3, 11)}, {"01/PF 8"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        EXPECT_EQ(claves(abiertas::Abiertas(c(), k.k)), k.esperadas);
    }
    // The screen stores the day alone: that day's search finds it.
    ejecutar("update prefacturas set prf_fecha = :f where prf_codigo = 8", {{"f", QDate(2026, 3, 11)}});
    // Stored at midnight, the row sits exactly on the lower limit of the day, so that limit has to
    // be inclusive; the same day at 15:30 tested the upper one.
    EXPECT_EQ(claves(abiertas::Abiertas(c(), {.desde = QDate(2026, 3, 11), .hasta = QDate(2026, 3, 11)})),
              QStringList{"01/PF 8"});
    // An invalid date must be refused instead of returning a list. The exception is caught by hand
    // because its text is compared as well as its type.
    try {
        abiertas::Abiertas(c(), {.desde = QDate(), .hasta = d2});
        ADD_FAILURE() << "a blank date searched";
    } catch (const Rechazo& e) {
        EXPECT_EQ(e.text(), abiertas::kNoRevisadas);
    }
}

// A pending pro-forma an invoice of its location already names is closed with its lines; one
// outside the dates, of another location's invoice or already annulled is not.
TEST_P(ListasPrefacturas, ProformasAnInvoiceNamesAreClosedBeforeTheList)
{
    prefactura({.num = 1});
    prefactura({.num = 2});
    prefactura({.num = 3, .fecha = QDate(2026, 2, 1)});
    prefactura({.num = 4, .estado = "R"});
    prefactura({.num = 5, .tdo = "P2"});
    prefactura({.num = 6});
    facturaDe(41, "PF", 1);
    facturaDe(42, "PF", 1);  // named twice: still simply invoiced
    facturaDe(43, "PF", 3);
    facturaDe(44, "PF", 4);
    facturaDe(45, "PF", 5);  // same number, other type
    facturaDe(46, "P2", 5);
    facturaDe(47, "PF", 6, "02");

    // Two pro-formas close, PF 1 and P2 5. Invoices 41 and 42 both name PF 1, so the result counts
    // pro-formas and not invoices. The pro-formas carry 15:30 on March 10, hence the final date
    // has to cover its whole day here too.
    EXPECT_EQ(abiertas::CerrarFacturadas(c(), QDate(2026, 3, 1), QDate(2026, 3, 10)), 2);
    EXPECT_EQ(estados(), QStringList({"P2 5:A", "PF 1:A", "PF 2:P", "PF 3:P", "PF 4:R", "PF 6:P"}));
    // The lines have a state of their own, and a closing that changed the header alone would leave
    // the two tables disagreeing.
    EXPECT_EQ(estados("prefacturas_detalle", "dpf_estado"),
              QStringList({"P2 5:A", "PF 1:A", "PF 2:P", "PF 3:P", "PF 4:R", "PF 6:P"}));
    EXPECT_EQ(claves(abiertas::Abiertas(c(), {.desde = QDate(2026, 3, 1), .hasta = QDate(2026, 3, 10)})),
              QStringList({"01/PF 2", "01/PF 6"}));

    // PF 3 is still pending and named by invoice 43, so a blank start taken as "no lower limit"
    // would close it and show up in the snapshot.
    const auto antes = prueba::fotoDatos(c());
    EXPECT_THROW(abiertas::CerrarFacturadas(c(), QDate(), QDate(2026, 3, 10)), Rechazo);
    EXPECT_EQ(prueba::fotoDatos(c()), antes);
}

// The call receives type and number alone and goes by the state stored at that moment, so an older
// list gives no right to annul. PF 2 stays pending to show that the change is confined to the
// number asked for.
TEST_P(ListasPrefacturas, AnnulmentTakesHeaderAndLinesOfAnOpenProformaOnly)
{
    prefactura({.num = 1});
    prefactura({.num = 2});
    prefactura({.num = 3, .estado = "A"});
    prefactura({.num = 4, .estado = "R"});

    abiertas::Anular(c(), "PF", 1);
    EXPECT_EQ(estados(), QStringList({"PF 1:R", "PF 2:P", "PF 3:A", "PF 4:R"}));
    EXPECT_EQ(estados("prefacturas_detalle", "dpf_estado"),
              QStringList({"PF 1:R", "PF 2:P", "PF 3:A", "PF 4:R"}));

    // Invoiced or annulled since the list was made: refused with its state, nothing written.
    const auto antes = prueba::fotoDatos(c());
    struct Caso {
        qint64 num;
        QString texto;
    };
    for (const Caso& k : {Caso{3, abiertas::kActualizada}, Caso{4, abiertas::kRechazada},
                          Caso{99, "No existe la pre-factura 99."}}) {
        SCOPED_TRACE(k.num);
        try {
            abiertas::Anular(c(), "PF", k.num);
            ADD_FAILURE() << "annulled";
        } catch (const Rechazo& e) {
            EXPECT_EQ(e.text(), k.texto);
        }
        // The snapshot dates from after the annulment of number 1, so the comparison covers the
        // refused calls alone.
        EXPECT_EQ(prueba::fotoDatos(c()), antes);
    }
}

// A listed pro-forma taken by an invoice: the invoice's save closes it with the invoice, so it
// leaves the list, and the invoice posts; a save that fails leaves the pro-forma open and
// nothing written.
TEST_P(ListasPrefacturas, AnInvoiceFromAListedProformaClosesItOnlyWhenSaved)
{
    prefactura({.num = 9, .cantidad = 1});
    const abiertas::Criterio k{.desde = QDate(2026, 3, 1), .hasta = QDate(2026, 3, 31)};
    ASSERT_EQ(claves(abiertas::Abiertas(c(), k)), QStringList{"01/PF 9"});

    // Each attempt loads the pro-forma into a fresh invoice, so nothing a failed save left in the
    // object reaches the next one. EXPECT is used because gtest's ASSERT macros cannot leave a
    // function that returns a value.
    const auto desde = [&] {
        factura::Factura f = facturaContado();
        const referencias::Carga r = referencias::CargarReferencia(c(), "PF", 9, f);
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        return f;
    };

    factura::Factura fallida = desde();
    GrabacionFactura g;
    // Throws when the save reports the NCF step, partway through. GuardarFactura must turn the
    // exception into a false result and leave the data as they were.
    g.trasPaso = [](PasoFactura p) {
        if (p == PasoFactura::NCF) throw db::Error("falla simulada");
    };
    const auto antes = prueba::fotoDatos(c());
    EXPECT_FALSE(GuardarFactura(c(), fallida, e, g));
    EXPECT_EQ(prueba::fotoDatos(c()), antes);
    EXPECT_EQ(claves(abiertas::Abiertas(c(), k)), QStringList{"01/PF 9"});

    factura::Factura f = desde();
    GrabacionFactura ok;
    ASSERT_TRUE(GuardarFactura(c(), f, e, ok));
    const qint64 numero = f.clave.fac_codigo;
    EXPECT_EQ(estados(), QStringList{"PF 9:A"});
    EXPECT_EQ(estados("prefacturas_detalle", "dpf_estado"), QStringList{"PF 9:A"});
    EXPECT_TRUE(abiertas::Abiertas(c(), k).isEmpty());
    // The reference kept in the invoice is the pair of type and number by which CerrarFacturadas
    // recognises an invoiced pro-forma.
    EXPECT_EQ(filas("facturas", "fac_codigo", {"tdo_codigo_referencia", "fac_codigo_referencia"}),
              QStringList{QString::number(numero) + ":PF:9"});

    ejecutar("update parametros_cxc set par_cob_codigo = 'CO'");
    ActualizarFactura(c(), "FC", numero);
    EXPECT_EQ(filas("facturas", "fac_codigo", {"fac_estado"}), QStringList{QString::number(numero) + ":A"});
    // The single unit sold leaves A1 at zero. Type PF is set up not to move stock, so the goods go
    // out once, when the invoice is posted.
    EXPECT_EQ(filas("articulos_almacen", "art_codigo", {"ara_existencia"}, "art_codigo = 'A1'"),
              QStringList{"A1:0"});
}

}  // namespace
