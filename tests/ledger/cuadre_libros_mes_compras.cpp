// The books' month (ledger/cuadre_libros_mes.h): the writers of purchasing, stock, payables and
// banks.
#include "ledger/cuadre_libros_mes.h"

#include <cmath>
#include <functional>

#include "banks/posteobancos.h"
#include "banks/transaccionbanco.h"
#include "core/context/globals.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/conteo_reglas.h"
#include "inventory/motorexistencias.h"
#include "inventory/posteoinventario.h"
#include "inventory/precios_reglas.h"
#include "ledger/cuadre_invariantes.h"
#include "payables/posteotransaccionescxp.h"
#include "payables/transaccionescxp.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "purchasing/devolucion_reglas.h"
#include "purchasing/posteocompras.h"
#include "support/rechazo.h"

namespace cuadre_libros_mes {

namespace {

// An output of warehouse 01 of the quantity of the article at the cost the window shows, posted,
// so what comes after takes the last units the warehouse holds.
void sacarAntes(db::Connection& c, prueba::Sorteo& s, const QDate& dia, const QString& art,
                double cantidad, const std::function<QString()>& mensajes)
{
    AjusteInventario a;
    a.tdo_codigo = "SA";
    a.fecha = dia;
    a.alm_codigo = "01";
    a.mon_codigo = gs_mon_codigo;
    a.cdc_codigo = "AJ";
    a.autorizada = "S";
    const std::optional<db::Row> fila = LeerArticuloAlmacen(c, art, "01");
    ASSERT_TRUE(fila.has_value());
    const double costo = num::redondearMonto(CostoSegunMetodo(*fila));
    a.lineas << LineaAjuste{art, "", cantidad, costo, num::redondearMonto(cantidad * costo)};
    s.anotar(QString("output first of %1 of %2 at %3").arg(cantidad, 0, 'f', 3).arg(art).arg(costo, 0, 'f', 2));
    ASSERT_TRUE(GrabarAjusteInventario(c, a, false)) << mensajes().toStdString();
    ASSERT_EQ(prueba::rechazo([&] { ActualizarMovimiento(c, "SA", a.numero); }), "");
}

}  // namespace

void CuadreLibrosMes::escribirRecepcion()
{
    prueba::Sorteo& s = *s_;
    const QList<LineaSorteada> ls = s.lineas(3);
    // One time in three from a supplier received from before, in his currency
    // at another rate: his open credits are taken by the new debt.
    QList<int> previas;
    for (int i : std::as_const(recibidas_))
        if (compras_.at(i).inclusivo == ls.first().incluido) previas << i;
    const Compra* previa = !previas.isEmpty() && s.una(3) ? &compras_.at(s.de(previas)) : nullptr;
    const QString tsu = previa ? previa->tsu : s.una(2) ? "TS" : "TB";
    const QString sup = previa ? previa->sup : proveedorDe(tsu, ls.first().incluido);
    const double tasa = previa ? (previa->mon == "RD" ? 1 : s.otraTasa(previa->tasa))
                               : s.una(3) ? s.tasaCambio() : 1;
    const QString mon = tasa == 1 ? "RD" : "US";
    QList<Linea> lineas;
    QStringList arts;
    for (const LineaSorteada& l : ls) {
        arts << s.de(QStringList{"A1", "A2", "A3"});
        lineas << Linea{.art = arts.last(), .cantidad = l.cantidad, .costo = l.precio,
                        .descuento = l.pdescuento, .gravada = l.tasa != 0,
                        .tasa = double(l.tasa)};
    }
    s.anotar(QString("reception of %1 (%2) %3 at %4: %5")
                 .arg(sup, tsu, mon).arg(tasa, 0, 'f', 4).arg(prueba::Texto(ls)));
    bool conNeto = false;
    for (const LineaSorteada& l : ls) conNeto = conNeto || l.esperado().neto > 0;
    if (!conNeto) {
        Recepcion r = recepcion(sup, lineas, tasa, false, 1);
        // What the refusal is compared with: the supplier drawn for it may be new.
        foto_ = prueba::fotoDatos(c());
        EXPECT_FALSE(GrabarRecepcion(c(), r, false));
        rehusado(kRecepcionSinLineas,
                 mensajesTexto().contains(kRecepcionSinLineas) ? kRecepcionSinLineas : mensajesTexto());
        return;
    }
    const qint64 numero = recibir(sup, lineas, tasa, false, s.entero(1, 3));
    ASSERT_GT(numero, 0);
    ASSERT_EQ(ActualizarCompra(c(), "CO", numero, false), Posteo::Actualizado);
    tasas_[QString("CO-%1").arg(numero)] = tasa;
    compras_ << Compra{"CO", numero, sup, tsu, mon, tasa, ls, arts, false, ls.first().incluido};
}

void CuadreLibrosMes::escribirDesactualizar()
{
    prueba::Sorteo& s = *s_;
    Compra& x = compras_[s.de(recibidas_)];
    s.anotar(QString("CO-%1 unposted and posted again").arg(x.numero));
    // One time in two an output first takes all of an article of it but what the purchase
    // brought in (where the quantities allow it, to the thousandth), so the unposting takes the
    // last units the warehouse holds, at another average than the purchase's.
    if (s.una(2) && !x.arts.isEmpty()) {
        const QString art = s.de(x.arts);
        db::Query q(c(),
                    "select sum(dti_cantidad + coalesce(dti_cantidad_bonificada, 0)) as q"
                    "  from transacciones_inv_detalle"
                    " where tdo_codigo = 'CO' and tri_codigo = :n and art_codigo = :art");
        q.bind("n", x.numero).bind("art", art).open();
        const double trajo = q.dbl("q");
        const double hay = prueba::Existencia(c(), "01", art).cantidad / 10000.0;
        const double antes = std::round((hay - trajo) * 1000) / 1000.0;
        if (antes >= 0.001 && std::abs(hay - trajo - antes) < 0.00005) {
            sacarAntes(c(), s, dia_, art, antes, [&] { return mensajesTexto(); });
            if (HasFatalFailure()) return;
            // What a refused unposting is compared with.
            foto_ = prueba::fotoDatos(c());
        }
    }
    // One paid or noted, or already in a journal entry, stays posted.
    Posteo p = Posteo::Omitido;
    const QString error =
        prueba::rechazo([&] { p = DesactualizarCompra(c(), "CO", x.numero); });
    // Nor one whose goods have left the warehouse since (outputs, transfers, counts).
    const auto sinExistencia = [&](const QString& texto) {
        return error.startsWith(texto.left(texto.indexOf("%1")));
    };
    if (error == kCompraConAplicaciones || error == kCompraEnDiario ||
        sinExistencia(kExistenciaArticulo) || sinExistencia(kValorExistenciaArticulo)) {
        s.anotar("it stays posted: " + error);
        EXPECT_EQ(prueba::fotoDatos(c()), foto_) << "a purchase that stays posted moved";
        return;
    }
    ASSERT_EQ(error, "");
    ASSERT_EQ(p, Posteo::Actualizado);
    // One time in four it is annulled while it waits: its own amounts leave the books, what its
    // unposting booked for the last units it took stays in them (on a cost update AK).
    if (s.una(4)) {
        s.anotar(QString("CO-%1 annulled").arg(x.numero));
        ASSERT_EQ(AnularCompras(c(), {{"CO", x.numero}}), 1);
        x.anulada = true;
        ++escritos_["desactualizada y anulada"];
        return;
    }
    // One time in two it is saved again in the reception window before it is posted again, as
    // the window loads it: the same lines, supplier and rate, its dates, reference and fiscal
    // receipt as stored.
    if (s.una(2)) {
        s.anotar(QString("CO-%1 saved again").arg(x.numero));
        QList<Linea> lineas;
        for (qsizetype i = 0; i < x.ls.size(); ++i) {
            const LineaSorteada& l = x.ls.at(i);
            lineas << Linea{.art = x.arts.at(i), .cantidad = l.cantidad, .costo = l.precio,
                            .descuento = l.pdescuento, .gravada = l.tasa != 0,
                            .tasa = double(l.tasa)};
        }
        Recepcion r = recepcion(x.sup, lineas, x.tasa, false, 1);
        db::Query h(c(), "select tri_fecha, tri_fecha_recepcion, tri_referencia, tri_ncf"
                         "  from transacciones_inv where tdo_codigo = 'CO' and tri_codigo = :n");
        h.bind("n", x.numero).open();
        ASSERT_FALSE(h.isEmpty());
        r.numero = x.numero;
        r.fecha = h.date("tri_fecha");
        r.fechaRecepcion = h.date("tri_fecha_recepcion");
        r.referencia = h.str("tri_referencia").trimmed();
        r.ncf = h.str("tri_ncf").trimmed();
        ASSERT_TRUE(GrabarRecepcion(c(), r, false)) << mensajesTexto().toStdString();
        ++escritos_["desactualizada y grabada de nuevo"];
    }
    ASSERT_EQ(ActualizarCompra(c(), "CO", x.numero, false), Posteo::Actualizado);
    ++escritos_["desactualizada"];
}

void CuadreLibrosMes::escribirDevolucionCompra()
{
    prueba::Sorteo& s = *s_;
    Compra& x = compras_[s.de(recibidas_)];
    const QList<LineaCompraDevolvible> devolvibles = LineasCompraDevolvibles(c(), "CO", x.numero);
    QList<LineaCompraDevolvible> conAlgo;
    for (const LineaCompraDevolvible& y : devolvibles)
        if (y.pendiente() > 0) conAlgo << y;
    if (conAlgo.isEmpty()) return;
    const LineaCompraDevolvible d = s.de(conAlgo);
    LineaDevolucionCompra l = LineaDevolucionDeCompra(d);
    l.cantidad = s.una(2) ? d.pendiente() : std::max(0.001, std::floor(d.pendiente() * 500) / 1000.0);
    // No more than the warehouse still holds of it (counts and returns took some).
    const double hay = prueba::Existencia(c(), "01", l.art_codigo).cantidad / 10000.0;
    if (hay < 0.001) return;
    // Up to the last units the warehouse holds: their whole value leaves with them.
    l.cantidad = std::min(l.cantidad, std::floor(hay * 1000) / 1000.0);
    // One time in three an output first takes all but what goes back (where the quantities
    // allow it, to the thousandth), at the cost the window shows, so the return takes the last
    // units the warehouse holds.
    const double antes = std::round((hay - l.cantidad) * 1000) / 1000.0;
    if (s.una(3) && antes >= 0.001 && std::abs(hay - l.cantidad - antes) < 0.00005)
        sacarAntes(c(), s, dia_, l.art_codigo, antes, [&] { return mensajesTexto(); });
    CalcularLineaDevolucion(l);
    s.anotar(QString("return of %1 of line %2 of CO-%3").arg(l.cantidad, 0, 'f', 3).arg(d.item).arg(x.numero));
    const qint64 dv = grabarDevolucion(x.numero, x.sup, l, dia_);
    ASSERT_GT(dv, 0);
    const QString error = prueba::rechazo([&] { ActualizarDevolucionCompra(c(), "DC", dv); });
    // A cost update that lowered the stock's value below what the return books refuses it,
    // naming the article; it is annulled.
    if (error == kValorExistenciaArticulo.arg(l.art_codigo)) {
        s.anotar("refused: " + error);
        ASSERT_EQ(AnularDevolucionesCompra(c(), {{"DC", dv}}), 1);
        ++escritos_["devolucion compra anulada"];
        return;
    }
    ASSERT_EQ(error, "");
    tasas_[QString("DC-%1").arg(dv)] = x.tasa;
    ++escritos_["devolucion compra"];
}

void CuadreLibrosMes::escribirCargo()
{
    prueba::Sorteo& s = *s_;
    const QString tsu = s.una(2) ? "TS" : "TB";
    const QString sup = proveedorDe(tsu, false);
    const double tasa = s.una(2) ? s.tasaCambio() : 1;
    const QString mon = tasa == 1 ? "RD" : "US";
    // Now and then up to the largest amount a column keeps (in pesos once converted).
    const double importe = !s.una(5) ? s.montoAmplio()
                           : mon == "RD" ? s.montoHastaLimite()
                                         : DeCentavos(EnCentavos(s.montoHastaLimite()) / 100 + 1);
    s.anotar(QString("charge of %1 %2 at %3 of %4").arg(importe, 0, 'f', 2).arg(mon).arg(tasa, 0, 'f', 4).arg(sup));
    TransaccionCxp t = transaccion("CG", sup, importe, mon, tasa);
    t.fecha = dia_;
    const ResultadoGrabarCxp r = GrabarTransaccionCxp(c(), t);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", t.numero), PosteoCxp::Actualizado);
    tasas_[QString("CG-%1").arg(t.numero)] = tasa;
    compras_ << Compra{"CG", t.numero, sup, tsu, mon, tasa, {}, {}, false, false};
}

QList<ReferenciaCxp> CuadreLibrosMes::abiertasDe(const Compra& x)
{
    QList<ReferenciaCxp> r;
    for (const ReferenciaCxp& f : DocumentosPendientesCxp(c(), x.sup))
        if (f.tdo_codigo.trimmed() == x.tdo && f.cxp_codigo == x.numero) r << f;
    return r;
}

void CuadreLibrosMes::escribirDevolucionCxp()
{
    prueba::Sorteo& s = *s_;
    // Goods given back, typed in payables with the purchase returns' type DS (kind DC, as the
    // purchasing types screen stores it, on 5112): part or all of an open row, in the document's
    // currency at its rate or another one.
    const Compra& x = s.de(compras_);
    const QList<ReferenciaCxp> abiertas = abiertasDe(x);
    if (abiertas.isEmpty()) return;
    const ReferenciaCxp fila = s.de(abiertas);
    const double aplica = s.una(3) ? fila.balance : s.monto(0.01, fila.balance);
    const double tasa = x.mon == "RD" ? 1 : s.otraTasa(x.tasa);
    s.anotar(QString("DS of %1 %2 at %3 on %4-%5 %6 owing %7 at %8")
                 .arg(aplica, 0, 'f', 2).arg(x.mon).arg(tasa, 0, 'f', 4).arg(x.tdo).arg(x.numero)
                 .arg(fila.pag_codigo).arg(fila.balance, 0, 'f', 2).arg(x.tasa, 0, 'f', 4));
    TransaccionCxp t = transaccion("DS", x.sup, aplica, x.mon, tasa, {{fila, aplica}});
    t.fecha = dia_;
    const ResultadoGrabarCxp r = GrabarTransaccionCxp(c(), t);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "DS", t.numero), PosteoCxp::Actualizado);
    tasas_[QString("DS-%1").arg(t.numero)] = tasa;
    ++escritos_["devolucion en cxp"];
}

