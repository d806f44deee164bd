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

// ---------------------------------------------------------------- collectors' batches rejected

// The collectors' company (support/cxc_prueba.h): batches RC posted into receipts RI.
class CuadreLotesRechazados : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_mon_codigo = "DOP";
        prueba::companiaCobradores(c());
        (*mensajes)->setFallback(true);
    }
};
QUIMBO_EN_MOTORES(CuadreLotesRechazados);

// The row: a batch of one to three customers' paper receipts on instalments of one to six
// digits, each paid in full or in part, some with a discount or a late charge, in cash or by
// card; saved (the desk holds its money form by form) and then rejected, or one in four posted
// as the control. A rejected batch holds nothing in the desk, moves no instalment, writes no
// receipt and can no longer be posted; a posted one lowers the instalments by what was worked
// apart and can no longer be rejected (one in eight tries: refused, nothing written).
TEST_P(CuadreLotesRechazados, DrawnBatchesRejectedOrPosted)
{
    qint64 factura = 0;
    int rechazados = 0, posteados = 0, negados = 0;
    prueba::Recorrer(15106, 12, [&](prueba::Sorteo& s) {
        struct Cuota {
            qint64 ft = 0;
            qint64 debe = 0, aplicado = 0, descuento = 0;
        };
        QList<Cuota> cuotas;
        QList<LineaLoteCobrador> filas;
        QMap<QString, qint64> porForma;
        QStringList clientes{"C1", "C2", "C3"}, anotado;
        for (int k = 0, n = s.entero(1, 3); k < n; ++k) {
            const QString clt = clientes.takeAt(s.entero(0, int(clientes.size()) - 1));
            Cuota q{++factura, std::max<qint64>(2, EnCentavos(s.montoAmplio()))};
            prueba::cuota(c(), {.cxc = q.ft, .item = 1, .pag = "01", .balance = DeCentavos(q.debe),
                                .vence = QDate(2031, 1, 1), .clt = clt});
            if (s.una(3)) q.descuento = s.entero(1, int(std::min<qint64>(q.debe - 1, 100000000)));
            q.aplicado = s.una(2) ? q.debe - q.descuento : s.entero(1, int(q.debe - q.descuento));
            const qint64 cargo = s.una(3) ? EnCentavos(s.montoAmplio()) : 0;
            LineaLoteCobrador l;
            l.manual = QString::number(q.ft);
            l.clt = clt;
            l.tdo = "FT";
            l.cxc = q.ft;
            l.pag = "01";
            l.aplicado = DeCentavos(q.aplicado);
            l.descuento = DeCentavos(q.descuento);
            l.cargo = DeCentavos(cargo);
            l.fpa = s.una(2) ? "TC" : "EF";
            filas << l;
            cuotas << q;
            porForma[l.fpa] += q.aplicado + cargo;
            anotado << QString("%1 FT-%2 owes %3: %4 paid, %5 off, %6 charge, %7")
                           .arg(clt)
                           .arg(q.ft)
                           .arg(DeCentavos(q.debe), 0, 'f', 2)
                           .arg(DeCentavos(q.aplicado), 0, 'f', 2)
                           .arg(DeCentavos(q.descuento), 0, 'f', 2)
                           .arg(DeCentavos(cargo), 0, 'f', 2)
                           .arg(l.fpa);
        }
        const bool postear = s.una(4);
        const bool negar = postear && s.rechazo();
        anotado << (postear ? "posted" : "rejected");
        s.anotar(anotado.join("; "));
        qint64 total = 0;
        for (qint64 v : porForma) total += v;

        LoteCobrador l;
        l.tdo = "RC";
        l.fecha = QDate(2026, 6, 10);
        l.cob = "CO";
        l.cobNombre = "PEDRO";
        l.concepto = "RUTA";
        l.caj = "01";
        l.turno = "3";
        l.filas = filas;
        ASSERT_FALSE(VerificarLoteCobrador(c(), l));
        const auto saldosFt = [&] {
            return prueba::Saldos(c(), "transacciones_cxc", {"cxc_codigo", "cxc_item"}, {"cxc_balance"},
                                  "tdo_codigo = 'FT'");
        };
        const QStringList antes = saldosFt();
        const qint64 recibos = contar("transacciones_cxc", "tdo_codigo = 'RI'");
        ASSERT_TRUE(GrabarLoteCobrador(c(), l)) << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ(cajaActiva(c(), "RC", l.numero), (QMap<QString, qint64>{{"DOP", total}}));
        for (auto it = porForma.cbegin(); it != porForma.cend(); ++it)
            EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(trs_monto) from cuadre_caja_detalle"
                                                 " where tdo_codigo = 'RC' and trs_numero = :n and fpa_codigo = :f",
                                            {{"n", l.numero}, {"f", it.key()}}),
                      it.value())
                << it.key().toStdString();

        if (!postear) {
            EXPECT_EQ(RechazarLotesCobrador(c(), {{"RC", l.numero}}), QStringList());
            ++rechazados;
            const QString donde = "where tdo_codigo = 'RC' and cre_codigo = " + QString::number(l.numero);
            EXPECT_EQ(db::Query(c(), "select cre_estado from cobrador_recibo " + donde).open().str("cre_estado").trimmed(), "R");
            EXPECT_EQ(contar("cobrador_recibo_detalle", donde.mid(6) + " and crd_estado <> 'R'"), 0);
            EXPECT_TRUE(cajaActiva(c(), "RC", l.numero).isEmpty()) << "the desk";
            EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(trs_monto) from cuadre_caja_detalle"
                                                 " where tdo_codigo = 'RC' and trs_numero = :n",
                                            {{"n", l.numero}}),
                      0);
            EXPECT_NE(prueba::rechazo([&] { ActualizarLoteCobrador(c(), LeerCuentasLoteCobrador(c()), "RC", l.numero); }),
                      "");
            EXPECT_EQ(saldosFt(), antes) << "the instalments";
            EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI'"), recibos) << "no receipt";
            return;
        }
        ActualizarLoteCobrador(c(), LeerCuentasLoteCobrador(c()), "RC", l.numero);
        ++posteados;
        for (const Cuota& q : cuotas)
            EXPECT_EQ(EnCentavos(prueba::balanceCxc(c(), "FT", q.ft, 1)), q.debe - q.aplicado - q.descuento)
                << "FT-" << q.ft;
        EXPECT_EQ(cajaActiva(c(), "RC", l.numero), (QMap<QString, qint64>{{"DOP", total}}));
        if (negar) {
            const auto foto = prueba::fotoDatos(c());
            EXPECT_EQ(RechazarLotesCobrador(c(), {{"RC", l.numero}}), QStringList{"RC-" + QString::number(l.numero)});
            EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a posted batch rejected";
            ++negados;
        }
    });
    EXPECT_GT(rechazados, 0);
    EXPECT_GT(posteados, 0);
    EXPECT_GT(negados, 0);
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- payment agreements

