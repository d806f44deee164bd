// The writers' table, the auditor's row (see ledger/cuadre_escritores.h), its payables side: the suppliers'
// account holds what the open payable rows owe.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <cmath>
#include <functional>
#include <tuple>

#include "banks/posteobancos.h"
#include "banks/transaccionbanco.h"
#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/motorexistencias.h"
#include "inventory/posteoinventario.h"
#include "inventory/screens/uproajustesinventario.h"
#include "inventory/transferencias_reglas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteofactura.h"
#include "ledger/cuadre_escritores.h"
#include "ledger/cuadre_invariantes.h"
#include "ledger/cuadre_recepcion.h"
#include "ledger/generacioncomun.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "payables/facturascxp.h"
#include "payables/posteotransaccionescxp.h"
#include "payables/transaccionescxp.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/devolucion_reglas.h"
#include "purchasing/posteocompras.h"
#include "purchasing/posteofacturascxp.h"
#include "support/bancos_prueba.h"
#include "support/datos.h"
#include "support/puntoventa_prueba.h"
#include "support/rechazo.h"
#include "support/sorteo.h"
#include "ledger/cuadre_libro.h"

// A namespace of its own: the table's files are compiled together in batches.
namespace cuadre_auditor_cxp {

using cuadre_libro::ConLibro;
using prueba::DeCentavos;
using prueba::EnCentavos;
using prueba::LineaSorteada;

// The reception company (ledger/cuadre_recepcion.h) with a ledger: receptions made today, the
// accounting lines of the inventory documents in the chart. The suppliers' account is 2101.
class CuadreAuditorCxp : public ConLibro<cuadre_compras::CuadreRecepcion> {
  protected:
    void SetUp() override
    {
        CuadreRecepcion::SetUp();
        if (HasFatalFailure()) return;
        prepararLibro();
        fecha_ = hoy;
        tablasContables = {"transacciones_inv_contable"};
    }
    // What the open payable rows owe the suppliers, in cents: the documents that owe less the
    // open credits (the returns' balances).
    qint64 abierto()
    {
        return prueba::MontoConsulta(
            c(), "select sum(case when t.tdo_debito_credito = 'C' then -x.cxp_balance"
                 " else x.cxp_balance end) from transacciones_cxp x"
                 " join tipos_documentos t on t.cia_codigo = x.cia_codigo"
                 " and t.tdo_codigo = x.tdo_codigo where x.cxp_estado <> 'R'");
    }
};
QUIMBO_EN_MOTORES(CuadreAuditorCxp);

// The row: a month of one to three drawn receptions in pesos, each from a supplier of its own
// whose costs hold the tax or not, in one to three instalments, saved as the window saves them and
// posted; one time in two a drawn line of one of them returned whole as the return window
// proposes it, saved and posted. The month's journal generated and posted. The suppliers'
// account (2101) holds what the receptions' nets less the returned lines' nets add up to, worked
// here from the drawn lines; the open payable rows owe the same. One time in eight a reception the
// window refuses (a negative quantity): refused, nothing written.
TEST_P(CuadreAuditorCxp, DrawnReceptionsOwedAsTheLedgerHoldsThem)
{
    const QStringList articulos{"A1", "A2", "A3"};
    qint64 debe = 0;  // cents owed, worked from the drawn lines
    prueba::Recorrer(52942, 5, [&](prueba::Sorteo& s) {
        struct Recibida {
            qint64 numero;
            QString sup;
            QList<LineaSorteada> ls;
        };
        QList<Recibida> recibidas;
        for (int i = 0, n = s.entero(1, 3); i < n; ++i) {
            const QList<LineaSorteada> ls = s.lineas(3);
            const QString sup = suplidorNuevo(ls.first().incluido);
            const int cuotas = s.entero(1, 3);
            QList<Linea> lineas;
            for (const LineaSorteada& l : ls)
                lineas << Linea{.art = s.de(articulos),
                                .cantidad = l.cantidad,
                                .costo = l.precio,
                                .descuento = l.pdescuento,
                                .gravada = l.tasa != 0,
                                .tasa = double(l.tasa)};
            s.anotar(QString("%1 %2 in %3")
                         .arg(ls.first().incluido ? "tax inside" : "tax on top", prueba::Texto(ls))
                         .arg(cuotas));
            if (s.rechazo()) {
                QList<Linea> malas = lineas;
                malas[0].cantidad = -malas[0].cantidad;
                const QString esperado =
                    QString("La línea 1 (%1) tiene una cantidad negativa.").arg(malas[0].art);
                s.anotar("refused: " + esperado);
                Recepcion r = recepcion(sup, malas, 1, false, cuotas);
                const qint64 antes = filas();
                (*mensajes)->clear();
                EXPECT_FALSE(GrabarRecepcion(c(), r, false));
                EXPECT_TRUE(mensajesTexto().contains(esperado)) << mensajesTexto().toStdString();
                EXPECT_EQ(filas(), antes) << "a refused reception writes nothing";
                continue;
            }
            const qint64 numero = recibir(sup, lineas, 1, false, cuotas);
            ASSERT_GT(numero, 0);
            ASSERT_EQ(ActualizarCompra(c(), "CO", numero, false), Posteo::Actualizado);
            debe += prueba::Totales(ls).neto;
            recibidas.append({numero, sup, ls});
        }
        if (!recibidas.isEmpty() && s.una(2)) {
            const Recibida& x = recibidas.at(s.entero(0, int(recibidas.size()) - 1));
            const int item = s.entero(0, int(x.ls.size()) - 1);
            const QList<LineaCompraDevolvible> devolvibles =
                LineasCompraDevolvibles(c(), "CO", x.numero);
            const LineaCompraDevolvible* d = nullptr;
            for (const LineaCompraDevolvible& y : devolvibles)
                if (y.item == item + 1) d = &y;
            ASSERT_NE(d, nullptr);
            s.anotar(QString("line %1 of CO-%2 returned whole").arg(item + 1).arg(x.numero));
            LineaDevolucionCompra l = LineaDevolucionDeCompra(*d);
            l.cantidad = d->pendiente();
            CalcularLineaDevolucion(l);
            DevolucionCompra dv;
            dv.tdo_codigo = "DC";
            dv.fecha = hoy;
            dv.tdo_compra = "CO";
            dv.numeroCompra = x.numero;
            dv.sup_codigo = x.sup;
            dv.alm_codigo = "01";
            dv.cpa_codigo = "30";
            dv.lineas = {l};
            ASSERT_TRUE(GrabarDevolucionCompra(c(), dv)) << mensajesTexto().toStdString();
            ASSERT_EQ(ActualizarDevolucionCompra(c(), "DC", dv.numero), Posteo::Actualizado);
            debe -= x.ls.at(item).esperado().neto;
        }
        generarYMayorizar();
        EXPECT_EQ(-mayor("2101"), debe) << "the suppliers' account";
        EXPECT_EQ(abierto(), debe) << "the open payable rows";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    // The seed draws receptions: something is owed and the ledger holds it.
    EXPECT_GT(debe, 0);
    EXPECT_GT(contar("transacciones_cxp"), 0);
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- documents typed in payables,
// supplier payments, dollars and partial returns

// An amount in cents at a rate of four decimals, to the cent, worked in whole numbers.
qint64 AlCambio(qint64 centavos, double tasa)
{
    return prueba::DividirRedondeando(centavos * std::llround(tasa * 10000), 10000);
}

// The auditor's company with the payables window's types (charge CG and debit note ND on the
// expense account 5101, credit note NC on 5102) and bank B1 account 100 in pesos (1101) that pays
// suppliers by transfer or check of the register, its purchase discounts on 4103 and the payment
// documents of type PG; every supplier of type TS, whose account is 2101 as its own.
class CuadreAuditorCxpPagos : public CuadreAuditorCxp {
  protected:
    void SetUp() override
    {
        CuadreAuditorCxp::SetUp();
        if (HasFatalFailure()) return;
        for (const auto& [tdo, tipo, dc] : {std::tuple{"CG", "CO", "D"}, std::tuple{"ND", "ND", "D"},
                                            std::tuple{"NC", "NC", "C"}, std::tuple{"PG", "PA", "C"}})
            prueba::tipoDocumento(c(), {.tdo = tdo,
                                        .tipo = tipo,
                                        .afectaExistencia = "N",
                                        .afectaCxp = "S",
                                        .debitoCredito = dc});
        prueba::tipoDocumento(c(), {.tdo = "FG", .tipo = "CO", .afectaExistencia = "N", .afectaCxp = "S"});
        ejecutar("update tipos_documentos set tdo_ediario_banco = 'E' where tdo_codigo = 'FG'");
        ejecutar("update tipos_documentos set cat_codigo = '5101' where tdo_codigo in ('CG', 'ND')");
        ejecutar("update tipos_documentos set cat_codigo = '5102' where tdo_codigo = 'NC'");
        prueba::banco(c(), {.chk = 0, .tra = 0, .mon = "RD"});
        ejecutar("update bancos_cuentas set cta_chk_automaticos = 'S'");
        prueba::parametrosBanco(c(), {.catDescuento = "4103"});
        ejecutar("update parametros_bco set tdo_pago_cheques = 'PG', tdo_pago_debito = 'PG',"
                 " tdo_avance_suplidor = 'PG'");
        prueba::siFalta(c(), "tipos_suplidores", {{"cia_codigo", "01"}, {"tsu_codigo", "TS"}},
                        {{"tsu_descripcion", "SUPLIDORES"}, {"cat_codigo", "2101"}});
        ejecutar("update suplidores set tsu_codigo = 'TS'");
        tablasContables = {"transacciones_inv_contable", "transacciones_cxp_det_contable",
                           "bancos_detalle_contable"};
        // The accounts a supplier invoice's typed lines name.
        for (const char* cat : {"5101", "1401", "2106", "2101"}) cuentaAlCatalogo(cat);
    }
    QString proveedor(bool inclusivo)
    {
        const QString sup = suplidorNuevo(inclusivo);
        ejecutar("update suplidores set tsu_codigo = 'TS' where sup_codigo = :s", {{"s", sup}});
        return sup;
    }
    // The month's journal with the banks' lines too.
    void generarYMayorizar()
    {
        cuentasAlCatalogo();
        CriterioGeneracionComun k;
        k.ano = QString::number(hoy.year());
        k.mes = hoy.month();
        k.modulos = {0, 1, 2, 3};
        k.localidades = {"01"};
        ResultadoGeneracionComun r;
        EXPECT_EQ(prueba::rechazo([&] { GenerarEntradasComunes(c(), k, r); }), "");
        for (const GrupoNoGenerado& x : r.noGenerados)
            EXPECT_EQ(x.motivo, MotivoNoGenerado::SinLineas) << TextoGrupoNoGenerado(x).toStdString();
        ConLibro::generarYMayorizar();
    }
    // The payment as the bank window takes it: the lines proposed when its accounting tab is
    // opened, then the discount line.
    void proponer(TransaccionBanco& t, bool registro)
    {
        const ParametrosBanco p = LeerParametrosBanco(c(), "01");
        const std::optional<CuentaBanco> cuenta = LeerCuentaBanco(c(), "01", "B1", "100");
        EntradaPropuesta e;
        e.monto = t.monto;
        e.bat_tipo = t.bat_tipo;
        e.hayCuenta = true;
        e.monedaExtranjera = t.mon_codigo != gs_mon_codigo;
        e.tasa = t.mon_tasa;
        e.catBanco = cuenta->cat_codigo;
        e.catPrimaCuenta = cuenta->cat_prima;
        e.catDiferencia = p.catDiferencia;
        e.catEfectivo = p.catEfectivo;
        e.catSuplidor = CuentaTipoSuplidor(c(), "01", t.beneficiario_codigo);
        e.efectoDebito = p.efectoDebito;
        e.loc_codigo = "01";
        e.registroCheque = registro;
        // What the documents apply and discount in the transaction's currency, as the window
        // passes them.
        const SumasDocumentosBanco sumas = SumarDocumentosBanco(t.documentos, t.mon_codigo, t.mon_tasa);
        e.aplicado = sumas.aplicado;
        e.descuento = sumas.descuento;
        e.otraMoneda = sumas.otraMoneda;
        t.contables = ProponerLineasContables(e, {}).lineas;
        AgregarLineaDescuento(t.contables, p.catDescuentoCompras, e.descuento, "01",
                              e.monedaExtranjera ? e.tasa : 1);
    }
    // What the open payable rows of the currency owe, in its cents (credits' balances less).
    qint64 abiertoEn(const QString& mon)
    {
        return prueba::MontoConsulta(
            c(), "select sum(case when t.tdo_debito_credito = 'C' then -x.cxp_balance"
                 " else x.cxp_balance end) from transacciones_cxp x"
                 " join tipos_documentos t on t.cia_codigo = x.cia_codigo"
                 " and t.tdo_codigo = x.tdo_codigo where x.cxp_estado <> 'R'"
                 " and x.mon_codigo = :m",
                 {{"m", mon}});
    }
    // Every payable row's balance and amount paid, annulled rows left out.
    QStringList saldosCxp()
    {
        return prueba::Saldos(c(), "transacciones_cxp", {"tdo_codigo", "cxp_codigo", "cxp_item"},
                              {"cxp_balance", "cxp_monto_pagado"}, "cxp_estado <> 'R'");
    }
    // Every row the payables and the banks write: a refused save writes none.
    qint64 escritas()
    {
        return filas() + prueba::MontoConsulta(
                             c(), "select (select count(*) from transacciones_cxp_detalle)"
                                  " + (select count(*) from transacciones_cxp_det_contable)"
                                  " + (select count(*) from bancos_transacciones)"
                                  " + (select count(*) from bancos_transacciones_detalle)"
                                  " + (select count(*) from bancos_detalle_contable)"
                                  " + (select count(*) from facturas_cxp)"
                                  " + (select count(*) from facturas_cxp_detalle)"
                                  " + (select count(*) from factura_cxp_detalle_contable) as n");
    }
};
QUIMBO_EN_MOTORES(CuadreAuditorCxpPagos);

// The row: a month of drawn documents of new suppliers, each written through the writer its
// window calls and posted: receptions in pesos or in dollars at a drawn rate of four decimals;
// charges typed in payables in either currency; supplier invoices typed in payables with their
// ITBIS, other charges and ISR withheld, in instalments; debit and credit notes on one or two open
// rows of a supplier in one currency, at the documents' rate or another drawn one, one time in
// three unposted and posted again; a drawn quantity of a drawn reception line returned (the whole
// line one time in three); a transfer or a check of the register paying one to three of a
// supplier's documents in pesos or in dollars, each whole or in part, one time in four with a
// purchase discount, one time in three reversed and posted again; one time in three from a
// transaction in the other currency (a peso one paying dollar documents, now and then a dollar
// one at a drawn rate paying peso documents), its amount as the documents propose it or another
// one drawn. The month's journal generated and posted. Worked here in cents from what was typed:
// what the suppliers' account holds in pesos (each document at the rate it was booked at, or a
// payment in the documents' currency at its own), what the open rows owe in each currency, what
// the bank account paid, the exchange differences and each payment document. One time in eight a document its window refuses (a note applying more than its net,
// a payment of more than a document owes, a dollar charge whose lines were proposed before its
// rate, a supplier invoice whose instalments miss its net; and a reception whose every line is
// discounted whole whenever one is drawn): refused with the window's text, nothing written.
TEST_P(CuadreAuditorCxpPagos, DrawnPayablesPaidAndReturnedOwedAsTheLedgerHoldsThem)
{
    const QStringList articulos{"A1", "A2", "A3"};
    qint64 libro = 0;             // the suppliers' account, in peso cents
    QMap<QString, qint64> debe;   // the open rows, in each currency's cents
    qint64 banco = 0, cambio = 0;  // the bank's ledger account and the exchange differences
    int pagos = 0, pagosDolares = 0, pagosCruzados = 0, pagosCruzadosEnDolares = 0, descuentos = 0, parciales = 0, dolares = 0,
        rechazados = 0;
    prueba::Recorrer(52950, 6, [&](prueba::Sorteo& s) {
        struct Doc {
            QString tdo;
            qint64 numero = 0;
            QString sup;
            QString mon;
            double tasa = 1;
            QList<LineaSorteada> ls;
        };
        QList<Doc> docs;
        const int rechazo = s.rechazo() ? s.entero(1, 4) : 0;
        const auto rehusar = [&](const QString& esperado, const std::function<QString()>& intento) {
            ++rechazados;
            s.anotar("refused: " + esperado);
            const qint64 antes = escritas();
            (*mensajes)->clear();
            EXPECT_EQ(intento(), esperado);
            EXPECT_EQ(escritas(), antes) << "a refused document writes nothing";
        };
        const auto moneda = [&](prueba::Sorteo& x) {
            return x.una(3) ? std::pair<QString, double>{"US", x.tasaCambio()}
                            : std::pair<QString, double>{"RD", 1.0};
        };

        // Receptions.
        for (int i = 0, n = s.entero(1, 2); i < n; ++i) {
            const QList<LineaSorteada> ls = s.lineas(3);
            const QString sup = proveedor(ls.first().incluido);
            const std::pair<QString, double> m = moneda(s);
            const QString mon = m.first;
            const double tasa = m.second;
            const int cuotas = s.entero(1, 3);
            QList<Linea> lineas;
            for (const LineaSorteada& l : ls)
                lineas << Linea{.art = s.de(articulos),
                                .cantidad = l.cantidad,
                                .costo = l.precio,
                                .descuento = l.pdescuento,
                                .gravada = l.tasa != 0,
                                .tasa = double(l.tasa)};
            s.anotar(QString("reception %1 %2 at %3 in %4")
                         .arg(ls.first().incluido ? "tax inside" : "tax on top", prueba::Texto(ls))
                         .arg(tasa, 0, 'f', 4)
                         .arg(cuotas));
            bool conNeto = false;
            for (const LineaSorteada& l : ls) conNeto = conNeto || l.esperado().neto > 0;
            if (!conNeto) {
                // Every line's discount takes its whole amount: the window refuses it.
                rehusar(kRecepcionSinLineas, [&] {
                    Recepcion r = recepcion(sup, lineas, tasa, false, cuotas);
                    EXPECT_FALSE(GrabarRecepcion(c(), r, false));
                    return mensajesTexto().contains(kRecepcionSinLineas) ? kRecepcionSinLineas
                                                                          : mensajesTexto();
                });
                continue;
            }
            const qint64 numero = recibir(sup, lineas, tasa, false, cuotas);
            ASSERT_GT(numero, 0);
            ASSERT_EQ(ActualizarCompra(c(), "CO", numero, false), Posteo::Actualizado);
            const qint64 total = prueba::Totales(ls).neto;
            libro += AlCambio(total, tasa);
            debe[mon] += total;
            if (mon != "RD") ++dolares;
            docs.append({"CO", numero, sup, mon, tasa, ls});
        }

        // Charges typed in payables.
        for (int i = 0, n = s.entero(0, 2); i < n; ++i) {
            const QString sup = s.una(2) && !docs.isEmpty()
                                    ? docs.at(s.entero(0, int(docs.size()) - 1)).sup
                                    : proveedor(false);
            const std::pair<QString, double> m = moneda(s);
            const QString mon = m.first;
            const double tasa = m.second;
            const double importe = s.montoAmplio();
            s.anotar(QString("charge of %1 %2 at %3").arg(importe, 0, 'f', 2).arg(mon).arg(tasa, 0, 'f', 4));
            if (rechazo == 3 && mon != "RD") {
                // Its lines proposed before the rate was typed: the supplier's line holds the
                // dollars as pesos.
                rehusar(MensajeLineaSuplidorCxp(prueba::DeCentavos(EnCentavos(importe)),
                                                prueba::DeCentavos(AlCambio(EnCentavos(importe), tasa))),
                        [&] {
                            TransaccionCxp t = transaccion("CG", sup, importe, mon, tasa);
                            const auto tipo = LeerTipoTransaccionCxp(c(), "CG");
                            t.contables = ProponerContablesCxp(*tipo, "2101", CuentaItbisPagado(c()),
                                                               importe, t.itbis, 1);
                            return GrabarTransaccionCxp(c(), t).error;
                        });
            }
            TransaccionCxp t = transaccion("CG", sup, importe, mon, tasa);
            const ResultadoGrabarCxp r = GrabarTransaccionCxp(c(), t);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", t.numero), PosteoCxp::Actualizado);
            libro += AlCambio(EnCentavos(importe), tasa);
            debe[mon] += EnCentavos(importe);
            if (mon != "RD") ++dolares;
            docs.append({"CG", t.numero, sup, mon, tasa, {}});
        }

        // Supplier invoices typed in payables, in pesos: a drawn gross, its ITBIS at a drawn rate,
        // one time in three other charges and one in four 10 % of ISR withheld, in one to three
        // instalments; the accounting lines as the user types them, the supplier credited with
        // what is owed.
        for (int i = 0, n = s.entero(0, 1); i < n; ++i) {
            const QString sup = s.una(2) && !docs.isEmpty()
                                    ? docs.at(s.entero(0, int(docs.size()) - 1)).sup
                                    : proveedor(false);
            const qint64 bruto = EnCentavos(s.montoAmplio());
            const qint64 itbis = prueba::DividirRedondeando(bruto * s.tasaItbis(), 100);
            const qint64 otros = s.una(3) ? EnCentavos(s.monto(0.01, 500)) : 0;
            const qint64 isr = s.una(4) ? prueba::DividirRedondeando(bruto * 10, 100) : 0;
            const qint64 neto = bruto + itbis + otros - isr;
            FacturaCxp f;
            f.tdo_codigo = "FG";
            f.fecha = hoy;
            f.sup_codigo = sup;
            f.cpa_codigo = "30";
            f.referencia = QString("FG-%1").arg(++tecleados_);
            f.concepto = "SERVICIOS";
            f.montos = {prueba::DeCentavos(bruto), prueba::DeCentavos(itbis), 0,
                        prueba::DeCentavos(otros), 0, prueba::DeCentavos(isr)};
            f.cantidadCuotas = s.entero(1, 3);
            f.cuotas = GenerarCuotasFacturaCxp(f.montos.neto(), f.cantidadCuotas, f.fecha);
            if (f.cuotas.isEmpty()) {
                // A net too small for an instalment of a cent each: the window proposes none,
                // and the save refuses instalments that do not make the net.
                s.anotar(QString("a net of %1 in %2 instalments")
                             .arg(f.montos.neto(), 0, 'f', 2)
                             .arg(f.cantidadCuotas));
                rehusar("La sumatoria de las cuotas es diferente del monto.",
                        [&] { return GrabarFacturaCxp(c(), f).error; });
                continue;
            }
            f.montoCuotas = f.cuotas.first().monto;
            f.contables = {{"01", "5101", {}, prueba::DeCentavos(bruto + otros), 0}};
            if (itbis) f.contables << ContableFacturaCxp{"01", "1401", {}, prueba::DeCentavos(itbis), 0};
            if (isr) f.contables << ContableFacturaCxp{"01", "2106", {}, 0, prueba::DeCentavos(isr)};
            f.contables << ContableFacturaCxp{"01", "2101", {}, 0, prueba::DeCentavos(neto)};
            s.anotar(QString("invoice of %1 + ITBIS %2 + other %3 - ISR %4 in %5")
                         .arg(prueba::DeCentavos(bruto), 0, 'f', 2)
                         .arg(prueba::DeCentavos(itbis), 0, 'f', 2)
                         .arg(prueba::DeCentavos(otros), 0, 'f', 2)
                         .arg(prueba::DeCentavos(isr), 0, 'f', 2)
                         .arg(f.cantidadCuotas));
            if (rechazo == 4) {
                // An instalment typed a few cents over: they no longer add up to the net.
                rehusar("La sumatoria de las cuotas es diferente del monto.", [&] {
                    FacturaCxp mala = f;
                    mala.cuotas.last().monto =
                        prueba::DeCentavos(EnCentavos(mala.cuotas.last().monto) + s.entero(1, 99));
                    return GrabarFacturaCxp(c(), mala).error;
                });
            }
            const ResultadoGrabarFcp r = GrabarFacturaCxp(c(), f);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            ASSERT_EQ(ActualizarFacturaCxp(c(), "FG", f.numero), PosteoCxp::Actualizado);
            libro += neto;
            debe["RD"] += neto;
            docs.append({"FG", f.numero, sup, "RD", 1, {}});
        }

        // Debit and credit notes of a supplier on one or two of his open rows in one currency,
        // its net what the lines apply, at the documents' rate or another drawn one.
        for (int i = 0, n = s.entero(0, 2); i < n && !docs.isEmpty(); ++i) {
            const Doc& d = docs.at(s.entero(0, int(docs.size()) - 1));
            QList<ReferenciaCxp> abiertas;
            for (const ReferenciaCxp& r : DocumentosPendientesCxp(c(), d.sup))
                for (const Doc& y : docs)
                    if (r.tdo_codigo.trimmed() == y.tdo && r.cxp_codigo == y.numero && y.mon == d.mon)
                        abiertas << r;
            if (abiertas.isEmpty()) continue;
            const bool credito = s.una(2);
            const QString tdo = credito ? "NC" : "ND";
            const double tasa = d.mon == "RD" ? 1.0 : s.una(2) ? d.tasa : s.tasaCambio();
            QList<std::pair<ReferenciaCxp, double>> aplicar;
            qint64 neto = 0;
            QStringList texto;
            for (int k = 0, m = s.entero(1, std::min(2, int(abiertas.size()))); k < m; ++k) {
                const ReferenciaCxp fila = abiertas.takeAt(s.entero(0, int(abiertas.size()) - 1));
                const double monto = credito ? s.monto(0.01, fila.balance) : s.montoAmplio();
                aplicar.append({fila, monto});
                neto += EnCentavos(monto);
                texto << QString("%1 on %2-%3 %4 (owing %5)")
                             .arg(monto, 0, 'f', 2)
                             .arg(fila.tdo_codigo.trimmed())
                             .arg(fila.cxp_codigo)
                             .arg(fila.pag_codigo)
                             .arg(fila.balance, 0, 'f', 2);
            }
            s.anotar(QString("%1 in %2 at %3: %4")
                         .arg(tdo, d.mon)
                         .arg(tasa, 0, 'f', 4)
                         .arg(texto.join(", ")));
            if (rechazo == 1) {
                // Applied above the net typed: a line of more than the net, which the grid
                // refuses, or lines that each fit but pass it together.
                const bool unaLinea = aplicar.size() == 1 || s.una(2);
                const qint64 menos = neto >= 2 ? s.entero(1, int(std::min<qint64>(5000, neto - 1))) : 0;
                const bool cabe = !unaLinea && EnCentavos(aplicar.first().second) <= neto - menos &&
                                  EnCentavos(aplicar.last().second) <= neto - menos;
                if (menos > 0 && (unaLinea || cabe))
                    rehusar(unaLinea ? kCxpMontoAplicadoNoValido
                                     : kCxpAplicadoMayorNeto, [&] {
                        TransaccionCxp t = transaccion(tdo, d.sup, prueba::DeCentavos(neto - menos),
                                                       d.mon, tasa, unaLinea ? aplicar.mid(0, 1) : aplicar);
                        if (unaLinea) {
                            t.lineas[0].monto = prueba::DeCentavos(neto - menos + s.entero(1, 5000));
                            t.aplicado = t.lineas[0].monto;
                        }
                        return GrabarTransaccionCxp(c(), t).error;
                    });
            }
            TransaccionCxp t = transaccion(tdo, d.sup, prueba::DeCentavos(neto), d.mon, tasa, aplicar);
            const ResultadoGrabarCxp r = GrabarTransaccionCxp(c(), t);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            const QStringList antes = saldosCxp();
            ASSERT_EQ(ActualizarDocumentoCxp(c(), tdo, t.numero), PosteoCxp::Actualizado);
            if (s.una(3)) {
                s.anotar("unposted and posted again");
                ASSERT_EQ(DesactualizarDocumentoCxp(c(), tdo, t.numero), PosteoCxp::Actualizado);
                EXPECT_EQ(saldosCxp(), antes) << "what unposting the note gives back";
                ASSERT_EQ(ActualizarDocumentoCxp(c(), tdo, t.numero), PosteoCxp::Actualizado);
            }
            libro += credito ? -AlCambio(neto, tasa) : AlCambio(neto, tasa);
            debe[d.mon] += credito ? -neto : neto;
        }

        // A drawn quantity of a drawn reception line given back, as the return window proposes
        // the purchase's lines.
        QList<Doc> recibidas;
        for (const Doc& d : docs)
            if (d.tdo == "CO") recibidas << d;
        if (!recibidas.isEmpty() && s.una(2)) {
            const Doc& x = s.de(recibidas);
            const int item = s.entero(0, int(x.ls.size()) - 1);
            const prueba::ImporteEsperado comprada = x.ls.at(item).esperado();
            const LineaCompraDevolvible* d = nullptr;
            const QList<LineaCompraDevolvible> devolvibles = LineasCompraDevolvibles(c(), "CO", x.numero);
            for (const LineaCompraDevolvible& y : devolvibles)
                if (y.item == item + 1) d = &y;
            ASSERT_NE(d, nullptr);
            // Bought and left, in thousandths of the quantity as stored; a part in the steps the
            // quantity column keeps.
            const qint64 comprado = std::llround(d->cantidad * 1000);
            const qint64 pendiente = std::llround(d->pendiente() * 1000);
            const int escala = db::columnLimits("transacciones_inv_detalle", "dti_cantidad").scale;
            const qint64 paso = escala >= 3 ? 1 : qint64(std::pow(10, 3 - std::max(escala, 0)));
            const bool entera = pendiente < 2 * paso || s.una(3);
            const qint64 cantidad = entera ? pendiente : paso * s.entero(1, int(pendiente / paso - 1));
            const qint64 devuelto =
                entera ? comprada.neto : prueba::DividirRedondeando(comprada.neto * cantidad, comprado);
            if (!entera) ++parciales;
            s.anotar(QString("line %1 of CO-%2: %3 of %4 returned, net %5")
                         .arg(item + 1)
                         .arg(x.numero)
                         .arg(cantidad / 1000.0, 0, 'f', 3)
                         .arg(d->cantidad, 0, 'f', 3)
                         .arg(prueba::DeCentavos(devuelto), 0, 'f', 2));
            LineaDevolucionCompra l = LineaDevolucionDeCompra(*d);
            l.cantidad = cantidad / 1000.0;
            CalcularLineaDevolucion(l);
            DevolucionCompra dv;
            dv.tdo_codigo = "DC";
            dv.fecha = hoy;
            dv.tdo_compra = "CO";
            dv.numeroCompra = x.numero;
            dv.sup_codigo = x.sup;
            dv.alm_codigo = "01";
            dv.cpa_codigo = "30";
            dv.lineas = {l};
            ASSERT_TRUE(GrabarDevolucionCompra(c(), dv)) << mensajesTexto().toStdString();
            EXPECT_EQ(EnCentavos(neto("DC", dv.numero)), devuelto) << "the return's net";
            ASSERT_EQ(ActualizarDevolucionCompra(c(), "DC", dv.numero), Posteo::Actualizado);
            libro -= AlCambio(devuelto, x.tasa);
            debe[x.mon] -= devuelto;
        }

        // A supplier's documents in one currency paid from the bank: in pesos, or in dollars at
        // the documents' rate or another drawn one; one time in three from a transaction in the
        // other currency: a peso transaction paying dollar documents, one time in four of those a
        // dollar transaction at a drawn rate paying peso documents, its amount as the documents
        // propose it or another one drawn.
        const bool cruzado = s.una(3);
        const QString monDocs = cruzado ? (s.una(4) ? "RD" : "US") : (s.una(3) ? "US" : "RD");
        const QString monPago = !cruzado ? monDocs : monDocs == "US" ? "RD" : "US";
        QStringList deudores;
        for (const Doc& d : docs)
            if (d.mon == monDocs && !deudores.contains(d.sup)) deudores << d.sup;
        if (!deudores.isEmpty() && !s.una(4)) {
            const QString sup = s.de(deudores);
            const bool cheque = s.una(2);
            QList<DocumentoBanco> pendientes;
            double tasaDocs = 1;
            try {
                for (const DocumentoBanco& d :
                     DocumentosPendientesSuplidor(c(), "01", "01", sup, {}, cheque))
                    if (d.mon_codigo.trimmed() == monDocs) pendientes << d;
            } catch (const Rechazo&) {
                // Notes settled everything he was owed.
            }
            QMap<QString, double> tasaDe;  // each document's rate, as it was booked
            for (const Doc& d : docs) {
                if (d.sup == sup && d.mon == monDocs) tasaDocs = d.tasa;
                tasaDe[QString("%1-%2").arg(d.tdo).arg(d.numero)] = d.tasa;
            }
            if (!pendientes.isEmpty()) {
                const double tasa = monPago == "RD"    ? 1.0
                                    : cruzado || !s.una(2) ? s.tasaCambio()
                                                           : tasaDocs;
                const qint64 tasa4 = std::llround(tasa * 10000);
                TransaccionBanco t;
                t.ban_codigo = "B1";
                t.cta_numero = "100";
                t.bat_tipo = cheque ? "CHK" : "TRA";
                t.fecha = hoy;
                t.beneficiario_codigo = sup;
                t.beneficiario = "SUPLIDOR " + sup;
                t.mon_codigo = monPago;
                t.mon_tasa = tasa;
                // In the documents' cents: what they settle and what the bank applies; in peso
                // cents: what the suppliers' account is debited with for the amount applied and
                // for the discount, each document at the rate it was booked at when the
                // transaction is in another currency, the transaction's otherwise.
                qint64 salda = 0, aplicado = 0, aplicadoPesos = 0, descuentoPesos = 0;
                QStringList texto;
                for (int i = 0, n = s.entero(1, std::min(3, int(pendientes.size()))); i < n; ++i) {
                    DocumentoBanco d = pendientes.takeAt(s.entero(0, int(pendientes.size()) - 1));
                    const qint64 pendiente = EnCentavos(d.pendiente);
                    const qint64 parte = s.una(3) ? pendiente : EnCentavos(s.monto(0.01, d.pendiente));
                    const qint64 descuento =
                        parte >= 2 && s.una(4) ? EnCentavos(s.monto(0.01, prueba::DeCentavos(parte - 1))) : 0;
                    if (descuento) ++descuentos;
                    d.aplicado = prueba::DeCentavos(parte - descuento);
                    d.descuento = prueba::DeCentavos(descuento);
                    d.balance = prueba::DeCentavos(pendiente - parte);
                    t.documentos << d;
                    salda += parte;
                    aplicado += parte - descuento;
                    const double tasaDoc = tasaDe.value(QString("%1-%2").arg(d.tdo_codigo.trimmed()).arg(d.cxp_codigo), 1);
                    if (cruzado) {
                        aplicadoPesos += AlCambio(parte - descuento, tasaDoc);
                        descuentoPesos += AlCambio(descuento, tasaDoc);
                    }
                    texto << QString("%1-%2 %3: %4 and %5 off %6 (%7 at %8)")
                                 .arg(d.tdo_codigo)
                                 .arg(d.cxp_codigo)
                                 .arg(d.pag_codigo)
                                 .arg(d.aplicado, 0, 'f', 2)
                                 .arg(d.descuento, 0, 'f', 2)
                                 .arg(d.pendiente, 0, 'f', 2)
                                 .arg(monDocs)
                                 .arg(tasaDoc, 0, 'f', 4);
                }
                if (!cruzado) {
                    aplicadoPesos = AlCambio(aplicado, tasa);
                    descuentoPesos = AlCambio(salda - aplicado, tasa);
                }
                // What the documents apply in the transaction's currency ("Aplicado"): their own
                // amount, or in pesos what they were booked at, or in dollars those pesos at the
                // transaction's rate.
                const qint64 propuesto = !cruzado          ? aplicado
                                         : monPago == "RD" ? aplicadoPesos
                                                           : prueba::DividirRedondeando(aplicadoPesos * 10000, tasa4);
                EXPECT_EQ(EnCentavos(SumaAplicada(t.documentos, monPago, tasa)), propuesto)
                    << "\"Aplicado\" in the transaction's currency";
                const qint64 monto =
                    cruzado && s.una(2) ? EnCentavos(s.monto(0.01, prueba::DeCentavos(propuesto) * 1.1 + 1))
                                        : propuesto;
                if (cruzado) ++pagosCruzados;
                if (cruzado && monPago != "RD") ++pagosCruzadosEnDolares;
                t.monto = prueba::DeCentavos(monto);
                s.anotar(QString("%1 of %2 in %3 at %4 of %5 (proposed %6): %7")
                             .arg(t.bat_tipo, sup, monPago)
                             .arg(tasa, 0, 'f', 4)
                             .arg(t.monto, 0, 'f', 2)
                             .arg(prueba::DeCentavos(propuesto), 0, 'f', 2)
                             .arg(texto.join(", ")));
                GrabadorTransaccionBanco g;
                g.registroCheques = cheque;
                if (rechazo == 2) {
                    // The first document applied a drawn amount above what it owes.
                    rehusar(kBcoAplicadoMayor, [&] {
                        TransaccionBanco mala = t;
                        DocumentoBanco& d = mala.documentos[0];
                        d.aplicado = prueba::DeCentavos(EnCentavos(d.pendiente) + s.entero(1, 5000));
                        d.descuento = 0;
                        mala.monto = SumaAplicada(mala.documentos, monPago, tasa);
                        proponer(mala, cheque);
                        g.grabar(c(), mala);
                        return g.error();
                    });
                }
                proponer(t, cheque);
                ASSERT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
                const ClaveTransaccionBanco k{"B1", "100", t.bat_tipo, t.bat_numero};
                const QStringList antes = saldosCxp();
                ASSERT_TRUE(ActualizarTransaccionBanco(c(), k));
                if (s.una(3)) {
                    s.anotar("reversed and posted again");
                    ASSERT_TRUE(DesactualizarTransaccionBanco(c(), k));
                    EXPECT_EQ(saldosCxp(), antes) << "what reversing the payment gives back";
                    ASSERT_TRUE(ActualizarTransaccionBanco(c(), k));
                }
                EXPECT_EQ(prueba::MontoConsulta(
                              c(), "select sum(cxp_monto_original) from transacciones_cxp"
                                   " where tdo_codigo = 'PG' and cxp_estado = 'A' and bat_tipo = :t"
                                   " and bat_numero = :n and mon_codigo = :m",
                              {{"t", t.bat_tipo}, {"n", t.bat_numero}, {"m", monPago}}),
                          propuesto)
                    << "the payment document, in the transaction's currency";
                ++pagos;
                if (monPago != "RD") ++pagosDolares;
                // The supplier's line: what was applied and what was discounted; the bank pays
                // the amount, the exchange difference is what the applied part differs from it.
                libro -= aplicadoPesos + descuentoPesos;
                banco -= monto;
                cambio += monto - aplicadoPesos;
                debe[monDocs] -= salda;
            }
        }

        generarYMayorizar();
        EXPECT_EQ(-mayor("2101"), libro) << "the suppliers' account, in pesos";
        EXPECT_EQ(mayor("1101"), banco) << "the bank account: what the transactions paid";
        EXPECT_EQ(mayor("4201"), cambio) << "the exchange differences";
        for (const QString& mon : {QString("RD"), QString("US")})
            EXPECT_EQ(abiertoEn(mon), debe.value(mon)) << "the open payable rows in " << mon.toStdString();
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
    });
    // The seed draws what the row is for.
    if (prueba::Sorteos(6) >= 6) {
        EXPECT_GT(pagos, 0);
        EXPECT_GT(dolares, 0);
    }
    if (prueba::Sorteos(6) >= 30) {
        EXPECT_GT(pagosDolares, 0);
        EXPECT_GT(pagosCruzados, 0);
        EXPECT_GT(descuentos, 0);
        EXPECT_GT(parciales, 0);
        EXPECT_GT(rechazados, 0);
    }
    if (prueba::Sorteos(6) >= 100) {
        EXPECT_GT(pagosCruzadosEnDolares, 0);
    }
    prueba::VerificarEscritos(c());
}

// Fixed: a transaction pays documents of another currency at the rate they were booked at. A
// dollar charge of USD 100.10 booked at 58.7325 (RD$5,879.12 in the suppliers' account) paid whole
// by a peso transfer of RD$5,900.00, and by a peso check of the register of RD$5,850.00; a peso
// charge of RD$1,000.00 paid by a dollar transfer at 58.7325, which applies USD 17.03 (1,000.00 /
// 58.7325 = 17.0263, to the cent) while the suppliers' account is debited with the 1,000.00 the
// charge was booked at. Each time the supplier's line carries what the document booked, the bank
// what was paid, the exchange difference the rest; the suppliers' account and the open rows clear.
TEST_P(CuadreAuditorCxpPagos, DocumentsOfAnotherCurrencyPaidAtTheirOwnRate)
{
    struct Caso {
        const char* nombre;
        QString monDoc;
        double tasaDoc, importe;
        QString tipo, monPago;
        double tasaPago, monto;
        qint64 aplicado;  // "Aplicado", in the transaction's cents
        QList<std::tuple<QString, qint64, qint64>> lineas;
    };
    // The payment document payables keep holds, in the transaction's currency, what the
    // documents settle: "Aplicado".
    const QList<Caso> casos = {
        {"peso transfer of a dollar charge", "US", 58.7325, 100.10, "TRA", "RD", 1, 5900.00, 587912,
         {{"2101", 587912, 0}, {"4201", 2088, 0}, {"1101", 0, 590000}}},
        {"peso check of a dollar charge", "US", 58.7325, 100.10, "CHK", "RD", 1, 5850.00, 587912,
         {{"2101", 587912, 0}, {"4201", 0, 2912}, {"1101", 0, 585000}}},
        {"dollar transfer of a peso charge", "RD", 1, 1000.00, "TRA", "US", 58.7325, 17.03, 1703,
         {{"2101", 100000, 0}, {"4201", 0, 98297}, {"1101", 0, 1703}}},
    };
    qint64 banco = 0, cambio = 0;
    for (const Caso& k : casos) {
        const QString sup = proveedor(false);
        TransaccionCxp cargo = transaccion("CG", sup, k.importe, k.monDoc, k.tasaDoc);
        ASSERT_TRUE(GrabarTransaccionCxp(c(), cargo).ok) << k.nombre;
        ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", cargo.numero), PosteoCxp::Actualizado);
        const bool cheque = k.tipo == "CHK";
        TransaccionBanco t;
        t.ban_codigo = "B1";
        t.cta_numero = "100";
        t.bat_tipo = k.tipo;
        t.fecha = hoy;
        t.beneficiario_codigo = sup;
        t.beneficiario = "SUPLIDOR " + sup;
        t.mon_codigo = k.monPago;
        t.mon_tasa = k.tasaPago;
        t.documentos = DocumentosPendientesSuplidor(c(), "01", "01", sup, {}, cheque);
        ASSERT_EQ(t.documentos.size(), 1) << k.nombre;
        EXPECT_EQ(EnCentavos(SumaAplicada(t.documentos, k.monPago, k.tasaPago)), k.aplicado) << k.nombre;
        t.monto = k.monto;
        proponer(t, cheque);
        QList<std::tuple<QString, qint64, qint64>> lineas;
        for (const LineaContableBanco& l : t.contables)
            if (!l.vacia()) lineas.append({l.cat_codigo, EnCentavos(l.debito), EnCentavos(l.credito)});
        EXPECT_EQ(lineas, k.lineas) << k.nombre;
        GrabadorTransaccionBanco g;
        g.registroCheques = cheque;
        ASSERT_TRUE(g.grabar(c(), t)) << k.nombre << ": " << g.error().toStdString();
        ASSERT_TRUE(ActualizarTransaccionBanco(c(), {"B1", "100", t.bat_tipo, t.bat_numero}));
        EXPECT_EQ(prueba::Saldos(c(), "transacciones_cxp", {"tdo_codigo", "mon_codigo"},
                                 {"cxp_monto_original"},
                                 QString("tdo_codigo = 'PG' and bat_tipo = '%1' and bat_numero = %2")
                                     .arg(t.bat_tipo)
                                     .arg(t.bat_numero)),
                  QStringList{QString("transacciones_cxp PG-%1 cxp_monto_original %2")
                                  .arg(k.monPago)
                                  .arg(DeCentavos(k.aplicado), 0, 'f', 2)})
            << k.nombre << ": the payment document";
        // Loaded again, the document keeps the rate its payable was booked at.
        const auto cargada = CargarTransaccionBanco(c(), "01", "B1", "100", t.bat_tipo, t.bat_numero);
        ASSERT_TRUE(cargada);
        EXPECT_EQ(EnCentavos(SumaAplicada(cargada->documentos, k.monPago, k.tasaPago)), k.aplicado)
            << k.nombre << ", loaded";
        banco -= EnCentavos(k.monto);
        for (const auto& [cat, debito, credito] : k.lineas)
            if (cat == "4201") cambio += debito - credito;
    }
    generarYMayorizar();
    EXPECT_EQ(mayor("2101"), 0) << "the suppliers' account clears";
    EXPECT_EQ(abiertoEn("US"), 0);
    EXPECT_EQ(abiertoEn("RD"), 0);
    EXPECT_EQ(mayor("1101"), banco);
    EXPECT_EQ(mayor("4201"), cambio);
    EXPECT_EQ(banco, -590000 - 585000 - 1703);
}

// Fixed: a dollar document whose payable holds no rate cannot be taken into a peso transaction:
// refused with the rate's text, nothing written.
TEST_P(CuadreAuditorCxpPagos, ADocumentOfAnotherCurrencyWithoutRateIsRefused)
{
    const QString sup = proveedor(false);
    TransaccionCxp cargo = transaccion("CG", sup, 100.10, "US", 58.7325);
    ASSERT_TRUE(GrabarTransaccionCxp(c(), cargo).ok);
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", cargo.numero), PosteoCxp::Actualizado);
    ejecutar("update transacciones_cxp set mon_tasa = 0 where tdo_codigo = 'CG' and cxp_codigo = :n",
             {{"n", cargo.numero}});
    TransaccionBanco t;
    t.ban_codigo = "B1";
    t.cta_numero = "100";
    t.bat_tipo = "TRA";
    t.fecha = hoy;
    t.beneficiario_codigo = sup;
    t.beneficiario = "SUPLIDOR " + sup;
    t.mon_codigo = "RD";
    t.mon_tasa = 1;
    t.documentos = DocumentosPendientesSuplidor(c(), "01", "01", sup, {});
    ASSERT_EQ(t.documentos.size(), 1);
    EXPECT_EQ(prueba::rechazo([&] { SumaAplicada(t.documentos, "RD", 1); }), kBcoFaltaTasa);
    // The lines as a user could type them: the save refuses the document all the same.
    t.monto = 5900.00;
    t.contables = {{"01", "2101", {}, {}, {}, 5900.00, 0}, {"01", "1101", {}, {}, {}, 0, 5900.00}};
    const qint64 antes = escritas();
    GrabadorTransaccionBanco g;
    EXPECT_FALSE(g.grabar(c(), t));
    EXPECT_EQ(g.error(), kBcoFaltaTasa);
    EXPECT_EQ(escritas(), antes);
}

// Fixed: a note applies its net and no more. The grid refuses a line above the net; the save did
// not, nor lines that each fit but pass it together, and the ledger then booked the net while the
// rows moved by the lines. Each refused with nothing written; the note whose lines make its net
// is saved, posted, and the suppliers' account holds what the rows owe.
TEST_P(CuadreAuditorCxpPagos, ANoteAppliesItsNetAndNoMore)
{
    const QString sup = proveedor(false);
    TransaccionCxp cargo = transaccion("CG", sup, 1000.00, "RD", 1);
    ASSERT_TRUE(GrabarTransaccionCxp(c(), cargo).ok);
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", cargo.numero), PosteoCxp::Actualizado);
    TransaccionCxp otro = transaccion("CG", sup, 250.00, "RD", 1);
    ASSERT_TRUE(GrabarTransaccionCxp(c(), otro).ok);
    ASSERT_EQ(ActualizarDocumentoCxp(c(), "CG", otro.numero), PosteoCxp::Actualizado);
    QList<ReferenciaCxp> filas;
    for (const ReferenciaCxp& r : DocumentosPendientesCxp(c(), sup)) filas << r;
    ASSERT_EQ(filas.size(), 2);
    struct Caso {
        const char* tdo;
        double neto;
        QList<double> lineas;
        QString error;  // empty: saved
    };
    for (const Caso& k : {Caso{"ND", 85.61, {85.62}, kCxpMontoAplicadoNoValido},
                          Caso{"NC", 100.00, {60.00, 40.01}, kCxpAplicadoMayorNeto},
                          Caso{"NC", 100.00, {110.00, -10.00}, kCxpMontoAplicadoNoValido},
                          Caso{"NC", 100.00, {60.00, 40.00}, {}},
                          Caso{"ND", 85.61, {85.61}, {}}}) {
        QList<std::pair<ReferenciaCxp, double>> aplicar;
        for (qsizetype i = 0; i < k.lineas.size(); ++i) aplicar.append({filas.at(i), k.lineas.at(i)});
        TransaccionCxp t = transaccion(k.tdo, sup, k.neto, "RD", 1, aplicar);
        const qint64 antes = escritas();
        const ResultadoGrabarCxp r = GrabarTransaccionCxp(c(), t);
        EXPECT_EQ(r.error, k.error) << k.tdo << " of " << k.neto;
        if (!k.error.isEmpty()) {
            EXPECT_EQ(escritas(), antes) << "a refused note writes nothing";
            continue;
        }
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(ActualizarDocumentoCxp(c(), k.tdo, t.numero), PosteoCxp::Actualizado);
    }
    generarYMayorizar();
    // 1,250.00 owed, 100.00 credited, 85.61 charged again.
    EXPECT_EQ(abiertoEn("RD"), 123561);
    EXPECT_EQ(-mayor("2101"), 123561);
}

}  // namespace cuadre_auditor_cxp
