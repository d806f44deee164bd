// The books' month (ledger/cuadre_libros_mes.h): financed sales whose instalments the location
// hands to the financing company 02, the receipts 02 takes on them, and their fixed cases, worked
// here in whole cents.
#include "ledger/cuadre_libros_mes.h"

#include <QScopeGuard>

#include "core/context/globals.h"
#include "invoicing/devoluciones_reglas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteodevolucion.h"
#include "invoicing/posteofactura.h"
#include "invoicing_variants/facturasti_reglas.h"
#include "ledger/cuadre_invariantes.h"
#include "ledger/cuadre_ventas.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "receivables/grabarrecibo.h"
#include "receivables/posteocxc.h"
#include "receivables/recibo_reglas.h"
#include "receivables/transaccionescxc.h"
#include "support/datos.h"
#include "support/rechazo.h"

namespace cuadre_libros_mes {

namespace {

// The rows company 01 has in a table copied into company 02.
void CopiarA02(db::Connection& c, const QString& tabla, const QString& donde = QString())
{
    db::Query q(c, "select * from " + tabla + " where cia_codigo = '01'" + (donde.isEmpty() ? QString() : " and " + donde));
    q.open();
    for (const db::Row& f : q.rows()) {
        QVariantHash v;
        const QStringList columnas = f.columnNames();
        for (qsizetype i = 0; i < columnas.size(); ++i)
            if (!f.values().at(i).isNull()) v.insert(columnas.at(i), f.values().at(i));
        v.insert("cia_codigo", "02");
        prueba::insertarFila(c, tabla, v);
    }
}

// A receipt of C4 in 02 of `centavos` on the rows, spread as its window spreads it with the
// discounts 02 granted on them.
ReciboAGrabar ReciboEn02(db::Connection& c, const QDate& dia, qint64 centavos, const QList<FilaBalance>& filas)
{
    ReciboAGrabar r = cuadre_ventas::Recibo(c, "C4", "CLIENTE C4", dia);
    r.tipo = *LeerTipoDocumentoCxc(c, "02", "RI");
    r.lineas = DistribuirPago(prueba::DeCentavos(centavos), filas, [&](const FilaBalance& f) {
        return LeerDescuentoAutorizado(c, "02", "01", r.clt, f.tdo, f.cxc, f.pag);
    });
    r.aplicado = TotalAplicado(r.lineas);
    r.neto = prueba::DeCentavos(centavos);
    return r;
}

}  // namespace

void CuadreLibrosMes::prepararExterna()
{
    // C4 of type TF, on accounts of its own; what 02 owes the seller on 2190.
    prueba::clienteCompleto(c(), {.clt = "C4", .tcl = "TF"});
    ejecutar("update clientes set clt_estado = 'A', clt_balance = 0 where clt_codigo = 'C4'");
    ejecutar("update tipos_clientes set cat_codigo = '1141', cat_codigo_prima = '1142' where tcl_codigo = 'TF'");
    ejecutar("update parametros_con set cat_cxp_compania_externa = '2190'");
    ejecutar("update parametros_fac set par_ind_tres_d = 'N'");
    for (const char* cat : {"1141", "1142", "1143", "2190"}) cuentaAlCatalogo(cat);
    // The financing company: the masters and parameters its receipts read, as company 01 has
    // them, C4 and his type among them.
    for (const auto& [tabla, donde] :
         {std::pair{"companias", ""}, std::pair{"localidades", "loc_codigo = '01'"}, std::pair{"parametros_cxc", ""},
          std::pair{"parametros_con", ""}, std::pair{"parametros_fac", ""}, std::pair{"tipos_documentos", ""},
          std::pair{"secuencia_documentos_loc", ""}, std::pair{"tipos_clientes", "tcl_codigo = 'TF'"},
          std::pair{"clientes", "clt_codigo = 'C4'"}, std::pair{"cobradores", ""}, std::pair{"vendedores", ""},
          std::pair{"divisiones", ""}, std::pair{"formas_pago", ""}, std::pair{"catalogo_cuentas", ""},
          std::pair{"codigos_diario", ""}, std::pair{"periodo_fiscal", ""}, std::pair{"periodo_fiscal_detalle", ""},
          std::pair{"periodo_fiscal_localidad", ""}})
        CopiarA02(c(), tabla, donde);
    // Its receipts go to its own 1143, outside company 01's desk, numbered apart from 01's.
    ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'N', cat_codigo = '1143'"
             " where cia_codigo = '02' and tdo_codigo = 'RI'");
    ejecutar("update secuencia_documentos_loc set tdo_secuencia = 900000 where cia_codigo = '02'");
    ejecutar("update localidades set cia_codigo_externa = '', loc_codigo_externa = '', clt_codigo_externo = ''");
}

std::function<void()> CuadreLibrosMes::entregarA02(bool transparente)
{
    // The company's financing outside switched on, its location naming 02; the invoice window
    // that discloses the interest is the one open when the company discloses it.
    ejecutar("update parametros_fac set par_ind_tres_d = 'S'");
    ejecutar("update localidades set cia_codigo_externa = '02', loc_codigo_externa = '01'"
             " where cia_codigo = '01' and loc_codigo = '01'");
    gb_ind_tres_d = true;
    gs_cia_codigo_externa = "02";
    gs_loc_codigo_externa = "01";
    gb_transparentar_interes = transparente;
    return [this] {
        ejecutar("update parametros_fac set par_ind_tres_d = 'N'");
        ejecutar("update localidades set cia_codigo_externa = '', loc_codigo_externa = ''"
                 " where cia_codigo = '01' and loc_codigo = '01'");
        gb_ind_tres_d = false;
        gs_cia_codigo_externa = gs_cia_codigo;
        gs_loc_codigo_externa = gs_loc_codigo;
        gs_clt_codigo_externo.clear();
        gb_transparentar_interes = false;
    };
}