void CuadreLibrosMes::escribirNota()
{
    prueba::Sorteo& s = *s_;
    const Compra& x = s.de(compras_);
    const QList<ReferenciaCxp> abiertas = abiertasDe(x);
    if (abiertas.isEmpty()) return;
    const ReferenciaCxp fila = s.de(abiertas);
    // In the document's currency at its rate or another; a peso note on a dollar
    // document one time in three.
    const bool pesos = x.mon != "RD" && s.una(3);
    const QString mon = pesos ? "RD" : x.mon;
    const double tasa = mon == "RD" ? 1 : s.otraTasa(x.tasa);
    // The line applies an amount of the document's currency; a peso note's net is what that
    // amount was booked at: what the whole document (all its open instalments) was worth before
    // less what it is worth after, so the parts of a document add up to what it was booked at
    // (QUIMBO_SEMILLA=165002 document 109: US 2.28 of 3.33 at 41.0801 are worth
    // 136.80 - 43.13 = 93.67, not 2.28 x 41.0801 = 93.66).
    const double aplica = s.monto(0.01, fila.balance);
    qint64 balance = 0;
    for (const ReferenciaCxp& r : abiertas) balance += EnCentavos(r.balance);
    const double monto = pesos ? DeCentavos(AlCambio(balance, x.tasa) -
                                            AlCambio(balance - EnCentavos(aplica), x.tasa))
                               : aplica;
    s.anotar(QString("NC of %1 %2 at %3 on %4-%5 %6 owing %7 %8 at %9")
                 .arg(monto, 0, 'f', 2).arg(mon).arg(tasa, 0, 'f', 4).arg(x.tdo).arg(x.numero)
                 .arg(fila.pag_codigo).arg(fila.balance, 0, 'f', 2).arg(x.mon).arg(x.tasa, 0, 'f', 4));
    TransaccionCxp t = transaccion("NC", x.sup, monto, mon, tasa, {{fila, aplica}});
    t.fecha = dia_;
    const ResultadoGrabarCxp r = GrabarTransaccionCxp(c(), t);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "NC", t.numero), PosteoCxp::Actualizado);
    tasas_[QString("NC-%1").arg(t.numero)] = tasa;
    ++escritos_[pesos ? "nota en pesos" : "nota"];
}

