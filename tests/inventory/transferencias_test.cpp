#include <gtest/gtest.h>

#include "core/context/globals.h"
#include "inventory/posteoinventario.h"
#include "inventory/transferencias_reglas.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// Location 01 sends from warehouse 01 to location 02, whose default warehouse is 02. A1 and A2
// sit on subline S1 (inventory account 1101); A1 comes in boxes of 12. A3 has stock only in
// warehouse 02. The transfer type TR keeps accounting detail on account 1190; TE is the entry
// type at location 02.
class Transferencias : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_costo_utilizado = "P";
        prueba::localidad(c(), "02", "01", "02");
        prueba::almacen(c(), "02", "01", "02");
        prueba::lineaSubLinea(c(), {.lin = "L1", .sbl = "S1"});
        ejecutar("update sublineas set cat_inventario = '1101' where sbl_codigo = 'S1'");
        prueba::articulo(c(), {.art = "A1", .existencias = {{"01", 100}}, .costo = 2,
                               .conversiones = {{"CJ", 12}}});
        prueba::articulo(c(), {.art = "A2", .existencias = {{"01", 10}}, .costo = 1});
        prueba::articulo(c(), {.art = "A3", .existencias = {{"02", 10}}, .costo = 1});
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', cat_codigo = '1190'"
                 " where tdo_codigo = 'TR'");
        prueba::tipoDocumento(c(), {.tdo = "TE", .tipo = "TR", .entradaSalida = "E",
                                    .secuencia = 40, .loc = "02"});
    }

    static Transferencia transferencia(const QList<LineaTransferencia>& lineas)
    {
        Transferencia t;
        t.tdo_codigo = "TR";
        t.fecha = QDate(2026, 5, 4);
        t.alm_codigo = "01";
        t.loc_destino = "02";
        t.alm_destino = "02";
        t.tdo_codigo_entrada = "TE";
        t.mtr_codigo = "M1";
        t.cho_codigo = "C1";
        t.lineas = lineas;
        return t;
    }

    // The accounting lines of the type's documents (of one, when numero is given) at a location.
    QStringList contables(const QString& tdo = "TR", const QString& loc = "01", qint64 numero = 0)
    {
        db::Query q(c());
        q.sql("select tdc_item, cat_codigo, tdc_debito, tdc_credito, tdc_referencia")
            .sql("  from transacciones_inv_contable where tdo_codigo = :tdo and loc_codigo = :loc")
            .bind("tdo", tdo)
            .bind("loc", loc);
        if (numero > 0) q.sql("   and tri_codigo = :num").bind("num", numero);
        q.sql(" order by tdc_item").open();
        QStringList out;
        for (const db::Row& r : q.rows())
            out << QString("%1 %2 %3/%4 %5")
                       .arg(r.integer("tdc_item"))
                       .arg(r.str("cat_codigo"))
                       .arg(r.dbl("tdc_debito"))
                       .arg(r.dbl("tdc_credito"))
                       .arg(r.str("tdc_referencia"));
        return out;
    }

    double existencia(const QString& art, const QString& alm)
    {
        db::Query q(c(), "select ara_existencia from articulos_almacen where cia_codigo = '01' "
                         "and alm_codigo = :alm and art_codigo = :art");
        q.bind("alm", alm).bind("art", art).open();
        return q.isEmpty() ? -1 : q.dbl("ara_existencia");
    }

    void requisicion(const QString& estado, const QList<QPair<QString, double>>& lineas)
    {
        prueba::insertarFila(c(), "requisicion_mercancia",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RQ"},
                              {"rem_codigo", 9}, {"rem_estado", estado}, {"requisicionid", 77}});
        int item = 0;
        for (const auto& [art, cantidad] : lineas)
            prueba::insertarFila(
                c(), "requisicion_mercancia_detalle",
                {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RQ"},
                 {"rem_codigo", 9}, {"rmd_item", ++item}, {"tpi_codigo", "01"},
                 {"art_codigo", art}, {"art_descripcion", QString("DESC " + art)},
                 {"rmd_cantidad", cantidad}, {"rmd_estado", estado}});
    }
};
QUIMBO_EN_MOTORES(Transferencias);

