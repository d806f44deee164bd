// The writers' table, receivables around the receipt (see ledger/cuadre_escritores.h): receipts
// voided or rejected before their posting, pre-receipts handed over to the desk, collectors'
// batches rejected, the late-charge generation, payment agreements and the closing snapshot.
#include <gtest/gtest.h>

#include <QMap>
#include <algorithm>
#include <functional>

#include "core/context/globals.h"
#include "ledger/cuadre_invariantes.h"
#include "ledger/generacioncomun.h"
#include "platform/db/query.h"
#include "receivables/cierre_cxc.h"
#include "receivables/cobradores_reglas.h"
#include "receivables/colacxc.h"
#include "receivables/descuentos_reglas.h"
#include "receivables/documentocxc.h"
#include "receivables/facturascxc.h"
#include "receivables/formaspagorecibo.h"
#include "receivables/grabarrecibo.h"
#include "receivables/notascxc.h"
#include "receivables/posteocxc.h"
#include "receivables/procesoscxc.h"
#include "receivables/actualizacioncxc.h"
#include "receivables/recibo_reglas.h"
#include "receivables/recibosnulos.h"
#include "receivables/transaccionescxc.h"
#include "support/cxc_prueba.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"
#include "support/sorteo.h"

namespace {

using prueba::DeCentavos;
using prueba::EnCentavos;

QString pagDe(int i)
{
    return QString("%1").arg(i, 2, 10, QChar('0'));
}

QString textoCentavos(const QList<qint64>& montos)
{
    QList<double> r;
    for (qint64 m : montos) r << DeCentavos(m);
    return prueba::Texto(r);
}

// What the desk counts of a document: its active rows, by currency, in cents.
QMap<QString, qint64> cajaActiva(db::Connection& c, const QString& tdo, qint64 numero)
{
    db::Query q(c);
    q.sql("select mon_codigo, trs_monto from cuadre_caja_detalle")
        .sql(" where tdo_codigo = :t and trs_numero = :n and ccd_estado = 'A'")
        .bind("t", tdo)
        .bind("n", numero)
        .open();
    QMap<QString, qint64> r;
    for (const db::Row& x : q.rows()) r[x.str("mon_codigo").trimmed()] += EnCentavos(x.dbl("trs_monto"));
    return r;
}

// A plain spread worked apart: `monto` over the instalments in order, each taking what it owes
// less its grant (the grant never above what it owes), the grant of every instalment reached.
struct Pago {
    int cuota = 0;
    qint64 aplicado = 0, descuento = 0;
};
QList<Pago> Repartir(qint64 monto, const QList<qint64>& debe, const QList<qint64>& concedido)
{
    QList<Pago> r;
    qint64 resta = monto;
    for (int i = 0; i < debe.size() && resta > 0; ++i) {
        if (debe.at(i) <= 5) continue;  // 0.05 or less counts as paid: not offered
        Pago p;
        p.cuota = i;
        p.descuento = std::min(concedido.value(i), debe.at(i));
        p.aplicado = std::min(debe.at(i) - p.descuento, resta);
        resta -= p.aplicado;
        r << p;
    }
    return r;
}

// The receipts' company (support/cxc_prueba.h) with receipts RI presenting a payment breakdown and
// writing their own entry: cash EF on 1101, cheques CK on 1103, the customer's receivable on
// 1201, other income 4101, sales discounts 4201.
class CuadreCobros : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_mon_codigo = "DOP";
        gi_cxc_codigo = 0;
        prueba::companiaRecibos(c());
        prueba::formasPagoRecibos(c());
        prueba::formaPago(c(), {{"cia_codigo", "01"},
                                {"fpa_codigo", "CK"},
                                {"fpa_descripcion", "CHEQUE"},
                                {"cat_codigo", "1103"},
                                {"fpa_estado", "A"}});
        for (const char* cat : {"1103", "1201", "4101", "4201"})
            prueba::insertarFila(c(), "catalogo_cuentas",
                                 {{"cia_codigo", "01"},
                                  {"cat_codigo", cat},
                                  {"cat_descripcion", QString("CUENTA %1").arg(cat)},
                                  {"cat_tipo", "D"}});
        prueba::siFalta(c(), "parametros_con", {{"cia_codigo", "01"}}, {});
        ejecutar("update parametros_con set cat_descto_ventas = '4201', cat_otros_ingresos = '4101'"
                 " where cia_codigo = '01'");
        ejecutar("update tipos_clientes set cat_codigo = '1201'");
        ejecutar("update tipos_documentos set tdo_presentar_desglose = 'S',"
                 " tdo_ediario_banco = 'E' where tdo_codigo = 'RI'");
        (*mensajes)->setFallback(true);
    }
    QString mensajesTexto() const { return (*mensajes)->texts().join("\n"); }

    // Invoice FT `ft` of the drawn instalments, all due after the receipts (no late charge).
    void factura(qint64 ft, const QList<qint64>& debe)
    {
        for (int i = 0; i < debe.size(); ++i)
            prueba::cuota(c(), {.cxc = ft,
                                .item = i + 1,
                                .pag = pagDe(i + 1),
                                .balance = DeCentavos(debe.at(i)),
                                .vence = QDate(2031, 1, 1).addMonths(i)});
    }
    QStringList saldos(qint64 ft)
    {
        return prueba::Saldos(c(), "transacciones_cxc", {"cxc_item"},
                              {"cxc_balance", "cxc_monto_pagado"},
                              "tdo_codigo = 'FT' and cxc_codigo = " + QString::number(ft));
    }
    ReciboAGrabar recibo(const QString& tdo, qint64 ft, const QList<qint64>& debe,
                         const QList<Pago>& pagos)
    {
        ReciboAGrabar r;
        r.tipo = *LeerTipoDocumentoCxc(c(), "01", tdo);
        r.fecha = QDate(2026, 6, 10);
        r.clt = "C1";
        r.cltNombre = "JUAN PEREZ";
        r.cob = "CO";
        r.ven = "VE";
        r.caj = "01";
        r.turno = "1";
        r.mon = "DOP";
        for (const Pago& p : pagos) {
            LineaRecibo l;
            l.tdo = "FT";
            l.cxc = ft;
            l.pag = pagDe(p.cuota + 1);
            l.vence = QDate(2031, 1, 1).addMonths(p.cuota);
            l.pendiente = DeCentavos(debe.at(p.cuota));
            l.aplicado = DeCentavos(p.aplicado);
            l.descuento = DeCentavos(p.descuento);
            l.balanceActual = DeCentavos(debe.at(p.cuota) - p.aplicado - p.descuento);
            r.lineas << l;
        }
        r.aplicado = r.neto = TotalAplicado(r.lineas);
        return r;
    }
    static FormaPagoRecibo forma(const QString& fpa, qint64 monto)
    {
        FormaPagoRecibo f;
        f.fpa = fpa;
        LeerFormaPagoRecibo(f);
        f.mon = "DOP";
        f.monto = DeCentavos(monto);
        return f;
    }
    // The month's receivable lines the journal generation would take, account by account
    // (debit less credit, in cents): those of posted receipts only.
    QMap<QString, qint64> libro()
    {
        CriterioGeneracionComun k;
        k.ano = "2026";
        k.mes = 6;
        k.modulos = {8, 9, 10};
        const ResumenGrupoComun r = ResumirGrupoComun(c(), GrupoComun::Cxc, k, "01",
                                                      QDate(2026, 6, 1), QDate(2026, 6, 30));
        QMap<QString, qint64> m;
        for (const FilaComun& f : r.filas)
            if (const qint64 v = EnCentavos(f.debito) - EnCentavos(f.credito)) m[f.cat_codigo.trimmed()] += v;
        return m;
    }
    QStringList estados(const QString& tabla, const QString& columna, const QString& tdo, qint64 n,
                        const QString& numero = "cxc_codigo")
    {
        QStringList r;
        db::Query q(c(), "select " + columna + " from " + tabla + " where tdo_codigo = :t and " +
                             numero + " = :n");
        q.bind("t", tdo).bind("n", n).open();
        for (const db::Row& x : q.rows()) r << x.str(columna).trimmed();
        std::sort(r.begin(), r.end());
        r.erase(std::unique(r.begin(), r.end()), r.end());
        return r;
    }
};
QUIMBO_EN_MOTORES(CuadreCobros);