void CuadreLibrosMes::escribirReclasificacion()
{
    prueba::Sorteo& s = *s_;
    // Of a supplier of type TS: the reclassification type books the new debt on 2105.
    QList<int> deTs;
    for (qsizetype i = 0; i < compras_.size(); ++i)
        if (compras_.at(i).tsu == "TS") deTs << int(i);
    if (deTs.isEmpty()) return;
    const Compra x = compras_.at(s.de(deTs));
    const QList<ReferenciaCxp> abiertas = abiertasDe(x);
    if (abiertas.isEmpty()) return;
    const ReferenciaCxp fila = s.de(abiertas);
    // Part or all of a row, into one to three instalments of a new debt in the document's
    // currency at its rate or another one.
    const double aplica = s.una(2) ? fila.balance : s.monto(0.01, fila.balance);
    const double tasa = x.mon == "RD" ? 1 : s.otraTasa(x.tasa);
    const int cuotas = s.entero(1, 3);
    s.anotar(QString("RC of %1 %2 at %3 on %4-%5 %6 owing %7 at %8 into %9 instalments")
                 .arg(aplica, 0, 'f', 2).arg(x.mon).arg(tasa, 0, 'f', 4).arg(x.tdo).arg(x.numero)
                 .arg(fila.pag_codigo).arg(fila.balance, 0, 'f', 2).arg(x.tasa, 0, 'f', 4).arg(cuotas));
    TransaccionCxp t = transaccion("RC", x.sup, aplica, x.mon, tasa, {{fila, aplica}});
    t.fecha = dia_;
    t.cantidadCuotas = cuotas;
    t.reclasificacion = CuotasReclasificacionCxp(t.referencia, t.fecha, aplica, cuotas);
    const ResultadoGrabarCxp r = GrabarTransaccionCxp(c(), t);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "RC", t.numero), PosteoCxp::Actualizado);
    tasas_[QString("RC-%1").arg(t.numero)] = tasa;
    // The new debt, booked at the reclassification's rate.
    db::Query q(c());
    q.sql("select distinct cxp_codigo from transacciones_cxp where tdo_codigo = 'RP'")
        .sql("   and cxp_concepto = :k")
        .bind("k", QString(kCxpConceptoReclasificacion + "RC-" + QString::number(t.numero)))
        .open();
    ASSERT_EQ(q.rows().size(), 1) << "the reclassified debt";
    const qint64 nueva = q.rows().first().integer("cxp_codigo");
    tasas_[QString("RP-%1").arg(nueva)] = tasa;
    compras_ << Compra{"RP", nueva, x.sup, x.tsu, x.mon, tasa, {}, {}, false, false};
    ++escritos_[tasa == x.tasa ? "reclasificacion" : "reclasificacion a otra tasa"];
}

