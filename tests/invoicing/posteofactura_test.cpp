#include <QApplication>
#include <cmath>

#include "core/textos.h"
#include "inventory/motorexistencias.h"
#include "invoicing/screens/uprofacturasdesglose.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "posteo_prueba.h"

namespace {

// Statements of posting a two-line cash invoice, at most.
constexpr qint64 kSentenciasPosteoFactura = 30;

// Each kind of invoice, posted in a transaction of its own that is rolled back afterwards, by
// the receivable rows and applications it leaves and the stock of A1 and A2 in warehouse 01.
TEST_P(PosteoDeFactura, ClasesDeFactura)
{
    QStringList financiada = {
        "01/01 FF-3-1 'INI' C1 200/200/0 2024-01-15 d15",
        "01/01 FF-3-2 'CIN' C1 50/50/50 2024-01-30 d30",
        "01/01 FF-3-3 'INP' C1 30/30/30 2024-01-25 d25",
    };
    for (int k = 1; k <= 12; ++k)
        financiada << QString("01/01 FF-3-%1 '%2' C1 0/60/60 %3 d5")
                          .arg(k + 3)
                          .arg(k, 2, 10, QChar('0'))
                          .arg(QDate(2024, 2, 5).addMonths(k - 1).toString("yyyy-MM-dd"));
    financiada << "01/01 IN-9-1 'INI' C1 200/200/0 2024-01-15 d-"
               << "IN-9-1 > FF-3 'INI' 200";

    struct Caso {
        const char* nombre;
        Factura factura;
        QString desglozar = "N";
        QStringList filas;
        double balanceC1 = 0;
        double a1 = 100;
        double a2 = 100;
    };
    const QList<Caso> casos = {
        {"contado",
         {.lineas = {{.cantidad = 3}, {.art = "A2", .cantidad = 2}}},
         "N",
         {},
         0,
         97,
         98},
        {"contado con cobro en cxc y anticipo",
         {.neto = 500, .anticipos = {{5, 120}}},
         "S",
         {"01/01 AN-5-1 '' C1 120/120/0 - d-", "01/01 IN-1-1 '' C1 380/380/0 2024-01-15 d0",
          "01/01 ND-1-1 '' C1 120/120/0 2024-01-15 d-", "IN-1-1 > FC-1 '' 380",
          "ND-1-1 > AN-5 '' 120"},
         0,
         99},
        {"credito sin plan",
         {.tdo = "FR", .fac = 2},
         "N",
         {"01/01 FR-2-1 '' C1 0/1000/1000 2024-02-14 d14"},
         1000,
         99},
        // The customer owes his open rows: the complement and the unpaid initial besides the
        // instalments (50 + 30 + 12 x 60).
        {"credito financiado",
         {.tdo = "FF",
          .fac = 3,
          .plan = kPlanConInicial},
         "N",
         financiada,
         800,
         99},
        {"credito con anticipo",
         {.tdo = "FF",
          .fac = 4,
          .neto = 1000,
          .plan = kPlanConAnticipo,
          .anticipos = {{6, 100}}},
         "N",
         {"01/01 AN-6-1 '' C1 0/100/0 - d-", "01/01 FF-4-1 'INI' C1 100/100/0 2024-01-15 d15",
          "01/01 FF-4-2 '01' C1 0/300/300 2024-02-15 d15",
          "01/01 FF-4-3 '02' C1 0/300/300 2024-03-15 d15",
          "01/01 FF-4-4 '03' C1 0/300/300 2024-04-15 d15",
          "01/01 NC-1-1 'INI' C1 100/100/0 2024-01-15 d-",
          "01/01 ND-1-1 '' C1 100/100/0 2024-01-15 d-", "NC-1-1 > FF-4 'INI' 100",
          "ND-1-1 > AN-6 '' 100"},
         900,
         99},
        {"cliente con referencia",
         {.tdo = "FR", .fac = 5, .clt = "C2", .neto = 250},
         "N",
         {"01/01 FR-5-1 '' C1 0/250/250 2024-02-14 d14"},
         250,
         99},
        {"desde un conduce",
         {.fac = 6,
          .lineas = {{.cantidad = 4}},
          .encabezado = {{"tdo_codigo_referencia", "CD"}, {"fac_codigo_referencia", 8}}},
         "N",
         {},
         0,
         100},
        {"desde una cotizacion",
         {.fac = 7,
          .lineas = {{.cantidad = 4}},
          .encabezado = {{"tdo_codigo_referencia", "CT"}, {"fac_codigo_referencia", 8}}},
         "N",
         {},
         0,
         96},
        {"articulo ensamblado",
         {.fac = 9, .lineas = {{.art = "KIT", .cantidad = 2}}},
         "N",
         {},
         0,
         96,
         94},
        {"en cajas y en otro almacen",
         {.fac = 8, .lineas = {{.cantidad = 2, .unm = "CAJ"}, {.art = "A2", .alm = "02"}}},
         "N",
         {},
         0,
         76,
         100},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        db::Transaction t(c());
        ejecutar("update parametros_fac set par_desglozar_unm = :d", {{"d", k.desglozar}});
        factura(k.factura);
        ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), k.factura.tdo, k.factura.fac); }),
                  "");
        QStringList filas = cxc();
        EXPECT_EQ(filas, k.filas);
        EXPECT_NEAR(balance("C1"), k.balanceC1, 1e-9);
        EXPECT_NEAR(balance("C2"), 0, 1e-9);
        EXPECT_NEAR(existencia("A1"), k.a1, 1e-9);
        EXPECT_NEAR(existencia("A2"), k.a2, 1e-9);
        EXPECT_EQ(contar("facturas", "fac_estado = 'A'"), 1);
        EXPECT_EQ(contar("facturas_detalle", "dfa_estado <> 'A'"), 0);
        EXPECT_EQ(contar("facturas_detalle_contable", "tdc_estado = 'A'"), 2);
        EXPECT_EQ(contar("anticipo_aplicado", "ana_estado = 'P'"),
                  k.nombre == QString("credito con anticipo") ? 1 : 0);
    }
}

