// The books' month (ledger/cuadre_libros_mes.h): the fixed cases of an instalment's own interest at
// a location that finances, on the month's company and worked here in whole cents.
#include "ledger/cuadre_libros_mes.h"

#include "core/context/globals.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteofactura.h"
#include "ledger/cuadre_invariantes.h"
#include "ledger/cuadre_ventas.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "receivables/facturascxc.h"
#include "receivables/grabarrecibo.h"
#include "receivables/posteocxc.h"
#include "receivables/procesoscxc.h"
#include "receivables/recibo_reglas.h"
#include "support/rechazo.h"

namespace cuadre_libros_mes {

class CuadreLibrosMesIntereses : public CuadreLibrosMes {
  protected:
    void SetUp() override
    {
        CuadreLibrosMes::SetUp();
        financiera_ = gb_loc_financiera;
        gb_loc_financiera = true;
    }
    void TearDown() override
    {
        gb_loc_financiera = financiera_;
        CuadreLibrosMes::TearDown();
    }

    // A credit sale FR of C1 (type TC, 1102) in pesos of one exempt line, saved and posted; its
    // number.
    qint64 ventaC1Exenta(double precio)
    {
        const QList<LineaSorteada> ls{{.cantidad = 1, .precio = precio, .tasa = 0}};
        ContextoLineas k;
        k.credito = true;
        factura::Factura f = facturaDe("FR", ls, k);
        for (factura::Linea& l : f.lineas) {
            l.art_codigo = "V1";
            l.lin_codigo = "L3";
            l.sbl_codigo = "S3";
            l.unm_codigo = "UND";
        }
        f.encabezado.fac_fecha = hoy;
        f.encabezado.clt_codigo = "C1";
        e = estado();
        GrabacionFactura g;
        g.verificarExistencias = k;
        EXPECT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();
        db::Transaction t(c());
        EXPECT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), "FR", f.clave.fac_codigo); }), "");
        t.commit();
        return f.clave.fac_codigo;
    }

    // A row's interest and what is pending of it, in cents, "interest/pending".
    QString interesDe(const QString& tdo, qint64 n, int item)
    {
        db::Query q(c(), "select cxc_interes, cxc_interes_pendiente from transacciones_cxc"
                         " where tdo_codigo = :t and cxc_codigo = :n and cxc_item = :i");
        q.bind("t", tdo).bind("n", n).bind("i", item).open();
        return QString("%1/%2").arg(EnCentavos(q.dbl("cxc_interes"))).arg(EnCentavos(q.dbl("cxc_interes_pendiente")));
    }

    // A receipt of C1 on `dia` paying the first open row of the document whole with its late
    // charge, saved and posted; the charge it collected, in cents.
    qint64 cobrarPrimera(const ParametrosRecibo& p, const QString& tdo, qint64 n, const QDate& dia)
    {
        const QList<FilaBalance> filas = BalanceRecibo(c(), p, "01", "01", "C1", dia, false, {}, tdo, n);
        EXPECT_FALSE(filas.isEmpty()) << tdo.toStdString() << "-" << n;
        if (filas.isEmpty()) return 0;
        const FilaBalance& f = filas.first();
        ReciboAGrabar r = cuadre_ventas::Recibo(c(), "C1", "CLIENTE C1", dia);
        cuadre_ventas::Pagar(c(), r, EnCentavos(f.mora) + EnCentavos(f.pendiente), {f});
        EXPECT_TRUE(GrabarRecibo(c(), p, r)) << mensajesTexto().toStdString();
        EXPECT_EQ(ActualizarTransaccionCxc(c(), "RI", r.numero), QString());
        return EnCentavos(f.mora);
    }

    bool financiera_ = false;
};