void CuadreLibrosMes::escribirDeposito()
{
    prueba::Sorteo& s = *s_;
    const double tasa = s.tasaCambio();
    const double monto = s.montoAmplio();
    s.anotar(QString("deposit of US %1 at %2").arg(monto, 0, 'f', 2).arg(tasa, 0, 'f', 4));
    TransaccionBanco t;
    t.ban_codigo = "B1";
    t.cta_numero = "200";
    t.bat_tipo = "DPT";
    t.fecha = dia_;
    t.beneficiario = "DEPOSITO";
    t.concepto = "DEPOSITO";
    t.mon_codigo = "US";
    t.mon_tasa = tasa;
    t.monto = monto;
    proponer(t, false);
    GrabadorTransaccionBanco g;
    ASSERT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), {"B1", "200", "DPT", t.bat_numero}));
    dolares200_ += EnCentavos(monto);
    pesos200_ += AlCambio(EnCentavos(monto), tasa);
}

void CuadreLibrosMes::sacarDolares(qint64 dolares)
{
    // The premium the account's dollars carry, for so many of them: their share of what its
    // pesos hold above its dollars, rounded half away from zero (worked wide: a month of
    // six-digit deposits at 70 overflows 64 bits once multiplied).
    __extension__ typedef __int128 Ancho;
    const Ancho n = Ancho(pesos200_ - dolares200_) * dolares;
    const Ancho q = (2 * (n < 0 ? -n : n) + dolares200_) / (2 * Ancho(dolares200_));
    const qint64 llevado = qint64(n < 0 ? -q : q);
    // Dollars leave at the rate the account carries them at: the pesos of its book over its
    // dollars, in the order the book was written.
    pesos200_ -= dolares + llevado;
    dolares200_ -= dolares;
}

