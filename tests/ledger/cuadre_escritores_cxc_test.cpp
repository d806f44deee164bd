// The writers' table, receivables (see ledger/cuadre_escritores.h): receipts applied to
// instalments and paid in two currencies, and the change of a posted receipt's payment forms.
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <algorithm>

#include "core/context/globals.h"
#include "ledger/cuadre_invariantes.h"
#include "platform/db/query.h"
#include "receivables/cobradores_reglas.h"
#include "receivables/descuentos_reglas.h"
#include "receivables/documentocxc.h"
#include "receivables/facturascxc.h"
#include "receivables/formaspagorecibo.h"
#include "receivables/grabarrecibo.h"
#include "receivables/modificacionformaspago.h"
#include "receivables/notascxc.h"
#include "receivables/posteocxc.h"
#include "receivables/procesoscxc.h"
#include "receivables/recibo_reglas.h"
#include "receivables/transaccionescxc.h"
#include "support/cxc_prueba.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"
#include "support/sorteo.h"

namespace {

using prueba::DeCentavos;
using prueba::EnCentavos;

// The receipts' company (support/cxc_prueba.h) with receipts RI presenting a payment breakdown
// and writing their own entry: cash EF on 1101 in pesos, dollars DL on 1106 with their premium on
// 1107, the customer's receivable on 1201.
class CuadreReciboCxc : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_mon_codigo = "DOP";
        prueba::companiaRecibos(c());
        prueba::formasPagoRecibos(c());
        prueba::insertarFila(c(), "formas_pago",
                             {{"cia_codigo", "01"},
                              {"fpa_codigo", "DL"},
                              {"fpa_descripcion", "DOLARES"},
                              {"fpa_tipo", "EFECTIVO"},
                              {"cat_codigo", "1106"},
                              {"cat_codigo_prima", "1107"},
                              {"fpa_estado", "A"}});
        for (const char* cat : {"1106", "1107", "1201"})
            prueba::insertarFila(c(), "catalogo_cuentas",
                                 {{"cia_codigo", "01"},
                                  {"cat_codigo", cat},
                                  {"cat_descripcion", QString("CUENTA %1").arg(cat)},
                                  {"cat_tipo", "D"}});
        ejecutar("update tipos_clientes set cat_codigo = '1201'");
        ejecutar("update tipos_documentos set tdo_presentar_desglose = 'S',"
                 " tdo_ediario_banco = 'E' where tdo_codigo = 'RI'");
    }

    // The instalments of invoice FT `cxc`, one per balance, numbered 01, 02 ...
    void factura(qint64 cxc, const QList<double>& balances)
    {
        for (qsizetype i = 0; i < balances.size(); ++i)
            prueba::cuota(c(), {.cxc = cxc,
                                .item = int(i + 1),
                                .pag = QString("%1").arg(i + 1, 2, 10, QChar('0')),
                                .balance = balances.at(i),
                                .vence = QDate(2031, 1, 1).addMonths(int(i))});
    }
    QStringList saldos(qint64 cxc)
    {
        return prueba::Saldos(c(), "transacciones_cxc", {"cxc_item"},
                              {"cxc_balance", "cxc_monto_pagado"},
                              "tdo_codigo = 'FT' and cxc_codigo = " + QString::number(cxc));
    }
    // The entry's debits on one account, or its credits.
    qint64 contable(qint64 numero, const QString& cat, const QString& columna)
    {
        return prueba::MontoConsulta(c(),
                                     "select sum(" + columna +
                                         ") from transacciones_cxc_contable"
                                         " where tdo_codigo = 'RI' and cxc_codigo = :n"
                                         " and cat_codigo = :cat",
                                     {{"n", numero}, {"cat", cat}});
    }
};
QUIMBO_EN_MOTORES(CuadreReciboCxc);

// The row: an invoice of one to four drawn instalments, all due years after the receipt (no late
// charge); a receipt pays some of them in full and some in part, in pesos or in pesos and dollars
// at a drawn rate; saved, posted and unposted.
TEST_P(CuadreReciboCxc, DrawnReceiptsInTwoCurrencies)
{
    qint64 factura_ = 0;
    prueba::Recorrer(13701, 20, [&](prueba::Sorteo& s) {
        const qint64 ft = ++factura_;  // a second seed's invoices follow the first's
        QList<double> balances;
        for (int i = 0, n = s.entero(1, 4); i < n; ++i) balances << s.monto(0.01, 9000);
        factura(ft, balances);

        // What each instalment is paid: all of it, a part, or nothing (at least one is paid).
        QList<LineaRecibo> lineas;
        QList<qint64> pagado;
        qint64 neto = 0;
        for (qsizetype i = 0; i < balances.size(); ++i) {
            const qint64 debe = EnCentavos(balances.at(i));
            qint64 p = 0;
            const int forma = s.entero(0, 2);
            if (forma == 0 || (i + 1 == balances.size() && neto == 0))
                p = debe;
            else if (forma == 1 && debe > 1)
                p = EnCentavos(s.monto(0.01, DeCentavos(debe - 1)));
            pagado << p;
            if (!p) continue;
            LineaRecibo l;
            l.tdo = "FT";
            l.cxc = ft;
            l.pag = QString("%1").arg(i + 1, 2, 10, QChar('0'));
            l.vence = QDate(2031, 1, 1).addMonths(int(i));
            l.pendiente = balances.at(i);
            l.aplicado = DeCentavos(p);
            l.balanceActual = DeCentavos(debe - p);
            lineas << l;
            neto += p;
        }

        // Dollars at a drawn rate for part of it, the rest in pesos.
        qint64 dolares = 0, pesos = neto;
        double tasa = 1;
        if (s.una(2)) {
            tasa = s.tasaCambio();
            const double tope = DeCentavos(neto - 1) / tasa;
            if (tope >= 0.01) {
                dolares = EnCentavos(s.monto(0.01, tope));
                pesos = neto - EnCentavos(DeCentavos(dolares) * tasa);
            }
        }
        s.anotar(QString("instalments %1 paid %2, %3 pesos and %4 dollars at %5")
                     .arg(prueba::Texto(balances))
                     .arg(DeCentavos(neto), 0, 'f', 2)
                     .arg(DeCentavos(pesos), 0, 'f', 2)
                     .arg(DeCentavos(dolares), 0, 'f', 2)
                     .arg(tasa, 0, 'f', 4));
        ASSERT_GT(pesos, 0);

        QList<FormaPagoRecibo> formas;
        FormaPagoRecibo ef;
        ef.fpa = "EF";
        LeerFormaPagoRecibo(ef);
        ef.monto = DeCentavos(pesos);
        ef.mon = "DOP";
        formas << ef;
        if (dolares) {
            FormaPagoRecibo dl;
            dl.fpa = "DL";
            LeerFormaPagoRecibo(dl);
            dl.monto = DeCentavos(dolares);
            dl.mon = "US";
            dl.tasa = tasa;
            formas << dl;
        }
        // The breakdown the window accepts is the receipt's amount to the cent.
        EXPECT_EQ(EnCentavos(TotalDesglose(formas, "DOP", 1)), neto);

        ReciboAGrabar r;
        r.tipo = *LeerTipoDocumentoCxc(c(), "01", "RI");
        r.fecha = QDate(2026, 6, 10);
        r.clt = "C1";
        r.cltNombre = "JUAN PEREZ";
        r.cob = "CO";
        r.ven = "VE";
        r.caj = "01";
        r.turno = "1";
        r.mon = "DOP";
        r.lineas = lineas;
        r.aplicado = TotalAplicado(lineas);
        r.neto = DeCentavos(neto);
        r.formasPago = formas;
        const QStringList antes = saldos(ft);
        ASSERT_TRUE(GrabarRecibo(c(), LeerParametrosRecibo(c(), "01", "01", "ANA"), r))
            << (*mensajes)->texts().join("\n").toStdString();
        const qint64 numero = r.numero;
        const QString donde = "where tdo_codigo = 'RI' and cxc_codigo = " + QString::number(numero);

        // Stored: the amount drawn, each line what was paid on its instalment.
        EXPECT_EQ(prueba::MontoConsulta(c(), "select cxc_monto_original from transacciones_cxc " +
                                                 donde),
                  neto);
        QList<qint64> lineasGuardadas, lineasPagadas;
        db::Query d(c(), "select dcc_monto from transacciones_cxc_detalle " + donde +
                             " order by pag_codigo_referencia");
        d.open();
        for (const db::Row& x : d.rows()) lineasGuardadas << EnCentavos(x.dbl("dcc_monto"));
        for (qint64 p : pagado)
            if (p) lineasPagadas << p;
        EXPECT_EQ(lineasGuardadas, lineasPagadas);

        // The desk holds what was handed over in each currency, and the entry's cash lines the
        // same: the dollars at face value on their account, their premium beside them.
        QMap<QString, qint64> caja{{"DOP", pesos}};
        if (dolares) caja["US"] = dolares;
        EXPECT_EQ(prueba::Caja(c(), "RI", numero), caja);
        EXPECT_EQ(contable(numero, "1101", "tdc_debito"), pesos);
        EXPECT_EQ(contable(numero, "1106", "tdc_debito"), dolares);
        EXPECT_EQ(contable(numero, "1106", "tdc_debito") + contable(numero, "1107", "tdc_debito"),
                  EnCentavos(DeCentavos(dolares) * tasa));
        EXPECT_EQ(contable(numero, "1201", "tdc_credito"), neto);
        EXPECT_EQ(saldos(ft), antes) << "nothing moves before the posting";

        // Posted: each instalment lost what it was paid, never below 0; one paid in full holds
        // exactly 0.
        EXPECT_EQ(ActualizarTransaccionCxc(c(), "RI", numero), QString());
        for (qsizetype i = 0; i < balances.size(); ++i) {
            const double queda = prueba::balanceCxc(c(), "FT", ft, int(i + 1));
            EXPECT_EQ(EnCentavos(queda), EnCentavos(balances.at(i)) - pagado.at(i))
                << "instalment " << i + 1;
            if (pagado.at(i) == EnCentavos(balances.at(i))) {
                EXPECT_EQ(queda, 0.0);
            }
        }

        // Unposted: every balance as it was.
        EXPECT_TRUE(DesactualizarTransaccionCxc(c(), "RI", numero));
        EXPECT_EQ(saldos(ft), antes);
        EXPECT_EQ(ActualizarTransaccionCxc(c(), "RI", numero), QString());
    });
    prueba::VerificarEscritos(c());
}

