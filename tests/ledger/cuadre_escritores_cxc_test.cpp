// The writers' table, receivables (see ledger/cuadre_escritores.h): receipts applied to
// instalments and paid in two currencies, and the change of a posted receipt's payment forms.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <functional>

#include "core/context/globals.h"
#include "ledger/cuadre_invariantes.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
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
#include "receivables/screens/uprotransacciones.h"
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
    void TearDown() override
    {
        gb_loc_financiera = false;
        BaseDatos::TearDown();
    }
    QString mensajesTexto() const { return (*mensajes)->texts().join("\n"); }

    // A receipt in pesos of customer C1 taken at desk 01, its lines and payment forms to add.
    ReciboAGrabar reciboRI(const QDate& fecha = QDate(2026, 6, 10))
    {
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
        return r;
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
        for (int i = 0, n = s.entero(1, 4); i < n; ++i) balances << s.montoAmplio();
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
                // The draw rounds to the cent: the pesos keep at least a cent.
                while (dolares > 0 && EnCentavos(DeCentavos(dolares) * tasa) >= neto) --dolares;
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

        ReciboAGrabar r = reciboRI();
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

// The row: an invoice of one to three instalments of one to six digits, some overdue by a drawn
// number of days (so carrying a late charge at the receipt's date); one invoice in three financed
// with its interest told apart on each instalment, sometimes with the unpaid part of its initial
// ahead of them, at a financing location. A supervisor grants drawn discounts on capital and on
// the charge, below or above what is owed, through the grants' grid. The receipt takes a drawn
// amount, at times less than the first charge: through the rules its window calls, or one in two
// typed on the receipt window itself, whose application grid spreads it and whose breakdown takes
// the money. The test spreads the amount apart in cents (charges less their grant first, then
// capital less its grant, the grants never above what is owed) and compares with it the grid, the
// stored lines, the desk, the entry (its interest share line by line, no line without an amount),
// the posting and the unposting. One receipt in three has its payment forms changed afterwards;
// one in eight over-applies an instalment and is refused with nothing written. One financed
// invoice in two then has what its instalments still owe paid by further receipts in parts.
TEST_P(CuadreReciboCxc, DrawnReceiptsWithGrantsAndLateCharges)
{
    prueba::siFalta(c(), "parametros_con", {{"cia_codigo", "01"}}, {});
    ejecutar("update parametros_con set cat_descto_ventas = '4201', cat_otros_ingresos = '4101',"
             " cat_diferencia_redondeo = '6101', cat_intereses_nopercibidos = '2301',"
             " cat_intereses_percibidos = '4401' where cia_codigo = '01'");
    for (const char* cat : {"1103", "2301", "4101", "4201", "4401", "6101"})
        prueba::insertarFila(c(), "catalogo_cuentas",
                             {{"cia_codigo", "01"},
                              {"cat_codigo", cat},
                              {"cat_descripcion", QString("CUENTA %1").arg(cat)},
                              {"cat_tipo", "D"}});
    prueba::formaPago(c(), {{"cia_codigo", "01"},
                            {"fpa_codigo", "CK"},
                            {"fpa_descripcion", "CHEQUE"},
                            {"cat_codigo", "1103"},
                            {"fpa_estado", "A"}});
    const QDate fecha(2026, 6, 10);
    // The company's charge: 5 % of the balance once 5 days past due, one more period for each
    // whole 30 days counted after the grace.
    const auto cargoDe = [](qint64 balance, qint64 dias) -> qint64 {
        const qint64 n = dias - 5;
        if (n <= 0) return 0;
        const qint64 periodos = n >= 30 ? n / 30 + 1 : 1;
        return prueba::DividirRedondeando(balance * 5 * periodos, 100);
    };
    struct Cuota {
        int item = 0;
        QString pag;
        QDate vence;
        qint64 debe = 0, interes = 0, cargo = 0;
        qint64 concedido = 0, concedidoCargo = 0;  // as granted, maybe above what is owed
        qint64 queda = 0, movido = 0;  // owed after the receipts, interest moved by them
    };
    struct Linea {
        int cuota = 0;  // index in the invoice's rows
        qint64 cargo = 0, aplicado = 0, descuento = 0, interes = 0;
    };
    qint64 factura_ = 0;
    int conDescuento = 0, sobreDeuda = 0, conCargoConcedido = 0, conMora = 0, soloCargo = 0,
        financiados = 0, inicialDelante = 0, porPantalla = 0, cambiados = 0, rechazados = 0,
        enPartes = 0;
    prueba::Recorrer(13705, 15, [&](prueba::Sorteo& s) {
        ejecutar("update transacciones_cxc set cxc_balance = 0, cxc_mora_pendiente = 0"
                 " where tdo_codigo = 'FT'");
        ejecutar("delete from transacciones_cxc_descuento");
        const qint64 ft = ++factura_;
        const bool financiado = s.una(3);
        gb_loc_financiera = financiado;
        financiados += financiado;

        // The rows: the unpaid initial first when there is one, then the instalments, due in
        // order (the overdue ones first).
        QList<Cuota> cuotas;
        if (financiado && s.una(2)) cuotas << Cuota{0, "INP"};
        for (int i = 0, n = s.entero(1, 3); i < n; ++i)
            cuotas << Cuota{0, QString("%1").arg(i + 1, 2, 10, QChar('0'))};
        QList<int> atrasos;
        for (int i = 0; i < cuotas.size(); ++i)
            if (s.una(2)) atrasos << s.entero(0, 150);
        std::sort(atrasos.begin(), atrasos.end(), std::greater<int>());
        QStringList anotado;
        for (int i = 0; i < cuotas.size(); ++i) {
            Cuota& q = cuotas[i];
            q.item = i + 1;
            q.debe = EnCentavos(s.montoAmplio());
            q.vence = i < atrasos.size() ? fecha.addDays(-atrasos.at(i)) : QDate(2031, 1, 1).addMonths(i);
            q.cargo = cargoDe(q.debe, q.vence.daysTo(fecha));
            // A financed instalment's interest: a drawn part of it; the initial carries none.
            if (financiado && q.pag != "INP") q.interes = s.entero(0, int(q.debe));
            prueba::cuota(c(), {.cxc = ft,
                                .item = q.item,
                                .pag = q.pag,
                                .balance = DeCentavos(q.debe),
                                .vence = q.vence});
            if (financiado)
                ejecutar("update transacciones_cxc set cxc_capital = :k, cxc_interes = :i"
                         " where tdo_codigo = 'FT' and cxc_codigo = :n and cxc_item = :item",
                         {{"k", q.pag == "INP" ? QVariant() : QVariant(DeCentavos(q.debe - q.interes))},
                          {"i", q.pag == "INP" ? QVariant() : QVariant(DeCentavos(q.interes))},
                          {"n", ft},
                          {"item", q.item}});
        }
        // A financed document booked its instalments' interest unearned.
        if (financiado) {
            qint64 interes = 0;
            for (const Cuota& q : cuotas) interes += q.interes;
            prueba::interesNoPercibido(c(), "FT", ft, DeCentavos(interes));
        }
        inicialDelante += !cuotas.isEmpty() && cuotas.first().pag == "INP";

        // The grants, typed on the grants' grid: on capital and on the charge, below or above what
        // the instalment owes.
        db::TableDataset t(c(), "transacciones_cxc_descuento",
                           {"cia_codigo", "loc_codigo", "clt_codigo", "tcd_item"});
        t.setFilter("cia_codigo", "01");
        t.setFilter("loc_codigo", "01");
        t.setFilter("clt_codigo", "C1");
        AplicarReglasDescuentos(t);
        t.open();
        for (Cuota& q : cuotas) {
            if (q.debe <= 5 || !s.una(2)) continue;
            const auto concede = [&](qint64 debe) -> qint64 {
                if (debe <= 0 || s.una(3)) return 0;
                return s.una(3) ? debe + s.entero(1, int(std::min<qint64>(debe, 1000000)))
                                : s.entero(1, int(debe));
            };
            q.concedido = concede(q.debe);
            q.concedidoCargo = concede(q.cargo);
            if (!q.concedido && !q.concedidoCargo) continue;
            t.append();
            t.setValue("tdo_codigo", "FT");
            t.setValue("cxc_codigo", ft);
            t.setValue("pag_codigo", q.pag);
            t.setValue("tcd_monto_descuento", DeCentavos(q.concedido));
            t.setValue("tcd_descuento_cargo", DeCentavos(q.concedidoCargo));
            ASSERT_EQ(prueba::rechazo([&] { t.post(); }), "");
            sobreDeuda += q.concedido > q.debe || q.concedidoCargo > q.cargo;
            conCargoConcedido += q.concedidoCargo > 0;
        }

        // What the window offers (an instalment of 0.05 or less counts as paid) and the amount:
        // all of it, a part, or one in four no more than the first charge left.
        QList<int> ofrecidas;
        qint64 debe = 0;
        for (int i = 0; i < cuotas.size(); ++i) {
            const Cuota& q = cuotas.at(i);
            if (q.debe <= 5) continue;
            ofrecidas << i;
            debe += std::max<qint64>(q.cargo - q.concedidoCargo, 0) +
                    std::max<qint64>(q.debe - q.concedido, 0);
        }
        if (debe <= 0) return;
        const qint64 primerCargo = std::max<qint64>(
            cuotas.at(ofrecidas.first()).cargo - cuotas.at(ofrecidas.first()).concedidoCargo, 0);
        qint64 monto = s.una(4) ? debe : s.entero(1, int(debe));
        if (primerCargo > 0 && s.una(4)) monto = s.entero(1, int(primerCargo));

        // The spread, worked apart.
        QList<Linea> esperadas;
        qint64 resta = monto;
        for (int i : ofrecidas) {
            if (resta <= 0) break;
            const Cuota& q = cuotas.at(i);
            Linea l;
            l.cuota = i;
            l.descuento = std::min(q.concedido, q.debe);
            l.cargo = std::min(std::max<qint64>(q.cargo - std::min(q.concedidoCargo, q.cargo), 0), resta);
            resta -= l.cargo;
            l.aplicado = resta > 0 ? std::min(q.debe - l.descuento, resta) : 0;
            resta -= l.aplicado;
            // The interest part of what the instalment is paid, in its own proportion; all of it
            // when the line leaves the instalment owing nothing.
            if (q.interes > 0)
                l.interes = l.aplicado + l.descuento >= q.debe
                                ? q.interes
                                : prueba::DividirRedondeando(l.aplicado * q.interes, q.debe);
            esperadas << l;
        }
        qint64 capital = 0, mora = 0, descuento = 0, interes = 0;
        for (const Linea& l : esperadas) {
            capital += l.aplicado;
            mora += l.cargo;
            descuento += l.descuento;
            interes += l.interes;
        }
        const qint64 neto = capital + mora;
        const bool rechazar = s.rechazo();
        const bool pantalla = !rechazar && s.una(2);
        for (const Cuota& q : cuotas)
            anotado << QString("%1 owes %2 due %3 (interest %4), granted %5 on it and %6 on its charge of %7")
                           .arg(q.pag)
                           .arg(DeCentavos(q.debe), 0, 'f', 2)
                           .arg(q.vence.toString("yyyy-MM-dd"))
                           .arg(DeCentavos(q.interes), 0, 'f', 2)
                           .arg(DeCentavos(q.concedido), 0, 'f', 2)
                           .arg(DeCentavos(q.concedidoCargo), 0, 'f', 2)
                           .arg(DeCentavos(q.cargo), 0, 'f', 2);
        anotado << QString("paid %1%2").arg(DeCentavos(monto), 0, 'f', 2)
                       .arg(rechazar ? ", an instalment over-applied" : pantalla ? " on the window" : "");
        s.anotar(anotado.join("; "));
        ASSERT_GT(neto, 0);
        conDescuento += descuento > 0;
        conMora += mora > 0;
        soloCargo += capital == 0 && descuento == 0;

        const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
        ReciboAGrabar r = reciboRI(fecha);
        FormaPagoRecibo ef;
        ef.fpa = "EF";
        LeerFormaPagoRecibo(ef);
        ef.monto = DeCentavos(neto);
        ef.mon = "DOP";
        r.formasPago = {ef};
        const QStringList antes = saldos(ft);

        if (rechazar) {
            // A line taking more than its instalment owes, however it was filled: refused.
            const QList<FilaBalance> filas =
                BalanceRecibo(c(), p, "01", "01", "C1", fecha, false, {}, "FT", ft);
            ASSERT_FALSE(filas.isEmpty());
            LineaRecibo l;
            l.tdo = "FT";
            l.cxc = ft;
            l.pag = filas.first().pag;
            l.pendiente = filas.first().pendiente;
            l.aplicado = DeCentavos(EnCentavos(filas.first().pendiente) + s.entero(1, 5000));
            r.lineas = {l};
            r.aplicado = r.neto = l.aplicado;
            r.formasPago.first().monto = l.aplicado;
            const auto foto = prueba::fotoDatos(c());
            EXPECT_FALSE(GrabarRecibo(c(), p, r));
            EXPECT_EQ(mensajesTexto().count(TextoSobreaplicado({QString::number(ft)})), 1)
                << mensajesTexto().toStdString();
            EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused receipt wrote";
            ++rechazados;
            return;
        }

        qint64 numero = 0;
        if (!pantalla) {
            const QList<FilaBalance> filas =
                BalanceRecibo(c(), p, "01", "01", "C1", fecha, false, {}, "FT", ft);
            r.lineas = DistribuirPago(DeCentavos(monto), filas, [&](const FilaBalance& f) {
                return LeerDescuentoAutorizado(c(), "01", "01", "C1", f.tdo, f.cxc, f.pag);
            });
            ASSERT_EQ(r.lineas.size(), esperadas.size()) << "the spread";
            r.aplicado = TotalAplicado(r.lineas);
            r.neto = DeCentavos(neto);
            ASSERT_TRUE(GrabarRecibo(c(), p, r)) << mensajesTexto().toStdString();
            numero = r.numero;
        } else {
            ++porPantalla;
            using R = TFProTransacciones;
            QPointer<R> w = new R;
            w->show();
            QApplication::processEvents();
            w->editcxc_fecha->setDate(fecha);
            w->editclt_codigo->setText("C1");
            ASSERT_TRUE(ui::guarded([&] { w->editclt_codigoExit(); })) << mensajesTexto().toStdString();
            w->editmonto->setText(QString::number(DeCentavos(monto), 'f', 2));
            ASSERT_TRUE(ui::guarded([&] { w->editmontoExit(); })) << mensajesTexto().toStdString();
            // The application grid holds the spread worked apart, line by line.
            const auto celda = [&](int col, int fila) { return EnCentavos(num::leer(w->sgDetalle->cells(col, fila))); };
            for (int k = 0; k < esperadas.size(); ++k) {
                const Linea& l = esperadas.at(k);
                EXPECT_EQ(w->sgDetalle->cells(R::cPag, k).trimmed(), cuotas.at(l.cuota).pag) << "grid row " << k;
                EXPECT_EQ(celda(R::cMoraCobrada, k), l.cargo) << "grid row " << k;
                EXPECT_EQ(celda(R::cDescto, k), l.descuento) << "grid row " << k;
                EXPECT_EQ(celda(R::cAplicado, k), l.aplicado) << "grid row " << k;
            }
            EXPECT_TRUE(w->sgDetalle->cells(R::cTipo, int(esperadas.size())).trimmed().isEmpty());
            EXPECT_EQ(EnCentavos(num::leer(w->editaplicado->text())), neto);
            ui::guarded([&] { w->btnGrabarClick(); });
            ASSERT_FALSE(w->pnlformas_pago->isHidden()) << mensajesTexto().toStdString();
            ASSERT_TRUE(w->sgDesglose->enterText(R::dCodigo, 0, "EF"));
            ASSERT_TRUE(w->sgDesglose->enterText(R::dMonto, 0, QString::number(DeCentavos(neto), 'f', 2)));
            (*mensajes)->clear();
            ui::guarded([&] { w->btnAceptarClick(); });
            ASSERT_EQ((*mensajes)->texts().value(0), "Proceso terminado satisfactoriamente.")
                << mensajesTexto().toStdString();
            numero = w->editcxc_codigo->text().toLongLong();
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete w.data();
        }
        ASSERT_GT(numero, 0);

        // Stored: each line what was worked apart.
        QStringList guardadas, esperado;
        db::Query d(c(), "select pag_codigo_referencia, dcc_cargo, dcc_descuento, dcc_monto"
                         " from transacciones_cxc_detalle where tdo_codigo = 'RI'"
                         " and cxc_codigo = :n order by dcc_item");
        d.bind("n", numero).open();
        for (const db::Row& x : d.rows())
            guardadas << QString("%1 %2/%3/%4")
                             .arg(x.str("pag_codigo_referencia").trimmed())
                             .arg(EnCentavos(x.dbl("dcc_cargo")))
                             .arg(EnCentavos(x.dbl("dcc_descuento")))
                             .arg(EnCentavos(x.dbl("dcc_monto")));
        for (const Linea& l : esperadas)
            esperado << QString("%1 %2/%3/%4").arg(cuotas.at(l.cuota).pag).arg(l.cargo).arg(l.descuento).arg(l.aplicado);
        EXPECT_EQ(guardadas, esperado) << "the stored lines: charge/discount/applied";
        EXPECT_EQ(prueba::MontoConsulta(c(), "select cxc_monto_original from transacciones_cxc"
                                             " where tdo_codigo = 'RI' and cxc_codigo = :n",
                                        {{"n", numero}}),
                  neto);

        // The desk holds the money; the entry books it on cash, the charges on other income,
        // the grants on sales discounts, the receivable by capital and grant, the interest paid
        // from unearned to earned; and no line without an amount.
        const auto verificarAsiento = [&](const QMap<QString, qint64>& dinero) {
            for (auto it = dinero.cbegin(); it != dinero.cend(); ++it)
                EXPECT_EQ(contable(numero, it.key(), "tdc_debito"), it.value()) << it.key().toStdString();
            EXPECT_EQ(contable(numero, "4101", "tdc_credito"), mora);
            EXPECT_EQ(contable(numero, "4201", "tdc_debito"), descuento);
            EXPECT_EQ(contable(numero, "1201", "tdc_credito"), capital + descuento);
            EXPECT_EQ(contable(numero, "2301", "tdc_debito"), financiado ? interes : 0)
                << "the interest paid";
            EXPECT_EQ(contable(numero, "4401", "tdc_credito"), financiado ? interes : 0);
            EXPECT_EQ(contable(numero, "6101", "tdc_debito") + contable(numero, "6101", "tdc_credito"), 0)
                << "nothing to round";
            EXPECT_EQ(prueba::MontoConsulta(c(),
                                            "select count(*) * 100 from transacciones_cxc_contable"
                                            " where tdo_codigo = 'RI' and cxc_codigo = :n"
                                            " and tdc_debito = 0 and tdc_credito = 0",
                                            {{"n", numero}}),
                      0)
                << "a line without an amount";
        };
        EXPECT_EQ(prueba::Caja(c(), "RI", numero), (QMap<QString, qint64>{{"DOP", neto}}));
        verificarAsiento({{"1101", neto}, {"1103", 0}});
        EXPECT_EQ(saldos(ft), antes) << "nothing moves before the posting";

        // Posted: each instalment lost its capital and grant, never below 0.
        EXPECT_EQ(ActualizarTransaccionCxc(c(), "RI", numero), QString());
        for (int i = 0; i < cuotas.size(); ++i) {
            qint64 quita = 0;
            for (const Linea& l : esperadas)
                if (l.cuota == i) quita += l.aplicado + l.descuento;
            EXPECT_EQ(EnCentavos(prueba::balanceCxc(c(), "FT", ft, cuotas.at(i).item)),
                      cuotas.at(i).debe - quita)
                << "instalment " << cuotas.at(i).pag.toStdString();
        }
        // Its payment forms changed: cash and cheque share the money, the entry follows.
        if (s.una(3)) {
            ++cambiados;
            const qint64 cheque = s.entero(0, int(neto));
            QList<FormaPagoRecibo> formas;
            for (const auto& [fpa, monto_] : {std::pair{"EF", neto - cheque}, std::pair{"CK", cheque}}) {
                if (!monto_) continue;
                FormaPagoRecibo f;
                f.fpa = fpa;
                f.mon = "DOP";
                f.monto = DeCentavos(monto_);
                formas << f;
            }
            ASSERT_EQ(prueba::rechazo([&] { GrabarCambioFormasPago(c(), "RI", numero, formas); }), "");
            verificarAsiento({{"1101", neto - cheque}, {"1103", cheque}});
        }
        EXPECT_TRUE(DesactualizarTransaccionCxc(c(), "RI", numero));
        EXPECT_EQ(saldos(ft), antes);
        EXPECT_EQ(ActualizarTransaccionCxc(c(), "RI", numero), QString());

        // Instalments with interest paid in parts: one time in two what the financed instalments
        // still owe is paid by one to three more receipts of drawn parts, each posted. A receipt
        // moves its part of an instalment's interest in the instalment's own proportion, never
        // more than is left of it, and the one that pays it off all that is left: paid off, every
        // instalment has had its interest moved, to the cent.
        if (!financiado || !s.una(2)) return;
        QList<int> conInteres;
        for (int i = 0; i < cuotas.size(); ++i) {
            Cuota& q = cuotas[i];
            q.queda = q.debe;
            for (const Linea& l : esperadas)
                if (l.cuota == i) {
                    q.queda -= l.aplicado + l.descuento;
                    q.movido += l.interes;
                }
            if (q.interes > 0 && q.queda > 0) conInteres << i;
        }
        if (conInteres.isEmpty()) return;
        ++enPartes;
        // What the receipts' entries moved, the first one's too.
        qint64 movidoRecibos = contable(numero, "2301", "tdc_debito");
        for (int k = 0, n = s.entero(1, 3); k < n; ++k) {
            const bool ultimo = k + 1 == n;
            QList<LineaRecibo> lineas;
            qint64 total = 0, interesRecibo = 0;
            QStringList partes;
            for (int i : std::as_const(conInteres)) {
                Cuota& q = cuotas[i];
                if (q.queda <= 0) continue;
                const qint64 parte = ultimo ? q.queda : s.entero(1, int(q.queda));
                LineaRecibo l;
                l.tdo = "FT";
                l.cxc = ft;
                l.pag = q.pag;
                l.vence = q.vence;
                l.pendiente = DeCentavos(q.queda);
                l.aplicado = DeCentavos(parte);
                l.balanceActual = DeCentavos(q.queda - parte);
                lineas << l;
                const qint64 resto = q.interes - q.movido;
                const qint64 suyo =
                    parte == q.queda ? resto
                                     : std::min(prueba::DividirRedondeando(parte * q.interes, q.debe), resto);
                partes << QString("%1 %2 of %3").arg(q.pag).arg(DeCentavos(parte), 0, 'f', 2)
                              .arg(DeCentavos(q.queda), 0, 'f', 2);
                q.queda -= parte;
                q.movido += suyo;
                total += parte;
                interesRecibo += suyo;
            }
            if (lineas.isEmpty()) break;
            s.anotar("then paid " + partes.join(", "));
            ReciboAGrabar otro = r;
            otro.numero = 0;
            otro.lineas = lineas;
            otro.aplicado = TotalAplicado(lineas);
            otro.neto = DeCentavos(total);
            otro.formasPago = {ef};
            otro.formasPago.first().monto = DeCentavos(total);
            ASSERT_TRUE(GrabarRecibo(c(), p, otro)) << mensajesTexto().toStdString();
            EXPECT_EQ(contable(otro.numero, "2301", "tdc_debito"), interesRecibo)
                << "the interest the receipt moves";
            EXPECT_EQ(contable(otro.numero, "4401", "tdc_credito"), interesRecibo);
            EXPECT_EQ(ActualizarTransaccionCxc(c(), "RI", otro.numero), QString());
            movidoRecibos += contable(otro.numero, "2301", "tdc_debito");
        }
        qint64 intereses = 0;
        for (const Cuota& q : cuotas) intereses += q.interes;
        qint64 sinPagar = 0;
        for (const Cuota& q : cuotas)
            if (q.interes > 0 && q.queda > 0) sinPagar += q.interes;
        EXPECT_EQ(sinPagar, 0) << "every instalment with interest paid off";
        EXPECT_EQ(movidoRecibos, intereses) << "the instalments' interest, all of it moved";
    });
    // The draws reached what this row is for.
    EXPECT_GT(enPartes, 0);
    EXPECT_GT(conDescuento, 0);
    EXPECT_GT(sobreDeuda, 0);
    EXPECT_GT(conCargoConcedido, 0);
    EXPECT_GT(conMora, 0);
    EXPECT_GT(soloCargo, 0);
    EXPECT_GT(financiados, 0);
    EXPECT_GT(inicialDelante, 0);
    EXPECT_GT(porPantalla, 0);
    EXPECT_GT(cambiados, 0);
    EXPECT_GT(rechazados, 0);
    prueba::VerificarEscritos(c());
}

// Fixed cases the row above found. A receipt whose money all goes to a late charge lowers no
// receivable and writes no receivable line, neither at its save nor when its payment forms
// change; at a financing location each line's interest is its own row's, and an initial carries
// none.
TEST_P(CuadreReciboCxc, FoundReceiptEntriesOfChargesOnlyAndOfFinancedInitials)
{
    prueba::siFalta(c(), "parametros_con", {{"cia_codigo", "01"}}, {});
    ejecutar("update parametros_con set cat_otros_ingresos = '4101', cat_descto_ventas = '4201',"
             " cat_intereses_nopercibidos = '2301', cat_intereses_percibidos = '4401'"
             " where cia_codigo = '01'");
    for (const char* cat : {"1103", "2301", "4101", "4201", "4401"})
        prueba::insertarFila(c(), "catalogo_cuentas",
                             {{"cia_codigo", "01"},
                              {"cat_codigo", cat},
                              {"cat_descripcion", QString("CUENTA %1").arg(cat)},
                              {"cat_tipo", "D"}});
    prueba::formaPago(c(), {{"cia_codigo", "01"},
                            {"fpa_codigo", "CK"},
                            {"fpa_descripcion", "CHEQUE"},
                            {"cat_codigo", "1103"},
                            {"fpa_estado", "A"}});
    const auto asiento = [&](qint64 numero) {
        QStringList r;
        db::Query q(c(), "select cat_codigo, tdc_debito, tdc_credito from transacciones_cxc_contable"
                         " where tdo_codigo = 'RI' and cxc_codigo = :n order by tdc_item");
        q.bind("n", numero).open();
        for (const db::Row& x : q.rows())
            r << QString("%1 %2 %3")
                     .arg(x.str("cat_codigo").trimmed())
                     .arg(x.dbl("tdc_debito"), 0, 'f', 2)
                     .arg(x.dbl("tdc_credito"), 0, 'f', 2);
        return r;
    };
    const auto forma = [](const QString& fpa, double monto) {
        FormaPagoRecibo f;
        f.fpa = fpa;
        f.mon = "DOP";
        f.monto = monto;
        LeerFormaPagoRecibo(f);
        return f;
    };
    const auto recibo = [&](const QList<LineaRecibo>& lineas, double neto) {
        ReciboAGrabar r = reciboRI();
        r.lineas = lineas;
        r.aplicado = TotalAplicado(lineas);
        r.neto = neto;
        r.formasPago = {forma("EF", neto)};
        EXPECT_TRUE(GrabarRecibo(c(), LeerParametrosRecibo(c(), "01", "01", "ANA"), r))
            << (*mensajes)->texts().join("\n").toStdString();
        return r.numero;
    };

    // 10.00 against an instalment of 500.00 carrying a late charge of 50.00 (40 days late: two
    // periods of 5 %): all of it is charge.
    prueba::cuota(c(), {.cxc = 1, .item = 1, .pag = "01", .balance = 500, .vence = QDate(2026, 5, 1)});
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    const QList<FilaBalance> filas = BalanceRecibo(c(), p, "01", "01", "C1", QDate(2026, 6, 10), false);
    ASSERT_EQ(filas.size(), 1);
    EXPECT_DOUBLE_EQ(filas.first().mora, 50);
    const QList<LineaRecibo> lineas = DistribuirPago(10, filas, {});
    const qint64 n = recibo(lineas, 10);
    EXPECT_EQ(asiento(n), (QStringList{"1101 10.00 0.00", "4101 0.00 10.00"}));
    ASSERT_EQ(ActualizarTransaccionCxc(c(), "RI", n), QString());
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 500);
    GrabarCambioFormasPago(c(), "RI", n, {forma("CK", 10)});
    EXPECT_EQ(asiento(n), (QStringList{"1103 10.00 0.00", "4101 0.00 10.00"}));

    // A financed debt: its unpaid initial of 100.00 carries no interest, its instalment of
    // 1,000.00 is 750.00 of capital and 250.00 of interest, booked unearned.
    gb_loc_financiera = true;
    prueba::cuota(c(), {.cxc = 2, .item = 1, .pag = "INP", .balance = 100, .vence = QDate(2026, 7, 1)});
    prueba::cuota(c(), {.cxc = 2, .item = 2, .pag = "01", .balance = 1000, .vence = QDate(2026, 8, 1)});
    prueba::interesNoPercibido(c(), "FT", 2, 250);
    ejecutar("update transacciones_cxc set cxc_capital = 750, cxc_interes = 250"
             " where cxc_codigo = 2 and pag_codigo = '01'");
    struct Caso {
        const char* nombre;
        double inicial, cuota;
        QString interes;
    };
    for (const Caso& k : {Caso{"the initial and half the instalment", 100, 500, "125.00"},
                          Caso{"the initial alone", 100, 0, ""},
                          Caso{"a third of the instalment", 0, 333.33, "83.33"}}) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update transacciones_cxc set cxc_balance = cxc_monto_original where cxc_codigo = 2");
        QList<LineaRecibo> ls;
        for (const auto& [pag, monto] : {std::pair{"INP", k.inicial}, std::pair{"01", k.cuota}}) {
            if (!monto) continue;
            LineaRecibo l;
            l.tdo = "FT";
            l.cxc = 2;
            l.pag = pag;
            l.pendiente = QString(pag) == "INP" ? 100 : 1000;
            l.aplicado = monto;
            ls << l;
        }
        const qint64 r = recibo(ls, k.inicial + k.cuota);
        const QString efectivo = QString("1101 %1 0.00").arg(k.inicial + k.cuota, 0, 'f', 2);
        const QString cxc = QString("1201 0.00 %1").arg(k.inicial + k.cuota, 0, 'f', 2);
        EXPECT_EQ(asiento(r), k.interes.isEmpty()
                                  ? QStringList({efectivo, cxc})
                                  : QStringList({efectivo, cxc, "2301 " + k.interes + " 0.00",
                                                 "4401 0.00 " + k.interes}));
        ASSERT_EQ(ActualizarTransaccionCxc(c(), "RI", r), QString());
    }
    prueba::VerificarEscritos(c());
}