void CuadreLibrosMes::escribirNotaBanco()
{
    prueba::Sorteo& s = *s_;
    // A debit note (the bank's charges, on the concept NB) or a credit note (interest it pays,
    // on IB), entered in the bank window with the lines it proposes; out of the dollar account
    // one time in two, a debit only when it holds the dollars.
    const bool debito = s.una(2);
    const double monto = s.montoAmplio();
    const bool dolar = s.una(2) && (!debito || EnCentavos(monto) <= dolares200_);
    const double tasa = dolar ? s.tasaCambio() : 1;
    TransaccionBanco t;
    t.ban_codigo = "B1";
    t.cta_numero = dolar ? "200" : "100";
    t.bat_tipo = debito ? "DEB" : "CRE";
    t.fecha = dia_;
    t.beneficiario = "BANCO";
    t.concepto = debito ? "CARGOS BANCARIOS" : "INTERESES GANADOS";
    t.cdc_codigo = debito ? "NB" : "IB";
    t.mon_codigo = dolar ? "US" : "RD";
    t.mon_tasa = tasa;
    t.monto = monto;
    s.anotar(QString("%1 of %2 %3 at %4 on account %5")
                 .arg(t.bat_tipo).arg(monto, 0, 'f', 2).arg(t.mon_codigo).arg(tasa, 0, 'f', 4)
                 .arg(t.cta_numero));
    proponer(t, false);
    GrabadorTransaccionBanco g;
    ASSERT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), {"B1", t.cta_numero, t.bat_tipo, t.bat_numero}));
    const qint64 centavos = EnCentavos(monto);
    if (!dolar) {
        banco100_ += debito ? -centavos : centavos;
    } else if (debito) {
        sacarDolares(centavos);
    } else {
        // Dollars come in at the note's rate, as a deposit's.
        dolares200_ += centavos;
        pesos200_ += AlCambio(centavos, tasa);
    }
    ++escritos_[QString(debito ? "nota debito banco" : "nota credito banco") + (dolar ? " en dolares" : "")];
}