// The row: an invoice of one to three drawn instalments, some overdue by a drawn number of days
// (so carrying a late charge at the receipt's date), some with a drawn grant; the receipt takes
// a drawn amount spread as the window spreads it (charges first, then capital less the grant),
// in pesos; saved, posted and unposted. Each document starts with the customer owing only its
// invoice.
TEST_P(CuadreReciboCxc, DrawnReceiptsWithGrantsAndLateCharges)
{
    prueba::siFalta(c(), "parametros_con", {{"cia_codigo", "01"}}, {});
    ejecutar("update parametros_con set cat_descto_ventas = '4201', cat_otros_ingresos = '4101',"
             " cat_diferencia_redondeo = '6101' where cia_codigo = '01'");
    for (const char* cat : {"4101", "4201", "6101"})
        prueba::insertarFila(c(), "catalogo_cuentas",
                             {{"cia_codigo", "01"},
                              {"cat_codigo", cat},
                              {"cat_descripcion", QString("CUENTA %1").arg(cat)},
                              {"cat_tipo", "D"}});
    const QDate fecha(2026, 6, 10);
    qint64 factura_ = 0;
    int conDescuento = 0, conMora = 0;
    prueba::Recorrer(13705, 15, [&](prueba::Sorteo& s) {
        ejecutar("update transacciones_cxc set cxc_balance = 0, cxc_mora_pendiente = 0"
                 " where tdo_codigo = 'FT'");
        ejecutar("delete from transacciones_cxc_descuento");
        const qint64 ft = ++factura_;
        QList<double> balances;
        QStringList vencen;
        for (int i = 0, n = s.entero(1, 3); i < n; ++i) {
            balances << s.monto(0.01, 9000);
            const QDate vence = s.una(2) ? fecha.addDays(-s.entero(6, 120)) : QDate(2031, 1, 1);
            vencen << vence.toString("yyyy-MM-dd");
            prueba::cuota(c(), {.cxc = ft,
                                .item = int(i + 1),
                                .pag = QString("%1").arg(i + 1, 2, 10, QChar('0')),
                                .balance = balances.last(),
                                .vence = vence});
        }
        double total = 0;
        for (double b : balances) total += b;
        const double concedido = s.una(2) ? s.monto(0.01, total) : 0;
        if (concedido > 0) {
            ASSERT_GT(DistribuirDescuento(c(), "01", "01", "C1", concedido), 0);
        }
        const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
        const QList<FilaBalance> filas = BalanceRecibo(c(), p, "01", "01", "C1", fecha, false, {},
                                                       "FT", ft);
        double debe = 0;
        for (const FilaBalance& f : filas) debe += f.pendiente + f.mora;
        const double monto = s.monto(0.01, debe + 100);
        s.anotar(QString("instalments %1 due %2, granted %3, paid %4")
                     .arg(prueba::Texto(balances), vencen.join(" "))
                     .arg(concedido, 0, 'f', 2)
                     .arg(monto, 0, 'f', 2));
        const QList<LineaRecibo> lineas = DistribuirPago(monto, filas, [&](const FilaBalance& f) {
            return LeerDescuentoAutorizado(c(), "01", "01", "C1", f.tdo, f.cxc, f.pag);
        });
        if (lineas.isEmpty()) return;
        qint64 capital = 0, mora = 0, descuento = 0;
        for (const LineaRecibo& l : lineas) {
            capital += EnCentavos(l.aplicado);
            mora += EnCentavos(l.moraCobrada);
            descuento += EnCentavos(l.descuento);
        }
        const qint64 neto = capital + mora;
        if (neto <= 0) return;
        conDescuento += descuento > 0;
        conMora += mora > 0;

        ReciboAGrabar r;
        r.tipo = *LeerTipoDocumentoCxc(c(), "01", "RI");
        r.fecha = fecha;
        r.clt = "C1";
        r.cltNombre = "JUAN PEREZ";
        r.cob = "CO";
        r.ven = "VE";
        r.caj = "01";
        r.turno = "1";
        r.mon = "DOP";
        r.lineas = lineas;
        r.aplicado = TotalAplicado(lineas);
        r.neto = DeCentavos(neto);
        FormaPagoRecibo ef;
        ef.fpa = "EF";
        LeerFormaPagoRecibo(ef);
        ef.monto = DeCentavos(neto);
        ef.mon = "DOP";
        r.formasPago = {ef};
        const QStringList antes = saldos(ft);
        ASSERT_TRUE(GrabarRecibo(c(), p, r)) << (*mensajes)->texts().join("\n").toStdString();

        // The desk holds the money; the entry books it on cash, the charges on other income,
        // the grants on sales discounts and the receivable by capital and grant.
        EXPECT_EQ(prueba::Caja(c(), "RI", r.numero), (QMap<QString, qint64>{{"DOP", neto}}));
        EXPECT_EQ(contable(r.numero, "1101", "tdc_debito"), neto);
        EXPECT_EQ(contable(r.numero, "4101", "tdc_credito"), mora);
        EXPECT_EQ(contable(r.numero, "4201", "tdc_debito"), descuento);
        EXPECT_EQ(contable(r.numero, "1201", "tdc_credito"), capital + descuento);
        EXPECT_EQ(contable(r.numero, "6101", "tdc_debito") + contable(r.numero, "6101", "tdc_credito"),
                  0)
            << "nothing to round";

        // Posted: each instalment lost its capital and grant, never below 0.
        EXPECT_EQ(ActualizarTransaccionCxc(c(), "RI", r.numero), QString());
        for (qsizetype i = 0; i < balances.size(); ++i) {
            qint64 quita = 0;
            for (const LineaRecibo& l : lineas)
                if (l.pag == QString("%1").arg(i + 1, 2, 10, QChar('0')))
                    quita += EnCentavos(l.aplicado) + EnCentavos(l.descuento);
            const double queda = prueba::balanceCxc(c(), "FT", ft, int(i + 1));
            EXPECT_EQ(EnCentavos(queda), EnCentavos(balances.at(i)) - quita) << "instalment " << i + 1;
            EXPECT_GE(queda, 0.0);
        }
        EXPECT_TRUE(DesactualizarTransaccionCxc(c(), "RI", r.numero));
        EXPECT_EQ(saldos(ft), antes);
        EXPECT_EQ(ActualizarTransaccionCxc(c(), "RI", r.numero), QString());
    });
    // The draws reached what this row is for.
    EXPECT_GT(conDescuento, 0);
    EXPECT_GT(conMora, 0);
    prueba::VerificarEscritos(c());
}