// Agreements AC over invoices FT, the credit note NC that closes them, customer C1.
class CuadreAcuerdos : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_mon_codigo = "DOP";
        prueba::tiposCxc(c());
        prueba::tipoDocumento(c(), {.tdo = "AC", .tipo = "FT"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where cia_codigo = '01'");
        prueba::clienteCompleto(c(), {.clt = "C1"});
        ejecutar("insert into parametros_cxc (cia_codigo) select '01' where not exists "
                 "(select 1 from parametros_cxc where cia_codigo = '01')");
        ejecutar("update parametros_cxc set tdo_acuerdo_pago = 'AC', tdo_nc = 'NC' where cia_codigo = '01'");
        (*mensajes)->setFallback(true);
    }
};
QUIMBO_EN_MOTORES(CuadreAcuerdos);

// The row: an invoice of one to four instalments of one to six digits, one in four left with
// 0.50 or less; an agreement of what it owes or a drawn amount more, less a drawn initial, over a
// drawn number of instalments planned as the window's "Calcular" plans them (the regular amount
// worked apart, the last the rest; instalments of nothing are not saved). Saved, then posted:
// the new rows are the plan, the credit note cancels exactly the instalments above 0.50, which go
// to 0, the small ones stay; or one in four rejected: nothing moves. One in eight is offered a
// plan that misses the amount by more than the window lets pass: refused, nothing written.
TEST_P(CuadreAcuerdos, DrawnAgreementsPostedOrRejected)
{
    qint64 factura = 0;
    int posteados = 0, rechazados = 0, negados = 0, pequenas = 0;
    prueba::Recorrer(15107, 12, [&](prueba::Sorteo& s) {
        const qint64 ft = ++factura;
        QList<qint64> debe;
        qint64 abierto = 0;
        for (int i = 0, n = s.entero(1, 4); i < n; ++i) {
            debe << (s.una(4) ? s.entero(1, 50) : std::max<qint64>(51, EnCentavos(s.montoAmplio())));
            if (debe.last() > 50) abierto += debe.last();
            prueba::cuota(c(), {.cxc = ft, .item = i + 1, .pag = pagDe(i + 1), .balance = DeCentavos(debe.last()),
                                .vence = QDate(2026, 7, 1).addMonths(i)});
        }
        if (!abierto) return;
        const qint64 monto = abierto + (s.una(3) ? s.entero(1, int(std::min<qint64>(abierto, 100000000))) : 0);
        const qint64 inicial = s.una(3) ? s.entero(0, int(std::min<qint64>(monto - 1, 100000000))) : 0;
        const int cuotas = s.entero(1, 36);
        const qint64 resto = monto - inicial;
        // The window's plan worked apart: the regular amount to the cent (half away from zero,
        // less when the others would pass the rest), the last what is left.
        qint64 regular = (2 * resto + cuotas) / (2 * cuotas);
        if (regular * (cuotas - 1) > resto) regular = resto / cuotas;
        QList<qint64> plan(cuotas, regular);
        plan.last() = resto - regular * (cuotas - 1);
        const bool rechazar = s.una(4);
        const bool negar = s.rechazo();
        s.anotar(QString("instalments %1; agreed %2, initial %3, in %4%5")
                     .arg(textoCentavos(debe))
                     .arg(DeCentavos(monto), 0, 'f', 2)
                     .arg(DeCentavos(inicial), 0, 'f', 2)
                     .arg(cuotas)
                     .arg(negar ? ", a plan off the amount" : rechazar ? ", rejected" : ""));

        CondicionesPlanCxc k;
        k.principal = DeCentavos(resto);
        k.cuotas = cuotas;
        k.fecha = QDate(2026, 6, 10);
        const PlanCxc p = CalcularPlanCxc(k);
        QList<qint64> calculado;
        for (const CuotaPlanCxc& q : p.cuotas) calculado << EnCentavos(q.monto);
        EXPECT_EQ(calculado, plan) << "the window's plan";
        FacturaCxcAGrabar d;
        d.acuerdo = true;
        d.tdo = "AC";
        d.fecha = k.fecha;
        d.clt = "C1";
        d.cob = "CO";
        d.concepto = "ACUERDO";
        d.tdoReferencia = "FT";
        d.cxcReferencia = ft;
        d.monto = DeCentavos(monto);
        d.inicial = DeCentavos(inicial);
        d.cantidadCuotas = cuotas;
        d.montoCuotas = DeCentavos(regular);
        QList<qint64> guardar;
        int pos = 0;
        for (const CuotaPlanCxc& q : p.cuotas) {
            ++pos;
            if (EnCentavos(q.monto) <= 0) continue;  // the grid keeps rows with an amount only
            d.cuotas.append({pos, q.numero, q.vence, QString(), q.monto});
            guardar << EnCentavos(q.monto);
        }
        if (negar) {
            if (d.cuotas.isEmpty()) return;
            d.cuotas.last().monto = DeCentavos(EnCentavos(d.cuotas.last().monto) + s.entero(101, 100000));
            const auto foto = prueba::fotoDatos(c());
            const auto r = VerificarFacturaCxc(c(), d);
            ASSERT_TRUE(r.has_value());
            EXPECT_EQ(r->mensaje, "La sumatoria de las cuotas es diferente del monto.");
            if (!r) GrabarFacturaCxc(c(), d);
            EXPECT_EQ(prueba::fotoDatos(c()), foto);
            ++negados;
            return;
        }
        ASSERT_FALSE(VerificarFacturaCxc(c(), d)) << VerificarFacturaCxc(c(), d)->mensaje.toStdString();
        ASSERT_TRUE(GrabarFacturaCxc(c(), d)) << (*mensajes)->texts().join("\n").toStdString();
        const QStringList antes = prueba::Saldos(c(), "transacciones_cxc", {"cxc_item"}, {"cxc_balance"},
                                                 "tdo_codigo = 'FT' and cxc_codigo = " + QString::number(ft));
        const qint64 notas = contar("transacciones_cxc", "tdo_codigo = 'NC'");
        if (rechazar) {
            EXPECT_EQ(RechazarFacturasCxc(c(), {{"AC", d.numero}}), QStringList());
            ++rechazados;
            EXPECT_FALSE(ActualizarFacturaCxc(c(), "AC", d.numero)) << "a rejected agreement posted";
            EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'AC' and cxc_codigo = " + QString::number(d.numero)), 0);
            EXPECT_EQ(prueba::Saldos(c(), "transacciones_cxc", {"cxc_item"}, {"cxc_balance"},
                                     "tdo_codigo = 'FT' and cxc_codigo = " + QString::number(ft)),
                      antes);
            return;
        }
        ASSERT_TRUE(ActualizarFacturaCxc(c(), "AC", d.numero));
        ++posteados;
        QList<qint64> filas;
        db::Query q(c(), "select cxc_balance, cxc_monto_original, cxc_estado from transacciones_cxc"
                         " where tdo_codigo = 'AC' and cxc_codigo = :n order by cxc_item");
        q.bind("n", d.numero).open();
        for (const db::Row& x : q.rows()) {
            filas << EnCentavos(x.dbl("cxc_balance"));
            EXPECT_EQ(EnCentavos(x.dbl("cxc_monto_original")), filas.last());
            EXPECT_EQ(x.str("cxc_estado").trimmed(), "A");
        }
        EXPECT_EQ(filas, guardar) << "the agreement's instalments";
        // The credit note: the open instalments, each its balance; they go to 0, the small stay.
        EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'NC'"), notas + 1);
        const qint64 nc = db::Query(c(), "select max(cxc_codigo) as n from transacciones_cxc where tdo_codigo = 'NC'")
                              .open()
                              .integer("n");
        EXPECT_EQ(prueba::MontoConsulta(c(), "select cxc_monto_original from transacciones_cxc"
                                             " where tdo_codigo = 'NC' and cxc_codigo = :n",
                                        {{"n", nc}}),
                  abierto);
        QStringList lineas, esperadas;
        db::Query l(c(), "select pag_codigo_referencia, dcc_monto from transacciones_cxc_detalle"
                         " where tdo_codigo = 'NC' and cxc_codigo = :n order by dcc_item");
        l.bind("n", nc).open();
        for (const db::Row& x : l.rows())
            lineas << QString("%1 %2").arg(x.str("pag_codigo_referencia").trimmed()).arg(EnCentavos(x.dbl("dcc_monto")));
        for (int i = 0; i < debe.size(); ++i) {
            if (debe.at(i) > 50) esperadas << QString("%1 %2").arg(pagDe(i + 1)).arg(debe.at(i));
            EXPECT_EQ(EnCentavos(prueba::balanceCxc(c(), "FT", ft, i + 1)), debe.at(i) > 50 ? 0 : debe.at(i))
                << "instalment " << i + 1;
            pequenas += debe.at(i) <= 50;
        }
        EXPECT_EQ(lineas, esperadas) << "the credit note's lines";
        EXPECT_FALSE(ActualizarFacturaCxc(c(), "AC", d.numero)) << "posted twice";
        EXPECT_EQ(RechazarFacturasCxc(c(), {{"AC", d.numero}}), QStringList{"AC-" + QString::number(d.numero)});
    });
    EXPECT_GT(posteados, 0);
    EXPECT_GT(rechazados, 0);
    EXPECT_GT(negados, 0);
    EXPECT_GT(pequenas, 0);
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- the closing snapshot

// The documents' company (support/cxc_prueba.h): notes NC and ND saved pending and posted.
class CuadreCierreCxc : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_mon_codigo = "DOP";
        prueba::companiaDocumentosCxc(c());
        (*mensajes)->setFallback(true);
    }
};
QUIMBO_EN_MOTORES(CuadreCierreCxc);

