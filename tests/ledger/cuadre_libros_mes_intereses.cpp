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

// At a location that finances, an agreement of 45.85 in 3 monthly instalments over a credit sale
// of C1 owing 35.75 carries 10.10 of interest, booked unearned on 2301; each instalment (15.28 or
// 15.29) carries its running share of it, 10.10 x 15.28 / 45.85 = 3.366, 10.10 x 30.56 / 45.85 =
// 6.732, then all 10.10, to the cent: 3.37, 3.36 and 3.37. Beside it another such sale, made 30
// days later, carries none. The late charges are generated to 31 days past the first
// instalment's due date (3 % a whole 30 days after 5 of grace): the instalment keeps its 3.37; the
// sale, which has none of its own, records its charge, 35.75 x 3 % = 1.0725, 1.07, as its
// interest. Then a receipt collects the first instalment whole with the late charge a receipt
// works on entry (2.5 % a started 30 days after 3 of grace: 15.28 x 2.5 % = 0.382, or 15.29 x
// 2.5 % = 0.38225, 0.38), and another the sale whole with its own (35.75 x 2.5 % = 0.89375, 0.89,
// a period). The 3.37 the instalment carried is all that leaves 2301 for 4401, the late charges
// reach the charges' income 4104, and 2301 keeps the 3.36 + 3.37 = 6.73 the other two
// instalments have not paid.
TEST_P(CuadreLibrosMesIntereses, LateChargesLeaveTheInstalmentsInterestToItsReceipt)
{
    ejecutar("update parametros_cxc set par_cargos = 3, par_cargos_gracia = 5");
    const qint64 fr = ventaC1(hoy);
    const qint64 otra = ventaC1(hoy.addDays(30));
    ASSERT_TRUE(fr > 0 && otra > 0) << mensajesTexto().toStdString();

    FacturaCxcAGrabar d = Acuerdo("FR", fr, "C1", 4585, 3, hoy);
    ASSERT_FALSE(VerificarFacturaCxc(c(), d));
    ASSERT_TRUE(GrabarFacturaCxc(c(), d)) << mensajesTexto().toStdString();
    ASSERT_TRUE(ActualizarFacturaCxc(c(), "AC", d.numero)) << mensajesTexto().toStdString();
    EXPECT_EQ(lineas({"2301"}), -1010) << "the agreement's interest, unearned";
    EXPECT_EQ(interesDe("AC", d.numero, 1), "337/337");
    EXPECT_EQ(interesDe("AC", d.numero, 2), "336/336");
    EXPECT_EQ(interesDe("AC", d.numero, 3), "337/337");

    const QDate corte = db::Query(c(), "select cxc_fecha_vence from transacciones_cxc where tdo_codigo = 'AC'"
                                       " and cxc_codigo = :n and cxc_item = 1")
                            .bind("n", d.numero)
                            .open()
                            .date("cxc_fecha_vence")
                            .addDays(31);
    const QDate venceOtra = db::Query(c(), "select cxc_fecha_vence from transacciones_cxc where tdo_codigo = 'FR'"
                                           " and cxc_codigo = :n")
                                .bind("n", otra)
                                .open()
                                .date("cxc_fecha_vence");
    const qint64 diasOtra = venceOtra.daysTo(corte);
    ASSERT_TRUE(diasOtra >= 30 && diasOtra < 60) << "the sale is charged one period: due "
                                                 << venceOtra.toString("dd/MM/yyyy").toStdString();
    // Past the receipt's 3 days of grace, one started period or two.
    const qint64 moraOtra = diasOtra - 3 < 30 ? 89 : 179;

    CriterioGeneracionCargos g;
    g.fechaHasta = corte;
    ejecutar("update parametros_cxc set par_cargos_auto = 'S'");
    EXPECT_EQ(prueba::rechazo([&] { GenerarCargosCxc(c(), g, false, corte); }), "");
    EXPECT_EQ(interesDe("AC", d.numero, 1), "337/337") << "the instalment's own interest after the late charges";
    EXPECT_EQ(interesDe("FR", otra, 1), "107/107") << "the sale's late charge";

    ejecutar("update parametros_cxc set cargo_acumulativo = 'S'");
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    EXPECT_EQ(cobrarPrimera(p, "AC", d.numero, corte), 38);
    EXPECT_EQ(cobrarPrimera(p, "FR", otra, corte), moraOtra);

    EXPECT_EQ(lineas({"2301"}), -673) << "2301 against the interest the instalments have not paid";
    EXPECT_EQ(lineas({"4401"}), -337) << "the interest the receipt collected";
    EXPECT_EQ(lineas({"4104"}), -(38 + moraOtra)) << "the late charges the receipts collected";
    EXPECT_EQ(lineas({"1102", "1107"}), abiertoCxc({"TC"}));
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

// At a location that finances, C1 buys 1,000.00 exempt financed in 3 instalments at 5 % each,
// carried in the price: 1,000.00 + 3 x 50.00 = 1,150.00, instalments of 383.33, 383.33 and
// 383.34. The sale books the 1,150.00 on the receivable and its interest with its income, none on
// the unearned 2301. A receipt of the first instalment whole, 383.33 in cash, then leaves 766.67
// owing and moves nothing out of 2301 into the earned 4401: there was none there to move.
TEST_P(CuadreLibrosMesIntereses, FinancedSaleBooksItsInterestAsIncomeAndItsReceiptMovesNone)
{
    QList<LineaSorteada> ls{{.cantidad = 1, .precio = 1000.00, .tasa = 0}};
    const qint64 n = ventaFinanciada(ls, "C1", 1, 0, 5, 3);
    ASSERT_FALSE(HasFailure()) << mensajesTexto().toStdString();
    EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(cxc_balance) from transacciones_cxc"
                                         " where tdo_codigo = 'FP' and cxc_codigo = :n",
                                    {{"n", n}}),
              115000);
    EXPECT_EQ(lineas({"1102", "1107"}), 115000) << "the sale's receivable";
    EXPECT_EQ(lineas({"2301"}), 0) << "the sale's interest is income, none unearned";

    const qint64 caja = lineas({"1001"});
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    EXPECT_EQ(cobrarPrimera(p, "FP", n, hoy), 0) << "no late charge";
    EXPECT_EQ(lineas({"1001"}) - caja, 38333);
    EXPECT_EQ(lineas({"1102", "1107"}), 76667);
    EXPECT_EQ(abiertoCxc({"TC"}), 76667);
    EXPECT_EQ(lineas({"2301"}), 0) << "the receipt moved interest the sale never booked unearned";
    EXPECT_EQ(lineas({"4401"}), 0);
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

