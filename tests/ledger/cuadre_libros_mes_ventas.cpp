// The books' month (ledger/cuadre_libros_mes.h): the writers of selling and receivables.
#include "ledger/cuadre_libros_mes.h"

#include <algorithm>
#include <cmath>

#include "core/context/globals.h"
#include "invoicing/devoluciones_reglas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteodevolucion.h"
#include "invoicing_variants/facturasti_reglas.h"
#include "invoicing/posteofactura.h"
#include "ledger/cuadre_invariantes.h"
#include "ledger/cuadre_ventas.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "receivables/cobradores_reglas.h"
#include "receivables/descuentos_reglas.h"
#include "receivables/facturascxc.h"
#include "receivables/grabarrecibo.h"
#include "receivables/posteocxc.h"
#include "receivables/recibo_reglas.h"
#include "receivables/transaccionescxc.h"
#include "support/rechazo.h"

namespace cuadre_libros_mes {

const Venta* CuadreLibrosMes::ventaEnPesos()
{
    QList<int> enPesos;
    for (int i : std::as_const(conDeuda_))
        if (ventas_.at(i).mon == "RD") enPesos << i;
    return enPesos.isEmpty() ? nullptr : &ventas_.at(s_->de(enPesos));
}

void CuadreLibrosMes::escribirFactura()
{
    prueba::Sorteo& s = *s_;
    const QString clt = s.de(QStringList{"C1", "C2", "C3"});
    QList<LineaSorteada> ls = s.lineasDeUnaTasa(3);
    // Lines of a few thousandths at a few pesos one time in five: their tax rounds to a cent or
    // to nothing.
    if (s.una(5))
        for (LineaSorteada& l : ls) {
            l.cantidad = s.entero(1, 99) / 1000.0;
            l.precio = s.entero(100, 9999) / 1000.0;
        }
    const qint64 antesDeInteres = prueba::Totales(ls).neto;
    // Cash, credit, or financed in instalments that carry interest (in the lines' prices).
    const QString tdo = antesDeInteres >= 1000 && s.una(4) ? "FP" : s.una(3) ? "FC" : "FR";
    // Goods given away on a sale not financed: one time in eight all of it at 100 % (a sale of
    // 0.00), one time in eight one of its lines.
    if (tdo != "FP" && s.una(4)) {
        const bool todas = s.una(2);
        const int gratis = s.entero(0, int(ls.size()) - 1);
        for (qsizetype i = 0; i < ls.size(); ++i)
            if (todas || i == gratis) ls[i].pdescuento = 100;
        ++escritos_[todas ? "factura regalada" : "linea regalada"];
    }
    // Three credit sales in four of the customer of type TD (1104, its premium 1105) are in
    // dollars, at par one time in four, financed ones too.
    const bool dolar = clt == "C2" && (tdo == "FR" || tdo == "FP") && !s.una(4);
    const double tasa = dolar ? s.tasaOUno() : 1;
    const qint64 inicial = tdo == "FP" && s.una(2) ? s.entero(1, int(antesDeInteres / 2)) : 0;
    const int cuotas = s.cuotas();
    const double interes = s.entero(1, 20) / 2.0;
    const cuadre_ventas::Financiacion fi =
        tdo == "FP" ? cuadre_ventas::Financiar(ls, inicial, interes, cuotas) : cuadre_ventas::Financiacion{};
    const qint64 neto = prueba::Totales(ls).neto;
    ContextoLineas k;
    k.credito = tdo != "FC";
    k.interesEnPrecio = tdo == "FP";
    factura::Factura f = facturaDe(tdo, ls, k);
    for (qsizetype i = 0; i < f.lineas.size(); ++i) {
        factura::Linea& l = f.lineas[i];
        articuloV1(l);
        if (tdo == "FP") {
            l.dfa_precio_sin_interes = fi.sinInteres.at(i).precio;
            l.dfa_proporcion_inicial = fi.precios.at(i).inicialUnidad;
        }
    }
    f.encabezado.fac_fecha = dia_;
    f.encabezado.clt_codigo = clt;
    if (dolar) {
        f.encabezado.mon_codigo = "US";
        f.encabezado.mon_tasa = tasa;
    }
    e = estado();
    if (tdo == "FC") f.formasPago = {factura::FormaPago{1, "EF", f.encabezado.fac_neto}};
    if (tdo == "FP") {
        const QDate primera = dia_.addMonths(1);
        cuadre_ventas::EstadoPlan(e, true, interes, cuotas, inicial, neto, primera, primera.day());
    }
    s.anotar(QString("%1 of %2 %3%4%5")
                 .arg(tdo, clt, prueba::Texto(ls),
                      dolar ? QString(" in US at %1").arg(tasa, 0, 'f', 4) : QString(),
                      tdo != "FP" ? QString()
                                  : QString(", initial %1 in %2 at %3 %")
                                        .arg(DeCentavos(inicial), 0, 'f', 2)
                                        .arg(cuotas)
                                        .arg(interes)));
    EXPECT_EQ(EnCentavos(f.encabezado.fac_neto), neto) << "what the window offered: " << s.notas().toStdString();
    GrabacionFactura g;
    g.verificarExistencias = k;
    ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();
    db::Transaction t(c());
    ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), tdo, f.clave.fac_codigo); }), "");
    t.commit();
    Venta v{tdo, f.clave.fac_codigo, clt, dia_, ls, {}, neto, 0, inicial, dolar ? "US" : "RD", tasa};
    for (const LineaSorteada& l : ls) v.quedan << std::llround(l.cantidad * 1000);
    ventas_ << v;
    if (dolar && inicial > 0) {
        // The cashier took the initial in the invoice's dollars: the desk holds them, the cash
        // account their pesos at the invoice's rate.
        dolaresCaja_ += inicial;
        pesosDolaresCaja_ += AlCambio(inicial, tasa);
        ++escritos_["inicial en dolares"];
    }
    if (tdo == "FP") {
        anotarInteresPropio(tdo, f.clave.fac_codigo);
        ++escritos_["factura financiada"];
    }
    if (dolar) ++escritos_["factura en dolares"];
}