qint64 CuadreLibrosMes::ventaExterna(const QList<LineaSorteada>& ls, double interes, int cuotas, bool transparente,
                                     const QDate& fecha, double tasa)
{
    const auto fin = qScopeGuard(entregarA02(transparente));
    // The prices carry no interest: the plan adds it to what it finances.
    QList<facturasti::LineaInteres> li;
    for (const LineaSorteada& l : ls) li << facturasti::LineaInteres{l.cantidad, 0, l.precio};
    const QList<facturasti::PrecioInteres> precios =
        facturasti::PreciosConInteres(li, {.interes = interes, .cuotas = cuotas, .sinInteresEnPrecio = true});
    ContextoLineas k;
    k.credito = true;
    k.interesEnPrecio = true;
    factura::Factura f = facturaDe("FP", ls, k);
    // Only the window that discloses the interest keeps each line's price before it.
    for (qsizetype i = 0; i < f.lineas.size(); ++i) {
        factura::Linea& l = f.lineas[i];
        articuloV1(l);
        if (!transparente) continue;
        l.dfa_precio_sin_interes = ls.at(i).precio;
        l.dfa_proporcion_inicial = precios.at(i).inicialUnidad;
    }
    f.encabezado.fac_fecha = fecha;
    f.encabezado.clt_codigo = "C4";
    if (tasa > 0) {
        f.encabezado.mon_codigo = "US";
        f.encabezado.mon_tasa = tasa;
    }
    e = estado();
    const qint64 neto = prueba::Totales(ls).neto;
    // Simple interest on what it finances, n x i % of it, to the cent.
    const qint64 total = neto + prueba::DividirRedondeando(neto * cuotas * qint64(std::llround(interes * 100)), 10000);
    const QDate primera = fecha.addMonths(1);
    cuadre_ventas::EstadoPlan(e, true, interes, cuotas, 0, total, primera, primera.day());
    e.gr_terminos_inicial = 0;
    e.gi_terminos_cuotas = cuotas;
    GrabacionFactura g;
    g.verificarExistencias = k;
    EXPECT_EQ(EnCentavos(f.encabezado.fac_neto), neto) << "what the window offered";
    const bool grabada = GrabarFactura(c(), f, e, g);
    EXPECT_TRUE(grabada) << mensajesTexto().toStdString();
    if (!grabada) return 0;
    db::Transaction t(c());
    EXPECT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), "FP", f.clave.fac_codigo); }), "");
    t.commit();
    Externa x{f.clave.fac_codigo, neto, total, transparente, fecha, ls, {}, 0, tasa > 0 ? tasa : 1, tasa > 0};
    for (const LineaSorteada& l : ls) x.quedan << std::llround(l.cantidad * 1000);
    externas_ << x;
    // Each instalment's interest as its posting left it.
    db::Query q(c(), "select pag_codigo, cxc_interes from transacciones_cxc where cia_codigo = '02'"
                     " and tdo_codigo = 'FP' and cxc_codigo = :n");
    q.bind("n", x.numero).open();
    for (const db::Row& r : q.rows())
        interesExterna_[QString("%1 %2").arg(x.numero).arg(r.str("pag_codigo").trimmed())] =
            EnCentavos(r.dbl("cxc_interes"));
    return x.numero;
}