// Lines to be handed over by delivery note keep their stock for the note, unless notes are
// informative or every line is delivered with the invoice; the header is written either way.
TEST_P(PosteoDeFactura, ModosDeEntrega)
{
    struct Caso {
        const char* nombre;
        const char* informativo;
        const char* alFacturar;
        double a1;  // the line flagged for a delivery note
        double a2;
    };
    const Caso casos[] = {
        {"conduces que mueven existencia", "N", "N", 100, 95},
        {"conduces informativos", "S", "N", 96, 95},
        {"conduce al facturar", "N", "S", 96, 95},
        {"ambos", "S", "S", 96, 95},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        db::Transaction t(c());
        ejecutar("update parametros_fac set par_conduce_informativo = :i, par_sf_conduce = :f",
                 {{"i", k.informativo}, {"f", k.alFacturar}});
        factura({.lineas = {{.cantidad = 4, .despacho = "S"}, {.art = "A2", .cantidad = 5}}});
        ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), "FC", 1); }), "");
        EXPECT_NEAR(existencia("A1"), k.a1, 1e-9);
        EXPECT_NEAR(existencia("A2"), k.a2, 1e-9);
        EXPECT_EQ(contar("transacciones_inv", "tdo_codigo = 'FC' and tri_codigo = 1"), 1);
        EXPECT_EQ(contar("transacciones_inv_detalle", "tdo_codigo = 'FC' and tri_codigo = 1"),
                  k.a1 < 100 ? 2 : 1);
    }
}