// The row: an invoice of one to three instalments of one to six digits dated before a drawn
// cut-off (one in six after it), then one to four credit and debit notes dated before or after
// the cut-off, each line applying a drawn part of what is owed, some with a discount, some with a
// late charge and a discount taken off it; saved and posted. The closing at the cut-off then
// stores each instalment with the balance it held at the cut-off, worked apart (what the notes
// dated up to it moved, as their posting moves it), when above 0.50; the invoice dated after the
// cut-off not at all. Closed again, the same rows once. One run in eight is a cut-off before any
// document: refused, the earlier snapshot kept.
TEST_P(CuadreCierreCxc, DrawnClosingSnapshots)
{
    qint64 factura = 0;
    int conCargo = 0, despues = 0, guardadas = 0, negados = 0;
    const TipoDocumentoCxc nc = *LeerTipoDocumentoCxc(c(), "01", "NC");
    const TipoDocumentoCxc nd = *LeerTipoDocumentoCxc(c(), "01", "ND");
    prueba::Recorrer(15108, 10, [&](prueba::Sorteo& s) {
        const QDate corte = QDate(2026, 5, 31).addDays(s.entero(-20, 20));
        if (s.rechazo()) {
            const QDate antes = QDate(2001, 1, 1);
            const auto foto = prueba::fotoDatos(c());
            EXPECT_EQ(prueba::rechazo([&] { CerrarCuentasPorCobrar(c(), antes); }), "No se encontraron registros.");
            EXPECT_EQ(prueba::fotoDatos(c()), foto);
            ++negados;
            s.anotar("a cut-off before everything");
            return;
        }
        const qint64 ft = ++factura;
        const bool facturaDespues = s.una(6);
        const QDate fechaFactura = facturaDespues ? corte.addDays(s.entero(1, 10)) : corte.addDays(-s.entero(0, 60));
        QList<qint64> ahora, alCorte;
        for (int i = 0, n = s.entero(1, 3); i < n; ++i) {
            ahora << std::max<qint64>(2, EnCentavos(s.montoAmplio()));
            prueba::cuota(c(), {.cxc = ft, .item = i + 1, .pag = pagDe(i + 1), .balance = DeCentavos(ahora.last()),
                                .vence = QDate(2031, 1, 1).addMonths(i)});
        }
        ejecutar("update transacciones_cxc set cxc_fecha = :f where tdo_codigo = 'FT' and cxc_codigo = :n",
                 {{"f", fechaFactura}, {"n", ft}});
        alCorte = ahora;
        QStringList anotado{QString("FT-%1 dated %2 owes %3").arg(ft).arg(fechaFactura.toString("yyyy-MM-dd"), textoCentavos(ahora))};
        for (int k = 0, m = s.entero(1, 4); k < m; ++k) {
            const bool credito = !s.una(3);
            const QDate fecha = s.una(2) ? corte.addDays(s.entero(1, 20)) : corte.addDays(-s.entero(0, 20));
            if (fecha < fechaFactura) continue;
            const TipoDocumentoCxc& tipo = credito ? nc : nd;
            QList<LineaNotaCxc> lineas;
            QList<qint64> mueve(ahora.size(), 0);
            qint64 neto = 0;
            QStringList texto;
            for (int i = 0; i < ahora.size(); ++i) {
                if (credito && ahora.at(i) < 2) continue;
                if (s.una(3)) continue;
                qint64 a = credito ? s.entero(1, int(std::min<qint64>(ahora.at(i) - 1, 100000000)))
                                   : EnCentavos(s.montoAmplio());
                qint64 m_ = 0, d = 0;
                if (s.una(3)) m_ = EnCentavos(s.montoAmplio());
                if (s.una(3)) {
                    // With a charge the discount comes off it; without, a credit's discount
                    // takes more of the instalment (never past it).
                    if (m_) d = s.entero(1, int(std::min<qint64>(m_, 100000000)));
                    else if (credito && ahora.at(i) - a > 0) d = s.entero(1, int(std::min<qint64>(ahora.at(i) - a, 100000000)));
                }
                if (!credito && !m_) d = 0;
                LineaNotaCxc l;
                l.tdo = "FT";
                l.cxc = ft;
                l.pag = pagDe(i + 1);
                l.vence = QDate(2031, 1, 1).addMonths(i);
                l.pendiente = DeCentavos(ahora.at(i));
                l.aplicado = DeCentavos(a);
                l.cargo = DeCentavos(m_);
                l.descuento = DeCentavos(d);
                l.balanceActual = BalanceActualNotaCxc(tipo, l);
                lineas << l;
                // What posting moves the instalment by, worked apart.
                mueve[i] = credito ? -(m_ && d ? a : a + d) : (m_ ? a + m_ - d : a);
                neto += m_ ? a + m_ - d : a;
                conCargo += m_ > 0;
                texto << QString("%1 %2 (charge %3, off %4)").arg(l.pag).arg(DeCentavos(a), 0, 'f', 2)
                             .arg(DeCentavos(m_), 0, 'f', 2).arg(DeCentavos(d), 0, 'f', 2);
            }
            if (lineas.isEmpty() || neto <= 0) continue;
            anotado << QString("%1 dated %2: %3").arg(credito ? "NC" : "ND", fecha.toString("yyyy-MM-dd"), texto.join(", "));
            NotaCxcAGrabar d;
            d.tipo = tipo;
            d.fecha = d.vence = fecha;
            d.clt = "C1";
            d.cltNombre = "JUAN PEREZ";
            d.cob = "CO";
            d.ven = "VE";
            d.concepto = "NOTA";
            d.mon = "DOP";
            d.neto = DeCentavos(neto);
            d.lineas = lineas;
            ASSERT_TRUE(GrabarNotaCxc(c(), d, false)) << (*mensajes)->texts().join("\n").toStdString() << " "
                                                      << anotado.join("; ").toStdString();
            ASSERT_EQ(ActualizarTransaccionCxc(c(), tipo.tdo_codigo, d.numero), QString());
            for (int i = 0; i < ahora.size(); ++i) {
                ahora[i] += mueve.at(i);
                EXPECT_EQ(EnCentavos(prueba::balanceCxc(c(), "FT", ft, i + 1)), ahora.at(i)) << "posted, instalment " << i + 1;
                if (fecha <= corte) alCorte[i] += mueve.at(i);
            }
            despues += fecha > corte;
        }
        s.anotar(QString("cut-off %1; ").arg(corte.toString("yyyy-MM-dd")) + anotado.join("; "));
        for (int vez = 0; vez < 2; ++vez) {
            ASSERT_EQ(prueba::rechazo([&] { CerrarCuentasPorCobrar(c(), corte); }), "");
            QStringList guardado, esperado;
            db::Query q(c(), "select pag_codigo, cxc_balance from transacciones_cxc_historico"
                             " where tdo_codigo = 'FT' and cxc_codigo = :n and fecha_cierre = :f order by cxc_item");
            q.bind("n", ft).bind("f", corte).open();
            for (const db::Row& x : q.rows())
                guardado << QString("%1 %2").arg(x.str("pag_codigo").trimmed()).arg(EnCentavos(x.dbl("cxc_balance")));
            if (!facturaDespues)
                for (int i = 0; i < alCorte.size(); ++i)
                    if (alCorte.at(i) > 50) esperado << QString("%1 %2").arg(pagDe(i + 1)).arg(alCorte.at(i));
            EXPECT_EQ(guardado, esperado) << "the snapshot at the cut-off, closing " << vez + 1;
            guardadas += esperado.size();
        }
    });
    EXPECT_GT(conCargo, 0);
    EXPECT_GT(despues, 0);
    EXPECT_GT(guardadas, 0);
    EXPECT_GT(negados, 0);
    prueba::VerificarEscritos(c());
}