// The row: a receipt of a drawn amount on one to three drawn instalments, the first sometimes
// with a grant below or above what it owes, paid in cash and by cheque and saved pending; then
// voided on the void-receipt screen's save, or rejected on the posting screen, or (one in four)
// posted as the control. A voided or rejected receipt holds nothing in the desk, moves no
// balance, can no longer be posted, gives its grant back and never reaches the month's
// receivable lines, which hold the posted receipts' figures worked apart. One receipt in four
// instead is a number voided with a drawn amount and no receipt behind it. One in eight tries
// to void a posted receipt: refused, nothing written.
TEST_P(CuadreCobros, DrawnPendingReceiptsVoidedOrRejected)
{
    qint64 ft = 0;
    QMap<QString, qint64> enLibro;
    int anulados = 0, rechazados = 0, numeros = 0, posteados = 0, negados = 0, devueltos = 0;
    prueba::Recorrer(15101, 12, [&](prueba::Sorteo& s) {
        ejecutar("update transacciones_cxc set cxc_balance = 0 where tdo_codigo = 'FT'");
        ejecutar("delete from transacciones_cxc_descuento");
        const int camino = s.entero(0, 3);  // 0 a number voided, 1 voided, 2 rejected, 3 posted
        const bool negar = s.rechazo();
        if (camino == 0 && !negar) {
            // A receipt number voided: the amount typed, the void line, nothing else.
            ReciboAGrabar r;
            r.tipo = *LeerTipoDocumentoCxc(c(), "01", "RI");
            r.fecha = QDate(2026, 6, 10);
            r.clt = "C1";
            r.cob = "CO";
            r.ven = "VE";
            r.caj = "01";
            r.mon = "DOP";
            r.concepto = "RECIBO DAÑADO";
            const qint64 monto = EnCentavos(s.montoAmplio());
            r.neto = r.aplicado = DeCentavos(monto);
            LineaRecibo l;
            l.tdo = kLineaNula;
            r.lineas = {l};
            s.anotar(QString("number voided with %1").arg(DeCentavos(monto), 0, 'f', 2));
            ASSERT_TRUE(GrabarReciboNulo(c(), r, false)) << mensajesTexto().toStdString();
            ++numeros;
            EXPECT_EQ(prueba::MontoConsulta(c(), "select cxc_monto_original from transacciones_cxc"
                                                 " where tdo_codigo = 'RI' and cxc_codigo = :n",
                                            {{"n", r.numero}}),
                      monto);
            EXPECT_EQ(prueba::MontoConsulta(c(), "select cxc_balance from transacciones_cxc"
                                                 " where tdo_codigo = 'RI' and cxc_codigo = :n",
                                            {{"n", r.numero}}),
                      0);
            EXPECT_EQ(estados("transacciones_cxc", "cxc_estado", "RI", r.numero), QStringList{"R"});
            EXPECT_EQ(estados("transacciones_cxc_detalle", "tdo_codigo_referencia", "RI", r.numero),
                      QStringList{kLineaNula});
            EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(dcc_monto) from transacciones_cxc_detalle"
                                                 " where tdo_codigo = 'RI' and cxc_codigo = :n",
                                            {{"n", r.numero}}),
                      0);
            EXPECT_TRUE(cajaActiva(c(), "RI", r.numero).isEmpty());
            EXPECT_NE(prueba::rechazo([&] { ActualizarTransaccionCxc(c(), "RI", r.numero); }), "");
            EXPECT_EQ(libro(), enLibro);
            return;
        }

        const qint64 n = ++ft;
        QList<qint64> debe;
        for (int i = 0, k = s.entero(1, 3); i < k; ++i) debe << std::max<qint64>(6, EnCentavos(s.montoAmplio()));
        factura(n, debe);
        QList<qint64> concedido(debe.size(), 0);
        if (s.una(3)) {
            // Below what the first instalment owes, or above all of it.
            concedido[0] = s.una(2) ? s.entero(1, int(debe.first())) : debe.first() + s.entero(1, 100000);
            ASSERT_GT(DistribuirDescuento(c(), "01", "01", "C1", DeCentavos(concedido[0])), 0);
            concedido[0] = std::min(concedido[0], debe.first());  // what the grant spreads on it
        }
        qint64 total = 0;
        for (int i = 0; i < debe.size(); ++i) total += debe.at(i) - concedido.at(i);
        if (total <= 0) return;
        const qint64 monto = s.una(3) ? total : s.entero(1, int(total));
        const QList<Pago> pagos = Repartir(monto, debe, concedido);
        const qint64 cheque = s.una(2) ? s.entero(0, int(monto)) : 0;
        ReciboAGrabar r = recibo("RI", n, debe, pagos);
        r.formasPago = {forma("EF", monto - cheque)};
        if (cheque) r.formasPago << forma("CK", cheque);
        if (monto == cheque) r.formasPago.removeFirst();
        s.anotar(QString("instalments %1, granted %2, paid %3 (%4 by cheque), %5")
                     .arg(textoCentavos(debe))
                     .arg(DeCentavos(concedido.first()), 0, 'f', 2)
                     .arg(DeCentavos(monto), 0, 'f', 2)
                     .arg(DeCentavos(cheque), 0, 'f', 2)
                     .arg(negar ? "voided once posted" : QStringList{"", "voided", "rejected", "posted"}.at(camino)));
        const QStringList antes = saldos(n);
        const auto concedidoAhora = [&] {
            return EnCentavos(LeerDescuentoAutorizado(c(), "01", "01", "C1", "FT", n, "01").capital);
        };
        ASSERT_TRUE(GrabarRecibo(c(), LeerParametrosRecibo(c(), "01", "01", "ANA"), r))
            << mensajesTexto().toStdString();
        QMap<QString, qint64> caja{{"DOP", monto}};
        EXPECT_EQ(cajaActiva(c(), "RI", r.numero), caja);
        if (concedido.first()) {
            EXPECT_EQ(concedidoAhora(), 0) << "the grant taken by the receipt";
        }
        qint64 descuento = 0;
        for (const Pago& p : pagos) descuento += p.descuento;

        if (negar || camino == 3) {
            ASSERT_EQ(ActualizarTransaccionCxc(c(), "RI", r.numero), QString());
            ++posteados;
            enLibro["1101"] += monto - cheque;
            enLibro["1103"] += cheque;
            enLibro["4201"] += descuento;
            enLibro["1201"] -= monto + descuento;
            for (auto it = enLibro.begin(); it != enLibro.end();) it = it.value() ? std::next(it) : enLibro.erase(it);
            if (negar) {
                ReciboAGrabar v = r;
                v.concepto = "ERROR";
                const auto foto = prueba::fotoDatos(c());
                EXPECT_FALSE(GrabarReciboNulo(c(), v, true));
                EXPECT_EQ((*mensajes)->texts().last(),
                          kReciboCancelado + "STOP!!! Esta transacción ha cambiado de Status: A");
                EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused void wrote";
                // Nor rejected once posted.
                EXPECT_EQ(RechazarDocumentosCxc(c(), {{"RI", r.numero}}),
                          QStringList{"RI-" + QString::number(r.numero)});
                EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused rejection wrote";
                ++negados;
            }
        } else if (camino == 1) {
            ReciboAGrabar v = r;
            v.concepto = "ERROR DE DIGITACION";
            ASSERT_TRUE(GrabarReciboNulo(c(), v, false)) << mensajesTexto().toStdString();
            ++anulados;
            EXPECT_EQ(prueba::MontoConsulta(c(), "select cxc_monto_original from transacciones_cxc"
                                                 " where tdo_codigo = 'RI' and cxc_codigo = :n",
                                            {{"n", r.numero}}),
                      monto);
        } else {
            EXPECT_EQ(RechazarDocumentosCxc(c(), {{"RI", r.numero}}), QStringList());
            ++rechazados;
            EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(cxc_monto_original) + sum(d.dcc_monto)"
                                                 " from transacciones_cxc x join transacciones_cxc_detalle d"
                                                 " on d.tdo_codigo = x.tdo_codigo and d.cxc_codigo = x.cxc_codigo"
                                                 " where x.tdo_codigo = 'RI' and x.cxc_codigo = :n",
                                            {{"n", r.numero}}),
                      0)
                << "a rejected receipt's amounts";
        }
        if (camino == 1 || camino == 2) {
            if (!negar) {
                EXPECT_EQ(estados("transacciones_cxc", "cxc_estado", "RI", r.numero), QStringList{"R"});
                EXPECT_EQ(estados("transacciones_cxc_detalle", "dcc_estado", "RI", r.numero), QStringList{"R"});
                EXPECT_TRUE(cajaActiva(c(), "RI", r.numero).isEmpty()) << "the desk";
                EXPECT_NE(prueba::rechazo([&] { ActualizarTransaccionCxc(c(), "RI", r.numero); }), "");
                EXPECT_EQ(saldos(n), antes) << "the balances";
                if (concedido.first()) {
                    EXPECT_EQ(concedidoAhora(), concedido.first()) << "the grant given back";
                    ++devueltos;
                }
            }
        }
        EXPECT_EQ(libro(), enLibro) << "the month's receivable lines";
    });
    EXPECT_GT(anulados, 0);
    EXPECT_GT(rechazados, 0);
    EXPECT_GT(numeros, 0);
    EXPECT_GT(posteados, 0);
    EXPECT_GT(negados, 0);
    EXPECT_GT(devueltos, 0);
    prueba::VerificarEscritos(c());
}