// What the stock exit records: base units and quantities, the line's cost, the header's cost.
TEST_P(PosteoDeFactura, TransaccionInventario)
{
    factura({.lineas = {{.cantidad = 3, .unm = "CAJ", .costo = 120},
                        {.art = "A2", .alm = "02", .costo = 20}}});
    ASSERT_EQ(postear("FC", 1), "");
    db::Query h(c());
    h.sql("select * from transacciones_inv where tdo_codigo = 'FC' and tri_codigo = 1").open();
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.str("alm_codigo"), "01");
    EXPECT_EQ(h.date("tri_fecha"), QDate(2024, 1, 15));
    EXPECT_NEAR(h.dbl("tri_costo_bruto"), 380, 1e-9);
    EXPECT_EQ(h.str("tri_estado"), "A");
    db::Query d(c());
    d.sql("select * from transacciones_inv_detalle where tdo_codigo = 'FC' and tri_codigo = 1")
        .sql(" order by dti_item")
        .open();
    ASSERT_EQ(d.recordCount(), 2);
    const QList<db::Row> l = d.rows();
    EXPECT_EQ(l[0].str("unm_codigo"), "UND");
    EXPECT_NEAR(l[0].dbl("dti_cantidad"), 36, 1e-9);
    EXPECT_NEAR(l[0].dbl("dti_costo_unitario"), 120, 1e-9);
    EXPECT_NEAR(l[0].dbl("dti_costo_neto"), 360, 1e-9);
    EXPECT_EQ(l[1].str("alm_codigo"), "02");
    EXPECT_NEAR(existencia("A1"), 64, 1e-9);
    EXPECT_NEAR(existencia("A2", "02"), 99, 1e-9);
    EXPECT_NEAR(existencia("A2", "01"), 100, 1e-9);
}

// Refusals of an invoice saved earlier: each leaves the database as it was once the caller
// rolls back, including those that come after stock and receivable rows were written.
TEST_P(PosteoDeFactura, RechazosNoDejanNada)
{
    struct Caso {
        const char* nombre;
        Factura factura;
        QString error;
    };
    const QList<Caso> casos = {
        {"ya actualizada", {.fac = 1, .estado = "A"}, kNoSePuedeActualizar},
        {"anulada", {.fac = 2, .estado = "R"}, kNoSePuedeActualizar},
        {"sin lineas", {.fac = 3, .lineas = {}}, kNoSePuedeActualizar},
        {"condicion inexistente", {.fac = 4, .cpa = "90"}, kCondicionNoEncontrada},
        {"comprobante inexistente",
         {.fac = 5, .encabezado = {{"ncf_codigo", "B0100000001"}}},
         kComprobanteNoEncontrado},
        {"articulo fuera del maestro",
         {.fac = 6, .lineas = {{.cantidad = 2}, {.art = "BORRADO"}}},
         "Articulo no encontrado en el maestro: 'BORRADO'"},
        {"unidad sin conversion",
         {.fac = 7, .lineas = {{.art = "A2"}, {.unm = "PAQ"}}},
         kConversionesNoDefinidas},
        {"existencia insuficiente en la ultima linea",
         {.fac = 8, .lineas = {{.cantidad = 5}, {.art = "A2", .cantidad = 101}}},
         "La cantidad es mayor que la existencia para el artículo: 'A2'"},
        {"inicial sin documento tras mover existencia",
         {.tdo = "FF",
          .fac = 9,
          .plan = Plan{.inicial = 100, .restante = 900, .cuotas = 1, .montoCuotas = 900}},
         kFaltaInicial},
        {"anticipo sin documento aplicado",
         {.tdo = "FF",
          .fac = 10,
          .plan = Plan{.anticipo = 100, .restante = 900, .cuotas = 1, .montoCuotas = 900}},
         kSinAnticipos},
    };
    for (const Caso& k : casos) factura(k.factura);
    auto intentar = [&](const Caso& k) {
        SCOPED_TRACE(k.nombre);
        const auto antes = prueba::fotoDatos(c());
        {
            db::Transaction t(c());
            EXPECT_EQ(
                prueba::rechazo([&] { ActualizarFactura(c(), k.factura.tdo, k.factura.fac); }),
                k.error);
        }
        EXPECT_EQ(prueba::fotoDatos(c()), antes);
    };
    for (const Caso& k : casos) intentar(k);

    // Without a default collector nothing is posted, not even an invoice that would go through.
    factura({.tdo = "FR", .fac = 11});
    ejecutar("update parametros_cxc set par_cob_codigo = ' '");
    intentar({"sin cobrador", {.tdo = "FR", .fac = 11}, kSinCobradorDefecto});
}