// The row: an invoice of one to three drawn instalments paid in full by a receipt, or one in
// three an other income of a drawn amount, taken in a drawn mix of payment forms (cash, card and cheque in pesos, dollars at a drawn rate), saved and
// posted; its payment forms are then changed to another drawn mix of the same total. The stored
// payment rows, the desk and the entry's lines on each form's account are the new mix, the
// receivable keeps its credit, and nothing else moves. One receipt in three is first offered a
// mix that misses its amount by more than the breakdown's tolerance: refused with the screen's
// message and nothing written.
TEST_P(CuadreReciboCxc, DrawnPaymentFormsChangedOnPostedReceipts)
{
    for (const auto& [fpa, cat] : {std::pair{"TC", "1102"}, std::pair{"CK", "1103"}}) {
        prueba::insertarFila(c(), "catalogo_cuentas",
                             {{"cia_codigo", "01"},
                              {"cat_codigo", cat},
                              {"cat_descripcion", QString("CUENTA %1").arg(cat)},
                              {"cat_tipo", "D"}});
        prueba::formaPago(c(), {{"cia_codigo", "01"},
                                {"fpa_codigo", fpa},
                                {"fpa_descripcion", QString("FORMA %1").arg(fpa)},
                                {"cat_codigo", cat},
                                {"fpa_estado", "A"}});
    }
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'E' where tdo_codigo = 'OI'");
    const QMap<QString, QString> cuentas{{"EF", "1101"}, {"TC", "1102"}, {"CK", "1103"}};
    // A drawn mix of distinct forms adding up to the amount: the dollars at the rate to the
    // cent, the rest shared out among the peso forms, each at least a cent.
    const auto mezcla = [](prueba::Sorteo& s, qint64 neto) {
        QStringList formas{"EF", "TC", "CK"};
        const QStringList pesos = [&] {
            QStringList r;
            for (const QString& f : formas)
                if (s.una(2)) r << f;
            return r.isEmpty() ? QStringList{s.de(formas)} : r;
        }();
        QList<FormaPagoRecibo> filas;
        qint64 resto = neto;
        const int n = int(std::min<qint64>(pesos.size(), neto));
        if (s.una(2)) {
            const double tasa = s.tasaCambio();
            const double tope = DeCentavos(neto - n) / tasa;
            if (tope >= 0.01) {
                FormaPagoRecibo dl;
                dl.fpa = "DL";
                dl.mon = "US";
                dl.tasa = tasa;
                dl.monto = s.monto(0.01, tope);
                resto -= EnCentavos(dl.monto * tasa);
                filas << dl;
            }
        }
        const QList<double> partes = s.partir(DeCentavos(resto - n), n);
        for (int i = 0; i < n; ++i) {
            FormaPagoRecibo f;
            f.fpa = pesos.at(i);
            f.mon = "DOP";
            f.monto = partes.at(i) + 0.01;
            filas.insert(s.entero(0, int(filas.size())), f);
        }
        return filas;
    };
    const auto texto = [](const QList<FormaPagoRecibo>& filas) {
        QStringList r;
        for (const FormaPagoRecibo& f : filas)
            r << QString("%1 %2 %3 %4")
                     .arg(f.fpa)
                     .arg(f.monto, 0, 'f', 2)
                     .arg(f.mon)
                     .arg(f.tasa, 0, 'f', 4);
        return r;
    };
    // What the mix leaves in the desk, in each currency.
    const auto enCaja = [](const QList<FormaPagoRecibo>& filas) {
        QMap<QString, qint64> r;
        for (const FormaPagoRecibo& f : filas) r[f.mon] += EnCentavos(f.monto);
        return r;
    };
    // Tables the change rewrites; the process log records it.
    const QStringList reescritas{"transacciones_cxc_formas_pago", "cuadre_caja_detalle",
                                 "transacciones_cxc_contable", "proceso_ejecutado"};
    qint64 factura_ = 0;
    int distintos = 0, conDolares = 0, otrosIngresos = 0;
    prueba::Recorrer(13708, 12, [&](prueba::Sorteo& s) {
        // A receipt on instalments, or one in three an other income on no document.
        const QString tdo = s.una(3) ? "OI" : "RI";
        otrosIngresos += tdo == "OI";
        QList<double> balances;
        if (tdo == "OI") {
            balances << s.monto(0.01, 9000);
        } else {
            for (int i = 0, n = s.entero(1, 3); i < n; ++i) balances << s.monto(0.01, 9000);
            factura(++factura_, balances);
        }
        const qint64 ft = factura_;
        QList<LineaRecibo> lineas;
        qint64 neto = 0;
        for (qsizetype i = 0; i < balances.size(); ++i) {
            neto += EnCentavos(balances.at(i));
            if (tdo == "OI") continue;
            LineaRecibo l;
            l.tdo = "FT";
            l.cxc = ft;
            l.pag = QString("%1").arg(i + 1, 2, 10, QChar('0'));
            l.vence = QDate(2031, 1, 1).addMonths(int(i));
            l.pendiente = l.aplicado = balances.at(i);
            lineas << l;
        }
        QList<FormaPagoRecibo> antes = mezcla(s, neto);
        for (FormaPagoRecibo& f : antes) LeerFormaPagoRecibo(f);
        const QList<FormaPagoRecibo> despues = mezcla(s, neto);
        const bool probarDistinto = s.una(3);
        s.anotar(QString("%1 of %2 paid [%3], changed to [%4]")
                     .arg(tdo, prueba::Texto(balances), texto(antes).join(" | "),
                          texto(despues).join(" | ")));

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
        r.lineas = lineas;
        r.aplicado = TotalAplicado(lineas);
        r.neto = DeCentavos(neto);
        r.formasPago = antes;
        ASSERT_TRUE(GrabarRecibo(c(), LeerParametrosRecibo(c(), "01", "01", "ANA"), r))
            << (*mensajes)->texts().join("\n").toStdString();
        const qint64 numero = r.numero;
        ASSERT_EQ(ActualizarTransaccionCxc(c(), tdo, numero), QString());
        EXPECT_EQ(prueba::Caja(c(), tdo, numero), enCaja(antes));

        if (probarDistinto) {
            ++distintos;
            QList<FormaPagoRecibo> distinto = despues;
            FormaPagoRecibo& f = distinto.last();
            const qint64 x = s.entero(21, 5000);
            f.monto = DeCentavos(EnCentavos(f.monto) + (EnCentavos(f.monto) > x && s.una(2) ? -x : x));
            const auto foto = prueba::fotoDatos(c());
            EXPECT_EQ(prueba::rechazo([&] { GrabarCambioFormasPago(c(), tdo, numero, distinto); }),
                      kDesgloseDistintoRecibo)
                << texto(distinto).join(" | ").toStdString();
            EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused change wrote";
        }

        const auto foto = prueba::fotoDatos(c(), reescritas);
        GrabarCambioFormasPago(c(), tdo, numero, despues);
        EXPECT_EQ(prueba::fotoDatos(c(), reescritas), foto) << "the change moved something else";

        // The stored rows are the new mix, in its order; the desk holds it in each currency.
        QStringList guardadas;
        db::Query q(c(), "select fpa_codigo, fpa_monto, mon_codigo, mon_tasa"
                         " from transacciones_cxc_formas_pago where tdo_codigo = :t"
                         " and cxc_codigo = :n order by fpa_item");
        q.bind("t", tdo).bind("n", numero).open();
        for (const db::Row& x : q.rows())
            guardadas << QString("%1 %2 %3 %4")
                             .arg(x.str("fpa_codigo").trimmed())
                             .arg(x.dbl("fpa_monto"), 0, 'f', 2)
                             .arg(x.str("mon_codigo").trimmed())
                             .arg(x.dbl("mon_tasa"), 0, 'f', 4);
        EXPECT_EQ(guardadas, texto(despues));
        EXPECT_EQ(prueba::Caja(c(), tdo, numero), enCaja(despues));

        // The entry books each form on its account, against the receivable's unchanged credit
        // or the other income's; a receipt's dollars at face value with their premium beside
        // them, an other income's converted on their own account.
        QMap<QString, qint64> porCuenta;
        qint64 dolares = 0, dolaresEnPesos = 0;
        for (const FormaPagoRecibo& f : despues) {
            if (f.fpa == "DL") {
                ++conDolares;
                dolares = EnCentavos(f.monto);
                dolaresEnPesos = EnCentavos(f.monto * f.tasa);
            } else {
                porCuenta[cuentas.value(f.fpa)] += EnCentavos(f.monto);
            }
        }
        const auto contableDe = [&](const QString& cat, const QString& columna) {
            return prueba::MontoConsulta(c(),
                                         "select sum(" + columna +
                                             ") from transacciones_cxc_contable"
                                             " where tdo_codigo = :t and cxc_codigo = :n"
                                             " and cat_codigo = :cat",
                                         {{"t", tdo}, {"n", numero}, {"cat", cat}});
        };
        for (const QString& cat : cuentas)
            EXPECT_EQ(contableDe(cat, "tdc_debito"), porCuenta.value(cat)) << cat.toStdString();
        EXPECT_EQ(contableDe("1106", "tdc_debito"), tdo == "OI" ? dolaresEnPesos : dolares);
        EXPECT_EQ(contableDe("1106", "tdc_debito") + contableDe("1107", "tdc_debito"),
                  dolaresEnPesos);
        EXPECT_EQ(contableDe(tdo == "OI" ? "4301" : "1201", "tdc_credito"), neto);
        EXPECT_EQ(prueba::MontoConsulta(c(),
                                        "select sum(tdc_debito) from transacciones_cxc_contable"
                                        " where tdo_codigo = :t and cxc_codigo = :n",
                                        {{"t", tdo}, {"n", numero}}),
                  neto);
    });
    EXPECT_GT(distintos, 0);
    EXPECT_GT(conDolares, 0);
    EXPECT_GT(otrosIngresos, 0);
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- debit and credit notes

// The documents' company (support/cxc_prueba.h): notes with their own entry, saved pending and
// posted by the posting screen.
class CuadreDocumentoCxc : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_mon_codigo = "DOP";
        prueba::companiaDocumentosCxc(c());
    }
    // A document of customer C1 dated 10 June, in pesos, entered on the receivable document form.
    DocumentoCxcAGrabar documento(const QString& tdo, qint64 neto, const QList<AplicacionDocumentoCxc>& lineas)
    {
        DocumentoCxcAGrabar d;
        d.tipo = *LeerTipoDocumentoCxc(c(), "01", tdo);
        d.fecha = d.vence = QDate(2026, 6, 10);
        d.clt = "C1";
        d.cltNombre = "JUAN PEREZ";
        d.cob = "CO";
        d.concepto = "NOTA";
        d.mon = "DOP";
        d.neto = DeCentavos(neto);
        d.lineas = lineas;
        return d;
    }
    // The same note entered on the notes form.
    NotaCxcAGrabar nota(const QString& tdo, qint64 neto, const QList<LineaNotaCxc>& lineas)
    {
        NotaCxcAGrabar d;
        d.tipo = *LeerTipoDocumentoCxc(c(), "01", tdo);
        d.fecha = d.vence = QDate(2026, 6, 10);
        d.clt = "C1";
        d.cltNombre = "JUAN PEREZ";
        d.cob = "CO";
        d.ven = "VE";
        d.concepto = "NOTA";
        d.mon = "DOP";
        d.neto = DeCentavos(neto);
        d.lineas = lineas;
        return d;
    }
    qint64 contable(const QString& tdo, qint64 numero, const QString& cat, const QString& columna)
    {
        return prueba::MontoConsulta(c(),
                                     "select sum(" + columna +
                                         ") from transacciones_cxc_contable"
                                         " where tdo_codigo = :t and cxc_codigo = :n"
                                         " and cat_codigo = :cat",
                                     {{"t", tdo}, {"n", numero}, {"cat", cat}});
    }
};
QUIMBO_EN_MOTORES(CuadreDocumentoCxc);