void CuadreLibrosMes::escribirPago()
{
    prueba::Sorteo& s = *s_;
    const Compra& x = s.de(compras_);
    // Dollar documents from the dollar account when it holds enough, else pesos.
    const QList<DocumentoBanco> pendientes = pendientesEn(x.sup, x.mon);
    if (pendientes.isEmpty()) return;
    DocumentoBanco d = s.de(pendientes);
    aplicarSorteado(d);
    const bool descuento = d.descuento > 0;
    // A dollar document paid one time in two out of the dollar account, when it holds the
    // dollars the payment applies; a transfer or a check of the register one time in two.
    const bool dolar = x.mon != "RD" && EnCentavos(d.aplicado) <= dolares200_ && s.una(2);
    const QString cta = dolar ? "200" : "100";
    const bool cheque = s.una(2);
    TransaccionBanco t;
    t.ban_codigo = "B1";
    t.cta_numero = cta;
    t.bat_tipo = cheque ? "CHK" : "TRA";
    t.fecha = dia_;
    t.beneficiario_codigo = x.sup;
    t.beneficiario = "SUPLIDOR " + x.sup;
    t.mon_codigo = dolar ? "US" : "RD";
    t.mon_tasa = dolar ? s.otraTasa(x.tasa) : 1;
    t.documentos = {d};
    // Another document of his taken whole by a discount, nothing applied to it.
    for (const DocumentoBanco& o : pendientes)
        if (o.tdo_codigo != d.tdo_codigo || o.cxp_codigo != d.cxp_codigo || o.pag_codigo != d.pag_codigo) {
            if (!s.una(4)) break;
            DocumentoBanco y = o;
            y.aplicado = 0;
            y.descuento = y.pendiente;
            y.balance = 0;
            t.documentos << y;
            s.anotar(QString("%1-%2 %3 taken whole by a discount of %4")
                         .arg(y.tdo_codigo.trimmed()).arg(y.cxp_codigo).arg(y.pag_codigo)
                         .arg(y.descuento, 0, 'f', 2));
            break;
        }
    const qint64 aplicado = EnCentavos(SumaAplicada(t.documentos, t.mon_codigo, t.mon_tasa));
    // A payment in the document's currency pays what it applies; pesos paying a dollar document
    // are typed apart, their difference from what it was booked at an exchange difference.
    const qint64 monto = dolar || x.mon == "RD" ? aplicado : EnCentavos(s.montoTecleado(DeCentavos(aplicado)));
    t.monto = DeCentavos(monto);
    s.anotar(QString("%11 from %1 at %2 of %3 applying %4 and %5 off to %6-%7 (%8 at %9, owing %10)")
                 .arg(cta).arg(t.mon_tasa, 0, 'f', 4).arg(t.monto, 0, 'f', 2)
                 .arg(d.aplicado, 0, 'f', 2).arg(d.descuento, 0, 'f', 2).arg(d.tdo_codigo.trimmed())
                 .arg(d.cxp_codigo).arg(x.mon).arg(x.tasa, 0, 'f', 4).arg(d.pendiente, 0, 'f', 2)
                 .arg(t.bat_tipo));
    proponer(t, cheque);
    GrabadorTransaccionBanco g;
    g.registroCheques = cheque;
    ASSERT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), {"B1", cta, t.bat_tipo, t.bat_numero}));
    if (dolar) {
        sacarDolares(monto);
        ++escritos_["pago en dolares"];
    } else {
        banco100_ -= monto;
    }
    ++escritos_[descuento ? "pago con descuento" : "pago"];
}