// At a location that finances, an agreement of 1,010.10 in 3 instalments of 336.70 over a credit
// sale owing 1,000.00 carries 10.10 of interest, booked unearned on 2301; each instalment carries
// its running share, 10.10 x 336.70 / 1,010.10 a time to the cent: 3.37, 6.73, 10.10, so 3.37,
// 3.36 and 3.37. Beside it a credit sale of 500.00 carries none. The late charges are generated to
// 31 days past the first instalment's due date (3 % a whole 30 days after 5 of grace): 336.70 x
// 3 % = 10.101, 10.10 on the instalment, and the sale's own 3 % a whole 30 days past its due
// date. The instalment keeps its interest; the sale, which has none of its own, records the
// charge in its interest. Then a receipt collects the first instalment whole with the late charge
// the receipt works on entry (2.5 % a started 30 days after 3 of grace: 336.70 x 2.5 % = 8.4175,
// 8.42), and another the sale whole with its own. The interest the instalment carried, 3.37, is
// what leaves 2301 for 4401, the late charges reach the charges' income 4104, and 2301 keeps the
// 3.36 + 3.37 = 6.73 the other two instalments have not paid.
TEST_P(CuadreLibrosMesIntereses, LateChargesLeaveTheInstalmentsInterestToItsReceipt)
{
    ejecutar("update parametros_cxc set par_cargos = 3, par_cargos_gracia = 5");
    const qint64 fr = ventaC1Exenta(1000.00);
    const qint64 otra = ventaC1Exenta(500.00);
    ASSERT_FALSE(HasFailure()) << mensajesTexto().toStdString();

    CondicionesPlanCxc k;
    k.principal = 1010.10;
    k.cuotas = 3;
    k.fecha = hoy;
    const PlanCxc plan = CalcularPlanCxc(k);
    FacturaCxcAGrabar d;
    d.acuerdo = true;
    d.tdo = "AC";
    d.fecha = hoy;
    d.clt = "C1";
    d.cob = "CO";
    d.concepto = "ACUERDO";
    d.tdoReferencia = "FR";
    d.cxcReferencia = fr;
    d.monto = 1010.10;
    d.cantidadCuotas = 3;
    d.montoCuotas = plan.cuotas.first().monto;
    int pos = 0;
    for (const CuotaPlanCxc& q : plan.cuotas) d.cuotas.append({++pos, q.numero, q.vence, QString(), q.monto});
    ASSERT_FALSE(VerificarFacturaCxc(c(), d));
    ASSERT_TRUE(GrabarFacturaCxc(c(), d)) << mensajesTexto().toStdString();
    ASSERT_TRUE(ActualizarFacturaCxc(c(), "AC", d.numero)) << mensajesTexto().toStdString();
    EXPECT_EQ(lineas({"2301"}), -1010) << "the agreement's interest, unearned";
    EXPECT_EQ(interesDe("AC", d.numero, 1), "337/337");
    EXPECT_EQ(interesDe("AC", d.numero, 2), "336/336");
    EXPECT_EQ(interesDe("AC", d.numero, 3), "337/337");

    const QDate vence = db::Query(c(), "select cxc_fecha_vence from transacciones_cxc where tdo_codigo = 'AC'"
                                       " and cxc_codigo = :n and cxc_item = 1")
                            .bind("n", d.numero)
                            .open()
                            .date("cxc_fecha_vence");
    const QDate venceOtra = db::Query(c(), "select cxc_fecha_vence from transacciones_cxc where tdo_codigo = 'FR'"
                                           " and cxc_codigo = :n")
                                .bind("n", otra)
                                .open()
                                .date("cxc_fecha_vence");
    const QDate corte = vence.addDays(31);
    // The sale's charge at the cut-off and the receipt's on entry, both worked on 500.00.
    const qint64 diasOtra = venceOtra.daysTo(corte);
    const qint64 cargoOtra = diasOtra > 5 && diasOtra >= 30 ? 1500 * (diasOtra / 30) : 0;
    const qint64 atrasoOtra = diasOtra - 3;
    const qint64 moraOtra = atrasoOtra <= 0 ? 0 : 1250 * (atrasoOtra < 30 ? 1 : atrasoOtra / 30 + 1);
    ASSERT_GT(cargoOtra, 0) << "the sale is charged: due " << venceOtra.toString("dd/MM/yyyy").toStdString();

    CriterioGeneracionCargos g;
    g.fechaHasta = corte;
    ejecutar("update parametros_cxc set par_cargos_auto = 'S'");
    EXPECT_EQ(prueba::rechazo([&] { GenerarCargosCxc(c(), g, false, corte); }), "");
    EXPECT_EQ(interesDe("AC", d.numero, 1), "337/337") << "the instalment's own interest after the late charges";
    EXPECT_EQ(interesDe("FR", otra, 1), QString("%1/%1").arg(cargoOtra)) << "the sale's late charge";

    ejecutar("update parametros_cxc set cargo_acumulativo = 'S'");
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    EXPECT_EQ(cobrarPrimera(p, "AC", d.numero, corte), 842);
    EXPECT_EQ(cobrarPrimera(p, "FR", otra, corte), moraOtra);

    EXPECT_EQ(lineas({"2301"}), -673) << "2301 against the interest the instalments have not paid";
    EXPECT_EQ(lineas({"4401"}), -337) << "the interest the receipt collected";
    EXPECT_EQ(lineas({"4104"}), -(842 + moraOtra)) << "the late charges the receipts collected";
    EXPECT_EQ(lineas({"1102", "1107"}), abiertoCxc({"TC"}));
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

QUIMBO_EN_MOTORES(CuadreLibrosMesIntereses);

}  // namespace cuadre_libros_mes