// Posting twice: the second call finds nothing pending and changes nothing.
TEST_P(PosteoDeFactura, SoloUnaVez)
{
    factura({.tdo = "FR", .lineas = {{.cantidad = 2}}});
    ASSERT_EQ(postear("FR", 1), "");
    const auto despues = prueba::fotoDatos(c());
    EXPECT_EQ(postear("FR", 1), kNoSePuedeActualizar);
    EXPECT_EQ(prueba::fotoDatos(c()), despues);
    EXPECT_NEAR(existencia("A1"), 98, 1e-9);
    EXPECT_NEAR(balance("C1"), 1000, 1e-9);
}

// A customer missing from the master is reported and the posting goes on under the code the
// invoice carries.
TEST_P(PosteoDeFactura, ClienteInexistenteSeAvisa)
{
    factura({.tdo = "FR", .clt = "NOEXISTE", .neto = 80});
    ASSERT_EQ(postear("FR", 1), "");
    EXPECT_EQ((*mensajes)->texts(), QStringList({kClienteNoEncontrado}));
    EXPECT_EQ(cxc(), QStringList({"01/01 FR-1-1 '' NOEXISTE 0/80/80 2024-02-14 d14"}));
}

// The receivables of a location financed by another company go to that owner, unless the
// fiscal receipt gives fiscal credit; the working context keeps the owner afterwards.
TEST_P(PosteoDeFactura, DuenoDeLaCuenta)
{
    ejecutar("update parametros_fac set par_ind_tres_d = 'S'");
    ejecutar(
        "update localidades set cia_codigo_externa = '02', loc_codigo_externa = 'EX',"
        " clt_codigo_externo = 'CX' where loc_codigo = '01'");
    prueba::insertarFila(
        c(), "comprobantes_fiscales",
        {{"cia_codigo", "01"}, {"ncf_codigo", "B0100000001"}, {"ncf_ind_credito_fiscal", "s"}});
    factura({.tdo = "FR", .fac = 1, .neto = 300});
    factura({.tdo = "FR", .fac = 2, .neto = 400, .encabezado = {{"ncf_codigo", "B0100000001"}}});
    ASSERT_EQ(postear("FR", 1), "");
    EXPECT_TRUE(gb_ind_tres_d);
    EXPECT_EQ(gs_cia_codigo_externa, "02");
    EXPECT_EQ(gs_loc_codigo_externa, "EX");
    EXPECT_EQ(gs_clt_codigo_externo, "CX");
    ASSERT_EQ(postear("FR", 2), "");
    EXPECT_EQ(gs_cia_codigo_externa, "01");
    EXPECT_EQ(cxc(), QStringList({"01/01 FR-2-1 '' C1 0/400/400 2024-02-14 d14",
                                  "02/EX FR-1-1 '' C1 0/300/300 2024-02-14 d14"}));
    // The customer owes this company the rows it keeps; the owner keeps the other.
    EXPECT_NEAR(balance("C1"), 400, 1e-9);
}