void CuadreLibrosMes::escribirDevolucionVenta()
{
    prueba::Sorteo& s = *s_;
    // The refused case: a sale with nothing left, or a line asked for more than it has left.
    Venta& v = ventas_[s.de(rechazo_ && !devueltas_.isEmpty() && s.una(2) ? devueltas_ : devolvibles_)];
    // Not before the sale.
    const QDate fecha = std::max(dia_, v.fecha);
    const FacturaDevolucion fd = LeerFacturaDevolucion(c(), v.tdo, v.numero, fecha);
    ASSERT_EQ(fd.lineas.size(), v.ls.size()) << v.tdo.toStdString() << "-" << v.numero;
    // What the window offers of each line is what the month has left of it.
    QList<qint64> ofrecido;
    for (const LineaFacturaDevolucion& lf : fd.lineas) ofrecido << std::llround(lf.disponible() * 1000);
    EXPECT_EQ(ofrecido, v.quedan) << "what the return window offers of each line of " << v.tdo.toStdString() << "-"
                                  << v.numero << ": QUIMBO_SEMILLA=" << semilla_ << " document " << documento_;
    const bool nada = std::all_of(v.quedan.cbegin(), v.quedan.cend(), [](qint64 q) { return q == 0; });
    QList<int> conAlgo, todas;
    for (qsizetype i = 0; i < v.quedan.size(); ++i) {
        todas << int(i);
        if (v.quedan.at(i) > 0) conAlgo << int(i);
    }
    const int demas = rechazo_ && !nada ? s.de(todas) : -1;
    DevolucionVenta d = cuadre_ventas::Devolucion(v.credito() ? "DV" : "DE", v.tdo, v.numero, v.clt, fecha);
    QList<LineaSorteada> esperadas;
    QList<qint64> tomadas(v.quedan.size(), 0);
    QStringList anotado;
    const int ultima = conAlgo.isEmpty() ? -1 : conAlgo.last();
    for (qsizetype i = 0; i < v.quedan.size(); ++i) {
        const qint64 queda = v.quedan.at(i);
        qint64 q = 0;
        if (i == demas) {
            q = queda + s.entero(1, 1000);
        } else if (nada) {
            q = i == 0 ? 1 : 0;  // one thousandth of a sale with nothing left
        } else if (queda > 0 && demas < 0) {
            const int forma = s.entero(0, 2);
            if (forma == 0 || (i == ultima && esperadas.isEmpty())) q = queda;
            else if (forma == 1 && queda > 1) q = s.entero(1, int(queda - 1));
        }
        if (!q) continue;
        d.lineas << cuadre_ventas::LineaDevuelta(fd.lineas.at(i), q);
        LineaSorteada r = v.ls.at(i);
        r.cantidad = q / 1000.0;
        esperadas << r;
        tomadas[i] = q;
        anotado << QString("line %1: %2").arg(i + 1).arg(q / 1000.0, 0, 'f', 3);
    }
    ASSERT_FALSE(esperadas.isEmpty());
    const qint64 neto = prueba::Totales(esperadas).neto;
    s.anotar(QString("return of %1-%2 (%3 of %4) on %5, %6: %7")
                 .arg(v.tdo).arg(v.numero).arg(v.clt).arg(fecha.toString("dd/MM/yyyy"))
                 .arg(v.mon).arg(anotado.join(", ")).arg(DeCentavos(neto), 0, 'f', 2));
    // What the window refuses, in the order it looks: a sale with no line left (returned before),
    // a line asked beyond what it has left, a credit return beyond what the sale still owes with
    // its initial payment, a financed sale's return below its initial payment. A sale of 0.00,
    // its lines given away, comes back at 0.00 while its lines have quantity left.
    const qint64 debe = prueba::MontoConsulta(c(), "select sum(cxc_balance) from transacciones_cxc"
                                                   " where tdo_codigo = :t and cxc_codigo = :n and cxc_estado = 'A'",
                                              {{"t", v.tdo}, {"n", v.numero}});
    QString rehusa;
    if (nada)
        rehusa = kFacturaDevuelta;
    else if (demas >= 0)
        rehusa = "La cantidad a devolver del artículo " + fd.lineas.at(demas).art_codigo +
                 " es mayor que la disponible en la factura: " +
                 cuadre_ventas::Formato(prueba::DividirRedondeando(v.quedan.at(demas), 10));
    else if (v.credito() && neto - (debe + v.inicial) > 10)
        rehusa = "STOP!!! Monto es mayor que el balance de la factura: " + cuadre_ventas::Formato(debe + v.inicial);
    else if (v.inicial > 0 && neto < v.inicial)
        rehusa = "STOP. El monto del inicial es mayor que el total de la devolución!!!";
    const bool grabada = GrabarDevolucionVenta(c(), d);
    if (!rehusa.isEmpty()) {
        const QString texto = mensajesTexto();
        rehusado(rehusa, !grabada && texto.endsWith(rehusa) ? rehusa : texto);
        if (!grabada) return;
    } else if (!grabada) {
        ADD_FAILURE() << "QUIMBO_SEMILLA=" << semilla_ << " document " << documento_ << ": a return refused: "
                      << mensajesTexto().toStdString() << "; " << s.notas().toStdString();
        return;
    }
    {
        db::Transaction t(c());
        ASSERT_EQ(prueba::rechazo([&] { ActualizarDevolucionVenta(c(), d.tdo_codigo, d.numero); }), "");
        t.commit();
    }
    // What it gives back is what those quantities were sold for.
    EXPECT_EQ(prueba::MontoConsulta(c(), "select dev_neto from devoluciones_ventas where tdo_codigo = :t and dev_codigo = :n",
                                    {{"t", d.tdo_codigo}, {"n", d.numero}}),
              neto)
        << "QUIMBO_SEMILLA=" << semilla_ << " document " << documento_ << ": " << s.notas().toStdString();
    for (qsizetype i = 0; i < v.quedan.size(); ++i) v.quedan[i] -= tomadas.at(i);
    v.devuelto += neto;
    if (!v.credito() && v.mon == "US") {
        // A dollar cash sale is refunded in its dollars at desk 01, at the pesos they came in at.
        dolaresCaja_ -= neto;
        pesosDolaresCaja_ -= AlCambio(neto, v.tasa);
        ++escritos_["devolucion contado en dolares"];
    }
    ++escritos_[v.credito() ? "devolucion credito" : "devolucion contado"];
    if (v.tdo == "FD") ++escritos_["devolucion venta caja"];
}