void CuadreLibrosMes::escribirVentaExterna()
{
    prueba::Sorteo& s = *s_;
    QList<LineaSorteada> ls = s.lineasDeUnaTasa(3);
    const int cuotas = s.entero(2, 12);
    const double interes = s.entero(1, 20) / 2.0;
    // The interest disclosed or not: either way the instalments go to 02 with it. One sale in
    // three in dollars, at par now and then.
    const bool transparente = s.una(2);
    const double tasa = s.una(3) ? s.tasaOUno() : 0;
    s.anotar(QString("FP of C4 %1 in %2 at %3 %%5, handed to 02%4")
                 .arg(prueba::Texto(ls))
                 .arg(cuotas)
                 .arg(interes)
                 .arg(transparente ? ", the interest disclosed" : "")
                 .arg(tasa > 0 ? QString(" in US at %1").arg(tasa, 0, 'f', 4) : QString()));
    const qint64 n = ventaExterna(ls, interes, cuotas, transparente, dia_, tasa);
    ASSERT_GT(n, 0) << mensajesTexto().toStdString();
    const Externa& x = externas_.last();
    s.anotar(QString("FP-%1 financed %2, %3 with its interest")
                 .arg(n)
                 .arg(DeCentavos(x.financiado), 0, 'f', 2)
                 .arg(DeCentavos(x.total), 0, 'f', 2));
    // What the posting wrote in 02, worked apart from the sale: the instalments add up to the
    // total with its interest, and where the interest is disclosed, the instalments carry it.
    const std::string donde =
        QString("QUIMBO_SEMILLA=%1 document %2: %3").arg(semilla_).arg(documento_).arg(s.notas()).toStdString();
    EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(cxc_monto_original) from transacciones_cxc where cia_codigo = '02'"
                                         " and tdo_codigo = 'FP' and cxc_codigo = :n",
                                    {{"n", n}}),
              x.total)
        << "the instalments 02 holds: " << donde;
    qint64 interes02 = 0;
    for (auto it = interesExterna_.cbegin(); it != interesExterna_.cend(); ++it)
        if (it.key().section(' ', 0, 0).toLongLong() == n) interes02 += it.value();
    EXPECT_EQ(interes02, x.total - x.financiado) << "the interest the instalments carry: " << donde;
    // And what 02 books of it, in pesos at the sale's rate: the total owed (its face on 1141, the
    // rest on the premium 1142), what it owes 01, and the interest unearned what the first leaves
    // over the second.
    const auto en02 = [&](const QString& cuentas) {
        return prueba::MontoConsulta(c(), "select sum(tdc_debito - tdc_credito) from transacciones_cxc_contable"
                                          " where cia_codigo = '02' and tdo_codigo = 'FP' and cxc_codigo = :n"
                                          " and cat_codigo in ('" + cuentas.split(' ').join("', '") + "')",
                                     {{"n", n}});
    };
    EXPECT_EQ(en02("1141 1142"), AlCambio(x.total, x.tasa)) << "02's receivable: " << donde;
    EXPECT_EQ(en02("1141"), x.total) << "its face: " << donde;
    EXPECT_EQ(-en02("2301"), interesEnPesosExterna(x, x.total - x.financiado)) << "02's unearned interest: " << donde;
    EXPECT_EQ(-en02("2190"), AlCambio(x.financiado, x.tasa)) << "what 02 owes 01: " << donde;
    ++escritos_[transparente ? "venta externa con interes transparente" : "venta externa sin transparentar"];
    if (x.dolares) ++escritos_["venta externa en dolares"];
}

void CuadreLibrosMes::escribirReciboExterna()
{
    prueba::Sorteo& s = *s_;
    const Externa& x = externas_.at(s.de(externasConDeuda_));
    EnCompania dueno("02");
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "02", "01", "ANA");
    const QList<FilaBalance> filas = BalanceRecibo(c(), p, "02", "01", "C4", dia_, false, {}, "FP", x.numero);
    ASSERT_FALSE(filas.isEmpty()) << "FP-" << x.numero;
    const auto [ofrecido, monto] = ofrecidoYMonto(s, filas);
    ReciboAGrabar r = ReciboEn02(c(), dia_, monto, filas);
    // A dollar sale's instalments are paid in dollars, at the day's rate.
    if (x.dolares) {
        r.mon = "US";
        r.tasa = s.tasaCambio();
    }
    const qint64 antes = interesTomadoDe(x);
    // What each line takes of its instalment's interest, as an accountant splits a payment.
    qint64 interes = 0, mora = 0;
    QMap<QString, qint64> tomado;
    QStringList anotado;
    for (const LineaRecibo& l : std::as_const(r.lineas)) {
        db::Query q(c(), "select cxc_monto_original, cxc_balance from transacciones_cxc where cia_codigo = '02'"
                         " and tdo_codigo = 'FP' and cxc_codigo = :n and pag_codigo = :p");
        q.bind("n", x.numero).bind("p", l.pag.trimmed()).open();
        ASSERT_FALSE(q.isEmpty()) << "FP-" << x.numero << " " << l.pag.toStdString();
        const QString clave = QString("%1 %2").arg(x.numero).arg(l.pag.trimmed());
        const qint64 suyo = interesExterna_.value(clave);
        const qint64 cuota = EnCentavos(q.dbl("cxc_monto_original"));
        const qint64 debe = EnCentavos(q.dbl("cxc_balance")), pagado = EnCentavos(l.aplicado);
        const qint64 queda = suyo - interesTomadoExterna_.value(clave);
        const qint64 parte = InteresDelPago(pagado, EnCentavos(l.descuento), debe, cuota, suyo, queda);
        tomado[clave] = parte;
        interes += parte;
        mora += EnCentavos(l.mora);
        anotado << TextoPagoCuota(l.pag, cuota - suyo, suyo, debe, pagado, parte);
    }
    s.anotar(QString("receipt in 02 of %1%5 on FP-%2 owing %3: %4")
                 .arg(DeCentavos(monto), 0, 'f', 2)
                 .arg(x.numero)
                 .arg(DeCentavos(ofrecido), 0, 'f', 2)
                 .arg(anotado.join("; "))
                 .arg(x.dolares ? QString(" US at %1").arg(r.tasa, 0, 'f', 4) : QString()));
    ASSERT_TRUE(GrabarRecibo(c(), p, r)) << mensajesTexto().toStdString();
    ASSERT_EQ(ActualizarTransaccionCxc(c(), "RI", r.numero), QString());
    for (auto it = tomado.cbegin(); it != tomado.cend(); ++it) interesTomadoExterna_[it.key()] += it.value();
    const qint64 pesos = AlCambio(monto, r.mon == "US" ? r.tasa : 1);
    cobradoExterna_ += pesos;
    const auto enCuenta = [&](const QString& cuenta) {
        return prueba::MontoConsulta(c(), "select sum(tdc_credito - tdc_debito) from transacciones_cxc_contable"
                                          " where cia_codigo = '02' and tdo_codigo = 'RI' and cxc_codigo = :n"
                                          " and cat_codigo = :c",
                                     {{"n", r.numero}, {"c", cuenta}});
    };
    const std::string donde =
        QString("QUIMBO_SEMILLA=%1 document %2: %3").arg(semilla_).arg(documento_).arg(s.notas()).toStdString();
    EXPECT_EQ(-enCuenta("2301"), interesEnPesosExterna(x, antes + interes) - interesEnPesosExterna(x, antes))
        << "the interest the receipt took out of 02's 2301: " << donde;
    EXPECT_EQ(-enCuenta("1143"), pesos) << "the cash 02 took: " << donde;
    if (r.mon == "US") ++escritos_["recibo externa en dolares"];
    if (monto < ofrecido) ++escritos_["recibo externa en parte"];
    if (interes > 0) ++escritos_["recibo externa con interes"];
    if (mora > 0) ++escritos_["recibo externa con mora"];
}