void CuadreLibrosMes::escribirPrecios()
{
    prueba::Sorteo& s = *s_;
    // A mass price decrease of 150 %: refused before anything is written.
    s.anotar("prices of A1 lowered 150 %");
    CambioPrecioCosto k;
    k.modo = ModoCambio::Precios;
    k.aumentar = false;
    k.porciento = 150;
    k.criterio.art = "A1";
    k.almacenes = {"01"};
    const QString obtenido = prueba::rechazo([&] {
        ValidarCambioPrecioCosto(k);
        ActualizarPrecioCosto(c(), k);
    });
    rehusado("El porciento a disminuir debe ser menor que 100.", obtenido);
}

void CuadreLibrosMes::escribirConteo()
{
    prueba::Sorteo& s = *s_;
    // A3's sub-line has no inventory account of its own: its stock is carried on the company's
    // 1300, by its receptions and its counts alike.
    const QString art = s.de(QStringList{"A1", "A2", "A3"});
    ConteoFisico k;
    k.toma = 1;
    k.fecha = dia_;
    k.alm_codigo = "01";
    k.selectivo = true;
    const auto [existe, valor] = prueba::Existencia(c(), "01", art);
    LineaConteo l;
    l.art_codigo = art;
    l.cantidad = s.entero(0, 4000) / 1000.0 * std::max<qint64>(1, existe / 10000);
    l.existencia = existe / 10000.0;
    if (rechazo_) {
        // A negative quantity, or one with a decimal more than the column keeps.
        const bool negativa = s.una(2);
        l.cantidad = negativa ? -1 : 1.23456;
        k.lineas = {l};
        s.anotar(QString("count of %1 at %2").arg(art).arg(l.cantidad, 0, 'f', 5));
        const QString obtenido = prueba::rechazo([&] { GrabarConteoFisico(c(), k); });
        rehusado(negativa ? QString("Línea 1: Cantidad no valida.")
                          : (obtenido.startsWith("Línea 1") && obtenido.contains(art) ? obtenido
                                                                                      : "Línea 1: " + art),
                 obtenido);
        return;
    }
    k.lineas = {l};
    s.anotar(QString("count of %1 at %2 (stock %3 worth %4)")
                 .arg(art).arg(l.cantidad, 0, 'f', 3).arg(existe / 10000.0, 0, 'f', 4)
                 .arg(DeCentavos(valor), 0, 'f', 2));
    qint64 numero = 0;
    ASSERT_EQ(prueba::rechazo([&] { numero = GrabarConteoFisico(c(), k); }), "");
    ASSERT_EQ(prueba::rechazo([&] { PostearConteosFisicos(c(), {numero}, 1); }), "");
    ++escritos_["conteo"];
}

}  // namespace cuadre_libros_mes

