#include <gtest/gtest.h>

#include "core/database/actualizacion.h"
#include "core/schema.h"
#include "invoicing/factura.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

class FacturasEsquema : public prueba::BaseDatos {
  protected:
    QStringList clave(const QString& tabla)
    {
        db::Query q(c(), c().dialect().primaryKeyColumnsSql());
        q.open();
        QStringList out;
        for (const db::Row& r : q.rows())
            if (r.str("table_name") == tabla) out << r.str("column_name");
        out.sort();
        return out;
    }

    // Inserts the record's columns after the given key columns.
    void insertar(const QString& tabla, CamposFila clave, const CamposFila& campos)
    {
        clave += campos;
        QStringList cols, marcas;
        QVariantHash p;
        for (const auto& [col, v] : clave) {
            cols << col;
            marcas << ":" + col;
            p.insert(col, v);
        }
        ejecutar("insert into " + tabla + " (" + cols.join(", ") + ") values (" +
                     marcas.join(", ") + ")",
                 p);
    }
    db::Row leer(const QString& tabla, const QString& condicion = {})
    {
        db::Query q(c(), "select * from " + tabla +
                             (condicion.isEmpty() ? QString() : " where " + condicion));
        q.open();
        EXPECT_EQ(q.rows().size(), 1) << tabla.toStdString();
        return q.rows().value(0);
    }
    // The row number the database gave the invoice; -1 when the invoice is not there.
    qint64 facturaid(qint64 numero)
    {
        db::Query q(c(), "select facturaid from facturas where fac_codigo = :n");
        q.bind("n", numero).open();
        return q.isEmpty() ? -1 : q.integer("facturaid");
    }
    // A header as the save writes it: the model's columns, never the row number.
    void grabar(qint64 numero)
    {
        factura::Encabezado e;
        e.fac_fecha = QDate(2026, 3, 14);
        e.clt_codigo = "C1";
        e.fac_neto = 100;
        const CamposFila campos = factura::ACampos(e);
        for (const auto& [col, v] : campos) ASSERT_NE(col, "facturaid");
        insertar("facturas", claveFactura(numero), campos);
    }
    static CamposFila claveFactura(qint64 numero = 7)
    {
        return {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                {"fac_codigo", numero}};
    }
};
QUIMBO_EN_MOTORES(FacturasEsquema);

// Every table of the invoice family exists with its declared key, also after the start-up column
// upgrade, which names some of them.
TEST_P(FacturasEsquema, FamilyTablesHaveTheirKeys)
{
    ActualizarColumnas(c());
    const QStringList factura = {"cia_codigo", "fac_codigo", "loc_codigo", "tdo_codigo"};
    struct Caso {
        const char* tabla;
        QStringList mas;
    };
    const Caso casos[] = {
        {"facturas", {}},
        {"facturas_detalle", {"dfa_item"}},
        {"facturas_clientes_contado", {}},
        {"facturas_desglose", {}},
        {"facturas_formas_pago", {"fpa_item"}},
        {"facturas_seriales", {"alm_codigo", "art_codigo", "sar_codigo", "tpi_codigo"}},
    };
    for (const Caso& k : casos) {
        QStringList esperada = factura + k.mas;
        esperada.sort();
        EXPECT_EQ(clave(k.tabla), esperada) << k.tabla;
    }
    QStringList anticipo = {"cia_codigo", "loc_codigo", "tdo_codigo", "cxc_codigo",
                            "tdo_codigo_referencia", "cxc_codigo_referencia"};
    anticipo.sort();
    EXPECT_EQ(clave("anticipo_aplicado"), anticipo);
}