// The row: an invoice of one to four drawn instalments and a credit note taking part or all of
// some of them, or a debit note adding to them; neither with a late charge nor a discount.
TEST_P(CuadreDocumentoCxc, DrawnNotesOnInstalments)
{
    qint64 factura = 0;
    prueba::Recorrer(13702, 20, [&](prueba::Sorteo& s) {
        const qint64 ft = ++factura;
        const bool credito = !s.una(3);
        QList<double> balances;
        for (int i = 0, n = s.entero(1, 4); i < n; ++i) {
            balances << s.monto(0.01, 9000);
            prueba::cuota(c(), {.cxc = ft,
                                .item = int(i + 1),
                                .pag = QString("%1").arg(i + 1, 2, 10, QChar('0')),
                                .balance = balances.last(),
                                .vence = QDate(2031, 1, 1).addMonths(int(i))});
        }
        QList<AplicacionDocumentoCxc> lineas;
        QList<qint64> aplicado;
        qint64 neto = 0;
        for (qsizetype i = 0; i < balances.size(); ++i) {
            const qint64 debe = EnCentavos(balances.at(i));
            qint64 a = 0;
            const int forma = s.entero(0, 2);
            if (!credito)
                a = forma ? EnCentavos(s.monto(0.01, 5000)) : 0;
            else if (forma == 0)
                a = debe;
            else if (forma == 1 && debe > 1)
                a = EnCentavos(s.monto(0.01, DeCentavos(debe - 1)));
            if (!a && i + 1 == balances.size() && neto == 0) a = credito ? debe : 1234;
            aplicado << a;
            if (!a) continue;
            AplicacionDocumentoCxc l;
            l.tdo = "FT";
            l.cxc = ft;
            l.pag = QString("%1").arg(i + 1, 2, 10, QChar('0'));
            l.vence = QDate(2031, 1, 1).addMonths(int(i));
            l.pendiente = balances.at(i);
            l.aplicado = DeCentavos(a);
            l.balanceActual = DeCentavos(credito ? debe - a : debe + a);
            lineas << l;
            neto += a;
        }
        s.anotar(QString("%1 on instalments %2 of %3")
                     .arg(credito ? "NC" : "ND", prueba::Texto(balances))
                     .arg(DeCentavos(neto), 0, 'f', 2));

        DocumentoCxcAGrabar d = documento(credito ? "NC" : "ND", neto, lineas);
        ASSERT_FALSE(VerificarDocumentoCxc(d));
        const QStringList antes = prueba::Saldos(
            c(), "transacciones_cxc", {"cxc_item"}, {"cxc_balance", "cxc_monto_pagado"},
            "tdo_codigo = 'FT' and cxc_codigo = " + QString::number(ft));
        ASSERT_TRUE(GrabarDocumentoCxc(c(), d)) << (*mensajes)->texts().join("\n").toStdString();
        const QString tdo = d.tipo.tdo_codigo;

        // The entry: the customer's receivable on one side, the type's account on the other,
        // each the note's amount.
        EXPECT_EQ(contable(tdo, d.numero, "1201", credito ? "tdc_credito" : "tdc_debito"), neto);
        EXPECT_EQ(contable(tdo, d.numero, "4301", credito ? "tdc_debito" : "tdc_credito"), neto);
        EXPECT_EQ(prueba::MontoConsulta(c(),
                                        "select cxc_monto_original from transacciones_cxc"
                                        " where tdo_codigo = :t and cxc_codigo = :n",
                                        {{"t", tdo}, {"n", d.numero}}),
                  neto);

        // Posted: each instalment moved by what the note applied to it, a credit never below 0.
        EXPECT_EQ(ActualizarTransaccionCxc(c(), tdo, d.numero), QString());
        for (qsizetype i = 0; i < balances.size(); ++i) {
            const double queda = prueba::balanceCxc(c(), "FT", ft, int(i + 1));
            const qint64 debe = EnCentavos(balances.at(i));
            EXPECT_EQ(EnCentavos(queda), credito ? debe - aplicado.at(i) : debe + aplicado.at(i))
                << "instalment " << i + 1;
            if (credito && aplicado.at(i) == debe) {
                EXPECT_EQ(queda, 0.0);
            }
        }
        EXPECT_TRUE(DesactualizarTransaccionCxc(c(), tdo, d.numero));
        EXPECT_EQ(prueba::Saldos(c(), "transacciones_cxc", {"cxc_item"},
                                 {"cxc_balance", "cxc_monto_pagado"},
                                 "tdo_codigo = 'FT' and cxc_codigo = " + QString::number(ft)),
                  antes);
    });
    prueba::VerificarEscritos(c());
}

