/*
 * Checks what posting a sales return does to receivables, stock, the invoice's lines and the
 * states of the return. Each test sets up the invoice side with cuotas() and, where needed,
 * lineaFactura(), adds the return with devolucion() and posts it, mostly through postear(). The
 * outcome is read from the tables, as text lists or single figures, or as a snapshot of the data
 * when nothing may change. The return must be inserted before it is posted, and its company and
 * location must match the gs_ globals.
 */
#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "invoicing/conduces_reglas.h"
#include "invoicing/devoluciones_reglas.h"
#include "invoicing/posteodevolucion.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

// An instalment of the returned invoice's receivable: (item, pag_codigo, balance).
struct Cuota {
    // Stored as cxc_item. The expected texts show it again as the item of the application made
    // against this row.
    int item;
    QString pag;
    double balance;
};

// One line of a return; by default one base unit of A1, which brings the stock from 100 to 101.
struct LineaDev {
    QString art = "A1";
    double cantidad = 1;
    QString unm = "UND";
    // Per unit of unm: 2 CAJ at 120 make a line total of 240, the same as 24 base units at 10.
    double costo = 10;
};

// The defaults describe a pending return of 300 against invoice FC 1, so most tests override one
// or two fields.
struct Devolucion {
    qint64 dev = 1;
    QString tdo = "DV";
    QString tdoFactura = "FC";
    qint64 factura = 1;
    // The amount to credit, set apart from the lines; devolucion() derives just the cost from
    // them.
    double neto = 300;
    QString estado = "P";
    // One default line, not an empty list. The "sin lineas" case passes {} to get a return with a
    // header alone.
    QList<LineaDev> lineas = {{}};
};