void CuadreLibrosMes::escribirRecibo()
{
    prueba::Sorteo& s = *s_;
    // An agreement's instalments now and then, by a draw of its own so the sales' receipts keep
    // the draws they had.
    if (!rechazo_ && !acuerdosConDeuda_.isEmpty() &&
        (conDeuda_.isEmpty() || prueba::Sorteo(semilla_, 4000000 + documento_).una(2))) {
        escribirReciboAcuerdo();
        return;
    }
    const Venta& v = ventas_.at(s.de(conDeuda_));
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    const QList<FilaBalance> filas =
        BalanceRecibo(c(), p, "01", "01", v.clt, dia_, false, {}, v.tdo, v.numero);
    ASSERT_FALSE(filas.isEmpty()) << v.tdo.toStdString() << "-" << v.numero;
    qint64 ofrecido = 0;
    for (const FilaBalance& f : filas) ofrecido += EnCentavos(f.pendiente);
    ReciboAGrabar r = cuadre_ventas::Recibo(c(), v.clt, "CLIENTE " + v.clt, dia_);
    // A dollar receivable is collected in dollars, at the rate it was booked at or another; one
    // time in three a receipt in pesos is tried on it and refused, naming it (it would take its
    // pesos off the dollar row one for one). A receipt paying more than is owed is tried in the
    // sale's currency: one in pesos is refused for its currency first.
    const bool enPesos = !rechazo_ && v.mon == "US" && s.una(3);
    // One peso receivable in five is tried with a receipt in dollars, refused naming it likewise
    // (it would take the dollars off the peso row one for one).
    const bool enDolares = !rechazo_ && v.mon != "US" && s.una(5);
    if (v.mon == "US" && !enPesos) {
        r.mon = "US";
        r.tasa = s.otraTasa(v.tasa);
    }
    if (rechazo_) {
        cuadre_ventas::Sobreaplicar(r, v.tdo, v.numero, filas.first(), s.entero(1, 5000));
        s.anotar(QString("receipt of %1-%2 paying more than it owes").arg(v.tdo).arg(v.numero));
        EXPECT_FALSE(GrabarRecibo(c(), p, r));
        const QString texto = TextoSobreaplicado({QString::number(v.numero)});
        rehusado(texto, mensajesTexto().contains(texto) ? texto : mensajesTexto());
        return;
    }
    if (enPesos) {
        const qint64 pesos = s.entero(1, int(std::min<qint64>(ofrecido, 2000000000)));
        s.anotar(QString("receipt of RD %1 on %2-%3 of %4 owing US %5").arg(DeCentavos(pesos), 0, 'f', 2)
                     .arg(v.tdo).arg(v.numero).arg(v.clt).arg(DeCentavos(ofrecido), 0, 'f', 2));
        cuadre_ventas::Pagar(c(), r, pesos, filas);
        foto_ = prueba::fotoDatos(c());
        EXPECT_FALSE(GrabarRecibo(c(), p, r));
        const QString texto = TextoOtraMonedaRecibo(v.tdo, v.numero, "US");
        rehusado(texto, mensajesTexto().contains(texto) ? texto : mensajesTexto());
        ++escritos_["recibo en pesos de dolares"];
        return;
    }
    if (enDolares) {
        r.mon = "US";
        r.tasa = s.tasaCambio();
        const qint64 dolares = s.entero(1, int(std::min<qint64>(ofrecido, 2000000000)));
        s.anotar(QString("receipt of US %1 at %2 on %3-%4 of %5 owing RD %6").arg(DeCentavos(dolares), 0, 'f', 2)
                     .arg(r.tasa, 0, 'f', 4).arg(v.tdo).arg(v.numero).arg(v.clt).arg(DeCentavos(ofrecido), 0, 'f', 2));
        cuadre_ventas::Pagar(c(), r, dolares, filas);
        foto_ = prueba::fotoDatos(c());
        const bool grabado = GrabarRecibo(c(), p, r);
        const QString texto = TextoOtraMonedaRecibo(v.tdo, v.numero, gs_mon_codigo);
        rehusado(texto, !grabado && mensajesTexto().contains(texto) ? texto : mensajesTexto());
        if (!grabado) {
            ++escritos_["recibo en dolares de pesos"];
            return;
        }
        // Saved regardless: posted, the tie-outs show what it stores.
        ASSERT_EQ(ActualizarTransaccionCxc(c(), "RI", r.numero), QString());
        dolaresCaja_ += dolares;
        pesosDolaresCaja_ += AlCambio(dolares, r.tasa);
        return;
    }
    const qint64 monto = s.una(2) ? ofrecido : s.entero(1, int(std::min<qint64>(ofrecido, 2000000000)));
    s.anotar(QString("receipt of %1 %6 at %7 on %2-%3 of %4 owing %5 (booked at %8)")
                 .arg(DeCentavos(monto), 0, 'f', 2).arg(v.tdo).arg(v.numero).arg(v.clt)
                 .arg(DeCentavos(ofrecido), 0, 'f', 2).arg(r.mon).arg(r.tasa, 0, 'f', 4).arg(v.tasa, 0, 'f', 4));
    cuadre_ventas::Pagar(c(), r, monto, filas);
    ASSERT_TRUE(GrabarRecibo(c(), p, r)) << mensajesTexto().toStdString();
    ASSERT_EQ(ActualizarTransaccionCxc(c(), "RI", r.numero), QString());
    if (r.mon == "US") {
        // The cashier took the dollars at desk 01: the cash account holds their pesos at the
        // receipt's rate.
        dolaresCaja_ += monto;
        pesosDolaresCaja_ += AlCambio(monto, r.tasa);
    }
    if (v.mon == "US") ++escritos_["recibo en dolares"];
}