// The row: an invoice of two to four drawn instalments, the first overdue, and a credit note
// whose line on it collects a drawn late charge, sometimes with a drawn discount taken off it,
// and whose line on another grants a drawn discount, the other lines taking part or all of
// theirs; its entry proposed line by line, saved through the notes form or the receivable
// document form, posted and unposted. The receivable the entry
// credits is what the instalments lose.
TEST_P(CuadreDocumentoCxc, DrawnNotesWithAChargeAndADiscount)
{
    qint64 factura = 0;
    int ambos = 0, porFormulario[2] = {0, 0};
    prueba::Recorrer(13706, 15, [&](prueba::Sorteo& s) {
        const qint64 ft = ++factura;
        const int n = s.entero(2, 4);
        const int conDescuento = s.entero(2, n);  // the charge is on instalment 1
        QList<double> balances;
        for (int i = 0; i < n; ++i) {
            balances << s.monto(0.02, 9000);
            prueba::cuota(c(), {.cxc = ft,
                                .item = i + 1,
                                .pag = QString("%1").arg(i + 1, 2, 10, QChar('0')),
                                .balance = balances.last(),
                                .vence = i == 0 ? QDate(2026, 6, 10).addDays(-s.entero(6, 120))
                                                : QDate(2031, 1, 1).addMonths(i)});
        }
        QList<LineaNotaCxc> lineas;
        // What posting takes off each instalment: applied + discount, the applied amount alone
        // where the discount is taken off a charge.
        QList<qint64> quita;
        qint64 aplicado = 0, cargo = 0, descuento = 0, perdonado = 0, alCargo = 0;
        QStringList anotado;
        for (int i = 0; i < n; ++i) {
            const qint64 debe = EnCentavos(balances.at(i));
            LineaNotaCxc l;
            l.tdo = "FT";
            l.cxc = ft;
            l.pag = QString("%1").arg(i + 1, 2, 10, QChar('0'));
            l.pendiente = balances.at(i);
            qint64 a = 0, m = 0, d = 0;
            if (i == 0) {
                m = EnCentavos(s.monto(0.01, 500));
                a = s.una(2) ? debe : EnCentavos(s.monto(0.01, DeCentavos(debe)));
                // Below what the line brings, so the note keeps a net above 0.
                if (s.una(2)) d = EnCentavos(s.monto(0.01, DeCentavos(std::min(debe - a + m, a + m - 1))));
            } else if (i + 1 == conDescuento) {
                d = EnCentavos(s.monto(0.01, DeCentavos(debe - 1)));
                a = s.una(2) ? debe - d : EnCentavos(s.monto(0.01, DeCentavos(debe - d)));
            } else if (!s.una(3)) {
                a = s.una(2) ? debe : EnCentavos(s.monto(0.01, DeCentavos(debe)));
            }
            quita << (m > 0 && d > 0 ? a : a + d);
            if (!a) continue;
            l.aplicado = DeCentavos(a);
            l.cargo = DeCentavos(m);
            l.descuento = DeCentavos(d);
            l.balanceActual = DeCentavos(debe - quita.last());
            lineas << l;
            aplicado += a;
            cargo += m;
            descuento += d;
            ambos += m > 0 && d > 0;
            if (m > 0) {
                alCargo += d;
                perdonado += std::min(d, m);
            }
            anotado << QString("%1 owes %2: %3 applied, %4 charge, %5 off")
                           .arg(l.pag)
                           .arg(DeCentavos(debe), 0, 'f', 2)
                           .arg(DeCentavos(a), 0, 'f', 2)
                           .arg(DeCentavos(m), 0, 'f', 2)
                           .arg(DeCentavos(d), 0, 'f', 2);
        }
        // Either window writes the note: the notes form or the receivable document form.
        const bool porDocumento = s.una(2);
        ++porFormulario[porDocumento];
        anotado << (porDocumento ? "through the document form" : "through the notes form");
        s.anotar(anotado.join("; "));
        const qint64 neto = aplicado + cargo - alCargo;
        const TipoDocumentoCxc tipo = *LeerTipoDocumentoCxc(c(), "01", "NC");
        QList<AplicacionDocumentoCxc> aplicaciones;
        for (const LineaNotaCxc& l : lineas) {
            aplicaciones << l;
            // The balance after each window shows is what this row says posting leaves.
            EXPECT_EQ(EnCentavos(BalanceActualNotaCxc(tipo, l)), EnCentavos(l.balanceActual)) << l.pag.toStdString();
            EXPECT_EQ(EnCentavos(BalanceActualAplicacionCxc(tipo, l)), EnCentavos(l.balanceActual)) << l.pag.toStdString();
        }
        // The grid's figure: what the lines apply plus the charges collected, less the discounts
        // taken off them; the same on both windows.
        EXPECT_EQ(EnCentavos(AplicadoNotaCxc(lineas)), neto);

        const auto saldos = [&] {
            return prueba::Saldos(c(), "transacciones_cxc", {"cxc_item"},
                                  {"cxc_balance", "cxc_monto_pagado", "cxc_mora_pendiente"},
                                  "tdo_codigo = 'FT' and cxc_codigo = " + QString::number(ft));
        };
        const QStringList antes = saldos();
        qint64 numero = 0;
        if (porDocumento) {
            DocumentoCxcAGrabar d = documento("NC", neto, aplicaciones);
            EXPECT_EQ(EnCentavos(d.aplicado()), neto) << "the document form's figure";
            ASSERT_FALSE(VerificarDocumentoCxc(d));
            ASSERT_TRUE(GrabarDocumentoCxc(c(), d)) << (*mensajes)->texts().join("\n").toStdString();
            numero = d.numero;
        } else {
            NotaCxcAGrabar d = nota("NC", neto, lineas);
            ASSERT_TRUE(GrabarNotaCxc(c(), d, false)) << (*mensajes)->texts().join("\n").toStdString();
            numero = d.numero;
        }

        // The entry: the note's net and the discounts debited, the receivable credited with what
        // the instalments lose, the charges booked as other income.
        const qint64 cxcLibro = contable("NC", numero, "1201", "tdc_credito");
        EXPECT_EQ(contable("NC", numero, "4301", "tdc_debito"), neto);
        EXPECT_EQ(contable("NC", numero, "4201", "tdc_debito"), descuento - perdonado);
        EXPECT_EQ(contable("NC", numero, "4101", "tdc_credito"), cargo - perdonado);
        EXPECT_EQ(neto + descuento - perdonado, cxcLibro + cargo - perdonado) << "the entry balances";
        EXPECT_EQ(saldos(), antes) << "nothing moves before the posting";

        // Posted: each instalment lost what the note applied to it and granted on it, never
        // below 0; unposted: every balance as it was.
        EXPECT_EQ(ActualizarTransaccionCxc(c(), "NC", numero), QString());
        qint64 caida = 0;
        for (int i = 0; i < n; ++i) {
            const double queda = prueba::balanceCxc(c(), "FT", ft, i + 1);
            EXPECT_EQ(EnCentavos(queda), EnCentavos(balances.at(i)) - quita.at(i))
                << "instalment " << i + 1;
            EXPECT_GE(queda, 0.0);
            caida += EnCentavos(balances.at(i)) - EnCentavos(queda);
        }
        EXPECT_EQ(cxcLibro, caida) << "the ledger's receivable against the instalments' fall";
        EXPECT_TRUE(DesactualizarTransaccionCxc(c(), "NC", numero));
        EXPECT_EQ(saldos(), antes);
    });
    // The draws reached what this row is for: lines with both a charge and a discount, and
    // notes written by each window.
    EXPECT_GT(ambos, 0);
    EXPECT_GT(porFormulario[0], 0);
    EXPECT_GT(porFormulario[1], 0);
    prueba::VerificarEscritos(c());
}