// The fixture never inserts an invoice header: the invoice exists here just as receivable rows
// and, in some tests, one line.
class PosteoDevolucion : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        // Must equal the "01" literals that the builders below write; being globals, they are set
        // again before each test.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "ANA";
        prueba::insertarFila(c(), "parametros_fac",
                             {{"cia_codigo", "01"}, {"par_controlar_existencia_pos", "S"}});
        prueba::reemplazarFila(c(), "parametros_cxc", {"cia_codigo"},
                             {{"cia_codigo", "01"}, {"par_cob_codigo", "CO"}});
        // FC a credit invoice, FF financed, FK cash; DV returns into stock, DN returns that
        // only credit.
        prueba::tipoDocumento(c(), {.tdo = "FC", .tipo = "FT", .entradaSalida = "S"});
        prueba::tipoDocumento(c(), {.tdo = "FF", .tipo = "FT", .entradaSalida = "S"});
        prueba::tipoDocumento(c(), {.tdo = "FK", .tipo = "FT", .entradaSalida = "S"});
        // DV and DN differ just in afectaExistencia, so a different outcome between them comes
        // from that flag.
        prueba::tipoDocumento(c(), {.tdo = "DV", .tipo = "DV", .entradaSalida = "E"});
        prueba::tipoDocumento(
            c(), {.tdo = "DN", .tipo = "DV", .entradaSalida = "E", .afectaExistencia = "N"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'FC'");
        ejecutar("update tipos_documentos set tdo_afecta_pagares = 'S' where tdo_codigo = 'FF'");
        // With both flags off, a return against FK is expected to leave neither a credit document
        // nor an application.
        ejecutar(
            "update tipos_documentos set tdo_afecta_cxc = 'N', tdo_afecta_pagares = 'N'"
            " where tdo_codigo = 'FK'");
        prueba::cliente(c(), "C1");
        // The conversion CAJ = 12 is what the stock check relies on, and the absence of one for
        // PAQ is what the refusal test relies on.
        prueba::articulo(c(), {.art = "A1",
                               .existencias = {{"01", 100}},
                               .costo = 10,
                               .conversiones = {{"CAJ", 12}}});
        prueba::articulo(c(), {.art = "SRV"});
        // SRV plays the service: its return line passes to "A" like the others but must leave no
        // inventory line.
        ejecutar("update articulos set art_controla_existencia = 'N' where art_codigo = 'SRV'");
        ejecutar("update articulos set art_controla_existencia = 'S' where art_codigo = 'A1'");
    }

    // The invoice's receivable rows under the working company and location.
    void cuotas(const QString& tdo, qint64 fac, const QList<Cuota>& filas)
    {
        // Each row starts unpaid, with original and balance equal, so a later difference between
        // them comes from the posting.
        for (const Cuota& k : filas)
            prueba::insertarFila(c(), "transacciones_cxc",
                                 {{"cia_codigo", "01"},
                                  {"loc_codigo", "01"},
                                  {"tdo_codigo", tdo},
                                  {"cxc_codigo", fac},
                                  {"cxc_item", k.item},
                                  {"pag_codigo", k.pag},
                                  {"clt_codigo", "C1"},
                                  {"cxc_fecha", QDate(2024, 1, 15)},
                                  {"cxc_monto_original", k.balance},
                                  {"cxc_balance", k.balance},
                                  {"cxc_estado", "A"}});
    }

    // One invoice line of A1: sold, delivered and pending.
    void lineaFactura(const QString& tdo, qint64 fac, double cantidad, double entregadas)
    {
        // Pending is derived, so delivered plus pending always equals sold at the start: 10 sold
        // and 6 delivered leave 4.
        prueba::insertarFila(c(), "facturas_detalle",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", tdo},
                              {"fac_codigo", fac},
                              {"dfa_item", 1},
                              {"alm_codigo", "01"},
                              {"tpi_codigo", "01"},
                              {"art_codigo", "A1"},
                              {"unm_codigo", "UND"},
                              {"dfa_cantidad", cantidad},
                              {"dfa_entregadas", entregadas},
                              {"dfa_pendientes", cantidad - entregadas},
                              {"dfa_cantidad_devuelta", 0.0},
                              {"dfa_estado", "A"}});
    }

    // Writes lines, header and one accounting row, all in state d.estado, so a return can also be
    // created as already posted or cancelled.
    void devolucion(const Devolucion& d)
    {
        double costo = 0;
        int item = 0;
        for (const LineaDev& l : d.lineas) {
            costo += l.cantidad * l.costo;
            // Items count from 1, and the line states follow the return's state, so header and
            // lines never start out in conflict.
            prueba::insertarFila(c(), "devoluciones_ventas_detalle",
                                 {{"cia_codigo", "01"},
                                  {"loc_codigo", "01"},
                                  {"tdo_codigo", d.tdo},
                                  {"dev_codigo", d.dev},
                                  {"dde_item", ++item},
                                  {"dde_fecha", QDate(2024, 2, 1)},
                                  {"alm_codigo", "01"},
                                  {"tpi_codigo", "01"},
                                  {"art_codigo", l.art},
                                  {"unm_codigo", l.unm},
                                  {"dde_cantidad", l.cantidad},
                                  {"dde_costo_unitario", l.costo},
                                  {"dde_costo_total", l.cantidad * l.costo},
                                  {"dde_estado", d.estado}});
        }
        // Written after the lines because dev_costo is their sum.
        prueba::insertarFila(c(), "devoluciones_ventas",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", d.tdo},
                              {"dev_codigo", d.dev},
                              {"tdo_codigo_referencia", d.tdoFactura},
                              {"fac_codigo_referencia", d.factura},
                              {"dev_fecha", QDate(2024, 2, 1)},
                              {"clt_codigo", "C1"},
                              {"cpa_codigo", "30"},
                              {"alm_codigo", "01"},
                              {"dev_neto", d.neto},
                              {"dev_costo", costo},
                              {"dev_estado", d.estado}});
        // Returns share this table with the invoices: the return's number goes into fac_codigo,
        // and estados() looks it up the same way.
        prueba::insertarFila(c(), "facturas_detalle_contable",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", d.tdo},
                              {"fac_codigo", d.dev},
                              {"tdc_item", 1},
                              {"tdc_estado", d.estado}});
    }

    // Posts in a transaction of its own, committed when it went through; the refusal's text.
    QString postear(const QString& tdo, qint64 dev)
    {
        db::Transaction t(c());
        const QString error = prueba::rechazo([&] { ActualizarDevolucionVenta(c(), tdo, dev); });
        // An empty text means that nothing was refused; otherwise the transaction ends uncommitted
        // and its changes are dropped.
        if (error.isEmpty()) t.commit();
        return error;
    }

    // Receivable rows and applications as text: the balances of the invoice's rows, the credit
    // document (original/paid/balance) and each application.
    QStringList cxc()
    {
        QStringList r;
        db::Query q(c(),
                    "select * from transacciones_cxc order by tdo_codigo, cxc_codigo, cxc_item");
        q.open();
        // Codes are trimmed so that padding in the columns does not reach the compared text. DV
        // sorts before FC and FF, which puts the credit document ahead of the invoice's rows in
        // the expected lists.
        for (const db::Row& f : q.rows())
            r << QString("%1-%2-%3 %4/%5/%6")
                     .arg(f.str("tdo_codigo").trimmed())
                     .arg(f.integer("cxc_codigo"))
                     .arg(f.integer("cxc_item"))
                     .arg(f.dbl("cxc_monto_original"))
                     .arg(f.dbl("cxc_monto_pagado"))
                     .arg(f.dbl("cxc_balance"));
        // Descending by item, so the application to the last instalment comes first. The number
        // after the type is dcc_item, not the return's number: "DV-15 > FF-1 '13' 60" is item 15,
        // applied to invoice FF 1.
        db::Query a(c(), "select * from transacciones_cxc_detalle order by dcc_item desc");
        a.open();
        for (const db::Row& f : a.rows())
            r << QString("%1-%2 > %3-%4 '%5' %6")
                     .arg(f.str("tdo_codigo").trimmed())
                     .arg(f.integer("dcc_item"))
                     .arg(f.str("tdo_codigo_referencia").trimmed())
                     .arg(f.integer("cxc_codigo_referencia"))
                     .arg(f.str("pag_codigo_referencia").trimmed())
                     .arg(f.dbl("dcc_monto"));
        return r;
    }

    // Warehouse 01 is fixed in the query because the returns built here go to no other.
    double existencia(const QString& art = "A1")
    {
        db::Query q(c(),
                    "select ara_existencia from articulos_almacen where art_codigo = :art"
                    " and alm_codigo = '01'");
        q.bind("art", art).open();
        return q.dbl("ara_existencia");
    }

    // Joins the states of header, lines and accounting row, one letter per row. A return with two
    // lines gives 1 + 2 + 1 = 4 letters, so "AAAA" also proves that no row is missing.
    QString estados(const QString& tdo, qint64 dev)
    {
        QString r;
        for (const char* sql :
             {"select dev_estado as e from devoluciones_ventas where tdo_codigo = :tdo"
              " and dev_codigo = :dev",
              "select dde_estado as e from devoluciones_ventas_detalle where tdo_codigo = :tdo"
              " and dev_codigo = :dev",
              "select tdc_estado as e from facturas_detalle_contable where tdo_codigo = :tdo"
              " and fac_codigo = :dev"}) {
            db::Query q(c(), sql);
            q.bind("tdo", tdo).bind("dev", dev).open();
            // The queries have no order, so the text is dependable as long as the rows of one
            // table share a state.
            for (const db::Row& f : q.rows()) r += f.str("e").trimmed();
        }
        return r;
    }
};