// A sale financed by the external company leaves its receivable there with three balanced
// accounting lines, its interest disclosed or not; with fiscal credit it stays home, with none.
TEST_P(PosteoDeFactura, LineasContablesDeLaCuentaFinanciada)
{
    ejecutar("update parametros_fac set par_ind_tres_d = 'S'");
    ejecutar(
        "update localidades set cia_codigo_externa = '02', loc_codigo_externa = 'EX',"
        " clt_codigo_externo = 'CX' where loc_codigo = '01'");
    prueba::insertarFila(c(), "tipos_clientes",
                         {{"cia_codigo", "01"}, {"tcl_codigo", "T1"}, {"cat_codigo", "1101"}});
    ejecutar("update clientes set tcl_codigo = 'T1'");
    prueba::insertarFila(c(), "parametros_con",
                         {{"cia_codigo", "01"},
                          {"cat_intereses_nopercibidos", "2201"},
                          {"cat_cxp_compania_externa", "2101"}});
    prueba::insertarFila(
        c(), "comprobantes_fiscales",
        {{"cia_codigo", "01"}, {"ncf_codigo", "B0100000001"}, {"ncf_ind_credito_fiscal", "s"}});
    const auto plan = [](qint64 cxc) {
        Plan p = kPlanConInicial;
        p.cxc = cxc;
        p.inicial = 250;
        p.noPagado = 200;
        p.completivo = 50;
        p.restante = 5000;
        p.montoCuotas = 5000.0 / 12;
        return p;
    };
    factura({.tdo = "FF", .fac = 1, .neto = 5000, .plan = plan(11)});
    factura({.tdo = "FF", .fac = 2, .neto = 5000, .plan = plan(12)});
    factura({.tdo = "FF",
             .fac = 3,
             .neto = 5000,
             .plan = plan(13),
             .encabezado = {{"ncf_codigo", "B0100000001"}}});
    // A fourth line left by an earlier posting goes.
    prueba::insertarFila(c(), "transacciones_cxc_contable",
                         {{"cia_codigo", "02"},
                          {"loc_codigo", "EX"},
                          {"tdo_codigo", "FF"},
                          {"cxc_codigo", 1},
                          {"tdc_item", 4},
                          {"cat_codigo", "9999"},
                          {"tdc_debito", 1.0},
                          {"tdc_estado", "P"}});
    const auto lineas = [&](qint64 fac) {
        QStringList r;
        db::Query q(c());
        q.sql("select * from transacciones_cxc_contable where tdo_codigo = 'FF'")
            .sql("   and cxc_codigo = :fac order by tdc_item")
            .bind("fac", fac)
            .open();
        for (const db::Row& f : q.rows())
            r << QString("%1/%2 %3 %4 %5/%6 %7 %8")
                     .arg(f.str("cia_codigo"), f.str("loc_codigo"))
                     .arg(f.integer("tdc_item"))
                     .arg(f.str("cat_codigo"))
                     .arg(f.dbl("tdc_debito"))
                     .arg(f.dbl("tdc_credito"))
                     .arg(f.date("tdc_fecha").toString(Qt::ISODate), f.str("tdc_estado"));
        return r;
    };

    gb_transparentar_interes = true;
    const QString r1 = postear("FF", 1);
    const QString r3 = postear("FF", 3);
    gb_transparentar_interes = false;
    ASSERT_EQ(r1, "") << r1.toStdString();
    ASSERT_EQ(r3, "") << r3.toStdString();
    ASSERT_EQ(postear("FF", 2), "");
    // F = 5000 - 250 = 4750, T = 200 + 50 + 5000 = 5250.
    EXPECT_EQ(lineas(1), QStringList({"02/EX 1 1101 5250/0 2024-01-15 P",
                                      "02/EX 2 2201 0/500 2024-01-15 P",
                                      "02/EX 3 2101 0/4750 2024-01-15 P"}));
    EXPECT_EQ(lineas(2), QStringList({"02/EX 1 1101 5250/0 2024-01-15 P",
                                      "02/EX 2 2201 0/500 2024-01-15 P",
                                      "02/EX 3 2101 0/4750 2024-01-15 P"}));
    EXPECT_TRUE(lineas(3).isEmpty());
}

