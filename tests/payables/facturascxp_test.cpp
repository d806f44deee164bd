#include <gtest/gtest.h>

#include "core/documents/documento.h"
#include "platform/db/query.h"
#include "fixture_facturas.h"

namespace {

class FacturasCxp : public prueba::BaseFacturasCxp {
  protected:
    qint64 filas(const QString& tabla) { return contar(tabla); }
    qint64 secuencia(const QString& tdo)
    {
        db::Query q(c());
        q.sql("select tdo_secuencia from secuencia_documentos_loc where tdo_codigo = :t")
            .bind("t", tdo)
            .open();
        return q.integer("tdo_secuencia");
    }
};
QUIMBO_EN_MOTORES(FacturasCxp);

TEST(MontosFacturaCxp, TotalsAndInstalments)
{
    struct Caso {
        MontosFacturaCxp m;
        int cuotas;
        QDate fecha;
        double total, neto;
        QList<double> montos;  // the last one takes the rest
        QList<QDate> vencen;
    };
    const QDate d(2012, 3, 1);
    for (const Caso& k :
         {Caso{{1000, 180, 0, 0, 54, 20}, 3, d, 1180, 1106, {368.67, 368.67, 368.66},
               {QDate(2012, 3, 31), QDate(2012, 4, 30), QDate(2012, 5, 30)}},
          Caso{{100, 0, 0, 0, 0, 0}, 3, d, 100, 100, {33.33, 33.33, 33.34},
               {QDate(2012, 3, 31), QDate(2012, 4, 30), QDate(2012, 5, 30)}},
          Caso{{100, 18, 5, 2.5, 0, 0}, 1, d, 125.5, 125.5, {125.5}, {QDate(2012, 3, 31)}},
          Caso{{100, 0, 0, 0, 0, 0}, 0, d, 100, 100, {}, {}},
          Caso{{0, 0, 0, 0, 0, 0}, 2, d, 0, 0, {}, {}}}) {
        SCOPED_TRACE(k.total);
        EXPECT_DOUBLE_EQ(k.m.total(), k.total);
        EXPECT_DOUBLE_EQ(k.m.neto(), k.neto);
        const QList<CuotaFacturaCxp> c = GenerarCuotasFacturaCxp(k.m.neto(), k.cuotas, k.fecha);
        ASSERT_EQ(c.size(), k.vencen.size());
        for (int i = 0; i < c.size(); ++i) {
            EXPECT_EQ(c[i].numero, QString::number(i + 1));
            EXPECT_EQ(c[i].vence, k.vencen[i]);
            EXPECT_DOUBLE_EQ(c[i].monto, k.montos[i]);
        }
    }
}

// The generated instalments add up to the net exactly and are accepted.
TEST_P(FacturasCxp, TheGeneratedInstalmentsAreAccepted)
{
    FacturaCxp f = factura("FS", {});
    f.montos = {1000, 180, 0, 0, 54, 20};
    f.cantidadCuotas = 3;
    f.cuotas = GenerarCuotasFacturaCxp(f.montos.neto(), 3, QDate(2012, 3, 1));
    f.contables.clear();
    const qint64 n = grabada(f);
    ASSERT_EQ(n, 1);
    const auto g = LeerFacturaCxp(c(), "FS", n);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->estado, "P");
    EXPECT_EQ(g->f.referencia, "FA-77");
    EXPECT_DOUBLE_EQ(g->f.montos.total(), 1180);
    ASSERT_EQ(g->f.cuotas.size(), 3);
    EXPECT_EQ(g->f.cuotas[2].vence, QDate(2012, 5, 30));
    EXPECT_EQ(g->f.cuotas[0].loc_destino, "01");  // the working location when none is given
}