// The row: a pre-receipt of a drawn amount on one to three drawn instalments, saved at the
// counter: it writes its queue rows only, with the lines worked apart, and moves nothing. The desk
// then collects it into a receipt (whose lines are the pre-receipt's, whose money the desk holds
// and whose posting lowers the instalments by them), rejects it, or voids it on the void-receipt
// screen; the queue row closes accordingly. Collecting a pre-receipt that already left the queue is
// refused, nothing written.
TEST_P(CuadreCobros, DrawnPreReceiptsHandedOver)
{
    qint64 ft = 0;
    int cobrados = 0, rechazados = 0, anulados = 0, negados = 0;
    const QStringList cola{"transaccion_cxc_cola", "transaccion_cxc_cola_detalle",
                           "transaccion_cxc_cola_formas_pago", "proceso_ejecutado",
                           "secuencia_documentos_loc", "secuencia_documentos"};
    prueba::Recorrer(15102, 12, [&](prueba::Sorteo& s) {
        ejecutar("update transacciones_cxc set cxc_balance = 0 where tdo_codigo = 'FT'");
        const qint64 n = ++ft;
        QList<qint64> debe;
        for (int i = 0, k = s.entero(1, 3); i < k; ++i) debe << std::max<qint64>(6, EnCentavos(s.montoAmplio()));
        factura(n, debe);
        qint64 total = 0;
        for (qint64 d : debe) total += d;
        const qint64 monto = s.una(3) ? total : s.entero(1, int(total));
        const QList<Pago> pagos = Repartir(monto, debe, {});
        const int camino = s.entero(0, 2);  // collected, rejected, voided
        const bool negar = camino == 0 && s.rechazo(4);
        s.anotar(QString("instalments %1, %2 paid, %3")
                     .arg(textoCentavos(debe))
                     .arg(DeCentavos(monto), 0, 'f', 2)
                     .arg(QStringList{"collected", "rejected", "voided"}.at(camino)));
        const QStringList antes = saldos(n);

        ReciboAGrabar pre = recibo("RI", n, debe, pagos);
        pre.concepto = "ABONO";
        const auto foto = prueba::fotoDatos(c(), cola);
        ASSERT_TRUE(GrabarPreRecibo(c(), pre)) << mensajesTexto().toStdString();
        EXPECT_EQ(prueba::fotoDatos(c(), cola), foto) << "a pre-receipt wrote beyond its queue";
        const auto leido = LeerPreRecibo(c(), "01", "01", "RI", pre.numero);
        ASSERT_TRUE(leido.has_value());
        EXPECT_EQ(leido->estado(), "P");
        QStringList guardadas, esperadas;
        for (const LineaRecibo& l : leido->lineas)
            guardadas << QString("%1 %2").arg(l.pag).arg(EnCentavos(l.aplicado));
        for (const Pago& p : pagos) esperadas << QString("%1 %2").arg(pagDe(p.cuota + 1)).arg(p.aplicado);
        EXPECT_EQ(guardadas, esperadas) << "the pre-receipt's lines";
        EXPECT_EQ(EnCentavos(leido->encabezado.dbl("cxc_monto_original")), monto);

        if (camino == 0) {
            // The desk collects it: the receipt takes the pre-receipt's lines as they are stored.
            ReciboAGrabar r = recibo("RI", n, debe, pagos);
            r.lineas = leido->lineas;
            r.aplicado = r.neto = DeCentavos(monto);
            r.formasPago = {forma("EF", monto)};
            r.tdoCola = "RI";
            r.cxcCola = pre.numero;
            ASSERT_TRUE(GrabarRecibo(c(), LeerParametrosRecibo(c(), "01", "01", "ANA"), r))
                << mensajesTexto().toStdString();
            ++cobrados;
            EXPECT_EQ(cajaActiva(c(), "RI", r.numero), (QMap<QString, qint64>{{"DOP", monto}}));
            if (negar) {
                // Another desk that listed it before collects it again: refused.
                ReciboAGrabar otro = r;
                otro.numero = 0;
                const auto antesOtro = prueba::fotoDatos(c());
                EXPECT_FALSE(GrabarRecibo(c(), LeerParametrosRecibo(c(), "01", "01", "ANA"), otro));
                EXPECT_EQ((*mensajes)->texts().last(), kReciboCancelado + kPreReciboCerrado);
                EXPECT_EQ(prueba::fotoDatos(c()), antesOtro) << "a pre-receipt collected twice";
                ++negados;
            }
            ASSERT_EQ(ActualizarTransaccionCxc(c(), "RI", r.numero), QString());
            for (int i = 0; i < debe.size(); ++i) {
                qint64 quita = 0;
                for (const Pago& p : pagos)
                    if (p.cuota == i) quita += p.aplicado;
                EXPECT_EQ(EnCentavos(prueba::balanceCxc(c(), "FT", n, i + 1)), debe.at(i) - quita)
                    << "instalment " << i + 1;
            }
        } else if (camino == 1) {
            EXPECT_EQ(RechazarPreRecibo(c(), "01", "01", "RI", pre.numero), QString());
            ++rechazados;
            EXPECT_EQ(saldos(n), antes);
        } else {
            ReciboAGrabar v = recibo("RI", n, debe, pagos);
            v.lineas = leido->lineas;
            v.neto = v.aplicado = DeCentavos(monto);
            v.concepto = "NO SE COBRO";
            v.tdoCola = "RI";
            v.cxcCola = pre.numero;
            ASSERT_TRUE(GrabarReciboNulo(c(), v, false)) << mensajesTexto().toStdString();
            ++anulados;
            EXPECT_EQ(estados("transacciones_cxc_detalle", "dcc_estado", "RI", v.numero), QStringList{"R"});
            EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(dcc_monto) from transacciones_cxc_detalle"
                                                 " where tdo_codigo = 'RI' and cxc_codigo = :n",
                                            {{"n", v.numero}}),
                      monto)
                << "the void carries the pre-receipt's lines";
            EXPECT_TRUE(cajaActiva(c(), "RI", v.numero).isEmpty());
            EXPECT_NE(prueba::rechazo([&] { ActualizarTransaccionCxc(c(), "RI", v.numero); }), "");
            EXPECT_EQ(saldos(n), antes);
        }
        const auto despues = LeerPreRecibo(c(), "01", "01", "RI", pre.numero);
        ASSERT_TRUE(despues.has_value());
        EXPECT_EQ(despues->estado(), camino == 1 ? "R" : "A");
    });
    EXPECT_GT(cobrados, 0);
    EXPECT_GT(rechazados, 0);
    EXPECT_GT(anulados, 0);
    EXPECT_GT(negados, 0);
    prueba::VerificarEscritos(c());
}