// A credit sale in dollars still owing, drawn one time in `veces` when there is one; none
// otherwise.
const Venta* CuadreLibrosMes::ventaEnDolares(int veces)
{
    QList<int> enDolares;
    for (int i : std::as_const(conDeuda_))
        if (ventas_.at(i).mon == "US") enDolares << i;
    return enDolares.isEmpty() || !s_->una(veces) ? nullptr : &ventas_.at(s_->de(enDolares));
}

FacturaCxcAGrabar Acuerdo(const QString& tdo, qint64 numero, const QString& clt, qint64 monto, int cuotas,
                         const QDate& fecha)
{
    CondicionesPlanCxc k;
    k.principal = DeCentavos(monto);
    k.cuotas = cuotas;
    k.fecha = fecha;
    const PlanCxc plan = CalcularPlanCxc(k);
    FacturaCxcAGrabar d;
    d.acuerdo = true;
    d.tdo = "AC";
    d.fecha = fecha;
    d.clt = clt;
    d.cob = "CO";
    d.concepto = "ACUERDO";
    d.tdoReferencia = tdo;
    d.cxcReferencia = numero;
    d.monto = DeCentavos(monto);
    d.cantidadCuotas = cuotas;
    d.montoCuotas = plan.cuotas.isEmpty() ? 0 : plan.cuotas.first().monto;
    int pos = 0;
    for (const CuotaPlanCxc& q : plan.cuotas) {
        ++pos;
        if (EnCentavos(q.monto) > 0) d.cuotas.append({pos, q.numero, q.vence, QString(), q.monto});
    }
    return d;
}