TEST_P(Transferencias, SavedPendingWithTwoAccountingLinesAndResavedWithFewer)
{
    // The line without a quantity and the one without a code are not saved nor counted.
    Transferencia t = transferencia({{"A1", "", "", 2, 5}, {"A2", "", "", 3, 1},
                                     {"A2", "", "", 0, 9}, {"", "", "", 4, 4}});
    ASSERT_TRUE(GrabarTransferencia(c(), t));
    ASSERT_GT(t.numero, 0);
    const QString ref = "TR-" + QString::number(t.numero);
    EXPECT_EQ(contables(), QStringList({"1 1190 13/0 " + ref, "2 1101 0/13 " + ref}));
    db::Query h(c(), "select * from transacciones_inv where tdo_codigo = 'TR'");
    h.open();
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.str("tri_estado"), "P");
    EXPECT_DOUBLE_EQ(h.dbl("tri_costo_neto"), 13);
    EXPECT_EQ(h.str("loc_destino"), "02");
    EXPECT_EQ(h.str("alm_destino"), "02");
    EXPECT_EQ(h.str("tdo_codigo_entrada"), "TE");
    EXPECT_EQ(h.str("mtr_codigo"), "M1");
    EXPECT_TRUE(h.value("tri_codigo_origen").isNull());
    EXPECT_EQ(contar("transacciones_inv_detalle", "alm_destino = '02' and dti_estado = 'P'"), 2);
    EXPECT_DOUBLE_EQ(existencia("A1", "01"), 100);  // saving moves no stock

    // A stray accounting item from before goes with the re-save.
    prueba::insertarFila(c(), "transacciones_inv_contable",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "TR"},
                          {"tri_codigo", t.numero}, {"tdc_item", 3}, {"cat_codigo", "9999"},
                          {"tdc_debito", 1.0}, {"tdc_credito", 0.0}});
    t.lineas = {{"A2", "", "", 1, 3}};
    ASSERT_TRUE(GrabarTransferencia(c(), t));
    EXPECT_EQ(contar("transacciones_inv"), 1);
    EXPECT_EQ(contar("transacciones_inv_detalle"), 1);
    EXPECT_EQ(contables(), QStringList({"1 1190 3/0 " + ref, "2 1101 0/3 " + ref}));

    // No line left: a type with accounting detail cannot build it and nothing changes; one
    // without saves the header alone and drops the old lines.
    t.lineas = {{"A2", "", "", 0, 3}};
    EXPECT_FALSE(GrabarTransferencia(c(), t));
    EXPECT_EQ((*mensajes)->last(), "Proceso Cancelado debido al siguiente mensaje: " +
                                       kSinDetalleContableTransferencia);
    EXPECT_EQ(contar("transacciones_inv_detalle"), 1);
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'N' where tdo_codigo = 'TR'");
    ASSERT_TRUE(GrabarTransferencia(c(), t));
    EXPECT_EQ(contar("transacciones_inv_detalle"), 0);
    EXPECT_EQ(contables(), QStringList({"1 1190 3/0 " + ref, "2 1101 0/3 " + ref}));

    // Posted, it is no longer changed.
    ejecutar("update transacciones_inv set tri_estado = 'A'");
    EXPECT_FALSE(GrabarTransferencia(c(), t));
}

// Goods of sublines with different inventory accounts leave each account with its own cost:
// one credit per account in account order, whatever the order of the lines, mirrored at the
// receiving location when posted. Goods whose sub-line names no account leave the company's
// inventory account, where their receptions carried them.
TEST_P(Transferencias, OneCreditPerInventoryAccountMirroredAtTheReceivingLocation)
{
    prueba::lineaSubLinea(c(), {.lin = "L1", .sbl = "S2"});
    prueba::lineaSubLinea(c(), {.lin = "L1", .sbl = "S3"});
    ejecutar("update sublineas set cat_inventario = '1102' where sbl_codigo = 'S2'");
    ejecutar("update sublineas set cat_inventario = '' where sbl_codigo = 'S3'");
    prueba::siFalta(c(), "parametros_con", {{"cia_codigo", "01"}}, {});
    ejecutar("update parametros_con set cat_inventario = '1300'");
    prueba::articulo(c(), {.art = "B1", .sbl = "S2", .existencias = {{"01", 100}}, .costo = 1});
    prueba::articulo(c(), {.art = "C1", .sbl = "S3", .existencias = {{"01", 100}}, .costo = 3});
    const LineaTransferencia a{"A1", "", "", 50, 2};  // 100.00 on account 1101
    const LineaTransferencia b{"B1", "", "", 50, 1};  // 50.00 on account 1102
    const LineaTransferencia d{"C1", "", "", 3.333, 3.03};  // 10.10 on the company's 1300
    QList<qint64> numeros;
    for (const QList<LineaTransferencia>& orden : {QList{a, d, b}, QList{d, b, a}}) {
        Transferencia t = transferencia(orden);
        ASSERT_TRUE(GrabarTransferencia(c(), t));
        const QString ref = " TR-" + QString::number(t.numero);
        EXPECT_EQ(contables("TR", "01", t.numero),
                  QStringList({"1 1190 160.1/0" + ref, "2 1101 0/100" + ref, "3 1102 0/50" + ref,
                               "4 1300 0/10.1" + ref}));
        numeros << t.numero;
    }

    // C1 leaves at its average, 3.333 x 3.00 = 10.00, 0.10 under its line: the posting books
    // the 0.10 back on 1300 against 1190, and the entry mirrors that too.
    ASSERT_EQ(ActualizarMovimiento(c(), "TR", numeros[0]), Posteo::Actualizado);
    const QString ref = " TR-" + QString::number(numeros[0]);
    EXPECT_EQ(contables("TE", "02", 41),
              QStringList({"1 1190 0/160.1" + ref, "2 1101 100/0" + ref, "3 1102 50/0" + ref,
                           "4 1300 10.1/0" + ref, "5 1300 0/0.1" + ref, "6 1190 0.1/0" + ref}));

    // Saved again with A's article alone: the stale third item goes.
    Transferencia t = transferencia({a});
    t.numero = numeros[1];
    ASSERT_TRUE(GrabarTransferencia(c(), t));
    const QString ref2 = " TR-" + QString::number(t.numero);
    EXPECT_EQ(contables("TR", "01", t.numero),
              QStringList({"1 1190 100/0" + ref2, "2 1101 0/100" + ref2}));
}

