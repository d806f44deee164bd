// The books' month (ledger/cuadre_libros_mes.h): the fixed cases of dollar receivables that its
// draws reached, each on the month's company and worked here in whole cents.
#include "ledger/cuadre_libros_mes.h"

#include "core/context/globals.h"
#include "invoicing/desactualizacionfactura.h"
#include "invoicing/devoluciones_reglas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteodevolucion.h"
#include "invoicing/posteofactura.h"
#include "ledger/cuadre_invariantes.h"
#include "ledger/cuadre_ventas.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "receivables/grabarrecibo.h"
#include "receivables/notascxc.h"
#include "receivables/posteocxc.h"
#include "receivables/recibo_reglas.h"
#include "support/rechazo.h"

namespace cuadre_libros_mes {

class CuadreLibrosMesDolares : public CuadreLibrosMes {
  protected:
    // Three lines of 100.10 exempt, 3 x 33.33 and 2 x 12.345 at 18 % (99.99 + 18.00,
    // 24.69 + 4.44): 247.22 in all.
    static QList<LineaSorteada> tresLineas()
    {
        return {{.cantidad = 1, .precio = 100.10, .tasa = 0},
                {.cantidad = 3, .precio = 33.33},
                {.cantidad = 2, .precio = 12.345}};
    }

    // A credit sale FR of the customer of type TD (1104, premium 1105) in dollars at a rate,
    // saved and posted as the month writes one; its number.
    qint64 ventaEnDolares(const QList<LineaSorteada>& ls, double tasa)
    {
        ContextoLineas k;
        k.credito = true;
        factura::Factura f = facturaDe("FR", ls, k);
        for (factura::Linea& l : f.lineas) {
            articuloV1(l);
        }
        f.encabezado.fac_fecha = hoy;
        f.encabezado.clt_codigo = "C2";
        f.encabezado.mon_codigo = "US";
        f.encabezado.mon_tasa = tasa;
        e = estado();
        EXPECT_EQ(EnCentavos(f.encabezado.fac_neto), prueba::Totales(ls).neto);
        GrabacionFactura g;
        g.verificarExistencias = k;
        EXPECT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();
        db::Transaction t(c());
        EXPECT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), "FR", f.clave.fac_codigo); }), "");
        t.commit();
        return f.clave.fac_codigo;
    }

    // The lines financed FP in dollars at 58.7325 by the customer C2: `cuotas` instalments at 5 %
    // carried in the prices, an initial of `inicial` cents paid in cash; saved and posted, its
    // number.
    qint64 financiadaEnDolares(QList<LineaSorteada>& ls, qint64 inicial, int cuotas)
    {
        return ventaFinanciada(ls, "C2", 58.7325, inicial, 5, cuotas);
    }
};

// The three lines, US$ 247.22 on credit. Its open row is worth 247.22 x 58.7325 = 14,519.84865, 14,519.85 pesos:
// the type's account holds the face, 247.22, and its premium account the 14,272.63 over it, so
// the two equal the row at its rate; at par the premium account is not touched. Each sale's
// lines balance.
TEST_P(CuadreLibrosMesDolares, DollarCreditSaleCarriesItsOpenRowAtItsRate)
{
    struct Caso {
        double tasa;
        qint64 cara, prima;  // cents
    };
    for (const Caso& k : {Caso{58.7325, 24722, 1427263}, Caso{1, 24722, 0}}) {
        SCOPED_TRACE(k.tasa);
        const qint64 cuenta = lineas({"1104"}), prima = lineas({"1105"});
        ventaEnDolares(tresLineas(), k.tasa);
        EXPECT_EQ(lineas({"1104"}) - cuenta, k.cara);
        EXPECT_EQ(lineas({"1105"}) - prima, k.prima);
        EXPECT_EQ(lineas({"1104", "1105"}), abiertoCxc({"TD"}));
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    }
}