void CuadreLibrosMes::escribirAcuerdo()
{
    prueba::Sorteo& s = *s_;
    // One time in four over a dollar debt: refused naming it (the agreement writes pesos at 1).
    const Venta* dolar = ventaEnDolares(4);
    const Venta* en = dolar ? dolar : ventaEnPesos();
    if (!en) return;
    const Venta& v = *en;
    const qint64 debe = prueba::MontoConsulta(
        c(), "select sum(cxc_balance) from transacciones_cxc where tdo_codigo = :t"
             " and cxc_codigo = :n",
        {{"t", v.tdo}, {"n", v.numero}});
    // For more than it owes (a surcharge) or for less (a part forgiven).
    const qint64 monto = s.una(2) ? debe + s.entero(1, int(std::min<qint64>(debe, 100000000)))
                                  : s.entero(std::max<int>(1, int(debe / 2)), int(debe));
    const int cuotas = s.entero(1, 12);
    s.anotar(QString("agreement of %1 over %2-%3 of %4 owing %7 %5 in %6")
                 .arg(DeCentavos(monto), 0, 'f', 2).arg(v.tdo).arg(v.numero).arg(v.clt)
                 .arg(DeCentavos(debe), 0, 'f', 2).arg(cuotas).arg(v.mon));
    FacturaCxcAGrabar d = Acuerdo(v.tdo, v.numero, v.clt, monto, cuotas, dia_);
    const auto r = VerificarFacturaCxc(c(), d);
    ASSERT_FALSE(r) << r->mensaje.toStdString();
    if (dolar) {
        foto_ = prueba::fotoDatos(c());
        const bool grabado = GrabarFacturaCxc(c(), d);
        const QString texto = TextoAcuerdoOtraMoneda(v.tdo, v.numero, "US");
        rehusado(texto, !grabado && mensajesTexto().endsWith(texto) ? texto : mensajesTexto());
        if (!grabado) {
            ++escritos_["acuerdo en dolares"];
            return;
        }
        // Saved regardless: posted below, the tie-outs show what it stores.
    } else {
        ASSERT_TRUE(GrabarFacturaCxc(c(), d)) << mensajesTexto().toStdString();
    }
    ASSERT_TRUE(ActualizarFacturaCxc(c(), "AC", d.numero)) << mensajesTexto().toStdString();
    anotarInteresPropio("AC", d.numero);
    if (!dolar) acuerdos_ << Venta{.tdo = "AC", .numero = d.numero, .clt = v.clt, .fecha = dia_, .neto = monto};
    // What it adds over what the sale owed is its interest, spread over its instalments.
    db::Query q(c());
    q.sql("select pag_codigo, coalesce(cxc_interes, 0) as interes from transacciones_cxc")
        .sql(" where tdo_codigo = 'AC' and cxc_codigo = :n")
        .bind("n", d.numero)
        .open();
    qint64 interes = 0;
    for (const db::Row& f : q.rows()) {
        const qint64 i = EnCentavos(f.dbl("interes"));
        interesAcuerdos_[QString("%1 %2").arg(d.numero).arg(f.str("pag_codigo").trimmed())] = i;
        interes += i;
    }
    if (interes > 0) ++escritos_["acuerdo con interes"];
    EXPECT_EQ(interes, std::max<qint64>(monto - debe, 0))
        << "the agreement's interest: QUIMBO_SEMILLA=" << semilla_ << " document " << documento_ << ": "
        << s.notas().toStdString();
}