// A transfer moves the stock's value and never makes or loses any: its goods leave the sending
// warehouse at their share of its value (all of it when they are all it holds) and their entry
// takes in just that, whatever cost the line went at. A2 holds 3 units worth 33.33 (11.11 each,
// last bought at 12.00) and goes at the last cost, as a requisition hands it to a company costing
// at it: all 3 (36.00 on the line) take 33.33 out of 01 into 02; 2 of them (24.00) take 22.22 and
// leave 1 worth 11.11. The transfer's lines book what left on 1101 and on 1190, where the goods
// wait until their entry is posted, which takes both back.
TEST_P(Transferencias, TheGoodsArriveWorthWhatLeftAndTheStockKeepsItsValue)
{
    const auto valor = [&](const QString& alm) {
        db::Query q(c(), "select coalesce(ara_existencia * ara_costo_promedio, 0) as v"
                         "  from articulos_almacen where cia_codigo = '01' and alm_codigo = :alm"
                         "   and art_codigo = 'A2'");
        q.bind("alm", alm).open();
        return q.isEmpty() ? 0 : qRound64(q.dbl("v") * 100);
    };
    // Debits less credits of a document's lines on an account, in cents.
    const auto cuenta = [&](const QString& tdo, const QString& loc, qint64 numero, const QString& cat) {
        db::Query q(c(), "select coalesce(sum(tdc_debito - tdc_credito), 0) as m"
                         "  from transacciones_inv_contable where tdo_codigo = :tdo"
                         "   and loc_codigo = :loc and tri_codigo = :num and cat_codigo = :cat");
        q.bind("tdo", tdo).bind("loc", loc).bind("num", numero).bind("cat", cat).open();
        return qRound64(q.dbl("m") * 100);
    };
    struct Caso {
        const char* nombre;
        double cantidad;
        qint64 sale;    // what leaves 01 and arrives at 02, cents
        qint64 queda;   // what 01 keeps
    };
    const Caso casos[] = {{"all 3 at 12.00", 3, 3333, 0}, {"2 of 3 at 12.00", 2, 2222, 1111}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        gs_loc_codigo = "01";
        ejecutar("delete from articulos_almacen where art_codigo = 'A2' and alm_codigo = '02'");
        ejecutar("update articulos_almacen set ara_existencia = 3, ara_costo_promedio = 11.11,"
                 " ara_ultimo_costo = 12 where art_codigo = 'A2' and alm_codigo = '01'");
        Transferencia t = transferencia({{"A2", "", "", k.cantidad, 12}});
        ASSERT_TRUE(GrabarTransferencia(c(), t));
        ASSERT_EQ(ActualizarMovimiento(c(), "TR", t.numero), Posteo::Actualizado);
        EXPECT_EQ(valor("01"), k.queda);
        EXPECT_EQ(cuenta("TR", "01", t.numero, "1101"), -k.sale);
        EXPECT_EQ(cuenta("TR", "01", t.numero, "1190"), k.sale) << "the goods on the way";

        db::Query e(c(), "select tri_codigo from transacciones_inv where tdo_codigo = 'TE'"
                         "   and loc_codigo = '02' and tri_referencia = :ref");
        e.bind("ref", QString("TR-%1").arg(t.numero)).open();
        ASSERT_FALSE(e.isEmpty());
        const qint64 entrada = e.integer("tri_codigo");
        gs_loc_codigo = "02";
        ASSERT_EQ(ActualizarMovimiento(c(), "TE", entrada), Posteo::Actualizado);
        EXPECT_EQ(valor("02"), k.sale);
        EXPECT_EQ(valor("01") + valor("02"), 3333) << "the stock's value, before and after";
        EXPECT_EQ(cuenta("TE", "02", entrada, "1101"), k.sale);
        EXPECT_EQ(cuenta("TE", "02", entrada, "1190"), -k.sale);
    }
}