// An invoice with every record of its family written from the model and read back gives the same
// values: every member has its column, with a type that keeps what it holds.
TEST_P(FacturasEsquema, ModelRoundTripsThroughItsTables)
{
    factura::Encabezado e;
    e.fac_fecha = QDate(2026, 3, 14);
    e.clt_codigo = "C1";
    e.clt_nombres = "JUAN PEREZ";
    e.fac_bruto = 1180.5;
    e.fac_neto = 1393.0;
    e.mon_codigo = "US$";
    e.mon_tasa = 58.25;
    e.fac_codigo_referencia = 12;
    e.fac_orden = "A-1\nA-2";
    e.ncf_codigo = "B0100000001";
    e.fac_ncf = "B010000000100000045";
    insertar("facturas", claveFactura(), factura::ACampos(e));

    factura::Linea l;
    l.dfa_item = 3;
    l.dfa_fecha = e.fac_fecha;
    l.art_codigo = "ART-1";
    l.dfa_cantidad = 2.5;
    l.dfa_precio = 100.0 / 1.18;
    l.dfa_pdescuento = 12.5;
    l.dfa_sin_existencia = "S";
    l.dfa_comentario = "ENTREGAR EN LA TARDE";
    l.art_descripcion = "no se guarda";
    insertar("facturas_detalle", claveFactura(), factura::ACampos(l));

    factura::PlanFinanciamiento p;
    p.fac_fecha = e.fac_fecha;
    p.fac_inicial = 200;
    p.fac_cuotas = 10;
    p.fac_vence_pcuota = QDate(2026, 4, 14);
    insertar("facturas_desglose", claveFactura(), factura::ACampos(p));

    factura::FormaPago f;
    f.fpa_item = 1;
    f.fpa_codigo = "EF";
    f.fpa_monto = 1393.0;
    insertar("facturas_formas_pago", claveFactura(), factura::ACampos(f));

    factura::ClienteContado cc;
    cc.clt_nombres = "MARIA";
    cc.clt_cedula = "00100000011";
    insertar("facturas_clientes_contado", claveFactura(), factura::ACampos(cc));

    factura::AnticipoAplicado a;
    a.loc_codigo = "02";
    a.tdo_codigo = "AN";
    a.cxc_codigo = 40;
    a.ana_monto = 150.75;
    insertar("anticipo_aplicado",
             {{"cia_codigo", "01"}, {"tdo_codigo_referencia", "FT"}, {"cxc_codigo_referencia", 7}},
             factura::ACampos(a));

    const factura::Encabezado e2 = factura::DeFila<factura::Encabezado>(leer("facturas"));
    EXPECT_EQ(factura::ACampos(e2), factura::ACampos(e));
    const factura::Linea l2 = factura::DeFila<factura::Linea>(leer("facturas_detalle"));
    EXPECT_EQ(factura::ACampos(l2), factura::ACampos(l));
    EXPECT_TRUE(l2.art_descripcion.isEmpty());
    const factura::PlanFinanciamiento p2 =
        factura::DeFila<factura::PlanFinanciamiento>(leer("facturas_desglose"));
    EXPECT_EQ(factura::ACampos(p2), factura::ACampos(p));
    // Dates of the plan that were not given stay null, not a made-up day.
    EXPECT_TRUE(leer("facturas_desglose").isNull("fac_vence_completivo"));
    EXPECT_EQ(factura::ACampos(factura::DeFila<factura::FormaPago>(leer("facturas_formas_pago"))),
              factura::ACampos(f));
    EXPECT_EQ(factura::ACampos(
                  factura::DeFila<factura::ClienteContado>(leer("facturas_clientes_contado"))),
              factura::ACampos(cc));
    EXPECT_EQ(
        factura::ACampos(factura::DeFila<factura::AnticipoAplicado>(leer("anticipo_aplicado"))),
        factura::ACampos(a));
}

// The line key refuses a second row for the same item of the same invoice.
TEST_P(FacturasEsquema, LineItemIsUniqueWithinAnInvoice)
{
    factura::Linea l;
    l.dfa_item = 1;
    l.art_codigo = "A";
    insertar("facturas_detalle", claveFactura(), factura::ACampos(l));
    insertar("facturas_detalle", claveFactura(8), factura::ACampos(l));
    EXPECT_THROW(insertar("facturas_detalle", claveFactura(), factura::ACampos(l)), db::Error);
    EXPECT_EQ(contar("facturas_detalle"), 2);
}