void CuadreLibrosMes::escribirLote()
{
    prueba::Sorteo& s = *s_;
    // One time in four on a dollar debt: refused naming it (a batch is money in pesos and would
    // take them off the dollar row one for one).
    const Venta* dolar = ventaEnDolares(4);
    const Venta* en = dolar ? dolar : ventaEnPesos();
    if (!en) return;
    const Venta& v = *en;
    db::Query q(c());
    q.sql("select cxc_item, pag_codigo, cxc_balance from transacciones_cxc")
        .sql(" where tdo_codigo = :t and cxc_codigo = :n and cxc_balance > 0 order by cxc_item")
        .bind("t", v.tdo)
        .bind("n", v.numero)
        .open();
    ASSERT_FALSE(q.isEmpty());
    const qint64 debe = EnCentavos(q.rows().first().dbl("cxc_balance"));
    LineaLoteCobrador l;
    l.manual = QString::number(documento_ + 1);
    l.clt = v.clt;
    l.tdo = v.tdo;
    l.cxc = v.numero;
    l.pag = q.rows().first().str("pag_codigo");
    const qint64 aplicado = s.una(2) ? debe : s.entero(1, int(std::min<qint64>(debe, 2000000000)));
    l.aplicado = DeCentavos(aplicado);
    l.fpa = "EF";
    s.anotar(QString("batch paying RD %1 of %2-%3 of %4 owing %6 %5")
                 .arg(l.aplicado, 0, 'f', 2).arg(v.tdo).arg(v.numero).arg(v.clt)
                 .arg(DeCentavos(debe), 0, 'f', 2).arg(v.mon));
    LoteCobrador b;
    b.tdo = "LC";
    b.fecha = dia_;
    b.cob = "CO";
    b.cobNombre = "COBRADOR CO";
    b.concepto = "RUTA";
    b.caj = "01";
    b.turno = "1";
    b.filas = {l};
    const auto error = VerificarLoteCobrador(c(), b);
    if (dolar) {
        foto_ = prueba::fotoDatos(c());
        const QString texto = TextoOtraMonedaRecibo(v.tdo, v.numero, "US");
        rehusado(texto, error ? error->mensaje : QString("accepted"));
        if (error) {
            ++escritos_["lote en dolares"];
            return;
        }
        // Accepted regardless: saved and posted, the tie-outs show what it stores.
    } else {
        ASSERT_FALSE(error) << error->mensaje.toStdString();
    }
    ASSERT_TRUE(GrabarLoteCobrador(c(), b)) << mensajesTexto().toStdString();
    const QString e2 = prueba::rechazo(
        [&] { ActualizarLoteCobrador(c(), LeerCuentasLoteCobrador(c()), "LC", b.numero); });
    ASSERT_EQ(e2, "");
}

}  // namespace cuadre_libros_mes