TEST_P(FacturasCxp, RefusedSavesWriteNothing)
{
    struct Caso {
        const char* nombre;
        std::function<void(FacturaCxp&)> cambiar;
        QString mensaje;
    };
    const QList<Caso> casos = {
        {"tipo de otra clase", [](FacturaCxp& f) { f.tdo_codigo = "NC"; }, kFcpNoEsFactura},
        {"tipo que no afecta cxp", [](FacturaCxp& f) { f.tdo_codigo = "FN"; }, kFcpNoAfectaCxp},
        {"sin suplidor", [](FacturaCxp& f) { f.sup_codigo.clear(); },
         "Debe especificar un código de cliente."},
        {"sin condicion", [](FacturaCxp& f) { f.cpa_codigo.clear(); },
         "Debe digitar una condición de pago"},
        {"sin monto", [](FacturaCxp& f) { f.montos = {}; }, "Debe especificar un monto."},
        {"sin cuotas", [](FacturaCxp& f) { f.cantidadCuotas = 0; },
         "Debe especificar la cantidad de cuotas."},
        {"cuotas distintas", [](FacturaCxp& f) { f.cuotas[1].monto = 500; },
         "La sumatoria de las cuotas es diferente del monto."},
        // A schedule typed by hand must add up to the net to the cent.
        {"cuotas con un centavo de menos", [](FacturaCxp& f) { f.cuotas[0].monto -= 0.01; },
         "La sumatoria de las cuotas es diferente del monto."},
        {"localidad inexistente", [](FacturaCxp& f) { f.cuotas[1].loc_destino = "99"; },
         kFcpLocalidadNoEncontrada},
        {"contable en cero", [](FacturaCxp& f) { f.contables.clear(); },
         "STOP!!! Antes de grabar debe digitar un detalle contable."},
        {"no balanceado", [](FacturaCxp& f) { f.contables[0].debito = 600; },
         "STOP!!! Débitos y Créditos no Balanceados."},
        {"cuenta inexistente", [](FacturaCxp& f) { f.contables[1].cat_codigo = "ZZ"; },
         "Cuenta no encontrada en el catalogo."},
        {"cantidad cero", [](FacturaCxp& f) { f.articulos[0].cantidad = 0; },
         kFcpCantidadNoPositiva},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        FacturaCxp f = factura();
        k.cambiar(f);
        const ResultadoGrabarFcp r = GrabarFacturaCxp(c(), f);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, k.mensaje);
        EXPECT_EQ(f.numero, 0);
        EXPECT_EQ(filas("facturas_cxp"), 0);
    }
    // Unbalanced lines of a type that does not ask for them: refused inside the save, naming
    // the location that does not balance.
    FacturaCxp f = factura("FS");
    f.contables[0].debito = 600;
    const ResultadoGrabarFcp r = GrabarFacturaCxp(c(), f);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ((*mensajes)->last(), kFcpProcesoCancelado + kFcpNoBalanceado + " Localidad: 01");
    EXPECT_EQ(filas("facturas_cxp"), 0);
    EXPECT_EQ(secuencia("FS"), 0);
}

// One supplier invoice, one payable: the same supplier's NCF (or, without NCF, its invoice
// number) already on a supplier invoice or a payable that is not annulled is refused, naming it.
TEST_P(FacturasCxp, ASuppliersInvoiceIsEnteredOnlyOnce)
{
    FacturaCxp primera = factura();
    primera.ncf = "B0100000007";
    ASSERT_EQ(grabada(primera), 1);

    FacturaCxp otra = factura("FS");
    otra.ncf = "b0100000007 ";
    GrabarFacturaCxp(c(), otra);
    EXPECT_EQ((*mensajes)->last(), kFcpRepetida.arg("el documento FG No. 1 de Facturas/Gastos"));
    EXPECT_EQ(filas("facturas_cxp"), 1);

    // Another supplier may use the same number; the first one may be saved again.
    otra.sup_codigo = "S2";
    EXPECT_EQ(grabada(otra), 1);
    primera.numero = 1;
    primera.concepto = "CORREGIDO";
    EXPECT_TRUE(GrabarFacturaCxp(c(), primera).ok);

    // Without NCF the invoice number decides, against the payables too.
    prueba::deudaCxp(c(), {.tdo = "CO", .cxp = 5, .sup = "S1"});
    ejecutar("update transacciones_cxp set cxp_referencia = 'FA-500' where cxp_codigo = 5");
    FacturaCxp sinNcf = factura();
    sinNcf.referencia = "fa-500";
    GrabarFacturaCxp(c(), sinNcf);
    EXPECT_EQ((*mensajes)->last(), kFcpRepetida.arg("el documento CO No. 5 de Cuentas por Pagar"));
    EXPECT_EQ(filas("facturas_cxp"), 2);
    // An annulled payable no longer holds the number.
    ejecutar("update transacciones_cxp set cxp_estado = 'R' where cxp_codigo = 5");
    EXPECT_EQ(grabada(sinNcf), 2);

    // A receipt the supplier's goods came with, already on their reception, or paid out of a
    // cash desk to the supplier's RNC, is that document's: the invoice is refused, naming it.
    prueba::insertarFila(c(), "transacciones_inv",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "CO"},
                          {"tri_codigo", 12}, {"sup_codigo", "S1"}, {"tri_ncf", "B0100000012"},
                          {"tri_estado", "A"}});
    ejecutar("update suplidores set sup_rnc = '131-98765-4' where sup_codigo = 'S1'");
    prueba::insertarFila(c(), "desembolsos_caja",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "01"},
                          {"tdo_codigo", "DE"}, {"dec_codigo", 3}, {"dec_rnc", "131987654"},
                          {"dec_ncf", "B0100000013"}, {"dec_estado", "A"}});
    for (const auto& [ncf, documento] :
         {std::pair{"B0100000012", "CO No. 12 de Compras"}, std::pair{"B0100000013", "DE No. 3 de Caja"}}) {
        FacturaCxp repetida = factura();
        repetida.ncf = ncf;
        GrabarFacturaCxp(c(), repetida);
        EXPECT_EQ((*mensajes)->last(), kFcpRepetida.arg(QString("el documento ") + documento));
        EXPECT_EQ(filas("facturas_cxp"), 3);
    }
}