// An instalment's interest paid in parts moves to the cent, at a financing location: 100.00
// carrying 33.33 paid 50.00 + 50.00 moves 16.67 + 16.66; 1,000.01 carrying 333.34 paid 333.34 +
// 333.34 + 333.33 moves 111.11 + 111.11 + 111.12; 9.99 carrying 5.00 paid 0.01 + 0.01 + 9.97
// moves 0.01 + 0.01 + 4.98. Each receipt its part, never more than is left, the last what is
// left: the unearned interest ends at 0.00.
TEST_P(CuadreReciboCxc, InterestOfAnInstalmentPaidInPartsMovesToTheCent)
{
    prueba::siFalta(c(), "parametros_con", {{"cia_codigo", "01"}}, {});
    ejecutar("update parametros_con set cat_intereses_nopercibidos = '2301',"
             " cat_intereses_percibidos = '4401' where cia_codigo = '01'");
    for (const char* cat : {"2301", "4401"})
        prueba::insertarFila(c(), "catalogo_cuentas",
                             {{"cia_codigo", "01"},
                              {"cat_codigo", cat},
                              {"cat_descripcion", QString("CUENTA %1").arg(cat)},
                              {"cat_tipo", "D"}});
    gb_loc_financiera = true;
    struct Caso {
        const char* nombre;
        qint64 cuota, interes;     // cents
        QList<qint64> pagos;       // cents
        QList<qint64> movidos;     // cents, worked by hand
    };
    const QList<Caso> casos = {
        {"100.00 carrying 33.33", 10000, 3333, {5000, 5000}, {1667, 1666}},
        {"1,000.01 carrying 333.34", 100001, 33334, {33334, 33334, 33333}, {11111, 11111, 11112}},
        {"9.99 carrying 5.00", 999, 500, {1, 1, 997}, {1, 1, 498}},
    };
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    qint64 ft = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ++ft;
        prueba::cuota(c(), {.cxc = ft, .item = 1, .pag = "01", .balance = DeCentavos(k.cuota),
                            .vence = QDate(2031, 1, 1)});
        ejecutar("update transacciones_cxc set cxc_capital = :k, cxc_interes = :i"
                 " where tdo_codigo = 'FT' and cxc_codigo = :n",
                 {{"k", DeCentavos(k.cuota - k.interes)}, {"i", DeCentavos(k.interes)}, {"n", ft}});
        prueba::interesNoPercibido(c(), "FT", ft, DeCentavos(k.interes));
        qint64 queda = k.cuota, movido = 0;
        QList<qint64> movidos;
        for (qint64 pago : k.pagos) {
            LineaRecibo l;
            l.tdo = "FT";
            l.cxc = ft;
            l.pag = "01";
            l.vence = QDate(2031, 1, 1);
            l.pendiente = DeCentavos(queda);
            l.aplicado = DeCentavos(pago);
            l.balanceActual = DeCentavos(queda - pago);
            ReciboAGrabar r = reciboRI();
            r.lineas = {l};
            r.aplicado = r.neto = l.aplicado;
            FormaPagoRecibo ef;
            ef.fpa = "EF";
            LeerFormaPagoRecibo(ef);
            ef.monto = l.aplicado;
            ef.mon = "DOP";
            r.formasPago = {ef};
            ASSERT_TRUE(GrabarRecibo(c(), p, r)) << mensajesTexto().toStdString();
            ASSERT_EQ(ActualizarTransaccionCxc(c(), "RI", r.numero), QString());
            const qint64 m = contable(r.numero, "2301", "tdc_debito");
            EXPECT_EQ(contable(r.numero, "4401", "tdc_credito"), m);
            EXPECT_LE(m, k.interes - movido) << "more than is left of the interest";
            movidos << m;
            movido += m;
            queda -= pago;
        }
        EXPECT_EQ(movidos, k.movidos);
        EXPECT_EQ(movido, k.interes) << "the interest, all of it moved";
    }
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
                // The draw rounds to the cent: never more than leaves a cent for each peso form.
                while (dl.monto > 0 && EnCentavos(dl.monto * tasa) > neto - n)
                    dl.monto = DeCentavos(EnCentavos(dl.monto) - 1);
                if (dl.monto > 0) {
                    resto -= EnCentavos(dl.monto * tasa);
                    filas << dl;
                }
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
            balances << s.montoAmplio();
        } else {
            for (int i = 0, n = s.entero(1, 3); i < n; ++i) balances << s.montoAmplio();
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
            balances << s.montoAmplio();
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
                a = forma ? EnCentavos(s.montoAmplio()) : 0;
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
            balances << std::max(0.02, s.montoAmplio());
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
                m = EnCentavos(s.montoAmplio());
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
            balances << s.montoAmplio();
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
            qint64 a = s.una(3) ? 0 : EnCentavos(s.montoAmplio());
            if (!a && i + 1 == n && lineas.isEmpty()) a = 1234;
            const qint64 m = a && s.una(3) ? EnCentavos(s.montoAmplio()) : 0;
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

// The row: a receivable invoice FC of a drawn principal of one to six digits at a drawn rate per
// instalment over a drawn number of instalments, planned as its window plans it, saved and
// posted: each instalment its capital and its interest, both between 0 and it, the capitals
// adding up to the principal and the interest to the flat interest worked apart. One in eight is
// what its window refuses (instalments that miss the total by more than the window lets pass, or
// one without a due date), saved without it: refused, nothing written.
TEST_P(CuadreDocumentoCxc, DrawnInvoicesWithInstalments)
{
    prueba::tipoDocumento(c(), {.tdo = "FC", .tipo = "FT"});
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'FC'");
    int rechazados = 0;
    prueba::Recorrer(13703, 15, [&](prueba::Sorteo& s) {
        CondicionesPlanCxc k;
        k.principal = s.montoAmplio();
        k.porciento = s.entero(0, 40) / 10.0;
        k.cuotas = s.cuotas();
        k.fecha = QDate(2026, 6, 10);
        const bool rechazar = s.rechazo();
        s.anotar(QString("%1 at %2 % in %3%4")
                     .arg(k.principal, 0, 'f', 2)
                     .arg(k.porciento, 0, 'f', 1)
                     .arg(k.cuotas)
                     .arg(rechazar ? ", refused" : ""));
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
        if (rechazar) {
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
            ++rechazados;
            return;
        }
        ASSERT_FALSE(VerificarFacturaCxc(c(), d));
        ASSERT_TRUE(GrabarFacturaCxc(c(), d)) << (*mensajes)->texts().join("\n").toStdString();
        ASSERT_TRUE(ActualizarFacturaCxc(c(), "FC", d.numero));

        // What the customer owes: one row per instalment, each its amount, together the total;
        // each its capital and interest, both between 0 and it, the capitals the principal and the
        // interest the flat interest.
        QList<qint64> filas, plano;
        qint64 capitalGuardado = 0, interesGuardado = 0;
        db::Query q(c());
        q.sql("select cxc_balance, cxc_capital, cxc_interes from transacciones_cxc where tdo_codigo = 'FC'")
            .sql(" and cxc_codigo = :n order by cxc_item")
            .bind("n", d.numero)
            .open();
        for (const db::Row& x : q.rows()) {
            const qint64 monto = EnCentavos(x.dbl("cxc_balance"));
            const qint64 cap = EnCentavos(x.dbl("cxc_capital")), inte = EnCentavos(x.dbl("cxc_interes"));
            filas << monto;
            EXPECT_TRUE(cap >= 0 && inte >= 0 && cap + inte == monto)
                << "instalment " << filas.size() << ": " << cap << " + " << inte << " of " << monto;
            capitalGuardado += cap;
            interesGuardado += inte;
        }
        for (double m : montos) plano << EnCentavos(m);
        EXPECT_EQ(filas, plano);
        EXPECT_EQ(capitalGuardado, EnCentavos(k.principal)) << "the stored capitals";
        EXPECT_EQ(interesGuardado, interes) << "the stored interest";
        EXPECT_EQ(prueba::MontoConsulta(c(),
                                        "select fcc_monto from facturas_cxc"
                                        " where tdo_codigo = 'FC' and fcc_codigo = :n",
                                        {{"n", d.numero}}),
                  EnCentavos(plan.total));
    });
    EXPECT_GT(rechazados, 0);
    prueba::VerificarEscritos(c());
}

// Found by the row above: a plan of a few pesos over many instalments gives each instalment a
// capital within it, the capitals adding up to the principal.
TEST_P(CuadreDocumentoCxc, FoundPlanOfAFewPesosKeepsEachCapitalWithinItsInstalment)
{
    prueba::tipoDocumento(c(), {.tdo = "FC", .tipo = "FT"});
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'FC'");
    CondicionesPlanCxc k;
    k.principal = 8.64;
    k.porciento = 0.1;
    k.cuotas = 36;
    k.fecha = QDate(2026, 6, 10);
    const PlanCxc plan = CalcularPlanCxc(k);
    EXPECT_DOUBLE_EQ(plan.total, 8.95);  // 0.31 of interest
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
    for (const CuotaPlanCxc& q : plan.cuotas) d.cuotas.append({++pos, q.numero, q.vence, QString(), q.monto});
    ASSERT_TRUE(GrabarFacturaCxc(c(), d)) << (*mensajes)->texts().join("\n").toStdString();
    ASSERT_TRUE(ActualizarFacturaCxc(c(), "FC", d.numero));
    db::Query q(c(), "select pag_codigo, cxc_balance, cxc_capital, cxc_interes from transacciones_cxc"
                     " where tdo_codigo = 'FC' and cxc_codigo = :n order by cxc_item");
    q.bind("n", d.numero).open();
    ASSERT_EQ(q.rows().size(), 36);
    qint64 capital = 0, interes = 0;
    for (const db::Row& x : q.rows()) {
        const std::string pag = x.str("pag_codigo").trimmed().toStdString();
        EXPECT_GE(x.dbl("cxc_capital"), 0) << pag;
        EXPECT_GE(x.dbl("cxc_interes"), 0) << pag;
        EXPECT_EQ(EnCentavos(x.dbl("cxc_capital")) + EnCentavos(x.dbl("cxc_interes")),
                  EnCentavos(x.dbl("cxc_balance")))
            << pag;
        capital += EnCentavos(x.dbl("cxc_capital"));
        interes += EnCentavos(x.dbl("cxc_interes"));
    }
    EXPECT_EQ(EnCentavos(q.rows().last().dbl("cxc_balance")), 20);
    EXPECT_EQ(capital, 864);
    EXPECT_EQ(interes, 31);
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
        QMap<QString, qint64> porCuenta;  // the receivable lowered, on the account it is on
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
                Cuota q{ft, i + 1, EnCentavos(std::max(0.02, s.montoAmplio()))};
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
                const qint64 mora = s.una(3) ? EnCentavos(s.montoAmplio()) : 0;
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
                // C1 and C2 are of type TC, whose receivable is its own 1202; C3's type has none:
                // the company's 1201.
                porCuenta[clt == "C3" ? "1201" : "1202"] += q.aplicado + q.descuento;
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
        // form's account, the discounts and charges apart, the receivable by what it lost on
        // the account it is on (the customer type's, the company's for a type without one).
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
        for (const QString& cat : {QString("1201"), QString("1202")})
            EXPECT_EQ(contable(recibos, cat, "tdc_credito"), porCuenta.value(cat))
                << "the receivable on " << cat.toStdString();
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