QUIMBO_EN_MOTORES(CuadreLibrosMesIntereses);

std::pair<qint64, qint64> CuadreLibrosMes::ofrecidoYMonto(prueba::Sorteo& s, const QList<FilaBalance>& filas)
{
    qint64 ofrecido = 0;
    for (const FilaBalance& f : filas) ofrecido += EnCentavos(f.mora) + EnCentavos(f.pendiente);
    return {ofrecido, s.una(2) ? ofrecido : s.entero(1, int(std::min<qint64>(ofrecido, 2000000000)))};
}

void CuadreLibrosMes::escribirReciboAcuerdo()
{
    prueba::Sorteo& s = *s_;
    const Venta& a = acuerdos_.at(s.de(acuerdosConDeuda_));
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    const QList<FilaBalance> filas = BalanceRecibo(c(), p, "01", "01", a.clt, dia_, false, {}, "AC", a.numero);
    ASSERT_FALSE(filas.isEmpty()) << "AC-" << a.numero;
    const auto [ofrecido, monto] = ofrecidoYMonto(s, filas);
    ReciboAGrabar r = cuadre_ventas::Recibo(c(), a.clt, "CLIENTE " + a.clt, dia_);
    cuadre_ventas::Pagar(c(), r, monto, filas);
    // What each line takes of its instalment's interest, as an accountant splits a payment: the
    // instalment is so much capital and so much interest, and each payment on it is both in that
    // proportion, to the cent; the payment that pays the instalment off takes all the interest
    // the earlier ones left.
    qint64 interes = 0;
    QMap<QString, qint64> tomado;
    QStringList anotado;
    for (const LineaRecibo& l : std::as_const(r.lineas)) {
        db::Query q(c(), "select cxc_capital, cxc_balance from transacciones_cxc where tdo_codigo = 'AC'"
                         " and cxc_codigo = :n and pag_codigo = :p");
        q.bind("n", a.numero).bind("p", l.pag.trimmed()).open();
        ASSERT_FALSE(q.isEmpty()) << "AC-" << a.numero << " " << l.pag.toStdString();
        const QString clave = QString("%1 %2").arg(a.numero).arg(l.pag.trimmed());
        const qint64 suyo = interesAcuerdos_.value(clave), capital = EnCentavos(q.dbl("cxc_capital"));
        const qint64 debe = EnCentavos(q.dbl("cxc_balance")), pagado = EnCentavos(l.aplicado);
        const qint64 queda = suyo - interesTomado_.value(clave);
        const qint64 parte = InteresDelPago(pagado, EnCentavos(l.descuento), debe, capital + suyo, suyo, queda);
        tomado[clave] = parte;
        if (parte > 0 && parte < queda) ++escritos_["recibo acuerdo con parte del interes"];
        interes += parte;
        anotado << TextoPagoCuota(l.pag, capital, suyo, debe, pagado, parte);
    }
    s.anotar(QString("receipt of %1 on AC-%2 of %3 owing %4: %5")
                 .arg(DeCentavos(monto), 0, 'f', 2)
                 .arg(a.numero)
                 .arg(a.clt)
                 .arg(DeCentavos(ofrecido), 0, 'f', 2)
                 .arg(anotado.join("; ")));
    ASSERT_TRUE(GrabarRecibo(c(), p, r)) << mensajesTexto().toStdString();
    ASSERT_EQ(ActualizarTransaccionCxc(c(), "RI", r.numero), QString());
    for (auto it = tomado.cbegin(); it != tomado.cend(); ++it) interesTomado_[it.key()] += it.value();
    const auto enCuenta = [&](const QString& cuenta) {
        return prueba::MontoConsulta(c(), "select sum(tdc_credito - tdc_debito) from transacciones_cxc_contable"
                                          " where tdo_codigo = 'RI' and cxc_codigo = :n and cat_codigo = :c",
                                     {{"n", r.numero}, {"c", cuenta}});
    };
    const std::string donde = QString("QUIMBO_SEMILLA=%1 document %2: %3")
                                  .arg(semilla_)
                                  .arg(documento_)
                                  .arg(s.notas())
                                  .toStdString();
    EXPECT_EQ(enCuenta("4401"), interes) << "the interest the receipt earned: " << donde;
    EXPECT_EQ(-enCuenta("2301"), interes) << "the interest the receipt took out of 2301: " << donde;
    EXPECT_EQ(-enCuenta("1001"), monto) << "the cash: " << donde;
    EXPECT_EQ(-lineas({"2301"}), interesNoCobrado()) << "2301 against the interest not yet collected: " << donde;
    ++escritos_["recibo acuerdo"];
    if (monto < ofrecido) ++escritos_["recibo acuerdo en parte"];
    if (interes > 0) ++escritos_["recibo acuerdo con interes"];
}

