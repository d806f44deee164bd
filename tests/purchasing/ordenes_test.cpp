/*
 * Checks how purchase orders and quotation requests are computed, saved, read back and printed.
 * The two saves take the document by reference, write the number given back into it, and on
 * refusal return false with the reason as the last entry in mensajes, so the tests look at both.
 * The fixture seeds one supplier, three articles and a sequence for each document type, standing
 * at 7 for orders and 4 for requests, which makes 8 and 5 the first numbers handed out. Reports
 * are built from rows read back from the database, so the print tests change the document type's
 * settings before they read.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "purchasing/reports/ordenes_impresion.h"
#include "purchasing/ordenes_reglas.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using ordenes::CalcularLineaOrden;
using ordenes::CantidadPendienteOrdenes;
using ordenes::CondicionesOrden;
using ordenes::GrabarOrdenCompra;
using ordenes::GrabarSolicitudCotizacion;
using ordenes::kCanceladoOrden;
using ordenes::kCanceladoSolicitud;
using ordenes::kOrdenAnulada;
using ordenes::kOrdenAutorizada;
using ordenes::kTipoNoValidoSolicitud;
using ordenes::LeerOrdenCompra;
using ordenes::LeerOrdenReporte;
using ordenes::LeerSolicitudCotizacion;
using ordenes::LeerSolicitudReporte;
using ordenes::LineaConRecepcion;
using ordenes::LineaOrden;
using ordenes::OrdenCompra;
using ordenes::SolicitudCotizacion;

// Company rate 18: the net cost, the discount and the ITBIS of a line by the supplier's flags.
TEST(LineaOrden, NetCostDiscountAndItbisFollowTheSupplier)
{
    // One typed line under its supplier's conditions, followed by the five amounts expected: unit
    // cost, gross, discount, ITBIS and net.
    struct Caso {
        const char* nombre;
        CondicionesOrden k;
        QString art, gravado;
        double cantidad, costo, descuento;
        double unitario, bruto, montoDescuento, itbis, neto;
    };
    // Fields left out keep the defaults of CondicionesOrden, so the other two sets differ from
    // this one by a single flag each.
    const CondicionesOrden conItbis{.tasaItbis = 18};
    const CondicionesOrden inclusivo{.tasaItbis = 18, .preciosIncluyen = true};
    const CondicionesOrden sinItbis{.tasaItbis = 18, .suplidorItbis = false};
    for (const Caso& c : {
             // 10 x 100 gives 1,000 gross and 10 % off takes 100. ITBIS is charged on the 900
             // left, not on the gross: 162, for a net of 1,062. Taxing before the discount would
             // give 180.
             Caso{"gravado", conItbis, "A1", "S", 10, 100, 10, 100, 1000, 100, 162, 1062},
             Caso{"exento", conItbis, "A1", "N", 10, 100, 10, 100, 1000, 100, 0, 900},
             // Prices with ITBIS inside: 118 is 100 net.
             Caso{"precio con ITBIS", inclusivo, "A1", "S", 1, 118, 0, 100, 100, 0, 18, 118},
             Caso{"precio con ITBIS exento", inclusivo, "A1", "N", 1, 118, 0, 100, 100, 0, 0, 100},
             // A free-text line is taxed even for a supplier that charges none.
             Caso{"sin articulo", sinItbis, "", "N", 2, 50, 0, 50, 100, 0, 18, 118},
             Caso{"suplidor sin ITBIS", sinItbis, "A1", "S", 2, 50, 0, 50, 100, 0, 0, 100},
         }) {
        SCOPED_TRACE(c.nombre);
        LineaOrden l;
        l.art_codigo = c.art;
        l.gravado = c.gravado;
        l.cantidad = c.cantidad;
        // The typed cost is only an input. The cost the document works with is costoUnitario, and
        // the two differ when prices include ITBIS: 118 typed becomes 118 / 1.18 = 100. That
        // division is made for an exempt article as well, which then gets no ITBIS back and ends
        // at 100 net.
        l.costoDigitado = c.costo;
        l.descuento = c.descuento;
        CalcularLineaOrden(l, c.k);
        // Dividing by 1.18 and taking percentages are not exact in binary floating point, so the
        // amounts are compared with a tolerance.
        EXPECT_NEAR(l.costoUnitario, c.unitario, 1e-9);
        EXPECT_NEAR(l.bruto, c.bruto, 1e-9);
        EXPECT_NEAR(l.montoDescuento, c.montoDescuento, 1e-9);
        EXPECT_NEAR(l.itbis, c.itbis, 1e-9);
        EXPECT_NEAR(l.neto, c.neto, 1e-9);
    }
}

// Backslash and slash both end a folder name, so a path stored on Windows still gives its file
// name elsewhere. Drive, folders and parent steps are dropped together, which keeps the result
// directly inside the base folder.
TEST(LogoCompras, AStoredPathIsLookedUpByItsFileNameInTheBaseFolder)
{
    EXPECT_EQ(RutaLogoCompras("C:\\belmoro\\logos\\empresa.png", "/base"), "/base/empresa.png");
    EXPECT_EQ(RutaLogoCompras("../../etc/logo.bmp", "/base"), "/base/logo.bmp");
    // A blank path means there is no logo. It has to come back empty rather than as the bare base
    // folder, which would look like a path to a file.
    EXPECT_EQ(RutaLogoCompras("  ", "/base"), "");
}

// Gives each test a database holding the least an order or a request needs. The codes set in the
// globals have to match the seeded rows, because the saves are handed only the connection and the
// document, with no company, location or user.
class OrdenesCompra : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base set-up runs first because the seeding below goes through its connection.
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "ADMIN";
        gr_cia_itbis = 18;
        // The sequence holds the last number used, so the next document takes the one after it: 5
        // for a request and 8 for an order.
        prueba::tipoDocumento(c(), {.tdo = "SC", .tipo = "SC", .secuencia = 4});
        prueba::tipoDocumento(c(), {.tdo = "OC", .tipo = "OC", .secuencia = 7});
        prueba::suplidor(c(), "S1", "FERRETERIA");
        prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO"});
        prueba::articulo(c(), {.art = "A2", .descripcion = "TORNILLO"});
        prueba::articulo(c(), {.art = "A3", .descripcion = "TUERCA"});
    }
    void TearDown() override
    {
        // Globals outlive the fixture. Putting the rate and the user back keeps a later test in
        // the same process from starting with them.
        gr_cia_itbis = 0;
        gs_usr_codigo.clear();
        BaseDatos::TearDown();
    }
    // Reads the stored counter straight from its table, so a test can tell that a failed save used
    // up no number even though no document shows it.
    qint64 secuencia(const QString& tdo)
    {
        db::Query q(c());
        q.sql("select tdo_secuencia from secuencia_documentos_loc where cia_codigo = '01'")
            .sql("   and loc_codigo = '01' and tdo_codigo = :tdo")
            .bind("tdo", tdo)
            .open();
        return q.integer("tdo_secuencia");
    }
    // Builds a line the way a window would hand it over, with its amounts already computed at a
    // typed cost of 10. The third argument is the item the line had when it was stored, which is
    // how a save recognises it after the lines have moved; 0 marks a new line.
    static LineaOrden lineaDe(const QString& art, double cantidad, int original = 0)
    {
        LineaOrden l;
        l.art_codigo = art;
        l.art_descripcion = art + " DESC";
        l.cantidad = cantidad;
        l.costoDigitado = 10;
        l.itemOriginal = original;
        CalcularLineaOrden(l, {.tasaItbis = 18});
        return l;
    }
    // A number of 0 asks the save for a new order, and any other number addresses the stored order
    // that has it.
    OrdenCompra orden(qint64 numero, const QList<LineaOrden>& lineas)
    {
        OrdenCompra o;
        o.tdo_codigo = "OC";
        o.numero = numero;
        o.fecha = QDate(2026, 3, 2);
        o.alm_codigo = "01";
        o.sup_codigo = "S1";
        o.mon_codigo = "RD$";
        o.lineas = lineas;
        return o;
    }
    // Lists the stored lines as item:article, so one comparison covers both the numbering and the
    // order. An order without lines still reads as one row with a null item, which is skipped here
    // to give an empty list. Codes are trimmed because they can come back padded.
    QStringList articulos(qint64 numero)
    {
        QStringList out;
        for (const db::Row& r : LeerOrdenCompra(c(), "OC", numero))
            if (!r.isNull("dti_item"))
                out << r.str("dti_item") + ":" + r.str("art_codigo").trimmed();
        return out;
    }
};
QUIMBO_EN_MOTORES(OrdenesCompra);

TEST_P(OrdenesCompra, AnOrderIsNumberedSavedWithItsTotalsAndLinesPending)
{
    OrdenCompra o = orden(0, {lineaDe("A1", 10), lineaDe("", 2)});
    // The helper leaves only " DESC" as text when there is no article code, so the free-text line
    // gets its own description here.
    o.lineas[1].art_descripcion = "FLETE";
    CalcularLineaOrden(o.lineas[1], {.tasaItbis = 18});
    ASSERT_TRUE(GrabarOrdenCompra(c(), o)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(o.numero, 8);
    // The gross is 10 x 10 + 2 x 10 = 120. Both lines are taxed, the free-text one too, so ITBIS
    // is 18 + 3.60 = 21.60 and the net 141.60.
    EXPECT_EQ(contar("orden_compra",
                     "tri_codigo = 8 and tri_estado = 'P' and tri_ind_autorizada = 'N'"
                     " and tri_costo_bruto = 120 and tri_total_itbis = 21.6"
                     " and tri_costo_neto = 141.6"),
              1);
    EXPECT_EQ(contar("orden_compra_detalle",
                     "tri_codigo = 8 and dti_cantidad_recibida = 0 and dti_cantidad_cancelada = 0"
                     " and dti_cantidad_pendiente = dti_cantidad and dti_estado = 'P'"),
              2);
    // The pending quantity counts pending and posted orders of any location.
    prueba::ordenCompra(c(), {.tri = 20, .estado = "R", .lineas = {{.art = "A1", .cantidad = 99}}});
    // This order belongs to location 02 and has 2 of its 5 units received, so it adds 3 and not 5.
    prueba::ordenCompra(
        c(), {.tri = 21, .lineas = {{.art = "A1", .cantidad = 5, .recibida = 2}}, .loc = "02"});
    // The order just saved still waits for 10 and the one in location 02 for 3. The 99 units of
    // the annulled order are left out.
    EXPECT_DOUBLE_EQ(CantidadPendienteOrdenes(c(), "A1"), 13);
    // An article nobody has ordered gives 0, so callers need no special case for it.
    EXPECT_DOUBLE_EQ(CantidadPendienteOrdenes(c(), "A3"), 0);
}

// A purchase order's lines are held to what every typed document's are, whoever calls the save:
// the cases found stored without the window (-5 units at 10.00, net -59.00; 150 % off; article
// ZZ9; a cost of -10) and a fourth decimal are refused naming the line, and nothing is written:
// no row, no number. A free-text line names no article and stays.
TEST_P(OrdenesCompra, TypedLinesAreRefusedAsEveryDocumentsAre)
{
    struct Caso {
        const char* nombre;
        std::function<void(LineaOrden&)> cambio;
        QString mensaje;
    };
    const Caso casos[] = {
        {"-5 units", [](LineaOrden& l) { l.cantidad = -5; }, "Línea 2: Debe especificar una cantidad.!"},
        {"150 % off", [](LineaOrden& l) { l.descuento = 150; },
         "Línea 2: El descuento debe estar entre 0 y 100."},
        {"article ZZ9", [](LineaOrden& l) { l.art_codigo = "ZZ9"; }, "Línea 2: El artículo ZZ9 no existe."},
        {"a cost of -10", [](LineaOrden& l) { l.costoDigitado = -10; },
         "Línea 2: Debe especificar un precio.!"},
        {"2.0005 units", [](LineaOrden& l) { l.cantidad = 2.0005; },
         "Línea 2: La cantidad del artículo A2 admite hasta tres decimales."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        OrdenCompra o = orden(0, {lineaDe("A1", 10), lineaDe("A2", 3), lineaDe("", 1)});
        o.lineas[2].art_descripcion = "FLETE";
        k.cambio(o.lineas[1]);
        // The amounts are computed again after the change, so the refusal comes from the typed
        // value itself and not from totals that no longer agree with it.
        for (LineaOrden& l : o.lineas) CalcularLineaOrden(l, {.tasaItbis = 18});
        // The snapshot is taken just before the save and compared after it, which covers the
        // sequence and every other table it includes, not only the two order tables.
        const auto antes = prueba::fotoDatos(c());
        (*mensajes)->clear();
        EXPECT_FALSE(GrabarOrdenCompra(c(), o)) << "accepted";
        // Only the end of the message is compared, since text may stand before the line's own
        // reason. The list is checked for being empty first because there would be no last entry
        // to read.
        EXPECT_TRUE(!(*mensajes)->texts().isEmpty() && (*mensajes)->last().endsWith(k.mensaje))
            << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ(prueba::fotoDatos(c()), antes) << "wrote";
    }
    // The same three lines without a change are accepted, which shows that the refusals above came
    // from the changed value and not from the order around it.
    OrdenCompra o = orden(0, {lineaDe("A1", 10), lineaDe("A2", 3), lineaDe("", 1)});
    o.lineas[2].art_descripcion = "FLETE";
    CalcularLineaOrden(o.lineas[2], {.tasaItbis = 18});
    EXPECT_TRUE(GrabarOrdenCompra(c(), o)) << (*mensajes)->last().toStdString();
}

// Saving an existing order rewrites its items as 1, 2, 3 in list order, so the received quantity
// has to follow the line's original item and not its new position.
TEST_P(OrdenesCompra, LinesAreRenumberedAndReceivedOnesKeepTheirQuantities)
{
    prueba::ordenCompra(
        c(), {.tri = 1, .lineas = {{.art = "A1"}, {.art = "A2"}, {.art = "A3", .recibida = 4}}});
    // The middle line removed: A3 becomes item 2 and takes its received quantity along.
    OrdenCompra o = orden(1, {lineaDe("A1", 10, 1), lineaDe("A3", 10, 3)});
    ASSERT_TRUE(GrabarOrdenCompra(c(), o)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(articulos(1), QStringList({"1:A1", "2:A3"}));
    EXPECT_EQ(contar("orden_compra_detalle",
                     "tri_codigo = 1 and dti_item = 2 and dti_cantidad_recibida = 4"),
              1);
    EXPECT_EQ(contar("orden_compra_detalle",
                     "tri_codigo = 1 and dti_item = 1 and dti_cantidad_recibida = 0"),
              1);

    // A line with a received quantity can be neither removed nor given another article.
    struct Caso {
        const char* nombre;
        QList<LineaOrden> lineas;
    };
    // After the first save the received line is item 2. The first and last cases leave it out, and
    // the middle one keeps item 2 but puts A2 in place of A3. As each is refused, the stored order
    // stays the same for the next case.
    for (const Caso& k :
         {Caso{"quitada", {lineaDe("A1", 10, 1)}},
          Caso{"otro articulo", {lineaDe("A1", 10, 1), lineaDe("A2", 10, 2)}}, Caso{"vacia", {}}}) {
        SCOPED_TRACE(k.nombre);
        (*mensajes)->clear();
        OrdenCompra x = orden(1, k.lineas);
        EXPECT_FALSE(GrabarOrdenCompra(c(), x));
        EXPECT_EQ((*mensajes)->last(), kCanceladoOrden + LineaConRecepcion(2));
        EXPECT_EQ(articulos(1), QStringList({"1:A1", "2:A3"}));
    }
}

// The header has to be readable on its own: an inner join to the lines would return no row for an
// empty order, and it could not be opened again.
TEST_P(OrdenesCompra, AnOrderWithoutLinesLoadsAgainAndAClosedOneIsNotChanged)
{
    OrdenCompra o = orden(0, {});
    ASSERT_TRUE(GrabarOrdenCompra(c(), o));
    const QList<db::Row> filas = LeerOrdenCompra(c(), "OC", o.numero);
    ASSERT_EQ(filas.size(), 1);
    EXPECT_TRUE(filas.first().isNull("dti_item"));
    EXPECT_EQ(filas.first().str("sup_codigo").trimmed(), "S1");

    for (const auto& [estado, autorizada, texto] :
         {std::tuple{"P", "S", kOrdenAutorizada}, std::tuple{"R", "N", kOrdenAnulada}}) {
        // The update has no condition because this order is the only one in the table. The first
        // pass is a pending order already authorized, the second one annulled but not authorized,
        // so each gets its own message.
        ejecutar("update orden_compra set tri_estado = :e, tri_ind_autorizada = :a",
                 {{"e", estado}, {"a", autorizada}});
        OrdenCompra x = orden(o.numero, {lineaDe("A1", 1)});
        EXPECT_FALSE(GrabarOrdenCompra(c(), x));
        EXPECT_EQ((*mensajes)->last(), kCanceladoOrden + texto);
        EXPECT_EQ(contar("orden_compra_detalle"), 0);
    }
}

// Both saves call the given function at their steps, and throwing from it imitates a database
// error there. The save has to catch it, undo what it wrote, give the number back and return
// false. An exception escaping from the save would fail the test.
TEST_P(OrdenesCompra, AFailureAtAnyStepLeavesNothingAndNoNumberUsed)
{
    const QList<GrabadorDocumento::Paso> pasos = {
        GrabadorDocumento::Paso::Verificar, GrabadorDocumento::Paso::Preparar,
        GrabadorDocumento::Paso::Numero,    GrabadorDocumento::Paso::Encabezado,
        GrabadorDocumento::Paso::Lineas,    GrabadorDocumento::Paso::Dependientes,
        GrabadorDocumento::Paso::Bitacora};
    for (GrabadorDocumento::Paso paso : pasos) {
        SCOPED_TRACE(static_cast<int>(paso));
        auto fallar = [paso](GrabadorDocumento::Paso p) {
            if (p == paso) throw db::Error("falla de prueba");
        };
        OrdenCompra o = orden(0, {lineaDe("A1", 1)});
        EXPECT_FALSE(GrabarOrdenCompra(c(), o, fallar));
        SolicitudCotizacion s;
        s.tdo_codigo = "SC";
        s.fecha = QDate(2026, 3, 2);
        s.alm_codigo = "01";
        s.lineas = {{"A1", 3}};
        EXPECT_FALSE(GrabarSolicitudCotizacion(c(), s, fallar));
        // The request is saved second, so the last message is its own: the cancellation text
        // followed by the text of the error thrown.
        EXPECT_EQ((*mensajes)->last(), kCanceladoSolicitud + "falla de prueba");
        EXPECT_EQ(contar("orden_compra") + contar("orden_compra_detalle") +
                      contar("cotizacion_compra") + contar("cotizacion_compra_detalle"),
                  0);
        // Both counters stand where the fixture left them after every step, including those that
        // come after the number has been taken.
        EXPECT_EQ(secuencia("OC"), 7);
        EXPECT_EQ(secuencia("SC"), 4);
    }
}

TEST_P(OrdenesCompra, ARequestWithoutSupplierSavesLoadsAndLosesItsLines)
{
    SolicitudCotizacion s;
    s.tdo_codigo = "SC";
    s.fecha = QDate(2026, 3, 2);
    s.alm_codigo = "01";
    s.tdo_codigo_orden = "RM";
    s.ord_codigo = 3;
    // The blank middle entry is not saved and leaves no gap, so A2, third in the list, is stored
    // as item 2.
    s.lineas = {{"A1", 3}, {"", 0}, {"A2", 1}};
    ASSERT_TRUE(GrabarSolicitudCotizacion(c(), s)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(s.numero, 5);
    QList<db::Row> filas = LeerSolicitudCotizacion(c(), "SC", 5);
    ASSERT_EQ(filas.size(), 2);
    // A request may go out before a supplier is chosen. The missing code reads back as empty text,
    // and the join to the supplier must not drop the row.
    EXPECT_EQ(filas[0].str("sup_codigo").trimmed(), "");
    EXPECT_EQ(filas[1].str("art_descripcion").trimmed(), "TORNILLO");
    EXPECT_EQ(filas[1].integer("dti_item"), 2);
    EXPECT_EQ(filas[0].integer("ord_codigo"), 3);

    // Saved again with no lines: the stored ones go, the request stays.
    s.lineas.clear();
    // The first save wrote number 5 into the document, so this one updates that request instead of
    // taking another number.
    ASSERT_TRUE(GrabarSolicitudCotizacion(c(), s));
    filas = LeerSolicitudCotizacion(c(), "SC", 5);
    ASSERT_EQ(filas.size(), 1);
    EXPECT_TRUE(filas[0].isNull("dti_item"));

    // The checks, in order, each refusing before anything is written.
    struct Caso {
        QString tdo, alm;
        QDate fecha;
        QString texto;
    };
    // Each case has one thing wrong and the rest valid. The last one uses OC, a type that exists
    // but is not a request type, so knowing the code is not enough.
    for (const Caso& k : {Caso{"", "01", QDate(2026, 3, 2), ordenes::kFaltaTipo},
                          Caso{"SC", "01", QDate(), ordenes::kFaltaFecha},
                          Caso{"SC", "", QDate(2026, 3, 2), ordenes::kFaltaAlmacen},
                          Caso{"OC", "01", QDate(2026, 3, 2), kTipoNoValidoSolicitud}}) {
        SolicitudCotizacion x;
        x.tdo_codigo = k.tdo;
        x.fecha = k.fecha;
        x.alm_codigo = k.alm;
        x.lineas = {{"A1", 1}};
        EXPECT_FALSE(GrabarSolicitudCotizacion(c(), x));
        EXPECT_EQ((*mensajes)->last(), kCanceladoSolicitud + k.texto);
    }
    // The request saved at the start is still the only one.
    EXPECT_EQ(contar("cotizacion_compra"), 1);
}

// Returns a page's texts trimmed, so that contains() compares with a whole printed text and layout
// padding does not matter. A label that is part of a longer text does not match.
QStringList textosPagina(const report::Document& d, int p)
{
    QStringList t;
    for (const QString& x : d.texts(p)) t << x.trimmed();
    return t;
}

TEST_P(OrdenesCompra, BothOrderLayoutsPrintTheirHeadingsAndTotals)
{
    // The symbol is printed inside the label of the totals, so it is fixed here for the text
    // looked up below.
    ejecutar("update monedas set mon_simbolo = 'RD$' where mon_codigo = 'RD$'");
    ejecutar(
        "update tipos_documentos set tdo_descripcion = 'ORDEN DE COMPRA',"
        " tdo_formato_impresion = 'C' where tdo_codigo = 'OC'");
    prueba::ordenCompra(
        c(),
        {.tri = 1,
         .lineas = {
             {.art = "A1", .cantidad = 10, .costo = 100, .itbis = 180, .descripcion = "CLAVO"}}});
    const auto r1 =
        CrearReporteOrdenCompra(LeerOrdenReporte(c(), "OC", 1), {.realizadoPor = "ANA"});
    ASSERT_TRUE(r1);
    // Format C gives a page 279.4 mm high, the length of a letter sheet. The M format further down
    // gives 139.7, exactly half.
    EXPECT_NEAR(r1->page().height(), 279.4, 0.01);
    const report::Document d1 = r1->generate(report::Device::Pdf);
    ASSERT_EQ(d1.pageCount(), 1);
    const QStringList t1 = textosPagina(d1, 0);
    // 10 x 100 gives 1,000.00 gross, and with the stored ITBIS of 180.00 the total is 1,180.00.
    // The name ANA comes from the options of the report and not from the order.
    for (const char* s : {"ORDEN DE COMPRA", "Suplidor", "FERRETERIA", "Codigo", "Importe", "CLAVO",
                          "Costo Bruto RD$", "1,000.00", "180.00", "1,180.00", "Realizado Por",
                          "ANA", "Autorizado Por"})
        EXPECT_TRUE(t1.contains(s)) << s << "\n" << t1.join("|").toStdString();
    // Another format prints on half a page.
    ejecutar("update tipos_documentos set tdo_formato_impresion = 'M' where tdo_codigo = 'OC'");
    EXPECT_NEAR(CrearReporteOrdenCompra(LeerOrdenReporte(c(), "OC", 1), {})->page().height(), 139.7,
                0.01);

    // Layout 2 over three pages: the totals box on the last one only.
    ejecutar("update tipos_documentos set tdo_modelo_impresion = '2' where tdo_codigo = 'OC'");
    // The list is emptied explicitly so that the order holds just the 100 lines added below, for a
    // gross of 100 x 10 = 1,000.00.
    prueba::OrdenCompraPrueba larga{.tri = 2, .lineas = {}};
    for (int i = 0; i < 100; ++i)
        larga.lineas << prueba::LineaOrdenCompra{.art = "A1", .cantidad = 1, .costo = 10};
    prueba::ordenCompra(c(), larga);
    const auto r2 = CrearReporteOrdenCompra(LeerOrdenReporte(c(), "OC", 2), {});
    const report::Document d2 = r2->generate(report::Device::Pdf);
    ASSERT_EQ(d2.pageCount(), 3);
    const QString continua = "----- Continua en la siguiente pagina -----";
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const QStringList t = textosPagina(d2, p);
        EXPECT_TRUE(t.contains("ORDEN DE COMPRA"));
        EXPECT_TRUE(t.contains("Realizado Por"));
        // The continuation notice and the totals exclude each other: pages 0 and 1 carry the
        // notice, page 2 the totals. Title and signature labels are repeated on all three.
        EXPECT_EQ(t.contains(continua), p < 2);
        EXPECT_EQ(t.contains("Costo Bruto RD$"), p == 2);
    }
    EXPECT_TRUE(textosPagina(d2, 2).contains("1,000.00"));
}

TEST_P(OrdenesCompra, BothRequestLayoutsPrintTheirHeadings)
{
    ejecutar(
        "update tipos_documentos set tdo_descripcion = 'SOLICITUD COTIZACION'"
        " where tdo_codigo = 'SC'");
    // The alternative description differs from the normal one, so the second layout shows which of
    // the two it printed.
    ejecutar("update articulos set art_otr_descripcion = 'CLAVO DE ACERO' where art_codigo = 'A1'");
    prueba::solicitudCompra(c(), {.tri = 1, .lineas = {{"A1", 5}, {"A2", 2}}});
    const auto r1 = CrearReporteSolicitudCompra(LeerSolicitudReporte(c(), "SC", 1), {});
    const QStringList t1 = textosPagina(r1->generate(report::Device::Pdf), 0);
    for (const char* s : {"SOLICITUD COTIZACION", "Suplidor", "FERRETERIA", "Observacion", "Costo",
                          "CLAVO", "TORNILLO", "5.00"})
        EXPECT_TRUE(t1.contains(s)) << s << "\n" << t1.join("|").toStdString();

    ejecutar("update tipos_documentos set tdo_modelo_impresion = '2' where tdo_codigo = 'SC'");
    // Layout 2 is chosen by the document type, while printing the alternative description is an
    // option given by the caller.
    const auto r2 =
        CrearReporteSolicitudCompra(LeerSolicitudReporte(c(), "SC", 1), {.otraDescripcion = true});
    const QStringList t2 = textosPagina(r2->generate(report::Device::Pdf), 0);
    for (const char* s :
         {"[ Datos del Suplidor ]", "CLAVO DE ACERO", "Total Items:", "2", "Realizado Por"})
        EXPECT_TRUE(t2.contains(s)) << s << "\n" << t2.join("|").toStdString();
    // The first layout has a Costo column and the second must not print that heading.
    EXPECT_FALSE(t2.contains("Costo"));
}

}  // namespace