// The same sale at 58.7325, then 0.030 of its second line given back on credit (1.00 + 0.18,
// US$ 1.18): its row is left owing 246.04, worth 246.04 x 58.7325 = 14,450.5443, 14,450.54 pesos.
// The return takes 14,519.85 - 14,450.54 = 69.31 off 1104 + 1105 (1.18 x 58.7325 alone would be
// 69.30), the face 1.18 of it off 1104; its lines balance.
TEST_P(CuadreLibrosMesDolares, DollarCreditReturnReleasesWhatItsRowWasBookedAt)
{
    const qint64 n = ventaEnDolares(tresLineas(), 58.7325);
    const FacturaDevolucion fd = LeerFacturaDevolucion(c(), "FR", n, hoy);
    ASSERT_EQ(fd.lineas.size(), 3);
    DevolucionVenta d = cuadre_ventas::Devolucion("DV", "FR", n, "C2", hoy);
    d.lineas << cuadre_ventas::LineaDevuelta(fd.lineas.at(1), 30);
    ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << mensajesTexto().toStdString();
    {
        db::Transaction t(c());
        ASSERT_EQ(prueba::rechazo([&] { ActualizarDevolucionVenta(c(), "DV", d.numero); }), "");
        t.commit();
    }
    EXPECT_EQ(abiertoCxc({"TD"}), 1445054);
    EXPECT_EQ(lineas({"1104", "1105"}), 1445054);
    EXPECT_EQ(lineas({"1104"}), 24722 - 118);
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

// The three lines financed in dollars at 58.7325: 3 instalments at 5 % carried in the prices, no
// initial. A part returned on credit, then each instalment collected in dollars at the rate it was
// booked at, one receipt an instalment: after every step 1104 + 1105 equal the document's open
// rows added up and taken to pesos once at its rate, and the last receipt leaves them at 0.00.
// Released instalment by instalment on its own, the month's QUIMBO_SEMILLA=7 QUIMBO_SORTEOS=250
// left them cents away (a return of FP-47 -0.04, a receipt on it -0.07).
TEST_P(CuadreLibrosMesDolares, DollarFinancedSaleReleasesItsBookingInstalmentByInstalment)
{
    QList<LineaSorteada> ls = tresLineas();
    const int cuotas = 3;
    const qint64 n = financiadaEnDolares(ls, 0, cuotas);
    ASSERT_FALSE(HasFailure()) << mensajesTexto().toStdString();
    ASSERT_EQ(prueba::MontoConsulta(c(), "select count(*) from transacciones_cxc where tdo_codigo = 'FP'"
                                         " and cxc_codigo = :n and cxc_balance > 0",
                                    {{"n", n}}),
              cuotas * 100)
        << "instalments owing (a count, read as an amount in cents)";
    EXPECT_EQ(lineas({"1104", "1105"}), abiertoCxc({"TD"})) << "the sale";

    const FacturaDevolucion fd = LeerFacturaDevolucion(c(), "FP", n, hoy);
    ASSERT_EQ(fd.lineas.size(), 3);
    DevolucionVenta d = cuadre_ventas::Devolucion("DV", "FP", n, "C2", hoy);
    d.lineas << cuadre_ventas::LineaDevuelta(fd.lineas.at(1), 30);
    ASSERT_TRUE(GrabarDevolucionVenta(c(), d)) << mensajesTexto().toStdString();
    {
        db::Transaction t(c());
        ASSERT_EQ(prueba::rechazo([&] { ActualizarDevolucionVenta(c(), "DV", d.numero); }), "");
        t.commit();
    }
    EXPECT_EQ(lineas({"1104", "1105"}), abiertoCxc({"TD"})) << "the return";

    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    for (int i = 0; i < cuotas; ++i) {
        const QList<FilaBalance> filas = BalanceRecibo(c(), p, "01", "01", "C2", hoy, false, {}, "FP", n);
        ASSERT_FALSE(filas.isEmpty()) << i;
        ReciboAGrabar r = cuadre_ventas::Recibo(c(), "C2", "CLIENTE C2", hoy);
        r.mon = "US";
        r.tasa = 58.7325;
        cuadre_ventas::Pagar(c(), r, EnCentavos(filas.first().pendiente), filas);
        ASSERT_TRUE(GrabarRecibo(c(), p, r)) << mensajesTexto().toStdString();
        ASSERT_EQ(ActualizarTransaccionCxc(c(), "RI", r.numero), QString());
        EXPECT_EQ(lineas({"1104", "1105"}), abiertoCxc({"TD"})) << "receipt " << i + 1;
    }
    EXPECT_EQ(abiertoCxc({"TD"}), 0);
    EXPECT_EQ(lineas({"1104", "1105"}), 0);
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

// US$ 1,000.00 exempt financed at 58.7325 with an initial of US$ 100.10 paid in cash: the desk
// holds the initial as US$ 100.10 at 58.7325 under the initial's own document, worth
// 100.10 x 58.7325 = 5,879.12325, 5,879.12 pesos, and the cash account 1001 moves by those 5,879.12
// (one for one the desk would hold 100.10 pesos against them). The receivable carries the rest at
// its rate and the lines balance.
TEST_P(CuadreLibrosMesDolares, DollarInitialPaymentIsHeldInDollarsAtTheInvoiceRate)
{
    QList<LineaSorteada> ls{{.cantidad = 1, .precio = 1000.00, .tasa = 0}};
    const qint64 caja = lineas({"1001"});
    const qint64 n = financiadaEnDolares(ls, 10010, 3);
    ASSERT_FALSE(HasFailure()) << mensajesTexto().toStdString();
    EXPECT_EQ(lineas({"1001"}) - caja, 587912);
    db::Query q(c());
    q.sql("select d.mon_codigo, d.trs_monto, d.mon_tasa from cuadre_caja_detalle d")
        .sql("  join facturas_desglose p on p.cxc_tdo_codigo = d.tdo_codigo and p.cxc_codigo = d.trs_numero")
        .sql(" where p.tdo_codigo = 'FP' and p.fac_codigo = :n")
        .bind("n", n)
        .open();
    ASSERT_EQ(q.rows().size(), 1) << "the initial's desk row";
    const db::Row& r = q.rows().first();
    EXPECT_EQ(r.str("mon_codigo").trimmed(), "US");
    EXPECT_EQ(EnCentavos(r.dbl("trs_monto")), 10010);
    EXPECT_EQ(AlCambio(EnCentavos(r.dbl("trs_monto")), r.dbl("mon_tasa")), 587912);
    EXPECT_EQ(lineas({"1104", "1105"}), abiertoCxc({"TD"}));
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

// A US$ 100.00 exempt credit sale at 58.7325 (1104 100.00, 1105 5,773.25), then a credit note of
// US$ 33.33 at 60.0000 (1,999.80 on 4105): the debt goes to 66.67, worth 66.67 x 58.7325 =
// 3,915.695775, 3,915.70, so the note releases 5,873.25 - 3,915.70 = 1,957.55 of 1104 + 1105,
// 33.33 of it off 1104, and the 1,999.80 - 1,957.55 = 42.25 over it is an exchange difference
// credited on 4201. Then a debit note of US$ 10.10 at 60.0000 (606.00 on 4104) takes the debt to
// 76.77, worth 76.77 x 58.7325 = 4,508.894..., 4,508.89, 593.19 more, 10.10 of it on 1104; the
// 606.00 - 593.19 = 12.81 are debited on 4201. Each step: 1104 + 1105 equal the open rows.
TEST_P(CuadreLibrosMesDolares, DollarNotesMoveTheDebtAtItsBookedRate)
{
    ejecutar("update parametros_con set cat_diferencia_prima = '4201'");
    const qint64 n = ventaEnDolares({{.cantidad = 1, .precio = 100.00, .tasa = 0}}, 58.7325);
    ASSERT_FALSE(HasFailure()) << mensajesTexto().toStdString();
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    struct Paso {
        bool credito;
        qint64 monto, abierto, cara, diferencia;  // cents; diferencia: debits less credits on 4201
    };
    for (const Paso& k : {Paso{true, 3333, 391570, 6667, -4225}, Paso{false, 1010, 450889, 7677, 1281}}) {
        SCOPED_TRACE(k.credito ? "credit note" : "debit note");
        const qint64 dif = lineas({"4201"});
        const QList<FilaBalance> filas = BalanceRecibo(c(), p, "01", "01", "C2", hoy, false, {}, "FR", n);
        ASSERT_EQ(filas.size(), 1);
        NotaCxcAGrabar d = notaCxc("C2", k.credito, filas.first(), k.monto, "US", 60);
        ASSERT_TRUE(GrabarNotaCxc(c(), d, false)) << mensajesTexto().toStdString();
        if (!d.actualizado) {
            ASSERT_EQ(ActualizarTransaccionCxc(c(), d.tipo.tdo_codigo, d.numero), QString());
        }
        EXPECT_EQ(abiertoCxc({"TD"}), k.abierto);
        EXPECT_EQ(lineas({"1104", "1105"}), k.abierto);
        EXPECT_EQ(lineas({"1104"}), k.cara);
        EXPECT_EQ(lineas({"4201"}) - dif, k.diferencia);
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    }
}

// 3 of A1 sold on credit in dollars at 58.7325 when the row's average is 10.1024: the line's cost
// in dollars, 0.1720 a unit, is stored to the cent, 3 x 0.1720 = 0.52, and the sale books
// 0.52 x 58.7325 = 30.54 off 1301 and on the cost of credit sales (5101).
//   - The row holds those 3 alone (30.3072, 30.31): they are its last units and its whole 30.31
//     leaves, 0.23 less than the sale booked.
//   - The row holds 4 at 7.5000 (30.00, its average fallen since the sale was costed): the 3
//     leave at their average, 22.50, 8.04 less, and 1 unit stays worth 7.50.
// Either way 1301 moves by what the stock lost and 5101 takes it, the difference booked with the
// sale; unposted, the goods come back worth what left, the difference goes and the sale's own
// lines wait; posted again, the same as the first time.
TEST_P(CuadreLibrosMesDolares, DollarSaleOfARowsLastUnitsBooksWhatTheyWereWorth)
{
    struct Caso {
        const char* nombre;
        double existencia, promedio;
        qint64 antes, despues;  // the row's worth before and after the sale, cents
    };
    for (const Caso& k : {Caso{"the last units", 3, 10.1024, 3031, 0},
                          Caso{"a row worth less", 4, 7.5, 3000, 750}}) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update articulos_almacen set ara_existencia = :x, ara_costo_promedio = :a"
                 " where alm_codigo = '01' and art_codigo = 'A1'",
                 {{"x", k.existencia}, {"a", k.promedio}});
        ASSERT_EQ(prueba::Existencia(c(), "01", "A1").valor, k.antes);
        ContextoLineas ctx;
        ctx.credito = true;
        factura::Factura f = facturaDe("FR", {{.cantidad = 3, .precio = 20.20, .tasa = 0}}, ctx);
        factura::Linea& l = f.lineas.first();
        l.art_codigo = "A1";
        l.lin_codigo = "L1";
        l.sbl_codigo = "S1";
        l.alm_codigo = "01";
        l.dfa_costo_unitario = 0.172;
        l.dfa_costo_total = 0.516;
        sumarEncabezado(f);
        f.encabezado.fac_fecha = hoy;
        f.encabezado.clt_codigo = "C2";
        f.encabezado.mon_codigo = "US";
        f.encabezado.mon_tasa = 58.7325;
        e = estado();
        const qint64 inventario = lineas({"1301"}), costo = lineas({"5101"});
        ASSERT_TRUE(facturarYPostear(f, ctx));
        const qint64 n = f.clave.fac_codigo;
        const qint64 salio = k.antes - k.despues;
        EXPECT_EQ(prueba::Existencia(c(), "01", "A1").valor, k.despues);
        EXPECT_EQ(lineas({"1301"}) - inventario, -salio);
        EXPECT_EQ(lineas({"5101"}) - costo, salio);

        ASSERT_EQ(prueba::rechazo([&] { DesactualizarFactura(c(), "FR", n, "PRUEBA"); }), "");
        const prueba::FilaExistencia vuelta = prueba::Existencia(c(), "01", "A1");
        EXPECT_EQ(vuelta.cantidad, qint64(k.existencia * 10000));
        EXPECT_EQ(vuelta.valor, k.antes) << "the goods come back worth what left";
        // Only the sale's own lines stay, pending: 30.54.
        EXPECT_EQ(lineas({"1301"}) - inventario, -3054);
        EXPECT_EQ(lineas({"5101"}) - costo, 3054);

        {
            db::Transaction t(c());
            ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), "FR", n); }), "");
            t.commit();
        }
        EXPECT_EQ(prueba::Existencia(c(), "01", "A1").valor, k.despues);
        EXPECT_EQ(lineas({"1301"}) - inventario, -salio);
        EXPECT_EQ(lineas({"5101"}) - costo, salio);
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    }
    generarYMayorizar();
    EXPECT_EQ(mayor("1301"), -3031 - 2250);
    EXPECT_EQ(mayor("5101"), 3031 + 2250);
}

QUIMBO_EN_MOTORES(CuadreLibrosMesDolares);

}  // namespace cuadre_libros_mes