// The views give an invoice with its customer and its lines with their article; a cash invoice
// shows the number typed for its buyer, and a line of an article that no longer exists still
// shows.
TEST_P(FacturasEsquema, ViewsJoinInvoiceCustomerAndArticles)
{
    prueba::clienteCompleto(c(), {.clt = "C1", .nombres = "ANA", .apellidos = "DIAZ",
                                  .cedula = "00100000011"});
    prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO"});
    factura::Encabezado e;
    e.clt_codigo = "C1";
    e.fac_neto = 236;
    insertar("facturas", claveFactura(), factura::ACampos(e));
    insertar("facturas", claveFactura(8), factura::ACampos(e));
    factura::ClienteContado cc;
    cc.clt_cedula = "40200000002";
    insertar("facturas_clientes_contado", claveFactura(8), factura::ACampos(cc));
    factura::Linea l;
    l.dfa_item = 1;
    l.tpi_codigo = "01";
    l.art_codigo = "A1";
    l.dfa_cantidad = 2;
    l.dfa_bruto = 200;
    insertar("facturas_detalle", claveFactura(), factura::ACampos(l));
    l.dfa_item = 2;
    l.art_codigo = "BORRADO";
    insertar("facturas_detalle", claveFactura(), factura::ACampos(l));

    const db::Row f = leer("viewfacturas", "fac_codigo = 7");
    EXPECT_EQ(f.str("nombre_completo"), "ANA DIAZ");
    EXPECT_EQ(f.str("clt_cedula"), "00100000011");
    EXPECT_DOUBLE_EQ(f.dbl("fac_neto"), 236);
    EXPECT_EQ(leer("viewfacturas", "fac_codigo = 8").str("clt_cedula"), "40200000002");

    const db::Row d = leer("vwfacturas_detalle", "art_codigo = 'A1'");
    EXPECT_EQ(d.str("art_descripcion"), "CLAVO");
    EXPECT_DOUBLE_EQ(d.dbl("dfa_bruto_sin_interes"), 200) << "the gross when none was kept apart";
    EXPECT_EQ(contar("vwfacturas_detalle"), 2);
}

// Each invoice row gets its number from the database as it is inserted, in the insert's
// transaction; numbers only grow, a deleted row's number is not given again and no two rows share
// one.
TEST_P(FacturasEsquema, DatabaseNumbersEachInvoiceRow)
{
    grabar(1);
    grabar(2);
    const qint64 primera = facturaid(1), segunda = facturaid(2);
    EXPECT_GT(primera, 0);
    EXPECT_GT(segunda, primera);
    {
        db::Transaction t(c());
        grabar(3);
        EXPECT_GT(facturaid(3), segunda) << "numbered before the transaction ends";
    }
    EXPECT_EQ(facturaid(3), -1);

    ejecutar("delete from facturas where fac_codigo = 2");
    grabar(4);
    EXPECT_GT(facturaid(4), segunda);
    EXPECT_THROW(
        ejecutar("update facturas set facturaid = :n where fac_codigo = 4", {{"n", primera}}),
        db::Error);
}

// A database from before the row number gets it at the next start: the invoices there are
// numbered in key order, the ones saved later go on from there, and a further start renumbers
// nothing.
TEST_P(FacturasEsquema, UpgradeNumbersTheInvoicesAlreadyThere)
{
    // As an older version left it: no column, no numbering.
    c().execRaw("drop view viewfacturas");
    if (c().dialect().isSqlite()) {
        c().execRaw("drop trigger facturas_facturaid_numero");
        c().execRaw("drop index ix_facturas_facturaid");
        c().execRaw("delete from autonumeracion");
    }
    c().execRaw("alter table facturas drop column facturaid");
    for (qint64 n : {5, 3, 9}) grabar(n);

    schema::CrearTablas(c(), prueba::registroPrograma());
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(facturaid(3), 1);
    EXPECT_EQ(facturaid(5), 2);
    EXPECT_EQ(facturaid(9), 3);
    grabar(10);
    EXPECT_EQ(facturaid(10), 4);

    schema::CrearTablas(c(), prueba::registroPrograma());
    EXPECT_EQ(facturaid(3), 1);
    EXPECT_EQ(facturaid(10), 4);
    grabar(11);
    EXPECT_EQ(facturaid(11), 5);
    db::Query v(c(), "select count(*) as n from viewfacturas");
    v.open();
    EXPECT_EQ(v.integer("n"), 5);
}

}  // namespace