// A posting that names projects closes them with their open phases, and approves the credit
// application the sale came from.
TEST_P(PosteoDeFactura, ProyectosYSolicitud)
{
    ejecutar(
        "create table projecto (codigo_compania varchar(4), codigo_proyecto integer,"
        " codigo_status_projecto integer, fecha_fin date, fecha_fin_estimada date,"
        " hora_fin varchar(5), hora_fin_estimada varchar(5))");
    ejecutar(
        "create table projecto_fase (codigo_compania varchar(4), codigo_localidad varchar(4),"
        " codigo_projecto integer, codigo_status_fase integer, fecha_fin date,"
        " fecha_fin_estimada date, hora_fin varchar(5), hora_fin_estimada varchar(5))");
    for (int p : {12, 13, 15})
        ejecutar(
            "insert into projecto (codigo_compania, codigo_proyecto, codigo_status_projecto)"
            " values ('01', :p, 1)",
            {{"p", p}});
    ejecutar(
        "insert into projecto_fase (codigo_compania, codigo_localidad, codigo_projecto,"
        " codigo_status_fase) values ('01', '01', 12, 2)");
    prueba::insertarFila(c(), "solicitud_credito",
                         {{"cia_codigo", "01"}, {"clt_codigo", "77"}, {"clt_estado", "P"}});
    factura({.encabezado = {{"fac_orden", "12\n \n15\nX"}, {"numero_solicitud_credito", "77"}}});
    ASSERT_EQ(postear("FC", 1), "");
    EXPECT_EQ(contar("projecto", "codigo_status_projecto = 4"), 2);
    EXPECT_EQ(contar("projecto", "codigo_proyecto = 13 and codigo_status_projecto = 1"), 1);
    EXPECT_EQ(contar("projecto_fase", "codigo_status_fase = 4"), 1);
    EXPECT_EQ(contar("solicitud_credito", "clt_estado = 'A'"), 1);
}

// An invoice saved while the average was 10.10 books 2 x 10.10 = 20.20 for its goods; a reception
// of 3 at 33.33 before it is posted moves the average to 15.4608 (13 units worth 200.99). The
// posting takes out what the invoice books, leaving 200.99 - 20.20 = 180.79, not 2 x 15.4608.
TEST_P(PosteoDeFactura, UnaFacturaGrabadaAntesDeUnaRecepcionSacaLoQueAsienta)
{
    ejecutar("update articulos_almacen set ara_existencia = 10, ara_costo_promedio = 10.1"
             " where alm_codigo = '01' and art_codigo = 'A1'");
    factura({.lineas = {{.cantidad = 2, .costo = 10.10}}});
    {
        db::Transaction t(c());
        AplicarMovimiento(c(), {.cia = "01", .alm = "01", .tpi = "01", .art = "A1", .signo = 1,
                                .cantidad = 3, .costo = 33.33, .valor = 99.99});
        t.commit();
    }
    auto valor = [&] {
        db::Query q(c());
        q.sql("select ara_existencia * ara_costo_promedio as v from articulos_almacen")
            .sql(" where alm_codigo = '01' and art_codigo = 'A1'")
            .open();
        return std::llround(q.dbl("v") * 100);
    };
    ASSERT_EQ(valor(), 10100 + 9999);
    ASSERT_EQ(postear("FC", 1), "");
    EXPECT_EQ(existencia("A1"), 11);
    EXPECT_EQ(valor(), 10100 + 9999 - 2020);
}