// How the credit of a return meets the returned invoice's receivable, by the rows it leaves.
TEST_P(PosteoDevolucion, CreditoAlaFactura)
{
    // cuotas is the receivable before posting and esperado the full text of cxc() after it, so an
    // extra row fails as surely as a wrong amount.
    struct Caso {
        const char* nombre;
        QString tdoFactura;
        double neto;
        QList<Cuota> cuotas;
        QStringList esperado;
    };
    // In the financed case the 300 takes 60 from item 15, 60 from item 14 and the remaining 180
    // from item 13, which keeps 20; the INI row stays at 100. The invoice's paid amount stays 0
    // while its balance falls, whereas the credit document shows what was applied as paid: 500
    // against a balance of 200 reads 500/200/300.
    const QList<Caso> casos = {
        {"credito con saldo suficiente",
         "FC",
         300,
         {{1, "", 1000}},
         {"DV-1-1 300/300/0", "FC-1-1 1000/0/700", "DV-1 > FC-1 '' 300"}},
        {"financiada: desde la ultima cuota, nunca el inicial",
         "FF",
         300,
         {{1, "INI", 100}, {13, "11", 200}, {14, "12", 60}, {15, "13", 60}},
         {"DV-1-1 300/300/0", "FF-1-1 100/0/100", "FF-1-13 200/0/20", "FF-1-14 60/0/0",
          "FF-1-15 60/0/0", "DV-15 > FF-1 '13' 60", "DV-14 > FF-1 '12' 60",
          "DV-13 > FF-1 '11' 180"}},
        {"cuota saldada no recibe aplicacion",
         "FF",
         100,
         {{2, "01", 500}, {3, "02", 0}},
         {"DV-1-1 100/100/0", "FF-1-2 500/0/400", "FF-1-3 0/0/0", "DV-2 > FF-1 '01' 100"}},
        // What the invoice no longer owes stays as the customer's open credit.
        {"credito mayor que el saldo",
         "FC",
         500,
         {{1, "", 200}},
         {"DV-1-1 500/200/300", "FC-1-1 200/0/0", "DV-1 > FC-1 '' 200"}},
        {"factura al contado", "FK", 300, {}, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Each case reuses return 1 and invoice 1, so the rows of the case before have to go
        // first. Stock and inventory movements are left to add up, since this test does not read
        // them.
        ejecutar("delete from transacciones_cxc");
        ejecutar("delete from transacciones_cxc_detalle");
        ejecutar("delete from devoluciones_ventas");
        ejecutar("delete from devoluciones_ventas_detalle");
        ejecutar("delete from facturas_detalle_contable");
        cuotas(k.tdoFactura, 1, k.cuotas);
        // No invoice line is inserted in this test, and the posting is still expected to go
        // through.
        devolucion({.tdoFactura = k.tdoFactura, .neto = k.neto});
        // ASSERT leaves the whole test on a refusal, because the rows compared next would mean
        // nothing.
        ASSERT_EQ(postear("DV", 1), "");
        EXPECT_EQ(cxc(), k.esperado);
    }
}

// The goods come back into stock in base units while the inventory line keeps the return's own
// unit; the invoice line takes the returned quantity out of what was pending; every state
// passes to "A".
TEST_P(PosteoDevolucion, ExistenciaYLineasDeFactura)
{
    lineaFactura("FC", 1, 10, 6);
    cuotas("FC", 1, {{1, "", 1000}});
    // Two lines on purpose: one in CAJ to exercise the conversion and one of SRV that must stay
    // out of the inventory.
    devolucion({.lineas = {{.cantidad = 2, .unm = "CAJ", .costo = 120},
                           {.art = "SRV", .cantidad = 1, .costo = 0}}});
    ASSERT_EQ(postear("DV", 1), "");
    // 100 + 2 x 12 = 124; adding the quantity without conversion would give 102.
    EXPECT_DOUBLE_EQ(existencia(), 124);
    EXPECT_EQ(estados("DV", 1), "AAAA");

    db::Query t(c(), "select * from transacciones_inv_detalle order by dti_item");
    t.open();
    ASSERT_EQ(t.rows().size(), 1);  // the service keeps no stock
    EXPECT_EQ(t.rows()[0].str("unm_codigo").trimmed(), "CAJ");
    EXPECT_DOUBLE_EQ(t.rows()[0].dbl("dti_cantidad"), 2);
    // The total of the return line, 2 x 120, is carried over in the line's own unit.
    EXPECT_DOUBLE_EQ(t.rows()[0].dbl("dti_costo_total"), 240);
    EXPECT_EQ(
        contar("transacciones_inv", "tdo_codigo = 'DV' and tri_codigo = 1 and tri_estado = 'A'"),
        1);

    // 10 sold, 6 delivered, 4 pending: the returned quantities are counted as entered, 2 then
    // 6 more; the 2 returned beyond what was delivered come out of the pending goods.
    devolucion({.dev = 2, .neto = 0, .lineas = {{.cantidad = 6}}});
    ASSERT_EQ(postear("DV", 2), "");
    db::Query f(c(), "select * from facturas_detalle");
    f.open();
    // 2 + 6: the first return counts as 2 although it was entered in CAJ, not as 24.
    EXPECT_DOUBLE_EQ(f.dbl("dfa_cantidad_devuelta"), 8);
    // Returned 8 is 2 more than the 6 delivered, so delivered rises to 8 and pending falls from 4
    // to 2. The sum of both stays at the 10 sold.
    EXPECT_DOUBLE_EQ(f.dbl("dfa_entregadas"), 8);
    EXPECT_DOUBLE_EQ(f.dbl("dfa_pendientes"), 2);
}

// A return type that moves no stock still records the returned quantities and credits.
TEST_P(PosteoDevolucion, TipoSinExistencia)
{
    // Fully delivered, so nothing is pending and a return of 3 lies within what was delivered.
    lineaFactura("FC", 1, 10, 10);
    cuotas("FC", 1, {{1, "", 1000}});
    devolucion({.tdo = "DN", .lineas = {{.cantidad = 3}}});
    ASSERT_EQ(postear("DN", 1), "");
    EXPECT_DOUBLE_EQ(existencia(), 100);
    // Checked besides the stock figure, because a movement could be recorded without changing the
    // existence.
    EXPECT_EQ(contar("transacciones_inv"), 0);
    EXPECT_EQ(contar("facturas_detalle", "dfa_cantidad_devuelta = 3"), 1);
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'DN'"), 1);
}

// A refused posting leaves, after the caller's rollback, the database as it was.
TEST_P(PosteoDevolucion, RechazosNoDejanNada)
{
    // dev doubles as a switch: 0 means that the return is never inserted.
    struct Caso {
        const char* nombre;
        Devolucion devolucion;
        QString error;
    };
    // The last case has a good first line and a second one in PAQ, a unit without conversion, so
    // the refusal comes after part of the work and shows that this part is undone too.
    const QList<Caso> casos = {
        {"ya actualizada", {.dev = 1, .estado = "A"}, kDevolucionNoActualizable},
        {"anulada", {.dev = 2, .estado = "R"}, kDevolucionNoActualizable},
        {"sin lineas", {.dev = 3, .lineas = {}}, kDevolucionNoActualizable},
        {"inexistente", {.dev = 0}, kDevolucionNoActualizable},
        {"unidad sin conversion tras acreditar",
         {.dev = 4, .lineas = {{.cantidad = 1}, {.cantidad = 1, .unm = "PAQ"}}},
         kConversionesNoDefinidas},
    };
    lineaFactura("FC", 1, 10, 10);
    cuotas("FC", 1, {{1, "", 1000}});
    // All returns are inserted before the first posting, so each snapshot also covers the other
    // cases' rows.
    for (const Caso& k : casos)
        if (k.devolucion.dev > 0) devolucion(k.devolucion);
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Taken anew for each case, just before posting, so a difference is put down to the right
        // one.
        const auto antes = prueba::fotoDatos(c());
        // Number 99 is used by no return here and stands for the one that does not exist.
        EXPECT_EQ(postear("DV", k.devolucion.dev == 0 ? 99 : k.devolucion.dev), k.error);
        EXPECT_EQ(prueba::fotoDatos(c()), antes);
    }
}