// Found by the row above: notes dated after the cut-off are undone as their posting moved the
// instalment: a debit note with a late charge raised it by the charge too, a credit note whose
// discount came off a charge lowered it by the applied amount alone.
TEST_P(CuadreCierreCxc, FoundLaterNotesWithChargesAreUndoneAsPosted)
{
    prueba::cuota(c(), {.cxc = 1, .item = 1, .pag = "01", .balance = 1000, .vence = QDate(2031, 1, 1)});
    ejecutar("update transacciones_cxc set cxc_fecha = :f where tdo_codigo = 'FT'", {{"f", QDate(2026, 5, 20)}});
    struct Nota {
        const char* tdo;
        double aplicado, cargo, descuento;
    };
    for (const Nota& k : {Nota{"ND", 100, 20, 0}, Nota{"NC", 50, 10, 10}, Nota{"NC", 30, 0, 5}}) {
        NotaCxcAGrabar d;
        d.tipo = *LeerTipoDocumentoCxc(c(), "01", k.tdo);
        d.fecha = d.vence = QDate(2026, 6, 5);
        d.clt = "C1";
        d.cltNombre = "JUAN PEREZ";
        d.cob = "CO";
        d.ven = "VE";
        d.concepto = "NOTA";
        d.mon = "DOP";
        LineaNotaCxc l;
        l.tdo = "FT";
        l.cxc = 1;
        l.pag = "01";
        l.pendiente = prueba::balanceCxc(c(), "FT", 1, 1);
        l.aplicado = k.aplicado;
        l.cargo = k.cargo;
        l.descuento = k.descuento;
        l.balanceActual = BalanceActualNotaCxc(d.tipo, l);
        d.lineas = {l};
        d.neto = AplicadoNotaCxc(d.lineas);
        ASSERT_TRUE(GrabarNotaCxc(c(), d, false)) << (*mensajes)->texts().join("\n").toStdString();
        ASSERT_EQ(ActualizarTransaccionCxc(c(), k.tdo, d.numero), QString());
    }
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 1035);  // + 120 - 50 - 35
    ASSERT_EQ(CerrarCuentasPorCobrar(c(), QDate(2026, 5, 31)), 1);
    EXPECT_DOUBLE_EQ(db::Query(c(), "select cxc_balance from transacciones_cxc_historico where tdo_codigo = 'FT'")
                         .open()
                         .dbl("cxc_balance"),
                     1000);
}

}  // namespace