// What posting an invoice asks of the database: the same statements whatever its size while each
// line moves a stock row of its own (one statement moves them all and reads them back); lines
// that share a stock row (an article repeated, a kit's component also on a line) move one
// statement per line and per component instead. Pinned, so a later change cannot put per-line
// round trips back unseen.
TEST_P(PosteoDeFactura, SentenciasPorFactura)
{
    for (int i = 3; i <= 20; ++i)
        prueba::articulo(c(), {.art = "B" + QString::number(i), .existencias = {{"01", 100}}, .costo = 10});
    auto sentencias = [&](qint64 fac, const QList<LineaFac>& l) {
        factura({.fac = fac, .lineas = l});
        const qint64 antes = c().statementCount();
        EXPECT_EQ(postear("FC", fac), "");
        return c().statementCount() - antes;
    };
    // Each line costed at its article's average, as the invoice window costs it: a line booked at
    // another cost leaves at its value, on a statement of its own.
    auto lineas = [](int n, bool repetidas) {
        QList<LineaFac> l;
        for (int i = 0; i < n; ++i) {
            const QString art = i < 2 || repetidas ? QString(i % 2 ? "A2" : "A1")
                                                   : "B" + QString::number(i + 1);
            l << LineaFac{.art = art, .costo = art == "A2" ? 20.0 : 10.0};
        }
        return l;
    };
    const qint64 dos = sentencias(1, lineas(2, false));
    EXPECT_LE(dos, kSentenciasPosteoFactura);
    EXPECT_EQ(sentencias(2, lineas(20, false)), dos);
    EXPECT_EQ(sentencias(3, lineas(20, true)), dos - 1 + 20);
    // The kit's components (A1 and A2) are read once and share the lines' rows.
    EXPECT_EQ(sentencias(4, lineas(2, false) << LineaFac{.art = "KIT"}), dos + 1 - 1 + 4);
}

// Eight workstations post invoices over the same two articles at once, their lines in
// different orders: every unit leaves stock exactly once.
TEST_P(PosteoDeFactura, OchoConexiones)
{
    constexpr int kConexiones = 8;
    constexpr int kFacturasPorConexion = 3;
    for (int n = 0; n < kConexiones * kFacturasPorConexion; ++n) {
        const LineaFac a{.art = "A1", .cantidad = 2};
        const LineaFac b{.art = "A2", .cantidad = 1};
        factura({.tdo = "FR",
                 .fac = n + 1,
                 .lineas = n % 2 ? QList<LineaFac>{a, b} : QList<LineaFac>{b, a}});
    }
    const db::ConnectionParams params = c().params();
    QString errores[kConexiones];
    auto trabajar = [&](int n) {
        db::Connection otra("posteofactura" + QString::number(n));
        otra.open(params);
        for (int k = 0; k < kFacturasPorConexion; ++k) {
            try {
                db::Transaction t(otra);
                PostearFactura(otra, "FR", n * kFacturasPorConexion + k + 1);
                t.commit();
            } catch (const db::Error& e) {
                errores[n] += e.text();
            }
        }
    };
    std::vector<std::thread> hilos;
    for (int n = 0; n < kConexiones; ++n) hilos.emplace_back(trabajar, n);
    for (std::thread& h : hilos) h.join();
    for (const QString& e : errores) EXPECT_EQ(e, "");
    const int total = kConexiones * kFacturasPorConexion;
    EXPECT_NEAR(existencia("A1"), 100 - 2 * total, 1e-9);
    EXPECT_NEAR(existencia("A2"), 100 - total, 1e-9);
    EXPECT_NEAR(balance("C1"), 1000.0 * total, 1e-6);
    EXPECT_EQ(contar("facturas", "fac_estado = 'A'"), total);
}