qint64 CuadreLibrosMes::ventaFinanciada(QList<LineaSorteada>& ls, const QString& clt, double tasa,
                                        qint64 inicial, double interes, int cuotas)
{
    const cuadre_ventas::Financiacion fi = cuadre_ventas::Financiar(ls, inicial, interes, cuotas);
    ContextoLineas k;
    k.credito = true;
    k.interesEnPrecio = true;
    factura::Factura f = facturaDe("FP", ls, k);
    for (qsizetype i = 0; i < f.lineas.size(); ++i) {
        factura::Linea& l = f.lineas[i];
        articuloV1(l);
        l.dfa_precio_sin_interes = fi.sinInteres.at(i).precio;
        l.dfa_proporcion_inicial = fi.precios.at(i).inicialUnidad;
    }
    f.encabezado.fac_fecha = hoy;
    f.encabezado.clt_codigo = clt;
    if (tasa != 1) {
        f.encabezado.mon_codigo = "US";
        f.encabezado.mon_tasa = tasa;
    }
    e = estado();
    const QDate primera = hoy.addMonths(1);
    cuadre_ventas::EstadoPlan(e, true, interes, cuotas, inicial, prueba::Totales(ls).neto, primera, primera.day());
    GrabacionFactura g;
    g.verificarExistencias = k;
    EXPECT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();
    db::Transaction t(c());
    EXPECT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), "FP", f.clave.fac_codigo); }), "");
    t.commit();
    return f.clave.fac_codigo;
}

}  // namespace cuadre_libros_mes