// The row: late charges generated to a drawn cut-off on one to four open invoice rows of drawn
// balances (one to six digits) and due dates, some carrying interest already paid, at a drawn
// rate and grace: each row overdue past its grace by whole periods of 30 days holds the rate on its
// balance for each of them, worked apart in cents, less what was paid of it as pending; every
// other row (not yet past its grace, dated after the cut-off, pending, of a credit type) is left
// as it was. Generated again, the same. One run in eight has no rate: refused, nothing written.
TEST_P(CuadreCobros, DrawnLateChargesGenerated)
{
    ejecutar("update transacciones_cxc set cxc_balance = 0");
    qint64 ft = 0;
    int cargadas = 0, dejadas = 0, negadas = 0;
    prueba::Recorrer(15103, 12, [&](prueba::Sorteo& s) {
        ejecutar("update transacciones_cxc set cxc_estado = 'X' where cxc_estado = 'A'");
        const QDate corte = QDate(2026, 6, 10).addDays(s.entero(-40, 40));
        const int centesimas = s.entero(1, 1000);  // the rate in hundredths of a percent
        const int gracia = s.entero(0, 30);
        const bool negar = s.rechazo();
        ejecutar("update parametros_cxc set par_cargos_auto = 'S', par_cargos = :p, par_cargos_gracia = :g",
                 {{"p", negar ? 0.0 : centesimas / 100.0}, {"g", gracia}});
        struct Fila {
            qint64 cxc = 0;
            QString tdo = "FT", estado = "A";
            QDate fecha, vence;
            qint64 balance = 0, interes = 0, pagado = 0;
            qint64 cargo = -1;  // what the generation records; -1 left as it was
        };
        QList<Fila> filas;
        QStringList anotado;
        for (int i = 0, k = s.entero(1, 4); i < k; ++i) {
            Fila f;
            f.cxc = ++ft;
            f.fecha = corte.addDays(s.una(6) ? s.entero(1, 20) : -s.entero(0, 400));
            f.vence = corte.addDays(-s.entero(-20, 200));
            f.balance = EnCentavos(s.montoAmplio());
            if (s.una(3)) {
                f.interes = EnCentavos(s.montoAmplio());
                f.pagado = s.entero(0, int(std::min<qint64>(f.interes, 100000000)));
            }
            if (s.una(8)) f.estado = "P";
            if (s.una(8)) f.tdo = "AF";  // a credit in the customer's favour
            const qint64 dias = f.vence.daysTo(corte);
            if (f.tdo == "FT" && f.estado == "A" && f.fecha <= corte && dias > gracia && dias / 30 > 0) {
                const qint64 c = prueba::DividirRedondeando(f.balance * centesimas * (dias / 30), 10000);
                if (c > 0) f.cargo = c;
            }
            prueba::cuota(c(), {.tdo = f.tdo, .cxc = f.cxc, .item = 1, .pag = "01",
                                .balance = DeCentavos(f.balance), .vence = f.vence, .estado = f.estado});
            ejecutar("update transacciones_cxc set cxc_fecha = :f, cxc_interes = :i,"
                     " cxc_interes_pagado = :p, cxc_interes_pendiente = :q"
                     " where tdo_codigo = :t and cxc_codigo = :n",
                     {{"f", f.fecha}, {"i", DeCentavos(f.interes)}, {"p", DeCentavos(f.pagado)},
                      {"q", DeCentavos(f.interes - f.pagado)}, {"t", f.tdo}, {"n", f.cxc}});
            filas << f;
            anotado << QString("%1-%2 %3 dated %4 due %5 owes %6, interest %7 of which %8 paid")
                           .arg(f.tdo)
                           .arg(f.cxc)
                           .arg(f.estado, f.fecha.toString("yyyy-MM-dd"), f.vence.toString("yyyy-MM-dd"))
                           .arg(DeCentavos(f.balance), 0, 'f', 2)
                           .arg(DeCentavos(f.interes), 0, 'f', 2)
                           .arg(DeCentavos(f.pagado), 0, 'f', 2);
        }
        s.anotar(QString("cut-off %1, %2 % after %3 days: %4")
                     .arg(corte.toString("yyyy-MM-dd"))
                     .arg(negar ? 0.0 : centesimas / 100.0, 0, 'f', 2)
                     .arg(gracia)
                     .arg(anotado.join("; ")));
        CriterioGeneracionCargos k;
        k.fechaHasta = corte;
        const QDate hoy(2026, 6, 10);
        ejecutar("update companias set cia_fecha_mora = :f where cia_codigo = '01'", {{"f", QDate(2026, 1, 1)}});
        if (negar) {
            const auto foto = prueba::fotoDatos(c());
            EXPECT_EQ(prueba::rechazo([&] { GenerarCargosCxc(c(), k, true, hoy); }), kCargosPorcientoCero);
            EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused generation wrote";
            ++negadas;
            return;
        }
        int esperadas = 0;
        for (const Fila& f : filas) esperadas += f.cargo >= 0;
        for (int vez = 0; vez < 2; ++vez) {
            int hechas = -1;
            const QString r = prueba::rechazo([&] { hechas = GenerarCargosCxc(c(), k, true, hoy); });
            bool alguna = false;
            for (const Fila& f : filas) alguna = alguna || (f.tdo == "FT" && f.estado == "A" && f.fecha <= corte);
            if (!alguna) {
                EXPECT_EQ(r, "No se encontraron registros.");
                return;
            }
            ASSERT_EQ(r, "");
            EXPECT_EQ(hechas, esperadas);
            for (const Fila& f : filas) {
                db::Query q(c(), "select cxc_interes, cxc_interes_pagado, cxc_interes_pendiente, cxc_balance"
                                 " from transacciones_cxc where tdo_codigo = :t and cxc_codigo = :n");
                q.bind("t", f.tdo).bind("n", f.cxc).open();
                const qint64 interes = f.cargo >= 0 ? f.cargo : f.interes;
                const qint64 pendiente = f.cargo >= 0 ? std::max<qint64>(f.cargo - f.pagado, 0) : f.interes - f.pagado;
                EXPECT_EQ(QString("%1/%2/%3/%4")
                              .arg(EnCentavos(q.dbl("cxc_interes")))
                              .arg(EnCentavos(q.dbl("cxc_interes_pagado")))
                              .arg(EnCentavos(q.dbl("cxc_interes_pendiente")))
                              .arg(EnCentavos(q.dbl("cxc_balance"))),
                          QString("%1/%2/%3/%4").arg(interes).arg(f.pagado).arg(pendiente).arg(f.balance))
                    << f.tdo.toStdString() << "-" << f.cxc << " interest/paid/pending/balance, run " << vez + 1;
            }
        }
        for (const Fila& f : filas) (f.cargo >= 0 ? cargadas : dejadas)++;
        EXPECT_EQ(db::Query(c(), "select cia_fecha_mora from companias where cia_codigo = '01'")
                      .open()
                      .date("cia_fecha_mora"),
                  hoy);
    });
    EXPECT_GT(cargadas, 0);
    EXPECT_GT(dejadas, 0);
    EXPECT_GT(negadas, 0);
    prueba::VerificarEscritos(c());
}

}  // namespace