// A plan's instalments: the rows posting writes add up exactly to the remainder the customer's
// balance rose by, every one the regular amount and the last one what is left, and the plan
// dialog shows the same amounts.
TEST_P(PosteoDeFactura, CuotasSumanElRestante)
{
    struct Caso {
        double restante;
        int cuotas;
        int gracia;
        double regular;
        double ultima;
    };
    const Caso casos[] = {
        {1000.00, 12, 0, 83.33, 83.37},
        {100.00, 3, 0, 33.33, 33.34},
        {0.05, 4, 0, 0.01, 0.02},
        {999999.99, 7, 0, 142857.14, 142857.15},
        {1000.00, 12, 2, 71.43, 71.41},
    };
    const auto centavos = [](double m) { return std::llround(m * 100); };
    qint64 fac = 100;
    for (const Caso& k : casos) {
        SCOPED_TRACE(QString("%1 / %2 + %3").arg(k.restante).arg(k.cuotas).arg(k.gracia).toStdString());
        ++fac;
        Plan plan{.restante = k.restante,
                  .cuotas = k.cuotas,
                  .gracia = k.gracia,
                  .montoCuotas = k.regular,
                  .primeraCuota = QDate(2024, 2, 15),
                  .diaPago = 15};
        factura({.tdo = "FF", .fac = fac, .neto = k.restante, .plan = plan});
        const double antes = balance("C1");
        ASSERT_EQ(postear("FF", fac), "");
        EXPECT_EQ(centavos(balance("C1") - antes), centavos(k.restante));

        db::Query q(c());
        q.sql("select cxc_monto_original, cxc_balance from transacciones_cxc")
            .sql(" where tdo_codigo = 'FF' and cxc_codigo = :fac order by cxc_item")
            .bind("fac", fac)
            .open();
        const QList<db::Row> filas = q.rows();
        ASSERT_EQ(filas.size(), k.cuotas + k.gracia);
        qint64 suma = 0;
        for (int i = 0; i < filas.size(); ++i) {
            const double esperado = i + 1 == filas.size() ? k.ultima : k.regular;
            EXPECT_EQ(centavos(filas[i].dbl("cxc_monto_original")), centavos(esperado)) << i;
            EXPECT_EQ(centavos(filas[i].dbl("cxc_balance")), centavos(esperado)) << i;
            suma += centavos(filas[i].dbl("cxc_monto_original"));
        }
        EXPECT_EQ(suma, centavos(k.restante));

        EntradaPlanFinanciamiento in;
        in.neto = k.restante;
        in.fechaFactura = QDate(2024, 1, 15);
        in.diasCondicion = 30;
        in.gracia = in.graciaEditable = true;
        TFProFacturasDesglose d(in, {});
        d.editfac_cuotas->setText(QString::number(k.cuotas));
        d.editgracia->setText(QString::number(k.gracia));
        d.editfac_dia_pago->setText("15");
        d.editfac_dia_pagoExit();
        ASSERT_EQ(d.sgDesglose->rowCount(), filas.size());
        for (int i = 0; i < filas.size(); ++i)
            EXPECT_EQ(d.sgDesglose->cells(1, i),
                      FormatearNumero(filas[i].dbl("cxc_monto_original"), "###,##0.00"))
                << i;
        EXPECT_EQ(centavos(d.plan().fac_monto_cuotas), centavos(k.regular));
    }
}

QUIMBO_EN_MOTORES(PosteoDeFactura);

// Due dates of the instalments after the first, and their codes.
TEST(CuotasFactura, Vencimientos)
{
    struct Caso {
        QDate vence;
        int diaPago;
        int cpaDias;
        QDate siguiente;
    };
    const Caso casos[] = {
        {QDate(2024, 1, 31), 31, 30, QDate(2024, 2, 28)},
        {QDate(2024, 2, 28), 31, 30, QDate(2024, 3, 31)},
        {QDate(2024, 3, 31), 31, 30, QDate(2024, 4, 30)},
        {QDate(2024, 4, 30), 31, 30, QDate(2024, 5, 31)},
        {QDate(2024, 12, 5), 5, 30, QDate(2025, 1, 5)},
        {QDate(2024, 1, 10), 0, 15, QDate(2024, 1, 25)},  // no payment day: the condition's days
        {QDate(2024, 1, 10), 20, 1, QDate(2024, 1, 11)},  // one-day condition: the next day
    };
    for (const Caso& k : casos)
        EXPECT_EQ(SiguienteVencimiento(k.vence, k.diaPago, k.cpaDias), k.siguiente)
            << k.vence.toString("dd/MM/yyyy").toStdString();
    EXPECT_EQ(CodigoCuota(1, 2), "01");
    EXPECT_EQ(CodigoCuota(98, 99), "98");
    EXPECT_EQ(CodigoCuota(99, 100), "099");
    EXPECT_EQ(CodigoCuota(100, 101), "100");
}

}  // namespace