TEST_P(Transferencias, HeaderAndDestinationChecks)
{
    struct Caso {
        const char* nombre;
        void (*cambiar)(Transferencia&);
        QString mensaje;
    };
    const Caso casos[] = {
        {"complete", [](Transferencia&) {}, ""},
        {"type", [](Transferencia& t) { t.tdo_codigo.clear(); }, "Debe especificar un tipo de documento"},
        {"entry type", [](Transferencia& t) { t.tdo_codigo_entrada.clear(); },
         "Debe especificar un tipo de documento de entrada"},
        {"date", [](Transferencia& t) { t.fecha = {}; }, "Debe especificar una fecha."},
        {"warehouse", [](Transferencia& t) { t.alm_codigo.clear(); }, "Debe especificar un almacén"},
        {"location", [](Transferencia& t) { t.loc_destino.clear(); },
         "Debe especificar una localidad destino"},
        {"destination", [](Transferencia& t) { t.alm_destino.clear(); },
         "Debe especificar un almacén destino"},
        {"transport", [](Transferencia& t) { t.mtr_codigo.clear(); }, "Debe espeicificar un transporte."},
        {"driver", [](Transferencia& t) { t.cho_codigo.clear(); }, "Debe espeicificar un chofer."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        Transferencia t = transferencia({{"A1", "", "", 1, 1}});
        k.cambiar(t);
        EXPECT_EQ(VerificarTransferencia(t), k.mensaje);
    }
    // Nothing is saved without transport.
    Transferencia t = transferencia({{"A1", "", "", 1, 1}});
    t.mtr_codigo.clear();
    EXPECT_FALSE(GrabarTransferencia(c(), t));
    EXPECT_EQ(contar("transacciones_inv"), 0);

    EXPECT_EQ(AlmacenDefaultLocalidad(c(), "02"), "02");
    EXPECT_EQ(VerificarAlmacenDestino("01", "02", "02"), "");
    EXPECT_EQ(VerificarAlmacenDestino("01", "01", "02"),
              "Este almacén debe ser diferente al almacén origen.");
    EXPECT_EQ(VerificarAlmacenDestino("03", "01", "02"),
              "Este almacén no es válido para la localidad actual.");
}

// Boxes pulled from a posted purchase leave the sending warehouse as the units they hold and
// arrive as a pending entry at the receiving location.
TEST_P(Transferencias, PulledFromPurchaseLeavesInBaseUnitsWhenPosted)
{
    prueba::tipoDocumento(c(), {.tdo = "CP", .tipo = "CO", .entradaSalida = "E"});
    prueba::documentoInventario(
        c(), {.tdo = "CP", .tri = 7, .estado = "A",
              .lineas = {{.art = "A1", .cantidad = 2, .costo = 24, .unm = "CJ"}}});
    prueba::documentoInventario(c(), {.tdo = "CP", .tri = 8, .estado = "P",
                                      .lineas = {{.art = "A1", .cantidad = 1}}});
    EXPECT_TRUE(LineasCompraTransferencia(c(), "CP", 8).isEmpty());  // not posted yet
    const QList<LineaTransferencia> lineas = LineasCompraTransferencia(c(), "CP", 7);
    ASSERT_EQ(lineas.size(), 1);
    EXPECT_EQ(lineas[0].unm_codigo, "CJ");
    EXPECT_DOUBLE_EQ(lineas[0].cantidad, 2);
    EXPECT_DOUBLE_EQ(lineas[0].importe(), 48);

    Transferencia t = transferencia(lineas);
    t.tdo_codigo_origen = "CP";
    t.tri_codigo_origen = 7;
    ASSERT_TRUE(GrabarTransferencia(c(), t));
    ASSERT_EQ(ActualizarMovimiento(c(), "TR", t.numero), Posteo::Actualizado);
    EXPECT_DOUBLE_EQ(existencia("A1", "01"), 76);
    db::Query e(c(), "select h.tri_estado, h.alm_codigo, d.dti_cantidad, d.unm_codigo "
                     "from transacciones_inv h join transacciones_inv_detalle d "
                     "on d.cia_codigo = h.cia_codigo and d.loc_codigo = h.loc_codigo "
                     "and d.tdo_codigo = h.tdo_codigo and d.tri_codigo = h.tri_codigo "
                     "where h.loc_codigo = '02' and h.tdo_codigo = 'TE' and h.tri_codigo = 41");
    e.open();
    ASSERT_EQ(e.recordCount(), 1);
    EXPECT_EQ(e.str("tri_estado"), "P");
    EXPECT_EQ(e.str("alm_codigo"), "02");
    EXPECT_EQ(e.str("unm_codigo"), "CJ");
    EXPECT_DOUBLE_EQ(e.dbl("dti_cantidad"), 2);

    gs_loc_codigo = "02";
    ASSERT_EQ(ActualizarMovimiento(c(), "TE", 41), Posteo::Actualizado);
    EXPECT_DOUBLE_EQ(existencia("A1", "02"), 24);
}

// A requisition hands over the lines whose article has stock in the sending warehouse, at the
// company's cost; posting the transfer dispatches it.
TEST_P(Transferencias, PulledFromRequisitionWhichPostingDispatches)
{
    ejecutar("update articulos_almacen set ara_ultimo_costo = 3 where art_codigo = 'A1'");
    requisicion("P", {{"A1", 5}, {"A3", 2}, {"A2", 1}});

    for (const auto& [metodo, costo] : {QPair<QString, double>{"U", 3}, {"P", 2}}) {
        SCOPED_TRACE(metodo.toStdString());
        gs_costo_utilizado = metodo;
        const RequisicionTransferencia r =
            LineasRequisicionTransferencia(c(), "01", "01", "RQ", 9, "01");
        EXPECT_EQ(r.mensaje, "");
        EXPECT_EQ(r.requisicionid, 77);
        ASSERT_EQ(r.lineas.size(), 2);  // A3 has no stock row in warehouse 01
        EXPECT_EQ(r.lineas[0].art_codigo, "A1");
        EXPECT_EQ(r.lineas[0].art_descripcion, "DESC A1");
        EXPECT_DOUBLE_EQ(r.lineas[0].cantidad, 5);
        EXPECT_DOUBLE_EQ(r.lineas[0].costo, costo);
        EXPECT_EQ(r.lineas[1].art_codigo, "A2");
    }

    struct Caso {
        const char* nombre;
        QString estado;
        qint64 numero;
        QString almacen;
        QString mensaje;
    };
    const Caso casos[] = {
        {"no warehouse", "P", 9, "", "Antes debe especificar un almacén."},
        {"unknown", "P", 10, "01", "Requisición no encontrada."},
        {"no stock row", "P", 9, "03", "Requisición no encontrada."},
        {"rejected", "R", 9, "01", "STOP!!! Esta transacción está Rechazada."},
        {"dispatched", "A", 9, "01", "STOP!!! Esta transacción fue despachada anteriormente"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update requisicion_mercancia set rem_estado = :e", {{"e", k.estado}});
        const RequisicionTransferencia r =
            LineasRequisicionTransferencia(c(), "01", "01", "RQ", k.numero, k.almacen);
        EXPECT_EQ(r.mensaje, k.mensaje);
        EXPECT_TRUE(r.lineas.isEmpty());
    }
    ejecutar("update requisicion_mercancia set rem_estado = 'P'");

    const RequisicionTransferencia r = LineasRequisicionTransferencia(c(), "01", "01", "RQ", 9, "01");
    Transferencia t = transferencia(r.lineas);
    t.requisicionid = r.requisicionid;
    t.tdo_codigo_origen = "RQ";
    t.tri_codigo_origen = 9;
    ASSERT_TRUE(GrabarTransferencia(c(), t));
    ASSERT_EQ(ActualizarMovimiento(c(), "TR", t.numero), Posteo::Actualizado);
    EXPECT_EQ(contar("requisicion_mercancia", "rem_estado = 'A'"), 1);
    EXPECT_EQ(contar("requisicion_mercancia_detalle", "rmd_estado = 'A'"), 3);
    EXPECT_DOUBLE_EQ(existencia("A1", "01"), 95);
}

}  // namespace