// The fixed cases, on the month's company and 02.
class CuadreLibrosMesExterna : public CuadreLibrosMes {
  protected:
    // A receipt in 02 of `monto` cents on the sale's instalments, spread as its window spreads
    // it, saved and posted; its number. In dollars at `tasa` when it is given.
    qint64 cobrar02(qint64 fp, qint64 monto, const QDate& dia, double tasa = 0)
    {
        EnCompania dueno("02");
        const ParametrosRecibo p = LeerParametrosRecibo(c(), "02", "01", "ANA");
        const QList<FilaBalance> filas = BalanceRecibo(c(), p, "02", "01", "C4", dia, false, {}, "FP", fp);
        EXPECT_FALSE(filas.isEmpty()) << "FP-" << fp;
        ReciboAGrabar r = ReciboEn02(c(), dia, monto, filas);
        if (tasa > 0) {
            r.mon = "US";
            r.tasa = tasa;
        }
        EXPECT_TRUE(GrabarRecibo(c(), p, r)) << mensajesTexto().toStdString();
        EXPECT_EQ(ActualizarTransaccionCxc(c(), "RI", r.numero), QString());
        return r.numero;
    }
    // The sale's instalments in 02, "amount/interest" each.
    QStringList cuotas02(qint64 fp)
    {
        db::Query q(c(), "select cxc_monto_original, cxc_interes from transacciones_cxc where cia_codigo = '02'"
                         " and tdo_codigo = 'FP' and cxc_codigo = :n order by cxc_item");
        q.bind("n", fp).open();
        QStringList r;
        for (const db::Row& f : q.rows())
            r << QString("%1/%2").arg(DeCentavos(EnCentavos(f.dbl("cxc_monto_original"))), 0, 'f', 2)
                     .arg(DeCentavos(EnCentavos(f.dbl("cxc_interes"))), 0, 'f', 2);
        return r;
    }
};

// C4 buys 1,000.00 exempt financed in 3 instalments at 5 % each, the interest disclosed and the
// instalments handed to 02: 1,000.00 + 3 x 50.00 = 1,150.00 in instalments of 383.33, 383.33 and
// 383.34. Company 01 keeps the 1,000.00 it handed over on the type's 1142 and no row of C4; 02
// books the 1,150.00 owed on 1141, the 150.00 of interest unearned on 2301 and the 1,000.00 it
// owes 01 on 2190. Each instalment is 150.00 / 1,150.00 interest: 50.00 of 383.33 (49.9996),
// 50.00 of the next (99.9983 in all, 100.00) and the last 50.00. A receipt in 02 of the first
// instalment whole moves its 50.00 out of 2301 into 4401; another of 100.00 on the second moves
// 100.00 x 50.00 / 383.33 = 13.0436, 13.04. 2301 keeps 150.00 - 50.00 - 13.04 = 86.96, 1141 the
// 666.67 still owed; 02's journal of the month books the same in its ledger.
TEST_P(CuadreLibrosMesExterna, DisclosedInterestLeavesTheFinancingCompanyAsItsInstalmentsArePaid)
{
    const qint64 n = ventaExterna({{.cantidad = 1, .precio = 1000.00, .tasa = 0}}, 5, 3, true, hoy);
    ASSERT_GT(n, 0) << mensajesTexto().toStdString();
    EXPECT_EQ(lineas({"1142"}), 100000) << "what 01 handed over";
    EXPECT_EQ(lineas({"1141"}), 0);
    EXPECT_EQ(abiertoCxc({"TF"}), 0) << "01 keeps no row of C4";
    EXPECT_EQ(lineas({"1141"}, "02"), 115000);
    EXPECT_EQ(lineas({"2301"}, "02"), -15000);
    EXPECT_EQ(lineas({"2190"}, "02"), -100000);
    EXPECT_EQ(cuotas02(n), QStringList({"383.33/50.00", "383.33/50.00", "383.34/50.00"}));

    cobrar02(n, 38333, hoy);
    EXPECT_EQ(lineas({"2301"}, "02"), -10000) << "the first instalment's interest earned";
    EXPECT_EQ(lineas({"4401"}, "02"), -5000);
    cobrar02(n, 10000, hoy);
    EXPECT_EQ(lineas({"2301"}, "02"), -8696);
    EXPECT_EQ(lineas({"4401"}, "02"), -6304);
    EXPECT_EQ(lineas({"1143"}, "02"), 48333);
    EXPECT_EQ(lineas({"1141"}, "02"), 66667);
    EXPECT_EQ(abiertoCxc({"TF"}, "02"), 66667);
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());

    // 02's month in its own ledger: its journal generated and posted books the same.
    mayorizar02();
    EXPECT_EQ(mayor02("1141"), 66667) << "02's ledger: what C4 still owes";
    EXPECT_EQ(mayor02("2301"), -8696) << "02's ledger: the interest not yet earned";
    EXPECT_EQ(mayor02("4401"), -6304) << "02's ledger: the interest earned";
    EXPECT_EQ(mayor02("2190"), -100000) << "02's ledger: what it owes 01";
    EXPECT_EQ(mayor02("1143"), 48333) << "02's ledger: what its receipts took";
}