// Posting twice, and the print-time posting the returns screen calls: the second finds nothing
// pending and changes nothing.
TEST_P(PosteoDevolucion, SoloUnaVez)
{
    lineaFactura("FC", 1, 10, 10);
    cuotas("FC", 1, {{1, "", 1000}});
    devolucion({});
    // Fills the hook that ActualizacionDevolucionVenta() hands out; the call below goes through it
    // instead of naming the posting function.
    InstalarActualizacionDevolucionVenta();
    // Called directly, without the transaction that postear() opens around a posting.
    ActualizacionDevolucionVenta()(c(), "DV", 1);
    EXPECT_EQ(estados("DV", 1), "AAA");
    // Taken after the first posting, so it is the posted data that the second attempt must leave
    // alone.
    const auto despues = prueba::fotoDatos(c());
    EXPECT_EQ(postear("DV", 1), kDevolucionNoActualizable);
    EXPECT_EQ(prueba::fotoDatos(c()), despues);
    // 100 + 1, not 102: the single unit of the default line came in once.
    EXPECT_DOUBLE_EQ(existencia(), 101);
    // The hook is global state, so it is emptied for the tests that follow. The checks above are
    // EXPECT and not ASSERT, which lets a failed one still reach this line.
    ActualizacionDevolucionVenta() = nullptr;
}

// TEST_P merely defines the tests; googletest runs them for the parameter values of an
// instantiation, which this macro supplies for the suite.
QUIMBO_EN_MOTORES(PosteoDevolucion);

}  // namespace