// The row: an invoice of one to four drawn instalments and a debit note raising some of them,
// some lines with a drawn charge, some with a drawn discount; its entry proposed, saved through
// the notes form or the receivable document form, posted and unposted. The entry charges the customer with the note's amount (the grid's "Aplicado":
// applied, plus charge less discount on a line with a charge); posting raises each instalment by
// its line's applied amount and discount, and unposting gives every balance back.
TEST_P(CuadreDocumentoCxc, DrawnDebitNotesWithChargesAndDiscounts)
{
    qint64 factura = 0;
    int conCargo = 0, conDescuento = 0, porFormulario[2] = {0, 0};
    prueba::Recorrer(13707, 15, [&](prueba::Sorteo& s) {
        const qint64 ft = ++factura;
        const int n = s.entero(1, 4);
        QList<double> balances;
        for (int i = 0; i < n; ++i) {
            balances << s.monto(0.01, 9000);
            prueba::cuota(c(), {.cxc = ft,
                                .item = i + 1,
                                .pag = QString("%1").arg(i + 1, 2, 10, QChar('0')),
                                .balance = balances.last(),
                                .vence = QDate(2031, 1, 1).addMonths(i)});
        }
        QList<LineaNotaCxc> lineas;
        QList<qint64> suma;  // what posting adds to each instalment
        qint64 neto = 0;
        QStringList anotado;
        for (int i = 0; i < n; ++i) {
            qint64 a = s.una(3) ? 0 : EnCentavos(s.monto(0.01, 5000));
            if (!a && i + 1 == n && lineas.isEmpty()) a = 1234;
            const qint64 m = a && s.una(3) ? EnCentavos(s.monto(0.01, 500)) : 0;
            const qint64 d = a && s.una(3) ? EnCentavos(s.monto(0.01, DeCentavos(a))) : 0;
            // A charge raises the instalment with the note, its discount lowers it; a discount
            // without a charge is no part of the note's amount.
            suma << (a ? (m ? a + m - d : a) : 0);
            if (!a) continue;
            LineaNotaCxc l;
            l.tdo = "FT";
            l.cxc = ft;
            l.pag = QString("%1").arg(i + 1, 2, 10, QChar('0'));
            l.vence = QDate(2031, 1, 1).addMonths(i);
            l.pendiente = balances.at(i);
            l.aplicado = DeCentavos(a);
            l.cargo = DeCentavos(m);
            l.descuento = DeCentavos(d);
            l.balanceActual = BalanceActualNotaCxc(TipoDocumentoCxc::deRegla("ND", false), l);  // as the window shows it
            lineas << l;
            neto += m ? a + m - d : a;
            conCargo += m > 0;
            conDescuento += d > 0;
            anotado << QString("%1 owes %2: %3 applied, %4 charge, %5 off")
                           .arg(l.pag)
                           .arg(balances.at(i), 0, 'f', 2)
                           .arg(DeCentavos(a), 0, 'f', 2)
                           .arg(DeCentavos(m), 0, 'f', 2)
                           .arg(DeCentavos(d), 0, 'f', 2);
        }
        // Either window writes the note: the notes form or the receivable document form.
        const bool porDocumento = s.una(2);
        ++porFormulario[porDocumento];
        anotado << (porDocumento ? "through the document form" : "through the notes form");
        s.anotar(anotado.join("; "));
        EXPECT_EQ(EnCentavos(AplicadoNotaCxc(lineas)), neto) << "the grid's figure";

        const auto saldos = [&] {
            return prueba::Saldos(c(), "transacciones_cxc", {"cxc_item"},
                                  {"cxc_balance", "cxc_monto_pagado", "cxc_mora_pendiente"},
                                  "tdo_codigo = 'FT' and cxc_codigo = " + QString::number(ft));
        };
        const QStringList antes = saldos();
        qint64 numero = 0;
        if (porDocumento) {
            DocumentoCxcAGrabar d = documento("ND", neto, QList<AplicacionDocumentoCxc>(lineas.begin(), lineas.end()));
            for (const AplicacionDocumentoCxc& l : d.lineas)
                EXPECT_EQ(EnCentavos(BalanceActualAplicacionCxc(d.tipo, l)), EnCentavos(l.balanceActual))
                    << "the document form's balance after for " << l.pag.toStdString();
            EXPECT_EQ(EnCentavos(d.aplicado()), neto) << "the document form's figure";
            ASSERT_FALSE(VerificarDocumentoCxc(d));
            ASSERT_TRUE(GrabarDocumentoCxc(c(), d)) << (*mensajes)->texts().join("\n").toStdString();
            numero = d.numero;
        } else {
            NotaCxcAGrabar d = nota("ND", neto, lineas);
            ASSERT_TRUE(GrabarNotaCxc(c(), d, false)) << (*mensajes)->texts().join("\n").toStdString();
            numero = d.numero;
        }

        // The entry: the customer charged the note's amount, the type's account credited it.
        EXPECT_EQ(contable("ND", numero, "1201", "tdc_debito"), neto);
        EXPECT_EQ(contable("ND", numero, "4301", "tdc_credito"), neto);
        EXPECT_EQ(prueba::MontoConsulta(c(),
                                        "select cxc_monto_original from transacciones_cxc"
                                        " where tdo_codigo = 'ND' and cxc_codigo = :n",
                                        {{"n", numero}}),
                  neto);
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
        EXPECT_EQ(saldos(), antes) << "nothing moves before the posting";

        EXPECT_EQ(ActualizarTransaccionCxc(c(), "ND", numero), QString());
        // The subledger against the ledger: what the instalments rose by is what the entry
        // charged the customer's account; and each instalment holds what the window showed.
        qint64 subida = 0;
        for (int i = 0; i < n; ++i) {
            const qint64 ahora = EnCentavos(prueba::balanceCxc(c(), "FT", ft, i + 1));
            subida += ahora - EnCentavos(balances.at(i));
            EXPECT_EQ(ahora, EnCentavos(balances.at(i)) + suma.at(i)) << "instalment " << i + 1;
        }
        EXPECT_EQ(subida, contable("ND", numero, "1201", "tdc_debito")) << "receivable against instalments";
        for (const LineaNotaCxc& l : lineas)
            EXPECT_EQ(EnCentavos(l.balanceActual), EnCentavos(prueba::balanceCxc(c(), "FT", ft, l.pag.toInt())))
                << "balance after shown for " << l.pag.toStdString();
        EXPECT_TRUE(DesactualizarTransaccionCxc(c(), "ND", numero));
        EXPECT_EQ(saldos(), antes) << "unposted";
    });
    // The draws reached what this row is for.
    EXPECT_GT(conCargo, 0);
    EXPECT_GT(conDescuento, 0);
    EXPECT_GT(porFormulario[0], 0);
    EXPECT_GT(porFormulario[1], 0);
    prueba::VerificarEscritos(c());
}