// The same sale with the interest not disclosed: its price carries none and the plan adds it, as
// the window does when the receivables go outside, so 02 holds the same 1,150.00 of instalments.
// 01 books the 1,000.00 it handed over on 1142 as for a disclosed sale and keeps nothing on 1141,
// which carries only rows of its own; 02 books 1,150.00 on 1141, 150.00 unearned on 2301 and
// 1,000.00 owed to 01 on 2190, and a receipt of the first instalment whole earns its 50.00.
TEST_P(CuadreLibrosMesExterna, UndisclosedInterestIsBookedInTheFinancingCompanyAsADisclosedOne)
{
    const qint64 n = ventaExterna({{.cantidad = 1, .precio = 1000.00, .tasa = 0}}, 5, 3, false, hoy);
    ASSERT_GT(n, 0) << mensajesTexto().toStdString();
    EXPECT_EQ(lineas({"1142"}), 100000) << "what 01 handed over";
    EXPECT_EQ(lineas({"1141"}), 0) << "01 keeps no row of C4";
    EXPECT_EQ(lineas({"1141"}, "02"), 115000);
    EXPECT_EQ(lineas({"2301"}, "02"), -15000);
    EXPECT_EQ(lineas({"2190"}, "02"), -100000);
    EXPECT_EQ(cuotas02(n), QStringList({"383.33/50.00", "383.33/50.00", "383.34/50.00"}));

    cobrar02(n, 38333, hoy);
    EXPECT_EQ(lineas({"2301"}, "02"), -10000) << "the first instalment's interest earned";
    EXPECT_EQ(lineas({"4401"}, "02"), -5000);
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    mayorizar02();
    EXPECT_EQ(mayor02("1141"), 76667) << "02's ledger: what C4 still owes";
    EXPECT_EQ(mayor02("2190"), -100000) << "02's ledger: what it owes 01";
}

// The disclosed sale of 1,000.00 in 3 at 5 % gives back 0.268 of its unit, 268.00: the return
// credits the last instalment, 383.34 carrying 50.00 of interest, down to 115.34, and takes of its
// interest what a receipt of 268.00 would, 268.00 x 50.00 / 383.34 = 34.9559, 34.96. 01 credits
// 268.00 on 1142, which keeps 732.00; 02 takes 268.00 off 1141 (882.00 owed) and off 2190
// (732.00 owed to 01), and moves the 34.96 out of 2301 (115.04 left) into 4401. A receipt of the
// 882.00 left then earns the 115.04 and leaves nothing owed, unearned or owed on C4's account.
TEST_P(CuadreLibrosMesExterna, ReturnOfASaleHandedToTheFinancingCompanyComesOffBothCompanies)
{
    const qint64 n = ventaExterna({{.cantidad = 1, .precio = 1000.00, .tasa = 0}}, 5, 3, true, hoy);
    ASSERT_GT(n, 0) << mensajesTexto().toStdString();
    ASSERT_TRUE(devolucionExterna(externas_.last(), 0, 268, hoy, "DV of 268.00")) << mensajesTexto().toStdString();
    EXPECT_EQ(cuotas02(n), QStringList({"383.33/50.00", "383.33/50.00", "383.34/50.00"}));
    EXPECT_EQ(lineas({"1142"}), 73200) << "what 02 owes 01, in 01";
    EXPECT_EQ(lineas({"1141"}), 0);
    EXPECT_EQ(lineas({"1141"}, "02"), 88200);
    EXPECT_EQ(abiertoCxc({"TF"}, "02"), 88200);
    EXPECT_EQ(lineas({"2190"}, "02"), -73200);
    EXPECT_EQ(lineas({"2301"}, "02"), -11504);
    EXPECT_EQ(lineas({"4401"}, "02"), -3496);

    cobrar02(n, 88200, hoy);
    EXPECT_EQ(lineas({"1141"}, "02"), 0);
    EXPECT_EQ(lineas({"2301"}, "02"), 0) << "all the interest earned";
    EXPECT_EQ(lineas({"4401"}, "02"), -15000);
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    mayorizar02();
    EXPECT_EQ(mayor02("1141"), 0) << "02's ledger: C4 owes nothing";
    EXPECT_EQ(mayor02("2301"), 0);
    EXPECT_EQ(mayor02("4401"), -15000);
    EXPECT_EQ(mayor02("2190"), -73200) << "02's ledger: what it owes 01";
}