TEST_P(FacturasCxp, ResavingLeavesNoStaleRows)
{
    FacturaCxp f = factura("FG", {{1, 10}, {2, 20}, {3, 30}});
    f.cantidadCuotas = 3;
    f.cuotas = GenerarCuotasFacturaCxp(1180, 3, f.fecha);
    f.cuotas[2].monto = 393.34;
    ASSERT_TRUE(GrabarFacturaCxp(c(), f).ok);
    EXPECT_EQ(filas("facturas_cxp_detalle"), 3);
    EXPECT_EQ(filas("factura_cxp_articulo"), 3);

    // Fewer instalments and article lines, and a blank instalment row in the middle.
    f.cuotas = GenerarCuotasFacturaCxp(1180, 2, f.fecha);
    f.cuotas.insert(1, CuotaFacturaCxp{});
    f.cantidadCuotas = 2;
    f.articulos.removeLast();
    f.articulos.removeFirst();
    ASSERT_TRUE(GrabarFacturaCxp(c(), f).ok);
    const auto g = LeerFacturaCxp(c(), "FG", f.numero);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->f.cuotas.size(), 2);
    EXPECT_DOUBLE_EQ(g->f.cuotas[0].monto + g->f.cuotas[1].monto, 1180);
    EXPECT_EQ(contar("facturas_cxp_detalle", "fcd_cuota_numero > 2"), 0);
    ASSERT_EQ(g->f.articulos.size(), 1);
    EXPECT_DOUBLE_EQ(g->f.articulos[0].cantidad, 2);
    EXPECT_EQ(filas("factura_cxp_detalle_contable"), 4);

    // A posted document is no longer saved.
    ejecutar("update facturas_cxp set fcp_estado = 'A'");
    const ResultadoGrabarFcp r = GrabarFacturaCxp(c(), f);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, kFcpActualizada);
}

// A save that fails after the number and the NCF were drawn gives both back and leaves them out
// of the document, so a second try draws them again.
TEST_P(FacturasCxp, AFailedSaveConsumesNeitherNumberNorNcf)
{
    ejecutar("update localidades set loc_ind_ncf = 'S', loc_tipo_impresion = 'FISCAL'"
             " where cia_codigo = '01'");
    ejecutar("update companias set cia_ncf_tiposecuencia = 'D', cia_ncf_cialoc = 'C'"
             " where cia_codigo = '01'");
    prueba::insertarFila(c(), "comprobantes_fiscales",
                         {{"cia_codigo", "01"}, {"ncf_codigo", "B1100000000"},
                          {"ncf_descripcion", "GASTOS"}, {"ncf_estado", "A"}});
    ejecutar("update tipos_documentos set tdo_ind_ncf = 'S', ncf_codigo = 'B1100000000',"
             " ncf_secuencia = '00000040' where tdo_codigo = 'FG'");
    FacturaCxp f = factura();
    const ResultadoGrabarFcp r = GrabarFacturaCxp(c(), f, [](GrabadorDocumento::Paso p) {
        if (p == GrabadorDocumento::Paso::Dependientes) throw db::Error("DISCO LLENO");
    });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ((*mensajes)->last(), kFcpProcesoCancelado + "DISCO LLENO");
    EXPECT_EQ(f.numero, 0);
    EXPECT_EQ(f.ncf, "");
    EXPECT_EQ(filas("facturas_cxp"), 0);
    EXPECT_EQ(secuencia("FG"), 0);

    ASSERT_TRUE(GrabarFacturaCxp(c(), f).ok);
    EXPECT_EQ(f.numero, 1);
    EXPECT_EQ(f.ncf, "B110000000000000041");
}

}  // namespace