// The row: a receivable invoice FC of a drawn principal at a drawn rate per instalment over a
// drawn number of instalments, planned as its window plans it, saved and posted. One time in
// eight what its window refuses, saved without it: refused, nothing written.
TEST_P(CuadreDocumentoCxc, DrawnInvoicesWithInstalments)
{
    prueba::tipoDocumento(c(), {.tdo = "FC", .tipo = "FT"});
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'FC'");
    prueba::Recorrer(13703, 15, [&](prueba::Sorteo& s) {
        CondicionesPlanCxc k;
        k.principal = s.monto(100, 50000);
        k.porciento = s.entero(0, 40) / 10.0;
        k.cuotas = s.cuotas();
        k.fecha = QDate(2026, 6, 10);
        s.anotar(QString("%1 at %2 % in %3")
                     .arg(k.principal, 0, 'f', 2)
                     .arg(k.porciento, 0, 'f', 1)
                     .arg(k.cuotas));
        const PlanCxc plan = CalcularPlanCxc(k);
        // Flat interest worked out apart: principal x rate x instalments, to the cent.
        const qint64 interes =
            prueba::DividirRedondeando(EnCentavos(k.principal) * qint64(k.porciento * 10) * k.cuotas,
                                       1000);
        EXPECT_EQ(EnCentavos(plan.total), EnCentavos(k.principal) + interes);
        QList<double> montos, capitales;
        qint64 capital = 0;
        for (const CuotaPlanCxc& q : plan.cuotas) {
            montos << q.monto;
            capitales << q.capital;
            capital += EnCentavos(q.capital);
        }
        prueba::VerificarCuotas(montos, plan.total, capitales);
        EXPECT_EQ(capital, EnCentavos(k.principal)) << "the capitals against the principal";

        FacturaCxcAGrabar d;
        d.tdo = "FC";
        d.fecha = k.fecha;
        d.clt = "C1";
        d.cob = "CO";
        d.concepto = "FACTURA";
        d.monto = plan.total;
        d.montoCuotas = plan.montoCuota;
        d.cantidadCuotas = k.cuotas;
        d.subtotal = k.principal;
        d.totalInteres = plan.totalInteres;
        d.porciento = k.porciento;
        int pos = 0;
        for (const CuotaPlanCxc& q : plan.cuotas)
            d.cuotas.append({++pos, q.numero, q.vence, QString(), q.monto});
        if (s.rechazo()) {
            // What its window refuses, saved without it: instalments that miss the total by
            // more than the peso the window lets pass, or an instalment without a due date.
            QString esperado;
            CuotaFacturaCxc& q = d.cuotas[s.entero(0, int(d.cuotas.size()) - 1)];
            if (s.una(4)) {
                q.vence = QDate();
                q.venceTexto = "31/02/2026";
                esperado = "La fecha de vencimiento de la cuota " + q.numero +
                           " (31/02/2026) no es una fecha válida.";
                s.anotar("refused: instalment " + q.numero + " without a due date");
            } else {
                const qint64 falta = s.entero(101, 5000) * (s.una(2) ? 1 : -1);
                q.monto = prueba::DeCentavos(EnCentavos(q.monto) + falta);
                esperado = "La sumatoria de las cuotas es diferente del monto.";
                s.anotar(QString("refused: instalment %1 moved by %2")
                             .arg(q.numero)
                             .arg(prueba::DeCentavos(falta), 0, 'f', 2));
            }
            const auto foto = prueba::fotoDatos(c());
            (*mensajes)->clear();
            EXPECT_FALSE(GrabarFacturaCxc(c(), d)) << "accepted";
            EXPECT_TRUE((*mensajes)->texts().join("\n").endsWith(esperado))
                << (*mensajes)->texts().join("\n").toStdString();
            EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused document wrote";
            return;
        }
        ASSERT_FALSE(VerificarFacturaCxc(c(), d));
        ASSERT_TRUE(GrabarFacturaCxc(c(), d)) << (*mensajes)->texts().join("\n").toStdString();
        ASSERT_TRUE(ActualizarFacturaCxc(c(), "FC", d.numero));

        // What the customer owes: one row per instalment, each its amount, together the total.
        QList<qint64> filas, plano;
        db::Query q(c());
        q.sql("select cxc_balance from transacciones_cxc where tdo_codigo = 'FC'")
            .sql(" and cxc_codigo = :n order by cxc_item")
            .bind("n", d.numero)
            .open();
        for (const db::Row& x : q.rows()) filas << EnCentavos(x.dbl("cxc_balance"));
        for (double m : montos) plano << EnCentavos(m);
        EXPECT_EQ(filas, plano);
        EXPECT_EQ(prueba::MontoConsulta(c(),
                                        "select fcc_monto from facturas_cxc"
                                        " where tdo_codigo = 'FC' and fcc_codigo = :n",
                                        {{"n", d.numero}}),
                  EnCentavos(plan.total));
    });
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- collectors' batches

// The collectors' company (support/cxc_prueba.h) in pesos DOP.
class CuadreLoteCobrador : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_mon_codigo = "DOP";
        prueba::companiaCobradores(c());
    }
    // The receipts' accounting lines on one account, debits or credits.
    qint64 contable(const QList<qint64>& recibos, const QString& cat, const QString& columna)
    {
        qint64 r = 0;
        for (qint64 n : recibos)
            r += prueba::MontoConsulta(c(),
                                       "select sum(" + columna +
                                           ") from transacciones_cxc_contable"
                                           " where tdo_codigo = 'RI' and cxc_codigo = :n"
                                           " and cat_codigo = :cat",
                                       {{"n", n}, {"cat", cat}});
        return r;
    }
};
QUIMBO_EN_MOTORES(CuadreLoteCobrador);