// C4 buys 1,000.00 and 0.10 exempt financed in 3 at 5 %, the interest disclosed: 1,000.10 +
// 150.02 = 1,150.12, paid whole in 02. He then returns the 0.10, which the window takes (no more
// than 0.10 over what he owes): no instalment is left to credit, so the 0.10 stays his credit in
// 02. 01 credits it on 1142, which keeps 1,000.00; 02 takes it off what it owes 01 (1,000.00
// left) and off C4's account, which holds his 0.10 of credit as his rows do.
TEST_P(CuadreLibrosMesExterna, ReturnOfASalePaidInTheFinancingCompanyLeavesTheCustomerHisCredit)
{
    const qint64 n = ventaExterna({{.cantidad = 1, .precio = 1000.00, .tasa = 0}, {.cantidad = 1, .precio = 0.10, .tasa = 0}},
                                  5, 3, true, hoy);
    ASSERT_GT(n, 0) << mensajesTexto().toStdString();
    ASSERT_EQ(externas_.last().total, 115012);
    cobrar02(n, 115012, hoy);
    ASSERT_EQ(abiertoCxc({"TF"}, "02"), 0);
    ASSERT_TRUE(devolucionExterna(externas_.last(), 1, 1000, hoy, "DV of 0.10")) << mensajesTexto().toStdString();
    EXPECT_EQ(abiertoCxc({"TF"}, "02"), -10) << "C4's credit in 02";
    EXPECT_EQ(lineas({"1141"}, "02"), -10);
    EXPECT_EQ(lineas({"2190"}, "02"), -100000);
    EXPECT_EQ(lineas({"1142"}), 100000);
    EXPECT_EQ(lineas({"2301"}, "02"), 0);
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

// C4 buys US 1,000.00 at 58.7325 financed in 3 at 5 %, the interest disclosed: US 1,150.00 of
// instalments in 02, carried at the sale's rate. 01 books the 58,732.50 it handed over on 1142.
// 02 books the 67,542.38 owed (1,150.00 x 58.7325 = 67,542.375) on C4's type, its face of 1,150.00
// on 1141 and the rest on the premium 1142, the 58,732.50 it owes 01 on 2190 and the 8,809.88
// between them unearned on 2301. A return of US 268.00 then takes 15,740.31 (268.00 x 58.7325 =
// 15,740.31) off C4's type and off what 02 owes 01, 268.00 of it off 1141, and moves the 34.96
// of interest it credited, 2,053.29 (34.96 x 58.7325 = 2,053.2882), out of 2301 into 4401; 01
// takes the same 15,740.31 off 1142.
TEST_P(CuadreLibrosMesExterna, DollarSaleHandedToTheFinancingCompanyIsBookedThereInPesos)
{
    const qint64 n = ventaExterna({{.cantidad = 1, .precio = 1000.00, .tasa = 0}}, 5, 3, true, hoy, 58.7325);
    ASSERT_GT(n, 0) << mensajesTexto().toStdString();
    EXPECT_EQ(lineas({"1142"}), 5873250) << "what 01 handed over";
    EXPECT_EQ(abiertoCxc({"TF"}, "02"), 6754238) << "C4's rows in 02 at the sale's rate";
    EXPECT_EQ(lineas({"1141"}, "02"), 115000) << "their face";
    EXPECT_EQ(lineas({"1141", "1142"}, "02"), 6754238);
    EXPECT_EQ(lineas({"2301"}, "02"), -880988);
    EXPECT_EQ(lineas({"2190"}, "02"), -5873250);

    ASSERT_TRUE(devolucionExterna(externas_.last(), 0, 268, hoy, "DV of US 268.00")) << mensajesTexto().toStdString();
    EXPECT_EQ(lineas({"1142"}), 5873250 - 1574031);
    EXPECT_EQ(lineas({"1141"}, "02"), 115000 - 26800);
    EXPECT_EQ(lineas({"1141", "1142"}, "02"), 6754238 - 1574031);
    EXPECT_EQ(lineas({"2190"}, "02"), -(5873250 - 1574031));
    EXPECT_EQ(lineas({"2301"}, "02"), -(880988 - 205329));
    EXPECT_EQ(lineas({"4401"}, "02"), -205329);
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

// The dollar sale of US 1,000.00 at 58.7325 in 3 at 5 % handed to 02: a receipt there of its
// first instalment whole, US 383.33 at 60.1234, takes in 23,047.10 (383.33 x 60.1234 =
// 23,047.0987) and takes the instalment off C4's type at the 22,513.93 it was booked at (383.33 x
// 58.7325 = 22,513.9287), the 533.17 between them an exchange difference; the instalment's 50.00
// of interest leaves 2301 at the pesos it was booked at, 2,936.63 (50.00 x 58.7325 = 2,936.625),
// into 4401.
TEST_P(CuadreLibrosMesExterna, DollarReceiptInTheFinancingCompanyEarnsTheInterestAtItsBookedPesos)
{
    const qint64 n = ventaExterna({{.cantidad = 1, .precio = 1000.00, .tasa = 0}}, 5, 3, true, hoy, 58.7325);
    ASSERT_GT(n, 0) << mensajesTexto().toStdString();
    cobrar02(n, 38333, hoy, 60.1234);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(lineas({"1143"}, "02"), 2304710) << "what the receipt took in";
    EXPECT_EQ(lineas({"1141", "1142"}, "02"), 6754238 - 2251393);
    EXPECT_EQ(lineas({"1141", "1142"}, "02"), abiertoCxc({"TF"}, "02"));
    EXPECT_EQ(lineas({"2301"}, "02"), -(880988 - 293663));
    EXPECT_EQ(lineas({"4401"}, "02"), -293663);
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

// The same sale paid whole there, US 1,150.00 at 60.1234: its three instalments' 50.00 each are
// 2,936.625 pesos apiece at 58.7325, but 2301 holds the 8,809.88 the sale booked (67,542.38 less
// the 58,732.50 owed to 01), and that is what leaves it when the last of the interest is earned:
// 2301 ends at 0.00, 4401 at 8,809.88.
TEST_P(CuadreLibrosMesExterna, DollarInstalmentsPaidWholeEarnWhatTheSaleBookedUnearned)
{
    const qint64 n = ventaExterna({{.cantidad = 1, .precio = 1000.00, .tasa = 0}}, 5, 3, true, hoy, 58.7325);
    ASSERT_GT(n, 0) << mensajesTexto().toStdString();
    cobrar02(n, 115000, hoy, 60.1234);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(lineas({"1141", "1142"}, "02"), 0) << "C4 owes nothing";
    EXPECT_EQ(lineas({"2301"}, "02"), 0) << "all the interest earned";
    EXPECT_EQ(lineas({"4401"}, "02"), -880988);
    EXPECT_EQ(prueba::Descuadres(c()), QStringList());
}

QUIMBO_EN_MOTORES(CuadreLibrosMesExterna);

bool CuadreLibrosMes::devolucionExterna(Externa& x, int i, qint64 q, const QDate& fecha, const std::string& donde)
{
    const auto fin = qScopeGuard(entregarA02(x.transparente));
    const FacturaDevolucion fd = LeerFacturaDevolucion(c(), "FP", x.numero, fecha);
    EXPECT_EQ(fd.lineas.size(), x.ls.size()) << "FP-" << x.numero;
    if (fd.lineas.size() != x.ls.size()) return false;
    DevolucionVenta d = cuadre_ventas::Devolucion("DV", "FP", x.numero, "C4", fecha);
    d.lineas << cuadre_ventas::LineaDevuelta(fd.lineas.at(i), q);
    LineaSorteada r = x.ls.at(i);
    r.cantidad = q / 1000.0;
    const qint64 neto = prueba::Totales({r}).neto;
    // What the return credits of the instalments in 02, from the last back, and the part of each
    // credit that is its instalment's interest, taken as a receipt of the same amount takes it.
    struct Credito {
        QString clave;
        qint64 monto, interes;
    };
    QList<Credito> creditos;
    qint64 debe = 0;
    db::Query f(c(), "select pag_codigo, cxc_monto_original, cxc_balance from transacciones_cxc where cia_codigo = '02'"
                     " and tdo_codigo = 'FP' and cxc_codigo = :n and coalesce(pag_codigo, '') <> 'INI'"
                     " order by cxc_item desc");
    f.bind("n", x.numero).open();
    qint64 resta = neto;
    for (const db::Row& fila : f.rows()) {
        const qint64 saldo = EnCentavos(fila.dbl("cxc_balance"));
        debe += std::max<qint64>(saldo, 0);
        if (resta <= 0 || saldo <= 0) continue;
        const qint64 monto = std::min(saldo, resta);
        resta -= monto;
        const QString clave = QString("%1 %2").arg(x.numero).arg(fila.str("pag_codigo").trimmed());
        const qint64 suyo = interesExterna_.value(clave);
        creditos << Credito{clave, monto,
                            InteresDelPago(monto, 0, saldo, EnCentavos(fila.dbl("cxc_monto_original")), suyo,
                                           suyo - interesTomadoExterna_.value(clave))};
    }
    // The window refuses a credit beyond what the sale still owes in 02.
    const bool grabada = GrabarDevolucionVenta(c(), d);
    if (neto - debe > 10) {
        EXPECT_FALSE(grabada) << donde;
        EXPECT_TRUE(mensajesTexto().endsWith("STOP!!! Monto es mayor que el balance de la factura: " +
                                             cuadre_ventas::Formato(debe)))
            << mensajesTexto().toStdString() << " " << donde;
        return false;
    }
    EXPECT_TRUE(grabada) << mensajesTexto().toStdString() << " " << donde;
    if (!grabada) return false;
    {
        db::Transaction t(c());
        EXPECT_EQ(prueba::rechazo([&] { ActualizarDevolucionVenta(c(), d.tdo_codigo, d.numero); }), "") << donde;
        t.commit();
    }
    const qint64 antes = interesTomadoDe(x);
    qint64 interes = 0;
    for (const Credito& k : std::as_const(creditos)) {
        interes += k.interes;
        interesTomadoExterna_[k.clave] += k.interes;
    }
    const qint64 interesPesos = interesEnPesosExterna(x, antes + interes) - interesEnPesosExterna(x, antes);
    // In 02 the whole credit comes off what 02 owes 01 and off C4's account, where what the
    // instalments did not take stays his credit, and the interest it took of them leaves 2301
    // earned; in 01 off what 02 owes it, on the premium 1142 the sale debited.
    // In pesos at the rate the sale was booked at, a foreign sale's face on 1141 and the rest on
    // the type's premium 1142.
    const auto en02 = [&](const QString& cuentas) {
        return prueba::MontoConsulta(c(), "select sum(tdc_debito - tdc_credito) from transacciones_cxc_contable"
                                          " where cia_codigo = '02' and tdo_codigo = 'DV' and cxc_codigo = :n"
                                          " and cat_codigo in ('" + cuentas.split(' ').join("', '") + "')",
                                     {{"n", d.numero}});
    };
    // What the credit takes off the sale in pesos: what its open rows were worth at its rate less
    // what they are worth after, and what they did not take at the same rate.
    qint64 aplicado = 0;
    for (const Credito& k : std::as_const(creditos)) aplicado += k.monto;
    const qint64 pesos =
        AlCambio(debe, x.tasa) - AlCambio(debe - aplicado, x.tasa) + AlCambio(neto - aplicado, x.tasa);
    EXPECT_EQ(-en02("1141 1142"), pesos) << "what the return took off C4's account in 02: " << donde;
    EXPECT_EQ(-en02("1141"), neto) << "its face: " << donde;
    EXPECT_EQ(en02("2190"), pesos) << "what 02 owes 01 less: " << donde;
    EXPECT_EQ(en02("2301"), interesPesos) << "the interest of what it credited, out of 2301: " << donde;
    EXPECT_EQ(-en02("4401"), interesPesos) << "and earned: " << donde;
    EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(tdc_credito - tdc_debito) from facturas_detalle_contable"
                                         " where cia_codigo = '01' and tdo_codigo = 'DV' and fac_codigo = :n"
                                         " and cat_codigo = '1142'",
                                    {{"n", d.numero}}),
              pesos)
        << "what 02 owes 01 less, in 01: " << donde;
    x.quedan[i] -= q;
    x.devuelto += pesos;
    return true;
}

void CuadreLibrosMes::escribirDevolucionExterna()
{
    prueba::Sorteo& s = *s_;
    // Mostly a sale that still owes in 02, whose return credits its instalments; now and then
    // any, which the window may refuse for owing less than the return.
    QList<int> debiendo;
    for (const int i : std::as_const(externasDevolvibles_))
        if (externasConDeuda_.contains(i)) debiendo << i;
    Externa& x = externas_[s.de(!debiendo.isEmpty() && !s.una(4) ? debiendo : externasDevolvibles_)];
    const QDate fecha = std::max(dia_, x.fecha);
    QList<int> conAlgo;
    for (qsizetype i = 0; i < x.quedan.size(); ++i)
        if (x.quedan.at(i) > 0) conAlgo << int(i);
    const int i = s.de(conAlgo);
    const qint64 q = s.una(2) ? x.quedan.at(i) : s.entero(1, int(x.quedan.at(i)));
    LineaSorteada r = x.ls.at(i);
    r.cantidad = q / 1000.0;
    s.anotar(QString("return of FP-%1 handed to 02 on %2, line %3: %4, %5")
                 .arg(x.numero)
                 .arg(fecha.toString("dd/MM/yyyy"))
                 .arg(i + 1)
                 .arg(q / 1000.0, 0, 'f', 3)
                 .arg(DeCentavos(prueba::Totales({r}).neto), 0, 'f', 2));
    const std::string donde =
        QString("QUIMBO_SEMILLA=%1 document %2: %3").arg(semilla_).arg(documento_).arg(s.notas()).toStdString();
    if (!devolucionExterna(x, i, q, fecha, donde)) {
        s.anotar("refused: " + mensajesTexto());
        ++escritos_["devolucion externa rehusada"];
    }
}

qint64 CuadreLibrosMes::interesNoCobradoExterna()
{
    qint64 r = 0;
    for (const Externa& x : std::as_const(externas_)) {
        db::Query q(c(), "select pag_codigo, cxc_balance from transacciones_cxc where cia_codigo = '02'"
                         " and tdo_codigo = 'FP' and cxc_codigo = :n and cxc_estado <> 'R'");
        q.bind("n", x.numero).open();
        qint64 queda = 0;
        for (const db::Row& f : q.rows()) {
            const QString clave = QString("%1 %2").arg(x.numero).arg(f.str("pag_codigo").trimmed());
            if (EnCentavos(f.dbl("cxc_balance")) > 0)
                queda += interesExterna_.value(clave) - interesTomadoExterna_.value(clave);
        }
        // In pesos: what the sale booked unearned less what the interest taken so far is worth.
        const qint64 todo = x.total - x.financiado;
        r += interesEnPesosExterna(x, todo) - interesEnPesosExterna(x, todo - queda);
    }
    return r;
}

qint64 CuadreLibrosMes::interesTomadoDe(const Externa& x) const
{
    qint64 r = 0;
    for (auto it = interesTomadoExterna_.cbegin(); it != interesTomadoExterna_.cend(); ++it)
        if (it.key().section(' ', 0, 0).toLongLong() == x.numero) r += it.value();
    return r;
}

qint64 CuadreLibrosMes::interesEnPesosExterna(const Externa& x, qint64 tomado) const
{
    // All of it is what the sale booked unearned: its total's pesos less what it owes 01.
    if (tomado >= x.total - x.financiado) return AlCambio(x.total, x.tasa) - AlCambio(x.financiado, x.tasa);
    return AlCambio(tomado, x.tasa);
}

void CuadreLibrosMes::mayorizar02()
{
    EnCompania financiera("02");
    generarYMayorizar();
}

qint64 CuadreLibrosMes::mayor02(const QString& cuenta)
{
    return prueba::MontoConsulta(c(), "select sum(coalesce(acc_debito, 0) - coalesce(acc_credito, 0))"
                                      "  from acumulados_cuentas where cia_codigo = '02' and cat_codigo = :c",
                                 {{"c", cuenta}});
}

qint64 CuadreLibrosMes::entregadoExterna() const
{
    qint64 r = 0;
    for (const Externa& x : externas_) r += AlCambio(x.financiado, x.tasa) - x.devuelto;
    return r;
}

}  // namespace cuadre_libros_mes