namespace cuadre_libros_mes {

// A dollar reception with periodic inventory of A3 (on the company's 1300) and A1 (on its
// sub-line's 1301): each account is debited with its goods net of their discount, and each
// article's stock takes in what its account was debited. 16.000 of A3 at 10,685.7350 less 1.5 %
// (170,971.76 less 2,564.58: 168,407.18 dollars) and 2.200 of A1 at 90.0020 less 5 % (198.00 less
// 9.90: 188.10 dollars) at 59.3621 are 9,997,003.86 and 11,166.01 pesos.
TEST_P(CuadreLibrosMes, PeriodicDollarReceptionStocksWhatEachInventoryAccountBooks)
{
    ejecutar("update parametros_con set inventario_periodico = 'S'");
    fecha_ = hoy;
    const qint64 numero =
        recibir(proveedorDe("TS", false),
                {Linea{.art = "A3", .cantidad = 16, .costo = 10685.735, .descuento = 1.5, .gravada = false, .tasa = 0},
                 Linea{.art = "A1", .cantidad = 2.2, .costo = 90.002, .descuento = 5, .gravada = false, .tasa = 0}},
                59.3621);
    ASSERT_GT(numero, 0);
    ASSERT_EQ(ActualizarCompra(c(), "CO", numero, false), Posteo::Actualizado);
    EXPECT_EQ(lineas({"1300"}), 999700386) << "A3's goods on the company's account";
    EXPECT_EQ(lineas({"1301"}), 1116601) << "A1's goods on its sub-line's account";
    EXPECT_EQ(prueba::Existencia(c(), "01", "A3").valor, 999700386) << "A3 in stock";
    EXPECT_EQ(prueba::Existencia(c(), "01", "A1").valor, 1116601) << "A1 in stock";
}

}  // namespace cuadre_libros_mes