// The row: a batch of one to three customers, each with an invoice of one to three drawn
// instalments; each instalment paid in full, in part or not at all, some with a discount, some
// with a late charge collected, each in cash or by card; saved, then posted into one receipt per
// paper receipt.
TEST_P(CuadreLoteCobrador, DrawnBatchesSavedAndPosted)
{
    qint64 factura = 0;
    prueba::Recorrer(13704, 15, [&](prueba::Sorteo& s) {
        struct Cuota {
            qint64 ft = 0;
            int item = 0;
            qint64 debe = 0, aplicado = 0, descuento = 0;
        };
        QList<Cuota> cuotas;
        QList<LineaLoteCobrador> filas;
        QMap<QString, qint64> porForma;
        qint64 aplicado = 0, descuento = 0, cargo = 0;
        QStringList clientes{"C1", "C2", "C3"};
        const int n = s.entero(1, 3);
        QStringList anotado;
        for (int k = 0; k < n; ++k) {
            const QString clt = clientes.takeAt(s.entero(0, int(clientes.size()) - 1));
            const qint64 ft = ++factura;
            const QString manual = QString::number(ft);
            for (int i = 0, m = s.entero(1, 3); i < m; ++i) {
                const QString pag = QString("%1").arg(i + 1, 2, 10, QChar('0'));
                Cuota q{ft, i + 1, EnCentavos(s.monto(0.02, 9000))};
                prueba::cuota(c(), {.cxc = ft, .item = i + 1, .pag = pag,
                                    .balance = DeCentavos(q.debe), .vence = QDate(2031, 1, 1).addMonths(i),
                                    .clt = clt});
                const int forma = s.entero(0, 2);
                if (forma == 1 || (forma == 2 && q.debe > 1)) {
                    // Part of it may be granted as a discount, the rest (or a drawn part) paid.
                    if (s.una(3)) q.descuento = EnCentavos(s.monto(0.01, DeCentavos(q.debe - 1)));
                    const qint64 resta = q.debe - q.descuento;
                    q.aplicado = forma == 1 || resta < 2
                                     ? resta
                                     : EnCentavos(s.monto(0.01, DeCentavos(resta - 1)));
                }
                cuotas << q;
                if (!q.aplicado) continue;
                const qint64 mora = s.una(3) ? EnCentavos(s.monto(0.01, 250)) : 0;
                const QString fpa = s.una(2) ? "TC" : "EF";
                LineaLoteCobrador l;
                l.manual = manual;
                l.clt = clt;
                l.tdo = "FT";
                l.cxc = ft;
                l.pag = pag;
                l.aplicado = DeCentavos(q.aplicado);
                l.descuento = DeCentavos(q.descuento);
                l.cargo = DeCentavos(mora);
                l.fpa = fpa;
                filas << l;
                porForma[fpa] += q.aplicado + mora;
                aplicado += q.aplicado;
                descuento += q.descuento;
                cargo += mora;
                anotado << QString("%1 %2-%3 owes %4: %5 paid, %6 off, %7 charge, %8")
                               .arg(clt)
                               .arg(ft)
                               .arg(pag)
                               .arg(DeCentavos(q.debe), 0, 'f', 2)
                               .arg(DeCentavos(q.aplicado), 0, 'f', 2)
                               .arg(DeCentavos(q.descuento), 0, 'f', 2)
                               .arg(DeCentavos(mora), 0, 'f', 2)
                               .arg(fpa);
            }
        }
        s.anotar(anotado.join("; "));
        if (filas.isEmpty()) return;  // nothing paid: no batch to save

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
            return prueba::Saldos(c(), "transacciones_cxc", {"cxc_codigo", "cxc_item"},
                                  {"cxc_balance"}, "tdo_codigo = 'FT'");
        };
        const QStringList antes = saldosFt();
        ASSERT_TRUE(GrabarLoteCobrador(c(), l)) << (*mensajes)->texts().join("\n").toStdString();

        // Stored: the batch is the money handed over, the desk holds it form by form.
        const QVariantHash lote{{"n", l.numero}};
        EXPECT_EQ(prueba::MontoConsulta(c(),
                                        "select cre_monto from cobrador_recibo"
                                        " where tdo_codigo = 'RC' and cre_codigo = :n",
                                        lote),
                  aplicado + cargo);
        EXPECT_EQ(prueba::Caja(c(), "RC", l.numero), (QMap<QString, qint64>{{"DOP", aplicado + cargo}}));
        for (auto it = porForma.cbegin(); it != porForma.cend(); ++it)
            EXPECT_EQ(prueba::MontoConsulta(c(),
                                            "select sum(trs_monto) from cuadre_caja_detalle"
                                            " where tdo_codigo = 'RC' and trs_numero = :n"
                                            " and fpa_codigo = :f",
                                            {{"n", l.numero}, {"f", it.key()}}),
                      it.value())
                << it.key().toStdString();
        EXPECT_EQ(saldosFt(), antes) << "nothing moves before the posting";

        // Posted: one receipt per customer's paper receipt; their entries book the money on each
        // form's account, the discounts and charges apart, the receivable by what it lost.
        const QList<qint64> recibos =
            ActualizarLoteCobrador(c(), LeerCuentasLoteCobrador(c()), "RC", l.numero);
        EXPECT_EQ(recibos.size(), [&] {
            QSet<QString> m;
            for (const LineaLoteCobrador& f : filas) m << f.manual;
            return m.size();
        }());
        EXPECT_EQ(contable(recibos, "1101", "tdc_debito"), porForma.value("EF"));
        EXPECT_EQ(contable(recibos, "1102", "tdc_debito"), porForma.value("TC"));
        EXPECT_EQ(contable(recibos, "4201", "tdc_debito"), descuento);
        EXPECT_EQ(contable(recibos, "1201", "tdc_credito"), aplicado + descuento);
        EXPECT_EQ(contable(recibos, "4101", "tdc_credito"), cargo);
        qint64 recibido = 0;
        for (qint64 r : recibos)
            recibido += prueba::MontoConsulta(c(),
                                              "select cxc_monto_original from transacciones_cxc"
                                              " where tdo_codigo = 'RI' and cxc_codigo = :n",
                                              {{"n", r}});
        EXPECT_EQ(recibido, aplicado + cargo);
        // Each instalment lost what was paid and granted on it; one settled holds exactly 0.
        for (const Cuota& q : cuotas) {
            const double queda = prueba::balanceCxc(c(), "FT", q.ft, q.item);
            EXPECT_EQ(EnCentavos(queda), q.debe - q.aplicado - q.descuento)
                << "FT " << q.ft << " instalment " << q.item;
            if (q.aplicado + q.descuento == q.debe) {
                EXPECT_EQ(queda, 0.0);
            }
        }
        db::Query estado(c());
        estado.sql("select cre_estado from cobrador_recibo where tdo_codigo = 'RC'")
            .sql(" and cre_codigo = :n")
            .bind("n", l.numero)
            .open();
        EXPECT_EQ(estado.str("cre_estado").trimmed(), "A");
    });
    prueba::VerificarEscritos(c());
}

}  // namespace
